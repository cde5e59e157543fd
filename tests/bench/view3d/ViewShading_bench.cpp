// Frame times of the 3D view drawing shaded meshes of 200k triangles, each against a bare OpenGL
// program drawing the same vertex buffer in the same context (same size, camera, lights and
// material), and the time of a highlight change over such a scene. Every figure is the best
// mean of several rounds, ours and the bare one taken in turn, so that the ratio holds while
// the machine's load drifts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/Interleaved.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPGonlist.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceAnalysis.h"
#include "model/document/GeometryInterface.h"
#include "support/FakeOpenGLView.h"
#include "support/ShadingMeshes.h"
#include "support/WidgetScreens.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLBRep.h"
#include "view3d/ShadingBuffers.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

class BenchEnvironment : public testing::GuiApplicationEnvironment {};
[[maybe_unused]] ::testing::Environment* const BenchEnv = ::testing::AddGlobalTestEnvironment(new BenchEnvironment);

constexpr int BenchWidth = 800, BenchHeight = 600;
// A highlight change redraws only the overlay over the kept scene: at most this share of a whole
// frame of the scene.
constexpr double HighlightShareOfAFrame = 0.125;
constexpr TColor BenchColour = 0x40A0E0;

double Milliseconds(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double, std::milli>(D).count();
}

// The mean time of Count calls of Frame, each finished by glFinish; the best of Rounds means
// for ours and the bare one, taken in turn.
struct TPair {
  double Ours = 1e300, Bare = 1e300;
  double Ratio() const { return Ours / Bare; }
};

double MeanFrame(const std::function<void()>& Frame, int Count) {
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < Count; ++I) {
    Frame();
    glFinish();
  }
  return Milliseconds(std::chrono::steady_clock::now() - Start) / Count;
}

TPair Compare(const std::function<void()>& Ours, const std::function<void()>& Bare, int Count = 12, int Rounds = 4) {
  Ours();
  Bare();
  glFinish();
  TPair P;
  for (int R = 0; R < Rounds; ++R) {
    P.Ours = std::min(P.Ours, MeanFrame(Ours, Count));
    P.Bare = std::min(P.Bare, MeanFrame(Bare, Count));
  }
  return P;
}

const char* Threads() {
  const char* T = std::getenv("LP_NUM_THREADS");
  return T && *T ? T : "unset (every core)";
}

void Report(const char* What, const TPair& P, double Limit) {
  std::printf("%s: ours %.2f ms, bare %.2f ms, ratio %.3f (at most %.2f); %dx%d pixels, LP_NUM_THREADS %s\n", What,
              P.Ours, P.Bare, P.Ratio(), Limit, BenchWidth, BenchHeight, Threads());
  std::fflush(stdout);
}

// A shown view of the benchmark's size looking at the origin from the side and above.
class TBenchView {
public:
  TOpenGLViewWidget View;
  TBenchView() {
    View.resize(BenchWidth, BenchHeight);
    View.SetAxisIcon(aiNone);
    View.Grid().SetEnabled(false);
    View.show();
    QElapsedTimer Clock;
    Clock.start();
    while ((!View.InState(vsInitialised) || !View.isVisible()) && Clock.elapsed() < 5000) QApplication::processEvents();
    View.Camera().SetMode(cmPerspective);
    testing::LookFrom(View.Camera(), {30, -40, 25}, {0, 0, 0}, {0, 0, 1});
    View.Camera().SetWindowHeight(14);
  }
  bool Ready() const { return View.InState(vsInitialised); }
};

// The bare program: a clear, the camera's matrices, the view's two lights and the material, and
// one glDrawElements of triangles from buffer objects.
class TBareDrawing {
public:
  TBareDrawing(const std::vector<float>& Vertices, const std::vector<float>& Normals,
               const std::vector<uint32_t>& Triangles)
      : FCount(GLsizei(Triangles.size())) {
    glGenBuffers(3, FBuffers);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Vertices.size() * sizeof(float)), Vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffers[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(Normals.size() * sizeof(float)), Normals.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FBuffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(Triangles.size() * sizeof(uint32_t)), Triangles.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  ~TBareDrawing() { glDeleteBuffers(3, FBuffers); }
  void Frame(TOpenGLViewWidget& View) const {
    View.makeCurrent();
    glViewport(0, 0, BenchWidth, BenchHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    View.Camera().Apply();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    SetGLLight(GL_LIGHT0, 0xFFFFFF, 0.41f, -0.41f, 0.82f);
    SetGLLight(GL_LIGHT1, 0xFFFFFF, -0.67f, 0.33f, 0.67f);
    glPopMatrix();
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    SetGLMaterial(BenchColour, 0xFFFFFF, 110);
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffers[1]);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FBuffers[2]);
    glDrawElements(GL_TRIANGLES, FCount, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_LIGHTING);
  }

private:
  unsigned FBuffers[3] = {0, 0, 0};
  GLsizei FCount;
};

// 2 x 400 x 250 = 200,000 triangles.
std::unique_ptr<TPolygonList> BenchSphere() { return testing::SphereTriangles(251, 400, 5); }

TEST(ViewShadingBench, PolygonListOf200kTrianglesAgainstTheBareProgram) {
  InstallOpenGLShadingBuffers();
  TBenchView B;
  if (!B.Ready()) GTEST_SKIP() << "no OpenGL context";
  TGeoPGonlist Sphere;
  Sphere.PolygonList().Assign(*BenchSphere());
  ASSERT_EQ(Sphere.PolygonList().Count(), 200000);
  Sphere.SetColor(BenchColour);
  Sphere.SetVisible(vmRender);
  B.View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) { Sphere.DrawEntity(G); };
  B.View.Render();
  // The bare program draws the very arrays the view's shading buffer holds.
  const TOpenGLBRep Arrays(Sphere.PolygonList(), false, false);
  const TBareDrawing Bare(Arrays.VertexArray(), Arrays.NormalArray(), Arrays.IndexArray());
  for (bool Buffers : {true, false}) {
    GLUseVertexBufferObjects = Buffers;
    const TPair P = Compare([&] { B.View.Render(); }, [&] { Bare.Frame(B.View); });
    Report(Buffers ? "polygon list, 200k triangles, buffer objects" : "polygon list, 200k triangles, client arrays",
           P, 1.2);
    if (Buffers) EXPECT_LE(P.Ratio(), 1.2);
  }
  GLUseVertexBufferObjects = true;
  B.View.OnRedraw = nullptr;
}

// A point mesh of 317 x 317 points in a gentle dome (99,856 quads: 199,712 triangles).
std::unique_ptr<TMesh> BenchDome() {
  constexpr int N = 317;
  auto Mesh = std::make_unique<TMesh>(N, N);
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) {
      TRPoint P;
      P.X = 10.0 * I / (N - 1) - 5;
      P.Y = 10.0 * J / (N - 1) - 5;
      P.Z = 3 - 0.1 * (P.X * P.X + P.Y * P.Y);
      Mesh->SetPoint(I, J, P);
    }
  return Mesh;
}

TEST(ViewShadingBench, MeshOf200kTrianglesAgainstTheBareProgram) {
  TBenchView B;
  if (!B.Ready()) GTEST_SKIP() << "no OpenGL context";
  const std::unique_ptr<TMesh> Dome = BenchDome();
  TSurfaceAnalysis Analysis(*Dome);
  ASSERT_EQ(Analysis.IndexArray().size(), size_t(4 * 316 * 316));
  B.View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) {
    SetGLMaterial(BenchColour, 0xFFFFFF, 110);
    Analysis.Render(G, false);
  };
  std::vector<uint32_t> Triangles;
  const auto Quads = Analysis.IndexArray();
  Triangles.reserve(Quads.size() / 4 * 6);
  for (size_t Q = 0; Q + 3 < Quads.size(); Q += 4)
    Triangles.insert(Triangles.end(), {Quads[Q], Quads[Q + 1], Quads[Q + 2], Quads[Q], Quads[Q + 2], Quads[Q + 3]});
  const TBareDrawing Bare({Analysis.VertexArray().begin(), Analysis.VertexArray().end()},
                          {Analysis.NormalArray().begin(), Analysis.NormalArray().end()}, Triangles);
  const TPair P = Compare([&] { B.View.Render(); }, [&] { Bare.Frame(B.View); });
  Report("point mesh, 199,712 triangles", P, 1.5);
  EXPECT_LE(P.Ratio(), 1.5);
  B.View.OnRedraw = nullptr;
}

TEST(ViewShadingBench, HighlightChangeOverA200kTriangleScene) {
  InstallOpenGLShadingBuffers();
  RegisterCurveEntityClasses();
  TBenchView B;
  if (!B.Ready()) GTEST_SKIP() << "no OpenGL context";
  TGeometryInterface Doc;
  auto Sphere = std::make_unique<TGeoPGonlist>();
  Sphere->PolygonList().Assign(*BenchSphere());
  Sphere->SetColor(BenchColour);
  auto Plate = std::make_unique<TGeoPGonlist>();
  Plate->PolygonList().Assign(*testing::SphereTriangles(4, 8, 1, {0, 0, 6}));
  TGeometry* Shaded = Doc.Add(std::move(Sphere));
  TGeometry* Small = Doc.Add(std::move(Plate));
  Shaded->SetVisible(vmRender);
  Small->SetVisible(vmShow);
  Doc.SetWindow(&B.View);
  Doc.OnRedraw = [&](TObject*) { B.View.Invalidate(); };
  B.View.OnRedraw = [&](TOpenGLViewCore&, IGraphics& G) { Doc.Draw(G); };
  B.View.OnOverlayRedraw = [&](TOpenGLViewCore&, IGraphics& G) { Doc.DrawOverlay(G); };
  B.View.Render();
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  ASSERT_TRUE(B.View.SceneKept());

  // The mouse passes on and off the small entity: each change is one overlay redraw. Held against
  // a whole frame of the same scene, timed in turn with it (medians of samples of at least 10 ms),
  // so that a busy machine slows both alike.
  bool On = false;
  const bench::TInterleaved P = bench::Interleave(
      [&] {
        On = !On;
        Doc.SetHighlightObject(On ? Small : nullptr);
        Doc.RedrawHighlight();
        glFinish();
      },
      [&] {
        B.View.Render();
        glFinish();
      },
      9);
  std::printf("highlight change over 200k shaded triangles: %.3f ms; a whole frame %.2f ms; ratio %.3f (at most "
              "%.3f); LP_NUM_THREADS %s\n",
              P.Work * 1000, P.Reference * 1000, P.Ratio(), HighlightShareOfAFrame, Threads());
  std::fflush(stdout);
  EXPECT_TRUE(B.View.SceneKept()) << "no whole frame came between";
  EXPECT_LE(P.Ratio(), HighlightShareOfAFrame);
  Doc.SetWindow(nullptr);
  Doc.OnRedraw = nullptr;
  B.View.OnRedraw = nullptr;
  B.View.OnOverlayRedraw = nullptr;
}

} // namespace
} // namespace hulvane
