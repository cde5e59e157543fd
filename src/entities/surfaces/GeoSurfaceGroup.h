#pragma once
// The surface group: several surface entities of the document treated as one surface. It refers
// to them by name, merges copies of their surfaces (B-spline surfaces as they are, meshes as
// bilinear B-spline surfaces) into one B-spline surface list and offers for that list everything
// a surface entity offers. It is rebuilt whenever a member changes. TGeoCreateSurfaceGroup picks
// the members and makes a group, a composite surface (when not all picks are surfaces) or an
// independent B-spline surface list.
#include <memory>
#include <string>

#include "entities/surfaces/GeoSurface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryReferences.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

// Copies of the entity's surfaces appended to the list: B-spline surfaces as they are, other
// meshes as B-spline surfaces of orders 2 x 2 on the mesh points, other kinds left out. False
// (nothing added) when the entity is no surface entity.
bool MergeEntitySurfaces(TGeometry& AEntity, TBSplineSurfaceList& AList);

class TGeoSurfaceGroup : public TGeoSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSurfaceGroup", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TSurfaceGroup";
  static constexpr int Icon = 158;

  TGeoSurfaceGroup();
  ~TGeoSurfaceGroup() override;

  TGeometryReferencesList& Surfaces() const { return *FSurfaces; }
  // The merged surfaces; nullptr before the first update and while there are no members.
  TBSplineSurfaceList* MergedSurfaces() const { return FSurface.get(); }
  // Undoable: the members at the indices leave the group (the entities stay).
  void RemoveMembers(const std::vector<int>& AIndices);
  // Undoable: the document's selected surface entities other than the group and its members join it.
  void AddSelectedMembers();
  // Replaces the group by an independent B-spline surface list with its name and colour.
  TGeometry* ConvertToBSplineSurfaceList();

  TObject* GetData() const override { return FSurface.get(); }
  int GetChildCount() const override { return FSurfaces->Count(); }
  TGeometry* GetChildren(int Index) const override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;

  TGMenuItem* FOutlineMenu = nullptr;
  TGMenuItem* FParametersMenu = nullptr;
  TGMenuItem* FContourMenu = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
  TGMenuItem* FMirrorMenu = nullptr;
  TGMenuItem* FCurvatureMenu = nullptr;
  TGMenuItem* FExtCalSectionsMenu = nullptr;
  TGMenuItem* FConvertBSurfList = nullptr;
  TGMenuItem* FExtPolygon = nullptr;

protected:
  void DoUpdate() override;

private:
  std::unique_ptr<TGeometryReferencesList> FSurfaces;
  std::unique_ptr<TBSplineSurfaceList> FSurface;
};

const TGeometryClassDescriptor& GeoSurfaceGroupClass();

class TGeoCreateSurfaceGroup : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateSurfaceGroup", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoCreateSurfaceGroup(TGeometryList* AList);

  // More than one pick.
  bool CanCreateReference() const;
  // More than one pick, every one with B-spline surfaces.
  bool CanCreateList() const;
  // A surface group when every pick is a surface entity, else a composite surface; unnamed picks
  // are named first. The operation ends and the new entity is selected.
  TGeometry* CreateReferenceEntity();
  // An independent B-spline surface list of the picks' merged surfaces.
  TGeometry* CreateSurfaceList();
  void Cancel() { ResetOperation(dfrFinish); }
  // The group (or composite) of the surfaces taken from the selection.
  bool CompleteWithoutView() override { return CreateReferenceEntity() != nullptr; }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Surface Group Creation"; }
  bool IsValidGeometry(TGeometry* AGeometry) override;
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;

private:
  TGeometry* Finished(TGeometry* AAdded);
};

} // namespace hulvane
