/*
 * Checks the geometry of screen marks, the matrix conversion for OpenGL, the camera rectangle and
 * the cursor names. The arrow and dimension shapes are tested as plain pixel geometry: they take
 * two points and a wanted size and return lines and triangles plus the size really used, which
 * shrinks when the points are close. The drawing functions run without a current context, so their
 * effect is counted on a recording surface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/TestSupport.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"
#include "view3d/GLRoutines.h"
#include "view3d/ViewCursors.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

double Distance(TScreenPoint A, TScreenPoint B) { return std::hypot(A.X - B.X, A.Y - B.Y); }

TEST(GLRoutines, ArrowHeadIsLimitedToHalfTheLength) {
  // The points are 12 pixels apart, so half of that, 6, replaces the wanted 10. In the last check
  // a distance of 40 would allow 20, and the 10 stays.
  const TMarkShape Shape = ArrowHeadShape({100, 50}, {112, 50}, 10);
  EXPECT_EQ(Shape.Size, 6);
  ASSERT_EQ(Shape.Lines.size(), 2u);
  // Centred lengthwise on the first point: the tip half a size ahead, the barbs half behind.
  EXPECT_NEAR(Shape.Lines[0].P1.X, 103, 1e-12);
  EXPECT_NEAR(Shape.Lines[0].P2.X, 97, 1e-12);
  EXPECT_NEAR(std::fabs(Shape.Lines[0].P2.Y - Shape.Lines[1].P2.Y), 6, 1e-12); // as wide as long
  EXPECT_EQ(ArrowHeadShape({0, 0}, {0, 40}, 10).Size, 10);
}

TEST(GLRoutines, FilledDimensionLineHeadsAreLimitedToFourTenthsOfTheLength) {
  // 0.4 x 30 = 12 is less than the wanted 20, which leaves a gap of 6 between the two heads.
  const TMarkShape Shape = FilledDimensionLineShape({0, 0}, {30, 0}, 20);
  EXPECT_EQ(Shape.Size, 12);
  ASSERT_EQ(Shape.Triangles.size(), 2u);
  // Both heads point outward: their tips are the ends.
  EXPECT_NEAR(Shape.Triangles[0][0].X, 0, 1e-12);
  EXPECT_NEAR(Shape.Triangles[0][1].X, 12, 1e-12);
  EXPECT_NEAR(Shape.Triangles[1][0].X, 30, 1e-12);
  EXPECT_NEAR(Shape.Triangles[1][1].X, 18, 1e-12);
  // The base of a head is half as wide as the head is long: 12 long, 6 wide.
  EXPECT_NEAR(Distance(Shape.Triangles[1][1], Shape.Triangles[1][2]), 6, 1e-12);
}

TEST(GLRoutines, DimensionAndNarrowArrowsUseHalfTheLengthAtMost) {
  const TMarkShape Dimension = DimensionLineShape({0, 0}, {0, 12}, 10);
  EXPECT_EQ(Dimension.Size, 6);
  ASSERT_EQ(Dimension.Triangles.size(), 1u);
  EXPECT_NEAR(Dimension.Triangles[0][0].Y, 12, 1e-12);
  const TMarkShape Narrow = NarrowArrowHeadShape({0, 0}, {100, 0}, 10);
  EXPECT_NEAR(Narrow.Lines[0].P2.X, 20, 1e-12); // a shaft of twice the size
  EXPECT_NEAR(Distance(Narrow.Triangles[0][1], Narrow.Triangles[0][2]), 5, 1e-12);
}

TEST(GLRoutines, MarksBetweenCoincidentPointsAreEmpty) {
  // Equal points give no direction to normalise, so the shape must come back empty instead of
  // holding NaN coordinates.
  for (auto Shape : {ArrowHeadShape, NarrowArrowHeadShape, DimensionLineShape, FilledDimensionLineShape}) {
    const TMarkShape S = Shape({5, 5}, {5, 5}, 10);
    EXPECT_TRUE(S.Lines.empty());
    EXPECT_TRUE(S.Triangles.empty());
  }
}

TEST(GLRoutines, StarMarkerIsTwentyFourPixelsAcross) {
  const auto Outline = StarMarkerOutline({50, 60});
  ASSERT_EQ(Outline.size(), 16u);
  // Points 0 and 8 lie opposite each other in the outline, as do 4 and 12, so their differences
  // are the full height and width.
  EXPECT_NEAR(Outline[0].Y - Outline[8].Y, 24, 1e-12);
  EXPECT_NEAR(Outline[4].X - Outline[12].X, 24, 1e-12);
}

TEST(GLRoutines, WithoutAContextOnlyTheWorldPartOfAMarkIsDrawn) {
  ASSERT_FALSE(GLContextCurrent());
  RecordingGraphics View;
  DrawDimensionLine(View, TMVector{0, 0, 0}, TMVector{1, 0, 0}, 10);
  DrawFilledDimensionLine(View, 0, 0, 0, 0, 2, 0, 10);
  DrawArrowHead(View, TMVector{0, 0, 0}, TMVector{1, 0, 0}, 10);
  DrawStarMarker(View, 1, 1, 1);
  TextOutAligned({0, 0, 0}, 0, 0, 1, 1, "label", View);
  DrawMeasuredLine(View, TMVector{0, 0, 0}, TMVector{3, 4, 0});
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 3);
  EXPECT_EQ(View.Count(RecordingGraphics::kText), 0);
  CheckGLPaintError(); // nothing to check, nothing raised
  // Without a context the model view matrix reads as the identity, whose fourth column holds no
  // translation.
  ExpectVector({0, 0, 0}, VectorFromMatrixColumn(GLGetModelViewMatrix(), 4), 0);
  EXPECT_EQ(GLGetModelViewMatrix(), IdentityMatrix);
}

TEST(GLRoutines, MatricesAreTransposedOnTheWayToOpenGL) {
  const TMMatrix M = TranslationMatrix(1, 2, 3);
  const TGLMatrix G = ToGLMatrix(M);
  // OpenGL stores a matrix column by column, so the translation sits in elements 12 to 14.
  EXPECT_EQ(G[12], 1);
  EXPECT_EQ(G[13], 2);
  EXPECT_EQ(G[14], 3);
  EXPECT_EQ(FromGLMatrix(G), M);
}

TEST(GLRoutines, TransformedCameraRectangleMeasuresItsNewCorners) {
  TCameraRect R;
  R.TopLeft = {-1, 1, 0};
  R.TopRight = {1, 1, 0};
  R.BottomLeft = {-1, -1, 0};
  R.BottomRight = {1, -1, 0};
  const TCameraRect T = TransformCameraRect(ScaleMatrix(3, 2, 1), R);
  ExpectVector({3, 2, 0}, T.TopRight);
  EXPECT_DOUBLE_EQ(T.Width, 6);
  EXPECT_DOUBLE_EQ(T.Height, 4);
}

TEST(GLRoutines, CursorNumbersRunFromElevenToSixtyThree) {
  EXPECT_STREQ(ViewCursorName(crZoomCursor), "crZoomCursor");
  EXPECT_STREQ(ViewCursorName(36), "crArrowVector");
  EXPECT_STREQ(ViewCursorName(49), "crLinkViolation");
  EXPECT_STREQ(ViewCursorName(crObjectStretchDown), "crObjectStretchDown");
  // 10 and 64 lie just outside the range and give an empty string, not a null pointer.
  EXPECT_STREQ(ViewCursorName(10), "");
  EXPECT_STREQ(ViewCursorName(64), "");
}

} // namespace
} // namespace hulvane
