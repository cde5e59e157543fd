// Every import is all or nothing: a file that fails at its last item, or that holds nothing to
// import, leaves the document as it was, byte for byte, and the command says why.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "model/document/GeometryInterface.h"

namespace {

using namespace hulvane;

const std::string Hostile = std::string(HULVANE_TEST_DATA) + "/exchange/hostile/";

class ImportAllOrNothingTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    InstallFileInterfaces();
    SetPlatformServices(&Services);
    for (double Length : {1.0, 2.0}) {
      auto Entity = std::make_unique<TGeoPline>();
      Entity->SetName("Line" + std::to_string(static_cast<int>(Length)));
      Entity->Polyline().Add(TMVector{0, 0, 0});
      Entity->Polyline().Add(TMVector{Length, 0, 0});
      Doc.Add(std::move(Entity));
    }
  }
  void TearDown() override { SetPlatformServices(nullptr); }
  std::string Saved() {
    std::ostringstream S;
    Doc.WriteDataToFile(S);
    return S.str();
  }
  std::vector<std::string> Run(const std::string& ALine) {
    TConsoleLines C;
    Doc.Command(ALine);
    return C.Lines;
  }
  static bool HasError(const std::vector<std::string>& ALines, const std::string& AText) {
    for (const std::string& L : ALines)
      if (L.rfind("Error: ", 0) == 0 && L.find(AText) != std::string::npos) return true;
    return false;
  }

  THeadlessPlatformServices Services;
  TGeometryInterface Doc;
};

// Each file holds whole items before one that fails (a coordinate that is no number, an index or
// a name that points nowhere): what was read before it is not kept, and the error goes through
// the command rather than out of the update that ends the import (a destructor that threw there
// would end the test binary).
TEST_F(ImportAllOrNothingTest, AFileWhoseLastItemFailsLeavesTheDocumentAsItWas) {
  const struct {
    const char* Command;
    const char* File;
    const char* Error; // a part of the error line
  } Cases[] = {
      {"Objects.ImportShipGEN", "last_fails.pla", "(Line 16)"},
      {"Objects.ImportFastShip", "last_fails.srf", "(Line 24)"},
      {"Objects.ImportProteus", "last_fails.dam", "Proteus Group 7 not found"},
      {"Objects.ImportIGES", "last_fails.igs", "IGES Format Error (Parameter Section): parameter 6 (x) is not a number, Line 9"},
      {"Objects.ImportACIS", "last_fails.sat", "TACISPoint.Parse - A coordinate is not a number, in record 17"},
      {"Objects.ImportSTL", "last_fails.stl", "Unable to convert string to number (x)"},
      {"Objects.ImportOpenInventor", "last_fails.iv", "IoIV: Point index out of range (Block on Line 10)"},
      {"Objects.ImportIDF", "last_fails.idf", "Unable to convert string to number (x), line 23"},
      {"Objects.ImportIMS", "last_fails.off", "Unable to convert string to number (x.5000), Line 11"},
      {"Objects.ImportCXML", "last_fails.cxml", "Unable to convert string to number (x)"},
      {"Objects.ImportGF", "last_fails.gf", "Representation S9 not found (Line 36)"},
      {"Objects.ImportHullCAD", "last_fails.hcd", "HullCAD Format Error (Line 37)"},
      {"Objects.ImportMichlet", "last_fails.mlt", "Unable to convert string to number (x), Line 55"},
      {"Objects.ImportWolfsonLFH", "last_fails.lfh", "Point Y Position expected but found badly formatted double"},
      {"Objects.ImportAqwaLIN", "last_fails.lin", "Error on line 5, expected 3 coordinates or empty line"},
      {"Objects.ImportSUS", "last_section_fails.sus", "Unable to convert string to float (x)"},
  };
  const std::string Before = Saved();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    const std::vector<std::string> Lines = Run(std::string(C.Command) + "(\"" + Hostile + C.File + "\")");
    EXPECT_TRUE(HasError(Lines, C.Error)) << ::testing::PrintToString(Lines);
    EXPECT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Saved(), Before);
  }
}

// Each file is cut inside its first entity, which then holds too little to be kept: the document
// would purge it once the import ends, so the import fails as one that found nothing. The lines
// file ends inside its curve's block, which its reader now tells as a cut.
TEST_F(ImportAllOrNothingTest, AFileThatLeavesNoEntityFoundNothing) {
  const struct {
    const char* Command;
    const char* File;
    const char* Error;
  } Cases[] = {
      {"Objects.ImportSeasafe", "cut_curve.in", "Seasafe lines, line 13: the file ends inside CURVE WL, it was cut short"},
      {"Objects.ImportSUS", "hull_only.sus", "the file holds nothing to import"},
      {"Objects.ImportNapaOffset", "cut_table.txt", "the file holds nothing to import"},
  };
  const std::string Before = Saved();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    const std::vector<std::string> Lines = Run(std::string(C.Command) + "(\"" + Hostile + C.File + "\")");
    EXPECT_TRUE(HasError(Lines, C.Error)) << ::testing::PrintToString(Lines);
    EXPECT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Saved(), Before);
  }
}

TEST_F(ImportAllOrNothingTest, AnImportThatFindsNothingSaysSoAndChangesNothing) {
  const char* Commands[] = {"Objects.ImportAqwaDAT", "Objects.ImportShipGEN", "Objects.ImportCXML",
                            "Objects.ImportSeasafe", "Objects.ImportGF", "Objects.ImportArchimedesMB",
                            "Objects.ImportNapaOffset", "Objects.ImportNapaSurface", "Objects.ImportDXF",
                            "Objects.ImportBritFair", "Objects.ImportProteus", "Objects.ImportAqwaLIN",
                            "Objects.ImportMichlet", "Objects.ImportWolfsonLFH", "Objects.ImportIMS"};
  const std::string Before = Saved();
  for (const char* File : {"empty.dat", "junk.txt"})
    for (const char* Command : Commands) {
      SCOPED_TRACE(std::string(Command) + " " + File);
      const std::vector<std::string> Lines = Run(std::string(Command) + "(\"" + Hostile + File + "\")");
      EXPECT_TRUE(HasError(Lines, "")) << ::testing::PrintToString(Lines);
      EXPECT_EQ(Saved(), Before);
    }
}

// The CAD formats: an empty file, a kilobyte of junk, an IGES file of nothing but its terminate
// line and an ACIS file without bodies read without an error of their own and gave nothing; that
// is a failure and is said so, the document left as it was.
TEST_F(ImportAllOrNothingTest, ACADImportThatFindsNothingFailsSayingSo) {
  const struct {
    const char* Command;
    const char* Format;
    std::vector<const char*> Files;
  } Cases[] = {
      {"Objects.ImportANSYS", "ANSYS", {"empty.dat", "junk.txt"}},
      {"Objects.ImportCSV", "CSV", {"empty.dat", "junk.txt"}},
      {"Objects.ImportIDF", "IDF", {"empty.dat", "junk.txt"}},
      {"Objects.ImportSTL", "STL", {"empty.dat", "junk.txt"}},
      {"Objects.ImportVRML", "VRML", {"empty.dat", "junk.txt"}},
      {"Objects.ImportOpenInventor", "Open Inventor", {"empty.dat", "junk.txt"}},
      {"Objects.ImportIGES", "IGES", {"terminate_only.igs"}},
      {"Objects.ImportACIS", "ACIS", {"no_bodies.sat"}},
  };
  const std::string Before = Saved();
  for (const auto& C : Cases)
    for (const char* File : C.Files) {
      SCOPED_TRACE(std::string(C.Command) + " " + File);
      const std::vector<std::string> Lines = Run(std::string(C.Command) + "(\"" + Hostile + File + "\")");
      EXPECT_TRUE(HasError(Lines, std::string(C.Format) + " import - the file holds nothing to import"))
          << ::testing::PrintToString(Lines);
      EXPECT_EQ(Saved(), Before);
    }
}

// Each file is cut short inside an entity or a section, after whole ones the reader would have
// taken in: the import is refused naming the line the file ends on, and takes nothing in.
TEST_F(ImportAllOrNothingTest, AFileCutShortIsAnErrorNamingTheLineAndTakesNothingIn) {
  const std::string Cut = std::string(HULVANE_TEST_DATA) + "/exchange/cut/";
  const struct {
    const char* Command;
    const char* File;
    const char* Error;
  } Cases[] = {
      {"Objects.ImportDXF", "entities.dxf", "DXF: the file was cut short inside its ENTITIES section (begun at line 1), line 26"},
      {"Objects.ImportANSYS", "keypoints.ans", "ANSYS: the file was cut short inside its last command, line 4"},
      {"Objects.ImportCSV", "rows.csv", "CSV import - the file ends inside its last row, it was cut short, line 3"},
      {"Objects.ImportAqwaDAT", "panels.dat", "AQWA deck file, line 8: the file ends inside deck 02, it was cut short"},
      {"Objects.ImportArchimedesMB", "sections.hll",
       "ArchimedesMB Format Error: the file was cut short inside section \"1\" of appendage \"Hull\", line 14"},
      {"Objects.ImportBritFair", "sections.bri", "BritFair: the file was cut short before its end line \"0 0 0\", Line 10"},
      {"Objects.ImportSeasafe", "curves.in", "Seasafe lines, line 11: the file ends inside CURVE D, it was cut short"},
      {"Objects.ImportNapaSurface", "curves.napa", "Napa: the file ends inside \"CUR   B\", it was cut short, line 7"},
      {"Objects.ImportVRML", "lines.wrl", "VRMLFile: The file ends inside the block, it was cut short (Block on Line 9)"},
  };
  const std::string Before = Saved();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    const std::vector<std::string> Lines = Run(std::string(C.Command) + "(\"" + Cut + C.File + "\")");
    EXPECT_TRUE(HasError(Lines, C.Error)) << ::testing::PrintToString(Lines);
    EXPECT_EQ(Doc.Count(), 2);
    EXPECT_EQ(Saved(), Before);
  }
}

} // namespace
