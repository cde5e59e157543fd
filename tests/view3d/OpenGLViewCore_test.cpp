/*
 * Checks the view core without a window: the line strip rules, stipples, scene measuring, the
 * frame, updates, the focal point, the camera history, arrows, colours and the rubber band. A
 * scene is supplied through OnRedraw or OnPreviewRedraw and draws into the view, which hands the
 * vertices to measuring and to OnProcessPoints. Measuring yields the bounding box, while rendering
 * also moves the camera's rotation point. States such as vsUpdating, vsRendering and vsMouseDown
 * decide which calls take effect, so the tests set and inspect them directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/TestSupport.h"
#include "support/FakeOpenGLView.h"
#include "view3d/OpenGLViewCore.h"

namespace hulvane {
namespace {

using testing::LookFrom;

// The view's core without a window: no context, so nothing reaches OpenGL, but the frame, the
// contract, measuring and the history run as on screen.
class THeadlessViewCore : public TOpenGLViewCore {
public:
  // Counters for the hooks that a window would implement, so a test can tell whether the core
  // asked for an image to be shown.
  int Invalidations = 0, Shown = 0, Saved = 0, Restored = 0;
  int CursorValue = 0;
  THeadlessViewCore() {
    // No window sets up OpenGL here, so the state is included by hand.
    IncludeState(vsInitialised);
    // Looking down the Z axis at the origin makes the line of sight x = y = 0, on which the focal
    // point test relies.
    LookFrom(Camera(), {0, 0, 100}, {0, 0, 0}, {0, 1, 0});
  }
  int ClientWidth() const override { return 400; }
  int ClientHeight() const override { return 300; }
  void Invalidate() override { ++Invalidations; }
  void UpdateScrollBarLocations() override {}
  int Cursor() const override { return CursorValue; }
  void SetCursor(int Value) override { CursorValue = Value; }

protected:
  // The core has to cope with this answer: measuring and state changes go on, but no image is
  // shown.
  bool MakeGLContextCurrent() override { return false; }
  void ShowImage() override { ++Shown; }
  void SaveImage() override { ++Saved; }
  void RestoreImage() override { ++Restored; }
};

void ExpectBoxIs(const TMaxMin& B, const TMaxMin& E) {
  EXPECT_DOUBLE_EQ(B.MinX, E.MinX);
  EXPECT_DOUBLE_EQ(B.MinY, E.MinY);
  EXPECT_DOUBLE_EQ(B.MinZ, E.MinZ);
  EXPECT_DOUBLE_EQ(B.MaxX, E.MaxX);
  EXPECT_DOUBLE_EQ(B.MaxY, E.MaxY);
  EXPECT_DOUBLE_EQ(B.MaxZ, E.MaxZ);
}

std::unique_ptr<TPolygon> CoreTriangle() {
  auto T = std::make_unique<TPolygon>(ptTri);
  T->New(ptTri);
  T->GetPoint(1)->X = 1;
  T->GetPoint(2)->Y = 1;
  return T;
}

// Counts the calls of MouseEnter and notes whether the view was inside an update during the latest
// one. View is borrowed and may be null.
class TCountingEditor : public TEditorInterface {
public:
  int Enters = 0;
  bool UpdatingAtEnter = false;
  TOpenGLView* View = nullptr;
  void MouseEnter() override {
    ++Enters;
    UpdatingAtEnter = View && View->InState(vsUpdating);
  }
};

TEST(OpenGLViewCore, StripProtocolMisuseRaisesAndLeavesTheStripAsItWas) {
  THeadlessViewCore V;
  auto Tri = CoreTriangle();
  TRPoints Points(TMVector{0, 0, 0}, TMVector{1, 1, 1});
  EXPECT_EQ(MessageOf([&] { V.LineNext(1, 1, 1); }), "OpenGLView.LineNext - LineStart must be called to begin a line");
  EXPECT_EQ(MessageOf([&] { V.LineFinish(); }), "OpenGLView.LineFinish - LineStart must be called to begin a line");
  V.LineStart(0, 0, 0);
  // Each of these calls would break into the open strip, so it must raise before it changes
  // anything. The strip is continued afterwards to prove that.
  const std::pair<const char*, std::function<void()>> InsideStrip[] = {
      {"OpenGLView.LineStart - Line already started", [&] { V.LineStart(1, 0, 0); }},
      {"OpenGLView.Line - Already Drawing Line (LineStart, LineNext, LineEnd)", [&] { V.Line(0, 0, 0, 1, 1, 1); }},
      {"OpenGLView.Line - Already Drawing Line (LineStart, LineNext, LineEnd)", [&] { V.Line(0, 0, 1, 1); }},
      {"OpenGLView.Polyline - Already Drawing Line (LineStart, LineNext, LineEnd)", [&] { V.Polyline(Points); }},
      {"OpenGLView.Polygon - Already Drawing Line (LineStart, LineNext, LineEnd)", [&] { V.Polygon(*Tri); }},
      {"OpenGLView.EditHandle - Already Drawing Line (LineStart, LineNext, LineEnd)",
       [&] { V.EditHandle(0, 0, 0, eiBox); }},
      {"OpenGLView.Vector - Already Drawing Line (LineStart, LineNext, LineEnd)",
       [&] { V.Vector(TMVector{}, TMVector{1, 0, 0}, 1, true); }},
  };
  for (const auto& [Message, Call] : InsideStrip) EXPECT_EQ(MessageOf(Call), Message);
  // Still open: the strip goes on and closes normally.
  V.LineNext(2, 2, 2);
  V.LineFinish();
  // MessageOf returns this text when the call raises nothing, so the closed strip no longer blocks
  // other drawing.
  EXPECT_EQ(MessageOf([&] { V.Line(0, 0, 0, 1, 1, 1); }), "(no exception)");
}

TEST(OpenGLViewCore, LineStylesReadBackThroughTheirStipple) {
  THeadlessViewCore V;
  // The style is recovered from the stipple alone, so styles drawn without a distinct pattern,
  // such as psClear and psInsideFrame, read back as psSolid.
  const std::pair<TPenStyle, TPenStyle> Cases[] = {
      {psSolid, psSolid},          {psDash, psDash},    {psDot, psDot},       {psDashDot, psDashDot},
      {psDashDotDot, psDashDotDot}, {psClear, psSolid}, {psInsideFrame, psSolid}, {psUserStyle, psSolid},
  };
  for (const auto& [Set, Read] : Cases) {
    V.SetLineStyle(Set);
    EXPECT_EQ(V.GetLineStyle(), Read) << int(Set);
  }
  const TStipple DashDotDot = LineStipple(psDashDotDot);
  EXPECT_TRUE(DashDotDot.Enabled);
  EXPECT_EQ(DashDotDot.Factor, 2);
  EXPECT_EQ(DashDotDot.Pattern, 0xF333);
  // An empty pattern reads as psClear, and a pattern that belongs to no style falls back to
  // psSolid.
  EXPECT_EQ(StippleStyle({true, 1, 0x0000}), psClear);
  EXPECT_EQ(StippleStyle({true, 1, 0x1234}), psSolid);
  V.SetLineColor(0x123456);
  EXPECT_EQ(V.GetLineColor(), 0x123456u) << "held by the view, not read back from a context";
}

TEST(OpenGLViewCore, MeasuringYieldsTheBoxOfTheSceneAndIgnoresFarAndBrokenVertices) {
  THeadlessViewCore V;
  // With no scene there are no vertices, and the box falls back to the default of 10 to either
  // side of the origin.
  V.MeasureScene();
  ExpectBoxIs(V.BoundBox(), MakeMaxMin(-10, -10, -10, 10, 10, 10));
  // Reading the box a second time must not change it.
  ExpectBoxIs(V.BoundBox(), MakeMaxMin(-10, -10, -10, 10, 10, 10));

  std::vector<TMVector> Seen;
  V.OnProcessPoints = [&](TOpenGLViewCore&, const TMVector& P, TOpenGLViewStates S) {
    EXPECT_TRUE(S.Contains(vsMeasuring));
    Seen.push_back(P);
  };
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) {
    G.Line(1, 2, 3, 4, 6, 3);
    G.Line(0, 0, 0, -1e9, 0, 0);
    G.Line(0, 0, 0, 0, NaN, 0);
    G.EditHandle(2, 2, 2, eiCircle);
  };
  V.MeasureScene();
  ExpectBoxIs(V.BoundBox(), MakeMaxMin(0, 0, 0, 4, 6, 3));
  // Two ends of the first line, the origin from the second and again from the third, and the
  // handle's point make 5. The vertices with -1e9 and NaN reach neither the callback nor the box.
  EXPECT_EQ(Seen.size(), 5u) << "both ends, the far and the broken one left out";
  EXPECT_FALSE(V.FlushRequired()) << "a measuring pass draws nothing";
  // The middle of the box (0, 0, 0) to (4, 6, 3).
  ExpectVector({2, 3, 1.5}, V.ModelCentre());

  // One extent only (a line along X): the default box.
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) { G.Line(0, 0, 0, 5, 0, 0); };
  V.MeasureScene();
  ExpectBoxIs(V.BoundBox(), MakeMaxMin(-10, -10, -10, 10, 10, 10));

  // The cheap preview is preferred for measuring.
  V.OnPreviewRedraw = [](TOpenGLViewCore&, IGraphics& G) { G.Line(0, 0, 0, 1, 1, 0); };
  V.MeasureScene();
  ExpectBoxIs(V.BoundBox(), MakeMaxMin(0, 0, 0, 1, 1, 0));
}

TEST(OpenGLViewCore, ZoomRectangleMeasuringCollectsTheVerticesInside) {
  THeadlessViewCore V;
  V.Camera().SetMode(cmParallel);
  // The window height equals the client height of 300 pixels, so one world unit is one pixel and
  // the origin falls on pixel (200, 150).
  V.Camera().SetWindowHeight(300);
  V.Camera().Apply();
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) {
    G.Line(0, 0, 0, 10, 10, 0);   // both near the centre pixel (200, 150)
    G.Line(150, 100, 0, -150, -100, 0);
  };
  const TZoomRectResults R = V.MeasureZoomRectangle({180, 130, 220, 170});
  // (0, 0) and (10, 10) project to (200, 150) and (210, 140), inside the rectangle; the second
  // line ends at (350, 50) and (50, 250), outside it. The average of the two inside is (5, 5, 0).
  EXPECT_EQ(R.VertexCount, 2);
  ExpectVector({5, 5, 0}, R.AverageVertex);
  EXPECT_FALSE(V.InState(vsMeasuringZoomRect));
  // The same pass still measures the whole scene, including the vertices outside the rectangle.
  ExpectBoxIs(V.BoundBox(), MakeMaxMin(-150, -100, 0, 150, 100, 0));
}

TEST(OpenGLViewCore, RenderDoesNotReenterAndTheEditorDrawsIntoTheFrame) {
  THeadlessViewCore V;
  TCountingEditor Editor;
  Editor.View = &V;
  V.SetEditorInterface(&Editor);
  // Counts the runs of OnRedraw. The nested Render has to return at once, or the scene would call
  // itself without end.
  int Passes = 0;
  // Starts as true so that the later check fails if the scene never ran.
  bool UpdatingInScene = true;
  V.OnRedraw = [&](TOpenGLViewCore& Sender, IGraphics&) {
    ++Passes;
    Sender.Render();
    Sender.BeginUpdate(); // does nothing inside a frame
    UpdatingInScene = Sender.InState(vsUpdating);
  };
  V.Render();
  EXPECT_EQ(Passes, 1);
  EXPECT_FALSE(UpdatingInScene);
  EXPECT_EQ(Editor.Enters, 1);
  EXPECT_FALSE(Editor.UpdatingAtEnter) << "its drawing goes into the frame";
  EXPECT_FALSE(V.InState(vsRendering));

  // During a camera gesture with degradation always on, the preview runs and the editor comes twice.
  V.SetAdaptiveDegradation(adAlways);
  V.SetInteractingMode(imPan);
  V.IncludeState(vsMouseDown);
  V.Render();
  // The count stays at 1 because the full scene is not drawn while the view is degraded.
  EXPECT_EQ(Passes, 1);
  EXPECT_EQ(Editor.Enters, 3);
  V.ExcludeState(vsMouseDown);
  // Editor is declared after V and therefore destroyed before it; detaching it leaves V without a
  // dangling pointer.
  V.SetEditorInterface(nullptr);

  // A scene that throws leaves no frame half open.
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics&) { throw Exception("broken entity"); };
  // The exception must reach the caller, yet the states have to be cleared on the way, or the next
  // Render would be refused as nested.
  EXPECT_EQ(MessageOf([&] { V.Render(); }), "broken entity");
  EXPECT_FALSE(V.InState(vsRendering));
  EXPECT_FALSE(V.InState(vsProcessingPoints));
}

TEST(OpenGLViewCore, UpdatesDoNotNestAndFlushOnlyWhatWasDrawn) {
  THeadlessViewCore V;
  V.BeginUpdate();
  EXPECT_TRUE(V.InState(vsUpdating));
  EXPECT_EQ(V.DrawMode(), dmEdit);
  // A second BeginUpdate opens no further level, so the single EndUpdate below closes the update.
  V.BeginUpdate();
  V.SetDrawMode(dmRender);
  EXPECT_EQ(V.DrawMode(), dmEdit) << "everything in an update is drawn in dmEdit";
  V.EndUpdate();
  EXPECT_FALSE(V.InState(vsUpdating));
  EXPECT_EQ(V.Shown, 0) << "nothing drawn, nothing flushed";
  // The mode from before the update is back, and the dmRender asked for inside it has left no
  // trace.
  EXPECT_EQ(V.DrawMode(), dmLine);
  // Without an open update this has to do nothing; the next update starts normally.
  V.EndUpdate();
  V.BeginUpdate();
  V.Line(0, 0, 0, 1, 1, 1);
  V.EndUpdate();
  EXPECT_EQ(V.Shown, 0) << "without a context there is no image to show";
}

TEST(OpenGLViewCore, FocalPointIsTheLineOfSightPointNearestToTheGeometry) {
  THeadlessViewCore V;
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) {
    // The line of sight is the Z axis. (5, 5, 0) is about 7.1 away from it and (1, 0.5, -5) about
    // 1.1, so the latter wins and its foot on the axis is (0, 0, -5).
    G.Line(5, 5, 0, 1, 0.5, -5);
    G.Line(1e9, 0, 0, 0, 1e9, 0);
  };
  V.Render();
  ExpectVector({0, 0, -5}, V.Camera().RotationPoint());
  // A measuring pass leaves it alone.
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) { G.Line(0, 0.1, 3, 0, 0.1, 3); };
  // This point is only 0.1 from the axis, so it would win if measuring took part; the Render that
  // follows does accept it.
  V.MeasureScene();
  ExpectVector({0, 0, -5}, V.Camera().RotationPoint());
  V.Render();
  ExpectVector({0, 0, 3}, V.Camera().RotationPoint());
}

TEST(OpenGLViewCore, CameraHistoryOnlyForRealZooms) {
  THeadlessViewCore V;
  // With an empty history this must do nothing.
  V.ZoomPrevious();
  EXPECT_EQ(V.CameraHistory().Count(), 0);
  // Exactly 5 x 5 pixels, an empty rectangle, and one whose corners are reversed: a slip of the
  // mouse should neither zoom nor be stored.
  for (const TRect& R : {TRect{10, 10, 15, 15}, TRect{10, 10, 10, 10}, TRect{20, 20, 15, 15}}) V.ZoomRectangle(R);
  EXPECT_EQ(V.CameraHistory().Count(), 0) << "5 x 5 pixels or less";
  V.ZoomBoundBox(MakeMaxMin(0, 0, 0, 10, 0, 0));
  EXPECT_EQ(V.CameraHistory().Count(), 0) << "a box with one extent";
  // 6 x 2 pixels: one side above 5 is enough to count as a zoom.
  V.ZoomRectangle({10, 10, 16, 12});
  V.ZoomBoundBox(MakeMaxMin(0, 0, 0, 10, 5, 0));
  // A standard view is stored too, which makes three entries with the rectangle and the box.
  V.ViewISONE();
  EXPECT_EQ(V.CameraHistory().Count(), 3);
  ExpectVector(TMVector{1, 1, 1}.Normalised(), V.Camera().Direction());
  // Going back takes an entry off the history instead of adding one.
  V.ZoomPrevious();
  EXPECT_EQ(V.CameraHistory().Count(), 2);
  V.IncludeState(vsMouseDown);
  V.ZoomAll();
  V.ZoomIn();
  EXPECT_EQ(V.CameraHistory().Count(), 2) << "refused during a gesture";
}

TEST(OpenGLViewCore, VectorsAreArrowsOfFiveLines) {
  THeadlessViewCore V;
  std::vector<TMVector> Ends;
  V.OnProcessPoints = [&](TOpenGLViewCore&, const TMVector& P, TOpenGLViewStates) { Ends.push_back(P); };
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) {
    G.Vector(TMVector{1, 0, 0}, TMVector{0, 0, 2}, 3, false); // length 6 along Z
    G.Vector(TMVector{}, TMVector{}, 3, true);                // nothing
  };
  V.MeasureScene();
  // Five lines with two ends each; the zero vector in the same scene contributes none.
  ASSERT_EQ(Ends.size(), 10u);
  ExpectVector({1, 0, 0}, Ends[0]);
  ExpectVector({1, 0, 6}, Ends[1]);
  // The first barb starts 0.3 x 6 = 1.8 behind the tip and 0.2 x 6 = 1.2 to the side.
  ExpectVector({1 + 1.2, 0, 6 - 1.8}, Ends[2]);
  Ends.clear();
  V.OnRedraw = [](TOpenGLViewCore&, IGraphics& G) { G.Vector(TMVector{}, TMVector{3, 4, 0}, 2, true); };
  V.MeasureScene();
  ASSERT_EQ(Ends.size(), 10u);
  // With the last argument true the vector is normalised first: (0.6, 0.8, 0) times the scale 2.
  // With false, as above, the length 2 was multiplied by 3.
  ExpectVector({1.2, 1.6, 0}, Ends[1]);
}

TEST(OpenGLViewCore, ColoursTextAndTheRubberBandWithoutAContext) {
  THeadlessViewCore V;
  TViewerColors C;
  C.BackgroundColor = 0x101010;
  C.DrawColor = 0x00FFFF;
  C.AxesColor = 0xFF0000;
  C.SnapColor = 0x0000FF;
  C.MinorGridColor = 0x202020;
  C.MajorGridColor = 0x303030;
  V.SetViewerColors(C);
  const TViewerColors R = V.ViewerColors();
  EXPECT_EQ(R.BackgroundColor, 0x101010u);
  EXPECT_EQ(R.DrawColor, 0x00FFFFu);
  // SelectColor was not set in C; the view answers with the drawing colour.
  EXPECT_EQ(R.SelectColor, 0x00FFFFu);
  EXPECT_EQ(R.AxesColor, 0xFF0000u);
  EXPECT_EQ(R.SnapColor, 0x00FF00u) << "the snap colour is not taken";
  EXPECT_EQ(R.MinorGridColor, 0x202020u);
  EXPECT_EQ(R.MajorGridColor, 0x303030u);

  EXPECT_EQ(V.TextWidth(""), 0);
  EXPECT_EQ(V.TextHeight(""), 0);
  // The text is decoded from UTF-8 to one byte per character. C3 A9 is U+00E9 and fits as 0xE9; E2
  // 82 AC is U+20AC, above 0xFF, and becomes a question mark.
  EXPECT_EQ(TextCodes("A\xC3\xA9\xE2\x82\xAC"), (std::vector<uint8_t>{'A', 0xE9, '?'}));
  EXPECT_EQ(TextCodes("\xC3"), (std::vector<uint8_t>{'?'})) << "a cut sequence";

  V.BeginScreenRectangle(50, 40, 0xFFFF);
  EXPECT_TRUE(V.InState(vsDraggingRect));
  V.DoScreenRectangle(20, 60);
  // The drag went left and down from (50, 40) to (20, 60), so the result has to be put in order:
  // left 20, top 40, right 50, bottom 60.
  EXPECT_EQ(V.EndScreenRectangle(20, 60), (TRect{20, 40, 50, 60}));
  EXPECT_FALSE(V.InState(vsDraggingRect));
  // The band must not leave the mouse state behind, because zooms are refused while it is set.
  EXPECT_FALSE(V.InState(vsMouseDown));
}

} // namespace
} // namespace hulvane
