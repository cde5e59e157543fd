/*
 * Stateless helpers that select handles, choose an edit direction and settle a snap. The selection
 * functions fetch each handle through the caller's callback and set the flag on the returned
 * reference, so the selection itself lives with the caller. The frame functions keep an initial
 * and a current frame in step, and SnapToNearer overwrites the points passed in with the winning
 * candidate.
 */
#include "model/operations/EditorHandles.h"

#include "model/PointInfo.h"
#include "view3d/OpenGLView.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

bool SelectHandlesNear(int Count, const THandleInfoAt& InfoAt, const TPoint& Click, double PickDistance,
                       TShiftState Shift, TSelectAction& Action) {
  Action = saDragRectangle;
  bool Changed = false;
  for (int I = 0; I < Count; ++I) {
    TPointInfo& Info = InfoAt(I);
    // The distance must be strictly below the limit. A handle that cannot be selected counts as a
    // miss, so without Ctrl it is deselected too.
    const bool Hit = Info.CanSelect() && ScreenPointDistance(Click, Info.Screen()) < PickDistance;
    if (Hit) {
      if (!Info.Selected()) {
        Info.SetSelected(true);
        Changed = true;
      }
      Action = saMouseDrag;
    } else if (!Shift.Contains(ssCtrl) && Info.Selected()) {
      Info.SetSelected(false);
      Changed = true;
    }
  }
  return Changed;
}

void SelectHandlesInRect(int Count, const THandleInfoAt& InfoAt, const TRect& Rect, TShiftState Shift,
                         TSelectAction& Action) {
  for (int I = 0; I < Count; ++I) {
    TPointInfo& Info = InfoAt(I);
    if (Info.CanSelect() && PointInRect(Info.Screen(), Rect)) {
      Info.SetSelected(true);
      // With no handle inside, Action keeps the value the caller gave it.
      Action = saShowContextMenu;
    } else if (!Shift.Contains(ssCtrl)) {
      Info.SetSelected(false);
    }
  }
}

void DeselectHandles(int Count, const THandleInfoAt& InfoAt) {
  for (int I = 0; I < Count; ++I) InfoAt(I).SetSelected(false);
}

TEditDirection AllowedEditDirection(TEditDirection Wanted, TEditDirections Allowed, TOpenGLView* Viewer) {
  if (Allowed.Contains(Wanted)) return Wanted;
  // Without a viewer the search for an allowed direction starts from the wanted one.
  if (Viewer != nullptr) Wanted = Viewer->Camera().SelectEditDirection();
  if (!Allowed.Contains(Wanted)) CycleEditDirection(Wanted, Allowed);
  return Wanted;
}

void AssignInitialEditFrame(const TEditFrame& F, TEditDirections Allowed, TEditFrame& Initial, TEditFrame& Current) {
  Initial = F;
  if (!(Allowed.Contains(F.Direction) && Allowed.Contains(Current.Direction))) Current = F;
}

void StepEditFrame(TEditDirections Allowed, TEditFrame& Initial, TEditFrame& Current) {
  CycleEditDirection(Initial.Direction, Allowed);
  Current = Initial;
}

bool SnapToNearer(IGraphics& View, const std::optional<TMVector>& GridPoint, const std::optional<TMVector>& ObjectPoint,
                  TPoint& ScreenPoint, TMVector& WorldPoint) {
  std::optional<TPoint> GridScreen, ObjectScreen;
  if (GridPoint) GridScreen = View.WorldToScreen(*GridPoint);
  if (ObjectPoint) ObjectScreen = View.WorldToScreen(*ObjectPoint);
  // Both distances are taken from the incoming screen point, before it is overwritten. An object
  // point 4 pixels away beats a grid point 6 away; with neither present, both points stay as they
  // were.
  if (ObjectScreen && (!GridScreen || ScreenPointDistance(*ObjectScreen, ScreenPoint) <=
                                          ScreenPointDistance(*GridScreen, ScreenPoint))) {
    WorldPoint = *ObjectPoint;
    ScreenPoint = *ObjectScreen;
    return true;
  }
  if (GridScreen) {
    WorldPoint = *GridPoint;
    ScreenPoint = *GridScreen;
  }
  return false;
}

} // namespace hulvane
