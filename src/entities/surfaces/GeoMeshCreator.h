#pragma once
// The two operations that make plain mesh entities: TGeoMeshCreator puts a net of the chosen
// density on a rectangle of two clicks in the drawing plane (and stays for the next one);
// TGeoCreateLoftedMesh lofts one net through two or more picked polylines of equal point count.
#include <string>

#include "model/operations/GeoDraggableCreator.h"
#include "model/operations/GeoSelectors.h"

namespace hulvane {

class TGeoMesh;

class TGeoMeshCreator : public TGeoDraggableRectCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMeshCreator", &TGeoDraggableRectCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Counts outside 2..1000 are brought into that range.
  static constexpr int MinimumCount = 2;
  static constexpr int MaximumCount = 1000;

  using TGeoDraggableRectCreator::TGeoDraggableRectCreator;

  int UMeshCount() const { return FUMeshCount; }
  void SetUMeshCount(int Value);
  int VMeshCount() const { return FVMeshCount; }
  void SetVMeshCount(int Value);

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState Shift,
                           TGeoDraggableCreateStatus& AStatus) override;

private:
  int FUMeshCount = 4;
  int FVMeshCount = 4;
};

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
  void Cancel();

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  std::string OperationName() override { return "Lofted Mesh Creation"; }
  void DrawSelection(TGeometry* AGeometry, IGraphics& View) override;
  void InitialiseValidClasses() override;
};

} // namespace hulvane
