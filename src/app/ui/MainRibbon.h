#pragma once
// The main window's ribbon: the control library's toolbar with eight pages of button groups, the
// buttons bound to the main window's actions (they follow the actions' idle update), the open and
// paste drop-downs and the drop-down menus of the creation buttons.
#include <string>
#include <vector>

class QMenu;

namespace hulvane {

class TMainActions;
class TMainForm;
class TZtImageList;
class TZtToolbar;
class TZtToolbarGroup;
class TZtToolbarPage;

// The pages in page order, each with its groups from left to right.
struct TMainRibbonPage {
  std::string Caption;
  std::vector<std::string> Groups;
};
const std::vector<TMainRibbonPage>& MainRibbonPages();

// The group hidden when the ribbon is made.
inline constexpr const char* MainRibbonHiddenGroup = "Damage Case";

// Builds the ribbon "ZtToolbar1" on AMainForm's actions, lays it out with the page "Home" active
// and the group "Damage Case" hidden. The main window owns it.
TZtToolbar* CreateMainRibbon(TMainForm& AMainForm, TMainActions& AActions);

// The groups of a page, from left to right (hidden ones where they stand).
std::vector<TZtToolbarGroup*> MainRibbonGroups(const TZtToolbarPage& APage);

} // namespace hulvane
