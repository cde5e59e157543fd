/*
 * Turns bar values into pixel positions for a bar chart and finds the bar under a point. The
 * layout shrinks the client rectangle step by step, for the margin, the title and the axis labels,
 * and what remains is the plot that ticks and bars are scaled into. The value axis has to be
 * settled first, because its labels decide how much room is left and its maximum sets the scale.
 * The hit test works on the finished layout alone, whose bars keep the order of the input.
 */
#include "pointcloud/analysis/BarChartLayout.h"

#include <algorithm>
#include <cmath>

#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

constexpr TBarRGB BarColors[16] = {
    {255, 0, 0},     {0, 0, 255},   {0, 128, 0},   {255, 0, 255}, {128, 128, 128}, {255, 255, 0},
    {255, 255, 255}, {0, 0, 0},     {192, 192, 192}, {255, 0, 0}, {0, 255, 0},     {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

int Round(double AValue) { return RoundToInteger(static_cast<float>(AValue)); }

} // namespace

// The second addition and remainder bring negative positions into the table: -1 gives entry 15.
TBarRGB DefaultBarColor(int APosition) { return BarColors[((APosition % 16) + 16) % 16]; }

TBarValueAxis BarValueAxis(int ALargestValue) {
  TBarValueAxis Axis;
  // A floor of 6 keeps the axis usable, and the later divisions by Maximum away from zero, when
  // there are no bars or only zeros.
  const double m = std::max(ALargestValue, 6);
  const double s1 = NiceNumber(true, NiceNumber(false, m) / 9);
  // Rounds the largest value up to a whole number of steps, so that the tallest bar fits below the
  // end of the axis.
  Axis.Maximum = Round(std::ceil(m / s1) * s1);
  // The step is derived anew from the rounded maximum, since that is the range the ticks divide.
  Axis.Step = Round(NiceNumber(true, NiceNumber(false, Axis.Maximum) / 9));
  const int Last = Round(static_cast<double>(Axis.Maximum) / Axis.Step);
  for (int k = 0; k <= Last; ++k) Axis.Ticks.push_back(k * Axis.Step);
  return Axis;
}

TBarChartLayout LayoutBarChart(const TRect& AClient, const std::string& ATitle, const ITextMetrics& ATitleMetrics,
                               const ITextMetrics& AMetrics, const std::vector<TBarChartBar>& ABars,
                               TBarOrientation AOrientation, bool AShowValues) {
  TBarChartLayout L;
  L.Orientation = AOrientation;
  TRect R{AClient.Left + 10, AClient.Top + 10, AClient.Right - 10, AClient.Bottom - 10};
  if (!ATitle.empty()) {
    L.TitleAt = {(R.Left + R.Right - ATitleMetrics.TextWidth(ATitle)) / 2, R.Top};
    // Title height plus a fifth: a title 20 high moves the plot down by 24.
    R.Top += ATitleMetrics.TextHeight(ATitle) * 120 / 100;
  }
  int Largest = 0;
  for (const TBarChartBar& B : ABars) Largest = std::max(Largest, B.Value);
  L.Axis = BarValueAxis(Largest);
  int Widest = 0;
  std::vector<std::string> Labels;
  for (int Value : L.Axis.Ticks) {
    Labels.push_back(Format("%d", Value));
    Widest = std::max(Widest, AMetrics.TextWidth(Labels.back()));
  }
  const int n = static_cast<int>(ABars.size());
  const auto BarLabel = [AShowValues](const TBarChartBar& B) {
    return AShowValues ? Format("%s (%d)", B.Name.c_str(), B.Value) : B.Name;
  };
  if (AOrientation == boVertical) {
    R.Left += Widest + 7;
    const double Scale = static_cast<double>(R.Bottom - R.Top) / L.Axis.Maximum;
    L.AxisStart = {R.Right, R.Bottom};
    L.AxisCorner = {R.Left, R.Bottom};
    L.AxisEnd = {R.Left, R.Top};
    // Whole pixels per bar: 3 bars in a width of 100 get 33 each, and the last pixel stays empty
    // on the right.
    const int w = n > 0 ? (R.Right - R.Left) / n : R.Right - R.Left;
    for (size_t k = 0; k < L.Axis.Ticks.size(); ++k) {
      const int y = R.Bottom - Round(L.Axis.Ticks[k] * Scale);
      const std::string& Text = Labels[k];
      L.Ticks.push_back({L.Axis.Ticks[k], Text, {R.Left - 5, y}, {R.Left, y},
                         {R.Left - 7 - AMetrics.TextWidth(Text), y - AMetrics.TextHeight(Text) / 2}});
    }
    for (int i = 0; i < n; ++i) {
      TBarChartBarPlace P;
      const int h = Round(ABars[static_cast<size_t>(i)].Value * Scale);
      // The extra pixel right and below makes neighbours share an edge column and leaves a bar of
      // value 0 one row high, so it can still be found by a click.
      P.Rect = {R.Left + i * w, R.Bottom - h, R.Left + (i + 1) * w + 1, R.Bottom + 1};
      P.Label = BarLabel(ABars[static_cast<size_t>(i)]);
      // The text runs upwards, so its height is what has to be centred across the bar, and its
      // width is what is compared with the bar's height below.
      const int x = R.Left + ((2 * i + 1) * w) / 2 - AMetrics.TextHeight(P.Label) / 2;
      P.LabelOutside = h < AMetrics.TextWidth(P.Label) + 10;
      P.LabelAt = {x, P.LabelOutside ? R.Bottom - h - 5 : R.Bottom - 5};
      L.Bars.push_back(P);
    }
  } else {
    R.Bottom -= AMetrics.TextHeight("Hg") + 7;
    // The label of a tick is centred on it, so one at the right end reaches half its width
    // further.
    R.Right -= Widest / 2;
    const double Scale = static_cast<double>(R.Right - R.Left) / L.Axis.Maximum;
    L.AxisStart = {R.Right, R.Bottom};
    L.AxisCorner = {R.Left, R.Bottom};
    L.AxisEnd = {R.Left, R.Top};
    const int r = n > 0 ? (R.Bottom - R.Top) / n : R.Bottom - R.Top;
    for (size_t k = 0; k < L.Axis.Ticks.size(); ++k) {
      const int x = R.Left + Round(L.Axis.Ticks[k] * Scale);
      const std::string& Text = Labels[k];
      L.Ticks.push_back({L.Axis.Ticks[k], Text, {x, R.Bottom + 5}, {x, R.Bottom}, {x - AMetrics.TextWidth(Text) / 2, R.Bottom + 7}});
    }
    for (int i = 0; i < n; ++i) {
      TBarChartBarPlace P;
      // Rows are counted from the bottom, so the order is reversed to put the first bar on top: of
      // 3 bars, bar 0 gets row 2.
      const int j = n - i - 1;
      const int g = Round(ABars[static_cast<size_t>(i)].Value * Scale);
      P.Rect = {R.Left, R.Bottom - (j + 1) * r, R.Left + g + 1, R.Bottom - j * r + 1};
      P.Label = BarLabel(ABars[static_cast<size_t>(i)]);
      const int y = R.Bottom - ((2 * j + 1) * r) / 2 - AMetrics.TextHeight(P.Label) / 2;
      P.LabelOutside = g < AMetrics.TextWidth(P.Label) + 10;
      P.LabelAt = {P.LabelOutside ? R.Left + g + 5 : R.Left + 5, y};
      L.Bars.push_back(P);
    }
  }
  L.Plot = R;
  return L;
}

int BarAt(const TBarChartLayout& ALayout, int X, int Y) {
  for (size_t i = 0; i < ALayout.Bars.size(); ++i) {
    const TRect& B = ALayout.Bars[i].Rect;
    // Neighbouring rectangles overlap by one pixel; there the bar with the lower index wins.
    if (X >= B.Left && X < B.Right && Y >= B.Top && Y < B.Bottom) return static_cast<int>(i);
  }
  return -1;
}

} // namespace hulvane
