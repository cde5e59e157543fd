#include "hullgen/monohull/CurveGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/Formatting.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

// A section from the keel at the centreline to the point (5, 4) (half-breadth, height), eight
// control points.
std::unique_ptr<TCurveGenerator> MakeLineSection() {
  auto G = std::make_unique<TCurveGenerator>(opYZ);
  G->SetControlPointCount(8);
  G->SetStartPoint({0, 0, 0});
  G->SetEndPoint({0, 5, 4});
  return G;
}

// The distance of the curve's point (in the section plane) from the line through the origin
// and (5, 4).
double OffLine(const TRPoint& P) { return std::fabs(4 * P.Y - 5 * P.Z) / std::sqrt(41.0); }

TEST(CurveGenerator, RefusesPlanesItCannotSolveIn) {
  using enum TCurveGeneratorOption;
  ExpectMessage("TCurveGenerator.Create - Curve Generation only supports principle planes",
                [] { TCurveGenerator G(opXYZ); });
  for (TOrthogonalPlane Plane : {opXY, opZX, opYn, opZn}) {
    TCurveGenerator G(Plane);
    ExpectMessage("TCurveGenerator.SetDraught - Can only constrain Draught when working in section plane",
                  [&] { G.SetDraught(1); });
    ExpectMessage("TCurveGenerator.SetHalfBreadth - Can only constrain Half Breadth when working in section plane",
                  [&] { G.SetHalfBreadth(1); });
    ExpectMessage("TCurveGenerator.SetAreaBelowWaterline - Can only constrain AreaBelowWaterline when working in "
                  "section plane",
                  [&] { G.SetAreaBelowWaterline(1); });
    EXPECT_TRUE(G.Options().Empty());
  }
  for (TOrthogonalPlane Plane : {opYZ, opXn}) {
    TCurveGenerator G(Plane);
    G.SetDraught(1);
    G.SetHalfBreadth(2);
    G.SetAreaBelowWaterline(3);
    EXPECT_EQ((TCurveGeneratorOptions{coDraught, coHalfBreadth, coAreaDraught}), G.Options());
  }
}

TEST(CurveGenerator, TooFewControlPointsIsAClearError) {
  auto G = MakeLineSection();
  G->SetControlPointCount(3);
  ExpectMessage("TCurveGenerator.Initialise - ControlPointCount has not been initialised", [&] { G->Generate(false); });
  TCurveGenerator Fresh(opXY);
  ExpectMessage("TCurveGenerator.Iterate - The generator has not been initialised", [&] { Fresh.Iterate(); });
}

TEST(CurveGenerator, SettersKeepAreaTargetsExclusive) {
  using enum TCurveGeneratorOption;
  TCurveGenerator G(opYZ);
  G.SetOptimiseStartTangent(true);
  G.SetArea(5);
  G.SetAreaBelowWaterline(4);
  EXPECT_EQ((TCurveGeneratorOptions{coStartTangentMagnitude, coAreaDraught}), G.Options());
  G.SetArea(5);
  G.SetOptimiseStartTangent(false);
  EXPECT_EQ((TCurveGeneratorOptions{coArea}), G.Options());
}

TEST(CurveGenerator, UnconstrainedSectionIsSolvedByTheFirstStep) {
  auto G = MakeLineSection();
  EXPECT_FALSE(G->Generate(true)); // initialises
  EXPECT_EQ(1, G->Iterations());
  EXPECT_EQ(2 * 8 + 4, G->ParamCount());
  EXPECT_FALSE(G->Iterate()); // the multipliers still move from their start values
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(0, OffLine(*G->Curve()->GetPoint(i)), 1e-12);
  EXPECT_TRUE(G->Iterate()); // no change: converged
  EXPECT_EQ(3, G->Iterations());
  EXPECT_FALSE(G->IterationFailed());
  EXPECT_NEAR(0, G->Area(), 1e-12);
  G->SetAreaEvaluation(gaUAxis);
  EXPECT_NEAR(10, G->Area(), 1e-12);
  G->SetAreaEvaluation(gaVAxis);
  EXPECT_NEAR(10, G->Area(), 1e-12);

  // A full run from the start takes the same two steps.
  auto Full = MakeLineSection();
  EXPECT_FALSE(Full->Generate(false));
  EXPECT_EQ(3, Full->Iterations());
}

TEST(CurveGenerator, AreaSummaryOfTheTriangleUnderALine) {
  auto G = MakeLineSection();
  G->Generate(false);
  G->SetAreaEvaluation(gaUAxis);
  const TAreaSummary S = G->AreaSummary();
  EXPECT_NEAR(10, S.Area, 1e-9);
  ExpectVector({0, 5.0 * 2 / 3, 4.0 / 3}, S, 1e-9);
  G->SetAreaEvaluation(gaVAxis);
  const TAreaSummary T = G->AreaSummary();
  EXPECT_NEAR(10, T.Area, 1e-9);
  ExpectVector({0, 5.0 / 3, 4.0 * 2 / 3}, T, 1e-9);
  G->SetAreaEvaluation(gaSweep);
  const TAreaSummary W = G->AreaSummary();
  EXPECT_NEAR(0, W.Area, 1e-9);
}

TEST(CurveGenerator, ALastStepThatConvergesAtTheLimitIsNoFailure) {
  auto G = MakeLineSection();
  G->SetMaxIterations(3); // the initialisation, the solving step and the converging step
  EXPECT_FALSE(G->Generate(false));
  EXPECT_EQ(3, G->Iterations());
  EXPECT_NEAR(10, (G->SetAreaEvaluation(gaUAxis), G->Area()), 1e-12);

  auto Short = MakeLineSection();
  Short->SetMaxIterations(2); // the converging step never comes
  EXPECT_TRUE(Short->Generate(false));
  EXPECT_EQ(-1, Short->Area());
}

TEST(CurveGenerator, AMultiplierWithoutItsConstraintMakesTheSystemSingular) {
  for (bool HalfBreadth : {false, true}) {
    auto G = MakeLineSection();
    G->SetArea(3); // replaced below for the area case
    if (HalfBreadth)
      G->SetHalfBreadth(2);
    else
      G->SetAreaBelowWaterline(3);
    G->SetEndPoint({0, 5, 4});
    EXPECT_TRUE(G->Generate(false)) << HalfBreadth;
    EXPECT_TRUE(G->IterationFailed());
    EXPECT_EQ(2, G->Iterations());
    for (int i = 0; i < 8; ++i) {
      const TRPoint& P = *G->Curve()->GetPoint(i);
      EXPECT_NEAR(0, OffLine(P), 1e-12);
      EXPECT_NEAR(5.0 * i / 7, P.Y, 1e-12); // evenly spaced
    }
    EXPECT_EQ(-1, G->Area());
    EXPECT_EQ(-1, G->AreaBelowWaterline());
  }
}

TEST(CurveGenerator, AWaterlineAboveTheCurveLeavesTheEndAsWaterlinePoint) {
  auto G = MakeLineSection();
  G->SetDraught(6); // above the end at height 4
  G->SetAreaBelowWaterline(2);
  G->SetAreaEvaluation(gaUAxis);
  G->Generate(true);
  G->Iterate();
  EXPECT_EQ(0, G->NearestT());
  EXPECT_NEAR(5, G->NearestPoint().U, 1e-15);
  EXPECT_NEAR(4, G->NearestPoint().V, 1e-15);
  // Only the end terms remain: half of 5 x 4 against the target 2.
  EXPECT_NEAR(-(10 - 2), G->Residual()->GetElement(G->IndexArea(), 1), 1e-12);
  // With no part below the waterline the area's row has no entries: the step cannot be solved.
  EXPECT_TRUE(G->IterationFailed());
}

TEST(CurveGenerator, TheWaterlinePointIsTheOutermostCrossing) {
  // From (0, 0) to (4, 2) pulled through (1, 2) and (2.5, 0): after the first step the curve
  // crosses the draught 1 three times; the outermost crossing is the waterline point, both on
  // the finished step and in the search of the next step.
  TCurveGenerator G(opYZ);
  G.SetControlPointCount(8);
  G.SetStartPoint({0, 0, 0});
  G.SetEndPoint({0, 4, 2});
  G.ThroughPoints().Add({0, 1, 2});
  G.ThroughPoints().Add({0, 2.5, 0});
  G.SetDraught(1);
  G.SetAreaBelowWaterline(1);
  G.SetAreaEvaluation(gaVAxis);
  G.Generate(true);
  TConsoleLines Console;
  G.Iterate(); // from the straight line, which crosses once, at (2, 1)
  ASSERT_EQ(1u, Console.Lines.size());
  EXPECT_EQ("X: 2.000; Y: 1.000; T: 2.500000", Console.Lines[0]);
  ASSERT_FALSE(G.IterationFailed());
  int Crossings = 0;
  for (int i = 0; i < 400; ++i) {
    const double t0 = 5.0 * i / 400, t1 = 5.0 * (i + 1) / 400;
    if ((G.Curve()->Ft(t0)->Z - 1) * (G.Curve()->Ft(t1)->Z - 1) < 0) ++Crossings;
  }
  EXPECT_EQ(3, Crossings);
  const TCurveGeneratorPoint Outermost = G.NearestPoint();
  EXPECT_NEAR(1, Outermost.V, 1e-6);
  EXPECT_GT(Outermost.U, 3);
  G.Iterate();
  ASSERT_EQ(2u, Console.Lines.size());
  // The search reports the point it found on the first step's curve (its parameter follows).
  const std::string Found = Format("X: %0.3f; Y: %0.3f; T: ", Outermost.U, Outermost.V);
  EXPECT_EQ(Found, Console.Lines[1].substr(0, Found.size()));
}

TEST(CurveGenerator, ThroughPointsOnTheInitialLineHaveNoResidual) {
  TCurveGenerator G(opXY);
  G.SetControlPointCount(8);
  G.SetStartPoint({0, 0, 2});
  G.SetEndPoint({10, 5, 2});
  G.ThroughPoints().Add({4, 2, 2});
  G.ThroughPoints().Add({7, 3, 2}); // off the line by 0.5 in y
  G.Generate(true);
  G.Iterate();
  const TCurveGeneratorThroughPoint* On = G.ThroughPoints().GetPoint(0);
  const TCurveGeneratorThroughPoint* Off = G.ThroughPoints().GetPoint(1);
  EXPECT_EQ(2 * 8 + 5, On->IndexThroughPointU());
  // Zero to the accuracy of the closest-point search.
  EXPECT_NEAR(0, G.Residual()->GetElement(On->IndexThroughPointU(), 1), 1e-6);
  EXPECT_NEAR(0, G.Residual()->GetElement(On->IndexThroughPointV(), 1), 1e-6);
  EXPECT_GT(std::hypot(G.Residual()->GetElement(Off->IndexThroughPointU(), 1),
                       G.Residual()->GetElement(Off->IndexThroughPointV(), 1)),
            0.1);
  // Run to the end: the curve passes through both, in the plane of the start point.
  EXPECT_FALSE(G.Generate(false));
  for (int i = 0; i < 2; ++i) {
    const TCurveGeneratorThroughPoint* P = G.ThroughPoints().GetPoint(i);
    auto Q = G.Curve()->Ft(P->NearestT());
    ExpectVector(P->Position(), {Q->X, Q->Y, Q->Z}, 1e-3);
  }
}

TEST(CurveGenerator, TangentsFixOrFreeTheNextControlPoint) {
  // Fixed length: the second control point is the start plus the tangent.
  TCurveGenerator Fixed(opZX);
  Fixed.SetControlPointCount(8);
  Fixed.SetStartPoint({0, 3, 0});
  Fixed.SetEndPoint({10, 3, 4});
  Fixed.SetStartTangent({0.5, 0, 0});
  Fixed.SetOptimiseEndTangent(true); // without an end tangent this adds nothing
  EXPECT_FALSE(Fixed.Generate(false));
  EXPECT_EQ(2 * 8 + 6, Fixed.ParamCount());
  const TRPoint& Second = *Fixed.Curve()->GetPoint(1);
  ExpectVector({0.5, 3, 0}, {Second.X, Second.Y, Second.Z}, 1e-9);

  // Free length: the second control point lies on the tangent's ray at a length found.
  TCurveGenerator Free(opZX);
  Free.SetControlPointCount(8);
  Free.SetStartPoint({0, 3, 0});
  Free.SetEndPoint({10, 3, 4});
  Free.SetStartTangent({1, 0, 0});
  Free.SetOptimiseStartTangent(true);
  Free.SetEndTangent({0, 0, -1});
  Free.SetOptimiseEndTangent(true);
  EXPECT_FALSE(Free.Generate(false));
  EXPECT_EQ(2 * 8 + 10, Free.ParamCount());
  const TRPoint& Q = *Free.Curve()->GetPoint(1);
  EXPECT_NEAR(0, Q.Z, 1e-9);
  EXPECT_GT(Q.X, 0.1);
  const TRPoint& R = *Free.Curve()->GetPoint(6);
  EXPECT_NEAR(10, R.X, 1e-9);
  EXPECT_LT(R.Z, 4 - 0.1);
}

// A midship-like section: from the keel (0, 0) to the deck edge (8, 10), leaving the keel
// horizontally and reaching the deck vertically, with the area, the draught and the half-breadth
// at the waterline set.
std::unique_ptr<TCurveGenerator> MakeShipSection() {
  auto G = std::make_unique<TCurveGenerator>(opYZ);
  G->SetControlPointCount(8);
  G->SetStartPoint({30, 0, 0});
  G->SetEndPoint({30, 8, 10});
  G->SetStartTangent({0, 1, 0});
  G->SetOptimiseStartTangent(true);
  G->SetEndTangent({0, 0, -1});
  G->SetOptimiseEndTangent(true);
  G->SetAreaEvaluation(gaVAxis); // the immersed area lies between the section and the centreline
  return G;
}

TEST(CurveGenerator, SectionMeetsAreaDraughtAndHalfBreadth) {
  auto G = MakeShipSection();
  G->SetArea(62);
  G->SetDraught(6);
  G->SetHalfBreadth(7.5);
  EXPECT_FALSE(G->Generate(false));
  EXPECT_NEAR(62, G->Area(), 1e-3);
  EXPECT_NEAR(7.5, G->NearestPoint().U, 1e-3);
  EXPECT_NEAR(6, G->NearestPoint().V, 1e-3);
  // The summary integrates the curve itself and agrees with the bilinear form.
  const TAreaSummary S = G->AreaSummary();
  EXPECT_NEAR(G->Area(), S.Area, 1e-6);
  EXPECT_NEAR(30, S.X, 1e-12);
  EXPECT_GT(S.Y, 2.5); // outboard of the middle of a triangle from the keel
  EXPECT_GT(S.Z, 5);
  EXPECT_LT(S.Z, 7);
  // The waterline point is the one found before the last (converged) step.
  EXPECT_GT(G->AreaBelowWaterline(), 0);
  EXPECT_NEAR(G->AreaBelowWaterline(), G->AreaSummaryBelowWaterline().Area, 1e-4);
}

// A held control point keeps its height while the curve still meets its area; a hold asked of an
// end point or of an index outside the polygon is not made, and the curve is the one without it.
TEST(CurveGenerator, AHeldControlPointKeepsItsHeightAndTheCurveItsArea) {
  const auto Make = [](std::initializer_list<std::pair<int, double>> AHolds) {
    auto G = MakeLineSection();
    G->SetArea(6);
    for (const auto& [Index, V] : AHolds) G->HoldControlPointHeight(Index, V);
    EXPECT_FALSE(G->Generate(false));
    return G;
  };
  const auto Free = Make({});
  const auto Held = Make({{3, 1.5}});
  EXPECT_NEAR(6, Free->Area(), 1e-3);
  EXPECT_NEAR(6, Held->Area(), 1e-3);
  EXPECT_GT(std::fabs(Free->Curve()->GetPoint(3)->Z - 1.5), 0.05);
  EXPECT_NEAR(1.5, Held->Curve()->GetPoint(3)->Z, 1e-6);
  const auto Ignored = Make({{0, 1.5}, {7, 1.5}, {99, 1.5}, {-1, 1.5}});
  for (int I = 0; I < Free->Curve()->Count(); ++I) {
    EXPECT_NEAR(Free->Curve()->GetPoint(I)->Y, Ignored->Curve()->GetPoint(I)->Y, 1e-9);
    EXPECT_NEAR(Free->Curve()->GetPoint(I)->Z, Ignored->Curve()->GetPoint(I)->Z, 1e-9);
  }
}

TEST(CurveGenerator, SectionMeetsAreaBelowTheWaterline) {
  auto G = MakeShipSection();
  G->SetDraught(6);
  G->SetAreaBelowWaterline(36);
  // The waterline point moves with the curve but is not differentiated: the iteration converges
  // slowly, beyond the default limit.
  EXPECT_TRUE(G->Generate(false));
  G->Clear();
  G = MakeShipSection();
  G->SetDraught(6);
  G->SetAreaBelowWaterline(36);
  G->SetMaxIterations(60);
  EXPECT_FALSE(G->Generate(false));
  EXPECT_NEAR(36, G->AreaBelowWaterline(), 1e-3);
  EXPECT_NEAR(6, G->NearestPoint().V, 1e-3);
  EXPECT_NEAR(36, G->AreaSummaryBelowWaterline().Area, 1e-3);
}

TEST(CurveGenerator, AreaBelowTheWaterlineEndsAtTheWaterlinePoint) {
  // A draught alone: the waterline point is found on the finished curve and the area below it
  // ends there, not at the end point.
  auto G = MakeLineSection();
  G->SetDraught(2);
  G->SetAreaEvaluation(gaUAxis);
  EXPECT_FALSE(G->Generate(false));
  EXPECT_NEAR(2.5, G->NearestPoint().U, 1e-6);
  EXPECT_NEAR(2, G->NearestPoint().V, 1e-6);
  EXPECT_NEAR(2.5, G->AreaBelowWaterline(), 1e-6);
  EXPECT_NEAR(2.5, G->AreaSummaryBelowWaterline().Area, 1e-6);
}

TEST(CurveGenerator, ClearForgetsConstraintsAndStartsAgain) {
  auto G = MakeShipSection();
  G->SetArea(62);
  G->ThroughPoints().Add({30, 4, 1});
  G->Generate(false);
  G->Clear();
  EXPECT_TRUE(G->Options().Empty());
  EXPECT_EQ(0, G->ThroughPoints().Count());
  EXPECT_EQ(0, G->Iterations());
  EXPECT_EQ(8, G->Curve()->Count()); // the curve stays
  EXPECT_FALSE(G->Generate(false));
  EXPECT_EQ(2 * 8 + 4, G->ParamCount());
  ExpectMessage("TCurveGeneratorThroughPoints.GetPoint - Index out of range",
                [&] { G->ThroughPoints().GetPoint(0); });
}

TEST(CurveGenerator, DegenerateInputFailsCleanly) {
  // Non-numbers in the end point: the step fails, the curve is reset, nothing crashes.
  auto G = MakeLineSection();
  G->SetEndPoint({0, NaN, 4});
  G->SetArea(3);
  EXPECT_TRUE(G->Generate(false));
  EXPECT_EQ(-1, G->Area());
  // Start and end at the same point: a curve of no size and no area.
  auto P = MakeLineSection();
  P->SetEndPoint({0, 0, 0});
  EXPECT_FALSE(P->Generate(false));
  EXPECT_NEAR(0, P->Area(), 1e-12);
  // A target the section cannot reach: the iteration runs away but stops at its limit.
  auto Far = MakeShipSection();
  Far->SetDraught(6);
  Far->SetAreaBelowWaterline(40);
  Far->SetMaxIterations(40);
  EXPECT_TRUE(Far->Generate(false));
  EXPECT_EQ(40, Far->Iterations());
  EXPECT_EQ(-1, Far->AreaBelowWaterline());
  // No generation yet: no curve and no area.
  TCurveGenerator Fresh(opXY);
  EXPECT_EQ(0, Fresh.Area());
  EXPECT_EQ(0, Fresh.AreaSummary().Area);
}

} // namespace
} // namespace hulvane
