#pragma once
// The constraint commands of a network curve's menus as Qt menu items: a constraint's status
// decides whether its command is enabled and checked.
#include "crossnet/network/CrossnetConstraints.h"

class QAction;

namespace hulvane {

// csqCanApply: enabled, not checked; csqCannotApply: disabled, not checked; csqAlready: enabled
// and checked. The item is made checkable so that the check shows.
void SetMenuItemConstraintState(QAction& AMenuItem, TCNConstraintQuery AQuery);

} // namespace hulvane
