// The free-floating stability road on document hulls whose floating positions and righting levers
// have closed forms: a 12 x 4 x 3 m block (wall-sided GZ, draught of a displacement, trim of a
// shifted LCG) and a polygonal circular cylinder read from a document (GZ = (KM - KG) sin(heel)
// with M on the axis); the configuration's block written, read back, read in its earlier layout,
// refused when cut short; the condition choices and the reset of hydrostatic settings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis/IntactStability.h"
#include "analysis/ZtStabilityPoints.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ZtParameterGridModel.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoDamageCase.h"

namespace hulvane {
namespace {

constexpr double Degree = M_PI / 180;

// The rows of a grid's copy text, split into cells.
std::vector<std::vector<std::string>> CopyRows(const TZtGridBase& Grid) {
  std::vector<std::vector<std::string>> Rows;
  std::istringstream Text(GridClipboardTexts(Grid, true).Text);
  std::string Line;
  while (std::getline(Text, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::vector<std::string> Cells;
    std::istringstream Cols(Line);
    std::string Cell;
    while (std::getline(Cols, Cell, '\t')) Cells.push_back(Cell);
    Rows.push_back(Cells);
  }
  return Rows;
}

// The wall-sided lever of a box of beam B at draught T with G at KG.
double WallSidedGZ(double B, double T, double KG, double Heel) {
  const double BM = B * B / (12 * T);
  const double TanH = std::tan(Heel);
  return std::sin(Heel) * (T / 2 + BM - KG + BM * TanH * TanH / 2);
}

class IntactStabilityBlock : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPlineClass());
    RegisterIntactStabilityClasses();
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(12, 4, 3, 6, 0, 1.5);
    Box->SetName("Block");
    Hull = Doc.Add(std::move(Box));
    Hull->SetDesignDraught(1.5);
    Doc.SelectNone();
    Hull->SetSelected(true);
  }

  TGeometryInterface Doc;
  TGeometry* Hull = nullptr;
};

TEST_F(IntactStabilityBlock, FirstOpeningMakesTheDefaultConfigurationAndFloatsAtTheDesignDraught) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TGeoStabilityConfiguationAssociation* Config = Calc.Configuration();
  ASSERT_NE(Config, nullptr);
  EXPECT_FALSE(Config->UseDisplacement());
  EXPECT_EQ(Config->CentreOfGravityOption(), cgEvenKeelAndVCG);
  EXPECT_EQ(Calc.GZAnglesText(), "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 35, 40");
  EXPECT_DOUBLE_EQ(Calc.Values().Draught, 1.5);
  EXPECT_EQ(Config->DeckName(), "<none>");
  EXPECT_EQ(Config->DamageCaseName(), "<none>");
  ASSERT_TRUE(Calc.Solved());
  // 12 x 4 x 1.5 m of sea water; G at mid-depth and mid-length.
  EXPECT_NEAR(Calc.InitialCondition()->Condition().Weight, 12 * 4 * 1.5 * 1.025, 1e-6);
  EXPECT_NEAR(Calc.Values().Displacement, 12 * 4 * 1.5 * 1.025, 1e-6);
  EXPECT_NEAR(Calc.Values().VCG, 1.5, 1e-9);
  EXPECT_NEAR(Calc.Values().LCG, 6, 1e-6);
  // Opening again finds the same configuration.
  TIntactStabilityCalculation Again(Doc);
  Again.InitialiseConditions();
  EXPECT_EQ(Again.Configuration(), Config);
}

TEST_F(IntactStabilityBlock, GZCurveFollowsTheWallSidedFormulaAndIsZeroUpright) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  // T = 1.5, B = 4: neither the deck edge nor the bilge reach the water below atan(1.5 / 2) = 36.9°.
  for (const double KG : {1.0, 1.5, 2.2}) {
    Calc.Values().VCG = KG;
    Calc.UpdateInitialCondition();
    Calc.GZAnglesText() = "0, 5, 10, 20, 30, 35";
    Calc.CalculateGZCurve();
    const THydrostaticsData* Data = Calc.GZData();
    ASSERT_NE(Data, nullptr);
    ASSERT_EQ(Data->Count(), 6);
    EXPECT_NEAR(Data->GetHydrostatics(0).GZLever, 0, 1e-6) << "symmetric block upright, KG " << KG;
    for (int I = 1; I < Data->Count(); ++I) {
      const THydrostaticsSummary S = Data->GetHydrostatics(I);
      EXPECT_NEAR(S.GZLever, WallSidedGZ(4, 1.5, KG, S.Heel), 2e-4) << "KG " << KG << " heel " << S.Heel / Degree;
      EXPECT_NEAR(S.Displacement, 12 * 4 * 1.5 * 1.025, 1e-3);
    }
  }
  // The table shows the chosen variables, a row per heel, and its copy text holds the levers.
  TZtGridBase Grid;
  Calc.FillGZTable(Grid);
  const auto Rows = CopyRows(Grid);
  ASSERT_EQ(Rows.size(), 7u);
  ASSERT_GE(Rows[0].size(), 3u);
  EXPECT_NE(Rows[0][1].find("GZ"), std::string::npos) << Rows[0][1];
  EXPECT_NEAR(std::stod(Rows[3][1]), WallSidedGZ(4, 1.5, 2.2, 10 * Degree), 1e-3);
  TZtGraphModel Graph;
  Calc.PlotGZ(Graph);
  EXPECT_EQ(Graph.Series().Count(), 2);
}

TEST_F(IntactStabilityBlock, DisplacementAndLCGFloatTheBlockAtItsDraughtAndTrim) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TGeoStabilityConfiguationAssociation* Config = Calc.Configuration();
  Config->SetUseDisplacement(true);
  Config->SetCentreOfGravityOption(cgVCGAndLCG);
  const double T = 1.2, KG = 1.4, L = 12;
  Calc.Values().Displacement = L * 4 * T * 1.025;
  Calc.Values().VCG = KG;
  struct TCase { double Shift; };
  for (const TCase C : {TCase{0}, TCase{0.3}, TCase{-0.5}}) {
    Calc.Values().LCG = 6 + C.Shift;
    Calc.UpdateInitialCondition();
    ASSERT_TRUE(Calc.Solved());
    const THydrostaticsSummary& S = Calc.InitialCondition()->Hydrostatics();
    // Wall-sided in trim: tan(t) (KB - KG + BML (1 + tan²(t) / 2)) = shift, BML = L² / (12 T).
    const double BML = L * L / (12 * T);
    double TanT = 0;
    for (int I = 0; I < 50; ++I) {
      const double F = TanT * (T / 2 - KG + BML * (1 + TanT * TanT / 2)) - C.Shift;
      const double DF = T / 2 - KG + BML * (1 + 1.5 * TanT * TanT);
      TanT -= F / DF;
    }
    EXPECT_NEAR(S.Draught, T, 2e-3) << "shift " << C.Shift;
    // Trim: forward minus aft draught over the 12 m between the perpendiculars.
    EXPECT_NEAR(S.Trim, L * TanT, 5e-3) << "shift " << C.Shift;
    EXPECT_NEAR(Calc.Values().Displacement, L * 4 * T * 1.025, 1e-9) << "given, not replaced";
  }
}

TEST_F(IntactStabilityBlock, MissingOrUnselectedInputsRaiseTheirMessages) {
  {
    Hull->SetSelected(false);
    TIntactStabilityCalculation Calc(Doc);
    try {
      Calc.InitialiseConditions();
      FAIL() << "no hull selected";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "TIntactStabilityForm.InitialiseConditions - Hydrostatics entity not found for calculation");
    }
    Hull->SetSelected(true);
  }
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  Calc.GZAnglesText() = "0, (5, x";
  std::string Expected;
  ASSERT_FALSE(TDoubleSeries::Validate(Calc.GZAnglesText(), Expected));
  try {
    Calc.CalculateGZCurve();
    FAIL() << "angles that do not read";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), Expected);
  }
  EXPECT_EQ(Calc.GZData(), nullptr);
}

TEST_F(IntactStabilityBlock, ConditionChoicesEnableTheirValues) {
  struct TCase { bool UseDisplacement; int Option; int After; bool Trim, LCG, TCG; };
  const TCase Cases[] = {
      {true, cgVCGAndLCG, cgVCGAndLCG, false, true, false},
      {true, cgVCGLCGAndTCG, cgVCGLCGAndTCG, false, true, true},
      {false, cgVCGAndLCG, cgEvenKeelAndVCG, false, false, false}, // back to the draught: even keel again
      {false, cgTrimAndVCG, cgTrimAndVCG, true, false, false},
  };
  for (const TCase& C : Cases) {
    const int Option = ConditionOptionFor(C.UseDisplacement, C.Option);
    EXPECT_EQ(Option, C.After);
    const TStabilityConditionEnabled E = ConditionEnabled(C.UseDisplacement, Option);
    EXPECT_EQ(E.Displacement, C.UseDisplacement);
    EXPECT_EQ(E.Draught, !C.UseDisplacement);
    EXPECT_EQ(E.Trim, C.Trim);
    EXPECT_EQ(E.LCG, C.LCG);
    EXPECT_EQ(E.TCG, C.TCG);
  }
}

TEST_F(IntactStabilityBlock, OutputIsRedirectedAndRestoredAlsoAfterAnError) {
  struct TMemo : IConsoleInterface {
    std::string Text;
    void Writeln(const std::string& S) override { Text += S + "\n"; }
    void Write(const std::string& S) override { Text += S; }
    void Clear() override { Text.clear(); }
  } Memo;
  IConsoleInterface* Before = GlobalConsole->Console();
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  Calc.CalculateGZCurve(&Memo);
  EXPECT_NE(Memo.Text.find("Calculating the GZ curve of Block at 13 heel angles"), std::string::npos) << Memo.Text;
  EXPECT_EQ(GlobalConsole->Console(), Before);
  Calc.GZAnglesText() = "";
  EXPECT_THROW(Calc.CalculateGZCurve(&Memo), Exception);
  EXPECT_EQ(GlobalConsole->Console(), Before);
}

TEST_F(IntactStabilityBlock, PointsGetTheirFreeboardAtOnceAndTheirImmersionAngleWithTheCurve) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TPointsOfInterest& Points = Calc.Configuration()->PointsOfInterest();
  TPointOfInterest* Vent = Points.Add("Vent");
  EXPECT_EQ(Vent->Position().X, 0);
  EXPECT_EQ(Vent->Position().Z, 0);
  Vent->SetPosition({6, 2, 2.5});
  Vent->SetMirrored(true); // a vent on each side: one of them goes down whichever way she heels
  Calc.EvaluatePoints();
  EXPECT_NEAR(Vent->DistanceToWaterplane(), 1.0, 1e-6);
  EXPECT_FALSE(Vent->ImmersionAngleCalculated());
  Calc.CalculateGZCurve();
  ASSERT_TRUE(Vent->ImmersionAngleCalculated());
  // 1 m above the water, 2 m out: under at atan(1 / 2) = 26.6°.
  EXPECT_NEAR(Vent->ImmersionAngle(), std::atan(1.0 / 2), 0.01);
}

TEST_F(IntactStabilityBlock, MovingAPointAlongATrimmedBlockChangesItsFreeboardAtOnce) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  Calc.Configuration()->SetCentreOfGravityOption(cgTrimAndVCG);
  struct TCase { double Trim; };
  for (const TCase C : {TCase{0.6}, TCase{-0.9}}) {
    Calc.Values().Trim = C.Trim;
    Calc.UpdateInitialCondition();
    ASSERT_TRUE(Calc.Solved());
    EXPECT_NEAR(Calc.Displayed().Trim, C.Trim, 1e-3);
    TPointsOfInterest& Points = Calc.Configuration()->PointsOfInterest();
    Points.Clear();
    TPointOfInterest* Vent = Points.Add("Vent");
    Vent->SetPosition({0, 0, 2.5});
    Calc.EvaluatePoints();
    const double Aft = Vent->DistanceToWaterplane();
    // The waterplane rises by the trim from the aft to the forward perpendicular, 12 m apart.
    for (const double X : {3.0, 6.0, 12.0}) {
      Vent->SetPosition({X, 0, 2.5});
      Calc.EvaluatePoints();
      EXPECT_NEAR(Aft - Vent->DistanceToWaterplane(), C.Trim * X / 12, 2e-3) << "trim " << C.Trim << ", X " << X;
      EXPECT_FALSE(Vent->ImmersionAngleCalculated()) << "waits for the curve";
    }
  }
}

TEST(IntactStabilityPoints, PastedCellsReachOnlyTheCoordinatesAndSymmetryOfPointRows) {
  struct TCase {
    const char* What;
    int Row, Column;
    const char* Text;
    int Changed;
    TMVector A, B;
    bool MirroredA, MirroredB;
  };
  const TCase Cases[] = {
      {"one cell", 0, 1, "4.5", 1, {4.5, 1, 2}, {3, 0, 1}, false, false},
      {"a row from X to symmetry", 0, 1, "4\t0.5\t2.5\tTrue", 4, {4, 0.5, 2.5}, {3, 0, 1}, true, false},
      {"two rows, Windows lines", 0, 2, "0.1\t0.2\r\n0.3\t0.4\r\n", 4, {1, 0.1, 0.2}, {3, 0.3, 0.4}, false, false},
      {"cells beyond the symmetry dropped", 1, 3, "9\ttrue\t7\tx", 2, {1, 1, 2}, {3, 0, 9}, false, true},
      {"rows beyond the points dropped", 1, 1, "5\n6\n7", 1, {1, 1, 2}, {5, 0, 1}, false, false},
      {"text that does not read keeps its cell", 0, 1, "abc\t\t3.5\tmaybe", 1, {1, 1, 3.5}, {3, 0, 1}, false, false},
      {"the name column takes no paste", 0, 0, "Hatch\t4", 0, {1, 1, 2}, {3, 0, 1}, false, false},
      {"the freeboard column takes no paste", 0, 5, "1", 0, {1, 1, 2}, {3, 0, 1}, false, false},
      {"the row of a new name takes no paste", 2, 1, "1", 0, {1, 1, 2}, {3, 0, 1}, false, false},
  };
  for (const TCase& C : Cases) {
    TPointsOfInterest Points;
    Points.Add("Vent", TMVector{1, 1, 2});
    Points.Add("Hatch", TMVector{3, 0, 1});
    EXPECT_EQ(PastePointCells(Points, C.Row, C.Column, C.Text), C.Changed) << C.What;
    const TMVector A = Points.GetPoint(0)->Position(), B = Points.GetPoint(1)->Position();
    for (const auto& [Got, Want] : {std::pair{A, C.A}, std::pair{B, C.B}}) {
      EXPECT_EQ(Got.X, Want.X) << C.What;
      EXPECT_EQ(Got.Y, Want.Y) << C.What;
      EXPECT_EQ(Got.Z, Want.Z) << C.What;
    }
    EXPECT_EQ(Points.GetPoint(0)->Mirrored(), C.MirroredA) << C.What;
    EXPECT_EQ(Points.GetPoint(1)->Mirrored(), C.MirroredB) << C.What;
    EXPECT_EQ(Points.GetPoint(0)->Name(), "Vent") << C.What;
  }
}

TEST_F(IntactStabilityBlock, ASunkConditionIsNotSolvedAndHasNoCurve) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  ASSERT_TRUE(Calc.Solved());
  Calc.Configuration()->SetUseDisplacement(true);
  // More than the closed 12 x 4 x 3 m block can carry.
  Calc.Values().Displacement = 12 * 4 * 3 * 1.025 * 1.2;
  Calc.UpdateInitialCondition();
  EXPECT_FALSE(Calc.Solved());
  EXPECT_TRUE(Calc.GZCurveUpdateAvailable());
  EXPECT_THROW(Calc.CalculateGZCurve(), Exception);
  EXPECT_EQ(Calc.GZData(), nullptr);
  TZtParameterGridModel Grid;
  Calc.FillInitialConditionGrid(Grid);
  ASSERT_GT(Grid.ParameterCount(), 0);
  EXPECT_EQ(Grid.GetParameter(0)->GetValue(0)->ValueAsString(), "- Sunk -");
  // Back within the block's buoyancy: solved again.
  Calc.Values().Displacement = 12 * 4 * 1.2 * 1.025;
  Calc.UpdateInitialCondition();
  EXPECT_TRUE(Calc.Solved());
  EXPECT_NEAR(Calc.Displayed().Draught, 1.2, 2e-3);
}

TEST_F(IntactStabilityBlock, MaximumBreadthOfAClosedBodyOnTheCentrelineIsItsOwnBreadth) {
  // The block moved to lie between the centreline and Y = 4. A box is a closed body, not one half
  // of a hull completed by its mirror image: it is 4 broad, not 8. The free-floating window shows
  // the breadth the hull's own hydrostatics give.
  static_cast<TGeoBox*>(Hull)->Box().SetBox(12, 4, 3, 6, 2, 1.5);
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  ASSERT_TRUE(Calc.Solved());
  const THydrostaticsSummary Own = Hull->EvaluateHydrostatics(WaterplaneAtDraught(1.5));
  EXPECT_DOUBLE_EQ(Own.BMax, 4);
  EXPECT_DOUBLE_EQ(Calc.Displayed().BMax, Own.BMax);
}

TEST_F(IntactStabilityBlock, BlockIsWrittenAndReadBackWithItsSetUp) {
  auto Deck = std::make_unique<TGeoPline>();
  Deck->SetName("DeckEdge");
  TGeometry* DeckEntity = Doc.Add(std::move(Deck));
  ASSERT_NE(DeckEntity, nullptr);
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TGeoStabilityConfiguationAssociation* Config = Calc.Configuration();
  Config->SetUseDisplacement(true);
  Config->SetCentreOfGravityOption(cgVCGAndLCG);
  Config->SetShowDeckOnGZ(false);
  Config->SetDeckName("DeckEdge");
  EXPECT_EQ(Config->DeckName(), "DeckEdge");
  Config->PointsOfInterest().Add("Vent", TMVector{3, 1, 2.5});
  std::ostringstream Out;
  Config->Save(Out);
  const std::string Text = Out.str();
  EXPECT_EQ(Text.rfind("[TStabilityConfiguationAssociation]\r\nGeometry=Block\r\nFP=12.000", 0), 0u) << Text;
  EXPECT_NE(Text.find("UseDisplacement=True\r\nCentreOfGravityOption=3\r\nDeckGeometry=DeckEdge\r\n"
                      "MirrorDeckGeometry=False\r\nShowPointsOfInterestOnGZ=True\r\n"
                      "ShowCriticalPointOnlyOnGZ=False\r\nShowDeckOnGZ=False\r\nPointCount=1\r\n"),
            std::string::npos)
      << Text;
  EXPECT_EQ(Text.find("DamageCase="), std::string::npos) << "no damage case bound";

  TGeoStabilityConfiguationAssociation Read;
  std::istringstream In(Text.substr(Text.find("\r\n") + 2));
  Read.Load(In);
  EXPECT_EQ(Read.DeckName(), "<none>") << "outside a document the deck does not resolve";
  EXPECT_TRUE(Read.UseDisplacement());
  EXPECT_EQ(Read.CentreOfGravityOption(), cgVCGAndLCG);
  EXPECT_FALSE(Read.ShowDeckOnGZ());
  EXPECT_TRUE(Read.ShowPointsOfInterestOnGZ());
  ASSERT_EQ(Read.PointsOfInterest().Count(), 1);
  EXPECT_EQ(Read.PointsOfInterest().First()->Name(), "Vent");
  EXPECT_NEAR(Read.References().FP(), 12, 1e-9);
  EXPECT_NEAR(Read.References().DesignDraught(), 1.5, 1e-9);
  std::ostringstream Again;
  Read.Save(Again);
  EXPECT_EQ(Again.str().substr(Again.str().find("FP=")), Text.substr(Text.find("FP=")));
}

TEST_F(IntactStabilityBlock, DeckFromAPolylineGetsItsFreeboardAndImmersionAngle) {
  // Half the deck's outline, from the centreline round the starboard edge and back, mirrored
  // to port.
  auto Line = std::make_unique<TGeoPline>();
  Line->SetName("DeckEdge");
  Line->Polyline().Add(0, 0, 3);
  Line->Polyline().Add(0, 2, 3);
  Line->Polyline().Add(12, 2, 3);
  Line->Polyline().Add(12, 0, 3);
  Doc.Add(std::move(Line));
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TGeoStabilityConfiguationAssociation& Config = *Calc.Configuration();
  Config.SetDeckName("DeckEdge");
  ASSERT_NE(Config.DeckGeometry(), nullptr);
  ASSERT_TRUE(Config.DeckImmersion().CanMirror());
  Config.DeckImmersion().SetMirrored(true);
  Calc.EvaluatePoints();
  EXPECT_NEAR(Config.DeckImmersion().DistanceToWaterplane(), 1.5, 1e-6) << "3 m deck, 1.5 m draught";
  Calc.GZAnglesText() = "(0, 60, 1)";
  Calc.CalculateGZCurve();
  ASSERT_TRUE(Config.DeckImmersion().ImmersionAngleCalculated());
  // Wall-sided until the deck edge dips at atan(1.5 / 2) = 36.9°.
  EXPECT_NEAR(Config.DeckImmersion().ImmersionAngle(), std::atan(1.5 / 2), 0.01);
  // "<none>" unbinds the deck and clears its line.
  Config.SetDeckName(StabilityNoneName);
  EXPECT_EQ(Config.DeckName(), "<none>");
  EXPECT_EQ(Config.DeckGeometry(), nullptr);
  EXPECT_EQ(Config.DeckImmersion().Points().Count(), 0);
}

TEST_F(IntactStabilityBlock, DeletedDamageCaseLeavesTheBlockAndTheCalculationIntact) {
  auto Hold = std::make_unique<TGeoPline>();
  Hold->SetName("Hold");
  TGeometry* HoldEntity = Doc.Add(std::move(Hold));
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TGeoStabilityConfiguationAssociation& Config = *Calc.Configuration();
  Config.SetDamageCaseName("Hold");
  EXPECT_EQ(Config.DamageCaseName(), "Hold");
  std::ostringstream Bound;
  Config.Save(Bound);
  EXPECT_NE(Bound.str().find("CentreOfGravityOption=1\r\nDamageCase=Hold\r\nDeckGeometry="), std::string::npos);
  Doc.Delete(HoldEntity);
  EXPECT_EQ(Config.DamageCaseName(), "<none>");
  std::ostringstream Unbound;
  Config.Save(Unbound);
  EXPECT_EQ(Unbound.str().find("DamageCase="), std::string::npos) << Unbound.str();
  Calc.UpdateInitialCondition();
  Calc.CalculateGZCurve();
  EXPECT_NEAR(Calc.GZData()->GetHydrostatics(5).GZLever, WallSidedGZ(4, 1.5, 1.5, 10 * Degree), 2e-4);
}

TEST_F(IntactStabilityBlock, EarlierLayoutEndsAfterTheDamageLineWithDefaultFlags) {
  const std::string Block = "Geometry=Block\r\nFP=10.000\r\nAP=1.000\r\nVCG=1.200\r\nLCG=5.000\r\nTCG=0.000\r\n"
                            "DesignDraught=1.100\r\nDesignTrim=0.000\r\nDesignDisplacement=50.000\r\nDraught=1.1\r\n"
                            "Trims=0\r\nGZAngles=0, 10, 20\r\nUseDisplacement=true\r\nCentreOfGravityOption=2\r\n"
                            "DamageCase=Hold\r\n\r\n[TNextBlock]\r\n";
  TGeoStabilityConfiguationAssociation Read;
  std::istringstream In(Block);
  Read.Load(In);
  EXPECT_TRUE(Read.UseDisplacement());
  EXPECT_EQ(Read.CentreOfGravityOption(), cgTrimAndVCG);
  EXPECT_NEAR(Read.References().VCG(), 1.2, 1e-9);
  EXPECT_EQ(Read.References().GzSeries().ToStringF(), "0, 10, 20");
  EXPECT_TRUE(Read.ShowPointsOfInterestOnGZ());
  EXPECT_FALSE(Read.ShowCriticalPointOnlyOnGZ());
  EXPECT_TRUE(Read.ShowDeckOnGZ());
  EXPECT_EQ(Read.PointsOfInterest().Count(), 0);
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ(Rest, "[TNextBlock]\r") << "the next block's header stays for the document reader";
}

TEST_F(IntactStabilityBlock, BlockCutShortOrWithABadOptionIsRefused) {
  const std::string Head = "Geometry=Block\r\nFP=10.000\r\nAP=1.000\r\nVCG=1.200\r\nLCG=5.000\r\nTCG=0.000\r\n"
                           "DesignDraught=1.100\r\nDesignTrim=0.000\r\nDesignDisplacement=50.000\r\nDraught=1.1\r\n"
                           "Trims=0\r\nGZAngles=0, 10, 20\r\n";
  const std::string Cases[] = {
      Head,                                                              // ends before UseDisplacement
      Head + "UseDisplacement=False\r\n[TOther]\r\n",                    // next block instead of the option
      Head + "UseDisplacement=False\r\nCentreOfGravityOption=7\r\n",     // no such option
      Head + "UseDisplacement=False\r\nCentreOfGravityOption=1\r\nDeckGeometry=\r\nMirrorDeckGeometry=False\r\n",
  };
  for (const std::string& Text : Cases) {
    TGeoStabilityConfiguationAssociation Read;
    std::istringstream In(Text);
    EXPECT_THROW(Read.Load(In), Exception) << Text;
  }
}

TEST_F(IntactStabilityBlock, ResetOfHydrostaticSettingsKeepsTheSetUpBoundAndMarksResultsStale) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  TGeoStabilityConfiguationAssociation* Config = Calc.Configuration();
  Config->PointsOfInterest().Add("Vent", TMVector{3, 1, 2.5});
  Config->SetCentreOfGravityOption(cgTrimAndVCG);
  TGeoResetHydrostatics Message;
  Config->HandleMessage(Message);
  EXPECT_TRUE(Config->ResultsStale());
  EXPECT_FALSE(Config->RequiresPurge());
  EXPECT_EQ(Config->Geometry(), Hull);
  TIntactStabilityCalculation Again(Doc);
  Again.InitialiseConditions();
  EXPECT_EQ(Again.Configuration(), Config);
  EXPECT_EQ(Config->PointsOfInterest().Count(), 1);
  EXPECT_EQ(Config->CentreOfGravityOption(), cgTrimAndVCG);
  EXPECT_FALSE(Config->ResultsStale()) << "recalculated on opening";
}

TEST_F(IntactStabilityBlock, DeletingTheHullPurgesItsConfiguration) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  const int Before = Doc.Count();
  Doc.Delete(Hull);
  EXPECT_EQ(Doc.Count(), Before - 2);
  for (int I = 0; I < Doc.Count(); ++I)
    EXPECT_FALSE(Doc.GetObject(I)->InheritsFrom(TGeoStabilityConfiguationAssociation::ClassInfo));
}

// The block with a box compartment flooded by a damage case. The compartment spans the block's
// breadth and depth, so its floodwater has the section of the block's own underwater body: by the
// lost-buoyancy reasoning the block floats as if the compartment's share μ·l/L of its length were
// missing, at the draught T / (1 - μ·l/L), and at every heel the righting moment is the intact
// weight times the wall-sided lever of the block at that draught (the floodwater's weight acts
// through the block's own centre of buoyancy).
class IntactStabilityDamage : public IntactStabilityBlock {
protected:
  void SetUp() override {
    IntactStabilityBlock::SetUp();
    RegisterSpaceContentsClasses();
  }
  // The compartment from AFrom to ATo along the block, in a new case named "Flooded".
  TGeoDamageCase* Flood(double AFrom, double ATo, double APermeability) {
    auto Box = std::make_unique<TGeoBox>();
    Box->Box().SetBox(ATo - AFrom, 4, 3, (AFrom + ATo) / 2, 0, 1.5);
    Box->SetName("Compartment");
    Compartment = Doc.Add(std::move(Box));
    auto* Case = static_cast<TGeoDamageCase*>(Doc.Add(std::make_unique<TGeoDamageCase>()));
    Case->SetName("Flooded");
    EXPECT_NE(Case->Add(Compartment), nullptr);
    Case->Spaces().GetSpace(0)->SetPermeability(APermeability);
    Doc.SelectNone();
    Hull->SetSelected(true);
    return Case;
  }
  TGeometry* Compartment = nullptr;
};

TEST_F(IntactStabilityDamage, DamagedBlockSinksAndHeelsAsTheLostBuoyancyOfItsCompartment) {
  struct TCase { double From, To, Permeability, T, KG; };
  const TCase Cases[] = {{4, 8, 100, 1.0, 1.0}, {5, 7, 95, 1.2, 1.6}, {3, 9, 100, 0.8, 0.9}};
  for (const TCase& C : Cases) {
    TGeoDamageCase* Case = Flood(C.From, C.To, C.Permeability);
    TIntactStabilityCalculation Calc(Doc);
    Calc.InitialiseConditions();
    Calc.Configuration()->SetDamageCaseName("Flooded");
    Calc.Values().Draught = C.T;
    Calc.Values().VCG = C.KG;
    Calc.UpdateInitialCondition();
    ASSERT_TRUE(Calc.Solved());
    ASSERT_EQ(Calc.DamageCase(), Case);
    const double Lost = C.Permeability / 100 * (C.To - C.From) / 12;
    const double W = 12 * 4 * C.T * 1.025, TDamaged = C.T / (1 - Lost);
    const std::string What = Format("compartment %g..%g at %g%%, T %g, KG %g", C.From, C.To, C.Permeability, C.T, C.KG);
    // The intact condition stays what was given; the damaged one is shown.
    EXPECT_NEAR(Calc.InitialCondition()->Hydrostatics().Draught, C.T, 1e-3) << What;
    const THydrostaticsSummary& D = Calc.Displayed();
    EXPECT_NEAR(D.Draught, TDamaged, 2e-3) << What;
    EXPECT_NEAR(D.Displacement, W / (1 - Lost), 5e-3 * W) << What;
    EXPECT_NEAR(D.Heel, 0, 1e-3) << What;
    EXPECT_NEAR(D.Trim, 0, 5e-3) << What;
    // The floodwater table: the compartment's row and the total, the weight the block took on.
    TZtGridBase Flood;
    Calc.FillFloodwaterTable(Flood);
    const auto Rows = CopyRows(Flood);
    ASSERT_GE(Rows.size(), 3u) << What;
    EXPECT_EQ(Rows[1][0], "Compartment") << What;
    EXPECT_EQ(Rows.back()[0], "Total") << What;
    EXPECT_NEAR(std::stod(Rows.back()[2]), W * Lost / (1 - Lost), 0.1) << What;

    Calc.GZAnglesText() = "0, 10, 20, 30";
    Calc.CalculateGZCurve();
    const THydrostaticsData* Data = Calc.GZData();
    ASSERT_NE(Data, nullptr);
    ASSERT_EQ(Data->Count(), 4);
    // Deck edge and bilge stay out of the water below atan(TDamaged / 2) and atan((3 - TDamaged) / 2).
    for (int I = 0; I < Data->Count(); ++I) {
      const THydrostaticsSummary S = Data->GetHydrostatics(I);
      EXPECT_NEAR(S.GZLever * S.Displacement, W * WallSidedGZ(4, TDamaged, C.KG, S.Heel), 3e-4 * W)
          << What << ", heel " << S.Heel / Degree;
    }
    EXPECT_NEAR(Data->GetHydrostatics(0).GZLever, 0, 1e-5) << What;
    Doc.Delete(Case);
    Doc.Delete(Compartment);
  }
}

TEST_F(IntactStabilityDamage, DamagedEndCompartmentTrimsTheBlockLikeTheShorterIntactBlock) {
  // The last two metres flooded: the intact 10 m floats the weight of 12 m at T 1.0, so at a mean
  // draught of 1.2 m about x = 5 with G one metre forward of that: tan(t) (KB - KG + BML (1 +
  // tan²(t) / 2)) = 1, BML = 10² / (12 x 1.2), solved by Newton.
  for (const double KG : {1.0, 1.8}) {
    TGeoDamageCase* Case = Flood(10, 12, 100);
    TIntactStabilityCalculation Calc(Doc);
    Calc.InitialiseConditions();
    Calc.Configuration()->SetDamageCaseName("Flooded");
    Calc.Values().Draught = 1.0;
    Calc.Values().VCG = KG;
    Calc.UpdateInitialCondition();
    ASSERT_TRUE(Calc.Solved());
    const double T0 = 1.2, L = 10, BML = L * L / (12 * T0);
    double TanT = 0;
    for (int I = 0; I < 50; ++I) {
      const double F = TanT * (T0 / 2 - KG + BML * (1 + TanT * TanT / 2)) - 1;
      const double DF = T0 / 2 - KG + BML * (1 + 1.5 * TanT * TanT);
      TanT -= F / DF;
    }
    const THydrostaticsSummary& D = Calc.Displayed();
    // The trim angle; the keel at midship (x = 6) lies T0 + tan(t) below the waterplane along the
    // midship section, which the draught gives as the depth square to the waterplane.
    const double Cos = 1 / std::sqrt(1 + TanT * TanT);
    EXPECT_NEAR(D.TrimAngle, std::atan(TanT), 2e-4) << "KG " << KG;
    EXPECT_NEAR(D.Draught, (T0 + TanT) * Cos, 2e-3) << "KG " << KG;
    EXPECT_NEAR(D.Trim, 12 * TanT * Cos, 5e-3) << "KG " << KG;
    EXPECT_NEAR(D.Heel, 0, 1e-3) << "KG " << KG;
    Doc.Delete(Case);
    Doc.Delete(Compartment);
  }
}

TEST_F(IntactStabilityDamage, WithItsDamageCaseDeletedTheNextCalculationIsIntactAndTheBlockHasNoCase) {
  TGeoDamageCase* Case = Flood(4, 8, 100);
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  Calc.Configuration()->SetDamageCaseName("Flooded");
  Calc.Values().Draught = 1.0;
  Calc.Values().VCG = 1.0;
  Calc.UpdateInitialCondition();
  ASSERT_NE(Calc.DamageCase(), nullptr);
  EXPECT_NEAR(Calc.Displayed().Draught, 1.5, 2e-3);
  std::ostringstream Bound;
  Calc.Configuration()->Save(Bound);
  EXPECT_NE(Bound.str().find("\r\nDamageCase=Flooded\r\n"), std::string::npos) << Bound.str();
  // Deleted between two calculations: the curve is the intact block's at once, and so is the
  // condition found next.
  Doc.Delete(Case);
  EXPECT_EQ(Calc.DamageCase(), nullptr);
  Calc.GZAnglesText() = "0, 10, 20";
  Calc.CalculateGZCurve();
  EXPECT_NEAR(Calc.Displayed().Draught, 1.0, 2e-3);
  EXPECT_NEAR(Calc.GZData()->GetHydrostatics(1).GZLever, WallSidedGZ(4, 1.0, 1.0, 10 * Degree), 2e-4);
  Calc.UpdateInitialCondition();
  EXPECT_EQ(Calc.DamageCondition(), nullptr);
  EXPECT_NEAR(Calc.Displayed().Displacement, 12 * 4 * 1.0 * 1.025, 1e-3);
  TZtGridBase Flood;
  Calc.FillFloodwaterTable(Flood);
  EXPECT_EQ(Flood.RowCount(), 1);
  std::ostringstream Unbound;
  Calc.Configuration()->Save(Unbound);
  EXPECT_EQ(Unbound.str().find("DamageCase="), std::string::npos) << Unbound.str();
  EXPECT_EQ(Calc.Configuration()->DamageCaseName(), "<none>");
}

// A circular cylinder of radius 1 lying along X, as a closed mesh of 96 sides, read from a
// document: its buoyancy acts through the axis at every heel, so GZ = (R - KG) sin(heel).
class IntactStabilityCylinder : public ::testing::Test {
protected:
  static constexpr int Sides = 96;
  static constexpr double R = 1, L = 8;
  static std::string Vertex(double X, int K) {
    const double A = 2 * M_PI * (K % Sides) / Sides;
    return Format(" %0.9f %0.9f %0.9f", X, R * std::cos(A), R + R * std::sin(A));
  }
  void SetUp() override {
    RegisterGeometryClass(GeoPGonlistClass());
    RegisterIntactStabilityClasses();
    std::ostringstream G;
    G << "[TPolygonList]\r\nNumberofPolygons=" << 3 * Sides << "\r\n";
    for (int K = 0; K < Sides; ++K) // sides, outward
      G << "4" << Vertex(0, K) << Vertex(0, K + 1) << Vertex(L, K + 1) << Vertex(L, K) << "\r\n";
    for (int K = 0; K < Sides; ++K) { // the two ends as fans, outward
      G << "3" << Format(" %0.9f %0.9f %0.9f", 0.0, 0.0, R) << Vertex(0, K + 1) << Vertex(0, K) << "\r\n";
      G << "3" << Format(" %0.9f %0.9f %0.9f", L, 0.0, R) << Vertex(L, K) << Vertex(L, K + 1) << "\r\n";
    }
    G << "Name=Cylinder\r\nDesignDraught=0.700\r\nMirrored=FALSE\r\n\r\n";
    File = ::testing::TempDir() + "intact_cylinder.geo";
    std::ofstream(File, std::ios::binary) << G.str();
    Doc.LoadFromFile(File);
    Hull = Doc.GetObjectByName("Cylinder");
    ASSERT_NE(Hull, nullptr);
    Doc.SelectNone();
    Hull->SetSelected(true);
  }
  void TearDown() override { std::remove(File.c_str()); }

  std::string File;
  TGeometryInterface Doc;
  TGeometry* Hull = nullptr;
};

TEST_F(IntactStabilityCylinder, LeversAreTheMetacentricHeightTimesSineOverEveryDraughtAndHeight) {
  TIntactStabilityCalculation Calc(Doc);
  Calc.InitialiseConditions();
  EXPECT_NEAR(Calc.Values().Draught, 0.7, 1e-9) << "the hull's design draught";
  struct TCase { double Draught, KG; };
  for (const TCase C : {TCase{0.7, 0.4}, TCase{1.0, 0.8}, TCase{1.4, 0.2}}) {
    Calc.Values().Draught = C.Draught;
    Calc.Values().VCG = C.KG;
    Calc.UpdateInitialCondition();
    ASSERT_TRUE(Calc.Solved());
    // The immersed segment's area at the draught, times the length, times sea water.
    const double H = C.Draught, Theta = 2 * std::acos((R - H) / R);
    const double Area = R * R / 2 * (Theta - std::sin(Theta));
    EXPECT_NEAR(Calc.InitialCondition()->Condition().Weight, Area * L * 1.025, Area * L * 1.025 * 2e-3);
    Calc.GZAnglesText() = "0, 10, 30, 60, 90";
    Calc.CalculateGZCurve();
    const THydrostaticsData& Data = *Calc.GZData();
    ASSERT_EQ(Data.Count(), 5);
    for (int I = 0; I < Data.Count(); ++I) {
      const THydrostaticsSummary S = Data.GetHydrostatics(I);
      EXPECT_NEAR(S.GZLever, (R - C.KG) * std::sin(S.Heel), 4e-3)
          << "draught " << C.Draught << " KG " << C.KG << " heel " << S.Heel / Degree;
    }
  }
}

} // namespace
} // namespace hulvane
