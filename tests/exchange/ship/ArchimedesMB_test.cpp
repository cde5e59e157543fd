#include "exchange/ship/ArchimedesMB.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/ship/IoArchimedesMB.h"
#include "exchange/ship/SurfaceExchangeFixtures.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"

namespace archimedes_tests {

using namespace hulvane;
using namespace surface_exchange_tests;

// A hull file with a stray section before any appendage, tags in mixed case, count tags, an
// appendage without sections and an odd number of offset words.
const std::string HullFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<HULL>
  <HULL_NAME>Test &amp; Hull</HULL_NAME>
  <DENSITY>sea water</DENSITY>
  <AP>-1.5</AP>
  <fp>48.5</fp>
  <FWD_DRAUGHT_MARK>45</FWD_DRAUGHT_MARK>
  <Mid_Draught_Mark>24</Mid_Draught_Mark>
  <AFT_DRAUGHT_MARK>2</AFT_DRAUGHT_MARK>
  <ACTIVE>1</ACTIVE>
  <APPENDAGE_COUNT>3</APPENDAGE_COUNT>
  <SECTION>
    <SECTION_NAME>stray</SECTION_NAME>
    <YCOORD>99</YCOORD>
    <OFFSETS>9 9 9 9</OFFSETS>
  </SECTION>
  <APPENDAGE>
    <APPENDAGE_NAME>Hull</APPENDAGE_NAME>
    <ACTIVE>1</ACTIVE>
    <FREE_FLOODING>0</FREE_FLOODING>
    <APPENDAGE_COLOUR>255</APPENDAGE_COLOUR>
    <SECTION_COUNT>2</SECTION_COUNT>
    <SECTION>
      <SECTION_NAME>0</SECTION_NAME>
      <YCOORD>0</YCOORD>
      <OFFSET_COUNT>3</OFFSET_COUNT>
      <OFFSETS> 0 0  1.5 0.5
        2	2.5 </OFFSETS>
    </SECTION>
    <section>
      <section_name>1</section_name>
      <ycoord>10.25</ycoord>
      <offsets>0 0 1.8 0.4 2.2 2.6 2.4</offsets>
    </section>
  </APPENDAGE>
  <appendage>
    <appendage_name>Skeg</appendage_name>
    <Free_Flooding>1</Free_Flooding>
  </appendage>
  <APPENDAGE>
    <APPENDAGE_NAME>Rudder</APPENDAGE_NAME>
    <SECTION><YCOORD>-2</YCOORD><OFFSETS>0 -0.5 0.1 1e0</OFFSETS></SECTION>
  </APPENDAGE>
</HULL>
)";

// The points each appendage's polylines must hold, written out from the file above: X the
// section's position, Y the offset, Z the height (0 for an offset without its height).
const std::vector<std::vector<std::vector<TMVector>>> ExpectedSections = {
    {{{0, 0, 0}, {0, 1.5, 0.5}, {0, 2, 2.5}}, {{10.25, 0, 0}, {10.25, 1.8, 0.4}, {10.25, 2.2, 2.6}, {10.25, 2.4, 0}}},
    {},
    {{{-2, 0, -0.5}, {-2, 0.1, 1}}}};

std::unique_ptr<TArchimedesMB> Load(const std::string& AText) {
  auto Hull = std::make_unique<TArchimedesMB>();
  std::istringstream In(AText);
  Hull->LoadFromStream(In);
  return Hull;
}

void ExpectPolylines(const TPolylineList& AList, const std::vector<std::vector<TMVector>>& AExpected) {
  ASSERT_EQ(AList.Count(), static_cast<int>(AExpected.size()));
  for (int I = 0; I < AList.Count(); ++I) {
    const TPolyline& Line = *AList.GetPolyline(I);
    ASSERT_EQ(Line.Count(), static_cast<int>(AExpected[static_cast<size_t>(I)].size())) << "section " << I;
    for (int K = 0; K < Line.Count(); ++K) {
      const TRPoint& P = *Line.GetPoint(K);
      ExpectVector(AExpected[static_cast<size_t>(I)][static_cast<size_t>(K)], TMVector{P.X, P.Y, P.Z});
    }
  }
}

TEST(ArchimedesMBFile, ReadsTheHullItsAppendagesAndSections) {
  TArchimedesMB Hull;
  std::istringstream In(HullFile);
  Hull.LoadFromStream(In);
  EXPECT_EQ(Hull.FName, "Test & Hull");
  // A density that is no number leaves the density of a new hull.
  EXPECT_EQ(Hull.FDensity, 1.025);
  EXPECT_EQ(Hull.FAP, -1.5);
  EXPECT_EQ(Hull.FFP, 48.5);
  EXPECT_EQ(Hull.FFwdDraughtMark, 45);
  EXPECT_EQ(Hull.FMidDraughtMark, 24);
  EXPECT_EQ(Hull.FAftDraughtMark, 2);
  ASSERT_EQ(Hull.Count(), 3);
  const TArchimedesAppendage& Main = *Hull.GetAppendage(0);
  EXPECT_EQ(Main.FName, "Hull");
  EXPECT_TRUE(Main.FActive);
  EXPECT_FALSE(Main.FFreeFlooding);
  EXPECT_EQ(Main.FColor, 255);
  // The stray section before the first appendage is nowhere.
  ASSERT_EQ(Main.Count(), 2);
  EXPECT_EQ(Main.GetSection(1)->FName, "1");
  EXPECT_EQ(Main.GetSection(1)->FY, 10.25);
  // Seven words: the last point has its offset and a height of 0.
  ASSERT_EQ(Main.GetSection(1)->Count(), 4);
  EXPECT_EQ(Main.GetSection(1)->GetPoint(3)->FX, 2.4);
  EXPECT_EQ(Main.GetSection(1)->GetPoint(3)->FZ, 0);
  EXPECT_EQ(Hull.GetAppendage(1)->FName, "Skeg");
  EXPECT_TRUE(Hull.GetAppendage(1)->FFreeFlooding);
  EXPECT_EQ(Hull.GetAppendage(1)->Count(), 0);
  for (int I = 0; I < Hull.Count(); ++I) {
    SCOPED_TRACE(I);
    ExpectPolylines(*ArchimedesSections(*Hull.GetAppendage(I)), ExpectedSections[static_cast<size_t>(I)]);
  }
  // Reading again appends.
  std::istringstream Again(HullFile);
  Hull.LoadFromStream(Again);
  EXPECT_EQ(Hull.Count(), 6);
}

TEST(ArchimedesMBFile, NumbersAndTheirFaults) {
  const struct {
    const char* Text;
    double Density;
  } Densities[] = {{"<DENSITY>1.03</DENSITY>", 1.03}, {"<density> 1.0 </density>", 1.0}, {"<DENSITY></DENSITY>", 1.025},
                   {"<DENSITY>1.0.2</DENSITY>", 1.025}, {"<DENSITY/>", 1.025}};
  for (const auto& D : Densities) EXPECT_EQ(Load(D.Text)->FDensity, D.Density) << D.Text;
  EXPECT_EQ(MessageOf([] { Load("<APPENDAGE><APPENDAGE_NAME>Hull</APPENDAGE_NAME><SECTION><SECTION_NAME>3</SECTION_NAME>"
                                "<OFFSETS>0 1 x 2</OFFSETS></SECTION></APPENDAGE>"); }),
            "ArchimedesMB Format Error (OFFSETS of section \"3\" in appendage \"Hull\"): Unable to convert string to number (x)");
  EXPECT_EQ(MessageOf([] { Load("<APPENDAGE><APPENDAGE_NAME>Hull</APPENDAGE_NAME><ACTIVE>1.5</ACTIVE></APPENDAGE>"); }),
            "ArchimedesMB Format Error (ACTIVE of appendage \"Hull\"): '1.5' is not a valid integer value");
  // Text that is no number leaves flags and colours alone.
  const std::unique_ptr<TArchimedesMB> Flags = Load("<APPENDAGE><ACTIVE>yes</ACTIVE><APPENDAGE_COLOUR>red</APPENDAGE_COLOUR></APPENDAGE>");
  ASSERT_EQ(Flags->Count(), 1);
  EXPECT_FALSE(Flags->GetAppendage(0)->FActive);
  EXPECT_EQ(Flags->GetAppendage(0)->FColor, 0);
  // A self-closing appendage is an empty one; a file that ends inside an appendage was cut short
  // and is refused, rather than read as far as it goes.
  EXPECT_EQ(Load("<APPENDAGE/><APPENDAGE/>")->Count(), 2);
  EXPECT_EQ(MessageOf([] { Load("<APPENDAGE/><APPENDAGE><SECTION><OFFSETS>1 2"); }),
            "ArchimedesMB Format Error: the file was cut short inside section \"\" of appendage \"\", line 1");
}

TEST(ArchimedesMBImport, OnePolylineListPerAppendage) {
  RegisterCurveEntityClasses();
  RegisterSurfaceEntityClasses();
  TScratchFolder Folder;
  TGeometryInterface Doc;
  ImportArchimedesMB(Folder.Write("hull.hll", HullFile), Doc);
  ASSERT_EQ(Doc.Count(), 3);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    auto* Entity = dynamic_cast<TGeoPList*>(Doc.GetObject(I));
    ASSERT_NE(Entity, nullptr);
    // The file's names stay behind: the entities are named as new polyline lists are.
    EXPECT_NE(Entity->GetName(), "Hull");
    ExpectPolylines(Entity->PolyList(), ExpectedSections[static_cast<size_t>(I)]);
  }
  // A faulty file adds nothing.
  const std::string Bad = "<APPENDAGE><SECTION><OFFSETS>1 one</OFFSETS></SECTION></APPENDAGE>";
  EXPECT_NE(MessageOf([&] { ImportArchimedesMB(Folder.Write("bad.hll", Bad), Doc); }).find("(one)"), std::string::npos);
  EXPECT_NE(MessageOf([&] { ImportArchimedesMB(Folder.PathOf("absent.hll"), Doc); }).find("Cannot open file"), std::string::npos);
  EXPECT_EQ(Doc.Count(), 3);
}

} // namespace archimedes_tests
