/*
 * Checks the icon bitmaps, the layers from which edit handles are drawn, and the snap and edit
 * markers that a view owns. The icon tests read the tables directly. The marker tests go through a
 * view core without a GL context: they set an icon, point or direction and then ask whether the
 * marker is meant to show, whether it has been drawn, and how its sign is turned. The camera
 * stands on the Z axis, which decides which edit sign is hidden.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/TestSupport.h"
#include "support/FakeOpenGLView.h"
#include "view3d/EditIcons.h"
#include "view3d/Markers.h"
#include "view3d/OpenGLViewCore.h"

namespace hulvane {
namespace {

using testing::LookFrom;

// A view core that only counts what the markers ask of it.
class TMarkerHostView : public TOpenGLViewCore {
public:
  // The camera looks straight down the Z axis, so the XY plane is parallel to the screen. The edit
  // marker test depends on this.
  TMarkerHostView() { LookFrom(Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0}); }
  int ClientWidth() const override { return 200; }
  int ClientHeight() const override { return 200; }
  void Invalidate() override {}
  void UpdateScrollBarLocations() override {}
  int Cursor() const override { return 0; }
  void SetCursor(int) override {}

protected:
  // Reports that no context can be made current, so the marker logic runs without reaching OpenGL.
  bool MakeGLContextCurrent() override { return false; }
  void ShowImage() override {}
  void SaveImage() override {}
  void RestoreImage() override {}
};

TEST(EditIcons, BitmapsAreStoredBottomRowFirstWithTheLeftmostPixelHighest) {
  const std::array<uint8_t, 32> Circle = IconBitmapBytes(0);
  // A row of 16 pixels takes two bytes, so bytes 6 and 7 are the fourth stored row. With the
  // leftmost pixel in the highest bit, 0x01 is column 7 and 0x80 is column 8, the two middle
  // columns.
  EXPECT_EQ(Circle[6], 0x01);
  EXPECT_EQ(Circle[7], 0x80);
  EXPECT_TRUE(IconPixel(9, 0, 1)) << "the dot's second row starts at the left edge";
  EXPECT_FALSE(IconPixel(9, 0, 0));
  EXPECT_TRUE(IconPixel(22, 15, 7)) << "the horizontal line spans the width";
  EXPECT_FALSE(IconPixel(22, 16, 7));
  EXPECT_EQ(IconBitmap(25), TIconBitmap{}) << "outside the table: empty";
  EXPECT_EQ(IconBitmap(-1), TIconBitmap{});
}

TEST(EditIcons, EachIconIsDrawnBackingFirstAtItsOrigin) {
  struct Case {
    TEditHandleIcon Icon;
    // In drawing order; the loop below compares by position, so swapping two layers fails the
    // test.
    std::vector<std::pair<int, bool>> Layers; // bitmap, background
    int OriginX, OriginY;
    // True in the table just where the background layer comes last, after which the line colour
    // has to be put back.
    bool RestoreLineColor;
  };
  const Case Cases[] = {
      {eiCircle, {{0, true}, {1, false}}, 8, 8, false},
      {eiSquare, {{2, true}, {3, false}}, 8, 8, false},
      {eiBox, {{4, true}, {5, false}}, 8, 8, false},
      {eiCross, {{6, false}}, 8, 8, false},
      {eiDot, {{9, false}}, 2, 2, false},
      {eiSnapSquare, {{13, false}}, 8, 8, false},
      {eiSnapTriangle, {{16, false}}, 8, 8, false},
      {eiSnapVertex, {}, 8, 8, false},
      {eiNone, {}, 8, 8, false},
      {eiCentroid, {{18, false}, {19, true}}, 8, 8, true},
      {eiLink, {{20, true}, {21, false}}, 0, 14, false},
      {eiMarker, {{24, false}, {23, true}}, 7, 7, true},
      {eiHorizontalLine, {{22, false}}, 7, 7, false},
      {eiSmallCross, {{7, true}, {8, false}}, 4, 4, false},
  };
  for (const Case& C : Cases) {
    const TIconDrawing D = EditHandleDrawing(C.Icon);
    // Must stop the test on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(D.Layers.size(), C.Layers.size()) << int(C.Icon);
    for (size_t I = 0; I < D.Layers.size(); ++I) {
      EXPECT_EQ(D.Layers[I].Bitmap, C.Layers[I].first) << int(C.Icon);
      EXPECT_EQ(D.Layers[I].Background, C.Layers[I].second) << int(C.Icon);
    }
    EXPECT_EQ(D.OriginX, C.OriginX) << int(C.Icon);
    EXPECT_EQ(D.OriginY, C.OriginY) << int(C.Icon);
    EXPECT_EQ(D.RestoreLineColor, C.RestoreLineColor) << int(C.Icon);
    EXPECT_FALSE(D.Point);
  }
  EXPECT_TRUE(EditHandleDrawing(eiPoint).Point);
  // The snap marker has a bitmap for eiSnapVertex, while the same icon as an edit handle has no
  // layers at all.
  EXPECT_EQ(SnapIconBitmap(eiSnapVertex), 17);
  EXPECT_EQ(SnapIconBitmap(eiBox), -1) << "the snap marker has no box";
  EXPECT_EQ(SnapIconBitmap(eiCentroid), -1);
}

TEST(Markers, SnapMarkerShowsAndHidesThroughItsView) {
  TMarkerHostView View;
  TSnapState& Snap = View.SnapState();
  EXPECT_FALSE(Snap.Showing());
  Snap.SetShowing(true);
  EXPECT_TRUE(View.FlushRequired()) << "outside an update the view must flush";
  // Showing tells what is wanted and Visible what has been drawn, so Visible is checked after
  // Draw.
  Snap.Draw();
  EXPECT_TRUE(Snap.Visible());
  Snap.SetIcon(eiSnapCircle);
  Snap.SetIcon(eiNone);
  EXPECT_FALSE(Snap.Showing()) << "eiNone hides the marker";
  Snap.Draw();
  EXPECT_FALSE(Snap.Visible());

  // Inside an update a shown marker is erased before it moves.
  View.SetSnapIcon({1, 2, 3}, {1, 2, 3}, eiSnapSquare);
  Snap.Draw();
  ASSERT_TRUE(Snap.Visible());
  View.BeginUpdate();
  // The move of 0.00005 is below the tolerance, so the marker is not erased and the old point is
  // kept unrounded.
  Snap.SetPoint({1.00005, 2, 3});
  EXPECT_TRUE(Snap.Visible()) << "within 0.0001: no change";
  ExpectVector({1, 2, 3}, Snap.Point());
  // A real move erases the marker at its old place first; it stays invisible until it is drawn
  // again.
  Snap.SetPoint({4, 2, 3});
  EXPECT_FALSE(Snap.Visible());
  View.EndUpdate();
  View.ClearSnapIcon();
  EXPECT_FALSE(Snap.Showing());
}

TEST(Markers, EditMarkerTurnsToItsPlaneOrVectorAndHidesTheScreenPlaneSign) {
  TMarkerHostView View;
  TEditState& Edit = View.EditState();
  View.SetEditIcon({0, 0, 0}, edXY);
  EXPECT_FALSE(Edit.Showing()) << "the camera looks at the XY plane";
  View.SetEditIcon({0, 0, 0}, edZX);
  EXPECT_TRUE(Edit.Showing());

  // The sign is modelled along Z. Turning Z by 90 degrees about Y brings it onto the plane's
  // normal, X.
  Edit.SetPlane({{1, 0, 0}, 2});
  EXPECT_EQ(Edit.Icon(), edPlane);
  EXPECT_NEAR(Edit.RotateAngle(), 90, 1e-12);
  ExpectVector({0, 1, 0}, Edit.RotateVector());
  // Opposite to Z the cross product with Z is zero and gives no axis, so a unit axis has to be
  // chosen for the half turn. The length 3 has no influence on the angle.
  Edit.SetVector({0, 0, -3});
  EXPECT_EQ(Edit.Icon(), edVector);
  EXPECT_NEAR(Edit.RotateAngle(), 180, 1e-12);
  EXPECT_NEAR(Edit.RotateVector().Length(), 1, 1e-12) << "a usable axis straight down";
  Edit.SetVector({0, 0, 0});
  EXPECT_EQ(Edit.RotateAngle(), 0) << "a zero vector leaves the sign upright";

  TEditFrame Frame;
  Frame.Direction = edVector;
  Frame.Vector = {0, 1, 0};
  View.SetEditIcon({1, 1, 1}, Frame);
  EXPECT_EQ(Edit.Icon(), edVector);
  EXPECT_NEAR(Edit.RotateAngle(), 90, 1e-12);
  View.ClearEditIcon();
  EXPECT_FALSE(Edit.Showing());
}

TEST(Markers, EditSignsAreArrowsAndSquares) {
  // An arrow is one shaft and eight head lines, 9 in all. edAll and edNone have no sign.
  const std::pair<TEditDirection, size_t> Counts[] = {
      {edAll, 0}, {edNone, 0}, {edX, 9}, {edZ, 9}, {edXY, 22}, {edYZ, 22}, {edPlane, 22}, {edVector, 9}};
  for (const auto& [Icon, Lines] : Counts) EXPECT_EQ(EditSignLines(Icon).size(), Lines) << int(Icon);
  const std::vector<TMSegment> X = EditSignLines(edX);
  ExpectVector({-1, 0, 0}, X[0].P1);
  ExpectVector({1, 0, 0}, X[0].P2);
  // The head lines start at 0.6 on the axis, 0.4 short of an end of the shaft.
  for (size_t I = 1; I < X.size(); ++I) EXPECT_NEAR(std::abs(X[I].P1.X), 0.6, 1e-12);
  // The edVector sign is built along Z; the marker's rotation then turns it to the real vector.
  const std::vector<TMSegment> Z = EditSignLines(edVector);
  ExpectVector({0, 0, 1}, Z[0].P2);
}

} // namespace
} // namespace hulvane
