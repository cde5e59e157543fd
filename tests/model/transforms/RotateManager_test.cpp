#include "model/transforms/RotateManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "model/operations/OperationFixtures.h"

namespace hulvane {
namespace {

using testing::NearVector;

// A window-less view looking down Z at the origin, ten pixels to the world unit.
class RotateManagerTest : public ::testing::Test {
protected:
  void SetUp() override { LookDown({0, 0, 100}, {0, 1, 0}); }
  void LookDown(const TMVector& From, const TMVector& Up) {
    testing::LookFrom(View.Camera(), From, {0, 0, 0}, Up);
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(30);
    View.Render();
  }
  TPoint At(const TMVector& P) { return View.WorldToScreen(P); }
  // A point far out in the plane with unit axes A and B at the angle (degrees) from A: far enough
  // that whole pixels measure angles to a few thousandths of a degree.
  TPoint Far(const TMVector& A, const TMVector& B, double Degrees) {
    using namespace vecmath;
    return At(Add(Mul(A, 1000 * std::cos(Degrees * Deg)), Mul(B, 1000 * std::sin(Degrees * Deg))));
  }
  // Grabs the arc at the point, then drags from the far start to the far end.
  void Drag(const TMVector& ArcPoint, const TPoint& From, const TPoint& To, TShiftState Shift = {}) {
    const TPoint Grab = At(ArcPoint);
    ASSERT_TRUE(M.SelectPoint(Grab.X, Grab.Y, View, ManipulatorPickDistance));
    M.BeginMouseDrag(From, {}, {}, Shift, false, View);
    M.DoMouseDrag(To, {}, {}, Shift, false, View);
  }
  // The arc radius in world units: 140 pixels.
  double R() { return 140 * View.Camera().ScaleAt({0, 0, 0}); }
  TMVector Turned(const TMVector& P) { return TransformPoint(M.Transformation(), P); }

  testing::FakeOpenGLView View;
  TRotateManager M;
};

TEST_F(RotateManagerTest, DragsAboutOneAxisMergeIntoOneEntryAndAnotherAxisInBetweenKeepsThem) {
  const TMVector X{1, 0, 0}, Y{0, 1, 0};
  const double r = R();
  // About Z (the XY arc, seen face-on) by 30 degrees, then by 15 more.
  Drag({r * std::cos(45 * Deg), r * std::sin(45 * Deg), 0}, Far(X, Y, 0), Far(X, Y, 30));
  EXPECT_EQ(M.RotationAxis(), raZ);
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  Drag({r * std::cos(60 * Deg), r * std::sin(60 * Deg), 0}, Far(X, Y, 10), Far(X, Y, 25));
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  ASSERT_EQ(M.States().Count(), 1);
  EXPECT_EQ(M.States().Last().Axis, raZ);
  EXPECT_NEAR(M.States().Last().Angle, 45 * Deg, 0.01 * Deg);
  EXPECT_TRUE(NearVector(Turned({1, 0, 0}), {std::cos(45 * Deg), std::sin(45 * Deg), 0}, 1e-3));

  // Z, X, Z: three entries.
  TRotateManager Other;
  Other.Rotate(raZ, 30 * Deg);
  Other.Rotate(raX, 10 * Deg);
  Other.Rotate(raZ, 15 * Deg);
  EXPECT_EQ(Other.States().Count(), 3);
}

TEST_F(RotateManagerTest, TypedAngleReplacesTheLastRotationAndNoAxisMeansTheHandlesX) {
  M.Rotate(raX, 30 * Deg);
  M.SetRotationAngle(90 * Deg);
  ASSERT_EQ(M.States().Count(), 1);
  EXPECT_NEAR(M.RotationAngle(), 90 * Deg, 1e-12);
  EXPECT_TRUE(NearVector(Turned({0, 1, 0}), {0, 0, 1}, 1e-12));
  // The history empty: the write does nothing.
  TRotateManager Empty;
  Empty.SetRotationAngle(1);
  EXPECT_EQ(Empty.States().Count(), 0);

  // No axis: about the handle's X axis, which the first rotation turned onto world Y.
  TRotateManager Turning;
  Turning.Rotate(raZ, 90 * Deg);
  Turning.SetAlignIcon(false);
  Turning.Rotate(raNone, 90 * Deg);
  ASSERT_EQ(Turning.States().Count(), 2);
  EXPECT_EQ(Turning.RotationAxis(), raX);
  EXPECT_TRUE(NearVector(TransformPoint(Turning.GetOrientation(), {1, 0, 0}), {0, 1, 0}, 1e-12));
  // (1, 0, 0) goes to (0, 1, 0) about Z, and stays there turning about Y.
  EXPECT_TRUE(NearVector(TransformPoint(Turning.Transformation(), {0, 0, 1}), {1, 0, 0}, 1e-12));
}

TEST_F(RotateManagerTest, CtrlTakesTheNearestFiveDegrees) {
  const TMVector X{1, 0, 0}, Y{0, 1, 0};
  const double r = R();
  const TMVector Grab{r * std::cos(45 * Deg), r * std::sin(45 * Deg), 0};
  struct Case {
    double Drag, Expected;
  };
  for (const Case& C : {Case{12.4, 12.4}, Case{12.4, 10}, Case{12.6, 15}, Case{-12.6, -15}}) {
    const bool Ctrl = C.Drag != C.Expected;
    Drag(Grab, Far(X, Y, 0), Far(X, Y, C.Drag), Ctrl ? TShiftState{ssCtrl} : TShiftState{});
    EXPECT_NEAR(M.Angle() / Deg, C.Expected, 0.01) << C.Drag << (Ctrl ? " with Ctrl" : "");
    M.EndMouseDrag({}, {}, {}, {}, false, View);
    M.PopRotation();
  }
}

TEST_F(RotateManagerTest, GrabNearAHandleAxisChoosesItAsTheSnapAxis) {
  // Looking down X, the YZ arc (rotation about X) is seen face-on.
  LookDown({100, 0, 0}, {0, 0, 1});
  const TMVector Y{0, 1, 0}, Z{0, 0, 1};
  const double r = R();
  const TMVector Grab{0, r * std::cos(45 * Deg), r * std::sin(45 * Deg)};
  Drag(Grab, Far(Y, Z, 15), Far(Y, Z, 20));
  EXPECT_EQ(M.Style(), riRotateX);

  EXPECT_TRUE(M.HasSnapAxis());
  EXPECT_TRUE(NearVector(M.SnapAxis(), Y, 1e-12));
  // Each drag turns the handle; the next starts from the world axes again.
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  M.PopRotation();
  Drag(Grab, Far(Y, Z, 75), Far(Y, Z, 80));
  EXPECT_TRUE(M.HasSnapAxis());
  EXPECT_TRUE(NearVector(M.SnapAxis(), Z, 1e-12));
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  M.PopRotation();
  // 25 degrees from Y, 65 from Z: neither.
  Drag(Grab, Far(Y, Z, 25), Far(Y, Z, 30));
  EXPECT_FALSE(M.HasSnapAxis());
}

TEST_F(RotateManagerTest, SnappedDragMeasuresFromTheSnapAxis) {
  const TMVector X{1, 0, 0}, Y{0, 1, 0};
  const double r = R();
  const TPoint Grab = At({r * std::cos(45 * Deg), r * std::sin(45 * Deg), 0});
  ASSERT_TRUE(M.SelectPoint(Grab.X, Grab.Y, View, ManipulatorPickDistance));
  M.BeginMouseDrag(Far(X, Y, 10), {}, {}, {}, false, View);
  ASSERT_TRUE(M.HasSnapAxis());
  M.DoMouseDrag(Far(X, Y, 80), {0, 5, 0}, {}, {}, true, View);
  EXPECT_NEAR(M.Angle(), 90 * Deg, 1e-12);
}

TEST_F(RotateManagerTest, RayAlongTheArcsPlaneKeepsTheLastAngle) {
  const TMVector X{1, 0, 0}, Y{0, 1, 0};
  const double r = R();
  Drag({r * std::cos(45 * Deg), r * std::sin(45 * Deg), 0}, Far(X, Y, 0), Far(X, Y, 20));
  const double Before = M.Angle();
  // The view turned so that its rays run along the XY plane.
  LookDown({0, -100, 0}, {0, 0, 1});
  EXPECT_NO_THROW(M.DoMouseDrag(At({3, 0, 4}), {}, {}, {}, false, View));
  EXPECT_DOUBLE_EQ(M.Angle(), Before);
  EXPECT_NO_THROW(M.EndMouseDrag({}, {}, {}, {}, false, View));
  EXPECT_NEAR(M.States().Last().Angle, Before, 1e-12);
}

TEST_F(RotateManagerTest, PopRotationRestoresTheEntryBefore) {
  M.PopRotation(); // none: nothing
  EXPECT_EQ(M.States().Count(), 0);
  M.Rotate(raX, 30 * Deg);
  const TMMatrix AfterFirst = M.Transformation();
  M.Rotate(raY, 20 * Deg);
  M.PopRotation();
  EXPECT_EQ(M.Transformation(), AfterFirst);
  EXPECT_EQ(M.RotationAxis(), raX);
  M.PopRotation();
  EXPECT_EQ(M.Transformation(), IdentityMatrix);
  EXPECT_EQ(M.RotationAxis(), raNone);
}

TEST_F(RotateManagerTest, AlignmentStepsKeepTheObjectRotation) {
  M.Rotate(raZ, 30 * Deg);
  M.Rotate(raX, 20 * Deg);
  const TMMatrix Object = M.Transformation();
  M.AlignWithWorld();
  EXPECT_TRUE(NearVector(TransformPoint(M.Transformation(), {1, 2, 3}), TransformPoint(Object, {1, 2, 3}), 1e-12));
  EXPECT_EQ(M.GetOrientation(), IdentityMatrix);
  M.AlignWithObject();
  EXPECT_TRUE(NearVector(TransformPoint(M.Transformation(), {1, 2, 3}), TransformPoint(Object, {1, 2, 3}), 1e-12));
  EXPECT_EQ(M.States().Count(), 4);
  EXPECT_EQ(M.States().Last().Axis, raAlignObject);
  EXPECT_DOUBLE_EQ(M.States().Last().Angle, 0);
  // A rotation after transforming to the world is a step of its own, not merged into it.
  M.TransformToWorld();
  M.Rotate(raX, 10 * Deg);
  EXPECT_EQ(M.States().Count(), 6);
}

TEST_F(RotateManagerTest, AlignHandleModeTurnsTheHandleAndSwitchingItOnDiscardsRotations) {
  M.Rotate(raZ, 30 * Deg);
  M.SetAlignIcon(true);
  EXPECT_EQ(M.States().Count(), 0);
  EXPECT_EQ(M.Transformation(), IdentityMatrix);
  M.Rotate(raZ, 90 * Deg);
  EXPECT_EQ(M.Transformation(), IdentityMatrix);
  EXPECT_TRUE(NearVector(TransformPoint(M.GetOrientation(), {1, 0, 0}), {0, 1, 0}, 1e-12));
  M.SetAlignIcon(false); // keeps the handle
  M.Rotate(raX, 90 * Deg); // about the handle's X: world Y
  EXPECT_TRUE(NearVector(Turned({0, 0, 1}), {1, 0, 0}, 1e-12));
}

TEST_F(RotateManagerTest, ApplyRotationNeedsARotateIcon) {
  EXPECT_EQ(MessageOf([&] { M.ApplyRotation(riAlign, 1); }), "TRotateManager.Rotate - Rotate style incorrect");
  EXPECT_EQ(MessageOf([&] { M.Rotate(raAlignWorld, 1); }), "TRotateManager.Rotate - Rotate style incorrect");
}

TEST_F(RotateManagerTest, HoverTakesTheNearestArcAndTheCentreStartsAnOriginDrag) {
  // Looking along (1, 1, 1) all three arcs show; the XY arc's middle is nearest its own point.
  LookDown({100, 100, 100}, {0, 0, 1});
  const double r = 140 * View.Camera().ScaleAt({0, 0, 0});
  const TPoint P = At({r * std::cos(45 * Deg), r * std::sin(45 * Deg), 0});
  EXPECT_TRUE(M.HotTrack(P.X, P.Y, View, ManipulatorPickDistance));
  EXPECT_EQ(M.Style(), riHighlightZ);
  const TPoint Q = At({0, r * std::cos(45 * Deg), r * std::sin(45 * Deg)});
  M.HotTrack(Q.X, Q.Y, View, ManipulatorPickDistance);
  EXPECT_EQ(M.Style(), riHighlightX);
  const TPoint Away = At({0, 0, 0});
  M.HotTrack(Away.X + 60, Away.Y + 60, View, ManipulatorPickDistance);
  EXPECT_EQ(M.Style(), riDraw);

  ASSERT_TRUE(M.SelectPoint(Away.X + 2, Away.Y, View, ManipulatorPickDistance));
  EXPECT_EQ(M.Style(), riMoveOrigin);
  M.BeginMouseDrag({}, {}, {}, {}, false, View);
  M.DoMouseDrag({}, {1, 2, 3}, {}, {}, false, View);
  EXPECT_TRUE(NearVector(M.MoveOrigin(), {1, 2, 3}));
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 0}));
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  EXPECT_TRUE(NearVector(M.Origin().Position(), {1, 2, 3}));
  EXPECT_EQ(M.Style(), riDraw);
}

TEST_F(RotateManagerTest, PreviewIncludesTheDragAndUndrawRepeatsTheLastPicture) {
  const TMVector X{1, 0, 0}, Y{0, 1, 0};
  const double r = R();
  M.Origin().SetPosition({0, 0, 0});
  Drag({r * std::cos(45 * Deg), r * std::sin(45 * Deg), 0}, Far(X, Y, 0), Far(X, Y, 90));
  View.MultipliedMatrices.clear();
  M.ApplyTransformationToOpenGL(View);
  ASSERT_EQ(View.MultipliedMatrices.size(), 1u);
  EXPECT_TRUE(NearVector(TransformPoint(View.MultipliedMatrices[0], {1, 0, 0}), {0, 1, 0}, 1e-3));
  // The committed transformation does not include the drag.
  EXPECT_EQ(M.Transformation(), IdentityMatrix);

  View.Recorded.Items.clear();
  M.Draw(View);
  const size_t Drawn = View.Recorded.Items.size();
  EXPECT_GT(Drawn, 10u);
  EXPECT_EQ(View.Recorded.GetLineColor(), clWhite);
  View.Recorded.Items.clear();
  M.Undraw(View);
  EXPECT_EQ(View.Recorded.Items.size(), Drawn);
}

} // namespace
} // namespace hulvane
