#include "exchange/ship/CNTribonLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "exchange/ship/TribonLines.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "hullgen/monohull/ShipNetworkFixture.h"

namespace hulvane {
namespace {

namespace fs = std::filesystem;
using testing::ShipNetwork;

// The small ship with a knuckle line along the side, a waterline forward and a buttock aft; its
// flats end on the midship sections' control points, so the flat of side is typed in its plane.
struct TypedShip : ShipNetwork {
  TCNCurve* Knuckle;
  TCNCurve* Waterline;
  TCNCurve* Buttock;
  TypedShip() : ShipNetwork(true, testing::ShipPlainStem(50), testing::ShipFlatsOnControlPoints) {
    Knuckle = Curve("KnuckleLine", {{35, 5, 5}, {45, 5, 5}, {55, 5, 5}});
    Knuckle->SetRibbonTangentType(rtcKnuckle);
    Waterline = Curve("WaterlineForward", {{60, 4.5, 3}, {70, 3.6, 3}, {80, 2, 3}});
    Buttock = Curve("ButtockAft", {{10, 2, 3}, {20, 2, 0.8}, {30, 2, 0.2}});
    Nodes.Update();
  }
};

std::string ReadText(const fs::path& AFile) {
  std::ifstream In(AFile, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

std::vector<TTribonLinesCurve*> OfType(const TTribonLinesExportPackage& APackage, TTribonLinesCurveType AType) {
  std::vector<TTribonLinesCurve*> Result;
  for (int I = 0; I < APackage.Count(); ++I)
    if (APackage.GetCurve(I)->CurveType() == AType) Result.push_back(APackage.GetCurve(I));
  return Result;
}

TTribonLinesCurve* MadeFrom(const TTribonLinesExportPackage& APackage, const TCNCurve* ACurve) {
  for (int I = 0; I < APackage.Count(); ++I)
    if (APackage.GetCurve(I)->Data() == ACurve) return APackage.GetCurve(I);
  return nullptr;
}

// Every point within ATolerance of the coordinate's value.
void ExpectAll(const TTribonLinesCurve& ACurve, double (TTribonLinesPoint::*AGet)() const, double AValue,
               double ATolerance, const char* AWhat) {
  for (int I = 0; I < ACurve.Count(); ++I)
    EXPECT_NEAR((ACurve.GetPoint(I)->*AGet)(), AValue, ATolerance) << AWhat << " point " << I;
}

// The typing follows the hull's geometry: each curve's points are checked against where the
// network's own curves lie (the fixture's coordinates), not against the conversion's figures.
TEST(CNTribonLinesTest, SmallShipIsTypedFromItsTopology) {
  TypedShip Ship;
  TTribonLinesExportPackage Package;
  ConvertCNCurves(Ship.Nodes, Package, {coIdentifyTopology, coIdentifyContours}, 0.5);

  // Middle body: the two midship sections at X = 40 and 50.
  ASSERT_EQ(OfType(Package, lcPMBFwd).size(), 1u);
  ASSERT_EQ(OfType(Package, lcPMBAft).size(), 1u);
  EXPECT_TRUE(OfType(Package, lcPMBSingle).empty());
  ExpectAll(*OfType(Package, lcPMBFwd)[0], &TTribonLinesPoint::X, 50, 1e-9, "PMB fwd");
  ExpectAll(*OfType(Package, lcPMBAft)[0], &TTribonLinesPoint::X, 40, 1e-9, "PMB aft");
  // Flat of side at Y = 5 from X 30 to 60, flat of bottom at Z = 0 from 30 to 65, deck at Z = 6.
  ASSERT_EQ(OfType(Package, lcFOS).size(), 1u);
  const TTribonLinesCurve& FOS = *OfType(Package, lcFOS)[0];
  ExpectAll(FOS, &TTribonLinesPoint::Y, 5, 1e-6, "FOS");
  EXPECT_EQ(FOS.Name(), "");
  ASSERT_EQ(OfType(Package, lcFOB).size(), 1u);
  ExpectAll(*OfType(Package, lcFOB)[0], &TTribonLinesPoint::Z, 0, 1e-6, "FOB");
  ASSERT_EQ(OfType(Package, lcTOP).size(), 1u);
  const TTribonLinesCurve& Top = *OfType(Package, lcTOP)[0];
  ExpectAll(Top, &TTribonLinesPoint::Z, 6, 1e-6, "TOP");
  EXPECT_EQ(Top.ViewPlane(), opXY);
  // The deck runs from the transom (X 5.5) to the stem top (X 90), in one piece.
  EXPECT_NEAR(std::min(Top.First()->X(), Top.Last()->X()), 5.5, 1e-9);
  EXPECT_NEAR(std::max(Top.First()->X(), Top.Last()->X()), 90, 1e-9);
  ASSERT_EQ(OfType(Package, lcTransom).size(), 1u);
  for (int I = 0; I < OfType(Package, lcTransom)[0]->Count(); ++I) {
    const double X = OfType(Package, lcTransom)[0]->GetPoint(I)->X();
    EXPECT_TRUE(X >= 5 - 1e-9 && X <= 5.5 + 1e-9) << X;
  }
  // The centre line (stern, keel, stem) is cut at the middle of the middle body, X = 45: the stem
  // lies forward of it, the stern aft, both on the centre plane.
  ASSERT_EQ(OfType(Package, lcStem).size(), 1u);
  ASSERT_EQ(OfType(Package, lcStern).size(), 1u);
  const TTribonLinesCurve& Stem = *OfType(Package, lcStem)[0];
  const TTribonLinesCurve& Stern = *OfType(Package, lcStern)[0];
  for (int I = 0; I < Stem.Count(); ++I) EXPECT_GE(Stem.GetPoint(I)->X(), 45 - 1e-9);
  for (int I = 0; I < Stern.Count(); ++I) EXPECT_LE(Stern.GetPoint(I)->X(), 45 + 1e-9);
  ExpectAll(Stem, &TTribonLinesPoint::Y, 0, 1e-9, "stem");
  ExpectAll(Stern, &TTribonLinesPoint::Y, 0, 1e-9, "stern");
  EXPECT_NEAR(std::max(Stem.First()->X(), Stem.Last()->X()), 90, 1e-9);
  EXPECT_NEAR(std::min(Stern.First()->X(), Stern.Last()->X()), 5, 1e-9);
  EXPECT_NEAR(std::min(Stem.First()->X(), Stem.Last()->X()), 45, 1e-9);
  // Sections at X 20 and 70, the waterline at Z 3, the buttock at Y 2, the knuckle line.
  std::map<double, int> Sections;
  for (TTribonLinesCurve* C : OfType(Package, lcSection)) {
    ExpectAll(*C, &TTribonLinesPoint::X, C->First()->X(), 1e-6, "section");
    ++Sections[std::round(C->First()->X())];
  }
  EXPECT_EQ(Sections, (std::map<double, int>{{20, 1}, {70, 1}}));
  ASSERT_EQ(OfType(Package, lcWaterline).size(), 1u);
  ExpectAll(*OfType(Package, lcWaterline)[0], &TTribonLinesPoint::Z, 3, 1e-6, "waterline");
  ASSERT_EQ(OfType(Package, lcButtock).size(), 1u);
  ExpectAll(*OfType(Package, lcButtock)[0], &TTribonLinesPoint::Y, 2, 1e-6, "buttock");
  ASSERT_EQ(OfType(Package, lcKnuckle).size(), 1u);
  EXPECT_EQ(OfType(Package, lcKnuckle)[0]->Data(), Ship.Knuckle);
  EXPECT_TRUE(OfType(Package, lcPolyline).empty());
}

// The macro of the typed small ship equals the stored one. Run with HULVANE_UPDATE_GOLDEN=1 to
// write it anew after a deliberate change.
TEST(CNTribonLinesTest, SmallShipMacroEqualsStoredOne) {
  TypedShip Ship;
  TTribonLinesExportPackage Package;
  ConvertCNCurves(Ship.Nodes, Package, {coIdentifyTopology, coIdentifyContours}, 2.0);
  Package.SortAndJoinHullCurves();
  Package.RenameCurves();
  const fs::path Dir = fs::temp_directory_path() / "lines_export_golden";
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  Package.SaveToFile((Dir / "ship.mac").string());
  std::string Macro = ReadText(Dir / "ship.mac");
  // The folder line names wherever the test ran.
  const std::string Folder = Dir.string() + "/";
  Macro.replace(Macro.find(Folder), Folder.size(), "C:\\Lines\\");
  std::string Data;
  for (int N = 1; fs::exists(Dir / Format("EXPT%0.4d.dat", N)); ++N)
    Data += Format("[EXPT%0.4d.dat]\r\n", N) + ReadText(Dir / Format("EXPT%0.4d.dat", N));
  const fs::path Golden = fs::path(HULVANE_TEST_DATA) / "exchange" / "ship" / "lines_small_ship.mac";
  const fs::path GoldenData = fs::path(HULVANE_TEST_DATA) / "exchange" / "ship" / "lines_small_ship.dat";
  if (std::getenv("HULVANE_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(Golden, std::ios::binary) << Macro;
    std::ofstream(GoldenData, std::ios::binary) << Data;
  }
  EXPECT_EQ(Macro, ReadText(Golden));
  EXPECT_EQ(Data, ReadText(GoldenData));
  fs::remove_all(Dir);
}

// A straight curve keeps no plane: its lines curve is measured in no view plane and its points
// carry no angles; a curve attached to the middle of its straight segment leaves a point exactly
// at the attachment.
TEST(CNTribonLinesTest, StraightCurveHasNoPlaneAndKeepsAttachmentPoints) {
  ShipNetwork Ship;
  TCNCurve* Rib = Ship.Curve("Rib", {{43, 0, 0}, {43, 2, 1}, {43, 3, 3}});
  auto Bead = std::make_unique<TCNBead>(Rib);
  Bead->SetReferencedCurve(Ship.Keel);
  Bead->SetPosition({43, 0, 0});
  Rib->Insert(0, std::move(Bead));
  Rib->Delete(1);
  Ship.Nodes.Update();
  TTribonLinesExportPackage Package;
  ConvertCNCurves(Ship.Nodes, Package, {}, 0.5);
  TTribonLinesCurve* Keel = MadeFrom(Package, Ship.Keel);
  ASSERT_NE(Keel, nullptr);
  EXPECT_EQ(Keel->StoredViewPlane(), opXYZ);
  ASSERT_EQ(Keel->Count(), 3);
  EXPECT_NEAR(Keel->GetPoint(1)->X(), 43, 1e-9);
  EXPECT_NEAR(Keel->GetPoint(1)->Z(), 0, 1e-9);
  for (int I = 0; I < Keel->Count(); ++I) {
    EXPECT_FALSE(Keel->GetPoint(I)->HasTangentAngle());
    EXPECT_FALSE(Keel->GetPoint(I)->HasKnuckleIn() || Keel->GetPoint(I)->HasKnuckleOut());
  }
  // The sections, tied to points of the curved stern, cut the stern where they meet it.
  TTribonLinesCurve* Stern = MadeFrom(Package, Ship.Stern);
  ASSERT_NE(Stern, nullptr);
  TCNCurveReferencePoint* Tie = static_cast<TCNCurveReferencePoint*>(Ship.SectionAft->GetPoint(0));
  const TMVector Meet = Ship.Stern->F(Tie->BeadAddress());
  bool Found = false;
  for (int I = 0; I < Stern->Count(); ++I)
    Found = Found || DistanceBetweenPoints(Stern->GetPoint(I)->Position(), Meet) < 1e-9;
  EXPECT_TRUE(Found);
  // The curved stern lies in the centre plane and measures its angles there; its ends are tangent
  // points whose angle is that of the curve's own direction.
  EXPECT_EQ(Stern->StoredViewPlane(), opZX);
  EXPECT_EQ(Stern->First()->PointType(), lpTangent);
  ASSERT_TRUE(Stern->First()->HasTangentAngle());
  const TMVector D = Stern->First()->TangentVector();
  EXPECT_NEAR(std::cos(Stern->First()->TangentAngle()), D.X, 1e-9);
  EXPECT_NEAR(std::sin(Stern->First()->TangentAngle()), D.Z, 1e-9);
}

// Knuckle lines are typed by the topology step when asked, else by the contour step; a curve the
// topology does not know stays a polyline.
TEST(CNTribonLinesTest, OptionsChooseTheTypingSteps) {
  struct Case {
    TCNTribonLinesExportOptions Options;
    TTribonLinesCurveType Knuckle, Waterline, Stem;
  };
  const Case Cases[] = {{{}, lcPolyline, lcPolyline, lcPolyline},
                        {{coIdentifyContours}, lcKnuckle, lcWaterline, lcPolyline},
                        {{coIdentifyTopology}, lcKnuckle, lcPolyline, lcStem},
                        {{coIdentifyTopology, coIdentifyContours}, lcKnuckle, lcWaterline, lcStem}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(static_cast<int>(K.Options.ToBits()));
    TypedShip Ship;
    TTribonLinesExportPackage Package;
    ConvertCNCurves(Ship.Nodes, Package, K.Options, 0.5);
    EXPECT_EQ(MadeFrom(Package, Ship.Knuckle)->CurveType(), K.Knuckle);
    EXPECT_EQ(MadeFrom(Package, Ship.Waterline)->CurveType(), K.Waterline);
    EXPECT_EQ(OfType(Package, lcStem).size(), K.Stem == lcStem ? 1u : 0u);
  }
}

} // namespace
} // namespace hulvane
