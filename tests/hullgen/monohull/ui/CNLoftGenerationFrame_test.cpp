/*
 * Drives the loft generator's edit frame through its own widgets and checks both directions:
 * generator values appear in the controls, and clicks or typed text reach the generator, the
 * entity's view options and the undo stack. GoogleTest builds a new fixture per test, so each
 * starts from its own document with one ship generator, whose EditFrame call supplies the frame.
 * The console writer is shared beyond the fixture, so it is replaced on construction and put back
 * on destruction. The last test renders the host and checks pixels and layout instead of values.
 */
#include "hullgen/monohull/ui/CNLoftGenerationFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "foundation/Console.h"
#include "hullgen/monohull/LoftGenerationFixtures.h"
#include "model/document/UndoManager.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Initialising this at namespace scope registers the environment before the tests run. GoogleTest
// takes ownership of the object, so it must not be deleted here; the pointer exists only to give
// the call a place to run.
[[maybe_unused]] ::testing::Environment* const LoftGenFrameGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

class CNLoftGenerationFrameTest : public ::testing::Test {
protected:
  // Previous is read in the initialiser list, before the body replaces the writer. The frame is
  // requested last, after the classes and the frame are registered and the draught and Cp are set.
  // A failed cast leaves Frame null, which every test checks first because ASSERT macros cannot be
  // used in a constructor.
  CNLoftGenerationFrameTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    RegisterGeometryClass(GeoCNLoftGenerationClass());
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterCNLoftGenerationFrame();
    Entity = LoftGenAddShipGenerator(Doc);
    Entity->SetDesignDraught(2.5);
    Entity->Generator().SetCp(0.62);
    Entity->GeometryChange(true);
    Frame = dynamic_cast<TCNLoftGenerationFrame*>(Entity->EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
  }
  // Without this, the silent writer would stay in place for later tests in the same process.
  ~CNLoftGenerationFrameTest() override { GlobalConsole->SetWritelnProc(Previous); }

  int Undos() { return Doc.UndoManager()->UndoStack().Count(); }
  // Returned by value, so a vector taken before an edit remains a snapshot.
  std::vector<double> Generation() { return Entity->Generator().GenerationSectionIntersects().Values(); }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
  TGeoCNLoftGeneration* Entity = nullptr;
  // Declared after Doc and therefore destroyed before it, so the host goes while the document
  // still exists.
  FrameHost H;
  TCNLoftGenerationFrame* Frame = nullptr;
};

TEST_F(CNLoftGenerationFrameTest, TheControlsShowTheGenerator) {
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("Crossnet Loft Generation", Frame->Header->text());
  ASSERT_EQ(11, Frame->CurveList->count());
  EXPECT_EQ("Stem", Frame->CurveList->item(3)->text());
  EXPECT_FALSE(Frame->RemoveButton->isEnabled());
  // Whole units inside the ship's box: X 6 .. 89 (sections), Z 1 .. 5, Y 1 .. 4.
  EXPECT_EQ(84, Frame->Stations[0].List->count());
  // Both ends of a range are listed: sections 6 to 89 give 89 - 6 + 1 = 84 rows, starting at 6.
  EXPECT_EQ("6.000", Frame->Stations[0].List->item(0)->text());
  EXPECT_EQ(5, Frame->Stations[1].List->count());
  EXPECT_EQ(4, Frame->Stations[2].List->count());
  EXPECT_EQ(gsCollapsed, Frame->Stations[0].Group->InitialState());
  ASSERT_EQ(12, Frame->GenerationGrid->rowCount());
  EXPECT_EQ("Index", Frame->GenerationGrid->horizontalHeaderItem(0)->text());
  EXPECT_EQ("Position%", Frame->GenerationGrid->horizontalHeaderItem(1)->text());
  // The Index column counts from one, so row 11 shows 12.
  EXPECT_EQ("12", Frame->GenerationGrid->item(11, 0)->text());
  EXPECT_EQ("150", Frame->GenerationGrid->item(11, 1)->text());
  EXPECT_FALSE(Frame->InsertAfter->isEnabled());
  ASSERT_EQ(13, Frame->TargetGrid->ParameterCount());
  EXPECT_EQ("Cp", Frame->TargetGrid->GetParameter(4)->Name());
  TZtParameterValue* Cp = Frame->TargetGrid->GetValue(4, 0);
  ASSERT_NE(nullptr, Cp);
  EXPECT_EQ(TParameterValue{0.62}, Cp->Value());
  // FontStyle is a bit set and fsBold a bit position, hence the shift. Cp was set by the fixture
  // and is bold; a free parameter is not.
  EXPECT_TRUE(Cp->FontStyle() & (1u << fsBold));
  EXPECT_FALSE(Frame->TargetGrid->GetValue(2, 0)->FontStyle() & (1u << fsBold)); // LCB is free
  EXPECT_EQ("Lofting Sequence", Frame->Sequences[0].Group->Caption());
  // isHidden() is used because the host is not shown in this test: isVisible() would be false for
  // both groups.
  EXPECT_TRUE(Frame->Sequences[1].Group->isHidden());
  EXPECT_TRUE(Frame->Sequences[0].Stage1Planes[0]->isChecked()); // waterlines first
  // Stage 2 offers the two planes that stage 1 does not use.
  EXPECT_EQ("Stations", Frame->Sequences[0].Stage2Planes[0]->text());
  EXPECT_EQ("Buttocks", Frame->Sequences[0].Stage2Planes[1]->text());
  EXPECT_TRUE(Frame->Sequences[0].Stage2Planes[0]->isChecked());
  EXPECT_TRUE(Frame->ViewSections->isChecked());
  EXPECT_FALSE(Frame->ShowSectionCurvature->isChecked());
}

TEST_F(CNLoftGenerationFrameTest, TheGridButtonsInsertAndDeleteGenerationStations) {
  ASSERT_NE(nullptr, Frame);
  const int Before = Undos();
  Frame->GenerationGrid->setCurrentCell(11, 1);
  ASSERT_TRUE(Frame->InsertAfter->isEnabled());
  Frame->InsertAfter->click(); // the last row: the last station less one
  std::vector<double> Values = Generation();
  ASSERT_EQ(13u, Values.size());
  // The last station is 150, so 150 - 1 = 149 lands at index 11 and 150 moves to index 12.
  EXPECT_DOUBLE_EQ(149, Values[11]);
  Frame->GenerationGrid->setCurrentCell(0, 1);
  Frame->InsertAfter->click(); // any other row: the midpoint with the next
  Values = Generation();
  EXPECT_DOUBLE_EQ(-82.5, Values[1]);
  // Row 0 is made current again so that the deletion does not depend on which cell the insertion
  // left current.
  Frame->GenerationGrid->setCurrentCell(0, 1);
  Frame->DeleteGeneration->click();
  EXPECT_DOUBLE_EQ(-82.5, Generation().front());
  // Twelve rows, plus two insertions, less one deletion.
  EXPECT_EQ(13, Frame->GenerationGrid->rowCount());
  // Typing a value replaces the station.
  Frame->GenerationGrid->item(0, 1)->setText("-80");
  EXPECT_DOUBLE_EQ(-80, Generation().front());
  EXPECT_EQ(Before, Undos()) << "the grid records no undo";
}

TEST_F(CNLoftGenerationFrameTest, RemoveWithoutASelectionChangesNothing) {
  ASSERT_NE(nullptr, Frame);
  const int Before = Undos();
  // click() does nothing on a disabled button, so it is enabled by force to reach the handler with
  // no curve selected.
  Frame->RemoveButton->setEnabled(true);
  Frame->RemoveButton->click();
  EXPECT_EQ(Before, Undos());
  EXPECT_EQ(11, Entity->Generator().Curves().Count());
  Frame->CurveList->item(10)->setSelected(true);
  ASSERT_TRUE(Frame->RemoveButton->isEnabled());
  Frame->RemoveButton->click();
  // A removal that takes effect records exactly one undo step, unlike the empty one above.
  EXPECT_EQ(Before + 1, Undos());
  EXPECT_EQ(10, Entity->Generator().Curves().Count());
  EXPECT_EQ(10, Frame->CurveList->count());
}

TEST_F(CNLoftGenerationFrameTest, SeparateEndsShowTheAftSequence) {
  ASSERT_NE(nullptr, Frame);
  Frame->Sequences[0].Separate->click();
  EXPECT_TRUE(Entity->Generator().SeparateLoftSequences());
  EXPECT_EQ("Forward End Lofting Sequence", Frame->Sequences[0].Group->Caption());
  EXPECT_FALSE(Frame->Sequences[1].Group->isHidden());
  EXPECT_TRUE(Frame->Sequences[1].Stage1->isEnabled());
  // Stage 1 on buttocks: the second choice of stage 2 is the waterlines.
  Frame->Sequences[1].Stage1Planes[1]->click();
  // Planes are named by the axis they are normal to: lpY for buttocks, lpZ for waterlines.
  EXPECT_EQ(lpY, Entity->Generator().AftLoftSequence().Stage1().Plane());
  EXPECT_EQ("Waterlines", Frame->Sequences[1].Stage2Planes[1]->text());
  Frame->Sequences[1].Stage2Planes[1]->click();
  EXPECT_EQ(lpZ, Entity->Generator().AftLoftSequence().Stage2().Plane());
  // Stage 1 off: stage 2's controls are disabled, the third stage too.
  Frame->Sequences[1].Stage1->click();
  EXPECT_FALSE(Frame->Sequences[1].Stage2->isEnabled());
  EXPECT_FALSE(Frame->Sequences[1].Stage3->isEnabled());
  EXPECT_FALSE(Frame->Sequences[1].Stage1Planes[0]->isEnabled());

  Frame->Sequences[0].Separate->click();
  EXPECT_TRUE(Frame->Sequences[1].Group->isHidden());
  EXPECT_EQ("Lofting Sequence", Frame->Sequences[0].Group->Caption());

  // A generator read back with separate ends shows the switch on.
  Entity->Generator().SetSeparateLoftSequences(true);
  // The setter above bypasses the widgets, so the frame has to be told to read the generator
  // again.
  Frame->UpdateFrame();
  EXPECT_TRUE(Frame->Sequences[0].Separate->isChecked());
  EXPECT_FALSE(Frame->Sequences[1].Group->isHidden());
}

TEST_F(CNLoftGenerationFrameTest, ViewAndExtendedOptionsReachTheEntity) {
  ASSERT_NE(nullptr, Frame);
  // The box starts ticked, so this click turns the sections off, and the curvature option that
  // depends on them is disabled.
  Frame->ViewSections->click();
  EXPECT_FALSE(Entity->GetDrawSections());
  EXPECT_FALSE(Frame->ShowSectionCurvature->isEnabled());
  Frame->Extended[1]->click(); // Edges
  EXPECT_TRUE(Entity->ExtendedViewOptions().Contains(doEdges));
  Frame->Extended[7]->click(); // Loft Generation Sections
  EXPECT_TRUE(Entity->ExtendedViewOptions().Contains(doGeneratedSections));
  // A second click takes the option out of the set again, so the button works as a toggle.
  Frame->Extended[1]->click();
  EXPECT_FALSE(Entity->ExtendedViewOptions().Contains(doEdges));
}

TEST_F(CNLoftGenerationFrameTest, TheFrameOnScreen) {
  ASSERT_NE(nullptr, Frame);
  // The groups take their states when first shown; then they are opened as a user would.
  ShowWidget(H.Host, QSize(440, 1000));
  Frame->ViewGroup->SetState(gsCollapsed);
  Frame->GenerationGroup->SetState(gsExpanded);
  Frame->Sequences[0].Group->SetState(gsExpanded);
  Frame->GenerationGrid->setCurrentCell(2, 1);
  // Rendered again because the first image predates the changes to the groups and the current
  // cell.
  const QImage Image = ShowWidget(H.Host, QSize(440, 1000));
  SaveScreen(Image, "cn_loft_generation_frame");
  // The header's blue caption, the design curve names, the grid's numbers and the sequence boxes.
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Header), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->CurveList), QColor(0, 0, 0), 200), 40);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->GenerationGrid), QColor(0, 0, 0), 200), 40);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->TargetGrid), QColor(0, 0, 0), 200), 40);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Sequences[0].Stage1), QColor(0, 0, 0), 200), 20);
  // The sequence group must start at or below the bottom edge of the expanded generation group, so
  // the two do not overlap.
  EXPECT_GE(Frame->Sequences[0].Group->y(), Frame->GenerationGroup->y() + Frame->GenerationGroup->height());
}

} // namespace
