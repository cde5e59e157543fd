/*
 * Builds a set of ship hull curves from polylines or sampled curves, lets them be classified,
 * joined, split and named, and writes them as a CAD macro plus a point data file for each exported
 * curve. A package owns its curves and a curve owns its points, while welds, curve lists and tree
 * nodes hold plain pointers into them. Joining ranks pairs of curve ends by distance, turns the
 * curves so that the nearest ends meet, and moves the points across. SaveToFile orients the curves
 * before writing but assigns no names, so RenameCurves has to run first where names matter.
 */
#include "exchange/ship/TribonLines.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineResampling.h"
#include "view3d/GLRoutines.h"

namespace hulvane {

namespace {

// Compared per axis in RemoveDuplicatePoints, so two points count as one when X, Y and Z each
// differ by less than this.
constexpr double DuplicateTolerance = 0.001;

// The opposite direction's angle of a plane angle.
double OppositeAngle(double A) {
  while (A > std::numbers::pi) A -= 2 * std::numbers::pi;
  while (A <= -std::numbers::pi) A += 2 * std::numbers::pi;
  // The loops bring A into (-pi, pi], and the half turn is then taken towards zero, so the result
  // stays in that range: 0 gives pi, pi gives 0 and pi/2 gives -pi/2.
  return A <= 0 ? A + std::numbers::pi : A - std::numbers::pi;
}

bool Within(const TMVector& A, const TMVector& B, double Tolerance) {
  return DistanceBetweenPoints(A, B) <= Tolerance;
}

std::string Upper(std::string S) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII text.
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

double Degrees(double A) { return A / std::numbers::pi * 180; }

// The unit direction of an angle in the curve's plane; zero for no plane.
TMVector PlaneDirection(TOrthogonalPlane APlane, double A) {
  // The angle runs from the first axis of the plane to the second: X to Y, X to Z, or Y to Z. In
  // the ZX plane an angle of pi/2 therefore points along +Z.
  switch (APlane) {
  case opXY:
  case opZn: return {std::cos(A), std::sin(A), 0};
  case opZX:
  case opYn: return {std::cos(A), 0, std::sin(A)};
  case opYZ:
  case opXn: return {0, std::cos(A), std::sin(A)};
  default: return {};
  }
}

} // namespace

TTribonLinesCurveTypes AllTribonLinesCurveTypes() {
  TTribonLinesCurveTypes Result;
  // Relies on the enum values running from 0 to TribonLinesCurveTypeCount - 1 without gaps;
  // RenameCurves indexes its counters on the same assumption.
  for (int I = 0; I < TribonLinesCurveTypeCount; ++I) Result.Include(static_cast<TTribonLinesCurveType>(I));
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TTribonLinesPoint

void TTribonLinesPoint::Assign(const TTribonLinesPoint& APoint) {
  // Copies geometry, angles and point type but not the owner link FCurve, which AppendPoint sets
  // when the copy enters a curve.
  FX = APoint.FX;
  FY = APoint.FY;
  FZ = APoint.FZ;
  FHasKnuckleIn = APoint.FHasKnuckleIn;
  FHasKnuckleOut = APoint.FHasKnuckleOut;
  FHasTangentAngle = APoint.FHasTangentAngle;
  FTangentVector = APoint.FTangentVector;
  FKnuckleVectorIn = APoint.FKnuckleVectorIn;
  FKnuckleVectorOut = APoint.FKnuckleVectorOut;
  FTangentAngle = APoint.FTangentAngle;
  FKnuckleAngleIn = APoint.FKnuckleAngleIn;
  FKnuckleAngleOut = APoint.FKnuckleAngleOut;
  FPointType = APoint.FPointType;
}

void TTribonLinesPoint::SetTangentAngle(double Value) {
  // A point carries either one tangent angle or knuckle angles, never both through these setters.
  // The check runs before anything is stored, so a rejected call leaves the point unchanged. The
  // setters do not alter the point type either, and both drawing and export look at the type
  // before they use an angle.
  if (FHasKnuckleIn || FHasKnuckleOut)
    throw Exception("TTribonLinesPoint.SetTangentAngle - Knuckle Angles already set");
  FHasTangentAngle = true;
  FTangentAngle = Value;
}

void TTribonLinesPoint::SetKnuckleAngleIn(double Value) {
  // The in and out angles are independent: a knuckle may have one, both or neither, and each has
  // its own flag.
  if (FHasTangentAngle) throw Exception("TTribonLinesPoint.SetKnuckleAngleIn - Tangent Angles already set");
  FHasKnuckleIn = true;
  FKnuckleAngleIn = Value;
}

void TTribonLinesPoint::SetKnuckleAngleOut(double Value) {
  if (FHasTangentAngle) throw Exception("TTribonLinesPoint.SetKnuckleAngleOut - Tangent Angles already set");
  FHasKnuckleOut = true;
  FKnuckleAngleOut = Value;
}

// ---------------------------------------------------------------------------------------------
// TTribonLinesCurve

TTribonLinesCurve::TTribonLinesCurve() = default;
TTribonLinesCurve::~TTribonLinesCurve() = default;

TTribonLinesPoint* TTribonLinesCurve::AppendPoint(std::unique_ptr<TTribonLinesPoint> APoint) {
  // Rebinding the owner here is what lets points move between curves. Welds are built from points
  // alone, so after a join the remaining welds find the surviving curve through this link.
  APoint->FCurve = this;
  FList.push_back(std::move(APoint));
  return FList.back().get();
}

TTribonLinesPoint* TTribonLinesCurve::Add(const TMVector& APoint, TTribonLinesPointType APointType) {
  auto P = std::make_unique<TTribonLinesPoint>();
  P->SetPosition(APoint);
  P->FPointType = APointType;
  return AppendPoint(std::move(P));
}

TTribonLinesPoint* TTribonLinesCurve::Add(const TRPoint& APoint, TTribonLinesPointType APointType) {
  return Add(TMVector{APoint.X, APoint.Y, APoint.Z}, APointType);
}

TTribonLinesPoint* TTribonLinesCurve::Add(double X, double Y, double Z, TTribonLinesPointType APointType) {
  return Add(TMVector{X, Y, Z}, APointType);
}

TTribonLinesPoint* TTribonLinesCurve::GetPoint(int Index) const {
  // Guards the cast below, since a negative index would turn into a huge unsigned one. The pointer
  // returned stays owned by the curve.
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

int TTribonLinesCurve::IndexOf(const TTribonLinesPoint* APoint) const {
  // Compares addresses, not positions, so a copy of a point is not found. Returns -1 for a point
  // of another curve.
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == APoint) return I;
  return -1;
}

void TTribonLinesCurve::Delete(int Index) {
  // Called for its range check alone: it throws before erase can be reached with a bad index.
  // Erasing also destroys the point, so pointers to it become stale.
  GetPoint(Index);
  FList.erase(FList.begin() + Index);
}

void TTribonLinesCurve::Delete(const TTribonLinesPoint* APoint) {
  const int Index = IndexOf(APoint);
  if (Index >= 0) Delete(Index);
}

void TTribonLinesCurve::Clear() { FList.clear(); }

// Names are cut to 8 characters, so two longer names with the same beginning end up equal until
// RenameCurves separates them.
void TTribonLinesCurve::SetName(const std::string& Value) { FName = Value.substr(0, 8); }

void TTribonLinesCurve::Assign(const TTribonLinesCurve& ACurve) {
  FCurveType = ACurve.FCurveType;
  FFitType = ACurve.FFitType;
  FName = ACurve.FName;
  FViewPlane = ACurve.FViewPlane;
  // The old points are destroyed and fresh copies made, so the two curves share no points. The
  // package link FLines stays as it was, because copying a curve does not change which package it
  // belongs to.
  Clear();
  for (const auto& P : ACurve.FList) {
    auto Copy = std::make_unique<TTribonLinesPoint>();
    Copy->Assign(*P);
    AppendPoint(std::move(Copy));
  }
}

// Boundary and hull types have a fixed plane that overrides FViewPlane. The stored plane counts
// only for the types that reach the default, and it may be opXYZ, which other methods treat as
// having no plane.
TOrthogonalPlane TTribonLinesCurve::ViewPlane() const {
  switch (FCurveType) {
  case lcFOS:
  case lcStem:
  case lcStern:
  case lcButtock: return opZX;
  case lcFOB:
  case lcWaterline: return opXY;
  case lcPMBFwd:
  case lcPMBAft:
  case lcPMBSingle:
  case lcTransom:
  case lcSection: return opYZ;
  default: return FViewPlane;
  }
}

double TTribonLinesCurve::PlaneLocation() const {
  // An empty curve reports 0, the same value as a curve lying at 0 or a type without a location,
  // so callers that care must check Count() first, as JoinCurvesOfType does.
  if (Count() == 0) return 0;
  switch (FCurveType) {
  case lcSection: return First()->X();
  case lcWaterline: return First()->Z();
  case lcButtock: return First()->Y();
  default: return 0;
  }
}

void TTribonLinesCurve::Reverse() {
  // Turning the point order round also reverses the direction of travel, so the stored angles and
  // vectors have to be turned too or they would point backwards along the curve.
  std::reverse(FList.begin(), FList.end());
  for (auto& P : FList) {
    if (P->FHasTangentAngle) {
      P->FTangentAngle = OppositeAngle(P->FTangentAngle);
      P->FTangentVector = -P->FTangentVector;
    }
    if (P->FHasKnuckleIn || P->FHasKnuckleOut) {
      // What arrived at the knuckle now leaves it, so the in and out sides trade places and each
      // turns by half a circle. With In = 0.5 and Out = 1.0 the result is In = 1.0 - pi and Out =
      // 0.5 - pi. Flags are swapped along with the values, so a knuckle with a single angle keeps
      // it on the right side.
      std::swap(P->FHasKnuckleIn, P->FHasKnuckleOut);
      const double In = P->FKnuckleAngleIn;
      P->FKnuckleAngleIn = OppositeAngle(P->FKnuckleAngleOut);
      P->FKnuckleAngleOut = OppositeAngle(In);
      const TMVector VIn = P->FKnuckleVectorIn;
      P->FKnuckleVectorIn = -P->FKnuckleVectorOut;
      P->FKnuckleVectorOut = -VIn;
    }
  }
}

void TTribonLinesCurve::RemoveDuplicatePoints() {
  int I = 1;
  while (I < Count()) {
    const TTribonLinesPoint* P = GetPoint(I);
    const TTribonLinesPoint* Q = GetPoint(I - 1);
    if (std::fabs(P->X() - Q->X()) < DuplicateTolerance && std::fabs(P->Y() - Q->Y()) < DuplicateTolerance &&
        std::fabs(P->Z() - Q->Z()) < DuplicateTolerance) {
      // The last point stays when it carries a type; an ordinary last point gives way instead.
      if (I == Count() - 1 && P->PointType() == lpOrdinary)
        Delete(I);
      else
        Delete(I - 1);
    } else {
      ++I;
    }
  }
}

void TTribonLinesCurve::Sort() {
  if (Count() < 2) return;
  bool DoReverse = false;
  // Gives curves a common direction: upwards in Z for curves seen in the YZ plane, forwards in X
  // for the other known planes. Only the two end points are compared, so the curve between them
  // need not rise steadily. A curve without a plane is left as it is.
  switch (ViewPlane()) {
  case opYZ:
  case opXn: DoReverse = First()->Z() > Last()->Z(); break;
  case opXY:
  case opZX:
  case opYn:
  case opZn: DoReverse = First()->X() > Last()->X(); break;
  default: break;
  }
  if (DoReverse) Reverse();
}

void TTribonLinesCurve::IdentifyHullCurve() {
  if (Count() == 0) return;
  bool XC = true, YC = true, ZC = true;
  const TTribonLinesPoint* P0 = First();
  // Each axis is compared with the first point rather than the previous one, so slow drift along
  // the curve is noticed. The loop stops early once no axis can be constant any more.
  for (int I = 1; I < Count() && (XC || YC || ZC); ++I) {
    const TTribonLinesPoint* P = GetPoint(I);
    if (std::fabs(P->X() - P0->X()) >= TribonLinesTolerance) XC = false;
    if (std::fabs(P->Y() - P0->Y()) >= TribonLinesTolerance) YC = false;
    if (std::fabs(P->Z() - P0->Z()) >= TribonLinesTolerance) ZC = false;
  }
  // The second half of each test rejects a curve whose points all coincide, which keeps its
  // present type, as does a curve that varies on all three axes. The order of the branches settles
  // straight lines: with X = 10, Y = 5 and Z from 0 to 8 both X and Y are constant, and the curve
  // becomes a section.
  if (XC && !(YC && ZC))
    FCurveType = lcSection;
  else if (YC && !(ZC && XC))
    FCurveType = lcButtock;
  else if (ZC && !(YC && XC))
    FCurveType = lcWaterline;
}

void TTribonLinesCurve::ChangeType(TTribonLinesCurveType ACurveType) {
  // A type the package no longer offers is refused silently, so callers must read the type back to
  // learn whether it changed. A curve outside a package accepts any type.
  if (FLines != nullptr && !FLines->AvailableCurveTypes().Contains(ACurveType)) return;
  FCurveType = ACurveType;
}

void TTribonLinesCurve::AddPolyline(const TPolyline& APolyline, bool Knuckled) {
  const int N = APolyline.Count();
  if (N == 0) return;
  // A single point is stored twice so that the curve still has a start and an end to form a
  // segment.
  if (N == 1) {
    Add(*APolyline.GetPoint(0), lpOrdinary);
    Add(*APolyline.GetPoint(0), lpOrdinary);
    return;
  }
  // The first and last points stay ordinary even when Knuckled is set: of four points, numbers 1
  // and 2 become knuckles while 0 and 3 do not.
  for (int I = 0; I < N; ++I)
    Add(*APolyline.GetPoint(I), I > 0 && I < N - 1 && Knuckled ? lpKnuckle : lpOrdinary);
}

// Moves the points of ACurve to the end of this curve. The caller must already have turned both
// curves so that Last() here meets First() there. ACurve ends up empty, and if both belong to the
// same package it is destroyed, so its pointer must not be used afterwards.
void TTribonLinesCurve::AppendCurve(TTribonLinesCurve* ACurve, bool KnuckledJunction) {
  if (ACurve == nullptr || ACurve == this) return;
  if (ViewPlane() == opXYZ && ACurve->ViewPlane() != opXYZ) FViewPlane = ACurve->ViewPlane();
  if (KnuckledJunction && Count() > 0 && ACurve->Count() > 0) {
    // Both junction points are marked because it is not yet known whether they coincide. If they
    // do, the second is dropped and this one carries the knuckle; if not, both stay as corners of
    // the bridging segment.
    Last()->FPointType = lpKnuckle;
    ACurve->First()->FPointType = lpKnuckle;
  }
  size_t Start = 0;
  // Skipping the first point avoids a zero-length segment where the ends already touch.
  if (Count() > 0 && ACurve->Count() > 0 && Within(Last()->Position(), ACurve->First()->Position(), TribonLinesTolerance))
    Start = 1;
  for (size_t I = Start; I < ACurve->FList.size(); ++I) AppendPoint(std::move(ACurve->FList[I]));
  // Clears the null pointers left by the moves and destroys the junction point if it was skipped.
  ACurve->FList.clear();
  if (FLines != nullptr && ACurve->FLines == FLines)
    FLines->Delete(ACurve);
}

void TTribonLinesCurve::SaveDataFile(const std::string& FileName) const {
  // Binary mode keeps the explicit "\r\n" from being expanded to a different ending on Windows.
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw Exception("Cannot create file \"" + FileName + "\"");
  for (int I = 0; I < Count(); ++I) {
    const TTribonLinesPoint* P = GetPoint(I);
    // Ordinary points get a blank marker. The end points never get a K, since a corner needs a
    // segment on both sides, while a T may stand on an end point.
    std::string Marker = " ";
    if (P->PointType() == lpTangent)
      Marker = "T";
    else if (P->PointType() == lpKnuckle && I > 0 && I < Count() - 1)
      Marker = "K";
    std::string Line;
    // The number of columns depends on the type: Y and Z for middle body curves, X and Z for stem
    // and stern, and X, Y and Z for the rest.
    if (IsMiddleBodyCurveType(FCurveType))
      Line = FormatWithDecimalPoint("%0.5f %0.5f %s", P->Y(), P->Z(), Marker);
    else if (FCurveType == lcStem || FCurveType == lcStern)
      Line = FormatWithDecimalPoint("%0.5f %0.5f %s", P->X(), P->Z(), Marker);
    else
      Line = FormatWithDecimalPoint("%0.5f %0.5f %0.5f %s", P->X(), P->Y(), P->Z(), Marker);
    Out << Line << "\r\n";
  }
  if (!Out) throw Exception("Error writing file \"" + FileName + "\"");
}

void TTribonLinesCurve::DrawCurve(IGraphics& View) {
  if (Count() == 0) return;
  View.LineStart(First()->Position());
  for (int I = 1; I < Count(); ++I) View.LineNext(GetPoint(I)->Position());
  View.LineFinish();
}

void TTribonLinesCurve::Draw(IGraphics& View, TColor SelectColor, TColor UnselectColor) {
  DrawCurve(View);
  const TOrthogonalPlane Plane = ViewPlane();
  for (const auto& P : FList) {
    View.SetLineColor(P->Selected() ? SelectColor : UnselectColor);
    const TMVector Pos = P->Position();
    switch (P->PointType()) {
    case lpKnuckle: View.EditHandle(Pos.X, Pos.Y, Pos.Z, eiSquare); break;
    case lpTangent: View.EditHandle(Pos.X, Pos.Y, Pos.Z, eiCircle); break;
    default: View.EditHandle(Pos.X, Pos.Y, Pos.Z, eiCross); break;
    }
    // Angles are measured within the view plane, so without a plane they cannot be turned into a
    // direction in space and no arrow is drawn.
    if (Plane == opXYZ) continue;
    if (P->PointType() == lpKnuckle) {
      // The incoming direction is negated so that its arrow points back along the arriving side,
      // while the outgoing arrow points ahead.
      if (P->HasKnuckleIn()) DrawNarrowArrowHead(View, Pos, -PlaneDirection(Plane, P->KnuckleAngleIn()), 20);
      if (P->HasKnuckleOut()) DrawNarrowArrowHead(View, Pos, PlaneDirection(Plane, P->KnuckleAngleOut()), 20);
    } else if (P->PointType() == lpTangent && P->HasTangentAngle()) {
      DrawNarrowArrowHead(View, Pos, PlaneDirection(Plane, P->TangentAngle()), 20);
    }
  }
}

// Returns the shortest screen distance to the drawn line, so the caller can compare several curves
// and choose the nearest. An empty curve gives the largest double and thus loses every comparison.
double TTribonLinesCurve::SelectByPoint(TPoint AScreenPoint, IGraphics& View) {
  double Result = std::numeric_limits<double>::max();
  if (Count() == 0) return Result;
  TPoint Previous = View.WorldToScreen(First()->Position());
  // A lone point is measured as a segment of no length, since the loop below would have nothing to
  // go through.
  if (Count() == 1) return DistanceFromPointToSegment(AScreenPoint, Previous, Previous);
  for (int I = 1; I < Count(); ++I) {
    const TPoint Next = View.WorldToScreen(GetPoint(I)->Position());
    Result = std::min(Result, DistanceFromPointToSegment(AScreenPoint, Previous, Next));
    Previous = Next;
  }
  return Result;
}

bool TTribonLinesCurve::SelectByRect(const TRect& ARect, IGraphics& View) {
  if (Count() == 0) return false;
  TPoint Previous = View.WorldToScreen(First()->Position());
  // Tests segments, so a curve that crosses the rectangle is hit even when none of its points lies
  // inside. A single point forms no segment and is not hit.
  for (int I = 1; I < Count(); ++I) {
    const TPoint Next = View.WorldToScreen(GetPoint(I)->Position());
    if (SegmentIntersectsRect(Previous, Next, ARect)) return true;
    Previous = Next;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TTribonLinesCurves

void TTribonLinesCurves::Delete(int Index) {
  GetCurve(Index);
  // This list holds plain pointers, so removing an entry does not destroy the curve; the package
  // does that.
  FList.erase(FList.begin() + Index);
}

void TTribonLinesCurves::Remove(const TTribonLinesCurve* ACurve) {
  const int Index = IndexOf(ACurve);
  if (Index >= 0) Delete(Index);
}

int TTribonLinesCurves::IndexOf(const TTribonLinesCurve* ACurve) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)] == ACurve) return I;
  return -1;
}

TTribonLinesCurve* TTribonLinesCurves::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------
// Welds

TCurveWeld::TCurveWeld(TTribonLinesPoint* APoint1, TTribonLinesPoint* APoint2)
    : FPoint1(APoint1), FPoint2(APoint2), FDistance(DistanceBetweenPoints(APoint1->Position(), APoint2->Position())) {}

void TCurveWelds::Add(TTribonLinesCurve* ACurve1, TTribonLinesCurve* ACurve2) {
  // First() and Last() need at least one point, so an empty curve takes no part in the welding.
  if (ACurve1->Count() == 0 || ACurve2->Count() == 0) return;
  FList.push_back(std::make_unique<TCurveWeld>(ACurve1->First(), ACurve2->First()));
  FList.push_back(std::make_unique<TCurveWeld>(ACurve1->First(), ACurve2->Last()));
  FList.push_back(std::make_unique<TCurveWeld>(ACurve1->Last(), ACurve2->First()));
  FList.push_back(std::make_unique<TCurveWeld>(ACurve1->Last(), ACurve2->Last()));
}

void TCurveWelds::Sort() {
  // The stable sort keeps the order of insertion among equal distances, so the same input gives
  // the same joins each time.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& A, const auto& B) { return A->Distance() < B->Distance(); });
}

// Uses up a weld together with those it rules out. Both welded ends are now taken, and a weld
// between the two far ends would close the new chain into a loop. For two curves A and B, removing
// A.Last-B.First also drops the two welds that share one of those ends and then A.First-B.Last, so
// none of the four is left. Must run before the curves are reversed or joined, because the far
// ends are read from First() and Last().
void TCurveWelds::Delete(TCurveWeld* AWeld) {
  TTribonLinesPoint* P1 = AWeld->Point1();
  TTribonLinesPoint* P2 = AWeld->Point2();
  TTribonLinesCurve* C1 = AWeld->Curve1();
  TTribonLinesCurve* C2 = AWeld->Curve2();
  // The far ends: the ends of the two curves that this weld leaves free.
  TTribonLinesPoint* Far1 = C1->First() == P1 ? C1->Last() : C1->First();
  TTribonLinesPoint* Far2 = C2->First() == P2 ? C2->Last() : C2->First();
  std::erase_if(FList, [&](const std::unique_ptr<TCurveWeld>& W) {
    if (W.get() == AWeld) return false;
    const TTribonLinesPoint* A = W->Point1();
    const TTribonLinesPoint* B = W->Point2();
    if (A == P1 || A == P2 || B == P1 || B == P2) return true;
    return (A == Far1 && B == Far2) || (A == Far2 && B == Far1);
  });
  std::erase_if(FList, [&](const std::unique_ptr<TCurveWeld>& W) { return W.get() == AWeld; });
}

// ---------------------------------------------------------------------------------------------
// Tree

TLinesTreeNode* TLinesTreeNode::AddChild(const std::string& AText, int AImage, TTribonLinesCurve* AData) {
  auto Node = std::make_unique<TLinesTreeNode>();
  Node->Text = AText;
  Node->ImageIndex = AImage;
  Node->Data = AData;
  Children.push_back(std::move(Node));
  // Children are held by unique_ptr, so this pointer stays valid while more children are added.
  // AData is only referenced, so the node must not outlive the curve.
  return Children.back().get();
}

namespace {

// The order is used as an index: PopulateTreeView picks folders by number and gives them image I +
// 1. CompareLinesTreeNodes recognises some folders by these texts, so a renamed folder has to be
// changed there as well.
constexpr const char* FolderNames[] = {"Boundary", "Section", "Waterline", "Buttock", "Knuckle", "Tangent", "Pline"};

int CompareText(const std::string& A, const std::string& B) {
  const std::string UA = Upper(A), UB = Upper(B);
  return UA < UB ? -1 : (UA > UB ? 1 : 0);
}

} // namespace

int CompareLinesTreeNodes(const TLinesTreeNode& AParent, const TLinesTreeNode& A, const TLinesTreeNode& B) {
  if (A.Data == nullptr && B.Data == nullptr) return 0; // folders keep their order
  if (A.Data != nullptr && B.Data != nullptr && A.Data->Count() > 0 && B.Data->Count() > 0) {
    double VA = 0, VB = 0;
    bool ByValue = true;
    // Compared by number because the labels would sort wrongly as text: "10.000" comes before
    // "9.500". Boundary, knuckle, tangent and polyline entries fall through to their labels.
    if (AParent.Text == "Section") {
      VA = A.Data->First()->X();
      VB = B.Data->First()->X();
    } else if (AParent.Text == "Waterline") {
      VA = A.Data->First()->Z();
      VB = B.Data->First()->Z();
    } else if (AParent.Text == "Buttock") {
      VA = A.Data->First()->Y();
      VB = B.Data->First()->Y();
    } else {
      ByValue = false;
    }
    if (ByValue) return VA < VB ? -1 : (VA > VB ? 1 : 0);
  }
  return CompareText(A.Text, B.Text);
}

namespace {

void SortChildren(TLinesTreeNode& ANode) {
  // The stable sort matters because the comparison calls two folders equal; they would otherwise
  // be free to change places.
  std::stable_sort(ANode.Children.begin(), ANode.Children.end(),
                   [&](const auto& A, const auto& B) { return CompareLinesTreeNodes(ANode, *A, *B) < 0; });
  for (auto& C : ANode.Children) SortChildren(*C);
}

} // namespace

void SortLinesTree(TLinesTreeModel& ATree) {
  for (auto& R : ATree.Roots) SortChildren(*R);
}

// ---------------------------------------------------------------------------------------------
// TTribonLinesExportPackage

TTribonLinesExportPackage::~TTribonLinesExportPackage() = default;

TTribonLinesCurve* TTribonLinesExportPackage::Add(std::unique_ptr<TTribonLinesCurve> ACurve) {
  // A null argument stands for a new empty curve, so the result is never null.
  if (!ACurve) ACurve = std::make_unique<TTribonLinesCurve>();
  // The back link lets the curve check its type in ChangeType and lets AppendCurve recognise a
  // curve of the same package.
  ACurve->FLines = this;
  FList.push_back(std::move(ACurve));
  return FList.back().get();
}

TTribonLinesCurve* TTribonLinesExportPackage::Add(const TPolyline& APolyline) {
  TTribonLinesCurve* Curve = Add();
  // The interior vertices of a single polyline become knuckles, whereas the polylines of a list
  // are added as smooth curves.
  Curve->AddPolyline(APolyline, true);
  return Curve;
}

void TTribonLinesExportPackage::Add(const TPolylineList& APolylist) {
  for (int I = 0; I < APolylist.Count(); ++I) Add()->AddPolyline(*APolylist.GetPolyline(I), false);
}

// Samples a curve into points, keeping its corners. Corners can be located only in a B-spline:
// they are collected as parameter values, the spline is cut there and each piece is sampled by
// itself, because sampling by spacing over the whole length could step past a corner and round it
// off.
TTribonLinesCurve* TTribonLinesExportPackage::Add(TCurve& ACurve, double ASampleChordLength) {
  auto* Spline = dynamic_cast<TBSpline*>(&ACurve);
  std::vector<double> Knuckles;
  if (Spline != nullptr && Spline->Count() >= Spline->Order()) {
    const int K = Spline->Order();
    const int N = Spline->Count();
    auto P = [&](int I) { return vecmath::Vec(*Spline->GetPoint(I)); };
    auto T = [&](int I) { return Spline->Knot(I); };
    // Order - 1 coincident control points make a knuckle.
    int I = 1;
    while (I < N - K + 1) {
      int J = I + 1;
      while (J < N - 1 && SameVector(P(J), P(I))) ++J;
      // For Order 4, equal points 5, 6 and 7 give I = 5 and J = 8, so both terms are T(8), the
      // parameter at which the curve passes through the point. A fourth equal point makes J = 9,
      // and the middle between T(8) and T(9) is taken, a span on which the curve stands still.
      if (J - I >= K - 1) Knuckles.push_back((T(I + K - 1) + T(J + K - 4)) / 2);
      I = J;
    }
    // So does a knot repeated Order times.
    int J = K + 1;
    while (J < N - 2 * K + 2) {
      int M = J + 1;
      while (M < N - K && T(M - 1) == T(J - 1)) ++M;
      // The run covers the knots from J - 1 to M - 2. With Order 4 and 20 control points, J = 6
      // and T(5) = T(6) = T(7), M stops at 9 and 9 - 6 + 1 reaches 4, so three equal knots are
      // enough here.
      if (M - J + 1 >= K) Knuckles.push_back(T(J - 1));
      J = M;
    }
    // The two searches add their values independently, while the cutting below walks the parameter
    // range upwards.
    std::sort(Knuckles.begin(), Knuckles.end());
  }
  if (Knuckles.empty()) {
    const std::unique_ptr<TPolyline> Samples = ResampleCurveBySpacing(ACurve, ASampleChordLength);
    TTribonLinesCurve* Curve = Add();
    Curve->AddPolyline(*Samples, false);
    return Curve;
  }
  TTribonLinesCurve* Curve = Add();
  auto AppendPiece = [&](double A, double B, bool KnuckleAtEnd) {
    const std::unique_ptr<TBSpline> Piece = Spline->SubCurve(A, B);
    const std::unique_ptr<TPolyline> Samples = ResampleCurveBySpacing(*Piece, ASampleChordLength);
    // From the second piece on, the first sample repeats the last point of the piece before, which
    // already carries the knuckle, so it is skipped.
    for (int I = Curve->Count() > 0 ? 1 : 0; I < Samples->Count(); ++I)
      Curve->Add(*Samples->GetPoint(I), KnuckleAtEnd && I == Samples->Count() - 1 ? lpKnuckle : lpOrdinary);
  };
  double T0 = Spline->MinT();
  for (double V : Knuckles) {
    AppendPiece(T0, V, true);
    T0 = V;
  }
  // The last piece ends at the end of the curve, not at a corner, hence no knuckle.
  AppendPiece(T0, Spline->MaxT(), false);
  return Curve;
}

int TTribonLinesExportPackage::IndexOf(const TTribonLinesCurve* ACurve) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == ACurve) return I;
  return -1;
}

// Hands ownership to the caller without destroying the curve. A curve that is not in this package
// yields null and leaves the list unchanged.
std::unique_ptr<TTribonLinesCurve> TTribonLinesExportPackage::Extract(TTribonLinesCurve* ACurve) {
  const int Index = IndexOf(ACurve);
  if (Index < 0) return nullptr;
  std::unique_ptr<TTribonLinesCurve> Result = std::move(FList[static_cast<size_t>(Index)]);
  FList.erase(FList.begin() + Index);
  return Result;
}

// The returned owner is dropped at once, which destroys the curve; an unknown pointer has no
// effect.
void TTribonLinesExportPackage::Delete(TTribonLinesCurve* ACurve) { Extract(ACurve); }

void TTribonLinesExportPackage::Clear() { FList.clear(); }

TTribonLinesCurve* TTribonLinesExportPackage::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TTribonLinesCurve* TTribonLinesExportPackage::Join(TTribonLinesCurve* ACurve1, TTribonLinesCurve* ACurve2,
                                                   bool KnuckledJunction) {
  // With nothing to join, ACurve1 is returned and ACurve2 is left untouched. Otherwise AppendCurve
  // empties ACurve2 and, within one package, destroys it.
  if (ACurve1 == ACurve2 || ACurve1->Count() == 0 || ACurve2->Count() == 0) return ACurve1;
  TCurveWelds Welds;
  Welds.Add(ACurve1, ACurve2);
  Welds.Sort();
  const TCurveWeld* W = Welds.First();
  // AppendCurve connects the end of the first curve to the start of the second, so a curve is
  // reversed when its nearest end is on the wrong side. If the closest pair is First-Last, both
  // are turned.
  if (W->Point1() == ACurve1->First()) ACurve1->Reverse();
  if (W->Point2() == ACurve2->Last()) ACurve2->Reverse();
  ACurve1->AppendCurve(ACurve2, KnuckledJunction);
  return ACurve1;
}

// Joins the curves greedily, shortest gap first, without any limit on the gap. Three curves with
// points give 12 welds; the first join leaves 4 and the second none, so one curve remains. The
// result is null when no join took place, and the absorbed curves are removed from ACurves as
// well.
TTribonLinesCurve* TTribonLinesExportPackage::Join(TTribonLinesCurves& ACurves, bool KnuckledJunction) {
  TCurveWelds Welds;
  for (int I = 0; I < ACurves.Count(); ++I)
    for (int J = I + 1; J < ACurves.Count(); ++J) Welds.Add(ACurves.GetCurve(I), ACurves.GetCurve(J));
  Welds.Sort();
  TTribonLinesCurve* Result = nullptr;
  while (Welds.Count() > 0) {
    TCurveWeld* W = Welds.First();
    TTribonLinesCurve* C1 = W->Curve1();
    TTribonLinesCurve* C2 = W->Curve2();
    // The curves and directions are read now because Welds.Delete destroys W.
    const bool Reverse1 = W->Point1() == C1->First();
    const bool Reverse2 = W->Point2() == C2->Last();
    Welds.Delete(W);
    if (C1 == C2) continue; // both ends of one chain: joining would close a loop
    // The welds naming the junction ends are gone with W, so the dropped junction point is named
    // by none.
    if (Reverse1) C1->Reverse();
    if (Reverse2) C2->Reverse();
    // Must come before AppendCurve, which may destroy C2 and leave a stale pointer in the list.
    ACurves.Remove(C2);
    C1->AppendCurve(C2, KnuckledJunction);
    Result = C1;
  }
  return Result;
}

// Cuts the curve at its first meeting with the plane: the part before stays in ACurve and the rest
// goes to a new curve in this package. Later crossings are ignored. If the curve never meets the
// plane, nothing changes and ANewCurve keeps its old value, so the caller should set it to null
// beforehand.
void TTribonLinesExportPackage::Split(TTribonLinesCurve* ACurve, const TMPlane& APlane, TTribonLinesCurve*& ANewCurve) {
  if (ACurve == nullptr || ACurve->Count() < 2) return;
  const int Side0 = SideOfPlane(APlane, ACurve->First()->Position(), 0);
  int Found = -1;
  int Side = Side0;
  for (int I = 1; I < ACurve->Count(); ++I) {
    const int S = SideOfPlane(APlane, ACurve->GetPoint(I)->Position(), 0);
    // A vertex exactly on the plane ends the search just as a change of side does; the two cases
    // are told apart again below.
    if (S == 0 || S != Side) {
      Found = I;
      break;
    }
    Side = S;
  }
  if (Found < 0) return;
  TTribonLinesCurve* New = Add();
  New->FCurveType = ACurve->FCurveType;
  New->FFitType = ACurve->FFitType;
  New->FName = ACurve->FName;
  // Takes the effective plane rather than the stored one, so the new curve keeps its plane even if
  // its type later becomes one without a fixed plane.
  New->FViewPlane = ACurve->ViewPlane();
  TTribonLinesPoint* P = ACurve->GetPoint(Found);
  const bool OnPlane = SideOfPlane(APlane, P->Position(), 0) == 0;
  if (!OnPlane) {
    // The segment before Found crosses the plane between its end points, and both parts receive
    // the crossing. Cutting X = 0, 4, 8 at X = 5 gives Found = 2, leaving 0, 4, 5 here and 5, 8 in
    // the new curve.
    const TMVector Cut = IntersectionOfLineAndPlane(
        LineThroughTwoPoints(ACurve->GetPoint(Found - 1)->Position(), P->Position(), true), APlane);
    New->Add(Cut, lpOrdinary);
    for (int I = Found; I < ACurve->Count(); ++I) {
      auto Copy = std::make_unique<TTribonLinesPoint>();
      Copy->Assign(*ACurve->GetPoint(I));
      New->AppendPoint(std::move(Copy));
    }
    // Shrinking the list destroys the points, so it has to wait until they have been copied.
    ACurve->FList.resize(static_cast<size_t>(Found));
    ACurve->Add(Cut, lpOrdinary);
  } else {
    for (int I = Found; I < ACurve->Count(); ++I) {
      auto Copy = std::make_unique<TTribonLinesPoint>();
      Copy->Assign(*ACurve->GetPoint(I));
      New->AppendPoint(std::move(Copy));
    }
    // The vertex on the plane belongs to both parts and is kept here too: X = 0, 5, 8 cut at 5
    // becomes 0, 5 and 5, 8.
    ACurve->FList.resize(static_cast<size_t>(Found + 1));
  }
  ANewCurve = New;
}

void TTribonLinesExportPackage::RemoveDuplicatePoints() {
  for (auto& C : FList) C->RemoveDuplicatePoints();
}

void TTribonLinesExportPackage::SortCurves() {
  for (auto& C : FList) C->Sort();
}

// Joins curves of one type that share a plane. Types for which PlaneLocation() has no case report
// 0, so calling this for one of them would join its curves wherever they lie.
void TTribonLinesExportPackage::JoinCurvesOfType(TTribonLinesCurveType ACurveType) {
  std::vector<TTribonLinesCurve*> Curves;
  // The pointers are collected first because Join erases curves from FList, which must not happen
  // while that list is being walked.
  for (auto& C : FList)
    if (C->CurveType() == ACurveType && C->Count() > 0) Curves.push_back(C.get());
  std::stable_sort(Curves.begin(), Curves.end(),
                   [](const TTribonLinesCurve* A, const TTribonLinesCurve* B) { return A->PlaneLocation() < B->PlaneLocation(); });
  int A = static_cast<int>(Curves.size()) - 1;
  // Walks the sorted curves from the highest location down. For 0, 10, 10, 20 the curve at 20
  // stands alone, the two at 10 are gathered and joined, and A moves to index 0, which ends the
  // loop. Join destroys only gathered curves, and A continues below them, so no stale pointer is
  // read.
  while (A > 0) {
    const double Location = Curves[static_cast<size_t>(A)]->PlaneLocation();
    TTribonLinesCurves Gathered;
    int I = A;
    while (I >= 0 && std::fabs(Curves[static_cast<size_t>(I)]->PlaneLocation() - Location) <= TribonLinesTolerance) {
      Gathered.Add(Curves[static_cast<size_t>(I)]);
      --I;
    }
    if (Gathered.Count() < 2) {
      --A;
    } else {
      Join(Gathered, true);
      A = I;
    }
  }
}

void TTribonLinesExportPackage::SortAndJoinHullCurves() {
  // Joining comes first since it may reverse curves and bring coincident points together; the
  // orientation and the removal of duplicates then work on the finished curves.
  for (TTribonLinesCurveType T : {lcSection, lcWaterline, lcButtock}) JoinCurvesOfType(T);
  SortCurves();
  RemoveDuplicatePoints();
}

// Makes names unique, ignoring case, for polylines and for the types from lcSection to lcTangent.
// Other types are skipped, although their names still count as taken.
void TTribonLinesExportPackage::RenameCurves() {
  auto Named = [](TTribonLinesCurveType T) { return T == lcPolyline || (T >= lcSection && T <= lcTangent); };
  auto Prefix = [](TTribonLinesCurveType T) -> const char* {
    switch (T) {
    case lcSection: return "Sc";
    case lcWaterline: return "Wl";
    case lcButtock: return "Bk";
    case lcKnuckle: return "Kn";
    case lcTangent: return "Tn";
    default: return "Pl";
    }
  };
  auto NameTaken = [&](const TTribonLinesCurve* AOwner, const std::string& AName) {
    const std::string U = Upper(AName);
    for (const auto& C : FList)
      if (C.get() != AOwner && Upper(C->Name()) == U) return true;
    return false;
  };
  int Counters[TribonLinesCurveTypeCount] = {};
  for (auto& C : FList) {
    if (!Named(C->CurveType())) continue;
    // A name is compared with curves further down the list too, so of several equal names the last
    // keeps its name and the earlier ones are incremented.
    if (!C->Name().empty()) {
      std::string Name = C->Name();
      // A bound for a name whose successors are all taken: a name of 8 characters has at most
      // 10^8 successors, far more than any package holds curves.
      for (int Guard = 0; NameTaken(C.get(), Name) && Guard <= Count() + 1; ++Guard) Name = IncrementName(Name, true);
      C->SetName(Name);
    } else {
      int& Counter = Counters[C->CurveType()];
      // Numbers count per type and skip names in use: two unnamed sections become Sc0001 and
      // Sc0002, but if some curve is already called "sc0001" they become Sc0002 and Sc0003.
      int Number = Counter + 1;
      std::string Name = Format("%s%4.4d", Prefix(C->CurveType()), Number);
      while (NameTaken(C.get(), Name)) Name = Format("%s%4.4d", Prefix(C->CurveType()), ++Number);
      Counter = Number;
      C->SetName(Name);
    }
  }
}

TTribonLinesCurveTypes TTribonLinesExportPackage::AvailableCurveTypes() const {
  TTribonLinesCurveTypes Result = AllTribonLinesCurveTypes();
  for (const auto& C : FList) {
    const TTribonLinesCurveType T = C->CurveType();
    // A boundary type may occur once per package, while hull curves and polylines can repeat
    // without limit. A single middle body curve and the fore and aft pair exclude each other,
    // since they are two ways of describing the same region.
    if (IsBoundaryCurveType(T)) Result.Exclude(T);
    if (T == lcPMBSingle) {
      Result.Exclude(lcPMBFwd);
      Result.Exclude(lcPMBAft);
    } else if (T == lcPMBFwd || T == lcPMBAft) {
      Result.Exclude(lcPMBSingle);
    }
  }
  return Result;
}

bool TTribonLinesExportPackage::HasCurveType(TTribonLinesCurveType ACurveType) const {
  return std::any_of(FList.begin(), FList.end(), [&](const auto& C) { return C->CurveType() == ACurveType; });
}

// Writes one curve as a data file plus the macro commands that load it, set its point attributes,
// fit it and accept it. APBA and APBF matter only to the middle body types; other callers pass 0.
void TTribonLinesExportPackage::WriteCurveMacro(std::ostream& F, TTribonLinesCurve& ACurve, const std::string& AFolder,
                                                int ANumber, double APBA, double APBF) const {
  // The number is padded to four digits, so 7 gives EXPT0007.dat.
  const std::string DataName = FormatWithDecimalPoint("EXPT%0.4d.dat", ANumber);
  ACurve.SaveDataFile(AFolder + DataName);
  auto Line = [&](const std::string& S) { F << S << "\r\n"; };
  switch (ACurve.CurveType()) {
  case lcFOS: Line("$PRINT \"Creating Curve FOS (Flat of Side)\""); break;
  case lcFOB: Line("$PRINT \"Creating Curve FOB (Flat of Bottom)\""); break;
  case lcPMBFwd:
  case lcPMBAft:
  case lcPMBSingle: Line("$PRINT \"Creating Curve PMB\""); break;
  case lcStem: Line("$PRINT \"Creating Curve STEM\""); break;
  case lcStern: Line("$PRINT \"Creating Curve STERN\""); break;
  case lcTOP: Line("$PRINT \"Creating Curve TOP\""); break;
  case lcTransom: Line("$PRINT \"Creating Curve TRANSOM\""); break;
  default: Line(Format("$PRINT \"Creating Curve %s\"", ACurve.Name())); break;
  }
  switch (ACurve.ViewPlane()) {
  case opXY:
  case opZn: Line("VIEW WATERLINE /DECK /REDISPLAY"); break;
  case opZX:
  case opYn: Line("VIEW BUTTOCK /REDISPLAY"); break;
  case opYZ:
  case opXn: Line("VIEW SECTION /BOW /REDISPLAY"); break;
  default: break;
  }
  // The macro refers to the folder through the variable that SaveToFile defines at the top, so
  // moving the data means editing a single line.
  const std::string Var = "'FILEPATH'";
  const std::string& Name = ACurve.Name();
  switch (ACurve.CurveType()) {
  case lcKnuckle: Line(Format("CREATE KNUCKLE %s /FILE= \"%s%s\"", Name, Var, DataName)); break;
  case lcTangent: Line(Format("CREATE TANGENT %s /FILE= \"%s%s\"", Name, Var, DataName)); break;
  case lcFOS: Line(Format("CREATE FOS /FILE= \"%s%s\"", Var, DataName)); break;
  case lcFOB: Line(Format("CREATE FOB /FILE= \"%s%s\"", Var, DataName)); break;
  case lcStem: Line(Format("CREATE STEM /PROFILE /FILE= \"%s%s\"", Var, DataName)); break;
  case lcStern: Line(Format("CREATE STERN /PROFILE /FILE= \"%s%s\"", Var, DataName)); break;
  case lcTOP: Line(Format("CREATE TOP /FILE= \"%s%s\"", Var, DataName)); break;
  case lcTransom: Line(Format("CREATE TRANSOM /FILE= \"%s%s\"", Var, DataName)); break;
  case lcPMBFwd:
  case lcPMBAft:
  case lcPMBSingle:
    Line(FormatWithDecimalPoint("CREATE PMB /PBA=%0.3f /PBF=%0.3f /FILE= \"%s%s\"", APBA, APBF, Var, DataName));
    break;
  default: Line(Format("CREATE PLINE %s /FILE= \"%s%s\"", Name, Var, DataName)); break;
  }
  for (int I = 0; I < ACurve.Count(); ++I) {
    const TTribonLinesPoint* P = ACurve.GetPoint(I);
    // The macro counts points from 1, and this must match the order of the rows in the data file.
    // Angles are stored in radians and written in degrees.
    const int Num = I + 1;
    if (P->PointType() == lpTangent) {
      Line(Format("SET /NUM %d TANGENT", Num));
      if (P->HasTangentAngle()) Line(FormatWithDecimalPoint("SET /NUM %d ANGLE %0.3f", Num, Degrees(P->TangentAngle())));
    } else if (P->PointType() == lpKnuckle) {
      Line(Format("SET /NUM %d KNUCKLE", Num));
      if (P->HasKnuckleIn())
        Line(FormatWithDecimalPoint("SET /NUM %d ANGLE /LOWER=%0.3f", Num, Degrees(P->KnuckleAngleIn())));
      if (P->HasKnuckleOut())
        Line(FormatWithDecimalPoint("SET /NUM %d ANGLE /UPPER=%0.3f", Num, Degrees(P->KnuckleAngleOut())));
    }
  }
  Line(ACurve.FitType() == ftCentripetal ? "PREFIT /CENTRIPETAL" : "PREFIT");
  Line("DISPLAY POINTS");
  Line("DISPLAY CURVE");
  // A planar hull curve is accepted at the coordinate of its first point, the same value that
  // PlaneLocation() returns.
  const TMVector P0 = ACurve.Count() > 0 ? ACurve.First()->Position() : TMVector{};
  switch (ACurve.CurveType()) {
  case lcSection: Line(FormatWithDecimalPoint("ACCEPT SECTION %0.3f", P0.X)); break;
  case lcWaterline: Line(FormatWithDecimalPoint("ACCEPT WATERLINE %0.3f", P0.Z)); break;
  case lcButtock: Line(FormatWithDecimalPoint("ACCEPT BUTTOCK %0.3f", P0.Y)); break;
  default: Line("ACCEPT"); break;
  }
  Line("");
}

void TTribonLinesExportPackage::SaveToFile(const std::string& FileName) {
  std::string Folder = std::filesystem::path(FileName).parent_path().string();
  // The macro puts the file name directly after the folder, so a separator is needed at the end. A
  // bare file name gives an empty folder, which is left empty so that the data files go to the
  // current directory.
  if (!Folder.empty() && Folder.back() != '/' && Folder.back() != '\\') Folder += '/';
  // This may reverse curves in the package itself, so saving can change the order of points seen
  // afterwards.
  SortCurves();
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("Cannot create file \"" + FileName + "\"");
  F << "; Change the following path if relocating data, ensure that there is a \\ at the end\r\n";
  F << "$VARIABLE CHAR FILEPATH\r\n";
  F << "$SET FILEPATH \"" << Folder << "\"\r\n";
  F << "\r\n";
  // Numbers follow the order of writing, so the data file of a curve can change its number when
  // curves are added or change type.
  int N = 1;
  auto FirstOfType = [&](TTribonLinesCurveType T) -> TTribonLinesCurve* {
    for (auto& C : FList)
      if (C->CurveType() == T) return C.get();
    return nullptr;
  };
  auto FirstX = [](const TTribonLinesCurve* C) { return C->Count() > 0 ? C->First()->X() : 0.0; };
  // The middle body goes first and is written once. A single curve serves as both limits. For a
  // pair, the forward curve supplies the points and the aft one just its X: with aft at 40 and
  // forward at 120 the line has /PBA=40.000 /PBF=120.000.
  if (TTribonLinesCurve* Single = FirstOfType(lcPMBSingle)) {
    WriteCurveMacro(F, *Single, Folder, N++, FirstX(Single), FirstX(Single));
  } else if (TTribonLinesCurve* Fwd = FirstOfType(lcPMBFwd)) {
    if (TTribonLinesCurve* Aft = FirstOfType(lcPMBAft)) WriteCurveMacro(F, *Fwd, Folder, N++, FirstX(Aft), FirstX(Fwd));
  }
  for (auto& C : FList)
    if (IsBoundaryCurveType(C->CurveType()) && !IsMiddleBodyCurveType(C->CurveType()))
      WriteCurveMacro(F, *C, Folder, N++, 0, 0);
  for (auto& C : FList)
    if (C->CurveType() == lcPolyline || C->CurveType() >= lcSection) WriteCurveMacro(F, *C, Folder, N++, 0, 0);
  F << "VIEW OBLIQUE /REDISPLAY\r\n";
  F << "DISPLAY CURVE /ALL\r\n";
  if (!F) throw Exception("Error writing file \"" + FileName + "\"");
}

void TTribonLinesExportPackage::Draw(IGraphics& View) {
  // Both colours are the same, so selected points do not stand out in this view.
  for (auto& C : FList) C->Draw(View, 0xFFFFFF, 0xFFFFFF);
}

void TTribonLinesExportPackage::PopulateTreeView(TLinesTreeModel& ATreeView) const {
  bool RootExpanded = true;
  bool FolderExpanded[7] = {};
  // The expansion state is read before the tree is cleared, so a refresh does not fold up what the
  // user had opened. Folders are matched by text; new ones start closed, and the root starts open.
  if (!ATreeView.Roots.empty() && ATreeView.Roots.front()->Text == "Lines Export") {
    const TLinesTreeNode& Root = *ATreeView.Roots.front();
    RootExpanded = Root.Expanded;
    for (const auto& Child : Root.Children)
      for (int I = 0; I < 7; ++I)
        if (Child->Text == FolderNames[I]) FolderExpanded[I] = Child->Expanded;
  }
  ATreeView.Clear();
  auto Root = std::make_unique<TLinesTreeNode>();
  Root->Text = "Lines Export";
  Root->ImageIndex = 0;
  Root->Expanded = RootExpanded;
  TLinesTreeNode* Folders[7];
  for (int I = 0; I < 7; ++I) {
    Folders[I] = Root->AddChild(FolderNames[I], I + 1);
    Folders[I]->Expanded = FolderExpanded[I];
  }
  static constexpr const char* BoundaryTexts[] = {"Flat of Side",  "Flat of Bottom", "Parallel Middle Body Fwd",
                                                  "Parallel Middle Body Aft", "Midship Section (No PMB)", "Stem",
                                                  "Stern",         "Top",            "Transom"};
  for (const auto& C : FList) {
    const TTribonLinesCurveType T = C->CurveType();
    const TMVector P0 = C->Count() > 0 ? C->First()->Position() : TMVector{};
    std::string Text;
    TLinesTreeNode* Folder = nullptr;
    int Image = 0;
    bool Named = false;
    if (IsBoundaryCurveType(T)) {
      Folder = Folders[0];
      // Indexed by the distance from lcFOS, so the texts must follow the order of the boundary
      // types in the enum.
      Text = BoundaryTexts[T - lcFOS];
      // Curves share the image number of their folder, except stem and stern, which have their
      // own.
      Image = T == lcStem ? 8 : (T == lcStern ? 9 : 1);
    } else if (T == lcSection) {
      Folder = Folders[1];
      Text = FormatWithDecimalPoint("%0.3f", P0.X);
      Image = 2;
    } else if (T == lcWaterline) {
      Folder = Folders[2];
      Text = FormatWithDecimalPoint("%0.3f", P0.Z);
      Image = 3;
    } else if (T == lcButtock) {
      Folder = Folders[3];
      Text = FormatWithDecimalPoint("%0.3f", P0.Y);
      Image = 4;
    } else {
      Folder = T == lcKnuckle ? Folders[4] : (T == lcTangent ? Folders[5] : Folders[6]);
      Image = T == lcKnuckle ? 5 : (T == lcTangent ? 6 : 7);
      Text = C->Name();
      Named = true;
    }
    // The model name is added in brackets unless the label already shows that same name.
    if (!C->ModelName().empty() && (!Named || C->ModelName() != C->Name())) Text += " (" + C->ModelName() + ")";
    // The node points at the curve without owning it, so the tree has to be filled again after
    // curves are joined or deleted. Entries come in package order; SortLinesTree arranges them.
    Folder->AddChild(Text, Image, C.get());
  }
  ATreeView.Roots.push_back(std::move(Root));
  // The previous selection pointed to a node that Clear() has destroyed.
  ATreeView.Selected = nullptr;
}

} // namespace hulvane
