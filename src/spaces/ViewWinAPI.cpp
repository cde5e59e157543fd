/*
 * Carries world points to pixels in two stages: Model turns them about the drawing's centre, and
 * View maps the visible window onto the client area. Zooms, scrolls and drags change the window or
 * the angles, then call UpdateViewMatrix or UpdateModelMatrix. These lead on to UpdateTransform,
 * which refreshes the combined matrix, its inverse and the extents behind the scroll bars. Fitting
 * first runs the owner's drawing through TMeasuringGraphics, which grows the bound box. Earlier
 * views wait on a stack for ZoomPrevious.
 */
#include "spaces/ViewWinAPI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kernel/PolygonList.h"
#include "view3d/CanvasGeometry.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

constexpr double DegreesToRadians = std::numbers::pi / 180;

// Non-finite values give 0, and the clamp keeps the rounded result within the range of int.
int RoundToPixel(double V) {
  if (!std::isfinite(V)) return 0;
  return static_cast<int>(std::lround(std::clamp(V, -1e9, 1e9)));
}

// The perspective step on a point already in view space.
TMVector PerspectiveStep(TMVector Q) {
  // X and Y are scaled by 1000 / (Z + 50), so a point at Z = 0 grows 20 times. At Z = -50 the
  // point is returned unscaled to avoid dividing by zero.
  const double Depth = Q.Z + 50;
  if (Depth == 0) return Q;
  Q.X = Q.X * 1000 / Depth;
  Q.Y = Q.Y * 1000 / Depth;
  return Q;
}

// The edge mapping of a window (view coordinates) onto W x H pixels, screen Y growing downward.
TMMatrix WindowMatrix(const TWindowEdges& E, int W, int H) {
  // Top is the larger view Y, so Bottom - Top is negative and flips the axis: with edges 1 and -1
  // on 80 pixels, M[5] is -40 and M[7] is 40, which puts Top at 0 and Bottom at 80.
  TMMatrix M = IdentityMatrix;
  M[0] = W / (E.Right - E.Left);
  M[3] = -E.Left / (E.Right - E.Left) * W;
  M[5] = H / (E.Bottom - E.Top);
  M[7] = -E.Top / (E.Bottom - E.Top) * H;
  return M;
}

TWindowEdges EdgesOf(double X, double Y, double Width, double Height) {
  return {X - Width / 2, Y + Height / 2, X + Width / 2, Y - Height / 2};
}

// Holds a flag true for a scope and lowers it even when an exception leaves the scope. It resets
// to false, not to the earlier value, so guards on one flag must not nest.
class TFlagGuard {
public:
  explicit TFlagGuard(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Mapping

TPoint TViewMapping::WorldToScreen(double X, double Y, double Z) const {
  // The perspective divide falls between Model and View and is not part of Transform, so the two
  // matrices are applied separately. For the same reason ScreenToWorld refuses perspective.
  TMVector P;
  if (Projection == Perspective)
    P = TransformPoint(View, PerspectiveStep(TransformPoint(Model, {X, Y, Z})));
  else
    P = TransformPoint(Transform, {X, Y, Z});
  return {RoundToPixel(P.X), RoundToPixel(P.Y)};
}

TMVector TViewMapping::ScreenToWorld(int X, int Y) const {
  if (Projection == Perspective) throw EViewPerspective();
  return TransformPoint(InvTransform, {double(X), double(Y), 0});
}

TMVectorLine TViewMapping::MouseRay(int X, int Y) const {
  const TMVector A = TransformPoint(InvTransform, {double(X), double(Y), 0});
  const TMVector B = TransformPoint(InvTransform, {double(X), double(Y), 1});
  TMVector D{B.X - A.X, B.Y - A.Y, B.Z - A.Z};
  const double L = std::sqrt(D.X * D.X + D.Y * D.Y + D.Z * D.Z);
  if (L > 0) D = {D.X / L, D.Y / L, D.Z / L};
  return {A, D};
}

// ---------------------------------------------------------------------------------------------
// The core

TViewWinAPICore::TViewWinAPICore() {
  FBoundBox.Clear();
  FWindow = {};
}

TViewWinAPICore::~TViewWinAPICore() = default;

void TViewWinAPICore::SetClientSize(int AWidth, int AHeight) {
  FClientWidth = AWidth;
  FClientHeight = AHeight;
  UpdateViewMatrix();
}

void TViewWinAPICore::SetAngles(double APhi, double ATheta) {
  FPhi = APhi;
  FTheta = ATheta;
  UpdateModelMatrix();
}

void TViewWinAPICore::SetProjection(TProjection Value) {
  if (Value == FMapping.Projection) return;
  FMapping.Projection = Value;
  UpdateTransform();
  Repaint();
}

void TViewWinAPICore::SetDrawAxes(bool Value) {
  if (Value == FDrawAxes) return;
  FDrawAxes = Value;
  Repaint();
}

void TViewWinAPICore::SetInteractionMode(TInteractionMode Value) {
  // MouseMove and MouseUp choose their action by the mode, so it must not change in the middle of
  // a drag.
  if (Dragging()) return;
  FInteractionMode = Value;
  int Cursor = -1000;
  switch (Value) {
  case imNone:
  case imUser: Cursor = crDefault; break;
  case imPan: Cursor = crPanCursor; break;
  case imZoom: Cursor = crZoomCursor; break;
  case imRotate: Cursor = crRotationCursor; break;
  case imZoomWindow: Cursor = crZoomWindowCursor; break;
  case imDragBox: Cursor = crCross; break;
  default: break;
  }
  if (Cursor != -1000 && OnCursor) OnCursor(Cursor);
}

TViewport TViewWinAPICore::CurrentView() const {
  // FWindow is kept current for centre and size only; the live angles and projection are held
  // elsewhere and must be copied in.
  TViewport V = FWindow;
  V.Phi = FPhi;
  V.Theta = FTheta;
  V.Projection = FMapping.Projection;
  return V;
}

TWindowEdges TViewWinAPICore::Edges() const { return EdgesOf(FWindow.X, FWindow.Y, FWindow.Width, FWindow.Height); }

// The rows of R are the view's right, up and depth axes. Phi 0 and Theta 270 give (1, 0, 0), (0,
// 1, 0) and (0, 0, -1), a plan with X right and Y up. The translation applies first, so the
// rotation turns about the box centre.
void TViewWinAPICore::UpdateModelMatrix() {
  const double T = FTheta * DegreesToRadians, P = FPhi * DegreesToRadians;
  TMMatrix R = IdentityMatrix;
  R[0] = -std::sin(T), R[1] = std::cos(T), R[2] = 0;
  R[4] = -std::cos(T) * std::cos(P), R[5] = -std::sin(T) * std::cos(P), R[6] = std::sin(P);
  R[8] = -std::cos(T) * std::sin(P), R[9] = -std::sin(T) * std::sin(P), R[10] = -std::cos(P);
  const TMVector C = FBoundBox.Unassigned() ? TMVector{0, 0, 0} : FBoundBox.Centre();
  FMapping.Model = MatrixMultiply(R, TranslationMatrix(-C.X, -C.Y, -C.Z));
  UpdateTransform();
}

void TViewWinAPICore::UpdateViewMatrix() {
  // A view of no size has no mapping: the last one stays until it has a size again.
  if (FClientWidth <= 0 || FClientHeight <= 0 || !(FWindow.Height > 0) || !std::isfinite(FWindow.Height)) return;
  // Height governs and Width follows the client's aspect, so both axes share one scale: 160 x 80
  // pixels with Height 2 give Width 4.
  FWindow.Width = FClientWidth * FWindow.Height / FClientHeight;
  FMapping.View = WindowMatrix(Edges(), FClientWidth, FClientHeight);
  UpdateTransform();
}

void TViewWinAPICore::UpdateTransform() {
  FMapping.Transform = MatrixMultiply(FMapping.View, FMapping.Model);
  FMapping.InvTransform = MatrixInverse(FMapping.Transform);
  FViewRect = {};
  if (!FBoundBox.Unassigned()) {
    // The first corner seeds the rectangle; starting from zeros would pull the origin into the
    // extents.
    bool First = true;
    for (const TMVector& Corner : MaxMinCorners(FBoundBox)) {
      TMVector Q = TransformPoint(FMapping.Model, Corner);
      if (FMapping.Projection == Perspective) Q = PerspectiveStep(Q);
      if (First) {
        FViewRect = {Q.X, Q.Y, Q.X, Q.Y};
        First = false;
      } else {
        FViewRect.MinX = std::min(FViewRect.MinX, Q.X);
        FViewRect.MinY = std::min(FViewRect.MinY, Q.Y);
        FViewRect.MaxX = std::max(FViewRect.MaxX, Q.X);
        FViewRect.MaxY = std::max(FViewRect.MaxY, Q.Y);
      }
    }
  }
  if (OnScrollBars) OnScrollBars();
}

void TViewWinAPICore::Repaint(bool APreview) {
  if (OnRepaint) OnRepaint(APreview);
}

void TViewWinAPICore::Extend(double X, double Y, double Z) { FBoundBox.Add(X, Y, Z); }

void TViewWinAPICore::MeasureDrawing() {
  FBoundBox.Clear();
  {
    TFlagGuard Guard(FMeasuring);
    TMeasuringGraphics Measure(*this);
    if (OnPreviewRedraw)
      OnPreviewRedraw(Measure);
    else if (OnRedraw)
      OnRedraw(Measure);
  }
  if (FBoundBox.MaxX < FBoundBox.MinX && FBoundBox.MaxY < FBoundBox.MinY) {
    FBoundBox.MinX = FBoundBox.MinY = FBoundBox.MinZ = -10;
    FBoundBox.MaxX = FBoundBox.MaxY = FBoundBox.MaxZ = 10;
  }
  // A drawing in one plane only has no extent across it.
  if (FBoundBox.MaxZ < FBoundBox.MinZ) FBoundBox.MinZ = FBoundBox.MaxZ = 0;
}

void TViewWinAPICore::PushView() { FViewportStack.push_back(CurrentView()); }

// Width is worked out again from Height and the present client size, so a view saved before a
// resize returns with its height. Nothing is pushed, which lets ZoomPrevious walk back through the
// stack.
void TViewWinAPICore::RestoreView(const TViewport& AView) {
  FWindow.X = AView.X;
  FWindow.Y = AView.Y;
  FWindow.Width = AView.Width;
  FWindow.Height = AView.Height;
  FPhi = AView.Phi;
  FTheta = AView.Theta;
  FMapping.Projection = AView.Projection;
  UpdateViewMatrix();
  UpdateModelMatrix();
  Repaint();
}

void TViewWinAPICore::ZoomAll() {
  PushView();
  ZoomAllFirst();
}

// Measuring comes first because the model matrix centres on the box, and ZoomSize projects the
// corners through that matrix. Callers that want a way back push beforehand, as ZoomAll does.
void TViewWinAPICore::ZoomAllFirst() {
  MeasureDrawing();
  UpdateModelMatrix();
  ZoomSize(FBoundBox);
}

void TViewWinAPICore::ZoomPrevious() {
  if (FViewportStack.empty()) return;
  const TViewport View = FViewportStack.back();
  FViewportStack.pop_back();
  RestoreView(View);
}

void TViewWinAPICore::ZoomIn() {
  FWindow.Height *= 0.8;
  UpdateViewMatrix();
  Repaint();
}

void TViewWinAPICore::ZoomOut() {
  FWindow.Height *= 1.2;
  UpdateViewMatrix();
  Repaint();
}

// Flipping Y makes Top the larger value, hence max for Top and min for Bottom.
TRect TViewWinAPICore::ViewRectOf(const TMaxMin& ASize) {
  UpdateViewMatrix();
  TRect R{0, 0, 0, 0};
  bool First = true;
  for (const TMVector& Corner : MaxMinCorners(ASize)) {
    const TPoint P = WorldToScreen(Corner.X, Corner.Y, Corner.Z);
    const int X = P.X, Y = FClientHeight - P.Y;
    if (First) {
      R = {X, Y, X, Y};
      First = false;
      continue;
    }
    R.Left = std::min(R.Left, X);
    R.Right = std::max(R.Right, X);
    R.Top = std::max(R.Top, Y);
    R.Bottom = std::min(R.Bottom, Y);
  }
  return R;
}

// Adds 5 percent to both extents about the same centre: corners spanning 0 to 200 become -5 to
// 205.
void TViewWinAPICore::ZoomSize(const TMaxMin& ASize) {
  const TRect R = ViewRectOf(ASize);
  const double CX = (R.Left + R.Right) / 2.0, CY = (R.Top + R.Bottom) / 2.0;
  const double W = (R.Right - R.Left) * 1.05, H = (R.Top - R.Bottom) * 1.05;
  ZoomToScreenRect({RoundToPixel(CX - W / 2), RoundToPixel(CY + H / 2), RoundToPixel(CX + W / 2),
                    RoundToPixel(CY - H / 2)});
}

void TViewWinAPICore::ZoomRectangle(const TRect& ARect) {
  PushView();
  ZoomToScreenRect(ARect);
}

void TViewWinAPICore::ZoomToScreenRect(const TRect& ARect) {
  const int Left = std::min(ARect.Left, ARect.Right), Right = std::max(ARect.Left, ARect.Right);
  const int Bottom = std::min(ARect.Top, ARect.Bottom), Top = std::max(ARect.Top, ARect.Bottom);
  if (Right - Left < 5 && Top - Bottom < 5) return;
  if (FClientWidth <= 0 || FClientHeight <= 0) return;
  const TWindowEdges E = Edges();
  const auto ViewX = [&](double X) { return E.Left + X / FClientWidth * (E.Right - E.Left); };
  const auto ViewY = [&](double Y) { return E.Bottom + Y / FClientHeight * (E.Top - E.Bottom); };
  const double X0 = ViewX(Left), X1 = ViewX(Right), Y0 = ViewY(Bottom), Y1 = ViewY(Top);
  FWindow.X = (X0 + X1) / 2;
  FWindow.Y = (Y0 + Y1) / 2;
  double Height = Y1 - Y0;
  const double Width = X1 - X0;
  // The window must hold both extents at the client's aspect. On 200 x 100 pixels, a selection 4
  // wide and 1 high would get a width of 2, so Height is raised to 4 * 100 / 200 = 2.
  if (Width > FClientWidth * Height / FClientHeight) Height = Width * FClientHeight / FClientWidth;
  if (Height > 0) FWindow.Height = Height;
  UpdateViewMatrix();
  Repaint();
}

// The push precedes the new angles so that the old ones are saved with the view.
void TViewWinAPICore::SetStandardView(double APhi, double ATheta) {
  PushView();
  FPhi = APhi;
  FTheta = ATheta;
  UpdateModelMatrix();
  ZoomAllFirst();
}

void TViewWinAPICore::ViewXY() { SetStandardView(0, 270); }
void TViewWinAPICore::ViewYZ() { SetStandardView(90, 0); }
void TViewWinAPICore::ViewZX() { SetStandardView(90, 270); }
void TViewWinAPICore::ViewISONE() { SetStandardView(75, 135); }
void TViewWinAPICore::ViewISONW() { SetStandardView(75, 45); }
void TViewWinAPICore::ViewISOSW() { SetStandardView(75, -45); }
void TViewWinAPICore::ViewISOSE() { SetStandardView(75, -135); }
void TViewWinAPICore::ViewFore() { SetStandardView(100, 20); }
void TViewWinAPICore::ViewAft() { SetStandardView(100, 160); }

// ---------------------------------------------------------------------------------------------
// Scroll bars

TWinAPIScrollBar TViewWinAPICore::HorizontalScrollBar() const {
  TWinAPIScrollBar S;
  const double Width = FViewRect.MaxX - FViewRect.MinX;
  if (Width > 0.001) {
    // For a drawing from -5 to 5 and a window 5 wide centred on 0, the page is 10000 and the
    // position is (0 + 5 - 2.5) / 10 * 20000 = 5000. Neither figure is clamped to the range.
    S.PageSize = RoundToPixel(FWindow.Width / Width * ScrollRange);
    S.Position = RoundToPixel((FWindow.X - FViewRect.MinX - FWindow.Width / 2) / Width * ScrollRange);
  }
  S.SmallChange = S.PageSize / 10;
  S.LargeChange = S.PageSize;
  return S;
}

// Position counts down from the drawing's top, since the bar runs downward while view Y runs
// upward.
TWinAPIScrollBar TViewWinAPICore::VerticalScrollBar() const {
  TWinAPIScrollBar S;
  const double Height = FViewRect.MaxY - FViewRect.MinY;
  if (Height > 0.001) {
    S.PageSize = RoundToPixel(FWindow.Height / Height * ScrollRange);
    S.Position = RoundToPixel((FViewRect.MaxY - FWindow.Y - FWindow.Height / 2) / Height * ScrollRange);
  }
  S.SmallChange = S.PageSize / 10;
  S.LargeChange = S.PageSize;
  return S;
}

// The first call of a scroll saves the view, and FIsMouseDown keeps later calls from saving again.
// EndScroll must follow, because until then Dragging is true and mode changes are ignored.
void TViewWinAPICore::ScrollHorizontal(int APosition) {
  if (!FIsMouseDown) {
    PushView();
    FIsMouseDown = true;
  }
  const double Width = FViewRect.MaxX - FViewRect.MinX;
  FWindow.X = double(APosition) / ScrollRange * Width + FViewRect.MinX + FWindow.Width / 2;
  UpdateViewMatrix();
  Repaint();
}

void TViewWinAPICore::ScrollVertical(int APosition) {
  if (!FIsMouseDown) {
    PushView();
    FIsMouseDown = true;
  }
  const double Height = FViewRect.MaxY - FViewRect.MinY;
  FWindow.Y = FViewRect.MaxY - (Height * APosition / ScrollRange + FWindow.Height / 2);
  UpdateViewMatrix();
  Repaint();
}

void TViewWinAPICore::EndScroll() { FIsMouseDown = false; }

// ---------------------------------------------------------------------------------------------
// The mouse

double TViewWinAPICore::ViewXAt(int X) const {
  const TWindowEdges E = Edges();
  return FClientWidth > 0 ? E.Left + double(X) / FClientWidth * (E.Right - E.Left) : E.Left;
}

double TViewWinAPICore::ViewYAt(int Y) const {
  const TWindowEdges E = Edges();
  return FClientHeight > 0 ? E.Top + double(Y) / FClientHeight * (E.Bottom - E.Top) : E.Top;
}

// The middle button pans in whatever mode is set. Pan, zoom and rotate store their starting state,
// and MouseMove works from that, so rounding does not pile up. They also push the view at the
// press, which lets ZoomPrevious undo the drag.
bool TViewWinAPICore::MouseDown(TMouseButton AButton, int X, int Y) {
  if (AButton == mbMiddle) {
    if (Dragging()) return true;
    FIsMiddleButtonDown = true;
    if (OnCursor) OnCursor(crPanCursor);
    FMp = {X, Y};
    FSavedX = FWindow.X;
    FSavedY = FWindow.Y;
    PushView();
    return true;
  }
  if (FInteractionMode == imNone || FInteractionMode == imUser || AButton != mbLeft) return false;
  switch (FInteractionMode) {
  case imPan:
    if (OnCursor) OnCursor(crPanCursor);
    FMp = {X, Y};
    FSavedX = FWindow.X;
    FSavedY = FWindow.Y;
    PushView();
    FIsMouseDown = true;
    return true;
  case imZoom:
    PushView();
    FMp = {X, Y};
    FSavedEdges = Edges();
    FMouseX = ViewXAt(X);
    FMouseY = ViewYAt(Y);
    FIsMouseDown = true;
    return true;
  case imRotate:
    FMp = {X, Y};
    FSavedTheta = FTheta;
    FSavedPhi = FPhi;
    PushView();
    FIsMouseDown = true;
    return true;
  case imZoomWindow:
  case imDragBox:
    FIsDraggingRect = true;
    FDragRect = {X, Y, X, Y};
    Repaint(true);
    return true;
  default: return false;
  }
}

void TViewWinAPICore::MouseMove(int X, int Y) {
  if (FIsDraggingRect) {
    FDragRect.Right = X;
    FDragRect.Bottom = Y;
    Repaint(true);
    return;
  }
  const bool Panning = FIsMiddleButtonDown || (FIsMouseDown && FInteractionMode == imPan);
  if (Panning) {
    if (FClientWidth <= 0 || FClientHeight <= 0) return;
    // The window moves against the mouse so that the drawing follows it: with a window 4 wide on
    // 200 pixels, moving 50 pixels right lowers X by 1. Y takes the opposite sign because screen Y
    // grows downward.
    FWindow.X = FSavedX - (X - FMp.X) * FWindow.Width / FClientWidth;
    FWindow.Y = FSavedY + (Y - FMp.Y) * FWindow.Height / FClientHeight;
    UpdateViewMatrix();
    Repaint(true);
    // The drag has asked for previews; this tells MouseUp that a full repaint is due.
    FRequireRedraw = true;
    return;
  }
  if (!FIsMouseDown) return;
  if (FInteractionMode == imZoom) {
    if (FClientHeight <= 0) return;
    // Moving down enlarges the window and moving up shrinks it by the reciprocal: on a client
    // height of 100, 20 pixels down give F = 2 and 20 up give F = 0.5. F stays positive, so the
    // edges cannot swap.
    const double D = (Y - FMp.Y) * 5.0 / FClientHeight;
    const double F = D < 0 ? 1 / (std::abs(D) + 1) : D + 1;
    TWindowEdges E = FSavedEdges;
    // Scaling distances from the pressed point keeps that point in place on the screen.
    E.Left = FMouseX + (E.Left - FMouseX) * F;
    E.Right = FMouseX + (E.Right - FMouseX) * F;
    E.Top = FMouseY + (E.Top - FMouseY) * F;
    E.Bottom = FMouseY + (E.Bottom - FMouseY) * F;
    FWindow.X = (E.Left + E.Right) / 2;
    FWindow.Y = (E.Top + E.Bottom) / 2;
    FWindow.Width = E.Right - E.Left;
    FWindow.Height = E.Top - E.Bottom;
    UpdateViewMatrix();
    Repaint(true);
    FRequireRedraw = true;
  } else if (FInteractionMode == imRotate) {
    if (FClientWidth <= 0 || FClientHeight <= 0) return;
    FTheta = FSavedTheta + (FMp.X - X) * 180.0 / FClientWidth;
    FPhi = FSavedPhi + (FMp.Y - Y) * 180.0 / FClientHeight;
    UpdateModelMatrix();
    Repaint(true);
    FRequireRedraw = true;
  }
}

void TViewWinAPICore::MouseUp(TMouseButton AButton, int X, int Y) {
  if (AButton == mbMiddle) {
    if (!FIsMiddleButtonDown) return;
    // Cleared first, because SetInteractionMode returns early while Dragging is true and the
    // mode's cursor would not come back.
    FIsMiddleButtonDown = false;
    SetInteractionMode(FInteractionMode);
    if (FRequireRedraw) Repaint();
    return;
  }
  if (AButton != mbLeft) return;
  if (FIsDraggingRect) {
    FIsDraggingRect = false;
    FDragRect.Right = X;
    FDragRect.Bottom = Y;
    // ZoomRectangle counts Y from the bottom, so both Y values are flipped. A box drag leaves its
    // corners in FDragRect for the owner to read.
    if (FInteractionMode == imZoomWindow)
      ZoomRectangle({FDragRect.Left, FClientHeight - FDragRect.Top, FDragRect.Right, FClientHeight - FDragRect.Bottom});
    Repaint();
    return;
  }
  if (!FIsMouseDown) return;
  FIsMouseDown = false;
  SetInteractionMode(FInteractionMode);
  if (FRequireRedraw) Repaint();
}

// Takes one step by the sign alone, about the window's centre rather than the mouse position.
void TViewWinAPICore::MouseWheel(int ADelta) {
  if (ADelta > 0)
    ZoomIn();
  else
    ZoomOut();
}

// Works on a copy, so the core's own mapping stays as it is. One side of the window is kept and
// the other grows to the output's shape: a 4 x 2 window becomes 4 x 4 on 100 x 100 pixels and 8 x
// 2 on 400 x 100.
TViewMapping TViewWinAPICore::CanvasMapping(int AWidth, int AHeight) const {
  TViewMapping M = FMapping;
  if (AWidth <= 0 || AHeight <= 0) return M;
  double Width = FWindow.Width, Height = Width * AHeight / AWidth;
  if (Height < FWindow.Height) {
    Height = FWindow.Height;
    Width = Height * AWidth / AHeight;
  }
  M.View = WindowMatrix(EdgesOf(FWindow.X, FWindow.Y, Width, Height), AWidth, AHeight);
  M.Transform = MatrixMultiply(M.View, M.Model);
  M.InvTransform = MatrixInverse(M.Transform);
  return M;
}

void TViewWinAPICore::AxisTriad(std::vector<TAxisLine>& ALines, std::vector<TAxisLabel>& ALabels) const {
  ALines.clear();
  ALabels.clear();
  const double OX = 35, OY = FClientHeight - 35;
  // Each world axis as the rotation maps it, screen Y pointing up.
  TMVector Axis[3];
  for (int I = 0; I < 3; ++I) Axis[I] = {FMapping.Model[I], -FMapping.Model[4 + I], 0};
  const auto At = [&](double X, double Y) { return TPoint{RoundToPixel(OX + X), RoundToPixel(OY + Y)}; };
  static constexpr char Labels[3] = {'x', 'y', 'z'};
  for (int I = 0; I < 3; ++I) {
    const TMVector& A = Axis[I];
    const TPoint Tip = At(40 * A.X, 40 * A.Y);
    ALines.push_back({At(0, 0), Tip});
    // The arrowhead gets a pair of barbs towards each of the other two axes, so one pair can still
    // show when the other is seen edge-on.
    for (int J = 0; J < 3; ++J) {
      if (J == I) continue;
      const TMVector& B = Axis[J];
      for (int Side : {-1, 1}) ALines.push_back({At(35 * A.X + 3 * Side * B.X, 35 * A.Y + 3 * Side * B.Y), Tip});
    }
    ALabels.push_back({At(43 * A.X + 2, 43 * A.Y - 2), Labels[I]});
  }
}

// ---------------------------------------------------------------------------------------------
// Measuring

void TMeasuringGraphics::Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  // The two ends fix a straight line's extents, so nothing between them needs measuring.
  FCore.Extend(X1, Y1, Z1);
  FCore.Extend(X2, Y2, Z2);
}

void TMeasuringGraphics::LineNext(double X, double Y, double Z) {
  Line(FAt.X, FAt.Y, FAt.Z, X, Y, Z);
  FAt = {X, Y, Z};
}

void TMeasuringGraphics::Polyline(const TRPoints& Points) {
  for (int I = 0; I < Points.Count(); ++I) {
    const TRPoint* P = Points.GetPoint(I);
    FCore.Extend(P->X, P->Y, P->Z);
  }
}

void TMeasuringGraphics::Polygon(const TPolygon& APolygon) {
  for (int I = 0; I < APolygon.Count(); ++I)
    if (const TRPoint* P = APolygon.GetPoint(I)) FCore.Extend(P->X, P->Y, P->Z);
}

// Measures the segments CanvasArrowLines gives, so the box takes in the arrow's lines and not just
// its base point.
void TMeasuringGraphics::Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) {
  for (const TWorldSegment& S : CanvasArrowLines(P, V, Scale, Normal)) Line(S.From, S.To);
}

void TMeasuringGraphics::Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) {
  Vector(TMVector{P.X, P.Y, P.Z}, TMVector{V.X, V.Y, V.Z}, Scale, Normal);
}

} // namespace hulvane
