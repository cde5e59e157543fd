#pragma once
// The rules of the surface's edit frame that need no window: the four named sets of generation
// options the frame offers, which of them (or "Customised") the surface's options show, the
// positions of the patch-type list, the overlay boxes, and the edits of the point grid.
#include <array>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"

namespace hulvane {

class TGeoCNSurface;

enum TCNSurfacePreset : int { cspBiLinearBezierBlend, cspBiCubicBezierBlend, cspCoonsBezier, cspGregoryBezier,
                              cspCustomised };

// The options of a named preset (cspCustomised has none: the bi-cubic ones are answered).
TCNSurfaceGenerationOptions CNSurfacePresetOptions(TCNSurfacePreset APreset);
// The preset whose options equal these in every field but the twist tolerance, else Customised.
TCNSurfacePreset CNSurfaceShownPreset(const TCNSurfaceGenerationOptions& AOptions);
// The position of the patch type in the frame's list ("Bi-Linear Bezier Blend", "Bi-Cubic
// Bezier Blend", "Coons Bezier", "Gregory Bezier"); -1 for the other types.
int CNSurfacePatchTypeIndex(TCNSurfacePatchType AType);
// The patch type at a position of that list.
TCNSurfacePatchType CNSurfacePatchTypeAt(int AIndex);

// The overlay check boxes: caption and the overlay each stands for, in the frame's order.
struct TCNSurfaceOverlayBox {
  const char* Caption;
  TCNSurfaceDrawOption Member;
};
const std::array<TCNSurfaceOverlayBox, 14>& CNSurfaceOverlayBoxes();

// One typed cell of the point grid: row 1 is edit point 0, columns 1 to 3 are X, Y and Z.
struct TCNSurfacePointCell {
  int Column = 0;
  int Row = 0;
  double Value = 0;
};
// Sets the coordinates of the cells in one undo step, then updates the surface at once; cells
// outside the points or the three coordinate columns are skipped. False when none applied.
bool CNSurfaceSetPointCells(TGeoCNSurface& ASurface, const std::vector<TCNSurfacePointCell>& ACells);

} // namespace hulvane
