// The bar chart on screen: bars drawn where the layout puts them in their colours, clicks on a
// bar and between bars by real mouse input, both orientations saved as screens.
#include <gtest/gtest.h>

#include "pointcloud/ui/BarChart.h"
#include "support/WidgetScreens.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

void AddBars(TBarChart& AChart, const std::vector<std::pair<std::string, int>>& ABars) {
  AChart.Bars().BeginUpdate();
  for (const auto& [Name, Value] : ABars) {
    TBar& Bar = AChart.Bars().Add();
    Bar.SetName(Name);
    Bar.SetValue(Value);
  }
  AChart.Bars().EndUpdate();
}

QPoint CentreOf(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

} // namespace

TEST(BarChart, VerticalBarsAreDrawnInTheirColoursAndClicksFindThem) {
  TBarChart Chart;
  Chart.SetTitle("Cells per Level");
  Chart.SetShowValuesOnBars(true);
  AddBars(Chart, {{"Level 1", 40}, {"Level 2", 25}, {"Level 3", 12}, {"Level 4", 3}});
  TBar* Clicked = nullptr;
  int Clicks = 0;
  Chart.OnBarClick = [&](TBarChart* Sender, TBar* Bar) {
    EXPECT_EQ(Sender, &Chart);
    Clicked = Bar;
    ++Clicks;
  };
  const QImage Image = ShowWidget(Chart, QSize(420, 300));
  SaveScreen(Image, "pointcloud_bar_chart_vertical");
  // Each bar's area, away from its label, holds its default colour: red, blue, green, fuchsia.
  const QColor Colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 0, 255)};
  for (int i = 0; i < 4; ++i) {
    const TRect& R = Chart.Bars().GetBar(i).VisualRect();
    ASSERT_GT(R.Right - R.Left, 10) << i;
    EXPECT_GT(CountPixelsNear(Image, QRect(R.Left + 2, R.Top + 2, 6, std::max(1, R.Bottom - R.Top - 4)), Colours[i]), 0)
        << i;
  }
  // Taller values stand higher.
  EXPECT_LT(Chart.Bars().GetBar(0).VisualRect().Top, Chart.Bars().GetBar(1).VisualRect().Top);
  QTest::mouseClick(&Chart, Qt::LeftButton, Qt::NoModifier, CentreOf(Chart.Bars().GetBar(2).VisualRect()));
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Clicked, &Chart.Bars().GetBar(2));
  // Above the short fourth bar: between the bars.
  const TRect& Fourth = Chart.Bars().GetBar(3).VisualRect();
  QTest::mouseClick(&Chart, Qt::LeftButton, Qt::NoModifier, QPoint((Fourth.Left + Fourth.Right) / 2, Fourth.Top - 30));
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Clicked, nullptr);
}

TEST(BarChart, HorizontalBarsRunRightWithBarZeroAtTheTop) {
  TBarChart Chart;
  Chart.SetTitle("Points per Cell");
  Chart.SetBarOrientation(boHorizontal);
  AddBars(Chart, {{"0 - 4999", 1234}, {"5000 - 9999", 600}, {"35000+", 0}});
  const QImage Image = ShowWidget(Chart, QSize(420, 300));
  SaveScreen(Image, "pointcloud_bar_chart_horizontal");
  const TRect& First = Chart.Bars().GetBar(0).VisualRect();
  const TRect& Second = Chart.Bars().GetBar(1).VisualRect();
  EXPECT_LT(First.Top, Second.Top);
  EXPECT_GT(First.Right, Second.Right);
  EXPECT_GT(CountPixelsNear(Image, QRect(First.Right - 20, First.Top + 2, 10, 4), QColor(255, 0, 0)), 0);
  EXPECT_GT(CountPixelsNear(Image, QRect(Second.Right - 20, Second.Top + 2, 10, 4), QColor(0, 0, 255)), 0);
  // A zero bar is one pixel wide at the base line.
  EXPECT_EQ(Chart.Bars().GetBar(2).VisualRect().Right - Chart.Bars().GetBar(2).VisualRect().Left, 1);
}
