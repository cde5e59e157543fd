/*
 * Joins the display-free grid base to a Qt scroll widget. Qt's key, mouse, wheel and tooltip
 * events are translated into base calls, and the actions, cursor codes and rectangles that come
 * back are turned into Qt calls. Painting draws the cells, then the selection frame, and also
 * moves the focused cell's button into place. In-place editing runs from ShowEditor to HideEditor,
 * which writes the text back through ApplyEditorText; FEditing is the state they share.
 */
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrinting.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include "controls/ui/ZtGridEditors.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace hulvane {

namespace {

// Right and Bottom lie just outside the rectangle, which is why DrawCell puts its lines at Right -
// 1 and Bottom - 1. QRect's two-point constructor would count that corner as inside, so the width
// and height form is used.
QRect GridQRect(const TZtPixelRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Gives only the horizontal flag; callers add the vertical one. Any value other than right or
// centre becomes left.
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
  RegisterGridClipboardHandler();
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer erases the background before a paint, so PaintGrid has to fill the whole client
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(200, 150);
  // FixedMetrics dereferences this pointer without a test, so it is set before the range
  // calculations below.
  FFixedMetrics = std::make_unique<TQtTextMetrics>(FFixedFont);
  SetTextMetrics(nullptr);
  UpdateHorizontalRange();
  UpdateVerticalRange();
  UpdateScrollBars();
  // The children are created last. HideEditor, HideButtons and TakeFocus test their pointers for
  // null, but ShowEditor and PlaceButtons do not and need a finished constructor.
  FEdit = new TZtGridInplaceEdit(*this);
  FListButton = new TZtGridListButton(*this);
  FCellButton = new TZtGridButton(*this);
  FCellSpin = new TZtGridSpinButton(*this);
}

TZtGrid::~TZtGrid() = default;

void TZtGrid::SetFixedFont(const QFont& Value) {
  FFixedFont = Value;
  // The metrics belong to one font, so they are rebuilt before ComponentChanged; whatever reads
  // FixedMetrics in response then measures with the new font.
  FFixedMetrics = std::make_unique<TQtTextMetrics>(FFixedFont);
  ComponentChanged(&FFixedFont);
}

int32_t TZtGrid::ClientWidth() const { return viewport()->width(); }
int32_t TZtGrid::ClientHeight() const { return viewport()->height(); }

void TZtGrid::SetClientSize(int32_t Width, int32_t Height) {
  // Adds the missing viewport size to the outer size. With a widget 200 wide, a viewport of 180
  // and a request for 300, it resizes to 200 + 300 - 180 = 320, which fits as long as the frame
  // and scroll bars keep their size.
  resize(width() + Width - ClientWidth(), height() + Height - ClientHeight());
}

void TZtGrid::Invalidate() { viewport()->update(); }
void TZtGrid::Repaint() { viewport()->update(); }

void TZtGrid::ScrollBarsChanged() {
  // Ends a nested call made while the setters below are still running. The limits and page size
  // are set before the position, so that the position meets the new range.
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
  // Qt stacks override cursors, so only the outermost call sets one. Begin, Begin, End, End counts
  // 1, 2, 1, 0: the cursor is set at the first and restored at the last. A surplus EndBusy changes
  // nothing.
  if (FBusy++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TZtGrid::EndBusy() {
  if (FBusy > 0 && --FBusy == 0) QApplication::restoreOverrideCursor();
}

QFont TZtGrid::CellFont(TFontStyles Style) const {
  QFont f = font();
  // Style 0 keeps the grid's font as it is, bold included. Any other style sets all four
  // attributes, so italic alone on a bold grid font gives italic without bold.
  if (Style != 0) {
    f.setBold(Style & (1u << fsBold));
    f.setItalic(Style & (1u << fsItalic));
    f.setUnderline(Style & (1u << fsUnderline));
    f.setStrikeOut(Style & (1u << fsStrikeOut));
  }
  return f;
}

const ITextMetrics& TZtGrid::CellMetrics(TFontStyles Style) const {
  // One slot for each combination of the four style bits, filled on first use. The returned
  // reference lasts until a font change empties the cache.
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
    // These metrics were measured with the old font; CellMetrics rebuilds them on demand.
    // FFixedFont is a separate copy and is not affected.
    for (auto& m : FCellMetrics) m.reset();
  }
  // DrawCell uses grey text while the grid is disabled, so the cells must be drawn again.
  if (Event->type() == QEvent::EnabledChange) Invalidate();
}

bool TZtGrid::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    // The event position is relative to the whole widget, while cells are located in viewport
    // coordinates.
    const QPoint p = viewport()->mapFrom(this, help->pos());
    std::string hint;
    TZtPixelRect rect;
    if (CellHint(p.x(), p.y(), hint, rect)) {
      // Given the rectangle, Qt hides the tip once the mouse leaves it.
      QToolTip::showText(help->globalPos(), QString::fromStdString(hint), viewport(),
                         GridQRect(rect));
    } else {
      QToolTip::hideText();
      // An ignored tooltip event lets Qt offer it to the parent widget.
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
  // The cells are drawn in four bands: the fixed corner, the fixed rows, the fixed columns, then
  // the data. Scrolled bands start at LeftIndex and TopIndex, so with one fixed column and
  // LeftIndex 5, columns 1 to 4 are skipped.
  for (int32_t r = 0; r < fr; ++r)
    for (int32_t c = 0; c < fc; ++c) DrawCell(Canvas, c, r, CellRect(c, r));
  for (int32_t r = 0; r < fr; ++r)
    for (int32_t c = LeftIndex(); c <= lastCol; ++c) DrawCell(Canvas, c, r, CellRect(c, r));
  for (int32_t c = 0; c < fc; ++c)
    for (int32_t r = TopIndex(); r <= lastRow; ++r) DrawCell(Canvas, c, r, CellRect(c, r));
  for (int32_t r = TopIndex(); r <= lastRow; ++r)
    for (int32_t c = LeftIndex(); c <= lastCol; ++c) DrawCell(Canvas, c, r, CellRect(c, r));
  // Comes after the cells because the frame is three pixels thick and would be partly covered by
  // cells drawn later.
  DrawSelectionFrame(Canvas);
  const TZtGridPosition f = FocusedPosition();
  // Done on each paint of a non-empty grid so that the buttons follow scrolling and resizing.
  // Without a focused cell, PlaceButtons hides all three.
  if (FocusedCell() && !IsCellInView(f.Col, f.Row)) HideButtons();
  else PlaceButtons();
  // The moving border while a column or row is resized.
  if (ResizingColumn() >= 0 || ResizingRow() >= 0) {
    QPen pen(Qt::black, 1, Qt::DotLine);
    Canvas.setPen(pen);
    if (ResizingColumn() >= 0) Canvas.drawLine(ResizePosition(), 0, ResizePosition(), ClientHeight());
    else Canvas.drawLine(0, ResizePosition(), ClientWidth(), ResizePosition());
  }
}

void TZtGrid::DrawCheckBox(QPainter& Canvas, const TZtPixelRect& Box, bool Checked) {
  QStyleOptionButton option;
  option.initFrom(viewport());
  option.rect = GridQRect(Box);
  // initFrom copies the viewport's general state but knows nothing of the check mark, so On or Off
  // is added here.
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
    // Leaves two pixels on each side and one for the line. In a cell 64 wide the text gets 59
    // pixels, from Left + 2 to Left + 60, and the line is at Left + 63.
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
  // The focused cell keeps its own background inside a selection, which sets it apart from the
  // highlighted cells. Its text uses the plain grid font and window text colour whatever the cell
  // specifies. For the text colour the later tests win: highlight over the cell's colour, and grey
  // over both when disabled.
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
    // Measuring "False" for either value keeps the box in one place when the value changes. With
    // T.Right 96, a text width of 28 and a height of 16, the box runs from 50 to 66. In a column
    // too narrow for it, the box is left out and only the text is drawn.
    const int w = QFontMetrics(f).horizontalAdvance(QStringLiteral("False"));
    const TZtPixelRect box{T.Right - w - 2 - T.Height(), T.Top, T.Right - w - 2, T.Bottom};
    if (T.Left < box.Left) DrawCheckBox(Canvas, box, GridValueToBoolean(cell.Value()));
    Canvas.setPen(textColor);
    Canvas.drawText(GridQRect(T), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                    GridCellText(cell.ValueAsString()));
    return;
  }
  if (cell.Format() == lfCheckBox) {
    // A square as wide as T is high, centred in the cell. For T from 4 to 96 across and 2 to 18
    // down, the sides are (100 - 16) / 2 = 42 and (100 + 16) / 2 = 58.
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
  // Keeps a partly scrolled frame from painting over the fixed cells. The save and restore pair
  // removes the clip again.
  Canvas.setClipRect(GridQRect(DataAreaRect()));
  const QColor ink = ToQColor(clWindowText);
  if (DragHandleShown()) {
    // Right and bottom are exclusive here. The bottom and right bars stop short of the corner to
    // set off the 3 by 3 handle: with F.Right 100, the bottom bar ends at 95, pixels 96 and 97
    // stay free, and the handle covers 98 to 100.
    const auto bar = [&](int l, int t, int r, int b) { Canvas.fillRect(QRect(l, t, r - l, b - t), ink); };
    bar(F.Left - 1, F.Top - 1, F.Right + 1, F.Top + 2);
    bar(F.Left - 1, F.Bottom - 2, F.Right - 4, F.Bottom + 1);
    bar(F.Left - 1, F.Top - 1, F.Left + 2, F.Bottom + 1);
    bar(F.Right - 2, F.Top - 1, F.Right + 1, F.Bottom - 4);
    bar(F.Right - 2, F.Bottom - 2, F.Right + 1, F.Bottom + 1);
  } else {
    QPen pen(ink, 3);
    // Miter joins keep the corners of the thick outline square.
    pen.setJoinStyle(Qt::MiterJoin);
    Canvas.setPen(pen);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(QRect(F.Left, F.Top, F.Width(), F.Height()));
  }
  Canvas.restore();
}

// ---------------------------------------------------------------------------------------------
// Editor children, keys and mouse

bool TZtGrid::IsEditorChild(const QWidget* Widget) const {
  return Widget && (Widget == FEdit || Widget == FListButton || Widget == FCellButton ||
                    Widget == FCellSpin || Widget == &FListButton->List());
}

// A cell has one format, so at most one of the three buttons is shown. Without a focused cell or
// the editing option, all are hidden.
void TZtGrid::PlaceButtons() {
  const TZtCell* cell = FocusedCell();
  const bool editing = cell && HasOption(loEditing);
  const TZtFormat format = cell ? cell->Format() : lfGeneral;
  const TZtGridPosition f = FocusedPosition();
  const auto place = [&](QWidget* w, bool shown, const TZtPixelRect& r) {
    if (!shown) {
      if (w->isVisible()) w->hide();
      return;
    }
    w->setGeometry(GridQRect(r));
    if (!w->isVisible()) w->show();
  };
  const TZtPixelRect cellRect = cell ? CellRect(f.Col, f.Row) : TZtPixelRect{};
  place(FListButton, editing && format == lfComboBox, GridButtonRect(cellRect, FButtonWidth, true));
  place(FCellButton, editing && (format == lfButton || format == lfCustomButton),
        GridButtonRect(cellRect, FButtonWidth, true));
  // The spin settings are loaded before the button is placed, so it appears with those of the
  // focused cell.
  if (editing && format == lfSpin) {
    FCellSpin->Logic().SetPixelPerInc(FocusedSpinOptions().PixelsPerIncrement);
    FCellSpin->Logic().SetEnableDragging(FocusedSpinOptions().EnableDragging);
  }
  place(FCellSpin, editing && format == lfSpin, GridSpinButtonRect(cellRect, FButtonWidth, true));
}

void TZtGrid::HideButtons() {
  // An open list is closed without accepting before its button disappears.
  if (FListButton && FListButton->ListVisible()) FListButton->CloseUp(false);
  for (QWidget* w : {static_cast<QWidget*>(FListButton), static_cast<QWidget*>(FCellButton),
                     static_cast<QWidget*>(FCellSpin)})
    if (w && w->isVisible()) w->hide();
}

void TZtGrid::TakeFocus() {
  if (!hasFocus() && !(FEdit && FEdit->hasFocus())) setFocus(Qt::OtherFocusReason);
}

void TZtGrid::CellButtonUp() { FCellButton->ButtonUp(); }

void TZtGrid::ShowEditor() {
  TZtCell* cell = FocusedCell();
  // Boolean and check box cells get no text editor, nor do fixed cells. Callers learn of a refusal
  // only through FEditing.
  if (!HasOption(loEditing) || !cell || IsFixedPosition(cell->Col(), cell->Row()) ||
      cell->Format() == lfBoolean || cell->Format() == lfCheckBox)
    return;
  // Set before the edit is shown and focused, so Editing already answers true while those calls
  // run.
  FEditing = true;
  FEdit->setGeometry(GridQRect(GridEditRect(CellRect(cell->Col(), cell->Row()))));
  FEdit->SetPreventCellExit(true);
  FEdit->setText(QString::fromStdString(GridEditorText(*cell, false)));
  FEdit->show();
  FEdit->setFocus(Qt::OtherFocusReason);
  FEdit->selectAll();
}

void TZtGrid::ShowEditorWithKey(const QString& Key) {
  ShowEditor();
  if (!FEditing) return;
  FEdit->SetPreventCellExit(false);
  FEdit->setText(QString::fromStdString(GridEditorText(*FocusedCell(), true)));
  // The selected text is replaced by the typed key: on a cell holding 12, typing 7 leaves 7 in the
  // edit.
  FEdit->selectAll();
  FEdit->TypeKey(Key);
}

void TZtGrid::HideEditor(bool Accept) {
  if (!FEdit) return;
  const bool wasEditing = FEditing;
  // Cleared before hiding and moving the focus. If either leads back here, the nested call finds
  // wasEditing false and does not apply the text a second time.
  FEditing = false;
  const bool hadFocus = FEdit->hasFocus();
  FEdit->hide();
  // The focus returns to the grid only if the edit had it, so a control that has already taken the
  // focus keeps it.
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  if (Accept && wasEditing) ApplyEditorText(FEdit->text().toStdString());
}

void TZtGrid::keyPressEvent(QKeyEvent* Event) {
  const bool ctrl = Event->modifiers() & Qt::ControlModifier;
  const bool shift = Event->modifiers() & Qt::ShiftModifier;
  TKey key = gkOther;
  switch (Event->key()) {
  case Qt::Key_Left: key = gkLeft; break;
  case Qt::Key_Right: key = gkRight; break;
  case Qt::Key_Up: key = gkUp; break;
  case Qt::Key_Down: key = gkDown; break;
  case Qt::Key_Home: key = gkHome; break;
  case Qt::Key_End: key = gkEnd; break;
  case Qt::Key_PageUp: key = gkPageUp; break;
  case Qt::Key_PageDown: key = gkPageDown; break;
  case Qt::Key_Return:
  case Qt::Key_Enter: key = gkEnter; break;
  case Qt::Key_Delete: key = gkDelete; break;
  case Qt::Key_F2: key = gkF2; break;
  case Qt::Key_A: key = gkA; break;
  case Qt::Key_C: key = gkC; break;
  case Qt::Key_V: key = gkV; break;
  default: break;
  }
  // Keys without a mapping go in as gkOther. The order matters: grid actions come first, then
  // typed characters, and only what is left reaches the scroll control.
  const TKeyAction action = KeyAction(key, shift, ctrl);
  if (action == kaCopy) {
    if (OnCopyKey) OnCopyKey(*this);
    return;
  }
  if (action == kaPaste) {
    if (OnPasteKey) OnPasteKey(*this);
    return;
  }
  if (action != kaNone) {
    ExecuteKeyAction(action);
    return;
  }
  // A typed character (backspace or 32 to 255) starts editing with it.
  const QString text = Event->text();
  // Ctrl is excluded because such combinations can produce control characters; Ctrl+H, for
  // example, can arrive as character 8, the same as backspace.
  if (!ctrl && text.size() == 1 && (text[0].unicode() == 8 || (text[0].unicode() >= 32 && text[0].unicode() <= 255))) {
    ShowEditorWithKey(text);
    return;
  }
  TZtScrollControl::keyPressEvent(Event);
}

void TZtGrid::mousePressEvent(QMouseEvent* Event) {
  if (!hasFocus() && !IsEditorChild(QApplication::focusWidget())) setFocus(Qt::MouseFocusReason);
  if (Event->button() != Qt::LeftButton) {
    TZtScrollControl::mousePressEvent(Event);
    return;
  }
  const QPoint p = Event->position().toPoint();
  // A click outside the open edit takes the focus away from it before LeftMouseDown handles the
  // click.
  if (FEditing && !FEdit->geometry().contains(p)) setFocus(Qt::MouseFocusReason);
  switch (LeftMouseDown(p.x(), p.y())) {
  case mcHSplit: viewport()->setCursor(Qt::SplitHCursor); break;
  case mcVSplit: viewport()->setCursor(Qt::SplitVCursor); break;
  case mcCross: viewport()->setCursor(Qt::CrossCursor); break;
  default: viewport()->unsetCursor(); break;
  }
}

void TZtGrid::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // The last argument tells a drag with the left button from plain hovering.
  switch (TZtGridBase::MouseMove(p.x(), p.y(), Event->buttons() & Qt::LeftButton)) {
  case mcHSplit: viewport()->setCursor(Qt::SplitHCursor); break;
  case mcVSplit: viewport()->setCursor(Qt::SplitVCursor); break;
  case mcCross: viewport()->setCursor(Qt::CrossCursor); break;
  default: viewport()->unsetCursor(); break;
  }
  TZtScrollControl::mouseMoveEvent(Event);
}

void TZtGrid::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    const QPoint p = Event->position().toPoint();
    LeftMouseUp(p.x(), p.y());
    // Drops the cursor of the finished drag; the next mouse move picks a fitting one again.
    viewport()->unsetCursor();
    return;
  }
  TZtScrollControl::mouseReleaseEvent(Event);
}

void TZtGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Qt sends a normal press before the double click, so LeftMouseDown has already handled the
  // first click when the editor opens on the focused cell.
  ShowEditor();
  TZtScrollControl::mouseDoubleClickEvent(Event);
}

void TZtGrid::wheelEvent(QWheelEvent* Event) {
  // A wheel turn that the base does not use goes on to the scroll control. One notch of a common
  // mouse wheel gives 120, negative when turned towards the user.
  if (MouseWheel(Event->angleDelta().y())) Event->accept();
  else TZtScrollControl::wheelEvent(Event);
}

void TZtGrid::focusOutEvent(QFocusEvent* Event) {
  TZtScrollControl::focusOutEvent(Event);
  // Only a real move of the focus to another control ends the selection.
  const QWidget* to = QApplication::focusWidget();
  // The focus widget is null when no widget of this application has the focus, for example after
  // switching to another program; the selection then stays.
  if (to && to != this && !IsEditorChild(to)) SelectNone();
}

} // namespace hulvane
