#pragma once
// New network curves where a plane cuts the model. IntersectGeometryWithPlane collects, as network
// intersection points, the crossings of a plane with the shown entities of a document whose kinds
// a record of flags selects. TGeoCNSplineIntersection is the interactive creator over it: a
// picked point (a section, buttock or waterline) or two (a cut turned about an axis) place the
// plane, the view previews the crossings and the curve through them, and the final click makes a
// network curve entity fitted through the points, attached to the curves it crosses and added to
// the surface they share.
#include <memory>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/surface/CNIntersection.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeometryList;

// What IntersectGeometryWithPlane cuts.
struct TPlaneSectionKinds {
  bool Polylines = true;      // data exactly a plain polyline
  bool BSplines = true;       // data a B-spline
  bool OtherCurves = true;    // any other curve (cubic splines, polyline descendants)
  bool PolylineLists = true;  // each polyline of a polyline list
  bool Surfaces = false;      // B-spline surfaces and the generator hulls, through their representations
  bool SurfaceLists = false;  // B-spline surface lists
  bool Meshes = false;        // meshes
  bool PolygonLists = false;  // polygon lists
  bool CNCurves = true;       // network curves
  bool CNLoftSurfaces = false; // the loft curves of loft surfaces
  friend bool operator==(const TPlaneSectionKinds&, const TPlaneSectionKinds&) = default;
};

// The options shared by every spline intersection creator for as long as the program runs.
struct TPlaneSectionOptions {
  TPlaneSectionKinds PlaneSectionKinds;
  bool LimitWithinCNCurves = true; // keep only the run between the major curves around the pick
  bool AttachToCNCurves = true;    // attach the new curve to the curves it crosses
  bool AddToCNSurface = true;      // add it to the one surface the crossed curves share
};
TPlaneSectionOptions& PlaneSectionOptions();
// Back to the defaults; for tests.
void ResetPlaneSectionOptions();

// The hull entities of the parametric generators, cut under "Surfaces" through their hull
// representations; matched by registered class name so that this unit needs none of them.
bool IsPlaneSectionGeneratorHull(const TGeometry& AGeometry);

// Appends the crossings of the plane with the entities of the list that the kinds select, in list
// order. Hidden entities and those drawn as boxes are skipped; a plane without a usable normal
// cuts nothing.
void IntersectGeometryWithPlane(TGeometryList& AList, const TMPlane& APlane, const TPlaneSectionKinds& AKinds,
                                TCNIntersectionPoints& APoints);

// The plane of a one-point mode (ptX, ptY, ptZ) through the point; ptYaw cuts Y, ptRoll and
// ptPitch cut Z (the plane a rotated cut starts from before its second point).
TMPlane PlaneSectionOrthogonalPlane(TCNPlaneType AMode, const TMVector& APoint);
// The plane through both points containing the axis of a rotated mode (X for ptRoll, Y for
// ptPitch, Z for ptYaw). False, the plane untouched, when the points lie along the axis (or
// coincide), where no such plane is defined.
bool PlaneSectionRotatedPlane(TCNPlaneType AMode, const TMVector& P1, const TMVector& P2, TMPlane& APlane);
inline bool PlaneSectionOnePointMode(TCNPlaneType AMode) { return AMode == ptX || AMode == ptY || AMode == ptZ; }
inline bool PlaneSectionRotatedMode(TCNPlaneType AMode) {
  return AMode == ptRoll || AMode == ptPitch || AMode == ptYaw;
}

class TGeoCNSplineIntersection : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSplineIntersection", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr const char* CurveName = "CNCurveFit1";

  explicit TGeoCNSplineIntersection(TGeometryList* List);
  ~TGeoCNSplineIntersection() override;

  void InitialiseOptions() override;
  void ResetEntity() override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // --- the shared options; a changed kind or limit recomputes the preview
  bool IntersectPolylines() const { return PlaneSectionOptions().PlaneSectionKinds.Polylines; }
  void SetIntersectPolylines(bool Value);
  bool IntersectBSplines() const { return PlaneSectionOptions().PlaneSectionKinds.BSplines; }
  void SetIntersectBSplines(bool Value);
  bool IntersectOtherCurves() const { return PlaneSectionOptions().PlaneSectionKinds.OtherCurves; }
  void SetIntersectOtherCurves(bool Value);
  bool IntersectPolylineLists() const { return PlaneSectionOptions().PlaneSectionKinds.PolylineLists; }
  void SetIntersectPolylineLists(bool Value);
  bool IntersectCNCurves() const { return PlaneSectionOptions().PlaneSectionKinds.CNCurves; }
  void SetIntersectCNCurves(bool Value);
  bool LimitWithinCNCurves() const { return PlaneSectionOptions().LimitWithinCNCurves; }
  void SetLimitWithinCNCurves(bool Value);
  bool AttachToCNCurves() const { return PlaneSectionOptions().AttachToCNCurves; }
  void SetAttachToCNCurves(bool Value) { PlaneSectionOptions().AttachToCNCurves = Value; }
  bool AddToCNSurface() const { return PlaneSectionOptions().AddToCNSurface; }
  void SetAddToCNSurface(bool Value) { PlaneSectionOptions().AddToCNSurface = Value; }

  TCNPlaneType PlaneMode() const { return FPlaneMode; }
  // Within a group the picked points stay; between the one-point and the two-point modes the
  // creator starts over; ptNone is never taken nor left.
  void SetPlaneMode(TCNPlaneType Value);

  // The curve of the last preview; nullptr when it has no segment with a curve.
  TGeometry* CreateCurve();
  // The curve of the one-point plane at the position (one-point modes only).
  TGeometry* CreateCurve(double APosition);
  void PreviewAtPosition(double APosition);
  void RecomputePreview();
  void ClearPreview();

  const TMPlane& IntersectionPlane() const { return FIntersectionPlane; }
  TCNIntersectionPoints* IntersectionPoints() const { return FIntersectionPoints.get(); }
  TCNLoftGeneratorSegments* CurveGenerator() const { return FCurveGenerator.get(); }

private:
  // The plane at a typed position in the current one-point mode.
  TMPlane PositionPlane(double APosition) const;
  TGeometry* AddCurveEntity(TCNLoftGeneratorSegments& ASegments);
  void DrawPreview(IGraphics& View);
  void ChangeOption(bool& AField, bool Value);

  TCNPlaneType FPlaneMode = ptZ;
  TMPlane FIntersectionPlane{{0, 0, 1}, 0};
  std::unique_ptr<TCNIntersectionPoints> FIntersectionPoints;
  std::unique_ptr<TCNLoftGeneratorSegments> FCurveGenerator;
};

// Ends the list's operation in progress, as the view does when it takes a new editor: without a
// view nothing else would, and a creator started after another one would leave it behind.
void EndPendingCNOperation(TGeometryList& AList);

// Fills the curve class's "cmdCreateCNCurveIntersectionSplineFit" hook: the command makes the
// creator on the document and hands it to the document's view.
void InstallCNSplineIntersection();

} // namespace hulvane
