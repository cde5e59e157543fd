/*
 * Checks the panel of a lofting entity against the loft it edits, in both directions. The fixture
 * builds three curves and a loft with stations on all three axes, then opens the panel on the
 * finished loft, so each test starts from the same state. Clicks and emitted signals change the
 * loft, and UpdateFrame is called where captions, groups or enabled states have to be read back
 * from it. The panel holds two sequence groups, of which the second appears only while a curve
 * splits the loft.
 */
#include "crossnet/entities/ui/CNLoftingFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "crossnet/entities/CNEntityFixtures.h"
#include "foundation/Console.h"
#include "entities/curves/GeoContours.h"
#include "kernel/Contours.h"
#include "model/document/UndoManager.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

class CNLoftingFrameTest : public ::testing::Test {
protected:
  // The console's writer is global. It is saved here, replaced by one that drops its text, and put
  // back in the destructor so that later tests get their output again.
  CNLoftingFrameTest() : Previous(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
    RegisterGeometryClass(GeoCNLoftingClass());
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterCNLoftingFrame();
    CNEntityAddCurve(Doc, "Keel", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
    CNEntityAddCurve(Doc, "Sheer", {{0, 0, 10}, {50, 10, 10}, {100, 6, 10}});
    TGeoCNCurve* Mid = CNEntityAddCurve(Doc, "Midship", {{50, 0, 0}, {50, 8, 3}, {50, 10, 10}});
    Mid->CNCurve().SetRibbonTangentType(rtcX);
    Loft = static_cast<TGeoCNLofting*>(Doc.Add(std::make_unique<TGeoCNLofting>()));
    // Curves are added by name, and the list keeps this order: Keel in row 0, Sheer in row 1,
    // Midship in row 2. The tests use these row numbers.
    for (const char* N : {"Keel", "Sheer", "Midship"}) Loft->AddCurve(N);
    for (double X : {25.0, 75.0}) Loft->Lofting().SectionIntersects().Add(X);
    Loft->Lofting().WaterlineIntersects().Add(3.0);
    Loft->Lofting().ButtockIntersects().Add(4.0);
    // A constructor cannot hold a fatal GoogleTest assertion, so a frame of the wrong kind leaves
    // Frame null and each test checks it first.
    Frame = dynamic_cast<TCNLoftingFrame*>(Loft->EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
  }
  ~CNLoftingFrameTest() override { GlobalConsole->SetWritelnProc(Previous); }

  TConsoleProcedure Previous;
  TGeometryInterface Doc;
  TGeoCNLofting* Loft = nullptr;
  // Declared after Doc, so it is destroyed before it: the panel goes while the loft it shows still
  // exists.
  FrameHost H;
  TCNLoftingFrame* Frame = nullptr;
};

TEST_F(CNLoftingFrameTest, TheControlsShowTheLoft) {
  ASSERT_NE(nullptr, Frame);
  EXPECT_EQ("Crossnet Lofting", Frame->Header->text());
  ASSERT_EQ(3, Frame->CurveList->count());
  EXPECT_EQ("Sheer", Frame->CurveList->item(1)->text());
  ASSERT_EQ(2, Frame->Stations[0].List->count());
  EXPECT_EQ("25.000", Frame->Stations[0].List->item(0)->text());
  EXPECT_TRUE(Frame->Stations[0].DeleteAll->isEnabled());
  EXPECT_FALSE(Frame->Stations[0].CopyFromContours->isEnabled());
  ASSERT_EQ(2, Frame->SplitCurveBox->count());
  EXPECT_EQ("<none>", Frame->SplitCurveBox->itemText(0));
  EXPECT_EQ("Midship", Frame->SplitCurveBox->itemText(1));
  EXPECT_EQ(0, Frame->SplitCurveBox->currentIndex());
  EXPECT_EQ("Lofting Sequence", Frame->Sequences[0].Group->title());
  // isHidden tells whether the group itself was hidden and works without showing the host.
  // isVisible would be false here for both groups.
  EXPECT_TRUE(Frame->Sequences[1].Group->isHidden());
  EXPECT_TRUE(Frame->Sequences[0].Stage1Planes[1]->isChecked()); // waterlines
  // Stage 2 offers the two planes that stage 1 leaves over. With waterlines taken these are
  // sections and buttocks, and the interpolation captions below name the planes chosen for stages
  // 1 and 2.
  EXPECT_EQ("Sections", Frame->Sequences[0].Stage2Planes[0]->text());
  EXPECT_EQ("Buttocks", Frame->Sequences[0].Stage2Planes[1]->text());
  EXPECT_TRUE(Frame->Sequences[0].Stage2Planes[1]->isChecked());
  EXPECT_EQ("Interpolate Waterlines", Frame->Sequences[0].Stage2Stage1->text());
  EXPECT_EQ("Interpolate Buttocks", Frame->Sequences[0].Stage3Stage2->text());
}

TEST_F(CNLoftingFrameTest, StageOneOnButtocksCaptionsStageTwo) {
  ASSERT_NE(nullptr, Frame);
  const int Undos = Doc.UndoManager()->UndoStack().Count();
  Frame->Sequences[0].Stage1Planes[2]->click();
  EXPECT_EQ(lpY, Loft->Lofting().FwdSequence().Stage1().Plane());
  EXPECT_EQ(Undos + 1, Doc.UndoManager()->UndoStack().Count());
  Frame->UpdateFrame();
  EXPECT_EQ("Sections", Frame->Sequences[0].Stage2Planes[0]->text());
  // The position of a button does not fix its plane: button 1 stood for buttocks before the click
  // and stands for waterlines now. The tag property carries the plane it currently means.
  EXPECT_EQ(lpX, Frame->Sequences[0].Stage2Planes[0]->property("tag").toInt());
  EXPECT_EQ("Waterlines", Frame->Sequences[0].Stage2Planes[1]->text());
  EXPECT_EQ(lpZ, Frame->Sequences[0].Stage2Planes[1]->property("tag").toInt());
  // Stage 2 was on buttocks, the plane stage 1 has just taken, so it has moved to the waterlines.
  EXPECT_TRUE(Frame->Sequences[0].Stage2Planes[1]->isChecked());
  EXPECT_EQ("Interpolate Buttocks", Frame->Sequences[0].Stage2Stage1->text());
  // Stage 1 off disables the rest of the sequence.
  Frame->Sequences[0].Stage1->click();
  Frame->UpdateFrame();
  EXPECT_FALSE(Frame->Sequences[0].Stage2->isEnabled());
  EXPECT_FALSE(Frame->Sequences[0].Stage3Control->isEnabled());
}

TEST_F(CNLoftingFrameTest, ASplitCurveShowsTheAftGroup) {
  ASSERT_NE(nullptr, Frame);
  // Stage 1 of the forward sequence is on waterlines. Putting the aft one on lpX makes sure that
  // the second group is seen to read its own sequence.
  Loft->Lofting().AftSequence().Stage1().SetPlane(lpX);
  emit Frame->SplitCurveBox->activated(1);
  Frame->UpdateFrame();
  ASSERT_NE(nullptr, Loft->Lofting().SplitCurve());
  EXPECT_EQ("Midship", Loft->Lofting().SplitCurve()->Name());
  // Only the signal was emitted and the box's index was not set, so the 1 found here was read back
  // from the loft by UpdateFrame.
  EXPECT_EQ(1, Frame->SplitCurveBox->currentIndex());
  EXPECT_EQ("Forward End Lofting Sequence", Frame->Sequences[0].Group->title());
  EXPECT_FALSE(Frame->Sequences[1].Group->isHidden());
  EXPECT_TRUE(Frame->Sequences[1].Stage1Planes[0]->isChecked());

  const QImage Image = ShowWidget(H.Host, QSize(420, 1000));
  SaveScreen(Image, "cn_lofting_frame_split");
  EXPECT_GE(Frame->Sequences[1].Group->y(), Frame->Sequences[0].Group->y() + Frame->Sequences[0].Group->height());
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Header), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->Sequences[1].Stage1), QColor(0, 0, 0), 200), 20);

  // "<none>" hides the aft group; its settings stay in the loft.
  emit Frame->SplitCurveBox->activated(0);
  Frame->UpdateFrame();
  EXPECT_EQ(nullptr, Loft->Lofting().SplitCurve());
  EXPECT_EQ("Lofting Sequence", Frame->Sequences[0].Group->title());
  EXPECT_TRUE(Frame->Sequences[1].Group->isHidden());
  EXPECT_EQ(lpX, Loft->Lofting().AftSequence().Stage1().Plane());
}

TEST_F(CNLoftingFrameTest, StationButtonsEditTheLists) {
  ASSERT_NE(nullptr, Frame);
  Frame->Stations[0].List->item(1)->setSelected(true);
  EXPECT_TRUE(Frame->Stations[0].Delete->isEnabled());
  Frame->Stations[0].Delete->click();
  EXPECT_EQ(std::vector<double>{25.0}, Loft->Lofting().SectionIntersects().Values());
  Frame->Stations[1].DeleteAll->click();
  EXPECT_TRUE(Loft->Lofting().WaterlineIntersects().Values().empty());
  Frame->CurveList->setCurrentRow(2);
  // setCurrentRow does not send itemClicked, so the click is emitted by hand for row 2, which is
  // Midship.
  emit Frame->CurveList->itemClicked(Frame->CurveList->item(2));
  Frame->RemoveButton->click();
  EXPECT_EQ(2, Loft->Lofting().Curves().Count());
  Frame->ViewSections->click();
  EXPECT_FALSE(Loft->GetDrawSections());
}

TEST_F(CNLoftingFrameTest, CopyFromContoursReplacesTheStations) {
  ASSERT_NE(nullptr, Frame);
  RegisterGeometryClass(GeoContoursClass());
  ASSERT_NE(nullptr, Doc.GetContours());
  Doc.GetContours()->AddContour(ccX, 10.0);
  Doc.GetContours()->AddContour(ccX, 20.0);
  Frame->UpdateFrame();
  ASSERT_TRUE(Frame->Stations[0].CopyFromContours->isEnabled());
  EXPECT_FALSE(Frame->Stations[1].CopyFromContours->isEnabled()); // no waterline contours
  Frame->Stations[0].CopyFromContours->click();
  // The second click tells replacing from appending: the stations must still be 10 and 20, with
  // neither the old 25 and 75 nor a repeated pair.
  Frame->Stations[0].CopyFromContours->click();
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<double>{10.0, 20.0}), Loft->Lofting().SectionIntersects().Values());
}

} // namespace
