#pragma once
// The rectangle creator of plain mesh entities: a net of the chosen density on a rectangle of two
// clicks in the drawing plane; it stays for the next rectangle.
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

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

} // namespace hulvane
