#pragma once
// What operations and edited entities ask of the view beyond its abstract face: the grid drawn
// over the last frame, pending feedback pushed to the screen, depth testing switched around
// previews that must show over everything. A view without a window behind it (batch, tests)
// answers these with nothing.
#include "foundation/ZtMaths.h"
#include "view3d/EditDirections.h"

namespace hulvane {

class TOpenGLView;

// The view grid's point for a point moved in a frame of that direction. The grid of a frame that
// frees no particular coordinates (edAll, edNone: operations without 3D editing) is the one of
// the camera's view plane, or all three coordinates in an oblique view.
TMVector ViewGridPoint(TOpenGLView& View, const TMVector& P, TEditDirection Direction);

void DrawViewGrid(TOpenGLView* View);
void FlushViewDrawing(TOpenGLView* View);
// Depth testing off and the depth buffer cleared, so that what follows shows over the scene.
void DisableViewDepth(TOpenGLView* View);
void EnableViewDepth(TOpenGLView* View);
// The width of the lines that follow, in pixels.
void SetViewLineWidth(TOpenGLView* View, float Width);

} // namespace hulvane
