#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>

#include "foundation/TestSupport.h"
#include "kernel/gl/OffscreenContext.h"
#include "support/FakeOpenGLView.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;
using testing::OffscreenContext;
using testing::RecordingGraphics;
constexpr int Size = OffscreenContext::Size;
const std::array<int, 3> Black{0, 0, 0}, White{255, 255, 255};

// An owning face list for the tests.
class TFaces : public TPolygons {
public:
  ~TFaces() override {
    for (TPolygon* P : FList) delete P;
  }
  void Add(std::initializer_list<TMVector> Corners) {
    auto* P = new TPolygon(Corners.size() == 4 ? ptQuad : ptTri);
    int I = 0;
    for (const TMVector& C : Corners) {
      P->GetPoint(I)->X = C.X;
      P->GetPoint(I)->Y = C.Y;
      P->GetPoint(I)->Z = C.Z;
      ++I;
    }
    TPolygons::Add(P);
  }
};

// A parallel view of 64 x 64 pixels looking down -Z at the square -2..2, white lines on black.
class ViewRendering : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    OffscreenContext::BeginFrame();
    View.Width = View.Height = Size;
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(4);
    View.SetSceneBox(MakeMaxMin(-2, -2, -1, 2, 2, 1));
    View.Render();
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
  }
  void TearDown() override {
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // The colour of the pixel at a screen point (Y downwards).
  static std::array<int, 3> At(TPoint P) { return OffscreenContext::Pixel(P.X, Size - 1 - P.Y); }
  // Whether a pixel of the colour lies within one pixel of a screen point (lines on pixel edges
  // land on either side).
  static bool Near(TPoint P, const std::array<int, 3>& Colour) {
    for (int DX = -1; DX <= 1; ++DX)
      for (int DY = -1; DY <= 1; ++DY)
        if (At({P.X + DX, P.Y + DY}) == Colour) return true;
    return false;
  }
  // How many pixels are lit inside a screen rectangle.
  static int LitIn(int Left, int Top, int Right, int Bottom) {
    int N = 0;
    for (int X = Left; X <= Right; ++X)
      for (int Y = Top; Y <= Bottom; ++Y) N += At({X, Y}) != Black;
    return N;
  }
  static void ExpectSameMatrix(const TMMatrix& Expected, const TMMatrix& Actual) {
    for (int I = 0; I < 16; ++I) EXPECT_NEAR(Expected[I], Actual[I], 1e-6 * (1 + std::fabs(Expected[I]))) << I;
  }
  FakeOpenGLView View;
};

TEST_F(ViewRendering, CameraLoadsTheMatricesItComputes) {
  ASSERT_TRUE(GLContextCurrent());
  // OpenGL keeps them in single precision.
  ExpectSameMatrix(View.Camera().ProjectionMatrix(), FromGLMatrix(GLGetProjectionMatrix()));
  ExpectSameMatrix(View.Camera().ModelViewMatrix(), GLGetModelViewMatrix());
  // Its projection is OpenGL's: a world point lands on the pixel WorldToScreen names.
  View.Camera().SetMode(cmPerspective);
  View.Camera().SetCamera({1, -2, 6});
  View.Render();
  const TGLMatrix M = GLGetModelViewMatrixRaw(), P = GLGetProjectionMatrix();
  GLint Viewport[4];
  glGetIntegerv(GL_VIEWPORT, Viewport);
  double X, Y, Z;
  gluProject(0.5, 0.25, 0, M.data(), P.data(), Viewport, &X, &Y, &Z);
  const TPoint Pixel = View.WorldToScreen(0.5, 0.25, 0);
  EXPECT_NEAR(Pixel.X, X, 0.5);
  EXPECT_NEAR(Pixel.Y, Size - Y, 0.5);
  glPointSize(3);
  glBegin(GL_POINTS);
  glVertex3d(0.5, 0.25, 0);
  glEnd();
  glPointSize(1);
  EXPECT_EQ(At(Pixel), White);
}

TEST_F(ViewRendering, ArrowHeadsAndDimensionLinesAreDrawnInPixels) {
  DrawFilledDimensionLine(View, TMVector{-1.5, 0, 0}, TMVector{1.5, 0, 0}, 10);
  EXPECT_EQ(View.Recorded.Count(RecordingGraphics::kLine), 1);
  // The filled heads sit inside both ends; beside the line's middle nothing is drawn.
  const TPoint Left = View.WorldToScreen(-1.5, 0, 0), Right = View.WorldToScreen(1.5, 0, 0);
  EXPECT_EQ(At({Left.X + 4, Left.Y}), White);
  EXPECT_EQ(At({Right.X - 4, Right.Y}), White);
  EXPECT_EQ(At({Size / 2, Size / 2 - 6}), Black);
  // Matrices come back as they were.
  ExpectSameMatrix(View.Camera().ModelViewMatrix(), GLGetModelViewMatrix());
  OffscreenContext::BeginFrame();
  View.Render();
  DrawArrowHead(View, TMVector{0, 1, 0}, TMVector{1, 0, 0}, 10);
  EXPECT_GT(OffscreenContext::LitPixels(), 8);
  // The head is ten pixels long and wide, centred on the point: all of it lies within the
  // square of five pixels around it, ahead of and behind the point alike.
  const TPoint P = View.WorldToScreen(0, 1, 0);
  EXPECT_EQ(LitIn(P.X - 6, P.Y - 6, P.X + 6, P.Y + 6), OffscreenContext::LitPixels());
  EXPECT_GT(LitIn(P.X + 1, P.Y - 6, P.X + 6, P.Y + 6), 0);
  EXPECT_GT(LitIn(P.X - 6, P.Y - 6, P.X - 1, P.Y + 6), 0);
}

TEST_F(ViewRendering, ArrowHeadOverTwelvePixelsIsSixLong) {
  // A sixteenth of a unit per pixel: the arrow spans twelve pixels, so a head of size 10 shrinks
  // to 6 and reaches three pixels behind the point, not five.
  DrawArrowHead(View, TMVector{0, 0, 0}, TMVector{0.75, 0, 0}, 10);
  const TPoint P = View.WorldToScreen(0, 0, 0);
  EXPECT_EQ(LitIn(P.X - 4, P.Y - 4, P.X + 4, P.Y + 4), OffscreenContext::LitPixels());
  EXPECT_GT(LitIn(P.X - 3, P.Y - 4, P.X - 2, P.Y + 4), 0);
  EXPECT_GT(LitIn(P.X + 2, P.Y - 1, P.X + 3, P.Y + 1), 0);
}

TEST_F(ViewRendering, StarMarkerLeavesTheLineWidthAtOne) {
  DrawStarMarker(View, 0, 0, 0);
  EXPECT_EQ(At({Size / 2, Size / 2 - 12}), White);
  GLfloat Width = 0;
  glGetFloatv(GL_LINE_WIDTH, &Width);
  EXPECT_EQ(Width, 1);
}

TEST_F(ViewRendering, AlignedTextIsPlacedFromTheProjectedPoint) {
  TextOutAligned({1, 1, 0}, 0, 0, 2, 2, "abc", View.Recorded);
  ASSERT_EQ(View.Recorded.Count(RecordingGraphics::kText), 1);
  const TMVector At = View.Recorded.Items.back().Points[0];
  // The window point of (1, 1) is (48, 48) with Y upwards; the text ends there.
  EXPECT_NEAR(At.X, 48 - 24, 1e-6);
  EXPECT_NEAR(At.Y, 48, 1e-6);
  ExpectSameMatrix(View.Camera().ModelViewMatrix(), GLGetModelViewMatrix());
}

TEST_F(ViewRendering, BodyRendersFromBuffersAndMirrored) {
  TFaces Faces;
  Faces.Add({{-1, 0.5, 0}, {1, 0.5, 0}, {1, 1.5, 0}, {-1, 1.5, 0}});
  TOpenGLBRep Body(Faces, false, true);
  EXPECT_TRUE(Body.UsingARB());
  EXPECT_EQ(Body.VertexSize(), 0); // the arrays went into the buffers
  View.Draw(Body);
  EXPECT_EQ(At(View.WorldToScreen(0, 1, 0)), White);
  EXPECT_EQ(At(View.WorldToScreen(0, -1, 0)), Black);
  Body.SetMirrored(true);
  glEnable(GL_CULL_FACE);
  View.Draw(Body);
  glDisable(GL_CULL_FACE);
  EXPECT_EQ(At(View.WorldToScreen(0, -1, 0)), White); // its front faces stay front faces
  GLint Bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &Bound);
  EXPECT_EQ(Bound, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ViewRendering, ClientArrayBodyRendersAlike) {
  TFaces Faces;
  Faces.Add({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
  TOpenGLBRep Body(Faces, false, false);
  EXPECT_FALSE(Body.UsingARB());
  View.Draw(Body);
  EXPECT_EQ(At(View.WorldToScreen(0, -0.5, 0)), White);
}

TEST_F(ViewRendering, GridDrawsItsLinesAndRestoresTheLineWidthAndColour) {
  View.Camera().SetWindowHeight(8);
  View.Render();
  View.Grid().SetGridSize(0.5);
  View.Grid().SetMajorLineSize(3);
  View.Grid().SetMinorColor(clLime);
  View.SetLineColor(clRed);
  View.Grid().Draw();
  // A pixel is an eighth of a unit: lines every sixth grid step keep them about 24 pixels apart.
  EXPECT_EQ(View.Grid().PixelMultiplier(), 6);
  EXPECT_TRUE(Near(View.WorldToScreen(0, 1.5, 0), {128, 128, 128})); // major through the origin
  EXPECT_TRUE(Near(View.WorldToScreen(3, 1.5, 0), {0, 255, 0}));
  EXPECT_TRUE(Near(View.WorldToScreen(-1.5, -3, 0), {0, 255, 0}));
  EXPECT_EQ(At(View.WorldToScreen(1.5, 1.5, 0)), Black);
  GLfloat Width = 0;
  glGetFloatv(GL_LINE_WIDTH, &Width);
  EXPECT_EQ(Width, 1);
  EXPECT_EQ(View.GetLineColor(), clRed);
}

TEST_F(ViewRendering, PaintErrorCarriesTheGLUText) {
  glEnable(0xFFFF);
  const std::string Message = MessageOf([] { CheckGLPaintError(); });
  EXPECT_EQ(Message.rfind("Error in paint\r", 0), 0u) << Message;
  EXPECT_GT(Message.size(), 15u);
  CheckGLPaintError(); // the error was taken
}

} // namespace
} // namespace hulvane
