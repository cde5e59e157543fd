// A user with a survey of a vertical cylinder opens the document and makes a waterline section
// from the ribbon (Cloud Point Surveys ▸ Cloud Point Section): the one dataset is chosen, the XY
// plane is the default, an offset, a thickness and a cell size are typed and "Generate Cloud
// Section" makes the section. Its fit points lie on the cylinder's circle at the typed height.
#include <QComboBox>
#include <QImage>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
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
#include "entities/curves/GeoPline.h"
#include "kernel/Curve.h"
#include "pointcloud/entities/GeoCloudSection.h"
#include "pointcloud/sections/CloudSectionFitPoints.h"
#include "pointcloud/sections/SectionSamples.h"
#include "support/GlViewScreens.h"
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

// "XZ Plane" and "Pick Position" in the creator, then a click in the view seen from above: the
// section's offset is the clicked point's Y, and the section made there holds the cylinder's two
// lines at that Y.
TEST(CloudSectionJourney, APickedPositionGivesAnXZSectionThePointsY) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_section_pick_journey");
  TModalAnswers Answers;
  constexpr double Radius = 0.5, PickX = 0.1, PickY = 0.25;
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
  TOpenGLViewWidget& View = Form->View();
  View.setFocus();
  PressKey(Main, Qt::Key_W, Qt::AltModifier);
  View.ZoomAll();
  QTest::qWait(200);

  ClickRibbonPage(Main, "Cloud Point Surveys");
  Main.Actions()->UpdateActions();
  ClickRibbonAction(Main, "CreateCloudSectionAction");
  QTest::qWait(200);
  auto* Creator = NamedChild<QWidget>(GetEntityForm(), "CloudSectionCreatorFrame");
  ASSERT_NE(Creator, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([Creator] { return Creator->isVisible(); }, 2000));
  auto* XZ = NamedChild<QRadioButton>(Creator, "PlaneButton2");
  ASSERT_NE(XZ, nullptr);
  ClickWidget(XZ, QPoint(8, XZ->height() / 2)); // on its round button
  ASSERT_TRUE(XZ->isChecked());
  const auto Spins = Creator->findChildren<QDoubleSpinBox*>();
  ASSERT_EQ(Spins.size(), 3) << "offset, thickness and cell size";
  TypeIntoSpin(Spins[1], "0.011");
  TypeIntoSpin(Spins[2], "0.02");
  auto* Pick = NamedChild<QToolButton>(Creator, "PickPositionButton");
  ASSERT_NE(Pick, nullptr);
  ASSERT_TRUE(Pick->isEnabled());
  ClickWidget(Pick);
  QTest::qWait(100);
  const TPoint At = View.WorldToScreen(TMVector{PickX, PickY, 0});
  QTest::mouseMove(&View, QPoint(At.X, At.Y));
  QTest::qWait(50);
  QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(At.X, At.Y));
  QTest::qWait(200);
  // One pixel of the view is the tolerance.
  const TPoint Next = View.WorldToScreen(TMVector{PickX, PickY + 0.01, 0});
  const double Pixel = 0.01 / std::max(1, std::abs(Next.Y - At.Y));
  EXPECT_NEAR(Spins[0]->value(), PickY, 1.5 * Pixel) << "the offset is the picked point's Y";
  SaveScreen(Creator->grab().toImage(), "cloud_section_08_picked_creator");

  auto* Generate = NamedChild<QToolButton>(Creator, "GenerateButton");
  ASSERT_NE(Generate, nullptr);
  ClickWidget(Generate);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.Count() == 2; }, 5000)) << "no section was made";
  auto* Section = dynamic_cast<TGeoCloudSection*>(Doc.GetObject(1));
  ASSERT_NE(Section, nullptr);
  EXPECT_EQ(Section->PlaneType(), cspXZ);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Section->CloudSection().Count() > 0; }, 5000));
  // Its points, flattened into the plane: cylinder points whose Y lies within the thickness of
  // the picked Y, on both sides of the axis.
  const double Y = Section->PlaneOffset();
  int Sides[2] = {0, 0};
  for (int I = 0; I < Section->CloudSection().Count(); ++I) {
    const TCloudPoint P = Section->CloudSection().GetPoint(I);
    ASSERT_NEAR(P.Y, Y, 1e-4);
    ASSERT_LE(std::abs(std::sqrt(Radius * Radius - P.X * P.X) - Y), 0.011 + 1e-4) << P.X;
    ++Sides[P.X > 0];
  }
  EXPECT_GT(Sides[0], 50);
  EXPECT_GT(Sides[1], 50);
  SaveScreen(Main.grab().toImage(), "cloud_section_09_picked");
}

// The section edited in the main window: seen from above, "Select and Edit" and F2 start its edit;
// a rectangle dragged over the whole ring selects its cells, whose fit-point sequences show in the
// view and enable "Generate Polyline" in its panel; the button turns each sequence into a polyline
// entity lying on the cylinder's circle at the section's height.
TEST(CloudSectionJourney, SelectedCellsGiveFitPointSequencesThatBecomePolylines) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_section_sequences_journey");
  constexpr double Radius = 0.5, Height = 1.01, Cell = 0.02;
  const std::string Pcdb = (Shell.Folder / "cylinder.pcdb").string();
  test::WriteSectionDataset(VerticalCylinder(Radius), Pcdb, true);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "cylinder.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Cloud\r\nVisible=vmHide\r\n\r\n"
      << "[TCloudPointsSection]\r\nDataset=Cloud\r\nPlaneType=cspXY\r\nPlaneOffset=1.010\r\nThickness=0.011\r\n"
         "CellSize=0.020\r\nClipping=False\r\nName=Waterline\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 2);
  auto* Section = dynamic_cast<TGeoCloudSection*>(Doc.GetObjectByName("Waterline"));
  ASSERT_NE(Section, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Section->CloudSection().Count() > 0; }, 5000)) << "not regenerated after loading";

  // Seen from above, the ring in the middle of the view.
  TOpenGLViewWidget& View = Form->View();
  View.setFocus();
  PressKey(Main, Qt::Key_W, Qt::AltModifier);
  View.ZoomAll();
  QTest::qWait(200);

  // Its edit started as a user starts it.
  ClickRibbonPage(Main, "Home");
  ClickRibbonAction(Main, "SelectEditAction");
  QTest::qWait(100);
  ASSERT_TRUE(SelectInEntitiesList({"Waterline"}));
  auto* Frame = NamedChild<QWidget>(GetEntityForm(), "CloudSectionFrame");
  ASSERT_NE(Frame, nullptr);
  auto* Polyline = NamedChild<QToolButton>(Frame, "PolylineButton");
  ASSERT_NE(Polyline, nullptr);
  EXPECT_FALSE(Polyline->isEnabled()) << "no sequence before a selection";
  View.setFocus();
  QTest::mouseMove(&View, View.rect().center());
  QTest::keyClick(&View, Qt::Key_F2);
  QTest::qWait(200);
  ASSERT_TRUE(Section->Editing()) << "F2 starts the graphical edit";

  // A rectangle from outside the ring's cells round the whole ring.
  const TPoint Low = View.WorldToScreen(TMVector{-1.5 * Radius, -1.5 * Radius, Height});
  const TPoint High = View.WorldToScreen(TMVector{1.5 * Radius, 1.5 * Radius, Height});
  const QPoint From(Low.X, Low.Y), To(High.X, High.Y);
  ASSERT_GT((To - From).manhattanLength(), 100) << "the ring is too small in the view";
  QTest::mouseMove(&View, From);
  QTest::qWait(30);
  QTest::mousePress(&View, Qt::LeftButton, {}, From);
  for (int I = 1; I <= 10; ++I) {
    QTest::mouseMove(&View, From + (To - From) * I / 10);
    QTest::qWait(30);
  }
  QTest::mouseRelease(&View, Qt::LeftButton, {}, To);
  QTest::qWait(300);
  ASSERT_NE(Section->Sequences(), nullptr) << "no fit-point sequence from the selected cells";
  EXPECT_GT(Section->Sequences()->Count(), 0);
  EXPECT_TRUE(Polyline->isEnabled());
  const QImage Picture = RenderAndGrab(View).copy(0, 0, View.ClientWidth(), View.ClientHeight());
  SaveScreen(Picture, "cloud_section_04_sequences_view");
  SaveScreen(Frame->grab().toImage(), "cloud_section_05_sequences_panel");
  SaveScreen(Main.grab().toImage(), "cloud_section_06_sequences");

  // "Generate Polyline": one polyline entity a sequence, on the circle at the section's height.
  const int Before = Doc.Count();
  ClickWidget(Polyline);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.Count() > Before; }, 3000)) << "no polyline was made";
  QTest::qWait(200);
  int Lines = 0, Checked = 0;
  for (int I = 0; I < Doc.Count(); ++I) {
    auto* Line = dynamic_cast<TGeoPline*>(Doc.GetObject(I));
    if (Line == nullptr) continue;
    ++Lines;
    for (int J = 0; J < Line->Polyline().Count(); ++J, ++Checked) {
      const TRPoint& P = *Line->Polyline().GetPoint(J);
      EXPECT_NEAR(P.Z, Height, 1e-4);
      EXPECT_NEAR(std::hypot(P.X, P.Y), Radius, Cell / 4);
    }
  }
  EXPECT_EQ(Lines, Doc.Count() - Before);
  EXPECT_GT(Checked, 20);
  SaveScreen(Main.grab().toImage(), "cloud_section_07_polylines");

  // A plain click outside the populated cells clears the selection: no sequence is left.
  ASSERT_TRUE(Section->Editing());
  QTest::mouseMove(&View, From);
  QTest::qWait(30);
  QTest::mouseClick(&View, Qt::LeftButton, {}, From);
  QTest::qWait(300);
  int Selected = 0;
  for (int I = 0; I < Section->CloudSection().Count(); ++I) Selected += Section->CloudSection().Points()->GetPoint(I)->Selected;
  EXPECT_EQ(Selected, 0);
  EXPECT_TRUE(Section->Sequences() == nullptr || Section->Sequences()->Count() == 0);
  EXPECT_FALSE(Polyline->isEnabled());
}

} // namespace cloud_section_journey
} // namespace hulvane::testing
