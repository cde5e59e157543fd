/*
 * Cuts fields out of a scene node's text: one function finds a field's bracketed value, the other
 * splits such a value into words.
 */
#include "exchange/cad/SceneText.h"

#include <sstream>

#include "foundation/ZtWinTools.h"

namespace hulvane {

std::vector<std::string> SceneFieldWords(std::string AText) {
  for (char& C : AText)
    if (C == ',') C = ' ';
  std::istringstream In(AText);
  std::vector<std::string> Result;
  for (std::string W; In >> W;) Result.push_back(W);
  return Result;
}

std::string SceneField(const std::string& ABlock, const std::string& AUpperName) {
  const size_t At = UpperCase(ABlock).find(AUpperName);
  if (At == std::string::npos) return {};
  const std::string After = Trim(ABlock.substr(At + AUpperName.size()));
  if (After.empty()) return {};
  // Without a leading "[" the search skips ahead to the first "{", so a node name before the brace
  // is passed over.
  const char Open = After[0] == '[' ? '[' : '{', Close = Open == '[' ? ']' : '}';
  const size_t Start = After.find(Open);
  if (Start == std::string::npos) return {};
  int Depth = 0;
  for (size_t I = Start; I < After.size(); ++I) {
    if (After[I] == Open) ++Depth;
    if (After[I] == Close && --Depth == 0) return Trim(After.substr(Start + 1, I - Start - 1));
  }
  // An unclosed bracket yields all the remaining text.
  return Trim(After.substr(Start + 1));
}

} // namespace hulvane
