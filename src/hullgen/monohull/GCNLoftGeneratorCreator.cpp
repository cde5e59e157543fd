#include "hullgen/monohull/GCNLoftGeneratorCreator.h"

#include "model/GeometryList.h"

namespace hulvane {

TGeoCNLoftGeneration* TGeoCNLoftGeneratorCreator::CreateEntity() {
  if (FOwner == nullptr || FinishedWithMe() || !CanCreate()) return nullptr;
  TGeometryList* List = FOwner;
  // The generation adds and draws itself; the operation then ends with it selected alone.
  TGeoCNLoftGeneration* Entity = CreateCNLoftGeneration(*List, PickedCurves());
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Entity);
  return Entity;
}

void StartCNLoftGeneratorCreator(TGeometryList& AList) { StartCNCurveSelector<TGeoCNLoftGeneratorCreator>(AList); }

} // namespace hulvane
