#pragma once
// Free routines over curve lists: screen picking of a list of polylines, cutting curves and lists
// at a height or by a plane into the parts on one side, splitting a polyline where another crosses
// it, plane intersection points of a list, the outline of a set of sections (first and last
// section and lines through their knuckles), Bezier segments of a B-spline, and files of B-spline
// blocks. Results are new objects owned by the caller; nullptr means nothing was found. A side
// argument is -1 for the part below a plane or height and 1 for the part above it.
#include <memory>
#include <string>

#include "foundation/ScreenGeometry.h"
#include "kernel/PolylineList.h"

namespace hulvane {

// The smallest pixel distance from ScreenPoint to a projected point of the list (with Mirror,
// also to the points' images in Y = 0); 1e33 when there are no points.
double PolylineListScreenDistance(const TPoint& ScreenPoint, const TPolylineList& AList, IGraphics& View,
                                  bool Mirror);
// Whether a projected point (or, with Mirror, its image) lies in the rectangle.
bool PolylineListPointInRect(const TRect& ARect, const TPolylineList& AList, IGraphics& View, bool Mirror);
// The smallest PolygonScreenDistance over the polylines; a negative one (inside) at once.
double PolylineListPolygonDistance(const TPoint& ScreenPoint, const TPolylineList& AList, IGraphics& View);
bool PolylineListPolygonInRect(const TRect& ARect, const TPolylineList& AList, IGraphics& View);
// The smallest pixel distance from ScreenPoint to a projected segment between consecutive points
// (a polyline of one point: to that point); 1e33 when there are no points.
double PolylineListSegmentDistance(const TPoint& ScreenPoint, const TPolylineList& AList, IGraphics& View);
// Whether a projected segment (or a lone point) touches the rectangle.
bool PolylineListSegmentInRect(const TRect& ARect, const TPolylineList& AList, IGraphics& View);

// CutPolylineAtHeight of every polyline; nullptr when no polyline has a part there.
std::unique_ptr<TPolylineList> CutPolylinesAtHeight(const TPolylineList& AList, int Side, bool KeepClosed,
                                                    double Z);
// The same cut in another frame: Orientation 1 exchanges X and Y, 2 exchanges Y and Z (a cut at
// constant Y), others keep the axes.
std::unique_ptr<TPolylineList> CutPolylinesAtHeightInPlane(const TPolylineList& AList, int Side,
                                                           int Orientation, bool KeepClosed, double Value);
// The parts of the polyline on the Side of the plane (points on the plane belong to both), welded
// at every end pair when WeldAll, else where ends meet within 0.0001. With KeepClosedTogether a
// closed polyline stays one piece closed along the plane. Never nullptr.
std::unique_ptr<TPolylineList> SplitPolylineByPlane(const TPolyline& APolyline, int Side, const TMPlane& Plane,
                                                    bool WeldAll, bool KeepClosedTogether);
// The parts of every polyline in one list; nullptr when there are none.
std::unique_ptr<TPolylineList> SplitPolylinesByPlane(const TPolylineList& AList, int Side, const TMPlane& Plane,
                                                     bool WeldAll, bool KeepClosedTogether);
// The pieces of the B-spline between its plane crossings that lie on Side of the plane (Side 0
// keeps them all); nullptr when the plane does not cross it.
std::unique_ptr<TBSplineList> SplitBSplineByPlane(const TBSpline& ABSpline, int Side, const TMPlane& Plane);
// Whether segment A0-A1 crosses segment B0-B1 seen in the plane; T is the parameter along A
// (-1 when they do not cross).
bool SegmentCrossingParameter(const TMVector& A0, const TMVector& A1, const TMVector& B0, const TMVector& B1,
                              const TMPlane& Plane, double& T);
// The polyline cut into pieces wherever the other crosses it seen in the plane; pieces of zero
// length are dropped.
std::unique_ptr<TPolylineList> SplitPolylineAtCrossings(const TPolyline& APolyline, const TPolyline& AOther,
                                                        const TMPlane& Plane);
// The points where the list's polylines cross the plane, in list order; nullptr when none.
std::unique_ptr<TPolyline> PolylineListPlaneIntersections(const TMPlane& Plane, TPolylineList& AList);

// The section joined at its nearest end to its mirror image in Y = 0.
std::unique_ptr<TPolyline> JoinWithMirror(const TPolyline& ASection);
// Marks the knuckles of the polyline itself (25 degrees; its coincident points are removed) and
// returns copies of its ends and knuckles.
std::unique_ptr<TPolyline> ExtractKnucklePoints(TPolyline& APolyline);
// Two-point lines joining matching knuckles of two sections.
std::unique_ptr<TPolylineList> LinkSectionKnuckles(TPolyline& ASection, TPolyline& BSection);
// The first and last sections and the knuckle lines running through all sections (mirrored too
// with Mirror). Raises "SectionsCompartmentOutline - At least two sections are needed" for fewer
// than two sections.
std::unique_ptr<TPolylineList> SectionsCompartmentOutline(TPolylineList& AList, bool Mirror);

// Appends the Bezier segments of the B-spline to AList, one per non-empty knot span, in order of
// increasing parameter. A curve with fewer points than its order, or of order below 2, gives none.
void BSplineToBezierSegments(const TBSpline& ABSpline, TBSplineList& AList);
// The B-splines of every "[TBSpline]" block of a text file; other lines are skipped. Raises "File
// does not contain any BSplines" when there is none and "Cannot open file \"<name>\"" when the
// file cannot be read.
std::unique_ptr<TBSplineList> LoadBSplinesFromFile(const std::string& FileName);

} // namespace hulvane
