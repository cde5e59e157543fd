/*
 * Edits and combines B-spline curves through their control points and knots: joining, breaking,
 * fairing, refining, comparing, raising the degree, adding, multiplying, differentiating, and
 * turning circles and arcs into cubics. Degree raising and multiplication copy a curve into plain
 * numbers, clamp its knots, build the knots of the target space and solve for the control points
 * that reproduce the curve there. Clamping has to come first, because the target knots give the
 * first and last distinct values full multiplicity. Joining relies on degree raising, and adding
 * relies on making two curves compatible first.
 */
#include "kernel/BSplineOperations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string_view>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/VectorOperators.h"

namespace hulvane {

namespace {

using namespace vecmath;
using namespace vecops;

// Component by component, for the product of two curves.
TMVector Product(const TMVector& A, const TMVector& B) { return {A.X * B.X, A.Y * B.Y, A.Z * B.Z}; }



// A curve as plain numbers: degree, knots (NumPoints + degree + 1 of them) and control points.
struct TSplineData {
  int p = 0;
  std::vector<double> U;
  std::vector<TMVector> P;
  int Count() const { return static_cast<int>(P.size()); }
};

// Reads the knots one by one through the curve, Count + Order of them, so the copy holds explicit
// numbers whatever the knot type is.
TSplineData FromCurve(const TBSpline& Curve) {
  TSplineData D;
  D.p = Curve.Order() - 1;
  D.P.reserve(static_cast<size_t>(Curve.Count()));
  for (const TRPoint* Pt : Curve) D.P.push_back(PointToVector(*Pt));
  const int Total = Curve.Count() + Curve.Order();
  D.U.reserve(static_cast<size_t>(std::max(Total, 0)));
  for (int j = 0; j < Total; ++j) D.U.push_back(Curve.Knot(j));
  return D;
}

// The curve takes the data's points and knots; its type becomes non-uniform. Existing point
// objects are kept (and the list's colours with them) as far as the count allows.
void ToCurve(const TSplineData& D, TBSpline& Curve) {
  // Points are deleted from the end or appended there, so the surviving objects keep their index
  // and only their coordinates are overwritten.
  const int n = D.Count();
  while (Curve.Count() > n) Curve.Delete(Curve.Count() - 1);
  Curve.SetCapacity(n);
  while (Curve.Count() < n) Curve.Add(0, 0, 0);
  for (int i = 0; i < n; ++i) SetControlPoint(Curve, i, D.P[size_t(i)]);
  Curve.SetKnotType(ktNonUniform);
  Curve.SetOrder(D.p + 1);
  // The knots go in last, when the point count and the order that fix their number (n + p + 1) are
  // already set.
  Curve.SetKnots(D.U);
}

// Sums the p + 1 control points whose basis functions are non-zero at u. The span is limited to n
// so that the end of the range still falls in the last span: a cubic of 4 points at its end
// parameter uses s = 4 and so points 0 to 3.
TMVector Evaluate(const TSplineData& D, double u) {
  const int n = D.Count();
  const int s = std::min(FindSpan(n, D.p, D.U, u), n);
  // The basis of the usual degrees without a heap allocation per point.
  std::array<double, 8> Small{};
  std::vector<double> Large;
  std::span<double> N(Small.data(), size_t(D.p) + 1);
  if (D.p + 1 > static_cast<int>(Small.size())) {
    Large.resize(size_t(D.p) + 1);
    N = Large;
  }
  BasisFunctions(s - 1, D.p, D.U, N, u);
  TMVector Q;
  for (int i = 0; i <= D.p; ++i) Q = Q + N[size_t(i)] * D.P[size_t(s - 1 - D.p + i)];
  return Q;
}

// Boehm insertion of one knot inside the range.
void InsertOnce(TSplineData& D, double u) {
  // Points up to k - p stay, points from k on move up by one, and those between are blends of two
  // neighbours. For degree 1 with knots 0 0 1 1 and u = 0.25, k is 1 and the new middle point is
  // 0.25 P1 + 0.75 P0.
  const int n = D.Count();
  const int k = std::min(FindSpan(n, D.p, D.U, u), n) - 1; // U[k] <= u < U[k + 1]
  std::vector<TMVector> Q(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    if (i <= k - D.p) Q[size_t(i)] = D.P[size_t(i)];
    else if (i > k) Q[size_t(i)] = D.P[size_t(i - 1)];
    else {
      const double Den = D.U[size_t(i + D.p)] - D.U[size_t(i)];
      // An interval of zero width takes the preceding point instead of dividing by zero.
      const double a = Den > 0 ? (u - D.U[size_t(i)]) / Den : 0;
      Q[size_t(i)] = a * D.P[size_t(i)] + (1 - a) * D.P[size_t(i - 1)];
    }
  }
  D.P = std::move(Q);
  // Inserting behind U[k] keeps the knots ascending. Points and knots both grow by one, so there
  // are still n + p + 1 knots.
  D.U.insert(D.U.begin() + k + 1, u);
}

// The comparison is exact, which suits Clamp because it inserts the very value it read from the
// vector.
int Multiplicity(const TSplineData& D, double u) {
  return static_cast<int>(std::count(D.U.begin(), D.U.end(), u));
}

// An unclamped vector (periodic knots) is clamped to its range by knot insertion, which keeps the
// curve and its parameters.
void Clamp(TSplineData& D) {
  // Degree 0 or fewer points than the order leave no valid range to clamp to, so the data stays as
  // it is. Otherwise degree 2 with 4 points and knots 0 1 2 3 4 5 6 has the range 2 to 4 and ends
  // with knots 2 2 2 3 4 4 4 and again 4 points.
  if (D.Count() <= D.p || D.p < 1) return;
  const double a = D.U[size_t(D.p)];
  if (D.U[0] != a) {
    // With p copies of the range start a control point lies on the curve there. Guard limits the
    // loop to p + 1 insertions, should the count not reach p.
    for (int Guard = 0; Multiplicity(D, a) < D.p && Guard <= D.p; ++Guard) InsertOnce(D, a);
    const int j0 = static_cast<int>(std::find(D.U.begin(), D.U.end(), a) - D.U.begin());
    // One knot is kept ahead of the p copies and overwritten with a, which makes the p + 1 equal
    // knots of a clamped end. As many points as knots are dropped, so their counts stay in step.
    D.U.erase(D.U.begin(), D.U.begin() + (j0 - 1));
    D.U[0] = a;
    D.P.erase(D.P.begin(), D.P.begin() + (j0 - 1));
  }
  // The count is read again because the start may have added and removed points, and the index of
  // the range end depends on it.
  const int n = D.Count();
  const double b = D.U[size_t(n)];
  if (D.U.back() != b) {
    for (int Guard = 0; Multiplicity(D, b) < D.p && Guard <= D.p; ++Guard) InsertOnce(D, b);
    int j1 = 0;
    for (int j = 0; j < static_cast<int>(D.U.size()); ++j)
      if (D.U[size_t(j)] == b) j1 = j;
    // j1 is the last copy of b. The points after the one lying on the curve at b are cut off, and
    // the one knot kept beyond j1 becomes the final copy of b.
    D.P.resize(size_t(j1 - D.p + 1));
    D.U.resize(size_t(j1) + 2);
    D.U.back() = b;
  }
}

// Maps the valid range, not the whole vector, onto 0 to 1: 2 2 2 3 4 4 4 becomes 0 0 0 0.5 1 1 1.
// An empty range is left alone, as it would divide by zero.
void Normalise(TSplineData& D) {
  const double Lo = D.U[size_t(D.p)], Hi = D.U[size_t(D.Count())];
  if (!(Hi > Lo)) return;
  for (double& u : D.U) u = (u - Lo) / (Hi - Lo);
}

// The control points over the knots U of degree p of the curve F, which must lie in that spline
// space: collocation at the Greville abscissae.
TSplineData FitToKnots(int p, std::vector<double> U, const std::function<TMVector(double)>& F,
                       std::string_view Caller) {
  // Sets up one equation per control point: the basis values at an abscissa times the unknown
  // points equal F there. The degree must be at least 1, since the abscissa is a mean of p knots.
  TSplineData D;
  D.p = p;
  D.U = std::move(U);
  const int n = static_cast<int>(D.U.size()) - p - 1;
  D.P.assign(size_t(n), TMVector{});
  std::vector<double> A(size_t(n) * size_t(n), 0.0), N(size_t(p) + 1);
  for (int k = 0; k < n; ++k) {
    double g = 0;
    // Averages the p knots after knot k. For degree 2 over 0 0 0 1 1 1 the three abscissae are 0,
    // 0.5 and 1.
    for (int i = k + 1; i <= k + p; ++i) g += D.U[size_t(i)];
    g /= p;
    const int s = std::min(FindSpan(n, p, D.U, g), n);
    BasisFunctions(s - 1, p, D.U, N, g);
    for (int i = 0; i <= p; ++i) A[size_t(k) * size_t(n) + size_t(s - 1 - p + i)] = N[size_t(i)];
    D.P[size_t(k)] = F(g);
  }
  // D.P goes in holding the values of F and comes out holding the control points. The p + 1
  // non-zero entries of a row lie within p places of the diagonal, hence the band widths.
  SolveBandedSystem(A, n, p, p, D.P, Caller);
  return D;
}

// Distinct knot values and their multiplicities.
std::vector<TKnot> DistinctKnots(const std::vector<double>& U) {
  // Only neighbours are compared, and exactly, so the knots must be in ascending order for equal
  // values to be counted together.
  std::vector<TKnot> K;
  for (double u : U) {
    if (!K.empty() && K.back().Value == u) ++K.back().Count;
    else K.push_back({u, 1});
  }
  return K;
}

// The knots of a clamped curve raised by ARise to degree ANewDegree: every distinct interior
// knot's multiplicity grows by the rise (at most to the new degree), the ends to the new order.
std::vector<double> RaisedKnots(const std::vector<double>& AKnots, int ARise, int ANewDegree) {
  // Raising a cubic with knots 0 0 0 0 1 2 2 2 2 by one gives five 0s, two 1s and five 2s. The
  // extra interior copy keeps the old continuity: degree 3 with a single knot and degree 4 with a
  // double knot both have two continuous derivatives.
  std::vector<double> U;
  const auto Distinct = DistinctKnots(AKnots);
  for (size_t i = 0; i < Distinct.size(); ++i) {
    const bool End = i == 0 || i + 1 == Distinct.size();
    const int m = End ? ANewDegree + 1 : std::min(Distinct[i].Count + ARise, ANewDegree);
    U.insert(U.end(), size_t(m), Distinct[i].Value);
  }
  return U;
}

std::unique_ptr<TBSpline> NewCurve(const TSplineData& D) {
  auto Curve = std::make_unique<TBSpline>(D.p + 1);
  ToCurve(D, *Curve);
  return Curve;
}

// Such a curve has no complete knot span to evaluate, so callers leave its points alone and at
// most change its order.
bool TooShortForItsOrder(const TBSpline& Curve) { return Curve.Order() < 2 || Curve.Count() < Curve.Order(); }

// The control points and knots of the curve raised to AOrder: every distinct knot's multiplicity
// grows by the rise (the ends to the new order).
TSplineData RaisedData(const TBSpline& Curve, int AOrder) {
  TSplineData D = FromCurve(Curve);
  Clamp(D);
  const int t = AOrder - Curve.Order(), NewDegree = AOrder - 1;
  std::vector<double> U = RaisedKnots(D.U, t, NewDegree);
  // A polynomial of the old degree is also one of the new degree, so the fit gives back the same
  // curve over the same parameters, not an approximation.
  return FitToKnots(NewDegree, std::move(U), [&](double u) { return Evaluate(D, u); }, "BSplineRaiseDegree");
}

} // namespace

// Without AsBSpline only the points are joined and fresh knots are calculated, so the shape near
// the joint may change. With it the knots of both curves are carried over. Both inputs stay
// untouched, and nullptr means nothing could be joined.
std::unique_ptr<TBSpline> JoinBSplineCurves(const TBSpline& A, const TBSpline& B, bool AsBSpline) {
  const int k = std::max(A.Order(), B.Order());
  if (!AsBSpline) {
    auto Joined = JoinPolylines(A, B);
    if (!Joined) return nullptr;
    auto Result = std::make_unique<TBSpline>(k);
    Result->AddPoints(*Joined);
    Result->CalcKnot();
    return Result;
  }
  if (A.Count() < 1 || B.Count() < 1) return nullptr;
  auto A1 = A.Copy(), B1 = B.Copy();
  for (auto* C : {&A1, &B1}) {
    (*C)->CalcKnot();
    (*C)->NormaliseKnotVector();
    // Both curves need the same order before their knots can be put one behind the other. The
    // check comes first because BSplineRaiseDegree raises an exception when the order would not
    // grow.
    if ((*C)->Order() < k) *C = BSplineRaiseDegree(**C, k);
  }
  const double D[4] = {PointDistance(*A1->First(), *B1->First()), PointDistance(*A1->Last(), *B1->First()),
                       PointDistance(*A1->First(), *B1->Last()), PointDistance(*A1->Last(), *B1->Last())};
  int Case = -1;
  // Distances that are not numbers, or not below this bound, leave Case at -1 and the result is
  // nullptr.
  double Best = 1e33;
  for (int i = 0; i < 4; ++i)
    if (D[i] < Best) {
      Best = D[i];
      Case = i;
    }
  if (Case < 0) return nullptr;
  // The cases pair first-first, last-first, first-last and last-last. The reversals bring each to
  // the form where the end of A1 meets the start of B1, which case 1 already has.
  if (Case == 0 || Case == 2) A1->ReversePointOrder();
  if (Case == 2 || Case == 3) B1->ReversePointOrder();
  auto Result = A1->Copy();
  Result->SetKnotType(ktNonUniform);
  const int NA = A1->Count(), NB = B1->Count();
  // The end of the first curve is read before its last knot is overwritten below.
  const double r = Result->MaxT();
  // Of the joint value k - 1 copies remain, and the knots of B1 follow from index k on, shifted by
  // r. Two cubics of 4 points over 0 to 1 give 0 0 0 0 1 1 1 2 2 2 2, the 11 knots that 7 points
  // need.
  for (int j = 1; j <= NB; ++j) Result->SetKnot(NA + k - 2 + j, B1->Knot(k + j - 1) + r);
  // Point 0 of B1 is left out because the last point of A1 stands for both, so where the ends
  // don't quite meet the joint lies at A1's end.
  for (int j = 1; j < NB; ++j) Result->AddPoint(B1->GetPoint(j));
  return Result;
}

// Replaces inner points by the position their two neighbours on each side suggest. The two points
// at each end never move, which keeps the end positions and tangents.
void FairBSplineWithKnots(TBSpline& Curve, bool OnlySelected) {
  if (Curve.Order() != 4)
    throw Exception("BSpline.FairBSplineWithKnots - Local fairing can only be applied to cubic curves");
  const int N = Curve.Count();
  if (N <= 4) return;
  std::vector<TMVector> P;
  for (const TRPoint* Pt : Curve) P.push_back(PointToVector(*Pt));
  // New positions are collected apart, so every point is computed from the original neighbours and
  // the result doesn't depend on the order of the loop.
  std::vector<TMVector> NewP = P;
  auto K = [&](int i) { return Curve.Knot(i); };
  for (int i = 2; i <= N - 3; ++i) {
    if (OnlySelected && !Curve.GetPoint(i)->Selected) continue;
    const TMVector L =
        (1 / (K(i + 2) - K(i - 1))) * ((K(i + 3) - K(i - 1)) * P[size_t(i - 1)] - (K(i + 3) - K(i + 2)) * P[size_t(i - 2)]);
    const TMVector R =
        (1 / (K(i + 5) - K(i + 2))) * ((K(i + 5) - K(i + 1)) * P[size_t(i + 1)] - (K(i + 2) - K(i + 1)) * P[size_t(i + 2)]);
    // L and R are extrapolated from the left and right pair and then weighted by the knot spacing.
    // On evenly spaced knots L = (4 P[i-1] - P[i-2]) / 3 and the result is the mean of L and R:
    // neighbours at 0, 1, 3 and 4 give L = 4/3, R = 8/3 and the new point 2.
    NewP[size_t(i)] = (1 / (K(i + 4) - K(i))) * ((K(i + 2) - K(i)) * R + (K(i + 4) - K(i + 2)) * L);
  }
  for (int i = 2; i <= N - 3; ++i) SetControlPoint(Curve, i, NewP[size_t(i)]);
}

// Builds one cubic with the end points and end derivatives of the curve, the derivatives rescaled
// to a parameter running from 0 to 1. Fewer than two points give an empty cubic.
std::unique_ptr<TBSpline> BSplineEndTangentBezier(TBSpline& Curve) {
  Curve.CalcKnot();
  auto Result = std::make_unique<TBSpline>(4);
  const int N = Curve.Count();
  if (N < 2) return Result;
  const double MinT = Curve.MinT(), MaxT = Curve.MaxT(), k = Curve.Order();
  const TMVector P0 = ControlPoint(Curve, 0), Pn = ControlPoint(Curve, N - 1);
  // With order 4 and knots 0 0 0 0 1 2 2 2 2 the factor is 2 * 3 / 1 = 6, and the handle, a third
  // of that, is twice the first leg of the control polygon. For a single Bezier segment the factor
  // is 3 and its own handle comes back.
  const TMVector D0 = ((MaxT - MinT) * (k - 1) / (Curve.Knot(Curve.Order()) - MinT)) * (ControlPoint(Curve, 1) - P0);
  // D1 points back into the curve, so it is added to the last point rather than subtracted.
  const TMVector D1 = ((MaxT - MinT) * (k - 1) / (MaxT - Curve.Knot(N - 1))) * (ControlPoint(Curve, N - 2) - Pn);
  Result->Add(P0);
  Result->Add(P0 + (1.0 / 3) * D0);
  Result->Add(Pn + (1.0 / 3) * D1);
  Result->Add(Pn);
  Result->CalcKnot();
  return Result;
}

// Splits the control polygon, not the curve at a parameter. The point at Index is in both parts,
// and breaking 6 points at 2 gives 3 and 4 of them. An invalid index raises before either output
// is replaced.
void BreakBSpline(const TBSpline& Curve, int Index, std::unique_ptr<TBSpline>& Curve1,
                  std::unique_ptr<TBSpline>& Curve2) {
  const int N = Curve.Count();
  if (Index <= 0 || Index >= N - 1)
    throw Exception("BSpline.BreakBSpline - Break Index point does not refer to an internal control point");
  Curve1 = std::make_unique<TBSpline>(Curve.Order());
  Curve2 = std::make_unique<TBSpline>(Curve.Order());
  for (int i = 0; i <= Index; ++i) Curve1->AddPoint(Curve.GetPoint(i));
  for (int i = Index; i < N; ++i) Curve2->AddPoint(Curve.GetPoint(i));
  for (TBSpline* C : {Curve1.get(), Curve2.get()}) {
    // A part with fewer points than the order gets the highest order its points allow; the 3-point
    // part of a cubic becomes order 3.
    if (C->Count() < C->Order()) C->SetOrder(C->Count());
    C->CalcKnot();
  }
}

// A minimum order of 0 has no effect, so the higher of the two orders is the target.
void MakeBSplinesCompatible(TBSpline& A, TBSpline& B) { MakeBSplinesCompatible(A, B, 0); }

// Changes both curves in place until they share range, order and knots, in that sequence: knots
// can be compared only over the same range, and raising the order alters their multiplicities.
void MakeBSplinesCompatible(TBSpline& A, TBSpline& B, int MinOrder) {
  for (TBSpline* C : {&A, &B}) {
    C->CalcKnot();
    if (TooShortForItsOrder(*C)) continue;
    TSplineData D = FromCurve(*C);
    Clamp(D);
    // ToCurve makes the knot type non-uniform, so it is used only when clamping really changed the
    // points or knots.
    if (D.Count() == C->Count() && D.U == FromCurve(*C).U) {
      C->NormaliseKnotVector();
    } else {
      Normalise(D);
      ToCurve(D, *C);
    }
  }
  const int k = std::max({A.Order(), B.Order(), MinOrder});
  for (TBSpline* C : {&A, &B}) {
    if (C->Order() >= k) continue;
    if (TooShortForItsOrder(*C)) C->SetOrder(k);
    else ToCurve(RaisedData(*C, k), *C);
  }
  // When either curve is still short of points no knots are merged, so callers can't count on
  // equal point counts in that case.
  if (TooShortForItsOrder(A) || TooShortForItsOrder(B)) return;
  std::vector<double> ForA, ForB;
  // The walk starts behind the start knots and runs into the end knots but for the last. While one
  // curve waits at its end value, the other's remaining inner knots are smaller and still get
  // recorded.
  const int LastA = A.Count() + k - 2, LastB = B.Count() + k - 2;
  int i = k, j = k;
  while (i <= LastA && j <= LastB) {
    const double a = A.Knot(i), b = B.Knot(j);
    // Equal knots are paired off one at a time, so multiplicities are matched too: inner knots 0.5
    // against 0.25 0.5 0.5 give the first curve 0.25 and one more 0.5. Knots within 1e-8 count as
    // the same and keep their own values.
    if (std::abs(a - b) <= 1e-8) {
      ++i;
      ++j;
    } else if (a < b) {
      ForB.push_back(a);
      ++i;
    } else {
      ForA.push_back(b);
      ++j;
    }
  }
  // Insertion waits until the walk is over because it would shift the indices being read.
  if (!ForA.empty()) A.InsertKnots(ForA);
  if (!ForB.empty()) B.InsertKnots(ForB);
}

// Adds one control point per non-empty knot span and finds each new point as a weighted sum of the
// old ones, with weights built up order by order as in the Oslo algorithm.
std::unique_ptr<TBSpline> RefineBSplineKnots(TBSpline& Curve) {
  Curve.CalcKnot();
  const int N = Curve.Count(), k = Curve.Order();
  auto Result = std::make_unique<TBSpline>(k);
  if (TooShortForItsOrder(Curve)) {
    Result->Assign(Curve);
    return Result;
  }
  std::vector<double> Tau;
  // Doubled knots make a unit span two long, so that its middle is a whole number. Knots 0 0 0 0 1
  // 2 2 2 2 become 0 0 0 0 2 4 4 4 4 and s is 2, which turns 5 points into 7.
  for (int j = 0; j < N + k; ++j) Tau.push_back(2 * Curve.Knot(j));
  int s = 0;
  for (int j = 0; j + 1 < N + k; ++j) s += Curve.Knot(j + 1) > Curve.Knot(j);
  Result->CreatePoints(N + s);
  Result->CalcKnot();
  const int M = N + s;
  const int TauCount = N + k;
  std::vector<double> Alpha(static_cast<size_t>(TauCount)), Next(static_cast<size_t>(TauCount));
  for (int i = 0; i < M; ++i) {
    const double ti = Result->Knot(i);
    for (int j = 0; j < TauCount; ++j)
      Alpha[size_t(j)] = (j + 1 < TauCount && Tau[size_t(j)] <= ti && ti < Tau[size_t(j + 1)]) ? 1 : 0;
    for (int r = 2; r <= k; ++r) {
      const double t = Result->Knot(i + r - 1);
      for (int j = 0; j < TauCount; ++j) {
        double V = 0;
        // A weight belonging to a span of zero width is itself zero, so skipping zero weights also
        // keeps these divisions from having a zero divisor.
        if (Alpha[size_t(j)] != 0 && j + r - 1 < TauCount) V += (t - Tau[size_t(j)]) / (Tau[size_t(j + r - 1)] - Tau[size_t(j)]) * Alpha[size_t(j)];
        if (j + r < TauCount && Alpha[size_t(j + 1)] != 0)
          V += (Tau[size_t(j + r)] - t) / (Tau[size_t(j + r)] - Tau[size_t(j + 1)]) * Alpha[size_t(j + 1)];
        Next[size_t(j)] = V;
      }
      // Next is filled completely in each round, so whatever the swap leaves in it doesn't matter.
      std::swap(Alpha, Next);
    }
    TMVector Q;
    for (int j = 0; j < N; ++j)
      if (Alpha[size_t(j)] != 0) Q = Q + Alpha[size_t(j)] * ControlPoint(Curve, j);
    SetControlPoint(*Result, i, Q);
  }
  return Result;
}

// Points may differ by the 1e-9 tolerance, but knots must match exactly. Two curves of different
// knot type are unequal even if they trace the same shape.
bool SameBSpline(TBSpline& A, TBSpline& B) {
  A.CalcKnot();
  B.CalcKnot();
  if (A.Count() != B.Count() || A.Order() != B.Order() || A.KnotType() != B.KnotType()) return false;
  for (int i = 0; i < A.Count(); ++i)
    if (!PointsEqual(*A.GetPoint(i), *B.GetPoint(i), 1e-9)) return false;
  const int Total = std::max<int>({499, int(A.Knots().size()), int(B.Knots().size())});
  for (int j = 0; j < Total; ++j)
    if (A.Knot(j) != B.Knot(j)) return false;
  return true;
}

// The order must really grow; an equal order raises too. A curve too short for its order just gets
// the new order on a copy.
std::unique_ptr<TBSpline> BSplineRaiseDegree(const TBSpline& Curve, int AOrder) {
  if (AOrder <= Curve.Order())
    throw Exception("BSplineRaiseDegree - Order must be greater than existing BSpline curve");
  if (TooShortForItsOrder(Curve)) {
    auto Result = Curve.Copy();
    Result->SetOrder(AOrder);
    return Result;
  }
  return NewCurve(RaisedData(Curve, AOrder));
}

// Gives each row the points BSplineRaiseDegree would give a curve with these knots, setting up the
// matrix once. On false, AKnots and ARows are unchanged.
bool BSplineRaiseDegreeRows(int AOrder, int AOldOrder, std::vector<double>& AKnots,
                            std::vector<std::vector<TMVector>>& ARows) {
  if (ARows.empty() || AOrder <= AOldOrder) return false;
  const int Count = static_cast<int>(ARows.front().size());
  if (AOldOrder < 2 || Count < AOldOrder || static_cast<int>(AKnots.size()) != Count + AOldOrder) return false;
  for (const std::vector<TMVector>& Row : ARows)
    if (static_cast<int>(Row.size()) != Count) return false;
  // Each row as RaisedData takes it; clamping moves the knots alike in every row.
  std::vector<TSplineData> Data(ARows.size());
  for (size_t v = 0; v < ARows.size(); ++v) {
    Data[v].p = AOldOrder - 1;
    Data[v].U = AKnots;
    Data[v].P = ARows[v];
    Clamp(Data[v]);
  }
  const TSplineData& D0 = Data.front();
  for (const TSplineData& D : Data)
    if (D.U != D0.U || D.Count() != D0.Count()) return false;
  const int t = AOrder - AOldOrder, NewDegree = AOrder - 1;
  std::vector<double> U = RaisedKnots(D0.U, t, NewDegree);
  // FitToKnots for all rows: the collocation matrix and the basis of every row at each Greville
  // abscissa are the same.
  const int p = NewDegree;
  const int n = static_cast<int>(U.size()) - p - 1;
  std::vector<std::vector<TMVector>> B(Data.size(), std::vector<TMVector>(size_t(n), TMVector{}));
  std::vector<double> A(size_t(n) * size_t(n), 0.0), N(size_t(p) + 1), E(size_t(D0.p) + 1);
  const int Old = D0.Count();
  for (int k = 0; k < n; ++k) {
    double g = 0;
    for (int i = k + 1; i <= k + p; ++i) g += U[size_t(i)];
    g /= p;
    const int s = std::min(FindSpan(n, p, U, g), n);
    BasisFunctions(s - 1, p, U, N, g);
    for (int i = 0; i <= p; ++i) A[size_t(k) * size_t(n) + size_t(s - 1 - p + i)] = N[size_t(i)];
    // The old curve has its own span and basis at g, in contrast to s and N, which belong to the
    // raised knots.
    const int e = std::min(FindSpan(Old, D0.p, D0.U, g), Old);
    BasisFunctions(e - 1, D0.p, D0.U, E, g);
    for (size_t v = 0; v < Data.size(); ++v) {
      TMVector Q;
      for (int i = 0; i <= D0.p; ++i) Q = Q + E[size_t(i)] * Data[v].P[size_t(e - 1 - D0.p + i)];
      B[v][size_t(k)] = Q;
    }
  }
  SolveBandedSystemRows(A, n, p, p, B, "BSplineRaiseDegree");
  // The arguments are replaced only after the solve, so an exception from it leaves them as they
  // were.
  AKnots = std::move(U);
  ARows = std::move(B);
  return true;
}

// Over the same knots the sum of two curves has the sums of their control points. Compatibility
// also maps both ranges to 0 to 1, so points at the same fraction of the range are added. Working
// on copies keeps A and B unchanged.
std::unique_ptr<TBSpline> AddBSplines(const TBSpline& A, const TBSpline& B) {
  auto A1 = A.Copy(), B1 = B.Copy();
  MakeBSplinesCompatible(*A1, *B1);
  auto Result = A1->Copy();
  for (int i = 0; i < Result->Count() && i < B1->Count(); ++i)
    SetControlPoint(*Result, i, ControlPoint(*A1, i) + ControlPoint(*B1, i));
  return Result;
}

std::unique_ptr<TBSpline> MultiplyBSplines(const TBSpline& R, const TBSpline& S) {
  auto R1 = R.Copy(), S1 = S.Copy();
  R1->CalcKnot();
  S1->CalcKnot();
  // The product's degree is the sum of both degrees, so its order is one less than the sum of the
  // orders. A factor that can't be evaluated gives an empty curve of that order.
  if (TooShortForItsOrder(*R1) || TooShortForItsOrder(*S1)) return std::make_unique<TBSpline>(R1->Order() + S1->Order() - 1);
  TSplineData DR = FromCurve(*R1), DS = FromCurve(*S1);
  for (TSplineData* D : {&DR, &DS}) {
    Clamp(*D);
    Normalise(*D);
  }
  const int p = DR.p, q = DS.p, Degree = p + q;
  // Interior breakpoints of both factors, merged within 1e-8.
  auto Interior = [](const TSplineData& D) {
    std::vector<TKnot> K;
    for (const TKnot& k : DistinctKnots(D.U))
      if (k.Value > D.U.front() && k.Value < D.U.back()) K.push_back(k);
    return K;
  };
  const auto KR = Interior(DR), KS = Interior(DS);
  std::vector<TKnotOrigin> Merged;
  std::vector<int> MR, MS;
  size_t i = 0, j = 0;
  while (i < KR.size() || j < KS.size()) {
    const double r = i < KR.size() ? KR[i].Value : 1, s = j < KS.size() ? KS[j].Value : 1;
    if (i < KR.size() && j < KS.size() && std::abs(r - s) <= 1e-8) {
      Merged.push_back({r, true, true});
      MR.push_back(KR[i++].Count);
      MS.push_back(KS[j++].Count);
    } else if (j >= KS.size() || (i < KR.size() && r < s)) {
      Merged.push_back({r, true, false});
      MR.push_back(KR[i++].Count);
      MS.push_back(0);
    } else {
      Merged.push_back({s, false, true});
      MR.push_back(0);
      MS.push_back(KS[j++].Count);
    }
  }
  std::vector<double> U(size_t(Degree) + 1, 0.0);
  for (size_t k = 0; k < Merged.size(); ++k) {
    const int mR = Merged[k].InR ? MR[k] : 0, mS = Merged[k].InS ? MS[k] : 0;
    // The product is only as smooth as the rougher factor at a breakpoint. Two cubics, one of them
    // with a single knot at 0.5, give degree 6 and multiplicity 3 + 1 = 4, which leaves the two
    // continuous derivatives of that cubic.
    int m = mR == 0 ? p + mS : mS == 0 ? q + mR : std::max(p + mS, q + mR);
    m = std::min(m, Degree);
    U.insert(U.end(), size_t(m), Merged[k].Value);
  }
  U.insert(U.end(), size_t(Degree) + 1, 1.0);
  return NewCurve(
      FitToKnots(Degree, std::move(U), [&](double u) { return Product(Evaluate(DR, u), Evaluate(DS, u)); },
                 "MultiplyBSplines"));
}

// Each control point is a difference of two neighbours times (k - 1) over the knots they share.
// For a cubic with knots 0 0 0 0 1 2 2 2 2 the first factor is 3 / 1 and the second 3 / 2. The
// derivative is with respect to the curve's own parameter.
std::unique_ptr<TBSpline> BSplineDerivativeCurve(TBSpline& Curve) {
  Curve.CalcKnot();
  const int N = Curve.Count(), k = Curve.Order();
  auto Result = std::make_unique<TBSpline>(std::max(1, k - 1));
  if (N < 2 || k < 2) return Result;
  for (int i = 0; i + 1 < N; ++i) {
    const double Span = Curve.Knot(i + k) - Curve.Knot(i + 1);
    // Where the span is empty the basis function is zero and so is its contribution.
    const double F = Span > 0 ? (k - 1) / Span : 0;
    Result->Add(F * (ControlPoint(Curve, i + 1) - ControlPoint(Curve, i)));
  }
  const TKnotType Type = Curve.KnotType();
  // Periodic knots are taken over as well: the curve's own periodic knots would shift the
  // derivative by one unit of parameter.
  if (Type == ktNonUniform || Type == ktCustom || Type == ktPeriodic) {
    Result->SetKnotType(Type == ktCustom ? ktCustom : ktNonUniform);
    std::vector<double> K;
    // Dropping the first and last knot leaves N + k - 2, just what N - 1 points of order k - 1
    // need.
    for (int j = 1; j <= N + k - 2; ++j) K.push_back(Curve.Knot(j));
    Result->SetKnots(std::move(K));
    if (Type == ktCustom) {
      Result->SetMinT(Curve.MinT());
      Result->SetMaxT(Curve.MaxT());
    }
  } else {
    Result->CalcKnot();
  }
  return Result;
}

namespace {

// A thousand full turns; beyond that the sweep is not a sensible arc.
constexpr double MaxArcSegments = 4000;

// Length of a Bezier handle for an arc of Theta on a unit circle. The second term shortens the
// usual 4/3 tan(Theta / 4) a little: for a quarter circle 0.552285 becomes 0.551915.
double HandleFactor(double Theta) {
  const double t = std::tan(Theta / 4), c = std::cos(Theta / 4);
  return 4.0 / 3.0 * t - 0.03552442 * c * c * std::pow(t, 5);
}

// Cubic Bezier segments from the radius vectors and unit tangents at their ends.
std::unique_ptr<TBSpline> BezierSegments(const TMVector& C, double Radius, double Theta,
                                         const std::vector<TMVector>& Radii, const std::vector<TMVector>& Tangents) {
  // Radii and Tangents hold one entry per segment end, so n segments need n + 1 of each and give
  // 3n + 1 points.
  const int n = static_cast<int>(Radii.size()) - 1;
  auto Curve = std::make_unique<TBSpline>(4);
  const double h = Radius * HandleFactor(Theta);
  Curve->Add(C + Radii[0]);
  for (int s = 0; s < n; ++s) {
    Curve->Add(C + Radii[size_t(s)] + h * Tangents[size_t(s)]);
    Curve->Add(C + Radii[size_t(s + 1)] - h * Tangents[size_t(s + 1)]);
    Curve->Add(C + Radii[size_t(s + 1)]);
  }
  Curve->SetKnotType(ktNonUniform);
  std::vector<double> K(4, 0.0);
  // Triple inner knots make each segment a Bezier piece of its own, one parameter unit long. Four
  // segments have 13 points and 4 + 9 + 4 = 17 knots.
  for (int v = 1; v < n; ++v) K.insert(K.end(), 3, double(v));
  K.insert(K.end(), 4, double(n));
  Curve->SetKnots(std::move(K));
  return Curve;
}

} // namespace

// Starts at -U and takes four quarter turns, each a cross product with the normal. U and Normal
// must be unit vectors at right angles, as any other length would scale the radii and handles. The
// fifth radius comes back to the first and closes the curve.
std::unique_ptr<TBSpline> CircleToBSpline(const TMCircle& Circle) {
  const double R = Circle.Radius;
  std::vector<TMVector> Radii{-R * Circle.U}, Tangents{Cross(Circle.U, Circle.Normal)};
  for (int s = 0; s < 4; ++s) {
    Radii.push_back(Cross(Circle.Normal, Radii.back()));
    Tangents.push_back(Cross(Circle.Normal, Tangents.back()));
  }
  return BezierSegments(Circle.Centre, R, M_PI / 2, Radii, Tangents);
}

// The curve starts at U whatever StartAngle is, as the angles count only by their difference. A
// sweep that is zero, negative, infinite or not a number gives a curve of one point.
std::unique_ptr<TBSpline> ArcToBSpline(const TMArc& Arc) {
  const double Sweep = Arc.EndAngle - Arc.StartAngle;
  const TMVector Start = Arc.Centre + Arc.Radius * Arc.U;
  if (!(Sweep > 0) || !std::isfinite(Sweep)) {
    auto Curve = std::make_unique<TBSpline>(4);
    Curve->Add(Start);
    return Curve;
  }
  // A sweep a rounding error above a multiple of 90 degrees does not get an extra segment.
  const double Quarters = std::ceil(Sweep / (M_PI / 2) - 1e-9);
  // Checked while still a double, since converting a huge value to int is undefined.
  if (Quarters > MaxArcSegments) throw Exception("ArcToBSpline - The arc turns too often to be a curve");
  // A tiny sweep can round down to no segment at all, so at least one is kept. A sweep of 100
  // degrees gets two segments of 50.
  const int n = std::max(1, static_cast<int>(Quarters));
  const double Theta = Sweep / n;
  // The negative angle matches the tangent U x Normal below, so the radii turn the way the handles
  // point.
  const TMMatrix Turn = AxisRotationMatrix(NormaliseVector(Arc.Normal), -Theta);
  std::vector<TMVector> Radii{Arc.Radius * Arc.U}, Tangents{Cross(Arc.U, Arc.Normal)};
  for (int s = 0; s < n; ++s) {
    Radii.push_back(TransformPoint(Turn, Radii.back()));
    Tangents.push_back(TransformPoint(Turn, Tangents.back()));
  }
  return BezierSegments(Arc.Centre, Arc.Radius, Theta, Radii, Tangents);
}

} // namespace hulvane
