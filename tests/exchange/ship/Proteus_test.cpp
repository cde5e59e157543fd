/*
 * Exercises the Proteus damage model at two levels. The ProteusFile tests fill a model in memory
 * or parse it from literal text, then compare fields, written lines and error messages. The
 * ProteusExchange tests go through real files, exporting a geometry document to a .dam file with a
 * .sus section file beside it and importing the pair into a second document. Import and export
 * find the section file from the .dam path, so these tests keep both in one scratch folder.
 * Console output is caught by swapping the global console for the length of a scope.
 */
#include "exchange/ship/Proteus.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/IoProteus.h"
#include "exchange/ship/Sus.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

namespace proteus_tests {

using namespace hulvane;
namespace fs = std::filesystem;

// Temporary folder that lives as long as the object. The name depends only on the process id, so
// two objects alive at once in one process would share the folder, and the first one destroyed
// would empty it for both. Removal at the end also keeps a section file of one test from being
// picked up by the next.
struct TScratch {
  fs::path Folder;
  TScratch() {
    Folder = fs::temp_directory_path() / ("hulvane_dam_" + std::to_string(::getpid()));
    fs::create_directories(Folder);
  }
  ~TScratch() {
    // The error_code overload reports a failed removal through E instead of throwing, which
    // matters because an exception leaving a destructor ends the program.
    std::error_code E;
    fs::remove_all(Folder, E);
  }
  std::string Path(const std::string& AName) const { return (Folder / AName).string(); }
  std::string Text(const std::string& AName) const {
    // Binary mode keeps the CR LF pairs, which the searches for "\r\n" in the exchange tests
    // depend on. A file that can't be opened gives an empty string, so a missing export shows up
    // as a failed search.
    std::ifstream F(Path(AName), std::ios::binary);
    std::stringstream S;
    S << F.rdbuf();
    return S.str();
  }
  void Write(const std::string& AName, const std::string& AText) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before an import opens it. An existing file of the same name is replaced.
    std::ofstream(Path(AName), std::ios::binary) << AText;
  }
};

// Installs itself as the global console on construction and puts the previous one back on
// destruction. Nested objects must therefore end in reverse order of creation, as scopes ensure;
// otherwise the global pointer could be left on a dead object.
struct TKeptLines : IConsoleInterface {
  std::vector<std::string> Lines;
  IConsoleInterface* Saved;
  TKeptLines() : Saved(GlobalConsole->Console()) { GlobalConsole->SetConsole(this); }
  ~TKeptLines() override { GlobalConsole->SetConsole(Saved); }
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override { Lines.clear(); }
  // Compares whole entries, so leading blanks and trailing dots count. Text sent through several
  // Write calls is kept as several entries and would not be found as one line.
  bool Has(const std::string& S) const {
    for (const std::string& L : Lines)
      if (L == S) return true;
    return false;
  }
};

// Accepts LF and CR LF endings alike, dropping one CR per line. A final line end adds no empty
// entry, and empty text gives no lines at all, which is the input for the empty file error in
// ErrorsNameTheLine.
std::vector<std::string> SplitLines(const std::string& AText) {
  std::vector<std::string> Lines;
  std::istringstream S(AText);
  std::string L;
  while (std::getline(S, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(L);
  }
  return Lines;
}

// Parses from memory by the loader, so line numbers in error messages count from the start of
// AText.
void Load(TProteusGFile& AFile, const std::string& AText) {
  TProteusLoader Loader;
  Loader.LoadFromStrings(SplitLines(AText));
  AFile.LoadFromLoader(Loader);
}

std::string Saved(const TProteusGFile& AFile) {
  std::ostringstream S;
  AFile.SaveToStream(S);
  return S.str();
}

// Builds one cross section in the plane at X; the pairs are Y and Z, and their order is kept
// because it decides whether the outline is clockwise.
std::unique_ptr<TPolyline> Section(double X, const std::vector<std::pair<double, double>>& AYZ) {
  auto S = std::make_unique<TPolyline>();
  for (const auto& [Y, Z] : AYZ) S->Add(X, Y, Z);
  return S;
}

// Two compartments in group one, none in group two, one opening from group one to the sea.
void Fill(TProteusGFile& AFile) {
  AFile.SetName("Damage model");
  auto Tank = std::make_unique<TProteusDam>();
  Tank->SetName("Tank One");
  Tank->SetMirrored(true);
  // The file side holds compartment permeability as a negative number, while the document side
  // uses the positive value: 0.95 there is -0.95 here.
  Tank->SetPermeability(-0.95);
  Tank->Add(Section(10, {{0, 0}, {3, 0}, {3, 2}, {0, 2}})); // anticlockwise at its lowest point
  // A section of a single point, the smallest one, has to survive writing and reading too.
  Tank->Add(Section(12, {{1, 0}}));
  AFile.Dams().Add(std::move(Tank));
  auto Void = std::make_unique<TProteusDam>();
  Void->SetName("Void");
  Void->SetPermeability(-0.6);
  Void->Add(Section(20, {{0, 0}, {0, 2}, {3, 2}, {3, 0}})); // clockwise
  AFile.Dams().Add(std::move(Void));
  auto Door = std::make_unique<TProteusDam>();
  Door->SetName("Door");
  // Dams share one numbering whatever their type, so this opening is dam 3, the number FDamLink
  // uses below.
  Door->SetDamType(dtOpening);
  Door->Add(Section(15, {{3, 1}, {3, 3}}));
  Door->Add(Section(16, {{3, 1}, {3, 3}}));
  AFile.Dams().Add(std::move(Door));
  auto G1 = std::make_unique<TProteusGroup>();
  // Start and end are dam numbers counted from 1, both included: 1 to 2 holds two dams.
  G1->FStart = 1;
  G1->FEnd = 2;
  G1->FInitialWater = 12.34;
  G1->FName = "Engine";
  AFile.Groups().Add(std::move(G1));
  auto G2 = std::make_unique<TProteusGroup>();
  // An end one below the start is how an empty group is expressed: 2 - 3 + 1 = 0 dams.
  G2->FStart = 3;
  G2->FEnd = 2;
  G2->FName = "Empty";
  AFile.Groups().Add(std::move(G2));
  auto O = std::make_unique<TProteusOpening>();
  O->FDamLink = 3;
  O->FConnection = cdBtoA;
  O->FHeadOfWater = 1.5;
  // The opening has to be in the file before its groups are named, since the name is looked up
  // among that file's groups; an opening outside a file throws. For the same reason the groups are
  // added first.
  TProteusOpening* Opening = AFile.Openings().Add(std::move(O));
  // The lookup ignores case: after a round trip the names read "Engine" and "Sea".
  Opening->SetGroupAName("engine");
  Opening->SetGroupBName("sea");
}

TEST(ProteusFile, SavedFileLoadsBackTheSameModel) {
  TScratch Scratch;
  TProteusGFile File;
  Fill(File);
  File.SaveDamFile(Scratch.Path("m.dam"));
  TProteusGFile Back;
  {
    // The inner scope limits the capture to the load, so the normal console is back for the checks
    // that follow.
    TKeptLines Quiet;
    Back.LoadDamFile(Scratch.Path("m.dam"));
    EXPECT_TRUE(Quiet.Has(" Translating DAMs..."));
    EXPECT_TRUE(Quiet.Has(" Translating OPENINGSs..."));
  }
  EXPECT_EQ(Back.Name(), "Damage model");
  ASSERT_EQ(Back.Dams().Count(), File.Dams().Count());
  for (int D = 0; D < File.Dams().Count(); ++D) {
    SCOPED_TRACE(D);
    const TProteusDam& A = *File.Dams().GetDam(D);
    const TProteusDam& B = *Back.Dams().GetDam(D);
    EXPECT_EQ(B.Name(), A.Name());
    EXPECT_EQ(B.DamType(), A.DamType());
    EXPECT_EQ(B.Mirrored(), A.Mirrored());
    // An opening is written as a bare DAM word without a permeability, so it reads back as 0
    // whatever it held before.
    EXPECT_DOUBLE_EQ(B.Permeability(), A.DamType() == dtCompartment ? A.Permeability() : 0);
    ASSERT_EQ(B.Count(), A.Count());
    for (int S = 0; S < A.Count(); ++S) {
      ASSERT_EQ(B[S]->Count(), A[S]->Count());
      // A compartment section that turned clockwise was written, and so reads, the other way.
      const bool Reversed = A.DamType() == dtCompartment && IsClockwiseSection(*A[S]);
      // With N = 4 and a reversed section, point 0 read back is compared with point 3 of the
      // original, point 1 with point 2, and so on.
      const int N = A[S]->Count();
      for (int P = 0; P < N; ++P) {
        const TRPoint* Expected = A[S]->GetPoint(Reversed ? N - 1 - P : P);
        EXPECT_DOUBLE_EQ(B[S]->GetPoint(P)->X, Expected->X);
        EXPECT_DOUBLE_EQ(B[S]->GetPoint(P)->Y, Expected->Y);
        EXPECT_DOUBLE_EQ(B[S]->GetPoint(P)->Z, Expected->Z);
      }
    }
  }
  ASSERT_EQ(Back.Groups().Count(), 2);
  EXPECT_EQ(Back.Groups().GetGroup(0)->FName, "Engine");
  EXPECT_DOUBLE_EQ(Back.Groups().GetGroup(0)->FInitialWater, 12.34);
  EXPECT_EQ(Back.Groups().GetGroup(0)->Count(), 2);
  EXPECT_EQ(Back.Groups().GetGroup(1)->FStart, 3);
  EXPECT_EQ(Back.Groups().GetGroup(1)->FEnd, 2);
  EXPECT_EQ(Back.Groups().GetGroup(1)->Count(), 0);
  ASSERT_EQ(Back.Openings().Count(), 1);
  const TProteusOpening& O = *Back.Openings().GetOpening(0);
  EXPECT_EQ(O.FDamLink, 3);
  EXPECT_EQ(O.GroupAName(), "Engine");
  EXPECT_EQ(O.GroupBName(), "Sea");
  EXPECT_EQ(O.FConnection, cdBtoA);
  EXPECT_DOUBLE_EQ(O.FHeadOfWater, 1.5);
  EXPECT_EQ(O.FOpeningTime, 0);
  // The name comes from the linked dam, number 3, and not from the OPENING line; changing FDamLink
  // changes it.
  EXPECT_EQ(O.Name(), "Door");
  // Written again, a reversed section keeps the order it was read in: the third generation reads
  // as the second.
  TProteusGFile Third;
  Load(Third, Saved(Back));
  // The comparison starts from Back and not from File, whose text differs: File writes the points
  // of Void as 3, 2, 1, 0, while Back already holds them turned round and writes them from 0
  // upwards.
  EXPECT_EQ(Saved(Third), Saved(Back));
}

TEST(ProteusFile, WritesTheLayout) {
  TProteusGFile File;
  Fill(File);
  // Splitting drops the CR, so this test fixes the text and column widths only; the line ends are
  // checked by OpeningLinesAndDirections.
  const std::vector<std::string> Lines = SplitLines(Saved(File));
  // The whole file, line by line, blank lines included. An OPENING line gives the dam, then group
  // B, then group A, with 0 for the sea, so "3 0 1" is dam 3 between the sea and group 1. A DAM
  // line carries 2 for a mirrored compartment, 1 for one that is not, and nothing for an opening.
  // Groups and dams are numbered from 1 in the trailing remarks, and the empty group is still
  // written.
  const std::vector<std::string> Head = {
      "Damage model", "", "#--------------------------------------------------------",
      "#  GROUP    Dam  Dam Water[t]                            ",
      "#  OPENING  Dam  Gr  Gr  CollapseHead  In In OpeningTime ",
      "#--------------------------------------------------------", "", "GROUP    1    2     12.340 Engine (1)",
      "GROUP    3    2      0.000 Empty (2)", "", "", "",
      // B is the sea, A the engine room; water flows from A to B only.
      "OPENING    3    0    1      1.500 0 1              // Sea <- Engine (Door)", "", "",
      "#--------------------------- Tank One (Compartment - 1) -----------------------------", "#IOPROTEUSNAME Tank One",
      "DAM 2    -0.9500", "#1", "0        10.000      0.000      0.000", "1        10.000      3.000      0.000",
      "2        10.000      3.000      2.000", "3        10.000      0.000      2.000", "#2",
      "0        12.000      1.000      0.000", "", "",
      "#--------------------------- Void (Compartment - 2) -----------------------------", "#IOPROTEUSNAME Void",
      "DAM 1    -0.6000", "#1",
      // Clockwise at its lowest point: written from the last point, each keeping its index.
      "3        20.000      3.000      0.000", "2        20.000      3.000      2.000", "1        20.000      0.000      2.000",
      "0        20.000      0.000      0.000", "", "", "#--------------------------- Door (Opening - 3) -----------------------------",
      "#IOPROTEUSNAME Door", "DAM", "#1", "0        15.000      3.000      1.000", "1        15.000      3.000      3.000", "#2",
      "0        16.000      3.000      1.000", "1        16.000      3.000      3.000", "", "", "", "", "END"};
  EXPECT_EQ(Lines, Head);
}

TEST(ProteusFile, OpeningLinesAndDirections) {
  struct TCase {
    const char* Name;
    std::string Line;
    TConnectDirection Direction;
    double Time;
    std::string Written;
  };
  // Group 1 covers dam 1 alone. Together with the dam appended below it gives each OPENING line
  // something to link to, so the written remark can show real names.
  const std::string Group = "GROUP 1 1 0 G\n";
  // The words after the keyword are dam, group B, group A, head, two direction flags and an
  // optional time. Flags 1 0 give cdAtoB, 0 1 give cdBtoA and 1 1 give both ways. A time of 0 is
  // left blank but keeps its width, so the remark starts in the same column as after 30.000. The
  // last case also shows that keywords are read in any case, and that flags 0 0 don't survive a
  // rewrite: they come out as 1 0.
  const TCase Cases[] = {
      {"no eighth word: time 0, written without", "OPENING 1 0 1 2.5 1 0", cdAtoB, 0,
       "OPENING    1    0    1      2.500 1 0              // Sea -> G (C)"},
      {"a comment in place of the time", "OPENING 1 0 1 2.5 0 1 // x", cdBtoA, 0,
       "OPENING    1    0    1      2.500 0 1              // Sea <- G (C)"},
      {"both ways with a time", "OPENING 1 0 1 2.5 1 1 30", cdBiDirectional, 30,
       "OPENING    1    0    1      2.500 1 1     30.000   // Sea <-> G (C)"},
      {"both flags 0 read as A to B, written with flag B", "opening 1 1 0 0 0 0", cdAtoB, 0,
       "OPENING    1    1    0      0.000 1 0              // G -> Sea (C)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProteusGFile File;
    // The leading "N" takes the first line, which serves as the model name. The opening stands
    // before the dam it refers to, so links by number must work forwards in the text.
    Load(File, "N\n" + Group + C.Line + "\n#IOPROTEUSNAME C\nDAM 1 -1\n#1\n0 0 0 0\n");
    ASSERT_EQ(File.Openings().Count(), 1);
    const TProteusOpening& O = *File.Openings().GetOpening(0);
    EXPECT_EQ(O.FConnection, C.Direction);
    EXPECT_EQ(O.FOpeningTime, C.Time);
    std::ostringstream S;
    O.WriteOpeningToFile(S);
    // WriteOpeningToFile ends the line itself with CR LF, on every platform.
    EXPECT_EQ(S.str(), C.Written + "\r\n");
  }
}

TEST(ProteusFile, ReadingDams) {
  // Names, Types and Sections run in parallel, one entry for each expected dam; the loop below
  // takes its length from Names.
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Names;
    std::vector<TDamType> Types;
    std::vector<int> Sections;
  };
  // Unnamed dams get their type and their place among all dams, not among those of their type: an
  // opening followed by a compartment gives Opening1 and Compartment2. Points met after a dam has
  // ended, such as "0 9 9 9" after two blanks or "0 2 2 2" after END, belong to no dam and are
  // dropped. After #IOPROTEUSNAME just one blank is taken as separator, so a second one becomes
  // part of the name. Tabs part the words of a point as blanks do.
  const TCase Cases[] = {
      {"a comment after a compartment's three words keeps it a compartment",
       "N\n#IOPROTEUSNAME Tank\nDAM 2 -0.5 # fore tank\n#1\n0 1 2 3\n", {"Tank"}, {dtCompartment}, {1}},
      {"a DAM line after a single blank begins the next dam", "N\nDAM 1 -1\n#1\n0 1 2 3\n1 1 2 4\n\nDAM 1 -0.5\n#1\n0 5 5 5\n",
       {"Compartment1", "Compartment2"}, {dtCompartment, dtCompartment}, {1, 1}},
      {"two blanks end a dam; unnamed dams are numbered", "N\nDAM\n#1\n0 1 2 3\n\n\n0 9 9 9\nDAM 1 1\n0 1 1 1\n",
       {"Opening1", "Compartment2"}, {dtOpening, dtCompartment}, {1, 1}},
      {"END ends a dam", "N\nDAM 1 1\n0 1 1 1\nEND\n0 2 2 2\n", {"Compartment1"}, {dtCompartment}, {1}},
      {"the name line carries the rest of the line", "N\n#IOPROTEUSNAME  Fore  Peak\ndam 2 -1\n#1\n0\t1\t2\t3\n",
       {" Fore  Peak"}, {dtCompartment}, {1}},
      {"a DAM line on line 1 has no name", "DAM 1 -1\n0 1 1 1\n", {"Compartment1"}, {dtCompartment}, {1}},
      {"points after one blank start a new section", "N\nDAM 1 -1\n#1\n0 1 1 1\n#2\n0 2 1 1\n1 2 2 2\n",
       {"Compartment1"}, {dtCompartment}, {2}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProteusGFile File;
    Load(File, C.Text);
    ASSERT_EQ(File.Dams().Count(), static_cast<int>(C.Names.size()));
    for (size_t I = 0; I < C.Names.size(); ++I) {
      const TProteusDam& D = *File.Dams().GetDam(static_cast<int>(I));
      EXPECT_EQ(D.Name(), C.Names[I]);
      EXPECT_EQ(D.DamType(), C.Types[I]);
      EXPECT_EQ(D.Count(), C.Sections[I]);
    }
  }
  TProteusGFile Mirrored;
  // The 2 after DAM is the mirror mark and not a section count: this dam has one section. The
  // trailing remark must not disturb either value.
  Load(Mirrored, "N\nDAM 2 -0.5 # fore tank\n0 1 2 3\n");
  EXPECT_TRUE(Mirrored.Dams().GetDam(0)->Mirrored());
  EXPECT_DOUBLE_EQ(Mirrored.Dams().GetDam(0)->Permeability(), -0.5);
}

TEST(ProteusFile, ErrorsNameTheLine) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Message;
  };
  // Line numbers count from 1 and the offending line is quoted in full. A point needs its index
  // and three coordinates, so "0 1 2" is one word short. The message parts are joined by CR LF.
  const TCase Cases[] = {
      {"a point of three words", "N\nDAM 1 1\n0 1 2\n", "Invalid Data: Expected at least 4 Numbers\r\nLine: 3\r\nFile Line: 0 1 2"},
      {"a coordinate that is no number", "N\nDAM 1 1\n0 1 y 3 4\n",
       "Invalid Data: Unable to convert string to float (y)\r\nLine: 3\r\nFile Line: 0 1 y 3 4"},
      {"a group start that is no integer", "N\nGROUP a 2 0 G\n",
       "Invalid Data: Unable to convert string to Integer (a)\r\nLine: 2\r\nFile Line: GROUP a 2 0 G"},
      {"an opening's head that is no number", "N\nOPENING 1 0 0 h\n",
       "Invalid Data: Unable to convert string to float (h)\r\nLine: 2\r\nFile Line: OPENING 1 0 0 h"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProteusGFile File;
    try {
      Load(File, C.Text);
      // Reached only if the load went through; without it a case that raises no error would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
  TProteusGFile Empty;
  EXPECT_THROW(Load(Empty, ""), Exception);
  // This opening belongs to no file, so there are no groups to search. The one after it sits in a
  // file without groups and gets the message with the missing name.
  TProteusOpening Loose;
  EXPECT_THROW(Loose.SetGroupAName("Nowhere"), Exception);
  try {
    TProteusGFile File;
    File.Openings().Add(std::make_unique<TProteusOpening>())->SetGroupAName("Nowhere");
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Proteus Group Nowhere not found");
  }
}

TEST(ProteusFile, ClockwiseSections) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<double, double>> YZ;
    bool Clockwise;
  };
  // Outlines are seen with Y to the right and Z upwards and are taken as closed, the last point
  // joining the first. For the first case the lowest point of greatest Y is (3,0): the outline
  // comes down from (3,2) and leaves towards (0,0), a right turn, hence clockwise. Mirroring in Y
  // flips the sense, as the two half sections show. Two points enclose nothing and count as not
  // clockwise, so they would never be reversed.
  const TCase Cases[] = {
      {"up the centre line, across and down: clockwise", {{0, 0}, {0, 2}, {3, 2}, {3, 0}}, true},
      {"across the bottom first: anticlockwise", {{0, 0}, {3, 0}, {3, 2}, {0, 2}}, false},
      {"closed, its repeated point left out", {{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 0}}, true},
      {"a half section from keel to deck", {{0, 0}, {2, 0.5}, {3, 2}}, false},
      {"its mirror image", {{0, 0}, {-2, 0.5}, {-3, 2}}, true},
      {"the lowest of equal Z is the one of greatest Y", {{3, 0}, {0, 0}, {0, 2}}, true},
      {"two points", {{0, 0}, {1, 1}}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(IsClockwiseSection(*Section(0, C.YZ)), C.Clockwise);
  }
}

// --- through the document

TGeoPList* AddList(TGeometryList& ADocument, const std::string& AName, double APermeability, bool AMirrored,
                   std::vector<std::unique_ptr<TPolyline>> ASections) {
  // The list is finished before the document takes ownership. The returned pointer doesn't own the
  // entity; callers use it to put the list into groups.
  auto List = std::make_unique<TGeoPList>();
  List->SetName(AName);
  List->SetPermeability(APermeability);
  List->SetMirrored(AMirrored);
  for (auto& S : ASections) List->PolyList().Add(std::move(S));
  return static_cast<TGeoPList*>(ADocument.Add(std::move(List)));
}

// Two equal sections at X0 and X1, drawn up the centre line, across and down. That order is
// clockwise, so an exported box also goes through the reversal of points.
std::vector<std::unique_ptr<TPolyline>> Box(double X0, double X1, double Y, double Z) {
  std::vector<std::unique_ptr<TPolyline>> Sections;
  Sections.push_back(Section(X0, {{0, 0}, {0, Z}, {Y, Z}, {Y, 0}}));
  Sections.push_back(Section(X1, {{0, 0}, {0, Z}, {Y, Z}, {Y, 0}}));
  return Sections;
}

TEST(ProteusExchange, DocumentRoundTrip) {
  TScratch Scratch;
  TGeometryInterface Document;
  std::vector<std::unique_ptr<TPolyline>> HullSections;
  HullSections.push_back(Section(0, {{0, 0}, {4, 1}, {5, 4}}));
  HullSections.push_back(Section(50, {{0, 0}, {5, 0.5}, {6, 4}}));
  AddList(Document, "Hull", 1, true, std::move(HullSections));
  // The order of adding decides the dam numbers: Tank 1, Fuel 2, Hold 3, and the door comes after
  // them as 4. Engine then covers 1 to 2, a continuous range as a GROUP line needs.
  TGeoPList* Tank = AddList(Document, "Tank", 0.95, true, Box(10, 20, 3, 2));
  TGeoPList* Fuel = AddList(Document, "Fuel", 0.98, false, Box(20, 25, 2, 1));
  TGeoPList* Hold = AddList(Document, "Hold", 0.7, true, Box(25, 40, 4, 3));
  // A group without members leaves the document at once: the members come first.
  auto Engine = std::make_unique<TGeoOpenGroup>();
  Engine->SetName("Engine");
  Engine->Add(Tank);
  Engine->Add(Fuel);
  Engine->Parameters().push_back("InitialWater=12.34");
  Document.Add(std::move(Engine));
  auto Cargo = std::make_unique<TGeoOpenGroup>();
  Cargo->SetName("Cargo");
  Cargo->Add(Hold);
  Document.Add(std::move(Cargo));
  auto Door = std::make_unique<TGeoOpening>();
  Door->SetName("Door");
  Door->Sections().Add(Section(25, {{1, 1}, {1, 2}}));
  Door->Sections().Add(Section(25, {{2, 1}, {2, 2}}));
  TGeoOpening* DoorEntity = static_cast<TGeoOpening*>(Document.Add(std::move(Door)));
  // The connection holds group names as given; an unknown name is accepted here and fails only on
  // export, as the last test shows.
  DoorEntity->Connection().SetGroupAName("Engine");
  DoorEntity->Connection().SetGroupBName("Cargo");
  DoorEntity->Connection().FDirection = cdBiDirectional;
  DoorEntity->Connection().FHeadOfWater = 2.5;
  DoorEntity->Connection().FOpeningTime = 40;

  ExportProteus(Scratch.Path("ship.dam"), Document, false);
  const std::string Dam = Scratch.Text("ship.dam");
  EXPECT_NE(Dam.find("GROUP    1    2     12.340 Engine (1)"), std::string::npos) << Dam;
  // The sign changes on the way out: 0.95 in the document is -0.9500 in the file, and the import
  // turns it back.
  EXPECT_NE(Dam.find("\r\nDAM 2    -0.9500\r\n"), std::string::npos);
  // Cargo is group B and the second group, so it comes first as 2, followed by Engine, group A, as
  // 1.
  EXPECT_NE(Dam.find("OPENING    4    2    1      2.500 1 1     40.000   // Cargo <-> Engine (Door)"), std::string::npos);
  const std::string Sus = Scratch.Text("ship.sus");
  // Every list in the section file, the ship line N and four zeros, the dummy blocks, no A block.
  EXPECT_NE(Sus.find("\r\nB\r\n3 0 0 0 0\r\n"), std::string::npos) << Sus;
  EXPECT_EQ(Sus.find("\r\nA\r\n"), std::string::npos);
  EXPECT_NE(Sus.find("\r\nC\r\n0\r\nD\r\n"), std::string::npos);

  TGeometryInterface Back;
  TKeptLines Console;
  // Only the .dam path is passed; the import looks for a .sus file of the same base name and takes
  // the hull from it.
  ImportProteus(Scratch.Path("ship.dam"), Back);
  EXPECT_TRUE(Console.Has("SUS File Found (" + Scratch.Path("ship.sus") + "), Loading Hull..."));
  // Hull, three compartments, two groups, one opening.
  ASSERT_EQ(Back.Count(), 7);
  auto* Hull = dynamic_cast<TGeoPList*>(Back.GetObjectByName("Hull"));
  ASSERT_NE(Hull, nullptr);
  EXPECT_TRUE(Hull->Mirrored());
  EXPECT_EQ(Hull->Permeability(), 1.0);
  EXPECT_EQ(Hull->PolyList().Count(), 2);
  struct TExpected {
    const char* Name;
    double Permeability;
    bool Mirrored;
  };
  for (const TExpected& E : {TExpected{"Tank", 0.95, true}, TExpected{"Fuel", 0.98, false}, TExpected{"Hold", 0.7, true}}) {
    SCOPED_TRACE(E.Name);
    auto* List = dynamic_cast<TGeoPList*>(Back.GetObjectByName(E.Name));
    ASSERT_NE(List, nullptr);
    EXPECT_DOUBLE_EQ(List->Permeability(), E.Permeability);
    EXPECT_EQ(List->Mirrored(), E.Mirrored);
    EXPECT_EQ(List->PolyList().Count(), 2);
  }
  auto* EngineBack = dynamic_cast<TGeoOpenGroup*>(Back.GetObjectByName("Engine"));
  auto* CargoBack = dynamic_cast<TGeoOpenGroup*>(Back.GetObjectByName("Cargo"));
  ASSERT_TRUE(EngineBack && CargoBack);
  ASSERT_EQ(EngineBack->Count(), 2);
  // Compares pointers: the group must hold the very entity in the document, not an equal copy.
  EXPECT_EQ(EngineBack->GetObjects(0), Back.GetObjectByName("Tank"));
  EXPECT_EQ(EngineBack->GetObjects(1), Back.GetObjectByName("Fuel"));
  ASSERT_EQ(CargoBack->Count(), 1);
  EXPECT_EQ(CargoBack->GetObjects(0), Back.GetObjectByName("Hold"));
  // The water passes through text twice: 12.34 is written as 12.340 in the file, and the import
  // stores it as a parameter with one decimal, 12.3.
  EXPECT_EQ(EngineBack->Parameters(), std::vector<std::string>{"InitialWater=12.3"});
  auto* DoorBack = dynamic_cast<TGeoOpening*>(Back.GetObjectByName("Door"));
  ASSERT_NE(DoorBack, nullptr);
  EXPECT_EQ(DoorBack->Connection().GroupAName(), "Engine");
  EXPECT_EQ(DoorBack->Connection().GroupBName(), "Cargo");
  EXPECT_EQ(DoorBack->Connection().FDirection, cdBiDirectional);
  EXPECT_DOUBLE_EQ(DoorBack->Connection().FHeadOfWater, 2.5);
  EXPECT_DOUBLE_EQ(DoorBack->Connection().FOpeningTime, 40);
  ASSERT_EQ(DoorBack->Sections().Count(), 2);
  EXPECT_EQ(DoorBack->Sections()[1]->GetPoint(1)->Y, 2);

  // Exported again, the group's water has one decimal left.
  ExportProteus(Scratch.Path("again.dam"), Back, false);
  EXPECT_NE(Scratch.Text("again.dam").find("GROUP    1    2     12.300 Engine (1)"), std::string::npos);
}

TEST(ProteusExchange, GroupsTakeTheEntityMadeFromTheirDam) {
  TScratch Scratch;
  // A compartment named like the hull, and a duplicate name: the group must hold what was made
  // from its own dams.
  Scratch.Write("g.sus", "S\n1 1 1 1\n1 0 0\n2 0 1\n0 0\n1 1\nB\n0\n");
  Scratch.Write("g.dam", "S\n\nGROUP 1 3 0 G\n\n#IOPROTEUSNAME Hull\nDAM 1 -0.5\n#1\n0 1 1 1\n1 1 2 2\n\n\n"
                         "#IOPROTEUSNAME Tank\nDAM 1 -0.6\n#1\n0 2 1 1\n1 2 2 2\n\n\n#IOPROTEUSNAME Tank\nDAM 1 -0.7\n#1\n0 3 1 1\n"
                         "1 3 2 2\n\n\nEND\n");
  TGeometryInterface Document;
  TKeptLines Quiet;
  ImportProteus(Scratch.Path("g.dam"), Document);
  auto* Group = dynamic_cast<TGeoOpenGroup*>(Document.GetObjectByName("G"));
  ASSERT_NE(Group, nullptr);
  ASSERT_EQ(Group->Count(), 3);
  // Two of the dams are both called Tank, so permeability is what tells the members apart and
  // proves their order.
  const double Expected[] = {0.5, 0.6, 0.7};
  for (int I = 0; I < 3; ++I) {
    auto* Member = dynamic_cast<TGeoPList*>(Group->GetObjects(I));
    ASSERT_NE(Member, nullptr);
    EXPECT_DOUBLE_EQ(Member->Permeability(), Expected[I]);
    EXPECT_FALSE(Member->Mirrored());
  }
  // A search by name finds the hull from the section file, not the compartment of that name, so
  // linking group members by name would pick the wrong entity.
  EXPECT_NE(Group->GetObjects(0), Document.GetObjectByName("Hull"));
}

TEST(ProteusExchange, WithoutSectionFileAndBrokenLinks) {
  TScratch Scratch;
  // No n.sus is written, so the import has to carry on without a hull. Group 2 runs from 2 to 1
  // and is empty. The opening links dam 2, the hatch, to the sea as B and to G as A.
  Scratch.Write("n.dam", "S\nGROUP 1 1 0 G\nGROUP 2 1 0 None\nOPENING 2 0 1 0.5 1 0\n#IOPROTEUSNAME T\nDAM 2 -0.95\n0 1 1 1\n1 1 2 2\n\n\n"
                         "#IOPROTEUSNAME Hatch\nDAM\n0 1 1 1\n0 1 2 1\n\n\nEND\n");
  TGeometryInterface Document;
  TKeptLines Console;
  ImportProteus(Scratch.Path("n.dam"), Document);
  EXPECT_TRUE(Console.Has("No Corresponding SUS File Found..."));
  EXPECT_EQ(Document.GetObjectByName("Hull"), nullptr);
  auto* T = dynamic_cast<TGeoPList*>(Document.GetObjectByName("T"));
  ASSERT_NE(T, nullptr);
  EXPECT_DOUBLE_EQ(T->Permeability(), 0.95);
  EXPECT_TRUE(T->Mirrored());
  auto* Hatch = dynamic_cast<TGeoOpening*>(Document.GetObjectByName("Hatch"));
  ASSERT_NE(Hatch, nullptr);
  EXPECT_EQ(Hatch->Connection().GroupBName(), "Sea");
  EXPECT_EQ(Hatch->Connection().GroupAName(), "G");
  EXPECT_EQ(Hatch->Connection().FDirection, cdAtoB);

  struct TCase {
    const char* Name;
    std::string Text;
    std::string Message;
  };
  // These texts parse; it is resolving the numbers that fails, so the messages carry no line. The
  // number shown is the one that was missing, but a dam of the wrong type is given by name. In the
  // last case both groups are 0, the sea, leaving the missing dam as the sole error.
  const TCase Cases[] = {
      {"a group reaching past the dams", "S\nGROUP 1 2 0 G\nDAM 1 -1\n0 1 1 1\n", "Unable to Resolve link between Group and Compartment (2)"},
      {"a group holding an opening", "S\nGROUP 1 1 0 G\n#IOPROTEUSNAME Hatch\nDAM\n0 1 1 1\n",
       "Unable to Resolve link between Group and Compartment (Hatch)"},
      {"an opening naming a missing group", "S\nOPENING 1 0 3 0.5 1 0\nDAM\n0 1 1 1\n", "Proteus Group 3 not found"},
      {"an opening naming a missing dam", "S\nOPENING 4 0 0 0.5 1 0\n", "Proteus Opening 1: dam 4 not found"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scratch.Write("e.dam", C.Text);
    // A new document for each case keeps entities added before an error out of the next one.
    TGeometryInterface Broken;
    try {
      ImportProteus(Scratch.Path("e.dam"), Broken);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
}

TEST(ProteusExchange, ExportStopsAtAnOpeningToAnUnknownGroup) {
  TScratch Scratch;
  TGeometryInterface Document;
  AddList(Document, "Hull", 1, true, Box(0, 10, 3, 2));
  auto Door = std::make_unique<TGeoOpening>();
  Door->SetName("Door");
  Door->Sections().Add(Section(5, {{1, 1}, {1, 2}}));
  auto* DoorEntity = static_cast<TGeoOpening*>(Document.Add(std::move(Door)));
  DoorEntity->Connection().SetGroupAName("Nowhere");
  DoorEntity->Connection().SetGroupBName("SEA");
  try {
    ExportProteus(Scratch.Path("x.dam"), Document, false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Proteus Group Nowhere not found");
  }
  // Fixes the order of the export: the section file is written first, and the unknown group is
  // found before the .dam file is created, so a failed export leaves the .sus file alone in the
  // folder.
  EXPECT_TRUE(fs::exists(Scratch.Path("x.sus")));
  EXPECT_FALSE(fs::exists(Scratch.Path("x.dam")));
}

} // namespace proteus_tests
