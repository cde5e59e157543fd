#pragma once
// The display-free behaviour of the ribbon toolbar's parts: a button's two part states and its
// reaction to the mouse and to clicks, the tab strip's geometry and the page that follows a
// hidden tab, and the places of the MDI caption buttons. The Qt half (controls/ui/ZtToolbar.h)
// feeds it events and paints what it says.
#include <string>
#include <vector>

#include "controls/TextMetrics.h"
#include "controls/ZtToolbarLayout.h"
#include "foundation/ScreenGeometry.h"

namespace hulvane {

enum TZtToolbarClickAction : uint8_t {
  caToolbarNone,     // the group is not showing: the click is ignored
  caToolbarDropDown, // show the drop-down menu
  caToolbarAction    // the ordinary click: the bound action runs
};

// The two parts of a button (the action part and the drop-down part) and their states.
class TZtToolbarButtonParts {
public:
  TRect MainRect;
  TRect ExtendedRect;
  TZtToolbarPartState MainState = psNormal;
  TZtToolbarPartState ExtendedState = psNormal;
  bool Checked = false;

  // Places the parts for a button of the displayed type and the given client size. A split
  // button's parts are painted overlapping and then made to meet at 47 for hit testing.
  void Place(TZtToolbarButtonType ADisplayed, int AWidth, int AHeight);
  // Each returns True when a state changed (the button repaints).
  bool MouseMove(int X, int Y);
  bool MouseDown(int X, int Y);
  bool MouseUp(int X, int Y);
  bool MouseLeave();
  void EnabledChanged(bool AEnabled);
  bool SetChecked(bool AValue);
  // What a click at (X, Y) does for a button of these types.
  TZtToolbarClickAction Click(int X, int Y, TZtToolbarButtonType ADisplayed,
                              TZtToolbarButtonType ADesigned, bool AGroupShowing) const;
};

// Checks the button at AIndex in a set of buttons (their group indexes and states): the other
// checked buttons with the same non-zero index are unchecked. Returns the indexes unchecked.
std::vector<int> UncheckGroupIndex(std::vector<TZtToolbarButtonParts*>& AButtons,
                                   const std::vector<int>& AGroupIndexes, int AIndex);

// The new checked state after a click with AutoCheck (unchanged without it or without a group).
bool AutoCheckedAfterClick(bool AChecked, bool AAutoCheck, bool AAllowAllUp, int AGroupIndex);

struct TZtToolbarTab {
  std::string Caption;
  bool Visible = true;
};

// The tab of page AIndex in a strip starting at (AStripLeft, AStripTop); a hidden tab yields the
// rectangle of the last visible tab before it (empty when there is none).
TRect ToolbarTabRect(const ITextMetrics& AMetrics, const std::vector<TZtToolbarTab>& ATabs,
                     int AIndex, int AStripLeft = 0, int AStripTop = 0);
// The first page whose tab holds the point, or -1.
int ToolbarTabAtPoint(const ITextMetrics& AMetrics, const std::vector<TZtToolbarTab>& ATabs,
                      int X, int Y, int AStripLeft = 0, int AStripTop = 0);
// The height of the tab strip: the text height of "Hg" + 11 with pages, else 0.
int ToolbarTabHeight(const ITextMetrics& AMetrics, int APageCount);
// The page to activate when the active page's tab is hidden: the next for the first page, else
// the previous one.
int ToolbarPageAfterHidingTab(int AActive);
// The page to activate after page ARemoved left a toolbar whose active page was AActive (the
// page count is before the removal); -1 when none is left.
int ToolbarPageAfterRemoving(int ARemoved, int AActive, int ACount);

// The MDI caption buttons at the right end of the strip, in strip coordinates: close, restore,
// minimise and the window list, from the right.
struct TZtToolbarMDIButtonRects {
  TRect Close, Restore, Iconise, Window;
};
TZtToolbarMDIButtonRects ToolbarMDIButtonRects(int AStripLeft, int AStripRight, int AStripTop,
                                               bool AStyled = true);

} // namespace hulvane
