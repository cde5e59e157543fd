#include "pointcloud/import/TextPointFile.h"

#include <array>
#include <fstream>

#include "foundation/Exception.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

constexpr int AnalysedLines = 100;
constexpr int MostColumns = 8;

bool IsSeparatorCharacter(char C) { return static_cast<unsigned char>(C) <= ' '; }

// A quoted field from the opening quote at APos; APos ends after the closing quote.
std::string QuotedField(std::string_view ALine, size_t& APos) {
  std::string Field;
  ++APos;
  while (APos < ALine.size()) {
    if (ALine[APos] == '"') {
      if (APos + 1 < ALine.size() && ALine[APos + 1] == '"') {
        Field += '"';
        APos += 2;
        continue;
      }
      ++APos;
      break;
    }
    Field += ALine[APos++];
  }
  return Field;
}

} // namespace

std::vector<std::string> SplitPointLine(std::string_view ALine, TCloudPointFileSeparator ASeparator) {
  std::vector<std::string> Fields;
  size_t Pos = 0;
  const size_t N = ALine.size();
  if (ASeparator == fsSpace) {
    while (Pos < N) {
      while (Pos < N && IsSeparatorCharacter(ALine[Pos])) ++Pos;
      if (Pos >= N) break;
      if (ALine[Pos] == '"') {
        Fields.push_back(QuotedField(ALine, Pos));
      } else {
        const size_t Start = Pos;
        while (Pos < N && !IsSeparatorCharacter(ALine[Pos])) ++Pos;
        Fields.emplace_back(ALine.substr(Start, Pos - Start));
      }
    }
    return Fields;
  }
  while (Pos < N && ALine[Pos] == ' ') ++Pos;
  while (Pos < N) {
    std::string Field;
    if (ALine[Pos] == '"') {
      Field = QuotedField(ALine, Pos);
      while (Pos < N && ALine[Pos] != ',' && !IsSeparatorCharacter(ALine[Pos])) Field += ALine[Pos++];
    } else {
      const size_t Start = Pos;
      while (Pos < N && ALine[Pos] != ',' && !IsSeparatorCharacter(ALine[Pos])) ++Pos;
      Field = std::string(ALine.substr(Start, Pos - Start));
    }
    Fields.push_back(std::move(Field));
    if (Pos >= N) break;
    const bool Comma = ALine[Pos] == ',';
    ++Pos;
    while (Pos < N && ALine[Pos] == ' ') ++Pos;
    // A comma that ends the line leaves one empty field after it.
    if (Comma && Pos >= N) Fields.emplace_back();
  }
  return Fields;
}

std::vector<std::string> ReadTextFileLines(const std::string& AFileName, int ACount) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError("Unable to open the file " + AFileName);
  std::vector<std::string> Lines;
  std::string Line;
  while (static_cast<int>(Lines.size()) < ACount && std::getline(F, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  if (!Lines.empty() && std::getline(F, Line)) Lines.emplace_back(FileContinuesLine);
  return Lines;
}

TCloudPointFileAnalysis AnalyseTextPointLines(const std::vector<std::string>& ALines) {
  bool Blank = false, Comma = false;
  // The last line is the file's continuation mark or may be cut short: only the others decide.
  for (size_t I = 0; I + 1 < ALines.size() && !(Blank && Comma); ++I) {
    const std::string Line = Trim(ALines[I]);
    if (Line.empty()) continue;
    Blank = Blank || Line.find(' ') != std::string::npos;
    Comma = Comma || Line.find(',') != std::string::npos;
  }
  if (Blank && Comma) throw Exception("File contains comma and spaces");
  if (!Blank && !Comma) throw Exception("Unable to find any sensible data");
  TCloudPointFileAnalysis Result;
  Result.Separator = Comma ? fsComma : fsSpace;
  std::array<int, MostColumns + 1> LinesWith{};
  for (const std::string& Line : ALines) {
    const size_t Count = SplitPointLine(Line, Result.Separator).size();
    if (Count >= 1 && Count <= MostColumns) ++LinesWith[Count];
  }
  for (int C = 1; C <= MostColumns; ++C)
    if (LinesWith[C] > 0 && LinesWith[C] > LinesWith[Result.Columns]) Result.Columns = C;
  if (Result.Columns >= 3) {
    Result.XColumn = 0;
    Result.YColumn = 1;
    Result.ZColumn = 2;
  }
  return Result;
}

TCloudPointFileAnalysis AnalyseTextPointFile(const std::string& AFileName) {
  return AnalyseTextPointLines(ReadTextFileLines(AFileName, AnalysedLines));
}

bool HasColourColumns(const TCloudPointFileAnalysis& ARules) {
  return ARules.RedColumn >= 0 && ARules.GreenColumn >= 0 && ARules.BlueColumn >= 0;
}

bool HasIntensityColumn(const TCloudPointFileAnalysis& ARules) { return ARules.IntensityColumn >= 0; }

bool IsValidColumnAssignment(const TCloudPointFileAnalysis& ARules) {
  if (ARules.XColumn < 0 || ARules.YColumn < 0 || ARules.ZColumn < 0) return false;
  const bool GreenAndBlue = ARules.GreenColumn >= 0 && ARules.BlueColumn >= 0;
  if (ARules.RedColumn >= 0 ? !GreenAndBlue : GreenAndBlue) return false;
  const int32_t Columns[] = {ARules.XColumn,     ARules.YColumn,    ARules.ZColumn,        ARules.RedColumn,
                             ARules.GreenColumn, ARules.BlueColumn, ARules.IntensityColumn};
  for (size_t I = 0; I < std::size(Columns); ++I)
    for (size_t J = I + 1; J < std::size(Columns); ++J)
      if (Columns[I] >= 0 && Columns[I] == Columns[J]) return false;
  return true;
}

} // namespace hulvane
