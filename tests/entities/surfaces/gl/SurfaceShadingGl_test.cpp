// The lit shading of a surface analysis in the 3D view: one pass per side with two-sided lighting
// gives the picture of drawing each side twice, once per winding with the normals reversed for
// the clockwise one. The picture of both ways is saved and compared pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <GL/gl.h>

#include <cmath>

#include "kernel/Surface.h"
#include "kernel/SurfaceAnalysis.h"
#include "support/WidgetScreens.h"
#include "view3d/GLRoutines.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

// A wave across X, lying at Y from 0.5 to 3.5: seen at an angle, some of its faces turn towards
// the viewer and some away, and its mirror image lies apart from it.
class TWaveSheet : public TSurface {
public:
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    const double A = 2 * M_PI * U;
    D.Q = {4 * U - 2, 3 * V + 0.5, 0.8 * std::sin(A)};
    D.Qu = {4, 0, 1.6 * M_PI * std::cos(A)};
    D.Qv = {0, 3, 0};
    return D;
  }
};

// The drawing the one pass replaces, written out from the analysis's arrays: every side twice,
// clockwise front faces with the reversed normals, then counter-clockwise with the normals (the
// mirror image the other way round), face culling off.
void DrawBothWindings(const TSurfaceAnalysis& Analysis, bool Defined, bool Mirror) {
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glVertexPointer(3, GL_FLOAT, 0, Analysis.VertexArray().data());
  const auto Pass = [&](std::span<const float> Normals, GLenum Front) {
    glNormalPointer(GL_FLOAT, 0, Normals.data());
    glFrontFace(Front);
    glDrawElements(GL_QUADS, GLsizei(Analysis.IndexArray().size()), GL_UNSIGNED_INT, Analysis.IndexArray().data());
  };
  if (Defined) {
    Pass(Analysis.Normal2Array(), GL_CW);
    Pass(Analysis.NormalArray(), GL_CCW);
  }
  if (Mirror) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(1, -1, 1);
    Pass(Analysis.NormalArray(), GL_CW);
    Pass(Analysis.Normal2Array(), GL_CCW);
    glPopMatrix();
  }
  glFrontFace(GL_CCW);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopAttrib();
}

struct TShadingCase {
  const char* Name;
  TSurfaceAnalysisSide Sides;
  bool Defined, Mirror;
  TMVector Direction;
};

TEST(SurfaceShadingGl, OnePassWithTwoSidedLightingGivesThePictureOfBothWindings) {
  TOpenGLViewWidget View;
  View.resize(360, 270);
  View.show();
  QElapsedTimer Clock;
  Clock.start();
  while (!View.InState(vsInitialised) && Clock.elapsed() < 5000) QApplication::processEvents();
  if (!View.InState(vsInitialised)) GTEST_SKIP() << "no OpenGL context";
  View.SetAxisIcon(aiNone);
  View.Grid().SetEnabled(false);

  TWaveSheet Sheet;
  TSurfaceAnalysis Analysis(Sheet, 48, 12);
  const TShadingCase Cases[] = {
      {"defined_iso", asAsDefined, true, false, {1, 1, 1}},
      {"both_from_below", asBoth, true, true, {-1, 0.3, -0.6}},
      {"mirrored_aft", asMirrored, false, true, {0.866, -0.5, 0.1736}},
  };
  for (const TShadingCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    bool OnePass = true;
    View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& Graphics) {
      SetGLMaterial(0x3080E0, 0xFFFFFF, 110);
      if (OnePass)
        Analysis.Render(Graphics, Case.Sides);
      else
        DrawBothWindings(Analysis, Case.Defined, Case.Mirror);
    };
    View.Camera().SetDirection(Case.Direction);
    View.Camera().SetUp({0, 0, 1});
    TMaxMin Box = Analysis.Size();
    Box.Add(TMaxMin{Box.MaxX, -Box.MinY, Box.MaxZ, Box.MinX, -Box.MaxY, Box.MinZ});
    View.ZoomBoundBox(Box);
    View.Render();
    const QImage One = View.FrameImage().convertToFormat(QImage::Format_RGB32);
    OnePass = false;
    View.Render();
    const QImage Two = View.FrameImage().convertToFormat(QImage::Format_RGB32);
    testing::SaveScreen(One, std::string("surface_shading_one_pass_") + Case.Name);
    testing::SaveScreen(Two, std::string("surface_shading_two_windings_") + Case.Name);
    ASSERT_EQ(One.size(), Two.size());
    const QColor Background = One.pixelColor(0, 0);
    int Differing = 0, Shaded = 0;
    for (int Y = 0; Y < One.height(); ++Y)
      for (int X = 0; X < One.width(); ++X) {
        if (!testing::ColorNear(One.pixelColor(X, Y), Two.pixelColor(X, Y), 2)) ++Differing;
        if (!testing::ColorNear(One.pixelColor(X, Y), Background, 2)) ++Shaded;
      }
    EXPECT_EQ(Differing, 0);
    EXPECT_GT(Shaded, One.width() * One.height() / 20) << "the surface is in sight";
  }
  View.OnRedraw = nullptr;
}

} // namespace
} // namespace hulvane
