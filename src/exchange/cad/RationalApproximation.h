#pragma once
// Rational B-splines read from exchange files, turned into the non-rational curves and surfaces
// the program draws, cuts and measures. The weights (the points' R values) cannot simply be
// dropped: that bends a circle into another curve. A rational form is approximated instead:
// its knot vector is refined by inserting knots mid-span and a non-rational B-spline of the same
// degrees is fitted to samples of the exact rational form by least squares, refining until the
// largest deviation found on a denser set of check points is within the tolerance.
#include <string>

namespace hulvane {

class TBSpline;
class TBSplineSurface;

struct TRationalApproximation {
  // Whether the form was rational (weights not all equal) and so was replaced.
  bool Approximated = false;
  // The largest distance found between the exact rational form and its replacement.
  double Deviation = 0;
  // Whether that distance is within the tolerance asked for.
  bool WithinTolerance = true;
};

// When the curve's weights differ, replaces it by a non-rational curve of the same order and
// parameter range within ATolerance of the rational one (as close as reachable otherwise); the
// new control points carry weight 1. A curve of equal weights is left as it is.
TRationalApproximation ApproximateRationalCurve(TBSpline& ACurve, double ATolerance);
// The same for a surface; the result's rational flag is cleared.
TRationalApproximation ApproximateRationalSurface(TBSplineSurface& ASurface, double ATolerance);

// The "Information:" line (or "Warning:" when the tolerance was not reached) that reports one
// approximated item: AWhat names it ("rational B-spline curve 3").
std::string RationalApproximationMessage(const std::string& AWhat, const TRationalApproximation& AResult,
                                         double ATolerance);

} // namespace hulvane
