// A user with a survey of a vertical cylinder opens the document and makes a waterline section
// from the ribbon (Cloud Point Surveys ▸ Cloud Point Section): the one dataset is chosen, the XY
// plane is the default, an offset, a thickness and a cell size are typed and "Generate Cloud
// Section" makes the section. Its fit points lie on the cylinder's circle at the typed height.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "controls/ui/ZtColorPanel.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "kernel/Curve.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/sections/CloudSectionFitPoints.h"
#include "pointcloud/sections/SectionSamples.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace cloud_section_journey {

// Points on x^2 + y^2 = R^2 for z from 0 to 2: a ring every 0.02 in Z, 0.01 apart round it.
std::vector<test::TStoredPoint> VerticalCylinder(double R) {
  constexpr double Pi = 3.14159265358979323846;
  std::vector<test::TStoredPoint> P;
  const int Around = static_cast<int>(2 * Pi * R / 0.01);
  for (int K = 0; K <= 100; ++K)
    for (int I = 0; I < Around; ++I) {
      const double A = 2 * Pi * I / Around;
      P.push_back({static_cast<float>(R * std::cos(A)), static_cast<float>(R * std::sin(A)), static_cast<float>(0.02 * K)});
    }
  return P;
}

TEST(CloudSectionJourney, TheRibbonMakesAWaterlineSectionWhoseFitPointsLieOnTheCylinder) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_section_journey");
  TModalAnswers Answers;
  constexpr double Radius = 0.5;
  const std::string Pcdb = (Shell.Folder / "cylinder.pcdb").string();
  test::WriteSectionDataset(VerticalCylinder(Radius), Pcdb, true);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "cylinder.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Cloud\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 1);

  // 1. The creator from the ribbon: the one dataset chosen, the XY plane by default.
  ClickRibbonPage(Main, "Cloud Point Surveys");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateCloudSectionAction");
  QTest::qWait(200);
  auto* Creator = NamedChild<QWidget>(GetEntityForm(), "CloudSectionCreatorFrame");
  ASSERT_NE(Creator, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([Creator] { return Creator->isVisible(); }, 2000));
  EXPECT_EQ(NamedChild<QComboBox>(Creator, "DatasetList")->currentText(), "Cloud");

  // 2. Height, thickness and cell size typed; the section generated.
  const auto Spins = Creator->findChildren<QDoubleSpinBox*>();
  ASSERT_EQ(Spins.size(), 3) << "offset, thickness and cell size";
  TypeIntoSpin(Spins[0], "1.01");
  TypeIntoSpin(Spins[1], "0.011");
  TypeIntoSpin(Spins[2], "0.02");
  auto* Generate = NamedChild<QToolButton>(Creator, "GenerateButton");
  ASSERT_NE(Generate, nullptr);
  ASSERT_TRUE(Generate->isEnabled());
  SaveScreen(Creator->grab().toImage(), "cloud_section_01_creator");
  ClickWidget(Generate);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.Count() == 2; }, 5000)) << "no section was made";
  auto* Section = dynamic_cast<TGeoCloudSection*>(Doc.GetObject(1));
  ASSERT_NE(Section, nullptr);
  QTest::qWait(300);

  // 3. Its fit points: on the circle of the cylinder, in the plane at the typed height.
  SaveScreen(Main.grab().toImage(), "cloud_section_02_made");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Section->CloudSection().Count() > 0; }, 5000))
      << "the section shows no cells of the cloud";
  std::unique_ptr<TCloudSectionFitSequences> Fits = Section->CloudSection().FitPoints(0.3, false);
  ASSERT_TRUE(Fits);
  int Checked = 0;
  for (int I = 0; I < Fits->Count(); ++I) {
    std::unique_ptr<TPolyline> Line = Fits->GetSequence(I)->Polyline();
    if (!Line) continue;
    for (int J = 0; J < Line->Count(); ++J, ++Checked) {
      const TRPoint& P = *Line->GetPoint(J);
      EXPECT_NEAR(P.Z, 1.01, 1e-4);
      EXPECT_NEAR(std::hypot(P.X, P.Y), Radius, 0.02 / 4);
    }
  }
  EXPECT_GT(Checked, 20);

  // 4. A colour chosen in its panel: once another entity is selected, the section is drawn in it.
  auto* Frame = NamedChild<QWidget>(GetEntityForm(), "CloudSectionFrame");
  ASSERT_NE(Frame, nullptr);
  auto* Swatch = NamedChild<TZtColorPanel>(Frame, "ColorPanel");
  ASSERT_NE(Swatch, nullptr);
  const TColor Green = 0x00FF00; // stored BGR
  TZtColorPanel::SetColorChooser([Green](TColor, QWidget*) { return std::optional<TColor>(Green); });
  ClickWidget(Swatch);
  TZtColorPanel::SetColorChooser(nullptr);
  QTest::qWait(300);
  EXPECT_EQ(Section->Color(), Green);
  // Drawn unselected, in its own colour: the dataset chosen in the Entities list instead.
  ASSERT_TRUE(SelectInEntitiesList({"Cloud"}));
  QTest::qWait(300);
  const QImage View = static_cast<QWidget&>(Form->View()).grab().toImage().convertToFormat(QImage::Format_RGB32);
  int GreenPixels = 0;
  for (int Y = 0; Y < View.height(); ++Y)
    for (int X = 0; X < View.width(); ++X) {
      const QColor C = View.pixelColor(X, Y);
      GreenPixels += C.green() > 200 && C.red() < 80 && C.blue() < 80;
    }
  EXPECT_GT(GreenPixels, 100) << "the section's points in the chosen colour";
  SaveScreen(Main.grab().toImage(), "cloud_section_03_coloured");
}

} // namespace cloud_section_journey
} // namespace hulvane::testing
