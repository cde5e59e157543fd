#pragma once
// Where a bar chart draws what: the title, the value axis with its ticks on round numbers, each
// bar's rectangle and its label, vertically (bars stand on a base line, the value axis at the
// left) or horizontally (bars run to the right, the value axis at the bottom). The widget only
// paints what this places; the arithmetic runs without a display, measured through the
// text-metrics interface.
#include <cstdint>
#include <string>
#include <vector>

#include "controls/TextMetrics.h"
#include "foundation/ScreenGeometry.h"

namespace hulvane {

enum TBarOrientation { boVertical, boHorizontal };

struct TBarRGB {
  uint8_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const TBarRGB&) const = default;
};

// The colour of a bar added at the position (the two tables repeat after 16 bars).
TBarRGB DefaultBarColor(int APosition);

// The value axis for the largest value: 0 to Maximum in ticks of Step.
struct TBarValueAxis {
  int Maximum = 6;
  int Step = 1;
  // The values of the ticks, from 0.
  std::vector<int> Ticks;
};
// At least 0 to 6.
TBarValueAxis BarValueAxis(int ALargestValue);

struct TBarChartBar {
  std::string Name;
  int Value = 0;
};

struct TBarChartTick {
  int Value = 0;
  std::string Label;
  // The tick mark.
  TPoint From, To;
  // The top left corner of the label.
  TPoint LabelAt;
};

struct TBarChartBarPlace {
  // Where the bar is filled (and where a click finds it).
  TRect Rect;
  std::string Label;
  // The start of the label (vertical charts write it upwards from there).
  TPoint LabelAt;
  // True when the bar is too short for its label: it is written beside the bar on the background.
  bool LabelOutside = false;
};

struct TBarChartLayout {
  TBarOrientation Orientation = boVertical;
  // The title's top left corner (only with a title).
  TPoint TitleAt;
  // The plotting rectangle: the base line and value axis run along its bottom and left edges;
  // bars are clipped to it.
  TRect Plot;
  // The two axis lines: from Corner to End1 (base) and Corner to End2.
  TPoint AxisStart, AxisCorner, AxisEnd;
  TBarValueAxis Axis;
  std::vector<TBarChartTick> Ticks;
  std::vector<TBarChartBarPlace> Bars;
};

// ATitleMetrics measures the title's font, AMetrics the chart's font.
TBarChartLayout LayoutBarChart(const TRect& AClient, const std::string& ATitle, const ITextMetrics& ATitleMetrics,
                               const ITextMetrics& AMetrics, const std::vector<TBarChartBar>& ABars,
                               TBarOrientation AOrientation, bool AShowValues);

// The first bar whose rectangle holds the point (left and top edges inside); -1 for none.
int BarAt(const TBarChartLayout& ALayout, int X, int Y);

} // namespace hulvane
