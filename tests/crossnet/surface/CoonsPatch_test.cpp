/*
 * Checks the functions that build a B-spline surface from two, three or four boundary curves, and
 * the steps that bring curves to a common order and knot vector. In the four-curve form C1 lies on
 * v = 0, C2 on u = 0, C3 on v = 1 and C4 on u = 1. Results are sampled against the curves or a
 * closed formula, and boundaries that do not connect are expected to throw with an exact message.
 */
#include "crossnet/surface/CoonsPatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "SurfaceFixtures.h"
#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

using namespace surfacetest;

// The distinct knots strictly between 0 and 1, rounded to 1e-9.
std::set<long long> InteriorKnots(const std::vector<double>& K, int Count) {
  // Rounding to integers makes equal knots with different rounding errors fall together, and the
  // set drops multiplicities: 1/3 becomes 333333333 once, however often it is repeated. Callers
  // pass points plus order as Count, the length of the knot vector.
  std::set<long long> Result;
  for (int i = 0; i < Count; ++i)
    if (K[static_cast<size_t>(i)] > 1e-9 && K[static_cast<size_t>(i)] < 1 - 1e-9)
      Result.insert(std::llround(K[static_cast<size_t>(i)] * 1e9));
  return Result;
}

std::set<long long> KnotSet(std::initializer_list<double> Values) {
  std::set<long long> Result;
  for (double V : Values) Result.insert(std::llround(V * 1e9));
  return Result;
}

// Every control point of the net's border row or column lies at P.
bool BorderCollapsedTo(const TBSplineSurface& S, TSurfaceEdge Edge, const TMVector& P) {
  const bool AlongU = Edge == seVMin || Edge == seVMax;
  const int n = AlongU ? S.NumU() : S.NumV();
  for (int k = 0; k < n; ++k) {
    const int I = AlongU ? k : (Edge == seUMin ? 0 : S.NumU() - 1);
    const int J = AlongU ? (Edge == seVMin ? 0 : S.NumV() - 1) : k;
    if (VDist(S.VectorAt(I, J), P) > 1e-9) return false;
  }
  return true;
}

// Four curved boundaries of a patch over the corners A (0, 0), B (1, 0), C (0, 1), D (1, 1) of
// different orders and point counts.
struct TCoonsBoundary {
  std::unique_ptr<TBSpline> C1, C2, C3, C4;
  TCoonsBoundary() {
    // The corners in the comment above are positions in (u, v); in space the corner at u = 1, v =
    // 0 is B (10, 0, 1). All four curves run towards larger u or v, so none needs turning.
    const TMVector A{0, 0, 0}, B{10, 0, 1}, C{0, 8, 0}, D{10, 8, 2};
    C1 = MakeCurve(4, {A, {3, -1, 2}, {5, 1, -1}, {8, 0, 3}, B});
    C2 = MakeCurve(3, {A, {-1, 3, 1}, {1, 5, -2}, C});
    C3 = MakeCurve(4, {C, {4, 9, 1}, {7, 7, 3}, D});
    C4 = MakeCurve(2, {B, {11, 4, 0}, D});
  }
};

TEST(CoonsPatch, StraightEdgesOfAQuadrilateralGiveTheBilinearSurface) {
  const TMVector P00{0, 0, 0}, P10{4, 0, 1}, P01{0, 3, 0.5}, P11{5, 4, 2};
  const auto C1 = MakeCurve(2, {P00, P10}), C2 = MakeCurve(2, {P00, P01});
  const auto C3 = MakeCurve(2, {P01, P11}), C4 = MakeCurve(2, {P10, P11});
  const auto S = BiLinearCoonsPatch(*C1, *C2, *C3, *C4);
  for (double u : {0.0, 0.25, 0.6, 1.0})
    for (double v : {0.0, 0.3, 0.75, 1.0}) {
      // Each corner is weighted by its share of the unit square: at u = 0.25, v = 0.3 the weights
      // are 0.525, 0.175, 0.225 and 0.075, which sum to 1 and give x = 0.175 * 4 + 0.075 * 5 =
      // 1.075.
      const TMVector Expected = VAdd(VAdd(VMul((1 - u) * (1 - v), P00), VMul(u * (1 - v), P10)),
                                     VAdd(VMul((1 - u) * v, P01), VMul(u * v, P11)));
      ExpectNear(S->Fuv(u, v), Expected, 1e-12);
    }
}

TEST(CoonsPatch, EveryBorderIsItsCurveWhateverTheDirectionsGiven) {
  const TCoonsBoundary Given;
  using TBuilder = std::function<std::unique_ptr<TBSplineSurface>(const TBSpline&, const TBSpline&, const TBSpline&,
                                                                  const TBSpline&)>;
  // The generic lambdas pick the four-curve overload; BiLinearCoonsPatch also takes two or three
  // curves, so its bare name could not be stored in the std::function.
  const std::pair<const char*, TBuilder> Builders[] = {
      {"bilinear", [](auto& a, auto& b, auto& c, auto& d) { return BiLinearCoonsPatch(a, b, c, d); }},
      {"bicubic", [](auto& a, auto& b, auto& c, auto& d) { return BiCubicCoonsPatch(a, b, c, d); }}};
  for (const auto& [Name, Build] : Builders) {
    std::unique_ptr<TBSplineSurface> Oriented;
    for (int Mask = 0; Mask < 16; ++Mask) {
      SCOPED_TRACE(std::string(Name) + " reversed mask " + std::to_string(Mask));
      std::unique_ptr<TBSpline> C[4] = {Given.C1->Copy(), Given.C2->Copy(), Given.C3->Copy(), Given.C4->Copy()};
      // Bit k reverses curve k, so mask 5 turns C1 and C3 and the 16 masks cover every combination
      // of directions.
      for (int k = 0; k < 4; ++k)
        if (Mask & (1 << k)) C[k]->ReversePointOrder();
      const TMVector FirstBefore = PointToVector(*C[0]->GetPoint(0));
      const auto S = Build(*C[0], *C[1], *C[2], *C[3]);
      // The caller's curves are not touched.
      ExpectNear(PointToVector(*C[0]->GetPoint(0)), FirstBefore, 0);
      for (double t : {0.0, 0.13, 0.5, 0.81, 1.0}) {
        // The borders are compared with Given, not with the turned copies: a reversed C1 must
        // still run from A to B along v = 0.
        ExpectNear(S->Fuv(t, 0), CurveAt(*Given.C1, t), 1e-9, "V = 0");
        ExpectNear(S->Fuv(0, t), CurveAt(*Given.C2, t), 1e-9, "U = 0");
        ExpectNear(S->Fuv(t, 1), CurveAt(*Given.C3, t), 1e-9, "V = 1");
        ExpectNear(S->Fuv(1, t), CurveAt(*Given.C4, t), 1e-9, "U = 1");
      }
      // Mask 0 reverses nothing and its surface becomes the reference for the other 15. The
      // reference starts anew for each builder, as the two types differ inside.
      if (!Oriented) {
        Oriented = S->Copy();
        continue;
      }
      for (double u : {0.2, 0.5, 0.7})
        for (double v : {0.1, 0.45, 0.9}) ExpectNear(S->Fuv(u, v), Oriented->Fuv(u, v), 1e-9, "inside");
    }
  }
}

TEST(CoonsPatch, ACornerMissedByMoreThanTheToleranceIsRefused) {
  struct TCase {
    double Miss;
    bool Accepted;
  };
  // The two misses lie on either side of the tolerance. Only the corner where C3 and C4 end is
  // off, by 0.00005 or 0.0002 in x.
  for (const TCase& Case : {TCase{0.00005, true}, TCase{0.0002, false}}) {
    SCOPED_TRACE(Case.Miss);
    const auto C1 = MakeCurve(2, {{0, 0, 0}, {1, 0, 0}}), C2 = MakeCurve(2, {{0, 0, 0}, {0, 1, 0}});
    const auto C3 = MakeCurve(2, {{0, 1, 0}, {1, 1, 0}});
    const auto C4 = MakeCurve(2, {{1, 0, 0}, {1 + Case.Miss, 1, 0}});
    const std::string Message = MessageOf([&] { BiLinearCoonsPatch(*C1, *C2, *C3, *C4); });
    EXPECT_EQ(Message, Case.Accepted ? "(no exception)" : "CoonsPatch:BiLinearCoonsPatch(n=4) - Invalid Curve Connections");
    const std::string Cubic = MessageOf([&] { BiCubicCoonsPatch(*C1, *C2, *C3, *C4); });
    EXPECT_EQ(Cubic, Case.Accepted ? "(no exception)" : "Invalid Curve Connections");
  }
}

TEST(CoonsPatch, OpenBoundariesOfTwoAndThreeCurvesAreRefused) {
  const auto A = MakeCurve(2, {{0, 0, 0}, {1, 0, 0}}), B = MakeCurve(2, {{1, 0, 0}, {0, 1, 0}});
  // Far starts where B ends but runs to (5, 5, 5) instead of back to the origin, so the chain of
  // three stays open.
  const auto Far = MakeCurve(2, {{0, 1, 0}, {5, 5, 5}});
  ExpectMessage("CoonsPatch:BiLinearCoonsPatch(n=3) - Invalid Curve Connections", [&] { BiLinearCoonsPatch(*A, *B, *Far); });
  ExpectMessage("CoonsPatch:BiLinearCoonsPatch(n=2) - Invalid Curve Connections", [&] { BiLinearCoonsPatch(*A, *B); });
  // A curve without points closes nothing.
  const TBSpline Empty(4);
  ExpectMessage("CoonsPatch:BiLinearCoonsPatch(n=2) - Invalid Curve Connections", [&] { BiLinearCoonsPatch(*A, Empty); });
}

TEST(CoonsPatch, TwoCurvesWithCommonEndsGiveTheRuledSurface) {
  const TMVector A{0, 0, 0}, B{6, 0, 0};
  const auto C1 = MakeCurve(4, {A, {2, 2, 1}, {4, 3, 0}, B});
  // Given from B to A: the check turns it round.
  const auto C2 = MakeCurve(3, {B, {4, -2, 2}, {1, -1, -1}, A});
  auto C2Oriented = C2->Copy();
  C2Oriented->ReversePointOrder();
  const auto S = BiLinearCoonsPatch(*C1, *C2);
  for (double u : {0.0, 0.3, 0.5, 0.9, 1.0})
    for (double v : {0.0, 0.2, 0.6, 1.0})
      ExpectNear(S->Fuv(u, v), VAdd(VMul(1 - v, CurveAt(*C1, u)), VMul(v, CurveAt(*C2Oriented, u))), 1e-9);
  // Both curves share their ends, so the borders u = 0 and u = 1 shrink to points; the whole
  // control column is tested, not just samples.
  EXPECT_TRUE(BorderCollapsedTo(*S, seUMin, A));
  EXPECT_TRUE(BorderCollapsedTo(*S, seUMax, B));
}

TEST(CoonsPatch, ThreeCurvesCollapseTheSmoothestCornerTheEarlierOnATie) {
  // Isosceles: the corners at B (end of C1) and C (end of C2) turn by the same, smaller angle.
  const TMVector A{0, 6, 0}, B{-2, 0, 0}, C{2, 0, 0};
  // The direction turns by about 108.4 degrees at B and at C and by 143.1 degrees at A. B and C
  // tie as the smoothest, and B comes first.
  const auto C1 = MakeCurve(2, {A, B}), C2 = MakeCurve(2, {B, C}), C3 = MakeCurve(2, {C, A});
  const auto S = BiLinearCoonsPatch(*C1, *C2, *C3);
  int AtB = 0, AtC = 0;
  for (TSurfaceEdge Edge : {seUMin, seVMin, seUMax, seVMax}) {
    AtB += BorderCollapsedTo(*S, Edge, B);
    AtC += BorderCollapsedTo(*S, Edge, C);
  }
  EXPECT_EQ(AtB, 1);
  EXPECT_EQ(AtC, 0);
}

TEST(CoonsPatch, MakeCurvesCompatibleRaisesLinearCurvesToTheMinimumOrder) {
  auto A = MakeCurve(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  auto B = MakeCurve(2, {{0, 3, 0}, {2, 3, 1}});
  const auto OldA = A->Copy(), OldB = B->Copy();
  // The curves are changed in place, hence the copies taken before. A brings an interior knot at
  // 1/2 that B lacks, and both must be raised from order 2 without a change of shape.
  MakeCurvesCompatible(*A, *B, 4);
  EXPECT_EQ(A->Order(), 4);
  EXPECT_EQ(B->Order(), 4);
  ASSERT_EQ(A->Count(), B->Count());
  for (int i = 0; i < A->Count() + 4; ++i) EXPECT_NEAR(A->Knot(i), B->Knot(i), 1e-12) << i;
  for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
    ExpectNear(CurveAt(*A, t), CurveAt(*OldA, t), 1e-12);
    ExpectNear(CurveAt(*B, t), CurveAt(*OldB, t), 1e-12);
  }
}

TEST(CoonsPatch, DifferentOrdersAndKnotsGiveTheLargerOrderAndTheKnotUnion) {
  const TMVector A{0, 0, 0}, B{9, 0, 0}, C{0, 6, 1}, D{9, 6, 0};
  // Normalised interior knots: C1 (order 3) 1/2; C3 (order 4) 1/3 and 2/3; C2 none; C4 1/2.
  const auto C1 = MakeCurve(3, {A, {3, 1, 0}, {6, -1, 1}, B});
  // An evenly knotted curve has points minus order interior knots: C3 has 6 - 4 = 2, at 1/3 and
  // 2/3, and C1 has 4 - 3 = 1, at 1/2.
  const auto C3 = MakeCurve(4, {C, {2, 7, 1}, {4, 5, 0}, {6, 7, 2}, {8, 6, 0}, D});
  const auto C2 = MakeCurve(2, {A, C});
  const auto C4 = MakeCurve(2, {B, {10, 3, 1}, D});
  const auto S = BiLinearCoonsPatch(*C1, *C2, *C3, *C4);
  EXPECT_EQ(S->OrderU(), 4);
  // C2 and C4 both have order 2, so V stays linear although U is cubic: the two directions are
  // matched separately.
  EXPECT_EQ(S->OrderV(), 2);
  EXPECT_EQ(InteriorKnots(S->KnotsU(), S->NumU() + S->OrderU()), KnotSet({1.0 / 3, 0.5, 2.0 / 3}));
  EXPECT_EQ(InteriorKnots(S->KnotsV(), S->NumV() + S->OrderV()), KnotSet({0.5}));
  for (double t : {0.0, 0.4, 0.7, 1.0}) {
    ExpectNear(S->Fuv(t, 0), CurveAt(*C1, t), 1e-9);
    ExpectNear(S->Fuv(t, 1), CurveAt(*C3, t), 1e-9);
  }
}

TEST(CoonsPatch, ANegativeKnotToMergeInVIsRefused) {
  TBSplineSurface S(2, 2);
  S.SetOrderU(2);
  S.SetOrderV(2);
  S.CalcKnots();
  // Two points of order 2 need 2 + 2 = 4 knots, so the length is right and the negative values are
  // what the merge rejects.
  const double Other[] = {-0.5, -0.5, 1, 1};
  ExpectMessage("CoonsPatch.RefineAndMergeSurfaceKnotVector - Negative Knot Value encounted",
                [&] { RefineAndMergeSurfaceKnotVector(S, Other, ttV); });
}

// The deviations of both lofts from the parallelogram point cancel on a flat square with evenly
// spaced straight edges: the corner surface takes the parallelogram point there.
TEST(CoonsPatch, BicubicPatchOfAFlatSquareIsTheSquare) {
  const auto C1 = MakeCurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const auto C2 = MakeCurve(4, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}});
  const auto C3 = MakeCurve(4, {{0, 3, 0}, {1, 3, 0}, {2, 3, 0}, {3, 3, 0}});
  const auto C4 = MakeCurve(4, {{3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}});
  const auto S = BiCubicCoonsPatch(*C1, *C2, *C3, *C4);
  for (int J = 0; J < S->NumV(); ++J)
    for (int I = 0; I < S->NumU(); ++I) EXPECT_TRUE(Finite(S->VectorAt(I, J))) << I << "," << J;
  // Evenly spaced control points make each edge linear in its parameter, so u = 0.3, v = 0.5 must
  // give (0.9, 1.5, 0).
  for (double u : {0.0, 0.3, 0.5, 1.0})
    for (double v : {0.1, 0.5, 0.9}) ExpectNear(S->Fuv(u, v), {3 * u, 3 * v, 0}, 1e-12);
}

// A boundary collapsed to a point has a control polygon of length zero: its points get even
// fractions, and the patch stays a finite triangle.
TEST(CoonsPatch, BicubicPatchWithACollapsedBoundaryStaysFinite) {
  const TMVector A{0, 0, 0}, B{4, 0, 0}, C{0, 4, 1};
  const auto C1 = MakeCurve(4, {A, {1, -0.5, 0}, {3, 0.5, 0}, B});
  // C2 lies on u = 0 and is the point A four times over, so C1 and C3 both start at A and the
  // patch is the triangle A, B, C.
  const auto C2 = MakeCurve(4, {A, A, A, A});
  const auto C3 = MakeCurve(4, {A, {0.5, 1, 0.2}, {0.5, 3, 0.8}, C});
  const auto C4 = MakeCurve(4, {B, {3, 2, 0}, {2, 3, 1}, C});
  const auto S = BiCubicCoonsPatch(*C1, *C2, *C3, *C4);
  for (int J = 0; J < S->NumV(); ++J)
    for (int I = 0; I < S->NumU(); ++I) EXPECT_TRUE(Finite(S->VectorAt(I, J))) << I << "," << J;
  EXPECT_TRUE(BorderCollapsedTo(*S, seUMin, A));
  for (double t : {0.0, 0.5, 1.0}) {
    ExpectNear(S->Fuv(t, 0), CurveAt(*C1, t), 1e-9);
    ExpectNear(S->Fuv(1, t), CurveAt(*C4, t), 1e-9);
  }
}

} // namespace
} // namespace hulvane
