/*
 * Turns a rectangle into a plain mesh entity: the two counts, kept in range by their setters, give
 * the density of a bilinear net between the four corners, and that net is copied into a new
 * TGeoMesh which the owner list takes over and draws.
 */
#include "entities/surfaces/GeoMeshCreator.h"

#include <algorithm>

#include "entities/surfaces/GeoMesh.h"
#include "kernel/MeshConstruction.h"
#include "model/GeometryList.h"

namespace hulvane {

// --- TGeoMeshCreator

void TGeoMeshCreator::SetUMeshCount(int Value) { FUMeshCount = std::clamp(Value, MinimumCount, MaximumCount); }

void TGeoMeshCreator::SetVMeshCount(int Value) { FVMeshCount = std::clamp(Value, MinimumCount, MaximumCount); }

IGeometryEditFrame* TGeoMeshCreator::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateMeshFrame", *this, AOwner);
}

void TGeoMeshCreator::CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState,
                                          TGeoDraggableCreateStatus& AStatus) {
  // The status is success even without an owner list, when no mesh is made.
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  std::unique_ptr<TMesh> Net = BilinearMesh(Rectangle.LeftBottom, Rectangle.RightBottom, Rectangle.RightTop,
                                            Rectangle.LeftTop, FUMeshCount, FVMeshCount);
  auto Mesh = std::make_unique<TGeoMesh>();
  Mesh->Mesh().Assign(*Net);
  Mesh->GeometryChange(false);
  FOwner->Add(std::move(Mesh))->Draw();
}

} // namespace hulvane
