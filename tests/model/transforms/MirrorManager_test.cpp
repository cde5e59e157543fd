#include "model/transforms/MirrorManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "model/operations/OperationFixtures.h"

namespace hulvane {
namespace {

using testing::NearVector;

// Looking along Y, the plane z = 0 edge-on: the U arc (in the XZ plane) is seen face-on.
class MirrorManagerTest : public ::testing::Test {
protected:
  void SetUp() override { LookFrom({0, -100, 0}, {0, 0, 1}); }
  void LookFrom(const TMVector& From, const TMVector& Up) {
    testing::LookFrom(View.Camera(), From, {0, 0, 0}, Up);
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(30);
    View.Render();
  }
  TPoint At(const TMVector& P) { return View.WorldToScreen(P); }
  // Far out in the XZ plane, the angle measured from -Z towards +X.
  TPoint Far(double Degrees) { return At({1000 * std::sin(Degrees * Deg), 0, -1000 * std::cos(Degrees * Deg)}); }
  // The arc radius: 100 pixels.
  double R() { return 100 * View.Camera().ScaleAt({0, 0, 0}); }
  // Grabs the U arc at its lowest point and drags through the angle; the tilt of the normal.
  double Tilt(double Degrees, TShiftState Shift = {}) {
    const TPoint Grab = At({0, 0, -R()});
    EXPECT_TRUE(M.SelectPoint(Grab.X, Grab.Y, View, ManipulatorPickDistance));
    EXPECT_EQ(M.Style(), miRotateU);
    M.BeginMouseDrag(Far(0), {}, {}, Shift, false, View);
    M.DoMouseDrag(Far(Degrees), {}, {}, Shift, false, View);
    const TMVector N = TransformPoint(M.NewOrientation(), {0, 0, 1});
    M.EndMouseDrag({}, {}, {}, {}, false, View);
    const double Angle = AngleBetweenVectors(N, {0, 0, 1}) / Deg;
    M.SetNormal({0, 0, 1});
    return N.X < 0 ? -Angle : Angle;
  }

  testing::FakeOpenGLView View;
  TMirrorManager M;
};

TEST_F(MirrorManagerTest, NewManipulatorMirrorsInZEqualsZeroThroughItsOrigin) {
  EXPECT_TRUE(NearVector(M.Normal(), {0, 0, 1}));
  EXPECT_TRUE(NearVector(TransformPoint(M.Transformation(), {1, 2, 3}), {1, 2, -3}));
}

TEST_F(MirrorManagerTest, WorldPlanesAndWrittenPlanes) {
  M.Origin().SetPosition({1, 2, 3});
  M.MirrorXZ();
  EXPECT_TRUE(NearVector(M.Origin().Position(), {1, 0, 3}));
  EXPECT_TRUE(SamePlane(M.Plane(), TMPlane{{0, 1, 0}, 0}));
  M.SetPlane(TMPlane{{0, 0, 1}, 5});
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 5}));
  EXPECT_TRUE(NearVector(TransformPoint(M.Transformation(), {1, 1, 1}), {1, 1, 9}));
  // A plane given with a normal of length 2 still puts the centre on it.
  M.SetPlane(TMPlane{{0, 0, 2}, 10});
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 5}));
  EXPECT_TRUE(NearVector(M.Normal(), {0, 0, 1}));
  // The in-plane axes follow the normal.
  M.SetNormal({0, 0, 2});
  EXPECT_TRUE(NearVector(TransformPoint(M.Orientation(), {1, 0, 0}), {1, 0, 0}));
  // A zero normal is no plane: ignored.
  M.SetNormal({0, 0, 0});
  EXPECT_TRUE(NearVector(M.Normal(), {0, 0, 1}));
}

TEST_F(MirrorManagerTest, CtrlTruncatesTowardZeroToFiveDegrees) {
  struct Case {
    double Drag, Expected;
    bool Ctrl;
  };
  for (const Case& C : {Case{14.9, 14.9, false}, Case{14.9, 10, true}, Case{-7, -5, true}, Case{-7, -7, false}}) {
    const double Raw = Tilt(C.Drag);
    const double Got = Tilt(C.Drag, C.Ctrl ? TShiftState{ssCtrl} : TShiftState{});
    // The sign of the tilt follows the drag; the size is what Ctrl leaves of it.
    EXPECT_NEAR(std::fabs(Got), std::fabs(C.Expected), 0.01) << C.Drag;
    EXPECT_EQ(std::signbit(Got), std::signbit(Raw)) << C.Drag;
  }
}

TEST_F(MirrorManagerTest, GrabNearMinusUSnapsToIt) {
  const TPoint Grab = At({0, 0, -R()});
  ASSERT_TRUE(M.SelectPoint(Grab.X, Grab.Y, View, ManipulatorPickDistance));
  // 10 degrees from -U (pointing along -X).
  M.BeginMouseDrag(At({-1000 * std::cos(10 * Deg), 0, -1000 * std::sin(10 * Deg)}), {}, {}, {}, false, View);
  EXPECT_TRUE(M.HasSnapAxis());
  EXPECT_TRUE(NearVector(M.SnapAxis(), {-1, 0, 0}, 1e-12));
}

TEST_F(MirrorManagerTest, RayAlongTheArcsPlaneKeepsTheLastOrientation) {
  const TPoint Grab = At({0, 0, -R()});
  ASSERT_TRUE(M.SelectPoint(Grab.X, Grab.Y, View, ManipulatorPickDistance));
  M.BeginMouseDrag(Far(0), {}, {}, {}, false, View);
  M.DoMouseDrag(Far(20), {}, {}, {}, false, View);
  const TMMatrix Before = M.NewOrientation();
  LookFrom({0, 0, 100}, {0, 1, 0}); // rays along Z: parallel to the XZ plane
  EXPECT_NO_THROW(M.DoMouseDrag(At({5, 5, 0}), {}, {}, {}, false, View));
  EXPECT_EQ(M.NewOrientation(), Before);
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  EXPECT_EQ(M.Orientation(), Before);
}

TEST_F(MirrorManagerTest, CentreDragMovesThePlaneAtTheEnd) {
  const TPoint C = At({0, 0, 0});
  ASSERT_TRUE(M.SelectPoint(C.X + 3, C.Y, View, ManipulatorPickDistance));
  EXPECT_EQ(M.Style(), miMoveOrigin);
  M.BeginMouseDrag({}, {}, {}, {}, false, View);
  M.DoMouseDrag({}, {0, 0, 2}, {}, {}, false, View);
  View.MultipliedMatrices.clear();
  M.ApplyTransformationToOpenGL(View);
  EXPECT_TRUE(NearVector(TransformPoint(View.MultipliedMatrices.at(0), {0, 0, 0}), {0, 0, 4}));
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 0}));
  M.EndMouseDrag({}, {}, {}, {}, false, View);
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 2}));
  EXPECT_EQ(M.Style(), miDraw);
}

TEST_F(MirrorManagerTest, DrawingEndsWhiteAndUndrawRepeatsThePicture) {
  View.Recorded.Items.clear();
  M.Draw(View);
  const size_t Drawn = View.Recorded.Items.size();
  EXPECT_GT(Drawn, 10u);
  EXPECT_EQ(View.Recorded.GetLineColor(), clWhite);
  View.Recorded.Items.clear();
  M.Undraw(View);
  EXPECT_EQ(View.Recorded.Items.size(), Drawn);
  EXPECT_EQ(View.Recorded.GetLineColor(), clWhite);
}

} // namespace
} // namespace hulvane
