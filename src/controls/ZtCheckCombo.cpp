/*
 * Supplies the text, list placement and type-ahead logic of a combo box with checkable items. The
 * functions are stateless; only the search object keeps state, namely the typed text and the time
 * of the last accepted key, which together decide whether a key extends the search or starts a new
 * one.
 */
#include "controls/ZtCheckCombo.h"

#include <algorithm>
#include <chrono>

#include "foundation/ZtWinTools.h"

namespace hulvane {

std::string CheckComboFaceText(const std::vector<std::string>& Items,
                               const std::vector<bool>& Checked,
                               const std::function<void(std::string&)>& CustomText) {
  std::string Text;
  if (CustomText) {
    CustomText(Text);
  } else {
    // Stops at the shorter of the two lists, so items without a check state count as unchecked.
    for (size_t i = 0; i < Items.size() && i < Checked.size(); ++i) {
      if (!Checked[i])
        continue;
      if (!Text.empty())
        Text += ", ";
      Text += Items[i];
    }
  }
  return Text.empty() ? "<<empty selection>>" : Text;
}

std::vector<std::string> CheckComboItems(std::string_view Text) {
  std::vector<std::string> Items;
  if (Text.empty())
    return Items;
  size_t Start = 0;
  for (;;) {
    const size_t Comma = Text.find(',', Start);
    // Empty pieces are kept: "a,,b" gives three items and "a," gives two.
    Items.emplace_back(Text.substr(Start, Comma == std::string_view::npos ? Text.npos : Comma - Start));
    if (Comma == std::string_view::npos)
      break;
    Start = Comma + 1;
  }
  return Items;
}

TRect CheckComboDropDownRect(const TRect& ComboScreenRect, int ItemCount, int ItemHeight,
                             int ListWidth, int ScreenHeight) {
  const int Rows = std::max(1, std::min(ItemCount, CheckComboDropDownCount));
  const int Height = Rows * ItemHeight + 2;
  const int Width = std::max(ListWidth, ComboScreenRect.Width());
  int Top = ComboScreenRect.Bottom;
  if (Top + Height > ScreenHeight)
    Top = ComboScreenRect.Bottom - ComboScreenRect.Height() - Height;
  return {ComboScreenRect.Right - Width, Top, ComboScreenRect.Right, Top + Height};
}

TZtCheckSearch::TZtCheckSearch(TClock AClock) : FClock(std::move(AClock)) {
  if (!FClock)
    FClock = [] {
      using namespace std::chrono;
      return static_cast<uint32_t>(
          duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

int TZtCheckSearch::Key(char32_t Ch, const std::vector<std::string>& Items) {
  if (Ch < 32 || Ch > 255)
    return -1;
  const uint32_t Now = FClock();
  // Unsigned subtraction stays correct when the 32-bit tick wraps. A gap of exactly 2000 ms still
  // continues the search.
  if (!FHasTick || Now - FSearchTickCount > CheckComboSearchPause)
    FSearchText.clear();
  FSearchTickCount = Now;
  FHasTick = true;
  // The limit counts UTF-8 bytes, and codes from 128 up take two (0xE9 becomes C3 A9). At the
  // limit the key is dropped, but the search still runs.
  if (FSearchText.size() < CheckComboSearchLength) {
    if (Ch < 128) {
      FSearchText += static_cast<char>(Ch);
    } else { // Latin-1 as UTF-8
      FSearchText += static_cast<char>(0xC0 | (Ch >> 6));
      FSearchText += static_cast<char>(0x80 | (Ch & 0x3F));
    }
  }
  const std::string Wanted = UpperCase(FSearchText);
  for (size_t i = 0; i < Items.size(); ++i)
    if (UpperCase(Items[i]).rfind(Wanted, 0) == 0)
      return static_cast<int>(i);
  return -1;
}

} // namespace hulvane
