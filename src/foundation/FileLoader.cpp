/*
 * Holds a text as raw lines and hands them out one at a time. Cleaning happens at each read and
 * not at loading, so a marker changed later applies to every line read from then on.
 */
#include "foundation/FileLoader.h"

#include <fstream>

#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

void TFileLoader::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + fileName + "\"");
  // Reached only once the file is open, so a failed load leaves the earlier lines and position
  // intact.
  FFileName = fileName;
  FLine = 1;
  FLines.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FLines.push_back(std::move(line));
  }
}

void TFileLoader::SetText(std::string_view text) {
  FLines.clear();
  FLine = 1;
  size_t start = 0;
  // A final line break adds no empty line: "a\n" gives one line, as in LoadFromFile.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FLines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

std::string TFileLoader::Clean(const std::string& line) const {
  std::string s = Trim(line);
  if (!FRemStr.empty()) {
    // Trimming came first, so blanks before the marker stay: with marker "#", "a #b" gives "a ".
    const size_t at = s.find(FRemStr);
    if (at != std::string::npos) s.resize(at);
  }
  return s;
}

std::string TFileLoader::Readline() {
  if (FLine < 1 || eof()) {
    FCurrentLine.clear();
    if (FLine < 1) FLine = 1;
    return FCurrentLine;
  }
  FCurrentLine = Clean(FLines[static_cast<size_t>(FLine - 1)]);
  ++FLine;
  return FCurrentLine;
}

std::string TFileLoader::NextLine() const {
  if (FLine < 1 || eof()) return {};
  return Clean(FLines[static_cast<size_t>(FLine - 1)]);
}

bool TFileLoader::FindString(std::string_view text, bool caseSensitive) {
  const std::string wanted = caseSensitive ? std::string(text) : UpperCase(text);
  auto matches = [&](const std::string& line) {
    return (caseSensitive ? line : UpperCase(line)).find(wanted) != std::string::npos;
  };
  const int32_t start = FLine;
  while (!eof())
    if (matches(Readline())) return true;
  FLine = 1;
  while (FLine < start)
    if (matches(Readline())) return true;
  // Only the position is restored; FCurrentLine keeps the last line tried.
  FLine = start;
  return false;
}

} // namespace hulvane
