// A user opens a decked yacht hull, picks the deck in the Entities tree and sees its side panel
// (a flat deck: the position and the limits); gives it a shape and takes it away again; then
// picks the transverse bulkhead and gives it a shape, whose grid shows its points. The deck's
// area is measured against the hull's plan shape at the deck's height.
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/ui/EntityForm.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtGrid.h"
#include "spaces/GeoMultiSpaceDivision.h"
#include "spaces/GeoSpaceDivision.h"
#include "spaces/GeoSpaceDivisionCreator.h"
#include "spaces/ui/CreateDivisionFrame.h"
#include "spaces/ui/DivisionFrame.h"
#include "spaces/ui/MultiSpaceSelectFrame.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>
#include <string>

namespace hulvane::testing {
namespace division_frame_journey {

TDivisionFrame* PickInTree(TMainForm& AMain, TViewform& AForm, const QString& AStart) {
  return PickEntityFrame<TDivisionFrame>(AMain, AForm.Document(), AStart, "DivisionFrame", 360);
}

TEST(DivisionFrameJourney, DeckAndBulkheadPanelsShowThePlaneAndTheShapeGrid) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_division_frame_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "decks.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/decks.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    auto* Deck = dynamic_cast<TGeoDeckDivision*>(Form->Document().GetObjectByName("Deck1"));
    ASSERT_NE(Deck, nullptr);
    // The hexagon of the plan (10 by 3, ends pointed over 2.5) aft of P1 at X = 4 and forward
    // to 9: the rectangle 4..7.5 by 3 and the trapezium 7.5..9 narrowing to 0.6 at X = 9.
    const double Expected = 3.5 * 3 + 1.5 * (3 + 1.2) / 2;
    EXPECT_NEAR(Deck->Area().Area, Expected, 1e-6);

    TDivisionFrame* Frame = PickInTree(Main, *Form, "Deck1");
    ASSERT_NE(Frame, nullptr) << "the deck's panel is in the Attributes window";
    EXPECT_TRUE(Deck->Selected());
    EXPECT_TRUE(Frame->PlaneGroup->isVisible());
    EXPECT_FALSE(Frame->ShapeGroup->isVisible());
    EXPECT_EQ(Frame->PositionLabel->text(), "Z =");
    EXPECT_EQ(Frame->LimitBoxes[0]->currentText(), "Hull");
    EXPECT_EQ(Frame->LimitBoxes[1]->currentText(), "P1");
    EXPECT_EQ(Frame->LimitBoxes[2]->currentText(), "9");
    SaveScreen(Frame->grab().toImage(), "division_frame_01_flat_deck");

    // "Add Shape": the shape group with one point "0" / "0.75".
    ClickWidget(Frame->AddShapeButton);
    QTest::qWait(100);
    ASSERT_EQ(Deck->Shape().Count(), 1);
    EXPECT_TRUE(Frame->ShapeGroup->isVisible());
    EXPECT_FALSE(Frame->PlaneGroup->isVisible());
    EXPECT_EQ(Frame->ShapeGrid->RowCount(), 2);
    EXPECT_EQ(GridValueText(Frame->ShapeGrid->GetCell(0, 0).Value()), "Position (X)");
    EXPECT_EQ(GridValueText(Frame->ShapeGrid->GetCell(1, 1).Value()), Deck->Shape().GetPoint(0)->Offset());
    SaveScreen(Frame->grab().toImage(), "division_frame_02_deck_shape");
    // "Remove shape": the plane again at the same height, and the same area.
    ClickWidget(Frame->RemoveShapeButton);
    QTest::qWait(100);
    EXPECT_EQ(Deck->Shape().Count(), 0);
    EXPECT_TRUE(Frame->PlaneGroup->isVisible());
    EXPECT_NEAR(Deck->Area().Area, Expected, 1e-6);

    // The transverse bulkhead at X = 6 under the deck: its section of the hull, 3 wide and 0.75
    // high.
    auto* Bulkhead = dynamic_cast<TGeoTransverseDivision*>(Form->Document().GetObjectByName("TranBhd1"));
    ASSERT_NE(Bulkhead, nullptr);
    EXPECT_NEAR(Bulkhead->Area().Area, 3 * 0.75, 1e-6);
    Frame = PickInTree(Main, *Form, "TranBhd1");
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->PositionLabel->text(), "X =");
    EXPECT_EQ(Frame->LimitLabels[1]->text(), "Port:");
    EXPECT_EQ(Frame->LimitBoxes[3]->currentText(), "Deck1");
    ClickWidget(Frame->AddShapeButton);
    QTest::qWait(100);
    ASSERT_EQ(Bulkhead->Shape().Count(), 1);
    EXPECT_TRUE(Frame->SymmetryButton->isVisible());
    EXPECT_EQ(GridValueText(Frame->ShapeGrid->GetCell(0, 0).Value()), "Position (Y)");
    EXPECT_EQ(GridValueText(Frame->ShapeGrid->GetCell(1, 0).Value()), "Offset (X)");
    SaveScreen(Frame->grab().toImage(), "division_frame_03_transverse_shape");
    SaveScreen(Main.grab().toImage(), "division_frame_04_main_window");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

// The ribbon's "Deck" on the Subdivision page: Within typed as the hull, a height typed into the
// creation panel makes the deck at once and empties the box; "Cancel" ends the creator. The deck
// is the hull's plan at that height: the hexagon 10 by 3 with ends pointed over 2.5.
TEST(DivisionFrameJourney, TheRibbonsDeckCreatesADeckAtATypedHeightInsideTheHull) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_create_division_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "yacht.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/yacht.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    const int Before = Form->Document().Count();
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Subdivision and Compartments (Beta)");
    ClickRibbonAction(Main, "CreateDeckAction");
    QTest::qWait(200);
    auto* Creator = dynamic_cast<TGeoSpaceDeckCreator*>(Form->View().EditorInterface());
    ASSERT_NE(Creator, nullptr) << "the deck creator runs in the view";
    auto* Frame = ShownAttributesPanel<TCreateDivisionFrame>("CreateDivisionFrame");
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->Heading->text(), "Create Deck");
    EXPECT_EQ(Frame->PositionLabel->text(), "Z = ");

    // Within: the hull's name typed into the first box and committed with Return.
    QComboBox* Within = Frame->LimitBoxes[0];
    ClickWidget(Within->lineEdit());
    QTest::keyClicks(Within->lineEdit(), "Hull");
    QTest::keyClick(Within->lineEdit(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(Creator->LimitText(dlWithin), "Hull");
    // The height typed and Return: the deck is made, the box emptied, the creator still runs.
    ClickWidget(Frame->PositionEdit);
    QTest::keyClicks(Frame->PositionEdit, "1.2");
    SaveScreen(Frame->grab().toImage(), "create_division_01_typed");
    QTest::keyClick(Frame->PositionEdit, Qt::Key_Return);
    QTest::qWait(150);
    ASSERT_EQ(Form->Document().Count(), Before + 1);
    auto* Deck = dynamic_cast<TGeoDeckDivision*>(Form->Document().GetObject(Before));
    ASSERT_NE(Deck, nullptr);
    EXPECT_EQ(Deck->Position(), "1.2");
    EXPECT_EQ(Deck->Within(), "Hull");
    const TAreaSummary Area = Deck->Area();
    EXPECT_NEAR(Area.Area, 5 * 3 + 2 * (2.5 * 3 / 2), 1e-6);
    EXPECT_NEAR(Area.X, 5, 1e-6);
    EXPECT_NEAR(Area.Z, 1.2, 1e-9);
    EXPECT_TRUE(Frame->PositionEdit->text().isEmpty());
    EXPECT_EQ(Form->View().EditorInterface(), Creator);
    QTest::qWait(200);
    SaveScreen(Main.grab().toImage(), "create_division_02_deck_made");
    ClickWidget(Frame->CancelButton);
    QTest::qWait(200);
    EXPECT_EQ(Form->View().EditorInterface(), nullptr);
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

// Two divisions picked together in the Entities list (a click, then a Ctrl+click) share one
// panel: the limits both kinds have, mixed values read "<different>", mixed colours say so, and
// a limit typed there lands on both.
TEST(DivisionFrameJourney, TwoDivisionsPickedTogetherShareOnePanelThatWritesToBoth) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_multi_division_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "decks.geo").string();
  std::filesystem::copy_file(std::string(HULVANE_TEST_DATA) + "/batch/document/decks.geo", File);
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, File, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    auto* Deck = dynamic_cast<TGeoDeckDivision*>(Form->Document().GetObjectByName("Deck1"));
    auto* Bulkhead = dynamic_cast<TGeoTransverseDivision*>(Form->Document().GetObjectByName("TranBhd1"));
    ASSERT_NE(Deck, nullptr);
    ASSERT_NE(Bulkhead, nullptr);
    // The bulkhead is 3 wide across the hull at X = 6, under the deck at 0.75.
    EXPECT_NEAR(Bulkhead->Area().Area, 3 * 0.75, 1e-6);

    // The deck alone first: its Port limit typed as 1 in its own panel.
    TDivisionFrame* Single = PickInTree(Main, *Form, "Deck1");
    ASSERT_NE(Single, nullptr);
    QComboBox* DeckPort = Single->LimitBoxes[3];
    ASSERT_EQ(Single->LimitLabels[3]->text(), "Port:");
    ClickWidget(DeckPort->lineEdit());
    QTest::keyClicks(DeckPort->lineEdit(), "1");
    QTest::keyClick(DeckPort->lineEdit(), Qt::Key_Return);
    QTest::qWait(100);
    ASSERT_EQ(Deck->Port(), "1");

    // The Entities window back to its list (the tree picks one entity at a time): a click on the
    // deck's row, then Ctrl+click on the bulkhead's.
    ASSERT_TRUE(SelectInEntitiesList({"Deck1", "TranBhd1"}));
    Main.Actions()->UpdateActions();
    EXPECT_TRUE(Deck->Selected());
    EXPECT_TRUE(Bulkhead->Selected());
    auto* Frame = ShownAttributesPanel<TMultiSpaceSelectFrame>("MultiSpaceSelectFrame");
    ASSERT_NE(Frame, nullptr) << "the shared panel is in the Attributes window";
    EXPECT_EQ(Frame->Heading->text(), "Multiple Space Selection");
    // A deck and a transverse bulkhead share Within, Port and Starboard.
    EXPECT_EQ(Frame->LimitLabels[0]->text(), "Within:");
    EXPECT_EQ(Frame->LimitLabels[1]->text(), "Port:");
    EXPECT_EQ(Frame->LimitLabels[2]->text(), "Starboard:");
    EXPECT_FALSE(Frame->LimitBoxes[3]->isVisible());
    EXPECT_EQ(Frame->LimitBoxes[0]->currentText(), "Hull");
    EXPECT_EQ(Frame->LimitBoxes[1]->currentText(), "<different>");
    EXPECT_NE(Frame->LimitBoxes[1]->findText("<different>"), -1);
    EXPECT_EQ(Frame->ColorText->text(), "(different colors)");
    SaveScreen(Frame->grab().toImage(), "multi_division_01_different");

    // Port typed as 0.5 in the shared panel: both divisions take it, as one undoable change.
    QComboBox* Port = Frame->LimitBoxes[1];
    ClickWidget(Port->lineEdit());
    QTest::keyClick(Port->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Port->lineEdit(), "0.5");
    QTest::keyClick(Port->lineEdit(), Qt::Key_Return);
    QTest::qWait(150);
    EXPECT_EQ(Deck->Port(), "0.5");
    EXPECT_EQ(Bulkhead->Port(), "0.5");
    EXPECT_EQ(Frame->LimitBoxes[1]->currentText(), "0.5");
    EXPECT_EQ(Frame->LimitBoxes[1]->findText("<different>"), -1);
    // The bulkhead's section is now bounded at the port limit: its width is the distance from
    // the limit to the starboard side, 1.5 - 0.5 or 1.5 + 0.5 depending on which side Port
    // cuts, in both cases less than the full 3.
    const double Width = Bulkhead->Area().Area / 0.75;
    EXPECT_TRUE(std::abs(Width - 1.0) < 1e-6 || std::abs(Width - 2.0) < 1e-6) << Width;
    SaveScreen(Frame->grab().toImage(), "multi_division_02_port_set");
    SaveScreen(Main.grab().toImage(), "multi_division_03_main_window");
    EXPECT_TRUE(Answers.Seen.empty()) << "no box opened on the way";
  }
  std::filesystem::remove_all(Folder);
}

} // namespace division_frame_journey
} // namespace hulvane::testing
