/*
 * Checks a text format for a hull and its compartments, each given as sections of points at a
 * station, first on the file model alone and then through a geometry document. The model tests
 * feed text through string streams and compare the objects, the error messages or the text written
 * again. The document tests import and export real files in a scratch folder, and read an exported
 * file back with the model to see what was written. Questions asked during an export are answered
 * from a queue that must be filled beforehand.
 */
#include "exchange/ship/Sus.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/IoSus.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace sus_tests {

using namespace hulvane;
namespace fs = std::filesystem;

// Lines joined with CR LF, as the file is written.
std::string Crlf(const std::vector<std::string>& ALines) {
  // The last line gets its CR LF as well, so an expected text must end with a line end just as the
  // written one does.
  std::string Text;
  for (const std::string& L : ALines) Text += L + "\r\n";
  return Text;
}

std::string Written(const TSusFile& AFile) {
  std::ostringstream S;
  AFile.SaveToStream(S);
  return S.str();
}

void Read(TSusFile& AFile, const std::string& AText) {
  std::istringstream S(AText);
  AFile.LoadFromStream(S);
}

// The folder name holds only the process id, so two of these alive at once would share one folder
// and the first to go would delete it under the other. Each test therefore keeps a single one at a
// time.
struct TScratch {
  fs::path Folder;
  TScratch() {
    Folder = fs::temp_directory_path() / ("hulvane_sus_" + std::to_string(::getpid()));
    fs::create_directories(Folder);
  }
  ~TScratch() {
    // With an error code the removal reports a failure instead of throwing, which would end the
    // program if it came out of a destructor.
    std::error_code E;
    fs::remove_all(Folder, E);
  }
  std::string Path(const std::string& AName) const { return (Folder / AName).string(); }
  std::string Text(const std::string& AName) const {
    std::ifstream F(Path(AName), std::ios::binary);
    std::stringstream S;
    S << F.rdbuf();
    return S.str();
  }
  void Write(const std::string& AName, const std::string& AText) const {
    // Binary mode keeps the line ends exactly as the test spells them. The temporary stream closes
    // at the end of the statement, so the file is complete when the reader opens it.
    std::ofstream(Path(AName), std::ios::binary) << AText;
  }
};

// Answers queued for the headless questions, dropped however the test ends.
struct TAnswers {
  // The queue and the message list belong to one shared service, not to this object. Both are
  // reset here, so that the count of questions starts at zero whatever ran before.
  explicit TAnswers(std::vector<TModalResult> AAnswers) {
    HeadlessPlatformServices().QueuedAnswers = std::move(AAnswers);
    HeadlessPlatformServices().Messages.clear();
  }
  ~TAnswers() {
    HeadlessPlatformServices().QueuedAnswers.clear();
    HeadlessPlatformServices().Messages.clear();
  }
  // A reference to the live list, not a copy: it has to be looked at while the answers object
  // still exists, as its destructor empties the list.
  static const std::vector<std::string>& Asked() { return HeadlessPlatformServices().Messages; }
};

// Hull of two sections, then the compartments.
const std::string HullOnly = "Test ship\n100 20 10 1\n2 0 0\n2 10.0 1\n0 0\n8 0\n2 90 1\n0 1\n7 1\n";

TEST(SusFile, ReadingTable) {
  struct TCase {
    const char* Name;
    std::string Text;
    // The hull counts as an object too, so a file with one compartment has 2.
    int Objects;
    bool Mirrored;        // of the last object
    std::string LastName; // of the last object
    bool HasMargin;
    TSusOptions Options;
  };
  // The third word of a section header is the symmetry flag: 1 mirrors a compartment, 2 does not,
  // and of several sections the last one decides. The ship line after B needs five words to count
  // as a ship definition; with fewer, only its compartment count is used and soShipInfo stays out
  // of the options.
  const std::vector<TCase> Cases = {
      {"lines 1 to 3 and the hull's sections: one mirrored hull, nothing else", HullOnly, 1, true, "Hull", false, {}},
      {"the hull's flag 2 is ignored", "T\n1 2 3 1\n1 0 0\n1 5 2\n1 1\n", 1, true, "Hull", false, {}},
      {"a compartment's name collapses runs of blanks", HullOnly + "B\n1\n1  0.850 0  Fore   Peak\tTank  \n1 5 2\n1 1\n", 2, false,
       "Fore Peak Tank", false, {}},
      {"a flag 1.0 is symmetric", HullOnly + "B\n1\n1 0.5 0 C\n1 5 1.0\n1 1\n", 2, true, "C", false, {}},
      {"a flag 2 is not", HullOnly + "B\n1\n1 0.5 0 C\n1 5 2\n1 1\n", 2, false, "C", false, {}},
      {"the last section's flag decides", HullOnly + "B\n1\n2 0.5 0 C\n1 5 2\n1 1\n1 6 1\n1 1\n", 2, true, "C", false, {}},
      {"an A block of 0 points keeps soA only", HullOnly + "A\n0\nB\n0\n", 1, true, "Hull", false, {soA}},
      {"an A block with points holds the margin line", HullOnly + "A\n2\n0 1 2\n10 1 3\nB\n0\n", 1, true, "Hull", true,
       {soA, soMarginLine}},
      {"a ship line of fewer than five words reads no ships", HullOnly + "B\n1 1 1 1\n1 0.5 0 C\n1 5 2\n1 1\n", 2, false, "C",
       false, {}},
      {"five words read the ship definition", HullOnly + "B\n1 1 1 0 0\n1 0.5 0 C\n1 5 2\n1 1\n", 2, false, "C", false,
       {soShipInfo}},
      {"C adds soCDE and the dummy lines are passed over",
       HullOnly + "B\n0\nC\n0\nD\n1\n0.0 0.0\nE\n0.0\n1\n0.0 0.0\n", 1, true, "Hull", false, {soCDE}},
      {"CR LF line ends and tabs", "T\r\n1\t2\t3\t1\r\n1 0 0\r\n1\t5\t1\r\n1\t1\r\n", 1, true, "Hull", false, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSusFile File;
    ASSERT_NO_THROW(Read(File, C.Text));
    ASSERT_EQ(File.Count(), C.Objects);
    // The texts give the hull no name, and one of them gives it flag 2, yet the reader must
    // deliver it named "Hull", mirrored and with permeability 0.
    EXPECT_EQ(File.Hull()->Name(), "Hull");
    EXPECT_TRUE(File.Hull()->Mirrored());
    EXPECT_EQ(File.Hull()->Permeability(), 0);
    // When a text has no compartments the last object is the hull itself, which is why those rows
    // expect "Hull" and a mirrored object.
    const TSus& Last = *File.GetObject(File.Count() - 1);
    EXPECT_EQ(Last.Mirrored(), C.Mirrored);
    EXPECT_EQ(Last.Name(), C.LastName);
    EXPECT_EQ(File.MarginLine() != nullptr, C.HasMargin);
    EXPECT_EQ(File.Options(), C.Options);
  }
}

// Points of a section hold only Y and Z; X comes from the section header. The second hull section
// has the header "2 90 1" and the last point "7 1", which gives (90, 7, 1). Margin line points
// carry all three coordinates themselves.
TEST(SusFile, ReadsPointsAtTheStationAndTheHeader) {
  TSusFile File;
  Read(File, HullOnly + "A\n2\n0 1 2\n10,5 1 3\nB\n1 1 1 0 0\n1 0,95 0 Tank\n2 40 2\n1 2\n3 4\n");
  EXPECT_EQ(File.Name(), "Test ship");
  EXPECT_EQ(File.Length(), 100);
  EXPECT_EQ(File.Beam(), 20);
  EXPECT_EQ(File.Depth(), 10);
  EXPECT_EQ(File.Param4(), 1);
  const TPolyline& Second = *File.Hull()->PolyLines()[1];
  ASSERT_EQ(Second.Count(), 2);
  EXPECT_EQ(Second[1]->X, 90);
  EXPECT_EQ(Second[1]->Y, 7);
  EXPECT_EQ(Second[1]->Z, 1);
  // Written as "10,5" in the text: a decimal comma is read like a point, as with the permeability
  // "0,95" below.
  EXPECT_EQ(File.MarginLine()->GetPoint(1)->X, 10.5);
  const TSus& Tank = *File.GetObject(1);
  EXPECT_DOUBLE_EQ(Tank.Permeability(), 0.95);
  EXPECT_EQ(Tank.PolyLines()[0]->GetPoint(1)->X, 40);
  EXPECT_EQ(Tank.PolyLines()[0]->GetPoint(1)->Z, 4);
  EXPECT_EQ(File.NumShips(), 1);
  EXPECT_EQ(File.NumShip1(), 1);
  // Two sections of the hull and one of the tank; the margin line is not counted.
  EXPECT_EQ(File.NumSections(), 3);
}

TEST(SusFile, ErrorsNameTheLineAndClearTheObjects) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Message;
  };
  const std::vector<TCase> Cases = {
      {"a file ending inside a section", "T\n1 2 3 1\n1 0 0\n3 5 1\n1 1\n2 2\n",
       "Invalid Data: Expected 2 Numbers\r\nLine: 7\r\nFile Line: "},
      {"a point of three numbers", "T\n1 2 3 1\n1 0 0\n1 5 1\n1 1 1\n", "Invalid Data: Expected 2 Numbers\r\nLine: 5\r\nFile Line: 1 1 1"},
      {"a header of three numbers", "T\n1 2 3\n", "Invalid Data: Expected 4 Numbers\r\nLine: 2\r\nFile Line: 1 2 3"},
      {"an empty hull header", "T\n1 2 3 4\n\n", "Invalid Data: Expected 1 Number\r\nLine: 3\r\nFile Line: "},
      {"a short compartment header", HullOnly + "B\n1\n1 0.5\n", "Invalid Data: Expected at least 3 Numbers\r\nLine: 12\r\nFile Line: 1 0.5"},
      {"a short section header", "T\n1 2 3 4\n1 0 0\n1 5\n", "Invalid Data: Expected at least 3 Numbers\r\nLine: 4\r\nFile Line: 1 5"},
      {"a count that is no integer", "T\n1 2 3 4\n1.5 0 0\n", "Invalid Data: Unable to convert string to Integer (1.5)\r\nLine: 3\r\nFile Line: 1.5 0 0"},
      {"a coordinate that is no number", "T\n1 2 3 4\n1 0 0\n1 5 1\n1 x\n",
       "Invalid Data: Unable to convert string to float (x)\r\nLine: 5\r\nFile Line: 1 x"},
      {"a permeability that is no number", HullOnly + "B\n1\n1 p 0 C\n", "Invalid Data: Unable to convert string to float (p)\r\nLine: 12\r\nFile Line: 1 p 0 C"},
      {"an empty ship line", HullOnly + "B\n\n", "Invalid Data: Expected Ship Information\r\nLine: 11\r\nFile Line: "},
      {"a margin point of two numbers", HullOnly + "A\n1\n1 2\n", "Invalid Data: Expected 3 Numbers\r\nLine: 12\r\nFile Line: 1 2"},
      {"more compartments announced than given", HullOnly + "B\n2\n1 0.5 0 C\n1 5 2\n1 1\n",
       "Invalid Data: Expected at least 3 Numbers\r\nLine: 15\r\nFile Line: "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSusFile File;
    try {
      Read(File, C.Text);
      // Reached only if the reader accepted the broken text. It records the failure without
      // leaving the test, so the object count is still checked.
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
    // Many of these texts hold a complete hull before the faulty line; that hull must be gone as
    // well.
    EXPECT_EQ(File.Count(), 0);
  }
}

TEST(SusFile, MissingFileAndEmptyModel) {
  TScratch Scratch;
  TSusFile File;
  try {
    File.LoadFromFile(Scratch.Path("none.sus"));
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Sus File: " + Scratch.Path("none.sus") + " not found");
  }
  // An empty model creates no file, not even an empty one.
  File.SetName("nothing");
  // The model has a name but no objects, and it is the objects that decide whether a file is made.
  File.SaveToFile(Scratch.Path("empty.sus"));
  EXPECT_FALSE(fs::exists(Scratch.Path("empty.sus")));
}

TEST(SusFile, WritesTheLayout) {
  TSusFile File;
  File.SetName("Ship A");
  File.SetLength(100);
  File.SetBeam(20.5);
  // This number takes 11 characters where the column has 10. The column grows, and the blank
  // between columns still keeps it apart from its neighbour.
  File.SetDepth(1234567.125);
  auto Hull = std::make_unique<TSus>();
  Hull->SetName("Hull");
  Hull->SetMirrored(true);
  auto S = std::make_unique<TPolyline>();
  // The points carry the station as X; the writer puts it once in the section header, "10.000",
  // and only Y and Z on the point lines.
  S->Add(10, 0, 0);
  S->Add(10, 5.25, -1);
  Hull->PolyLines().Add(std::move(S));
  File.Add(std::move(Hull));
  // Left unmirrored, so its section is written with flag 2 where the hull's has flag 1.
  auto Tank = std::make_unique<TSus>();
  Tank->SetName("Tank 1");
  Tank->SetPermeability(0.95);
  auto T = std::make_unique<TPolyline>();
  T->Add(12, 1, 2);
  Tank->PolyLines().Add(std::move(T));
  File.Add(std::move(Tank));
  File.CreateMarginLine().Add(1, 2, 3);
  // The options choose the blocks: soA and soMarginLine give A with its points, soShipInfo the
  // five numbers after B, soCDE the fixed lines from C to the end.
  File.SetOptions({soA, soMarginLine, soShipInfo, soCDE});
  File.SetShips(1, 1, 0, 0);
  EXPECT_EQ(Written(File), Crlf({"Ship A", "   100.000     20.500 1234567.125      1.000", "         1      0.000 0 Hull",
                                 "         2     10.000 1", "     0.000      0.000", "     5.250     -1.000", "A", "1",
                                 "     1.000      2.000      3.000", "B", "1 1 1 0 0", "         1      0.950 1 Tank 1",
                                 "         1     12.000 2", "     1.000      2.000", "C", "0", "D", "1", "0.0 0.0", "E", "0.0",
                                 "1", "0.0 0.0"}));
  // Without the margin option the A block says 0; without ship information N stands alone.
  File.SetOptions({soA});
  // The margin line and the ship numbers are still in the model; only the options have changed.
  // The tank therefore keeps its flag 1 although the ship line has shrunk to the compartment
  // count.
  const std::string Text = Written(File);
  EXPECT_NE(Text.find("\r\nA\r\n0\r\nB\r\n         1\r\n         1      0.950 1 Tank 1\r\n"), std::string::npos) << Text;
}

// The first writing may differ from the input in spacing and number format, so only a piece of it
// is compared. From then on the text must be stable: reading it and writing it again has to give
// the same bytes.
TEST(SusFile, ReadWrittenAgainKeepsWhatItRead) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Expected; // a piece of what is written again
  };
  const std::vector<TCase> Cases = {
      {"an A block of 0 points is written again", HullOnly + "A\n0\nB\n0\n", "\r\nA\r\n0\r\nB\r\n         0\r\n"},
      {"a short ship line is written as N in 10", HullOnly + "B\n1 2\n1 0.5 0 C\n1 5 2\n1 1\n", "\r\nB\r\n         1\r\n"},
      {"no A block is not invented", HullOnly + "B\n0\n", "1.000\r\nB\r\n         0\r\n"},
      // A later ship line replaces the earlier one whole: the second ship of the first line is
      // not kept behind a line that counts one ship, to be written and then read back as none.
      {"a second ship line of fewer ships", HullOnly + "B\n1 2 1 1 0\n1 0.5 0 Vo\xff\xffid\n1 60 2\n0 0\nB\n1 1 1 1 0\n1 0.6 1 Void\n1 60 1\n0 0\n",
       "\r\nB\r\n2 1 1 0 0\r\n         1      0.500 0 Vo\xff\xffid\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSusFile File;
    Read(File, C.Text);
    const std::string Text = Written(File);
    EXPECT_NE(Text.find(C.Expected), std::string::npos) << Text;
    TSusFile Again;
    Read(Again, Text);
    EXPECT_EQ(Written(Again), Text);
  }
}

// The flag is worked out from the ship sizes and the names, not taken from the file, where the
// third number is 0 for all four compartments. "4 2 2 2 0" means four compartments in two ships of
// two each.
TEST(SusFile, StockholmFlagMarksTheLastShipByFirstNamesake) {
  TSusFile File;
  Read(File, HullOnly + "B\n4 2 2 2 0\n0 0.5 0 A\n0 0.5 0 B\n0 0.5 0 A\n0 0.5 0 D\n");
  // Ship two is objects 3 and 4; object 3 is named like object 1, which lies in ship one.
  EXPECT_EQ(File.GetObject(1)->StockHolmFlag(), 0);
  EXPECT_EQ(File.GetObject(2)->StockHolmFlag(), 0);
  EXPECT_EQ(File.GetObject(3)->StockHolmFlag(), 0);
  EXPECT_EQ(File.GetObject(4)->StockHolmFlag(), 1);
  // Indices within a ship start at 0 and leave the hull out: ship one holds objects 1 and 2, ship
  // two holds objects 3 and 4.
  EXPECT_EQ(File.GetObjectS2(0), File.GetObject(3));
  EXPECT_EQ(File.GetObjectS1(1), File.GetObject(2));
  // An object that belongs to no file has no ships to be looked up in, and answers 0.
  TSus Loose;
  EXPECT_EQ(Loose.StockHolmFlag(), 0);
}

TEST(SusFile, MirroredBoxIsSymmetric) {
  struct TCase {
    double MinY, MaxY, ExpectedMin, ExpectedMax;
  };
  // The larger distance from the centre plane counts on both sides: -7 to 2 becomes -7 to 7, not
  // -2 to 2.
  for (const TCase& C : {TCase{0, 5, -5, 5}, TCase{-7, 2, -7, 7}, TCase{-3, 3, -3, 3}}) {
    TSus Object;
    Object.SetMirrored(true);
    auto S = std::make_unique<TPolyline>();
    S->Add(0, C.MinY, 0);
    S->Add(0, C.MaxY, 1);
    Object.PolyLines().Add(std::move(S));
    const TMaxMin Box = Object.MaxMin();
    EXPECT_EQ(Box.MinY, C.ExpectedMin);
    EXPECT_EQ(Box.MaxY, C.ExpectedMax);
  }
}

// The arguments are the object count with the hull included and the index of each ship's first
// compartment, -1 for no ship. A ship's size is the next ship's start, or the count for the last
// one, minus its own start: 6, 1, 2, 4 gives 1, 2 and 2. A size of 0 reports the ship as empty, a
// negative one reports the next ship's start as invalid, and the first error found from ship one
// onwards is kept. The sizes are returned even with an error.
TEST(SusShipDefinition, RulesOfTheForm) {
  struct TCase {
    const char* Name;
    int Count, I1, I2, I3;
    TSusShipDefinition Expected;
  };
  const TCase Cases[] = {
      {"no ship", 5, -1, -1, -1, {0, 0, 0, 0, ""}},
      {"one ship from compartment 2", 5, 2, -1, -1, {1, 3, 0, 0, ""}},
      {"two ships", 5, 1, 3, -1, {2, 2, 2, 0, ""}},
      {"three ships", 6, 1, 2, 4, {3, 1, 2, 2, ""}},
      {"ships two and three at one compartment", 6, 1, 3, 3, {3, 2, 0, 3, "ERROR: Ship2 is empty"}},
      {"ship three before ship two", 6, 1, 4, 2, {3, 3, -2, 4, "ERROR: Ship3 starts at an invalid compartment"}},
      {"ships one and two at one compartment", 6, 2, 2, -1, {2, 0, 4, 0, "ERROR: Ship1 is empty"}},
      {"ship two before ship one", 6, 3, 1, -1, {2, -2, 5, 0, "ERROR: Ship2 starts at an invalid compartment"}},
      {"ship one's error wins", 6, 2, 2, 2, {3, 0, 0, 4, "ERROR: Ship1 is empty"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSusShipDefinition D = SusShipDefinition(C.Count, C.I1, C.I2, C.I3);
    EXPECT_EQ(D.NumShips, C.Expected.NumShips);
    EXPECT_EQ(D.NumShip1, C.Expected.NumShip1);
    EXPECT_EQ(D.NumShip2, C.Expected.NumShip2);
    EXPECT_EQ(D.NumShip3, C.Expected.NumShip3);
    EXPECT_EQ(D.Error, C.Expected.Error);
  }
  TSusFile File;
  EXPECT_EQ(SusShipLineText(File), "File has no hull or compartment definitions");
  Read(File, HullOnly + "B\n2 1 2 0 0\n0 0.5 0 A\n0 0.5 0 B\n");
  // This text stops after the ships in use and keeps a trailing blank, unlike the line in the
  // file, which has all five numbers. Without soShipInfo only the compartment count is left.
  EXPECT_EQ(SusShipLineText(File), "2 1 2 ");
  File.Exclude(soShipInfo);
  EXPECT_EQ(SusShipLineText(File), "2 ");
}

TEST(SusFile, PropertiesWithoutWindowsChangeNothing) {
  TSusFile File;
  Read(File, HullOnly + "B\n2 1 2 0 0\n0 0.5 0 A\n0 0.5 0 B\n");
  // Comparing the written text covers every value the writer puts out, so any of them changed by
  // the call would show.
  const std::string Before = Written(File);
  File.Properties();
  EXPECT_EQ(Written(File), Before);
}

// --- through the document

// A section at X of the points (Y, Z).
std::unique_ptr<TPolyline> Section(double X, const std::vector<std::pair<double, double>>& AYZ) {
  auto S = std::make_unique<TPolyline>();
  for (const auto& [Y, Z] : AYZ) S->Add(X, Y, Z);
  return S;
}

// The points lie on a parabola, (0, 0), (0.1, 0.05), (0.2, 0.2) and so on, so no two coincide and
// none can be dropped as a duplicate on export. The document takes ownership; the returned pointer
// is good only as long as the list stays in it.
TGeoPList* AddList(TGeometryList& ADocument, const std::string& AName, double APermeability, bool AMirrored,
                   const std::vector<double>& AStations, int APoints = 3) {
  auto List = std::make_unique<TGeoPList>();
  List->SetName(AName);
  List->SetPermeability(APermeability);
  List->SetMirrored(AMirrored);
  for (double X : AStations) {
    auto S = std::make_unique<TPolyline>();
    for (int I = 0; I < APoints; ++I) S->Add(X, 0.1 * I, 0.05 * I * I);
    List->PolyList().Add(std::move(S));
  }
  return static_cast<TGeoPList*>(ADocument.Add(std::move(List)));
}

TEST(SusExchange, ImportThenExportKeepsPermeabilityHullAndMarginLine) {
  TScratch Scratch;
  Scratch.Write("in.sus", HullOnly + "A\n3\n0 4 8\n50 5 8\n100 4 9\nB\n2\n1 0.850 0 Tank  One\n2 30 2\n1 1\n2 2\n"
                                     "1 0.600 0 Void\n2 60 1\n0 0\n1 1\n");
  TGeometryInterface Document;
  ImportSUS(Scratch.Path("in.sus"), Document);
  ASSERT_EQ(Document.Count(), 4);
  // The margin line enters the document before the hull, so the lists start at index 1.
  auto* Margin = dynamic_cast<TGeoPline*>(Document.GetObject(0));
  ASSERT_NE(Margin, nullptr);
  EXPECT_EQ(Margin->GetName(), "Margin Line");
  EXPECT_EQ(Margin->Polyline().Count(), 3);
  auto* Hull = dynamic_cast<TGeoPList*>(Document.GetObject(1));
  auto* Tank = dynamic_cast<TGeoPList*>(Document.GetObject(2));
  auto* Void = dynamic_cast<TGeoPList*>(Document.GetObject(3));
  ASSERT_TRUE(Hull && Tank && Void);
  EXPECT_EQ(Hull->GetName(), "Hull");
  // The hull has permeability 0 in the file model but 1 in the document.
  EXPECT_EQ(Hull->Permeability(), 1.0);
  EXPECT_TRUE(Hull->Mirrored());
  EXPECT_EQ(Tank->GetName(), "Tank One");
  EXPECT_DOUBLE_EQ(Tank->Permeability(), 0.85);
  EXPECT_FALSE(Tank->Mirrored());
  EXPECT_TRUE(Void->Mirrored());
  EXPECT_EQ(FindMarginLine(Document), Margin);

  ExportSUS(Scratch.Path("out.sus"), Document);
  TSusFile Out;
  Out.LoadFromFile(Scratch.Path("out.sus"));
  // Four objects in the document, three in the file: the margin line goes into the A block and is
  // not an object of the model.
  ASSERT_EQ(Out.Count(), 3);
  EXPECT_TRUE(Out.Options().Contains(soA));
  ASSERT_TRUE(Out.Options().Contains(soMarginLine));
  EXPECT_EQ(Out.MarginLine()->Count(), 3);
  EXPECT_DOUBLE_EQ(Out.GetObject(1)->Permeability(), 0.85);
  EXPECT_DOUBLE_EQ(Out.GetObject(2)->Permeability(), 0.6);
  EXPECT_EQ(Out.GetObject(1)->Name(), "Tank One");
  EXPECT_EQ(Out.GetObject(1)->PolyLines().Count(), 1);
  // Box of every object, the mirrored ones on both sides: X 10..90, Y -8..8, Z 0..2.
  EXPECT_DOUBLE_EQ(Out.Length(), 80);
  // The header's 100, 20 and 10 are not carried over; the sizes are measured again. The margin
  // line stays out of the box, since with its X from 0 to 100 the length would be 100 and not 80.
  EXPECT_DOUBLE_EQ(Out.Beam(), 16);
  EXPECT_DOUBLE_EQ(Out.Depth(), 2);
}

TEST(SusExchange, MarginLineIsFoundByEitherName) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Polylines;
    bool ListNamedMarginLine;
    std::string Found;
  };
  // The name without a blank is preferred even when the other stands earlier in the document, and
  // upper and lower case make no difference. Only a polyline qualifies.
  const TCase Cases[] = {
      {"MarginLine comes first", {"margin line", "MARGINLINE"}, false, "MARGINLINE"},
      {"Margin Line in any case", {"margin LINE"}, false, "margin LINE"},
      {"a polyline list of that name is no margin line", {}, true, ""},
      {"none", {"Sheer"}, false, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGeometryInterface Document;
    for (const std::string& Name : C.Polylines) {
      auto Line = std::make_unique<TGeoPline>();
      Line->SetName(Name);
      Line->Polyline().Add(0, 0, 0);
      Line->Polyline().Add(1, 0, 0);
      Document.Add(std::move(Line));
    }
    if (C.ListNamedMarginLine) AddList(Document, "MarginLine", 1, true, {0, 1});
    TGeometry* Found = FindMarginLine(Document);
    EXPECT_EQ(Found != nullptr ? Found->GetName() : std::string(), C.Found);
  }
}

TEST(SusExchange, SectionSpacingAsksAboutCloseSectionsEitherWayAndStopsAtNo) {
  struct TCase {
    const char* Name;
    std::vector<double> Stations;
    std::vector<TModalResult> Answers;
    bool Result;
    size_t Questions;
  };
  // The tolerance is 0.25 % of the X extent: 0.25 for a list 100 long.
  const TCase Cases[] = {
      {"decreasing stations ask nothing", {100, 75, 50, 25, 0}, {}, true, 0},
      {"one close pair asks once, Yes goes on", {0, 50, 50.1, 100}, {mrYes}, true, 1},
      {"one close pair answered No stops", {0, 50, 50.1, 100}, {mrNo}, false, 1},
      {"close while decreasing asks too", {100, 50.1, 50, 0}, {mrNo}, false, 1},
      {"No stops before a later pair can ask", {0, 0.1, 50, 50.1, 100}, {mrNo, mrYes}, false, 1},
      {"two pairs answered Yes ask twice", {0, 0.1, 50, 50.1, 100}, {mrYes, mrYes}, true, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGeometryInterface Document;
    AddList(Document, "Hull", 1, true, C.Stations);
    // The answers have to be queued before the check runs, since it takes them as it asks.
    TAnswers Answers(C.Answers);
    EXPECT_EQ(CheckSectionSpacing(Document), C.Result);
    ASSERT_EQ(TAnswers::Asked().size(), C.Questions);
    if (C.Questions > 0) {
      EXPECT_NE(TAnswers::Asked().front().find("are too close together, Continue?\r\n(Section spacing should be greater that "
                                               "0.25% of the length of the hull)"),
                std::string::npos);
    }
  }
  // A No writes nothing.
  TScratch Scratch;
  TGeometryInterface Document;
  AddList(Document, "Hull", 1, true, {0, 50, 50.1, 100});
  TAnswers Answers({mrNo});
  // The export runs the same check itself; a No makes it return without an exception and without a
  // file.
  ExportSUS(Scratch.Path("stopped.sus"), Document);
  EXPECT_FALSE(fs::exists(Scratch.Path("stopped.sus")));
}

TEST(SusExchange, OnlyListsAfterTheFirstAreThinnedOut) {
  struct TCase {
    const char* Name;
    bool PolylineFirst;
  };
  for (const TCase& C : {TCase{"hull first", false}, TCase{"a margin line before the hull", true}}) {
    SCOPED_TRACE(C.Name);
    TScratch Scratch;
    TGeometryInterface Document;
    // With the polyline in front, the hull is the second object but still the first list, and it
    // must keep all its points.
    if (C.PolylineFirst) {
      auto Line = std::make_unique<TGeoPline>();
      Line->SetName("Margin Line");
      Line->Polyline().Add(0, 1, 1);
      Line->Polyline().Add(10, 1, 1);
      Document.Add(std::move(Line));
    }
    AddList(Document, "Hull", 1, true, {0, 5, 10}, 30);
    AddList(Document, "Tank", 0.9, false, {2, 4}, 30);
    ExportSUS(Scratch.Path("thin.sus"), Document);
    TSusFile Out;
    Out.LoadFromFile(Scratch.Path("thin.sus"));
    ASSERT_EQ(Out.Count(), 2);
    for (const auto& S : Out.Hull()->PolyLines()) EXPECT_EQ(S->Count(), 30);
    // The tank's sections come down from 30 points to 20, while those of the hull above stay at
    // 30.
    for (const auto& S : Out.GetObject(1)->PolyLines()) EXPECT_EQ(S->Count(), 20);
  }
}

TEST(SusExchange, CoincidentPointsAreDroppedAndNoListsWriteNothing) {
  TScratch Scratch;
  TGeometryInterface Document;
  auto List = std::make_unique<TGeoPList>();
  List->SetName("Hull");
  // Five points, of which the second and fourth repeat the one before them; three are left after
  // the export.
  List->PolyList().Add(Section(3, {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 3}}));
  Document.Add(std::move(List));
  ExportSUS(Scratch.Path("c.sus"), Document);
  TSusFile Out;
  Out.LoadFromFile(Scratch.Path("c.sus"));
  EXPECT_EQ(Out.Hull()->PolyLines()[0]->Count(), 3);

  // Nothing to write is an error, not a silent success.
  TGeometryInterface Empty;
  EXPECT_THROW(ExportSUS(Scratch.Path("none.sus"), Empty), Exception);
  EXPECT_FALSE(fs::exists(Scratch.Path("none.sus")));
}

TEST(SusExchange, ImportErrorKeepsNothingHalfRead) {
  TScratch Scratch;
  // The hull is complete and only the compartment is broken: its section announces two points and
  // the file ends after one. Nothing may reach the document, not even the hull.
  Scratch.Write("bad.sus", HullOnly + "B\n1\n1 0.5 0 C\n2 5 2\n1 1\n");
  TGeometryInterface Document;
  EXPECT_THROW(ImportSUS(Scratch.Path("bad.sus"), Document), Exception);
  EXPECT_EQ(Document.Count(), 0);
}

} // namespace sus_tests
