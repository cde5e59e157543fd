#pragma once
// The interactive least-squares fit of a network curve: the points of a curve-like entity (a
// polyline, a B-spline, anything that gives itself as a polyline), optionally joined by the points
// where they come close to the document's network curves, become the samples of a least-squares
// curve fit. The side panel tunes the number of control points, the smoothing and the kind of every
// fit segment while the view shows the fit with its deviation and curvature; the result becomes a
// network curve entity.
#include <memory>
#include <string>

#include "crossnet/entities/CNCurveFit.h"
#include "model/document/GeometryEnumeration.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoCNLeastSquaresCurveFit : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLeastSquaresCurveFit", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr int MaximumFitPoints = 30;
  static constexpr double ClosestApproachTolerance = 0.01;
  static constexpr const char* CurveName = "CNCurveFit1";

  // Takes the one selected point-list entity as its source (none when there are several) and
  // clears the list's selection.
  explicit TGeoCNLeastSquaresCurveFit(TGeometryList* List);
  ~TGeoCNLeastSquaresCurveFit() override;

  // --- settings shared by every run of the operation while the program runs
  static bool SharedAttachToCNCurves();
  static int SharedLastPointCount();
  // A count above 3 is suggested to every new fit.
  static void SetSharedLastPointCount(int Value);
  // Back to the start values (attach on, no count); for tests.
  static void ResetSharedSettings();

  void AfterConstruction() override;
  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;

  // The source while the document still holds it (it may be deleted while the fit is open).
  TGeometry* CurveEntity() const;
  // A new source rebuilds the fit and ends a pick in progress.
  void SetCurveEntity(TGeometry* Value);
  bool AttachToCNCurves() const { return SharedAttachToCNCurves(); }
  // A change rebuilds the fit.
  void SetAttachToCNCurves(bool Value);

  bool DrawDeviation() const { return FDrawDeviation; }
  void SetDrawDeviation(bool Value);
  bool DrawCurvature() const { return FDrawCurvature; }
  void SetDrawCurvature(bool Value);
  bool DrawControlPoints() const { return FDrawControlPoints; }
  void SetDrawControlPoints(bool Value);
  bool DrawSamplePoints() const { return FDrawSamplePoints; }
  void SetDrawSamplePoints(bool Value);
  bool DrawSegmentOnly() const { return FDrawSegmentOnly; }
  void SetDrawSegmentOnly(bool Value);
  int DrawSegment() const { return FDrawSegment; }
  void SetDrawSegment(int Value);
  double DeviationScale() const { return FDeviationScale; }
  void SetDeviationScale(double Value);
  double CurvatureScale() const { return FCurvatureScale; }
  void SetCurvatureScale(double Value);

  TCNIntersectionPoints* IntersectionPoints() const { return FIntersectionPoints.get(); }
  TCNCurveFit* CurveFit() const { return FCurveFit.get(); }
  // The fit has at least one segment.
  bool HasFit() const { return FCurveFit && FCurveFit->Count() > 0; }

  // The new network curve entity ("CNCurveFit1" made unique); the operation is reset. nullptr
  // without a fit of at least one segment.
  TGeometry* CreateCurve();
  // The Crossnet curve fitted to the entity taken from the selection.
  bool CompleteWithoutView() override { return CreateCurve() != nullptr; }
  void Cancel();
  // Picks the source in the view.
  void StartCurveSelection();
  // The named candidates of the list (and the source, even hidden or unnamed); the index of the
  // source's entry or -1.
  int EnumerateCurveEntities(TGeometryEnumerationItems& AItems) const;
  // The entity's data is a point list.
  static bool IsPointListEntity(TGeometry& AGeometry);
  // The owner list's box, which scales the curvature tufts.
  TMaxMin CurvatureModelSize() const;
  // Redraws the owner after a change made by the panel.
  void RedrawOwner();

private:
  void PickSelectedCurveEntity(TGeometryList& List);
  void BuildFit();
  void DrawPreview(IGraphics& View);
  // Erases the preview, applies the change, draws it again.
  template <class F> void Redraw(F AChange);

  TGeometryHandle FCurveEntity;
  std::unique_ptr<TCNIntersectionPoints> FIntersectionPoints;
  std::unique_ptr<TCNCurveFit> FCurveFit;
  bool FDrawDeviation = false;
  bool FDrawCurvature = false;
  bool FDrawControlPoints = true;
  bool FDrawSamplePoints = true;
  bool FDrawSegmentOnly = true;
  int FDrawSegment = -1;
  double FDeviationScale = 25;
  double FCurvatureScale = 1;
};

// Fills the curve class's "cmdCreateCNCurveLeastSquaresFit" hook: the command makes the operation
// on the document and hands it to the document's view.
void InstallCNLeastSquaresCurveFit();

} // namespace hulvane
