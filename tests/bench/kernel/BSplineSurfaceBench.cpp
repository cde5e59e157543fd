// Throughput of B-spline surface evaluation against a plain de Boor evaluator written here (flat
// control points, span by binary search, the triangular de Boor scheme in U on each row of the
// span, then in V), on the same knots and net: Fuv must reach 0.8 and Derivatives 0.5 of its
// points a second, on a 50 x 40 and a 500 x 500 bicubic net. The parameters are sampled as
// shading meshes and sections do (parameter lines: one U, many V) and as closest-point searches
// do (scattered pairs: on the large net every point is a wait for memory). Prints the figures and
// ratios; exits 1 when a target is missed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "kernel/BSplineSurface.h"

using namespace hulvane;

namespace {

using TClock = std::chrono::steady_clock;

// The textbook evaluator: nothing of the kernel's code.
struct TPlainSurface {
  int NumU = 0, NumV = 0, DegU = 0, DegV = 0;
  std::vector<double> KU, KV, XYZ; // XYZ: point (i, j) at 3 (i + j NumU)

  explicit TPlainSurface(TBSplineSurface& S)
      : NumU(S.NumU()), NumV(S.NumV()), DegU(S.OrderU() - 1), DegV(S.OrderV() - 1) {
    for (int j = 0; j < NumU + DegU + 1; ++j) KU.push_back(S.KnotU(j));
    for (int j = 0; j < NumV + DegV + 1; ++j) KV.push_back(S.KnotV(j));
    for (int j = 0; j < NumV; ++j)
      for (int i = 0; i < NumU; ++i) {
        const TMVector P = S.VectorAt(i, j);
        XYZ.insert(XYZ.end(), {P.X, P.Y, P.Z});
      }
  }

  // k with K[k] <= t < K[k + 1], the last span at the upper end.
  static int Span(const std::vector<double>& K, int N, int p, double t) {
    if (t >= K[N]) return N - 1;
    return static_cast<int>(std::upper_bound(K.begin() + p, K.begin() + N, t) - K.begin()) - 1;
  }

  // de Boor on p + 1 points of three coordinates, in place; the result in D[p].
  static void DeBoor(double (*D)[3], const std::vector<double>& K, int k, int p, double t) {
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const double a = (t - K[j + k - p]) / (K[j + 1 + k - r] - K[j + k - p]);
        for (int c = 0; c < 3; ++c) D[j][c] = (1 - a) * D[j - 1][c] + a * D[j][c];
      }
  }

  void Point(double u, double v, double* Out) const {
    const int ku = Span(KU, NumU, DegU, u), kv = Span(KV, NumV, DegV, v);
    double Rows[8][3], D[8][3];
    for (int l = 0; l <= DegV; ++l) {
      const double* Row = &XYZ[3 * static_cast<size_t>(ku - DegU + (kv - DegV + l) * NumU)];
      for (int i = 0; i <= DegU; ++i)
        for (int c = 0; c < 3; ++c) D[i][c] = Row[3 * i + c];
      DeBoor(D, KU, ku, DegU, u);
      for (int c = 0; c < 3; ++c) Rows[l][c] = D[DegU][c];
    }
    DeBoor(Rows, KV, kv, DegV, v);
    for (int c = 0; c < 3; ++c) Out[c] = Rows[DegV][c];
  }
};

using TParameters = std::vector<std::pair<double, double>>;

TParameters LineSamples(TBSplineSurface& S, int Lines, int PerLine) {
  TParameters P;
  for (int a = 0; a < Lines; ++a)
    for (int b = 0; b < PerLine; ++b)
      P.emplace_back(S.MinU() + (S.MaxU() - S.MinU()) * a / (Lines - 1),
                     S.MinV() + (S.MaxV() - S.MinV()) * b / (PerLine - 1));
  return P;
}

TParameters ScatteredSamples(TBSplineSurface& S, int Count) {
  std::mt19937 Random(11);
  std::uniform_real_distribution<double> F(0, 1);
  TParameters P;
  for (int k = 0; k < Count; ++k)
    P.emplace_back(S.MinU() + (S.MaxU() - S.MinU()) * F(Random), S.MinV() + (S.MaxV() - S.MinV()) * F(Random));
  return P;
}

// Million points a second of each evaluator: the best of several rounds, each round timing one
// pass of every evaluator in turn, so that load from other work weighs on all alike.
template <typename... Evaluate> std::vector<double> Throughputs(const TParameters& P, Evaluate&&... E) {
  std::vector<double> Best(sizeof...(E), 1e300);
  for (int Round = 0; Round < 9; ++Round) {
    size_t k = 0;
    auto Time = [&](auto& F) {
      const auto Start = TClock::now();
      for (const auto& [u, v] : P) F(u, v);
      Best[k] = std::min(Best[k], std::chrono::duration<double>(TClock::now() - Start).count());
      ++k;
    };
    (Time(E), ...);
  }
  for (double& B : Best) B = static_cast<double>(P.size()) / B / 1e6;
  return Best;
}

volatile double Sink;

bool Measure(int NumU, int NumV) {
  TBSplineSurface S(NumU, NumV);
  for (int i = 0; i < NumU; ++i)
    for (int j = 0; j < NumV; ++j)
      S.GetPoint(i, j)->XYZ(i + 0.1 * std::sin(j), j + 0.1 * std::cos(i), std::sin(0.05 * i) * std::cos(0.07 * j));
  S.CalcKnots();
  const TPlainSurface Plain(S);
  bool Met = true;
  const struct {
    const char* Name;
    TParameters P;
  } Orders[] = {{"parameter lines", LineSamples(S, 200, 200)}, {"scattered", ScatteredSamples(S, 40000)}};
  for (const auto& O : Orders) {
    // The values agree before they are timed.
    double Worst = 0;
    for (const auto& [u, v] : O.P) {
      double Q[3];
      Plain.Point(u, v, Q);
      const TMVector F = S.Fuv(u, v), D = S.Derivatives(u, v).Q;
      Worst = std::max({Worst, std::abs(F.X - Q[0]), std::abs(F.Y - Q[1]), std::abs(F.Z - Q[2]),
                        std::abs(D.X - Q[0]), std::abs(D.Y - Q[1]), std::abs(D.Z - Q[2])});
    }
    const std::vector<double> T = Throughputs(
        O.P,
        [&](double u, double v) {
          double Q[3];
          Plain.Point(u, v, Q);
          Sink = Q[0] + Q[1] + Q[2];
        },
        [&](double u, double v) {
          const TMVector Q = S.Fuv(u, v);
          Sink = Q.X + Q.Y + Q.Z;
        },
        [&](double u, double v) {
          const TSurfaceDerivatives D = S.Derivatives(u, v);
          Sink = D.Q.X + D.Qu.Y + D.Quv.Z;
        });
    const double Base = T[0], Fuv = T[1], Derivatives = T[2];
    const bool FuvMet = Fuv >= 0.8 * Base, DerivativesMet = Derivatives >= 0.5 * Base;
    std::printf("%4d x %-4d %-16s de Boor %6.2f   Fuv %6.2f (%.2fx, target 0.8)   Derivatives %6.2f (%.2fx, "
                "target 0.5)   Mpoints/s   largest difference %.1e%s\n",
                NumU, NumV, O.Name, Base, Fuv, Fuv / Base, Derivatives, Derivatives / Base, Worst,
                FuvMet && DerivativesMet ? "   met" : "   MISSED");
    Met = Met && FuvMet && DerivativesMet;
    if (Worst > 1e-12) Met = false;
  }
  return Met;
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("B-spline surface evaluation, bicubic, best of 9 rounds\n");
  const bool Small = Measure(50, 40);
  const bool Large = Measure(500, 500);
  return Small && Large ? 0 : 1;
}
