// Hydrostatic tables and charts: the settings entity and its block, the calculation over a list
// of draughts measured against closed forms of a box and of a V-sectioned prism, and the chart
// pages' series, colours and titles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/HydroTable.h"
#include "controls/ZtGraph.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "foundation/Exception.h"
#include "foundation/Progress.h"
#include "foundation/ZtColors.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
// Named: the tests of a folder are compiled together in batches.
namespace hydro_table_test {

// A hull whose upright hydrostatics have closed forms at every draught below its depth.
struct THullCase {
  // Shown through SCOPED_TRACE, so a failed comparison inside the shared loop says which hull it
  // belongs to.
  const char* Name;
  // Both hulls start at X = 0 and keep one section throughout, so the volume is Length * Area(T),
  // and LCB and LCF both lie at Length / 2.
  double Length;
  // The immersed section at draught T: its area, the height of its centroid and the waterline
  // breadth.
  double (*Area)(double T);
  // Measured from the keel at Z = 0, so it is directly the expected VCB: at T = 1 the box gives
  // 0.5 and the V section 2/3.
  double (*CentroidZ)(double T);
  // Gives the waterplane area L * B and its transverse inertia L * B³ / 12, from which BMT and KMT
  // follow.
  double (*Breadth)(double T);
};

// 10 x 3 x 2 box from the origin forward, across the centreline.
const THullCase BoxCase{"box", 10, [](double T) { return 3 * T; }, [](double T) { return T / 2; },
                        [](double) { return 3.0; }};
// 12 m prism with a V section: keel at Z = 0, half-breadth 1.5 at Z = 2.
const THullCase VeeCase{"vee", 12, [](double T) { return 0.75 * T * T; }, [](double T) { return 2 * T / 3; },
                        [](double T) { return 1.5 * T; }};

// SetBox takes the three dimensions and then the centre, so the box spans X 0..10, Y -1.5..1.5 and
// Z 0..2. The keel must stay at Z = 0 for the closed forms of BoxCase to hold.
std::unique_ptr<TGeometry> MakeBoxHull() {
  auto Box = std::make_unique<TGeoBox>();
  Box->Box().SetBox(10, 3, 2, 5, 0, 1);
  Box->SetName("Box");
  return Box;
}

// The V prism as a closed mesh of triangles turned away from its centroid.
std::unique_ptr<TGeometry> MakeVeeHull() {
  auto Hull = std::make_unique<TGeoPGonlist>();
  const double L = 12;
  // The section's corners are at Z = 0, 2 and 2, hence the mean of 4/3. The body is convex, so a
  // face whose normal points away from this inner point faces outward.
  const TMVector Centre{L / 2, 0, 4.0 / 3};
  // Builds the normal N as the cross product of two edges and compares it with M, the direction
  // from Centre to the middle of the face. Callers can therefore list corners in either sense.
  auto Face = [&](TMVector A, TMVector B, TMVector C) {
    const TMVector U{B.X - A.X, B.Y - A.Y, B.Z - A.Z}, V{C.X - A.X, C.Y - A.Y, C.Z - A.Z};
    const TMVector N{U.Y * V.Z - U.Z * V.Y, U.Z * V.X - U.X * V.Z, U.X * V.Y - U.Y * V.X};
    const TMVector M{(A.X + B.X + C.X) / 3 - Centre.X, (A.Y + B.Y + C.Y) / 3 - Centre.Y,
                     (A.Z + B.Z + C.Z) / 3 - Centre.Z};
    // Exchanging two corners reverses the normal. For the first face, K0, K1, S1 with X1 = 3, N is
    // (0, -6, 4.5) and M is (-4, 0.5, -2/3); their product is -6, so the corners are swapped.
    if (N.X * M.X + N.Y * M.Y + N.Z * M.Z < 0) std::swap(B, C);
    Hull->PolygonList().Add(MakeTriangle(A, B, C));
  };
  // Four bays of 3 m. The end of one bay and the start of the next come from the same expression,
  // so neighbouring triangles share exactly equal corners and no gap opens between them.
  const int Stations = 4;
  for (int I = 0; I < Stations; ++I) {
    const double X0 = L * I / Stations, X1 = L * (I + 1) / Stations;
    const TMVector K0{X0, 0, 0}, K1{X1, 0, 0}, S0{X0, 1.5, 2}, S1{X1, 1.5, 2}, P0{X0, -1.5, 2}, P1{X1, -1.5, 2};
    Face(K0, K1, S1), Face(K0, S1, S0);
    Face(K0, P1, K1), Face(K0, P0, P1);
    // The deck at Z = 2 closes the top. Together with the end triangles below it makes the mesh
    // watertight: 4 bays of 6 triangles plus 2 ends, 26 in all.
    Face(P0, S0, S1), Face(P0, S1, P1);
  }
  Face({0, 0, 0}, {0, 1.5, 2}, {0, -1.5, 2});
  Face({L, 0, 0}, {L, 1.5, 2}, {L, -1.5, 2});
  Hull->SetName("Vee");
  return Hull;
}

// Each test gets a new fixture object and so an empty document, while the units and the registered
// classes set in SetUp are shared by the whole process.
class HydroTable : public ::testing::Test {
protected:
  void SetUp() override {
    // The expected headers and numbers are in metres and tonnes, so the units are set here and not
    // left to whatever an earlier test chose.
    SetDesignUnits(duMetres);
    SetDesignMassUnits(duTonnes);
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPGonlistClass());
    RegisterGeometryClass(GeoHydrostaticCurvesClass());
  }
  // The document takes ownership; the returned pointer is valid until the hull is deleted, the
  // document cleared or another one loaded. The selection matters because Bind looks for its hull
  // among the selected entities.
  TGeometry* AddSelected(std::unique_ptr<TGeometry> AHull) {
    TGeometry* Hull = Doc.Add(std::move(AHull));
    Hull->SetSelected(true);
    return Hull;
  }
  std::string Saved() {
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  // Goes through a temporary file because the document loads by file name. Loading replaces the
  // contents, so entity pointers taken earlier must not be used afterwards.
  void Load(const std::string& AText) {
    const std::string Name = ::testing::TempDir() + "hydro_table_test.geo";
    {
      // Binary mode keeps the "\r\n" line ends as given. The inner scope closes the stream, so the
      // text is on disk before the document opens the file; opening also truncates what an earlier
      // Load left.
      std::ofstream F(Name, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Name);
    std::remove(Name.c_str());
  }
  // The block of the settings entity in a saved document.
  static std::string Block(const std::string& AText) {
    // A block runs from its header to the first blank line. The 4 added below keeps that closing
    // "\r\n\r\n" in the result, and a document without settings gives an empty string.
    const size_t Start = AText.find("[THydrostaticCurvesDataAssociation]");
    if (Start == std::string::npos) return {};
    return AText.substr(Start, AText.find("\r\n\r\n", Start) + 4 - Start);
  }
  TGeometryInterface Doc;
};

// A progress that remembers what it was told.
class TRecordingProgress : public IProgress {
public:
  // The getters answer with the latest recorded value, or with 0 or an empty text before the first
  // one.
  int32_t GetProgress() override { return Percentages.empty() ? 0 : Percentages.back(); }
  void SetProgress(int32_t Val) override { Percentages.push_back(Val); }
  std::string GetMessage() override { return Messages.empty() ? std::string() : Messages.back(); }
  void SetMessage(const std::string& Val) override { Messages.push_back(Val); }
  std::string GetCaption() override { return {}; }
  void SetCaption(const std::string&) override {}
  // Never asks to stop, so a calculation runs through all its draughts.
  bool GetCancel() override { return false; }
  // Counted, not just flagged, so a test can check that each begin was matched by an end.
  void BeginProgress() override { ++Begun; }
  void EndProgress() override { ++Ended; }
  std::vector<int32_t> Percentages;
  std::vector<std::string> Messages;
  int Begun = 0, Ended = 0;
};

// The column comes first, and row 0 holds the headers, so the first draught is in row 1.
double Cell(TZtGridBase& Grid, int Column, int Row) {
  return GridValueToDouble(Grid.GetCell(Column, Row).Value());
}
std::string Header(TZtGridBase& Grid, int Column) { return GridValueText(Grid.GetCell(Column, 0).Value()); }

TEST_F(HydroTable, NewSettingsStartFromTheDesignDraughtWithTheTenDefaultColumns) {
  TGeometry* Hull = AddSelected(MakeBoxHull());
  // Set before Bind because the text offered for new settings comes from the hull: 1.25 is shown
  // as "1.250".
  Hull->SetDesignDraught(1.25);
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  EXPECT_EQ(Tables.Entity(), Hull);
  ASSERT_NE(Tables.DataAssociation(), nullptr);
  EXPECT_EQ(Tables.DataAssociation()->Owner(), &Doc) << "added to the document";
  EXPECT_EQ(Tables.DataAssociation()->Geometry(), Hull);
  EXPECT_EQ(Tables.InitialDraughtText(), "1.250");
  EXPECT_EQ(Tables.DataAssociation()->ChartOptions().Count(), 0);
  EXPECT_EQ(Tables.DraughtRangeText(), "Available Draught Range: 0.000m - 2.000m");
  std::string Message;
  ASSERT_TRUE(Tables.Calculate(Tables.InitialDraughtText(), Message));
  ASSERT_EQ(Tables.Grid().ColCount(), 10);
  const char* Expected[] = {"T [m]", "Disp [Tonnes]", "Vol [m³]", "VCB [m]", "KMT [m]",
                            "LCF [m]", "TPC [Tonnes / cm]", "Cb", "Cp", "WSA [m²]"};
  for (int C = 0; C < 10; ++C) EXPECT_EQ(Header(Tables.Grid(), C), Expected[C]) << C;
  // A calculation fills the table but makes no chart page; pages come from Pages().Add.
  EXPECT_EQ(Tables.Pages().Count(), 0);

  // Without a single entity that has hydrostatics nothing is bound.
  Hull->SetSelected(false);
  // A second object, since the first is already bound. The settings made above are still in the
  // document, yet without a selected hull they are not picked up.
  THydrostaticTables Unbound;
  EXPECT_FALSE(Unbound.Bind(&Doc));
  EXPECT_EQ(Unbound.DataAssociation(), nullptr);
}

// Rows ascend whatever order the draughts are typed in; every quantity against the section's
// closed forms, for two hulls.
TEST_F(HydroTable, TableAgreesWithClosedFormsOnTwoHulls) {
  for (const THullCase* Case : {&BoxCase, &VeeCase}) {
    SCOPED_TRACE(Case->Name);
    // Removes the first hull and its settings before the second pass. The first Tables has gone
    // out of scope by then, so nothing still refers to them.
    Doc.Clear();
    AddSelected(Case == &BoxCase ? MakeBoxHull() : MakeVeeHull());
    THydrostaticTables Tables;
    ASSERT_TRUE(Tables.Bind(&Doc));
    // The options are a set: columns follow the enumeration, not the order written here. The
    // column numbers 0 to 10 used below depend on this.
    Tables.DataAssociation()->SetTableOptions({svDraught, svDisplacement, svVolume, svLCB, svVCB, svKMT,
                                               svWaterplaneArea, svLCF, svTPC, svCb, svBMT});
    TRecordingProgress Progress;
    std::string Message;
    ASSERT_TRUE(Tables.Calculate("1.5, 0.5, 1", Message, &Progress)) << Message;
    EXPECT_EQ(Tables.DataAssociation()->Draughts(), "0.5, 1, 1.5") << "kept in the settings, in order";
    TZtGridBase& Grid = Tables.Grid();
    ASSERT_EQ(Grid.RowCount(), 4);
    const double L = Case->Length;
    for (int R = 1; R <= 3; ++R) {
      // Valid because the rows are sorted: row 1 is draught 0.5 although it was typed second.
      const double T = 0.5 * R;
      const double A = Case->Area(T), B = Case->Breadth(T);
      const double Volume = L * A;
      // Transverse inertia over volume. For the box at T = 1: 10 * 27 / 12 / 30 = 0.75, so KMT is
      // 0.5 + 0.75 = 1.25. For the V at T = 1: 3.375 / 9 = 0.375.
      const double BMT = L * B * B * B / 12 / Volume;
      EXPECT_NEAR(Cell(Grid, 0, R), T, 1e-9);
      // The density is per cubic metre in kilograms, hence the division by 1000 for tonnes. The
      // tolerance grows with the volume, which makes it a relative one.
      EXPECT_NEAR(Cell(Grid, 1, R), Volume * WaterDensity() / 1000, 1e-6 * Volume);
      EXPECT_NEAR(Cell(Grid, 2, R), Volume, 1e-6 * Volume);
      EXPECT_NEAR(Cell(Grid, 3, R), L / 2, 1e-6);
      EXPECT_NEAR(Cell(Grid, 4, R), Case->CentroidZ(T), 1e-6);
      EXPECT_NEAR(Cell(Grid, 5, R), Case->CentroidZ(T) + BMT, 1e-6);
      EXPECT_NEAR(Cell(Grid, 6, R), L * B, 1e-6);
      EXPECT_NEAR(Cell(Grid, 7, R), L / 2, 1e-6);
      // The mass of a layer of water one centimetre thick over the waterplane: 1000 turns
      // kilograms into tonnes, 100 turns metres into centimetres.
      EXPECT_NEAR(Cell(Grid, 8, R), L * B * WaterDensity() / 1000 / 100, 1e-6);
      // The length cancels out of the block coefficient. It is 1 for the box and 0.75 T² / (1.5 T
      // * T) = 0.5 for the V at each draught.
      EXPECT_NEAR(Cell(Grid, 9, R), A / (B * T), 1e-6);
      EXPECT_NEAR(Cell(Grid, 10, R), BMT, 1e-6);
    }
    // Three draughts span two steps, so they are reported at 0, 50 and 100 percent.
    EXPECT_EQ(Progress.Percentages, (std::vector<int32_t>{0, 50, 100}));
    ASSERT_GE(Progress.Messages.size(), 3u);
    // The results count from 0 while grid rows count from 1; the first message therefore belongs
    // to the smallest draught, not to the first one typed.
    EXPECT_EQ(Progress.Messages[0], HydrostaticTablesProgressText(Tables.Hydrostatics().GetHydrostatics(0)));
    EXPECT_EQ(Progress.Begun, Progress.Ended);
  }
}

TEST_F(HydroTable, ProgressTextAndTableTextFollowTheirFormats) {
  THydrostaticsSummary S;
  S.Draught = 1.5;
  S.Displacement = 46.125;
  // The displacement is padded on the left, so successive messages line up. 46.125 is exact in
  // binary, which keeps rounding out of the comparison.
  EXPECT_EQ(HydrostaticTablesProgressText(S), "Draught: 1.500; Disp:    46.125");

  AddSelected(MakeBoxHull());
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  Tables.DataAssociation()->SetTableOptions({svDraught, svVolume, svCb});
  std::string Message;
  ASSERT_TRUE(Tables.Calculate("1", Message));
  // Volume 30 is below 100: three decimals.
  EXPECT_EQ(Tables.TableText(), "T [m]\tVol [m³]\tCb\r\n1.000\t30.000\t1.000");
}

TEST_F(HydroTable, OneDraughtGivesOneRowAndNoPercentage) {
  AddSelected(MakeVeeHull());
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  TZtGraphModel Graph;
  // The first argument is the graph to draw on, the second the key by which the page is found or
  // deleted later; the tests use the graph for both. Added before Calculate, the page must be
  // filled by the calculation itself.
  Tables.Pages().Add(&Graph, &Graph);
  TRecordingProgress Progress;
  std::string Message;
  ASSERT_TRUE(Tables.Calculate("1.2", Message, &Progress));
  EXPECT_EQ(Tables.Grid().RowCount(), 2);
  // With a single draught there is no step to measure progress over, so no percentage is reported
  // at all.
  EXPECT_TRUE(Progress.Percentages.empty());
  ASSERT_EQ(Graph.Series().Count(), 2);
  EXPECT_EQ(Graph.Series().GetSeries(0)->Count(), 1);
}

// An empty or invalid text leaves no rows and no points, with the validator's message.
TEST_F(HydroTable, InvalidOrEmptyDraughtsLeaveNoRows) {
  AddSelected(MakeBoxHull());
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  TZtGraphModel Graph;
  Tables.Pages().Add(&Graph, &Graph);
  std::string Message;
  ASSERT_TRUE(Tables.Calculate("0.5, 1", Message));
  // Shows that there were points to lose; otherwise the zero counts below would prove nothing.
  ASSERT_EQ(Graph.Series().GetSeries(0)->Count(), 2);
  struct {
    const char* Text;
    bool HasMessage;
  } Cases[] = {{"", false}, {"1, x", true}, {"(1, 2", true}, {"deep", true}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // Restores two rows and the stored "0.5, 1" before each case, also after the empty text has
    // replaced the stored draughts.
    ASSERT_TRUE(Tables.Calculate("0.5, 1", Message));
    std::string Expected;
    // The expected message is taken from the validator itself, so the test holds whatever its
    // wording. For the empty text it stays empty although Calculate still returns false.
    TDoubleArray::Validate(Case.Text, Expected);
    EXPECT_FALSE(Tables.Calculate(Case.Text, Message));
    EXPECT_EQ(Message, Expected);
    EXPECT_EQ(Message.empty(), !Case.HasMessage);
    EXPECT_EQ(Tables.Grid().RowCount(), 1) << "the header only";
    EXPECT_EQ(Graph.Series().GetSeries(0)->Count(), 0);
    // The series' own validator takes an empty list; an invalid text is not stored.
    EXPECT_EQ(Tables.DataAssociation()->Draughts(), Case.HasMessage ? "0.5, 1" : "");
  }
}

// A new chart: Displacement and Volume, maroon and green, with its titles; then emptied, then
// refilled with the colours the remaining series leave free.
TEST_F(HydroTable, ChartPagesPlotTheirSetAgainstDraught) {
  AddSelected(MakeBoxHull());
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  std::string Message;
  ASSERT_TRUE(Tables.Calculate("0.5, 1, 1.5", Message));
  TZtGraphModel Graph;
  THydrostaticGraphPage* Page = Tables.Pages().Add(&Graph, &Graph);
  // The results existed before the page did, so they are plotted here without another calculation.
  Page->UpdateGraph();
  ASSERT_EQ(Tables.DataAssociation()->ChartOptions().Count(), 1);
  EXPECT_EQ(Page->StoredOptions(), Tables.DataAssociation()->ChartOptions().OptionsItem(0)) << "the stored set itself";
  EXPECT_EQ(Page->Caption(), "Curves - Disp, Vol");
  EXPECT_EQ(Graph.Title(), "Displacement, Volume");
  EXPECT_EQ(Graph.XAxis().Title(), "Disp [Tonnes], Vol [m³]");
  ASSERT_EQ(Graph.Series().Count(), 2);
  TZtSeries* Disp = Graph.Series().GetSeries(0);
  TZtSeries* Vol = Graph.Series().GetSeries(1);
  EXPECT_EQ(Disp->Color(), clMaroon);
  EXPECT_EQ(Vol->Color(), clGreen);
  // The tag ties a series to its quantity, independently of its title or place in the list.
  EXPECT_EQ(Disp->Tag(), svDisplacement);
  ASSERT_EQ(Vol->Count(), 3);
  // The quantity runs along X and the draught along Y. Point 2 is the third draught: 10 * 3 * 1.5
  // = 45 at Y = 1.5.
  EXPECT_NEAR(Vol->GetPoint(2)->X(), 45, 1e-6);
  EXPECT_NEAR(Vol->GetPoint(2)->Y(), 1.5, 1e-9);

  // Emptying the page removes its series and titles but keeps its stored set, now empty, at index
  // 0.
  Page->SetOptions({});
  EXPECT_EQ(Graph.Series().Count(), 0);
  EXPECT_EQ(Graph.Title(), "");
  EXPECT_EQ(Page->Caption(), "Curves - ");
  EXPECT_TRUE(Tables.DataAssociation()->ChartOptions().GetOptions(0).Empty());

  // Starts with Volume alone, which takes maroon; the wider set that follows must leave that
  // colour in place and give green and olive to the newcomers.
  Page->SetOptions({svVolume});
  Page->SetOptions({svVolume, svKMT, svCb});
  ASSERT_EQ(Graph.Series().Count(), 3);
  EXPECT_EQ(Graph.Series().GetSeries(0)->Color(), clMaroon);
  EXPECT_EQ(Graph.Series().GetSeries(1)->Color(), clGreen);
  EXPECT_EQ(Graph.Series().GetSeries(2)->Color(), clOlive);
  // Dropping Volume frees maroon while KMT keeps green and Cb olive, so the next series added
  // takes maroon and not a fourth colour.
  Page->SetOptions({svKMT, svCb});
  Page->SetOptions({svKMT, svCb, svBMT});
  EXPECT_EQ(Graph.Series().GetSeries(2)->Color(), clMaroon) << "the first colour no series has";
  EXPECT_EQ(Tables.DataAssociation()->ChartOptions().GetOptions(0), (THydrostaticSummaryValues{svKMT, svCb, svBMT}));

  // Every chart value at once: after fifteen colours the series stay black.
  Page->SetOptions(HydrostaticChartValues());
  // 21 series share 15 colours, which leaves 21 - 15 = 6 in black.
  ASSERT_EQ(Graph.Series().Count(), 21);
  int Black = 0;
  for (int I = 0; I < Graph.Series().Count(); ++I) Black += Graph.Series().GetSeries(I)->Color() == clBlack;
  EXPECT_EQ(Black, 6);
}

TEST_F(HydroTable, TickingATableValueInsertsItsColumnInEnumerationOrder) {
  AddSelected(MakeBoxHull());
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  std::string Message;
  ASSERT_TRUE(Tables.Calculate("1", Message));
  THydrostaticSummaryValues Options = Tables.DataAssociation()->TableOptions();
  Options.Include(svLCB);
  // Set through Tables and not on the settings directly, so the grid is rebuilt at once without a
  // new Calculate. LCB takes column 3 and moves VCB from 3 to 4.
  Tables.SetTableOptions(Options);
  ASSERT_EQ(Tables.Grid().ColCount(), 11);
  EXPECT_EQ(Header(Tables.Grid(), 3), "LCB [m]");
  EXPECT_EQ(Header(Tables.Grid(), 4), "VCB [m]");
}

// Chart sets keep their addresses while others are added and removed.
TEST_F(HydroTable, ChartSetsKeepTheirAddresses) {
  TGeoHydrostaticCurves Curves;
  std::vector<PHydrostaticSummaryValues> Sets;
  // Forty sets make the list grow well past its first few entries. Contents repeat after 20, so
  // set 25 equals set 5 and only the address tells them apart.
  for (int I = 0; I < 40; ++I) Sets.push_back(Curves.ChartOptions().Add({static_cast<THydrostaticSummaryValue>(svDisplacement + I % 20)}));
  for (int I = 0; I < 40; ++I) EXPECT_EQ(Curves.ChartOptions().OptionsItem(I), Sets[static_cast<size_t>(I)]);
  // Removal goes by address: one set disappears although an equal one exists, and the later ones
  // move down by one index. A null pointer removes nothing.
  Curves.ChartOptions().Remove(Sets[5]);
  Curves.ChartOptions().Remove(nullptr);
  ASSERT_EQ(Curves.ChartOptions().Count(), 39);
  EXPECT_EQ(Curves.ChartOptions().OptionsItem(5), Sets[6]);
  // Reads through the old pointer to show that the contents, too, survived the removal of a
  // neighbour.
  EXPECT_EQ(*Sets[6], (THydrostaticSummaryValues{static_cast<THydrostaticSummaryValue>(svDisplacement + 6)}));
  // With 39 sets the last valid index is 38; reading or writing outside the range throws.
  EXPECT_THROW(Curves.ChartOptions().GetOptions(39), Exception);
  EXPECT_THROW(Curves.ChartOptions().SetOptions(-1, {}), Exception);
}

TEST_F(HydroTable, DraughtsAreTakenOnlyWhenValid) {
  TGeoHydrostaticCurves Curves;
  EXPECT_EQ(Curves.Draughts(), "");
  EXPECT_EQ(Curves.TableOptions(), DefaultHydrostaticTableOptions);
  // The text is stored as typed, with the bracketed group not expanded.
  Curves.SetDraughts("1, (2, 4, 1)");
  EXPECT_EQ(Curves.Draughts(), "1, (2, 4, 1)");
  for (const char* Bad : {"1, x", "(1, 2", "deep"}) {
    Curves.SetDraughts(Bad);
    EXPECT_EQ(Curves.Draughts(), "1, (2, 4, 1)") << Bad;
  }
  Curves.SetDraughts("");
  EXPECT_EQ(Curves.Draughts(), "") << "an empty list is a valid one";
}

TEST_F(HydroTable, BlockIsWrittenWithNumberedChartPages) {
  TGeometry* Hull = AddSelected(MakeBoxHull());
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  Tables.DataAssociation()->SetDraughts("0.5, (1, 2, 0.25)");
  // Given in reverse on purpose: the block must list the values in enumeration order.
  Tables.DataAssociation()->SetTableOptions({svCb, svDraught});
  TZtGraphModel G1, G2, G3;
  Tables.Pages().Add(&G1, &G1);
  Tables.Pages().Add(&G2, &G2)->SetOptions({svKMT});
  Tables.Pages().Add(&G3, &G3)->SetOptions({svCb, svLCF});
  // Deleting a page also removes its stored set, and the numbering closes up: the set of G3 is
  // written as ChartPage2.
  Tables.Pages().Delete(&G2);
  EXPECT_EQ(Tables.Pages().Count(), 2);
  EXPECT_EQ(Tables.Pages().GetPageByTabSheet(&G2), nullptr);
  EXPECT_EQ(Block(Saved()), "[THydrostaticCurvesDataAssociation]\r\n"
                            "Geometry=Box\r\n"
                            "Draughts=0.5, (1, 2, 0.25)\r\n"
                            "TableOptions=[svDraught, svCb]\r\n"
                            "ChartPages=2\r\n"
                            "ChartPage1=[svDisplacement, svVolume]\r\n"
                            "ChartPage2=[svLCF, svCb]\r\n"
                            "\r\n");
  (void)Hull;
}

// Reloading for the same hull brings back the draughts, the columns and the charts in order;
// a whole table set is not cut short.
TEST_F(HydroTable, ReopeningRestoresDraughtsColumnsAndCharts) {
  AddSelected(MakeVeeHull());
  {
    THydrostaticTables Tables;
    ASSERT_TRUE(Tables.Bind(&Doc));
    Tables.DataAssociation()->SetTableOptions(HydrostaticTableValues());
    std::string Message;
    ASSERT_TRUE(Tables.Calculate("0.4, 0.8", Message));
    TZtGraphModel G1, G2;
    Tables.Pages().Add(&G1, &G1)->SetOptions({svWettedSurfaceArea});
    Tables.Pages().Add(&G2, &G2)->SetOptions({svMCT, svDisplacement});
    // Unlike Delete, Clear drops the pages but leaves their stored sets in the settings, which is
    // why both charts are in the saved text.
    Tables.Pages().Clear();
  }
  const std::string Text = Saved();
  Load(Text);
  ASSERT_EQ(Doc.Count(), 2);
  // Bind needs a selected hull, and the reloaded hull is a new object.
  Doc.GetObject(0)->SetSelected(true);
  THydrostaticTables Tables;
  ASSERT_TRUE(Tables.Bind(&Doc));
  EXPECT_EQ(Doc.Count(), 2) << "the stored settings are found, no new ones made";
  EXPECT_EQ(Tables.InitialDraughtText(), "0.4, 0.8");
  EXPECT_EQ(Tables.DataAssociation()->TableOptions(), HydrostaticTableValues());
  ASSERT_EQ(Tables.DataAssociation()->ChartOptions().Count(), 2);
  EXPECT_EQ(Tables.DataAssociation()->ChartOptions().GetOptions(0), (THydrostaticSummaryValues{svWettedSurfaceArea}));
  EXPECT_EQ(Tables.DataAssociation()->ChartOptions().GetOptions(1), (THydrostaticSummaryValues{svDisplacement, svMCT}));
  // Saving again must give the same block, so nothing is lost or reordered in a round trip.
  EXPECT_EQ(Block(Saved()), Block(Text));
}

TEST_F(HydroTable, BlockReaderTakesKeysInAnyCaseAndRefusesABadPageCount) {
  AddSelected(MakeBoxHull());
  // Saved before any Bind, so this text holds the hull alone and a handwritten settings block can
  // be put after or before it.
  const std::string Hull = Saved();
  Load(Hull + "[THydrostaticCurvesDataAssociation]\r\ngeometry=Box\r\ntableoptions=[svdraught, svCb, nonsense]\r\n"
              "DRAUGHTS=1, 2\r\nunknown=3\r\n\r\n");
  ASSERT_EQ(Doc.Count(), 2);
  auto* Curves = dynamic_cast<TGeoHydrostaticCurves*>(Doc.GetObject(1));
  ASSERT_NE(Curves, nullptr);
  // The unknown value name is skipped without losing its neighbours, as is the unknown key further
  // down.
  EXPECT_EQ(Curves->TableOptions(), (THydrostaticSummaryValues{svDraught, svCb}));
  EXPECT_EQ(Curves->Draughts(), "1, 2");
  EXPECT_EQ(Curves->Geometry(), Doc.GetObject(0));

  EXPECT_THROW(Load(Hull + "[THydrostaticCurvesDataAssociation]\r\nGeometry=Box\r\nChartPages=x\r\n\r\n"), Exception);

  // Fewer page lines than announced: the block ends there and the next block still loads.
  Load("[THydrostaticCurvesDataAssociation]\r\nGeometry=Box\r\nChartPages=3\r\nChartPage1=[svCb]\r\n\r\n" + Hull);
  ASSERT_EQ(Doc.Count(), 2);
  Curves = dynamic_cast<TGeoHydrostaticCurves*>(Doc.GetObject(0));
  ASSERT_NE(Curves, nullptr);
  EXPECT_EQ(Curves->ChartOptions().Count(), 1);
  // Here the settings come before their hull in the file, so the name Box is resolved although its
  // entity is read later.
  EXPECT_EQ(Curves->Geometry(), Doc.GetObject(1));
}

TEST_F(HydroTable, CopiesCarryEverySetting) {
  TGeoHydrostaticCurves Curves;
  Curves.SetDraughts("(1, 3, 1)");
  Curves.SetTableOptions({svCb});
  Curves.ChartOptions().Add({svKMT});
  TGeoHydrostaticCurves Copy;
  Copy.Assign(Curves);
  EXPECT_EQ(Copy.Draughts(), "(1, 3, 1)");
  EXPECT_EQ(Copy.TableOptions(), (THydrostaticSummaryValues{svCb}));
  ASSERT_EQ(Copy.ChartOptions().Count(), 1);
  // Assign makes new sets instead of sharing them, so a later change to the copy's charts does not
  // reach the source.
  EXPECT_NE(Copy.ChartOptions().OptionsItem(0), Curves.ChartOptions().OptionsItem(0));
}

} // namespace hydro_table_test
} // namespace hulvane
