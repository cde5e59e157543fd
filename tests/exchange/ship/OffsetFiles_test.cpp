// Offsets exchanged as files of stations: yacht measurement offsets, the Wolfson Unit's lines file
// and the grids of thin-ship wave-resistance input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/ship/IoLFH.h"
#include "exchange/ship/IoMichlet.h"
#include "exchange/ship/IoOFF.h"
#include "exchange/ship/MichletFile.h"
#include "exchange/ship/OFFFile.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/WolfsonLFHFile.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/Surface.h"
#include "model/document/GeometryInterface.h"

namespace offset_files_tests {

using namespace hulvane;
namespace fs = std::filesystem;

// Gives a test its own empty document, headless services and a folder on disk. Files are made
// through Write() or by the exporters under PathOf(), and TearDown() removes them together with
// the folder.
class OffsetFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Entity classes and file interfaces are registered before a test touches the document, so
    // that the imports and the commands run by name have them at hand.
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    InstallFileInterfaces();
    SetPlatformServices(&Services);
    // The process id and the test name together keep test programs that run side by side from
    // sharing a folder.
    Folder = fs::temp_directory_path() / ("hulvane_offsets_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override {
    // The services are a member of the fixture and the form hook may capture locals of the test.
    // All three globals are cleared here so that none refers to an object that has gone by the
    // time the next test runs.
    SetPlatformServices(nullptr);
    OFFFileFormHook() = nullptr;
    OFFFileClock() = nullptr;
    fs::remove_all(Folder);
  }
  std::string PathOf(const std::string& AName) const { return (Folder / AName).string(); }
  std::string Write(const std::string& AName, const std::string& AText) const {
    // Binary mode keeps the line ends as given. The stream is a temporary, so the file is flushed
    // and closed at the end of this statement, before the path is handed to a reader.
    std::ofstream(PathOf(AName), std::ios::binary) << AText;
    return PathOf(AName);
  }
  // Makes one entity with a polyline for each inner list. The document takes ownership; the
  // pointer returned is for selecting or inspecting the entity and is good as long as the document
  // keeps it, so not past Doc.Clear().
  TGeoPList* AddList(const std::vector<std::vector<TMVector>>& ASections) {
    auto Entity = std::make_unique<TGeoPList>();
    for (const auto& Points : ASections) {
      auto Line = std::make_unique<TPolyline>();
      for (const TMVector& P : Points) Line->Add(P);
      Entity->PolyList().Add(std::move(Line));
    }
    return static_cast<TGeoPList*>(Doc.Add(std::move(Entity)));
  }
  THeadlessPlatformServices Services;
  TGeometryInterface Doc;
  fs::path Folder;
};

// A line end at the close of the text adds no empty last line, so the counts in the tests are the
// counts of lines written.
std::vector<std::string> LinesOf(const std::string& AText) {
  std::vector<std::string> Lines;
  std::istringstream S(AText);
  for (std::string L; std::getline(S, L);) Lines.push_back(L);
  return Lines;
}

// The comma-separated fields of a line, as a reader outside the program would cut them.
std::vector<std::string> Split(const std::string& ALine, char ASeparator = ',') {
  // Blanks are kept, so a test can check the padding of a field. An empty field after a final
  // separator is not returned.
  std::vector<std::string> Fields;
  std::istringstream S(ALine);
  for (std::string F; std::getline(S, F, ASeparator);) Fields.push_back(F);
  return Fields;
}

// ---------------------------------------------------------------------------------------------
// Yacht measurement offsets

TEST_F(OffsetFilesTest, OffsetsFileWrittenReadsBackTheSameStations) {
  // The time of writing goes into the first line of the file, so the clock is fixed to make that
  // line predictable.
  OFFFileClock() = [] { return TOFFDateTime{2026, 3, 4, 5, 6, 7}; };
  TOFFFile File;
  File.Measurer = "7";
  File.YachtName = "Boat One";
  File.Units = ouImperial;
  File.LOA = 12.5;
  File.SFJ = 1.25;
  File.SFBI = 5.5;
  for (size_t I = 0; I < 8; ++I) File.Params[I] = 0.5 * static_cast<double>(I);
  // Two stations: one TOFFSection with its identifiers and codes, one plain polyline.
  auto First = std::make_unique<TOFFSection>();
  First->SID = 3;
  First->SCD = -2;
  // Add returns the new point, which lets its code N be set in the same statement. The breadth has
  // six decimals on purpose: the file keeps four, so 0.123456 comes back as 0.1235.
  First->Add(1.5, 0.123456, -0.5)->N = 4;
  First->Add(1.5, 1.0, 0.75)->N = 1;
  File.Sections().Add(std::move(First));
  auto Second = std::make_unique<TPolyline>();
  Second->Add(4.25, 0.0, 0.0);
  Second->Add(4.25, 2.0, 1.0);
  Second->Add(4.25, 2.5, 2.0);
  File.Sections().Add(std::move(Second));
  File.SaveToFile(PathOf("round.off"));

  const std::vector<std::string> Lines = LinesOf(ReadFile(PathOf("round.off")));
  // Four header lines, then a line for each station followed by its points: 1 + 2 for the first
  // and 1 + 3 for the second, 11 in all.
  ASSERT_EQ(Lines.size(), 4u + 1 + 2 + 1 + 3);
  // The date is written day first with a two-digit year, so 2026, 3, 4 becomes 04/03/26. Imperial
  // units appear as 0, and the series date, not set above, is written as 0.
  EXPECT_EQ(Lines[0], " 05:06:07, 04/03/26,    7,   0,round.off,Boat One                ,    0 ");
  EXPECT_EQ(Lines[1], "  0.000,  0.500,  1.000,  1.500");
  EXPECT_EQ(Lines[3], "      2,12.500 ,  1.250, 5.500");
  EXPECT_EQ(Lines[4], "    1.5000,  2,  3, -2,   1");
  // A point is written height first: Z = -0.5, then Y rounded to 0.1235, then N. X is not
  // repeated, as it stands on the station line.
  EXPECT_EQ(Lines[5], "   -0.5000,    0.1235,  4");
  EXPECT_EQ(Lines[7], "    4.2500,  3,  0,  0,   2");

  TOFFFile Back;
  Back.LoadFromFile(PathOf("round.off"));
  EXPECT_EQ(Back.FileDateTime, (TOFFDateTime{2026, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Back.Measurer, "7");
  EXPECT_EQ(Back.Units, ouImperial);
  EXPECT_EQ(Back.YachtName, "Boat One");
  EXPECT_EQ(Back.SeriesDate, "0");
  EXPECT_DOUBLE_EQ(Back.LOA, 12.5);
  EXPECT_DOUBLE_EQ(Back.SFBI, 5.5);
  EXPECT_DOUBLE_EQ(Back.Params[7], 3.5);
  ASSERT_EQ(Back.Sections().Count(), 2);
  // The reader makes a TOFFSection for both stations, also for the one that was written from a
  // plain polyline.
  const auto* S0 = dynamic_cast<TOFFSection*>(Back.Sections().GetPolyline(0));
  const auto* S1 = dynamic_cast<TOFFSection*>(Back.Sections().GetPolyline(1));
  ASSERT_TRUE(S0 != nullptr && S1 != nullptr);
  EXPECT_EQ(S0->SID, 3);
  EXPECT_EQ(S0->SCD, -2);
  EXPECT_EQ(S1->SID, 0);
  ASSERT_EQ(S0->Count(), 2);
  ASSERT_EQ(S1->Count(), 3);
  EXPECT_DOUBLE_EQ(S0->GetPoint(0)->X, 1.5);
  EXPECT_DOUBLE_EQ(S0->GetPoint(0)->Y, 0.1235) << "four decimals";
  EXPECT_DOUBLE_EQ(S0->GetPoint(0)->Z, -0.5);
  EXPECT_EQ(S0->GetPoint(0)->N, 4);
  EXPECT_EQ(S0->GetPoint(1)->N, 1);
  EXPECT_DOUBLE_EQ(S1->GetPoint(2)->X, 4.25);
  EXPECT_DOUBLE_EQ(S1->GetPoint(2)->Y, 2.5);
  EXPECT_DOUBLE_EQ(S1->GetPoint(2)->Z, 2.0);
  // A comma typed in a name would split its field: it is written as a blank.
  Back.YachtName = "Boat, Two";
  std::stringstream Again;
  // A stream has no file name, so the one for the header is passed along.
  Back.SaveToStream(Again, "again.off");
  TOFFFile Third;
  Third.LoadFromStream(Again);
  // Two blanks: one in place of the comma and the one that followed it in the name.
  EXPECT_EQ(Third.YachtName, "Boat  Two");
  EXPECT_EQ(Third.SeriesDate, "0");
}

TEST_F(OffsetFilesTest, OffsetsUnitsAndBadFieldsOfTheFile) {
  const std::string Rest = "0,0,0,0\n0,0,0,0\n1,10,0,0\n2.0,1,0,0,1\n0.5,0.25,2\n";
  // The field is judged by its sign and not by a fixed code: 1 and 2 are taken as metric, 0 and -1
  // as imperial.
  const struct {
    const char* Units;
    TOFFUnits Expected;
  } Units[] = {{"0", ouImperial}, {"1", ouMetric}, {"2", ouMetric}, {"-1", ouImperial}};
  for (const auto& U : Units) {
    TOFFFile File;
    std::istringstream S(std::string(" 10:00:00, 01/02/03,1,") + U.Units + ",old.off,Yacht,1\n" + Rest);
    File.LoadFromStream(S);
    EXPECT_EQ(File.Units, U.Expected) << U.Units;
    EXPECT_EQ(File.YachtName, "Yacht");
  }
  // Errors name the line; the document gets nothing.
  const struct {
    const char* Name;
    std::string Text;
    std::string Message;
  } Bad[] = {
      {"point height", " 10:00:00, 01/02/03,1,1,a,b,c\n" + Rest.substr(0, Rest.size() - 11) + "0.5x,0.25,2\n",
       "Unable to convert string to number (0.5x), Line 6"},
      {"cut short", " 10:00:00, 01/02/03,1,1,a,b,c\n0,0,0,0\n0,0,0,0\n1,10,0,0\n2.0,3,0,0,1\n0.5,0.25,2\n",
       "Read beyond end of file, Line 7"},
      {"date", " 10:00, 01/02/03,1,1,a,b,c\n" + Rest, "'10:00, 01/02/03' is not a valid date and time, Line 1"},
  };
  for (const auto& B : Bad) {
    const std::string Name = Write("bad.off", B.Text);
    try {
      ImportIMS(Name, Doc);
      ADD_FAILURE() << B.Name;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), B.Message) << B.Name;
    }
    // The document is checked after each failure, so sections read before the bad line must not
    // have been added.
    EXPECT_EQ(Doc.Count(), 0) << B.Name;
  }
}

TEST_F(OffsetFilesTest, OffsetsImportGivesOneSectionList) {
  // Two stations, at X = 2.0 and 6.0. The point lines hold height and then breadth, so 1.5,2.5,0
  // in the second must become Y = 2.5 and Z = 1.5, with X taken from the station line.
  const std::string Name = Write("two.off", " 10:00:00, 01/02/03,1,1,a,b,c\n0,0,0,0\n0,0,0,0\n2,10,0,0\n"
                                            "2.0,2,0,0,1\n0.0,0.0,0\n1.0,1.5,0\n"
                                            "6.0,2,0,0,2\n0.0,0.0,0\n1.5,2.5,0\n");
  ImportIMS(Name, Doc);
  ASSERT_EQ(Doc.Count(), 1);
  const TPolylineList& List = dynamic_cast<TGeoPList&>(*Doc.GetObject(0)).PolyList();
  ASSERT_EQ(List.Count(), 2);
  EXPECT_DOUBLE_EQ(List.GetPolyline(1)->GetPoint(1)->X, 6.0);
  EXPECT_DOUBLE_EQ(List.GetPolyline(1)->GetPoint(1)->Y, 2.5);
  EXPECT_DOUBLE_EQ(List.GetPolyline(1)->GetPoint(1)->Z, 1.5);
}

TEST_F(OffsetFilesTest, OffsetsExportLimits) {
  // Makes ACount stations 0.1 apart with APoints points each, all points of a station at the same
  // X.
  const auto Sections = [](int ACount, int APoints) {
    std::vector<std::vector<TMVector>> Result(static_cast<size_t>(ACount));
    for (int S = 0; S < ACount; ++S)
      for (int P = 0; P < APoints; ++P) Result[static_cast<size_t>(S)].push_back(TMVector{S * 0.1, P * 0.01, P * 0.02});
    return Result;
  };
  // Both limits are inclusive: 77 stations of 47 points pass, one more of either is refused. The
  // message counts sections from 0, so the third one is called Section 2.
  const struct {
    const char* Name;
    int Count;
    int Points;
    int LongSection; // -1: none
    std::string Message;
  } Cases[] = {{"77 of 47", 77, 47, -1, ""},
               {"78 sections", 78, 2, -1, "Number of Sections exceed safe maximum (77)"},
               {"48 points on the first", 3, 2, 0, "Number of Points on Section 0 exceed safe maximum (47)"},
               {"48 points on the third", 3, 2, 2, "Number of Points on Section 2 exceed safe maximum (47)"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    auto Data = Sections(C.Count, C.Points);
    // Lengthens a single section to 48 points and leaves the others at two, so the message has to
    // name the right one.
    if (C.LongSection >= 0) Data[static_cast<size_t>(C.LongSection)] = Sections(1, 48)[0];
    AddList(Data);
    const std::string Name = PathOf("limits.off");
    // Removes what an earlier case wrote; otherwise the check at the end of the loop could find
    // the old file and not tell what this export did.
    fs::remove(Name);
    if (C.Message.empty()) {
      ExportIMSToFile(Name, Doc);
      const std::vector<std::string> Lines = LinesOf(ReadFile(Name));
      // Each of the 77 stations takes one line of its own and 47 lines of points, 48 together,
      // after the four header lines.
      EXPECT_EQ(Lines.size(), 4u + 77 * 48);
      EXPECT_EQ(std::stoi(Split(Lines[3])[0]), 77);
      continue;
    }
    try {
      ExportIMSToFile(Name, Doc);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    // A refused export must not leave a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(Name));
  }
}

TEST_F(OffsetFilesTest, OffsetsExportChoosesTheListAndAsksInTheForm) {
  AddList({{{0, 0, 0}, {0, 1, 1}}});
  // The second list has two sections and the first has one, so the count seen in the form below
  // tells which list was chosen.
  AddList({{{1, 0, 0}, {1, 1, 1}}, {{2, 0, 0}, {2, 1, 1}}});
  // Two lists, none selected: the message, nothing written.
  ExportIMS(Doc);
  ASSERT_EQ(Services.Messages.size(), 1u);
  EXPECT_EQ(Services.Messages[0],
            "A Entity to export was not found. Select the entity to export if there is more than one TPolylineList");
  // With the second selected, the form gets its sections; headless the form is cancelled.
  Doc.GetObject(1)->SetSelected(true);
  // The addresses are compared: the list found is the one inside the selected entity, not a copy.
  EXPECT_EQ(IMSExportList(Doc), &dynamic_cast<TGeoPList&>(*Doc.GetObject(1)).PolyList());
  ExportIMS(Doc);
  EXPECT_TRUE(fs::is_empty(Folder)) << "cancelled: nothing written";
  // The form sets the fields and the name: the file carries them.
  int Shown = 0;
  // Stands in for the form. It receives the file with its sections already filled in, may change
  // the header fields, hands the path back through AName, and returns true to go ahead with the
  // export.
  OFFFileFormHook() = [&](TOFFFile& AFile, std::string& AName) {
    ++Shown;
    EXPECT_EQ(AFile.Sections().Count(), 2);
    AFile.YachtName = "Selected";
    AFile.Units = ouImperial;
    AFile.LOA = 9;
    AName = PathOf("asked.off");
    return true;
  };
  ExportIMS(Doc);
  EXPECT_EQ(Shown, 1);
  const std::vector<std::string> Lines = LinesOf(ReadFile(PathOf("asked.off")));
  ASSERT_GE(Lines.size(), 4u);
  // The fields set in the form reach the file with their padding: the name is filled up with
  // blanks, imperial units are 0, the station count is 2 and the length has three decimals.
  EXPECT_EQ(Split(Lines[0])[5], "Selected                ");
  EXPECT_EQ(Split(Lines[0])[3], "   0");
  EXPECT_EQ(Split(Lines[3])[0], "      2");
  EXPECT_EQ(Split(Lines[3])[1], "9.000  ");
}

// ---------------------------------------------------------------------------------------------
// Wolfson Unit lines file

TEST_F(OffsetFilesTest, LinesFileReadingCases) {
  // A count may carry a fraction of zero, so 1.0 and 2.0 are read as counts while 1.5 is refused.
  // A section with a single point is valid in the file but makes no polyline, so the first case
  // ends with one polyline of three points out of two sections.
  const struct {
    const char* Name;
    std::string Text;
    int Entities;
    std::vector<int> Points; // of each polyline
    std::string Message;     // shown and raised
  } Cases[] = {
      {"one-point sections make no polyline", "HULL\n2\n1.0\n1\n0.0 0.0\n2.0\n3\n0 0\n1 1\n2 1.5\n", 1, {3}, ""},
      {"counts written with a fraction of zero", "HULL\n1.0\n2.5\n2.0\n0 0\n1 1\n", 1, {2}, ""},
      {"three numbers", "HULL\n1\n1.0\n2\n0 0\n1.0 2.0 3.0\n", 0, {},
       "Two values expected but found something else (1.0 2.0 3.0), Line 6"},
      {"bad count", "HULL\n1.5\n", 0, {}, "Section Count expected but found badly formatted integer (1.5), Line 2"},
      {"bad position", "HULL\n1\nfore\n", 0, {}, "Section Position expected but found badly formatted double (fore), Line 3"},
      {"bad point count", "HULL\n1\n1\n-2\n", 0, {},
       "Section Point Count expected but found badly formatted integer (-2), Line 4"},
      {"bad height", "HULL\n1\n1\n1\nz 1\n", 0, {}, "Point Z Position expected but found badly formatted double (z 1), Line 5"},
      {"bad breadth", "HULL\n1\n1\n1\n1 y\n", 0, {}, "Point Y Position expected but found badly formatted double (1 y), Line 5"},
      {"cut short", "HULL\n2\n1\n1\n1 1\n", 0, {}, "Section Position expected but found badly formatted double (), Line 6"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc.Clear();
    // The services live through all the cases, so messages from the previous one would spoil the
    // comparison.
    Services.Messages.clear();
    const std::string Name = Write("case.lfh", C.Text);
    if (C.Message.empty()) {
      ImportWolfsonLFH(Name, Doc);
      EXPECT_TRUE(Services.Messages.empty());
    } else {
      try {
        ImportWolfsonLFH(Name, Doc);
        ADD_FAILURE() << "no error";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), C.Message);
      }
      // A failure is told twice, with the same text: once shown through the platform services and
      // once raised to the caller.
      EXPECT_EQ(Services.Messages, std::vector<std::string>{C.Message});
    }
    ASSERT_EQ(Doc.Count(), C.Entities);
    // After a failure the document is empty, so there is no entity to look at below.
    if (C.Entities == 0) continue;
    auto& List = dynamic_cast<TGeoPList&>(*Doc.GetObject(0));
    // The first line of the file becomes the name of the entity.
    EXPECT_EQ(List.GetName(), "HULL");
    ASSERT_EQ(List.PolyList().Count(), static_cast<int>(C.Points.size()));
    for (int I = 0; I < List.PolyList().Count(); ++I)
      EXPECT_EQ(List.PolyList().GetPolyline(I)->Count(), C.Points[static_cast<size_t>(I)]);
  }
  // A file of no section, or of one-point sections only (the list made would be empty), holds
  // nothing to import.
  for (const char* Text : {"HULL\n0\n", "HULL\n1\n1.0\n1\n0.0 0.0\n"}) {
    SCOPED_TRACE(Text);
    Doc.Clear();
    try {
      ImportWolfsonLFH(Write("case.lfh", Text), Doc);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Wolfson LFH import - the file holds nothing to import");
    }
    EXPECT_EQ(Doc.Count(), 0);
  }
  // The points: station X, then half-breadth and height from "height half-breadth".
  Doc.Clear();
  // The station 2,5 has a decimal comma and is read as 2.5. The second point, 1.5 2, is height and
  // then breadth, so it must come out as X = 2.5, Y = 2, Z = 1.5.
  ImportWolfsonLFH(Write("p.lfh", "T\n1\n2,5\n2\n0.5 1.25\n1.5 2\n"), Doc);
  const TPolyline& Line = *dynamic_cast<TGeoPList&>(*Doc.GetObject(0)).PolyList().GetPolyline(0);
  ExpectVector(TMVector{2.5, 2, 1.5}, TMVector{Line.GetPoint(1)->X, Line.GetPoint(1)->Y, Line.GetPoint(1)->Z});
}

TEST_F(OffsetFilesTest, LinesFileExportSortsStartsLowAndRounds) {
  // Stations out of order, the first drawn from the deck down, coordinates with more decimals.
  TGeoPList* List = AddList({{{6.00049, 2.12345, 1.98765}, {6.00049, 1.5, 0.6}, {6.00049, 0.00011, 0.00004}},
                             {{1.0, 0.0, 0.1}, {1.0, 0.8, 0.5}, {1.0, 1.2, 1.7}},
                             {{3.5, 0.0, 0.0}, {3.5, 1.1, 0.3}, {3.5, 1.9, 1.4}}});
  // A second list makes the choice ambiguous. With neither selected the export must be
  // unavailable, and calling it anyway must raise an exception and write no file; selecting one
  // list settles it.
  AddList({{{9, 0, 0}, {9, 1, 1}}});
  EXPECT_FALSE(CanExportWolfsonLFH(&Doc));
  EXPECT_THROW(ExportWolfsonLFH(PathOf("none.lfh"), Doc), Exception);
  EXPECT_FALSE(fs::exists(PathOf("none.lfh")));
  List->SetSelected(true);
  EXPECT_TRUE(CanExportWolfsonLFH(&Doc));
  ExportWolfsonLFH(PathOf("hull.lfh"), Doc);
  // Read independently: stations ascending, each from its lowest point, at most three decimals.
  const std::vector<std::string> Lines = LinesOf(ReadFile(PathOf("hull.lfh")));
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], "hull");
  ASSERT_EQ(Lines[1], "3");
  std::vector<double> Stations;
  std::vector<std::vector<std::pair<double, double>>> Points; // (z, y)
  // Starts behind the heading and the station count, and then walks down the file: a station, its
  // number of points, and that many point lines.
  size_t L = 2;
  for (int S = 0; S < 3; ++S) {
    // A station fills one column of 15 characters; a point fills two, so it can be cut at
    // character 15 without looking for blanks.
    ASSERT_EQ(Lines[L].size(), 15u);
    Stations.push_back(std::stod(Lines[L++]));
    const int N = std::stoi(Lines[L++]);
    Points.emplace_back();
    for (int P = 0; P < N; ++P, ++L) {
      ASSERT_EQ(Lines[L].size(), 30u);
      Points.back().emplace_back(std::stod(Lines[L].substr(0, 15)), std::stod(Lines[L].substr(15)));
    }
  }
  // The list was drawn in the order 6.00049, 1.0, 3.5. The file has the stations ascending, and
  // 6.00049 is rounded to 6.0.
  EXPECT_EQ(Stations, (std::vector<double>{1.0, 3.5, 6.0}));
  // The station drawn first is now last and its points are turned round to start low. For the top
  // point, Z = 1.98765 becomes 1.988 and Y = 2.12345 becomes 2.123; the lowest point rounds to
  // zero in both.
  EXPECT_EQ(Points[2], (std::vector<std::pair<double, double>>{{0.0, 0.0}, {0.6, 1.5}, {1.988, 2.123}}));
  EXPECT_EQ(Points[0].front(), (std::pair<double, double>{0.1, 0.0}));
  // Read back: the same sections.
  TGeometryInterface Again;
  ImportWolfsonLFH(PathOf("hull.lfh"), Again);
  const TPolylineList& Back = dynamic_cast<TGeoPList&>(*Again.GetObject(0)).PolyList();
  ASSERT_EQ(Back.Count(), 3);
  for (int S = 0; S < 3; ++S) {
    ASSERT_EQ(Back.GetPolyline(S)->Count(), static_cast<int>(Points[static_cast<size_t>(S)].size()));
    for (int P = 0; P < Back.GetPolyline(S)->Count(); ++P) {
      const TRPoint& Q = *Back.GetPolyline(S)->GetPoint(P);
      EXPECT_DOUBLE_EQ(Q.X, Stations[static_cast<size_t>(S)]);
      // The pairs were collected in file order, so first is the height and second the breadth.
      EXPECT_DOUBLE_EQ(Q.Z, Points[static_cast<size_t>(S)][static_cast<size_t>(P)].first);
      EXPECT_DOUBLE_EQ(Q.Y, Points[static_cast<size_t>(S)][static_cast<size_t>(P)].second);
    }
  }
}

TEST_F(OffsetFilesTest, LinesFileWithPointsTooWideForTheirColumnsReadsBackAsWritten) {
  // A breadth of 83 digits filled its column and ran into the height before it: the point written
  // was one number, and the file written could not be read again.
  const std::string Far = "2" + std::string(82, '5') + ".0";
  // The second station is a tight case too: with four decimals -123456789.5000 and 1000000000.0000
  // have 15 characters each, which fills both columns and leaves no blank between the two numbers.
  const std::string Text = "HULL\n2\n1.0\n2\n0 0\n1.0 " + Far + " \n2.0\n2\n-123456789.5 1e9\n1.25 -0.5\n";
  TWolfsonLFHFile File;
  std::istringstream In(Text);
  // Here the reader answers with true or false and keeps its text in Error(), whereas
  // ImportWolfsonLFH raises an exception.
  ASSERT_TRUE(File.LoadFromStream(In));
  std::stringstream Written;
  File.SaveToStream(Written);
  TWolfsonLFHFile Again;
  ASSERT_TRUE(Again.LoadFromStream(Written)) << Again.Error();
  ASSERT_EQ(Again.FSections.Count(), 2);
  const std::vector<std::vector<std::pair<double, double>>> Expected = {{{0, 0}, {1.0, std::stod(Far)}},
                                                                        {{-123456789.5, 1e9}, {1.25, -0.5}}};
  for (int S = 0; S < 2; ++S) {
    const TWolfsonLFHSection& Section = *Again.FSections.GetSection(S);
    ASSERT_EQ(Section.Count(), 2);
    for (int P = 0; P < 2; ++P) {
      EXPECT_DOUBLE_EQ(Section.GetPoint(P).FZ, Expected[static_cast<size_t>(S)][static_cast<size_t>(P)].first);
      EXPECT_DOUBLE_EQ(Section.GetPoint(P).FY, Expected[static_cast<size_t>(S)][static_cast<size_t>(P)].second);
    }
  }
  // Points that fit keep their two columns of fifteen.
  EXPECT_NE(Written.str().find("\n         1.2500        -0.5000\n"), std::string::npos) << Written.str();
}

// ---------------------------------------------------------------------------------------------
// Thin-ship input grids

// A whole input file, with comments, blank lines and comment-only lines among the values.
std::string MichletText(int ANumU, int ANumV, const std::vector<std::vector<double>>& AOffsets, double ALength,
                        double ADraught) {
  // The values go by position, so their order here is the order the reader expects. Text after a
  // hash sign, blank lines and lines with just a comment are mixed in to show that they take up no
  // position.
  std::ostringstream T;
  T << "# run file\n1\n0 # sub type\n1\n0\n0\n1   # hulls\n\n";
  T << "9.81 # g\n1025\n1.19e-6\n0\n  2.5 # depth, comment\n1.2\n1.5e-5\n0\n0\n1\n10\n";
  T << "# speeds\n10\n0\n32\n1\n1.0\n1.0\n0\n";
  // The two counts fix the size of the offsets block further down: ANumU rows, one for each
  // station, with ANumV values each. A caller must pass a grid that agrees with them.
  T << ANumU << "\n" << ANumV << "  # waterlines\n0\n0, 0, 0\n";
  T << "0\n1\n0\n1\n1\n";             // sectorial
  T << "0\n1\n0\n1\n1\n1\n";          // rectangular
  T << "0\n1\n0\n0\n1\n0\n1\n1\n";    // beaches and walls
  for (const auto& Row : AOffsets) {
    for (size_t J = 0; J < Row.size(); ++J) T << (J > 0 ? ", " : "") << Row[J];
    T << "   # station\n";
  }
  // Length and draught follow the offsets, and the spacing of the grid is worked out from them.
  // The triple 1,2,3 comes back as the hull loading parameters, with FP3 = 3.
  T << "12\n" << ALength << "\n" << ADraught << "\n0\n0\n0\n1,2,3\n";
  // A count comes before its pairs: 2 trims, the second with angle 0.25, and later 1 heel.
  T << "0\n2\n1.0, 0.5\n2.0, 0.25\n0\n0\n1\n1\n3.0, 0.1\n0\n0\n";
  return T.str();
}

TEST_F(OffsetFilesTest, ThinShipGridBecomesAnEvenlySpacedMesh) {
  const struct {
    const char* Name;
    int NumU;
    int NumV;
    double Length;
    double Draught;
  } Cases[] = {{"5 by 3", 5, 3, 10, 1}, {"3 by 2", 3, 2, 6, 2}, {"one station", 1, 3, 4, 2}, {"one waterline", 4, 1, 6, 2},
               {"7 by 4", 7, 4, 12.6, 0.9}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::vector<double>> Offsets(static_cast<size_t>(C.NumU));
    // The offset 0.1 * I + 0.01 * J is different at each place in these grids, so mixed-up rows
    // and columns would show as wrong breadths.
    for (int I = 0; I < C.NumU; ++I)
      for (int J = 0; J < C.NumV; ++J) Offsets[static_cast<size_t>(I)].push_back(0.1 * I + 0.01 * J);
    Doc.Clear();
    ImportMichlet(Write("hull.mlt", MichletText(C.NumU, C.NumV, Offsets, C.Length, C.Draught)), Doc);
    ASSERT_EQ(Doc.Count(), 1);
    TMesh& Mesh = dynamic_cast<TGeoMesh&>(*Doc.GetObject(0)).Mesh();
    ASSERT_EQ(Mesh.NumU(), C.NumU);
    ASSERT_EQ(Mesh.NumV(), C.NumV);
    for (int I = 0; I < C.NumU; ++I)
      for (int J = 0; J < C.NumV; ++J) {
        // N stations leave N - 1 gaps: in the 7 by 4 case 12.6 / 6 = 2.1 between stations and 0.9
        // / 3 = 0.3 between waterlines. A single station or waterline has no gap to divide by and
        // lies at 0.
        const double X = C.NumU == 1 ? 0 : C.Length * I / (C.NumU - 1);
        const double Z = C.NumV == 1 ? 0 : C.Draught * J / (C.NumV - 1);
        const TMVector P = Mesh.VectorAt(I, J);
        EXPECT_NEAR(P.X, X, 1e-12);
        EXPECT_NEAR(P.Y, 0.1 * I + 0.01 * J, 1e-12);
        EXPECT_NEAR(P.Z, Z, 1e-12);
      }
  }
  // The named positions of the 5 by 3 grid.
  TMichletFile File;
  std::istringstream S(MichletText(5, 3, std::vector<std::vector<double>>(5, {0, 0, 0}), 10, 1));
  File.LoadFromStream(S);
  // The line has blanks in front of the number and a comma inside its comment; neither may change
  // the value or split it into two fields.
  EXPECT_DOUBLE_EQ(File.FWaterDepth, 2.5) << "value, blanks and a comment";
  EXPECT_EQ(File.FNumberofHulls, 1);
  EXPECT_EQ(File.FSkinFrictionMethod, msfITTC1957);
  EXPECT_EQ(File.FTrims.Count(), 2);
  EXPECT_DOUBLE_EQ(File.FTrims.GetSpeedAngle(1).FAngle, 0.25);
  EXPECT_EQ(File.FHeels.Count(), 1);
  EXPECT_DOUBLE_EQ(File.FHullLoadingParameters.FP3, 3);
  // The mesh starts without points; MichletGridToMesh gives it the size of the grid in the file.
  TMesh Mesh(0, 0);
  MichletGridToMesh(File, Mesh);
  // Five stations over a length of 10 lie 10 / 4 = 2.5 apart, and three waterlines over a draught
  // of 1 lie 1 / 2 = 0.5 apart.
  for (int I = 0; I < 5; ++I) EXPECT_DOUBLE_EQ(Mesh.VectorAt(I, 0).X, 2.5 * I);
  for (int J = 0; J < 3; ++J) EXPECT_DOUBLE_EQ(Mesh.VectorAt(0, J).Z, 0.5 * J);
  // A grid of one point lies at the origin's station and waterline (no division by zero).
  TMichletFile Single;
  std::istringstream One(MichletText(1, 1, {{0.75}}, 10, 1));
  Single.LoadFromStream(One);
  TMesh Point(0, 0);
  MichletGridToMesh(Single, Point);
  ExpectVector(TMVector{0, 0.75, 0}, Point.VectorAt(0, 0));
}

TEST_F(OffsetFilesTest, ThinShipErrorsNameTheLineAndAddNothing) {
  const std::string Good = MichletText(3, 2, {{0, 0}, {1, 1}, {0, 0}}, 6, 1);
  // Works on a copy and changes the first place where AFrom occurs. AFrom must be in the good
  // text: otherwise find gives npos and replace throws std::out_of_range.
  const auto Replace = [&](const std::string& AFrom, const std::string& ATo) {
    std::string T = Good;
    T.replace(T.find(AFrom), AFrom.size(), ATo);
    return T;
  };
  const struct {
    const char* Name;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"offsets short of a field", Replace("1, 1   #", "1   #"), "Unable to convert string to number (), Line "},
      {"a real that is no number", Replace("9.81 # g", "9.8.1 # g"), "Unable to convert string to number (9.8.1), Line 9"},
      {"no stations", Replace("3\n2  # waterlines", "0\n2  # waterlines"), "Number of stations (0) must lie between 1 and 1000"},
      {"too many waterlines", Replace("2  # waterlines", "100000  # waterlines"),
       "Number of waterlines (100000) must lie between 1 and 1000"},
      {"ends early", Good.substr(0, Good.find("12\n")), "Line "},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      ImportMichlet(Write("bad.mlt", C.Text), Doc);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      // Looks for a part of the message, because some cases give it without the line number at its
      // end.
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
    }
    EXPECT_EQ(Doc.Count(), 0);
  }
}

TEST_F(OffsetFilesTest, ThinShipExportOfADocumentWithoutAHullSaysWhyAndAsksNothing) {
  // A name lies ready for a file dialog. If the command without an argument opened one, the name
  // would be used up, so finding it still queued at the end shows that nothing was asked.
  Services.QueuedFileNames = {PathOf("never.mlt")};
  TConsoleLines Console;
  // Run once without a path and once with one; both must fail for want of a hull, before a file
  // name matters.
  Doc.Command("Objects.ExportMichlet");
  Doc.Command("Objects.ExportMichlet(\"" + PathOf("never2.mlt") + "\")");
  // Each command fails with the message (the command loop may repeat it with the line).
  const std::string Why = "Error: Michlet export - select one hull that offers hydrostatics";
  std::vector<std::string> Answers;
  // Keeps the echoed commands and the lines equal to the message, so that a repeat with a line
  // number added is left out. Cutting to 20 characters drops the path of the second command, which
  // differs from run to run.
  for (const std::string& L : Console.Lines)
    if (L.rfind("command: ", 0) == 0 || L == Why) Answers.push_back(L.substr(0, 20));
  EXPECT_EQ(Answers, (std::vector<std::string>{"command: Objects.Exp", "Error: Michlet expor", "command: Objects.Exp",
                                               "Error: Michlet expor"}))
      << ::testing::PrintToString(Console.Lines);
  EXPECT_EQ(Services.QueuedFileNames.size(), 1u) << "no file dialog";
  EXPECT_TRUE(fs::is_empty(Folder));
}

} // namespace offset_files_tests
