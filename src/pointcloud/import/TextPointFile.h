#pragma once
// Column text files of points, as scanners and survey systems export them: one point per line,
// its coordinates and optionally a colour or an intensity, separated by blanks or by commas. The
// first lines are looked at to find the separator and the number of columns; the user then says
// which column holds which value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pointcloud/CloudPoints.h"

namespace hulvane {
class IProgress;
}

namespace hulvane {

enum TCloudPointFileColor : uint8_t { fcNone, fcColour, fcIntensity };

struct TCloudPointFileAnalysis {
  TCloudPointFileSeparator Separator = fsSpace;
  TCloudPointFileColor Color = fcNone;
  int32_t Columns = 0;
  int32_t XColumn = -1, YColumn = -1, ZColumn = -1;
  int32_t RedColumn = -1, GreenColumn = -1, BlueColumn = -1;
  int32_t IntensityColumn = -1;
  double ColorMax = 255, ColorMin = 0;
  double IntensityMax = 1, IntensityMin = 0;
};

// The line shown after the preview's lines when the file holds more.
inline constexpr std::string_view FileContinuesLine = "...File Continues...";

// The fields of a line. Commas: a comma ends a field, so does any character at or below the blank
// (blanks after it are skipped), and a comma ending the line adds an empty field. Blanks: fields
// are runs of characters above the blank. In both, a field beginning with a double quote runs to
// its closing quote, a doubled quote inside standing for one.
std::vector<std::string> SplitPointLine(std::string_view ALine, TCloudPointFileSeparator ASeparator);
// Up to ACount lines of the file, then FileContinuesLine when it holds more. Raises EInOutError
// when the file cannot be opened.
std::vector<std::string> ReadTextFileLines(const std::string& AFileName, int ACount);
// The separator and the number of columns from the first 100 lines; X, Y and Z on the first three
// fields when there are at least three. Raises "File contains comma and spaces" and "Unable to
// find any sensible data".
TCloudPointFileAnalysis AnalyseTextPointFile(const std::string& AFileName);
// The same for lines already read.
TCloudPointFileAnalysis AnalyseTextPointLines(const std::vector<std::string>& ALines);
// X, Y and Z assigned; red with both green and blue or without the pair; no column twice.
bool IsValidColumnAssignment(const TCloudPointFileAnalysis& ARules);
bool HasColourColumns(const TCloudPointFileAnalysis& ARules);
bool HasIntensityColumn(const TCloudPointFileAnalysis& ARules);
// The roles a column can be given, as the column page offers them.
inline constexpr std::string_view ColumnRoleNames[] = {"Not Used", "X",    "Y",        "Z",
                                                        "Red",      "Green", "Blue", "Intensity"};
// Gives field AField the role named (without regard to case): "X", "Y", "Z", "Red", "Green",
// "Blue", "Intensity". Every other role on that field loses it, so that a field holds one role;
// any other name ("Not Used") frees the field.
void AssignColumnRole(TCloudPointFileAnalysis& ARules, int32_t AField, std::string_view ARole);
// The caption of field AField's role, "Select..." when it has none.
std::string ColumnRoleCaption(const TCloudPointFileAnalysis& ARules, int32_t AField);
// The mapping a conversion applies: the chosen one while its columns are assigned, otherwise none
// (a mapping chosen before its columns were taken away again reads no field).
TCloudPointFileColor AppliedColour(const TCloudPointFileAnalysis& ARules);
// Why the rules cannot convert a file, or empty: a column assignment that is not valid or points
// past the fields of a line, or a colour or intensity range whose minimum equals its maximum.
std::string ConversionRulesProblem(const TCloudPointFileAnalysis& ARules);
// Writes every point line of the text file into a new point-cloud database file (created even when
// no line is a point line). Lines with another number of fields are passed over. A field that is
// not a number stops the conversion with TextToFloat's message; the file keeps the points written
// before. With a progress, messages tell the lines read and points found, the cancel is read after
// every line, and a cancelled conversion deletes the database file. Raises ConversionRulesProblem
// before anything is written.
void ConvertTextPointFile(const std::string& AFileName, const TCloudPointFileAnalysis& ARules,
                          const std::string& ADatabaseFileName, IProgress* AProgress);

} // namespace hulvane
