#pragma once
// The intersection curves of two shape entities (surfaces, boxes, polygon lists, planes) made into
// a polyline or a polyline list: planes meet in a segment over the document's extents, a plane
// cuts a shape through its hull representation, and two shapes intersect their representations.
#include <memory>

#include "kernel/PolylineList.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoIntersectSurfaces : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoIntersectSurfaces", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Takes the first one or two selected shapes.
  explicit TGeoIntersectSurfaces(TGeometryList* AList);
  ~TGeoIntersectSurfaces() override;

  std::string OperationName() override { return "Intersect Surfaces/Planes"; }
  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void DrawOperation(IGraphics& View) override;

  // Surfaces (found by their base class's name, their library lies above this one), boxes,
  // polygon lists and planes.
  static bool IsIntersectable(const TGeometry& AGeometry);

  TGeometry* Surface1() const { return FSurface1; }
  TGeometry* Surface2() const { return FSurface2; }
  // The same entity for both is refused (the other is left unset).
  void SetSurface1(TGeometry* Value);
  void SetSurface2(TGeometry* Value);
  TPolylineList* Preview() const { return FPreview.get(); }
  // A polyline for one cut, a polyline list for several; the operation ends. Returns the entity.
  TGeometry* CreatePolyline();
  void StartSurfacePick(int ASurface);

private:
  void Changed();
  void UpdatePreview();

  TMaxMin FSize;
  TGeometry* FSurface1 = nullptr;
  TGeometry* FSurface2 = nullptr;
  std::unique_ptr<TPolylineList> FPreview;
};

void StartIntersectSurfaces(TGeometryList& AList);

} // namespace hulvane
