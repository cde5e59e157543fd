#pragma once
// The rules of the compartment tool windows, apart from their widgets: what the hierarchy, the
// openings and the groups trees show, the rows of the permeabilities grid, the two tree-mode
// buttons, and what picking an opening does to the document. A node names its entity by serial id
// (0 for a node without entity, such as an opening's side "SEA").
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"

namespace hulvane {

class TArrangement;
class TGeoOpening;
class TGeometry;
class TGeometryList;

enum TTreeMode : uint8_t { tmDefault, tmExpanded, tmCollapsed };
// The mode after one of the two buttons (tmExpanded or tmCollapsed) was pressed: the button's own
// mode, or back to tmDefault when it was on.
TTreeMode ToggleTreeMode(TTreeMode ACurrent, TTreeMode AButton);
// A stored mode outside the three gives tmDefault.
TTreeMode TreeModeFromSetting(int AValue);

struct TEntityTreeNode {
  std::string Text;
  uint64_t EntityId = 0;
  int Icon = -1;
  bool Selected = false;
  std::vector<TEntityTreeNode> Children;
};
// A node's text, icon and selection from its entity; an empty name reads "unnamed".
TEntityTreeNode EntityTreeNode(const TGeometry& AEntity);

// The arrangement as a tree, the hull at the top.
std::vector<TEntityTreeNode> HierarchyTree(const TArrangement& AArrangement);
// Every opening in document order, with a child for side A and one for side B: the group a side
// resolves to, else the side's name without entity.
std::vector<TEntityTreeNode> OpeningsTree(const TGeometryList* AList);
// Every group (open or closed) in document order with one child per member.
std::vector<TEntityTreeNode> GroupsTree(const TGeometryList* AList);

// One row of the permeabilities grid: every polyline list (of any derived kind) in document order.
struct TPermeabilityRow {
  std::string Name;
  double Permeability = 0;
  // Shown when the list is arranged and its actual value is not 0: black when negative, red
  // when positive.
  bool HasActual = false;
  double Actual = 0;
  TColor ActualColor = 0;
};
std::vector<TPermeabilityRow> PermeabilityRows(const TGeometryList& AList, const TArrangement& AArrangement);

// Picking an opening in the openings tree, in one document update: every open group and every
// opening is hidden, the opening shown again and selected. Returns the union of the bounds boxes
// of the opening and of the entities its sides resolve to (what the view is zoomed to).
TMaxMin IsolateOpening(TGeometryList& AList, TGeoOpening& AOpening);

} // namespace hulvane
