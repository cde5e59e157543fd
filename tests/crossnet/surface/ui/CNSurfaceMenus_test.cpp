/*
 * Hands three constraint query results in turn to SetMenuItemConstraintState with a real menu
 * action, then reads back whether the item is enabled and checked.
 */
#include "crossnet/surface/ui/CNSurfaceMenus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

namespace {

using namespace hulvane;

TEST(CNSurfaceMenusTest, ConstraintStatusSetsTheMenuItem) {
  // QApplication refers to the argument count and array for as long as it lives, so they are
  // static and outlive it.
  static int Argc = 1;
  static char Name[] = "hulvane-tests";
  static char* Argv[] = {Name, nullptr};
  QApplication App(Argc, Argv);
  struct Case {
    TCNConstraintQuery Query;
    bool Enabled, Checked;
  };
  for (const Case& C : {Case{csqCanApply, true, false}, Case{csqCannotApply, false, false}, Case{csqAlready, true, true}}) {
    // The item starts in the opposite state, so that every property is really set.
    QAction Item("Knuckle");
    Item.setCheckable(true);
    Item.setEnabled(!C.Enabled);
    Item.setChecked(!C.Checked);
    SetMenuItemConstraintState(Item, C.Query);
    EXPECT_EQ(C.Enabled, Item.isEnabled()) << C.Query;
    EXPECT_EQ(C.Checked, Item.isChecked()) << C.Query;
  }
}

} // namespace
