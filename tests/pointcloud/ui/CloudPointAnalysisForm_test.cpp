// The deviation analysis window driven by clicks and keys: one surface opens in the patch view,
// the overview of two shows no statistics, the patch steps stop at the ends, a within-cloud
// measure takes the tolerance and bands away, and a click with "Rotate View" selects nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

#include <memory>

#include "SortedDatasets.h"
#include "kernel/BSplineSurface.h"
#include "pointcloud/CloudPointManager.h"
#include "foundation/Progress.h"
#include "pointcloud/TempFiles.h"
#include "pointcloud/ui/CloudPointAnalysisForm.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

// The plane z = 0 over [X0, X0 + 1] x [0, 1].
std::unique_ptr<TBSplineSurface> Square(double X0) {
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->XYZ(X0, 0, 0);
  S->GetPoint(1, 0)->XYZ(X0 + 1, 0, 0);
  S->GetPoint(0, 1)->XYZ(X0, 1, 0);
  S->GetPoint(1, 1)->XYZ(X0 + 1, 1, 0);
  S->CalcKnots();
  return S;
}

// A cloud 10 mm above the squares at x = 0 and x = 2, mapped, and an analysis of one or both.
struct TAnalysedCloud {
  explicit TAnalysedCloud(int APatches) {
    std::vector<test::TStoredPoint> Points;
    for (int X0 : {0, 2})
      for (int I = 0; I <= 25; ++I)
        for (int J = 0; J <= 25; ++J) Points.push_back({X0 + I * 0.04f, J * 0.04f, 0.01f});
    const std::string Name = Folder.PathOf("cloud.pcdb");
    test::WriteSortedDataset(Points, 0.25, 4, 200, Name);
    Manager.Load(Name, nullptr);
    std::vector<std::string> Lines{"Count=" + std::to_string(APatches)};
    TSurfaceFitAnalysis Source;
    for (int P = 0; P < APatches; ++P) {
      auto S = Square(2 * P);
      TSurfaceFitAnalysisMesh M(*S, {0, 0.25, 0.5, 0.75, 1}, {0, 0.25, 0.5, 0.75, 1}, &Source);
      M.SaveToText(Lines);
    }
    std::string Text;
    for (const auto& L : Lines) Text += L + "\n";
    Analysis.LoadFromText(Text);
    TSilentProgress Progress;
    Analysis.Analyse(Manager, Progress);
  }
  // A progress that shows nothing.
  struct TSilentProgress : IProgress {
    int32_t GetProgress() override { return 0; }
    void SetProgress(int32_t) override {}
    std::string GetMessage() override { return ""; }
    void SetMessage(const std::string&) override {}
    std::string GetCaption() override { return ""; }
    void SetCaption(const std::string&) override {}
    bool GetCancel() override { return false; }
    void BeginProgress() override {}
    void EndProgress() override {}
  };
  TTempFileManagerScope TempFiles;
  test::TTestFolder Folder;
  TCloudPointManager Manager;
  TSurfaceFitAnalysis Analysis;
};

void ClickAction(TCloudPointAnalysisForm& AForm, QAction* AAction) {
  auto* Bar = AForm.findChild<QToolBar*>("ToolBar");
  ASSERT_NE(Bar, nullptr);
  QWidget* Button = Bar->widgetForAction(AAction);
  ASSERT_NE(Button, nullptr);
  QTest::mouseClick(Button, Qt::LeftButton);
  QTest::qWait(50);
}

void ShowForm(TCloudPointAnalysisForm& AForm) {
  AForm.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&AForm, 5000));
  QTest::qWait(100);
}

TEST(CloudPointAnalysisForm, OneSurfaceOpensInThePatchViewAndStaysThere) {
  if (!testing::OnScreen()) GTEST_SKIP() << "the view needs a screen with OpenGL";
  TAnalysedCloud Cloud(1);
  TCloudPointAnalysisForm Form;
  Form.LoadObjects(Cloud.Manager, Cloud.Analysis);
  ShowForm(Form);
  EXPECT_EQ(Form.Visualisation()->State(), vsPatch);
  EXPECT_TRUE(Form.VisualisePatchAction->isChecked());
  EXPECT_TRUE(Form.VisualisePointAction->isEnabled());
  EXPECT_EQ(Form.StatisticsGroup->title(), "Statistics (Patch)");
  EXPECT_EQ(Form.StatisticValues[0]->text(), "0.0100") << "the cloud's height above the patch";
  EXPECT_FALSE(Form.StatisticValues[4]->isVisible());
  ClickAction(Form, Form.VisualisePatchAction);
  EXPECT_EQ(Form.Visualisation()->State(), vsPatch);
  EXPECT_TRUE(Form.VisualisePatchAction->isChecked());
  // The selected point close up: its statistics in seven rows.
  ClickAction(Form, Form.VisualisePointAction);
  EXPECT_EQ(Form.Visualisation()->State(), vsPoint);
  EXPECT_EQ(Form.StatisticsGroup->title(), "Statistics (Point)");
  EXPECT_TRUE(Form.StatisticValues[6]->isVisible());
  EXPECT_EQ(Form.StatisticValues[4]->text(), QString::number(Form.Visualisation()->SelectedPoint()->SampleCount()));
  ClickAction(Form, Form.VisualisePointAction);
  EXPECT_EQ(Form.Visualisation()->State(), vsPatch);
  testing::SaveScreen(Form.grab().toImage(), "cloud_analysis_form_patch");
}

TEST(CloudPointAnalysisForm, TheOverviewOfTwoPatchesStepsBetweenThemAndAClickWhileRotatingSelectsNothing) {
  if (!testing::OnScreen()) GTEST_SKIP() << "the view needs a screen with OpenGL";
  TAnalysedCloud Cloud(2);
  TCloudPointAnalysisForm Form;
  Form.LoadObjects(Cloud.Manager, Cloud.Analysis);
  ShowForm(Form);
  EXPECT_EQ(Form.Visualisation()->State(), vsAnalysis);
  EXPECT_FALSE(Form.VisualisePatchAction->isChecked());
  EXPECT_FALSE(Form.VisualisePointAction->isEnabled());
  EXPECT_EQ(Form.StatisticsGroup->title(), "Statistics");
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(Form.StatisticValues[I]->text(), "0.0000");
    EXPECT_FALSE(Form.StatisticValues[I]->isEnabled());
  }
  for (int I = 4; I < 7; ++I) EXPECT_FALSE(Form.StatisticValues[I]->isVisible());
  testing::SaveScreen(Form.grab().toImage(), "cloud_analysis_form_overview");

  // A click in the middle of the view with "Rotate View": nothing is selected.
  ASSERT_TRUE(Form.RotateViewAction->isChecked());
  QTest::mouseClick(Form.View, Qt::LeftButton, {}, Form.View->rect().center());
  QTest::qWait(50);
  EXPECT_EQ(Form.Visualisation()->State(), vsAnalysis);

  ClickAction(Form, Form.PreviousPatchAction);
  EXPECT_EQ(Form.Visualisation()->PatchIndex(), 0) << "nothing before the first";
  ClickAction(Form, Form.VisualisePatchAction);
  EXPECT_EQ(Form.Visualisation()->State(), vsPatch);
  ClickAction(Form, Form.NextPatchAction);
  EXPECT_EQ(Form.Visualisation()->PatchIndex(), 1);
  ClickAction(Form, Form.NextPatchAction);
  EXPECT_EQ(Form.Visualisation()->PatchIndex(), 1) << "nothing after the last";
  // Back to the overview with two patches.
  ClickAction(Form, Form.VisualisePatchAction);
  EXPECT_EQ(Form.Visualisation()->State(), vsAnalysis);

  // A within-cloud measure chosen with the keys: no tolerance, no bands.
  Form.MeasureList->setFocus();
  for (int I = 0; I < 4; ++I) QTest::keyClick(Form.MeasureList, Qt::Key_Down);
  QTest::qWait(50);
  EXPECT_EQ(Cloud.Analysis.Measure(), amAbsoluteWithinCloud);
  EXPECT_FALSE(Form.ToleranceEdit->isEnabled());
  EXPECT_FALSE(Form.BandedCheck->isEnabled());
  EXPECT_FALSE(Form.BandsEdit->isEnabled());
}

} // namespace
} // namespace hulvane
