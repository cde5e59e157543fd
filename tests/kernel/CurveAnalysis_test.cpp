#include "kernel/CurveAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/KernelFixtures.h"
#include "kernel/Surface.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ExpectCloseVector;
using testing::MakePolyline;
using testing::RecordingGraphics;

// A circle of radius R in the plane Z = 0 as a plain curve (not a polyline or B-spline):
// parameter t from 0 to 2 pi.
class CircleCurve : public TPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"CircleCurve", &TPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit CircleCurve(double ARadius) : Radius(ARadius) {}
  double Radius;
  double MinT() const override { return 0; }
  double MaxT() const override { return 2 * std::acos(-1.0); }
  TMaxMin Size() const override { return MakeMaxMin(-Radius, -Radius, 0, Radius, Radius, 0); }
  TCurveDerivatives Derivatives(double T) override {
    const double C = std::cos(T), S = std::sin(T);
    return {{Radius * C, Radius * S, 0}, {-Radius * S, Radius * C, 0}, {-Radius * C, -Radius * S, 0},
            {Radius * S, -Radius * C, 0}};
  }
};

TEST(CurveAnalysisSliders, MapPositionsToFactorsByDecades) {
  const struct {
    int Position;
    double Factor, Descending;
  } Cases[] = {{0, 0.01, 100}, {25, 0.1, 10}, {50, 1, 1}, {75, 10, 0.1}, {100, 100, 0.01},
               {-1, 1, 1},     {101, 1, 1},   {60, 4.6, 0.64}};
  for (const auto& C : Cases) {
    EXPECT_NEAR(SliderToFactor(C.Position), C.Factor, 1e-12) << C.Position;
    EXPECT_NEAR(SliderToFactorDescending(C.Position), C.Descending, 1e-12) << C.Position;
  }
}

TEST(CurveAnalysisSliders, FactorsMapBackToPositions) {
  EXPECT_EQ(FactorToSlider(1), 50);
  EXPECT_EQ(FactorToSlider(0.001), 0);
  EXPECT_EQ(FactorToSlider(1000), 100);
  EXPECT_EQ(FactorToSlider(std::nan("")), 50);
  EXPECT_EQ(FactorToSliderDescending(100), 0);
  EXPECT_EQ(FactorToSliderDescending(0.001), 100);
  EXPECT_EQ(FactorToSliderDescending(1000), 0);
  EXPECT_EQ(FactorToSliderDescending(std::nan("")), 50);
  for (int P = 0; P <= 100; ++P) {
    EXPECT_EQ(FactorToSlider(SliderToFactor(P)), P);
    EXPECT_EQ(FactorToSliderDescending(SliderToFactorDescending(P)), P);
  }
}

TEST(CurveAnalysis, TurnOfARightAngle) {
  TMVector N;
  TurnNormal({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, N);
  ExpectCloseVector(N, {std::sqrt(0.5), -std::sqrt(0.5), 0});
  EXPECT_NEAR(TurnMagnitude({0, 0, 0}, {1, 0, 0}, {1, 1, 0}), std::sqrt(2.0), 1e-12);
  // A straight run is no turn at all (not a square root of a rounding error below zero).
  EXPECT_EQ(TurnMagnitude({0, 0, 0}, {0.1, 0.1, 0.1}, {0.3, 0.3, 0.3}), 0);
  TurnNormal({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, N);
  ExpectCloseVector(N, {0, 0, 0});
}

TEST(CurveAnalysis, ModelSizeIsTheSecondLargestExtent) {
  TCurveAnalysis A;
  A.SetOnRequestModelSize([](TCurveAnalysis&, TMaxMin& Size) { Size = MakeMaxMin(0, 0, 0, 100, 10, 8); });
  EXPECT_EQ(A.ModelSize(), 10);
  A.SetOnRequestModelSize([](TCurveAnalysis&, TMaxMin& Size) { Size = MakeMaxMin(0, 0, 0, 3, 10, 8); });
  EXPECT_EQ(A.ModelSize(), 8);
  A.SetOnRequestModelSize([](TCurveAnalysis&, TMaxMin& Size) { Size = MakeMaxMin(0, 0, 0, 3, 1, 8); });
  EXPECT_EQ(A.ModelSize(), 3);
  A.SetOnRequestModelSize([](TCurveAnalysis&, TMaxMin& Size) { Size.MaxX = std::nan(""); });
  EXPECT_EQ(A.ModelSize(), 1);
}

TEST(CurveAnalysis, AnalysisPlaneFromTheFlatDirection) {
  const struct {
    TMVector A, B;
    TCurveAnalysisPlane Plane;
  } Cases[] = {{{5, 0, 0}, {5, 0, 3}, cpSection}, // flat in X and in Y: a section
               {{0, 2, 0}, {4, 2, 3}, cpButtock},
               {{0, 0, 1}, {4, 2, 1}, cpWaterline},
               {{0, 0, 0}, {4, 2, 1}, cpGeneral}};
  for (const auto& C : Cases) {
    auto Line = MakePolyline({C.A, VectorMidPoint(C.A, C.B), C.B, {C.B.X, C.A.Y, C.B.Z}});
    TCurveAnalysis A;
    A.Analyse(Line.get());
    EXPECT_EQ(A.AnalysisPlane(), C.Plane);
  }
}

TEST(CurveAnalysis, PolylineCornerTuftHasLengthRootTwoAwayFromTheInside) {
  auto Line = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TCurveAnalysis A(Line.get()); // created from derivatives: a polyline has none
  A.SetAbsolute(true);          // analyses again as Analyse does: by turning
  ASSERT_EQ(A.Count(), 3);
  ExpectCloseVector(A.First()->Vector, {0, 0, 0});
  ExpectCloseVector(A.Last()->Vector, {0, 0, 0});
  const TPointDerivative& Corner = *A.GetPoint(1);
  EXPECT_NEAR(Corner.Curvature, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(VectorLength(Corner.Vector), std::sqrt(2.0), 1e-12);
  ExpectCloseVector(Corner.Vector, {1, -1, 0});
  // Scaled by the model size: 6 x the second largest extent (1).
  A.SetAbsolute(false);
  EXPECT_NEAR(VectorLength(A.GetPoint(1)->Vector), std::sqrt(2.0) * 6, 1e-12);
}

TEST(CurveAnalysis, StraightPolylineHasZeroTuftsAndCoincidentPointsAreDropped) {
  auto Line = MakePolyline({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  TCurveAnalysis A;
  A.Analyse(Line.get());
  ASSERT_EQ(A.Count(), 4);
  for (int i = 0; i < A.Count(); ++i) {
    ExpectCloseVector(A.GetPoint(i)->Vector, {0, 0, 0});
    EXPECT_FALSE(std::isnan(A.GetPoint(i)->Curvature));
  }
  EXPECT_EQ(Line->Count(), 5); // the curve itself is left alone
}

TEST(CurveAnalysis, TwoPointPolylineKeepsThePreviousAnalysis) {
  auto Corner = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  auto Short = MakePolyline({{0, 0, 0}, {1, 0, 0}});
  TCurveAnalysis A;
  A.Analyse(Corner.get());
  A.Analyse(Short.get());
  EXPECT_EQ(A.Count(), 3);
  EXPECT_EQ(A.Curve(), Short.get());
}

TEST(CurveAnalysis, DerivativeAnalysisOfACircle) {
  CircleCurve Circle(2);
  TCurveAnalysis A;
  A.SetAbsolute(true);
  A.Analyse(&Circle);
  EXPECT_EQ(A.AnalysisPlane(), cpWaterline);
  EXPECT_NEAR(A.ChordLength(), 0.04, 1e-15);
  // A chord of 0.04 on a circumference of 4 pi: about 314 samples.
  EXPECT_NEAR(A.Count(), 315, 2);
  for (int i = 0; i < A.Count(); ++i) {
    const TPointDerivative& P = *A.GetPoint(i);
    EXPECT_NEAR(P.Curvature, 0.5, 1e-12);
    // The tuft points outwards, away from the centre.
    ExpectCloseVector(P.Vector, VectorScale(NormaliseVector(P.Point), 0.5), 1e-12);
    EXPECT_FALSE(P.Discontinuity);
  }
}

// A unit square's diagonal run at an enormous speed: a chord of 0.01 is a parameter step of 1e-14.
class RacingCurve : public TPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"RacingCurve", &TPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  double MinT() const override { return 0; }
  double MaxT() const override { return 1; }
  TMaxMin Size() const override { return MakeMaxMin(0, 0, 0, 1, 1, 0); }
  TCurveDerivatives Derivatives(double T) override { return {{T, T, 0}, {1e12, 1e12, 0}, {}, {}}; }
};

TEST(CurveAnalysis, DerivativeSamplingIsBounded) {
  RacingCurve Curve;
  TCurveAnalysis A(&Curve);
  EXPECT_EQ(A.Count(), 20000);
}

TEST(CurveAnalysis, CurveWithoutExtentGivesNoPoints) {
  CircleCurve Circle(0);
  TCurveAnalysis A(&Circle);
  EXPECT_EQ(A.Count(), 0);
}

std::unique_ptr<TBSpline> CubicWithTripleKnot() {
  // Seven control points of an open cubic: knots 0 0 0 0 1 1 1 2 2 2 2, so the middle knot has
  // multiplicity 3 and the curve has a knuckle at the fourth control point.
  auto Spline = std::make_unique<TBSpline>(4);
  const TMVector Points[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}};
  for (const auto& P : Points) Spline->Add(P);
  Spline->SetKnotType(ktNonUniform);
  Spline->SetKnots({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
  return Spline;
}

TEST(CurveAnalysis, BSplineSplitsAtATripleKnot) {
  auto Spline = CubicWithTripleKnot();
  TCurveAnalysis A;
  A.Analyse(Spline.get());
  ASSERT_GT(A.Count(), 10);
  std::vector<int> Flagged;
  for (int i = 0; i < A.Count(); ++i)
    if (A.GetPoint(i)->Discontinuity) Flagged.push_back(i);
  ASSERT_EQ(Flagged.size(), 2u);
  EXPECT_EQ(Flagged[1], A.Count() - 1);
  const TPointDerivative& BeforeKnot = *A.GetPoint(Flagged[0]);
  EXPECT_NEAR(BeforeKnot.Point.X, 3, 1e-6);
  EXPECT_NEAR(A.GetPoint(Flagged[0] + 1)->Point.X, 3, 1e-6);
  EXPECT_NEAR(A.Last()->Point.X, 6, 1e-6);
  // The first segment is an arch: its tufts point up, away from its centre of curvature.
  EXPECT_GT(A.GetPoint(Flagged[0] / 2)->Vector.Y, 0);

  RecordingGraphics View;
  A.Draw(View, true);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), A.Count());
  ASSERT_EQ(View.Count(RecordingGraphics::kStrip), 2); // the connecting line splits at the knot
  EXPECT_EQ(static_cast<int>(View.Items[A.Count()].Points.size()), Flagged[0] + 1);
}

TEST(CurveAnalysis, OrderTwoBSplineGivesNoPoints) {
  TBSpline Spline(2);
  Spline.Add(TMVector{0, 0, 0});
  Spline.Add(TMVector{1, 1, 0});
  Spline.Add(TMVector{2, 0, 0});
  TCurveAnalysis A(&Spline);
  EXPECT_EQ(A.Count(), 0);
}

TEST(CurveAnalysis, DrawScalesTuftsAndConnectingLine) {
  auto Line = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  TCurveAnalysis A;
  A.SetAbsolute(true);
  A.Analyse(Line.get());
  RecordingGraphics View;
  A.Draw(View, true, 2.0);
  ASSERT_EQ(View.Count(RecordingGraphics::kLine), 4);
  ExpectCloseVector(View.Items[1].Points[1], {3, -2, 0});
  ASSERT_EQ(View.Count(RecordingGraphics::kStrip), 1);
  const auto& Strip = View.Items[4].Points;
  ASSERT_EQ(Strip.size(), 4u);
  ExpectCloseVector(Strip[1], {3, -2, 0});
  ExpectCloseVector(Strip[2], {3, 3, 0});

  // The options pick the scale of the analysis plane (a waterline here).
  TCurvatureDrawOptions Options;
  Options.WaterlineTuftScale = 3;
  Options.GeneralTuftScale = 100;
  RecordingGraphics Scaled;
  A.Draw(Scaled, Options);
  EXPECT_EQ(Scaled.Count(RecordingGraphics::kStrip), 0);
  ExpectCloseVector(Scaled.Items[1].Points[1], {4, -3, 0});
}

TEST(CurveAnalysis, AssignAndCopyTakeThePoints) {
  auto Line = MakePolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TCurveAnalysis A;
  A.Analyse(Line.get());
  A.GetPoint(2)->Discontinuity = true;
  const auto Copy = A.Copy();
  ASSERT_EQ(Copy->Count(), 3);
  ExpectCloseVector(Copy->GetPoint(1)->Vector, A.GetPoint(1)->Vector, 0);
  EXPECT_TRUE(Copy->GetPoint(2)->Discontinuity);
  EXPECT_EQ(Copy->Curve(), nullptr);
  A.Assign(A);
  EXPECT_EQ(A.Count(), 3);
}

TEST(CurveAnalysis, ViewsCountAsCanvasesUntilTheViewInstallsItsTest) {
  RecordingGraphics View;
  EXPECT_TRUE(IsCanvasView(View));
  SetCanvasViewQuery([&](IGraphics& V) { return &V != &View; });
  EXPECT_FALSE(IsCanvasView(View));
  SetCanvasViewQuery(nullptr);
  EXPECT_TRUE(IsCanvasView(View));
}

TEST(CurveAnalysis, MeshPointNormalsAndTangentsFromNeighbours) {
  // A 3 x 3 net on the roof Z = |X - 1| scaled in Y: U runs along X, V along Y.
  TMesh Mesh(3, 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->XYZ(I, 2.0 * J, std::fabs(I - 1.0));
  TMVector N, U, V;
  MeshPointNormal(Mesh, 1, 1, N);
  MeshPointTangentU(Mesh, 1, 1, U);
  MeshPointTangentV(Mesh, 1, 1, V);
  ExpectCloseVector(U, {1, 0, 0});
  ExpectCloseVector(V, {0, 1, 0});
  ExpectCloseVector(N, {0, 0, 1});
  // At the edge the point itself stands in for the missing neighbour.
  MeshPointNormal(Mesh, 0, 0, N);
  MeshPointTangentU(Mesh, 0, 0, U);
  const double H = std::sqrt(0.5);
  ExpectCloseVector(U, {H, 0, -H});
  ExpectCloseVector(N, {H, 0, H});
  MeshPointTangentU(Mesh, 2, 2, U);
  ExpectCloseVector(U, {H, 0, H});
}

} // namespace
} // namespace hulvane
