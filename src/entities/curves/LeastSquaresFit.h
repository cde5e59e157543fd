#pragma once
// The interactive least-squares fit: a smooth B-spline of chosen order and number of control
// points fitted to the points of a polyline or to samples along another curve, previewed live
// while its side panel changes the options, then made into a B-spline entity.
#include <memory>
#include <string>

#include "kernel/BSpline.h"
#include "kernel/CurveAnalysis.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

enum TSampleCurveOption : uint8_t { scoUniformParameter, scoUniformChord };

class TGeoLeastSquaresBSplineCreator : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLeastSquaresBSplineCreator", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr const char* SampledFormat = "Sampled BSpline - Points: %d Order: %d";

  explicit TGeoLeastSquaresBSplineCreator(TGeometryList* AList);
  ~TGeoLeastSquaresBSplineCreator() override;

  void AfterConstruction() override;
  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;

  // --- the options; each writer refits when the value changes
  // The source while the document still holds it (it may be deleted while the fit is open).
  TGeometry* CurveEntity() const;
  void SetCurveEntity(TGeometry* Value);
  int ControlPointCount() const { return FControlPointCount; }
  void SetControlPointCount(int Value);
  // The order of the fit (3 to 6).
  int Degree() const { return FDegree; }
  void SetDegree(int Value);
  int SamplePointCount() const { return FSamplePointCount; }
  void SetSamplePointCount(int Value);
  bool MatchTangent() const { return FMatchTangent; }
  void SetMatchTangent(bool Value);
  TSampleCurveOption SampleMethod() const { return FSampleMethod; }
  void SetSampleMethod(TSampleCurveOption Value);
  bool ShowCurvature() const { return FShowCurvature; }
  void SetShowCurvature(bool Value);

  bool IsPolyline() const;
  int MinControlPointCount() const { return FDegree; }
  int MaxControlPointCount() const;
  // The caption of the B-spline source line; empty when the source is no B-spline entity.
  std::string SampledBSplineText() const;
  const TBSpline* FittedCurve() const { return FFittedCurve.get(); }
  const TPolyline* SampledPoints() const { return FSampledPoints.get(); }

  // The entity's data is a point list: it may be a source.
  static bool IsPointDataEntity(TGeometry& AGeometry);

  // --- the panel's buttons
  void PickSource();
  // The new entity (nullptr without a fit); the operation finishes.
  TGeometry* GenerateNewCurve();
  // The curve fitted to the entity taken from the selection.
  bool CompleteWithoutView() override { return GenerateNewCurve() != nullptr; }
  TGeometry* GenerateAndDeleteSource();
  void Cancel();

private:
  void TakeSelectedSource(TGeometryList& AList);
  void FitCurve();
  void Refit();
  void DrawPreview(IGraphics& View);
  TGeometry* Generate(bool ADeleteSource);

  TGeometryHandle FCurveEntity;
  std::unique_ptr<TPolyline> FSampledPoints;
  std::unique_ptr<TBSpline> FFittedCurve;
  int FControlPointCount = 6;
  int FDegree = 4;
  bool FMatchTangent = true;
  bool FShowCurvature = false;
  int FSamplePointCount = 10;
  TSampleCurveOption FSampleMethod = scoUniformChord;
  std::unique_ptr<TCurveAnalysis> FCurvature;
};

} // namespace hulvane
