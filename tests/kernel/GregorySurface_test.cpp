/*
 * Checks the twenty-point Gregory patch against reference values worked out independently of it.
 * MakePatch builds a deliberately uneven patch, while BezierPoint and RationalPoint evaluate its
 * first 16 points, or its exported rational form, straight from Bernstein polynomials. Points 0 to
 * 15 form a bicubic net with U running fastest, and points 16 to 19 are the partners of the inner
 * points 5, 6, 9 and 10. The tests go from evaluation and derivatives to conversion, flipping,
 * construction, drawing and text storage.
 */
#include "kernel/GregorySurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ExpectSameVector;
using testing::FailureText;

TMVector V(const TRPoint& P) { return PointToVector(P); }
TMVector Lerp(const TMVector& A, const TMVector& B, double T) {
  return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T, A.Z + (B.Z - A.Z) * T};
}

// A twisted patch whose inner pairs differ, so that every blend matters.
std::unique_ptr<TGregorySurface> MakePatch() {
  auto G = std::make_unique<TGregorySurface>();
  for (int k = 0; k < 16; ++k) {
    const int a = k % 4, b = k / 4;
    G->GetPoint(k)->XYZ(a + 0.1 * b, b - 0.05 * a * b, 0.2 * a * b - 0.1 * a * a + 0.05 * ((a * 7 + b * 3) % 5));
  }
  const TMVector Offsets[4] = {{0.1, -0.2, 0.4}, {-0.3, 0.1, 0.2}, {0.2, 0.3, -0.5}, {0.05, -0.1, 0.3}};
  const int Firsts[4] = {5, 6, 9, 10};
  for (int k = 0; k < 4; ++k) {
    const TMVector P = V(*G->GetPoint(Firsts[k]));
    G->GetPoint(16 + k)->XYZ(P.X + Offsets[k].X, P.Y + Offsets[k].Y, P.Z + Offsets[k].Z);
  }
  return G;
}

// Builds the binomial coefficient as a running product that is whole after each step: for n = 3, i
// = 2 it goes 1, 2, 3. pow(0, 0) is 1, so an end polynomial is exactly 1 at its own end. The
// formula also holds outside 0..1, which the difference quotients at the patch edges use.
double Bernstein(int n, int i, double t) {
  double c = 1;
  for (int k = 1; k <= i; ++k) c = c * (n - i + k) / k;
  return c * std::pow(t, i) * std::pow(1 - t, n - i);
}

// The bicubic Bezier patch of the first 16 points (U index k mod 4) and its derivatives by
// differences of the Bernstein polynomials.
TMVector BezierPoint(const TGregorySurface& G, double U, double Vp) {
  TMVector R;
  for (int k = 0; k < 16; ++k) {
    const double w = Bernstein(3, k % 4, U) * Bernstein(3, k / 4, Vp);
    const TMVector P = V(*G.GetPoint(k));
    R = {R.X + w * P.X, R.Y + w * P.Y, R.Z + w * P.Z};
  }
  return R;
}

// The rational Bezier surface of an 8 x 8 net with the weights in R.
TMVector RationalPoint(const TBSplineSurface& S, double s, double t) {
  // The weighted sums are divided once at the end, so W must not vanish. At s = t = 0 just the
  // corner term is left, and the quotient is the corner itself however small its weight, as long
  // as that is not zero.
  double X = 0, Y = 0, Z = 0, W = 0;
  for (int I = 0; I < 8; ++I)
    for (int J = 0; J < 8; ++J) {
      const TRPoint& P = S.PointAt(I, J);
      const double b = Bernstein(7, I, s) * Bernstein(7, J, t) * P.R;
      X += b * P.X;
      Y += b * P.Y;
      Z += b * P.Z;
      W += b;
    }
  return {X / W, Y / W, Z / W};
}

// At a corner the blend of an inner pair takes the form 0 / 0, so evaluation there needs a path of
// its own. The corners must come out as points 0, 3, 12 and 15, and parameters 1e-7 from the first
// one must land next to it, or that path would leave a jump.
TEST(GregorySurface, CornersEdgesAndTheCornerFreePath) {
  auto G = MakePatch();
  ExpectSameVector(G->Fuv(0, 0), V(*G->GetPoint(0)), 1e-15);
  ExpectSameVector(G->Fuv(1, 0), V(*G->GetPoint(3)), 1e-15);
  ExpectSameVector(G->Fuv(0, 1), V(*G->GetPoint(12)), 1e-15);
  ExpectSameVector(G->Fuv(1, 1), V(*G->GetPoint(15)), 1e-15);
  // Just off the edge the blends are defined and the patch is continuous.
  ExpectSameVector(G->Fuv(0.5, 1e-6), G->Fuv(0.5, 0), 1e-5);
  ExpectSameVector(G->Fuv(1e-7, 1e-7), G->Fuv(0, 0), 1e-6);

  // The edge V = 0 is the cubic of P0..P3 whatever the inner points are.
  auto Moved = MakePatch();
  // Raises both members of the four inner pairs. Their weights contain Bernstein(3, 1, V) or
  // Bernstein(3, 2, V), both zero at V = 0, so the edge must not move.
  for (int k : {5, 6, 9, 10, 16, 17, 18, 19}) Moved->GetPoint(k)->Z += 3;
  for (double u : {0.0, 0.2, 0.5, 0.9}) {
    const TMVector Edge = BezierPoint(*G, u, 0);
    ExpectSameVector(G->Fuv(u, 0), Edge, 1e-12);
    ExpectSameVector(Moved->Fuv(u, 0), Edge, 1e-12);
  }
}

TEST(GregorySurface, PairedPointsSetTheCrossDerivativesOfTheirOwnEdges) {
  auto G = MakePatch();
  auto H = MakePatch();
  H->GetPoint(16)->Z += 1; // serves the edge V = 0 only
  for (double t : {0.2, 0.5, 0.8}) {
    // The slope across V = 0 takes its inner points from 16 and 17. Raising 16 by 1 changes Qv.Z
    // by 3 * Bernstein(3, 1, t), which is 1.125 at t = 0.5. The slope across U = 0 uses 5 and 9
    // instead and stays put.
    EXPECT_GT(std::fabs(H->Derivatives(t, 0).Qv.Z - G->Derivatives(t, 0).Qv.Z), 1e-3) << t;
    ExpectSameVector(H->Derivatives(0, t).Qu, G->Derivatives(0, t).Qu, 1e-12);
  }
  auto K = MakePatch();
  K->GetPoint(5)->Z += 1; // serves the edge U = 0 only
  EXPECT_GT(std::fabs(K->Derivatives(0, 0.5).Qu.Z - G->Derivatives(0, 0.5).Qu.Z), 1e-3);
  ExpectSameVector(K->Derivatives(0.5, 0).Qv, G->Derivatives(0.5, 0).Qv, 1e-12);
}

TEST(GregorySurface, EqualPairsGiveTheBicubicBezierPatch) {
  auto G = MakePatch();
  const int Pairs[4][2] = {{5, 16}, {6, 17}, {9, 18}, {10, 19}};
  for (const auto& P : Pairs) G->SetPoint(P[1], *G->GetPoint(P[0]));
  const double h = 1e-5;
  for (double u : {0.0, 0.3, 0.7, 1.0})
    for (double v : {0.0, 0.45, 1.0}) {
      ExpectSameVector(G->Fuv(u, v), BezierPoint(*G, u, v), 1e-12);
      // The Bezier patch's own derivatives, from its Bernstein form by differences of second order.
      const TSurfaceDerivatives D = G->Derivatives(u, v);
      // With u or v at 0 or 1 the differences step outside the patch, which works because B
      // evaluates plain polynomials. For h = 1e-5 the truncation error is of the order of h * h =
      // 1e-10, well inside the tolerance of 1e-7.
      auto B = [&](double a, double b) { return BezierPoint(*G, a, b); };
      ExpectSameVector(D.Q, BezierPoint(*G, u, v), 1e-12);
      ExpectSameVector({(B(u + h, v).X - B(u - h, v).X) / (2 * h), (B(u + h, v).Y - B(u - h, v).Y) / (2 * h),
                        (B(u + h, v).Z - B(u - h, v).Z) / (2 * h)},
                       D.Qu, 1e-7);
      ExpectSameVector({(B(u, v + h).X - B(u, v - h).X) / (2 * h), (B(u, v + h).Y - B(u, v - h).Y) / (2 * h),
                        (B(u, v + h).Z - B(u, v - h).Z) / (2 * h)},
                       D.Qv, 1e-7);
    }
}

TEST(GregorySurface, DerivativesAgreeWithCentralDifferences) {
  auto G = MakePatch();
  const double h = 1e-4;
  auto F = [&](double u, double v) { return G->Fuv(u, v); };
  auto Diff = [](const TMVector& A, const TMVector& B, double d) {
    return TMVector{(A.X - B.X) / d, (A.Y - B.Y) / d, (A.Z - B.Z) / d};
  };
  for (double u : {0.1, 0.35, 0.5, 0.8})
    for (double v : {0.15, 0.5, 0.9}) {
      const TSurfaceDerivatives D = G->Derivatives(u, v);
      ExpectSameVector(D.Q, F(u, v), 1e-14);
      ExpectSameVector(D.Qu, Diff(F(u + h, v), F(u - h, v), 2 * h), 1e-6);
      ExpectSameVector(D.Qv, Diff(F(u, v + h), F(u, v - h), 2 * h), 1e-6);
      const TSurfaceDerivatives Up = G->Derivatives(u + h, v), Um = G->Derivatives(u - h, v);
      const TSurfaceDerivatives Vp = G->Derivatives(u, v + h), Vm = G->Derivatives(u, v - h);
      // Second derivatives are compared with differences of the first ones, because a second
      // difference of positions would divide their rounding errors by h * h = 1e-8.
      ExpectSameVector(D.Quu, Diff(Up.Qu, Um.Qu, 2 * h), 1e-5);
      ExpectSameVector(D.Qvv, Diff(Vp.Qv, Vm.Qv, 2 * h), 1e-5);
      ExpectSameVector(D.Quv, Diff(Vp.Qu, Vm.Qu, 2 * h), 1e-5);
    }
}

TEST(GregorySurface, ExactRationalBezierForm) {
  auto G = MakePatch();
  TBSplineSurface S(2, 2);
  G->AssignTo(S);
  // The blends bring in the denominators U + V, 1 - U + V, 1 + U - V and 2 - U - V. Their product
  // has degree 4 in either direction; with the bicubic's 3 that makes degree 7, hence order 8 and,
  // for a single Bezier span, 8 points each way.
  EXPECT_EQ(S.NumU(), 8);
  EXPECT_EQ(S.NumV(), 8);
  EXPECT_EQ(S.OrderU(), 8);
  EXPECT_EQ(S.OrderV(), 8);
  EXPECT_EQ(S.KnotType(), ktBezier);
  EXPECT_TRUE(S.NURBS());

  // The weights are the degree 7 Bernstein coefficients of that product. Along an edge it is w *
  // (2 + w) with w = t * (1 - t), which gives 0, 2/7, 11/21, 23/35 and then the same backwards. By
  // symmetry four rows are enough.
  const double Rows[4][8] = {
      {0, 2.0 / 7, 11.0 / 21, 23.0 / 35, 23.0 / 35, 11.0 / 21, 2.0 / 7, 0},
      {2.0 / 7, 26.0 / 49, 109.0 / 147, 211.0 / 245, 211.0 / 245, 109.0 / 147, 26.0 / 49, 2.0 / 7},
      {11.0 / 21, 109.0 / 147, 412.0 / 441, 256.0 / 245, 256.0 / 245, 412.0 / 441, 109.0 / 147, 11.0 / 21},
      {23.0 / 35, 211.0 / 245, 256.0 / 245, 282.0 / 245, 282.0 / 245, 256.0 / 245, 211.0 / 245, 23.0 / 35}};
  for (int I = 0; I < 8; ++I)
    for (int J = 0; J < 8; ++J) {
      const bool Corner = (I == 0 || I == 7) && (J == 0 || J == 7);
      // Row 6 reads Rows[1] and row 7 reads Rows[0]. The exact corner weight is zero, which would
      // make the surface 0 / 0 there, so the export carries 1e-10 instead.
      const double Expected = Corner ? 1e-10 : Rows[I < 4 ? I : 7 - I][J];
      EXPECT_NEAR(S.PointAt(I, J).R, Expected, 1e-14) << I << ", " << J;
      EXPECT_GT(S.PointAt(I, J).R, 0);
    }

  // Control points of the edge V = 0 and a few inner ones, as combinations of the patch points.
  auto P = [&](int k) { return V(*G->GetPoint(k)); };
  auto Combine = [&](std::initializer_list<std::pair<double, int>> Terms, double Divisor) {
    TMVector R;
    for (const auto& [c, k] : Terms) R = {R.X + c * P(k).X, R.Y + c * P(k).Y, R.Z + c * P(k).Z};
    return TMVector{R.X / Divisor, R.Y / Divisor, R.Z / Divisor};
  };
  ExpectSameVector(S.VectorAt(0, 0), P(0), 0);
  ExpectSameVector(S.VectorAt(0, 2), Combine({{5, 0}, {6, 1}}, 11), 1e-12);
  ExpectSameVector(S.VectorAt(0, 3), Combine({{2, 0}, {15, 1}, {6, 2}}, 23), 1e-12);
  ExpectSameVector(S.VectorAt(0, 4), Combine({{6, 1}, {15, 2}, {2, 3}}, 23), 1e-12);
  ExpectSameVector(S.VectorAt(0, 5), Combine({{6, 2}, {5, 3}}, 11), 1e-12);
  ExpectSameVector(S.VectorAt(0, 7), P(3), 0);
  ExpectSameVector(S.VectorAt(1, 1), Combine({{7, 0}, {3, 1}, {3, 4}}, 13), 1e-12);
  // Point 16 takes part here but its partner 5 does not: 16 enters the numerator with the factor U
  // * U * V and 5 with U * V * V, while the first index, which runs along V, is still 1.
  ExpectSameVector(S.VectorAt(1, 2), Combine({{28, 0}, {42, 1}, {6, 2}, {15, 4}, {18, 16}}, 109), 1e-12);
  ExpectSameVector(S.VectorAt(3, 3),
                   Combine({{14, 0},  {84, 1},  {42, 2},  {2, 3},   {84, 4},   {234, 5},  {108, 6},
                            {15, 7},  {42, 8},  {144, 9}, {63, 10}, {6, 11},   {2, 12},   {15, 13},
                            {6, 14},  {234, 16}, {144, 17}, {108, 18}, {63, 19}},
                           1410),
                   1e-12);
  // The corner neighbours are nudged along their edge.
  ExpectSameVector(S.VectorAt(0, 1), Lerp(P(0), S.VectorAt(0, 2), 1e-10), 1e-15);
  // Without the nudge (7, 6) would coincide with the corner, since P15 alone makes up the
  // numerator's coefficient there. The step covers 1e-10 of the way to (7, 5), the next point
  // along the edge V = 1.
  ExpectSameVector(S.VectorAt(7, 6), Lerp(P(15), S.VectorAt(7, 5), 1e-10), 1e-15);

  // The rational patch is the Gregory patch with U and V exchanged, corners included.
  const TMaxMin Box = G->Size();
  const double Scale = std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const double s = i / 10.0, t = j / 10.0;
      ExpectSameVector(RationalPoint(S, s, t), G->Fuv(t, s), 1e-9 * Scale);
    }
}

TEST(GregorySurface, FlipUVExchangesTheDirections) {
  auto G = MakePatch();
  auto Before = G->Copy();
  // Transposing the net is not enough: point 5, which served U = 0, has to serve V = 0 afterwards
  // and so must change places with 16. A second flip restores the points exactly.
  G->FlipUV();
  for (double u : {0.0, 0.3, 0.6, 1.0})
    for (double v : {0.1, 0.5, 1.0}) ExpectSameVector(G->Fuv(v, u), Before->Fuv(u, v), 1e-12);
  G->FlipUV();
  for (int k = 0; k < 20; ++k) ExpectSameVector(V(*G->GetPoint(k)), V(*Before->GetPoint(k)), 0);
}

TEST(GregorySurface, FromCornersEdgesAndBezierNets) {
  const TMVector A{0, 0, 1}, B{4, 0, 1}, C{5, 3, 1}, D{-1, 2, 1};
  // The corners go round the patch, so C lands at (1, 1) as point 15 and D at (0, 1) as point 12.
  // Edge point 1 sits at a third of its edge, but inner points 5 and 19 sit at a quarter along U
  // and three quarters along V.
  auto G = GregorySurfaceFromCorners(A, B, C, D);
  ExpectSameVector(V(*G->GetPoint(0)), A, 0);
  ExpectSameVector(V(*G->GetPoint(3)), B, 0);
  ExpectSameVector(V(*G->GetPoint(15)), C, 0);
  ExpectSameVector(V(*G->GetPoint(12)), D, 0);
  ExpectSameVector(V(*G->GetPoint(1)), Lerp(A, B, 1.0 / 3), 1e-15);
  ExpectSameVector(V(*G->GetPoint(5)), Lerp(V(*G->GetPoint(4)), V(*G->GetPoint(7)), 0.25), 1e-15);
  ExpectSameVector(V(*G->GetPoint(19)), Lerp(V(*G->GetPoint(2)), V(*G->GetPoint(14)), 0.75), 1e-15);
  for (double u : {0.0, 0.25, 0.5, 0.9})
    for (double v : {0.1, 0.5, 1.0}) EXPECT_NEAR(G->Fuv(u, v).Z, 1, 1e-12);

  auto P = MakePatch();
  auto Left = P->ExtractEdge(seUMin);
  auto Top = P->ExtractEdge(seVMax);
  EXPECT_EQ(Left->Order(), 4);
  ASSERT_EQ(Left->Count(), 4);
  for (double t : {0.0, 0.3, 0.8, 1.0}) {
    auto L = Left->Ft(t);
    auto T = Top->Ft(t);
    ExpectSameVector({L->X, L->Y, L->Z}, P->Fuv(0, t), 1e-12);
    ExpectSameVector({T->X, T->Y, T->Z}, P->Fuv(t, 1), 1e-12);
  }

  // The Bezier net at (u, v), first index along V, evaluated at (u, v) is the patch point.
  TMesh Net(4, 4);
  const double u = 0.3, v = 0.6;
  // The net holds each inner pair as the one point it blends to at this (u, v). It therefore
  // belongs to these parameters alone; elsewhere on the patch the inner points differ.
  P->BezierMesh(u, v, Net);
  TMVector Sum;
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) {
      const double w = Bernstein(3, J, u) * Bernstein(3, I, v);
      const TMVector Q = Net.VectorAt(I, J);
      Sum = {Sum.X + w * Q.X, Sum.Y + w * Q.Y, Sum.Z + w * Q.Z};
    }
  ExpectSameVector(Sum, P->Fuv(u, v), 1e-12);
  ExpectSameVector(Net.VectorAt(0, 3), V(*P->GetPoint(3)), 0);
}

TEST(GregorySurface, ControlPolygonDrawing) {
  auto G = MakePatch();
  testing::RecordingGraphics View;
  G->DrawPolygon(View);
  ASSERT_EQ(View.Count(testing::RecordingGraphics::kStrip), 1);
  EXPECT_EQ(View.Count(testing::RecordingGraphics::kLine), 8);
  // Twelve boundary points and the return to the start make 13. The outline runs 0, 1, 2, 3 and
  // then turns up the side U = 1, so its fifth point is 7.
  EXPECT_EQ(View.Items.front().Points.size(), 13u);
  ExpectSameVector(View.Items.front().Points[4], V(*G->GetPoint(7)), 0);
  const TMaxMin Box = G->Size();
  EXPECT_LE(Box.MinZ, G->GetPoint(16)->Z);
}

TEST(GregorySurface, TextBlockRoundTripAndErrors) {
  auto G = MakePatch();
  std::ostringstream Text;
  G->WriteDataToFile(Text);
  std::istringstream Lines(Text.str());
  std::string First;
  std::getline(Lines, First);
  EXPECT_EQ(First, "     0.000000      0.000000      0.000000");
  int Count = 1;
  for (std::string L; std::getline(Lines, L);) ++Count;
  EXPECT_EQ(Count, 20);

  TGregorySurface Back;
  std::istringstream In(Text.str());
  Back.ReadDataFromFile(In);
  for (int k = 0; k < 20; ++k) ExpectSameVector(V(*Back.GetPoint(k)), V(*G->GetPoint(k)), 5e-7);

  std::string Broken = Text.str();
  // A number fills 13 characters, so this overwrites exactly the X field of the second line and
  // keeps the line's length. Points count from 0, which makes the second line point 1.
  Broken.replace(Broken.find('\n') + 1, 13, "   abc       ");
  std::istringstream Bad(Broken);
  TGregorySurface Other;
  EXPECT_NE(FailureText([&] { Other.ReadDataFromFile(Bad); }).find("Point 1"), std::string::npos);
  std::istringstream Short("1 2 3\n");
  EXPECT_NE(FailureText([&] { Other.ReadDataFromFile(Short); }).find("missing"), std::string::npos);

  const std::string File = ::testing::TempDir() + "gregory_test.txt";
  G->SaveToFile(File);
  std::ifstream Saved(File);
  std::string Header;
  std::getline(Saved, Header);
  EXPECT_EQ(Header, "[TGregorySurface]");
  std::remove(File.c_str());
}

} // namespace
} // namespace hulvane
