/*
 * Paints the combo box face and runs its drop-down, a separate top-level list that never takes the
 * keyboard focus. The combo box keeps the focus, handles the closing and toggling keys itself and
 * sends the rest to the list. Check marks live in the list items; a change marks the face text as
 * out of date, and the next paint rebuilds it. Setters raise FSettingItems around their edits so
 * that OnClickCheck stays silent, while toggles by key or mouse reach it through itemChanged.
 * DropDown and CloseUp keep FListVisible in step with the list, and an application-wide event
 * filter closes it on presses elsewhere.
 */
#include "controls/ui/ZtCheckCombo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

// Item data roles of the drop-down.
constexpr int CheckHeaderRole = Qt::UserRole + 1;

Qt::CheckState CheckQtState(TCheckBoxState S) {
  return S == cbChecked ? Qt::Checked : S == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

// ---- drop-down list ----------------------------------------------------------------------------

TZtCheckPopupList::TZtCheckPopupList(TZtCheckComboBox* ACombo)
    : QListWidget(nullptr), FCombo(ACombo) {
  // A top-level popup that never takes the focus from the combo box, so that its selection
  // shows while the combo box keeps the keys.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // Move events must come without a button held, since mouseMoveEvent makes the row under the
  // pointer the current one.
  setMouseTracking(true);
  setUniformItemSizes(true);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  move(-200, 0);
  // Only a starting size: DropDown sets the real geometry, but it feeds the list's width at that
  // moment into the calculation.
  resize(100, 50);
}

int TZtCheckPopupList::ItemHeight() const {
  // An empty list has no row to measure, so the font height plus 2 stands in and the result stays
  // positive.
  if (count() > 0 && sizeHintForRow(0) > 0)
    return sizeHintForRow(0);
  return QFontMetrics(font()).height() + 2;
}

std::vector<std::string> TZtCheckPopupList::Texts() const {
  std::vector<std::string> T;
  for (int i = 0; i < count(); ++i)
    T.push_back(item(i)->text().toStdString());
  return T;
}

void TZtCheckPopupList::SearchKey(char32_t Ch) {
  if (Ch == 8 || Ch == 27) {
    FSearch.Clear();
    return;
  }
  if (Ch < 32 || Ch > 255)
    return;
  // Texts() is in row order, headers included, so the index found is also the list row. A negative
  // result leaves the current row alone.
  const int Row = FSearch.Key(Ch, Texts());
  if (Row >= 0)
    setCurrentRow(Row);
}

void TZtCheckPopupList::mouseMoveEvent(QMouseEvent* Event) {
  const QModelIndex Index = indexAt(Event->position().toPoint());
  // Off the items the current row becomes -1, and Space then finds nothing to toggle.
  setCurrentRow(Index.isValid() ? Index.row() : -1);
  QListWidget::mouseMoveEvent(Event);
}

void TZtCheckPopupList::keyPressEvent(QKeyEvent* Event) {
  const QString Text = Event->text();
  if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Escape) {
    // The event still goes on to the base class after the search is cleared, unlike the characters
    // below, which stop here so that QListWidget does not start its own keyboard search as well.
    SearchKey(Event->key() == Qt::Key_Backspace ? 8 : 27);
  } else if (!Text.isEmpty() && Text[0].unicode() >= 32 && Text[0].unicode() <= 255 &&
             Event->key() != Qt::Key_Space) {
    SearchKey(Text[0].unicode());
    Event->accept();
    return;
  }
  QListWidget::keyPressEvent(Event);
}

// ---- combo box ---------------------------------------------------------------------------------

TZtCheckComboBox::TZtCheckComboBox(QWidget* AParent) : TZtCustomControl(AParent) {
  resize(145, 21);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Created without a parent widget, so the destructor has to delete it.
  FPopupList = new TZtCheckPopupList(this);
  QObject::connect(FPopupList, &QListWidget::itemChanged, this,
                   [this](QListWidgetItem* Item) { ItemChanged(Item); });
  // Watching the whole application is what lets eventFilter notice presses on other widgets.
  qApp->installEventFilter(this);
}

TZtCheckComboBox::~TZtCheckComboBox() {
  qApp->removeEventFilter(this);
  delete FPopupList;
}

void TZtCheckComboBox::InvalidateText() {
  FInvalidatedText = true;
  update();
}

std::string TZtCheckComboBox::SelectionText() {
  if (FInvalidatedText) {
    std::function<void(std::string&)> Custom;
    if (OnCustomUpdateText)
      Custom = [this](std::string& S) { OnCustomUpdateText(this, S); };
    // One entry per row, matching Items() by index. Grayed items and headers count as not checked.
    std::vector<bool> Checked;
    for (int i = 0; i < FPopupList->count(); ++i)
      Checked.push_back(GetChecked(i));
    FSelectionText = CheckComboFaceText(Items(), Checked, Custom);
    FInvalidatedText = false;
  }
  return FSelectionText;
}

void TZtCheckComboBox::ItemChanged(QListWidgetItem*) {
  // itemChanged fires for edits made in code too, and those raise FSettingItems first. For the
  // others the text is invalidated before OnClickCheck, so a handler that reads SelectionText gets
  // the new one.
  if (FSettingItems)
    return;
  InvalidateText();
  if (OnClickCheck)
    OnClickCheck(this);
}

void TZtCheckComboBox::SetButtonStyle(bool Value) {
  FButtonStyle = Value;
  update();
}

void TZtCheckComboBox::SetItems(const std::vector<std::string>& Value) {
  // Creating an item, setting its flags and setting its check can each emit itemChanged. The guard
  // is a plain flag, not a counter: a guarded stretch must not call another setter, which would
  // lower it too early.
  FSettingItems = true;
  FPopupList->clear();
  for (const std::string& S : Value) {
    // Passing the list to the constructor appends the item and gives the list its ownership. All
    // items are new, so earlier checks, header marks and disabled states are gone.
    auto* Item = new QListWidgetItem(QString::fromStdString(S), FPopupList);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    Item->setCheckState(Qt::Unchecked);
  }
  FSettingItems = false;
  InvalidateText();
}

void TZtCheckComboBox::SetItems(const std::string& S) { SetItems(CheckComboItems(S)); }

void TZtCheckComboBox::SetHeaderColor(TColor Value) {
  FHeaderColor = Value;
  for (int i = 0; i < FPopupList->count(); ++i)
    SetHeader(i, GetHeader(i));
}

void TZtCheckComboBox::SetHeaderBackgroundColor(TColor Value) {
  FHeaderBackgroundColor = Value;
  for (int i = 0; i < FPopupList->count(); ++i)
    SetHeader(i, GetHeader(i));
}

bool TZtCheckComboBox::GetItemEnabled(int Index) const {
  // An index out of range gives null, which is reported as not enabled. A header counts as
  // enabled, so code that wants real items only must ask GetHeader too.
  const QListWidgetItem* I = ItemAt(Index);
  return I != nullptr && (I->flags() & Qt::ItemIsEnabled);
}

void TZtCheckComboBox::SetItemEnabled(int Index, bool Val) {
  QListWidgetItem* I = ItemAt(Index);
  if (I == nullptr)
    return;
  FSettingItems = true;
  // Only the enabled bit changes; the check mark is kept while the item is disabled.
  I->setFlags(Val ? I->flags() | Qt::ItemIsEnabled : I->flags() & ~Qt::ItemIsEnabled);
  FSettingItems = false;
  InvalidateText();
}

TCheckBoxState TZtCheckComboBox::GetState(int Index) const {
  const QListWidgetItem* I = ItemAt(Index);
  if (I == nullptr)
    return cbUnchecked;
  // A header has no stored check state and therefore reads as unchecked.
  switch (I->checkState()) {
  case Qt::Checked: return cbChecked;
  case Qt::PartiallyChecked: return cbGrayed;
  default: return cbUnchecked;
  }
}

void TZtCheckComboBox::SetState(int Index, TCheckBoxState Val) {
  QListWidgetItem* I = ItemAt(Index);
  if (I == nullptr)
    return;
  FSettingItems = true;
  I->setCheckState(CheckQtState(Val));
  FSettingItems = false;
  InvalidateText();
}

bool TZtCheckComboBox::GetHeader(int Index) const {
  const QListWidgetItem* I = ItemAt(Index);
  return I != nullptr && I->data(CheckHeaderRole).toBool();
}

void TZtCheckComboBox::SetHeader(int Index, bool Val) {
  QListWidgetItem* I = ItemAt(Index);
  if (I == nullptr)
    return;
  FSettingItems = true;
  I->setData(CheckHeaderRole, Val);
  if (Val) {
    // A header has no check box and is not chosen.
    I->setData(Qt::CheckStateRole, QVariant());
    // Without the user-checkable flag, the toggles in keyPressEvent and MouseUp pass the header
    // by.
    I->setFlags(Qt::ItemIsEnabled);
    I->setForeground(ToQColor(FHeaderColor));
    I->setBackground(ToQColor(FHeaderBackgroundColor));
  } else {
    // The row becomes an ordinary item again, enabled and unchecked, whatever it was before.
    // Setting the check state brings the box back, and the empty colour values return it to the
    // list's normal colours.
    I->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    I->setCheckState(Qt::Unchecked);
    I->setData(Qt::ForegroundRole, QVariant());
    I->setData(Qt::BackgroundRole, QVariant());
  }
  FSettingItems = false;
  InvalidateText();
}

void TZtCheckComboBox::CheckAll(TCheckBoxState AState, bool AllowGrayed, bool AllowDisabled) {
  for (int i = 0; i < FPopupList->count(); ++i) {
    // Headers are left out whatever the arguments, since a check state would give them a box.
    if (GetHeader(i) || (!GetItemEnabled(i) && !AllowDisabled))
      continue;
    // With items checked, grayed and unchecked, CheckAll(cbChecked, false, true) leaves the grayed
    // one as it is and ends with checked, grayed, checked.
    if (AllowGrayed || GetState(i) != cbGrayed) {
      FSettingItems = true;
      ItemAt(i)->setCheckState(CheckQtState(AState));
      FSettingItems = false;
    }
  }
  InvalidateText();
}

void TZtCheckComboBox::Hide() {
  hide();
  // Tested after hide(), because losing the focus there may already have closed the list through
  // focusOutEvent.
  if (FPopupList->isVisible())
    FPopupList->hide();
  FListVisible = false;
}

void TZtCheckComboBox::DropDown() {
  if (FListVisible)
    return;
  const QPoint TopLeft = mapToGlobal(QPoint(0, 0));
  const TRect Combo{TopLeft.x(), TopLeft.y(), TopLeft.x() + width(), TopLeft.y() + height()};
  const QScreen* S = screen();
  // QRect::bottom() is the last row inside, so a screen of 1080 rows from 0 gives 1079 + 1 = 1080.
  // Without a screen, 1048576 acts as no limit.
  const int ScreenBottom = S ? S->geometry().bottom() + 1 : 1 << 20;
  const TRect R = CheckComboDropDownRect(Combo, FPopupList->count(), FPopupList->ItemHeight(),
                                         FPopupList->width(), ScreenBottom);
  FPopupList->setGeometry(R.Left, R.Top, R.Width(), R.Height());
  FPopupList->show();
  FPopupList->raise();
  setFocus(Qt::PopupFocusReason);
  // Raised last, so a CloseUp called while the list is being shown returns at once.
  FListVisible = true;
  update();
}

void TZtCheckComboBox::CloseUp() {
  // Several events may ask for closing; this test lets OnCloseUp fire once per drop-down. It is
  // called last, with the state already reset, so a handler may open the list again.
  if (!FListVisible)
    return;
  FPopupList->hide();
  FListVisible = false;
  FPressed = false;
  FTracking = false;
  repaint();
  if (OnCloseUp)
    OnCloseUp(this);
}

void TZtCheckComboBox::Paint(QPainter& Canvas) {
  QRect R = rect();
  // The button frame is drawn one pixel beyond the control on each side. At 145 by 21, R runs from
  // -1 and is 147 wide, the arrow starts at 145 + 1 - 21 = 124 + 1 = 125, and the text takes 4 up
  // to 125.
  if (FButtonStyle)
    R.adjust(-1, -1, 1, 1);
  const int H = height();
  const QRect Arrow(R.right() + 1 - H, R.top(), H, R.height());
  const bool Hot = FListVisible || FHot;
  // This state serves the framed style, where hot wins over pressed. The button style orders them
  // itself, with an open list first, then pressed, then hover, and keeps its arrow normal.
  const int State = Hot ? zbsHot : FPressed ? zbsPressed : zbsNormal;
  if (FButtonStyle) {
    DrawPushButtonFrame(Canvas, R, FListVisible ? zbsHot : FPressed ? zbsPressed : Hot ? zbsHot
                                                                                          : zbsNormal);
    DrawComboArrowButton(Canvas, Arrow, zbsNormal);
  } else {
    QStyleOptionFrame Frame;
    Frame.initFrom(this);
    Frame.rect = R;
    Frame.lineWidth = 1;
    // The style primitive draws just the frame, so the background is filled first.
    Canvas.fillRect(R, palette().color(QPalette::Base));
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &Frame, &Canvas, this);
    DrawComboArrowButton(Canvas, Arrow.adjusted(1, 1, -1, -1), State);
  }
  const QRect Text(R.left() + 5, R.top(), R.width() - 5 - H, R.height());
  Canvas.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                QPalette::ButtonText));
  Canvas.setFont(font());
  const QString Face = QString::fromStdString(SelectionText());
  Canvas.drawText(Text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  QFontMetrics(font()).elidedText(Face, Qt::ElideRight, Text.width()));
}

void TZtCheckComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // eventFilter leaves presses on the combo box alone. If it closed the list for them, this
    // press would find it closed and open it again.
    if (FListVisible) {
      CloseUp();
    } else {
      FTracking = true;
      FPressed = rect().contains(X, Y);
      DropDown();
    }
  }
  TZtCustomControl::MouseDown(Button, Shift, X, Y);
}

void TZtCheckComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  const bool Inside = rect().contains(X, Y);
  if (Shift == TShiftState{} && Inside && !FHot) {
    FHot = true;
    repaint();
  }
  if (FTracking) {
    if (FPressed != Inside) {
      FPressed = Inside;
      update();
    }
    // While the button is held Qt keeps sending moves to the combo box, even over the list, so the
    // point is compared in screen coordinates.
    const QPoint Global = mapToGlobal(QPoint(X, Y));
    if (FListVisible && FPopupList->geometry().contains(Global)) {
      // A press on the face dragged into the list acts on the item where it is released.
      FTracking = false;
      FForwardToList = true;
      FPopupList->setCurrentRow(FPopupList->indexAt(FPopupList->viewport()->mapFromGlobal(Global)).row());
    }
    return;
  }
  TZtCustomControl::MouseMove(Shift, X, Y);
}

void TZtCheckComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FForwardToList && Button == mbLeft) {
    FForwardToList = false;
    const QPoint InList = FPopupList->viewport()->mapFromGlobal(mapToGlobal(QPoint(X, Y)));
    // Null when the button is released off the items, and then nothing is toggled. A grayed item
    // becomes checked, since just a checked one is cleared.
    QListWidgetItem* Item = FPopupList->itemAt(InList);
    if (Item != nullptr && (Item->flags() & Qt::ItemIsUserCheckable) &&
        (Item->flags() & Qt::ItemIsEnabled))
      Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  FTracking = false;
  if (FPressed) {
    FPressed = false;
    update();
  }
  TZtCustomControl::MouseUp(Button, Shift, X, Y);
}

void TZtCheckComboBox::MouseLeave() {
  FHot = false;
  repaint();
  TZtCustomControl::MouseLeave();
}

bool TZtCheckComboBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TZtCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
    return true;
  if (!FListVisible)
    return false;
  QScrollBar* Bar = FPopupList->verticalScrollBar();
  // One step per call whatever the size of the delta: -120 and -240 both add 1. The scroll bar
  // keeps the value within its range.
  Bar->setValue(Bar->value() + (WheelDelta < 0 ? 1 : -1));
  return true;
}

void TZtCheckComboBox::keyPressEvent(QKeyEvent* Event) {
  if (FListVisible) {
    const bool Alt = Event->modifiers() & Qt::AltModifier;
    if (!Alt && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter ||
                 Event->key() == Qt::Key_Escape)) {
      CloseUp();
      Event->accept();
      return;
    }
    if (Event->key() == Qt::Key_Space && FPopupList->currentItem() != nullptr) {
      // The key is taken even when the current item is a header or disabled, so the list never
      // sees it.
      QListWidgetItem* Item = FPopupList->currentItem();
      if ((Item->flags() & Qt::ItemIsUserCheckable) && (Item->flags() & Qt::ItemIsEnabled))
        Item->setCheckState(Item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      Event->accept();
      return;
    }
    // Keys the combo box does not take go to the list (arrows move, characters search).
    QApplication::sendEvent(FPopupList, Event);
    return;
  }
  TZtCustomControl::keyPressEvent(Event);
}

void TZtCheckComboBox::focusOutEvent(QFocusEvent* Event) {
  TZtCustomControl::focusOutEvent(Event);
  // A popup such as a context menu leaves the list open; other losses of focus close it.
  if (Event->reason() != Qt::PopupFocusReason)
    CloseUp();
}

bool TZtCheckComboBox::eventFilter(QObject* Watched, QEvent* Event) {
  // A press anywhere but on the combo box and its list cancels the drop-down.
  if (FListVisible && Event->type() == QEvent::MouseButtonPress) {
    // The filter also sees events of objects that are not widgets, such as windows; the cast gives
    // null for them. The list's viewport, which receives the presses on items, passes as a child
    // of the list.
    auto* W = qobject_cast<QWidget*>(Watched);
    if (W != nullptr && W != this && W != FPopupList && !FPopupList->isAncestorOf(W) &&
        !isAncestorOf(W))
      CloseUp();
  }
  return TZtCustomControl::eventFilter(Watched, Event);
}

} // namespace hulvane
