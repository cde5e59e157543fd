#pragma once
// The face of the 3D view that entities, operations and the document talk to: its camera, camera
// history and grid, the markers, the update brackets and the frame, the hint text, the
// interaction mode and cursor, the hosted editor, the state bits, the client size and the
// drawing contract (IGraphics) itself. The window behind it, with its OpenGL context, implements
// the pure operations; the conversions of the drawing contract are the camera's.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "view3d/Camera.h"
#include "view3d/EditDirections.h"
#include "view3d/ViewGrid.h"
#include "view3d/contracts/EditorInterface.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

enum TOpenGLViewState : uint8_t {
  vsInitialised,       // the GL context exists
  vsRendering,         // Render is running (re-entry guard)
  vsUpdating,          // between BeginUpdate and EndUpdate
  vsMeasuring,         // vertices only extend the bounding box, nothing is drawn
  vsMouseDown,         // a gesture is in progress
  vs3DMouseDown,       // a 3D-mouse interaction is in progress
  vsDraggingRect,      // the rubber band is shown
  vsMiddleButtonDown,  // the middle button drives the camera
  vsAllowPopup,        // the right button may open the popup menu
  vsMeasuringZoomRect, // a measuring pass that also collects the vertices inside a rectangle
  vsShowContextBar,    // show the context popup when the button is released
  vsProcessingPoints   // a scene pass is running
};

// A 16-bit set of view states: element n is bit 2^n.
struct TOpenGLViewStates {
  uint16_t Bits = 0;
  constexpr TOpenGLViewStates() = default;
  constexpr TOpenGLViewStates(std::initializer_list<TOpenGLViewState> Elements) {
    for (auto E : Elements) Bits |= uint16_t(1u << E);
  }
  constexpr bool Contains(TOpenGLViewState E) const { return (Bits >> E) & 1u; }
  constexpr void Include(TOpenGLViewState E) { Bits |= uint16_t(1u << E); }
  constexpr void Exclude(TOpenGLViewState E) { Bits &= uint16_t(~(1u << E)); }
  friend constexpr bool operator==(TOpenGLViewStates, TOpenGLViewStates) = default;
};

// What a measuring pass over a screen rectangle found.
struct TZoomRectResults {
  TMaxMin Extents; // of the vertices projected inside the rectangle
  int VertexCount = 0;
  TMVector SumVertex, AverageVertex;
  TRect ScreenRect;
};

class TOpenGLView : public IGraphics {
public:
  TOpenGLView();
  virtual ~TOpenGLView();
  TOpenGLView(const TOpenGLView&) = delete;
  TOpenGLView& operator=(const TOpenGLView&) = delete;

  TCamera& Camera() { return *FCamera; }
  TViewGrid& Grid() { return *FGrid; }
  TCameraInfoStack& CameraHistory() { return FCameraInfoStack; }

  // ---- Window
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void Render() = 0;     // one whole frame (returns at once inside a frame)
  virtual void Invalidate() = 0; // a full repaint soon
  // Only the overlay (the entity under the mouse) changed: it is drawn again over the kept
  // picture of the scene, or a full repaint comes where no picture is kept.
  virtual void RedrawOverlay() { Invalidate(); }
  // Incremental drawing over the last frame; updates do not nest.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Something was drawn outside the update brackets that must reach the screen.
  virtual void RequireFlush() = 0;
  virtual void UpdateScrollBarLocations() = 0;
  // A measuring pass that collects the drawn vertices projected inside the rectangle.
  virtual TZoomRectResults MeasureZoomRectangle(const TRect& ARect) = 0;
  // Makes the view's drawing context current outside a frame, so that resources made or deleted
  // now (textures) belong to it; false when the view has no context.
  virtual bool MakeResourceContextCurrent() { return false; }

  // ---- State
  TOpenGLViewStates State() const { return FState; }
  bool InState(TOpenGLViewState S) const { return FState.Contains(S); }
  void IncludeState(TOpenGLViewState S) { FState.Include(S); }
  void ExcludeState(TOpenGLViewState S) { FState.Exclude(S); }
  bool Measuring() const { return FState.Contains(vsMeasuring); }
  // Everything drawn in the last measured or drawn pass; (-10, -10, -10)..(10, 10, 10) when none
  // of its extents is positive.
  TMaxMin BoundBox() const;
  const TMVector& ModelCentre() const { return FModelCentre; }

  // ---- Markers over the scene
  virtual void SetSnapIcon(const TMVector& ASnapPoint, const TMVector& AActualPoint,
                           TEditHandleIcon Icon) = 0;
  virtual void ClearSnapIcon() = 0;
  virtual void SetEditIcon(const TMVector& APoint, TEditDirection Icon) = 0;
  virtual void SetEditIcon(const TMVector& APoint, const TEditFrame& AFrame) = 0;
  virtual void ClearEditIcon() = 0;

  // ---- Hint text, cursor, interaction mode, editor
  virtual void HelpInformation(const std::string& Val) = 0; // help text for the status bar
  virtual int Cursor() const = 0;                           // a cursor number (ViewCursors.h)
  virtual void SetCursor(int Value) = 0;
  virtual void HideContextPopup() {}
  TInteractionMode InteractionMode() const { return FInteractionMode; }
  // Ignored while a gesture runs; imRotate raises "TOpenGLView.InteractionMode - imRotate no
  // longer supported". Sets the mode's cursor and help text.
  void SetInteractionMode(TInteractionMode Value);
  TInteractionMode InteractingMode() const { return FInteractingMode; }
  void SetInteractingMode(TInteractionMode Value) { FInteractingMode = Value; }
  // The mode's cursor, then the editor's in imNone and imUser.
  void UpdateCursor();
  IEditorInterface* EditorInterface() const { return FEditorInterface; }
  // Disposes the old editor and initialises the new one (not owned); nullptr shows the default
  // help text. Both update the cursor and hide the snap marker. The same editor again does nothing.
  void SetEditorInterface(IEditorInterface* Value);

  // ---- Camera
  TCameraMode Projection() const { return FCamera->Mode(); }
  double FieldOfView() const { return FCamera->FieldOfView(); }
  // A snapshot of the camera on the history (only with a context).
  void PushCamera();
  // The newest snapshot back: renders and updates the scroll bars; nothing when empty.
  void PopCamera();
  // Pushes the history and zooms to everything the scene draws (refused during a gesture).
  virtual void ZoomAll() = 0;

  // ---- Conversions of the drawing contract: the camera's
  TPoint WorldToScreen(double X, double Y, double Z) override;
  TPoint WorldToScreen(const TMVector& Point) override;
  TPoint WorldToScreen(const TRPoint& Point) override;
  TMVector ScreenToWorld(int X, int Y) override;
  TMVector ScreenToWorld(const TPoint& Point) override;
  TMVectorLine MouseRay(int X, int Y) override;
  TMVectorLine MouseRay(const TPoint& APoint) override;

  // ---- Drawing state of overlays (manipulators and previews drawn over the scene). A view
  // without a context ignores them; the window's view sets the OpenGL state.
  virtual void SetLineWidth(float /*Width*/) {}
  // Smoothed, alpha-blended lines that leave the depth buffer alone; off restores the default.
  virtual void SetSmoothLines(bool /*On*/) {}
  // Alpha blending (source alpha, one minus source alpha) of what follows.
  virtual void SetBlending(bool /*On*/) {}
  // The enabled capabilities saved and brought back (pairs nest); in between face culling may be
  // switched, so that texts drawn as quads show from either side.
  virtual void PushEnableState() {}
  virtual void PopEnableState() {}
  virtual void SetFaceCulling(bool /*On*/) {}
  virtual void PushModelView() {}
  // The model-view matrix multiplied by M: what follows is drawn transformed by M.
  virtual void MultModelView(const TMMatrix& /*M*/) {}
  virtual void PopModelView() {}
  // Until PopPixelSpace, coordinates are client pixels (Y downwards, Z between -110 and 110).
  virtual void PushPixelSpace() {}
  virtual void PopPixelSpace() {}
  // A translucent filled quadrilateral in the colour with that opacity.
  virtual void FillQuad(const TMVector& /*P1*/, const TMVector& /*P2*/, const TMVector& /*P3*/,
                        const TMVector& /*P4*/, TColor /*Color*/, float /*Alpha*/) {}

  // The colours of the edit and snap markers (the markers read them when they draw).
  TColor EditIconColor() const { return FEditIconColor; }
  void SetEditIconColor(TColor Value) { FEditIconColor = Value; }
  TColor SnapIconColor() const { return FSnapIconColor; }
  void SetSnapIconColor(TColor Value) { FSnapIconColor = Value; }

protected:
  void SetBoundBox(const TMaxMin& ABox) { FBoundBox = ABox; }
  void SetModelCentre(const TMVector& ACentre) { FModelCentre = ACentre; }
  const TMaxMin& RawBoundBox() const { return FBoundBox; }
  void ClearBoundBox() { FBoundBox.Clear(); }
  void WidenBoundBox(const TMVector& V) { FBoundBox.Add(V); }
  void WidenBoundBox(const TMaxMin& ABox) { FBoundBox.Add(ABox); }

private:
  TColor FEditIconColor = 0x808080;
  TColor FSnapIconColor = 0x00FF00;
  std::unique_ptr<TCamera> FCamera;
  std::unique_ptr<TViewGrid> FGrid;
  TCameraInfoStack FCameraInfoStack;
  TOpenGLViewStates FState;
  TMaxMin FBoundBox;
  TMVector FModelCentre;
  TInteractionMode FInteractionMode = imRotateWorld;
  TInteractionMode FInteractingMode = imNone;
  IEditorInterface* FEditorInterface = nullptr;
};

// The help text of an interaction mode ("" for the modes without one).
std::string InteractionModeHelpText(TInteractionMode Mode, TCameraMode Projection);
// The help text shown when no editor is hosted.
std::string DefaultHelpText(TInteractionMode Mode);

} // namespace hulvane
