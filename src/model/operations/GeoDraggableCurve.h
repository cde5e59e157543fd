#pragma once
// The base of every curve entity of the document: a draggable entity with two cached
// representations, an optional polyline that stands for the curve when it is drawn and picked
// (the control-polyline curves make it), and a curvature comb drawn on request, which a subclass
// fills through AnalyseCurve.
#include <memory>

#include "kernel/Curve.h"
#include "kernel/CurveAnalysis.h"
#include "model/PointInfo.h"
#include "model/operations/GeoDraggable.h"

namespace hulvane {

// The cached polyline of a curve entity. The polyline entity (class "TGeoPline") is densified
// from its control polyline; any other entity with a polyline form gives it through AsPolyline.
class TPolylineRepresentation : public TGeometryRepresentation {
public:
  // Picking from the cache holds while the document has fewer entities than this.
  static constexpr int PickingEntityLimit = 500;
  // The densified polyline aims at this many points.
  static constexpr int DensifyTarget = 200;

  explicit TPolylineRepresentation(TGeometry* AOwner);

  // The cached polyline, rebuilt first when invalidated.
  TPolyline& Polyline();
  // Pixels from the point to the nearest vertex on screen (segments are not measured); 1e33
  // without vertices.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View);
  // A vertex lies in the region (left and top edges inside, right and bottom outside).
  bool SelectByRegion(const TRect& Region, IGraphics& View);

protected:
  void DoDraw(IGraphics& View) override;
  void DoUndraw(IGraphics& View) override;
  // The polyline entity's update finds the box of its densified points without making them.
  void DoUpdate() override;
  // The cached polyline, made empty when missing; no rebuild.
  TPolyline& Cache();
  // The cached polyline with the points the last rebuild left to be made.
  TPolyline& Points();

  std::unique_ptr<TPolyline> FPolyline;
  // The last rebuild found the box only: the points are made when first drawn or picked, from the
  // data it saw (a change of the data invalidates the representation first). Updates of many
  // entities (moves, undo) then write no points, and entities never shown make none.
  bool FPointsPending = false;
};

// The curvature comb of a curve entity, scaled by the size of the entity's document.
class TCurvatureAnalysisRepresentation : public TGeometryRepresentation {
public:
  explicit TCurvatureAnalysisRepresentation(TGeometry* AOwner);

  // The owner may show its curvature and no rebuild runs.
  bool CanDraw() const override;
  TCurveAnalysis& Curvature() { return *FCurvature; }

protected:
  void DoDraw(IGraphics& View) override;
  void DoUndraw(IGraphics& View) override;
  void DoUpdate() override;

  std::unique_ptr<TCurveAnalysis> FCurvature;
};

class TGeoDraggableCurve : public TGeoDraggable {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggableCurve", &TGeoDraggable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeoDraggableCurve();
  ~TGeoDraggableCurve() override;

  // A subclass loads its curve into the analysis.
  virtual void AnalyseCurve(TCurveAnalysis& AAnalysis);

  void Assign(const TGeometry& AGeometry) override;
  // Stage 0 the field, 1 the cached polyline's representation.
  void Prefetch(int Stage) const override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  using TGeoDraggable::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void HandleMessage(TGeoMessage& AMessage) override;

  // The object menu's "Show Curvature".
  void ToggleCurvature(TObject* Sender);

  TPolylineRepresentation* Representation() const { return FRepresentation.get(); }
  // Made on first use: most curves never show their curvature, and the copies the undo history
  // keeps of every changed curve never draw at all.
  TCurvatureAnalysisRepresentation& CurvatureRepresentation() const;

protected:
  TMaxMin CalculateBoundsBox() override;
  void ChangeHook() override;
  // The cached polyline stands for the curve in picking.
  bool PicksThroughRepresentation() const;

  std::unique_ptr<TPolylineRepresentation> FRepresentation;
  mutable std::unique_ptr<TCurvatureAnalysisRepresentation> FCurvature;
};

} // namespace hulvane
