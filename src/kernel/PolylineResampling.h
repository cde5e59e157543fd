#pragma once
// Free routines that change how many points a polyline has and where they lie without changing
// its shape more than needed: knuckle marking, even redistribution between knuckles, densifying,
// decimating, resampling a curve into evenly spaced points, straightening or evenly spacing a
// selected run; and the pairing of the points of two section polylines (point links) with the
// interpolation of a new section at a station X between them.
//
// Knuckle flags live in the N field of the points: 1 marks a knuckle (the two end points always
// are), -1 a smooth point. A polyline carries knuckle flags when every point's N is 1 or -1.
#include <memory>

#include "foundation/Geom.h"
#include "kernel/Curve.h"

namespace hulvane {

// A run of a polyline from one knuckle to the next.
struct TKnuckleSegment {
  int StartIndex = 0;
  int EndIndex = 0;
  int Divisions = 0; // the number of intervals the run is divided into
  double Length = 0; // along the polyline
};

// Removes coincident points, then flags the ends and every point that turns by more than Angle
// (radians). A turn of more than 90 degrees counts as pi minus the turn, so a reversal is smooth.
void MarkKnucklePoints(TCurve& Curve, double Angle);
// Up to 15 evenly spaced points per segment, never more than Target points in all; a copy when
// the polyline already has Target points or at most one.
std::unique_ptr<TPolyline> DensifyPolyline(int Target, const TPolyline& Polyline);
// DensifyPolyline's result, left in Into. When Into holds as many points as the result (a curve
// redrawn after a move or an undo keeps its count) and is otherwise as a new polyline, its points
// are given their new values in place, as new points would have them, sparing an allocation and a
// release per point; otherwise Into is replaced.
void DensifyPolylineInto(int Target, const TPolyline& Polyline, std::unique_ptr<TPolyline>& Into);
// The box of the points DensifyPolyline makes, to the last bit, without making them.
TMaxMin DensifiedPolylineSize(int Target, const TPolyline& Polyline);
// Removes the interior point nearest the line through its neighbours until Target points (at
// least 2) remain. The R of the remaining interior points is overwritten.
void DecimatePolyline(int Target, TPolyline& Polyline);
// Count points of the curve (at least 2, else "ResamplePoints - Count must be at least 2"; at most
// a million, else "ResamplePoints - Count is too large"), evenly spaced in parameter, or in length
// along the curve when ByLength.
std::unique_ptr<TPolyline> ResamplePoints(TCurve& Curve, int Count, bool ByLength);
// Points evenly spaced along the curve about Spacing apart, the ends included. Raises
// "ResampleCurveBySpacing - Spacing must be greater than 0" and, for a spacing that would give more
// than a million points, "ResampleCurveBySpacing - Spacing is too small for the curve".
std::unique_ptr<TPolyline> ResampleCurveBySpacing(TCurve& Curve, double Spacing);
// Rebuilds the polyline with Target points evenly spaced in length, knuckle run by knuckle run
// (knuckles stay exactly where they are). More than a million points raise
// "RedistributePoints - Target is too large".
void RedistributePoints(int Target, TPolyline& Polyline);
// RedistributePoints with the point count for about Spacing between points (at least 2). Raises
// "RedistributePointsBySpacing - Spacing must be greater than 0" and, for more than a million
// points, "RedistributePointsBySpacing - Spacing is too small for the polyline".
void RedistributePointsBySpacing(TPolyline& Polyline, double Spacing);
// Marks knuckles by Angle and redistributes each run between knuckles by Spacing.
void RedistributeBetweenKnuckles(TPolyline& Polyline, double Angle, double Spacing);
// The number of knuckles; 0 when the polyline does not carry knuckle flags.
int KnuckleCount(const TPolyline& Polyline);
// Copies of the interior knuckles, each with N set to its index in Polyline.
std::unique_ptr<TPolyline> KnucklePoints(const TPolyline& Polyline);
// Copies of the points FromIndex to ToIndex (clipped to the polyline); empty when ToIndex <
// FromIndex.
std::unique_ptr<TPolyline> SubPolyline(const TPolyline& Polyline, int FromIndex, int ToIndex);
// Links every point of both polylines to a point of the other; N1 indexes A and N2 indexes B.
// Empty when either polyline has no points.
std::unique_ptr<TLinksList> LinkPolylinePoints(const TPolyline& A, const TPolyline& B);
// LinkPolylinePoints run by run between matching knuckles of two knuckle-flagged polylines.
std::unique_ptr<TLinksList> LinkPolylinesByKnuckles(const TPolyline& A, const TPolyline& B);
// The section at station X interpolated between A and B along their knuckle links. Raises
// "XPOLYLINE: X is not between Polylines" when X lies outside the two stations. Linked points
// at the same X give A's point.
std::unique_ptr<TPolyline> XPolyline(const TPolyline& A, const TPolyline& B, double X);
// Moves the selected points strictly between the query's ends onto the line through the ends.
void StraightenSelectedPoints(TPolyline& Polyline, const TSelectionQuery& Query);
// Spaces the points strictly between the ends of a contiguous selection evenly on the chord.
void SpaceSelectedPointsEvenly(TPolyline& Polyline, const TSelectionQuery& Query);

} // namespace hulvane
