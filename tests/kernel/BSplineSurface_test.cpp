/*
 * Exercises the B-spline surface from its knots and evaluation to text blocks, drawing,
 * tessellation and edge curves. The usual path is to size a net, fill its points, choose orders
 * and knot type, call CalcKnots so that the range can be read, and then evaluate with Fuv or
 * Derivatives. Shapes are compared within a tolerance, but the tests of kept state demand exactly
 * equal numbers, because reusing a basis or a coordinate must not alter a result.
 * RecordingGraphics stands in for a screen and keeps the strips and vectors drawn, and failures
 * are compared by their full message.
 */
#include "kernel/BSplineSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

// Binds the exception type once, so that the tests below compare only the text of the failure.
std::string Message(const std::function<void()>& F) { return testing::MessageOf<Exception>(F); }

void ExpectNear(const TMVector& A, const TMVector& B, double Tolerance, const std::string& What = "") {
  testing::ExpectSameVector(A, B, Tolerance, What);
}

// A gently curved net: X along U, Y along V, Z a bump.
void FillNet(TBSplineSurface& S) {
  // X and Y equal the indices, so a point shows which row and column it came from even after a
  // flip or an extraction. Z bends the net: point (4, 3) has 1.2 - 0.8 = 0.4.
  for (int I = 0; I < S.NumU(); ++I)
    for (int J = 0; J < S.NumV(); ++J) S.GetPoint(I, J)->XYZ(I, J, 0.1 * I * J - 0.05 * I * I);
}

// A new surface takes order 4 in each direction, or the point count where that is smaller: 3
// points give order 3, 2 points order 2. Open knots are whole numbers with the ends repeated as
// often as the order, so 6 points of order 4 have 10 knots and 3 spans.
TEST(BSplineSurface, CreateSetsOrdersAndOpenKnots) {
  TBSplineSurface S(4, 3);
  EXPECT_EQ(S.OrderU(), 4);
  EXPECT_EQ(S.OrderV(), 3);
  EXPECT_EQ(S.KnotType(), ktOpen);
  S.CalcKnots();
  EXPECT_EQ(S.KnotUAsString(), "[0 0 0 0 1 1 1 1]");
  EXPECT_EQ(S.KnotVAsString(), "[0 0 0 1 1 1]");
  EXPECT_EQ(S.MinU(), 0);
  EXPECT_EQ(S.MaxU(), 1);
  EXPECT_EQ(S.MinV(), 0);
  EXPECT_EQ(S.MaxV(), 1);

  TBSplineSurface Linear(2, 2);
  EXPECT_EQ(Linear.OrderU(), 2);
  EXPECT_EQ(Linear.OrderV(), 2);

  TBSplineSurface Six(6, 4);
  Six.CalcKnots();
  EXPECT_EQ(Six.KnotUAsString(), "[0 0 0 0 1 2 3 3 3 3]");
}

// As a Bezier surface has one span, its order equals its point count, here even 5, above the usual
// 4. Asking for order 2 on 3 points contradicts that, so the type falls back to open.
TEST(BSplineSurface, BezierTypeTakesOrdersFromTheNet) {
  TBSplineSurface S(3, 5);
  S.SetKnotType(ktBezier);
  EXPECT_EQ(S.OrderU(), 3);
  EXPECT_EQ(S.OrderV(), 5);
  EXPECT_TRUE(S.IsBezierSurface());
  S.SetOrderU(2);
  EXPECT_EQ(S.KnotType(), ktOpen);
  EXPECT_FALSE(S.IsBezierU());
}

// Periodic knots do not repeat at the ends. With 5 points of order 4 there are 9 knots, and only
// the part from the fourth, 3, to the sixth, 5, has a full set of basis functions, which is the
// usable range.
TEST(BSplineSurface, PeriodicKnotsAndCustomRange) {
  TBSplineSurface Periodic(5, 4);
  Periodic.SetKnotType(ktPeriodic);
  Periodic.CalcKnots();
  EXPECT_EQ(Periodic.KnotUAsString(), "[0 1 2 3 4 5 6 7 8]");
  EXPECT_EQ(Periodic.MinU(), 3);
  EXPECT_EQ(Periodic.MaxU(), 5);

  TBSplineSurface Custom(6, 4);
  Custom.SetKnotType(ktCustom);
  Custom.SetKnotUAsString("[0 0 0 0 1 2 3 3 3 3]");
  // The custom range is cut to that of the knots: the lower limit 0.5 lies inside and is kept, the
  // upper limit 10 becomes 3.
  Custom.SetCustomRangeU(0.5, 10);
  EXPECT_EQ(Custom.MinU(), 0.5);
  EXPECT_EQ(Custom.MaxU(), 3);
}

TEST(BSplineSurface, KnotTypeByName) {
  TBSplineSurface S(4, 4);
  // Names are matched without regard to case, and a whole "KnotType=" line is accepted as well. An
  // unknown name fails before the type is touched, so the last accepted type stays.
  S.SetKnotTypeAsString("nonuniform");
  EXPECT_EQ(S.KnotType(), ktNonUniform);
  EXPECT_EQ(S.KnotTypeAsString(), "NonUniform");
  S.SetKnotTypeAsString("KnotType=Bezier");
  EXPECT_EQ(S.KnotType(), ktBezier);
  EXPECT_EQ(Message([&] { S.SetKnotTypeAsString("spline"); }), "TBSplineSurface.KnotTypeByString - Unknown knotType");
  EXPECT_EQ(S.KnotType(), ktBezier);
}

TEST(BSplineSurface, FlipsMirrorOwnedKnots) {
  TBSplineSurface S(5, 4);
  FillNet(S);
  S.SetKnotType(ktNonUniform);
  S.SetKnotUAsString("[0 0 0 0 1 3 3 3 3]");
  S.SetKnotVAsString("[0 0 0 0 1 1 1 1]");
  // Reversing the net alone would change the shape, so the knots are reflected within their range:
  // the inner knot 1 of [0, 3] moves to 3 - 1 = 2. The old last row, X = 4, is now the first.
  S.FlipU();
  EXPECT_EQ(S.KnotUAsString(), "[0 0 0 0 2 3 3 3 3]");
  EXPECT_EQ(S.GetPoint(0, 1)->X, 4);

  // V gets order 3, knots and limits of its own so that a mix-up with U would show. Four points of
  // order 3 need the 7 knots given next.
  S.SetOrderV(3);
  S.SetKnotVAsString("[0 0 0 0.5 2 2 2]");
  S.SetCustomRangeU(0.25, 2.5);
  S.SetCustomRangeV(0.5, 1.5);
  // Exchanging the directions has to carry over counts, orders, knots and custom limits together.
  // The V minimum 0.5 becomes the U minimum, and the U maximum 2.5 becomes the V maximum.
  S.FlipUV();
  EXPECT_EQ(S.NumU(), 4);
  EXPECT_EQ(S.NumV(), 5);
  EXPECT_EQ(S.OrderU(), 3);
  EXPECT_EQ(S.OrderV(), 4);
  EXPECT_EQ(S.KnotUAsString(), "[0 0 0 0.5 2 2 2]");
  EXPECT_EQ(S.KnotVAsString(), "[0 0 0 0 2 3 3 3 3]");
  EXPECT_EQ(S.CustomMinU(), 0.5);
  EXPECT_EQ(S.CustomMaxV(), 2.5);

  // Derived knots are left alone: they follow the net.
  TBSplineSurface Open(5, 4);
  Open.CalcKnots();
  Open.FlipU();
  EXPECT_EQ(Open.KnotUAsString(), "[0 0 0 0 1 2 2 2 2]");
}

TEST(BSplineSurface, BilinearSurfaceEvaluatesExactly) {
  TBSplineSurface S(2, 2);
  const TMVector P00{0, 0, 0}, P10{2, 0.5, 1}, P01{-0.5, 3, 2}, P11{1.5, 4, -1};
  S.GetPoint(0, 0)->Assign(P00);
  S.GetPoint(1, 0)->Assign(P10);
  S.GetPoint(0, 1)->Assign(P01);
  S.GetPoint(1, 1)->Assign(P11);
  S.CalcKnots();
  for (double u : {0.0, 0.2, 0.5, 0.9, 1.0})
    for (double v : {0.0, 0.3, 0.75, 1.0}) {
      TMVector Expected;
      // The four weights are products of (1 - u) or u with (1 - v) or v and sum to one; at u =
      // 0.2, v = 0.3 they are 0.56, 0.14, 0.24 and 0.06.
      for (auto [P, w] : {std::pair{P00, (1 - u) * (1 - v)}, {P10, u * (1 - v)}, {P01, (1 - u) * v}, {P11, u * v}})
        Expected = VectorAdd(Expected, VectorScale(P, w));
      ExpectNear(S.Fuv(u, v), Expected, 1e-14);
      const TSurfaceDerivatives D = S.Derivatives(u, v);
      ExpectNear(D.Q, Expected, 1e-14);
      // The surface is linear in each parameter taken alone, so both pure second derivatives
      // vanish. The mixed one is the same everywhere: P00 - P10 - P01 + P11 = (0, 0.5, -4).
      ExpectNear(D.Quu, ZeroVector, 1e-14);
      ExpectNear(D.Qvv, ZeroVector, 1e-14);
      ExpectNear(D.Quv, AddFourVectors(P00, VectorNegate(P10), VectorNegate(P01), P11), 1e-13);
    }
}

// Compares the analytic derivatives with central differences over several orders and knot types.
// The empty knot strings belong to types that derive their knots from the net.
TEST(BSplineSurface, DerivativesMatchFiniteDifferencesOnRandomNets) {
  struct Case {
    int NumU, NumV, OrderU, OrderV;
    TKnotType Type;
    const char* KnotU;
    const char* KnotV;
  } Cases[] = {
      {4, 4, 4, 4, ktOpen, "", ""},
      {5, 6, 3, 4, ktOpen, "", ""},
      {6, 5, 4, 2, ktOpen, "", ""},
      {5, 5, 3, 3, ktNonUniform, "[0 0 0 0.7 2.1 3 3 3]", "[0 0 0 0.2 0.3 1 1 1]"},
      {7, 4, 4, 3, ktPeriodic, "", ""},
      {5, 4, 3, 2, ktCustom, "[0 0 0 1 1.5 4 4 4]", "[0 0 1 2 3 3]"},
  };
  // The fixed seed repeats the same nets on each run, so a failure can be reproduced.
  std::mt19937 Random(20261212);
  std::uniform_real_distribution<double> Coordinate(-5, 5);
  for (const Case& C : Cases) {
    TBSplineSurface S(C.NumU, C.NumV);
    S.SetOrderU(C.OrderU);
    S.SetOrderV(C.OrderV);
    S.SetKnotType(C.Type);
    if (*C.KnotU) {
      S.SetKnotUAsString(C.KnotU);
      S.SetKnotVAsString(C.KnotV);
      // Limits far wider than the knots leave the whole knot range in use.
      S.SetCustomRangeU(-100, 100);
      S.SetCustomRangeV(-100, 100);
    }
    for (int I = 0; I < C.NumU; ++I)
      for (int J = 0; J < C.NumV; ++J) S.GetPoint(I, J)->XYZ(Coordinate(Random), Coordinate(Random), Coordinate(Random));
    S.CalcKnots();
    // The step follows the length of the range, so that ranges of 1 and 4 are differenced with the
    // same relative accuracy.
    const double hu = 1e-5 * S.dU(), hv = 1e-5 * S.dV();
    // These fractions keep u and v a step away from the ends, beyond which evaluation raises an
    // exception, and away from the inner knots, where derivatives of low-order surfaces jump and a
    // difference across the knot would match neither side.
    for (double a : {0.13, 0.52, 0.87})
      for (double b : {0.11, 0.46, 0.91}) {
        const double u = S.MinU() + a * S.dU(), v = S.MinV() + b * S.dV();
        const std::string Where = std::to_string(C.NumU) + "x" + std::to_string(C.NumV) + " at " + std::to_string(u) +
                                  ", " + std::to_string(v);
        const TSurfaceDerivatives D = S.Derivatives(u, v);
        auto Diff = [](const TMVector& P, const TMVector& Q, double h) { return VectorScale(VectorSubtract(P, Q), 1 / (2 * h)); }; // (Q - P) / 2h
        ExpectNear(D.Q, S.Fuv(u, v), 1e-12, Where);
        ExpectNear(D.Qu, Diff(S.Fuv(u - hu, v), S.Fuv(u + hu, v), hu), 1e-5 * (1 + VectorLength(D.Qu)), Where);
        ExpectNear(D.Qv, Diff(S.Fuv(u, v - hv), S.Fuv(u, v + hv), hv), 1e-5 * (1 + VectorLength(D.Qv)), Where);
        // Second derivatives are differenced from the analytic first ones. Differencing the points
        // twice would divide rounding errors by the square of a step near 1e-5 and drown the
        // result.
        const TSurfaceDerivatives Du0 = S.Derivatives(u - hu, v), Du1 = S.Derivatives(u + hu, v);
        const TSurfaceDerivatives Dv0 = S.Derivatives(u, v - hv), Dv1 = S.Derivatives(u, v + hv);
        ExpectNear(D.Quu, Diff(Du0.Qu, Du1.Qu, hu), 1e-4 * (1 + VectorLength(D.Quu)), Where);
        ExpectNear(D.Qvv, Diff(Dv0.Qv, Dv1.Qv, hv), 1e-4 * (1 + VectorLength(D.Qvv)), Where);
        ExpectNear(D.Quv, Diff(Dv0.Qu, Dv1.Qu, hv), 1e-4 * (1 + VectorLength(D.Quv)), Where);
      }
  }
}

// The kept spans and bases, and the points fetched ahead, never change a value: points and
// derivatives are the same to the bit whether evaluated along parameter lines, at scattered
// parameters, alternating with the other evaluator, or each on a fresh copy that has kept nothing,
// on nets of several orders, a large one among them.
TEST(BSplineSurface, EvaluationOrderNeverChangesAValue) {
  struct TCase {
    int NumU, NumV, OrderU, OrderV;
  } Cases[] = {{6, 5, 4, 4}, {7, 9, 3, 2}, {60, 50, 4, 4}, {5, 8, 5, 4}};
  for (const TCase& C : Cases) {
    TBSplineSurface S(C.NumU, C.NumV);
    S.SetOrderU(C.OrderU);
    S.SetOrderV(C.OrderV);
    for (int I = 0; I < C.NumU; ++I)
      for (int J = 0; J < C.NumV; ++J)
        S.GetPoint(I, J)->XYZ(I + 0.1 * std::sin(J), J + 0.1 * std::cos(I), std::sin(0.3 * I) * std::cos(0.2 * J));
    S.CalcKnots();
    // Both lists hold 13 * 13 = 169 pairs. Lines walks V for each fixed U, which favours reuse of
    // the U span; Scattered draws from the same pairs with repeats, so the spans jump about.
    std::vector<std::pair<double, double>> Lines, Scattered;
    for (int A = 0; A <= 12; ++A)
      for (int B = 0; B <= 12; ++B) Lines.emplace_back(S.MinU() + S.dU() * A / 12, S.MinV() + S.dV() * B / 12);
    std::mt19937 Random(7);
    std::uniform_int_distribution<size_t> Pick(0, Lines.size() - 1);
    for (size_t K = 0; K < Lines.size(); ++K) Scattered.push_back(Lines[Pick(Random)]);
    // Plain equality on purpose: a tolerance would hide a kept value that is slightly off.
    auto Same = [&](const TMVector& A, const TMVector& B, const std::string& What) {
      EXPECT_TRUE(A.X == B.X && A.Y == B.Y && A.Z == B.Z) << What;
    };
    auto SameDerivatives = [&](const TSurfaceDerivatives& A, const TSurfaceDerivatives& B, const std::string& What) {
      Same(A.Q, B.Q, What + " Q");
      Same(A.Qu, B.Qu, What + " Qu");
      Same(A.Qv, B.Qv, What + " Qv");
      Same(A.Quu, B.Quu, What + " Quu");
      Same(A.Quv, B.Quv, What + " Quv");
      Same(A.Qvv, B.Qvv, What + " Qvv");
    };
    for (const auto* Order : {&Lines, &Scattered})
      for (const auto& [u, v] : *Order) {
        const std::string Where = std::to_string(C.NumU) + "x" + std::to_string(C.NumV) + " at " +
                                  std::to_string(u) + ", " + std::to_string(v);
        // S goes through the whole walk with whatever it has kept from earlier pairs, and the two
        // evaluators take turns on it. The copy is made anew for each pair, so it cannot carry
        // anything from the previous one.
        const TMVector F = S.Fuv(u, v);
        const TSurfaceDerivatives D = S.Derivatives(u, v);
        const auto Fresh = S.Copy();
        Same(F, Fresh->Fuv(u, v), Where);
        SameDerivatives(D, Fresh->Derivatives(u, v), Where);
      }
  }
}

TEST(BSplineSurface, OpenSurfaceInterpolatesItsCorners) {
  TBSplineSurface S(5, 4);
  FillNet(S);
  S.CalcKnots();
  // Open knots repeat at both ends as often as the order, so at an end of the range a single basis
  // function is one and the surface passes through the corner point.
  ExpectNear(S.Fuv(S.MinU(), S.MinV()), S.VectorAt(0, 0), 1e-12);
  ExpectNear(S.Fuv(S.MaxU(), S.MaxV()), S.VectorAt(4, 3), 1e-12);
  ExpectNear(S.Fuv(S.MaxU(), S.MinV()), S.VectorAt(4, 0), 1e-12);
  // A parameter beyond the last knot is an error and is not extrapolated or moved to the end.
  EXPECT_EQ(Message([&] { S.Fuv(S.MaxU() + 0.01, 0); }), "BSpline.FindSpan - Knot Value outside the range of the Knot Vector");
}

TEST(BSplineSurface, EvaluatingNeverGrowsTheNet) {
  TBSplineSurface S(4, 4);
  S.CalcKnots();
  // None of the 16 points has been made yet. They count as lying at the origin, so the result is
  // exactly zero.
  ExpectNear(S.Fuv(0.5, 0.5), ZeroVector, 0);
  S.Derivatives(0.25, 0.75);
  S.SurfaceMesh(4, 4);
  S.Polygons(sdoLow, 1);
  RecordingGraphics View;
  S.Draw(View);
  S.DrawPolygon(View);
  S.DrawEdge(seUMax, View);
  TPolylineList Lines;
  S.Outline(Lines, sdoLow, 1);
  S.SurfaceMesh(Lines, sdoLow, 1);
  S.ExtractEdge(seVMax);
  S.Size();
  // Reading must leave missing points missing: had any of the calls above fetched one for writing,
  // the count would no longer be 0.
  EXPECT_EQ(S.Count(), 0);

  // A net with fewer points than the order evaluates to the origin instead of reading beyond it.
  S.SetOrderU(5);
  // Order 5 asks for five points per span where U has four.
  ExpectNear(S.Fuv(0.5, 0.5), ZeroVector, 0);
  EXPECT_EQ(S.Count(), 0);
}

TEST(BSplineSurface, BasisCacheFollowsKnotsOrdersAndNet) {
  TBSplineSurface S(4, 4);
  S.CalcKnots();
  // At the middle of a single cubic span the functions are 1/8, 3/8, 3/8 and 1/8.
  S.CalcBasis(0.5, 0.5);
  ASSERT_EQ(S.BasisU().size(), 4u);
  EXPECT_DOUBLE_EQ(S.BasisU()[0], 0.125);
  EXPECT_DOUBLE_EQ(S.BasisU()[1], 0.375);

  // The reference is computed on a copy at the same parameters. Since (0.5, 0.5) is used
  // throughout, a cache that looked only at the parameters would return the previous basis after
  // each change below.
  auto Fresh = [&] {
    auto C = S.Copy();
    C->CalcBasis(0.5, 0.5);
    return C->BasisU();
  };
  S.SetKnotType(ktNonUniform);
  S.SetKnotUAsString("[0 0 0 0 2 2 2 2]");
  S.CalcBasis(0.5, 0.5);
  // On [0, 2] the parameter 0.5 is a quarter of the way along, so the first function is 0.75 cubed
  // = 0.421875.
  EXPECT_DOUBLE_EQ(S.BasisU()[0], 0.421875);
  EXPECT_EQ(S.BasisU(), Fresh());

  S.SetOrderU(3);
  S.SetKnotUAsString("[0 0 0 1 2 2 2]");
  S.CalcBasis(0.5, 0.5);
  EXPECT_EQ(S.BasisU(), Fresh());
  // The first quadratic function falls to zero over the first span [0, 1]: (1 - 0.5) squared =
  // 0.25.
  EXPECT_DOUBLE_EQ(S.BasisU()[0], 0.25);

  S.AddU();
  S.CalcBasis(0.5, 0.5);
  // The basis has one entry for each point in the direction, so another row must lengthen it.
  EXPECT_EQ(S.BasisU().size(), 5u);

  // The functions of a clamped vector sum to one, also at its last knot.
  TBSplineSurface T(6, 4);
  T.CalcKnots();
  // The last value, 3.0, is the end of the knots. Spans include their start but not their end, so
  // without special care no function would cover it and the sum would be 0.
  for (double u : {0.0, 0.7, 1.5, 3.0}) {
    T.CalcBasis(u, 0.5);
    double Sum = 0;
    for (double B : T.BasisU()) Sum += B;
    EXPECT_NEAR(Sum, 1, 1e-12) << u;
  }
}

TEST(BSplineSurface, TextBlockOfDerivedKnotTypes) {
  TBSplineSurface S(2, 2);
  FillNet(S);
  std::ostringstream Open;
  S.WriteDataToFile(Open);
  // rfind with position 0 asks whether the text starts with the given words. Open is the default
  // type, so its block begins with the orders and has no KnotType line.
  EXPECT_EQ(Open.str().rfind("OrderU=2\nOrderV=2\nNumU=2\n", 0), 0u);

  for (auto [Type, Name] : {std::pair{ktBezier, "Bezier"}, {ktPeriodic, "Periodic"}}) {
    S.SetKnotType(Type);
    std::ostringstream Out;
    S.WriteDataToFile(Out);
    EXPECT_EQ(Out.str().rfind(std::string("KnotType=") + Name + "\nOrderU=2\nOrderV=2\nNumU=2\n", 0), 0u);
    // Knots of these types follow from the net and the orders, so they are left out and worked out
    // again after reading.
    EXPECT_EQ(Out.str().find("Knot="), std::string::npos);
    std::istringstream In(Out.str());
    TBSplineSurface Read(0, 0);
    Read.ReadDataFromFile(In);
    EXPECT_EQ(Read.KnotType(), Type);
    EXPECT_EQ(Read.NumU(), 2);
  }

  // The two words at the top set the Bezier type and the rational flag without a KnotType line.
  // The fourth number on each point line goes to R, 2 for the last point.
  std::istringstream Forced("ForcedBezier\nRationalSurface\nOrderU=2\nOrderV=2\nNumU=2\nNumV=2\n0 0 0 1\n0 1 0 1\n1 0 0 1\n1 1 0 2\n");
  TBSplineSurface Read(0, 0);
  Read.ReadDataFromFile(Forced);
  EXPECT_EQ(Read.KnotType(), ktBezier);
  EXPECT_TRUE(Read.NURBS());
  EXPECT_EQ(Read.PointAt(1, 1).R, 2);
  // The knots follow the net just read.
  EXPECT_EQ(Read.KnotUAsString(), "[0 0 1 1]");
  ExpectNear(Read.Fuv(0.5, 0.5), {0.5, 0.5, 0}, 1e-12);
  std::ostringstream Again;
  Read.WriteDataToFile(Again);
  EXPECT_NE(Again.str().find("RationalSurface\nOrderU=2"), std::string::npos);
}

// Types that own their knots have to store them along with the custom limits, as nothing else in
// the block could restore them.
TEST(BSplineSurface, NonUniformAndCustomBlocksRoundTrip) {
  for (TKnotType Type : {ktNonUniform, ktCustom}) {
    TBSplineSurface S(5, 4);
    FillNet(S);
    S.SetOrderU(3);
    S.SetOrderV(3);
    S.SetKnotType(Type);
    // The lengths fit the net: 5 + 3 = 8 knots in U, 4 + 3 = 7 in V. The V knots start below zero
    // to show that a range need not begin at 0.
    S.SetKnotUAsString("[0 0 0 0.25 0.7 1.5 1.5 1.5]");
    S.SetKnotVAsString("[-1 -1 -1 0.4 2 2 2]");
    S.SetCustomRangeU(0.1, 1.2);
    S.SetCustomRangeV(-0.5, 1.75);
    S.CalcKnots();
    std::stringstream Text;
    S.WriteDataToFile(Text);
    const std::string Written = Text.str();
    EXPECT_NE(Written.find("KnotU=[0 0 0 0.25 0.7 1.5 1.5 1.5]\nKnotV=[-1 -1 -1 0.4 2 2 2]\n"), std::string::npos);

    TBSplineSurface Read(0, 0);
    Read.ReadDataFromFile(Text);
    EXPECT_EQ(Read.KnotType(), Type);
    EXPECT_EQ(Read.OrderU(), 3);
    EXPECT_EQ(Read.KnotUAsString(), S.KnotUAsString());
    EXPECT_EQ(Read.KnotVAsString(), S.KnotVAsString());
    EXPECT_EQ(Read.MinU(), S.MinU());
    EXPECT_EQ(Read.MaxU(), S.MaxU());
    EXPECT_EQ(Read.MinV(), S.MinV());
    EXPECT_EQ(Read.MaxV(), S.MaxV());
    // The parameters lie inside the custom limits. The tolerance is wider than elsewhere because
    // the coordinates have passed through decimal text.
    for (double u : {0.2, 0.6, 1.1})
      for (double v : {-0.3, 0.5, 1.7}) ExpectNear(Read.Fuv(u, v), S.Fuv(u, v), 1e-6);
    std::ostringstream Again;
    Read.WriteDataToFile(Again);
    // Writing what was read gives the same text again, so repeated saving does not let the values
    // drift.
    EXPECT_EQ(Again.str(), Written);
  }
}

TEST(BSplineSurface, ReaderNamesTheBadLine) {
  // After the knots come four limits, read by position as minimum U, minimum V, maximum U and
  // maximum V. The names before the equals sign are not compared, so lines called A, B and C pass,
  // and the missing fourth line is reported as MaxVParameter.
  const std::string Knots = "KnotType=NonUniform\nKnotU=[0 0 1 1]\nKnotV=[0 0 1 1]\n";
  struct Case {
    std::string Text;
    const char* Error;
  } Cases[] = {
      {Knots + "MinUParameter=x\n", "TBSplineSurface.ReadDataFromFile - Error in reading MinUParameter"},
      {Knots + "MinUParameter=0\nMinVParameter=\n", "TBSplineSurface.ReadDataFromFile - Error in reading MinVParameter"},
      {Knots + "A=0\nB=0\nMaxUParameter=1.2.3\n", "TBSplineSurface.ReadDataFromFile - Error in reading MaxUParameter"},
      {Knots + "A=0\nB=0\nC=1\n", "TBSplineSurface.ReadDataFromFile - Error in reading MaxVParameter"},
      {"OrderU=three\n", "TBSplineSurface.ReadDataFromFile - Error reading OrderU"},
      {"OrderU=-3\nOrderV=3\n", "TBSplineSurface.ReadDataFromFile - Error reading OrderU"},
      {"OrderU=3\nOrderV=2.5\n", "TBSplineSurface.ReadDataFromFile - Error reading OrderV"},
      {"KnotType=Spline\n", "TBSplineSurface.KnotTypeByString - Unknown knotType"},
      {"KnotType=NonUniform\nKnotU=[0 x 1]\n", "Unable to convert string to number (x)"},
      {"OrderU=2\nOrderV=2\nNumU=z\n", "Error in field Mesh.NumU"},
  };
  for (const Case& C : Cases) {
    std::istringstream In(C.Text);
    TBSplineSurface S(0, 0);
    // The text of the case is added to a failure because the cases have no names.
    EXPECT_EQ(Message([&] { S.ReadDataFromFile(In); }), C.Error) << C.Text;
  }
}

TEST(BSplineSurface, DensitiesFromTheControlNet) {
  TBSplineSurface S(5, 7);
  // Most rows are the 5 x 7 net times a factor set by the quality: sdoMedium doubles it to 10 and
  // 14, sdoMeshing takes ten times, even in a group of 99. sdoDefault depends on the group size:
  // 25 each way for a single surface, the bare net in a group of 100.
  struct Case {
    TDigitisationQuality Option;
    int Group, U, V;
  } Cases[] = {{sdoLow, 1, 5, 7},        {sdoLow, 40, 5, 7},       {sdoDefault, 100, 5, 7},   {sdoDefault, 1, 25, 25},
               {sdoMedium, 1, 10, 14},   {sdoHydrostatics, 1, 20, 28}, {sdoMeshing, 1, 50, 70}, {sdoHigh, 10, 30, 42},
               {sdoRender, 1, 45, 63},   {sdoMeshing, 99, 50, 70}};
  for (const Case& C : Cases) {
    // Starting from -1 shows up an output that was never set.
    int U = -1, V = -1;
    S.Digitisation(C.Option, C.Group, U, V);
    EXPECT_EQ(U, C.U) << int(C.Option) << " " << C.Group;
    EXPECT_EQ(V, C.V) << int(C.Option) << " " << C.Group;
  }
  TDigitisationParameters Us, Vs;
  // This overload returns the parameters themselves. The range is [0, 2] for 5 points of order 4,
  // and a density of 5 needs at least 6 values to bound its cells.
  S.Digitisation(sdoLow, 1, Us, Vs);
  EXPECT_EQ(Us.front(), 0);
  EXPECT_EQ(Us.back(), 2);
  EXPECT_GE(Us.size(), 6u);
  // One row spans no surface, so both lists come back empty, also the one for V with its four
  // points, and whatever they held before is gone.
  TBSplineSurface Row(1, 4);
  Row.Digitisation(sdoLow, 1, Us, Vs);
  EXPECT_TRUE(Us.empty());
  EXPECT_TRUE(Vs.empty());
  EXPECT_EQ(Message([&] { S.SurfaceMesh(0, 3); }), "TSurface.Digitisation - The sampling density must be at least 1");
}

TEST(BSplineSurface, DrawsParameterLinesWithoutOpenOrEmptyStrips) {
  TBSplineSurface S(4, 4);
  FillNet(S);
  RecordingGraphics View;
  S.Draw(View);
  // The default density of 25 intervals gives 26 lines in each direction, each sampled at 51
  // points to look smooth.
  EXPECT_EQ(View.Count(RecordingGraphics::kStrip), 26 + 26);
  EXPECT_EQ(View.Items[0].Points.size(), 51u);
  EXPECT_FALSE(View.LineOpen());

  RecordingGraphics Net;
  S.DrawPolygon(Net);
  // The control net is drawn as one strip for each of its 4 rows and 4 columns.
  EXPECT_EQ(Net.Count(RecordingGraphics::kStrip), 8);
  RecordingGraphics Lines;
  S.DrawParameter(ttU, 0.5, Lines);
  S.DrawParameter(ttT, 0.5, Lines);
  S.DrawEdge(seVMax, Lines);
  // Only two strips come from three calls, as ttT is no parameter direction and draws nothing. The
  // edge is therefore item 1, and it ends at corner (3, 3).
  ASSERT_EQ(Lines.Count(RecordingGraphics::kStrip), 2);
  ExpectNear(Lines.Items[1].Points.back(), S.VectorAt(3, 3), 1e-12);

  // A net that cannot be evaluated draws nothing (and never finishes a line it did not start).
  TBSplineSurface Row(1, 3);
  RecordingGraphics Nothing;
  Row.Draw(Nothing);
  Row.DrawParameter(ttV, 0.5, Nothing);
  Row.DrawEdge(seUMin, Nothing);
  EXPECT_TRUE(Nothing.Items.empty());

  // A point that is not a number breaks the lines through it instead of drawing it.
  S.GetPoint(1, 1)->X = std::nan("");
  RecordingGraphics Broken;
  // Three things must hold at once: no exception, no strip left unfinished, and no recorded point
  // with the bad X.
  EXPECT_NO_THROW(S.Draw(Broken));
  EXPECT_FALSE(Broken.LineOpen());
  for (const auto& Item : Broken.Items)
    for (const TMVector& P : Item.Points) EXPECT_TRUE(std::isfinite(P.X));
}

TEST(BSplineSurface, SamplesIntoMeshesPolylinesAndFaces) {
  TBSplineSurface S(4, 5);
  FillNet(S);
  auto Mesh = S.SurfaceMesh(3, 4);
  EXPECT_TRUE(Mesh->IsPlainMesh());
  // Three cells along U need at least four rows of points. The last row and column sit exactly at
  // the ends of the range, hence the corner match.
  EXPECT_GE(Mesh->NumU(), 4);
  ExpectNear(Mesh->VectorAt(Mesh->NumU() - 1, Mesh->NumV() - 1), S.VectorAt(3, 4), 1e-12);

  TPolylineList Lines;
  S.SurfaceMesh(Lines, sdoLow, 1);
  TDigitisationParameters Us, Vs;
  S.Digitisation(sdoLow, 1, Us, Vs);
  // There is one polyline for each sampled U and each sampled V. The first holds U fixed and runs
  // along V, so it has as many points as there are V values.
  ASSERT_EQ(Lines.Count(), static_cast<int>(Us.size() + Vs.size()));
  EXPECT_EQ(Lines.GetPolyline(0)->Count(), static_cast<int>(Vs.size()));

  TPolylineList Outline;
  S.Outline(Outline, sdoLow, 1);
  ASSERT_EQ(Outline.Count(), 4);
  ExpectNear(testing::At(*Outline.GetPolyline(1), 0), S.VectorAt(3, 0), 1e-12); // U-max second

  auto Faces = S.Polygons(sdoLow, 1);
  // Each cell of the sampled grid is split into two triangles.
  EXPECT_EQ(Faces->Count(), 2 * static_cast<int>((Us.size() - 1) * (Vs.size() - 1)));
}

TEST(BSplineSurface, EdgesAsCurvesAndCornerTangents) {
  TBSplineSurface S(5, 4);
  FillNet(S);
  S.CalcKnots();
  // An edge at the V minimum runs along U, so the curve takes the 5 points, order and parameters
  // of U, and t can be used as u directly.
  auto Edge = S.ExtractEdge(seVMin);
  ASSERT_EQ(Edge->Count(), 5);
  EXPECT_EQ(Edge->Order(), 4);
  for (double t : {0.0, 0.4, 1.3, 2.0}) {
    auto P = Edge->Ft(t);
    ExpectNear({P->X, P->Y, P->Z}, S.Fuv(t, S.MinV()), 1e-12);
  }

  // The orders, knots and limits differ between the directions here, so the curve shows which side
  // it took them from.
  TBSplineSurface Custom(5, 4);
  FillNet(Custom);
  Custom.SetOrderV(3);
  Custom.SetKnotType(ktCustom);
  Custom.SetKnotUAsString("[0 0 0 0 1 2 2 2 2]");
  Custom.SetKnotVAsString("[0 0 0 1 2 2 2]");
  Custom.SetCustomRangeU(0, 2);
  Custom.SetCustomRangeV(0.5, 1.5);
  // The U-minimum edge runs along V: order 3, limits 0.5 to 1.5 and 4 points, the last with Y = 3.
  // The curve is stored as non-uniform with the limits kept.
  auto Side = Custom.ExtractEdge(seUMin);
  EXPECT_EQ(Side->KnotType(), ktNonUniform);
  EXPECT_EQ(Side->Order(), 3);
  EXPECT_EQ(Side->CustomMinT(), 0.5);
  EXPECT_EQ(Side->CustomMaxT(), 1.5);
  EXPECT_EQ(Side->Count(), 4);
  EXPECT_EQ(Side->GetPoint(3)->Y, 3);

  // The tangent points from the corner to its neighbour along the edge. VectorSubtract(A, B) gives
  // B - A, so this is point (4, 2) minus point (4, 3), (0, -1, -0.4) before it is normalised.
  const TMVector Expected = NormaliseVector(VectorSubtract(S.VectorAt(4, 3), S.VectorAt(4, 2)));
  ExpectNear(S.CornerTangent(S.VectorAt(4, 3), seUMax), Expected, 1e-12);
  ExpectNear(S.CornerTangent(S.VectorAt(0, 0), seVMin), NormaliseVector({1, 0, -0.05}), 1e-12);
  // Corner (4, 3) lies at the V maximum, so it is not an end of the V-minimum edge and no
  // direction can be given.
  EXPECT_EQ(Message([&] { S.CornerTangent(S.VectorAt(4, 3), seVMin); }),
            "TBSplineSurface.CornerTangent - A match for point and edge specification could not be found, Tangent not found");
}

TEST(BSplineSurface, CopiesAndRowRemoval) {
  TBSplineSurface S(5, 4);
  FillNet(S);
  S.SetKnotType(ktNonUniform);
  S.SetKnotUAsString("[0 0 0 0 0.3 1 1 1 1]");
  S.SetKnotVAsString("[0 0 0 0 1 1 1 1]");
  S.SetNURBS(true);
  auto C = S.Copy();
  EXPECT_EQ(C->KnotType(), ktNonUniform);
  EXPECT_TRUE(C->NURBS());
  EXPECT_EQ(C->KnotUAsString(), S.KnotUAsString());
  ExpectNear(C->Fuv(0.45, 0.6), S.Fuv(0.45, 0.6), 1e-14);

  // Removing a row keeps the owned knots (only the vector's length follows the net).
  S.RemoveU(2);
  // Four rows of order 4 need 8 knots instead of 9, and the last one is dropped.
  EXPECT_EQ(S.KnotUAsString(), "[0 0 0 0 0.3 1 1 1]");
  const TMVector P = S.Fuv(0.5, 0.5);
  EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Z));

  // An order cannot exceed the number of points, so going from 4 rows to 3 takes the U order down
  // with it. V keeps its own.
  TBSplineSurface Small(4, 4);
  Small.RemoveU(0);
  EXPECT_EQ(Small.NumU(), 3);
  EXPECT_EQ(Small.OrderU(), 3);
  EXPECT_EQ(Small.OrderV(), 4);
}

TEST(BSplineSurface, NormalOfAFlatSurfacePointsUp) {
  TBSplineSurface S(3, 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) S.GetPoint(I, J)->XYZ(I, J, 0);
  S.CalcKnots(); // the range is read before the normal is evaluated
  RecordingGraphics View;
  // The arrow starts at the middle of the range, which on this even net is (1, 1, 0), and 2 is its
  // length. U runs along X and V along Y, so their cross product points to positive Z.
  S.DrawNormal(View, 2);
  ASSERT_EQ(View.Count(RecordingGraphics::kVector), 1);
  ExpectNear(View.Items[0].Points[0], {1, 1, 0}, 1e-12);
  ExpectNear(View.Items[0].Points[1], {1, 1, 2}, 1e-12);
}

// A member of a list of many surfaces is tessellated at about its own net's density: a bilinear
// patch of 2 x 2 points gives 2 x 2 cells, not 99 x 99 (a SAT file of 2592 such patches took
// minutes and gigabytes to read), and its extent is that of its corners.
TEST(BSplineSurface, MembersOfLargeListsAreTessellatedAtTheirNetsDensity) {
  struct TCase {
    const char* Name;
    int NumU, NumV, OrderU, OrderV, GroupCount;
    TDigitisationQuality Quality;
    int Triangles;
  };
  // The counts are two triangles per cell. In a list of 324 the bilinear patch gets 2 x 2 cells,
  // in a list of 40 it gets 4 x 4. The list size also tempers a higher quality: sdoHydrostatics
  // gives four times the net for a single surface, but only twice here, 12 x 10.
  const TCase Cases[] = {
      {"bilinear patch, list of 324", 2, 2, 2, 2, 324, sdoDefault, 8},
      {"bilinear patch, list of 40", 2, 2, 2, 2, 40, sdoDefault, 32},
      {"bilinear 3 x 2, list of 324, low", 3, 2, 2, 2, 324, sdoLow, 8},
      {"bicubic patch, list of 324", 4, 4, 4, 4, 324, sdoDefault, 32},
      {"bicubic 6 x 5, list of 324, hydrostatics", 6, 5, 4, 4, 324, sdoHydrostatics, 2 * 12 * 10},
  };
  for (const TCase& C : Cases) {
    auto S = testing::MakeOpenSurface(C.NumU, C.NumV, C.OrderU, C.OrderV);
    const auto Mesh = S->Polygons(C.Quality, C.GroupCount);
    EXPECT_EQ(Mesh->Count(), C.Triangles) << C.Name;
    if (C.OrderU == 2 && C.OrderV == 2) {
      // A bilinear patch lies within its corners' box, and reaches it at the corners.
      TMaxMin Corners;
      for (int I = 0; I < S->NumU(); ++I)
        for (int J = 0; J < S->NumV(); ++J) Corners.Add(*S->GetPoint(I, J));
      // Going through a pointer to const makes sure that the const form of Size() is called.
      const TMaxMin Box = static_cast<const TPolygonList*>(Mesh.get())->Size();
      EXPECT_NEAR(Box.MinX, Corners.MinX, 1e-12) << C.Name;
      EXPECT_NEAR(Box.MaxX, Corners.MaxX, 1e-12) << C.Name;
      EXPECT_NEAR(Box.MinZ, Corners.MinZ, 1e-12) << C.Name;
      EXPECT_NEAR(Box.MaxZ, Corners.MaxZ, 1e-12) << C.Name;
    }
  }
}


namespace {

// The surface point summed straight from the point objects (PointAt) with the basis of the span,
// in the order Fuv sums: along U on each row, then the rows by the V basis.
TMVector SumOverPointObjects(const TBSplineSurface& S, double U, double V) {
  const int Nu = S.NumU(), Nv = S.NumV(), Ou = S.OrderU(), Ov = S.OrderV();
  // The span is numbered from one: on 7 points of order 4 the first is 4 and uses points 0 to 3,
  // the last is 7 and uses 3 to 6. Taking the minimum with the count keeps the highest index, s -
  // 1, inside the net when the parameter is the last knot.
  const int s = std::min(FindSpan(Nu, Ou - 1, S.KnotsU(), U), Nu), t = std::min(FindSpan(Nv, Ov - 1, S.KnotsV(), V), Nv);
  std::vector<double> BU(static_cast<size_t>(Ou)), BV(static_cast<size_t>(Ov));
  // BasisFunctions wants the span counted from zero, hence s - 1, and fills one value for each of
  // the points that act on it.
  BasisFunctions(s - 1, Ou - 1, S.KnotsU(), BU, U);
  BasisFunctions(t - 1, Ov - 1, S.KnotsV(), BV, V);
  TMVector Result;
  // Floating-point sums depend on their order, and the results are compared with equality, so
  // these loops must not be exchanged or merged.
  for (int j = 0; j < Ov; ++j) {
    double X = 0, Y = 0, Z = 0;
    for (int i = 0; i < Ou; ++i) {
      const TRPoint& P = S.PointAt(s - Ou + i, t - Ov + j);
      X += BU[static_cast<size_t>(i)] * P.X;
      Y += BU[static_cast<size_t>(i)] * P.Y;
      Z += BU[static_cast<size_t>(i)] * P.Z;
    }
    Result.X += BV[static_cast<size_t>(j)] * X;
    Result.Y += BV[static_cast<size_t>(j)] * Y;
    Result.Z += BV[static_cast<size_t>(j)] * Z;
  }
  return Result;
}

} // namespace

// Evaluation reads a copy of the net's coordinates; after every way the net can change, the next
// evaluation must give what the point objects give, to the bit, and the change must show.
TEST(BSplineSurface, EvaluationFollowsEveryChangeOfTheNet) {
  // Shared by the two functions of the kept-pointer case: Before stores a pointer into that case's
  // surface and Change writes through it later, while the surface is still alive.
  TRPoint* Kept = nullptr;
  const struct {
    const char* Name;
    std::function<void(TBSplineSurface&)> Before, Change;
  } Cases[] = {
      {"written after GetPoint", nullptr, [](TBSplineSurface& S) { S.GetPoint(3, 2)->Z += 1; }},
      {"written through a kept pointer, then told", [&](TBSplineSurface& S) { Kept = S.GetPoint(3, 2); },
       [&](TBSplineSurface& S) {
         // The surface cannot notice a write through an old pointer; PointsChanged() is what tells
         // it that its copied coordinates are out of date.
         Kept->Y += 2;
         S.PointsChanged();
       }},
      {"every point written after GetPoint", nullptr,
       [](TBSplineSurface& S) {
         for (int I = 0; I < S.NumU(); ++I)
           for (int J = 0; J < S.NumV(); ++J) S.GetPoint(I, J)->X += 0.01 * J;
       }},
      {"SetPoint", nullptr, [](TBSplineSurface& S) { S.SetPoint(2, 3, TRPoint(TMVector{1, -2, 3})); }},
      {"Transform", nullptr, [](TBSplineSurface& S) { S.Transform(TranslationMatrix(0.5, 0, -1)); }},
      {"FlipU", nullptr, [](TBSplineSurface& S) { S.FlipU(); }},
      {"FlipUV", nullptr, [](TBSplineSurface& S) { S.FlipUV(); }},
      {"RemoveU", nullptr, [](TBSplineSurface& S) { S.RemoveU(0); }},
      {"InsertV", nullptr, [](TBSplineSurface& S) { S.InsertV(2, 0.25); }},
      {"AddU", nullptr, [](TBSplineSurface& S) { S.AddU(); }},
      {"Assign", nullptr,
       [](TBSplineSurface& S) {
         // The other net has the same 7 x 6 size, so a check of the counts alone would miss the
         // change.
         TBSplineSurface Other(7, 6);
         for (int I = 0; I < 7; ++I)
           for (int J = 0; J < 6; ++J) Other.GetPoint(I, J)->XYZ(I, J, 0.1 * I * J);
         S.Assign(Other);
       }},
      {"ReadDataFromFile", nullptr,
       [](TBSplineSurface& S) {
         std::ostringstream Out;
         S.WriteDataToFile(Out);
         std::string Text = Out.str();
         // The first point's X becomes 9.
         const size_t At = Text.find("0.000000");
         // A failed ASSERT returns from this function only, not from the test. It also keeps
         // replace from being called with an invalid position.
         ASSERT_NE(At, std::string::npos);
         Text.replace(At, 8, "9.000000");
         std::istringstream In(Text);
         S.ReadDataFromFile(In);
       }},
      {"a smaller grid", nullptr, [](TBSplineSurface& S) { S.TMesh::DefineSurface(6, 6); }},
      {"Clear", nullptr, [](TBSplineSurface& S) { S.Clear(); }},
  };
  for (const auto& C : Cases) {
    TBSplineSurface S(7, 6);
    for (int I = 0; I < 7; ++I)
      for (int J = 0; J < 6; ++J) S.GetPoint(I, J)->XYZ(I * I * 0.1, J + 0.05 * I, std::sin(0.7 * I + 0.3 * J));
    if (C.Before) C.Before(S);
    // Knots come first, as MinU and dU below read the range from them.
    S.CalcKnots();
    std::vector<std::pair<double, double>> At;
    for (int A = 0; A <= 6; ++A)
      for (int B = 0; B <= 6; ++B) At.emplace_back(S.MinU() + S.dU() * A / 6, S.MinV() + S.dV() * B / 6);
    std::vector<TMVector> Was;
    // Evaluating before the change makes the surface take its copy of the coordinates, which could
    // then go stale. Without this pass the test would prove nothing.
    for (const auto& [u, v] : At) {
      Was.push_back(S.Fuv(u, v));
      S.Derivatives(u, v);
    }
    C.Change(S);
    // A change may alter the number of rows or swap the directions, so knots and range are worked
    // out again before they are read.
    S.CalcKnots();
    bool Changed = false;
    // The pairs were stored seven to each A, so k / 7 and k % 7 recover both counters: k = 16
    // gives A = 2 and B = 2.
    for (size_t k = 0; k < At.size(); ++k) {
      // The same parameters as fractions of the range, which a change of the net may move.
      const double u = S.MinU() + S.dU() * static_cast<double>(k / 7) / 6, v = S.MinV() + S.dV() * static_cast<double>(k % 7) / 6;
      const TMVector Expected = SumOverPointObjects(S, u, v), F = S.Fuv(u, v), D = S.Derivatives(u, v).Q;
      EXPECT_TRUE(F.X == Expected.X && F.Y == Expected.Y && F.Z == Expected.Z) << C.Name << " Fuv at " << k;
      EXPECT_TRUE(D.X == Expected.X && D.Y == Expected.Y && D.Z == Expected.Z) << C.Name << " Derivatives at " << k;
      Changed = Changed || !(F.X == Was[k].X && F.Y == Was[k].Y && F.Z == Was[k].Z);
    }
    // If the change had no effect, an outdated copy would agree with the point objects too, so at
    // least one value has to move.
    EXPECT_TRUE(Changed) << C.Name << " left every value as it was";
  }
}
} // namespace
} // namespace hulvane
