/*
 * Exercises compartments at two levels: boundaries called directly on a definition, and whole
 * blocks of macro text run against a document. The macro tests write their text to a temporary
 * file, load it into a macro object and run it on the fixture's document, then look the resulting
 * section lists up by name and compare stations, corners, messages or the error text. Within one
 * test the document and the captured console lines carry over from run to run, while the macro
 * object is replaced by each run.
 */
#include "entities/curves/Compartment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Console.h"
#include "script/MacroFile.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

// Turns a thrown exception into its text so that a test can compare it in one expression. Empty
// means the call returned normally, so expecting a message also proves that the call threw.
std::string CompartmentErrorOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

TEST(CompartmentBoundary, InterpolatesAlongX) {
  TCompartmentDefinition Definition;
  Definition.SetName("Tank");
  TCompartmentBoundary& Top = Definition.Top();
  // Top takes its value from Z, the third argument. The points go in with X descending, yet the
  // line runs from 1 at X 0 to 3 at X 10, a slope of 0.2. Beyond the ends it is extended rather
  // than clamped: X -5 gives 1 - 1 = 0 and X 15 gives 3 + 1 = 4.
  Top.Add(10, 0, 3);
  Top.Add(0, 0, 1);
  struct Case {
    double X, Value;
  };
  for (const Case& C : {Case{5, 2}, Case{-5, 0}, Case{15, 4}, Case{0, 1}, Case{10, 3}})
    EXPECT_DOUBLE_EQ(Top.Interpolate(C.X), C.Value) << C.X;

  // Two points at one X: their mean there, the first one's value on either side.
  TCompartmentBoundary& Outside = Definition.Outside();
  // Outside reads Y, the second argument, where Top reads Z. The mean at X 5 is (1 + 3) / 2 = 2.
  Outside.Add(5, 1, 0);
  Outside.Add(5, 3, 0);
  EXPECT_DOUBLE_EQ(Outside.Interpolate(5), 2);
  EXPECT_DOUBLE_EQ(Outside.Interpolate(4), 1);
  EXPECT_DOUBLE_EQ(Outside.Interpolate(6), 1);

  // A shared vertex takes the later segment's value; one point is a constant.
  TCompartmentBoundary& Bottom = Definition.Bottom();
  Bottom.Add(0, 0, 0);
  Bottom.Add(4, 0, 1);
  // The jump from 1 to 3 at X 4 lies between two other segments, so the result there is 3 and not
  // the mean of 2 that a lone pair of points gives above.
  Bottom.Add(4, 0, 3);
  Bottom.Add(8, 0, 3);
  EXPECT_DOUBLE_EQ(Bottom.Interpolate(4), 3);
  TCompartmentBoundary& Inside = Definition.Inside();
  Inside.Add(2, 0.5, 0);
  EXPECT_DOUBLE_EQ(Inside.Interpolate(-100), 0.5);
  // A single limit replaces the point added before it: X 3 now gives 0.75 instead of 0.5.
  Inside.SetLimit(0.75);
  EXPECT_DOUBLE_EQ(Inside.Interpolate(3), 0.75);
  EXPECT_DOUBLE_EQ(Inside.Limit(), 0.75);
}

TEST(CompartmentBoundary, UndefinedOrShapedLimitsReportThroughTheDefinition) {
  TCompartmentDefinition Definition;
  Definition.SetName("Tank");
  EXPECT_EQ(CompartmentErrorOf([&] { Definition.Top().Interpolate(1); }),
            "Error: (0) Compartment Tank - Top limit has not been defined");
  EXPECT_EQ(CompartmentErrorOf([&] { Definition.Bottom().Limit(); }),
            "Error: (0) Compartment Tank - Bottom limit has not been defined");
  // One point is enough to make the boundary a polyline: it can be interpolated as a constant, but
  // asking for its single limit fails.
  Definition.Outside().Add(1, 2, 0);
  EXPECT_EQ(CompartmentErrorOf([&] { Definition.Outside().Limit(); }),
            "Error: (0) Compartment Tank - Outside limit is a polyline not a single value");
  // A shape asked for but never given points is still undefined.
  Definition.Inside().Shape();
  EXPECT_NE(CompartmentErrorOf([&] { Definition.Inside().Interpolate(0); }).find("Inside limit has not been defined"),
            std::string::npos);
  Definition.Outside().Clear();
  EXPECT_FALSE(Definition.Outside().HasBoundary());
}

// Gives each test its own document, a console hook and a macro file on disk. Blocks run one after
// another in a test can refer to objects that earlier runs left in the document.
class CompartmentMacro : public ::testing::Test, public CurveDocument {
protected:
  void SetUp() override {
    SavedConsole = GlobalConsole->WritelnProc();
    // Only lines starting with "Creating" are kept, so the tests can compare the whole list
    // without other output getting in. The hook holds a pointer to this fixture, so it must be
    // taken out again in TearDown before the fixture is destroyed.
    GlobalConsole->SetWritelnProc([this](const std::string& S) {
      if (S.rfind("Creating", 0) == 0) Console.push_back(S);
    });
  }
  void TearDown() override {
    GlobalConsole->SetWritelnProc(SavedConsole);
    std::filesystem::remove(File);
  }

  // Runs the text as a legacy macro on the document; the error text, empty when it ran.
  std::string RunMacro(const std::string& Text) {
    {
      // The inner scope closes the stream, which flushes the text to disk before the macro loads
      // the file.
      std::ofstream Out(File);
      Out << Text;
    }
    // The macro is a member so that its messages can still be read after the run. A new one for
    // each run means they belong to the latest text only.
    Macro = std::make_unique<TMacroFile>();
    Macro->LoadFromFile(File.string());
    try {
      Doc.Macro(*Macro);
    } catch (const std::exception& E) {
      return E.what();
    }
    return "";
  }

  // Null both when the name is unknown and when the object found is not a polylist. The document
  // keeps ownership.
  TGeoPList* ListNamed(const std::string& AName) { return dynamic_cast<TGeoPList*>(Doc.GetObjectByName(AName)); }

  // A hull of three closed box sections, X 0 .. 10, Y -2 .. 2, Z 0 .. 3.
  void AddBoxHull() {
    auto Hull = std::make_unique<TGeoPList>();
    for (double X : {0.0, 5.0, 10.0}) {
      auto Section = std::make_unique<TPolyline>();
      Section->Add(X, -2, 0);
      Section->Add(X, 2, 0);
      Section->Add(X, 2, 3);
      Section->Add(X, -2, 3);
      Section->SetClosed(true);
      Hull->PolyList().Add(std::move(Section));
    }
    Hull->SetName("Hull");
    Doc.Add(std::move(Hull));
  }

  // The station of a section is read from its first point, so a section must have at least one
  // point and lie at a single X.
  static std::vector<double> StationsOf(const TGeoPList& AList) {
    std::vector<double> Result;
    for (int I = 0; I < AList.PolyList().Count(); ++I) Result.push_back(AList.PolyList().GetPolyline(I)->First()->X);
    return Result;
  }

  // The process id keeps test programs running at the same time off each other's file. The path is
  // also part of the expected error texts.
  const std::filesystem::path File =
      std::filesystem::temp_directory_path() / ("compartment_macro_" + std::to_string(::getpid()) + ".cmd");
  std::unique_ptr<TMacroFile> Macro;
  std::vector<std::string> Console;
  TConsoleProcedure SavedConsole;
};

TEST_F(CompartmentMacro, BoxFromBoundaries) {
  // The spaces around the name are dropped and the one inside it is kept. With no SECTIONS line
  // the block makes five, here 8 / 4 = 2 apart.
  ASSERT_EQ(RunMacro("COMPARTMENT  Fore Peak \nBACK 0\nFRONT 8\nBOTTOM 0.5\nTOP 2.5\nINSIDE 0.25\nOUTSIDE 2\n"
                     "PERM 0.95\nEND\n"),
            "");
  TGeoPList* Tank = ListNamed("Fore Peak");
  ASSERT_NE(Tank, nullptr);
  EXPECT_TRUE(Tank->DrawCompartment());
  EXPECT_DOUBLE_EQ(Tank->Permeability(), 0.95);
  EXPECT_FALSE(Tank->Mirrored());
  EXPECT_EQ(StationsOf(*Tank), (std::vector<double>{0, 2, 4, 6, 8}));
  const TPolyline& Section = *Tank->PolyList().GetPolyline(1);
  ASSERT_EQ(Section.Count(), 5);
  // Y and Z pairs in section order: inside bottom, outside bottom, outside top, inside top, then
  // the first corner repeated to close the section.
  const double Expected[5][2] = {{0.25, 0.5}, {2, 0.5}, {2, 2.5}, {0.25, 2.5}, {0.25, 0.5}};
  for (int I = 0; I < 5; ++I) {
    EXPECT_DOUBLE_EQ(Section.GetPoint(I)->Y, Expected[I][0]) << I;
    EXPECT_DOUBLE_EQ(Section.GetPoint(I)->Z, Expected[I][1]) << I;
  }
  EXPECT_EQ(Console, std::vector<std::string>{"Creating Compartment Fore Peak..."});
  EXPECT_TRUE(Macro->Messages().empty());
}

TEST_F(CompartmentMacro, SectionsEndsAndMirroring) {
  // FRONT below BACK is swapped; a mirrored compartment's sections are open halves.
  ASSERT_EQ(RunMacro("POLYLIST Wing\nFRONT 10\nBACK 20\nSECTIONS 3\nBOTTOM 0\nTOP 1\nOUTSIDE 3\nMIRRORED\nEND\n"), "");
  TGeoPList* Wing = ListNamed("Wing");
  ASSERT_NE(Wing, nullptr);
  EXPECT_TRUE(Wing->Mirrored());
  // Three sections over a length of 10 leave two gaps of 5, counted up from the smaller end
  // although FRONT was given as 10.
  EXPECT_EQ(StationsOf(*Wing), (std::vector<double>{10, 15, 20}));
  for (int I = 0; I < 3; ++I) {
    const TPolyline& S = *Wing->PolyList().GetPolyline(I);
    ASSERT_EQ(S.Count(), 4);
    // Without an inside boundary the compartment reaches the centreplane.
    EXPECT_DOUBLE_EQ(S.GetPoint(0)->Y, 0);
    EXPECT_DOUBLE_EQ(S.GetPoint(3)->Y, 0);
  }
  // Unmirrored without an inside boundary: closed sections from the centreplane.
  ASSERT_EQ(RunMacro("COMPARTMENT Hold\nBACK 0\nFRONT 4\nBOTTOM 0\nTOP 1\nOUTSIDE 3\nEND\n"), "");
  TGeoPList* Hold = ListNamed("Hold");
  ASSERT_NE(Hold, nullptr);
  ASSERT_EQ(Hold->PolyList().Count(), 5);
  // Five points against the four of the mirrored case: the closing corner is repeated here.
  EXPECT_EQ(Hold->PolyList().GetPolyline(0)->Count(), 5);
  EXPECT_DOUBLE_EQ(Hold->PolyList().GetPolyline(0)->GetPoint(0)->Y, 0);
}

TEST_F(CompartmentMacro, ShapesAndTheirBlocks) {
  AddPline(Doc, {{0, 0, 1}, {10, 0, 2}}, false)->SetName("Sheer");
  // "{" ... "}" lets the block go on; a number, a polyline's name and an expression are limits.
  ASSERT_EQ(RunMacro("W = 3\nCOMPARTMENT A\nBACK 0\nFRONT 10\nSECTIONS 3\nTOP {\n0 4\n10 6\n}\nBOTTOM Sheer\n"
                     "OUTSIDE W+1\nEND\n"),
            "");
  TGeoPList* A = ListNamed("A");
  ASSERT_NE(A, nullptr);
  const TPolyline& Mid = *A->PolyList().GetPolyline(1);
  // Halfway along, at X 5, Sheer gives a bottom of (1 + 2) / 2 = 1.5, W+1 gives an outside of 4
  // and the top is (4 + 6) / 2 = 5.
  EXPECT_DOUBLE_EQ(Mid.GetPoint(0)->Z, 1.5);
  EXPECT_DOUBLE_EQ(Mid.GetPoint(1)->Y, 4);
  EXPECT_DOUBLE_EQ(Mid.GetPoint(2)->Z, 5);

  // A shape closed by END ends the compartment block: the next lines are the macro's again.
  ASSERT_EQ(RunMacro("COMPARTMENT B\nBACK 0\nFRONT 10\nBOTTOM 0\nOUTSIDE 2\nTOP BEGIN\n0 4\n10 6\nEND\n"
                     "POLYLINE After\n0 0 0\n1 1 1\nEND\n"),
            "");
  ASSERT_NE(ListNamed("B"), nullptr);
  // The third of the five default sections stands at X 5, where the top is again 5.
  EXPECT_DOUBLE_EQ(ListNamed("B")->PolyList().GetPolyline(2)->GetPoint(2)->Z, 5);
  EXPECT_NE(Doc.GetObjectByName("After"), nullptr);
}

TEST_F(CompartmentMacro, ReflectedTwinAndCoarseSpacingWarning) {
  ASSERT_EQ(RunMacro("\nCOMPARTMENT Port\nBACK 0\nFRONT 20\nSECTIONS 3\nBOTTOM 0\nTOP 1\nINSIDE 1\nOUTSIDE 2\n"
                     "REFLECT Starboard\nEND\n"),
            "");
  // The name after REFLECT arrives in capitals, while the compartment's own name keeps its case.
  TGeoPList* Twin = ListNamed("STARBOARD");
  ASSERT_NE(Twin, nullptr);
  EXPECT_EQ(Twin->GetName(), "STARBOARD");
  EXPECT_TRUE(Twin->DrawCompartment());
  // Point 1 is the outside bottom corner, so the twin is the source with Y negated, and the source
  // itself stays as it was.
  EXPECT_DOUBLE_EQ(Twin->PolyList().GetPolyline(0)->GetPoint(1)->Y, -2);
  EXPECT_DOUBLE_EQ(ListNamed("Port")->PolyList().GetPolyline(0)->GetPoint(1)->Y, 2);
  // Sections 10 apart: a warning at the block's first line suggests 5.
  ASSERT_EQ(Macro->Messages().size(), 1u);
  const std::string& Warning = Macro->Messages()[0];
  // The text opens with a blank line, so the block's first line is 2. Its sections are 20 / 2 = 10
  // apart; the suggested five would bring that down to 20 / 4 = 5.
  EXPECT_EQ(Warning.rfind("Warning: " + File.string() + "(2): ", 0), 0u) << Warning;
  EXPECT_NE(Warning.find(" 5 sections"), std::string::npos) << Warning;
}

TEST_F(CompartmentMacro, FaultsNameTheirLine) {
  // This polyline is the document's only object. It serves as an entity that exists but can
  // neither be fitted to nor mirrored, and the count of 1 after each case shows that a failed
  // block adds nothing.
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}}, false)->SetName("Line");
  const std::string F = File.string();
  struct Case {
    const char* Text;
    std::string Error;
  };
  // A fault in a line is reported at that line, with a colon after the position. A missing
  // boundary only shows once the block is complete, so it is reported at the block's first line
  // and without the colon. Names quoted from within a block appear in capitals.
  const Case Cases[] = {
      {"COMPARTMENT T\nSECTIONS 1\nEND\n", "Error: " + F + "(2): Must be 2 or more sections in a compartment"},
      {"COMPARTMENT T\nSECTIONS 100000000\nEND\n", "Error: " + F + "(2): Must be at most 1000 sections in a compartment"},
      {"COMPARTMENT T\nSECTIONS five\nEND\n", "Error: " + F + "(2): 'FIVE' is not a valid integer value"},
      {"COMPARTMENT T\nBACK 0\nWIDTH 3\nEND\n", "Error: " + F + "(3): Unknown Command WIDTH"},
      {"\nCOMPARTMENT T\nBACK 0\n", "Error: " + F + "(2): No END for Compartment T"},
      {"COMPARTMENT T\nFIT NOSUCH\nEND\n", "Error: " + F + "(2): NOSUCH not found"},
      {"COMPARTMENT T\nFIT LINE\nEND\n", "Error: " + F + "(2): LINE is not a fitable entity"},
      {"\n\nCOMPARTMENT T\nFRONT 1\nEND\n", "Error: " + F + "(3) Compartment T - Back Boundary is not defined"},
      {"COMPARTMENT T\nFRONT 1\nBACK 0\nBOTTOM 0\nEND\n", "Error: " + F + "(1) Compartment T - Top Boundary is not defined"},
      {"COMPARTMENT T\nFRONT 1\nBACK 0\nBOTTOM 0\nTOP 1\nEND\n",
       "Error: " + F + "(1) Compartment T - Outside Boundary is not defined"},
      {"CMIRROR M\nPERM 0.5\n", "Error: " + F + "(1): No END for CMirror M"},
      {"CMIRROR M\nSOURCE LINE\nEND\n", "Error: " + F + "(2): LINE is not a Polylist Compartment"},
      {"CMIRROR M\nSOURCE GONE\nEND\n", "Error: " + F + "(2): GONE not found"},
      // Without a source there is nothing to mirror: the block fails at its first line.
      {"\nCMIRROR M\nPERM 0.5\nEND\n", "Error: " + F + "(2): No SOURCE for CMirror M"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(RunMacro(C.Text), C.Error) << C.Text;
    EXPECT_EQ(Doc.Count(), 1) << C.Text;
  }
}

TEST_F(CompartmentMacro, MirrorCopiesTheSource) {
  ASSERT_EQ(RunMacro("COMPARTMENT Tank1\nBACK 0\nFRONT 4\nBOTTOM 0\nTOP 1\nINSIDE 1\nOUTSIDE 2\nPERM 0.9\nEND\n"
                     "CMIRROR Tank2\nSOURCE Tank1\nPERM 0.3\nEND\nCMIRROR Tank3\nsource tank1\nEND\n"),
            "");
  TGeoPList* Tank2 = ListNamed("Tank2");
  TGeoPList* Tank3 = ListNamed("Tank3");
  ASSERT_NE(Tank2, nullptr);
  ASSERT_NE(Tank3, nullptr);
  // A PERM line in the mirror block overrides the source's value; without one the source's 0.9 is
  // taken over. The third block also shows that keyword and source name match in lower case.
  EXPECT_DOUBLE_EQ(Tank2->Permeability(), 0.3);
  EXPECT_DOUBLE_EQ(Tank3->Permeability(), 0.9);
  EXPECT_TRUE(Tank2->DrawCompartment());
  EXPECT_DOUBLE_EQ(Tank2->PolyList().GetPolyline(0)->GetPoint(1)->Y, -2);
  EXPECT_DOUBLE_EQ(ListNamed("Tank1")->PolyList().GetPolyline(0)->GetPoint(1)->Y, 2);
  EXPECT_EQ(Console, (std::vector<std::string>{"Creating Compartment Tank1...", "Creating Compartment Tank2...",
                                               "Creating Compartment Tank3..."}));
}

TEST_F(CompartmentMacro, FitToAHull) {
  AddBoxHull();
  // A front within 1e-4 of the hull's end ends exactly there.
  ASSERT_EQ(RunMacro("COMPARTMENT Aft\nFIT Hull\nBACK 2\nFRONT 10.00005\nTOP 2\nEND\n"), "");
  TGeoPList* Aft = ListNamed("Aft");
  ASSERT_NE(Aft, nullptr);
  const std::vector<double> X = StationsOf(*Aft);
  ASSERT_EQ(X.size(), 5u);
  EXPECT_DOUBLE_EQ(X.front(), 2);
  // Compared exactly, since the front at 10.00005 must be moved onto the hull's end and not merely
  // come close to it.
  EXPECT_EQ(X.back(), 10.0);
  for (int I = 0; I < Aft->PolyList().Count(); ++I)
    for (const TRPoint* P : *Aft->PolyList().GetPolyline(I)) {
      EXPECT_LE(P->Z, 2 + 1e-9);
      EXPECT_DOUBLE_EQ(P->X, X[static_cast<size_t>(I)]);
    }

  // Without ends it spans the hull.
  ASSERT_EQ(RunMacro("COMPARTMENT Whole\nFIT hull\nSECTIONS 3\nINSIDE -1\nOUTSIDE 1\nEND\n"), "");
  TGeoPList* Whole = ListNamed("Whole");
  ASSERT_NE(Whole, nullptr);
  const std::vector<double> W = StationsOf(*Whole);
  ASSERT_EQ(W.size(), 3u);
  EXPECT_EQ(W[0], 0.0);
  EXPECT_NEAR(W[1], 5, 1e-9);
  EXPECT_EQ(W[2], 10.0);
  // The hull is 4 wide, from -2 to 2, so the limits of -1 and 1 must really have cut it. An inside
  // limit may lie on the negative side.
  TMaxMin Box = Whole->BoundsBox();
  EXPECT_NEAR(Box.MinY, -1, 1e-9);
  EXPECT_NEAR(Box.MaxY, 1, 1e-9);

  // Mirrored: the half on Y >= 0, bounded by the outside.
  ASSERT_EQ(RunMacro("COMPARTMENT Half\nFIT Hull\nSECTIONS 3\nOUTSIDE 1\nMIRRORED\nEND\n"), "");
  TGeoPList* Half = ListNamed("Half");
  ASSERT_NE(Half, nullptr);
  ASSERT_EQ(Half->PolyList().Count(), 3);
  for (int I = 0; I < 3; ++I)
    for (const TRPoint* P : *Half->PolyList().GetPolyline(I)) {
      // OUTSIDE alone is accepted here because the block is mirrored; the same limit without
      // MIRRORED is one of the faults below.
      EXPECT_GE(P->Y, -1e-9);
      EXPECT_LE(P->Y, 1 + 1e-9);
    }

  const std::string F = File.string();
  const std::string Extent = " which is defined between 0.000 and 10.000";
  struct Case {
    const char* Text;
    std::string Error;
  };
  // Only the ends that stick out are named in the message, and an end left out does not count as
  // outside. BOTTOM 5 lies above the hull's top at 3, so no section is left to build.
  const Case Cases[] = {
      {"COMPARTMENT T\nFIT Hull\nBACK -5\nFRONT 20\nEND\n",
       "Error: " + F + "(1) Compartment T - The aft and forward extent is outside HULL" + Extent},
      {"COMPARTMENT T\nFIT Hull\nBACK -5\nEND\n", "Error: " + F + "(1) Compartment T - The aft extent is outside HULL" + Extent},
      {"COMPARTMENT T\nFIT Hull\nFRONT 12\nEND\n",
       "Error: " + F + "(1) Compartment T - The forward extent is outside HULL" + Extent},
      {"COMPARTMENT T\nFIT Hull\nBACK 3\nFRONT 3\nEND\n", "Error: " + F + "(1) Compartment T - Compartment T has no Length"},
      {"COMPARTMENT T\nFIT Hull\nOUTSIDE 1\nEND\n",
       "Error: " + F + "(1) Compartment T - Both or neither Inside and Outside Boundaries must be definedHULL"},
      {"COMPARTMENT T\nFIT Hull\nBOTTOM 5\nEND\n",
       "Error: " + F + "(1) Compartment T - Compartment T was not created, Check to see if it is inside HULL"},
  };
  // The hull and the three compartments fitted above are already there, so the check is that the
  // count stays put, not that it is a fixed number.
  const int Before = Doc.Count();
  for (const Case& C : Cases) {
    EXPECT_EQ(RunMacro(C.Text), C.Error) << C.Text;
    EXPECT_EQ(Doc.Count(), Before) << C.Text;
  }
}

} // namespace
} // namespace hulvane
