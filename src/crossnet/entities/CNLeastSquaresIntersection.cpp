/*
 * Cuts the model with a plane, fits a least-squares curve to the crossings and adds the result to
 * the document as a network curve. Mouse moves, clicks or a picked plane entity set
 * FIntersectionPlane, and UpdateIntersection then derives the samples from it. Once the stage is
 * fsReviewParameters it also builds the fit, which points at those samples and so has to be
 * dropped before they change or go. Display setters redraw the fit without recomputing it, and
 * CreateCurve turns it into an entity and ends the operation. The cut kinds, limit, attachment and
 * cloud settings live in one static object shared by the instances.
 */
#include "crossnet/entities/CNLeastSquaresIntersection.h"

#include <cmath>

#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "entities/curves/GeoPlane.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Returns a reference to the static pointer, so the getter and the setter below work on the same
// slot. It holds nullptr until something is registered, and callers test for that.
ICNCloudSection*& CNLSICloudSectionSlot() {
  static ICNCloudSection* Section = nullptr;
  return Section;
}

// The tolerance is absolute, so the answer depends on the length of the vector. With a normal of
// (1e-6, 0, 1) only Y counts as zero and the plane is taken as ptPitch, not ptZ.
bool CNLSIIsZero(double V) { return std::fabs(V) < 1e-9; }

} // namespace

ICNCloudSection* CNCloudSection() { return CNLSICloudSectionSlot(); }
void SetCNCloudSection(ICNCloudSection* ASection) { CNLSICloudSectionSlot() = ASection; }

// The tests for two zero components must come before those for one, since a normal along an axis
// passes both kinds. (0, 0, 1) gives ptZ at the first test; after the single tests it would have
// come out as ptRoll. (0, 0.6, 0.8) has only X zero and gives ptRoll, and (0.5, 0.5, 0.7) gives
// ptNone. A zero vector also ends at the first test, as ptZ.
TCNPlaneType CNPlaneTypeFromNormal(const TMVector& N) {
  const bool X = CNLSIIsZero(N.X), Y = CNLSIIsZero(N.Y), Z = CNLSIIsZero(N.Z);
  if (X && Y) return ptZ;
  if (Y && Z) return ptX;
  if (Z && X) return ptY;
  if (X) return ptRoll;
  if (Y) return ptPitch;
  if (Z) return ptYaw;
  return ptNone;
}

TGeoCNLeastSquaresIntersection::TSettings& TGeoCNLeastSquaresIntersection::Shared() {
  static TSettings Settings;
  return Settings;
}

void TGeoCNLeastSquaresIntersection::ResetSharedSettings() { Shared() = TSettings{}; }

TGeoCNLeastSquaresIntersection::TGeoCNLeastSquaresIntersection(TGeometryList* List)
    : TGeoDraggableCreator(List), FCurvatureScale(GeometrySettings().CurvatureOptions.GeneralTuftScale) {
  // The box is taken once here and frames the plane in DrawPreview; it does not follow later
  // changes of the model, unlike CurvatureModelSize, which asks the list at each call.
  if (List != nullptr) FModelSize = List->Size();
}

TGeoCNLeastSquaresIntersection::~TGeoCNLeastSquaresIntersection() { FreeIntersection(); }

void TGeoCNLeastSquaresIntersection::InitialiseOptions() {
  FClickStyle = csFirstClick;
  FMinimumPointsStyle = 1;
  FActionStyle = asActThenContinue;
  FReturnStyle = rsReturnToEntity;
  FFitStage = fsDigitisePoints;
}

// Drops samples and fit, goes back to the first stage and sets the clicks the current plane mode
// needs: one point for an axis plane, two for a rotated one. Any other mode, such as ptNone, takes
// a single selection and leaves the action style and the minimum point count as they were.
void TGeoCNLeastSquaresIntersection::ResetEntity() {
  FreeIntersection();
  FFitStage = fsDigitisePoints;
  if (PlaneSectionOnePointMode(FPlaneMode)) {
    FClickStyle = csFirstClick;
    FActionStyle = asActThenContinue;
    FMinimumPointsStyle = 1;
  } else if (PlaneSectionRotatedMode(FPlaneMode)) {
    FClickStyle = csSecondClick;
    FActionStyle = asActThenContinue;
    FMinimumPointsStyle = 2;
  } else {
    FClickStyle = csSingleSelect;
  }
  if (FViewer != nullptr) FViewer->SetInteractionMode(imUser);
}

void TGeoCNLeastSquaresIntersection::SetCursor() {
  // While the fit is reviewed the mouse turns the view.
  if (FFitStage == fsReviewParameters && FViewer != nullptr) {
    // Only imUser is replaced, so another mode the viewer is already in during the review stays in
    // force.
    if (FViewer->InteractionMode() == imUser) FViewer->SetInteractionMode(imRotateView);
    return;
  }
  TGeoDraggableCreator::SetCursor();
}

void TGeoCNLeastSquaresIntersection::SetPlaneMode(TCNPlaneType Value) {
  if (Value == FPlaneMode) return;
  const bool WasPlanar = PlaneSectionOnePointMode(FPlaneMode);
  const bool IsPlanar = PlaneSectionOnePointMode(Value);
  // Within one family the number of clicks stays the same, so the operation goes on and only the
  // mode changes. A switch between families, or to or from ptNone, needs other clicks and goes
  // through the reset below.
  if ((WasPlanar && IsPlanar) || (PlaneSectionRotatedMode(FPlaneMode) && PlaneSectionRotatedMode(Value))) {
    Redraw([&] { FPlaneMode = Value; });
    UpdateFrame();
    return;
  }
  // The mode is stored before the reset because ResetEntity reads it to choose the click style.
  FPlaneMode = Value;
  const TCurvatureDrawOptions& Tufts = GeometrySettings().CurvatureOptions;
  if (IsPlanar)
    FCurvatureScale = Value == ptX ? Tufts.SectionTuftScale : Value == ptY ? Tufts.ButtockTuftScale : Tufts.WaterlineTuftScale;
  else
    FCurvatureScale = Tufts.GeneralTuftScale;
  ResetOperation(dfrReset);
}

// The member pointer names the flag to change, so one setter serves every kind. An unchanged value
// returns early and saves a new cut of the model.
void TGeoCNLeastSquaresIntersection::SetKind(bool TPlaneSectionKinds::*AKind, bool Value) {
  if (Shared().Kinds.*AKind == Value) return;
  Shared().Kinds.*AKind = Value;
  UpdateIntersection();
  UpdateFrame();
}

void TGeoCNLeastSquaresIntersection::SetLimitWithinCNCurves(bool Value) {
  if (Shared().LimitWithinCNCurves == Value) return;
  Shared().LimitWithinCNCurves = Value;
  UpdateIntersection();
  UpdateFrame();
}

TGeometry* TGeoCNLeastSquaresIntersection::CloudSectionClipObject() const {
  return FOwner != nullptr ? FOwner->FindBySerialId(Shared().CloudSectionClipObjectId) : nullptr;
}

void TGeoCNLeastSquaresIntersection::SetCloudSectionClipObject(TGeometry* Value) {
  ICNCloudSection* Cloud = CNCloudSection();
  // Without a registered cloud section nothing can be recognised as a cloud, so any value is
  // stored as id 0.
  const bool Kept = Value != nullptr && Cloud != nullptr && (Cloud->IsCloudPoints(*Value) || Cloud->IsCloudVisualisation(*Value));
  Shared().CloudSectionClipObjectId = Kept ? Value->SerialId() : 0;
}

bool TGeoCNLeastSquaresIntersection::CloudPointsAvailable() const {
  ICNCloudSection* Cloud = CNCloudSection();
  if (Cloud == nullptr || FOwner == nullptr) return false;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (TGeometry* G = FOwner->GetObject(I); G != nullptr && Cloud->IsCloudPoints(*G)) return true;
  return false;
}

// --- placing the plane

void TGeoCNLeastSquaresIntersection::PointMoved(const TPoint&, const TMVector&, IGraphics&) {
  // In the review the plane is settled, and mouse moves must not recompute the samples under the
  // fit.
  if (FFitStage == fsReviewParameters) return;
  const int Held = FClickedPoints->Count();
  // One held point defines a plane only while the cursor is snapped to an entity. Without a snap
  // the last branch frees the samples, which PerformAction later takes as a failed pick.
  if (Held == 1 && FSnapEntity != nullptr) {
    FIntersectionPlane = PlaneSectionOrthogonalPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)));
    if (FFitStage == fsDigitisePoints && PlaneSectionRotatedMode(FPlaneMode)) FFitStage = fsDigitisingPoints;
    UpdateIntersection();
  } else if (Held == 2) {
    // Two held points describe an axis, which a one-point mode cannot use, so the mode becomes
    // ptRoll before the plane is computed.
    if (!PlaneSectionRotatedMode(FPlaneMode)) FPlaneMode = ptRoll;
    TMPlane Plane;
    // Two points along the axis span no plane with it: nothing is cut.
    if (!PlaneSectionRotatedPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)),
                                  vecmath::Vec(*FClickedPoints->GetPoint(1)), Plane)) {
      FreeIntersection();
      return;
    }
    FIntersectionPlane = Plane;
    UpdateIntersection();
  } else {
    FreeIntersection();
  }
}

// Turns the clicks into the final plane and enters the review. It relies on PointMoved having left
// samples behind; if there are none, or two points give no plane, the status asks for a failed
// reset and the stage stays as it is.
void TGeoCNLeastSquaresIntersection::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  const int Count = ClickedCount();
  if (Count == 1 && PlaneSectionOnePointMode(FPlaneMode)) {
    FIntersectionPlane = PlaneSectionOrthogonalPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)));
  } else if (Count == 2 && PlaneSectionRotatedMode(FPlaneMode)) {
    TMPlane Plane;
    if (!PlaneSectionRotatedPlane(FPlaneMode, vecmath::Vec(*FClickedPoints->GetPoint(0)),
                                  vecmath::Vec(*FClickedPoints->GetPoint(1)), Plane)) {
      FreeIntersection();
      AStatus = csFailedReset;
      return;
    }
    FIntersectionPlane = Plane;
  } else if (Count != 1 && Count != 2) {
    return;
  }
  if (!FIntersectionPoints) {
    // The pick did not rest on any geometry: start over.
    AStatus = csFailedReset;
    return;
  }
  SetClickStyle(csNoClicks);
  // The stage has to change before UpdateIntersection, which adds cloud points and builds the fit
  // only in the review.
  FFitStage = fsReviewParameters;
  UpdateIntersection();
  RedrawList();
  UpdateFrame();
}

void TGeoCNLeastSquaresIntersection::StartPlaneSelection() {
  // The mode must be ptNone before the pick: no point is clicked on this path, and
  // UpdateIntersection cuts without held points only in that mode.
  SetPlaneMode(ptNone);
  StartSelection(TGeometryClassSetArray{&GeoPlaneClass()}, [](TGeometry&) { return true; },
                 [this](TGeometry* G) { PickPlaneEntity(G); });
  UpdateFrame();
}

void TGeoCNLeastSquaresIntersection::PickPlaneEntity(TGeometry* AEntity) {
  auto* Plane = dynamic_cast<TGeoPlane*>(AEntity);
  if (Plane == nullptr) return;
  FIntersectionPlane = Plane->GetMPlane();
  // This first call runs before the review and only finds out whether there are samples; the
  // second one, after the stage change, builds the fit. In mode ptNone the sample object is
  // created even when the plane crosses nothing, so the test below is for the object and not for
  // its count.
  UpdateIntersection();
  if (!FIntersectionPoints) {
    ResetOperation(dfrReset);
    return;
  }
  SetClickStyle(csNoClicks);
  FFitStage = fsReviewParameters;
  UpdateIntersection();
  RedrawList();
  UpdateFrame();
}

void TGeoCNLeastSquaresIntersection::FreeIntersection() {
  // The fit was given a raw pointer to the samples, so it is released first.
  FCurveFit.reset();
  FIntersectionPoints.reset();
}

// Recomputes the samples from the current plane and, in the review, the fit from the samples. With
// no held point and a mode other than ptNone the cut is skipped and existing samples are kept, but
// the fit is still rebuilt. Calling it again is harmless, as it clears the old samples before
// adding new ones.
void TGeoCNLeastSquaresIntersection::UpdateIntersection() {
  const int Held = FClickedPoints->Count();
  if (Held > 0 || FPlaneMode == ptNone) {
    // The fit refers to the samples: it goes before they change.
    FCurveFit.reset();
    if (FIntersectionPoints)
      FIntersectionPoints->Clear();
    else
      FIntersectionPoints = std::make_unique<TCNIntersectionPoints>();
    if (FOwner != nullptr) IntersectGeometryWithPlane(*FOwner, FIntersectionPlane, Shared().Kinds, *FIntersectionPoints);
    FIntersectionPoints->SortNearest();
    FIntersectionPoints->RemoveDuplicates();
    if (LimitWithinCNCurves()) {
      // A rotated plane with both points held is limited by those two world points. Otherwise the
      // choice is made around the cursor position and needs a viewer. A picked plane with no held
      // point is not limited at all.
      if (PlaneSectionRotatedMode(FPlaneMode) && Held == 2) {
        FIntersectionPoints->ScreenSelectSegmentBetweenMajorCurves(vecmath::Vec(*FClickedPoints->GetPoint(0)),
                                                                   vecmath::Vec(*FClickedPoints->GetPoint(1)));
      } else if ((PlaneSectionOnePointMode(FPlaneMode) || Held == 1) && FViewer != nullptr) {
        FIntersectionPoints->ScreenSelectSegmentBetweenMajorCurves(FScreenPoint, FWorldPoint, *FViewer);
      }
    }
    // Cloud points join after the limit step and only in the review, so moving the mouse does not
    // run a cloud section each time. The mixed samples are then sorted along the CN points and
    // cleared of duplicates again.
    if (FFitStage == fsReviewParameters && !CloudPointsDatasetName().empty()) {
      AddCloudSectionPoints(*FIntersectionPoints);
      FIntersectionPoints->SortAlongCNPoints();
      FIntersectionPoints->RemoveDuplicates();
    }
  }
  FCurveFit.reset();
  if (FFitStage == fsReviewParameters && FIntersectionPoints) {
    auto Fit = std::make_unique<TCNCurveFit>(FIntersectionPoints.get());
    // The callback captures the list pointer and not this object. Without a list it leaves ASize
    // as it was passed in.
    TGeometryList* Owner = FOwner;
    Fit->SetOnCurvatureRequestModelSize([Owner](TCurveAnalysis&, TMaxMin& ASize) {
      if (Owner != nullptr) ASize = Owner->Size();
    });
    // The cap is set before Update so that it already holds for the first fit.
    Fit->SetMaximumFitPoints(MaximumFitPoints);
    Fit->Update();
    FCurveFit = std::move(Fit);
    // A new fit may have fewer segments. With FDrawSegment at 3 and a new count of 2 the choice
    // falls back to -1, which DrawPreview takes as the whole fit; an index of 1 would be kept.
    if (FDrawSegment >= FCurveFit->Count()) FDrawSegment = -1;
  }
}

// Takes the first cloud entity whose name equals the stored data set name. When it is not found,
// or the section returns false, no points are added.
void TGeoCNLeastSquaresIntersection::AddCloudSectionPoints(TCNIntersectionPoints& ASamples) {
  ICNCloudSection* Cloud = CNCloudSection();
  if (Cloud == nullptr || FOwner == nullptr) return;
  TGeometry* Points = nullptr;
  for (int I = 0; I < FOwner->Count() && Points == nullptr; ++I) {
    TGeometry* G = FOwner->GetObject(I);
    if (G != nullptr && Cloud->IsCloudPoints(*G) && G->GetName() == CloudPointsDatasetName()) Points = G;
  }
  if (Points == nullptr) return;
  // The guide below is built in sample order, so the samples are sorted before it is collected.
  // Only those lying on network curves go into it.
  ASamples.SortNearest();
  TPolyline Guide;
  for (int I = 0; I < ASamples.Count(); ++I)
    if (ASamples[I]->IsCNCurve()) Guide.Add(ASamples[I]->X(), ASamples[I]->Y(), ASamples[I]->Z());
  TPolylineList Section;
  if (!Cloud->Section(*Points, CloudSectionClipObject(), FIntersectionPlane, CloudSectionCellSize(),
                      CloudSectionThickness(), Guide, Section))
    return;
  ASamples.Add(&Section);
}

TGeometry* TGeoCNLeastSquaresIntersection::CreateCurve() {
  if (FFitStage != fsReviewParameters || !FCurveFit || FCurveFit->Count() < 1 || FOwner == nullptr) return nullptr;
  // A picked plane leaves the mode at ptNone, so the constraint is read from the normal: a plane
  // with normal (0, 0, 1) still gives a ptZ curve.
  const TCNPlaneType Constraint = FPlaneMode == ptNone ? CNPlaneTypeFromNormal(FIntersectionPlane.Normal) : FPlaneMode;
  std::unique_ptr<TCNCurve> Curve =
      FCurveFit->GenerateCNCurve(Constraint, AttachToCNCurvesWithSurfaceTangents(), AttachOtherCNCurves());
  if (!Curve) return nullptr;
  Curve->SetName(CurveName);
  auto Entity = std::make_unique<TGeoCNCurve>();
  Entity->AssignCurve(std::move(Curve));
  TGeometryList* List = FOwner;
  // The preview is erased while the fit still exists, because DrawPreview draws from it. The reset
  // comes last, and after it only the local pointer is used. The list takes ownership of the
  // entity, so the returned pointer must not be deleted by the caller.
  Undraw();
  TGeometry* Added = List->Add(std::move(Entity));
  RedrawList();
  ResetOperation(dfrFinish);
  return Added;
}

int TGeoCNLeastSquaresIntersection::EnumerateClouds(TGeometryEnumerationItems& AItems, bool AClips,
                                                    const TGeometry* ASelected) const {
  AItems.clear();
  ICNCloudSection* Cloud = CNCloudSection();
  if (FOwner == nullptr || Cloud == nullptr) {
    AItems.push_back({"<none>", nullptr});
    return 0;
  }
  TGeometryEnumeration Enumeration(*FOwner);
  Enumeration.Options.Include(eoInvisible);
  Enumeration.Options.Include(eoNone);
  // The selected entity is passed in as const, but the enumeration field takes a plain pointer,
  // hence the cast.
  Enumeration.Selected = const_cast<TGeometry*>(ASelected);
  Enumeration.Filter = [Cloud, AClips](TGeometry& G) {
    return Cloud->IsCloudPoints(G) || (AClips && Cloud->IsCloudVisualisation(G));
  };
  int Index = Enumeration.Enumerate(AItems);
  // The none entry goes last.
  for (size_t I = 0; I < AItems.size(); ++I)
    if (AItems[I].Object == nullptr && I + 1 < AItems.size()) {
      // The entry is copied before erase, which would invalidate a reference to it. The index must
      // follow the move: with none, A, B and A selected, index 1 becomes 0 in A, B, none; if none
      // was selected, 0 becomes 2. An index of -1 passes unchanged and is set to the last entry
      // below.
      TGeometryEnumerationItem None = AItems[I];
      AItems.erase(AItems.begin() + static_cast<std::ptrdiff_t>(I));
      AItems.push_back(None);
      if (Index == static_cast<int>(I))
        Index = static_cast<int>(AItems.size()) - 1;
      else if (Index > static_cast<int>(I))
        --Index;
      break;
    }
  if (Index < 0) Index = static_cast<int>(AItems.size()) - 1;
  return Index;
}

int TGeoCNLeastSquaresIntersection::EnumerateCloudPoints(TGeometryEnumerationItems& AItems) const {
  TGeometry* Selected = nullptr;
  if (FOwner != nullptr && !CloudPointsDatasetName().empty()) Selected = FOwner->GetObjectByName(CloudPointsDatasetName());
  return EnumerateClouds(AItems, false, Selected);
}

int TGeoCNLeastSquaresIntersection::EnumerateClipObjects(TGeometryEnumerationItems& AItems) const {
  return EnumerateClouds(AItems, true, CloudSectionClipObject());
}

TMaxMin TGeoCNLeastSquaresIntersection::CurvatureModelSize() const {
  return FOwner != nullptr ? FOwner->Size() : TMaxMin{};
}

// --- display

template <class F> void TGeoCNLeastSquaresIntersection::Redraw(F AChange) {
  // DrawPreview reads the current members, so the old picture has to be erased before AChange
  // alters them and the new one drawn after. The viewer update bracket spans both steps.
  if (FViewer != nullptr) FViewer->BeginUpdate();
  Undraw();
  AChange();
  Draw();
  if (FViewer != nullptr) FViewer->EndUpdate();
}

// Outside the review these display settings do not show, so the value is just stored for later. In
// the review a changed value is applied between erasing and drawing. The setters below follow the
// same pattern.
void TGeoCNLeastSquaresIntersection::SetDrawDeviation(bool Value) {
  if (FFitStage == fsReviewParameters && Value != FDrawDeviation)
    Redraw([&] { FDrawDeviation = Value; });
  else
    FDrawDeviation = Value;
}
void TGeoCNLeastSquaresIntersection::SetDrawCurvature(bool Value) {
  if (FFitStage == fsReviewParameters && Value != FDrawCurvature)
    Redraw([&] { FDrawCurvature = Value; });
  else
    FDrawCurvature = Value;
}
void TGeoCNLeastSquaresIntersection::SetDrawControlPoints(bool Value) {
  if (FFitStage == fsReviewParameters && Value != FDrawControlPoints)
    Redraw([&] { FDrawControlPoints = Value; });
  else
    FDrawControlPoints = Value;
}
void TGeoCNLeastSquaresIntersection::SetDrawSamplePoints(bool Value) {
  if (FFitStage == fsReviewParameters && Value != FDrawSamplePoints)
    Redraw([&] { FDrawSamplePoints = Value; });
  else
    FDrawSamplePoints = Value;
}
void TGeoCNLeastSquaresIntersection::SetDrawSegmentOnly(bool Value) {
  if (FFitStage == fsReviewParameters && Value != FDrawSegmentOnly)
    Redraw([&] { FDrawSegmentOnly = Value; });
  else
    FDrawSegmentOnly = Value;
}
// The value is stored without a range check; DrawPreview treats an index outside the fit as no
// single segment.
void TGeoCNLeastSquaresIntersection::SetDrawSegment(int Value) {
  if (FFitStage == fsReviewParameters && Value != FDrawSegment)
    Redraw([&] { FDrawSegment = Value; });
  else
    FDrawSegment = Value;
}
// A scale matters on screen only while its plot is switched on, so otherwise no redraw is made.
// SetCurvatureScale does the same with its own flag.
void TGeoCNLeastSquaresIntersection::SetDeviationScale(double Value) {
  if (FFitStage == fsReviewParameters && FDrawDeviation && Value != FDeviationScale)
    Redraw([&] { FDeviationScale = Value; });
  else
    FDeviationScale = Value;
}
void TGeoCNLeastSquaresIntersection::SetCurvatureScale(double Value) {
  if (FFitStage == fsReviewParameters && FDrawCurvature && Value != FCurvatureScale)
    Redraw([&] { FCurvatureScale = Value; });
  else
    FCurvatureScale = Value;
}

// Draws and erases through the same path so that both cover the same items. In the review AErase
// makes no difference; before it, it selects the base class call and the handling of the plane
// box.
void TGeoCNLeastSquaresIntersection::DrawPreview(IGraphics& View, bool AErase) {
  if (FFitStage == fsReviewParameters && FCurveFit) {
    TCNCurveFit& Fit = *FCurveFit;
    // Both the flag and a valid index are needed to narrow the extras to one segment; the fit
    // itself is drawn whole either way.
    const bool OneSegment = FDrawSegmentOnly && FDrawSegment >= 0 && FDrawSegment < Fit.Count();
    const bool Connecting = GeometrySettings().CurvatureOptions.ConnectingLine;
    Fit.Draw(View);
    if (OneSegment) {
      TCNCurveFitSegment* Segment = Fit.GetSegment(FDrawSegment);
      if (FDrawDeviation) Segment->DrawDeviation(View, FDeviationScale);
      if (FDrawCurvature) Segment->DrawCurvature(View, Connecting, FCurvatureScale);
      if (FDrawSamplePoints) Segment->DrawSamples(View, eiCross);
      if (FDrawControlPoints) Segment->DrawPolygon(View);
    } else {
      if (FDrawDeviation) Fit.DrawDeviation(View, FDeviationScale);
      if (FDrawCurvature) Fit.DrawCurvature(View, Connecting, FCurvatureScale);
      if (FDrawSamplePoints) Fit.DrawSamples(View, eiCross);
      if (FDrawControlPoints) Fit.DrawPolygon(View);
    }
    return;
  }
  if (AErase)
    TGeoDraggableCreator::UndrawOperation(View);
  else
    TGeoDraggableCreator::DrawOperation(View);
  // Two or more crossings show as a line. With fewer there is no line to show, so the box of the
  // plane is drawn instead, and FPlaneDrawn remembers it so that an erase touches the box only if
  // it was drawn.
  if (FIntersectionPoints && FIntersectionPoints->Count() > 1) {
    FIntersectionPoints->DrawLine(View);
  } else if (!AErase && FSnapEntity != nullptr) {
    DrawPlaneInBox(FIntersectionPlane, FModelSize, View);
    FPlaneDrawn = true;
  } else if (AErase && FPlaneDrawn) {
    DrawPlaneInBox(FIntersectionPlane, FModelSize, View);
    FPlaneDrawn = false;
  }
}

void TGeoCNLeastSquaresIntersection::DrawOperation(IGraphics& View) {
  View.SetLineColor(GeometrySettings().DrawColor);
  DrawPreview(View, false);
}

void TGeoCNLeastSquaresIntersection::UndrawOperation(IGraphics& View) { DrawPreview(View, true); }

IGeometryEditFrame* TGeoCNLeastSquaresIntersection::CreateEditFrame(void* AOwner) {
  // The frame is found by this registered name, so the name must match the one the panel registers
  // under.
  return CreateRegisteredEditFrame("TCNLeastSquaresIntersectionFrame", *this, AOwner);
}

void InstallCNLeastSquaresIntersection() {
  CNCurveCreatorHooks().IntersectionLeastSquaresFit = [](TGeometryList& AList) {
    // A pending operation on the list is ended before the new one is created and handed to the
    // view.
    EndPendingCNOperation(AList);
    auto* Creator = CreateOperation<TGeoCNLeastSquaresIntersection>(&AList);
    InstallOperationInView(AList, Creator);
  };
}

} // namespace hulvane
