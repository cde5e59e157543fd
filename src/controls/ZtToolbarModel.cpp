/*
 * Works out how ribbon buttons, the tab strip and the MDI caption buttons react and where they
 * lie, without drawing anything. Place has to run before the mouse events, since their hit tests
 * read the rectangles it leaves. A press takes effect only on a part that an earlier move made
 * hot, and a release only on a pressed part. Checked is kept beside MainState because the pressed
 * and disabled states hide it. The tab and page functions hold no state and work from their
 * arguments alone.
 */
#include "controls/ZtToolbarModel.h"

namespace hulvane {

namespace {

// Right and bottom edges are outside, so rectangles that meet share no pixel and an empty one
// holds no point.
bool ToolbarRectHolds(const TRect& R, int X, int Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// A pressed or disabled part keeps its state while the pointer moves within it.
TZtToolbarPartState ToolbarEnterState(TZtToolbarPartState S) {
  if (S == psNormal) return psHot;
  if (S == psChecked) return psCheckedHot;
  return S;
}

TZtToolbarPartState ToolbarLeaveState(TZtToolbarPartState S) {
  if (S == psHot || S == psPressed) return psNormal;
  if (S == psCheckedHot) return psChecked;
  return S;
}

} // namespace

void TZtToolbarButtonParts::Place(TZtToolbarButtonType ADisplayed, int AWidth, int AHeight) {
  switch (ADisplayed) {
  case tbLargeButton:
  case tbLargeDropDown:
    MainRect = {0, 0, AWidth, AHeight};
    // Lies inside MainRect, so a move at row 50 heats both parts, but MouseDown tests MainRect
    // first and presses only the main one.
    ExtendedRect = {0, 46, AWidth, AHeight};
    break;
  case tbLargeSplitDropDown:
    MainRect = {0, 0, AWidth, ZtToolbarSplitLine};
    // The parts meet without overlap: row 46 belongs to the action, row 47 to the menu.
    ExtendedRect = {0, ZtToolbarSplitLine, AWidth, AHeight};
    break;
  default:
    MainRect = {0, 0, AWidth, AHeight};
    // Empty, so these kinds never get a hot or pressed drop-down part.
    ExtendedRect = {};
    break;
  }
}

bool TZtToolbarButtonParts::MouseMove(int X, int Y) {
  const TZtToolbarPartState OldMain = MainState, OldExtended = ExtendedState;
  if (MainState != psDisabled)
    MainState = ToolbarRectHolds(MainRect, X, Y) ? ToolbarEnterState(MainState) : ToolbarLeaveState(MainState);
  if (ExtendedState != psDisabled)
    ExtendedState = ToolbarRectHolds(ExtendedRect, X, Y) ? ToolbarEnterState(ExtendedState)
                                                        : ToolbarLeaveState(ExtendedState);
  return OldMain != MainState || OldExtended != ExtendedState;
}

bool TZtToolbarButtonParts::MouseDown(int X, int Y) {
  if (ToolbarRectHolds(MainRect, X, Y)) {
    if (MainState == psHot || MainState == psCheckedHot) {
      MainState = psPressed;
      return true;
    }
  } else if (ToolbarRectHolds(ExtendedRect, X, Y)) {
    if (ExtendedState == psHot || ExtendedState == psCheckedHot) {
      ExtendedState = psPressed;
      return true;
    }
  }
  return false;
}

bool TZtToolbarButtonParts::MouseUp(int X, int Y) {
  if (ToolbarRectHolds(MainRect, X, Y)) {
    if (MainState == psPressed) {
      // psPressed no longer tells whether the button was checked, so Checked decides which hot
      // state returns.
      MainState = Checked ? psCheckedHot : psHot;
      return true;
    }
  } else if (ToolbarRectHolds(ExtendedRect, X, Y)) {
    if (ExtendedState == psPressed) {
      ExtendedState = psHot;
      return true;
    }
  }
  return false;
}

bool TZtToolbarButtonParts::MouseLeave() {
  const TZtToolbarPartState OldMain = MainState, OldExtended = ExtendedState;
  if (MainState == psHot || MainState == psPressed || MainState == psCheckedHot)
    MainState = Checked ? psChecked : psNormal;
  if (ExtendedState == psHot || ExtendedState == psPressed) ExtendedState = psNormal;
  else if (ExtendedState == psCheckedHot) ExtendedState = psChecked;
  return OldMain != MainState || OldExtended != ExtendedState;
}

void TZtToolbarButtonParts::EnabledChanged(bool AEnabled) {
  const TZtToolbarPartState S = !AEnabled ? psDisabled : Checked ? psChecked : psNormal;
  // Any hot or pressed state is dropped here; after enabling, the next MouseMove makes the part
  // under the pointer hot again.
  MainState = ExtendedState = S;
}

// Changes only the main part's look. While that part is pressed or disabled its state stays, and
// MouseUp, MouseLeave or EnabledChanged picks up the new Checked value later.
bool TZtToolbarButtonParts::SetChecked(bool AValue) {
  if (Checked == AValue) return false;
  Checked = AValue;
  if (AValue) {
    if (MainState == psNormal) MainState = psChecked;
    else if (MainState == psHot) MainState = psCheckedHot;
  } else {
    if (MainState == psChecked) MainState = psNormal;
    else if (MainState == psCheckedHot) MainState = psHot;
  }
  return true;
}

TZtToolbarClickAction TZtToolbarButtonParts::Click(int X, int Y, TZtToolbarButtonType ADisplayed,
                                                   TZtToolbarButtonType ADesigned,
                                                   bool AGroupShowing) const {
  if (!AGroupShowing) return caToolbarNone;
  if (ADisplayed == tbLargeDropDown) return caToolbarDropDown;
  if (ADisplayed == tbLargeSplitDropDown)
    return ToolbarRectHolds(ExtendedRect, X, Y) ? caToolbarDropDown : caToolbarAction;
  if ((ADisplayed == tbMediumButton || ADisplayed == tbSmallButton ||
       ADisplayed == tbSmallButtonCaption) &&
      IsDropDownButtonType(ADesigned))
    return caToolbarDropDown; // a shrunk drop-down has no separate action part
  return caToolbarAction;
}

std::vector<int> UncheckGroupIndex(std::vector<TZtToolbarButtonParts*>& AButtons,
                                   const std::vector<int>& AGroupIndexes, int AIndex) {
  std::vector<int> Result;
  // Throws std::out_of_range when AIndex is not a valid position; group 0 means the button is
  // independent.
  const int Group = AGroupIndexes.at(AIndex);
  if (Group == 0) return Result;
  for (size_t i = 0; i < AButtons.size() && i < AGroupIndexes.size(); ++i)
    if (static_cast<int>(i) != AIndex && AGroupIndexes[i] == Group && AButtons[i]->Checked) {
      // The button at AIndex itself is left as it is, so the caller has to check it.
      AButtons[i]->SetChecked(false);
      Result.push_back(static_cast<int>(i));
    }
  return Result;
}

bool AutoCheckedAfterClick(bool AChecked, bool AAutoCheck, bool AAllowAllUp, int AGroupIndex) {
  if (!AAutoCheck || AGroupIndex == 0) return AChecked;
  if (!AChecked) return true;
  // Clicking the checked button of a group releases it only when the whole group may be up;
  // otherwise it stays checked.
  return AAllowAllUp ? false : true;
}

// Walks the strip from the left, as each tab's place depends on the visible captions before it.
// With captions 30 and 20 wide and the strip at 0, the first tab spans 1 to 45 and x moves on to
// 46, so the second spans 47 to 81.
TRect ToolbarTabRect(const ITextMetrics& AMetrics, const std::vector<TZtToolbarTab>& ATabs,
                     int AIndex, int AStripLeft, int AStripTop) {
  const int h = AMetrics.TextHeight("Hg");
  TRect Result;
  int x = AStripLeft;
  for (int i = 0; i <= AIndex && i < static_cast<int>(ATabs.size()); ++i) {
    if (!ATabs[i].Visible) continue;
    const int w = AMetrics.TextWidth(ATabs[i].Caption);
    Result = {x + 1, AStripTop + 2, x + w + 15, AStripTop + h + 10};
    x += w + 16;
  }
  return Result;
}

int ToolbarTabAtPoint(const ITextMetrics& AMetrics, const std::vector<TZtToolbarTab>& ATabs, int X,
                      int Y, int AStripLeft, int AStripTop) {
  // The Visible test is needed because ToolbarTabRect gives a hidden tab the rectangle of an
  // earlier one.
  for (int i = 0; i < static_cast<int>(ATabs.size()); ++i)
    if (ATabs[i].Visible &&
        ToolbarRectHolds(ToolbarTabRect(AMetrics, ATabs, i, AStripLeft, AStripTop), X, Y))
      return i;
  return -1;
}

int ToolbarTabHeight(const ITextMetrics& AMetrics, int APageCount) {
  // Tabs end at text height + 10, which leaves one row below them.
  return APageCount > 0 ? AMetrics.TextHeight("Hg") + 11 : 0;
}

int ToolbarPageAfterHidingTab(int AActive) { return AActive == 0 ? 1 : AActive - 1; }

// Removing page 1 while 3 is active gives 2, the same page at its new index. Removing the active
// page 2 gives 1; removing the active page 0 gives 0, the page that moved into its place.
int ToolbarPageAfterRemoving(int ARemoved, int AActive, int ACount) {
  if (ACount <= 1) return -1;
  if (ARemoved != AActive) return AActive > ARemoved ? AActive - 1 : AActive;
  return ARemoved == 0 ? 0 : ARemoved - 1;
}

TZtToolbarMDIButtonRects ToolbarMDIButtonRects(int, int AStripRight, int AStripTop, bool AStyled) {
  const int Inset = AStyled ? 2 : 4;
  // Button k sits in a 25-pixel cell counted from the right end. With the strip ending at 200 and
  // an inset of 2, Close spans 177 to 198.
  auto Square = [&](int k, int Shift) {
    const int Right = AStripRight - k * 25 - Shift;
    return TRect{Right - 25 + Inset, AStripTop + Inset, Right - Inset, AStripTop + 25 - Inset};
  };
  TZtToolbarMDIButtonRects Result;
  Result.Close = Square(0, 0);
  Result.Restore = Square(1, AStyled ? 0 : 2);
  Result.Iconise = Square(2, 0);
  Result.Window = Square(3, 0);
  return Result;
}

} // namespace hulvane
