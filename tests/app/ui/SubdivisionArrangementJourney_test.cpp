// A user opens a decked hull and works on its decks and bulkheads in the Subdivision Arrangement
// window opened from the ribbon: raises the deck by typing its height, adds a deck in the new row,
// puts it inside the hull from its Within list, deletes it with the row's button and takes that
// back with Ctrl+Z, then saves under a new name. Another user selects the deck and the bulkhead
// together and picks the hull in the view as the limit both lie within. Areas are measured against
// the hull's own shape: a prism 1.5 high whose plan is 10 by 3 with ends pointed over 2.5.
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridEditors.h"
#include "model/GeometryList.h"
#include "spaces/GeoMultiSpaceDivision.h"
#include "spaces/GeoSpaceDivision.h"
#include "spaces/ui/MultiSpaceSelectFrame.h"
#include "spaces/ui/SpaceDivisionsForm.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDockWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace hulvane::testing {
namespace subdivision_arrangement_journey {

// The deck between the plane at X = 4 and X = 9: the rectangle 4..7.5 by 3 and the trapezium
// 7.5..9 narrowing to 0.6 at X = 9.
constexpr double LimitedDeckArea = 3.5 * 3 + 1.5 * (3 + 1.2) / 2;
// A deck across the whole hull: the rectangle 2.5..7.5 by 3 and two triangles 2.5 long.
constexpr double FullDeckArea = 5 * 3 + 2 * (2.5 * 3 / 2);

std::string CellText(TZtGrid& AGrid, int32_t ACol, int32_t ARow) {
  return GridValueText(AGrid.GetCell(ACol, ARow).Value());
}

QPoint CellCentre(TZtGrid& AGrid, int32_t ACol, int32_t ARow) {
  const TZtPixelRect R = AGrid.CellRect(ACol, ARow);
  return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

void ClickCell(TZtGrid& AGrid, int32_t ACol, int32_t ARow) {
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, CellCentre(AGrid, ACol, ARow));
  QTest::qWait(40);
}

// Clicks the cell, types the text into its editor (the first key opens it) and presses Return.
void TypeIntoCell(TZtGrid& AGrid, int32_t ACol, int32_t ARow, const QString& AText) {
  ClickCell(AGrid, ACol, ARow);
  QTest::keyClick(&AGrid, AText.at(0).toLatin1());
  ASSERT_TRUE(AGrid.Editing()) << "the cell " << ACol << "," << ARow << " opens its editor";
  AGrid.InplaceEdit().selectAll();
  QTest::keyClicks(&AGrid.InplaceEdit(), AText);
  QTest::keyClick(&AGrid.InplaceEdit(), Qt::Key_Return);
  QTest::qWait(80);
}

// The row of the page's grid whose name cell reads the name, or -1.
int RowOf(TZtGrid& AGrid, const std::string& AName) {
  for (int R = 1; R < AGrid.RowCount(); ++R)
    if (CellText(AGrid, 0, R) == AName) return R;
  return -1;
}

// Ribbon ▸ Subdivision and Compartments ▸ Compartments ▸ Subdivision Arrangement...: the window,
// once it shows.
TSpaceDivisionsForm* OpenArrangement(TMainForm& AMain) {
  AMain.Actions()->UpdateActions();
  ClickRibbonPage(AMain, "Subdivision and Compartments (Beta)");
  ClickRibbonMenuAction(AMain, "RibbonCompartmentsMenu", "SpaceDivisionsAction");
  QTest::qWait(150);
  TSpaceDivisionsForm* Window = SpaceDivisionsFormInstance();
  if (Window == nullptr || !QTest::qWaitFor([Window] { return Window->isVisible(); }, 2000)) return nullptr;
  Window->resize(760, 300);
  QTest::qWait(100);
  return Window;
}

std::string FileText(const std::filesystem::path& APath) {
  std::ifstream F(APath, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

TEST(SubdivisionArrangementJourney, DecksAreRaisedAddedDeletedAndSavedFromTheArrangementWindow) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_subdivision_arrangement_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "decks.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/decks.geo", File);
  const std::filesystem::path Saved = Folder / "decks_arranged.geo";
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeometryList& Document = Form->Document();
    auto* Deck = dynamic_cast<TGeoDeckDivision*>(Document.GetObjectByName("Deck1"));
    auto* Bulkhead = dynamic_cast<TGeoTransverseDivision*>(Document.GetObjectByName("TranBhd1"));
    ASSERT_NE(Deck, nullptr);
    ASSERT_NE(Bulkhead, nullptr);
    // The bulkhead at X = 6 spans the hull's 3 under the deck at 0.75.
    EXPECT_NEAR(Bulkhead->Area().Area, 3 * 0.75, 1e-6);

    TSpaceDivisionsForm* Window = OpenArrangement(Main);
    ASSERT_NE(Window, nullptr) << "the ribbon's item opens the window";
    EXPECT_EQ(Window->windowTitle(), "Subdivision Arrangement");
    QTabWidget* Pages = Window->Pages();
    ASSERT_EQ(Pages->count(), 3);
    EXPECT_EQ(Pages->tabText(0), "Transverse Bulkheads");
    EXPECT_EQ(Pages->tabText(1), "Decks");
    EXPECT_EQ(Pages->tabText(2), "Longitudinal Bulkheads");
    TZtGrid& Transverse = *Window->Grid(TSpaceDivisionsForm::spTransverse);
    ASSERT_EQ(Transverse.RowCount(), 3); // headings, the bulkhead, the new row
    EXPECT_EQ(CellText(Transverse, 0, 1), "TranBhd1");
    EXPECT_EQ(CellText(Transverse, 1, 1), "6");
    EXPECT_EQ(CellText(Transverse, 2, 1), "Hull");
    EXPECT_EQ(CellText(Transverse, 6, 0), "Upper");
    EXPECT_EQ(CellText(Transverse, 6, 1), "Deck1");
    EXPECT_EQ(CellText(Transverse, 1, 2), TSpaceDivisionsForm::NewPositionText);
    SaveScreen(Window->grab().toImage(), "subdivision_arrangement_01_transverse");

    // The Decks page: the deck's height typed as 1.2 raises it, and the bulkhead under it grows.
    ClickTabCaption(*Pages, "Decks");
    TZtGrid& Decks = *Window->Grid(TSpaceDivisionsForm::spDecks);
    ASSERT_TRUE(Decks.isVisible());
    ASSERT_EQ(RowOf(Decks, "Deck1"), 1);
    EXPECT_EQ(CellText(Decks, 1, 1), "0.75");
    EXPECT_EQ(CellText(Decks, 3, 0), "Aft");
    EXPECT_EQ(CellText(Decks, 3, 1), "P1");
    TypeIntoCell(Decks, 1, 1, "1.2");
    EXPECT_EQ(Deck->Position(), "1.2");
    EXPECT_TRUE(Deck->Selected()) << "the edited row's deck is the selected entity";
    const TAreaSummary Raised = Deck->Area();
    EXPECT_NEAR(Raised.Area, LimitedDeckArea, 1e-6);
    EXPECT_NEAR(Raised.Z, 1.2, 1e-9);
    EXPECT_NEAR(Bulkhead->Area().Area, 3 * 1.2, 1e-6);
    EXPECT_EQ(CellText(Decks, 1, 1), "1.2");

    // A deck typed into the new row at 0.3: it is made, and listed below the higher one.
    const int Before = Document.Count();
    ASSERT_EQ(Decks.RowCount(), 3);
    TypeIntoCell(Decks, 1, 2, "0.3");
    ASSERT_EQ(Document.Count(), Before + 1);
    auto* Lower = dynamic_cast<TGeoDeckDivision*>(Document.GetObject(Before));
    ASSERT_NE(Lower, nullptr);
    EXPECT_EQ(Lower->Position(), "0.3");
    const std::string LowerName = Lower->GetName();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Decks.RowCount() == 4; }, 2000));
    EXPECT_EQ(RowOf(Decks, "Deck1"), 1);
    EXPECT_EQ(RowOf(Decks, LowerName), 2);
    EXPECT_EQ(CellText(Decks, 1, 3), TSpaceDivisionsForm::NewPositionText);
    // A text that is no height is refused and the row reads as before.
    TypeIntoCell(Decks, 1, 3, "high");
    EXPECT_EQ(Document.Count(), Before + 1);
    EXPECT_EQ(CellText(Decks, 1, 3), TSpaceDivisionsForm::NewPositionText);

    // Its Within typed as the hull: the whole plan at 0.3.
    TypeIntoCell(Decks, 2, 2, "Hull");
    EXPECT_EQ(Lower->Within(), "Hull");
    const TAreaSummary Full = Lower->Area();
    EXPECT_NEAR(Full.Area, FullDeckArea, 1e-6);
    EXPECT_NEAR(Full.X, 5, 1e-6);
    EXPECT_NEAR(Full.Z, 0.3, 1e-9);
    QTest::qWait(100);
    SaveScreen(Window->grab().toImage(), "subdivision_arrangement_02_decks");

    // The row's delete button: the deck goes; Ctrl+Z brings it back.
    ClickCell(Decks, 0, 2);
    QTest::qWait(60);
    QWidget& Delete = Decks.CellButton();
    ASSERT_TRUE(Delete.isVisible()) << "the name cell shows its delete button";
    SaveScreen(Window->grab().toImage(), "subdivision_arrangement_03_delete_button");
    QTest::mouseClick(&Delete, Qt::LeftButton, {}, Delete.rect().center());
    QTest::qWait(100);
    EXPECT_EQ(Document.GetObjectByName(LowerName), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Decks.RowCount() == 3; }, 2000));
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    auto* Back = dynamic_cast<TGeoDeckDivision*>(Document.GetObjectByName(LowerName));
    ASSERT_NE(Back, nullptr) << "undone";
    EXPECT_NEAR(Back->Area().Area, FullDeckArea, 1e-6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Decks.RowCount() == 4; }, 2000));
    EXPECT_EQ(RowOf(Decks, LowerName), 2);
    SaveScreen(Main.grab().toImage(), "subdivision_arrangement_04_main_window");

    // File ▸ Save As... under a new name.
    SaveAsFromMenu(Main, Answers, Saved.string());
    ASSERT_TRUE(std::filesystem::exists(Saved));

    // The window's close button; the ribbon's item opens a new one on the same document.
    auto* Close = Window->findChild<QAbstractButton*>("DockCloseButton");
    ASSERT_NE(Close, nullptr);
    ClickWidget(Close);
    QTest::qWait(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SpaceDivisionsFormInstance(), nullptr);
    TSpaceDivisionsForm* Again = OpenArrangement(Main);
    ASSERT_NE(Again, nullptr);
    TZtGrid& DecksAgain = *Again->Grid(TSpaceDivisionsForm::spDecks);
    EXPECT_EQ(DecksAgain.RowCount(), 4);
    EXPECT_EQ(RowOf(DecksAgain, LowerName), 2);
    EXPECT_TRUE(Answers.AllUsed());
    EXPECT_EQ(Answers.Seen.size(), 1u) << "only the save dialog opened on the way";
  }
  // The saved file read back: the raised deck, the bulkhead under it and the added deck.
  TGeometryList Read;
  Read.LoadFromFile(Saved.string());
  auto* Deck = dynamic_cast<TGeoDeckDivision*>(Read.GetObjectByName("Deck1"));
  auto* Bulkhead = dynamic_cast<TGeoTransverseDivision*>(Read.GetObjectByName("TranBhd1"));
  ASSERT_NE(Deck, nullptr);
  ASSERT_NE(Bulkhead, nullptr);
  EXPECT_EQ(Deck->Position(), "1.2");
  EXPECT_NEAR(Deck->Area().Area, LimitedDeckArea, 1e-6);
  EXPECT_NEAR(Bulkhead->Area().Area, 3 * 1.2, 1e-6);
  int Decks = 0;
  for (int I = 0; I < Read.Count(); ++I)
    if (auto* D = dynamic_cast<TGeoDeckDivision*>(Read.GetObject(I)); D != nullptr && D != Deck) {
      ++Decks;
      EXPECT_EQ(D->Position(), "0.3");
      EXPECT_EQ(D->Within(), "Hull");
      EXPECT_NEAR(D->Area().Area, FullDeckArea, 1e-6);
    }
  EXPECT_EQ(Decks, 1);
  EXPECT_NE(FileText(Saved).find("Position=1.2"), std::string::npos);
  std::filesystem::remove_all(Folder);
}

// The deck and the bulkhead of a hull that neither is yet inside: both picked together in the
// Entities list, the shared panel's Within button, the hull picked in the view. Both then lie
// within it, as one change that one undo takes back.
TEST(SubdivisionArrangementJourney, TheSharedPanelPicksTheHullInTheViewForBothDivisions) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_multi_division_pick_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "decks_loose.geo").string();
  {
    // The decks document without the divisions' Within lines.
    std::ifstream In(std::string(HULVANE_TEST_DATA) + "/batch/document/decks.geo", std::ios::binary);
    std::ofstream Out(File, std::ios::binary);
    std::string Line;
    while (std::getline(In, Line))
      if (Line.rfind("Within=", 0) != 0) Out << Line << "\n";
  }
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeometryList& Document = Form->Document();
    auto* Deck = dynamic_cast<TGeoDeckDivision*>(Document.GetObjectByName("Deck1"));
    auto* Bulkhead = dynamic_cast<TGeoTransverseDivision*>(Document.GetObjectByName("TranBhd1"));
    ASSERT_NE(Deck, nullptr);
    ASSERT_NE(Bulkhead, nullptr);
    EXPECT_EQ(Deck->Within(), "");
    // Outside any hull the deck spans the document's breadth between its aft and forward limits.
    EXPECT_NEAR(Deck->Area().Area, (9 - 4) * 3, 1e-6);

    // The Entities window's list: a click on the deck's row, a Ctrl+click on the bulkhead's.
    ASSERT_TRUE(SelectInEntitiesList({"Deck1", "TranBhd1"}));
    Main.Actions()->UpdateActions();
    auto* Frame = ShownAttributesPanel<TMultiSpaceSelectFrame>("MultiSpaceSelectFrame");
    ASSERT_NE(Frame, nullptr) << "the shared panel is in the Attributes window";
    auto* Operation = dynamic_cast<TGeoMultiSpaceDivision*>(Form->View().EditorInterface());
    ASSERT_NE(Operation, nullptr) << "the shared editor runs in the view";
    EXPECT_EQ(Frame->LimitLabels[0]->text(), "Within:");
    ASSERT_TRUE(Frame->PickButtons[0]->isVisible()) << "the Within row has its pick button";
    EXPECT_TRUE(Frame->PickButtons[2]->isVisible());
    EXPECT_FALSE(Frame->PickButtons[3]->isVisible()) << "no button on a hidden row";
    SaveScreen(Frame->grab().toImage(), "multi_division_pick_01_panel");

    // Esc first: the pick ends and nothing changes.
    ClickWidget(Frame->PickButtons[0]);
    QTest::qWait(60);
    EXPECT_TRUE(Operation->Selecting());
    EXPECT_FALSE(Frame->LimitsGroup->isEnabled()) << "the panel waits for the pick";
    PressKey(Main, Qt::Key_Escape);
    EXPECT_FALSE(Operation->Selecting());
    EXPECT_TRUE(Frame->LimitsGroup->isEnabled());
    EXPECT_EQ(Deck->Within(), "");

    // The button again; the mouse over the hull's bow edge, then a click there.
    ClickWidget(Frame->PickButtons[0]);
    QTest::qWait(60);
    ASSERT_TRUE(Operation->Selecting());
    QWidget& View = Form->View();
    const TPoint Bow = Form->View().WorldToScreen(TMVector{10, 0, 0.75});
    const QPoint At(Bow.X, Bow.Y);
    ASSERT_TRUE(View.rect().contains(At)) << "the bow is in sight";
    QTest::mouseMove(&View, At + QPoint(-4, 3));
    QTest::qWait(40);
    QTest::mouseMove(&View, At);
    QTest::qWait(60);
    ASSERT_NE(Operation->HighlightObject(), nullptr) << "the hull is highlighted under the mouse";
    EXPECT_EQ(Operation->HighlightObject()->GetName(), "Hull");
    SaveScreen(Main.grab().toImage(), "multi_division_pick_02_highlight");
    QTest::mouseClick(&View, Qt::LeftButton, {}, At);
    QTest::qWait(150);
    EXPECT_FALSE(Operation->Selecting());
    EXPECT_EQ(Deck->Within(), "Hull");
    EXPECT_EQ(Bulkhead->Within(), "Hull");
    EXPECT_NEAR(Deck->Area().Area, LimitedDeckArea, 1e-6);
    EXPECT_NEAR(Bulkhead->Area().Area, 3 * 0.75, 1e-6);
    EXPECT_EQ(Frame->LimitBoxes[0]->currentText(), "Hull");
    SaveScreen(Frame->grab().toImage(), "multi_division_pick_03_picked");
    SaveScreen(Main.grab().toImage(), "multi_division_pick_04_main_window");

    // One undo takes the limit off both.
    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    auto* DeckNow = dynamic_cast<TGeoDeckDivision*>(Document.GetObjectByName("Deck1"));
    auto* BulkheadNow = dynamic_cast<TGeoTransverseDivision*>(Document.GetObjectByName("TranBhd1"));
    ASSERT_NE(DeckNow, nullptr);
    ASSERT_NE(BulkheadNow, nullptr);
    EXPECT_EQ(DeckNow->Within(), "");
    EXPECT_EQ(BulkheadNow->Within(), "");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

} // namespace subdivision_arrangement_journey
} // namespace hulvane::testing
