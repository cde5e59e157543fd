#pragma once
// A result table's copied text (tab-separated cells, CR LF rows) as rows of cell texts, for the
// tests that check what a user pastes from an analysis.
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {

inline std::vector<std::vector<std::string>> CopiedCells(const std::string& AText) {
  std::vector<std::vector<std::string>> Rows;
  std::istringstream In(AText);
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::vector<std::string> Cells;
    size_t Start = 0;
    for (size_t Tab; (Tab = Line.find('\t', Start)) != std::string::npos; Start = Tab + 1)
      Cells.push_back(Line.substr(Start, Tab - Start));
    Cells.push_back(Line.substr(Start));
    Rows.push_back(Cells);
  }
  return Rows;
}

} // namespace hulvane::testing
