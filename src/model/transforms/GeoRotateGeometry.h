#pragma once
// The rotate operation: rotates the selected entities about a centre by dragging the arcs of a
// rotate manipulator or by typed axes and angles; rotations chain in a history whose last entry
// can be removed, the handle can be turned on its own to rotate about skew axes, and the result
// is applied to the entities, to rotated copies or to an array of copies.
#include <string>

#include "model/transforms/GeoTransformOperation.h"
#include "model/transforms/RotateManager.h"

namespace hulvane {

class TGMenuItem;

class TGeoRotateGeometry : public TGeoTransformOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoRotateGeometry", &TGeoTransformOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The centre of rotation at the centre of the selection.
  explicit TGeoRotateGeometry(TGeometryList* AList);

  TTransformationManager& Manager() override { return FRotateManager; }
  TRotateManager& RotateManager() { return FRotateManager; }
  std::string OperationName() override { return "Rotate Geometry"; }

  // The live centre during a centre drag.
  TMVector Origin();
  // Ignored within 1e-4 of the present centre.
  void SetOrigin(const TMVector& Value);
  // The last rotation's angle when it is about the chosen axis, else 0 (radians).
  double RotateAngle();
  // Changes the last rotation when it is about the chosen axis, else adds a rotation (about the
  // handle's X axis when no axis is chosen).
  void SetRotateAngle(double Value);
  TRotateManagerAxis RotateAxis() const { return FRotateAxis; }
  void SetRotateAxis(TRotateManagerAxis Value);
  void SetArraying(bool Value);
  void SetArrayCount(int Value);
  // Removes the last history entry; the chosen axis becomes the axis of the one before.
  void PopRotation();
  void ToggleAlignHandle();
  void AlignHandleToWorld();
  void AlignHandleToObject();
  void TransformObjectToWorld();

  // --- editor
  void SetCursor() override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

protected:
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  std::string ApplyCaption() const override { return "Rotate"; }
  std::string CopyCaption() const override { return "Copy and Rotate"; }
  std::string FrameClassName() const override { return "TRotateFrame"; }

private:
  TOpenGLView* ViewOf(IGraphics& View);

  TRotateManager FRotateManager;
  TRotateManagerAxis FRotateAxis = raNone;
  TGMenuItem* MMoveHandle = nullptr; // "Align Rotation Handle"; owned by the object menu
};

} // namespace hulvane
