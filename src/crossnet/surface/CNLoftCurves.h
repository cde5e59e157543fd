#pragma once
// Loft curves: the lines of a lines plan computed from the curve network (sections at constant
// X, buttocks at constant Y, waterlines at constant Z) and copies of network curves taken as 3-D
// loft lines. A loft curve is a chain of B-spline segments; each segment can be drawn (also
// mirrored to the other side), analysed for curvature, picked and cut by further planes with a
// Newton search seeded by sampled realisation points. The station values of each family live in
// a sorted list with a one-line text form. The loft surface is the abstract node the lofting and
// the hull generators derive from. The loft generator segments turn an intersection chain into a
// loft curve or into a new network curve tied to the curves it was cut from.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNIntersectionSegments.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/ValueLists.h"
#include "kernel/BSpline.h"
#include "kernel/CurveAnalysis.h"

namespace hulvane {

class TCNCurve;
class TCNLoftCurve;
class TCNLoftCurveList;
class TCNSegment;

// Upper-cased text containing "SECTIONS" gives lpX, else "BUTTOCKS" lpY, else lpZ.
TCNLoftPlaneType StringToLoftPlaneType(const std::string& Text);
// "Sections", "Buttocks" or "Waterlines".
std::string LoftPlaneTypeToString(TCNLoftPlaneType AType);
TMPlane LoftPlaneToPlane(const TCNLoftPlane& ALoftPlane);

enum TCNLoftCurveType : uint8_t {
  ltLoftPlane, // lies in its loft plane
  ltCNPlane,   // a network curve that lies in a plane
  lt3DCurve    // a network curve that does not
};

// The most stations one range or one station text may make.
inline constexpr int CNMaxLoftStations = 1000000;

// The station values of one family, ascending and without exact repeats. Every change marks the
// owner node changed so that it regenerates.
class TCNLoftIntersections : public TDoubleArray {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftIntersections", &TDoubleArray::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNLoftIntersections(TCNNode* AOwner = nullptr) : FOwner(AOwner) {}

  int Count() const override { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  double GetValue(int Index) override;
  // Within 1e-4.
  bool Contains(double AIntersect) const override { return IndexOf(AIntersect) >= 0; }
  // In order; an exact repeat (or a value that is not a number) is dropped.
  void Add(double AIntersect) override;
  using TDoubleArray::Add;
  // AMin, AMin + step, ..., each made as AMin + i step; a last value within a millionth of a step
  // of AMax becomes AMax. Step 0: AMin alone; a negative step: nothing. More than a million values
  // raise "TCNLoftIntersections.Add - A range of more than 1000000 stations was requested".
  void Add(double AMinIntersect, double AMaxIntersect, double AStepIntersect);
  void Clear() override;
  // Clears, then the values in their order.
  void Assign(TDoubleValues& ADoubleArray) override;
  // No re-sorting.
  void SetValue(int Index, double Val);
  double First() const;
  double Last() const;
  // The first value within 1e-4 of the argument.
  void Delete(double AIntersect);
  void Delete(int AIndex);
  // The first index whose value differs by less than 1e-4; -1 when none.
  int IndexOf(double AIntersect) const;
  // Each value formatted "%0.3f".
  void Populate(std::vector<std::string>& AStrings) const;
  // AKey, "=" and the value-list text.
  void WriteDataToFile(std::ostream& F, const std::string& AKey);
  // One "Key=values" line (the list is not cleared first), or the older "COUNT=n" followed by n
  // lines of one number each. A line without "=" reads nothing. A value list that does not parse
  // adds nothing; a number line that is not a number raises naming it.
  void ReadDataFromFile(std::istream& F);

  TCNNode* Owner() const { return FOwner; }
  void SetOwner(TCNNode* Value) { FOwner = Value; }
  const std::vector<double>& Values() const { return FList; }

private:
  // The ascending values merged in as repeated Add would, in one pass.
  void AddSorted(const std::vector<double>& AValues);
  void Changed();

  std::vector<double> FList;
  TCNNode* FOwner;
};

struct TCNLoftCurveRealisationPoint {
  double T = 0;
  // Q and Qd; the higher derivatives stay zero.
  TCurveDerivatives Derivatives;
};

class TCNLoftCurveRealisationPoints {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  const TCNLoftCurveRealisationPoint& GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  const TCNLoftCurveRealisationPoint& First() const { return FList.front(); }
  void Add(const TCNLoftCurveRealisationPoint& APoint) { FList.push_back(APoint); }
  // The box of the Q values.
  TMaxMin Size() const;

private:
  std::vector<TCNLoftCurveRealisationPoint> FList;
};

class TCNLoftCurveSegment : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftCurveSegment", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A copy of the curve, with its derivative curve and realisation points; the box is theirs.
  TCNLoftCurveSegment(const TBSpline& ACurve, const TCNLoftPlane& ALoftPlane);
  explicit TCNLoftCurveSegment(TCNSegment& ASegment);
  ~TCNLoftCurveSegment() override;
  TCNLoftCurveSegment(const TCNLoftCurveSegment&) = delete;
  TCNLoftCurveSegment& operator=(const TCNLoftCurveSegment&) = delete;

  // The other's curve and box; derived data is dropped.
  void Assign(const TCNLoftCurveSegment& ALoftCurveSegment);
  // Derived data is dropped; the box becomes that of the control points.
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // The drawn polyline, and with Mirrored its image at -Y.
  void Draw(IGraphics& View, bool Mirrored);
  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  TMVector Ft(double T);
  // Q and Qd.
  TCurveDerivatives Derivatives(double T);
  // The crossings with the plane, found by Newton searches between realisation points.
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection, double AXSplit);
  void GenerateRealisation();
  // Frees the realisation points and the derivative curve.
  void PurgePostGeneration();
  // The least screen distance to the drawn points; 1e33 before the first draw.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View, bool Mirrored);
  bool SelectByRegion(const TRect& Region, IGraphics& View, bool Mirrored);

  TCNCurve* CNCurve() const;
  int SegmentIndex() const;
  bool IsPlane() const;
  TMPlane Plane() const;
  TCNLoftPlane LoftPlane() const;
  TBSpline& Curve() const { return *FCurve; }
  const TMaxMin& Size() const { return FSize; }
  TCNLoftCurve* LoftCurve() const { return FLoftCurve; }
  const TCNLoftCurveRealisationPoints* RealisationPoints() const { return FPoints.get(); }
  TPolyline* Representation() const { return FRepresentation.get(); }

  TCNLoftCurve* FLoftCurve = nullptr;
  TCurveAnalysis::TRequestModelSize FCurvatureModelSizeRequest;

private:
  friend class TCNLoftCurve;
  void FreeDerived();
  void MakeDerived();
  // One Newton search in [ALo, AHi] from AStart; nullptr when it finds nothing.
  std::unique_ptr<TCNIntersectionPoint> Root(const TMPlane& APlane, double ALo, double AHi, double AStart);
  void Offer(std::unique_ptr<TCNIntersectionPoint> APoint, TCNIntersectionPoints& APoints,
             TCNEndSelection AEndSelection, double AXSplit);
  void ScreenImages(IGraphics& View, bool Mirrored, std::vector<TPoint>& AImages) const;

  std::unique_ptr<TBSpline> FCurve;
  std::unique_ptr<TBSpline> FCurveD;
  std::unique_ptr<TPolyline> FRepresentation;
  std::unique_ptr<TCurveAnalysis> FCurvature;
  TMaxMin FSize;
  std::unique_ptr<TCNLoftCurveRealisationPoints> FPoints;
  // The control points' box, made with FPoints and valid while they are: every plane of a loft
  // tests against it, so it is not gathered again per plane.
  TMaxMin FControlBox;
};

class TCNLoftCurve : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftCurve", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Empty, in the loft plane lpX at 0.
  TCNLoftCurve();
  explicit TCNLoftCurve(const TCNLoftPlane& ALoftPlane);
  // One segment per segment of the curve; ltCNPlane when the curve has a plane, else lt3DCurve.
  explicit TCNLoftCurve(TCNCurve& ACNCurve);
  ~TCNLoftCurve() override;
  TCNLoftCurve(const TCNLoftCurve&) = delete;
  TCNLoftCurve& operator=(const TCNLoftCurve&) = delete;

  // Type, loft plane, plane and copies of the segments; not the network curve.
  void Assign(const TCNLoftCurve& ALoftCurve);
  // Both forms forget the network curve.
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  TCNLoftCurveSegment* Add(std::unique_ptr<TCNLoftCurveSegment> ASegment);
  // A new segment from a copy of the curve.
  TCNLoftCurveSegment* Add(const TBSpline& ACurve);
  void Delete(int Index);
  void Delete(TCNLoftCurveSegment* ASegment);
  void Clear();
  // nullptr when empty.
  TCNLoftCurveSegment* First() const;
  TCNLoftCurveSegment* Last() const;
  void Draw(IGraphics& View, bool Mirrored);
  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection, double AXSplit);
  // Appends the point of the curve nearest APoint: an end of a segment lying within 1e-4 of it,
  // else the result of a Newton search from the nearest realisation point. Nothing on a curve
  // without segments.
  void NearestPointToPoint(const TMVector& APoint, TCNIntersectionPoints& APoints, TEdge* AEdge);
  void GenerateRealisation();
  void PurgePostGeneration();
  // Every segment's curve block.
  void SaveToFile(const std::string& AFileName) const;
  void WriteDataToFile(std::ostream& F) const;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View, bool Mirrored);
  bool SelectByRegion(const TRect& Region, IGraphics& View, bool Mirrored);

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNLoftCurveSegment* GetSegment(int Index) const;
  int IndexOf(const TCNLoftCurveSegment* ASegment) const;
  bool IsPlane() const { return FCurveType == ltLoftPlane || FCurveType == ltCNPlane; }
  // The loft plane's plane, the network curve's plane, or the zero plane for a 3-D curve.
  TMPlane Plane() const;
  TCNLoftCurveType CurveType() const { return FCurveType; }
  const TCNLoftPlane& LoftPlane() const { return FLoftPlane; }
  // The union of the segments' boxes.
  const TMaxMin& Size() const { return FSize; }
  TCNCurve* CNCurve() const { return FCNCurve; }

private:
  void RecomputeSize();

  std::vector<std::unique_ptr<TCNLoftCurveSegment>> FList;
  TCNLoftCurveType FCurveType = ltLoftPlane;
  TCNLoftPlane FLoftPlane;
  TMPlane FPlane;
  TMaxMin FSize;
  TCNCurve* FCNCurve = nullptr;
};

// A list of loft curves that does not own them.
class TCNLoftCurves : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftCurves", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNLoftCurves() = default;
  ~TCNLoftCurves() override;
  TCNLoftCurves(const TCNLoftCurves&) = delete;
  TCNLoftCurves& operator=(const TCNLoftCurves&) = delete;

  // Forgets the curves and clears the box.
  virtual void Clear();

  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNLoftCurve* GetCurve(int Index) const;
  // Appends and widens the box by the curve's.
  void Add(TCNLoftCurve* ACurve);
  void Draw(IGraphics& View, bool Mirrored);
  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void Intersect(const TCNLoftPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection,
                 double AXSplit);
  void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints, TCNEndSelection AEndSelection, double AXSplit);
  void PurgePostGeneration();
  void SaveToFile(const std::string& AFileName) const;
  // The smallest of the curves' values; 1e33 without curves.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View, bool Mirrored);
  bool SelectByRegion(const TRect& Region, IGraphics& View, bool Mirrored);
  const TMaxMin& Size() const { return FSize; }

protected:
  std::vector<TCNLoftCurve*> FList;
  TMaxMin FSize;
};

// The owning variant: Clear frees the curves.
class TCNLoftCurveList : public TCNLoftCurves {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftCurveList", &TCNLoftCurves::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNLoftCurveList() = default;
  ~TCNLoftCurveList() override;
  void Clear() override;
};

// The abstract loft surface node over the curves it is made from (Curves, from the surface-curves
// node): the three families of loft curves, a section generator and a plane cut. The lofting, the
// monohull generator and the initial-sizing generator derive from it.
class TCNLoftSurface : public TCNSurfaceCurves {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftSurface", &TCNSurfaceCurves::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  virtual TMaxMin Size() = 0;
  virtual TCNLoftCurves& SectionCurves() = 0;
  virtual TCNLoftCurves& ButtockCurves() = 0;
  virtual TCNLoftCurves& WaterlineCurves() = 0;
  virtual std::unique_ptr<TPolyline> GenerateSection(double X) = 0;
  virtual void Intersect(const TMPlane& APlane, TCNIntersectionPoints& APoints) = 0;
  // Why the surface holds no hull, empty when it does: a generated hull whose last generation
  // failed gives its failure (brought up to date first), and is then neither cut nor measured.
  virtual std::string GenerationFailure() { return {}; }
};

// ---------------------------------------------------------------------------------------------
// Loft generator segments

// A run fitted by an interpolating cubic whose ends follow the tangents of tangent and relaxed
// points.
class TCNLoftGeneratorSegment : public TCNIntersectionSegment {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftGeneratorSegment", &TCNIntersectionSegment::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNIntersectionSegment::TCNIntersectionSegment;

  void GenerateCurve() override;
};

class TCNLoftGeneratorSegments : public TCNIntersectionSegments {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNLoftGeneratorSegments", &TCNIntersectionSegments::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The boundary sequence is respected.
  explicit TCNLoftGeneratorSegments(TCNIntersectionPoints* APoints = nullptr);

  std::unique_ptr<TCNIntersectionSegment> CreateSegment(TCNIntersectionPoints* APoints, int AStartIndex,
                                                        int AEndIndex) override;
  // A new loft curve in the plane with a copy of every segment's curve (drawn at 50 samples);
  // segments without a curve are left out, so the result may be empty but never nullptr.
  std::unique_ptr<TCNLoftCurve> GenerateLoftCurve(const TCNLoftPlane& APlane);
  // A new network curve through every point of the chain, tied to the curves the points were
  // cut from when AttachToCNCurve is set; nullptr without segments. AddToCNSurface is not
  // consulted here.
  std::unique_ptr<TCNCurve> GenerateCNCurve(TCNPlaneType APlaneConstraint, bool AttachToCNCurve, bool AddToCNSurface);
  // The box of the form the lines are lofted inside (a generated hull's form curves): a span of
  // a segment between two points inside it is kept inside it. None by default.
  void SetFormBox(const TMaxMin& ABox) { FFormBox = ABox; }
  const TMaxMin* FormBox() const { return FFormBox ? &*FFormBox : nullptr; }
  // The heights of the waterlines lofted in the form before these lines: a line standing on the
  // centreline at its lowest point is held at that foot rather than sag through the plane of a
  // waterline it does not cross. None by default.
  void SetWaterlineLevels(std::vector<double> ALevels) { FWaterlineLevels = std::move(ALevels); }
  const std::vector<double>& WaterlineLevels() const { return FWaterlineLevels; }
  // The heights of the waterlines lofted in the form before these lines, for lines that run along
  // the form across them (buttocks): a span between two points keeps between the nearest levels
  // about its ends, so that it crosses a waterline's plane only at a point where it crosses that
  // waterline, not in a dip between two points above it. Held only inside a form box. None by
  // default.
  void SetWaterlineBands(std::vector<double> ALevels);
  const std::vector<double>& WaterlineBands() const { return FWaterlineBands; }
  // The lowest the form reaches along its length (its keel, stem and stern profile, each point's
  // Z) and its widest half-breadth there (Y), as points sorted by X: inside a form box, a span
  // between two points on or above it that dips below it (a buttock sagging under a keel line that
  // rises or falls between two sections) is held above it, and a span between two points within
  // the breadth that swells past it (a waterline bowing out past a deck narrowing to the stem) is
  // held within it; a buttock, which keeps its breadth, is held back along the length there. A
  // waterline is not held to the keel. None by default.
  void SetKeelProfile(std::vector<TMVector> AProfile) { FKeelProfile = std::move(AProfile); }
  const std::vector<TMVector>& KeelProfile() const { return FKeelProfile; }
  // Sorted as every chain; lofted inside a form, a chain that doubles back is shortened as well
  // (TCNIntersectionPoints::ShortenChain).
  void PreparePoints(TCNIntersectionPoints* APoints) override;

private:
  std::optional<TMaxMin> FFormBox;
  std::vector<double> FWaterlineLevels;
  std::vector<double> FWaterlineBands;
  std::vector<TMVector> FKeelProfile;
};

// The lowest Z (AAxis 2) or the widest half-breadth (AAxis 1) of a keel profile (see
// TCNLoftGeneratorSegments::SetKeelProfile) at X, by linear interpolation; none outside it.
std::optional<double> LoftKeelAt(const std::vector<TMVector>& AKeel, double X, int AAxis = 2);
// Its slope along the length at X (d/dX of LoftKeelAt), by the central difference over AStep either
// side; none where either side lies outside it or AStep is not positive.
std::optional<double> LoftKeelSlopeAt(const std::vector<TMVector>& AKeel, double X, double AStep, int AAxis = 2);

// The loft curve of a chain (the chain is prepared in place), its segments kept inside AFormBox
// when one is given, held above their feet through the waterline levels given (see
// TCNLoftGeneratorSegments::SetWaterlineLevels), between the waterline bands given (see
// TCNLoftGeneratorSegments::SetWaterlineBands) and above and within the keel profile given (see
// TCNLoftGeneratorSegments::SetKeelProfile).
std::unique_ptr<TCNLoftCurve> GenerateLoftCurve(const TCNLoftPlane& ALoftPlane, TCNIntersectionPoints& APoints,
                                                const TMaxMin* AFormBox = nullptr,
                                                const std::vector<double>& AWaterlineLevels = {},
                                                const std::vector<double>& AWaterlineBands = {},
                                                const std::vector<TMVector>* AKeelProfile = nullptr);
// GenerateLoftCurve, added to the list.
void AddLoftCurve(const TCNLoftPlane& ALoftPlane, TCNIntersectionPoints& APoints, TCNLoftCurveList& AList);

} // namespace hulvane
