/*
 * Drives the shell's named actions and its calculator and console windows through real widgets,
 * and checks what the user would then see. A basic fixture gives a test its own folder, settings
 * scope and cleared action needs; a derived one first demands a screen, because the main window
 * needs OpenGL. Tests trigger actions by name and let the enabling rules run, either at once with
 * UpdateActions or by waiting for idle ticks. They then read action states, the saved settings
 * text or console lines. The global console and the action needs outlive a single test, so hooks,
 * needs and tool windows are taken down again before the next one.
 */
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/CalculatorForm.h"
#include "app/ui/ConsoleForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/Viewform.h"
#include "controls/ui/Command.h"
#include "controls/ui/ZtStatusBar.h"
#include "foundation/Console.h"
#include "support/WidgetScreens.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

// Every line the global console writes while it lives.
class TConsoleRecorder {
public:
  TConsoleRecorder() {
    // The callback holds a pointer to this recorder, so it has to be unhooked before the recorder
    // goes.
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  // Without this a later Writeln would push into a destroyed vector. It sets no callback rather
  // than bringing back an earlier one, so two recorders must not overlap: the end of one would
  // silence the other.
  ~TConsoleRecorder() { GlobalConsole->SetWritelnProc(nullptr); }
  bool Holds(const std::string& AText) const {
    for (const std::string& Line : Lines)
      if (Line.find(AText) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Lines;
};

std::vector<std::string> LinesOf(const TVCLConsole& AConsole) {
  // Walking from the highest index down gives the order of writing: of three lines, index 2 is the
  // oldest and comes first. An empty console starts the loop at -1 and gives an empty list.
  std::vector<std::string> Lines;
  // The control keeps the newest line first.
  for (int I = AConsole.Lines().NumLines() - 1; I >= 0; --I) Lines.push_back(AConsole.Lines().Line(I));
  return Lines;
}

// The deferred deletes of closed windows.
void FreeClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ShellToolWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of different names don't meet in one folder.
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_tools_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that broke off before TearDown can leave its folder behind, and old settings in it
    // would change the start state.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    // The folder has to exist by now, and SettingsText reads this same file name.
    Scope = std::make_unique<THulvaneSettingsScope>((Folder / "tools.settings").string());
    ClearActionNeeds();
  }
  void TearDown() override {
    ClearActionNeeds();
    // The settings scope ends before its folder is deleted. TearDown also runs after a skipped
    // SetUp; the scope is then null and resetting it does nothing.
    Scope.reset();
    std::filesystem::remove_all(Folder);
  }
  // Reads the file on disk, not the settings in memory, so it proves that something was saved. A
  // file that is not there gives an empty string.
  std::string SettingsText() const {
    std::ifstream In(Folder / "tools.settings");
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  std::filesystem::path Folder;
  std::unique_ptr<THulvaneSettingsScope> Scope;
};

// The main window and its document windows hold OpenGL views: a screen is needed.
class ShellActionsTest : public ShellToolWindowTest {
protected:
  void SetUp() override {
    // The skip returns from SetUp before the folder and the scope are made, and the test body does
    // not run.
    if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
    ShellToolWindowTest::SetUp();
  }
};

TEST_F(ShellActionsTest, TheIdleUpdateFollowsTheDocumentWindow) {
  TMainForm Main;
  TMainActions& Actions = *Main.Actions();
  Actions.UpdateActions();
  EXPECT_FALSE(Actions.Action("ZoomAllAction")->isEnabled());
  EXPECT_FALSE(Actions.Action("CreateBoxAction")->isEnabled());
  EXPECT_TRUE(Actions.Action("CopyAction")->isEnabled());
  EXPECT_TRUE(Actions.Action("PasteAction")->isEnabled());
  EXPECT_FALSE(Actions.Action("ImportMichletAction")->isVisible());
  // The shell's own tool windows are there, and those the subsystems register.
  EXPECT_TRUE(Actions.Action("ConsoleAction")->isEnabled());
  EXPECT_TRUE(Actions.Action("CalculatorAction")->isEnabled());
  EXPECT_TRUE(Actions.Action("OpeningsAction")->isEnabled());
  Main.New();
  // The need goes by the command text the action sends. It is given before the rules run, since
  // they decide on what is registered at that moment.
  ProvideActionNeed("cmdCreateTGeoBox");
  Actions.UpdateActions();
  EXPECT_TRUE(Actions.Action("ZoomAllAction")->isEnabled());
  EXPECT_TRUE(Actions.Action("CreateBoxAction")->isEnabled());
  EXPECT_FALSE(Actions.Action("DeleteAction")->isEnabled());
  EXPECT_EQ(Actions.Action("DeleteAction")->shortcut(), QKeySequence(Qt::Key_Delete));
}

TEST_F(ShellActionsTest, ACommandActionSendsItsTextAndAnUnknownOneMeetsNoMatch) {
  TMainForm Main;
  TViewform* Form = Main.New();
  TMainActions& Actions = *Main.Actions();
  RegisterAllEntityClasses();
  Actions.UpdateActions();
  // Hooked up after the window and the registrations, so their own messages stay out of the
  // record.
  TConsoleRecorder Console;
  // With no curve selected the hull command starts its creator in the view: no error.
  Actions.Action("CreateWiroHullAction")->trigger();
  EXPECT_TRUE(Console.Holds("command: cmdCreateTGeoWiroHull"));
  EXPECT_FALSE(Console.Holds("No match for"));
  // Without the creator's registration the action is disabled and does nothing.
  ClearActionNeeds();
  // The action changes state when the rules run, and this test does not wait for an idle tick.
  Actions.UpdateActions();
  // Drops the lines of the first trigger, so that an empty list speaks for the second one alone.
  Console.Lines.clear();
  Actions.Action("CreateWiroHullAction")->trigger();
  EXPECT_TRUE(Console.Lines.empty());
  // A command text that nothing answers, typed, meets the document's usual error.
  Form->Command("cmdCreateTGeoNothingOfTheKind");
  EXPECT_TRUE(Console.Holds("No match for"));
}

TEST_F(ShellActionsTest, SnapToPointsIsSavedAndCheckedAtTheNextIdle) {
  // Both settings are fixed before the window exists: no snap kind chosen, object snapping on. The
  // later toggle therefore switches snapping off.
  Scope->Settings().SnapOptions = TGeometrySnapOptions{};
  Scope->Settings().ProjectOptions = TProjectOptions{poObjectSnap};
  TMainForm Main;
  TMainActions& Actions = *Main.Actions();
  Actions.UpdateActions();
  QAction* Points = Actions.Action("PointSnapAction");
  EXPECT_FALSE(Points->isChecked());
  Points->trigger();
  // Checked before the next UpdateActions: the trigger itself writes the setting, while the check
  // mark waits for the rules.
  EXPECT_NE(SettingsText().find("stPoint"), std::string::npos);
  Actions.UpdateActions();
  EXPECT_TRUE(Points->isChecked());
  // Object snapping off: disabled, still checked.
  Main.ToggleSnapping();
  Actions.UpdateActions();
  EXPECT_FALSE(Points->isEnabled());
  EXPECT_TRUE(Points->isChecked());
}

TEST_F(ShellActionsTest, TheIdleTickEvaluatesTheRulesOnlyAfterAChange) {
  Scope->Settings().SnapOptions = TGeometrySnapOptions{};
  Scope->Settings().ProjectOptions = TProjectOptions{poObjectSnap};
  RegisterAllEntityClasses();
  const std::string File = (Folder / "two.geo").string();
  // Binary mode keeps the \r\n pairs as written. The unnamed stream closes at the end of the
  // statement, so the file is complete when Load reads it.
  std::ofstream(File, std::ios::binary) << "[TPolyline]\r\nNumPoints=2\r\n0 0 0\r\n1 0 0\r\nName=A\r\n\r\n"
                                           "[TPolyline]\r\nNumPoints=2\r\n0 1 0\r\n1 1 0\r\nName=B\r\n\r\n";
  TMainForm Main;
  Main.show();
  TViewform* Form = Main.Load(File);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 2);
  TMainActions& Actions = *Main.Actions();
  // Lets two idle ticks pass; how many of them evaluated the rules.
  auto Idle = [&Actions] {
    // The counter keeps growing, so the difference is what counts. A result of 1 over two ticks
    // means one tick evaluated and the other found nothing changed.
    const int Before = Actions.IdleEvaluations();
    QTest::qWait(600);
    return Actions.IdleEvaluations() - Before;
  };
  EXPECT_GE(Idle(), 1); // the opened document
  EXPECT_EQ(Idle(), 0); // nothing happened
  QAction* Delete = Actions.Action("DeleteAction");
  QAction* Undo = Actions.Action("UndoAction");
  EXPECT_FALSE(Delete->isEnabled());
  EXPECT_FALSE(Undo->isEnabled());

  // A selection, a deletion, its undo: each followed at the next tick, once.
  Actions.Action("SelectAllAction")->trigger();
  EXPECT_EQ(Idle(), 1);
  EXPECT_TRUE(Delete->isEnabled());
  EXPECT_EQ(Idle(), 0);
  // Deletes through the document and not through the action, so the tick has to notice a change
  // that no action made.
  Form->Document().DeleteSelection();
  ASSERT_EQ(Form->Document().Count(), 0);
  EXPECT_EQ(Idle(), 1);
  EXPECT_FALSE(Delete->isEnabled());
  EXPECT_TRUE(Undo->isEnabled());
  EXPECT_TRUE(Actions.Action("SaveAction")->isEnabled());
  Undo->trigger();
  ASSERT_EQ(Form->Document().Count(), 2);
  EXPECT_GE(Idle(), 1);
  EXPECT_TRUE(Actions.Action("RedoAction")->isEnabled());

  // A setting saved by an action, a registration made later: both followed.
  QAction* Points = Actions.Action("PointSnapAction");
  EXPECT_FALSE(Points->isChecked());
  Points->trigger();
  EXPECT_EQ(Idle(), 1);
  EXPECT_TRUE(Points->isChecked());
  ClearActionNeeds();
  EXPECT_EQ(Idle(), 1);
  EXPECT_FALSE(Actions.Action("CreateBoxAction")->isEnabled());
  ProvideActionNeed("cmdCreateTGeoBox");
  EXPECT_EQ(Idle(), 1);
  EXPECT_TRUE(Actions.Action("CreateBoxAction")->isEnabled());

  // Another document window becomes the active one: its state shows (nothing selected, not
  // modified); back to the first, its selection shows again.
  TViewform* Other = Main.New();
  ASSERT_NE(Other, Form);
  EXPECT_GE(Idle(), 1);
  EXPECT_FALSE(Delete->isEnabled());
  EXPECT_FALSE(Actions.Action("SaveAction")->isEnabled());
  auto* Area = Main.findChild<QMdiArea*>();
  ASSERT_NE(Area, nullptr);
  // The area activates sub-windows, not the forms inside them, so the one holding the first form
  // is looked up by its widget.
  for (QMdiSubWindow* Sub : Area->subWindowList())
    if (Sub->widget() == Form) Area->setActiveSubWindow(Sub);
  EXPECT_GE(Idle(), 1);
  EXPECT_TRUE(Delete->isEnabled());
  EXPECT_TRUE(Actions.Action("SaveAction")->isEnabled());
}

TEST_F(ShellActionsTest, MainWindowWithItsMenusAndRibbon) {
  TMainForm Main;
  TViewform* Form = Main.New();
  if (auto* Window = dynamic_cast<QMdiSubWindow*>(Form->parentWidget())) Window->showMaximized();
  Main.Actions()->UpdateActions();
  const QImage Image = ShowWidget(Main, QSize(960, 480));
  SaveScreen(Image, "main_window_actions");
  EXPECT_GT(Main.Actions()->ImportMenu()->actions().size(), 20);
  // The export menu's own caption of the Wolfson Unit item.
  bool Found = false;
  for (QAction* Item : Main.Actions()->ExportMenu()->actions()) Found |= Item->text() == "Wolfson Unit Offsets LFH...";
  EXPECT_TRUE(Found);
  // The mode panels' right-click menus hold their actions, the elastic ones in the order
  // control points, curves, off.
  QMenu* Elastic = Main.StatusBar()->Panel(spElastic)->PopupMenu();
  ASSERT_NE(Elastic, nullptr);
  // Asserted, not expected, because the lines below index into the list.
  ASSERT_EQ(Elastic->actions().size(), 3);
  EXPECT_EQ(Elastic->actions()[0]->text(), "Elastic Control Points");
  EXPECT_EQ(Elastic->actions()[2]->text(), "Elastic Off");
  EXPECT_EQ(Main.StatusBar()->Panel(spObjectSnap)->PopupMenu()->actions().size(), 11);
  EXPECT_EQ(Main.StatusBar()->Panel(spHighlight)->PopupMenu()->actions().size(), 9);
}

TEST_F(ShellActionsTest, TheCalculatorEvaluatesOnTheActiveDocument) {
  TMainForm Main;
  Main.Actions()->Action("CalculatorAction")->trigger();
  TCalculatorForm* Calculator = CalculatorFormInstance();
  ASSERT_NE(Calculator, nullptr);
  Calculator->ComboBox1()->setEditText("2*3");
  Calculator->Calculate();
  EXPECT_EQ(LinesOf(*Calculator->VCLConsole1()), std::vector<std::string>{"calculator unavailable"});
  Main.New();
  // The edit still holds 2*3, which now finds a document and gives the line "2*3 = 6".
  Calculator->Calculate();
  // Return in the edit evaluates once.
  Calculator->ComboBox1()->setEditText("7-1");
  QTest::keyClick(Calculator->ComboBox1()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(LinesOf(*Calculator->VCLConsole1()),
            (std::vector<std::string>{"calculator unavailable", "2*3 = 6", "7-1 = 6"}));
  // 2*3 was calculated twice, first without a document, yet the history holds it once beside 7-1.
  EXPECT_EQ(Calculator->ComboBox1()->count(), 2);
  // A failing expression writes nothing and keeps the history.
  Calculator->ComboBox1()->setEditText("2*(");
  EXPECT_ANY_THROW(Calculator->Calculate());
  EXPECT_EQ(LinesOf(*Calculator->VCLConsole1()).size(), 3u);
  EXPECT_EQ(Calculator->ComboBox1()->count(), 2);
  Calculator->ComboBox1()->setEditText("2*3");
  const QImage Image = ShowWidget(*Calculator, QSize(459, 228));
  SaveScreen(Image, "calculator_form");
  // The area starts 40 pixels down, so text above it does not count towards the result lines.
  EXPECT_GT(PixelsNear(Image, QRect(0, 40, 459, 180), QColor(0, 0, 0)), 20) << "the result lines";
  Calculator->close();
  // Closing leaves the delete posted; it has to be delivered here before the instance can read as
  // null.
  FreeClosedWindows();
  EXPECT_EQ(CalculatorFormInstance(), nullptr);
}

// Uses the basic fixture: no main window is built, so no OpenGL screen is asked for.
TEST_F(ShellToolWindowTest, TheConsoleWindowShowsTheLogWhileItLives) {
  GlobalConsole->Writeln("before the window");
  TConsoleForm* Console = GetConsoleForm();
  EXPECT_EQ(GetConsoleForm(), Console);
  GlobalConsole->Writeln("command: SELECT ALL");
  GlobalConsole->Writeln("Error: No match for cmdCreateTGeoCaldrin");
  // The line written before the window opened is missing from the list: the window does not catch
  // up on earlier messages.
  EXPECT_EQ(LinesOf(*Console->VCLConsole1()),
            (std::vector<std::string>{"command: SELECT ALL", "Error: No match for cmdCreateTGeoCaldrin"}));
  const QImage Image = ShowWidget(*Console, QSize(480, 240));
  SaveScreen(Image, "console_form");
  EXPECT_EQ(Console->windowTitle(), "Console Messages");
  EXPECT_GT(PixelsNear(Image, QRect(0, 0, 480, 240), QColor(0, 0, 0)), 20) << "the lines' text";
  Console->close();
  FreeClosedWindows();
  EXPECT_EQ(ConsoleFormInstance(), nullptr);
  EXPECT_EQ(GlobalConsole->Console(), nullptr);
  // Writing afterwards reaches nothing freed.
  GlobalConsole->Writeln("after the window");
  // The old window is freed, so GetConsoleForm makes a new, empty one here. It is closed again
  // below, or it would stay attached to the global console for later tests.
  EXPECT_TRUE(LinesOf(*GetConsoleForm()->VCLConsole1()).empty());
  ConsoleFormInstance()->close();
  FreeClosedWindows();
}

} // namespace
} // namespace hulvane::testing
