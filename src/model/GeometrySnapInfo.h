#pragma once
// Object snapping: one request for one mouse position in one view, passed to every entity of a
// list. Each entity offers its points, centres, midpoints, nearest curve points and plane
// crossings; the request keeps the best one and can project it onto a constraint line or plane.
//
// The ranking is fixed: a lower snap type is a more important kind of point. Within the snap
// radius a more important kind always wins, however far; among candidates of one kind the
// nearest wins; a less important kind never replaces a candidate.
#include <cstdint>
#include <functional>

#include "foundation/Geom.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "model/GeometryTypes.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TGeometry;
class TGeometryObject;
class TPolyline;
class TPolylineList;

// The marker drawn at a snapped point.
TEditHandleIcon SnapTypeToIcon(TGeometrySnapType ASnapType);

enum TGeometrySnapInfoConstraint : uint8_t { scNone, scLineConstraint, scPlaneConstraint };

class TGeometrySnapInfo;
// The asker's veto: false refuses the candidate.
using TGeometrySnapInfoValidation =
    std::function<bool(TGeometrySnapInfo& ASnapInfo, const TMVector& APoint,
                       TGeometrySnapType ASnapType, TGeometry* ASnapObject)>;

class TGeometrySnapInfo {
public:
  // The options start as the settings' snap options; the snap radius is the edit object's list's
  // snap distance when the edit object is an entity in a list, else 30 pixels.
  TGeometrySnapInfo(const TPoint& AScreenPoint, const TMVector& AWorldPoint,
                    TGeometryObject* AEditObject, IGraphics& AView);

  // A candidate nearer than the snap radius was recorded.
  bool Snapped() const { return FSnapDistance < FMinSnapDistance; }
  // The kinds in force: under a plane constraint without stProjectSnapPoints no points and no
  // nearest curve points; the plane crossings whenever there is an intersection plane.
  TGeometrySnapOptions SnapOptions() const;
  void SetSnapOptions(const TGeometrySnapOptions& Value) { FSnapOptions = Value; }
  const TGeometrySnapOptions& RequestedSnapOptions() const { return FSnapOptions; }

  void SetConstraintLine(const TMVectorLine& Value);
  const TMVectorLine& ConstraintLine() const { return FConstraintLine; }
  // Replaces the intersection planes by this one; the first constraint set is kept.
  void SetConstraintPlane(const TMPlane& Value);
  // The plane under a plane constraint with exactly one intersection plane, else a zero plane.
  TMPlane ConstraintPlane() const;
  TGeometrySnapInfoConstraint HasConstraint() const { return FHasConstraint; }
  TMPlanes& IntersectionPlanes() { return FIntersectionPlanes; }

  // The kind is in force and the veto, if any, accepts the point.
  bool ValidateSnapPoint(const TMVector& APoint, TGeometrySnapType ASnapType, TGeometry* ASnapObject);
  void AddSnapPoint(const TMVector& APoint, TGeometrySnapType ASnapType, TGeometry* ASnapObject);
  void AddSnapPoint(const TRPoint& APoint, TGeometrySnapType ASnapType, TGeometry* ASnapObject);
  // The ends, the midpoint, the nearest point to the mouse ray and the plane crossings of an
  // edge, each as the options in force allow.
  void AddSnapPointEdge(const TMVector& APoint1, const TMVector& APoint2, TGeometry* ASnapObject);
  void AddSnapPointEdge(const TRPoint& APoint1, const TRPoint& APoint2, TGeometry* ASnapObject);
  // Every pair of consecutive points as an edge.
  void AddSnapPointPolyline(const TPolyline& APolyline, TGeometry* ASnapObject);
  void AddSnapPointPolyList(const TPolylineList& APolylines, TGeometry* ASnapObject);

  IGraphics& View() const { return FView; }
  TGeometryObject* EditObject() const { return FEditObject; }
  const TPoint& ScreenPoint() const { return FScreenPoint; }
  const TMVectorLine& WorldMouseLine() const { return FWorldMouseLine; }
  const TMVector& WorldPoint() const { return FWorldPoint; }
  // The entity of the best candidate, nullptr if none.
  TGeometry* SnapObject() const { return FSnapObject; }
  // The best candidate as offered.
  const TMVector& SnapObjectPoint() const { return FSnapObjectPoint; }
  // The best candidate after the constraint projection.
  const TMVector& SnapPoint() const { return FSnapPoint; }
  TGeometrySnapType SnapPointMode() const { return FSnapPointMode; }
  double MinSnapDistance() const { return FMinSnapDistance; }
  void SetMinSnapDistance(double Value) { FMinSnapDistance = Value; }
  double SnapDistance() const { return FSnapDistance; }

  TGeometrySnapInfoValidation OnValidate;

private:
  IGraphics& FView;
  TGeometrySnapInfoConstraint FHasConstraint = scNone;
  TMPlanes FIntersectionPlanes;
  TMVectorLine FConstraintLine;
  TGeometryObject* FEditObject;
  TGeometry* FSnapObject = nullptr;
  TPoint FScreenPoint;
  TMVectorLine FWorldMouseLine;
  TMVector FWorldPoint;
  TGeometrySnapOptions FSnapOptions;
  TMVector FSnapObjectPoint;
  TMVector FSnapPoint;
  // Weaker than every kind of point below 100, so the first candidate in range always counts.
  TGeometrySnapType FSnapPointMode = static_cast<TGeometrySnapType>(100);
  double FMinSnapDistance = 30.0;
  double FSnapDistance;
};

} // namespace hulvane
