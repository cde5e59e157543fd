/*
 * Drives TViewWinAPICore without a window: the fixture gives it a client size and a redraw
 * callback that draws a known shape, and the tests send it zoom, pan, mouse and scroll calls.
 * ZoomAll measures that drawing and fits the viewport to it, so many checks start there and
 * compare with values worked out from 400 x 300 pixels. ZoomAll, the standard views, a window
 * zoom, a pan and a scroll save the former view on a stack, which ZoomPrevious takes back one at a
 * time, so the order of calls matters.
 */
#include "spaces/ViewWinAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace hulvane {
namespace view_win_api_test {

class ViewCoreTest : public ::testing::Test {
protected:
  ViewCoreTest() {
    View.SetClientSize(400, 300);
    // The callback reads DrawBox at each redraw, so a test can empty the drawing after the fixture
    // is built. The three lines span 0 to 40 in X, 0 to 10 in Y and 0 to 5 in Z.
    View.OnRedraw = [this](IGraphics& G) {
      if (DrawBox) {
        G.Line(0, 0, 0, 40, 0, 0);
        G.Line(40, 0, 0, 40, 10, 0);
        G.Line(40, 10, 0, 0, 10, 5);
      }
    };
  }
  void ExpectSameView(const TViewport& A, const TViewport& B) {
    EXPECT_DOUBLE_EQ(A.X, B.X);
    EXPECT_DOUBLE_EQ(A.Y, B.Y);
    EXPECT_DOUBLE_EQ(A.Width, B.Width);
    EXPECT_DOUBLE_EQ(A.Height, B.Height);
    EXPECT_DOUBLE_EQ(A.Phi, B.Phi);
    EXPECT_DOUBLE_EQ(A.Theta, B.Theta);
    EXPECT_EQ(A.Projection, B.Projection);
  }

  TViewWinAPICore View;
  bool DrawBox = true;
};

TEST_F(ViewCoreTest, AnEmptyDrawingIsFittedAsMinusTenToTen) {
  DrawBox = false;
  View.ZoomAll();
  const TMaxMin B = View.BoundBox();
  for (double V : {B.MinX, B.MinY, B.MinZ}) EXPECT_DOUBLE_EQ(V, -10);
  for (double V : {B.MaxX, B.MaxY, B.MaxZ}) EXPECT_DOUBLE_EQ(V, 10);
  // A zero-length arrow draws nothing either.
  View.OnRedraw = [](IGraphics& G) { G.Vector(TMVector{3, 3, 3}, TMVector{0, 0, 0}, 1, false); };
  View.ZoomAll();
  EXPECT_DOUBLE_EQ(View.BoundBox().MaxX, 10);
}

TEST_F(ViewCoreTest, ZoomAllFitsTheDrawingWithAMarginAndLooksDownOnXY) {
  View.ZoomAll();
  // 40 x 10 in a 4:3 view: the width decides, with 5% margin.
  EXPECT_NEAR(View.Window().Width, 42, 0.5);
  const TPoint Left = View.WorldToScreen(0, 5, 0), Right = View.WorldToScreen(40, 5, 0);
  EXPECT_GT(Left.X, 0);
  EXPECT_LT(Right.X, 400);
  EXPECT_NEAR((Left.X + Right.X) / 2.0, 200, 1.5);
  // Larger Y is higher on the screen, larger X further right.
  EXPECT_LT(View.WorldToScreen(20, 10, 0).Y, View.WorldToScreen(20, 0, 0).Y);
  EXPECT_GT(View.WorldToScreen(30, 0, 0).X, View.WorldToScreen(10, 0, 0).X);
  // And the screen maps back.
  const TMVector W = View.ScreenToWorld(Right.X, Right.Y);
  EXPECT_NEAR(W.X, 40, 0.2);
  EXPECT_NEAR(W.Y, 5, 0.2);
}

TEST_F(ViewCoreTest, ZoomPreviousReturnsToTheViewBeforeZoomAll) {
  View.SetAngles(30, 200);
  const TViewport Before = View.CurrentView();
  View.ZoomAll();
  View.ViewXY();
  View.ZoomPrevious();
  View.ZoomPrevious();
  ExpectSameView(View.CurrentView(), Before);
  EXPECT_EQ(View.ViewportDepth(), 0);
  View.ZoomPrevious(); // nothing left: nothing happens
  ExpectSameView(View.CurrentView(), Before);
}

// The two factors are not inverses: together they turn a height of 100 into 96. The pair must also
// leave the depth of the view stack as it was.
TEST_F(ViewCoreTest, ZoomInThenOutLeavesNinetySixHundredthsOfTheHeight) {
  View.ZoomAll();
  const double Height = View.Window().Height;
  const int Depth = View.ViewportDepth();
  View.ZoomIn();
  View.ZoomOut();
  EXPECT_NEAR(View.Window().Height, 0.96 * Height, 1e-12);
  EXPECT_EQ(View.ViewportDepth(), Depth);
}

TEST_F(ViewCoreTest, AZoomWindowUnderFivePixelsBothWaysDoesNothing) {
  View.ZoomAll();
  const TViewport Before = View.CurrentView();
  View.ZoomToScreenRect({100, 104, 104, 100});
  ExpectSameView(View.CurrentView(), Before);
  // The 4 pixels of width would ask for a hundredth of the view, the 50 of height for a sixth. The
  // larger share decides, so a height of 31.5 becomes 5.25.
  View.ZoomToScreenRect({100, 150, 104, 100});
  EXPECT_NEAR(View.Window().Height, Before.Height * 50 / 300, 1e-9) << "4 wide and 50 high zooms";
}

TEST_F(ViewCoreTest, TheMouseDragsARubberBandAndZoomsToIt) {
  View.ZoomAll();
  View.SetInteractionMode(imZoomWindow);
  const TViewport Before = View.CurrentView();
  ASSERT_TRUE(View.MouseDown(TViewWinAPICore::mbLeft, 100, 100));
  View.MouseMove(200, 175);
  EXPECT_TRUE(View.DraggingRect());
  // A mode change is ignored during a drag.
  View.SetInteractionMode(imPan);
  EXPECT_EQ(View.InteractionMode(), imZoomWindow);
  View.MouseUp(TViewWinAPICore::mbLeft, 200, 175);
  EXPECT_FALSE(View.Dragging());
  EXPECT_NEAR(View.Window().Width, Before.Width / 4, 1e-9);
  // The centre of the band is now the centre of the view.
  const TMVector Centre = View.ScreenToWorld(200, 150);
  View.ZoomPrevious();
  const TMVector Was = View.ScreenToWorld(150, 137);
  EXPECT_NEAR(Centre.X, Was.X, 0.2);
  EXPECT_NEAR(Centre.Y, Was.Y, 0.2);
}

TEST_F(ViewCoreTest, PanningMovesTheWindowAgainstTheMouse) {
  View.ZoomAll();
  View.SetInteractionMode(imPan);
  const TViewport Before = View.CurrentView();
  ASSERT_TRUE(View.MouseDown(TViewWinAPICore::mbLeft, 200, 150));
  View.MouseMove(240, 130);
  // The mouse goes 40 pixels right and 20 up. The drawing follows it, so the window's centre moves
  // left by 40 x 42 / 400 = 4.2 units and down by 20 x 31.5 / 300 = 2.1.
  EXPECT_NEAR(View.Window().X, Before.X - 40 * Before.Width / 400, 1e-9);
  EXPECT_NEAR(View.Window().Y, Before.Y - 20 * Before.Height / 300, 1e-9);
  View.MouseUp(TViewWinAPICore::mbLeft, 240, 130);
  View.ZoomPrevious();
  ExpectSameView(View.CurrentView(), Before);
  // The middle button pans in any mode; imNone leaves the left button to the owner.
  View.SetInteractionMode(imNone);
  EXPECT_FALSE(View.MouseDown(TViewWinAPICore::mbLeft, 10, 10));
  EXPECT_TRUE(View.MouseDown(TViewWinAPICore::mbMiddle, 10, 10));
  View.MouseMove(20, 10);
  View.MouseUp(TViewWinAPICore::mbMiddle, 20, 10);
  EXPECT_LT(View.Window().X, Before.X);
}

TEST_F(ViewCoreTest, StandardViewsFaceTheirAxes) {
  struct TCase {
    void (TViewWinAPICore::*Set)();
    TMVector Right, Up;
  };
  const TCase Cases[] = {{&TViewWinAPICore::ViewXY, {1, 0, 0}, {0, 1, 0}},
                         {&TViewWinAPICore::ViewYZ, {0, 1, 0}, {0, 0, 1}},
                         {&TViewWinAPICore::ViewZX, {1, 0, 0}, {0, 0, 1}}};
  for (const TCase& C : Cases) {
    (View.*C.Set)();
    // A step of one unit along the expected right or up axis must move the point in one screen
    // direction only. Screen Y grows downwards, so up means a smaller Y.
    const TPoint O = View.WorldToScreen(20, 5, 2);
    const TPoint R = View.WorldToScreen(20 + C.Right.X, 5 + C.Right.Y, 2 + C.Right.Z);
    const TPoint U = View.WorldToScreen(20 + C.Up.X, 5 + C.Up.Y, 2 + C.Up.Z);
    EXPECT_GT(R.X, O.X);
    EXPECT_EQ(R.Y, O.Y);
    EXPECT_LT(U.Y, O.Y);
    EXPECT_EQ(U.X, O.X);
  }
}

TEST_F(ViewCoreTest, PerspectiveRefusesScreenToWorld) {
  View.ZoomAll();
  View.SetProjection(Perspective);
  try {
    View.ScreenToWorld(10, 10);
    FAIL() << "no exception";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Cannot Translate to World coordinates while in perspective mode");
  }
  // The mouse ray does not check.
  EXPECT_NO_THROW(View.MouseRay(10, 10));
}

TEST_F(ViewCoreTest, AViewOfNoSizeKeepsItsLastMapping) {
  View.ZoomAll();
  const TMMatrix Before = View.ViewMatrix();
  // With no width or height the aspect ratio is 0 / 0, so the old matrix must be kept, and later
  // zooms must not bring in infinities or NaN.
  View.SetClientSize(0, 0);
  EXPECT_EQ(View.ViewMatrix(), Before);
  View.ZoomIn();
  View.ZoomAll();
  for (double V : View.ViewMatrix()) EXPECT_TRUE(std::isfinite(V));
}

TEST_F(ViewCoreTest, ScrollBarsFollowTheWindowAndScrollingMovesIt) {
  View.ZoomAll();
  TWinAPIScrollBar H = View.HorizontalScrollBar();
  EXPECT_NEAR(H.PageSize, 20000 * 1.05, 300) << "the window is 5% wider than the drawing";
  EXPECT_EQ(H.LargeChange, H.PageSize);
  EXPECT_EQ(H.SmallChange, H.PageSize / 10);
  View.ZoomIn();
  View.ZoomIn();
  H = View.HorizontalScrollBar();
  const double X = View.Window().X;
  View.ScrollHorizontal(H.Position);
  EXPECT_NEAR(View.Window().X, X, 1e-3 * View.Window().Width);
  // Position 0 puts the window's left edge on the view rectangle's lower limit; Window().X is the
  // centre, hence the half width taken off below. No EndScroll came between, so both horizontal
  // calls are one scroll with one saved view.
  View.ScrollHorizontal(0);
  View.EndScroll();
  EXPECT_EQ(View.HorizontalScrollBar().Position, 0);
  EXPECT_NEAR(View.Window().X - View.Window().Width / 2, View.ViewRect().MinX, 1e-9);
  const TWinAPIScrollBar V = View.VerticalScrollBar();
  View.ScrollVertical(V.Position);
  View.EndScroll();
  EXPECT_EQ(View.VerticalScrollBar().Position, V.Position);
  // Each scroll that follows the end of another saved the view it started from.
  View.ZoomPrevious();
  View.ZoomPrevious();
  EXPECT_NEAR(View.Window().X, X, 1e-9);
}

TEST_F(ViewCoreTest, AnOutputOfAnotherShapeShowsTheWholeWindow) {
  View.ZoomAll();
  // The page is taller than the window's shape, so the width sets the scale: 800 / 42 is about 19
  // pixels a unit, and the ends fall near 19 and 781. Scaling by height, 1200 / 31.5, would make
  // the drawing 1524 pixels wide.
  const TViewMapping Page = View.CanvasMapping(800, 1200);
  // The drawing's left and right ends stay within the tall page.
  const TPoint L = Page.WorldToScreen(0, 5, 0), R = Page.WorldToScreen(40, 5, 0);
  EXPECT_GT(L.X, 0);
  EXPECT_LT(R.X, 800);
  EXPECT_NEAR((L.X + R.X) / 2.0, 400, 2);
  EXPECT_NEAR(L.Y, 600, 30);
}

TEST_F(ViewCoreTest, TheAxisTriadStandsInTheLowerLeftCorner) {
  View.ZoomAll();
  std::vector<TViewWinAPICore::TAxisLine> Lines;
  std::vector<TViewWinAPICore::TAxisLabel> Labels;
  View.AxisTriad(Lines, Labels);
  // The fifteen lines are five per axis with the shaft first, so Lines[0] is the x shaft and
  // Lines[5] the y shaft. The sizes are asserted before the indexing. A shaft in plan is 40 pixels
  // long, from 35 to 75.
  ASSERT_EQ(Labels.size(), 3u);
  ASSERT_EQ(Lines.size(), 15u);
  EXPECT_EQ(Lines[0].From.X, 35);
  EXPECT_EQ(Lines[0].From.Y, 300 - 35);
  EXPECT_EQ(Lines[0].To.X, 75) << "x points right in plan";
  EXPECT_EQ(Lines[5].To.Y, 300 - 75) << "y points up in plan";
}

} // namespace view_win_api_test
} // namespace hulvane
