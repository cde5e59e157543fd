#include "view3d/ui/OpenGLViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "support/FakeOpenGLView.h"

using namespace hulvane;
using hulvane::testing::LookFrom;

namespace {

class ViewWidgetEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int Argc = 1;
    static char Name[] = "view3d-ui-tests";
    static char* Argv[] = {Name, nullptr};
    if (!QApplication::instance()) FApp = std::make_unique<TZtApplication>(Argc, Argv);
  }
  void TearDown() override { FApp.reset(); }

private:
  std::unique_ptr<TZtApplication> FApp;
};

const auto* const ViewWidgetEnv = ::testing::AddGlobalTestEnvironment(new ViewWidgetEnvironment);

constexpr TColor SceneRed = 0x0000FF;   // TColor is $BBGGRR
constexpr TColor FeedbackGreen = 0x00FF00;
const QColor Red(255, 0, 0), Green(0, 255, 0), Black(0, 0, 0), White(255, 255, 255);

bool Near(const QColor& A, const QColor& B, int Tolerance = 40) {
  return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) <= Tolerance;
}

int PixelsNear(const QImage& Image, const QRect& Area, const QColor& Colour) {
  int N = 0;
  const QRect A = Area.intersected(Image.rect());
  for (int Y = A.top(); Y <= A.bottom(); ++Y)
    for (int X = A.left(); X <= A.right(); ++X) N += Near(Image.pixelColor(X, Y), Colour);
  return N;
}

void SaveScreen(const QImage& Image, const std::string& Name) {
  std::filesystem::create_directories(HULVANE_SCREENS_DIR);
  ASSERT_TRUE(Image.save(QString::fromStdString(std::string(HULVANE_SCREENS_DIR) + "/" + Name + ".png")));
}

std::unique_ptr<TPolygon> Quad(double X0, double Y0, double X1, double Y1, TColor Fill) {
  auto Q = std::make_unique<TPolygon>(ptQuad);
  Q->New(ptQuad);
  const double C[4][2] = {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
  for (int I = 0; I < 4; ++I) {
    Q->GetPoint(I)->X = C[I][0];
    Q->GetPoint(I)->Y = C[I][1];
    Q->GetPoint(I)->Z = 0;
  }
  Q->SetFillColor(Fill);
  return Q;
}

// A view shown at the size, looking straight down on the XY plane in parallel projection with
// the world's (-W/2..W/2) x (-H/2..H/2) filling it, so that one world unit is one pixel.
class ShownView {
public:
  TOpenGLViewWidget View;
  int Redraws = 0;
  std::function<void(IGraphics&)> Scene;

  ShownView(int W, int H) {
    View.resize(W, H);
    View.SetAxisIcon(aiNone);
    View.OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
      ++Redraws;
      if (Scene) Scene(G);
    };
    View.show();
    QElapsedTimer Clock;
    Clock.start();
    while ((!View.InState(vsInitialised) || !View.isVisible()) && Clock.elapsed() < 5000) QApplication::processEvents();
    Settle();
    View.Camera().SetMode(cmParallel);
    LookFrom(View.Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
    View.Camera().SetWindowHeight(H);
    View.Render();
    Settle();
  }
  void Settle() {
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  }
  bool Ready() const { return View.InState(vsInitialised); }
  QImage Image() { return View.grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
};

void ExpectBox(const TMaxMin& B, const TMaxMin& Expected, const char* What) {
  EXPECT_DOUBLE_EQ(B.MinX, Expected.MinX) << What;
  EXPECT_DOUBLE_EQ(B.MinY, Expected.MinY) << What;
  EXPECT_DOUBLE_EQ(B.MinZ, Expected.MinZ) << What;
  EXPECT_DOUBLE_EQ(B.MaxX, Expected.MaxX) << What;
  EXPECT_DOUBLE_EQ(B.MaxY, Expected.MaxY) << What;
  EXPECT_DOUBLE_EQ(B.MaxZ, Expected.MaxZ) << What;
}

#define REQUIRE_CONTEXT(V)                                                                                   \
  if (!(V).Ready()) GTEST_SKIP() << "no OpenGL context on this display"

} // namespace

TEST(OpenGLViewWidget, FeedbackDrawnInAnUpdateShowsOverTheLastFrameAndSurvivesARepaint) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  std::unique_ptr<TPolygon> Left = Quad(-100, -50, 0, 50, SceneRed);
  S.Scene = [&](IGraphics& G) { G.Polygon(*Left); };
  S.View.Render();
  S.Settle();
  const int FramesBefore = S.Redraws;
  QImage Frame = S.Image();
  ASSERT_TRUE(Near(Frame.pixelColor(50, 50), Red)) << "the scene fills the left half";
  ASSERT_TRUE(Near(Frame.pixelColor(150, 50), Black));

  // A horizontal line across the whole view at y = 10 (row 40 of the window).
  S.View.BeginUpdate();
  S.View.SetLineColor(FeedbackGreen);
  S.View.Line(-100, 10, 0, 100, 10, 0);
  S.View.EndUpdate();
  S.Settle();
  QImage WithLine = S.Image();
  EXPECT_GT(PixelsNear(WithLine, QRect(10, 39, 80, 3), Green), 70) << "over the scene";
  EXPECT_GT(PixelsNear(WithLine, QRect(110, 39, 80, 3), Green), 70) << "over the background";
  EXPECT_TRUE(Near(WithLine.pixelColor(50, 60), Red)) << "the rest of the frame stays";
  EXPECT_EQ(S.Redraws, FramesBefore) << "no scene pass for the feedback";

  // A repaint only copies the image: the feedback stays, the scene is not drawn again.
  S.View.repaint();
  S.Settle();
  QImage Repainted = S.Image();
  EXPECT_GT(PixelsNear(Repainted, QRect(110, 39, 80, 3), Green), 70);
  EXPECT_EQ(S.Redraws, FramesBefore);

  // The same line in the background colour erases it where it lay on the background.
  S.View.BeginUpdate();
  S.View.SetLineColor(S.View.GetBackColor());
  S.View.Line(-100, 10, 0, 100, 10, 0);
  S.View.EndUpdate();
  S.Settle();
  QImage Erased = S.Image();
  EXPECT_EQ(PixelsNear(Erased, QRect(101, 35, 98, 10), Green), 0);
  EXPECT_EQ(PixelsNear(Erased, QRect(101, 35, 98, 10), Black), 98 * 10);
  EXPECT_EQ(S.Redraws, FramesBefore);
}

TEST(OpenGLViewWidget, RubberBandRestoresTheSceneUnderItAndLeavesTheFrameAsItWas) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  std::unique_ptr<TPolygon> All = Quad(-100, -50, 100, 50, SceneRed);
  S.Scene = [&](IGraphics& G) { G.Polygon(*All); };
  S.View.Render();
  S.Settle();
  const QImage Before = S.Image();
  ASSERT_TRUE(Near(Before.pixelColor(50, 40), Red));

  S.View.BeginScreenRectangle(10, 10, 0xFFFF);
  S.View.DoScreenRectangle(50, 50);
  S.Settle();
  const QImage Large = S.Image();
  EXPECT_TRUE(Near(Large.pixelColor(50, 40), White)) << "the band's right edge";
  EXPECT_TRUE(Near(Large.pixelColor(30, 50), White)) << "the band's bottom edge";
  EXPECT_TRUE(Near(Large.pixelColor(30, 30), Red)) << "inside the band";

  S.View.DoScreenRectangle(30, 30);
  S.Settle();
  const QImage Small = S.Image();
  for (const QPoint& P : {QPoint(50, 40), QPoint(50, 15), QPoint(40, 50), QPoint(30, 45), QPoint(45, 30)}) {
    const QColor C = Small.pixelColor(P);
    EXPECT_TRUE(Near(C, Red)) << "the old band at " << P.x() << "," << P.y() << " shows the scene again";
  }
  EXPECT_TRUE(Near(Small.pixelColor(30, 20), White)) << "the new band's right edge";
  EXPECT_TRUE(Near(Small.pixelColor(20, 10), White)) << "the new band's top edge";

  const TRect R = S.View.EndScreenRectangle(30, 30);
  EXPECT_EQ(R, (TRect{10, 10, 30, 30}));
  EXPECT_FALSE(S.View.InState(vsDraggingRect));
  EXPECT_FALSE(S.View.InState(vsMouseDown));
  S.Settle();
  EXPECT_EQ(S.Image(), Before) << "pixel for pixel the frame before the band";
}

TEST(OpenGLViewWidget, StripProtocolErrorsAndLineStylesWithAContext) {
  ShownView S(120, 120);
  REQUIRE_CONTEXT(S);
  S.View.BeginUpdate();
  S.View.SetLineStyle(psDashDotDot);
  EXPECT_EQ(S.View.GetLineStyle(), psDashDotDot);
  GLint Pattern = 0, Factor = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &Pattern);
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &Factor);
  EXPECT_EQ(Pattern, 0xF333);
  EXPECT_EQ(Factor, 2);
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  S.View.SetLineStyle(psInsideFrame);
  EXPECT_EQ(S.View.GetLineStyle(), psSolid);
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

  S.View.LineStart(0, 0, 0);
  try {
    S.View.LineStart(1, 1, 0);
    ADD_FAILURE() << "a second LineStart raises";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "OpenGLView.LineStart - Line already started");
  }
  try {
    S.View.Line(0, 0, 0, 1, 1, 1);
    ADD_FAILURE() << "Line inside a strip raises";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "OpenGLView.Line - Already Drawing Line (LineStart, LineNext, LineEnd)");
  }
  S.View.LineNext(10, 10, 0);
  S.View.LineFinish();
  S.View.EndUpdate();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the open strip was closed properly";
}

TEST(OpenGLViewWidget, MeasuringIgnoresFarVerticesAndRenderDoesNotReenter) {
  ShownView S(160, 120);
  REQUIRE_CONTEXT(S);
  S.View.MeasureScene();
  ExpectBox(S.View.BoundBox(), MakeMaxMin(-10, -10, -10, 10, 10, 10), "an empty scene");

  bool Far = false;
  int Seen = 0;
  S.View.OnProcessPoints = [&](TOpenGLViewCore&, const TMVector&, TOpenGLViewStates) { ++Seen; };
  S.Scene = [&](IGraphics& G) {
    G.Line(-5, -4, 1, 6, 3, 2);
    G.Line(1, 1, 0, 2, -1, 3);
    if (Far) G.Line(0, 0, 0, 1e9, 0, 0);
  };
  S.View.MeasureScene();
  const TMaxMin Measured = S.View.BoundBox();
  ExpectBox(Measured, MakeMaxMin(-5, -4, 0, 6, 3, 3), "the scene");
  S.View.Render();
  const TMVector Focal = S.View.Camera().RotationPoint();
  Far = true;
  Seen = 0;
  S.View.MeasureScene();
  ExpectBox(S.View.BoundBox(), Measured, "the vertex at 1e9 does not widen the box");
  EXPECT_EQ(Seen, 5) << "nor is it passed on";
  S.View.Render();
  const TMVector Moved = S.View.Camera().RotationPoint();
  EXPECT_EQ(Moved.X, Focal.X) << "nor does it move the focal point";
  EXPECT_EQ(Moved.Y, Focal.Y);
  EXPECT_EQ(Moved.Z, Focal.Z);

  int Inner = 0;
  S.Scene = [&](IGraphics&) {
    const int Before = S.Redraws;
    S.View.Render();
    Inner += S.Redraws - Before;
  };
  const int Frames = S.Redraws;
  S.View.Render();
  EXPECT_EQ(S.Redraws, Frames + 1);
  EXPECT_EQ(Inner, 0) << "the second Render returned at once";
  EXPECT_FALSE(S.View.InState(vsRendering));

  const int History = S.View.CameraHistory().Count();
  S.View.ZoomRectangle({10, 10, 15, 15});
  EXPECT_EQ(S.View.CameraHistory().Count(), History) << "5 x 5 pixels do nothing";
  S.View.ZoomRectangle({10, 10, 16, 16});
  EXPECT_EQ(S.View.CameraHistory().Count(), History + 1);
}
