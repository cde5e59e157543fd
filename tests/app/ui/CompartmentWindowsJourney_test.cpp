// A user opens a hull with three tanks, a group and an opening to the sea, and works through the
// compartment windows of the Subdivision and Compartments ribbon page: edits a tank's permeability
// in the Permeabilities window (the tank inside it keeps its actual value), picks compartments in
// the Hierarchy window and expands it, renames the group in the Groups window by a double click
// (the opening follows it) and hides and shows it from the tree's popup menu, picks the opening in
// the Openings window, and draws the Permeability Plot with a setup of their own, copying it as a
// PDF and printing it to a file. The document saved and read back carries the new permeability, the group and the setup; net volumes are measured against the boxes' own sizes.
#include "analysis/ContentReports.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"
#include "spaces/GeoSetup.h"
#include "spaces/ui/CompartmentForms.h"
#include "spaces/ui/ViewWinAPIWidget.h"
#include "support/BoxCompartments.h"
#include "support/WidgetScreens.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace hulvane::testing {
namespace compartment_windows_journey {

const TBoxSpec Boxes[] = {{"Hull", 0, 40, -5, 5, 0, 10, 1},
                          {"Tank1", 5, 15, -4, 4, 0, 6, -0.85},
                          {"Tank2", 20, 30, -4, 4, 0, 6, -0.6},
                          {"Inner", 22, 26, -1, 1, 1, 3, -0.35},
                          {"Tank3", 32, 38, -3, 3, 1, 5, -0.95}};

void WriteDocument(const std::string& APath) {
  TGeometryInterface Doc;
  for (const TBoxSpec& B : Boxes) Doc.Add(MakeBoxCompartment(B));
  Doc.BeginUpdate({});
  auto G = std::make_unique<TGeoOpenGroup>();
  G->SetName("AftGroup");
  auto* Group = static_cast<TGeoOpenGroup*>(Doc.Add(std::move(G)));
  Group->Add(Doc.GetObjectByName("Tank1"));
  Doc.EndUpdate(false);
  auto O = std::make_unique<TGeoOpening>();
  O->SetName("Door");
  for (double Z : {4.0, 5.0}) {
    auto S = std::make_unique<TPolyline>();
    S->Add(10, 4, Z);
    S->Add(12, 4, Z);
    O->Sections().Add(std::move(S));
  }
  auto* Opening = static_cast<TGeoOpening*>(Doc.Add(std::move(O)));
  Opening->Connection().SetGroupAName("AftGroup");
  Opening->Connection().SetGroupBName("SEA");
  Doc.SaveToFile(APath);
}

template <typename T>
T* OpenWindow(TMainForm& AMain, const char* AAction) {
  AMain.Actions()->UpdateActions();
  ClickRibbonPage(AMain, "Subdivision and Compartments (Beta)");
  ClickRibbonMenuAction(AMain, "RibbonCompartmentsMenu", AAction);
  QTest::qWait(150);
  T* Window = nullptr;
  for (QDockWidget* Dock : AMain.findChildren<QDockWidget*>())
    if (auto* Found = dynamic_cast<T*>(Dock)) Window = Found;
  if (Window == nullptr || !QTest::qWaitFor([Window] { return Window->isVisible(); }, 2000)) return nullptr;
  return Window;
}

void CloseWindow(QDockWidget& AWindow) {
  auto* Close = AWindow.findChild<QAbstractButton*>("DockCloseButton");
  ASSERT_NE(Close, nullptr);
  ClickWidget(Close);
  QTest::qWait(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ClickToolBarAction(QToolBar& ABar, QAction* AAction) {
  QWidget* Button = ABar.widgetForAction(AAction);
  ASSERT_NE(Button, nullptr) << AAction->text().toStdString();
  QTest::mouseClick(Button, Qt::LeftButton);
  QTest::qWait(50);
}

QTreeWidgetItem* FindItem(QTreeWidget& ATree, const QString& AText) {
  const QList<QTreeWidgetItem*> Items = ATree.findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
  return Items.isEmpty() ? nullptr : Items.first();
}

void ClickItem(QTreeWidget& ATree, QTreeWidgetItem* AItem) {
  ASSERT_NE(AItem, nullptr);
  ATree.scrollToItem(AItem);
  QTest::mouseClick(ATree.viewport(), Qt::LeftButton, {}, ATree.visualItemRect(AItem).center());
  QTest::qWait(80);
}

// A user's double click: the first press and release, then the second press that the system
// reports as a double click.
void DoubleClickItem(QTreeWidget& ATree, QTreeWidgetItem* AItem) {
  ASSERT_NE(AItem, nullptr);
  const QPoint At = ATree.visualItemRect(AItem).center();
  QTest::mousePress(ATree.viewport(), Qt::LeftButton, {}, At);
  QTest::mouseRelease(ATree.viewport(), Qt::LeftButton, {}, At);
  QTest::mouseDClick(ATree.viewport(), Qt::LeftButton, {}, At);
}

// The right button's click on an item, and the menu request the window system makes of it.
QMenu* OpenTreePopup(QTreeWidget& ATree, QTreeWidgetItem* AItem) {
  if (AItem == nullptr) return nullptr;
  const QPoint On = ATree.visualItemRect(AItem).center();
  QTest::mouseClick(ATree.viewport(), Qt::RightButton, {}, On);
  QContextMenuEvent Request(QContextMenuEvent::Mouse, On, ATree.viewport()->mapToGlobal(On));
  QApplication::sendEvent(ATree.viewport(), &Request);
  QMenu* Popup = nullptr;
  QTest::qWaitFor(
      [&] {
        Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return Popup != nullptr && Popup->isVisible();
      },
      3000);
  return Popup;
}

int RowOf(QTableWidget& AGrid, const QString& AName) {
  for (int R = 0; R < AGrid.rowCount(); ++R)
    if (AGrid.item(R, 0) != nullptr && AGrid.item(R, 0)->text() == AName) return R;
  return -1;
}

double NetVolume(TGeometryList& AList, const char* AName) {
  auto* C = dynamic_cast<TGeoPList*>(AList.GetObjectByName(AName));
  return C != nullptr ? CompartmentVolumeInformation(*C).VNet : 0;
}

TEST(CompartmentWindowsJourney, PermeabilitiesHierarchyGroupsOpeningsAndThePlotFromTheRibbon) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_compartment_windows_journey");
  SetCompartmentFormsSettingsFile((Shell.Folder / "forms.settings").string());
  const std::string File = (Shell.Folder / "tanks.geo").string();
  const std::filesystem::path Saved = Shell.Folder / "tanks_saved.geo";
  WriteDocument(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    TGeometryInterface& Document = Form->Document();
    TModalAnswers Answers;

    // Permeabilities: tank 2 from -0.6 to -0.85 with its children kept.
    TPermeabilityForm* Perm = OpenWindow<TPermeabilityForm>(Main, "PermeabilitiesAction");
    ASSERT_NE(Perm, nullptr);
    Perm->resize(420, 300);
    QTableWidget& Grid = *Perm->Grid;
    ASSERT_EQ(Grid.rowCount(), 5);
    EXPECT_EQ(Grid.horizontalHeaderItem(2)->text(), "Actual Perm");
    EXPECT_EQ(Grid.item(0, 2)->text(), "") << "the hull's actual value is 0";
    const int Row = RowOf(Grid, "Tank2");
    ASSERT_GE(Row, 0);
    EXPECT_EQ(Grid.item(Row, 1)->text(), "-0.600");
    EXPECT_EQ(Grid.item(RowOf(Grid, "Inner"), 2)->text(), "-0.95");
    EXPECT_TRUE(Perm->PermBut->isChecked());
    Grid.scrollToItem(Grid.item(Row, 1));
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Grid.visualItemRect(Grid.item(Row, 1)).center());
    QTest::qWait(80);
    EXPECT_TRUE(Document.GetObjectByName("Tank2")->Selected()) << "a row selects its list";
    Grid.setFocus();
    // Typing starts the cell's editor with the first character.
    QTest::keyClick(&Grid, '-');
    QTest::qWait(80);
    auto* Editor = Grid.findChild<QLineEdit*>();
    ASSERT_NE(Editor, nullptr) << "the permeability cell opens its editor " << Grid.currentRow() << ","
                               << Grid.currentColumn() << " focus "
                               << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QTest::keyClicks(Editor, "0.85");
    EXPECT_EQ(Editor->text(), "-0.85");
    QTest::keyClick(Editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid.item(RowOf(Grid, "Tank2"), 1)->text() == "-0.850"; }, 2000));
    auto* Tank2 = dynamic_cast<TGeoPList*>(Document.GetObjectByName("Tank2"));
    ASSERT_NE(Tank2, nullptr);
    EXPECT_DOUBLE_EQ(Tank2->Permeability(), -0.85);
    EXPECT_EQ(Grid.item(RowOf(Grid, "Inner"), 2)->text(), "-0.95") << "the inner tank keeps its actual value";
    EXPECT_NEAR(dynamic_cast<TGeoPList*>(Document.GetObjectByName("Inner"))->Permeability(), -0.1, 1e-12);
    SaveScreen(Perm->grab().toImage(), "compartment_windows_01_permeabilities");
    CloseWindow(*Perm);

    // Hierarchy: the hull with its tanks, the inner tank under tank 2; expanded and picked.
    THierarchyForm* Hierarchy = OpenWindow<THierarchyForm>(Main, "HierarchyAction");
    ASSERT_NE(Hierarchy, nullptr);
    ASSERT_NE(Hierarchy->EmptyHint, nullptr);
    EXPECT_FALSE(Hierarchy->EmptyHint->isVisible()) << "the hint shows only while nothing is listed";
    Hierarchy->resize(274, 400);
    QTreeWidget& Tree = *Hierarchy->Tree;
    ASSERT_EQ(Tree.topLevelItemCount(), 1);
    EXPECT_EQ(Tree.topLevelItem(0)->text(0), "Hull");
    EXPECT_EQ(Tree.topLevelItem(0)->childCount(), 3);
    ClickToolBarAction(*Hierarchy->ToolBar, Hierarchy->ExpandAction);
    EXPECT_EQ(Hierarchy->TreeMode(), tmExpanded);
    QTreeWidgetItem* Inner = FindItem(Tree, "Inner");
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(Inner->parent()->text(0), "Tank2");
    EXPECT_TRUE(Inner->parent()->isExpanded());
    ClickItem(Tree, FindItem(Tree, "Tank3"));
    EXPECT_TRUE(Document.GetObjectByName("Tank3")->Selected());
    SaveScreen(Hierarchy->grab().toImage(), "compartment_windows_02_hierarchy");
    CloseWindow(*Hierarchy);
    // The mode is kept for the next window.
    Hierarchy = OpenWindow<THierarchyForm>(Main, "HierarchyAction");
    ASSERT_NE(Hierarchy, nullptr);
    EXPECT_EQ(Hierarchy->TreeMode(), tmExpanded);
    EXPECT_TRUE(Hierarchy->ExpandAction->isChecked());
    CloseWindow(*Hierarchy);

    // Openings: the door to the sea; picking it isolates it.
    TOpeningsForm* Openings = OpenWindow<TOpeningsForm>(Main, "OpeningsAction");
    ASSERT_NE(Openings, nullptr);
    QTreeWidget& OpeningTree = *Openings->Tree;
    ASSERT_EQ(OpeningTree.topLevelItemCount(), 1);
    QTreeWidgetItem* Door = OpeningTree.topLevelItem(0);
    ASSERT_EQ(Door->childCount(), 2);
    EXPECT_EQ(Door->child(0)->text(0), "AftGroup");
    EXPECT_EQ(Door->child(1)->text(0), "SEA");
    Document.SelectNone();
    QTest::qWait(50);
    ClickItem(OpeningTree, Door);
    TGeometry* DoorEntity = Document.GetObjectByName("Door");
    EXPECT_TRUE(DoorEntity->Selected());
    EXPECT_EQ(Document.GetObjectByName("AftGroup")->Visible(), vmHide);
    SaveScreen(Openings->grab().toImage(), "compartment_windows_04_openings");
    CloseWindow(*Openings);

    // Groups: the group with its member, picked.
    TGroupsForm* Groups = OpenWindow<TGroupsForm>(Main, "GroupsAction");
    ASSERT_NE(Groups, nullptr);
    QTreeWidget& GroupTree = *Groups->Tree;
    ASSERT_EQ(GroupTree.topLevelItemCount(), 1);
    QTreeWidgetItem* GroupItem = GroupTree.topLevelItem(0);
    EXPECT_EQ(GroupItem->text(0), "AftGroup");
    ASSERT_EQ(GroupItem->childCount(), 1);
    EXPECT_EQ(GroupItem->child(0)->text(0), "Tank1");
    ClickItem(GroupTree, GroupItem);
    EXPECT_TRUE(Document.GetObjectByName("AftGroup")->Selected());
    // Renamed in place: a double click opens the name's editor, Return stores the name, and the
    // opening to the sea follows the group.
    ASSERT_EQ(GroupTree.topLevelItemCount(), 1);
    DoubleClickItem(GroupTree, GroupTree.topLevelItem(0));
    QLineEdit* NameEditor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          NameEditor = GroupTree.viewport()->findChild<QLineEdit*>();
          return NameEditor != nullptr && NameEditor->isVisible();
        },
        2000))
        << "the double click opens the name's editor";
    QTest::qWait(300);
    ASSERT_TRUE(NameEditor->isVisible()) << "the editor outlives the tree's refresh";
    NameEditor->selectAll();
    QTest::keyClicks(NameEditor, "Hold");
    QTest::keyClick(NameEditor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Document.GetObjectByName("Hold") != nullptr; }, 2000));
    EXPECT_EQ(Document.GetObjectByName("AftGroup"), nullptr);
    EXPECT_EQ(static_cast<TGeoOpening*>(DoorEntity)->Connection().Description(), "Hold <-> SEA");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return GroupTree.topLevelItemCount() == 1 && GroupTree.topLevelItem(0)->text(0) == "Hold"; }, 2000));
    SaveScreen(Groups->grab().toImage(), "compartment_windows_03_groups");
    // The tree's popup: the group's own menu on top, then the selection and visibility items.
    QAction* Hide = nullptr;
    QMenu* GroupPopup = OpenTreePopup(GroupTree, GroupTree.topLevelItem(0));
    ASSERT_NE(GroupPopup, nullptr);
    QStringList Captions;
    for (QAction* A : GroupPopup->actions()) {
      if (!A->isSeparator()) Captions << A->text().remove('&');
      if (A->text() == "Hide") Hide = A;
    }
    EXPECT_TRUE(Captions.contains("Show Attributes...")) << Captions.join(", ").toStdString();
    EXPECT_GT(Captions.indexOf("Select All"), Captions.indexOf("Show Attributes...")) << Captions.join(", ").toStdString();
    ASSERT_NE(Hide, nullptr);
    SaveScreen(GroupPopup->grab().toImage(), "compartment_windows_03b_groups_popup");
    QTest::mouseClick(GroupPopup, Qt::LeftButton, {}, GroupPopup->actionGeometry(Hide).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Document.GetObjectByName("Hold")->Visible() == vmHide; }, 2000))
        << "Hide hides the selected group";
    GroupPopup = OpenTreePopup(GroupTree, GroupTree.topLevelItem(0));
    ASSERT_NE(GroupPopup, nullptr);
    QAction* Show = nullptr;
    for (QAction* A : GroupPopup->actions())
      if (A->text() == "Show") Show = A;
    ASSERT_NE(Show, nullptr);
    QTest::mouseClick(GroupPopup, Qt::LeftButton, {}, GroupPopup->actionGeometry(Show).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Document.GetObjectByName("Hold")->Visible() != vmHide; }, 2000))
        << "Show with nothing selected shows everything";
    CloseWindow(*Groups);

    // The plot, with a setup of the user's own.
    bool Plotted = false;
    const std::filesystem::path Pdf = Shell.Folder / "plot.pdf";
    Answers.Then([&](QWidget& ADialog) {
      auto* Plot = dynamic_cast<TPermForm*>(&ADialog);
      ASSERT_NE(Plot, nullptr) << ADialog.metaObject()->className();
      EXPECT_EQ(Plot->windowTitle(), "Permeability Plot");
      EXPECT_EQ(Plot->SetupEdit->text(), "Z=1 Z=3 Z=5 Z=7 Z=10 Z=12 PROF");
      ASSERT_NE(Plot->Drawing(), nullptr);
      // Six plans of the hull and the tanks each cuts, and the profile.
      EXPECT_GT(Plot->Drawing()->Count(), 7);
      Plot->SetupEdit->selectAll();
      QTest::keyClicks(Plot->SetupEdit, "(Z=2 Z=4) PROF (X=10 X=25 X=35)");
      QTest::mouseClick(Plot->UpdateButton, Qt::LeftButton);
      QTest::qWait(200);
      // At Z = 2 the hull and all four tanks, at Z = 4 all but the inner tank (1..3 high); the
      // profile at Y = 0.1 all five; the sections the hull and one tank each, and the inner tank
      // at X = 25.
      EXPECT_EQ(Plot->Drawing()->Count(), (5 + 4) + 5 + (2 + 3 + 2));
      QTest::qWait(100);
      SaveScreen(Plot->View->Picture(), "compartment_windows_05_permeability_plot");
      Plot->View->setFocus();
      QTest::keyClick(Plot->View, Qt::Key_C, Qt::ControlModifier);
      const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
      ASSERT_NE(Copied, nullptr);
      const QByteArray Bytes = Copied->data("application/pdf");
      std::ofstream(Pdf, std::ios::binary).write(Bytes.constData(), Bytes.size());
      Plotted = true;
      // Print, to a file through the print dialog.
      QTest::mouseClick(Plot->PrintButton, Qt::LeftButton);
      QTest::keyClick(Plot, Qt::Key_Escape);
    });
    const std::filesystem::path Printed = Shell.Folder / "printed_plot.pdf";
    Answers.Then(PrintToFile(Printed.string()));
    Main.Actions()->UpdateActions();
    ClickRibbonMenuAction(Main, "RibbonCompartmentsMenu", "PermeabilityPlotAction");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 15000));
    EXPECT_TRUE(Plotted);
    ASSERT_TRUE(std::filesystem::exists(Pdf));
    const std::string Info = "pdfinfo '" + Pdf.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(Info.c_str()), 0) << "pdfinfo reads the plot's PDF";
    ASSERT_EQ(Answers.Seen.size(), 2u);
    EXPECT_EQ(Answers.Seen[1].Class, "QPrintDialog");
    ASSERT_TRUE(std::filesystem::exists(Printed)) << "the print button prints the plot";
    const std::string PrintedInfo = "pdfinfo '" + Printed.string() + "' | grep -q '^Pages: *1$'";
    EXPECT_EQ(std::system(PrintedInfo.c_str()), 0) << "one printed page";

    // File ▸ Save As...
    SaveAsFromMenu(Main, Answers, Saved.string());
    ASSERT_TRUE(std::filesystem::exists(Saved));
  }
  TGeometryInterface Read;
  Read.LoadFromFile(Saved.string());
  auto* Tank2 = dynamic_cast<TGeoPList*>(Read.GetObjectByName("Tank2"));
  ASSERT_NE(Tank2, nullptr);
  EXPECT_DOUBLE_EQ(Tank2->Permeability(), -0.85);
  EXPECT_NE(Read.GetObjectByName("Hold"), nullptr);
  auto* ReadDoor = dynamic_cast<TGeoOpening*>(Read.GetObjectByName("Door"));
  ASSERT_NE(ReadDoor, nullptr);
  EXPECT_EQ(ReadDoor->Connection().Description(), "Hold <-> SEA");
  auto* Setup = dynamic_cast<TGeoSetup*>(Read.GetObjectByName("Setup"));
  ASSERT_NE(Setup, nullptr);
  EXPECT_EQ(Setup->Setup(), "(Z=2 Z=4) PROF (X=10 X=25 X=35)");
  // Net volumes: each box's length x breadth x depth times its own permeability.
  for (const char* Name : {"Tank1", "Tank2", "Tank3"}) {
    SCOPED_TRACE(Name);
    const TBoxSpec* B = nullptr;
    for (const TBoxSpec& S : Boxes)
      if (S.Name == Name) B = &S;
    ASSERT_NE(B, nullptr);
    const double Perm = std::string(Name) == "Tank2" ? -0.85 : B->Permeability;
    EXPECT_NEAR(NetVolume(Read, Name), B->Volume() * Perm, 1e-6 * B->Volume());
  }
}

} // namespace compartment_windows_journey
} // namespace hulvane::testing
