#include "crossnet/entities/CNCurveFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineInterpolation.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;
using namespace hulvane::vecmath;

// Samples along a gentle wave, ascending in X from the origin (the nearest-neighbour ordering
// keeps them in this order).
std::vector<TMVector> FitWave(int ACount, double AScale = 1) {
  std::vector<TMVector> Result;
  for (int I = 0; I < ACount; ++I) {
    const double X = I * 0.5;
    Result.push_back({X * AScale, (1.5 + std::sin(X * 0.7) + 0.2 * std::sin(X * 2.3)) * AScale, 0});
  }
  return Result;
}

struct FitSamples {
  TCNIntersectionPoints Points;
  std::unique_ptr<TCNCurveFit> Fit;

  explicit FitSamples(const std::vector<TMVector>& APositions) {
    for (const TMVector& P : APositions) Points.Add(P);
    Fit = std::make_unique<TCNCurveFit>(&Points);
  }
  // A major point with a tangent.
  void Tangent(int AIndex, const TMVector& ATangent) { Points.GetPoint(AIndex)->SetTangent(ATangent); }
  TCNCurveFit& Update() {
    Fit->Update();
    return *Fit;
  }
};

TMVector FitPoint(const TBSpline& ACurve, int AIndex) { return Vec(*ACurve.GetPoint(AIndex)); }

void ExpectNearVector(const TMVector& A, const TMVector& B, double ATolerance = 1e-9) {
  EXPECT_NEAR(A.X, B.X, ATolerance);
  EXPECT_NEAR(A.Y, B.Y, ATolerance);
  EXPECT_NEAR(A.Z, B.Z, ATolerance);
}

TEST(CNCurveFit, TwoSamplesMakeALineOrABezierBlend) {
  // Without tangents a straight line.
  {
    FitSamples S({{0, 0, 0}, {4, 0, 0}});
    TCNCurveFit& Fit = S.Update();
    ASSERT_EQ(Fit.Count(), 1);
    TCNCurveFitSegment* Segment = Fit.First();
    EXPECT_EQ(Segment->SegmentType(), fsNone);
    ASSERT_NE(Segment->Curve(), nullptr);
    EXPECT_EQ(Segment->Curve()->Order(), 2);
    ASSERT_EQ(Segment->Curve()->Count(), 2);
    EXPECT_EQ(Segment->TextSummary(), "1: No Fit - Samples: 2");
  }
  // Imposed tangents at both ends: a cubic Bezier whose legs are 0.390322943 of the chord, the end
  // tangent turned to point back into the segment.
  {
    FitSamples S({{0, 0, 0}, {4, 0, 0}});
    S.Tangent(0, {1, 1, 0});
    S.Tangent(1, {1, 1, 0});
    TCNCurveFit& Fit = S.Update();
    ASSERT_EQ(Fit.Count(), 1);
    TCNCurveFitSegment* Segment = Fit.First();
    EXPECT_EQ(Segment->SegmentType(), fsNone);
    const TBSpline* Curve = Segment->Curve();
    ASSERT_NE(Curve, nullptr);
    EXPECT_EQ(Curve->Order(), 4);
    ASSERT_EQ(Curve->Count(), 4);
    const double Leg = 0.390322943 * 4;
    const double D = Leg / std::sqrt(2.0);
    // The samples may come in either order; the legs follow them.
    const bool Reversed = S.Points.First()->FPosition.X > 1;
    const std::vector<TMVector> Expected = Reversed ? std::vector<TMVector>{{4, 0, 0}, {4 - D, -D, 0}, {D, D, 0}, {0, 0, 0}}
                                                    : std::vector<TMVector>{{0, 0, 0}, {D, D, 0}, {4 - D, -D, 0}, {4, 0, 0}};
    for (int I = 0; I < 4; ++I) ExpectNearVector(FitPoint(*Curve, I), Expected[static_cast<size_t>(I)]);
  }
}

TEST(CNCurveFit, CollinearSamplesAreNoFitAtAnyCount) {
  std::vector<TMVector> Line;
  for (int I = 0; I < 12; ++I) Line.push_back({I * 1.0, I * 2.0, 0});
  FitSamples S(Line);
  TCNCurveFitSegment* Segment = S.Update().First();
  EXPECT_EQ(Segment->SegmentType(), fsNone);
  EXPECT_TRUE(Segment->IsCollinear());
  for (int Count : {4, 6, 9, 11}) {
    Segment->SetSegmentType(fsFit);
    Segment->SetFitCount(Count);
    Segment->OptimiseFitCount();
    EXPECT_EQ(Segment->SegmentType(), fsNone) << Count;
  }
  // An imposed tangent along the line keeps the samples straight; one across it bends them.
  for (const auto& [Tangent, Straight] : {std::pair{TMVector{1, 2, 0}, true}, std::pair{TMVector{1, 0, 0}, false}}) {
    FitSamples T(Line);
    T.Tangent(0, Tangent);
    TCNCurveFitSegment* Clamped = T.Update().First();
    // The nearest-neighbour ordering may run the samples either way.
    EXPECT_TRUE(Clamped->StartCondition().Kind == ecClamped || Clamped->EndCondition().Kind == ecClamped);
    EXPECT_EQ(Clamped->IsCollinear(), Straight);
    EXPECT_EQ(Clamped->SegmentType(), Straight ? fsNone : fsFit);
  }
}

TEST(CNCurveFit, AClosedRunIsNotCollinearAndFits) {
  // First and last sample equal with samples between: the straightness test has no line through
  // the ends and must not fail on it.
  TCNIntersectionPoints Points;
  for (int I = 0; I <= 12; ++I) {
    const double A = I * 2 * 3.14159265358979 / 12;
    Points.Add(TMVector{std::cos(A) * 3, std::sin(A) * 3, 0});
  }
  Points.Last()->FPosition = Points.First()->FPosition;
  TCNCurveFitSegment Segment(&Points, 0, Points.Count() - 1);
  ASSERT_NO_THROW(Segment.Update());
  EXPECT_FALSE(Segment.IsCollinear());
  EXPECT_EQ(Segment.SegmentType(), fsFit);
  EXPECT_NE(Segment.Curve(), nullptr);
  EXPECT_GE(Segment.FitCount(), 4);
}

TEST(CNCurveFit, CountLimitsGrowWithClampedEndsAndAreCapped) {
  struct Case {
    int Samples;
    bool StartTangent, EndTangent;
    int Maximum; // 0: none
    int Min, Max;
  };
  for (const Case& C : {Case{10, false, false, 0, 4, 9}, Case{10, true, false, 0, 5, 10}, Case{10, false, true, 0, 5, 10},
                        Case{10, true, true, 0, 6, 11}, Case{40, false, false, 30, 4, 30},
                        Case{40, true, true, 30, 6, 30}}) {
    FitSamples S(FitWave(C.Samples));
    if (C.StartTangent) S.Tangent(0, {1, 1, 0});
    if (C.EndTangent) S.Tangent(C.Samples - 1, {1, -1, 0});
    if (C.Maximum > 0) S.Fit->SetMaximumFitPoints(C.Maximum);
    TCNCurveFitSegment* Segment = S.Update().First();
    ASSERT_EQ(S.Fit->Count(), 1);
    EXPECT_EQ(Segment->SegmentType(), fsFit) << C.Samples;
    EXPECT_EQ(Segment->MinCount(), C.Min) << C.Samples << C.StartTangent << C.EndTangent;
    EXPECT_EQ(Segment->MaxCount(), C.Max) << C.Samples << C.StartTangent << C.EndTangent;
    EXPECT_GE(Segment->FitCount(), C.Min);
    EXPECT_LE(Segment->FitCount(), C.Max);
    // The fit keeps the imposed directions.
    if (C.StartTangent)
      ExpectNearVector(Segment->StartTangent(), Unit(TMVector{1, 1, 0}), 1e-6);
  }
}

TEST(CNCurveFit, ASuggestedCountIsKeptOutsideTheLimits) {
  // Above the largest count of the samples and below the smallest of two clamped ends.
  {
    FitSamples S(FitWave(10));
    S.Fit->SuggestedPointCount(10);
    TCNCurveFitSegment* Segment = S.Update().First();
    EXPECT_EQ(Segment->MaxCount(), 9);
    EXPECT_EQ(Segment->SegmentType(), fsFit);
    EXPECT_EQ(Segment->FitCount(), 10);
    ASSERT_NE(Segment->Curve(), nullptr);
    EXPECT_EQ(Segment->Curve()->Count(), 10);
  }
  {
    FitSamples S(FitWave(10));
    S.Tangent(0, {1, 1, 0});
    S.Tangent(9, {1, -1, 0});
    S.Fit->SuggestedPointCount(5);
    TCNCurveFitSegment* Segment = S.Update().First();
    EXPECT_EQ(Segment->MinCount(), 6);
    EXPECT_EQ(Segment->SegmentType(), fsFit);
    EXPECT_EQ(Segment->FitCount(), 5);
  }
}

// The largest distance of a sample from the curve, against 4000 points along it and the chords
// between them (nothing of the fit's own deviation measure).
double FitSampleDistance(const std::vector<TMVector>& ASamples, TBSpline& ACurve) {
  std::vector<TMVector> Dense;
  constexpr int Steps = 4000;
  for (int I = 0; I <= Steps; ++I)
    Dense.push_back(ACurve.Derivatives(ACurve.MinT() + (ACurve.MaxT() - ACurve.MinT()) * I / Steps).Q);
  double Worst = 0;
  for (const TMVector& P : ASamples) {
    double Nearest = 1e300;
    for (size_t I = 0; I + 1 < Dense.size(); ++I) {
      const TMVector D = Sub(Dense[I + 1], Dense[I]);
      const double L2 = Dot(D, D);
      const double T = L2 > 0 ? std::clamp(Dot(Sub(P, Dense[I]), D) / L2, 0.0, 1.0) : 0;
      Nearest = std::min(Nearest, Len(Sub(P, Add(Dense[I], Mul(D, T)))));
    }
    Worst = std::max(Worst, Nearest);
  }
  return Worst;
}

// The optimiser takes the fewest points that reproduce the samples: four for a gentle cubic or a
// sheer, which any larger count reproduces as well (the search once took nineteen); and it goes on past the rises of too few points until a wave
// is followed, where stopping at the second rise kept five points a whole wave off.
TEST(CNCurveFit, TheOptimiserTakesTheFewestPointsThatFollowTheSamples) {
  struct Case {
    const char* Name;
    std::vector<TMVector> Samples;
    int Count;        // the count expected, 0: any
    double Deviation; // the largest distance of a sample from the curve allowed
  };
  std::vector<TMVector> Cubic, Sheer;
  for (int I = 0; I <= 40; ++I) {
    const double X = I * 2.5;
    Cubic.push_back({X, 1 + 0.05 * X - 0.0012 * X * X + 0.000008 * X * X * X, 0});
    Sheer.push_back({X, 0, 6 + 0.0002 * (X - 60) * (X - 60)});
  }
  std::vector<TMVector> Wave = FitWave(80);
  const std::vector<Case> Cases{
      // Within a ten-thousandth of their length of 100.
      {"cubic parabola", Cubic, 4, 0.01},
      {"sheer parabola", Sheer, 4, 0.01},
      // Amplitude 1 (and 0.2 on the short wave): within 2 % of it.
      {"wave of 80 samples", Wave, 0, 0.02},
      {"wave of 16 samples", FitWave(16), 0, 0.02},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    FitSamples S(C.Samples);
    TCNCurveFitSegment* Segment = S.Update().First();
    ASSERT_EQ(S.Fit->Count(), 1);
    ASSERT_EQ(Segment->SegmentType(), fsFit);
    ASSERT_NE(Segment->Curve(), nullptr);
    if (C.Count > 0) {
      EXPECT_EQ(Segment->FitCount(), C.Count);
    }
    EXPECT_LT(FitSampleDistance(C.Samples, *Segment->Curve()), C.Deviation);
    EXPECT_EQ(Segment->Curve()->Count(), Segment->FitCount());
  }
  // The wave needs many more points than the five the rises stopped at, but not one per sample.
  FitSamples S(Wave);
  TCNCurveFitSegment* Segment = S.Update().First();
  EXPECT_GT(Segment->FitCount(), 10);
  EXPECT_LT(Segment->FitCount(), 79);
}

TEST(CNCurveFit, AFitThatBlowsUpBecomesNoFit) {
  // Control points far beyond 1e8: with a suggested count (plain rebuild) and when optimising.
  for (bool Suggested : {true, false}) {
    FitSamples S(FitWave(12, 1e9));
    if (Suggested) S.Fit->SuggestedPointCount(6);
    TCNCurveFitSegment* Segment = S.Update().First();
    EXPECT_EQ(Segment->SegmentType(), fsNone) << Suggested;
    ASSERT_NE(Segment->Curve(), nullptr);
    EXPECT_EQ(Segment->Curve()->Count(), 2);
  }
}

TEST(CNCurveFit, TheDeviationAnalysisMeasuresEverySampleAfterTheFirst) {
  FitSamples S(FitWave(14));
  TCNCurveFitSegment* Segment = S.Update().First();
  ASSERT_NE(Segment->Deviation(), nullptr);
  TCNCurveFitAnalysis& Analysis = *Segment->Deviation();
  ASSERT_EQ(Analysis.Count(), 13);
  double Largest = 0;
  for (int I = 0; I < Analysis.Count(); ++I) {
    const TCNCurveFitPoint& P = *Analysis.GetPoint(I);
    ExpectNearVector(P.FPoint, S.Points.GetPoint(I + 1)->FPosition);
    EXPECT_NEAR(P.FDeviation, Len(Sub(P.FPoint, P.FCurve)), 1e-12);
    Largest = std::max(Largest, P.FDeviation);
  }
  EXPECT_LT(Largest, 0.1);
  EXPECT_THROW(Analysis.GetPoint(13), Exception);
  // The porcupine: a tuft per sample and a line joining consecutive tips.
  RecordingGraphics View;
  Analysis.Draw(View, 10);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 13 + 12);
  // A curve whose ends are not the samples' ends is not analysed.
  TBSpline Other;
  Other.Assign(*Segment->Curve());
  Other.GetPoint(0)->X += 0.01;
  EXPECT_EQ(TCNCurveFitAnalysis(*Segment->FitPoints(), Other).Count(), 0);
}

// A run of 20 samples ending at a tangent point, and one more sample after it.
std::vector<TMVector> FitTwoSegmentRun() {
  std::vector<TMVector> Run = FitWave(20);
  Run.push_back({Run.back().X + 0.5, Run.back().Y + 0.5, 0});
  return Run;
}

TEST(CNCurveFit, SummariesNameKindCountSmoothingAndSamples) {
  FitSamples S(FitTwoSegmentRun());
  S.Tangent(19, {1, 0.3, 0});
  S.Fit->SuggestedPointCount(6);
  TCNCurveFit& Fit = S.Update();
  ASSERT_EQ(Fit.Count(), 2);
  std::vector<std::string> Lines;
  Fit.EnumerateSegments(Lines);
  EXPECT_EQ(Lines, (std::vector<std::string>{"1: Fit - Points: 6, Smoothing: 0.000; Samples: 20",
                                             "2: No Fit - Samples: 2"}));
  TCNCurveFitSegment* Second = Fit.Last();
  const std::pair<TCNCurveFitSegmentType, const char*> Kinds[] = {
      {fsRemove, "2: Removed - Samples: 2"}, {fsStraight, "2: Straight - Samples: 2"}, {fsBlend, "2: Blend - Samples: 2"}};
  for (const auto& [Kind, Text] : Kinds) {
    Second->SetSegmentType(Kind);
    EXPECT_EQ(Second->TextSummary(), Text);
  }
  Fit.First()->SetSmoothing(0.25);
  EXPECT_EQ(Fit.First()->TextSummary(), "1: Fit - Points: 6, Smoothing: 0.250; Samples: 20");
}

TEST(CNCurveFit, OnlyEndSegmentsMayBeRemovedAndComeBackWhileANeighbourIsKept) {
  // Three segments split at two tangent points.
  FitSamples S(FitWave(24));
  S.Tangent(8, {1, 0.2, 0});
  S.Tangent(16, {1, -0.2, 0});
  TCNCurveFit& Fit = S.Update();
  ASSERT_EQ(Fit.Count(), 3);
  TCNCurveFitSegment* A = Fit.GetSegment(0);
  TCNCurveFitSegment* B = Fit.GetSegment(1);
  TCNCurveFitSegment* C = Fit.GetSegment(2);
  EXPECT_FALSE(B->FitOptions().Contains(fsRemove));
  EXPECT_TRUE(B->FitOptions().Contains(fsFit));
  EXPECT_TRUE(A->FitOptions().Contains(fsRemove));
  EXPECT_TRUE(C->FitOptions().Contains(fsRemove));
  // The first end goes; the middle becomes an end of the kept chain.
  A->SetSegmentType(fsRemove);
  Fit.UpdateSegments();
  EXPECT_EQ(A->Curve(), nullptr);
  EXPECT_TRUE(A->FitOptions().Contains(fsFit));
  EXPECT_TRUE(B->FitOptions().Contains(fsRemove));
  // With the middle gone too the first has no kept neighbour: it cannot come back.
  B->SetSegmentType(fsRemove);
  EXPECT_TRUE(A->FitOptions().Empty());
  B->SetSegmentType(fsFit);
  A->SetSegmentType(fsFit);
  Fit.UpdateSegments();
  EXPECT_NE(A->Curve(), nullptr);
  // Two samples offer no fit.
  FitSamples Two({{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(Two.Update().First()->FitOptions().Contains(fsFit));
}

TEST(CNCurveFit, TheGeneratedCurveTakesEndSamplesAndInnerControlPoints) {
  FitSamples S(FitTwoSegmentRun());
  S.Tangent(19, {1, 0.3, 0});
  S.Fit->SuggestedPointCount(6);
  TCNCurveFit& Fit = S.Update();
  ASSERT_EQ(Fit.Count(), 2);
  // First segment: its first sample, control points 1..3 (the last leg is imposed), its last
  // sample; the second (clamped start) adds only its last sample.
  std::unique_ptr<TCNCurve> Curve = Fit.GenerateCNCurve(ptNone, false, false);
  ASSERT_EQ(Curve->Count(), 6);
  ExpectNearVector(Curve->GetPoint(0)->Position(), S.Points.First()->FPosition);
  ExpectNearVector(Curve->GetPoint(3)->Position(), FitPoint(*Fit.First()->Curve(), 3));
  ExpectNearVector(Curve->GetPoint(4)->Position(), S.Points.GetPoint(19)->FPosition);
  ExpectNearVector(Curve->GetPoint(5)->Position(), S.Points.Last()->FPosition);
  EXPECT_EQ(Curve->Constraints().Plane(), nullptr);
  // Removing every segment leaves a curve without points.
  for (int I = 0; I < Fit.Count(); ++I) Fit.GetSegment(I)->SetSegmentType(fsRemove);
  Fit.UpdateSegments();
  EXPECT_EQ(Fit.GenerateCNCurve(ptNone, true, true)->Count(), 0);
}

TEST(CNCurveFit, RotatedPlanesNeedEndsOffTheAxis) {
  std::vector<TMVector> AlongX;
  for (int I = 0; I < 8; ++I) AlongX.push_back({I * 1.0, 0, std::sin(I * 3.14159265358979 / 7)});
  FitSamples S(AlongX);
  TCNCurveFit& Fit = S.Update();
  struct Case {
    TCNPlaneType Type;
    bool Plane;
  };
  for (const Case& C : {Case{ptRoll, false}, Case{ptPitch, true}, Case{ptYaw, true}, Case{ptY, true}, Case{ptNone, false}}) {
    std::unique_ptr<TCNCurve> Curve = Fit.GenerateCNCurve(C.Type, false, false);
    TCNPlaneConstraint* Plane = Curve->Constraints().Plane();
    EXPECT_EQ(Plane != nullptr, C.Plane) << int(C.Type);
    if (Plane != nullptr) {
      EXPECT_EQ(Plane->PlaneType(), C.Type);
    }
  }
}

// Network curves for the attachment tests: C1 and C2 upright lines at X = 0 and X = 10 (C2 with a
// point at the height of the run), C3 crossing the run at X = 5.
class CNCurveFitAttach : public ::testing::Test {
protected:
  CNCurveFitAttach() {
    RegisterGeometryClass(GeoCNCurveClass());
    C1 = CNEntityAddCurve(Doc, "C1", {{0, -5, 0}, {0, 5, 0}});
    C2 = CNEntityAddCurve(Doc, "C2", {{10, -5, 0}, {10, 0, 0}, {10, 5, 0}});
    C3 = CNEntityAddCurve(Doc, "C3", {{5, -5, 0}, {5, 5, 0}});
    for (TGeoCNCurve* C : {C1, C2, C3}) C->CNCurve().Update();
    // A node of C2 at the run's end: the closest approach stands on it.
    C2->CNCurve().GetPoint(1)->SetState(psKnuckle);
    for (int I = 0; I <= 20; ++I) Samples.Add(TMVector{I * 0.5, std::sin(I * 3.14159265358979 / 20) * 0.5, 0});
    TCNNodeList Curves;
    for (TGeoCNCurve* C : {C1, C2, C3}) Curves.Add(&C->CNCurve());
    Samples.AddClosestApproaches(Curves, 0.01, true);
  }
  TGeometryInterface Doc;
  TGeoCNCurve* C1 = nullptr;
  TGeoCNCurve* C2 = nullptr;
  TGeoCNCurve* C3 = nullptr;
  TCNIntersectionPoints Samples;
};

TEST_F(CNCurveFitAttach, EndsOnNetworkCurvesBecomeBeadsOrVertexReferences) {
  TCNCurveFit Fit(&Samples);
  Fit.Update();
  ASSERT_GE(Fit.Count(), 1);
  ASSERT_TRUE(Samples.First()->IsCNCurve());
  ASSERT_TRUE(Samples.Last()->IsCNCurve());
  std::unique_ptr<TCNCurve> Curve = Fit.GenerateCNCurve(ptNone, true, false);
  ASSERT_GE(Curve->Count(), 2);
  TCNCurve* FirstHost = Samples.First()->CNCurve();
  TCNCurve* LastHost = Samples.Last()->CNCurve();
  EXPECT_EQ(FirstHost, &C1->CNCurve());
  EXPECT_EQ(LastHost, &C2->CNCurve());
  auto* Bead = dynamic_cast<TCNBead*>(Curve->GetPoint(0));
  ASSERT_NE(Bead, nullptr);
  EXPECT_EQ(Bead->ReferencedCurve(), FirstHost);
  auto* Vertex = dynamic_cast<TCNPointIndexReference*>(Curve->GetPoint(Curve->Count() - 1));
  ASSERT_NE(Vertex, nullptr);
  EXPECT_EQ(Vertex->ReferencedCurve(), LastHost);
  EXPECT_EQ(Vertex->PointIndex(), 1);
  // Without attachment the ends are plain points.
  std::unique_ptr<TCNCurve> Plain = Fit.GenerateCNCurve(ptNone, false, false);
  EXPECT_EQ(Plain->GetPoint(0)->ClassName(), "TCNPoint");
}

TEST_F(CNCurveFitAttach, ACrossedCurveGetsABeadOnTheNewCurve) {
  TCNCurveFit Fit(&Samples);
  Fit.Update();
  std::unique_ptr<TCNCurve> Curve = Fit.GenerateCNCurve(ptNone, false, true);
  TCNCurve& Crossed = C3->CNCurve();
  ASSERT_EQ(Crossed.Count(), 3);
  auto* Bead = dynamic_cast<TCNBead*>(Crossed.GetPoint(1));
  ASSERT_NE(Bead, nullptr);
  EXPECT_EQ(Bead->ReferencedCurve(), Curve.get());
  EXPECT_NEAR(Bead->Position().X, 5, 1e-3);
  // The crossed curves go before the new curve does.
  Doc.Clear();
}

} // namespace
