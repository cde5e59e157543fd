// The deviation analysis as OpenGL shows it: under the default shading a sampled area within the
// tolerance is green and an area without samples shows the background; the per-vertex colours.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "kernel/BSplineSurface.h"
#include "kernel/gl/OffscreenContext.h"
#include "pointcloud/CloudPoint.h"
#include "pointcloud/analysis/SurfaceFitAnalysis.h"

namespace hulvane {
namespace {

using testing::OffscreenContext;

// The pixel of a world coordinate of the -2..2 frame.
int PixelOf(double AWorld) { return static_cast<int>((AWorld + 2) / 4 * OffscreenContext::Size); }

class SurfaceFitRendering : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
    Surface = std::make_unique<TBSplineSurface>(2, 2);
    Surface->SetOrderU(2);
    Surface->SetOrderV(2);
    Surface->GetPoint(0, 0)->XYZ(-1.5, -1.5, 0);
    Surface->GetPoint(1, 0)->XYZ(1.5, -1.5, 0);
    Surface->GetPoint(0, 1)->XYZ(-1.5, 1.5, 0);
    Surface->GetPoint(1, 1)->XYZ(1.5, 1.5, 0);
    Surface->CalcKnots();
    Analysis = std::make_unique<TSurfaceFitAnalysis>(*Surface, 4, 4);
  }
  std::unique_ptr<TBSplineSurface> Surface;
  std::unique_ptr<TSurfaceFitAnalysis> Analysis;
};

TEST_F(SurfaceFitRendering, ASampledAreaIsGreenAndAnUnsampledOneShowsTheBackground) {
  // x = -1.5 and -0.75 catch a point 0.01 above the surface; the rest catch nothing.
  TSurfaceFitAnalysisMesh& M = *Analysis->GetMesh(0);
  ASSERT_EQ(M.CountU(), 5);
  for (int U = 0; U < 5; ++U)
    for (int V = 0; V < 5; ++V) {
      TSurfaceFitAnalysisPoint& P = *M.GetPoint(U, V);
      P.InitialiseSampling(U, V);
      if (U <= 1)
        P.Sample(TCloudPoint(static_cast<float>(P.SurfacePoint().X), static_cast<float>(P.SurfacePoint().Y), 0.01f));
      P.FinaliseSampling();
    }
  Analysis->RegenerateTexture();
  glClearColor(0.2f, 0.2f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const std::array<int, 3> Background = OffscreenContext::Pixel(1, 1);
  Analysis->RenderTexture();
  EXPECT_GE(Analysis->TextureName(), 100u);
  EXPECT_EQ(OffscreenContext::Pixel(PixelOf(-1.2), PixelOf(0)), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(PixelOf(-0.6), PixelOf(1)), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(PixelOf(1.2), PixelOf(0)), Background);
  EXPECT_EQ(OffscreenContext::Pixel(PixelOf(0.3), PixelOf(-1)), Background);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  // Drawn again, the texture keeps its name.
  const uint32_t Name = Analysis->TextureName();
  Analysis->RenderMeshTexture(M);
  EXPECT_EQ(Analysis->TextureName(), Name);
  EXPECT_EQ(OffscreenContext::Pixel(PixelOf(-1.2), PixelOf(0)), (std::array<int, 3>{0, 255, 0}));
  glClearColor(0, 0, 0, 1);
}

TEST_F(SurfaceFitRendering, PerVertexColoursRunFromRedAtTheFirstCorner) {
  Analysis->Render();
  const auto Near = OffscreenContext::Pixel(PixelOf(-1.45), PixelOf(-1.45));
  EXPECT_GT(Near[0], 230);
  EXPECT_LT(Near[1], 30);
  EXPECT_LT(Near[2], 30);
  // (1 - a b, b, a) at the far corner a = b = 1: cyan.
  const auto Far = OffscreenContext::Pixel(PixelOf(1.45), PixelOf(1.45));
  EXPECT_LT(Far[0], 30);
  EXPECT_GT(Far[1], 230);
  EXPECT_GT(Far[2], 230);
}

} // namespace
} // namespace hulvane
