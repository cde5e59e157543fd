// A user with a surface in the model selects it (Ctrl+A, the only entity), asks the ribbon for a
// point cloud generated from it (Cloud Point Surveys ▸ Generate From Surface), chooses the
// database file in the save dialog, types the point count, leaves the noise at 0 and presses
// "Ok": the document gains a dataset whose points, read back from the file, lie on the surface.
// Once with a single sheet and once with a list of two panels (each gets about half).
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/ActionTable.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "pointcloud/CloudPoints.h"
#include "pointcloud/entities/GeoCloudPoints.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace cloud_surface_sampling_journey {

struct TCase {
  const char* Name;
  const char* Document;
  // The height of the surface over (X, Y).
  std::function<double(double, double)> Height;
  double MaxX, MaxY;
  // X beyond which the second panel lies (0: one surface).
  double Split;
};

const TCase Cases[] = {
    // The bilinear sheet through (0,0,1), (0,4,1), (10,0,1.5), (10,4,0).
    {"sheet",
     "[TBSplineSurface]\nOrderU=2\nOrderV=2\nNumU=2\nNumV=2\n"
     "0 0 1 1\n0 4 1 1\n10 0 1.5 1\n10 4 0 1\nName=Sheet\n\n",
     [](double X, double Y) {
       const double U = X / 10, V = Y / 4;
       return (1 - U) * (1 - V) * 1 + (1 - U) * V * 1 + U * (1 - V) * 1.5 + U * V * 0;
     },
     10, 4, 0},
    // Two ruled panels side by side, Z = Y / 4, from X 0 to 15 and 15 to 30.
    {"panels",
     "[TBSplineSurfaceList]\nNumSurfaces=2\n"
     "OrderU=2\nOrderV=2\nNumU=2\nNumV=2\n0 0 0 1\n0 4 1 1\n15 0 0 1\n15 4 1 1\n"
     "OrderU=2\nOrderV=2\nNumU=2\nNumV=2\n15 0 0 1\n15 4 1 1\n30 0 0 1\n30 4 1 1\n"
     "Name=Panels\n\n",
     [](double, double Y) { return Y / 4; }, 30, 4, 15},
};

TEST(CloudSurfaceSamplingJourney, TheRibbonSamplesTheSelectedSurfaceIntoANewDataset) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TShellJourney Shell(std::string("hulvane_cloud_sampling_journey_") + C.Name);
    const std::string Document = (Shell.Folder / "surface.geo").string();
    const std::string Database = (Shell.Folder / "sampled.pcdb").string();
    {
      std::ofstream F(Document);
      F << C.Document;
    }
    TMainForm Main;
    TViewform* Form = StartShell(Main, Document);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);

    // 1. The surface selected with Ctrl+A; the ribbon's action is then offered.
    Form->View().setFocus();
    PressKey(Main, Qt::Key_A, Qt::ControlModifier);
    QTest::qWait(100);
    ASSERT_EQ(Form->Document().NumSelected(), 1);
    Main.Actions()->UpdateActions();
    ClickRibbonPage(Main, "Cloud Point Surveys");
    ASSERT_TRUE(Main.Actions()->Action("CloudPointSurfaceGenerateAction")->isEnabled());

    // 2. The window: file chosen with "Browse...", 4000 points typed, noise amplitude left at 0.
    bool Seen = false;
    TModalAnswers Answers;
    Answers.Then([&](QWidget& ADialog) {
      Seen = true;
      EXPECT_EQ(ADialog.windowTitle(), "Generate Cloud Point Database from Surface");
      auto* Ok = ADialog.findChild<QPushButton*>("OkButton");
      auto* Label = ADialog.findChild<QLabel*>("FileNameLabel");
      EXPECT_FALSE(Ok->isEnabled());
      EXPECT_EQ(Label->text(), "- no file name specified -");
      // Noise off disables its controls; ticked again they come back.
      auto* Noise = ADialog.findChild<QCheckBox*>("NoiseCheck");
      const QPoint OnBox(8, Noise->height() / 2);
      ClickWidget(Noise, OnBox);
      EXPECT_FALSE(ADialog.findChild<QRadioButton*>("UniformButton")->isEnabled());
      EXPECT_FALSE(ADialog.findChild<QDoubleSpinBox*>("NoiseEdit")->isEnabled());
      ClickWidget(Noise, OnBox);
      EXPECT_TRUE(ADialog.findChild<QDoubleSpinBox*>("NoiseEdit")->isEnabled());
      auto* Uniform = ADialog.findChild<QRadioButton*>("UniformButton");
      ClickWidget(Uniform, QPoint(30, Uniform->height() / 2));
      EXPECT_TRUE(Uniform->isChecked());
      auto* Count = ADialog.findChild<QSpinBox*>("PointCountEdit");
      QTest::mouseClick(Count, Qt::LeftButton);
      QTest::keyClick(Count, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(Count, "4000");
      QTest::qWait(50);
      // The save dialog, answered by the next answer.
      ClickWidget(ADialog.findChild<QPushButton*>("BrowseButton"));
      EXPECT_TRUE(QTest::qWaitFor([Ok] { return Ok->isEnabled(); }, 5000));
      EXPECT_EQ(Label->toolTip().toStdString(), Database);
      SaveScreen(ADialog.grab().toImage(), std::string("cloud_sampling_form_") + C.Name);
      ClickWidget(Ok);
    });
    Answers.Then(TypeFileName(Database));
    ClickRibbonAction(Main, "CloudPointSurfaceGenerateAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Count() == 2; }, 15000));
    QTest::qWait(200);
    EXPECT_TRUE(Seen);
    EXPECT_TRUE(Answers.AllUsed());

    // 3. The new dataset is the file, and its points lie on the surface.
    auto* Dataset = dynamic_cast<TGeoCloudPoints*>(Form->Document().GetObject(1));
    ASSERT_NE(Dataset, nullptr);
    ASSERT_EQ(Dataset->Dataset().Count(), 4000u);
    TCloudPointPageFile File(Database);
    ASSERT_EQ(File.Count(), 4000u);
    int Beyond = 0;
    for (uint64_t I = 0; I < File.Count(); ++I) {
      const TCloudPoint P = File.GetFilePoint(I);
      ASSERT_GE(P.X, -1e-4);
      ASSERT_LE(P.X, C.MaxX + 1e-4);
      ASSERT_GE(P.Y, -1e-4);
      ASSERT_LE(P.Y, C.MaxY + 1e-4);
      ASSERT_NEAR(P.Z, C.Height(P.X, P.Y), 1e-4) << I;
      if (C.Split > 0 && P.X > C.Split) ++Beyond;
    }
    if (C.Split > 0) EXPECT_NEAR(Beyond, 2000, 190); // six standard deviations of a fair split
    SaveScreen(Main.grab().toImage(), std::string("cloud_sampling_main_") + C.Name);
  }
}

} // namespace cloud_surface_sampling_journey
} // namespace hulvane::testing
