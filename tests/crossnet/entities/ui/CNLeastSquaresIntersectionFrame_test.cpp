/*
 * Checks the panel that fits a network curve through the points where a plane cuts the document's
 * curves. The operation moves between two stages: placing the plane, where the panel offers plane
 * modes and kinds of curve, and reviewing the fit, where those groups give way to the fit's
 * parameters. The tests reach the review by adding a plane entity, starting the plane selection
 * and picking the entity, in that order. A plane that cuts nothing still leads to the review, with
 * little left to press. A stand-alone cloud class and section let the cloud settings be tested
 * without real scan data.
 */
#include "crossnet/entities/ui/CNLeastSquaresIntersectionFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/GCNCurve.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Formatting.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

[[maybe_unused]] ::testing::Environment* const CNLSIFrameGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// The cloud class is known only by this descriptor: CNLSIFrameCloud returns it as its class type
// and the section's IsCloudPoints looks for it. Its parent is the descriptor of TGeometry.
constexpr TClassDescriptor CNLSIFrameCloudClass{"CNLSIFrameCloud", &TGeometry::ClassInfo};

// A point-cloud entity and the section the cloud entities would register (nothing is cut).
class CNLSIFrameCloud : public TGeometry {
public:
  CNLSIFrameCloud() { FStyle.Include(gsDoNotPurge); }
  const TClassDescriptor& ClassType() const override { return CNLSIFrameCloudClass; }
};
class CNLSIFrameCloudSection : public ICNCloudSection {
public:
  bool IsCloudPoints(const TGeometry& G) const override { return G.InheritsFrom(CNLSIFrameCloudClass); }
  bool IsCloudVisualisation(const TGeometry&) const override { return false; }
  // Returns false and leaves the output list as it was, so a cloud adds no points of its own to a
  // fit.
  bool Section(TGeometry&, TGeometry*, const TMPlane&, double, double, const TPolyline&, TPolylineList&) override {
    return false;
  }
};

class CNLSIFrameTest : public ::testing::Test {
protected:
  // The operation is created with nothing selected and no plane entity in the document, so each
  // test begins at the plane placing stage.
  CNLSIFrameTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterCNLeastSquaresIntersectionFrame();
    TGeoCNLeastSquaresIntersection::ResetSharedSettings();
    // Upright posts along a gentle curve: the waterline plane cuts every one.
    for (int I = 0; I < 12; ++I) {
      auto E = std::make_unique<TGeoPline>();
      // X runs from -3 to 3.6 in steps of 0.6. The first post stands at Y = 1 + 0.08 * 9 = 1.72
      // and the sixth, at X = 0, at Y = 1.
      const double X = -3 + 0.6 * I, Y = 1 + 0.08 * X * X;
      E->Polyline().Add(X, Y, -5);
      E->Polyline().Add(X, Y, 5);
      Doc.Add(std::move(E));
    }
    Creator = CreateOperation<TGeoCNLeastSquaresIntersection>(&Doc);
  }
  // Clicking the create button ends the operation, and resetting it again is then skipped. Doc is
  // a member, so it still exists while its editors are freed.
  ~CNLSIFrameTest() override {
    if (!Creator->FinishedWithMe()) Creator->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    TGeoCNLeastSquaresIntersection::ResetSharedSettings();
  }
  TCNLeastSquaresIntersectionFrame* MakeFrame(FrameHost& H) {
    auto* Frame = dynamic_cast<TCNLeastSquaresIntersectionFrame*>(Creator->EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
    return Frame;
  }
  // Adds a plane with its normal along Z. The posts reach from Z = -5 to 5, so a height of 0.5
  // crosses all twelve while 50 passes above them. The document takes ownership; the returned
  // pointer is for picking the entity, and the cast holds because the object was made as a
  // TGeoPlane two lines earlier.
  TGeoPlane* AddWaterline(double Z) {
    auto P = std::make_unique<TGeoPlane>();
    P->SetMPlane(TMPlane{{0, 0, 1}, Z});
    return static_cast<TGeoPlane*>(Doc.Add(std::move(P)));
  }

  TGeometryInterface Doc;
  TGeoCNLeastSquaresIntersection* Creator = nullptr;
};

TEST_F(CNLSIFrameTest, PlacingThePlaneShowsTheModesAndTheKinds) {
  FrameHost H;
  TCNLeastSquaresIntersectionFrame* Frame = MakeFrame(H);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Least-Squares Fit Crossnet Curve");
  EXPECT_TRUE(Frame->SpeedButton5->isChecked());
  for (QCheckBox* B : {Frame->CheckBox1, Frame->CheckBox2, Frame->CheckBox3, Frame->CheckBox4, Frame->CheckBox5,
                       Frame->CheckBox6, Frame->CheckBox7, Frame->CheckBox16, Frame->CheckBox17, Frame->CheckBox18,
                       Frame->CheckBox19})
    EXPECT_TRUE(B->isChecked()) << B->text().toStdString();
  // Qt reads a single ampersand in a caption as the mark of a shortcut key, so the text holds two
  // and the user sees "1 & 2".
  EXPECT_EQ(Frame->CheckBox17->text(), "BSpline Surface Groups (Note: 1 && 2)");

  // "Limit" depends on the network curves' box.
  Frame->CheckBox5->click();
  EXPECT_FALSE(Creator->Kinds().CNCurves);
  EXPECT_FALSE(Frame->CheckBox6->isEnabled());
  Frame->CheckBox5->click();
  EXPECT_TRUE(Frame->CheckBox6->isEnabled());
  Frame->SpeedButton9->click();
  EXPECT_EQ(Creator->PlaneMode(), ptPitch);
  EXPECT_TRUE(Frame->SpeedButton9->isChecked());
  EXPECT_FALSE(Frame->SpeedButton5->isChecked());

  const QImage Image = ShowWidget(H.Host, QSize(340, 620));
  SaveScreen(Image, "cn_ls_intersection_frame_plane");
  EXPECT_TRUE(Frame->PlaneGroup->isVisible());
  EXPECT_TRUE(Frame->CurvesGroup->isVisible());
  EXPECT_FALSE(Frame->FitGroup->isVisible());
  EXPECT_FALSE(Frame->SegmentsGroup->isVisible());
  EXPECT_FALSE(Frame->VisualisationGroup->isVisible());
  // Without point clouds the cloud group is hidden.
  EXPECT_FALSE(Frame->CloudGroup->isVisible());
  EXPECT_LT(Frame->PlaneGroup->y(), Frame->CurvesGroup->y());
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->PlaneButton1), QColor(0, 0, 0), 200), 10);
}

TEST_F(CNLSIFrameTest, TheReviewShowsTheFitAndAnEmptyFitOnlyReselectsOrCancels) {
  TGeoPlane* Waterline = AddWaterline(0.5);
  Creator->StartPlaneSelection();
  // Picking the entity finishes the plane selection and runs the fit at once: the stage checked
  // next is already the review.
  Creator->PickPlaneEntity(Waterline);
  ASSERT_EQ(Creator->Stage(), fsReviewParameters);
  ASSERT_NE(Creator->CurveFit(), nullptr);
  ASSERT_EQ(Creator->CurveFit()->Count(), 1);
  FrameHost H;
  TCNLeastSquaresIntersectionFrame* Frame = MakeFrame(H);
  ASSERT_NE(Frame, nullptr);
  const TCNCurveFitSegment* Segment = Creator->CurveFit()->First();
  EXPECT_EQ(Frame->ZtSpinEdit2->ValueI(), Segment->FitCount());
  EXPECT_EQ(Frame->Label3->text().toStdString(), Format("%0.3f", Segment->MaxDeviation()));
  EXPECT_EQ(Frame->Label4->text().toStdString(), Format("%0.3f", Segment->MeanDeviation()));
  EXPECT_TRUE(Frame->CheckBox9->isChecked());
  EXPECT_FALSE(Frame->CheckBox10->isChecked());
  EXPECT_TRUE(Frame->CreateButton1->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(340, 620));
  SaveScreen(Image, "cn_ls_intersection_frame_review");
  EXPECT_FALSE(Frame->PlaneGroup->isVisible());
  EXPECT_FALSE(Frame->CurvesGroup->isVisible());
  EXPECT_TRUE(Frame->FitGroup->isVisible());
  EXPECT_TRUE(Frame->VisualisationGroup->isVisible());
  EXPECT_LT(Frame->FitGroup->y(), Frame->VisualisationGroup->y());
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->CreateButton1), QColor(0, 0, 0), 200), 20);

  // "Create Fitted Crossnet Curve" makes the curve and ends the creator.
  Frame->CreateButton1->click();
  EXPECT_TRUE(Creator->FinishedWithMe());
  // The new curve is appended to the document, so it is the last object, at index Count - 1.
  EXPECT_EQ(Doc.GetObject(Doc.Count() - 1)->GetName(), "CNCurveFit1");
}

TEST_F(CNLSIFrameTest, AnEmptyFitLeavesOnlyReselectAndCancel) {
  TGeoPlane* High = AddWaterline(50);
  Creator->StartPlaneSelection();
  Creator->PickPlaneEntity(High);
  // The empty fit is no reason to stay at the plane stage. The user arrives at the review and has
  // to go back with the reselect button.
  ASSERT_EQ(Creator->Stage(), fsReviewParameters);
  FrameHost H;
  TCNLeastSquaresIntersectionFrame* Frame = MakeFrame(H);
  ASSERT_NE(Frame, nullptr);
  EXPECT_FALSE(Frame->ZtSpinEdit2->isEnabled());
  EXPECT_FALSE(Frame->ZtSpinEdit3->isEnabled());
  EXPECT_FALSE(Frame->SpeedButton11->isEnabled());
  EXPECT_FALSE(Frame->CreateButton1->isEnabled());
  EXPECT_TRUE(Frame->ReselectButton1->isEnabled());
  EXPECT_TRUE(Frame->CancelButton1->isEnabled());
  Frame->ReselectButton1->click();
  EXPECT_EQ(Creator->Stage(), fsDigitisePoints);
  // The host is not shown in this test, so isVisible would be false for every group. isVisibleTo
  // asks instead whether the group would appear if the host were shown.
  EXPECT_TRUE(Frame->PlaneGroup->isVisibleTo(&H.Host));
}

TEST_F(CNLSIFrameTest, APointCloudShowsItsSectionSettings) {
  CNLSIFrameCloudSection Section;
  // Only the address of the local Section is handed over, so it has to be withdrawn at the end of
  // the test, before Section goes out of scope. The inner block destroys the host and its panel
  // ahead of that.
  SetCNCloudSection(&Section);
  Doc.Add(std::make_unique<CNLSIFrameCloud>())->SetName("Scan");
  {
    FrameHost H;
    TCNLeastSquaresIntersectionFrame* Frame = MakeFrame(H);
    ASSERT_NE(Frame, nullptr);
    // One cloud and the none entry make two: the cloud is at index 0 and the none entry, which is
    // current at first, at index 1.
    ASSERT_EQ(Frame->ComboBox1->count(), 2);
    EXPECT_EQ(Frame->ComboBox1->itemText(0), "Scan");
    // Nothing chosen yet: the none entry, and the slab settings are off.
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 1);
    EXPECT_FALSE(Frame->ZtSpinEdit7->isEnabled());
    EXPECT_NEAR(Frame->ZtSpinEdit7->Value(), 0.005, 1e-12);
    EXPECT_NEAR(Frame->ZtSpinEdit8->Value(), 0.05, 1e-12);
    Frame->ComboBox1->setCurrentIndex(0);
    // The settings follow the activated signal of a user's choice, which setCurrentIndex alone
    // does not send.
    emit Frame->ComboBox1->activated(0);
    EXPECT_EQ(Creator->CloudPointsDatasetName(), "Scan");
    EXPECT_TRUE(Frame->ZtSpinEdit7->isEnabled());
    EXPECT_TRUE(Frame->ComboBox3->isEnabled());

    const QImage Image = ShowWidget(H.Host, QSize(340, 760));
    SaveScreen(Image, "cn_ls_intersection_frame_cloud");
    EXPECT_TRUE(Frame->CloudGroup->isVisible());
    // "Update Intersection Points" belongs to the review.
    EXPECT_FALSE(Frame->SpeedButton7->isVisible());
    EXPECT_GT(PixelsNear(Image, H.Area(Frame->ComboBox1), QColor(0, 0, 0), 200), 10);
  }
  SetCNCloudSection(nullptr);
}

} // namespace
