/*
 * Builds a surface/loft fit from the creator's settings and adds it to the document only once it
 * has generated without an error. The settings go to the fit's node first, because Generate works
 * from them.
 */
#include "crossnet/entities/GCreateCNSurfaceLoftFit.h"

#include <memory>

#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "model/GeometryList.h"

namespace hulvane {

TGeoCNSurfaceLoftFitCreator::TGeoCNSurfaceLoftFitCreator(TGeometryList* AList) : TGeoOperation(AList) {
  FStyle.Include(gsKeyEvents);
}

TGeoCNSurfaceLoftFit* TGeoCNSurfaceLoftFitCreator::Create() {
  if (!CanCreate() || FOwner == nullptr) return nullptr;
  TGeometryList* List = FOwner;
  auto Fit = std::make_unique<TGeoCNSurfaceLoftFit>();
  TCNSurfaceLoftFit& Node = Fit->SurfaceLoftFit();
  Node.SetSurfaceDefinition(FSurfaceDefinition);
  Node.SetLoftingDefinition(FLoftingDefinition);
  Node.SetEdgeControlPoints(FEdgeControlPoints);
  Node.SetApplySmoothing(FApplySmoothing);
  Node.SetSmoothingLevel(FSmoothingLevel);
  Fit->TakePendingValues();
  // The fit resolves its definitions through the document while it generates; an error leaves
  // the fit unmade and the creator running.
  Fit->SetOwner(List);
  try {
    Node.Generate();
  } catch (...) {
    Fit->SetOwner(nullptr);
    throw;
  }
  // The owner set for generating is taken off again on both paths, before Add takes the fit over
  // or the unique_ptr frees it.
  Fit->SetOwner(nullptr);
  Fit->SetDrawParameters(true);
  // The move leaves Fit empty, so from here on the fit is reached through Added.
  auto* Added = static_cast<TGeoCNSurfaceLoftFit*>(List->Add(std::move(Fit)));
  Added->Redraw();
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

IGeometryEditFrame* TGeoCNSurfaceLoftFitCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateCNSurfaceLoftFitFrame", *this, AOwner);
}

} // namespace hulvane
