/*
 * Holds the writer and the reader of the BritFair text format to each other, and each to fixed
 * text. Several tests build sections in memory, save them with SaveToText and read the result into
 * a second TBritFairFile. The text runs name, curve type, then blocks of header, points and a
 * closing 0, up to a final 0 0 0. The fixture tests take the same road through a document and a
 * file on disk, where the selection decides whether anything is written.
 */
#include "exchange/ship/BritFair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/IoBritFair.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace britfair_tests {

using namespace hulvane;

// Splits at each newline. A final newline adds no empty entry, because the loop stops once Start
// reaches the end of the text, while blank lines in between are kept.
std::vector<std::string> BriLines(const std::string& AText) {
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start < AText.size()) {
    size_t End = AText.find('\n', Start);
    if (End == std::string::npos) End = AText.size();
    Result.push_back(AText.substr(Start, End - Start));
    Start = End + 1;
  }
  return Result;
}

std::string Printed(const char* AFormat, double A, double B) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, AFormat, A, B);
  return Buffer;
}

// The third number tells the two kinds of block apart: it repeats AW for the first piece of a
// section and is -999 for a piece that goes on after a knuckle.
std::string Header(int ACount, double AW, double AThird) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, " %3d %13.3f %13.3f", ACount, AW, AThird);
  return Buffer;
}

// Catches console output for as long as the object lives. The constructor notes the current
// console before putting itself in its place and the destructor puts the old one back, so
// instances must end in the reverse order of their creation. Write and Writeln each add one entry,
// whether or not the text ends a line.
struct TKeptConsole : IConsoleInterface {
  std::vector<std::string> Lines;
  IConsoleInterface* Saved;
  TKeptConsole() : Saved(GlobalConsole->Console()) { GlobalConsole->SetConsole(this); }
  ~TKeptConsole() override { GlobalConsole->SetConsole(Saved); }
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override { Lines.clear(); }
};

TEST(BritFairFile, InnerKnuckleCutsTheSectionAndReadsBack) {
  TBritFairFile File;
  TBritFairCurve* Curve = File.Add();
  Curve->SetW(12.5);
  for (int I = 0; I < 9; ++I) Curve->Add(0.25 * I, I * I * 0.1);
  // Point 5 closes the first block and opens the second, so nine points are written as 6 + 4 = 10
  // lines, with (1.25, 2.5) in both.
  Curve->GetPoint(5)->SetKnuckled(true);
  const std::vector<std::string> Lines = BriLines(File.SaveToText());
  std::vector<std::string> Expected = {"NONAME", " 1", Header(6, 12.5, 12.5)};
  for (int I = 0; I <= 5; ++I) Expected.push_back(Printed(" %13.3f %13.3f", 0.25 * I, I * I * 0.1));
  Expected.push_back("0");
  Expected.push_back(Header(4, 12.5, -999));
  for (int I = 5; I <= 8; ++I) Expected.push_back(Printed(" %13.3f %13.3f", 0.25 * I, I * I * 0.1));
  Expected.push_back("0");
  Expected.push_back(" 0 0 0");
  EXPECT_EQ(Lines, Expected);

  TBritFairFile Read;
  Read.AppendFromText(File.SaveToText());
  ASSERT_EQ(Read.Count(), 1);
  const TBritFairCurve* Back = Read.GetCurve(0);
  ASSERT_EQ(Back->Count(), 9);
  EXPECT_DOUBLE_EQ(Back->W(), 12.5);
  for (int I = 0; I < 9; ++I) {
    EXPECT_EQ(Back->GetPoint(I)->Knuckled(), I == 5) << I;
    // Three decimals are written, so a value may come back up to half of the last digit away.
    EXPECT_NEAR(Back->GetPoint(I)->V(), I * I * 0.1, 5e-4);
  }
}

TEST(BritFairFile, KnuckleFlagsAtTheEndsAreNotWritten) {
  TBritFairFile File;
  TBritFairCurve* Curve = File.Add();
  for (int I = 0; I < 4; ++I) Curve->Add(I, 1);
  Curve->First()->SetKnuckled(true);
  Curve->Last()->SetKnuckled(true);
  const std::vector<std::string> Lines = BriLines(File.SaveToText());
  // Name and type, one header, four points, the closing 0 and the final 0 0 0 make 9 lines. A cut
  // at either end would add another header and 0.
  EXPECT_EQ(Lines.size(), 2u + 1u + 4u + 1u + 1u) << "one segment";
  TBritFairFile Read;
  Read.AppendFromText(File.SaveToText());
  for (int I = 0; I < 4; ++I) EXPECT_FALSE(Read.GetCurve(0)->GetPoint(I)->Knuckled());
}

TEST(BritFairFile, ReaderTable) {
  {
    // A -999 header marks a knuckle and its repeated point is dropped; "0 0 0" ends the curves.
    TBritFairFile File;
    // The two blocks hold 2 + 2 points and share (1, 1), which leaves three, with the knuckle at
    // index 1. The block after 0 0 0 would make a second curve if it were read.
    File.AppendFromText("HULL\n 2\n 2 1.5 1.5\n 0,0 0\n 1 1\n0\n 2 1.5 -999\n 1 1\n 2 3\n0\n 0 0 0\n 1 5 5\n 9 9\n");
    EXPECT_EQ(File.Name(), "HULL");
    EXPECT_EQ(File.CurveType(), 2);
    ASSERT_EQ(File.Count(), 1);
    ASSERT_EQ(File.GetCurve(0)->Count(), 3);
    EXPECT_TRUE(File.GetCurve(0)->GetPoint(1)->Knuckled());
    // Type 2: curves at constant Y, points (U, W, V).
    TPolylineList Lines;
    File.AssignTo(Lines);
    const TRPoint* P = Lines.GetPolyline(0)->GetPoint(2);
    EXPECT_DOUBLE_EQ(P->X, 2);
    EXPECT_DOUBLE_EQ(P->Y, 1.5);
    EXPECT_DOUBLE_EQ(P->Z, 3);
  }
  {
    TBritFairFile File;
    try {
      File.AppendFromText("N\n 1\n 2 1 1\n 1 x\n");
      // Without this line the test would pass when nothing is thrown.
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Unable to convert string to number (x) Line 4");
    }
  }
}

// A right-angle chine turns by 90 degrees, a fair bilge by 10 at each point.
TEST(BritFairFile, KnuckleAngleTolerance) {
  TBritFairFile File;
  TBritFairCurve* Chine = File.Add();
  for (const auto& [U, V] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}) Chine->Add(U, V);
  TBritFairCurve* Bilge = File.Add();
  double Angle = 0;
  double U = 0;
  double V = 0;
  Bilge->Add(U, V);
  for (int I = 0; I < 6; ++I) {
    U += std::cos(Angle);
    V += std::sin(Angle);
    Bilge->Add(U, V);
    // The angle grows after the point is added, so the segments run at 0, 10, ... 50 degrees and
    // each of the points 1 to 5 turns by 10.
    Angle += 10 * std::numbers::pi / 180;
  }
  Bilge->Last()->SetKnuckled(true);
  // 25 degrees lies between the two turns: the 90 of the chine is flagged, the 10 of the bilge is
  // not.
  File.SetKnuckleAngleTolerance(25 * std::numbers::pi / 180);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Chine->GetPoint(I)->Knuckled(), I == 2) << I;
  for (int I = 0; I < 6; ++I) EXPECT_FALSE(Bilge->GetPoint(I)->Knuckled()) << I;
  EXPECT_TRUE(Bilge->Last()->Knuckled()) << "the end points keep their flags";
  // A second call judges the inner points afresh; with 5 degrees the turns of 10 now count as
  // knuckles.
  File.SetKnuckleAngleTolerance(5 * std::numbers::pi / 180);
  for (int I = 1; I < 6; ++I) EXPECT_TRUE(Bilge->GetPoint(I)->Knuckled()) << I;
}

TEST(BritFairFile, SectionOfFewerThanTwoPointsIsLeftOutWithAnInfoLine) {
  TKeptConsole Console;
  TBritFairFile File;
  File.Add()->SetW(1);
  TBritFairCurve* Single = File.Add();
  Single->SetW(2);
  Single->Add(1, 1);
  TBritFairCurve* Good = File.Add();
  Good->SetW(3);
  Good->Add(0, 0);
  Good->Add(1, 1);
  // Saved once only, since every save would report the two short sections again and upset the
  // count of console lines below.
  const std::string Text = File.SaveToText();
  TBritFairFile Read;
  Read.AppendFromText(Text);
  ASSERT_EQ(Read.Count(), 1);
  EXPECT_DOUBLE_EQ(Read.GetCurve(0)->W(), 3);
  ASSERT_EQ(Console.Lines.size(), 2u);
  EXPECT_EQ(Console.Lines[1], "Info: BritFair - the section at 2.000 has 1 point(s) and is left out");
}

class BritFairExchangeTest : public ::testing::Test {
protected:
  TGeometryInterface Doc;
  // The test's own name is part of the file name, so the tests of this fixture don't share a file.
  // Removing it in the destructor does no harm when no file was written.
  std::string Name = (std::filesystem::temp_directory_path() /
                      ("hulvane_bri_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".bri"))
                         .string();
  ~BritFairExchangeTest() override { std::filesystem::remove(Name); }
};

TEST_F(BritFairExchangeTest, ExportCleansSortsAndReadsBack) {
  auto List = std::make_unique<TGeoPList>();
  // Stored stern to bow reversed; the middle section has a repeated point and a collinear one.
  for (const double X : {8.0, 4.00049, 0.0}) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(X, 0, 0);
    // 1.0004 becomes 1.000 in the file. Unrounded, the middle section's slopes would differ
    // slightly, 0.9 / 0.4996 against 0.9 / 0.5.
    Line->Add(X, 1.0004, 0.2);
    if (X > 4 && X < 5) {
      Line->Add(X, 1.0004, 0.2);
      Line->Add(X, 1.5, 1.1);
    }
    Line->Add(X, 2, 2);
    List->PolyList().Add(std::move(Line));
  }
  TGeometry* Entity = Doc.Add(std::move(List));
  EXPECT_FALSE(CanExportBritFair(&Doc));
  Entity->SetSelected(true);
  EXPECT_TRUE(CanExportBritFair(&Doc));
  ExportBritFair(Name, Doc);
  TBritFairFile File;
  File.LoadFromFile(Name);
  ASSERT_EQ(File.Count(), 3);
  // The sections come out in ascending W, although they were stored as 8, 4.00049, 0.
  EXPECT_DOUBLE_EQ(File.GetCurve(0)->W(), 0);
  EXPECT_DOUBLE_EQ(File.GetCurve(1)->W(), 4.0);
  EXPECT_DOUBLE_EQ(File.GetCurve(2)->W(), 8);
  // (1, 0.2) -> (1.5, 1.1) -> (2, 2): slopes 0.9 / 0.5 on both sides, so (1.5, 1.1) goes.
  const TBritFairCurve* Middle = File.GetCurve(1);
  ASSERT_EQ(Middle->Count(), 3);
  EXPECT_DOUBLE_EQ(Middle->GetPoint(1)->U(), 1.0);
  EXPECT_DOUBLE_EQ(Middle->GetPoint(1)->V(), 0.2);

  TGeometryInterface Fresh;
  ImportBritFair(Name, Fresh);
  ASSERT_EQ(Fresh.Count(), 1);
  auto* Back = dynamic_cast<TGeoPList*>(Fresh.GetObject(0));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->GetName(), "NONAME");
  ASSERT_EQ(Back->PolyList().Count(), 3);
  EXPECT_DOUBLE_EQ(Back->PolyList().GetPolyline(2)->GetPoint(0)->X, 8);
}

TEST_F(BritFairExchangeTest, TwoSelectedEntitiesWriteNothing) {
  for (int I = 0; I < 2; ++I) {
    auto List = std::make_unique<TGeoPList>();
    auto Line = std::make_unique<TPolyline>();
    Line->Add(I, 0, 0);
    Line->Add(I, 1, 1);
    List->PolyList().Add(std::move(Line));
    Doc.Add(std::move(List))->SetSelected(true);
  }
  EXPECT_FALSE(CanExportBritFair(&Doc));
  EXPECT_FALSE(CanExportBritFair(nullptr));
  // Called in spite of the refusal above, to show that the export itself leaves no file behind
  // either.
  ExportBritFair(Name, Doc);
  EXPECT_FALSE(std::filesystem::exists(Name));
}

} // namespace britfair_tests
