/*
 * Turns curves picked in the 3D view into a new surface or loft entity. The hooks filled at the
 * end start a creator on a geometry list; the shared base class gathers picks in FSelectedObjects
 * and supplies the side panel. CreateEntity then reads the picks as network curves, builds the
 * entity and passes it to AddCreatedEntity, which must read nothing from the picks, as it ends the
 * operation.
 */
#include "crossnet/entities/GCNCurveSelector.h"

#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/CNPlaneSections.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetCurve.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// TGeoCNCurveSelector

TGeoCNCurveSelector::TGeoCNCurveSelector(TGeometryList* List) : TGeoMultiSelector(List) {}

void TGeoCNCurveSelector::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  // Other geometry falls back to its raw drawing, and null draws nothing.
  if (auto* Curve = dynamic_cast<TGeoCNCurve*>(AGeometry))
    Curve->CNCurve().Draw(View);
  else if (AGeometry != nullptr)
    AGeometry->DrawRaw(View);
}

void TGeoCNCurveSelector::InitialiseValidClasses() { FValidClasses->Add(&GeoCNCurveClass()); }

IGeometryEditFrame* TGeoCNCurveSelector::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNCurveSelectFrame", *this, AOwner);
}

void TGeoCNCurveSelector::ResetOperation(TGeoDraggableFinishRequest FinishRequest) {
  if (FinishRequest != dfrFinish && FSelectedObjects->Count() > 0) {
    SelectNone();
    return;
  }
  // A cancel with no picks left is passed on as a finish, so it ends the operation too.
  TGeoMultiSelector::ResetOperation(dfrFinish);
}

// Counts selected objects without the cast PickedCurves makes; the two agree because
// InitialiseValidClasses admits curve entities only.
bool TGeoCNCurveSelector::CanCreate() const { return FSelectedObjects->Count() >= MinimumCurves(); }

// The pointers refer to curves held by the picked entities, so the caller must not delete them.
std::vector<TCNCurve*> TGeoCNCurveSelector::PickedCurves() const {
  std::vector<TCNCurve*> Curves;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (auto* Curve = dynamic_cast<TGeoCNCurve*>(FSelectedObjects->GetObject(I))) Curves.push_back(&Curve->CNCurve());
  return Curves;
}

TGeometry* TGeoCNCurveSelector::AddCreatedEntity(std::unique_ptr<TGeometry> AEntity, bool AGeometryChange) {
  // Held in a local because the list is still needed after ResetOperation has ended this
  // operation.
  TGeometryList* List = FOwner;
  TGeometry* Added = List->Add(std::move(AEntity));
  if (AGeometryChange) Added->GeometryChange(false);
  Added->Draw();
  // Must be dfrFinish: with three curves still picked, another request would only drop them and
  // leave the operation running.
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

// ---------------------------------------------------------------------------------------------
// The creators

TGeometry* TGeoCNSurfaceCreator::CreateEntity() {
  if (FOwner == nullptr || FinishedWithMe() || !CanCreate()) return nullptr;
  auto Surface = std::make_unique<TGeoCNSurface>();
  for (TCNCurve* Curve : PickedCurves()) Surface->Surface().Curves().Add(Curve);
  Surface->SetDrawParameters(true);
  return AddCreatedEntity(std::move(Surface));
}

TGeometry* TGeoCNLoftCreator::CreateEntity() {
  if (FOwner == nullptr || FinishedWithMe() || !CanCreate()) return nullptr;
  auto Loft = std::make_unique<TGeoCNLofting>();
  // The curves resolve among the document's nodes while they are added, as the class command
  // does it.
  Loft->SetOwner(FOwner);
  for (TCNCurve* Curve : PickedCurves()) Loft->Lofting().Curves().Add(Curve);
  // The temporary owner is cleared before AddCreatedEntity hands the loft to the list.
  Loft->SetOwner(nullptr);
  // Runs once all curves are in, since it works on the complete lofting.
  Loft->Lofting().InitialiseIntersects();
  return AddCreatedEntity(std::move(Loft), true);
}

// ---------------------------------------------------------------------------------------------

void InstallCNCurveSelectorEditor(TGeometryList& AList, TGeoCNCurveSelector* ACreator) {
  InstallOperationInView(AList, ACreator);
}

void InstallCNCurveSelectors() {
  CNSurfaceCreatorHooks().Creator = [](TGeometryList& AList) {
    StartCNCurveSelector<TGeoCNSurfaceCreator>(AList);
  };
  CNLoftingCreatorHook() = [](TGeometryList& AList) {
    StartCNCurveSelector<TGeoCNLoftCreator>(AList);
  };
}

} // namespace hulvane
