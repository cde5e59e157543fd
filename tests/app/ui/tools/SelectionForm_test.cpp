/*
 * Drives the entity selection window through its list, tree, tool buttons and popup menu, and
 * checks both directions: what an action does to the document and what a document change does to
 * the window. The document reaches the form through Server, which asks the fixture for Active, so
 * a test usually fills Doc, calls Activate() and then builds the form. Doc logs its messages
 * before passing them on, which lets a test count them. The composite surface test brings its own
 * document and does that wiring itself.
 */
#include "app/ui/SelectionForm.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/ui/ToolWindows.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoBox.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "kernel/Box.h"
#include "model/GeometryMessages.h"
#include "model/document/GeometryInterface.h"
#include "app/ui/tools/ToolWindowFixtures.h"
#include "support/WidgetScreens.h"

namespace hulvane::testing {
namespace {

using SelectionFormTest = TToolWindowTest;

// The rect is in viewport coordinates, so a click at this point goes to List->viewport(), after
// the form has been shown and laid out.
QPoint RowCentre(QTableView* View, int Row) { return View->visualRect(View->model()->index(Row, 0)).center(); }

TEST_F(SelectionFormTest, ListShowsNamesKindsAndVisibilityAndTheScreenIsSaved) {
  AddNamed<TSelTestPolyline>(Doc, "Sheer");
  AddNamed<TSelTestSurface>(Doc, "Hull")->SetSelected(true);
  Doc.Add(std::make_unique<TSelTestPolyline>());
  auto* Internal = AddNamed<TSelTestPolyline>(Doc, "Internal");
  // Four entities are in the document, but the one with this flag must stay out of the list, hence
  // the 3 rows expected below.
  Internal->FStyle.Include(gsHiddenData);
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  EXPECT_EQ(Form.windowTitle(), "Entities");
  QTableView* List = Form.ListView();
  ASSERT_EQ(List->model()->rowCount(), 3);
  EXPECT_EQ(List->model()->index(0, 0).data().toString(), "Sheer");
  EXPECT_EQ(List->model()->index(1, 1).data().toString(), "Surface");
  EXPECT_EQ(List->model()->index(2, 0).data().toString(), "unnamed");
  EXPECT_EQ(List->model()->headerData(0, Qt::Horizontal).toString(), "Name");
  // Hull was selected before the form existed, so this checks that the rows take over the
  // selection found in the document, not only later changes.
  EXPECT_TRUE(List->selectionModel()->isRowSelected(1, {}));
  EXPECT_FALSE(List->selectionModel()->isRowSelected(0, {}));
  EXPECT_EQ(Form.Button("ToolButton13")->toolTip(), "Hide Selected and Children");

  const QImage Image = ShowWidget(Form, QSize(280, 260));
  SaveScreen(Image, "selection_form_list");
  // The selected row is painted in the highlight colour.
  const QRect Row1 = List->visualRect(List->model()->index(1, 1)).translated(List->mapTo(&Form, QPoint(0, 0)));
  const QColor Highlight = Form.palette().color(QPalette::Active, QPalette::Highlight);
  EXPECT_GT(CountPixelsNear(Image, Row1, Highlight, 30), 20);
}

TEST_F(SelectionFormTest, ShiftClickOverRowsMakesOneSelectionChange) {
  for (int I = 0; I < 9; ++I) AddNamed<TSelTestPolyline>(Doc, "P" + std::to_string(I));
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  ShowWidget(Form, QSize(260, 320));
  QTableView* List = Form.ListView();
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, RowCentre(List, 3));
  EXPECT_TRUE(Doc.GetObject(3)->Selected());
  Doc.Log.clear();
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(List, 7));
  // The range adds four entities, 4 to 7, to the one already selected, yet one change may be
  // reported, so the form has to bundle them in one update. A depth of 0 afterwards shows that the
  // update was ended again.
  EXPECT_EQ(Doc.Count("TGeoSelectionChange"), 1);
  EXPECT_EQ(Doc.UpdateDepth(), 0);
  EXPECT_EQ(Form.State(), lvNone);
  for (int I = 0; I < 9; ++I) EXPECT_EQ(Doc.GetObject(I)->Selected(), I >= 3 && I <= 7) << I;
  // The document's own selection change shows in the rows.
  Doc.SelectNone();
  EXPECT_FALSE(List->selectionModel()->hasSelection());
}

TEST_F(SelectionFormTest, DoubleClickHidesABoxedEntityAndShowsARenderedOne) {
  auto* Boxed = AddNamed<TSelTestPolyline>(Doc, "Boxed");
  auto* Rendered = AddNamed<TSelTestPolyline>(Doc, "Rendered");
  Rendered->FStyle.Include(gsRender);
  Boxed->SetVisible(vmBoundsBox);
  Rendered->SetVisible(vmRender);
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  ShowWidget(Form, QSize(260, 200));
  QTableView* List = Form.ListView();
  // The view's double click (the synthetic mouse events do not make one reliably).
  emit List->doubleClicked(List->model()->index(0, 0));
  emit List->doubleClicked(List->model()->index(1, 0));
  // The outcome depends on the mode before the double click: a bounds box counts as visible and
  // goes to vmHide, whereas a rendered entity goes to vmShow and is not hidden.
  EXPECT_EQ(int(Boxed->Visible()), int(vmHide));
  EXPECT_EQ(int(Rendered->Visible()), int(vmShow));
}

TEST_F(SelectionFormTest, HideSelectedAndChildrenWithNothingSelectedHidesEverything) {
  auto* Group = AddNamed<TSelTestGroup>(Doc, "G");
  Group->Children.push_back(std::make_unique<TSelTestPolyline>());
  AddNamed<TSelTestPolyline>(Doc, "P");
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  Form.Button("ToolButton13")->click();
  EXPECT_EQ(Group->Visible(), vmHide);
  EXPECT_EQ(Doc.GetObjectByName("P")->Visible(), vmHide);
  // Only the modes of the document's own entities change: G and P become vmHide, and the child
  // inside G keeps vmShow.
  EXPECT_EQ(Group->Children[0]->Visible(), vmShow);
}

TEST_F(SelectionFormTest, TreeKeepsAnExpandedNodeOpenAndCountsTheNewEntity) {
  for (const char* N : {"P1", "P2", "P3"}) AddNamed<TSelTestPolyline>(Doc, N);
  AddNamed<TSelTestSurface>(Doc, "Hull");
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  Form.SetSelectionView(svTreeView);
  QTreeWidget* Tree = Form.TreeView();
  ASSERT_EQ(Tree->topLevelItemCount(), 2);
  EXPECT_EQ(Tree->topLevelItem(0)->text(0), "Polyline (3)");
  // The node is opened before P4 arrives, so the check below fails if the form refills the tree
  // without restoring which nodes were open.
  Tree->topLevelItem(0)->setExpanded(true);
  AddNamed<TSelTestPolyline>(Doc, "P4");
  ASSERT_EQ(Tree->topLevelItemCount(), 2);
  EXPECT_EQ(Tree->topLevelItem(0)->text(0), "Polyline (4)");
  EXPECT_TRUE(Tree->topLevelItem(0)->isExpanded());
  EXPECT_FALSE(Tree->topLevelItem(1)->isExpanded());

  // A click on an entity node selects it alone; on a class node, the class.
  Tree->setCurrentItem(Tree->topLevelItem(0)->child(1));
  EXPECT_TRUE(Doc.GetObjectByName("P2")->Selected());
  EXPECT_EQ(Doc.NumSelected(), 1);
  Tree->setCurrentItem(Tree->topLevelItem(1));
  EXPECT_TRUE(Doc.GetObjectByName("Hull")->Selected());
  EXPECT_EQ(Doc.NumSelected(), 1);

  const QImage Image = ShowWidget(Form, QSize(260, 260));
  SaveScreen(Image, "selection_form_tree");
  EXPECT_GT(CountPixelsNear(Image, QRect(0, 30, 260, 200), QColor(Qt::black), 90), 30); // node texts
}

TEST_F(SelectionFormTest, RenamingInTheTreeShowsTheNameTheDocumentChose) {
  AddNamed<TSelTestPolyline>(Doc, "A");
  AddNamed<TSelTestPolyline>(Doc, "B");
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  Form.SetSelectionView(svTreeView);
  QTreeWidgetItem* Node = Form.TreeView()->topLevelItem(0)->child(1);
  Node->setText(0, "A"); // taken: the document makes it unique
  EXPECT_NE(Doc.GetObject(1)->GetName(), "A");
  // Node is read again after the rename, so the form has to correct the text in this same item;
  // rebuilding the tree in response would leave the pointer dangling.
  EXPECT_EQ(Node->text(0).toStdString(), Doc.GetObject(1)->GetTreeName());
}

TEST_F(SelectionFormTest, DeleteKeyDeletesOnlyWhenNoNameEditorHasTheFocus) {
  AddNamed<TSelTestPolyline>(Doc, "A")->SetSelected(true);
  AddNamed<TSelTestPolyline>(Doc, "B");
  Activate();
  TSelectionForm Form(&Server, SettingsFile);
  ShowWidget(Form, QSize(260, 200));
  QTableView* List = Form.ListView();
  // Renaming: the Delete key edits the name.
  List->edit(List->model()->index(1, 0));
  auto* Editor = List->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(Editor, nullptr);
  Editor->setFocus();
  QTest::keyClick(Editor, Qt::Key_Delete);
  // A is still selected here, so a Delete key taken as a command would leave one entity; 2 shows
  // that the key stayed with the editor.
  EXPECT_EQ(Doc.Count(), 2);
  QTest::keyClick(Editor, Qt::Key_Escape);
  List->setFocus();
  ASSERT_TRUE(Doc.GetObject(0)->Selected());
  QTest::keyClick(List, Qt::Key_Delete);
  EXPECT_EQ(Doc.Count(), 1);
  EXPECT_EQ(Doc.GetObject(0)->GetName(), "B");
}

TEST_F(SelectionFormTest, PresentationSurvivesReopeningAndTheRegistryNamesTheWindow) {
  Activate();
  {
    // The first form ends with this block, so the chosen view has to outlive it; both forms are
    // given the same SettingsFile.
    TSelectionForm Form(&Server, SettingsFile);
    EXPECT_EQ(Form.SelectionView(), svListView);
    Form.SetSelectionView(svTreeView);
  }
  TSelectionForm Again(&Server, SettingsFile);
  EXPECT_EQ(Again.SelectionView(), svTreeView);

  RegisterSelectionForm(&Server);
  QWidget* Window = nullptr;
  ReloadDockedControl("SelectionForm", Window);
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window, GetSelectionForm());
  // Again is still alive at this point, so the null below shows that GetSelectionForm follows the
  // registered window and not just any form of the class.
  delete Window;
  EXPECT_EQ(GetSelectionForm(), nullptr);
  ClearToolWindows();
}

TEST_F(SelectionFormTest, WithoutADocumentNothingIsListedAndTheButtonsDoNothing) {
  AddNamed<TSelTestPolyline>(Doc, "A");
  // Activate() has not been called: Active is still null, so the server has no document to give,
  // although Doc holds an entity.
  TSelectionForm Form(&Server, SettingsFile);
  EXPECT_EQ(Form.ListView()->model()->rowCount(), 0);
  for (const char* B : {"ToolButton1", "ToolButton2", "ToolButton9", "ToolButton6", "ToolButton13"})
    Form.Button(B)->click();
  EXPECT_EQ(Doc.GetObject(0)->Visible(), vmShow);
  EXPECT_EQ(Form.PreparePopup()->actions().size(), 8); // the fixed items only
  // A document that closes leaves no rows behind.
  Activate();
  EXPECT_EQ(Form.ListView()->model()->rowCount(), 1);
  Server.ClearActiveList();
  EXPECT_EQ(Form.ListView()->model()->rowCount(), 0);
}

// The object menu of a selected composite surface, as the selection window's popup shows it.
TEST_F(SelectionFormTest, CompositeSurfaceObjectMenuInThePopup) {
  RegisterCurveEntityClasses();
  RegisterSurfaceEntityClasses();
  TGeometryInterface Real;
  // Real takes the place of the fixture's Doc, so its messages need their own way to the server.
  Real.OnMessage = [this](TGeoMessage& M) { Server.DispatchMessage(M); };
  for (const auto& [Name, X] : {std::pair{"Tank", 0.0}, std::pair{"Hold", 10.0}}) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(4, 2, 2, X, 0, 0);
    Box->SetName(Name);
    Real.Add(std::move(Box));
  }
  auto Composite = std::make_unique<TGeoCompositeSurface>();
  // The composite refers to its parts by name, so these strings must match the names given to the
  // boxes above.
  Composite->Surfaces().Add("Tank");
  Composite->Surfaces().Add("Hold");
  Composite->SetName("Hull");
  TGeometry* C = Real.Add(std::move(Composite));
  C->SetSelected(true);
  // The same two steps as Activate(), for Real: the pointer is set first, as the server reads it
  // through its callback.
  Active = &Real;
  Real.DispatchMessage(std::make_unique<TGeoActiveListChange>());
  TSelectionForm Form(&Server, SettingsFile);
  QMenu* Menu = Form.PreparePopup();
  ASSERT_NE(Menu, nullptr);
  QStringList Items;
  for (QAction* Item : Menu->actions()) {
    Items << (Item->isSeparator() ? QString("-") : Item->text());
    if (Item->text() == "Show Parameters") {
      EXPECT_TRUE(Item->isChecked());
    }
    if (Item->text() == "Show Contours") {
      EXPECT_FALSE(Item->isChecked());
    }
  }
  const QStringList Expected{"Show Attributes...", "-", "Generate Polygon Mesh", "Create Calculation Sections",
                             "Extract Contours", "-", "Show Outline", "Show Parameters", "Show Contours",
                             "Show Calculation Sections", "Show Mirrored"};
  ASSERT_GE(Items.size(), Expected.size());
  EXPECT_EQ(Items.mid(0, Expected.size()), Expected) << Items.join("|").toStdString();
  EXPECT_FALSE(Items.contains("Show Surface Analysis"));

  // popup() returns at once where exec() would block the test; the wait then runs the event loop
  // so that the menu is drawn before it is grabbed.
  Menu->popup(Form.mapToGlobal(QPoint(20, 20)));
  QTest::qWait(150);
  const QImage Image = Menu->grab().toImage();
  Menu->hide();
  SaveScreen(Image, "composite_surface_object_menu");
  EXPECT_GT(CountPixelsNear(Image, Image.rect(), QColor(0, 0, 0), 90), 200) << "no captions drawn";

  // Choosing an item runs the entity's operation.
  const int Count = Real.Count();
  for (QAction* Item : Menu->actions())
    if (Item->text() == "Generate Polygon Mesh") Item->trigger();
  EXPECT_EQ(Real.Count(), Count + 1);
  // Real ends with this test while Server belongs to the fixture, so the pointer is cleared and
  // the change announced first; otherwise the callback would go on handing out a destroyed
  // document.
  Active = nullptr;
  Real.DispatchMessage(std::make_unique<TGeoActiveListChange>());
}

} // namespace
} // namespace hulvane::testing
