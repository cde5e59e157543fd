#pragma once
// What the four transform operations (move, rotate, scale, mirror) share: the selected entities
// that may be transformed, a manipulator that the user drags, the preview of those entities
// through the manipulator's matrix, and applying that matrix to the entities, to copies of them
// or to an array of copies, each in one update of the list (one undo step in a document).
//
// The operation is the view's editor: a left click on one of the manipulator's handles (within
// 10 pixels) starts a drag from that handle; the modifier base constrains and snaps the drag's
// world point (edit frames, the Ctrl lock, grid and object snapping) and hands it to the
// subclass through BeginEdit, DoEdit and EndEdit.
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "model/operations/GeoDraggableModifier.h"
#include "model/operations/OperationUpdate.h"
#include "model/transforms/TransformationManager.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

class TGeoTransformOperation : public TGeoDraggableModifier {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoTransformOperation", &TGeoDraggableModifier::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Collects the selected entities that may be transformed; a rendered one is switched to shown.
  explicit TGeoTransformOperation(TGeometryList* AList);

  // The manipulator the subclass owns.
  virtual TTransformationManager& Manager() = 0;

  // --- applying; each ends the operation
  virtual void ApplyTransform();
  // The given matrix instead of the manipulator's.
  void ApplyTransform(const TMMatrix& AMatrix);
  virtual void ApplyTransformAndCopy();
  // Copies at M, M^2, ... M^n for an array count n; the entities stay.
  virtual void ApplyTransformAndArray();

  // --- the editor contract
  // The manipulator's hit test (10 pixels) decides whether a drag starts.
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;

  // --- the preview
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;

  // Three items: the operation's two verbs, then "Cancel Transformation".
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  // The frame class registered by the user interface.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // The drag starts at the handle the manipulator's last hit test found.
  void GetHandleOrigin(TMVector& Origin) override { Origin = Manager().InitialEditPoint(); }

  // Erases the preview, runs the change and draws it again, inside the view's update (also on
  // failure). Without a view only the change runs.
  template <class TChange> void ChangeInUpdate(TChange Change);

  // The entities still in the list, in the order they were collected.
  std::vector<TGeometry*> SelectedGeometry() const;
  const TMaxMin& SelectedGeometrySize() const { return FSelectedGeometrySize; }
  bool Arraying() const { return FArraying; }
  int ArrayCount() const { return FArrayCount; }

protected:
  // The captions of the two applying menu items and the name of the frame class.
  virtual std::string ApplyCaption() const = 0;
  virtual std::string CopyCaption() const = 0;
  virtual std::string FrameClassName() const = 0;

  // The array settings of the operations that make arrays; each change redraws the preview.
  void StoreArraying(bool Value);
  void StoreArrayCount(int Value);
  void RefreshFrame();

  bool FArraying = false;
  int FArrayCount = 2;
  TMaxMin FSelectedGeometrySize;

private:
  // Draws the selected entities count times, the matrix applied once more before each.
  void DrawTransformed(TOpenGLView& View, bool Erase);

  std::vector<TGeometry*> FSelectedGeometry; // not owned; the list may free them meanwhile
};

template <class TChange> void TGeoTransformOperation::ChangeInUpdate(TChange Change) {
  ChangeInViewUpdate(*this, Change);
}

} // namespace hulvane
