// The result variables, the display of a floating body at one result and the fillers of the
// parameter grid, the result grids, the charts, the menu and the check-list combo.
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixtures.h"
#include "analysis/ZtHydroResults.h"
#include "analysis/ZtStabilityPoints.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtParameterGridModel.h"
#include "foundation/TestSupport.h"
#include "hullgen/monohull/SectionAreaGraph.h"
#include "hydrostatics/SectionsSummary.h"
#include "kernel/PolygonList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::TFloatingBox;
// Radians per degree: the summaries hold their angles in radians, while the displayed values and
// the heel ranges are in degrees.
constexpr double ResultDeg = M_PI / 180;

// Samples ten variables for caption, short name, units, decimals and value. Angles are converted
// on the way out: a Heel of 10 * ResultDeg reads as 10, a TrimAngle of -0.5 * ResultDeg as -0.5.
TEST(HydroResults, TheTableHoldsThirtyFourVariables) {
  THydrostaticsSummary S;
  S.Draught = 1.5;
  S.Heel = 10 * ResultDeg;
  S.TrimAngle = -0.5 * ResultDeg;
  S.Z = 0.75;
  S.Y = -0.1;
  S.Bwl = 4;
  const struct {
    TZtHydrostaticTableValue Value;
    const char* Caption;
    const char* Short;
    const char* Units;
    int Digits;
    double Expected;
  } Cases[] = {
      {tvDraught, "Draught", "T", "m", 3, 1.5},
      {tvHeelAngle, "Heel Angle", "Heel", "Deg", 1, 10},
      {tvTrimAngle, "Trim Angle", "TRa", "Deg", 2, -0.5},
      {tbVCB, "Vertical Centre of Buoyancy", "VCB", "m", 3, 0.75},
      {tbTCB, "Transverse Centre of Buoyancy", "TCB", "m", 3, -0.1},
      {tvGZArea, "Righting Lever Area", "GZ Area", "m*rad", 3, 0},
      {tvVolume, "Volume", "Vol", "m\xC2\xB3", 1, 0},
      {tvMCT, "Moment to change Trim", "MCT", "Tonnes-m", 3, 0},
      {tvCb, "Block Coefficient", "Cb", "", 3, 0},
      {tvWaterlineBreadth, "Waterline Breadth", "Bwl", "m", 3, 4},
  };
  for (const auto& Case : Cases) {
    const TZtHydrostaticTableValueDisplay D = HydroVariableDisplay(Case.Value);
    EXPECT_EQ(D.Caption, Case.Caption);
    EXPECT_EQ(D.Short, Case.Short);
    EXPECT_EQ(D.Units, Case.Units) << Case.Caption;
    EXPECT_EQ(D.Digits, Case.Digits) << Case.Caption;
    EXPECT_NEAR(HydroVariableValue(S, Case.Value), Case.Expected, 1e-12) << Case.Caption;
  }
  EXPECT_EQ(HydrostaticTableValueCount, 34);
  // With 34 variables numbered from 0, 34 is the first ordinal past the end. It must yield the
  // fallback texts and the value -9999 instead of reading beyond the table.
  const auto Outside = static_cast<TZtHydrostaticTableValue>(34);
  EXPECT_EQ(HydroVariableDisplay(Outside).Caption, "Unknown");
  EXPECT_EQ(HydroVariableDisplay(Outside).Units, "?");
  EXPECT_EQ(HydroVariableValue(S, Outside), -9999);
  EXPECT_EQ(EnumerationToString(HydrostaticTableValueInfo, tbTCB, false), "tbTCB");
}

// The rows of a filled grid: name, units, decimals, category and value text.
struct TGridRow {
  std::string Name, Units, Category, Value;
  int Decimals;
};
// Copies the rows out of the grid, so they stay usable after it is gone. The value text is that of
// the first dataset.
std::vector<TGridRow> GridRows(TZtParameterGridModel& Grid) {
  std::vector<TGridRow> Rows;
  for (int I = 0; I < Grid.ParameterCount(); ++I) {
    TZtParameter* P = Grid.GetParameter(I);
    Rows.push_back({P->Name(), P->Units(), P->Category(), P->GetValue(0)->ValueAsString(), P->FloatFormat().DecimalPlaces()});
  }
  return Rows;
}
// Returns the first row of that name, or null when there is none. The pointer leads into Rows and
// is valid while that vector lives; a vector made inside the call lasts until the end of the full
// expression.
const TGridRow* Row(const std::vector<TGridRow>& Rows, const std::string& Name) {
  for (const TGridRow& R : Rows)
    if (R.Name == Name) return &R;
  return nullptr;
}

// The displacement picks the decimals for a whole group of rows. The two passes differ in nothing
// but the displacement, so at 99.9 the group shows three decimals and at 100.0 one, whatever the
// rows' own values are. LCB is outside the group and keeps three.
TEST(HydroResults, DisplacementsFrom100OnShowOneDecimal) {
  for (const double Displacement : {99.9, 100.0}) {
    THydrostaticsSummary S;
    S.Displacement = Displacement;
    TZtParameterGridModel Grid;
    FillHydroParameterGrid(S, "Hull", Grid, 0);
    const auto Rows = GridRows(Grid);
    const int Expected = Displacement < 100 ? 3 : 1;
    for (const char* Name : {"Displacement", "Moulded Volume", "Waterplane Area", "TPC", "MCT", "Wetted Surface Area",
                             "Midship Section Area"}) {
      ASSERT_NE(Row(Rows, Name), nullptr) << Name;
      EXPECT_EQ(Row(Rows, Name)->Decimals, Expected) << Name << " at " << Displacement;
    }
    EXPECT_EQ(Row(Rows, "LCB")->Decimals, 3);
    EXPECT_EQ(Row(Rows, "Displacement")->Units, "Tonnes");
  }
}

// The options are bits that add up: 1 brings the GMT and GML rows, 4 the immersed coefficients,
// and 7 sets these together with 2, which leaves the attitude rows to 2. Rows such as Draught and
// KML are there even at 0.
TEST(HydroResults, OptionsChooseTheAttitudeImmersionAndStabilityRows) {
  THydrostaticsSummary S;
  S.ImmersedDraught = 2.5;
  S.GMT = 0.8;
  const struct {
    int Options;
    std::vector<const char*> Present, Absent;
    const char* ImmersedCategory; // nullptr: no such row
  } Cases[] = {
      {0, {"Draught", "KML", "Cm"}, {"Draught-AP", "Heel Angle", "Immersed Cb", "GMT", "Immersed Draught"}, nullptr},
      {7, {"Draught-AP", "Draught-FP", "Trim", "Trim Angle", "Heel Angle", "Immersed Cb", "Immersed Cm", "GMT", "GML"}, {},
       "Attitude"},
      {4, {"Immersed Cb", "Immersed Cm"}, {"Draught-AP", "GMT"}, "Main Dimensions"},
      {1, {"GMT", "GML"}, {"Draught-AP", "Immersed Cb"}, nullptr},
  };
  for (const auto& Case : Cases) {
    TZtParameterGridModel Grid;
    FillHydroParameterGrid(S, "Hull", Grid, Case.Options);
    const auto Rows = GridRows(Grid);
    for (const char* Name : Case.Present) EXPECT_NE(Row(Rows, Name), nullptr) << Name << " " << Case.Options;
    for (const char* Name : Case.Absent) EXPECT_EQ(Row(Rows, Name), nullptr) << Name << " " << Case.Options;
    // Counting the rows, rather than looking one up, also catches the immersed draught being
    // listed twice. It belongs to Attitude when the attitude rows are shown and to Main Dimensions
    // when bit 4 stands alone.
    int Immersed = 0;
    for (const TGridRow& R : Rows) Immersed += R.Name == "Immersed Draught";
    EXPECT_EQ(Immersed, Case.ImmersedCategory ? 1 : 0) << Case.Options;
    // The category is compared just where a row is expected, as a string must not be compared with
    // a null pointer.
    if (Case.ImmersedCategory) {
      EXPECT_EQ(Row(Rows, "Immersed Draught")->Category, Case.ImmersedCategory);
    }
  }
  TZtParameterGridModel Grid;
  FillHydroParameterGrid(S, "Hull", Grid, 7);
  // Trim and heel are not set in S, yet their units still name a side: the bow and starboard.
  EXPECT_EQ(Row(GridRows(Grid), "Trim")->Units, "m - by Bow");
  EXPECT_EQ(Row(GridRows(Grid), "Heel Angle")->Units, "Deg - to Stbd");
}

// A sunk result has no figures to show, so each row holds the same text and the grid goes over to
// the general format. A result that is afloat uses the numeric one.
TEST(HydroResults, ASunkResultShowsSunkInEveryRow) {
  THydrostaticsSummary S;
  S.Sunk = true;
  TZtParameterGridModel Grid;
  FillHydroParameterGrid(S, "Damaged", Grid, 7);
  EXPECT_EQ(Grid.Format(), pfGeneral);
  ASSERT_EQ(Grid.DatasetCount(), 1);
  EXPECT_EQ(Grid.GetDataSet(0)->Text(), "Damaged");
  for (const TGridRow& R : GridRows(Grid)) EXPECT_EQ(R.Value, "- Sunk -") << R.Name;
  TZtParameterGridModel Afloat;
  FillHydroParameterGrid(THydrostaticsSummary{}, "Hull", Afloat, 0);
  EXPECT_EQ(Afloat.Format(), pfNumeric);
}

// A section area curve of a parabola over 10..30 that starts at Start.
class TParabola : public TSectionAreaFunction {
public:
  explicit TParabola(double AStart) : Start(AStart) {}
  double MinX() const override { return 10; }
  double MaxX() const override { return 30; }
  // Equals Start at both ends and Start + 100 at the middle, X = 20, so Start alone decides
  // whether the curve begins on the axis.
  double Area(double X) const override { return Start + (X - 10) * (30 - X); }
  double Start;
};

// A curve whose first area is clearly above zero gets one extra point at zero area in front, so
// that it rises from the axis. The starts 1e-4 and 2e-4 lie on either side of the limit. The far
// end gets no such point: the last one keeps the area Start.
TEST(HydroResults, AnAreaFunctionPlots151PointsOr152FromZero) {
  const struct {
    double Start;
    int Points;
  } Cases[] = {{0, 151}, {1e-4, 151}, {2e-4, 152}, {5, 152}};
  for (const auto& Case : Cases) {
    TZtGraphModel Graph;
    TParabola Curve(Case.Start);
    TZtSeries* Series = PlotSectionAreaCurve(Curve, "Model", TColor(0xFF), Graph);
    ASSERT_EQ(Series->Count(), Case.Points) << Case.Start;
    if (Case.Points == 152) {
      EXPECT_EQ(Series->First()->X(), 10);
      EXPECT_EQ(Series->First()->Y(), 0);
    }
    EXPECT_EQ(Series->Last()->X(), 30);
    EXPECT_NEAR(Series->Last()->Y(), Case.Start, 1e-9);
    // The ends are sampled at a fiftieth of a tenth of the length.
    const int First = Case.Points - 151;
    EXPECT_NEAR(Series->GetPoint(First + 1)->X() - Series->GetPoint(First)->X(), 0.04, 1e-12);
    EXPECT_EQ(Graph.Title(), "Section Area Curve");
    EXPECT_EQ(Graph.XAxis().Title(), "X (m)");
    EXPECT_EQ(Graph.YAxis().Title(), "Area (m\xC2\xB2)");
  }
}

// Series are found by name: a new name adds a series and brings up the legend, a known one has its
// points replaced. The range text gives first heel, last heel and step, so (0, 15, 5) makes four
// points and (0, 10, 5) three.
TEST(HydroResults, ASecondSeriesShowsTheLegendAndTheSameNameReplacesPoints) {
  const TFloatingBox Box;
  // Up to 15 degrees the deck edge stays dry and the box wall-sided.
  const auto Curve = Box.Curve("(0, 15, 5)");
  TZtGraphModel Graph;
  PlotGZCurve(*Curve, "Intact", TColor(0xFF), Graph);
  EXPECT_FALSE(Graph.ShowLegend());
  EXPECT_EQ(Graph.Title(), "GZ Curve");
  EXPECT_EQ(Graph.YAxis().Title(), "GZ (m)");
  TZtSeries* Intact = Graph.Series().GetSeriesByName("Intact");
  ASSERT_EQ(Intact->Count(), 4);
  for (int I = 0; I < 4; ++I) {
    EXPECT_NEAR(Intact->GetPoint(I)->X(), 5 * I, 1e-9);
    EXPECT_NEAR(Intact->GetPoint(I)->Y(), Box.WallSidedGZ(5 * I * ResultDeg), 2e-3);
  }
  PlotGZAreaCurve(*Curve, "Area", TColor(0xFF00), Graph);
  EXPECT_TRUE(Graph.ShowLegend());
  // The axis title must cover both quantities once a lever curve and an area curve share the
  // graph.
  EXPECT_EQ(Graph.YAxis().Title(), "GZ (m) / Area (m*rad)");
  const auto Short = Box.Curve("(0, 10, 5)");
  PlotGZCurve(*Short, "Intact", TColor(0xFF), Graph);
  // Still two series: the second plot of Intact reused the first one, whose count drops from 4 to
  // 3.
  EXPECT_EQ(Graph.Series().Count(), 2);
  EXPECT_EQ(Graph.Series().GetSeriesByName("Intact")->Count(), 3);
}

TEST(HydroResults, SectionAreasOfTheBoxArePlottedAtTheirStations) {
  const TFloatingBox Box;
  const auto Summary = Box.Body->CalculateSectionSummary(WaterplaneAtDraught(Box.Draught));
  // The reference picks the plot of measured sections, one point per section with no resampling.
  // Summary owns the records and has to outlive it.
  const TSectionsSummary& Sections = *Summary;
  TZtGraphModel Graph;
  TZtSeries* Series = PlotSectionAreaCurve(Sections, "Hull", TColor(0xFF), Graph);
  ASSERT_EQ(Series->Count(), Sections.Count());
  for (int I = 0; I < Series->Count(); ++I) {
    // Five sections divide the length into four equal parts.
    EXPECT_NEAR(Series->GetPoint(I)->X(), Box.Length * I / 4, 1e-9);
    EXPECT_NEAR(Series->GetPoint(I)->Y(), 2 * Box.HalfBeam * Box.Draught, 1e-9);
  }
}

// Row 0 holds the headers, followed by one row per heel, so three heels make four rows. Cb has no
// units, and its header therefore has no brackets.
TEST(HydroResults, ResultGridHeadersCarryUnitsUnlessThereAreNone) {
  const TFloatingBox Box;
  const auto Curve = Box.Curve("(0, 10, 5)");
  TZtGridBase Grid;
  FillHydroResultsGrid(*Curve, {tvHeelAngle, tvGZ, tvDisplacement, tvCb}, Grid);
  ASSERT_EQ(Grid.ColCount(), 4);
  ASSERT_EQ(Grid.RowCount(), 4);
  EXPECT_EQ(GridValueText(Grid.GetCell(0, 0).Value()), "Heel [Deg]");
  EXPECT_EQ(GridValueText(Grid.GetCell(1, 0).Value()), "GZ [m]");
  EXPECT_EQ(GridValueText(Grid.GetCell(3, 0).Value()), "Cb");
  EXPECT_EQ(Grid.GetCell(3, 0).Hint(), "Block Coefficient");
  // 82 tonnes: the displacement's column keeps three decimals.
  EXPECT_EQ(Grid.GetColumn(2).FloatFormat().Digits(), 3);
  EXPECT_EQ(Grid.GetColumn(1).FloatFormat().Digits(), 3);
  // Row 3 is the heel of 10°, the third after 0 and 5.
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(1, 3).Value()), Box.WallSidedGZ(10 * ResultDeg), 2e-3);
  EXPECT_NEAR(GridValueToDouble(Grid.GetCell(2, 2).Value()), Box.Displacement(), 1e-3 * Box.Displacement());

  TFloatingBox Big;
  Big.Length = 40;
  // The body was built with the old length, so it has to be made anew once Length changes.
  Big.Body = testing::AnalysisBox(Big.Length, Big.HalfBeam, Big.Depth);
  const auto BigCurve = Big.Curve("(0, 10, 5)");
  TZtGridBase Summary;
  FillHydroSummaryGrid(*BigCurve, {svVolume, svCb}, Summary);
  EXPECT_EQ(Summary.GetColumn(0).FloatFormat().Digits(), 1) << "160 cubic metres";
  EXPECT_EQ(GridValueText(Summary.GetCell(1, 0).Value()), "Cb");
  TZtGridBase Empty;
  // Without any results the grid keeps its header row and nothing else.
  FillHydroSummaryGrid(THydrostaticsData{}, {svVolume}, Empty);
  EXPECT_EQ(Empty.RowCount(), 1);
}

// A heel the balance left short of its tolerance shows in a last column; a curve balanced
// throughout has none, the table as it always was.
TEST(HydroResults, AnUnbalancedPositionIsMarkedInTheTable) {
  const TFloatingBox Box;
  auto Curve = Box.Curve("(0, 10, 5)");
  TZtGridBase Sound;
  FillHydroResultsGrid(*Curve, {tvHeelAngle, tvGZ}, Sound);
  EXPECT_EQ(Sound.ColCount(), 2);
  ASSERT_FALSE(Curve->AnyUnbalanced());
  // Index 2 counts records from 0, so it means the heel of 10°, which the table shows in row 3
  // below the header.
  Curve->SetUnbalanced(2);
  Curve->SortHeel(); // the mark follows the record
  EXPECT_TRUE(Curve->Unbalanced(2));
  EXPECT_FALSE(Curve->Unbalanced(1));
  TZtGridBase Marked;
  FillHydroResultsGrid(*Curve, {tvHeelAngle, tvGZ}, Marked);
  // The extra column goes behind the requested ones, so their positions do not shift.
  ASSERT_EQ(Marked.ColCount(), 3);
  ASSERT_EQ(Marked.RowCount(), 4);
  EXPECT_EQ(GridValueText(Marked.GetCell(2, 0).Value()), "Balanced");
  EXPECT_EQ(GridValueText(Marked.GetCell(2, 1).Value()), "Yes");
  EXPECT_EQ(GridValueText(Marked.GetCell(2, 2).Value()), "Yes");
  EXPECT_EQ(GridValueText(Marked.GetCell(2, 3).Value()), "No");
  EXPECT_EQ(GridValueText(Marked.GetCell(1, 0).Value()), "GZ [m]");
  // Clearing the curve must drop the marks along with the records; a mark left behind would flag
  // whatever is added next.
  Curve->Clear();
  EXPECT_FALSE(Curve->AnyUnbalanced());
}

// The variables are given as a set, so the items come in the order of the enumeration, not as
// typed: draught, GZ, then VCB. The second set names those that start out checked.
TEST(HydroResults, MenuItemsAndCheckCombosFollowTheEnumeration) {
  TGMenuItem Menu;
  int Clicked = -1;
  AddHydroVariableMenuItems(Menu, {tvGZ, tvDraught, tbVCB}, {tbVCB},
                            [&](TObject* Sender) { Clicked = static_cast<THydroVariableMenuItem*>(Sender)->Tag; });
  ASSERT_EQ(Menu.Count(), 3);
  EXPECT_EQ(Menu.Items(0)->Caption, "Draught - T");
  EXPECT_EQ(Menu.Items(2)->Caption, "Vertical Centre of Buoyancy - VCB");
  EXPECT_FALSE(Menu.Items(1)->Checked);
  EXPECT_TRUE(Menu.Items(2)->Checked);
  // Calls the handler with the item as its sender, because the handler reads the chosen variable
  // from the sender's Tag.
  Menu.Items(2)->OnClick(Menu.Items(2));
  EXPECT_EQ(Clicked, tbVCB);

  TZtCheckComboItems Combo;
  // An entry from earlier use, which filling must remove and not append to.
  Combo.Items.push_back({"stale", 0, true});
  // Volume is asked to be checked but is not among the variables offered, so it appears neither in
  // the text nor in the selection.
  FillSummaryValueCheckCombo(Combo, {svGZ, svDraught, svCb}, {svCb, svDraught, svVolume});
  ASSERT_EQ(Combo.Items.size(), 3u);
  EXPECT_EQ(Combo.Items[0].Text, "T - Draught");
  EXPECT_EQ(Combo.Items[2].Text, "Cb - Block Coefficient");
  EXPECT_EQ(SummaryValueCheckComboText(Combo), "T, Cb");
  EXPECT_EQ(SummaryValueCheckComboSelection(Combo), (THydrostaticSummaryValues{svDraught, svCb}));
  // A count of 0 shows that filling closed each update it opened.
  EXPECT_EQ(Combo.UpdateCount, 0);
}

TEST(HydroResults, TheGeneratorsPlotThroughTheInstalledHooks) {
  // The hooks must be in place before the graph is filled, since the generator's graph reaches the
  // plot function through them. The 151 points are those a curve starting at zero gets when
  // plotted directly.
  InstallHydroResultHooks();
  TParabola Curve(0);
  TSectionAreaGraphData Data;
  // Data borrows the curve, which must live until the graph is filled.
  Data.Model = &Curve;
  TZtGraphModel Graph;
  FillSectionAreaGraph(Data, Graph);
  TZtSeries* Model = Graph.Series().GetSeriesByName("Section Area Model");
  ASSERT_NE(Model, nullptr);
  EXPECT_EQ(Model->Count(), 151);
}

// The box is 20 long and 1.6 deep, so the display turns about its middle at (10, 0.8) and reads
// the draught at X = 10. Heeling both ways moves the deepest corner from one side to the other.
TEST(StabilityDisplay, TheUnderwaterSectionsAndDeepestPointOfAHeeledBox) {
  TFloatingBox Box;
  TZtStabilityDisplay Display(Box.Body.get());
  EXPECT_NEAR(Display.RotationOrigin().X, 10, 1e-12);
  EXPECT_NEAR(Display.RotationOrigin().Z, 0.8, 1e-12);
  EXPECT_EQ(Display.AP, 0);
  EXPECT_EQ(Display.FP, 20);
  EXPECT_EQ(Display.XDraught, 10);
  for (const double Heel : {10.0, -15.0}) {
    // Start and end of the range are equal, so the curve holds a single record.
    const auto Curve = Box.Curve(Heel > 0 ? "(10, 10, 1)" : "(-15, -15, 1)");
    const THydrostaticsSummary S = Curve->First();
    Display.SetHydrostatics(S);
    const TPolylineList* Under = Display.UnderwaterSections();
    ASSERT_EQ(Under->Count(), 5);
    // Each underwater section of a wall-sided box holds the box's volume per length.
    for (int I = 0; I < Under->Count(); ++I) {
      // The shoelace sum gives twice the area, with a sign that depends on the direction of the
      // points, hence fabs and the half. It adds no closing edge and so relies on the polyline
      // repeating its first point.
      const TPolyline& P = *Under->GetPolyline(I);
      double Area = 0;
      for (int J = 0; J + 1 < P.Count(); ++J)
        Area += P.GetPoint(J)->Y * P.GetPoint(J + 1)->Z - P.GetPoint(J + 1)->Y * P.GetPoint(J)->Z;
      EXPECT_NEAR(std::fabs(Area) / 2, 2 * Box.HalfBeam * Box.Draught, 1e-6) << Heel;
    }
    // The deepest point is a bilge corner on the low side, T + B/2 tan(heel) below the water
    // measured along the vertical, times cos(heel) along the normal.
    const TMVector P = Display.ImmersionPoint();
    EXPECT_NEAR(std::fabs(P.Y), Box.HalfBeam, 1e-9);
    EXPECT_NEAR(P.Z, 0, 1e-9);
    // At 10° this is (1 + 2 * 0.1763) * 0.9848 = 1.332, at -15° it is 1.484. The tangent takes the
    // absolute heel because the low side is the deep one either way.
    const double Depth = (Box.Draught + Box.HalfBeam * std::tan(std::fabs(Heel) * ResultDeg)) * std::cos(Heel * ResultDeg);
    // The normal points up, out of the water, so the distance of a submerged point is negative and
    // is turned round before comparing.
    EXPECT_NEAR(-(DotProduct(S.Waterplane.Normal, P) - S.Waterplane.Offset), Depth, 1e-6) << Heel;
  }
}

TEST(StabilityDisplay, DrawsWhatItsOptionsAskFor) {
  TFloatingBox Box;
  TZtStabilityDisplay Display(Box.Body.get());
  const auto Curve = Box.Curve("(10, 10, 1)");
  Display.SetHydrostatics(Curve->First());
  TPointsOfInterest Points;
  Points.Add("Vent", {10, 2, 1.5});
  Display.PointsOfInterest = &Points;
  // Draws once into a new recorder and counts the handles with the given icon. The options remain
  // set on the display afterwards, so each call replaces those of the one before.
  auto Count = [&](TZtStabilityOptions Options, TEditHandleIcon Icon) {
    Display.Options = Options;
    testing::RecordingGraphics G;
    Display.Draw(G);
    int N = 0;
    for (const auto& I : G.Items) N += I.What == testing::RecordingGraphics::kHandle && I.Icon == Icon;
    return N;
  };
  EXPECT_EQ(Count({}, eiCentroid), 0);
  EXPECT_EQ(Count({lsoB}, eiCentroid), 1);
  EXPECT_EQ(Count({lsoB, lsoG}, eiCentroid), 2);
  // The lever draws three centroid icons on its own, without lsoB or lsoG being set.
  EXPECT_EQ(Count({lsoGZ}, eiCentroid), 3);
  EXPECT_EQ(Count({lsoPointsOfInterest}, eiMarker), 1);
  EXPECT_EQ(Count({lsoGZ, lsoPointsOfInterest}, eiMarker), 1);
  int Users = 0;
  Display.OnDraw = [&](TZtStabilityDisplay&, IGraphics&) { ++Users; };
  Count({lsoUser}, eiNone);
  Count({lsoB}, eiNone);
  // Of the two draws just the one with lsoUser may reach the callback, so the count stops at 1.
  EXPECT_EQ(Users, 1);
}

TEST(StabilityDisplay, APolygonBodyIsClippedBelowTheWaterplane) {
  // One square face from Z = 0 to Z = 2 in the plane X = 0, cut by the water at 1.
  TPolygonList Faces;
  // A quad comes with its four points already in place, so the corners are written into them
  // rather than added.
  auto Face = std::make_unique<TPolygon>(ptQuad);
  const TMVector Corners[] = {{0, -1, 0}, {0, 1, 0}, {0, 1, 2}, {0, -1, 2}};
  for (int I = 0; I < 4; ++I) {
    Face->GetPoint(I)->X = Corners[I].X;
    Face->GetPoint(I)->Y = Corners[I].Y;
    Face->GetPoint(I)->Z = Corners[I].Z;
  }
  Faces.Add(std::move(Face));
  TZtStabilityDisplay Display(&Faces);
  THydrostaticsSummary S;
  S.Waterplane = WaterplaneAtDraught(1);
  Display.SetHydrostatics(S);
  ASSERT_NE(Display.UnderwaterPolygons(), nullptr);
  // Starts below the face, so a clip that left no points would fail the check instead of passing
  // it.
  double Highest = -1;
  for (int I = 0; I < Display.UnderwaterPolygons()->Count(); ++I)
    for (int J = 0; J < Display.UnderwaterPolygons()->GetPolygon(I)->Count(); ++J)
      Highest = std::max(Highest, Display.UnderwaterPolygons()->GetPolygon(I)->GetPoint(J)->Z);
  EXPECT_NEAR(Highest, 1, 1e-9);
  // Both lower corners are equally deep, so Z is checked and Y is left open.
  EXPECT_NEAR(Display.ImmersionPoint().Z, 0, 1e-12);
}

} // namespace
} // namespace hulvane

namespace hulvane {
namespace {

// The matrix must turn about Origin even though the plane, at an offset of 1, does not pass
// through it. Both directions of heel are tried, as a wrong sign of the angle would double the
// tilt instead of removing it.
TEST(StabilityDisplay, TheRotationLevelsTheWaterplaneAboutTheBodysCentre) {
  const TMVector Origin{10, 0, 0.8};
  for (const double Heel : {10.0, -25.0}) {
    const double H = Heel * M_PI / 180;
    const TMPlane Plane{{0, std::sin(H), std::cos(H)}, 1};
    const TMMatrix M = WaterplaneAxesMatrix(Plane, Origin);
    // The point one unit along the normal from Origin has to land straight above it, which means
    // that the water surface has become level.
    const TMVector Up = TransformPoint(M, {Origin.X + Plane.Normal.X, Origin.Y + Plane.Normal.Y, Origin.Z + Plane.Normal.Z});
    ::ExpectVector({Origin.X, Origin.Y, Origin.Z + 1}, Up, 1e-9);
    // Pure heel turns about the longitudinal axis, so a point ahead of Origin on that axis stays
    // where it is.
    const TMVector Ahead = TransformPoint(M, {Origin.X + 1, Origin.Y, Origin.Z});
    ::ExpectVector({Origin.X + 1, Origin.Y, Origin.Z}, Ahead, 1e-9);
  }
}

} // namespace
} // namespace hulvane
