/*
 * Paints a line chart and turns mouse, menu, clipboard and print requests into calls on the chart
 * model. DrawGraph is the shared painting path: it asks the model for a layout and draws it,
 * whether the painter belongs to the buffer in Paint, the image in RenderImage or a printer. Paint
 * then adds what belongs to the screen alone, the query label and the zoom band, from the state
 * the mouse handlers leave behind. A gesture runs from MouseDown through MouseMove to MouseUp with
 * FIsMouseDown set, and the mode must not change in between. The model reports changes through
 * OnInvalidate, which schedules a repaint.
 */
#include "controls/ui/ZtGraph.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "controls/ui/QtTextMetrics.h"
#include "controls/ui/ZtGraphForm.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"
#include "foundation/ui/ZtSystemPrinter.h"

namespace hulvane {

namespace {

Qt::PenStyle GraphQtPenStyle(TPenStyle Style) {
  switch (Style) {
  case psDash: return Qt::DashLine;
  case psDot: return Qt::DotLine;
  case psDashDot: return Qt::DashDotLine;
  case psDashDotDot: return Qt::DashDotDotLine;
  case psClear: return Qt::NoPen;
  default: return Qt::SolidLine;
  }
}

QPoint GraphQPoint(TPoint P) { return {P.X, P.Y}; }

// TRect excludes its right and bottom edges while a QRect made from two points includes them,
// hence the - 1: Left 10 and Right 20 cover the pixels 10 to 19, a width of 10.
QRect GraphQRect(const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); }

// A pen of the given width in device pixels; width 0 is the thinnest line of the device.
QPen GraphPen(TColor Color, int Width, Qt::PenStyle Style = Qt::SolidLine) {
  QPen pen(ToQColor(Color));
  pen.setWidth(std::max(0, Width));
  pen.setStyle(Style);
  // Flat caps end the stroke at its end points; Qt's default square cap would lengthen each line,
  // and each dash, by half the pen width at both ends.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

std::string GraphApplicationTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  return name.toStdString();
}

} // namespace

TZtGraph::TZtGraph(QWidget* AParent) : TZtBorderControl(AParent) {
  resize(200, 160);
  QFont font(QStringLiteral("Arial"));
  setFont(font);
  FTitleFont = font;
  // The title is set two points larger than the chart font, so a 9 point font gives an 11 point
  // title.
  FTitleFont.setPointSizeF(font.pointSizeF() + 2);
  FTitleFont.setBold(true);
  setAutoFillBackground(false);
  // Paint covers the whole control with its buffer, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, moves arrive only while a button is held, and the modify mode could not
  // change the cursor over a point.
  setMouseTracking(true);
  FModel.OnInvalidate = [this] { update(); };
  SetAutoPopup(true);
}

TZtGraph::~TZtGraph() {
  // The model is a member and is destroyed after this body has run. Clearing the callback keeps a
  // late notification from calling update() on a half-destroyed control.
  FModel.OnInvalidate = nullptr;
  // Our series on the clipboard stay readable (they are text), so nothing is withdrawn.
}

void TZtGraph::SetTitleFont(const QFont& Value) {
  FTitleFont = Value;
  update();
}

void TZtGraph::SetChartFont(const QFont& Value) {
  setFont(Value);
  update();
}

void TZtGraph::ConstructionCompleted() {
  // SetUsePopupMenu or SetMouseModes may already have built the menu, in which case it is kept.
  if (FUsePopupMenu && !FMenu) BuildPopupMenu();
}

void TZtGraph::SetMouseMode(TZtGraphMouseMode Value) {
  // A gesture must end in the mode it began in, because MouseUp picks its closing step by
  // FMouseMode. A zoom switched to pan half way would never apply its band.
  if (FIsMouseDown) return;
  FMouseMode = Value;
  switch (Value) {
  case lgmPan: setCursor(Qt::OpenHandCursor); break;
  case lgmZoom: setCursor(Qt::CrossCursor); break;
  // The modify mode starts with the plain cursor too; MouseMove sets its cursor according to what
  // lies under the mouse.
  default: unsetCursor(); break;
  }
}

void TZtGraph::SetMouseModes(const TZtGraphMouseModes& Value) {
  FMouseModes = Value;
  // The Interaction submenu is filled once, when the menu is built, so a new set of modes needs a
  // new menu. The current mode is left as it is, even if the set does not contain it.
  if (FUsePopupMenu) {
    FreePopupMenu();
    BuildPopupMenu();
  }
}

void TZtGraph::SetUsePopupMenu(bool Value) {
  FUsePopupMenu = Value;
  if (Value && !FMenu) BuildPopupMenu();
  if (!Value) FreePopupMenu();
}

void TZtGraph::FreePopupMenu() {
  if (!FMenu) return;
  // Detach the menu before deleting it, so that the base class is not left with a pointer to a
  // dead menu. The submenu and the actions are children of FMenu and go with it.
  SetPopupMenu(nullptr);
  delete FMenu;
  FMenu = nullptr;
}

void TZtGraph::BuildPopupMenu() {
  if (FMenu) return;
  FMenu = new QMenu(this);
  QAction* properties = FMenu->addAction(QStringLiteral("Properties"), [this] { Properties(); });
  FMenu->setDefaultAction(properties);
  FMenu->addSeparator();
  if (!FMouseModes.empty()) {
    QMenu* interaction = FMenu->addMenu(QStringLiteral("Interaction"));
    const std::pair<const char*, TZtGraphMouseMode> items[] = {
        {"Query", lgmQueryValue}, {"Zoom", lgmZoom}, {"Pan", lgmPan}, {"Modify", lgmModify}, {"User", lgmUser}};
    for (const auto& [caption, mode] : items) {
      // Modes outside the allowed set get no entry.
      if (!FMouseModes.count(mode)) continue;
      QAction* a = interaction->addAction(QString::fromLatin1(caption));
      a->setCheckable(true);
      // UpdateMenu compares this number with the current mode to decide which entry carries the
      // check mark.
      a->setData(static_cast<int>(mode));
      // FMenu is the context object, so the connection ends with the menu. The init-capture copies
      // the mode, since the loop variable is gone by the time the entry is clicked.
      QObject::connect(a, &QAction::triggered, FMenu, [this, mode = mode] { SetMouseMode(mode); });
    }
  }
  FMenu->addAction(QStringLiteral("Default Axes Setting"), [this] { FModel.DefaultAxesSetting(); });
  FMenu->addSeparator();
  FMenu->addAction(QStringLiteral("Copy"), [this] { CopyToClipboard(); });
  QAction* paste = FMenu->addAction(QStringLiteral("Paste"), [this] { PasteFromClipboard(); });
  // UpdateMenu finds this action by its object name, so the two strings must stay the same.
  paste->setObjectName(QStringLiteral("Paste"));
  FMenu->addSeparator();
  FMenu->addAction(QStringLiteral("Print"), [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
      // The wrapper is declared after the QPrinter it points to and is therefore destroyed first.
      // The empty title passed below makes Print use its default document title.
      TZtSystemPrinter system(&printer);
      Print(system, std::string());
    }
  });
  FMenu->addAction(QStringLiteral("Print Settings..."), [this] {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
  });
  QObject::connect(FMenu, &QMenu::aboutToShow, FMenu, [this] { UpdateMenu(); });
  SetPopupMenu(FMenu);
}

void TZtGraph::UpdateMenu() {
  if (!FMenu) return;
  for (QAction* a : FMenu->actions()) {
    if (a->objectName() == QStringLiteral("Paste")) a->setEnabled(CanPaste());
    // Clicking a checkable entry toggles it by itself, even if SetMouseMode ignored the request.
    // Setting each mark afresh here brings the menu back in line with FMouseMode. A mode that is
    // not offered, such as the initial lgmUser with the default set, leaves every entry unchecked.
    if (QMenu* sub = a->menu())
      for (QAction* m : sub->actions()) m->setChecked(m->data().toInt() == static_cast<int>(FMouseMode));
  }
}

void TZtGraph::DrawMarker(QPainter& Canvas, TPoint P, TPointType Type, int Scale, bool Halo) {
  const int s = std::max(1, Scale);
  // At scale 1 the half size is a fixed pixel count; above that it is k * s / 2 in whole numbers.
  // A circle has half size 5 at scale 1, 7 at scale 3 (15 / 2) and 10 at scale 4.
  auto half = [&](int atOne, int k) { return s == 1 ? atOne : (k * s) / 2; };
  const int px = P.X, py = P.Y;
  switch (Type) {
  case ptCircle: {
    const int a = half(5, 5);
    // Both corners belong to the rectangle, so the - 1 makes it 2 * a pixels wide: with a = 5 it
    // runs from px - 5 to px + 4, which is 10 pixels.
    Canvas.drawEllipse(QRect(QPoint(px - a, py - a), QPoint(px + a - 1, py + a - 1)));
    break;
  }
  case ptSquare: {
    const int a = half(4, 5);
    Canvas.drawRect(QRect(QPoint(px - a, py - a), QPoint(px + a - 1, py + a - 1)));
    break;
  }
  case ptTriangle: {
    const int u = half(2, 1);
    // The apex lies 3 * u above the point and the base u below it. With u = 2 the triangle is 8
    // pixels high and 8 wide.
    Canvas.drawPolygon(QPolygon({QPoint(px, py - 3 * u), QPoint(px - 2 * u, py + u), QPoint(px + 2 * u, py + u)}));
    break;
  }
  case ptCross:
  case ptSmallCross:
  case ptPlus: {
    const int a = Type == ptSmallCross ? half(3, 3) : half(4, 5);
    // The full form runs from -a to +a on both diagonals, the short one starts a pixel further in:
    // with a = 4, from -3 to +4. The plus sign ignores the flag.
    auto lines = [&](bool full) {
      if (Type == ptPlus) {
        Canvas.drawLine(px, py - a, px, py + a);
        Canvas.drawLine(px - a, py, px + a, py);
      } else if (full) {
        Canvas.drawLine(px - a, py - a, px + a, py + a);
        Canvas.drawLine(px - a, py + a, px + a, py - a);
      } else {
        Canvas.drawLine(px - a + 1, py - a + 1, px + a, py + a);
        Canvas.drawLine(px - a + 1, py + a - 1, px + a, py - a);
      }
    };
    // The halo is a wider stroke in the brush colour, laid down first so that the marker stands
    // out from the series line running through it. Drawn afterwards it would cover the marker. The
    // caller's pen is put back for the marker itself.
    if (Halo && Canvas.brush().style() != Qt::NoBrush) {
      const QPen kept = Canvas.pen();
      QPen halo(Canvas.brush().color());
      halo.setWidth(3);
      Canvas.setPen(halo);
      lines(Type == ptCross);
      Canvas.setPen(kept);
    }
    lines(false);
    break;
  }
  default: break;
  }
}

void TZtGraph::DrawChartPoint(double X, double Y, TPointType PointType, QPainter& ACanvas) {
  // Only the closed shapes are drawn; other point types are ignored. Pen and brush are whatever
  // the caller has set on the canvas, for example inside OnCustomDraw.
  if (PointType == ptCircle || PointType == ptSquare || PointType == ptTriangle)
    DrawMarker(ACanvas, FModel.ClientPoint(X, Y), PointType, FModel.IntegerScale(), false);
}

void TZtGraph::DrawSeries(TZtSeries& Series, QPainter& Canvas, int Scale) {
  Canvas.setPen(GraphPen(Series.Color(), Series.LineWidth() * Scale, GraphQtPenStyle(Series.LineType())));
  const std::vector<TPoint> pixels = FModel.SeriesPixels(Series);
  if (Series.DrawsSmoothed()) {
    // A smoothed line is one continuous stroke, so a dash pattern runs on through its many short
    // pieces instead of restarting at each.
    QPolygon line;
    for (TPoint p : pixels) line << GraphQPoint(p);
    Canvas.drawPolyline(line);
  } else {
    // Each segment on its own, so that dash patterns restart at every point.
    for (size_t i = 1; i < pixels.size(); ++i) Canvas.drawLine(GraphQPoint(pixels[i - 1]), GraphQPoint(pixels[i]));
  }
  if (Series.PointType() == ptNoMarker) return;
  // Markers get a thin solid pen, so that neither the width nor the dash pattern of the line
  // distorts them.
  Canvas.setPen(GraphPen(Series.Color(), 1));
  // This relies on the order of TPointType: ptCross and the values after it are drawn with lines
  // only. For them the brush serves as the halo colour, so it takes the chart's background; closed
  // shapes are filled with the series colour.
  const bool lineMarker = Series.PointType() >= ptCross;
  Canvas.setBrush(ToQColor(lineMarker ? FModel.ChartColor() : Series.Color()));
  for (int i = 0; i < Series.Count(); ++i)
    DrawMarker(Canvas, FModel.ClientPoint(Series.GetPoint(i)->X(), Series.GetPoint(i)->Y()), Series.PointType(), Scale,
               true);
}

void TZtGraph::DrawGraph(const QRect& ARect, QPainter& ACanvas, int IntegerScale) {
  const int s = std::max(1, IntegerScale);
  ACanvas.save();
  // Laid out with the metrics of the device drawn on: a printer's fonts take many more pixels
  // than the screen's, and labels measured on the screen would run into the chart on paper.
  QPaintDevice* device = ACanvas.device();
  const TQtTextMetrics fontMetrics(font(), device);
  const TQtTextMetrics titleMetrics(FTitleFont, device);
  // QRect::right() and bottom() are the last pixels inside, TRect wants the first ones outside: a
  // width of 200 starting at 0 gives right() 199 and Right 200.
  const TRect bounds{ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1};
  const TZtGraphLayout l = FModel.DrawGraph(bounds, fontMetrics, titleMetrics, s);
  // The background is filled even when there is no room for a chart, because the pixmap and image
  // behind the painter start out with undefined contents.
  ACanvas.fillRect(ARect, ToQColor(FModel.Color()));
  if (!l.DrawChart) {
    ACanvas.restore();
    return;
  }
  const QColor textColor = palette().color(QPalette::WindowText);
  const TColor fontColor = FromQColor(textColor);
  ACanvas.setFont(font());
  // The layout gives the top of each text, while drawText expects the baseline, so the ascent is
  // added: a top of 40 with an ascent of 11 draws at 51.
  const int ascent = QFontMetrics(font(), device).ascent();
  if (l.ShowLegend) {
    ACanvas.setPen(GraphPen(fontColor, s));
    ACanvas.setBrush(ToQColor(FModel.Color()));
    ACanvas.drawRect(GraphQRect(l.LegendBox));
    for (const TZtGraphLegendEntry& e : l.Legend) {
      ACanvas.setBrush(ToQColor(e.Color));
      ACanvas.drawRect(GraphQRect(e.Swatch));
      ACanvas.drawText(e.TextAt.X, e.TextAt.Y + ascent, QString::fromStdString(e.Name));
    }
  }
  if (l.ShowTitle) {
    ACanvas.setFont(FTitleFont);
    ACanvas.setPen(textColor);
    ACanvas.drawText(l.TitleAt.X, l.TitleAt.Y + QFontMetrics(FTitleFont, device).ascent(),
                     QString::fromStdString(FModel.Title()));
    ACanvas.setFont(font());
  }
  ACanvas.setPen(textColor);
  if (l.ShowXTitle)
    ACanvas.drawText(l.XTitleAt.X, l.XTitleAt.Y + ascent, QString::fromStdString(FModel.XAxis().Title()));
  if (l.ShowYTitle) {
    ACanvas.save();
    // Moving the origin to the title's position and turning by -90 degrees makes the text run
    // upwards. In the turned system the ascent points right, so the baseline lies that far to the
    // right of YTitleAt. The inner save and restore keep the rotation away from what follows.
    ACanvas.translate(l.YTitleAt.X, l.YTitleAt.Y);
    ACanvas.rotate(-90);
    ACanvas.drawText(0, ascent, QString::fromStdString(FModel.YAxis().Title()));
    ACanvas.restore();
  }
  ACanvas.setPen(GraphPen(FModel.ChartColor(), s));
  ACanvas.setBrush(ToQColor(FModel.ChartColor()));
  ACanvas.drawRect(GraphQRect(l.ChartRect));
  ACanvas.setBrush(Qt::NoBrush);
  const TDataRect& w = l.DataWindow;
  // Takes data coordinates and maps both ends to pixels through the model; the tick marks below
  // come from the layout already in pixels.
  auto line = [&](double x0, double y0, double x1, double y1) {
    ACanvas.drawLine(GraphQPoint(FModel.ClientPoint(x0, y0)), GraphQPoint(FModel.ClientPoint(x1, y1)));
  };
  for (const TZtGraphTick& t : l.XTicks) {
    if (FModel.XAxis().GridLines()) {
      ACanvas.setPen(GraphPen(FModel.GridLinesColor(), s, GraphQtPenStyle(FModel.GridLinesStyle())));
      line(t.Value, w.MinY, t.Value, w.MaxY);
    }
    ACanvas.setPen(GraphPen(fontColor, s));
    ACanvas.drawLine(GraphQPoint(t.MarkFrom), GraphQPoint(t.MarkTo));
    ACanvas.drawText(t.LabelAt.X, t.LabelAt.Y + ascent, QString::fromStdString(t.Label));
  }
  for (const TZtGraphTick& t : l.YTicks) {
    if (FModel.YAxis().GridLines()) {
      ACanvas.setPen(GraphPen(FModel.GridLinesColor(), s, GraphQtPenStyle(FModel.GridLinesStyle())));
      line(w.MinX, t.Value, w.MaxX, t.Value);
    }
    ACanvas.setPen(GraphPen(fontColor, s));
    ACanvas.drawLine(GraphQPoint(t.MarkFrom), GraphQPoint(t.MarkTo));
    ACanvas.drawText(t.LabelAt.X, t.LabelAt.Y + ascent, QString::fromStdString(t.Label));
  }
  // The axis lines come after the grid, at twice its width, so that grid lines do not cut through
  // them.
  ACanvas.setPen(GraphPen(fontColor, 2 * s));
  line(l.CrossX, w.MinY, l.CrossX, w.MaxY);
  line(w.MinX, l.CrossY, w.MaxX, l.CrossY);
  if (FModel.ShowChartBorder()) {
    // A polyline does not close itself, so the first corner is repeated as the fifth point.
    ACanvas.drawPolyline(QPolygon({GraphQPoint(FModel.ClientPoint(w.MinX, w.MinY)),
                                   GraphQPoint(FModel.ClientPoint(w.MinX, w.MaxY)),
                                   GraphQPoint(FModel.ClientPoint(w.MaxX, w.MaxY)),
                                   GraphQPoint(FModel.ClientPoint(w.MaxX, w.MinY)),
                                   GraphQPoint(FModel.ClientPoint(w.MinX, w.MinY))}));
  }
  // From here on drawing is confined to the plot area, so points outside the data window do not
  // spill over labels or title. OnCustomDraw paints under the same clip.
  ACanvas.setClipRect(GraphQRect(l.ClipRect));
  for (int i = 0; i < FModel.Series().Count(); ++i) DrawSeries(*FModel.Series().GetSeries(i), ACanvas, s);
  ACanvas.setBrush(Qt::SolidPattern);
  if (OnCustomDraw) {
    try {
      OnCustomDraw(this, this, ACanvas);
    } catch (...) {
      // Undo the save() made at the start before passing the exception on, so that the caller's
      // painter keeps its own font, pen and clip.
      ACanvas.restore();
      throw;
    }
  }
  ACanvas.restore();
}

QImage TZtGraph::RenderImage() {
  // At least one pixel each way, because a painter cannot be opened on an empty image.
  QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  QPainter painter(&image);
  DrawGraph(QRect(0, 0, image.width(), image.height()), painter, 1);
  return image;
}

void TZtGraph::Paint(QPainter& Canvas) {
  // Drawn off screen first, so that the chart never flickers.
  QPixmap buffer(std::max(1, width()), std::max(1, height()));
  {
    // The painter lives in its own block so that it has finished with the buffer before the buffer
    // is copied to the canvas.
    QPainter painter(&buffer);
    DrawGraph(QRect(0, 0, buffer.width(), buffer.height()), painter, 1);
    if (FShowQuery) {
      const TSeriesQueryResult r = FModel.Series().QueryNearest(FQueryMouse);
      const TPoint p = r.ClientPoint;
      // The nearest point is labelled only if it lies inside the chart and closer than 20: a
      // squared distance of 361 gives 19 and shows the label, 400 gives exactly 20 and does not.
      if (r.SqrDistance < 1e33 && PointInRect(p, FModel.ChartRect()) && std::sqrt(r.SqrDistance) < 20) {
        painter.setFont(font());
        const QColor tipText = palette().color(QPalette::ToolTipText);
        painter.setPen(tipText);
        painter.drawLine(p.X, p.Y - 3, p.X, p.Y + 3);
        painter.drawLine(p.X - 3, p.Y, p.X + 3, p.Y);
        painter.drawLine(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
        painter.drawLine(p.X - 3, p.Y + 3, p.X + 3, p.Y - 3);
        const TQtTextMetrics metrics(font());
        const TZtGraphQueryLabel label = FModel.QueryLabel(p, r, metrics, {0, 0, width(), height()});
        // The leader line goes first, so that the filled box covers its end.
        painter.drawLine(GraphQPoint(p), GraphQPoint(label.LeaderTo));
        painter.setBrush(palette().color(QPalette::ToolTipBase));
        painter.drawRect(GraphQRect(label.Box));
        painter.drawText(label.TextAt.X, label.TextAt.Y + QFontMetrics(font()).ascent(), QString::fromStdString(label.Text));
      }
    }
    if (FIsMouseDown && FMouseMode == lgmZoom) {
      QPen band(Qt::black);
      band.setStyle(Qt::DotLine);
      painter.setPen(band);
      painter.setBrush(Qt::NoBrush);
      // A drag may go up or to the left, which leaves the rectangle with negative size until it is
      // normalized.
      painter.drawRect(FDragRect.normalized());
    }
  }
  Canvas.drawPixmap(0, 0, buffer);
}

// Only records the position and repaints at once; the search for the nearest point happens in
// Paint.
void TZtGraph::QueryStep(int X, int Y) {
  FShowQuery = true;
  FQueryMouse = {X, Y};
  repaint();
}

void TZtGraph::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!hasFocus()) setFocus();
  if (Button != mbLeft) return;
  // Set before the mode is examined, so that the modify branch can withdraw it when no point is
  // hit. Later moves then count as hovering and MouseUp does not call EndModify.
  FIsMouseDown = true;
  switch (FMouseMode) {
  case lgmUser: TZtBorderControl::MouseDown(Button, Shift, X, Y); break;
  case lgmQueryValue: QueryStep(X, Y); break;
  case lgmPan:
    FModel.BeginPan();
    FInitialMousePoint = {X, Y};
    break;
  case lgmZoom: FDragRect = QRect(QPoint(X, Y), QPoint(X, Y)); break;
  case lgmModify:
    FInitialMousePoint = {X, Y};
    if (!FModel.PickPoint({X, Y})) FIsMouseDown = false;
    break;
  }
}

void TZtGraph::MouseMove(TShiftState Shift, int X, int Y) {
  if (!FIsMouseDown) {
    if (FMouseMode == lgmModify) {
      if (FModel.PointAtMouse(X, Y))
        setCursor(Qt::SizeAllCursor);
      else
        unsetCursor();
      return;
    }
    TZtBorderControl::MouseMove(Shift, X, Y);
    return;
  }
  switch (FMouseMode) {
  case lgmUser: TZtBorderControl::MouseMove(Shift, X, Y); break;
  case lgmQueryValue: QueryStep(X, Y); break;
  case lgmPan:
    // The start point stays fixed during the drag, so each step passes the whole distance since
    // the press and not the distance since the last move.
    FModel.PanStep(FInitialMousePoint, {X, Y});
    repaint();
    break;
  case lgmZoom:
    FDragRect.setBottomRight(QPoint(X, Y));
    repaint();
    break;
  case lgmModify:
    setCursor(FModel.DragPoint(FInitialMousePoint, {X, Y}) == gddHorizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    repaint();
    break;
  }
}

void TZtGraph::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FIsMouseDown) {
    // Cleared before the repaints below, because Paint draws the zoom band for as long as the flag
    // is set.
    FIsMouseDown = false;
    switch (FMouseMode) {
    case lgmQueryValue:
      FShowQuery = false;
      repaint();
      break;
    case lgmZoom: {
      const QRect band = FDragRect.normalized();
      if (!FModel.ZoomToBand({band.left(), band.top(), band.right(), band.bottom()})) update();
      repaint();
      break;
    }
    case lgmModify: FModel.EndModify(); break;
    default: break;
    }
  }
  TZtBorderControl::MouseUp(Button, Shift, X, Y);
}

void TZtGraph::CopyToClipboard() {
  auto* data = new QMimeData();
  data->setText(QString::fromStdString(FModel.ClipboardText()));
  data->setData(QString::fromLatin1(ZtGraphSeriesMimeType), QByteArray::fromStdString(FModel.SeriesXml()));
  // The same clipboard entry carries text, series XML and a picture, and the receiving program
  // takes the form it understands. The clipboard takes ownership of the data object.
  data->setImageData(RenderImage());
  QGuiApplication::clipboard()->setMimeData(data);
}

// Offers the series alone, without text or picture; the properties form copies this way.
void TZtGraph::CopyDataToClipboard() {
  auto* data = new QMimeData();
  data->setData(QString::fromLatin1(ZtGraphSeriesMimeType), QByteArray::fromStdString(FModel.SeriesXml()));
  QGuiApplication::clipboard()->setMimeData(data);
}

bool TZtGraph::CanPaste() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(QString::fromLatin1(ZtGraphSeriesMimeType));
}

void TZtGraph::PasteFromClipboard() {
  if (!CanPaste()) return;
  const QByteArray xml = QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(ZtGraphSeriesMimeType));
  FModel.AppendSeriesFromXml(xml.toStdString());
}

void TZtGraph::PrintOn(QPainter& Canvas, const TZtGraphPrintPlacement& Placement) {
  const TRect& r = Placement.Rect;
  DrawGraph(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), Canvas, Placement.Scale);
}

void TZtGraph::Print() {
  TBusyCursor busy;
  TZtSystemPrinter printer;
  const auto placement = GraphPagePlacement(printer.PageWidthPixels(), printer.PageHeightPixels(), width(), height());
  // Without a usable placement the method leaves before BeginDocument, so no empty document is
  // started.
  if (!placement) return;
  printer.BeginDocument(GraphApplicationTitle() + " - Graph");
  try {
    // Without a canvas nothing is drawn, but the document is still ended. EndDocument runs on the
    // exception path too, so a begun document does not stay open.
    if (QPainter* canvas = printer.Canvas()) PrintOn(*canvas, *placement);
  } catch (...) {
    printer.EndDocument();
    throw;
  }
  printer.EndDocument();
}

void TZtGraph::Print(TZtPrinter& APrinter, const std::string& ATitle) {
  TBusyCursor busy;
  // Fits the chart inside the printer's margins, where the overload without arguments works from
  // the full page size.
  const auto placement = GraphMarginPlacement(APrinter.MarginRectPixels(), width(), height());
  if (!placement) return;
  APrinter.BeginDocument(ATitle.empty() ? GraphApplicationTitle() + " - Graph" : ATitle);
  try {
    if (QPainter* canvas = APrinter.Canvas()) PrintOn(*canvas, *placement);
  } catch (...) {
    APrinter.EndDocument();
    throw;
  }
  APrinter.EndDocument();
}

void TZtGraph::Properties() {
  TZtGraphForm form(this);
  // The graph must be assigned before exec(), since that is what fills the controls. Edits reach
  // the chart as they are made, so the dialog's result is not needed.
  form.AssignGraph(this);
  form.exec();
}

} // namespace hulvane
