/*
 * Drives real Qt dialogs without a user and checks what the platform services return for them. A
 * dialog call blocks in its own event loop, so a test first arms AnswerNextModal, whose timer then
 * fires inside that loop and presses, types or closes. The fixture installs its own service object
 * for one test and takes it out again afterwards. Cursor, clipboard and event handling are tested
 * through the same services, and the filter and caption texts without them.
 */
#include "foundation/ui/QtPlatformServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace hulvane {
namespace {

// Runs answer on the next modal window once it shows, and again while it stays open (a file
// dialog still reading its folder may ignore an early answer); a window that never comes ends
// the wait after five seconds.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
  // Shared by the timer's ticks. The QPointer turns null when the window is destroyed, so a later
  // window at the same address is not mistaken for the answered one.
  struct Progress {
    int attempts = 0;
    bool answered = false;
    QPointer<QWidget> modal;
  };
  // Owned by the application, so that a watch still running when the tests end is freed.
  auto* timer = new QTimer(qApp);
  auto state = std::make_shared<Progress>();
  QObject::connect(timer, &QTimer::timeout, [timer, answer, state] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool waiting = !state->answered && !modal;
    const bool stillOpen = state->answered && state->modal && modal == state->modal;
    // Keeps watching while no window has come, when a new one has just appeared, or while the
    // answered one is still open. 500 ticks of 10 ms make the five seconds. A different window
    // after the answer ends this watch and is left to the next one.
    if ((waiting || stillOpen || (!state->answered && modal)) && ++state->attempts < 500) {
      // Answers at first sight, then again on every tenth tick, about 100 ms apart, so an answer
      // must bear being run more than once.
      if (modal && (!state->answered || state->attempts % 10 == 0)) {
        // Set before the answer runs, because the answer may process events and let another tick
        // in.
        state->answered = true;
        state->modal = modal;
        answer(modal);
      }
      return;
    }
    timer->stop();
    // Deletion is put off to the event loop, since the timer is still emitting the signal that
    // runs this code.
    timer->deleteLater();
  });
  timer->start(10);
}

// Installs the Qt services for one test.
class QtPlatformServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The answers look for Qt widgets such as QMessageBox and QFileDialog and their children,
    // which native dialogs would not offer.
    Services.SetUseNativeDialogs(false);
    SetPlatformServices(&Services);
  }
  // The global pointer refers to a member of the fixture, so it must be cleared before the fixture
  // is destroyed.
  void TearDown() override { SetPlatformServices(nullptr); }
  TQtPlatformServices Services;
};

TEST_F(QtPlatformServicesTest, MessageBoxesReturnThePressedButton) {
  QString caption, text;
  AnswerNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Leaves just this callback, not the test; the box stays open and is answered again on a later
    // tick.
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    EXPECT_EQ(box->defaultButton()->text(), "Cancel");
    // Button texts include the & that marks the shortcut letter, so the search has to include it
    // too.
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&No") b->click();
  });
  EXPECT_EQ(MessageDlg("Save changes to hull.geo?", mtConfirmation, mbYesNoCancel, mrCancel), mrNo);
  EXPECT_EQ(caption, "Confirm");
  EXPECT_EQ(text, "Save changes to hull.geo?");

  // Rejecting is what Escape or the window's close button does. The result must be mrCancel
  // although the default button is Yes.
  AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(MessageDlg("Stop?", mtWarning, mbYesNoCancel, mrYes), mrCancel)
      << "closing the box cancels";
  AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, mbYesNo, mrYes), mrNo)
      << "without Cancel, closing answers No";
  AnswerNextModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->buttons().front()->click(); });
  ShowMessage("Done");
  // A box asked for without buttons still gets one to close it with.
  int buttons = 0;
  // With an empty button set the user would have no button to close the box with; one is added and
  // returns mrOk.
  AnswerNextModal([&](QWidget* modal) {
    buttons = int(qobject_cast<QMessageBox*>(modal)->buttons().size());
    qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
  });
  EXPECT_EQ(MessageDlg("Note", mtInformation, TMsgDlgButtons{}, mrNone), mrOk);
  EXPECT_EQ(buttons, 1);
}

// The value goes in as the initial text and is replaced on acceptance alone; the second half types
// Lost, rejects and expects the earlier text. The accented letter checks the conversion between
// UTF-8 and QString in both directions.
TEST_F(QtPlatformServicesTest, InputQueryChangesTheValueOnlyWhenAccepted) {
  std::string value = "Hull";
  AnswerNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), "Name:");
    EXPECT_EQ(dialog->textValue(), "Hull");
    dialog->setTextValue("Deck \xC3\xA9");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_TRUE(PlatformServices().InputQuery("Rename", "Name:", value));
  EXPECT_EQ(value, "Deck \xC3\xA9");
  AnswerNextModal([](QWidget* modal) {
    qobject_cast<QInputDialog*>(modal)->setTextValue("Lost");
    qobject_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(PlatformServices().InputQuery("Rename", "Name:", value));
  EXPECT_EQ(value, "Deck \xC3\xA9");
}

TEST_F(QtPlatformServicesTest, FileDialogsReturnTheChosenFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = QDir(folder.path()).filePath("boat.geo");
  TFileDialogOptions options;
  options.Title = "Save as";
  options.InitialFolder = folder.path().toStdString();
  options.DefaultExtension = "geo";
  options.Filters = {{"Geometry files", "*.geo"}, {"All files", "*.*"}};
  QString filter;
  AnswerNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filter = dialog->nameFilters().join("|");
    // Typed as a user would: selectFile needs the folder read first.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("boat");
    // Called by name because accept is protected in QFileDialog.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  std::string chosen;
  // An ASSERT, because the chosen name is compared again in the open dialog below.
  ASSERT_TRUE(PlatformServices().SaveFileDialog(options, chosen));
  EXPECT_EQ(chosen, path.toStdString()) << "the default extension is added";
  EXPECT_EQ(filter, "Geometry files (*.geo)|All files (*.*)");

  QFile file(path);
  // The open dialog accepts existing files, so the file that was merely named so far is created
  // empty.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  AnswerNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("boat.geo");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_EQ(PlatformServices().OpenFileDialog(options), std::vector<std::string>{chosen});
  // Cancelling gives an empty list, which is how a caller tells it from a choice.
  AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_TRUE(PlatformServices().OpenFileDialog(options).empty());
}

TEST_F(QtPlatformServicesTest, TheBusyCursorOverridesTheApplicationsCursorWhileItLives) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    // The cursor goes from default to wait, to the hand set by hand, to wait again for the nested
    // object and back to the hand. Each object thus restores the shape it found, not a fixed one.
    TBusyCursor busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      Services.SetScreenCursor(TCursorShape::crHandPoint);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
      TBusyCursor nested;
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  }
  // Restoring the default removes the override altogether; an override left behind would hide the
  // cursors of the individual widgets.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Services.ScreenCursor(), TCursorShape::crDefault);
}

TEST_F(QtPlatformServicesTest, ClipboardEventsAndBeep) {
  PlatformServices().SetClipboardText("x\t1.5\ny\t\xC3\xA9");
  EXPECT_EQ(PlatformServices().ClipboardText(), "x\t1.5\ny\t\xC3\xA9");
  bool ran = false;
  // A zero timer fires when events are next processed, so the flag proves that ProcessMessages ran
  // the event loop.
  QTimer::singleShot(0, [&] { ran = true; });
  PlatformServices().ProcessMessages();
  EXPECT_TRUE(ran);
  Beep();
  EXPECT_TRUE(PlatformServices().HasDisplay());
}

TEST(QtPlatformServices, FilterTextUsesQtsPatternSeparator) {
  // Semicolons between patterns become blanks, because Qt separates whole filters with two
  // semicolons.
  EXPECT_EQ(FileDialogFilterText({{"Images", "*.png;*.jpg"}, {"All", "*"}}),
            "Images (*.png *.jpg);;All (*)");
  EXPECT_EQ(FileDialogFilterText({}), "");
  EXPECT_EQ(MessageDlgCaption(mtError), "Error");
  EXPECT_EQ(MessageDlgCaption(mtInformation), "Information");
  EXPECT_EQ(MessageDlgCaption(mtWarning), "Warning");
}

} // namespace
} // namespace hulvane
