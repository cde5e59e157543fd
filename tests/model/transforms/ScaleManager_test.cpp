/*
 * Drives the box scaling manager against a fake view and reads back what it holds: corners,
 * factors, matrix, zones and recorded drawing. A test first gives the manager an initial box, then
 * changes it by typed factors, by dragging a handle or by dragging a face zone. Handle drags go by
 * the world displacement, zone drags by the screen point. In both, something has to be selected
 * before BeginMouseDrag, since the drag acts on the current selection.
 */
#include "model/transforms/ScaleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/operations/OperationFixtures.h"
#include "support/FakeOpenGLView.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;
using testing::NearVector;
using testing::RecordingGraphics;

// The three sides differ, so a mix-up of axes shows in the numbers. The centre is (5, 2, 1).
const TMaxMin ScaleTestBox{10, 4, 2, 0, 0, 0}; // MaxX, MaxY, MaxZ, MinX, MinY, MinZ

// A parallel view down Z (10 pixels to the unit) unless a test turns the camera.
class ScaleManagerTest : public ::testing::Test {
protected:
  void SetUp() override { LookAlong({0, 0, 100}, {0, 0, 0}, {0, 1, 0}); }
  // Rendering comes after the camera changes, so points projected with At afterwards belong to the
  // new view.
  void LookAlong(const TMVector& From, const TMVector& At, const TMVector& Up) {
    testing::LookFrom(View.Camera(), From, At, Up);
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(30);
    View.Render();
  }
  TPoint At(double X, double Y, double Z = 0) { return View.WorldToScreen(TMVector{X, Y, Z}); }
  // Drags only the corner (or the centre, Index -1) by the displacement.
  void DragHandle(TScaleManager& M, int Index, const TMVector& By) {
    // Clears the selection first, because every selected handle would take part in the drag.
    // GetCount and GetPoint cover only the handles the current options allow.
    for (int i = 0; i < M.GetCount(); ++i) M.GetPoint(i)->SetSelected(false);
    (Index < 0 ? M.Origin() : M.Corner(Index)).SetSelected(true);
    M.BeginMouseDrag({}, {}, {}, {}, false, View);
    // The screen and world points stay zero: for a handle only the displacement counts, measured
    // from where the drag began.
    M.DoMouseDrag({}, {}, By, {}, false, View);
    M.EndMouseDrag({}, {}, By, {}, false, View);
  }
  FakeOpenGLView View;
};

TEST_F(ScaleManagerTest, CornersAreNumberedAndPickedAfterTheCentre) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  // Corners 0 to 3 lie on the minimum X face and 4 to 7 on the maximum, so i and i + 4 differ in X
  // alone. Corner 0 is the minimum on all axes and corner 6 the maximum, which the drag tests rely
  // on.
  const std::vector<TMVector> Expected{{0, 0, 0}, {0, 4, 0}, {0, 4, 2}, {0, 0, 2},
                                       {10, 0, 0}, {10, 4, 0}, {10, 4, 2}, {10, 0, 2}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(NearVector(M.Corner(i).Position(), Expected[i])) << i;
    EXPECT_TRUE(NearVector(M.Corner(i).InitialPosition(), Expected[i])) << i;
    // The centre handle takes index 0, which shifts the corners by one in the pick list.
    EXPECT_EQ(M.GetPoint(i + 1), &M.Corner(i));
  }
  EXPECT_EQ(M.GetCount(), 9);
  EXPECT_EQ(M.GetPoint(0), &M.Origin());
  EXPECT_TRUE(NearVector(M.Origin().Position(), {5, 2, 1}));
  // Without the centre the shift disappears: the list index equals the corner number, and 8 is
  // already past the end.
  M.SetOptions({soCorners});
  EXPECT_EQ(M.GetCount(), 8);
  EXPECT_EQ(M.GetPoint(0), &M.Corner(0));
  EXPECT_EQ(M.GetPoint(8), nullptr);
  M.SetOptions({soCentre});
  EXPECT_EQ(M.GetCount(), 1);
  EXPECT_EQ(M.GetPoint(1), nullptr);
}

TEST_F(ScaleManagerTest, DraggingCornerSixMovesItsThreeFacesOnly) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  DragHandle(M, 6, {1, 0, 0});
  for (int i : {4, 5, 6, 7}) EXPECT_DOUBLE_EQ(M.Corner(i).X(), 11) << i;
  for (int i : {0, 1, 2, 3}) EXPECT_DOUBLE_EQ(M.Corner(i).X(), 0) << i;
  EXPECT_DOUBLE_EQ(M.ScaleX(), 11.0 / 10.0);
  EXPECT_DOUBLE_EQ(M.ScaleY(), 1);
  EXPECT_DOUBLE_EQ(M.ScaleZ(), 1);
  // The matrix maps the initial box onto the current one: X = 10 becomes 10 x 1.1 = 11, while the
  // fixed face at 0 stays.
  const TMMatrix T = M.Transformation();
  EXPECT_TRUE(NearVector(TransformPoint(T, {10, 4, 2}), {11, 4, 2}));
  EXPECT_TRUE(NearVector(TransformPoint(T, {0, 0, 0}), {0, 0, 0}));
}

TEST_F(ScaleManagerTest, DraggingCornerZeroMovesTheMinimumFaces) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  // The box now runs from -1 to 10, 4 and 2. Corner 5 shares only the minimum Z face with corner
  // 0, so only its Z changes. The Y factor is (4 + 1) / 4.
  DragHandle(M, 0, {-1, -1, -1});
  EXPECT_TRUE(NearVector(M.Corner(0).Position(), {-1, -1, -1}));
  EXPECT_TRUE(NearVector(M.Corner(6).Position(), {10, 4, 2}));
  EXPECT_TRUE(NearVector(M.Corner(5).Position(), {10, 4, -1}));
  EXPECT_DOUBLE_EQ(M.ScaleY(), 5.0 / 4.0);
  // Scaling alone would leave the zero point in place, so this checks the translation part of the
  // matrix.
  EXPECT_TRUE(NearVector(TransformPoint(M.Transformation(), {0, 0, 0}), {-1, -1, -1}));
}

TEST_F(ScaleManagerTest, FlatBoxKeepsItsZAndIgnoresTypedZFactors) {
  TScaleManager M;
  // Z has no extent here, so no factor can be derived from it. The axis is left out of the scale
  // directions and its factor reads 1.
  M.SetInitialSize(TMaxMin{10, 4, 3, 0, 0, 3});
  EXPECT_FALSE(M.ScaleDirections().Contains(sdZ));
  EXPECT_TRUE(M.ScaleDirections().Contains(sdX));
  EXPECT_DOUBLE_EQ(M.ScaleZ(), 1);
  M.Scale(2, 3, 4);
  EXPECT_DOUBLE_EQ(M.ScaleX(), 2);
  EXPECT_DOUBLE_EQ(M.ScaleY(), 3);
  EXPECT_DOUBLE_EQ(M.ScaleZ(), 1);
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(M.Corner(i).Z(), 3) << i;
  M.SetScaleZ(5);
  EXPECT_DOUBLE_EQ(M.ScaleZ(), 1);
  EXPECT_DOUBLE_EQ(M.ScaleX(), 2);
  // The 7 in Z is dropped while the 1 in X still applies, so a flat box cannot gain thickness by
  // dragging.
  DragHandle(M, 6, {1, 0, 7});
  EXPECT_DOUBLE_EQ(M.Corner(6).Z(), 3);
  EXPECT_DOUBLE_EQ(M.Corner(2).Z(), 3);
  EXPECT_DOUBLE_EQ(M.ScaleZ(), 1);
  // Element 10 is the third entry on the diagonal, the Z factor.
  EXPECT_DOUBLE_EQ(M.Transformation()[10], 1);
}

TEST_F(ScaleManagerTest, TypedScaleIsAboutTheCentreHandleFromTheInitialBox) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  // Each coordinate goes to centre + 2 x (initial - centre): for X, 5 + 2 x (0 - 5) = -5 and 5 + 2
  // x (10 - 5) = 15.
  M.Scale(2);
  EXPECT_TRUE(NearVector(M.Corner(0).Position(), {-5, -2, -1}));
  EXPECT_TRUE(NearVector(M.Corner(6).Position(), {15, 6, 3}));
  // A second typed factor replaces the first.
  M.SetScaleX(3);
  // The result is 3 and not 2 x 3 = 6, and the Y factor typed earlier survives.
  EXPECT_DOUBLE_EQ(M.ScaleX(), 3);
  EXPECT_DOUBLE_EQ(M.ScaleY(), 2);
  // With the centre on a corner, that corner stays.
  M.Origin().SetPosition({0, 0, 0});
  // Moving the centre discards the typed factors, so the next Scale starts from the initial box
  // again.
  EXPECT_DOUBLE_EQ(M.ScaleX(), 1);
  M.Scale(2);
  EXPECT_TRUE(NearVector(M.Corner(0).Position(), {0, 0, 0}));
  EXPECT_TRUE(NearVector(M.Corner(6).Position(), {20, 8, 4}));
  M.ResetScale();
  EXPECT_TRUE(NearVector(M.Corner(6).Position(), {10, 4, 2}));
  EXPECT_DOUBLE_EQ(M.ScaleX(), 1);
}

TEST_F(ScaleManagerTest, MovingTheCentreHandlePutsTheBoxBackOnTheInitialBox) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  // The stretch comes first so that there is something for the centre's move to undo.
  DragHandle(M, 6, {1, 1, 1});
  DragHandle(M, -1, {0.5, 0, 0});
  // Counted from the initial centre (5, 2, 1). The stretched box has its middle at (5.5, 2.5,
  // 1.5), which would have given 6 in X.
  EXPECT_TRUE(NearVector(M.Origin().Position(), {5.5, 2, 1}));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(NearVector(M.Corner(i).Position(), M.Corner(i).InitialPosition())) << i;
  EXPECT_DOUBLE_EQ(M.ScaleX(), 1);
  EXPECT_DOUBLE_EQ(M.ScaleY(), 1);
  EXPECT_DOUBLE_EQ(M.ScaleZ(), 1);
}

TEST_F(ScaleManagerTest, UnassignedBoxIsAnEmptyBoxAtTheOrigin) {
  TScaleManager M;
  TMaxMin Empty;
  Empty.Clear();
  M.SetInitialSize(Empty);
  EXPECT_TRUE(M.ScaleDirections().Empty());
  EXPECT_TRUE(NearVector(M.Origin().Position(), {0, 0, 0}));
  M.Scale(2);
  EXPECT_DOUBLE_EQ(M.ScaleX(), 1);
  const TMMatrix T = M.Transformation();
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(T[i], IdentityMatrix[i]) << i;
  // No expectation follows: drawing a box without extent just has to complete.
  M.Draw(View);
}

TEST_F(ScaleManagerTest, ZoneSquaresFollowTheirAxesAndSize) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  // ziZMax: centre (5, 2, 2), U = X, V = -Y, half side 0.2 x min(10, 4).
  const TScaleManagerZone* Z = M.Zones().GetZoneByIdent(ziZMax);
  // The half side is 0.2 x 4 = 0.8. P1 is the centre minus both axes, and as V points down in Y,
  // that gives 5 - 0.8 and 2 + 0.8.
  EXPECT_TRUE(NearVector(Z->P1(), {4.2, 2.8, 2}));
  EXPECT_TRUE(NearVector(Z->P3(), {5.8, 1.2, 2}));
  const TScaleManagerZone* X = M.Zones().GetZoneByIdent(ziXMin);
  // This face measures 4 by 2, so the half side is 0.2 x 2 = 0.4 about the centre (0, 2, 1).
  EXPECT_TRUE(NearVector(X->P1(), {0, 2.4, 0.6}));
  EXPECT_EQ(M.Zones().Count(), 6);
  EXPECT_EQ(M.Zones().GetZone(6), nullptr);
}

TEST_F(ScaleManagerTest, DraggingTheMinimumFacePastTheMaximumSwapsTheZones) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  M.SelectZone(ziXMin);
  M.BeginMouseDrag({}, {}, {}, {}, false, View);
  // The face goes to the X under the pointer. With 4 to 10 left of the initial 10 units, the
  // factor is 0.6.
  M.DoMouseDrag(At(4, 2), {}, {}, {}, false, View);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MinX, 4);
  EXPECT_DOUBLE_EQ(M.ScaleX(), 0.6);
  // Past the fixed face at 10 the held face becomes the maximum and the fixed one the minimum. The
  // width is 15 - 10 = 5, so the factor is 0.5 and never turns negative.
  M.DoMouseDrag(At(15, 2), {}, {}, {}, false, View);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MinX, 10);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MaxX, 15);
  ASSERT_NE(M.SelectedZone(), nullptr);
  EXPECT_EQ(M.SelectedZone()->Ident(), ziXMax);
  EXPECT_TRUE(M.SelectedZone()->Hot());
  EXPECT_FALSE(M.Zones().GetZoneByIdent(ziXMin)->Hot());
  EXPECT_GT(M.ScaleX(), 0);
  EXPECT_DOUBLE_EQ(M.ScaleX(), 0.5);
  // Corner numbers stay tied to the minimum and maximum sides, so corner 0 now sits on the face
  // that was not dragged.
  EXPECT_DOUBLE_EQ(M.Corner(0).X(), 10);
  EXPECT_DOUBLE_EQ(M.Corner(6).X(), 15);
  // And back through the other face: the roles swap again.
  M.DoMouseDrag(At(2, 2), {}, {}, {}, false, View);
  EXPECT_EQ(M.SelectedZone()->Ident(), ziXMin);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MinX, 2);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MaxX, 10);
}

TEST_F(ScaleManagerTest, FaceSeenEndOnOrSnappedKeepsTheGivenWorldPoint) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  // Looking along X, the pointer's ray runs parallel to the direction in which the face moves and
  // cannot tell how far it went. X is then taken from the world point, here 3.
  LookAlong({-100, 2, 1}, {0, 2, 1}, {0, 0, 1});
  M.SelectZone(ziXMin);
  M.BeginMouseDrag({}, {}, {}, {}, false, View);
  M.DoMouseDrag(At(0, 2, 1), {3, 0, 0}, {}, {}, false, View);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MinX, 3);
  // Snapped: the world point wins over the ray.
  LookAlong({0, 0, 100}, {0, 0, 0}, {0, 1, 0});
  // The pointer is over X = 8, but with the snap flag set the world point's X = 1 is used.
  M.DoMouseDrag(At(8, 2), {1, 0, 0}, {}, {}, true, View);
  EXPECT_DOUBLE_EQ(M.TransformedSize().MinX, 1);
}

TEST_F(ScaleManagerTest, ClickPicksTheNearestFaceZoneWhenNoHandleIsNear) {
  TScaleManager M;
  // The centre handle is left out because in this view (5, 5, 5) projects onto the same pixel as
  // the face centre, and handles are preferred to zones.
  M.SetOptions({soCorners, soFaceZones});
  M.SetInitialSize(TMaxMin{10, 10, 10, 0, 0, 0});
  LookAlong({-100, 5, 5}, {0, 5, 5}, {0, 0, 1});
  const TPoint S = At(0, 5, 5);
  ASSERT_TRUE(M.SelectPoint(S.X, S.Y, View, ManipulatorPickDistance));
  ASSERT_NE(M.SelectedZone(), nullptr);
  // The ray passes through both X faces. The camera stands at X = -100, so the one at 0 is nearer
  // than the one at 10.
  EXPECT_EQ(M.SelectedZone()->Ident(), ziXMin);
  EXPECT_NEAR(M.InitialEditPoint().X, 0, 1e-9);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(M.Corner(i).Selected());
  // A click near a corner takes the corner and drops the zone.
  const TPoint C = At(0, 0, 0);
  ASSERT_TRUE(M.SelectPoint(C.X + 2, C.Y, View, ManipulatorPickDistance));
  EXPECT_EQ(M.SelectedZone(), nullptr);
  EXPECT_FALSE(M.Zones().GetZoneByIdent(ziXMin)->Hot());
  // Without face zones only the handles count.
  M.SetOptions({soCorners});
  EXPECT_FALSE(M.SelectPoint(S.X, S.Y, View, ManipulatorPickDistance));
}

TEST_F(ScaleManagerTest, ZonesAtTheSameDistanceGoToTheFirstInIdentifierOrder) {
  TScaleManager M;
  M.SetOptions({soFaceZones});
  M.SetInitialSize(TMaxMin{0, 10, 10, 0, 0, 0}); // flat in X: both X faces coincide
  LookAlong({-100, 5, 5}, {0, 5, 5}, {0, 0, 1});
  const TPoint S = At(0, 5, 5);
  ASSERT_TRUE(M.SelectPoint(S.X, S.Y, View, ManipulatorPickDistance));
  // Both X faces lie at the same depth, so distance cannot decide and the earlier identifier wins.
  EXPECT_EQ(M.SelectedZone()->Ident(), ziXMin);
}

TEST_F(ScaleManagerTest, HotTrackHighlightsWithoutSelecting) {
  TScaleManager M;
  M.SetInitialSize(TMaxMin{10, 10, 10, 0, 0, 0});
  LookAlong({-100, 5, 5}, {0, 5, 5}, {0, 0, 1});
  // One unit off the middle in Y and Z is 10 pixels each way, out of the centre handle's reach,
  // yet inside the zone, which extends 0.2 x 10 = 2 units from the middle.
  const TPoint Face = At(0, 6, 6);
  EXPECT_TRUE(M.HotTrack(Face.X, Face.Y, View, ManipulatorPickDistance));
  EXPECT_EQ(M.SelectedZone()->Ident(), ziXMin);
  // The return value tells whether the highlight changed, not whether something was hit: one pixel
  // further is still the same zone.
  EXPECT_FALSE(M.HotTrack(Face.X + 1, Face.Y, View, ManipulatorPickDistance));
  const TPoint Corner = At(0, 0, 0);
  EXPECT_TRUE(M.HotTrack(Corner.X, Corner.Y, View, ManipulatorPickDistance));
  EXPECT_EQ(M.SelectedZone(), nullptr);
  EXPECT_FALSE(M.Corner(0).Selected());
  // The zones' own hover.
  EXPECT_TRUE(M.Zones().HotTrack(Face.X, Face.Y, View));
  EXPECT_TRUE(M.Zones().GetZoneByIdent(ziXMin)->Hot());
  EXPECT_FALSE(M.Zones().HotTrack(Face.X, Face.Y, View));
}

TEST_F(ScaleManagerTest, DrawsTheBoxTheHandlesAndTheZonesAndRestoresTheState) {
  TScaleManager M;
  M.SetInitialSize(ScaleTestBox);
  M.SelectZone(ziZMax);
  M.SetColor(0x112233);
  M.Draw(View);
  EXPECT_EQ(View.Recorded.Count(RecordingGraphics::kHandle), 9);
  int Loops = 0;
  // A closed square is a strip of five points, the first one repeated at the end.
  for (const auto& I : View.Recorded.Items) Loops += I.What == RecordingGraphics::kStrip && I.Points.size() == 5;
  EXPECT_EQ(Loops, 3); // two box loops and the hot zone's outline
  int Quads = 0, Widths = 0;
  for (const std::string& S : View.DrawState) {
    Quads += S == "Quad";
    // Compared by prefix, since the entry also carries the width.
    Widths += S.rfind("LineWidth", 0) == 0;
  }
  EXPECT_EQ(Quads, 12);
  EXPECT_EQ(Widths, 4);
  EXPECT_EQ(View.DrawState.back(), "Blend off");
  EXPECT_EQ(View.Recorded.GetLineColor(), clWhite);

  // Emptied so that the first item below comes from Undraw.
  View.Recorded.Items.clear();
  View.SetBackColor(0x010203);
  M.Undraw(View);
  EXPECT_EQ(View.Recorded.Items.front().Color, 0x010203);
  // Undraw leaves the line colour at the background colour, whereas Draw puts white back.
  EXPECT_EQ(View.Recorded.GetLineColor(), 0x010203);
}

} // namespace
} // namespace hulvane
