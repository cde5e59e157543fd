#pragma once
// Free routines for polylines that are sections of a body: a polyline in (or near) a plane
// X = constant, usually drawn on one side of the centreline, Z upwards. They mirror, offset, cut,
// clip, orient and close sections, choose where a section starts, reduce the point counts below
// and above a waterline, and measure plane polygons.
//
// The side of a section is the sign of the middle of its Y range: -1 negative, 1 positive, 0
// centred. The start key of a point is Z + Y on the positive (or centred) side and Z - Y on the
// negative side; the smallest key is the lowest point nearest the centreline.
#include <memory>

#include "kernel/Curve.h"

namespace hulvane {

// Copies of the points from the last down to the second, then the mirror (X, -Y, Z) of every
// point from the first to the last: a half section starting on the centreline becomes a full one.
std::unique_ptr<TPolyline> FullSectionFromHalf(const TPolyline& Polyline);
// Moves the section sideways in the Y-Z plane by Distance along (d.Z, -d.Y) of each segment's
// direction d; interior points go to the crossing of the two offset segments. Nothing happens
// with fewer than 2 points.
void OffsetSectionPolyline(TPolyline& Polyline, double Distance);
// The part below (Side -1) or above (Side 1) the height Z, with the points where the section
// crosses it; closed again when KeepClosed and the section is closed. nullptr for fewer than 2
// points in the result or another Side.
std::unique_ptr<TPolyline> CutPolylineAtHeight(const TPolyline& Polyline, int Side, bool KeepClosed,
                                               double Z);
// Keeps the part of a closed polyline with Normal . P <= Offset, closed along the plane. The
// polyline is emptied when no point lies strictly on that side. Every N is left at 0.
void ClipClosedPolylineByPlane(TPolyline& Polyline, const TMPlane& Plane);
// Orients the section upwards and starts it at the point with the smallest start key (R receives
// each point's key); the number of points left.
int DefineSectionStartPoint(TPolyline& Polyline);
// Starts the polyline at the point Index (nothing for an index outside the points).
void RotatePolylineStart(TPolyline& Polyline, int Index);
// Removes interior points within 0.01 in Y and Z of their predecessor (4 points or more).
void RemoveCloseSectionPoints(TPolyline& Polyline);
// Reverses the section when its first point's start key is greater than its last point's.
void OrientSection(TPolyline& Polyline);
// Cleans, orients and closes an open section; with Mirror its mirror image completes it (a first
// point on the centreline is not repeated). Nothing for nullptr or a closed section.
void CloseSection(TPolyline* Polyline, bool Mirror);
// CloseSection, mirrored when the body whose extents are given reaches the centreline.
void CloseSectionForExtents(TPolyline* Polyline, const TMaxMin& Extents);
// Sets the number of points below and above the height separately: about BelowCount below and
// TotalCount in all. Angle (radians) marks the knuckles that stay. When the height does not cut
// the section into two parts the whole section is reduced as one.
void ReduceSectionPoints(int TotalCount, int BelowCount, bool KeepCollinear, TPolyline& Polyline,
                         double Angle, double Height);
// The shoelace area in the Y-Z plane; a closed area needs its first point repeated at the end.
double SectionAreaYZ(const TRPoints& Points);
// Closed, more than 2 points, not a straight line, and every point within 1e-4 of the fitted
// plane.
bool IsPlanarPolygon(const TPolyline& Polyline);
// Area and centroid of a closed plane polygon in its own plane. Area is 0 (and the centroid left
// as it was) when the polygon is not closed, straight or planar.
void PolygonAreaSummary(const TPolyline& Polyline, TAreaSummary& Summary);

} // namespace hulvane
