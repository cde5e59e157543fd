/*
 * Shows a modal progress window while a long operation runs and carries the user's wish to cancel
 * back to it. A setter stores its value under the lock, then has the window reload caption,
 * message and progress, directly on the user-interface thread or by a queued call from another
 * one. The Cancel button and the close box only raise a flag, so the operation has to poll
 * GetCancel and call EndProgress itself. BeginProgress records the active window, focus widget and
 * cursor before showing the popup, because EndProgress relies on them.
 */
#include "controls/ui/ZtProgressPopup.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace hulvane {

namespace {

// False without an application object too; UpdateWindow then takes its queued path, which stops
// when no window is registered.
bool OnUserInterfaceThread() {
  const QCoreApplication* App = QCoreApplication::instance();
  return App && QThread::currentThread() == App->thread();
}

} // namespace

// ---- the window -------------------------------------------------------------------------------

TZtProgressPopupForm::TZtProgressPopupForm()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName("ProgressPopupForm");
  QFont Small(QStringLiteral("Tahoma"));
  Small.setPointSize(8);
  setFont(Small);
  setFixedSize(381, 127);

  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 0, 381, 29);
  Panel1->setAutoFillBackground(true);
  // The automatic fill paints with the Window role, so that role takes the Base colour to give the
  // strip the background of an input field.
  QPalette PanelPalette = Panel1->palette();
  PanelPalette.setColor(QPalette::Window, PanelPalette.color(QPalette::Base));
  Panel1->setPalette(PanelPalette);
  QFont Bold = Small;
  Bold.setBold(true);
  Panel1->setFont(Bold);
  Label1 = new QLabel(QStringLiteral("Status"), Panel1);
  Label1->move(8, 8);
  Label1->adjustSize();

  // A line at the top of an 8-pixel strip under the panel.
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(0, 29, 381, 2);

  Label2 = new QLabel(QStringLiteral("Message Text"), this);
  Label2->setGeometry(8, 48, 365, 16);

  Gauge1 = new QProgressBar(this);
  Gauge1->setGeometry(8, 71, 365, 19);
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
  Gauge1->setTextVisible(true);
  QPalette GaugePalette = Gauge1->palette();
  GaugePalette.setColor(QPalette::Highlight, QColor(0, 0, 255));
  Gauge1->setPalette(GaugePalette);

  Label3 = new QLabel(this);
  Label3->setGeometry(8, 101, 280, 16);

  Button1 = new QPushButton(QStringLiteral("Cancel"), this);
  Button1->setGeometry(298, 96, 75, 25);
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { CancelPressed(); });
}

// The reporter is not owned. Each getter takes the lock by itself, so the caller must not hold it,
// and the three values may stem from different updates.
void TZtProgressPopupForm::LoadProgress(TZtPopupProgress* AProgress) {
  FPopupProgress = AProgress;
  if (!AProgress) return;
  setWindowTitle(QString::fromStdString(AProgress->GetCaption()));
  Label2->setText(QString::fromStdString(AProgress->GetMessage()));
  // QProgressBar ignores values outside its range; clamping shows 130 as 100 and -5 as 0 instead
  // of leaving the old position.
  Gauge1->setValue(std::clamp(AProgress->GetProgress(), 0, 100));
}

void TZtProgressPopupForm::CancelPressed() {
  Button1->setEnabled(false);
  Label3->setText(QStringLiteral("Cancelling..."));
  if (FPopupProgress) FPopupProgress->SetCancel(true);
}

void TZtProgressPopupForm::closeEvent(QCloseEvent* Event) {
  // The operation ends the popup; closing only asks it to.
  Event->ignore();
  if (Button1->isEnabled()) {
    Label3->setText(QStringLiteral("Cancelling..."));
    Button1->setEnabled(false);
  }
  if (FPopupProgress) FPopupProgress->SetCancel(true);
}

// ---- the reporter -----------------------------------------------------------------------------

TZtPopupProgress::~TZtPopupProgress() {
  // EndProgress needs the window, so it runs before the window is released.
  if (FInProgress) EndProgress();
  FProgressForm.reset();
}

int32_t TZtPopupProgress::GetProgress() {
  std::lock_guard<std::mutex> Lock(FCriticalSection);
  return FProgress;
}

std::string TZtPopupProgress::GetMessage() {
  std::lock_guard<std::mutex> Lock(FCriticalSection);
  return FMessage;
}

std::string TZtPopupProgress::GetCaption() {
  std::lock_guard<std::mutex> Lock(FCriticalSection);
  return FCaption;
}

bool TZtPopupProgress::GetCancel() {
  std::lock_guard<std::mutex> Lock(FCriticalSection);
  return FCancel;
}

void TZtPopupProgress::SetCancel(bool Value) {
  std::lock_guard<std::mutex> Lock(FCriticalSection);
  FCancel = Value;
}

void TZtPopupProgress::SetProgress(int32_t Val) {
  {
    // The inner block frees the lock before UpdateWindow, whose path takes it again; the mutex is
    // not recursive, so holding it would deadlock.
    std::lock_guard<std::mutex> Lock(FCriticalSection);
    FProgress = Val;
  }
  UpdateWindow();
}

void TZtPopupProgress::SetMessage(const std::string& Val) {
  {
    std::lock_guard<std::mutex> Lock(FCriticalSection);
    FMessage = Val;
  }
  UpdateWindow();
  // Setting the text only schedules a paint, and a busy caller may not return to the event loop
  // soon, so the label is painted at once.
  if (FProgressForm && OnUserInterfaceThread()) FProgressForm->MessageLabel()->repaint();
}

void TZtPopupProgress::SetCaption(const std::string& Val) {
  {
    std::lock_guard<std::mutex> Lock(FCriticalSection);
    FCaption = Val;
  }
  UpdateWindow();
}

void TZtPopupProgress::UpdateWindow() {
  if (OnUserInterfaceThread()) {
    // Widgets are touched outside the lock: the window's own handlers take it.
    if (FProgressForm) FProgressForm->LoadProgress(this);
    return;
  }
  // Another thread never touches the widgets: it asks the user-interface thread, which drops
  // the request when the window has gone meanwhile.
  std::lock_guard<std::mutex> Lock(FCriticalSection);
  // The lock stays held through the post: EndProgress clears this pointer under the same lock
  // before destroying the window, so the target cannot vanish between test and post.
  if (!FWindowForThreads) return;
  // The values are read when the call runs, not when it is posted: after quick updates to 10, 20
  // and 30, all three calls may show 30.
  QMetaObject::invokeMethod(
      FWindowForThreads,
      [this] {
        if (FProgressForm) FProgressForm->LoadProgress(this);
      },
      Qt::QueuedConnection);
}

void TZtPopupProgress::BeginProgress() {
  // Calls are not counted, so one EndProgress closes the popup however often this was called.
  if (FInProgress) return;
  SetCancel(false);
  // Taken before the popup appears, since activating it changes both. The QPointers turn null if a
  // widget is deleted meanwhile.
  FActiveWindow = QApplication::activeWindow();
  FFocusWidget = QApplication::focusWidget();

  FProgressForm = std::make_unique<TZtProgressPopupForm>();
  FProgressForm->LoadProgress(this);
  {
    std::lock_guard<std::mutex> Lock(FCriticalSection);
    FWindowForThreads = FProgressForm.get();
  }
  FSaveCursor = PlatformServices().ScreenCursor();
  PlatformServices().SetScreenCursor(TCursorShape::crDefault);

  // Application-modal: every other window of the program refuses input while the caller keeps
  // running.
  FProgressForm->setWindowModality(Qt::ApplicationModal);
  if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
    QRect Bounds = FProgressForm->rect();
    // On an available area of 1920 x 1040 at the origin the centre is (959, 519), which puts the
    // top left corner at (769, 456).
    Bounds.moveCenter(Screen->availableGeometry().center());
    FProgressForm->move(Bounds.topLeft());
  }
  FProgressForm->show();
  FProgressForm->raise();
  FProgressForm->activateWindow();
  FInProgress = true;
}

void TZtPopupProgress::EndProgress() {
  if (!FInProgress) return;
  // Someone else's cursor change since BeginProgress wins over the remembered cursor.
  if (PlatformServices().ScreenCursor() == TCursorShape::crDefault)
    PlatformServices().SetScreenCursor(FSaveCursor);
  else
    PlatformServices().SetScreenCursor(TCursorShape::crDefault);

  {
    std::lock_guard<std::mutex> Lock(FCriticalSection);
    FWindowForThreads = nullptr;
  }
  // The member is empty from here on, while the local keeps the window alive to be skipped in the
  // search below.
  std::unique_ptr<TZtProgressPopupForm> Form = std::move(FProgressForm);
  Form->hide();

  QWidget* Active = FActiveWindow;
  if (!Active || !Active->isVisible()) Active = FindActivatableWindow(Form.get());
  if (Active) Active->activateWindow();
  if (FFocusWidget) FFocusWidget->setFocus();
  Form.reset();
  FInProgress = false;
}

QWidget* FindActivatableWindow(QWidget* Skip) {
  QWidget* Topmost = nullptr;
  for (QWidget* Window : QApplication::topLevelWidgets()) {
    if (Window == Skip || !Window->isWindow() || !Window->isVisible() || !Window->isEnabled())
      continue;
    const Qt::WindowType Type = Window->windowType();
    if (Type == Qt::Popup || Type == Qt::ToolTip || Type == Qt::SplashScreen) continue;
    // An ordinary window wins at once; a stay-on-top one is only remembered. With stay-on-top A
    // and B before ordinary C the result is C, without C it is A, and null when nothing qualifies.
    if (!(Window->windowFlags() & Qt::WindowStaysOnTopHint)) return Window;
    if (!Topmost) Topmost = Window;
  }
  return Topmost;
}

} // namespace hulvane
