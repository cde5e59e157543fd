// Operations that change a B-spline's knots without changing its shape, or that cut it: knot
// insertion and refinement, break values, subdivision, sub-curves, reversal, reparameterisation,
// and knuckles on open curves.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "kernel/BSpline.h"

namespace hulvane {

// Sets the coordinates to Alpha * A + (1 - Alpha) * B: Alpha = 0.25, A.X = 4 and B.X = 8 give 7.
// The target's other values stay as they are. Target may be the same point as A, as it is in
// InsertKnots, because each coordinate is read before it is written.
void BlendPoint(TRPoint& Target, const TRPoint& A, const TRPoint& B, double Alpha) {
  Target.X = Alpha * A.X + (1 - Alpha) * B.X;
  Target.Y = Alpha * A.Y + (1 - Alpha) * B.Y;
  Target.Z = Alpha * A.Z + (1 - Alpha) * B.Z;
}

namespace {

// The 1-based position of the last knot of the run equal to Value, searched from position From;
// 0 when there is none.
int LastOfRun(const std::vector<double>& K, int Total, double Value, int From) {
  // Needs non-decreasing knots, since a run is taken to end where a larger value follows. The
  // comparison is exact, so SubCurve first lets InsertKnotBreaks snap nearby knots onto its
  // bounds. In 0 0 0 1 1 1 the value 0 gives 3.
  for (int a = std::max(From, 1); a <= Total; ++a)
    if (K[static_cast<size_t>(a - 1)] == Value && (a == Total || K[static_cast<size_t>(a)] > Value)) return a;
  return 0;
}

// A knot of multiplicity above the order splits the curve into pieces that no longer join and
// makes the refinement's blends divide by zero-length spans: such an insertion is refused.
void RefuseMultiplicityAboveOrder(std::span<const double> Knots, std::span<const double> SortedNewKnots, int Order,
                                  const char* Routine) {
  // Takes one run of equal new values at a time, which is why the new knots have to arrive sorted.
  for (size_t i = 0; i < SortedNewKnots.size();) {
    const double Value = SortedNewKnots[i];
    size_t Last = i;
    while (Last + 1 < SortedNewKnots.size() && SortedNewKnots[Last + 1] == Value) ++Last;
    const auto Existing = std::count(Knots.begin(), Knots.end(), Value);
    // With order 4, a value the curve already holds twice can take two more copies (2 + 2 = 4); a
    // third is refused.
    const auto Multiplicity = Existing + static_cast<std::ptrdiff_t>(Last - i + 1);
    if (Multiplicity > Order)
      throw Exception(Format("%s - Unable to insert Knot %g: its multiplicity %d would exceed the order %d", Routine,
                             Value, static_cast<int>(Multiplicity), Order));
    i = Last + 1;
  }
}

} // namespace

// Adds one knot and one point, blending Order - 1 points from neighbouring old ones. A value at or
// beyond the first or last knot is ignored. With order 4, knots 0 0 0 0 1 1 1 1 and U = 0.5 the
// result is P0, the midpoints of the three old polygon legs, and P3.
void TBSpline::InsertKnot(double U) {
  const int N = Count();
  const int p = FOrder - 1;
  const int Total = N + FOrder;
  if (N < 1 || p < 0) return;
  EnsureKnotCount(Total);
  const auto K = [&](int j) { return FKnot[static_cast<size_t>(j)]; };
  if (!(K(0) < U && U < K(Total - 1))) return;
  RefuseMultiplicityAboveOrder(std::span<const double>(FKnot.data(), static_cast<size_t>(Total)),
                               std::span<const double>(&U, 1), FOrder, "TBSpline.InsertKnot");
  // Stops at the span with K(k) <= U < K(k + 1). When U equals existing knots, k is the last of
  // that run; in the example above it is 3.
  int k = 0;
  while (k + 1 < Total - 1 && !(K(k) <= U && U < K(k + 1))) ++k;

  std::vector<double> NewKnots(FKnot.begin(), FKnot.begin() + Total);
  NewKnots.insert(NewKnots.begin() + k + 1, U);

  // The new points draw on the old points k - p to k. A span too close to the end of an unclamped
  // knot vector lacks some of them and is refused here, before points or knots have been replaced.
  for (int j = k - p; j <= k; ++j)
    if (j < 0 || j > N - 1)
      throw Exception("TBSpline.InsertKnot - Unable to insert Knot, Index outside of range was accessed");

  std::vector<std::unique_ptr<TRPoint>> Q;
  Q.reserve(static_cast<size_t>(N + 1));
  // Points up to k keep their index and the later ones move up by one, so old point k appears
  // twice until the loop below overwrites slots k - p + 1 to k.
  for (int i = 0; i <= N; ++i) Q.push_back(FList[static_cast<size_t>(i <= k ? i : i - 1)]->Copy());
  for (int j = k - p + 1; j <= k; ++j) {
    // The divisor is positive: j <= k keeps K(j) at or below U, and j + p >= k + 1 keeps K(j + p)
    // above it.
    const double Alpha = (U - K(j)) / (K(j + p) - K(j));
    if (Alpha == 1)
      Q[static_cast<size_t>(j)]->Assign(*FList[static_cast<size_t>(j)]);
    else if (Alpha == 0)
      Q[static_cast<size_t>(j)]->Assign(*FList[static_cast<size_t>(j - 1)]);
    else
      BlendPoint(*Q[static_cast<size_t>(j)], *FList[static_cast<size_t>(j)], *FList[static_cast<size_t>(j - 1)], Alpha);
  }
  // Points and knots are exchanged only now, because the blends above read the old state of both.
  ReplacePoints(std::move(Q));
  FKnot = std::move(NewKnots);
  FKnotType = ktNonUniform;
}

// Inserts all values in one pass: r + 1 new knots turn n + 1 points into n + r + 2 and m + 1 knots
// into m + r + 2. The results go into new arrays, so the old points and knots stay readable until
// the end. A value may be listed several times, up to the order.
void TBSpline::InsertKnots(std::span<const double> NewKnots) {
  if (NewKnots.empty()) return;
  const int N = Count();
  const int n = N - 1, p = FOrder - 1, m = n + p + 1;
  if (N < 1 || p < 0) return;
  EnsureKnotCount(m + 1);
  // The refinement walks the new values from the top down and relies on their order.
  std::vector<double> X(NewKnots.begin(), NewKnots.end());
  std::sort(X.begin(), X.end());
  RefuseMultiplicityAboveOrder(std::span<const double>(FKnot.data(), static_cast<size_t>(m + 1)), X, FOrder,
                               "TBSpline.InsertKnots");
  const int r = static_cast<int>(X.size()) - 1;
  const std::vector<double> U(FKnot.begin(), FKnot.begin() + m + 1);
  // a is the zero-based span of the smallest new value and b lies one past the span of the
  // largest, hence the different offsets. For order 2, knots 0 0 1 1 and a new knot 0.5, a is 1
  // and b is 2.
  const int a = FindSpan(n, p, U, X.front()) - 1;
  const int b = FindSpan(n, p, U, X.back());

  std::vector<std::unique_ptr<TRPoint>> Q(static_cast<size_t>(n + r + 2));
  auto P = [&](int i) -> const TRPoint& { return *FList[static_cast<size_t>(i)]; };
  auto Qp = [&](int i) -> TRPoint& {
    auto& Slot = Q[static_cast<size_t>(i)];
    if (!Slot) Slot = std::make_unique<TRPoint>();
    return *Slot;
  };
  std::vector<double> Ubar(static_cast<size_t>(m + r + 2), 0.0);
  // Points outside the affected spans are copied, those behind them r + 1 slots further up. In the
  // example P0 goes to slot 0 and P1 to slot 2, leaving slot 1 to the loop.
  for (int j = 0; j <= a - p; ++j) Qp(j).Assign(P(j));
  for (int j = b - 1; j <= n; ++j) Qp(j + r + 1).Assign(P(j));
  for (int j = 0; j <= a; ++j) Ubar[static_cast<size_t>(j)] = U[static_cast<size_t>(j)];
  for (int j = b + p; j <= m; ++j) Ubar[static_cast<size_t>(j + r + 1)] = U[static_cast<size_t>(j)];

  // i walks down the old knots and k down the merged vector, both starting just below the tail
  // copied above.
  int i = b + p - 1, k = b + p + r;
  for (int j = r; j >= 0; --j) {
    const double Xj = X[static_cast<size_t>(j)];
    // Old knots that are not below Xj enter the merged vector first, each with its point. The test
    // i > a stops at the knots copied already.
    while (Xj <= U[static_cast<size_t>(i)] && i > a) {
      Qp(k - p - 1).Assign(P(i - p - 1));
      Ubar[static_cast<size_t>(k)] = U[static_cast<size_t>(i)];
      --k;
      --i;
    }
    // Doubles the point one slot lower, so that the p blends can work upwards in place: each one
    // reads slot Ind before the next one overwrites it. In the example slots 0 and 1 both hold P0
    // here, and slot 1 then becomes 0.5 * P0 + 0.5 * P1.
    Qp(k - p - 1).Assign(Qp(k - p));
    for (int l = 1; l <= p; ++l) {
      const int Ind = k - p + l;
      double Alpha = Ubar[static_cast<size_t>(k + l)] - Xj;
      // Zero means that the new value equals the knot at k + l. The point is then taken over
      // whole, including the values that BlendPoint leaves alone.
      if (Alpha == 0)
        Qp(Ind - 1).Assign(Qp(Ind));
      else {
        Alpha /= Ubar[static_cast<size_t>(k + l)] - U[static_cast<size_t>(i - p + l)];
        BlendPoint(Qp(Ind - 1), Qp(Ind - 1), Qp(Ind), Alpha);
      }
    }
    Ubar[static_cast<size_t>(k)] = Xj;
    --k;
  }
  for (auto& Slot : Q)
    if (!Slot) Slot = std::make_unique<TRPoint>();
  ReplacePoints(std::move(Q));
  FKnot = std::move(Ubar);
  FKnotType = ktNonUniform;
}

// Every row must be as long as the first, and all of them share AKnots. Too high a multiplicity
// raises before any row changes. Rows and knots are replaced together at the end, each row having
// gained one point per new knot.
void InsertKnotsIntoRows(int AOrder, std::vector<double>& AKnots, std::vector<std::vector<TPointValues>>& ARows,
                         std::span<const double> ANewKnots) {
  // TBSpline::InsertKnots step by step; where and how it copies or blends depends on the knots
  // alone, so each step is done for every row.
  if (ANewKnots.empty() || ARows.empty()) return;
  const int N = static_cast<int>(ARows.front().size());
  const int n = N - 1, p = AOrder - 1, m = n + p + 1;
  if (N < 1 || p < 0) return;
  if (AKnots.size() < static_cast<size_t>(m + 1)) AKnots.resize(static_cast<size_t>(m + 1), 0.0);
  std::vector<double> X(ANewKnots.begin(), ANewKnots.end());
  std::sort(X.begin(), X.end());
  RefuseMultiplicityAboveOrder(std::span<const double>(AKnots.data(), static_cast<size_t>(m + 1)), X, AOrder,
                               "TBSpline.InsertKnots");
  const int r = static_cast<int>(X.size()) - 1;
  const std::vector<double> U(AKnots.begin(), AKnots.begin() + m + 1);
  const int a = FindSpan(n, p, U, X.front()) - 1;
  const int b = FindSpan(n, p, U, X.back());

  std::vector<std::vector<TPointValues>> Q(ARows.size(), std::vector<TPointValues>(static_cast<size_t>(n + r + 2)));
  auto FromRow = [&](int ATarget, int ASource) {
    for (size_t v = 0; v < ARows.size(); ++v) Q[v][static_cast<size_t>(ATarget)] = ARows[v][static_cast<size_t>(ASource)];
  };
  auto FromQ = [&](int ATarget, int ASource) {
    for (auto& Row : Q) Row[static_cast<size_t>(ATarget)] = Row[static_cast<size_t>(ASource)];
  };
  std::vector<double> Ubar(static_cast<size_t>(m + r + 2), 0.0);
  for (int j = 0; j <= a - p; ++j) FromRow(j, j);
  for (int j = b - 1; j <= n; ++j) FromRow(j + r + 1, j);
  for (int j = 0; j <= a; ++j) Ubar[static_cast<size_t>(j)] = U[static_cast<size_t>(j)];
  for (int j = b + p; j <= m; ++j) Ubar[static_cast<size_t>(j + r + 1)] = U[static_cast<size_t>(j)];

  int i = b + p - 1, k = b + p + r;
  for (int j = r; j >= 0; --j) {
    const double Xj = X[static_cast<size_t>(j)];
    while (Xj <= U[static_cast<size_t>(i)] && i > a) {
      FromRow(k - p - 1, i - p - 1);
      Ubar[static_cast<size_t>(k)] = U[static_cast<size_t>(i)];
      --k;
      --i;
    }
    FromQ(k - p - 1, k - p);
    for (int l = 1; l <= p; ++l) {
      const int Ind = k - p + l;
      double Alpha = Ubar[static_cast<size_t>(k + l)] - Xj;
      if (Alpha == 0) {
        FromQ(Ind - 1, Ind);
      } else {
        Alpha /= Ubar[static_cast<size_t>(k + l)] - U[static_cast<size_t>(i - p + l)];
        for (auto& Row : Q) {
          // BlendPoint: the coordinates only.
          TPointValues& T = Row[static_cast<size_t>(Ind - 1)];
          const TPointValues& B = Row[static_cast<size_t>(Ind)];
          T.X = Alpha * T.X + (1 - Alpha) * B.X;
          T.Y = Alpha * T.Y + (1 - Alpha) * B.Y;
          T.Z = Alpha * T.Z + (1 - Alpha) * B.Z;
        }
      }
    }
    Ubar[static_cast<size_t>(k)] = Xj;
    --k;
  }
  ARows = std::move(Q);
  AKnots = std::move(Ubar);
}

void TBSpline::InsertKnots(std::initializer_list<double> NewKnots) {
  InsertKnots(std::span<const double>(NewKnots.begin(), NewKnots.size()));
}

void TBSpline::InsertKnots(const TArray& NewKnots) { InsertKnots(std::span<const double>(NewKnots.Values())); }

// Basis repeats each value by its count, so an entry 0.5 with count 2 is inserted twice.
// TKnotVector::Differences returns its result in this form.
void TBSpline::InsertKnots(const TKnotVector& NewKnots) {
  const std::vector<double> Values = NewKnots.Basis();
  InsertKnots(std::span<const double>(Values));
}

void TBSpline::InsertKnotVertexIndex(int Index) {
  CalcKnot();
  // A point that is not on the curve governs no knot span.
  if (Index < 0 || Index >= Count()) return;
  InsertKnot((Knot(Index + FOrder - 3) + Knot(Index + FOrder - 2)) / 2);
}

// Raises each break to a multiplicity equal to the order, which is what cutting the curve there
// needs. With order 4 and one knot already at the break, three are added. List a break once: a
// repeat counts the same existing knots again and takes the multiplicity past the order.
void TBSpline::InsertKnotBreaks(std::span<const double> KnotBreaks) {
  const double Tolerance = (MaxT() - MinT()) / 1e9;
  const int Total = Count() + FOrder;
  EnsureKnotCount(Total);
  std::vector<double> NewKnots;
  for (double V : KnotBreaks) {
    int r = FOrder;
    for (int j = 0; j < Total; ++j)
      if (std::fabs(FKnot[static_cast<size_t>(j)] - V) < Tolerance) {
        // Snaps the knot onto the break, since the multiplicity check and LastOfRun compare
        // exactly and would otherwise not count it as part of the run.
        FKnot[static_cast<size_t>(j)] = V;
        --r;
      }
    for (; r > 0; --r) NewKnots.push_back(V);
  }
  if (!NewKnots.empty()) InsertKnots(std::span<const double>(NewKnots));
}

void TBSpline::InsertKnotBreaks(const TArray& KnotBreaks) {
  InsertKnotBreaks(std::span<const double>(KnotBreaks.Values()));
}

// Works on a copy in which T is raised to a multiplicity equal to the order; the two pieces then
// share no point and can simply be split off. This curve is not changed.
void TBSpline::Subdivide(double T, std::unique_ptr<TBSpline>& Curve1, std::unique_ptr<TBSpline>& Curve2) const {
  if (T < MinT() || T > MaxT())
    throw Exception("TBSpline.Subdivide - Trying to subdivide BSpline outside of its parameter range");
  auto C = Copy();
  C->CalcKnot();
  int r = C->FOrder;
  for (int j = 0; j < C->Count() + C->FOrder; ++j)
    if (C->Knot(j) == T) --r;
  if (r > 0) {
    const std::vector<double> Copies(static_cast<size_t>(r), T);
    C->InsertKnots(std::span<const double>(Copies));
  }

  const int N = C->Count(), Order = C->FOrder;
  C->EnsureKnotCount(N + Order);
  // c is the 1-based position of the first knot equal to T, with 0 standing for none.
  int c = 0;
  for (int j = 0; j < N + Order && c == 0; ++j)
    if (C->FKnot[static_cast<size_t>(j)] == T) c = j + 1;
  if (c == 0) throw Exception("TBSpline.Subdivide - Trying to subdivide BSpline outside of its parameter range");

  auto Piece = [&](int FirstKnot, int LastKnot, int FirstPoint, int LastPoint) {
    auto Result = std::make_unique<TBSpline>(Order);
    for (int i = std::max(FirstPoint, 0); i <= LastPoint && i < N; ++i) Result->AddPoint(C->GetPoint(i));
    Result->FKnot.assign(C->FKnot.begin() + std::max(FirstKnot, 0), C->FKnot.begin() + std::min(LastKnot + 1, N + Order));
    Result->FSegments = FSegments;
    Result->FAccuracy = FAccuracy;
    Result->FKnotType = ktNonUniform;
    // Each piece is rescaled to 0..1, so T becomes 1 on the first piece and 0 on the second.
    Result->NormaliseKnotVector();
    return Result;
  };
  // The run of T, indices c - 1 to c + Order - 2, goes into both pieces, while the points divide
  // between c - 2 and c - 1. Cutting a four-point cubic at 0.5 gives c = 5: points 0 to 3 with
  // knots 0 to 7, and points 4 to 7 with knots 4 to 11. If T is a start knot of full multiplicity,
  // c is 1 and Curve1 gets no points.
  Curve1 = Piece(0, c + Order - 2, 0, c - 2);
  Curve2 = Piece(c - 1, N + Order - 1, c - 1, N - 1);
}

std::unique_ptr<TBSpline> TBSpline::SubCurve(double AMinT, double AMaxT) const {
  if (AMinT > AMaxT) throw Exception("TBSpline.SubCurve - UpperT is less than LowerT");
  // The full range returns a plain copy that keeps its own parameter range, whereas a true part is
  // normalised to 0..1 below.
  if (AMinT == MinT() && AMaxT == MaxT()) return Copy();
  auto C = Copy();
  std::vector<double> Breaks;
  if (AMinT > C->MinT()) Breaks.push_back(AMinT);
  if (AMaxT < C->MaxT()) Breaks.push_back(AMaxT);
  if (!Breaks.empty()) C->InsertKnotBreaks(std::span<const double>(Breaks));

  const int N = C->Count(), Order = C->FOrder, Total = N + Order;
  C->EnsureKnotCount(Total);
  const int a = LastOfRun(C->FKnot, Total, AMinT, 1);
  const int b = a > 0 ? LastOfRun(C->FKnot, Total, AMaxT, a) : 0;
  if (a == 0 || b == 0 || a - Order < 0) throw Exception("TBSpline.SubCurve - Bound is not a knot of the curve");

  auto Result = std::make_unique<TBSpline>(Order);
  // a and b are 1-based ends of runs; b - a points and b - a + Order knots are taken. For a
  // four-point cubic cut to 0.25..0.75, a is 8 and b is 12, which selects points 4 to 7 and knots
  // 4 to 11.
  for (int i = a - Order; i <= b - Order - 1 && i < N; ++i) Result->AddPoint(C->GetPoint(i));
  Result->FKnot.assign(C->FKnot.begin() + (a - Order), C->FKnot.begin() + b);
  Result->FSegments = FSegments;
  Result->FAccuracy = FAccuracy;
  Result->FKnotType = ktNonUniform;
  Result->NormaliseKnotVector();
  return Result;
}

void TBSpline::ReversePointOrder() {
  if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
    const int Total = Count() + FOrder;
    if (Total > 0) {
      EnsureKnotCount(Total);
      // The mirrored values are written over FKnot, so they have to be read from a copy. With
      // order 3, 0 0 0 0.3 1 1 1 becomes 0 0 0 0.7 1 1 1, which keeps each span with its points
      // once these are reversed.
      const std::vector<double> Old(FKnot.begin(), FKnot.begin() + Total);
      const double Last = Old[static_cast<size_t>(Total - 1)];
      const double Start = FOrder >= 1 && FOrder <= Total ? Old[static_cast<size_t>(FOrder - 1)] : 0.0;
      for (int j = 0; j < Total; ++j) FKnot[static_cast<size_t>(j)] = Last - Old[static_cast<size_t>(Total - 1 - j)] + Start;
    }
  }
  TPolyline::ReversePointOrder();
}

// Maps the knots linearly, which keeps the shape because the blends depend only on ratios of knot
// differences. Mapping 2 2 2 3 4 4 4 of an order 3 curve to 0..1 uses the scale 0.5 and moves 3 to
// 0.5. AMaxTNew has to exceed AMinTNew for the knots to stay in ascending order.
void TBSpline::ReparameteriseKnotVector(double AMinTNew, double AMaxTNew) {
  CalcKnot();
  const int N = Count();
  if (N < 2) return;
  const int Total = N + FOrder;
  EnsureKnotCount(Total);
  const double Lo = Knot(FOrder - 1), Hi = Knot(Total - 1);
  // An empty range has no linear map onto another one.
  if (!(Hi > Lo)) return;
  const double Scale = (AMaxTNew - AMinTNew) / (Hi - Lo);
  for (int j = 0; j < Total; ++j) FKnot[static_cast<size_t>(j)] = AMinTNew + (FKnot[static_cast<size_t>(j)] - Lo) * Scale;
  FKnotType = ktNonUniform;
}

void TBSpline::NormaliseKnotVector() { ReparameteriseKnotVector(0, 1); }

// Looks for Order - 1 consecutive coinciding points that include Index, three for order 4. Each
// window tried contains Index, and the lowest one that matches is returned.
TKnuckleRun FindKnuckle(const TBSpline& Curve, int Index) {
  TKnuckleRun Result;
  const int Order = Curve.Order(), N = Curve.Count();
  if (Order < 3 || Index < 1 || Index > N - 2) return Result; // runs lie within points 1..N - 2
  const int LastEnd = std::min(Index + Order - 2, N - 2);
  for (int i = std::max(1, Index - Order + 2); i + Order - 2 <= LastEnd; ++i) {
    bool Same = true;
    for (int j = i + 1; j <= i + Order - 2 && Same; ++j) Same = SamePoint(*Curve.GetPoint(j), *Curve.GetPoint(i));
    if (Same) {
      Result.Found = true;
      Result.First = i;
      Result.Last = i + Order - 2;
      return Result;
    }
  }
  return Result;
}

bool TBSpline::GetCanKnuckle(int Index) const { return FKnotType == ktOpen && Index > 0 && Index < Count() - 1; }

bool TBSpline::GetKnuckle(int Index) const { return FKnotType == ktOpen && FindKnuckle(*this, Index).Found; }

void TBSpline::SetKnuckle(int Index, bool Val) {
  if (FKnotType != ktOpen || GetKnuckle(Index) == Val) return;
  if (Val) {
    if (FOrder < 3) return;
    const TRPoint& P = *GetPoint(Index);
    // Order - 2 copies together with the point itself make the Order - 1 coinciding points that
    // FindKnuckle looks for.
    for (int j = 0; j < FOrder - 2; ++j) TRPoints::Insert(Index, P.Copy());
  } else {
    const TKnuckleRun Run = FindKnuckle(*this, Index);
    // Deletes from the top down so that the remaining indices stay valid, and leaves the first
    // point of the run in place.
    for (int j = Run.Last; j > Run.First; --j) Delete(j);
  }
}

} // namespace hulvane
