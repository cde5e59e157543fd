#include "kernel/GregorySurface.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

using namespace vecmath;

// A += S B
void AddScaled(TMVector& A, const TMVector& B, double S) {
  A.X += S * B.X;
  A.Y += S * B.Y;
  A.Z += S * B.Z;
}

// The cubic Bernstein values and their first and second derivatives at t.
struct TBernstein {
  double B[4], D1[4], D2[4];
  explicit TBernstein(double t) {
    const double s = 1 - t;
    B[0] = s * s * s;
    B[1] = 3 * t * s * s;
    B[2] = 3 * t * t * s;
    B[3] = t * t * t;
    D1[0] = -3 * s * s;
    D1[1] = 3 * (3 * t * t - 4 * t + 1);
    D1[2] = 3 * t * (2 - 3 * t);
    D1[3] = 3 * t * t;
    D2[0] = 6 * s;
    D2[1] = 6 * (3 * t - 2);
    D2[2] = 6 * (1 - 3 * t);
    D2[3] = 6 * t;
  }
};

// The four inner pairs: net position, the point serving the U edges (A), the one serving the V
// edges (B), and the signs of d(beta)/dU and d(alpha)/dV, where Q = (alpha A + beta B) / (alpha + beta).
struct TInnerPair {
  int a, b, A, B;
  double su, sv;
};
constexpr TInnerPair InnerPairs[4] = {
    {1, 1, 5, 16, +1, +1}, {2, 1, 6, 17, -1, +1}, {1, 2, 9, 18, +1, -1}, {2, 2, 10, 19, -1, -1}};

double Alpha(const TInnerPair& Pair, double V) { return Pair.sv > 0 ? V : 1 - V; }
double Beta(const TInnerPair& Pair, double U) { return Pair.su > 0 ? U : 1 - U; }

// At a corner every blend is 0 / 0; there the inner points carry no weight anyway.
bool AtCorner(double U, double V) {
  constexpr double Tol = 1e-5;
  return std::fabs(U + V) < Tol || std::fabs(1 - U + V) < Tol || std::fabs(1 + U - V) < Tol ||
         std::fabs(2 - U - V) < Tol;
}

// Bivariate polynomials of degree up to 7 in each variable: C[i][j] multiplies U^i V^j.
struct TPoly {
  double C[8][8] = {};
};

// A (U^i V^j coefficients of a polynomial of degree <= 1 in total) times P.
TPoly MultiplyLinear(const TPoly& P, double c0, double cu, double cv) {
  TPoly R;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const double x = P.C[i][j];
      if (x == 0) continue;
      R.C[i][j] += c0 * x;
      if (i < 7) R.C[i + 1][j] += cu * x;
      if (j < 7) R.C[i][j + 1] += cv * x;
    }
  return R;
}

// The power coefficients of the cubic Bernstein function k in t, as (coefficient of t^0..t^3).
constexpr double BernsteinPower[4][4] = {{1, -3, 3, -1}, {0, 3, -6, 3}, {0, 0, 3, -3}, {0, 0, 0, 1}};

TPoly BernsteinProduct(int a, int b) {
  TPoly R;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) R.C[i][j] = BernsteinPower[a][i] * BernsteinPower[b][j];
  return R;
}

double Binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// The coefficients of P in the degree-7 Bernstein basis of both variables: result [i][j] belongs to
// the U index i and the V index j.
TPoly ToBernstein7(const TPoly& P) {
  TPoly T, R;
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i <= k; ++i) T.C[k][j] += Binomial(k, i) / Binomial(7, i) * P.C[i][j];
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k)
      for (int j = 0; j <= k; ++j) R.C[i][k] += Binomial(k, j) / Binomial(7, j) * T.C[i][j];
  return R;
}

// The linear factors of the common denominator (U + V)(1 - U + V)(1 + U - V)(2 - U - V), as
// (constant, U, V) coefficients; factor k is the denominator of inner pair k.
constexpr double DenominatorFactors[4][3] = {{0, 1, 1}, {1, -1, 1}, {1, 1, -1}, {2, -1, -1}};

} // namespace

TGregorySurface::TGregorySurface() {
  for (auto& Point : FPoints) Point = std::make_unique<TRPoint>();
  FUSegments = 25;
  FVSegments = 25;
  FISegments = 50;
}

TGregorySurface::~TGregorySurface() = default;

TMVector TGregorySurface::P(int Index) const {
  const TRPoint& Q = *FPoints[static_cast<size_t>(Index)];
  return {Q.X, Q.Y, Q.Z};
}

void TGregorySurface::SetPoint(int Index, const TRPoint& Val) { FPoints[static_cast<size_t>(Index)]->Assign(Val); }

void TGregorySurface::Assign(const TGregorySurface& ASurface) {
  if (&ASurface == this) return;
  for (int k = 0; k < PointCount; ++k) SetPoint(k, *ASurface.GetPoint(k));
}

std::unique_ptr<TGregorySurface> TGregorySurface::Copy() const {
  auto Result = std::make_unique<TGregorySurface>();
  Result->Assign(*this);
  return Result;
}

void TGregorySurface::Transform(const TMMatrix& AMatrix) {
  for (auto& Point : FPoints) Point->Transform(AMatrix);
}

void TGregorySurface::Transform(const TTransformationFunction& AFunction) {
  for (auto& Point : FPoints) Point->Transform(AFunction);
}

TMaxMin TGregorySurface::Size() const {
  TMaxMin Result;
  ClearMaxMin(Result);
  for (const auto& Point : FPoints) UpdateMaxMin(*Point, Result);
  return Result;
}

TMVector TGregorySurface::Fuv(double U, double V) {
  TMVector Q[4][4];
  for (int k = 0; k < 16; ++k) Q[k % 4][k / 4] = P(k);
  if (!AtCorner(U, V))
    for (const auto& Pair : InnerPairs) {
      const double a = Alpha(Pair, V), b = Beta(Pair, U);
      Q[Pair.a][Pair.b] = Mul(Add(Mul(P(Pair.A), a), Mul(P(Pair.B), b)), 1 / (a + b));
    }
  const TBernstein Bu(U), Bv(V);
  TMVector Result;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) AddScaled(Result, Q[a][b], Bu.B[a] * Bv.B[b]);
  return Result;
}

TSurfaceDerivatives TGregorySurface::Derivatives(double U, double V) {
  // Net points and their parameter derivatives; only the blended inner points move.
  TMVector Q[4][4], QU[4][4], QV[4][4], QUU[4][4], QVV[4][4], QUV[4][4];
  for (int k = 0; k < 16; ++k) Q[k % 4][k / 4] = P(k);
  if (!AtCorner(U, V))
    for (const auto& Pair : InnerPairs) {
      const double a = Alpha(Pair, V), b = Beta(Pair, U), s = a + b;
      const TMVector A = P(Pair.A), B = P(Pair.B), Delta = Sub(B, A);
      const int i = Pair.a, j = Pair.b;
      Q[i][j] = Mul(Add(Mul(A, a), Mul(B, b)), 1 / s);
      QU[i][j] = Mul(Delta, Pair.su * a / (s * s));
      QV[i][j] = Mul(Delta, -Pair.sv * b / (s * s));
      QUU[i][j] = Mul(Delta, -2 * a / (s * s * s));
      QVV[i][j] = Mul(Delta, 2 * b / (s * s * s));
      QUV[i][j] = Mul(Delta, Pair.su * Pair.sv * (b - a) / (s * s * s));
    }
  const TBernstein Bu(U), Bv(V);
  TSurfaceDerivatives R;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      const double u0 = Bu.B[a], u1 = Bu.D1[a], u2 = Bu.D2[a];
      const double v0 = Bv.B[b], v1 = Bv.D1[b], v2 = Bv.D2[b];
      AddScaled(R.Q, Q[a][b], u0 * v0);
      AddScaled(R.Qu, Q[a][b], u1 * v0);
      AddScaled(R.Qu, QU[a][b], u0 * v0);
      AddScaled(R.Qv, Q[a][b], u0 * v1);
      AddScaled(R.Qv, QV[a][b], u0 * v0);
      AddScaled(R.Quu, Q[a][b], u2 * v0);
      AddScaled(R.Quu, QU[a][b], 2 * u1 * v0);
      AddScaled(R.Quu, QUU[a][b], u0 * v0);
      AddScaled(R.Qvv, Q[a][b], u0 * v2);
      AddScaled(R.Qvv, QV[a][b], 2 * u0 * v1);
      AddScaled(R.Qvv, QVV[a][b], u0 * v0);
      AddScaled(R.Quv, Q[a][b], u1 * v1);
      AddScaled(R.Quv, QV[a][b], u1 * v0);
      AddScaled(R.Quv, QU[a][b], u0 * v1);
      AddScaled(R.Quv, QUV[a][b], u0 * v0);
    }
  return R;
}

void TGregorySurface::DrawPolygon(IGraphics& View) {
  static constexpr int Boundary[] = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 0};
  View.LineStart(*FPoints[0]);
  for (size_t k = 1; k < std::size(Boundary); ++k) View.LineNext(*FPoints[static_cast<size_t>(Boundary[k])]);
  View.LineFinish();
  static constexpr int Spokes[8][2] = {{1, 16}, {2, 17}, {4, 5}, {8, 9}, {7, 6}, {11, 10}, {13, 18}, {14, 19}};
  for (const auto& S : Spokes) View.Line(*FPoints[static_cast<size_t>(S[0])], *FPoints[static_cast<size_t>(S[1])]);
}

void TGregorySurface::BezierMesh(double U, double V, TMesh& AMesh) const {
  TMVector Q[16];
  for (int k = 0; k < 16; ++k) Q[k] = P(k);
  if (!AtCorner(U, V))
    for (const auto& Pair : InnerPairs) {
      const double a = Alpha(Pair, V), b = Beta(Pair, U);
      Q[Pair.a + 4 * Pair.b] = Mul(Add(Mul(P(Pair.A), a), Mul(P(Pair.B), b)), 1 / (a + b));
    }
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) AMesh.GetPoint(I, J)->Assign(Q[4 * I + J]);
}

void TGregorySurface::AssignTo(TBSplineSurface& ABSplineSurface) const {
  // The patch is N(U, V) / D(U, V) with D the product of the four blend denominators; each point
  // Pk contributes Wk(U, V) Pk to N. Both are of degree 7 in U and in V, so their Bernstein
  // coefficients give the weights (of D) and the homogeneous control points (of N) exactly.
  TPoly One;
  One.C[0][0] = 1;
  TPoly D = One;
  for (const auto& F : DenominatorFactors) D = MultiplyLinear(D, F[0], F[1], F[2]);

  TPoly W[PointCount];
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      const TPoly Basis = BernsteinProduct(a, b);
      int Pair = -1;
      for (int k = 0; k < 4; ++k)
        if (InnerPairs[k].a == a && InnerPairs[k].b == b) Pair = k;
      if (Pair < 0) {
        TPoly T = Basis;
        for (const auto& F : DenominatorFactors) T = MultiplyLinear(T, F[0], F[1], F[2]);
        const int k = a + 4 * b;
        for (int i = 0; i < 8; ++i)
          for (int j = 0; j < 8; ++j) W[k].C[i][j] += T.C[i][j];
        continue;
      }
      // (alpha A + beta B) times the three other denominator factors.
      const TInnerPair& IP = InnerPairs[Pair];
      TPoly T = Basis;
      for (int f = 0; f < 4; ++f)
        if (f != Pair) T = MultiplyLinear(T, DenominatorFactors[f][0], DenominatorFactors[f][1], DenominatorFactors[f][2]);
      const TPoly TA = IP.sv > 0 ? MultiplyLinear(T, 0, 0, 1) : MultiplyLinear(T, 1, 0, -1);
      const TPoly TB = IP.su > 0 ? MultiplyLinear(T, 0, 1, 0) : MultiplyLinear(T, 1, -1, 0);
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
          W[IP.A].C[i][j] += TA.C[i][j];
          W[IP.B].C[i][j] += TB.C[i][j];
        }
    }
  const TPoly Weights = ToBernstein7(D);
  TPoly Coefficients[PointCount];
  for (int k = 0; k < PointCount; ++k) Coefficients[k] = ToBernstein7(W[k]);

  ABSplineSurface.Clear();
  ABSplineSurface.DefineSurface(8, 8);
  ABSplineSurface.SetKnotType(ktBezier);
  ABSplineSurface.SetNURBS(true);
  ABSplineSurface.CalcKnots();
  // Control point (I, J) has the V index I and the U index J of the patch.
  for (int I = 0; I < 8; ++I)
    for (int J = 0; J < 8; ++J) {
      const double w = Weights.C[J][I];
      TMVector Sum;
      for (int k = 0; k < PointCount; ++k) AddScaled(Sum, P(k), Coefficients[k].C[J][I]);
      TRPoint* Target = ABSplineSurface.GetPoint(I, J);
      Target->Assign(w != 0 ? Mul(Sum, 1 / w) : Sum);
      Target->R = w;
    }
  // The exact corner weights are 0, which no evaluator can divide by: give them a tiny weight, put
  // the corners on the patch corners and nudge their edge neighbours (which coincide with the
  // corners) a hair along the edge so that the net keeps a direction there.
  constexpr double Tiny = 1e-10;
  const int Corners[4][2] = {{0, 0}, {0, 7}, {7, 0}, {7, 7}};
  const int CornerPoint[4] = {0, 3, 12, 15};
  for (int c = 0; c < 4; ++c) {
    TRPoint* Corner = ABSplineSurface.GetPoint(Corners[c][0], Corners[c][1]);
    Corner->Assign(P(CornerPoint[c]));
    Corner->R = Tiny;
  }
  // (neighbour, corner, the point after the neighbour)
  const int Nudges[8][6] = {{0, 1, 0, 0, 0, 2}, {1, 0, 0, 0, 2, 0}, {0, 6, 0, 7, 0, 5}, {1, 7, 0, 7, 2, 7},
                            {6, 0, 7, 0, 5, 0}, {7, 1, 7, 0, 7, 2}, {6, 7, 7, 7, 5, 7}, {7, 6, 7, 7, 7, 5}};
  for (const auto& N : Nudges) {
    const TMVector From = ABSplineSurface.VectorAt(N[2], N[3]);
    const TMVector Towards = ABSplineSurface.VectorAt(N[4], N[5]);
    TRPoint* Target = ABSplineSurface.GetPoint(N[0], N[1]);
    const double w = Target->R;
    Target->Assign(Add(From, Mul(Sub(Towards, From), Tiny)));
    Target->R = w;
  }
}

std::unique_ptr<TBSpline> TGregorySurface::ExtractEdge(TSurfaceEdge Edge) const {
  static constexpr int Edges[4][4] = {{0, 4, 8, 12}, {0, 1, 2, 3}, {3, 7, 11, 15}, {12, 13, 14, 15}};
  auto Result = std::make_unique<TBSpline>(4);
  const auto& Indices = Edges[Edge <= seVMax ? Edge : seUMin];
  for (int k = 0; k < 4; ++k) Result->SetPoint(k, *FPoints[static_cast<size_t>(Indices[k])]);
  return Result;
}

void TGregorySurface::FlipUV() {
  static constexpr int Order[PointCount] = {0, 4, 8, 12, 1, 16, 18, 13, 2, 17, 19, 14, 3, 7, 11, 15, 5, 9, 6, 10};
  std::array<std::unique_ptr<TRPoint>, PointCount> Old = std::move(FPoints);
  for (int k = 0; k < PointCount; ++k) FPoints[static_cast<size_t>(k)] = std::move(Old[static_cast<size_t>(Order[k])]);
}

void TGregorySurface::WriteDataToFile(std::ostream& F) const {
  for (const auto& Point : FPoints) F << Format("%13.6f %13.6f %13.6f", Point->X, Point->Y, Point->Z) << '\n';
}

void TGregorySurface::ReadDataFromFile(std::istream& F) {
  for (int k = 0; k < PointCount; ++k) {
    std::string Line;
    if (!ReadBlockLine(F, Line))
      throw EReadError(Format("TGregorySurface.ReadDataFromFile - Point %d is missing", k));
    std::istringstream Words(Line);
    double Values[3];
    for (double& Value : Values) {
      std::string Word;
      if (!(Words >> Word) || !TryTextToFloat(Word, Value) || !std::isfinite(Value))
        throw EReadError(
            Format("TGregorySurface.ReadDataFromFile - Point %d needs three numbers in line \"%s\"", k, Trim(Line)));
    }
    FPoints[static_cast<size_t>(k)]->XYZ(Values[0], Values[1], Values[2]);
  }
}

void TGregorySurface::SaveToFile(const std::string& FileName) const {
  std::ofstream F = CreateBlockFile(FileName);
  F << "[" << ClassType().Name << "]\n";
  WriteDataToFile(F);
  if (!F) throw Exception(Format("Error writing file \"%s\"", FileName));
}

std::unique_ptr<TGregorySurface> GregorySurfaceFromCorners(const TMVector& A, const TMVector& B, const TMVector& C,
                                                           const TMVector& D) {
  auto Result = std::make_unique<TGregorySurface>();
  auto Set = [&](int k, const TMVector& V) { Result->GetPoint(k)->Assign(V); };
  auto Get = [&](int k) { return TMVector{Result->GetPoint(k)->X, Result->GetPoint(k)->Y, Result->GetPoint(k)->Z}; };
  Set(0, A);
  Set(3, B);
  Set(15, C);
  Set(12, D);
  const double Third = 1.0 / 3, TwoThirds = 2.0 / 3;
  Set(1, InterpolateVectors(A, B, Third));
  Set(2, InterpolateVectors(A, B, TwoThirds));
  Set(7, InterpolateVectors(B, C, Third));
  Set(11, InterpolateVectors(B, C, TwoThirds));
  Set(14, InterpolateVectors(C, D, Third));
  Set(13, InterpolateVectors(C, D, TwoThirds));
  Set(8, InterpolateVectors(D, A, Third));
  Set(4, InterpolateVectors(D, A, TwoThirds));
  // (first, second, from, to): the inner points at 0.25 and 0.75 of the line between opposite
  // edge points.
  const int Lines[4][4] = {{5, 6, 4, 7}, {9, 10, 8, 11}, {16, 18, 1, 13}, {17, 19, 2, 14}};
  for (const auto& L : Lines) {
    Set(L[0], InterpolateVectors(Get(L[2]), Get(L[3]), 0.25));
    Set(L[1], InterpolateVectors(Get(L[2]), Get(L[3]), 0.75));
  }
  return Result;
}

} // namespace hulvane
