// Column text files of points: the fields of a line, the separator and column count found from
// the first lines, and which column assignments are valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "PcdbFiles.h"
#include "WrittenDatabase.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Progress.h"
#include "foundation/ZtWinTools.h"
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

// Roles given one after another to the fields of a six-column file that starts as X, Y, Z.
TEST(TextPointFile, RolesGivenToColumnsMoveAndFree) {
  struct TStep {
    int Field;
    const char* Role;
    // X, Y, Z, red, green, blue, intensity after the step.
    int Expected[7];
  } Steps[] = {
      {5, "Blue", {0, 1, 2, -1, -1, 5, -1}},
      {5, "red", {0, 1, 2, 5, -1, -1, -1}},         // red onto blue's field frees blue; case ignored
      {3, "Blue", {0, 1, 2, 5, -1, 3, -1}},
      {3, "Not Used", {0, 1, 2, 5, -1, -1, -1}},    // frees the field
      {4, "X", {4, 1, 2, 5, -1, -1, -1}},           // X moves
      {0, "X", {0, 1, 2, 5, -1, -1, -1}},           // and back
      {1, "INTENSITY", {0, -1, 2, 5, -1, -1, 1}},   // intensity takes Y's field
      {2, "Select...", {0, -1, -1, 5, -1, -1, 1}},  // an unknown name frees as well
  };
  TCloudPointFileAnalysis A;
  A.Columns = 6, A.XColumn = 0, A.YColumn = 1, A.ZColumn = 2;
  for (const TStep& S : Steps) {
    SCOPED_TRACE(std::to_string(S.Field) + " " + S.Role);
    AssignColumnRole(A, S.Field, S.Role);
    const int Got[7] = {A.XColumn, A.YColumn, A.ZColumn, A.RedColumn, A.GreenColumn, A.BlueColumn,
                        A.IntensityColumn};
    EXPECT_TRUE(std::equal(std::begin(Got), std::end(Got), std::begin(S.Expected)));
    // The captions name each field's one role.
    const char* Names[7] = {"X", "Y", "Z", "Red", "Green", "Blue", "Intensity"};
    for (int Field = 0; Field < 6; ++Field) {
      std::string Expected = "Select...";
      for (int R = 0; R < 7; ++R)
        if (S.Expected[R] == Field) Expected = Names[R];
      EXPECT_EQ(ColumnRoleCaption(A, Field), Expected) << Field;
    }
  }
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// Cancels once it was told ACancelAfter messages (never with -1).
class TMessageProgress : public IProgress {
public:
  explicit TMessageProgress(int ACancelAfter = -1) : FCancelAfter(ACancelAfter) {}
  int32_t GetProgress() override { return 0; }
  void SetProgress(int32_t) override {}
  std::string GetMessage() override { return Messages.empty() ? std::string() : Messages.back(); }
  void SetMessage(const std::string& Val) override { Messages.push_back(Val); }
  std::string GetCaption() override { return {}; }
  void SetCaption(const std::string&) override {}
  bool GetCancel() override { return FCancelAfter >= 0 && static_cast<int>(Messages.size()) >= FCancelAfter; }
  void BeginProgress() override {}
  void EndProgress() override {}
  bool Saw(const std::string& AMessage) const {
    return std::find(Messages.begin(), Messages.end(), AMessage) != Messages.end();
  }
  std::vector<std::string> Messages;

private:
  int FCancelAfter;
};

uint8_t ExpectedByte(double AValue, double AMin, double AMax) {
  const double Scaled = std::clamp((AValue - AMin) / (AMax - AMin) * 255.0, 0.0, 255.0);
  return static_cast<uint8_t>(std::nearbyint(static_cast<float>(Scaled)));
}

void WriteText(const std::string& AName, const std::string& AText) {
  std::ofstream F(AName, std::ios::binary | std::ios::trunc);
  F << AText;
}

TEST(TextPointFileConversion, TheDatabaseHoldsThePointLinesOfTheText) {
  // Each file mixes point lines with lines that are passed over (a title, an empty line, a line
  // of another field count); the expected points are worked out from the numbers written.
  struct TCase {
    const char* Name;
    TCloudPointFileSeparator Separator;
    TCloudPointFileColor Color;
    int Points;
    double ColourMin, ColourMax;
    unsigned Seed;
  } Cases[] = {
      {"commas, byte colours", fsComma, fcColour, 2500, 0, 255, 1},
      {"blanks, unit colours", fsSpace, fcColour, 700, 0, 1, 2},
      {"blanks, intensities", fsSpace, fcIntensity, 1200, 0, 4095, 3},
      {"commas, white", fsComma, fcNone, 3, 0, 255, 4},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TTestFolder Folder;
    const std::string TextName = Folder.PathOf("scan.txt"), DatabaseName = Folder.PathOf("scan.pcdb");
    std::mt19937 Random(C.Seed);
    std::uniform_real_distribution<double> Coordinate(-500, 500);
    // Colour values reach past both ends of the range so that limiting is measured too.
    const double Span = C.ColourMax - C.ColourMin;
    std::uniform_real_distribution<double> Value(C.ColourMin - 0.1 * Span, C.ColourMax + 0.1 * Span);
    const char* Sep = C.Separator == fsComma ? "," : "  ";
    std::string Text = "YardSurvey\n\n";
    std::vector<test::TStoredPoint> Expected;
    double SmallestIntensity = 1e33, LargestIntensity = -1e33;
    for (int I = 0; I < C.Points; ++I) {
      // Columns in the file: Z, a colour or intensity block, X, Y; six fields in all.
      const double X = Coordinate(Random), Y = Coordinate(Random), Z = Coordinate(Random);
      const double R = Value(Random), G = Value(Random), B = Value(Random);
      Text += Format("%0.4f%s%0.3f%s%0.3f%s%0.3f%s%0.4f%s%0.4f\r\n", Z, Sep, R, Sep, G, Sep, B, Sep, X, Sep, Y);
      test::TStoredPoint P{static_cast<float>(std::strtod(Format("%0.4f", X).c_str(), nullptr)),
                           static_cast<float>(std::strtod(Format("%0.4f", Y).c_str(), nullptr)),
                           static_cast<float>(std::strtod(Format("%0.4f", Z).c_str(), nullptr))};
      const double RR = std::strtod(Format("%0.3f", R).c_str(), nullptr);
      if (C.Color == fcColour) {
        P.R = ExpectedByte(RR, C.ColourMin, C.ColourMax);
        P.G = ExpectedByte(std::strtod(Format("%0.3f", G).c_str(), nullptr), C.ColourMin, C.ColourMax);
        P.B = ExpectedByte(std::strtod(Format("%0.3f", B).c_str(), nullptr), C.ColourMin, C.ColourMax);
      } else if (C.Color == fcIntensity) {
        SmallestIntensity = std::min(SmallestIntensity, RR);
        LargestIntensity = std::max(LargestIntensity, RR);
        P.R = P.G = P.B = ExpectedByte(RR, C.ColourMin, C.ColourMax);
      }
      Expected.push_back(P);
      if (I == 1) Text += Format("1%s2%s3\n", Sep, Sep);
    }
    WriteText(TextName, Text);

    TCloudPointFileAnalysis Rules = AnalyseTextPointFile(TextName);
    ASSERT_EQ(Rules.Columns, 6);
    ASSERT_EQ(Rules.Separator, C.Separator);
    Rules.XColumn = 4, Rules.YColumn = 5, Rules.ZColumn = 0;
    Rules.Color = C.Color;
    if (C.Color == fcIntensity) {
      Rules.IntensityColumn = 1;
      Rules.IntensityMin = C.ColourMin, Rules.IntensityMax = C.ColourMax;
    } else {
      Rules.RedColumn = 1, Rules.GreenColumn = 2, Rules.BlueColumn = 3;
      Rules.ColorMin = C.ColourMin, Rules.ColorMax = C.ColourMax;
    }
    TMessageProgress Progress;
    ConvertTextPointFile(TextName, Rules, DatabaseName, &Progress);

    const test::TWrittenDatabase D = test::ReadDatabase(DatabaseName);
    ASSERT_TRUE(D.Exists);
    ASSERT_EQ(D.Count, Expected.size());
    EXPECT_EQ(D.HasColor, C.Color != fcNone);
    float MinX = 1e30f, MaxX = -1e30f, MinY = 1e30f, MaxY = -1e30f, MinZ = 1e30f, MaxZ = -1e30f;
    for (const test::TStoredPoint& P : Expected) {
      MinX = std::min(MinX, P.X), MaxX = std::max(MaxX, P.X);
      MinY = std::min(MinY, P.Y), MaxY = std::max(MaxY, P.Y);
      MinZ = std::min(MinZ, P.Z), MaxZ = std::max(MaxZ, P.Z);
    }
    EXPECT_EQ(D.MinX, MinX);
    EXPECT_EQ(D.MaxX, MaxX);
    EXPECT_EQ(D.MinY, MinY);
    EXPECT_EQ(D.MaxY, MaxY);
    EXPECT_EQ(D.MinZ, MinZ);
    EXPECT_EQ(D.MaxZ, MaxZ);
    for (size_t I = 0; I < Expected.size() && I < D.Points.size(); I += std::max<size_t>(1, Expected.size() / 7)) {
      EXPECT_EQ(D.Points[I].X, Expected[I].X) << I;
      EXPECT_EQ(D.Points[I].Y, Expected[I].Y) << I;
      EXPECT_EQ(D.Points[I].Z, Expected[I].Z) << I;
      EXPECT_EQ(D.Points[I].R, Expected[I].R) << I;
      EXPECT_EQ(D.Points[I].G, Expected[I].G) << I;
      EXPECT_EQ(D.Points[I].B, Expected[I].B) << I;
    }
    std::string Final = Format("Processed %d points.", static_cast<int>(Expected.size()));
    if (C.Color == fcIntensity) {
      std::string Range = Format(" Intensity Range %0.1f - %0.1f", SmallestIntensity, LargestIntensity);
      std::replace(Range.begin(), Range.end(), '.', UserDecimalSeparator());
      Final += Range;
    }
    ASSERT_FALSE(Progress.Messages.empty());
    EXPECT_EQ(Progress.Messages.back(), Final);
    if (C.Points >= 1000) {
      EXPECT_TRUE(Progress.Saw("Found 1000 points"));
      // The title, the empty line and the short line are read but give no point.
      EXPECT_TRUE(Progress.Saw("Read 1000 Lines, Processed 997 points"));
    }
  }
}

TEST(TextPointFileConversion, RangesMapOntoColourBytes) {
  test::TTestFolder Folder;
  const std::string TextName = Folder.PathOf("range.txt"), DatabaseName = Folder.PathOf("range.pcdb");
  WriteText(TextName, "0 0 0 0.5 -1 2 0\n1 1 1 0 1 0.25 4095\n");
  TCloudPointFileAnalysis Rules = AnalyseTextPointFile(TextName);
  ASSERT_EQ(Rules.Columns, 7);
  Rules.RedColumn = 3, Rules.GreenColumn = 4, Rules.BlueColumn = 5, Rules.IntensityColumn = 6;
  Rules.Color = fcColour, Rules.ColorMin = 0, Rules.ColorMax = 1;
  ConvertTextPointFile(TextName, Rules, DatabaseName, nullptr);
  test::TWrittenDatabase D = test::ReadDatabase(DatabaseName);
  ASSERT_EQ(D.Points.size(), 2u);
  // Half of 255 rounds to the even 128; values outside the range are limited.
  EXPECT_EQ(D.Points[0].R, 128);
  EXPECT_EQ(D.Points[0].G, 0);
  EXPECT_EQ(D.Points[0].B, 255);
  EXPECT_EQ(D.Points[1].B, 64);

  Rules.Color = fcIntensity, Rules.IntensityMin = 0, Rules.IntensityMax = 4095;
  TMessageProgress Progress;
  ConvertTextPointFile(TextName, Rules, DatabaseName, &Progress);
  D = test::ReadDatabase(DatabaseName);
  ASSERT_EQ(D.Points.size(), 2u);
  EXPECT_EQ(D.Points[0].R, 0);
  EXPECT_EQ(D.Points[1].G, 255);
  const std::string Separator(1, UserDecimalSeparator());
  EXPECT_EQ(Progress.GetMessage(),
            "Processed 2 points. Intensity Range 0" + Separator + "0 - 4095" + Separator + "0");
}

TEST(TextPointFileConversion, RulesThatCannotConvertAreRefusedBeforeAFileIsMade) {
  // Equal range ends would divide by zero; a column past the fields of a line would be read out
  // of the line.
  struct TCase {
    const char* Name;
    TCloudPointFileColor Color;
    double Min, Max;
    int XColumn;
    const char* Message;
  } Cases[] = {
      {"colour range", fcColour, 10, 10, 0, "The colour range needs a Maximum different from its Minimum"},
      {"intensity range", fcIntensity, 3, 3, 0, "The intensity range needs a Maximum different from its Minimum"},
      {"column past the line", fcNone, 0, 1, 9, "Column 10 is beyond the 7 columns of a point line"},
      {"no X", fcNone, 0, 1, -1, "The X, Y and Z columns must be assigned, each column once"},
  };
  test::TTestFolder Folder;
  const std::string TextName = Folder.PathOf("p.txt"), DatabaseName = Folder.PathOf("p.pcdb");
  WriteText(TextName, "1 2 3 4 5 6 7\n8 9 10 11 12 13 14\n");
  for (const TCase& C : Cases) {
    TCloudPointFileAnalysis Rules = AnalyseTextPointFile(TextName);
    Rules.XColumn = C.XColumn;
    Rules.RedColumn = 3, Rules.GreenColumn = 4, Rules.BlueColumn = 5, Rules.IntensityColumn = 6;
    Rules.Color = C.Color;
    Rules.ColorMin = Rules.IntensityMin = C.Min;
    Rules.ColorMax = Rules.IntensityMax = C.Max;
    EXPECT_EQ(ConversionRulesProblem(Rules), C.Message) << C.Name;
    try {
      ConvertTextPointFile(TextName, Rules, DatabaseName, nullptr);
      ADD_FAILURE() << "converted: " << C.Name;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message) << C.Name;
    }
    EXPECT_FALSE(std::filesystem::exists(DatabaseName)) << C.Name;
  }
}

TEST(TextPointFileConversion, AMappingWithoutItsColumnsGivesWhitePoints) {
  test::TTestFolder Folder;
  const std::string TextName = Folder.PathOf("p.txt"), DatabaseName = Folder.PathOf("p.pcdb");
  WriteText(TextName, "1,2,3,9\n4,5,6,9\n");
  for (TCloudPointFileColor Color : {fcColour, fcIntensity}) {
    TCloudPointFileAnalysis Rules = AnalyseTextPointFile(TextName);
    Rules.Color = Color;
    // The range ends are equal too: with no columns to map they do not matter.
    Rules.ColorMin = Rules.ColorMax = Rules.IntensityMin = Rules.IntensityMax = 0;
    EXPECT_EQ(AppliedColour(Rules), fcNone);
    ConvertTextPointFile(TextName, Rules, DatabaseName, nullptr);
    const test::TWrittenDatabase D = test::ReadDatabase(DatabaseName);
    ASSERT_EQ(D.Points.size(), 2u);
    EXPECT_FALSE(D.HasColor);
    EXPECT_EQ(D.Points[1].X, 4);
    EXPECT_EQ(D.Points[1].R, 255);
    EXPECT_EQ(D.Points[1].B, 255);
  }
}

TEST(TextPointFileConversion, AHeaderRowStopsTheConversionAndTheFileKeepsWhatWasWritten) {
  struct TCase {
    const char* Text;
    uint64_t Kept;
    const char* Message;
  } Cases[] = {
      {"X,Y,Z\n1,2,3\n", 0, "Unable to convert string to number (X)"},
      {"1,2,3\n4,5,6\n7,y,9\n", 2, "Unable to convert string to number (y)"},
  };
  for (const TCase& C : Cases) {
    test::TTestFolder Folder;
    const std::string TextName = Folder.PathOf("h.txt"), DatabaseName = Folder.PathOf("h.pcdb");
    WriteText(TextName, C.Text);
    const TCloudPointFileAnalysis Rules = AnalyseTextPointFile(TextName);
    TMessageProgress Progress;
    try {
      ConvertTextPointFile(TextName, Rules, DatabaseName, &Progress);
      ADD_FAILURE() << "converted " << C.Text;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    const test::TWrittenDatabase D = test::ReadDatabase(DatabaseName);
    EXPECT_TRUE(D.Exists);
    EXPECT_EQ(D.Count, C.Kept);
  }
}

TEST(TextPointFileConversion, ACancelDeletesTheFileAndNoPointLineStillMakesOne) {
  test::TTestFolder Folder;
  const std::string TextName = Folder.PathOf("c.txt"), DatabaseName = Folder.PathOf("c.pcdb");
  std::string Text;
  for (int I = 0; I < 5000; ++I) Text += Format("%d %d %d\n", I, -I, 2 * I);
  WriteText(TextName, Text);
  const TCloudPointFileAnalysis Rules = AnalyseTextPointFile(TextName);
  // The first message comes at the thousandth point, the second at the thousandth line: the
  // conversion stops after that line.
  TMessageProgress Cancelling(2);
  ConvertTextPointFile(TextName, Rules, DatabaseName, &Cancelling);
  EXPECT_FALSE(std::filesystem::exists(DatabaseName));
  EXPECT_TRUE(Cancelling.Saw("Read 1000 Lines, Processed 1000 points"));
  EXPECT_EQ(Cancelling.GetMessage(), "Processed 1000 points.");

  // Lines of another field count only: a database with a header and no points.
  WriteText(TextName, "a b\n\n1 2 3 4\n");
  TCloudPointFileAnalysis Short = AnalyseTextPointFile(TextName);
  Short.Columns = 3, Short.XColumn = 0, Short.YColumn = 1, Short.ZColumn = 2;
  ConvertTextPointFile(TextName, Short, DatabaseName, nullptr);
  const test::TWrittenDatabase D = test::ReadDatabase(DatabaseName);
  EXPECT_TRUE(D.Exists);
  EXPECT_EQ(D.Count, 0u);
  // The program opens it as an empty dataset.
  TCloudPointPageFile Opened(DatabaseName);
  EXPECT_EQ(Opened.Count(), 0u);
}

} // namespace
} // namespace hulvane
