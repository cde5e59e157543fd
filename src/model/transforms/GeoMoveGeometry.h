#pragma once
// The move operation: translates the selected entities by the vector between the two handles of
// a translate manipulator, dragged in the view or typed in the side panel; moves them, moves
// copies of them, or makes an array of copies at repeated translations. Both handles start at
// the world origin, so the first drag pulls the destination away from the origin.
#include "model/transforms/GeoTransformOperation.h"
#include "model/transforms/TransformationManager.h"

namespace hulvane {

class TGeoMoveGeometry : public TGeoTransformOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMoveGeometry", &TGeoTransformOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoMoveGeometry(TGeometryList* AList);

  TTransformationManager& Manager() override { return FTranslationManager; }
  TTranslateManager& TranslationManager() { return FTranslationManager; }
  std::string OperationName() override { return "Move Geometry"; }

  TMVector Source() { return FTranslationManager.Origin().Position(); }
  TMVector Destination() { return FTranslationManager.Destination().Position(); }
  TMVector Translation() { return FTranslationManager.Translation().Position(); }
  // Each ignores a value within 1e-4 of the present one; a new source keeps the destination,
  // a new translation moves the destination. The frame is not refreshed.
  void SetSource(const TMVector& Value);
  void SetDestination(const TMVector& Value);
  void SetTranslation(const TMVector& Value);
  void SetArraying(bool Value) { StoreArraying(Value); }
  void SetArrayCount(int Value) { StoreArrayCount(Value); }

  // The source to the world origin: the destination stays, the translation changes.
  void MoveToWorldOrigin() { SetSource({0, 0, 0}); }
  // The source to the centre of the selection, the destination moving with it.
  void MoveToEntitiesCentre();

protected:
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  std::string ApplyCaption() const override { return "Move"; }
  std::string CopyCaption() const override { return "Copy and Move"; }
  std::string FrameClassName() const override { return "TMoveFrame"; }

private:
  void SetPointPosition(TTransformationPoint& APoint, const TMVector& Value);

  TTranslateManager FTranslationManager;
};

} // namespace hulvane
