#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>

#include "kernel/gl/OffscreenContext.h"
#include "kernel/Box.h"
#include "kernel/CurveAnalysis.h"
#include "kernel/GLColors.h"
#include "kernel/KernelFixtures.h"
#include "kernel/Plane.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceAnalysis.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::OffscreenContext;
using testing::RecordingGraphics;

class Rendering : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
  }
  RecordingGraphics View;
};

TEST_F(Rendering, BoxFillsTheCentreInWhite) {
  TBox Box(2, 2, 2, 0, 0, 0);
  View.Draw(Box);
  EXPECT_EQ(OffscreenContext::Centre(), (std::array<int, 3>{255, 255, 255}));
  // Beyond the box (at +-1 of the +-2 view) the frame stays black.
  EXPECT_EQ(OffscreenContext::Pixel(2, 2), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Rendering, PlaneGridFillsItsRectangleInTheCurrentColour) {
  TPlane Plane;
  Plane.SetPlane({{0, 0, 1}, 0.5});
  Plane.SetSize(MakeMaxMin(-1, -1, 0, 1, 1, 1));
  SetGLColor(clLime);
  View.Draw(Plane);
  EXPECT_EQ(OffscreenContext::Centre(), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(2, 62), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Rendering, WaterplaneIsHalfTransparentBlueWithAnOutline) {
  View.SetLineColor(clRed);
  DrawWaterplane({{0, 0, 1}, 0}, MakeMaxMin(-1, -1, -1, 1, 1, 1), View);
  const auto C = OffscreenContext::Centre();
  EXPECT_EQ(C[0], 0);
  EXPECT_EQ(C[1], 0);
  EXPECT_NEAR(C[2], 128, 2);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // The outline went through the view in its line colour, which is restored.
  ASSERT_EQ(View.Count(RecordingGraphics::kStrip), 1);
  EXPECT_EQ(View.GetLineColor(), clRed);
}

TEST_F(Rendering, SetGLColorLeavesLightingAsItWas) {
  glEnable(GL_LIGHTING);
  SetGLColor(clRed);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  glDisable(GL_LIGHTING);
  SetGLColor(clBlue);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLfloat C[4];
  glGetFloatv(GL_CURRENT_COLOR, C);
  EXPECT_FLOAT_EQ(C[0], 0);
  EXPECT_FLOAT_EQ(C[2], 1);
}

TEST_F(Rendering, CurvatureTuftsGoToTheOpenGLViewAsLines) {
  auto Line = testing::MakePolyline({{-1, -1, 0}, {0, -1, 0}, {0, 0, 0}, {-1, 0, 0}});
  TCurveAnalysis Analysis;
  Analysis.SetAbsolute(true);
  Analysis.Analyse(Line.get());
  SetCanvasViewQuery([](IGraphics&) { return false; });
  glColor3f(1, 1, 1);
  Analysis.Draw(View, true);
  SetCanvasViewQuery(nullptr);
  EXPECT_TRUE(View.Items.empty());
  EXPECT_GT(OffscreenContext::LitPixels(), 10);
}

// A flat square 3 x 3 at Z = 0 centred on (0, CentreY), normal +Z.
class FlatSurface : public TSurface {
public:
  explicit FlatSurface(double ACentreY = 0) : CentreY(ACentreY) {}
  double CentreY;
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    D.Q = {3 * U - 1.5, 3 * V - 1.5 + CentreY, 0};
    D.Qu = {3, 0, 0};
    D.Qv = {0, 3, 0};
    return D;
  }
};

using TRGB = std::array<int, 3>;

TRGB Bytes(TColor C) { return {RedOf(C), GreenOf(C), BlueOf(C)}; }

TEST_F(Rendering, SurfaceAnalysisShadesLit) {
  FlatSurface Flat;
  TSurfaceAnalysis Analysis(Flat, 4, 4);
  glEnable(GL_LIGHT0);
  glDepthFunc(GL_LEQUAL);
  Analysis.Render(View, false);
  EXPECT_GT(OffscreenContext::Centre()[0], 100);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  glDepthFunc(GL_LESS);
  glDisable(GL_LIGHT0);
}

TEST_F(Rendering, SurfaceAnalysisMirrorsInY) {
  FlatSurface Flat(2); // Y from 0.5 to 3.5: on the port side
  TSurfaceAnalysis Analysis(Flat, 2, 2);
  SetGLColor(clWhite);
  Analysis.DrawSolid(View, true);
  // Pixel rows 16 and 48 are Y = -1 and Y = +1 of the -2..2 view.
  EXPECT_EQ(OffscreenContext::Pixel(32, 48), (TRGB{255, 255, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(32, 12), (TRGB{255, 255, 255}));
  OffscreenContext::BeginFrame();
  Analysis.Render(View, asStarboardSide); // only the mirror image lies to starboard
  EXPECT_NE(OffscreenContext::Pixel(32, 12), (TRGB{0, 0, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(32, 48), (TRGB{0, 0, 0}));
}

TEST_F(Rendering, IsophoteBandsFollowTheLight) {
  FlatSurface Flat;
  TSurfaceAnalysis Analysis(Flat, 2, 2);
  // Light along the normal: isophote 1, the last of 32 four-colour bands (red).
  Analysis.Isophotes(View, false);
  EXPECT_EQ(OffscreenContext::Centre(), Bytes(clRed));
  const unsigned Name = Analysis.IsophotesTextureName();
  EXPECT_GE(Name, 100u);
  // A light across the surface gives isophote 0.5: band 16, blue.
  OffscreenContext::BeginFrame();
  Analysis.SetLightVector({1, 0, 0});
  Analysis.Isophotes(View, false);
  EXPECT_EQ(OffscreenContext::Centre(), Bytes(clBlue));
  EXPECT_EQ(Analysis.IsophotesTextureName(), Name);
}

TEST_F(Rendering, CurvatureTextureSelectsTheZeroBand) {
  FlatSurface Flat;
  TSurfaceAnalysis Analysis(Flat, 2, 2);
  Analysis.GaussianCurvature(View, false);
  EXPECT_EQ(OffscreenContext::Centre(), Bytes(ValueToHSLColor(-8, 7, 0)));
  OffscreenContext::BeginFrame();
  Analysis.PrincipleCurvature(View, false);
  EXPECT_EQ(OffscreenContext::Centre(), Bytes(ValueToHSLColor(-8, 7, 0)));
  EXPECT_GE(Analysis.CurvatureTextureName(), 100u);
}

TEST_F(Rendering, IsophoteColourChangesRebuildOnlyWhenTheyMatter) {
  FlatSurface Flat;
  TSurfaceAnalysis Analysis(Flat, 2, 2);
  Analysis.Isophotes(View, false);
  const unsigned Name = Analysis.IsophotesTextureName();
  ASSERT_NE(Name, 0u);
  // Four colours in use: a new first band colour through the options changes nothing drawn.
  TSurfaceAnalysisOptions O = Analysis.Options();
  O.IsophoteBand1Color = clYellow;
  Analysis.SetOptions(O);
  EXPECT_EQ(Analysis.IsophotesTextureName(), Name);
  // The setter rebuilds the colours (the texture object goes, the colours are there at once).
  Analysis.SetIsophoteColor1(clAqua);
  EXPECT_EQ(Analysis.IsophotesTextureName(), 0u);
  EXPECT_EQ(Analysis.IsophoteTexture().size(), 3u * 32);
  // Two colours: a band colour change through the options does rebuild.
  OffscreenContext::BeginFrame();
  O = Analysis.Options();
  O.IsophoteColorModel = acmTwoColor;
  Analysis.SetOptions(O);
  Analysis.Isophotes(View, false);
  EXPECT_EQ(OffscreenContext::Centre(), Bytes(clAqua)); // band 31 is odd: the first colour
  EXPECT_NE(Analysis.IsophotesTextureName(), 0u);
  O.IsophoteBand1Color = clLime;
  Analysis.SetOptions(O);
  EXPECT_EQ(Analysis.IsophotesTextureName(), 0u);
}

TEST_F(Rendering, SurfaceNormalsGoThroughTheView) {
  FlatSurface Flat;
  TSurfaceAnalysis Analysis(Flat, 1, 1);
  glEnable(GL_LIGHTING);
  Analysis.DrawNormals(View);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  ASSERT_EQ(View.Count(RecordingGraphics::kVector), 4);
  EXPECT_NEAR(View.Items[0].Points[1].Z, 1, 1e-6);
}

} // namespace
} // namespace hulvane
