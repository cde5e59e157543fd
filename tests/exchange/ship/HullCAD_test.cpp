#include "exchange/ship/IoHullCAD.h"

#include <gtest/gtest.h>

#include <array>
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

namespace hullcad_tests {

using namespace hulvane;
using namespace surface_exchange_tests;
using Row = std::vector<std::array<double, 3>>; // a, b, c as written, in millimetres

// A file as HullCAD writes it: seven lines of its own, the order, four more, the rows.
std::string HullCADText(int AOrder, const std::vector<Row>& ARows) {
  std::string Text = "HULLCAD HULL FILE\r\nDesign 12\r\n0 0 0\r\nunits mm\r\n1\r\n2\r\n3\r\n";
  Text += std::to_string(AOrder) + "   order of the surface\r\n";
  Text += "9\r\n10\r\n11\r\n12\r\n";
  Text += std::to_string(ARows.size()) + "\r\n";
  for (const Row& R : ARows) {
    Text += std::to_string(R.size()) + " points\r\n";
    for (const auto& P : R)
      Text += FormatWithDecimalPoint("%.3f %.3f %.3f", P[0], P[1], P[2]) + " 7 flags\r\n";
  }
  return Text;
}

// The net the file stands for, worked out from the rows directly: metres, X from the third
// number, Y from the first, Z from the second, each row back to front.
Net ExpectedNet(const std::vector<Row>& ARows) {
  Net Result;
  for (const Row& R : ARows) {
    std::vector<TMVector>& Line = Result.emplace_back();
    for (auto P = R.rbegin(); P != R.rend(); ++P) Line.push_back(TMVector{(*P)[2] / 1000, (*P)[0] / 1000, (*P)[1] / 1000});
  }
  return Result;
}

// A hull-like net: R stations of P points, each bent a little differently.
std::vector<Row> Stations(int R, int P, double ASeed) {
  std::vector<Row> Rows;
  for (int I = 0; I < R; ++I) {
    Row& Line = Rows.emplace_back();
    for (int J = 0; J < P; ++J) {
      const double Girth = static_cast<double>(J) / (P - 1);
      // Written with three decimals, so kept to three decimals here.
      auto Mm = [](double V) { return std::round(V * 1000) / 1000; };
      Line.push_back({Mm(4000 * std::sin(Girth * 1.4 + ASeed) + 17 * I), Mm(3000 * Girth * Girth - 5 * I * J),
                      Mm(2500.0 * I + 40 * J * ASeed)});
    }
  }
  return Rows;
}

std::unique_ptr<TBSplineSurface> Read(const std::string& AText) { return ReadHullCADSurface(SplitSurfaceTextLines(AText)); }

TEST(HullCADImport, PointsBecomeMetresInTheProgramsAxesAndRowsAreReversed) {
  const std::unique_ptr<TBSplineSurface> S =
      Read(HullCADText(2, {{{10, 20, 30}, {500, 600, 700}, {1000, 2000, 3000}}, {{0, 0, 4000}, {1, 1, 4000}, {2, 2, 4000}}}));
  ASSERT_EQ(S->NumU(), 2);
  ASSERT_EQ(S->NumV(), 3);
  // The row p0, p1, p2 is the surface row p2, p1, p0; 1000 2000 3000 is the point (3, 1, 2).
  ExpectVector(TMVector{3, 1, 2}, S->VectorAt(0, 0));
  ExpectVector(TMVector{0.7, 0.5, 0.6}, S->VectorAt(0, 1));
  ExpectVector(TMVector{0.03, 0.01, 0.02}, S->VectorAt(0, 2));
  EXPECT_EQ(S->OrderU(), 2);
  EXPECT_EQ(S->OrderV(), 2);
  // No rows: a surface without control points.
  const std::unique_ptr<TBSplineSurface> Empty = Read(HullCADText(4, {}));
  EXPECT_EQ(Empty->NumU(), 0);
  EXPECT_EQ(Empty->Count(), 0);
}

TEST(HullCADImport, SurfacesPassThroughTheIndependentlyComputedPoints) {
  // Two nets and orders, and a net beyond the 21 rows and 25 points the old fixed buffer held.
  const struct {
    int Rows, Points, Order;
    double Seed;
  } Cases[] = {{3, 4, 3, 0.2}, {5, 6, 4, 1.1}, {30, 40, 4, 0.5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Rows) + " x " + std::to_string(C.Points));
    const std::vector<Row> Rows = Stations(C.Rows, C.Points, C.Seed);
    const std::unique_ptr<TBSplineSurface> S = Read(HullCADText(C.Order, Rows));
    ExpectSurfaceThrough(*S, ExpectedNet(Rows), C.Order, C.Order, 1e-9);
  }
}

TEST(HullCADImport, FaultsNameTheirLine) {
  const std::string Good = HullCADText(3, Stations(3, 3, 0));
  const std::vector<std::string> Lines = SplitSurfaceTextLines(Good);
  auto With = [&](int ALine, const std::string& AText) {
    std::vector<std::string> Changed = Lines;
    Changed[static_cast<size_t>(ALine - 1)] = AText;
    return Changed;
  };
  auto Without = [&](int ACount) { return std::vector<std::string>(Lines.begin(), Lines.begin() + ACount); };
  const struct {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Message;
  } Cases[] = {
      // Rows of unequal length cannot form a net: the row and both lines are named.
      {"unequal rows", With(18, "2"), "HullCAD Format Error (Line 18): row 2 holds 2 points, but row 1 (line 14) holds 3"},
      {"a row count that is no number", With(13, "two"), "HullCAD Format Error (Line 13): the number of rows is not a whole number (\"two\")"},
      {"a negative count", With(14, "-3"), "HullCAD Format Error (Line 14): the number of points of row 1 is negative (-3)"},
      {"a point that is no number", With(16, "1.0 x2 3"), "HullCAD Format Error (Line 16): Unable to convert string to number (x2)"},
      {"a point of two numbers", With(16, "1.0 2.0"), "HullCAD Format Error (Line 16): a point needs three numbers"},
      {"order 1", With(8, "1"), "HullCAD Format Error (Line 8): the order 1 must lie between 2 and 3, the fewer of the rows and of the points in a row"},
      {"order beyond the row", With(8, "4"), "HullCAD Format Error (Line 8): the order 4 must lie between 2 and 3, the fewer of the rows and of the points in a row"},
      {"the file ends in a row", Without(20), "HullCAD Format Error (Line 21): the file ends where a point is expected"},
      {"no row count", Without(12), "HullCAD Format Error (Line 13): the file ends where the number of rows is expected"},
      // More rows announced than the file holds costs only what the file holds.
      {"a count the file does not hold", With(13, "2000000000"),
       "HullCAD Format Error (Line 26): the file ends where the number of points of row 4 is expected"},
  };
  for (const auto& C : Cases) EXPECT_EQ(MessageOf([&] { ReadHullCADSurface(C.Lines); }), C.Message) << C.Name;
}

class HullCADDocumentTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  TScratchFolder Folder;
  TGeometryInterface Doc;
};

TEST_F(HullCADDocumentTest, ImportAddsOneSurfaceEntityAndAFaultyFileNothing) {
  const std::vector<Row> Rows = Stations(4, 5, 0.7);
  ImportHullCAD(Folder.Write("hull.hcd", HullCADText(4, Rows)), Doc);
  ASSERT_EQ(Doc.Count(), 1);
  auto* Entity = dynamic_cast<TGeoBSurf*>(Doc.GetObject(0));
  ASSERT_NE(Entity, nullptr);
  ExpectSurfaceThrough(Entity->Surface(), ExpectedNet(Rows), 4, 4);

  std::vector<Row> Uneven = Rows;
  Uneven[2].pop_back();
  const std::string Message = MessageOf([&] { ImportHullCAD(Folder.Write("uneven.hcd", HullCADText(4, Uneven)), Doc); });
  EXPECT_NE(Message.find("row 3 holds 4 points"), std::string::npos) << Message;
  EXPECT_NE(MessageOf([&] { ImportHullCAD(Folder.PathOf("absent.hcd"), Doc); }).find("Cannot open file"), std::string::npos);
  EXPECT_EQ(Doc.Count(), 1);
}

} // namespace hullcad_tests
