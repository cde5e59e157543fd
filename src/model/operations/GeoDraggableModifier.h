#pragma once
// The base of the interactive operations that change the selected entities by dragging a handle
// in the 3D view (move, rotate, scale, mirror, form transformations). It is the view's editor, has
// handle points of its own that can be picked, and turns mouse and key input into a drag cycle of
// three hooks (BeginEdit, DoEdit for every move, EndEdit). The point handed to the hooks is
// constrained and snapped as a dragged point of an entity is, with these differences: grid
// snapping needs no 3D editing; the Ctrl lock and the snap line exist only with a handle; object
// snapping sets no intersection planes; a repeated mouse position refreshes the point under the
// mouse but calls no hook (so Tab takes effect from the next real move); the right button does
// nothing here.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ZtMaths.h"
#include "model/PointInfo.h"
#include "model/operations/GeoEditDirections.h"
#include "model/operations/GeoOperation.h"
#include "view3d/EditDirections.h"

namespace hulvane {

class TGeometrySnapInfo;

class TGeoDraggableModifier : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggableModifier", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Handles are picked strictly within this many pixels.
  static constexpr double HandlePickDistance = 5.0;

  explicit TGeoDraggableModifier(TGeometryList* AList);
  ~TGeoDraggableModifier() override;

  // --- new hooks
  virtual int GetNumPoints() const;
  // nullptr: no handle with that index.
  virtual TRPoint* GetHandlePoint(int Index);
  // False: a drag starts at the world origin, with no axis lock and no snap line.
  virtual bool HasHandle();
  // Where the drag's constraints pass through.
  virtual void GetHandleOrigin(TMVector& Origin);
  // The plane through the handle origin that the modifier works in; raises for a frame along a
  // line.
  virtual void GetDrawingPlane(TMPlane& Plane);
  // The owner list's candidates.
  virtual void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo);
  virtual void SelectEditDirections(TGeoEditDirections& EditDirections);
  virtual void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections);
  virtual void DragPoint(IGraphics& View, const TPoint& MousePoint, TShiftState Shift, TMVector& World,
                         TPoint& Screen);
  virtual void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                         IGraphics& View);
  virtual void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                      IGraphics& View);
  virtual void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                       IGraphics& View);
  // Every handle point unselected.
  virtual void SelectNone();

  // --- overrides
  void InitialiseEditor(TOpenGLView* Sender) override;
  bool DisposeEditor(TOpenGLView* Sender) override;
  void SetCursor() override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLocation(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  using TGeoOperation::Draw;
  void Draw() override;
  void OperationHintInformation() override;
  // A change of the list forgets a snap entity that has left it.
  void HandleMessage(TGeoMessage& AMessage) override;

  // --- the steps
  // The point information of a handle, with its screen position in the view.
  TPointInfo& GetPointInfo(int Index, IGraphics* View);
  void SetInitialEditFrame(const TEditFrame& F);
  void UpdateEditDirections();
  void NextEditDirection();
  void ShowEditIcon(const TMVector& P);
  // Object snapping off until the next drag starts.
  void CancelSnap();
  bool SnapToObjects(IGraphics& View, const TPoint& MousePoint, TMVector& WorldPoint);
  void AxisLock(const TPoint& ScreenPoint);
  void SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint);
  void StartDrag(IGraphics& View, const TPoint& P, TShiftState Shift, TMVector& World, TPoint& Screen);

  // --- what the project options and the style allow
  bool Edit3D() const;
  bool SnapToGrid() const;
  bool SnapToObject() const;

  // --- state
  bool IsMouseDown() const { return FIsMouseDown; }
  bool Snapping() const { return FSnapping; }
  TGeometry* SnapEntity() const { return FSnapEntity; }
  bool SnapCancelled() const { return FCancelSnap; }
  const TMVector& WorldPoint() const { return FWorldPoint; }
  const TPoint& ScreenPoint() const { return FScreenPoint; }
  const TMVector& InitialWorldPoint() const { return FInitialWorldPoint; }
  const TEditFrame& InitialEditFrame() const { return FInitialEditFrame; }
  const TEditFrame& CurrentEditFrame() const { return FEditFrame; }
  TGeoEditDirections& EditDirections() { return *FEditDirections; }
  const std::string& EditMessage() const { return FEditMessage; }

protected:
  void ShowSnapMarker();
  void RedrawSnapEntity(IGraphics& View);
  int DirectionCursor();

  bool FIsMouseDown = false;
  bool FIsControlKeyDown = false;
  bool FSnapping = false;
  TEditHandleIcon FSnapIcon = eiNone;
  TPoint FMousePoint;
  TPoint FScreenPoint;
  TPoint dScreenPoint;
  TMVector FWorldPoint;
  TMVector FSnapWorldPoint;
  std::unique_ptr<TGeoEditDirections> FEditDirections;
  TEditFrame FInitialEditFrame;
  TPoint FInitialMousePoint;
  TMVector FInitialWorldPoint;
  TPoint FInitialScreenPoint;
  bool FCancelSnap = false;
  std::string FEditMessage;
  std::unique_ptr<TRPointInfo> FPointInfo;
  TGeometryHandle FSnapEntity;
  TEditFrame FEditFrame;
};

} // namespace hulvane
