// Both stability curve analyses on a document's box entity (a 12 x 4 x 3 m block standing on
// Z = 0): the settings entity found or made from the hull's design draught, the table's copy
// text against the block's own figures, and the settings saved, read back and refused when
// damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "analysis/CrossCurves.h"
#include "analysis/SACurve.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoBox.h"
#include "foundation/Formatting.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace {

// Each test starts from a fresh document whose first object is the block. The document owns the
// block once it is added; Hull is a borrowed pointer into it.
class StabilityCurvesDocument : public ::testing::Test {
protected:
  void SetUp() override {
    // The classes are registered before any load, because the document has to turn block headers
    // such as [TCrossCurvesDataAssociation] back into objects.
    RegisterGeometryClass(GeoBoxClass());
    RegisterCrossCurvesClasses();
    RegisterSectionAreaCurvesClasses();
    auto Box = std::make_unique<TGeoBox>();
    // The sizes come first, then the centre: a height of 3 about Z = 1.5 spans 0 to 3, and a
    // length of 12 about X = 6 spans 0 to 12.
    Box->Box().SetBox(12, 4, 3, 6, 0, 1.5);
    Box->SetName("Block");
    Hull = Doc.Add(std::move(Box));
    Hull->SetDesignDraught(1.5);
  }
  std::string FileName(const char* AName) const { return ::testing::TempDir() + AName; }
  void Write(const std::string& AFile, const std::string& AText) {
    // Binary mode keeps the text's own line ends unchanged on any platform.
    std::ofstream F(AFile, std::ios::binary);
    F << AText;
  }

  TGeometryInterface Doc;
  TGeometry* Hull = nullptr;
};

TEST_F(StabilityCurvesDocument, SectionAreaTableOfABlockHoldsItsBreadthTimesTheDraught) {
  TGeoSectionAreaCurves* Settings = FindOrAddSectionAreaCurves(Doc, *Hull);
  EXPECT_EQ(FindOrAddSectionAreaCurves(Doc, *Hull), Settings) << "found again, not made twice";
  EXPECT_EQ(Settings->Draughts(), "1.5");
  // The draughts go in descending, yet the columns must come out as 1, then 2.
  Settings->SetDraughts("2, 1");
  Settings->SetAnalysisType(sacFullArea);
  TZtGridBase Grid;
  TZtGraphModel Graph;
  CalculateSectionAreaCurves(*Settings, *Hull, Grid, Graph);
  const std::string Text = GridClipboardTexts(Grid, true).Text;
  // Every row: the station, then 4 x 1 and 4 x 2.
  ASSERT_GT(Grid.RowCount(), 2);
  size_t Start = Text.find("\r\n") + 2;
  EXPECT_EQ(Text.substr(0, Start), "X [m]\t1.000 [m]\t2.000 [m]\r\n");
  for (int Row = 1; Row < Grid.RowCount(); ++Row) {
    // The text has no line break after its last row, so there End is npos and substr takes what is
    // left.
    const size_t End = Text.find("\r\n", Start);
    const std::string Line = Text.substr(Start, End - Start);
    // Comparing from the first tab leaves the station out: the test fixes the range of the
    // stations, not their positions.
    EXPECT_EQ(Line.substr(Line.find('\t')), "\t4.000\t8.000") << Line;
    const double X = std::stod(Line.substr(0, Line.find('\t')));
    EXPECT_GE(X, -1e-9);
    EXPECT_LE(X, 12 + 1e-9);
    Start = End + 2;
  }
}

// The expected lever is KN, taken about the keel with no centre of gravity height subtracted. At
// 10°, sin 0.1736 times (0.75 + 0.889 + 0.889 * 0.0311 / 2) gives 0.287; at 20° the same steps
// give 0.581. The displacement is 1.025 * 72 = 73.8 tonnes.
TEST_F(StabilityCurvesDocument, CrossCurvesOfABlockFollowTheWallSidedFormula) {
  TGeoCrossCurves* Settings = FindOrAddCrossCurves(Doc, *Hull);
  EXPECT_EQ(Settings->Draughts(), "1.5");
  Settings->SetAngles("0, 10, 20");
  TCrossCurveData Data;
  CalculateCrossCurves(*Settings, *Hull, Data);
  TZtGridBase Grid;
  ASSERT_TRUE(FillCrossCurvesTable(Data, Grid));
  // T = 1.5: KB 0.75, BM = 4² / (12 T) = 0.889; the deck edge dips at 36.9°, the bilge at 36.9°.
  const double BM = 16 / (12 * 1.5);
  std::string Expected = "Draught\tDisplacement\t0.0\xC2\xB0\t10.0\xC2\xB0\t20.0\xC2\xB0\r\n1.500\t" +
                         Format("%0.3f", 1.025 * 12 * 4 * 1.5) + "\t0.000";
  for (double Heel : {10.0, 20.0}) {
    const double H = Heel * M_PI / 180;
    Expected += "\t" + Format("%0.3f", std::sin(H) * (0.75 + BM + BM * std::tan(H) * std::tan(H) / 2));
  }
  EXPECT_EQ(GridClipboardTexts(Grid, true).Text, Expected);
}

TEST_F(StabilityCurvesDocument, SettingsAreSavedWithTheDocumentAndReadBack) {
  TGeoCrossCurves* Cross = FindOrAddCrossCurves(Doc, *Hull);
  // The file keeps three decimals of the height, so 1.23456 reads back as 1.235.
  Cross->SetVCG(1.23456);
  FindOrAddSectionAreaCurves(Doc, *Hull)->SetAnalysisType(sacCx);
  const std::string File = FileName("stability_curves_document.geo");
  Doc.SaveToFile(File);
  TGeometryInterface Again;
  Again.LoadFromFile(File);
  // The file is removed before the first assertion, so a failing one leaves nothing behind.
  std::remove(File.c_str());
  ASSERT_EQ(Again.Count(), 3);
  auto* ReadCross = dynamic_cast<TGeoCrossCurves*>(Again.GetObject(1));
  auto* ReadAreas = dynamic_cast<TGeoSectionAreaCurves*>(Again.GetObject(2));
  ASSERT_NE(ReadCross, nullptr);
  ASSERT_NE(ReadAreas, nullptr);
  EXPECT_EQ(ReadCross->VCG(), 1.235);
  // The association must lead to the block of the newly loaded document, not to Hull in the old
  // one.
  EXPECT_EQ(ReadCross->Geometry(), Again.GetObject(0));
  EXPECT_EQ(ReadAreas->AnalysisType(), sacCx);
  EXPECT_EQ(ReadAreas->Geometry(), Again.GetObject(0));
}

TEST_F(StabilityCurvesDocument, AHeightThatIsNoNumberFailsTheDocumentLoad) {
  const std::string File = FileName("stability_curves_bad_vcg.geo");
  Write(File, "[TCrossCurvesDataAssociation]\r\nGeometry=Block\r\nDraughts=1\r\nVCG=abc\r\n\r\n");
  TGeometryInterface Again;
  // The load has to throw: MessageOf hands back the text of the exception, which must quote the
  // offending value.
  const std::string Message = MessageOf([&] { Again.LoadFromFile(File); });
  std::remove(File.c_str());
  EXPECT_NE(Message.find("Unable to convert string to number (abc)"), std::string::npos) << Message;
}

} // namespace
} // namespace hulvane
