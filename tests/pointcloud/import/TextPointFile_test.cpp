// Column text files of points: the fields of a line, the separator and column count found from
// the first lines, and which column assignments are valid.
#include <gtest/gtest.h>

#include <fstream>

#include "PcdbFiles.h"
#include "foundation/Exception.h"
#include "pointcloud/import/TextPointFile.h"

namespace hulvane {
namespace {

using Fields = std::vector<std::string>;

TEST(TextPointFile, LinesSplitIntoFields) {
  struct TCase {
    const char* Line;
    TCloudPointFileSeparator Separator;
    Fields Expected;
  } Cases[] = {
      {"1.5,2,3", fsComma, {"1.5", "2", "3"}},
      {"1, 2,  3", fsComma, {"1", "2", "3"}},
      {"1,2,3,", fsComma, {"1", "2", "3", ""}},
      {"1,,3", fsComma, {"1", "", "3"}},
      {"\"a,b\",\"say \"\"hi\"\"\",3", fsComma, {"a,b", "say \"hi\"", "3"}},
      {"1  2\t3   4", fsSpace, {"1", "2", "3", "4"}},
      {"  7 \"x y\" 9  ", fsSpace, {"7", "x y", "9"}},
      {"", fsSpace, {}},
      {"", fsComma, {}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(SplitPointLine(C.Line, C.Separator), C.Expected) << C.Line;
}

TEST(TextPointFile, TheSeparatorAndTheColumnsComeFromTheFirstLines) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    TCloudPointFileSeparator Separator;
    int Columns;
  } Cases[] = {
      {"commas", {"1,2,3", "4,5,6", "7,8,9"}, fsComma, 3},
      {"blanks with colour", {"1 2 3 255 0 0", "4 5 6 0 255 0", "7 8 9"}, fsSpace, 6},
      // A tie goes to the smaller count; nine or more fields are not counted.
      {"tie", {"1 2 3", "1 2 3 4", "1 2 3 4", "1 2 3", "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 9"},
       fsSpace, 3},
      {"one field each", {"1 2 3", "x", "1 2", "end"}, fsSpace, 1},
      // The continuation mark counts like any line: two blank-separated words.
      {"continued", {"1 2", "1 2 3", FileContinuesLine.data()}, fsSpace, 2},
  };
  for (const TCase& C : Cases) {
    const TCloudPointFileAnalysis A = AnalyseTextPointLines(C.Lines);
    EXPECT_EQ(A.Separator, C.Separator) << C.Name;
    EXPECT_EQ(A.Columns, C.Columns) << C.Name;
    EXPECT_EQ(A.XColumn, C.Columns >= 3 ? 0 : -1) << C.Name;
    EXPECT_EQ(A.ZColumn, C.Columns >= 3 ? 2 : -1) << C.Name;
    EXPECT_EQ(A.RedColumn, -1) << C.Name;
    EXPECT_EQ(A.Color, fcNone) << C.Name;
  }
}

TEST(TextPointFile, MixedOrMissingSeparatorsAreRefused) {
  struct TCase {
    std::vector<std::string> Lines;
    const char* Message;
  } Cases[] = {
      {{"1, 2, 3", "4,5,6", "end"}, "File contains comma and spaces"},
      {{"1,2,3", "4 5 6", "end"}, "File contains comma and spaces"},
      {{"1\t2\t3", "4\t5\t6", "end"}, "Unable to find any sensible data"},
      {{}, "Unable to find any sensible data"},
  };
  for (const TCase& C : Cases) {
    try {
      AnalyseTextPointLines(C.Lines);
      ADD_FAILURE() << "no error for " << C.Message;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST(TextPointFile, AFileIsPreviewedByItsFirstLines) {
  test::TTestFolder Folder;
  const std::string Name = Folder.PathOf("scan.txt");
  {
    std::ofstream F(Name, std::ios::binary);
    for (int I = 0; I < 150; ++I) F << I << "," << I * 2 << "," << I * 3 << ",10,20,30\r\n";
  }
  const std::vector<std::string> Lines = ReadTextFileLines(Name, 100);
  ASSERT_EQ(Lines.size(), 101u);
  EXPECT_EQ(Lines[0], "0,0,0,10,20,30");
  EXPECT_EQ(Lines[100], FileContinuesLine);
  const TCloudPointFileAnalysis A = AnalyseTextPointFile(Name);
  EXPECT_EQ(A.Separator, fsComma);
  EXPECT_EQ(A.Columns, 6);
  EXPECT_EQ(ReadTextFileLines(Name, 200).size(), 150u);
  EXPECT_THROW(ReadTextFileLines(Folder.PathOf("absent.txt"), 10), Exception);
}

TEST(TextPointFile, ColumnAssignments) {
  struct TCase {
    const char* Name;
    int X, Y, Z, R, G, B, I;
    bool Valid;
  } Cases[] = {
      {"xyz", 0, 1, 2, -1, -1, -1, -1, true},
      {"no z", 0, 1, -1, -1, -1, -1, -1, false},
      {"rgb", 0, 1, 2, 3, 4, 5, -1, true},
      {"red alone", 0, 1, 2, 3, -1, -1, -1, false},
      {"green and blue without red", 0, 1, 2, -1, 4, 5, -1, false},
      {"lone green", 0, 1, 2, -1, 4, -1, -1, true},
      {"intensity", 0, 1, 2, -1, -1, -1, 3, true},
      {"twice", 0, 1, 1, -1, -1, -1, -1, false},
      {"intensity on blue", 0, 1, 2, 3, 4, 5, 5, false},
  };
  for (const TCase& C : Cases) {
    TCloudPointFileAnalysis A;
    A.XColumn = C.X, A.YColumn = C.Y, A.ZColumn = C.Z;
    A.RedColumn = C.R, A.GreenColumn = C.G, A.BlueColumn = C.B, A.IntensityColumn = C.I;
    EXPECT_EQ(IsValidColumnAssignment(A), C.Valid) << C.Name;
    EXPECT_EQ(HasColourColumns(A), C.R >= 0 && C.G >= 0 && C.B >= 0) << C.Name;
    EXPECT_EQ(HasIntensityColumn(A), C.I >= 0) << C.Name;
  }
}

} // namespace
} // namespace hulvane
