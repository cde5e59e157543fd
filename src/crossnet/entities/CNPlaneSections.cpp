/*
 * Cuts the visible entities of a geometry list with a plane and makes a network curve through the
 * crossings. Clicked points or a typed position give the plane, IntersectGeometryWithPlane
 * collects the points, and after sorting and removal of duplicates TCNLoftGeneratorSegments turns
 * them into segments for GenerateCNCurve. The interactive path keeps points and segments as a
 * preview, and the final click builds the curve from that preview. The options live in one shared
 * object, so they outlast a single operation.
 */
#include "crossnet/entities/CNPlaneSections.h"

#include <array>
#include <cmath>
#include <cstring>

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNSurface.h"
#include "foundation/VectorArithmetic.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/BSpline.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

TPlaneSectionOptions& PlaneSectionOptions() {
  static TPlaneSectionOptions Options;
  return Options;
}

// Overwrites the shared object in place, so references handed out earlier stay valid and see the
// defaults.
void ResetPlaneSectionOptions() { PlaneSectionOptions() = TPlaneSectionOptions{}; }

namespace {

// The class or one of its ancestors carries the name.
bool PlaneSectionClassNamed(const TObject& AObject, const char* AName) {
  // Compares names and not descriptors, so the entity classes need not be included here. The walk
  // ends at the class without a parent.
  for (const TClassDescriptor* C = &AObject.ClassType(); C != nullptr; C = C->Parent)
    if (std::strcmp(C->Name, AName) == 0) return true;
  return false;
}

// The kind flag that lets an entity cut through its representation; nullptr when the entity
// is not one of those kinds.
const bool* PlaneSectionRepresentationFlag(const TGeometry& AGeometry, const TPlaneSectionKinds& AKinds) {
  // A surface list is not a surface, but test it first in case a list ever derives from one.
  if (PlaneSectionClassNamed(AGeometry, "TGeoBSurfList")) return &AKinds.SurfaceLists;
  if (PlaneSectionClassNamed(AGeometry, "TGeoBSurf")) return &AKinds.Surfaces;
  // Generator hulls have no flag of their own and follow the one for surfaces.
  if (IsPlaneSectionGeneratorHull(AGeometry)) return &AKinds.Surfaces;
  if (PlaneSectionClassNamed(AGeometry, "TGeoMesh")) return &AKinds.Meshes;
  if (PlaneSectionClassNamed(AGeometry, "TGeoPGonlist")) return &AKinds.PolygonLists;
  return nullptr;
}

// Refuses a plane whose normal has no usable length, such as (0, 0, 0), or that contains a NaN or
// an infinity. The normal need not be of unit length.
bool PlaneSectionUsablePlane(const TMPlane& APlane) {
  const double L = vecmath::Len(APlane.Normal);
  return std::isfinite(L) && std::isfinite(APlane.Offset) && L > 1e-12;
}

} // namespace

bool IsPlaneSectionGeneratorHull(const TGeometry& AGeometry) {
  for (const char* Name : {"TGeoMarlune", "TGeoCaldrin", "TGeoWiroHull", "TGeoWiroSurface"})
    if (PlaneSectionClassNamed(AGeometry, Name)) return true;
  return false;
}

// Adds to APoints without clearing or sorting it; callers start with an empty set and sort
// afterwards. The kind tests run from specific to general, and the first that applies ends the
// work on that entity. An unusable plane adds nothing.
void IntersectGeometryWithPlane(TGeometryList& AList, const TMPlane& APlane, const TPlaneSectionKinds& AKinds,
                                TCNIntersectionPoints& APoints) {
  if (!PlaneSectionUsablePlane(APlane)) return;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G == nullptr || (G->Visible() != vmShow && G->Visible() != vmRender)) continue;
    TObject* Data = G->GetData();
    if (Data == nullptr) continue;
    // A B-spline and a plain polyline belong to their own kinds only, whatever their flags.
    if (auto* BSpline = dynamic_cast<TBSpline*>(Data)) {
      if (AKinds.BSplines) APoints.Intersect(*BSpline, APlane, esAny, 0);
      continue;
    }
    // Matches the exact class only, so a class derived from TPolyline goes on to the tests below.
    if (Data->ClassType().Name == std::string(TPolyline::ClassInfo.Name)) {
      if (AKinds.Polylines) APoints.Intersect(*static_cast<TPolyline*>(Data), APlane, esAny, 0);
      continue;
    }
    // From here on the flag is part of the test. An entity whose kind is switched off is not
    // finished but falls through to the later tests, and may still be cut through its
    // representation if its class name allows that.
    if (auto* Curve = dynamic_cast<TCurve*>(Data); Curve != nullptr && AKinds.OtherCurves) {
      APoints.Intersect(*Curve, APlane, esAny, 0);
      continue;
    }
    if (auto* List = dynamic_cast<TPolylineList*>(Data); List != nullptr && AKinds.PolylineLists) {
      for (int J = 0; J < List->Count(); ++J)
        if (TPolyline* P = List->GetPolyline(J)) APoints.Intersect(*P, APlane, esAny, 0);
      continue;
    }
    if (auto* CNCurve = dynamic_cast<TCNCurve*>(Data); CNCurve != nullptr && AKinds.CNCurves) {
      APoints.Intersect(CNCurve, APlane, nullptr, esAny, 0);
      continue;
    }
    if (auto* Loft = dynamic_cast<TCNLoftSurface*>(Data); Loft != nullptr && AKinds.CNLoftSurfaces) {
      Loft->SectionCurves().Intersect(APlane, APoints, esAny, 0);
      Loft->WaterlineCurves().Intersect(APlane, APoints, esAny, 0);
      Loft->ButtockCurves().Intersect(APlane, APoints, esAny, 0);
      continue;
    }
    // Last resort for entities whose data matched nothing above: the hull representation is cut,
    // and the resulting polylines supply the points.
    const bool* Flag = PlaneSectionRepresentationFlag(*G, AKinds);
    if (Flag == nullptr || !*Flag) continue;
    THullRepresentation* Representation = G->GetHullRepresentation();
    if (Representation == nullptr) continue;
    std::unique_ptr<TPolylineList> Cut = Representation->GenerateIntersection(APlane, {ioAsDefined}, false);
    if (Cut) APoints.Add(Cut.get());
  }
}

// The plane through one point. PointMoved also uses it in the rotated modes while only one point
// is held; the plane then already contains the axis of the mode: z lies in the ZX plane for ptYaw,
// x and y lie in the XY plane for ptRoll and ptPitch.
TMPlane PlaneSectionOrthogonalPlane(TCNPlaneType AMode, const TMVector& APoint) {
  switch (AMode) {
  case ptX: return MPlane(opYZ, APoint);
  case ptY:
  case ptYaw: return MPlane(opZX, APoint);
  default: return MPlane(opXY, APoint);
  }
}

// The plane holds both points and the direction of the axis, so its normal is the cross product of
// P2 - P1 with that axis. For ptRoll with P1 (0, 2, 0) and P2 (0, 3, 1), the difference (0, 1, 1)
// crossed with (1, 0, 0) gives (0, 1, -1), scaled to (0, 0.707, -0.707) with offset 1.414. On
// failure, or in a mode without an axis, APlane is left unchanged.
bool PlaneSectionRotatedPlane(TCNPlaneType AMode, const TMVector& P1, const TMVector& P2, TMPlane& APlane) {
  TMVector Axis{0, 0, 1};
  if (AMode == ptRoll)
    Axis = {1, 0, 0};
  else if (AMode == ptPitch)
    Axis = {0, 1, 0};
  else if (AMode != ptYaw)
    return false;
  const TMVector Normal = vecmath::Cross(vecmath::Sub(P2, P1), Axis);
  const double L = vecmath::Len(Normal);
  // Points along the axis span no plane with it: a unit normal would be made of NaNs.
  if (!std::isfinite(L) || L < 1e-9) return false;
  const TMVector N = vecmath::Mul(Normal, 1 / L);
  APlane = {N, vecmath::Dot(N, P1)};
  return true;
}

// ---------------------------------------------------------------------------------------------
// TGeoCNSplineIntersection

TGeoCNSplineIntersection::TGeoCNSplineIntersection(TGeometryList* List) : TGeoDraggableCreator(List) {}

TGeoCNSplineIntersection::~TGeoCNSplineIntersection() { ClearPreview(); }

// Starting values for a single click; ResetEntity adapts them once a plane mode is set.
void TGeoCNSplineIntersection::InitialiseOptions() {
  FClickStyle = csFirstClick;
  FMinimumPointsStyle = 1;
  FActionStyle = asActThenReset;
  FReturnStyle = rsClearAll;
}

// One-point modes act on the first click, the others need a second one to fix the rotation. With
// ptNone only the preview is dropped and the click settings stay as they are.
void TGeoCNSplineIntersection::ResetEntity() {
  ClearPreview();
  if (FPlaneMode == ptNone) return;
  if (PlaneSectionOnePointMode(FPlaneMode)) {
    FClickStyle = csFirstClick;
    FMinimumPointsStyle = 1;
  } else {
    FClickStyle = csSecondClick;
    FMinimumPointsStyle = 2;
  }
  FActionStyle = asActThenReset;
  if (FViewer != nullptr) FViewer->SetInteractionMode(imUser);
}

// AField refers into the shared options, so a change also holds for later operations. An unchanged
// value returns early and saves cutting the whole list again.
void TGeoCNSplineIntersection::ChangeOption(bool& AField, bool Value) {
  if (AField == Value) return;
  AField = Value;
  RecomputePreview();
  UpdateFrame();
}

void TGeoCNSplineIntersection::SetIntersectPolylines(bool Value) {
  ChangeOption(PlaneSectionOptions().PlaneSectionKinds.Polylines, Value);
}
void TGeoCNSplineIntersection::SetIntersectBSplines(bool Value) {
  ChangeOption(PlaneSectionOptions().PlaneSectionKinds.BSplines, Value);
}
void TGeoCNSplineIntersection::SetIntersectOtherCurves(bool Value) {
  ChangeOption(PlaneSectionOptions().PlaneSectionKinds.OtherCurves, Value);
}
void TGeoCNSplineIntersection::SetIntersectPolylineLists(bool Value) {
  ChangeOption(PlaneSectionOptions().PlaneSectionKinds.PolylineLists, Value);
}
void TGeoCNSplineIntersection::SetIntersectCNCurves(bool Value) {
  ChangeOption(PlaneSectionOptions().PlaneSectionKinds.CNCurves, Value);
}
void TGeoCNSplineIntersection::SetLimitWithinCNCurves(bool Value) {
  ChangeOption(PlaneSectionOptions().LimitWithinCNCurves, Value);
}

// Within a group the clicked points keep their meaning, so going from ptX to ptY only redraws.
// Going from ptX to ptRoll changes the number of points needed and restarts the operation. When
// either the old or the new mode is ptNone, the mode stays as it was and only the frame is
// refreshed.
void TGeoCNSplineIntersection::SetPlaneMode(TCNPlaneType Value) {
  if (Value != FPlaneMode && Value != ptNone && FPlaneMode != ptNone) {
    const bool SameGroup = PlaneSectionOnePointMode(Value) == PlaneSectionOnePointMode(FPlaneMode);
    if (SameGroup) {
      if (FViewer != nullptr) FViewer->BeginUpdate();
      // The old drawing is removed while the old mode still holds; only then does the mode change.
      Undraw();
      FPlaneMode = Value;
      Draw();
      if (FViewer != nullptr) FViewer->EndUpdate();
    } else {
      FPlaneMode = Value;
      ResetOperation(dfrReset);
    }
  }
  UpdateFrame();
}

// The generator was built on a plain pointer to the points, so it has to go first.
void TGeoCNSplineIntersection::ClearPreview() {
  FCurveGenerator.reset();
  FIntersectionPoints.reset();
}

// Expects FIntersectionPlane to be set by the caller. Without a clicked point nothing is cut, and
// the segments are rebuilt from the points already held, if there are any.
void TGeoCNSplineIntersection::RecomputePreview() {
  const int Held = FClickedPoints->Count();
  if (Held > 0) {
    if (FIntersectionPoints)
      FIntersectionPoints->Clear();
    else
      FIntersectionPoints = std::make_unique<TCNIntersectionPoints>();
    if (FOwner != nullptr)
      IntersectGeometryWithPlane(*FOwner, FIntersectionPlane, PlaneSectionOptions().PlaneSectionKinds,
                                 *FIntersectionPoints);
    FIntersectionPoints->SortNearest();
    FIntersectionPoints->RemoveDuplicates();
    if (LimitWithinCNCurves()) {
      // In a rotated mode the two clicked points pick the stretch between the major curves.
      // Otherwise the mouse position does, which needs a viewer; without one the points are not
      // limited.
      if (PlaneSectionRotatedMode(FPlaneMode) && Held == 2) {
        FIntersectionPoints->ScreenSelectSegmentBetweenMajorCurves(vecmath::Vec(*FClickedPoints->GetPoint(0)),
                                                                   vecmath::Vec(*FClickedPoints->GetPoint(1)));
      } else if (FViewer != nullptr) {
        FIntersectionPoints->ScreenSelectSegmentBetweenMajorCurves(FScreenPoint, FWorldPoint, *FViewer);
      }
    }
  }
  // Always rebuilt, as the points it was made from have changed. With no crossings it stays empty,
  // and CreateCurve then has nothing to add.
  FCurveGenerator.reset();
  if (FIntersectionPoints && FIntersectionPoints->Count() > 0) {
    FCurveGenerator = std::make_unique<TCNLoftGeneratorSegments>(FIntersectionPoints.get());
    FCurveGenerator->Update();
  }
}

void TGeoCNSplineIntersection::PointMoved(const TPoint&, const TMVector&, IGraphics&) {
  // Only a point that rests on an object places a plane; one that floats in space would cut
  // wherever the mouse happens to be.
  if (FSnapEntity == nullptr) {
    ClearPreview();
    return;
  }
  const int Held = FClickedPoints->Count();
  if (Held == 1) {
    FIntersectionPlane = PlaneSectionOrthogonalPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)));
    RecomputePreview();
  } else if (Held == 2) {
    // Two points in a mode without an axis would be refused by PlaneSectionRotatedPlane, so the
    // mode becomes ptRoll.
    if (!PlaneSectionRotatedMode(FPlaneMode)) FPlaneMode = ptRoll;
    TMPlane Plane;
    if (!PlaneSectionRotatedPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)),
                                  vecmath::Vec(*FClickedPoints->GetPoint(1)), Plane)) {
      ClearPreview();
      return;
    }
    FIntersectionPlane = Plane;
    RecomputePreview();
  }
}

// Sets the plane for the clicked points, but the curve itself comes from the segments of the last
// preview; nothing is cut again here. With no points, or more than two, nothing happens.
void TGeoCNSplineIntersection::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  const int Count = ClickedCount();
  if (Count == 1 && PlaneSectionOnePointMode(FPlaneMode)) {
    FIntersectionPlane = PlaneSectionOrthogonalPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)));
  } else if (Count == 2 && PlaneSectionRotatedMode(FPlaneMode)) {
    TMPlane Plane;
    if (!PlaneSectionRotatedPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)),
                                  vecmath::Vec(*FClickedPoints->GetPoint(1)), Plane)) {
      // No plane: let the user place the second point again.
      ClearPreview();
      AStatus = csFailedTryAgain;
      return;
    }
    FIntersectionPlane = Plane;
  } else if (Count != 1 && Count != 2) {
    return;
  }
  CreateCurve();
}

// Ownership passes from the curve to its entity and from there to the list, so the returned
// pointer belongs to FOwner. The result is nullptr when there is no list or the segments yield no
// curve.
TGeometry* TGeoCNSplineIntersection::AddCurveEntity(TCNLoftGeneratorSegments& ASegments) {
  if (FOwner == nullptr) return nullptr;
  std::unique_ptr<TCNCurve> Curve =
      ASegments.GenerateCNCurve(FPlaneMode, AttachToCNCurves(), AddToCNSurface());
  if (!Curve) return nullptr;
  Curve->SetName(CurveName);
  auto Entity = std::make_unique<TGeoCNCurve>();
  Entity->AssignCurve(std::move(Curve));
  return FOwner->Add(std::move(Entity));
}

TGeometry* TGeoCNSplineIntersection::CreateCurve() {
  if (!FCurveGenerator || FOwner == nullptr) return nullptr;
  // At least one segment must carry a curve; crossings alone do not make an entity.
  bool AnyCurve = false;
  for (int I = 0; I < FCurveGenerator->Count(); ++I) AnyCurve = AnyCurve || FCurveGenerator->GetSegment(I)->Curve();
  if (!AnyCurve) return nullptr;
  TGeometry* Added = AddCurveEntity(*FCurveGenerator);
  if (Added == nullptr) return nullptr;
  if (AddToCNSurface() && FIntersectionPoints) {
    TCNNodeList Surfaces;
    FIntersectionPoints->ExtractCommonSurfaces(Surfaces);
    // The curve is added to a surface only when the crossings have exactly one in common. With
    // none or several there is no clear choice, and the curve stands by itself.
    if (Surfaces.Count() == 1)
      if (auto* Surface = dynamic_cast<TCNSurfaceCurves*>(Surfaces.GetNode(0)))
        Surface->Curves().Add(static_cast<TCNNode*>(static_cast<TGeoCNCurve*>(Added)->GetData()));
  }
  Added->Draw();
  return Added;
}

// The position is the coordinate along the plane's normal: ptX with 12.5 gives the plane x = 12.5.
// Every mode other than ptX and ptY is taken as a height above the XY plane.
TMPlane TGeoCNSplineIntersection::PositionPlane(double APosition) const {
  if (FPlaneMode == ptX) return MPlane(opYZ, APosition);
  if (FPlaneMode == ptY) return MPlane(opZX, APosition);
  return MPlane(opXY, APosition);
}

// Previews a typed position without any clicked point. The plane stays local, so
// FIntersectionPlane keeps the value from the last click or mouse move, and the limit between
// network curves is not applied.
void TGeoCNSplineIntersection::PreviewAtPosition(double APosition) {
  const TMPlane Plane = PositionPlane(APosition);
  if (FViewer != nullptr) FViewer->BeginUpdate();
  // Has to come before the points change, because UndrawOperation goes over the same preview that
  // was drawn.
  Undraw();
  if (FIntersectionPoints)
    FIntersectionPoints->Clear();
  else
    FIntersectionPoints = std::make_unique<TCNIntersectionPoints>();
  if (FOwner != nullptr)
    IntersectGeometryWithPlane(*FOwner, Plane, PlaneSectionOptions().PlaneSectionKinds, *FIntersectionPoints);
  FIntersectionPoints->SortNearest();
  FIntersectionPoints->RemoveDuplicates();
  FCurveGenerator = std::make_unique<TCNLoftGeneratorSegments>(FIntersectionPoints.get());
  FCurveGenerator->Update();
  Draw();
  if (FViewer != nullptr) FViewer->EndUpdate();
}

// Cuts afresh into local objects, so neither a preview nor a click is needed and an existing
// preview is left alone. Rotated modes are refused, as one number cannot fix their plane.
TGeometry* TGeoCNSplineIntersection::CreateCurve(double APosition) {
  if (!PlaneSectionOnePointMode(FPlaneMode) || FOwner == nullptr) return nullptr;
  TCNIntersectionPoints Points;
  IntersectGeometryWithPlane(*FOwner, PositionPlane(APosition), PlaneSectionOptions().PlaneSectionKinds, Points);
  Points.SortNearest();
  Points.RemoveDuplicates();
  // Declared after Points, which it refers to, and therefore destroyed before it.
  TCNLoftGeneratorSegments Segments(&Points);
  Segments.Update();
  if (Segments.Count() == 0) return nullptr;
  TGeometry* Added = AddCurveEntity(Segments);
  if (Added != nullptr) Added->Draw();
  return Added;
}

void TGeoCNSplineIntersection::DrawPreview(IGraphics& View) {
  if (FCurveGenerator) FCurveGenerator->Draw(View);
  if (FIntersectionPoints) FIntersectionPoints->Draw(View, eiCircle);
}

void TGeoCNSplineIntersection::DrawOperation(IGraphics& View) {
  // The network is drawn again so that the crossings read against the curves they lie on.
  if (FOwner != nullptr)
    for (int I = 0; I < FOwner->Count(); ++I)
      if (auto* Curve = dynamic_cast<TGeoCNCurve*>(FOwner->GetObject(I)); Curve && Curve->Visible() != vmHide)
        Curve->Draw(View);
  // Set after the network curves are drawn, so that the preview gets the drawing colour whatever
  // they used.
  View.SetLineColor(GeometrySettings().DrawColor);
  DrawPreview(View);
  TGeoDraggableCreator::DrawOperation(View);
}

// Repeats only the preview and the base drawing; the network curves redrawn by DrawOperation are
// left on the screen.
void TGeoCNSplineIntersection::UndrawOperation(IGraphics& View) {
  DrawPreview(View);
  TGeoDraggableCreator::UndrawOperation(View);
}

// The frame is found by its registered name, so this code does not depend on the frame's class.
IGeometryEditFrame* TGeoCNSplineIntersection::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNSplineIntersectionFrame", *this, AOwner);
}

// An operation that already reports itself finished is not finished a second time; without a
// pending operation nothing happens.
void EndPendingCNOperation(TGeometryList& AList) {
  if (TGeometryFrameObject* Pending = AList.OperationEditor(); Pending != nullptr && !Pending->FinishedWithMe())
    Pending->Finish();
}

// Has to be called once before the hook can start this operation; calling it again just sets the
// same hook.
void InstallCNSplineIntersection() {
  CNCurveCreatorHooks().IntersectionSplineFit = [](TGeometryList& AList) {
    // The running operation is ended before the new one is created on the same list.
    EndPendingCNOperation(AList);
    auto* Creator = CreateOperation<TGeoCNSplineIntersection>(&AList);
    InstallOperationInView(AList, Creator);
  };
}

} // namespace hulvane
