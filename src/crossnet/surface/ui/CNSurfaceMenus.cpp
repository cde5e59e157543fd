/*
 * Copies what ConstraintMenuState answers for a query onto one Qt menu item, replacing its earlier
 * enabled and checked state.
 */
#include "crossnet/surface/ui/CNSurfaceMenus.h"

#include <QAction>

#include "crossnet/surface/CNSurface.h"

namespace hulvane {

void SetMenuItemConstraintState(QAction& AMenuItem, TCNConstraintQuery AQuery) {
  const TCNConstraintMenuState State = ConstraintMenuState(AQuery);
  AMenuItem.setCheckable(true);
  AMenuItem.setEnabled(State.Enabled);
  AMenuItem.setChecked(State.Checked);
}

} // namespace hulvane
