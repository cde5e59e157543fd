// The hull through constraint-driven stations, in the windows with clicks and keys only: a
// document of three stations is opened, the bow station picked in the Entities tree, the ribbon's
// WiroHull action starts the creator (one station is too few), whose "Add" popup takes the other
// two and whose create button makes the hull. The hull's panel then takes a new length in its
// parameter grid, the bulb switched on and lengthened in its spin edit, and "Update Surface"
// regenerates it; the length of the hull is measured on the evaluated surface at each step. An
// entrance volume factor typed for this hull of one panel (it has no volume control) is kept and
// the console says it has no effect. The
// document saved under a new name and read again keeps length and bulb. Each panel leaves its
// picture.
#include "app/ui/ConsoleForm.h"
#include "app/ui/EntityForm.h"
#include "app/ui/HelpForm.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/Command.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroHull.h"
#include "hullgen/parametric/entities/ui/WiroFrames.h"
#include "kernel/BSplineSurface.h"
#include "model/GeometryList.h"
#include "support/WidgetScreens.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QTextBrowser>
#include <QTreeWidget>

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace wiro_hull_journey {

// A stem on the centre plane, a midship section and a transom, seven points each from the keel
// round the bilge to the deck: 100 long, 12 deep.
std::string Section(const char* AName, double AX, double AHalfBreadth) {
  const double Ys[] = {0, 0.5, 0.9, 1, 1, 1, 1};
  const double Zs[] = {0, 0, 0.05, 0.25, 0.5, 0.75, 1};
  std::string Text = std::string("[TWiroCurve]\r\nName=") + AName +
                     "\r\nSurfaceOperation=Control\r\nNumConstraints=0\r\nOrder=4\r\nNumPoints=7\r\n";
  for (int I = 0; I < 7; ++I)
    Text += std::to_string(AX) + " " + std::to_string(AHalfBreadth * Ys[I]) + " " + std::to_string(12 * Zs[I]) + "\r\n";
  return Text + "\r\n";
}

// The length in X of the evaluated surface, sampled finely: measured on the surface, not read
// from the hull's parameters.
double SurfaceLength(TGeoWiroHull& AHull) {
  auto* S = static_cast<TBSplineSurface*>(AHull.PolySurface());
  S->CalcKnots();
  double Min = 1e30, Max = -1e30;
  for (int I = 0; I <= 120; ++I)
    for (int J = 0; J <= 120; ++J) {
      const double X = S->Fuv(S->MinU() + S->dU() * I / 120, S->MinV() + S->dV() * J / 120).X;
      Min = std::min(Min, X);
      Max = std::max(Max, X);
    }
  return Max - Min;
}

QTreeWidgetItem* TreeNode(QTreeWidget& ATree, const std::string& AName) {
  for (int I = 0; I < ATree.topLevelItemCount(); ++I) {
    QTreeWidgetItem* Class = ATree.topLevelItem(I);
    ATree.expandItem(Class);
    for (int J = 0; J < Class->childCount(); ++J)
      if (Class->child(J)->text(0).toStdString().find(AName) != std::string::npos) return Class->child(J);
  }
  return nullptr;
}

template <typename TFrame>
TFrame* ShownFrame(const char* AName) {
  TEntityForm* Attributes = GetEntityForm();
  if (Attributes == nullptr) return nullptr;
  TFrame* Frame = nullptr;
  QTest::qWaitFor([&] {
    Frame = dynamic_cast<TFrame*>(Attributes->findChild<QWidget*>(AName));
    return Frame != nullptr && Frame->isVisible();
  }, 3000);
  return Frame;
}

std::string FileText(const std::filesystem::path& APath) {
  std::ifstream In(APath, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// A document of three stations, bow, midship and stern, in the journey's folder: its path.
std::string ThreeStations(const std::filesystem::path& AFolder) {
  const std::filesystem::path Document = AFolder / "stations.geo";
  std::ofstream(Document, std::ios::binary) << Section("Bow", 100, 0) + Section("Mid", 50, 10) + Section("Stern", 0, 6);
  return Document.string();
}

TGeoWiroHull* FindHull(TGeometryList& ADocument) {
  for (int I = 0; I < ADocument.Count(); ++I)
    if (auto* H = dynamic_cast<TGeoWiroHull*>(ADocument.GetObject(I))) return H;
  return nullptr;
}

TEST(WiroHullJourney, CreatorAndHullPanelsShapeTheHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_wiro_hull_journey");
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main, ThreeStations(Shell.Folder));
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 3);

  // 1. The bow station picked in the tree; the ribbon's hull action with one station starts the
  // creator, which shows its panel with the station taken over.
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  Form->Document().SelectNone();
  QTest::qWait(100);
  QTreeWidgetItem* Bow = TreeNode(*Tree, "Bow");
  ASSERT_NE(Bow, nullptr);
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Bow).center());
  QTest::qWait(150);
  ASSERT_EQ(Form->Document().NumSelected(), 1);
  ClickRibbonPage(Main, "Hull Generation");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateWiroHullAction");
  QTest::qWait(150);
  auto* Creator = ShownFrame<TCreateWiroHullFrame>("CreateWiroHullFrame");
  ASSERT_NE(Creator, nullptr) << "the creator's panel is in the Attributes window";
  EXPECT_EQ(Creator->Title->text().toStdString(), "Create WiroHull");
  ASSERT_EQ(Creator->ListBox1->count(), 1);
  EXPECT_EQ(Creator->ListBox1->item(0)->text().toStdString(), "Bow");
  EXPECT_FALSE(Creator->CreateButton->isEnabled()) << "one station is too few";
  EXPECT_EQ(FindHull(Form->Document()), nullptr);

  // 2. "Add" opens the popup of the stations not yet picked; "Add All" takes both.
  ClickWidget(Creator->AddButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Creator->AddMenu->isVisible(); }, 2000));
  QAction* All = nullptr;
  QStringList Offered;
  for (QAction* A : Creator->AddMenu->actions()) {
    Offered << A->text();
    if (A->text().remove('&') == "Add All") All = A;
  }
  EXPECT_FALSE(Offered.contains("Bow")) << "a picked station is not offered again";
  ASSERT_NE(All, nullptr) << Offered.join(",").toStdString();
  QTest::mouseClick(Creator->AddMenu, Qt::LeftButton, {}, Creator->AddMenu->actionGeometry(All).center());
  QTest::qWait(150);
  ASSERT_EQ(Creator->ListBox1->count(), 3);
  EXPECT_TRUE(Creator->CreateButton->isEnabled());
  EXPECT_EQ(Creator->CreateButton->text().toStdString(), "Create Surface");
  SaveScreen(Creator->grab().toImage(), "wiro_hull_journey_01_creator_panel");

  // 3. The create button makes the hull through the picks in picking order.
  ClickWidget(Creator->CreateButton);
  QTest::qWait(200);
  TGeoWiroHull* Hull = FindHull(Form->Document());
  ASSERT_NE(Hull, nullptr);
  ASSERT_EQ(Hull->Hull().Curves().Count(), 3);
  EXPECT_EQ(Hull->Hull().Curves().References().GetReference(0)->Name(), "Bow");
  EXPECT_TRUE(Hull->Selected());
  EXPECT_NEAR(SurfaceLength(*Hull), 100, 1e-3) << "stations from 0 to 100";

  // 4. The hull's panel: the length typed into the parameter grid.
  auto* Panel = ShownFrame<TWiroHullFrame>("WiroHullFrame");
  ASSERT_NE(Panel, nullptr) << "the hull's panel is in the Attributes window";
  EXPECT_EQ(Panel->CurveList->count(), 3);
  TZtParameterGrid& Grid = *Panel->ParameterGrid;
  const std::string LbpRow = ParameterRow(Grid, "Length BP") >= 0 ? "Length BP" : "LBP";
  TypeParameter(Grid, LbpRow, "110");
  QTest::qWait(150);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_NEAR(Hull->Hull().Parameters().GetValueByName("LBP"), 110, 1e-9);
  EXPECT_NEAR(SurfaceLength(*Hull), 110, 1e-3) << "the surface is 110 long";

  // 4b. An entrance volume factor: a hull of one panel has no volume control, so the value is
  // only kept and the console window says why; the surface stays as it was.
  const std::string Warning = "Warning: VolumeF% has no effect on " + Hull->GetName() +
                              ": the hull has no entrance volume control";
  TConsoleForm* Console = GetConsoleForm();
  ASSERT_NE(Console, nullptr);
  auto ConsoleHas = [&] {
    const auto& Lines = Console->VCLConsole1()->Lines();
    for (int I = 0; I < Lines.NumLines(); ++I)
      if (Lines.Line(I) == Warning) return true;
    return false;
  };
  EXPECT_FALSE(ConsoleHas());
  const std::string VolumeRow = ParameterRow(Grid, "Entrance Volume Factor") >= 0 ? "Entrance Volume Factor" : "VolumeF%";
  TypeParameter(Grid, VolumeRow, "70");
  QTest::qWait(150);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_NEAR(Hull->Hull().Parameters().GetValueByName("VolumeF%"), 70, 1e-9) << "the value is kept";
  EXPECT_TRUE(ConsoleHas()) << "the console says the factor does nothing";
  EXPECT_NEAR(SurfaceLength(*Hull), 110, 1e-3);

  // 5. "Bulb Parameters" opened, "Apply Bulb" ticked: the bulb stands ahead of the stem.
  TZtGroupBox* BulbGroup = Panel->BulbGroup;
  if (BulbGroup->State() == gsCollapsed) ClickWidget(BulbGroup, QPoint(BulbGroup->width() / 2, 6));
  QTest::qWait(100);
  ASSERT_EQ(BulbGroup->State(), gsExpanded);
  EXPECT_FALSE(Panel->BulbEdits[0]->isEnabled()) << "bulb dimensions wait for the bulb";
  ClickWidget(Panel->ApplyBulb, QPoint(6, Panel->ApplyBulb->height() / 2));
  QTest::qWait(150);
  ASSERT_TRUE(Hull->Hull().MorphBulb());
  const double BulbLength = Hull->Hull().Bulb().BulbLength();
  EXPECT_GT(BulbLength, 0);
  // The nose is an inner control point of the net: the surface stops a little short of it.
  const double WithBulb = SurfaceLength(*Hull);
  EXPECT_GT(WithBulb, 110 + 0.9 * BulbLength);
  EXPECT_LT(WithBulb, 110 + BulbLength + 1e-9);
  ASSERT_TRUE(Panel->BulbEdits[0]->isEnabled());
  EXPECT_FALSE(Panel->UpdateSurface->isEnabled());

  // 6. The bulb's length typed half a metre longer: the bulb changes, the hull waits for "Update Surface".
  const double Longer = BulbLength + 0.5;
  TZtSpinEdit* LengthEdit = Panel->BulbEdits[0];
  QTest::mouseClick(LengthEdit->Editor(), Qt::LeftButton);
  QTest::keyClick(LengthEdit->Editor(), Qt::Key_Home);
  QTest::keyClick(LengthEdit->Editor(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(LengthEdit->Editor(), QString::number(Longer, 'f', 3));
  QTest::keyClick(LengthEdit->Editor(), Qt::Key_Return);
  QTest::qWait(100);
  EXPECT_NEAR(Hull->Hull().Bulb().BulbLength(), Longer, 1e-3);
  EXPECT_TRUE(Panel->UpdateSurface->isEnabled());
  EXPECT_NEAR(SurfaceLength(*Hull), WithBulb, 1e-9) << "not regenerated yet";
  SaveScreen(Panel->grab().toImage(), "wiro_hull_journey_02_hull_panel_bulb");
  ClickWidget(Panel->UpdateSurface);
  QTest::qWait(200);
  const double Updated = SurfaceLength(*Hull);
  EXPECT_NEAR(Updated - WithBulb, 0.5, 0.02) << "the nose half a metre further forward";
  EXPECT_FALSE(Panel->UpdateSurface->isEnabled());
  ClickWidget(Panel->BulbBox, QPoint(6, Panel->BulbBox->height() / 2));
  QTest::qWait(100);
  EXPECT_TRUE(Hull->DrawBulb());
  SaveScreen(Panel->grab().toImage(), "wiro_hull_journey_03_hull_panel");
  SaveScreen(Main.grab().toImage(), "wiro_hull_journey_04_window");

  // 7. File ▸ Save As..., and the saved file read again: the same length and bulb.
  const std::filesystem::path Saved = Shell.Folder / "hull.geo";
  SaveAsFromMenu(Main, Answers, Saved.string());
  ASSERT_TRUE(std::filesystem::exists(Saved));
  const std::string Text = FileText(Saved);
  EXPECT_NE(Text.find("[TWiroHull]"), std::string::npos);
  EXPECT_NE(Text.find("DrawBulb=TRUE\r\n"), std::string::npos);
  TGeometryList Reloaded;
  Reloaded.LoadFromFile(Saved.string());
  TGeoWiroHull* Again = FindHull(Reloaded);
  ASSERT_NE(Again, nullptr);
  EXPECT_TRUE(Again->Hull().MorphBulb());
  EXPECT_TRUE(Again->DrawBulb());
  EXPECT_NEAR(Again->Hull().Bulb().BulbLength(), Longer, 1e-3);
  EXPECT_NEAR(SurfaceLength(*Again), Updated, 1e-3) << "the bulb is stored with three decimals";
}


// The hull made as a user makes it: the bow station picked in the Entities tree, the ribbon's
// WiroHull action, "Add All" in the creator's popup and its create button.
TGeoWiroHull* HullFromTheRibbon(TMainForm& AMain, TViewform& AForm) {
  QTreeWidget* Tree = ShowEntitiesTree();
  if (Tree == nullptr) return nullptr;
  AForm.Document().SelectNone();
  QTest::qWait(100);
  QTreeWidgetItem* Bow = TreeNode(*Tree, "Bow");
  if (Bow == nullptr) return nullptr;
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Bow).center());
  QTest::qWait(150);
  ClickRibbonPage(AMain, "Hull Generation");
  AMain.Actions()->UpdateActions();
  ClickRibbonAction(AMain, "CreateWiroHullAction");
  QTest::qWait(150);
  auto* Creator = ShownFrame<TCreateWiroHullFrame>("CreateWiroHullFrame");
  if (Creator == nullptr) return nullptr;
  ClickWidget(Creator->AddButton);
  if (!QTest::qWaitFor([&] { return Creator->AddMenu->isVisible(); }, 2000)) return nullptr;
  for (QAction* A : Creator->AddMenu->actions())
    if (A->text().remove('&') == "Add All")
      QTest::mouseClick(Creator->AddMenu, Qt::LeftButton, {}, Creator->AddMenu->actionGeometry(A).center());
  QTest::qWait(150);
  ClickWidget(Creator->CreateButton);
  QTest::qWait(200);
  return FindHull(AForm.Document());
}

// The help buttons of the hull's "Bulb Parameters": each opens the help window on the page of its
// own dimension, read from the help pages beside the program; Back returns to the page before.
TEST(WiroHullJourney, TheBulbsHelpButtonsOpenTheirPages) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_wiro_hull_help_journey");
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main, ThreeStations(Shell.Folder));
  ASSERT_NE(Form, nullptr);
  ASSERT_NE(HullFromTheRibbon(Main, *Form), nullptr);
  auto* Panel = ShownFrame<TWiroHullFrame>("WiroHullFrame");
  ASSERT_NE(Panel, nullptr) << "the hull's panel is in the Attributes window";
  TZtGroupBox* BulbGroup = Panel->BulbGroup;
  if (BulbGroup->State() == gsCollapsed) ClickWidget(BulbGroup, QPoint(BulbGroup->width() / 2, 6));
  QTest::qWait(100);
  ASSERT_EQ(BulbGroup->State(), gsExpanded);

  // The page a button opened: its file, its title and the first words of its text.
  auto Shown = [](THelpForm* AHelp) {
    QTextBrowser* Browser = AHelp->WebBrowser1();
    return std::vector<std::string>{QFileInfo(Browser->source().toLocalFile()).fileName().toStdString(),
                                    Browser->documentTitle().toStdString(), Browser->toPlainText().toStdString()};
  };
  struct TCase {
    const char* Button;
    const char* Page;
    const char* Title;
    const char* Words;
  };
  const TCase Cases[] = {
      {"BulbHelp7", "bulb_bar_width.htm", "Bar Width", "Bar Width is the breadth of the flat of the bulb's keel"},
      {"BulbHelp1", "bulb_length_and_tail_beam.htm", "BulbLength and TailBeam", "BulbLength is how far the nose stands ahead"},
      {"BulbHelp3", "bulb_length_and_tail_beam.htm", "BulbLength and TailBeam", "TailBeam is the breadth of the bulb at its tail"},
      {"BulbHelp9", "bulb_soft_nose.htm", "SoftNose", "SoftNose is the breadth of the nose"},
  };
  THelpForm* Help = nullptr;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Button);
    auto* Button = Panel->findChild<QPushButton*>(C.Button);
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->text().toStdString(), "?");
    for (QWidget* Up = Panel->parentWidget(); Up != nullptr; Up = Up->parentWidget())
      if (auto* Scroll = qobject_cast<QScrollArea*>(Up)) Scroll->ensureWidgetVisible(Button);
    QTest::mouseClick(Button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      Help = HelpFormInstance();
      return Help != nullptr && Help->isVisible();
    }, 3000)) << "the help window shows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(Help)[0] == C.Page; }, 2000)) << Shown(Help)[0];
    const std::vector<std::string> Page = Shown(Help);
    EXPECT_EQ(Page[1], C.Title);
    EXPECT_NE(Page[2].find(C.Words), std::string::npos) << Page[2];
    EXPECT_EQ(Page[2].find("not installed"), std::string::npos);
    if (std::string(C.Button) == "BulbHelp7") SaveScreen(Help->grab().toImage(), "wiro_hull_help_bar_width");
  }
  EXPECT_EQ(Help->windowTitle().toStdString(), "Help");
  // Back leads through the pages the buttons opened, in reverse.
  ASSERT_TRUE(Help->BrowseBackAction()->isEnabled());
  auto* Bar = Help->findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(Bar, nullptr);
  ClickWidget(Bar->widgetForAction(Help->BrowseBackAction()));
  QTest::qWait(50);
  EXPECT_EQ(Shown(Help)[0], "bulb_length_and_tail_beam.htm");
}

} // namespace wiro_hull_journey
} // namespace hulvane::testing
