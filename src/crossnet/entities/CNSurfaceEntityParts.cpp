/*
 * Finds network nodes through the document entities that carry them, and turns a node's patches
 * into new entities or into the items a geometry query collects. The list look-ups all read an
 * entity through CNEntityNodeQuiet, so searching by name or by node does not set off a surface
 * generation. The explode functions gather their finished entities in a local vector and pass it
 * to CNAddNewEntities last, so the document list is not touched while patches are still being
 * converted. The query functions choose between meshes and polygons by the formats the query asks
 * for.
 */
#include "crossnet/entities/CNSurfaceEntityParts.h"

#include <cmath>

#include "crossnet/entities/GCNSurface.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoPline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/GregorySurface.h"
#include "kernel/PolygonList.h"
#include "kernel/Surface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"

namespace hulvane {

// --- the node manager's look-ups

TCNNode* CNEntityNodeQuiet(TGeometry* AGeometry) {
  // CNAllNodesAmong and CNEntityOfNodeAmong pass on what GetObject returns unchecked and rely on
  // this test for null entries.
  if (AGeometry == nullptr) return nullptr;
  // A network surface entity's data would regenerate its surface.
  if (auto* Surface = dynamic_cast<TGeoCNSurface*>(AGeometry)) return &Surface->Surface();
  TObject* Data = AGeometry->GetData();
  // The class test is what makes the static_cast below valid; data of another class counts as no
  // node.
  if (Data == nullptr || !Data->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(Data);
}

TCNNode* CNFindNodeAmong(TGeometryList* AList, const std::string& Name) {
  if (AList == nullptr) return nullptr;
  for (int I = 0; I < AList->Count(); ++I) {
    TGeometry* G = AList->GetObject(I);
    if (G == nullptr || !SameText(G->GetName(), Name)) continue;
    // An entity that has the name but no network node does not end the search, so a later one of
    // the same name can still answer.
    if (TCNNode* Node = CNEntityNodeQuiet(G)) return Node;
  }
  return nullptr;
}

std::unique_ptr<TCNNodes> CNAllNodesAmong(TGeometryList* AList) {
  // No list gives nullptr, while a list without network nodes gives an empty collection, so a
  // caller must test the pointer before the count.
  if (AList == nullptr) return nullptr;
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < AList->Count(); ++I)
    if (TCNNode* Node = CNEntityNodeQuiet(AList->GetObject(I))) Nodes->Add(Node);
  return Nodes;
}

TGeometry* CNEntityOfNodeAmong(TGeometryList* AList, const TCNNode* ANode) {
  // A null node has to be turned away first: CNEntityNodeQuiet answers nullptr for an entity
  // without a node, so the comparison below would match the first such entity.
  if (ANode == nullptr || AList == nullptr) return nullptr;
  for (int I = 0; I < AList->Count(); ++I) {
    TGeometry* G = AList->GetObject(I);
    if (CNEntityNodeQuiet(G) == ANode) return G;
  }
  return nullptr;
}

void HandleCNNodeMessage(TGeometry& AEntity, TCNNode& ANode, TGeoMessage& AMessage) {
  if (AMessage.InheritsFrom(TGeoSelectSurfaces::ClassInfo))
    AEntity.SetSelected(true);
  else if (AMessage.InheritsFrom(TGeoPostCopyMessage::ClassInfo))
    ANode.ResolveReferencesPostCopy();
  else if (AMessage.InheritsFrom(TGeoValidateReferencesMessage::ClassInfo))
    ANode.ValidateReferences();
}

// --- replacing the entity by its patches

bool CNAddNewEntities(TGeometryList& AList, std::vector<std::unique_ptr<TGeometry>> AEntities) {
  if (AEntities.empty()) return false;
  AList.BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    for (auto& E : AEntities) AList.Add(std::move(E));
  } catch (...) {
    // BeginUpdate needs its EndUpdate on this path too, or the list would stay inside the update.
    // Entities added before the exception are not taken out again.
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
  return true;
}

bool CNExplodePatches(TGeometryList& AList, TSurfaces& APatches, bool AGregory, bool ASegments) {
  std::vector<std::unique_ptr<TGeometry>> New;
  for (int I = 0; I < APatches.Count(); ++I) {
    TSurface* Patch = APatches.GetSurface(I);
    if (Patch == nullptr) continue;
    std::unique_ptr<TGeometry> Entity;
    if (Patch->InheritsFrom(TBSplineSurface::ClassInfo))
      Entity = MakeRegisteredEntity(TBSplineSurface::ClassInfo.Name, *Patch);
    else if (AGregory && Patch->InheritsFrom(TGregorySurface::ClassInfo))
      Entity = MakeRegisteredEntity(TGregorySurface::ClassInfo.Name, *Patch);
    // Entity is empty when the patch is of no accepted class or when no entity was made for it, so
    // fewer entities than patches can result.
    if (!Entity) continue;
    // The segment counts are set on the new entity's own data, not on Patch, which leaves the
    // node's patch as it was.
    if (ASegments)
      if (auto* Made = dynamic_cast<TSurface*>(Entity->GetData())) {
        Made->SetUSegments(5);
        Made->SetVSegments(5);
      }
    New.push_back(std::move(Entity));
  }
  return CNAddNewEntities(AList, std::move(New));
}

bool CNExplodePatchesAsMeshes(TGeometryList& AList, TSurfaces& APatches) {
  std::vector<std::unique_ptr<TGeometry>> New;
  for (int I = 0; I < APatches.Count(); ++I) {
    TSurface* Patch = APatches.GetSurface(I);
    if (Patch == nullptr || !Patch->InheritsFrom(TMesh::ClassInfo)) continue;
    if (std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TMesh", *Patch)) New.push_back(std::move(Entity));
  }
  return CNAddNewEntities(AList, std::move(New));
}

void AddCNReplaceAllItems(TGMenuItem& SubMenu, TGeometryList& GeoList, TNotifyEvent AExplodeAll,
                          TNotifyEvent AConvertAll) {
  SubMenu.Add(CreateGeoMenuItem("Explode all to BSpline Surfaces", &GeoList, std::move(AExplodeAll)));
  SubMenu.Add(CreateGeoMenuItem("Convert to BSpline Surface Lists", &GeoList, std::move(AConvertAll)));
}

// --- exporters

void AddCNPatchReferences(TGeometryQuery& AQuery, TGeometry& AEntity, TSurfaces& APatches, const std::string& AName) {
  // Patches are counted from 0 but named from 1: with the name "Hull", patch 0 becomes "Hull(1)".
  for (int I = 0; I < APatches.Count(); ++I)
    AQuery.AddReference(&AEntity, APatches.GetSurface(I), Format("%s(%d)", AName, I + 1), "", AEntity.Color(),
                        AEntity.Selected());
}

void AddCNPatchDigitised(TGeometryQuery& AQuery, TGeometry& AEntity, TSurfaces& APatches, const std::string& AName) {
  const TGeometryFormats& F = AQuery.Formats;
  const TDigitisationQuality Quality = AQuery.DigitisationQuality();
  if (F.Contains(gfMesh)) {
    for (int I = 0; I < APatches.Count(); ++I)
      AQuery.AddInstance(&AEntity, APatches.GetSurface(I)->SurfaceMesh(Quality, APatches.Count()), AName, "",
                         AEntity.Color(), AEntity.Selected());
    // Returning here keeps a query that takes both formats from receiving every patch twice.
    return;
  }
  if (F.Contains(gfPolygons))
    for (int I = 0; I < APatches.Count(); ++I)
      AQuery.AddInstance(&AEntity, APatches.GetSurface(I)->Polygons(Quality, APatches.Count()), AName, "",
                         AEntity.Color(), AEntity.Selected());
}

void AddCNMeshPatches(TGeometryQuery& AQuery, TGeometry& AEntity, TCNSurfacePatches& ASurface,
                      const std::string& AName) {
  const TGeometryFormats& F = AQuery.Formats;
  // A reader that also takes surfaces (the lines plan) outlines every mesh as a patch: the sectors
  // and grids of one face are no patches of their own, so it gets the face's polygons when it takes
  // them.
  const bool TakesSurfaces = F.Contains(gfSurface) || F.Contains(gfSurfaces);
  // Mesh and polygon formats together give meshes; with a surface format added the test fails and
  // the polygons below are used. Mesh and surface formats without polygons still give meshes.
  if (F.Contains(gfMesh) && !(TakesSurfaces && F.Contains(gfPolygons))) {
    for (std::unique_ptr<TMesh>& Mesh : ASurface.MeshPatchMeshes())
      AQuery.AddInstance(&AEntity, std::move(Mesh), AName, "", AEntity.Color(), AEntity.Selected());
    return;
  }
  // The query receives copies here because the loop only has const pointers to the polygons,
  // whereas the meshes above are moved into it.
  if (F.Contains(gfPolygons))
    for (const TPolygonList* Polygons : ASurface.MeshPatches())
      AQuery.AddInstance(&AEntity, Polygons->Copy(), AName, "", AEntity.Color(), AEntity.Selected());
}

// The limit farther from Y = 0 stays and its negative replaces the other: -2..5 becomes -5..5, and
// -6..-1 becomes -6..6. An unassigned box is returned unchanged, since its limits mean nothing
// yet.
TMaxMin CNMirroredBox(TMaxMin ABox, bool AMirrored) {
  if (AMirrored && !ABox.Unassigned()) {
    if (std::abs(ABox.MinY) < std::abs(ABox.MaxY))
      ABox.MinY = -ABox.MaxY;
    else if (std::abs(ABox.MinY) > std::abs(ABox.MaxY))
      ABox.MaxY = -ABox.MinY;
  }
  return ABox;
}

} // namespace hulvane
