#pragma once
// Geometric queries on a B-spline curve: the curve point nearest to a point, to a line or to the
// mouse ray, the points where the curve crosses a plane, and the Greville abscissae of its control
// points. The searches sample the curve coarsely, then refine by Newton steps kept inside the
// curve's parameter range.
#include <memory>
#include <span>

#include "foundation/ValueLists.h"
#include "kernel/BSpline.h"

namespace hulvane {

// The curve point nearest to Point; T receives its parameter.
TMVector BSplineClosestPoint(TBSpline& Curve, const TMVector& Point, double& T);
TMVector BSplineClosestPoint(TBSpline& Curve, const TMVector& Point);
// The curve point nearest to the line; T receives its parameter.
TMVector BSplineClosestPointToLine(TBSpline& Curve, const TMVectorLine& Line, double& T);
TMVector BSplineClosestPointToLine(TBSpline& Curve, const TMVectorLine& Line);
// The curve point nearest to the view's mouse ray through the pixel.
TMVector BSplineClosestPointToMouse(const TPoint& ScreenPoint, TBSpline& Curve, IGraphics& View, double& T);
TMVector BSplineClosestPointToMouse(const TPoint& ScreenPoint, TBSpline& Curve, IGraphics& View);
// Every crossing of the curve with the plane, in parameter order, each point carrying its
// parameter in T; nullptr when the curve does not cross it.
std::unique_ptr<TPolyline> BSplinePlaneIntersections(const TMPlane& Plane, TBSpline& Curve);
// Value j is the mean of Knots[j + 1..j + Order - 1] (for an order below 2, the middle of the
// knot span j).
std::unique_ptr<TArray> GrevilleAbscissae(int NumPoints, int Order, std::span<const double> Knots);
std::unique_ptr<TArray> BSplineGrevilleAbscissae(TBSpline& Curve);

} // namespace hulvane
