/*
 * Runs the interactive operation that fits a network curve to the samples of a chosen point-list
 * entity. A source comes from the initial selection, a pick in the view or SetCurveEntity;
 * BuildFit turns its polyline into intersection points, optionally adds closest approaches to
 * visible network curves, and makes the fit from them. The setters change the source or display
 * options between an undraw and a draw, and CreateCurve adds the result to the owner list. The
 * attach option and the last point count are shared by all instances, so they carry over from one
 * operation to the next.
 */
#include "crossnet/entities/CNLeastSquaresCurveFit.h"

#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "kernel/Curve.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

struct CNLSFitSharedSettings {
  bool AttachToCNCurves = true;
  // 0 means no count is remembered; BuildFit ignores values below 4.
  int LastPointCount = 0;
};

CNLSFitSharedSettings& CNLSFitShared() {
  // Created on first use and kept until the program ends, so the settings outlive any single
  // operation.
  static CNLSFitSharedSettings Settings;
  return Settings;
}

} // namespace

bool TGeoCNLeastSquaresCurveFit::SharedAttachToCNCurves() { return CNLSFitShared().AttachToCNCurves; }
int TGeoCNLeastSquaresCurveFit::SharedLastPointCount() { return CNLSFitShared().LastPointCount; }
void TGeoCNLeastSquaresCurveFit::SetSharedLastPointCount(int Value) { CNLSFitShared().LastPointCount = Value; }
void TGeoCNLeastSquaresCurveFit::ResetSharedSettings() { CNLSFitShared() = CNLSFitSharedSettings{}; }

TGeoCNLeastSquaresCurveFit::TGeoCNLeastSquaresCurveFit(TGeometryList* List)
    : TGeoSelector(List), FCurvatureScale(GeometrySettings().CurvatureOptions.GeneralTuftScale) {
  FStyle.Include(gsKeyEvents);
  if (List != nullptr) {
    // The selection is the input here, so it must be read before SelectNone clears it.
    PickSelectedCurveEntity(*List);
    List->SelectNone();
  }
  if (CurveEntity() != nullptr) BuildFit();
}

TGeoCNLeastSquaresCurveFit::~TGeoCNLeastSquaresCurveFit() {
  // The fit was built on a pointer to the intersection points, so it goes first; BuildFit keeps
  // the same order.
  FCurveFit.reset();
  FIntersectionPoints.reset();
}

void TGeoCNLeastSquaresCurveFit::AfterConstruction() {
  TGeoSelector::AfterConstruction();
  FStyle.Include(gsKeyEvents);
  UpdateFrame();
}

void TGeoCNLeastSquaresCurveFit::SetCursor() {
  // Cursor number 0 is the default arrow.
  if (FViewer != nullptr) FViewer->SetCursor(0);
}

IGeometryEditFrame* TGeoCNLeastSquaresCurveFit::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNLSCurveFitFrame", *this, AOwner);
}

TGeometry* TGeoCNLeastSquaresCurveFit::CurveEntity() const {
  // The stored reference counts only while the owner list still holds it. Callers therefore get
  // nullptr for an entity that has left the list, and must test for it.
  return FOwner != nullptr && FCurveEntity.HeldBy(*FOwner) ? static_cast<TGeometry*>(FCurveEntity) : nullptr;
}

bool TGeoCNLeastSquaresCurveFit::IsPointListEntity(TGeometry& AGeometry) {
  return dynamic_cast<TRPoints*>(AGeometry.GetData()) != nullptr;
}

void TGeoCNLeastSquaresCurveFit::PickSelectedCurveEntity(TGeometryList& List) {
  TGeometry* Found = nullptr;
  int Count = 0;
  for (int I = 0; I < List.Count(); ++I) {
    TGeometry* G = List.GetObject(I);
    if (G->Selected() && IsPointListEntity(*G)) {
      Found = G;
      ++Count;
    }
  }
  // An ambiguous selection picks nothing: with two point-list entities selected, Count is 2 and
  // the operation starts without a source.
  if (Count == 1) FCurveEntity = Found;
}

TMaxMin TGeoCNLeastSquaresCurveFit::CurvatureModelSize() const {
  return FOwner != nullptr ? FOwner->Size() : TMaxMin{};
}

void TGeoCNLeastSquaresCurveFit::BuildFit() {
  // Without a source, or with one that has no polyline form, there is nothing to fit.
  TGeometry* Source = CurveEntity();
  if (Source == nullptr || !Source->Style().Contains(gsHasPolyline)) {
    FCurveFit.reset();
    FIntersectionPoints.reset();
    return;
  }
  // The old fit must be gone before its points are cleared and refilled below.
  FCurveFit.reset();
  if (FIntersectionPoints)
    FIntersectionPoints->Clear();
  else
    FIntersectionPoints = std::make_unique<TCNIntersectionPoints>();
  TPolyline Points;
  Source->AsPolyline(Points);
  for (int I = 0; I < Points.Count(); ++I) FIntersectionPoints->Add(*Points.GetPoint(I));
  // Hidden network curves are left out, so the fit cannot attach to something the user does not
  // see. The approaches join the sample set, which is why a change of the attach option needs a
  // full rebuild.
  if (SharedAttachToCNCurves() && FOwner != nullptr) {
    TCNNodeList Curves;
    for (int I = 0; I < FOwner->Count(); ++I)
      if (auto* C = dynamic_cast<TGeoCNCurve*>(FOwner->GetObject(I)); C != nullptr && C->Visible() != vmHide)
        Curves.Add(&C->CNCurve());
    FIntersectionPoints->AddClosestApproaches(Curves, ClosestApproachTolerance, true);
  }
  auto Fit = std::make_unique<TCNCurveFit>(FIntersectionPoints.get());
  TGeometryList* Owner = FOwner;
  // The callback captures the list pointer rather than the operation, and leaves the size as it
  // came when there is no owner.
  Fit->SetOnCurvatureRequestModelSize([Owner](TCurveAnalysis&, TMaxMin& ASize) {
    if (Owner != nullptr) ASize = Owner->Size();
  });
  Fit->SetMaximumFitPoints(MaximumFitPoints);
  // A cubic B-spline needs at least 4 control points. A remembered count of 3 is ignored and the
  // segments optimise their own count, while 4 is handed to each new segment. Both this and the
  // maximum must be set before Update builds the segments.
  if (SharedLastPointCount() > 3) Fit->SuggestedPointCount(SharedLastPointCount());
  Fit->Update();
  // The member is set once the update is complete, so an exception in it leaves no half-built fit
  // behind.
  FCurveFit = std::move(Fit);
  // A rebuild can yield fewer segments: with index 2 and a new fit of 2 segments, the choice falls
  // back to -1, meaning none.
  if (FDrawSegment >= FCurveFit->Count()) FDrawSegment = -1;
}

void TGeoCNLeastSquaresCurveFit::SetCurveEntity(TGeometry* Value) {
  if (Value == CurveEntity()) return;
  // Undrawing repaints the preview from the current state, so it must happen while the old source
  // and fit are still in place.
  Undraw();
  FCurveEntity = Value;
  BuildFit();
  UpdateFrame();
  CancelSelection();
  Draw();
}

void TGeoCNLeastSquaresCurveFit::SetAttachToCNCurves(bool Value) {
  if (Value == SharedAttachToCNCurves()) return;
  Undraw();
  // This writes the shared setting, so later operations start with the same choice.
  CNLSFitShared().AttachToCNCurves = Value;
  BuildFit();
  UpdateFrame();
  Draw();
}

// AChange must run between the two calls: Undraw needs the state that was drawn, Draw the new one.
template <class F> void TGeoCNLeastSquaresCurveFit::Redraw(F AChange) {
  Undraw();
  AChange();
  Draw();
}

void TGeoCNLeastSquaresCurveFit::SetDrawDeviation(bool Value) {
  if (Value != FDrawDeviation) Redraw([&] { FDrawDeviation = Value; });
}

void TGeoCNLeastSquaresCurveFit::SetDrawCurvature(bool Value) {
  if (Value != FDrawCurvature) Redraw([&] { FDrawCurvature = Value; });
}

void TGeoCNLeastSquaresCurveFit::SetDrawControlPoints(bool Value) {
  if (Value != FDrawControlPoints) Redraw([&] { FDrawControlPoints = Value; });
}

void TGeoCNLeastSquaresCurveFit::SetDrawSamplePoints(bool Value) {
  if (Value != FDrawSamplePoints) Redraw([&] { FDrawSamplePoints = Value; });
}

void TGeoCNLeastSquaresCurveFit::SetDrawSegmentOnly(bool Value) {
  if (Value != FDrawSegmentOnly) Redraw([&] { FDrawSegmentOnly = Value; });
}

void TGeoCNLeastSquaresCurveFit::SetDrawSegment(int Value) {
  if (Value != FDrawSegment) Redraw([&] { FDrawSegment = Value; });
}

void TGeoCNLeastSquaresCurveFit::SetDeviationScale(double Value) {
  // The scale affects the picture only while the deviation is shown; otherwise it is stored
  // without a redraw. SetCurvatureScale works alike.
  if (FDrawDeviation && Value != FDeviationScale)
    Redraw([&] { FDeviationScale = Value; });
  else
    FDeviationScale = Value;
}

void TGeoCNLeastSquaresCurveFit::SetCurvatureScale(double Value) {
  if (FDrawCurvature && Value != FCurvatureScale)
    Redraw([&] { FCurvatureScale = Value; });
  else
    FCurvatureScale = Value;
}

void TGeoCNLeastSquaresCurveFit::DrawPreview(IGraphics& View) {
  if (FCurveFit) {
    TCNCurveFit& Fit = *FCurveFit;
    // An index outside the fit, such as -1, shows the overlays of all segments even when
    // single-segment display is on. The fitted curve itself is drawn whole either way.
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
  } else if (FIntersectionPoints) {
    FIntersectionPoints->Draw(View, eiCross);
    FIntersectionPoints->DrawLine(View);
  }
}

void TGeoCNLeastSquaresCurveFit::DrawOperation(IGraphics& View) {
  View.SetLineColor(GeometrySettings().DrawColor);
  DrawPreview(View);
  TGeoSelector::DrawOperation(View);
}

void TGeoCNLeastSquaresCurveFit::UndrawOperation(IGraphics& View) {
  DrawPreview(View);
  TGeoOperation::UndrawOperation(View);
}

void TGeoCNLeastSquaresCurveFit::RedrawOwner() { RedrawList(); }

void TGeoCNLeastSquaresCurveFit::StartCurveSelection() {
  // A pick ends in SetCurveEntity, which rebuilds the fit and cancels the selection mode when the
  // entity differs from the current one.
  StartSelection(&GeometryBaseClass(), [](TGeometry& G) { return IsPointListEntity(G); },
                 [this](TGeometry* G) { SetCurveEntity(G); });
  UpdateFrame();
}

int TGeoCNLeastSquaresCurveFit::EnumerateCurveEntities(TGeometryEnumerationItems& AItems) const {
  AItems.clear();
  if (FOwner == nullptr) return -1;
  TGeometryEnumeration Enumeration(*FOwner);
  Enumeration.Options.Include(eoUnnamed);
  TGeometry* Source = CurveEntity();
  Enumeration.Selected = Source;
  Enumeration.Filter = [Source](TGeometry& G) {
    // The current source stays listed even when hidden, so the list can still show it as selected.
    return IsPointListEntity(G) && (G.Visible() != vmHide || &G == Source);
  };
  return Enumeration.Enumerate(AItems);
}

TGeometry* TGeoCNLeastSquaresCurveFit::CreateCurve() {
  if (!HasFit() || FOwner == nullptr) return nullptr;
  // The false turns off child attachment: the new curve may hang on existing network curves, but
  // gets no beads for curves that cross it.
  std::unique_ptr<TCNCurve> Curve = FCurveFit->GenerateCNCurve(ptNone, SharedAttachToCNCurves(), false);
  Curve->SetName(CurveName);
  TGeometryList* List = FOwner;
  // The preview is removed before the list changes, and the operation is reset last, once the new
  // curve is in the list.
  Undraw();
  TGeometry* Added = List->Add(std::make_unique<TGeoCNCurve>(std::move(Curve)));
  RedrawList();
  ResetOperation(dfrReset);
  return Added;
}

void TGeoCNLeastSquaresCurveFit::Cancel() { ResetOperation(dfrFinish); }

void InstallCNLeastSquaresCurveFit() {
  // Registers the creator through a hook, so callers can start the fit without depending on this
  // class. It has to run before the hook is used.
  CNCurveCreatorHooks().LeastSquaresFit = [](TGeometryList& AList) {
    auto* Fit = CreateOperation<TGeoCNLeastSquaresCurveFit>(&AList);
    InstallOperationInView(AList, Fit);
  };
}

} // namespace hulvane
