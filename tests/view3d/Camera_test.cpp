/*
 * Tests the camera's state and geometry apart from mouse drags: defaults and limits, conversion
 * between pixels and world points, the directions offered for editing, fitting a box or rectangle,
 * history, frustum and drawing. Each case works on a new fake view, whose expected pixels assume
 * 400 by 300 unless the test sets a size. Tests that convert points place the camera, render, and
 * only then convert. A tolerance of 0 marks results that must be carried over unchanged rather
 * than recomputed.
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

TMVector UnitOf(double X, double Y, double Z) { return NormaliseVector({X, Y, Z}); }

using testing::LookFrom;

// Both far edges count as on screen, so a corner that rounds to X = W or Y = H still passes.
bool OnScreen(const TPoint& P, int W, int H) { return P.X >= 0 && P.X <= W && P.Y >= 0 && P.Y <= H; }

TEST(Camera, NewCameraLooksDownZAtTheOriginInPerspective) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  // The remaining tests lean on these defaults: where one sets no camera, it looks along -Z from a
  // distance of 1 with Y up.
  ExpectVector({0, 0, 1}, Camera.Camera());
  ExpectVector({0, 0, 0}, Camera.Eye());
  ExpectVector({0, 1, 0}, Camera.Up());
  EXPECT_EQ(Camera.Mode(), cmPerspective);
  EXPECT_EQ(Camera.FieldOfView(), 35);
  EXPECT_EQ(Camera.ViewPlane(), opXY);
}

TEST(Camera, FieldOfViewIsClampedToZeroToNinety) {
  FakeOpenGLView View;
  const struct {
    double Set, Stored;
  } Cases[] = {{120, 90}, {-5, 0}, {45, 45}, {90, 90}, {0, 0}};
  // The cases include the limits themselves, which must be stored as given, beside values beyond
  // them: 120 becomes 90 and -5 becomes 0.
  for (const auto& C : Cases) {
    View.Camera().SetFieldOfView(C.Set);
    EXPECT_EQ(View.Camera().FieldOfView(), C.Stored) << C.Set;
  }
}

TEST(Camera, MouseRayThroughTheCentrePixelRunsAlongTheDirectionFromTheNearPlane) {
  for (TCameraMode Mode : {cmPerspective, cmParallel}) {
    FakeOpenGLView View;
    TCamera& Camera = View.Camera();
    Camera.SetMode(Mode);
    LookFrom(Camera, {3, -4, 5}, {0, 1, 0}, {0, 0, 1});
    View.Render();
    // In perspective only the ray through the centre runs along the viewing direction, so this
    // pixel allows one check for both modes.
    const TMVectorLine Ray = Camera.MouseRay(View.Width / 2, View.Height / 2);
    ExpectVector(Camera.Direction(), Ray.Direction, 1e-9);
    EXPECT_NEAR(DotProduct(VectorSubtract(Camera.Camera(), Ray.Base), Camera.Direction()), Camera.NearClip(), 1e-6)
        << int(Mode);
    // Together with the offset along the direction checked above, a zero distance from the
    // camera's line fixes the base completely.
    EXPECT_NEAR(DistanceFromPointToLine(Ray.Base, Camera.CameraLine()), 0, 1e-6) << int(Mode);
  }
}

TEST(Camera, ScreenToWorldLiesInTheXYPlaneOnlyWhenLookingExactlyAlongZ) {
  FakeOpenGLView View;
  View.Render();
  EXPECT_EQ(View.ScreenToWorld(37, 211).Z, 0);
  // A shift of 1e-3 at distance 1 tilts the view by about 0.06 degrees, which is already enough to
  // lose the principal view and with it the point in the plane Z = 0.
  View.Camera().SetCamera({1e-3, 0, 1});
  View.Render();
  EXPECT_EQ(View.Camera().ViewPlane(), opXYZ);
  EXPECT_NE(View.ScreenToWorld(37, 211).Z, 0);
}

TEST(Camera, PrincipalViewsAreRecognisedAtAnyDistance) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  // In double arithmetic 49 * (1 / 49) is not exactly 1, so a normalised direction may miss its
  // axis by a rounding error. The other two distances try the same at very small and very large
  // scale.
  for (double D : {49.0, 0.1, 3e7}) {
    LookFrom(Camera, {0, 0, D}, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(Camera.ViewPlane(), opXY) << D;
    LookFrom(Camera, {-D, 5, 5}, {0, 5, 5}, {0, 0, 1});
    EXPECT_EQ(Camera.ViewPlane(), opYZ) << D;
    LookFrom(Camera, {1, D, 1}, {1, 0, 1}, {0, 0, 1});
    EXPECT_EQ(Camera.ViewPlane(), opZX) << D;
  }
}

TEST(Camera, WorldToScreenAndBackAgreeOnTheNearPlane) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {10, -20, 15}, {1, 2, 0}, {0, 0, 1});
  View.Render();
  const TMVector P = Camera.ScreenToWorld(123, 77, 0);
  // The way back rounds to whole pixels, so the point must return to exactly the pixel it came
  // from.
  EXPECT_EQ(Camera.WorldToScreen(P), (TPoint{123, 77}));
  // The centre of the view is the target's pixel.
  EXPECT_EQ(Camera.WorldToScreen(Camera.Eye()), (TPoint{200, 150}));
}

TEST(Camera, EditPlaneDirectionsFollowTheViewingDirection) {
  const struct {
    TMVector Direction;
    TEditDirections Expected;
  } Cases[] = {
      {UnitOf(1, 1, 1), {edXY, edYZ, edZX}},
      {UnitOf(1, 0.2, 0.1), {edYZ}},
      {{0, 0, -1}, {edXY}},
      {{-1, 0, 0}, {edYZ}},
      {{0, 1, 0}, {edZX}},
  };
  for (const auto& C : Cases) {
    FakeOpenGLView View;
    View.Camera().SetDirection(C.Direction);
    // A plane is offered when its normal is not too far from the line of sight, whichever way that
    // points. The unit vector of (1, 1, 1) has 0.577 on each axis and gets all three planes; that
    // of (1, 0.2, 0.1) is about (0.98, 0.20, 0.10) and keeps only the plane across X.
    EXPECT_EQ(View.Camera().EditPlaneDirections(), C.Expected) << VectorToString(C.Direction);
  }
}

TEST(Camera, EditDirectionsDropAxesCloseToTheLineOfSight) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  // Looking straight along Z leaves out the Z axis, which would be seen as a point, and adds
  // edAll, which neither oblique view below gets.
  EXPECT_EQ(Camera.EditDirections(), (TEditDirections{edAll, edXY, edX, edY}));
  Camera.SetDirection(UnitOf(1, 1, 1));
  EXPECT_EQ(Camera.EditDirections(), (TEditDirections{edXY, edYZ, edZX, edX, edY, edZ}));
  Camera.SetDirection(UnitOf(1, 0.2, 0.1));
  // The line of sight has about 0.98 along X, so X is dropped; at 0.577 in the case before, every
  // axis was kept.
  EXPECT_EQ(Camera.EditDirections(), (TEditDirections{edYZ, edY, edZ}));
}

TEST(Camera, SelectedEditDirectionIsThePlaneFacingTheCamera) {
  const struct {
    TMVector Direction;
    TEditDirection Expected;
  } Cases[] = {
      {{0, 0, -1}, edXY}, {{1, 0, 0}, edYZ}, {{0, -1, 0}, edZX}, {{2, 1, 1}, edYZ},
      {{1, 3, 1}, edZX},  {{1, 1, 1}, edXY}, {{1, 0, 1}, edXY},  {{1, 1, 0}, edYZ},
  };
  for (const auto& C : Cases) {
    FakeOpenGLView View;
    // From the origin, so that equal components stay exactly equal.
    LookFrom(View.Camera(), {0, 0, 0}, C.Direction, {0, 0, 1});
    // The largest component names the plane's normal: (2, 1, 1) gives YZ. The ties pin an order: Z
    // wins over X in (1, 0, 1), X wins over Y in (1, 1, 0), and Z wins when all three are equal.
    EXPECT_EQ(View.Camera().SelectEditDirection(), C.Expected) << VectorToString(C.Direction);
  }
}

TEST(Camera, ScaleAtIsTheWorldLengthOfOnePixel) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(30);
  View.Render();
  // A window 30 units high on 300 rows gives 0.1 units per pixel; the tolerance takes up the
  // rounding to whole pixels.
  EXPECT_NEAR(Camera.ScaleAt({1, 2, 0}), 30.0 / 300, 0.002);
  View.SetMeasuring(true);
  EXPECT_EQ(Camera.ScaleAt({1, 2, 0}), 0);
}

TEST(Camera, ScaleAtWithBothTestPointsOnOnePixelIsFinite) {
  // With no pixels or a single one, points a short way apart fall on the same pixel, and a length
  // divided by their pixel distance would be infinite or NaN.
  for (int Size : {0, 1}) {
    FakeOpenGLView View;
    View.Width = View.Height = Size;
    View.Render();
    const double Scale = View.Camera().ScaleAt({0, 0, 0});
    EXPECT_TRUE(std::isfinite(Scale)) << Size;
    EXPECT_GT(Scale, 0) << Size;
  }
}

TEST(Camera, ZoomToABoxInPerspectiveShowsTheWholeBox) {
  FakeOpenGLView View;
  const TMaxMin Box = MakeMaxMin(4, -1, 0, 8, 3, 2);
  View.SetSceneBox(Box);
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {-20, -30, 25}, {0, 0, 0}, {0, 0, 1});
  Camera.ZoomBoundBox(Box);
  View.Render();
  // The box lies off the origin and the camera first looks elsewhere, so the fit has to move the
  // target as well as the distance for all corners to be seen.
  for (const TMVector& Corner : MaxMinCorners(Box))
    EXPECT_TRUE(OnScreen(Camera.WorldToScreen(Corner), View.Width, View.Height)) << VectorToString(Corner);
  // The up vector is levelled: no component along the line of sight.
  EXPECT_NEAR(DotProduct(Camera.Up(), Camera.Direction()), 0, 1e-9);
}

TEST(Camera, ZoomToABoxInParallelLeavesAMarginOnEachSide) {
  FakeOpenGLView View;
  // At 20 wide and 2 high the box is far flatter than the 4 to 3 view, so its width decides the
  // fit.
  const TMaxMin Box = MakeMaxMin(-10, -1, 0, 10, 1, 0);
  View.SetSceneBox(Box);
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  View.Render();
  Camera.ZoomBoundBox(Box);
  View.Render();
  const TPoint Left = Camera.WorldToScreen(-10, 0, 0), Right = Camera.WorldToScreen(10, 0, 0);
  // The box spans 1 / 1.1 of the window width, the rest split evenly.
  EXPECT_NEAR(Left.X, View.Width * 0.05 / 1.1, 2);
  // The margin is 400 * 0.05 / 1.1, about 18 pixels on each side, checked to within 2.
  EXPECT_NEAR(View.Width - Right.X, View.Width * 0.05 / 1.1, 2);
}

TEST(Camera, ZoomToABoxWithAZeroFieldOfViewGivesAFiniteCamera) {
  FakeOpenGLView View;
  const TMaxMin Box = MakeMaxMin(-1, -1, -1, 1, 1, 1);
  View.SetSceneBox(Box);
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {5, 5, 5}, {0, 0, 0}, {0, 0, 1});
  // The distance that fits a box follows from the tangent of the viewing angle, which is 0 here,
  // so a plain division would send the camera to infinity.
  Camera.SetFieldOfView(0);
  Camera.ZoomBoundBox(Box);
  const TMVector C = Camera.Camera();
  // A fatal check, because the projections below mean nothing with a camera that is not finite.
  ASSERT_TRUE(std::isfinite(C.X) && std::isfinite(C.Y) && std::isfinite(C.Z)) << VectorToString(C);
  View.Render();
  for (const TMVector& Corner : MaxMinCorners(Box))
    EXPECT_TRUE(OnScreen(Camera.WorldToScreen(Corner), View.Width, View.Height));
}

TEST(Camera, ZoomRectangleInPerspectiveOverEmptyScreenChangesNothing) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  View.SceneVertices = {{3, 3, 0}};
  View.Render();
  // Seen from distance 1, a vertex 3 units off in X and Y lies well outside a 35 degree view. The
  // second rectangle is therefore built round its computed pixel.
  const TPoint Vertex = Camera.WorldToScreen(3, 3, 0);
  Camera.ZoomRectangle({0, 0, 20, 20});
  ExpectVector({0, 0, 1}, Camera.Camera(), 0);
  ExpectVector({0, 0, 0}, Camera.Eye(), 0);
  // Over the vertex the target moves to it, along the unchanged direction.
  Camera.ZoomRectangle({Vertex.X - 10, Vertex.Y - 10, Vertex.X + 10, Vertex.Y + 10});
  ExpectVector({3, 3, 0}, Camera.Eye(), 1e-12);
  ExpectVector({0, 0, -1}, Camera.Direction(), 1e-12);
}

TEST(Camera, ZoomRectangleInParallelFitsTheRectanglesWorldHeight) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(30);
  View.Render();
  Camera.ZoomRectangle({100, 100, 140, 200}); // taller than the window's shape
  // The rectangle takes 100 of 300 rows, so 30 * 100 / 300 = 10. Its 40 columns are 4 units wide
  // and would need a height of only 3, so the height decides.
  EXPECT_NEAR(Camera.WindowHeight(), 10, 0.05);
  View.Render();
  EXPECT_EQ(Camera.WorldToScreen(Camera.Eye()), (TPoint{200, 150}));
}

TEST(Camera, ScreenToWorldAlongAFrameLineParallelToTheRayGivesTheStartPoint) {
  FakeOpenGLView View;
  View.Camera().SetMode(cmParallel); // every ray runs along -Z
  View.Render();
  const TMVector Start{1, 2, 0};
  TEditFrame Frame;
  Frame.Direction = edZ; // the line of sight of this view
  ExpectVector(Start, View.Camera().ScreenToWorld(Start, TPoint{250, 100}, Frame), 0);
  Frame.Direction = edVector;
  Frame.Vector = {0, 0, 3};
  ExpectVector(Start, View.Camera().ScreenToWorld(Start, TPoint{250, 100}, Frame), 0);
  // A zero vector gives no line to move along and is treated like one parallel to the ray: the
  // start point comes back unchanged.
  Frame.Vector = {0, 0, 0};
  ExpectVector(Start, View.Camera().ScreenToWorld(Start, TPoint{250, 100}, Frame), 0);
}

TEST(Camera, ScreenToWorldConstrainedToAnAxisMovesOnlyAlongIt) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  View.Render();
  const TMVector Start{1, 2, 0};
  const TMVector Free = Camera.ScreenToWorld(TPoint{300, 60});
  // Three overloads must agree: an edit direction, a frame and a plain vector. The vector has
  // length 2 to show that only its direction counts.
  for (const TMVector& P : {Camera.ScreenToWorld(Start, TPoint{300, 60}, edX),
                            Camera.ScreenToWorld(Start, TPoint{300, 60}, TEditFrame{edX, {}, {}}),
                            Camera.ScreenToWorld(Start, TPoint{300, 60}, TMVector{2, 0, 0})}) {
    EXPECT_NEAR(P.X, Free.X, 1e-9);
    EXPECT_NEAR(P.Y, 2, 1e-9);
    EXPECT_NEAR(P.Z, 0, 1e-9);
  }
}

TEST(Camera, ScreenToWorldInAPlaneAlongTheRayGivesTheStartPoint) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  // The camera lies in the start point's plane Z = 0 and so sees that plane edge on.
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  View.Render();
  const TMVector Start{1, 0, 0};
  // Through the centre pixel the ray runs along Y, inside every XY plane.
  ExpectVector(Start, Camera.ScreenToWorld(Start, TPoint{200, 150}, edXY), 0);
  // Elsewhere the ray meets the plane through the start point.
  EXPECT_NEAR(Camera.ScreenToWorld(Start, TPoint{260, 90}, edXY).Z, 0, 1e-9);
}

TEST(Camera, ScreenToWorldInAGrazedFramePlaneFollowsItsLineAcrossTheRay) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  View.Render();
  const TMVector Start{1, 2, 0};
  TEditFrame Frame;
  Frame.Direction = edPlane;
  Frame.Plane = {{1, 0, 0}, 1}; // contains the line of sight
  const TMVector P = Camera.ScreenToWorld(Start, TPoint{300, 60}, Frame);
  // The plane X = 1 holds the ray's direction, so the ray has no single point to meet it in. What
  // remains free is the line in the plane across the ray, along Y: X stays 1, Y follows the mouse
  // and Z keeps the start's 0.
  EXPECT_NEAR(P.X, 1, 1e-9);
  EXPECT_NEAR(P.Y, Camera.ScreenToWorld(TPoint{300, 60}).Y, 1e-9);
  EXPECT_NEAR(P.Z, 0, 1e-9);
}

TEST(Camera, TransformKeepsAnUpsideDownPictureUpsideDown) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 1}, {0, 0, 1}, {0, 0, -1});
  const int Renders = View.Renders;
  Camera.Transform(AxisRotationMatrix(ZAxis, 0.5));
  // The rotation is about Z, so the up vector must stay at -Z; levelling it as the camera drags do
  // would flip the picture.
  EXPECT_LT(Camera.Up().Z, -0.999);
  EXPECT_EQ(View.Renders, Renders + 1);
}

TEST(Camera, HistoryRestoresTheCamera) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  Camera.SetMode(cmParallel);
  Camera.SetWindowHeight(12);
  View.PushCamera();
  LookFrom(Camera, {4, 4, 4}, {1, 1, 1}, {0, 0, 1});
  Camera.SetMode(cmPerspective);
  Camera.SetFieldOfView(50);
  View.PopCamera();
  EXPECT_EQ(Camera.Mode(), cmParallel);
  // PushCamera came before LookFrom, so the default position returns, together with the mode and
  // window height set before the push.
  ExpectVector({0, 0, 1}, Camera.Camera(), 0);
  EXPECT_EQ(Camera.FieldOfView(), 35);
  EXPECT_EQ(Camera.WindowHeight(), 12);
  EXPECT_EQ(View.CameraHistory().Count(), 0);
  View.PopCamera(); // an empty history changes nothing
  EXPECT_EQ(Camera.WindowHeight(), 12);
}

TEST(Camera, FrustumOfTheLastFrameEnclosesWhatIsSeen) {
  FakeOpenGLView View;
  TCamera& Camera = View.Camera();
  LookFrom(Camera, {0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  View.Render();
  const TCameraFrustum& F = Camera.Frustum();
  TMSegment Inside;
  EXPECT_TRUE(F.Intersection({{-100, 0, 0}, {1, 0, 0}}, Inside)); // across the target
  // At Y = -20 the line passes 10 behind the camera, which looks along +Y from Y = -10.
  EXPECT_FALSE(F.Intersection({{-100, -20, 0}, {1, 0, 0}}, Inside)); // behind the camera
  EXPECT_NEAR(DistanceFromPointToPlane(Camera.NearPlane(), F.NearTopLeft), 0, 1e-9);
  EXPECT_NEAR(DistanceFromPointToPlane(Camera.FarPlane(), F.FarBottomRight), 0, 1e-6);
  // Looking along +Y with Z up, the right side is +X, so the left plane's outward normal has a
  // negative X.
  EXPECT_LT(DotProduct(F.LeftClip.Normal, {1, 0, 0}), 0); // normals point outwards
}

TEST(Camera, DrawsItsViewingVolumeThroughTheView) {
  FakeOpenGLView View;
  View.Render();
  View.SetLineStyle(psDash);
  testing::RecordingGraphics Out;
  View.Camera().Draw(Out);
  EXPECT_EQ(Out.Count(testing::RecordingGraphics::kLine), 9);
  EXPECT_EQ(Out.Count(testing::RecordingGraphics::kStrip), 4);
  // The dashed style was set on the view, not on Out, and drawing must leave Out with solid lines.
  EXPECT_EQ(Out.GetLineStyle(), psSolid);
}

} // namespace
} // namespace hulvane
