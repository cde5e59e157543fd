#pragma once
// Resampling of the vertices of one polyline or of every polyline of a list: to a maximum number
// of points or a maximum spacing, keeping knuckles, removing colinear points, only thinning out,
// or (for section lists) redistributing about a trimmed waterplane. The settings come from the
// vertex dialog, which the user-interface library installs; without it the dialog cancels.
#include <functional>

namespace hulvane {

class TPolyline;
class TPolylineList;

struct TVertexMod {
  // 1 maximum number of points, 2 maximum spacing, 0 cancelled.
  int SpacingOption = 0;
  int Numpoint = 0;
  // Points below the waterplane (list form).
  int ZPoints = 0;
  // Knuckle angle threshold in degrees.
  double KnuckleT = 0;
  // Draught of the waterplane (list form).
  double ZPlane = 0;
  // Trim angle in degrees, bow down positive (list form).
  double TrimAngle = 0;
  double Spacing = 0;
  bool MaintainShape = false;
  bool Colinear = false;
  bool Knuckle = false;
  bool DoZPlane = false;
  bool ExactNumberOfPoints = false;
};

void ApplyVertexMod(TPolyline& APolyline, const TVertexMod& AMod);
void ApplyVertexModToList(TPolylineList& AList, const TVertexMod& AMod);

// The dialogs, as the user-interface library installs them.
using TVertexDialogHook = std::function<TVertexMod(const TPolyline& ASection)>;
using TVertexListDialogHook = std::function<TVertexMod(const TPolylineList& ASections)>;
void SetVertexDialogHooks(TVertexDialogHook ASingle, TVertexListDialogHook AList);

// The dialog's settings; SpacingOption 0 when cancelled or when no dialog is installed.
TVertexMod ExecuteVertexDialog(const TPolyline& ASection);
TVertexMod ExecuteVertexDialogForList(const TPolylineList& ASections);

} // namespace hulvane
