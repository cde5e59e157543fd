#include "exchange/ship/IoShipGEN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceEntities.h"
#include "exchange/ship/SurfaceExchangeFixtures.h"
#include "exchange/ship/SurfaceTextLines.h"
#include "foundation/Exception.h"
#include "foundation/TestSupport.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"

namespace shipgen_tests {

using namespace hulvane;
using namespace surface_exchange_tests;

// A patch's point lines "(i,j) x y z" for a net, skipping the points AOmit picks.
std::string PointLines(const Net& ANet, bool (*AOmit)(int, int) = nullptr) {
  std::string Text;
  for (size_t I = 0; I < ANet.size(); ++I)
    for (size_t J = 0; J < ANet[I].size(); ++J) {
      if (AOmit != nullptr && AOmit(static_cast<int>(I), static_cast<int>(J))) continue;
      const TMVector& P = ANet[I][J];
      Text += FormatWithDecimalPoint("  (%d,%d)  %.17g %.17g %.17g\n", static_cast<int>(I), static_cast<int>(J), P.X, P.Y, P.Z);
    }
  return Text;
}

// A net of NP + 1 by NS + 1 points of a curved patch.
Net PatchNet(int NP, int NS, double ASeed) {
  Net Result(static_cast<size_t>(NP + 1));
  for (int I = 0; I <= NP; ++I)
    for (int J = 0; J <= NS; ++J)
      Result[static_cast<size_t>(I)].push_back(
          TMVector{10.0 * I + ASeed, 3 * std::cos(J * 0.7 + ASeed) + 0.2 * I * J, 2.0 * J - std::sin(I + ASeed)});
  return Result;
}

std::vector<std::unique_ptr<TBSplineSurface>> Read(const std::string& AText) {
  std::vector<std::unique_ptr<TBSplineSurface>> Patches;
  ReadShipGENPatches(SplitSurfaceTextLines(AText),
                     [&](std::unique_ptr<TBSplineSurface> APatch) { Patches.push_back(std::move(APatch)); });
  return Patches;
}

TEST(ShipGENImport, PatchesAreBezierNetsCarryingTheirSizesOn) {
  const Net First = PatchNet(3, 3, 0.3), Second = PatchNet(3, 3, 1.9), Third = PatchNet(1, 2, 0.8);
  // Lower-case keywords, a line the patch does not know, a second patch without NS and NP, a
  // third with its own, and lines outside patches.
  const std::string Text = "ShipGEN export\nparche\n  ns 3\n  Np 3\n  NOMBRE casco\npuntos\n" + PointLines(First) +
                           "  comment inside the list\n/puntos\n/parche\nbetween patches\nPARCHE\nPUNTOS\n" +
                           PointLines(Second) + "/PUNTOS\n/PARCHE\nPARCHE\nNS 2\nNP 1\nPUNTOS\n" + PointLines(Third) +
                           "/PUNTOS\n/PARCHE\n";
  const std::vector<std::unique_ptr<TBSplineSurface>> Patches = Read(Text);
  ASSERT_EQ(Patches.size(), 3u);
  // NS = NP = 3: a 4 x 4 net of order 4 both ways, a bicubic Bezier patch.
  ExpectSurfaceThrough(*Patches[0], First, 4, 4);
  ExpectSurfaceThrough(*Patches[1], Second, 4, 4);
  // NP runs in U, NS in V.
  ExpectSurfaceThrough(*Patches[2], Third, 2, 3);
}

TEST(ShipGENImport, PointsNotListedStayWhereTheNetMadeThem) {
  const Net Full = PatchNet(2, 2, 0.5);
  const std::string Text = "PARCHE\nNS 2\nNP 2\nPUNTOS\n" +
                           PointLines(Full, [](int I, int J) { return I == 1 && J == 2; }) + "/PUNTOS\n/PARCHE\n";
  const std::vector<std::unique_ptr<TBSplineSurface>> Patches = Read(Text);
  ASSERT_EQ(Patches.size(), 1u);
  Net Expected = Full;
  Expected[1][2] = TMVector{0, 0, 0};
  ExpectSurfaceThrough(*Patches[0], Expected, 3, 3);
  EXPECT_EQ(Patches[0]->Count(), 9);
}

TEST(ShipGENImport, IndicesOutsideTheNetAndBadNumbersNameTheirLine) {
  const std::string Head = "PARCHE\nNS 2\nNP 1\nPUNTOS\n(0,0) 1 2 3\n";
  const struct {
    std::string Line;
    std::string Message;
  } Cases[] = {
      {"(2,0) 1 2 3", "ShipGEN Format Error (Line 6): the point (2,0) lies outside the patch of NP 1 and NS 2"},
      {"(0,3) 1 2 3", "ShipGEN Format Error (Line 6): the point (0,3) lies outside the patch of NP 1 and NS 2"},
      {"(-1,0) 1 2 3", "ShipGEN Format Error (Line 6): the point (-1,0) lies outside the patch of NP 1 and NS 2"},
      {"(0,x) 1 2 3", "ShipGEN Format Error (Line 6): the point index (0,x) is no pair of whole numbers"},
      {"(0,1 1 2 3", "ShipGEN Format Error (Line 6): a point line needs \"(i, j)\" before its coordinates"},
      {"(0,1) 1 2", "ShipGEN Format Error (Line 6): a point needs three coordinates"},
      {"(0,1) 1 zwei 3", "ShipGEN Format Error (Line 6): Unable to convert string to number (zwei)"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(MessageOf([&] { Read(Head + C.Line + "\n/PUNTOS\n/PARCHE\n"); }), C.Message) << C.Line;
  EXPECT_EQ(MessageOf([&] { Read("PARCHE\nNS -1\n"); }), "ShipGEN Format Error (Line 2): NS -1 must lie between 0 and 31");
  EXPECT_EQ(MessageOf([&] { Read("PARCHE\nnp 40000\n"); }), "ShipGEN Format Error (Line 2): NP 40000 must lie between 0 and 31");
  EXPECT_EQ(MessageOf([&] { Read("PARCHE\nNS\n"); }), "ShipGEN Format Error (Line 2): NS is not a whole number (\"\")");
  // Decimal commas read as points.
  const std::vector<std::unique_ptr<TBSplineSurface>> Comma = Read("PARCHE\nNS 1\nNP 1\nPUNTOS\n(1,1) 1,5 2 -0,25\n/PUNTOS\n/PARCHE\n");
  ASSERT_EQ(Comma.size(), 1u);
  ExpectVector(TMVector{1.5, 2, -0.25}, Comma[0]->VectorAt(1, 1));
}

class ShipGENDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  TScratchFolder Folder;
  TGeometryInterface Doc;
};

TEST_F(ShipGENDocumentTest, AFaultTakesNoPatchInAndAnUnfinishedPatchIsNotAdded) {
  const Net First = PatchNet(3, 3, 0.1), Second = PatchNet(3, 3, 0.4);
  const std::string Good = "PARCHE\nNS 3\nNP 3\nPUNTOS\n" + PointLines(First) + "/PUNTOS\n/PARCHE\n";
  // The file ends inside the second patch's point list, then inside a patch after its list.
  for (const std::string& Tail : {"PARCHE\nPUNTOS\n" + PointLines(Second), "PARCHE\nPUNTOS\n" + PointLines(Second) + "/PUNTOS\n"}) {
    TGeometryInterface Target;
    ImportShipGEN(Folder.Write("cut.pla", Good + Tail), Target);
    ASSERT_EQ(Target.Count(), 1);
    ExpectSurfaceThrough(static_cast<TGeoBSurf*>(Target.GetObject(0))->Surface(), First, 4, 4);
  }
  // A point outside the second net fails the import naming its line; the first patch does not
  // stay either: an import is all or nothing.
  const std::string Bad = Good + "PARCHE\nPUNTOS\n(0,0) 1 2 3\n(4,0) 1 2 3\n/PUNTOS\n/PARCHE\n";
  EXPECT_EQ(MessageOf([&] { ImportShipGEN(Folder.Write("bad.pla", Bad), Doc); }),
            "ShipGEN Format Error (Line 26): the point (4,0) lies outside the patch of NP 3 and NS 3");
  EXPECT_EQ(Doc.Count(), 0);
}

} // namespace shipgen_tests
