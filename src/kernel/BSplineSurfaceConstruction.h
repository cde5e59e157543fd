#pragma once
// B-spline surfaces built from B-spline curves: extrusion along a curve's own normal, sweeping a
// section along a path, ruled surfaces between two curves, bilinear patches, a strip from a
// surface edge to the centreline plane, surfaces of revolution and lofting through a list of
// curves; and where a surface is nearest a point or a picking ray. Every routine returns a new
// surface owned by the caller with its knots current, and leaves its input curves unchanged.
//
// U runs along the input curves (their control points make the rows across U) and V is the new
// direction, except in the loft, where the curves lie along V and U runs across them.
#include <cstdint>
#include <memory>
#include <span>

#include "kernel/BSplineSurface.h"
#include "kernel/MeshConstruction.h"

namespace hulvane {

class TBSplineList;

// How the curves of a loft are placed along the new direction.
enum TLoftFit : uint8_t { lfUniform, lfChordLength, lfGrevilleAbscissa };
// The condition at the first and the last curve of a loft.
enum TLoftEndCondition : uint8_t { lecNatural, lecBessel };

// The curve's control points moved along the normal of its plane: Steps + 1 rows (Steps below 1
// count as 1) from D1 to D2. U takes the curve's order, knot type, knots and range; V is open of
// order min(NumV, 4). A custom curve makes a custom surface whose V range is that of its V knots.
std::unique_ptr<TBSplineSurface> ExtrudedBSplineSurface(const TBSpline& Curve, int Steps, double D1, double D2);
// The shape's control polygon placed at every control point of the path; orders and knots from the
// two curves.
std::unique_ptr<TBSplineSurface> SweptBSplineSurface(const TBSpline& Shape, const TBSpline& Path,
                                                     TExtrudeOptions Options);
// Straight lines between two curves made compatible (same order and knots on 0..1; the second
// reversed when it runs the other way). Raises "BSurface.RuledSurface - Merging of Knot Vectors
// failed" when they cannot be made to match.
std::unique_ptr<TBSplineSurface> RuledSurface(const TBSpline& Curve1, const TBSpline& Curve2);
// The 2 x 2 linear patch: (0, 0) = P1, (1, 0) = P2, (1, 1) = P3, (0, 1) = P4.
std::unique_ptr<TBSplineSurface> BilinearBSplineSurface(const TMVector& P1, const TMVector& P2, const TMVector& P3,
                                                        const TMVector& P4);
// A NumU x NumV net on the bilinear patch of the corners, each order lowered to its point count.
std::unique_ptr<TBSplineSurface> BSplineSurfaceFromCorners(const TMVector& P1, const TMVector& P2, const TMVector& P3,
                                                           const TMVector& P4, int OrderU, int OrderV, int NumU,
                                                           int NumV);
// A strip from the edge (row V = 0) to its projection on Y = 0 (row V = 1).
std::unique_ptr<TBSplineSurface> CentrelineSurfaceFromEdge(const TBSplineSurface& Surface, TSurfaceEdge Edge);
// The curve turned about the axis through Angle (radians, limited to a full turn) in cubic arcs of
// at most a quarter turn, one unit of V each. Raises "SurfaceOfRevolution - Unable to create a zero
// angle surface of revolution" below 1e-9, and the foot-on-line error for an axis without
// direction.
std::unique_ptr<TBSplineSurface> SurfaceOfRevolution(const TBSpline& Curve, const TMVectorLine& Axis, double Angle);
std::unique_ptr<TBSplineSurface> FullSurfaceOfRevolution(const TBSpline& Curve, const TMVectorLine& Axis);
// The handle length of a cubic arc through Theta, for radius 1.
double RevolutionArcFactor(double Theta);
// A surface through the curves in turn (ordered as a nearest chain, turned to run alike). Raises
// "LoftedSurface - Need at least two BSplines to create a BSpline Surface".
std::unique_ptr<TBSplineSurface> LoftedSurface(const TBSplineList& BSplines, TLoftFit Fit,
                                               TLoftEndCondition FirstEndCondition,
                                               TLoftEndCondition LastEndCondition);

// The surface point nearest Point with its parameters: the nearest of a (4 NumU + 1) x (4 NumV + 1)
// sample grid refined by at most 101 Newton steps.
TMVector BSplineSurfaceClosestPoint(TBSplineSurface& Surface, const TMVector& Point, double& U, double& V);
TMVector BSplineSurfaceClosestPoint(TBSplineSurface& Surface, const TMVector& Point);

// The boundary curve nearest the line (ties keep the first of U-min, V-min, U-max, V-max), the
// point on it and its curve parameter. Nothing is set for a net without edges.
void NearestBSplineSurfaceEdge(TBSplineSurface& Surface, const TMVectorLine& Line, TSurfaceEdge& Edge,
                               TMVector& Point, double& T);
TMVector NearestBSplineSurfaceEdge(TBSplineSurface& Surface, const TMVectorLine& Line);
// The same for the mouse ray through a screen point.
void NearestBSplineSurfaceEdgeToMouse(const TPoint& APoint, TBSplineSurface& Surface, IGraphics& View,
                                      TMVector& Point, double& T, TSurfaceEdge& Edge);

// The curve replaced by its degree-raised form when its order is below Order.
void RaiseToOrder(TBSpline& Curve, int Order);
// Inserts into the curve, in one pass, the knots of Knots that its own knot vector lacks.
void InsertMissingKnots(TBSpline& Curve, std::span<const double> Knots);

} // namespace hulvane
