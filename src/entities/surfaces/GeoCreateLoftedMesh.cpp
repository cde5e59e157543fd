/*
 * Checks the picked polylines and turns copies of them into one mesh entity. CanCreate rests on
 * the text Note returns, and CompleteWithoutView calls CreateEntity only when that text is empty.
 * CreateEntity does not repeat the check: a loft that throws ends as a message.
 */
#include "entities/surfaces/GeoCreateLoftedMesh.h"

#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoMesh.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/MeshConstruction.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"

namespace hulvane {

std::string TGeoCreateLoftedMesh::Note() const {
  const TGeometryListSelection& Picks = *FSelectedObjects;
  if (Picks.Count() < 2) return NoteTooFew;
  auto PointCount = [&Picks](int Index) {
    auto* Line = dynamic_cast<TGeoPline*>(Picks.GetObject(Index));
    // -1 cannot equal a real point count, so a pick that is no polyline never matches one that is.
    // Counts of 5, 5 and 7 fail at the third pick.
    return Line != nullptr ? Line->Polyline().Count() : -1;
  };
  const int First = PointCount(0);
  for (int I = 1; I < Picks.Count(); ++I)
    if (PointCount(I) != First) return NoteUnequal;
  return "";
}

TGeoMesh* TGeoCreateLoftedMesh::CreateEntity() {
  if (FOwner == nullptr) return nullptr;
  TPolylineList Lines;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (auto* Line = dynamic_cast<TGeoPline*>(FSelectedObjects->GetObject(I))) Lines.Add(Line->Polyline().Copy());
  std::unique_ptr<TMesh> Net;
  try {
    Net = LoftedMesh(Lines);
  } catch (const Exception& E) {
    ShowMessage(E.what());
    // This return skips ResetOperation, so a failed loft does not finish the operation.
    return nullptr;
  }
  auto Mesh = std::make_unique<TGeoMesh>();
  Mesh->Mesh().Assign(*Net);
  Mesh->SetDrawParameters(true);
  Mesh->GeometryChange(false);
  TGeometryList* List = FOwner;
  // The list now owns the mesh and Mesh is null, hence Added from here on.
  auto* Added = static_cast<TGeoMesh*>(List->Add(std::move(Mesh)));
  Added->Draw();
  ResetOperation(dfrFinish);
  Added->SetSelected(true);
  return Added;
}

void TGeoCreateLoftedMesh::Cancel() { ResetOperation(dfrDefault); }

IGeometryEditFrame* TGeoCreateLoftedMesh::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TPolylineSelectFrame", *this, AOwner);
}

void TGeoCreateLoftedMesh::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (auto* Line = dynamic_cast<TGeoPline*>(AGeometry)) Line->Polyline().Draw(View);
}

void TGeoCreateLoftedMesh::InitialiseValidClasses() { FValidClasses->Add(&GeoPlineClass()); }

} // namespace hulvane
