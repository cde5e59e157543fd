// A user with a surveyed plate opens the document and makes an auxiliary visualisation from the
// ribbon (Cloud Point Surveys ▸ Auxiliary Cloud Visualisation). It is linked to the one dataset with
// the dataset's extents as its box and samples nothing until "Sample Visualisation Points"; the
// default count is far above the points of the small survey, so the sample holds every one of them.
// A narrower "Max X:" and "Update Visualisation" keep only the points inside the new box.
#include <QDoubleSpinBox>
#include <QImage>
#include <QRect>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "pointcloud/SortedDatasets.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"
#include "pointcloud/entities/OffsetClouds.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane::testing {
namespace cloud_visualisation_journey {

TEST(CloudVisualisationJourney, TheRibbonMakesAVisualisationThatSamplesEveryPointOfASmallSurveyInsideItsBox) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_visualisation_journey");
  const std::string Pcdb = (Shell.Folder / "survey.pcdb").string();
  // Two layers of a 1 m square plate, 51 x 51 points each: 5202 points in all.
  const std::vector<test::TStoredPoint> Points = test::OffsetCloud(0, {0.0, 0.5});
  test::THeaderFields Extents; // as an import stores them
  Extents.MaxX = 1, Extents.MaxY = 1, Extents.MaxZ = 0.5;
  test::WriteSortedDataset(Points, 0.25, 4, 200, Pcdb, Extents);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "survey.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Scan\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 1);

  // 1. From the ribbon: a visualisation of the dataset, nothing sampled yet.
  ClickRibbonPage(Main, "Cloud Point Surveys");
  ClickRibbonAction(Main, "CreateCloudPointVisualisationAction");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Doc.Count() == 2; }, 3000));
  auto* V = dynamic_cast<TGeoCloudVisualisation*>(Doc.GetObject(1));
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->DatasetReference(), Doc.GetObjectByName("Scan"));
  EXPECT_EQ(V->VisualisationCount(), 100000u);
  EXPECT_EQ(V->Visualisation().Count(), 0u);
  auto* Frame = ShownAttributesPanel<QWidget>("CloudVisualisationFrame");
  ASSERT_NE(Frame, nullptr);
  auto* Sample = NamedChild<QToolButton>(Frame, "SampleButton");
  ASSERT_NE(Sample, nullptr);
  ASSERT_TRUE(Sample->isEnabled());

  // 2. Sampled: every point of the survey, since it holds fewer than asked.
  ClickWidget(Sample);
  ASSERT_TRUE(QTest::qWaitFor([&] { return V->Visualisation().Count() > 0; }, 5000))
      << "the sample holds no point of the " << Points.size() << " inside its box";
  EXPECT_EQ(V->Visualisation().Count(), Points.size());
  SaveScreen(Frame->grab().toImage(), "cloud_visualisation_01_sampled");

  // 3. Max X to 0.5 and "Update Visualisation": the points with X up to 0.5 alone.
  auto* MaxX = NamedChild<QDoubleSpinBox>(Frame, "BoundEdit1");
  ASSERT_NE(MaxX, nullptr) << "no bound edit named BoundEdit1";
  TypeIntoSpin(MaxX, "0.5");
  auto* Update = NamedChild<QToolButton>(Frame, "UpdateButton");
  ASSERT_NE(Update, nullptr);
  ASSERT_TRUE(Update->isEnabled());
  ClickWidget(Update);
  QTest::qWait(300);
  size_t Inside = 0;
  for (const auto& P : Points) Inside += P.X <= 0.5 + 1e-6;
  EXPECT_EQ(V->VisualisationCount(), 100000u);
  const TMaxMin& Box = V->ClipVolume().Size();
  EXPECT_TRUE(V->ClipVolume().Enabled());
  EXPECT_NEAR(Box.MaxX, 0.5, 1e-9) << Box.MinX << " " << Box.MinY << " " << Box.MaxY << " " << Box.MinZ << " " << Box.MaxZ;
  EXPECT_EQ(V->Visualisation().Count(), Inside);
  for (uint64_t I = 0; I < V->Visualisation().Count(); ++I) ASSERT_LE(V->Visualisation().GetPoint(I).X, 0.5 + 1e-4);
  SaveScreen(Main.grab().toImage(), "cloud_visualisation_02_clipped");
}


// The view turned by a drag, "Select and Edit" and F2 start the graphical edit of the selected
// visualisation; its box's Max X face handle dragged outwards widens the box while the "Max X:"
// edit follows the drag, and clipping is on.
TEST(CloudVisualisationJourney, DraggingTheMaxXFaceHandleWidensTheBoxAndTheEditsFollow) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_visualisation_drag_journey");
  const std::string Pcdb = (Shell.Folder / "survey.pcdb").string();
  const std::vector<test::TStoredPoint> Points = test::OffsetCloud(0, {0.0, 0.5});
  test::THeaderFields Extents;
  Extents.MaxX = 1, Extents.MaxY = 1, Extents.MaxZ = 0.5;
  test::WriteSortedDataset(Points, 0.25, 4, 200, Pcdb, Extents);
  std::filesystem::remove(Pcdb + ".unsorted");
  const std::string Document = (Shell.Folder / "survey.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Scan\r\n\r\n"
      << "[TCloudPointVisualisation]\r\nDataset=Scan\r\nCount=1000\r\nClipped=FALSE\r\n"
         "ClipMinX=0.000\r\nClipMaxX=1.000\r\nClipMinY=0.000\r\nClipMaxY=1.000\r\nClipMinZ=0.000\r\nClipMaxZ=0.500\r\n"
         "Name=Dense\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  auto* V = dynamic_cast<TGeoCloudVisualisation*>(Doc.GetObjectByName("Dense"));
  ASSERT_NE(V, nullptr);
  ASSERT_FALSE(V->ClipVolume().Enabled());
  QWidget& View = Form->View();

  // The view turned by a drag across empty space, so that the box shows three of its faces.
  const QPoint From = View.rect().topLeft() + QPoint(60, 60);
  QTest::mousePress(&View, Qt::LeftButton, {}, From);
  for (int I = 1; I <= 10; ++I) {
    QTest::mouseMove(&View, From + QPoint(4 * I, 15 * I));
    QTest::qWait(20);
  }
  QTest::mouseRelease(&View, Qt::LeftButton, {}, From + QPoint(40, 150));
  QTest::qWait(150);

  // Back to selecting and editing, as the ribbon's "Select and Edit" gives.
  ClickRibbonPage(Main, "Home");
  ClickRibbonAction(Main, "SelectEditAction");
  QTest::qWait(100);
  ASSERT_TRUE(SelectInEntitiesList({"Dense"}));
  auto* Frame = NamedChild<QWidget>(GetEntityForm(), "CloudVisualisationFrame");
  ASSERT_NE(Frame, nullptr);
  View.setFocus();
  QTest::mouseMove(&View, View.rect().center());
  QTest::keyClick(&View, Qt::Key_F2);
  QTest::qWait(200);
  ASSERT_TRUE(V->Editing()) << "F2 starts the graphical edit";
  SaveScreen(Main.grab().toImage(), "cloud_visualisation_03_handles");

  // The Max X face's handle: its centre on the screen, dragged along the X axis's screen direction.
  const TPoint Handle = Form->View().WorldToScreen(TMVector{1, 0.5, 0.25});
  const TPoint Beyond = Form->View().WorldToScreen(TMVector{1.5, 0.5, 0.25});
  const QPoint Start(Handle.X, Handle.Y), End(Beyond.X, Beyond.Y);
  ASSERT_GT((End - Start).manhattanLength(), 20) << "the X axis is seen end on";
  QTest::mouseMove(&View, Start);
  QTest::qWait(50);
  QTest::mousePress(&View, Qt::LeftButton, {}, Start);
  auto* MaxX = NamedChild<QDoubleSpinBox>(Frame, "BoundEdit1");
  ASSERT_NE(MaxX, nullptr);
  double Halfway = 0;
  for (int I = 1; I <= 10; ++I) {
    QTest::mouseMove(&View, Start + (End - Start) * I / 10);
    QTest::qWait(30);
    if (I == 5) Halfway = MaxX->value();
  }
  QTest::mouseRelease(&View, Qt::LeftButton, {}, End);
  QTest::qWait(200);
  const TMaxMin& Box = V->ClipVolume().Size();
  EXPECT_TRUE(V->ClipVolume().Enabled());
  EXPECT_NEAR(Box.MaxX, 1.5, 0.05) << "the face follows the mouse along X";
  EXPECT_NEAR(Box.MinX, 0, 1e-9);
  EXPECT_NEAR(Box.MaxY, 1, 1e-9);
  EXPECT_NEAR(Box.MaxZ, 0.5, 1e-9);
  EXPECT_GT(Halfway, 1.1) << "the edit follows while dragging";
  EXPECT_LT(Halfway, Box.MaxX);
  EXPECT_NEAR(MaxX->value(), Box.MaxX, 1e-3);
  SaveScreen(Main.grab().toImage(), "cloud_visualisation_04_dragged");
}

// Two visualisations of one survey, each with its own clip box and colour, the dataset itself
// hidden: seen from above, every red point lies inside the left box and every blue one inside the
// right box, and both boxes are covered by their points.
TEST(CloudVisualisationJourney, TwoVisualisationsOfOneSurveyShowTheirPointsOnlyInsideTheirOwnBoxes) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_cloud_visualisation_two_boxes");
  const std::string Pcdb = (Shell.Folder / "survey.pcdb").string();
  const std::vector<test::TStoredPoint> Points = test::OffsetCloud(0, {0.0, 0.5});
  test::THeaderFields Extents;
  Extents.MaxX = 1, Extents.MaxY = 1, Extents.MaxZ = 0.5;
  test::WriteSortedDataset(Points, 0.25, 4, 200, Pcdb, Extents);
  std::filesystem::remove(Pcdb + ".unsorted");
  struct TBox {
    const char* Name;
    double MinX, MaxX, MinY, MaxY;
    const char* Color;
  } // Bounds between the survey's rows and columns (stored as floats), so that no point lies on a face.
  Boxes[] = {{"Left", -0.01, 0.41, -0.01, 1.01, "clRed"}, {"Right", 0.59, 1.01, 0.19, 0.61, "clBlue"}};
  const std::string Document = (Shell.Folder / "survey.geo").string();
  {
    std::ofstream F(Document, std::ios::binary);
    F.imbue(std::locale::classic());
    F << "[TCloudPointsDataset]\r\nDataset=" << Pcdb << "\r\nClipped=FALSE\r\nName=Scan\r\nVisible=vmHide\r\n\r\n";
    for (const TBox& B : Boxes)
      F << "[TCloudPointVisualisation]\r\nDataset=Scan\r\nCount=100000\r\nClipped=TRUE\r\n"
        << "ClipMinX=" << B.MinX << "\r\nClipMaxX=" << B.MaxX << "\r\nClipMinY=" << B.MinY << "\r\nClipMaxY=" << B.MaxY
        << "\r\nClipMinZ=0.000\r\nClipMaxZ=0.500\r\nName=" << B.Name << "\r\nColor=" << B.Color << "\r\n\r\n";
  }
  TMainForm Main;
  TViewform* Form = StartShell(Main, Document);
  ASSERT_NE(Form, nullptr);
  TGeometryInterface& Doc = Form->Document();
  ASSERT_EQ(Doc.Count(), 3);
  ASSERT_EQ(Doc.GetObjectByName("Scan")->Visible(), vmHide);

  // Each sample, rebuilt after loading, holds exactly the survey's points inside its box.
  TGeoCloudVisualisation* V[2];
  for (int I = 0; I < 2; ++I) {
    V[I] = dynamic_cast<TGeoCloudVisualisation*>(Doc.GetObjectByName(Boxes[I].Name));
    ASSERT_NE(V[I], nullptr);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return V[0]->Visualisation().Count() > 0 && V[1]->Visualisation().Count() > 0; }, 5000))
      << "the samples were not rebuilt after loading";
  for (int I = 0; I < 2; ++I) {
    const TBox& B = Boxes[I];
    size_t Inside = 0;
    for (const auto& P : Points)
      Inside += P.X >= B.MinX && P.X <= B.MaxX && P.Y >= B.MinY && P.Y <= B.MaxY;
    EXPECT_EQ(V[I]->Visualisation().Count(), Inside) << B.Name;
  }

  // Seen from above (Alt+W), the whole survey in the view.
  TOpenGLViewWidget& View = Form->View();
  View.setFocus();
  PressKey(Main, Qt::Key_W, Qt::AltModifier);
  ASSERT_NEAR(View.Camera().Direction().Z, -1.0, 1e-6) << "looking down on the survey";
  View.ZoomAll();
  QTest::qWait(200);
  const QImage Picture = RenderAndGrab(View).copy(0, 0, View.ClientWidth(), View.ClientHeight());
  SaveScreen(Picture, "cloud_visualisation_05_two_boxes");

  // Each box's screen rectangle, widened by the size of a drawn point.
  const auto ScreenRect = [&View](const TBox& B) {
    const TPoint A = View.WorldToScreen(TMVector{B.MinX, B.MinY, 0});
    const TPoint C = View.WorldToScreen(TMVector{B.MaxX, B.MaxY, 0});
    return QRect(QPoint(std::min(A.X, C.X), std::min(A.Y, C.Y)), QPoint(std::max(A.X, C.X), std::max(A.Y, C.Y)))
        .adjusted(-3, -3, 3, 3);
  };
  const QRect Rects[2] = {ScreenRect(Boxes[0]), ScreenRect(Boxes[1])};
  ASSERT_GT(Rects[0].width(), 100) << "the survey is too small in the view";
  ASSERT_FALSE(Rects[0].intersects(Rects[1]));
  const auto IsRed = [](QColor C) { return C.red() > 180 && C.green() < 90 && C.blue() < 90; };
  const auto IsBlue = [](QColor C) { return C.blue() > 180 && C.red() < 90 && C.green() < 90; };
  int InsideOwn[2] = {0, 0}, Outside[2] = {0, 0};
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X) {
      const QColor C = Picture.pixelColor(X, Y);
      const int Which = IsRed(C) ? 0 : IsBlue(C) ? 1 : -1;
      if (Which < 0) continue;
      (Rects[Which].contains(X, Y) ? InsideOwn : Outside)[Which]++;
    }
  EXPECT_EQ(Outside[0], 0) << "red pixels outside the left box";
  EXPECT_EQ(Outside[1], 0) << "blue pixels outside the right box";
  // Every point column and row of a box shows: at least one pixel per point seen from above.
  EXPECT_GE(InsideOwn[0], 21 * 51) << "the left box's points";
  EXPECT_GE(InsideOwn[1], 21 * 21) << "the right box's points";
  // Each box is covered: its four quarters all hold points of its colour.
  for (int I = 0; I < 2; ++I) {
    const QRect R = Rects[I].adjusted(3, 3, -3, -3);
    const QPoint M = R.center();
    const QRect Quarters[] = {QRect(R.topLeft(), M), QRect(QPoint(M.x(), R.top()), QPoint(R.right(), M.y())),
                              QRect(QPoint(R.left(), M.y()), QPoint(M.x(), R.bottom())), QRect(M, R.bottomRight())};
    for (const QRect& Q : Quarters) {
      int Ink = 0;
      for (int Y = Q.top(); Y <= Q.bottom(); ++Y)
        for (int X = Q.left(); X <= Q.right(); ++X) Ink += (I == 0 ? IsRed : IsBlue)(Picture.pixelColor(X, Y));
      EXPECT_GT(Ink, 20) << Boxes[I].Name << " quarter at " << Q.x() << "," << Q.y();
    }
  }
}

} // namespace cloud_visualisation_journey
} // namespace hulvane::testing
