/*
 * Checks the functions that construct B-spline surfaces from corners, curves, edges or lists of
 * curves, and the searches for the closest surface point and the nearest edge. A construction is
 * judged by its counts, orders and knots and by points whose place is known from geometry, such as
 * corners, radii, heights or points of the source curves. In revolved, extruded and ruled surfaces
 * the given curve runs along U; in lofts the curves run along V and follow each other along U.
 * Parameter ranges need not be 0..1, so samples are often scaled by MaxU, MaxV or MaxT.
 */
#include "kernel/BSplineSurfaceConstruction.h"
#include "foundation/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "kernel/BSplineTestCurves.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::CurvePoint;
using testing::ExpectKnots;
using testing::ExpectSameVector;
using testing::FailureText;
using testing::MakeBSpline;
using testing::MakeOpenSurface;



// Radius about the Z axis. Z itself is ignored, so it also fits an axis whose base point is moved
// along Z.
double DistanceFromZ(const TMVector& P) { return std::hypot(P.X, P.Y); }

TEST(BSplineSurfaceConstruction, BilinearPatchesAndNetsFromCorners) {
  const TMVector P1{0, 0, 0}, P2{2, 0, 1}, P3{2, 3, 0}, P4{0, 3, 2};
  // The corners go round the patch: P1 at (0, 0), P2 at (1, 0), P3 at (1, 1), P4 at (0, 1). The
  // middle of a bilinear patch is their mean: X 4 / 4 = 1, Y 6 / 4 = 1.5, Z 3 / 4 = 0.75.
  auto S = BilinearBSplineSurface(P1, P2, P3, P4);
  EXPECT_EQ(S->OrderU(), 2);
  EXPECT_EQ(S->OrderV(), 2);
  ExpectSameVector(S->Fuv(0, 0), P1, 1e-12);
  ExpectSameVector(S->Fuv(1, 0), P2, 1e-12);
  ExpectSameVector(S->Fuv(1, 1), P3, 1e-12);
  ExpectSameVector(S->Fuv(0.5, 0.5), {1, 1.5, 0.75}, 1e-12);

  auto N = BSplineSurfaceFromCorners(P1, P2, P3, P4, 4, 4, 5, 3);
  EXPECT_EQ(N->NumU(), 5);
  EXPECT_EQ(N->NumV(), 3);
  EXPECT_EQ(N->OrderU(), 4);
  // Order 4 was asked for in both directions, but three points along V allow order 3 at most.
  EXPECT_EQ(N->OrderV(), 3);
  ExpectSameVector(N->Fuv(0, 0), P1, 1e-12);
  ExpectSameVector(N->Fuv(N->MaxU(), 0), P2, 1e-12);
  ExpectSameVector(N->Fuv(N->MaxU(), N->MaxV()), P3, 1e-12);
  ExpectSameVector(N->Fuv(0, N->MaxV()), P4, 1e-12);
  // Along V the order equals the point count: a straight, evenly run edge of the patch.
  ExpectSameVector(N->Fuv(0, 0.25 * N->MaxV()), S->Fuv(0, 0.25), 1e-12);
}

TEST(BSplineSurfaceConstruction, RevolutionArcsAndKnots) {
  const TMVectorLine ZAxis{{0, 0, 0}, {0, 0, 1}};
  auto Curve = MakeBSpline(2, {{1, 0, 0}, {2, 0, 1}});
  struct Case {
    double Angle;
    int Rows;
    std::vector<double> KnotV;
  };
  // One cubic per started quarter turn, each adding three rows to the first: 4, 7 or 13. The sign
  // of the angle does not change the count. 7 radians exceed 2 pi = 6.283 and are limited to a
  // full turn, four quarters. The knots number rows + 4.
  const Case Cases[] = {
      {Pi / 2, 4, {0, 0, 0, 0, 1, 1, 1, 1}},
      {Pi / 2 + 0.1, 7, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
      {-Pi, 7, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
      {7, 13, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4}},
  };
  for (const Case& C : Cases) {
    auto S = SurfaceOfRevolution(*Curve, ZAxis, C.Angle);
    EXPECT_EQ(S->NumU(), 2) << C.Angle;
    EXPECT_EQ(S->NumV(), C.Rows) << C.Angle;
    EXPECT_EQ(S->OrderV(), 4);
    EXPECT_EQ(S->KnotType(), ktNonUniform);
    ExpectKnots(*S, ttV, C.KnotV);
    // The last row is the curve turned by -Angle (limited to a full turn).
    const double Turned = -std::clamp(C.Angle, -2 * Pi, 2 * Pi);
    // Point 0 of the curve is (1, 0, 0), so its turned place is just the cosine and sine. For
    // Angle = pi / 2 that is (0, -1, 0): a positive angle turns clockwise seen from +Z.
    ExpectSameVector(S->VectorAt(0, C.Rows - 1), {std::cos(Turned), std::sin(Turned), 0}, 1e-12);
  }
  // An angle need not be exactly 0 to be refused; 1e-10 already counts as none.
  EXPECT_EQ(FailureText([&] { SurfaceOfRevolution(*Curve, ZAxis, 1e-10); }),
            "SurfaceOfRevolution - Unable to create a zero angle surface of revolution");
  // An axis without a direction must fail too; the wording of the message is left open.
  EXPECT_NE(FailureText([&] { SurfaceOfRevolution(*Curve, {{0, 0, 0}, {0, 0, 0}}, 1); }), "");
}

TEST(BSplineSurfaceConstruction, QuarterArcHandlesFollowTheArcFactor) {
  // The factor is the length of a Bezier handle at radius 1. For 90 degrees it is 4/3 tan(22.5) =
  // 0.5522847 less about 0.0003697, which gives 0.551915.
  const double k = RevolutionArcFactor(Pi / 2);
  const double t = std::tan(Pi / 8), c = std::cos(Pi / 8);
  EXPECT_NEAR(k, 4.0 / 3.0 * t - 0.03552442 * c * c * std::pow(t, 5), 1e-15);
  EXPECT_NEAR(k, 0.551915, 1e-6);
  auto Curve = MakeBSpline(2, {{1, 0, 0}, {1, 0, 1}});
  auto S = SurfaceOfRevolution(*Curve, {{0, 0, 0}, {0, 0, 1}}, Pi / 2);
  ExpectSameVector(S->VectorAt(0, 0), {1, 0, 0}, 1e-12);
  // The handles leave both ends along the tangents, each k long: from (1, 0, 0) towards -Y and
  // from (0, -1, 0) towards +X. This makes the quarter symmetric.
  ExpectSameVector(S->VectorAt(0, 1), {1, -k, 0}, 1e-12);
  ExpectSameVector(S->VectorAt(0, 2), {k, -1, 0}, 1e-12);
  ExpectSameVector(S->VectorAt(0, 3), {0, -1, 0}, 1e-12);
  // The cubic stays within a small fraction of the circle all along the quarter.
  for (int i = 0; i <= 20; ++i) EXPECT_NEAR(DistanceFromZ(S->Fuv(0, i / 20.0)), 1.0, 2e-4);
}

TEST(BSplineSurfaceConstruction, FullRevolutionOfACubic) {
  // Five points of order 4 give a range of 0..2 along U, which the samples below span. The axis
  // direction is 2 long, so the result must not depend on its being a unit vector.
  auto Curve = MakeBSpline(4, {{1, 0, 0}, {1.5, 0, 1}, {2, 0, 2}, {1.5, 0, 3}, {0.5, 0, 4}});
  // An axis off the origin, along Z through (0, 0, 5).
  auto S = FullSurfaceOfRevolution(*Curve, {{0, 0, 5}, {0, 0, 2}});
  EXPECT_EQ(S->NumU(), 5);
  EXPECT_EQ(S->NumV(), 13);
  EXPECT_EQ(S->OrderU(), 4);
  EXPECT_EQ(S->OrderV(), 4);
  ExpectKnots(*S, ttV, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4});
  // Every quarter ends on the turned curve, and the surface closes on itself.
  for (double u : {0.0, 0.4, 1.0, 2.0}) {
    const TMVector P = CurvePoint(*Curve, u);
    // Each quarter takes one unit of V, so the whole numbers 0 to 4 are the seams, where the
    // surface meets the true circle. Between them the radius is only approximate and 1e-12 could
    // not be asked for.
    for (int q = 0; q <= 4; ++q) EXPECT_NEAR(DistanceFromZ(S->Fuv(u, q)), DistanceFromZ(P), 1e-12);
    ExpectSameVector(S->Fuv(u, 4), P, 1e-12);
    ExpectSameVector(S->Fuv(u, 0), P, 1e-12);
  }
}

TEST(BSplineSurfaceConstruction, ExtrusionAlongTheCurvesNormal) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}});
  // The curve lies in the plane Z = 0, so its normal is along Z, and X and Y must stay those of
  // the curve. The last two arguments are the distances at the ends of V: 1 at V = 0 and 3 at V =
  // 1, so 1 + 2v between them.
  auto S = ExtrudedBSplineSurface(*Curve, 2, 1, 3);
  EXPECT_EQ(S->NumU(), 5);
  EXPECT_EQ(S->NumV(), 3);
  EXPECT_EQ(S->OrderU(), 4);
  EXPECT_EQ(S->OrderV(), 3);
  for (double u : {0.0, 0.7, 2.0}) {
    const TMVector C = CurvePoint(*Curve, u);
    for (double v : {0.0, 0.5, 1.0}) {
      const TMVector P = S->Fuv(u, v);
      EXPECT_NEAR(P.X, C.X, 1e-12);
      EXPECT_NEAR(P.Y, C.Y, 1e-12);
      // The absolute value leaves open to which side of the curve the normal points.
      EXPECT_NEAR(std::fabs(P.Z), 1 + 2 * v, 1e-12);
    }
  }
}

TEST(BSplineSurfaceConstruction, ExtrusionOfACustomCurveHasARangeInV) {
  auto Curve = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}});
  Curve->SetKnotType(ktCustom);
  // The range is narrowed from 0..2 to 0.5..1.5, and the surface must take it over along U. The
  // curve says nothing about V, which must still get 0..1: with an empty range there, only one
  // line of the surface could be reached.
  Curve->SetMinT(0.5);
  Curve->SetMaxT(1.5);
  auto S = ExtrudedBSplineSurface(*Curve, 3, 0, 1);
  EXPECT_EQ(S->KnotType(), ktCustom);
  EXPECT_NEAR(S->MinU(), Curve->MinT(), 1e-12);
  EXPECT_NEAR(S->MaxU(), Curve->MaxT(), 1e-12);
  EXPECT_DOUBLE_EQ(S->MinV(), 0);
  EXPECT_DOUBLE_EQ(S->MaxV(), 1);
  EXPECT_GT(S->dV(), 0);
  // U = 1 lies inside the narrowed range, and V = 1 is the far edge, at distance 1 from the curve.
  const TMVector Mid = S->Fuv(1, 1);
  const TMVector C = CurvePoint(*Curve, 1);
  EXPECT_NEAR(Mid.X, C.X, 1e-12);
  EXPECT_NEAR(std::fabs(Mid.Z), 1, 1e-12);
}

TEST(BSplineSurfaceConstruction, SweptSurfacesTakeTheirKnotsFromBothCurves) {
  // Shape gives the net along U and Path along V, each with its own count and order. Both have
  // open knots, so the surface is ktOpen as well.
  auto Shape = MakeBSpline(3, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 2, 2}});
  auto Path = MakeBSpline(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  auto S = SweptBSplineSurface(*Shape, *Path, {});
  EXPECT_EQ(S->NumU(), 4);
  EXPECT_EQ(S->NumV(), 5);
  EXPECT_EQ(S->OrderU(), 3);
  EXPECT_EQ(S->OrderV(), 4);
  EXPECT_EQ(S->KnotType(), ktOpen);

  // One curve with uneven knots makes the whole surface ktNonUniform, and the knots of Path must
  // then appear as they are along V. Six points of order 4 use 6 + 4 = 10 knots, so the first ten
  // of Odd are compared.
  auto Odd = testing::MakeRandomBSpline(3, 4, 6, true);
  auto T = SweptBSplineSurface(*Odd, *Path, {});
  EXPECT_EQ(T->KnotType(), ktNonUniform);
  ExpectKnots(*T, ttU, std::vector<double>(Odd->Knots().begin(), Odd->Knots().begin() + 10));
  ExpectKnots(*T, ttV, {0, 0, 0, 0, 1, 2, 2, 2, 2});
}

TEST(BSplineSurfaceConstruction, RuledSurfaceMakesTheCurvesCompatible) {
  auto Cubic = MakeBSpline(4, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}});
  // A quadratic at Y = 5 that runs the other way.
  auto Quadratic = MakeBSpline(3, {{4, 5, 1}, {2, 6, 1}, {0, 5, 1}});
  // The cubic starts at (0, 0, 0), opposite the last point (0, 5, 1) of the quadratic. The
  // quadratic is therefore taken in reverse, or the rulings would cross. It is also raised to
  // order 4, and both curves get common knots.
  auto S = RuledSurface(*Cubic, *Quadratic);
  EXPECT_EQ(S->NumV(), 2);
  EXPECT_EQ(S->OrderU(), 4);
  EXPECT_EQ(S->OrderV(), 2);
  ExpectKnots(*S, ttV, {0, 0, 1, 1});
  EXPECT_DOUBLE_EQ(S->MinU(), 0);
  EXPECT_DOUBLE_EQ(S->MaxU(), 1);
  // Row V = 0 is the cubic and row V = 1 the reversed quadratic, both on 0..1.
  auto Reversed = Quadratic->Copy();
  Reversed->ReversePointOrder();
  for (double u : {0.0, 0.25, 0.6, 1.0}) {
    // The source curves keep their own ranges, so u is scaled by MaxT for them but not for the
    // surface.
    ExpectSameVector(S->Fuv(u, 0), CurvePoint(*Cubic, u * Cubic->MaxT()), 1e-10);
    ExpectSameVector(S->Fuv(u, 1), CurvePoint(*Reversed, u * Reversed->MaxT()), 1e-10);
  }
  ExpectSameVector(S->VectorAt(0, 1), {0, 5, 1}, 1e-12);
}

TEST(BSplineSurfaceConstruction, CentrelineStripFromAnEdge) {
  auto Source = MakeOpenSurface(5, 4);
  // The source has 5 points along U and 4 along V, so its U-max edge is the row with index 4. The
  // V direction of the source becomes the U direction of the strip.
  auto S = CentrelineSurfaceFromEdge(*Source, seUMax);
  EXPECT_EQ(S->NumU(), 4);
  EXPECT_EQ(S->NumV(), 2);
  for (int I = 0; I < 4; ++I) {
    // Tolerance 0, because the edge points are taken over unchanged. The second row is the same
    // edge with Y set to 0, its projection onto the plane Y = 0.
    ExpectSameVector(S->VectorAt(I, 0), Source->VectorAt(4, I), 0);
    const TMVector P = Source->VectorAt(4, I);
    ExpectSameVector(S->VectorAt(I, 1), {P.X, 0, P.Z}, 0);
  }
  for (double v : {0.0, 0.5, 1.0}) EXPECT_NEAR(S->Fuv(v, 1).Y, 0, 1e-12);
  ExpectSameVector(S->Fuv(0.3, 0), Source->Fuv(Source->MaxU(), 0.3), 1e-12);
}

// Curve k lies wholly in one plane X = 0.5 * k * k + k: 0, 1.5, 4, 7.5 and 12 for k = 0..4. The
// gaps widen, so even and chord-length spacing give different fits. X grows with k, so X alone
// tells which curve a point belongs to.
std::unique_ptr<TBSplineList> Sections(int Count) {
  auto List = std::make_unique<TBSplineList>();
  for (int k = 0; k < Count; ++k) {
    const double x = k * k * 0.5 + k; // uneven spacing along X
    List->Add(MakeBSpline(4, {{x, 0, 0}, {x, 1, 0.2 * k}, {x, 2, 1}, {x, 2.5, 2 + 0.1 * k}}));
  }
  return List;
}

TEST(BSplineSurfaceConstruction, LoftsInterpolateTheirCurves) {
  EXPECT_EQ(FailureText([] { LoftedSurface(*Sections(1), lfUniform, lecNatural, lecNatural); }),
            "LoftedSurface - Need at least two BSplines to create a BSpline Surface");

  // Two curves allow only a straight connection of order 2, whatever fit and end conditions are
  // asked for.
  auto Two = LoftedSurface(*Sections(2), lfChordLength, lecNatural, lecBessel);
  EXPECT_EQ(Two->NumU(), 2);
  EXPECT_EQ(Two->OrderU(), 2);

  auto Three = Sections(3);
  auto S = LoftedSurface(*Three, lfUniform, lecNatural, lecNatural);
  // A cubic spline through n points has n + 2 control points, the two extra ones being settled by
  // the end conditions; three curves thus give five rows.
  EXPECT_EQ(S->NumU(), 5);
  EXPECT_EQ(S->NumV(), 4);
  // The nearest-neighbour chain may run either way: rows 0 and 4 are the two end curves.
  const bool Forward = S->VectorAt(0, 0).X == ControlPoint(*Three->GetBSpline(0), 0).X;
  for (int J = 0; J < 4; ++J) {
    ExpectSameVector(S->VectorAt(0, J), ControlPoint(*Three->GetBSpline(Forward ? 0 : 2), J), 1e-12);
    ExpectSameVector(S->VectorAt(4, J), ControlPoint(*Three->GetBSpline(Forward ? 2 : 0), J), 1e-12);
  }

  // Every fit and end condition passes through every curve at its place along U.
  struct Case {
    TLoftFit Fit;
    TLoftEndCondition First, Last;
  };
  const Case Cases[] = {{lfUniform, lecNatural, lecNatural}, {lfChordLength, lecBessel, lecNatural},
                        {lfUniform, lecBessel, lecBessel},   {lfGrevilleAbscissa, lecNatural, lecNatural}};
  for (int Count : {3, 5})
    for (const Case& C : Cases) {
      auto List = Sections(Count);
      auto L = LoftedSurface(*List, C.Fit, C.First, C.Last);
      // Curve k lies where the surface's X equals its X; find it along U by bisection.
      for (int k = 0; k < Count; ++k) {
        TBSpline& Curve = *List->GetBSpline(k);
        const double X = Curve.GetPoint(0)->X;
        // The curves may come out in either order along U.
        const bool Rising = L->Fuv(L->MinU(), 0).X < L->Fuv(L->MaxU(), 0).X;
        // Bisection, which needs X to run one way along U. If X at the middle is still on the side
        // of Lo, Lo moves there, otherwise Hi; the comparison with Rising swaps the two when X
        // falls along U. Sixty halvings go beyond the precision of a double. One sample at V = 0
        // is enough, since each curve has a single X.
        double Lo = L->MinU(), Hi = L->MaxU();
        for (int Step = 0; Step < 60; ++Step) {
          const double Mid = (Lo + Hi) / 2;
          ((L->Fuv(Mid, 0).X < X) == Rising ? Lo : Hi) = Mid;
        }
        for (double t : {0.0, 0.3, 1.0})
          ExpectSameVector(L->Fuv(Lo, t * L->MaxV()), CurvePoint(Curve, t * Curve.MaxT()), 1e-8);
      }
    }
}

TEST(BSplineSurfaceConstruction, ClosestPointFindsASurfacePointAndItsParameters) {
  auto S = MakeOpenSurface(5, 4);
  const double U = 0.8, V = 0.35;
  // Starting from a known point of the surface gives the right answer beforehand, for the point as
  // well as for both parameters.
  const TMVector OnSurface = S->Fuv(U, V);
  double u = 0, v = 0;
  ExpectSameVector(BSplineSurfaceClosestPoint(*S, OnSurface, u, v), OnSurface, 1e-6);
  EXPECT_NEAR(u, U, 1e-5);
  EXPECT_NEAR(v, V, 1e-5);

  // A point off the surface along its normal comes back to its foot.
  const TSurfaceDerivatives D = S->Derivatives(U, V);
  // The cross product Qu x Qv. It is normalised next, so that 0.05 is a true distance from the
  // surface.
  TMVector N{D.Qu.Y * D.Qv.Z - D.Qu.Z * D.Qv.Y, D.Qu.Z * D.Qv.X - D.Qu.X * D.Qv.Z, D.Qu.X * D.Qv.Y - D.Qu.Y * D.Qv.X};
  N = N.Normalised();
  const TMVector Off{OnSurface.X + 0.05 * N.X, OnSurface.Y + 0.05 * N.Y, OnSurface.Z + 0.05 * N.Z};
  ExpectSameVector(BSplineSurfaceClosestPoint(*S, Off), OnSurface, 1e-5);
}

// Newton from the best sample may head for a farther point; a step is kept only when it comes
// closer, so the answer is never worse than that sample (the far edge included).
TEST(BSplineSurfaceConstruction, ClosestPointIsNeverFartherThanTheBestSample) {
  // The same five points at Z = 0 and Z = 1 make an upright wall, with the test point half way up.
  // The nearest place is the curve's end (1, -1): from (-1, -3) it is 2 away in X and in Y, so
  // sqrt(4 + 4) = sqrt(8).
  TBSpline Lower(4), Upper(4);
  for (const TMVector& P : {TMVector{-1, 3, 0}, TMVector{-2, 1, 0}, TMVector{1, 1, 0}, TMVector{2, 0, 0}, TMVector{1, -1, 0}}) {
    Lower.Add(P);
    Upper.Add(P.X, P.Y, 1);
  }
  // The knots are calculated after the last point is added, as their number depends on the point
  // count.
  Lower.CalcKnot();
  Upper.CalcKnot();
  auto S = RuledSurface(Lower, Upper);
  S->CalcKnots();
  const TMVector Point{-1, -3, 0.5};
  // A grid of 401 by 11 samples first confirms, without the search, that the end of the wall is
  // the nearest place: i = 400 is the far edge and j = 5 half the height.
  double Dense = std::numeric_limits<double>::max();
  for (int i = 0; i <= 400; ++i)
    for (int j = 0; j <= 10; ++j)
      Dense = std::min(Dense, DistanceBetweenPoints(S->Fuv(S->MinU() + S->dU() * i / 400, S->MinV() + S->dV() * j / 10), Point));
  ASSERT_NEAR(Dense, std::sqrt(8.0), 1e-9);
  // Both start outside the range of the surface, so parameters left unset would not lead back to Q
  // in the last check.
  double U = -1, V = -1;
  const TMVector Q = BSplineSurfaceClosestPoint(*S, Point, U, V);
  EXPECT_NEAR(DistanceBetweenPoints(Q, Point), std::sqrt(8.0), 1e-9);
  ExpectSameVector(Q, S->Fuv(U, V), 1e-12);
}

TEST(BSplineSurfaceConstruction, NearestEdgeToALine) {
  auto S = MakeOpenSurface(4, 4);
  // A vertical line just beside the middle of the edge V = 0.
  const TMVector Mid = S->Fuv(0.5, 0);
  // Edge and T start with values that differ from the expected ones, so the checks pass only if
  // the call sets them.
  TSurfaceEdge Edge = seVMax;
  TMVector Point;
  double T = -1;
  // The line stands 0.01 beside the edge. T is the parameter along that edge, here the 0.5 at
  // which Mid was taken.
  NearestBSplineSurfaceEdge(*S, {{Mid.X, Mid.Y - 0.01, 0}, {0, 0, 1}}, Edge, Point, T);
  EXPECT_EQ(Edge, seVMin);
  EXPECT_NEAR(T, 0.5, 1e-3);
  EXPECT_NEAR(Point.X, Mid.X, 1e-3);

  // Through the corner (0, 0) both edges there are at distance 0: the U-min edge comes first.
  const TMVector Corner = S->VectorAt(0, 0);
  NearestBSplineSurfaceEdge(*S, {Corner, {0, 0, 1}}, Edge, Point, T);
  EXPECT_EQ(Edge, seUMin);
  ExpectSameVector(NearestBSplineSurfaceEdge(*S, {Corner, {0, 0, 1}}), Corner, 1e-9);

  testing::RecordingGraphics View; // rays along -Z through pixel / 10
  TMVector P;
  // Turns a point back into a pixel: ten pixels per unit, with the Y of the screen running
  // downwards, hence the minus. Rounding to whole pixels moves the ray by up to 0.05, less than
  // the 0.1 by which it is aimed beside the edge.
  NearestBSplineSurfaceEdgeToMouse({static_cast<int>(std::lround(Mid.X * 10)), static_cast<int>(std::lround(-(Mid.Y - 0.1) * 10))},
                                   *S, View, P, T, Edge);
  EXPECT_EQ(Edge, seVMin);
}

TEST(BSplineSurfaceConstruction, DegenerateInputsGiveDefinedResults) {
  const TBSpline Empty(4);
  const TMVectorLine ZAxis{{0, 0, 0}, {0, 0, 1}};
  // Curves without points give surfaces without points, not an exception.
  EXPECT_EQ(ExtrudedBSplineSurface(Empty, 2, 0, 1)->NumU(), 0);
  EXPECT_EQ(SweptBSplineSurface(Empty, Empty, {})->NumU(), 0);
  EXPECT_EQ(RuledSurface(Empty, Empty)->NumU(), 0);
  // One radian lies within the first quarter turn, so there are four rows although no curve point
  // fills them.
  EXPECT_EQ(SurfaceOfRevolution(Empty, ZAxis, 1)->NumV(), 4);
  // Comparisons with NaN are false, so a plain test for a small angle would let it through; it
  // must end in the same error as a zero angle.
  EXPECT_EQ(FailureText([&] { SurfaceOfRevolution(Empty, ZAxis, std::nan("")); }),
            "SurfaceOfRevolution - Unable to create a zero angle surface of revolution");
  // Two curves are enough for a loft even if they hold no points, so the result is an empty
  // surface and not the error for too few curves.
  TBSplineList Two;
  Two.Add(std::make_unique<TBSpline>(4));
  Two.Add(std::make_unique<TBSpline>(4));
  EXPECT_EQ(LoftedSurface(Two, lfUniform, lecNatural, lecNatural)->NumV(), 0);

  // A point on the axis stays where it is through the whole turn.
  auto OnAxis = MakeBSpline(2, {{0, 0, 1}, {1, 0, 1}});
  auto S = FullSurfaceOfRevolution(*OnAxis, ZAxis);
  // The rows between the quarter ends are checked too: at radius 0 the handles have no length, so
  // all the rows fall on the same point.
  for (int J = 0; J < S->NumV(); ++J) ExpectSameVector(S->VectorAt(0, J), {0, 0, 1}, 1e-15);

  // Without points there is no closest point, and the answer is the zero vector. The edge search
  // leaves its outputs alone instead, which is why they are preset to recognisable values.
  TBSplineSurface None(0, 0);
  double U = -1, V = -1;
  ExpectSameVector(BSplineSurfaceClosestPoint(None, {1, 2, 3}, U, V), {0, 0, 0}, 0);
  TSurfaceEdge Edge = seVMax;
  TMVector Point{7, 7, 7};
  double T = 5;
  NearestBSplineSurfaceEdge(None, ZAxis, Edge, Point, T);
  EXPECT_EQ(Edge, seVMax); // nothing found, nothing set
  ExpectSameVector(Point, {7, 7, 7}, 0);
}

} // namespace
} // namespace hulvane
