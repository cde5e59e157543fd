/*
 * Checks the chart model without a window: fixed text metrics stand in for a real font, so every
 * expected pixel can be worked out by hand. The fixture owns one model. Tests add series through
 * SeriesOf, then read the axis limits straight from the model or call Layout to get ticks, legend
 * and chart rectangle. Layout also sets the mapping between graph values and pixels that picking,
 * zooming, panning and querying use, so tests working in pixels call it first. The rest covers the
 * text, XML and clipboard forms of series, mostly by reading back what was written, and the
 * placement of a chart on a printed page.
 */
#include "controls/ZtGraph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/Formatting.h"
#include "foundation/SXML.h"
#include "foundation/TestSupport.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

using testing::TFixedTextMetrics;

// A chart with one series through the given points, laid out in a 400 × 300 rectangle.
class GraphChart : public ::testing::Test {
protected:
  // Adds to the series already in the model, so a second call gives a second series. Callers go on
  // using the first reference after adding more, as the Fx test does with rising and falling, so
  // the list has to keep its series at stable addresses.
  TZtSeries& SeriesOf(std::initializer_list<TZtGraphFloatPoint> points, const std::string& name = "S") {
    TZtSeries& s = *Graph.Series().Add(name);
    for (const auto& p : points) s.Add(p.X, p.Y);
    return s;
  }
  // Lays out with the model's current data and limits. A pixel mapping obtained after it belongs
  // to this 400 × 300 rectangle, and a later change of limits shows in pixels only after another
  // call.
  TZtGraphLayout Layout() { return Graph.DrawGraph({0, 0, 400, 300}, Metrics, Metrics, 1); }

  void SetUp() override {
    // Process id and test name together keep test processes that run at the same time out of each
    // other's files.
    Folder = std::filesystem::temp_directory_path() /
             ("hulvane_graph_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a folder that can't be removed does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
  std::filesystem::path TempPath(const std::string& name) const { return Folder / name; }
  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the line ends exactly as given; some tests feed bare \n on purpose.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  std::filesystem::path Folder;
  TZtGraphModel Graph;
  // Every character is 8 wide and 16 high, so "Speed" measures 40. The expected pixels below rest
  // on these two numbers.
  TFixedTextMetrics Metrics{8, 16};
};

// An extent of zero width would leave no range to draw. The limits then lie one either side of the
// whole number 5, giving 4 and 6 rather than 4.1 and 6.1, and the gap of 0.2 cuts that range into
// ten steps. Tight mode has to widen here too, although it otherwise keeps the data limits.
TEST_F(GraphChart, AllDataAtOneValueGivesLimitsOneEitherSideInBothTickModes) {
  SeriesOf({{5.1, 5.1}, {5.1, 5.1}});
  for (TTickMode mode : {tmLoose, tmTight}) {
    Graph.XAxis().SetTickMode(mode);
    EXPECT_NEAR(Graph.XAxis().Min(), 4, 1e-12) << int(mode);
    EXPECT_NEAR(Graph.XAxis().Max(), 6, 1e-12) << int(mode);
    EXPECT_NEAR(Graph.XAxis().Gap(), 0.2, 1e-12) << int(mode);
  }
}

// With a gap of 1, the loose limits go out from 0.3 to 0 and from 9.7 to 10. Tight limits stay on
// the data, but the ticks remain at multiples of the gap, so the labels run from 1 to 9 and
// neither end of the axis carries one.
TEST_F(GraphChart, LooseLimitsMoveOutToTicksAndTightOnesKeepTheData) {
  SeriesOf({{0.3, 0.3}, {9.7, 9.7}});
  EXPECT_DOUBLE_EQ(Graph.XAxis().Gap(), 1);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Min(), 0);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Max(), 10);
  Graph.XAxis().SetTickMode(tmTight);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Min(), 0.3);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Max(), 9.7);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Gap(), 1);
  const TZtGraphLayout layout = Layout();
  ASSERT_TRUE(layout.DrawChart);
  std::vector<std::string> labels;
  for (const auto& t : layout.XTicks) labels.push_back(t.Label);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(GraphChart, SeriesWithoutPointsDrawOnlyTheBackground) {
  Graph.Series().Add("Empty");
  Graph.Series().GetSeries(0)->Update(); // a recomputed extent without points is the reversed seed
  Graph.Series().RecalcDataRect();
  // The axes take over the reversed extent here. Loose mode turns it into the empty range 0 to 0,
  // which the layout refuses to draw.
  Graph.Changed(true);
  EXPECT_EQ(Graph.XAxis().Min(), 0);
  EXPECT_EQ(Graph.XAxis().Max(), 0);
  EXPECT_FALSE(Layout().DrawChart);
  Graph.XAxis().SetTickMode(tmTight);
  Graph.YAxis().SetTickMode(tmTight);
  // Tight mode passes the seed through, so the minimum lies above the maximum. The layout has to
  // notice this before it steps from tick to tick, and returns no ticks and no legend.
  EXPECT_EQ(Graph.XAxis().Min(), 1e33);
  EXPECT_EQ(Graph.XAxis().Max(), -1e33);
  const TZtGraphLayout layout = Layout();
  EXPECT_FALSE(layout.DrawChart);
  EXPECT_TRUE(layout.XTicks.empty());
  EXPECT_TRUE(layout.Legend.empty());
}

TEST_F(GraphChart, ExactlyOneEmptyAxisRangeDrawsOnlyTheBackground) {
  SeriesOf({{0, 0}, {10, 10}});
  ASSERT_TRUE(Layout().DrawChart);
  // Only Y collapses, to 3..3, while X keeps its range of 0 to 10. One empty axis is enough to
  // suppress the chart.
  Graph.YAxis().SetMin(3);
  Graph.YAxis().SetMax(3);
  EXPECT_FALSE(Layout().DrawChart);
  // The mapping of an empty range stays finite.
  const TPoint p = Graph.ClientPoint(5, 5);
  EXPECT_GE(p.X, 0);
}

// A gap of 1e-9 over a range of 10 would ask for ten thousand million ticks. Gap() still reports
// the value that was set, while TickGap() gives the one used for drawing: 1, hence 11 ticks from 0
// to 10. A gap of 2.5 is usable and gives 0, 2.5, 5, 7.5 and 10.
TEST_F(GraphChart, AManualGapWithTooManyTicksFallsBackToTheAutomaticGap) {
  SeriesOf({{0, 0}, {10, 10}});
  Graph.XAxis().SetGap(1e-9);
  EXPECT_EQ(Graph.XAxis().Gap(), 1e-9);
  EXPECT_DOUBLE_EQ(Graph.XAxis().TickGap(), 1);
  EXPECT_EQ(Layout().XTicks.size(), 11u);
  Graph.XAxis().SetGap(2.5);
  EXPECT_EQ(Layout().XTicks.size(), 5u);
}

// A point's setter has to pass its change up through the series extent and the list extent to the
// axis, and ask for a repaint, without any call by the user of the model.
TEST_F(GraphChart, ChangesOfPointsReachTheExtentsAndTheAxes) {
  int repaints = 0;
  Graph.OnInvalidate = [&] { ++repaints; };
  TZtSeries& s = SeriesOf({{1, 2}, {3, 4}});
  EXPECT_EQ(Graph.Series().DataRect(), (TDataRect{1, 2, 3, 4}));
  s.GetPoint(1)->SetX(7);
  EXPECT_EQ(s.DataRect().MaxX, 7);
  EXPECT_EQ(Graph.XAxis().DataMax(), 7);
  EXPECT_GT(repaints, 0);
  // Between BeginUpdate and EndUpdate the axis keeps its old maximum of 4. EndUpdate makes up for
  // the changes held back, so each BeginUpdate needs its partner or the axes stay stale.
  Graph.Series().BeginUpdate();
  s.GetPoint(1)->SetY(9);
  EXPECT_EQ(Graph.YAxis().DataMax(), 4); // not while updating
  Graph.Series().EndUpdate();
  EXPECT_EQ(Graph.YAxis().DataMax(), 9);
  s.Clear();
  EXPECT_EQ(s.DataRect(), EmptyDataRect);
}

TEST_F(GraphChart, SeriesAreFoundAndDeletedByNameIgnoringCase) {
  SeriesOf({}, "Alpha");
  SeriesOf({}, "Beta");
  EXPECT_TRUE(Graph.Series().Contains("ALPHA"));
  // The std::string_view argument selects deletion by name. A name that is not in the list is
  // ignored rather than reported.
  Graph.Series().Delete(std::string_view("nothing"));
  EXPECT_EQ(Graph.Series().Count(), 2);
  Graph.Series().Delete(std::string_view("bEtA"));
  ASSERT_EQ(Graph.Series().Count(), 1);
  EXPECT_EQ(Graph.Series().GetSeries(0)->Name(), "Alpha");
}

// Fx finds the pair of points around X and interpolates linearly: X = 3 lies between (2, 30) and
// (4, 50), which gives 40. Fy does the reverse: Y = 20 lies halfway between 10 and 30, so X is
// 1.5. The points may run in falling X order as well. Outside the points the result is 0, which a
// caller can't tell from a real 0; only a series without points throws.
TEST_F(GraphChart, FxAndFyInterpolateBetweenMonotonicPoints) {
  TZtSeries& rising = SeriesOf({{0, 0}, {1, 10}, {2, 30}, {4, 50}});
  TZtSeries& falling = SeriesOf({{4, 0}, {2, 1}, {0, 2}});
  struct Case { TZtSeries* S; double X; double Y; } cases[] = {
      {&rising, 0.5, 5}, {&rising, 2, 30}, {&rising, 3, 40}, {&rising, 5, 0}, {&falling, 3, 0.5}, {&falling, 0, 2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.S->Fx(c.X), c.Y) << c.X;
  EXPECT_DOUBLE_EQ(rising.Fy(20), 1.5);
  EXPECT_DOUBLE_EQ(rising.Fy(-1), 0);
  TZtSeries& empty = SeriesOf({}, "E");
  EXPECT_THROW(empty.Fx(1), Exception);
  EXPECT_THROW(empty.F(0), Exception);
}

TEST_F(GraphChart, SmoothedCurvePassesThroughThePointsAndATwoPointSeriesIsNeverSmoothed) {
  TZtSeries& s = SeriesOf({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  s.SetSmoothed(true);
  // The parameter of F counts points: a whole number i has to land on point i, and fractions lie
  // on the curve in between.
  for (int i = 0; i < 4; ++i) {
    const TZtGraphFloatPoint p = s.F(i);
    EXPECT_NEAR(p.X, s.GetPoint(i)->X(), 1e-12);
    EXPECT_NEAR(p.Y, s.GetPoint(i)->Y(), 1e-12);
  }
  Layout();
  EXPECT_EQ(Graph.SeriesPixels(s).size(), 81u);
  // Two points leave nothing to curve, so the smoothed flag is accepted but not acted on: the
  // drawing uses the two points themselves, and F(0.5) is the middle of the straight line.
  TZtSeries& two = SeriesOf({{0, 0}, {3, 3}}, "Two");
  two.SetSmoothed(true);
  EXPECT_FALSE(two.DrawsSmoothed());
  EXPECT_EQ(Graph.SeriesPixels(two).size(), 2u);
  const TZtGraphFloatPoint mid = two.F(0.5);
  EXPECT_NEAR(mid.X, 1.5, 1e-12);
  EXPECT_NEAR(mid.Y, 1.5, 1e-12);
}

// The colours are dealt out in table order, not at random, which is why they can be compared. The
// series start in clCream, a colour outside the table, so one that was passed over can be
// recognised.
TEST_F(GraphChart, RandomiseColorsUsesTheSixteenColourTableBeyondEightSeries) {
  for (int i = 0; i < 9; ++i) SeriesOf({}, "S" + std::to_string(i)).SetColor(clCream);
  Graph.RandomiseColors();
  const TColor sixteen[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                            clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Graph.Series().GetSeries(i)->Color(), sixteen[i]) << i;
  // With 20 series the table of 16 runs out. It does not start again: the last four keep the
  // colour they had.
  for (int i = 9; i < 20; ++i) SeriesOf({}, "S" + std::to_string(i)).SetColor(clCream);
  Graph.RandomiseColors();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Graph.Series().GetSeries(i)->Color(), sixteen[i]) << i;
  for (int i = 16; i < 20; ++i) EXPECT_EQ(Graph.Series().GetSeries(i)->Color(), clCream) << i;
  // The recolouring must leave no update open, or later changes of points would no longer reach
  // the axes.
  EXPECT_FALSE(Graph.Series().Updating());
  Graph.Series().Clear();
  for (int i = 0; i < 3; ++i) SeriesOf({}, "T" + std::to_string(i));
  Graph.RandomiseColors();
  EXPECT_EQ(Graph.Series().GetSeries(1)->Color(), clBlue); // the eight-colour table: red, blue, green ...
}

TEST_F(GraphChart, LayoutPlacesLegendTitlesAndChartRectangle) {
  SeriesOf({{0, 0}, {10, 10}}, "Speed");
  const TZtGraphLayout l = Layout();
  // h = 16, d = 4, widest name 40: legend 40 + 16 + 32 = 88 wide, 16 + 8 = 24 high.
  EXPECT_EQ(l.LegendBox, (TRect{400 - 88 + 16, (300 - 24) / 2, 396, (300 - 24) / 2 + 24}));
  ASSERT_EQ(l.Legend.size(), 1u);
  // The swatch is a 16-pixel square set 4 inside the box, at 328 + 4 and 138 + 4. The text follows
  // 4 after it, at 348 + 4 = 352.
  EXPECT_EQ(l.Legend[0].Swatch, (TRect{332, 142, 348, 158}));
  EXPECT_EQ(l.Legend[0].TextAt, (TPoint{352, 142}));
  EXPECT_EQ(l.TitleAt, (TPoint{(400 - 40) / 2, 8}));
  // Y labels "0" .. "10": widest 16, cw = 8: left 32 + 24, bottom 300 - 32 - 24, top 32, right 312.
  EXPECT_EQ(l.ChartRect, (TRect{56, 32, 312, 244}));
  EXPECT_EQ(l.XTitleAt, (TPoint{(56 - 24 + 312 - 48) / 2, 300 - 24}));
  // Pixel rows grow downwards while Y values grow upwards, so the origin is at the bottom left,
  // (56, 244), and (10, 10) at the top right.
  EXPECT_EQ(Graph.ClientPoint(0, 0), (TPoint{56, 244}));
  EXPECT_EQ(Graph.ClientPoint(10, 10), (TPoint{312, 32}));
  // The pixel (184, 138) is the centre of the chart rectangle, 56 + 256 / 2 and 32 + 212 / 2, so
  // it has to map back to the middle of both ranges.
  const TZtGraphFloatPoint back = Graph.GraphPoint(184, 138);
  EXPECT_NEAR(back.X, 5, 1e-12);
  EXPECT_NEAR(back.Y, 5, 1e-12);
}

// A single point far from zero puts the axis crossing millions of pixels off the chart: the ticks'
// pixels are held far out but within reach of their marks and labels, which keep their order.
TEST_F(GraphChart, TicksOfAPointFarFromZeroLayOutWithoutLeavingTheIntegerRange) {
  // The first point is far off in X, the second in Y, so each axis in turn has its crossing far
  // outside the chart.
  for (const TZtGraphFloatPoint Point : {TZtGraphFloatPoint{-77577777, 4}, TZtGraphFloatPoint{2, -77777777}}) {
    // Without the clear, the second pass would hold both points and its extent would span the
    // distance between them.
    Graph.Series().Clear();
    SeriesOf({Point});
    const TZtGraphLayout L = Layout();
    ASSERT_FALSE(L.XTicks.empty());
    ASSERT_FALSE(L.YTicks.empty());
    for (const TZtGraphTick& T : L.XTicks) {
      // If the ends of a mark were both cut to the same integer limit, they would fall together.
      // The bound of 1e9 is under half of the largest 32-bit integer, about 2.147e9, which leaves
      // room to add the offsets of marks and labels.
      EXPECT_LT(T.MarkFrom.Y, T.MarkTo.Y);
      EXPECT_LE(std::abs(static_cast<double>(T.Pixel.Y)), 1e9);
    }
    for (const TZtGraphTick& T : L.YTicks) {
      EXPECT_GT(T.MarkFrom.X, T.MarkTo.X);
      EXPECT_LT(T.LabelAt.X, T.Pixel.X);
      EXPECT_LE(std::abs(static_cast<double>(T.Pixel.X)), 1e9);
    }
  }
}

TEST_F(GraphChart, ZoomBandOfTenPixelsChangesNothingAndElevenZooms) {
  SeriesOf({{0, 0}, {10, 10}});
  Layout();
  // This band is 50 high but only 10 wide, and one short side is enough to refuse it. The axes
  // then stay automatic.
  EXPECT_FALSE(Graph.ZoomToBand({100, 100, 110, 150}));
  EXPECT_TRUE(Graph.XAxis().AutoMin());
  // A band dragged from bottom right to top left counts as well: its corners are put in order
  // first, giving 11 by 11 pixels.
  EXPECT_TRUE(Graph.ZoomToBand({111, 111, 100, 100}));
  EXPECT_FALSE(Graph.XAxis().AutoMin());
  // GraphPoint still maps through the last layout, as no new one has been made since the zoom.
  // That is why the corners of the band give exactly the new limits. The lower limits come from
  // the left and bottom edges, and the bottom is the larger pixel row, 111.
  const TZtGraphFloatPoint lo = Graph.GraphPoint(100, 111), hi = Graph.GraphPoint(111, 100);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Min(), lo.X);
  EXPECT_DOUBLE_EQ(Graph.XAxis().Max(), hi.X);
  EXPECT_DOUBLE_EQ(Graph.YAxis().Min(), lo.Y);
  EXPECT_DOUBLE_EQ(Graph.YAxis().Max(), hi.Y);
}

TEST_F(GraphChart, ModifyDragMovesAlongTheLargerMouseMovementOnly) {
  TZtSeries& s = SeriesOf({{0, 0}, {5, 5}, {10, 10}});
  Layout();
  const TPoint press = Graph.ClientPoint(5, 5);
  EXPECT_TRUE(Graph.PointAtMouse(press.X + 2, press.Y + 2));
  ASSERT_TRUE(Graph.PickPoint({press.X + 2, press.Y}));
  // Picking opens an update on the series list, which stays open for the whole drag. EndModify has
  // to close it.
  EXPECT_TRUE(Graph.Series().Updating());
  // The larger mouse movement picks the direction, 30 against 29, and the other coordinate stays
  // as it was.
  EXPECT_EQ(Graph.DragPoint(press, {press.X + 30, press.Y + 29}), gddHorizontal);
  EXPECT_NE(s.GetPoint(1)->X(), 5);
  EXPECT_EQ(s.GetPoint(1)->Y(), 5);
  // Each step starts from the point's position at the press, not from the previous step. So when
  // the direction changes, X returns to 5 exactly.
  EXPECT_EQ(Graph.DragPoint(press, {press.X + 29, press.Y + 30}), gddVertical);
  EXPECT_EQ(s.GetPoint(1)->X(), 5);
  EXPECT_NE(s.GetPoint(1)->Y(), 5);
  Graph.EndModify();
  EXPECT_FALSE(Graph.Series().Updating());
  // Moving 30 pixels down a chart 212 high lowers Y by about 1.4, from 5 to 3.6. The outer points
  // still decide the extent, so it stays 0 to 10 after the update.
  EXPECT_EQ(Graph.YAxis().DataMin(), 0);
  EXPECT_EQ(s.DataRect().MaxY, 10);
  // A miss returns false and leaves no point selected, which the index -1 stands for.
  EXPECT_FALSE(Graph.PickPoint({0, 0}));
  EXPECT_EQ(Graph.ModifyPointIndex(), -1);
}

TEST_F(GraphChart, PanMovesTheWindowAgainstTheMouse) {
  SeriesOf({{0, 0}, {10, 10}});
  Layout();
  Graph.BeginPan();
  // The mouse goes one unit right and one unit down. The content follows it, so the X window moves
  // to -1..9 and the Y window to 1..11. The tolerance of 0.05 covers whole pixels: on the Y axis
  // one pixel is about 0.047 units, 10 / 212.
  const TPoint a = Graph.ClientPoint(5, 5), b = Graph.ClientPoint(6, 4);
  Graph.PanStep(a, b);
  EXPECT_NEAR(Graph.XAxis().Min(), -1, 0.05);
  EXPECT_NEAR(Graph.XAxis().Max(), 9, 0.05);
  EXPECT_NEAR(Graph.YAxis().Min(), 1, 0.05);
  EXPECT_NEAR(Graph.YAxis().Max(), 11, 0.05);
}

TEST_F(GraphChart, QueryFindsTheNearestSegmentPointAndTheLabelFlipsAtTheRightEdge) {
  SeriesOf({{0, 0}, {10, 10}}, "Line");
  SeriesOf({{3, 3}}, "Single"); // one point: no segment, never found
  Layout();
  const TPoint mouse = Graph.ClientPoint(5, 5);
  // The mouse is 3 pixels off the line in both directions. The result gives the nearest place on a
  // segment, not the nearest data point, and on this line X and Y are equal everywhere.
  const TSeriesQueryResult r = Graph.Series().QueryNearest({mouse.X + 3, mouse.Y + 3});
  EXPECT_EQ(r.Name, "Line");
  EXPECT_NEAR(r.SeriesPoint.X, r.SeriesPoint.Y, 0.1);
  EXPECT_LT(r.SqrDistance, 20 * 20);
  const TRect client{0, 0, 400, 300};
  // The text normally starts 10 to the right of the mouse.
  const TZtGraphQueryLabel left = Graph.QueryLabel({100, 100}, r, Metrics, client);
  EXPECT_FALSE(left.Flipped);
  EXPECT_EQ(left.TextAt.X, 110);
  EXPECT_EQ(left.LeaderTo.X, 110);
  // At 390 the text would run past the client's right edge of 400, so it goes to the left: it ends
  // 10 before the mouse, at 380, and the box reaches 2 further, to 382.
  const TZtGraphQueryLabel right = Graph.QueryLabel({390, 100}, r, Metrics, client);
  const int w = Metrics.TextWidth(right.Text);
  EXPECT_TRUE(right.Flipped);
  EXPECT_EQ(right.TextAt, (TPoint{390 - w - 10, 100 + 8 + 10 - 16}));
  EXPECT_EQ(right.LeaderTo.X, 380);
  EXPECT_EQ(right.Box.Right, 382);
  EXPECT_EQ(Graph.QueryLabel({1, 1}, TSeriesQueryResult{{1, 2}, {}, 0, ""}, Metrics, client).Text, "X:1.000; Y:2.000");
}

TEST_F(GraphChart, SeriesTextFileHasItsLinesAndRoundTrips) {
  TZtSeries& s = SeriesOf({{1, 2.5}, {-3.25, 4}}, "Lift");
  s.SetTag(7);
  s.SetColor(clNavy);
  s.SetLineWidth(3);
  s.SetPointType(ptTriangle);
  const auto path = TempPath("lift.txt");
  s.SaveToFile(path.string());
  // The exact bytes are checked because the file is a stored format: CRLF line ends, the colour
  // and point type as decimal numbers, and six decimals per coordinate.
  EXPECT_EQ(ReadFile(path), "[TZtSeries]\r\nName=Lift\r\nTag=7\r\nColor=8388608\r\nLineWidth=3\r\nPointType=3\r\n"
                            "NumPoints=2\r\n1.000000 2.500000\r\n-3.250000 4.000000\r\n");
  TZtSeries loaded;
  // This point has to be gone after loading, as reading a file replaces the points.
  loaded.Add(9, 9);
  loaded.LoadFromFile(path.string());
  EXPECT_EQ(loaded.Name(), "Lift");
  EXPECT_EQ(loaded.Tag(), 7);
  EXPECT_EQ(loaded.Color(), clNavy);
  EXPECT_EQ(loaded.LineWidth(), 3);
  EXPECT_EQ(loaded.PointType(), ptTriangle);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.GetPoint(1)->X(), -3.25);
  // The extent is worked out from the loaded points: X from -3.25 to 1 and Y from 2.5 to 4, with
  // no trace of the old (9, 9).
  EXPECT_EQ(loaded.DataRect(), (TDataRect{-3.25, 2.5, 1, 4}));
}

TEST_F(GraphChart, SeriesTextReaderAcceptsOtherCaseAndLeavesTheSeriesAloneOnErrors) {
  TZtSeries& s = SeriesOf({{1, 1}}, "Kept");
  const auto lower = TempPath("lower.txt");
  WriteText(lower, "[tzTseries]\nName=" + std::string(300, 'n') + "\nTag=1\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=1\n2 3\n");
  TZtSeries other;
  other.LoadFromFile(lower.string());
  EXPECT_EQ(other.Name().size(), 300u); // no cut of long values
  EXPECT_EQ(other.GetPoint(0)->Y(), 3);

  const auto wrong = TempPath("wrong.txt");
  // A list file has its own header, and the reader for a single series refuses it by name.
  WriteText(wrong, "[TZtGraph]\nNumSeries=0\n");
  ExpectMessage(Format("File %s does not contain a TZtSeries", wrong.string()), [&] { s.LoadFromFile(wrong.string()); });
  // Each text breaks one rule: a coordinate that is no number, a tag that is no number, a point
  // type out of range, fewer points than announced, and a third value on a point line.
  const std::string broken[] = {
      "[TZtSeries]\nName=X\nTag=1\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=2\n1 2\n3 x\n",
      "[TZtSeries]\nName=X\nTag=one\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=0\n",
      "[TZtSeries]\nName=X\nTag=1\nColor=0\nLineWidth=0\nPointType=9\nNumPoints=0\n",
      "[TZtSeries]\nName=X\nTag=1\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=5\n1 2\n",
      "[TZtSeries]\nName=X\nTag=1\nColor=0\nLineWidth=0\nPointType=0\nNumPoints=1\n1 2 3\n",
  };
  const auto bad = TempPath("bad.txt");
  for (const std::string& text : broken) {
    WriteText(bad, text);
    EXPECT_THROW(s.LoadFromFile(bad.string()), EReadError) << text;
    // The reader has to take in the whole file before it changes the series. Even a mistake in the
    // last point leaves the name and points as they were.
    EXPECT_EQ(s.Name(), "Kept");
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s.GetPoint(0)->X(), 1);
  }
  WriteText(bad, broken[0]);
  EXPECT_NE(MessageOf([&] { s.LoadFromFile(bad.string()); }).find("line 9"), std::string::npos);
}

TEST_F(GraphChart, ListTextFileReplacesAndASeriesFileAppends) {
  SeriesOf({{1, 2}}, "A");
  SeriesOf({{3, 4}, {5, 6}}, "B");
  const auto listPath = TempPath("list.txt");
  Graph.Series().SaveToFile(listPath.string());
  EXPECT_EQ(ReadFile(listPath).substr(0, 25), "[TZtGraph]\r\nNumSeries=2\r\n");
  TZtGraphModel other;
  other.Series().Add("Old");
  // A file with the list header replaces the content, so "Old" disappears.
  other.Series().LoadFromFile(listPath.string());
  ASSERT_EQ(other.Series().Count(), 2);
  EXPECT_EQ(other.Series().GetSeries(1)->Name(), "B");
  EXPECT_EQ(other.XAxis().DataMax(), 5);
  const auto seriesPath = TempPath("one.txt");
  Graph.Series().GetSeries(0)->SaveToFile(seriesPath.string());
  // The same method recognises the header of a single series and adds it to the two already there.
  other.Series().LoadFromFile(seriesPath.string());
  EXPECT_EQ(other.Series().Count(), 3);
  const auto bad = TempPath("bad.txt");
  // The file announces two series but ends inside the first. The list must keep its three series,
  // and the update opened for loading must be closed although an exception passes through.
  WriteText(bad, "[TZtGraph]\nNumSeries=2\nName=X\nTag=1\n");
  EXPECT_THROW(other.Series().LoadFromFile(bad.string()), EReadError);
  EXPECT_EQ(other.Series().Count(), 3);
  EXPECT_FALSE(other.Series().Updating());
}

TEST_F(GraphChart, XmlOmitsEmptyNameAndZeroWidthAndAlwaysWritesTheColour) {
  TZtSeries& plain = SeriesOf({{1.5, 2}}, "");
  TZtSeries& full = SeriesOf({}, "Full & <more>");
  full.SetTag(3);
  full.SetLineWidth(2);
  full.SetPointType(ptCross);
  full.SetLineType(psDot);
  full.SetColor(clRed);
  (void)plain;
  const std::string xml = Graph.SeriesXml();
  // Attributes left at their defaults are not written, so the tag holds nothing but the colour.
  EXPECT_NE(xml.find("<Series Color=\"clBlack\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<DataPoint X=\"1.5\" Y=\"2\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("Name=\"Full &amp; &lt;more&gt;\" Tag=\"3\" Color=\"clRed\" LineWidth=\"2\" Marker=\"4\" LineType=\"2\""),
            std::string::npos)
      << xml;
  TZtGraphModel other;
  std::istringstream in(xml);
  TSXMLReader reader(in);
  // The reader must stand on the SeriesList tag before ReadFromXML takes over and reads the series
  // inside it.
  ASSERT_TRUE(reader.ReadTag("SeriesList"));
  other.Series().ReadFromXML(reader);
  ASSERT_EQ(other.Series().Count(), 2);
  const TZtSeries& back = *other.Series().GetSeries(1);
  EXPECT_EQ(back.Name(), "Full & <more>");
  EXPECT_EQ(back.Tag(), 3);
  EXPECT_EQ(back.LineType(), psDot);
  EXPECT_EQ(back.PointType(), ptCross);
  EXPECT_EQ(back.Color(), clRed);
  EXPECT_EQ(other.Series().GetSeries(0)->GetPoint(0)->X(), 1.5);
}

TEST_F(GraphChart, XmlSeriesAppendsPointsAndAPointWithoutCoordinatesIsAtTheOrigin) {
  TZtSeries s;
  s.Add(7, 7);
  // The first point has a decimal comma, which is accepted as 1.5. The second lacks Y, so the
  // whole point goes to the origin and its X of 3 is dropped too. In the colour number red is the
  // lowest byte, so $000000FF is clRed.
  std::istringstream in("<Series Name=\"N\" Color=\"$000000FF\"><DataPoint X=\"1,5\" Y=\"2\"/><DataPoint X=\"3\"/></Series>");
  TSXMLReader reader(in);
  ASSERT_TRUE(reader.ReadTag("Series"));
  s.ReadFromXML(reader);
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.GetPoint(1)->X(), 1.5);
  EXPECT_EQ(s.GetPoint(2)->X(), 0);
  EXPECT_EQ(s.Color(), clRed);
  std::istringstream bad("<Series Name=\"M\"><DataPoint X=\"1\" Y=\"x\"/></Series>");
  TSXMLReader badReader(bad);
  ASSERT_TRUE(badReader.ReadTag("Series"));
  // The bad coordinate comes after a readable name, yet neither is taken over: name and points
  // change together or not at all.
  EXPECT_THROW(s.ReadFromXML(badReader), EReadError);
  EXPECT_EQ(s.Name(), "N");
  EXPECT_EQ(s.Count(), 3);
}

TEST_F(GraphChart, ClipboardTextAndPastingTheSeriesXmlDoublesTheSeries) {
  SeriesOf({{1, 2}, {3.5, 4}}, "A");
  SeriesOf({{5, 6}, {7, 8}}, "B");
  // Each series is its name, one line per point with a tab between X and Y, and two empty lines to
  // close it.
  EXPECT_EQ(Graph.ClipboardText(), "A\r\n1\t2\r\n3.5\t4\r\n\r\n\r\nB\r\n5\t6\r\n7\t8\r\n\r\n\r\n");
  // Pasting a chart's own XML adds copies behind the originals, even under names already in use,
  // so index 3 is the second "B".
  Graph.AppendSeriesFromXml(Graph.SeriesXml());
  ASSERT_EQ(Graph.Series().Count(), 4);
  EXPECT_EQ(Graph.Series().GetSeries(3)->Name(), "B");
  EXPECT_EQ(Graph.Series().GetSeries(3)->Count(), 2);
  // The XML outlives its source chart.
  std::string text;
  {
    TZtGraphModel source;
    source.Series().Add("Gone")->Add(1, 1);
    text = source.SeriesXml();
  }
  Graph.AppendSeriesFromXml(text);
  EXPECT_EQ(Graph.Series().GetSeries(4)->Name(), "Gone");
  // Text that can't be read as series XML is ignored without an exception, since a clipboard may
  // hold anything.
  Graph.AppendSeriesFromXml("not xml at all");
  EXPECT_EQ(Graph.Series().Count(), 5);
}

TEST(GraphPrinting, AWideChartFillsNinetyPercentOfAPortraitPageCentredVertically) {
  // The width limits here: 90 percent of 1000 is 900, and the ratio 400 : 200 makes the height
  // 450. Half the remaining height, (1400 - 450) / 2 = 475, goes above the chart.
  const auto p = GraphPagePlacement(1000, 1400, 400, 200);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Rect, (TRect{50, 475, 950, 925}));
  EXPECT_GE(p->Rect.Width(), 900);
  EXPECT_EQ(p->Rect.Top + p->Rect.Bottom, 1400);
  EXPECT_EQ(p->Scale, 2); // round(1000 / 400), halves to even
  // For a chart taller than wide the height limits instead, 90 percent of 1000.
  const auto tall = GraphPagePlacement(1000, 1000, 100, 400);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->Rect.Height(), 900);
  // Given margins are filled completely, without the 90 percent: 1000 wide and 500 high, centred
  // on row 800, halfway between 100 and 1500.
  const auto margins = GraphMarginPlacement({100, 100, 1100, 1500}, 400, 200);
  ASSERT_TRUE(margins);
  EXPECT_EQ(margins->Rect, (TRect{100, 550, 1100, 1050}));
  // A chart without width or height has no ratio to keep, so there is no placement and the caller
  // has to test the result.
  EXPECT_FALSE(GraphPagePlacement(1000, 1400, 0, 200));
  EXPECT_FALSE(GraphMarginPlacement({0, 0, 100, 100}, 100, 0));
}

} // namespace
} // namespace hulvane
