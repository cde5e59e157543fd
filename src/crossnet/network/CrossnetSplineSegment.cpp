// The interpolating spline segment: one cubic B-spline whose control polygon keeps the free
// points where they are and solves for the control points that make the curve pass through the
// interpolated points. The system is tridiagonal, one row per interpolated point, and is solved
// for X, Y and Z at once.
#include <array>
#include <cmath>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"

namespace hulvane {

namespace {

// A pivot this small (or not a number) leaves the solution undefined.
constexpr double CNSplinePivotTolerance = 1e-12;

// Comparing with zero rather than 1 also accepts negative odd values, whose remainder in C++ is
// -1.
bool CNSplineFlagged(const TRPoint& P) { return (P.N % 2) != 0; }

// The solve of GenerateCurve; nullptr when a pivot vanishes.
std::unique_ptr<TBSpline> SolveSplineSegment(const TPolyline& Points, const TEndCondition& First,
                                             const TEndCondition& Last, bool AChordLength) {
  using namespace vecmath;
  // Every point starts as a control point at its own position. For a flagged point that position
  // is the target to pass through, read when its row is built and overwritten by the solution at
  // the end.
  const int n = Points.Count();
  auto S = std::make_unique<TBSpline>(4);
  for (int I = 0; I < n; ++I) {
    TRPoint* P = S->Add(Vec(*Points.GetPoint(I)));
    P->N = Points.GetPoint(I)->N;
  }
  // The end conditions below read points 1 and n - 2, which exist only from two points on.
  if (n < 2) return S;

  int Shift = 0;
  bool NaturalStart = false, NaturalEnd = false;
  // A natural end adds one more unknown. The midpoint is only a placeholder: the odd N makes the
  // solver replace it. Shift records that later points moved up by one control index.
  if (CNSplineFlagged(*Points.GetPoint(1)) && First.Kind == ecNatural) {
    TRPoint* P = S->Insert(1, VectorMidPoint(Vec(*Points.GetPoint(0)), Vec(*Points.GetPoint(1))));
    P->N = 1;
    Shift = 1;
    NaturalStart = true;
  } else if (First.Kind == ecClamped) {
    // A clamped end adds a fixed handle instead; its even N keeps it out of the unknowns.
    TRPoint* P = S->Insert(1, vecmath::Add(Vec(*Points.GetPoint(0)), First.Vector));
    P->N = 0;
    Shift = 1;
  }
  if (CNSplineFlagged(*Points.GetPoint(n - 2)) && Last.Kind == ecNatural) {
    TRPoint* P = S->Insert(S->Count() - 1, VectorMidPoint(Vec(*Points.GetPoint(n - 2)), Vec(*Points.GetPoint(n - 1))));
    P->N = 1;
    NaturalEnd = true;
  } else if (Last.Kind == ecClamped) {
    TRPoint* P = S->Insert(S->Count() - 1, vecmath::Add(Vec(*Points.GetPoint(n - 1)), Last.Vector));
    P->N = 0;
  }

  const int m = S->Count();
  const int k = 4;
  // Too few control points for a cubic: three give a quadratic and two a straight line, without
  // any solve.
  if (m < k) {
    S->SetOrder(m);
    S->CalcKnot();
    return S;
  }
  S->CalcKnot();

  // Respaces the knots over each run of flagged points by chord length. The knots at the run's
  // outer neighbours, I - 1 and E, stay fixed. Example: chords of 1 and 3 around a single flagged
  // point, between knots 0 and 2, put its knot at 0 + 1/4 * 2 = 0.5.
  if (AChordLength) {
    int I = 1;
    while (I < n - 1) {
      if (!CNSplineFlagged(*Points.GetPoint(I))) {
        ++I;
        continue;
      }
      int E = I + 1;
      while (E < n - 1 && CNSplineFlagged(*Points.GetPoint(E))) ++E;
      S->SetKnotType(ktNonUniform);
      const double A0 = S->Knot(k + (I - 1) + Shift - 2);
      const double A1 = S->Knot(k + E + Shift - 2);
      double Total = 0;
      for (int J = I; J <= E; ++J) Total += Len(Sub(Vec(*Points.GetPoint(J)), Vec(*Points.GetPoint(J - 1))));
      double Sum = 0;
      for (int J = I; J < E; ++J) {
        Sum += Len(Sub(Vec(*Points.GetPoint(J)), Vec(*Points.GetPoint(J - 1))));
        S->SetKnot(k + J + Shift - 2, A0 + Sum / Total * (A1 - A0));
      }
      // Point E is either unflagged or the last one, so no run can start there.
      I = E + 1;
    }
  }

  // The free control points, in order.
  std::vector<int> Free;
  // The two end control points are never unknowns, whatever their flags.
  for (int I = 1; I <= m - 2; ++I)
    if (CNSplineFlagged(*S->GetPoint(I))) Free.push_back(I);
  const int q = static_cast<int>(Free.size());
  if (q == 0) return S;

  const std::vector<double>& Knots = S->Knots();
  auto IsFree = [&](int Index) { return Index > 0 && Index < m - 1 && CNSplineFlagged(*S->GetPoint(Index)); };
  std::vector<double> Lower(q), Diagonal(q), Upper(q);
  std::vector<TMVector> Rhs(q);
  for (int R = 0; R < q; ++R) {
    const int I = Free[static_cast<size_t>(R)];
    std::array<double, 3> C{};
    TMVector B;
    if ((NaturalStart && I == 1) || (NaturalEnd && I == m - 2)) {
      // Asks for P(I-1) - 2 P(I) + P(I+1) = 0, which puts the added point midway between its
      // neighbours. The three are then in line, so the curve has no curvature at that end.
      C = {1, -2, 1};
    } else {
      const double t = S->Knot(k + I - 2);
      std::array<double, 4> N{};
      const int Span = I == m - 2 ? I + 1 : I + 2;
      BasisFunctions(Span, k - 1, Knots, N, t);
      if (I == m - 2) N[2] = N[3];
      C = {N[0], N[1], N[2]};
      B = Vec(*S->GetPoint(I));
    }
    for (int D = -1; D <= 1; ++D) {
      const int Index = I + D;
      double& Coefficient = C[static_cast<size_t>(D + 1)];
      if (IsFree(Index)) continue;
      // A neighbour that is already known moves to the right side. Example: weight 1/6, neighbour
      // at x = 6 and target x = 10 leave 10 - 1 = 9 for the unknowns.
      B = Sub(B, Mul(Vec(*S->GetPoint(Index)), Coefficient));
      Coefficient = 0;
    }
    Lower[static_cast<size_t>(R)] = C[0];
    Diagonal[static_cast<size_t>(R)] = C[1];
    Upper[static_cast<size_t>(R)] = C[2];
    Rhs[static_cast<size_t>(R)] = B;
  }

  // Forward elimination without pivoting. Rows couple only when their free points are
  // neighbours in the control polygon; otherwise the coefficient was moved to the right side.
  std::vector<double> Gamma(q);
  std::vector<TMVector> Solution(q);
  double Pivot = Diagonal[0];
  // Written as a negated comparison so that a NaN pivot fails too.
  if (!(std::fabs(Pivot) >= CNSplinePivotTolerance)) return nullptr;
  Gamma[0] = Upper[0] / Pivot;
  Solution[0] = Mul(Rhs[0], 1 / Pivot);
  for (int R = 1; R < q; ++R) {
    const size_t r = static_cast<size_t>(R);
    Pivot = Diagonal[r] - Lower[r] * Gamma[r - 1];
    if (!(std::fabs(Pivot) >= CNSplinePivotTolerance)) return nullptr;
    Gamma[r] = Upper[r] / Pivot;
    Solution[r] = Mul(Sub(Rhs[r], Mul(Solution[r - 1], Lower[r])), 1 / Pivot);
  }
  // Back substitution must run downwards, as each row needs the finished solution of the next.
  for (int R = q - 2; R >= 0; --R) {
    const size_t r = static_cast<size_t>(R);
    Solution[r] = Sub(Solution[r], Mul(Solution[r + 1], Gamma[r]));
  }
  // Acceptable pivots can still lead to overflow, so the values are checked before any is stored.
  for (int R = 0; R < q; ++R) {
    const TMVector& V = Solution[static_cast<size_t>(R)];
    if (!std::isfinite(V.X) || !std::isfinite(V.Y) || !std::isfinite(V.Z)) return nullptr;
  }
  for (int R = 0; R < q; ++R) {
    TRPoint* P = S->GetPoint(Free[static_cast<size_t>(R)]);
    const TMVector& V = Solution[static_cast<size_t>(R)];
    P->X = V.X;
    P->Y = V.Y;
    P->Z = V.Z;
  }
  return S;
}

} // namespace

// Uses the same solver as BuildBSpline, but raises on a singular system where the rebuild falls
// back to the control polygon. Without an owning curve the knots from CalcKnot are kept.
std::unique_ptr<TBSpline> TCNSplineSegment::GenerateCurve(const TPolyline& Points,
                                                          const TEndCondition& FirstEndCondition,
                                                          const TEndCondition& LastEndCondition) {
  TCNCurve* Curve = OwnerCurve();
  const bool Chord = Curve != nullptr && Curve->CurveOptions().Contains(coFitChordLength);
  std::unique_ptr<TBSpline> Result = SolveSplineSegment(Points, FirstEndCondition, LastEndCondition, Chord);
  if (!Result) throw Exception("TCNSplineSegment.GenerateCurve - Zero pivot, the points cannot be interpolated");
  return Result;
}

// Point J of the segment is control point J + StartShift(). The conditions must match those under
// which SolveSplineSegment inserts at index 1, or the knot lookups below address the wrong point.
int TCNSplineSegment::StartShift() const {
  if (Count() < 2) return 0;
  return GetPoint(1)->State() == psInterpolated || First()->NextTangent().State() == tsDirection ? 1 : 0;
}

// Uses the point positions directly as control points, so inner points attract the curve without
// lying on it. Two points with a handle at each end give four control points, a full cubic.
void TCNSplineSegment::BuildControlPolygon(const TEndCondition& AFirst, const TEndCondition& ALast) {
  using namespace vecmath;
  TBSpline& S = FBSpline->BSpline();
  S.Clear();
  // The B-spline is reused between rebuilds, so knot type and order are set again; an earlier
  // build may have left others.
  S.SetKnotType(ktOpen);
  S.SetOrder(4);
  S.Add(First()->Position());
  if (AFirst.Kind == ecClamped) S.Add(vecmath::Add(First()->Position(), AFirst.Vector));
  for (int I = 1; I + 1 < Count(); ++I) S.Add(GetPoint(I)->Position());
  if (ALast.Kind == ecClamped) S.Add(vecmath::Add(Last()->Position(), ALast.Vector));
  S.Add(Last()->Position());
  if (S.Count() < 4) S.SetOrder(S.Count());
  S.CalcKnot();
}

void TCNSplineSegment::BuildBSpline() {
  TEndCondition FirstCondition, LastCondition;
  if (First()->NextTangent().State() == tsDirection) {
    FirstCondition.Kind = ecClamped;
    FirstCondition.Vector = EndOffset(First()->NextTangent(), true);
  }
  if (Last()->LastTangent().State() == tsDirection) {
    LastCondition.Kind = ecClamped;
    LastCondition.Vector = EndOffset(Last()->LastTangent(), false);
  }
  // Only inner points call for a solve; the curve starts and ends at its end points anyway.
  bool Interpolates = false;
  for (int I = 1; I + 1 < Count(); ++I) Interpolates = Interpolates || GetPoint(I)->State() == psInterpolated;
  if (!Interpolates) {
    BuildControlPolygon(FirstCondition, LastCondition);
    return;
  }
  auto Positions = std::make_unique<TPolyline>();
  for (int I = 0; I < Count(); ++I) {
    const TMVector P = GetPoint(I)->Position();
    if (I > 0) {
      const TMVector Q = GetPoint(I - 1)->Position();
      // A point exactly on its predecessor is left out: two interpolated points there would give a
      // zero chord and ask for one position at two knots. From a run of equal points only the
      // first remains.
      if (P.X == Q.X && P.Y == Q.Y && P.Z == Q.Z) continue;
    }
    Positions->Add(P)->N = GetPoint(I)->State() == psInterpolated ? 1 : 0;
  }
  TCNCurve* Curve = OwnerCurve();
  const bool Chord = Curve != nullptr && Curve->CurveOptions().Contains(coFitChordLength);
  std::unique_ptr<TBSpline> Result = SolveSplineSegment(*Positions, FirstCondition, LastCondition, Chord);
  // Unlike GenerateCurve, a failed solve does not raise here, so the segment still gets a usable
  // B-spline.
  if (Result) {
    FBSpline->Assign(*Result);
    return;
  }
  // An unsolvable system would leave undefined control points: the segment shows its control
  // polygon instead and the curve reports why.
  BuildControlPolygon(FirstCondition, LastCondition);
  TInfoMessage Message;
  Message.Initialise();
  Message.Caption = "Curve segment cannot pass through its interpolated points: its control polygon is used";
  TMaxMin Box;
  Box.Clear();
  for (int I = 0; I < Count(); ++I) Box.Add(GetPoint(I)->Position());
  Message.SetExtents(Box);
  TrackInfo(Message);
}

// Passes false, so without surface curves no reference point is reported. The knot index is the
// solver's k + I - 2 with I = J + S.
void TCNSplineSegment::SubDivisions(TArray& ASubDivisions, TCNNodes* ASurfaceCurves) {
  FBSpline->BSpline().CalcKnot();
  const int K = FBSpline->Order();
  const int S = StartShift();
  ReferenceKnots([&](int J) { return FBSpline->BSpline().Knot(K + J + S - 2); }, &ASubDivisions, nullptr,
                 ASurfaceCurves, false);
}

// Passes true, unlike the array overload: without surface curves, reference points on any host are
// collected.
void TCNSplineSegment::SubDivisions(IBeadCollector& ABeadCollector, TCNNodes* ASurfaceCurves) {
  FBSpline->BSpline().CalcKnot();
  const int K = FBSpline->Order();
  const int S = StartShift();
  ReferenceKnots([&](int J) { return FBSpline->BSpline().Knot(K + J + S - 2); }, nullptr, &ABeadCollector,
                 ASurfaceCurves, true);
}

// An interpolated point is found by its knot: with order 4, J = 2 and a shift of 1 that is
// Knot(5). Other inner points are control points that the curve need not touch, so they get the
// parameter of the closest curve point.
TCNBeadAddress TCNSplineSegment::FAt(int J) {
  if (J < 0 || J >= Count()) return NullBeadAddress;
  if (J == 0) return MakeBeadAddress(SegmentIndex(), MinT());
  if (J == Count() - 1) return MakeBeadAddress(SegmentIndex(), MaxT());
  if (GetPoint(J)->State() == psInterpolated) {
    FBSpline->BSpline().CalcKnot();
    return MakeBeadAddress(SegmentIndex(), FBSpline->BSpline().Knot(FBSpline->Order() + J + StartShift() - 2));
  }
  double T = 0;
  BSplineClosestPoint(FBSpline->BSpline(), GetPoint(J)->Position(), T);
  return MakeBeadAddress(SegmentIndex(), T);
}

// Draws a leg when at least one of its ends is psFree. For the states free, interpolated,
// interpolated only the first leg appears.
void TCNSplineSegment::DrawPolygon(IGraphics& View) {
  for (int I = 1; I < Count(); ++I)
    if (GetPoint(I - 1)->State() == psFree || GetPoint(I)->State() == psFree)
      View.Line(GetPoint(I - 1)->Position(), GetPoint(I)->Position());
}

} // namespace hulvane
