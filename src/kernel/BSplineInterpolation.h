#pragma once
// B-spline curves made from a sequence of points: interpolation with a choice of continuity and
// end conditions, interpolation at Greville abscissae or chord-length parameters, least-squares
// fits with fixed end vectors, imposed end tangent directions or a smoothing weight, and the
// deviation of a fit from its points. Every routine returns a new curve owned by the caller and
// leaves the points unchanged.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/BSpline.h"

namespace hulvane {

enum TInterpolationContinuity : uint8_t {
  icFirstOrder,           // tangent-continuous cubic of Bezier segments
  icSecondOrder,          // curvature-continuous cubic B-spline
  icSecondOrderPiecewise, // curvature-continuous cubic of Bezier segments, chord-ratio weighted
  icGrevilleAbscissae     // cubic through the points at the Greville abscissae
};

enum TEndCondtionType : uint8_t {
  ecClamped, // the end tangent is given by Vector
  ecNatural, // zero second derivative at the end
  ecBessel   // the end tangent of the parabola through the first or last three points
};

// At the start Vector points along the curve; at the end it points back into the curve.
struct TEndCondition {
  TEndCondtionType Kind = ecNatural;
  TMVector Vector;
};

enum TFitEndTangent : uint8_t { fetStart, fetEnd };

// A set of TFitEndTangent values.
struct TFitEndTangents {
  uint8_t Bits = 0;
  constexpr TFitEndTangents() = default;
  constexpr TFitEndTangents(std::initializer_list<TFitEndTangent> Values) {
    for (auto V : Values) Bits |= uint8_t(1u << V);
  }
  constexpr bool Contains(TFitEndTangent V) const { return (Bits >> V) & 1u; }
  constexpr bool Empty() const { return Bits == 0; }
};

// Greville interpolation ignores the end conditions and the chord option. Fewer than 2 points
// raise "InterpolateBSpline - At least two points are needed"; a system that has no solution
// (coincident points with the chord option) raises "<routine> - Zero pivot, the points cannot be
// interpolated" rather than giving a curve of undefined numbers.
std::unique_ptr<TBSpline> InterpolateBSpline(const TPolyline& Points, TInterpolationContinuity Continuity,
                                             const TEndCondition& StartCondition,
                                             const TEndCondition& EndCondition, bool AccountForChordLength);
// One cubic Bezier segment between each pair of points, tangent-continuous. With fewer than 3
// points a Bessel end is taken as natural.
std::unique_ptr<TBSpline> InterpolateBSplineFirstOrder(const TPolyline& Points, const TEndCondition& StartCondition,
                                                       const TEndCondition& EndCondition,
                                                       bool AccountForChordLength);
// The curvature-continuous cubic of N + 2 control points with the points on its knots.
std::unique_ptr<TBSpline> InterpolateBSplineSecondOrder(const TPolyline& Points, const TEndCondition& StartCondition,
                                                        const TEndCondition& EndCondition,
                                                        bool AccountForChordLength);
// Curvature-continuous Bezier segments whose handles are weighted by the ratio of neighbouring
// chords. With fewer than 3 points a Bessel end is taken as natural.
std::unique_ptr<TBSpline> InterpolateBSplinePiecewise(const TPolyline& Points, const TEndCondition& StartCondition,
                                                      const TEndCondition& EndCondition,
                                                      bool AccountForChordLength);
// The points taken at the Greville abscissae of open uniform knots; fewer points than Order
// lower the order to the point count.
std::unique_ptr<TBSpline> InterpolateBSplineGreville(const TPolyline& Points, int Order);
// The points taken at their chord-length parameters. Raises "InterpolateBSplineChordLength - The
// points cannot be interpolated" when the system is singular.
std::unique_ptr<TBSpline> InterpolateBSplineChordLength(int Order, const TPolyline& Points);

// Solves the inner control points P of a curvature-continuous interpolating cubic whose knots are
// set, from the (end-corrected) points Q. Raises on a zero pivot.
void SolveCubicTridiagonal(TBSpline& Curve, const std::vector<TMVector>& Q, std::vector<TMVector>& P,
                           bool NaturalStart, bool NaturalEnd);

// Solves A X = B in place (B becomes X) for an N x N matrix, row-major in A (destroyed), whose
// non-zero entries lie at most Lower below and Upper above the diagonal: LU decomposition with
// partial pivoting within the band. Raises Caller + " - Zero pivot, the points cannot be
// interpolated" for a singular system.
void SolveBandedSystem(std::vector<double>& A, int N, int Lower, int Upper, std::vector<TMVector>& B,
                       std::string_view Caller);
// The same for several right-hand sides at once, each giving what SolveBandedSystem gives it.
void SolveBandedSystemRows(std::vector<double>& A, int N, int Lower, int Upper, std::vector<std::vector<TMVector>>& Bs,
                           std::string_view Caller);

// Least-squares fit of NumCtrl control points (at most the number of points) through fixed end
// points; nullptr when the normal equations are singular or there are too few points.
std::unique_ptr<TBSpline> LeastSquaresBSpline(int NumCtrl, int Order, const TRPoints& Points);
// Also fixes the second and last but one control points from end vectors (needs 4 control points).
std::unique_ptr<TBSpline> LeastSquaresBSplineWithEndVectors(int NumCtrl, int Order, const TPolyline& Points,
                                                            const TMVector& StartVector,
                                                            const TMVector& EndVector);
// Each inner control point is also pulled towards the middle of its neighbours with Weight (0..1).
std::unique_ptr<TBSpline> FairedLeastSquaresBSpline(int NumCtrl, int Order, const TPolyline& Points, double Weight);
// Iterates the fit with the end tangent directions imposed (at most 101 rounds). A singular system
// raises the LU decomposition's error.
std::unique_ptr<TBSpline> LeastSquaresBSplineWithEndTangents(int NumCtrl, int Order, const TPolyline& Points,
                                                             const TMVector& StartVector,
                                                             const TMVector& EndVector, TFitEndTangents Flags);
std::unique_ptr<TBSpline> FairedLeastSquaresBSplineWithEndTangents(int NumCtrl, int Order, const TPolyline& Points,
                                                                   const TMVector& StartVector,
                                                                   const TMVector& EndVector,
                                                                   TFitEndTangents Flags, double Weight);
// Fits NumSamples points resampled from the curve; KeepEndTangents keeps its end directions.
std::unique_ptr<TBSpline> LeastSquaresFitPoints(int NumCtrl, int Order, TCurve& Curve, int NumSamples,
                                                bool ByLength, bool KeepEndTangents);

struct TFitDeviation {
  double MaxDeviation = 0;
  double MeanDeviation = 0;
};
// Distances from the midpoints of the polyline's segments to the curve; both 0 unless the ends of
// the two agree (within 1e-4).
TFitDeviation BSplineFitDeviation(const TPolyline& Points, TBSpline& Curve);

// "Clamped [x, y, z]" (numbers with "." whatever the locale), "Natural" or "Bessel".
std::string EndConditionToString(const TEndCondition& Condition);
// "NATURAL" or "BESSEL" anywhere (any case), otherwise clamped with the numbers between "[" and
// "]"; raises "Invalid end condition (<text>)" when those are not numbers. Condition.Vector is
// kept for natural and Bessel.
void StringToEndCondition(std::string_view Text, TEndCondition& Condition);
// "FirstOrder", "SecondOrderPiecewise", or "SecondOrder" (also for Greville abscissae).
std::string ContinuityToString(TInterpolationContinuity Continuity);
TInterpolationContinuity StringToContinuity(std::string_view Text);

} // namespace hulvane
