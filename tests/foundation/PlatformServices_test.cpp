/*
 * Checks how the services without a display answer questions, and how installing another services
 * object redirects the free functions. Dialogs take their replies from a queue first and then from
 * the caller's default, so no window is needed. The question tests create TConsoleLines first,
 * which turns the logged lines into a vector for as long as it lives. The installed object is a
 * local variable, so the test that installs it also has to remove it.
 */
#include "foundation/PlatformServices.h"

#include "TestSupport.h"

#include <stdexcept>

using namespace hulvane;

namespace {

// Services of a test that records what the core asked for.
class TRecordingServices : public THeadlessPlatformServices {
public:
  // The headless base answers false, so true from PlatformServices() shows that the installed
  // object was reached.
  bool HasDisplay() const override { return true; }
};

} // namespace

TEST(PlatformServices, HeadlessQuestionsTakeTheirDefaultAndLogALine) {
  TConsoleLines Console;
  THeadlessPlatformServices Services;
  EXPECT_EQ(mrNo, Services.MessageDlg("Save changes?", mtConfirmation, mbYesNoCancel, mrNo));
  // A default that is not among the buttons falls back to the first usual answer.
  EXPECT_EQ(mrYes, Services.MessageDlg("Go on?", mtConfirmation, mbYesNo, mrOk));
  // mrNone matches no button, so the only button gives the answer. With no buttons at all, as in
  // the next call, the default mrNone comes back.
  EXPECT_EQ(mrCancel, Services.MessageDlg("Stop?", mtWarning, TMsgDlgButtons{mbCancel}, mrNone));
  EXPECT_EQ(mrNone, Services.MessageDlg("Nothing", mtError, TMsgDlgButtons{}, mrNone));
  ASSERT_EQ(4u, Console.Lines.size());
  EXPECT_EQ("Confirm: Save changes?", Console.Lines[0]);
  EXPECT_EQ("Error: Nothing", Console.Lines[3]);
  std::string Value = "kept";
  EXPECT_FALSE(Services.InputQuery("Name", "Name:", Value));
  EXPECT_EQ("kept", Value);
  EXPECT_TRUE(Services.OpenFileDialog({}).empty());
  EXPECT_FALSE(Services.HasDisplay());
}

TEST(PlatformServices, QueuedAnswersReplyInOrder) {
  TConsoleLines Console;
  THeadlessPlatformServices Services;
  Services.QueuedAnswers = {mrYes, mrCancel};
  EXPECT_EQ(mrYes, Services.MessageDlg("a", mtConfirmation, mbYesNoCancel, mrNo));
  EXPECT_EQ(mrCancel, Services.MessageDlg("b", mtConfirmation, mbYesNoCancel, mrNo));
  // Two queued answers are used up by now, so the third question gets its default.
  EXPECT_EQ(mrNo, Services.MessageDlg("c", mtConfirmation, mbYesNoCancel, mrNo));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Services.Messages);
}

TEST(PlatformServices, InstalledServicesAnswerAndTheBusyCursorIsRestoredOnException) {
  TRecordingServices Services;
  SetPlatformServices(&Services);
  EXPECT_TRUE(PlatformServices().HasDisplay());
  // A shape is set beforehand so that the last cursor check tells restoring the earlier shape from
  // resetting to a fixed one.
  Services.SetScreenCursor(TCursorShape::crCross);
  try {
    TBusyCursor Busy;
    EXPECT_EQ(TCursorShape::crHourGlass, Services.ScreenCursor());
    throw std::runtime_error("fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(TCursorShape::crCross, Services.ScreenCursor());
  Beep();
  EXPECT_EQ(1, Services.Beeps());
  PlatformServices().SetClipboardText("1 2 3");
  EXPECT_EQ("1 2 3", Services.ClipboardText());
  // The pointer must be dropped before Services goes out of scope; nullptr brings back services
  // without a display.
  SetPlatformServices(nullptr);
  EXPECT_FALSE(PlatformServices().HasDisplay());
}

TEST(PlatformServices, QueuedFileNamesAnswerFileDialogsInOrderAndAnEmptyOneCancels) {
  THeadlessPlatformServices Services;
  // Save and open dialogs draw from this one queue, and the empty name uses up an entry too.
  Services.QueuedFileNames = {"/tmp/a.dxf", "", "/tmp/b.geo"};
  std::string Name = "kept";
  EXPECT_TRUE(Services.SaveFileDialog({}, Name));
  EXPECT_EQ("/tmp/a.dxf", Name);
  EXPECT_TRUE(Services.OpenFileDialog({}).empty());
  EXPECT_EQ((std::vector<std::string>{"/tmp/b.geo"}), Services.OpenFileDialog({}));
  Name = "kept";
  EXPECT_FALSE(Services.SaveFileDialog({}, Name)) << "nothing left: cancelled";
  EXPECT_EQ("kept", Name);
}
