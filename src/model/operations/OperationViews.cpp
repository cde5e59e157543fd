/*
 * Reaches the windowed view by a cast, so a null or windowless view turns each drawing request
 * into nothing; only ViewGridPoint works on the abstract view alone.
 */
#include "model/operations/OperationViews.h"

#include <GL/gl.h>

#include "view3d/OpenGLView.h"
#include "view3d/OpenGLViewCore.h"

namespace hulvane {

namespace {

TOpenGLViewCore* WindowedView(TOpenGLView* View) { return dynamic_cast<TOpenGLViewCore*>(View); }

} // namespace

TMVector ViewGridPoint(TOpenGLView& View, const TMVector& P, TEditDirection Direction) {
  if (Direction != edAll && Direction != edNone) return View.Grid().GridPoint(P, Direction);
  // Reached for edAll and edNone only: with edNone and a view plane of opYZ, the point is snapped
  // as edYZ.
  switch (View.Camera().ViewPlane()) {
  case opXY: return View.Grid().GridPoint(P, edXY);
  case opYZ: return View.Grid().GridPoint(P, edYZ);
  case opZX: return View.Grid().GridPoint(P, edZX);
  default: return View.Grid().GridPoint(P);
  }
}

void DrawViewGrid(TOpenGLView* View) {
  if (TOpenGLViewCore* Core = WindowedView(View)) Core->DrawGrid();
}

void FlushViewDrawing(TOpenGLView* View) {
  if (TOpenGLViewCore* Core = WindowedView(View)) Core->FlushDrawing();
}

void DisableViewDepth(TOpenGLView* View) {
  TOpenGLViewCore* Core = WindowedView(View);
  // glClear needs a current GL context, so nothing is touched before the view is initialised.
  if (Core == nullptr || !Core->InState(vsInitialised)) return;
  Core->DisableDepthTest();
  // The scene's depths are lost here, so EnableViewDepth does not make earlier drawing hide later
  // drawing again.
  glClear(GL_DEPTH_BUFFER_BIT);
}

void EnableViewDepth(TOpenGLView* View) {
  if (TOpenGLViewCore* Core = WindowedView(View)) Core->EnableDepthTest();
}

void SetViewLineWidth(TOpenGLView* View, float Width) {
  TOpenGLViewCore* Core = WindowedView(View);
  if (Core != nullptr && Core->InState(vsInitialised)) glLineWidth(Width);
}

} // namespace hulvane
