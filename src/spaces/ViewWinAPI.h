#pragma once
// The display-free half of the flat wireframe view the permeability plot draws in: the model and
// view matrices of an orthographic or simple perspective projection oriented by two angles, the
// measuring of a drawing and zoom-to-fit, the zooms and standard views with a stack of earlier
// views, the scroll bar figures and the mouse modes. It draws nothing itself: it asks its owner to
// redraw (measuring while it fits) and to repaint, and the widget on top paints.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

// One saved view: the window (centre and size in view coordinates), the angles and projection.
struct TViewport {
  double X = 0, Y = 0, Width = 2, Height = 2;
  double Phi = 0, Theta = 270;
  TProjection Projection = Orthographic;
};

// One scroll bar's figures, on a range of 0 to ScrollRange.
struct TWinAPIScrollBar {
  int Position = 0, PageSize = 0, SmallChange = 0, LargeChange = 0;
};

// Orthographic and perspective mapping of the view; shared by the view and its output adaptors.
struct TViewMapping {
  TMMatrix Model = IdentityMatrix, View = IdentityMatrix, Transform = IdentityMatrix, InvTransform = IdentityMatrix;
  TProjection Projection = Orthographic;
  // Rounded to whole pixels.
  TPoint WorldToScreen(double X, double Y, double Z) const;
  // Raises EViewPerspective in perspective.
  TMVector ScreenToWorld(int X, int Y) const;
  TMVectorLine MouseRay(int X, int Y) const;
};

class EViewPerspective : public std::runtime_error {
public:
  EViewPerspective() : std::runtime_error("Cannot Translate to World coordinates while in perspective mode") {}
};

// The view edges as a window: left, top, right, bottom.
struct TWindowEdges {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TViewWinAPICore {
public:
  using TRedrawEvent = std::function<void(IGraphics& View)>;
  static constexpr int ScrollRange = 20000;

  TViewWinAPICore();
  ~TViewWinAPICore();
  TViewWinAPICore(const TViewWinAPICore&) = delete;
  TViewWinAPICore& operator=(const TViewWinAPICore&) = delete;

  // What the owner draws (through the given graphics) and, while dragging, a lighter version.
  TRedrawEvent OnRedraw, OnPreviewRedraw;
  // The widget is asked to repaint (Preview while dragging) and to take new scroll bar figures.
  std::function<void(bool Preview)> OnRepaint;
  std::function<void()> OnScrollBars;
  std::function<void(int Cursor)> OnCursor;

  // --- size and angles
  void SetClientSize(int AWidth, int AHeight);
  int ClientWidth() const { return FClientWidth; }
  int ClientHeight() const { return FClientHeight; }
  double Phi() const { return FPhi; }
  double Theta() const { return FTheta; }
  void SetAngles(double APhi, double ATheta);
  TProjection Projection() const { return FMapping.Projection; }
  void SetProjection(TProjection Value);
  bool DrawAxes() const { return FDrawAxes; }
  void SetDrawAxes(bool Value);
  TInteractionMode InteractionMode() const { return FInteractionMode; }
  // Ignored while a drag is in progress.
  void SetInteractionMode(TInteractionMode Value);

  // --- the window in view coordinates
  const TViewport& Window() const { return FWindow; }
  TViewport CurrentView() const;
  TWindowEdges Edges() const;
  const TFloatRect& ViewRect() const { return FViewRect; }
  const TMaxMin& BoundBox() const { return FBoundBox; }
  const TViewMapping& Mapping() const { return FMapping; }
  const TMMatrix& ModelMatrix() const { return FMapping.Model; }
  const TMMatrix& ViewMatrix() const { return FMapping.View; }
  int ViewportDepth() const { return static_cast<int>(FViewportStack.size()); }

  // --- the conversions
  TPoint WorldToScreen(double X, double Y, double Z) const { return FMapping.WorldToScreen(X, Y, Z); }
  TMVector ScreenToWorld(int X, int Y) const { return FMapping.ScreenToWorld(X, Y); }
  TMVectorLine MouseRay(int X, int Y) const { return FMapping.MouseRay(X, Y); }

  // --- measuring: while measuring, the drawing only extends the bound box
  bool Measuring() const { return FMeasuring; }
  void Extend(double X, double Y, double Z);
  // Measures the drawing; an empty drawing counts as -10 .. 10 on every axis.
  void MeasureDrawing();

  // --- zooms
  void ZoomAll();
  void ZoomAllFirst();
  void ZoomPrevious();
  void ZoomIn();
  void ZoomOut();
  void ZoomSize(const TMaxMin& ASize);
  // The screen rectangle of the box's eight corners, Y counted upward from the bottom edge.
  TRect ViewRectOf(const TMaxMin& ASize);
  // Pushes the current view, then zooms to the rectangle (Y counted upward from the bottom).
  void ZoomRectangle(const TRect& ARect);
  // Zooms to the rectangle without pushing; nothing for one under 5 pixels both ways.
  void ZoomToScreenRect(const TRect& ARect);
  void ViewXY();
  void ViewYZ();
  void ViewZX();
  void ViewISONE();
  void ViewISONW();
  void ViewISOSW();
  void ViewISOSE();
  void ViewFore();
  void ViewAft();

  // --- scroll bars
  TWinAPIScrollBar HorizontalScrollBar() const;
  TWinAPIScrollBar VerticalScrollBar() const;
  void ScrollHorizontal(int APosition);
  void ScrollVertical(int APosition);
  void EndScroll();

  // --- the mouse (client pixels, Y down)
  enum TMouseButton : uint8_t { mbLeft, mbMiddle, mbRight };
  // True when the view acted on the press (else the owner may handle it).
  bool MouseDown(TMouseButton AButton, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(TMouseButton AButton, int X, int Y);
  // Positive turns zoom in.
  void MouseWheel(int ADelta);
  bool Dragging() const { return FIsMouseDown || FIsMiddleButtonDown || FIsDraggingRect; }
  bool DraggingRect() const { return FIsDraggingRect; }
  // The rubber band from the press to the mouse, screen pixels.
  const TRect& DragRect() const { return FDragRect; }
  // The mapping an output of AWidth x AHeight pixels draws the current view with: the whole
  // window stays visible.
  TViewMapping CanvasMapping(int AWidth, int AHeight) const;

  // After a full redraw.
  void RedrawDone() { FRequireRedraw = false; }
  bool RequireRedraw() const { return FRequireRedraw; }
  // The 40-pixel axis triad's lines in screen pixels (origin 35 right and 35 above the bottom).
  struct TAxisLine {
    TPoint From, To;
  };
  struct TAxisLabel {
    TPoint At;
    char Text;
  };
  void AxisTriad(std::vector<TAxisLine>& ALines, std::vector<TAxisLabel>& ALabels) const;

  void PushView();
  void RestoreView(const TViewport& AView);

private:
  void UpdateModelMatrix();
  void UpdateViewMatrix();
  void UpdateTransform();
  void Repaint(bool APreview = false);
  void SetStandardView(double APhi, double ATheta);
  double ViewXAt(int X) const;
  double ViewYAt(int Y) const;

  int FClientWidth = 80, FClientHeight = 80;
  bool FRequireRedraw = false, FMeasuring = false;
  TMaxMin FBoundBox;
  TViewMapping FMapping;
  double FPhi = 0, FTheta = 270;
  TViewport FWindow;
  TFloatRect FViewRect;
  bool FIsMouseDown = false, FIsMiddleButtonDown = false, FIsDraggingRect = false;
  TPoint FMp{0, 0};
  double FSavedX = 0, FSavedY = 0, FSavedPhi = 0, FSavedTheta = 0;
  TWindowEdges FSavedEdges;
  double FMouseX = 0, FMouseY = 0;
  TRect FDragRect{0, 0, 0, 0};
  std::vector<TViewport> FViewportStack;
  TInteractionMode FInteractionMode = imRotate;
  bool FDrawAxes = true;
};

// What the view draws through while it measures: every drawing call only extends the box.
class TMeasuringGraphics : public IGraphics {
public:
  explicit TMeasuringGraphics(TViewWinAPICore& ACore) : FCore(ACore) {}
  virtual ~TMeasuringGraphics() = default;
  TColor GetLineColor() override { return FLineColor; }
  TPenStyle GetLineStyle() override { return FLineStyle; }
  TColor GetFillColor() override { return FFillColor; }
  TColor GetBackColor() override { return FBackColor; }
  void SetLineColor(TColor Value) override { FLineColor = Value; }
  void SetLineStyle(TPenStyle Value) override { FLineStyle = Value; }
  void SetFillColor(TColor Value) override { FFillColor = Value; }
  void SetBackColor(TColor Value) override { FBackColor = Value; }
  void Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) override;
  void Line(double X1, double Y1, double X2, double Y2) override { Line(X1, Y1, 0, X2, Y2, 0); }
  void Line(const TRPoint& P1, const TRPoint& P2) override { Line(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z); }
  void Line(const TMVector& V1, const TMVector& V2) override { Line(V1.X, V1.Y, V1.Z, V2.X, V2.Y, V2.Z); }
  void LineStart(double X, double Y, double Z) override { FAt = {X, Y, Z}; }
  void LineStart(const TRPoint& P) override { LineStart(P.X, P.Y, P.Z); }
  void LineStart(const TMVector& V) override { LineStart(V.X, V.Y, V.Z); }
  void LineNext(double X, double Y, double Z) override;
  void LineNext(const TRPoint& P) override { LineNext(P.X, P.Y, P.Z); }
  void LineNext(const TMVector& V) override { LineNext(V.X, V.Y, V.Z); }
  void LineFinish() override {}
  void Polyline(const TRPoints& Points) override;
  void Polygon(const TPolygon& APolygon) override;
  void Draw(IRender&) override {}
  void EditHandle(double X, double Y, double Z, TEditHandleIcon) override { FCore.Extend(X, Y, Z); }
  void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) override { EditHandle(Point.X, Point.Y, Point.Z, Icon); }
  void Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) override;
  void Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) override;
  void TextOut(double, double, double, const std::string&) override {}
  double TextWidth(const std::string&) override { return 0; }
  double TextHeight(const std::string&) override { return 0; }
  TPoint WorldToScreen(double X, double Y, double Z) override { return FCore.WorldToScreen(X, Y, Z); }
  TPoint WorldToScreen(const TMVector& P) override { return WorldToScreen(P.X, P.Y, P.Z); }
  TPoint WorldToScreen(const TRPoint& P) override { return WorldToScreen(P.X, P.Y, P.Z); }
  TMVector ScreenToWorld(int X, int Y) override { return FCore.ScreenToWorld(X, Y); }
  TMVector ScreenToWorld(const TPoint& P) override { return ScreenToWorld(P.X, P.Y); }
  TMVectorLine MouseRay(int X, int Y) override { return FCore.MouseRay(X, Y); }
  TMVectorLine MouseRay(const TPoint& P) override { return MouseRay(P.X, P.Y); }

private:
  TViewWinAPICore& FCore;
  TMVector FAt{0, 0, 0};
  TColor FLineColor = 0xFFFFFF, FFillColor = 0, FBackColor = 0;
  TPenStyle FLineStyle = psSolid;
};

} // namespace hulvane
