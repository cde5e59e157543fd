#pragma once
// The lines export package: typed curves of points (ordinary, tangent, knuckle) that are written
// as a lines macro with one point data file per curve. The package joins curves that meet end to
// end, splits a curve at a plane, orients and names the curves, and shows them in a tree and a
// view. It reads nothing; it only writes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TCurve;
class TPolyline;
class TPolylineList;
class TTribonLinesCurve;
class TTribonLinesExportPackage;

// Ordinals matter: the curve type is compared by range and used as a set bit.
enum TTribonLinesPointType : uint8_t { lpOrdinary, lpTangent, lpKnuckle, lpStraight };
enum TTribonLinesCurveFitType : uint8_t { ftPrefit, ftCentripetal };
enum TTribonLinesCurveType : uint8_t {
  lcPolyline,
  lcFOS,       // flat of side
  lcFOB,       // flat of bottom
  lcPMBFwd,    // forward end of the parallel middle body
  lcPMBAft,    // aft end
  lcPMBSingle, // midship section without parallel middle body
  lcStem,
  lcStern,
  lcTOP,
  lcTransom,
  lcSection,
  lcWaterline,
  lcButtock,
  lcKnuckle,
  lcTangent
};
inline constexpr int TribonLinesCurveTypeCount = 15;
using TTribonLinesCurveTypes = TCNSet<TTribonLinesCurveType, uint16_t>;

inline bool IsBoundaryCurveType(TTribonLinesCurveType T) { return T >= lcFOS && T <= lcTransom; }
inline bool IsMiddleBodyCurveType(TTribonLinesCurveType T) { return T >= lcPMBFwd && T <= lcPMBSingle; }
TTribonLinesCurveTypes AllTribonLinesCurveTypes();

// Same-point tolerance of joins, splits and plane locations.
inline constexpr double TribonLinesTolerance = 1e-4;

class TTribonLinesPoint {
public:
  TTribonLinesPoint() = default;
  TTribonLinesPoint(const TTribonLinesPoint&) = delete;
  TTribonLinesPoint& operator=(const TTribonLinesPoint&) = delete;

  // Position, flags, vectors, angles and point type; not the curve, not the selection.
  void Assign(const TTribonLinesPoint& APoint);

  TTribonLinesCurve* Curve() const { return FCurve; }
  TMVector Position() const { return {FX, FY, FZ}; }
  void SetPosition(const TMVector& P) {
    FX = P.X;
    FY = P.Y;
    FZ = P.Z;
  }
  double X() const { return FX; }
  double Y() const { return FY; }
  double Z() const { return FZ; }
  TTribonLinesPointType PointType() const { return FPointType; }
  void SetPointType(TTribonLinesPointType Value) { FPointType = Value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }

  bool HasTangentAngle() const { return FHasTangentAngle; }
  bool HasKnuckleIn() const { return FHasKnuckleIn; }
  bool HasKnuckleOut() const { return FHasKnuckleOut; }
  double TangentAngle() const { return FTangentAngle; }
  double KnuckleAngleIn() const { return FKnuckleAngleIn; }
  double KnuckleAngleOut() const { return FKnuckleAngleOut; }
  // A point has either a tangent angle or knuckle angles: setting the other kind raises.
  void SetTangentAngle(double Value);
  void SetKnuckleAngleIn(double Value);
  void SetKnuckleAngleOut(double Value);
  const TMVector& TangentVector() const { return FTangentVector; }
  const TMVector& KnuckleVectorIn() const { return FKnuckleVectorIn; }
  const TMVector& KnuckleVectorOut() const { return FKnuckleVectorOut; }
  void SetTangentVector(const TMVector& V) { FTangentVector = V; }
  void SetKnuckleVectorIn(const TMVector& V) { FKnuckleVectorIn = V; }
  void SetKnuckleVectorOut(const TMVector& V) { FKnuckleVectorOut = V; }

private:
  friend class TTribonLinesCurve;
  TTribonLinesCurve* FCurve = nullptr;
  double FX = 0, FY = 0, FZ = 0;
  bool FHasKnuckleIn = false;
  bool FHasKnuckleOut = false;
  bool FHasTangentAngle = false;
  TMVector FTangentVector, FKnuckleVectorIn, FKnuckleVectorOut;
  double FTangentAngle = 0, FKnuckleAngleIn = 0, FKnuckleAngleOut = 0;
  TTribonLinesPointType FPointType = lpOrdinary;
  bool FSelected = false;
};

class TTribonLinesCurve {
public:
  TTribonLinesCurve();
  ~TTribonLinesCurve();
  TTribonLinesCurve(const TTribonLinesCurve&) = delete;
  TTribonLinesCurve& operator=(const TTribonLinesCurve&) = delete;

  TTribonLinesPoint* Add(const TMVector& APoint, TTribonLinesPointType APointType);
  TTribonLinesPoint* Add(const TRPoint& APoint, TTribonLinesPointType APointType);
  TTribonLinesPoint* Add(double X, double Y, double Z, TTribonLinesPointType APointType);
  void Delete(int Index);
  void Delete(const TTribonLinesPoint* APoint);
  void Clear();
  TTribonLinesPoint* First() const { return GetPoint(0); }
  TTribonLinesPoint* Last() const { return GetPoint(Count() - 1); }
  // Raises "List index out of bounds (Index)" outside the points.
  TTribonLinesPoint* GetPoint(int Index) const;
  int Count() const { return static_cast<int>(FList.size()); }
  int IndexOf(const TTribonLinesPoint* APoint) const;

  // Type, fit type, name and stored view plane, then copies of every point.
  void Assign(const TTribonLinesCurve& ACurve);
  // Opposite order; tangent and knuckle angles and vectors turned to the new direction.
  void Reverse();
  void RemoveDuplicatePoints();
  // Sections run upwards, other planar curves in increasing X.
  void Sort();
  // A curve whose points share one X, Y or Z becomes a section, buttock or waterline.
  void IdentifyHullCurve();
  // Only to a type the package still has available.
  void ChangeType(TTribonLinesCurveType ACurveType);

  void Draw(IGraphics& View, TColor SelectColor, TColor UnselectColor);
  void DrawCurve(IGraphics& View);
  // The smallest screen distance from the point to the projected curve.
  double SelectByPoint(TPoint AScreenPoint, IGraphics& View);
  bool SelectByRect(const TRect& ARect, IGraphics& View);

  TTribonLinesCurveType CurveType() const { return FCurveType; }
  void SetCurveType(TTribonLinesCurveType Value) { FCurveType = Value; }
  TTribonLinesCurveFitType FitType() const { return FFitType; }
  void SetFitType(TTribonLinesCurveFitType Value) { FFitType = Value; }
  const std::string& Name() const { return FName; }
  // Keeps the first 8 characters.
  void SetName(const std::string& Value);
  const std::string& ModelName() const { return FModelName; }
  void SetModelName(const std::string& Value) { FModelName = Value; }
  // The plane the curve's angles are measured in: fixed by most types, else the stored one.
  TOrthogonalPlane ViewPlane() const;
  TOrthogonalPlane StoredViewPlane() const { return FViewPlane; }
  void SetViewPlane(TOrthogonalPlane Value) { FViewPlane = Value; }
  // X of the first point of a section, Z of a waterline, Y of a buttock, else 0.
  double PlaneLocation() const;
  const void* Data() const { return FData; }
  void SetData(const void* Value) { FData = Value; }
  TTribonLinesExportPackage* Lines() const { return FLines; }

private:
  friend class TTribonLinesExportPackage;
  TTribonLinesPoint* AppendPoint(std::unique_ptr<TTribonLinesPoint> APoint);
  void AddPolyline(const TPolyline& APolyline, bool Knuckled);
  // Moves ACurve's points to the end of this curve and frees ACurve.
  void AppendCurve(TTribonLinesCurve* ACurve, bool KnuckledJunction);
  void SaveDataFile(const std::string& FileName) const;

  std::vector<std::unique_ptr<TTribonLinesPoint>> FList;
  TTribonLinesExportPackage* FLines = nullptr;
  TTribonLinesCurveType FCurveType = lcPolyline;
  TTribonLinesCurveFitType FFitType = ftPrefit;
  std::string FName;
  std::string FModelName;
  TOrthogonalPlane FViewPlane = opXYZ;
  const void* FData = nullptr;
};

// Refers to curves without owning them.
class TTribonLinesCurves {
public:
  void Add(TTribonLinesCurve* ACurve) { FList.push_back(ACurve); }
  void Delete(int Index);
  void Remove(const TTribonLinesCurve* ACurve);
  void Clear() { FList.clear(); }
  int IndexOf(const TTribonLinesCurve* ACurve) const;
  bool Contains(const TTribonLinesCurve* ACurve) const { return IndexOf(ACurve) >= 0; }
  TTribonLinesCurve* First() const { return GetCurve(0); }
  TTribonLinesCurve* Last() const { return GetCurve(Count() - 1); }
  TTribonLinesCurve* GetCurve(int Index) const;
  int Count() const { return static_cast<int>(FList.size()); }

private:
  std::vector<TTribonLinesCurve*> FList;
};

// An end of one curve paired with an end of another; the curves are asked of the points at the
// time of the call, since joining moves points to another curve.
class TCurveWeld {
public:
  TCurveWeld(TTribonLinesPoint* APoint1, TTribonLinesPoint* APoint2);
  TTribonLinesPoint* Point1() const { return FPoint1; }
  TTribonLinesPoint* Point2() const { return FPoint2; }
  double Distance() const { return FDistance; }
  TTribonLinesCurve* Curve1() const { return FPoint1->Curve(); }
  TTribonLinesCurve* Curve2() const { return FPoint2->Curve(); }

private:
  TTribonLinesPoint* FPoint1;
  TTribonLinesPoint* FPoint2;
  double FDistance;
};

class TCurveWelds {
public:
  // The four end pairs first-first, first-last, last-first, last-last.
  void Add(TTribonLinesCurve* ACurve1, TTribonLinesCurve* ACurve2);
  // By ascending distance, stable.
  void Sort();
  TCurveWeld* First() const { return FList.front().get(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TCurveWeld* GetWeld(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  // Removes AWeld, every weld that uses one of its two ends, and the weld that would close a loop
  // between the far ends of its curves.
  void Delete(TCurveWeld* AWeld);

private:
  std::vector<std::unique_ptr<TCurveWeld>> FList;
};

// A plain tree the package fills and a window shows.
struct TLinesTreeNode {
  std::string Text;
  int ImageIndex = 0;
  TTribonLinesCurve* Data = nullptr;
  bool Expanded = false;
  std::vector<std::unique_ptr<TLinesTreeNode>> Children;
  TLinesTreeNode* AddChild(const std::string& AText, int AImage, TTribonLinesCurve* AData = nullptr);
};

struct TLinesTreeModel {
  std::vector<std::unique_ptr<TLinesTreeNode>> Roots;
  TLinesTreeNode* Selected = nullptr;
  void Clear() {
    Selected = nullptr;
    Roots.clear();
  }
};

class TTribonLinesExportPackage {
public:
  TTribonLinesExportPackage() = default;
  ~TTribonLinesExportPackage();
  TTribonLinesExportPackage(const TTribonLinesExportPackage&) = delete;
  TTribonLinesExportPackage& operator=(const TTribonLinesExportPackage&) = delete;

  // Takes ACurve over (a new empty curve when null).
  TTribonLinesCurve* Add(std::unique_ptr<TTribonLinesCurve> ACurve = nullptr);
  // Every interior point a knuckle.
  TTribonLinesCurve* Add(const TPolyline& APolyline);
  // One curve per polyline, not knuckled.
  void Add(const TPolylineList& APolylist);
  // Sampled about ASampleChordLength apart; a B-spline is cut at its knuckles, which become
  // knuckle points.
  TTribonLinesCurve* Add(TCurve& ACurve, double ASampleChordLength);
  void Delete(TTribonLinesCurve* ACurve);
  void Clear();
  TTribonLinesCurve* GetCurve(int Index) const;
  int Count() const { return static_cast<int>(FList.size()); }
  int IndexOf(const TTribonLinesCurve* ACurve) const;

  // The nearest pair of ends is joined, whatever their distance.
  TTribonLinesCurve* Join(TTribonLinesCurve* ACurve1, TTribonLinesCurve* ACurve2, bool KnuckledJunction);
  // The list becomes one chain, welds taken greedily by distance; null when nothing was joined.
  TTribonLinesCurve* Join(TTribonLinesCurves& ACurves, bool KnuckledJunction);
  // ANewCurve stays untouched when the curve does not reach the plane.
  void Split(TTribonLinesCurve* ACurve, const TMPlane& APlane, TTribonLinesCurve*& ANewCurve);

  void RemoveDuplicatePoints();
  void SortCurves();
  void SortAndJoinHullCurves();
  void RenameCurves();
  TTribonLinesCurveTypes AvailableCurveTypes() const;
  // The macro and, beside it, one data file per block ("EXPT0001.dat", ...).
  void SaveToFile(const std::string& FileName);
  void Draw(IGraphics& View);
  void PopulateTreeView(TLinesTreeModel& ATreeView) const;
  bool HasCurveType(TTribonLinesCurveType ACurveType) const;

private:
  void JoinCurvesOfType(TTribonLinesCurveType ACurveType);
  void WriteCurveMacro(std::ostream& F, TTribonLinesCurve& ACurve, const std::string& AFolder, int ANumber,
                       double APBA, double APBF) const;
  std::unique_ptr<TTribonLinesCurve> Extract(TTribonLinesCurve* ACurve);

  std::vector<std::unique_ptr<TTribonLinesCurve>> FList;
};

// The tree's ordering of two sibling nodes (negative when A sorts first): curves inside the
// section, waterline and buttock folders by their first point's X, Z and Y, all else by text
// without regard to case.
int CompareLinesTreeNodes(const TLinesTreeNode& AParent, const TLinesTreeNode& A, const TLinesTreeNode& B);
void SortLinesTree(TLinesTreeModel& ATree);

} // namespace hulvane
