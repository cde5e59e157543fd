/*
 * Loads a text whole, cuts it into lines, lines into words and words into checked integers.
 * ReadSurfaceTextLines does only the file work and hands the text to SplitSurfaceTextLines. No
 * state is kept between calls, so the caller tracks the line number that RaiseSurfaceFormatError
 * reports.
 */
#include "exchange/ship/SurfaceTextLines.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

std::vector<std::string> ReadSurfaceTextLines(const std::string& AFileName) {
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw EInOutError("Cannot open file \"" + AFileName + "\"");
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw EInOutError("Cannot read file \"" + AFileName + "\"");
  return SplitSurfaceTextLines(Text);
}

// A final line end adds no empty line, while empty lines in between are kept: "a\r\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> SplitSurfaceTextLines(std::string_view AText) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < AText.size()) {
    size_t End = AText.find('\n', Start);
    if (End == std::string_view::npos) End = AText.size();
    std::string_view Line = AText.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    Lines.emplace_back(Line);
    Start = End + 1;
  }
  return Lines;
}

// Bytes are compared as unsigned, so those above 127, as in UTF-8 letters, count as part of a
// word.
std::vector<std::string> SurfaceTextWords(std::string_view ALine) {
  std::vector<std::string> Words;
  size_t I = 0;
  while (I < ALine.size()) {
    while (I < ALine.size() && static_cast<unsigned char>(ALine[I]) <= 32) ++I;
    const size_t Start = I;
    while (I < ALine.size() && static_cast<unsigned char>(ALine[I]) > 32) ++I;
    if (I > Start) Words.emplace_back(ALine.substr(Start, I - Start));
  }
  return Words;
}

bool ReadWholeNumber(std::string_view AText, int& AValue) {
  const std::string Text = Trim(AText);
  std::string_view Digits = Text;
  // from_chars accepts a minus sign but no plus.
  if (!Digits.empty() && Digits.front() == '+') Digits.remove_prefix(1);
  if (Digits.empty() || Digits.front() == '+') return false;
  int Value = 0;
  const auto Result = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  // The end pointer must reach the end of the text, or "12a" would pass as 12. AValue stays
  // untouched on failure.
  if (Result.ec != std::errc() || Result.ptr != Digits.data() + Digits.size()) return false;
  AValue = Value;
  return true;
}

void RaiseSurfaceFormatError(std::string_view AFormat, int ALine, const std::string& AText) {
  throw EReadError(std::string(AFormat) + " Format Error (Line " + std::to_string(ALine) + "): " + AText);
}

} // namespace hulvane
