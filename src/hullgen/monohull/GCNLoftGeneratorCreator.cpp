#include "hullgen/monohull/GCNLoftGeneratorCreator.h"

#include <vector>

#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetCurve.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

TGeoCNLoftGeneratorCreator::TGeoCNLoftGeneratorCreator(TGeometryList* AList) : TGeoMultiSelector(AList) {}

void TGeoCNLoftGeneratorCreator::InitialiseValidClasses() { FValidClasses->Add(&GeoCNCurveClass()); }

void TGeoCNLoftGeneratorCreator::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (auto* Curve = dynamic_cast<TGeoCNCurve*>(AGeometry))
    Curve->CNCurve().Draw(View);
  else if (AGeometry != nullptr)
    AGeometry->Draw(View);
}

bool TGeoCNLoftGeneratorCreator::CanCreate() const { return FSelectedObjects->Count() >= MinimumCurves(); }

TGeoCNLoftGeneration* TGeoCNLoftGeneratorCreator::CreateEntity() {
  if (!CanCreate() || FOwner == nullptr) return nullptr;
  std::vector<TCNCurve*> Curves;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (auto* Curve = dynamic_cast<TGeoCNCurve*>(FSelectedObjects->GetObject(I))) Curves.push_back(&Curve->CNCurve());
  TGeometryList* List = FOwner;
  TGeoCNLoftGeneration* Entity = CreateCNLoftGeneration(*List, Curves);
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Entity);
  return Entity;
}

void TGeoCNLoftGeneratorCreator::Cancel() { ResetOperation(dfrDefault); }

IGeometryEditFrame* TGeoCNLoftGeneratorCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNCurveSelectFrame", *this, AOwner);
}

void StartCNLoftGeneratorCreator(TGeometryList& AList) {
  EndPendingCNOperation(AList);
  auto* Creator = CreateOperation<TGeoCNLoftGeneratorCreator>(&AList);
  if (auto* Document = dynamic_cast<TGeometryInterface*>(&AList); Document && Document->Window())
    Document->Window()->SetEditorInterface(Creator);
}

} // namespace hulvane
