// Shading buffers of face meshes drawn in a GL context: lit and filled, from client arrays or
// buffer objects as the program-wide switch says at each draw, the same picture either way.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "kernel/PolygonList.h"
#include "kernel/gl/OffscreenContext.h"
#include "support/FakeOpenGLView.h"
#include "view3d/GLRoutines.h"
#include "view3d/ShadingBuffers.h"

namespace hulvane {
namespace {

using testing::FakeOpenGLView;
using testing::OffscreenContext;
constexpr int ShadeSize = OffscreenContext::Size;
using TShadeFrame = std::vector<uint8_t>;

// A roof over the square -1.8..1.8: two flat slopes meeting along X = 0, one facing the light
// more than the other.
std::unique_ptr<TPolygonList> ShadeRoof() {
  auto List = std::make_unique<TPolygonList>();
  auto Quad = [&](std::array<TMVector, 4> Corners) {
    auto P = std::make_unique<TPolygon>(ptQuad);
    for (int I = 0; I < 4; ++I) {
      P->GetPoint(I)->X = Corners[I].X;
      P->GetPoint(I)->Y = Corners[I].Y;
      P->GetPoint(I)->Z = Corners[I].Z;
    }
    List->Add(std::move(P));
  };
  // This slope rises 0.4 over a width of 1.8, the other falls 1.2 over the same width. The Z parts
  // of their unit normals are about 0.98 and 0.83, so a light from +Z makes this one brighter. The
  // corners run counterclockwise seen from +Z.
  Quad({{{-1.8, -1.8, 0}, {0, -1.8, 0.4}, {0, 1.8, 0.4}, {-1.8, 1.8, 0}}});
  Quad({{{0, -1.8, 0.4}, {1.8, -1.8, -0.8}, {1.8, 1.8, -0.8}, {0, 1.8, 0.4}}});
  List->MakeAllTriangles();
  return List;
}

// Reads the whole picture as four bytes per pixel, bottom row first. Rows of four-byte pixels need
// no padding under OpenGL's default pack alignment, so the vector's size is exact.
TShadeFrame ShadeFrame() {
  glFinish();
  TShadeFrame Frame(size_t(ShadeSize * ShadeSize * 4));
  glReadPixels(0, 0, ShadeSize, ShadeSize, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
  return Frame;
}

// The first byte of a pixel is its red part. Y counts upwards from the bottom row, unlike window
// coordinates.
int ShadeRed(const TShadeFrame& Frame, int X, int Y) { return Frame[size_t(4 * (Y * ShadeSize + X))]; }

class ShadingBuffers : public ::testing::Test {
protected:
  void SetUp() override {
    const OffscreenContext& Context = OffscreenContext::Shared();
    if (!Context.HasDisplay()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_TRUE(Context.Ready()) << Context.Error();
    InstallOpenGLShadingBuffers();
    // The switch is shared by the whole program and the tests change it, so its value is kept here
    // for TearDown to put back.
    FSavedSwitch = GLUseVertexBufferObjects;
  }
  void TearDown() override {
    GLUseVertexBufferObjects = FSavedSwitch;
    SetShadingBufferFactory(nullptr);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    // OpenGL may hold several error flags and hands out one per call, so the loop runs until none
    // is left for the next test to find.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // One frame of the buffer, lit by a white light from +Z in a view looking down -Z.
  TShadeFrame Draw(TShadingBuffer& Buffer) {
    OffscreenContext::BeginFrame();
    View.Width = View.Height = ShadeSize;
    View.Camera().SetMode(cmParallel);
    View.Camera().SetWindowHeight(4);
    View.SetSceneBox(MakeMaxMin(-2, -2, -1, 2, 2, 1));
    View.Render();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // OpenGL transforms a light's position by the model-view matrix in force when it is set. With
    // the identity the direction (0, 0, 1) is taken in eye space, and the pop afterwards gives the
    // view its own matrix back.
    glLoadIdentity();
    SetGLLight(GL_LIGHT0, 0xFFFFFF, 0, 0, 1);
    glPopMatrix();
    glEnable(GL_LIGHTING);
    // Lights back faces with their reversed normal, so brightness does not depend on which side of
    // a face is seen.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    SetGLMaterial(0xFFFFFF, 0, 0);
    View.Draw(Buffer);
    return ShadeFrame();
  }
  FakeOpenGLView View;
  bool FSavedSwitch = true;
};

TEST_F(ShadingBuffers, TheInstalledFactoryShadesLitAndFilled) {
  const std::unique_ptr<TPolygonList> Roof = ShadeRoof();
  std::unique_ptr<TShadingBuffer> Buffer = CreateShadingBuffer(*Roof);
  // Shows that CreateShadingBuffer went through the factory installed in SetUp.
  ASSERT_NE(dynamic_cast<TOpenGLShadingBuffer*>(Buffer.get()), nullptr);
  GLUseVertexBufferObjects = false;
  const TShadeFrame Frame = Draw(*Buffer);
  // Every pixel inside the roof's outline is covered, and the two slopes differ in brightness:
  // filled and lit, not outlines.
  std::set<int> Shades;
  // The view is 4 units high, so with 64 pixels the roof's edge at 1.8 lies about 29 pixels from
  // the centre. Starting four pixels in keeps the loop inside the outline.
  for (int X = 4; X < ShadeSize - 4; ++X)
    for (int Y = 4; Y < ShadeSize - 4; ++Y) {
      if (X == ShadeSize / 2 || X == ShadeSize / 2 - 1) continue; // the ridge
      EXPECT_GT(ShadeRed(Frame, X, Y), 40) << X << ", " << Y;
      // Dividing by 8 puts nearly equal shades into one group, so rounding noise does not count as
      // a second slope.
      Shades.insert(ShadeRed(Frame, X, Y) / 8);
    }
  EXPECT_GE(Shades.size(), 2u);
  EXPECT_GT(ShadeRed(Frame, 16, 32) - ShadeRed(Frame, 48, 32), 20) << "the left slope faces the light more";
  EXPECT_EQ(ShadeRed(Frame, 1, 1), 0) << "background outside the roof";
}

TEST_F(ShadingBuffers, TheSwitchMovesTheArraysIntoBuffersAndBackWithTheSamePicture) {
  const std::unique_ptr<TPolygonList> Roof = ShadeRoof();
  std::unique_ptr<TShadingBuffer> Buffer = CreateShadingBuffer(*Roof);
  auto& Shading = dynamic_cast<TOpenGLShadingBuffer&>(*Buffer);
  EXPECT_FALSE(Shading.Body().UsingARB()) << "built without a frame: client arrays";
  // Copies are needed because the body's own arrays are emptied once they move into buffer
  // objects. They are compared again after the way back.
  const std::vector<float> Vertices = Shading.Body().VertexArray(), Normals = Shading.Body().NormalArray();
  const std::vector<uint32_t> Indices = Shading.Body().IndexArray();
  // Two quads make four triangles of three indices each.
  ASSERT_EQ(Indices.size(), 12u);

  GLUseVertexBufferObjects = false;
  const TShadeFrame ClientArrays = Draw(*Buffer);
  EXPECT_FALSE(Shading.Body().UsingARB());

  GLUseVertexBufferObjects = true;
  // Changing the switch alone moves nothing: the arrays are transferred when the buffer is next
  // drawn.
  const TShadeFrame Buffers = Draw(*Buffer);
  ASSERT_TRUE(GLVertexBuffersAvailable());
  EXPECT_TRUE(Shading.Body().UsingARB()) << "drawn from buffer objects";
  EXPECT_TRUE(Shading.Body().VertexArray().empty());
  // The number of indices stays known although the client arrays are gone.
  EXPECT_EQ(Shading.Body().IndexSize(), 12);
  EXPECT_EQ(Buffers, ClientArrays);
  GLint Bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &Bound);
  // A buffer left bound would make OpenGL read later client array pointers as offsets into it.
  EXPECT_EQ(Bound, 0);

  GLUseVertexBufferObjects = false;
  const TShadeFrame Back = Draw(*Buffer);
  EXPECT_FALSE(Shading.Body().UsingARB()) << "read back into client arrays";
  // Exact equality is right here, since the floats are only copied out and back.
  EXPECT_EQ(Shading.Body().VertexArray(), Vertices);
  EXPECT_EQ(Shading.Body().NormalArray(), Normals);
  EXPECT_EQ(Shading.Body().IndexArray(), Indices);
  EXPECT_EQ(Back, ClientArrays);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShadingBuffers, TheMirrorImageCountsInTheSize) {
  const std::unique_ptr<TPolygonList> Roof = ShadeRoof();
  for (TPolygon* P : *Roof)
    for (int I = 0; I < P->Count(); ++I) P->GetPoint(I)->Y = P->GetPoint(I)->Y / 4 + 1; // Y 0.55..1.45
  std::unique_ptr<TShadingBuffer> Buffer = CreateShadingBuffer(*Roof);
  EXPECT_NEAR(Buffer->Size().MinY, 0.55, 1e-12);
  // Mirroring negates Y, so the image covers -1.45 to -0.55. The size is the union of both halves,
  // which moves MinY and leaves MaxY as it was.
  Buffer->Mirrored = true;
  EXPECT_NEAR(Buffer->Size().MinY, -1.45, 1e-12);
  EXPECT_NEAR(Buffer->Size().MaxY, 1.45, 1e-12);
}

TEST_F(ShadingBuffers, BuffersOfABodyFreedWithoutAContextGoWithTheNextDraw) {
  GLUseVertexBufferObjects = true;
  const std::unique_ptr<TPolygonList> Roof = ShadeRoof();
  std::unique_ptr<TShadingBuffer> Freed = CreateShadingBuffer(*Roof);
  // The body has to be drawn once with the switch on, or it would own no buffer objects to leave
  // behind.
  Draw(*Freed);
  ASSERT_TRUE(dynamic_cast<TOpenGLShadingBuffer&>(*Freed).Body().UsingARB());
  OffscreenContext::Shared().Release();
  ASSERT_FALSE(GLContextCurrent());
  const int Before = GLOrphanedBufferCount();
  Freed.reset(); // as when an entity's geometry changes outside a frame
  // OpenGL objects cannot be deleted without a current context, so the three buffers, matching the
  // vertex, normal and index arrays, are put aside and counted.
  EXPECT_EQ(GLOrphanedBufferCount(), Before + 3);
  OffscreenContext::Shared().MakeCurrent();
  std::unique_ptr<TShadingBuffer> Next = CreateShadingBuffer(*Roof);
  // Drawing a different body is enough to delete the ones waiting.
  Draw(*Next);
  EXPECT_EQ(GLOrphanedBufferCount(), 0);
}

} // namespace
} // namespace hulvane
