// The volume, area and extent reports against hand-computed boxes, plates and meshes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/AnalysisFixtures.h"
#include "analysis/ContentReports.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Geom.h"
#include "kernel/PolygonList.h"
#include "model/document/GeometryInterface.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoSpaceDivision.h"

namespace hulvane {
namespace content_reports_test {

// A box compartment from X0 to X0 + L, Y from -HB to HB, Z from Z0 to Z0 + D, as five closed
// transverse sections.
std::unique_ptr<TGeoPList> BoxCompartment(const char* AName, double X0, double L, double HB, double Z0, double D,
                                          double APermeability) {
  auto C = std::make_unique<TGeoPList>();
  for (int I = 0; I < 5; ++I) {
    // L is a double, so L * I / 4 does not truncate: the sections stand at 0, 1/4, 1/2, 3/4 and
    // the whole of L, the first and last on the end faces.
    const double X = X0 + L * I / 4;
    auto S = std::make_unique<TPolyline>();
    S->Add(X, 0, Z0);
    S->Add(X, HB, Z0);
    S->Add(X, HB, Z0 + D);
    S->Add(X, -HB, Z0 + D);
    S->Add(X, -HB, Z0);
    // Repeats the first point, which closes the section.
    S->Add(X, 0, Z0);
    C->PolyList().Add(std::move(S));
  }
  // A null name leaves the entity unnamed, for the rows that must read "unnamed".
  if (AName != nullptr) C->SetName(AName);
  C->SetPermeability(APermeability);
  return C;
}

// A closed box mesh from (X0, Y0, Z0) over sizes A, B, C, faces turned outwards.
std::unique_ptr<TGeoPGonlist> BoxMesh(const char* AName, TMVector O, double A, double B, double C) {
  auto M = std::make_unique<TGeoPGonlist>();
  // Inside hulvane, testing is the fixtures' namespace and not GoogleTest's, which is reached as
  // ::testing.
  testing::AddBlockFaces(M->PolygonList(), O, A, B, C);
  if (AName != nullptr) M->SetName(AName);
  return M;
}

// The points are taken as given: a closed outline has to repeat its first point at the end.
std::unique_ptr<TGeoPline> Pline(const char* AName, std::initializer_list<TMVector> APoints) {
  auto P = std::make_unique<TGeoPline>();
  for (const TMVector& V : APoints) P->Polyline().Add(V.X, V.Y, V.Z);
  if (AName != nullptr) P->SetName(AName);
  return P;
}

// The grid as rows of cell texts, as the report's copy puts it on the clipboard.
std::vector<std::vector<std::string>> Cells(const TZtGridBase& AGrid) {
  std::vector<std::vector<std::string>> Rows;
  std::istringstream In(GridClipboardTexts(AGrid, true).Text);
  std::string Line;
  while (std::getline(In, Line)) {
    // getline splits at the line feed only, so a line ending in CR LF would leave the CR in its
    // last cell.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::vector<std::string> Row;
    std::string Cell;
    std::istringstream L(Line);
    while (std::getline(L, Cell, '\t')) Row.push_back(Cell);
    // getline gives no field after a final tab, so an empty last cell would be lost. "a", tab,
    // "b", tab reads as two cells, and this adds the third, keeping the row at its full width.
    if (!Line.empty() && Line.back() == '\t') Row.emplace_back();
    Rows.push_back(Row);
  }
  return Rows;
}

// Reads the stored value, not the rounded text that Cells gives. std::get throws when the cell
// holds something other than a double, so a text in a figure's place fails the test.
double Number(const TZtGridBase& AGrid, int ACol, int ARow) {
  const TZtGridValue V = AGrid.GetCell(ACol, ARow).Value();
  return std::get<double>(V);
}

TEST(ContentReportTexts, TypeTextsAreTheReportsOwn) {
  using namespace reportareas;
  const std::pair<TVolumeType, const char*> Volumes[] = {
      {vtCompartment, "Compartment"}, {vtFacet, "Facet"}, {vtGroup, "Group"}};
  for (const auto& [Type, Text] : Volumes) EXPECT_EQ(VolumeTypeToString(Type), Text);
  const std::pair<TAreaType, const char*> Areas[] = {{atSurface, "Surface"},
                                                     {atFacet, "Facet"},
                                                     {atClosedPlanarPolyline, "Closed Planar Polyline"},
                                                     {atDeck, "Deck"},
                                                     {atTransverse, "Transverse Bulkhead"},
                                                     {atLongitudinal, "Longitudinal Bulkhead"}};
  for (const auto& [Type, Text] : Areas) EXPECT_EQ(AreaTypeToString(Type), Text);
}

TEST(ContentReports, EmptyDocumentGivesTheHeaderRowOnly) {
  TGeometryInterface Doc;
  // The document does hold an entity, but an open polyline has neither a volume nor an area to
  // report, so both grids must stay at their header.
  Doc.Add(Pline("Open", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  struct TCase {
    const char* Name;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*Fill)(TGeometryList&, TZtGridBase&);
    int Cols;
    const char* First;
  };
  const TCase Cases[] = {
      {"volumes", [](TGeometryList& L, TZtGridBase& G) { CalculateVolumes(L, G); }, 8, "Permeability"},
      {"areas", [](TGeometryList& L, TZtGridBase& G) { CalculateAreas(L, G); }, 6, "Area"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TZtGridBase Grid;
    C.Fill(Doc, Grid);
    EXPECT_EQ(Grid.RowCount(), 1);
    EXPECT_EQ(Grid.ColCount(), C.Cols);
    EXPECT_EQ(Grid.FixedRows(), 1);
    // Column 2 is the first after name and type and differs between the two reports, so its header
    // tells them apart.
    EXPECT_EQ(GridValueText(Grid.GetCell(2, 0).Value()), C.First);
  }
  // The extents report needs a document with nothing in it, since it would give the open polyline
  // a row.
  TGeometryInterface Empty;
  TZtGridBase Grid;
  CalculateExtents(Empty, Grid, eaMinMax);
  EXPECT_EQ(Grid.RowCount(), 1);
  EXPECT_EQ(Grid.ColCount(), 11);
}

// One box compartment: X from X0 over L, Y from -HB to HB, Z from Z0 over D. A negative
// permeability marks a void, which a group subtracts.
struct TVolumeCase {
  const char* Name;
  double X0, L, HB, Z0, D, Permeability;
};

TEST(VolumesReport, CompartmentVolumeCentreAndNetVolume) {
  const TVolumeCase Cases[] = {
      {"hundred at 0.85", 0, 10, 2.5, 0, 2, 0.85},
      {"offset box", 12, 6, 1.5, -1, 3, 0.6},
      {"void", 3, 4, 1, 2, 1, -1},
  };
  for (const TVolumeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Box = BoxCompartment(C.Name, C.X0, C.L, C.HB, C.Z0, C.D, C.Permeability);
    const TVolumeInformation I = CompartmentVolumeInformation(*Box);
    // HB is half the breadth, hence the 2: the first case is 10 * 5 * 2 = 100.
    const double V = C.L * 2 * C.HB * C.D;
    EXPECT_EQ(I.VolumeType, vtCompartment);
    EXPECT_NEAR(I.Volume, V, 1e-9 * V);
    EXPECT_NEAR(I.X, C.X0 + C.L / 2, 1e-9);
    EXPECT_NEAR(I.Y, 0, 1e-9);
    EXPECT_NEAR(I.Z, C.Z0 + C.D / 2, 1e-9);
    EXPECT_DOUBLE_EQ(I.Permeability, C.Permeability);
    // The sign carries through to the net volume only: the void of 4 * 2 * 1 has a volume of 8 and
    // a net volume of -8.
    EXPECT_NEAR(I.VNet, V * C.Permeability, 1e-9 * V);
  }
}

TEST(VolumesReport, GridShowsPermeabilityWithTwoDecimalsAndNetVolume) {
  TGeometryInterface Doc;
  Doc.Add(BoxCompartment("Tank", 0, 10, 2.5, 0, 2, 0.85));
  // Across the centreline, so that the mesh is taken whole rather than as one side of a hull.
  Doc.Add(BoxMesh(nullptr, {0, -1.5, 0}, 2, 3, 4));
  Doc.Add(Pline("NotAVolume", {{0, 0, 0}, {1, 0, 0}}));
  TZtGridBase Grid;
  CalculateVolumes(Doc, Grid);
  const auto T = Cells(Grid);
  // The header and two rows; the polyline gets none. The volumes are 10 * 5 * 2 = 100, with 85 net
  // at 0.85, and 2 * 3 * 4 = 24 for the mesh.
  ASSERT_EQ(T.size(), 3u);
  EXPECT_EQ(T[0], (std::vector<std::string>{"Name", "Type", "Permeability", "Volume", "X", "Y", "Z", "VNet"}));
  EXPECT_EQ(T[1], (std::vector<std::string>{"Tank", "Compartment", "0.85", "100.000", "5.000", "0.000", "1.000",
                                            "85.000"}));
  // A mesh counts whole; it has no permeability, and without a name it is listed as such.
  EXPECT_EQ(T[2], (std::vector<std::string>{"unnamed", "Facet", "", "24.000", "1.000", "0.000", "2.000", "24.000"}));
}

TEST(VolumesReport, GroupSumsNetVolumesAroundTheWeightedCentre) {
  struct TCase {
    const char* Name;
    std::vector<TVolumeCase> Members;
    bool MeshMember;
  };
  const TCase Cases[] = {
      {"two tanks", {{"A", 0, 10, 2.5, 0, 2, 0.85}, {"B", 10, 5, 2.5, 0, 2, 0.5}}, false},
      {"tank with a void", {{"A", 0, 10, 2.5, 0, 2, 0.9}, {"V", 2, 2, 0.5, 0, 1, -1}}, true},
      {"tank and an empty one", {{"A", 4, 2, 1, 1, 2, 1}, {"Z", 20, 2, 1, 1, 2, 0}}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGeoClosedGroup Group;
    Group.SetName("Hold");
    // My stays 0 because each compartment is symmetric about the centreline.
    double V = 0, Mx = 0, My = 0, Mz = 0, Net = 0;
    for (const TVolumeCase& M : C.Members) {
      Group.GeometryList().Add(BoxCompartment(M.Name, M.X0, M.L, M.HB, M.Z0, M.D, M.Permeability));
      const double Vm = M.L * 2 * M.HB * M.D;
      // Only the sign of the permeability weights the volume and its moments; its size enters the
      // net volume alone. Two tanks of 100 and 50 at 0.85 and 0.5 give a volume of 150, a centre X
      // of (100 * 5 + 50 * 12.5) / 150 = 7.5 and a net volume of 85 + 25 = 110. The void case
      // gives 100 - 2 = 98 and 90 - 2 = 88, and a compartment at 0 drops out altogether.
      const double W = M.Permeability > 0 ? 1 : (M.Permeability < 0 ? -1 : 0);
      V += W * Vm;
      Mx += W * Vm * (M.X0 + M.L / 2);
      Mz += W * Vm * (M.Z0 + M.D / 2);
      Net += Vm * M.Permeability;
    }
    // The mesh is left out of the expected sums. It lies far off at X = 50, so counting its volume
    // of 1 would shift the centre as well as the total.
    if (C.MeshMember) Group.GeometryList().Add(BoxMesh("Mesh", {50, 0, 0}, 1, 1, 1));
    const TVolumeInformation I = GroupVolumeInformation(Group);
    EXPECT_EQ(I.Name, "Hold");
    EXPECT_EQ(I.VolumeType, vtGroup);
    EXPECT_NEAR(I.Volume, V, 1e-9 * std::abs(V));
    EXPECT_NEAR(I.X, Mx / V, 1e-9);
    EXPECT_NEAR(I.Y, My / V, 1e-9);
    EXPECT_NEAR(I.Z, Mz / V, 1e-9);
    EXPECT_NEAR(I.VNet, Net, 1e-9 * std::abs(Net));
  }
}

TEST(VolumesReport, GroupWithoutCompartmentsShowsZerosUnderItsName) {
  TGeometryInterface Doc;
  auto Group = std::make_unique<TGeoClosedGroup>();
  Group->SetName("Meshes");
  // The mesh has a volume of 6, yet the group must show 0. With no volume to divide by, the centre
  // has to read as zeros and not as the quotient 0 / 0.
  Group->GeometryList().Add(BoxMesh("M", {0, 0, 0}, 1, 2, 3));
  Group->GeometryList().Add(Pline("P", {{0, 0, 0}, {1, 0, 0}}));
  Doc.Add(std::move(Group));
  TZtGridBase Grid;
  CalculateVolumes(Doc, Grid);
  const auto T = Cells(Grid);
  ASSERT_EQ(T.size(), 2u);
  EXPECT_EQ(T[1], (std::vector<std::string>{"Meshes", "Group", "", "0.000", "0.000", "0.000", "0.000", "0.000"}));
}

TEST(AreasReport, RowsForMeshesAndFlatClosedOutlinesOnly) {
  TGeometryInterface Doc;
  // A 3 x 2 rectangle in the plane Y = 0: area 6, centre at X 2.5 and Z 3.
  Doc.Add(Pline("Plate", {{1, 0, 2}, {4, 0, 2}, {4, 0, 4}, {1, 0, 4}, {1, 0, 2}}));
  // Closed, but its third corner lies at Z = 1 while the others lie at 0, so the outline is not
  // flat and gets no row.
  Doc.Add(Pline("Twisted", {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}, {0, 0, 0}}));
  Doc.Add(Pline("Open", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
  // Six faces of 2 x 2 make 24, and the centre of a cube from 1 to 3 is 2 on each axis.
  Doc.Add(BoxMesh("Cube", {1, 1, 1}, 2, 2, 2));
  // A deck division with nothing set up in it gets no row either.
  Doc.Add(std::make_unique<TGeoDeckDivision>());
  // A right triangle with legs 3 and 4: area 6, its centroid a third of the way along each leg, at
  // X = 1 and Y = 1.333.
  Doc.Add(Pline(nullptr, {{0, 0, 5}, {3, 0, 5}, {0, 4, 5}, {0, 0, 5}}));
  TZtGridBase Grid;
  CalculateAreas(Doc, Grid);
  const auto T = Cells(Grid);
  ASSERT_EQ(T.size(), 4u);
  EXPECT_EQ(T[0], (std::vector<std::string>{"Name", "Type", "Area", "X", "Y", "Z"}));
  EXPECT_EQ(T[1], (std::vector<std::string>{"Plate", "Closed Planar Polyline", "6.000", "2.500", "0.000", "3.000"}));
  EXPECT_EQ(T[2], (std::vector<std::string>{"Cube", "Facet", "24.000", "2.000", "2.000", "2.000"}));
  EXPECT_EQ(T[3], (std::vector<std::string>{"unnamed", "Closed Planar Polyline", "6.000", "1.000", "1.333", "5.000"}));
}

TEST(ExtentsReport, ArrangementsPlaceTheSameFiguresInTheirColumns) {
  TGeometryInterface Doc;
  Doc.Add(Pline("Line", {{-1, 2, 3}, {4, -5, 6}, {2, 0, 9}}));
  // A polyline without points still gets a row here, unlike in the other two reports.
  Doc.Add(Pline("Nothing", {}));
  // Taken axis by axis over the three points, so no single point holds all the minima or maxima.
  // The extents are 5, 7 and 6.
  const double Min[3] = {-1, -5, 3}, Max[3] = {4, 2, 9};
  struct TCase {
    TExtentsArrangement Arrangement;
    std::vector<std::string> Headers;
    // Grid columns indexed by axis. Only these move between the arrangements; the extents stay in
    // columns 8 to 10.
    int MinCol[3], MaxCol[3];
  };
  const TCase Cases[] = {
      {eaMinMax,
       {"Name", "Type", "Minimum X", "Minimum Y", "Minimum Z", "Maximum X", "Maximum Y", "Maximum Z", "Extents X",
        "Extents Y", "Extents Z"},
       {2, 3, 4},
       {5, 6, 7}},
      {eaXYZ,
       {"Name", "Type", "Minimum X", "Maximum X", "Minimum Y", "Maximum Y", "Minimum Z", "Maximum Z", "Extents X",
        "Extents Y", "Extents Z"},
       {2, 4, 6},
       {3, 5, 7}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Arrangement);
    TZtGridBase Grid;
    CalculateExtents(Doc, Grid, C.Arrangement);
    const auto T = Cells(Grid);
    ASSERT_EQ(T.size(), 3u);
    EXPECT_EQ(T[0], C.Headers);
    EXPECT_EQ(T[1][0], "Line");
    EXPECT_EQ(T[1][1], Doc.GetObject(0)->EntityName());
    for (int A = 0; A < 3; ++A) {
      // Compared as stored numbers, so a figure that is right only after rounding does not pass.
      EXPECT_DOUBLE_EQ(Number(Grid, C.MinCol[A], 1), Min[A]);
      EXPECT_DOUBLE_EQ(Number(Grid, C.MaxCol[A], 1), Max[A]);
      EXPECT_DOUBLE_EQ(Number(Grid, 8 + A, 1), Max[A] - Min[A]);
    }
    // No geometry to bound: a dash in each of the nine figures, centred.
    EXPECT_EQ(T[2][0], "Nothing");
    for (int Col = 2; Col < 11; ++Col) EXPECT_EQ(T[2][static_cast<size_t>(Col)], "-") << Col;
    // Starts at column 1, one before the dashes, because the type cell of such a row is centred
    // too.
    for (int Col = 1; Col < 11; ++Col) EXPECT_EQ(Grid.GetCell(Col, 2).TextAlignment(), laCentre) << Col;
  }
}

} // namespace content_reports_test
} // namespace hulvane
