#pragma once
// The display-free half of the painted console control: how a written text becomes lines, the
// last 201 lines it keeps, and where each line is drawn in its two modes (filling: fewer lines
// written than fit, growing from the top; scrolling: the newest line at the bottom).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

inline constexpr int ConsoleKeptLineCount = 201;
// A drawn line shows at most this many characters.
inline constexpr size_t ConsoleLineMaxCharacters = 4000;
// The left edge of every line and the top of the first in the filling mode.
inline constexpr int ConsoleLineLeft = 3;
inline constexpr int ConsoleFirstLineTop = 2;

// The lines one written text gives: the pieces between CR LF pairs (a lone CR or LF does not
// break a line; a break at the end adds no line); an empty text is one line of one space.
std::vector<std::string> SplitConsoleText(const std::string& S);
// The first 4000 characters (UTF-8) of a line.
std::string ConsoleLineText(const std::string& Line);
// How many lines of the height fit into the control's height (0 without a line height).
int ConsoleVisibleLineCount(int ControlHeight, int LineHeight);

struct TConsolePaintLine {
  int Index; // into the kept lines, 0 the newest
  int Y;     // top of the text
};

// The kept lines of a console, newest first, with the count written since the last Clear.
class TConsoleKeptLines {
public:
  TConsoleKeptLines() = default;

  const std::string& Line(int Index) const { return FLines.at(static_cast<size_t>(Index)); }
  int32_t NumLines() const { return FNumLines; }
  bool NotScrolled() const { return FNotScrolled; }
  void SetNotScrolled(bool Value) { FNotScrolled = Value; }
  bool Filling(int VisibleLineCount) const { return FNumLines < VisibleLineCount; }

  // Stores the line as the newest (the oldest kept one is dropped); true when the view was full
  // and scrolled.
  bool AddLine(const std::string& Text, int VisibleLineCount);
  void Clear();
  // The lines a full paint draws and where: filling, the oldest at the top (y = 2) and each
  // newer one a line lower; scrolling, line i at TextBottom - LineHeight * (i + 1) for i up to
  // VisibleLineCount + 2.
  std::vector<TConsolePaintLine> PaintLines(int LineHeight, int VisibleLineCount,
                                            int TextBottom) const;

private:
  std::array<std::string, ConsoleKeptLineCount> FLines;
  int32_t FNumLines = 0;
  bool FNotScrolled = true;
};

} // namespace hulvane
