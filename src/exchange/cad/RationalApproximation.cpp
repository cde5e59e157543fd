#include "exchange/cad/RationalApproximation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

namespace {

using TXYZ = std::array<double, 3>;

// The most control points a direction is refined to; beyond it the deviation reached is reported.
constexpr int MaxControlPoints = 480;
// Fitting samples in each knot span, and check points (between the samples) in each.
constexpr int SamplesPerSpanExtra = 4;
constexpr int ChecksPerSpan = 5;

// A clamped knot vector of degree P over [A, B] with its basis evaluations.
struct TKnots {
  int P = 0;
  std::vector<double> U;
  int Count() const { return static_cast<int>(U.size()) - P - 1; }

  // The usual span index: U[s] <= u < U[s + 1], the last non-empty span at the end.
  int Span(double u) const {
    const int n = Count() - 1;
    if (u >= U[static_cast<size_t>(n + 1)]) return n;
    if (u <= U[static_cast<size_t>(P)]) {
      int s = P;
      while (s < n && U[static_cast<size_t>(s + 1)] <= u) ++s;
      return s;
    }
    const auto It = std::upper_bound(U.begin() + P, U.begin() + n + 1, u);
    return static_cast<int>(It - U.begin()) - 1;
  }
  // The P + 1 basis values non-zero at u, for the control points Span - P .. Span.
  int Basis(double u, std::vector<double>& N) const {
    const int s = Span(u);
    N.assign(static_cast<size_t>(P + 1), 0.0);
    std::vector<double> Left(static_cast<size_t>(P + 1)), Right(static_cast<size_t>(P + 1));
    N[0] = 1;
    for (int j = 1; j <= P; ++j) {
      Left[static_cast<size_t>(j)] = u - U[static_cast<size_t>(s + 1 - j)];
      Right[static_cast<size_t>(j)] = U[static_cast<size_t>(s + j)] - u;
      double Saved = 0;
      for (int r = 0; r < j; ++r) {
        const double Den = Right[static_cast<size_t>(r + 1)] + Left[static_cast<size_t>(j - r)];
        const double Temp = Den != 0 ? N[static_cast<size_t>(r)] / Den : 0;
        N[static_cast<size_t>(r)] = Saved + Right[static_cast<size_t>(r + 1)] * Temp;
        Saved = Left[static_cast<size_t>(j - r)] * Temp;
      }
      N[static_cast<size_t>(j)] = Saved;
    }
    return s - P;
  }
  // The distinct knot values from A to B.
  std::vector<double> Breaks() const {
    std::vector<double> B;
    for (size_t i = static_cast<size_t>(P); i + static_cast<size_t>(P) < U.size(); ++i)
      if (B.empty() || U[i] > B.back()) B.push_back(U[i]);
    return B;
  }
  // Every non-empty span halved (the knot inserted once).
  TKnots Refined() const {
    const std::vector<double> B = Breaks();
    TKnots R{P, {}};
    for (size_t i = 0; i < U.size(); ++i) {
      R.U.push_back(U[i]);
      if (i + 1 < U.size() && U[i + 1] > U[i] && i >= static_cast<size_t>(P) && i + 1 <= U.size() - 1 - P)
        R.U.push_back((U[i] + U[i + 1]) / 2);
    }
    return R;
  }
};

// The clamped vector over [A, B] keeping the interior knots of AKnots (with their multiplicity).
TKnots ClampedKnots(int P, const std::vector<double>& AKnots, double A, double B) {
  TKnots K{P, {}};
  K.U.assign(static_cast<size_t>(P + 1), A);
  for (double k : AKnots)
    if (k > A && k < B) K.U.push_back(k);
  K.U.insert(K.U.end(), static_cast<size_t>(P + 1), B);
  return K;
}

// The fitting parameters: the span ends and evenly spaced values inside each span.
std::vector<double> FitParameters(const TKnots& K) {
  const std::vector<double> B = K.Breaks();
  const int PerSpan = K.P + SamplesPerSpanExtra;
  std::vector<double> T;
  for (size_t i = 0; i + 1 < B.size(); ++i)
    for (int j = 0; j < PerSpan; ++j) T.push_back(B[i] + (B[i + 1] - B[i]) * j / PerSpan);
  T.push_back(B.back());
  return T;
}

// The check parameters, placed away from the fitting ones.
std::vector<double> CheckParameters(const TKnots& K) {
  const std::vector<double> B = K.Breaks();
  std::vector<double> T;
  for (size_t i = 0; i + 1 < B.size(); ++i)
    for (int j = 0; j < ChecksPerSpan; ++j) T.push_back(B[i] + (B[i + 1] - B[i]) * (j + 0.37) / ChecksPerSpan);
  T.push_back(B.back());
  return T;
}

// The least-squares control points over K of the values AValues at the parameters AT, the first
// and last control points fixed at the first and last values (the form's ends are kept exactly).
std::vector<TXYZ> FitValues(const TKnots& K, const std::vector<double>& AT, const std::vector<TXYZ>& AValues) {
  const int n = K.Count();
  std::vector<TXYZ> Q(static_cast<size_t>(n), TXYZ{0, 0, 0});
  Q.front() = AValues.front();
  Q.back() = AValues.back();
  const int m = n - 2;
  if (m <= 0) return Q;
  // The normal equations of the interior points, banded with half width P.
  const int W = K.P;
  std::vector<double> A(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
  std::vector<TXYZ> Rhs(static_cast<size_t>(m), TXYZ{0, 0, 0});
  std::vector<double> N;
  for (size_t s = 0; s < AT.size(); ++s) {
    const int First = K.Basis(AT[s], N);
    TXYZ R = AValues[s];
    for (int a = 0; a <= K.P; ++a) {
      const int i = First + a;
      if (i == 0 || i == n - 1)
        for (int c = 0; c < 3; ++c) R[static_cast<size_t>(c)] -= N[static_cast<size_t>(a)] * Q[static_cast<size_t>(i)][static_cast<size_t>(c)];
    }
    for (int a = 0; a <= K.P; ++a) {
      const int i = First + a - 1;
      if (i < 0 || i >= m) continue;
      for (int c = 0; c < 3; ++c) Rhs[static_cast<size_t>(i)][static_cast<size_t>(c)] += N[static_cast<size_t>(a)] * R[static_cast<size_t>(c)];
      for (int b = 0; b <= K.P; ++b) {
        const int j = First + b - 1;
        if (j < 0 || j >= m) continue;
        A[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)] += N[static_cast<size_t>(a)] * N[static_cast<size_t>(b)];
      }
    }
  }
  // Cholesky within the band.
  auto At = [&](int i, int j) -> double& { return A[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)]; };
  for (int j = 0; j < m; ++j) {
    double D = At(j, j);
    for (int k = std::max(0, j - W); k < j; ++k) D -= At(j, k) * At(j, k);
    D = std::sqrt(std::max(D, 1e-300));
    At(j, j) = D;
    for (int i = j + 1; i < std::min(m, j + W + 1); ++i) {
      double S = At(i, j);
      for (int k = std::max(0, i - W); k < j; ++k) S -= At(i, k) * At(j, k);
      At(i, j) = S / D;
    }
  }
  for (int c = 0; c < 3; ++c) {
    std::vector<double> Y(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
      double S = Rhs[static_cast<size_t>(i)][static_cast<size_t>(c)];
      for (int k = std::max(0, i - W); k < i; ++k) S -= At(i, k) * Y[static_cast<size_t>(k)];
      Y[static_cast<size_t>(i)] = S / At(i, i);
    }
    for (int i = m - 1; i >= 0; --i) {
      double S = Y[static_cast<size_t>(i)];
      for (int k = i + 1; k < std::min(m, i + W + 1); ++k) S -= At(k, i) * Y[static_cast<size_t>(k)];
      Y[static_cast<size_t>(i)] = S / At(i, i);
      Q[static_cast<size_t>(i + 1)][static_cast<size_t>(c)] = Y[static_cast<size_t>(i)];
    }
  }
  return Q;
}

double Distance(const TXYZ& A, const TXYZ& B) {
  return std::sqrt((A[0] - B[0]) * (A[0] - B[0]) + (A[1] - B[1]) * (A[1] - B[1]) + (A[2] - B[2]) * (A[2] - B[2]));
}

// A control net with weights over two knot vectors (a curve has one row).
struct TRationalForm {
  TKnots U, V;
  int NU = 0, NV = 1;
  std::vector<TXYZ> P;     // I fastest
  std::vector<double> Wt;  // likewise

  TXYZ Point(double u, double v) const {
    std::vector<double> Nu, Nv{1.0};
    const int Iu = U.Basis(u, Nu);
    const int Iv = NV > 1 ? V.Basis(v, Nv) : 0;
    double S[4] = {0, 0, 0, 0};
    for (size_t b = 0; b < Nv.size(); ++b)
      for (size_t a = 0; a < Nu.size(); ++a) {
        const size_t K = static_cast<size_t>(Iv + static_cast<int>(b)) * static_cast<size_t>(NU) +
                         static_cast<size_t>(Iu + static_cast<int>(a));
        const double F = Nu[a] * Nv[b] * Wt[K];
        for (int c = 0; c < 3; ++c) S[c] += F * P[K][static_cast<size_t>(c)];
        S[3] += F;
      }
    return {S[0] / S[3], S[1] / S[3], S[2] / S[3]};
  }
};

// A knot vector that rises (never falls) over the control points it serves, all its values finite,
// with a span of positive length between its clamped ends.
bool KnotsServe(const TKnots& K, int ACount) {
  if (K.P < 1 || ACount < 2 || K.U.size() != static_cast<size_t>(ACount + K.P + 1)) return false;
  for (size_t i = 0; i < K.U.size(); ++i)
    if (!std::isfinite(K.U[i]) || (i > 0 && K.U[i] < K.U[i - 1])) return false;
  return K.U[static_cast<size_t>(K.P)] < K.U[static_cast<size_t>(ACount)];
}

// A form read from a file is evaluated only when its knots, net and weights fit one another: a
// damaged file must not make the evaluation read outside the net.
void CheckForm(const TRationalForm& F, bool Surface, const char* AWhere) {
  const size_t Points = static_cast<size_t>(F.NU) * static_cast<size_t>(F.NV);
  bool Sound = KnotsServe(F.U, F.NU) && (!Surface || KnotsServe(F.V, F.NV)) && F.P.size() == Points &&
               F.Wt.size() == Points;
  for (size_t i = 0; Sound && i < Points; ++i) {
    Sound = std::isfinite(F.Wt[i]) && F.Wt[i] > 0;
    for (int c = 0; Sound && c < 3; ++c) Sound = std::isfinite(F.P[i][static_cast<size_t>(c)]);
  }
  if (!Sound)
    throw Exception(std::string(AWhere) +
                    " - The rational form's knots, control points and weights do not fit one another");
}

bool WeightsDiffer(const std::vector<double>& W) {
  for (double w : W)
    if (std::fabs(w - W.front()) > 1e-12 * std::max(1.0, std::fabs(W.front()))) return true;
  return false;
}

// The non-rational net (NU x NV, I fastest) over KU and KV fitted to the rational form.
std::vector<TXYZ> FitForm(const TRationalForm& F, const TKnots& KU, const TKnots& KV, bool Surface) {
  const std::vector<double> TU = FitParameters(KU);
  const std::vector<double> TV = Surface ? FitParameters(KV) : std::vector<double>{0.0};
  const int NU = KU.Count(), NV = Surface ? KV.Count() : 1;
  // Rows in U first: a fit over KU of every row of samples ...
  std::vector<std::vector<TXYZ>> Rows(TV.size());
  for (size_t t = 0; t < TV.size(); ++t) {
    std::vector<TXYZ> Values;
    Values.reserve(TU.size());
    for (double u : TU) Values.push_back(F.Point(u, TV[t]));
    Rows[t] = FitValues(KU, TU, Values);
  }
  std::vector<TXYZ> Net(static_cast<size_t>(NU) * static_cast<size_t>(NV));
  if (!Surface) {
    for (int i = 0; i < NU; ++i) Net[static_cast<size_t>(i)] = Rows[0][static_cast<size_t>(i)];
    return Net;
  }
  // ... then every column of those points over KV (the tensor product's least squares).
  for (int i = 0; i < NU; ++i) {
    std::vector<TXYZ> Column;
    for (size_t t = 0; t < TV.size(); ++t) Column.push_back(Rows[t][static_cast<size_t>(i)]);
    const std::vector<TXYZ> Q = FitValues(KV, TV, Column);
    for (int j = 0; j < NV; ++j) Net[static_cast<size_t>(j) * static_cast<size_t>(NU) + static_cast<size_t>(i)] = Q[static_cast<size_t>(j)];
  }
  return Net;
}

double FormDeviation(const TRationalForm& F, const TKnots& KU, const TKnots& KV, const std::vector<TXYZ>& Net,
                     bool Surface) {
  TRationalForm Fitted{KU, KV, KU.Count(), Surface ? KV.Count() : 1, Net,
                       std::vector<double>(Net.size(), 1.0)};
  const std::vector<double> TU = CheckParameters(KU);
  const std::vector<double> TV = Surface ? CheckParameters(KV) : std::vector<double>{0.0};
  double Worst = 0;
  for (double v : TV)
    for (double u : TU) Worst = std::max(Worst, Distance(F.Point(u, v), Fitted.Point(u, v)));
  return Worst;
}

// Refines both directions, from the starting knots KU and KV, until the fit is within ATolerance
// or a direction would pass the limit; KU, KV and Net hold the last fit.
TRationalApproximation Approximate(const TRationalForm& F, double ATolerance, bool Surface, TKnots& KU, TKnots& KV,
                                   std::vector<TXYZ>& Net) {
  TRationalApproximation Result;
  Result.Approximated = true;
  for (;;) {
    Net = FitForm(F, KU, KV, Surface);
    Result.Deviation = FormDeviation(F, KU, KV, Net, Surface);
    Result.WithinTolerance = Result.Deviation <= ATolerance;
    // The check points are a sample: the fit aims at half the tolerance, so that the deviation
    // between them stays within it too.
    if (Result.Deviation <= ATolerance / 2) break;
    const TKnots NextU = KU.Refined(), NextV = Surface ? KV.Refined() : KV;
    if (NextU.Count() > MaxControlPoints || (Surface && NextV.Count() > MaxControlPoints)) break;
    KU = NextU;
    KV = NextV;
  }
  return Result;
}

std::vector<double> FullKnots(const TBSpline& ACurve) {
  std::unique_ptr<TBSpline> C = ACurve.Copy();
  C->CalcKnot();
  return C->Knots();
}

} // namespace

TRationalApproximation ApproximateRationalCurve(TBSpline& ACurve, double ATolerance) {
  const int N = ACurve.Count();
  std::vector<double> W;
  for (int i = 0; i < N; ++i) W.push_back(ACurve.GetPoint(i)->R);
  if (N < 2 || !WeightsDiffer(W)) return {};
  const int P = ACurve.Order() - 1;
  TRationalForm F;
  F.U = TKnots{P, FullKnots(ACurve)};
  F.NU = N;
  for (int i = 0; i < N; ++i) {
    const TRPoint& Pt = *ACurve.GetPoint(i);
    F.P.push_back({Pt.X, Pt.Y, Pt.Z});
  }
  F.Wt = W;
  // A curve may hold fewer points than its knots call for: the knots of the points it holds.
  if (F.U.U.size() > static_cast<size_t>(N + P + 1)) F.U.U.resize(static_cast<size_t>(N + P + 1));
  CheckForm(F, false, "ApproximateRationalCurve");
  // The range the file gave (a custom range is read back a margin inside its fields).
  double A = ACurve.MinT(), B = ACurve.MaxT();
  if (ACurve.KnotType() == ktCustom) {
    A = std::max(F.U.U[static_cast<size_t>(P)], ACurve.CustomMinT());
    B = std::min(F.U.U[static_cast<size_t>(N)], ACurve.CustomMaxT());
  }
  if (!(A < B)) throw Exception("ApproximateRationalCurve - The rational curve's parameter range is empty");
  // The fit starts from the form's own interior knots, clamped over its parameter range.
  TKnots KU = ClampedKnots(P, F.U.U, A, B), KV;
  std::vector<TXYZ> Net;
  const TRationalApproximation Result = Approximate(F, ATolerance, false, KU, KV, Net);
  ACurve.Clear();
  for (const TXYZ& Q : Net) ACurve.Add(Q[0], Q[1], Q[2])->R = 1;
  ACurve.SetOrder(P + 1);
  // Knots clamped at the range's ends: the knots themselves give the range.
  ACurve.SetKnotType(ktNonUniform);
  ACurve.SetKnots(KU.U);
  return Result;
}

TRationalApproximation ApproximateRationalSurface(TBSplineSurface& ASurface, double ATolerance) {
  const int NU = ASurface.NumU(), NV = ASurface.NumV();
  TRationalForm F;
  F.NU = NU;
  F.NV = NV;
  for (int j = 0; j < NV; ++j)
    for (int i = 0; i < NU; ++i) {
      const TRPoint& Pt = ASurface.PointAt(i, j);
      F.P.push_back({Pt.X, Pt.Y, Pt.Z});
      F.Wt.push_back(Pt.R);
    }
  if (NU < 2 || NV < 2 || !WeightsDiffer(F.Wt)) return {};
  std::unique_ptr<TBSplineSurface> Full = ASurface.Copy();
  Full->CalcKnots();
  const int PU = ASurface.OrderU() - 1, PV = ASurface.OrderV() - 1;
  F.U = TKnots{PU, Full->KnotsU()};
  F.V = TKnots{PV, Full->KnotsV()};
  if (F.U.U.size() > static_cast<size_t>(NU + PU + 1)) F.U.U.resize(static_cast<size_t>(NU + PU + 1));
  if (F.V.U.size() > static_cast<size_t>(NV + PV + 1)) F.V.U.resize(static_cast<size_t>(NV + PV + 1));
  CheckForm(F, true, "ApproximateRationalSurface");
  double U0 = ASurface.MinU(), U1 = ASurface.MaxU(), V0 = ASurface.MinV(), V1 = ASurface.MaxV();
  if (ASurface.KnotType() == ktCustom) {
    U0 = std::max(F.U.U[static_cast<size_t>(PU)], ASurface.CustomMinU());
    U1 = std::min(F.U.U[static_cast<size_t>(NU)], ASurface.CustomMaxU());
    V0 = std::max(F.V.U[static_cast<size_t>(PV)], ASurface.CustomMinV());
    V1 = std::min(F.V.U[static_cast<size_t>(NV)], ASurface.CustomMaxV());
  }
  if (!(U0 < U1 && V0 < V1))
    throw Exception("ApproximateRationalSurface - The rational surface's parameter range is empty");
  TKnots KU = ClampedKnots(PU, F.U.U, U0, U1), KV = ClampedKnots(PV, F.V.U, V0, V1);
  std::vector<TXYZ> Net;
  const TRationalApproximation Result = Approximate(F, ATolerance, true, KU, KV, Net);
  const int MU = KU.Count(), MV = KV.Count();
  ASurface.DefineSurface(MU, MV);
  ASurface.SetOrderU(PU + 1);
  ASurface.SetOrderV(PV + 1);
  for (int j = 0; j < MV; ++j)
    for (int i = 0; i < MU; ++i) {
      const TXYZ& Q = Net[static_cast<size_t>(j) * static_cast<size_t>(MU) + static_cast<size_t>(i)];
      TRPoint* Pt = ASurface.GetPoint(i, j);
      Pt->XYZ(Q[0], Q[1], Q[2]);
      Pt->R = 1;
    }
  ASurface.SetKnotType(ktNonUniform);
  ASurface.SetKnotsU(KU.U);
  ASurface.SetKnotsV(KV.U);
  ASurface.SetNURBS(false);
  return Result;
}

std::string RationalApproximationMessage(const std::string& AWhat, const TRationalApproximation& AResult,
                                         double ATolerance) {
  char Text[256];
  if (AResult.WithinTolerance)
    std::snprintf(Text, sizeof Text, "Information: %s approximated by a non-rational B-spline within %.3g",
                  AWhat.c_str(), AResult.Deviation);
  else
    std::snprintf(Text, sizeof Text,
                  "Warning: %s approximated by a non-rational B-spline within %.3g only (%.3g asked for)",
                  AWhat.c_str(), AResult.Deviation, ATolerance);
  return Text;
}

} // namespace hulvane
