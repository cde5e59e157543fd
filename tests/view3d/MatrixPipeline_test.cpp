/*
 * Checks the pipeline that stands between a caller and a drawing surface, and the arrow and handle
 * geometry for canvases. Drawing calls go through the pipeline's matrix to the output, while
 * pixels and mouse rays come back through the inverse. A shared list of calls is run once with no
 * output, where nothing may be raised, and once with the identity, where the recording must equal
 * that of direct drawing. A scale with a translation then shows the two directions with numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/TestSupport.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtColors.h"
#include "support/RecordingGraphics.h"
#include "view3d/CanvasGeometry.h"
#include "view3d/MatrixPipeline.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;

// The tolerance of 1e-9 absorbs rounding from the matrix and its inverse; What names the failing
// case in the message.
void ExpectVectorNear(const TMVector& A, const TMVector& B, const std::string& What) {
  EXPECT_NEAR(A.X, B.X, 1e-9) << What;
  EXPECT_NEAR(A.Y, B.Y, 1e-9) << What;
  EXPECT_NEAR(A.Z, B.Z, 1e-9) << What;
}

class TPipelineBody : public IRender {
public:
  TMaxMin Size() override { return MakeMaxMin(0, 0, 0, 1, 1, 1); }
  void Render(IGraphics&) override {}
};

std::unique_ptr<TPolygon> PipelineTriangle() {
  auto T = std::make_unique<TPolygon>(ptTri);
  T->New(ptTri);
  T->GetPoint(1)->X = 1;
  T->GetPoint(2)->Y = 1;
  return T;
}

// The drawing calls, each on any surface.
const std::vector<std::pair<const char*, std::function<void(IGraphics&)>>>& PipelineCalls() {
  // Built on the first call and then shared by the tests. The entries capture nothing, so they can
  // be run repeatedly and on different surfaces.
  static const std::vector<std::pair<const char*, std::function<void(IGraphics&)>>> Calls = {
      {"Line 3D", [](IGraphics& G) { G.Line(1, 2, 3, 4, 5, 6); }},
      {"Line 2D", [](IGraphics& G) { G.Line(1, 2, 4, 5); }},
      {"Line vectors", [](IGraphics& G) { G.Line(TMVector{1, 0, 0}, TMVector{0, 1, 0}); }},
      {"strip",
       [](IGraphics& G) {
         // Mixes the coordinate and the vector overload within one strip, so both must continue
         // the same line.
         G.LineStart(0, 0, 0);
         G.LineNext(1, 0, 0);
         G.LineNext(TMVector{1, 1, 0});
         G.LineFinish();
       }},
      {"polyline",
       [](IGraphics& G) {
         TRPoints P(TMVector{0, 0, 0}, TMVector{2, 3, 4});
         // Gives the list a colour of its own, which has to survive the copy that the pipeline
         // transforms.
         P.SetDrawColor(0x123456);
         G.Polyline(P);
       }},
      {"polygon", [](IGraphics& G) { G.Polygon(*PipelineTriangle()); }},
      {"vector", [](IGraphics& G) { G.Vector(TMVector{1, 1, 1}, TMVector{0, 0, 2}, 3, false); }},
      {"text", [](IGraphics& G) { G.TextOut(1, 2, 3, "Hull"); }},
      {"colours",
       [](IGraphics& G) {
         // The colours and style are set before the line, so the comparison also shows that state
         // reaches the output ahead of the drawing.
         G.SetLineColor(0x00FF00);
         G.SetFillColor(0x0000FF);
         G.SetLineStyle(psDot);
         G.Line(0, 0, 1, 1);
       }},
  };
  return Calls;
}

TEST(MatrixPipeline, WithoutAnOutputItDrawsNothingAndAnswersNeutralValues) {
  TMatrixPipeline P;
  for (const auto& [Name, Call] : PipelineCalls()) EXPECT_NO_THROW(Call(P)) << Name;
  TPipelineBody Body;
  P.Draw(Body);
  P.EditHandle(1, 2, 3, eiCircle);
  EXPECT_EQ(P.GetLineColor(), clWhite);
  EXPECT_EQ(P.GetLineStyle(), psSolid);
  EXPECT_EQ(P.GetFillColor(), clWhite);
  EXPECT_EQ(P.GetBackColor(), clBlack);
  EXPECT_EQ(P.TextWidth("abc"), 0);
  EXPECT_EQ(P.TextHeight("abc"), 0);
  TRPoint R;
  // A coordinate other than zero, so that the expected pixel (0, 0) cannot come from the input
  // itself.
  R.X = 5;
  for (const TPoint& S : {P.WorldToScreen(1, 2, 3), P.WorldToScreen(TMVector{4, 5, 6}), P.WorldToScreen(R)})
    EXPECT_EQ(S, (TPoint{0, 0}));
  ExpectVectorNear(P.ScreenToWorld(10, 20), {0, 0, 0}, "pixel");
  ExpectVectorNear(P.ScreenToWorld(TPoint{10, 20}), {0, 0, 0}, "point");
  // The neutral ray has the direction X rather than a zero vector, so callers still get a line
  // with a direction.
  for (const TMVectorLine& Ray : {P.MouseRay(10, 20), P.MouseRay(TPoint{1, 2})}) {
    ExpectVectorNear(Ray.Base, {0, 0, 0}, "ray base");
    ExpectVectorNear(Ray.Direction, {1, 0, 0}, "ray direction");
  }
}

TEST(MatrixPipeline, WithTheIdentityEveryCallPassesUnchangedExceptHandlesAndBodies) {
  for (const auto& [Name, Call] : PipelineCalls()) {
    // The same call is recorded once directly and once through the pipeline, and the two
    // recordings are compared item by item.
    RecordingGraphics Direct, Through;
    TMatrixPipeline P;
    P.SetOutput(&Through);
    Call(Direct);
    Call(P);
    // Stops here when the counts differ, because the loop below uses Direct's count to index both
    // lists.
    ASSERT_EQ(Through.Items.size(), Direct.Items.size()) << Name;
    for (size_t I = 0; I < Direct.Items.size(); ++I) {
      EXPECT_EQ(Through.Items[I].What, Direct.Items[I].What) << Name;
      EXPECT_EQ(Through.Items[I].Color, Direct.Items[I].Color) << Name;
      EXPECT_EQ(Through.Items[I].Text, Direct.Items[I].Text) << Name;
      ASSERT_EQ(Through.Items[I].Points.size(), Direct.Items[I].Points.size()) << Name;
      for (size_t K = 0; K < Direct.Items[I].Points.size(); ++K)
        ExpectVectorNear(Through.Items[I].Points[K], Direct.Items[I].Points[K], Name);
    }
    // The getters must answer with the output's state once an output is set, not with the neutral
    // values.
    EXPECT_EQ(P.GetLineStyle(), Direct.GetLineStyle()) << Name;
    EXPECT_EQ(P.GetFillColor(), Direct.GetFillColor()) << Name;
  }
  RecordingGraphics Out;
  TMatrixPipeline P;
  P.SetOutput(&Out);
  TPipelineBody Body;
  P.Draw(Body);
  P.EditHandle(1, 2, 3, eiCircle);
  TRPoint R;
  P.EditHandle(R, eiDot);
  EXPECT_TRUE(Out.Items.empty()) << "handles and bodies are dropped";
  EXPECT_EQ(P.WorldToScreen(1, 2, 3), Out.WorldToScreen(1, 2, 3));
  ExpectVectorNear(P.ScreenToWorld(30, 40), Out.ScreenToWorld(30, 40), "identity back");
}

TEST(MatrixPipeline, PointsGoOutTransformedAndComeBackThroughTheInverse) {
  RecordingGraphics Out;
  Out.RayDirection = {0, 0, -1};
  TMatrixPipeline P;
  P.SetOutput(&Out);
  // The scale acts first and the translation second: x becomes 2x + 10 and y becomes 2y + 20. The
  // other order would send x = 1 to 22 instead of 12.
  const TMMatrix M = MatrixMultiply(TranslationMatrix(10, 20, 0), ScaleMatrix(2));
  P.SetTransformation(M);

  P.Line(1, 1, 0, 2, 1, 0);
  ExpectVectorNear(Out.Items.back().Points[0], {12, 22, 0}, "line start");
  ExpectVectorNear(Out.Items.back().Points[1], {14, 22, 0}, "line end");

  // The arrow goes out as the transformed base and the transformed tip's offset.
  P.Vector(TMVector{1, 0, 0}, TMVector{0, 1, 0}, 1, false);
  ExpectVectorNear(Out.Items.back().Points[0], {12, 20, 0}, "vector base");
  ExpectVectorNear(Out.Items.back().Points[1], {12, 22, 0}, "vector tip");

  TRPoints Points(TMVector{0, 0, 0}, TMVector{1, 0, 0});
  P.Polyline(Points);
  ExpectVectorNear(Out.Items.back().Points[1], {12, 20, 0}, "polyline");
  // The pipeline has to transform a copy, or drawing the same list twice would apply the matrix
  // twice.
  EXPECT_DOUBLE_EQ(Points.GetPoint(1)->X, 1) << "the caller's list is not changed";

  EXPECT_EQ(P.WorldToScreen(1, 1, 0), Out.WorldToScreen(12, 22, 0));
  // The output places this pixel at (14, 22, 0); the inverse gives (14 - 10) / 2 = 2 and (22 - 20)
  // / 2 = 1.
  ExpectVectorNear(P.ScreenToWorld(140, -220), {2, 1, 0}, "pixel back to the world");
  const TMVectorLine Ray = P.MouseRay(140, -220);
  ExpectVectorNear(Ray.Base, {2, 1, 500 - 0}, "ray base");
  // A direction takes the inverse scale but no translation, and it is not normalised again, so -1
  // becomes -0.5.
  ExpectVectorNear(Ray.Direction, {0, 0, -0.5}, "ray direction through the inverse");
}

TEST(CanvasArrow, BarbsStandAcrossTheArrowAndAZeroVectorDrawsNothing) {
  using namespace vecmath;
  // Along +Z and -Z the barbs lie along X and Y.
  for (double Z : {1.0, -1.0}) {
    const auto L = CanvasArrowLines({0, 0, 0}, {0, 0, Z}, 10, true);
    ASSERT_EQ(L.size(), 5u);
    ExpectVectorNear(L[0].To, {0, 0, 10 * Z}, "tip");
    // The head takes the last 0.3 of the length and its barbs stand 0.2 of the length to the side:
    // for length 10 they start at 7 and 2 away from the shaft.
    const TMVector Base{0, 0, 7 * Z};
    ExpectVectorNear(L[1].From, Add(Base, {2, 0, 0}), "+X barb");
    ExpectVectorNear(L[2].From, Add(Base, {-2, 0, 0}), "-X barb");
    ExpectVectorNear(L[3].From, Add(Base, {0, 2, 0}), "+Y barb");
    ExpectVectorNear(L[4].From, Add(Base, {0, -2, 0}), "-Y barb");
  }
  // In the XZ plane one pair of barbs stays in that plane, the other along Y.
  const auto XZ = CanvasArrowLines({1, 1, 1}, {3, 0, 4}, 2, false);
  ASSERT_EQ(XZ.size(), 5u);
  // With the last argument false the vector keeps its length: |(3, 0, 4)| = 5, times the scale 2,
  // gives an arrow of length 10. With true, as above, the scale alone is the length.
  ExpectVectorNear(XZ[0].To, {1 + 6, 1, 1 + 8}, "scaled tip: Scale x |V|");
  EXPECT_NEAR(XZ[1].From.Y, 1, 1e-12);
  EXPECT_NEAR(XZ[2].From.Y, 1, 1e-12);
  EXPECT_NEAR(std::abs(XZ[3].From.Y - 1), 0.2 * 10, 1e-9);
  for (const auto& S : XZ) ExpectVectorNear(S.To, XZ[0].To, "every line ends at the tip");

  EXPECT_TRUE(CanvasArrowLines({0, 0, 0}, {0, 0, 0}, 5, true).empty());
  // NaN fails ordinary comparisons, so a test for zero length alone would let it through.
  EXPECT_TRUE(CanvasArrowLines({0, 0, 0}, {NaN, 0, 0}, 5, true).empty());
}

TEST(CanvasArrow, HandleSizesFollowTheSurfaceWidth) {
  const TCanvasHandleSizes Page = CanvasHandleSizes(4800);
  EXPECT_EQ(Page.CirclePen, 12);
  EXPECT_EQ(Page.CircleRadius, 24);
  EXPECT_EQ(Page.CrossPen, 3);
  EXPECT_EQ(Page.CrossHalf, 12);
  EXPECT_EQ(Page.DotRadius, 6);
  // The dot radius 6 at width 4800 is 1/800 of the width. At 300 the same ratio is 0.375, which as
  // a whole number is 0.
  const TCanvasHandleSizes Small = CanvasHandleSizes(300);
  EXPECT_EQ(Small.CrossPen, 0);
  EXPECT_EQ(Small.DotRadius, 0);
}

} // namespace
} // namespace hulvane
