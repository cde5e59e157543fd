/*
 * Evaluates, samples, draws, edits and stores a tensor-product B-spline surface over the control
 * net kept by TMesh. CalcKnots brings the two knot vectors in step with the knot type, point
 * counts and orders; Fuv and Derivatives then locate the knot span in each direction, take the
 * basis values there and sum the net points of that span. Sampling, drawing and polyline output go
 * through Fuv, which uses the knots as they stand, so CalcKnots has to come before them. Knot
 * vectors and basis tables carry the value of FKnotRevision they were made for, so code that
 * changes knot values must call KnotsChanged.
 */
#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceSampling.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Orders read from a file beyond this are taken as corrupt.
constexpr double MaxSurfaceFileOrder = 100000;

// Never shortens: a vector longer than Count keeps its extra entries, and a Count of zero or less
// does nothing.
void Grow(std::vector<double>& K, int Count) {
  if (Count > 0 && K.size() < static_cast<size_t>(Count)) K.resize(static_cast<size_t>(Count), 0.0);
}

// Knot Index of a direction, the knots growing (as zeros) to hold it.
void StoreKnot(std::vector<double>& K, int Index, double Value) {
  // Refused before the conversion to size_t, which would turn a negative index into a huge one and
  // make Grow ask for that much memory.
  if (Index < 0) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  Grow(K, Index + 1);
  K[static_cast<size_t>(Index)] = Value;
}

// The ends of a direction's parameter range: the knots at Order - 1 and at N (the point count),
// within the custom range for custom knots.
double RangeStart(TKnotType Type, const std::vector<double>& K, int Order, double CustomMin) {
  // The knot types are compared by their place in the enumeration, so a value beyond ktCustom is
  // refused rather than treated as one of the known types.
  if (Type > ktCustom) throw Exception("Undefinied Parameter range for BSpline Surface");
  // With 6 points of order 4 there are 10 knots and the range runs from K[3] to K[6]. Custom
  // limits can only narrow it: a CustomMin below K[3] gives K[3].
  const double Knot = KnotAt(K, Order - 1);
  return Type == ktCustom ? std::max(CustomMin, Knot) : Knot;
}

double RangeEnd(TKnotType Type, const std::vector<double>& K, int N, double CustomMax) {
  if (Type > ktCustom) throw Exception("Undefinied Parameter range for BSpline Surface");
  const double Knot = KnotAt(K, N);
  return Type == ktCustom ? std::min(CustomMax, Knot) : Knot;
}

// The words between "[" and "]" into K[0], K[1], ...
void ReadKnotText(std::string_view Value, std::vector<double>& K) {
  // The closing bracket is cut off first and the opening one looked for in what is left, so
  // "KnotU=[0 0 1 1]" gives the words 0 0 1 1. Text without brackets is read whole.
  const size_t Close = Value.find(']');
  std::string_view Text = Close == std::string_view::npos ? Value : Value.substr(0, Close);
  const size_t Open = Text.find('[');
  if (Open != std::string_view::npos) Text = Text.substr(Open + 1);
  size_t Index = 0, Pos = 0;
  while (Pos < Text.size()) {
    while (Pos < Text.size() && static_cast<unsigned char>(Text[Pos]) <= ' ') ++Pos;
    const size_t Start = Pos;
    while (Pos < Text.size() && static_cast<unsigned char>(Text[Pos]) > ' ') ++Pos;
    if (Pos == Start) break;
    const double Knot = TextToFloat(Text.substr(Start, Pos - Start));
    // K is not cleared beforehand: it grows word by word, and entries past the last word read keep
    // their former values.
    Grow(K, static_cast<int>(Index) + 1);
    K[Index++] = Knot;
  }
}

// The full recursion of the basis over the whole knot vector (every function, not only the
// non-zero ones of the span).
void WholeBasis(const std::vector<double>& K, int N, int k, double u, std::vector<double>& Basis) {
  // Starts from the order 1 functions, where the one whose half-open span holds u is 1, and raises
  // the order by one in each pass. With knots 0 0 1 1, N = 2, k = 2 and u = 0.25, B[1] starts as
  // 1; the pass for d = 2 gives B[0] = (1 - 0.25) / 1 = 0.75 and B[1] = 0.25 / 1 = 0.25.
  Basis.assign(static_cast<size_t>(std::max(N, 0)), 0.0);
  if (N < 1 || k < 1) return;
  const int Total = N + k;
  std::vector<double> B(static_cast<size_t>(Total), 0.0);
  for (int j = 1; j < Total; ++j)
    if (KnotAt(K, j - 1) <= u && u < KnotAt(K, j)) B[static_cast<size_t>(j - 1)] = 1;
  // Works in place: i rises, so B[i + 1] still holds its value of the order below when B[i] is
  // computed. Running i downwards would mix the two orders.
  for (int d = 2; d <= k; ++d)
    for (int i = 0; i < Total - d; ++i) {
      double Value = 0;
      const double B0 = B[static_cast<size_t>(i)], B1 = B[static_cast<size_t>(i + 1)];
      // The test for zero also guards the division: on ascending knots a function that is not zero
      // has a support of positive width, while repeated knots, which would give 0 / 0, belong to
      // functions that are zero.
      if (B0 != 0) Value += (u - KnotAt(K, i)) * B0 / (KnotAt(K, i + d - 1) - KnotAt(K, i));
      if (B1 != 0) Value += (KnotAt(K, i + d) - u) * B1 / (KnotAt(K, i + d) - KnotAt(K, i + 1));
      B[static_cast<size_t>(i)] = Value;
    }
  // The spans are half-open, so at the last knot no function would be non-zero. The last one is
  // set to 1 there, which makes the curve end in its last point.
  if (u == KnotAt(K, Total - 1)) B[static_cast<size_t>(N - 1)] = 1;
  std::copy(B.begin(), B.begin() + N, Basis.begin());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and settings

TBSplineSurface::TBSplineSurface(int ANumU, int ANumV) : TMesh(ANumU, ANumV) {
  // The base constructor runs only its own DefineSurface.
  TBSplineSurface::DefineSurface(ANumU, ANumV);
}

TBSplineSurface::~TBSplineSurface() = default;

// Sets the defaults for a new net. The order is 4, or the point count where that is smaller, so a
// net of 3 points across gets order 3 and an empty one order 0, which Evaluable turns down. Knots
// are not built here; the cleared keys make the next CalcKnots do it.
void TBSplineSurface::DefineSurface(int ANumU, int ANumV) {
  TMesh::DefineSurface(ANumU, ANumV);
  FOrderU = std::min(4, ANumU);
  FOrderV = std::min(4, ANumV);
  SetUSegments(25);
  SetVSegments(25);
  SetISegments(50);
  FAccuracy = 0.001;
  FKnotType = ktOpen;
  FCacheU = {};
  FCacheV = {};
  // A span of -1 marks a table as empty; Holds refuses it whatever the other fields say.
  FPointU.Span = FPointV.Span = FDerivedU.Span = FDerivedV.Span = -1;
  FKnotKeyU = {};
  FKnotKeyV = {};
}

// Under ktBezier the order is tied to the point count and CalcDirectionKnots would overwrite the
// new value, so the type goes back to ktOpen. The type is shared by both directions, so this ends
// the Bezier form along V as well. The value is not checked here; Evaluable decides whether it can
// be used.
void TBSplineSurface::SetOrderU(int Value) {
  if (FKnotType == ktBezier) FKnotType = ktOpen;
  FOrderU = Value;
}

void TBSplineSurface::SetOrderV(int Value) {
  if (FKnotType == ktBezier) FKnotType = ktOpen;
  FOrderV = Value;
}

// The knots themselves are left for the next CalcKnots, which sees from the type in its key that
// they have to be built again.
void TBSplineSurface::SetKnotType(TKnotType Value) {
  if (Value == FKnotType) return;
  FKnotType = Value;
  if (Value == ktBezier) {
    FOrderU = NumU();
    FOrderV = NumV();
  }
}

// The limits are stored for any knot type but take effect only under ktCustom, where RangeStart
// and RangeEnd cut them to the knots.
void TBSplineSurface::SetCustomRangeU(double AMin, double AMax) {
  FCustomMinU = AMin;
  FCustomMaxU = AMax;
}

void TBSplineSurface::SetCustomRangeV(double AMin, double AMax) {
  FCustomMinV = AMin;
  FCustomMaxV = AMax;
}

double TBSplineSurface::KnotU(int Index) const { return KnotAt(FKnotU, Index); }

double TBSplineSurface::KnotV(int Index) const { return KnotAt(FKnotV, Index); }

void TBSplineSurface::SetKnotU(int Index, double Value) {
  StoreKnot(FKnotU, Index, Value);
  KnotsChanged();
}

void TBSplineSurface::SetKnotV(int Index, double Value) {
  StoreKnot(FKnotV, Index, Value);
  KnotsChanged();
}

void TBSplineSurface::SetKnotsU(std::vector<double> Value) {
  FKnotU = std::move(Value);
  KnotsChanged();
}

void TBSplineSurface::SetKnotsV(std::vector<double> Value) {
  FKnotV = std::move(Value);
  KnotsChanged();
}

// ---------------------------------------------------------------------------------------------
// Knots, range and basis

void TBSplineSurface::CalcDirectionKnots(TTType ADirection) {
  // Done at each call, not only when the type is set, because points may have been added or
  // removed since and the Bezier order has to follow the count.
  if (FKnotType == ktBezier) {
    FOrderU = NumU();
    FOrderV = NumV();
  }
  const bool U = ADirection == ttU;
  std::vector<double>& K = U ? FKnotU : FKnotV;
  TKnotKey& Key = U ? FKnotKeyU : FKnotKeyV;
  const int N = U ? NumU() : NumV(), Order = U ? FOrderU : FOrderV;
  // Building is idempotent: knots untouched since they were built for this type, count and order
  // are what building would give again (evaluation calls this for every point).
  if (Key.Built && Key.Type == FKnotType && Key.Num == N && Key.Order == Order && Key.Revision == FKnotRevision)
    return;
  // Kept for comparison, so that a rebuild which gives the same knots leaves the basis tables of
  // both directions valid.
  const std::vector<double> Before = K;
  BuildKnotVector(FKnotType, N, Order, K);
  if (K != Before) KnotsChanged();
  // Written after KnotsChanged so that it holds the current revision. The revision is shared: when
  // V's knots change, U's key falls behind, and the next call rebuilds U, finds no difference and
  // only renews the key.
  Key = {true, FKnotType, N, Order, FKnotRevision};
}

void TBSplineSurface::CalcKnotU() { CalcDirectionKnots(ttU); }

void TBSplineSurface::CalcKnotV() { CalcDirectionKnots(ttV); }

void TBSplineSurface::CalcKnots() {
  CalcKnotU();
  CalcKnotV();
}

// The four range functions read the stored knots and build nothing, so after a change of net,
// order or type CalcKnots must run before them.
double TBSplineSurface::MinU() const { return RangeStart(FKnotType, FKnotU, FOrderU, FCustomMinU); }

double TBSplineSurface::MaxU() const { return RangeEnd(FKnotType, FKnotU, NumU(), FCustomMaxU); }

double TBSplineSurface::MinV() const { return RangeStart(FKnotType, FKnotV, FOrderV, FCustomMinV); }

double TBSplineSurface::MaxV() const { return RangeEnd(FKnotType, FKnotV, NumV(), FCustomMaxV); }

// Each cache describes the contents of one particular ABasis vector, so the two must always be
// passed as the same pair. A T that is not a number never equals the stored one and is computed
// afresh.
void TBSplineSurface::CalcDirectionBasis(TBasisCache& ACache, const std::vector<double>& AKnots, int N,
                                         int AOrder, double T, std::vector<double>& ABasis) {
  const TBasisCache Key{T, N, AOrder, FKnotRevision};
  if (ACache.Last == Key.Last && ACache.Num == Key.Num && ACache.Order == Key.Order &&
      ACache.Revision == Key.Revision)
    return;
  WholeBasis(AKnots, N, AOrder, T, ABasis);
  ACache = Key;
}

void TBSplineSurface::CalcBasisU(double U) { CalcDirectionBasis(FCacheU, FKnotU, NumU(), FOrderU, U, FBasisU); }

void TBSplineSurface::CalcBasisV(double V) { CalcDirectionBasis(FCacheV, FKnotV, NumV(), FOrderV, V, FBasisV); }

void TBSplineSurface::CalcBasis(double U, double V) {
  CalcBasisU(U);
  CalcBasisV(V);
}

// Spans cover FOrderU by FOrderV net points, so fewer points than the order in either direction
// would put the first index, s - Ou, below zero. Four points of order 4 are enough; three are not.
bool TBSplineSurface::Evaluable() const {
  return FOrderU >= 2 && FOrderV >= 2 && NumU() >= FOrderU && NumV() >= FOrderV;
}

void TBSplineSurface::EnsureKnotStorage() {
  // Missing entries read as 0 anyway; the span routines want them stored.
  Grow(FKnotU, NumU() + FOrderU + 1);
  // FindSpanFrom reads K[N + 1] through a bare pointer. With an order of at least 2 that index
  // lies inside these N + Order + 1 entries, so this has to run before a span is located.
  Grow(FKnotV, NumV() + FOrderV + 1);
}

// Finds the j with K[j] <= T < K[j + 1] and returns j + 1. For 6 points of order 4 on knots 0 0 0
// 0 1 2 3 3 3 3 and T = 1.5, j is 4 and the result 5, which stands for net points 1 to 4.
int TBSplineSurface::FindSpanFrom(TSpanBasis& ACache, const std::vector<double>& AKnots, int N, int p, double T,
                                  int Hint) {
  const double* K = AKnots.data();
  // The check for ascending order walks the knots, so its outcome is kept until the revision,
  // count or order changes. Only K[p] to K[N + 1] are tested, as the search below looks at no
  // others.
  if (ACache.AscendingRevision != FKnotRevision || ACache.AscendingNum != N || ACache.AscendingOrder != p + 1) {
    ACache.Ascending = true;
    for (int j = p; j <= N && ACache.Ascending; ++j) ACache.Ascending = K[j] <= K[j + 1];
    ACache.AscendingRevision = FKnotRevision;
    ACache.AscendingNum = N;
    ACache.AscendingOrder = p + 1;
  }
  // Ends, tolerances, values that are not numbers and knots out of order are the span search's.
  if (!ACache.Ascending || !(T >= K[p] && T < K[N + 1])) return FindSpan(N, p, AKnots, T);
  // On ascending knots the one j in p..N with K[j] <= T < K[j + 1] is FindSpan's answer (less one):
  // the last span first, as a parameter line steps through its neighbours; then a search
  // without branches to mispredict.
  int j = Hint;
  // The bounds on j must be tested before K[j] is read: an empty cache passes a hint of -2.
  if (!(j >= p && j <= N && K[j] <= T && T < K[j + 1])) {
    j = p;
    for (int Length = N - p + 1; Length > 1;) {
      // The wanted j always lies in j .. j + Length - 1. In the example above the search starts
      // with j = 3 and Length = 4, rejects K[5] = 2, accepts K[4] = 1 and ends at j = 4.
      const int Half = Length / 2;
      j = K[j + Half] <= T ? j + Half : j;
      Length -= Half;
    }
  }
  return j + 1;
}

// Exact equality of T is intended: a table is reused for the same parameter, not for a close one.
bool TBSplineSurface::Holds(const TSpanBasis& ACache, int N, int AOrder, double T) const {
  return ACache.Span >= 0 && ACache.Last == T && ACache.Num == N && ACache.Order == AOrder &&
         ACache.Revision == FKnotRevision;
}

// The result s stands for net points s - AOrder to s - 1. The cache is only read here; SpanBasis
// stores the new span, so until then the old one still serves as the hint.
int TBSplineSurface::LocateSpan(TSpanBasis& ACache, const std::vector<double>& AKnots, int N, int AOrder, double T) {
  if (Holds(ACache, N, AOrder, T)) return ACache.Span;
  // The upper end of an unclamped knot vector is evaluated in the last span, so that no row
  // beyond the net is addressed.
  return std::min(FindSpanFrom(ACache, AKnots, N, AOrder - 1, T, ACache.Span - 1), N);
}

// Returns Rows rows of AOrder values: the basis, followed by its derivatives when Rows is above 1.
// Rows is not part of what Holds compares, so a cache must always be used with the same number: 1
// for FPointU and FPointV, 3 for FDerivedU and FDerivedV. The pointer leads into the cache and
// lasts until that cache is next filled.
const double* TBSplineSurface::SpanBasis(TSpanBasis& ACache, const std::vector<double>& AKnots, int N, int AOrder,
                                         double T, int Rows, int Span) {
  if (Holds(ACache, N, AOrder, T)) return ACache.Values.data();
  // Marked empty while the table is overwritten, so that an exception on the way cannot leave
  // half-written values that Holds would accept.
  ACache.Span = -1;
  const size_t Size = static_cast<size_t>(Rows) * static_cast<size_t>(AOrder);
  if (ACache.Values.size() < Size) ACache.Values.resize(Size);
  const std::span<double> Table(ACache.Values.data(), Size);
  if (Rows == 1)
    BasisFunctions(Span - 1, AOrder - 1, AKnots, Table, T);
  else
    BasisFunctionDerivatives(Span - 1, AOrder - 1, Rows - 1, Table, AKnots, T);
  ACache.Last = T;
  ACache.Num = N;
  ACache.Order = AOrder;
  ACache.Revision = FKnotRevision;
  ACache.Span = Span;
  return ACache.Values.data();
}

// ---------------------------------------------------------------------------------------------
// Evaluation

namespace {

// The rows of the span's points asked for before they are summed: the basis is computed while
// they arrive (a point anywhere in a large net is a wait for memory). XYZ: the net's coordinates,
// 3 a point; a row of n points is one run.
void FetchSpanRows(const double* XYZ, int NumU, int I, int n, int J, int m) {
  // Asks for the first and the last number of each row. A row of 4 points is 12 doubles, 96 bytes,
  // which does not fit in one 64-byte cache line. These are hints only and do not affect the
  // result.
  for (int r = J; r < J + m; ++r) {
    const double* Row = XYZ + 3 * (static_cast<size_t>(I) + static_cast<size_t>(r) * static_cast<size_t>(NumU));
    __builtin_prefetch(Row);
    __builtin_prefetch(Row + (3 * n - 1));
  }
}

} // namespace

// Gives the origin when the surface is not evaluable. It does not call CalcKnots, so a caller that
// has changed the net, orders or type must do so first.
TMVector TBSplineSurface::Fuv(double U, double V) {
  TMVector Result;
  if (!Evaluable()) return Result;
  EnsureKnotStorage();
  const int Nu = NumU(), Nv = NumV(), Ou = FOrderU, Ov = FOrderV;
  // Both spans are found before either basis is computed, because they alone tell which net rows
  // to fetch.
  const int s = LocateSpan(FPointU, FKnotU, Nu, Ou, U), t = LocateSpan(FPointV, FKnotV, Nv, Ov, V);
  const double* XYZ = Coordinates();
  FetchSpanRows(XYZ, Nu, s - Ou, Ou, t - Ov, Ov);
  const double* BU = SpanBasis(FPointU, FKnotU, Nu, Ou, U, 1, s);
  const double* BV = SpanBasis(FPointV, FKnotV, Nv, Ov, V, 1, t);
  // Sum over the point rows of the span: along U first, then weighted by the V basis.
  for (int j = 0; j < Ov; ++j) {
    // Point (i, j) starts at number 3 * (i + j * NumU). With Nu = 6, both orders 4, s = 5 and t =
    // 4, the row for j = 1 starts at 3 * (1 + 1 * 6) = 21.
    const double* P = XYZ + 3 * (static_cast<size_t>(s - Ou) + static_cast<size_t>(t - Ov + j) * static_cast<size_t>(Nu));
    double X = 0, Y = 0, Z = 0;
    for (int i = 0; i < Ou; ++i, P += 3) {
      X += BU[i] * P[0];
      Y += BU[i] * P[1];
      Z += BU[i] * P[2];
    }
    // Weighting the finished row sum needs 16 + 4 multiplications per coordinate for orders of 4,
    // where weighting each point by both bases would need 32.
    Result.X += BV[j] * X;
    Result.Y += BV[j] * Y;
    Result.Z += BV[j] * Z;
  }
  return Result;
}

// Gives the point with its first and second derivatives, unnormalised, and brings the knots up to
// date itself. It has its own pair of caches, because its tables have three rows and Fuv's only
// one.
TSurfaceDerivatives TBSplineSurface::Derivatives(double U, double V) {
  TSurfaceDerivatives Result;
  CalcKnots();
  if (!Evaluable()) return Result;
  EnsureKnotStorage();
  const int Nu = NumU(), Nv = NumV(), Ou = FOrderU, Ov = FOrderV;
  const int s = LocateSpan(FDerivedU, FKnotU, Nu, Ou, U), t = LocateSpan(FDerivedV, FKnotV, Nv, Ov, V);
  const double* XYZ = Coordinates();
  FetchSpanRows(XYZ, Nu, s - Ou, Ou, t - Ov, Ov);
  // Rows: derivative order 0..2 (higher ones are never used), Order values each.
  const double* DU = SpanBasis(FDerivedU, FKnotU, Nu, Ou, U, 3, s);
  const double* DV = SpanBasis(FDerivedV, FKnotV, Nv, Ov, V, 3, t);
  // For order 4, DU[0..3] are the basis values, DU[4..7] their first derivatives and DU[8..11] the
  // second.
  const double *DU1 = DU + Ou, *DU2 = DU + 2 * Ou, *DV1 = DV + Ov, *DV2 = DV + 2 * Ov;
  auto AddScaled = [](TMVector& Out, double W, const TMVector& A) {
    Out.X += W * A.X;
    Out.Y += W * A.Y;
    Out.Z += W * A.Z;
  };
  for (int j = 0; j < Ov; ++j) {
    // The row's sums along U of the points and of their first and second U derivatives.
    const double* P = XYZ + 3 * (static_cast<size_t>(s - Ou) + static_cast<size_t>(t - Ov + j) * static_cast<size_t>(Nu));
    TMVector A0, A1, A2;
    for (int i = 0; i < Ou; ++i, P += 3) {
      const TMVector Q{P[0], P[1], P[2]};
      AddScaled(A0, DU[i], Q);
      AddScaled(A1, DU1[i], Q);
      AddScaled(A2, DU2[i], Q);
    }
    // The V row used sets the derivative order in V and the sum A0, A1 or A2 the one in U, so Quv
    // pairs DV1 with A1.
    AddScaled(Result.Q, DV[j], A0);
    AddScaled(Result.Qu, DV[j], A1);
    AddScaled(Result.Quu, DV[j], A2);
    AddScaled(Result.Qv, DV1[j], A0);
    AddScaled(Result.Quv, DV1[j], A1);
    AddScaled(Result.Qvv, DV2[j], A0);
  }
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Sampling

void BSplineSampleDensities(TDigitisationQuality Option, int GroupCount, int Nu, int Nv, int USegments, int VSegments,
                            int& UDensity, int& VDensity) {
  // A surface on its own gets densities in proportion to its point counts, for instance 10 for 5
  // points at sdoMedium. Options not listed fall back on the segment settings.
  if (GroupCount == 1) {
    switch (Option) {
    case sdoLow: UDensity = Nu, VDensity = Nv; return;
    case sdoMedium: UDensity = 2 * Nu, VDensity = 2 * Nv; return;
    case sdoHigh:
    case sdoContours:
    case sdoHydrostatics: UDensity = 4 * Nu, VDensity = 4 * Nv; return;
    case sdoRender:
    case sdoCurvature: UDensity = DigitisationPointCount(Nu), VDensity = DigitisationPointCount(Nv); return;
    case sdoContoursHigh:
    case sdoMeshing: UDensity = 10 * Nu, VDensity = 10 * Nv; return;
    default: UDensity = USegments, VDensity = VSegments; return;
    }
  }
  // The more surfaces in the group, the coarser each one: factor 3 up to 30, 2 from 31 to 60 and 1
  // beyond. At sdoLow the halving is in whole numbers, so 5 points with factor 1 give 2.
  const int f = GroupCount > 60 ? 1 : GroupCount > 30 ? 2 : 3;
  switch (Option) {
  case sdoLow: UDensity = (f * Nu) / 2, VDensity = (f * Nv) / 2; return;
  case sdoHigh:
  case sdoCurvature:
  case sdoContoursHigh:
  case sdoHydrostatics: UDensity = 2 * f * Nu, VDensity = 2 * f * Nv; return;
  // Meshing ignores the factor, so a surface is meshed at the same density alone or in a group.
  case sdoMeshing: UDensity = 10 * Nu, VDensity = 10 * Nv; return;
  default: UDensity = f * Nu, VDensity = f * Nv; return;
  }
}

void TBSplineSurface::Digitisation(TDigitisationQuality Option, int GroupCount, int& UDensity, int& VDensity) {
  BSplineSampleDensities(Option, GroupCount, NumU(), NumV(), USegments(), VSegments(), UDensity, VDensity);
}

// Takes the knots and range as stored, so CalcKnots has to come first. The knots are passed as
// non-uniform whatever the surface's type.
void TBSplineSurface::SampleU(int Samples, TDigitisationParameters& Parameters) const {
  ParameterisationArray(NumU(), FOrderU, Samples, 100, MinU(), MaxU(), FKnotU, bspNonUniform, Parameters);
}

void TBSplineSurface::SampleV(int Samples, TDigitisationParameters& Parameters) const {
  ParameterisationArray(NumV(), FOrderV, Samples, 100, MinV(), MaxV(), FKnotV, bspNonUniform, Parameters);
}

void TBSplineSurface::Digitisation(int UDensity, int VDensity, TDigitisationParameters& UParameters,
                                   TDigitisationParameters& VParameters) {
  // Both lists are emptied before any test, so a net that cannot be evaluated gives empty lists
  // and no exception, even with a density below 1.
  UParameters.clear();
  VParameters.clear();
  if (NumU() < 2 || NumV() < 2 || !Evaluable()) return;
  if (UDensity < 1 || VDensity < 1) throw Exception("TSurface.Digitisation - The sampling density must be at least 1");
  CalcKnots();
  SampleU(UDensity, UParameters);
  SampleV(VDensity, VParameters);
}

// U stays fixed along the line, so after the first point its span and basis come straight from
// FPointU and only V's are computed.
std::unique_ptr<TPolyline> TBSplineSurface::ParameterLineU(const TDigitisationParameters& VParameters, double U) {
  auto Result = std::make_unique<TPolyline>();
  for (const double v : VParameters) Result->Add(Fuv(U, v));
  return Result;
}

std::unique_ptr<TPolyline> TBSplineSurface::ParameterLineV(const TDigitisationParameters& UParameters, double V) {
  auto Result = std::make_unique<TPolyline>();
  for (const double u : UParameters) Result->Add(Fuv(u, V));
  return Result;
}

void TBSplineSurface::DrawParameterLineU(const TDigitisationParameters& VParameters, IGraphics& View, double U) {
  std::vector<TMVector> Points;
  for (const double v : VParameters) Points.push_back(Fuv(U, v));
  DrawPointStrip(View, Points);
}

void TBSplineSurface::DrawParameterLineV(const TDigitisationParameters& UParameters, IGraphics& View, double V) {
  std::vector<TMVector> Points;
  for (const double u : UParameters) Points.push_back(Fuv(u, V));
  DrawPointStrip(View, Points);
}

// Two samplings per direction: the coarse ones, Uc and Vc, place the lines, and the fine ones, Uf
// and Vf, give the points along them.
void TBSplineSurface::Draw(IGraphics& View) {
  CalcKnots();
  if (!Evaluable()) return;
  TDigitisationParameters Uc, Vc, Uf, Vf;
  SampleU(USegments(), Uc);
  SampleV(VSegments(), Vc);
  SampleU(ISegments(), Uf);
  SampleV(ISegments(), Vf);
  for (const double u : Uc) DrawParameterLineU(Vf, View, u);
  for (const double v : Vc) DrawParameterLineV(Uf, View, v);
}

void TBSplineSurface::DrawPolygon(IGraphics& View) { TMesh::Draw(View); }

// T is relative to the range, not a parameter value: 0 gives the line at the lower end. A type
// other than ttU and ttV draws nothing.
void TBSplineSurface::DrawParameter(TTType ATType, double T, IGraphics& View) {
  CalcKnots();
  if (!Evaluable()) return;
  TDigitisationParameters Samples;
  if (ATType == ttU) {
    SampleV(ISegments(), Samples);
    DrawParameterLineU(Samples, View, MinU() + dU() * T);
  } else if (ATType == ttV) {
    SampleU(ISegments(), Samples);
    DrawParameterLineV(Samples, View, MinV() + dV() * T);
  }
}

// An edge at the end of the U range is a line along V, hence the samples in the other direction.
void TBSplineSurface::DrawEdge(TSurfaceEdge Edge, IGraphics& View) {
  CalcKnots();
  if (!Evaluable()) return;
  TDigitisationParameters Samples;
  switch (Edge) {
  case seUMin:
  case seUMax:
    SampleV(ISegments(), Samples);
    DrawParameterLineU(Samples, View, Edge == seUMin ? MinU() : MaxU());
    break;
  case seVMin:
  case seVMax:
    SampleU(ISegments(), Samples);
    DrawParameterLineV(Samples, View, Edge == seVMin ? MinV() : MaxV());
    break;
  }
}

// The knots are brought up to date here because Fuv does not do it.
std::unique_ptr<TMesh> TBSplineSurface::SurfaceMesh(int UDensity, int VDensity) {
  CalcKnots();
  return TSurface::SurfaceMesh(UDensity, VDensity);
}

void TBSplineSurface::SurfaceMesh(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount) {
  if (!(FOrderU > 1 && FOrderV > 1 && NumU() >= FOrderU && NumV() >= FOrderV && NumU() > 1 && NumV() > 1)) return;
  CalcKnots();
  int UDensity = 0, VDensity = 0;
  Digitisation(Quality, GroupCount, UDensity, VDensity);
  TDigitisationParameters U, V;
  SampleU(UDensity, U);
  SampleV(VDensity, V);
  // Both families of lines go into the one list, those at constant U first, and the list receives
  // each polyline by ownership.
  for (const double u : U) APolylineList.Add(ParameterLineU(V, u));
  for (const double v : V) APolylineList.Add(ParameterLineV(U, v));
}

void TBSplineSurface::Outline(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount) {
  CalcKnots();
  TSurface::Outline(APolylineList, Quality, GroupCount);
}

// ---------------------------------------------------------------------------------------------
// Edges

std::unique_ptr<TBSpline> TBSplineSurface::ExtractEdge(TSurfaceEdge Edge) const {
  // Being const, this cannot rebuild knots and takes them as stored, so CalcKnots must have run
  // after the last change. The seUMin and seUMax edges run along V and therefore take V's order,
  // knots and range.
  const bool AlongV = Edge != seVMin && Edge != seVMax;
  const int Order = AlongV ? FOrderV : FOrderU;
  auto Result = std::make_unique<TBSpline>(Order);
  if (AlongV) {
    const int I = Edge == seUMin ? 0 : NumU() - 1;
    for (int J = 0; J < NumV() && I >= 0; ++J) Result->AddPoint(&PointAt(I, J));
  } else {
    const int J = Edge == seVMin ? 0 : NumV() - 1;
    for (int I = 0; I < NumU() && J >= 0; ++I) Result->AddPoint(&PointAt(I, J));
  }
  // The type after the points, so that a Bezier edge takes its order from them as the surface did.
  Result->SetKnotType(FKnotType);
  // MinU, MaxU and their V counterparts already apply the custom limits, so the curve gets the
  // range actually in use.
  Result->SetKnots(AlongV ? FKnotV : FKnotU);
  Result->SetMinT(AlongV ? MinV() : MinU());
  Result->SetMaxT(AlongV ? MaxV() : MaxU());
  if (Result->KnotType() == ktCustom) Result->SetKnotType(ktNonUniform);
  return Result;
}

TMVector TBSplineSurface::CornerTangent(const TMVector& APoint, TSurfaceEdge AEdge) const {
  const int Nu = NumU(), Nv = NumV();
  if (Nu > 0 && Nv > 0) {
    struct Corner {
      int I, J;
      // Each corner is listed with the two edges that meet in it. Where corners coincide, as on a
      // closed edge, the first in this order that lies on AEdge is taken.
      TSurfaceEdge E1, E2;
    } Corners[] = {{0, 0, seUMin, seVMin},
                   {Nu - 1, 0, seVMin, seUMax},
                   {0, Nv - 1, seUMin, seVMax},
                   {Nu - 1, Nv - 1, seUMax, seVMax}};
    for (const Corner& C : Corners) {
      // The point has to match a net corner and the edge has to pass through it; a corner that
      // fails either test is passed over.
      if (!SameVector(APoint, VectorAt(C.I, C.J)) || (AEdge != C.E1 && AEdge != C.E2)) continue;
      int I = C.I, J = C.J;
      if (AEdge == seUMin || AEdge == seUMax)
        J = C.J == 0 ? 1 : C.J - 1;
      else
        I = C.I == 0 ? 1 : C.I - 1;
      // A single row has no neighbour along it.
      if (I < 0 || I >= Nu || J < 0 || J >= Nv) break;
      // Unit direction along the edge, taken as the corner minus its neighbour in the net. In a 5
      // by 4 net the corner (4, 3) on seUMax uses (4, 2).
      return NormaliseVector(VectorSubtract(VectorAt(C.I, C.J), VectorAt(I, J)));
    }
  }
  throw Exception("TBSplineSurface.CornerTangent - A match for point and edge specification could not be found, Tangent not found");
}

// ---------------------------------------------------------------------------------------------
// Copying and net operations

std::unique_ptr<TBSplineSurface> TBSplineSurface::Copy() const {
  auto Result = std::make_unique<TBSplineSurface>(0, 0);
  Result->Assign(*this);
  return Result;
}

void TBSplineSurface::Assign(const TBSplineSurface& ASurf) {
  if (&ASurf == this) return;
  // The net comes first, because AssignSettings sizes the knot vectors by this surface's new point
  // counts.
  TMesh::Assign(ASurf);
  AssignSettings(ASurf);
}

void TBSplineSurface::AssignTaking(TBSplineSurface& ASurf) {
  if (&ASurf == this) return;
  TMesh::AssignTaking(ASurf);
  AssignSettings(ASurf);
}

void TBSplineSurface::AssignSettings(const TBSplineSurface& ASurf) {
  FOrderU = ASurf.FOrderU;
  FOrderV = ASurf.FOrderV;
  // Exactly count plus order entries: further ones in the source are dropped and ones it lacks are
  // read as 0.
  FKnotU.assign(static_cast<size_t>(std::max(0, NumU() + FOrderU)), 0.0);
  FKnotV.assign(static_cast<size_t>(std::max(0, NumV() + FOrderV)), 0.0);
  for (size_t k = 0; k < FKnotU.size(); ++k) FKnotU[k] = ASurf.KnotU(static_cast<int>(k));
  for (size_t k = 0; k < FKnotV.size(); ++k) FKnotV[k] = ASurf.KnotV(static_cast<int>(k));
  FKnotType = ASurf.FKnotType;
  FCustomMaxU = ASurf.MaxU();
  FCustomMaxV = ASurf.MaxV();
  FCustomMinU = ASurf.MinU();
  FCustomMinV = ASurf.MinV();
  FNURBS = ASurf.FNURBS;
  // The knots were written directly, not through the setters, so the caches have to be told here.
  KnotsChanged();
}

void TBSplineSurface::Clear() {
  TMesh::Clear();
  // The knots are set to zero but keep their number.
  std::fill(FKnotU.begin(), FKnotU.end(), 0.0);
  std::fill(FKnotV.begin(), FKnotV.end(), 0.0);
  KnotsChanged();
}

void TBSplineSurface::RemoveU(int U) {
  TMesh::RemoveU(U);
  // Keeps the order within the point count, so that a surface of 4 points and order 4 goes on with
  // 3 points and order 3. The field is set directly because SetOrderU would turn a Bezier surface
  // into an open one.
  if (NumU() < FOrderU) FOrderU = NumU();
}

void TBSplineSurface::RemoveV(int V) {
  TMesh::RemoveV(V);
  if (NumV() < FOrderV) FOrderV = NumV();
}

namespace {

// Mirrors the first m knots: K[i] := L - old K[m - 1 - i] with L the old K[m - 1].
void MirrorKnots(std::vector<double>& K, int m) {
  if (m < 1) return;
  Grow(K, m);
  // A copy is needed, as the second half would otherwise be computed from knots already replaced.
  // For 0 0 1 3 3, L is 3 and the result 0 0 2 3 3: the spacing is reversed, the order still
  // ascends and the first knot is 0.
  const std::vector<double> Old(K.begin(), K.begin() + m);
  const double L = Old[static_cast<size_t>(m - 1)];
  for (int i = 0; i < m; ++i) K[static_cast<size_t>(i)] = L - Old[static_cast<size_t>(m - 1 - i)];
}

} // namespace

void TBSplineSurface::FlipU() {
  TMesh::FlipU();
  // Only these types carry knots of their own, which must be reversed with the net. For the others
  // the knots follow from type, count and order.
  if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
    MirrorKnots(FKnotU, NumU() + FOrderU);
    KnotsChanged();
  }
}

void TBSplineSurface::FlipV() {
  TMesh::FlipV();
  if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
    MirrorKnots(FKnotV, NumV() + FOrderV);
    KnotsChanged();
  }
}

void TBSplineSurface::FlipUV() {
  TMesh::FlipUV();
  std::swap(FOrderU, FOrderV);
  // The orders change places for every type, but knots and limits only where they are stored data.
  // Otherwise a changed count or order no longer matches the key, and the next CalcKnots builds
  // the vectors anew.
  if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
    std::swap(FCustomMaxU, FCustomMaxV);
    std::swap(FCustomMinU, FCustomMinV);
    std::swap(FKnotU, FKnotV);
    KnotsChanged();
  }
}

// ---------------------------------------------------------------------------------------------
// Text forms

std::string TBSplineSurface::KnotTypeAsString() const { return KnotTypeName(FKnotType); }

void TBSplineSurface::SetKnotTypeAsString(std::string_view Value) {
  TKnotType Type = ktOpen;
  // An unknown name raises before the surface is touched, so the old type remains.
  if (!KnotTypeFromText(Value, Type)) throw Exception("TBSplineSurface.KnotTypeByString - Unknown knotType");
  SetKnotType(Type);
}

// Passes count plus order, 10 for 6 points of order 4, and so leaves out the spare entry that
// EnsureKnotStorage adds.
std::string TBSplineSurface::KnotUAsString() const { return KnotVectorText(FKnotU, NumU() + FOrderU); }

std::string TBSplineSurface::KnotVAsString() const { return KnotVectorText(FKnotV, NumV() + FOrderV); }

void TBSplineSurface::SetKnotUAsString(std::string_view Value) {
  ReadKnotText(Value, FKnotU);
  KnotsChanged();
}

void TBSplineSurface::SetKnotVAsString(std::string_view Value) {
  ReadKnotText(Value, FKnotV);
  KnotsChanged();
}

void TBSplineSurface::WriteDataToFile(std::ostream& F) const {
  // The lines and their order must stay in step with ReadDataFromFile, which reads them in
  // sequence. Open knots are the default and get no line; the other optional lines appear only
  // when they apply.
  if (FKnotType != ktOpen) F << "KnotType=" << KnotTypeAsString() << '\n';
  if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
    F << "KnotU=" << KnotUAsString() << '\n';
    F << "KnotV=" << KnotVAsString() << '\n';
    // The range in use is written, after clamping to the knots, and comes back as the custom
    // limits.
    F << FormatWithDecimalPoint("MinUParameter=%0.10g", MinU()) << '\n';
    F << FormatWithDecimalPoint("MinVParameter=%0.10g", MinV()) << '\n';
    F << FormatWithDecimalPoint("MaxUParameter=%0.10g", MaxU()) << '\n';
    F << FormatWithDecimalPoint("MaxVParameter=%0.10g", MaxV()) << '\n';
  }
  if (FNURBS) F << "RationalSurface\n";
  F << "OrderU=" << FOrderU << '\n';
  F << "OrderV=" << FOrderV << '\n';
  TMesh::WriteDataToFile(F);
}

void TBSplineSurface::ReadDataFromFile(std::istream& F) {
  std::string Line = ReadBlockLine(F);
  // Line always holds the next line not yet used, so an optional line that is absent is simply
  // tried against the next possibility.
  if (UpperCase(Line).find("KNOTTYPE") != std::string::npos) {
    SetKnotTypeAsString(Line);
    Line = ReadBlockLine(F);
    // The type has just been set from the file and tells whether knot and range lines follow, so
    // it must be read before this test.
    if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
      SetKnotUAsString(Line);
      SetKnotVAsString(ReadBlockLine(F));
      static constexpr const char* Names[] = {"MinUParameter", "MinVParameter", "MaxUParameter", "MaxVParameter"};
      double* Fields[] = {&FCustomMinU, &FCustomMinV, &FCustomMaxU, &FCustomMaxV};
      for (int k = 0; k < 4; ++k) {
        const std::string Text = BlockFieldValue(ReadBlockLine(F));
        if (!IsNumberString(Text))
          throw EReadError(std::string("TBSplineSurface.ReadDataFromFile - Error in reading ") + Names[k]);
        *Fields[k] = TextToFloat(Text);
      }
      Line = ReadBlockLine(F);
    }
  }
  // Only the type is set here. The orders read below are then replaced by the point counts in
  // CalcKnots, finally in the call after the net has been read.
  if (Line == "ForcedBezier") {
    FKnotType = ktBezier;
    Line = ReadBlockLine(F);
  }
  if (Line == "RationalSurface") {
    FNURBS = true;
    Line = ReadBlockLine(F);
  }
  auto ReadOrder = [](const std::string& OrderLine, const char* Message) {
    const std::string Text = BlockFieldValue(OrderLine);
    if (!IsIntegerString(Text)) throw EReadError(Message);
    const double Value = TextToFloat(Text);
    // Written as a negated comparison so that a value that is not a number is refused too. Order 0
    // is allowed, since DefineSurface gives it to an empty net, and the upper limit keeps the
    // conversion to int in range.
    if (!(Value >= 0) || Value > MaxSurfaceFileOrder) throw EReadError(Message);
    return static_cast<int>(std::lround(Value));
  };
  FOrderU = ReadOrder(Line, "TBSplineSurface.ReadDataFromFile - Error reading OrderU");
  FOrderV = ReadOrder(ReadBlockLine(F), "TBSplineSurface.ReadDataFromFile - Error reading OrderV");
  CalcKnots();
  TMesh::ReadDataFromFile(F);
  // The knots above were built for the net as it was before reading; derived knots must follow
  // the net just read.
  CalcKnots();
}

} // namespace hulvane
