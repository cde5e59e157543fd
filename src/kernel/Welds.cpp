/*
 * Joins curves end to end into longer ones and prepares cross sections for calculation. TWelds
 * works in two steps: candidate pairs of end points are collected in FList, then ExecuteWelds
 * consumes them from the shortest up, changing the polyline list in place and emptying FList. The
 * welding functions wrap this, some on a copy, some on the caller's list. The section routines
 * build on them to merge, interpolate, thin out or mirror sections, and
 * GenerateCalculationSections adds stations where area or girth does not follow a parabola.
 */
#include "kernel/Welds.h"
#include "foundation/VectorArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"
#include "kernel/SectionPolylines.h"

namespace hulvane {

namespace {

using vecmath::Vec;

} // namespace

// ---------------------------------------------------------------------------------------------
// TWelds

TWelds::~TWelds() { ClearWelds(); }

TWeld* TWelds::GetWelds(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index].get();
}

// Tries each end of one curve against each end of the other, giving up to four candidates. The
// candidates hold raw pointers to curves and points, so the curves must outlive them.
void TWelds::AddCandidateWelds(TPolyline* Line1, TPolyline* Line2, double Tolerance) {
  if (Line1 == Line2 || Line1->Count() == 0 || Line2->Count() == 0) return;
  TRPoint* Ends1[2] = {Line1->First(), Line1->Last()};
  TRPoint* Ends2[2] = {Line2->First(), Line2->Last()};
  for (TRPoint* P1 : Ends1)
    for (TRPoint* P2 : Ends2) {
      const double D = PointDistance(*P1, *P2);
      // Strictly below, so a tolerance of zero gives no candidates, not even for ends that
      // coincide.
      if (D < Tolerance) FList.push_back(std::make_unique<TWeld>(Line1, P1, Line2, P2, D));
    }
}

// Lines must be sorted by Coord, as only neighbours are gathered into a group. Each group is
// measured from its first curve: 0, 0.00008 and 0.00015 give two groups, because the third lies
// more than 0.0001 from the first.
void TWelds::AddCoplanarCandidateWelds(const std::vector<TPolyline*>& Lines, TCoordComponent Coord,
                                       double Tolerance) {
  size_t Start = 0;
  while (Start < Lines.size()) {
    const double Value = Lines[Start]->First()->GetCoord(Coord);
    size_t End = Start + 1;
    while (End < Lines.size() && std::abs(Lines[End]->First()->GetCoord(Coord) - Value) <= 0.0001) ++End;
    for (size_t i = Start; i < End; ++i)
      for (size_t j = i + 1; j < End; ++j) AddCandidateWelds(Lines[i], Lines[j], Tolerance);
    Start = End;
  }
}

void TWelds::WeldAllCurves(double ATolerance) {
  const int N = FPolylineList->Count();
  // Ends closer than the tolerance lie in the same or neighbouring cubes of the tolerance's size,
  // so only the curves meeting there are compared. Without a usable size (no or an unbounded
  // tolerance, coordinates too far out for the cubes' numbers) every pair is compared.
  constexpr double MaxCell = 1e15;
  bool Bucketed = N > 8 && ATolerance > 0 && std::isfinite(ATolerance);
  // Every end must give a cube number below 1e15, which fits long long and keeps whole steps exact
  // in double. The negated comparison also sends NaN to the full comparison.
  for (int i = 0; Bucketed && i < N; ++i) {
    const TPolyline* L = FPolylineList->GetPolyline(i);
    if (L->Count() == 0) continue;
    for (const TRPoint* P : {L->First(), L->Last()})
      for (const double C : {P->X, P->Y, P->Z})
        if (!(std::abs(C / ATolerance) < MaxCell)) Bucketed = false;
  }
  if (!Bucketed) {
    for (int i = 0; i < N; ++i)
      for (int j = i + 1; j < N; ++j)
        AddCandidateWelds(FPolylineList->GetPolyline(i), FPolylineList->GetPolyline(j), ATolerance);
    ExecuteWelds();
    return;
  }
  struct TCell {
    long long X, Y, Z;
    bool operator==(const TCell&) const = default;
  };
  struct TCellHash {
    size_t operator()(const TCell& C) const {
      return std::hash<long long>()(C.X) ^ (std::hash<long long>()(C.Y) * 0x9E3779B97F4A7C15ULL) ^
             (std::hash<long long>()(C.Z) * 0xC2B2AE3D27D4EB4FULL);
    }
  };
  // floor keeps all cubes the same size across zero: with a tolerance of 0.1, X = -0.05 falls in
  // cube -1 and X = 0.03 in cube 0, which are neighbours.
  auto CellOf = [ATolerance](const TRPoint* P) {
    return TCell{static_cast<long long>(std::floor(P->X / ATolerance)),
                 static_cast<long long>(std::floor(P->Y / ATolerance)),
                 static_cast<long long>(std::floor(P->Z / ATolerance))};
  };
  std::unordered_map<TCell, std::vector<int>, TCellHash> Cells;
  std::vector<std::pair<int, int>> Pairs;
  // Curve j looks up the cubes before it is entered in them, so it meets only earlier curves: each
  // pair has i < j and none pairs a curve with itself.
  for (int j = 0; j < N; ++j) {
    const TPolyline* L = FPolylineList->GetPolyline(j);
    if (L->Count() == 0) continue;
    const TCell Ends[2] = {CellOf(L->First()), CellOf(L->Last())};
    for (const TCell& E : Ends)
      for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
          for (long long dz = -1; dz <= 1; ++dz) {
            const auto Found = Cells.find(TCell{E.X + dx, E.Y + dy, E.Z + dz});
            if (Found == Cells.end()) continue;
            for (const int i : Found->second) Pairs.emplace_back(i, j);
          }
    Cells[Ends[0]].push_back(j);
    if (!(Ends[1] == Ends[0])) Cells[Ends[1]].push_back(j);
  }
  // The pairs in the order of the full comparison, so that equal distances are taken alike.
  std::sort(Pairs.begin(), Pairs.end());
  // The same pair can turn up through several cubes; keeping the repeats would add its candidates
  // again.
  Pairs.erase(std::unique(Pairs.begin(), Pairs.end()), Pairs.end());
  for (const auto& [i, j] : Pairs)
    AddCandidateWelds(FPolylineList->GetPolyline(i), FPolylineList->GetPolyline(j), ATolerance);
  ExecuteWelds();
}

// Only curves lying in a plane of constant X, Y or Z take part, and only against curves of the
// same plane; the rest stay as they are.
void TWelds::WeldPlaneCurves(double ATolerance) {
  std::vector<TPolyline*> ConstantX, ConstantY, ConstantZ;
  for (const auto& P : *FPolylineList) {
    if (P->Count() == 0) continue;
    switch (P->OrthogonalPlane()) {
    case opYZ: ConstantX.push_back(P.get()); break;
    case opZX: ConstantY.push_back(P.get()); break;
    case opXY: ConstantZ.push_back(P.get()); break;
    default: break;
    }
  }
  auto SortBy = [](std::vector<TPolyline*>& Lines, TCoordComponent Coord) {
    std::stable_sort(Lines.begin(), Lines.end(),
              [Coord](TPolyline* A, TPolyline* B) { return A->Last()->GetCoord(Coord) < B->Last()->GetCoord(Coord); });
  };
  SortBy(ConstantX, ccX);
  SortBy(ConstantY, ccY);
  SortBy(ConstantZ, ccZ);
  AddCoplanarCandidateWelds(ConstantX, ccX, ATolerance);
  AddCoplanarCandidateWelds(ConstantY, ccY, ATolerance);
  AddCoplanarCandidateWelds(ConstantZ, ccZ, ATolerance);
  ExecuteWelds();
}

// Joins Line2 to the end of Line1, so Line1's last point and Line2's first must be the joint.
// Every refusal comes before either curve is touched, so after false both are unchanged.
bool TWelds::JoinBSplines(TBSpline& Line1, TBSpline& Line2) {
  // A curve with fewer points than its order has no knot vector to join.
  if (Line1.Order() < 2 || Line2.Order() < 2 || Line1.Count() < Line1.Order() || Line2.Count() < Line2.Order())
    return false;
  auto S1 = Line1.Copy();
  auto S2 = Line2.Copy();
  S1->CalcKnot();
  S2->CalcKnot();
  S1->NormaliseKnotVector();
  S2->NormaliseKnotVector();
  if (S1->Order() < S2->Order()) S1 = BSplineRaiseDegree(*S1, S2->Order());
  if (S2->Order() < S1->Order()) S2 = BSplineRaiseDegree(*S2, S1->Order());
  if (S1->Order() != S2->Order()) return false;
  const double T = S1->MaxT();
  const int k = S1->Order();
  const int p = S1->Count();
  const int q = S2->Count();
  S1->SetKnotType(ktNonUniform);
  // Drops S1's last knot, which leaves the joint knot k - 1 times. With both cubics on
  // 0,0,0,0,1,1,1,1 and T = 1 the result is 0,0,0,0,1,1,1,2,2,2,2: eleven knots for seven points.
  std::vector<double> Knots(S1->Knots().begin(), S1->Knots().begin() + std::min<size_t>(p + k - 1, S1->Knots().size()));
  Knots.resize(p + k - 1, Knots.empty() ? 0 : Knots.back());
  for (int j = 0; j < q; ++j) Knots.push_back(S2->Knot(k + j) + T);

  // The end point objects stay, so that the remaining welds stay valid.
  while (Line1.Count() > 1) Line1.Delete(Line1.Count() - 1);
  // Index 0 is skipped in both loops: Line1 keeps its own first point, and S1's last point alone
  // stands for the joint.
  for (int i = 1; i < p; ++i) Line1.AddPoint(S1->GetPoint(i));
  for (int i = 1; i + 1 < q; ++i) Line1.AddPoint(S2->GetPoint(i));
  Line1.Add(Line2.Remove(Line2.Last()));
  Line1.SetKnotType(ktNonUniform);
  Line1.SetOrder(k);
  Line1.SetKnots(std::move(Knots));
  return true;
}

void TWelds::ExecuteWelds() {
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) { return A->FDistance < B->FDistance; });
  // Candidates are taken shortest first. Taking one retires every candidate at its joint and
  // the one that would close the new chain into a loop, and hands the far end of the second
  // curve to the first; the candidates of each end point are indexed, so that this costs what
  // those few candidates cost rather than a pass over all of them.
  const size_t N = FList.size();
  std::vector<char> Alive(N, 1);
  std::unordered_map<const TRPoint*, std::vector<size_t>> AtPoint;
  for (size_t k = 0; k < N; ++k) {
    AtPoint[FList[k]->FEnd1.Point].push_back(k);
    if (FList[k]->FEnd2.Point != FList[k]->FEnd1.Point) AtPoint[FList[k]->FEnd2.Point].push_back(k);
  }
  // Returns a reference, so a point without candidates needs a list that outlives the call.
  auto CandidatesAt = [&AtPoint](const TRPoint* P) -> const std::vector<size_t>& {
    static const std::vector<size_t> None;
    const auto Found = AtPoint.find(P);
    return Found == AtPoint.end() ? None : Found->second;
  };
  std::unordered_set<const TPolyline*> Held;
  for (const auto& P : *FPolylineList) Held.insert(P.get());
  // Joined curves leave the list in one pass at the end; until then their points stay where
  // they are, so no freed point is ever compared with a live one.
  std::unordered_set<const TPolyline*> Joined;
  for (size_t k = 0; k < N; ++k) {
    if (!Alive[k]) continue;
    Alive[k] = 0;
    TWeld* W = FList[k].get();
    TPolyline* Line1 = W->FEnd1.Line;
    TPolyline* Line2 = W->FEnd2.Line;
    TRPoint* P1 = W->FEnd1.Point;
    TRPoint* P2 = W->FEnd2.Point;
    const double Distance = W->FDistance;
    // A candidate can go out of date: its curve may have been joined into another, or its point
    // may no longer be an end. Such a candidate is skipped.
    if (Line1 == Line2 || !Held.contains(Line1) || !Held.contains(Line2) ||
        (P1 != Line1->First() && P1 != Line1->Last()) || (P2 != Line2->First() && P2 != Line2->Last()))
      continue;
    const TMVector M = VectorMidPoint(Vec(*P1), Vec(*P2));
    // The far ends are noted as point objects now, because the reversals below swap what First and
    // Last mean.
    TRPoint* F1 = P1 == Line1->First() ? Line1->Last() : Line1->First();
    TRPoint* F2 = P2 == Line2->First() ? Line2->Last() : Line2->First();
    for (const TRPoint* Joint : {P1, P2})
      for (const size_t Other : CandidatesAt(Joint)) Alive[Other] = 0;
    for (const size_t Other : CandidatesAt(F1)) {
      const TRPoint* A = FList[Other]->FEnd1.Point;
      const TRPoint* B = FList[Other]->FEnd2.Point;
      if ((A == F1 && B == F2) || (A == F2 && B == F1)) Alive[Other] = 0;
    }
    // F2 will belong to Line1.
    for (const size_t Other : CandidatesAt(F2)) {
      // Take curves A, B and C in a row. Once A takes B, the candidate between B's far end and C
      // is rewritten to name A, so the later join extends A instead of the spent B.
      if (FList[Other]->FEnd1.Point == F2) FList[Other]->FEnd1.Line = Line1;
      if (FList[Other]->FEnd2.Point == F2) FList[Other]->FEnd2.Line = Line1;
    }
    // Turns the curves so that the joint is the last point of Line1 and the first of Line2, the
    // order in which the points are strung together below.
    if (P1 == Line1->First()) Line1->ReversePointOrder();
    if (P2 == Line2->Last()) Line2->ReversePointOrder();
    auto* B1 = dynamic_cast<TBSpline*>(Line1);
    auto* B2 = dynamic_cast<TBSpline*>(Line2);
    if (!B1 || !B2 || !JoinBSplines(*B1, *B2)) {
      int Skip = 0;
      // Ends that coincide lose the second point; ends within FMergeTolerance meet at their
      // midpoint; for wider gaps both points stay and a straight segment bridges them.
      if (Distance < 0.0001) {
        Skip = 1;
      } else if (Distance < FMergeTolerance) {
        Line1->Last()->Assign(M);
        Skip = 1;
      }
      // A skipped joint point goes with the second curve when that is freed.
      std::unique_ptr<TRPoint> Skipped = Skip ? Line2->Remove(Line2->First()) : nullptr;
      Line1->Transfer(*Line2);
      if (Skipped) Line2->Add(std::move(Skipped));
    }
    Held.erase(Line2);
    Joined.insert(Line2);
  }
  // The welds point into the curves freed on the next line, so they go first.
  ClearWelds();
  if (!Joined.empty()) FPolylineList->DeleteWhere([&Joined](const TPolyline* P) { return Joined.contains(P); });
}

// ---------------------------------------------------------------------------------------------
// Welding routines

std::unique_ptr<TPolylineList> WeldPolylineList(const TPolylineList& AList) {
  // With MaxDouble, distance decides only the order of joining, not whether two ends may be
  // joined.
  return WeldPolylineListWithTolerance(AList, MaxDouble);
}

std::unique_ptr<TPolylineList> WeldPolylineListWithTolerance(const TPolylineList& AList, double ATolerance) {
  auto Result = AList.Copy();
  TWelds Welds(*Result);
  Welds.WeldAllCurves(ATolerance);
  return Result;
}

std::unique_ptr<TPolyline> WeldToSinglePolyline(const TPolylineList& AList) {
  if (AList.Count() == 0) return nullptr;
  auto Welded = WeldPolylineList(AList);
  return Welded->Remove(0);
}

std::unique_ptr<TBSplineList> WeldBSplineListWithTolerance(const TBSplineList& AList, double ATolerance) {
  auto Result = AList.Copy();
  TWelds Welds(*Result);
  Welds.WeldAllCurves(ATolerance);
  return Result;
}

void WeldPolylinePlaneCurves(TPolylineList& AList, double MergeTolerance, double ATolerance) {
  TWelds Welds(AList);
  Welds.SetMergeTolerance(MergeTolerance);
  Welds.WeldPlaneCurves(ATolerance);
}

// Takes the closest pair each time. Closed curves are bridged into open ones; with no open curve
// the closed ones are bridged together until one is left. Open curves are not joined to each
// other.
void MergeClosedPolylines(TPolylineList& AList) {
  std::vector<TPolyline*> Open, Closed;
  for (const auto& P : AList) (P->Closed() ? Closed : Open).push_back(P.get());
  auto Replace = [&](TPolyline* Old, std::unique_ptr<TPolyline> New) {
    TPolyline* Raw = New.get();
    const int Index = AList.IndexOf(Old);
    // New was built from Old by the caller, so Old can be freed now. The replacement takes over
    // its index, and Raw replaces the dead pointer in Open or Closed.
    AList.Delete(Index);
    AList.Insert(Index, std::move(New));
    return Raw;
  };
  // The closest pair by their nearest segments, the first pair found winning ties; false when no
  // pair has two segments to compare.
  auto Closest = [](const std::vector<TPolyline*>& A, const std::vector<TPolyline*>& B, bool SameList, size_t& I,
                    size_t& J) {
    double Best = MaxDouble;
    bool Found = false;
    for (size_t i = 0; i < A.size(); ++i)
      for (size_t j = SameList ? i + 1 : 0; j < B.size(); ++j) {
        if (A[i]->Count() < 2 || B[j]->Count() < 2) continue;
        TCurveProximity Proximity;
        Proximity.Distance = MaxDouble;
        ClosestSegmentsOfCurves(*A[i], *B[j], Proximity);
        if (!Found || Proximity.Distance < Best) {
          Best = Proximity.Distance;
          I = i;
          J = j;
          Found = true;
        }
      }
    return Found;
  };
  if (!Open.empty()) {
    while (!Closed.empty()) {
      size_t i = 0, j = 0;
      // Nothing can be removed when no pair compares, so the loop must stop; the remaining closed
      // curves stay in the list.
      if (!Closest(Open, Closed, false, i, j)) break;
      Open[i] = Replace(Open[i], BridgePolylines(*Open[i], *Closed[j]));
      AList.Delete(Closed[j]);
      Closed.erase(Closed.begin() + static_cast<std::ptrdiff_t>(j));
    }
  } else {
    while (Closed.size() > 1) {
      size_t i = 0, j = 0;
      if (!Closest(Closed, Closed, true, i, j)) break;
      Closed[i] = Replace(Closed[i], BridgePolylines(*Closed[i], *Closed[j]));
      AList.Delete(Closed[j]);
      Closed.erase(Closed.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Section sets

bool AllPolylinesTransverse(const TPolylineList& AList) {
  // An empty list counts as transverse, an empty curve does not.
  for (const auto& P : AList) {
    if (P->Count() == 0) return false;
    const double X0 = P->First()->X;
    for (const TRPoint* Point : *P)
      if (!(std::abs(Point->X - X0) <= 0.0001)) return false;
  }
  return true;
}

void OrientPolylinesUpward(TPolylineList& AList) {
  for (const auto& P : AList)
    if (P->Count() >= 2 && P->Last()->Z < P->First()->Z) P->ReversePointOrder();
}

// Takes the first neighbouring pair that encloses X, so the sections should be in order of X;
// outside their range the result is null.
std::unique_ptr<TPolyline> InterpolateSectionAtX(const TPolylineList& AList, double X) {
  auto FirstX = [](const TPolyline* P) { return P->Count() > 0 ? P->First()->X : P->X(); };
  for (int i = 0; i + 1 < AList.Count(); ++i) {
    TPolyline* A = AList.GetPolyline(i);
    TPolyline* B = AList.GetPolyline(i + 1);
    if (IsBetween(FirstX(A), FirstX(B), X)) return XPolyline(*A, *B, X);
  }
  return nullptr;
}

namespace {

// Replaces the list's contents by the sections interpolated at the stations.
void ResampleSections(TPolylineList& AList, const std::vector<double>& Stations) {
  // Filled completely before AList changes, because each interpolation reads the old sections.
  TPolylineList Result;
  for (double X : Stations) Result.Add(InterpolateSectionAtX(AList, X));
  AList.Assign(Result);
}

} // namespace

void RespaceSectionsByCount(int N, TPolylineList& AList) {
  if (N == AList.Count()) return;
  if (N <= 0) {
    AList.Clear();
    return;
  }
  if (AList.Count() < 2) return;
  const double X0 = AList.First()->X(), X1 = AList.Last()->X();
  std::vector<double> Stations;
  // N = 5 between X = 0 and 10 gives 0, 2.5, 5, 7.5 and 10. The case N = 1 avoids a division by
  // zero.
  for (int k = 0; k < N; ++k) Stations.push_back(N == 1 ? X0 : X0 + static_cast<double>(k) / (N - 1) * (X1 - X0));
  ResampleSections(AList, Stations);
}

void RespaceSectionsBySpacing(TPolylineList& AList, double Spacing) {
  if (!(Spacing > 0) || !std::isfinite(Spacing) || AList.Count() < 2) return;
  const TMaxMin Box = AList.MaxMin();
  const double Low = Box.MinX / Spacing, High = Box.MaxX / Spacing;
  if (!std::isfinite(Low) || !std::isfinite(High) || High - Low > 1e6) return;
  const int KMin = RoundToInteger(static_cast<float>(Low));
  const int KMax = RoundToInteger(static_cast<float>(High));
  std::vector<double> Stations;
  // Stations are whole multiples of Spacing, not steps from the first section: a box from 1.2 to
  // 8.9 with Spacing 2 gives k = 1 to 4, so stations 2, 4, 6 and 8.
  for (int k = KMin; k <= KMax; ++k) Stations.push_back(k * Spacing);
  ResampleSections(AList, Stations);
}

void RemoveNearSectionPoints(TPolyline& APolyline) { RemoveCloseSectionPoints(APolyline); }

void MergeSectionPieces(TPolylineList& AList) {
  if (AList.Count() == 0) return;
  AList.XSort();
  TPolylineList Result;
  int Start = 0;
  while (Start < AList.Count()) {
    int End = Start + 1;
    // Each curve is compared with the one before it, so small steps add up: 0, 0.00008 and 0.00016
    // form one section.
    while (End < AList.Count() && std::abs(AList.GetPolyline(End)->X() - AList.GetPolyline(End - 1)->X()) < 0.0001)
      ++End;
    TPolylineList Closed, Open;
    for (int i = Start; i < End; ++i) {
      const TPolyline* P = AList.GetPolyline(i);
      (P->Closed() ? Closed : Open).Add(P->Copy());
    }
    std::unique_ptr<TPolyline> Section = WeldToSinglePolyline(Open);
    if (Closed.Count() > 0) {
      // The welded open curve joins the closed ones; if it is still open, MergeClosedPolylines
      // bridges them into it.
      if (Section && Section->Count() > 0) Closed.Add(std::move(Section));
      MergeClosedPolylines(Closed);
      Section = Closed.Remove(0);
    }
    if (Section) {
      RemoveCoincidentPoints(*Section);
      RemoveNearSectionPoints(*Section);
      OrientSection(*Section);
      Result.Add(std::move(Section));
    }
    Start = End;
  }
  AList.Clear();
  AList.Transfer(Result);
}

void ReduceSectionPointsAtWaterline(TPolylineList& AList, int BelowCount, int TotalCount, bool KeepCollinear,
                                    double Angle, double Trim, double Draught) {
  if (AList.Count() == 0) return;
  const TMaxMin Box = AList.MaxMin();
  const double XMid = (Box.MinX + Box.MaxX) / 2;
  // Shifts the middle of the length and the height Draught to the origin and turns by -Trim, so
  // the reduction works in a frame fixed to the waterline; the inverse below brings the sections
  // back.
  const TMMatrix Frame = MatrixMultiply(TranslationMatrix(-XMid, 0, -Draught), RotationMatrix(0, -Trim, 0));
  auto Work = AList.Copy();
  Work->Transform(Frame);
  for (const auto& P : *Work) ReduceSectionPoints(TotalCount, BelowCount, KeepCollinear, *P, Angle, 0);
  AList.Assign(*Work);
  AList.Transform(MatrixInverse(Frame));
}

// ---------------------------------------------------------------------------------------------
// Calculation sections

std::unique_ptr<TPolylineList> PrepareCalculationSections(const TPolylineList& AList) {
  bool AllClosed = true;
  for (const auto& P : AList) AllClosed = AllClosed && P->Closed();
  const int Centreline = ClassifyCentrelineExtents(AList.MaxMin());
  auto Result = std::make_unique<TPolylineList>();
  if (AllClosed || Centreline == 2 || Centreline == 3) {
    Result->Assign(AList);
    for (const auto& P : *Result) P->SetClosed(true);
  } else {
    for (const auto& P : AList) {
      auto Full = std::make_unique<TPolyline>();
      // Mirrored points come first, from the last to the first. Y, Z of (0, 0), (3, 1), (4, 5)
      // becomes (-4, 5), (-3, 1), (0, 0), (3, 1), (4, 5); a first point on the centreline is
      // skipped here so that it appears once.
      for (int i = P->Count() - 1; i >= 0; --i) {
        const TRPoint& Point = *P->GetPoint(i);
        if (i == 0 && std::abs(Point.Y) <= 0.0001) continue;
        Full->Add(Point.X, -Point.Y, Point.Z);
      }
      Full->AddPoints(*P);
      Full->SetClosed(true);
      Result->Add(std::move(Full));
    }
  }
  Result->XSort();
  return Result;
}

int CalculationSectionCount(const TMaxMin& ABox) {
  constexpr int MaxCount = 1000; // a body without width or depth must not ask for endless sections
  const double r = (ABox.MaxX - ABox.MinX) / std::max(ABox.MaxZ - ABox.MinZ, ABox.MaxY - ABox.MinY);
  // A box without breadth and depth gives infinity or NaN: 0 / 0 ends at 2, a length over zero at
  // 1000.
  if (!(r < 1e4)) return std::isnan(r) ? 2 : MaxCount;
  const double q = (r + r * r * 0.5 + 3.5) / 2;
  // The count is even. A length of 80, breadth 20 and depth 10 give r = 4 and q = 7.75, which
  // rounds to 8 and yields 14.
  const long Count = 2L * RoundToInteger(static_cast<float>(q)) - 2;
  return static_cast<int>(std::clamp<long>(Count, 2, MaxCount));
}

std::unique_ptr<TPolylineList> GenerateCalculationSections(const TMaxMin& ABox,
                                                           const TSectionFunction& ASectionFunction) {
  TMaxMin Box = ABox;
  const int Centreline = ClassifyCentrelineExtents(Box);
  // A box on one side of the centreline is widened to the full breadth, so that a half body gets
  // the count of the whole.
  if (Centreline == 0) Box.MinY = -Box.MaxY;
  if (Centreline == 1) Box.MaxY = -Box.MinY;
  const int n = CalculationSectionCount(Box);
  const double L = Box.MaxX - Box.MinX;
  auto Result = std::make_unique<TPolylineList>();
  constexpr double Inside = 10 * 0.0001; // ten tolerances inside the body
  // A body the section function does not reach at an end of its box (a hull that ends in a point
  // or an edge there) would lose all it holds between that end and the nearest inner station, and
  // its volume with it: where that station answers, the station nearest the end where the
  // function answers is looked for between the two.
  const auto NearestAnswer = [&](double AFailed, double AAnswered) {
    std::unique_ptr<TPolyline> Found;
    // Bisection: AFailed has no section and AAnswered has one throughout. Found stays null if the
    // two are within Inside from the start.
    while (std::fabs(AAnswered - AFailed) > Inside) {
      const double Mid = (AFailed + AAnswered) / 2;
      if (auto Section = ASectionFunction(Mid)) {
        Found = std::move(Section);
        AAnswered = Mid;
      } else {
        AFailed = Mid;
      }
    }
    return Found;
  };
  std::unique_ptr<TPolyline> First = ASectionFunction(Box.MinX + Inside);
  if (First) First->SetX(Box.MinX);
  std::vector<std::unique_ptr<TPolyline>> Inner;
  for (int r = 1; r < n; ++r) Inner.push_back(ASectionFunction(Box.MinX + r * L / n));
  std::unique_ptr<TPolyline> Last = ASectionFunction(Box.MaxX - Inside);
  if (Last) Last->SetX(Box.MaxX);
  // Box.MinX + L / n is the station of Inner.front(). Unlike the section cut at the end, the one
  // found here is not moved to the box end.
  if (!First && !Inner.empty() && Inner.front()) First = NearestAnswer(Box.MinX + Inside, Box.MinX + L / n);
  if (!Last && !Inner.empty() && Inner.back()) Last = NearestAnswer(Box.MaxX - Inside, Box.MinX + (n - 1) * L / n);
  Result->Add(std::move(First));
  for (auto& Section : Inner) Result->Add(std::move(Section));
  Result->Add(std::move(Last));
  int t = 0;
  while (t < Result->Count() - 2) {
    // Kept by pointer, because refinement inserts sections between t and t + 2 and shifts its
    // index.
    const TPolyline* S = Result->GetPolyline(t + 2);
    CheckandGenerateSections(t, *Result, L / 200, ASectionFunction);
    t = Result->IndexOf(S);
  }
  return Result;
}

namespace {

// How far a prediction misses the value, relative to the value.
bool Misses(double Predicted, double Value) {
  if (Value == 0) return Predicted != 0;
  return std::abs(Predicted - Value) / Value > 0.001;
}

void Refine(int Index, TPolylineList& AList, double MinSpacing, const TSectionFunction& F, int Depth) {
  // The spacing halves at every level; the depth bound only guards against a section function
  // that answers with sections at other stations than asked.
  if (Index < 0 || Index + 2 >= AList.Count() || !(MinSpacing > 0) || Depth > 40) return;
  TPolyline* S0 = AList.GetPolyline(Index);
  TPolyline* S1 = AList.GetPolyline(Index + 1);
  TPolyline* S2 = AList.GetPolyline(Index + 2);
  // The triple must span at least five times MinSpacing: with MinSpacing 0.5 it is left alone once
  // it is narrower than 2.5.
  if (!((S2->X() - S0->X()) / 5 >= MinSpacing)) return;
  const double A0 = SectionAreaYZ(*S0), A1 = SectionAreaYZ(*S1), A2 = SectionAreaYZ(*S2);
  const double G0 = S0->Length(), G1 = S1->Length(), G2 = S2->Length();
  const double XA = (S0->X() + S1->X()) / 2, XB = (S1->X() + S2->X()) / 2;
  auto Ma = F(XA);
  auto Mb = F(XB);
  if (!Ma || !Mb) {
    if (!Ma) GlobalConsole->Writeln(Format("CheckandGenerateSections - Calculation Section at %0.3f failed", XA));
    if (!Mb) GlobalConsole->Writeln(Format("CheckandGenerateSections - Calculation Section at %0.3f failed", XB));
    return;
  }
  // Values at the two midpoints of the parabola through three equally spaced sections. For 0, 1
  // and 4 PredictA gives 1 - 1 + 0.25 = 0.25 and PredictB 1 + 1 + 0.25 = 2.25.
  auto PredictA = [](double V0, double V1, double V2) { return V1 - (V2 - V0) / 4 + (V2 - 2 * V1 + V0) / 8; };
  auto PredictB = [](double V0, double V1, double V2) { return V1 + (V2 - V0) / 4 + (V2 - 2 * V1 + V0) / 8; };
  // A measure fails only when both midpoints miss it; either area or girth failing is enough to
  // refine.
  const bool AreaFails = Misses(PredictA(A0, A1, A2), SectionAreaYZ(*Ma)) && Misses(PredictB(A0, A1, A2), SectionAreaYZ(*Mb));
  const bool GirthFails = Misses(PredictA(G0, G1, G2), Ma->Length()) && Misses(PredictB(G0, G1, G2), Mb->Length());
  if (!AreaFails && !GirthFails) return;
  AList.Insert(AList.IndexOf(S1), std::move(Ma));
  AList.Insert(AList.IndexOf(S2), std::move(Mb));
  // Goes on with the triples S0, Ma, S1 and S1, Mb, S2. Indexes are looked up anew, since the
  // insertions and the first recursion shift them.
  Refine(AList.IndexOf(S0), AList, MinSpacing, F, Depth + 1);
  Refine(AList.IndexOf(S1), AList, MinSpacing, F, Depth + 1);
}

} // namespace

void CheckandGenerateSections(int Index, TPolylineList& AList, double MinSpacing,
                              const TSectionFunction& ASectionFunction) {
  Refine(Index, AList, MinSpacing, ASectionFunction, 0);
}

} // namespace hulvane
