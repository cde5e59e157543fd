/*
 * Collects snap candidates for one mouse position and keeps the best. The polyline methods break
 * their input into edges, AddSnapPointEdge turns an edge into single points, and these pass
 * through AddSnapPoint, which validates, ranks and projects them. The options, constraint and veto
 * are read afresh for each candidate, so they must be set before entities offer points; a
 * candidate already recorded is not judged again.
 */
#include "model/GeometrySnapInfo.h"

#include <cmath>
#include <limits>

#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"

namespace hulvane {

namespace {

// Takes over the coordinates only; the selection flag of the kernel point plays no part in
// snapping.
TMVector SnapVectorOf(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

TMVector SnapEdgeMidpoint(const TMVector& P1, const TMVector& P2) {
  return {(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2, (P1.Z + P2.Z) / 2};
}

} // namespace

// Curve network points and an entity's own points have no case of their own and get the square
// through the default.
TEditHandleIcon SnapTypeToIcon(TGeometrySnapType ASnapType) {
  switch (ASnapType) {
  case stCentre:
    return eiSnapCircle;
  case stMidpoint:
    return eiSnapTriangle;
  case stPolygonList:
    return eiSnapVertex;
  case stPlaneIntersection:
  case stCrossnetCurve:
  case stCurve:
  case stSurfaceEdge:
    return eiSnapCross;
  default:
    return eiSnapSquare;
  }
}

// The snap options are copied here, so later changes to the settings do not reach this request.
// The recorded distance starts at the largest double, so Snapped() is false until a candidate is
// taken.
TGeometrySnapInfo::TGeometrySnapInfo(const TPoint& AScreenPoint, const TMVector& AWorldPoint,
                                     TGeometryObject* AEditObject, IGraphics& AView)
    : FView(AView),
      FEditObject(AEditObject),
      FScreenPoint(AScreenPoint),
      FWorldMouseLine(AView.MouseRay(AScreenPoint)),
      FWorldPoint(AWorldPoint),
      FSnapOptions(GeometrySettings().SnapOptions),
      FSnapDistance(std::numeric_limits<double>::max()) {
  // The cast yields null for a null edit object too, so Owner() is reached only through a valid
  // pointer. In the other cases the radius keeps its default.
  if (dynamic_cast<TGeometry*>(AEditObject) != nullptr && AEditObject->Owner() != nullptr)
    FMinSnapDistance = AEditObject->Owner()->SnapDistance();
}

// Works on a copy, so the requested options survive and apply again if the constraint changes.
// Plane crossings are switched on last, even when the request did not ask for them.
TGeometrySnapOptions TGeometrySnapInfo::SnapOptions() const {
  TGeometrySnapOptions Result = FSnapOptions;
  if (FHasConstraint == scPlaneConstraint && !Result.Contains(stProjectSnapPoints)) {
    Result.Exclude(stPoint);
    Result.Exclude(stCurve);
  }
  if (FIntersectionPlanes.Count() > 0) Result.Include(stPlaneIntersection);
  return Result;
}

// Takes precedence over a plane constraint set earlier. The intersection planes stay, so edges
// still offer their crossings with them.
void TGeometrySnapInfo::SetConstraintLine(const TMVectorLine& Value) {
  FConstraintLine = Value;
  FHasConstraint = scLineConstraint;
}

void TGeometrySnapInfo::SetConstraintPlane(const TMPlane& Value) {
  FIntersectionPlanes.Clear();
  FIntersectionPlanes.Add(Value);
  // Under a line constraint the plane serves only to produce crossings; points are still projected
  // onto the line.
  if (FHasConstraint == scNone) FHasConstraint = scPlaneConstraint;
}

TMPlane TGeometrySnapInfo::ConstraintPlane() const {
  if (FHasConstraint == scPlaneConstraint && FIntersectionPlanes.Count() == 1)
    return FIntersectionPlanes.GetPlane(0);
  return TMPlane{{0, 0, 0}, 0};
}

bool TGeometrySnapInfo::ValidateSnapPoint(const TMVector& APoint, TGeometrySnapType ASnapType,
                                          TGeometry* ASnapObject) {
  // The kind is tested first, so the veto is asked only about kinds in force. An empty OnValidate
  // accepts everything.
  if (!SnapOptions().Contains(ASnapType)) return false;
  return !OnValidate || OnValidate(*this, APoint, ASnapType, ASnapObject);
}

void TGeometrySnapInfo::AddSnapPoint(const TMVector& APoint, TGeometrySnapType ASnapType,
                                     TGeometry* ASnapObject) {
  // A point without a place (a degenerate entity's NaN) cannot be shown, so it never snaps.
  if (!std::isfinite(APoint.X) || !std::isfinite(APoint.Y) || !std::isfinite(APoint.Z)) return;
  if (!ValidateSnapPoint(APoint, ASnapType, ASnapObject)) return;
  const double D = ScreenPointDistance(FView.WorldToScreen(APoint), FScreenPoint);
  // Example with a radius of 30: a curve point (8) at 5 pixels is taken, then an own point (2) at
  // 25 replaces it because 2 < 8. A curve point at 1 pixel is now refused, while another own point
  // at 10 wins as the nearer of its kind.
  const bool MoreImportant = D < FMinSnapDistance && ASnapType < FSnapPointMode;
  const bool SameKindNearer = D < FSnapDistance && ASnapType == FSnapPointMode;
  if (!MoreImportant && !SameKindNearer) return;
  FSnapDistance = D;
  FSnapObjectPoint = APoint;
  FSnapObject = ASnapObject;
  FSnapPointMode = ASnapType;
  // Ranking used the point as offered; the constraint changes only the resulting snap point, which
  // may lie further from the mouse than the recorded distance says.
  switch (FHasConstraint) {
  case scPlaneConstraint:
    FSnapPoint = ProjectPointOntoPlane(ConstraintPlane(), APoint);
    break;
  case scLineConstraint:
    FSnapPoint = PointOnLineClosestToPoint(FConstraintLine, APoint);
    break;
  case scNone:
    FSnapPoint = APoint;
    break;
  }
}

void TGeometrySnapInfo::AddSnapPoint(const TRPoint& APoint, TGeometrySnapType ASnapType,
                                     TGeometry* ASnapObject) {
  AddSnapPoint(SnapVectorOf(APoint), ASnapType, ASnapObject);
}

void TGeometrySnapInfo::AddSnapPointEdge(const TMVector& APoint1, const TMVector& APoint2,
                                         TGeometry* ASnapObject) {
  if (SnapOptions().Contains(stPoint)) {
    AddSnapPoint(APoint1, stPoint, ASnapObject);
    AddSnapPoint(APoint2, stPoint, ASnapObject);
  }
  if (SnapOptions().Contains(stMidpoint))
    AddSnapPoint(SnapEdgeMidpoint(APoint1, APoint2), stMidpoint, ASnapObject);
  if (SnapOptions().Contains(stCurve))
    AddSnapPoint(PointOnSegmentClosestToLine(FWorldMouseLine, TMSegment{APoint1, APoint2}), stCurve,
                 ASnapObject);
  if (SnapOptions().Contains(stPlaneIntersection)) {
    // The direction is the full, unnormalised edge vector, so T runs from 0 at APoint1 to 1 at
    // APoint2. For an edge from z = 0 to z = 10 and a plane at z = 4, T is 0.4; a T outside 0 to 1
    // lies on the line beyond the edge.
    const TMVectorLine Edge{APoint1, {APoint2.X - APoint1.X, APoint2.Y - APoint1.Y,
                                      APoint2.Z - APoint1.Z}};
    for (int I = 0; I < FIntersectionPlanes.Count(); ++I) {
      const TLinePlaneIntersection Crossing =
          LinePlaneIntersection(Edge, FIntersectionPlanes.GetPlane(I));
      if (!Crossing.Parallel && Crossing.T >= 0 && Crossing.T <= 1)
        AddSnapPoint(Crossing.Point, stPlaneIntersection, ASnapObject);
    }
  }
}

void TGeometrySnapInfo::AddSnapPointEdge(const TRPoint& APoint1, const TRPoint& APoint2,
                                         TGeometry* ASnapObject) {
  AddSnapPointEdge(SnapVectorOf(APoint1), SnapVectorOf(APoint2), ASnapObject);
}

void TGeometrySnapInfo::AddSnapPointPolyline(const TPolyline& APolyline, TGeometry* ASnapObject) {
  // Fewer than two points give no edge, and no edge is added from the last point back to the
  // first. Inner points are offered twice, but the repeat is not strictly nearer and changes
  // nothing.
  for (int I = 1; I < APolyline.Count(); ++I)
    AddSnapPointEdge(*APolyline.GetPoint(I - 1), *APolyline.GetPoint(I), ASnapObject);
}

void TGeometrySnapInfo::AddSnapPointPolyList(const TPolylineList& APolylines, TGeometry* ASnapObject) {
  for (int I = 0; I < APolylines.Count(); ++I)
    if (const TPolyline* P = APolylines.GetPolyline(I)) AddSnapPointPolyline(*P, ASnapObject);
}

} // namespace hulvane
