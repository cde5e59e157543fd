// Section area curves: the settings entity and its positional block, and the four quantities
// measured against boxes, wedges and cylinders whose section areas are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "AnalysisFixtures.h"
#include "StabilityBodies.h"
#include "analysis/SACurve.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "foundation/ValueLists.h"

namespace hulvane {
namespace {

using testing::AnalysisBox;

std::string AreaCell(const TZtGridBase& Grid, int Col, int Row) { return Grid.GetCell(Col, Row).ValueAsString(); }

double Number(const TZtGridBase& Grid, int Col, int Row) {
  return GridValueToDouble(Grid.GetCell(Col, Row).Value());
}

TEST(SectionAreaCurveTypes, NamesReadWithOrWithoutPrefixInAnyCase) {
  EXPECT_EQ(SectionAreaCurveTypeToString(sacHalfArea), "sacHalfArea");
  EXPECT_EQ(SectionAreaCurveTypeToString(sacCx), "sacCx");
  struct TCase {
    const char* Text;
    int Type;
  } Cases[] = {{"sacFullArea", sacFullArea}, {"proportion", sacProportion}, {"SACCX", sacCx},
               {"HalfArea", sacHalfArea},    {"Volume", -1},               {"", -1}};
  for (const TCase& Case : Cases) EXPECT_EQ(StringToSectionAreaCurveType(Case.Text), Case.Type) << Case.Text;
}

TEST(SectionAreaCurvesSettings, ANewEntitySavesHalfAreasAndReadsBackByPosition) {
  TGeoSectionAreaCurves Settings;
  EXPECT_EQ(Settings.AnalysisType(), sacHalfArea);
  Settings.SetDraughts("0.5, (1, 2, 0.5)");
  std::ostringstream F;
  Settings.Save(F);
  EXPECT_EQ(F.str(), "[TSectionAreaCurvesDataAssociation]\r\nGeometry=\r\nDraughts=0.5, (1, 2, 0.5)\r\n"
                     "AnalysisType=sacHalfArea\r\n\r\n");
  // Keys are not looked at: the three lines count by position.
  TGeoSectionAreaCurves Read;
  std::istringstream In("Name=Hull\r\nX=2, 3\r\nY=sacCx\r\n\r\n");
  Read.Load(In);
  EXPECT_EQ(Read.AssociatedName(), "Hull");
  EXPECT_EQ(Read.Draughts(), "2, 3");
  EXPECT_EQ(Read.AnalysisType(), sacCx);
}

// The type name of a damaged block matches no type: half areas stay, not an ordinal out of range.
TEST(SectionAreaCurvesSettings, ATypeNameMatchingNoTypeKeepsHalfAreas) {
  for (const char* Name : {"sacVolume", "", "-1", "sacCx2"}) {
    TGeoSectionAreaCurves Read;
    std::istringstream In(std::string("Geometry=Hull\r\nDraughts=1\r\nAnalysisType=") + Name + "\r\n\r\n");
    Read.Load(In);
    EXPECT_EQ(Read.AnalysisType(), sacHalfArea) << Name;
    std::ostringstream F;
    Read.Save(F);
    EXPECT_NE(F.str().find("AnalysisType=sacHalfArea\r\n"), std::string::npos);
  }
}

TEST(SectionAreaCurvesSettings, ABlockCutShortLeavesTheNextHeaderAlone) {
  TGeoSectionAreaCurves Read;
  std::istringstream In("Geometry=Hull\r\n[TPolyline]\r\n");
  Read.Load(In);
  EXPECT_EQ(Read.AssociatedName(), "Hull");
  std::string Next;
  std::getline(In, Next);
  EXPECT_EQ(Next, "[TPolyline]\r");
}

// Box, wedge and cylinder sections against their closed forms at every section.
TEST(SectionAreaCurves, ValuesFollowTheClosedFormsOfBoxWedgeAndCylinder) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TPolylineList> Body;
    double Draught, FullArea, Cx, Tolerance;
  };
  const double R = 2;
  TCase Cases[] = {
      {"box", AnalysisBox(20, 2, 1.6), 1.2, 4 * 1.2, 1, 1e-9},
      {"wedge", testing::WedgeSections(10, 1.5, 2), 1, 1.5 / 2 * 1 * 1, 0.5, 1e-9},
      {"cylinder at its axis", testing::CylinderSections(8, R), R, M_PI * R * R / 2, M_PI / 4, 2e-3},
  };
  for (TCase& Case : Cases) {
    const std::vector<TSectionSummary> Records = SectionAreaRecords(*Case.Body, Case.Draught);
    ASSERT_EQ(Records.size(), 5u) << Case.Name;
    for (const TSectionSummary& S : Records) {
      EXPECT_NEAR(SectionAreaValue(S, sacFullArea, 0), Case.FullArea, Case.Tolerance * Case.FullArea) << Case.Name;
      EXPECT_EQ(SectionAreaValue(S, sacHalfArea, 0), S.Area / 2) << Case.Name;
      EXPECT_NEAR(SectionAreaValue(S, sacCx, 0), Case.Cx, Case.Tolerance) << Case.Name;
      EXPECT_NEAR(SectionAreaValue(S, sacProportion, Case.FullArea), 1, Case.Tolerance) << Case.Name;
    }
  }
}

TEST(SectionAreaCurves, AZeroBreadthOrDepthGivesCxZeroAndNoAreaAProportionOfZero) {
  TSectionSummary S;
  S.Area = 1;
  S.Beam = 0;
  S.Depth = 2;
  EXPECT_EQ(SectionAreaValue(S, sacCx, 1), 0);
  S.Beam = 2;
  S.Depth = 0;
  EXPECT_EQ(SectionAreaValue(S, sacCx, 1), 0);
  S.Area = 0;
  EXPECT_EQ(SectionAreaValue(S, sacProportion, 0), 0);
}

// The bow section's keel at Z = 2 is clear of the water at a draught of 1: its cell shows 0, and
// the curve falls to zero midway between X = 3 and X = 4, a point with no row.
TEST(SectionAreaCurves, ADrySectionShowsZeroWhileTheCurveEndsAtTheInterpolatedEnd) {
  auto Body = testing::RisingKeelSections(2);
  TZtGridBase Grid;
  TZtGraphModel Graph;
  CalculateSectionAreaCurves(*Body, TArray("1"), sacFullArea, Grid, Graph);
  ASSERT_EQ(Grid.ColCount(), 2);
  ASSERT_EQ(Grid.RowCount(), 6);
  EXPECT_EQ(AreaCell(Grid, 0, 0), "X [m]");
  EXPECT_EQ(AreaCell(Grid, 1, 0), "1.000 [m]");
  EXPECT_EQ(AreaCell(Grid, 0, 5), "4.000");
  for (int Row = 1; Row <= 4; ++Row) EXPECT_EQ(AreaCell(Grid, 1, Row), "2.000") << Row;
  EXPECT_EQ(AreaCell(Grid, 1, 5), "0.000");
  ASSERT_EQ(Graph.Series().Count(), 1);
  const TZtSeries& Series = *Graph.Series().GetSeries(0);
  ASSERT_EQ(Series.Count(), 6);
  EXPECT_NEAR(Series.GetPoint(4)->X(), 3.5, 1e-9);
  EXPECT_EQ(Series.GetPoint(4)->Y(), 0);
  EXPECT_EQ(Series.GetPoint(5)->X(), 4);
  EXPECT_EQ(Series.GetPoint(5)->Y(), 0);
  EXPECT_EQ(Series.Name(), "Draught 1");
}

TEST(SectionAreaCurves, DraughtsTypedDescendingGiveAscendingColumns) {
  auto Body = AnalysisBox(20, 2, 6);
  TZtGridBase Grid;
  TZtGraphModel Graph;
  CalculateSectionAreaCurves(*Body, TArray("5, 3"), sacFullArea, Grid, Graph);
  ASSERT_EQ(Grid.ColCount(), 3);
  EXPECT_EQ(AreaCell(Grid, 1, 0), "3.000 [m]");
  EXPECT_EQ(AreaCell(Grid, 2, 0), "5.000 [m]");
  EXPECT_NEAR(Number(Grid, 1, 1), 12, 1e-9);
  EXPECT_NEAR(Number(Grid, 2, 1), 20, 1e-9);
  EXPECT_EQ(Graph.Series().GetSeries(0)->Name(), "Draught 3");
}

// At a draught below the keel every section is dry: no area anywhere, and the proportion is 0
// rather than a division by a zero largest area.
TEST(SectionAreaCurves, ADraughtWithNoAreaGivesProportionsOfZero) {
  auto Body = AnalysisBox(20, 2, 1.6);
  TZtGridBase Grid;
  TZtGraphModel Graph;
  CalculateSectionAreaCurves(*Body, TArray("-0.5"), sacProportion, Grid, Graph);
  ASSERT_EQ(Grid.RowCount(), 6);
  for (int Row = 1; Row < 6; ++Row) EXPECT_EQ(AreaCell(Grid, 1, Row), "0.000") << Row;
  const TZtSeries& Series = *Graph.Series().GetSeries(0);
  for (int I = 0; I < Series.Count(); ++I) EXPECT_EQ(Series.GetPoint(I)->Y(), 0);
}

TEST(SectionAreaCurves, ProportionReachesOneAtTheLargestSectionOfEachDraught) {
  auto Body = testing::RisingKeelSections(0.5);
  TZtGridBase Grid;
  TZtGraphModel Graph;
  CalculateSectionAreaCurves(*Body, TArray("1, 2"), sacProportion, Grid, Graph);
  // Areas 2 at X = 0 … 3 and 1 at the bow at a draught of 1; 4 and 3 at a draught of 2.
  EXPECT_EQ(AreaCell(Grid, 1, 1), "1.000");
  EXPECT_EQ(AreaCell(Grid, 1, 5), "0.500");
  EXPECT_EQ(AreaCell(Grid, 2, 5), "0.750");
  EXPECT_EQ(Graph.YAxis().Max(), 1.0);
  EXPECT_EQ(Graph.YAxis().Gap(), 0.1);
  EXPECT_EQ(Graph.Title(), "Area/MaxArea");
}

// Recalculating with another type changes the values, the title and the vertical axis only.
TEST(SectionAreaCurves, SwitchingTheTypeKeepsTheLayoutAndTheStations) {
  auto Body = testing::WedgeSections(10, 1.5, 2);
  TZtGridBase Grid;
  TZtGraphModel Graph;
  const struct {
    TGeoSectionAreaCurveType Type;
    const char* Title;
    const char* Axis;
    const char* Value;
  } Cases[] = {{sacHalfArea, "Half Section Area", "Area (m\xC2\xB2)", "0.375"},
               {sacFullArea, "Section Area", "Area (m\xC2\xB2)", "0.750"},
               {sacProportion, "Area/MaxArea", "Area/MaxArea", "1.000"},
               {sacCx, "Local Section Area Coefficient", "Cx", "0.500"},
               {sacHalfArea, "Half Section Area", "Area (m\xC2\xB2)", "0.375"}};
  for (const auto& Case : Cases) {
    CalculateSectionAreaCurves(*Body, TArray("1"), Case.Type, Grid, Graph);
    EXPECT_EQ(Graph.Title(), Case.Title);
    EXPECT_EQ(Graph.YAxis().Title(), Case.Axis);
    EXPECT_EQ(Graph.XAxis().Title(), "X (m)");
    ASSERT_EQ(Grid.RowCount(), 6);
    ASSERT_EQ(Grid.ColCount(), 2);
    EXPECT_EQ(AreaCell(Grid, 0, 3), "5.000");
    EXPECT_EQ(AreaCell(Grid, 1, 3), Case.Value) << Case.Title;
    ASSERT_EQ(Graph.Series().Count(), 1);
    EXPECT_EQ(Graph.Series().GetSeries(0)->GetPoint(2)->X(), 5);
    if (Case.Type == sacHalfArea) {
      EXPECT_TRUE(Graph.YAxis().AutoMax());
    }
  }
}

} // namespace
} // namespace hulvane
