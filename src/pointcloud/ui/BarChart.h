#pragma once
// A control that draws named, coloured integer bars with a value axis on round numbers,
// vertically or horizontally, and reports clicks on bars. It paints into an off-screen image and
// copies that in one step; where everything goes is decided by the display-free layout.
#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pointcloud/analysis/BarChartLayout.h"

namespace hulvane {

class TBarChart;
class TBars;

class TBar {
public:
  const std::string& Name() const { return FName; }
  int Value() const { return FValue; }
  const QColor& Color() const { return FColor; }
  // Each setter repaints the chart unless its bars are being updated.
  void SetName(const std::string& AValue);
  void SetValue(int AValue);
  void SetColor(const QColor& AValue);
  // Where the bar was last drawn, in client pixels.
  const TRect& VisualRect() const { return FVisualRect; }

private:
  friend class TBars;
  friend class TBarChart;
  explicit TBar(TBars& ABars) : FBars(ABars) {}
  TBars& FBars;
  std::string FName;
  int FValue = 0;
  QColor FColor;
  TRect FVisualRect;
};

class TBars {
public:
  explicit TBars(TBarChart& AChart) : FBarChart(AChart) {}
  // A new bar at the end in the default colour of its position.
  TBar& Add();
  int Count() const { return static_cast<int>(FList.size()); }
  // EListError outside the list.
  TBar& GetBar(int Index) const;
  void Clear();
  // Changes until EndUpdate repaint once, at its end.
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate();
  void Changed();

private:
  TBarChart& FBarChart;
  std::vector<std::unique_ptr<TBar>> FList;
  bool FUpdating = false;
};

class TBarChart : public QWidget {
public:
  explicit TBarChart(QWidget* AParent = nullptr);
  ~TBarChart() override;

  TBars& Bars() { return *FBars; }
  QColor AxisColor() const { return FAxisColor; }
  void SetAxisColor(const QColor& AValue);
  bool ShowValuesOnBars() const { return FShowValues; }
  void SetShowValuesOnBars(bool AValue);
  TBarOrientation BarOrientation() const { return FBarOrientation; }
  void SetBarOrientation(TBarOrientation AValue);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& AValue);
  const QFont& TitleFont() const { return FTitleFont; }
  void SetTitleFont(const QFont& AValue);
  // The bar under the point by the last paint; nullptr for none.
  TBar* BarAt(int X, int Y) const;
  // Called with the bar under the mouse, or nullptr when the click missed every bar.
  std::function<void(TBarChart*, TBar*)> OnBarClick;

  QSize sizeHint() const override { return {160, 160}; }

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

private:
  std::unique_ptr<TBars> FBars;
  QColor FAxisColor;
  bool FShowValues = false;
  TBarOrientation FBarOrientation = boVertical;
  std::string FTitle = "BarChart";
  QFont FTitleFont;
};

} // namespace hulvane
