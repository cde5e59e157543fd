#pragma once
// The rules that an entity in edit mode, a creator and a modifier share for their handle points:
// how a click or a rubber band selects them, how the edit frame follows the allowed directions,
// and how a dragged point chooses between its grid point and an object snap. The three differ only
// in where their points and frames come from, so they hand those in.
#include <functional>
#include <optional>

#include "foundation/ScreenGeometry.h"
#include "foundation/ZtMaths.h"
#include "view3d/EditDirections.h"
#include "view3d/contracts/EditorInterface.h"

namespace hulvane {

class IGraphics;
class TOpenGLView;
class TPointInfo;

// The point information of handle Index, filled for the view given (or none).
using THandleInfoAt = std::function<TPointInfo&(int Index)>;

// Selects the handles within PickDistance pixels of Click and deselects the others unless Ctrl is
// held; Action becomes saMouseDrag on a hit, else saDragRectangle. True when any selection changed.
bool SelectHandlesNear(int Count, const THandleInfoAt& InfoAt, const TPoint& Click, double PickDistance,
                       TShiftState Shift, TSelectAction& Action);
// Selects the handles inside Rect (Action becomes saShowContextMenu) and, without Ctrl, deselects
// the rest.
void SelectHandlesInRect(int Count, const THandleInfoAt& InfoAt, const TRect& Rect, TShiftState Shift,
                         TSelectAction& Action);
void DeselectHandles(int Count, const THandleInfoAt& InfoAt);

// The direction to start from once the allowed directions are known: the wanted one when allowed,
// else the camera's choice when allowed, else the next allowed one after it.
TEditDirection AllowedEditDirection(TEditDirection Wanted, TEditDirections Allowed, TOpenGLView* Viewer);
// Makes F the initial frame; the current frame follows it unless both directions are allowed
// (a frame chosen with Tab survives a refresh).
void AssignInitialEditFrame(const TEditFrame& F, TEditDirections Allowed, TEditFrame& Initial, TEditFrame& Current);
// Tab: the initial frame moves on to the next allowed direction and the current one follows.
void StepEditFrame(TEditDirections Allowed, TEditFrame& Initial, TEditFrame& Current);

// Moves a dragged point to the nearer on screen of its grid point and its object snap (the object
// wins a tie); either may be absent. True when the object snap was taken.
bool SnapToNearer(IGraphics& View, const std::optional<TMVector>& GridPoint, const std::optional<TMVector>& ObjectPoint,
                  TPoint& ScreenPoint, TMVector& WorldPoint);

} // namespace hulvane
