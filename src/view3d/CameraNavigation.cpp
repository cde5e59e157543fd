// The navigation gestures of the camera. Each Begin stores the gesture's start state; each Do
// computes the camera from that state and the total mouse offset, so a gesture never drifts and
// a drag back to its start restores the start camera. Without a viewport (a view of no size) a
// drag step leaves the camera as it is.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/VectorArithmetic.h"
#include "view3d/Camera.h"
#include "view3d/OpenGLView.h"

namespace hulvane {
namespace {
using namespace vecmath;

// Turns pointer drags, timer steps, scroll bar positions and 3D-mouse reports into new values for
// the camera, target, up vector, field of view and window height. The gestures share one set of
// FInitial fields, so a Begin must run before its Do, and two gestures cannot overlap without
// overwriting each other's start. The End methods are empty, so nothing has to be undone or
// released when a gesture stops. Flying and the 3D mouse work differently from the drags: each
// step or report moves the current camera, so their motion accumulates. Only the 3D mouse renders
// from here, through Transform; elsewhere the caller redraws.
constexpr double NavigationPi = std::numbers::pi;

// Num / Den, or 0 when there is nothing to divide by.
double NavigationFraction(double Num, double Den) { return Den > 0 ? Num / Den : 0; }

// The drag factor: 1 + f when enlarging, 1 / (1 + |f|) when shrinking.
double NavigationScaleFactor(double F) { return F >= 0 ? F + 1 : 1 / (std::fabs(F) + 1); }

// T(p) R T(-p): the rotation R about an axis through p.
TMMatrix NavigationAbout(const TMVector& P, const TMMatrix& R) {
  // The rightmost matrix acts first: p is moved to the origin, R turns about it, and p is moved
  // back.
  return MatrixMultiply3(TranslationMatrix(P), R, TranslationMatrix(Mul(P, -1)));
}

} // namespace

// Dragging down enlarges and dragging up shrinks by the reciprocal. In a view 500 pixels high, 100
// pixels down give 5 * 100 / 500 = 1 and so the factor 2; 100 pixels up give 1/2.
double TCamera::DragFactor(int Y) const {
  return NavigationScaleFactor(5 * NavigationFraction(Y - FInitialMouse.Y, ViewportHeight()));
}

// ---------------------------------------------------------------------------------------------
// Zoom

void TCamera::ZoomIn() {
  // Perspective changes the distance to a fixed target. In a parallel projection distance does not
  // affect size, so the window height is scaled instead.
  if (FMode == cmPerspective)
    SetDepthOfView(DepthOfView() * 0.8);
  else
    FWindowHeight *= 0.8;
}

void TCamera::ZoomOut() {
  if (FMode == cmPerspective)
    SetDepthOfView(DepthOfView() * 1.2);
  else
    FWindowHeight *= 1.2;
}

void TCamera::ZoomIn(int X, int Y) {
  // Taking a fresh start state makes each call one step from the current camera. The factors 5/6
  // and 1.2 are reciprocal, so a distance of 12 becomes 10 and then 12 again.
  BeginZoom(X, Y);
  ZoomByFactor(5.0 / 6.0);
}

void TCamera::ZoomOut(int X, int Y) {
  BeginZoom(X, Y);
  ZoomByFactor(1.2);
}

void TCamera::BeginZoom(int X, int Y) {
  FInitialMouse = {X, Y};
  // The near-plane point and rectangle belong to the camera as it stands now, so they are stored
  // before the first step moves it.
  FInitialNearMouse = ScreenToWorld(FInitialMouse);
  FInitialCamera = FCamera;
  FInitialEye = FEye;
  FInitialDirection = Direction();
  FInitialDepthOfView = DepthOfView();
  FInitialWindowHeight = FWindowHeight;
  FInitialView = ViewRectangleAt(FNearClip);
}

void TCamera::DoZoom(int, int Y) {
  // With no height DragFactor returns 1, which would throw the camera back to the gesture's start
  // instead of leaving it alone.
  if (ViewportHeight() <= 0) return;
  ZoomByFactor(DragFactor(Y));
}

void TCamera::ZoomByFactor(double K) {
  const TMVector& D = FInitialDirection;
  const double D0 = FInitialDepthOfView;
  if (FMode == cmPerspective) {
    // The camera slides along its line through the point under the mouse until it lies K times
    // as far from the target plane; the offsets are taken from the start so that K = 1 gives the
    // start camera exactly.
    const TMVector Ray = Sub(FInitialNearMouse, FInitialCamera);
    const double Along = Dot(Ray, D);
    // Scales the ray so that its part along the line of sight is D0 * (1 - K). A ray almost square
    // to that line would make the division explode, so the camera then moves straight ahead.
    const TMVector Delta = std::fabs(Along) > 1e-12 ? Mul(Ray, D0 * (1 - K) / Along) : Mul(D, D0 * (1 - K));
    FCamera = Add(FInitialCamera, Delta);
    // The added term cancels the forward part of Delta, so the target only slides within its own
    // plane and the direction is kept. With D0 = 10 and K = 0.5 the camera advances 5 and ends 5
    // from the target plane.
    FEye = Add(FInitialEye, Add(Delta, Mul(D, D0 * (K - 1))));
    return;
  }
  // The near rectangle scaled by K about the point under the mouse; camera and target follow its
  // centre across the line of sight.
  TMVector Offset = Mul(Sub(FInitialView.Centre, FInitialNearMouse), K - 1);
  // In a principal view ScreenToWorld returns 0 for the coordinate along the view axis, so the
  // difference can contain a depth part. Removing it keeps camera and target from drifting along
  // the line of sight.
  Offset = Sub(Offset, Mul(D, Dot(Offset, D)));
  FEye = Add(FInitialEye, Offset);
  FCamera = Add(FInitialCamera, Offset);
  FWindowHeight = FInitialWindowHeight * K;
}

void TCamera::EndZoom(int, int) {}

// ---------------------------------------------------------------------------------------------
// Pan

void TCamera::BeginPan(int X, int Y) {
  FInitialMouse = {X, Y};
  FInitialEye = FEye;
  // These are half the visible width and height at the target, which is why DoPan doubles the
  // pixel fractions.
  FInitialEyeX = ScreenXVector();
  FInitialEyeY = ScreenYVector();
  FInitialDepthOfView = DepthOfView();
  FInitialDirection = Direction();
}

void TCamera::DoPan(int X, int Y) {
  const int W = ViewportWidth(), H = ViewportHeight();
  if (W <= 0 || H <= 0) return;
  // The target moves against the drag so that the scene follows the pointer. In a view 800 pixels
  // wide, 200 pixels to the right give -0.5 half widths, a quarter of the visible width to the
  // left.
  FEye = Add(FInitialEye, Add(Mul(FInitialEyeX, 2.0 * (FInitialMouse.X - X) / W),
                              Mul(FInitialEyeY, 2.0 * (Y - FInitialMouse.Y) / H)));
  // Rebuilding the camera from the moved target with the start direction and distance means a pan
  // neither turns nor zooms.
  FCamera = Sub(FEye, Mul(FInitialDirection, FInitialDepthOfView));
}

void TCamera::EndPan(int, int) {}

// ---------------------------------------------------------------------------------------------
// Rotations

void TCamera::StartRotation(int X, int Y) {
  FInitialMouse = {X, Y};
  FInitialCamera = FCamera;
  FInitialUp = FUp;
  FInitialEye = FEye;
  FInitialEyeX = ScreenXVector();
  // Clears the Ctrl axis lock, so that a new gesture chooses its own axis.
  FRotateDirection = 0;
}

// A drag over the full width or height turns by AngleScale; with pi, half the width gives 90
// degrees. The tilt about the start's horizontal screen axis is applied first, then the turn about
// the world Z axis.
TMMatrix TCamera::DragRotation(int X, int Y, TShiftState Shift, double AngleScale) {
  double A = NavigationFraction(X - FInitialMouse.X, ViewportWidth());
  double B = NavigationFraction(FInitialMouse.Y - Y, ViewportHeight());
  if (Shift.Contains(ssCtrl)) {
    // The first step with Ctrl locks the larger offset: 5 pixels across and 3 down give 1, the
    // turn about Z. A tie gives -1, the tilt. The lock holds until a step without Ctrl or a new
    // gesture.
    if (FRotateDirection == 0)
      FRotateDirection = std::abs(FInitialMouse.Y - Y) < std::abs(X - FInitialMouse.X) ? 1 : -1;
    if (FRotateDirection == 1) B = 0;
    if (FRotateDirection == -1) A = 0;
  } else {
    FRotateDirection = 0;
  }
  const TMMatrix AboutZ = AxisRotationMatrix(ZAxis, -AngleScale * A);
  const TMVector Across = Unit(FInitialEyeX);
  // Without a horizontal screen axis there is nothing to tilt about, so only the turn about Z
  // remains.
  const TMMatrix AboutX = IsZero(Across) ? IdentityMatrix : AxisRotationMatrix(Across, AngleScale * B);
  return MatrixMultiply(AboutZ, AboutX);
}

void TCamera::BeginRotateView(int X, int Y) { StartRotation(X, Y); }

void TCamera::DoRotateView(int X, int Y, TShiftState Shift) {
  const TMMatrix R = DragRotation(X, Y, Shift, NavigationPi);
  // The target is the pivot and this gesture does not change it, so the current FEye can serve as
  // the start value.
  FCamera = TransformPoint(NavigationAbout(FEye, R), FInitialCamera);
  // Up is a direction, so it gets the bare rotation; the translations of a pivot would distort it.
  FUp = TransformPoint(R, FInitialUp);
}

void TCamera::EndRotateView(int, int) {}

void TCamera::BeginRotatePoint(int X, int Y) {
  StartRotation(X, Y);
  // The pivot is copied so that a later SetRotationPoint does not shift it in the middle of the
  // gesture.
  FRotatingPoint = FRotationPoint;
}

void TCamera::DoRotatePoint(int X, int Y, TShiftState Shift) {
  const TMMatrix R = DragRotation(X, Y, Shift, NavigationPi);
  const TMMatrix M = NavigationAbout(FRotatingPoint, R);
  FEye = TransformPoint(M, FInitialEye);
  FCamera = TransformPoint(M, FInitialCamera);
  FUp = TransformPoint(R, FInitialUp);
}

void TCamera::EndRotatePoint(int, int) {}

void TCamera::BeginRotateWorld(int X, int Y) {
  StartRotation(X, Y);
  FInitialWorldCentre = FViewer ? FViewer->ModelCentre() : ZeroVector;
}

void TCamera::DoRotateWorld(int X, int Y, TShiftState Shift) {
  const TMMatrix R = DragRotation(X, Y, Shift, NavigationPi);
  // Camera and target turn together about the model centre stored at the start, so their distance
  // is preserved.
  const TMMatrix M = NavigationAbout(FInitialWorldCentre, R);
  FCamera = TransformPoint(M, FInitialCamera);
  FEye = TransformPoint(M, FInitialEye);
  FUp = TransformPoint(R, FInitialUp);
}

void TCamera::EndRotateWorld(int, int) {}

void TCamera::BeginRotateCamera(int X, int Y) { StartRotation(X, Y); }

void TCamera::DoRotateCamera(int X, int Y, TShiftState Shift) {
  // A drag across the whole width turns the camera by its field of view.
  const TMMatrix R = DragRotation(X, Y, Shift, FFieldOfView / 180 * NavigationPi);
  FEye = TransformPoint(NavigationAbout(FInitialCamera, R), FInitialEye);
  FUp = TransformPoint(R, FInitialUp);
  // An up vector with almost no Z part, as when looking straight up or down, is left alone because
  // it defines no horizon.
  if (std::fabs(Dot(FUp, ZAxis)) > 1e-4) {
    // The horizon is levelled, also when the picture was upside down.
    const TMVector D = Direction();
    const TMVector S = Unit(Cross(D, ZAxis));
    // S is horizontal, so its cross product with D points upwards: D = (1,0,0) gives S = (0,-1,0)
    // and up (0,0,1). When D runs along Z, S is zero and up stays.
    if (!IsZero(S)) FUp = Unit(Cross(S, D));
  }
}

void TCamera::EndRotateCamera(int, int) {}

// ---------------------------------------------------------------------------------------------
// Field of view

void TCamera::BeginFieldOfView(int X, int Y) {
  FInitialMouse = {X, Y};
  FInitialFieldOfView = FFieldOfView;
}

// The start angle is scaled and then clamped by the setter: from 35 degrees, a drag down by a
// fifth of the height gives 70.
void TCamera::DoFieldOfView(int, int Y) { SetFieldOfView(FInitialFieldOfView * DragFactor(Y)); }

void TCamera::EndFieldOfView(int, int) {}

// ---------------------------------------------------------------------------------------------
// Fly

void TCamera::BeginFly(int X, int Y) {
  FInitialMouse = {X, Y};
  FDrive = ZeroVector;
}

void TCamera::DoFly(int X, int Y) {
  const int HalfW = ViewportWidth() / 2, HalfH = ViewportHeight() / 2;
  if (HalfW <= 0 || HalfH <= 0) {
    FDrive = ZeroVector;
    return;
  }
  // The drive is measured from the view's centre, not from the press: positive X is left, positive
  // Y is below. At 800 pixels wide, X = 600 gives -0.5. A pointer outside the view exceeds 1 in
  // size.
  FDrive = {double(HalfW - X) / HalfW, double(Y - HalfH) / HalfH, 0};
}

void TCamera::EndFly(int, int) {}

void TCamera::FlyStep(double ElapsedSeconds) {
  // A negative or non-finite time counts as 0, so the camera does not advance in that step.
  const double T = std::isfinite(ElapsedSeconds) && ElapsedSeconds > 0 ? ElapsedSeconds : 0;
  const TMVector D = Direction();
  const TMVector S = Unit(Cross(D, FUp));
  const TMVector U = Cross(S, D);
  const double M = std::max(std::fabs(FDrive.X), std::fabs(FDrive.Y));
  const double G = std::min(M, 1.0), H = std::min(2 * M, 1.0);
  const double Depth = DepthOfView();
  // No forward motion with the pointer at the edge: there the flight only turns.
  const double Speed = G > 0.5 ? (1 - 2 * (G - 0.5)) * Depth / 5 : Depth / 5;
  const TMVector N = Unit(Sub(Sub(D, Mul(U, H * FDrive.Y / 100)), Mul(S, H * FDrive.X / 100)));
  FCamera = Add(FCamera, Mul(N, Speed * T));
  // The target is placed from the already moved camera, which keeps the depth of view constant
  // during the flight.
  FEye = Add(FCamera, Mul(N, Depth));
  FUp = ZAxis;
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

void TCamera::BeginHScroll(int) {
  FInitialEyeX = Unit(ScreenXVector());
  FInitialEyeY = Unit(ScreenYVector());
  FInitialCamera = FCamera;
  FInitialEye = FEye;
  FInitialUp = FUp;
  FInitialWindowWidth = WindowWidth();
  // The 1 percent enlargement of the scene's extent leaves a small margin at both ends of the
  // scroll range.
  FInitialViewWidth = ViewWidth() * 1.01;
  FInitialViewLeft = ViewLeft() * 1.01;
}

void TCamera::DoHScroll(int Position) {
  // Position 0 brings the window's left edge to the scene's enlarged left edge. With a left of
  // -10.1 and a window width of 4 the shift is -8.1, and the window then starts at -10.1.
  const double X = Position / 20000.0 * FInitialViewWidth + FInitialViewLeft + FInitialWindowWidth / 2;
  FEye = Add(FInitialEye, Mul(FInitialEyeX, X));
  FCamera = Add(FInitialCamera, Mul(FInitialEyeX, X));
}

void TCamera::EndHScroll(int) {}

void TCamera::BeginVScroll(int) {
  FInitialEyeX = Unit(ScreenXVector());
  FInitialEyeY = Unit(ScreenYVector());
  FInitialCamera = FCamera;
  FInitialEye = FEye;
  FInitialUp = FUp;
  FInitialWindowHeight = WindowHeight();
  FInitialViewHeight = ViewHeight() * 1.01;
  FInitialViewTop = ViewTop() * 1.01;
}

void TCamera::DoVScroll(int Position) {
  // Positions count downwards from the top, hence the subtraction; position 0 aligns the window's
  // upper edge with the enlarged top of the scene.
  const double Y = FInitialViewTop - (Position / 20000.0 * FInitialViewHeight + FInitialWindowHeight / 2);
  FEye = Add(FInitialEye, Mul(FInitialEyeY, Y));
  FCamera = Add(FInitialCamera, Mul(FInitialEyeY, Y));
}

void TCamera::EndVScroll(int) {}

// ---------------------------------------------------------------------------------------------
// 3D mouse

TMMatrix TCamera::Mouse3DTransformation(const T3DMouseTransformation& T, const TMVector& CameraAxisPoint,
                                        const TMVector& ModelRotationPoint) {
  const TMVector& Q = CameraAxisPoint;
  const double L = Len(Sub(FCamera, Q));
  const TCameraRect R = ViewRectangleAt(L);
  const TMVector X = Sub(Mul(Add(R.TopRight, R.BottomRight), 0.5), Q);
  const TMVector Y = Sub(Mul(Add(R.TopLeft, R.TopRight), 0.5), Q);
  const TMVector Z = Sub(FCamera, Q);
  const TMVector XU = Unit(X), YU = Unit(Y), ZU = Unit(Z);
  const TMMatrix Frame = MatrixFromAxes(XU, YU, ZU, ZeroVector);
  // Translations are fractions of the view at the axis point: Tx = 1 shifts by half the visible
  // width there. X and Y are negated because the camera moves opposite to the picture.
  TMMatrix Translation = TranslationMatrix(-T.Tx * Len(X), -T.Ty * Len(Y), T.Tz * Len(Z));
  const TMMatrix FrameInverse = MatrixInverse(Frame);
  // Conjugating with the frame turns an offset along the screen axes into world coordinates. A
  // zero matrix is taken as a failed inversion, and the offset is then used unconverted.
  if (FrameInverse != ZeroMatrix) Translation = MatrixMultiply3(Frame, Translation, FrameInverse);
  const double Sigma = Dot(XU, XAxis) < 0 ? -1 : 1;
  const TMVector B = Unit(Cross(ZAxis, XU));
  const TMVector H{-Sigma * T.Rx, 0, -T.Ry};
  // Taking out the part along B leaves the axis in the plane of world Z and the screen's
  // horizontal axis.
  const TMVector Axis = Unit(Sub(H, Mul(B, Dot(H, B))));
  const TMMatrix Rotation =
      IsZero(Axis) ? IdentityMatrix : NavigationAbout(ModelRotationPoint, AxisRotationMatrix(Axis, T.Angle));
  return MatrixMultiply(Translation, Rotation);
}

void TCamera::Begin3DMouse(const T3DMouseTransformation& MouseTransformation) {
  FRotatingPoint = FRotationPoint;
  // The first report is already applied here, so it is not lost before Do3DMouse runs.
  Transform(Mouse3DTransformation(MouseTransformation, FRotatingPoint, FRotatingPoint));
}

void TCamera::Do3DMouse(const T3DMouseTransformation& MouseTransformation) {
  const TMVector D = Direction();
  const TMVector Near = Add(FCamera, Mul(D, FNearClip));
  double T = 0;
  TMVector Q = PointOnLineClosestToPoint(CameraLine(), FRotatingPoint, T);
  // A pivot behind the camera or before the near plane would give a useless scale for the
  // translations, so the near-plane point replaces it.
  if (T < FNearClip) Q = Near;
  Transform(Mouse3DTransformation(MouseTransformation, Q, FRotatingPoint));
  // Moving a parallel camera along its line does not change the picture's size, so Tz is also
  // applied to the window height; Tz = 0 gives the factor 1.
  if (FMode == cmParallel) FWindowHeight = ViewRectangleAt(FNearClip).Height * NavigationScaleFactor(-MouseTransformation.Tz);
}

void TCamera::End3DMouse(const T3DMouseTransformation&) {}

} // namespace hulvane
