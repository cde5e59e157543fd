/*
 * Checks a dialog in which entities are ticked in a tree grouped by class. Execute passes the form
 * to a callback, which plays the user and ends by clicking a button; that button decides the
 * result. The ticks are kept in the dialog's Items(), so they can be read both inside the callback
 * and after it.
 */
#include "app/ui/TreeSelectionDialog.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/ui/tools/ToolWindowFixtures.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace {

using TreeSelectionDialogTest = TToolWindowTest;

// The item's rect starts after the tree's indentation, so 8 pixels in falls on the icon at any
// depth: a left edge of 40 gives x = 48. A node under a collapsed parent has an empty rect, so the
// tree must be expanded first.
QPoint IconPoint(QTreeWidget* Tree, QTreeWidgetItem* Node) {
  const QRect R = Tree->visualItemRect(Node);
  return QPoint(R.left() + 8, R.center().y());
}

QPoint LabelPoint(QTreeWidget* Tree, QTreeWidgetItem* Node) {
  const QRect R = Tree->visualItemRect(Node);
  return QPoint(R.left() + 40, R.center().y());
}

TEST_F(TreeSelectionDialogTest, IconClickAndSpaceToggleLabelClickDoesNotAndCancelKeepsChecks) {
  AddNamed<TSelTestPolyline>(Doc, "Sheer");
  AddNamed<TSelTestPolyline>(Doc, "Chine");
  Doc.Add(std::make_unique<TSelTestPolyline>()); // unnamed: not offered
  AddNamed<TSelTestSurface>(Doc, "Hull");
  TTreeSelectionDialog Dialog(&Doc, {}, nullptr);
  EXPECT_EQ(Dialog.Caption(), "Selection");
  ASSERT_EQ(Dialog.Items().Count(), 3);
  Dialog.Items().SetSelectionByGeometry(Doc.GetObjectByName("Hull"), true);
  Dialog.SetCaption("Spaces");
  QImage Image;
  std::string Title;
  const bool Result = Dialog.Execute([&](TTreeSelectionForm& Form) {
    Title = Form.windowTitle().toStdString();
    QTreeWidget* Tree = Form.TreeView1();
    Tree->expandAll();
    // A failing ASSERT leaves only this lambda, not the test; Image is then still null, which the
    // check after Execute catches.
    ASSERT_EQ(Tree->topLevelItemCount(), 2);
    EXPECT_EQ(Tree->topLevelItem(0)->text(0), "Polyline (2)");
    QTreeWidgetItem* Sheer = Tree->topLevelItem(0)->child(0);
    QTreeWidgetItem* Chine = Tree->topLevelItem(0)->child(1);
    Tree->setCurrentItem(Sheer);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, LabelPoint(Tree, Sheer));
    EXPECT_FALSE(Dialog.Items().GetSelectionByGeometry(Doc.GetObjectByName("Sheer")));
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, IconPoint(Tree, Sheer));
    EXPECT_TRUE(Dialog.Items().GetSelectionByGeometry(Doc.GetObjectByName("Sheer")));
    // A group node changes nothing.
    Tree->setCurrentItem(Tree->topLevelItem(1));
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, IconPoint(Tree, Tree->topLevelItem(1)));
    EXPECT_EQ(Dialog.Selected().Count(), 2);
    // Space toggles and is consumed: the tree does not see it (it would not move either way).
    Tree->setCurrentItem(Chine);
    QTest::keyClick(Tree, Qt::Key_Space);
    EXPECT_TRUE(Dialog.Items().GetSelectionByGeometry(Doc.GetObjectByName("Chine")));
    Image = ShowWidget(Form, QSize(492, 328));
    Form.CancelButton()->click();
  });
  EXPECT_FALSE(Result);
  EXPECT_EQ(Title, "Spaces");
  // Hull was ticked before the dialog opened, Sheer by its icon and Chine by the space bar, which
  // makes 3 in spite of Cancel.
  EXPECT_EQ(Dialog.Selected().Count(), 3); // the checks made stay
  ASSERT_FALSE(Image.isNull());
  SaveScreen(Image, "tree_selection_dialog");
  // The checked glyphs draw their green ticks.
  EXPECT_GT(CountPixelsNear(Image, QRect(0, 0, 120, 150), QColor(0, 120, 0), 40), 10);

  EXPECT_TRUE(Dialog.Execute([](TTreeSelectionForm& Form) { Form.OkButton()->click(); }));
}

} // namespace
} // namespace hulvane::testing
