/*
 * Exports small in-memory documents to a script file and checks the resulting text line by line.
 * The fixture fills Doc, the exporter writes it to File, and Written reads that file back for
 * comparison. The indent test builds a script object directly and needs no file. The expected
 * strings fix names, indents, number format and point order, so a change to the script's layout
 * shows up here.
 */
#include "exchange/cad/IoGridGen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "kernel/CircleArc.h"
#include "kernel/Curve.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;
namespace fs = std::filesystem;

class GridGenExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    // The process id and the test name go into the path, so tests running at the same time in
    // separate processes do not overwrite one another's file.
    File = (fs::temp_directory_path() / ("hulvane_gridgen_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".glf"))
               .string();
  }
  void TearDown() override { fs::remove(File); }

  // An empty AName leaves the entity unnamed, which makes the exporter supply a name.
  void AddLine(const std::string& AName, std::initializer_list<TMVector> APoints) {
    auto G = std::make_unique<TGeoPline>();
    for (const TMVector& P : APoints) G->Polyline().Add(P);
    if (!AName.empty()) G->SetName(AName);
    Doc.Add(std::move(G));
  }

  std::vector<std::string> Written() const {
    std::vector<std::string> Lines;
    // Binary mode leaves carriage returns in the data and the loop strips them, so both line
    // endings compare equal. A file that was not written gives an empty list.
    std::ifstream F(File, std::ios::binary);
    for (std::string L; std::getline(F, L);) {
      if (!L.empty() && L.back() == '\r') L.pop_back();
      Lines.push_back(L);
    }
    return Lines;
  }

  TGeometryInterface Doc;
  std::string File;
};

TEST_F(GridGenExportTest, AConnectorIsWrittenAtItsIndents) {
  AddLine("Keel", {{0, 0, 0}, {1.5, -2, 0.25}});
  ExportGridGen(File, Doc);
  // The last empty string is a real blank line after the closing brace, since getline yields
  // nothing more after a final newline. Coordinates carry four decimals, so 0.25 becomes 0.2500.
  EXPECT_EQ(Written(), (std::vector<std::string>{"# A Polyline", "catch {", "", "    gg::conBegin",
                                                 "        gg::segBegin -type 3D_LINE",
                                                 "            gg::segAddControlPt {0.0000 0.0000 0.0000}",
                                                 "            gg::segAddControlPt {1.5000 -2.0000 0.2500}",
                                                 "        gg::segEnd", "    set Keel [gg::conEnd]", "", "}", ""}));
}

TEST_F(GridGenExportTest, ConnectorsNameTheirEntitiesAndListEveryPositionOnce) {
  AddLine("", {{0, 0, 0}, {1, 0, 0}});
  // Five points with two neighbouring repeats must shrink to three positions.
  AddLine("Chine", {{0, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 1, 0}, {3, 1, 1}});
  AddLine("", {{0, 2, 0}, {1, 2, 0}});
  auto Arc = std::make_unique<TGeoArc>();
  Arc->Arc().SetStartPoint(TRPoint(TMVector{3, 0, 0}));
  Arc->Arc().SetMidPoint(TRPoint(TMVector{2, 1, 0}));
  Arc->Arc().SetEndPoint(TRPoint(TMVector{1, 0, 0}));
  Doc.Add(std::move(Arc));
  ExportGridGen(File, Doc);
  // The file read back on its own: names, and the points of each connector in order.
  const std::regex Point(R"(^\s*gg::segAddControlPt (-alternate (\w+) )?\{(\S+) (\S+) (\S+)\}$)");
  const std::regex Set(R"(^    set (\w+) \[gg::conEnd\]$)");
  std::vector<std::string> Names;
  // Points starts with one open list. A set line closes the current connector and opens the next
  // list, so the empty one left after the last connector is dropped by pop_back.
  std::vector<std::vector<std::string>> Points(1);
  for (const std::string& Line : Written()) {
    std::smatch M;
    if (std::regex_match(Line, M, Point))
      Points.back().push_back(std::string(M[2]) + "(" + std::string(M[3]) + "," + std::string(M[4]) + "," +
                              std::string(M[5]) + ")");
    else if (std::regex_match(Line, M, Set)) {
      Names.push_back(M[1]);
      Points.emplace_back();
    }
  }
  Points.pop_back();
  // The number in a supplied name is the entity's place in the document counted from 1, named
  // entities included: Chine takes place 2, so the next one is Entity3.
  EXPECT_EQ(Names, (std::vector<std::string>{"Entity1", "Chine", "Entity3", "Entity4"}));
  // The arc lists its start and end first and then its mid point, marked ARCPOINT.
  EXPECT_EQ(Points, (std::vector<std::vector<std::string>>{
                        {"(0.0000,0.0000,0.0000)", "(1.0000,0.0000,0.0000)"},
                        {"(0.0000,1.0000,0.0000)", "(2.0000,1.0000,0.0000)", "(3.0000,1.0000,1.0000)"},
                        {"(0.0000,2.0000,0.0000)", "(1.0000,2.0000,0.0000)"},
                        {"(3.0000,0.0000,0.0000)", "(1.0000,0.0000,0.0000)", "ARCPOINT(2.0000,1.0000,0.0000)"}}));
}

TEST_F(GridGenExportTest, SegmentsAndPointModesWriteTheirWordsAndTheIndentStopsAt0) {
  TGridGenFile Script;
  // segBegin writes at the current indent and then deepens it, while segEnd steps back before
  // writing. The second segEnd has no level left to leave, so the next segBegin still lands in
  // column 0. The conic is given a rho and writes it; the pole is given none and has no -rho.
  Script.segBegin(ggConic, 0.5);
  Script.segAddControlPt(TMVector{1, 2, 3}, ggCentre);
  Script.segEnd();
  Script.segEnd();
  Script.segBegin(ggPole);
  EXPECT_EQ(Script.Lines(), (std::vector<std::string>{"gg::segBegin -type CONIC -rho 0.5",
                                                      "    gg::segAddControlPt -alternate CENTRE {1.0000 2.0000 3.0000}",
                                                      "gg::segEnd", "gg::segEnd", "gg::segBegin -type POLE"}))
      << "the indent never goes below 0";
}

TEST_F(GridGenExportTest, AnUnwritableFileIsAnError) {
  AddLine("Keel", {{0, 0, 0}, {1, 0, 0}});
  // The folder does not exist, so creating the file fails even for a user with full rights.
  EXPECT_THROW(ExportGridGen("/nonexistent-folder/x.glf", Doc), hulvane::Exception);
}

} // namespace
