/*
 * Checks the panel for fitting a network curve through a sampled polyline by working its controls
 * and reading the operation behind it, and by changing the operation and reading the panel. The
 * fixture puts one selected polyline into a document and creates the operation on it; each test
 * then opens the panel in a host of its own. The cases are one segment, three segments and no
 * source at all. Visibility, positions and pixels are read only after ShowWidget, since Qt counts
 * a widget as visible only once its parents are shown.
 */
#include "crossnet/entities/ui/CNLSCurveFitFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/GCNCurve.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Formatting.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Static initialisation runs this before main, so the environment is registered before the tests
// start. GoogleTest takes ownership of the object; the pointer only gives the call a place to
// stand and is not read.
[[maybe_unused]] ::testing::Environment* const CNLSFitGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

class CNLSCurveFitFrameTest : public ::testing::Test {
protected:
  // Registration comes first and the operation last, when the polyline is already in the document
  // and selected. The first test relies on this: it finds a fit without picking a source.
  CNLSCurveFitFrameTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterCNLSCurveFitFrame();
    TGeoCNLeastSquaresCurveFit::ResetSharedSettings();
    auto Pline = std::make_unique<TGeoPline>();
    for (int I = 0; I < 25; ++I) {
      const double X = I * 0.5;
      // The 25 samples run from X = 0 to X = 12: a wave of height 1 with a ripple of 0.2 on it.
      // Both sines are 0 at the first sample, which puts it at Y = 1.5.
      Pline->Polyline().Add(X, 1.5 + std::sin(X * 0.6) + 0.2 * std::sin(X * 2.1), 0);
    }
    Pline->SetName("Sheer");
    Doc.Add(std::move(Pline))->SetSelected(true);
    Creator = CreateOperation<TGeoCNLeastSquaresCurveFit>(&Doc);
  }
  // A test that clicked the create button has already ended the operation, so only an unfinished
  // one is reset. The shared settings outlive the fixture: without the last call a point count
  // such as the 6 typed below could reach other tests in the same program.
  ~CNLSCurveFitFrameTest() override {
    if (!Creator->FinishedWithMe()) Creator->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    TGeoCNLeastSquaresCurveFit::ResetSharedSettings();
  }
  // Returns null when EditFrame gives another kind of frame. The callers assert on the result,
  // because ASSERT_NE can only be used in a function that returns void.
  TCNLSCurveFitFrame* MakeFrame(FrameHost& H) {
    auto* Frame = dynamic_cast<TCNLSCurveFitFrame*>(Creator->EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
    return Frame;
  }

  TGeometryInterface Doc;
  TGeoCNLeastSquaresCurveFit* Creator = nullptr;
};

TEST_F(CNLSCurveFitFrameTest, OneSegmentShowsItsFitParameters) {
  ASSERT_TRUE(Creator->HasFit());
  ASSERT_EQ(Creator->CurveFit()->Count(), 1);
  TCNCurveFitSegment* Segment = Creator->CurveFit()->First();
  FrameHost H;
  TCNLSCurveFitFrame* Frame = MakeFrame(H);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Least-Squares Fit Crossnet Curve");
  EXPECT_EQ(Frame->ZtSpinEdit2->ValueI(), Segment->FitCount());
  EXPECT_EQ(Frame->ZtSpinEdit2->MinValue(), 4);
  EXPECT_EQ(Frame->ZtSpinEdit2->MaxValue(), 24);
  // Both sides are rounded to three decimals, so the texts can be compared exactly; a deviation of
  // 0.01234 would read 0.012.
  EXPECT_EQ(Frame->Label3->text().toStdString(), Format("%0.3f", Segment->MaxDeviation()));
  EXPECT_EQ(Frame->ComboBox2->currentText(), "Sheer");
  EXPECT_TRUE(Frame->CheckBox9->isChecked());
  EXPECT_TRUE(Frame->CheckBox14->isChecked());
  EXPECT_TRUE(Frame->CheckBox15->isChecked());
  EXPECT_FALSE(Frame->CheckBox11->isEnabled());
  EXPECT_TRUE(Frame->CreateButton1->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(330, 640));
  SaveScreen(Image, "cn_ls_curve_fit_frame_one_segment");
  EXPECT_TRUE(Frame->FitGroup->isVisible());
  EXPECT_FALSE(Frame->SegmentsGroup->isVisible());
  // The fit parameters sit under the caption, the preview switches under them.
  EXPECT_LT(Frame->FitGroup->y(), Frame->VisualisationGroup->y());
  EXPECT_LT(Frame->VisualisationGroup->y(), Frame->SourceGroup->y());
  // Tests painted text rather than a property: more than 20 pixels close to blue must lie inside
  // the caption's area.
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->CreateButton1), QColor(0, 0, 0), 200), 20);

  // A typed count refits the segment, resets its smoothing and is remembered for later fits.
  Segment->SetSmoothing(0.3);
  Frame->ZtSpinEdit2->SetValueI(6);
  Frame->ZtSpinEdit2->OnChange(Frame->ZtSpinEdit2);
  EXPECT_EQ(Segment->FitCount(), 6);
  // The 0.3 set before the typed count is what makes this a test of the reset; otherwise 0 could
  // simply be the starting value.
  EXPECT_DOUBLE_EQ(Segment->Smoothing(), 0);
  EXPECT_EQ(TGeoCNLeastSquaresCurveFit::SharedLastPointCount(), 6);
  ASSERT_NE(Segment->Curve(), nullptr);
  EXPECT_EQ(Segment->Curve()->Count(), 6);
  // Smoothing, then "Optimise": the smoothing returns to 0 on the segment and in the panel.
  Frame->ZtSpinEdit3->SetValue(0.5);
  Frame->ZtSpinEdit3->OnChange(Frame->ZtSpinEdit3);
  EXPECT_DOUBLE_EQ(Segment->Smoothing(), 0.5);
  Frame->SpeedButton11->click();
  EXPECT_DOUBLE_EQ(Segment->Smoothing(), 0);
  EXPECT_DOUBLE_EQ(Frame->ZtSpinEdit3->Value(), 0);
  // Creating ends the operation with one new curve.
  Frame->CreateButton1->click();
  EXPECT_EQ(Doc.Count(), 2);
  EXPECT_NE(Doc.GetObjectByName("CNCurveFit1"), nullptr);
  // H is local to the test and is destroyed before the fixture's destructor runs, so the frame is
  // freed here while its host still exists.
  Creator->FreeFrame();
}

TEST_F(CNLSCurveFitFrameTest, SeveralSegmentsAreListedWithTheirKinds) {
  // Two tangent points cut the samples into three segments.
  TCNIntersectionPoints* Points = Creator->IntersectionPoints();
  ASSERT_NE(Points, nullptr);
  // The cuts fall on samples 8 and 16 of 0 to 24. The first segment includes its cut, so it holds
  // samples 0 to 8, the count of 9 that its summary gives at the end of this test.
  Points->GetPoint(8)->SetTangent({1, 0.4, 0});
  Points->GetPoint(16)->SetTangent({1, -0.5, 0});
  // The tangents are set on the points directly, so the fit is updated before its segments are
  // counted.
  Creator->CurveFit()->Update();
  ASSERT_EQ(Creator->CurveFit()->Count(), 3);
  // Chosen before the panel exists, so the row found below shows that opening takes over the
  // operation's current segment.
  Creator->SetDrawSegment(1);
  FrameHost H;
  TCNLSCurveFitFrame* Frame = MakeFrame(H);
  ASSERT_NE(Frame, nullptr);
  ASSERT_EQ(Frame->ListBox1->count(), 3);
  EXPECT_EQ(Frame->ListBox1->currentRow(), 1);
  TCNCurveFitSegment* Middle = Creator->CurveFit()->GetSegment(1);
  EXPECT_EQ(Frame->ListBox1->item(1)->text().toStdString(), Middle->TextSummary());
  // The middle segment can be anything but removed.
  EXPECT_TRUE(Frame->SpeedButton20->isChecked());
  EXPECT_FALSE(Frame->SpeedButton15->isEnabled());
  EXPECT_TRUE(Frame->SpeedButton22->isEnabled());
  EXPECT_TRUE(Frame->ZtSpinEdit5->isEnabled());
  EXPECT_EQ(Frame->ZtSpinEdit5->ValueI(), Middle->FitCount());
  EXPECT_TRUE(Frame->CheckBox11->isEnabled());

  const QImage Image = ShowWidget(H.Host, QSize(330, 760));
  SaveScreen(Image, "cn_ls_curve_fit_frame_segments");
  EXPECT_TRUE(Frame->SegmentsGroup->isVisible());
  EXPECT_FALSE(Frame->FitGroup->isVisible());
  EXPECT_LT(Frame->SegmentsGroup->y(), Frame->VisualisationGroup->y());
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->ListBox1), QColor(0, 0, 0), 200), 20);

  // A kind button changes the selected segment and its line; the count controls follow.
  Frame->SpeedButton22->click();
  EXPECT_EQ(Middle->SegmentType(), fsBlend);
  EXPECT_EQ(Frame->ListBox1->item(1)->text().toStdString(), Middle->TextSummary());
  EXPECT_NE(Frame->ListBox1->item(1)->text().indexOf("Blend"), -1);
  EXPECT_FALSE(Frame->ZtSpinEdit5->isEnabled());
  EXPECT_EQ(Frame->Label14->text(), "0.000");
  // The first segment may be removed.
  Frame->ListBox1->setCurrentRow(0);
  // setCurrentRow sends its signal even when called from code, so moving the row is enough to move
  // the operation's segment too.
  EXPECT_EQ(Creator->DrawSegment(), 0);
  EXPECT_TRUE(Frame->SpeedButton15->isEnabled());
  Frame->SpeedButton15->click();
  EXPECT_EQ(Creator->CurveFit()->GetSegment(0)->SegmentType(), fsRemove);
  EXPECT_EQ(Frame->ListBox1->item(0)->text().toStdString(), "1: Removed - Samples: 9");
  Creator->FreeFrame();
}

TEST_F(CNLSCurveFitFrameTest, WithoutASourceOnlyCancelIsOffered) {
  Creator->SetCurveEntity(nullptr);
  FrameHost H;
  TCNLSCurveFitFrame* Frame = MakeFrame(H);
  ASSERT_NE(Frame, nullptr);
  ShowWidget(H.Host, QSize(330, 640));
  EXPECT_TRUE(Frame->FitGroup->isVisible());
  EXPECT_FALSE(Frame->SegmentsGroup->isVisible());
  EXPECT_FALSE(Frame->CreateButton1->isEnabled());
  EXPECT_FALSE(Frame->ZtSpinEdit2->isEnabled());
  EXPECT_FALSE(Frame->SpeedButton11->isEnabled());
  EXPECT_TRUE(Frame->CancelButton1->isEnabled());
  EXPECT_EQ(Frame->Label3->text(), "0.000");
  EXPECT_EQ(Frame->ComboBox2->currentIndex(), -1);
  // Choosing the entity by name in the source list fits it.
  const int Index = Frame->ComboBox2->findText("Sheer");
  ASSERT_GE(Index, 0);
  Frame->ComboBox2->setCurrentIndex(Index);
  // Qt sends activated for a user's choice and not for setCurrentIndex, so the test emits it to
  // play the user's part.
  emit Frame->ComboBox2->activated(Index);
  EXPECT_TRUE(Creator->HasFit());
  EXPECT_TRUE(Frame->CreateButton1->isEnabled());
  Creator->FreeFrame();
}

} // namespace
