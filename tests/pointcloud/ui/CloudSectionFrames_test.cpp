// The side panels of the cloud sections used with real clicks and keys: a typed thickness waits
// for "Apply Plane and Parameters"; the creator makes the section the panel describes; several
// sections of two datasets get a typed thickness from one "Update Selected Cloud Sections".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "PcdbFiles.h"
#include "entities/curves/GeoPlane.h"
#include "model/GeometryList.h"
#include "model/operations/GeoOperation.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/ui/CloudSectionFrames.h"
#include "sections/SectionSamples.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using test::TStoredPoint;
using test::TTestFolder;

// Shared document for the section tests: it writes small point databases, loads them as datasets
// and puts sections on them. The pointers its methods return do not own anything; the entities
// belong to List and stay valid only while it keeps them.
struct TSectionFrameDocument {
  TSectionFrameDocument() {
    RegisterCloudSectionClasses();
    // A creator hands its typed values on to the next one, so without this reset the defaults that
    // a test expects (thickness 0.001, cell size 0.1) would depend on which test ran before.
    TGeoCloudSectionCreator::ResetSharedValues();
  }
  // The file is named after the dataset, so two datasets of one document need different names;
  // with the same name the second would be written to the first one's path.
  TGeoCloudPoints* AddDataset(double ARadius, const std::string& AName) {
    const std::string File = Folder.PathOf(AName + ".pcdb");
    test::WriteSectionDataset(test::CylinderPoints(ARadius), File);
    auto Entity = std::make_unique<TGeoCloudPoints>();
    Entity->LoadDataset(File);
    Entity->SetName(AName);
    return static_cast<TGeoCloudPoints*>(List.Add(std::move(Entity)));
  }
  TGeoCloudSection* AddSection(TGeoCloudPoints* ADataset, TGeoCloudSectionPlane AKind, double AOffset,
                               const std::string& AName) {
    TMaxMin Box;
    // Cleared so that the section starts with an empty box and not with chosen bounds.
    Box.Clear();
    auto S = std::make_unique<TGeoCloudSection>(ADataset, AKind, AOffset, 0.011, 0.02, false, Box);
    S->SetName(AName);
    return static_cast<TGeoCloudSection*>(List.Add(std::move(S)));
  }
  // Members are destroyed in reverse order, so List and its loaded entities go first, then the
  // folder holding their files, and the temporary file scope last.
  TTempFileManagerScope TempFiles;
  TTestFolder Folder;
  TGeometryList List;
};

// The width the main window's side panel gives a frame: the pictures show what a user sees there.
constexpr int SidePanelWidth = 248;

// Replaces the edit's text by typing, then Enter.
void TypeValue(QDoubleSpinBox* AEdit, const char* AText) {
  AEdit->setFocus();
  // Selects the old number so that the first character typed replaces it; otherwise the new digits
  // would be mixed into the existing text.
  QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(AEdit, AText);
  // Return makes the spin box interpret the text and emit editingFinished, so the value is
  // committed without moving the focus away.
  QTest::keyClick(AEdit, Qt::Key_Return);
}

TEST(CloudSectionFrame, ATypedThicknessWaitsForApplying) {
  TSectionFrameDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(0.5, "Cloud");
  TGeoCloudSection* S = D.AddSection(Cloud, cspYZ, 0.3, "Station");
  S->Update(true);
  const int Before = S->CloudSection().Count();
  // With an empty section the later "count unchanged" check would hold as 0 == 0 and prove
  // nothing.
  ASSERT_GT(Before, 0);
  TCloudSectionFrame Frame(S);
  ShowWidget(Frame, {SidePanelWidth, 680});
  // Button 1 stands for the YZ plane and button 0 for XY, as the click at the end of the test
  // shows.
  EXPECT_TRUE(Frame.PlaneButtons[1]->isChecked());
  EXPECT_FALSE(Frame.ApplyButton->isEnabled());
  EXPECT_EQ(Frame.PlaneList->currentText(), "<none>");
  // The typed value reaches the section at once, but its points are still those cut with the old
  // thickness. Hence the count stays at Before until the apply button recomputes it.
  TypeValue(Frame.ThicknessEdit, "0.03");
  EXPECT_DOUBLE_EQ(S->Thickness(), 0.03);
  EXPECT_TRUE(Frame.ApplyButton->isEnabled());
  EXPECT_EQ(S->CloudSection().Count(), Before);
  SaveScreen(Frame.grab().toImage(), "pointcloud_section_frame_changed");
  QTest::mouseClick(Frame.ApplyButton, Qt::LeftButton);
  EXPECT_FALSE(S->Changed());
  // A slab of thickness 0.03 takes in more of the cylinder's points than the original one, so a
  // larger count shows that the section was really cut again.
  EXPECT_GT(S->CloudSection().Count(), Before);
  EXPECT_FALSE(Frame.ApplyButton->isEnabled());
  // "XY Plane" switches the kind and asks for applying again.
  QTest::mouseClick(Frame.PlaneButtons[0], Qt::LeftButton);
  EXPECT_EQ(S->PlaneType(), cspXY);
  EXPECT_TRUE(Frame.ApplyButton->isEnabled());
}

TEST(CloudSectionCreatorFrame, ThePanelMakesTheSectionItDescribes) {
  TSectionFrameDocument D;
  TGeoCloudPoints* Cloud = D.AddDataset(0.5, "Cloud");
  auto* Creator = CreateOperation<TGeoCloudSectionCreator>(&D.List);
  auto Frame = std::make_unique<TCloudSectionCreatorFrame>(Creator);
  ShowWidget(*Frame, {SidePanelWidth, 560});
  EXPECT_EQ(Frame->DatasetList->currentText(), "Cloud");
  EXPECT_TRUE(Frame->PlaneButtons[0]->isChecked());
  EXPECT_DOUBLE_EQ(Frame->ThicknessEdit->value(), 0.001);
  EXPECT_DOUBLE_EQ(Frame->CellSizeEdit->value(), 0.1);
  // Everything typed here differs from the defaults checked above, so the made section cannot
  // match by falling back on them.
  QTest::mouseClick(Frame->PlaneButtons[1], Qt::LeftButton);
  TypeValue(Frame->OffsetEdit, "0.6");
  TypeValue(Frame->ThicknessEdit, "0.011");
  TypeValue(Frame->CellSizeEdit, "0.02");
  SaveScreen(Frame->grab().toImage(), "pointcloud_section_creator_frame");
  ASSERT_TRUE(Frame->GenerateButton->isEnabled());
  QTest::mouseClick(Frame->GenerateButton, Qt::LeftButton);
  Frame->ReleaseObject();
  // The dataset is object 0, so the generated section must be object 1 and the only addition.
  ASSERT_EQ(D.List.Count(), 2);
  auto* S = dynamic_cast<TGeoCloudSection*>(D.List.GetObject(1));
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->DatasetReference(), Cloud);
  EXPECT_EQ(S->PlaneType(), cspYZ);
  EXPECT_DOUBLE_EQ(S->PlaneOffset(), 0.6);
  EXPECT_DOUBLE_EQ(S->Thickness(), 0.011);
  S->Update(true);
  // A YZ plane has a constant X: at offset 0.6 with thickness 0.011 each point must have X between
  // 0.589 and 0.611.
  for (int I = 0; I < S->CloudSection().Count(); ++I) ASSERT_NEAR(S->CloudSection().GetPoint(I).X, 0.6, 0.011);

  // The next creator offers the typed values; a selected plane disables the offset and the pick.
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetName("Deck");
  TGeometry* P = D.List.Add(std::move(Plane));
  // Selected before the next creator is made, because the creator takes its plane from the
  // selection and the frame then shows "Deck" without any choice in the list.
  P->SetSelected(true);
  auto* Next = CreateOperation<TGeoCloudSectionCreator>(&D.List);
  TCloudSectionCreatorFrame NextFrame(Next);
  ShowWidget(NextFrame, {SidePanelWidth, 560});
  EXPECT_DOUBLE_EQ(NextFrame.ThicknessEdit->value(), 0.011);
  EXPECT_DOUBLE_EQ(NextFrame.CellSizeEdit->value(), 0.02);
  EXPECT_EQ(NextFrame.PlaneList->currentText(), "Deck");
  EXPECT_FALSE(NextFrame.OffsetEdit->isEnabled());
  EXPECT_FALSE(NextFrame.PickPositionButton->isEnabled());
  SaveScreen(NextFrame.grab().toImage(), "pointcloud_section_creator_frame_plane");
  // "<none>" (the last entry) goes back to the XY plane.
  NextFrame.PlaneList->setFocus();
  QTest::keyClick(NextFrame.PlaneList, Qt::Key_End);
  EXPECT_EQ(Next->PlaneType(), cspXY);
  EXPECT_TRUE(NextFrame.OffsetEdit->isEnabled());
  QTest::mouseClick(NextFrame.CancelButton, Qt::LeftButton);
  NextFrame.ReleaseObject();
}

TEST(MultiCloudSectionFrame, ATypedThicknessReachesEverySelectedSection) {
  TSectionFrameDocument D;
  TGeoCloudPoints* A = D.AddDataset(0.5, "A");
  TGeoCloudPoints* B = D.AddDataset(0.8, "B");
  // Two stations on A and one buttock on B: the update has to cross datasets and plane kinds, and
  // no section is a waterline.
  TGeoCloudSection* S[] = {D.AddSection(A, cspYZ, 0.3, "A1"), D.AddSection(A, cspYZ, 0.6, "A2"),
                           D.AddSection(B, cspXZ, 0.2, "B1")};
  for (TGeoCloudSection* X : S) {
    // Brings each section up to date first, so that the changed state tested at the end comes from
    // the panel's own update.
    X->Update(true);
    X->SetSelected(true);
  }
  // Only one of the three sections draws its cells, so the shared check box has to show the mixed
  // state.
  S[0]->SetDrawGridCells(true);
  auto* Multi = CreateOperation<TGeoMultiCloudSection>(&D.List);
  TMultiCloudSectionFrame Frame(Multi);
  ShowWidget(Frame, {SidePanelWidth, 560});
  // The whole frame fits the side panel, which scrolls only up and down.
  EXPECT_LE(Frame.minimumSizeHint().width(), SidePanelWidth);
  // The caption is broken over lines to stay narrow, so the breaks become spaces before comparing.
  // These checks are indexed differently from PlaneButtons: 0 is the YZ stations and 2 the XY
  // waterlines.
  EXPECT_EQ(Frame.PlaneTypeChecks[2]->text().replace('\n', ' ').toStdString(), "Draw All Z Plane Sections (Waterlines)");
  EXPECT_EQ(Frame.GridCheck->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(Frame.PlaneTypeChecks[2]->isEnabled()) << "no waterline section";
  EXPECT_TRUE(Frame.PlaneTypeChecks[0]->isEnabled());
  EXPECT_FALSE(Frame.ThicknessEdit->isEnabled());
  // The edit is locked until its check box is ticked, so a thickness is given to the sections only
  // on request.
  QTest::mouseClick(Frame.ThicknessCheck, Qt::LeftButton);
  EXPECT_TRUE(Frame.ThicknessEdit->isEnabled());
  TypeValue(Frame.ThicknessEdit, "0.021");
  SaveScreen(Frame.grab().toImage(), "pointcloud_multi_section_frame");
  QTest::mouseClick(Frame.UpdateButton, Qt::LeftButton);
  for (TGeoCloudSection* X : S) {
    EXPECT_DOUBLE_EQ(X->Thickness(), 0.021);
    // The update both sets the value and cuts the section again; setting alone would leave the
    // section marked as changed.
    EXPECT_FALSE(X->Changed());
  }
  // Hiding the stations leaves the buttock shown.
  QTest::mouseClick(Frame.PlaneTypeChecks[0], Qt::LeftButton);
  EXPECT_EQ(S[0]->Visible(), vmHide);
  EXPECT_EQ(S[1]->Visible(), vmHide);
  EXPECT_NE(S[2]->Visible(), vmHide);
  Frame.ReleaseObject();
  Multi->ResetOperation(dfrFinish);
}

} // namespace
} // namespace hulvane
