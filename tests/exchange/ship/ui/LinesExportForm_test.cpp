/*
 * Runs the lines export window on an empty document, on a small ship read from disk, and through
 * its hook. The long test builds on itself: ticks on the first tab fill the export package, then
 * the tree and the view on the second tab select, retype and edit curves of that same package,
 * which is finally saved as a macro. Changing an early step therefore shifts the counts and
 * selections that later steps expect. Helpers find child widgets by object name and turn curve
 * points into view pixels for the clicks.
 */
#include "exchange/ship/ui/LinesExportForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/GCNCurve.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace lines_export_form_tests {

using namespace hulvane;
using namespace hulvane::testing;

const auto* const LinesExportFormEnv = ::testing::AddGlobalTestEnvironment(new GlApplicationEnvironment);

// The document reads the ship's network curves and the polylines.
void RegisterClasses() {
  // The static initialiser runs its lambda on the first call only, so several tests can call this
  // without registering the classes twice. Call it before LoadFromFile.
  static const bool Done = [] {
    RegisterCurveEntityClasses();
    RegisterGeometryClass(GeoCNCurveClass());
    return true;
  }();
  (void)Done;
}

// Searches all descendants for the type and object name. A miss is reported with EXPECT, since
// ASSERT works only in functions that return void, and null still goes back to the caller.
template <class T>
T* Child(QWidget& AForm, const char* AName) {
  T* W = AForm.findChild<T*>(AName);
  EXPECT_NE(W, nullptr) << AName;
  return W;
}

void Click(QCheckBox* ABox) {
  QTest::mouseClick(ABox, Qt::LeftButton, Qt::NoModifier, QPoint(6, ABox->height() / 2));
  QApplication::processEvents();
}

// The action may be given by object name or by its text, as with "User Mode"; if several match,
// the last one wins. The click goes to the bar's own button, so a disabled action stays without
// effect, as it would for a user. A failed ASSERT leaves only this helper, not the test.
void ClickAction(QWidget& AForm, const char* AAction) {
  auto* Bar = Child<QToolBar>(AForm, "ToolBar1");
  QAction* A = nullptr;
  for (QAction* B : Bar->actions())
    if (B->objectName() == AAction || B->text() == AAction) A = B;
  ASSERT_NE(A, nullptr) << AAction;
  QWidget* Button = Bar->widgetForAction(A);
  ASSERT_NE(Button, nullptr);
  QTest::mouseClick(Button, Qt::LeftButton);
  QApplication::processEvents();
}

QTreeWidgetItem* FindItem(QTreeWidget* ATree, const std::function<bool(const QString&)>& AWanted) {
  // Depth first, a parent before its children, so a folder is found ahead of anything inside it.
  // The lambda is held in a std::function because it has to call itself.
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> Find = [&](QTreeWidgetItem* I) -> QTreeWidgetItem* {
    if (AWanted(I->text(0))) return I;
    for (int C = 0; C < I->childCount(); ++C)
      if (QTreeWidgetItem* F = Find(I->child(C))) return F;
    return nullptr;
  };
  for (int R = 0; R < ATree->topLevelItemCount(); ++R)
    if (QTreeWidgetItem* F = Find(ATree->topLevelItem(R))) return F;
  return nullptr;
}

// Opens a folder the way a user does: click on it, then the right arrow key.
void Expand(QTreeWidget* ATree, QTreeWidgetItem* AItem) {
  // An item scrolled out of sight has its rectangle outside the viewport, and the click would miss
  // it.
  ATree->scrollToItem(AItem);
  QTest::mouseClick(ATree->viewport(), Qt::LeftButton, Qt::NoModifier, ATree->visualItemRect(AItem).center());
  QTest::keyClick(ATree, Qt::Key_Right);
  QApplication::processEvents();
}

void ClickItem(QTreeWidget* ATree, QTreeWidgetItem* AItem) {
  ATree->scrollToItem(AItem);
  QTest::mouseClick(ATree->viewport(), Qt::LeftButton, Qt::NoModifier, ATree->visualItemRect(AItem).center());
  QApplication::processEvents();
}

void ClickView(TOpenGLViewWidget* AView, QPoint AAt, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
  QTest::mouseClick(AView, Qt::LeftButton, AModifiers, AAt);
  QApplication::processEvents();
}

// The pixel holds only for the view as it stands now, so callers compute it right at the click and
// do not keep it.
QPoint OnScreenOf(TOpenGLViewWidget* AView, const TMVector& P) {
  const TPoint S = AView->WorldToScreen(P);
  return QPoint(S.X, S.Y);
}

int CurveNodes(QTreeWidget* ATree) {
  int N = 0;
  std::function<void(QTreeWidgetItem*)> Count = [&](QTreeWidgetItem* I) {
    // Counts leaves on the third level or deeper. A folder without curves is a leaf as well, but
    // it has no grandparent and is left out.
    if (I->childCount() == 0 && I->parent() != nullptr && I->parent()->parent() != nullptr) ++N;
    for (int C = 0; C < I->childCount(); ++C) Count(I->child(C));
  };
  for (int R = 0; R < ATree->topLevelItemCount(); ++R) Count(ATree->topLevelItem(R));
  return N;
}

TEST(LinesExportForm, EmptyDocumentOffersNothing) {
  TGeometryInterface Document;
  TLinesExportForm Form;
  Form.LoadGeometry(Document);
  ShowWidget(Form, QSize(1260, 840));
  for (const char* Box : {"CheckBox1", "CheckBox3", "CheckBox5", "CheckBox6"})
    EXPECT_FALSE(Child<QCheckBox>(Form, Box)->isEnabled()) << Box;
  // The knuckle default does not depend on the document, so the box is ticked even here.
  EXPECT_TRUE(Child<QCheckBox>(Form, "CheckBox14")->isChecked());
  EXPECT_EQ(Form.LinesFile().Count(), 0);
  EXPECT_EQ(CurveNodes(Child<QTreeWidget>(Form, "TreeView1")), 0);
  Form.close();
}

// The typed small ship, a polyline and a polyline list "Hull" of four sections, driven by clicks
// on both tabs.
TEST(LinesExportForm, TypedShipOnBothTabs) {
  RegisterClasses();
  TGeometryInterface Document;
  Document.LoadFromFile((std::filesystem::path(HULVANE_TEST_DATA) / "exchange" / "ship" / "lines_ship.geo").string());
  auto* Sheer = static_cast<TGeoPline*>(Document.Add(std::make_unique<TGeoPline>()));
  Sheer->SetName("Sheer");
  // Three points, so that point 1 is an interior one; its type is what the knuckle box is seen to
  // change below.
  for (const TMVector& P : std::vector<TMVector>{{5.5, 4, 6.5}, {45, 5, 6.5}, {90, 0, 7}}) Sheer->Polyline().Add(std::make_unique<TRPoint>(P));
  auto* Hull = static_cast<TGeoPList*>(Document.Add(std::make_unique<TGeoPList>()));
  Hull->SetName("Hull");
  for (int I = 0; I < 4; ++I) {
    auto Line = std::make_unique<TPolyline>();
    for (const TMVector& P : std::vector<TMVector>{{25.0 + 5 * I, 0, 8}, {25.0 + 5 * I, 3, 9}, {25.0 + 5 * I, 4, 10}})
      Line->Add(std::make_unique<TRPoint>(P));
    Hull->PolyList().Add(std::move(Line));
  }

  TLinesExportForm Form;
  Form.LoadGeometry(Document);
  ShowWidget(Form, QSize(1260, 840));
  auto* Polylines = Child<QCheckBox>(Form, "CheckBox1");
  auto* Lists = Child<QCheckBox>(Form, "CheckBox3");
  auto* Crossnet = Child<QCheckBox>(Form, "CheckBox6");
  EXPECT_TRUE(Polylines->isEnabled());
  EXPECT_TRUE(Lists->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(Form, "CheckBox5")->isEnabled());
  EXPECT_TRUE(Crossnet->isEnabled());

  // Polylines, knuckled by default: the resampling controls stay off until that box is cleared.
  Click(Polylines);
  auto* Knuckled = Child<QCheckBox>(Form, "CheckBox14");
  const std::vector<QWidget*> Resampling = {Child<QCheckBox>(Form, "CheckBox2"), Child<QDoubleSpinBox>(Form, "ZtSpinEdit1"),
                                            Child<QCheckBox>(Form, "CheckBox7"), Child<QDoubleSpinBox>(Form, "ZtSpinEdit5")};
  for (QWidget* W : Resampling) EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_TRUE(Child<QCheckBox>(Form, "CheckBox9")->isEnabled());
  // ASSERT, because the next line uses curve 0 and must not run without it.
  ASSERT_EQ(Form.LinesFile().Count(), 1);
  EXPECT_EQ(Form.LinesFile().GetCurve(0)->GetPoint(1)->PointType(), lpKnuckle);
  Click(Knuckled);
  for (QWidget* W : Resampling) EXPECT_TRUE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_EQ(Form.LinesFile().GetCurve(0)->GetPoint(1)->PointType(), lpOrdinary);
  // Ticked again, so that the rest of the test runs with the default.
  Click(Knuckled);

  Click(Lists);
  // One curve from the polyline and one from each of the four lines in the list.
  EXPECT_EQ(Form.LinesFile().Count(), 5);
  Click(Crossnet);
  QTest::mouseClick(Child<QPushButton>(Form, "Button1"), Qt::LeftButton);
  Click(Child<QCheckBox>(Form, "CheckBox11"));
  Click(Child<QCheckBox>(Form, "CheckBox12"));
  // A reference to the form's own package, so changes made later through the tree and the view
  // show up here.
  const TTribonLinesExportPackage& Package = Form.LinesFile();
  int Stems = 0, Sections = 0, Fwd = 0;
  for (int I = 0; I < Package.Count(); ++I) {
    // Each comparison adds 0 or 1, so one pass counts all three types; other types, such as the
    // polylines, are passed over.
    Stems += Package.GetCurve(I)->CurveType() == lcStem;
    Sections += Package.GetCurve(I)->CurveType() == lcSection;
    Fwd += Package.GetCurve(I)->CurveType() == lcPMBFwd;
  }
  EXPECT_EQ(Stems, 1);
  EXPECT_EQ(Sections, 2);
  EXPECT_EQ(Fwd, 1);
  QApplication::processEvents();
  SaveScreen(Form.grab().toImage(), "lines_export_options");

  // The second tab, its folders opened by the user.
  auto* Tabs = Child<QTabWidget>(Form, "PageControl1");
  QTest::mouseClick(Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, Tabs->tabBar()->tabRect(1).center());
  ASSERT_EQ(Tabs->currentIndex(), 1);
  auto* Tree = Child<QTreeWidget>(Form, "TreeView1");
  // Folder names are compared whole, whereas the curve items below are found by the start or end
  // of their text.
  for (const char* Folder : {"Boundary", "Section", "Pline"})
    Expand(Tree, FindItem(Tree, [&](const QString& T) { return T == Folder; }));
  // The index in the brackets counts from 0, so Hull[3] is the fourth line of the list.
  QTreeWidgetItem* Fourth = FindItem(Tree, [](const QString& T) { return T.endsWith(" (Hull[3])"); });
  ASSERT_NE(Fourth, nullptr);
  EXPECT_TRUE(Fourth->text(0).startsWith("Pl"));

  // Retyping through the tree's menu: a section becomes a polyline.
  QTreeWidgetItem* Section = FindItem(Tree, [](const QString& T) { return T.startsWith("20.000"); });
  ASSERT_NE(Section, nullptr);
  ClickItem(Tree, Section);
  ASSERT_NE(Form.Selected(), nullptr);
  EXPECT_EQ(Form.Selected()->CurveType(), lcSection);
  TTribonLinesCurve* Picked = Form.Selected();
  QMenu* Menu = Form.TypeMenu();
  // Set before the right click, because an open menu may run an event loop of its own and hold up
  // the lines after it. The timer fires inside that loop and picks the entry.
  QTimer::singleShot(200, [&] {
    for (QAction* A : Menu->actions()) {
      if (A->text() == "Change to Stem") EXPECT_FALSE(A->isEnabled()); // the stem is taken
    }
    // A second pass, so that the Stem entry has been checked before the click retypes the curve,
    // whatever the order of the menu.
    for (QAction* A : Menu->actions())
      if (A->text() == "Change to Pline") {
        EXPECT_TRUE(A->isEnabled());
        QTest::mouseClick(Menu, Qt::LeftButton, Qt::NoModifier, Menu->actionGeometry(A).center());
      }
  });
  // A right click: the press, then the context menu request the window system sends with it.
  const QPoint At = Tree->visualItemRect(Section).center();
  QTest::mousePress(Tree->viewport(), Qt::RightButton, Qt::NoModifier, At);
  QContextMenuEvent Request(QContextMenuEvent::Mouse, At, Tree->viewport()->mapToGlobal(At));
  QApplication::sendEvent(Tree->viewport(), &Request);
  QTest::mouseRelease(Tree->viewport(), Qt::RightButton, Qt::NoModifier, At);
  // 600 ms outlasts the timer's 200, so its lambda has run before the checks, whether or not the
  // menu held up the event above.
  QTest::qWait(600);
  EXPECT_EQ(Picked->CurveType(), lcPolyline);
  // Retyping changes the curve in place: the pointer stays valid and the selection stays on it.
  EXPECT_EQ(Form.Selected(), Picked);

  // Point editing on that curve in the view (user mode): an end and an interior point picked,
  // "Set as Knuckle Point" changes only the interior one.
  auto* View = Child<TOpenGLViewWidget>(Form, "View");
  ClickAction(Form, "User Mode");
  // This action toggles point editing, which works on the selected curve; it is clicked again
  // further down to return to picking curves.
  ClickAction(Form, "ModifyPointTypesAction");
  ASSERT_TRUE(Form.EditSelected());
  // An interior index for three points or more: 1 of 3, 2 of 4.
  const int Middle = Picked->Count() / 2;
  // Noted before the edit, so that the end point is compared with what it was and not with a fixed
  // type.
  const TTribonLinesPointType EndType = Picked->First()->PointType();
  ClickView(View, OnScreenOf(View, Picked->First()->Position()));
  // Ctrl adds to the selection, so both points are selected when the knuckle action runs.
  ClickView(View, OnScreenOf(View, Picked->GetPoint(Middle)->Position()), Qt::ControlModifier);
  EXPECT_TRUE(Picked->First()->Selected());
  EXPECT_TRUE(Picked->GetPoint(Middle)->Selected());
  ClickAction(Form, "SetKnuckleAction");
  EXPECT_EQ(Picked->GetPoint(Middle)->PointType(), lpKnuckle);
  EXPECT_EQ(Picked->First()->PointType(), EndType);
  SaveScreen(Form.grab().toImage(), "lines_export_point_editing");

  // Picking curves: near one selects it, more than 20 pixels from every curve clears.
  ClickAction(Form, "ModifyPointTypesAction");
  ASSERT_FALSE(Form.EditSelected());
  TTribonLinesCurve* Stem = nullptr;
  for (int I = 0; I < Package.Count(); ++I)
    if (Package.GetCurve(I)->CurveType() == lcStem) Stem = Package.GetCurve(I);
  ASSERT_NE(Stem, nullptr);
  // The offset is about 4.2 pixels, well within the 20 at which a curve is still picked.
  ClickView(View, OnScreenOf(View, Stem->GetPoint(Stem->Count() / 2)->Position()) + QPoint(3, 3));
  EXPECT_EQ(Form.Selected(), Stem);
  SaveScreen(Form.grab().toImage(), "lines_export_tree");
  const QPoint Far(4, View->height() - 4);
  // Makes sure the spot really is more than 20 pixels from each curve; otherwise the click could
  // pick one and the check for a cleared selection would fail for the wrong reason.
  for (int I = 0; I < Package.Count(); ++I)
    ASSERT_GT(Package.GetCurve(I)->SelectByPoint(TPoint{Far.x(), Far.y()}, *View), 20);
  ClickView(View, Far);
  EXPECT_EQ(Form.Selected(), nullptr);
  // The tree follows the view: clearing the curve there clears the item here.
  EXPECT_TRUE(Tree->selectedItems().isEmpty());

  // The macro written by the window's package.
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "lines_export_form";
  // Files left by an earlier run would satisfy the existence checks even if nothing were saved.
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir);
  Form.SaveToFile((Dir / "ship.mac").string());
  EXPECT_TRUE(std::filesystem::exists(Dir / "ship.mac"));
  // Saving the macro also writes this data file beside it.
  EXPECT_TRUE(std::filesystem::exists(Dir / "EXPT0001.dat"));
  std::filesystem::remove_all(Dir);
  Form.close();
}

// The command's window hook opens the form on the document and closes with it.
TEST(LinesExportForm, HookOpensTheWindowOnTheDocument) {
  RegisterLinesExportForm([] { return TLinesExportColors{}; });
  RegisterClasses();
  TGeometryInterface Document;
  Document.LoadFromFile((std::filesystem::path(HULVANE_TEST_DATA) / "exchange" / "ship" / "lines_ship.geo").string());
  bool Seen = false;
  // The hook call below returns only once the form closes, so the timer inspects the form and then
  // presses Escape. If no such form is active, Seen stays false and the test fails.
  QTimer::singleShot(300, [&] {
    auto* Form = dynamic_cast<TLinesExportForm*>(QApplication::activeModalWidget());
    if (Form == nullptr) return;
    // With an empty document CheckBox6 is disabled, so finding it enabled shows that the form has
    // loaded this one.
    Seen = Child<QCheckBox>(*Form, "CheckBox6")->isEnabled() && Form->windowTitle() == "Export Lines Macro";
    QTest::keyClick(Form, Qt::Key_Escape);
  });
  ExportLinesMacroFormHook()(Document);
  EXPECT_TRUE(Seen);
  ExportLinesMacroFormHook() = nullptr;
}

} // namespace lines_export_form_tests
