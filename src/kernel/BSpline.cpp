// The knot routines and the B-spline curve: knots, range, evaluation, derivatives, inverse
// evaluation, sampling and the text block.
#include "kernel/BSpline.h"
#include "kernel/BSplinePoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

constexpr double FineTolerance = 1e-9;
// Orders above this are refused when read from a file: no real curve comes near it, and it keeps
// the knot count of a corrupt block from overflowing.
constexpr int MaxFileOrder = 100000;
// Bisection on a parameter halves the interval: after this many steps it is below the resolution
// of a double, so more steps cannot bring the value closer.
constexpr int MaxBisectionSteps = 200;

// Knot texts are truncated to six decimals of their single-precision form, the precision of knots
// in files.
double TruncateKnotText(double X) { return TruncToDecimals(X, 6); }

// A custom range is narrowed by this margin inside the fields that bound it.
constexpr double CustomRangeMargin = 1e-6;

// The field value whose narrowed bound (Field + Margin) is Effective, to the last bit where the
// doubles allow it. The file holds the effective range, so the reader must undo the margin exactly;
// otherwise every save and load would narrow the range once more.
double FieldOfEffectiveBound(double Effective, double Margin) {
  if (!std::isfinite(Effective)) return Effective - Margin;
  double Field = Effective - Margin;
  // Rounding leaves Field at most a few units in the last place away; the loops are bounded.
  for (int Step = 0; Step < 8 && Field + Margin < Effective; ++Step)
    Field = std::nextafter(Field, std::numeric_limits<double>::infinity());
  for (int Step = 0; Step < 8 && Field + Margin > Effective; ++Step)
    Field = std::nextafter(Field, -std::numeric_limits<double>::infinity());
  return Field;
}

[[noreturn]] void OutsideKnotVector() {
  throw Exception("BSpline.FindSpan - Knot Value outside the range of the Knot Vector");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Free knot routines

void BuildKnotVector(TKnotType AType, int N, int k, std::vector<double>& K) {
  if (static_cast<long long>(N) + k > std::numeric_limits<int>::max())
    throw Exception("BuildKnotVector - The knot vector would hold more knots than an index can reach");
  const int Total = N + k;
  if (Total > 0 && K.size() < static_cast<size_t>(Total)) K.resize(static_cast<size_t>(Total), 0.0);
  auto Kn = [&](int j) -> double& { return K[static_cast<size_t>(j)]; };
  switch (AType) {
  case ktOpen:
  case ktBezier:
    if (Total < 1) return;
    Kn(0) = 0;
    for (int j = 1; j < Total; ++j) Kn(j) = Kn(j - 1) + ((k <= j && j <= N) ? 1 : 0);
    break;
  case ktPeriodic:
    for (int j = 0; j < Total; ++j) Kn(j) = j;
    break;
  case ktNonUniform:
  case ktCustom:
    for (int j = k - 2; j >= 0; --j)
      if (j + 1 < Total && Kn(j) > Kn(j + 1)) Kn(j) = Kn(j + 1);
    for (int j = std::max(k, 1); j < Total; ++j)
      if (Kn(j) < Kn(j - 1)) Kn(j) = Kn(j - 1);
    break;
  }
}

std::string KnotVectorText(std::span<const double> K, int Count) {
  std::string Result = "[";
  for (int j = 0; j < Count; ++j) {
    if (j > 0) Result += ' ';
    Result += FormatWithDecimalPoint("%0.10g", KnotAt(K, j));
  }
  return Result + "]";
}

std::string KnotTypeName(TKnotType AType) {
  switch (AType) {
  case ktOpen: return "Open";
  case ktBezier: return "Bezier";
  case ktPeriodic: return "Periodic";
  case ktNonUniform: return "NonUniform";
  case ktCustom: return "Custom";
  }
  return "Custom";
}

bool KnotTypeFromText(std::string_view AText, TKnotType& AType) {
  const std::string Upper = UpperCase(AText);
  static constexpr struct {
    const char* Name;
    TKnotType Type;
  } Names[] = {{"OPEN", ktOpen}, {"BEZIER", ktBezier}, {"PERIODIC", ktPeriodic},
               {"NONUNIFORM", ktNonUniform}, {"CUSTOM", ktCustom}};
  for (const auto& N : Names)
    if (Upper.find(N.Name) != std::string::npos) {
      AType = N.Type;
      return true;
    }
  return false;
}

double KnotAt(std::span<const double> Knots, int Index) {
  return Index >= 0 && static_cast<size_t>(Index) < Knots.size() ? Knots[static_cast<size_t>(Index)] : 0.0;
}

bool IsValidKnotVector(int NumPoints, int Order, std::span<const double> Knots, double MinT, double MaxT) {
  const int Total = NumPoints + Order;
  if (NumPoints < 0 || Order < 1 || static_cast<size_t>(Total) > Knots.size()) return false;
  if (!(Knots[static_cast<size_t>(Order - 1)] - FineTolerance <= MinT)) return false;
  if (!(Knots[static_cast<size_t>(NumPoints)] + FineTolerance >= MaxT)) return false;
  if (!(MaxT - MinT > 1e-4)) return false;
  for (int j = 1; j < Total; ++j)
    if (Knots[static_cast<size_t>(j)] < Knots[static_cast<size_t>(j - 1)]) return false;
  return true;
}

int FindSpan(int n, int p, std::span<const double> U, double u) {
  if (p < 0 || n < p || static_cast<size_t>(n) + 2 > U.size())
    throw Exception("BSpline.FindSpan - Knot vector is too short for the curve");
  const double First = U[static_cast<size_t>(p)];
  const double Last = U[static_cast<size_t>(n + 1)];
  if (std::isnan(u)) OutsideKnotVector();
  if (u < First || u > Last) {
    if (First - u >= 0 && First - u <= FineTolerance)
      u = First;
    else if (u - Last >= 0 && u - Last <= FineTolerance)
      u = Last;
    else
      OutsideKnotVector();
  }
  if (u == Last) return n;
  int Low = p, High = n + 1;
  int Mid = (Low + High) / 2;
  // Each step narrows [Low, High]; a knot vector that is not ascending could otherwise keep the
  // search going for ever.
  for (int Step = 0; u < U[static_cast<size_t>(Mid)] || u >= U[static_cast<size_t>(Mid + 1)]; ++Step) {
    if (Step > n + 2 || High - Low < 1)
      throw Exception("BSpline.FindSpan - The knot vector is not in ascending order");
    if (u < U[static_cast<size_t>(Mid)])
      High = Mid;
    else
      Low = Mid;
    Mid = (Low + High) / 2;
  }
  return Mid + 1;
}

namespace {

// The recursion of BasisFunctions, inlined where called: a degree known there unrolls its loops
// (the same operations in the same order).
[[gnu::always_inline]] inline void BasisFunctionsInto(int i, int p, std::span<const double> U, std::span<double> N,
                                                      double u) {
  // Curves of everyday orders use buffers on the stack: this runs for every evaluated point.
  constexpr int Small = 16;
  std::array<double, Small> LeftBuffer, RightBuffer; // entry 0 is never read
  std::vector<double> LeftHeap, RightHeap;
  std::span<double> Left(LeftBuffer), Right(RightBuffer);
  if (p + 1 > Small) {
    LeftHeap.assign(static_cast<size_t>(p + 1), 0.0);
    RightHeap.assign(static_cast<size_t>(p + 1), 0.0);
    Left = LeftHeap;
    Right = RightHeap;
  }
  N[0] = 1;
  for (int j = 1; j <= p; ++j) {
    Left[static_cast<size_t>(j)] = u - U[static_cast<size_t>(i + 1 - j)];
    Right[static_cast<size_t>(j)] = U[static_cast<size_t>(i + j)] - u;
    double Saved = 0;
    for (int r = 0; r < j; ++r) {
      const double Temp = N[static_cast<size_t>(r)] / (Right[static_cast<size_t>(r + 1)] + Left[static_cast<size_t>(j - r)]);
      N[static_cast<size_t>(r)] = Saved + Right[static_cast<size_t>(r + 1)] * Temp;
      Saved = Left[static_cast<size_t>(j - r)] * Temp;
    }
    N[static_cast<size_t>(j)] = Saved;
  }
}

} // namespace

void BasisFunctions(int i, int p, std::span<const double> U, std::span<double> N, double u) {
  if (p < 0 || i - p + 1 < 0 || static_cast<size_t>(i + p) >= U.size() || N.size() < static_cast<size_t>(p + 1))
    throw Exception("BSpline.BasisFunctions - Span outside the knot vector");
  // Cubics, the most evaluated, with the degree known.
  if (p == 3)
    BasisFunctionsInto(i, 3, U, N, u);
  else
    BasisFunctionsInto(i, p, U, N, u);
}

namespace {

// The derivative table of BasisFunctionDerivatives written through D(k, r). The work arrays live on
// the stack for everyday degrees: surfaces call this for every evaluated point. Inlined where
// called, so that a degree known there unrolls the loops (the same operations in the same order).
template <typename Cell>
[[gnu::always_inline]] inline void BasisDerivativesInto(int i, int p, int n, Cell&& D, std::span<const double> U, double u) {
  const auto P1 = static_cast<size_t>(p + 1);
  constexpr size_t Small = 16;
  std::array<double, Small * Small> NduBuffer;
  std::array<double, Small> LeftBuffer, RightBuffer;
  std::array<double, 2 * Small> ABuffer;
  std::vector<double> Heap;
  double *NduData = NduBuffer.data(), *Left = LeftBuffer.data(), *Right = RightBuffer.data(), *AData = ABuffer.data();
  if (P1 > Small) {
    Heap.assign(P1 * P1 + 4 * P1, 0.0);
    NduData = Heap.data();
    Left = NduData + P1 * P1;
    Right = Left + P1;
    AData = Right + P1;
  }
  std::fill_n(NduData, P1 * P1, 0.0);
  std::fill_n(AData, 2 * P1, 0.0);
  auto K = [&](int Index) { return U[static_cast<size_t>(Index)]; };
  // ndu: basis values on and above the diagonal, knot differences below it.
  auto Ndu = [&](int Row, int Col) -> double& { return NduData[static_cast<size_t>(Row) * P1 + static_cast<size_t>(Col)]; };
  auto A = [&](int Row, int Col) -> double& { return AData[static_cast<size_t>(Row) * P1 + static_cast<size_t>(Col)]; };
  Ndu(0, 0) = 1;
  for (int j = 1; j <= p; ++j) {
    Left[j] = u - K(i + 1 - j);
    Right[j] = K(i + j) - u;
    double Saved = 0;
    for (int r = 0; r < j; ++r) {
      Ndu(j, r) = Right[r + 1] + Left[j - r];
      const double Temp = Ndu(r, j - 1) / Ndu(j, r);
      Ndu(r, j) = Saved + Right[r + 1] * Temp;
      Saved = Left[j - r] * Temp;
    }
    Ndu(j, j) = Saved;
  }
  for (int j = 0; j <= p; ++j) D(0, j) = Ndu(j, p);
  const int Top = std::min(n, p);
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    A(0, 0) = 1;
    for (int k = 1; k <= Top; ++k) {
      double d = 0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        A(s2, 0) = A(s1, 0) / Ndu(pk + 1, rk);
        d = A(s2, 0) * Ndu(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        A(s2, j) = (A(s1, j) - A(s1, j - 1)) / Ndu(pk + 1, rk + j);
        d += A(s2, j) * Ndu(rk + j, pk);
      }
      if (r <= pk) {
        A(s2, k) = -A(s1, k - 1) / Ndu(pk + 1, r);
        d += A(s2, k) * Ndu(r, pk);
      }
      D(k, r) = d;
      std::swap(s1, s2);
    }
  }
  double Factor = p;
  for (int k = 1; k <= Top; ++k) {
    for (int j = 0; j <= p; ++j) D(k, j) *= Factor;
    Factor *= p - k;
  }
  for (int k = Top + 1; k <= n; ++k)
    for (int j = 0; j <= p; ++j) D(k, j) = 0;
}

// BasisDerivativesInto at a degree and derivative count known when compiled.
template <int p, int n> void BasisDerivativesInto(double* Ders, std::span<const double> U, int i, double u) {
  BasisDerivativesInto(
      i, p, n, [&](int k, int r) -> double& { return Ders[static_cast<size_t>(k) * (p + 1) + static_cast<size_t>(r)]; },
      U, u);
}

void CheckDerivativeSpan(int i, int p, int n, std::span<const double> U) {
  if (p < 0 || n < 0 || i - p + 1 < 0 || static_cast<size_t>(i + p) >= U.size())
    throw Exception("BSpline.BasisFunctionDerivatives - Span outside the knot vector");
}

} // namespace

void BasisFunctionDerivatives(int i, int p, int n, TBSplineDerivatives& Ders, std::span<const double> U, double u) {
  CheckDerivativeSpan(i, p, n, U);
  if (Ders.size() < static_cast<size_t>(n + 1))
    throw Exception("BSpline.BasisFunctionDerivatives - Span outside the knot vector");
  for (auto& Row : Ders)
    if (Row.size() < static_cast<size_t>(p + 1)) throw Exception("BSpline.BasisFunctionDerivatives - Table too small");
  BasisDerivativesInto(
      i, p, n, [&](int k, int r) -> double& { return Ders[static_cast<size_t>(k)][static_cast<size_t>(r)]; }, U, u);
}

void BasisFunctionDerivatives(int i, int p, int n, std::span<double> Ders, std::span<const double> U, double u) {
  CheckDerivativeSpan(i, p, n, U);
  const auto P1 = static_cast<size_t>(p + 1);
  if (Ders.size() < static_cast<size_t>(n + 1) * P1)
    throw Exception("BSpline.BasisFunctionDerivatives - Table too small");
  // Bicubic surfaces ask for the values and two derivatives at every point they evaluate.
  if (p == 3 && n == 2)
    BasisDerivativesInto<3, 2>(Ders.data(), U, i, u);
  else
    BasisDerivativesInto(
        i, p, n, [&](int k, int r) -> double& { return Ders[static_cast<size_t>(k) * P1 + static_cast<size_t>(r)]; },
        U, u);
}

void InsertSortedBasisValue(std::span<double> Values, double Value) {
  const size_t Size = Values.size();
  if (Size == 0) return;
  if (Value < Values[0]) {
    for (size_t j = Size - 1; j > 0; --j) Values[j] = Values[j - 1];
    Values[0] = Value;
    return;
  }
  for (size_t j = 1; j < Size; ++j) {
    if (Values[j - 1] < Value && Value <= Values[j]) {
      for (size_t m = Size - 1; m > j; --m) Values[m] = Values[m - 1];
      Values[j] = Value;
      return;
    }
    if (Values[j - 1] > Values[j] && Values[j - 1] < Value) {
      Values[j] = Value;
      return;
    }
  }
}

void ParameterisationArray(int NumPoints, int Order, int NumSamples, int MaxSamples, double MinT, double MaxT,
                           std::span<const double> Knots, TDigitisationParameterisation Parameterisation,
                           std::vector<double>& Parameters) {
  std::vector<double> D;
  const size_t Total = std::min(Knots.size(), static_cast<size_t>(std::max(0, NumPoints + Order)));
  for (size_t j = 0; j < Total; ++j)
    if (D.empty() || Knots[j] > D.back()) D.push_back(Knots[j]);
  NumSamples = std::max(NumSamples, 2);
  if (D.size() < 2) throw Exception("Bspline.ParameterisationArray - Not enough Knots to parameterise with");
  auto Limit = [&](double V) { return std::max(MinT, std::min(MaxT, V)); };
  auto Uniform = [&](int Samples) {
    Samples = std::max(Samples, 2);
    Parameters.assign(static_cast<size_t>(Samples), 0.0);
    for (int j = 0; j < Samples; ++j)
      Parameters[static_cast<size_t>(j)] = Limit(D.front() + (D.back() - D.front()) * j / (Samples - 1));
  };
  if (Parameterisation != bspNonUniform) {
    Uniform(NumSamples);
    return;
  }
  const int Spans = static_cast<int>(D.size()) - 1;
  int Per = NumSamples / Spans;
  while (static_cast<long long>(Spans) * Per < NumSamples) ++Per;
  // A direction of degree 1 is straight between its knots: samples within a span add nothing
  // along it, and a uniform sampling would miss the knots where it bends. Such a request keeps its
  // few samples a span unless the limit cuts it (taking the limit sampled a bilinear patch asked
  // for 2 x 2 points at 100 x 100, and a SAT file of a faceted body took minutes and gigabytes to
  // read). A curved direction asked for fewer than four samples a span is sampled uniformly at the
  // limit, finer than asked: its measurements depend on that density.
  const bool StraightAsAsked = Order <= 2 && static_cast<long long>(Spans) * Per + 1 <= MaxSamples;
  if (!StraightAsAsked) {
    while (Per >= 4 && static_cast<long long>(Spans) * Per + 1 > MaxSamples) --Per;
    if (Per < 4) {
      Uniform(MaxSamples);
      return;
    }
  }
  Parameters.assign(static_cast<size_t>(Spans) * static_cast<size_t>(Per) + 1, 0.0);
  Parameters[0] = MinT;
  size_t Index = 1;
  for (int w = 1; w <= Spans; ++w)
    for (int a = 1; a <= Per; ++a)
      Parameters[Index++] = Limit(D[static_cast<size_t>(w - 1)] +
                                  (D[static_cast<size_t>(w)] - D[static_cast<size_t>(w - 1)]) * a / Per);
}

int DigitisationPointCount(int n) {
  // Worked in 64 bits and held to the range of int: no count of points may overflow it.
  const long long m = n;
  const long long Count = m < 20 ? m * (((m - 2) * -6) / 18 + 10) : 4 * m;
  return static_cast<int>(std::clamp<long long>(Count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------------------
// TBSpline: construction, knots and range

TBSpline::TBSpline(int AOrder) : FOrder(AOrder) {}

TBSpline::~TBSpline() = default;

void TBSpline::Clear() {
  std::fill(FKnot.begin(), FKnot.end(), 0.0);
  TPolyline::Clear();
}

double TBSpline::Knot(int Index) const { return KnotAt(FKnot, Index); }

void TBSpline::SetKnot(int Index, double Value) {
  if (Index < 0) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  EnsureKnotCount(Index + 1);
  FKnot[static_cast<size_t>(Index)] = Value;
}

void TBSpline::EnsureKnotCount(int ACount) {
  if (ACount > 0 && FKnot.size() < static_cast<size_t>(ACount)) FKnot.resize(static_cast<size_t>(ACount), 0.0);
}

namespace {

// Brings K, which holds the curve's knots, to the knots of N points of the knot type and returns
// the order they are for.
int RecalculatedKnots(TKnotType AType, int N, int AOrder, std::vector<double>& K) {
  const int Order = AType == ktBezier ? N : AOrder;
  // The lone knot of an open curve of one point of order 0 (or none of order 1) stays as it is.
  if (N + Order == 1 && (AType == ktOpen || AType == ktBezier)) return Order;
  BuildKnotVector(AType, N, Order, K);
  return Order;
}

} // namespace

void TBSpline::CalculatedKnots(int& AOrder, std::vector<double>& K) const {
  K = FKnot;
  AOrder = RecalculatedKnots(FKnotType, Count(), FOrder, K);
}

void TBSpline::CalcKnot() {
  // In place: every evaluation brings the knots up to date, and a copy each time would cost a heap
  // block per evaluation. BuildKnotVector raises before it changes anything.
  FOrder = RecalculatedKnots(FKnotType, Count(), FOrder, FKnot);
}

double TBSpline::RangeMin(int AOrder, const std::vector<double>& K) const {
  switch (FKnotType) {
  case ktOpen:
  case ktBezier:
  case ktPeriodic:
  case ktNonUniform:
    return KnotAt(K, AOrder - 1);
  case ktCustom:
    return std::max(KnotAt(K, AOrder - 1), FCustomMinT + CustomRangeMargin);
  }
  throw Exception("Undefinied Parameter range for BSpline");
}

double TBSpline::RangeMax(int, const std::vector<double>& K) const {
  switch (FKnotType) {
  case ktOpen:
  case ktBezier:
  case ktPeriodic:
  case ktNonUniform:
    return KnotAt(K, Count());
  case ktCustom:
    return std::min(FCustomMaxT - CustomRangeMargin, KnotAt(K, Count()));
  }
  throw Exception("Undefinied Parameter range for BSpline");
}

double TBSpline::MinT() const { return RangeMin(FOrder, FKnot); }

double TBSpline::MaxT() const { return RangeMax(FOrder, FKnot); }

void TBSpline::CalcBasis(double T) {
  const int N = Count();
  const int M = N + FOrder;
  FBasis.assign(static_cast<size_t>(std::max(N, 0)), 0.0);
  if (M < 1 || N < 1) return;
  EnsureKnotCount(M);
  auto K = [&](int j) { return FKnot[static_cast<size_t>(j)]; };
  std::vector<double> B(static_cast<size_t>(M), 0.0);
  for (int j = 1; j <= M - 1; ++j) B[static_cast<size_t>(j - 1)] = (K(j - 1) <= T && T < K(j)) ? 1 : 0;
  for (int k = 2; k <= FOrder; ++k)
    for (int j = 1; j <= M - k; ++j) {
      const double BLeft = B[static_cast<size_t>(j - 1)], BRight = B[static_cast<size_t>(j)];
      const double Left = BLeft == 0 ? 0 : (T - K(j - 1)) * BLeft / (K(j + k - 2) - K(j - 1));
      const double Right = BRight == 0 ? 0 : (K(j + k - 1) - T) * BRight / (K(j + k - 1) - K(j));
      B[static_cast<size_t>(j - 1)] = Left + Right;
    }
  if (T == K(M - 1)) B[static_cast<size_t>(N - 1)] = 1;
  std::copy_n(B.begin(), N, FBasis.begin());
}

bool TBSpline::ValidateKnotVector() const {
  if (FKnotType == ktOpen) return true;
  return IsValidKnotVector(Count(), FOrder, FKnot, MinT(), MaxT());
}

void TBSpline::SetOrder(int Value) {
  if (FKnotType == ktBezier) FKnotType = ktOpen;
  FOrder = Value;
}

void TBSpline::SetKnotType(TKnotType Value) {
  if (Value == FKnotType) return;
  FKnotType = Value;
  if (Value == ktBezier) FOrder = Count();
}

std::string TBSpline::KnotTypeAsString() const { return KnotTypeName(FKnotType); }

void TBSpline::SetKnotTypeAsString(std::string_view Value) {
  if (!KnotTypeFromText(Value, FKnotType)) throw Exception("TBSpline.KnotTypeByString - Unknown knotType");
}

std::string TBSpline::KnotAsString() const { return KnotVectorText(FKnot, Count() + FOrder); }

void TBSpline::SetKnotAsString(std::string_view Value) { ReadKnotText(Value); }

int TBSpline::ReadKnotText(std::string_view Value) {
  const size_t Open = Value.find('[');
  std::string_view Text = Open == std::string_view::npos ? Value : Value.substr(Open + 1);
  const size_t Close = Text.find(']');
  if (Close != std::string_view::npos) Text = Text.substr(0, Close);
  // One pass over the blank-separated words: knot texts of long curves are long.
  size_t Index = 0, Pos = 0;
  while (Pos < Text.size()) {
    while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t')) ++Pos;
    const size_t Start = Pos;
    while (Pos < Text.size() && Text[Pos] != ' ' && Text[Pos] != '\t') ++Pos;
    if (Pos == Start) break;
    EnsureKnotCount(static_cast<int>(Index) + 1);
    FKnot[Index++] = TruncateKnotText(TextToFloat(Text.substr(Start, Pos - Start)));
  }
  return static_cast<int>(Index);
}

// ---------------------------------------------------------------------------------------------
// Copying

std::unique_ptr<TBSpline> TBSpline::Copy() const {
  auto Result = std::make_unique<TBSpline>(4);
  Result->Assign(*this);
  return Result;
}

void TBSpline::Assign(const TBSpline& ABSpline) {
  if (&ABSpline == this) return;
  TPolyline::Assign(static_cast<const TPolyline&>(ABSpline));
  FOrder = ABSpline.FOrder;
  FSegments = ABSpline.FSegments;
  FAccuracy = ABSpline.FAccuracy;
  FKnotType = ABSpline.FKnotType;
  const int Total = std::max(0, ABSpline.Count() + ABSpline.FOrder);
  FKnot.assign(static_cast<size_t>(Total), 0.0);
  for (int j = 0; j < Total; ++j) FKnot[static_cast<size_t>(j)] = ABSpline.Knot(j);
  FCustomMaxT = ABSpline.FCustomMaxT;
  FCustomMinT = ABSpline.FCustomMinT;
  if (FKnotType == ktOpen) CalcKnot();
}

void TBSpline::ReplacePoints(std::vector<std::unique_ptr<TRPoint>> APoints) { FList = std::move(APoints); }

// ---------------------------------------------------------------------------------------------
// Evaluation

namespace {

// The curve point at t for the given order and knots (at least N + AOrder of them), the N control
// points read through APoint(i).
template <typename TPointAt>
TMVector EvaluateCurve(int N, int AOrder, std::span<const double> K, double t, TPointAt&& APoint) {
  const int s = std::min(FindSpan(N, AOrder - 1, K, t), N);
  std::array<double, 16> Buffer{};
  std::vector<double> Heap;
  std::span<double> Basis(Buffer);
  if (AOrder > 16) {
    Heap.assign(static_cast<size_t>(AOrder), 0.0);
    Basis = Heap;
  }
  BasisFunctions(s - 1, AOrder - 1, K, Basis, t);
  TMVector Result;
  for (int i = 0; i < AOrder; ++i) {
    const TRPoint& P = APoint(s - AOrder + i);
    const double B = Basis[static_cast<size_t>(i)];
    Result.X += B * P.X;
    Result.Y += B * P.Y;
    Result.Z += B * P.Z;
  }
  return Result;
}

} // namespace

TMVector TBSpline::Evaluate(int AOrder, std::span<const double> K, double t) const {
  return EvaluateCurve(Count(), AOrder, K, t, [this](int i) -> const TRPoint& { return *FList[static_cast<size_t>(i)]; });
}

std::unique_ptr<TRPoint> TBSpline::Ft(double t) {
  if (FOrder < 2 || Count() < FOrder) return std::make_unique<TRPoint>();
  auto P = std::make_unique<TRPoint>(BSplinePointAt(*this, t));
  P->R = 1;
  P->T = t;
  return P;
}

TMVector BSplinePointAt(TBSpline& ACurve, double t) {
  const int N = ACurve.Count();
  if (ACurve.Order() < 2 || N < ACurve.Order()) return TMVector{};
  // Open knots are derived from the point count and order: rebuild them when they no longer fit
  // (an empty range, or points added or removed since they were built).
  if (ACurve.KnotType() == ktOpen) {
    const int Order = ACurve.Order();
    const double Last = N - Order + 1;
    if (ACurve.dT() == 0 || ACurve.Knot(Order - 1) != 0 || ACurve.Knot(N) != Last || ACurve.Knot(N + Order - 1) != Last)
      ACurve.CalcKnot();
  }
  // The order the knots were rebuilt for.
  const int Order = ACurve.Order();
  // At least the point count + order knots (missing ones are zero), as Evaluate reads them.
  if (ACurve.Knots().size() < static_cast<size_t>(N + Order)) ACurve.SetKnot(N + Order - 1, ACurve.Knot(N + Order - 1));
  // The list's own accessor (a B-spline has no other), without the virtual call per point.
  return EvaluateCurve(N, Order, ACurve.Knots(), t,
                       [&ACurve](int i) -> const TRPoint& { return *ACurve.TRPoints::GetPoint(i); });
}

TCurveDerivatives TBSpline::Derivatives(double T) {
  TCurveDerivatives Result;
  if (FOrder < 2 || Count() < FOrder) return Result;
  CalcKnot();
  const int N = Count();
  const int s = std::min(FindSpan(N, FOrder - 1, FKnot, T), N);
  // Only the point and three derivatives are used; higher rows would all be computed to no end.
  // The table (row k at k FOrder) lives on the stack for the usual orders: curves are evaluated
  // point by point, and a heap table per point would cost more than the evaluation.
  const auto Order = static_cast<size_t>(FOrder);
  constexpr size_t SmallOrder = 16;
  std::array<double, 4 * SmallOrder> Small;
  std::vector<double> Large;
  const std::span<double> Table = Order <= SmallOrder ? std::span<double>(Small.data(), 4 * Order)
                                                      : std::span<double>(Large = std::vector<double>(4 * Order));
  std::fill(Table.begin(), Table.end(), 0.0);
  BasisFunctionDerivatives(s - 1, FOrder - 1, 3, Table, FKnot, T);
  TMVector* Out[4] = {&Result.Q, &Result.Qd, &Result.Qdd, &Result.Qddd};
  const int Rows = FOrder > 2 ? 4 : 3;
  for (int k = 0; k < Rows; ++k)
    for (int i = 0; i < FOrder; ++i) {
      const TRPoint& P = *FList[static_cast<size_t>(s - FOrder + i)];
      const double D = Table[static_cast<size_t>(k) * Order + static_cast<size_t>(i)];
      Out[k]->X += D * P.X;
      Out[k]->Y += D * P.Y;
      Out[k]->Z += D * P.Z;
    }
  return Result;
}

TFrenetFrame TBSpline::Frenet(double T) {
  return FrenetFrameOf(Derivatives(T));
}

std::unique_ptr<TRPoint> TBSpline::FCoordinateSearch(TCoordComponent Coord, double Value) {
  CalcKnot();
  // The coordinate of Ft(T), without making a point object: a bisection evaluates the curve a few
  // dozen times for one answer (a section area curve is read this way at every station a
  // generator measures). Each step evaluates its midpoint only; the ends carry over.
  const auto CoordAt = [&](double T) {
    TRPoint P(BSplinePointAt(*this, T));
    P.R = 1;
    return P.GetCoord(Coord);
  };
  double a = MinT(), b = MaxT();
  double ca = CoordAt(a), cb = CoordAt(b);
  double d = a;
  for (int Step = 0; Step < MaxBisectionSteps; ++Step) {
    d = (a + b) / 2;
    const double c = CoordAt(d);
    if (c == Value) return Ft(d);
    if (IsBetween(c, ca, Value)) {
      b = d;
      cb = c;
    } else if (IsBetween(cb, c, Value)) {
      a = d;
      ca = c;
    } else {
      return nullptr;
    }
    if (std::fabs(Value - c) < FAccuracy) break;
  }
  return Ft(d);
}

std::unique_ptr<TRPoint> TBSpline::Fx(double X) { return FCoordinateSearch(ccX, X); }
std::unique_ptr<TRPoint> TBSpline::Fy(double Y) { return FCoordinateSearch(ccY, Y); }
std::unique_ptr<TRPoint> TBSpline::Fz(double Z) { return FCoordinateSearch(ccZ, Z); }

TMVector TBSpline::DerivativeFirst() {
  if (Count() < 2) return {};
  CalcKnot();
  const double Scale = (FOrder - 1) / (Knot(FOrder) - Knot(1));
  return VectorScale(VectorSubtract(PointToVector(*FList[0]), PointToVector(*FList[1])), Scale);
}

TMVector TBSpline::DerivativeLast() {
  const int N = Count();
  if (N < 2) return {};
  CalcKnot();
  const double Scale = (FOrder - 1) / (Knot(N + FOrder - 2) - Knot(N - 1));
  return VectorScale(
      VectorSubtract(PointToVector(*FList[static_cast<size_t>(N - 2)]), PointToVector(*FList[static_cast<size_t>(N - 1)])),
      Scale);
}

TMVector TBSpline::TangentFirst() const {
  if (Count() < 2) return {};
  return NormaliseVector(VectorSubtract(PointToVector(*FList[0]), PointToVector(*FList[1])));
}

TMVector TBSpline::TangentLast() const {
  const int N = Count();
  if (N < 2) return {};
  return NormaliseVector(
      VectorSubtract(PointToVector(*FList[static_cast<size_t>(N - 1)]), PointToVector(*FList[static_cast<size_t>(N - 2)])));
}

// ---------------------------------------------------------------------------------------------
// Sampling and drawing

void TBSpline::Digitisation(TDigitisationParameterisation Parameterisation, TDigitisationParameters& Parameters) {
  CalcKnot();
  ParameterisationArray(Count(), FOrder, 10 * Count(), 300, MinT(), MaxT(), FKnot, Parameterisation, Parameters);
}

std::unique_ptr<TPolyline> TBSpline::ResultLine() const {
  if (Count() == 0 || Count() < FOrder) return TPolyline::ResultLine();
  int AOrder = FOrder;
  std::vector<double> K;
  CalculatedKnots(AOrder, K);
  auto Result = std::make_unique<TPolyline>();
  if (AOrder < 2 || Count() < AOrder) return TPolyline::ResultLine();
  std::vector<double> Parameters;
  ParameterisationArray(Count(), AOrder, FSegments, 300, RangeMin(AOrder, K), RangeMax(AOrder, K), K, bspNonUniform,
                        Parameters);
  Result->SetCapacity(static_cast<int>(Parameters.size()));
  for (double t : Parameters) {
    TRPoint* P = Result->Add(Evaluate(AOrder, K, t));
    P->T = t;
  }
  return Result;
}

void TBSpline::Draw(IGraphics& View) {
  const int N = Count();
  if (N == 0 || N < FOrder || FOrder < 3 || N > 200) {
    TPolyline::Draw(View);
    return;
  }
  CalcKnot();
  std::vector<double> Parameters;
  ParameterisationArray(N, FOrder, FSegments, 300, MinT(), MaxT(), FKnot, bspNonUniform, Parameters);
  bool First = true;
  for (double t : Parameters) {
    const auto P = Ft(t);
    if (First)
      View.LineStart(*P);
    else
      View.LineNext(*P);
    First = false;
  }
  View.LineFinish();
}

// ---------------------------------------------------------------------------------------------
// Text block

void TBSpline::WriteDataToFile(std::ostream& F) const {
  if (FKnotType != ktOpen) F << "KnotType=" << KnotTypeAsString() << '\n';
  if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
    F << "Knot=" << KnotAsString() << '\n';
    F << FormatWithDecimalPoint("MinTParameter=%0.10g", MinT()) << '\n';
    F << FormatWithDecimalPoint("MaxTParameter=%0.10g", MaxT()) << '\n';
  }
  F << Format("Order=%d", FOrder) << '\n';
  TPolyline::WriteDataToFile(F);
}

void TBSpline::ReadDataFromFile(std::istream& F) {
  int KnotsRead = -1; // -1: the block carries no knot line
  std::string Line = ReadBlockLine(F);
  if (UpperCase(Line).find("KNOTTYPE") != std::string::npos) {
    SetKnotTypeAsString(Line);
    Line = ReadBlockLine(F);
    if (FKnotType == ktNonUniform || FKnotType == ktCustom) {
      KnotsRead = ReadKnotText(Line);
      const std::string MinText = BlockFieldValue(ReadBlockLine(F));
      if (!IsNumberString(MinText)) throw EReadError("TBSpline.ReadDataFromFile - Error in field MinTParameter");
      const std::string MaxText = BlockFieldValue(ReadBlockLine(F));
      if (!IsNumberString(MaxText)) throw EReadError("TBSpline.ReadDataFromFile - Error in field MaxTParameter");
      if (FKnotType == ktCustom) {
        // The lines hold the effective range the writer put there (its full ten digits); the
        // fields lie one margin outside it.
        FCustomMinT = FieldOfEffectiveBound(TextToFloat(MinText), CustomRangeMargin);
        FCustomMaxT = -FieldOfEffectiveBound(-TextToFloat(MaxText), CustomRangeMargin);
      } else {
        FCustomMinT = TruncateKnotText(TextToFloat(MinText));
        FCustomMaxT = TruncateKnotText(TextToFloat(MaxText));
      }
      Line = ReadBlockLine(F);
    }
  }
  if (Line == "ForcedBezier") {
    FKnotType = ktBezier;
    Line = ReadBlockLine(F);
  }
  const std::string OrderText = BlockFieldValue(Line);
  if (!IsIntegerString(OrderText)) throw EReadError("Error in field BSpline.Order");
  const double OrderValue = TextToFloat(OrderText);
  if (OrderValue < 0 || OrderValue > MaxFileOrder) throw EReadError("Error in field BSpline.Order");
  FOrder = static_cast<int>(OrderValue);
  TPolyline::ReadDataFromFile(F);
  if (KnotsRead >= 0) CheckKnotLine(KnotsRead);
}

// Evaluation divides by knot differences and searches spans in ascending order: a knot line that
// decreases or is too short would only show later as NaN points or failed searches.
void TBSpline::CheckKnotLine(int KnotsRead) const {
  const int Needed = Count() + FOrder;
  if (KnotsRead < Needed)
    throw EReadError(Format("TBSpline.ReadDataFromFile - Error in field Knot: %d knots given, NumPoints + Order = %d",
                            KnotsRead, Needed));
  for (int j = 1; j < Needed; ++j)
    if (FKnot[static_cast<size_t>(j)] < FKnot[static_cast<size_t>(j - 1)])
      throw EReadError(Format("TBSpline.ReadDataFromFile - Error in field Knot: knot %d is less than knot %d", j + 1, j));
}

std::unique_ptr<TBSpline> LoadBSplineFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::in | std::ios::binary);
  if (!F) throw Exception("Cannot open file \"" + FileName + "\"");
  auto Result = std::make_unique<TBSpline>(4);
  if (ReadBlockLine(F) != "[TBSpline]") throw Exception("File does not contain a BSpline");
  Result->ReadDataFromFile(F);
  Result->CalcKnot();
  return Result;
}

TMVector ControlPoint(const TBSpline& Curve, int Index) { return PointToVector(*Curve.GetPoint(Index)); }

void SetControlPoint(TBSpline& Curve, int Index, const TMVector& V) {
  TRPoint* P = Curve.GetPoint(Index);
  P->X = V.X;
  P->Y = V.Y;
  P->Z = V.Z;
}

} // namespace hulvane
