#pragma once
// The mirror operation: mirrors the selected entities in a plane that the user places by dragging
// the centre or tilting the arcs of a mirror manipulator, by choosing a world plane with its
// offset, or by naming a plane entity of the document; mirrors them or adds mirrored copies.
#include <string>
#include <vector>

#include "model/transforms/GeoTransformOperation.h"
#include "model/transforms/MirrorManager.h"

namespace hulvane {

// Whether the entity is a plane entity (its class or an ancestor is named "TGeoPlane"); its plane
// is the data it carries.
bool IsPlaneEntity(const TGeometry* G);
// False when the entity is no plane entity or carries no plane.
bool PlaneOfEntity(const TGeometry* G, TMPlane& Plane);

class TGeoMirrorGeometry : public TGeoTransformOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMirrorGeometry", &TGeoTransformOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The plane parallel to the world XZ plane through the selection's centre.
  explicit TGeoMirrorGeometry(TGeometryList* AList);

  TTransformationManager& Manager() override { return FMirrorManager; }
  TMirrorManager& MirrorManager() { return FMirrorManager; }
  std::string OperationName() override { return "Mirror Geometry"; }

  TMVector Origin() { return FMirrorManager.Origin().Position(); }
  TMVector Normal() const { return FMirrorManager.Normal(); }
  TMPlane Plane() const { return FMirrorManager.Plane(); }
  // Each ignores a value within 1e-4 of the present one.
  void SetOrigin(const TMVector& Value);
  void SetNormal(const TMVector& Value);
  void SetPlane(const TMPlane& Value);
  // The world planes; nothing when the normal already lies along the axis (the offset stays).
  void MirrorXY();
  void MirrorYZ();
  void MirrorXZ();
  // The names of the named plane entities of the list, in list order.
  std::vector<std::string> PlaneNames() const;
  // The plane of the plane entity of that name; false when there is no such entity.
  bool PlaneNamed(const std::string& Name, TMPlane& Plane) const;

  // --- editor
  void SetCursor() override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;

protected:
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  std::string ApplyCaption() const override { return "Mirror"; }
  std::string CopyCaption() const override { return "Copy and Mirror"; }
  std::string FrameClassName() const override { return "TMirrorFrame"; }

private:
  TOpenGLView* ViewOf(IGraphics& View);

  TMirrorManager FMirrorManager;
};

} // namespace hulvane
