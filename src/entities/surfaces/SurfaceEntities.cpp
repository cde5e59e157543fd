#include "entities/surfaces/SurfaceEntities.h"

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoDevelopableSurface.h"
#include "entities/surfaces/GeoBlendedSurface.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/GeoBSurfaceCreator.h"
#include "entities/surfaces/GeoExtendEdge.h"
#include "entities/surfaces/GeoExtractEdge.h"
#include "entities/surfaces/GeoGregorySurface.h"
#include "entities/surfaces/GeoExtrudedSurface.h"
#include "entities/surfaces/GeoLoftedSurface.h"
#include "entities/surfaces/GeoRevolutionSurface.h"
#include "entities/surfaces/GeoRuledSurface.h"
#include "entities/surfaces/GeoSurfaceGroup.h"
#include "entities/surfaces/GeoMesh.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// The B-spline surface creator made the editor of the document's view; without a view (batch
// runs) it is freed again.
void InstallBSurfaceCreator(TGeometryList& AList) {
  auto* Creator = CreateOperation<TGeoBSurfaceCreator>(&AList);
  InstallOperationInView(AList, Creator);
}

// The edge tools work on the selection of the entity's list.
void InstallSurfaceEdgeTools() {
  auto Extract = [](TGeometry& AEntity) {
    if (AEntity.Owner() != nullptr) StartExtractEdge(*AEntity.Owner());
  };
  auto Extend = [](TGeometry& AEntity) {
    if (AEntity.Owner() != nullptr) StartExtendEdge(*AEntity.Owner());
  };
  if (!BSplineSurfaceHooks().ExtractEdges) BSplineSurfaceHooks().ExtractEdges = Extract;
  if (!BSplineSurfaceHooks().ExtendEdges) BSplineSurfaceHooks().ExtendEdges = Extend;
  if (!BSplineSurfaceListHooks().ExtractEdges) BSplineSurfaceListHooks().ExtractEdges = Extract;
  if (!BSplineSurfaceListHooks().ExtendEdges) BSplineSurfaceListHooks().ExtendEdges = Extend;
}

} // namespace

void RegisterSurfaceEntityClasses() {
  // The creator's shared net settings start at 4 once per program run, not at every registration.
  static const bool CreatorSettingsInitialised = [] {
    TGeoBSurfaceCreator::Initialise();
    return true;
  }();
  (void)CreatorSettingsInitialised;
  if (!BSplineSurfaceHooks().Creator) BSplineSurfaceHooks().Creator = InstallBSurfaceCreator;
  InstallSurfaceEdgeTools();
  RegisterGeometryClass(GeoBSurfClass());
  RegisterGeometryClass(GeoMeshClass());
  RegisterGeometryClass(GeoGregorySurfaceClass());
  // The surfaces that follow referenced curves, in the order they are offered commands.
  RegisterGeometryClass(GeoRevolutionSurfaceClass());
  RegisterGeometryClass(GeoBlendedSurfaceClass());
  RegisterGeometryClass(GeoExtrudedSurfaceClass());
  RegisterGeometryClass(GeoLoftedSurfaceClass());
  RegisterGeometryClass(GeoRuledSurfaceClass());
  RegisterGeometryClass(GeoBSurfListClass());
  // The representation goes into its registry before the entity class that relies on it.
  RegisterDevelopableSurfaceRepresentation();
  RegisterGeometryClass(GeoDevelopableSurfaceClass());
  RegisterGeometryClass(GeoSurfaceGroupClass());
  RegisterGeometryClass(GeoCompositeSurfaceClass());
}

} // namespace hulvane
