/*
 * Drives the progress reporter through its life: values set before the start, the window between
 * BeginProgress and EndProgress, cancelling, updates from another thread, and the choice of the
 * window to activate at the end. The reporter stores its values itself, and the window only
 * displays them, so they can be read before the window exists and after it has gone. Window
 * changes asked for by a worker thread wait until the interface thread processes its events.
 */
#include "controls/ui/ZtProgressPopup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <thread>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::OnScreen;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

int VisibleProgressWindows() {
  int count = 0;
  // Looks through all top-level widgets of the application, so a second window opened by mistake
  // would be counted too.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<TZtProgressPopupForm*>(w) && w->isVisible()) ++count;
  return count;
}

TEST(PopupProgress, ANewReporter) {
  TZtPopupProgress progress;
  EXPECT_EQ("No process specified", progress.GetMessage());
  EXPECT_EQ(0, progress.GetProgress());
  EXPECT_FALSE(progress.GetCancel());
  EXPECT_EQ("", progress.GetCaption());
  EXPECT_EQ(nullptr, progress.ProgressForm());
  progress.EndProgress(); // without BeginProgress: nothing
  EXPECT_FALSE(progress.InProgress());
}

TEST(PopupProgress, ShowsOneWindowWithTheValues) {
  TZtPopupProgress progress;
  progress.SetCaption("Fairing");
  progress.SetMessage("Sectioning the hull");
  progress.BeginProgress();
  TZtProgressPopupForm* form = progress.ProgressForm();
  ASSERT_NE(nullptr, form);
  // Beginning again during a run keeps the same window. The starts aren't counted: the single
  // EndProgress further down closes it.
  progress.BeginProgress();
  EXPECT_EQ(form, progress.ProgressForm());
  EXPECT_EQ(1, VisibleProgressWindows());
  EXPECT_EQ(Qt::ApplicationModal, form->windowModality());
  progress.SetProgress(40);
  EXPECT_EQ("Fairing", form->windowTitle().toStdString());
  EXPECT_EQ("Sectioning the hull", form->MessageLabel()->text().toStdString());
  EXPECT_EQ(40, form->Gauge()->value());
  EXPECT_EQ(QSize(381, 127), form->size());
  // Centred on the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // One pixel of slack, because the centre of a rectangle with an even size is rounded.
  EXPECT_LE(std::abs(form->geometry().center().x() - screen.center().x()), 1);

  const QImage image = ShowWidget(*form, form->size());
  SaveScreen(image, "progress_popup");
  // The status panel in the window colour across the top, the gauge filled to 40 per cent.
  const QColor panel = form->palette().color(QPalette::Base);
  EXPECT_TRUE(PixelNear(image, QPoint(370, 4), panel));
  // At 40 per cent the left part of the gauge is blue, and the strip from x = 250 on is still
  // empty.
  EXPECT_GT(CountPixelsNear(image, QRect(10, 73, 140, 15), QColor(0, 0, 255), 90), 100);
  EXPECT_EQ(0, CountPixelsNear(image, QRect(250, 73, 100, 15), QColor(0, 0, 255), 90));

  progress.EndProgress();
  EXPECT_EQ(nullptr, progress.ProgressForm());
  EXPECT_EQ(0, VisibleProgressWindows());
  EXPECT_FALSE(progress.InProgress());
}

TEST(PopupProgress, ClosingTheWindowAsksToCancel) {
  TZtPopupProgress progress;
  progress.BeginProgress();
  TZtProgressPopupForm* form = progress.ProgressForm();
  ASSERT_NE(nullptr, form);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
  form->close();
  // Closing is only a request: the window stays up, and it goes when the work calls EndProgress.
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ("Cancelling...", form->CancelLabel()->text().toStdString());
  EXPECT_FALSE(form->CancelButton()->isEnabled());
  EXPECT_TRUE(progress.GetCancel());
  progress.EndProgress();
  EXPECT_TRUE(progress.GetCancel()) << "the creator asks after the work has returned";
  // A new run starts without it.
  progress.BeginProgress();
  EXPECT_FALSE(progress.GetCancel());
  // The Cancel button does the same.
  QTest::mouseClick(progress.ProgressForm()->CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(progress.GetCancel());
  EXPECT_EQ("Cancelling...", progress.ProgressForm()->CancelLabel()->text().toStdString());
  progress.EndProgress();
}

TEST(PopupProgress, AWorkerThreadStoresAndTheWindowFollowsOnTheInterfaceThread) {
  TZtPopupProgress progress;
  progress.BeginProgress();
  TZtProgressPopupForm* form = progress.ProgressForm();
  std::thread worker([&progress] {
    for (int i = 1; i <= 70; ++i) progress.SetProgress(i);
    progress.SetMessage("from a worker");
    progress.SetCaption("Worker");
  });
  // Joining first makes sure that all stores are done. No events have been processed by then, so
  // the gauge still reads 0 in the checks below.
  worker.join();
  // Stored at once; the widgets were left to the interface thread.
  EXPECT_EQ(70, progress.GetProgress());
  EXPECT_EQ("from a worker", progress.GetMessage());
  EXPECT_EQ(0, form->Gauge()->value());
  EXPECT_NE("from a worker", form->MessageLabel()->text().toStdString());
  QCoreApplication::processEvents();
  EXPECT_EQ(70, form->Gauge()->value());
  EXPECT_EQ("from a worker", form->MessageLabel()->text().toStdString());
  EXPECT_EQ("Worker", form->windowTitle().toStdString());
  // A request queued after the window went is dropped.
  std::thread late([&progress] { progress.SetProgress(90); });
  late.join();
  // The window goes while the update to 90 is still queued. Processing the events afterwards must
  // not touch it, yet the reporter keeps the 90.
  progress.EndProgress();
  QCoreApplication::processEvents();
  EXPECT_EQ(90, progress.GetProgress());
}

TEST(PopupProgress, TheNextWindowToActivatePrefersOrdinaryWindows) {
  QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  QWidget ordinary;
  QWidget skipped;
  onTop.show();
  skipped.show();
  // The argument itself is passed over although it is visible, and the window that stays on top
  // serves as long as no ordinary one is shown.
  EXPECT_EQ(&onTop, FindActivatableWindow(&skipped));
  ordinary.show();
  EXPECT_EQ(&ordinary, FindActivatableWindow(&skipped));
  ordinary.setEnabled(false);
  // A disabled window can't be activated, so the choice falls back to the one on top.
  EXPECT_EQ(&onTop, FindActivatableWindow(&skipped));
  onTop.hide();
  EXPECT_EQ(nullptr, FindActivatableWindow(&skipped));

  // The window active before has gone: the end activates another.
  QWidget before;
  ShowWidget(before, QSize(120, 80));
  ordinary.setEnabled(true);
  TZtPopupProgress progress;
  progress.BeginProgress();
  // Hidden during the run, so EndProgress can't go back to it and has to find another window.
  before.hide();
  progress.EndProgress();
  // Activation goes through the window system and arrives later as an event.
  QTest::qWait(50);
  if (OnScreen()) {
    // Either window will do, as both are visible and enabled; onTop is hidden by now.
    EXPECT_TRUE(ordinary.isActiveWindow() || skipped.isActiveWindow());
  }
}

} // namespace
} // namespace hulvane
