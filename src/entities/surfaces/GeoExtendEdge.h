#pragma once
// Edge extension: for each picked boundary edge of the selected B-spline surfaces (copies, the
// entities stay) a two-row strip continues the surface beyond the edge. The second row follows
// the surface's tangent at the edge, a principal axis, or mirrors the edge across the centre
// plane, and ends at a constant distance, a principal plane or a named plane of the document. The
// strips are previewed and, on finishing, added as B-spline surface entities or one surface list.
#include <memory>
#include <string>
#include <vector>

#include "entities/surfaces/GeoExtractEdge.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoPlane;

class TEdgeExtensionSelection {
public:
  TEdgeExtensionSelection(TBSplineSurface* ASurface, TSurfaceEdge AEdge) : FSurface(ASurface), FEdge(AEdge) {}
  TBSplineSurface* Surface() const { return FSurface; }
  TSurfaceEdge Edge() const { return FEdge; }
  // The strip built for the edge; nullptr when none could be built.
  TBSplineSurface* EdgeSurface() const { return FEdgeSurface.get(); }
  void SetEdgeSurface(std::unique_ptr<TBSplineSurface> Value);

private:
  TBSplineSurface* FSurface;
  TSurfaceEdge FEdge;
  std::unique_ptr<TBSplineSurface> FEdgeSurface;
};

// The picked edges with their strips, in pick order.
class TEdgesExtensionSelection {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TEdgeExtensionSelection* GetItem(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  // Removes (and frees, with its strip) the item of the same surface and edge and answers
  // nullptr; else appends one and answers it.
  TEdgeExtensionSelection* Select(TBSplineSurface* ASurface, TSurfaceEdge AEdge);
  void Clear() { FList.clear(); }
  // Each edge, then its strip.
  void Draw(IGraphics& View);

private:
  std::vector<std::unique_ptr<TEdgeExtensionSelection>> FList;
};

enum TGeoExtensionDirection : uint8_t {
  edTangential,
  edPrincipleAxisX,
  edPrincipleAxisY,
  edPrincipleAxisZ,
  edMirrorCL
};
enum TGeoExtensionMagnitude : uint8_t {
  emConstant,
  emPrinciplePlaneX,
  emPrinciplePlaneY,
  emPrinciplePlaneZ,
  emNamedPlane
};

// The number of control points along the edge.
int EdgePointCount(const TBSplineSurface& ASurface, TSurfaceEdge AEdge);
// The line through edge point AIndex pointing out of the surface: from the inner-row point to the
// edge point, unit length. The zero line for an index outside the edge.
TMVectorLine EdgeTangentLine(const TBSplineSurface& ASurface, TSurfaceEdge AEdge, int AIndex);

// What decides the second row of a strip.
struct TEdgeExtensionOptions {
  TGeoExtensionDirection Direction = edTangential;
  TGeoExtensionMagnitude Magnitude = emConstant;
  double AbsoluteExtension = 1;
  double PrinciplePlaneOffset = 0;
  // The plane of emNamedPlane; without one no strip is built.
  const TMPlane* NamedPlane = nullptr;
};

// The strip continuing the surface beyond the edge: U along the edge (its order and knots), two
// rows in V, the first the edge. nullptr when a row cannot reach the chosen plane.
std::unique_ptr<TBSplineSurface> BuildEdgeExtension(const TBSplineSurface& ASurface, TSurfaceEdge AEdge,
                                                    const TEdgeExtensionOptions& AOptions);

class TGeoExtendEdge : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoExtendEdge", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoExtendEdge(TGeometryList* AList);
  ~TGeoExtendEdge() override;

  std::string OperationName() override { return "Extract Edge"; }
  void OperationHintInformation() override;
  void InitialiseOptions() override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
  void ResetEntity() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  TGeoExtensionDirection ExtensionDirection() const { return FExtensionDirection; }
  // An axis direction only meets the plane across the same axis: the magnitude follows.
  void SetExtensionDirection(TGeoExtensionDirection Value);
  TGeoExtensionMagnitude ExtensionMagnitude() const { return FExtensionMagnitude; }
  void SetExtensionMagnitude(TGeoExtensionMagnitude Value);
  TGeoPlane* NamedPlane() const;
  void SetNamedPlane(TGeoPlane* Value);
  double AbsoluteExtension() const { return FAbsoluteExtension; }
  void SetAbsoluteExtension(double Value);
  double PrinciplePlaneOffset() const { return FPrinciplePlaneOffset; }
  void SetPrinciplePlaneOffset(double Value);
  bool GroupSurfaces() const { return FGroupSurfaces; }
  void SetGroupSurfaces(bool Value) { FGroupSurfaces = Value; }

  // A plane picked through the panel's button becomes the named plane.
  void OnPlaneSelected(TGeometry* AEntity);
  // The named planes of the document in document order, with their entities.
  std::vector<std::pair<std::string, TGeoPlane*>> GetNamedPlanes() const;
  // Starts picking a plane entity of the document.
  void StartPlaneSelection();

  void BuildEdgeExtension(TEdgeExtensionSelection& AItem);
  void UpdateEdgeExtensions();
  // The strips become entities (or one list); the operation ends. Returns the new entities.
  std::vector<TGeometry*> ExtendEdges();

  TEdgesExtensionSelection& Selection() { return FSelection; }
  TBSplineSurfaceList& Surfaces() { return *FSurfaces; }
  TBSplineSurface* CurrentSurface() const { return FCurrentSurface; }
  TSurfaceEdge CurrentEdge() const { return FCurrentEdge; }

private:
  void DrawItems(IGraphics& View, bool AColours);
  // The named plane while it is still in the owner's list.
  TGeoPlane* LiveNamedPlane() const;

  TEdgesExtensionSelection FSelection;
  std::unique_ptr<TBSplineSurfaceList> FSurfaces;
  TBSplineSurface* FCurrentSurface = nullptr;
  TSurfaceEdge FCurrentEdge = seUMin;
  TGeoExtensionDirection FExtensionDirection = edTangential;
  TGeoExtensionMagnitude FExtensionMagnitude = emConstant;
  double FAbsoluteExtension = 1;
  double FPrinciplePlaneOffset = 0;
  TGeoPlane* FNamedPlane = nullptr;
  bool FGroupSurfaces = false;
};

void StartExtendEdge(TGeometryList& AList);

} // namespace hulvane
