#pragma once
// Edge extraction: the user points at boundary edges of the B-spline surfaces that were selected
// when the tool started (copies of them, the entities stay as they are), picks them with clicks
// (Ctrl adds to the picked set, picking an edge again drops it) and finishes with a right click
// or the panel's button: every picked edge becomes a B-spline curve or polyline entity, optionally
// welded into connected chains. Also the helpers the edge extension tool shares.
#include <memory>
#include <vector>

#include "kernel/SurfaceList.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

class TBSplineSurface;

// Copies of the B-spline surfaces of the selected surface entities (lists give each patch), in
// document order, drawn with ISegments 100; the selection is cleared afterwards.
void CollectSelectedBSplineSurfaces(TGeometryList& AList, TBSplineSurfaceList& ASurfaces);

// The boundary edge of the surfaces nearest the mouse on screen, strictly within ADistance pixels;
// false (surface nullptr) when there is none.
bool PickSurfaceEdgeAtMouse(const TPoint& AMouse, TBSplineSurfaceList& ASurfaces, IGraphics& AView, double ADistance,
                            TBSplineSurface*& ASurface, TSurfaceEdge& AEdge);

// How far from the mouse, in pixels, an edge is still picked.
constexpr double EdgePickDistance = 10;

// The help line both edge tools show.
constexpr const char* EdgeToolHint = "Select Edges to Extend, use Ctrl to select multiple. Right Click to Finish. Esc to Cancel";

struct TEdgeSelection {
  TBSplineSurface* Surface = nullptr; // one of the tool's copies
  TSurfaceEdge Edge = seUMin;
};

// The picked edges in pick order.
class TEdgesSelection {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TEdgeSelection* GetItem(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  // Removes the item of the same surface and edge, else appends one.
  void Select(TBSplineSurface* ASurface, TSurfaceEdge AEdge);
  void Clear() { FList.clear(); }
  void Draw(IGraphics& View);

private:
  std::vector<std::unique_ptr<TEdgeSelection>> FList;
};

enum TGeoExtractEdgeType : uint8_t { etBSpline, etPolyline };

class TGeoExtractEdge : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoExtractEdge", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoExtractEdge(TGeometryList* AList);
  ~TGeoExtractEdge() override;

  std::string OperationName() override { return "Extract Edge"; }
  void OperationHintInformation() override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // The picked edges become curve entities; the operation ends. Returns the new entities.
  std::vector<TGeometry*> ExtractEdges();

  TGeoExtractEdgeType ExtractEdgeType() const { return FExtractEdgeType; }
  void SetExtractEdgeType(TGeoExtractEdgeType Value) { FExtractEdgeType = Value; }
  bool WeldCurves() const { return FWeldCurves; }
  void SetWeldCurves(bool Value) { FWeldCurves = Value; }
  TEdgesSelection& Selection() { return FSelection; }
  TBSplineSurfaceList& Surfaces() { return *FSurfaces; }
  TBSplineSurface* CurrentSurface() const { return FCurrentSurface; }
  TSurfaceEdge CurrentEdge() const { return FCurrentEdge; }

private:
  void DrawItems(IGraphics& View, bool AColours);

  TGeoExtractEdgeType FExtractEdgeType = etBSpline;
  bool FWeldCurves = false;
  TEdgesSelection FSelection;
  std::unique_ptr<TBSplineSurfaceList> FSurfaces;
  TBSplineSurface* FCurrentSurface = nullptr;
  TSurfaceEdge FCurrentEdge = seUMin;
};

// Makes the tool the editor of the list's view; without a view it is freed at once.
void StartExtractEdge(TGeometryList& AList);

} // namespace hulvane
