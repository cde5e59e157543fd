/*
 * Checks the GF geometry file from two sides. The first tests work on the file object alone: its
 * parser, naming rules, mirrored storage and text output. The later ones export polyline lists
 * from a document and either inspect the file through that same object or import it into a fresh
 * document. Sections are kept on the starboard side, with a component's side deciding where they
 * are placed, so port and mirrored lists need particular care. Dimensions and imported coordinates
 * are expected in feet, whatever units the model used.
 */
#include "exchange/ship/GFFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "exchange/ship/IoGF.h"
#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace gf_tests {

using namespace hulvane;

// Splits only at carriage return plus line feed, so a lone line feed stays inside its line and
// shows up in a comparison. A final line break adds no empty entry: a text of A and B, each with
// its break, gives two lines.
std::vector<std::string> GFLines(const std::string& AText) {
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start < AText.size()) {
    size_t End = AText.find("\r\n", Start);
    if (End == std::string::npos) End = AText.size();
    Result.push_back(AText.substr(Start, End - Start));
    Start = End + 2;
  }
  return Result;
}

// Opened in binary so that the line ends arrive exactly as written. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::string& AName) {
  std::ifstream F(AName, std::ios::binary);
  return {std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()};
}

std::string TempName(const std::string& AName) {
  return (std::filesystem::temp_directory_path() / ("hulvane_gf_" + AName)).string();
}

// Two sections of three points at the given stations, lying at Y of the given sign.
std::unique_ptr<TGeoPList> Sections(const std::string& AName, double AX1, double AX2, double ASign = 1) {
  // At X 1 the points are (1, 0, 0), (1, 1.6, 1) and (1, 2.1, 2.5). Y grows with X, so exchanged
  // sections are noticed, and an ASign of -1 puts the same shape on the port side.
  auto List = std::make_unique<TGeoPList>();
  List->SetName(AName);
  for (const double X : {AX1, AX2}) {
    auto Line = std::make_unique<TPolyline>();
    Line->Add(X, 0, 0);
    Line->Add(X, ASign * (1.5 + X / 10), 1);
    Line->Add(X, ASign * (2 + X / 10), 2.5);
    List->PolyList().Add(std::move(Line));
  }
  return List;
}

TEST(GFFile, ReadingTable) {
  {
    // A title and a reference alone make a valid file. Nothing else is set, so the units are
    // metres by default.
    TGFFile File;
    File.LoadFromText("Title only\r\nRef\r\n");
    EXPECT_EQ(File.Title(), "Title only");
    EXPECT_EQ(File.Reference(), "Ref");
    EXPECT_EQ(File.Parts().Count() + File.Components().Count() + File.Representations().Count(), 0);
    EXPECT_EQ(File.Units(), gfuMetres);
  }
  {
    TGFFile File;
    File.LoadFromText("T\nR\nP:feet\n");
    EXPECT_EQ(File.Units(), gfuFeet) << "P:feet is feet";
    // Loaded into the same object on purpose: the units are still feet from the load before, so
    // loading does not reset them when the units line gives none. The length 12,5 shows that a
    // decimal comma is accepted.
    File.LoadFromText("T\nR\nP: M\nL:12,5\n");
    EXPECT_EQ(File.Units(), gfuFeet) << "a blank after the colon leaves the units";
    EXPECT_DOUBLE_EQ(File.Length(), 12.5);
  }
  {
    TGFFile File;
    // One star opens the representations, two the components, three the parts, and four end the
    // file. Each block refers by name to one before it: the part to K1.S, and that component to
    // S1. A section line gives X and the point count, so 4.0,2 followed by 1.5,2.25,0 becomes the
    // point (4, 1.5, 2.25). The backslash divides the part's name from its description, and blanks
    // around the fluid name are dropped.
    File.LoadFromText("T\nR\n*\nS1\n1\n4.0,2\n1.5,2.25,0\n3,4\n0.0,0.0,0.0\n**\nK1.S\n1\n0.5\n1,2,3\nS1\n***\nKEEL\\Ballast keel\n"
                      " FRESH \n2\n1.000\n0,0,0\n1\nK1.S\n****\n");
    ASSERT_EQ(File.Representations().Count(), 1);
    const TPolyline* Section = File.Representations().First()->Sections().First();
    ASSERT_EQ(Section->Count(), 2);
    EXPECT_DOUBLE_EQ(Section->GetPoint(0)->X, 4.0);
    EXPECT_DOUBLE_EQ(Section->GetPoint(0)->Y, 1.5);
    EXPECT_DOUBLE_EQ(Section->GetPoint(0)->Z, 2.25);
    ASSERT_EQ(File.Parts().Count(), 1);
    const TGFPart* Part = File.Parts().First();
    EXPECT_EQ(Part->Name(), "KEEL.C") << "a part has no components yet when it is named";
    EXPECT_EQ(Part->Description(), "Ballast keel");
    EXPECT_EQ(Part->FluidName(), "FRESH");
    EXPECT_EQ(Part->PartType(), 2);
    ASSERT_EQ(Part->Components().Count(), 1);
    EXPECT_EQ(Part->Components().First()->Name(), "K1.S");
    EXPECT_DOUBLE_EQ(Part->Components().First()->Shift().Z, 3);
  }
}

TEST(GFFile, FaultsNameTheProblemAndTheLine) {
  struct TCase {
    std::string Text;
    std::string Message;
  };
  // Each text breaks one rule: a component or part may refer only to names already read, a block
  // must hold as many entries as it announces, numbers must be readable, the side must be an
  // integer, and a count must be within range. In the first text the unknown name X is the eighth
  // line, as the message says.
  const std::vector<TCase> Cases = {
      {"T\nR\n**\nC\n1\n1\n0,0,0\nX\n", "TGFFile.ReadComponent - Representation X not found (Line 8)"},
      {"T\nR\n***\nP\nSEA\n0\n1\n0,0,0\n1\nNONE\n", "TGFFile.ReadPart - Component NONE not found"},
      {"T\nR\n*\nS1\n2\n1,1\n", "ends inside a block"},
      {"T\nR\n*\nS1\n1\n1,1\nabc,2\n", "Unable to convert string to number (abc)"},
      {"T\nR\n**\nC\nport\n", "not a valid integer"},
      {"T\nR\n*\nS1\n1e300\n", "count is out of range"},
  };
  for (const TCase& Case : Cases) {
    // A new object for each case keeps a half-read file from affecting the next.
    TGFFile File;
    try {
      File.LoadFromText(Case.Text);
      ADD_FAILURE() << "no error for " << Case.Text;
    } catch (const Exception& E) {
      EXPECT_NE(std::string(E.what()).find(Case.Message), std::string::npos) << E.what();
    }
  }
}

TEST(GFFile, NamesFollowTheSide) {
  // The first 12 characters are kept and the two of the suffix added, which makes 14.
  EXPECT_EQ(GFSidedName("VERYLONGCOMPONENTNAME", 1), "VERYLONGCOMP.S");
  EXPECT_EQ(GFSidedName("ABCDEFGHIJ.XYZQ", -1), "ABCDEFGHIJ.P") << "cut to 14, then before the dot";
  EXPECT_EQ(GFSidedName("ABCDEFGHIJKLMN.X", -1), "ABCDEFGHIJKL.P") << "no dot in the first 14: cut to 12";
  // An existing suffix is replaced rather than extended, because the name is cut at its dot first.
  EXPECT_EQ(GFSidedName("KEEL.S", 0), "KEEL.C");
  TGFComponent Component;
  // The side is set before the name, since SetName takes the suffix from the side the component
  // has at that moment. A later SetSide renames it, from KEEL.S to KEEL.C.
  Component.SetRawSide(1);
  Component.SetName("KEEL");
  EXPECT_EQ(Component.Name(), "KEEL.S");
  Component.SetSide(0);
  EXPECT_EQ(Component.Name(), "KEEL.C");
  Component.SetName("hull");
  EXPECT_EQ(Component.Name(), "hull") << "a component called hull in any case keeps its name";
  TGFPart Part;
  Part.SetName("hull");
  EXPECT_EQ(Part.Name(), "hull.C") << "only HULL exactly stays for a part";
  Part.SetName("HULL");
  EXPECT_EQ(Part.Name(), "HULL");
}

TEST(GFFile, AddComponentKeepsRepresentationsToStarboardAndPlacesThemBack) {
  TGFFile File;
  TGFPart* Part = File.AddPart();
  // Lies at negative Y, so AddComponent has to recognise the side from the points and mirror them
  // for storage.
  const std::unique_ptr<TGeoPList> Port = Sections("", 1, 2, -1);
  TGFComponent* Starboard = Part->AddComponent(Sections("", 3, 4)->PolyList());
  TGFComponent* Mirrored = Part->AddComponent(Port->PolyList());
  EXPECT_EQ(Starboard->Side(), 1);
  EXPECT_EQ(Mirrored->Side(), -1);
  // Each component gets its own representation, numbered in the order of adding.
  EXPECT_EQ(Starboard->Representation()->Name(), "S1");
  EXPECT_EQ(Mirrored->Representation()->Name(), "S2");
  EXPECT_GT(Mirrored->Representation()->Sections().MaxMin().MinY, -1e-12) << "stored on the starboard side";
  // A port component moved by (1, 0.5, 2): Y becomes 0.5 - Y of the stored section.
  Mirrored->SetShift({1, 0.5, 2});
  // Returns a placed list and leaves the stored one as it was. The third point of the first
  // section is stored as (1, 2.1, 2.5) and placed at (2, -1.6, 4.5).
  const std::unique_ptr<TPolylineList> Placed = Mirrored->PositionedSections();
  const TRPoint* P = Placed->GetPolyline(0)->GetPoint(2);
  // Fetched after the placing, so the check on its Y also proves that mirroring and shifting did
  // not touch the representation.
  const TRPoint* Stored = Mirrored->Representation()->Sections().GetPolyline(0)->GetPoint(2);
  EXPECT_DOUBLE_EQ(P->X, 1 + 1.0);
  EXPECT_DOUBLE_EQ(P->Y, 0.5 - (2 + 0.1));
  EXPECT_DOUBLE_EQ(Stored->Y, 2 + 0.1);
  EXPECT_DOUBLE_EQ(P->Z, 2 + 2.5);
}

TEST(GFFile, WrittenFileReadsBack) {
  TGFFile File;
  File.SetTitle("Vessel");
  File.SetReference("R-1");
  File.SetUnits(gfuFeet);
  // More digits than the file keeps: it is written as 82.021, and that rounded value is what
  // reading returns.
  File.SetLength(82.0209975);
  TGFPart* Part = File.AddPart();
  Part->SetName("HULL");
  Part->SetDescription("Main hull");
  Part->AddComponent(Sections("", 1, 2)->PolyList())->SetName("HULL");
  const std::vector<std::string> Lines = GFLines(File.SaveToText());
  ASSERT_GE(Lines.size(), 6u);
  EXPECT_EQ(Lines[2], "P:F");
  EXPECT_EQ(Lines[3], "L:82.021");
  EXPECT_EQ(Lines[4], "P:F") << "the units line comes before and after the dimensions";
  // A width of -1 stands for one that was not given. It is left out of the text, and reading back
  // yields -1 again.
  EXPECT_EQ(std::count(Lines.begin(), Lines.end(), std::string("W:-1.000")), 0);
  EXPECT_EQ(Lines.back(), "****");
  TGFFile Read;
  Read.LoadFromText(File.SaveToText());
  EXPECT_EQ(Read.Units(), gfuFeet);
  EXPECT_DOUBLE_EQ(Read.Length(), 82.021);
  EXPECT_DOUBLE_EQ(Read.Width(), -1);
  ASSERT_EQ(Read.Parts().Count(), 1);
  EXPECT_EQ(Read.Parts().First()->Name(), "HULL");
  EXPECT_EQ(Read.Parts().First()->Description(), "Main hull");
  // Saving the file that was read must give the same text, so the rounding happens once and does
  // not build up over repeated round trips.
  EXPECT_EQ(Read.SaveToText(), File.SaveToText());
}

// Each test runs on its own fixture object, with an empty document and a file named after the
// test, so tests do not share files.
class GFExchangeTest : public ::testing::Test {
protected:
  TGeometryInterface Doc;
  std::string Name = TempName(::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(".gf"));
  // Removing a file that was never written is no error, which matters for the test in which the
  // export fails.
  ~GFExchangeTest() override { std::filesystem::remove(Name); }
  // The document owns the list from here on; the pointer serves to change its settings before the
  // export.
  TGeoPList* Add(std::unique_ptr<TGeoPList> AList) { return static_cast<TGeoPList*>(Doc.Add(std::move(AList))); }
  std::vector<std::string> Written() { return GFLines(ReadAll(Name)); }
};

// A file of no parts would be an export that seemed to succeed and wrote nothing the document
// holds (a selected surface hull included): it fails and writes no file.
TEST_F(GFExchangeTest, NoPolylineListIsNothingToExport) {
  TGFExportOptions Options;
  Options.Title = "Empty";
  try {
    ExportGF(Name, Doc, Options);
    ADD_FAILURE() << "a document without polyline lists was exported";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "nothing to export");
  }
  // The failure must come before the file is created, or an empty one would be left behind.
  EXPECT_FALSE(std::filesystem::exists(Name));
}

// Three lists give two parts. The first becomes HULL, the second opens P2, and the third joins it
// because of its permeability of -1. Component numbers follow the lists and not the parts, hence
// C2 and C3 inside P2.
TEST_F(GFExchangeTest, UnnamedListsBecomeHullThenNumberedParts) {
  Add(Sections("", 1, 2));
  TGeoPList* Second = Add(Sections("", 3, 4));
  // Zero is a real permeability and still opens a part of its own; only a negative one joins the
  // part before.
  Second->SetPermeability(0);
  TGeoPList* Third = Add(Sections("", 5, 6));
  Third->SetPermeability(-1);
  ExportGF(Name, Doc, TGFExportOptions{});
  TGFFile File;
  File.LoadFromFile(Name);
  ASSERT_EQ(File.Parts().Count(), 2) << "a negative permeability joins the part before";
  EXPECT_EQ(File.Parts().GetPart(0)->Name(), "HULL");
  EXPECT_EQ(File.Parts().GetPart(0)->Components().First()->Name(), "HULL");
  const TGFPart* P2 = File.Parts().GetPart(1);
  EXPECT_EQ(P2->Name(), "P2.C");
  ASSERT_EQ(P2->Components().Count(), 2);
  EXPECT_EQ(P2->Components().GetComponent(0)->Name(), "C2.S");
  EXPECT_EQ(P2->Components().GetComponent(1)->Name(), "C3.S");
  // The permeabilities 0 and -1 arrive in the file unchanged as the components' effectiveness.
  EXPECT_DOUBLE_EQ(P2->Components().GetComponent(0)->EffectiveNess(), 0);
  EXPECT_DOUBLE_EQ(P2->Components().GetComponent(1)->EffectiveNess(), -1);
}

TEST_F(GFExchangeTest, PortAndMirroredListsComeBackOnTheirSides) {
  // The backslash splits the name into part and component: HULL and KEEL. TANK has none, so it
  // names only the component, and the part gets the numbered name P2.
  Add(Sections("HULL\\KEEL", 1, 2, -1));
  TGeoPList* Both = Add(Sections("TANK", 3, 4));
  Both->SetMirrored(true);
  ASSERT_TRUE(Both->Mirrored());
  TGFExportOptions Options;
  // Feet in, and X not turned, so the coordinates pass through unscaled and can be compared with
  // the original figures.
  Options.SourceUnits = gsuFeet;
  Options.SternToBowPositiveX = false;
  ExportGF(Name, Doc, Options);
  TGFFile File;
  File.LoadFromFile(Name);
  const TGFComponent* Keel = File.Parts().GetPart(0)->Components().First();
  EXPECT_EQ(File.Parts().GetPart(0)->Name(), "HULL");
  EXPECT_EQ(Keel->Name(), "KEEL.P");
  EXPECT_EQ(Keel->Side(), -1);
  EXPECT_GT(Keel->Representation()->Sections().MaxMin().MinY, -1e-9);
  // A mirrored list becomes one component of side 0, which the import turns back into a mirrored
  // list.
  EXPECT_EQ(File.Parts().GetPart(1)->Components().First()->Side(), 0);

  TGeometryInterface Fresh;
  ImportGF(Name, Fresh);
  ASSERT_EQ(Fresh.Count(), 2);
  auto* KeelBack = dynamic_cast<TGeoPList*>(Fresh.GetObject(0));
  auto* TankBack = dynamic_cast<TGeoPList*>(Fresh.GetObject(1));
  ASSERT_TRUE(KeelBack != nullptr && TankBack != nullptr);
  EXPECT_EQ(KeelBack->GetName(), "HULL\\KEEL.P");
  EXPECT_FALSE(KeelBack->Mirrored());
  // The stored section lies to starboard with Y 2.1, and the import has to bring it back to port,
  // at -2.1.
  EXPECT_NEAR(KeelBack->PolyList().GetPolyline(0)->GetPoint(2)->Y, -(2 + 0.1), 1e-3);
  EXPECT_EQ(TankBack->GetName(), "P2.C\\TANK.C");
  EXPECT_TRUE(TankBack->Mirrored());
}

TEST_F(GFExchangeTest, DimensionsShownInFileUnitsAndWrittenInFeet) {
  struct TCase {
    TGFSourceUnits Source;
    TGFUnit FileUnits;
    double ModelLength;
    const char* Shown;
    const char* Written;
  };
  // Independent: 25000 mm = 25 m = 82.0209975 ft; 30 ft = 9.144 m; 10 m = 32.808399 ft.
  const std::vector<TCase> Cases = {
      {gsuMillimetres, gfuMetres, 25000, "25.000", "L:82.021"},
      {gsuFeet, gfuMetres, 30, "9.144", "L:30.000"},
      {gsuMetres, gfuFeet, 10, "32.808", "L:32.808"},
  };
  Add(Sections("", -2, 23));
  for (const TCase& Case : Cases) {
    // Follows the figure as a user would see it: model units to file units, rounded to three
    // decimals, then read back from that text and converted to feet. 30 ft is shown as 9.144 m and
    // returns as 30.000.
    const double Shown = Case.ModelLength * GFDisplayFactor(Case.Source, Case.FileUnits);
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%0.3f", Shown);
    EXPECT_STREQ(Buffer, Case.Shown);
    TGFExportOptions Options;
    Options.FileUnits = Case.FileUnits;
    Options.IncludeLength = true;
    // The hull length is always handed over in feet. FileUnits only says in which unit the shown
    // text is to be understood.
    Options.HullLength = GFTypedToFeet(std::strtod(Buffer, nullptr), Case.FileUnits);
    ExportGF(Name, Doc, Options);
    const std::vector<std::string> Lines = Written();
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), Case.Written), Lines.end()) << Case.Written;
  }
  double Length = 0;
  double Beam = 0;
  // These are in model units: X from -2 to 23 gives 25, and the largest Y, at X 23, is 2 + 2.3 =
  // 4.3. The beam is not doubled for the missing half.
  GFModelDimensions(Doc, Length, Beam);
  EXPECT_DOUBLE_EQ(Length, 25);
  EXPECT_DOUBLE_EQ(Beam, 2 + 2.3);
}

// Exported and imported again, each point of each section back where the options put it.
TEST_F(GFExchangeTest, RoundTripScalesToFeetAndTurnsTheBow) {
  struct TCase {
    TGFSourceUnits Source;
    bool SternToBowPositiveX;
    double Scale;
    double XSign;
    double X1;
    double X2;
  };
  // Scale is the number of feet in one source unit, since the import does not convert back. In the
  // second case X 2.5 m becomes about -8.202 and X 11 m about -36.089.
  const std::vector<TCase> Cases = {
      {gsuFeet, false, 1, 1, 1, 7},
      {gsuMetres, true, 3.2808399, -1, 2.5, 11},
      {gsuMillimetres, false, 0.0032808399, 1, 1500, 9000},
  };
  for (const TCase& Case : Cases) {
    // New documents for each case, so the counts and indices below refer to this case only, while
    // the file is written over each time.
    TGeometryInterface Source;
    auto* List = static_cast<TGeoPList*>(Source.Add(Sections("HULL\\SHELL", Case.X1, Case.X2)));
    TGFExportOptions Options;
    Options.SourceUnits = Case.Source;
    Options.SternToBowPositiveX = Case.SternToBowPositiveX;
    ExportGF(Name, Source, Options);
    TGeometryInterface Back;
    ImportGF(Name, Back);
    ASSERT_EQ(Back.Count(), 1);
    auto* Read = dynamic_cast<TGeoPList*>(Back.GetObject(0));
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->PolyList().Count(), 2);
    for (int I = 0; I < 2; ++I) {
      // Sorted by X in the file: with X negated the second section comes first.
      const TPolyline* Original = List->PolyList().GetPolyline(Case.XSign < 0 ? 1 - I : I);
      const TPolyline* Got = Read->PolyList().GetPolyline(I);
      ASSERT_EQ(Got->Count(), Original->Count());
      for (int J = 0; J < Got->Count(); ++J) {
        const TRPoint* O = Original->GetPoint(J);
        // Only X takes the sign; turning the bow must leave Y and Z alone. The tolerance is half a
        // thousandth of a foot, for the rounding in the text.
        EXPECT_NEAR(Got->GetPoint(J)->X, Case.XSign * Case.Scale * O->X, 5e-4);
        EXPECT_NEAR(Got->GetPoint(J)->Y, Case.Scale * O->Y, 5e-4);
        EXPECT_NEAR(Got->GetPoint(J)->Z, Case.Scale * O->Z, 5e-4);
      }
    }
  }
}

TEST_F(GFExchangeTest, ImportStopsAtAFaultKeepingWhatCameBefore) {
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before the import opens it. The component refers to a representation that the file does
  // not define.
  std::ofstream(Name, std::ios::binary) << "T\r\nR\r\n**\r\nC\r\n0\r\n1\r\n0,0,0\r\nMISSING\r\n";
  try {
    ImportGF(Name, Doc);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Representation MISSING not found"), std::string::npos);
  }
  // No part stands before the fault, so nothing has reached the document.
  EXPECT_EQ(Doc.Count(), 0);
  // The import must also end its update of the document when it leaves by an exception, or the
  // document would remain in the updating state.
  EXPECT_FALSE(Doc.Updating());
}

} // namespace gf_tests
