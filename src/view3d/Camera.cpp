/*
 * Turns a viewpoint, made of a camera position (FCamera), the point it looks at (FEye) and an up
 * vector, into matrices, and uses them to convert between world points and pixels, to follow mouse
 * drags and to fit the view to boxes and rectangles. Apply runs clipping distances, matrices, view
 * rectangle and frustum in that order, because the later steps read what the earlier ones stored.
 * Projecting and unprojecting read the stored matrices, so a changed camera or window height
 * reaches them after the next ComputeProjection. Pixels count down from the top, window
 * coordinates up from the bottom, and the conversions turn one into the other.
 */
#include "view3d/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {
namespace {
using namespace vecmath;

constexpr double CameraPi = std::numbers::pi;
constexpr double DegreesToRadians = CameraPi / 180;

using TVector4 = std::array<double, 4>;

// Matrices are stored row by row and multiply a column vector, so a translation sits in elements
// 3, 7 and 11.
TVector4 CameraTransform4(const TMMatrix& M, const TVector4& V) {
  TVector4 R{};
  for (int Row = 0; Row < 4; ++Row)
    R[Row] = M[4 * Row] * V[0] + M[4 * Row + 1] * V[1] + M[4 * Row + 2] * V[2] + M[4 * Row + 3] * V[3];
  return R;
}

// Gauss-Jordan elimination with partial pivoting; false for a singular matrix.
bool CameraInvert(const TMMatrix& M, TMMatrix& Result) {
  TMMatrix A = M;
  // The identity goes through the same row operations as the copy A; once A has become the
  // identity, Result holds the inverse. After an early false it is only partly worked.
  Result = IdentityMatrix;
  for (int I = 0; I < 4; ++I) {
    int P = I;
    for (int Row = I + 1; Row < 4; ++Row)
      if (std::fabs(A[4 * Row + I]) > std::fabs(A[4 * P + I])) P = Row;
    // Written as a negated comparison so that a NaN pivot is refused along with a zero one.
    if (!(std::fabs(A[4 * P + I]) > 1e-300)) return false;
    for (int C = 0; C < 4; ++C) {
      std::swap(A[4 * I + C], A[4 * P + C]);
      std::swap(Result[4 * I + C], Result[4 * P + C]);
    }
    // Copied first, because the loop turns this very element into 1 when C reaches I, and the
    // later columns still need the old value.
    const double Pivot = A[4 * I + I];
    for (int C = 0; C < 4; ++C) {
      A[4 * I + C] /= Pivot;
      Result[4 * I + C] /= Pivot;
    }
    for (int Row = 0; Row < 4; ++Row) {
      if (Row == I) continue;
      const double F = A[4 * Row + I];
      if (F == 0) continue;
      for (int C = 0; C < 4; ++C) {
        A[4 * Row + C] -= F * A[4 * I + C];
        Result[4 * Row + C] -= F * Result[4 * I + C];
      }
    }
  }
  return true;
}

// A span that must not be zero in a divisor: the smallest usable one keeps its sign.
double CameraNonZero(double Span) {
  // Zero, and NaN too, gives the positive value.
  if (std::fabs(Span) >= 1e-12) return Span;
  return Span < 0 ? -1e-12 : 1e-12;
}

TMMatrix PerspectiveMatrix(double FovDegrees, double Aspect, double Near, double Far) {
  // Half the angle, since the picture reaches equally far above and below the axis: 90 degrees
  // gives 1 / tan 45 = 1.
  const double F = 1 / std::tan(FovDegrees * DegreesToRadians / 2);
  const double A = Aspect > 0 && std::isfinite(Aspect) ? Aspect : 1;
  // Negative for Far beyond Near. With Near 1 and Far 3 the depth terms are -2 and -3, so a point
  // 1 ahead of the camera (z = -1) comes out at depth -1 and a point 3 ahead at 3 / 3 = 1.
  const double D = CameraNonZero(Near - Far);
  return {F / A, 0, 0, 0, 0, F, 0, 0, 0, 0, (Far + Near) / D, 2 * Far * Near / D, 0, 0, -1, 0};
}

TMMatrix OrthoMatrix(double L, double R, double B, double T, double N, double F) {
  // Maps the box to -1 .. 1 on each axis: L = -4 and R = 4 give a scale of 0.25 and no shift, so x
  // = 4 lands on 1.
  const double W = CameraNonZero(R - L), H = CameraNonZero(T - B), D = CameraNonZero(F - N);
  return {2 / W, 0, 0, -(R + L) / W, 0, 2 / H, 0, -(T + B) / H, 0, 0, -2 / D, -(F + N) / D, 0, 0, 0, 1};
}

TMMatrix LookAtMatrix(const TMVector& Eye, const TMVector& Centre, const TMVector& Up) {
  // Eye is the position looked from; ComputeProjection passes FCamera for it and FEye for Centre.
  const TMVector F = Unit(Sub(Centre, Eye));
  const TMVector S = Unit(Cross(F, Up));
  // Up need not be perpendicular to the line of sight, as the picture's own up vector is rebuilt
  // here from the other two.
  const TMVector U = Cross(S, F);
  return {S.X, S.Y, S.Z, -Dot(S, Eye), U.X, U.Y, U.Z, -Dot(U, Eye),
          -F.X, -F.Y, -F.Z, Dot(F, Eye), 0, 0, 0, 1};
}

// A pixel coordinate as the nearest whole number (ties to even) of its single-precision value,
// kept inside the integer range.
int CameraRoundPixel(double V) {
  // NaN passes through a clamp, and converting it to an integer is undefined.
  if (std::isnan(V)) return 0;
  // The limit of 1e9 fits a 32-bit integer and is exact in single precision, so the conversion
  // cannot overflow. Ties: 2.5 gives 2 and 3.5 gives 4.
  const float F = static_cast<float>(std::clamp(V, -1e9, 1e9));
  return static_cast<int>(std::nearbyint(F));
}

// The point of Line nearest to Ray, or Fallback when the two are parallel.
TMVector NearestOnLineToRay(const TMVectorLine& Line, const TMVectorLine& Ray, const TMVector& Fallback) {
  const TMVector A = Unit(Line.Direction), B = Unit(Ray.Direction);
  // The length of the cross product of two unit vectors is the sine of their angle; below 1e-6 the
  // nearest point would be badly determined.
  if (IsZero(A) || IsZero(B) || Len(Cross(A, B)) < 1e-6) return Fallback;
  const TMVectorLine L{Line.Base, A};
  try {
    return PointOnLineClosestToLine(L, {Ray.Base, B});
  } catch (const Exception&) {
    return Fallback;
  }
}

// The unit vector by division, not by a reciprocal: a vector along an axis then comes out as
// exactly that axis, which the principal views are recognised by.
TMVector CameraUnit(const TMVector& V) {
  const double L = Len(V);
  return L > 0 ? TMVector{V.X / L, V.Y / L, V.Z / L} : V;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// History

void TCameraInfoStack::Push(std::unique_ptr<TCameraInfo> AInfo) {
  if (AInfo) FList.push_back(std::move(AInfo));
}

// Ownership passes to the caller; an empty stack gives nullptr.
std::unique_ptr<TCameraInfo> TCameraInfoStack::Pop() {
  if (FList.empty()) return nullptr;
  auto Top = std::move(FList.back());
  FList.pop_back();
  return Top;
}

// The stack keeps ownership, so the pointer must not be deleted and is dead once its entry has
// been popped and released.
TCameraInfo* TCameraInfoStack::Peek() const { return FList.empty() ? nullptr : FList.back().get(); }

// ---------------------------------------------------------------------------------------------
// Camera state

TCamera::TCamera(TOpenGLView* AViewer) : FViewer(AViewer) { ComputeProjection(); }

// Copies the state only. Clipping distances and matrices stay those of the old view until they are
// computed again.
void TCamera::Assign(const TCameraInfo& ACameraPosition) {
  FMode = ACameraPosition.Mode;
  FCamera = ACameraPosition.Camera;
  FEye = ACameraPosition.Eye;
  FUp = ACameraPosition.Up;
  FFieldOfView = ACameraPosition.FieldOfView;
  FWindowHeight = ACameraPosition.WindowHeight;
}

void TCamera::Assign(TCamera& ACamera) {
  FMode = ACamera.FMode;
  FCamera = ACamera.FCamera;
  FEye = ACamera.FEye;
  FUp = ACamera.FUp;
  FFieldOfView = ACamera.FFieldOfView;
  // The other camera's WindowHeight() and not its field: in perspective mode the call brings the
  // height up to date first, which is why the parameter is not const.
  FWindowHeight = ACamera.WindowHeight();
}

std::unique_ptr<TCameraInfo> TCamera::CameraInfo() {
  auto Info = std::make_unique<TCameraInfo>();
  Info->Mode = FMode;
  Info->Camera = FCamera;
  Info->Eye = FEye;
  Info->Up = FUp;
  Info->FieldOfView = FFieldOfView;
  Info->WindowHeight = FWindowHeight;
  return Info;
}

void TCamera::SetMode(TCameraMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  // Carries the size of the picture over the change of mode: the height seen at the far distance
  // becomes the stored window height. With 90 degrees and a far distance of 50 that is 2 * 1 * 50
  // = 100. Without a positive far distance the old height stays.
  if (FFarClip > 0) FWindowHeight = 2 * std::tan(EffectiveFieldOfView() * DegreesToRadians / 2) * FFarClip;
}

// Points from the camera towards the eye point, into the scene.
TMVector TCamera::Direction() const { return CameraUnit(Sub(FEye, FCamera)); }

void TCamera::SetDirection(const TMVector& Value) {
  const TMVector D = Unit(Value);
  if (IsZero(D)) return;
  // Turns the view about the camera: FCamera stays and the eye point swings round at its old
  // distance.
  FEye = Add(FCamera, Mul(D, DepthOfView()));
}

double TCamera::DepthOfView() const { return Len(Sub(FEye, FCamera)); }

// Here the eye point stays and the camera moves along the line of sight, the reverse of
// SetDirection.
void TCamera::SetDepthOfView(double Value) { FCamera = Sub(FEye, Mul(Direction(), Value)); }

void TCamera::SetFieldOfView(double Value) {
  // std::clamp would let NaN through, and it would then spread into the matrices.
  if (std::isnan(Value)) return;
  FFieldOfView = std::clamp(Value, 0.0, 90.0);
}

// The stored angle may be as small as 0, while tangents and sines of it serve as divisors; those
// calculations take this raised angle instead.
double TCamera::EffectiveFieldOfView() const {
  return std::max(FFieldOfView, MinimumEffectiveFieldOfView);
}

// In perspective mode the height follows from the angle and the far distance and is stored afresh
// at each call; in orthographic mode the stored height is itself the zoom setting.
double TCamera::WindowHeight() {
  if (FMode == cmPerspective) FWindowHeight = 2 * std::tan(EffectiveFieldOfView() * DegreesToRadians / 2) * FFarClip;
  return FWindowHeight;
}

// The window is centred on the line of sight: height 100 and aspect 1.5 give a width of 150, from
// -75 to 75.
double TCamera::WindowWidth() { return WindowHeight() * FAspectRatio; }
double TCamera::WindowLeft() { return -WindowWidth() / 2; }
double TCamera::WindowRight() { return WindowWidth() / 2; }

// Gives 0 without a viewer; code that divides by the size raises it to at least 1 first.
int TCamera::ViewportWidth() const { return FViewer ? std::max(0, FViewer->ClientWidth()) : 0; }
int TCamera::ViewportHeight() const { return FViewer ? std::max(0, FViewer->ClientHeight()) : 0; }

TMPlane TCamera::CameraPlane() const { return PlaneFromNormalAndPoint(Direction(), FCamera); }
TMPlane TCamera::EyePlane() const { return PlaneFromNormalAndPoint(Direction(), FEye); }
// The near distance is measured from the camera and can be negative in orthographic mode, which
// puts this plane behind the camera.
TMPlane TCamera::NearPlane() const {
  return PlaneFromNormalAndPoint(Direction(), Add(FCamera, Mul(Direction(), FNearClip)));
}
TMPlane TCamera::FarPlane() const {
  return PlaneFromNormalAndPoint(Direction(), Add(FCamera, Mul(Direction(), FFarClip)));
}
TMVectorLine TCamera::CameraLine() const { return {FCamera, Direction()}; }

TOrthogonalPlane TCamera::ViewPlane() const {
  const TMVector D = Direction();
  // Exact comparisons are meant: CameraUnit returns a vector along an axis as exactly that axis. A
  // camera at (0, 0, 5) looking at the origin has direction (0, 0, -1) and gives opXY, as does the
  // view from below.
  if (D.X == 0 && D.Y == 0 && std::fabs(D.Z) == 1) return opXY;
  if (D.Y == 0 && D.Z == 0 && std::fabs(D.X) == 1) return opYZ;
  if (D.X == 0 && D.Z == 0 && std::fabs(D.Y) == 1) return opZX;
  return opXYZ;
}

// The offset 0 puts the plane through the origin.
TMPlane TCamera::AxisPlane() const { return {DominantAxis(Direction()), 0}; }

// Runs from the eye point to the middle of the right-hand edge of the view at the eye's depth, so
// its length is half the view's width there.
TMVector TCamera::ScreenXVector() {
  const TCameraRect R = ViewRectangleAt(DepthOfView());
  return Sub(Mul(Add(R.TopRight, R.BottomRight), 0.5), FEye);
}

TMVector TCamera::ScreenYVector() {
  const TCameraRect R = ViewRectangleAt(DepthOfView());
  return Sub(Mul(Add(R.TopLeft, R.TopRight), 0.5), FEye);
}

// ---------------------------------------------------------------------------------------------
// Frames and projection

double TCamera::HalfViewHeightAt(double D) const {
  // The sine of the whole field of view, not the tangent of its half: markers, scroll ranges and
  // the fitted cameras are sized with it.
  if (FMode == cmPerspective) return std::sin(EffectiveFieldOfView() * DegreesToRadians) * 0.5 * D;
  // An orthographic view is equally high at any distance.
  return FWindowHeight / 2;
}

double TCamera::HalfViewWidthAt(double D) const { return HalfViewHeightAt(D) * FAspectRatio; }

TCameraRect TCamera::ViewRectangleAt(double D) const {
  const TMVector F = Unit(Sub(FEye, FCamera));
  const TMVector S = Unit(Cross(F, FUp));
  const TMVector U = Unit(Cross(S, F));
  const double H = HalfViewHeightAt(D), W = HalfViewWidthAt(D);
  // Local axes: X to the right, Y up and Z along the line of sight, starting at the camera. In
  // perspective mode D = 0 shrinks the rectangle to the camera point.
  auto Local = [&](double X, double Y, double Z) {
    return Add(FCamera, Add(Mul(S, X), Add(Mul(U, Y), Mul(F, Z))));
  };
  TCameraRect R;
  R.TopLeft = Local(-W, H, D);
  R.TopRight = Local(W, H, D);
  R.BottomLeft = Local(-W, -H, D);
  R.BottomRight = Local(W, -H, D);
  R.Centre = Local(0, 0, D);
  R.Width = Len(Sub(R.TopLeft, R.TopRight));
  R.Height = Len(Sub(R.TopLeft, R.BottomLeft));
  return R;
}

void TCamera::CalculateClipping() {
  const int W = ViewportWidth(), H = ViewportHeight();
  // A window without a size keeps the last aspect ratio, avoiding a division by zero.
  if (W > 0 && H > 0) FAspectRatio = static_cast<double>(W) / H;
  const TMaxMin Box = FViewer ? FViewer->BoundBox() : MakeMaxMin(-10, -10, -10, 10, 10, 10);
  const TMVector C = Box.Centre();
  const double HalfDiagonal = Len(Sub(TMVector{Box.MaxX, Box.MaxY, Box.MaxZ}, C));
  // Distance of the box's centre from the camera, counted along the line of sight only.
  const double L = std::fabs(Dot(Sub(C, FCamera), Direction()));
  if (FMode == cmPerspective) {
    // Must stay above zero, because the perspective projection divides by the distance.
    FNearClip = 0.01;
    FFarClip = std::max(L + 10 * HalfDiagonal, FNearClip + 0.01);
  } else {
    // May go negative, which an orthographic projection allows: L = 5 and a half diagonal of 2
    // give -15 and 25, so parts of the box behind the camera are still drawn.
    FNearClip = L - 10 * HalfDiagonal;
    // For a box without extent both distances would be equal; the far one is kept at least 0.01
    // beyond the near one, so that one must be set first.
    FFarClip = std::max(L + 10 * HalfDiagonal, FNearClip + 0.01);
  }
}

void TCamera::ComputeProjection(const TMMatrix& APick) {
  TMMatrix Projection;
  if (FMode == cmPerspective)
    Projection = PerspectiveMatrix(EffectiveFieldOfView(), FAspectRatio, FNearClip, FFarClip);
  else
    Projection = OrthoMatrix(WindowLeft(), WindowRight(), WindowBottom(), WindowTop(), FNearClip, FFarClip);
  // The pick matrix stands on the left, so it acts after the projection and enlarges a piece of
  // the finished picture.
  FProjectionMatrix = MatrixMultiply(APick, Projection);
  FModelViewMatrix = LookAtMatrix(FCamera, FEye, FUp);
  // One inverse for both matrices takes window points straight back to the world; UnprojectWindow
  // checks FInvertible before handing out its result.
  FInvertible = CameraInvert(MatrixMultiply(FProjectionMatrix, FModelViewMatrix), FInverseMatrix);
}

void TCamera::LoadProjection() const {
  // Without a current context nothing is loaded, but the stored matrices still serve the
  // conversions.
  if (!GLContextCurrent()) return;
  GLLoadProjectionMatrix(ToGLMatrix(FProjectionMatrix));
  GLLoadModelViewMatrix(ToGLMatrix(FModelViewMatrix));
}

void TCamera::ApplyProjection() {
  ComputeProjection();
  LoadProjection();
}

void TCamera::CalculateViewRect(const TMaxMin& ABox) {
  // Starts inside out, so the first corner sets all four limits.
  FViewRect = {MaxDouble, MaxDouble, -MaxDouble, -MaxDouble};
  const double W = std::max(1, ViewportWidth()), H = std::max(1, ViewportHeight());
  const double Left = WindowLeft(), Right = WindowRight();
  const double Bottom = WindowBottom(), Top = WindowTop();
  for (const TMVector& Corner : MaxMinCorners(ABox)) {
    // Needs matrices that match the present window. The corners come back as whole pixels, so a
    // box smaller than a pixel can measure 0.
    const TPoint P = WorldToScreen(Corner);
    // Pixels to window units: with 200 pixels across a window from -10 to 10, pixel 150 gives -10
    // + 0.75 * 20 = 5. The line below also turns the pixel row to count from the bottom.
    const double X = Left + P.X / W * (Right - Left);
    const double Y = Bottom + (H - P.Y) / H * (Top - Bottom);
    FViewRect.MinX = std::min(FViewRect.MinX, X);
    FViewRect.MaxX = std::max(FViewRect.MaxX, X);
    FViewRect.MinY = std::min(FViewRect.MinY, Y);
    FViewRect.MaxY = std::max(FViewRect.MaxY, Y);
  }
}

void TCamera::ComputeFrustum() {
  const double W = std::max(1, ViewportWidth()), H = std::max(1, ViewportHeight());
  // Depth 0 is the near plane and 1 the far plane. If the matrices have no inverse, the corners
  // all fall on the eye point, since the returned flag is not looked at.
  auto Corner = [&](double X, double Y, double Z) {
    TMVector P;
    UnprojectWindow(X, Y, Z, P);
    return P;
  };
  TCameraFrustum& F = FFrustum;
  F.NearBottomLeft = Corner(0, 0, 0);
  F.NearTopLeft = Corner(0, H, 0);
  F.NearTopRight = Corner(W, H, 0);
  F.NearBottomRight = Corner(W, 0, 0);
  F.FarBottomLeft = Corner(0, 0, 1);
  F.FarTopLeft = Corner(0, H, 1);
  F.FarTopRight = Corner(W, H, 1);
  F.FarBottomRight = Corner(W, 0, 1);
  TMVector Centre{};
  for (const TMVector& P : {F.NearBottomLeft, F.NearTopLeft, F.NearTopRight, F.NearBottomRight, F.FarBottomLeft,
                            F.FarTopLeft, F.FarTopRight, F.FarBottomRight})
    Centre = Add(Centre, Mul(P, 1.0 / 8));
  // Each side through three of its corners, its normal turned away from the volume's centre.
  auto Side = [&](const TMVector& A, const TMVector& B, const TMVector& C) {
    TMVector N = Unit(Cross(Sub(B, A), Sub(C, A)));
    // Makes the order of the three corners irrelevant to the sign. A point P inside the volume
    // then has Dot(N, P) below the plane's offset.
    if (Dot(N, Sub(Centre, A)) > 0) N = Mul(N, -1);
    return TMPlane{N, Dot(N, A)};
  };
  F.NearClip = Side(F.NearBottomLeft, F.NearTopLeft, F.NearTopRight);
  F.FarClip = Side(F.FarBottomLeft, F.FarTopLeft, F.FarTopRight);
  F.LeftClip = Side(F.NearBottomLeft, F.NearTopLeft, F.FarTopLeft);
  F.RightClip = Side(F.NearBottomRight, F.NearTopRight, F.FarTopRight);
  F.BottomClip = Side(F.NearBottomLeft, F.NearBottomRight, F.FarBottomRight);
  F.TopClip = Side(F.NearTopLeft, F.NearTopRight, F.FarTopRight);
}

void TCamera::Apply() {
  // First, because it sets the aspect ratio and the near and far distances that the projection is
  // built from.
  CalculateClipping();
  ApplyProjection();
  CalculateViewRect(FViewer ? FViewer->BoundBox() : MakeMaxMin(-10, -10, -10, 10, 10, 10));
  ComputeFrustum();
}

void TCamera::ApplyToCanvas(int ACanvasWidth, int ACanvasHeight) {
  CalculateClipping();
  // A canvas without a size gets the viewer's own projection.
  if (ACanvasWidth <= 0 || ACanvasHeight <= 0) {
    ApplyProjection();
    return;
  }
  // Taken before the aspect ratio changes, as WindowWidth() depends on it.
  const double W = WindowWidth(), H = WindowHeight();
  const double A = static_cast<double>(ACanvasWidth) / ACanvasHeight;
  const double SavedAspect = FAspectRatio, SavedHeight = FWindowHeight;
  FAspectRatio = A;
  // Raises the height where the canvas is too narrow for the window's width: a window of 200 x 100
  // on a square canvas needs 200 / 1 * 1.1 = 220, a tenth of it margin.
  if (!(W <= H * A)) FWindowHeight = W / A * 1.1;
  ApplyProjection();
  CalculateViewRect(FViewer ? FViewer->BoundBox() : MakeMaxMin(-10, -10, -10, 10, 10, 10));
  // The viewer gets its aspect ratio and height back, while the matrices stay those of the canvas
  // until the next projection.
  FAspectRatio = SavedAspect;
  FWindowHeight = SavedHeight;
}

void TCamera::ApplyPickPoint(const TPoint& AScreenPoint) {
  // The pick region: 2 x 2 pixels around the pixel, counted from the bottom.
  const double W = std::max(1, ViewportWidth()), H = std::max(1, ViewportHeight());
  const double X = AScreenPoint.X, Y = H - AScreenPoint.Y;
  const double PickSize = 2;
  TMMatrix Pick = IdentityMatrix;
  // Scales the pick region up to the whole picture and shifts its centre to 0. With W = 200 and X
  // = 150 the scale is 100 and the shift -50; that pixel lies at 0.5, so 100 * 0.5 - 50 = 0.
  Pick[0] = W / PickSize;
  Pick[5] = H / PickSize;
  Pick[3] = (W - 2 * X) / PickSize;
  Pick[7] = (H - 2 * Y) / PickSize;
  // The stored matrices keep the pick region afterwards, so conversions refer to it until the
  // projection is computed again.
  ComputeProjection(Pick);
  LoadProjection();
}

// ---------------------------------------------------------------------------------------------
// Conversions

TMVector TCamera::ProjectToWindow(const TMVector& P) const {
  const TVector4 Eye = CameraTransform4(FModelViewMatrix, {P.X, P.Y, P.Z, 1});
  const TVector4 Clip = CameraTransform4(FProjectionMatrix, Eye);
  const double W = std::max(1, ViewportWidth()), H = std::max(1, ViewportHeight());
  // In perspective mode a point level with the camera has a divisor of 0. The tiny substitute
  // gives a huge coordinate, which CameraRoundPixel cuts to its limit.
  const double Wc = Clip[3] != 0 ? Clip[3] : 1e-300;
  return {(Clip[0] / Wc + 1) * W / 2, (Clip[1] / Wc + 1) * H / 2, (Clip[2] / Wc + 1) / 2};
}

// The reverse of ProjectToWindow: pixels and depth go back to -1 .. 1, then through the inverse
// matrix and the division by the fourth coordinate. On failure Result is the eye point, so callers
// that ignore the flag still get a defined point.
bool TCamera::UnprojectWindow(double WX, double WY, double WZ, TMVector& Result) const {
  const double W = std::max(1, ViewportWidth()), H = std::max(1, ViewportHeight());
  const TVector4 R = CameraTransform4(FInverseMatrix, {2 * WX / W - 1, 2 * WY / H - 1, 2 * WZ - 1, 1});
  if (!FInvertible || R[3] == 0 || !std::isfinite(R[3])) {
    Result = FEye;
    return false;
  }
  Result = {R[0] / R[3], R[1] / R[3], R[2] / R[3]};
  return true;
}

TPoint TCamera::WorldToScreen(double X, double Y, double Z) const {
  const TMVector Window = ProjectToWindow({X, Y, Z});
  // Rounded before the row is turned over, so ties go to even as counted from the bottom: with 101
  // rows a height of 2.5 gives 2 and row 99, while rounding 98.5 would give 98.
  return {CameraRoundPixel(Window.X), ViewportHeight() - CameraRoundPixel(Window.Y)};
}

TPoint TCamera::WorldToScreen(const TRPoint& Point) const { return WorldToScreen(Point.X, Point.Y, Point.Z); }
TPoint TCamera::WorldToScreen(const TMVector& Point) const { return WorldToScreen(Point.X, Point.Y, Point.Z); }

TMVector TCamera::ScreenToWorld(double X, double Y, double Depth) const {
  TMVector P;
  UnprojectWindow(X, ViewportHeight() - Y, Depth, P);
  // In a view along an axis the coordinate on that axis is set to 0, which places the point on the
  // principal plane. Other views keep the point at the given depth.
  switch (ViewPlane()) {
  case opXY: P.Z = 0; break;
  case opYZ: P.X = 0; break;
  case opZX: P.Y = 0; break;
  default: break;
  }
  return P;
}

TMVector TCamera::ScreenToWorld(const TPoint& Point) const { return ScreenToWorld(Point.X, Point.Y, 0); }

TMVectorLine TCamera::MouseRay(int X, int Y) {
  // Refreshes the matrices, so a pick region left by ApplyPickPoint does not bend the ray.
  ComputeProjection();
  const double WY = ViewportHeight() - Y;
  TMVector Near, Far;
  UnprojectWindow(X, WY, 0, Near);
  UnprojectWindow(X, WY, 1, Far);
  TMVector D = Unit(Sub(Far, Near));
  // Near and far coincide when the matrices cannot be inverted, as both are then the eye point.
  if (IsZero(D)) D = Direction();
  return {Near, D};
}

TMVectorLine TCamera::MouseRay(const TPoint& APoint) { return MouseRay(APoint.X, APoint.Y); }

// World units per pixel at a location, found by projecting it together with a second point a tenth
// of the window height to the right and up. In an orthographic window 100 units and 500 pixels
// high, the second point is 14.14 units and about 70.7 pixels away, giving 0.2. While the viewer
// is measuring, the answer is 0.
double TCamera::ScaleAt(const TMVector& ALocation) {
  if (FViewer && FViewer->Measuring()) return 0;
  const TMVector F = Unit(Sub(FEye, FCamera));
  const TMVector S = Unit(Cross(F, FUp));
  const TMVector U = Unit(Cross(S, F));
  const double K = WindowHeight() / 10;
  const TMVector Other = Add(ALocation, Add(Mul(S, K), Mul(U, K)));
  const TPoint A = WorldToScreen(ALocation), B = WorldToScreen(Other);
  // Both points on one pixel: they lie within one pixel of each other, so one pixel spans at
  // least their distance.
  const double Pixels = std::max(1.0, std::hypot(double(A.X) - B.X, double(A.Y) - B.Y));
  return Len(Sub(Other, ALocation)) / Pixels;
}

TMVector TCamera::ScreenToWorld(const TMVector& InitialWorldPoint, const TPoint& ScreenPoint,
                                const TMVector& ADirection) {
  // Comes before the plain conversion, because MouseRay renews the matrices that the conversion
  // reads.
  const TMVectorLine R = MouseRay(ScreenPoint);
  const TMVector Q = ScreenToWorld(ScreenPoint);
  const TMVector D = Unit(ADirection);
  if (IsZero(D)) return Q;
  // The limit corresponds to about 0.8 degrees: nearer to the ray than that, a small mouse
  // movement would throw the point far along the direction, so the plain conversion is used.
  if (std::fabs(Dot(Unit(R.Direction), D)) < 1 - 1e-4) return NearestOnLineToRay({InitialWorldPoint, D}, R, Q);
  return Q;
}

TMVector TCamera::ScreenToWorld(const TMVector& InitialWorldPoint, const TPoint& ScreenPoint,
                                TEditDirection AEditDirection) {
  const TMVectorLine R = MouseRay(ScreenPoint);
  const TMVector Q = ScreenToWorld(ScreenPoint);
  auto InPlane = [&](const TMVector& Normal) {
    // A ray along the plane cannot meet it: the point stays where the drag started.
    const TLinePlaneIntersection I = LinePlaneIntersection(R, PlaneFromNormalAndPoint(Normal, InitialWorldPoint));
    return I.Parallel ? InitialWorldPoint : I.Point;
  };
  auto OnAxis = [&](const TMVector& Axis) {
    if (std::fabs(Dot(Axis, Unit(R.Direction))) <= 1 - 1e-9)
      return NearestOnLineToRay({InitialWorldPoint, Axis}, R, InitialWorldPoint);
    return InitialWorldPoint;
  };
  switch (AEditDirection) {
  // The plane through the start point that faces the camera: the drag leaves the point's depth
  // along the line of sight unchanged.
  case edAll: return InPlane(Direction());
  case edXY: return InPlane(ZAxis);
  case edYZ: return InPlane(XAxis);
  case edZX: return InPlane(YAxis);
  case edX: return OnAxis(XAxis);
  case edY: return OnAxis(YAxis);
  case edZ: return OnAxis(ZAxis);
  default: return Q; // edPlane and edVector carry no plane or vector here
  }
}

TMVector TCamera::ScreenToWorld(const TMVector& InitialWorldPoint, const TPoint& ScreenPoint,
                                const TEditFrame& AEditFrame) {
  const TMVectorLine R = MouseRay(ScreenPoint);
  const TMVector Q = ScreenToWorld(ScreenPoint);
  const TMVector RD = Unit(R.Direction);
  auto OnLine = [&](const TMVector& D) {
    // A line along the ray has no nearest point: the start point, not an error in mid-drag.
    return NearestOnLineToRay({InitialWorldPoint, D}, R, InitialWorldPoint);
  };
  auto InPlane = [&](const TMVector& ANormal) {
    const TMVector N = Unit(ANormal);
    // Without a usable normal there is no plane to drag in, so the plain conversion answers.
    if (IsZero(N)) return Q;
    const TMPlane Plane = PlaneFromNormalAndPoint(N, InitialWorldPoint);
    // The product is the sine of the angle between ray and plane, so this holds below 20 degrees,
    // at about 0.342. Intersecting there would turn small mouse movements into long jumps.
    if (std::fabs(Dot(N, RD)) < std::sin(20 * DegreesToRadians)) {
      // The ray grazes the plane: follow the line where it meets the principal plane across the
      // ray instead.
      const TMPlane Across = PlaneFromNormalAndPoint(DominantAxis(RD), InitialWorldPoint);
      const TMVectorLine Line = IntersectionOfTwoPlanes(Plane, Across);
      // The line must exist and must not run along the ray; otherwise the ordinary intersection
      // below is tried.
      if (!IsZero(Line.Direction) && Len(Cross(Unit(Line.Direction), RD)) >= 1e-6)
        return NearestOnLineToRay(Line, R, InitialWorldPoint);
    }
    const TLinePlaneIntersection I = LinePlaneIntersection(R, Plane);
    if (!I.Parallel) return I.Point;
    // A parallel ray does not cross the plane: its point nearest to the start is dropped onto the
    // plane, so the drag still follows the mouse.
    return ProjectPointOntoPlane(Plane, PointOnLineClosestToPoint(R, InitialWorldPoint));
  };
  switch (AEditFrame.Direction) {
  case edX: return OnLine(XAxis);
  case edY: return OnLine(YAxis);
  case edZ: return OnLine(ZAxis);
  case edVector: return OnLine(AEditFrame.Vector);
  case edAll: return InPlane(Direction());
  case edXY: return InPlane(ZAxis);
  case edYZ: return InPlane(XAxis);
  case edZX: return InPlane(YAxis);
  case edPlane: return InPlane(AEditFrame.Plane.Normal);
  default: return Q;
  }
}

// ---------------------------------------------------------------------------------------------
// Edit directions of the view

TEditDirections TCamera::EditPlaneDirections() const {
  switch (ViewPlane()) {
  case opXY: return {edXY};
  case opYZ: return {edYZ};
  case opZX: return {edZX};
  default: break;
  }
  const TMVector D = Direction();
  // A plane is offered when its normal lies within 60 degrees of the line of sight, a component of
  // at least 0.5. Direction (0.6, 0, 0.8) gives edXY and edYZ. The largest component of a unit
  // vector is at least 0.577, so a proper direction leaves at least one plane.
  TEditDirections Result{edXY, edZX};
  if (std::fabs(D.X) >= 0.5) Result.Include(edYZ);
  if (std::fabs(D.Y) < 0.5) Result.Exclude(edZX);
  if (std::fabs(D.Z) < 0.5) Result.Exclude(edXY);
  return Result;
}

TEditDirections TCamera::EditDirections() const {
  switch (ViewPlane()) {
  case opXY: return {edAll, edXY, edX, edY};
  case opYZ: return {edAll, edYZ, edY, edZ};
  case opZX: return {edAll, edZX, edX, edZ};
  default: break;
  }
  const TMVector D = Direction();
  TEditDirections Result = EditPlaneDirections();
  Result.Include(edX);
  Result.Include(edY);
  Result.Include(edZ);
  // An axis within 30 degrees of the line of sight appears at less than half its length and is
  // dropped. Two components of a unit vector cannot both exceed this limit, so at least two axes
  // remain.
  constexpr double Cos30 = 0.866025403784439;
  if (std::fabs(D.X) > Cos30) Result.Exclude(edX);
  if (std::fabs(D.Y) > Cos30) Result.Exclude(edY);
  if (std::fabs(D.Z) > Cos30) Result.Exclude(edZ);
  return Result;
}

TEditDirection TCamera::SelectEditDirection() const {
  switch (ViewPlane()) {
  case opXY: return edXY;
  case opYZ: return edYZ;
  case opZX: return edZX;
  default: break;
  }
  const TMVector D = Direction();
  if (IsZero(D)) return edAll;
  const double X = std::fabs(D.X), Y = std::fabs(D.Y), Z = std::fabs(D.Z);
  // Chooses the plane most nearly facing the camera, by the largest component. Equal components
  // favour edXY, because the other planes need a strictly larger one.
  TEditDirection Result = X > Z ? edYZ : edXY;
  if (Y > std::max(X, Z)) Result = edZX;
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Zooming and transforming

void TCamera::LevelUp(const TMVector& D) {
  // Takes the roll out of the picture for the view direction D. An up vector that is practically
  // horizontal, as in a plan view, is left alone, since its sign would not tell which way is up.
  const double UpZ = Dot(FUp, ZAxis);
  TMVector S;
  if (UpZ > 1e-4)
    S = Unit(Cross(D, ZAxis));
  else if (UpZ < -1e-4)
    S = Unit(Cross(ZAxis, D)); // an upside-down picture stays upside down
  else
    return;
  if (IsZero(S)) return; // looking straight up or down: no horizon to level
  FUp = Unit(Cross(S, D));
}

void TCamera::ZoomBoundBox(const TMaxMin& ABoundBox) {
  if (ABoundBox.Unassigned()) return;
  // Read before FEye changes, as Direction() is derived from it.
  const TMVector D = Direction();
  if (IsZero(D)) return;
  const TMVector Centre = ABoundBox.Centre();
  const double Radius = Len(Sub(TMVector{ABoundBox.MaxX, ABoundBox.MaxY, ABoundBox.MaxZ}, Centre));
  if (!std::isfinite(Radius)) return;
  FEye = Centre;
  // Distance at which the sphere around the box fits the field of view, with 1 % to spare: radius
  // 10 and 60 degrees give 10.1 / 0.5 = 20.2. A box of no size takes the camera's present distance
  // from the box's centre.
  const double Distance =
      Radius > 0 ? 1.01 * Radius / std::sin(EffectiveFieldOfView() * DegreesToRadians / 2) : DepthOfView();
  FCamera = Sub(FEye, Mul(D, Distance));
  if (FMode == cmPerspective) {
    // CalculateClosestCamera reads the far distance, which must belong to the camera position just
    // set.
    CalculateClipping();
    ComputeProjection();
    // Kept before the camera moves: the eye point is later put where the new line of sight crosses
    // this plane, so the view direction is preserved.
    const TMPlane E = EyePlane();
    FCamera = CalculateClosestCamera(ABoundBox);
    const TLinePlaneIntersection I = LinePlaneIntersection({FCamera, D}, E);
    if (!I.Parallel) FEye = I.Point;
    LevelUp(D);
    return;
  }
  // The box is measured in pixels below, so the matrices must match the camera just placed.
  CalculateClipping();
  ComputeProjection();
  CalculateViewRect(ABoundBox);
  // The box has shrunk to less than can be measured in pixels, or is seen edge on. The window is
  // set to the box's largest extent and the box measured again.
  if (ViewHeight() < 1e-9) {
    const TMVector Ext = ABoundBox.Extents();
    const double Largest = std::max({Ext.X, Ext.Y, Ext.Z});
    if (Largest > 0) FWindowHeight = Largest;
    CalculateClipping();
    ComputeProjection();
    CalculateViewRect(ABoundBox);
  }
  const double W = ViewWidth(), H = ViewHeight();
  if (!(W > 0) && !(H > 0)) return; // a box that shows no size keeps the window
  // Fits the tighter side with a margin of a tenth. A view 30 wide and 10 high at aspect 2 is too
  // wide, so the height becomes 33 / 2 = 16.5 and the width 33.
  if (!(H > 0) || W / H >= FAspectRatio)
    FWindowHeight = W * 1.1 / FAspectRatio;
  else
    FWindowHeight = H * 1.1;
}

TMVector TCamera::CalculateClosestCamera(const TMaxMin& ABoundBox) {
  const TMVector D = Direction();
  // Only the directions from the camera to these corners matter; they give the slopes of the four
  // sides.
  const TCameraRect R = ViewRectangleAt(FFarClip);
  const auto Corners = MaxMinCorners(ABoundBox);
  // A side plane through the camera and two corners of the far rectangle, its normal pointing
  // out of the frustum, moved out until the whole box lies inside it.
  auto Side = [&](const TMVector& A, const TMVector& B) {
    TMVector N = Unit(Cross(Sub(A, FCamera), Sub(B, FCamera)));
    if (Dot(N, Sub(R.Centre, FCamera)) > 0) N = Mul(N, -1);
    double Offset = -MaxDouble;
    for (const TMVector& C : Corners) Offset = std::max(Offset, Dot(N, C));
    return TMPlane{N, Offset};
  };
  const TMPlane Left = Side(R.TopLeft, R.BottomLeft), Right = Side(R.TopRight, R.BottomRight);
  const TMPlane Top = Side(R.TopLeft, R.TopRight), Bottom = Side(R.BottomLeft, R.BottomRight);
  // The left and right planes meet in one line, top and bottom in another. The two lines need not
  // meet, so the starting point is taken midway between them.
  const TMVectorLine LeftRight = IntersectionOfTwoPlanes(Left, Right);
  const TMVectorLine TopBottom = IntersectionOfTwoPlanes(Top, Bottom);
  TMVector Apex = FCamera;
  if (!IsZero(LeftRight.Direction) && !IsZero(TopBottom.Direction)) {
    const TClosestApproach K = ClosestPointsOfTwoLines(LeftRight, TopBottom);
    Apex = K.Kind == 0 ? Mul(Add(LeftRight.Base, TopBottom.Base), 0.5) : Mul(Add(K.Point1, K.Point2), 0.5);
  }
  auto LinePlaneT = [&](const TMPlane& P) {
    const double B = Dot(P.Normal, D);
    // A side parallel to the line of sight has no crossing point, and the division would blow up.
    if (std::fabs(B) < 1e-12)
      throw Exception("TCamera.CalculateClosestCamera.LinePlaneT: Intersection attempted with a line parallel to plane");
    return (P.Offset - Dot(P.Normal, Apex)) / B;
  };
  // The smallest value lies farthest back along D, which is the only one of the four that
  // satisfies all sides. With 2 for left and right and -1 for top and bottom, the camera goes 1
  // back from the starting point.
  const double T = std::min({LinePlaneT(Left), LinePlaneT(Right), LinePlaneT(Top), LinePlaneT(Bottom)});
  return Add(Apex, Mul(D, T));
}

void TCamera::ZoomRectangle(const TRect& ARect) {
  // The rectangle may have been dragged in any direction, so its sides are put in order first.
  const TRect N{std::min(ARect.Left, ARect.Right), std::min(ARect.Top, ARect.Bottom),
                std::max(ARect.Left, ARect.Right), std::max(ARect.Top, ARect.Bottom)};
  const TMVector D = Direction();
  // Read before the eye point moves, so the orthographic branch can restore the same distance.
  const double DepthBefore = DepthOfView();
  const TMVector Centre = ScreenToWorld((N.Left + N.Right) / 2.0, (N.Top + N.Bottom) / 2.0, 0);
  const TMVector TopLeft = ScreenToWorld(N.Left, N.Top, 0);
  const TMVector BottomLeft = ScreenToWorld(N.Left, N.Bottom, 0);
  const TMVector TopRight = ScreenToWorld(N.Right, N.Top, 0);
  const double WorldWidth = Len(Sub(TopLeft, TopRight)), WorldHeight = Len(Sub(TopLeft, BottomLeft));
  // Tells which side limits the zoom; a rectangle without height counts as wide, avoiding a
  // division by zero.
  const bool Wide = !(WorldHeight > 0) || WorldWidth / WorldHeight >= FAspectRatio;
  if (FMode == cmPerspective) {
    if (!FViewer) return;
    const TZoomRectResults Found = FViewer->MeasureZoomRectangle(N);
    // With nothing found in the rectangle there is no depth to aim at, and the view stays as it
    // is.
    if (Found.VertexCount <= 0) return;
    const TMVector NewEye = Found.Extents.Centre();
    // The share of the window that the rectangle fills: 200 of 800 pixels gives 0.25, and the
    // point below then lies a quarter of the way from the average vertex to the camera.
    const double M = Wide ? double(N.Width()) / std::max(1, ViewportWidth())
                          : double(N.Height()) / std::max(1, ViewportHeight());
    const TMVector P = Add(Mul(Found.AverageVertex, 1 - M), Mul(FCamera, M));
    const double Distance = Len(Sub(NewEye, P));
    if (!(Distance > 0) || !std::isfinite(Distance)) return;
    FEye = NewEye;
    // Uses the saved direction: the zoom moves and nears the camera without turning the view.
    FCamera = Sub(FEye, Mul(D, Distance));
    return;
  }
  // The window height that just holds the rectangle: one 30 units wide at aspect 1.5 needs 20.
  const double Height = Wide ? WorldWidth / FAspectRatio : WorldHeight;
  if (!(Height > 0) || !std::isfinite(Height)) return;
  FWindowHeight = Height;
  // Slides the eye point within its old plane to the middle of the rectangle, so the view shifts
  // sideways and not in depth.
  const TLinePlaneIntersection I = LinePlaneIntersection({Centre, D}, EyePlane());
  if (!I.Parallel) FEye = I.Point;
  FCamera = Sub(FEye, Mul(D, DepthBefore));
}

void TCamera::Transform(const TMMatrix& AMatrix) {
  FCamera = TransformPoint(AMatrix, FCamera);
  // The up vector travels as the tip of an arrow at the eye point, because the matrix may also
  // move points; subtracting the new eye point leaves the turned direction. The tip must be taken
  // before FEye is replaced.
  const TMVector UpTip = TransformPoint(AMatrix, Add(FEye, FUp));
  FEye = TransformPoint(AMatrix, FEye);
  const TMVector Up = Unit(Sub(UpTip, FEye));
  // A matrix that collapses the arrow leaves the old up vector in place.
  if (!IsZero(Up)) FUp = Up;
  LevelUp(Direction());
  if (FViewer) FViewer->Render();
}

void TCamera::Draw(IGraphics& View) {
  const double Depth = DepthOfView();
  // In perspective mode the rectangle at distance 0 is a single point, so the joining lines form a
  // pyramid; in orthographic mode they form a box.
  const TCameraRect AtCamera = ViewRectangleAt(0), AtEye = ViewRectangleAt(Depth);
  const TCameraRect AtNear = ViewRectangleAt(FNearClip), AtFar = ViewRectangleAt(FFarClip);
  auto Frame = [&View](const TCameraRect& R) {
    View.LineStart(R.TopLeft);
    View.LineNext(R.TopRight);
    View.LineNext(R.BottomRight);
    View.LineNext(R.BottomLeft);
    View.LineNext(R.TopLeft);
    View.LineFinish();
  };
  auto Join = [&View](const TCameraRect& A, const TCameraRect& B) {
    View.Line(A.TopLeft, B.TopLeft);
    View.Line(A.TopRight, B.TopRight);
    View.Line(A.BottomLeft, B.BottomLeft);
    View.Line(A.BottomRight, B.BottomRight);
  };
  // Remembered so that the caller's line style is back in force after the dotted clipping volume.
  const TPenStyle Saved = View.GetLineStyle();
  View.Line(FCamera, FEye);
  Join(AtCamera, AtEye);
  Frame(AtCamera);
  Frame(AtEye);
  View.SetLineStyle(psDot); // the stipple $F0F0
  Join(AtNear, AtFar);
  Frame(AtNear);
  Frame(AtFar);
  View.SetLineStyle(Saved);
}

} // namespace hulvane
