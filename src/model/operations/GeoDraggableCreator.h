#pragma once
// The base of the interactive operations that build a new entity (or apply a command) from points
// clicked in the 3D view. Each clicked point is constrained to an edit frame and snapped to the
// grid or to other entities as a dragged point is; a rubber-band point follows the mouse; the
// descendant's PerformAction runs when the click style's number of points is reached or on a
// right click, and its status decides whether the creator finishes, resets for the next entity,
// goes on, or takes the last point back. A creator can also pause to let the user pick one
// existing entity (StartSelection).
//
// TGeoDraggablePolylineCreator mirrors the clicked points into the curve being built;
// TGeoDraggableRectCreator turns two clicks into a rectangle in the drawing plane.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ZtMaths.h"
#include "model/document/GeometryEnumeration.h"
#include "model/operations/GeoEditDirections.h"
#include "model/operations/GeoOperation.h"
#include "model/operations/GeoSelectors.h"
#include "view3d/EditDirections.h"

namespace hulvane {

class TGeometrySnapInfo;
class TPolyline;

enum TGeoDraggableClickStyle : uint8_t {
  csFirstClick,
  csSecondClick,
  csThirdClick,
  csForthClick,
  csMultiClick,
  csNoClicks,
  csSingleSelect
};
enum TGeoDraggableActionStyle : uint8_t { asActThenFinish, asActThenReset, asActThenContinue };
enum TGeoDraggableReturnStyle : uint8_t { rsClearAll, rsReturnToEntity };
enum TGeoDraggableCreateStatus : uint8_t { csSuccess, csFailedReset, csFailedTryAgain, csFailedFinish };

// The number of clicked points after which a counted style acts: 1 to 4; -1 for the others,
// which no count equals.
int ClickCount(TGeoDraggableClickStyle AStyle);

class TGeoDraggableCreator : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggableCreator", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Entities are picked strictly within this many pixels in csSingleSelect.
  static constexpr double SelectPickDistance = 30.0;

  explicit TGeoDraggableCreator(TGeometryList* AList);
  TGeoDraggableCreator(TGeometryList* AList, TGeometry* AEditingGeometry);
  ~TGeoDraggableCreator() override;

  // --- new hooks
  // The plane through the last clicked point that the creator draws in; raises for a frame along
  // a line.
  virtual void GetDrawingPlane(TMPlane& Plane);
  // True puts a rubber-band point at the current point, false takes it away.
  virtual void SetDraggingPoint(bool Value);
  // Descendants set their click, action and return styles and the minimum.
  virtual void InitialiseOptions();
  virtual void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus);
  // Descendants clear what they were building.
  virtual void ResetEntity();
  // The owner list's candidates.
  virtual void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo);
  // Restrict the allowed directions for the next point.
  virtual void AdjustEditDirections(TGeoEditDirections& EditDirections);
  // Force the frame for the next point.
  virtual void AdjustEditDirection(TEditFrame& EditFrame, TGeoEditDirections& EditDirections);
  // The next point for a mouse position: constrained through the last clicked point, then snapped.
  virtual void DragPoint(IGraphics& View, const TPoint& MousePoint, TShiftState Shift, TMVector& World,
                         TPoint& Screen);
  virtual void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View);
  virtual void PointRemoved();
  virtual void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View);

  // --- overrides
  void InitialiseOperation() override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  using TGeoOperation::Draw;
  void Undraw() override;
  void Draw() override;
  void OperationHintInformation() override;
  // dfrDefault resets while points are clicked and finishes otherwise.
  void ResetOperation(TGeoDraggableFinishRequest FinishRequest) override;
  // A change of the list forgets a highlighted or snap entity that has left it.
  void HandleMessage(TGeoMessage& AMessage) override;
  void InitialiseEditor(TOpenGLView* Sender) override;
  void SetCursor() override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void MouseEnter() override;
  void MouseLocation(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;

  // --- requests
  void SetClickStyle(TGeoDraggableClickStyle Style);
  // Pick one entity of the classes (that the filter, if any, accepts); OnSelect gets it and the
  // click style goes back to what it was. Raises without OnSelect.
  void StartSelection(const TGeometryClassSetArray& AClasses, TGeometryEnumerationFilter AFilter,
                      TGeoNotifyEvent AOnSelect);
  // A point typed in the side panel, in world coordinates: it counts as a click.
  void AddPoint(const TMVector& AWorldPoint, TShiftState Shift);

  // --- what the project options and the style allow
  bool Edit3D() const;
  bool SnapToGrid() const;
  bool SnapToObject() const;

  // --- state
  int ClickedCount() const;
  // The origin while nothing is clicked.
  TMVector LastClickedPoint() const;
  const TPolyline& ClickedPoints() const { return *FClickedPoints; }
  TGeoDraggableClickStyle ClickStyle() const { return FClickStyle; }
  TGeoDraggableActionStyle ActionStyle() const { return FActionStyle; }
  TGeoDraggableReturnStyle ReturnStyle() const { return FReturnStyle; }
  int MinimumPoints() const { return FMinimumPointsStyle; }
  bool DraggingPoint() const { return FDraggingPoint; }
  bool Snapping() const { return FSnapping; }
  TGeometry* SnapEntity() const { return FSnapEntity; }
  TGeometry* HighlightObject() const { return FHighlightObject; }
  const TMVector& WorldPoint() const { return FWorldPoint; }
  const TEditFrame& InitialEditFrame() const { return FInitialEditFrame; }
  const TEditFrame& CurrentEditFrame() const { return FEditFrame; }
  TGeoEditDirections& EditDirections() { return *FEditDirections; }

protected:
  // --- the steps
  void UpdateEditDirections();
  void SetInitialEditFrame(const TEditFrame& F);
  void NextEditDirection();
  void AxisLock(const TPoint& ScreenPoint);
  bool SnapToObjects(IGraphics& View, const TPoint& MousePoint, TMVector& WorldPoint);
  void SnapPoint(IGraphics& View, const TPoint& MousePoint, TPoint& ScreenPoint, TMVector& WorldPoint);
  void MoveDraggingPoint(const TPoint& Screen, const TMVector& World, IGraphics& View);
  void RemoveLastPoint(bool Dragging);
  void ClickPoint(const TPoint& Screen, const TMVector& World, bool Dragging, IGraphics& View);
  // PerformAction and what its status asks for.
  void Act(TShiftState Shift);
  void SelectEntity(TGeometry* AGeometry);
  TGeometry* FindEntityAt(const TPoint& P, IGraphics& View, double Distance);
  bool CollectsPoints() const;
  // The base preview: the clicked points and the rubber band, or the grid point.
  void DrawClickedPoints(IGraphics& View);

  std::unique_ptr<TPolyline> FClickedPoints;
  TGeoDraggableClickStyle FClickStyle = csMultiClick;
  TGeoDraggableClickStyle FBeforeSelectionClickStyle = csNoClicks;
  int FMinimumPointsStyle = 2;
  TGeoDraggableActionStyle FActionStyle = asActThenReset;
  TGeoDraggableReturnStyle FReturnStyle = rsClearAll;
  bool FControlKeyDown = false;
  bool FSnapping = false;
  TEditHandleIcon FSnapIcon = eiNone;
  TPoint FMousePoint;
  TPoint FScreenPoint;
  TMVector FWorldPoint;
  TMVector FSnapWorldPoint;
  std::unique_ptr<TGeoEditDirections> FEditDirections;
  TGeometryHandle FHighlightObject;
  TEditFrame FInitialEditFrame;
  TGeometryClassSetArray FSelectionClasses;
  TGeoNotifyEvent FSelectionEvent;
  TGeometryEnumerationFilter FSelectionFilter;
  TGeometryHandle FSnapEntity;
  bool FDraggingPoint = false;
  TEditFrame FEditFrame;
};

class TGeoDraggablePolylineCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggablePolylineCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A plain polyline until a descendant puts the kind it needs (a B-spline, a cubic spline).
  explicit TGeoDraggablePolylineCreator(TGeometryList* AList);
  TGeoDraggablePolylineCreator(TGeometryList* AList, TGeometry* AEditingGeometry);
  ~TGeoDraggablePolylineCreator() override;

  void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View) override;
  void PointRemoved() override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  void ResetEntity() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;

  TPolyline& Polyline() { return *FPolyline; }

protected:
  std::unique_ptr<TPolyline> FPolyline;
};

class TGeoDraggableRectCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDraggableRectCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Both sides must be longer than this.
  static constexpr double MinimumRectangleSide = 0.0001;

  using TGeoDraggableCreator::TGeoDraggableCreator;

  // The concrete creators build their entity from the four corners.
  virtual void CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState Shift,
                                   TGeoDraggableCreateStatus& AStatus) = 0;

  void InitialiseOptions() override;
  void CollectSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void PointAdded(const TPoint& Screen, const TMVector& World, bool& AResult, IGraphics& View) override;
  void PointMoved(const TPoint& Screen, const TMVector& World, IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  // A rectangle too narrow in either direction takes the second corner back.
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;

  const TMVectorRectangle& ClickedRectangle() const { return FClickedRectangle; }
  const TMPlaneExtents& Extents() const { return FExtents; }

protected:
  void UpdateRectangle();
  void DrawRectangle(IGraphics& View);

  TMVectorRectangle FClickedRectangle;
  TMPlaneExtents FExtents;
};

} // namespace hulvane
