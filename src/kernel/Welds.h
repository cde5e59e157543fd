#pragma once
// Joining curve pieces whose ends meet (welding), bridging closed loops into open curves, one
// clean section per station from section pieces, mirrored half sections, interpolation and
// respacing of section sets, and the calculation sections of a body: transverse sections refined
// where the section area or girth changes too fast for the spacing.
//
// A section set is a TPolylineList of transverse sections, each at the station TPolyline::X (the
// X of its last point).
#include <functional>
#include <memory>
#include <vector>

#include "kernel/PolylineList.h"

namespace hulvane {

// One end of a curve: the curve and its first or last point object.
struct TWeldEnd {
  TPolyline* Line = nullptr;
  TRPoint* Point = nullptr;
};

// A candidate joint between the ends of two curves.
class TWeld : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TWeld", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TWeld(TPolyline* ALine1, TRPoint* APoint1, TPolyline* ALine2, TRPoint* APoint2, double ADistance)
      : FDistance(ADistance), FEnd1{ALine1, APoint1}, FEnd2{ALine2, APoint2} {}

  double FDistance;
  TWeldEnd FEnd1;
  TWeldEnd FEnd2;
};

// The welding engine of one curve list, which it changes in place (joined curves are deleted
// from it). Candidates are taken shortest first; a joint is used once and a chain is never closed
// into a loop.
class TWelds : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TWelds", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TWelds(TPolylineList& APolylineList) : FPolylineList(&APolylineList) {}
  ~TWelds() override;
  TWelds(const TWelds&) = delete;
  TWelds& operator=(const TWelds&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TWeld* GetWelds(int Index) const; // raises "List index out of bounds (Index)"
  // A gap below it (and not below 0.0001) is closed by moving the joint to its midpoint; -1 at
  // first, so that gaps become segments.
  double MergeTolerance() const { return FMergeTolerance; }
  void SetMergeTolerance(double Value) { FMergeTolerance = Value; }

  // Welds every pair of curve ends closer than ATolerance.
  void WeldAllCurves(double ATolerance);
  // Welds only curves lying in the same principal plane (constant X, Y or Z within 0.0001).
  void WeldPlaneCurves(double ATolerance);

private:
  void AddCandidateWelds(TPolyline* Line1, TPolyline* Line2, double Tolerance);
  void AddCoplanarCandidateWelds(const std::vector<TPolyline*>& Lines, TCoordComponent Coord, double Tolerance);
  void ClearWelds() { FList.clear(); }
  TWeld* FirstWeld() const { return FList.empty() ? nullptr : FList.front().get(); }
  void ExecuteWelds();
  // Joins two B-splines into Line1 as one curve of the higher order; false (nothing changed) when
  // either is too short for its order, and the curves are then joined through their points.
  bool JoinBSplines(TBSpline& Line1, TBSpline& Line2);

  std::vector<std::unique_ptr<TWeld>> FList;
  double FMergeTolerance = -1;
  TPolylineList* FPolylineList;
};

// A station X in, a new section out (nullptr when there is none there); the caller owns it.
using TSectionFunction = std::function<std::unique_ptr<TPolyline>(double X)>;

// A copy welded at every end pair.
std::unique_ptr<TPolylineList> WeldPolylineList(const TPolylineList& AList);
std::unique_ptr<TPolylineList> WeldPolylineListWithTolerance(const TPolylineList& AList, double ATolerance);
// The first curve of a welded copy; nullptr for an empty list.
std::unique_ptr<TPolyline> WeldToSinglePolyline(const TPolylineList& AList);
std::unique_ptr<TBSplineList> WeldBSplineListWithTolerance(const TBSplineList& AList, double ATolerance);
// Welds the list in place, curves of one principal plane only.
void WeldPolylinePlaneCurves(TPolylineList& AList, double MergeTolerance, double ATolerance);
// In place: bridges each closed polyline into the nearest open one, or, without open ones, the
// closed ones into each other.
void MergeClosedPolylines(TPolylineList& AList);

// Every polyline has points and all of them lie within 0.0001 of its first point's X.
bool AllPolylinesTransverse(const TPolylineList& AList);
// Reverses each polyline that runs downwards (last point lower than the first).
void OrientPolylinesUpward(TPolylineList& AList);
// The section at X interpolated between the first pair of an X-ordered list whose first points
// bracket X; nullptr when no pair does.
std::unique_ptr<TPolyline> InterpolateSectionAtX(const TPolylineList& AList, double X);
// N sections evenly spaced from the first station to the last (N = 1 keeps the first station,
// N <= 0 empties the list). A list of fewer than two sections is left as it is.
void RespaceSectionsByCount(int N, TPolylineList& AList);
// Sections at the whole multiples of Spacing within the list's X extent. A spacing that is not
// positive, or a list of fewer than two sections, leaves the list as it is.
void RespaceSectionsBySpacing(TPolylineList& AList, double Spacing);
// One clean section per station: pieces at the same X (within 0.0001) are welded and their
// closed loops bridged in. Nothing happens to an empty list.
void MergeSectionPieces(TPolylineList& AList);
// Removes interior points within 0.01 in Y and Z of their predecessor (4 points or more).
void RemoveNearSectionPoints(TPolyline& APolyline);
// ReduceSectionPoints of every section with the waterline of the given draught and trim
// (radians) as the height.
void ReduceSectionPointsAtWaterline(TPolylineList& AList, int BelowCount, int TotalCount, bool KeepCollinear,
                                    double Angle, double Trim, double Draught);

// Closed, X-ordered copies for integration; half sections on one side of the centreline are
// completed with their mirror images.
std::unique_ptr<TPolylineList> PrepareCalculationSections(const TPolylineList& AList);
// The number of sections for a body of these extents, from its slenderness: at least 2 and at
// most 1000.
int CalculationSectionCount(const TMaxMin& ABox);
// The calculation sections of a body whose extents are ABox, made by the section function and
// refined where area or girth change too fast.
std::unique_ptr<TPolylineList> GenerateCalculationSections(const TMaxMin& ABox,
                                                           const TSectionFunction& ASectionFunction);
// The refinement step for the sections at Index, Index + 1 and Index + 2.
void CheckandGenerateSections(int Index, TPolylineList& AList, double MinSpacing,
                              const TSectionFunction& ASectionFunction);

} // namespace hulvane
