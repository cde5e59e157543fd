/*
 * Exercises the scale operation on the box around the selected entities, with typed factors, a
 * corner drag, unit conversion, and applying with and without a copy. Factors are held per axis
 * and act about the origin, which starts at the centre of the box. Moving that origin puts the
 * factors back to 1, so a test that needs another origin sets it before the scale. The entities'
 * points are checked after applying, and the undo count shows one step for each apply that is
 * measured.
 */
#include "model/transforms/GeoScaleGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/GeometryMenu.h"
#include "model/transforms/TransformFixtures.h"

namespace hulvane {
namespace {

using testing::NearVector;
using testing::TPointEntity;

class GeoScaleGeometryTest : public ::testing::Test, public testing::TransformDocument {
protected:
  // The box measures 10 by 4 by 2 with its centre at (5, 2, 1). The three sizes differ, so a
  // mix-up of axes shows in the results.
  void SetUp() override { A = AddTransformable("A", {{0, 0, 0}, {10, 4, 2}}); }
  TPointEntity* A = nullptr;
};

TEST_F(GeoScaleGeometryTest, StartsOnTheSelectionsBoxWithCentreAndCornerHandles) {
  auto* Op = Start<TGeoScaleGeometry>();
  EXPECT_EQ(Op->OperationName(), "Scale Geometry");
  EXPECT_TRUE(NearVector(Op->Origin(), {5, 2, 1}));
  // One handle at the centre and one at each of the eight corners.
  EXPECT_EQ(Op->ScaleManager().GetCount(), 9);
  EXPECT_FALSE(Op->ScaleManager().Options().Contains(soFaceZones));
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 1);
  Op->CreateObjectMenu();
  TGMenuItem* Menu = Op->CurrentObjectMenu();
  ASSERT_EQ(Menu->Count(), 3);
  EXPECT_EQ(Menu->Items(0)->Caption, "Scale");
  EXPECT_EQ(Menu->Items(1)->Caption, "Copy and Scale");
  EXPECT_EQ(Menu->Items(2)->Caption, "Cancel Transformation");
}

TEST_F(GeoScaleGeometryTest, TypedFactorScalesAboutTheCentreAndOneApplyIsOneUndoStep) {
  auto* Op = Start<TGeoScaleGeometry>();
  Op->SetScaleX(2);
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 2);
  View.Recorded.Items.clear();
  Op->SetScaleX(2); // the same value: nothing is redrawn
  EXPECT_TRUE(View.Recorded.Items.empty());
  const int Before = UndoSteps();
  Op->ApplyTransform();
  EXPECT_EQ(UndoSteps(), Before + 1);
  // X is doubled about 5: 0 becomes 5 - 5 * 2 = -5 and 10 becomes 5 + 5 * 2 = 15, while Y and Z
  // stay.
  EXPECT_TRUE(NearVector(PointOf(A, 0), {-5, 0, 0}));
  EXPECT_TRUE(NearVector(PointOf(A, 1), {15, 4, 2}));
  EXPECT_EQ(Doc.NumSelected(), 0);
  EXPECT_TRUE(Op->FinishedWithMe());
}

TEST_F(GeoScaleGeometryTest, LockedFactorIsTheLargestOnEveryAxisWithExtent) {
  // With A deselected, the box comes from the flat entity alone and has no extent in Z.
  A->SetSelected(false);
  TPointEntity* Flat = AddTransformable("Flat", {{0, 0, 3}, {10, 4, 3}});
  auto* Op = Start<TGeoScaleGeometry>();
  EXPECT_FALSE(Op->CanScaleAxis(2));
  Op->SetScaleX(1);
  Op->SetScaleY(2);
  Op->SetScaleZ(1.5);
  // The typed 1.5 is ignored, because an axis without extent keeps its factor of 1.
  EXPECT_DOUBLE_EQ(Op->ScaleZ(), 1);
  // The test picks the largest factor itself; SetScale takes the one value and applies it to the
  // axes that can scale, here X and Y.
  Op->SetScale(std::max({1.0, 2.0, 1.5}));
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 2);
  EXPECT_DOUBLE_EQ(Op->ScaleY(), 2);
  EXPECT_DOUBLE_EQ(Op->ScaleZ(), 1);
  Op->ApplyTransform();
  EXPECT_DOUBLE_EQ(PointOf(Flat, 0).Z, 3);
  EXPECT_TRUE(NearVector(PointOf(Flat, 1), {15, 6, 3}));
}

TEST_F(GeoScaleGeometryTest, MovingTheOriginResetsEveryFactor) {
  auto* Op = Start<TGeoScaleGeometry>();
  Op->SetScale(3);
  // Z differs from the current origin by 0.00005, which counts as the same place, so the factor of
  // 3 survives.
  Op->SetOrigin({5, 2, 1.00005}); // within the tolerance: no change
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 3);
  Op->SetOrigin({0, 0, 0});
  EXPECT_DOUBLE_EQ(Op->ScaleX(), 1);
  EXPECT_DOUBLE_EQ(Op->ScaleY(), 1);
  EXPECT_DOUBLE_EQ(Op->ScaleZ(), 1);
  // Now about the world origin.
  Op->SetScale(2);
  Op->ApplyTransform();
  EXPECT_TRUE(NearVector(PointOf(A, 1), {20, 8, 4}));
  EXPECT_TRUE(NearVector(PointOf(A, 0), {0, 0, 0}));
}

TEST_F(GeoScaleGeometryTest, UnitConversionScalesAboutTheWorldOriginWhateverWasShown) {
  A->SetSelected(false);
  TPointEntity* B = AddTransformable("B", {{10, 20, 30}, {20, 20, 30}});
  auto* Op = Start<TGeoScaleGeometry>();
  // This factor must not leak into the conversion. The points end up at their old coordinates
  // times the unit factor, for example 10 to about 3.048, with no trace of 7 or of the box centre.
  Op->SetScale(7);
  const int Before = UndoSteps();
  Op->ChangeModelUnits(FeetToMetres);
  EXPECT_EQ(UndoSteps(), Before + 1);
  EXPECT_TRUE(NearVector(PointOf(B, 0), {3.04799999536704, 6.09599999073408, 9.14399998610112}, 1e-12));
  EXPECT_TRUE(Op->FinishedWithMe());
  // A was deselected, so the conversion leaves it alone.
  EXPECT_TRUE(NearVector(PointOf(A, 0), {0, 0, 0}));
  EXPECT_TRUE(NearVector(PointOf(A, 1), {10, 4, 2}));
}

TEST_F(GeoScaleGeometryTest, ResetThenScaleLeavesTheEntitiesAsTheyWere) {
  auto* Op = Start<TGeoScaleGeometry>();
  Op->SetScale(4);
  // Without the reset, a factor of 4 about (5, 2, 1) would carry (10, 4, 2) to (25, 10, 5).
  Op->ResetScale();
  Op->ApplyTransform();
  EXPECT_TRUE(NearVector(PointOf(A, 0), {0, 0, 0}));
  EXPECT_TRUE(NearVector(PointOf(A, 1), {10, 4, 2}));
}

TEST_F(GeoScaleGeometryTest, DraggingACornerInTheViewStretchesTheBox) {
  A->SetSelected(false);
  AddTransformable("Sheet", {{0, 0, 0}, {10, 4, 0}}); // flat in Z: no corners hide each other
  auto* Op = Start<TGeoScaleGeometry>();
  const TPoint S = At(10, 4);
  TSelectAction Action = saDoNothing;
  Op->SelectPoint(View, S.X, S.Y, {}, Action);
  ASSERT_EQ(Action, saMouseDrag);
  Op->MouseDown(View, mbLeft, {}, S.X, S.Y);
  const TPoint T = At(12, 4);
  Op->MouseMove(View, {}, T.X, T.Y);
  Op->MouseUp(View, mbLeft, {}, T.X, T.Y);
  // The box grows from 10 to 12 in X, which gives 1.2, so the opposite corner stays put.
  // Stretching about the centre would have given 7 / 5 = 1.4.
  EXPECT_NEAR(Op->ScaleX(), 1.2, 1e-9);
  EXPECT_NEAR(Op->ScaleY(), 1, 1e-9);
}

TEST_F(GeoScaleGeometryTest, CopyKeepsTheEntityAndAddsAScaledClone) {
  auto* Op = Start<TGeoScaleGeometry>();
  // The origin comes before the factor, since moving it afterwards would reset the scale to 1.
  Op->SetOrigin({0, 0, 0});
  Op->SetScale(2);
  const int Before = UndoSteps();
  Op->ApplyTransformAndCopy();
  EXPECT_EQ(UndoSteps(), Before + 1);
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_TRUE(NearVector(PointOf(A, 1), {10, 4, 2}));
  // The clone follows the original in the document, and its far corner is doubled about the world
  // origin.
  EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(1), 1), {20, 8, 4}));
}

} // namespace
} // namespace hulvane
