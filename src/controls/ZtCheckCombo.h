#pragma once
// The display-free half of the check-list combo box: the face text, where the drop-down list goes,
// the items of a comma-separated text, and the drop-down's incremental search (with an
// exchangeable clock, so that the timing is tested without waiting).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ScreenGeometry.h"

namespace hulvane {

// The face text: the custom text when one is supplied, else the checked items' texts in item
// order joined by ", "; an empty result reads "<<empty selection>>".
std::string CheckComboFaceText(const std::vector<std::string>& Items,
                               const std::vector<bool>& Checked,
                               const std::function<void(std::string&)>& CustomText = nullptr);
// The items of a comma-separated text, taken as they stand (no trimming, nothing cut).
std::vector<std::string> CheckComboItems(std::string_view Text);

constexpr int CheckComboDropDownCount = 8; // items the drop-down shows at most
constexpr int CheckComboSearchPause = 2000; // milliseconds after which typing starts a new search
constexpr int CheckComboSearchLength = 32;

// The drop-down's rectangle in screen coordinates: max(1, min(count, 8)) items high plus 2, as
// wide as the larger of its own width and the combo's, its top-right corner at the combo's
// bottom-right corner, or above the combo when it would reach below the screen.
TRect CheckComboDropDownRect(const TRect& ComboScreenRect, int ItemCount, int ItemHeight,
                             int ListWidth, int ScreenHeight);

// The incremental search of the drop-down.
class TZtCheckSearch {
public:
  using TClock = std::function<uint32_t()>; // milliseconds
  // Without a clock the steady clock of the process is used.
  explicit TZtCheckSearch(TClock AClock = nullptr);
  const std::string& SearchText() const { return FSearchText; }
  // Backspace and Escape.
  void Clear() { FSearchText.clear(); }
  // A character from code 32 to 255: starts a new search after the pause, else is appended while
  // the text is shorter than 32 characters. Answers the first item (from the top) that starts
  // with the search text without regard to case, or -1.
  int Key(char32_t Ch, const std::vector<std::string>& Items);

private:
  TClock FClock;
  std::string FSearchText;
  uint32_t FSearchTickCount = 0;
  bool FHasTick = false;
};

} // namespace hulvane
