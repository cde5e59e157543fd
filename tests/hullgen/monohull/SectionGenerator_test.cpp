#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNIntersection.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "hullgen/monohull/SectionOutlineArea.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "hullgen/monohull/WaterlineGenerator.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"

namespace {

using namespace hulvane;
using hulvane::testing::ShipNetwork;

// A section's points, made by hand: the ship's curves serve as the network curves they lie on
// (its flat of bottom carries a tangential ribbon, its stem none).
struct SgPoints {
  ShipNetwork Ship;
  TCNIntersectionPoints Points;

  TCNIntersectionPoint* Add(double Y, double Z, std::initializer_list<TCNFormTopologyIdent> AIdents = {},
                            TCNCurve* ACurve = nullptr) {
    TCNIntersectionPoint* P = Points.Add(TMVector{20, Y, Z});
    for (TCNFormTopologyIdent I : AIdents) P->FFormTopology.Include(I);
    P->FCurve = ACurve;
    return P;
  }
  // A tangent point on a network curve: a segment break for every option but goGenerate.
  TCNIntersectionPoint* AddBreak(double Y, double Z, const TMVector& ATangent,
                                 std::initializer_list<TCNFormTopologyIdent> AIdents = {}) {
    TCNIntersectionPoint* P = Add(Y, Z, AIdents, Ship.FlatOfBottom);
    P->SetTangent(ATangent);
    return P;
  }
};

std::vector<std::pair<int, int>> SgRuns(const TCNSectionGenerator& G) {
  std::vector<std::pair<int, int>> R;
  for (int I = 0; I < G.Count(); ++I) R.emplace_back(G.GetSegment(I)->FStartIndex, G.GetSegment(I)->FEndIndex);
  return R;
}

std::vector<TCNSectionGeneratorSegmentType> SgTypes(const TCNSectionGenerator& G) {
  std::vector<TCNSectionGeneratorSegmentType> R;
  for (int I = 0; I < G.Count(); ++I) R.push_back(G.GetSegment(I)->SegmentType());
  return R;
}

TEST(SectionGeneratorTest, SegmentsRunBetweenTangentCrossingsOrBetweenNeighbours) {
  SgPoints S;
  S.Add(0, 0, {tiCentreline});
  S.Add(1, 0);
  S.AddBreak(3, 0, {0, 1, 0}, {tiFlatOfBottom});
  S.Add(4.5, 1);
  S.Add(5, 3);
  S.Add(5, 6, {tiDeck});
  struct Case {
    TCNSectionGenerateOption Option;
    std::vector<std::pair<int, int>> Runs;
    std::vector<TCNSectionGeneratorSegmentType> Types;
  };
  const std::vector<Case> Cases{
      {goInterpolate, {{0, 2}, {2, 5}}, {ssInterpolated, ssInterpolated}},
      {goGenerateThroughWl, {{0, 2}, {2, 5}}, {ssInterpolated, ssGenerated}},
      {goGenerate,
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}},
       {ssInterpolated, ssInterpolated, ssGenerated, ssInterpolated, ssInterpolated}},
  };
  for (const Case& C : Cases) {
    TCNSectionGenerator G(&S.Points);
    G.SetGenerateOption(C.Option);
    G.Regenerate();
    EXPECT_EQ(C.Runs, SgRuns(G)) << int(C.Option);
    EXPECT_EQ(C.Types, SgTypes(G)) << int(C.Option);
  }
  // A single point or none makes no segment.
  SgPoints One;
  One.Add(0, 0);
  TCNSectionGenerator G(&One.Points);
  G.Regenerate();
  EXPECT_EQ(0, G.Count());
}

TEST(SectionGeneratorTest, ACentrelineRunAfterAGeneratedSegmentIsNotMade) {
  // The first segment runs up the centreline and is made; the generated one starts at index 0.
  SgPoints Up;
  Up.Add(0, 0, {tiCentreline, tiFlatOfBottom});
  Up.Add(0, 1, {tiCentreline});
  Up.Add(2, 2);
  TCNSectionGenerator G1(&Up.Points);
  G1.SetGenerateOption(goGenerate);
  G1.Regenerate();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}), SgRuns(G1));
  EXPECT_EQ((std::vector<TCNSectionGeneratorSegmentType>{ssGenerated, ssInterpolated}), SgTypes(G1));
  // After a generated segment a centreline-to-centreline step is left out.
  SgPoints Down;
  Down.Add(1, 0, {tiFlatOfBottom});
  Down.Add(0, 0.5, {tiCentreline});
  Down.Add(0, 1, {tiCentreline});
  Down.Add(2, 3);
  TCNSectionGenerator G2(&Down.Points);
  G2.SetGenerateOption(goGenerate);
  G2.Regenerate();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {2, 3}}), SgRuns(G2));
}

TEST(SectionGeneratorTest, EndTangentsFollowThePointsTangentAtAThirdOfTheChord) {
  SgPoints S;
  TCNIntersectionPoint* P0 = S.Add(1, 0, {}, S.Ship.FlatOfBottom);
  S.Add(1, 3);
  TCNIntersectionPoint* P2 = S.Add(4, 3, {}, S.Ship.FlatOfBottom);
  TCNSectionGenerator G(&S.Points);
  G.SetGenerateOption(goGenerate);
  G.SetTangentOption(toNetworkTangents);
  G.Regenerate();
  ASSERT_EQ(2, G.Count());
  TCNSectionGeneratorSegment* First = G.GetSegment(0);
  TCNSectionGeneratorSegment* Second = G.GetSegment(1);
  // Plain points give no tangent.
  EXPECT_FALSE(First->HasFirstTangent());
  ExpectVector({0, 0, 0}, First->FirstTangent());
  // A tangent pointing away from the segment is turned into it; the length is a third of 3.
  P0->SetTangent({0, 0, -1});
  EXPECT_TRUE(First->HasFirstTangent());
  ExpectVector({0, 0, 1}, First->FirstTangent(), 1e-12);
  // The last tangent points back into the segment.
  P2->SetTangent({0, 1, 0});
  ExpectVector({0, -1, 0}, Second->LastTangent(), 1e-12);
  // A knuckle takes whichever side is nearer the chord (the out tangent on a tie).
  P0->SetTangentIn({0, 1, 0});
  P0->SetTangentOut({0, 0.6, 0.8});
  ExpectVector({0, 0.6, 0.8}, First->FirstTangent(), 1e-12);
  P0->SetTangentIn({0, 0, 1});
  ExpectVector({0, 0, 1}, First->FirstTangent(), 1e-12);
  P0->SetTangentIn({0, 0.6, 0.8});
  ExpectVector({0, 0.6, 0.8}, First->FirstTangent(), 1e-12);
  // Which tangents count.
  P0->SetTangent({0, 0, 1});
  struct Case {
    TCNSectionTangentOption Option;
    TCNCurve* Curve;
    bool Has;
  };
  for (const Case& C : {Case{toIgnoreTangents, S.Ship.FlatOfBottom, false},
                        Case{toCurveTangentsOnly, S.Ship.FlatOfBottom, true},
                        Case{toCurveTangentsOnly, S.Ship.Stem, false}, Case{toNetworkTangents, S.Ship.Stem, true}}) {
    G.SetTangentOption(C.Option);
    P0->FCurve = C.Curve;
    EXPECT_EQ(C.Has, First->HasFirstTangent()) << int(C.Option);
  }
}

TEST(SectionGeneratorTest, ATangentToNegativeYAtTheCentrelineIsReversedWhole) {
  for (double Y : {0.0, 1.0}) {
    SgPoints S;
    TCNIntersectionPoint* P0 = S.Add(Y, 0);
    S.Add(Y + 0.3, 3);
    P0->SetTangent({0, -0.6, 0.8}); // leans to -Y but runs along the chord
    TCNSectionGenerator G(&S.Points);
    G.SetGenerateOption(goGenerate);
    G.SetTangentOption(toNetworkTangents);
    G.Regenerate();
    const double L = std::hypot(0.3, 3.0) / 3;
    const TMVector Expected = Y == 0 ? TMVector{0, 0.6 * L, -0.8 * L} : TMVector{0, -0.6 * L, 0.8 * L};
    ExpectVector(Expected, G.GetSegment(0)->FirstTangent(), 1e-12);
  }
}

// A box section half 2 wide and 2 deep: bottom and side straight, cut at a knuckle.
struct SgBox : SgPoints {
  SgBox() {
    Add(0, 0, {tiCentreline});
    AddBreak(2, 0, {0, 1, 0});
    Points.Last()->SetTangentIn({0, -1, 0});
    Points.Last()->SetTangentOut({0, 0, 1});
    Add(2, 2);
  }
};

TEST(SectionGeneratorTest, TheCalculationSectionMirrorsAndClosesTheHalfSection) {
  SgBox S;
  TCNSectionGenerator G(&S.Points);
  EXPECT_EQ(nullptr, G.CalculationSection());
  ExpectVector({0, 0, 0}, TMVector(G.SectionArea(1)), 0);
  EXPECT_EQ(0, G.SectionArea(1).Area);
  EXPECT_EQ(0, G.HalfBreadth(1));
  G.Generate();
  ASSERT_EQ(2, G.Count());
  auto Section = G.CalculationSection();
  ASSERT_NE(nullptr, Section);
  EXPECT_TRUE(Section->Closed());
  // The mirror images from the last point down to the second, then the starboard points.
  TPolyline Starboard;
  for (int I = 0; I < G.Count(); ++I) Starboard.AddPoints(*G.GetSegment(I)->SegmentPolyline());
  const int N = Starboard.Count();
  // Closing repeats the first point at the end.
  ASSERT_EQ(2 * N, Section->Count());
  ExpectVector(vecmath::Vec(*Section->GetPoint(0)), vecmath::Vec(*Section->GetPoint(2 * N - 1)), 0);
  for (int I = 0; I < N - 1; ++I) {
    const TRPoint* M = Section->GetPoint(I);
    const TRPoint* P = Starboard.GetPoint(N - 1 - I);
    ExpectVector({P->X, -P->Y, P->Z}, {M->X, M->Y, M->Z}, 0);
  }
  for (int I = 0; I < N; ++I)
    ExpectVector(vecmath::Vec(*Starboard.GetPoint(I)), vecmath::Vec(*Section->GetPoint(N - 1 + I)), 0);
  // The box's area below draught 1 is 4 by 1, its centroid half way down.
  const TAreaSummary A = G.SectionArea(1);
  EXPECT_NEAR(4, A.Area, 1e-6);
  EXPECT_NEAR(20, A.X, 1e-12);
  EXPECT_NEAR(0, A.Y, 1e-9);
  EXPECT_NEAR(0.5, A.Z, 1e-6);
  EXPECT_NEAR(4, G.NominalSectionArea(1).Area, 1e-6);
  EXPECT_NEAR(2, G.HalfBreadth(1), 1e-6);
  EXPECT_EQ(0, G.HalfBreadth(5));
  const TFrenetFrame F = G.FrenetAtIntersection({{0, 0, 1}, 1});
  ExpectVector({20, 2, 1}, F.Point, 1e-6);
  EXPECT_NEAR(1, std::fabs(F.Tangent.Z), 1e-6);
  const TFrenetFrame None = G.FrenetAtIntersection({{0, 0, 1}, 9});
  ExpectVector({0, 0, 0}, None.Point, 0);
}

TEST(SectionGeneratorTest, TheJoinedCurveRunsThroughEverySegmentCurve) {
  SgBox S;
  TCNSectionGenerator G(&S.Points);
  G.Generate();
  TBSpline& C = G.Curve();
  ASSERT_GE(C.Count(), 3);
  EXPECT_EQ(ktNonUniform, C.KnotType());
  int Points = 1;
  for (int I = 0; I < G.Count(); ++I) Points += G.GetSegment(I)->Curve()->Count() - 1;
  EXPECT_EQ(Points, C.Count());
  ExpectVector({20, 0, 0}, vecmath::Vec(*C.Ft(C.MinT())), 1e-9);
  ExpectVector({20, 2, 2}, vecmath::Vec(*C.Ft(C.MaxT())), 1e-9);
  for (const TMVector& P : {TMVector{20, 2, 0}, TMVector{20, 1, 0}, TMVector{20, 2, 1}})
    EXPECT_LT(vecmath::Len(vecmath::Sub(BSplineClosestPoint(C, P), P)), 1e-6);
  // Without segments the curve is empty.
  G.Clear();
  EXPECT_EQ(0, G.Curve().Count());
}

TEST(SectionGeneratorTest, OptimisingTheWaterlineSettlesAtTheBracketEndWhenTheAreaIsOutOfReach) {
  SgPoints S;
  S.Add(0, 0, {tiCentreline, tiFlatOfBottom});
  S.Add(2, 2);
  S.Add(3, 4, {tiDeck});
  TCNSectionGenerator G(&S.Points);
  G.SetGenerateOption(goGenerateAreaOptimiseWL);
  G.SetDraught(2);
  G.SetRequiredSectionArea(1e6);
  EXPECT_NO_THROW(G.Generate());
  ASSERT_EQ(1, G.Count());
  EXPECT_EQ(ssGenerated, G.GetSegment(0)->SegmentType());
  EXPECT_NEAR(3, S.Points[1]->Y(), 1e-6);
  EXPECT_GT(G.Curve().Count(), 0);
  // An area below what the narrowest section gives settles at the other end.
  G.SetRequiredSectionArea(-1);
  EXPECT_NO_THROW(G.Generate());
  EXPECT_NEAR(0, S.Points[1]->Y(), 1e-6);
}

TEST(SectionGeneratorTest, OptimisingWithoutPointsTellsTheConsole) {
  TConsoleLines Console;
  TCNIntersectionPoints Points;
  TCNSectionGenerator G(&Points);
  G.SetGenerateOption(goGenerateAreaOptimiseWL);
  G.Generate();
  ASSERT_EQ(1u, Console.Lines.size());
  EXPECT_EQ("TCNSectionGenerator.Generate - No points available to optimise waterline", Console.Lines[0]);
  EXPECT_EQ(0, G.Count());
  EXPECT_EQ(nullptr, G.NominalCalculationSection());
}

TEST(SectionGeneratorTest, EveryGenerateOptionMakesASectionThroughItsEnds) {
  for (TCNSectionGenerateOption Option :
       {goInterpolate, goGenerate, goGenerateThroughWl, goGenerateArea, goGenerateAreaOptimiseWL, goGenerateAreaWL}) {
    SgPoints S;
    S.Add(0, 0, {tiCentreline, tiFlatOfBottom});
    S.Add(2.5, 2);
    S.Add(3, 4, {tiDeck});
    TCNSectionGenerator G(&S.Points);
    G.SetGenerateOption(Option);
    G.SetDraught(2);
    G.SetRequiredSectionArea(12);
    G.Generate();
    TBSpline& C = G.Curve();
    ASSERT_GE(C.Count(), 2) << int(Option);
    ExpectVector({20, 0, 0}, vecmath::Vec(*C.Ft(C.MinT())), 1e-6);
    ExpectVector({20, 3, 4}, vecmath::Vec(*C.Ft(C.MaxT())), 1e-6);
    EXPECT_GT(G.SectionArea(2).Area, 0) << int(Option);
  }
}

// The section curve sampled densely (by the curve itself, not its drawn polyline): its widest
// half-breadth and the area below the draught of its outline.
struct SgSampled {
  double MaxY = -1e300, MinZ = 1e300, Area = 0;
};

SgSampled SgSample(TBSpline& C, double ADraught) {
  SgSampled R;
  std::vector<TMVector> Outline;
  constexpr int Steps = 4000;
  for (int I = 0; I <= Steps; ++I) {
    const TMVector P = vecmath::Vec(*C.Ft(C.MinT() + (C.MaxT() - C.MinT()) * I / Steps));
    R.MaxY = std::max(R.MaxY, P.Y);
    R.MinZ = std::min(R.MinZ, P.Z);
    Outline.push_back(P);
  }
  R.Area = hulvane::testing::OutlineAreaBelow(std::move(Outline), ADraught);
  return R;
}

// A section asked for much of the rectangle below its waterline point, which lies close to the
// form's widest half-breadth, bulges past it; given the form's box it stays within it and still
// holds its area, through its ends and the waterline point. In a wider form it is the same curve
// with the box as without.
TEST(SectionGeneratorTest, AGeneratedSectionStaysWithinTheFormsHalfBreadthAndHoldsItsArea) {
  struct Case {
    double Required, FormHalfBreadth;
    bool Bulges;
  };
  for (const Case& K : {Case{18.5, 5, true}, Case{17.5, 5, true}, Case{12, 5, true}, Case{12, 5.2, false}}) {
    SCOPED_TRACE(std::to_string(K.Required) + " in " + std::to_string(K.FormHalfBreadth));
    TMaxMin Box;
    Box.Add(0, 0, 0);
    Box.Add(100, K.FormHalfBreadth, 4);
    std::vector<SgSampled> Results;
    std::vector<std::vector<TMVector>> Controls;
    for (const bool WithBox : {false, true}) {
      SgPoints S;
      S.Add(0, 0, {tiCentreline, tiFlatOfBottom});
      S.Add(4.95, 2);
      S.Add(4.8, 4, {tiDeck});
      TCNSectionGenerator G(&S.Points);
      if (WithBox) G.SetFormBox(Box);
      G.SetGenerateOption(goGenerateArea);
      G.SetDraught(2);
      G.SetRequiredSectionArea(K.Required);
      G.Generate();
      TBSpline& C = G.Curve();
      ASSERT_GE(C.Count(), 4);
      ExpectVector({20, 0, 0}, vecmath::Vec(*C.Ft(C.MinT())), 1e-6);
      ExpectVector({20, 4.8, 4}, vecmath::Vec(*C.Ft(C.MaxT())), 1e-6);
      std::vector<TMVector> Points;
      for (int I = 0; I < C.Count(); ++I) Points.push_back(ControlPoint(C, I));
      // The waterline point is a joint of the curve: one of its control points.
      EXPECT_TRUE(std::any_of(Points.begin(), Points.end(), [](const TMVector& P) {
        return std::fabs(P.Y - 4.95) < 1e-9 && std::fabs(P.Z - 2) < 1e-9;
      }));
      Controls.push_back(Points);
      Results.push_back(SgSample(C, 2));
    }
    const SgSampled& Free = Results[0];
    const SgSampled& Held = Results[1];
    EXPECT_NEAR(K.Required, Free.Area, 3e-4 * K.Required);
    EXPECT_NEAR(K.Required, Held.Area, 3e-4 * K.Required);
    if (K.Bulges) {
      EXPECT_GT(Free.MaxY, K.FormHalfBreadth + 0.05);
      EXPECT_LE(Held.MaxY, K.FormHalfBreadth + 1e-9);
    } else {
      EXPECT_LE(Free.MaxY, K.FormHalfBreadth);
      ASSERT_EQ(Controls[0].size(), Controls[1].size());
      for (size_t I = 0; I < Controls[0].size(); ++I) {
        EXPECT_EQ(Controls[0][I].Y, Controls[1][I].Y);
        EXPECT_EQ(Controls[0][I].Z, Controls[1][I].Z);
      }
    }
  }
}

// A section whose foot stands on a raised keel (a stern profile just leaving the base line),
// asked for nearly as much as the rectangle of its frame, takes part of its area by sagging below
// its foot between the keel and the bilge. Given its foot's height it stays above it, bilge fuller,
// and holds its area at the first request; nothing changes for a section that stays above its foot
// anyway.
TEST(SectionGeneratorTest, AGeneratedSectionGivenItsFloorStaysAboveItAndHoldsItsArea) {
  constexpr double Foot = 0.04, Draught = 1.5;
  struct Case {
    double Required;
    bool Sags;
  };
  for (const Case& K : {Case{13.1, true}, Case{12.6, true}, Case{9, false}}) {
    SCOPED_TRACE(K.Required);
    std::vector<SgSampled> Results;
    for (const bool WithFloor : {false, true}) {
      SgPoints S;
      S.Add(0, Foot, {tiCentreline, tiFlatOfBottom});
      S.Add(4.96, Draught);
      S.Add(5, 2.1, {tiDeck});
      TCNSectionGenerator G(&S.Points);
      if (WithFloor) G.SetFloor(Foot);
      G.SetGenerateOption(goGenerateArea);
      G.SetDraught(Draught);
      G.SetRequiredSectionArea(K.Required);
      G.Generate();
      ASSERT_GE(G.Curve().Count(), 4);
      Results.push_back(SgSample(G.Curve(), Draught));
    }
    const SgSampled& Free = Results[0];
    const SgSampled& Held = Results[1];
    EXPECT_NEAR(K.Required, Free.Area, 3e-4 * K.Required);
    EXPECT_NEAR(K.Required, Held.Area, 3e-4 * K.Required);
    EXPECT_GE(Held.MinZ, Foot - 1e-4);
    if (K.Sags) {
      EXPECT_LT(Free.MinZ, Foot - 0.02);
    } else {
      EXPECT_GE(Free.MinZ, Foot - 1e-4);
      EXPECT_EQ(Free.Area, Held.Area);
    }
  }
}

} // namespace
