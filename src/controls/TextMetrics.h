#pragma once
// How the control library measures text for its layouts. The Qt half answers with the font
// metrics of a widget's font; layout tests use a fixed-width stand-in, so that the layout
// arithmetic runs without a display.
#include <string_view>

namespace hulvane {

class ITextMetrics {
public:
  virtual ~ITextMetrics() = default;
  // The advance of one line of text, in pixels.
  virtual int TextWidth(std::string_view Text) const = 0;
  // The height of a line of text, in pixels (the same for every text of one font).
  virtual int TextHeight(std::string_view Text) const = 0;
};

} // namespace hulvane
