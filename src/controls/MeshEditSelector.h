#pragma once
// The display-free half of the mesh row and column selector: a point mesh drawn as a grid of U
// lines (vertical, counted from the left) and V lines (horizontal, counted from the bottom); a
// click in the U or V view reports the nearest line and the gap a new line would go into.
#include <cstdint>
#include <optional>

#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"

namespace hulvane {

enum TMeshEditSelectorView : uint8_t { svUV, svU, svV };

// The line nearest to a click and the line index a new line inserted there would take.
struct TMeshSelection {
  int GridIndex = 0;
  int InsertIndex = 0;
  bool operator==(const TMeshSelection&) const = default;
};

// The selector's properties with their rules; each setter answers whether the value was
// accepted (and the control must be repainted).
class TMeshEditSelectorState {
public:
  TMeshEditSelectorView GridView() const { return FGridView; }
  int GridUCount() const { return FGridUCount; }
  int GridVCount() const { return FGridVCount; }
  int GridUSelected() const { return FGridUSelected; }
  int GridVSelected() const { return FGridVSelected; }
  TColor GridColor() const { return FGridColor; }
  bool SetGridView(TMeshEditSelectorView Value);
  bool SetGridUCount(int Value);
  bool SetGridVCount(int Value);
  // Writes outside 0 .. count - 1 are ignored.
  bool SetGridUSelected(int Value);
  bool SetGridVSelected(int Value);
  bool SetGridColor(TColor Value);

private:
  TMeshEditSelectorView FGridView = svUV;
  int FGridUCount = 4;
  int FGridVCount = 4;
  int FGridUSelected = 0;
  int FGridVSelected = 0;
  TColor FGridColor = 0; // black
};

// The grid inside a client rectangle: 20 pixels in from every side.
TRect MeshSelectorGridRect(const TRect& AClient);
// Where line Index of Count lies from the grid's left (U) or top (V) edge over Extent pixels;
// a single line lies in the middle.
int MeshSelectorLineOffset(int Index, int Count, int Extent);
// The offset from the grid's top of the selected V line (V lines are counted from the bottom).
int MeshSelectorVSelectedOffset(int Selected, int Count, int Extent);
// What a click at (X, Y) selects in the U or V view; nothing in the UV view or when that
// direction has fewer than two lines (no gap to measure by).
std::optional<TMeshSelection> MeshSelectorClick(const TMeshEditSelectorState& AState, const TRect& AGrid,
                                                int X, int Y);

} // namespace hulvane
