/*
 * Drives a spin edit, a validating line edit and a combo box, turning mouse, wheel and key input
 * into steps or into pending and committed text. In the spin edit, the button and the editor
 * report input to one shared model, whose callbacks write the text back, recolour the field and
 * raise the outer events. The button's press, drag, repeat and release handlers share
 * FButtonState, which a press sets and a release clears. The other two controls keep the text from
 * before a key in FKeyText: text that differs from it is pending, text that equals it counts as
 * committed. FKeyText and FKeyPressed must be set before the base class handles the key, as Qt
 * signals the change from inside that call.
 */
#include "controls/ui/ZtSpin.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

// The first character a key event types, or 0 for a key that types none (arrows, Delete and
// other editing keys go to the edit unfiltered, as they type no character).
char32_t SpinTypedChar(const QKeyEvent* Event) {
  // Delete is tested by its key code because its event can carry a control character as text.
  // Backspace and Ctrl combinations can carry one too, and those do reach the character filters.
  if (Event->key() == Qt::Key_Delete || Event->text().isEmpty())
    return 0;
  // toUcs4 joins a surrogate pair into one code point, so a character outside the basic plane is
  // judged whole and not as two halves.
  return Event->text().toUcs4().value(0, 0);
}

bool SpinIsEnter(const QKeyEvent* Event) {
  return Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
}

// Only the Base role changes; the other roles of the widget's palette stay as they were.
void SpinSetBase(QWidget* Widget, const QColor& Color) {
  QPalette P = Widget->palette();
  P.setColor(QPalette::Base, Color);
  Widget->setPalette(P);
}

// The window colour of the application's palette: a control's own colour.
QColor SpinWindowColor() { return QApplication::palette().color(QPalette::Base); }

// A standard context menu whose paste goes through the given filter.
void SpinEditContextMenu(QLineEdit* Edit, QContextMenuEvent* Event,
                         const std::function<void()>& Paste, bool AllowCut) {
  // Qt hands ownership of this menu to the caller, so the unique_ptr deletes it once exec has
  // returned.
  std::unique_ptr<QMenu> Menu(Edit->createStandardContextMenu());
  for (QAction* A : Menu->actions()) {
    if (A->objectName() == "edit-paste") {
      // Qt's own paste slot has to go first; left connected, it would insert the clipboard
      // unfiltered beside the filtered paste.
      QObject::disconnect(A, &QAction::triggered, nullptr, nullptr);
      QObject::connect(A, &QAction::triggered, Edit, [Paste] { Paste(); });
    } else if (A->objectName() == "edit-cut" && !AllowCut) {
      // Cut is only ever switched off here. When it is allowed, Qt's own choice stands, such as a
      // disabled Cut with nothing selected.
      A->setEnabled(false);
    }
  }
  Menu->exec(Event->globalPos());
}

// One half of the spin button outside the flat look: a push button of the Qt style with an arrow.
void SpinStyleHalf(QPainter& Canvas, const QRect& R, int State, bool Up, const QWidget* Widget) {
  QStyleOptionButton Option;
  Option.initFrom(Widget);
  Option.rect = R;
  Option.state = QStyle::State_Enabled;
  if (State == zbsDisabled)
    Option.state = QStyle::State_None;
  else if (State == zbsPressed)
    Option.state |= QStyle::State_Sunken;
  else
    Option.state |= QStyle::State_Raised;
  if (State == zbsHot)
    Option.state |= QStyle::State_MouseOver;
  Widget->style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Canvas, Widget);
  // The arrow takes over the state and palette of the bevel, so both parts look disabled, sunken
  // or hot together.
  QStyleOption Arrow = Option;
  Arrow.rect = R.adjusted(2, 1, -2, -1);
  // The arrow moves one pixel right and down with the sunken bevel.
  if (State == zbsPressed)
    Arrow.rect.translate(1, 1);
  Widget->style()->drawPrimitive(Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                                 &Arrow, &Canvas, Widget);
}

} // namespace

// ---- spin button -------------------------------------------------------------------------------

TZtSpinButton::TZtSpinButton(QWidget* AParent) : TZtGraphicControl(AParent) {
  resize(14, 21);
  // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent could not
  // find the hot half.
  setMouseTracking(true);
  // The button takes no focus itself; a left press passes it to FFocusControl instead.
  setFocusPolicy(Qt::NoFocus);
}

void TZtSpinButton::SetPixelPerInc(int Value) {
  if (Value > 0)
    FPixelPerInc = Value;
}

void TZtSpinButton::SetEnabledDragging(bool Value) {
  FEnableDragging = Value;
  update();
}

void TZtSpinButton::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const TZtSpinButtonLayout L = SpinButtonLayout(width(), height(), FEnableDragging);
  // Disabled wins over pressed, and pressed over hot, so a half that is both held and under the
  // mouse is drawn pressed.
  auto StateOf = [&](TZtButtons Part) {
    if (!isEnabled())
      return int(zbsDisabled);
    if (FButtonState & SpinPart(Part))
      return int(zbsPressed);
    if (FMouseState & SpinPart(Part))
      return int(zbsHot);
    return int(zbsNormal);
  };
  const QRect Upper = ToQRect(L.Upper);
  const QRect Lower = ToQRect(L.Lower);
  if (ControlStyles().Enabled()) {
    ControlStyles().FlatArrowButton(Canvas, Upper, 2, StateOf(ztTop), adUp);
    ControlStyles().FlatArrowButton(Canvas, Lower, 2, StateOf(ztBottom), adDown);
  } else {
    SpinStyleHalf(Canvas, Upper, StateOf(ztTop), true, this);
    SpinStyleHalf(Canvas, Lower, StateOf(ztBottom), false, this);
  }
  if (L.HasBand)
    Canvas.fillRect(QRect(0, L.BandTop, width(), 2),
                    isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Button));
}

// A left press only records the part and starts the repeat timer; the step itself comes from
// RepeatTick or from the release. OnMouseDown runs last and for any mouse button, so its handler
// sees FButtonState already set.
void TZtSpinButton::mousePressEvent(QMouseEvent* Event) {
  const TMouseButton Button = MouseButtonOf(Event->button());
  if (Event->button() == Qt::LeftButton) {
    if (FFocusControl)
      FFocusControl->setFocus(Qt::MouseFocusReason);
    const int Y = qRound(Event->position().y());
    const int Part = SpinButtonPressPart(Y, height(), FEnableDragging);
    // A negative part means the press hit none of the three, which clears the state and leaves the
    // release with nothing to click.
    FButtonState = Part < 0 ? 0 : SpinPart(static_cast<TZtButtons>(Part));
    // A drag starts from a fresh origin: DragTo passes both values to the wrap and increment
    // functions, and a distance left from an earlier drag would shift the new one.
    if (Part == ztCentre) {
      FMouseStartY = Y;
      FMouseDist = 0;
    }
    update();
    if (FRepeatClicks && (Part == ztTop || Part == ztBottom)) {
      // The timer is created at the first repeating press, owned by the button and reused after
      // that, so its timeout is connected just once.
      if (!FRepeatTimer) {
        FRepeatTimer = new QTimer(this);
        QObject::connect(FRepeatTimer, &QTimer::timeout, this, [this] { RepeatTick(); });
      }
      FRepeatTimer->start(SpinRepeatFirstDelay);
    }
  }
  if (OnMouseDown)
    OnMouseDown(this, Button);
}

// The first tick comes after SpinRepeatFirstDelay, and setting the interval here makes the later
// ones follow at SpinRepeatInterval. With neither half pressed any more, the timer stops itself.
void TZtSpinButton::RepeatTick() {
  FRepeatTimer->setInterval(SpinRepeatInterval);
  if (!(FButtonState & (SpinPart(ztTop) | SpinPart(ztBottom)))) {
    FRepeatTimer->stop();
    return;
  }
  try {
    Click(FButtonState & SpinPart(ztTop) ? ztTop : ztBottom);
  } catch (...) {
    // A handler that throws would otherwise be called again, and could throw again, at each
    // following tick.
    FRepeatTimer->stop();
    throw;
  }
}

// The enabled state is checked at each click, so a button disabled while it is held makes no
// further steps. The centre band has no click.
void TZtSpinButton::Click(TZtButtons Part) {
  if (!isEnabled())
    return;
  if (Part == ztTop && OnUpClick)
    OnUpClick(this);
  else if (Part == ztBottom && OnDownClick)
    OnDownClick(this);
}

// The release clicks as well, even after repeats: a hold with three ticks makes four steps.
// OnMouseUp comes after that last click, so in the spin edit the model's ButtonDown and ButtonUp
// enclose all steps of one press.
void TZtSpinButton::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    if (FRepeatTimer)
      FRepeatTimer->stop();
    const TZtSpinState Pressed = FButtonState;
    // The state is cleared before the click, so a handler that reads ButtonState, or throws,
    // leaves no half pressed.
    FButtonState = 0;
    if (Pressed & SpinPart(ztTop))
      Click(ztTop);
    else if (Pressed & SpinPart(ztBottom))
      Click(ztBottom);
    update();
  }
  if (OnMouseUp)
    OnMouseUp(this, MouseButtonOf(Event->button()));
}

void TZtSpinButton::DragTo(QPoint Global) {
  if (const QScreen* S = screen()) {
    const QRect G = S->geometry();
    // The wrap works in heights within the screen, while Global covers the whole desktop. On a
    // screen whose top is at 1080, a global 1500 becomes 420, and the top is added back before the
    // cursor moves.
    const int ScreenY = Global.y() - G.top();
    const int NewY = SpinDragWrap(ScreenY, G.height(), FMouseDist);
    if (NewY != ScreenY) {
      Global.setY(NewY + G.top());
      QCursor::setPos(Global);
    }
  }
  // Y is measured from the top of the button and may be negative or beyond its height, since a
  // drag goes on outside the button.
  const int Y = mapFromGlobal(Global).y();
  if (OnDragIncrement)
    OnDragIncrement(this, SpinDragIncrement(FMouseDist, FMouseStartY, Y, FPixelPerInc));
}

void TZtSpinButton::mouseMoveEvent(QMouseEvent* Event) {
  // A drag comes before hot tracking and keeps running wherever the pointer is, until the release
  // clears the centre bit.
  if (FButtonState & SpinPart(ztCentre)) {
    DragTo(Event->globalPosition().toPoint());
    return;
  }
  if (Event->buttons() != Qt::NoButton)
    return;
  const QPoint P = Event->position().toPoint();
  const int Part = SpinButtonHotPart(P.x(), P.y(), width(), height(), FEnableDragging);
  if (Part < 0) {
    unsetCursor();
    return;
  }
  if (Part == ztCentre)
    setCursor(Qt::SplitVCursor);
  else
    unsetCursor();
  const TZtSpinState Hot = SpinPart(static_cast<TZtButtons>(Part));
  // Repainting only when the hot part changes avoids a redraw for each pixel the mouse moves.
  if (Hot != FMouseState) {
    FMouseState = Hot;
    update();
  }
}

void TZtSpinButton::MouseLeave() {
  unsetCursor();
  FMouseState = 0;
  update();
  TZtGraphicControl::MouseLeave();
}

// ---- spin editor -------------------------------------------------------------------------------

TZtSpinEditor::TZtSpinEditor(TZtSpinEdit* ASpinEdit, TZtSpinButton* AButton, QWidget* AParent)
    : QLineEdit(AParent), FSpinEdit(ASpinEdit), FButton(AButton) {
  setText("0");
  // The spin edit paints the border around this field itself.
  setFrame(false);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TZtSpinEditor::Allowed(char32_t Ch) const {
  return SpinCharAllowed(FSpinEdit->SpinType(), Ch, FEditorEnabled,
                         FSpinEdit->FModel.DecimalSeparator());
}

// Runs only after a key or a paste has changed the text. Text the model writes through setText
// does not come here, so the model is not told of its own output as if it were typed.
void TZtSpinEditor::AfterChange(const std::string& Before) {
  const std::string Now = text().toStdString();
  FSpinEdit->FModel.TextTyped(Now, true, Before);
}

void TZtSpinEditor::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
    // Up and Down call the button's handlers directly and not through Click, so they reach the
    // model even when the button is hidden or disabled.
    if (Event->key() == Qt::Key_Up && FButton->OnUpClick)
      FButton->OnUpClick(FButton);
    else if (Event->key() == Qt::Key_Down && FButton->OnDownClick)
      FButton->OnDownClick(FButton);
    Event->accept();
    return;
  }
  if (SpinIsEnter(Event)) {
    FSpinEdit->FModel.Enter();
    FSpinEdit->update();
    // Accepting Enter keeps it from travelling on to the parent, where a dialog could press its
    // default button.
    Event->accept();
    return;
  }
  // Paste is caught before QLineEdit sees it, because the base class would insert the clipboard
  // without the filter.
  if (Event->matches(QKeySequence::Paste)) {
    PasteFiltered();
    Event->accept();
    return;
  }
  if (Event->matches(QKeySequence::Cut) && (!FEditorEnabled || isReadOnly())) {
    Event->accept();
    return;
  }
  const char32_t Ch = SpinTypedChar(Event);
  if (Ch != 0 && !Allowed(Ch)) {
    Beep();
    Event->accept();
    return;
  }
  const std::string Before = text().toStdString();
  QLineEdit::keyPressEvent(Event);
  // Comparing the text tells an edit from keys such as Home or the arrows, which move the caret
  // and must not mark the value as pending.
  if (text().toStdString() != Before)
    AfterChange(Before);
}

void TZtSpinEditor::PasteFiltered() {
  if (!FEditorEnabled || isReadOnly())
    return;
  const std::string Clip = PlatformServices().ClipboardText();
  if (!PasteAllowed(Clip, [this](char32_t Ch) { return Allowed(Ch); })) {
    Beep();
    return;
  }
  const std::string Before = text().toStdString();
  insert(QString::fromStdString(Clip));
  // An insert can leave the text as it was, for example "5" pasted over a selected "5", and then
  // nothing is reported.
  if (text().toStdString() != Before)
    AfterChange(Before);
}

void TZtSpinEditor::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  // With the left button down, focus came from a click, and selecting everything would override
  // the caret position the user is choosing.
  if (FSpinEdit->AutoSelect() && !(QApplication::mouseButtons() & Qt::LeftButton))
    selectAll();
}

void TZtSpinEditor::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  if (FSpinEdit)
    FSpinEdit->FModel.Exit();
}

void TZtSpinEditor::contextMenuEvent(QContextMenuEvent* Event) {
  // While the buttons are enabled the step menu replaces the edit menu; otherwise the standard
  // menu appears with its paste filtered.
  if (FSpinEdit->EnableButtons()) {
    FSpinEdit->UpdateStepMenuChecks();
    FSpinEdit->StepMenu()->exec(Event->globalPos());
    return;
  }
  SpinEditContextMenu(this, Event, [this] { PasteFiltered(); }, FEditorEnabled && !isReadOnly());
}

// ---- spin edit ---------------------------------------------------------------------------------

TZtSpinEdit::TZtSpinEdit(QWidget* AParent) : TZtCustomControl(AParent) {
  setAutoFillBackground(false);
  FButton = new TZtSpinButton(this);
  FButton->resize(15, 19);
  // The button must exist before the editor, which keeps a pointer to it for the arrow keys.
  FEdit = new TZtSpinEditor(this, FButton, this);
  FButton->SetFocusControl(FEdit);
  setFocusProxy(FEdit);
  FButton->OnUpClick = [this](TZtSpinButton*) { FModel.StepUp(); };
  FButton->OnDownClick = [this](TZtSpinButton*) { FModel.StepDown(); };
  FButton->OnMouseDown = [this](TZtSpinButton*, TMouseButton B) { FModel.ButtonDown(B == mbLeft); };
  FButton->OnMouseUp = [this](TZtSpinButton*, TMouseButton) { FModel.ButtonUp(); };
  FButton->OnDragIncrement = [this](TZtSpinButton*, int Inc) { FModel.DragIncrement(Inc); };

  FModel.OnTextWritten = [this](const std::string& Text) {
    FEdit->setText(QString::fromStdString(Text));
    FEdit->update();
  };
  FModel.OnPendingChanged = [this](bool) {
    UpdateEditColor();
    update();
  };
  FModel.OnChange = [this] {
    if (OnChange) OnChange(this);
  };
  FModel.OnSpinBeginChange = [this] {
    if (OnSpinBeginChange) OnSpinBeginChange(this);
  };
  FModel.OnSpinEndChange = [this] {
    if (OnSpinEndChange) OnSpinEndChange(this);
  };
  FStepMenu = new QMenu(this);
  BuildStepMenu();
  SetPopupMenu(FStepMenu);
  // The checks are refreshed at each opening, since the increment can also be changed from code.
  QObject::connect(FStepMenu, &QMenu::aboutToShow, this, [this] { UpdateStepMenuChecks(); });
  UpdateEditColor();
  resize(65, 21);
  // Qt holds back the resize event of a widget that is not shown yet, so the children are placed
  // here directly.
  Layout();
}

TZtSpinEdit::~TZtSpinEdit() {
  // The model's events reach widgets that go with this one.
  FModel.OnTextWritten = nullptr;
  FModel.OnPendingChanged = nullptr;
  // Members such as FModel are destroyed before QWidget's destructor deletes the child widgets, so
  // the editor must drop its pointer now.
  FEdit->SpinEditDestroyed();
}

void TZtSpinEdit::SetSpinType(TZtSpinType AValue) {
  FModel.SetSpinType(AValue);
  BuildStepMenu();
}

// The items depend on the spin type, so the menu is refilled when the type changes. Clearing it
// deletes the old actions along with their connections.
void TZtSpinEdit::BuildStepMenu() {
  FStepMenu->clear();
  for (const TZtSpinStepItem& Item : SpinStepMenuItems(SpinType())) {
    if (Item.Caption == "-") {
      FStepMenu->addSeparator();
      continue;
    }
    QAction* A = FStepMenu->addAction(QString::fromStdString(Item.Caption));
    A->setCheckable(true);
    A->setData(Item.Tag);
    // The lambda needs its own copy of the tag, as Item no longer exists when the action is
    // triggered.
    const int Tag = Item.Tag;
    QObject::connect(A, &QAction::triggered, this, [this, Tag] {
      double Increment = FModel.Increment();
      int Precision = FModel.Precision();
      ApplySpinStepItem(Tag, Increment, Precision);
      FModel.SetIncrement(Increment);
      if (Precision != FModel.Precision())
        FModel.SetPrecision(Precision);
    });
  }
}

void TZtSpinEdit::UpdateStepMenuChecks() {
  for (QAction* A : FStepMenu->actions()) {
    if (A->isSeparator())
      continue;
    // Qt toggles a checkable action on each click, so the marks are worked out again from the
    // model's increment and not trusted as they stand.
    A->setChecked(SpinStepItemChecked(FModel.Increment(),
                                      TZtSpinStepItem{A->text().toStdString(), A->data().toInt()}));
  }
}

void TZtSpinEdit::UpdateEditColor() {
  SpinSetBase(FEdit, FModel.EditChanged() ? ToQColor(FChangedColor) : SpinWindowColor());
}

void TZtSpinEdit::SetChangedColor(TColor AValue) {
  FChangedColor = AValue;
  if (FModel.EditChanged()) {
    UpdateEditColor();
    update();
  }
}

// The flag is set first because both UpdateButtonEnabled and Layout read it.
void TZtSpinEdit::SetEnableButtons(bool AValue) {
  FEnableButtons = AValue;
  FButton->setVisible(AValue);
  UpdateButtonEnabled();
  SetPopupMenu(AValue ? FStepMenu : nullptr);
  Layout();
}

void TZtSpinEdit::UpdateButtonEnabled() {
  FButton->setEnabled(FEnableButtons && isEnabled() && !FEdit->isReadOnly());
}

void TZtSpinEdit::SetReadOnly(bool AValue) {
  if (AValue == FEdit->isReadOnly())
    return;
  FEdit->setReadOnly(AValue);
  // The flag is kept in two places: the editor's copy blocks typing, and the model gets its own
  // because steps do not pass through the editor.
  FModel.SetReadOnly(AValue);
  UpdateButtonEnabled();
}

void TZtSpinEdit::SetBorderStyle(TBorderStyle AValue) {
  if (AValue == FBorderStyle)
    return;
  FBorderStyle = AValue;
  Layout();
  update();
}

void TZtSpinEdit::changeEvent(QEvent* Event) {
  // The button is disabled by an explicit setEnabled(false), which Qt does not undo when the
  // parent is enabled again, so its state is worked out anew.
  if (Event->type() == QEvent::EnabledChange)
    UpdateButtonEnabled();
  TZtCustomControl::changeEvent(Event);
}

void TZtSpinEdit::resizeEvent(QResizeEvent* Event) {
  TZtCustomControl::resizeEvent(Event);
  Layout();
}

// At the default 65 by 21 with a button 15 wide, the bordered look puts the button at x 49, y 1,
// 19 high, and the editor at x 2, 46 wide and 16 high. The flat or borderless look gives the
// button the full height at x 50. Without buttons the editor is 57 wide.
void TZtSpinEdit::Layout() {
  const int W = width();
  const int H = height();
  const int BW = FButton->width();
  if (FEnableButtons) {
    if (ControlStyles().Enabled() || FBorderStyle == bsNone)
      FButton->setGeometry(W - BW, 0, BW, H);
    else
      FButton->setGeometry(W - BW - 1, 1, BW, H - 2);
    FEdit->setGeometry(2, 3, W - BW - 4, H - 5);
  } else {
    FEdit->setGeometry(2, 3, W - 8, H - 5);
  }
}

void TZtSpinEdit::Paint(QPainter& Canvas) {
  // The same choice as in UpdateEditColor, so the margin around the editor matches the editor's
  // own background.
  const QColor Fill = FModel.EditChanged() ? ToQColor(FChangedColor) : SpinWindowColor();
  const QRect R = rect();
  if (FBorderStyle == bsNone) {
    Canvas.fillRect(R, Fill);
    return;
  }
  const QPalette& P = palette();
  // The bottom and right lines are drawn last, so the two shared corners take the BottomRight
  // colour.
  auto Frame = [&](const QRect& F, const QColor& TopLeft, const QColor& BottomRight) {
    Canvas.setPen(TopLeft);
    Canvas.drawLine(F.topLeft(), F.topRight());
    Canvas.drawLine(F.topLeft(), F.bottomLeft());
    Canvas.setPen(BottomRight);
    Canvas.drawLine(F.bottomLeft(), F.bottomRight());
    Canvas.drawLine(F.topRight(), F.bottomRight());
  };
  Canvas.fillRect(R.adjusted(2, 2, -2, -2), Fill);
  Frame(R, P.color(QPalette::Mid), P.color(QPalette::Light));
  Frame(R.adjusted(1, 1, -1, -1), P.color(QPalette::Dark), P.color(QPalette::Midlight));
}

bool TZtSpinEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TZtCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
    return true;
  // Switching dragging off also switches off wheel steps, yet the event still counts as handled.
  if (!FButton->EnabledDragging())
    return true;
  // Only the sign matters, not the size: 120 makes one step up and -120 one step down.
  if (WheelDelta < 1)
    FModel.StepDown();
  else
    FModel.StepUp();
  return true;
}

// ---- validating edit ---------------------------------------------------------------------------

TZtEdit::TZtEdit(QWidget* AParent) : QLineEdit(AParent) {
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { ChangeHandling(); });
}

// OnValidate receives the format's verdict by reference and has the last word: it can reject text
// that fits the format or accept text that does not.
bool TZtEdit::Accepts(const std::string& Text) {
  bool Accept = EditTextAccepted(FFormat, Text, FAllowEmpty, UserDecimalSeparator());
  if (OnValidate)
    OnValidate(this, Text, Accept);
  return Accept;
}

void TZtEdit::SetEditChanged(bool AValue) {
  if (AValue == FEditChanged)
    return;
  FEditChanged = AValue;
  SpinSetBase(this, FEditChanged ? ToQColor(FEditingColor) : SpinWindowColor());
  update();
}

void TZtEdit::SetEditingColor(TColor AValue) {
  FEditingColor = AValue;
  if (FEditChanged) {
    SpinSetBase(this, ToQColor(FEditingColor));
    update();
  }
}

void TZtEdit::TextChangedNotification() {
  // Text is pending only if it changed during a key or paste. Typing 3 after "12" compares "123"
  // with the kept "12" and marks the edit; text set from code finds FKeyPressed false and clears
  // the mark.
  SetEditChanged(FKeyPressed && text().toStdString() != FKeyText);
  FKeyPressed = false;
  if (OnChanging)
    OnChanging(this);
}

void TZtEdit::ChangeHandling() {
  // Decided before the notification, because an OnChanging handler may alter the text.
  const bool Committed = text().toStdString() == FKeyText;
  TextChangedNotification();
  if (Committed && OnChange)
    OnChange(this);
}

void TZtEdit::keyPressEvent(QKeyEvent* Event) {
  if (SpinIsEnter(Event)) {
    const std::string Text = text().toStdString();
    if (Accepts(Text)) {
      Event->accept();
      // Making the kept text equal to the current one is what marks a commit: ChangeHandling then
      // clears the pending colour and fires OnChange, even when Enter is pressed on unchanged
      // text.
      FKeyText = Text;
      ChangeHandling();
      return;
    }
    // Rejected text stays pending, and the key gets QLineEdit's normal treatment.
    QLineEdit::keyPressEvent(Event);
    return;
  }
  if (Event->matches(QKeySequence::Paste)) {
    PasteFiltered();
    Event->accept();
    return;
  }
  const char32_t Ch = SpinTypedChar(Event);
  if (Ch != 0 && !EditCharAllowed(FFormat, Ch, UserDecimalSeparator())) {
    Beep();
    Event->accept();
    return;
  }
  FKeyText = text().toStdString();
  FKeyPressed = true;
  QLineEdit::keyPressEvent(Event);
  // A key that changes nothing sends no signal to reset the flag, and a later change from code
  // would then pass for typing.
  FKeyPressed = false;
}

void TZtEdit::PasteFiltered() {
  if (isReadOnly())
    return;
  const std::string Clip = PlatformServices().ClipboardText();
  const char Sep = UserDecimalSeparator();
  if (!PasteAllowed(Clip, [this, Sep](char32_t Ch) { return EditCharAllowed(FFormat, Ch, Sep); })) {
    Beep();
    return;
  }
  FKeyText = text().toStdString();
  FKeyPressed = true;
  insert(QString::fromStdString(Clip));
  FKeyPressed = false;
}

void TZtEdit::contextMenuEvent(QContextMenuEvent* Event) {
  SpinEditContextMenu(this, Event, [this] { PasteFiltered(); }, !isReadOnly());
}

// Calls the key handler directly, so the commit needs no focus and is finished on return.
// FEditChanged still being set afterwards means the text was rejected.
void TZtEdit::CommitChange() {
  QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  keyPressEvent(&Enter);
}

bool TZtEdit::IsEmpty() {
  if (FEditChanged)
    CommitChange();
  return text().isEmpty();
}

// A pending edit is committed first, which may fire OnChange. Text that is not pending is tested
// for emptiness only, not checked against the format again.
bool TZtEdit::IsValid(bool EmptyIsValid) {
  if (FEditChanged)
    CommitChange();
  if (FEditChanged)
    return false;
  return EmptyIsValid || !text().isEmpty();
}

bool TZtEdit::Validate(bool EmptyIsValid) {
  if (IsValid(EmptyIsValid))
    return true;
  ShowControlPage(this);
  // Focus is set before the message opens, so the user returns to this edit when the box closes.
  setFocus();
  MessageDlg(EditValidateMessage(FFormat), mtError, mbOKOnly);
  return false;
}

double TZtEdit::DecimalNumber() {
  // IsValid is also false for a pending text that was rejected, so this throws for that case as
  // well as for an empty edit.
  if (!IsValid(false))
    throw Exception("TZtEdit.DecimalNumber - Edit is empty, code should validate before "
                    "attempting to extract number");
  return EditTextNumber(text().toStdString(), UserDecimalSeparator());
}

int32_t TZtEdit::Number() {
  if (!IsValid(false))
    throw Exception("TZtEdit.DecimalNumber - Edit is empty, code should validate before "
                    "attempting to extract number");
  // Any text that validates as a number gives its value ("12.0" gives 12).
  const double V = std::nearbyint(EditTextNumber(text().toStdString(), UserDecimalSeparator()));
  // Written as a negated range test so that NaN, which fails both comparisons, also throws;
  // casting it or an out-of-range value would be undefined. Rounding comes first and, in the
  // default mode, takes halves to the even number: 2.5 gives 2 and 3.5 gives 4.
  if (!(V >= INT32_MIN && V <= INT32_MAX))
    throw Exception("Unable to convert text to number");
  return static_cast<int32_t>(V);
}

// ---- combo box ---------------------------------------------------------------------------------

TZtComboBox::TZtComboBox(QWidget* AParent) : QComboBox(AParent) {
  SetStyle(csDropDown);
  // Qt emits activated for a user's choice only, not when the index is set from code.
  QObject::connect(this, &QComboBox::activated, this, [this](int) { Chosen(); });
  // Text set in code (or by a choice) ends a pending edit; typing is judged by ChangeHandling.
  QObject::connect(this, &QComboBox::currentTextChanged, this, [this] {
    // One key can raise both this signal and textEdited. The first notification resets
    // FKeyPressed, so a second one for the same key would clear the pending mark just set.
    if (!FInKey)
      TextChangedNotification();
  });
}

void TZtComboBox::SetStyle(TComboBoxStyle AValue) {
  FStyle = AValue;
  const bool Editable = AValue == csDropDown || AValue == csSimple;
  setEditable(Editable);
  // Qt makes a new line edit when the box becomes editable again, and that one needs its own
  // connection. An edit already watched is skipped, or each typed character would be handled
  // twice.
  if (Editable && lineEdit() && lineEdit() != FWatchedEdit) {
    FWatchedEdit = lineEdit();
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] { ChangeHandling(); });
  }
}

void TZtComboBox::SetEditChanged(bool AValue) {
  if (AValue == FEditChanged)
    return;
  FEditChanged = AValue;
  // An editable box shows its text in the line edit, so the colour has to go there.
  QWidget* Target = lineEdit() ? static_cast<QWidget*>(lineEdit()) : this;
  SpinSetBase(Target, FEditChanged ? ToQColor(FEditingColor) : SpinWindowColor());
  update();
}

void TZtComboBox::SetEditingColor(TColor AValue) {
  FEditingColor = AValue;
  if (FEditChanged) {
    // Resetting the flag gets past the early return in SetEditChanged, which then applies the new
    // colour.
    FEditChanged = false;
    SetEditChanged(true);
  }
}

void TZtComboBox::TextChangedNotification() {
  SetEditChanged(FKeyPressed && Text() != FKeyText);
  FKeyPressed = false;
}

void TZtComboBox::ChangeHandling() {
  TextChangedNotification();
  // The pending mark is updated even in quiet mode; only the events are held back.
  if (FQuiet)
    return;
  if (Text() != FKeyText) {
    if (OnChanging)
      OnChanging(this);
  } else if (OnChange) {
    OnChange(this);
  }
}

// Taking the chosen text as FKeyText makes ChangeHandling see a commit. An OnSelect handler
// replaces that call, so OnChange does not fire from here when one is set.
void TZtComboBox::Chosen() {
  FKeyText = Text();
  if (FQuiet)
    return;
  if (OnSelect)
    OnSelect(this);
  else
    ChangeHandling();
}

void TZtComboBox::keyPressEvent(QKeyEvent* Event) {
  // With the list open, Enter belongs to QComboBox. An accepted Enter is not passed on, so Qt does
  // not add the typed text to the list as a new item.
  if (SpinIsEnter(Event) && !(view() && view()->isVisible())) {
    bool Accept = true;
    if (OnValidate)
      OnValidate(this, Text(), Accept);
    if (Accept) {
      Event->accept();
      FKeyText = Text();
      ChangeHandling();
      return;
    }
  }
  FKeyText = Text();
  FKeyPressed = true;
  FInKey = true;
  QComboBox::keyPressEvent(Event);
  FInKey = false;
  FKeyPressed = false;
}

void TZtComboBox::SetItemIndexQuietly(int Index) {
  FQuiet = true;
  setCurrentIndex(Index);
  FQuiet = false;
  update();
}

// Selects the first item that matches exactly; text without a match goes into the edit part or, in
// a plain list, clears the selection.
void TZtComboBox::SetTextQuietly(const std::string& Text) {
  FQuiet = true;
  const int Index = findText(QString::fromStdString(Text), Qt::MatchExactly);
  switch (FStyle) {
  case csDropDown:
  case csSimple:
    if (Index >= 0) {
      setCurrentIndex(Index);
    } else {
      // The index is cleared first because doing so also empties the edit text, which would wipe
      // out the new text if done afterwards.
      setCurrentIndex(-1);
      setEditText(QString::fromStdString(Text));
    }
    break;
  case csDropDownList:
    setCurrentIndex(Index);
    break;
  // The owner-drawn styles keep their current selection.
  default:
    break;
  }
  FQuiet = false;
  update();
}

} // namespace hulvane
