/*
 * Gives curve entities cached display points and a curvature plot, and draws and picks through
 * them. A change to a curve only marks its caches invalid; the points are recomputed when a later
 * draw, pick or update needs them. For the polyline entity the work is split further: an update
 * computes the size alone, and densifying waits until the points are read. Curves hand drawing and
 * bounds to the point cache when they have one, and picking too while it is visible and the owner
 * list is small enough.
 */
#include "model/operations/GeoDraggableCurve.h"

#include <algorithm>

#include "kernel/PolylineResampling.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/operations/OperationViews.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// The polyline entity belongs to a later subsystem; it is known by its class name.
constexpr const char* PolylineEntityClassName = "TGeoPline";

// The starting value of the nearest-distance search, so a curve without points, like a hidden one,
// comes out too far away to be picked.
constexpr double NoPick = 1e33;

} // namespace

// ---------------------------------------------------------------------------------------------
// TPolylineRepresentation

TPolylineRepresentation::TPolylineRepresentation(TGeometry* AOwner)
    : TGeometryRepresentation(AOwner) {
  SetVisible(true);
}

// The cache is made when first drawn, picked or rebuilt: entity copies that are never shown
// (undo records, clipboard copies) carry none.
TPolyline& TPolylineRepresentation::Cache() {
  if (!FPolyline) FPolyline = std::make_unique<TPolyline>();
  return *FPolyline;
}

// Carries out the densifying that DoUpdate left pending, but does not look at FInvalidated;
// callers that may meet a stale cache go through Polyline instead.
TPolyline& TPolylineRepresentation::Points() {
  Cache();
  if (FPointsPending) {
    FPointsPending = false;
    if (const auto* Control = dynamic_cast<const TPolyline*>(FOwner->GetData()))
      DensifyPolylineInto(DensifyTarget, *Control, FPolyline);
  }
  return *FPolyline;
}

TPolyline& TPolylineRepresentation::Polyline() {
  Cache();
  // Picking reads the cache too, and a stale cache would pick where the curve no longer is.
  if (FInvalidated) Update();
  return Points();
}

// Measures to the cached points, not to the segments between them: with points at screen (0,0) and
// (100,0), a click at (50,0) gives 50. How densely the cache is filled therefore decides how close
// a click can come.
double TPolylineRepresentation::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  TPolyline& Line = Polyline();
  double Best = NoPick;
  for (int I = 0; I < Line.Count(); ++I)
    Best = std::min(Best, ScreenPointDistance(ScreenPoint, View.WorldToScreen(*Line.GetPoint(I))));
  return Best;
}

// One cached point inside the region is enough; the curve need not lie wholly within it.
bool TPolylineRepresentation::SelectByRegion(const TRect& Region, IGraphics& View) {
  TPolyline& Line = Polyline();
  for (int I = 0; I < Line.Count(); ++I)
    if (PointInRect(View.WorldToScreen(*Line.GetPoint(I)), Region)) return true;
  return false;
}

void TPolylineRepresentation::DoDraw(IGraphics& View) { Points().Draw(View); }
void TPolylineRepresentation::DoUndraw(IGraphics& View) { Points().Draw(View); }

void TPolylineRepresentation::DoUpdate() {
  if (FOwner == nullptr) return;
  if (FOwner->ClassName() == PolylineEntityClassName) {
    auto* Control = dynamic_cast<TPolyline*>(FOwner->GetData());
    if (Control == nullptr) return;
    // The size comes straight from the control polyline, so bounds can be asked for without
    // filling the cache.
    FSize = DensifiedPolylineSize(DensifyTarget, *Control);
    FPointsPending = true;
    return;
  } else if (FOwner->Style().Contains(gsHasPolyline)) {
    // Cache must run before FPolyline is dereferenced below, as it may not exist yet; clearing
    // drops the points of the previous update.
    Cache().Clear();
    FPointsPending = false;
    FOwner->AsPolyline(*FPolyline);
  } else {
    // An owner of neither kind keeps its previous FSize and points.
    return;
  }
  FSize = FPolyline->Size();
}

// ---------------------------------------------------------------------------------------------
// TCurvatureAnalysisRepresentation

TCurvatureAnalysisRepresentation::TCurvatureAnalysisRepresentation(TGeometry* AOwner)
    : TGeometryRepresentation(AOwner), FCurvature(std::make_unique<TCurveAnalysis>()) {
  // ASize is left as it came when the curve belongs to no list.
  FCurvature->SetOnRequestModelSize([this](TCurveAnalysis&, TMaxMin& ASize) {
    if (FOwner != nullptr && FOwner->Owner() != nullptr) ASize = FOwner->Owner()->Size();
  });
  SetVisible(true);
}

// FUpdating keeps a half-built analysis from being drawn while an update is running.
bool TCurvatureAnalysisRepresentation::CanDraw() const {
  return FOwner != nullptr && FOwner->GetCanDrawCurveCurvature() && !FUpdating;
}

void TCurvatureAnalysisRepresentation::DoDraw(IGraphics& View) {
  SetViewLineWidth(dynamic_cast<TOpenGLView*>(&View), 1);
  FCurvature->Draw(View, GeometrySettings().CurvatureOptions);
}

void TCurvatureAnalysisRepresentation::DoUndraw(IGraphics& View) { DoDraw(View); }

void TCurvatureAnalysisRepresentation::DoUpdate() {
  auto* Curve = dynamic_cast<TGeoDraggableCurve*>(FOwner);
  if (Curve == nullptr) return;
  Curve->AnalyseCurve(*FCurvature);
  // The size is that of the curve itself; the extent of the curvature plot is not added.
  FSize = Curve->BoundsBox();
}

// ---------------------------------------------------------------------------------------------
// TGeoDraggableCurve

TGeoDraggableCurve::TGeoDraggableCurve() {
  // Starts from the styles already set, so adding the curvature flag loses none of them.
  TGeomStyles Styles = FStyle;
  Styles.Include(gsHasCurveCurvature);
  SetStyle(Styles);
}

TGeoDraggableCurve::~TGeoDraggableCurve() = default;

void TGeoDraggableCurve::AnalyseCurve(TCurveAnalysis&) {}

// Made on first request, so curves whose curvature is never shown carry no analysis. The
// const_cast is needed because the representation keeps a non-const pointer to its owner.
TCurvatureAnalysisRepresentation& TGeoDraggableCurve::CurvatureRepresentation() const {
  if (!FCurvature)
    FCurvature = std::make_unique<TCurvatureAnalysisRepresentation>(const_cast<TGeoDraggableCurve*>(this));
  return *FCurvature;
}

void TGeoDraggableCurve::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoDraggableCurve*>(&AGeometry);
  // Only visibility is carried over here, and only when both curves have a representation; the
  // cached points are not copied.
  if (Source != nullptr && FRepresentation && Source->FRepresentation)
    FRepresentation->SetVisible(Source->FRepresentation->Visible());
}

// Stage 0 must come before stage 1: the first fetches the pointer member, the second reads that
// pointer to fetch the object behind it.
void TGeoDraggableCurve::Prefetch(int Stage) const {
  if (Stage == 0)
    __builtin_prefetch(&FRepresentation);
  else if (Stage == 1 && FRepresentation)
    __builtin_prefetch(FRepresentation.get());
}

TMaxMin TGeoDraggableCurve::CalculateBoundsBox() {
  if (FRepresentation) return FRepresentation->Size();
  return TGeoDraggable::CalculateBoundsBox();
}

void TGeoDraggableCurve::ChangeHook() {
  TGeoDraggable::ChangeHook();
  // Descendants that override this hook must still call it, or drawing and picking would go on
  // using the old points.
  if (FRepresentation) FRepresentation->Invalidate();
  if (FCurvature) FCurvature->Invalidate();
}

// The entity limit is exclusive: a list holding exactly PickingEntityLimit entities already falls
// back to the base class's picking.
bool TGeoDraggableCurve::PicksThroughRepresentation() const {
  return FOwner != nullptr && FOwner->Count() < TPolylineRepresentation::PickingEntityLimit && FRepresentation &&
         FRepresentation->Visible();
}

double TGeoDraggableCurve::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  if (!PicksThroughRepresentation()) return TGeoDraggable::SelectByPoint(ScreenPoint, View);
  // A hidden entity is never picked, whatever its cache holds.
  if (FVisible == vmHide) return NoPick;
  return FRepresentation->SelectByPoint(ScreenPoint, View);
}

bool TGeoDraggableCurve::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (!PicksThroughRepresentation()) return TGeoDraggable::SelectByRegion(Region, View);
  if (FVisible == vmHide) return false;
  return FRepresentation->SelectByRegion(Region, View);
}

void TGeoDraggableCurve::Draw(IGraphics& View) {
  if (FRepresentation) FRepresentation->Draw(View);
  if (GetCanDrawCurveCurvature()) CurvatureRepresentation().Draw(View);
}

void TGeoDraggableCurve::UnDraw(IGraphics& View) {
  if (FRepresentation) FRepresentation->Undraw(View);
  if (GetCanDrawCurveCurvature()) CurvatureRepresentation().Undraw(View);
}

void TGeoDraggableCurve::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

// Leaves out the curvature plot, unlike Draw.
void TGeoDraggableCurve::DrawRaw(IGraphics& View) {
  if (FRepresentation) FRepresentation->Draw(View);
}

void TGeoDraggableCurve::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggable::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoSelectCurves::ClassInfo)) SetSelected(true);
}

void TGeoDraggableCurve::ToggleCurvature(TObject*) { SetDrawCurveCurvature(!DrawCurveCurvature()); }

} // namespace hulvane
