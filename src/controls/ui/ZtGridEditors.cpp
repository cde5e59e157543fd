/*
 * Lets the user change a grid cell by typing, picking from a drop-down list, pressing a cell
 * button or spinning, and passes the outcome to TZtGrid. The in-place edit and the three button
 * widgets are children of the grid's viewport and start hidden. Focus drives the edit: the
 * in-place edit accepts its text when it loses the focus, while the list button closes its list
 * without accepting. The spin button leaves its decisions to FLogic and supplies it with a timer
 * and cursor movement.
 */
#include "controls/ui/ZtGridEditors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QDateTime>
#include <QScreen>

#include "controls/ui/ZtGrid.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

void DrawGridButtonFace(QPainter& P, const QRect& R, TZtGridButtonState State) {
  P.fillRect(R, ToQColor(State == gbHot ? clBtnHighlight : clBtnFace));
  P.setPen(ToQColor(clWindowText));
  P.setBrush(Qt::NoBrush);
  P.drawRect(R.adjusted(0, 0, -1, -1));
  if (State == gbDown) P.fillRect(R.adjusted(1, 1, -1, -1), ToQColor(clBtnShadow));
}

// dy turns the triangle over. For Size 3 pointing down, integer division puts the base at c.y() -
// 1 and the tip at c.y() + 2.
void DrawArrow(QPainter& P, const QRect& R, bool Up, int Size) {
  const QPoint c = R.center();
  const int dy = Up ? -1 : 1;
  const QPolygon tri({QPoint(c.x() - Size, c.y() - dy * Size / 2), QPoint(c.x() + Size, c.y() - dy * Size / 2),
                      QPoint(c.x(), c.y() + dy * (Size + 1) / 2)});
  P.setBrush(ToQColor(clWindowText));
  P.setPen(Qt::NoPen);
  P.drawPolygon(tri);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// In-place edit

TZtGridInplaceEdit::TZtGridInplaceEdit(TZtGrid& Grid) : QLineEdit(Grid.viewport()), FGrid(Grid) {
  setFrame(false);
  hide();
}

// Characters other than backspace get key code 0, so keyPressEvent sees no navigation key and
// HandleCharacter judges them by their text alone.
void TZtGridInplaceEdit::TypeKey(const QString& Text) {
  // A backspace typed on the grid deletes the selected value as it would in the edit box.
  QKeyEvent key(QEvent::KeyPress, Text == QString(QChar(8)) ? Qt::Key_Backspace : 0, Qt::NoModifier, Text);
  keyPressEvent(&key);
}

// Returns true when the key is used up and false when QLineEdit should still process it. Enter and
// Escape come before the validity check, so they are not judged as characters.
bool TZtGridInplaceEdit::HandleCharacter(QKeyEvent* Event) {
  const QString t = Event->text();
  if (t.isEmpty()) return false;
  const char32_t ch = t.toUcs4().value(0);
  const bool ctrl = Event->modifiers() & Qt::ControlModifier;
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && ctrl) {
    if (!FGrid.HasOption(loAllowMultiCellEntry)) return true;
    FGrid.HideEditor(true);
    FGrid.MultiCellEntry(FGrid.SelectedRange());
    FGrid.setFocus();
    if (FGrid.RowForwarding()) FGrid.SetRow(FGrid.Row() + 1);
    return true;
  }
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    FGrid.HideEditor(true);
    FGrid.setFocus();
    if (FGrid.RowForwarding()) FGrid.SetRow(FGrid.Row() + 1);
    return true;
  }
  if (Event->key() == Qt::Key_Escape) {
    FGrid.HideEditor(false);
    FGrid.setFocus();
    return true;
  }
  // Control characters such as backspace pass through this check too. A refused character beeps
  // and is consumed, so the text stays unchanged.
  if (!GridEditIsValidChar(FGrid, ch, UserDecimalSeparator())) {
    Beep();
    return true;
  }
  if (ch < 32) return false;
  // Builds the text as it would be after this key, because QLineEdit has not inserted it yet. With
  // "Lon" in the box, "n" selected and "d" typed, start is 2, one character is removed and the
  // result is "Lod".
  QString after = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  after.remove(start, selectedText().size());
  after.insert(start, t);
  if (ch != U'.') {
    TZtAutoCompletion done;
    if (GridAutoComplete(FGrid, after.toStdString(), done)) {
      // The typed character is already part of the text that was completed, so returning true
      // keeps QLineEdit from inserting it again.
      setText(QString::fromStdString(done.Text));
      setSelection(done.SelStart, done.SelLength);
      return true;
    }
  }
  return false;
}

// Offers the key first to the grid, then to HandleCharacter and last to QLineEdit.
// GridEditKeyToGrid decides from the caret, Ctrl and FPreventCellExit whether a navigation key or
// Delete goes to the grid; if not, it falls through to the edit box.
void TZtGridInplaceEdit::keyPressEvent(QKeyEvent* Event) {
  TZtGridBase::TKey key = TZtGridBase::gkOther;
  switch (Event->key()) {
  case Qt::Key_Left: key = TZtGridBase::gkLeft; break;
  case Qt::Key_Right: key = TZtGridBase::gkRight; break;
  case Qt::Key_Up: key = TZtGridBase::gkUp; break;
  case Qt::Key_Down: key = TZtGridBase::gkDown; break;
  case Qt::Key_Home: key = TZtGridBase::gkHome; break;
  case Qt::Key_End: key = TZtGridBase::gkEnd; break;
  case Qt::Key_PageUp: key = TZtGridBase::gkPageUp; break;
  case Qt::Key_PageDown: key = TZtGridBase::gkPageDown; break;
  case Qt::Key_Delete: key = TZtGridBase::gkDelete; break;
  default: break;
  }
  const bool ctrl = Event->modifiers() & Qt::ControlModifier;
  // Without a selection, its start equals the cursor position: with the cursor behind "abc" the
  // caret is {3, 3, 0, 3}.
  const TZtEditCaret caret{cursorPosition(), hasSelectedText() ? selectionStart() : cursorPosition(),
                           static_cast<int32_t>(selectedText().size()), static_cast<int32_t>(text().size())};
  if (key != TZtGridBase::gkOther && GridEditKeyToGrid(key, ctrl, FPreventCellExit, caret)) {
    // A focus move of the grid ends the edit accepting its text.
    FGrid.ExecuteKeyAction(FGrid.KeyAction(key, Event->modifiers() & Qt::ShiftModifier, ctrl));
    return;
  }
  if (HandleCharacter(Event)) return;
  QLineEdit::keyPressEvent(Event);
}

void TZtGridInplaceEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // Hiding the editor can itself take the focus away, so the edit is ended only while the grid is
  // still editing and the box is visible.
  if (FGrid.Editing() && isVisible()) FGrid.HideEditor(true);
}

// ---------------------------------------------------------------------------------------------
// Drop-down list and its button

TZtGridPopupList::TZtGridPopupList(QWidget* Owner) : QListWidget(Owner) {
  // The list must not take the focus: its button cancels on focus loss, so the list would shut as
  // soon as it opened. The flags, WA_ShowWithoutActivating and NoFocus work together for this.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  move(-200, 0);
}

void TZtGridPopupList::mouseMoveEvent(QMouseEvent* Event) {
  if (QListWidgetItem* item = itemAt(Event->position().toPoint())) setCurrentItem(item);
  QListWidget::mouseMoveEvent(Event);
}

// The callback comes last because it hides the list. A release outside reports false, which the
// list button takes as a cancel.
void TZtGridPopupList::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton && OnRelease) OnRelease(rect().contains(Event->position().toPoint()));
}

// The list is a child of the button, so Qt deletes it together with the button.
TZtGridListButton::TZtGridListButton(TZtGrid& Grid)
    : QWidget(Grid.viewport()), FGrid(Grid), FActiveList(new TZtGridPopupList(this)) {
  setFocusPolicy(Qt::ClickFocus);
  hide();
  FActiveList->OnRelease = [this](bool Inside) { CloseUp(Inside); };
}

TZtGridListButton::~TZtGridListButton() = default;

void TZtGridListButton::SetItems(const std::string& S) { SetItems(SplitListItems(S)); }

// Replaces the whole list. DropDown fills it from the grid at each opening, so items set from
// elsewhere last only until then.
void TZtGridListButton::SetItems(const std::vector<std::string>& Items) {
  FActiveList->clear();
  for (const std::string& item : Items) FActiveList->addItem(QString::fromStdString(item));
}

void TZtGridListButton::DropDown() {
  if (FListVisible) return;
  SetItems(FGrid.DropDownItems());
  const int itemHeight = std::max(1, FActiveList->fontMetrics().height() + 2);
  int width = 100;
  if (const TZtCell* cell = FGrid.FocusedCell())
    width = FGrid.CellRect(cell->Col(), cell->Row()).Width();
  const QPoint bottomRight = mapToGlobal(QPoint(this->width(), height()));
  const TZtPixelRect button{bottomRight.x() - this->width(), bottomRight.y() - height(), bottomRight.x(),
                            bottomRight.y()};
  const int screenHeight = ScreenHeight ? ScreenHeight()
                                        : (screen() ? screen()->geometry().height() : 1024);
  const TZtPixelRect r = GridDropDownRect(button, FActiveList->count(), itemHeight, width, screenHeight);
  FActiveList->setGeometry(r.Left, r.Top, r.Width(), r.Height());
  FActiveList->show();
  // The button takes the focus first: an open editor closes accepting its text, and the grid
  // stays in its editing state while the list is shown.
  setFocus(Qt::OtherFocusReason);
  FGrid.SetEditingState(true);
  // Set last, so that a CloseUp triggered during the focus change returns at once.
  FListVisible = true;
}

// Accept takes the highlighted row; with no row highlighted the call acts as a cancel. On a closed
// list it does nothing, so a focus loss after an accepted choice has no further effect.
void TZtGridListButton::CloseUp(bool Accept) {
  if (!FListVisible) return;
  const int index = FActiveList->currentRow();
  if (index < 0 || index >= FActiveList->count()) Accept = false;
  TZtGridValue value;
  if (Accept) value = FActiveList->item(index)->text().toStdString();
  FActiveList->hide();
  FListVisible = false;
  FGrid.SetEditingState(false);
  if (Accept) {
    if (FGrid.OnEditDropDownCell) {
      const TZtGridPosition f = FGrid.FocusedPosition();
      FGrid.OnEditDropDownCell(FGrid, f.Col, f.Row, value);
    }
    FGrid.SetFocusedCellValue(value);
  }
}

void TZtGridListButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawGridButtonFace(p, rect(), FListVisible ? gbDown : FState);
  DrawArrow(p, rect(), false, 3);
}

void TZtGridListButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    if (FListVisible) CloseUp(false);
    else DropDown();
    update();
  }
  QWidget::mousePressEvent(Event);
}

// While the list is open, keys stay with it. Once it is closed they are sent to the grid, so
// typing still acts there although the button has the focus.
void TZtGridListButton::keyPressEvent(QKeyEvent* Event) {
  const bool alt = Event->modifiers() & Qt::AltModifier;
  if (FListVisible && !alt && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter ||
                               Event->key() == Qt::Key_Escape)) {
    CloseUp(Event->key() != Qt::Key_Escape);
    return;
  }
  if (FListVisible) {
    const int row = FActiveList->currentRow();
    // With 5 items, Down on the last row gives min(5, 4) = 4. With no row highlighted currentRow
    // is -1, so Down moves to row 0 and Up ends at max(-2, 0) = 0.
    if (Event->key() == Qt::Key_Down) FActiveList->setCurrentRow(std::min(row + 1, FActiveList->count() - 1));
    else if (Event->key() == Qt::Key_Up) FActiveList->setCurrentRow(std::max(row - 1, 0));
    else if (!Event->text().isEmpty()) {
      // The index found is used as a list row, so DropDownItems must still give the items in the
      // order in which the list was filled. A negative result leaves the highlight alone.
      const int found = FActiveList->Search.Key(Event->text().toUcs4().value(0),
                                                QDateTime::currentMSecsSinceEpoch(), FGrid.DropDownItems());
      if (found >= 0) FActiveList->setCurrentRow(found);
    }
    return;
  }
  QApplication::sendEvent(&FGrid, Event);
}

void TZtGridListButton::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  CloseUp(false);
}

void TZtGridListButton::enterEvent(QEnterEvent*) { FState = gbHot; update(); }
void TZtGridListButton::leaveEvent(QEvent*) { FState = gbNormal; update(); }

// ---------------------------------------------------------------------------------------------
// Cell button

TZtGridButton::TZtGridButton(TZtGrid& Grid) : QWidget(Grid.viewport()), FGrid(Grid) {
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void TZtGridButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawGridButtonFace(p, rect(), FState);
  p.setBrush(ToQColor(clWindowText));
  p.setPen(Qt::NoPen);
  const QPoint c = rect().center();
  for (int dx : {-4, 0, 4}) p.drawRect(c.x() + dx - 1, c.y() + 2, 2, 2);
}

void TZtGridButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FState = gbDown;
    update();
  }
  QWidget::mousePressEvent(Event);
}

// A click counts only if the release lies inside and the state is still gbDown; leaveEvent and
// ButtonUp reset it.
void TZtGridButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && FState == gbDown) {
    // repaint draws at once, where update would wait for the event loop, so the pressed face is up
    // to date before CellButtonClick runs.
    repaint();
    if (rect().contains(Event->position().toPoint())) FGrid.CellButtonClick();
    FState = gbNormal;
    update();
  }
  QWidget::mouseReleaseEvent(Event);
}

void TZtGridButton::leaveEvent(QEvent*) { FState = gbNormal; update(); }

// ---------------------------------------------------------------------------------------------
// Spin button

TZtGridSpinButton::TZtGridSpinButton(TZtGrid& Grid)
    : QWidget(Grid.viewport()), FGrid(Grid), FLogic(Grid) {
  setFocusPolicy(Qt::NoFocus);
  resize(14, 21);
  hide();
  // FLogic reaches Qt through these callbacks. The timer is not single-shot, so TimerTick is
  // called at each interval until StopTimer.
  FLogic.StartTimer = [this](int32_t Ms) { FRepeatTimer.start(Ms); };
  FLogic.StopTimer = [this] { FRepeatTimer.stop(); };
  FLogic.SetCursorScreenY = [](int32_t Y) { QCursor::setPos(QCursor::pos().x(), Y); };
  connect(&FRepeatTimer, &QTimer::timeout, this, [this] { FLogic.TimerTick(); });
}

// With dragging enabled and a height of 21, h is 10: the top half covers rows 0 to 9, the bottom
// half rows 11 to 20, and the drag bar rows 9 to 11. The bar is drawn last because it overlaps a
// border row of each half.
void TZtGridSpinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int h = height() / 2;
  const QRect top(0, 0, width(), FLogic.EnableDragging() ? h : h + 1);
  const QRect bottom(0, FLogic.EnableDragging() ? h + 1 : h, width(), height() - h - 1);
  DrawGridButtonFace(p, top, FLogic.Pressed() == TZtGridSpinLogic::spTop ? gbDown : gbNormal);
  DrawArrow(p, top, true, 2);
  DrawGridButtonFace(p, bottom, FLogic.Pressed() == TZtGridSpinLogic::spBottom ? gbDown : gbNormal);
  DrawArrow(p, bottom, false, 2);
  if (FLogic.EnableDragging())
    p.fillRect(QRect(0, h - 1, width(), 3), isEnabled() ? QColor(Qt::black) : ToQColor(clBtnFace));
}

void TZtGridSpinButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    // The button does not take the focus itself, so the grid is given it here. An open in-place
    // edit thereby accepts its text before MouseDown acts.
    FGrid.setFocus(Qt::MouseFocusReason);
    FLogic.MouseDown(Event->position().toPoint().y(), height());
    update();
  }
  QWidget::mousePressEvent(Event);
}

void TZtGridSpinButton::mouseMoveEvent(QMouseEvent* Event) {
  if (FLogic.Pressed() == TZtGridSpinLogic::spCentre) {
    const int screenHeight = screen() ? screen()->geometry().height() : 1024;
    FLogic.MouseMove(Event->position().toPoint().y(), Event->globalPosition().toPoint().y(), screenHeight);
  } else if (FLogic.Pressed() == TZtGridSpinLogic::spNone) {
    const auto part = FLogic.PartAt(Event->position().toPoint().y(), height());
    if (part == TZtGridSpinLogic::spCentre) setCursor(Qt::SplitVCursor);
    else unsetCursor();
  }
  QWidget::mouseMoveEvent(Event);
}

void TZtGridSpinButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FLogic.MouseUp();
    update();
  }
  QWidget::mouseReleaseEvent(Event);
}

} // namespace hulvane
