/*
 * Turns column text files into point-cloud databases in two stages that share one
 * TCloudPointFileAnalysis. The analysis looks at the first lines, settles the separator and takes
 * the commonest field count as the number of columns; the role routines then move X, Y, Z, the
 * colours and the intensity among the fields. ConvertTextPointFile has the finished rules checked
 * by ConversionRulesProblem, reads the text line by line, splits it with the same SplitPointLine
 * the analysis used, and adds each line of the right field count as a point.
 */
#include "pointcloud/import/TextPointFile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

constexpr int AnalysedLines = 100;
// A line with more fields than this has no vote on the number of columns.
constexpr int MostColumns = 8;

// Without the cast, bytes from 128 up would be negative where char is signed and would split words
// holding accented letters.
bool IsSeparatorCharacter(char C) { return static_cast<unsigned char>(C) <= ' '; }

// A quoted field from the opening quote at APos; APos ends after the closing quote.
std::string QuotedField(std::string_view ALine, size_t& APos) {
  // The text "a""b" in quotes gives a"b. A field whose closing quote is missing runs to the end of
  // the line.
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

// A value of the range mapped onto a colour byte, values outside it limited to 0 or 255.
uint8_t MappedByte(double AValue, double AMin, double AMax) {
  // AMin and AMax must differ, which ConversionRulesProblem checks for the mapping in use. In the
  // range 0 to 1 a value of 0.25 gives 63.75 before rounding, and 2 is held at 255. A minimum
  // above the maximum reverses the scale.
  const double Scaled = std::clamp((AValue - AMin) / (AMax - AMin) * 255.0, 0.0, 255.0);
  return static_cast<uint8_t>(RoundToInteger(static_cast<float>(Scaled)));
}

// A number with one decimal in the user's decimal separator.
std::string UserDecimal(double AValue) {
  std::string Text = Format("%0.1f", AValue);
  std::replace(Text.begin(), Text.end(), '.', UserDecimalSeparator());
  return Text;
}

} // namespace

std::vector<std::string> SplitPointLine(std::string_view ALine, TCloudPointFileSeparator ASeparator) {
  std::vector<std::string> Fields;
  size_t Pos = 0;
  const size_t N = ALine.size();
  // Runs of blanks and tabs count as one separator and those at either end add nothing, so no
  // unquoted field is ever empty here.
  if (ASeparator == fsSpace) {
    while (Pos < N) {
      while (Pos < N && IsSeparatorCharacter(ALine[Pos])) ++Pos;
      if (Pos >= N) break;
      if (ALine[Pos] == '"') {
        // The field ends at its closing quote, so characters directly after the quote start the
        // next field; the comma branch below appends them to the same field instead.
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
  // Each separator ends exactly one field: "1,,2" gives 1, an empty field and 2, while "1, 2"
  // gives two fields because blanks after the comma are skipped.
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
    // The file is opened in binary mode, which leaves the carriage return of Windows line ends in
    // place.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  // After ACount lines this reads one more, only to learn whether the file goes on. When the loop
  // stopped at the end of the file the stream has already failed, so this read fails too and no
  // mark is added.
  if (!Lines.empty() && std::getline(F, Line)) Lines.emplace_back(FileContinuesLine);
  return Lines;
}

TCloudPointFileAnalysis AnalyseTextPointLines(const std::vector<std::string>& ALines) {
  bool Blank = false, Comma = false;
  // The last line is the file's continuation mark or may be cut short: only the others decide.
  for (size_t I = 0; I + 1 < ALines.size() && !(Blank && Comma); ++I) {
    // Trimmed first, so that indented lines or trailing blanks do not pass for blanks between
    // columns.
    const std::string Line = Trim(ALines[I]);
    if (Line.empty()) continue;
    Blank = Blank || Line.find(' ') != std::string::npos;
    Comma = Comma || Line.find(',') != std::string::npos;
  }
  // Blanks after commas count too: a file with lines such as "1, 2, 3" is refused here.
  if (Blank && Comma) throw Exception("File contains comma and spaces");
  if (!Blank && !Comma) throw Exception("Unable to find any sensible data");
  TCloudPointFileAnalysis Result;
  Result.Separator = Comma ? fsComma : fsSpace;
  // Indexed by field count. Entry 0 stays 0, so starting from Columns = 0 the first count found on
  // any line wins.
  std::array<int, MostColumns + 1> LinesWith{};
  // Unlike the separator test, this lets every line vote, the last one included. The continuation
  // mark splits into two fields and so gives one vote for two columns.
  for (const std::string& Line : ALines) {
    const size_t Count = SplitPointLine(Line, Result.Separator).size();
    if (Count >= 1 && Count <= MostColumns) ++LinesWith[Count];
  }
  // A later count must be strictly more frequent, so a tie goes to the smaller: 50 lines of 3
  // fields and 50 of 6 give 3 columns.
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
  // Without red, green and blue together are refused but one of them alone passes;
  // HasColourColumns then answers false and AppliedColour gives no colour.
  if (ARules.RedColumn >= 0 ? !GreenAndBlue : GreenAndBlue) return false;
  const int32_t Columns[] = {ARules.XColumn,     ARules.YColumn,    ARules.ZColumn,        ARules.RedColumn,
                             ARules.GreenColumn, ARules.BlueColumn, ARules.IntensityColumn};
  for (size_t I = 0; I < std::size(Columns); ++I)
    for (size_t J = I + 1; J < std::size(Columns); ++J)
      if (Columns[I] >= 0 && Columns[I] == Columns[J]) return false;
  return true;
}

namespace {

// The role fields in the order of their captions.
std::array<int32_t*, 7> RoleColumns(TCloudPointFileAnalysis& ARules) {
  return {&ARules.XColumn,   &ARules.YColumn,    &ARules.ZColumn,        &ARules.RedColumn,
          &ARules.GreenColumn, &ARules.BlueColumn, &ARules.IntensityColumn};
}

// Read side by side with RoleColumns by the same index: change both orders together, or a caption
// would set another role's column.
constexpr std::string_view RoleCaptions[] = {"X", "Y", "Z", "Red", "Green", "Blue", "Intensity"};

} // namespace

void AssignColumnRole(TCloudPointFileAnalysis& ARules, int32_t AField, std::string_view ARole) {
  const std::array<int32_t*, 7> Columns = RoleColumns(ARules);
  int32_t* Chosen = nullptr;
  for (size_t I = 0; I < Columns.size(); ++I)
    if (SameText(ARole, RoleCaptions[I])) Chosen = Columns[I];
  // Taking a role over frees its former field as well. With X on field 0 and Y on field 1, giving
  // "X" to field 1 leaves X on 1, Y unassigned and field 0 without a role.
  if (Chosen != nullptr) *Chosen = AField;
  for (int32_t* Column : Columns)
    if (Column != Chosen && *Column == AField) *Column = -1;
}

std::string ColumnRoleCaption(const TCloudPointFileAnalysis& ARules, int32_t AField) {
  // RoleColumns hands out pointers for writing, so it is given a copy of the constant rules.
  TCloudPointFileAnalysis Rules = ARules;
  const std::array<int32_t*, 7> Columns = RoleColumns(Rules);
  std::string Caption = "Select...";
  // Without the test on AField, a field of -1 would match every role that is not assigned.
  for (size_t I = 0; I < Columns.size(); ++I)
    if (*Columns[I] == AField && AField >= 0) Caption = std::string(RoleCaptions[I]);
  return Caption;
}

TCloudPointFileColor AppliedColour(const TCloudPointFileAnalysis& ARules) {
  if (ARules.Color == fcColour && !HasColourColumns(ARules)) return fcNone;
  if (ARules.Color == fcIntensity && !HasIntensityColumn(ARules)) return fcNone;
  return ARules.Color;
}

std::string ConversionRulesProblem(const TCloudPointFileAnalysis& ARules) {
  if (!IsValidColumnAssignment(ARules)) return "The X, Y and Z columns must be assigned, each column once";
  const int32_t Columns[] = {ARules.XColumn,     ARules.YColumn,    ARules.ZColumn,        ARules.RedColumn,
                             ARules.GreenColumn, ARules.BlueColumn, ARules.IntensityColumn};
  // Unassigned roles are -1 and pass. This check keeps the indexes into Fields in
  // ConvertTextPointFile within the line; the message counts columns from 1.
  for (int32_t C : Columns)
    if (C >= ARules.Columns) return Format("Column %d is beyond the %d columns of a point line", C + 1, ARules.Columns);
  // Equal ends would divide by zero when the values are scaled onto the colour bytes.
  const TCloudPointFileColor Colour = AppliedColour(ARules);
  if (Colour == fcColour && ARules.ColorMin == ARules.ColorMax)
    return "The colour range needs a Maximum different from its Minimum";
  if (Colour == fcIntensity && ARules.IntensityMin == ARules.IntensityMax)
    return "The intensity range needs a Maximum different from its Minimum";
  return {};
}

void ConvertTextPointFile(const std::string& AFileName, const TCloudPointFileAnalysis& ARules,
                          const std::string& ADatabaseFileName, IProgress* AProgress) {
  // Checked, like the opening of the text below, before the output is created: a refused rule or a
  // missing text file leaves a database of that name as it was.
  if (const std::string Problem = ConversionRulesProblem(ARules); !Problem.empty()) throw Exception(Problem);
  const TCloudPointFileColor Colour = AppliedColour(ARules);
  std::ifstream Text(AFileName, std::ios::binary);
  if (!Text) throw EInOutError("Unable to open the file " + AFileName);
  bool Cancelled = false;
  uint64_t PointCount = 0;
  {
    TCloudPointOutputFile Output(ADatabaseFileName, 1000000, true);
    // Set before OpenFile, which already writes a header.
    if (Colour != fcNone) Output.SetHasColor(true);
    // A file without a single point line still becomes a database (with a header and no points).
    Output.OpenFile();
    // The header written on opening precedes the points' position; written again it names it, so
    // that a file left with no point still tells where points begin.
    Output.WriteHeader();
    uint64_t LineCount = 0;
    // The ends start the wrong way round so that the first intensity replaces both.
    double SmallestIntensity = 1e33, LargestIntensity = -1e33;
    std::string Line;
    while (std::getline(Text, Line)) {
      ++LineCount;
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      if (!Line.empty()) {
        const std::vector<std::string> Fields = SplitPointLine(Line, ARules.Separator);
        // Headings and remarks with another field count drop out here; one with the same count
        // goes on to TextToFloat.
        if (static_cast<int32_t>(Fields.size()) == ARules.Columns) {
          // Read in the order of X, Y, Z so that the first field that is no number is the one named.
          TCloudPoint Point;
          Point.X = static_cast<float>(TextToFloat(Fields[ARules.XColumn]));
          Point.Y = static_cast<float>(TextToFloat(Fields[ARules.YColumn]));
          Point.Z = static_cast<float>(TextToFloat(Fields[ARules.ZColumn]));
          if (Colour == fcColour) {
            Point.R = MappedByte(TextToFloat(Fields[ARules.RedColumn]), ARules.ColorMin, ARules.ColorMax);
            Point.G = MappedByte(TextToFloat(Fields[ARules.GreenColumn]), ARules.ColorMin, ARules.ColorMax);
            Point.B = MappedByte(TextToFloat(Fields[ARules.BlueColumn]), ARules.ColorMin, ARules.ColorMax);
          } else if (Colour == fcIntensity) {
            // The value as read goes into the range reported at the end; only the colour bytes use
            // the mapped and limited one.
            const double Intensity = TextToFloat(Fields[ARules.IntensityColumn]);
            SmallestIntensity = std::min(SmallestIntensity, Intensity);
            LargestIntensity = std::max(LargestIntensity, Intensity);
            Point.R = Point.G = Point.B = MappedByte(Intensity, ARules.IntensityMin, ARules.IntensityMax);
          }
          Output.Add(Point);
          ++PointCount;
          if (AProgress && PointCount % 1000 == 0) AProgress->SetMessage(Format("Found %d points", PointCount));
        }
      }
      // Empty and skipped lines count as well, so the progress keeps moving through a stretch
      // without points.
      if (AProgress && LineCount % 1000 == 0) {
        AProgress->SetMessage(FormatWithDecimalPoint("Read %d Lines, Processed %d points", LineCount, PointCount));
        PlatformServices().ProcessMessages();
      }
      if (AProgress && AProgress->GetCancel()) {
        Cancelled = true;
        break;
      }
    }
    Output.Close();
    if (AProgress) {
      std::string Message = Format("Processed %d points.", PointCount);
      AProgress->SetMessage(Message);
      if (Colour == fcIntensity)
        AProgress->SetMessage(Message + " Intensity Range " + UserDecimal(SmallestIntensity) + " - " +
                              UserDecimal(LargestIntensity));
    }
  }
  Text.close();
  // Asked again because a cancel may arrive after the last line. Output is already destroyed here,
  // so the file is closed before it is removed, and a failed delete is ignored.
  if (Cancelled || (AProgress && AProgress->GetCancel())) {
    std::error_code Ignored;
    std::filesystem::remove(ADatabaseFileName, Ignored);
  }
}

} // namespace hulvane
