// The net and section formats through the command front door, as a script reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/ship/IoFastShip.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/SurfaceExchangeFixtures.h"
#include "foundation/TestSupport.h"
#include "model/document/GeometryInterface.h"

namespace surface_front_door_tests {

using namespace hulvane;
using namespace surface_exchange_tests;

// The entity classes are registered and the file interfaces installed before each test body, so
// the import and export commands and the objects they create are known when a line is run. Each
// test has its own document and scratch folder.
class SurfaceFrontDoorTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    InstallFileInterfaces();
  }
  // The collector is created before the command runs, so that what the command prints ends up in
  // it; the lines are copied out before it goes. A failing command is thus checked by its "Error:
  // " line, not by an exception.
  std::vector<std::string> Run(const std::string& ALine) {
    TConsoleLines C;
    Doc.Command(ALine);
    return C.Lines;
  }
  static bool Has(const std::vector<std::string>& ALines, const std::string& AText) {
    return std::find(ALines.begin(), ALines.end(), AText) != ALines.end();
  }
  TScratchFolder Folder;
  TGeometryInterface Doc;
};

TEST_F(SurfaceFrontDoorTest, ScriptsImportAndExportByFileName) {
  const std::vector<std::string> Menu = AvailableFileInterfaceCommands();
  for (const char* Command : {"Objects.ImportHullCAD", "Objects.ImportShipGEN", "Objects.ImportFastShip",
                              "Objects.ExportFastShip", "Objects.ImportArchimedesMB"})
    EXPECT_TRUE(std::find(Menu.begin(), Menu.end(), Command) != Menu.end()) << Command;

  const std::string HullCAD = Folder.Write("hull.hcd", "1\n2\n3\n4\n5\n6\n7\n2\n9\n10\n11\n12\n2\n2\n1000 0 0\n0 0 0\n2\n1000 0 1000\n0 0 1000\n");
  // Only (1,1) is given for this 2 x 2 net; the other three points stay at the origin.
  const std::string ShipGEN = Folder.Write("hull.pla", "PARCHE\nNS 1\nNP 1\nPUNTOS\n(1,1) 1 1 1\n/PUNTOS\n/PARCHE\n");
  const std::string Archimedes = Folder.Write("hull.hll", "<APPENDAGE><SECTION><YCOORD>1</YCOORD><OFFSETS>1 2</OFFSETS></SECTION></APPENDAGE>");
  // The order counts: three imports fill the document, the export writes the surfaces among them,
  // and the last import reads that file back. The lower-case command must work like the others.
  for (const std::string& Line : {"Objects.ImportHullCAD(\"" + HullCAD + "\")", "objects.importshipgen(\"" + ShipGEN + "\")",
                                  "Objects.ImportArchimedesMB(\"" + Archimedes + "\")",
                                  "Objects.ExportFastShip(\"" + Folder.PathOf("out.srf") + "\")",
                                  "Objects.ImportFastShip(\"" + Folder.PathOf("out.srf") + "\")"})
    for (const std::string& Said : Run(Line)) EXPECT_EQ(Said.rfind("Error", 0), std::string::npos) << Line << ": " << Said;
  // Two surfaces and a list read; the two surfaces written and read back.
  ASSERT_EQ(Doc.Count(), 5);
  EXPECT_NE(dynamic_cast<TGeoBSurf*>(Doc.GetObject(0)), nullptr);
  EXPECT_NE(dynamic_cast<TGeoBSurf*>(Doc.GetObject(1)), nullptr);
  EXPECT_NE(dynamic_cast<TGeoPList*>(Doc.GetObject(2)), nullptr);
  // The HullCAD net after its trip through FastShip: a 1000 in the text arrives as 1 in Y, so
  // lengths were divided by 1000 and the axes rearranged.
  ExpectVector(TMVector{0, 1, 0}, static_cast<TGeoBSurf*>(Doc.GetObject(3))->Surface().VectorAt(0, 1));
  ExpectVector(TMVector{1, 1, 1}, static_cast<TGeoBSurf*>(Doc.GetObject(4))->Surface().VectorAt(1, 1));
}

TEST_F(SurfaceFrontDoorTest, ACommandThatCannotDoItsWorkSaysSo) {
  EXPECT_TRUE(Has(Run("Objects.ImportShipGEN(\"" + Folder.PathOf("absent.pla") + "\")"),
                  "Error: File \"" + Folder.PathOf("absent.pla") + "\" not found"));
  // The failed import left the document empty, so there is nothing to export, and no file may
  // appear.
  EXPECT_TRUE(Has(Run("Objects.ExportFastShip(\"" + Folder.PathOf("none.srf") + "\")"),
                  std::string("Error: ") + FastShipNothingToExport));
  EXPECT_FALSE(std::filesystem::exists(Folder.PathOf("none.srf")));
  const std::string Bad = Folder.Write("bad.pla", "PARCHE\nPUNTOS\n(1,0) 1 2 3\n");
  EXPECT_TRUE(Has(Run("Objects.ImportShipGEN(\"" + Bad + "\")"),
                  "Error: ShipGEN Format Error (Line 3): the point (1,0) lies outside the patch of NP 0 and NS 0"));
  EXPECT_EQ(Doc.Count(), 0);
}

} // namespace surface_front_door_tests
