#pragma once
// Free routines on polylines and curves: picking with the mouse, cleaning points, joining and
// bridging, crossings in a principal plane, plane intersections, the segment where two planes
// meet and breaking a polyline in two. Results are new objects owned by the caller; a routine
// that finds nothing returns nullptr where its comment says so, else an empty polyline. Plane
// sides are SideOfPlane with tolerance 0.
#include <memory>

#include "kernel/Curve.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

// The closest approach of two curves (ClosestSegmentsOfCurves).
struct TCurveProximity {
  TCurve* Curve1 = nullptr;
  double Length1 = 0; // along Curve1 from its first point to Point1
  TMVector Point1;
  TCurve* Curve2 = nullptr;
  double Length2 = 0;
  TMVector Point2;
  double Distance = 0;
  bool Touching = false; // Distance below 1e-4
};

// Masks the floating-point exceptions, so that degenerate geometry gives infinities and NaN
// instead of traps; the kernel's algorithms rely on it.
void MaskFloatingPointExceptions();

// The polyline point nearest the mouse ray, compared in pixels; N holds the index where a new
// point would be inserted. Always a new point (the origin for fewer than 2 points).
std::unique_ptr<TRPoint> PolylinePointAtMouse(const TPoint& ScreenPoint, const TPolyline& Polyline,
                                              IGraphics& View);
// The polyline taken as a filled polygon on the screen: minus the ray distance to its plane for a
// click inside, else the pixel distance to the nearest vertex (also when the ray runs parallel to
// the polygon's plane).
double PolygonScreenDistance(const TPoint& ScreenPoint, const TPolyline& Polyline,
                             IGraphics& View);
// True when a projected point lies in Rect or Rect lies inside the projected polygon.
bool PolygonInScreenRect(const TRect& Rect, const TPolyline& Polyline, IGraphics& View);
// The index of the nearest point (the first on ties); 0 for an empty polyline.
int NearestPointIndex(const TRPoint& Point, const TPolyline& Polyline);
// The polyline point nearest the line; Point stays zero with fewer than 2 points.
void PolylinePointNearestRay(const TMVectorLine& Line, const TPolyline& Polyline, TMVector& Point);
// Whether the points from FromIndex to ToIndex lie on the straight line between the two.
bool IsStraightRun(int FromIndex, int ToIndex, const TPolyline& Polyline);

// Removes each point equal in X, Y and Z to its predecessor; the number of points left.
int RemoveCoincidentPoints(TRPoints& Points);
// The same with every coordinate difference below Tolerance counting as equal.
int RemoveNearPoints(TPolyline& Polyline, double Tolerance);
// Removes interior points within 1e-4 of the line through their neighbours.
void RemoveColinearPoints(TPolyline& Polyline);
// Rounds the coordinates to three decimals through single precision, halves to even.
void RoundPolylineCoordinates(TPolyline& Polyline);

// The two joined at their nearest ends (the curve read through its points); nullptr when either
// has no points or the coordinates are not numbers.
std::unique_ptr<TPolyline> JoinPolylines(const TPolyline& Polyline, const TCurve& Curve);
// The turning sense, seen in the Y-Z plane, at the lowest point.
bool IsClockwiseYZ(const TPolyline& Polyline);
// The loop (the polyline whose ends lie closer together) merged into the other along their
// closest segments. Raises "BridgePolylines - Both polylines need at least 2 points".
std::unique_ptr<TPolyline> BridgePolylines(const TPolyline& Polyline, const TPolyline& Other);
// The crossings of two polylines seen in a principal plane (opXY, opYZ or opZX), rounded to three
// decimals; never nullptr. Raises "PolylineCrossings - Plane must be opXY, opYZ or opZX" for the
// other plane values.
std::unique_ptr<TPolyline> PolylineCrossings(const TPolyline& A, const TPolyline& B,
                                             TOrthogonalPlane Plane);
// The points where the segments cross the plane, T interpolated and N the segment's first index;
// nullptr when there are none. Re-parameterises the polyline first when all its T are equal.
std::unique_ptr<TPolyline> PolylinePlaneIntersections(const TMPlane& Plane, TPolyline& Polyline);
// The same for any curve, evaluated on the curve itself at the crossing parameter.
std::unique_ptr<TPolyline> CurvePlaneIntersections(const TMPlane& Plane, TCurve& Curve);
// The part of the line where two planes meet that lies in the box holding both planes'
// rectangles over Box, entry point first; nullptr for (nearly) parallel planes or a miss.
std::unique_ptr<TPolyline> PlanePlaneIntersectionSegment(const TMPlane& Plane1,
                                                         const TMPlane& Plane2, const TMaxMin& Box);
// Copies of points 0 to Index and Index to the last; both share the break point. Raises
// "Polyline.BreakPolyline - Point Index is not an internal point".
void BreakPolyline(const TPolyline& Polyline, int Index, std::unique_ptr<TPolyline>& First,
                   std::unique_ptr<TPolyline>& Second);
// The closest pair of segments of two curves (read through their points); Result is left as it
// was when a curve has fewer than 2 points.
void ClosestSegmentsOfCurves(TCurve& Curve1, TCurve& Curve2, TCurveProximity& Result);

} // namespace hulvane
