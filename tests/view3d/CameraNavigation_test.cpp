/*
 * Tests the camera's interactive movement: drag gestures, zoom steps, flying, scrolling and 3D
 * mouse motion. A test places the camera with LookFrom or keeps the default one, starts a gesture
 * with its Begin method, feeds pointer positions to the matching Do method and compares camera,
 * target, up vector or window height with values worked out by hand. Begin has to come first, as
 * drags count from the position it is given. Tests that convert between pixels and world points
 * render after changing the camera and before converting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "foundation/TestSupport.h"
#include "support/FakeOpenGLView.h"
#include "view3d/Camera.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;

using testing::LookFrom;

// Gives degrees, the unit of FieldOfView, so that a turn can be compared with it directly;
// AngleBetweenVectors returns radians.
double DegreesBetween(const TMVector& A, const TMVector& B) {
  return AngleBetweenVectors(A, B) * 180 / std::numbers::pi;
}

TEST(CameraNavigation, ZoomDragBackToTheStartRowRestoresTheCameraExactly) {
  for (TCameraMode Mode : {cmPerspective, cmParallel}) {
    FakeOpenGLView View;
    TCamera& Camera = View.Camera();
    Camera.SetMode(Mode);
    LookFrom(Camera, {3, -7, 4}, {1, 1, 0}, {0, 0, 1});
    View.Render();
    const TMVector C = Camera.Camera(), E = Camera.Eye(), U = Camera.Up();
    const double H = Camera.WindowHeight();
    Camera.BeginZoom(260, 100);
    // The rows lie on both sides of the start row 100. The exact equality checked after the return
    // needs steps that work from the state at BeginZoom; factors multiplied up step by step would
    // generally leave rounding errors.
    for (int Y : {160, 290, 20}) {
      Camera.DoZoom(260, Y);
      View.Render();
    }
    Camera.DoZoom(260, 100);
    EXPECT_EQ(Camera.Camera().X, C.X);
    EXPECT_EQ(Camera.Camera().Y, C.Y);
    EXPECT_EQ(Camera.Camera().Z, C.Z);
    EXPECT_EQ(Camera.Eye().X, E.X);
    EXPECT_EQ(Camera.Eye().Y, E.Y);
    EXPECT_EQ(Camera.Eye().Z, E.Z);
    ExpectVector(U, Camera.Up(), 0);
    // Zooming in parallel changes the window height, so only this mode has it to restore.
    if (Mode == cmParallel) {
      EXPECT_EQ(Camera.WindowHeight(), H);
    }
  }
}

TEST(CameraNavigation, ZoomDragKeepsThePointUnderTheMouse) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  View.Render();
  const TMVector Under = Camera.ScreenToWorld(TPoint{300, 80});
  Camera.BeginZoom(300, 80);
  Camera.DoZoom(300, 200); // dragging down zooms out
  View.Render();
  EXPECT_GT(Camera.WindowHeight(), 20);
  // With the window over 20 units high on 300 rows a pixel is more than 0.067 units, so 0.1 leaves
  // room for little more than pixel rounding.
  ExpectVector(Under, Camera.ScreenToWorld(TPoint{300, 80}), 0.1);
}

TEST(CameraNavigation, ZoomStepsScaleTheDistanceOrTheWindow) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.ZoomIn();
  EXPECT_NEAR(Camera.DepthOfView(), 0.8, 1e-12);
  Camera.ZoomOut();
  // A step out multiplies by 1.2, not by 1 / 0.8, so in and out do not cancel: 1 * 0.8 * 1.2 =
  // 0.96.
  EXPECT_NEAR(Camera.DepthOfView(), 0.96, 1e-12);
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(10);
  Camera.ZoomIn();
  EXPECT_NEAR(Camera.WindowHeight(), 8, 1e-12);
  View.Render();
  const TMVector Under = Camera.ScreenToWorld(TPoint{50, 250});
  Camera.ZoomIn(50, 250);
  // Zooming about a pixel has its own factor, 5 / 6 instead of the plain step's 0.8: 8 becomes
  // about 6.67.
  EXPECT_NEAR(Camera.WindowHeight(), 8 * 5.0 / 6.0, 1e-12);
  View.Render();
  ExpectVector(Under, Camera.ScreenToWorld(TPoint{50, 250}), 0.05);
}

TEST(CameraNavigation, FullWidthRotationDragTurnsHalfARound) {
  using TBegin = void (TCamera::*)(int, int);
  using TDo = void (TCamera::*)(int, int, TShiftState);
  // The three gestures can share one expectation because the scene's centre, the rotation point
  // and the target all lie at the origin. Moving one of them may make the results differ.
  const struct {
    const char* Name;
    TBegin Begin;
    TDo Do;
  } Gestures[] = {{"view", &TCamera::BeginRotateView, &TCamera::DoRotateView},
                  {"point", &TCamera::BeginRotatePoint, &TCamera::DoRotatePoint},
                  {"world", &TCamera::BeginRotateWorld, &TCamera::DoRotateWorld}};
  for (const auto& G : Gestures) {
    FakeOpenGLView View;
    View.SetSceneBox(MakeMaxMin(-1, -1, -1, 1, 1, 1)); // centred on the origin
    TCamera& Camera = View.Camera();
    LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    Camera.SetRotationPoint({0, 0, 0});
    View.Render();
    (Camera.*G.Begin)(0, 150);
    (Camera.*G.Do)(View.Width, 150, {});
    // Half a turn about the vertical axis takes the camera from Y = -10 to Y = 10, while the
    // target and the up vector stay.
    ExpectVector({0, 10, 0}, Camera.Camera(), 1e-9);
    ExpectVector({0, 0, 0}, Camera.Eye(), 1e-9);
    ExpectVector({0, 0, 1}, Camera.Up(), 1e-9);
  }
}

TEST(CameraNavigation, FullWidthCameraRotationTurnsByTheFieldOfView) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  View.Render();
  const TMVector Before = Camera.Direction();
  Camera.BeginRotateCamera(0, 150);
  Camera.DoRotateCamera(View.Width, 150, {});
  // 35 is the default field of view in degrees. Here the camera is the fixed point and the target
  // swings round it, hence the zero tolerance on its position below.
  EXPECT_NEAR(DegreesBetween(Before, Camera.Direction()), 35, 1e-9);
  ExpectVector({0, -10, 0}, Camera.Camera(), 0);
}

TEST(CameraNavigation, CtrlLocksTheRotationToTheFirstStepsAxis) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  View.Render();
  Camera.BeginRotateView(100, 150);
  Camera.DoRotateView(140, 155, {ssCtrl}); // mostly horizontal
  // The first step goes 40 across and 5 down, so the horizontal turn is locked. The next one is
  // 130 rows above the start and must still leave Z at 0.
  EXPECT_EQ(Camera.RotateDirection(), 1);
  Camera.DoRotateView(150, 20, {ssCtrl});
  EXPECT_NEAR(Camera.Camera().Z, 0, 1e-12);
  Camera.DoRotateView(150, 20, {}); // releasing Ctrl frees the vertical angle
  EXPECT_EQ(Camera.RotateDirection(), 0);
  // The pointer has not moved since the locked step, yet the camera leaves the horizontal plane:
  // the angle counts from the start of the drag, not from the last step.
  EXPECT_GT(std::fabs(Camera.Camera().Z), 1);
}

TEST(CameraNavigation, CameraRotationLevelsEvenAnUpsideDownHorizon) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  // The up vector points down and leans towards X, so the drag has to both turn the horizon over
  // and level it.
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0.3, 0, -1});
  View.Render();
  Camera.BeginRotateCamera(200, 150);
  Camera.DoRotateCamera(220, 140, {});
  EXPECT_GT(Camera.Up().Z, 0.9);
  EXPECT_NEAR(DotProduct(Camera.Up(), Camera.Direction()), 0, 1e-9);
}

TEST(CameraNavigation, PanMovesTheTargetWithTheMouse) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  View.Render();
  const TMVector Target = Camera.Eye();
  const TMVector Direction = Camera.Direction();
  Camera.BeginPan(200, 150);
  Camera.DoPan(300, 100);
  View.Render();
  const TPoint Now = Camera.WorldToScreen(Target);
  // The target starts at the centre pixel (200, 150) and must follow the drag of 100 right and 50
  // up, to within a pixel of rounding.
  EXPECT_NEAR(Now.X, 300, 1);
  EXPECT_NEAR(Now.Y, 100, 1);
  ExpectVector(Direction, Camera.Direction(), 1e-12);
}

TEST(CameraNavigation, FieldOfViewDragStaysWithinZeroToNinety) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.BeginFieldOfView(0, 150);
  for (int Y : {-10000, -300, 0, 150, 200, 450, 10000}) {
    Camera.DoFieldOfView(0, Y);
    EXPECT_GE(Camera.FieldOfView(), 0) << Y;
    EXPECT_LE(Camera.FieldOfView(), 90) << Y;
  }
  Camera.DoFieldOfView(0, 90); // up by a fifth of the height halves it
  // From row 150 to row 90 is 60 of 300 rows: 35 / 2 = 17.5. The far steps before leave no trace,
  // so the value is worked out from the one at BeginFieldOfView.
  EXPECT_NEAR(Camera.FieldOfView(), 17.5, 1e-12);
}

TEST(CameraNavigation, FlyingFromTheCentreGoesStraightAtAFifthOfTheDistancePerSecond) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  Camera.BeginFly(200, 150);
  Camera.DoFly(200, 150);
  Camera.FlyStep(0.5);
  // The distance is 10, so the speed is 2 per second and half a second covers 1. Camera and target
  // advance together, which keeps the distance.
  ExpectVector({0, -9, 0}, Camera.Camera(), 1e-12);
  ExpectVector({0, 1, 0}, Camera.Eye(), 1e-12);
}

TEST(CameraNavigation, FlyingWithThePointerAtTheEdgeOnlyTurns) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  Camera.BeginFly(200, 150);
  Camera.DoFly(View.Width, 150); // right edge
  const TMVector Before = Camera.Direction();
  Camera.FlyStep(1);
  ExpectVector({0, -10, 0}, Camera.Camera(), 1e-12);
  EXPECT_GT(Camera.Direction().X, 0); // turned right
  EXPECT_GT(DegreesBetween(Before, Camera.Direction()), 0.1);
}

TEST(CameraNavigation, GesturesInAViewOfNoSizeLeaveTheCameraAsItIs) {
  FakeOpenGLView View;
  // A drag taken as a fraction of the view's size would divide by zero here; a NaN in the camera
  // would fail the comparisons at the end.
  View.Width = View.Height = 0;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {3, -7, 0}, {1, 1, 0}, {0, 0, 1}); // level, so that no step has to level it
  View.Render();
  const TMVector C = Camera.Camera(), E = Camera.Eye(), U = Camera.Up();
  Camera.BeginZoom(10, 10);
  Camera.DoZoom(10, 50);
  Camera.BeginPan(10, 10);
  Camera.DoPan(50, 50);
  Camera.BeginRotateView(10, 10);
  Camera.DoRotateView(50, 50, {});
  Camera.BeginRotateWorld(10, 10);
  Camera.DoRotateWorld(50, 50, {ssCtrl});
  Camera.BeginRotateCamera(10, 10);
  Camera.DoRotateCamera(50, 50, {});
  Camera.BeginFly(10, 10);
  Camera.DoFly(50, 50);
  Camera.BeginFieldOfView(10, 10);
  Camera.DoFieldOfView(10, 50);
  ExpectVector(C, Camera.Camera(), 1e-12);
  ExpectVector(E, Camera.Eye(), 1e-12);
  ExpectVector(U, Camera.Up(), 1e-12);
  EXPECT_EQ(Camera.FieldOfView(), 35);
  ExpectVector({0, 0, 0}, Camera.Drive(), 0);
}

TEST(CameraNavigation, ScrollingMovesCameraAndTargetAcrossTheView) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  View.SetSceneBox(MakeMaxMin(-5, -5, 0, 5, 5, 0));
  View.Render();
  const TMVector C = Camera.Camera(), E = Camera.Eye();
  Camera.BeginHScroll(0);
  Camera.DoHScroll(0);
  // Scrolling to position 0 may itself move the target, so the step is measured from here and not
  // from E.
  const TMVector E0 = Camera.Eye();
  Camera.DoHScroll(10000);
  const double Step = 0.5 * Camera.ViewWidth() * 1.01;
  EXPECT_NEAR(Camera.Eye().X - E0.X, Step, 1e-9);
  // Counted from before any scrolling, camera and target have shifted equally in X.
  EXPECT_NEAR(Camera.Camera().X - C.X, Camera.Eye().X - E.X, 1e-12);
  Camera.BeginVScroll(0);
  const TMVector Before = Camera.Eye();
  Camera.DoVScroll(20000);
  EXPECT_LT(Camera.Eye().Y, Before.Y);
}

TEST(CameraNavigation, MouseTransformationTranslatesAlongTheCameraAxisAndRotatesAboutThePoint) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  View.Render();
  const TMMatrix Still = Camera.Mouse3DTransformation({}, {0, 0, 0}, {0, 0, 0});
  for (int I = 0; I < 16; ++I) EXPECT_NEAR(Still[I], IdentityMatrix[I], 1e-12);
  // A motion holds three translation parts, then an axis and an angle. The translation scales with
  // the distance to the target: 0.5 * 10 moves the camera 5 back, from Y = -10 to -15.
  const TMMatrix Back = Camera.Mouse3DTransformation({0, 0, 0.5, 0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  ExpectVector({0, -15, 0}, TransformPoint(Back, Camera.Camera()), 1e-9);
  const int Renders = View.Renders;
  Camera.SetRotationPoint({0, 0, 0});
  Camera.Begin3DMouse({0, 0, 0, 1, 0, 0, std::numbers::pi / 2});
  EXPECT_EQ(View.Renders, Renders + 1);
  EXPECT_NEAR(Camera.DepthOfView(), 10, 1e-9);
  EXPECT_NEAR(std::fabs(Camera.Camera().Z), 10, 1e-9); // a quarter turn about the horizontal axis
}

TEST(CameraNavigation, MouseMotionInParallelScalesTheWindowByItsPush) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(10);
  View.Render();
  Camera.SetRotationPoint({0, 0, 0});
  Camera.Begin3DMouse({});
  Camera.Do3DMouse({0, 0, -0.2, 0, 0, 0, 0}); // pulled: a factor 1 + 0.2
  EXPECT_NEAR(Camera.WindowHeight(), 12, 1e-9);
  Camera.Do3DMouse({0, 0, 1, 0, 0, 0, 0}); // pushed: a factor 1 / 2
  // The motions build on each other: this one halves the 12 left by the first, not the 10 at the
  // start.
  EXPECT_NEAR(Camera.WindowHeight(), 6, 1e-9);
}

} // namespace
} // namespace hulvane
