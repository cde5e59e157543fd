#pragma once
// A text file read line by line, each line trimmed and cut at an optional comment marker, with a
// wrap-around search.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hulvane {

class TFileLoader {
public:
  // Replaces the lines by the file's; Line becomes 1. Raises when the file cannot be read.
  void LoadFromFile(const std::string& fileName);
  // The lines themselves, replacing any loaded; Line becomes 1.
  void SetText(std::string_view text);
  void Reset() { FLine = 1; }
  // True when every line has been read.
  bool eof() const { return FLine > Count(); }
  // The next line, cleaned; Line advances. Empty after the last line.
  std::string Readline();
  // The next line, cleaned, without advancing. Empty after the last line.
  std::string NextLine() const;
  // Searches from the current line to the end, then from the first line up to where the search
  // began. A hit leaves the reader after the line found; a miss leaves Line where it was.
  bool FindString(std::string_view text, bool caseSensitive);

  int32_t Count() const { return static_cast<int32_t>(FLines.size()); }
  const std::vector<std::string>& Lines() const { return FLines; }
  const std::string& CurrentLine() const { return FCurrentLine; }
  // 1-based number of the next line to read.
  int32_t Line() const { return FLine; }
  void SetLine(int32_t line) { FLine = line; }
  const std::string& FileName() const { return FFileName; }
  const std::string& RemStr() const { return FRemStr; }
  void SetRemStr(std::string marker) { FRemStr = std::move(marker); }

private:
  std::string Clean(const std::string& line) const;
  std::vector<std::string> FLines;
  std::string FRemStr;
  int32_t FLine = 1;
  std::string FFileName;
  std::string FCurrentLine;
};

} // namespace hulvane
