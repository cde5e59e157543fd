/*
 * Replaces the window and drawing side of TOpenGLView, while the base class goes on supplying the
 * camera, the state flags and the projection. Drawing calls and pen settings pass to Recorded,
 * overlay state changes are appended to DrawState as text, and invalidations, flushes and scroll
 * bar updates are only counted. A test sets the public fields, runs code on the view and then
 * reads those records back. The state flags decide whether Render, ZoomAll and BeginUpdate act at
 * all, so they must be set before such a call.
 */
#pragma once
// A 3D view without a window for the model's tests: a real camera and grid over a
// RecordingGraphics that keeps every drawing call. The client size, the scene's box and the
// vertices a zoom-rectangle measurement finds are set by the test; Render applies the camera
// (loading its matrices into a current OpenGL context, if any) and counts the frames; markers,
// help texts and cursors are recorded.
#include <string>
#include <vector>

#include "support/RecordingGraphics.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane::testing {

class FakeOpenGLView : public TOpenGLView {
public:
  RecordingGraphics Recorded;
  int Width = 400, Height = 300;
  int Renders = 0, Invalidations = 0, Flushes = 0, ScrollBarUpdates = 0;
  std::vector<std::string> HelpTexts;
  std::vector<TMVector> SceneVertices; // what a zoom-rectangle measurement looks at
  int CursorValue = crDefault;
  bool SnapShowing = false, EditShowing = false;
  // These keep the last values set. Clearing an icon lowers its flag alone, so the points can
  // still be read afterwards.
  TMVector SnapPoint, ActualPoint, EditPoint;
  TEditHandleIcon SnapIcon = eiNone;
  TEditFrame EditFrame;
  // The overlay drawing state asked for, in order: "LineWidth 2", "Smooth on", "Blend off",
  // "Push", "Mult", "Pop", "PixelSpace", "WorldSpace", "Quad".
  std::vector<std::string> DrawState;
  // Holds one matrix for each "Mult" in DrawState, in the same order.
  std::vector<TMMatrix> MultipliedMatrices;

  // Initialised unless a test says otherwise: the history and the gestures work as on screen.
  explicit FakeOpenGLView(bool Initialised = true) {
    if (Initialised) IncludeState(vsInitialised);
  }

  void SetSceneBox(const TMaxMin& ABox) {
    // The centre is taken from BoundBox() after the box is stored, so the order of the two calls
    // matters.
    SetBoundBox(ABox);
    SetModelCentre(BoundBox().Centre());
  }
  void SetMeasuring(bool On) { On ? IncludeState(vsMeasuring) : ExcludeState(vsMeasuring); }

  int ClientWidth() const override { return Width; }
  int ClientHeight() const override { return Height; }
  void Render() override {
    // A Render called from within a render returns at once and is not counted; for that reason the
    // flag goes up before the camera is applied.
    if (InState(vsRendering)) return;
    IncludeState(vsRendering);
    Camera().Apply();
    ++Renders;
    ExcludeState(vsRendering);
  }
  void Invalidate() override { ++Invalidations; }
  void ZoomAll() override {
    // Nothing happens while a mouse button is down. Otherwise the camera is saved before it moves,
    // so that the former view can be restored, and a render follows.
    if (InState(vsMouseDown)) return;
    PushCamera();
    Camera().ZoomBoundBox(BoundBox());
    Render();
  }
  // The flag does not count levels: two BeginUpdate calls are ended by one EndUpdate. A call made
  // during a render is ignored.
  void BeginUpdate() override {
    if (!InState(vsUpdating) && !InState(vsRendering)) IncludeState(vsUpdating);
  }
  void EndUpdate() override { ExcludeState(vsUpdating); }
  void RequireFlush() override { ++Flushes; }
  void UpdateScrollBarLocations() override { ++ScrollBarUpdates; }
  // Projects each scene vertex with the current camera and keeps those inside the rectangle, edges
  // included, without a depth test. Vertices (0, 0, 0) and (4, 2, 0) give the sum (4, 2, 0) and
  // the average (2, 1, 0). A rectangle whose Left exceeds its Right, or Top its Bottom, catches
  // nothing.
  TZoomRectResults MeasureZoomRectangle(const TRect& ARect) override {
    TZoomRectResults R;
    R.Extents.Clear();
    R.ScreenRect = ARect;
    for (const TMVector& V : SceneVertices) {
      const TPoint P = WorldToScreen(V);
      if (P.X < ARect.Left || P.X > ARect.Right || P.Y < ARect.Top || P.Y > ARect.Bottom) continue;
      R.Extents.Add(V);
      R.SumVertex = {R.SumVertex.X + V.X, R.SumVertex.Y + V.Y, R.SumVertex.Z + V.Z};
      ++R.VertexCount;
    }
    // With no vertex found the average keeps its initial value, as the division would be by zero.
    if (R.VertexCount > 0)
      R.AverageVertex = {R.SumVertex.X / R.VertexCount, R.SumVertex.Y / R.VertexCount, R.SumVertex.Z / R.VertexCount};
    return R;
  }

  void SetSnapIcon(const TMVector& ASnapPoint, const TMVector& AActualPoint, TEditHandleIcon Icon) override {
    SnapPoint = ASnapPoint;
    ActualPoint = AActualPoint;
    SnapIcon = Icon;
    // An icon of eiNone still records both points but shows nothing.
    SnapShowing = Icon != eiNone;
  }
  void ClearSnapIcon() override { SnapShowing = false; }
  void SetEditIcon(const TMVector& APoint, TEditDirection Icon) override {
    EditPoint = APoint;
    // The short form is stored as a frame with the other members empty, so a test reads EditFrame
    // whichever overload was called.
    EditFrame = TEditFrame{Icon, {}, {}};
    EditShowing = true;
  }
  void SetEditIcon(const TMVector& APoint, const TEditFrame& AFrame) override {
    EditPoint = APoint;
    EditFrame = AFrame;
    EditShowing = true;
  }
  void ClearEditIcon() override { EditShowing = false; }
  void HelpInformation(const std::string& Val) override { HelpTexts.push_back(Val); }
  int Cursor() const override { return CursorValue; }
  void SetCursor(int Value) override { CursorValue = Value; }

  // The width is cut to a whole number, so 1.5 is recorded as "LineWidth 1".
  void SetLineWidth(float Width) override { DrawState.push_back("LineWidth " + std::to_string(int(Width))); }
  void SetSmoothLines(bool On) override { DrawState.push_back(On ? "Smooth on" : "Smooth off"); }
  void SetBlending(bool On) override { DrawState.push_back(On ? "Blend on" : "Blend off"); }
  void PushEnableState() override { DrawState.push_back("PushEnable"); }
  void PopEnableState() override { DrawState.push_back("PopEnable"); }
  void SetFaceCulling(bool On) override { DrawState.push_back(On ? "Cull on" : "Cull off"); }
  void PushModelView() override { DrawState.push_back("Push"); }
  void MultModelView(const TMMatrix& M) override {
    DrawState.push_back("Mult");
    MultipliedMatrices.push_back(M);
  }
  void PopModelView() override { DrawState.push_back("Pop"); }
  void PushPixelSpace() override { DrawState.push_back("PixelSpace"); }
  void PopPixelSpace() override { DrawState.push_back("WorldSpace"); }
  // The corners, the colour and the last value are dropped; a test sees just that a quad was asked
  // for and when.
  void FillQuad(const TMVector&, const TMVector&, const TMVector&, const TMVector&, TColor, float) override {
    DrawState.push_back("Quad");
  }

  // The drawing contract goes to the recorder; the conversions stay the camera's.
  TColor GetLineColor() override { return Recorded.GetLineColor(); }
  TPenStyle GetLineStyle() override { return Recorded.GetLineStyle(); }
  TColor GetFillColor() override { return Recorded.GetFillColor(); }
  TColor GetBackColor() override { return Recorded.GetBackColor(); }
  // Setters and getters both go to the recorder, so the view holds no second copy of the colours
  // that could differ.
  void SetLineColor(TColor Value) override { Recorded.SetLineColor(Value); }
  void SetLineStyle(TPenStyle Value) override { Recorded.SetLineStyle(Value); }
  void SetFillColor(TColor Value) override { Recorded.SetFillColor(Value); }
  void SetBackColor(TColor Value) override { Recorded.SetBackColor(Value); }
  void Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) override {
    Recorded.Line(X1, Y1, Z1, X2, Y2, Z2);
  }
  void Line(double X1, double Y1, double X2, double Y2) override { Recorded.Line(X1, Y1, X2, Y2); }
  void Line(const TRPoint& P1, const TRPoint& P2) override { Recorded.Line(P1, P2); }
  void Line(const TMVector& V1, const TMVector& V2) override { Recorded.Line(V1, V2); }
  void LineStart(double X, double Y, double Z) override { Recorded.LineStart(X, Y, Z); }
  void LineStart(const TRPoint& P) override { Recorded.LineStart(P); }
  void LineStart(const TMVector& V) override { Recorded.LineStart(V); }
  void LineNext(double X, double Y, double Z) override { Recorded.LineNext(X, Y, Z); }
  void LineNext(const TRPoint& P) override { Recorded.LineNext(P); }
  void LineNext(const TMVector& V) override { Recorded.LineNext(V); }
  void LineFinish() override { Recorded.LineFinish(); }
  void Polyline(const TRPoints& Points) override { Recorded.Polyline(Points); }
  void Polygon(const TPolygon& APolygon) override { Recorded.Polygon(APolygon); }
  void Draw(IRender& AObject) override { Recorded.Draw(AObject); }
  void EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) override { Recorded.EditHandle(X, Y, Z, Icon); }
  void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) override { Recorded.EditHandle(Point, Icon); }
  void Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) override {
    Recorded.Vector(P, V, Scale, Normal);
  }
  void Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) override {
    Recorded.Vector(P, V, Scale, Normal);
  }
  void TextOut(double X, double Y, double Z, const std::string& AText) override { Recorded.TextOut(X, Y, Z, AText); }
  double TextWidth(const std::string& AText) override { return Recorded.TextWidth(AText); }
  double TextHeight(const std::string& AText) override { return Recorded.TextHeight(AText); }
};

// Places the camera at From, looking at At with the given up direction.
inline void LookFrom(TCamera& Camera, const TMVector& From, const TMVector& At, const TMVector& Up) {
  // SetCamera takes the viewpoint and SetEye the point looked at, so exchanging the two turns the
  // view round.
  Camera.SetCamera(From);
  Camera.SetEye(At);
  Camera.SetUp(Up);
}

} // namespace hulvane::testing
