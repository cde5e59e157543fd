/*
 * Puts a parameter grid on screen with Qt and turns Qt events into calls on the grid. A repaint
 * fills the background, paints header and value cells one by one, then places the control that
 * belongs to the selected cell. The text editor, list button, image button and spin button are
 * children of the viewport; each keeps a reference to the grid and hands its result back through
 * calls such as EndEdit, ApplyEditValue, CellButtonClick and SpinBy. Focus is the state they
 * share: an editor that loses it commits its text and an open list closes, so the order of focus
 * changes, hiding and committing matters throughout.
 */
#include "controls/ui/ZtParameterGrid.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFocusEvent>
#include <QFontInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>
#include <climits>

#include "controls/ui/ZtImageList.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

// Passes a width and height rather than two corners, because QRect's corner form counts the right
// and bottom edge as inside. Here Right and Bottom lie one past the last pixel, which is why lines
// are drawn at Right - 1.
QRect PgQRect(const TZtPixelRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// Cuts the text before converting it, so that eliding and drawing a very long value costs a
// bounded amount of work. The limit counts bytes of UTF-8, not characters.
QString PgText(const std::string& Text) { return QString::fromStdString(Text.substr(0, 1024)); }

// The flat colours with the window text as the frame, as the cell buttons draw them.
TZtCustomStyleColors PgButtonColors() {
  // C is a local copy, so the changed frame colour is not written back to the shared style.
  TZtCustomStyleColors C = ControlStyles().CustomiseStyle();
  C.FlatButtonFrameColor = clWindowText;
  return C;
}

// Both conditions must hold. When either fails, the Paint methods of the cell buttons take their
// other drawing branches.
bool PgFlatLook() { return UxThemeActive() && ControlStyles().Enabled(); }

// Pressed wins over hot: with both set the result is 3, hot alone gives 2 and neither gives 0.
int PgButtonState(bool Pressed, bool Hot) { return Pressed ? 3 : (Hot ? 2 : 0); }

// Names the keys that may have a meaning for the grid while the editor is open. KeyGoesToGrid
// reads gkOther as "stays in the editor", apart from Tab and Escape, which it tests by themselves.
TZtGridBase::TKey PgEditKey(int QtKey) {
  switch (QtKey) {
  case Qt::Key_Left: return TZtGridBase::gkLeft;
  case Qt::Key_Right: return TZtGridBase::gkRight;
  case Qt::Key_Up: return TZtGridBase::gkUp;
  case Qt::Key_Down: return TZtGridBase::gkDown;
  case Qt::Key_Home: return TZtGridBase::gkHome;
  case Qt::Key_End: return TZtGridBase::gkEnd;
  case Qt::Key_PageUp: return TZtGridBase::gkPageUp;
  case Qt::Key_PageDown: return TZtGridBase::gkPageDown;
  case Qt::Key_Delete: return TZtGridBase::gkDelete;
  default: return TZtGridBase::gkOther;
  }
}

} // namespace

// ---- in-place editor -----------------------------------------------------------------------------

TPGInplaceEdit::TPGInplaceEdit(TZtParameterGrid& AOwner) : QLineEdit(AOwner.viewport()), FOwner(AOwner) {
  // As a child of the viewport the editor can use cell rectangles without converting them.
  // ClickFocus keeps it out of the Tab order, and it stays hidden until SetRect places it.
  setFrame(false);
  setFocusPolicy(Qt::ClickFocus);
  hide();
}

// Insets the editor by two pixels on each side: a cell at (10, 30) of 100 x 20 gives an editor at
// (12, 32) of 96 x 16. The lower bound of 0 covers cells narrower than the insets.
void TPGInplaceEdit::SetRect(const TZtPixelRect& ARect) {
  setGeometry(ARect.Left + 2, ARect.Top + 2, std::max(0, ARect.Width() - 4), std::max(0, ARect.Height() - 4));
  setTextMargins(2, 0, 2, 0);
  show();
  // MoveEditor comes through here as well, so the editor takes the focus only from the grid itself
  // and never from another widget the user is working in.
  if (FOwner.hasFocus()) setFocus(Qt::OtherFocusReason);
}

// Moving the focus to the grid runs focusOutEvent, which commits the text if the grid still
// reports Editing(). A caller that wants the text dropped must end the editing first.
void TPGInplaceEdit::Hide() {
  if (!isVisible()) return;
  // The grid takes the focus first, so that hiding moves it nowhere else.
  if (hasFocus()) FOwner.setFocus(Qt::OtherFocusReason);
  hide();
}

// Describes the caret to GridEditKeyToGrid, which decides who gets the key. With "12.50" in the
// editor, "50" selected and the cursor at the end, Caret holds 5, 3, 2 and 5; without a selection
// the second number equals the cursor and the third is 0. Ordinary characters return early and
// stay in the editor.
bool TPGInplaceEdit::KeyGoesToGrid(QKeyEvent* Event) const {
  const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
  const bool Alt = Event->modifiers() & Qt::AltModifier;
  const TZtEditCaret Caret{cursorPosition(), hasSelectedText() ? selectionStart() : cursorPosition(),
                           static_cast<int32_t>(selectedText().size()), static_cast<int32_t>(text().size())};
  const bool Tab = Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab;
  const bool Escape = Event->key() == Qt::Key_Escape;
  const TZtGridBase::TKey Key = PgEditKey(Event->key());
  if (!Tab && !Escape && Key == TZtGridBase::gkOther) return false;
  return GridEditKeyToGrid(Key, Ctrl, FPreventCellExit, Caret, Escape, Tab, Alt);
}

// Returns true when the character is dealt with and false when QLineEdit should still process the
// event. The OnKeyPress hook runs before the checks, so they judge the character it leaves behind;
// a 0 ends the handling.
bool TPGInplaceEdit::HandleCharacter(QKeyEvent* Event) {
  QString Typed = Event->text();
  // These keys get one fixed code each, whatever text the event carries, so the comparisons below
  // hold for the main and the keypad Enter alike.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) Typed = QString(QChar(13));
  if (Event->key() == Qt::Key_Escape) Typed = QString(QChar(27));
  if (Event->key() == Qt::Key_Backspace) Typed = QString(QChar(8));
  if (Typed.isEmpty()) return false;
  char32_t Ch = Typed.toUcs4().value(0);
  if (FOwner.OnKeyPress) FOwner.OnKeyPress(&FOwner, Ch);
  if (Ch == 0) return true;
  if (Ch == 13) {
    FOwner.EndEdit(true);
    FOwner.setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (Ch == 27) {
    // Editing ends without the text before the focus moves. The other way round, focusOutEvent
    // would run first and commit with EndEdit(true).
    FOwner.EndEdit(false);
    FOwner.setFocus(Qt::OtherFocusReason);
    return true;
  }
  // A refused character is reported as handled, so that QLineEdit does not insert it after the
  // beep. Backspace passes through this test too.
  if (!FOwner.EditIsValidChar(Ch, UserDecimalSeparator())) {
    Beep();
    return true;
  }
  // Backspace, the point and control codes go to QLineEdit without completion. Completing after a
  // Backspace would put back the tail the user has just removed.
  if (Ch == 8 || Ch == U'.' || Ch < 32) return false;
  // Builds the text as it would stand after the key, with the character replacing any selection.
  // With "Red" in the editor, "ed" selected and "o" typed, After is "Ro"; if AutoComplete answers
  // "Rose", the editor shows "Rose" with "se" selected, and the next character overwrites that
  // tail.
  QString After = text();
  const int Start = hasSelectedText() ? selectionStart() : cursorPosition();
  After.remove(Start, selectedText().size());
  After.insert(Start, QString::fromUcs4(&Ch, 1));
  std::string Completed;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
  if (!FOwner.AutoComplete(After.toStdString(), Completed, SelStart, SelLength)) return false;
  const QString Item = QString::fromStdString(Completed);
  // setText drops the selection, so the completed tail has to be selected after it.
  setText(Item);
  // Positions in the editor's characters: the typed part stays, the rest is selected.
  setSelection(static_cast<int>(After.size()), static_cast<int>(Item.size() - After.size()));
  return true;
}

// Offers each key first to the grid, then to the character checks, and last to QLineEdit. The
// order lets navigation keys leave the cell before the editor can use them to move its caret.
void TPGInplaceEdit::keyPressEvent(QKeyEvent* Event) {
  if (KeyGoesToGrid(Event)) {
    FOwner.EditorKeyDown(Event);
    // Escape also arrives as a character, which closes the editor without its text.
    if (Event->key() != Qt::Key_Escape) return;
  }
  if (HandleCharacter(Event)) return;
  QLineEdit::keyPressEvent(Event);
}

void TPGInplaceEdit::keyReleaseEvent(QKeyEvent* Event) {
  if (FOwner.OnKeyUp) {
    // The hook gets the grid as sender, not the editor, so a handler sees one source for both.
    // QLineEdit receives the release whatever the hook does.
    uint16_t Key = VirtualKeyOf(Event->key());
    FOwner.OnKeyUp(&FOwner, Key, ShiftStateOf(Event->modifiers()));
  }
  QLineEdit::keyReleaseEvent(Event);
}

// Leaving the editor commits its text. The widget that receives the focus is noted first, because
// ending the edit can pull the focus to the grid; afterwards it gets the focus back. It is null
// when no widget of the application has the focus, and then nothing is restored. During
// destruction no commit is attempted.
void TPGInplaceEdit::focusOutEvent(QFocusEvent* Event) {
  if (FOwner.Editing() && !FOwner.WindowDestroying()) {
    QWidget* Receiver = QApplication::focusWidget();
    FOwner.EndEdit(true);
    if (Receiver && Receiver != this && Receiver != &FOwner) Receiver->setFocus(Qt::OtherFocusReason);
  }
  QLineEdit::focusOutEvent(Event);
}

// ---- popup list ----------------------------------------------------------------------------------

TPGPopupList::TPGPopupList(QWidget* AOwner) : QListWidget(AOwner) {
  // The popup neither activates its window nor accepts the focus, so the keyboard stays with the
  // list button, which forwards the keys. It remains left of the screen origin until DropDown
  // gives it a place.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMouseTracking(true);
  move(-200, 0);
}

void TPGPopupList::Hide() {
  if (isVisible()) hide();
}

std::vector<std::string> TPGPopupList::ItemTexts() const {
  std::vector<std::string> Items;
  for (int I = 0; I < count(); ++I) Items.push_back(item(I)->text().toStdString());
  return Items;
}

std::string TPGPopupList::FindPrefixItem(const std::string& Text) const {
  return FindItemByPrefix(ItemTexts(), Text);
}

// The result says whether the key is a search character (32 to 255), not whether a row matched. An
// unmatched letter therefore also counts as used, and QListWidget does not start its own
// type-ahead search with it.
bool TPGPopupList::SearchKey(char32_t Key) {
  const int32_t Found = FSearch.Key(Key, QDateTime::currentMSecsSinceEpoch(), ItemTexts());
  if (Found >= 0) setCurrentRow(Found);
  return Key >= 32 && Key <= 255;
}

// With mouse tracking on, the row under the mouse becomes current without a press, and that is the
// row CloseUp reads later.
void TPGPopupList::mouseMoveEvent(QMouseEvent* Event) {
  if (QListWidgetItem* Item = itemAt(Event->position().toPoint())) setCurrentItem(Item);
  QListWidget::mouseMoveEvent(Event);
}

// The base class goes first, so the current row is settled before OnRelease closes the list. A
// release outside the popup arrives as false and cancels.
void TPGPopupList::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton && OnRelease) OnRelease(rect().contains(Event->position().toPoint()));
}

// Backspace and Escape start the search afresh and are still passed on; a search character stops
// here.
void TPGPopupList::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Escape) {
    FSearch.Clear();
  } else if (!Event->text().isEmpty() && SearchKey(Event->text().toUcs4().value(0))) {
    return;
  }
  QListWidget::keyPressEvent(Event);
}

// ---- list button ---------------------------------------------------------------------------------

TPGListButton::TPGListButton(TZtParameterGrid& AOwner)
    : TZtCustomControl(AOwner.viewport()), FOwner(AOwner), FActiveList(new TPGPopupList(this)) {
  // The popup is a Qt child of this button and is deleted with it, so the destructor has nothing
  // to do. Its release hook leads straight to CloseUp.
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  hide();
  FActiveList->hide();
  FActiveList->OnRelease = [this](bool Inside) { CloseUp(Inside); };
}

TPGListButton::~TPGListButton() = default;

// Aligns the button with the right edge of the cell. For a cell from (10, 40) to (110, 60) and a
// button width of 16, the styled place is x 94, y 39, 16 x 21, covering the grid lines; the plain
// one is x 94, y 40, 15 x 19, leaving the last column and row free for them. The geometry is set
// only when it differs, since painting calls this.
void TPGListButton::PlaceAtCell(int32_t Row, int32_t Col) {
  const TZtPixelRect R = FOwner.CellRect(Row, Col);
  const int32_t W = FOwner.ButtonWidth();
  const QRect Place = ControlStyles().Enabled() ? QRect(R.Right - W, R.Top - 1, W, R.Height() + 1)
                                                : QRect(R.Right - W, R.Top, W - 1, R.Height() - 1);
  if (geometry() != Place) setGeometry(Place);
  update();
}

void TPGListButton::SetItems(const std::string& S) { SetItems(SplitListItems(S)); }

void TPGListButton::SetItems(const std::vector<std::string>& Items) {
  FActiveList->clear();
  for (const std::string& Item : Items) FActiveList->addItem(QString::fromStdString(Item));
}

// Fetches the items anew on each opening, so the list follows the current value and parameter.
// Does nothing while the list is open.
void TPGListButton::DropDown() {
  if (FListVisible) return;
  SetItems(FOwner.DropDownItems());
  const int32_t ItemHeight = std::max(1, FActiveList->fontMetrics().height() + 2);
  // The list is one pixel wider than the selected column. Without a valid column the button's own
  // width stands in.
  const int32_t Col = FOwner.SelectedColumn();
  const int32_t Width =
      (Col >= 0 && Col < FOwner.ColumnCount() ? FOwner.GetColumnItem(Col)->Width() : this->width()) + 1;
  // The popup is a window of its own, so its place is worked out in screen coordinates, starting
  // from the bottom right corner of the button.
  const QPoint BottomRight = mapToGlobal(QPoint(this->width(), height()));
  const TZtPixelRect Button{BottomRight.x() - this->width(), BottomRight.y() - height(), BottomRight.x(),
                            BottomRight.y()};
  // A ScreenHeight hook takes precedence over the real screen; 1024 serves only when there is
  // neither.
  const int ScreenH = ScreenHeight ? ScreenHeight() : (screen() ? screen()->geometry().height() : 1024);
  const TZtPixelRect R = GridDropDownRect(Button, FActiveList->count(), ItemHeight, Width, ScreenH);
  FActiveList->setGeometry(R.Left, R.Top, R.Width(), R.Height());
  FActiveList->show();
  FActiveList->raise();
  // With the focus on the button, keyPressEvent can forward keys to the list, and losing the focus
  // closes it.
  setFocus(Qt::OtherFocusReason);
  FListVisible = true;
  update();
}

// Single way out of an open list. The text is copied before anything is hidden or applied, and the
// flag is cleared before TakeFocus, because moving the focus runs focusOutEvent and so calls
// CloseUp(false) again; that inner call must find the list closed and return.
void TPGListButton::CloseUp(bool Accept) {
  if (!FListVisible) return;
  const int Index = FActiveList->currentRow();
  // Accepting without a current row turns into a cancel, so that no empty text is applied to the
  // cell.
  if (Index < 0 || Index >= FActiveList->count()) Accept = false;
  const std::string Text = Accept ? FActiveList->item(Index)->text().toStdString() : std::string();
  FActiveList->Hide();
  FListVisible = false;
  FDraggedIntoList = false;
  if (Accept) FOwner.ApplyEditValue(TParameterValue{Text});
  FOwner.TakeFocus();
  update();
}

void TPGListButton::Hide() {
  hide();
  // The list-shown flag stays, so that the next press on the button only closes.
  FActiveList->Hide();
}

void TPGListButton::Paint(QPainter& Canvas) {
  // The button keeps its pressed look for as long as the list is open, not just while the mouse is
  // down.
  const int State = PgButtonState(FPressed || FListVisible, FHot);
  if (PgFlatLook())
    ControlStyles().FlatArrowButton(Canvas, rect(), 3, State, adDown, PgButtonColors());
  else
    DrawComboArrowButton(Canvas, UxThemeActive() ? rect() : rect().adjusted(-1, -1, 1, 1), State);
}

// A press on an open list's button closes it without a choice. Accepting the event keeps the press
// from travelling on to the viewport, where the grid would treat it as a click on the cell.
void TPGListButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    if (FListVisible) {
      CloseUp(false);
    } else {
      FTracking = true;
      FPressed = rect().contains(Event->position().toPoint());
      DropDown();
    }
    update();
  }
  Event->accept();
}

void TPGListButton::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (Event->buttons() == Qt::NoButton && rect().contains(P) && !FHot) {
    FHot = true;
    update();
  }
  // While the button that opened the list is held, the pressed look follows the mouse in and out.
  // Qt keeps sending the moves to this widget during the drag, so the position is mapped through
  // screen coordinates to see whether it has reached the list.
  if (FTracking) {
    const bool Inside = rect().contains(P);
    if (Inside != FPressed) {
      FPressed = Inside;
      update();
    }
    const QPoint InList = FActiveList->viewport()->mapFromGlobal(Event->globalPosition().toPoint());
    if (FListVisible && FActiveList->viewport()->rect().contains(InList)) {
      // A drag from the button into the list picks the item under the mouse.
      FTracking = false;
      FDraggedIntoList = true;
    }
  }
  // From here the drag selects rows on behalf of the popup, which receives no mouse events of its
  // own until the button is released.
  if (FDraggedIntoList) {
    const QPoint InList = FActiveList->viewport()->mapFromGlobal(Event->globalPosition().toPoint());
    if (QListWidgetItem* Item = FActiveList->itemAt(InList)) FActiveList->setCurrentItem(Item);
    return;
  }
  TZtCustomControl::mouseMoveEvent(Event);
}

void TPGListButton::mouseReleaseEvent(QMouseEvent* Event) {
  FTracking = false;
  FPressed = false;
  update();
  // Ends a drag: over the list the current row is accepted, elsewhere it is cancelled. After a
  // plain click the flag is not set and the list stays open for a second click.
  if (FDraggedIntoList && Event->button() == Qt::LeftButton) {
    const QPoint InList = FActiveList->viewport()->mapFromGlobal(Event->globalPosition().toPoint());
    CloseUp(FActiveList->viewport()->rect().contains(InList));
    return;
  }
  TZtCustomControl::mouseReleaseEvent(Event);
}

// With the list open, Enter accepts and Escape cancels; other keys, and these together with Alt,
// go to the popup, which cannot take the focus to receive them itself. With the list closed, keys
// take the normal path of the base class.
void TPGListButton::keyPressEvent(QKeyEvent* Event) {
  if (!FListVisible) {
    TZtCustomControl::keyPressEvent(Event);
    return;
  }
  const bool Alt = Event->modifiers() & Qt::AltModifier;
  if (!Alt && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter || Event->key() == Qt::Key_Escape)) {
    CloseUp(Event->key() != Qt::Key_Escape);
    return;
  }
  QKeyEvent Copy(Event->type(), Event->key(), Event->modifiers(), Event->text());
  QApplication::sendEvent(FActiveList, &Copy);
}

void TPGListButton::focusOutEvent(QFocusEvent* Event) {
  TZtCustomControl::focusOutEvent(Event);
  if (!FOwner.WindowDestroying()) CloseUp(false);
}

void TPGListButton::MouseLeave() {
  FHot = false;
  update();
  TZtCustomControl::MouseLeave();
}

// ---- image button --------------------------------------------------------------------------------

TPGButton::TPGButton(TZtParameterGrid& AOwner) : TZtCustomControl(AOwner.viewport()), FOwner(AOwner) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  hide();
}

// Places the button by the same rule as the list button. raise() keeps it above sibling widgets
// that overlap the cell, and an image index of -1 arrives when no value is selected.
void TPGButton::PlaceAtCell(int32_t Row, int32_t Col, int32_t AImageIndex) {
  const TZtPixelRect R = FOwner.CellRect(Row, Col);
  const int32_t W = FOwner.ButtonWidth();
  const QRect Place = ControlStyles().Enabled() ? QRect(R.Right - W, R.Top - 1, W, R.Height() + 1)
                                                : QRect(R.Right - W, R.Top, W - 1, R.Height() - 1);
  if (geometry() != Place) setGeometry(Place);
  raise();
  FImageIndex = AImageIndex;
  update();
}

// Reached from the grid through CellButtonUp and from MouseLeave as well, so the pressed look can
// end without a mouse release.
void TPGButton::ButtonUp() {
  FPressed = false;
  if (isVisible()) update();
}

void TPGButton::Hide() {
  hide();
  FPressed = false;
}

void TPGButton::Paint(QPainter& Canvas) {
  const int State = PgButtonState(FPressed, FHot);
  if (PgFlatLook()) {
    ControlStyles().FlatImageButton(Canvas, rect(), FImageIndex, FOwner.ButtonImageList(), State, PgButtonColors());
  } else if (FOwner.ButtonImageList() && FOwner.SelectedValue()) {
    DrawImagePushButton(Canvas, rect(), State, FImageIndex, FOwner.ButtonImageList());
  } else {
    DrawPushButtonFrame(Canvas, rect(), State);
  }
}

void TPGButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FPressed = true;
    // repaint() draws at once. With update() the pressed look would wait for the event loop, which
    // does not run again until CellButtonClick returns, or a dialog opened there starts its own.
    repaint();
    FOwner.CellButtonClick();
  }
  Event->accept();
}

void TPGButton::mouseMoveEvent(QMouseEvent* Event) {
  if (Event->buttons() == Qt::NoButton && rect().contains(Event->position().toPoint()) && !FHot) {
    FHot = true;
    update();
  }
  TZtCustomControl::mouseMoveEvent(Event);
}

void TPGButton::MouseLeave() {
  FHot = false;
  ButtonUp();
  TZtCustomControl::MouseLeave();
}

// ---- spin button ---------------------------------------------------------------------------------

TPGSpinButton::TPGSpinButton(TZtParameterGrid& AOwner)
    : TZtCustomControl(AOwner.viewport()), FOwner(AOwner),
      FLogic([&AOwner](int32_t N, bool Intermediate) { AOwner.SpinBy(N, Intermediate); }) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  resize(14, 21);
  hide();
  // These hooks give the logic its repeat timer and a way to move the mouse cursor vertically
  // while x stays as it is. The steps themselves travel to SpinBy through the function given to
  // FLogic above.
  FLogic.StartTimer = [this](int32_t Ms) { FRepeatTimer.start(Ms); };
  FLogic.StopTimer = [this] { FRepeatTimer.stop(); };
  FLogic.SetCursorScreenY = [](int32_t Y) { QCursor::setPos(QCursor::pos().x(), Y); };
  QObject::connect(&FRepeatTimer, &QTimer::timeout, this, [this] {
    // Only while a part is held down; a failed step stops the repeat (the logic stops it).
    if (FLogic.Pressed() == TZtGridSpinLogic::spNone) return;
    FLogic.TimerTick();
  });
}

void TPGSpinButton::PlaceAtCell(int32_t Row, int32_t Col) {
  const TZtPixelRect R = FOwner.CellRect(Row, Col);
  const int32_t W = FOwner.ButtonWidth();
  // Unlike the other cell buttons, top and height are the same in both looks; only the width gives
  // up one pixel to the column line when the style is off.
  const QRect Place(R.Right - W, R.Top - 1, ControlStyles().Enabled() ? W : W - 1, R.Height() + 1);
  if (geometry() != Place) setGeometry(Place);
  update();
}

void TPGSpinButton::Hide() { hide(); }

// Bottom is used as the height of the upper part. With a height of 21, H is 10: the flat look
// gives 10 with dragging and 11 without, the themed look 9, and the classic look 9 or 10.
QRect TPGSpinButton::UpRect() const {
  const int H = height() / 2;
  const bool Drag = FLogic.EnableDragging();
  int Bottom = 0;
  if (PgFlatLook())
    Bottom = Drag ? H : H + 1;
  else if (UxThemeActive())
    Bottom = H - 1;
  else
    Bottom = Drag ? H - 1 : H;
  return QRect(0, 0, width(), Bottom);
}

// With a height of 21 the lower part starts at row 11 when dragging is on, leaving room for the
// bar in the middle, and at row 10 when it is off.
QRect TPGSpinButton::DownRect() const {
  const int Top = FLogic.EnableDragging() ? height() / 2 + 1 : height() / 2;
  return QRect(0, Top, width(), height() - Top);
}

void TPGSpinButton::Paint(QPainter& Canvas) {
  const QRect Parts[2] = {UpRect(), DownRect()};
  const TZtGridSpinLogic::TPart Which[2] = {TZtGridSpinLogic::spTop, TZtGridSpinLogic::spBottom};
  // The face colour goes down first because the two parts need not meet, and the widget has to
  // cover the rows between them.
  Canvas.fillRect(rect(), ToQColor(clBtnFace));
  for (int I = 0; I < 2; ++I) {
    const int State = FLogic.Pressed() == Which[I] ? 3 : (FMouseState == Which[I] ? 2 : 0);
    const TZtArrowDirection Direction = I == 0 ? adUp : adDown;
    if (PgFlatLook()) {
      ControlStyles().FlatArrowButton(Canvas, Parts[I], 2, State, Direction, PgButtonColors());
      continue;
    }
    QStyleOption Option;
    Option.initFrom(this);
    Option.rect = Parts[I];
    // In the classic look a pressed part shows a sunken panel, and its arrow moves one pixel right
    // and down with it.
    if (State == 3) Option.state |= QStyle::State_Sunken;
    qDrawShadePanel(&Canvas, Parts[I], palette(), State == 3, 1, nullptr);
    if (State == 3) Option.rect.translate(1, 1);
    style()->drawPrimitive(I == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &Option, &Canvas,
                           this);
  }
  // The drag bar is painted last, over the edges of both parts. With a height of 21 it takes rows
  // 9 and 10; when disabled it blends into the face colour.
  if (FLogic.EnableDragging()) {
    const int H = height() / 2;
    Canvas.fillRect(QRect(0, H - 1, width(), 2), isEnabled() ? QColor(Qt::black) : ToQColor(clBtnFace));
  }
}

void TPGSpinButton::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    // Taking the focus first makes an open editor commit, so that the step which MouseDown may
    // trigger starts from the text the user typed.
    FOwner.TakeFocus();
    FLogic.MouseDown(Event->position().toPoint().y(), height());
    update();
  }
  Event->accept();
}

// During a centre drag the logic gets the local and the screen position. While the upper or lower
// part is held, moves change nothing; with nothing held they only update the highlight and the
// cursor.
void TPGSpinButton::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (FLogic.Pressed() == TZtGridSpinLogic::spCentre) {
    const int ScreenH = screen() ? screen()->geometry().height() : 1024;
    FLogic.MouseMove(P.y(), Event->globalPosition().toPoint().y(), ScreenH);
  } else if (FLogic.Pressed() == TZtGridSpinLogic::spNone) {
    if (P.x() < 0 || P.x() > width()) {
      unsetCursor();
    } else {
      // With a height of 21 and dragging on, y below 7 is the upper part, 13 and up the lower, and
      // 7 to 12 the centre, which shows the sizing cursor. With dragging off the border is 0 and
      // no centre remains.
      const int H = height() / 2;
      const int B = FLogic.EnableDragging() ? 3 : 0;
      if (P.y() < H - B)
        FMouseState = TZtGridSpinLogic::spTop;
      else if (P.y() >= H + B)
        FMouseState = TZtGridSpinLogic::spBottom;
      else
        FMouseState = TZtGridSpinLogic::spCentre;
      if (FMouseState == TZtGridSpinLogic::spCentre)
        setCursor(Qt::SizeVerCursor);
      else
        unsetCursor();
      update();
    }
  }
  Event->accept();
}

void TPGSpinButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    FLogic.MouseUp();
    update();
  }
  Event->accept();
}

void TPGSpinButton::MouseLeave() {
  unsetCursor();
  FMouseState = TZtGridSpinLogic::spNone;
  update();
  TZtCustomControl::MouseLeave();
}

// ---- the grid ------------------------------------------------------------------------------------

TZtParameterGrid::TZtParameterGrid(QWidget* AParent) : TZtScrollControl(AParent) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background for the grid or its viewport, so every paint must cover the
  // whole client area; PaintGrid starts with such a fill. This avoids flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a pressed button are needed for row tracking and for the sizing cursor over
  // column edges.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  SetButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  // The children must exist before the first paint or model call, since PlaceCellControls,
  // HideCellControls and the editor methods use these pointers directly.
  FEditor = new TPGInplaceEdit(*this);
  FListButton = new TPGListButton(*this);
  FCellButton = new TPGButton(*this);
  FCellSpin = new TPGSpinButton(*this);
  resize(300, 200);
  UpdateScrollBars();
}

TZtParameterGrid::~TZtParameterGrid() {
  // Set before the children are deleted: deleting one that has the focus can move it, and
  // TakeFocus does nothing once this flag is set.
  FDestroyingWindow = true;
  // The model's notices call back into the window, and the children into the grid: both go
  // while the grid is still whole.
  Notices() = TZtParameterGridNotices{};
  delete FEditor;
  delete FListButton;
  delete FCellButton;
  delete FCellSpin;
}

// The grid keeps the pointer and does not delete the list, so the caller must keep it alive while
// it is set; null removes it. The image size is passed on separately so that cell layout can
// reckon with it.
void TZtParameterGrid::SetButtonImageList(TZtImageList* Value) {
  FImages = Value;
  if (Value) {
    const TZtButtonImages Size{Value->Width(), Value->Height()};
    SetButtonImages(&Size);
  } else {
    SetButtonImages(nullptr);
  }
}

// The viewport's size leaves out the scroll bars, which is the area cells can really use.
int32_t TZtParameterGrid::ClientWidth() const { return viewport()->width(); }
int32_t TZtParameterGrid::ClientHeight() const { return viewport()->height(); }

// QFontInfo reports the font actually in use. QFont's own pixelSize() would return -1 for a font
// given in points.
int32_t TZtParameterGrid::FontHeight() const { return QFontInfo(font()).pixelSize(); }

// Each style is a bit at the position of its enumerator, so an italic font alone is 1u <<
// fsItalic. Family and size come from the grid's font.
QFont TZtParameterGrid::CellFont(TFontStyles Style) const {
  QFont F = font();
  F.setBold(Style & (1u << fsBold));
  F.setItalic(Style & (1u << fsItalic));
  F.setUnderline(Style & (1u << fsUnderline));
  F.setStrikeOut(Style & (1u << fsStrikeOut));
  return F;
}

// Builds the metrics for a style on first use and caches them by the low four bits. A returned
// reference holds only until the next font change, when changeEvent empties the cache.
const ITextMetrics& TZtParameterGrid::Metrics(TFontStyles Style) const {
  auto& M = FMetrics[Style & 15];
  if (!M) M = std::make_unique<TQtTextMetrics>(CellFont(Style));
  return *M;
}

bool TZtParameterGrid::VisualStyles() const { return UxThemeActive(); }

void TZtParameterGrid::Invalidate() { viewport()->update(); }

// Copies the model's ranges to the real scroll bars. Setting them can call DoScrolling, so the
// flag marks these changes as echoes that must not reach the model again; it also stops a nested
// call. Negative maxima and page sizes are raised to 0.
void TZtParameterGrid::ScrollBarsChanged() {
  if (FSyncingBars) return;
  FSyncingBars = true;
  const TScrollRange& V = VerticalBar();
  const TScrollRange& H = HorizontalBar();
  VScrollBar().SetPosition(V.Position);
  VScrollBar().SetMin(V.Min);
  VScrollBar().SetMax(std::max(V.Max, 0));
  VScrollBar().SetPageSize(std::max(V.PageSize, 0));
  HScrollBar().SetPosition(H.Position);
  HScrollBar().SetMin(H.Min);
  HScrollBar().SetMax(std::max(H.Max, 0));
  HScrollBar().SetPageSize(std::max(H.PageSize, 0));
  FSyncingBars = false;
}

void TZtParameterGrid::TakeFocus() {
  if (!FDestroyingWindow) setFocus(Qt::OtherFocusReason);
}

void TZtParameterGrid::ShowEditor(const TZtPixelRect& Rect, const std::string& AText, char32_t Ch) {
  FEditor->SetRect(Rect);
  QPalette P = FEditor->palette();
  P.setColor(QPalette::Base, ToQColor(Color()));
  P.setColor(QPalette::Text, ToQColor(clWindowText));
  FEditor->setPalette(P);
  FEditor->setText(QString::fromStdString(AText));
  FEditor->setFocus(Qt::OtherFocusReason);
  // Selecting the whole text lets the first typed character replace it: typing 7 over "125" starts
  // a new number.
  FEditor->selectAll();
  if (Ch != 0) {
    // The character goes through the editor's own checks: it replaces the selection or beeps.
    const int Key = Ch == 8 ? Qt::Key_Backspace : 0;
    // Backspace is sent with its key code because QLineEdit recognises it by key; other characters
    // travel as text alone. sendEvent handles the key before ShowEditor returns.
    QKeyEvent Typed(QEvent::KeyPress, Key, Qt::NoModifier, QString::fromUcs4(&Ch, 1));
    QApplication::sendEvent(FEditor, &Typed);
  }
}

void TZtParameterGrid::MoveEditor(const TZtPixelRect& Rect) { FEditor->SetRect(Rect); }

void TZtParameterGrid::HideEditor() { FEditor->Hide(); }

std::string TZtParameterGrid::EditorText() const { return FEditor->text().toStdString(); }

void TZtParameterGrid::HideCellControls() {
  FListButton->Hide();
  FCellButton->Hide();
  FCellSpin->Hide();
}

void TZtParameterGrid::CellButtonUp() { FCellButton->ButtonUp(); }

// These are the children that can hold the focus. focusOutEvent uses the test so that moving into
// them does not count as leaving the grid; the image and spin buttons refuse the focus and need no
// entry.
bool TZtParameterGrid::IsEditorChild(const QWidget* Widget) const {
  return Widget && (Widget == FEditor || Widget == FListButton);
}

// ---- painting ------------------------------------------------------------------------------------

void TZtParameterGrid::Paint(QPainter& Canvas) { PaintGrid(Canvas); }

// Eliding measures with the painter's current font, so the caller must set the cell's font first.
// The lower bound of 0 covers cells narrower than their margins.
void TZtParameterGrid::DrawText(QPainter& Canvas, const TZtPixelRect& R, const std::string& Text, int Align,
                                bool Elide) {
  QString S = PgText(Text);
  if (Elide) S = Canvas.fontMetrics().elidedText(S, Qt::ElideRight, std::max(0, R.Width()));
  Canvas.drawText(PgQRect(R), Align | Qt::AlignVCenter | Qt::TextSingleLine, S);
}

void TZtParameterGrid::DrawCheckBox(QPainter& Canvas, const TZtPixelRect& Box, bool Checked) {
  QStyleOptionButton Option;
  Option.initFrom(viewport());
  TZtPixelRect R = Box;
  if (!VisualStyles()) R = {Box.Left + 2, Box.Top + 2, Box.Right - 2, Box.Bottom - 2};
  // The indicator at its own size, centred in the square.
  const int W = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
  const int H = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
  // Half of the spare room goes on each side: a square 20 wide with an indicator of 14 starts it 3
  // pixels in.
  Option.rect = QRect(R.Left + (R.Width() - W) / 2, R.Top + (R.Height() - H) / 2, W, H);
  Option.state |= Checked ? QStyle::State_On : QStyle::State_Off;
  if (!isEnabled()) Option.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Option, &Canvas, viewport());
}

void TZtParameterGrid::PaintGrid(QPainter& Canvas) {
  Canvas.setFont(font());
  Canvas.fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), ToQColor(Color()));
  // An empty grid still places the controls, because that is what hides a button left over from an
  // earlier selection.
  if (RowCount() == 0 || DatasetCount() == 0) {
    PlaceCellControls();
    return;
  }
  const int32_t Top = TopRowIndex();
  const int32_t Bottom = BottomRowIndex();
  const int32_t Left = LeftColumnIndex();
  const int32_t Right = RightColumnIndex();
  if (HasOption(goShowColumnHeaders)) {
    TZtPixelRect Corner = CellRect(-1, -1);
    PaintCellFrame(Canvas, Corner, true, DataLayout() == dlListDatasets ? ParameterColor : DatasetColor);
    for (int32_t C = Left; C <= Right && C < ColumnCount(); ++C) PaintCell(Canvas, GetColumnItem(C), 0, CellRect(-1, C));
  }
  // Holds one counter per visible row, starting at Top, hence the index R - Top. The row header
  // and its values use the same counter and so get the same shading.
  const std::vector<int32_t> Counters = RowCounters();
  for (int32_t R = Top; R <= Bottom && R < RowCount(); ++R)
    PaintCell(Canvas, GetRowItem(R), Counters[static_cast<size_t>(R - Top)], CellRect(R, -1));
  for (int32_t R = Top; R <= Bottom && R < RowCount(); ++R) {
    TZtParameterSortClass* Item = GetRowItem(R);
    // Only parameter and dataset rows have values. The other rows are finished by the row item
    // painted above.
    if (!dynamic_cast<TZtParameter*>(Item) && !dynamic_cast<TZtParameterDataset*>(Item)) continue;
    for (int32_t C = Left; C <= Right && C < ColumnCount(); ++C)
      PaintCell(Canvas, ValueAt(R, C), Counters[static_cast<size_t>(R - Top)], CellRect(R, C));
  }
  PlaceCellControls();
  TZtPixelRect Frame;
  TZtPixelRect Clip;
  if (SelectionFrame(Frame, Clip)) {
    // The frame comes after the cells because its three-pixel pen reaches one pixel to each side
    // of the line and would be overpainted by a neighbour. Clip bounds it, and save and restore
    // keep clip and pen from leaking out.
    Canvas.save();
    Canvas.setClipRect(PgQRect(Clip));
    QPen Pen(ToQColor(clWindowText));
    Pen.setWidth(3);
    Pen.setJoinStyle(Qt::MiterJoin);
    Canvas.setPen(Pen);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(QRect(Frame.Left, Frame.Top, Frame.Width(), Frame.Height()));
    Canvas.restore();
  }
}

// Shows at most one control, the one CellControlStyle asks for, and hides the others. An empty
// grid is treated as rbNone without asking.
void TZtParameterGrid::PlaceCellControls() {
  const TZtParameterRightButtonStyle Style = RowCount() > 0 ? CellControlStyle() : rbNone;
  const int32_t Row = SelectedRow();
  const int32_t Col = SelectedColumn();
  // Only changes are applied: hiding and showing children from the paint would ask for another.
  if (Style != rbComboBox && FListButton->isVisible()) FListButton->Hide();
  if (Style != rbButton && FCellButton->isVisible()) FCellButton->Hide();
  if (Style != rbSpin && FCellSpin->isVisible()) FCellSpin->Hide();
  switch (Style) {
  case rbComboBox:
    FListButton->PlaceAtCell(Row, Col);
    if (!FListButton->isVisible()) FListButton->show();
    break;
  case rbSpin:
    FCellSpin->PlaceAtCell(Row, Col);
    FCellSpin->SetPixelPerInc(SpinOptions().PixelsPerIncrement);
    if (FCellSpin->EnabledDragging() != SpinOptions().EnableDragging)
      FCellSpin->SetEnabledDragging(SpinOptions().EnableDragging);
    if (!FCellSpin->isVisible()) FCellSpin->show();
    break;
  case rbButton: {
    TZtParameterValue* V = SelectedValue();
    FCellButton->PlaceAtCell(Row, Col, V ? V->RightButton().ImageIndex() : -1);
    if (!FCellButton->isVisible()) FCellButton->show();
    break;
  }
  default: break;
  }
}

// Fills the cell and draws its lines. For a header, Rect is changed for the caller: it loses its
// last column and row, so a 100 pixel wide header leaves 99 for text. A data cell's Rect stays as
// it was. Font and pen may change here, so callers set theirs afterwards.
void TZtParameterGrid::PaintCellFrame(QPainter& Canvas, TZtPixelRect& Rect, bool Header, TColor Colour) {
  if (Header) {
    Canvas.setFont(font());
    if (VisualStyles()) {
      Canvas.fillRect(PgQRect(Rect), ToQColor(Colour));
      Canvas.setPen(ToQColor(FirstColumnGridLineColor));
      Canvas.drawLine(Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1);
      Canvas.drawLine(Rect.Right - 1, Rect.Bottom - 1, Rect.Left - 1, Rect.Bottom - 1);
    } else {
      qDrawShadePanel(&Canvas, PgQRect(Rect), palette(), false, 2, nullptr);
      Canvas.fillRect(QRect(Rect.Left + 2, Rect.Top + 2, Rect.Width() - 4, Rect.Height() - 4), ToQColor(Colour));
    }
    Rect.Right -= 1;
    Rect.Bottom -= 1;
    return;
  }
  Canvas.fillRect(PgQRect(Rect), ToQColor(Colour));
  const bool Columns = HasOption(goColumnLines);
  const bool Rows = HasOption(goRowLines);
  Canvas.setPen(ToQColor(GridLineColor));
  if (Columns) Canvas.drawLine(Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1);
  if (Rows) Canvas.drawLine(Rect.Right - 1, Rect.Bottom - 1, Rect.Left, Rect.Bottom - 1);
}

// Chooses the drawing by the item's runtime type. A null item draws nothing, which lets PaintGrid
// pass the result of ValueAt without a test; such a cell keeps the background fill.
void TZtParameterGrid::PaintCell(QPainter& Canvas, TZtParameterClass* Item, int32_t Counter,
                                 const TZtPixelRect& Rect) {
  if (!Item) return;
  const bool Odd = Counter % 2 == 1;
  const bool Shaded = HasOption(goAlternateRowShading) && Odd;
  const bool Parameters = DataLayout() == dlListParameters;
  // A disabled grid shows text in grey whatever colour the item has. Must run after
  // PaintCellFrame, which leaves the grid line colour in the pen.
  auto UseItemFont = [&](TFontStyles Style, TColor Text) {
    Canvas.setFont(CellFont(Style));
    Canvas.setPen(ToQColor(isEnabled() ? Text : clGrayText));
  };
  TZtPixelRect R = Rect;
  if (auto* D = dynamic_cast<TZtParameterDataset*>(Item)) {
    // Datasets stand along the top when parameters are listed and down the side otherwise, so the
    // layout decides which header option applies. With it off, the cell is drawn like data.
    const bool Header = Parameters ? HasOption(goShowColumnHeaders) : HasOption(goShowRowHeaders);
    PaintCellFrame(Canvas, R, Header, Header ? DatasetColor : (Shaded ? AlternateColor : Color()));
    UseItemFont(D->FontStyle(), D->TextColor());
    DrawText(Canvas, {R.Left + 4, R.Top, R.Right - 4, R.Bottom}, D->Text(),
             Parameters ? Qt::AlignHCenter : Qt::AlignLeft, true);
    return;
  }
  if (auto* P = dynamic_cast<TZtParameter*>(Item)) {
    const bool Header = Parameters ? HasOption(goShowRowHeaders) : HasOption(goShowColumnHeaders);
    // The background is chosen by rank: header colour, then the tracked row, then the parameter's
    // own colour, then the row shading.
    TColor Back = Shaded ? AlternateColor : Color();
    if (Header)
      Back = ParameterColor;
    else if (HasOption(goTrackMouse) && TrackedParameter() == P)
      Back = TrackedColor;
    else if (P->HasCustomCellColor())
      Back = P->CellColor();
    PaintCellFrame(Canvas, R, Header, Back);
    UseItemFont(P->FontStyle(), P->TextColor());
    const int32_t Indent = ShowCategories() ? CategoryIndent() : 0;
    DrawText(Canvas, {R.Left + 4 + Indent, R.Top, R.Right - 4, R.Bottom}, P->Text(),
             Parameters ? Qt::AlignLeft : Qt::AlignHCenter, true);
    return;
  }
  if (auto* C = dynamic_cast<TZtParameterCategory*>(Item)) {
    PaintCellFrame(Canvas, R, true, CategoryBarColor);
    const QColor Ink = ToQColor(FontColor());
    // The triangle depends on whether the category is open. The text starts at a fixed x of 18 to
    // leave room for it.
    const std::array<TPoint, 3> G = CategoryGlyph(Rect.Top, C->Visible());
    const QPoint Corners[3] = {QPoint(G[0].X, G[0].Y), QPoint(G[1].X, G[1].Y), QPoint(G[2].X, G[2].Y)};
    Canvas.setPen(Ink);
    Canvas.setBrush(Ink);
    Canvas.drawPolygon(Corners, 3);
    Canvas.setBrush(Qt::NoBrush);
    UseItemFont(C->FontStyle(), C->TextColor());
    DrawText(Canvas, {18, R.Top, R.Right, R.Bottom}, C->Text(), Qt::AlignLeft, false);
    return;
  }
  if (dynamic_cast<TZtAddParameter*>(Item)) {
    const int32_t CW = ClientWidth();
    // The bar runs from the cell to the right edge of the client area in the category colour. The
    // cell itself is painted over its left part afterwards, so the order matters.
    Canvas.fillRect(QRect(R.Left, R.Top, CW - R.Left, R.Height()), ToQColor(CategoryBarColor));
    Canvas.setPen(ToQColor(GridLineColor));
    Canvas.drawLine(R.Left, R.Bottom - 1, CW - 1, R.Bottom - 1);
    Canvas.drawLine(CW - 1, R.Bottom - 1, CW - 1, R.Top - 1);
    const bool Tracked = HasOption(goTrackMouse) && TrackedParameter() == Item;
    PaintCellFrame(Canvas, R, false, Tracked ? TrackedColor : Color());
    UseItemFont(1u << fsItalic, FontColor());
    const int32_t Indent = ShowCategories() ? CategoryIndent() : 0;
    DrawText(Canvas, {R.Left + 4 + Indent, R.Top, R.Right - 4, R.Bottom}, AddParameterText, Qt::AlignLeft, true);
    return;
  }
  auto* V = dynamic_cast<TZtParameterValue*>(Item);
  if (!V) return;
  TColor Back = Shaded ? AlternateColor : Color();
  // Tracking outranks a cell's own colour, and that outranks the shading. Testing V->Parameter()
  // first keeps a value without a parameter from matching a null TrackedParameter().
  if (HasOption(goTrackMouse) && V->Parameter() && TrackedParameter() == V->Parameter())
    Back = TrackedColor;
  else if (V->HasCustomCellColor())
    Back = V->CellColor();
  PaintCellFrame(Canvas, R, false, Back);
  const QFont Font = CellFont(V->FontStyle());
  // Measured in the value's own font, so that the layout reserves the right width for a bold value
  // as well.
  const int32_t FalseWidth = QFontMetrics(Font).horizontalAdvance(QStringLiteral("False"));
  const TZtPgValueCellLayout L = ValueCellLayout(V, Rect, FalseWidth);
  // An undefined value is shown in grey italics and returns early, so it gets neither a check box
  // nor images.
  if (L.Undefined) {
    QFont Italic = CellFont(V->FontStyle());
    Italic.setItalic(true);
    Canvas.setFont(Italic);
    Canvas.setPen(ToQColor(clGrayText));
    DrawText(Canvas, L.TextRect, L.Text, Qt::AlignRight, false);
    return;
  }
  if (L.CheckBox) DrawCheckBox(Canvas, L.Box, L.Checked);
  if (FImages) {
    // Centres the images vertically: a 16 pixel image in a row of 20 starts 2 pixels below the
    // top. Horizontally they keep 4 pixels from the cell's edges.
    const int32_t ImageY = Rect.Top + (Rect.Height() - FImages->Height()) / 2;
    if (L.LeftImage) FImages->Draw(Canvas, Rect.Left + 4, ImageY, V->LeftButton().ImageIndex(), isEnabled());
    if (L.RightImage)
      FImages->Draw(Canvas, Rect.Right - V->RightButton().Width() - 4, ImageY, V->RightButton().ImageIndex(),
                    isEnabled());
  }
  UseItemFont(V->FontStyle(), V->TextColor());
  DrawText(Canvas, L.TextRect, L.Text, Qt::AlignRight, false);
}

// ---- input ---------------------------------------------------------------------------------------

void TZtParameterGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Key is a reference, so the base class and its handlers may change it first; the switch works
  // with what they leave.
  TZtScrollControl::KeyDown(Key, Shift);
  TKey Which = pkOther;
  switch (Key) {
  case 0x25: Which = pkLeft; break;
  case 0x26: Which = pkUp; break;
  case 0x27: Which = pkRight; break;
  case 0x28: Which = pkDown; break;
  case 'C': Which = pkC; break;
  case 0x71: Which = pkF2; break;
  default: return;
  }
  // Only Ctrl is passed on. Whether C means copying is decided in GridKeyDown, not here.
  GridKeyDown(Which, Shift.Contains(ssCtrl));
}

// Sends a key from the editor down the same path as the grid's own keys, so key handlers on the
// grid see it too. A change to Key is lost, as it is a local copy.
void TZtParameterGrid::EditorKeyDown(QKeyEvent* Event) {
  uint16_t Key = VirtualKeyOf(Event->key());
  KeyDown(Key, ShiftStateOf(Event->modifiers()));
}

void TZtParameterGrid::KeyPress(char32_t& Key) {
  if (GridKeyPress(Key)) return;
  TZtScrollControl::KeyPress(Key);
}

void TZtParameterGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft) return;
  // A press outside an open editor closes it before anything else moves.
  if (Editing() && !FEditor->geometry().contains(X, Y)) setFocus(Qt::MouseFocusReason);
  // By now the focus change above has made the editor commit through its focusOutEvent, so the
  // text belongs to the old cell before this call can select another.
  GridMouseDown(X, Y, Shift.Contains(ssDouble));
}

// The left button wins over the others, so Left and Other are never both true. The cursor changes
// only while none is held, which keeps the sizing cursor steady through a column drag.
void TZtParameterGrid::MouseMove(TShiftState Shift, int X, int Y) {
  const bool Left = Shift.Contains(ssLeft);
  const bool Other = !Left && (Shift.Contains(ssRight) || Shift.Contains(ssMiddle));
  const bool Sizing = GridMouseMove(X, Y, Left, Other) == pcHSplit;
  if (!Left && !Other) {
    if (Sizing)
      viewport()->setCursor(Qt::SizeHorCursor);
    else
      viewport()->unsetCursor();
  }
}

void TZtParameterGrid::MouseLeave() {
  GridMouseLeave();
  TZtScrollControl::MouseLeave();
}

// FocusLost is called only when another widget takes the focus. With no focus widget, as when the
// application is deactivated, or with the focus in the editor or list button, the grid's state
// stays.
void TZtParameterGrid::focusOutEvent(QFocusEvent* Event) {
  TZtScrollControl::focusOutEvent(Event);
  const QWidget* To = QApplication::focusWidget();
  if (To && To != this && !IsEditorChild(To)) FocusLost();
}

void TZtParameterGrid::resizeEvent(QResizeEvent* Event) {
  TZtScrollControl::resizeEvent(Event);
  Resized();
}

void TZtParameterGrid::changeEvent(QEvent* Event) {
  TZtScrollControl::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    // The cached metrics go first, so that whatever is measured from here on, including by
    // ClampScrollPosition, uses the new font.
    for (auto& M : FMetrics) M.reset();
    ClampScrollPosition();
    Invalidate();
  }
  if (Event->type() == QEvent::EnabledChange) Invalidate();
}

// Answers tooltips with the cell's own hint, then the grid's general tooltip, and otherwise hides
// any that is showing. It returns true in each case so that the base class does not show a second
// one.
bool TZtParameterGrid::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    std::string Text;
    if (GetCellHint(Help->pos().x(), Help->pos().y(), Text)) {
      // Shown until the mouse leaves the 3 x 3 pixels around the point, so that another cell asks again.
      const QRect Stay(Help->pos().x() - 1, Help->pos().y() - 1, 3, 3);
      QToolTip::showText(Help->globalPos(), QString::fromStdString(Text), viewport(), Stay, INT_MAX);
    } else if (!toolTip().isEmpty()) {
      QToolTip::showText(Help->globalPos(), toolTip(), viewport());
    } else {
      QToolTip::hideText();
      Event->ignore();
    }
    return true;
  }
  return TZtScrollControl::viewportEvent(Event);
}

void TZtParameterGrid::DoScrolling(TScrollBarKind Bar, int Position) {
  TZtScrollControl::DoScrolling(Bar, Position);
  // A bar moved by ScrollBarsChanged already shows the model's position, so only other scrolling
  // is passed on to the grid base.
  if (FSyncingBars) return;
  TZtParameterGridBase::DoScrolling(Bar == sbVertical, Position);
}

} // namespace hulvane
