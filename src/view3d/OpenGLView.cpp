/*
 * Holds the part of the 3D view that makes no OpenGL call itself: camera history, interaction
 * mode, cursor, hint text and the hosted editor. A change of mode or editor is stored in the
 * shared fields first and then shown through virtual operations that the window implements. The
 * camera history works only once vsInitialised is set, and coordinate conversions are handed to
 * the camera.
 */
#include "view3d/OpenGLView.h"

#include "foundation/Exception.h"
#include "kernel/CurveAnalysis.h"
#include "view3d/ViewCursors.h"

namespace hulvane {
namespace {

// Curvature tufts and other kernel drawing take the OpenGL path in a 3D view and the drawing
// contract on every other surface; the first view tells the kernel which is which.
void InstallCanvasViewQuery() {
  // A static local is initialised once per process, so further views find the query installed.
  static const bool Installed = [] {
    SetCanvasViewQuery([](IGraphics& View) { return dynamic_cast<TOpenGLView*>(&View) == nullptr; });
    return true;
  }();
  (void)Installed;
}

} // namespace

// The camera and the grid receive this before any derived class is constructed, so their
// constructors must not call the view's pure virtual operations.
TOpenGLView::TOpenGLView()
    : FCamera(std::make_unique<TCamera>(this)), FGrid(std::make_unique<TViewGrid>(this)) {
  FBoundBox.Clear();
  InstallCanvasViewQuery();
}

TOpenGLView::~TOpenGLView() = default;

TMaxMin TOpenGLView::BoundBox() const {
  // One positive extent is enough: a box of 5 by 0 by 0 is returned as it is, while a single
  // point, 0 by 0 by 0, gives the default cube.
  const bool HasExtent =
      FBoundBox.MaxX - FBoundBox.MinX > 0 || FBoundBox.MaxY - FBoundBox.MinY > 0 || FBoundBox.MaxZ - FBoundBox.MinZ > 0;
  return HasExtent ? FBoundBox : MakeMaxMin(-10, -10, -10, 10, 10, 10);
}

std::string InteractionModeHelpText(TInteractionMode Mode, TCameraMode Projection) {
  switch (Mode) {
  case imUser: return "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection";
  case imPan: return "Left Click to Pan, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
  // Only the zoom text depends on the projection, since the change of FOV is offered in
  // perspective alone.
  case imZoom:
    if (Projection == cmPerspective)
      return "Left Click to Zoom, Ctrl+Left Click to change FOV, Middle Click to Pan, MouseWheel Up/Down to Zoom "
             "In/Out";
    return "Left Click to Zoom, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
  case imRotateWorld:
    return "Left Click Rotate about World, Ctrl+Left Click to Lock Rotation, Middle Click to Pan, MouseWheel Up/Down "
           "to Zoom In/Out";
  case imRotateView:
    return "Left Click Rotate about Camera Target, Ctrl+Left Click to Lock Rotation, Middle Click to Pan, MouseWheel "
           "Up/Down to Zoom In/Out";
  case imRotateCamera:
    return "Left Click to Rotate Camera, Ctrl+Left Click to Lock Rotation, Middle Click to Pan, MouseWheel Up/Down to "
           "Zoom In/Out";
  case imFieldOfView: return "Left Click to change FOV, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
  case imFly: return "Left Click to Fly, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
  case imZoomWindow: return "Left Click to Zoom Window, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
  case imDragBox: return "Left Click to Drag Box, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
  default: return "";
  }
}

std::string DefaultHelpText(TInteractionMode Mode) {
  if (Mode == imUser)
    return "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection";
  return "Left Click to manipulate, Middle Click to Pan, MouseWheel Up/Down to Zoom In/Out";
}

void TOpenGLView::SetInteractionMode(TInteractionMode Value) {
  // This test precedes the gesture test, so imRotate raises even while a gesture is running.
  if (Value == imRotate) throw Exception("TOpenGLView.InteractionMode - imRotate no longer supported");
  if (InState(vsMouseDown)) return;
  FInteractionMode = Value;
  UpdateCursor();
  const std::string Help = InteractionModeHelpText(Value, FCamera->Mode());
  // Modes without a text leave the former hint standing.
  if (!Help.empty()) HelpInformation(Help);
}

void TOpenGLView::UpdateCursor() {
  switch (FInteractionMode) {
  case imNone:
  case imUser:
    SetCursor(crArrow);
    // The editor comes after the arrow so that its own cursor can replace it.
    if (FEditorInterface) FEditorInterface->SetCursor();
    break;
  case imPan: SetCursor(crPanCursor); break;
  case imZoom: SetCursor(crZoomCursor); break;
  case imRotateWorld:
  case imRotateView:
  case imRotateCamera: SetCursor(crRotationCursor); break;
  case imZoomWindow: SetCursor(crZoomWindowCursor); break;
  case imDragBox: SetCursor(crCross); break;
  // Modes without a case, such as imFly, keep the cursor that is already showing.
  default: break;
  }
}

void TOpenGLView::SetEditorInterface(IEditorInterface* Value) {
  if (Value == FEditorInterface) return;
  if (FEditorInterface && FEditorInterface->DisposeEditor(this)) {
    // Cleared before the popup is hidden, so that code reached from there no longer sees the
    // disposed editor.
    FEditorInterface = nullptr;
    HideContextPopup();
  }
  // The editor is stored before it is initialised, so EditorInterface already returns it inside
  // InitialiseEditor. An old editor whose DisposeEditor returned false is replaced all the same.
  FEditorInterface = Value;
  if (Value)
    Value->InitialiseEditor(this);
  else
    HelpInformation(DefaultHelpText(FInteractionMode));
  UpdateCursor();
  ClearSnapIcon();
}

void TOpenGLView::PushCamera() {
  if (!InState(vsInitialised)) return;
  FCameraInfoStack.Push(FCamera->CameraInfo());
}

void TOpenGLView::PopCamera() {
  if (!InState(vsInitialised) || FCameraInfoStack.Count() == 0) return;
  const auto Info = FCameraInfoStack.Pop();
  FCamera->Assign(*Info);
  Render();
  UpdateScrollBarLocations();
  UpdateCursor();
}

TPoint TOpenGLView::WorldToScreen(double X, double Y, double Z) { return FCamera->WorldToScreen(X, Y, Z); }
TPoint TOpenGLView::WorldToScreen(const TMVector& Point) { return FCamera->WorldToScreen(Point); }
TPoint TOpenGLView::WorldToScreen(const TRPoint& Point) { return FCamera->WorldToScreen(Point); }
TMVector TOpenGLView::ScreenToWorld(int X, int Y) { return FCamera->ScreenToWorld(TPoint{X, Y}); }
TMVector TOpenGLView::ScreenToWorld(const TPoint& Point) { return FCamera->ScreenToWorld(Point); }
TMVectorLine TOpenGLView::MouseRay(int X, int Y) { return FCamera->MouseRay(X, Y); }
TMVectorLine TOpenGLView::MouseRay(const TPoint& APoint) { return FCamera->MouseRay(APoint); }

} // namespace hulvane
