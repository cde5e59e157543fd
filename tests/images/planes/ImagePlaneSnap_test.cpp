#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "images/planes/ImagePlane.h"
#include "support/RecordingGraphics.h"

namespace hulvane::images {
namespace {

using hulvane::testing::RecordingGraphics;

// A white 1000 x 500 drawing on (0, 0)-(100, 50) with black dots at the given pixels (column,
// row from the top), seen straight down at 2 screen pixels a picture pixel: 10 picture pixels a
// world unit, 20 screen pixels a world unit.
struct SnapScene {
  TImagePlane Plane;
  RecordingGraphics View;
  explicit SnapScene(const std::vector<std::pair<int, int>>& Dots, int W = 1000, int H = 500) {
    TBitmap B(W, H);
    B.Fill(clWhite);
    for (auto [C, R] : Dots) B.SetPixelColor(C, R, clBlack);
    Plane.Assign(B);
    Plane.Extents().SetRect(0, H / 10.0, W / 10.0, 0);
    View.Scale = 20;
    View.OriginX = 0;
    View.OriginY = 2000;
  }
  // The screen point over the centre of a picture pixel (column, row from the top), offset by
  // (DX, DY) screen pixels; independent of the plane's matrices.
  TPoint Over(int C, int R, int DX = 0, int DY = 0) const {
    const double X = (C + 0.5) / 10, Y = (500 - R - 0.5) / 10;
    return {static_cast<int>(std::floor(20 * X)) + DX, static_cast<int>(std::floor(2000 - 20 * Y)) + DY};
  }
};

TEST(ImagePlaneSnap, SearchWindowAtTwoScreenPixelsAPicturePixel) {
  // One screen pixel right is half a picture pixel in x; one down half a pixel down in y.
  const TSnapWindow W = SnapSearchWindow({400, 200, 0}, {400.5, 200, 0}, {400, 199.5, 0}, 10, 1000, 500);
  EXPECT_EQ(W.Columns(), 11);
  EXPECT_EQ(W.Rows(), 11);
  EXPECT_EQ(W.FirstColumn, 395);
  EXPECT_EQ(W.FirstRow, 295);
  // Clipped at the picture's edge; wholly outside it is empty.
  const TSnapWindow Edge = SnapSearchWindow({2, 1, 0}, {2.5, 1, 0}, {2, 0.5, 0}, 10, 1000, 500);
  EXPECT_EQ(Edge.FirstColumn, 0);
  EXPECT_EQ(Edge.LastRow, 499);
  EXPECT_TRUE(SnapSearchWindow({-50, 1, 0}, {-49.5, 1, 0}, {-50, 0.5, 0}, 10, 1000, 500).Empty());
  EXPECT_TRUE(SnapSearchWindow({1e300, 1, 0}, {1e300, 1, 0}, {1e300, 0.5, 0}, 10, 1000, 500).Empty());
}

TEST(ImagePlaneSnap, SnapsToTheNearestLinePixelCentre) {
  SnapScene S({{400, 300}});
  TMVector At;
  // Three screen pixels right of the dot's centre: found, at the world point of its centre.
  ASSERT_TRUE(S.Plane.SnapToImage(S.Over(400, 300, 3, 0), S.View, 10, At));
  EXPECT_NEAR(At.X, 40.05, 1e-9);
  EXPECT_NEAR(At.Y, 19.95, 1e-9);
  EXPECT_NEAR(At.Z, 0, 1e-9);
  EXPECT_NEAR(S.Plane.SelectImage(S.Over(400, 300, 3, 0), S.View, 10), 3, 1e-9);
  // Too far: nothing, and the zero vector.
  At = {1, 1, 1};
  EXPECT_FALSE(S.Plane.SnapToImage(S.Over(400, 300, 30, 0), S.View, 10, At));
  EXPECT_EQ(At.X, 0);
  EXPECT_EQ(S.Plane.SelectImage(S.Over(400, 300, 30, 0), S.View, 10), std::numeric_limits<double>::max());
}

TEST(ImagePlaneSnap, ExactlyTheLimitAwayIsNotTaken) {
  SnapScene S({{400, 300}});
  TMVector At;
  S.Plane.UpdateTransformation();
  const TPoint Centre = S.View.WorldToScreen(TransformPoint(S.Plane.Transformation(), {400.5, 199.5, 0}));
  EXPECT_FALSE(S.Plane.SnapToImage({Centre.X + 6, Centre.Y}, S.View, 6, At));
  EXPECT_TRUE(S.Plane.SnapToImage({Centre.X + 5, Centre.Y}, S.View, 6, At));
}

TEST(ImagePlaneSnap, TiesGoToTheLowerColumnThenTheUpperRow) {
  // Dots two pixels left and right of the cursor's pixel: same screen distance; the left wins.
  SnapScene Row({{398, 300}, {402, 300}});
  TMVector At;
  ASSERT_TRUE(Row.Plane.SnapToImage(Row.Over(400, 300), Row.View, 10, At));
  EXPECT_NEAR(At.X, 39.85, 1e-9);
  // Dots two pixels above and below: the upper one (lower row index) wins.
  SnapScene Column({{400, 298}, {400, 302}});
  ASSERT_TRUE(Column.Plane.SnapToImage(Column.Over(400, 300), Column.View, 10, At));
  EXPECT_NEAR(At.Y, (500 - 298 - 0.5) / 10, 1e-9);
}

TEST(ImagePlaneSnap, SnapMapThresholdFollowsTheDrawingsMean) {
  struct Case {
    uint8_t Mean;
    bool BlackWhite;
    int Threshold;
    uint8_t Expected;
  };
  const Case Cases[] = {{200, false, 128, 100}, {129, false, 128, 64}, {128, false, 7, 191},
                        {40, false, 128, 147}, {200, true, 90, 90}};
  for (const Case& C : Cases) EXPECT_EQ(SnapMapThreshold(C.Mean, C.BlackWhite, C.Threshold), C.Expected) << int(C.Mean);
}

TEST(ImagePlaneSnap, ALightGreyDrawingIsThresholdedAtHalfItsMean) {
  // Paper of grey 220 with a stroke of grey 150: half the mean (about 110) leaves the stroke on
  // the paper's side, so no line pixel exists; the plane's own threshold 200 (black and white on)
  // finds the stroke.
  TBitmap B(40, 20);
  B.Fill(RGBColor(220, 220, 220));
  for (int X = 5; X < 35; ++X) B.SetPixelColor(X, 10, RGBColor(150, 150, 150));
  TImagePlane P;
  P.Assign(B);
  P.UpdateSnapMap();
  EXPECT_EQ(P.SnapMap()->Count(255), 0);
  P.SetThreshold(200);
  P.SetBlackWhite(true);
  P.UpdateSnapMap();
  EXPECT_EQ(P.SnapMap()->Count(255), 30);
  for (int X = 5; X < 35; ++X) EXPECT_EQ(P.SnapMap()->GetPixel(X, 10), 255);
}

TEST(ImagePlaneSnap, AViewAlongThePlaneFindsNothing) {
  SnapScene S({{400, 300}});
  S.View.RayDirection = {1, 0, 0};
  TMVector At;
  EXPECT_FALSE(S.Plane.SnapToImage(S.Over(400, 300), S.View, 10, At));
  TImagePlane Empty;
  EXPECT_FALSE(Empty.SnapToImage({0, 0}, S.View, 10, At));
}

} // namespace
} // namespace hulvane::images
