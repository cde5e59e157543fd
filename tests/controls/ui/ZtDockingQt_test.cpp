#include "controls/ui/ZtDockPanel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QRubberBand>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "controls/ZtMinibar.h"
#include "controls/ui/ZtDockDrag.h"
#include "controls/ui/ZtDockingDesktops.h"
#include "controls/ui/ZtStartUp.h"
#include "foundation/Console.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::GrabWindows;
using testing::OnScreen;
using testing::SaveScreen;

// A main window with its three sizing sites, tool windows made by name on demand (the
// application's answer to a layout naming a control), and a folder of its own for desktops.
class DockingWorld : public ::testing::Test {
protected:
  void SetUp() override {
    CreateDockingManager();
    Main = std::make_unique<QMainWindow>();
    Main->setObjectName("MainForm");
    auto* Centre = new QLabel("Body plan");
    Centre->setAutoFillBackground(true);
    Centre->setStyleSheet("background: white");
    Main->setCentralWidget(Centre);
    Left = new TZtDockPanel(Main.get(), alLeft, "LeftPanel");
    Right = new TZtDockPanel(Main.get(), alRight, "RightPanel");
    Bottom = new TZtDockPanel(Main.get(), alBottom, "BottomPanel");
    DockingManager()->OnReloadDockedControl = [this](void*, const std::string& Name,
                                                     QDockWidget*& Control) {
      if (Known.count(Name)) Control = Tool(Name);
    };
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_docking_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    if (DockingManager()) DockingManager()->CloseAllDockers();
    Main.reset();
    FreeDockingManager();
    std::filesystem::remove_all(Folder);
  }
  // The tool window of that name, made on first use, with a coloured label as its content.
  QDockWidget* Tool(const std::string& Name) {
    if (auto It = Tools.find(Name); It != Tools.end() && It->second) return It->second;
    auto* Dock = new QDockWidget(QString::fromStdString(Name), Main.get());
    Dock->setObjectName(QString::fromStdString(Name));
    auto* Panel = new TZtDockPanel(Dock);
    auto* Label = new QLabel(QString::fromStdString(Name), Panel);
    Label->setGeometry(4, 4, 120, 20);
    Panel->setAutoFillBackground(true);
    QPalette Colours = Panel->palette();
    Colours.setColor(QPalette::Window, Name == "Lines" ? QColor(255, 230, 150) : QColor(190, 220, 255));
    Panel->setPalette(Colours);
    Dock->resize(200, 150);
    Tools[Name] = Dock;
    Known.insert(Name);
    return Dock;
  }
  std::unique_ptr<QMainWindow> Main;
  TZtDockPanel* Left = nullptr;
  TZtDockPanel* Right = nullptr;
  TZtDockPanel* Bottom = nullptr;
  std::map<std::string, QPointer<QDockWidget>> Tools;
  std::set<std::string> Known;
  std::filesystem::path Folder;
};

std::vector<std::string> DockNames(const std::vector<QDockWidget*>& Docks) {
  std::vector<std::string> Names;
  for (QDockWidget* Dock : Docks) Names.push_back(Dock->objectName().toStdString());
  return Names;
}

TEST(DockingStartUp, CreatesTheGlobalsOnceInOrderAndFreesTheManager) {
  ASSERT_EQ(DockingManager(), nullptr);
  StartControlLibrary();
  TZtDockingManager* Manager = DockingManager();
  ASSERT_NE(Manager, nullptr);
  StartControlLibrary();
  EXPECT_EQ(DockingManager(), Manager);
  EXPECT_EQ(ControlLibraryStartedUnits(),
            (std::vector<std::string>{"ZtControls", "ZtMinibar", "ZtGroupBox", "Fileman", "ZtDockPanel"}));
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  FinishControlLibrary();
  EXPECT_EQ(DockingManager(), nullptr);
  // A panel made without a manager is not registered, and goes without one.
  QMainWindow Window;
  auto* Orphan = new TZtDockPanel(&Window, alLeft, "Orphan");
  CreateDockingManager();
  EXPECT_EQ(DockingManager()->Panels().Find("." + std::string("Orphan")), nullptr);
  EXPECT_EQ(DockingManager()->Panels().Count(), 0);
  FreeDockingManager();
  delete Orphan;
}

TEST_F(DockingWorld, SitesAreNamedFromTwoAndPassTakenNames) {
  TZtTabbedDockSiteform* First = DockingManager()->CreateTabbedSite();
  EXPECT_EQ(First->Name(), "TZtTabbedDockSiteform2");
  First->SetName("TZTCONJOINDOCKSITEFORM3");
  TZtConjoinDockSiteForm* Second = DockingManager()->CreateConjoinedSite();
  // The count gives 3, taken in another letter case: the next number.
  EXPECT_EQ(Second->Name(), "TZtConjoinDockSiteForm4");
  EXPECT_EQ(DockingManager()->Forms().GetDockFormByName("TZtConjoinDockSiteForm4"), Second);
  EXPECT_EQ(DockingManager()->Forms().GetDockFormByName("tztconjoindocksiteform4"), nullptr);
}

TEST_F(DockingWorld, DropsOntoAToolWindowMakeSites) {
  QDockWidget* Lines = Tool("Lines");
  QDockWidget* Stations = Tool("Stations");
  QDockWidget* Layers = Tool("Layers");
  for (QDockWidget* Dock : {Lines, Stations, Layers}) {
    Main->addDockWidget(Qt::RightDockWidgetArea, Dock);
    Dock->setFloating(true);
  }
  // The centre of a floating tool window: one tabbed site holding both.
  TZtDockPanel* LinesPanel = FindDockPanel(Lines);
  LinesPanel->resize(200, 150);
  LinesPanel->DockDrop(Stations, {100, 75});
  TZtTabbedDockSiteform* Tabbed = TabbedSiteOf(Lines);
  ASSERT_NE(Tabbed, nullptr);
  EXPECT_EQ(DockNames(Tabbed->DockClients()), (std::vector<std::string>{"Lines", "Stations"}));
  EXPECT_EQ(Tabbed->windowTitle(), "Lines, Stations");
  // A side of a floating tool window: a conjoined site.
  QDockWidget* Sections = Tool("Sections");
  Main->addDockWidget(Qt::RightDockWidgetArea, Sections);
  Sections->setFloating(true);
  TZtDockPanel* LayersPanel = FindDockPanel(Layers);
  LayersPanel->resize(200, 150);
  LayersPanel->DockDrop(Sections, {195, 75});
  auto* Conjoined = dynamic_cast<TZtConjoinDockSiteForm*>(Sections->parentWidget()->parentWidget());
  ASSERT_NE(Conjoined, nullptr);
  EXPECT_EQ(DockNames(Conjoined->DockClients()).size(), 2u);
  // Anything else than a tool window or tabbed site is ignored.
  QDockWidget Plain;
  LinesPanel->DockDrop(&Plain, {100, 75});
  EXPECT_EQ(DockingManager()->Forms().Count(), 2);
}

TEST_F(DockingWorld, ClosingATabbedSiteHidesItUntilOnePageIsLeft) {
  TZtTabbedDockSiteform* Site = DockingManager()->CreateTabbedSite();
  Site->DockClient(Tool("Lines"), alClient);
  Site->DockClient(Tool("Stations"), alClient);
  Site->setGeometry(300, 300, 300, 200);
  Site->show();
  QApplication::processEvents();
  Site->close();
  QApplication::processEvents();
  EXPECT_TRUE(Site->isHidden());
  EXPECT_EQ(DockingManager()->Forms().Count(), 1);
  Site->show();
  // One page floated out: the site is freed, the other window floats at its place.
  QPointer<TZtTabbedDockSiteform> Watched(Site);
  Site->UndockClient(Tool("Stations"));
  QTRY_VERIFY(Watched.isNull());
  EXPECT_EQ(DockingManager()->Forms().Count(), 0);
  EXPECT_TRUE(Tool("Lines")->isFloating());
  EXPECT_EQ(Tool("Lines")->parentWidget(), Main.get());
}

TEST_F(DockingWorld, APageFreedWithItsWindowLeavesTheOtherFloatingAlone) {
  TZtTabbedDockSiteform* Site = DockingManager()->CreateTabbedSite();
  Site->DockClient(Tool("Lines"), alClient);
  Site->DockClient(Tool("Stations"), alClient);
  Site->setGeometry(300, 300, 300, 200);
  Site->show();
  QApplication::processEvents();
  // The page's panel goes while its window is half destroyed: the site asks for its pages then.
  QPointer<TZtTabbedDockSiteform> Watched(Site);
  delete Tools["Stations"].data();
  EXPECT_EQ(Site->DockClients(), std::vector<QDockWidget*>{Tool("Lines")});
  QTRY_VERIFY(Watched.isNull());
  EXPECT_TRUE(Tool("Lines")->isFloating());
  EXPECT_EQ(DockingManager()->Forms().Count(), 0);
}

TEST_F(DockingWorld, TabbedSiteOfANamedDesktopKeepsItsPages) {
  TZtDockingInterface Interface(Main.get());
  Interface.SetFolder(Folder.string());
  int Changes = 0;
  Interface.OnChangeDesktop = [&Changes] { ++Changes; };
  TZtTabbedDockSiteform* Site = DockingManager()->CreateTabbedSite();
  for (const char* Name : {"Stations", "Waterlines", "Buttocks"}) Site->DockClient(Tool(Name), alClient);
  Site->SetTabPosition(dtpBottom);
  Site->setGeometry(320, 240, 320, 220);
  Site->show();
  Main->show();
  QApplication::processEvents();
  Site->SetActivePage(Tool("Waterlines"));
  ASSERT_EQ(Site->ActivePage(), Tool("Waterlines"));
  const std::string SiteName = Site->Name();
  Interface.SaveDesktop("Lines Plan");
  EXPECT_EQ(Interface.Desktops().Count(), 1);
  EXPECT_EQ(Interface.DesktopName(), "Lines Plan");

  // Another arrangement, then the desktop again at the next idle moment.
  DockingManager()->CloseAllDockers();
  EXPECT_EQ(DockingManager()->Forms().Count(), 0);
  Interface.LoadDesktop("lines plan");
  EXPECT_EQ(Interface.DesktopLoadIndex(), 0);
  EXPECT_EQ(Changes, 0);
  QTRY_COMPARE(Changes, 1);
  auto* Restored =
      dynamic_cast<TZtTabbedDockSiteform*>(DockingManager()->Forms().GetDockFormByName(SiteName));
  ASSERT_NE(Restored, nullptr);
  EXPECT_EQ(DockNames(Restored->DockClients()),
            (std::vector<std::string>{"Stations", "Waterlines", "Buttocks"}));
  EXPECT_EQ(Restored->TabPosition(), dtpBottom);
  EXPECT_EQ(Restored->ActivePage(), Tool("Waterlines"));
  EXPECT_FALSE(Restored->IsDocked());
  // The desktop menu lists it, then the save item.
  QMenu Menu;
  Interface.SetDesktopMenu(&Menu);
  ASSERT_EQ(Menu.actions().size(), 3);
  EXPECT_EQ(Menu.actions()[0]->text(), "Lines Plan");
  EXPECT_TRUE(Menu.actions()[1]->isSeparator());
  EXPECT_EQ(Menu.actions()[2]->text(), "Save Desktop...");
}

TEST_F(DockingWorld, EntryOfAGonePanelIsSkippedAndTheNextLoads) {
  QDockWidget* Gone = Tool("Gone");
  QDockWidget* Kept = Tool("Kept");
  for (QDockWidget* Dock : {Gone, Kept}) {
    Main->addDockWidget(Qt::RightDockWidgetArea, Dock);
    Dock->setFloating(true);
  }
  Gone->setGeometry(50, 60, 210, 160);
  Kept->setGeometry(400, 300, 230, 170);
  const std::vector<uint8_t> Bytes = DockingManager()->SaveToStream();
  const TZtDesktopLayout Layout = ReadDesktopLayout(Bytes);
  EXPECT_EQ(Layout.Floaters, (std::vector<std::string>{"Gone", "Kept"}));
  delete Gone;
  Known.erase("Gone"); // the application no longer makes it
  Kept->setGeometry(10, 10, 100, 100);
  DockingManager()->LoadFromStream(Bytes);
  EXPECT_EQ(Kept->geometry(), QRect(400, 300, 230, 170));
  EXPECT_TRUE(Tools["Gone"].isNull());
}

TEST_F(DockingWorld, WithoutALayoutFileOnlyNoSavedLayoutIsRaised) {
  TZtDockingInterface Interface(Main.get());
  Interface.SetFolder(Folder.string());
  int Changes = 0, NoLayout = 0;
  Interface.OnChangeDesktop = [&Changes] { ++Changes; };
  Interface.OnNoSavedLayout = [&NoLayout, this] {
    ++NoLayout;
    Right->DockControl(Tool("Lines"));
  };
  Interface.SetAutoLoadSave(true);
  Interface.Loaded();
  Main->show();
  QApplication::processEvents();
  EXPECT_EQ(NoLayout, 1);
  EXPECT_EQ(Changes, 0);
  EXPECT_TRUE(Interface.AutoLoaded());
  Main->close();
  EXPECT_TRUE(std::filesystem::exists(Interface.AutomaticLayoutFile()));

  // A named desktop whose file has gone: the change is reported and nothing changes.
  Interface.Desktops().Add("Vanished", (Folder / "Vanished.dsk").string());
  const int Sites = DockingManager()->Forms().Count();
  Interface.LoadDesktop("Vanished");
  QTRY_COMPARE(Changes, 1);
  EXPECT_EQ(DockingManager()->Forms().Count(), Sites);
  EXPECT_EQ(Main->dockWidgetArea(Tool("Lines")), Qt::RightDockWidgetArea);
}

TEST_F(DockingWorld, DamagedDesktopFileIsSetAsideAndReported) {
  TZtDockingInterface Interface(Main.get());
  Interface.SetFolder(Folder.string());
  int Changes = 0;
  Interface.OnChangeDesktop = [&Changes] { ++Changes; };
  Left->DockControl(Tool("Lines"));
  Interface.SaveDesktop("Work");
  const std::string FileName = Interface.Desktops().GetDesktopByName("Work")->FileName;
  // A count that claims far more than the file holds.
  std::vector<char> Bytes(4 + 8 + 4, 0);
  std::ifstream(FileName, std::ios::binary).read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  Bytes[12] = Bytes[13] = Bytes[14] = '\x7f';
  std::ofstream(FileName, std::ios::binary | std::ios::trunc)
      .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  std::vector<std::string> Lines;
  GlobalConsole->SetWritelnProc([&Lines](const std::string& S) { Lines.push_back(S); });
  Interface.LoadDockedControls(FileName);
  GlobalConsole->SetWritelnProc(nullptr);
  EXPECT_EQ(Changes, 0);
  EXPECT_FALSE(std::filesystem::exists(FileName));
  EXPECT_TRUE(std::filesystem::exists(FileName + ".bad"));
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_NE(Lines[0].find("could not be loaded"), std::string::npos) << Lines[0];
  EXPECT_NE(Lines[0].find(FileName + ".bad"), std::string::npos) << Lines[0];
  // The layout was checked before anything was closed.
  EXPECT_EQ(Main->dockWidgetArea(Tool("Lines")), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(Tool("Lines")->isHidden());
}

TEST_F(DockingWorld, DesktopNameIsCleanedForItsFileAndStoredAsTyped) {
  TZtDockingInterface Interface(Main.get());
  Interface.SetFolder(Folder.string());
  Interface.SaveDesktop("Bow*View");
  EXPECT_TRUE(std::filesystem::exists(Folder / "BowView.dsk"));
  ASSERT_EQ(Interface.Desktops().Count(), 1);
  EXPECT_EQ(Interface.Desktops().GetDesktop(0)->Name, "BowView");
  Interface.SaveDesktop("*?");
  EXPECT_EQ(Interface.Desktops().Count(), 1);
  // After the next start the stored name is the one listed. (This component goes with the
  // main window, as on the program's own window.)
  auto* Later = new TZtDockingInterface(Main.get());
  Later->SetFolder(Folder.string());
  Later->SetAutoLoadSave(true);
  Later->Loaded();
  ASSERT_EQ(Later->Desktops().Count(), 1);
  EXPECT_EQ(Later->Desktops().GetDesktop(0)->Name, "Bow*View");
}

TEST_F(DockingWorld, ConjoinedSiteDissolvesOnlyIntoAnEmptyPanel) {
  TZtConjoinDockSiteForm* Site = DockingManager()->CreateConjoinedSite();
  Site->DockClient(Tool("Lines"), alNone);
  Site->DockClient(Tool("Stations"), alBottom);
  Left->DockControl(Tool("Layers"));
  EXPECT_FALSE(Left->CanAcceptClient(Site));
  Left->DockDrop(Site, {10, 10});
  EXPECT_EQ(DockingManager()->Forms().Count(), 1);
  QPointer<TZtConjoinDockSiteForm> Watched(Site);
  EXPECT_TRUE(Right->CanAcceptClient(Site));
  Right->DockDrop(Site, {0, 0});
  EXPECT_TRUE(Watched.isNull());
  EXPECT_EQ(DockingManager()->Forms().Count(), 0);
  EXPECT_EQ(DockNames(Right->DockClients()), (std::vector<std::string>{"Lines", "Stations"}));
}

TEST_F(DockingWorld, InformationWindowListsPanelsAndSites) {
  Left->DockControl(Tool("Lines"));
  TZtTabbedDockSiteform* Site = DockingManager()->CreateTabbedSite();
  Site->DockClient(Tool("Stations"), alClient);
  Main->show();
  Site->show();
  QApplication::processEvents();
  DockingManager()->ShowInformationForm();
  TZtDockingInformationForm* Form = DockingManager()->InformationForm();
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->windowTitle(), "Docking Manager");
  EXPECT_EQ(Form->Timer()->interval(), 500);
  QTreeWidget* Tree = Form->TreeView1();
  ASSERT_EQ(Tree->topLevelItemCount(), 2);
  QTreeWidgetItem* Panels = Tree->topLevelItem(0);
  EXPECT_EQ(Panels->text(0), "ZtDockPanels");
  EXPECT_EQ(Panels->child(0)->text(0), "LeftPanel (Owner:MainForm; DockCount: 1; Showing)");
  EXPECT_EQ(Panels->child(1)->text(0), "RightPanel (Owner:MainForm; DockCount: 0; Hidden)");
  EXPECT_EQ(Panels->child(3)->text(0), "ZtDockPanel1 (Owner:Lines; DockedTo: MainForm)");
  EXPECT_EQ(Panels->child(4)->text(0),
            "ZtDockPanel1 (Owner:Stations; DockedTo: TZtTabbedDockSiteform2)");
  EXPECT_EQ(Tree->topLevelItem(1)->child(0)->text(0), "TZtTabbedDockSiteform2 (Floating)");
  DockingManager()->ShowInformationForm();
  EXPECT_EQ(DockingManager()->InformationForm(), Form);
  Form->close();
  QTRY_VERIFY(DockingManager()->InformationForm() == nullptr);
}

// The main window and the floating site on one picture, each drawn by itself where it stands.
QImage GrabDockingScreen(QMainWindow& Main, QWidget& Floating) {
  const QRect Area = Main.frameGeometry().united(Floating.frameGeometry());
  QImage Image(Area.size(), QImage::Format_RGB32);
  Image.fill(Qt::darkGray);
  QPainter P(&Image);
  P.drawImage(Main.geometry().topLeft() - Area.topLeft(), Main.grab().toImage());
  P.drawImage(Floating.geometry().topLeft() - Area.topLeft(), Floating.grab().toImage());
  P.end();
  return Image;
}

TEST_F(DockingWorld, MainWindowWithTwoLeftDocksAndAFloatingTabbedSite) {
  Left->DockControl(Tool("Lines"));
  Left->DockControl(Tool("Layers"), alBottom);
  TZtTabbedDockSiteform* Site = DockingManager()->CreateTabbedSite();
  for (const char* Name : {"Stations", "Waterlines", "Buttocks"}) Site->DockClient(Tool(Name), alClient);
  Main->setGeometry(100, 100, 640, 420);
  Main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get(), 5000));
  Site->setGeometry(480, 260, 300, 200);
  Site->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Site, 5000));
  Site->SetActivePage(Tool("Waterlines"));
  QTest::qWait(200);
  EXPECT_EQ(DockNames(Left->DockClients()), (std::vector<std::string>{"Lines", "Layers"}));
  EXPECT_TRUE(Left->IsOpen());
  EXPECT_FALSE(Right->IsOpen());
  // The collapsed panel opened for the first window's own width.
  EXPECT_GE(Left->PanelWidth(), 190);
  const QImage Image = GrabDockingScreen(*Main, *Site);
  SaveScreen(Image, "docking_desktop");
  const QPoint Origin = Main->frameGeometry().united(Site->frameGeometry()).topLeft();
  // The two docks of the left panel show their contents one above the other.
  const QRect LinesArea(Tool("Lines")->widget()->mapToGlobal(QPoint(0, 0)) - Origin + QPoint(0, 30),
                        QSize(20, 10));
  const QRect LayersArea(Tool("Layers")->widget()->mapToGlobal(QPoint(0, 0)) - Origin + QPoint(0, 30),
                         QSize(20, 10));
  EXPECT_LT(LinesArea.top(), LayersArea.top());
  EXPECT_GT(CountPixelsNear(Image, LinesArea, QColor(255, 230, 150), 6), 150);
  EXPECT_GT(CountPixelsNear(Image, LayersArea, QColor(190, 220, 255), 6), 150);
  // The site shows its active page, with the tabs of all three.
  const QRect PageArea(Tool("Waterlines")->widget()->mapToGlobal(QPoint(0, 0)) - Origin + QPoint(130, 30),
                       QSize(20, 10));
  EXPECT_GT(CountPixelsNear(Image, PageArea, QColor(190, 220, 255), 6), 150);
  EXPECT_EQ(Site->ActivePage(), Tool("Waterlines"));
  // The centre of the main window stays white.
  const QRect Centre(Main->centralWidget()->mapToGlobal(QPoint(20, 40)) - Origin, QSize(20, 20));
  EXPECT_GT(CountPixelsNear(Image, Centre, Qt::white, 4), 300);
}

// Drags the floating window by its title bar to the screen point as a mouse does: a press, moves
// in steps (the window follows, so each step is mapped from where the bar is now), a release.
// Before the release, Over is called with the drop preview that shows (none when none shows).
void DragTitleBarTo(QDockWidget* Dock, QPoint Global, const std::function<void(QRubberBand*)>& Over = {}) {
  auto* Bar = dynamic_cast<TZtDockTitleBar*>(Dock->titleBarWidget());
  ASSERT_NE(Bar, nullptr) << Dock->objectName().toStdString();
  const QPoint Grip(Bar->width() / 3, Bar->height() / 2);
  const QPoint From = Bar->mapToGlobal(Grip);
  QTest::mousePress(Bar, Qt::LeftButton, {}, Grip);
  for (int Step = 1; Step <= 6; ++Step) {
    QTest::mouseMove(Bar, Bar->mapFromGlobal(From + (Global - From) * Step / 6));
    QTest::qWait(10);
  }
  EXPECT_TRUE(Bar->Dragging());
  if (Over) Over(Bar->DropIndicator() && Bar->DropIndicator()->isVisible() ? Bar->DropIndicator() : nullptr);
  QTest::mouseRelease(Bar, Qt::LeftButton, {}, Bar->mapFromGlobal(Global));
  QTest::qWait(50);
  if (Bar->DropIndicator()) EXPECT_FALSE(Bar->DropIndicator()->isVisible());
}

TEST_F(DockingWorld, ToolWindowsDraggedByTheirTitleBarsDockWhereTheyAreDropped) {
  Main->setGeometry(60, 60, 900, 600);
  Main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get(), 5000));
  auto Floating = [this](const char* Name, QPoint At) {
    QDockWidget* Dock = Tool(Name);
    Main->addDockWidget(Qt::RightDockWidgetArea, Dock);
    Dock->setFloating(true);
    Dock->move(At);
    Dock->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Dock, 5000));
    return Dock;
  };
  auto PanelArea = [](QDockWidget* Dock) {
    return QRect(FindDockPanel(Dock)->mapToGlobal(QPoint(0, 0)), FindDockPanel(Dock)->size());
  };
  QDockWidget* Lines = Floating("Lines", {300, 160});
  QDockWidget* Stations = Floating("Stations", {620, 420});
  const QRect LinesArea = PanelArea(Lines);

  // The centre of another floating window: the preview is its centre, the drop one tabbed site.
  DragTitleBarTo(Stations, LinesArea.center(), [&](QRubberBand* Preview) {
    ASSERT_NE(Preview, nullptr);
    const int W = LinesArea.width(), H = LinesArea.height();
    EXPECT_EQ(Preview->geometry(), QRect(LinesArea.left() + W / 5, LinesArea.top() + H / 5,
                                         W / 5 * 4 - W / 5, H / 5 * 4 - H / 5));
  });
  TZtTabbedDockSiteform* Tabbed = TabbedSiteOf(Lines);
  ASSERT_NE(Tabbed, nullptr);
  EXPECT_EQ(TabbedSiteOf(Stations), Tabbed);
  EXPECT_EQ(DockNames(Tabbed->DockClients()), (std::vector<std::string>{"Lines", "Stations"}));

  // Over the tabbed site a third window becomes its next page.
  QDockWidget* Layers = Floating("Layers", {620, 420});
  const QRect SiteArea(Tabbed->Host()->mapToGlobal(QPoint(0, 0)), Tabbed->Host()->size());
  DragTitleBarTo(Layers, SiteArea.center(), [&](QRubberBand* Preview) {
    ASSERT_NE(Preview, nullptr);
    EXPECT_EQ(Preview->geometry(), SiteArea);
  });
  EXPECT_EQ(DockNames(Tabbed->DockClients()), (std::vector<std::string>{"Lines", "Stations", "Layers"}));

  // The right edge of a floating window: a conjoined site, the dragged window on the right.
  QDockWidget* Sections = Floating("Sections", {320, 420});
  QDockWidget* Buttocks = Floating("Buttocks", {640, 420});
  const QRect SectionsArea = PanelArea(Sections);
  DragTitleBarTo(Buttocks, QPoint(SectionsArea.right() - 5, SectionsArea.center().y()), [&](QRubberBand* Preview) {
    ASSERT_NE(Preview, nullptr);
    EXPECT_EQ(Preview->geometry().left(), SectionsArea.left() + SectionsArea.width() / 2);
  });
  auto* Conjoined = dynamic_cast<TZtConjoinDockSiteForm*>(Buttocks->parentWidget()->parentWidget());
  ASSERT_NE(Conjoined, nullptr);
  EXPECT_EQ(Sections->parentWidget(), Buttocks->parentWidget());
  EXPECT_LT(Sections->mapToGlobal(QPoint(0, 0)).x(), Buttocks->mapToGlobal(QPoint(0, 0)).x());

  // The left edge of the main window's body: docked in the collapsed left panel, whose preview
  // is the window's own width along that edge.
  QDockWidget* Waterlines = Floating("Waterlines", {600, 300});
  const QRect Body(Main->centralWidget()->mapToGlobal(QPoint(0, 0)), Main->centralWidget()->size());
  ASSERT_FALSE(Left->IsOpen());
  DragTitleBarTo(Waterlines, QPoint(Body.left() + 8, Body.center().y()), [&](QRubberBand* Preview) {
    ASSERT_NE(Preview, nullptr);
    EXPECT_EQ(Preview->geometry(), QRect(Body.left(), Body.top(), Waterlines->width(), Body.height()));
  });
  EXPECT_EQ(DockNames(Left->DockClients()), (std::vector<std::string>{"Waterlines"}));
  EXPECT_FALSE(Waterlines->isFloating());
  EXPECT_EQ(Main->dockWidgetArea(Waterlines), Qt::LeftDockWidgetArea);
  QTest::qWait(50);
  EXPECT_GE(Left->PanelWidth(), 190) << "the panel opens as wide as the window was";

  // The middle of the body takes nothing: the window stays floating where it was dropped.
  QDockWidget* Diagonals = Floating("Diagonals", {700, 200});
  const QRect Middle(Main->centralWidget()->mapToGlobal(QPoint(0, 0)), Main->centralWidget()->size());
  const int Sites = DockingManager()->Forms().Count();
  DragTitleBarTo(Diagonals, Middle.center() + QPoint(0, 120),
                 [](QRubberBand* Preview) { EXPECT_EQ(Preview, nullptr); });
  EXPECT_TRUE(Diagonals->isFloating());
  EXPECT_EQ(DockingManager()->Forms().Count(), Sites);
  EXPECT_TRUE(Diagonals->geometry().contains(Middle.center() + QPoint(0, 120)));

  // Where two floating windows overlap, the one brought up last lies on top and takes the drop.
  QDockWidget* Frames = Floating("Frames", Diagonals->pos() + QPoint(40, 40));
  QDockWidget* Profiles = Floating("Profiles", {420, 40});
  const QRect Overlap = PanelArea(Diagonals).intersected(PanelArea(Frames));
  ASSERT_FALSE(Overlap.isEmpty());
  DragTitleBarTo(Profiles, Overlap.center());
  ASSERT_NE(TabbedSiteOf(Frames), nullptr);
  EXPECT_EQ(TabbedSiteOf(Profiles), TabbedSiteOf(Frames));
  EXPECT_EQ(TabbedSiteOf(Diagonals), nullptr);

  QTest::qWait(100);
  SaveScreen(GrabWindows(*Main, {Tabbed, Conjoined, Diagonals, TabbedSiteOf(Frames)}), "docking_dragged_by_title_bars");

  // A double click on the title bar docks the window, another floats it again.
  QWidget* Bar = Diagonals->titleBarWidget();
  QTest::mouseDClick(Bar, Qt::LeftButton, {}, QPoint(Bar->width() / 3, Bar->height() / 2));
  QTest::qWait(50);
  EXPECT_FALSE(Diagonals->isFloating());
  QTest::mouseDClick(Bar, Qt::LeftButton, {}, QPoint(Bar->width() / 3, Bar->height() / 2));
  QTest::qWait(50);
  EXPECT_TRUE(Diagonals->isFloating());
}

} // namespace
} // namespace hulvane
