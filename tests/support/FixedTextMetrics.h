#pragma once
// Text metrics for layout tests: every character is CharWidth pixels wide, every line
// LineHeight pixels high, so expected layouts can be worked out by hand.
#include <string_view>

#include "controls/TextMetrics.h"

namespace hulvane::testing {

class TFixedTextMetrics : public ITextMetrics {
public:
  explicit TFixedTextMetrics(int charWidth = 8, int lineHeight = 16)
      : CharWidth(charWidth), LineHeight(lineHeight) {}
  int TextWidth(std::string_view text) const override {
    int characters = 0;
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++characters; // UTF-8: count the first byte of each character
    return characters * CharWidth;
  }
  int TextHeight(std::string_view) const override { return LineHeight; }

  int CharWidth;
  int LineHeight;
};

} // namespace hulvane::testing
