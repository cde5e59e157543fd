/*
 * Drives the macro editor window directly and checks what a user would see: the text, caret and
 * selection, the message list, the status bar and the title. Each test builds its editor through
 * the fixture, over a geometry server that asks a callback for the active document. Questions to
 * the user go through the headless platform services, so a test queues the answers before the call
 * that asks and reads the queue or the recorded messages afterwards. Files and settings live in a
 * temporary folder made anew for each test.
 */
#include "app/DocumentHost.h"
#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/ui/TextEditorFloatForm.h"
#include "controls/ui/Fileman.h"
#include "controls/ui/ZtStatusBar.h"
#include "foundation/PlatformServices.h"
#include "model/GUnknown.h"
#include "support/WidgetScreens.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace hulvane::testing {
namespace {

class MacroEditorTest : public ::testing::Test {
protected:
  // The folder carries the test's name, so tests do not share files, and it is emptied first in
  // case an aborted run left something behind. The headless services outlive the fixture, so
  // answers and messages from an earlier test are cleared as well.
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_macro_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    RegisterGeoUnknown();
    Scope = std::make_unique<THulvaneSettingsScope>((Folder / "macro.settings").string());
    HeadlessPlatformServices().QueuedAnswers.clear();
    HeadlessPlatformServices().Messages.clear();
  }
  // The order matters: the editor holds a pointer to Server and reaches Host's document through
  // the callback, so it goes first. The settings scope ends before the folder holding its file is
  // deleted.
  void TearDown() override {
    Editor.reset();
    Host.reset();
    Scope.reset();
    HeadlessPlatformServices().QueuedAnswers.clear();
    std::filesystem::remove_all(Folder);
  }
  // The editor over a server whose active document is Host's (none without a host).
  TTextEditorFloatForm& MakeEditor(bool AWithDocument) {
    if (AWithDocument) Host = std::make_unique<TDocumentHost>(nullptr);
    // The callback looks at Host on each call. Without a host it leaves AList as the caller set
    // it.
    Server.SetOnGeometry([this](TGeometryList*& AList) {
      if (Host) AList = &Host->Document();
    });
    Editor = std::make_unique<TTextEditorFloatForm>(&Server);
    return *Editor;
  }
  std::string WriteFile(const std::string& Name, const std::string& Text) {
    const std::string Path = (Folder / Name).string();
    // Binary mode keeps the line ends exactly as the test wrote them, on Windows too.
    std::ofstream(Path, std::ios::binary) << Text;
    return Path;
  }
  static std::string SelectedText(const TTextEditorFloatForm& AEditor) {
    return AEditor.RichEdit1()->textCursor().selectedText().toStdString();
  }
  static std::vector<std::string> Messages(const TTextEditorFloatForm& AEditor) {
    std::vector<std::string> Lines;
    for (int I = 0; I < AEditor.ListBox1()->count(); ++I) Lines.push_back(AEditor.ListBox1()->item(I)->text().toStdString());
    return Lines;
  }

  std::filesystem::path Folder;
  std::unique_ptr<THulvaneSettingsScope> Scope;
  TGeometryServer Server;
  std::unique_ptr<TDocumentHost> Host;
  std::unique_ptr<TTextEditorFloatForm> Editor;
};

TEST_F(MacroEditorTest, AMessageNamingAFileAndLineOpensItAndSelectsTheLine) {
  TTextEditorFloatForm& E = MakeEditor(true);
  std::string Text;
  for (int I = 1; I <= 15; ++I) Text += "line " + std::to_string(I) + "\r\n";
  const std::string Path = WriteFile("a.cmd", Text);
  E.JumpToMessage("Error: " + Path + "(12): Command not found x");
  EXPECT_EQ(E.FileManager1().FileName(), Path);
  EXPECT_EQ(E.windowTitle(), "Macro Editor - a.cmd");
  EXPECT_EQ(SelectedText(E), "line 12");
  EXPECT_EQ(E.RichEdit1()->textCursor().blockNumber(), 11);
  // A line without "):" jumps nowhere; nor does a line past the text's end.
  E.RichEdit1()->moveCursor(QTextCursor::Start);
  E.JumpToMessage("Error: " + Path + "(3) no mark");
  E.JumpToMessage("Error: " + Path + "(99): beyond the end");
  EXPECT_EQ(E.RichEdit1()->textCursor().blockNumber(), 0);
  EXPECT_EQ(SelectedText(E), "");
}

// The default search ignores case, as "select" finds "SELECT" in block 2. It does not wrap either:
// the third call fails although block 0 still holds a match.
TEST_F(MacroEditorTest, FindNextWaitsForAFindTextAndFindsWholeWords) {
  TTextEditorFloatForm& E = MakeEditor(true);
  EXPECT_FALSE(E.FindNextAction()->isEnabled());
  E.RichEdit1()->setPlainText("select all\nselection\nSELECT none\n");
  E.RichEdit1()->moveCursor(QTextCursor::Start);
  E.SetFindText("select");
  EXPECT_TRUE(E.FindNextAction()->isEnabled());
  E.Search().WholeWord = true;
  EXPECT_TRUE(E.FindNext());
  EXPECT_EQ(E.RichEdit1()->textCursor().blockNumber(), 0);
  EXPECT_TRUE(E.FindNext());
  EXPECT_EQ(E.RichEdit1()->textCursor().blockNumber(), 2) << "whole words skip \"selection\"";
  EXPECT_FALSE(E.FindNext());
  EXPECT_EQ(HeadlessPlatformServices().Messages.back(), "Text not found: \"select\"");
  E.SetFindText("");
  EXPECT_FALSE(E.FindNextAction()->isEnabled());
}

// The replacement contains the text sought, so the search has to go on behind each inserted "aaa".
// Starting again inside it would find "aa" once more and never finish.
TEST_F(MacroEditorTest, ReplaceAllReplacesEveryLaterOccurrenceSilently) {
  TTextEditorFloatForm& E = MakeEditor(true);
  E.RichEdit1()->setPlainText("aa x aa x aa");
  E.RichEdit1()->moveCursor(QTextCursor::Start);
  E.Search() = TEditorSearch{"aa", "aaa", true, false, false, true};
  E.Replace();
  EXPECT_EQ(E.RichEdit1()->toPlainText().toStdString(), "aaa x aaa x aaa");
  EXPECT_TRUE(HeadlessPlatformServices().Messages.empty());
}

TEST_F(MacroEditorTest, TheInsertKeyChangesOnlyTheStatusText) {
  TTextEditorFloatForm& E = MakeEditor(true);
  E.RichEdit1()->setPlainText("ab");
  E.RichEdit1()->moveCursor(QTextCursor::Start);
  EXPECT_EQ(E.StatusBar1()->Panel(2)->Text(), "Insert");
  QTest::keyClick(E.RichEdit1(), Qt::Key_Insert);
  EXPECT_TRUE(E.Overwrite());
  EXPECT_EQ(E.StatusBar1()->Panel(2)->Text(), "Overwrite");
  QTest::keyClicks(E.RichEdit1(), "c");
  EXPECT_EQ(E.RichEdit1()->toPlainText().toStdString(), "cab");
  EXPECT_FALSE(E.RichEdit1()->overwriteMode());
  EXPECT_EQ(E.StatusBar1()->Panel(0)->Text(), "   1:   2");
  EXPECT_EQ(E.StatusBar1()->Panel(1)->Text(), "Modified");
}

TEST_F(MacroEditorTest, WithoutAnActiveDocumentRunningAndInsertingSaySo) {
  TTextEditorFloatForm& E = MakeEditor(false);
  E.RichEdit1()->setPlainText("SELECT ALL");
  E.RunMacro();
  EXPECT_EQ(Messages(E), std::vector<std::string>{"No active document"});
  // isHidden() is asked because the window itself is never shown here, which would make
  // isVisible() false in either case.
  EXPECT_FALSE(E.ListBox1()->isHidden());
  E.InsertSelectedNames();
  // Still a single line: the message of the run before must not remain beside the new one.
  EXPECT_EQ(Messages(E), std::vector<std::string>{"No active document"});
  EXPECT_EQ(E.RichEdit1()->toPlainText().toStdString(), "SELECT ALL");
}

TEST_F(MacroEditorTest, AnUntitledTextAsksForANameAndCancellingRunsNothing) {
  TTextEditorFloatForm& E = MakeEditor(true);
  E.RichEdit1()->setPlainText("bogus line");
  // The headless save dialog is cancelled.
  E.RunMacro();
  EXPECT_TRUE(E.FileManager1().Modified());
  // Had the macro run, "bogus line" would have left a message and shown the list.
  EXPECT_EQ(E.ListBox1()->count(), 0);
  EXPECT_TRUE(E.ListBox1()->isHidden());
}

TEST_F(MacroEditorTest, TheFirstRunOfAnOpenedFileAsksOnceAndAFailureSelectsItsLine) {
  TTextEditorFloatForm& E = MakeEditor(true);
  const std::string Path = WriteFile("run.cmd", "SELECT ALL\r\n");
  E.FileManager1().Open(Path);
  EXPECT_TRUE(E.FirstRun());
  E.RichEdit1()->appendPlainText("SELECT NONE\nbogus line");
  HeadlessPlatformServices().QueuedAnswers = {mrNo};
  E.RunMacro();
  EXPECT_FALSE(E.FirstRun());
  EXPECT_FALSE(E.FileManager1().Modified());
  EXPECT_TRUE(HeadlessPlatformServices().QueuedAnswers.empty()) << "the question was asked";
  const std::vector<std::string> Lines = Messages(E);
  ASSERT_FALSE(Lines.empty());
  EXPECT_NE(Lines.back().find("run.cmd(4): Command not found bogus line"), std::string::npos) << Lines.back();
  EXPECT_EQ(SelectedText(E), "bogus line");
  // Asked no more: a queued answer stays unused.
  E.RichEdit1()->appendPlainText("SELECT ALL");
  HeadlessPlatformServices().QueuedAnswers = {mrCancel};
  E.RunMacro();
  EXPECT_EQ(HeadlessPlatformServices().QueuedAnswers.size(), 1u);
  // Moving the caret drops the selection on the failed line, so the picture shows the text in its
  // normal colour.
  E.RichEdit1()->moveCursor(QTextCursor::End);
  const QImage Image = ShowWidget(E, QSize(640, 420));
  SaveScreen(Image, "macro_editor");
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 640, 300), QColor(0, 0, 0)), 30) << "the macro's text";
}

TEST_F(MacroEditorTest, SelectedNamesGoBeforeTheCaretsLineInDocumentOrder) {
  TTextEditorFloatForm& E = MakeEditor(true);
  for (const char* Name : {"Hull", "Deck", "Keel"}) {
    auto Entity = std::make_unique<TGeoUnknown>();
    Entity->SetObjectname("TKeptBlock");
    Entity->SetName(Name);
    TGeometry* Added = Host->Document().Add(std::move(Entity));
    // The document took over the entity, so it is selected through the pointer Add returned.
    // "Deck" stays unselected and must be missing from the inserted names.
    if (std::string(Name) != "Deck") Added->SetSelected(true);
  }
  E.RichEdit1()->setPlainText("first\nsecond");
  QTextCursor Cursor(E.RichEdit1()->document()->findBlockByNumber(1));
  E.RichEdit1()->setTextCursor(Cursor);
  E.InsertSelectedNames();
  EXPECT_EQ(E.RichEdit1()->toPlainText().toStdString(), "first\nHull\nKeel\nsecond");
}

} // namespace
} // namespace hulvane::testing
