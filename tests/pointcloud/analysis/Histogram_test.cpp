// Counting values into bins, and the bar chart's layout measured with fixed-width text: the value
// axis for several maxima, bar rectangles and label places in both orientations, and clicks.
#include <gtest/gtest.h>

#include "foundation/InOutError.h"
#include "pointcloud/analysis/BarChartLayout.h"
#include "pointcloud/analysis/Histogram.h"
#include "support/FixedTextMetrics.h"

using namespace hulvane;
using hulvane::testing::TFixedTextMetrics;

TEST(Histogram, EveryBinThatTakesAValueCountsItAndThePopulationCountsAll) {
  THistogram H;
  H.AddRange(0, 10, "0 - 10");
  H.AddRange(10, 20, "10 - 20");
  H.AddBelow(0, "below");
  H.AddAbove(20, "above");
  H.AddValue(2.5, "exactly 2.5");
  H.AddValue(int32_t{7}, "seven");
  // 10 lies on the shared edge of two ranges; 20 is the second range's maximum and the open end.
  for (double V : {10.0, 20.0, 2.5, -3.0, 25.0, 7.0}) H.AddData(V);
  H.AddData(int32_t{7});
  H.AddData(5.0, 0.25);
  struct TCase {
    int Bin;
    int Frequency;
    double Weighting;
  };
  const TCase Cases[] = {{0, 4, 3.25}, {1, 2, 2}, {2, 1, 1}, {3, 2, 2}, {4, 1, 1}, {5, 1, 1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(H.Bins().GetBin(C.Bin).Title());
    EXPECT_EQ(H.Bins().GetBin(C.Bin).Frequency(), C.Frequency);
    EXPECT_DOUBLE_EQ(H.Bins().GetBin(C.Bin).Weighting(), C.Weighting);
  }
  EXPECT_EQ(H.Population(), 8);
  EXPECT_DOUBLE_EQ(H.PopulationWeight(), 7.25);
  EXPECT_THROW(H.Bins().GetBin(6), EListError);
  H.Clear();
  EXPECT_EQ(H.Bins().Count(), 0);
  EXPECT_EQ(H.Population(), 0);
}

TEST(Histogram, SortOrdersBinsByTheirMinimum) {
  THistogram H;
  H.AddRange(5, 6, "b");
  H.AddRange(1, 2, "a");
  H.AddRange(5, 9, "c");
  H.Bins().Sort();
  EXPECT_EQ(H.Bins().GetBin(0).Title(), "a");
  EXPECT_EQ(H.Bins().GetBin(1).Title(), "b");
  EXPECT_EQ(H.Bins().GetBin(2).Title(), "c");
}

TEST(BarChartLayout, ValueAxesFallOnRoundNumbers) {
  struct TCase {
    int Largest, Maximum, Step;
  };
  const TCase Cases[] = {{0, 6, 1}, {-4, 6, 1}, {3, 6, 1}, {7, 7, 1}, {42, 45, 5}, {1234, 1400, 200}, {10, 10, 1}, {99, 100, 10}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Largest);
    const TBarValueAxis A = BarValueAxis(C.Largest);
    EXPECT_EQ(A.Maximum, C.Maximum);
    EXPECT_EQ(A.Step, C.Step);
    ASSERT_FALSE(A.Ticks.empty());
    EXPECT_EQ(A.Ticks.front(), 0);
    EXPECT_EQ(A.Ticks.back(), C.Maximum);
    EXPECT_EQ(static_cast<int>(A.Ticks.size()), C.Maximum / C.Step + 1);
  }
}

TEST(BarChartLayout, AChartWithoutBarsHasItsTitleAxesAndZeroToSix) {
  const TFixedTextMetrics Title(10, 20), Text(8, 16);
  const TBarChartLayout L = LayoutBarChart({0, 0, 160, 160}, "BarChart", Title, Text, {}, boVertical, false);
  EXPECT_EQ(L.TitleAt, (TPoint{(10 + 150 - 80) / 2, 10}));
  // The plot: 10 in from each side, below the title (20 * 1.2), right of the widest label "6" + 7.
  EXPECT_EQ(L.Plot, (TRect{10 + 8 + 7, 34, 150, 150}));
  ASSERT_EQ(L.Ticks.size(), 7u);
  EXPECT_EQ(L.Ticks[6].Label, "6");
  EXPECT_EQ(L.Ticks[6].To, (TPoint{25, 34}));
  EXPECT_EQ(L.Ticks[0].From, (TPoint{20, 150}));
  // The label ends 7 pixels left of the axis and is centred on its tick.
  EXPECT_EQ(L.Ticks[3].LabelAt, (TPoint{25 - 7 - 8, 150 - 58 - 8}));
  EXPECT_TRUE(L.Bars.empty());
}

TEST(BarChartLayout, VerticalBarsTheirLabelsAndClicks) {
  const TFixedTextMetrics Title(10, 20), Text(8, 16);
  const std::vector<TBarChartBar> Bars = {{"Level 1", 40}, {"Level 3", 12}, {"None", 0}};
  const TBarChartLayout L = LayoutBarChart({0, 0, 340, 260}, "", Title, Text, Bars, boVertical, true);
  // Largest 40: axis 0..40 in steps of 5; no title, so the plot starts 10 from the top.
  EXPECT_EQ(L.Axis.Maximum, 40);
  EXPECT_EQ(L.Axis.Step, 5);
  EXPECT_EQ(L.Plot, (TRect{10 + 16 + 7, 10, 330, 250}));
  const int w = (330 - 33) / 3;
  ASSERT_EQ(L.Bars.size(), 3u);
  EXPECT_EQ(L.Bars[0].Rect, (TRect{33, 10, 33 + w + 1, 251}));
  // 12 of 40 over 240 pixels is 72.
  EXPECT_EQ(L.Bars[1].Rect, (TRect{33 + w, 250 - 72, 33 + 2 * w + 1, 251}));
  EXPECT_EQ(L.Bars[1].Label, "Level 3 (12)");
  // "Level 3 (12)" is 96 pixels: the 72-pixel bar is too short, so the label stands above it.
  EXPECT_TRUE(L.Bars[1].LabelOutside);
  EXPECT_EQ(L.Bars[1].LabelAt, (TPoint{33 + (3 * w) / 2 - 8, 250 - 72 - 5}));
  EXPECT_FALSE(L.Bars[0].LabelOutside);
  EXPECT_EQ(L.Bars[0].LabelAt.Y, 245);
  EXPECT_EQ(L.Bars[2].Rect.Top, 250);
  // Clicks: inside a bar; on the pixel two neighbours share (the first bar); past it; above a
  // short bar (between the bars: none); outside the plot.
  EXPECT_EQ(BarAt(L, 40, 200), 0);
  EXPECT_EQ(BarAt(L, 33 + w, 200), 0);
  EXPECT_EQ(BarAt(L, 33 + w + 1, 200), 1);
  EXPECT_EQ(BarAt(L, 33 + w + 1, 100), -1);
  EXPECT_EQ(BarAt(L, 10, 10), -1);
  EXPECT_EQ(LayoutBarChart({0, 0, 340, 260}, "", Title, Text, Bars, boVertical, false).Bars[1].Label, "Level 3");
}

TEST(BarChartLayout, HorizontalBarsRunRightFromTheTopRowDown) {
  const TFixedTextMetrics Title(10, 20), Text(8, 16);
  const std::vector<TBarChartBar> Bars = {{"a", 7}, {"bb", 1}};
  const TBarChartLayout L = LayoutBarChart({0, 0, 200, 150}, "T", Title, Text, Bars, boHorizontal, false);
  // Axis 0..7: widest label 8 pixels, so the right edge moves in by 4; "Hg" + 7 off the bottom.
  EXPECT_EQ(L.Plot, (TRect{10, 34, 186, 140 - 23}));
  const double Scale = (186.0 - 10) / 7;
  const int r = (117 - 34) / 2;
  ASSERT_EQ(L.Bars.size(), 2u);
  EXPECT_EQ(L.Bars[0].Rect, (TRect{10, 117 - 2 * r, 10 + 176 + 1, 117 - r + 1}));
  EXPECT_EQ(L.Bars[1].Rect, (TRect{10, 117 - r, 10 + static_cast<int>(std::lround(Scale)) + 1, 118}));
  EXPECT_FALSE(L.Bars[0].LabelOutside);
  EXPECT_EQ(L.Bars[0].LabelAt, (TPoint{15, 117 - (3 * r) / 2 - 8}));
  EXPECT_TRUE(L.Bars[1].LabelOutside);
  EXPECT_EQ(L.Bars[1].LabelAt.X, 10 + static_cast<int>(std::lround(Scale)) + 5);
  EXPECT_EQ(L.Ticks[7].From, (TPoint{186, 122}));
  EXPECT_EQ(L.Ticks[7].LabelAt, (TPoint{182, 124}));
  EXPECT_EQ(BarAt(L, 12, 117 - r), 0);
  EXPECT_EQ(BarAt(L, 12, 117 - r + 1), 1);
  EXPECT_EQ(BarAt(L, 150, 117 - r + 5), -1);
}

TEST(BarChartLayout, DefaultColoursByPosition) {
  EXPECT_EQ(DefaultBarColor(0), (TBarRGB{255, 0, 0}));
  EXPECT_EQ(DefaultBarColor(2), (TBarRGB{0, 128, 0}));
  EXPECT_EQ(DefaultBarColor(7), (TBarRGB{0, 0, 0}));
  EXPECT_EQ(DefaultBarColor(8), (TBarRGB{192, 192, 192}));
  EXPECT_EQ(DefaultBarColor(14), (TBarRGB{0, 255, 255}));
  EXPECT_EQ(DefaultBarColor(16), DefaultBarColor(0));
}
