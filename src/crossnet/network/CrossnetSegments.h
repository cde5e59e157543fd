#pragma once
#include <functional>
// The segments of a curve. The curve's points are cut into segments at the points where the
// curve's continuity is decided (tangent points, knuckles, ends); each segment builds its own
// B-spline from its points and the tangents at its ends, and the curve's geometry is the chain of
// these B-splines. A bead address names a segment of this list and a parameter on its B-spline.
// Every segment B-spline starts at parameter 0.
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetPoints.h"
#include "kernel/BSplineInterpolation.h"

namespace hulvane {

class TArray;
class TCNCurve;
class TCNSegments;

// The length of an end tangent offset over a segment of exactly two points, as a share of the
// chord: the handle length of a cubic that approximates a circular arc.
inline constexpr double CNTwoPointTangentFactor = 0.390322943;

class TCNSegment : public TCNCurveElement {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSegment", &TCNCurveElement::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNSegment();
  ~TCNSegment() override;

  // The address of the curve's point PointIndex; the null address for a point outside.
  TCNBeadAddress F(int PointIndex);
  // The address of the segment's own point J (0 to Count() - 1); the null address for none.
  virtual TCNBeadAddress FAt(int J);
  // The parameters of reference points on the given curves inside the segment.
  virtual void SubDivisions(TArray& ASubDivisions, TCNNodes* ASurfaceCurves);
  virtual void SubDivisions(IBeadCollector& ABeadCollector, TCNNodes* ASurfaceCurves);
  virtual void DrawPolygon(IGraphics& View);

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the segment.
  TCNPoint* GetPoint(int Index) const;
  void Add(TCNPoint* APoint) { FList.push_back(APoint); }
  void Insert(int Index, TCNPoint* APoint);
  void Delete(int Index);
  void Remove(const TCNPoint* APoint);
  void Clear() { FList.clear(); }
  TCNPoint* First() const { return GetPoint(0); }
  TCNPoint* Last() const { return GetPoint(Count() - 1); }
  bool Contains(const TCNPoint* APoint) const { return IndexOf(APoint) >= 0; }
  int IndexOf(const TCNPoint* APoint) const;

  double MinT() { return FBSpline->MinT(); }
  double MaxT() { return FBSpline->MaxT(); }
  // Two control points, or a straight B-spline.
  bool IsStraight() const;
  TMVector Ft(double T) { return FBSpline->Ft(T); }
  TCurveDerivatives Derivatives(double T) { return FBSpline->Derivatives(T); }
  // A straight segment takes its normals from its neighbours.
  TFrenetFrame Frenet(double T);
  std::unique_ptr<TBSpline> AsBSpline() const { return FBSpline->BSpline().Copy(); }
  TCNBSpline& BSpline() { return *FBSpline; }
  void Draw(IGraphics& View);
  void DrawBSplinePolygon(IGraphics& View, TEditHandleIcon AIcon);
  // The B-spline's samples, each carrying this segment's index.
  void BuildRepresentation(TPolyline& APolyline);
  TCNSegment* LastSegment() const { return FLastSegment; }
  TCNSegment* NextSegment() const { return FNextSegment; }
  bool IsUpdated() const { return FUpdated; }
  void SetUpdated(bool Value) { FUpdated = Value; }
  // The segment's index in its list.
  int SegmentIndex() const { return Index(); }
  // The curve's index of the segment's first point.
  int FirstPointIndex() const;

protected:
  // The knot values AKnot(j) of the inner points j that are curve reference points whose host is
  // one of ASurfaceCurves (any host when ASurfaceCurves is nil and AAnyHostWithoutCurves).
  void ReferenceKnots(const std::function<double(int)>& AKnot, TArray* AArray, IBeadCollector* ACollector,
                      TCNNodes* ASurfaceCurves, bool AAnyHostWithoutCurves);
  // The common frame of a segment rebuild: the re-entrance guard (raising the caption +
  // " - Unhandled case of re-entrant code, this was not expected"), the following segment first
  // where it decides the shared tangent, BuildBSpline, and the tangents fed back to the points.
  void RunUpdate(const char* ACaption);
  virtual void BuildBSpline() {}
  TCNCurve* OwnerCurve() const;
  // unit(tangent) times the chord rule: 0.390322943 x chord for two points, else a third of the
  // neighbour distance at that end.
  TMVector EndOffset(const TCNTangent& ATangent, bool AtStart) const;
  TFrenetFrame StartFrame();
  TFrenetFrame EndFrame();

  std::vector<TCNPoint*> FList;
  std::unique_ptr<TCNBSpline> FBSpline;
  TCNSegment* FLastSegment = nullptr;
  TCNSegment* FNextSegment = nullptr;
  bool FUpdated = false;
  bool FUpdating = false;

  friend class TCNSegments;
};

// Its points are the B-spline's control points.
class TCNBSplineSegment : public TCNSegment {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNBSplineSegment", &TCNSegment::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  void Update() override { RunUpdate("TCNBSplineSegment.Update"); }
  TCNBeadAddress FAt(int J) override;
  void DrawPolygon(IGraphics& View) override;

protected:
  void BuildBSpline() override;
};

// A cubic spline through all its points.
class TCNCSplineSegment : public TCNSegment {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCSplineSegment", &TCNSegment::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  void Update() override { RunUpdate("TCNCSplineSegment.Update"); }
  TCNBeadAddress FAt(int J) override;
  void SubDivisions(TArray& ASubDivisions, TCNNodes* ASurfaceCurves) override;
  void SubDivisions(IBeadCollector& ABeadCollector, TCNNodes* ASurfaceCurves) override;
  // The kernel's curvature-continuous interpolation; the caller owns the result.
  std::unique_ptr<TBSpline> GenerateCurve(const TPolyline& Points, const TEndCondition& FirstEndCondition,
                                          const TEndCondition& LastEndCondition);

protected:
  void BuildBSpline() override;
};

// Interpolates its psInterpolated points and keeps the others as control points.
class TCNSplineSegment : public TCNSegment {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSplineSegment", &TCNSegment::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  void Update() override { RunUpdate("TCNSplineSegment.Update"); }
  TCNBeadAddress FAt(int J) override;
  void SubDivisions(TArray& ASubDivisions, TCNNodes* ASurfaceCurves) override;
  void SubDivisions(IBeadCollector& ABeadCollector, TCNNodes* ASurfaceCurves) override;
  void DrawPolygon(IGraphics& View) override;
  // Points flagged in N (odd: interpolate) become a cubic whose control polygon keeps the
  // unflagged points and passes through the flagged ones. Raises "TCNSplineSegment.GenerateCurve
  // - Zero pivot, the points cannot be interpolated" when the system is singular. The caller owns
  // the result.
  std::unique_ptr<TBSpline> GenerateCurve(const TPolyline& Points, const TEndCondition& FirstEndCondition,
                                          const TEndCondition& LastEndCondition);
  // 1 when GenerateCurve inserts a point at index 1 under the end conditions Update builds.
  int StartShift() const;

protected:
  void BuildBSpline() override;

private:
  void BuildControlPolygon(const TEndCondition& AFirst, const TEndCondition& ALast);
};

// The owning, ordered list of a curve's segments.
class TCNSegments : public TCNCurveElements {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSegments", &TCNCurveElements::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  using TCNCurveElements::TCNCurveElements;

  // Links the new segment to the previous last one.
  void Add(std::unique_ptr<TCNSegment> ASegment);
  TCNSegment* First() const { return Count() > 0 ? GetSegment(0) : nullptr; }
  TCNSegment* Last() const { return Count() > 0 ? GetSegment(Count() - 1) : nullptr; }
  TCNSegment* GetSegment(int Index) const { return static_cast<TCNSegment*>(GetItem(Index)); }
  // (count, 0) gives the last segment; an address outside the segments nullptr.
  TCNSegment* BeadAddressSegment(const TCNBeadAddress& ABeadAddress) const;
  // Rebuilds the list from the owning curve's points.
  void BuildSegments();
  void UpdateSegments();
  void BuildRepresentation(TPolyline& APolyline);
  // The segments joined into one B-spline; AUpdateFirst false when they were just updated (a
  // second rebuild would repeat its messages).
  void BSpline(TCNBSpline& ABSpline, bool AUpdateFirst = true);
  void Draw(IGraphics& View);
  void DrawPolygon(IGraphics& View);
  void DrawBSplinePolygon(IGraphics& View);
};

} // namespace hulvane
