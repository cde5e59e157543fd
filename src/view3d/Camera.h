#pragma once
// The camera of a 3D view: where it looks from and how it projects (a camera position, a target
// point and an up vector, parallel or perspective projection), clipping distances fitted to the
// scene each frame, and the mapping between client pixels and world points, also constrained to
// edit planes and directions. The projection and look-at matrices, projection and unprojection
// are computed here; the view only loads them into OpenGL, so every conversion answers without
// a rendering context. The navigation gestures (zoom, pan, rotations, field of view, fly, scroll
// bars, 3D mouse) are at the end of the class.
//
// Screen points are client pixels, origin top-left, Y downwards; "window" coordinates below are
// OpenGL's, Y upwards.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/EditDirections.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

class TOpenGLView;

enum TCameraMode : uint8_t { cmParallel, cmPerspective };

// A rectangle across the line of sight, in world coordinates.
struct TCameraRect {
  TMVector TopLeft, TopRight, BottomLeft, BottomRight, Centre;
  double Width = 0, Height = 0;
};

// One snapshot of a camera (the view's camera history).
struct TCameraInfo {
  TCameraMode Mode = cmPerspective;
  TMVector Camera, Eye, Up;
  double FieldOfView = 0, WindowHeight = 0;
};

// The camera history: the newest snapshot on top; it owns its entries.
class TCameraInfoStack {
public:
  void Push(std::unique_ptr<TCameraInfo> AInfo);
  std::unique_ptr<TCameraInfo> Pop(); // nullptr when empty
  TCameraInfo* Peek() const;          // nullptr when empty
  int Count() const { return static_cast<int>(FList.size()); }

private:
  std::vector<std::unique_ptr<TCameraInfo>> FList;
};

class TCamera {
public:
  // A perspective projection whose field of view is below this (in degrees) is computed with
  // this one: a zero angle has no finite projection and no distance at which a box fits.
  static constexpr double MinimumEffectiveFieldOfView = 0.01;

  // AViewer supplies the client size, the scene's box, the measuring state and the renders; it
  // is not owned and may be nullptr (then the viewport is 1 x 1 and nothing is rendered).
  explicit TCamera(TOpenGLView* AViewer);
  TCamera(const TCamera&) = delete;
  TCamera& operator=(const TCamera&) = delete;

  // Mode, camera, target, up, field of view and window height.
  void Assign(const TCameraInfo& ACameraPosition);
  void Assign(TCamera& ACamera);
  std::unique_ptr<TCameraInfo> CameraInfo();

  // ---- State
  TCameraMode Mode() const { return FMode; }
  // A change of mode keeps the size of the far cross-section: the window height becomes the
  // perspective's far-plane height.
  void SetMode(TCameraMode Value);
  const TMVector& Camera() const { return FCamera; } // the eye of the look-at transformation
  void SetCamera(const TMVector& Value) { FCamera = Value; }
  const TMVector& Eye() const { return FEye; } // the target looked at
  void SetEye(const TMVector& Value) { FEye = Value; }
  const TMVector& Up() const { return FUp; }
  void SetUp(const TMVector& Value) { FUp = Value; }
  TMVector Direction() const; // unit(target - camera)
  void SetDirection(const TMVector& Value); // the camera stays, the target moves
  double DepthOfView() const;
  void SetDepthOfView(double Value); // the target stays, the camera moves
  double FieldOfView() const { return FFieldOfView; } // vertical, degrees
  void SetFieldOfView(double Value);                  // clamped to 0..90
  double AspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(double Value) { FAspectRatio = Value; }
  double NearClip() const { return FNearClip; }
  double FarClip() const { return FFarClip; }
  // In perspective recomputed (and stored) from the field of view and the far distance.
  double WindowHeight();
  void SetWindowHeight(double Value) { FWindowHeight = Value; }
  double WindowWidth();
  double WindowLeft();
  double WindowRight();
  double WindowTop() const { return FWindowHeight / 2; }     // the stored height
  double WindowBottom() const { return -FWindowHeight / 2; } // the stored height
  const TFloatRect& ViewRect() const { return FViewRect; }    // the scene in window units
  double ViewLeft() const { return FViewRect.MinX; }
  double ViewBottom() const { return FViewRect.MinY; }
  double ViewRight() const { return FViewRect.MaxX; }
  double ViewTop() const { return FViewRect.MaxY; }
  double ViewWidth() const { return FViewRect.MaxX - FViewRect.MinX; }
  double ViewHeight() const { return FViewRect.MaxY - FViewRect.MinY; }
  int ViewportWidth() const;  // the view's client width; 0 without a view
  int ViewportHeight() const;
  int ViewportX() const { return ViewportWidth() / 2; } // the viewport's centre
  int ViewportY() const { return ViewportHeight() / 2; }
  TMPlane CameraPlane() const; // normal Direction, through the camera
  TMPlane EyePlane() const;    // through the target
  TMPlane NearPlane() const;
  TMPlane FarPlane() const;
  TMVectorLine CameraLine() const;
  // opXY, opYZ, opZX when the direction is exactly along Z, X, Y; else opXYZ.
  TOrthogonalPlane ViewPlane() const;
  TMPlane AxisPlane() const; // normal the axis of the direction's largest component
  TMVector ScreenXVector();  // half the visible width at the target, pointing right
  TMVector ScreenYVector();  // half the visible height at the target, pointing up
  const TMVector& RotationPoint() const { return FRotationPoint; }
  void SetRotationPoint(const TMVector& Value) { FRotationPoint = Value; }
  const TMVector& RotatingPoint() const { return FRotatingPoint; }
  const TCameraFrustum& Frustum() const { return FFrustum; }
  int RotateDirection() const { return FRotateDirection; }

  // ---- Frames and projection
  // Perspective: sin(fov) d / 2 (the sine of the whole angle); parallel: half the window height.
  double HalfViewHeightAt(double D) const;
  double HalfViewWidthAt(double D) const;
  TCameraRect ViewRectangleAt(double D) const;
  void CalculateClipping(); // aspect ratio from the view, near and far from the scene's box
  void ApplyProjection();   // computes the matrices and loads them into the current context
  void CalculateViewRect(const TMaxMin& ABox);
  void Apply(); // clipping, projection, the scene's view rectangle and the frustum
  // The projection of a canvas of the given size (printing), left loaded.
  void ApplyToCanvas(int ACanvasWidth, int ACanvasHeight);
  // The projection narrowed to 2 x 2 pixels around a pixel (picking).
  void ApplyPickPoint(const TPoint& AScreenPoint);
  // Row-major, as TMMatrix; OpenGL receives them transposed.
  const TMMatrix& ProjectionMatrix() const { return FProjectionMatrix; }
  const TMMatrix& ModelViewMatrix() const { return FModelViewMatrix; }

  // ---- Conversions
  TPoint WorldToScreen(double X, double Y, double Z) const;
  TPoint WorldToScreen(const TRPoint& Point) const;
  TPoint WorldToScreen(const TMVector& Point) const;
  // Depth 0 is the near plane; in a principal view the coordinate along the view axis is 0.
  TMVector ScreenToWorld(double X, double Y, double Depth) const;
  TMVector ScreenToWorld(const TPoint& Point) const;
  // The mouse position constrained: along a direction through the start point, by an edit
  // direction, or by an edit frame. A constraint that the mouse ray cannot meet gives the start
  // point (lines parallel to the ray) or the near-plane point under the mouse.
  TMVector ScreenToWorld(const TMVector& InitialWorldPoint, const TPoint& ScreenPoint,
                         const TMVector& ADirection);
  TMVector ScreenToWorld(const TMVector& InitialWorldPoint, const TPoint& ScreenPoint,
                         TEditDirection AEditDirection);
  TMVector ScreenToWorld(const TMVector& InitialWorldPoint, const TPoint& ScreenPoint,
                         const TEditFrame& AEditFrame);
  // The pixel's line of sight: based on the near plane, unit direction into the scene.
  TMVectorLine MouseRay(int X, int Y);
  TMVectorLine MouseRay(const TPoint& APoint);
  // World length of one pixel at a location; 0 while the view measures.
  double ScaleAt(const TMVector& ALocation);

  // ---- Edit directions of the view
  TEditDirections EditDirections() const;
  TEditDirections EditPlaneDirections() const;
  TEditDirection SelectEditDirection() const;

  // ---- Zooming and transforming (the caller pushes the history)
  void ZoomBoundBox(const TMaxMin& ABoundBox);
  // The nearest camera position, along the current direction, from which the box fills the
  // perspective frustum.
  TMVector CalculateClosestCamera(const TMaxMin& ABoundBox);
  void ZoomRectangle(const TRect& ARect);
  void Transform(const TMMatrix& AMatrix); // renders the view
  // The viewing volume through a drawing surface: solid the target's frame, dotted the clipping
  // frames.
  void Draw(IGraphics& View);

  // ---- Navigation: Begin at the press, Do for each move (from the gesture's start state, so a
  // gesture does not drift), End at the release.
  void ZoomIn();
  void ZoomOut();
  void ZoomIn(int X, int Y);
  void ZoomOut(int X, int Y);
  void BeginZoom(int X, int Y);
  void DoZoom(int X, int Y);
  void EndZoom(int X, int Y);
  void BeginPan(int X, int Y);
  void DoPan(int X, int Y);
  void EndPan(int X, int Y);
  void BeginRotateView(int X, int Y);
  void DoRotateView(int X, int Y, TShiftState Shift);
  void EndRotateView(int X, int Y);
  void BeginRotatePoint(int X, int Y);
  void DoRotatePoint(int X, int Y, TShiftState Shift);
  void EndRotatePoint(int X, int Y);
  void BeginRotateWorld(int X, int Y);
  void DoRotateWorld(int X, int Y, TShiftState Shift);
  void EndRotateWorld(int X, int Y);
  void BeginRotateCamera(int X, int Y);
  void DoRotateCamera(int X, int Y, TShiftState Shift);
  void EndRotateCamera(int X, int Y);
  void BeginFieldOfView(int X, int Y);
  void DoFieldOfView(int X, int Y);
  void EndFieldOfView(int X, int Y);
  // Flying: the view runs a 25 ms timer between BeginFly and EndFly and calls FlyStep with the
  // seconds elapsed since the previous step, then renders.
  void BeginFly(int X, int Y);
  void DoFly(int X, int Y);
  void EndFly(int X, int Y);
  void FlyStep(double ElapsedSeconds);
  const TMVector& Drive() const { return FDrive; }
  // Scroll bar positions run from 0 to 20000.
  void BeginHScroll(int Position);
  void DoHScroll(int Position);
  void EndHScroll(int Position);
  void BeginVScroll(int Position);
  void DoVScroll(int Position);
  void EndVScroll(int Position);
  void Begin3DMouse(const T3DMouseTransformation& MouseTransformation);
  void Do3DMouse(const T3DMouseTransformation& MouseTransformation);
  void End3DMouse(const T3DMouseTransformation& MouseTransformation);
  // The camera motion of one 3D-mouse report: translations in the frame of the screen axes at
  // the axis point, the rotation about an axis through the rotation point.
  TMMatrix Mouse3DTransformation(const T3DMouseTransformation& MouseTransformation,
                                 const TMVector& CameraAxisPoint,
                                 const TMVector& ModelRotationPoint);

private:
  double EffectiveFieldOfView() const;
  void ComputeProjection(const TMMatrix& APick = IdentityMatrix); // matrices only, nothing loaded
  void LoadProjection() const; // into the current OpenGL context, if any
  TMVector ProjectToWindow(const TMVector& P) const; // OpenGL window coordinates, Y up
  bool UnprojectWindow(double WX, double WY, double WZ, TMVector& Result) const;
  void ComputeFrustum();
  void LevelUp(const TMVector& D); // the up vector turned upright about the direction
  // The zoom factor of a drag from the gesture's start row; 1 without a viewport height.
  double DragFactor(int Y) const;
  void ZoomByFactor(double K); // one zoom step about the gesture's mouse point
  void StartRotation(int X, int Y);
  TMMatrix DragRotation(int X, int Y, TShiftState Shift, double AngleScale);
  void ScaleNearRectangleAbout(const TCameraRect& ARect, const TMVector& ACentre, double K,
                               const TMVector& AInitialEye, const TMVector& AInitialCamera);

  TCameraMode FMode = cmPerspective;
  TMVector FCamera{0, 0, 1};
  TMVector FEye{0, 0, 0};
  TMVector FUp{0, 1, 0};
  double FNearClip = 0.01, FFarClip = 100;
  double FFieldOfView = 35;
  double FAspectRatio = 1.2;
  double FWindowHeight = 20;
  TFloatRect FViewRect;
  TOpenGLView* FViewer = nullptr;
  int FRotateDirection = 0;
  TMVector FRotationPoint;
  TMVector FRotatingPoint;
  TCameraFrustum FFrustum;
  TMMatrix FProjectionMatrix = IdentityMatrix;
  TMMatrix FModelViewMatrix = IdentityMatrix;
  TMMatrix FInverseMatrix = IdentityMatrix; // of projection x modelview
  bool FInvertible = true;
  double FInitialDepthOfView = 0, FInitialFieldOfView = 0;
  TPoint FInitialMouse;
  TMVector FInitialEye, FInitialEyeX, FInitialEyeY, FInitialDirection, FInitialNearMouse,
      FInitialCamera, FInitialUp;
  TMVector FDrive;
  TMVector FInitialWorldCentre;
  double FInitialWindowWidth = 0, FInitialViewWidth = 0, FInitialViewLeft = 0;
  double FInitialWindowHeight = 0, FInitialViewHeight = 0, FInitialViewTop = 0;
  TCameraRect FInitialView;
};

} // namespace hulvane
