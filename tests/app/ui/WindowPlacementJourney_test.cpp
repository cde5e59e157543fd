// Where the program's windows open: the main window on a first start, document windows opened
// from files, a file that cannot be read, and the Entities list's context menu. Under a window
// manager (openbox, started here when it is installed and none runs) as a user meets them.
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/AnalysisWindows.h"
#include "app/ui/FreshProgramTest.h"
#include "app/ui/EntityForm.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "app/ui/ParameterGridDriving.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellApplication.h"
#include "app/ui/Viewform.h"
#include "analysis/IntactStability.h"
#include "analysis/ui/AnalysisDockForms.h"
#include "analysis/ui/IntactStabilityForm.h"
#include "analysis/ui/IsherwoodForm.h"
#include "spaces/ui/CompartmentForms.h"
#include "controls/ui/ZtGridToHTML.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSmallControls.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/PlatformServices.h"
#include "hullgen/parametric/entities/GeoCaldrin.h"
#include "hullgen/parametric/entities/GeoMarlune.h"
#include "hullgen/parametric/entities/ui/HullGeneratorFrames.h"
#include "foundation/ui/QtPlatformServices.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "app/ui/ShellDriving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace hulvane::testing {
namespace window_placement {

// openbox on the test's screen for the whole binary, when it is installed and no window manager
// runs yet; stopped (this process only) at the end.
class TWindowManager {
public:
  static void Ensure() {
    static TWindowManager Manager;
    (void)Manager;
  }
  ~TWindowManager() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    FProcess.waitForFinished(3000);
  }

private:
  TWindowManager() {
    if (QGuiApplication::platformName() != "xcb") return;
    const QString Openbox = QStandardPaths::findExecutable("openbox");
    if (Openbox.isEmpty()) return;
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(Openbox, {"--sm-disable"});
    // A second manager on the same screen gives up at once; the one that runs stays.
    if (FProcess.waitForStarted(3000)) FProcess.waitForFinished(1500);
  }
  QProcess FProcess;
};

class WindowPlacementJourney : public TFreshProgramTest {
protected:
  WindowPlacementJourney() : TFreshProgramTest("hulvane_placement_") {}
  void SetUp() override {
    TFreshProgramTest::SetUp();
    if (!IsSkipped()) TWindowManager::Ensure();
  }
  // A document of two named polylines.
  std::string Polylines(const std::string& AName) const {
    const std::string File = Path(AName);
    std::ofstream(File, std::ios::binary) << "[TPolyline]\r\nNumPoints=2\r\n  0.0 0.0 0.0\r\n 10.0 0.0 0.0\r\nName=Keel\r\n\r\n"
                                          << "[TPolyline]\r\nNumPoints=2\r\n  0.0 1.0 0.0\r\n 10.0 1.0 1.0\r\nName=Sheer\r\n\r\n";
    return File;
  }
  // The program's start: the main window shown as the program shows it, then its first window.
  static TViewform* StartAsTheProgram(TMainForm& AMain) {
    ShowMainWindowAtStart(AMain, false);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&AMain, 5000));
    QTest::qWait(800);
    TStartPlan Plan;
    Plan.EmptyDocument = true;
    TViewform* Form = OpenFirstDocument(AMain, Plan);
    AMain.Actions()->UpdateActions();
    QTest::qWait(200);
    return Form;
  }
  static QMdiSubWindow* WindowOf(TViewform* AForm) {
    return AForm != nullptr ? dynamic_cast<QMdiSubWindow*>(AForm->parentWidget()) : nullptr;
  }
  // The whole screen, as a user sees it.
};

TEST_F(WindowPlacementJourney, AFirstStartFillsTheScreenAndFilesOpenInWindowsFillingTheDocumentArea) {
  TMainForm Main;
  TViewform* First = StartAsTheProgram(Main);
  ASSERT_NE(First, nullptr);
  // The main window covers the screen's free area (a window manager's frame aside).
  const QRect Area = Main.screen()->availableGeometry();
  const QRect Frame = Main.frameGeometry();
  EXPECT_TRUE(Main.isMaximized());
  EXPECT_GE(Frame.width(), Area.width() * 95 / 100) << Frame.width() << " of " << Area.width();
  EXPECT_GE(Frame.height(), Area.height() * 90 / 100) << Frame.height() << " of " << Area.height();
  EXPECT_TRUE(WindowOf(First)->isMaximized());
  SaveScreen(Main.grab().toImage(), "placement_first_start");

  // Every document window closed with Ctrl+F4, then a file opened from the menu: its window
  // fills the document area as the first did.
  const std::string File = Polylines("two.geo");
  PressKey(Main, Qt::Key_F4, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&Main] { return Main.DocumentWindowCount() == 0; }, 3000));
  TModalAnswers Answers;
  Answers.Then(TypeFileName(File));
  ClickMenuPath(Main, {"&File", "&Open..."});
  ASSERT_TRUE(QTest::qWaitFor([&Main] { return Main.DocumentWindowCount() == 1; }, 3000));
  QTest::qWait(300);
  TViewform* Opened = Main.DocumentWindows().front();
  EXPECT_EQ(Opened->Document().Count(), 2);
  QMdiSubWindow* Window = WindowOf(Opened);
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->isMaximized());
  EXPECT_EQ(Window->size(), Main.MdiArea()->viewport()->size());
  SaveScreen(Main.grab().toImage(), "placement_file_window_fills_area");

  // A second file opens over it, also filling the area.
  Answers.Then(TypeFileName(Polylines("again.geo")));
  ClickMenuPath(Main, {"&File", "&Open..."});
  ASSERT_TRUE(QTest::qWaitFor([&Main] { return Main.DocumentWindowCount() == 2; }, 3000));
  EXPECT_TRUE(Main.MdiArea()->activeSubWindow()->isMaximized());
  EXPECT_TRUE(Answers.AllUsed());
}

TEST_F(WindowPlacementJourney, ADamagedFileLeavesTheWindowsAsTheyWere) {
  TMainForm Main;
  TViewform* First = StartAsTheProgram(Main);
  ASSERT_NE(First, nullptr);
  TModalAnswers Answers;
  Answers.Then(TypeFileName(Polylines("two.geo")));
  ClickMenuPath(Main, {"&File", "&Open..."});
  ASSERT_EQ(Main.DocumentWindowCount(), 1) << "the untouched start window takes the file";
  ASSERT_EQ(First->Document().Count(), 2);

  {
    std::ofstream(Path("broken.geo"), std::ios::binary)
        << "[TPolyline]\r\nNumPoints=2\r\n  1.0 abc 0.0\r\n 20.0 0.0 -1.0\r\nName=Keel\r\n\r\n";
  }
  Answers.Then(TypeFileName(Path("broken.geo")));
  Answers.Then(PressButton("OK"));
  ClickMenuPath(Main, {"&File", "&Open..."});
  QTest::qWait(300);
  ASSERT_EQ(Answers.Seen.size(), 3u);
  EXPECT_NE(Answers.Seen[2].Text.find("abc"), std::string::npos) << Answers.Seen[2].Text;
  // No empty window covers the document: the list is the one document, which is the active one.
  EXPECT_EQ(Main.DocumentWindowCount(), 1);
  EXPECT_EQ(Main.MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(Main.EditWindow(), First);
  EXPECT_EQ(First->Document().Count(), 2);
  EXPECT_TRUE(WindowOf(First)->isMaximized());
  SaveScreen(Main.grab().toImage(), "placement_damaged_file_leaves_windows");
  EXPECT_TRUE(Answers.AllUsed());
}

TEST_F(WindowPlacementJourney, TheEntitiesMenuActsOnTheRowItWasOpenedOn) {
  TMainForm Main;
  TViewform* Form = StartAsTheProgram(Main);
  ASSERT_NE(Form, nullptr);
  TModalAnswers Answers;
  Answers.Then(TypeFileName(Polylines("two.geo")));
  ClickMenuPath(Main, {"&File", "&Open..."});
  ASSERT_EQ(Form->Document().Count(), 2);
  Form->Document().SelectNone();
  Main.ShowToolWindow("SelectionForm");
  TSelectionForm* Entities = GetSelectionForm();
  ASSERT_NE(Entities, nullptr);
  auto* List = Entities->findChild<QTableView*>("SelectionListView1");
  ASSERT_NE(List, nullptr);
  if (!List->isVisible()) ClickWidget(Entities->findChild<QWidget*>("ToolButton10"));
  ASSERT_TRUE(QTest::qWaitFor([List] { return List->isVisible() && List->model()->rowCount() == 2; }, 3000));
  int SheerRow = -1;
  for (int R = 0; R < 2; ++R)
    if (List->model()->index(R, 0).data().toString().startsWith("Sheer")) SheerRow = R;
  ASSERT_GE(SheerRow, 0);

  // A right click on the unselected row: the menu's "Delete" deletes that entity, no other. The
  // press must not leave the list's selection gesture open behind the menu: the rows would keep
  // entities the delete frees.
  QMenu* Popup = nullptr;
  QTimer::singleShot(400, [&Popup] {
    Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Popup == nullptr) return;
    SaveScreen(Popup->grab().toImage(), "placement_entities_menu");
    for (QAction* Item : Popup->actions())
      if (Item->text() == "Delete") {
        Popup->setActiveAction(Item);
        QTest::keyClick(Popup, Qt::Key_Return);
        return;
      }
    Popup->close();
  });
  const QPoint At = List->visualRect(List->model()->index(SheerRow, 0)).center();
  RightClickWidget(List->viewport(), At);
  QTest::qWait(800);
  ASSERT_NE(Popup, nullptr) << "the context menu opened";
  ASSERT_EQ(Form->Document().Count(), 1);
  EXPECT_EQ(Form->Document().GetObject(0)->GetName(), "Keel");
  SaveScreen(Main.grab().toImage(), "placement_entities_menu_acted");

  // The same in the tree: a right click on the unselected "Keel" node, then "Delete".
  Form->Document().SelectNone();
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  QTreeWidgetItem* Keel = FindEntityItem(Tree, "Keel");
  ASSERT_NE(Keel, nullptr);
  Popup = nullptr;
  QTimer::singleShot(400, [&Popup] {
    Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Popup == nullptr) return;
    for (QAction* Item : Popup->actions())
      if (Item->text() == "Delete") {
        Popup->setActiveAction(Item);
        QTest::keyClick(Popup, Qt::Key_Return);
        return;
      }
    Popup->close();
  });
  RightClickWidget(Tree->viewport(), Tree->visualItemRect(Keel).center());
  QTest::qWait(800);
  ASSERT_NE(Popup, nullptr) << "the tree's context menu opened";
  EXPECT_EQ(Form->Document().Count(), 0);
}

// Every value of the grid's one column fits its cell beside the editing button.
void ExpectValuesFit(TZtParameterGrid& AGrid, const std::string& AWhat) {
  const int32_t Room = AGrid.GetDataSet(0)->Width() - 8 - AGrid.ButtonWidth() - 4;
  for (int32_t Row = 0; Row < AGrid.RowCount(); ++Row)
    if (TZtParameterValue* V = AGrid.ValueAt(Row, 0))
      EXPECT_GE(Room, AGrid.Metrics(0).TextWidth(V->ValueAsString()))
          << AWhat << ": " << V->ValueAsString() << " in a column of " << AGrid.GetDataSet(0)->Width();
}

// Every name of the grid reads whole in its column beside the whole values, and every category
// bar's caption within the grid: nothing is cut at the panel's width.
void ExpectNamesFit(TZtParameterGrid& AGrid, const std::string& AWhat) {
  ExpectValuesFit(AGrid, AWhat);
  const int32_t Indent = AGrid.ShowCategories() ? AGrid.CategoryIndent() : 0;
  for (int32_t Row = 0; Row < AGrid.RowCount(); ++Row) {
    TZtParameterSortClass* Item = AGrid.GetRowItem(Row);
    if (auto* P = dynamic_cast<TZtParameter*>(Item))
      EXPECT_GE(AGrid.FirstColumnWidth() - 9 - Indent, AGrid.Metrics(P->FontStyle()).TextWidth(P->Text()))
          << AWhat << ": \"" << P->Text() << "\" in a names column of " << AGrid.FirstColumnWidth() << " (grid "
          << AGrid.ClientWidth() << ")";
    else if (auto* C = dynamic_cast<TZtParameterCategory*>(Item))
      EXPECT_GE(AGrid.ClientWidth() - 18, AGrid.Metrics(C->FontStyle()).TextWidth(C->Text()))
          << AWhat << ": category \"" << C->Text() << "\" in a grid of " << AGrid.ClientWidth();
  }
}

// Every caption of the panel that shows (check boxes, radio buttons, buttons, labels on one line)
// has the width its text asks for.
void ExpectCaptionsWhole(QWidget& APanel, const std::string& AWhat) {
  for (QAbstractButton* Button : APanel.findChildren<QAbstractButton*>())
    if (Button->isVisible() && !Button->text().isEmpty())
      EXPECT_GE(Button->width(), Button->sizeHint().width())
          << AWhat << ": \"" << Button->text().toStdString() << "\" cut";
  for (QLabel* Label : APanel.findChildren<QLabel*>())
    if (Label->isVisible() && !Label->wordWrap() && !Label->text().isEmpty())
      EXPECT_GE(Label->contentsRect().width(), Label->fontMetrics().horizontalAdvance(Label->text()))
          << AWhat << ": \"" << Label->text().toStdString() << "\" cut";
}

TEST_F(WindowPlacementJourney, TheHullGeneratorsGridsShowWholeNamesAndValuesAtTheDefaultPanelWidth) {
  TMainForm Main;
  TViewform* Form = StartAsTheProgram(Main);
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  ClickRibbonPage(Main, "Hull Generation");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateCaldrinAction");
  QTest::qWait(300);
  auto* Ship = dynamic_cast<TGeoCaldrin*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(Ship, nullptr);
  // The Attributes window as the program lays it out.
  const int Default = GetEntityForm()->width();
  auto* ShipFrame = PickEntityFrame<TCaldrinFrame>(Main, Doc, QString::fromStdString(Ship->GetName()), "CaldrinFrame", Default);
  ASSERT_NE(ShipFrame, nullptr);
  QTest::qWait(200);
  ExpectNamesFit(*ShipFrame->ZtParameterGrid1, "Caldrin");
  ExpectCaptionsWhole(*ShipFrame, "Caldrin");
  SaveScreen(ShipFrame->grab().toImage(), "placement_caldrin_grid_default_width");
  {
    // A bilge radius larger than the ship is deep is refused at entry, the box naming the bound;
    // the ship keeps its radius.
    TModalAnswers Refusal;
    Refusal.Then(PressButton("OK"));
    TypeParameter(*ShipFrame->ZtParameterGrid1, "Bilge Radius", "12");
    QTest::qWait(300);
    ASSERT_EQ(Refusal.Seen.size(), 1u) << "a box says why";
    EXPECT_NE(Refusal.Seen[0].Text.find("Bilge Radius 12.000 m refused: it must be at most the Depth (9.500 m)"),
              std::string::npos)
        << Refusal.Seen[0].Text;
    SaveScreen(Refusal.Seen[0].Image, "placement_caldrin_bilge_refused");
    EXPECT_DOUBLE_EQ(Ship->Ship().BilgeRadius(), 2.05);
    EXPECT_TRUE(Refusal.AllUsed());
  }

  ClickRibbonAction(Main, "CreateMarluneAction");
  QTest::qWait(300);
  auto* Yacht = dynamic_cast<TGeoMarlune*>(Doc.GetObject(Doc.Count() - 1));
  ASSERT_NE(Yacht, nullptr);
  auto* YachtFrame = PickEntityFrame<TMarluneFrame>(Main, Doc, QString::fromStdString(Yacht->GetName()), "MarluneFrame", Default);
  ASSERT_NE(YachtFrame, nullptr);
  QTest::qWait(200);
  ExpectNamesFit(*YachtFrame->ZtParameterGrid1, "Marlune");
  ExpectCaptionsWhole(*YachtFrame, "Marlune");
  SaveScreen(YachtFrame->grab().toImage(), "placement_marlune_grid_default_width");

  // A waterline longer than the yacht is refused at entry, the box naming the bound; the hull
  // keeps its lengths and still measures its length overall.
  TModalAnswers Answers;
  Answers.Then(PressButton("OK"));
  TypeParameter(*YachtFrame->ZtParameterGrid1, "Waterline Length", "20");
  QTest::qWait(300);
  ASSERT_EQ(Answers.Seen.size(), 1u) << "a box says why";
  EXPECT_NE(Answers.Seen[0].Text.find("Waterline Length 20.000 m refused"), std::string::npos) << Answers.Seen[0].Text;
  EXPECT_NE(Answers.Seen[0].Text.find("Length Overall less the Fwd Overhang (11.100 m)"), std::string::npos)
      << Answers.Seen[0].Text;
  SaveScreen(Answers.Seen[0].Image, "placement_marlune_lwl_refused");
  EXPECT_DOUBLE_EQ(Yacht->Yacht().Lwl(), 10);
  EXPECT_DOUBLE_EQ(Yacht->Yacht().Loa(), 12);
  // A length within the bound is taken.
  TypeParameter(*YachtFrame->ZtParameterGrid1, "Waterline Length", "11");
  QTest::qWait(300);
  EXPECT_DOUBLE_EQ(Yacht->Yacht().Lwl(), 11);
  const TMaxMin Box = Yacht->BoundsBox();
  EXPECT_NEAR(Box.MaxX - Box.MinX, 12, 0.05) << "the hull measures its length overall";
  EXPECT_TRUE(Answers.AllUsed());
  {
    // An aft freeboard higher than twice the waterline beam is refused at entry the same way,
    // instead of being cut to it when the hull is built; the yacht keeps its freeboard.
    TModalAnswers Refusal;
    Refusal.Then(PressButton("OK"));
    TypeParameter(*YachtFrame->ZtParameterGrid1, "Aft Freeboard", "7");
    QTest::qWait(300);
    ASSERT_EQ(Refusal.Seen.size(), 1u) << "a box says why";
    EXPECT_NE(Refusal.Seen[0].Text.find("Aft Freeboard 7.000 m refused: it must be at most twice the Waterline Beam (6.340 m)"),
              std::string::npos)
        << Refusal.Seen[0].Text;
    SaveScreen(Refusal.Seen[0].Image, "placement_marlune_freeaft_refused");
    EXPECT_DOUBLE_EQ(Yacht->Yacht().FreeAft(), 1.3);
    EXPECT_TRUE(Refusal.AllUsed());
  }

  // The monohull initial sizing's grid, in the same window at the same width.
  ClickRibbonAction(Main, "CreateCNInitialSizing");
  QTest::qWait(300);
  auto* Sizing = PickEntityFrame<QWidget>(Main, Doc, "CNMonohullInitialSizing1", "CNMonohullInitialSizingFrame", Default);
  ASSERT_NE(Sizing, nullptr);
  auto* SizingGrid = Sizing->findChild<TZtParameterGrid*>("ParameterGrid");
  ASSERT_NE(SizingGrid, nullptr);
  QTest::qWait(200);
  ExpectNamesFit(*SizingGrid, "Initial sizing");
  ExpectCaptionsWhole(*Sizing, "Initial sizing");
  SaveScreen(GetEntityForm()->grab().toImage(), "placement_sizing_grid_default_width");
}

// The row of the Entities list whose name starts with the text, right-clicked, and the item of
// that caption chosen from its menu with the keyboard. False when the menu or the item is missing.
bool ChooseFromEntityMenu(QTableView* AList, const QString& AStart, const QString& AItem) {
  int Row = -1;
  for (int R = 0; R < AList->model()->rowCount(); ++R)
    if (AList->model()->index(R, 0).data().toString().startsWith(AStart)) Row = R;
  if (Row < 0) return false;
  bool Chosen = false;
  QTimer::singleShot(400, [&Chosen, AItem] {
    auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Popup == nullptr) return;
    for (QAction* Item : Popup->actions())
      if (Item->text() == AItem && Item->isEnabled()) {
        Popup->setActiveAction(Item);
        QTest::keyClick(Popup, Qt::Key_Return);
        Chosen = true;
        return;
      }
    Popup->close();
  });
  RightClickWidget(AList->viewport(), AList->visualRect(AList->model()->index(Row, 0)).center());
  QTest::qWait(800);
  return Chosen;
}

TEST_F(WindowPlacementJourney, TheGreyHullTransformationSaysWhichHullsItTakes) {
  TMainForm Main;
  TViewform* Form = StartAsTheProgram(Main);
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  ClickRibbonPage(Main, "Hull Generation");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateCaldrinAction");
  QTest::qWait(300);
  ASSERT_EQ(Doc.Count(), 1);
  auto* Ship = dynamic_cast<TGeoCaldrin*>(Doc.GetObject(0));
  ASSERT_NE(Ship, nullptr);
  ASSERT_EQ(Doc.NumSelected(), 1) << "the new hull is selected";

  // The generated hull keeps the action grey; resting the pointer on its button says why.
  ClickRibbonPage(Main, "Home");
  Main.Actions()->UpdateActions();
  QAction* Transform = Main.Actions()->Action("HullFormTransformationAction");
  ASSERT_NE(Transform, nullptr);
  EXPECT_FALSE(Transform->isEnabled());
  TZtToolbarButton* Button = nullptr;
  for (QWidget* Child : Main.Toolbar()->findChildren<QWidget*>())
    if (auto* Candidate = dynamic_cast<TZtToolbarButton*>(Child))
      if (Candidate->Action() == Transform && Candidate->isVisible()) Button = Candidate;
  ASSERT_NE(Button, nullptr);
  EXPECT_FALSE(Button->isEnabled());
  QTest::mouseMove(Button, Button->rect().center() + QPoint(-3, 0));
  QTest::mouseMove(Button, Button->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 4000)) << "a tip shows on the grey button";
  const std::string Tip = QToolTip::text().toStdString();
  EXPECT_NE(Tip.find("takes one selected hull"), std::string::npos) << Tip;
  EXPECT_NE(Tip.find("polyline list"), std::string::npos) << Tip;
  EXPECT_NE(Tip.find("Crossnet hull surfaces"), std::string::npos) << Tip;
  EXPECT_NE(Tip.find("\"Convert to BSpline Surface\""), std::string::npos) << Tip;
  QWidget* TipWindow = nullptr;
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (Top->isVisible() && Top->inherits("QTipLabel")) TipWindow = Top;
  SaveScreen(GrabWindows(Main, {TipWindow}), "placement_transformation_hint");

  // As the tip says: the hull turned into a surface from its menu in the Entities list, and the
  // action takes it.
  Main.ShowToolWindow("SelectionForm");
  TSelectionForm* Entities = GetSelectionForm();
  ASSERT_NE(Entities, nullptr);
  auto* List = Entities->findChild<QTableView*>("SelectionListView1");
  ASSERT_NE(List, nullptr);
  if (!List->isVisible()) ClickWidget(Entities->findChild<QWidget*>("ToolButton10"));
  ASSERT_TRUE(QTest::qWaitFor([List] { return List->isVisible() && List->model()->rowCount() == 1; }, 3000));
  ASSERT_TRUE(ChooseFromEntityMenu(List, QString::fromStdString(Ship->GetName()), "Convert to BSpline Surface"));
  ASSERT_EQ(Doc.Count(), 1);
  TGeometry* Surface = Doc.GetObject(0);
  EXPECT_EQ(std::string(Surface->ClassType().Name), "TGeoBSurf");
  if (Doc.NumSelected() != 1) {
    ASSERT_TRUE(QTest::qWaitFor([List] { return List->model()->rowCount() == 1; }, 3000));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualRect(List->model()->index(0, 0)).center());
    QTest::qWait(200);
  }
  Main.Actions()->UpdateActions();
  EXPECT_TRUE(Transform->isEnabled()) << "the converted hull is taken";
  EXPECT_TRUE(Button->isEnabled());
  SaveScreen(Main.grab().toImage(), "placement_transformation_takes_surface");
}

// The number of the grid's row of that name in its first dataset; NaN without one.
double GridFigure(TZtParameterGrid& AGrid, const char* AName) {
  TZtParameter* P = AGrid.GetParameterByName(AName);
  if (P == nullptr || AGrid.DatasetCount() == 0) return std::nan("");
  const TParameterValue& V = AGrid.GetValue(AGrid.IndexOfParameter(P), 0)->Value();
  const auto* D = std::get_if<double>(&V);
  return D != nullptr ? *D : std::nan("");
}

// Every column caption and value of the grid reads whole in its column.
void ExpectColumnsWhole(TZtParameterGrid& AGrid, const std::string& AWhat) {
  ASSERT_GT(AGrid.DatasetCount(), 0) << AWhat;
  for (int32_t C = 0; C < AGrid.DatasetCount(); ++C) {
    TZtParameterDataset* D = AGrid.GetDataSet(C);
    // A header cell draws its text 4 pixels in from either side of the cell less its 1-pixel edge.
    EXPECT_GE(D->Width() - 9, AGrid.Metrics(D->FontStyle()).TextWidth(D->Text()))
        << AWhat << ": caption \"" << D->Text() << "\" in a column of " << D->Width();
    for (int32_t R = 0; R < AGrid.ParameterCount(); ++R) {
      TZtParameterValue* V = AGrid.GetValue(R, C);
      EXPECT_GE(D->Width() - 8, AGrid.Metrics(0).TextWidth(V->ValueAsString()))
          << AWhat << ": " << V->ValueAsString() << " in a column of " << D->Width();
    }
  }
  // The column's caption is drawn on the screen: its header cell holds the whole text.
  const TZtPixelRect Header = AGrid.CellRect(-1, 0);
  EXPECT_GE(Header.Width() - 9, AGrid.Metrics(0).TextWidth(AGrid.GetDataSet(0)->Text())) << AWhat;
}

TEST_F(WindowPlacementJourney, TheFreeFloatingWindowShowsTheWholeBreadthUnderWholeCaptions) {
  TMainForm Main;
  TViewform* Form = StartAsTheProgram(Main);
  ASSERT_NE(Form, nullptr);
  TGeometryList& Doc = Form->Document();
  ClickRibbonPage(Main, "Hull Generation");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateCaldrinAction");
  QTest::qWait(300);
  auto* Ship = dynamic_cast<TGeoCaldrin*>(Doc.GetObject(0));
  ASSERT_NE(Ship, nullptr);
  ASSERT_EQ(Doc.NumSelected(), 1);
  // The ship's beam as the hull is built: its widest half-breadth either side of the centre plane.
  const TMaxMin Box = Ship->BoundsBox();
  const double Beam = 2 * std::max(std::fabs(Box.MinY), std::fabs(Box.MaxY));
  EXPECT_NEAR(Beam, 20, 0.01) << "the default ship is 20 m wide";

  // The hydrostatics dock of the selected hull.
  ClickRibbonAction(Main, "HydrostaticsAction");
  THydrostaticsFloatForm* Dock = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&Dock] {
        for (QWidget* W : QApplication::allWidgets())
          if (auto* Found = dynamic_cast<THydrostaticsFloatForm*>(W); Found != nullptr && Found->isVisible()) Dock = Found;
        return Dock != nullptr;
      },
      5000));
  ASSERT_TRUE(QTest::qWaitFor([Dock] { return !std::isnan(GridFigure(*Dock->ZtParameterGrid1, "Maximum Breadth")); }, 5000));
  const double DockBreadth = GridFigure(*Dock->ZtParameterGrid1, "Maximum Breadth");
  EXPECT_NEAR(DockBreadth, Beam, 0.01);

  // The free-floating window of the same hull: the same breadth, under whole captions.
  ClickRibbonPage(Main, "Analysis and Output");
  Main.Actions()->UpdateActions();
  ASSERT_TRUE(Main.Actions()->Action("FreeBodyHydrostaticsAction")->isEnabled());
  double Breadth = 0, FloatingBreadth = 0;
  TModalAnswers Answers;
  Answers.Then([&](QWidget& ADialog) {
    auto* Window = dynamic_cast<TIntactStabilityForm*>(&ADialog);
    ASSERT_NE(Window, nullptr) << ADialog.metaObject()->className();
    ASSERT_TRUE(QTest::qWaitFor([Window] { return Window->Calculation() != nullptr && Window->Calculation()->Solved(); },
                                20000));
    QTest::qWait(200);
    auto* Initial = Window->findChild<TZtParameterGrid*>("InitialGrid");
    ASSERT_NE(Initial, nullptr);
    Breadth = GridFigure(*Initial, "Maximum Breadth");
    ExpectColumnsWhole(*Initial, "Initial Condition");
    SaveScreen(Window->grab().toImage(), "placement_free_floating_initial");
    // The GZ curve calculated with its button: the floating position's grid, too.
    ClickTabCaption(*Window->findChild<QTabWidget*>("PageControl1"), "GZ Curve");
    auto* Calculate = Window->findChild<QToolButton*>("CalculateGZButton");
    ASSERT_NE(Calculate, nullptr);
    QTest::mouseClick(Calculate, Qt::LeftButton, {}, Calculate->rect().center());
    auto* Floating = Window->findChild<TZtParameterGrid*>("FloatingGrid");
    ASSERT_NE(Floating, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([Floating] { return Floating->DatasetCount() > 0 && Floating->ParameterCount() > 0; }, 30000));
    QTest::qWait(200);
    FloatingBreadth = GridFigure(*Floating, "Maximum Breadth");
    ExpectColumnsWhole(*Floating, "Floating Position");
    SaveScreen(Window->grab().toImage(), "placement_free_floating_gz");
    // The table of levers sent to the HTML report (the next answer).
    ClickTabCaption(*Window->findChild<QTabWidget*>("ResultPages"), "Tabulated GZ");
    auto* HTML = Window->findChild<QToolButton*>("HTMLGZButton");
    ASSERT_NE(HTML, nullptr);
    QTest::mouseClick(HTML, Qt::LeftButton, {}, HTML->rect().center());
    QTest::qWait(200);
    QTest::keyClick(Window, Qt::Key_Escape);
  });
  // The report window's typeface box names the typeface the report is written in, also when
  // this computer has no typeface of that name; a new size leaves the report's typeface as it was.
  std::string Typeface, Written, Rewritten, Resized;
  Answers.Then([&](QWidget& AReport) {
    auto* Report = dynamic_cast<TZtGridToHTMLDocumentForm*>(&AReport);
    ASSERT_NE(Report, nullptr) << AReport.metaObject()->className();
    auto ReportText = [Report] {
      std::ifstream In(Report->TempFileName());
      return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    };
    auto FontLine = [](const std::string& AText, const std::string& AKey) {
      const size_t At = AText.find(AKey);
      return At == std::string::npos ? std::string() : AText.substr(At, AText.find(';', At) - At);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FontLine(ReportText(), "font-family").empty(); }, 5000));
    Typeface = Report->ZtFontTypefaceComboBox1->currentText().toStdString();
    Written = FontLine(ReportText(), "font-family");
    SaveScreen(AReport.grab().toImage(), "placement_html_typeface");
    QLineEdit* Size = Report->ZtSpinEdit1->Editor();
    QTest::mouseClick(Size, Qt::LeftButton);
    QTest::keyClick(Size, Qt::Key_Home);
    QTest::keyClick(Size, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(Size, "12");
    QTest::keyClick(Size, Qt::Key_Return);
    QTest::qWait(100);
    ASSERT_TRUE(Report->ApplyReportSettingsAction->isEnabled()) << "the new size waits for Apply";
    QTest::mouseClick(Report->Button2, Qt::LeftButton, {}, Report->Button2->rect().center());
    QTest::qWait(200);
    Rewritten = FontLine(ReportText(), "font-family");
    Resized = FontLine(ReportText(), "font-size");
    SaveScreen(AReport.grab().toImage(), "placement_html_resized");
    QTest::keyClick(&AReport, Qt::Key_Escape);
  });
  ClickRibbonAction(Main, "FreeBodyHydrostaticsAction");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                              90000));
  EXPECT_NEAR(Breadth, DockBreadth, 1e-3) << "one breadth in both windows";
  EXPECT_NEAR(FloatingBreadth, DockBreadth, 1e-3);
  EXPECT_FALSE(Typeface.empty()) << "the typeface box names a typeface";
  EXPECT_EQ(Written, "font-family: \"" + Typeface + "\"");
  EXPECT_EQ(Rewritten, Written) << "the size changed, the typeface kept";
  EXPECT_EQ(Resized, "font-size: 12pt");
}

TEST_F(WindowPlacementJourney, TheWindageWindowSaysWhatItNeedsWhileTheDocumentHasNoOutlines) {
  struct {
    bool WithOutline;
    bool HintShown;
  } const Cases[] = {{false, true}, {true, false}};
  for (const auto& C : Cases) {
    TMainForm Main;
    TViewform* Form = StartAsTheProgram(Main);
    ASSERT_NE(Form, nullptr);
    if (C.WithOutline) {
      // A closed, named side outline in the centre plane.
      const std::string File = Path("outline.geo");
      std::ofstream(File, std::ios::binary)
          << "[TPolyline]\r\nNumPoints=5\r\n  0.0 0.0 0.0\r\n 20.0 0.0 0.0\r\n 20.0 0.0 5.0\r\n  0.0 0.0 5.0\r\n"
             "  0.0 0.0 0.0\r\nName=Side\r\n\r\n";
      TModalAnswers Opening;
      Opening.Then(TypeFileName(File));
      ClickMenuPath(Main, {"&File", "&Open..."});
      ASSERT_EQ(Form->Document().Count(), 1);
    }
    bool Shown = !C.HintShown;
    std::string Hint;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      auto* Window = dynamic_cast<TIsherwoodForm*>(&ADialog);
      auto* Label = Window != nullptr ? Window->findChild<QLabel*>("ElementsHint") : nullptr;
      if (Label != nullptr) {
        Shown = Label->isVisible();
        Hint = Label->text().toStdString();
      }
      SaveScreen(ADialog.grab().toImage(), C.WithOutline ? "placement_windage_with_outline" : "placement_windage_empty");
      QTest::mouseClick(DialogButton(ADialog, "Close"), Qt::LeftButton);
    });
    ClickRibbonPage(Main, "Analysis and Output");
    ClickRibbonMenuAction(Main, "RibbonResistanceMenu", "IsherwoodAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; },
                                20000));
    EXPECT_EQ(Shown, C.HintShown) << Hint;
    if (C.HintShown) EXPECT_NE(Hint.find("closed, named polylines"), std::string::npos) << Hint;
  }
}

TEST_F(WindowPlacementJourney, TheEmptyHierarchyWindowSaysWhatItLists) {
  TMainForm Main;
  TViewform* Form = StartAsTheProgram(Main);
  ASSERT_NE(Form, nullptr);
  Main.Actions()->UpdateActions();
  ClickRibbonPage(Main, "Subdivision and Compartments (Beta)");
  ClickRibbonMenuAction(Main, "RibbonCompartmentsMenu", "HierarchyAction");
  QTest::qWait(150);
  THierarchyForm* Hierarchy = nullptr;
  for (QDockWidget* Dock : Main.findChildren<QDockWidget*>())
    if (auto* Found = dynamic_cast<THierarchyForm*>(Dock)) Hierarchy = Found;
  ASSERT_NE(Hierarchy, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([Hierarchy] { return Hierarchy->isVisible(); }, 2000));
  ASSERT_NE(Hierarchy->EmptyHint, nullptr);
  EXPECT_TRUE(Hierarchy->EmptyHint->isVisible());
  EXPECT_NE(Hierarchy->EmptyHint->text().toStdString().find("polyline lists"), std::string::npos);
  SaveScreen(Hierarchy->grab().toImage(), "placement_hierarchy_empty");
}

} // namespace window_placement
} // namespace hulvane::testing
