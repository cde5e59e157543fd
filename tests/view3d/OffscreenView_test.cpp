#include <gtest/gtest.h>

#include <array>
#include <string>
#include <cstdint>
#include <vector>

#include "foundation/TestSupport.h"
#include "view3d/OffscreenView.h"

namespace hulvane {
namespace {

using TRGB = std::array<uint8_t, 3>;

TRGB PixelAt(const std::vector<uint8_t>& APixels, int AWidth, const TPoint& P) {
  const size_t At = (size_t(P.Y) * size_t(AWidth) + size_t(P.X)) * 3;
  return {APixels[At], APixels[At + 1], APixels[At + 2]};
}

// How many of the pixels within one of P (rasterisation may put a line on either side of the
// pixel the camera names) have the colour.
int NearPixels(const std::vector<uint8_t>& APixels, int AWidth, int AHeight, const TPoint& P, const TRGB& AColour) {
  int Count = 0;
  for (int Y = P.Y - 1; Y <= P.Y + 1; ++Y)
    for (int X = P.X - 1; X <= P.X + 1; ++X)
      if (X >= 0 && Y >= 0 && X < AWidth && Y < AHeight && PixelAt(APixels, AWidth, {X, Y}) == AColour) ++Count;
  return Count;
}

// White lines on a dark blue background (TColor is blue, green, red from the high byte down), a
// rectangle and one short line in its upper half, zoomed to everything; no grid, no axis icon.
TEST(OffscreenView, DrawsTheSceneWithoutADisplayWhereTheCameraProjectsIt) {
  constexpr int W = 96, H = 64;
  TOffscreenView View(W, H);
  View.SetBackColor(0x400000);
  View.SetLineColor(0xFFFFFF);
  View.Grid().SetEnabled(false);
  View.SetAxisIcon(aiNone);
  View.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) {
    G.LineStart(-2, -1, 0);
    G.LineNext(2, -1, 0);
    G.LineNext(2, 1, 0);
    G.LineNext(-2, 1, 0);
    G.LineNext(-2, -1, 0);
    G.LineFinish();
    G.Line(-1, 0.5, 0, 1, 0.5, 0);
  };
  View.SetProjection(cmParallel);
  View.ZoomAll();
  View.Render();
  const std::vector<uint8_t> Pixels = View.Pixels();
  ASSERT_EQ(Pixels.size(), size_t(W) * H * 3);
  const TRGB Ink{255, 255, 255}, Background{0, 0, 0x40};
  // Rows run from the top: the line above the centre is on the row the camera gives it, and the
  // same distance below the centre stays empty.
  const TPoint Above = View.WorldToScreen(0, 0.5, 0), Below = View.WorldToScreen(0, -0.5, 0);
  ASSERT_LT(Above.Y, Below.Y);
  EXPECT_GE(NearPixels(Pixels, W, H, Above, Ink), 3);
  EXPECT_EQ(NearPixels(Pixels, W, H, Below, Background), 9);
  // The rectangle's left edge in the middle row, where the camera puts it.
  const TPoint Left = View.WorldToScreen(-2, 0, 0);
  ASSERT_TRUE(Left.X >= 0 && Left.X < W);
  EXPECT_GE(NearPixels(Pixels, W, H, Left, Ink), 3);

  // A second view in the same run gets a context of its own size.
  TOffscreenView Small(8, 4);
  Small.SetBackColor(0x0000FF);
  Small.Render();
  const std::vector<uint8_t> Red = Small.Pixels();
  ASSERT_EQ(Red.size(), size_t(8 * 4 * 3));
  EXPECT_EQ(PixelAt(Red, 8, {7, 3}), (TRGB{255, 0, 0}));
}

TEST(OffscreenView, RefusesSizesItCannotDraw) {
  const struct {
    int Width, Height;
  } Cases[] = {{0, 10}, {10, -1}, {MaxOffscreenViewSide + 1, 10}};
  for (const auto& C : Cases)
    ExpectMessage("Picture - A picture of " + std::to_string(C.Width) + " x " + std::to_string(C.Height) +
                      " pixels cannot be drawn: each side must be 1 to " + std::to_string(MaxOffscreenViewSide),
                  [&] { TOffscreenView View(C.Width, C.Height, "Picture"); });
}

} // namespace
} // namespace hulvane
