/*
 * Exercises the mirror operation on one selected entity of two points. Each test starts the
 * operation, sets the mirror plane by a world plane, an origin, a plane entity or a dragged arc,
 * and then checks either the plane or the points after applying it. Planes are written as a normal
 * and an offset along it.
 */
#include "model/transforms/GeoMirrorGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/GeometryMenu.h"
#include "model/transforms/TransformFixtures.h"

namespace hulvane {
namespace {

using testing::NearVector;
using testing::TPointEntity;

class GeoMirrorGeometryTest : public ::testing::Test, public testing::TransformDocument {
protected:
  // Centred at (1, 2, 3).
  void SetUp() override { A = AddTransformable("A", {{0, 1, 2}, {2, 3, 4}}); }
  TPointEntity* A = nullptr;
};

TEST_F(GeoMirrorGeometryTest, MirrorsInThePlaneThroughTheSelectionsCentreAtOnce) {
  auto* Op = Start<TGeoMirrorGeometry>();
  EXPECT_EQ(Op->OperationName(), "Mirror Geometry");
  // The starting plane has its normal along Y and passes through the centre, hence the offset 2.
  EXPECT_TRUE(SamePlane(Op->Plane(), TMPlane{{0, 1, 0}, 2}));
  Op->CreateObjectMenu();
  TGMenuItem* Menu = Op->CurrentObjectMenu();
  ASSERT_EQ(Menu->Count(), 3);
  EXPECT_EQ(Menu->Items(0)->Caption, "Mirror");
  EXPECT_EQ(Menu->Items(1)->Caption, "Copy and Mirror");
  const int Before = UndoSteps();
  Op->ApplyTransform();
  EXPECT_EQ(UndoSteps(), Before + 1);
  // Mirroring in Y = 2 maps Y to 4 - Y, so 1 becomes 3 and 3 becomes 1; X and Z stay.
  EXPECT_TRUE(NearVector(PointOf(A, 0), {0, 3, 2}, 1e-12));
  EXPECT_TRUE(NearVector(PointOf(A, 1), {2, 1, 4}, 1e-12));
  EXPECT_TRUE(Op->FinishedWithMe());
}

TEST_F(GeoMirrorGeometryTest, WorldPlaneKeepsItsOffsetWhenChosenAgain) {
  auto* Op = Start<TGeoMirrorGeometry>();
  Op->MirrorXY();
  EXPECT_TRUE(NearVector(Op->Origin(), {1, 2, 0}));
  EXPECT_TRUE(NearVector(Op->Normal(), {0, 0, 1}));
  Op->SetOrigin({1, 2, 5});
  // The normal is already Z, so the offset 5 is kept. Changing to another world plane, as below,
  // zeroes only the coordinate along the new normal.
  Op->MirrorXY();
  EXPECT_TRUE(SamePlane(Op->Plane(), TMPlane{{0, 0, 1}, 5}));
  Op->MirrorXZ();
  EXPECT_TRUE(NearVector(Op->Origin(), {1, 0, 5}));
  Op->SetPlane(TMPlane{{0, 0, 1}, 5});
  EXPECT_TRUE(NearVector(Op->Origin(), {0, 0, 5}));
  // A plane within the tolerance changes nothing and draws nothing.
  View.Recorded.Items.clear();
  Op->SetPlane(TMPlane{{0, 0, 1}, 5.00001});
  EXPECT_TRUE(View.Recorded.Items.empty());
}

TEST_F(GeoMirrorGeometryTest, PlaneEntitiesAreKnownByClassNameAndCarryTheirPlane) {
  testing::TPlaneEntityProbe* P = AddPlane("Centreplane", TMPlane{{0, 1, 0}, 0});
  // Has no name, so it is missing from PlaneNames although it is in the document.
  AddPlane("", TMPlane{{1, 0, 0}, 0});
  auto* Op = Start<TGeoMirrorGeometry>();
  EXPECT_EQ(Op->PlaneNames(), (std::vector<std::string>{"Centreplane"}));
  TMPlane Plane;
  ASSERT_TRUE(PlaneOfEntity(P, Plane));
  EXPECT_FALSE(PlaneOfEntity(A, Plane));
  Op->SetPlane(Plane);
  Op->ApplyTransformAndCopy();
  EXPECT_TRUE(NearVector(PointOf(A, 0), {0, 1, 2}));
  // A, two planes and the copy make four. The copy comes last, with Y turned from 1 to -1, while A
  // stays in place.
  ASSERT_EQ(Doc.Count(), 4);
  EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(3), 0), {0, -1, 2}, 1e-12));
}

TEST_F(GeoMirrorGeometryTest, TiltingByAnArcTurnsThePlaneAndRestoresTheSnapping) {
  auto* Op = Start<TGeoMirrorGeometry>();
  Op->MirrorXY(); // normal Z: both arcs hang below, the U arc in the XZ plane
  testing::LookFrom(View.Camera(), {1, -100, 0}, {1, 0, 0}, {0, 0, 1});
  View.Render();
  // The arc's radius is 100 pixels, and Pixel depends on the camera, so this has to follow
  // LookFrom.
  const double R = 100 * Pixel();
  const TPoint Grab = At(1, 2, -R);
  TSelectAction Action = saDoNothing;
  Op->SelectPoint(View, Grab.X, Grab.Y, {}, Action);
  ASSERT_EQ(Action, saMouseDrag);
  Op->MouseDown(View, mbLeft, {}, Grab.X, Grab.Y);
  ASSERT_TRUE(Op->IsMouseDown());
  // Snapping is off only during the drag; the end of the test checks that releasing the button
  // restores it.
  EXPECT_FALSE(Op->Style().Contains(gsGridSnap));
  // A quarter turn from the bottom of the arc to its side tips the normal towards X. Its sign is
  // left open.
  const TPoint To = At(1 + R, 2, 0);
  Op->MouseMove(View, {}, To.X, To.Y);
  Op->MouseUp(View, mbLeft, {}, To.X, To.Y);
  const TMVector N = Op->Normal();
  EXPECT_GT(std::fabs(N.X), 0.5);
  EXPECT_TRUE(Op->Style().Contains(gsGridSnap));
  EXPECT_TRUE(Op->Style().Contains(gsObjectSnap));
}

} // namespace
} // namespace hulvane
