#pragma once
// Coons patches as B-spline surfaces from two, three or four boundary B-splines, and the tools the
// Coons family shares: making two curves compatible (one order, one knot vector), making a
// surface compatible with another in one direction, and the Boolean sum of a U loft, a V loft and
// a corner surface.
//
// Boundary layout of the four-curve builders (U and V run from 0 to 1):
//   Curve1: V = 0, from corner (0, 0) to (1, 0)     Curve2: U = 0, from (0, 0) to (0, 1)
//   Curve3: V = 1, from corner (0, 1) to (1, 1)     Curve4: U = 1, from (1, 0) to (1, 1)
// The curves may come in either direction: the connection check reverses them into this layout.
// Corners are the same point when every coordinate agrees within 0.0001; knots are the same within
// 1e-8. The builders work on copies of the curves and never change the caller's.
#include <memory>
#include <span>

#include "foundation/Geom.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

// Both curves in place: knots normalised to 0..1, the larger of their orders and MinOrder, and the
// union of their knot vectors.
void MakeCurvesCompatible(TBSpline& Curve1, TBSpline& Curve2, int MinOrder);
// Raises the curve's order to Order when it is lower.
void RaiseCurveDegree(TBSpline& Curve, int Order);
// Inserts into the curve the knots of Knots that it lacks (both vectors run from 0 to 1).
void RefineAndMergeKnotVector(TBSpline& Curve, std::span<const double> Knots);

// Divides every knot of the direction (ttU or ttV) by the surface's maximum parameter in it; the
// knot type becomes non-uniform.
void NormaliseSurfaceKnotVector(TBSplineSurface& Surface, TTType Direction);
void RaiseSurfaceDegree(TBSplineSurface& Surface, int Order, TTType Direction);
// As RefineAndMergeKnotVector in one direction. In V a negative knot to insert raises
// "CoonsPatch.RefineAndMergeSurfaceKnotVector - Negative Knot Value encounted".
void RefineAndMergeSurfaceKnotVector(TBSplineSurface& Surface, std::span<const double> Knots, TTType Direction);
// Normalises Surface in the direction, raises its order there to the Reference's and merges the
// Reference's knots there into it.
void MakeSurfaceCompatible(TBSplineSurface& Surface, const TBSplineSurface& Reference, TTType Direction);
// A new surface SurfaceU + SurfaceV - SurfaceUV, after the three are made compatible in place
// (they stay the caller's). Raises "CoonsPatch.CoonsBooleanSum - Surfaces are not compatible" when
// their nets still differ in size.
std::unique_ptr<TBSplineSurface> CoonsBooleanSum(TBSplineSurface& SurfaceU, TBSplineSurface& SurfaceV,
                                                 TBSplineSurface& SurfaceUV);

// False when the curve starts at Point; when it ends there it is reversed and false is returned;
// true (a failure) otherwise.
bool AlignCurveStart(const TRPoint& Point, TBSpline& Curve);
// True when the curves do not form a closed boundary (an empty curve never does); may reverse
// curves into the layout above.
bool CheckCurveConnections(TBSpline& Curve1, TBSpline& Curve2, TBSpline& Curve3, TBSpline& Curve4);
// Three curves head to tail around a triangle.
bool CheckCurveConnections(TBSpline& Curve1, TBSpline& Curve2, TBSpline& Curve3);
// Two curves with common start and end points.
bool CheckCurveConnections(TBSpline& Curve1, TBSpline& Curve2);

// The bilinear Coons patch of four curves. Raises "CoonsPatch:BiLinearCoonsPatch(n=4) - Invalid
// Curve Connections".
std::unique_ptr<TBSplineSurface> BiLinearCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2,
                                                    const TBSpline& Curve3, const TBSpline& Curve4);
// Three curves: the smoothest corner (the smallest angle between its legs) is collapsed to a
// point. Raises "CoonsPatch:BiLinearCoonsPatch(n=3) - Invalid Curve Connections".
std::unique_ptr<TBSplineSurface> BiLinearCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2,
                                                    const TBSpline& Curve3);
// Two curves with common ends: the ruled surface from Curve1 (V = 0) to Curve2 (V = 1). Raises
// "CoonsPatch:BiLinearCoonsPatch(n=2) - Invalid Curve Connections".
std::unique_ptr<TBSplineSurface> BiLinearCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2);
// The bicubic Coons patch of four curves. Raises "Invalid Curve Connections".
std::unique_ptr<TBSplineSurface> BiCubicCoonsPatch(const TBSpline& Curve1, const TBSpline& Curve2,
                                                   const TBSpline& Curve3, const TBSpline& Curve4);

} // namespace hulvane
