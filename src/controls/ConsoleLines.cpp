/*
 * Cuts written text into lines and keeps the latest of them in a fixed array with the newest at
 * index 0. The count of lines written since the last clear, compared with how many fit, tells both
 * AddLine and PaintLines which mode applies.
 */
#include "controls/ConsoleLines.h"

#include <algorithm>

namespace hulvane {

std::vector<std::string> SplitConsoleText(const std::string& S) {
  if (S.empty()) return {" "};
  std::vector<std::string> Lines;
  size_t Start = 0;
  // The whole rest is kept after every break, however long.
  while (Start < S.size()) {
    const size_t Break = S.find("\r\n", Start);
    if (Break == std::string::npos) {
      Lines.push_back(S.substr(Start));
      break;
    }
    // Two breaks in a row give an empty line: "a\r\n\r\nb" becomes "a", "" and "b".
    Lines.push_back(S.substr(Start, Break - Start));
    Start = Break + 2;
  }
  return Lines;
}

std::string ConsoleLineText(const std::string& Line) {
  size_t Characters = 0;
  for (size_t i = 0; i < Line.size(); ++i) {
    // Counting only bytes that start a character makes the cut fall between characters, never
    // inside one.
    if ((static_cast<unsigned char>(Line[i]) & 0xC0) == 0x80) continue; // inside a character
    if (Characters == ConsoleLineMaxCharacters) return Line.substr(0, i);
    ++Characters;
  }
  return Line;
}

int ConsoleVisibleLineCount(int ControlHeight, int LineHeight) {
  return LineHeight > 0 ? std::max(ControlHeight, 0) / LineHeight : 0;
}

bool TConsoleKeptLines::AddLine(const std::string& Text, int VisibleLineCount) {
  // Tested before the count rises: with 10 visible lines the tenth returns false and the eleventh
  // true.
  const bool Scrolled = !Filling(VisibleLineCount);
  std::move_backward(FLines.begin(), FLines.end() - 1, FLines.end());
  FLines.front() = Text;
  ++FNumLines;
  return Scrolled;
}

void TConsoleKeptLines::Clear() {
  for (std::string& Line : FLines) Line.clear();
  FNumLines = 0;
  FNotScrolled = true;
}

std::vector<TConsolePaintLine> TConsoleKeptLines::PaintLines(int LineHeight, int VisibleLineCount,
                                                             int TextBottom) const {
  std::vector<TConsolePaintLine> Result;
  if (Filling(VisibleLineCount)) {
    // A control taller than the kept lines shows only those.
    for (int i = std::min(FNumLines, ConsoleKeptLineCount) - 1; i >= 0; --i)
      Result.push_back({i, ConsoleFirstLineTop + LineHeight * (FNumLines - 1 - i)});
    return Result;
  }
  // Index 200 is the last kept line; 10 visible lines give Last = 12.
  const int Last = std::min(VisibleLineCount + 2, ConsoleKeptLineCount - 1);
  for (int i = 0; i <= Last; ++i) Result.push_back({i, TextBottom - LineHeight * (i + 1)});
  return Result;
}

} // namespace hulvane
