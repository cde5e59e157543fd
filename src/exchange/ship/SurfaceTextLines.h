#pragma once
// What the readers of the line-based surface and net files share: the file's lines, the words of
// a line, whole numbers that are checked rather than guessed, and format errors that name the
// format and the line.
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

// The lines of a text file without their line ends (LF or CR LF). Raises EInOutError "Cannot open
// file "<name>"" when the file cannot be read.
std::vector<std::string> ReadSurfaceTextLines(const std::string& AFileName);
// The lines of a text held in memory, split as the file reader splits them.
std::vector<std::string> SplitSurfaceTextLines(std::string_view AText);

// The runs of characters between blanks, tabs and control characters.
std::vector<std::string> SurfaceTextWords(std::string_view ALine);

// A whole number in decimal digits with an optional sign, nothing else (blanks around it are
// allowed); false for anything else and for numbers beyond 32 bits.
bool ReadWholeNumber(std::string_view AText, int& AValue);

// "<Format> Format Error (Line <n>): <text>", as an EReadError.
[[noreturn]] void RaiseSurfaceFormatError(std::string_view AFormat, int ALine, const std::string& AText);

} // namespace hulvane
