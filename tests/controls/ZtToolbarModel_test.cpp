/*
 * Pins down how a toolbar's button parts, tab strip and MDI buttons behave, using plain values
 * rather than a live window. Place must come first where positions matter, because Click and the
 * mouse calls hit-test against the rectangles it lays out. The parts keep their checked flag and
 * states between calls, so the steps inside a test build on one another and cannot be reordered.
 * The tab and MDI checks only compute results from the sizes, flags and indexes passed in.
 */
#include "controls/ZtToolbarModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

TEST(ZtToolbarModel, SplitButtonLowerPartShowsTheMenu) {
  TZtToolbarButtonParts Parts;
  Parts.Place(tbLargeSplitDropDown, 50, 75);
  EXPECT_EQ(Parts.MainRect.Bottom, 47);
  EXPECT_EQ(Parts.ExtendedRect.Top, 47);
  struct Case {
    int Y;
    TZtToolbarButtonType Displayed;
    TZtToolbarClickAction Expected;
  };
  // The bottom edge of the main part is exclusive: 46 still runs the action, while 47 already
  // belongs to the lower part.
  const Case Cases[] = {
      {10, tbLargeSplitDropDown, caToolbarAction},   {46, tbLargeSplitDropDown, caToolbarAction},
      {47, tbLargeSplitDropDown, caToolbarDropDown}, {70, tbLargeSplitDropDown, caToolbarDropDown},
      // The action is disabled: the button is displayed as a large drop-down, anywhere a menu.
      {10, tbLargeDropDown, caToolbarDropDown},      {70, tbLargeDropDown, caToolbarDropDown},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Parts.Click(20, C.Y, C.Displayed, tbLargeSplitDropDown, true), C.Expected) << C.Y;
  // Shrunk drop-downs have no action part; plain buttons run their action; hidden groups nothing.
  EXPECT_EQ(Parts.Click(5, 5, tbSmallButton, tbLargeDropDown, true), caToolbarDropDown);
  // The displayed type comes before the designed one. The small button above opens a menu because
  // it was designed as a drop-down; this one was designed as a plain button.
  EXPECT_EQ(Parts.Click(5, 5, tbMediumButton, tbLargeButton, true), caToolbarAction);
  EXPECT_EQ(Parts.Click(5, 5, tbLargeSplitDropDown, tbLargeSplitDropDown, false), caToolbarNone);
}

TEST(ZtToolbarModel, PartStatesFollowTheMouse) {
  TZtToolbarButtonParts Parts;
  Parts.Place(tbLargeSplitDropDown, 50, 75);
  // In this test a mouse call returns true when a part changed state and false when nothing did,
  // as in the disabled case below.
  EXPECT_TRUE(Parts.MouseMove(10, 10));
  EXPECT_EQ(Parts.MainState, psHot);
  EXPECT_EQ(Parts.ExtendedState, psNormal);
  EXPECT_TRUE(Parts.MouseDown(10, 10));
  EXPECT_EQ(Parts.MainState, psPressed);
  EXPECT_TRUE(Parts.MouseUp(10, 10));
  EXPECT_EQ(Parts.MainState, psHot);
  // Crossing y = 47 changes both parts in one call, so the part being left must lose its hot
  // state.
  EXPECT_TRUE(Parts.MouseMove(10, 60));
  EXPECT_EQ(Parts.MainState, psNormal);
  EXPECT_EQ(Parts.ExtendedState, psHot);
  EXPECT_TRUE(Parts.MouseLeave());
  EXPECT_EQ(Parts.ExtendedState, psNormal);
  // Checked buttons go checked-hot and back.
  EXPECT_TRUE(Parts.SetChecked(true));
  EXPECT_EQ(Parts.MainState, psChecked);
  Parts.MouseMove(10, 10);
  EXPECT_EQ(Parts.MainState, psCheckedHot);
  Parts.MouseDown(10, 10);
  Parts.MouseUp(10, 10);
  // Press and release do not toggle the checked flag, so the part returns to checked-hot.
  EXPECT_EQ(Parts.MainState, psCheckedHot);
  Parts.MouseLeave();
  EXPECT_EQ(Parts.MainState, psChecked);
  Parts.EnabledChanged(false);
  EXPECT_EQ(Parts.MainState, psDisabled);
  EXPECT_FALSE(Parts.MouseMove(10, 10)); // a disabled part does not light up
  Parts.EnabledChanged(true);
  // The checked flag outlives the disabled state.
  EXPECT_EQ(Parts.MainState, psChecked);
}

TEST(ZtToolbarModel, GroupIndexChecksExclusively) {
  std::vector<TZtToolbarButtonParts> Buttons(4);
  std::vector<TZtToolbarButtonParts*> Pointers;
  for (auto& B : Buttons) Pointers.push_back(&B);
  const std::vector<int> Groups{1, 1, 2, 1};
  Buttons[0].SetChecked(true);
  Buttons[2].SetChecked(true);
  Buttons[3].MainState = psHot;
  // Index 3 is the button about to be checked. Of its peers in group 1, button 0 is unchecked and
  // reported, while button 1 was not checked and stays out of the list.
  EXPECT_EQ(UncheckGroupIndex(Pointers, Groups, 3), std::vector<int>{0});
  Buttons[3].SetChecked(true);
  EXPECT_FALSE(Buttons[0].Checked);
  EXPECT_TRUE(Buttons[2].Checked); // another group index
  EXPECT_EQ(Buttons[3].MainState, psCheckedHot);
  EXPECT_TRUE(AutoCheckedAfterClick(false, true, false, 1));
  // This call and the next differ only in the third argument, which decides whether clicking a
  // checked group button releases it.
  EXPECT_TRUE(AutoCheckedAfterClick(true, true, false, 1));
  EXPECT_FALSE(AutoCheckedAfterClick(true, true, true, 1));
  EXPECT_FALSE(AutoCheckedAfterClick(false, true, true, 0));
}

TEST(ZtToolbarModel, TabStripAndPages) {
  const testing::TFixedTextMetrics Metrics(10, 16);
  std::vector<TZtToolbarTab> Tabs{{"Home", true}, {"View", true}, {"Tools", true}};
  EXPECT_EQ(ToolbarTabHeight(Metrics, 3), 27);
  EXPECT_EQ(ToolbarTabHeight(Metrics, 0), 0);
  // Four characters of 10 pixels plus 14 make a tab 54 wide; the next one starts 2 pixels further
  // on.
  EXPECT_EQ(ToolbarTabRect(Metrics, Tabs, 0), (TRect{1, 2, 55, 26}));
  EXPECT_EQ(ToolbarTabRect(Metrics, Tabs, 1), (TRect{57, 2, 111, 26}));
  EXPECT_EQ(ToolbarTabAtPoint(Metrics, Tabs, 60, 10), 1);
  EXPECT_EQ(ToolbarTabAtPoint(Metrics, Tabs, 500, 10), -1);
  // Hiding the active first tab activates the second; on a later page the one before.
  EXPECT_EQ(ToolbarPageAfterHidingTab(0), 1);
  EXPECT_EQ(ToolbarPageAfterHidingTab(2), 1);
  Tabs[0].Visible = false;
  EXPECT_EQ(ToolbarTabRect(Metrics, Tabs, 1), (TRect{1, 2, 55, 26}));
  EXPECT_EQ(ToolbarTabRect(Metrics, Tabs, 0), TRect{}); // hidden, none visible before it
  EXPECT_EQ(ToolbarPageAfterRemoving(0, 0, 3), 0);
  EXPECT_EQ(ToolbarPageAfterRemoving(2, 2, 3), 1);
  // Removing page 0 moves the active page 2 down to index 1.
  EXPECT_EQ(ToolbarPageAfterRemoving(0, 2, 3), 1);
  EXPECT_EQ(ToolbarPageAfterRemoving(0, 0, 1), -1);
}

TEST(ZtToolbarModel, MDIButtonsFromTheRight) {
  const TZtToolbarMDIButtonRects R = ToolbarMDIButtonRects(0, 400, 0);
  // From the right edge at 400, a margin of 2 puts Close at 377 to 398. Each further button starts
  // 25 pixels to the left: 21 wide plus a gap of 4.
  EXPECT_EQ(R.Close, (TRect{377, 2, 398, 23}));
  EXPECT_EQ(R.Restore, (TRect{352, 2, 373, 23}));
  EXPECT_EQ(R.Iconise, (TRect{327, 2, 348, 23}));
  EXPECT_EQ(R.Window, (TRect{302, 2, 323, 23}));
  EXPECT_EQ(ToolbarMDIButtonRects(0, 400, 0, false).Restore.Right, 400 - 25 - 2 - 4);
}

} // namespace
} // namespace hulvane
