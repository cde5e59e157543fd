#pragma once
// Curves made by projection. TGeoProjectCurveOnPlane moves every point of a point-based curve
// onto a principal plane or a plane entity, along an axis or the plane's normal, into a new curve
// or into the picked one. TGeoProjectTwoCurves builds a 3D curve from two polylines seen along two
// different principal axes (a plan and a profile): each supplies one coordinate and both share the
// third.
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "kernel/PolylineList.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoPlane;
class TGeoPline;

enum TProjectPlaneType : uint8_t { pptX, pptY, pptZ, pptSelected };
enum TCurveProjection : uint8_t { cpX, cpY, cpZ };

// The polylines of two views combined: ACurve1 seen along AProjection1 supplies the coordinate of
// AProjection2, ACurve2 the coordinate of AProjection1, over the overlaps of the shared axis,
// chained end to end. nullptr for equal projections or when nothing overlaps.
std::unique_ptr<TPolylineList> CombineCurveProjections(const TPolyline& ACurve1, TCurveProjection AProjection1,
                                                       const TPolyline& ACurve2, TCurveProjection AProjection2);

class TGeoProjectCurveOnPlane : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoProjectCurveOnPlane", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Takes the one selected point-based curve and the one selected plane entity, if any.
  explicit TGeoProjectCurveOnPlane(TGeometryList* AList);
  ~TGeoProjectCurveOnPlane() override;

  std::string OperationName() override { return "Project Curve on to Plane"; }
  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void InitialiseOperation() override;
  void DrawOperation(IGraphics& View) override;

  // An entity whose data is a point list (polylines and splines).
  static bool IsPointCurve(const TGeometry* AGeometry);

  // The picked curve and plane while the document still holds them (either may be deleted while
  // the operation is open).
  TGeometry* Curve() const;
  void SetCurve(TGeometry* Value);
  TGeoPlane* Plane() const;
  // nullptr returns to the plane X = location, projected along its normal.
  void SetPlane(TGeoPlane* Value);
  TProjectPlaneType PlaneType() const { return FPlaneType; }
  void SetPlaneType(TProjectPlaneType Value);
  double PlaneLocation() const { return FPlaneLocation; }
  void SetPlaneLocation(double Value);
  TPlaneProjection ProjectionDirection() const { return FProjectionDirection; }
  void SetProjectionDirection(TPlaneProjection Value);
  const TMPlane& MPlane() const { return FMPlane; }
  TGeometry* Preview() const { return FPreview.get(); }

  // The preview added as a new curve (returned) or given to the picked curve; both end the
  // operation.
  TGeometry* CreateNewCurve();
  void ModifySelectedCurve();
  void StartCurvePick();
  void StartPlanePick();

private:
  void Changed();
  void UpdatePreview();

  TMPlane FMPlane{{1, 0, 0}, 0};
  TMaxMin FSize;
  TGeometryHandle FCurve;
  TGeometryHandle FPlane;
  TProjectPlaneType FPlaneType = pptX;
  double FPlaneLocation = 0;
  TPlaneProjection FProjectionDirection = ppProjectClosest;
  std::unique_ptr<TGeometry> FPreview;
};

class TGeoProjectTwoCurves : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoProjectTwoCurves", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Takes the first one or two selected polylines.
  explicit TGeoProjectTwoCurves(TGeometryList* AList);
  ~TGeoProjectTwoCurves() override;

  std::string OperationName() override { return "Project Two Polylines"; }
  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void DrawOperation(IGraphics& View) override;

  // The picked polylines while the document still holds them.
  TGeoPline* Curve1() const;
  TGeoPline* Curve2() const;
  void SetCurve1(TGeoPline* Value);
  void SetCurve2(TGeoPline* Value);
  TCurveProjection Projection1() const { return FProjection1; }
  TCurveProjection Projection2() const { return FProjection2; }
  void SetProjection1(TCurveProjection Value);
  void SetProjection2(TCurveProjection Value);
  TPolylineList* Preview() const { return FPreview.get(); }
  // A polyline, or a polyline list for several pieces; the operation ends. Returns the entity.
  TGeometry* CreateProjection();
  void StartCurvePick(int ACurve);

private:
  void Changed();

  TGeometryHandle FCurve1;
  TGeometryHandle FCurve2;
  TCurveProjection FProjection1 = cpX;
  TCurveProjection FProjection2 = cpY;
  std::unique_ptr<TPolylineList> FPreview;
};

// Make the operation the editor of the list's view; without a view it is freed at once.
void StartProjectCurveOnPlane(TGeometryList& AList);
void StartProjectTwoCurves(TGeometryList& AList);

} // namespace hulvane
