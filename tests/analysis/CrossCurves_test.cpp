// Cross curves of stability: the settings entity and its block, and the levers measured against
// a wall-sided box, a circular cylinder (KN = R sin heel at every draught) and the hydrostatics
// of the upright body.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "AnalysisFixtures.h"
#include "StabilityBodies.h"
#include "analysis/CrossCurves.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "foundation/TestSupport.h"
#include "foundation/ValueLists.h"
#include "model/GeometryClasses.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {
namespace {

using testing::AnalysisBox;
using testing::CylinderSections;

// Heels are held in radians, as the sine calls below show; dividing by this gives the degrees
// printed in failure messages.
constexpr double Deg = M_PI / 180;

std::string SavedBlock(TGeoCrossCurves& Settings) {
  std::ostringstream F;
  Settings.Save(F);
  return F.str();
}

// The column comes first and the row second, so (2, 1) is the third column of the first row under
// the headers.
std::string CrossCell(const TZtGridBase& Grid, int Col, int Row) { return Grid.GetCell(Col, Row).ValueAsString(); }

TEST(CrossCurvesSettings, NewEntityHoldsTheDefaultAnglesNoDraughtsAndHeightZero) {
  TGeoCrossCurves Settings;
  EXPECT_EQ(Settings.Angles(), "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 40");
  EXPECT_EQ(Settings.Draughts(), "");
  EXPECT_EQ(Settings.VCG(), 0);
  EXPECT_EQ(Settings.GeometryClass().DataClassName(), "TCrossCurvesDataAssociation");
}

// The height passes through text, so precision is lost on the way: 1.23456 is written as 1.235,
// and the value read back is that rounded figure, not the one that was set.
TEST(CrossCurvesSettings, SavesTheHeightWithThreeDecimalsAndReadsItBack) {
  TGeoCrossCurves Settings;
  Settings.SetDraughts("(1, 2, 0.5)");
  Settings.SetVCG(1.23456);
  const std::string Text = SavedBlock(Settings);
  // Keys, their order and the CRLF line ends are all pinned, including the empty line that closes
  // the block. Searching for the text instead of comparing the whole output leaves room for
  // anything written around it.
  EXPECT_NE(Text.find("[TCrossCurvesDataAssociation]\r\nGeometry=\r\nDraughts=(1, 2, 0.5)\r\n"
                      "Angles=0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 40\r\nVCG=1.235\r\n\r\n"),
            std::string::npos)
      << Text;
  TGeoCrossCurves Read;
  // Load starts behind the header line, so the first line of the saved text is cut off before
  // reading.
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  Read.Load(In);
  EXPECT_EQ(Read.VCG(), 1.235);
  EXPECT_EQ(Read.Draughts(), "(1, 2, 0.5)");
  EXPECT_EQ(Read.AssociatedName(), "");
}

TEST(CrossCurvesSettings, ReadsKeysInAnyCaseAndOrderAndKeepsWhatIsMissing) {
  // The first block has no VCG or angles, so both keep their defaults. The second mixes key case
  // and order, uses a decimal comma (2,5 reads as 2.5) and carries an unknown key. The third has
  // blanks around the line and ends without the closing empty line.
  struct TCase {
    const char* Block;
    double VCG;
    const char* Angles;
  } Cases[] = {
      {"Geometry=Hull\r\nDraughts=1\r\n\r\n", 0, "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 40"},
      {"vcg=2,5\r\nANGLES=10, 20\r\nGeometry=Hull\r\nColour=3\r\n\r\n", 2.5, "10, 20"},
      {"  VCG=0.25  \r\n", 0.25, "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 40"},
  };
  for (const TCase& Case : Cases) {
    // A fresh entity for each block, so that a missing key shows the default and not a value left
    // by the previous case.
    TGeoCrossCurves Read;
    std::istringstream In(Case.Block);
    Read.Load(In);
    EXPECT_EQ(Read.VCG(), Case.VCG) << Case.Block;
    EXPECT_EQ(Read.Angles(), Case.Angles) << Case.Block;
  }
}

TEST(CrossCurvesSettings, AHeightThatIsNoNumberFailsTheRead) {
  TGeoCrossCurves Read;
  std::istringstream In("Geometry=Hull\r\nVCG=abc\r\n\r\n");
  ExpectMessage("Unable to convert string to number (abc)", [&] { Read.Load(In); });
}

TEST(CrossCurvesSettings, ABlockCutShortLeavesTheNextHeaderAlone) {
  TGeoCrossCurves Read;
  std::istringstream In("Geometry=Hull\r\n[TPolyline]\r\n");
  Read.Load(In);
  // Load has to stop in front of a line that opens another block, or the caller would miss that
  // block. getline removes only the line feed, hence the carriage return in the expected text.
  std::string Next;
  std::getline(In, Next);
  EXPECT_EQ(Next, "[TPolyline]\r");
}

TEST(CrossCurvesSettings, OnlyValidChangedListsReplaceTheSeries) {
  TGeoCrossCurves Settings;
  Settings.SetAngles("(0, 40, 10)");
  EXPECT_EQ(Settings.Angles(), "(0, 40, 10)");
  // A list that does not parse is dropped without an exception, and the series set before it stays
  // in force.
  Settings.SetAngles("10, abc");
  EXPECT_EQ(Settings.Angles(), "(0, 40, 10)");
  Settings.SetDraughts("(1, 0.5)");
  EXPECT_EQ(Settings.Draughts(), "");
}

TEST(CrossCurveData, CountGrowsWithEmptyEntriesAndStoresOnlyWithinIt) {
  TCrossCurveData Data;
  Data.SetCount(2);
  EXPECT_EQ(Data.Count(), 2);
  EXPECT_EQ(Data.First(), nullptr);
  // Index 5 lies outside the two entries: the data is discarded and the list does not grow to fit
  // it.
  Data.SetDraught(5, std::make_unique<THydrostaticsData>());
  EXPECT_EQ(Data.Count(), 2);
  Data.SetDraught(1, std::make_unique<THydrostaticsData>());
  EXPECT_NE(Data.Last(), nullptr);
  EXPECT_EQ(CommonAngleCount(Data), 0); // the first entry is empty
  // Shrinking cuts from the end, which here removes the only filled entry.
  Data.SetCount(1);
  EXPECT_EQ(Data.Count(), 1);
  Data.Clear();
  EXPECT_EQ(CommonAngleCount(Data), 0);
}

// A wall-sided box 20 x 4 x 1.6: the levers with the centre of gravity at Z = 0 follow the
// wall-sided formula while the deck edge stays dry (16.7° at a draught of 1) and the bilge wet.
TEST(CrossCurves, BoxLeversFollowTheWallSidedFormulaAndTheUprightHydrostatics) {
  testing::TFloatingBox Box;
  Box.KG = 0;
  TCrossCurveData Data;
  // The draughts go in as 1, 0.8 but come out ascending, which is why the array below starts with
  // 0.8.
  CalculateCrossCurves(*Box.Body, TArray("1, 0.8"), TArray(DefaultCrossCurveAngles), 0, Data);
  ASSERT_EQ(Data.Count(), 2);
  ASSERT_EQ(CommonAngleCount(Data), 12);
  const double Draughts[] = {0.8, 1.0};
  for (int I = 0; I < 2; ++I) {
    // Displacement() and WallSidedGZ() work from the box's own draught, so it has to be set before
    // either is called.
    Box.Draught = Draughts[I];
    const THydrostaticsData& D = *Data.GetDraught(I);
    const THydrostaticsSummary Upright = Box.Body->EvaluateHydrostatics(WaterplaneAtDraught(Draughts[I]));
    EXPECT_NEAR(D.First().Draught, Draughts[I], 1e-6);
    EXPECT_NEAR(D.First().Displacement, Upright.Displacement, 1e-6 * Upright.Displacement);
    EXPECT_NEAR(D.First().Displacement, Box.Displacement(), 1e-6 * Box.Displacement());
    EXPECT_NEAR(D.First().GZLever, 0, 1e-6);
    for (int J = 0; J < D.Count(); ++J) {
      const THydrostaticsSummary S = D.GetHydrostatics(J);
      // The deck edge immerses at atan((1.6 - T) / 2): 21.8° for a draught of 0.8 and 16.7° for
      // 1.0, so the comparison runs up to 20° and 15°. Leaving the loop at the first larger heel
      // relies on the angles being in ascending order.
      if (S.Heel > std::atan((Box.Depth - Box.Draught) / Box.HalfBeam) - 1e-9) break;
      EXPECT_NEAR(S.GZLever, Box.WallSidedGZ(S.Heel), 1e-4) << Draughts[I] << " at " << S.Heel / Deg;
    }
  }
}

// The buoyancy of a circle always acts through its centre, R above the keel.
TEST(CrossCurves, CylinderKNIsTheRadiusTimesTheSineOfHeelAtEveryDraught) {
  const double R = 2;
  auto Body = CylinderSections(12, R);
  TCrossCurveData Data;
  CalculateCrossCurves(*Body, TArray("1, 2, 3"), TArray("0, 10, 30, 60, 90"), 0, Data);
  // An empty entry or a missing angle would lower this count and end the test here, before the
  // loops index five angles at each draught.
  ASSERT_EQ(CommonAngleCount(Data), 5);
  for (int I = 0; I < Data.Count(); ++I)
    for (int J = 0; J < 5; ++J) {
      const THydrostaticsSummary S = Data.GetDraught(I)->GetHydrostatics(J);
      EXPECT_NEAR(S.GZLever, R * std::sin(S.Heel), 3e-3 * R) << "draught " << I << " heel " << S.Heel / Deg;
    }
}

// Raising the centre of gravity by h shortens every lever by h sin(heel).
TEST(CrossCurves, AHeightShortensTheKNLeversByItsSineComponent) {
  auto Body = CylinderSections(12, 2);
  TCrossCurveData KN, GZ;
  CalculateCrossCurves(*Body, TArray("1.5"), TArray("5, 20, 45"), 0, KN);
  CalculateCrossCurves(*Body, TArray("1.5"), TArray("5, 20, 45"), 0.7, GZ);
  ASSERT_EQ(CommonAngleCount(GZ), 3);
  for (int J = 0; J < 3; ++J) {
    const THydrostaticsSummary A = KN.First()->GetHydrostatics(J), B = GZ.First()->GetHydrostatics(J);
    // For example, at 45° the lever must be 0.7 x 0.7071 = 0.495 shorter.
    EXPECT_NEAR(B.GZLever, A.GZLever - 0.7 * std::sin(A.Heel), 1e-4);
  }
}

TEST(CrossCurves, DefaultAnglesGiveFourteenColumnsAndDescendingInputIsShownAscending) {
  auto Body = AnalysisBox(20, 2, 1.6);
  TCrossCurveData Data;
  CalculateCrossCurves(*Body, TArray("1, 0.6"), TArray("40, 30, 25, 20, 15, 12, 10, 7, 5, 3, 1, 0"), 0, Data);
  TZtGridBase Grid;
  ASSERT_TRUE(FillCrossCurvesTable(Data, Grid));
  // Draught and displacement plus the twelve angles make 14 columns; the header row plus two
  // draughts make 3 rows.
  ASSERT_EQ(Grid.ColCount(), 14);
  ASSERT_EQ(Grid.RowCount(), 3);
  EXPECT_EQ(Grid.FixedRows(), 1);
  EXPECT_EQ(Grid.FixedColumns(), 2);
  const char* Headers[] = {"Draught", "Displacement", "0.0\xC2\xB0",  "1.0\xC2\xB0",  "3.0\xC2\xB0",
                           "5.0\xC2\xB0", "7.0\xC2\xB0",  "10.0\xC2\xB0", "12.0\xC2\xB0", "15.0\xC2\xB0",
                           "20.0\xC2\xB0", "25.0\xC2\xB0", "30.0\xC2\xB0", "40.0\xC2\xB0"};
  for (int C = 0; C < 14; ++C) EXPECT_EQ(CrossCell(Grid, C, 0), Headers[C]);
  EXPECT_EQ(CrossCell(Grid, 0, 1), "0.600");
  EXPECT_EQ(CrossCell(Grid, 0, 2), "1.000");
  // 20 x 4 x 1 x 1.025 = 82: below 100, so three decimals.
  EXPECT_EQ(CrossCell(Grid, 1, 2), "82.000");
  // The upright lever is compared as text, so a tiny negative result shown as "-0.000" would fail
  // as well.
  EXPECT_EQ(CrossCell(Grid, 2, 1), "0.000");
  EXPECT_EQ(CrossCell(Grid, 2, 2), "0.000");
}

TEST(CrossCurves, OneDraughtGivesOneRowOnePointPerKNCurveAndOneGZCurve) {
  auto Body = AnalysisBox(20, 2, 1.6);
  TCrossCurveData Data;
  CalculateCrossCurves(*Body, TArray("1"), TArray("0, 10, 20"), 0, Data);
  TZtGridBase Grid;
  ASSERT_TRUE(FillCrossCurvesTable(Data, Grid));
  EXPECT_EQ(Grid.RowCount(), 2);
  TZtGraphModel KN, GZ;
  // The two graphs cut the same data in different directions: KN has a series for each angle with
  // a point for each draught, GZ a series for each draught with a point for each angle.
  FillKNGraph(Data, KN);
  FillGZGraph(Data, GZ);
  ASSERT_EQ(KN.Series().Count(), 3);
  EXPECT_EQ(KN.Series().GetSeries(1)->Name(), "10.00\xC2\xB0");
  for (int J = 0; J < 3; ++J) EXPECT_EQ(KN.Series().GetSeries(J)->Count(), 1);
  EXPECT_NEAR(KN.Series().GetSeries(1)->GetPoint(0)->X(), 82, 1e-6);
  EXPECT_EQ(KN.XAxis().Title(), "Displacement - Tonnes");
  EXPECT_EQ(KN.YAxis().Title(), "KN Lever - m");
  ASSERT_EQ(GZ.Series().Count(), 1);
  EXPECT_EQ(GZ.Series().GetSeries(0)->Name(), "1.000m");
  EXPECT_EQ(GZ.Series().GetSeries(0)->Count(), 3);
  // The horizontal axis of the GZ graph is in degrees, although the results hold the heel in
  // radians.
  EXPECT_NEAR(GZ.Series().GetSeries(0)->GetPoint(2)->X(), 20, 1e-9);
}

TEST(CrossCurves, ADraughtBelowTheKeelGivesAnEmptyEntryAndLeavesTheTable) {
  auto Body = AnalysisBox(20, 2, 1.6);
  TCrossCurveData Data;
  // Nothing is immersed at a draught of -1. Its place is kept as a null entry, so the count still
  // equals the number of draughts asked for.
  CalculateCrossCurves(*Body, TArray("-1, 1"), TArray("0, 10"), 0, Data);
  ASSERT_EQ(Data.Count(), 2);
  EXPECT_EQ(Data.First(), nullptr);
  EXPECT_NE(Data.Last(), nullptr);
  // One empty entry brings the common count to 0, even though the other draught has both angles.
  EXPECT_EQ(CommonAngleCount(Data), 0);
  TZtGridBase Grid;
  // The grid gets a size of its own first, so that the check after the refused fill can tell it
  // was left as it was.
  Grid.SetGridSize(3, 3);
  EXPECT_FALSE(FillCrossCurvesTable(Data, Grid));
  EXPECT_EQ(Grid.ColCount(), 3);
  TZtGraphModel GZ;
  // Unlike the table, the GZ graph passes over the empty entry and still draws the curve for the
  // draught of 1.
  FillGZGraph(Data, GZ);
  EXPECT_EQ(GZ.Series().Count(), 1);
}

} // namespace
} // namespace hulvane
