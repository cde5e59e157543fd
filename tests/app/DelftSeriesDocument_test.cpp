// The yacht resistance analysis of a real document: the small yacht of the batch tests (a
// hexagonal canoe body 10 m by 3 m at 0.5 m draught, a triangular fin keel and rudder) read from
// its ".geo" file with the program's own registrations, analysed through its settings entity, and
// the results table's copied text checked against the series computed from the yacht's analytic
// figures.
#include "analysis/GDelftSeries.h"
#include "GridCopyCells.h"
#include "app/EntityRegistration.h"
#include "controls/ZtGridClipboard.h"
#include "model/document/GeometryInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

TEST(DelftSeriesDocument, TheYachtsTableCopiesTheSeriesOfItsAnalyticFigures) {
  const char* Documents = std::getenv("HULVANE_TEST_DOCUMENTS");
  if (Documents == nullptr) GTEST_SKIP() << "HULVANE_TEST_DOCUMENTS names the batch documents' folder";
  RegisterAllEntityClasses();
  TGeometryInterface Doc;
  Doc.LoadFromFile(std::string(Documents) + "/yacht.geo");
  TGeometry* Hull = Doc.GetObjectByName("Hull");
  ASSERT_NE(Hull, nullptr);
  Doc.SelectNone();
  Hull->SetSelected(true);
  TGeoDelftSeries* E = TGeoDelftSeries::CreateEntity(Doc);
  ASSERT_NE(E, nullptr);
  E->SetSpeeds("(3,9,1)");
  E->SetKeelName("Fin");
  E->SetDoubleCalculatedKeelArea(true);
  E->SetRudderName("Rudder");
  E->SetDoubleCalculatedRudderArea(true);
  TZtGridBase Grid;
  FillDelftSeriesResultsGrid(*E, Grid);
  const auto Rows = CopiedCells(GridClipboardTexts(Grid, true).Text);

  // The canoe body: waterplane 0.75·L·B, volume that times T, Cp 0.75, LCB amidships, wetted
  // area bottom plus both sides; the fin 0.9 m² a side over 1.5 m of height below the canoe body
  // (chord 1.2 m), the rudder 0.3 m² a side over 1 m (chord 0.6 m).
  const double L = 10, B = 3, T = 0.5;
  TDelftSeries Want;
  Want.FWaterlineLength = L;
  Want.FWaterlineBreadth = B;
  Want.FDraughtCanoe = T;
  Want.FDraught = T + 1.5;
  Want.FWaterplaneArea = 0.75 * L * B;
  Want.FVolumeCanoe = 0.75 * L * B * T;
  Want.FPrismaticCoefficient = 0.75;
  Want.FLongitudinalCentreOfBuoyancy = 0;
  Want.FWettedArea = 0.75 * L * B + 2 * T * L;
  Want.FWaterDensity = 1025;
  Want.FWaterViscosity = 1.19e-6;
  Want.FKeelArea = 1.8;
  Want.FKeelChord = 1.2;
  Want.FRudderArea = 0.6;
  Want.FRudderChord = 0.6;
  std::vector<double> Froudes;
  for (int Knots = 3; Knots <= 9; ++Knots) Froudes.push_back(Knots * 0.5144 / std::sqrt(L * 9.80665));
  Want.Evaluate(Froudes);

  ASSERT_EQ(Rows.size(), 8u);
  EXPECT_EQ(Rows[0], (std::vector<std::string>{"Speed [knots]", "Fn", "V [m/s]", "Cf Hull", "Rf Hull [N]",
                                               "Rf Keel [N]", "Rf Rudder [N]", "Rf Total [N]", "Rr Hull [N]",
                                               "R Total [N]"}));
  for (int I = 0; I < 7; ++I) {
    SCOPED_TRACE(3 + I);
    const TDelftResistance W = Want.Resistances().GetResistance(I);
    const double Values[10] = {3.0 + I,  W.FroudeNumber, W.Velocity, W.CfHull, W.RfHull,
                               W.RfKeel, W.RfRudder,     W.RfTotal,  W.RrHull, W.RTotal};
    const int Digits[10] = {2, 3, 3, 5, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(Rows[I + 1].size(), 10u);
    for (int C = 0; C < 10; ++C) {
      const double Got = std::stod(Rows[I + 1][C]);
      // Half the last printed digit, and on the resistances the hydrostatics' integration (a few
      // 1e-5 of the volume and areas, which the residuary polynomial's large coefficients
      // magnify).
      const double Scale = std::fabs(W.RrHull) + W.RfTotal;
      const double Tolerance = 0.5 * std::pow(10.0, -Digits[C]) + 1e-3 * Scale * (C >= 4);
      EXPECT_NEAR(Got, Values[C], Tolerance) << Rows[0][C];
    }
  }
}

} // namespace
} // namespace hulvane::testing
