#pragma once
// The tests' own reading of DXF text, independent of the program's writer: the file as group
// pairs (code line, value line, carriage returns kept apart) and as entities (a pair of code 0
// and everything up to the next one).
#include <string>
#include <vector>

#include "foundation/TestSupport.h"

namespace hulvane::testing {

struct TDxfPair {
  std::string CodeLine; // as written, e.g. " 10" or "  0"
  std::string Value;
  int Code() const { return std::stoi(CodeLine); }
};

struct TDxfEntity {
  std::string Name;
  std::vector<TDxfPair> Groups; // after the name
  // The values of a code, in order.
  std::vector<std::string> Values(int Code) const {
    std::vector<std::string> Result;
    for (const TDxfPair& P : Groups)
      if (P.Code() == Code) Result.push_back(P.Value);
    return Result;
  }
  bool Has(int Code) const { return !Values(Code).empty(); }
  std::string Value(int Code) const {
    const std::vector<std::string> V = Values(Code);
    return V.empty() ? std::string() : V.front();
  }
  double Number(int Code) const { return std::stod(Value(Code)); }
  int Integer(int Code) const { return std::stoi(Value(Code)); }
};

// Every line must end with CR LF; a line count that is odd fails the test.
inline std::vector<TDxfPair> ReadDxfPairs(const std::string& AText) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < AText.size()) {
    const size_t End = AText.find("\r\n", Start);
    EXPECT_NE(End, std::string::npos) << "a line without CR LF at " << Start;
    if (End == std::string::npos) break;
    Lines.push_back(AText.substr(Start, End - Start));
    Start = End + 2;
  }
  EXPECT_EQ(Lines.size() % 2, 0u);
  std::vector<TDxfPair> Pairs;
  for (size_t I = 0; I + 1 < Lines.size(); I += 2) Pairs.push_back({Lines[I], Lines[I + 1]});
  return Pairs;
}

inline std::vector<TDxfEntity> ReadDxfEntities(const std::string& AText) {
  std::vector<TDxfEntity> Entities;
  for (const TDxfPair& P : ReadDxfPairs(AText)) {
    if (P.Code() == 0) Entities.push_back({P.Value, {}});
    else if (!Entities.empty()) Entities.back().Groups.push_back(P);
  }
  return Entities;
}

// The entity names, in order.
inline std::vector<std::string> DxfNames(const std::vector<TDxfEntity>& AEntities) {
  std::vector<std::string> Names;
  for (const TDxfEntity& E : AEntities) Names.push_back(E.Name);
  return Names;
}

inline TMVector DxfPoint(const TDxfEntity& E, int Code = 10) {
  return {E.Number(Code), E.Number(Code + 10), E.Number(Code + 20)};
}

} // namespace hulvane::testing
