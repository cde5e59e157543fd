/*
 * Keeps a list of bars and paints them with a title and axis, then answers which bar lies under a
 * click. A change to a bar or to the list goes through TBars::Changed, which asks the chart for a
 * repaint unless an update is open. paintEvent copies names and values into the layout, draws what
 * comes back and stores each rectangle in its bar. BarAt searches those stored rectangles, so hits
 * match the last paint rather than values set since.
 */
#include "pointcloud/ui/BarChart.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ui/QtTextMetrics.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"

namespace hulvane {

namespace {

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

} // namespace

void TBar::SetName(const std::string& AValue) {
  FName = AValue;
  FBars.Changed();
}

void TBar::SetValue(int AValue) {
  FValue = AValue;
  FBars.Changed();
}

void TBar::SetColor(const QColor& AValue) {
  FColor = AValue;
  FBars.Changed();
}

TBar& TBars::Add() {
  // Taken before the bar is appended, while Count() still equals the new bar's index; the first
  // bar gets DefaultBarColor(0).
  const TBarRGB C = DefaultBarColor(Count());
  FList.push_back(std::unique_ptr<TBar>(new TBar(*this)));
  FList.back()->FColor = QColor(C.Red, C.Green, C.Blue);
  Changed();
  return *FList.back();
}

TBar& TBars::GetBar(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

void TBars::Clear() {
  FList.clear();
  Changed();
}

void TBars::EndUpdate() {
  // The flag is not a counter, so the first EndUpdate closes the update however many BeginUpdate
  // calls came before it.
  if (!FUpdating) return;
  FUpdating = false;
  Changed();
}

void TBars::Changed() {
  if (!FUpdating) FBarChart.update();
}

TBarChart::TBarChart(QWidget* AParent) : QWidget(AParent), FBars(std::make_unique<TBars>(*this)) {
  // Qt does not erase the background with this attribute, so paintEvent has to cover the whole
  // widget; its filled image does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  FAxisColor = palette().color(QPalette::WindowText);
  QFont F("Arial");
  setFont(F);
  FTitleFont = F;
  // A Qt font sized in pixels reports a point size of -1, so the title is enlarged in whichever
  // unit the font uses.
  if (FTitleFont.pointSizeF() > 0) FTitleFont.setPointSizeF(FTitleFont.pointSizeF() + 2);
  else FTitleFont.setPixelSize(FTitleFont.pixelSize() + 2);
  FTitleFont.setBold(true);
  resize(160, 160);
}

TBarChart::~TBarChart() = default;

void TBarChart::SetAxisColor(const QColor& AValue) {
  FAxisColor = AValue;
  update();
}

void TBarChart::SetShowValuesOnBars(bool AValue) {
  FShowValues = AValue;
  update();
}

void TBarChart::SetBarOrientation(TBarOrientation AValue) {
  FBarOrientation = AValue;
  update();
}

void TBarChart::SetTitle(const std::string& AValue) {
  FTitle = AValue;
  update();
}

void TBarChart::SetTitleFont(const QFont& AValue) {
  FTitleFont = AValue;
  update();
}

TBar* TBarChart::BarAt(int X, int Y) const {
  for (int i = 0; i < FBars->Count(); ++i) {
    const TRect& R = FBars->GetBar(i).FVisualRect;
    // Right and bottom are exclusive: a bar from 10 to 20 is hit at 10 to 19, and a neighbour
    // starting at 20 takes the next pixel.
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return &FBars->GetBar(i);
  }
  return nullptr;
}

void TBarChart::paintEvent(QPaintEvent*) {
  QImage Image(size(), QImage::Format_RGB32);
  const QColor Back = palette().color(QPalette::Window);
  Image.fill(Back);
  std::vector<TBarChartBar> Bars;
  for (int i = 0; i < FBars->Count(); ++i) Bars.push_back({FBars->GetBar(i).Name(), FBars->GetBar(i).Value()});
  const TQtTextMetrics TitleMetrics(FTitleFont), Metrics(font());
  const TBarChartLayout L = LayoutBarChart({0, 0, width(), height()}, FTitle, TitleMetrics, Metrics, Bars,
                                           FBarOrientation, FShowValues);
  QPainter P(&Image);
  if (!FTitle.empty()) {
    P.setFont(FTitleFont);
    P.setPen(palette().color(QPalette::WindowText));
    P.drawText(QRect(L.TitleAt.X, L.TitleAt.Y, TitleMetrics.TextWidth(FTitle) + 2, TitleMetrics.TextHeight(FTitle)),
               Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(FTitle));
  }
  P.setFont(font());
  P.setPen(FAxisColor);
  P.drawLine(L.AxisStart.X, L.AxisStart.Y, L.AxisCorner.X, L.AxisCorner.Y);
  P.drawLine(L.AxisCorner.X, L.AxisCorner.Y, L.AxisEnd.X, L.AxisEnd.Y);
  for (const TBarChartTick& T : L.Ticks) {
    P.drawLine(T.From.X, T.From.Y, T.To.X, T.To.Y);
    P.drawText(QRect(T.LabelAt.X, T.LabelAt.Y, Metrics.TextWidth(T.Label) + 2, Metrics.TextHeight(T.Label)),
               Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(T.Label));
  }
  // Set after the axis and tick labels, which may lie outside the plot. The extra 1 keeps the
  // plot's right and bottom edge pixels inside the clip.
  P.setClipRect(ToQRect({L.Plot.Left, L.Plot.Top, L.Plot.Right + 1, L.Plot.Bottom + 1}));
  for (size_t i = 0; i < L.Bars.size(); ++i) {
    TBar& Bar = FBars->GetBar(static_cast<int>(i));
    const TBarChartBarPlace& Place = L.Bars[i];
    Bar.FVisualRect = Place.Rect;
    const QRect R = ToQRect(Place.Rect);
    P.fillRect(R, Bar.Color());
    // A one-pixel outline covers one pixel more than its rectangle's size, so a 20 pixel wide bar
    // is outlined with width 19 to stay within its fill.
    if (FBarOrientation == boVertical) P.drawRect(R.adjusted(0, 0, -1, -1));
    const QString Text = QString::fromStdString(Place.Label);
    const int w = Metrics.TextWidth(Place.Label), h = Metrics.TextHeight(Place.Label);
    P.save();
    if (FBarOrientation == boVertical) {
      // Written upwards from its start.
      P.translate(Place.LabelAt.X, Place.LabelAt.Y);
      // After the turn, x runs up the screen and y to the right, so a box of w by h takes h pixels
      // across and w upwards from LabelAt.
      P.rotate(-90);
      if (Place.LabelOutside) P.fillRect(QRect(0, 0, w, h), Back);
      P.drawText(QRect(0, 0, w + 2, h), Qt::AlignLeft | Qt::AlignTop, Text);
    } else {
      if (Place.LabelOutside) P.fillRect(QRect(Place.LabelAt.X, Place.LabelAt.Y, w, h), Back);
      P.drawText(QRect(Place.LabelAt.X, Place.LabelAt.Y, w + 2, h), Qt::AlignLeft | Qt::AlignTop, Text);
    }
    P.restore();
  }
  // Painting on the image has to end before the image is drawn to the widget.
  P.end();
  QPainter Screen(this);
  Screen.drawImage(0, 0, Image);
}

void TBarChart::mousePressEvent(QMouseEvent* AEvent) {
  QWidget::mousePressEvent(AEvent);
  if (OnBarClick) {
    const QPoint At = AEvent->position().toPoint();
    OnBarClick(this, BarAt(At.x(), At.y()));
  }
}

} // namespace hulvane
