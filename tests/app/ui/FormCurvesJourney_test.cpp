// A user opens a document holding monohull form curves, picks them in the Entities tree, clears
// "Create Fore End" in their side panel (the stem and the forward lines go), takes that back with
// Ctrl+Z, types a new length into the parameter grid (the breadth and the stem top follow) and
// saves. The dimensions are checked against the ratios the document was written with.
#include "app/ActionTable.h"
#include "app/ui/EntityForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtParameterGrid.h"
#include "hullgen/monohull/GCNMonohullFormCurves.h"
#include "hullgen/monohull/ui/CNMonohullFormCurvesFrame.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <filesystem>
#include <string>

namespace hulvane::testing {
namespace form_curves_journey {

using FC = TCNMonohullFormCurves;

TEST(FormCurvesJourney, TheSidePanelChangesTheEndsUndoablyAndTheGridScalesTheForm) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_form_curves_journey");
  const std::string File = (Shell.Folder / "formcurves.geo").string();
  const std::string Saved = (Shell.Folder / "formcurves_saved.geo").string();
  {
    TGeometryInterface Doc;
    auto* E = static_cast<TGeoCNMonohullFormCurves*>(Doc.Add(std::make_unique<TGeoCNMonohullFormCurves>()));
    E->SetName("Hull");
    E->FormCurves().SetBowStyle(bsRoundedBulb);
    Doc.SaveToFile(File);
  }
  TModalAnswers Answers;
  TMainForm Main;
  TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
  ASSERT_NE(Form, nullptr);
  ASSERT_EQ(Form->Document().Count(), 1);
  auto* Entity = dynamic_cast<TGeoCNMonohullFormCurves*>(Form->Document().GetObject(0));
  ASSERT_NE(Entity, nullptr);
  ASSERT_EQ(Entity->FormCurves().Curves().Count(), 16);

  // The form curves picked in the Entities tree: their panel shows in the Attributes window.
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  QTreeWidgetItem* Class = Tree->topLevelItem(0);
  ASSERT_NE(Class, nullptr);
  QTreeWidgetItem* Item = Class->childCount() > 0 ? Class->child(0) : Class;
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Item).center());
  // A busy X server delivers the click late: wait for what it does, not for a time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Entity->Selected(); }, 10000));
  auto* Frame = ShownAttributesPanel<TCNMonohullFormCurvesFrame>("CNMonohullFormCurvesFrame");
  ASSERT_NE(Frame, nullptr) << "the panel is in the Attributes window";
  TEntityForm* Attributes = GetEntityForm();
  Main.resizeDocks({Attributes}, {760}, Qt::Vertical);
  Main.resizeDocks({Attributes}, {420}, Qt::Horizontal);
  QTest::qWait(150);
  EXPECT_EQ(Frame->ZtEdit1->text(), "Hull");
  EXPECT_TRUE(Frame->CheckBox1->isChecked());
  EXPECT_TRUE(Frame->CheckBox2->isChecked());
  ASSERT_EQ(Frame->ZtParameterGrid1->ParameterCount(), 52);
  SaveScreen(Frame->grab().toImage(), "form_curves_01_panel");
  SaveScreen(Main.grab().toImage(), "form_curves_01_main_window");

  // "Create Fore End" cleared by a click: the stem and the forward lines go, in one undo step.
  Form->Document().UndoManager()->Clear();
  ClickWidget(Frame->CheckBox2, QPoint(6, Frame->CheckBox2->height() / 2));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Entity->EndOptions().Contains(eoForeEnd); }, 10000));
  EXPECT_EQ(Entity->FormCurves().FormCurve(FC::fcStem), nullptr);
  EXPECT_EQ(Entity->FormCurves().FormCurve(FC::fcForwardDeck), nullptr);
  EXPECT_EQ(Entity->FormCurves().Curves().Count(), 11);
  SaveScreen(Main.grab().toImage(), "form_curves_02_aft_end_only");
  ASSERT_TRUE(Form->Document().CanUndo());
  Form->View().setFocus();
  // The actions are brought up to date before the key, as the idle time before a user's next
  // keystroke does: the undo action was disabled while the undo list was empty, and a key that
  // comes sooner than the idle update finds it so now and then.
  Main.Actions()->UpdateActions();
  QTest::qWait(100);
  PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->Document().CanUndo(); }, 10000)) << "one step";
  Entity = dynamic_cast<TGeoCNMonohullFormCurves*>(Form->Document().GetObjectByName("Hull"));
  ASSERT_NE(Entity, nullptr);
  EXPECT_TRUE(Entity->EndOptions().Contains(eoForeEnd));
  EXPECT_EQ(Entity->FormCurves().Curves().Count(), 16);
  EXPECT_EQ(Entity->FormCurves().BowStyle(), bsRoundedBulb) << "the undo brings the whole form back";

  // The length typed into the grid of the panel (shown again for the restored entity): the
  // breadth, depth and the stem top follow the stored ratios.
  // The undo rebuilt the tree: its items are found again.
  ASSERT_TRUE(QTest::qWaitFor([Tree] { return Tree->topLevelItemCount() > 0; }, 2000));
  Class = Tree->topLevelItem(0);
  Tree->expandItem(Class);
  QTest::qWait(50);
  Item = Class->childCount() > 0 ? Class->child(0) : Class;
  ClickWidget(Tree->viewport(), Tree->visualItemRect(Item).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Entity->Selected(); }, 10000));
  QTest::qWait(50);
  Frame = ShownAttributesPanel<TCNMonohullFormCurvesFrame>("CNMonohullFormCurvesFrame");
  ASSERT_NE(Frame, nullptr);
  Form->Document().SetChanged(false);
  TypeParameter(*Frame->ZtParameterGrid1, "Length", "150");
  const FC& Node = Entity->FormCurves();
  EXPECT_DOUBLE_EQ(Node.Length(), 150);
  EXPECT_NEAR(Node.Breadth(), 150 * 0.2, 1e-9);
  EXPECT_NEAR(Node.Depth(), 150 * 0.2 * 0.6, 1e-9);
  const double ST = 1.2 * Node.Depth(), T = Node.DesignDraught();
  const TRPoint* K14 = Entity->FormCurves().KeyPoint(14);
  ASSERT_NE(K14, nullptr);
  EXPECT_NEAR(K14->X, 150 + (ST - T) * 5 / 8.4, 1e-9);
  EXPECT_NEAR(K14->Z, ST, 1e-9);
  EXPECT_TRUE(Form->Document().Changed()) << "a grid edit is not lost on close";
  TZtParameter* Breadth = nullptr;
  for (int32_t I = 0; I < Frame->ZtParameterGrid1->ParameterCount(); ++I)
    if (Frame->ZtParameterGrid1->GetParameter(I)->Name() == "Breadth") Breadth = Frame->ZtParameterGrid1->GetParameter(I);
  ASSERT_NE(Breadth, nullptr);
  SaveScreen(Frame->grab().toImage(), "form_curves_03_length_150");
  SaveScreen(Main.grab().toImage(), "form_curves_03_main_window");

  Form->Document().SaveToFile(Saved);
  TGeometryInterface Reopened;
  Reopened.LoadFromFile(Saved);
  auto* Back = dynamic_cast<TGeoCNMonohullFormCurves*>(Reopened.GetObjectByName("Hull"));
  ASSERT_NE(Back, nullptr);
  EXPECT_DOUBLE_EQ(Back->FormCurves().Length(), 150);
  EXPECT_EQ(Back->FormCurves().BowStyle(), bsRoundedBulb);
}

} // namespace form_curves_journey
} // namespace hulvane::testing
