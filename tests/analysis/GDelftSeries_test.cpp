// The Delft series settings entity: its defaults, the keel and rudder (measured from area
// entities or typed), the document block and the results, measured against the calculation fed
// by hand with the barge's analytic figures; and the appendage area routines it measures with.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "analysis/AppendageArea.h"
#include "analysis/GDelftSeries.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/PolygonList.h"
#include "model/GeometryClasses.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {
namespace delft_entity_test {

constexpr double Knot = 0.5144;

class DelftSeriesEntity : public ::testing::Test {
protected:
  DelftSeriesEntity() {
    RegisterGeometryClass(GeoBoxClass());
    RegisterGeometryClass(GeoPlineClass());
    RegisterGeometryClass(GeoPGonlistClass());
    RegisterGeometryClass(GeoDelftSeriesClass());
  }
  ~DelftSeriesEntity() override { SetDesignUnits(duMetres); }

  // A wall-sided barge L long, B wide and D deep from X = 0 with its keel at Z = 0, its ends
  // pointed over a quarter of the length each way (a hexagon in plan), selected alone.
  TGeometry* AddHull(double L, double B, double D, double Draught, const char* AName = "Hull") {
    auto Hull = std::make_unique<TGeoPGonlist>();
    const double A = L / 4, Y = B / 2;
    const TMVector Plan[6] = {{0, 0, 0}, {A, -Y, 0}, {L - A, -Y, 0}, {L, 0, 0}, {L - A, Y, 0}, {A, Y, 0}};
    const auto Bottom = [&](int I) { return Plan[I % 6]; };
    const auto Top = [&](int I) { const TMVector P = Plan[I % 6]; return TMVector{P.X, P.Y, D}; };
    TPolygonList& Faces = Hull->PolygonList();
    for (int I = 1; I < 5; ++I) {
      Faces.Add(MakeTriangle(Top(0), Top(I), Top(I + 1)));
      Faces.Add(MakeTriangle(Bottom(0), Bottom(I + 1), Bottom(I)));
    }
    for (int I = 0; I < 6; ++I) Faces.Add(MakeQuad(Bottom(I), Bottom(I + 1), Top(I + 1), Top(I)));
    if (AName != nullptr) Hull->SetName(AName);
    TGeometry* Added = Doc.Add(std::move(Hull));
    Added->SetDesignDraught(Draught);
    Doc.SelectNone();
    Added->SetSelected(true);
    return Added;
  }
  // A polyline through the points, closed when the last repeats the first.
  TGeometry* AddPline(const char* AName, std::initializer_list<TMVector> APoints) {
    auto Pline = std::make_unique<TGeoPline>();
    for (const TMVector& P : APoints) Pline->Polyline().Add(P.X, P.Y, P.Z);
    if (AName != nullptr) Pline->SetName(AName);
    return Doc.Add(std::move(Pline));
  }
  // A keel fin in the centreplane: a triangle of area 0.5·C·H below Z = 0 down to -H.
  TGeometry* AddFin(const char* AName, double C, double H, double X = 40) {
    return AddPline(AName, {{X, 0, 0}, {X + C, 0, 0}, {X, 0, -H}, {X, 0, 0}});
  }
  std::string Saved() {
    std::ostringstream F;
    Doc.WriteDataToFile(F);
    return F.str();
  }
  void Load(const std::string& AText) {
    const std::string Name = ::testing::TempDir() + "delft_entity_test.geo";
    {
      std::ofstream F(Name, std::ios::binary);
      F << AText;
    }
    Doc.LoadFromFile(Name);
    std::remove(Name.c_str());
  }
  TGeoDelftSeries* Find() {
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* H = dynamic_cast<TGeoDelftSeries*>(Doc.GetObject(I))) return H;
    return nullptr;
  }

  TGeometryInterface Doc;
};

// The calculation fed by hand with the barge's figures in metres: Lwl L, Bwl B, draught T, the
// hexagon's area 0.75·L·B as waterplane, times T as volume, Cp 0.75 (Cm 1), the centre of
// buoyancy amidships, and bottom plus sides (2·T·L, the section girths) as wetted area.
void FeedBarge(TDelftSeries& D, double L, double B, double T) {
  D.FWaterlineLength = L;
  D.FWaterlineBreadth = B;
  D.FDraughtCanoe = T;
  D.FDraught = T;
  D.FWaterplaneArea = 0.75 * L * B;
  D.FVolumeCanoe = 0.75 * L * B * T;
  D.FPrismaticCoefficient = 0.75;
  D.FLongitudinalCentreOfBuoyancy = 0;
  D.FWettedArea = 0.75 * L * B + 2 * T * L;
  D.FWaterDensity = WaterDensity();
  D.FWaterViscosity = 1.19e-6;
}

TEST_F(DelftSeriesEntity, ANewEntityTakesItsDefaults) {
  AddHull(10, 3, 2, 0.5);
  TGeoDelftSeries* E = TGeoDelftSeries::CreateEntity(Doc);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->HeelSpeed(), 10);
  EXPECT_EQ(E->Speeds(), "(1, 20, 0.02)");
  EXPECT_EQ(E->GetDesignDraught(), 0.5);
  EXPECT_EQ(E->KeelOverrides(), TGeoDelftSeriesOverrides{soDouble});
  EXPECT_EQ(E->RudderOverrides(), TGeoDelftSeriesOverrides{soDouble});
  EXPECT_EQ(E->KeelName(), "<none>");
  EXPECT_FALSE(E->DoubleCalculatedKeelArea()) << "no keel entity";
  EXPECT_NEAR(E->KeelDraught(), 0.5, 1e-9) << "the hull's immersed draught";
  EXPECT_EQ(E->KeelArea(), 0);
  EXPECT_EQ(E->KeelMeanChord(), 0);
  // The command finds the same entity again.
  EXPECT_EQ(TGeoDelftSeries::CreateEntity(Doc), E);
  // Nothing selected: no entity.
  Doc.SelectNone();
  EXPECT_EQ(TGeoDelftSeries::CreateEntity(Doc), nullptr);
}

TEST_F(DelftSeriesEntity, ResultsEqualTheCalculationFedWithTheHullInMetres) {
  struct TCase {
    double L, B, T;
    TDesignUnits Units;
    double Factor;  // document units per metre
    const char* Speeds;
  };
  const TCase Cases[] = {{10, 3, 0.5, duMetres, 1, "(1,20,0.5)"},
                         {14, 3.5, 0.6, duMetres, 1, "(2,12,0.25)"},
                         {10, 3, 0.5, duMilliMetres, 1000, "(1,20,0.5)"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.L * Case.Factor);
    Doc.Clear();
    SetDesignUnits(Case.Units);
    const double F = Case.Factor;
    AddHull(Case.L * F, Case.B * F, 2 * F, Case.T * F);
    AddFin("Keel", 1.2 * F, 1.5 * F);
    TGeoDelftSeries* E = TGeoDelftSeries::CreateEntity(Doc);
    ASSERT_NE(E, nullptr);
    E->SetSpeeds(Case.Speeds);
    E->SetKeelName("Keel");
    E->SetDoubleCalculatedKeelArea(true);
    E->SetRudderArea(0.4 * F * F);
    E->SetRudderMeanChord(0.3 * F);
    E->SetHeelSpeed(6);

    // The hydrostatics agree with the barge's analytic figures; the calculation is then fed
    // with them, in metres.
    const THydrostaticsSummary& H = E->Hydrostatics();
    const double F3 = F * F * F;
    EXPECT_NEAR(H.Lwl, Case.L * F, 1e-6 * Case.L * F);
    EXPECT_NEAR(H.Bwl, Case.B * F, 1e-6 * Case.B * F);
    EXPECT_NEAR(H.Volume, 0.75 * Case.L * Case.B * Case.T * F3, 1e-4 * Case.L * Case.B * Case.T * F3);
    EXPECT_NEAR(H.WettedArea, (0.75 * Case.L * Case.B + 2 * Case.T * Case.L) * F * F, 2e-4 * Case.L * Case.B * F * F);
    EXPECT_NEAR(H.WpArea, 0.75 * Case.L * Case.B * F * F, 1e-4 * Case.L * Case.B * F * F);
    EXPECT_NEAR(H.Cp, 0.75, 1e-4);
    EXPECT_NEAR(H.XPercent, 50, 1e-4);
    TDelftSeries Want;
    FeedBarge(Want, Case.L, Case.B, Case.T);
    Want.FWaterlineLength = H.Lwl / F;
    Want.FWaterlineBreadth = H.Bwl / F;
    Want.FDraughtCanoe = H.ImmersedDraught / F;
    Want.FVolumeCanoe = H.Volume / F3;
    Want.FWettedArea = H.WettedArea / (F * F);
    Want.FWaterplaneArea = H.WpArea / (F * F);
    Want.FPrismaticCoefficient = H.Cp;
    Want.FLongitudinalCentreOfBuoyancy = H.XPercent - 50;
    // The fin: 0.9 m² a side, both sides; 1.5 m tall below Z = 0, so the draught reaches
    // T + 1.5 and the mean chord is 1.8 / 1.5.
    Want.FDraught = Case.T + 1.5;
    Want.FKeelArea = 1.8;
    Want.FKeelChord = 1.2;
    Want.FRudderArea = 0.4;
    Want.FRudderChord = 0.3;
    std::vector<double> Froudes;
    TArray Knots(Case.Speeds);
    for (int I = 0; I < Knots.Count(); ++I) {
      const double Fn = Knots.GetValue(I) * Knot / std::sqrt(Want.FWaterlineLength * 9.80665);
      if (Fn >= 0.125 && Fn <= 0.75) Froudes.push_back(Fn);
    }
    Want.Evaluate(Froudes);
    Want.EvaluateHeeledResistances(6 * Knot / std::sqrt(Want.FWaterlineLength * 9.80665));

    const TDelftSeries* Got = E->Data();
    ASSERT_NE(Got, nullptr);
    EXPECT_NEAR(E->KeelArea(), 1.8 * F * F, 1e-9 * F * F);
    EXPECT_NEAR(E->KeelMeanChord(), 1.2 * F, 1e-9 * F);
    EXPECT_NEAR(E->KeelDraught(), (Case.T + 1.5) * F, 1e-9 * F);
    ASSERT_NE(E->Speeds(), "(1, 20, 0.02)") << "the speeds were taken";
    ASSERT_EQ(Got->Resistances().Count(), Want.Resistances().Count());
    ASSERT_GT(Got->Resistances().Count(), 3);
    for (int I = 0; I < Want.Resistances().Count(); ++I) {
      const TDelftResistance G = Got->Resistances().GetResistance(I), W = Want.Resistances().GetResistance(I);
      EXPECT_NEAR(G.FroudeNumber, W.FroudeNumber, 1e-12);
      EXPECT_NEAR(G.RfHull, W.RfHull, 1e-9 * W.RfHull);
      EXPECT_NEAR(G.RfKeel, W.RfKeel, 1e-9 * W.RfKeel);
      EXPECT_NEAR(G.RfRudder, W.RfRudder, 1e-9 * W.RfRudder);
      EXPECT_NEAR(G.RrHull, W.RrHull, 1e-9 * (std::fabs(W.RrHull) + W.RfTotal));
      EXPECT_NEAR(G.RTotal, W.RTotal, 1e-9 * (std::fabs(W.RrHull) + W.RfTotal));
      EXPECT_GT(G.RfKeel, 0);
    }
    for (int H : {0, 10, 17, 30}) {
      const TDelftHeeledResistance G = Got->HeeledResistances().GetResistance(H);
      const TDelftHeeledResistance W = Want.HeeledResistances().GetResistance(H);
      EXPECT_NEAR(G.RTotal, W.RTotal, 1e-9 * std::fabs(W.RTotal) + 1e-9);
      EXPECT_NEAR(G.LiftSlope2, W.LiftSlope2, 1e-9 * std::fabs(W.LiftSlope2));
    }
  }
}

TEST_F(DelftSeriesEntity, KeelAndRudderAreMeasuredOrTyped) {
  AddHull(10, 3, 2, 0.5);
  AddFin("Fin", 1.2, 1.5);
  // A horizontal triangle: an area entity flat in Z.
  AddPline("Plate", {{2, -0.5, -0.2}, {3, -0.5, -0.2}, {2, 0.5, -0.2}, {2, -0.5, -0.2}});
  TGeoDelftSeries* E = TGeoDelftSeries::CreateEntity(Doc);
  E->SetKeelDraught(2.25);
  E->SetKeelArea(5);
  ASSERT_TRUE(E->KeelOverrides().Contains(soDraught));
  // Choosing a keel entity clears the typed keel values.
  E->SetKeelName("Fin");
  EXPECT_EQ(E->KeelName(), "Fin");
  EXPECT_EQ(E->KeelOverrides(), TGeoDelftSeriesOverrides{});
  EXPECT_NEAR(E->KeelArea(), 0.9, 1e-9) << "one side";
  EXPECT_NEAR(E->KeelDraught(), 0.5 + 1.5, 1e-9);
  E->SetDoubleCalculatedKeelArea(true);
  EXPECT_TRUE(E->DoubleCalculatedKeelArea());
  EXPECT_NEAR(E->KeelArea(), 1.8, 1e-9);
  EXPECT_NEAR(E->KeelMeanChord(), 1.2, 1e-9);
  // A typed area keeps the entity; the chord follows the typed area.
  E->SetKeelArea(3);
  EXPECT_EQ(E->KeelName(), "Fin");
  EXPECT_EQ(E->KeelArea(), 3);
  EXPECT_NEAR(E->KeelMeanChord(), 2, 1e-9);
  EXPECT_NEAR(E->Data()->FKeelChord, 2, 1e-9) << "the calculation has it too";
  E->ResetKeelOverride(soArea);
  EXPECT_NEAR(E->KeelArea(), 1.8, 1e-9);
  // Flat in Z: no chord.
  E->SetKeelName("Plate");
  EXPECT_NEAR(E->KeelArea(), 0.5, 1e-9);
  EXPECT_EQ(E->KeelMeanChord(), 0);
  // A name that is no entity clears the reference: the hull's draught, area 0, chord 0.
  E->SetKeelName("Nothing");
  EXPECT_EQ(E->KeelName(), "<none>");
  EXPECT_NEAR(E->KeelDraught(), 0.5, 1e-9);
  EXPECT_EQ(E->KeelArea(), 0);
  // The rudder likewise; it has no draught.
  E->SetRudderName("Fin");
  EXPECT_NEAR(E->RudderArea(), 0.9, 1e-9);
  E->SetRudderMeanChord(0.25);
  EXPECT_EQ(E->RudderMeanChord(), 0.25);
  EXPECT_NEAR(E->Data()->FRudderArea, 0.9, 1e-9);
  // An invalid speed text is ignored; the same text changes nothing.
  E->SetSpeeds("(1,20");
  EXPECT_EQ(E->Speeds(), "(1, 20, 0.02)");
  const int Count = E->Data()->Resistances().Count();
  // 1..20 knots on a 10 m waterline: Fn 0.125 to 0.75 is 2.406 to 14.439 knots, so 2.42 to 14.42.
  EXPECT_EQ(Count, 601);
  EXPECT_GE(E->Data()->Resistances().GetResistance(0).FroudeNumber, 0.125);
  EXPECT_LE(E->Data()->Resistances().GetResistance(Count - 1).FroudeNumber, 0.75);
}

TEST_F(DelftSeriesEntity, TheBlockRestoresTheSettings) {
  AddHull(10, 3, 2, 0.5);
  AddFin("Fin", 1.2, 1.5);
  TGeoDelftSeries* E = TGeoDelftSeries::CreateEntity(Doc);
  E->SetKeelName("Fin");
  E->SetKeelDraught(2.125);
  E->SetHeelSpeed(7.12345);
  E->SetSpeeds("(4,8,1)");
  E->SetRudderArea(0.75);
  E->SetDesignDraught(0.55);
  std::string Text = Saved();
  EXPECT_NE(Text.find("[TDataAssociation]\r\nGeometry=Hull\r\nDesignDraught=0.550\r\nSpeeds=(4, 8, 1)\r\n"
                      "HeelSpeeds=7.123\r\nKeelGeometry=Fin\r\nKeelDraught=2.125\r\nRudderArea=0.750\r\n"
                      "RudderAreaDouble=True\r\n\r\n"),
            std::string::npos)
      << Text;
  Load(Text);
  TGeoDelftSeries* R = Find();
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->AssociatedName(), "Hull");
  EXPECT_EQ(R->HeelSpeed(), 7.123);
  EXPECT_EQ(R->GetDesignDraught(), 0.55);
  EXPECT_EQ(R->Speeds(), "(4, 8, 1)");
  EXPECT_EQ(R->KeelOverrides(), TGeoDelftSeriesOverrides{soDraught}) << "a typed draught, not a typed area";
  EXPECT_EQ(R->KeelDraught(), 2.125);
  EXPECT_EQ(R->KeelName(), "Fin");
  EXPECT_NEAR(R->KeelArea(), 0.9, 1e-9);
  EXPECT_EQ(R->RudderArea(), 0.75);
  EXPECT_EQ(R->RudderName(), "<none>");
  // Commas as decimal separators, other keys ignored, "True" in any case; a missing keel name
  // leaves the keel absent.
  std::istringstream F("Geometry=Hull\r\nHeelSpeeds=6,5\r\nKeelGeometry=Gone\r\nKeelAreaDouble=true\r\n"
                       "Colour=3\r\nRudderMeanChord=0,4\r\n\r\n");
  TGeoDelftSeries Block;
  Block.Load(F);
  EXPECT_EQ(Block.HeelSpeed(), 6.5);
  EXPECT_EQ(Block.KeelOverrides(), TGeoDelftSeriesOverrides{soDouble});
  EXPECT_EQ(Block.RudderOverrides(), TGeoDelftSeriesOverrides{soMeanChord});
  EXPECT_EQ(Block.RudderMeanChord(), 0.4);
  EXPECT_EQ(Block.KeelName(), "<none>");
}

TEST_F(DelftSeriesEntity, BadBlocksAreRefusedNamingTheLine) {
  for (const char* Line : {"DesignDraught=abc", "HeelSpeeds=", "Speeds=(1,2", "KeelArea=1e999"}) {
    SCOPED_TRACE(Line);
    TGeoDelftSeries E;
    std::istringstream F(std::string("Geometry=Hull\r\n") + Line + "\r\n\r\n");
    try {
      E.Load(F);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& Error) {
      EXPECT_NE(std::string(Error.what()).find(Line), std::string::npos) << Error.what();
    }
  }
  // A block cut short leaves the next block's header.
  TGeoDelftSeries E;
  std::istringstream F("Geometry=Hull\r\n[TGeoPline]\r\n");
  E.Load(F);
  std::string Next;
  std::getline(F, Next);
  EXPECT_EQ(Next, "[TGeoPline]\r");
}

TEST_F(DelftSeriesEntity, TheGridAndChartsShowTheResults) {
  AddHull(10, 3, 2, 0.5);
  TGeoDelftSeries* E = TGeoDelftSeries::CreateEntity(Doc);
  E->SetSpeeds("(5,7,1)");
  E->SetHeelSpeed(6);
  TZtGridBase Grid;
  FillDelftSeriesResultsGrid(*E, Grid);
  std::istringstream Rows(GridClipboardTexts(Grid, true).Text);
  std::string Row;
  std::getline(Rows, Row);
  EXPECT_EQ(Row, "Speed [knots]\tFn\tV [m/s]\tCf Hull\tRf Hull [N]\tRf Keel [N]\tRf Rudder [N]\tRf Total [N]\t"
                 "Rr Hull [N]\tR Total [N]\r");
  for (int I = 0; I < 3; ++I) {
    std::getline(Rows, Row);
    const TDelftResistance R = E->Data()->Resistances().GetResistance(I);
    if (!Row.empty() && Row.back() == '\r') Row.pop_back();
    EXPECT_EQ(Row, Format("%0.2f\t%0.3f\t%0.3f\t%0.5f\t%0.1f\t%0.1f\t%0.1f\t%0.1f\t%0.1f\t%0.1f", 5.0 + I,
                          R.FroudeNumber, R.Velocity, R.CfHull, R.RfHull, 0.0, 0.0, R.RfTotal, R.RrHull, R.RTotal));
  }
  TZtGraphModel Upright, Heeled, Lift;
  PlotDelftSeriesResistance(*E, Upright);
  PlotDelftSeriesHeeledResistance(*E, Heeled);
  PlotDelftSeriesLiftSlope(*E, Lift);
  EXPECT_EQ(Upright.Title(), "Upright Resistance vs. Speed");
  ASSERT_EQ(Upright.Series().Count(), 3);
  TZtSeries* Total = Upright.Series().GetSeriesByName("R Total [N]");
  ASSERT_NE(Total, nullptr);
  ASSERT_EQ(Total->Count(), 3);
  EXPECT_NEAR(Total->GetPoint(2)->X(), 7, 1e-9);
  EXPECT_NEAR(Total->GetPoint(2)->Y(), E->Data()->Resistances().GetResistance(2).RTotal / 1000, 1e-12);
  EXPECT_EQ(Heeled.Title(), "Total Resistance vs. Heel at 6.0 Knots");
  ASSERT_EQ(Heeled.Series().Count(), 1);
  ASSERT_EQ(Heeled.Series().GetSeries(0)->Count(), 31);
  EXPECT_NEAR(Heeled.Series().GetSeries(0)->GetPoint(30)->X(), 30, 1e-9);
  EXPECT_EQ(Lift.Title(), "Lift Slope at 6.0 Knots");
  const TDelftHeeledResistance H = E->Data()->HeeledResistances().GetResistance(12);
  EXPECT_NEAR(Lift.Series().GetSeries(0)->GetPoint(12)->Y(), H.LiftSlope2 / 1000 * M_PI / 180, 1e-12);
  // No speed within the series: no upright series.
  E->SetSpeeds("30");
  PlotDelftSeriesResistance(*E, Upright);
  EXPECT_EQ(Upright.Series().Count(), 0);
}

TEST_F(DelftSeriesEntity, AreaEntitiesAndTheirCandidateList) {
  std::vector<std::string> Names;
  EnumerateAreaGeometry(&Doc, Names);
  EXPECT_EQ(Names, std::vector<std::string>{"<none>"}) << "an empty document";
  EnumerateAreaGeometry(nullptr, Names);
  EXPECT_EQ(Names, std::vector<std::string>{"<none>"});
  TGeometry* Open = AddPline("Open", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TGeometry* Twisted = AddPline("Twisted", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}});
  TGeometry* Triangle = AddPline("Triangle", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, 0, 0}});
  TGeometry* Unnamed = AddHull(10, 3, 2, 0.5, nullptr);
  AddHull(10, 3, 2, 0.5, "Named");
  struct TCase {
    TGeometry* G;
    bool Area;
    double Expected;
  };
  const TCase Cases[] = {{Open, false, 0}, {Twisted, false, 0}, {Triangle, true, 6}, {Unnamed, true, 0}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.G->GetName());
    EXPECT_EQ(IsAreaGeometry(Case.G), Case.Area);
    TAreaSummary Summary;
    GetGeometryArea(Case.G, Summary);
    if (Case.G == Unnamed) EXPECT_GT(Summary.Area, 60) << "the polygon list's surface area";
    else EXPECT_NEAR(Summary.Area, Case.Expected, 1e-9);
  }
  EnumerateAreaGeometry(&Doc, Names);
  EXPECT_EQ(Names, (std::vector<std::string>{"Triangle", "Named", "<none>"}));
}

} // namespace delft_entity_test
} // namespace hulvane
