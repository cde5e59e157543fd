#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/MainRibbon.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtToolbar.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

// Every button of the ribbon (the control library's widgets carry no meta-object of their own).
std::vector<TZtToolbarButton*> RibbonButtonsIn(const QWidget& AParent) {
  std::vector<TZtToolbarButton*> Buttons;
  for (QWidget* Child : AParent.findChildren<QWidget*>())
    if (auto* Button = dynamic_cast<TZtToolbarButton*>(Child)) Buttons.push_back(Button);
  return Buttons;
}

std::vector<TZtToolbarButton*> RibbonButtonsOf(const QWidget& AParent, const QAction* AAction) {
  std::vector<TZtToolbarButton*> Found;
  for (TZtToolbarButton* Button : RibbonButtonsIn(AParent))
    if (Button->Action() == AAction) Found.push_back(Button);
  return Found;
}

// The one of the buttons that stands on the page, or nullptr.
TZtToolbarButton* RibbonButtonOnPage(const std::vector<TZtToolbarButton*>& AButtons, const TZtToolbarPage* APage) {
  for (TZtToolbarButton* Button : AButtons)
    if (Button->ToolbarGroup() != nullptr && Button->ToolbarGroup()->ToolbarPage() == APage) return Button;
  return nullptr;
}

std::vector<std::string> RibbonGroupCaptions(const TZtToolbarPage& APage) {
  std::vector<std::string> Captions;
  for (const TZtToolbarGroup* Group : MainRibbonGroups(APage)) Captions.push_back(Group->Caption());
  return Captions;
}

// The actions reachable through a menu and its submenus.
void RibbonMenuActions(const QMenu* AMenu, std::set<const QAction*>& AActions, int ADepth = 0) {
  if (AMenu == nullptr || ADepth > 4) return;
  for (const QAction* Item : AMenu->actions()) {
    AActions.insert(Item);
    RibbonMenuActions(Item->menu(), AActions, ADepth + 1);
  }
}

class MainRibbonTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_ribbon_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Scope = std::make_unique<THulvaneSettingsScope>((Folder / "ribbon.settings").string());
    ClearActionNeeds();
    // What the program registers at start-up before its main window opens.
    RegisterAllEntityClasses();
  }
  void TearDown() override {
    ClearActionNeeds();
    Scope.reset();
    std::filesystem::remove_all(Folder);
  }
  std::filesystem::path Folder;
  std::unique_ptr<THulvaneSettingsScope> Scope;
};

TEST_F(MainRibbonTest, EightPagesOfGroupsAlongTheTopWithHomeActiveAndDamageCaseHidden) {
  TMainForm Main;
  TZtToolbar* Bar = Main.Toolbar();
  ASSERT_NE(Bar, nullptr);
  EXPECT_EQ(Bar->objectName(), "ZtToolbar1");
  // At creation: the first page is active and the damage-case group is hidden.
  ASSERT_EQ(Bar->Pages().Count(), 8);
  EXPECT_EQ(Bar->PageIndex(), 0);
  ASSERT_NE(Bar->ActivePage(), nullptr);
  EXPECT_EQ(Bar->ActivePage()->Caption(), "Home");
  const struct {
    const char* Page;
    std::vector<std::string> Groups;
  } Expected[] = {
      {"Home", {"File", "Import / Export", "Model Management", "Select and View", "Major Tools", "Create", "Hulvane"}},
      {"Curves", {"File", "Model Management", "Select and View", "Primitives", "Planes", "Circular", "Curves"}},
      {"Surfaces", {"File", "Model Management", "Select and View", "Surfaces", "Analysis"}},
      {"Crossnet Surface Modelling",
       {"File", "Model Management", "Select and View", "Crossnet Curve", "Crossnet Surface", "Crossnet Lofting",
        "Hull Generation", "Analysis"}},
      {"Hull Generation",
       {"File", "Model Management", "Select and View", "Functional", "Parametric Generation", "WiroHull", "Analysis"}},
      {"Cloud Point Surveys", {"File", "Model Management", "Select and View", "Cloud Points", "Import / Convert"}},
      {"Subdivision and Compartments (Beta)",
       {"File", "Model Management", "Select and View", "Frames", "Subdivision", "Weight Estimate", "Damage Case"}},
      {"Analysis and Output", {"File", "Model Management", "Select and View", "Analysis", "Dimensions"}},
  };
  TZtToolbarGroup* Damage = nullptr;
  for (TZtToolbarGroup* Group : MainRibbonGroups(*Bar->Pages().GetPage(6)))
    if (Group->Caption() == "Damage Case") Damage = Group;
  ASSERT_NE(Damage, nullptr);
  EXPECT_TRUE(Damage->isHidden());

  TViewform* Form = Main.New();
  if (auto* Window = dynamic_cast<QMdiSubWindow*>(Form->parentWidget())) Window->showMaximized();
  Main.Actions()->UpdateActions();
  QImage Home = ShowWidget(Main, QSize(1280, 720));
  // The ribbon runs along the top, across the whole window, above the document windows.
  const QPoint BarAt = Bar->mapTo(&Main, QPoint(0, 0));
  EXPECT_EQ(BarAt.x(), 0);
  EXPECT_LE(Bar->width(), Main.width());
  EXPECT_GE(Bar->width(), Main.width() - 4);
  EXPECT_LT(BarAt.y() + Bar->height(), Main.MdiArea()->mapTo(&Main, QPoint(0, 0)).y() + 1);
  EXPECT_EQ(Bar->height(), Bar->TabHeight() + ZtToolbarGroupHeight);
  SaveScreen(Home, "main_ribbon_home");
  // The page's groups and their buttons are drawn: dark caption text and the blue-grey ink of
  // the pictures in the band below the tabs.
  const QRect Groups(BarAt.x(), BarAt.y() + Bar->TabHeight(), Bar->width(), ZtToolbarGroupHeight);
  EXPECT_GT(CountPixelsNear(Home, Groups, QColor(0, 0, 0), 100), 800);
  EXPECT_GT(CountPixelsNear(Home, Groups, Bar->BackgroundColor(), 4), 20000);
  const QRect Tabs(BarAt.x(), BarAt.y(), Bar->width(), Bar->TabHeight());
  EXPECT_GT(CountPixelsNear(Home, Tabs, QColor(0, 0, 0), 100), 200) << "the page names";

  for (int I = 0; I < 8; ++I) {
    SCOPED_TRACE(Expected[I].Page);
    Bar->SetPageIndex(I);
    QTest::qWait(30);
    EXPECT_EQ(Bar->Pages().GetName(I), Expected[I].Page);
    EXPECT_EQ(RibbonGroupCaptions(*Bar->Pages().GetPage(I)), Expected[I].Groups);
    // Every group shows and stands beside the one before it, except the hidden damage case.
    int Right = 0;
    for (TZtToolbarGroup* Group : MainRibbonGroups(*Bar->Pages().GetPage(I))) {
      if (Group == Damage) continue;
      EXPECT_TRUE(Group->isVisible()) << Group->Caption();
      EXPECT_EQ(Group->x(), Right) << Group->Caption();
      Right = Group->x() + Group->width();
    }
    EXPECT_LE(Right, Bar->width()) << "the page's groups fit the window";
  }
  // The idle update keeps the damage case's buttons and so its group hidden.
  Bar->SetPageIndex(6);
  QTest::qWait(300);
  EXPECT_TRUE(Damage->isHidden());
  SaveScreen(ShowWidget(Main, QSize(1280, 720)), "main_ribbon_subdivision");
  Bar->SetPageIndex(3);
  QTest::qWait(50);
  const QImage Crossnet = ShowWidget(Main, QSize(1280, 720));
  SaveScreen(Crossnet, "main_ribbon_crossnet");
  // The curve network's creations whose commands the program answers are offered: their captions
  // are drawn in the dark ink of an enabled button; the creations not built yet stay greyed.
  auto DarkCaptionPixels = [&](const char* AAction) {
    TZtToolbarButton* Button =
        RibbonButtonOnPage(RibbonButtonsOf(*Bar, Main.Actions()->Action(AAction)), Bar->ActivePage());
    EXPECT_NE(Button, nullptr) << AAction;
    if (Button == nullptr) return -1;
    EXPECT_EQ(Button->isEnabled(), Main.Actions()->Action(AAction)->isEnabled()) << AAction;
    return CountPixelsNear(Crossnet, QRect(Button->mapTo(&Main, QPoint(0, 0)), Button->size()), QColor(0, 0, 0), 60);
  };
  for (const char* Name : {"CreateCNSurfaceAction", "CreateCNSurfaceCombinationAction", "CreateCNSurfaceGroupAction",
                           "CreateCNSurfaceLoftFitAction", "CreateCNLoftAction", "CreateLoftGeneratorAction",
                           "CreateCNPointAction", "CreateCNInitialSizing"}) {
    EXPECT_TRUE(Main.Actions()->Action(Name)->isEnabled()) << Name;
    EXPECT_GT(DarkCaptionPixels(Name), 20) << Name;
  }
}

TEST_F(MainRibbonTest, ButtonsFollowTheIdleUpdateAndRunTheirActions) {
  TMainForm Main;
  TMainActions& Actions = *Main.Actions();
  TZtToolbar* Bar = Main.Toolbar();
  ShowWidget(Main, QSize(1280, 720));
  Actions.UpdateActions();
  // No document: zooms and creation are greyed on every page; copy and paste stay.
  const std::vector<TZtToolbarButton*> ZoomAll = RibbonButtonsOf(*Bar, Actions.Action("ZoomAllAction"));
  ASSERT_EQ(ZoomAll.size(), 8U) << "one per page";
  for (TZtToolbarButton* Button : ZoomAll) EXPECT_FALSE(Button->isEnabled());
  for (TZtToolbarButton* Button : RibbonButtonsOf(*Bar, Actions.Action("CopyAction"))) EXPECT_TRUE(Button->isEnabled());
  auto* Paste = dynamic_cast<TZtToolbarButton*>(Main.findChild<QWidget*>("PasteButton"));
  ASSERT_NE(Paste, nullptr);
  EXPECT_EQ(Paste->Action(), Actions.Action("PasteAction"));
  EXPECT_EQ(Paste->DropDownMenu(), Actions.PasteMenu());
  EXPECT_EQ(Paste->ButtonType(), tbLargeSplitDropDown);
  auto* Open = dynamic_cast<TZtToolbarButton*>(Main.findChild<QWidget*>("OpenButton"));
  ASSERT_NE(Open, nullptr);
  EXPECT_EQ(Open->Action(), Actions.Action("OpenFileAction"));
  EXPECT_EQ(Open->DropDownMenu(), Actions.OpenMenu());
  // A disabled creation split button still offers its menu.
  Bar->SetPageIndex(7);
  TZtToolbarButton* Outline =
      RibbonButtonOnPage(RibbonButtonsOf(*Bar, Actions.Action("CreateOutlineDimensionsAction")), Bar->ActivePage());
  ASSERT_NE(Outline, nullptr);
  EXPECT_EQ(Outline->DropDownMenu(), Main.findChild<QMenu*>("OutlineDimensionsMenu"));
  EXPECT_EQ(Outline->DisplayedButtonType(), tbLargeDropDown);
  Bar->SetPageIndex(0);

  // A click on "New" runs its action; with the document the idle update enables the buttons.
  TZtToolbarButton* New = RibbonButtonOnPage(RibbonButtonsOf(*Bar, Actions.Action("NewFileAction")), Bar->ActivePage());
  ASSERT_NE(New, nullptr);
  New->Click(4, 4);
  ASSERT_EQ(Main.DocumentWindowCount(), 1);
  Actions.UpdateActions();
  for (TZtToolbarButton* Button : ZoomAll) EXPECT_TRUE(Button->isEnabled());
  EXPECT_EQ(Outline->DisplayedButtonType(), tbLargeSplitDropDown);
  // Mode buttons carry their action's check mark.
  const std::vector<TZtToolbarButton*> Pan = RibbonButtonsOf(*Bar, Actions.Action("PanAction"));
  ASSERT_EQ(Pan.size(), 8U);
  ASSERT_NE(RibbonButtonOnPage(Pan, Bar->ActivePage()), nullptr);
  RibbonButtonOnPage(Pan, Bar->ActivePage())->Click(4, 4);
  Actions.UpdateActions();
  EXPECT_EQ(Main.EditWindow()->View().InteractionMode(), imPan);
  for (TZtToolbarButton* Button : Pan) EXPECT_TRUE(Button->Checked());
  for (TZtToolbarButton* Button : RibbonButtonsOf(*Bar, Actions.Action("SelectEditAction")))
    EXPECT_FALSE(Button->Checked());
  // A click on a page that is not showing does nothing.
  const std::vector<TZtToolbarButton*> Zoom = RibbonButtonsOf(*Bar, Actions.Action("ZoomAction"));
  ASSERT_EQ(Zoom.size(), 8U);
  ASSERT_NE(RibbonButtonOnPage(Zoom, Bar->Pages().GetPage(7)), nullptr);
  RibbonButtonOnPage(Zoom, Bar->Pages().GetPage(7))->Click(4, 4);
  Actions.UpdateActions();
  EXPECT_EQ(Main.EditWindow()->View().InteractionMode(), imPan);
  // Actions that never show leave their buttons hidden.
  for (const char* Hidden : {"CreateDamageCaseAction"})
    for (TZtToolbarButton* Button : RibbonButtonsOf(*Bar, Actions.Action(Hidden))) EXPECT_TRUE(Button->isHidden()) << Hidden;
}

TEST_F(MainRibbonTest, TheRibbonTakesThePlaceOfTheCategoryToolbar) {
  TMainForm Main;
  TZtToolbar* Bar = Main.Toolbar();
  // The creation buttons drop down their menus.
  for (const char* Name : {"PolylineMenu", "BSplineMenu", "PlaneMenu", "MeshMenu", "BoxMenu", "CircleMenu",
                           "OutlineDimensionsMenu"}) {
    SCOPED_TRACE(Name);
    const QMenu* Menu = Main.findChild<QMenu*>(Name);
    ASSERT_NE(Menu, nullptr);
    EXPECT_GE(Menu->actions().size(), 2);
    bool Dropped = false;
    for (const TZtToolbarButton* Button : RibbonButtonsIn(*Bar)) Dropped |= Button->DropDownMenu() == Menu;
    EXPECT_TRUE(Dropped);
  }
  // No tool buttons of a plain toolbar are left.
  EXPECT_TRUE(Main.findChildren<QToolButton*>("OpenButton").isEmpty());
  // Every action of the categories the plain toolbar offered is on the ribbon, directly or in a
  // drop-down; the debugging actions keep their shortcuts.
  std::set<const QAction*> Reached;
  for (const TZtToolbarButton* Button : RibbonButtonsIn(*Bar)) {
    if (Button->Action() != nullptr) Reached.insert(Button->Action());
    RibbonMenuActions(Button->DropDownMenu(), Reached);
  }
  const std::set<std::string_view> Categories = {"ToolBar",  "Create",  "Selection", "Analysis",   "Snapping",
                                                 "Highlighting", "Elastic", "Dockers", "ImageEditor", "Misc"};
  for (const TActionInfo& Info : ActionTable()) {
    if (!Categories.contains(Info.Category)) continue;
    EXPECT_TRUE(Reached.contains(Main.Actions()->Action(Info.Name))) << Info.Name;
  }
}

} // namespace
} // namespace hulvane::testing
