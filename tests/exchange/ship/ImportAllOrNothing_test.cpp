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

TEST_F(ImportAllOrNothingTest, AFileWhoseLastItemFailsLeavesTheDocumentAsItWas) {
  const struct {
    const char* Command;
    const char* File;
    const char* Error; // a part of the error line
  } Cases[] = {
      {"Objects.ImportShipGEN", "last_fails.pla", "(Line 16)"},
      {"Objects.ImportFastShip", "last_fails.srf", "(Line 24)"},
      {"Objects.ImportProteus", "last_fails.dam", "Proteus Group 7 not found"},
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
// would purge it once the import ends, so the import fails as one that found nothing.
TEST_F(ImportAllOrNothingTest, AFileThatLeavesNoEntityFoundNothing) {
  const struct {
    const char* Command;
    const char* File;
  } Cases[] = {
      {"Objects.ImportSeasafe", "cut_curve.in"},
      {"Objects.ImportSUS", "hull_only.sus"},
      {"Objects.ImportNapaOffset", "cut_table.txt"},
  };
  const std::string Before = Saved();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Command);
    const std::vector<std::string> Lines = Run(std::string(C.Command) + "(\"" + Hostile + C.File + "\")");
    EXPECT_TRUE(HasError(Lines, "the file holds nothing to import")) << ::testing::PrintToString(Lines);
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

} // namespace
