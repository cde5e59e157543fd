/*
 * Checks tables of offsets from the piercing of surfaces to the written report. A test fills the
 * station sets, adds grids for pairs of station families and calls Generate, which runs lines
 * through the surface and stores the hits in the grid cells; stations have to be in place before
 * that call. Surfaces with known formulas supply the expected numbers. Tests of grids, drawing and
 * reports often skip Generate and fill or size the cells by hand. The last groups cover the report
 * style and the text form of a table, both written and read back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drawings/TableOfOffsets.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/Progress.h"
#include "foundation/ZtDataGrid.h"
#include "kernel/SurfaceList.h"
#include "support/RecordingGraphics.h"
#include "SizedDataGrid.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;
using testing::TSizedGrid;

// A hull side over u, v in [0, 1]: x = L u, z = T v and the half-breadth
// y = B (1 - xi^2) g(zeta), xi = 2 u - 1, zeta = v, g = 1 - (1 - zeta)^2 / 2. Its sections,
// buttocks and waterlines all have closed forms, so every offset can be checked by hand.
class THullPatch : public TSurface {
public:
  THullPatch(double AL, double AB, double AT) : L(AL), B(AB), T(AT) {}
  double L, B, T;

  // Rises from 0.5 at zeta = 0 to 1 at zeta = 1. A section therefore has half-breadths between
  // half and all of its breadth at the top, and those are the limits Height tests against.
  static double G(double Zeta) { return 1 - 0.5 * (1 - Zeta) * (1 - Zeta); }
  TMVector Fuv(double U, double V) override {
    const double Xi = 2 * U - 1;
    return {L * U, B * (1 - Xi * Xi) * G(V), T * V};
  }
  TSurfaceDerivatives Derivatives(double U, double V) override {
    const double Xi = 2 * U - 1;
    TSurfaceDerivatives D;
    D.Q = Fuv(U, V);
    // These are derivatives by the parameters, not by the coordinates: xi changes by 2 per unit of
    // u, which makes the derivative of 1 - xi^2 equal to -4 xi.
    D.Qu = {L, -4 * B * Xi * G(V), 0};
    D.Qv = {0, B * (1 - Xi * Xi) * (1 - V), T};
    return D;
  }

  // The independent answers: the half-breadth at (x, z), the height at (x, y) and the lengths at
  // (y, z); nothing where the line misses the patch.
  std::optional<double> HalfBreadth(double X, double Z) const {
    // For L = 40, B = 6, T = 3 the point x = 20, z = 1.5 has xi = 0 and g = 0.875, so the
    // half-breadth is 5.25.
    const double Xi = 2 * X / L - 1;
    return B * (1 - Xi * Xi) * G(Z / T);
  }
  std::optional<double> Height(double X, double Y) const {
    const double Xi = 2 * X / L - 1;
    // R is the value g must have at the wanted height. Solving g for zeta gives 1 - sqrt(2 (1 -
    // R)); R = 0.875 leads to 1 - 0.5, half the height T. Outside 0.5 to 1 the buttock passes
    // below or beyond the section.
    const double R = Y / (B * (1 - Xi * Xi));
    if (R < 0.5 || R > 1) return std::nullopt;
    return T * (1 - std::sqrt(2 * (1 - R)));
  }
  // How far the point of the hull moves along X for a unit miss of the line along X at (x, z) in
  // Y or Z: (1 + |dy/dz|) / |dy/dx|.
  double LengthPerBreadth(double X, double Z) const {
    const double Xi = 2 * X / L - 1;
    const double DyDx = -4 * B * Xi * G(Z / T) / L;
    const double DyDz = B * (1 - Xi * Xi) * (1 - Z / T) / T;
    // The result grows without bound towards the middle of the length, where the waterline runs
    // parallel to X and DyDx goes to 0.
    return (1 + std::fabs(DyDz)) / std::fabs(DyDx);
  }
  std::vector<double> Lengths(double Y, double Z) const {
    // Q is xi squared, so a negative value means that the buttock lies outside the waterline.
    // Otherwise the two roots lie symmetrically about L / 2 and come in ascending order, the order
    // in which a cell keeps its values. With L = 40, B = 6, T = 3, y = 2.7 and z = 1.5 they are
    // about 6.06 and 33.94.
    const double Q = 1 - Y / (B * G(Z / T));
    if (Q < 0) return {};
    const double Xi = std::sqrt(Q);
    return {L * (1 - Xi) / 2, L * (1 + Xi) / 2};
  }
};

// An arched roof across a tunnel: x = L v, y = W u, z = Z0 + A sin(pi u). A line across it at a
// height below the crown pierces it twice.
class TTunnelRoof : public TSurface {
public:
  // The edges of the roof stand at height 1 and its crown at 3, so the waterlines 2 and 2.5 of the
  // tunnel test both cross the arch twice.
  double L = 10, W = 4, Z0 = 1, A = 2;
  TMVector Fuv(double U, double V) override { return {L * V, W * U, Z0 + A * std::sin(std::numbers::pi * U)}; }
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    D.Q = Fuv(U, V);
    D.Qu = {0, W, A * std::numbers::pi * std::cos(std::numbers::pi * U)};
    D.Qv = {L, 0, 0};
    return D;
  }
};

// The plane z = 0.5 x + 0.25 y + 1 over [0, 4] x [0, 4].
class TSlope : public TSurface {
public:
  // U and V are simply X / 4 and Y / 4, and flat triangles between samples lie on the plane
  // itself. Position and parameters of a hit can therefore be checked to 1e-9.
  TMVector Fuv(double U, double V) override { return {4 * U, 4 * V, 0.5 * 4 * U + 0.25 * 4 * V + 1}; }
  TSurfaceDerivatives Derivatives(double U, double V) override {
    TSurfaceDerivatives D;
    D.Q = Fuv(U, V);
    D.Qu = {4, 0, 2};
    D.Qv = {0, 4, 1};
    return D;
  }
};

// A surface collapsed into one point, whose derivatives all vanish; it records every parameter
// pair the refinement asks for.
class TCollapsed : public TSurface {
public:
  std::vector<std::pair<double, double>> Asked;
  TMVector Fuv(double, double) override { return {1, 2, 3}; }
  TSurfaceDerivatives Derivatives(double U, double V) override {
    // Only this method records, as the refinement needs derivatives at each parameter pair it
    // tries; plain sampling through Fuv leaves no trace.
    Asked.emplace_back(U, V);
    TSurfaceDerivatives D;
    D.Q = {1, 2, 3};
    return D;
  }
};

// Keeps the reported values and messages in order, so that a test can check their number, their
// order and that each begin has its end. It never asks to cancel, so a run goes through to its
// last line.
class TRecordingProgress : public IProgress {
public:
  std::vector<int32_t> Values;
  std::vector<std::string> Messages;
  std::string Caption;
  int Begun = 0, Ended = 0;
  int32_t GetProgress() override { return Values.empty() ? 0 : Values.back(); }
  void SetProgress(int32_t V) override { Values.push_back(V); }
  std::string GetMessage() override { return Messages.empty() ? "" : Messages.back(); }
  void SetMessage(const std::string& V) override { Messages.push_back(V); }
  std::string GetCaption() override { return Caption; }
  void SetCaption(const std::string& V) override { Caption = V; }
  bool GetCancel() override { return false; }
  void BeginProgress() override { ++Begun; }
  void EndProgress() override { ++Ended; }
};

void AddAll(TContourIntersections& Set, std::initializer_list<double> Values) {
  for (double V : Values) Set.Add(V);
}

// The three grids a table normally holds.
void AddStandardGrids(TTableOfOffsets& Table) {
  Table.Add(ciSections, ciWaterlines);
  Table.Add(ciSections, ciButtocks);
  Table.Add(ciWaterlines, ciButtocks);
}

// Copies the values in the order of the cell, which is ascending. GetOffset raises when the grid
// has no such cell, so the grid must be dimensioned.
std::vector<double> OffsetsAt(const TTooOffsetGrid& Grid, int U, int V) {
  std::vector<double> Out;
  const TTooOffset& O = Grid.GetOffset(U, V);
  for (int k = 0; k < O.Count(); ++k) Out.push_back(O.GetValue(k));
  return Out;
}

// The cell of the HTML table for the station pair (U, V) of a grid whose rows are not reversed.
std::string HtmlCell(const std::string& Html, int U, int V) {
  std::istringstream In(Html);
  std::string Line;
  // The first row holds the U stations and becomes row 0, which is why the values of V station 0
  // are in row 1. The scan counts one cell per line of text and so relies on the table writing
  // each cell on a line of its own.
  int Row = -1, Column = -1;
  while (std::getline(In, Line)) {
    if (Line.find("<tr>") != std::string::npos) {
      ++Row;
      // The leading header cell of a row brings the column to -1, so the next cell is column 0 and
      // the column number equals the U index.
      Column = -2;
    }
    if (Line.find("<th>") != std::string::npos || Line.find("<td>") != std::string::npos) ++Column;
    if (Row == V + 1 && Column == U && Line.find("<td>") != std::string::npos) {
      const size_t A = Line.find("<td>") + 4, E = Line.find("</td>");
      return Line.substr(A, E - A);
    }
  }
  // A cell that was not found gives a text that neither a number nor an empty cell can equal, so
  // the comparison in the test fails.
  return "?";
}

int Occurrences(const std::string& Text, const std::string& What) {
  int N = 0;
  for (size_t P = Text.find(What); P != std::string::npos; P = Text.find(What, P + 1)) ++N;
  return N;
}

// Formats through the C library and not through FloatToStrFixed, which gives the HTML numbers a
// second, separate source to agree with.
std::string Fixed3(double V) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.3f", V);
  return Buffer;
}

// ---------------------------------------------------------------------------------------------

TEST(TableOfOffsets, OffsetsMatchTheClosedFormHull) {
  struct Dimensions {
    double L, B, T;
  };
  const Dimensions Hulls[] = {{40, 6, 3}, {12, 2.5, 1.2}};
  for (const Dimensions& D : Hulls) {
    SCOPED_TRACE(D.L);
    THullPatch Hull(D.L, D.B, D.T);
    TTableOfOffsets Table;
    // HtmlCell and the data grid lookups below count rows from the first V station, so the default
    // reversal has to be off.
    Table.SetReverseButtockWaterlineRows(false);
    for (double F : {0.15, 0.3, 0.5, 0.7, 0.85}) Table.Sections().Add(F * Hull.L);
    for (double F : {0.2, 0.5, 0.8}) Table.Waterlines().Add(F * Hull.T);
    for (double F : {0.2, 0.45, 0.7}) Table.Buttocks().Add(F * Hull.B);
    AddStandardGrids(Table);
    Table.Generate(&Hull, nullptr);

    // Grids keep the order in which AddStandardGrids added them. The captions checked next read V
    // family "on" U family, so the first grid has sections along U.
    const TTooOffsetGrid& WS = *Table.Grids().GetGrid(0);
    const TTooOffsetGrid& BS = *Table.Grids().GetGrid(1);
    const TTooOffsetGrid& BW = *Table.Grids().GetGrid(2);
    ASSERT_EQ("Waterlines on Sections", WS.Caption());
    ASSERT_EQ("Buttocks on Sections", BS.Caption());
    ASSERT_EQ("Buttocks on Waterlines", BW.Caption());
    // The limits reach past the last station and are cut back to it, which yields the whole grid.
    const std::string HtmlWS = WS.HtmlTable({0, 100, 0, 100});
    const std::string HtmlBS = BS.HtmlTable({0, 100, 0, 100});
    const std::string HtmlBW = BW.HtmlTable({0, 100, 0, 100});
    TSizedGrid DataBS;
    BS.Populate(DataBS, 3);
    // Counts the pairs without a hit, to prove that the branch for empty cells was run. At the
    // section 0.15 L the breadth factor is 0.51, so the buttock 0.7 B gives R = 1.37 and misses.
    int Missed = 0;
    for (int i = 0; i < Table.Sections().Count(); ++i) {
      const double X = Table.Sections().GetValue(i);
      for (int j = 0; j < Table.Waterlines().Count(); ++j) {
        const double Y = *Hull.HalfBreadth(X, Table.Waterlines().GetValue(j));
        const std::vector<double> Got = OffsetsAt(WS, i, j);
        ASSERT_EQ(1u, Got.size()) << i << "," << j;
        EXPECT_NEAR(Y, Got[0], 1e-6);
        EXPECT_EQ(Fixed3(Got[0]), HtmlCell(HtmlWS, i, j));
      }
      for (int j = 0; j < Table.Buttocks().Count(); ++j) {
        const std::optional<double> Z = Hull.Height(X, Table.Buttocks().GetValue(j));
        const std::vector<double> Got = OffsetsAt(BS, i, j);
        if (!Z) {
          ++Missed;
          EXPECT_TRUE(Got.empty()) << i << "," << j;
          EXPECT_EQ("&nbsp;", HtmlCell(HtmlBS, i, j));
          EXPECT_EQ("", DataBS.Text(i + 1, j + 1));
          continue;
        }
        ASSERT_EQ(1u, Got.size()) << i << "," << j;
        EXPECT_NEAR(*Z, Got[0], 1e-6);
        EXPECT_EQ(Fixed3(Got[0]), HtmlCell(HtmlBS, i, j));
        // Column 0 and row 0 of the data grid hold the stations, hence the shift by one.
        EXPECT_EQ(FloatToStrFixed(Got[0], 3), DataBS.Text(i + 1, j + 1));
      }
    }
    EXPECT_GT(Missed, 0);
    for (int i = 0; i < Table.Waterlines().Count(); ++i)
      for (int j = 0; j < Table.Buttocks().Count(); ++j) {
        const double Y = Table.Buttocks().GetValue(j), Z = Table.Waterlines().GetValue(i);
        const std::vector<double> Want = Hull.Lengths(Y, Z);
        const std::vector<double> Got = OffsetsAt(BW, i, j);
        ASSERT_EQ(Want.size(), Got.size()) << i << "," << j;
        for (size_t k = 0; k < Want.size(); ++k) {
          // A piercing counts as found within 1e-6 of its line; along a line that crosses the hull
          // at a shallow angle that is 1e-6 times the run of the hull per unit of breadth.
          const double Spread = Hull.LengthPerBreadth(Want[k], Z);
          // The numbers for L = 40, B = 6, z = T / 2 and y = 0.7 B: xi is 0.447, the slopes are
          // 0.235 along X and 0.8 along Z, so Spread is about 7.7 and the tolerance 7.7e-6.
          EXPECT_NEAR(Want[k], Got[k], 1e-6 * std::max(1.0, Spread)) << i << "," << j;
        }
        // This happens for the buttock 0.7 B on the waterline 0.2 T, where g is 0.68 and the hull
        // is narrower than the buttock.
        if (Want.empty()) EXPECT_EQ("&nbsp;", HtmlCell(HtmlBW, i, j));
        else EXPECT_EQ(Fixed3(Got[0]) + "<br>" + Fixed3(Got[1]), HtmlCell(HtmlBW, i, j));
      }
  }
}

TEST(TableOfOffsets, SurfaceListsAreMeasuredThroughEveryMember) {
  // Two hull sides of different breadth over the same length: each line pierces both.
  THullPatch Fore(10, 2, 1), Aft(10, 3, 1);
  TSurfaces List;
  List.Add(&Fore);
  List.Add(&Aft);
  TTableOfOffsets Table;
  AddAll(Table.Sections(), {2.5, 5});
  AddAll(Table.Waterlines(), {0.5});
  Table.Add(ciSections, ciWaterlines);
  Table.Generate(&List, nullptr);
  for (int i = 0; i < 2; ++i) {
    const double X = Table.Sections().GetValue(i);
    const std::vector<double> Got = OffsetsAt(*Table.Grids().GetGrid(0), i, 0);
    ASSERT_EQ(2u, Got.size());
    // The cell sorts its values, so the narrower surface comes first whatever the order of the
    // list. At x = 5 the two half-breadths are 1.75 and 2.625.
    EXPECT_NEAR(*Fore.HalfBreadth(X, 0.5), Got[0], 1e-6);
    EXPECT_NEAR(*Aft.HalfBreadth(X, 0.5), Got[1], 1e-6);
  }
}

TEST(TableOfOffsets, OtherObjectsLeaveDimensionedEmptyGrids) {
  TTableOfOffsets Table;
  AddAll(Table.Sections(), {1, 2, 3});
  AddAll(Table.Waterlines(), {0.5, 1});
  Table.Add(ciSections, ciWaterlines);
  TRecordingProgress Progress;
  // A contour set is an object that Generate accepts but cannot pierce. The grid still takes its
  // size from the stations, and the progress is still begun and ended.
  TContours NotASurface;
  Table.Generate(&NotASurface, &Progress);
  const TTooOffsetGrid& Grid = *Table.Grids().GetGrid(0);
  EXPECT_EQ(3, Grid.CountU());
  EXPECT_EQ(2, Grid.CountV());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(0, Grid.GetOffset(i, j).Count());
  EXPECT_EQ(1, Progress.Begun);
  EXPECT_EQ(1, Progress.Ended);
}

TEST(TableOfOffsets, AFamilyPairedWithItselfStaysEmpty) {
  THullPatch Hull(40, 6, 3);
  TTableOfOffsets Table;
  AddAll(Table.Sections(), {10, 20});
  AddAll(Table.Waterlines(), {1.5});
  // Two planes of one family are parallel and have no common line, so there is nothing to pierce.
  // The grid is still sized 2 by 2 and must not disturb the grid after it.
  Table.Add(ciSections, ciSections);
  Table.Add(ciSections, ciWaterlines);
  TRecordingProgress Progress;
  ASSERT_NO_THROW(Table.Generate(&Hull, &Progress));
  const TTooOffsetGrid& Same = *Table.Grids().GetGrid(0);
  EXPECT_EQ(2, Same.CountU());
  EXPECT_EQ(2, Same.CountV());
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(0, Same.GetOffset(i, j).Count());
  EXPECT_NEAR(*Hull.HalfBreadth(20, 1.5), OffsetsAt(*Table.Grids().GetGrid(1), 1, 0).at(0), 1e-6);
  ASSERT_FALSE(Progress.Values.empty());
  // The progress has to reach its end even though one of the two grids ran no line.
  EXPECT_EQ(100, Progress.Values.back());
}

TEST(TableOfOffsets, OversizedGridsRaiseAndEndTheProgress) {
  // Two station sets of a size a file may hold, whose product no table can measure.
  THullPatch Hull(40, 6, 3);
  TTableOfOffsets Table;
  // An integer third argument is a number of intervals, so this makes 20001 stations. With the 101
  // waterlines the grid would need 2,020,101 cells.
  Table.Sections().Add(0, 40, 20000);
  Table.Waterlines().Add(0, 3, 100);
  Table.Add(ciSections, ciWaterlines);
  TRecordingProgress Progress;
  EXPECT_THROW(Table.Generate(&Hull, &Progress), Exception);
  // The exception comes before the grid takes its size, so no half-built grid is left behind.
  EXPECT_EQ(0, Table.Grids().GetGrid(0)->CountU());
  // Compares the two counts and not fixed numbers: whether or not the progress was begun before
  // the exception, it must not stay open.
  EXPECT_EQ(Progress.Begun, Progress.Ended);
}

TEST(TableOfOffsets, StandardGridsRunOneLinePerStationPair) {
  THullPatch Hull(40, 6, 3);
  TTableOfOffsets Table;
  Table.Sections().Add(0.5, 39.5, 40);
  Table.Waterlines().Add(0.25, 2.75, 10);
  Table.Buttocks().Add(0.25, 5.75, 10);
  ASSERT_EQ(41, Table.Sections().Count());
  ASSERT_EQ(11, Table.Waterlines().Count());
  ASSERT_EQ(11, Table.Buttocks().Count());
  AddStandardGrids(Table);
  TRecordingProgress Progress;
  Table.Generate(&Hull, &Progress);
  // One progress value for each station pair: 41 * 11 + 41 * 11 + 11 * 11 = 1023.
  EXPECT_EQ(1023u, Progress.Values.size());
  EXPECT_EQ(100, Progress.Values.back());
  EXPECT_TRUE(std::is_sorted(Progress.Values.begin(), Progress.Values.end()));
  EXPECT_EQ("Table of Offsets", Progress.Caption);
  // One message per grid in the order of adding. It names the U family first, whereas a grid
  // caption names the V family first.
  EXPECT_EQ((std::vector<std::string>{"Sections / Waterlines", "Sections / Buttocks", "Waterlines / Buttocks"}),
            Progress.Messages);
  EXPECT_EQ(1, Progress.Begun);
  EXPECT_EQ(1, Progress.Ended);
}

// ---------------------------------------------------------------------------------------------
// Piercing one sampled surface

TEST(SurfaceMesh, LinesThroughSamplesAndDiagonalsPierceOnce) {
  TSlope Slope;
  TSurfaceMesh Mesh(&Slope, 4, 4); // samples every 1.0 in X and Y
  struct Case {
    const char* Name;
    double X, Y;
  };
  const Case Cases[] = {
      {"inner sample point", 2, 2},     {"border sample point", 0, 3},  {"corner sample point", 4, 4},
      {"on a cell diagonal", 1.5, 1.5}, {"on a cell edge", 2, 2.5},     {"inside a triangle", 2.75, 1.25},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The line is a point and a direction. As the direction has length 1, T is the distance from z
    // = -10: above (2, 2) the plane is at 2.5, so T is 12.5.
    auto Hits = Mesh.Intersection({{C.X, C.Y, -10}, {0, 0, 1}}, nullptr);
    ASSERT_TRUE(Hits);
    // At a sample point or on an edge several triangles share the piercing. Each may report it,
    // and the mesh has to merge the reports into one.
    ASSERT_EQ(1, Hits->Count());
    const TLineSurfaceIntersection& H = *Hits->First();
    EXPECT_NEAR(0.5 * C.X + 0.25 * C.Y + 1, H.Position.Z, 1e-9);
    EXPECT_NEAR(H.Position.Z + 10, H.T, 1e-9);
    EXPECT_NEAR(C.X / 4, H.U, 1e-9);
    EXPECT_NEAR(C.Y / 4, H.V, 1e-9);
    EXPECT_EQ(&Slope, H.Surface);
  }
}

TEST(SurfaceMesh, BorderGrazingAndMissingLines) {
  TSlope Slope;
  TSurfaceMesh Mesh(&Slope, 4, 4);
  // A line in the plane of the surface along its first V edge (y = 0): the triangles are seen
  // edge on; the border edge test finds it.
  auto Along = Mesh.Intersection({{-5, 0, 0.5 * -5 + 1}, {1, 0, 0.5}}, nullptr);
  ASSERT_TRUE(Along);
  // The number of hits along the edge is left open; each of them only has to lie on the line.
  for (int k = 0; k < Along->Count(); ++k) EXPECT_LT(DistanceFromPointToLine(Along->GetIntersection(k)->Position, {{-5, 0, -1.5}, {1, 0, 0.5}}), 1e-4);
  // Beside the patch: nothing, as nil rather than an empty list.
  EXPECT_FALSE(Mesh.Intersection({{5, 2, -10}, {0, 0, 1}}, nullptr));
  EXPECT_FALSE(Mesh.Intersection({{2, -0.01, -10}, {0, 0, 1}}, nullptr));
  // A direction of length zero defines no line and raises, which differs from the nil result of a
  // line that misses.
  EXPECT_THROW(Mesh.Intersection({{2, 2, 0}, {0, 0, 0}}, nullptr), Exception);
}

TEST(SurfaceMesh, SingularRefinementEndsTheCandidateInsideTheBox) {
  TCollapsed Point;
  TSurfaceMesh Mesh(&Point, 3, 3);
  // Through the point: every candidate stops at once and stays, collapsing into one.
  auto Hits = Mesh.Intersection({{1, 2, -4}, {0, 0, 1}}, nullptr);
  ASSERT_TRUE(Hits);
  EXPECT_EQ(1, Hits->Count());
  // The line starts at z = -4 and the point is at z = 3, which makes T = 7.
  EXPECT_NEAR(7, Hits->First()->T, 1e-12);
  // Beside it within 1e-4 the candidate stays where its refinement stopped; further away it is
  // dropped.
  auto Near = Mesh.Intersection({{1.00005, 2, -4}, {0, 0, 1}}, nullptr);
  ASSERT_TRUE(Near);
  EXPECT_EQ(1, Near->Count());
  // The hit carries the position on the surface, x = 1, and not the 1.00005 of the line.
  EXPECT_DOUBLE_EQ(1, Near->First()->Position.X);
  EXPECT_FALSE(Mesh.Intersection({{1.0002, 2, -4}, {0, 0, 1}}, nullptr));
  // A step solved from vanishing derivatives would divide by zero. These checks show that the
  // refinement asked for finite parameters within 0 to 1 and nothing else.
  for (const auto& [U, V] : Point.Asked) {
    EXPECT_TRUE(std::isfinite(U) && std::isfinite(V));
    EXPECT_GE(U, 0);
    EXPECT_LE(U, 1);
    EXPECT_GE(V, 0);
    EXPECT_LE(V, 1);
  }
  // Without this the loop above would also pass if no refinement had taken place.
  EXPECT_FALSE(Point.Asked.empty());
}

TEST(SurfaceMesh, BuildsTheSampleNetAndDrawsIt) {
  THullPatch Hull(40, 6, 3);
  TSurfaceMesh Mesh(&Hull, sdoHigh, 1);
  ASSERT_EQ(33, Mesh.CountU());
  ASSERT_EQ(33, Mesh.CountV());
  EXPECT_DOUBLE_EQ(0, Mesh.MinU());
  EXPECT_DOUBLE_EQ(1, Mesh.MaxV());
  // With 33 samples there are 32 intervals, so sample 8 is at u = 8 / 32 = 0.25 and sample 16 at v
  // = 0.5.
  const TSurfacePoint P = Mesh.GetPoint(8, 16);
  EXPECT_DOUBLE_EQ(0.25, P.U);
  EXPECT_DOUBLE_EQ(0.5, P.V);
  EXPECT_NEAR(10, P.P.X, 1e-12);
  EXPECT_NEAR(*Hull.HalfBreadth(10, 1.5), P.P.Y, 1e-12);
  EXPECT_NEAR(0, Mesh.Size().MinX, 1e-12);
  EXPECT_NEAR(40, Mesh.Size().MaxX, 1e-12);
  // The box reaches the full breadth because a sample falls exactly on the widest point, u = 0.5
  // and v = 1.
  EXPECT_NEAR(6, Mesh.Size().MaxY, 1e-12);
  EXPECT_THROW(Mesh.GetPoint(33, 0), Exception);
  RecordingGraphics View;
  Mesh.Draw(View);
  // One strip for each sample row in both directions, 33 + 33. The first 33 run along V at a fixed
  // U, the others along U at a fixed V, as the end points below show.
  ASSERT_EQ(66, View.Count(RecordingGraphics::kStrip));
  EXPECT_EQ(33u, View.Items[0].Points.size());
  EXPECT_NEAR(Mesh.GetPoint(0, 32).P.Z, View.Items[0].Points.back().Z, 1e-12);
  EXPECT_NEAR(Mesh.GetPoint(32, 0).P.X, View.Items[33].Points.back().X, 1e-12);
}

TEST(SurfaceMeshs, SkipsMeshesWhoseBoxTheLineMissesAndMergesTheRest) {
  THullPatch A(10, 2, 1), B(10, 2, 1);
  TSurfaces Two;
  Two.Add(&A);
  Two.Add(&B);
  TSurfaceMeshs Meshes(Two, sdoHigh);
  ASSERT_EQ(2, Meshes.Count());
  // An index outside the list gives a null pointer, unlike GetPoint of a mesh, which raises.
  EXPECT_EQ(nullptr, Meshes.GetSurface(2));
  EXPECT_EQ(nullptr, Meshes.GetSurface(-1));
  // The same surface twice: its piercing appears once.
  auto Hits = Meshes.Intersection({{5, 0, 0.5}, {0, 1, 0}});
  ASSERT_TRUE(Hits);
  // A and B are two objects with the same shape, so the hits are merged by where they lie and not
  // by which surface they belong to.
  EXPECT_EQ(1, Hits->Count());
  // The line runs at z = 5, above the top of both boxes at z = 1.
  EXPECT_FALSE(Meshes.Intersection({{5, 0, 5}, {0, 1, 0}}));
}

TEST(SurfaceMesh, TunnelSectionsGiveTwoOffsetsInOneCell) {
  TTunnelRoof Roof;
  TTableOfOffsets Table;
  Table.SetReverseButtockWaterlineRows(false);
  AddAll(Table.Sections(), {2.5, 5});
  AddAll(Table.Waterlines(), {2, 2.5});
  Table.Add(ciSections, ciWaterlines);
  Table.Generate(&Roof, nullptr);
  const TTooOffsetGrid& Grid = *Table.Grids().GetGrid(0);
  for (int j = 0; j < 2; ++j) {
    const double Z = Table.Waterlines().GetValue(j);
    // Solves the arch for y: at z = 2 the sine is 0.5, so the first hit is 4 / 6 = 0.667 and the
    // second mirrors it at 3.333.
    const double Y1 = Roof.W * std::asin((Z - Roof.Z0) / Roof.A) / std::numbers::pi, Y2 = Roof.W - Y1;
    const std::vector<double> Got = OffsetsAt(Grid, 1, j);
    ASSERT_EQ(2u, Got.size());
    EXPECT_NEAR(Y1, Got[0], 1e-6);
    EXPECT_NEAR(Y2, Got[1], 1e-6);
    TSizedGrid Data;
    Grid.Populate(Data, 4);
    // Two values in one cell are separated by a line break in the data grid and by a "<br>" in the
    // HTML table. The data grid shows section index 1 in column 2.
    EXPECT_EQ(FloatToStrFixed(Y1, 4) + "\r\n" + FloatToStrFixed(Y2, 4), Data.Text(2, j + 1));
    EXPECT_EQ(Fixed3(Y1) + "<br>" + Fixed3(Y2), HtmlCell(Grid.HtmlTable({0, 1, 0, 1}), 1, j));
  }
}

// ---------------------------------------------------------------------------------------------
// Offsets and grids

TEST(TooOffset, KeepsSortedValuesApartByTheTolerance) {
  struct Case {
    std::vector<double> Added;
    std::vector<double> Held;
  };
  // A value closer than 1e-4 to one already held is dropped and the earlier one stays unchanged:
  // 0.99995 adds nothing to 1.0, while 1.0002 is far enough away to be kept.
  const Case Cases[] = {
      {{1.0, 0.5}, {0.5, 1.0}},
      {{1.0, 1.00005}, {1.0}},
      {{1.0, 0.99995, 1.0002}, {1.0, 1.0002}},
      {{3, -1, 2}, {-1, 2, 3}},
  };
  for (const Case& C : Cases) {
    TTooOffset O;
    for (double V : C.Added) O.Add(V);
    ASSERT_EQ(static_cast<int>(C.Held.size()), O.Count());
    for (size_t k = 0; k < C.Held.size(); ++k) EXPECT_DOUBLE_EQ(C.Held[k], O.GetValue(static_cast<int>(k)));
  }
  TTooOffset O;
  O.Add(1.0);
  // The lookup uses the same tolerance, tested just inside and just outside of 1e-4.
  EXPECT_EQ(0, O.IndexOf(1.00009));
  EXPECT_EQ(-1, O.IndexOf(1.00011));
  EXPECT_THROW(O.GetValue(1), Exception);
}

// A grid of 3 sections by 2 waterlines whose cell (u, v) holds 10 u + v.
struct TFilledTable {
  TTableOfOffsets Table;
  TTooOffsetGrid* Grid;
  TFilledTable() {
    AddAll(Table.Sections(), {1, 2, 3});
    AddAll(Table.Waterlines(), {0.5, 1.5});
    Grid = Table.Add(ciSections, ciWaterlines);
    // The cells are sized and filled by hand, so these tests depend on no surface. Counts must
    // agree with the stations added above for the grid to show completely. Cell (2, 1) holds 21,
    // so a value tells where it belongs.
    Grid->SetDimensions(3, 2);
    for (int u = 0; u < 3; ++u)
      for (int v = 0; v < 2; ++v) Grid->GetOffset(u, v).Add(10 * u + v);
  }
};

TEST(TooOffsetGrid, FlippingTwiceRestoresTheGrid) {
  TFilledTable F;
  TTooOffsetGrid& G = *F.Grid;
  const TTooOffset* Cell = &G.GetOffset(2, 1);
  G.FlipDirection();
  EXPECT_EQ("Sections on Waterlines", G.Caption());
  EXPECT_EQ(2, G.CountU());
  EXPECT_EQ(3, G.CountV());
  // The same cell object is found under exchanged indices. Flipping rearranges the cells without
  // copying their values, and a reference taken before stays good.
  EXPECT_EQ(Cell, &G.GetOffset(1, 2));
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 2; ++v) EXPECT_DOUBLE_EQ(10 * u + v, G.GetOffset(v, u).GetValue(0));
  G.FlipDirection();
  EXPECT_EQ("Waterlines on Sections", G.Caption());
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 2; ++v) EXPECT_DOUBLE_EQ(10 * u + v, G.GetOffset(u, v).GetValue(0));
  EXPECT_EQ(Cell, &G.GetOffset(2, 1));
}

TEST(TooOffsetGrid, PopulatesADataGridWithReversibleRows) {
  TFilledTable F;
  TSizedGrid Data;
  F.Grid->Populate(Data, 2);
  // The data grid gets one column and one row more than there are stations, for the station
  // values; the corner stays without text.
  ASSERT_EQ(4, Data.ColumnCount());
  ASSERT_EQ(3, Data.RowCount());
  EXPECT_EQ("", Data.Text(0, 0));
  EXPECT_EQ("3.00", Data.Text(3, 0));
  // Waterline rows run from the last station to the first by default.
  EXPECT_EQ("1.50", Data.Text(0, 1));
  EXPECT_EQ("0.50", Data.Text(0, 2));
  // Column 3 is section index 2, and under reversal row 1 is the last waterline, index 1, so the
  // cell shows 21.
  EXPECT_EQ("21.00", Data.Text(3, 1));
  EXPECT_EQ("20.00", Data.Text(3, 2));
  // The reversal is applied when the grid is written out. The cells keep their order, so
  // populating again is enough to see the change.
  F.Table.SetReverseButtockWaterlineRows(false);
  F.Grid->Populate(Data, 1);
  EXPECT_EQ("0.5", Data.Text(0, 1));
  EXPECT_EQ("20.0", Data.Text(3, 1));
  F.Grid->GetOffset(1, 0).Clear();
  F.Grid->Populate(Data, 1);
  // A cell without offsets is written as an empty value and not as an empty text, hence the test
  // on the value itself. Column 2, row 1 is cell (1, 0).
  EXPECT_TRUE(IsEmpty(Data.GetValue(2, 1)));
  F.Grid->SetDimensions(0, 2);
  F.Grid->Populate(Data, 1);
  // With no stations counted on one side even the header row and column are left out.
  EXPECT_EQ(0, Data.ColumnCount());
  EXPECT_EQ(0, Data.RowCount());
}

TEST(TooOffsetGrid, HtmlTablesOfBlocks) {
  TFilledTable F;
  F.Table.SetReverseButtockWaterlineRows(false);
  // The limits are first and last U index, then first and last V index, all included.
  const std::string Whole = F.Grid->HtmlTable({0, 2, 0, 1});
  EXPECT_EQ(Whole, F.Grid->HtmlTable({2, 0, 1, 0})) << "exchanged limits";
  EXPECT_EQ(Whole, F.Grid->HtmlTable({0, 9, 0, 9})) << "beyond the last station";
  EXPECT_EQ(Whole, F.Grid->HtmlTable({-3, 2, -1, 1})) << "negative minimums";
  // The block holds the single cell (1, 1) with its two station values. The text also fixes the
  // CRLF line ends and the one cell per line that HtmlCell depends on.
  EXPECT_EQ("<table>\r\n"
            "  <tr>\r\n    <th>&nbsp;</th>\r\n    <th>2.000</th>\r\n  </tr>\r\n"
            "  <tr>\r\n    <th>1.500</th>\r\n    <td>11.000</td>\r\n  </tr>\r\n"
            "</table>\r\n",
            F.Grid->HtmlTable({1, 1, 1, 1}));
  F.Table.SetReverseButtockWaterlineRows(true);
  const std::string Reversed = F.Grid->HtmlTable({0, 2, 0, 1});
  // Row headers and values must turn round together, otherwise offsets would stand beside the
  // wrong waterline.
  EXPECT_LT(Reversed.find("<th>1.500</th>"), Reversed.find("<th>0.500</th>"));
  EXPECT_LT(Reversed.find("<td>21.000</td>"), Reversed.find("<td>20.000</td>"));
}

TEST(TooOffsetGrid, StationsChangedSinceGenerationShowAsEmptyCells) {
  TFilledTable F;
  F.Table.SetReverseButtockWaterlineRows(false);
  // The station sets are now 4 and 3 long while the grid still has 3 by 2 cells. Headers come from
  // the stations, values from the cells, so the surplus pairs have no cell to read.
  F.Table.Sections().Add(4);
  F.Table.Waterlines().Add(2.5);
  const std::string Html = F.Grid->HtmlTable({0, 9, 0, 9});
  EXPECT_NE(std::string::npos, Html.find("<th>4.000</th>"));
  EXPECT_EQ("21.000", HtmlCell(Html, 2, 1));
  EXPECT_EQ("&nbsp;", HtmlCell(Html, 3, 1));
  EXPECT_EQ("&nbsp;", HtmlCell(Html, 0, 2));
  RecordingGraphics View;
  F.Table.Draw(View, eiCross);
  // Drawing covers the six offsets present and skips the station pairs without a cell.
  EXPECT_EQ(6, View.Count(RecordingGraphics::kHandle));
  // A cleared grid keeps its counts but holds no cells.
  F.Grid->Clear();
  // All 4 * 3 cells of the table are now empty, because no cell is left for any station pair.
  EXPECT_EQ(12, Occurrences(F.Grid->HtmlTable({0, 9, 0, 9}), "<td>&nbsp;</td>"));
  TSizedGrid Data;
  F.Grid->Populate(Data, 2);
  EXPECT_EQ("", Data.Text(1, 1));
  F.Grid->FlipDirection();
  // FindOffset answers null where GetOffset raises. Code that writes out a grid which may be out
  // of step with its stations needs the first.
  EXPECT_EQ(nullptr, F.Grid->FindOffset(0, 0));
  EXPECT_THROW(F.Grid->GetOffset(0, 0), Exception);
}

TEST(TooGridSelection, ValidateOrdersAndClampsEveryLimit) {
  TFilledTable F;
  struct Case {
    TTooGridSelection In, Out;
  };
  // Limits are first put in order and then clamped. In the last case -1 and -2 become -2 and -1,
  // and the lower one is raised to 0. The upper stays at -1, which leaves an empty range and not a
  // range of one row.
  const Case Cases[] = {
      {{0, 2, 0, 1}, {0, 2, 0, 1}},
      {{2, 0, 1, 0}, {0, 2, 0, 1}},
      {{0, 7, 0, 7}, {0, 2, 0, 1}},
      {{-4, 1, -1, -2}, {0, 1, 0, -1}},
  };
  for (const Case& C : Cases) {
    TTooGridSelection S = C.In;
    S.Validate(*F.Grid);
    EXPECT_EQ(C.Out.UMin, S.UMin);
    EXPECT_EQ(C.Out.UMax, S.UMax);
    EXPECT_EQ(C.Out.VMin, S.VMin);
    EXPECT_EQ(C.Out.VMax, S.VMax);
  }
}

TEST(TooOffsetGrids, AddReusesPairsAndAssignCopiesDirectionsOnly) {
  TFilledTable F;
  // Adding a pair a second time hands back the grid already there. The same families the other way
  // round make a separate grid.
  EXPECT_EQ(F.Grid, F.Table.Add(ciSections, ciWaterlines));
  TTooOffsetGrid* Other = F.Table.Add(ciWaterlines, ciSections);
  EXPECT_NE(F.Grid, Other);
  EXPECT_EQ(1, F.Table.Grids().IndexOf(ciWaterlines, ciSections));
  EXPECT_EQ(-1, F.Table.Grids().IndexOf(ciButtocks, ciSections));
  TTableOfOffsets Copy;
  Copy.Assign(F.Table);
  ASSERT_EQ(2, Copy.Grids().Count());
  // The copy takes over stations and family pairs but no cells, so it has to be generated before
  // it shows offsets. Its grids refer to the new table, not to the source.
  EXPECT_EQ(0, Copy.Grids().GetGrid(0)->CountU());
  EXPECT_EQ(&Copy, Copy.Grids().GetGrid(0)->OffsetTable());
  EXPECT_EQ(3, Copy.Sections().Count());
  F.Table.Delete(Other);
  EXPECT_EQ(1, F.Table.Grids().Count());
  // An index beyond the last grid is ignored.
  F.Table.Delete(5);
  EXPECT_EQ(1, F.Table.Grids().Count());
}

TEST(TableOfOffsets, DrawsAHandleAtEveryOffsetPoint) {
  TFilledTable F;
  TTooOffsetGrid* Heights = F.Table.Add(ciSections, ciButtocks);
  F.Table.Buttocks().Add(0.75);
  // The buttock station is added after the grid, so the grid is sized here to match: 3 sections by
  // 1 buttock.
  Heights->SetDimensions(3, 1);
  Heights->GetOffset(1, 0).Add(0.25);
  RecordingGraphics View;
  F.Table.Draw(View, eiDot);
  // Six offsets of the first grid and one of the second, drawn grid after grid, so the last handle
  // is the buttock height on the section at x = 2.
  ASSERT_EQ(7, View.Count(RecordingGraphics::kHandle));
  const TMVector& Last = View.Items.back().Points[0];
  EXPECT_DOUBLE_EQ(2, Last.X);
  EXPECT_DOUBLE_EQ(0.75, Last.Y);
  EXPECT_DOUBLE_EQ(0.25, Last.Z);
  // Handles follow U on the outside and V on the inside, which makes item 3 the cell (1, 1). In
  // this grid the stations give X and Z, and the offset gives Y.
  EXPECT_DOUBLE_EQ(11, View.Items[3].Points[0].Y); // half-breadth of (section 2, waterline 1.5)
  EXPECT_DOUBLE_EQ(1.5, View.Items[3].Points[0].Z);
}

// ---------------------------------------------------------------------------------------------
// The report

// The sections of the first article and whether each breaks the page, with its column count.
struct TReportTable {
  int Columns;
  bool Breaks;
};
std::vector<TReportTable> TablesOfFirstArticle(const std::string& Html) {
  std::vector<TReportTable> Out;
  const size_t End = Html.find("</article>");
  size_t At = 0;
  while ((At = Html.find("<section", At)) != std::string::npos && At < End) {
    // A section tag with an attribute marks a page break, a plain one has none. The space after
    // the name tells them apart.
    const bool Breaks = Html.compare(At, 9, "<section ") == 0;
    const size_t RowEnd = Html.find("</tr>", At);
    int Th = 0;
    for (size_t P = Html.find("<th>", At); P < RowEnd; P = Html.find("<th>", P + 1)) ++Th;
    // The first row has one header cell above the row stations, which is not counted as a column.
    Out.push_back({Th - 1, Breaks});
    // Going on from the end of the first row keeps the search from finding the same section again.
    At = RowEnd;
  }
  return Out;
}


TEST(TableOfOffsetsReport, SplitsWideGridsIntoTablesAndBreaksPages) {
  TTableOfOffsets Table;
  Table.Sections().Add(0, 40, 40);
  AddAll(Table.Waterlines(), {1, 2});
  Table.Add(ciSections, ciWaterlines);
  // The report needs the grid's size and the stations but no offsets; the cells may stay empty.
  Table.Grids().GetGrid(0)->SetDimensions(41, 2);
  TTooReportStyle& Style = Table.ReportStyle();
  Style.SetMaxColumnCount(16);
  Style.SetTablesPerBreak(3);
  Style.SetBreakAfterTable(true);
  const auto Tables = TablesOfFirstArticle(Table.HTMLReportText("r.html"));
  ASSERT_EQ(3u, Tables.size());
  // A table holds one station more than MaxColumnCount: 16 gives 17 columns, so 41 sections split
  // into 17, 17 and 7.
  EXPECT_EQ(17, Tables[0].Columns);
  EXPECT_EQ(17, Tables[1].Columns);
  EXPECT_EQ(7, Tables[2].Columns);
  EXPECT_FALSE(Tables[0].Breaks);
  EXPECT_FALSE(Tables[1].Breaks);
  EXPECT_TRUE(Tables[2].Breaks);
  const std::string Html = Table.HTMLReportText("r.html");
  // Sections run from 0 to 40 in steps of 1, so the second table starts at the 18th station, value
  // 17, and ends at 33.
  EXPECT_NE(std::string::npos, Html.find("<p>Sections: 17.000 to 33.000</p>"));
  EXPECT_EQ(1, Occurrences(Html, "<h2>Waterlines on Sections</h2>"));

  struct Case {
    int MaxColumnCount, TablesPerBreak;
    size_t Tables;
    int Breaks;
  };
  // Values only a style file or the settings can bring: a negative column count gives tables of
  // one column, fewer than one table per break a break after every table.
  const Case Cases[] = {{40, 3, 1, 0}, {0, 1, 41, 41}, {-5, 0, 41, 41}, {19, -2, 3, 3}, {16, 2, 3, 1}};
  for (const Case& C : Cases) {
    Style.SetMaxColumnCount(C.MaxColumnCount);
    Style.SetTablesPerBreak(C.TablesPerBreak);
    const auto T = TablesOfFirstArticle(Table.HTMLReportText("r.html"));
    EXPECT_EQ(C.Tables, T.size()) << C.MaxColumnCount;
    int Breaks = 0;
    for (const auto& Each : T) Breaks += Each.Breaks;
    EXPECT_EQ(C.Breaks, Breaks) << C.MaxColumnCount << " " << C.TablesPerBreak;
  }
}

TEST(TableOfOffsetsReport, GridsWithoutStationsOnOneSideWriteNoArticle) {
  TTableOfOffsets Table;
  AddAll(Table.Sections(), {1, 2});
  AddAll(Table.Waterlines(), {1});
  AddStandardGrids(Table);
  THullPatch Hull(4, 1, 2);
  Table.Generate(&Hull, nullptr);
  const std::string Html = Table.HTMLReportText("r.html");
  // Without buttock stations two of the three standard grids have an empty side. They leave no
  // article and no caption in the report.
  EXPECT_EQ(1, Occurrences(Html, "<article"));
  EXPECT_EQ(0, Occurrences(Html, "Buttocks"));
  Table.ReportStyle().SetBreakAfterGroup(false);
  // When the break after a group is off, the article tag carries no attribute.
  EXPECT_EQ(1, Occurrences(Table.HTMLReportText("r.html"), "<article>\r\n"));
}

std::filesystem::path Golden() { return std::filesystem::path(HULVANE_TEST_DATA) / "drawings" / "too_small_report.html"; }

// Reads in binary mode so that the CRLF line ends of the reports are compared byte for byte. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

TEST(TableOfOffsetsReport, SmallReportMatchesItsGoldenFile) {
  THullPatch Hull(10, 2, 1);
  TTableOfOffsets Table;
  AddAll(Table.Sections(), {2, 5, 8});
  AddAll(Table.Waterlines(), {0.3, 0.7});
  AddAll(Table.Buttocks(), {1.2, 1.6});
  AddStandardGrids(Table);
  Table.Generate(&Hull, nullptr);
  Table.ReportStyle().SetSeparateStyleSheet(false);
  // The process number in the folder name keeps test runs at the same time from writing into each
  // other's files.
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("too_report_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  Table.HTMLReport((Folder / "small.html").string());
  const std::string Written = ReadAll(Folder / "small.html");
  EXPECT_EQ(ReadAll(Golden()), Written);
  // With the style inside the report no sheet may appear beside it.
  EXPECT_FALSE(std::filesystem::exists(Folder / "small.css"));

  // With a separate style sheet the report links the sheet written beside it.
  Table.ReportStyle().SetSeparateStyleSheet(true);
  // The name has two dots, to show that the sheet replaces the last extension and keeps the rest.
  Table.HTMLReport((Folder / "sheet.report.html").string());
  const std::string Linked = ReadAll(Folder / "sheet.report.html");
  EXPECT_NE(std::string::npos, Linked.find("<link href=\"sheet.report.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"));
  EXPECT_EQ(std::string::npos, Linked.find("<style>"));
  // The sheet file holds the same text as StyleSheet plus a closing line end.
  EXPECT_EQ(Table.ReportStyle().StyleSheet() + "\r\n", ReadAll(Folder / "sheet.report.css"));
  std::filesystem::remove_all(Folder);
  EXPECT_THROW(Table.HTMLReport((Folder / "missing" / "x.html").string()), EInOutError);
}

// ---------------------------------------------------------------------------------------------
// The style

TEST(TooReportStyle, DefaultsAndStyleSheetColours) {
  // A new style and one set up by Initialise(false) have different defaults: Tahoma with 10
  // columns here, Segoe UI with 16 columns and a separate sheet further down.
  TTooReportStyle Style;
  EXPECT_EQ("Tahoma", Style.Font().Name);
  EXPECT_EQ(10, Style.MaxColumnCount());
  EXPECT_FALSE(Style.SeparateStyleSheet());
  const std::string Sheet = Style.StyleSheet();
  EXPECT_NE(std::string::npos, Sheet.find("th\r\n{\r\n    font-weight: normal;\r\n   background: #BFBFFF;\r\n}\r\n"));
  EXPECT_NE(std::string::npos, Sheet.find("   background-color: #F8F8F8;\r\n"));
  EXPECT_NE(std::string::npos, Sheet.find("tr:nth-child(odd)\r\n{\r\n   background: #DFDFFF;\r\n}\r\n"));
  EXPECT_NE(std::string::npos, Sheet.find("   font-family: \"Tahoma\";\r\n   font-size: 10pt;\r\n"));
  Style.SetTableApplyAlternateCellColor(false);
  EXPECT_NE(std::string::npos, Style.StyleSheet().find("tr\r\n{\r\n   background: #FFFFFF;\r\n}\r\n"));
  EXPECT_EQ(std::string::npos, Style.StyleSheet().find("nth-child"));

  int Changes = 0;
  Style.OnChange = [&](TTooReportStyle&) { ++Changes; };
  // Setting the value already held does not notify, so listeners are called for real changes.
  Style.SetMaxColumnCount(10);
  EXPECT_EQ(0, Changes);
  Style.SetMaxColumnCount(12);
  Style.SetBreakAfterGroup(false);
  EXPECT_EQ(2, Changes);
  Style.Initialise(false);
  // Initialise replaces many values but notifies once.
  EXPECT_EQ(3, Changes);
  EXPECT_EQ("Segoe UI", Style.Font().Name);
  EXPECT_EQ(16, Style.MaxColumnCount());
  EXPECT_TRUE(Style.SeparateStyleSheet());
  EXPECT_TRUE(Style.BreakAfterGroup());
}

TEST(TooReportStyle, KeysRoundTripAndStopAfterBreakAfterGroup) {
  TTooReportStyle Style;
  Style.SetTableHeaderColor(0x123456);
  Style.SetTableCellColor(clRed);
  Style.SetMaxColumnCount(7);
  Style.SetTablesPerBreak(5);
  Style.SetBreakAfterGroup(false);
  TFontSpec F;
  F.Name = "Courier";
  F.Size = 12;
  Style.SetFont(F);
  std::ostringstream Out;
  Style.WriteKeys(Out);
  EXPECT_NE(std::string::npos, Out.str().find("TableCellColor=clRed\n"));
  EXPECT_EQ(0u, Out.str().rfind("FontStyle=Courier;12;", 0));
  // The extra key repeats one from the block. BreakAfterGroup is the last key written and closes
  // the block, so the repeated one must stay in the stream for whoever reads next.
  std::istringstream In(Out.str() + "MaxColumnCount=3\nnext\n");
  TTooReportStyle Back;
  Back.ReadKeys(In);
  EXPECT_EQ(0x123456, Back.TableHeaderColor());
  EXPECT_EQ(clRed, Back.TableCellColor());
  EXPECT_EQ(7, Back.MaxColumnCount());
  EXPECT_EQ(5, Back.TablesPerBreak());
  EXPECT_FALSE(Back.BreakAfterGroup());
  EXPECT_EQ("Courier", Back.Font().Name);
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ("MaxColumnCount=3", Rest);

  // Unknown keys are passed over; a line without "=" ends the block and is consumed.
  std::istringstream Short(" maxcolumncount = 4 \nColour=whatever\nend\nTablesPerBreak=9\n");
  Back.ReadKeys(Short);
  EXPECT_EQ(4, Back.MaxColumnCount());
  // The value 5 is left from the first reading, as the line after the end of the block is not
  // read.
  EXPECT_EQ(5, Back.TablesPerBreak());
}

TEST(TooReportStyle, MalformedKeysRaiseNamingTheirLine) {
  const char* Lines[] = {"MaxColumnCount=ten", "TablesPerBreak=", "TableBorderColor=notacolour", "FontStyle=Arial;big;0;0"};
  for (const char* Line : Lines) {
    TTooReportStyle Style;
    // A good line comes first, to show that keys read before the faulty one keep their effect.
    std::istringstream In(std::string("MaxColumnCount=4\n") + Line + "\n");
    try {
      Style.ReadKeys(In);
      // Reached when no exception came, which the catch block alone would let pass unnoticed.
      ADD_FAILURE() << Line;
    } catch (const Exception& E) {
      EXPECT_NE(std::string::npos, std::string(E.what()).find(Line)) << E.what();
    }
    EXPECT_EQ(4, Style.MaxColumnCount());
  }
}

TEST(TooReportStyle, StyleFilesLoadOnlyUnderTheirOwnHeader) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / ("too_style_" + std::to_string(::getpid()) + ".lbs");
  TTooReportStyle Saved;
  Saved.SetMaxColumnCount(19);
  Saved.SaveToFile(File.string());
  EXPECT_EQ(0u, ReadAll(File).rfind("[TTooReportStyle]\nFontStyle=", 0));
  TTooReportStyle Loaded;
  Loaded.LoadFromFile(File.string());
  EXPECT_EQ(19, Loaded.MaxColumnCount());

  struct Case {
    const char* Header;
    bool Loads;
  };
  // The header is compared without regard to case or a trailing carriage return. A different or
  // empty header loads nothing and raises nothing, so the style stays at its defaults of 10
  // columns and a break after each group.
  const Case Cases[] = {{"[ttooreportstyle]", true}, {"[TTooReportStyle]\r", true}, {"[TTableOfOffsets]", false}, {"", false}};
  for (const Case& C : Cases) {
    std::istringstream In(std::string(C.Header) + "\nMaxColumnCount=2\nBreakAfterGroup=FALSE\n");
    TTooReportStyle Style;
    Style.LoadFromStream(In);
    EXPECT_EQ(C.Loads ? 2 : 10, Style.MaxColumnCount()) << C.Header;
    EXPECT_EQ(!C.Loads, Style.BreakAfterGroup()) << C.Header;
  }
  std::filesystem::remove(File);
  // A file that is gone raises, in contrast to a file with a foreign header.
  EXPECT_THROW(Loaded.LoadFromFile(File.string()), EInOutError);
}

TEST(TooReportStyle, SettingsGroupKeepsElevenValues) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / ("too_settings_" + std::to_string(::getpid()) + ".settings");
  {
    // The inner block ends the life of the settings object before its file is removed.
    TApplicationSettings Settings(File.string());
    TTooReportStyle Style;
    Style.SetTableBorderColor(0x010203);
    Style.SetTablesPerBreak(4);
    Style.SetBreakAfterGroup(false);
    TFontSpec F;
    F.Name = "Mono";
    F.Size = 9;
    Style.SetFont(F);
    Style.WriteToApplicationSettings(Settings);
    EXPECT_EQ(4, Settings.ReadInteger("TableOfOffsetsReport", "TablesPerBreak", 0));
    EXPECT_FALSE(Settings.ReadBoolean("TableOfOffsetsReport", "BreakAfterGroup", true));
    TTooReportStyle Read;
    int Changes = 0;
    Read.OnChange = [&](TTooReportStyle&) { ++Changes; };
    Read.Initialise(Settings);
    // Reading the whole group counts as one change, as with the other form of Initialise.
    EXPECT_EQ(1, Changes);
    EXPECT_EQ(0x010203, Read.TableBorderColor());
    EXPECT_EQ(4, Read.TablesPerBreak());
    EXPECT_FALSE(Read.BreakAfterGroup());
    EXPECT_EQ("Mono", Read.Font().Name);
    // A value left at its default is unchanged after the round trip.
    EXPECT_EQ(10, Read.MaxColumnCount());
  }
  std::filesystem::remove(File);
}

// ---------------------------------------------------------------------------------------------
// The table's text

TEST(TableOfOffsetsText, WaterlinesAloneWriteOnlyZ) {
  TTableOfOffsets Table;
  AddAll(Table.Waterlines(), {0.5, 1});
  std::ostringstream Out;
  Table.WriteTofile(Out);
  const std::string Text = Out.str();
  // The reversal flag comes first and the station lists follow, but a family without stations
  // writes no line. After them come the grid count and the keys of the report style.
  EXPECT_EQ(0u, Text.rfind("ReverseButtockWaterlineRows=TRUE\nZ=", 0));
  EXPECT_EQ(std::string::npos, Text.find("X="));
  EXPECT_EQ(std::string::npos, Text.find("\nY="));
  EXPECT_NE(std::string::npos, Text.find("GridCount=0\nFontStyle="));
}

TEST(TableOfOffsetsText, EveryGridCaptionReadsBackToItsFamilies) {
  const TContourIntersectionPlane P[] = {ciSections, ciWaterlines, ciButtocks};
  TTableOfOffsets Table;
  Table.SetReverseButtockWaterlineRows(false);
  Table.Sections().Add(0, 10, 10);
  AddAll(Table.Buttocks(), {0.5, 1.25});
  // Makes all six ordered pairs of different families, so each caption has to read back with its
  // two families in the right places.
  for (auto U : P)
    for (auto V : P)
      if (U != V) Table.Add(U, V);
  ASSERT_EQ(6, Table.Grids().Count());
  Table.ReportStyle().SetTablesPerBreak(2);
  std::ostringstream Out;
  Table.WriteTofile(Out);
  // The extra line shows that reading stops right after the style keys and leaves the rest of a
  // larger stream alone.
  std::istringstream In(Out.str() + "after\n");
  TTableOfOffsets Back;
  Back.ReadFromFile(In);
  ASSERT_EQ(6, Back.Grids().Count());
  for (int g = 0; g < 6; ++g) {
    EXPECT_EQ(Table.Grids().GetGrid(g)->DirectionU(), Back.Grids().GetGrid(g)->DirectionU()) << g;
    EXPECT_EQ(Table.Grids().GetGrid(g)->DirectionV(), Back.Grids().GetGrid(g)->DirectionV()) << g;
    // Offsets are not part of the text; a table that was read has to be generated again.
    EXPECT_EQ(0, Back.Grids().GetGrid(g)->CountU());
  }
  EXPECT_FALSE(Back.ReverseButtockWaterlineRows());
  EXPECT_EQ(11, Back.Sections().Count());
  EXPECT_EQ(2, Back.Buttocks().Count());
  EXPECT_EQ(0, Back.Waterlines().Count());
  EXPECT_EQ(2, Back.ReportStyle().TablesPerBreak());
  std::string Rest;
  std::getline(In, Rest);
  EXPECT_EQ("after", Rest);
}

TEST(TableOfOffsetsText, ReadingStopsWhereTheBlockEnds) {
  struct Case {
    const char* Name;
    const char* Text;
    int Grids, Sections;
    bool Reverse;
  };
  // The grid counts of the first two cases stand behind the line that ends the reading, so they
  // have no effect. A caption that cannot be split still gives a grid, while a negative count
  // gives none.
  const Case Cases[] = {
      {"empty line ends the reading", "ReverseButtockWaterlineRows=FALSE\nX=1,2\n\nGridCount=1\nSections on Waterlines\n", 0, 2, false},
      {"another key ends it", "X=1\nColour=red\nGridCount=1\nWaterlines on Sections\n", 0, 1, true},
      {"an invalid list and lines without =", "X=abc\nnoise\nGridCount=1\nwaterlines ON buttocks\n", 1, 0, true},
      {"a repeated pair is one grid", "GridCount=2\nWaterlines on Sections\nWaterlines on Sections\n", 1, 0, true},
      {"a caption without the word", "GridCount=1\nnothing here\n", 1, 0, true},
      {"a negative count", "GridCount=-4\n", 0, 0, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::istringstream In(C.Text);
    TTableOfOffsets Table;
    ASSERT_NO_THROW(Table.ReadFromFile(In));
    EXPECT_EQ(C.Grids, Table.Grids().Count());
    EXPECT_EQ(C.Sections, Table.Sections().Count());
    EXPECT_EQ(C.Reverse, Table.ReverseButtockWaterlineRows());
  }
  std::istringstream Lower("GridCount=1\nwaterlines ON buttocks\n");
  TTableOfOffsets Table;
  Table.ReadFromFile(Lower);
  // A caption reads V on U, so the first word belongs to DirectionV. The case of the words does
  // not matter.
  EXPECT_EQ(ciButtocks, Table.Grids().GetGrid(0)->DirectionU());
  EXPECT_EQ(ciWaterlines, Table.Grids().GetGrid(0)->DirectionV());
}

TEST(TableOfOffsetsText, MalformedCountsRaise) {
  // The second text promises three captions and ends after one. The third has a good count, and
  // the exception comes from the style keys read after it.
  const char* Texts[] = {"GridCount=many\n", "GridCount=3\nWaterlines on Sections\n",
                         "GridCount=0\nMaxColumnCount=x\n"};
  for (const char* Text : Texts) {
    std::istringstream In(Text);
    TTableOfOffsets Table;
    EXPECT_THROW(Table.ReadFromFile(In), Exception) << Text;
  }
}

TEST(TableOfOffsetsText, FamilyCaptionsAndTheirReverse) {
  EXPECT_EQ("Sections", ContourPlaneCaption(ciSections));
  EXPECT_EQ("Waterlines", ContourPlaneCaption(ciWaterlines));
  EXPECT_EQ("Buttocks", ContourPlaneCaption(ciButtocks));
  EXPECT_EQ("Sections", ContourPlaneCaption(static_cast<TContourIntersectionPlane>(7)));
  EXPECT_EQ(ciWaterlines, ContourPlaneFromText(" waterLINES "));
  EXPECT_EQ(ciButtocks, ContourPlaneFromText("Buttocks"));
  // Text that names no family falls back to sections. The whole text has to match apart from case
  // and outer blanks, so a longer one that merely contains "Buttocks" falls back too.
  EXPECT_EQ(ciSections, ContourPlaneFromText("anything"));
  EXPECT_EQ(ciSections, ContourPlaneFromText("Sections and Buttocks"));
}

} // namespace
} // namespace hulvane
