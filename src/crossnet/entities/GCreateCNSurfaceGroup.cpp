/*
 * Turns the picked network surfaces into one surface set, a group or a union depending on which
 * creator runs. CompleteWithoutView and the panel's button both go through CreateEntity, which
 * only chooses the set class; CreateSet does the work for both.
 */
#include "crossnet/entities/GCreateCNSurfaceGroup.h"

#include <vector>

#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "model/GeometryList.h"

namespace hulvane {

void TGeoCNSurfaceSelector::InitialiseValidClasses() { FValidClasses->Add(&GeoCNSurfaceClass()); }

void TGeoCNSurfaceSelector::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (auto* Surface = dynamic_cast<TGeoCNSurface*>(AGeometry)) Surface->DrawOutlineCurves(View);
}

IGeometryEditFrame* TGeoCNSurfaceSelector::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateCNSurfaceGroupFrame", *this, AOwner);
}

bool TGeoCNSurfaceSelector::CompleteWithoutView() {
  return FSelectedObjects->Count() > 0 && CreateEntity() != nullptr;
}

TGeoCNSurfaceSet* TGeoCNSurfaceSelector::CreateSet(const TGeoCNSurfaceSetClass& AClass) {
  // Without a list there is nowhere to add the set, so nothing is made and the operation goes on.
  if (FOwner == nullptr) return nullptr;
  TGeometryList* List = FOwner;
  std::vector<TCNNode*> Nodes;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (auto* Surface = dynamic_cast<TGeoCNSurface*>(FSelectedObjects->GetObject(I)))
      Nodes.push_back(&Surface->Surface());
  TGeoCNSurfaceSet* Added = AClass.AddSet(*List, Nodes);
  // The set is built before the operation ends, because the nodes come from its selection;
  // afterwards only the locals List and Added are used.
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

TGeoCNSurfaceSet* TGeoCNSurfaceGroupCreator::CreateEntity() {
  return CreateSet(static_cast<const TGeoCNSurfaceSetClass&>(GeoCNSurfaceGroupClass()));
}

TGeoCNSurfaceSet* TGeoCNSurfaceCombinationCreator::CreateEntity() {
  return CreateSet(static_cast<const TGeoCNSurfaceSetClass&>(GeoCNSurfaceCombinationClass()));
}

} // namespace hulvane
