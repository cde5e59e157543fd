/*
 * Builds a surface or hull entity through curves picked in the view. The shared base class filters
 * the picks, draws them and creates the result; the two derived classes differ in the entity
 * NewEntity supplies, and StartWiroSurfCreator chooses between them.
 */
#include "hullgen/parametric/entities/GeoWiroCreators.h"

#include <vector>

#include "hullgen/parametric/entities/GeoWiroCurve.h"
#include "hullgen/parametric/entities/GeoWiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"
#include "model/GeometryList.h"
#include "model/operations/GeoOperation.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

TGeoWiroSurfCreator::TGeoWiroSurfCreator(TGeometryList* AList) : TGeoMultiSelector(AList) {}

bool TGeoWiroSurfCreator::CanCreate() const { return FSelectedObjects->Count() > 1; }

void TGeoWiroSurfCreator::InitialiseValidClasses() { ValidClasses().Add(&GeoWiroCurveClass()); }

bool TGeoWiroSurfCreator::IsValidGeometry(TGeometry* AGeometry) {
  return dynamic_cast<TGeoWiroCurve*>(AGeometry) != nullptr;
}

void TGeoWiroSurfCreator::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  // The cast yields null for another kind of entity, which is then not drawn.
  if (auto* C = dynamic_cast<TGeoWiroCurve*>(AGeometry)) C->WiroCurve().Draw(View);
}

TGeometry* TGeoWiroSurfCreator::CreateEntity() {
  if (!CanCreate() || FOwner == nullptr) return nullptr;
  std::vector<TGeoWiroCurve*> Curves;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (auto* C = dynamic_cast<TGeoWiroCurve*>(FSelectedObjects->GetObject(I))) Curves.push_back(C);
  // Kept in a local because ResetOperation ends this operation; after that call no member is read.
  TGeometryList* List = FOwner;
  TGeoWiroSurface* Added = TGeoWiroSurface::AddThroughCurves(*List, NewEntity(), Curves, false);
  // On failure the operation stays active with its picks, as ResetOperation has not been reached.
  if (Added == nullptr) return nullptr;
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

IGeometryEditFrame* TGeoWiroSurfCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateWiroHullFrame", *this, AOwner);
}

std::unique_ptr<TGeoWiroSurface> TGeoWiroSurfaceCreator::NewEntity() const {
  return std::make_unique<TGeoWiroSurface>();
}

std::unique_ptr<TGeoWiroSurface> TGeoWiroHullCreator::NewEntity() const { return std::make_unique<TGeoWiroHull>(); }

void StartWiroSurfCreator(TGeometryList& AList, bool AHull) {
  // Both branches are cast to the common base, because the conditional operator needs one type for
  // its two results.
  TGeoOperation* Creator = AHull ? static_cast<TGeoOperation*>(CreateOperation<TGeoWiroHullCreator>(&AList))
                                 : static_cast<TGeoOperation*>(CreateOperation<TGeoWiroSurfaceCreator>(&AList));
  InstallOperationInView(AList, Creator);
}

} // namespace hulvane
