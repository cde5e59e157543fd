#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

#include "images/planes/ImagePlane.h"
#include "kernel/gl/OffscreenContext.h"
#include "support/RecordingGraphics.h"

namespace hulvane::images {
namespace {

using hulvane::testing::OffscreenContext;
using hulvane::testing::RecordingGraphics;

class ImagePlaneRendering : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
  }
};

// Quadrants (the bitmap's row 0 is the top): top-left blue, top-right white, bottom-left red,
// bottom-right green.
TBitmap Quadrants(int W, int H) {
  TBitmap B(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const bool Top = Y < H / 2, Left = X < W / 2;
      B.SetPixelColor(X, Y, Top ? (Left ? clBlue : clWhite) : (Left ? clRed : clLime));
    }
  return B;
}

using RGB = std::array<int, 3>;

TEST_F(ImagePlaneRendering, TexturesAreNamedFromOneHundredAndFreedWithThePlane) {
  {
    TImagePlane P;
    P.Assign(Quadrants(600, 300));
    P.UpdateImage();
    ASSERT_EQ(P.Tiles()->Count(), 6);
    for (int K = 0; K < 6; ++K) {
      EXPECT_EQ(P.Tiles()->GetTile(K).TextureReference, 100 + K);
      EXPECT_TRUE(glIsTexture(static_cast<GLuint>(100 + K)));
    }
    // A second plane takes the next free names.
    TImagePlane Q;
    Q.Assign(Quadrants(10, 10));
    Q.UpdateImage();
    EXPECT_EQ(Q.Tiles()->GetTile(0).TextureReference, 106);
  }
  EXPECT_FALSE(glIsTexture(100));
  EXPECT_FALSE(glIsTexture(106));
}

TEST_F(ImagePlaneRendering, ThePictureLiesOnItsExtents) {
  // Three tile columns and two tile rows over (-2, -1)-(2, 1): the frame's pixel (i, j) sees
  // the world point (-2 + (i + 0.5) / 16, -2 + (j + 0.5) / 16).
  TImagePlane P;
  P.Assign(Quadrants(600, 300));
  P.Extents().SetRect(-2, 1, 2, -1);
  RecordingGraphics View;
  P.Render(View);
  EXPECT_EQ(OffscreenContext::Pixel(8, 24), (RGB{255, 0, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(56, 24), (RGB{0, 255, 0}));
  EXPECT_EQ(OffscreenContext::Pixel(8, 40), (RGB{0, 0, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(60, 40), (RGB{255, 255, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(32, 60), (RGB{0, 0, 0})); // above the picture
  EXPECT_EQ(OffscreenContext::Pixel(32, 4), (RGB{0, 0, 0}));  // below it
  EXPECT_EQ(OffscreenContext::LitPixels(), 64 * 32);
}

TEST_F(ImagePlaneRendering, ATransparentLightDrawingShowsOnlyItsLines) {
  TBitmap B(64, 64);
  B.Fill(clWhite);
  for (int X = 0; X < 64; ++X) B.SetPixelColor(X, 32, clBlack);
  TImagePlane P;
  P.Assign(B);
  P.Extents().SetRect(-2, 2, 2, -2);
  P.SetBlackWhite(true);
  P.SetTransparent(true);
  P.SetRecolor(true);
  P.SetColor(clRed);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  RecordingGraphics View;
  P.Render(View);
  // The paper lets the blue background through; the line (row 32 from the top: frame row 31) is red.
  EXPECT_EQ(OffscreenContext::Pixel(10, 10), (RGB{0, 0, 255}));
  EXPECT_EQ(OffscreenContext::Pixel(10, 31), (RGB{255, 0, 0}));
}

} // namespace
} // namespace hulvane::images
