#pragma once
// The base of every document entity whose points are edited directly in the 3D view. While it
// is edited it is the view's editor and turns the view's calls into point selection by click or
// rectangle; a drag cycle (BeginEdit, DoEdit for every move, EndEdit) fed with the current point
// constrained to an edit frame and snapped to the view grid or to other entities; the same cycle
// driven by the arrow keys; an add-point mode on key A; and the cursor and help text of each
// state. Subclasses supply the points, the directions and frame they allow, where a new point
// would go, and change their data inside the hooks; this class changes no entity data itself.
#include <cstdint>
#include <memory>
#include <string>

#include "model/Geometry.h"
#include "model/operations/GeoEditDirections.h"
#include "model/operations/GeoOperation.h"
#include "view3d/EditDirections.h"

namespace hulvane {

class TGeometrySnapInfo;
class TOpenGLView;

class TGeoDraggable : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggable", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Points are picked strictly within this many pixels (the settings' selection distance is not
  // used for points).
  static constexpr double PointPickDistance = 5.0;

  TGeoDraggable();
  ~TGeoDraggable() override;

  // --- hooks for subclasses
  // Add or remove allowed directions and add custom vectors.
  virtual void SelectEditDirections(TGeoEditDirections& EditDirections);
  // Set the frame's plane or vector.
  virtual void SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections& EditDirections);
  // Where a point would be added at the mouse; -1 for nowhere.
  virtual void GetAddIndex(const TPoint& MousePoint, const TPoint& ScreenPoint, const TMVector& World,
                           IGraphics& View, int& Index);
  // The owner list's candidates.
  virtual void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo);
  // Object snapping off until the next drag starts.
  virtual void CancelSnap();
  // Grid and object snapping of the point: the nearer on screen wins, a tie goes to the object.
  virtual void SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint);
  virtual void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                         IGraphics& View);
  virtual void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                      IGraphics& View);
  virtual void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                       IGraphics& View);
  virtual void AddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View);
  virtual void DrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View);
  virtual void UndrawAdd(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift, IGraphics& View);
  // Add-point mode ends.
  virtual void EndAddPoint(int Index, const TPoint& Screen, const TMVector& World, TShiftState Shift,
                           IGraphics& View);
  // Every point unselected.
  virtual void SelectNone();

  // --- overrides of the entity
  // Editing starts and ends with no point selected.
  void StartEditing() override;
  void EndEdit() override;

  // --- the editor contract
  void InitialiseEditor(TOpenGLView* Sender) override;
  bool DisposeEditor(TOpenGLView* Sender) override;
  void SetCursor() override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift, TSelectAction& Action) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void MouseEnter() override;
  void MouseLocation(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

  // --- the steps, for subclasses and the editor calls
  // The start point of the next drag, instead of the grabbed point or the origin.
  void SetCustomInitialWorldPoint(const TMVector& P);
  void SetInitialEditFrame(const TEditFrame& F);
  // The allowed directions from the camera and the subclass, and a frame among them.
  void UpdateEditDirections();
  // Tab: the next allowed direction.
  void NextEditDirection();
  void UpdateHint();
  void ShowEditIcon(const TMVector& P);
  // The mouse position in the view's client pixels, as last seen.
  TPoint CursorPosition() const;
  // The selected point nearest on screen (no distance limit, the lower index on a tie); -1 when
  // none or when the entity is not edited.
  int NearestSelectedPoint(IGraphics& View, const TPoint& ScreenPoint);
  // The object snap query; true with the snapped point in WorldPoint.
  bool SnapToObjects(IGraphics& View, const TPoint& MousePoint, TMVector& WorldPoint);
  // Ctrl: the axis (or custom vector, or line of the edit plane) whose projection lies nearest
  // the screen point becomes the frame of this move.
  void AxisLock(const TPoint& ScreenPoint);
  void StartDrag(IGraphics& View, const TPoint& P);
  // The current point for a mouse position: constrained, then snapped.
  void DragPoint(IGraphics& View, const TPoint& MousePoint, TShiftState Shift);
  void TrackAddPoint(IGraphics& View, const TPoint& P);
  // The world steps of the arrow keys.
  void PrepareNudge();
  void CountKeyStep(uint16_t Key);
  TMVector NudgedPoint() const;
  void StartEditKey(uint16_t Key, TShiftState Shift);
  void EditKey(uint16_t Key, TShiftState Shift);
  void EndEditKey(uint16_t Key, TShiftState Shift);

  // --- what the project options and the style allow
  bool Edit3D() const;
  bool SnapToGrid() const;
  bool SnapToObject() const;

  // --- state, for subclasses and tests
  TOpenGLView* Viewer() const { return FViewer; }
  std::string EditMessage() const { return FEditMessage; }
  TGeoEditDirections& EditDirections() { return Drag().FEditDirections; }
  const TEditFrame& InitialEditFrame() const { return Drag().FInitialEditFrame; }
  const TEditFrame& CurrentEditFrame() const { return Drag().FEditFrame; }
  const TMVector& InitialWorldPoint() const { return Drag().FInitialWorldPoint; }
  const TMVector& WorldPoint() const { return FWorldPoint; }
  const TPoint& ScreenPoint() const { return FScreenPoint; }
  int InitialPointIndex() const { return FInitialPointIndex; }
  int AddIndex() const { return Drag().FAddIndex; }
  bool Snapping() const { return FSnapping; }
  // The entity snapped to, while its list still holds it (never another one made at its address).
  TGeometry* SnapEntity() const;
  bool SnapCancelled() const { return Drag().FCancelSnap; }
  const TMVector& NudgeX() const { return Drag().FVx; }
  const TMVector& NudgeY() const { return Drag().FVy; }

protected:
  void EnterAddPoint(TShiftState Shift);
  void LeaveAddPoint(TShiftState Shift);
  // The snap marker at the entity point while object snapping holds, else none.
  void ShowSnapMarker();
  // Draws the snap entity again (its highlight goes) unless it is this entity.
  void RedrawSnapEntity(IGraphics& View);
  // The cursor of the edit frame in 3D editing.
  int DirectionCursor();
  void ClearMarkers();
  // The view's drawing contract; nullptr before InitialiseEditor.
  IGraphics* ViewGraphics() const;

  // The state of a drag, a nudge or a point being added, made when the entity first needs it:
  // most entities of a document are never edited, and the copies that undo and the clipboard
  // keep never are, so they carry and initialise none of it. Drag() makes it; its const form
  // reads an unedited entity's state without making one.
  struct TDragState {
    int FNx = 0, FNy = 0;
    TMVector FVx, FVy;
    int FAddIndex = -1;
    bool FAddPointShowing = false;
    bool FHasInitialWorldPoint = false;
    bool FCancelSnap = false;
    TEditHandleIcon FSnapIcon = eiNone;
    TGeoEditDirections FEditDirections;
    TEditFrame FInitialEditFrame;
    TEditFrame FEditFrame;
    TPoint FInitialMousePoint;
    TPoint dScreenPoint;
    TPoint FInitialScreenPoint;
    TMVector FInitialWorldPoint;
    TMVector FCustomInitialWorldPoint;
    TPoint FMousePoint;
    TMVector FSnapWorldPoint;
  };
  TDragState& Drag();
  const TDragState& Drag() const;

  // What subclasses read and write directly stays in the entity.
  TOpenGLView* FViewer = nullptr;
  // Always a text of static storage (a literal or a class constant): entities copied for undo
  // or the clipboard then carry no allocated copy of it.
  const char* FEditMessage;
  TMVector FWorldPoint;
  TPoint FScreenPoint;
  TGeometryHandle FSnapEntity;
  int FInitialPointIndex = -1;
  bool FSnapping = false;

private:
  std::unique_ptr<TDragState> FDrag;
};

} // namespace hulvane
