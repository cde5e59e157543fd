#pragma once
// A B-spline curve's point as a plain vector, for the loops that sample a curve point by point:
// TBSpline::Ft hands out a new point object for each call, and a generator that samples its lines
// thousands of times spent a tenth of its time making and freeing them.
#include "foundation/Geom.h"

namespace hulvane {

class TBSpline;

// The position of ACurve.Ft(T): the same knots are rebuilt first where Ft rebuilds them, and the
// same arithmetic gives the same coordinates. The origin where Ft gives the origin.
TMVector BSplinePointAt(TBSpline& ACurve, double T);

} // namespace hulvane
