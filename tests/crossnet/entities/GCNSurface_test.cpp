#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/entities/CNTopologyErrors.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/TrackInfo.h"
#include "script/Parser.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A document with the network classes registered, the console captured, and helpers to build
// curves and a surface over them.
class CNSurfaceEntityTest : public ::testing::Test {
protected:
  CNSurfaceEntityTest() : Previous(GlobalConsole->WritelnProc()) {
    RegisterGeometryClass(GeoCNSurfaceClass());
    RegisterGeometryClass(GeoCNCurveClass());
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Lines.push_back(S); });
  }
  ~CNSurfaceEntityTest() override { GlobalConsole->SetWritelnProc(Previous); }

  void Settle() {
    Doc.BeginUpdate({});
    Doc.EndUpdate(false);
  }

  TGeoCNSurface* AddSurface(const std::string& AName, std::initializer_list<const char*> ACurves) {
    auto Surface = std::make_unique<TGeoCNSurface>();
    Surface->SetName(AName);
    for (const char* C : ACurves) Surface->Surface().Curves().Add(std::string(C));
    return static_cast<TGeoCNSurface*>(Doc.Add(std::move(Surface)));
  }

  // Four straight curves around the unit square, each starting on the vertex where the one before
  // ends, the last one closing on the first curve's start.
  void AttachedQuad() {
    CNEntityAddCurve(Doc, "C1", {{0, 0, 0}, {1, 0, 0}});
    TGeoCNCurve* C2 = CNEntityAddCurve(Doc, "C2", {});
    CNEntityAddVertex(*C2, "C1", 1);
    C2->CNCurve().Add(TMVector{1, 1, 0});
    TGeoCNCurve* C3 = CNEntityAddCurve(Doc, "C3", {});
    CNEntityAddVertex(*C3, "C2", 1);
    C3->CNCurve().Add(TMVector{0, 1, 0});
    TGeoCNCurve* C4 = CNEntityAddCurve(Doc, "C4", {});
    CNEntityAddVertex(*C4, "C3", 1);
    CNEntityAddVertex(*C4, "C1", 0);
  }

  int CountLines(const std::string& APattern) const {
    const std::regex Pattern(APattern);
    int Count = 0;
    for (const std::string& L : Lines)
      if (std::regex_match(L, Pattern)) ++Count;
    return Count;
  }

  std::vector<std::string> MessagesOf(const TObject* AObject) {
    std::vector<std::string> Result;
    if (TObjectInfo* Info = Doc.InfoMessages().GetObjectByReference(AObject))
      for (int I = 0; I < Info->Count(); ++I) Result.push_back(Info->GetItem(I)->Caption());
    return Result;
  }

  TGeometryInterface Doc;
  std::vector<std::string> Lines;
  TConsoleProcedure Previous;
};

// --- the topology check

struct TopologyCase {
  const char* Name;
  std::vector<TMVector> A;
  std::vector<TMVector> B;
  int Locations;
};

class CNTopologyPairTest : public CNSurfaceEntityTest, public ::testing::WithParamInterface<TopologyCase> {};

TEST_P(CNTopologyPairTest, FindsTheNearMissesOfUnconnectedCurves) {
  const TopologyCase& Case = GetParam();
  TGeoCNCurve* A = CNEntityAddCurve(Doc, "A", {});
  for (const TMVector& P : Case.A) A->CNCurve().Add(P);
  TGeoCNCurve* B = CNEntityAddCurve(Doc, "B", {});
  for (const TMVector& P : Case.B) B->CNCurve().Add(P);
  TGeoCNSurface* S = AddSurface("S1", {"A", "B"});
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  EXPECT_EQ(Case.Locations, Errors.Count()) << Case.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CNTopologyPairTest,
    ::testing::Values(
        // Boxes touching at the corner where the curves come within 0.1 (0.01 < 0.05).
        TopologyCase{"near", {{0, 0, 0}, {1, 1, 0}}, {{1, 1.1, 0}, {2, 1, 0}}, 1},
        // 0.3 apart: 0.09 is not below the tolerance.
        TopologyCase{"far", {{0, 0, 0}, {1, 1, 0}}, {{1, 1.3, 0}, {2, 1, 0}}, 0},
        // An end 0.1 short of a straight perpendicular curve: the flat boxes do not meet, the
        // curves come closer than the tolerance allows.
        TopologyCase{"short of a straight curve", {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}, {{0.5, 0.1, 0}, {0.5, 1, 0}}, 1},
        // Boxes far apart.
        TopologyCase{"apart", {{0, 0, 0}, {1, 0, 0}}, {{0, 5, 0}, {1, 5, 0}}, 0}),
    [](const ::testing::TestParamInfo<TopologyCase>& Info) {
      std::string Name = Info.param.Name;
      for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
      return Name;
    });

TEST_F(CNSurfaceEntityTest, TheLocationIsTheMidpointOfTheClosestPolylinePoints) {
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {1, 1, 0}});
  CNEntityAddCurve(Doc, "B", {{1, 1.1, 0}, {2, 1, 0}});
  TGeoCNSurface* S = AddSurface("S1", {"A", "B"});
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  ASSERT_EQ(1, Errors.Count());
  TCNTopologyErrorLocation* L = Errors.GetError(0);
  EXPECT_EQ("A", L->Curve1()->Name());
  EXPECT_EQ("B", L->Curve2()->Name());
  EXPECT_NEAR(1.0, L->Position().X, 0.01);
  EXPECT_NEAR(1.05, L->Position().Y, 0.01);
  EXPECT_NEAR(0.01, L->Distance(), 0.0005);
  EXPECT_EQ(nullptr, Errors.GetError(1));
}

TEST_F(CNSurfaceEntityTest, AttachedCurvesAreNoErrors) {
  // A bead end on the other curve, and two curves through the same vertex of a third one.
  TGeoCNCurve* H = CNEntityAddCurve(Doc, "H", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  TGeoCNCurve* Bead = CNEntityAddCurve(Doc, "Bead", {});
  CNEntityAddBead(*Bead, "H", 0, 0.5);
  Bead->CNCurve().Add(TMVector{0.5, 1, 0});
  TGeoCNCurve* V1 = CNEntityAddCurve(Doc, "V1", {});
  CNEntityAddVertex(*V1, "H", 1);
  V1->CNCurve().Add(TMVector{1, 1, 0});
  TGeoCNCurve* V2 = CNEntityAddCurve(Doc, "V2", {});
  CNEntityAddVertex(*V2, "H", 1);
  V2->CNCurve().Add(TMVector{1, -1, 0});
  TGeoCNSurface* S = AddSurface("S1", {"H", "Bead"});
  TGeoCNSurface* Shared = AddSurface("S2", {"V1", "V2"});
  Settle();
  TCNTopologyErrors Errors;
  Errors.Check(S->Surface(), 0.05);
  EXPECT_EQ(0, Errors.Count());
  EXPECT_TRUE(TCNTopologyErrors::CurvesConnected(&Bead->CNCurve(), &H->CNCurve()));
  EXPECT_FALSE(TCNTopologyErrors::CurvesConnected(&H->CNCurve(), &Bead->CNCurve()));
  Errors.Check(Shared->Surface(), 0.05);
  EXPECT_EQ(0, Errors.Count());
  EXPECT_TRUE(TCNTopologyErrors::CurvesConnected(&V1->CNCurve(), &V2->CNCurve()));
}

TEST_F(CNSurfaceEntityTest, FewerThanTwoCurvesGiveNoLocation) {
  CNEntityAddCurve(Doc, "A", {{0, 0, 0}, {1, 0, 0}});
  TGeoCNSurface* S = AddSurface("S1", {"A"});
  Settle();
  S->Errors().Check(S->Surface(), 0.05);
  EXPECT_EQ(0, S->Errors().Count());
}

} // namespace
