// The main window as a user meets it, driven only by mouse clicks and keys on the widgets a
// user touches: errors under any handler end in the error box, a new design is saved through the
// save dialog, windows open on their whole model, tool windows can be placed, the Entities tree
// selects on a click, the options of a first start reach the open windows.
#include "app/ui/AnalysisWindows.h"
#include "app/ui/FreshProgramTest.h"
#include "app/ActionTable.h"
#include "app/CommandLine.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/CalculatorForm.h"
#include "app/ui/ConsoleForm.h"
#include "app/ui/EntityForm.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellApplication.h"
#include "app/ui/Viewform.h"
#include "app/ui/HelpForm.h"
#include "controls/ui/ZtDockDrag.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtFrame.h"
#include "controls/ui/ZtStatusBar.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "app/ui/ShellDriving.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPrinterInfo>
#include <QRubberBand>
#include <QTabBar>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace shell_by_hand {

// A program start in a fresh user folder, with the program's file dialogs and boxes.
class ShellByHandTest : public TFreshProgramTest {
protected:
  ShellByHandTest() : TFreshProgramTest("hulvane_byhand_") {}
  // The program's start: a maximised empty document window in the shown main window.
  static TViewform* Start(TMainForm& AMain, QSize ASize = QSize(1200, 860)) {
    return StartShell(AMain, {}, ASize);
  }
  // Ribbon ▸ Create Box, then the creator's "Create Box" button in the Attributes window.
  static void CreateBoxFromTheRibbon(TMainForm& AMain) {
    QPushButton* Create = OpenBoxCreator(AMain);
    ASSERT_NE(Create, nullptr) << "the box creator's frame is in the Attributes window";
    ClickWidget(Create);
    QTest::qWait(100);
  }
  static int CountOf(TViewform& AForm) { return AForm.Document().Count(); }
};

TEST_F(ShellByHandTest, AnErrorUnderAnyHandlerShowsTheErrorBoxAndTheProgramLivesOn) {
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  CreateBoxFromTheRibbon(Main);
  ASSERT_EQ(CountOf(*Form), 1);
  TModalAnswers Answers;
  const std::string Caption = Main.windowTitle().toStdString();

  // A handler that throws on purpose, behind a menu item.
  QMenu* Help = Main.menuBar()->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  for (QAction* A : Main.menuBar()->actions())
    if (A->text() == "&Help") Help = A->menu();
  ASSERT_NE(Help, nullptr);
  QAction* Throwing = Help->addAction("Throw on purpose");
  // Connected as the program connects its handlers.
  QObject::connect(Throwing, &QAction::triggered, Throwing,
                   Guarded([] { throw std::runtime_error("Thrown on purpose"); }));
  Answers.Then(PressButton("OK"));
  ClickMenuPath(Main, {"&Help", "Throw on purpose"});
  ASSERT_EQ(Answers.Seen.size(), 1u);
  EXPECT_EQ(Answers.Seen[0].Class, "QMessageBox");
  EXPECT_EQ(Answers.Seen[0].Text, "Thrown on purpose.");
  SaveScreen(Answers.Seen[0].Image, "byhand_error_box");

  // A bad expression in the calculator: the box, and the history stays as it was.
  Main.Actions()->UpdateActions();
  ClickMenuPath(Main, {"&Edit", "Editor Tool Windows", "Calculator"});
  TCalculatorForm* Calculator = CalculatorFormInstance();
  ASSERT_NE(Calculator, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Calculator, 3000));
  QComboBox* Expression = Calculator->ComboBox1();
  // The editable box takes the keys (its edit's focus goes to it).
  ClickWidget(Expression->lineEdit());
  QTest::keyClicks(Expression, "2*(3");
  Answers.Then(PressButton("OK"));
  ClickWidget(Calculator->findChild<QWidget*>("SpeedButton1"));
  ASSERT_EQ(Answers.Seen.size(), 2u);
  EXPECT_NE(Answers.Seen[1].Text.find("bracket"), std::string::npos) << Answers.Seen[1].Text;
  EXPECT_EQ(Expression->count(), 0) << "the history is unchanged";

  // File ▸ Open of a damaged file: the box names the bad number; the open document stays.
  {
    std::ofstream(Path("broken.geo"), std::ios::binary)
        << "[TPolyline]\r\nNumPoints=2\r\n  1.0 abc 0.0\r\n 20.0 0.0 -1.0\r\nName=Keel\r\n\r\n";
  }
  Answers.Then(TypeFileName(Path("broken.geo")));
  Answers.Then(PressButton("OK"));
  ClickMenuPath(Main, {"&File", "&Open..."});
  ASSERT_EQ(Answers.Seen.size(), 4u);
  EXPECT_EQ(Answers.Seen[2].Title, "Open Geometry File");
  EXPECT_NE(Answers.Seen[3].Text.find("abc"), std::string::npos) << Answers.Seen[3].Text;

  // Ctrl+P without a printer: the print dialog comes first and offers a file; the page is
  // written there and the program goes on.
  Main.MdiArea()->setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(Form->parentWidget()));
  Main.Actions()->UpdateActions();
  const std::string Pdf = Path("view.pdf");
  Answers.Then(PrintToFile(Pdf));
  PressKey(Main, Qt::Key_P, Qt::ControlModifier);
  QTest::qWait(200);
  ASSERT_EQ(Answers.Seen.size(), 5u);
  EXPECT_NE(Answers.Seen[4].Class.find("Print"), std::string::npos) << Answers.Seen[4].Class;
  SaveScreen(Answers.Seen[4].Image, "byhand_print_dialog");
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    ASSERT_TRUE(std::filesystem::exists(Pdf));
    EXPECT_GT(std::filesystem::file_size(Pdf), 500u);
  }

  // The program lives on with its document.
  EXPECT_TRUE(Main.isVisible());
  EXPECT_GE(Main.DocumentWindowCount(), 1);
  EXPECT_EQ(CountOf(*Form), 1);
  EXPECT_TRUE(Answers.AllUsed());
  EXPECT_EQ(Main.windowTitle().toStdString(), Caption);
}

TEST_F(ShellByHandTest, ANewDesignIsSavedThroughTheSaveDialogAndReopensTheSame) {
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  CreateBoxFromTheRibbon(Main);
  ASSERT_EQ(CountOf(*Form), 1);
  const std::string BoxName = Form->Document().GetObject(0)->GetName();
  TModalAnswers Answers;

  // Ctrl+S of an untitled document asks for the name.
  Answers.Then(TypeFileName(Path("first.geo")));
  Main.Actions()->UpdateActions();
  PressKey(Main, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Answers.Seen.size(), 1u);
  EXPECT_EQ(Answers.Seen[0].Title, "Save Geometry File");
  SaveScreen(Answers.Seen[0].Image, "byhand_save_dialog");
  ASSERT_TRUE(std::filesystem::exists(Path("first.geo")));
  EXPECT_NE(Form->parentWidget()->windowTitle().toStdString().find("first.geo"), std::string::npos)
      << Form->parentWidget()->windowTitle().toStdString();
  EXPECT_FALSE(Form->Host().Modified());

  // File ▸ Save As... under another name.
  Answers.Then(TypeFileName(Path("second.geo")));
  ClickMenuPath(Main, {"&File", "Save &As..."});
  ASSERT_TRUE(std::filesystem::exists(Path("second.geo")));
  EXPECT_NE(Form->parentWidget()->windowTitle().toStdString().find("second.geo"), std::string::npos);

  // A change, then File ▸ Increment and Save: the next numbered name, without a dialog.
  CreateBoxFromTheRibbon(Main);
  ASSERT_TRUE(Form->Host().Modified());
  Main.Actions()->UpdateActions();
  ClickMenuPath(Main, {"&File", "Increment and Save"});
  EXPECT_EQ(Answers.Seen.size(), 2u);
  int Numbered = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    const std::string Name = Entry.path().filename().string();
    if (Name.rfind("second", 0) == 0 && Name != "second.geo" && Entry.path().extension() == ".geo") ++Numbered;
  }
  EXPECT_EQ(Numbered, 1);

  // Opened again in a window of its own: the same entity.
  TViewform* Again = Main.Load(Path("first.geo"));
  ASSERT_NE(Again, nullptr);
  ASSERT_EQ(CountOf(*Again), 1);
  EXPECT_EQ(Again->Document().GetObject(0)->GetName(), BoxName);
  EXPECT_EQ(Again->Document().GetObject(0)->ClassName(), Form->Document().GetObject(0)->ClassName());
}

TEST_F(ShellByHandTest, DocumentWindowsOpenOnTheWholeModelInParallelProjection) {
  Scope->Settings().GridEnabled = true;
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  TOpenGLViewWidget& View = Form->View();
  EXPECT_EQ(View.Camera().Mode(), cmParallel);
  EXPECT_DOUBLE_EQ(View.Camera().FieldOfView(), 35.0);
  // The empty document's scene with its grid: many minor grid lines, not two through the origin.
  const QImage Empty = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
  SaveScreen(Empty, "byhand_empty_document");
  const QColor Minor(static_cast<int>(Scope->Settings().MinorGridColor & 0xFF),
                     static_cast<int>((Scope->Settings().MinorGridColor >> 8) & 0xFF),
                     static_cast<int>((Scope->Settings().MinorGridColor >> 16) & 0xFF));
  int Columns = 0;
  for (int X = 0; X < Empty.width(); ++X)
    if (ColorNear(Empty.pixelColor(X, Empty.height() / 3), Minor, 12)) ++Columns;
  EXPECT_GT(Columns, 8) << "minor grid lines across the view";

  // A box made from the ribbon is in sight at once.
  CreateBoxFromTheRibbon(Main);
  QTest::qWait(200);
  ASSERT_EQ(CountOf(*Form), 1);

  // A file given on the command line opens maximised, on its whole model.
  const std::string File = Path("box.geo");
  Form->Document().SaveToFile(File);
  TMainForm Second;
  TViewform* Opened = StartShell(Second, File);
  ASSERT_NE(Opened, nullptr);
  QTest::qWait(100);
  auto* Window = dynamic_cast<QMdiSubWindow*>(Opened->parentWidget());
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->isMaximized());
  EXPECT_GT(Opened->View().width(), Second.MdiArea()->width() - 20);
  EXPECT_EQ(Opened->View().Camera().Mode(), cmParallel);
  const QImage Shown = Opened->View().grab().toImage().convertToFormat(QImage::Format_RGB32);
  SaveScreen(Shown, "byhand_command_line_document");
  const TGeometry* Box = Opened->Document().GetObject(0);
  const QColor BoxColour(static_cast<int>(Box->Color() & 0xFF), static_cast<int>((Box->Color() >> 8) & 0xFF),
                         static_cast<int>((Box->Color() >> 16) & 0xFF));
  // The whole box fits: its colour is there, and the border rows of the view stay clear of it.
  EXPECT_GT(CountPixelsNear(Shown, Shown.rect(), BoxColour, 30), 200);
  EXPECT_EQ(CountPixelsNear(Shown, QRect(0, 0, Shown.width(), 3), BoxColour, 30), 0);
  EXPECT_EQ(CountPixelsNear(Shown, QRect(0, Shown.height() - 3, Shown.width(), 3), BoxColour, 30), 0);
}

TEST_F(ShellByHandTest, ToolWindowsOpenInsideTheMainWindowMoveDockAndComeBackToTheFront) {
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  const QRect MenuBar(Main.menuBar()->mapToGlobal(QPoint(0, 0)), Main.menuBar()->size());
  const QRect Frame = Main.frameGeometry();
  for (const char* Item : {"Console", "Calculator", "Macro Editor", "Help"}) {
    SCOPED_TRACE(Item);
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"&Edit", "Editor Tool Windows", Item});
    QTest::qWait(150);
    QDockWidget* Tool = nullptr;
    for (QDockWidget* D : Main.findChildren<QDockWidget*>())
      if (D->isVisible() && D->windowTitle().contains(QString(Item).split(' ').front())) Tool = D;
    ASSERT_NE(Tool, nullptr) << "a dock window of the main window";
    const QRect Placed(Tool->mapToGlobal(QPoint(0, 0)), Tool->size());
    EXPECT_FALSE(Placed.intersects(MenuBar)) << "over the menu bar";
    EXPECT_TRUE(Frame.contains(Placed.topLeft())) << "beside or inside the main window";
  }
  // The console: dragged by its title it moves; a double click on the title docks it.
  QDockWidget* Console = GetConsoleForm();
  ASSERT_TRUE(Console->isFloating());
  const QPoint Before = Console->pos();
  const QPoint Title(40, 8);
  QTest::mousePress(Console, Qt::LeftButton, {}, Title);
  for (int Step = 1; Step <= 6; ++Step) {
    QMouseEvent Move(QEvent::MouseMove, QPointF(Title + QPoint(15 * Step, 10 * Step)),
                     QPointF(Console->mapToGlobal(Title + QPoint(15 * Step, 10 * Step))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Console, &Move);
    QTest::qWait(20);
  }
  QTest::mouseRelease(Console, Qt::LeftButton, {}, Title + QPoint(90, 60));
  QTest::qWait(100);
  EXPECT_NE(Console->pos(), Before) << "moved with the mouse";
  QTest::mouseDClick(Console, Qt::LeftButton, {}, Title);
  QTest::qWait(150);
  EXPECT_FALSE(Console->isFloating()) << "docked by a double click on its title";
  EXPECT_EQ(Main.dockWidgetArea(Console), Qt::BottomDockWidgetArea);
  QTest::mouseDClick(Console, Qt::LeftButton, {}, Title);
  QTest::qWait(150);
  EXPECT_TRUE(Console->isFloating()) << "and floats again";

  // A click in the document window, then the calculator chosen again: it is the active window.
  TCalculatorForm* Calculator = CalculatorFormInstance();
  ASSERT_NE(Calculator, nullptr);
  ClickWidget(&Form->View());
  Main.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&Main, 2000));
  ClickMenuPath(Main, {"&Edit", "Editor Tool Windows", "Calculator"});
  EXPECT_TRUE(QTest::qWaitFor([Calculator] { return Calculator->isActiveWindow(); }, 2000));
}

// Drags the floating tool window by its title bar to the screen point with the mouse: a press,
// moves in steps (the window follows the mouse, so each step is mapped from where the bar is
// now), a release. Before the release, Over gets the drop preview that shows, or nullptr.
void DragTitleBarTo(QDockWidget* ADock, QPoint AGlobal, const std::function<void(QRubberBand*)>& AOver) {
  ASSERT_NE(ADock, nullptr);
  auto* Bar = dynamic_cast<TZtDockTitleBar*>(ADock->titleBarWidget());
  ASSERT_NE(Bar, nullptr) << ADock->windowTitle().toStdString();
  ASSERT_TRUE(Bar->isVisible());
  const QPoint Grip(Bar->width() / 3, Bar->height() / 2);
  const QPoint From = Bar->mapToGlobal(Grip);
  QTest::mousePress(Bar, Qt::LeftButton, {}, Grip);
  for (int Step = 1; Step <= 8; ++Step) {
    QTest::mouseMove(Bar, Bar->mapFromGlobal(From + (AGlobal - From) * Step / 8));
    QTest::qWait(15);
  }
  QRubberBand* Preview = Bar->DropIndicator();
  AOver(Preview != nullptr && Preview->isVisible() ? Preview : nullptr);
  QTest::mouseRelease(Bar, Qt::LeftButton, {}, Bar->mapFromGlobal(AGlobal));
  QTest::qWait(150);
}

// Tool windows are put together with the mouse alone, with no window manager's frame in the
// way: the help window dragged by its title bar to the left edge of the document area docks on
// that side, the calculator dragged onto the console's middle becomes its tab in one floating
// window and still calculates there; while the mouse is held a rectangle shows where the window
// will go, and Escape calls the drag off.
TEST_F(ShellByHandTest, ToolWindowsDraggedByTheirTitleBarsDockAtASideAndTabTogether) {
  TMainForm Main;
  ASSERT_NE(Start(Main), nullptr);
  for (const char* Item : {"Console", "Calculator", "Help"}) {
    Main.Actions()->UpdateActions();
    ClickMenuPath(Main, {"&Edit", "Editor Tool Windows", Item});
    QTest::qWait(150);
  }
  QDockWidget* Console = ConsoleFormInstance();
  TCalculatorForm* Calculator = CalculatorFormInstance();
  QDockWidget* Help = HelpFormInstance();
  ASSERT_NE(Console, nullptr);
  ASSERT_NE(Calculator, nullptr);
  ASSERT_NE(Help, nullptr);
  for (QDockWidget* Tool : {Console, static_cast<QDockWidget*>(Calculator), Help}) {
    ASSERT_TRUE(Tool->isFloating()) << Tool->windowTitle().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Tool, 3000));
  }
  TZtDockPanel* Left = Main.DockPanel(0);
  ASSERT_FALSE(Left->IsOpen());

  // The help window to the left edge of the document area: the preview runs along that edge as
  // wide as the window; dropped, it is docked there and the document area gives way.
  const QRect Body(Main.centralWidget()->mapToGlobal(QPoint(0, 0)), Main.centralWidget()->size());
  DragTitleBarTo(Help, QPoint(Body.left() + 10, Body.center().y()), [&](QRubberBand* Preview) {
    ASSERT_NE(Preview, nullptr) << "a preview while over the edge";
    EXPECT_EQ(Preview->geometry(), QRect(Body.left(), Body.top(), Help->width(), Body.height()));
  });
  EXPECT_FALSE(Help->isFloating());
  EXPECT_EQ(Main.dockWidgetArea(Help), Qt::LeftDockWidgetArea);
  const std::vector<QDockWidget*> Docked = Left->DockClients();
  EXPECT_EQ(Docked, std::vector<QDockWidget*>{Help});
  EXPECT_TRUE(Left->IsOpen());
  // Once the main window has laid itself out again.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return Help->mapToGlobal(QPoint(0, 0)).x() + Help->width() <= Main.MdiArea()->mapToGlobal(QPoint(0, 0)).x();
      },
      2000))
      << "beside the document area, left of it: " << Help->mapToGlobal(QPoint(0, 0)).x() << " + " << Help->width()
      << " against " << Main.MdiArea()->mapToGlobal(QPoint(0, 0)).x();
  EXPECT_GE(Left->PanelWidth(), Help->minimumSizeHint().width()) << "opened for the window";

  // Escape while the calculator is held over the console: the preview goes, the window is back
  // where it was, and letting the button go then docks nothing.
  const QRect ConsoleArea(FindDockPanel(Console)->mapToGlobal(QPoint(0, 0)), FindDockPanel(Console)->size());
  {
    auto* Bar = dynamic_cast<TZtDockTitleBar*>(Calculator->titleBarWidget());
    ASSERT_NE(Bar, nullptr);
    const QPoint Before = Calculator->pos();
    const QPoint Grip(Bar->width() / 3, Bar->height() / 2);
    const QPoint From = Bar->mapToGlobal(Grip);
    QTest::mousePress(Bar, Qt::LeftButton, {}, Grip);
    for (int Step = 1; Step <= 8; ++Step) {
      QTest::mouseMove(Bar, Bar->mapFromGlobal(From + (ConsoleArea.center() - From) * Step / 8));
      QTest::qWait(15);
    }
    ASSERT_NE(Bar->DropIndicator(), nullptr);
    EXPECT_TRUE(Bar->DropIndicator()->isVisible());
    EXPECT_NE(Calculator->pos(), Before) << "the window follows the mouse";
    QWidget* Keys = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &Main;
    QTest::keyClick(Keys, Qt::Key_Escape);
    EXPECT_FALSE(Bar->Dragging());
    EXPECT_FALSE(Bar->DropIndicator()->isVisible());
    EXPECT_EQ(Calculator->pos(), Before);
    QTest::mouseMove(Bar, Bar->mapFromGlobal(ConsoleArea.center()));
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, Bar->mapFromGlobal(ConsoleArea.center()));
    QTest::qWait(150);
    EXPECT_TRUE(Calculator->isFloating());
    EXPECT_EQ(TabbedSiteOf(Console), nullptr) << "nothing was docked";
    EXPECT_EQ(Calculator->pos(), Before);
  }

  // The calculator onto the middle of the console: the preview is the console's middle fifths,
  // the drop one floating tabbed window of the two.
  DragTitleBarTo(Calculator, ConsoleArea.center(), [&](QRubberBand* Preview) {
    ASSERT_NE(Preview, nullptr) << "a preview while over the console";
    const int W = ConsoleArea.width(), H = ConsoleArea.height();
    EXPECT_EQ(Preview->geometry(), QRect(ConsoleArea.left() + W / 5, ConsoleArea.top() + H / 5,
                                         W / 5 * 4 - W / 5, H / 5 * 4 - H / 5));
    SaveScreen(GrabWindows(Main, {Console, Calculator, Preview}), "byhand_tool_window_drag_preview");
  });
  TZtTabbedDockSiteform* Site = TabbedSiteOf(Console);
  ASSERT_NE(Site, nullptr) << "the console is a page of a tabbed window";
  EXPECT_EQ(TabbedSiteOf(Calculator), Site);
  EXPECT_EQ(Site->DockClients(), (std::vector<QDockWidget*>{Console, Calculator}));
  EXPECT_TRUE(Site->isVisible());
  EXPECT_TRUE(Site->isFloating());
  EXPECT_EQ(Site->windowTitle(), "Console Messages, Calculator");
  QTabBar* Tabs = nullptr;
  for (QTabBar* Bar : Site->Host()->findChildren<QTabBar*>())
    if (Bar->isVisible() && Bar->count() == 2) Tabs = Bar;
  ASSERT_NE(Tabs, nullptr) << "the two pages' tabs show";
  EXPECT_EQ(Tabs->tabText(0), "Console Messages");
  EXPECT_EQ(Tabs->tabText(1), "Calculator");

  // The calculator's page, chosen by its tab, still evaluates what is typed.
  QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->tabRect(1).center());
  QTest::qWait(100);
  EXPECT_EQ(Site->ActivePage(), Calculator);
  ClickWidget(Calculator->ComboBox1()->lineEdit());
  QTest::keyClicks(Calculator->ComboBox1(), "3*4");
  QTest::keyClick(Calculator->ComboBox1(), Qt::Key_Return);
  EXPECT_EQ(Calculator->ComboBox1()->count(), 1) << "evaluated into the history";
  QTest::qWait(100);
  SaveScreen(GrabWindows(Main, {Site}), "byhand_tool_windows_docked_by_dragging");
}

TEST_F(ShellByHandTest, OptionsOfAFirstStartReachTheOpenWindows) {
  Scope->Settings().GridEnabled = true;
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  TEntityForm* Attributes = GetEntityForm();
  ASSERT_NE(Attributes, nullptr);
  auto* Grid = Attributes->findChild<QCheckBox*>("CheckBox1");
  ASSERT_NE(Grid, nullptr);
  ASSERT_TRUE(Grid->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([Grid] { return Grid->isVisible(); }, 2000));
  ClickWidget(Grid, QPoint(6, Grid->height() / 2));
  QTest::qWait(100);
  EXPECT_FALSE(Scope->Settings().GridEnabled);
  EXPECT_FALSE(Form->View().Grid().Enabled()) << "the open view follows at once";
  EXPECT_TRUE(Main.StatusBar()->Panel(spGrid)->Grayed());
}

TEST_F(ShellByHandTest, AClickOnAnEntitiesTreeNodeSelectsInTheDocument) {
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  CreateBoxFromTheRibbon(Main);
  CreateBoxFromTheRibbon(Main);
  ASSERT_EQ(CountOf(*Form), 2);
  Form->Document().SelectNone();
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  QTreeWidgetItem* Class = Tree->topLevelItem(0);
  ASSERT_GE(Class->childCount(), 2);
  QTreeWidgetItem* Second = Class->child(1);
  const std::string Name = Form->Document().GetObject(1)->GetName();
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Second).center());
  QTest::qWait(100);
  EXPECT_TRUE(Form->Document().GetObject(1)->Selected()) << Name;
  EXPECT_FALSE(Form->Document().GetObject(0)->Selected());
  // The class node takes all of its entities.
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Class).center());
  QTest::qWait(100);
  EXPECT_TRUE(Form->Document().GetObject(0)->Selected());
  EXPECT_TRUE(Form->Document().GetObject(1)->Selected());
}

TEST_F(ShellByHandTest, ATallAttributesFrameScrollsInsideItsPanel) {
  TMainForm Main;
  TViewform* Form = Start(Main, QSize(1000, 560));
  ASSERT_NE(Form, nullptr);
  const QSize Size = Main.size();
  // The box creator's frame is taller than the Attributes panel of a low window.
  ASSERT_NE(OpenBoxCreator(Main), nullptr);
  TEntityForm* Attributes = GetEntityForm();
  auto* Scroller = Attributes->findChild<TZtFrame*>("FrameScroller");
  ASSERT_NE(Scroller, nullptr);
  EXPECT_TRUE(Scroller->isVisible());
  EXPECT_EQ(Main.size(), Size) << "the main window keeps its size";
  EXPECT_LE(Attributes->frameGeometry().bottom(), Main.geometry().bottom());
  EXPECT_GT(Scroller->vRange(), Scroller->height()) << "the frame scrolls";
  SaveScreen(Main.grab().toImage(), "byhand_tall_attributes");
}

TEST_F(ShellByHandTest, WindowMenuShortcutsCalculatorReturnAndTheCopyOfTheView) {
  TMainForm Main;
  TViewform* First = Start(Main);
  ASSERT_NE(First, nullptr);
  // "New" from the File menu: two windows, listed in the Window menu.
  ClickMenuPath(Main, {"&File", "&New"});
  ASSERT_EQ(Main.DocumentWindowCount(), 2);
  ClickMenuPath(Main, {"Window", "1 untitled.geo"});
  QTest::qWait(100);
  EXPECT_EQ(Main.EditWindow(), First);
  EXPECT_EQ(Main.windowTitle().count("Hulvane"), Main.windowTitle().contains("Hulvane") ? 1 : 0);

  // Alt+W shows the waterlines: the view looks down the z axis.
  First->View().setFocus();
  PressKey(Main, Qt::Key_W, Qt::AltModifier);
  const TMVector Down = First->View().Camera().Direction();
  EXPECT_NEAR(Down.Z, -1.0, 1e-6);

  // With an active document window the view can be copied to the clipboard.
  Main.Actions()->UpdateActions();
  EXPECT_TRUE(Main.Actions()->Action("CopyToWindowsClipboardAction")->isEnabled());

  // Return in the calculator's box evaluates.
  ClickMenuPath(Main, {"&Edit", "Editor Tool Windows", "Calculator"});
  TCalculatorForm* Calculator = CalculatorFormInstance();
  ASSERT_NE(Calculator, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Calculator, 3000));
  ClickWidget(Calculator->ComboBox1()->lineEdit());
  QTest::keyClicks(Calculator->ComboBox1(), "3*4");
  QTest::keyClick(Calculator->ComboBox1(), Qt::Key_Return);
  EXPECT_EQ(Calculator->ComboBox1()->count(), 1) << "evaluated once, into the history";
}

// Two versions of a design: the file with the keel, the newer autosave copy with a stem beside.
constexpr const char* KeelBlock = "[TPolyline]\r\nNumPoints=2\r\n  0.0 0.0 -1.0\r\n 20.0 0.0 -1.0\r\nName=Keel\r\n\r\n";
constexpr const char* StemBlock = "[TPolyline]\r\nNumPoints=2\r\n 20.0 0.0 -1.0\r\n 22.0 0.0 3.0\r\nName=Stem\r\n\r\n";

std::string FileText(const std::string& APath) {
  std::ifstream F(APath, std::ios::binary);
  std::ostringstream Text;
  Text << F.rdbuf();
  return Text.str();
}

// File ▸ Open of a design that has a newer autosave copy, answered Yes: the copy is shown and the
// document counts as modified, under its own name; Ctrl+S then writes the design's own file (no
// dialog) and the copy goes.
TEST_F(ShellByHandTest, ARecoveredAutosaveCopyIsSavedUnderTheDocumentsOwnName) {
  const std::string Document = Path("doc.geo");
  const std::string Copy = Document + ".autosave";
  std::ofstream(Document, std::ios::binary) << KeelBlock;
  std::ofstream(Copy, std::ios::binary) << KeelBlock << StemBlock;
  TMainForm Main;
  TViewform* Form = Start(Main);
  ASSERT_NE(Form, nullptr);
  TModalAnswers Answers;
  Answers.Then(TypeFileName(Document));
  Answers.Then(PressButton("Yes"));
  ClickMenuPath(Main, {"&File", "&Open..."});
  ASSERT_EQ(Answers.Seen.size(), 2u);
  EXPECT_NE(Answers.Seen[1].Text.find("do you want to load the backup file?"), std::string::npos)
      << Answers.Seen[1].Text;
  SaveScreen(Answers.Seen[1].Image, "byhand_recover_autosave_box");
  ASSERT_EQ(CountOf(*Form), 2) << "the copy was read";
  EXPECT_TRUE(Form->Host().Modified());
  EXPECT_TRUE(Form->Document().Changed());
  const std::string Title = Form->parentWidget()->windowTitle().toStdString();
  EXPECT_NE(Title.find("doc.geo"), std::string::npos) << Title;
  EXPECT_EQ(Title.find("autosave"), std::string::npos) << Title;

  Main.Actions()->UpdateActions();
  PressKey(Main, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Answers.Seen.size(), 2u) << "no dialog: the document has its name";
  const std::string Saved = FileText(Document);
  EXPECT_NE(Saved.find("Name=Stem"), std::string::npos) << Saved;
  EXPECT_FALSE(std::filesystem::exists(Copy)) << "the copy goes with the save";
  EXPECT_FALSE(Form->Host().Modified());
  EXPECT_TRUE(Answers.AllUsed());
}

// With autosave on, a change of the opened design starts the window's own timer; when it runs out
// and the user has been quiet for the pending wait, the copy "<file>.autosave" appears beside the
// file, holding the change, while the file and the modified flag stay. The minute of the setting
// is shortened on the running timer itself, which then fires on its own.
TEST_F(ShellByHandTest, TheAutosaveTimerOfADocumentWindowWritesTheCopy) {
  Scope->Settings().AutoSaveEnabled = true;
  Scope->Settings().AutoSaveInterval = 1;
  const std::string Document = Path("doc.geo");
  const std::string Copy = Document + ".autosave";
  std::ofstream(Document, std::ios::binary) << KeelBlock;
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(CountOf(*Form), 1);
  TCustomFileManager& Manager = Form->Host().FileManager();
  ASSERT_TRUE(Manager.AutoSaveEnabled());
  ASSERT_NE(Manager.AutosaveTimer(), nullptr) << "the window gives its file manager a timer";
  EXPECT_FALSE(Manager.AutosaveTimer()->Enabled()) << "nothing to save yet";
  Manager.SetAutoSavePendingInterval(1);

  CreateBoxFromTheRibbon(Main);
  ASSERT_EQ(CountOf(*Form), 2);
  ASSERT_TRUE(Form->Host().Modified());
  ASSERT_TRUE(Manager.AutosaveTimer()->Enabled()) << "a change starts the countdown";
  Manager.AutosaveTimer()->SetInterval(300);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(Copy); }, 8000));
  QTest::qWait(100);
  const std::string Written = FileText(Copy);
  EXPECT_NE(Written.find("Name=Keel"), std::string::npos) << Written;
  EXPECT_NE(Written.find("[TBox]"), std::string::npos) << Written;
  EXPECT_EQ(FileText(Document), KeelBlock) << "the file itself is not touched";
  EXPECT_TRUE(Form->Host().Modified());
  EXPECT_EQ(Form->Document().FileName(), Document);
  SaveScreen(Main.grab().toImage(), "byhand_autosaved_document");
}

} // namespace shell_by_hand
} // namespace hulvane::testing
