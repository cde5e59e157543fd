#pragma once
// The rules of the grid's in-place editor, its drop-down list and its cell and spin buttons that
// need no window: which characters a cell takes, completion from the list, the list's items, the
// rectangles of the editor, the buttons and the dropped list, and the spin button's parts, steps,
// auto-repeat and dragging. The Qt controls forward their events here.
#include "controls/ZtGrid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hulvane {

// A character the focused cell accepts: everything unless the cell is numeric, where only digits,
// signs, "." and the decimal separator, and control characters other than carriage return pass.
bool GridEditIsValidChar(const TZtGridBase& Grid, char32_t Key, char DecimalSeparator);
// The first item that begins with Text ignoring case; empty for none or an empty Text.
std::string FindItemByPrefix(const std::vector<std::string>& Items, const std::string& Text);
struct TZtAutoCompletion {
  std::string Text;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
};
// Completes Text in a focused combo-box cell from its drop-down items: the item, with the part
// beyond the typed text selected.
bool GridAutoComplete(TZtGridBase& Grid, const std::string& Text, TZtAutoCompletion& Result);
// Comma-separated items; every text is kept whole.
std::vector<std::string> SplitListItems(const std::string& S);
// The editor's first text: the formatted text (F2) or the raw value (a typed key replaces it).
std::string GridEditorText(const TZtCell& Cell, bool WithKey);
// The editor over a cell: 4 pixels in at the left, 3 at the right, 2 at the top, 3 at the bottom.
TZtPixelRect GridEditRect(const TZtPixelRect& CellRect);
// A list or cell button at a cell's right edge.
TZtPixelRect GridButtonRect(const TZtPixelRect& CellRect, int32_t ButtonWidth, bool Flat);
TZtPixelRect GridSpinButtonRect(const TZtPixelRect& CellRect, int32_t ButtonWidth, bool Flat);
// The dropped list in screen coordinates: under the button, or above it when the screen ends.
TZtPixelRect GridDropDownRect(const TZtPixelRect& ButtonScreenRect, int32_t ItemCount,
                              int32_t ItemHeight, int32_t Width, int32_t ScreenHeight);
// Whether the editor hands a key to the grid (moving the focus) instead of keeping it.
struct TZtEditCaret {
  int32_t Position = 0;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
  int32_t TextLength = 0;
};
bool GridEditKeyToGrid(TZtGridBase::TKey Key, bool Ctrl, bool PreventCellExit,
                       const TZtEditCaret& Caret, bool Escape = false, bool Tab = false, bool Alt = false);

// The drop-down list's incremental search: keys within 2 s of each other extend the text.
class TZtListSearch {
public:
  // The index selected after the character (-1 for none); NowMs is a clock in milliseconds.
  int32_t Key(char32_t Char, int64_t NowMs, const std::vector<std::string>& Items);
  void Clear() { FSearchText.clear(); }
  const std::string& SearchText() const { return FSearchText; }

private:
  std::string FSearchText;
  int64_t FLastMs = 0;
  bool FHasLast = false;
};

// The spin button without its window: which part a point is over, steps by the halves with
// auto-repeat (400 ms, then 100 ms), and steps by dragging the centre band with the cursor
// wrapped at the screen's top and bottom lines. The timer and the screen height are injected.
// Each step hands the count since the press to the owner (the grid's spin of the focused cell, or
// any other owner's step routine).
class TZtGridSpinLogic {
public:
  enum TPart : uint8_t { spNone, spTop, spBottom, spCentre };
  using TStepEvent = std::function<void(int32_t Increments, bool Intermediate)>;
  explicit TZtGridSpinLogic(TZtGridBase& Grid)
      : FStep([&Grid](int32_t N, bool Intermediate) { Grid.SpinCellValue(N, Intermediate); }) {}
  explicit TZtGridSpinLogic(TStepEvent AStep) : FStep(std::move(AStep)) {}
  int32_t PixelPerInc() const { return FPixelPerInc; }
  // Only positive values are taken.
  void SetPixelPerInc(int32_t Value) { if (Value > 0) FPixelPerInc = Value; }
  bool EnableDragging() const { return FEnableDragging; }
  void SetEnableDragging(bool Value) { FEnableDragging = Value; }
  TPart PartAt(int32_t Y, int32_t Height) const;
  TPart Pressed() const { return FPressed; }
  int32_t Increments() const { return FIncrements; }
  // The timer: started with an interval, stopped.
  std::function<void(int32_t)> StartTimer;
  std::function<void()> StopTimer;
  // The cursor was moved to this screen line (wrapping).
  std::function<void(int32_t)> SetCursorScreenY;
  void MouseDown(int32_t Y, int32_t Height);
  void TimerTick();
  // Y in client coordinates, ScreenY the cursor's screen line.
  void MouseMove(int32_t Y, int32_t ScreenY, int32_t ScreenHeight);
  void MouseUp();

private:
  void Step(bool Intermediate);
  TStepEvent FStep;
  int32_t FPixelPerInc = 1;
  bool FEnableDragging = true;
  TPart FPressed = spNone;
  int32_t FIncrements = 0;
  int32_t FMouseDist = 0;
  int32_t FMouseY = 0;
  bool FTimerRunning = false;
};

} // namespace hulvane
