#pragma once
// The operation that lofts one plain mesh entity through two or more picked polylines of equal
// point count, in the order they were picked; it ends after the mesh is made.
#include <string>

#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoMesh;

class TGeoCreateLoftedMesh : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCreateLoftedMesh", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr const char* NoteTooFew = "Note: Required 2 or more Polylines";
  static constexpr const char* NoteUnequal = "Note: Polylines must contain the same number of points";

  using TGeoMultiSelector::TGeoMultiSelector;

  // The panel's note for the picks ("" when they can be lofted) and whether "Create Mesh" may act.
  std::string Note() const;
  bool CanCreate() const { return Note().empty(); }
  // Lofts the picks into a new mesh, selects it and ends the operation. A loft the kernel refuses
  // shows its message and adds nothing (nullptr).
  TGeoMesh* CreateEntity();
  // The mesh lofted through the polylines taken from the selection.
  bool CompleteWithoutView() override { return CanCreate() && CreateEntity() != nullptr; }
  void Cancel();

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Lofted Mesh Creation"; }
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  void InitialiseValidClasses() override;
};

} // namespace hulvane
