/*
 * Shows real view widgets, draws into them and judges the result by counting coloured pixels in
 * the grabbed picture. ShownView sets up a widget with a known camera, forwards scene drawing to a
 * replaceable function and counts the scene passes. A typical test renders, lets pending events
 * run through Settle and then takes the image. Drawing outside a scene pass is bracketed by
 * BeginUpdate and EndUpdate. Tests that need an OpenGL context skip themselves when the widget did
 * not get one.
 */
#include "view3d/ui/OpenGLViewWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>

#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "foundation/ui/ZtCursors.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "view3d/ViewCursors.h"
#include "support/WidgetScreens.h"
#include "support/FakeOpenGLView.h"

using namespace hulvane;
using namespace hulvane::testing;
using hulvane::testing::LookFrom;

namespace {

// Initialising a variable at namespace scope registers the environment before main runs the tests.
// GoogleTest takes ownership of the object and deletes it.
const auto* const ViewWidgetEnv = ::testing::AddGlobalTestEnvironment(new GlApplicationEnvironment);

constexpr TColor SceneRed = 0x0000FF;   // TColor is $BBGGRR
constexpr TColor FeedbackGreen = 0x00FF00;
const QColor Red(255, 0, 0), Green(0, 255, 0), Black(0, 0, 0), White(255, 255, 255);

// Compares the sum of the three channel differences with the tolerance: (245, 10, 10) is 30 away
// from pure red and passes at the default of 40.
bool Near(const QColor& A, const QColor& B, int Tolerance = 40) {
  return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) <= Tolerance;
}


// Builds a filled rectangle in the plane Z = 0. With X0 < X1 and Y0 < Y1 its corners run
// counterclockwise seen from +Z, the side the camera is on.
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
  // Goes up with each OnRedraw call, so an unchanged count shows that something was drawn without
  // a scene pass.
  int Redraws = 0;
  // May stay empty, which gives an empty scene.
  std::function<void(IGraphics&)> Scene;

  ShownView(int W, int H) {
    View.resize(W, H);
    // The icon would add pixels of its own to the counts, so tests that want it turn it on
    // themselves.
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
    // A window height equal to the pixel height gives one unit per pixel, so world (x, y) lands on
    // pixel (W/2 + x, H/2 - y). In a 200 x 100 view, (-50, 10) is pixel (50, 40).
    View.Camera().SetWindowHeight(H);
    View.Render();
    Settle();
  }
  // Runs pending paints and posted events. Handling one event may post another, hence several
  // rounds.
  void Settle() {
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  }
  bool Ready() const { return View.InState(vsInitialised); }
  // The conversion drops the alpha channel, so comparing two images compares their colours only.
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

// A macro rather than a function because GTEST_SKIP returns from the function it stands in. Inside
// a helper it would leave only the helper, and the test would run on.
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
  // Taken after the scene's own frame, so every later comparison with it is about the feedback
  // alone.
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
  // Three rows are searched because a line on a pixel boundary may fall on either side, and ten
  // pixels of the 80 may be missing.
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
  // The area begins just right of the middle. Over the scene the line in the background colour
  // would leave a black streak instead of restoring the red.
  EXPECT_EQ(PixelsNear(Erased, QRect(101, 35, 98, 10), Green), 0);
  EXPECT_EQ(PixelsNear(Erased, QRect(101, 35, 98, 10), Black), 98 * 10);
  EXPECT_EQ(S.Redraws, FramesBefore);
}

// An overlay change (the entity under the mouse) is drawn over the kept picture of the scene
// without a scene pass; the picture matches a whole frame with the same overlay, and anything
// that may change the scene drops the kept picture.
TEST(OpenGLViewWidget, OverlayRedrawsOverTheKeptSceneAndMatchesAWholeFrame) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  std::unique_ptr<TPolygon> Left = Quad(-100, -50, 0, 50, SceneRed);
  S.Scene = [&](IGraphics& G) { G.Polygon(*Left); };
  double OverlayX = 1000; // none in sight
  int Overlays = 0;
  S.View.OnOverlayRedraw = [&](TOpenGLViewCore&, IGraphics& G) {
    ++Overlays;
    G.SetLineColor(FeedbackGreen);
    G.Line(OverlayX, -50, 0, OverlayX, 50, 0);
  };
  S.View.Render();
  S.Settle();
  // A whole frame leaves a picture of the scene without the overlay, which the overlay redraws
  // below start from.
  ASSERT_TRUE(S.View.SceneKept());
  const int Frames = S.Redraws;

  OverlayX = -50; // over the scene
  S.View.RedrawOverlay();
  S.Settle();
  const QImage First = S.Image();
  EXPECT_EQ(S.Redraws, Frames) << "no scene pass";
  EXPECT_GT(PixelsNear(First, QRect(49, 5, 3, 90), Green), 80);

  OverlayX = 50; // moved over the background: the old place shows the scene again
  S.View.RedrawOverlay();
  S.Settle();
  const QImage Moved = S.Image();
  EXPECT_EQ(S.Redraws, Frames);
  // World X = -50 is column 50, so these three columns held the first overlay line.
  EXPECT_EQ(PixelsNear(Moved, QRect(49, 5, 3, 90), Green), 0);
  EXPECT_EQ(PixelsNear(Moved, QRect(40, 5, 20, 90), Red), 20 * 90);
  EXPECT_GT(PixelsNear(Moved, QRect(149, 5, 3, 90), Green), 80);

  S.View.Render();
  S.Settle();
  const QImage Whole = S.Image();
  // Exact equality, without a tolerance: both ways of reaching this overlay must give the same
  // pixels.
  EXPECT_EQ(Whole, Moved) << "the same picture as a whole frame";

  // An update draws into the picture and a scene change asks for a frame: either drops the kept
  // scene, and the next overlay change is a whole frame.
  S.View.BeginUpdate();
  // Even an update in which nothing is drawn drops the kept scene.
  S.View.EndUpdate();
  EXPECT_FALSE(S.View.SceneKept());
  S.View.RedrawOverlay();
  S.Settle();
  // One pass comes from the Render above and one from RedrawOverlay, which had no kept scene to
  // draw over.
  EXPECT_EQ(S.Redraws, Frames + 2);
  EXPECT_TRUE(S.View.SceneKept());
  S.View.Invalidate();
  // The picture is dropped at the call itself, before the requested frame is drawn.
  EXPECT_FALSE(S.View.SceneKept());
  S.Settle();
  // The overlay handler runs in whole frames too, not only when the overlay alone is redrawn. Six
  // redraws were requested above.
  EXPECT_GT(Overlays, 4);
  // The handler refers to OverlayX and Overlays, which are declared after S and so are destroyed
  // before the view.
  S.View.OnOverlayRedraw = nullptr;
}

TEST(OpenGLViewWidget, RubberBandRestoresTheSceneUnderItAndLeavesTheFrameAsItWas) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  std::unique_ptr<TPolygon> All = Quad(-100, -50, 100, 50, SceneRed);
  S.Scene = [&](IGraphics& G) { G.Polygon(*All); };
  S.View.Render();
  S.Settle();
  // Kept for the comparison at the end, where the band must have left no trace.
  const QImage Before = S.Image();
  ASSERT_TRUE(Near(Before.pixelColor(50, 40), Red));

  S.View.BeginScreenRectangle(10, 10, 0xFFFF);
  S.View.DoScreenRectangle(50, 50);
  S.Settle();
  const QImage Large = S.Image();
  EXPECT_TRUE(Near(Large.pixelColor(50, 40), White)) << "the band's right edge";
  EXPECT_TRUE(Near(Large.pixelColor(30, 50), White)) << "the band's bottom edge";
  EXPECT_TRUE(Near(Large.pixelColor(30, 30), Red)) << "inside the band";

  // Shrinking the band is the harder case, since its old right and bottom edges now lie outside
  // the new one and must be restored.
  S.View.DoScreenRectangle(30, 30);
  S.Settle();
  const QImage Small = S.Image();
  // The points lie on the old right and bottom edges and in the area the smaller band gave up.
  // None of them is on the new band.
  for (const QPoint& P : {QPoint(50, 40), QPoint(50, 15), QPoint(40, 50), QPoint(30, 45), QPoint(45, 30)}) {
    const QColor C = Small.pixelColor(P);
    EXPECT_TRUE(Near(C, Red)) << "the old band at " << P.x() << "," << P.y() << " shows the scene again";
  }
  EXPECT_TRUE(Near(Small.pixelColor(30, 20), White)) << "the new band's right edge";
  EXPECT_TRUE(Near(Small.pixelColor(20, 10), White)) << "the new band's top edge";

  // Ending the band returns the rectangle between the start corner and the last point, and clears
  // both the dragging and the mouse-down state.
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
  // The raw OpenGL queries below need a current context, so they are made inside the update.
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
  // psInsideFrame is not kept as a style of its own: it reads back as psSolid and turns stippling
  // off.
  EXPECT_EQ(S.View.GetLineStyle(), psSolid);
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

  S.View.LineStart(0, 0, 0);
  try {
    S.View.LineStart(1, 1, 0);
    // Reached only if the call above raised nothing.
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
  // Both refused calls left the first strip open, so it can be extended and finished as if they
  // had not happened.
  S.View.LineNext(10, 10, 0);
  S.View.LineFinish();
  S.View.EndUpdate();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the open strip was closed properly";
}

TEST(OpenGLViewWidget, MeasuringIgnoresFarVerticesAndRenderDoesNotReenter) {
  ShownView S(160, 120);
  REQUIRE_CONTEXT(S);
  S.View.MeasureScene();
  // With nothing to measure the box falls back to 10 units either way from the origin.
  ExpectBox(S.View.BoundBox(), MakeMaxMin(-10, -10, -10, 10, 10, 10), "an empty scene");

  bool Far = false;
  int Seen = 0;
  // Counts the vertices that measuring passes on to the handler.
  S.View.OnProcessPoints = [&](TOpenGLViewCore&, const TMVector&, TOpenGLViewStates) { ++Seen; };
  S.Scene = [&](IGraphics& G) {
    G.Line(-5, -4, 1, 6, 3, 2);
    G.Line(1, 1, 0, 2, -1, 3);
    if (Far) G.Line(0, 0, 0, 1e9, 0, 0);
  };
  S.View.MeasureScene();
  const TMaxMin Measured = S.View.BoundBox();
  // The limits come from different points: X from the first line alone, the lowest Z of 0 and the
  // highest of 3 from the second.
  ExpectBox(Measured, MakeMaxMin(-5, -4, 0, 6, 3, 3), "the scene");
  S.View.Render();
  const TMVector Focal = S.View.Camera().RotationPoint();
  Far = true;
  Seen = 0;
  S.View.MeasureScene();
  ExpectBox(S.View.BoundBox(), Measured, "the vertex at 1e9 does not widen the box");
  // Four points come from the two near lines and one from the origin end of the far line. Only the
  // end at 1e9 is left out, not the whole line.
  EXPECT_EQ(Seen, 5) << "nor is it passed on";
  S.View.Render();
  const TMVector Moved = S.View.Camera().RotationPoint();
  EXPECT_EQ(Moved.X, Focal.X) << "nor does it move the focal point";
  EXPECT_EQ(Moved.Y, Focal.Y);
  EXPECT_EQ(Moved.Z, Focal.Z);

  int Inner = 0;
  S.Scene = [&](IGraphics&) {
    const int Before = S.Redraws;
    // Rendering from inside the scene function would recurse without end if the view did not turn
    // the nested call away.
    S.View.Render();
    Inner += S.Redraws - Before;
  };
  const int Frames = S.Redraws;
  S.View.Render();
  EXPECT_EQ(S.Redraws, Frames + 1);
  EXPECT_EQ(Inner, 0) << "the second Render returned at once";
  // The rendering state must be cleared again, or every later Render would be turned away as
  // nested.
  EXPECT_FALSE(S.View.InState(vsRendering));

  const int History = S.View.CameraHistory().Count();
  S.View.ZoomRectangle({10, 10, 15, 15});
  EXPECT_EQ(S.View.CameraHistory().Count(), History) << "5 x 5 pixels do nothing";
  S.View.ZoomRectangle({10, 10, 16, 16});
  // Six pixels each way are enough for a zoom, and the zoom adds one entry to the camera history.
  EXPECT_EQ(S.View.CameraHistory().Count(), History + 1);
}

TEST(OpenGLViewWidget, ScreenshotWithGridLinesHandlesMarkersAndAxisIcon) {
  ShownView S(640, 480);
  REQUIRE_CONTEXT(S);
  TOpenGLViewWidget& V = S.View;
  V.Grid().SetMinorColor(0x505050);
  V.Grid().SetMajorColor(0x909090);
  V.Grid().SetEnabled(true);
  V.SetAxisIcon(aiLeftBottom);
  S.Scene = [&](IGraphics& G) {
    // Half sections of a hull and its sheer, in yellow.
    G.SetLineColor(0x00FFFF);
    for (int Station = 0; Station < 5; ++Station) {
      // The width grows and then levels off: 40 for the first station, 50 for the second and 56
      // for the last.
      const double X = -200 + 90 * Station, Beam = 40 + 12 * Station - 2.0 * Station * Station;
      G.LineStart(X, -120, 0);
      // Starts at 1 because LineStart already placed the point for T = 0. The last step, T = 1,
      // ends at Y = 60.
      for (int K = 1; K <= 8; ++K) {
        const double T = K / 8.0;
        G.LineNext(X + Beam * std::sin(T * 1.5), -120 + 180 * T * T, 0);
      }
      G.LineFinish();
    }
    G.SetLineColor(0xFFFFFF);
    G.Line(-220, 60, 0, 200, 80, 0);
    G.SetLineColor(0x00FF00);
    const TEditHandleIcon Icons[] = {eiCircle, eiSquare, eiBox, eiCross, eiDot, eiCentroid, eiLink, eiMarker,
                                     eiSmallCross, eiHorizontalLine, eiSnapTriangle};
    int I = 0;
    // Eleven icons 45 units apart run from X = -250 to 200. At Y = 150 they lie on window row 90,
    // inside the strip searched below.
    for (TEditHandleIcon Icon : Icons) G.EditHandle(-250 + 45 * I++, 150, 0, Icon);
    G.SetLineColor(0xFFFFFF);
    G.TextOut(-250, 120, 0, "Handles: circle square box cross dot centroid link marker");
  };
  V.Render();
  // An editor's feedback after the frame: the snap marker with the raw pointer position, the edit sign.
  V.BeginUpdate();
  // The marker at (70, -30) is pixel (390, 270), the centre of the 16 x 16 square checked below.
  V.SetSnapIcon({70, -30, 0}, {100, -60, 0}, eiSnapSquare);
  V.SetEditIcon({-120, -60, 0}, edX);
  V.EndUpdate();
  S.Settle();
  const QImage Image = S.Image();
  SaveScreen(Image, "opengl_view");

  EXPECT_EQ(Image.size(), QSize(640, 480));
  // This area lies to the right of the sections, which end near column 536, so the grey found here
  // comes from the grid.
  EXPECT_GT(PixelsNear(Image, QRect(560, 300, 70, 70), QColor(0x50, 0x50, 0x50)), 40) << "minor grid lines";
  EXPECT_GT(PixelsNear(Image, Image.rect(), QColor(0x90, 0x90, 0x90)), 400) << "major grid lines";
  EXPECT_GT(PixelsNear(Image, QRect(0, 385, 90, 95), White), 30) << "the axis icon at the bottom left";
  EXPECT_GT(PixelsNear(Image, QRect(382, 262, 16, 16), Green), 20) << "the snap marker at (70, -30)";
  EXPECT_GT(PixelsNear(Image, QRect(40, 78, 520, 26), Green), 100) << "the edit handles";
  // The sections' colour 0x00FFFF has blue in its high byte, which makes it yellow here.
  EXPECT_GT(PixelsNear(Image, QRect(0, 100, 640, 300), QColor(255, 255, 0)), 300) << "the sections";
  EXPECT_GT(PixelsNear(Image, QRect(60, 110, 400, 20), White), 40) << "the text";
  EXPECT_GT(PixelsNear(Image, QRect(170, 290, 70, 20), QColor(0x80, 0x80, 0x80)), 10) << "the edit sign";
}

TEST(OpenGLViewWidget, OutlineTextMeasuresWithGlyphMetricsAndBitmapTextWithTheFont) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  TOpenGLViewWidget& V = S.View;
  EXPECT_EQ(V.TextWidth(""), 0);
  EXPECT_GT(V.TextWidth("Hull"), 10) << "pixels of the widget's font";
  // The height is that of the font, whatever characters the text holds.
  EXPECT_EQ(V.TextHeight("Hull"), QFontMetrics(V.font()).height());

  V.SetTextMode(tmStrokedLine);
  EXPECT_TRUE(V.TextNeedsRebuild());
  // Glyph data is built on demand: changing the mode only marks it as outdated, and the first
  // measurement rebuilds it.
  const double W = V.TextWidth("W");
  EXPECT_FALSE(V.TextNeedsRebuild());
  const TGlyphMetrics& M = V.TextMetrics()['W'];
  EXPECT_GT(M.BlackBoxX, 0.3f) << "in font cells";
  EXPECT_LT(M.BlackBoxX, 2.0f);
  EXPECT_FLOAT_EQ(float(W), M.BlackBoxX) << "a single character measures its black-box width";
  // A character followed by another counts with its full advance, the last one only with the width
  // of its black box. Measuring \"WW\" as two advances would be too wide.
  EXPECT_NEAR(V.TextWidth("WW"), M.CellIncX + M.BlackBoxX, 1e-6);
  EXPECT_GT(V.TextHeight("Wg"), V.TextHeight("W")) << "the descender counts";
  EXPECT_EQ(V.TextWidth(""), 0);

  // The outline text draws at one world unit per font cell: scaled up it covers pixels.
  V.SetTextMode(tmStrokedPolygon);
  S.Scene = [&](IGraphics& G) {
    G.SetLineColor(0xFFFFFF);
    G.TextOut(-1.8, -0.5, 0, "AB");
  };
  // Four units over 100 pixels are 25 pixels per unit, so the text starts at column 100 - 1.8 * 25
  // = 55 and has to end before column 100.
  V.Camera().SetWindowHeight(4);
  V.Render();
  S.Settle();
  const QImage Filled = S.Image();
  SaveScreen(Filled, "opengl_view_outline_text");
  EXPECT_GT(PixelsNear(Filled, QRect(0, 0, 200, 100), White), 120);
  EXPECT_EQ(PixelsNear(Filled, QRect(100, 0, 100, 100), White), 0) << "two letters of about 25 pixels";
}

TEST(OpenGLViewWidget, ResizeRendersIntoANewImageAndInvalidateRendersOnce) {
  ShownView S(120, 90);
  REQUIRE_CONTEXT(S);
  // Long enough to cross the view at either size.
  S.Scene = [](IGraphics& G) { G.Line(-1000, 0, 0, 1000, 0, 0); };
  const int Before = S.Redraws;
  S.View.resize(300, 200);
  S.Settle();
  EXPECT_GT(S.Redraws, Before) << "a resize renders";
  EXPECT_EQ(S.View.FrameImage().size(), QSize(300, 200));
  const int Frames = S.Redraws;
  S.View.Invalidate();
  S.View.Invalidate();
  // The three requests are merged into the single frame counted after Settle.
  S.View.Invalidate();
  EXPECT_EQ(S.Redraws, Frames) << "later, not now";
  S.Settle();
  EXPECT_EQ(S.Redraws, Frames + 1);

  S.View.SetTextMode(tmStrokedLine);
  // Measuring builds the glyph data first, so the flag checked after RecreateGL can only have been
  // set by it.
  S.View.TextWidth("A");
  ASSERT_FALSE(S.View.TextNeedsRebuild());
  S.View.RecreateGL();
  // Checked before Settle: RecreateGL renders at once instead of asking for a later frame.
  EXPECT_EQ(S.Redraws, Frames + 2) << "rebuilt and rendered";
  EXPECT_TRUE(S.View.TextNeedsRebuild()) << "the glyph lists went with the old resources";
  S.Settle();
  EXPECT_GT(PixelsNear(S.Image(), QRect(0, 99, 300, 3), White), 250) << "the scene's line";
}

TEST(OpenGLViewWidget, CursorNumbersBecomeCursors) {
  // The widget is never shown, so this test runs without a context and needs no skip.
  TOpenGLViewWidget V;
  V.SetCursor(crCross);
  EXPECT_EQ(V.Cursor(), crCross);
  EXPECT_EQ(V.cursor().shape(), Qt::CrossCursor);
  V.SetCursor(crHourGlass);
  EXPECT_EQ(V.cursor().shape(), Qt::WaitCursor);
  for (int N = crZoomCursor; N <= crObjectStretchDown; ++N) {
    const QCursor C = ZtCursor(N);
    EXPECT_EQ(C.shape(), Qt::BitmapCursor) << N;
    // A bitmap shape alone would not show that the picture was found, so the pixmap is checked as
    // well.
    EXPECT_FALSE(C.pixmap().isNull()) << N;
    EXPECT_TRUE(IsProgramCursor(N));
  }
  // Each of the program's cursors looks different from the next.
  EXPECT_NE(ZtCursor(crArrowX).pixmap().toImage(), ZtCursor(crArrowY).pixmap().toImage());
  // A number that is not one of the program's own cursors still gives a usable cursor, the arrow.
  EXPECT_FALSE(IsProgramCursor(64));
  EXPECT_EQ(ZtCursor(64).shape(), Qt::ArrowCursor);
  V.SetInteractionMode(imPan);
  EXPECT_EQ(V.Cursor(), crPanCursor);
  // Bitmap cursors all report the same shape, so only their pictures can tell them apart.
  EXPECT_EQ(V.cursor().pixmap().toImage(), ZtCursor(crPanCursor).pixmap().toImage());
}

TEST(OpenGLViewWidget, SnapMarkerDrawsItsIconAndTheDashedLineToThePointer) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  TOpenGLViewWidget& V = S.View;
  // World (x, y) is window pixel (100 + x, 50 - y).
  V.BeginUpdate();
  // Marker and raw position coincide, so there is no dashed line to draw. The point is pixel (50,
  // 50), the centre of the square checked below.
  V.SetSnapIcon({-50, 0, 0}, {-50, 0, 0}, eiSnapCircle);
  V.EndUpdate();
  S.Settle();
  QImage Image = S.Image();
  EXPECT_GT(PixelsNear(Image, QRect(42, 42, 16, 16), Green), 20) << "the icon";
  EXPECT_EQ(PixelsNear(Image, Image.rect(), Green), PixelsNear(Image, QRect(42, 42, 16, 16), Green))
      << "nothing but the icon when the points coincide";

  // eiBox has no snap bitmap: only the dashed line to the raw pointer position.
  V.BeginUpdate();
  // Setting a new marker without clearing the old one must erase it, which the empty square around
  // (50, 50) shows below.
  V.SetSnapIcon({20, 0, 0}, {80, 0, 0}, eiBox);
  V.EndUpdate();
  S.Settle();
  Image = S.Image();
  EXPECT_EQ(PixelsNear(Image, QRect(42, 42, 16, 16), Green), 0) << "the old icon was erased";
  // From X = 20 to 80 the line covers columns 120 to 180, 61 pixels. With about half of them
  // drawn, some 30 are expected, and the limits of 20 and 45 leave room for where the dashes
  // begin.
  const int OnLine = PixelsNear(Image, QRect(120, 50, 61, 1), Green);
  EXPECT_GT(OnLine, 20) << "dashed, pattern 3333";
  EXPECT_LT(OnLine, 45);
  // Equal counts mean that no green lies anywhere outside the line.
  EXPECT_EQ(PixelsNear(Image, Image.rect(), Green), OnLine);

  V.BeginUpdate();
  V.ClearSnapIcon();
  V.EndUpdate();
  S.Settle();
  EXPECT_EQ(PixelsNear(S.Image(), S.Image().rect(), Green), 0) << "hidden in an update, erased";
}

TEST(OpenGLViewWidget, ColourChangesInsideAStripAndErrorsGoToTheConsole) {
  ShownView S(200, 100);
  REQUIRE_CONTEXT(S);
  std::vector<std::string> Lines;
  // Console output is collected in Lines, a local variable, so the handler has to be removed
  // before the test returns.
  GlobalConsole->SetWritelnProc([&](const std::string& L) { Lines.push_back(L); });
  S.View.BeginUpdate();
  S.View.LineStart(-90, 0, 0);
  // Changes the colour while the strip is open. The first vertex keeps the earlier colour, and the
  // vertices that follow take the new one.
  S.View.SetLineColor(FeedbackGreen);
  S.View.LineNext(-10, 0, 0);
  S.View.SetLineColor(SceneRed);
  S.View.LineNext(90, 0, 0);
  S.View.LineFinish();
  S.View.EndUpdate();
  EXPECT_TRUE(Lines.empty()) << "no OpenGL error from a colour inside the strip: " << (Lines.empty() ? "" : Lines[0]);
  S.Settle();
  const QImage Image = S.Image();
  // Of the three rows exactly one is lit over its full width of 180 pixels, which leaves 360 black
  // ones.
  EXPECT_EQ(PixelsNear(Image, QRect(10, 49, 180, 3), Black), 180 * 3 - 180) << "one row of the strip drawn";
  EXPECT_TRUE(Near(Image.pixelColor(90, 50), Green, 80)) << "the second vertex took the colour set after the first";
  // Column 188 is X = 88, two units before the red end, so a little green is still blended in and
  // the tolerance is wider.
  EXPECT_TRUE(Near(Image.pixelColor(188, 50), Red, 80)) << "the last vertex took the new colour";

  S.View.BeginUpdate();
  glEnable(GLenum(0x7FFF)); // not a capability
  S.View.CheckError();
  S.View.EndUpdate();
  // Done before the ASSERT below, which would leave the test early and keep a handler that refers
  // to the destroyed Lines.
  GlobalConsole->SetWritelnProc(nullptr);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_NE(Lines[0].find(" OpenGL Error: "), std::string::npos) << Lines[0];
  EXPECT_EQ(Lines[0].find(" OpenGL Error: "), 8u) << "after the time hh:mm:ss";
}

TEST(OpenGLViewWidget, AxisIconAtTheModelOriginKeepsItsPixelSize) {
  ShownView S(200, 160);
  REQUIRE_CONTEXT(S);
  // ShownView turned the icon off, so it is turned on here and needs a new frame to appear.
  S.View.SetAxisIcon(aiModelOrigin);
  S.View.Render();
  S.Settle();
  const QImage Image = S.Image();
  SaveScreen(Image, "opengl_view_axis_icon");
  // The origin is the centre pixel (100, 80); the X arm runs 40 pixels to the right, Y upwards.
  EXPECT_GT(PixelsNear(Image, QRect(102, 79, 34, 3), White), 30) << "X arm";
  // The arm rises from row 80, and the band searched stops at row 46, short of its tip.
  EXPECT_GT(PixelsNear(Image, QRect(98, 46, 3, 32), White), 30) << "Y arm";
  EXPECT_EQ(PixelsNear(Image, QRect(150, 0, 50, 160), White), 0) << "nothing beyond the arms and letters";
}
