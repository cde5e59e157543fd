#pragma once
// What a two-dimensional canvas draws for the parts of the drawing contract that have no shape
// of their own there: the arrow of a vector as five world lines, and the pixel sizes of the edit
// handles taken from the width of the drawing surface, so that they keep their proportion on a
// large printer page.
#include <vector>

#include "foundation/ZtMaths.h"

namespace hulvane {

struct TWorldSegment {
  TMVector From, To;
};

// The shaft from P and four barbs, each line ending at the tip. The barbs stand across the arrow
// along X and Y for an arrow along Z, else in two directions across it. A zero or non-finite V
// has no direction: nothing is drawn.
std::vector<TWorldSegment> CanvasArrowLines(const TMVector& P, const TMVector& V, double Scale, bool Normal);

// Handle sizes in pixels for a surface Width pixels wide (integer divisions).
struct TCanvasHandleSizes {
  int CirclePen, CircleRadius; // eiCircle
  int CrossPen, CrossHalf;     // eiCross: diagonals from (x - half, y - half)
  int DotRadius;               // eiDot
};
TCanvasHandleSizes CanvasHandleSizes(int Width);

} // namespace hulvane
