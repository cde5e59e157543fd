#pragma once
// New B-spline surfaces made from an existing one: uniform refinement that halves every knot span
// of one direction, degree elevation in U or V, the Greville abscissae of a direction, and cutting
// the control net in two at an inner row. The source surface keeps its shape and net (its knots
// may be rebuilt); every result is new and owned by the caller.
#include <memory>

#include "kernel/BSplineSurface.h"

namespace hulvane {

class TArray;

// Every non-empty knot span of the direction split in half, the shape kept. An open (or Bezier)
// source gives, by Oslo refinement, an open surface of NumU + spans rows (ttU) on the doubled
// parameter range. Any other source is first brought to its clamped form over its range and then
// has the middle of every span inserted: a non-uniform (custom stays custom) surface on the same
// parameters, the other direction as it was. Any other Direction gives a net of the source's size
// at the origin.
std::unique_ptr<TBSplineSurface> RefineBSplineSurfaceKnots(TBSplineSurface& Surface, TTType Direction);
// The same surface with order NewOrder in U (V); every distinct knot's multiplicity grows by the
// rise. The source's knots are used as they are. Raises "BSplineSurfaceRaiseDegreeU - Order must be
// greater than existing BSpline Surface (U Order)" ("...RaiseDegreeV ... (V Order)").
std::unique_ptr<TBSplineSurface> BSplineSurfaceRaiseDegreeU(const TBSplineSurface& Surface, int NewOrder);
std::unique_ptr<TBSplineSurface> BSplineSurfaceRaiseDegreeV(const TBSplineSurface& Surface, int NewOrder);
// Raises "BSurface.GrevilleAbscissas - Only defined for U and V" for ttT.
std::unique_ptr<TArray> GrevilleAbscissas(TBSplineSurface& Surface, TTType Direction);
// Two open surfaces sharing the row Index, with the source's orders (the cut direction's lowered to
// a piece's row count). Raises "BSurface.BreakBSplineSurface - U Index is not an internal row of
// points" (V likewise) and "BSurface.BreakBSplineSurface - Invalid Mesh direction"; nothing is
// created then.
void BreakBSplineSurface(const TBSplineSurface& Surface, TTType Direction, int Index,
                         std::unique_ptr<TBSplineSurface>& Surface1, std::unique_ptr<TBSplineSurface>& Surface2);

} // namespace hulvane
