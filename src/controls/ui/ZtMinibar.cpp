/*
 * Runs the context bar: collects its buttons, lays them out, places the window near a point and
 * closes it again. Popup drives the sequence, and FForm marks the one bar currently open. While
 * the bar is tracked, an application filter passes mouse positions to it, and an owner filter
 * reports resizing and lost focus. Closing goes through CloseForm, which cuts the link between bar
 * and minibar before the window is deleted later, so either can be destroyed first.
 */
#include "controls/ui/ZtMinibar.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtImageList.h"

namespace hulvane {

namespace {

TPoint MinibarPointOf(QPoint P) { return {P.x(), P.y()}; }

// The available area of the screen that holds the point.
TRect MinibarWorkAreaAt(QPoint P) {
  // A point that lies on no screen falls back to the primary screen, and with no screen at all to
  // an area of 65536 by 65536.
  QScreen* Screen = QGuiApplication::screenAt(P);
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) return {0, 0, 1 << 16, 1 << 16};
  return ToTRect(Screen->availableGeometry());
}

} // namespace

// Every mouse event of the program's windows, with its screen point, while a bar is tracked.
class TZtMinibarPopup::TMouseHook : public QObject {
public:
  explicit TMouseHook(TZtMinibarPopup* ABar) : FBar(ABar) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Each event reaches the window first and then the widgets; the window's copy counts once.
    if (!Watched->isWindowType()) return false;
    switch (Event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      // Screen coordinates are used because the event may belong to another window than the bar.
      const QPoint P = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
      FBar->TrackMouse(MinibarPointOf(P));
      break;
    }
    default:
      break;
    }
    // Returning false lets the event continue to its receiver; the hook only observes.
    return false;
  }

private:
  TZtMinibarPopup* FBar;
};

// The owner window's resizing and focus loss close the bar.
class TZtMinibarPopup::TOwnerWatch : public QObject {
public:
  explicit TOwnerWatch(TZtMinibarPopup* ABar) : FBar(ABar) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Resize) {
      FBar->OwnerChanged();
    } else if (Event->type() == QEvent::FocusOut) {
      // The bar taking the focus, or a popup menu opening, is no loss to react to.
      const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
      if (Reason != Qt::PopupFocusReason && QApplication::activeWindow() != FBar)
        FBar->OwnerChanged();
    }
    return false;
  }

private:
  TZtMinibarPopup* FBar;
};

// ---- the bar window ---------------------------------------------------------------------------

TZtMinibarPopup::TZtMinibarPopup(TZtMinibar* AMinibar, QWidget* AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      TZtMinibarBar(&AMinibar->InternalButtons()), FMinibar(AMinibar), FOwner(AOwner),
      FMouseHook(std::make_unique<TMouseHook>(this)),
      FOwnerWatch(std::make_unique<TOwnerWatch>(this)) {
  setObjectName("MinibarPopup");
  setFocusPolicy(Qt::ClickFocus);
  // TZtMinibar decides when the bar is deleted, so closing the window must not do it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Without tracking, Qt reports moves over the bar only while a button is held.
  setMouseTracking(true);
  QPalette Palette = palette();
  Palette.setColor(QPalette::Window, Palette.color(QPalette::Button));
  setPalette(Palette);
  setAutoFillBackground(true);
  // The hidden bar waits here until ShowAt gives it its real position.
  move(-200, 0);
  // The timer repeats until DisarmTimer stops it.
  FTimer.setSingleShot(false);
  QObject::connect(&FTimer, &QTimer::timeout, this, [this] { TimerFired(); });
}

TZtMinibarPopup::~TZtMinibarPopup() {
  // Tracking ends with the window: hook, owner watch and timer go now.
  StopTracking();
  // These overrides must be called from this destructor: once the base destructor runs, virtual
  // calls no longer reach this class.
  UnhookMouse();
  RemoveMouseHook();
  UnwatchOwner();
}

TRect TZtMinibarPopup::ScreenRect() const {
  return ToTRect(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

TPoint TZtMinibarPopup::ScreenToClient(TPoint P) const {
  return MinibarPointOf(mapFromGlobal(QPoint(P.X, P.Y)));
}

void TZtMinibarPopup::ApplyOpacity() {
  // Blending off is full opacity; a drop shadow is not drawn.
  setWindowOpacity(AlphaBlend() ? AlphaBlendValue() / 255.0 : 1.0);
}

void TZtMinibarPopup::HideWindow() {
  // Hiding can take the focus away, and the flag keeps focusOutEvent from answering that with
  // another HideMinibar.
  FHiding = true;
  hide();
  FHiding = false;
}

void TZtMinibarPopup::CloseBar() {
  // A bar that was detached or is no longer the minibar's current one does nothing here, so a late
  // call cannot close its successor.
  if (FMinibar && FMinibar->Form() == this) FMinibar->CloseForm();
}

bool TZtMinibarPopup::InstallMouseHook() {
  // With no application object there is nothing to filter, and the caller learns this from the
  // result.
  if (!QCoreApplication::instance()) return false;
  QCoreApplication::instance()->installEventFilter(FMouseHook.get());
  FHooked = true;
  return true;
}

void TZtMinibarPopup::RemoveMouseHook() {
  // Safe also from inside the filter's own call.
  if (FHooked && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(FMouseHook.get());
  FHooked = false;
}

void TZtMinibarPopup::WatchOwner() {
  // FOwner becomes null by itself when the owner is destroyed, and FWatching keeps the filter from
  // being installed twice.
  if (!FOwner || FWatching) return;
  FOwner->installEventFilter(FOwnerWatch.get());
  FWatching = true;
}

void TZtMinibarPopup::UnwatchOwner() {
  if (FWatching && FOwner) FOwner->removeEventFilter(FOwnerWatch.get());
  FWatching = false;
}

// Starting a running timer restarts it with the new interval; negative values count as 0.
void TZtMinibarPopup::ArmTimer(int32_t Milliseconds) { FTimer.start(std::max(Milliseconds, 0)); }

void TZtMinibarPopup::DisarmTimer() { FTimer.stop(); }

void TZtMinibarPopup::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  QStyleOptionFrame Frame;
  Frame.initFrom(this);
  Frame.rect = rect();
  Frame.lineWidth = 1;
  Frame.state |= QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_FrameMenu, &Frame, &Canvas, this);
  // FMinibar is null once the bar is detached, so painting has to manage without images.
  const TZtImageList* Images = FMinibar ? FMinibar->ImageList() : nullptr;
  TZtMinibarButtonInfoList* List = Buttons();
  if (!List) return;
  for (int i = 0; i < List->Count(); ++i) {
    const TZtMinibarButtonInfo* Button = List->GetButton(i);
    const QRect R = ToQRect(Button->Rect());
    switch (Button->SequenceBreak()) {
    case sbGroupBreak: {
      QStyleOption Separator;
      Separator.initFrom(this);
      Separator.rect = R;
      // The flag describes the direction of the tool bar, so the separator itself is a vertical
      // line.
      Separator.state |= QStyle::State_Horizontal;
      style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &Separator, &Canvas, this);
      break;
    }
    case sbNone:
      DrawToolButton(Canvas, R, Button->GetState(), Button->ImageIndex(), Images);
      break;
    // This break belongs to the layout alone and leaves nothing to draw.
    case sbWrapAround:
      break;
    }
  }
}

void TZtMinibarPopup::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    const QPoint P = Event->position().toPoint();
    MouseDown(P.x(), P.y());
  }
  Event->accept();
}

void TZtMinibarPopup::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    // The hook saw the release first, so the hot state belongs to this point.
    const QPoint P = Event->position().toPoint();
    MouseUp(P.x(), P.y());
  }
  Event->accept();
}

void TZtMinibarPopup::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  // A popup menu opening beside the bar takes no focus from it.
  if (FHiding || !isVisible() || Event->reason() == Qt::PopupFocusReason) return;
  HideMinibar();
}

bool TZtMinibarPopup::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    const auto* Help = static_cast<QHelpEvent*>(Event);
    const std::string Hint = HintAt(Help->pos().x(), Help->pos().y());
    if (Hint.empty()) {
      QToolTip::hideText();
      Event->ignore();
    } else {
      // Shown again as soon as the cursor leaves the pixels around the point.
      const QRect Around(Help->pos() - QPoint(1, 1), QSize(2, 2));
      // With the cursor at 10, 10 the rectangle Around covers pixels 9 and 10 in both directions.
      QToolTip::showText(Help->globalPos(), QString::fromStdString(Hint), this, Around);
    }
    return true;
  }
  return QWidget::event(Event);
}

// ---- the minibar ------------------------------------------------------------------------------

TZtMinibar::TZtMinibar(QWidget* AOwner) : FOwner(AOwner), FButtons(this) {}

TZtMinibar::~TZtMinibar() {
  // FForm is null if the bar has already gone with its owner. Otherwise the bar is detached first,
  // so that its destructor cannot call back into this half-destroyed object.
  if (TZtMinibarPopup* Bar = FForm) {
    Bar->DetachMinibar();
    delete Bar;
  }
}

void TZtMinibar::SetImageList(TZtImageList* Value) {
  FImageList = Value;
  RefreshWindow();
}

void TZtMinibar::RefreshWindow() {
  if (FForm) FForm->update();
}

void TZtMinibar::Popup(int32_t X, int32_t Y, const TZtContextPopupStyle& AStyle) {
  FOptions.Assign(AStyle);
  if (FForm) {
    // The open bar goes, but the control that asks for the new one stays the context control.
    IZtContextControl* Control = ContextControl();
    CloseForm();
    // CloseForm has just cleared the context control, which CollectActions needs further down.
    SetContextControl(Control);
  }
  FInternalButtons.Clear();
  for (int i = 0; i < FButtons.Count(); ++i) FInternalButtons.Add(*FButtons.Items(i));
  CollectActions();
  // Attached after collecting, so that buttons added by the control or by OnContextPopup also
  // repaint the bar when they change.
  for (int i = 0; i < FInternalButtons.Count(); ++i)
    FInternalButtons.GetButton(i)->SetChangeEvent([this](TObject*) { RefreshWindow(); });
  // With no buttons no window is created, though a bar that was open before stays closed.
  if (FInternalButtons.Count() > 0) {
    auto* Bar = new TZtMinibarPopup(this, FOwner);
    // The bar is registered before the layout, so the failure path below has to clear FForm again.
    FForm = Bar;
    const TZtMinibarLayout Layout =
        Bar->LayoutButtons(FOptions, FButtonWidth, FButtonHeight, FButtonWrap);
    if (Layout.Rows == 0) {
      // Only break items were collected: there is nothing to show.
      FForm = nullptr;
      delete Bar;
    } else {
      Bar->setFixedSize(Layout.Width, Layout.Height);
      ShowAt(X, Y);
    }
  }
  // Cleared last, because ShowAt still reads the active popup to place the bar beside its menu.
  SetActivePopup(nullptr);
}

void TZtMinibar::CollectActions() {
  bool Exclusive = false;
  if (IZtContextControl* Control = ContextControl())
    Control->CollectContextActions(FInternalButtons, FOptions, Exclusive);
  // A control that sets Exclusive keeps OnContextPopup from adding to its actions.
  if (!Exclusive && FOnContextPopup) FOnContextPopup(this, FInternalButtons);
}

void TZtMinibar::ShowAt(int32_t X, int32_t Y) {
  TZtMinibarPopup* Bar = FForm;
  const QPoint P(X, Y);
  const TRect WorkArea = MinibarWorkAreaAt(P);
  TZtMenuPlacement Placement;
  const TZtMenuPlacement* Menu = nullptr;
  if (const auto* QtMenu = dynamic_cast<TZtQtPopupMenu*>(ActivePopup()); QtMenu && QtMenu->Menu()) {
    // The size hint gives the menu's extent without the menu having to be on screen.
    const QSize MenuSize = QtMenu->Menu()->sizeHint();
    Placement = GetPopupMenuRect({X, Y}, MenuSize.width(), MenuSize.height(), WorkArea);
    Menu = &Placement;
  }
  // Menu stays null unless a Qt popup menu is active; otherwise the placement computed for that
  // menu takes part in choosing the bar's position.
  const TPoint Position =
      Bar->PrepareShow(X, Y, FOptions, Bar->height(), Menu, Bar->width(), WorkArea);
  try {
    Bar->StartTracking();
  } catch (...) {
    // If tracking cannot start, the bar is released before the exception goes on, so FForm does
    // not keep a window that was never shown.
    CloseForm();
    throw;
  }
  // Moved before it is shown, so the bar does not flash up at its waiting position.
  Bar->move(Position.X, Position.Y);
  Bar->show();
  Bar->raise();
  Bar->activateWindow();
  // The bar needs the focus itself, since losing it is what triggers focusOutEvent.
  Bar->setFocus();
}

void TZtMinibar::Hide() {
  TZtMinibarPopup* Bar = FForm;
  if (!Bar) return;
  const QRect Screen(Bar->mapToGlobal(QPoint(0, 0)), Bar->size());
  if (Bar->isVisible() && Screen.contains(QCursor::pos())) return;
  Bar->StopTracking();
  CloseForm();
}

void TZtMinibar::CloseForm() {
  if (TZtMinibarPopup* Bar = FForm) {
    // Cleared before hide, so that a nested CloseBar or Hide raised by the steps below finds no
    // open bar and returns.
    FForm = nullptr;
    Bar->hide();
    Bar->StopTracking();
    Bar->UnhookMouse();
    // Deletion happens later in the event loop, when the minibar may be gone, so the pointer to it
    // is dropped now.
    Bar->DetachMinibar();
    // The bar may be closing from inside one of its own handlers.
    Bar->deleteLater();
    // The focus goes back only if the context control is a widget, and this must come before the
    // control is forgotten.
    if (auto* Control = dynamic_cast<QWidget*>(ContextControl())) Control->setFocus();
    SetContextControl(nullptr);
  }
}

} // namespace hulvane
