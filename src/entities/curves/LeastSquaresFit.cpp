/*
 * Fits a B-spline to a chosen source entity by least squares, previews it and turns it into a new
 * curve entity on request. The source comes from the selection at construction or from a later
 * pick, and changes to the fit settings go through Refit, which recalculates and redraws. FitCurve
 * leaves its result in FFittedCurve and FSampledPoints, which the preview draws. Generate copies
 * the fitted curve into the list, optionally removes the source, and finishes the operation.
 */
#include "entities/curves/LeastSquaresFit.h"

#include <cstdio>

#include "entities/curves/GeoBSpline.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/PolylineResampling.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

TGeoLeastSquaresBSplineCreator::TGeoLeastSquaresBSplineCreator(TGeometryList* AList)
    : TGeoSelector(AList), FCurvature(std::make_unique<TCurveAnalysis>()) {
  TGeometryList* List = AList;
  // The callback captures the list pointer, not this object, and leaves ASize untouched when there
  // is no list.
  FCurvature->SetOnRequestModelSize([List](TCurveAnalysis&, TMaxMin& ASize) {
    if (List != nullptr) ASize = List->Size();
  });
  if (AList != nullptr) {
    // The source must be taken before SelectNone, since it is found by its selected state.
    // FCurvature already exists here, as the first fit may use it.
    TakeSelectedSource(*AList);
    AList->SelectNone();
  }
  FStyle.Include(gsKeyEvents);
}

TGeoLeastSquaresBSplineCreator::~TGeoLeastSquaresBSplineCreator() = default;

void TGeoLeastSquaresBSplineCreator::AfterConstruction() {
  TGeoSelector::AfterConstruction();
  // Included again after the base step, so the flag is set whatever that step does to FStyle.
  FStyle.Include(gsKeyEvents);
}

void TGeoLeastSquaresBSplineCreator::SetCursor() {
  // Cursor number 0 is the default arrow (the view cursors clash by name with the platform ones
  // in this library).
  if (FViewer != nullptr) FViewer->SetCursor(0);
}

IGeometryEditFrame* TGeoLeastSquaresBSplineCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TLeastSquaresFitFrame", *this, AOwner);
}

// Goes by the kind of data an entity carries, not by its own class.
bool TGeoLeastSquaresBSplineCreator::IsPointDataEntity(TGeometry& AGeometry) {
  return dynamic_cast<TRPoints*>(AGeometry.GetData()) != nullptr;
}

void TGeoLeastSquaresBSplineCreator::TakeSelectedSource(TGeometryList& AList) {
  TGeometry* Found = nullptr;
  int Count = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (G->Selected() && IsPointDataEntity(*G)) {
      Found = G;
      ++Count;
    }
  }
  // Only a single suitable entity is taken; with two or more the choice would be ambiguous, so no
  // source is set.
  if (Count != 1) return;
  FCurveEntity = Found;
  FitCurve();
}

// Answers nullptr once the owner no longer holds the entity, so other methods ask here instead of
// reading FCurveEntity directly.
TGeometry* TGeoLeastSquaresBSplineCreator::CurveEntity() const {
  return FOwner != nullptr && FCurveEntity.HeldBy(*FOwner) ? static_cast<TGeometry*>(FCurveEntity) : nullptr;
}

bool TGeoLeastSquaresBSplineCreator::IsPolyline() const {
  TGeometry* Source = CurveEntity();
  if (Source == nullptr) return false;
  TObject* Data = Source->GetData();
  // Compares the exact class name, so point data under any other name takes the sampling route in
  // FitCurve.
  return Data != nullptr && std::string(Data->ClassName()) == "TPolyline";
}

// A polyline is fitted to its own points, so their number is the limit; other curves are limited
// by the number of samples.
int TGeoLeastSquaresBSplineCreator::MaxControlPointCount() const {
  if (IsPolyline()) return static_cast<TPolyline*>(CurveEntity()->GetData())->Count();
  return FSamplePointCount;
}

std::string TGeoLeastSquaresBSplineCreator::SampledBSplineText() const {
  const auto* Source = dynamic_cast<const TGeoBSpline*>(CurveEntity());
  if (Source == nullptr) return "";
  char Text[96];
  std::snprintf(Text, sizeof Text, SampledFormat, Source->BSpline().Count(), Source->BSpline().Order());
  return Text;
}

// Fits a polyline directly and any other TCurve through samples. The control point count is first
// raised to at least FDegree: 3 points with FDegree 4 become 4. The raised count is kept, so a
// later lower degree does not bring the old one back.
void TGeoLeastSquaresBSplineCreator::FitCurve() {
  TGeometry* Source = CurveEntity();
  if (Source == nullptr) return;
  if (IsPolyline()) {
    FFittedCurve.reset();
    FSampledPoints.reset();
    if (FControlPointCount < FDegree) FControlPointCount = FDegree;
    const auto& Points = *static_cast<TPolyline*>(Source->GetData());
    FFittedCurve = LeastSquaresBSpline(FControlPointCount, FDegree, Points);
  } else {
    auto* Curve = dynamic_cast<TCurve*>(Source->GetData());
    if (Curve == nullptr) return;
    FSampledPoints.reset();
    // These points serve the preview; the fit below receives the curve itself with the same count
    // and spacing choice.
    FSampledPoints = ResamplePoints(*Curve, FSamplePointCount, FSampleMethod == scoUniformChord);
    if (FControlPointCount < FDegree) FControlPointCount = FDegree;
    FFittedCurve.reset();
    FFittedCurve = LeastSquaresFitPoints(FControlPointCount, FDegree, *Curve, FSamplePointCount,
                                         FSampleMethod == scoUniformChord, FMatchTangent);
  }
  if (FFittedCurve) FCurvature->Analyse(FFittedCurve.get());
}

// Undraw must run before the fit, because it goes over the old preview using the very data that
// FitCurve replaces.
void TGeoLeastSquaresBSplineCreator::Refit() {
  Undraw();
  FitCurve();
  Draw();
  UpdateFrame();
}

void TGeoLeastSquaresBSplineCreator::SetCurveEntity(TGeometry* Value) {
  if (Value == CurveEntity()) return;
  FCurveEntity = Value;
  if (Value == nullptr) {
    Undraw();
    FFittedCurve.reset();
    FSampledPoints.reset();
    Draw();
    UpdateFrame();
  } else {
    Refit();
  }
  // PickSource calls this setter from its selection, which ends here once the source is set.
  CancelSelection();
}

void TGeoLeastSquaresBSplineCreator::SetControlPointCount(int Value) {
  if (Value == FControlPointCount) return;
  FControlPointCount = Value;
  Refit();
}

void TGeoLeastSquaresBSplineCreator::SetDegree(int Value) {
  if (Value == FDegree) return;
  FDegree = Value;
  // Going from 3 to 5 with 4 control points raises the count to 5; lowering the degree leaves it
  // alone.
  if (FControlPointCount < FDegree) FControlPointCount = FDegree;
  Refit();
}

void TGeoLeastSquaresBSplineCreator::SetSamplePointCount(int Value) {
  if (Value == FSamplePointCount) return;
  FSamplePointCount = Value;
  Refit();
}

void TGeoLeastSquaresBSplineCreator::SetMatchTangent(bool Value) {
  if (Value == FMatchTangent) return;
  FMatchTangent = Value;
  Refit();
}

void TGeoLeastSquaresBSplineCreator::SetSampleMethod(TSampleCurveOption Value) {
  if (Value == FSampleMethod) return;
  FSampleMethod = Value;
  Refit();
}

void TGeoLeastSquaresBSplineCreator::SetShowCurvature(bool Value) {
  if (Value == FShowCurvature) return;
  // Undraw comes before the flag changes, since DrawPreview reads the flag to decide whether the
  // curvature is included.
  Undraw();
  FShowCurvature = Value;
  if (FFittedCurve) FCurvature->Analyse(FFittedCurve.get());
  Draw();
}

// Shared by drawing and undrawing, so both cover the same shapes as long as the state is unchanged
// between them.
void TGeoLeastSquaresBSplineCreator::DrawPreview(IGraphics& View) {
  if (FSampledPoints)
    for (int I = 0; I < FSampledPoints->Count(); ++I) View.EditHandle(*FSampledPoints->GetPoint(I), eiCross);
  if (FFittedCurve) {
    FFittedCurve->Draw(View);
    FFittedCurve->DrawPolygon(View);
    for (int I = 0; I < FFittedCurve->Count(); ++I) View.EditHandle(*FFittedCurve->GetPoint(I), eiCircle);
    if (FShowCurvature) FCurvature->Draw(View, GeometrySettings().CurvatureOptions);
  }
}

void TGeoLeastSquaresBSplineCreator::DrawOperation(IGraphics& View) {
  View.SetLineColor(GeometrySettings().DrawColor);
  DrawPreview(View);
  TGeoSelector::DrawOperation(View);
}

void TGeoLeastSquaresBSplineCreator::UndrawOperation(IGraphics& View) {
  DrawPreview(View);
  TGeoOperation::UndrawOperation(View);
}

void TGeoLeastSquaresBSplineCreator::PickSource() {
  StartSelection(&GeometryBaseClass(),
                 [](TGeometry& G) { return IsPointDataEntity(G); },
                 [this](TGeometry* G) { SetCurveEntity(G); });
  UpdateFrame();
}

// Answers nullptr when there is no fitted curve or no owner. With ADeleteSource, adding and
// deleting share one list update, which is closed on failure too before the exception passes on.
TGeometry* TGeoLeastSquaresBSplineCreator::Generate(bool ADeleteSource) {
  if (!FFittedCurve || FOwner == nullptr) return nullptr;
  TGeometryList* List = FOwner;
  auto Curve = std::make_unique<TGeoBSpline>();
  Curve->BSpline().Assign(*FFittedCurve);
  Curve->GeometryChange(false);
  TGeometry* Added = nullptr;
  if (ADeleteSource) {
    List->BeginUpdate({});
    try {
      Added = List->Add(std::move(Curve));
      if (TGeometry* Source = CurveEntity()) {
        // Cleared before the delete so it never refers to a removed entity. Calling SetCurveEntity
        // instead would also drop the fitted curve and redraw.
        FCurveEntity = nullptr;
        List->Delete(Source);
      }
    } catch (...) {
      List->EndUpdate(false);
      throw;
    }
    List->EndUpdate(false);
  } else {
    Added = List->Add(std::move(Curve));
  }
  Added->SetDrawCurveCurvature(FShowCurvature);
  Added->Draw();
  // Finishing comes last; the new entity is returned from a local variable, so no member is read
  // afterwards.
  ResetOperation(dfrFinish);
  return Added;
}

TGeometry* TGeoLeastSquaresBSplineCreator::GenerateNewCurve() { return Generate(false); }
TGeometry* TGeoLeastSquaresBSplineCreator::GenerateAndDeleteSource() { return Generate(true); }
void TGeoLeastSquaresBSplineCreator::Cancel() { ResetOperation(dfrFinish); }

} // namespace hulvane
