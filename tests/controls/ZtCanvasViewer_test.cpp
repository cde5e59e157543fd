/*
 * Checks the arithmetic of a zoomable image viewer without opening a window: the mapping between
 * client and bitmap pixels, the ruler scale and the guide lines. A zoom of 0 or more means a scale
 * of zoom + 1, and a negative one means 1 / (1 - zoom). The rulers take up the left and top of the
 * client area, and FX and FY are the first bitmap column and row shown after them. Guide lines
 * refer to the same mapping, so zooming or scrolling changes where they are hit.
 */
#include "controls/ZtCanvasViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hulvane {
namespace {

TEST(ZtViewerMapping, ConversionsAtZoomThreeAndMinusOne) {
  TZtViewerMapping m;
  m.Zoom = 3;
  m.RulerWidth = m.RulerHeight = 30;
  m.FX = 10;
  // Zoom 3 is scale 4: (70 - 30) / 4 = 10 columns past FX, giving 20. The way back is (20 - 10) *
  // 4 + 30 = 70.
  EXPECT_EQ(m.ClientToBitmapX(70), 20);
  EXPECT_EQ(m.BitmapToClientX(20), 70);
  EXPECT_EQ(m.ClientToBitmapX(70.0f), 20);
  EXPECT_EQ(m.BitmapToClientX(20.0f), 70);
  m.Zoom = -1;
  m.FX = 0;
  // At zoom -1 one client pixel covers two bitmap pixels, so the first pixel after the ruler's
  // edge, 31 - 30 = 1, is column 2.
  EXPECT_EQ(m.ClientToBitmapX(31), 2);
  EXPECT_DOUBLE_EQ(m.Scale(), 0.5);
  // The canvas matrix agrees with the integer conversion.
  m.Zoom = 3;
  m.FX = 10;
  m.FY = 4;
  EXPECT_EQ(MapPoint(m.Transformation(), 20, 4), (TPoint{70, 30}));
}

TEST(ZtViewerMapping, ZoomOutsideTheRangeOrUnchangedIsIgnored) {
  TZtViewerMapping m;
  m.Zoom = 5;
  // The values 21 and -21 lie just past the two limits, and 5 is the current zoom. False tells the
  // caller that nothing changed.
  for (int z : {21, -21, 5}) {
    EXPECT_FALSE(m.SetZoom(z)) << z;
    EXPECT_EQ(m.Zoom, 5);
  }
  EXPECT_TRUE(m.SetZoom(-20));
  EXPECT_TRUE(m.SetZoom(20));
}

TEST(ZtViewerMapping, SmallImageIsShownFromTheOriginAndLargeOnePulledBack) {
  TZtViewerMapping m;
  m.RulerWidth = m.RulerHeight = 30;
  m.Zoom = 1; // scale 2
  m.FX = 40;
  m.FY = 9;
  m.UpdateDisplayedPixels(330, 230, 100, 50); // 300 x 200 available, image 200 x 100 client pixels
  EXPECT_EQ(m.FX, 0);
  EXPECT_EQ(m.FY, 0);
  // Above zoom 0 one partly shown column and row are always counted, so the page covers the
  // whole scroll range.
  EXPECT_EQ(m.DisplayedWidth, 101);
  EXPECT_EQ(m.DisplayedHeight, 51);
  // The extra column and row count here too: 30 + 101 * 2 = 232 and 30 + 51 * 2 = 132.
  EXPECT_EQ(m.DestinationRect(), (TRect{30, 30, 232, 132}));

  m.FX = 990; // beyond the right edge of a 1000-column image
  m.FY = 0;
  m.UpdateDisplayedPixels(331, 230, 1000, 1000);
  // 331 - 30 = 301 client pixels at scale 2 are 150.5 columns, rounded up to 151.
  EXPECT_EQ(m.DisplayedWidth, 151); // partly shown column counts
  // The offset is pulled back from 990 to 850. The + 1 makes up for the partly shown column, so
  // the last image column can still be scrolled fully into view.
  EXPECT_EQ(m.FX, 1000 - 151 + 1);
  EXPECT_EQ(m.SourceRect().Left, m.FX);

  m.Zoom = -1;
  m.FX = 0;
  m.UpdateDisplayedPixels(330, 230, 1000, 1000);
  // 300 client pixels at scale 0.5 show 600 columns; below zoom 0 no extra column is added.
  EXPECT_EQ(m.DisplayedWidth, 600);
}

TEST(ZtViewerMapping, WheelKeepsThePixelUnderThePointerAndStopsAtTheEnds) {
  TZtViewerMapping m;
  m.RulerWidth = m.RulerHeight = 20;
  m.FX = 300;
  m.FY = 200;
  const TPoint pointer{173, 121};
  // Taken at zoom 0: 173 - 20 + 300 = 453 and 121 - 20 + 200 = 301. Each wheel step must adjust FX
  // and FY so that this pixel stays put.
  const TPoint pixel = m.ClientToBitmap(pointer);
  for (int delta : {120, -120}) {
    int changes = 0;
    for (int step = 0; step < 45; ++step) {
      if (m.WheelZoom(delta, pointer, 800, 600)) ++changes;
      EXPECT_EQ(m.ClientToBitmap(pointer), pixel) << "zoom " << m.Zoom;
    }
    EXPECT_EQ(m.Zoom, delta > 0 ? 20 : -20);
    // The first round climbs from 0 to 20, the second goes from 20 down to -20. The 45 steps
    // overshoot both ends, and the surplus ones must report no change.
    EXPECT_EQ(changes, delta > 0 ? 20 : 40);
  }
  // The zoom is at -20 now, so zooming in would be possible; only the pointer's place over a ruler
  // stops it.
  EXPECT_FALSE(m.WheelZoom(120, TPoint{5, 5}, 800, 600)); // over a ruler
}

TEST(ZtViewerMapping, PanMovesAgainstThePointer) {
  TZtViewerMapping m;
  m.Zoom = 1;
  // At scale 2 the pointer moved by -20 and +10 client pixels, which is -10 and +5 bitmap pixels.
  // Subtracted from the starting offset this gives 60 and 55.
  m.Pan({50, 60}, {100, 100}, {80, 110});
  EXPECT_EQ(m.FX, 60);
  EXPECT_EQ(m.FY, 55);
}

TEST(ZtRulerScale, StepsFollowTwentyMillimetresAndDegenerateRangesGiveNone) {
  // 80 px are 40 world units, raised to the round step 50. The range 0 to 500 then holds major
  // marks 0 to 10, and world 100 sits at 30 + 200 = 230.
  const auto r = ComputeRulerScale(0, 500, 30, 1030, 4); // 80 px per 20 mm, 0.5 world per px
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->Major, 50);
  EXPECT_DOUBLE_EQ(r->Minor, 10);
  EXPECT_EQ(r->MinorCount, 5);
  EXPECT_EQ(r->First, 0);
  EXPECT_EQ(r->Last, 10);
  EXPECT_EQ(r->PixelOf(100), 230);
  const auto tiny = ComputeRulerScale(0, 2, 0, 1000, 4); // minor step never below 1
  ASSERT_TRUE(tiny);
  EXPECT_GE(tiny->Minor, 1);
  // An empty pixel range, an empty world range and a resolution of zero leave nothing to divide
  // by, so the result is empty and callers must test it.
  EXPECT_FALSE(ComputeRulerScale(0, 10, 50, 50, 4));
  EXPECT_FALSE(ComputeRulerScale(5, 5, 0, 100, 4));
  EXPECT_FALSE(ComputeRulerScale(0, 10, 0, 100, 0));
}

struct TGuideFixture {
  // Declared first because both line lists are constructed with a reference to it.
  TZtViewerMapping Mapping;
  TZtCanvasViewerGridLines Vertical{TZtCanvasViewerGridLineDirection::glVertical, Mapping};
  TZtCanvasViewerGridLines Horizontal{TZtCanvasViewerGridLineDirection::glHorizontal, Mapping};
  int Repaints = 0;
  TGuideFixture() {
    Mapping.RulerWidth = Mapping.RulerHeight = 30;
    Mapping.Zoom = 1;
    Vertical.OnInvalidate = [this] { ++Repaints; };
  }
};

TEST(ZtCanvasViewerGridLines, AddNearAnExistingLineReturnsItAndTheListStaysSorted) {
  TGuideFixture F;
  TZtCanvasViewerGridLine* a = F.Vertical.Add(40);
  // A distance of 0.004 counts as the same line, while 0.01 below makes a new one.
  EXPECT_EQ(F.Vertical.Add(40.004f), a);
  EXPECT_EQ(F.Vertical.Count(), 1);
  TZtCanvasViewerGridLine* b = F.Vertical.Add(40.01f);
  EXPECT_NE(b, a);
  F.Vertical.Add(10);
  F.Vertical.Add(25.5f);
  std::vector<float> positions;
  for (int i = 0; i < F.Vertical.Count(); ++i) positions.push_back(F.Vertical.GridLine(i)->Position());
  EXPECT_EQ(positions, (std::vector<float>{10, 25.5f, 40, 40.01f}));
  // The pointer from Add stays usable after other lines were inserted before it, and moving the
  // line must put the list back in order.
  a->SetPosition(5); // moving re-sorts
  EXPECT_EQ(F.Vertical.GridLine(0), a);
  EXPECT_GT(F.Repaints, 0);
  EXPECT_EQ(F.Vertical.IndexOf(7), -1);
  F.Vertical.Delete(a);
  EXPECT_EQ(F.Vertical.Count(), 3);
}

TEST(ZtCanvasViewerGridLines, SelectByPointFindsTheNearestWithinTwoPixels) {
  TGuideFixture F;
  F.Vertical.Add(10); // client x 50
  F.Vertical.Add(11); // client x 52
  // The first line is also within reach, exactly 2 pixels away, but the exact hit wins. Client x
  // 55 below is 3 pixels from the nearer line and finds none.
  EXPECT_EQ(F.Vertical.SelectByPoint({52, 0}), F.Vertical.GridLine(1));
  EXPECT_EQ(F.Vertical.SelectByPoint({51, 0}), F.Vertical.GridLine(0)); // tie: the first
  EXPECT_EQ(F.Vertical.SelectByPoint({55, 0}), nullptr);
  F.Horizontal.Add(10); // client y 50
  EXPECT_EQ(F.Horizontal.SelectByPoint({500, 49}), F.Horizontal.GridLine(0));
}

TEST(ZtCanvasViewerGridLines, LineDroppedOnItsRulerOrOutsideIsDeleted) {
  TGuideFixture F;
  TZtCanvasViewerGridLine* v = F.Vertical.Add(10);
  TZtCanvasViewerGridLine* h = F.Horizontal.Add(10);
  // Only the release point varies: both lines sit at 10, well inside the limits of 100, so their
  // position cannot cause a drop.
  struct Case {
    TZtCanvasViewerGridLine* Line;
    TPoint Release;
    bool Dropped;
  };
  const Case cases[] = {
      {v, {12, 100}, true}, // on the left ruler
      {v, {-1, -1}, true}, // pointer left the control
      {v, {60, 10}, false}, // over the top ruler: a vertical line stays
      {h, {100, 12}, true},
      {h, {10, 60}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridLineDroppedOff(*c.Line, F.Mapping, c.Release, 100, 100), c.Dropped) << c.Release.X << "," << c.Release.Y;
  // Position 101 is past the limit of 100, so the line is dropped although the pointer is released
  // well inside.
  v->SetPosition(101);
  EXPECT_TRUE(GridLineDroppedOff(*v, F.Mapping, {60, 60}, 100, 100));
}

} // namespace
} // namespace hulvane
