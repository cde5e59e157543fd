// The resistance analysis of a real document: the small ship of the batch tests read from its
// ".geo" file with the program's own registrations, analysed through its settings entity, and the
// result tables' copied text checked against the calculation fed by hand with the hull's
// hydrostatics in metres.
#include "analysis/GHoltropMennen.h"
#include "GridCopyCells.h"
#include "app/EntityRegistration.h"
#include "controls/ZtGridClipboard.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "model/document/GeometryInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

TEST(HoltropMennenDocument, TheSmallShipsTablesCopyTheCalculationOfItsHydrostatics) {
  const char* Documents = std::getenv("HULVANE_TEST_DOCUMENTS");
  if (Documents == nullptr) GTEST_SKIP() << "HULVANE_TEST_DOCUMENTS names the batch documents' folder";
  RegisterAllEntityClasses();
  TGeometryInterface Doc;
  Doc.LoadFromFile(std::string(Documents) + "/loftgen.geo");
  TGeometry* Hull = Doc.GetObjectByName("CNLoftGeneration1");
  ASSERT_NE(Hull, nullptr);
  Doc.SelectNone();
  Hull->SetSelected(true);
  TGeoHoltropMennen* E = TGeoHoltropMennen::CreateEntity(Doc);
  ASSERT_NE(E, nullptr);
  E->SetSpeeds("(8,14,2)");
  E->SetPropellorShaftHeight(1);

  // The hull at its draught of 2.5 m: the section area curve's 1149.7 m³ within 0.5 %.
  const THydrostaticsSummary H = Hull->EvaluateHydrostatics(WaterplaneAtDraught(2.5));
  EXPECT_NEAR(H.Volume, 1149.7, 5.7);
  THoltropMennen C;
  C.SetLengthUnderwater(H.MaxX - H.MinX);
  C.SetBreadth(H.Bwl);
  C.SetDraughtForward(H.ImmersedDraught);
  C.SetDraughtAft(H.ImmersedDraught);
  C.SetVolume(H.Volume);
  C.SetLongitudinalCentreOfBuoyancy(H.XPercent - 50);
  C.SetMidshipSectionCoefficient(H.Cm);
  C.SetWaterplaneCoefficient(H.Cwp);
  C.SetWettedArea(H.WettedArea);
  C.SetCStern(10);
  C.SetWaterDensity(WaterDensity());
  C.SetWaterViscosity(1.18831e-6);
  TPropellorParameters& P = C.Propellor();
  P.SetSeries(psWageningenB);
  P.SetOptimisations({optRPM});
  P.SetBlades(4);
  P.SetDiameter(2.5 * 2 / 3);
  P.SetDesignVelocity(15 * 0.5144);
  P.SetExpandedAreaRatio(0.6);
  P.SetImmersion(H.ImmersedDraught - 1);
  TArray Speeds;
  for (double K : {8.0, 10.0, 12.0, 14.0}) Speeds.Add(K * 0.5144);
  C.Evaluate(Speeds);
  ASSERT_EQ(C.Count(), 4);

  TZtGridBase Resistance, Powering;
  FillHoltropMennenResistanceGrid(*E, Resistance);
  FillHoltropMennenPoweringGrid(*E, Powering);
  const auto R = CopiedCells(GridClipboardTexts(Resistance, true).Text);
  const auto W = CopiedCells(GridClipboardTexts(Powering, true).Text);
  ASSERT_EQ(R.size(), 5u);
  ASSERT_EQ(W.size(), 5u);
  EXPECT_EQ(R[0][10], "Rt [kN]");
  EXPECT_EQ(W[0][9], "RPM");
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    const THoltropMennenResistance& Want = C.GetResistance(I);
    const auto& Row = R[static_cast<size_t>(I) + 1];
    ASSERT_EQ(Row.size(), 12u);
    EXPECT_EQ(Row[0], Format("%0.2f", 8.0 + 2 * I));
    EXPECT_EQ(Row[1], Format("%0.3f", Want.FroudeNumber));
    EXPECT_EQ(Row[2], Format("%0.2f", Want.Rf / 1000));
    EXPECT_EQ(Row[5], Format("%0.2f", Want.Rw / 1000));
    EXPECT_EQ(Row[10], Format("%0.2f", Want.Rt / 1000));
    EXPECT_EQ(Row[11], Format("%0.1f", Want.Pe / 1000));
    const auto& Power = W[static_cast<size_t>(I) + 1];
    ASSERT_EQ(Power.size(), 10u);
    EXPECT_EQ(Power[8], Format("%0.1f", Want.Pd / 1000));
    EXPECT_EQ(Power[9], Format("%0.1f", Want.RPM));
    EXPECT_GT(Want.RPM, 0);
  }
}

} // namespace
} // namespace hulvane::testing
