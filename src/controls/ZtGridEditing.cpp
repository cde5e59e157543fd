/*
 * Holds the decisions behind cell editing as functions on plain values, plus two small state
 * machines. Completion and list search share one prefix match and take the first hit, so the order
 * of the items decides between several candidates. The list search keeps its text between keys and
 * relies on the caller's clock. The spin logic runs from press through timer ticks or moves to
 * release; its steps report the total count since the press, not a difference, and the release of
 * a pressed part sends the final report with Intermediate false.
 */
#include "controls/ZtGridEditing.h"

#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <cctype>

namespace hulvane {

namespace {

bool StartsWithIgnoringCase(const std::string& Item, const std::string& Prefix) {
  if (Prefix.size() > Item.size()) return false;
  // The casts matter: tolower is undefined for negative char values other than EOF. The comparison
  // goes byte by byte.
  for (size_t i = 0; i < Prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Item[i])) !=
        std::tolower(static_cast<unsigned char>(Prefix[i])))
      return false;
  return true;
}

} // namespace

bool GridEditIsValidChar(const TZtGridBase& Grid, char32_t Key, char DecimalSeparator) {
  const TZtCell* cell = Grid.FocusedCell();
  if (!cell || cell->Format() != lfNumeric) return true;
  if (Key >= U'0' && Key <= U'9') return true;
  if (Key == U'+' || Key == U'-' || Key == U'.' || Key == static_cast<unsigned char>(DecimalSeparator))
    return true;
  // Control characters must pass so that editing keys such as backspace (8) still work in a
  // numeric cell; 13 is held back.
  return Key < 32 && Key != 13;
}

std::string FindItemByPrefix(const std::vector<std::string>& Items, const std::string& Text) {
  if (Text.empty()) return {};
  for (const std::string& item : Items)
    if (StartsWithIgnoringCase(item, Text)) return item;
  return {};
}

bool GridAutoComplete(TZtGridBase& Grid, const std::string& Text, TZtAutoCompletion& Result) {
  const TZtCell* cell = Grid.FocusedCell();
  if (!cell || cell->Format() != lfComboBox) return false;
  const std::string item = FindItemByPrefix(Grid.DropDownItems(), Text);
  if (item.empty()) return false;
  Result.Text = item;
  // Typing "ap" against the item "Apple" gives the text "Apple" with SelStart 2 and SelLength 3,
  // so the next typed character replaces the proposed rest. Result is left untouched whenever
  // false is returned.
  Result.SelStart = static_cast<int32_t>(Text.size());
  Result.SelLength = static_cast<int32_t>(item.size() - Text.size());
  return true;
}

std::vector<std::string> SplitListItems(const std::string& S) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma = S.find(','); comma != std::string::npos; comma = S.find(',', start)) {
    items.push_back(S.substr(start, comma - start));
    start = comma + 1;
  }
  // The rest after the last comma is always added, so "a,,b" gives three items with an empty one
  // in the middle, and an empty string gives one empty item.
  items.push_back(S.substr(start));
  return items;
}

std::string GridEditorText(const TZtCell& Cell, bool WithKey) {
  return WithKey ? GridValueText(Cell.Value()) : Cell.ValueAsString();
}

TZtPixelRect GridEditRect(const TZtPixelRect& CellRect) {
  return {CellRect.Left + 4, CellRect.Top + 2, CellRect.Right - 3, CellRect.Bottom - 3};
}

TZtPixelRect GridButtonRect(const TZtPixelRect& CellRect, int32_t ButtonWidth, bool Flat) {
  const int32_t left = CellRect.Right - ButtonWidth;
  if (Flat) return {left, CellRect.Top - 1, left + ButtonWidth, CellRect.Bottom};
  return {left, CellRect.Top, left + ButtonWidth - 1, CellRect.Bottom - 1};
}

TZtPixelRect GridSpinButtonRect(const TZtPixelRect& CellRect, int32_t ButtonWidth, bool Flat) {
  const int32_t left = CellRect.Right - ButtonWidth;
  return {left, CellRect.Top - 1, left + (Flat ? ButtonWidth : ButtonWidth - 1), CellRect.Bottom};
}

TZtPixelRect GridDropDownRect(const TZtPixelRect& ButtonScreenRect, int32_t ItemCount,
                              int32_t ItemHeight, int32_t Width, int32_t ScreenHeight) {
  // Shows between 1 and 8 items, plus 2 pixels in height: 20 items of 16 pixels give 8 * 16 + 2 =
  // 130.
  const int32_t height = std::max(1, std::min(ItemCount, 8)) * ItemHeight + 2;
  int32_t top = ButtonScreenRect.Bottom;
  // Moves the list up by its own height and the button's, so its bottom meets the button's top.
  // With a button from 680 to 700, a height of 130 and a screen of 768, top becomes 700 - 150 =
  // 550.
  if (ScreenHeight < top + height) top -= ButtonScreenRect.Height() + height;
  const int32_t left = ButtonScreenRect.Right - Width;
  return {left, top, left + Width, top + height};
}

bool GridEditKeyToGrid(TZtGridBase::TKey Key, bool Ctrl, bool PreventCellExit,
                       const TZtEditCaret& Caret, bool Escape, bool Tab, bool Alt) {
  if (Tab) return !Alt;
  if (Escape) return true;
  const bool allSelected = Caret.SelStart == 0 && Caret.SelLength == Caret.TextLength;
  switch (Key) {
  case TZtGridBase::gkPageUp:
  case TZtGridBase::gkPageDown: return true;
  case TZtGridBase::gkUp:
  case TZtGridBase::gkDown: return !PreventCellExit;
  case TZtGridBase::gkLeft:
  case TZtGridBase::gkHome:
    // Without Ctrl the key leaves the cell only when the caret is at the very start and either
    // nothing or the whole text is selected; a partial selection keeps the key in the editor.
    return !PreventCellExit &&
           (Ctrl || (Caret.Position == 0 && Caret.SelStart == 0 && (Caret.SelLength == 0 || allSelected)));
  case TZtGridBase::gkRight:
  case TZtGridBase::gkEnd:
    return !PreventCellExit &&
           (Ctrl || (Caret.Position == Caret.TextLength &&
                     Caret.SelStart + Caret.SelLength == Caret.TextLength &&
                     (Caret.SelStart == 0 || Caret.SelLength == 0)));
  case TZtGridBase::gkDelete: return Ctrl;
  default: return false;
  }
}

int32_t TZtListSearch::Key(char32_t Char, int64_t NowMs, const std::vector<std::string>& Items) {
  if (Char == 8 || Char == 27) {
    FSearchText.clear();
    return -1;
  }
  if (Char < 32 || Char > 255) return -1;
  if (FHasLast && NowMs - FLastMs > 2000) FSearchText.clear();
  FLastMs = NowMs;
  FHasLast = true;
  // The search text stops growing at 32 characters; further keys still renew the time and search
  // again with the text as it is.
  if (FSearchText.size() < 32) FSearchText += static_cast<char>(Char);
  for (size_t i = 0; i < Items.size(); ++i)
    if (StartsWithIgnoringCase(Items[i], FSearchText)) return static_cast<int32_t>(i);
  return -1;
}

TZtGridSpinLogic::TPart TZtGridSpinLogic::PartAt(int32_t Y, int32_t Height) const {
  const int32_t h = Height / 2;
  // With dragging on, a height of 20 gives h = 10 and d = 3: Y below 7 is the top part, 7 to 12
  // the centre, above 13 the bottom, and 13 itself none. With dragging off, only Y = 10 belongs to
  // no part.
  const int32_t d = FEnableDragging ? 3 : 0;
  if (Y < h - d) return spTop;
  if (Y > h + d) return spBottom;
  if (FEnableDragging && Y >= h - 3 && Y < h + d) return spCentre;
  return spNone;
}

void TZtGridSpinLogic::MouseDown(int32_t Y, int32_t Height) {
  FIncrements = 0;
  FPressed = PartAt(Y, Height);
  if (FPressed == spCentre) {
    FMouseY = Y;
    FMouseDist = 0;
  }
  // Nothing is stepped on the press itself; the first step comes from the timer or from MouseUp,
  // so a quick click counts exactly once.
  if ((FPressed == spTop || FPressed == spBottom) && StartTimer) {
    StartTimer(400);
    FTimerRunning = true;
  }
}

void TZtGridSpinLogic::Step(bool Intermediate) {
  if (FPressed == spTop) ++FIncrements;
  else if (FPressed == spBottom) --FIncrements;
  FStep(FIncrements, Intermediate);
}

void TZtGridSpinLogic::TimerTick() {
  if (!FTimerRunning) return;
  // Restarted on each tick because the first interval was 400 ms and the repeats use 100 ms.
  if (StartTimer) StartTimer(100);
  if (FPressed != spTop && FPressed != spBottom) return;
  try {
    Step(true);
  } catch (...) {
    // A step that throws ends the auto-repeat before the exception leaves, or the next tick would
    // run into the same failure.
    FTimerRunning = false;
    if (StopTimer) StopTimer();
    throw;
  }
}

void TZtGridSpinLogic::MouseMove(int32_t Y, int32_t ScreenY, int32_t ScreenHeight) {
  if (FPressed != spCentre) return;
  if (ScreenHeight > 2 && ScreenY <= 0) {
    const int32_t to = ScreenHeight - 2;
    if (SetCursorScreenY) SetCursorScreenY(to);
    // Y follows the cursor's jump while FMouseDist takes up a screen height, so the count carries
    // on instead of leaping back. At a height of 1000 and ScreenY 0, Y gains 998 and FMouseDist
    // 1000.
    Y += to - ScreenY;
    FMouseDist += ScreenHeight;
  } else if (ScreenHeight > 2 && ScreenY >= ScreenHeight - 1) {
    if (SetCursorScreenY) SetCursorScreenY(1);
    Y += 1 - ScreenY;
    FMouseDist -= ScreenHeight;
  }
  // Moving up counts positive: pressed at Y 50 and now at 30 with 5 pixels per increment gives (0
  // + 50 - 30) / 5 = 4. Division truncates, so smaller movements give 0.
  FIncrements = (FMouseDist + FMouseY - Y) / FPixelPerInc;
  FStep(FIncrements, true);
}

void TZtGridSpinLogic::MouseUp() {
  if (FPressed == spTop || FPressed == spBottom) Step(false);
  else if (FPressed == spCentre) FStep(FIncrements, false);
  FPressed = spNone;
  if (FTimerRunning) {
    FTimerRunning = false;
    if (StopTimer) StopTimer();
  }
}

} // namespace hulvane
