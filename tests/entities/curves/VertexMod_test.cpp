/*
 * Checks the thinning and respacing of polylines by a TVertexMod, whose SpacingOption selects a
 * limit on the number of points (1) or a spacing (2). ApplyVertexMod changes the polyline in
 * place, so each case starts from a fresh line.
 */
#include "entities/curves/VertexMod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace {

using namespace hulvane;

// Needs at least two points, as the length is divided by Points - 1. With 20 points over 19 the
// step is 1.
std::unique_ptr<TPolyline> StraightLine(int Points, double Length) {
  auto P = std::make_unique<TPolyline>();
  for (int I = 0; I < Points; ++I) P->Add(Length * I / (Points - 1), 0, 0);
  return P;
}

TVertexMod CountMod(int N) {
  TVertexMod M;
  M.SpacingOption = 1;
  M.Numpoint = N;
  return M;
}

TEST(VertexMod, MaximumNumberOfPointsSpacesEvenly) {
  auto Line20 = StraightLine(20, 19);
  TPolyline& P = *Line20;
  ApplyVertexMod(P, CountMod(5));
  ASSERT_EQ(P.Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_NEAR(P.GetPoint(I)->X, 19.0 * I / 4, 1e-9) << I;
  auto LineQ = StraightLine(20, 19);
  TPolyline& Q = *LineQ;
  TVertexMod Colinear = CountMod(5);
  // On a straight line each inner point is redundant, so only the two ends remain.
  Colinear.Colinear = true;
  ApplyVertexMod(Q, Colinear);
  EXPECT_EQ(Q.Count(), 2);
}

TEST(VertexMod, MaximumSpacingRoundsTheCount) {
  struct Case {
    double Length, Spacing;
    int Points;
  };
  // The count is length over spacing, rounded, and at least 2: 10.4 gives 10, 10.6 gives 11, and
  // 10.4 / 100 rounds to 0 but keeps both ends.
  const Case Cases[] = {{10.4, 1.0, 10}, {10.4, 100.0, 2}, {10.6, 1.0, 11}};
  for (const Case& C : Cases) {
    auto Line = StraightLine(3, C.Length);
    TPolyline& P = *Line;
    TVertexMod M;
    M.SpacingOption = 2;
    M.Spacing = C.Spacing;
    ApplyVertexMod(P, M);
    ASSERT_EQ(P.Count(), C.Points) << C.Length << " " << C.Spacing;
    EXPECT_NEAR(P.GetPoint(1)->X, C.Length / (C.Points - 1), 1e-9);
  }
}

TEST(VertexMod, MaintainShapeOnlyThinsOut) {
  TPolyline P;
  for (int I = 0; I < 6; ++I) P.Add(I, I * I, 0);
  // The limit of 10 is above the 6 points present. With MaintainShape none are added and the old
  // ones stay where they are.
  TVertexMod M = CountMod(10);
  M.MaintainShape = true;
  ApplyVertexMod(P, M);
  ASSERT_EQ(P.Count(), 6);
  EXPECT_DOUBLE_EQ(P.GetPoint(3)->Y, 9);
}

TEST(VertexMod, KnuckleCornerKeepsItsPlace) {
  TPolyline P;
  for (int I = 0; I <= 10; ++I) P.Add(I, 0, 0);
  // The second leg starts at Y = 1, so the corner (10, 0) is there only once, at index 10.
  for (int I = 1; I <= 10; ++I) P.Add(10, I, 0);
  TVertexMod M = CountMod(7);
  M.Knuckle = true;
  M.KnuckleT = 25;
  ApplyVertexMod(P, M);
  bool Corner = false;
  // Searched by position, since the index of the corner changes with the respacing.
  for (int I = 0; I < P.Count(); ++I)
    Corner = Corner || (std::fabs(P.GetPoint(I)->X - 10) < 1e-9 && std::fabs(P.GetPoint(I)->Y) < 1e-9);
  EXPECT_TRUE(Corner);
}

TEST(VertexMod, ListAppliesToEveryPolyline) {
  TPolylineList L;
  L.Add(StraightLine(20, 19));
  L.Add(StraightLine(8, 7));
  ApplyVertexModToList(L, CountMod(5));
  EXPECT_EQ(L.GetPolyline(0)->Count(), 5);
  EXPECT_EQ(L.GetPolyline(1)->Count(), 5);
}

TEST(VertexMod, HeadlessDialogCancels) {
  auto Line = StraightLine(3, 1);
  TPolyline& P = *Line;
  // Without a user the dialog answers 0, which is neither of the two spacing options.
  EXPECT_EQ(ExecuteVertexDialog(P).SpacingOption, 0);
  TPolylineList L;
  EXPECT_EQ(ExecuteVertexDialogForList(L).SpacingOption, 0);
}

} // namespace
