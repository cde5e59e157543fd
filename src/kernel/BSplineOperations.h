#pragma once
// New B-spline curves made from existing ones or from circles: joining, local fairing, breaking,
// the Bezier of a curve's end tangents, compatibility (same order and knots), knot refinement,
// degree raising, sum, component-wise product, derivative curve, equality, and the cubic form of
// a circle or arc. Results belong to the caller; inputs stay unchanged except where a routine
// says it changes a curve.
#include <memory>

#include "kernel/BSpline.h"

namespace hulvane {

// One interior knot of the merged knot vector of a product, and which factor has it.
struct TKnotOrigin {
  double Value = 0;
  bool InR = false;
  bool InS = false;
};

// AsBSpline false joins the control polygons (nearest ends); true joins the two curves end to
// end, the second following the first in parameter. nullptr when no end distance is a number.
std::unique_ptr<TBSpline> JoinBSplineCurves(const TBSpline& A, const TBSpline& B, bool AsBSpline);
// Local knot-based fairing of the inner control points of a cubic (only the selected ones when
// OnlySelected). Raises "BSpline.FairBSplineWithKnots - Local fairing can only be applied to
// cubic curves".
void FairBSplineWithKnots(TBSpline& Curve, bool OnlySelected);
// The cubic Bezier with the curve's end points and end derivatives (over a range of length 1).
std::unique_ptr<TBSpline> BSplineEndTangentBezier(TBSpline& Curve);
// Splits the control polygon at an inner point. Raises "BSpline.BreakBSpline - Break Index point
// does not refer to an internal control point".
void BreakBSpline(const TBSpline& Curve, int Index, std::unique_ptr<TBSpline>& Curve1,
                  std::unique_ptr<TBSpline>& Curve2);
// Gives both curves the same order (at least MinOrder) and the same knots, on [0, 1].
void MakeBSplinesCompatible(TBSpline& A, TBSpline& B);
void MakeBSplinesCompatible(TBSpline& A, TBSpline& B, int MinOrder);
// One more control point per knot span (Oslo refinement), on the doubled parameter range. Exact
// for open uniform knots.
std::unique_ptr<TBSpline> RefineBSplineKnots(TBSpline& Curve);
// Equal counts, orders, knot types and knots, points within 1e-9.
bool SameBSpline(TBSpline& A, TBSpline& B);
// The same curve of order AOrder; every distinct knot's multiplicity grows by the rise. Raises
// "BSplineRaiseDegree - Order must be greater than existing BSpline curve".
std::unique_ptr<TBSpline> BSplineRaiseDegree(const TBSpline& Curve, int AOrder);
// The rows of a net, AOldOrder over the same AKnots (their count plus AOldOrder of them), raised
// to AOrder at once: each row and the knots come out exactly as BSplineRaiseDegree gives them
// for the row as a non-uniform curve, but the system that depends on the knots alone is set up
// and reduced once. False, with nothing changed, where BSplineRaiseDegree would not fit a new
// curve (too few points for the order, AOrder not above AOldOrder) or the rows differ in count.
bool BSplineRaiseDegreeRows(int AOrder, int AOldOrder, std::vector<double>& AKnots,
                            std::vector<std::vector<TMVector>>& ARows);
// The point-wise sum, on [0, 1].
std::unique_ptr<TBSpline> AddBSplines(const TBSpline& A, const TBSpline& B);
// The component-wise product (X X, Y Y, Z Z), on [0, 1].
std::unique_ptr<TBSpline> MultiplyBSplines(const TBSpline& R, const TBSpline& S);
// The first derivative as a curve of one order less.
std::unique_ptr<TBSpline> BSplineDerivativeCurve(TBSpline& Curve);
// Cubic Bezier segments of at most 90 degrees: a circle starts at Centre - Radius U and turns
// positively about Normal; an arc starts at Centre + Radius U and turns negatively about Normal.
// A sweep of zero or less gives the start point alone; one of more than a thousand turns raises
// "ArcToBSpline - The arc turns too often to be a curve".
std::unique_ptr<TBSpline> CircleToBSpline(const TMCircle& Circle);
std::unique_ptr<TBSpline> ArcToBSpline(const TMArc& Arc);

} // namespace hulvane
