#pragma once
// The B-spline surface list entity: several B-spline patches held, drawn and analysed as one
// surface. Made from selected B-spline surface entities or by combining lists, it explodes back
// into single surfaces or meshes, splits into Bezier patches, swaps U and V on every patch and
// hands its patches to the edge tools. Scripts reach one patch as an alias "List[i]".
#include <functional>
#include <memory>
#include <vector>

#include "entities/surfaces/GeoSurface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoBSurfList : public TGeoSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSurfList", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TBSplineSurfaceList";
  static constexpr int Icon = 60;

  // Outline and parameter drawing on, an empty list.
  TGeoBSurfList();
  ~TGeoBSurfList() override;

  TBSplineSurfaceList& SurfList() const { return *FSurfList; }

  // --- overrides
  TObject* GetData() const override { return FSurfList.get(); }
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Evaluate(TCommand& ACommand) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;

  // --- object-menu handlers
  void OnSwapUVKnotVectors(TObject* Sender = nullptr);
  void OnExtractEdges(TObject* Sender = nullptr);
  void OnExtendEdges(TObject* Sender = nullptr);
  void OnConvertToBezierSegments(TObject* Sender = nullptr);
  // Each patch becomes a B-spline surface entity (a mesh sampled from it); the list leaves the
  // document. Return the new entities in patch order.
  std::vector<TGeometry*> OnExplode(TObject* Sender = nullptr);
  std::vector<TGeometry*> OnExplodeAsSurfaceMeshes(TObject* Sender = nullptr);

  // The menu items that UpdateObjectMenu checks or enables.
  TGMenuItem* FMirrorMenu = nullptr;
  TGMenuItem* FNormalMenu = nullptr;
  TGMenuItem* FParametersMenu = nullptr;
  TGMenuItem* FOutLineMenu = nullptr;
  TGMenuItem* FContourMenu = nullptr;
  TGMenuItem* FExtContours = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
  TGMenuItem* FCurvatureMenu = nullptr;
  TGMenuItem* FBezierMenu = nullptr;
  TGMenuItem* FExtCalSectionsMenu = nullptr;

protected:
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;

private:
  std::unique_ptr<TBSplineSurfaceList> FSurfList;
};

// The edge tools reached from the list's object menu; an empty hook does nothing.
struct TBSplineSurfaceListHooks {
  std::function<void(TGeoBSurfList& AEntity)> ExtractEdges;
  std::function<void(TGeoBSurfList& AEntity)> ExtendEdges;
};
TBSplineSurfaceListHooks& BSplineSurfaceListHooks();

const TGeometryClassDescriptor& GeoBSurfListClass();

// The multi-selection operations of the class's context menu, each over the selected entities of
// the list in document order; they return the new entities.
// Every selected B-spline surface entity goes into one new list entity.
TGeometry* CreateBSplineSurfaceListFromSelection(TGeometryList& AList);
// The patches of every selected list go into one new list entity.
TGeometry* CombineSelectedBSplineSurfaceLists(TGeometryList& AList);
// Every patch of every selected list becomes a B-spline surface entity (a mesh entity holding a
// copy of its control net).
std::vector<TGeometry*> ExplodeSelectedBSplineSurfaceLists(TGeometryList& AList);
std::vector<TGeometry*> ExplodeSelectedBSplineSurfaceListsAsMeshes(TGeometryList& AList);

} // namespace hulvane
