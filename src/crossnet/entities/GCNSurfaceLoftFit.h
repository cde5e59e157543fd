#pragma once
// The document entity of a surface/loft fit: the patches of one network surface (its surface
// definition) refitted to the lines of one lofting (its lofting definition). It follows the shared
// design of the surface sets and adds its fit settings, which wait for "Generate", the fit's own
// construction drawing, its answers to the exporters and its selection-menu entry. Unlike the
// union and the group it does not follow its node: the fit changes only when it is generated.
#include <memory>
#include <string>

#include "crossnet/entities/CNSurfaceLoftFit.h"
#include "crossnet/entities/GCNSurfaceSet.h"

namespace hulvane {

class TCNLofting;

class TGeoCNSurfaceLoftFit : public TGeoCNSurfaceSet {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceLoftFit", &TGeoCNSurfaceSet::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static const TCNSurfaceSetKind& SetKind();

  TGeoCNSurfaceLoftFit();
  // Around a fit made elsewhere: the entity takes it over and its name.
  explicit TGeoCNSurfaceLoftFit(std::unique_ptr<TCNSurfaceLoftFit> AFit);
  ~TGeoCNSurfaceLoftFit() override;

  TCNSurfaceLoftFit& SurfaceLoftFit() const { return *FSurfaceLoftFit; }

  // The definitions, forwarded to the node: writing neither records undo nor regenerates.
  TCNSurfaceTopology* SurfaceDefinition() const { return FSurfaceLoftFit->SurfaceDefinition(); }
  void SetSurfaceDefinition(TCNSurfaceTopology* Value) { FSurfaceLoftFit->SetSurfaceDefinition(Value); }
  TCNLofting* LoftingDefinition() const { return FSurfaceLoftFit->LoftingDefinition(); }
  void SetLoftingDefinition(TCNLofting* Value) { FSurfaceLoftFit->SetLoftingDefinition(Value); }
  // Reading answers the node's value and resets the pending one to it; writing sets only the
  // pending value, which "Generate" applies.
  int EdgeControlPoints();
  void SetEdgeControlPoints(int Value) { FNewEdgeControlPoints = Value; }
  bool ApplySmoothing();
  void SetApplySmoothing(bool Value) { FNewApplySmoothing = Value; }
  double SmoothingLevel();
  void SetSmoothingLevel(double Value) { FNewSmoothingLevel = Value; }
  int PendingEdgeControlPoints() const { return FNewEdgeControlPoints; }
  bool PendingApplySmoothing() const { return FNewApplySmoothing; }
  double PendingSmoothingLevel() const { return FNewSmoothingLevel; }
  TCNSurfaceLoftFitDrawOptions DrawOptions() const { return FDrawOptions; }
  // Nothing when unchanged; otherwise erased, stored and redrawn.
  void SetDrawOptions(TCNSurfaceLoftFitDrawOptions Value);

  // The frame's "Generate": one undo step applying the pending settings and refitting, under the
  // hourglass (restored also when the fit raises, whose error then passes on).
  void OnGenerate(TObject* Sender = nullptr);
  // The pending settings set back to the node's values.
  void TakePendingValues();
  // A B-spline entity per curve edge of the fit's manifold; the fit stays.
  void OnExtractCurveEdges(TObject* Sender = nullptr);

  // The entities holding the surface and the lofting definition, skipping an unset one.
  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void Load(std::istream& F) override;

protected:
  TMaxMin NodeSize() override { return FSurfaceLoftFit->Size(); }
  void AssignNode(TGeoCNSurfaceSet& ASource) override;
  void SaveKindKeys(std::ostream& F) override;
  bool LoadKindKey(const std::string& AUpperKey, const std::string& AValue) override;
  void AfterLoad() override;
  void DrawKind(IGraphics& View) override;
  void AddExtractItems() override;

private:

  TCNSurfaceLoftFit* FSurfaceLoftFit;
  TCNSurfaceLoftFitDrawOptions FDrawOptions;
  int FNewEdgeControlPoints = 8;
  bool FNewApplySmoothing = true;
  double FNewSmoothingLevel = 0.1;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNSurfaceLoftFitClass();

} // namespace hulvane
