/*
 * Builds the shell's real windows (main window, document windows, docked tool windows, about and
 * splash windows) and checks their widget state, the files they leave behind and the pixels of
 * their grabbed pictures. The fixture gives each test a folder of its own with a settings file in
 * it; the recent-file list is stored in that settings file, while the dock layout and the minibar
 * profile are files beside it. Tests of the main window make a TMainForm, open document windows
 * through New or Load, and then trigger actions or call the view's handlers directly. Settings
 * that a view takes over when it is made must be set before New, and the window must have its
 * final size before the view is zoomed. What is kept between runs is tested by letting one main
 * window end in an inner block and then reading the stored file or making a second window.
 */
#include "app/Connextion3D.h"
#include "model/document/GeometryServer.h"
#include "app/HulvaneSettings.h"
#include "app/ui/AboutBox.h"
#include "app/ui/MainForm.h"
#include "app/ui/SplashForm.h"
#include "app/ui/ToolWindows.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ui/ZtToolbar.h"
#include "app/ui/EntityForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/MainActions.h"
#include "controls/ui/Fileman.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtDockingDesktops.h"
#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/PlatformServices.h"
#include "model/GUnknown.h"
#include "model/GeometryMessages.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"
#include "app/ActionTable.h"
#include "controls/ZtActionSets.h"
#include "controls/ZtMinibar.h"
#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtImageList.h"
#include "controls/ui/ZtMinibar.h"
#include "foundation/ZtWinTools.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace hulvane::testing {
namespace {

// A wire box from (-2, -1, -0.5) to (2, 1, 0.5), drawn in yellow.
class TWireBox : public TGeoUnknown {
public:
  // The corners are picked by index, so the drawing and the box of CalculateBoundsBox must keep
  // the same numbers.
  void Draw(IGraphics& View) override {
    // The colour's lowest byte is red: 0x00FFFF has red and green full and blue zero, the yellow
    // that the tests count as QColor(255, 255, 0).
    View.SetLineColor(0x00FFFF);
    const double X[2] = {-2, 2}, Y[2] = {-1, 1}, Z[2] = {-0.5, 0.5};
    // Four pairs of A and B with three lines each, one along every axis, give the twelve edges.
    // For A = 0 and B = 1 they are (-2,-1,0.5) to (2,-1,0.5), (-2,-1,0.5) to (-2,1,0.5) and
    // (-2,1,-0.5) to (-2,1,0.5).
    for (int A = 0; A < 2; ++A)
      for (int B = 0; B < 2; ++B) {
        View.Line(X[0], Y[A], Z[B], X[1], Y[A], Z[B]);
        View.Line(X[A], Y[0], Z[B], X[A], Y[1], Z[B]);
        View.Line(X[A], Y[B], Z[0], X[A], Y[B], Z[1]);
      }
  }
  // The view measures the scene by its preview.
  void PreviewDraw(IGraphics& View) override { Draw(View); }

protected:
  // Two opposite corners are enough to span a box that lies along the axes.
  TMaxMin CalculateBoundsBox() override {
    TMaxMin Box;
    Box.Clear();
    Box.Add(TMVector{-2, -1, -0.5});
    Box.Add(TMVector{2, 1, 0.5});
    return Box;
  }
};

// The surroundings of each test: a scratch folder, the settings scope on a file in it, and the
// elastic mode put back afterwards. Main windows are locals of the test bodies, so they are gone
// before TearDown takes the settings and the folder away.
class ShellWindowsTest : public ::testing::Test {
protected:
  // The order counts: the folder must exist, and be empty, before the settings scope is opened on
  // a file in it. A skip returns from here at once, with Scope still null and the test body not
  // run.
  void SetUp() override {
    // The document window's OpenGL view needs a screen; without one the platform cannot make
    // its context.
    if (!OnScreen()) GTEST_SKIP() << "the shell's windows need a screen with OpenGL";
    RegisterGeoUnknown();
    // The test's own name makes the folder differ from test to test, so no layout, profile or
    // recent-file list of one test reaches another.
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_shell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that broke off may have left; a leftover layout or minibar profile would
    // change what the tests of the defaults see.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Scope = std::make_unique<THulvaneSettingsScope>((Folder / "test.settings").string());
    // The elastic mode is reached through free functions, not through the settings scope, so it
    // needs its own copy to be put back.
    SavedElastic = ElasticMode();
  }
  // GoogleTest calls this after a skipped SetUp as well. The settings scope ends before its folder
  // is removed, because its file lies in there.
  void TearDown() override {
    // A null Scope means that SetUp skipped: no elastic mode was saved and no folder was made.
    if (!Scope) return;
    SetElasticMode(SavedElastic);
    Scope.reset();
    std::filesystem::remove_all(Folder);
  }
  // Writes a document of a single block into the test's folder and returns its full path. Loading
  // it puts one entity into the window, which is what makes a start window count as used.
  std::string Document(const std::string& Name) {
    const std::filesystem::path Path = Folder / Name;
    // Binary mode keeps the \r\n line ends exactly as written on every platform. The stream is a
    // temporary, so the file is flushed and closed when the statement ends, before anybody loads
    // it.
    std::ofstream(Path, std::ios::binary) << "[TKeptBlock]\r\nA=1\r\n\r\n";
    return Path.string();
  }
  // Adds an entity of the same class name as the block that Document writes. The unique_ptr is
  // moved into the document, so the returned pointer does not own the entity and must not be used
  // once the entity is deleted.
  static TGeometry* AddNamed(TViewform& AForm, const std::string& AName) {
    auto Entity = std::make_unique<TGeoUnknown>();
    Entity->SetObjectname("TKeptBlock");
    Entity->SetName(AName);
    return AForm.Document().Add(std::move(Entity));
  }

  std::filesystem::path Folder;
  // Null until SetUp has got past its screen check; TearDown relies on that.
  std::unique_ptr<THulvaneSettingsScope> Scope;
  TCNElasticMode SavedElastic = emOnCurves;
};

// The scene is cut down to a yellow box on black, without grid and axis icon, so that counting
// pixels by colour tells whether the view was really drawn.
TEST_F(ShellWindowsTest, MainWindowWithADocumentShowingABox) {
  Scope->Settings().GridEnabled = false;
  TMainForm Main;
  TViewform* Form = Main.New();
  // The form is the content of an MDI subwindow, and it is that subwindow which has to be
  // maximized to fill the document area.
  auto* Window = dynamic_cast<QMdiSubWindow*>(Form->parentWidget());
  ASSERT_NE(Window, nullptr);
  Window->showMaximized();
  Form->Document().Add(std::make_unique<TWireBox>());
  Form->View().SetAxisIcon(aiNone);
  Form->View().SetBackColor(0x000000);
  // This first picture is thrown away. Showing the window lays it out, so that ZoomAll below fits
  // the box to the view's final size.
  QImage Image = ShowWidget(Main, QSize(960, 640));
  Form->ZoomAll();
  Form->View().Render();
  QTest::qWait(200);
  // Grabbed again at the same size, now with the zoomed and rendered scene.
  Image = ShowWidget(Main, QSize(960, 640));
  SaveScreen(Image, "main_window");
  EXPECT_EQ(Main.EditWindow(), Form);
  EXPECT_EQ(Form->windowTitle(), "untitled.geo");
  EXPECT_EQ(Main.StatusBar()->Panel(spModified)->Text(), "Modified");
  EXPECT_EQ(Main.StatusBar()->Panel(spGrid)->Text(), "GRID");
  // The picture covers the whole main window, so the view's origin is mapped into the main
  // window's coordinates to count pixels in the view alone.
  const QPoint ViewOrigin = Form->View().mapTo(&Main, QPoint(0, 0));
  const QRect ViewArea(ViewOrigin, Form->View().size());
  EXPECT_GT(CountPixelsNear(Image, ViewArea, QColor(255, 255, 0), 60), 200) << "the box's yellow edges";
  // More than half of the view must be black, which an undrawn view or a remaining default
  // background would fail.
  EXPECT_GT(CountPixelsNear(Image, ViewArea, QColor(0, 0, 0), 8), ViewArea.width() * ViewArea.height() / 2);
}

// Follows the reuse rule through four steps: New gives window 1, first.geo goes into it,
// second.geo opens window 2, New makes window 3, and third.geo opens window 4 although window 3 is
// empty.
TEST_F(ShellWindowsTest, FilesOpenInTheUntouchedStartWindowOnly) {
  TMainForm Main;
  TViewform* Start = Main.New();
  EXPECT_EQ(Main.Load(Document("first.geo")), Start);
  EXPECT_EQ(Main.DocumentWindowCount(), 1);
  EXPECT_EQ(Start->windowTitle(), "first.geo");
  // The start window now holds an entity: a second window opens.
  TViewform* Second = Main.Load(Document("second.geo"));
  EXPECT_NE(Second, Start);
  EXPECT_EQ(Main.DocumentWindowCount(), 2);
  // With two windows, a third opens, even for an empty one.
  TViewform* Empty = Main.New();
  EXPECT_EQ(Main.DocumentWindowCount(), 3);
  EXPECT_NE(Main.Load(Document("third.geo")), Empty);
  EXPECT_EQ(Main.DocumentWindowCount(), 4);
}

// The text file is passed over, and the upper-case C.GEO shows that the extension is compared
// without regard to case. The three files are dropped in one call, so the reuse rule is applied to
// each document in turn.
TEST_F(ShellWindowsTest, DroppingThreeFilesLoadsTheTwoDocuments) {
  TMainForm Main;
  Main.New();
  const std::string Text = (Folder / "b.txt").string();
  std::ofstream(Text) << "notes";
  Main.DropFiles({Document("a.geo"), Text, Document("C.GEO")});
  // a.geo takes the untouched window, C.GEO a new one.
  ASSERT_EQ(Main.DocumentWindowCount(), 2);
  EXPECT_EQ(Main.DocumentWindows()[0]->windowTitle(), "a.geo");
  EXPECT_EQ(Main.DocumentWindows()[1]->windowTitle(), "C.GEO");
}

// The recent-file items of the "&File" menu, in menu order.
std::vector<QAction*> RecentFileItems(TMainForm& AMain) {
  // A missing menu gives an empty list, just as a menu without recent files does; callers that
  // index into the result must check its size first.
  std::vector<QAction*> Items;
  auto* File = AMain.menuBar()->findChild<QMenu*>("File1");
  if (File == nullptr) return Items;
  // Recent files are told from the fixed commands by a leading mnemonic mark and ".geo" in the
  // text. The comparison is case-sensitive, so a file such as C.GEO would not be found here.
  for (QAction* Item : File->actions())
    if (Item->isVisible() && Item->text().startsWith('&') && Item->text().contains(".geo")) Items.push_back(Item);
  return Items;
}

// Covers the list from menu to disk: its order, the mode a chosen entry opens with, and what
// remains in the settings file after the window has gone.
TEST_F(ShellWindowsTest, RecentFilesLoadWithTheModeOfTheActionThatIsOn) {
  const std::string First = Document("first.geo");
  {
    TMainForm Main;
    Main.New();
    EXPECT_TRUE(RecentFileItems(Main).empty());
    Main.Load(First);
    Main.Load(Document("second.geo"));
    std::vector<QAction*> Items = RecentFileItems(Main);
    // Stops the test here when the count is wrong, since both entries are indexed below.
    ASSERT_EQ(Items.size(), 2U);
    // The latest first; "Exit" stays the menu's last item.
    EXPECT_TRUE(Items[0]->text().endsWith("second.geo"));
    EXPECT_TRUE(Items[1]->text().endsWith("first.geo"));
    auto* File = Main.menuBar()->findChild<QMenu*>("File1");
    // text() returns a copy, so removing the mark does not change the menu's own item.
    EXPECT_EQ(File->actions().back()->text().remove('&'), "Exit");
    File->popup(QPoint(40, 40));
    QTest::qWait(150);
    const QImage Image = File->grab().toImage();
    SaveScreen(Image, "recent_files_menu");
    // The menu's text is drawn dark on a light face.
    EXPECT_GT(CountPixelsNear(Image, Image.rect(), QColor(0, 0, 0), 90), 100);
    File->hide();
    // With "Pan" on, a recent file opens with its view panning.
    Main.ModeActions().Pan = true;
    Items[1]->trigger();
    // first.geo took the start window and second.geo opened a second one, so the triggered entry
    // makes the third. Its title and its mode are then read from the last window in the list.
    ASSERT_EQ(Main.DocumentWindowCount(), 3);
    TViewform* Loaded = Main.DocumentWindows().back();
    EXPECT_EQ(Loaded->windowTitle(), "first.geo");
    EXPECT_EQ(Loaded->View().InteractionMode(), imPan);
  }
  // The list outlives the window in the settings file, beside the settings.
  Scope->Settings().Save();
  // Opened from the file itself, so the checks see what was written to disk and not the values in
  // memory. Asking for NumberOfFiles with default 0 makes a missing key fail.
  TApplicationSettings Stored(Scope->Settings().FileName());
  // Still two: loading first.geo again from the menu moved its entry and did not add another.
  EXPECT_EQ(Stored.ReadInteger("GeoFiles", "NumberOfFiles", 0), 2);
  // first.geo is in front here although second.geo was the latest in the menu before, because the
  // triggered entry was loaded last.
  EXPECT_EQ(Stored.ReadString("GeoFiles", "File0", ""), First);
  // With the main window gone the file manager must not hold on to any settings object.
  EXPECT_EQ(FileManagerServer().Settings(), nullptr);
}

// Two starts in a row: the first finds no layout file, makes the default layout and saves it on
// closing; the second must dock the same windows from that file.
TEST_F(ShellWindowsTest, ThreeDockSitesAndTheDefaultLayoutWithoutASavedOne) {
  std::string LayoutFile;
  {
    TMainForm Main;
    Main.New();
    const TZtDockAlign Sides[3] = {alLeft, alRight, alBottom};
    for (int I = 0; I < 3; ++I) {
      ASSERT_NE(Main.DockPanel(I), nullptr);
      // The sites are indexed from 0 but named from 1, so DockPanel(0) is ZtDockPanel1 on the
      // left.
      EXPECT_EQ(Main.DockPanel(I)->objectName(), QString("ZtDockPanel%1").arg(I + 1));
      EXPECT_EQ(Main.DockPanel(I)->AlignCustom(), Sides[I]);
      EXPECT_TRUE(Main.DockPanel(I)->IsSizingSite());
    }
    // The layout is the user's, beside the settings file: none saved yet.
    LayoutFile = Main.DockingInterface()->AutomaticLayoutFile();
    EXPECT_EQ(std::filesystem::path(LayoutFile).parent_path(), Folder);
    Main.MdiArea()->subWindowList().first()->showMaximized();
    const QImage Image = ShowWidget(Main, QSize(960, 640));
    SaveScreen(Image, "main_window_default_layout");
    EXPECT_GT(CountPixelsNear(Image, Image.rect(), Image.pixelColor(Image.width() / 2, Image.height() / 2), 8), 1000);
    // The layout is made when the window is first shown, so this and the checks on the tool
    // windows have to come after ShowWidget.
    EXPECT_TRUE(Main.DockingInterface()->AutoLoaded());
    ASSERT_NE(GetSelectionForm(), nullptr);
    ASSERT_NE(GetEntityForm(), nullptr);
    EXPECT_TRUE(GetSelectionForm()->isVisible());
    EXPECT_TRUE(GetEntityForm()->isVisible());
    // Both are docked in the right site, the attributes below the entities.
    const std::vector<QDockWidget*> Right = Main.DockPanel(1)->DockClients();
    // The same windows are checked twice, in the site's own list of clients and through Qt's dock
    // area, so the two cannot drift apart unnoticed.
    EXPECT_NE(std::find(Right.begin(), Right.end(), GetSelectionForm()), Right.end());
    EXPECT_NE(std::find(Right.begin(), Right.end(), GetEntityForm()), Right.end());
    EXPECT_FALSE(GetSelectionForm()->isFloating());
    EXPECT_FALSE(GetEntityForm()->isFloating());
    EXPECT_EQ(Main.dockWidgetArea(GetSelectionForm()), Qt::RightDockWidgetArea);
    EXPECT_LT(GetSelectionForm()->geometry().bottom(), GetEntityForm()->geometry().top());
    // The two windows stand right of the document area, over the full height of the sites.
    const QRect Entities(GetSelectionForm()->mapTo(&Main, QPoint(0, 0)), GetSelectionForm()->size());
    // Compares left edges in the main window's coordinates; the 4 pixels allow for frames and the
    // splitter between the areas.
    EXPECT_GT(Entities.left(), Main.MdiArea()->mapTo(&Main, QPoint(0, 0)).x() + Main.MdiArea()->width() - 4);
    // Closing is what writes the layout. The file is checked while Main still exists, and the
    // inner block then ends it before the next main window is made.
    Main.close();
    EXPECT_TRUE(std::filesystem::exists(LayoutFile));
  }
  // The next start has a layout: the default one is not made again, the saved one docks the two
  // windows again by their names.
  TMainForm Main;
  ShowWidget(Main, QSize(960, 640));
  EXPECT_TRUE(Main.DockingInterface()->AutoLoaded());
  ASSERT_NE(GetSelectionForm(), nullptr);
  ASSERT_NE(GetEntityForm(), nullptr);
  EXPECT_TRUE(GetSelectionForm()->isVisible());
  EXPECT_FALSE(GetSelectionForm()->isFloating());
  EXPECT_FALSE(GetEntityForm()->isFloating());
  EXPECT_EQ(Main.dockWidgetArea(GetEntityForm()), Qt::RightDockWidgetArea);
}

// The item's state is read right after the drop-down opens and once more after a wait, because the
// idle update also sets action states and could overwrite the choice made for the open menu.
TEST_F(ShellWindowsTest, ThePasteDropDownOffersClipboardGeometryOnlyWhenThereIsSome) {
  TMainForm Main;
  Main.New();
  ShowWidget(Main, QSize(960, 640));
  QMenu* Menu = Main.Actions()->PasteMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->objectName(), "PasteMenu");
  QAction* FromClipboard = Main.Actions()->Action("PasteGeometryFromWindowsClipboardAction");
  ASSERT_NE(FromClipboard, nullptr);
  // The clipboard is shared with the user's other programs, so its text is kept and put back after
  // the last case.
  const std::string Saved = PlatformServices().ClipboardText();
  struct TClipboardCase {
    const char* Text;
    bool Pasteable;
  };
  // Rows of two or three numbers paste; prose and a single row do not.
  const TClipboardCase Cases[] = {{"a note, not numbers", false}, {"1 2 3\n", false}, {"1 2 3\n4 5 6\n", true},
                                  {"0 0\n1 1\n2 4\n", true}};
  QImage Image;
  for (const TClipboardCase& Case : Cases) {
    PlatformServices().SetClipboardText(Case.Text);
    Menu->popup(Main.mapToGlobal(QPoint(60, 60)));
    EXPECT_EQ(FromClipboard->isEnabled(), Case.Pasteable) << Case.Text;
    // The idle update leaves the open drop-down's choice alone.
    QTest::qWait(300);
    EXPECT_EQ(FromClipboard->isEnabled(), Case.Pasteable) << Case.Text;
    // The picture of the last pasteable case is the one that is saved and checked below.
    if (Case.Pasteable) Image = Menu->grab().toImage();
    // The menu must close before the next case; the clipboard is judged anew when it opens.
    Menu->hide();
  }
  PlatformServices().SetClipboardText(Saved);
  SaveScreen(Image, "paste_menu");
  EXPECT_GT(CountPixelsNear(Image, Image.rect(), QColor(0, 0, 0), 90), 50);
}

// Checks the settings that the main window gives the device and calls the motion handler directly,
// so no 3D mouse is needed.
TEST_F(ShellWindowsTest, TheThreeDMouseIsSetUpAndReportsNoDriver) {
  TMainForm Main;
  TConnextion3D& Mouse = Main.Connextion3D1();
  EXPECT_TRUE(Mouse.TranslateInputs());
  EXPECT_EQ(Mouse.SignalRange(), 2000);
  EXPECT_EQ(Mouse.ScreenPlaneGain(), 75);
  EXPECT_EQ(Mouse.DepthGain(), 100);
  EXPECT_EQ(Mouse.RotationGain(), 100);
  EXPECT_EQ(Connextion3DStatusText(Mouse.Status()), "Not Installed");
  // The handler is called directly below, so the test stops here if none was set.
  ASSERT_TRUE(Mouse.OnConnextion3D);
  // A motion with no document window, then with one, reaches whatever view is current.
  const T3DMouseTransformation Turn(0, 0, 0, 0, 0, 1, 0.1);
  // Round 0 sends begin, motion and end while there is no view at all; the window and a document
  // are then made, and round 1 sends the same to a real view.
  for (int Round = 0; Round < 2; ++Round) {
    Mouse.OnConnextion3D(Turn, c3DBeginInteraction);
    Mouse.OnConnextion3D(Turn, c3dDoInteraction);
    Mouse.OnConnextion3D(Turn, c3dEndInteration);
    if (Round == 0) {
      ShowWidget(Main, QSize(640, 480));
      Main.New();
    }
  }
  // The one window is the one made by New: a motion does not open a document by itself.
  EXPECT_EQ(Main.DocumentWindowCount(), 1);
}

TEST_F(ShellWindowsTest, WithoutADocumentTheStatusBarIsEmptyAndGreyed) {
  TMainForm Main;
  TZtStatusBar& Bar = *Main.StatusBar();
  ASSERT_EQ(Bar.PanelCount(), 10);
  EXPECT_EQ(Bar.Panel(spModified)->Text(), "");
  EXPECT_EQ(Bar.Panel(spMouse)->Text(), "");
  // Walks the mode panels by number, so it depends on spGrid to spElastic being consecutive panel
  // indices.
  for (int I = spGrid; I <= spElastic; ++I) EXPECT_TRUE(Bar.Panel(I)->Grayed()) << I;
  EXPECT_EQ(Main.EditWindow(), nullptr);
  // Commands without a document do nothing.
  Main.RunCommand("SELECT ALL", true);
  // Starts as null, so any list found here after the request must have been put there by it.
  TGeometryList* Active = nullptr;
  Main.ActiveDocumentRequest(Active);
  EXPECT_EQ(Active, nullptr);
}

// Calls the double-click handler directly and reads the result in three places: the project
// options, the elastic mode and the grey state of the panels.
TEST_F(ShellWindowsTest, ModePanelsToggleOnDoubleClick) {
  TMainForm Main;
  Main.New();
  THulvaneSettings& Settings = Scope->Settings();
  Settings.ProjectOptions = {};
  Main.StatusPanelDoubleClick(spGridSnap);
  // The options were emptied above, yet po3DEditing is there too: switching the grid snap on
  // brings it along, and switching the snap off again leaves it set.
  EXPECT_EQ(Settings.ProjectOptions, (TProjectOptions{poGridSnap, po3DEditing}));
  EXPECT_FALSE(Main.StatusBar()->Panel(spGridSnap)->Grayed());
  Main.StatusPanelDoubleClick(spGridSnap);
  EXPECT_EQ(Settings.ProjectOptions, (TProjectOptions{po3DEditing}));
  EXPECT_TRUE(Main.StatusBar()->Panel(spGridSnap)->Grayed());
  // Starts from emOnChange to show that the panel does not return to the mode it left: any mode
  // that is on goes to emOff, and from there to emOnCurves.
  SetElasticMode(emOnChange);
  Main.StatusPanelDoubleClick(spElastic);
  EXPECT_EQ(ElasticMode(), emOff);
  EXPECT_TRUE(Main.StatusBar()->Panel(spElastic)->Grayed());
  Main.StatusPanelDoubleClick(spElastic);
  EXPECT_EQ(ElasticMode(), emOnCurves);
  // Each change is saved at once.
  EXPECT_TRUE(std::filesystem::exists(Folder / "test.settings"));
}

// Closing one of two windows must not clear the active list; closing the last one must, with
// exactly one message.
TEST_F(ShellWindowsTest, ClosingTheLastWindowClearsTheActiveList) {
  TMainForm Main;
  TViewform* First = Main.New();
  TViewform* Second = Main.New();
  std::vector<std::string> Log;
  // Declared after Log and Main, so the client is destroyed before the log it writes into and the
  // server it listens to.
  TGeometryClient Client(&Main.GeometryServer());
  Client.OnMessage = [&](TGeoMessage& M) { Log.push_back(M.ClassName()); };
  TGeometryList* Active = nullptr;
  Main.ActiveDocumentRequest(Active);
  EXPECT_EQ(Active, &Second->Document());
  // The subwindow is the form's parent, so deleting it deletes the form and its document too;
  // Second must not be used after this.
  delete Second->parentWidget();
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "TGeoClearActiveList"), 0);
  // Makes the remaining document the active one, then empties the log, so that what is compared
  // below comes from closing the last window and not from the activation.
  Main.GeometryServer().Activate(&First->Document());
  Log.clear();
  delete First->parentWidget();
  EXPECT_EQ(Log, std::vector<std::string>{"TGeoClearActiveList"});
  EXPECT_EQ(Main.DocumentWindowCount(), 0);
  EXPECT_TRUE(Main.StatusBar()->Panel(spGrid)->Grayed());
}

// The menu does not grow with the document: with 100 entities and the height 1080 it has 51
// entries, the fixed ones included.
TEST_F(ShellWindowsTest, TheSelectMenuListsEntitiesAndSelectsThem) {
  TMainForm Main;
  TViewform* Form = Main.New();
  for (int I = 0; I < 100; ++I) AddNamed(*Form, "E" + std::to_string(I));
  Form->FillSelectMenu(1080);
  EXPECT_EQ(Form->SelectMenu()->actions().size(), 51);
  // Opened again, the list is rebuilt, not added to.
  Form->FillSelectMenu(1080);
  ASSERT_EQ(Form->SelectMenu()->actions().size(), 51);
  // The entities follow six fixed entries, so E0 is at index 6 and E1 at index 7.
  QAction* Item = Form->SelectMenu()->actions()[7];
  EXPECT_EQ(Item->text(), "E1");
  // A mnemonic mark may get into an item's text; the trigger must still find the entity named E1.
  Item->setText("&E1");
  Item->trigger();
  EXPECT_TRUE(Form->Document().GetObjectByName("E1")->Selected());
}

// The registry is shared by the whole program. It is emptied first so that a registered window
// cannot answer for the name, and emptied last because the factory refers to Console, which ends
// with this test.
TEST_F(ShellWindowsTest, ToolWindowsComeFromTheRegistryByName) {
  ClearToolWindows();
  QWidget* Control = nullptr;
  ReloadDockedControl("ConsoleForm", Control);
  // An unknown name leaves the pointer null.
  EXPECT_EQ(Control, nullptr);
  QWidget Console;
  RegisterToolWindow("ConsoleForm", [&] { return &Console; });
  ReloadDockedControl("ConsoleForm", Control);
  EXPECT_EQ(Control, &Console);
  // This pointer is set already, and the name is written in another case; after the call it must
  // still be the same window.
  QWidget* Other = &Console;
  ReloadDockedControl("consoleform", Other);
  EXPECT_EQ(Other, &Console);
  ClearToolWindows();
}

// The button is clicked rather than the dialog accepted by code, so its connection to the result
// is tested as well.
TEST_F(ShellWindowsTest, AboutWindow) {
  TAboutForm About;
  EXPECT_EQ(About.windowTitle(), "About Hulvane");
  EXPECT_EQ(About.Label1()->text(), "Hulvane");
  EXPECT_TRUE(About.Label4()->text().startsWith("10.4"));
  const QImage Image = ShowWidget(About);
  SaveScreen(Image, "about_window");
  // The product name in red.
  EXPECT_GT(CountPixelsNear(Image, Image.rect(), QColor(200, 0, 0), 60), 20);
  QTest::mouseClick(About.Button1(), Qt::LeftButton);
  EXPECT_EQ(About.result(), QDialog::Accepted);
}

TEST_F(ShellWindowsTest, SplashWindow) {
  TSplashForm Splash;
  // The window takes its size from the picture, so a replaced picture needs no change here.
  EXPECT_EQ(Splash.size(), Splash.Image1()->pixmap().size());
  EXPECT_TRUE(Splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const QImage Image = ShowWidget(Splash, Splash.size());
  SaveScreen(Image, "splash_window");
  // Mostly the dark blue of the picture.
  EXPECT_GT(CountPixelsNear(Image, QRect(0, 0, 40, 40), QColor(16, 42, 84), 40), 100);
}

} // namespace
} // namespace hulvane::testing

namespace hulvane::testing {
namespace {

// Copy, Paste and Delete get the control they are meant for and return whether they took the
// command. Edit and Tree are both plain widgets, so the object name alone decides between them.
TEST_F(ShellWindowsTest, ClipboardOperationsOnlyForTheirTargets) {
  TMainForm Main;
  TViewform* Source = Main.New();
  TViewform* Target = Main.New();
  AddNamed(*Source, "A")->SetSelected(true);
  QWidget Edit;
  Edit.setObjectName("Edit1");
  EXPECT_FALSE(Source->Copy(&Edit));
  EXPECT_EQ(GeometryClipboard()->Count(), 0);
  QWidget Tree;
  Tree.setObjectName("SelectionTreeView1");
  EXPECT_TRUE(Source->Copy(&Tree));
  // True says that the view is a valid target, not that something arrived: the selected entity is
  // a kept block, and the target document stays empty.
  EXPECT_TRUE(Target->Paste(&Target->View()));
  EXPECT_EQ(Target->Document().Count(), 0) << "kept blocks are not copied";
  EXPECT_FALSE(Target->Delete(&Edit));
  EXPECT_TRUE(Source->Delete(Source));
  EXPECT_EQ(Source->Document().Count(), 0);
}

// The names of a command set's entries in order, "|" for a group break.
std::vector<std::string> SetEntries(const TZtActionSet& ASet) {
  // Turns a set into names that can be compared in one line, for example SelectEditAction, |,
  // ZoomAction.
  std::vector<std::string> Names;
  for (int I = 0; I < ASet.Count(); ++I) {
    const TZtAction* Entry = ASet.GetAction(I);
    // The break is tested before the action, so a separator is named as such whatever action it
    // holds. An entry whose action is not a listed one becomes "?", which makes a comparison fail
    // visibly.
    if (Entry->SequenceBreak() == sbGroupBreak) Names.emplace_back("|");
    else if (const auto* Listed = dynamic_cast<const IZtListedAction*>(Entry->Action())) Names.push_back(Listed->Name());
    else Names.emplace_back("?");
  }
  return Names;
}

// Finds the control library's side of an action by its exact name, or gives nullptr. The result
// belongs to the main window's action list and ends with it.
IZtListedAction* ListedAction(TMainForm& AMain, const std::string& AName) {
  for (IZtListedAction* Action : AMain.Actions()->ListedActions())
    if (Action->Name() == AName) return Action;
  return nullptr;
}

// Each action exists twice, as the QAction that Qt uses and as the listed action that the control
// library uses. The test changes one side and looks at the other, in both directions.
TEST_F(ShellWindowsTest, TheMainWindowsActionsReachTheControlLibrary) {
  TMainForm Main;
  const TZtActionListSource& Listed = Main.Actions()->ListedActions();
  // One listed action for each row of the action table, with or without a picture.
  ASSERT_EQ(Listed.size(), ActionTable().size());
  IZtListedAction* Pan = ListedAction(Main, "PanAction");
  ASSERT_NE(Pan, nullptr);
  EXPECT_EQ(Pan->Caption(), "Pan");
  EXPECT_EQ(Pan->Category(), "ToolBar");
  EXPECT_TRUE(Pan->ListHasImages());
  EXPECT_GE(Pan->ImageIndex(), 0);
  EXPECT_EQ(Pan->ImageIndex(), Main.Actions()->ImageIndex("PanAction"));
  EXPECT_LT(Pan->ImageIndex(), Main.Actions()->Images().Count());
  // An action without a picture reports none.
  ASSERT_NE(ListedAction(Main, "ExitAction"), nullptr);
  EXPECT_EQ(ListedAction(Main, "ExitAction")->ImageIndex(), -1);
  // A minibar button wrapping it hears of its state changes and runs it.
  TZtMinibarButtonInfoList Buttons;
  // The list is declared after Main and is therefore destroyed first, while the action that its
  // button wraps still exists.
  auto* Button = static_cast<TZtMinibarButtonInfo*>(Buttons.Add(static_cast<IZtPlatformAction*>(Pan)));
  int Changes = 0;
  Button->SetChangeEvent([&Changes](TObject*) { ++Changes; });
  QAction* PanAction = Main.Actions()->Action("PanAction");
  // Flips whatever state the action has, so the change is real and the button must hear of it
  // exactly once.
  PanAction->setChecked(!PanAction->isChecked());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Button->Checked(), PanAction->isChecked());
  PanAction->setText("Pan the view");
  EXPECT_EQ(Changes, 1) << "only the checked and enabled states count";
  TViewform* Form = Main.New();
  // Put into another mode first, so that imPan below can only come from executing the button.
  Form->View().SetInteractionMode(imRotateWorld);
  Button->Execute();
  EXPECT_EQ(Form->View().InteractionMode(), imPan);
}

// The folder is new, so there is no profile yet: opening the first document window must make the
// two default sets and write them to disk.
TEST_F(ShellWindowsTest, ADocumentWindowsMinibarStartsWithTheDefaultSets) {
  // The profile takes the executable's name and stands beside the settings file, so the expected
  // path is built from the fixture's folder.
  const std::filesystem::path Profile = Folder / (ExecutableName() + ".minibar");
  EXPECT_EQ(MinibarProfileFileName(), Profile.string());
  TMainForm Main;
  TViewform* Form = Main.New();
  EXPECT_TRUE(std::filesystem::exists(Profile)) << "the default sets are saved where there were none";
  TZtMinibar& Bar = Form->ZtMinibar1();
  EXPECT_EQ(Bar.ButtonWidth(), 25);
  EXPECT_EQ(Bar.ButtonHeight(), 25);
  EXPECT_EQ(Bar.ButtonWrap(), 8);
  EXPECT_EQ(Bar.ImageList(), &Main.Actions()->Images());
  TZtMinibarActionSet& Sets = Form->ZtMinibarActionSet1();
  // Only actions with a picture are offered, shown by their captions.
  EXPECT_GE(Sets.Actions().Count(), 10);
  for (int I = 0; I < Sets.Actions().Count(); ++I) EXPECT_GE(Sets.Actions().GetAction(I)->ImageIndex(), 0) << I;
  EXPECT_EQ(Sets.ActionText(*Sets.Actions().GetActionByName("SelectEditAction")), "Select and Edit");
  ASSERT_EQ(Sets.ActionSets().Count(), 2);
  const TZtActionSet* Selection = Sets.ActionSets().GetActionSetByName("DefaultMinibarSelection");
  const TZtActionSet* Editing = Sets.ActionSets().GetActionSetByName("DefaultMinibarEditing");
  ASSERT_NE(Selection, nullptr);
  ASSERT_NE(Editing, nullptr);
  // The separator is an entry of its own, so this set counts five entries and the pan action is at
  // index 3.
  EXPECT_EQ(SetEntries(*Selection),
            (std::vector<std::string>{"SelectEditAction", "|", "ZoomAction", "PanAction", "RotateViewAction"}));
  EXPECT_EQ(SetEntries(*Editing), (std::vector<std::string>{"ZoomAction", "PanAction", "RotateViewAction"}));
  std::vector<std::string> Stored;
  // Read back from disk, which shows that both sets were written and in which order.
  ReadActionSetNames(Stored, Profile.string());
  EXPECT_EQ(Stored, (std::vector<std::string>{"DefaultMinibarSelection", "DefaultMinibarEditing"}));
}

// Takes the bar through its life: shown with the selection set, clicked, shown again with the
// editing set while an entity is edited, and hidden when the cursor has left it.
TEST_F(ShellWindowsTest, TheContextBarOffersTheSelectionSetThenTheEditingSet) {
  Scope->Settings().GridEnabled = false;
  TMainForm Main;
  TViewform* Form = Main.New();
  Main.MdiArea()->subWindowList().first()->showMaximized();
  Form->Document().Add(std::make_unique<TWireBox>());
  Form->View().SetAxisIcon(aiNone);
  Form->View().SetBackColor(0x000000);
  ShowWidget(Main, QSize(960, 640));
  Form->ZoomAll();
  Form->View().Render();
  // The view shows the bar after a selection that asks for it.
  ASSERT_TRUE(Form->View().OnShowContextPopup);
  ASSERT_TRUE(Form->View().OnHideContextPopup);
  // A point in the left part of the view at half its height, in screen coordinates. The bar opens
  // beside the cursor, so the cursor is put there before the handler is called.
  const QPoint Centre = Form->View().mapToGlobal(QPoint(Form->View().width() / 3, Form->View().height() / 2));
  QCursor::setPos(Centre);
  Form->View().OnShowContextPopup(Form->View());
  TZtMinibar& Bar = Form->ZtMinibar1();
  ASSERT_NE(Bar.Form(), nullptr);
  QTest::qWait(200);
  EXPECT_TRUE(Bar.Form()->isVisible());
  TZtMinibarButtonInfoList& Buttons = Bar.InternalButtons();
  // Four actions and the separator: 0 select and edit, 1 separator, 2 zoom, 3 pan, 4 rotate.
  ASSERT_EQ(Buttons.Count(), 5);
  EXPECT_EQ(Buttons.GetButton(0)->Action(), static_cast<IZtPlatformAction*>(ListedAction(Main, "SelectEditAction")));
  EXPECT_EQ(Buttons.GetButton(1)->SequenceBreak(), sbGroupBreak);
  EXPECT_EQ(Buttons.GetButton(3)->Action(), static_cast<IZtPlatformAction*>(ListedAction(Main, "PanAction")));
  // One row of four buttons and a separator, beside the cursor.
  EXPECT_GT(Bar.Form()->width(), 4 * Bar.ButtonWidth());
  EXPECT_LT(Bar.Form()->height(), 2 * Bar.ButtonHeight());
  EXPECT_LT((Bar.Form()->geometry().center() - Centre).manhattanLength(), 120);
  // The screen as it stands, bar and main window together.
  const QRect Area(Main.mapToGlobal(QPoint(0, 0)), Main.size());
  const QImage Image = GrabWindows(Main, {Bar.Form()});
  SaveScreen(Image, "document_window_minibar");
  const QRect BarArea(Bar.Form()->mapToGlobal(QPoint(0, 0)) - Area.topLeft(), Bar.Form()->size());
  const QColor Face = Bar.Form()->palette().color(QPalette::Button);
  EXPECT_GT(CountPixelsNear(Image, BarArea, Face, 12), BarArea.width() * BarArea.height() / 3) << "the bar's face";
  EXPECT_GT(CountPixelsNear(Image, BarArea, QColor(32, 48, 80), 40), 20) << "the buttons' pictures";
  EXPECT_GT(CountPixelsNear(Image, QRect(QPoint(0, 0), Area.size()), QColor(255, 255, 0), 60), 100) << "the box";
  // A click on the pan button runs the main window's action on the view.
  const QPoint PanCentre = ToQRect(Buttons.GetButton(3)->Rect()).center();
  // The cursor is moved onto the button first and given time to settle, as with a real click, so
  // that the bar has seen the hover before the press.
  QTest::mouseMove(Bar.Form(), PanCentre);
  QTest::qWait(50);
  QTest::mouseClick(Bar.Form(), Qt::LeftButton, {}, PanCentre);
  EXPECT_EQ(Form->View().InteractionMode(), imPan);
  EXPECT_TRUE(Main.ModeActions().Pan);

  // While an entity is edited the editing set comes instead.
  TGeometry* Edited = AddNamed(*Form, "Edited");
  TGeomStyles Style = Edited->Style();
  // The entity gets the edit style before it is made the edit object; the assertion below stops
  // the test if the document did not take it.
  Style.Include(gsEdit);
  Edited->SetStyle(Style);
  Form->Document().SetEditObject(Edited);
  ASSERT_EQ(Form->Document().EditObject(), Edited);
  Form->ShowContextBar(Centre.x(), Centre.y());
  ASSERT_NE(Bar.Form(), nullptr);
  // The editing set has neither the select action nor the separator, so three buttons remain and
  // zoom moves from index 2 to index 0.
  ASSERT_EQ(Bar.InternalButtons().Count(), 3);
  EXPECT_EQ(Bar.InternalButtons().GetButton(0)->Action(), static_cast<IZtPlatformAction*>(ListedAction(Main, "ZoomAction")));
  Form->Document().SetEditObject(nullptr);
  // The view hides it again once the cursor is away from it.
  QCursor::setPos(Area.topLeft() + QPoint(5, Area.height() - 5));
  QTest::qWait(50);
  Form->View().OnHideContextPopup(Form->View());
  EXPECT_EQ(Bar.Form(), nullptr);
}

// The menu and the bar open together at a right click and close together; the test checks where
// they stand to each other and that a view which refuses the popup gets no bar.
TEST_F(ShellWindowsTest, TheContextBarComesWithTheViewsMenu) {
  TMainForm Main;
  TViewform* Form = Main.New();
  Main.MdiArea()->subWindowList().first()->showMaximized();
  ShowWidget(Main, QSize(960, 640));
  const QPoint At = Form->View().mapToGlobal(QPoint(200, 200));
  // A right click: the menu opens where the cursor is.
  QCursor::setPos(At);
  QMenu* Menu = Form->PopupMenu1();
  // The menu's items are the main window's actions.
  QStringList Items;
  for (QAction* Item : Menu->actions()) Items << (Item->isSeparator() ? QString("-") : Item->text());
  // Separators count as items, so "&View" is at index 2, the index used for its submenu below.
  EXPECT_EQ(Items, (QStringList{"&Select", "-", "&View", "-", "Show / Hide", "Snap Options", "Editor Tool Windows"}));
  // The same QAction objects as in the main window and not copies, so their checked and enabled
  // states agree everywhere.
  EXPECT_EQ(Form->SelectMenu()->actions().first(), Main.Actions()->Action("SelectAllAction"));
  EXPECT_EQ(Menu->actions()[2]->menu()->actions().last(), Main.Actions()->Action("PerspectiveAction"));
  EXPECT_EQ(Menu->actions().last()->menu()->actions().first(), Main.Actions()->Action("SelectionDockerAction"));
  Menu->popup(At);
  QTest::qWait(150);
  TZtMinibar& Bar = Form->ZtMinibar1();
  ASSERT_NE(Bar.Form(), nullptr);
  EXPECT_TRUE(Menu->isVisible()) << "the bar leaves the menu open";
  EXPECT_EQ(Bar.InternalButtons().Count(), 5);
  // Just above the menu, which opens downward from the point.
  const QRect MenuArea = Menu->geometry();
  const QRect BarArea = Bar.Form()->geometry();
  // Together with the next check this allows a gap of 1 to 8 pixels between bar and menu. The two
  // checks after that make them overlap sideways, so the bar stands above the menu and not off to
  // one side.
  EXPECT_LT(BarArea.bottom(), MenuArea.top());
  EXPECT_LE(MenuArea.top() - BarArea.bottom(), 8);
  EXPECT_LT(BarArea.left(), MenuArea.right());
  EXPECT_GT(BarArea.right(), MenuArea.left());
  const QRect Area(Main.mapToGlobal(QPoint(0, 0)), Main.size());
  const QImage Image = GrabWindows(Main, {Menu, Bar.Form()});
  SaveScreen(Image, "document_window_menu_minibar");
  EXPECT_GT(CountPixelsNear(Image, BarArea.translated(-Area.topLeft()), QColor(32, 48, 80), 40), 20);
  // The menu closing takes the bar along, the cursor being away from it.
  Menu->hide();
  EXPECT_EQ(Bar.Form(), nullptr);
  // A running operation that refuses the popup keeps the bar away as well.
  Form->View().SetEnableContextPopup(false);
  Menu->popup(At);
  QTest::qWait(50);
  EXPECT_EQ(Bar.Form(), nullptr);
  Menu->hide();
}

// A set added in one window must reach the profile on disk, the windows already open, windows
// opened later and the options page.
TEST_F(ShellWindowsTest, EditedMinibarSetsAreKeptAndReachEveryWindow) {
  TMainForm Main;
  TViewform* First = Main.New();
  TViewform* Second = Main.New();
  Main.Actions()->UpdateActions();
  EXPECT_TRUE(Main.Actions()->Action("MinibarPropertiesAction")->isEnabled());
  std::vector<std::string> Log;
  TGeometryClient Client(&Main.GeometryServer());
  Client.OnMessage = [&Log](TGeoMessage& M) { Log.push_back(M.ClassName()); };
  // The function stands where the user's editing would be: it gets the window's sets, and what it
  // adds is saved and passed on when it returns.
  First->MinibarProperties([](TZtMinibarActionSet& Sets) {
    TZtActionSet* Mine = Sets.ActionSets().Add("Mine");
    Mine->Add(static_cast<IZtPlatformAction*>(Sets.Actions().GetActionByName("ZoomAllAction")));
  });
  std::vector<std::string> Stored;
  ReadActionSetNames(Stored, MinibarProfileFileName());
  EXPECT_EQ(Stored, (std::vector<std::string>{"DefaultMinibarSelection", "DefaultMinibarEditing", "Mine"}));
  // Every document heard of a selection change.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "TGeoSelectionChange"), 2);
  // The other window and a new one have the set.
  TViewform* Third = Main.New();
  // Second was open during the change and has to be brought up to date; Third is new and reads the
  // saved profile.
  for (TViewform* Form : {Second, Third}) {
    const TZtActionSet* Mine = Form->ZtMinibarActionSet1().ActionSets().GetActionSetByName("Mine");
    ASSERT_NE(Mine, nullptr);
    EXPECT_EQ(SetEntries(*Mine), std::vector<std::string>{"ZoomAllAction"});
  }
  // Named as the selection set, the bar opens with it; a name of no set adds nothing.
  Scope->Settings().SelectionActionSet = "Mine";
  TZtContextActions Collected;
  Second->InsertContextActionSet(Collected);
  ASSERT_EQ(Collected.Count(), 1);
  EXPECT_EQ(Collected.First()->Caption(), "Zoom All");
  Scope->Settings().SelectionActionSet = "Gone";
  // Emptied first, so that the action collected for "Mine" is not counted for the unknown name.
  Collected.Clear();
  Second->InsertContextActionSet(Collected);
  EXPECT_EQ(Collected.Count(), 0);
  // The options in the attributes window offer the sets of the same file.
  Main.ShowToolWindow("EntityForm");
  ASSERT_NE(GetEntityForm(), nullptr);
  // The page fills its boxes on refresh, so the new set can be looked up only after this.
  GetEntityForm()->Refresh();
  auto* SelectionSets = GetEntityForm()->findChild<QComboBox*>("ComboBox2");
  ASSERT_NE(SelectionSets, nullptr);
  EXPECT_GE(SelectionSets->findText("Mine"), 0);
}

// The visible recent-file items of a menu, in menu order.
std::vector<QAction*> RecentItemsOf(QMenu& AMenu) {
  // Unlike RecentFileItems it does not ask for a leading mnemonic mark, as it reads the drop-down
  // of the open button and not the File menu.
  std::vector<QAction*> Items;
  for (QAction* Item : AMenu.actions())
    if (Item->isVisible() && !Item->isSeparator() && Item->text().contains(".geo")) Items.push_back(Item);
  return Items;
}

// The same list as in the File menu, reached from the toolbar: the order, the reuse rule and the
// mode must agree with that menu.
TEST_F(ShellWindowsTest, TheOpenDropDownListsTheRecentFiles) {
  TMainForm Main;
  Main.New();
  QMenu* Open = Main.Actions()->OpenMenu();
  ASSERT_NE(Open, nullptr);
  EXPECT_EQ(Open->objectName(), "OpenMenu");
  // Looked up by object name as a plain widget and cast afterwards, so a missing widget and one of
  // another class both end in the null check.
  auto* Button = dynamic_cast<TZtToolbarButton*>(Main.findChild<QWidget*>("OpenButton"));
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->DropDownMenu(), Open);
  EXPECT_EQ(Button->Action(), Main.Actions()->Action("OpenFileAction"));
  EXPECT_TRUE(RecentItemsOf(*Open).empty());
  const std::string First = Document("first.geo");
  Main.Load(First);
  Main.Load(Document("second.geo"));
  std::vector<QAction*> Items = RecentItemsOf(*Open);
  ASSERT_EQ(Items.size(), 2U);
  EXPECT_TRUE(Items[0]->text().endsWith("second.geo"));
  EXPECT_TRUE(Items[1]->text().endsWith("first.geo"));
  ShowWidget(Main, QSize(960, 640));
  Open->popup(Button->mapToGlobal(QPoint(0, Button->height())));
  QTest::qWait(150);
  const QImage Image = Open->grab().toImage();
  SaveScreen(Image, "open_menu");
  EXPECT_GT(CountPixelsNear(Image, Image.rect(), QColor(0, 0, 0), 90), 100) << "the file names";
  Open->hide();
  // An entry loads by the reuse rule, with the mode of the mode action that is on.
  Main.ModeActions().Pan = true;
  Items[1]->trigger();
  // first.geo took the start window and second.geo opened another, so the entry opens a third
  // window although its file is already loaded.
  ASSERT_EQ(Main.DocumentWindowCount(), 3);
  TViewform* Loaded = Main.DocumentWindows().back();
  EXPECT_EQ(Loaded->windowTitle(), "first.geo");
  EXPECT_EQ(Loaded->View().InteractionMode(), imPan);
}

// A box that every click picks.
class TPickedBox : public TWireBox {
public:
  // Adds the two selection styles to those the box already has. They are read, extended and set
  // back as a whole, so the other styles stay.
  TPickedBox() {
    TGeomStyles Styles = Style();
    Styles.Include(gsSelectPoint);
    Styles.Include(gsSelectRect);
    SetStyle(Styles);
  }
  // Neither test looks at the point or the rectangle, so the coordinates used in the tests do not
  // matter and no view needs to be shown.
  double SelectByPoint(const TPoint&, IGraphics&) override { return 0; }
  bool SelectByRegion(const TRect&, IGraphics&) override { return true; }
};

// Calls the view's selection handlers directly, with the mouse buttons given as a shift state. The
// box accepts any pick, so whether it is selected shows only what the document window let through.
TEST_F(ShellWindowsTest, LeftClicksInTheViewSelectUnlessAnEntityIsEdited) {
  TMainForm Main;
  TViewform* Form = Main.New();
  TOpenGLViewWidget& View = Form->View();
  TGeometry* Box = Form->Document().Add(std::make_unique<TPickedBox>());
  ASSERT_TRUE(View.OnSelectPoint);
  ASSERT_TRUE(View.OnSelectRect);
  TSelectAction Action = saDoNothing;
  View.OnSelectPoint(View, 10, 10, TShiftState{ssRight}, Action);
  EXPECT_FALSE(Box->Selected()) << "only the left button selects";
  View.OnSelectPoint(View, 10, 10, TShiftState{ssLeft}, Action);
  EXPECT_TRUE(Box->Selected());
  Form->Document().SelectNone();
  TGeometry* Edited = AddNamed(*Form, "Edited");
  TGeomStyles Style = Edited->Style();
  Style.Include(gsEdit);
  Edited->SetStyle(Style);
  Form->Document().SetEditObject(Edited);
  // Action is passed by reference and may have been changed by the call before, so each new case
  // starts from saDoNothing.
  Action = saDoNothing;
  View.OnSelectPoint(View, 10, 10, TShiftState{ssLeft}, Action);
  EXPECT_FALSE(Box->Selected()) << "the edited entity's editor has the clicks";
  // Editing has to end first, otherwise the edited entity would still be in the way of the
  // selection below.
  Form->Document().SetEditObject(nullptr);
  // The rubber band reaches the document too.
  Action = saDoNothing;
  View.OnSelectRect(View, TRect{0, 0, 100, 80}, TShiftState{}, Action);
  EXPECT_TRUE(Box->Selected());
  EXPECT_EQ(Action, saShowContextMenu) << "the view then shows the context bar";
}

// Settings reach a view in two ways: when its window is made, and through UpdateSettings while it
// is open. Those above are therefore set before the main window exists.
TEST_F(ShellWindowsTest, TheViewFollowsTheSettings) {
  THulvaneSettings& Settings = Scope->Settings();
  Settings.SnapIconColor = 0x0000FF;
  Settings.EditIconColor = 0x00FF00;
  Settings.AdaptiveDegradationOption = adAlways;
  Settings.AdaptiveDegradationInterval = 400;
  Settings.RotationMode = imRotateView;
  TMainForm Main;
  TViewform* Form = Main.New();
  TOpenGLViewWidget& View = Form->View();
  EXPECT_EQ(View.SnapIconColor(), TColor(0x0000FF));
  EXPECT_EQ(View.EditIconColor(), TColor(0x00FF00));
  EXPECT_EQ(View.AdaptiveDegradation(), adAlways);
  EXPECT_EQ(View.AdaptiveDegradationThreshold(), 400U);
  EXPECT_EQ(View.InteractionMode(), imRotateView);
  // A rotating view takes the new rotation mode; a panning one keeps panning.
  TViewform* Panning = Main.New();
  Panning->Pan();
  // Changing the settings object alone does nothing to open views; UpdateSettings below passes the
  // new values on.
  Settings.RotationMode = imRotateWorld;
  Settings.AdaptiveDegradationOption = adNever;
  Main.UpdateSettings();
  EXPECT_EQ(View.InteractionMode(), imRotateWorld);
  EXPECT_EQ(Panning->View().InteractionMode(), imPan);
  EXPECT_EQ(View.AdaptiveDegradation(), adNever);
}

// The size is written when the first main window ends, so that window lives in a block of its own,
// and the second one reads it while it is being made.
TEST_F(ShellWindowsTest, TheMainWindowKeepsItsSizeBetweenRuns) {
  {
    TMainForm Main;
    ShowWidget(Main, QSize(720, 520));
  }
  TApplicationSettings Stored(Scope->Settings().FileName());
  // The defaults here, 0 for the sizes and -1 for the state, differ from the values expected, so a
  // key that was never written fails the check.
  EXPECT_EQ(Stored.ReadInteger("MainFormPosition", "FormWidth", 0), 720);
  EXPECT_EQ(Stored.ReadInteger("MainFormPosition", "FormHeight", 0), 520);
  EXPECT_EQ(Stored.ReadInteger("MainFormPosition", "WindowState", -1), 0);
  TMainForm Again;
  EXPECT_EQ(Again.size(), QSize(720, 520));
  EXPECT_FALSE(Again.isVisible()) << "the program shows it, not the saved visibility";
}

// Start is read back rather than assumed, and the switch goes to its opposite, so the first call
// is a real change and the second one, with the same value, must leave it as it is.
TEST_F(ShellWindowsTest, PerspectiveSwitchesOnlyWhenItChanges) {
  TMainForm Main;
  TViewform* Form = Main.New();
  ShowWidget(Main, QSize(640, 480));
  Form->SetPerspective(false);
  const bool Start = Form->Perspective();
  Form->SetPerspective(!Start);
  EXPECT_EQ(Form->Perspective(), !Start);
  Form->SetPerspective(!Start);
  EXPECT_EQ(Form->Perspective(), !Start);
}

} // namespace
} // namespace hulvane::testing
