/*
 * Drives the panels of the curve creator and the spline intersection through their Qt widgets,
 * then checks the operation, the document and the drawn picture. The fixture fills a document with
 * three polylines. Make starts an operation on it, and MakeFrame asks that operation for its panel
 * and lays it out in a FrameHost. From there a click travels from panel to operation, and the
 * operation's state is read back. The plane section options and the creator hooks are shared
 * beyond a single test, so whatever a test changes there has to be put back.
 */
#include "crossnet/entities/ui/CNCurveCreatorFrames.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/GCNCurve.h"
#include "entities/curves/GeoPline.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "support/FrameHost.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Initialising this at namespace scope registers the environment before the tests start, which
// GoogleTest requires. GoogleTest then owns the object, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const CNCreatorFramesGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// Records each operation it starts, so that the destructor can end those a test left open.
class CNCreatorFramesTest : public ::testing::Test {
protected:
  CNCreatorFramesTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    RegisterCNCurveCreatorFrames();
    // The options outlive an operation and a test may switch some off, so they are reset here as
    // well as in the destructor.
    ResetPlaneSectionOptions();
    // Three parallel lines from X = 0 to X = 5 at Y = 1, 2 and 3. A plane across X between 0 and 5
    // cuts each of them once.
    for (double Y : {1.0, 2.0, 3.0}) {
      auto Pline = std::make_unique<TGeoPline>();
      Pline->Polyline().Add(0, Y, 0);
      Pline->Polyline().Add(5, Y, 0);
      Doc.Add(std::move(Pline));
    }
  }
  ~CNCreatorFramesTest() override {
    // Operations a test has already finished are skipped. The rest are ended while the document
    // they work on still exists.
    for (TGeoOperation* Op : Operations)
      if (!Op->FinishedWithMe()) Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    ResetPlaneSectionOptions();
  }
  template <class T> T* Make() {
    auto* Op = CreateOperation<T>(&Doc);
    Operations.push_back(Op);
    return Op;
  }
  // Gives null both when the operation has no frame and when the frame is of another type, so
  // callers assert on the result before using it.
  template <class F> F* MakeFrame(TGeoOperation& AOperation, FrameHost& H) {
    auto* Frame = dynamic_cast<F*>(AOperation.EditFrame(&H.Host));
    if (Frame != nullptr) H.Layout->addWidget(Frame);
    return Frame;
  }

  TGeometryInterface Doc;
  std::vector<TGeoOperation*> Operations;
};

TEST_F(CNCreatorFramesTest, TheCreateCurveFrameChoosesThePlane) {
  auto* Creator = Make<TGeoCNCurveCreator>();
  FrameHost H;
  auto* Frame = MakeFrame<TCNCreateCurveFrame>(*Creator, H);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Create Crossnet Curve");
  EXPECT_EQ(Frame->PlaneGroup->title(), "Select Intersection Plane");
  EXPECT_TRUE(Frame->SpeedButton1->isChecked());
  EXPECT_FALSE(Frame->SpeedButton4->isChecked());

  // The button for ipNone comes last because it is checked at the start; by then another button is
  // down and the click makes a real change.
  const std::pair<QToolButton*, TCNCurveIntersectionPlane> Cases[] = {
      {Frame->SpeedButton5, ipZ}, {Frame->SpeedButton6, ipY}, {Frame->SpeedButton4, ipX}, {Frame->SpeedButton1, ipNone}};
  for (const auto& [Button, Plane] : Cases) {
    Button->click();
    EXPECT_EQ(Creator->IntersectionPlane(), Plane);
    for (QToolButton* B : {Frame->SpeedButton1, Frame->SpeedButton4, Frame->SpeedButton5, Frame->SpeedButton6})
      EXPECT_EQ(B->isChecked(), B == Button) << B->text().toStdString();
  }
  // Leaves a plane other than the initial one chosen for the picture.
  Frame->SpeedButton4->click();

  const QImage Image = ShowWidget(H.Host, QSize(330, 220));
  SaveScreen(Image, "cn_create_curve_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->SpeedButton3), QColor(0, 0, 0), 200), 20);
  // The six buttons in two columns, "Least Squares Intersection" last.
  EXPECT_EQ(Frame->SpeedButton5->y(), Frame->SpeedButton6->y());
  EXPECT_LT(Frame->SpeedButton5->y(), Frame->SpeedButton4->y());
  // With whole pixels, "less than y + 1" means "not below", so the two buttons may share a row:
  // 100 against 100 passes, 101 against 100 fails.
  EXPECT_LT(Frame->SpeedButton2->y(), Frame->SpeedButton3->y() + 1);
  EXPECT_GT(Frame->SpeedButton3->y(), Frame->SpeedButton1->y());
}

TEST_F(CNCreatorFramesTest, TheCreateCurveFrameStartsTheIntersectionTools) {
  std::vector<std::string> Started;
  // The hooks replace the real tools with recorders, so the test sees which tool a button starts,
  // and in which order.
  CNCurveCreatorHooks().IntersectionSplineFit = [&](TGeometryList&) { Started.push_back("spline"); };
  CNCurveCreatorHooks().IntersectionLeastSquaresFit = [&](TGeometryList&) { Started.push_back("ls"); };
  auto* Creator = Make<TGeoCNCurveCreator>();
  FrameHost H;
  auto* Frame = MakeFrame<TCNCreateCurveFrame>(*Creator, H);
  ASSERT_NE(Frame, nullptr);
  Frame->SpeedButton2->click();
  Frame->SpeedButton3->click();
  EXPECT_EQ(Started, (std::vector<std::string>{"spline", "ls"}));
  // The recorders hold a reference to the local Started, so they must be gone before it goes out
  // of scope.
  CNCurveCreatorHooks().IntersectionSplineFit = nullptr;
  CNCurveCreatorHooks().IntersectionLeastSquaresFit = nullptr;
}

TEST_F(CNCreatorFramesTest, TheSplineIntersectionFrameShowsItsOptionsAndModes) {
  auto* Creator = Make<TGeoCNSplineIntersection>();
  FrameHost H;
  auto* Frame = MakeFrame<TCNSplineIntersectionFrame>(*Creator, H);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->EntityClass->text(), "Spline Fit Crossnet Curve");
  EXPECT_TRUE(Frame->SpeedButton5->isChecked());
  EXPECT_EQ(Frame->LocationLabel->text(), "Z=");
  EXPECT_TRUE(Frame->LocationGroup->isEnabled());
  for (QCheckBox* B : {Frame->CheckBox1, Frame->CheckBox2, Frame->CheckBox3, Frame->CheckBox4, Frame->CheckBox5,
                       Frame->CheckBox6, Frame->CheckBox7, Frame->CheckBox8})
    EXPECT_TRUE(B->isChecked()) << B->text().toStdString();
  EXPECT_EQ(Frame->CheckBox3->text(), "Other Curves (Cubic Spline, Cubic BSplines)");

  // A box writes its option, which outlives the creator.
  Frame->CheckBox2->click();
  EXPECT_FALSE(PlaneSectionOptions().PlaneSectionKinds.BSplines);
  Frame->CheckBox8->click();
  EXPECT_FALSE(PlaneSectionOptions().AddToCNSurface);

  // "along Y": the location group is off; "Section" labels it X=.
  Frame->SpeedButton9->click();
  EXPECT_EQ(Creator->PlaneMode(), ptPitch);
  EXPECT_FALSE(Frame->LocationGroup->isEnabled());
  EXPECT_TRUE(Frame->SpeedButton9->isChecked());
  Frame->SpeedButton4->click();
  EXPECT_EQ(Creator->PlaneMode(), ptX);
  EXPECT_EQ(Frame->LocationLabel->text(), "X=");
  EXPECT_TRUE(Frame->LocationGroup->isEnabled());

  // A typed location previews; "Generate" makes the curve through the three crossings.
  Frame->ZtSpinEdit1->SetValue(2.5);
  // OnChange is called by hand after SetValue, as the control would on typed input. The plane X =
  // 2.5 meets the lines at (2.5, 1, 0), (2.5, 2, 0) and (2.5, 3, 0), hence three points.
  Frame->ZtSpinEdit1->OnChange(Frame->ZtSpinEdit1);
  ASSERT_NE(Creator->IntersectionPoints(), nullptr);
  EXPECT_EQ(Creator->IntersectionPoints()->Count(), 3);
  Frame->GenerateButton->click();
  // Three polylines plus the new curve make four objects, so the curve has index 3.
  ASSERT_EQ(Doc.Count(), 4);
  EXPECT_EQ(Doc.GetObject(3)->GetName(), "CNCurveFit1");

  const QImage Image = ShowWidget(H.Host, QSize(330, 470));
  SaveScreen(Image, "cn_spline_intersection_frame");
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->EntityClass), QColor(0, 0, 255), 120), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->CheckBox3), QColor(0, 0, 0), 200), 20);
  EXPECT_GT(PixelsNear(Image, H.Area(Frame->GenerateButton), QColor(0, 0, 0), 200), 5);
  EXPECT_LT(Frame->CurvesGroup->y(), Frame->PlaneGroup->y());
  EXPECT_LT(Frame->PlaneGroup->y(), Frame->LocationGroup->y());
}

} // namespace
