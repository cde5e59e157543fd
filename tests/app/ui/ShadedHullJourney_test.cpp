// A user opens a document whose hull is a polygon list set to render: the main window shows it
// shaded (lit and filled), not as the outlines of its faces.
#include "app/ui/AnalysisWindows.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "entities/curves/GeoPGonlist.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "support/ShadingMeshes.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace hulvane::testing {
namespace shaded_hull_journey {

// A sphere of radius 5 about the origin as a polygon list block, set to render: coarse enough
// that outlines of its faces would leave most of its disc empty.
void WriteShadedSphere(const std::string& APath) {
  std::ofstream F(APath);
  const std::unique_ptr<TPolygonList> Faces = SphereTriangles(12, 24, 5);
  F << "[TPolygonList]\nNumberofPolygons=" << Faces->Count() << "\n";
  char Number[32];
  for (const TPolygon* P : *Faces) {
    F << "3";
    for (int I = 0; I < 3; ++I)
      for (double V : {P->GetPoint(I)->X, P->GetPoint(I)->Y, P->GetPoint(I)->Z}) {
        std::snprintf(Number, sizeof Number, " %.6f", V);
        F << Number;
      }
    F << "\n";
  }
  F << "Name=Hull\nVisible=vmRender\n";
}

TEST(ShadedHullJourney, OpeningADocumentShowsItsRenderedPolygonListShaded) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_shaded_hull_journey");
  const std::filesystem::path& Folder = Shell.Folder;
  const std::string File = (Folder / "hull.geo").string();
  WriteShadedSphere(File);
  {
    TMainForm Main;
    TViewform* Form = StartShell(Main, File);
    ASSERT_NE(Form, nullptr);
    ASSERT_EQ(Form->Document().Count(), 1);
    TGeometry* Hull = Form->Document().GetObject(0);
    ASSERT_NE(dynamic_cast<TGeoPGonlist*>(Hull), nullptr);
    EXPECT_EQ(Hull->Visible(), vmRender);
    EXPECT_EQ(dynamic_cast<TGeoPGonlist*>(Hull)->PolygonList().Count(), 2 * 24 * 11);
    QTest::qWait(200);
    SaveScreen(Main.grab().toImage(), "shaded_hull_main_window");
    TOpenGLViewWidget& View = Form->View();
    const QImage Shown = View.grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveScreen(Shown, "shaded_hull_view");

    // The sphere's disc: its centre and the farthest of its axis points on the screen (those
    // across the line of sight lie on the outline).
    const TPoint Centre = View.WorldToScreen(TMVector{0, 0, 0});
    double Radius = 0;
    for (const TMVector& P : {TMVector{5, 0, 0}, TMVector{-5, 0, 0}, TMVector{0, 5, 0}, TMVector{0, -5, 0},
                              TMVector{0, 0, 5}, TMVector{0, 0, -5}}) {
      const TPoint S = View.WorldToScreen(P);
      Radius = std::max(Radius, std::hypot(double(S.X - Centre.X), double(S.Y - Centre.Y)));
    }
    ASSERT_GT(Radius, 60) << "the opened document is zoomed to its model";
    const QColor Background = Shown.pixelColor(2, 2);
    int Inside = 0, Filled = 0;
    std::set<int> Shades;
    for (int Y = 0; Y < Shown.height(); ++Y)
      for (int X = 0; X < Shown.width(); ++X) {
        if (std::hypot(double(X - Centre.X), double(Y - Centre.Y)) > 0.8 * Radius) continue;
        ++Inside;
        const QColor C = Shown.pixelColor(X, Y);
        if (!ColorNear(C, Background, 12)) ++Filled;
        Shades.insert((C.red() + C.green() + C.blue()) / 6);
      }
    EXPECT_EQ(Filled, Inside) << "every pixel inside the outline is filled";
    EXPECT_GT(Shades.size(), 12u) << "the shade follows the faces' normals";
  }
  std::filesystem::remove_all(Folder);
}

} // namespace shaded_hull_journey
} // namespace hulvane::testing
