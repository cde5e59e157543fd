#include "controls/ui/ZtGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

QRect GridQRect(const TZtPixelRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

int GridQtAlignment(TZtAlignment a) {
  switch (a) {
  case laRightJustify: return Qt::AlignRight;
  case laCentre: return Qt::AlignHCenter;
  default: return Qt::AlignLeft;
  }
}

// At most 1,024 characters of a cell text are drawn.
QString GridCellText(const std::string& text) { return QString::fromStdString(text.substr(0, 1024)); }

} // namespace

TZtGrid::TZtGrid(QWidget* AParent) : TZtScrollControl(AParent), FFixedFont(font()) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(200, 150);
  FFixedMetrics = std::make_unique<TQtTextMetrics>(FFixedFont);
  SetTextMetrics(nullptr);
  UpdateHorizontalRange();
  UpdateVerticalRange();
  UpdateScrollBars();
}

TZtGrid::~TZtGrid() = default;

void TZtGrid::SetFixedFont(const QFont& Value) {
  FFixedFont = Value;
  FFixedMetrics = std::make_unique<TQtTextMetrics>(FFixedFont);
  ComponentChanged(&FFixedFont);
}

int32_t TZtGrid::ClientWidth() const { return viewport()->width(); }
int32_t TZtGrid::ClientHeight() const { return viewport()->height(); }

void TZtGrid::SetClientSize(int32_t Width, int32_t Height) {
  resize(width() + Width - ClientWidth(), height() + Height - ClientHeight());
}

void TZtGrid::Invalidate() { viewport()->update(); }
void TZtGrid::Repaint() { viewport()->update(); }

void TZtGrid::ScrollBarsChanged() {
  if (FSyncingBars) return;
  FSyncingBars = true;
  const TScrollRange& h = HorizontalBar();
  const TScrollRange& v = VerticalBar();
  HScrollBar().SetMin(h.Min);
  HScrollBar().SetMax(h.Max);
  HScrollBar().SetPageSize(std::max(h.PageSize, 0));
  HScrollBar().SetPosition(h.Position);
  VScrollBar().SetMin(v.Min);
  VScrollBar().SetMax(v.Max);
  VScrollBar().SetPageSize(std::max(v.PageSize, 0));
  VScrollBar().SetPosition(v.Position);
  FSyncingBars = false;
}

void TZtGrid::BeginBusy() {
  if (FBusy++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TZtGrid::EndBusy() {
  if (FBusy > 0 && --FBusy == 0) QApplication::restoreOverrideCursor();
}

QFont TZtGrid::CellFont(TFontStyles Style) const {
  QFont f = font();
  if (Style != 0) {
    f.setBold(Style & (1u << fsBold));
    f.setItalic(Style & (1u << fsItalic));
    f.setUnderline(Style & (1u << fsUnderline));
    f.setStrikeOut(Style & (1u << fsStrikeOut));
  }
  return f;
}

const ITextMetrics& TZtGrid::CellMetrics(TFontStyles Style) const {
  auto& m = FCellMetrics[Style & 15];
  if (!m) m = std::make_unique<TQtTextMetrics>(CellFont(Style));
  return *m;
}

const ITextMetrics& TZtGrid::FixedMetrics() const { return *FFixedMetrics; }

void TZtGrid::DoScrolling(TScrollBarKind Bar, int Position) {
  TZtGridBase::DoScrolling(Bar == sbHorizontal, Position);
}

void TZtGrid::resizeEvent(QResizeEvent* Event) {
  TZtScrollControl::resizeEvent(Event);
  Resized();
}

void TZtGrid::changeEvent(QEvent* Event) {
  TZtScrollControl::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    for (auto& m : FCellMetrics) m.reset();
  }
  if (Event->type() == QEvent::EnabledChange) Invalidate();
}

bool TZtGrid::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    const QPoint p = viewport()->mapFrom(this, help->pos());
    std::string hint;
    TZtPixelRect rect;
    if (CellHint(p.x(), p.y(), hint, rect)) {
      QToolTip::showText(help->globalPos(), QString::fromStdString(hint), viewport(),
                         GridQRect(rect));
    } else {
      QToolTip::hideText();
      Event->ignore();
    }
    return true;
  }
  return TZtScrollControl::event(Event);
}

void TZtGrid::Paint(QPainter& Canvas) { PaintGrid(Canvas); }

void TZtGrid::PaintGrid(QPainter& Canvas) {
  Canvas.fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), ToQColor(Color()));
  if (ColCount() == 0 || RowCount() == 0) return;
  const int32_t lastCol = LastPaintedColumn();
  const int32_t lastRow = LastPaintedRow();
  const int32_t fc = FixedColumns();
  const int32_t fr = FixedRows();
  for (int32_t r = 0; r < fr; ++r)
    for (int32_t c = 0; c < fc; ++c) DrawCell(Canvas, c, r, CellRect(c, r));
  for (int32_t r = 0; r < fr; ++r)
    for (int32_t c = LeftIndex(); c <= lastCol; ++c) DrawCell(Canvas, c, r, CellRect(c, r));
  for (int32_t c = 0; c < fc; ++c)
    for (int32_t r = TopIndex(); r <= lastRow; ++r) DrawCell(Canvas, c, r, CellRect(c, r));
  for (int32_t r = TopIndex(); r <= lastRow; ++r)
    for (int32_t c = LeftIndex(); c <= lastCol; ++c) DrawCell(Canvas, c, r, CellRect(c, r));
  DrawSelectionFrame(Canvas);
  const TZtGridPosition f = FocusedPosition();
  if (FocusedCell() && !IsCellInView(f.Col, f.Row)) HideButtons();
}

void TZtGrid::DrawCheckBox(QPainter& Canvas, const TZtPixelRect& Box, bool Checked) {
  QStyleOptionButton option;
  option.initFrom(viewport());
  option.rect = GridQRect(Box);
  option.state |= Checked ? QStyle::State_On : QStyle::State_Off;
  if (!isEnabled()) option.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Canvas, viewport());
}

void TZtGrid::DrawCell(QPainter& Canvas, int32_t Col, int32_t Row, const TZtPixelRect& Rect) {
  const TZtCell& cell = GetCell(Col, Row);
  TZtPixelRect R = Rect;
  const bool enabled = isEnabled();
  if (IsFixedPosition(Col, Row)) {
    QFont f = FFixedFont;
    Canvas.fillRect(GridQRect(R), ToQColor(FixedColor()));
    Canvas.setPen(ToQColor(FixedLineColor()));
    Canvas.drawLine(R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
    Canvas.drawLine(R.Right - 1, R.Bottom - 1, R.Left - 1, R.Bottom - 1);
    const QRect text(R.Left + 2, R.Top, R.Width() - 5, R.Height() - 1);
    QColor color = ToQColor(cell.ParentTextColor() ? clWindowText : cell.TextColor());
    if (!cell.ParentFontStyle()) {
      const TFontStyles s = cell.FontStyle();
      f.setBold(s & (1u << fsBold));
      f.setItalic(s & (1u << fsItalic));
      f.setUnderline(s & (1u << fsUnderline));
      f.setStrikeOut(s & (1u << fsStrikeOut));
    }
    if (!enabled) color = ToQColor(clGrayText);
    Canvas.setFont(f);
    Canvas.setPen(color);
    const int wrap = cell.Multiline() ? Qt::TextWordWrap : Qt::TextSingleLine;
    Canvas.drawText(text, GridQtAlignment(cell.TextAlignment()) | Qt::AlignVCenter | wrap,
                    GridCellText(cell.ValueAsString()));
    return;
  }
  const TZtGridPosition focus = FocusedPosition();
  const bool focused = focus.Col == Col && focus.Row == Row;
  TColor background = cell.ParentColor() ? Color() : cell.Color();
  if (IsCellSelected(Col, Row) && !focused) background = clHighlight;
  QFont f = CellFont(focused || cell.ParentFontStyle() ? 0 : cell.FontStyle());
  QColor textColor = ToQColor(focused || cell.ParentTextColor() ? clWindowText : cell.TextColor());
  if (IsCellSelected(Col, Row) && !focused) textColor = ToQColor(clHighlightText);
  if (!enabled) textColor = ToQColor(clGrayText);
  Canvas.fillRect(GridQRect(R), ToQColor(background));
  Canvas.setPen(ToQColor(GridLineColor()));
  const bool cols = HasOption(loColumnLines);
  const bool rows = HasOption(loRowLines);
  if (cols) Canvas.drawLine(R.Right - 1, R.Top, R.Right - 1, rows ? R.Bottom - 1 : R.Bottom);
  if (rows) Canvas.drawLine(R.Right - 1, R.Bottom - 1, R.Left - 1, R.Bottom - 1);
  TZtPixelRect T{R.Left + 4, R.Top + 2, R.Right - 4, R.Bottom - 2};
  Canvas.setFont(f);
  Canvas.setPen(textColor);
  if (cell.Format() == lfBoolean) {
    const int w = QFontMetrics(f).horizontalAdvance(QStringLiteral("False"));
    const TZtPixelRect box{T.Right - w - 2 - T.Height(), T.Top, T.Right - w - 2, T.Bottom};
    if (T.Left < box.Left) DrawCheckBox(Canvas, box, GridValueToBoolean(cell.Value()));
    Canvas.setPen(textColor);
    Canvas.drawText(GridQRect(T), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                    GridCellText(cell.ValueAsString()));
    return;
  }
  if (cell.Format() == lfCheckBox) {
    const TZtPixelRect box{(T.Left + T.Right + T.Top - T.Bottom) / 2, T.Top,
                           (T.Left + T.Right + T.Bottom - T.Top) / 2, T.Bottom};
    DrawCheckBox(Canvas, box, GridValueToBoolean(cell.Value()));
    return;
  }
  const int wrap = cell.Multiline() ? Qt::TextWordWrap : Qt::TextSingleLine;
  Canvas.drawText(GridQRect(T), GridQtAlignment(cell.TextAlignment()) | Qt::AlignTop | wrap,
                  GridCellText(cell.ValueAsString()));
}

void TZtGrid::DrawSelectionFrame(QPainter& Canvas) {
  TZtPixelRect F;
  if (!SelectionFrame(F)) return;
  Canvas.save();
  Canvas.setClipRect(GridQRect(DataAreaRect()));
  const QColor ink = ToQColor(clWindowText);
  if (DragHandleShown()) {
    const auto bar = [&](int l, int t, int r, int b) { Canvas.fillRect(QRect(l, t, r - l, b - t), ink); };
    bar(F.Left - 1, F.Top - 1, F.Right + 1, F.Top + 2);
    bar(F.Left - 1, F.Bottom - 2, F.Right - 4, F.Bottom + 1);
    bar(F.Left - 1, F.Top - 1, F.Left + 2, F.Bottom + 1);
    bar(F.Right - 2, F.Top - 1, F.Right + 1, F.Bottom - 4);
    bar(F.Right - 2, F.Bottom - 2, F.Right + 1, F.Bottom + 1);
  } else {
    QPen pen(ink, 3);
    pen.setJoinStyle(Qt::MiterJoin);
    Canvas.setPen(pen);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(QRect(F.Left, F.Top, F.Width(), F.Height()));
  }
  Canvas.restore();
}

} // namespace hulvane
