/*
 * Covers the common behaviour of TSurface and TMesh: creating points, assigning, reading and
 * writing text, editing rows, sampling, drawing and normals, and the list of line intersections. A
 * mesh stores its points in one sequence with U running fastest and creates them when they are
 * first addressed, so many tests watch Count as well as coordinates. Point objects are handed out
 * as pointers and must keep their address while the mesh around them changes. SaddleSurface stands
 * for surfaces that have to be sampled, in contrast to a mesh, which uses its own points. Expected
 * error texts are compared word for word.
 */
#include "kernel/Surface.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "foundation/Exception.h"
#include "kernel/BSplineSurface.h"
#include "kernel/KernelFixtures.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ExpectAt;
using testing::MessageOf;
using testing::RecordingGraphics;

// A surface that is not a mesh: (2u, 3v, uv) over 0..1 x 0..1.
class SaddleSurface : public TSurface {
public:
  // The descriptor links to that of the base class, and ClassType returns this one for objects
  // reached through a TSurface reference.
  static constexpr TClassDescriptor ClassInfo{"SaddleSurface", &TSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TMVector Fuv(double U, double V) override { return {2 * U, 3 * V, U * V}; }
};

// Z spells out the original indices, so (2, 1) carries 21 and a point that lands in the wrong
// place is recognised by its value.
void Fill(TMesh& Mesh) {
  for (int I = 0; I < Mesh.NumU(); ++I)
    for (int J = 0; J < Mesh.NumV(); ++J) Mesh.GetPoint(I, J)->XYZ(I, J, 10 * I + J);
}

TEST(Mesh, CreatesPointsOnlyWhenAddressed) {
  TMesh Mesh(3, 2);
  EXPECT_EQ(Mesh.Count(), 0);
  // Reading, measuring, writing and drawing never create points.
  EXPECT_EQ(Mesh.PointAt(2, 1).R, 1.0);
  // The result is dropped on purpose; what matters is that measuring leaves Count at 0.
  Mesh.Size();
  std::ostringstream Out;
  Mesh.WriteDataToFile(Out);
  RecordingGraphics View;
  Mesh.Draw(View);
  EXPECT_EQ(Mesh.Count(), 0);

  // Point (2, 1) has index 1 * 3 + 2 = 5, and creating it also creates the five before it.
  TRPoint* P = Mesh.GetPoint(2, 1);
  EXPECT_EQ(Mesh.Count(), 6);
  EXPECT_EQ(P->X, 0);
  EXPECT_EQ(P->R, 1);
  EXPECT_EQ(Mesh.GetIPoint(5), P);
}

TEST(Mesh, AssignTakingGivesWhatAssignGives) {
  // A source whose points carry names, selections and the fourth coordinates, with a grid point
  // never created and one beyond the grid.
  auto MakeSource = [] {
    auto S = std::make_unique<TBSplineSurface>(3, 2);
    S->SetOrderU(3);
    S->SetOrderV(2);
    S->SetKnotType(ktNonUniform);
    S->SetKnotsU({0, 0, 0, 2, 2, 2});
    S->SetKnotsV({0, 0, 1, 1});
    for (int J = 0; J < 2; ++J)
      for (int I = 0; I < 3; ++I) {
        // Index 5 is the last of the grid, so skipping it leaves the source with five points. An
        // earlier gap would be filled as soon as a later point is addressed.
        if (I == 2 && J == 1) continue;
        TRPoint* P = S->GetPoint(I, J);
        P->XYZ(I + 0.5, J - 0.25, I * J + 0.125);
        P->R = 2 + I;
        P->T = 0.5 * J;
        P->N = 7 + I;
        P->Name = "P" + std::to_string(I);
        P->Selected = true;
      }
    return S;
  };
  for (bool Sparse : {false, true}) {
    // Two equal sources are needed because taking empties the one it takes from.
    auto A = MakeSource(), B = MakeSource();
    if (!Sparse) {
      A->GetPoint(2, 1)->XYZ(9, 9, 9);
      B->GetPoint(2, 1)->XYZ(9, 9, 9);
    }
    TBSplineSurface Copied(1, 1), Taken(4, 4);
    // The targets start with other sizes and old content, so a leftover name or surplus points
    // would show up in the comparison.
    Copied.GetPoint(0, 0)->Name = "old";
    Taken.GetPoint(3, 3);
    Copied.Assign(*A);
    Taken.AssignTaking(*B);
    // The loop below indexes both nets by the same count, so a mismatch must stop the test here.
    ASSERT_EQ(Copied.Count(), Taken.Count());
    EXPECT_EQ(Copied.NumU(), Taken.NumU());
    EXPECT_EQ(Copied.NumV(), Taken.NumV());
    for (int K = 0; K < Copied.Count(); ++K) {
      const TRPoint& P = *Copied.GetIPoint(K);
      const TRPoint& Q = *Taken.GetIPoint(K);
      EXPECT_EQ(P.X, Q.X) << K;
      EXPECT_EQ(P.Y, Q.Y) << K;
      EXPECT_EQ(P.Z, Q.Z) << K;
      EXPECT_EQ(P.R, Q.R) << K;
      EXPECT_EQ(P.T, Q.T) << K;
      EXPECT_EQ(P.N, Q.N) << K;
      EXPECT_EQ(P.Name, Q.Name) << K;
      EXPECT_EQ(P.Selected, Q.Selected) << K;
    }
    EXPECT_EQ(Copied.OrderU(), Taken.OrderU());
    EXPECT_EQ(Copied.OrderV(), Taken.OrderV());
    EXPECT_EQ(Copied.KnotType(), Taken.KnotType());
    EXPECT_EQ(Copied.KnotsU(), Taken.KnotsU());
    EXPECT_EQ(Copied.KnotsV(), Taken.KnotsV());
    EXPECT_EQ(Copied.MaxU(), Taken.MaxU());
    EXPECT_EQ(Copied.MinV(), Taken.MinV());
    // Both evaluate alike, and the source is left without points.
    const TMVector P = Copied.Fuv(1, 0.5), Q = Taken.Fuv(1, 0.5);
    EXPECT_EQ(P.X, Q.X);
    EXPECT_EQ(P.Z, Q.Z);
    // The points were moved and not copied, which is what sets taking apart from plain assignment.
    EXPECT_EQ(0, B->Count());
  }
}

TEST(Mesh, AssignOntoAnEvaluatedNetOfTheSameSizeEvaluatesAsTheSource) {
  // The target's coordinate copy was made for a net of the same counts: only the new values may
  // be read after Assign.
  auto Make = [](double ALift) {
    auto S = std::make_unique<TBSplineSurface>(3, 3);
    S->SetOrderU(3);
    S->SetOrderV(3);
    S->SetKnotType(ktNonUniform);
    S->SetKnotsU({0, 0, 0, 1, 1, 1});
    S->SetKnotsV({0, 0, 0, 1, 1, 1});
    for (int J = 0; J < 3; ++J)
      for (int I = 0; I < 3; ++I) S->GetPoint(I, J)->XYZ(I, J, ALift * (I + 1) * (J + 1));
    return S;
  };
  auto Target = Make(0), Source = Make(0.25);
  // Evaluating before Assign is essential: it makes the target build the coordinate copy that
  // Assign then has to invalidate.
  EXPECT_EQ(Target->Fuv(0.5, 0.5).Z, 0);
  Target->Assign(*Source);
  for (double U : {0.0, 0.3, 1.0})
    for (double V : {0.0, 0.6, 1.0}) {
      const TMVector P = Target->Fuv(U, V), Q = Source->Fuv(U, V);
      EXPECT_EQ(P.X, Q.X) << U << " " << V;
      EXPECT_EQ(P.Y, Q.Y) << U << " " << V;
      EXPECT_EQ(P.Z, Q.Z) << U << " " << V;
    }
  // Here the source gives 0.25 * 2 * 2 = 1, while a stale copy would still give 0.
  EXPECT_GT(Target->Fuv(0.5, 0.5).Z, 0);
}

TEST(Mesh, AddressesOutsideTheGridRaise) {
  TMesh Mesh(3, 2);
  EXPECT_EQ(MessageOf<Exception>([&] { Mesh.GetPoint(-1, 0); }), "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf<Exception>([&] { Mesh.GetIPoint(-2); }), "List index out of bounds (-2)");
  EXPECT_EQ(MessageOf<Exception>([&] { Mesh.GetIPoint(6); }), "List index out of bounds (6)");
  // As a plain index, 3 + 0 * 3 would be valid and silently address (0, 1), so the coordinates
  // have to be checked one by one.
  EXPECT_EQ(MessageOf<Exception>([&] { Mesh.GetPoint(3, 0); }), "TMesh.GetPoint - Point (3, 0) lies outside the mesh of 3 x 2 points");
  EXPECT_EQ(MessageOf<Exception>([&] { Mesh.GetPoint(0, 2); }), "TMesh.GetPoint - Point (0, 2) lies outside the mesh of 3 x 2 points");
  // A refused address must not have created points on the way.
  EXPECT_EQ(Mesh.Count(), 0);
  EXPECT_THROW(TMesh(-1, 2), Exception);
}

// The text lists (0, 0), (0, 1), (1, 0), (1, 1), so V runs fastest in the file although U does in
// storage. Coordinates get six decimals and R gets three.
TEST(Mesh, WritesRowsWithUOuterInFixedColumns) {
  TMesh Mesh(2, 2);
  Mesh.GetPoint(0, 0)->XYZ(1, 2, 3);
  Mesh.GetPoint(0, 1)->XYZ(4, 5, 6);
  Mesh.GetPoint(1, 0)->XYZ(-7.5, 8, 9);
  TRPoint* Last = Mesh.GetPoint(1, 1);
  // Seven decimals, so the last one has to be rounded: 0.1234567 is written as 0.123457.
  Last->XYZ(0.1234567, 0, 0);
  Last->R = 2.5;
  std::ostringstream Out;
  Mesh.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(),
            "NumU=2\nNumV=2\n"
            "     1.000000      2.000000      3.000000      1.000\n"
            "     4.000000      5.000000      6.000000      1.000\n"
            "    -7.500000      8.000000      9.000000      1.000\n"
            "     0.123457      0.000000      0.000000      2.500\n");
}

TEST(Mesh, TextBlockRoundTrips) {
  TMesh Mesh(3, 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) {
      TRPoint* P = Mesh.GetPoint(I, J);
      // These values need no more than three decimals and R just one, so nothing is lost in the
      // fixed columns and R can be compared exactly.
      P->XYZ(I * 1.25 - 0.5, -J * 3.5, I * J + 0.001);
      P->R = 1 + I * 0.5;
    }
  std::stringstream Text;
  Mesh.WriteDataToFile(Text);
  TMesh Read(0, 0);
  Read.ReadDataFromFile(Text);
  ASSERT_EQ(Read.NumU(), 3);
  ASSERT_EQ(Read.NumV(), 2);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) {
      ExpectAt(Read, I, J, Mesh.VectorAt(I, J));
      EXPECT_EQ(Read.PointAt(I, J).R, Mesh.PointAt(I, J).R);
    }
}

TEST(Mesh, ReaderTakesAnyKeyAndNamesBadFields) {
  {
    // The two counts are recognised by their order; the words before the equals signs do not
    // matter.
    std::istringstream In("Anything=1\nOther=1\n  1.5 2 3 1\n");
    TMesh Mesh(0, 0);
    Mesh.ReadDataFromFile(In);
    EXPECT_EQ(Mesh.NumU(), 1);
    ExpectAt(Mesh, 0, 0, {1.5, 2, 3});
  }
  // A negative or fractional count is refused by name. 100000 x 100000 is reported at NumV because
  // each count is acceptable alone and only the product, 10^10, goes beyond an int.
  struct Case {
    const char* Text;
    const char* Error;
  } Cases[] = {
      {"NumU=abc\nNumV=1\n", "Error in field Mesh.NumU"},
      {"NumU=-2\nNumV=1\n", "Error in field Mesh.NumU"},
      {"NumU=1\nNumV=1.5\n", "Error in field Mesh.NumV"},
      {"NumU=100000\nNumV=100000\n", "Error in field Mesh.NumV"},
      {"NumU=1\nNumV=2\n1 2 3 1\n", "Mesh.ReadDataFromFile - Point (0, 1) is missing"},
      {"NumU=1\nNumV=1\n1 x 3 1\n", "Mesh.ReadDataFromFile - Invalid number \"x\" in line \"1 x 3 1\""},
  };
  for (const Case& C : Cases) {
    std::istringstream In(C.Text);
    TMesh Mesh(0, 0);
    EXPECT_EQ(MessageOf<Exception>([&] { Mesh.ReadDataFromFile(In); }), C.Error) << C.Text;
  }
}

TEST(Mesh, ReaderOverwritesExistingPointsInPlace) {
  TMesh Mesh(1, 2);
  TRPoint* First = Mesh.GetPoint(0, 0);
  First->Name = "kept";
  // Words after the fourth number of a line are ignored.
  std::istringstream In("NumU=1\nNumV=2\n1 2 3 4 trailing words\n5 6 7 8\n");
  Mesh.ReadDataFromFile(In);
  // Reading into a mesh of the same size writes into the existing objects, so pointers stay valid
  // and the name, which the text does not hold, survives.
  EXPECT_EQ(Mesh.GetPoint(0, 0), First);
  EXPECT_EQ(First->Name, "kept");
  EXPECT_EQ(First->R, 4);
  ExpectAt(Mesh, 0, 1, {5, 6, 7});
}

TEST(Mesh, FlipsReverseRowsAndExchangeDirections) {
  TMesh Mesh(3, 2);
  Fill(Mesh);
  TRPoint* Corner = Mesh.GetPoint(0, 0);
  Mesh.FlipU();
  ExpectAt(Mesh, 0, 0, {2, 0, 20});
  EXPECT_EQ(Mesh.GetPoint(0, 0), Corner); // values move, objects stay
  // A second flip has to restore the original exactly, including the middle row, which has no
  // partner to swap with.
  Mesh.FlipU();
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) ExpectAt(Mesh, I, J, {double(I), double(J), 10.0 * I + J});

  Mesh.FlipV();
  ExpectAt(Mesh, 0, 0, {0, 1, 1});
  ExpectAt(Mesh, 0, 1, {0, 0, 0});
  Mesh.FlipV();

  // Exchanging directions moves (I, J) to (J, I) and swaps the counts, so the storage index of
  // most points changes.
  Mesh.FlipUV();
  ASSERT_EQ(Mesh.NumU(), 2);
  ASSERT_EQ(Mesh.NumV(), 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 2; ++J) ExpectAt(Mesh, J, I, {double(I), double(J), 10.0 * I + J});
}

TEST(Mesh, InsertsAndRemovesRows) {
  TMesh Mesh(2, 3);
  Fill(Mesh);
  // Position 0 and a position equal to the count have no row on one side to interpolate from, so
  // both calls do nothing.
  Mesh.InsertU(0, 0.5);
  Mesh.InsertU(2, 0.5);
  EXPECT_EQ(Mesh.NumU(), 2);
  // The new row lies a quarter of the way from row 0 to row 1, so its Z is 0.75 * J + 0.25 * (10 +
  // J) = 2.5 + J.
  Mesh.InsertU(1, 0.25);
  ASSERT_EQ(Mesh.NumU(), 3);
  for (int J = 0; J < 3; ++J) {
    ExpectAt(Mesh, 0, J, {0, double(J), double(J)});
    ExpectAt(Mesh, 1, J, {0.25, double(J), 2.5 + J});
    ExpectAt(Mesh, 2, J, {1, double(J), 10.0 + J});
  }
  Mesh.InsertV(1, 0.5);
  ASSERT_EQ(Mesh.NumV(), 4);
  ExpectAt(Mesh, 2, 1, {1, 0.5, 10.5});
  // The old last column has moved from index 2 to 3 with its values untouched.
  ExpectAt(Mesh, 2, 3, {1, 2, 12});

  Mesh.RemoveV(1);
  Mesh.RemoveU(1);
  // Removing a row that does not exist is ignored and does not raise.
  Mesh.RemoveU(5);
  ASSERT_EQ(Mesh.NumU(), 2);
  ASSERT_EQ(Mesh.NumV(), 3);
  ExpectAt(Mesh, 1, 2, {1, 2, 12});
  Mesh.RemoveU(0);
  ASSERT_EQ(Mesh.NumU(), 1);
  ExpectAt(Mesh, 0, 1, {1, 1, 11});
}

TEST(Mesh, AddedRowsKeepTheOtherPointObjects) {
  TMesh Mesh(2, 2);
  Fill(Mesh);
  TRPoint* P = Mesh.GetPoint(1, 1);
  // The wider grid moves (1, 1) from index 3 to 1 * 3 + 1 = 4, yet its object must be the same
  // one.
  Mesh.AddU();
  ASSERT_EQ(Mesh.NumU(), 3);
  EXPECT_EQ(Mesh.GetPoint(1, 1), P);
  ExpectAt(Mesh, 2, 1, {0, 0, 0});
  Mesh.AddV();
  ASSERT_EQ(Mesh.NumV(), 3);
  EXPECT_EQ(Mesh.GetPoint(1, 1), P);
  ExpectAt(Mesh, 1, 0, {1, 0, 10});
  EXPECT_EQ(Mesh.Count(), 9);
}

TEST(Mesh, PointObjectsStayPutWhileTheMeshGrowsAndMoves) {
  // A point handed out early must survive the mesh growing far beyond the points made with it,
  // rows being added, and its points being taken by another mesh.
  TMesh Mesh(3, 2);
  TRPoint* First = Mesh.GetIPoint(0);
  First->XYZ(1, 2, 3);
  TRPoint* Last = Mesh.GetIPoint(5);
  Last->XYZ(4, 5, 6);
  // Changes the counts but not the stored sequence, so index 5, which was (2, 1), now means (5,
  // 0).
  Mesh.DefineSurface(200, 300);
  TRPoint* Far = Mesh.GetIPoint(200 * 300 - 1);
  Far->XYZ(7, 8, 9);
  // Addressing the last index creates all 60000 points, which the pointers taken earlier must
  // outlast.
  EXPECT_EQ(Mesh.Count(), 200 * 300);
  Mesh.AddU();
  Mesh.AddV();
  // Indices 0 and 5 lie in the first row of the sequence, so widening the grid does not shift
  // them.
  EXPECT_EQ(Mesh.GetIPoint(0), First);
  EXPECT_EQ(Mesh.GetIPoint(5), Last);
  // Grid index 200 * 300 - 1 is (199, 299); after AddU the grid is 201 wide.
  EXPECT_EQ(Mesh.GetPoint(199, 299), Far);

  TMesh Taken(1, 1);
  // Taking hands over the objects themselves, so the old pointers now belong to Taken.
  Taken.AssignTaking(Mesh);
  EXPECT_EQ(Mesh.Count(), 0);
  EXPECT_EQ(Taken.GetIPoint(0), First);
  EXPECT_EQ(Taken.GetPoint(199, 299), Far);
  ExpectAt(Taken, 0, 0, {1, 2, 3});
  ExpectAt(Taken, 199, 299, {7, 8, 9});
  // The corner comes from AddU and AddV and was never given a value.
  ExpectAt(Taken, 200, 300, {0, 0, 0});
  EXPECT_EQ(Taken.Count(), 201 * 301);

  // Counts that are only claimed: addressing the first point makes that point, not the grid.
  TMesh Claimed(40000, 40000);
  Claimed.GetIPoint(0)->XYZ(1, 1, 1);
  EXPECT_EQ(Claimed.Count(), 1);
  ExpectAt(Claimed, 0, 0, {1, 1, 1});
  ExpectAt(Claimed, 1, 0, {0, 0, 0});
}

TEST(Mesh, AddingRowsToAPartlyCreatedMeshKeepsTheGrid) {
  TMesh Mesh(2, 2);
  // Index 1 is the highest one addressed, so two of the four points exist.
  Mesh.GetPoint(1, 0)->XYZ(5, 6, 7); // (0, 1) and (1, 1) not created yet
  Mesh.AddU();
  ASSERT_EQ(Mesh.NumU(), 3);
  ExpectAt(Mesh, 1, 0, {5, 6, 7});
  // The gaps have to be respected when the row length changes from 2 to 3; otherwise new points
  // would slip into places of the old grid.
  ExpectAt(Mesh, 2, 0, {0, 0, 0});
  Mesh.AddV();
  Mesh.GetPoint(2, 2)->XYZ(1, 1, 1);
  ExpectAt(Mesh, 1, 0, {5, 6, 7});
  EXPECT_EQ(Mesh.Count(), 9);
}

TEST(Mesh, SavesWithTheClassNameAsHeader) {
  const std::string Name = ::testing::TempDir() + "hulvane_mesh_save.txt";
  TMesh Mesh(1, 1);
  Mesh.SaveToFile(Name);
  std::ifstream In(Name);
  std::string First, Second;
  std::getline(In, First);
  std::getline(In, Second);
  // The header line carries the class name in brackets, and the ordinary data block follows it.
  EXPECT_EQ(First, "[TMesh]");
  EXPECT_EQ(Second, "NumU=1");
  std::remove(Name.c_str());
}

TEST(Mesh, PlainMeshGivesTwoTrianglesPerCellWithoutDegenerateOnes) {
  TMesh Mesh(3, 3);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Mesh.GetPoint(I, J)->XYZ(I, J, 0);
  // Four cells with two triangles each.
  EXPECT_EQ(Mesh.Polygons()->Count(), 8);
  // A mesh is not resampled, so neither the quality nor the hydrostatic rounding changes the
  // number of faces.
  EXPECT_EQ(Mesh.Polygons(sdoHydrostatics, 1)->Count(), 8);
  // (1, 0) on (0, 0): only the first triangle of the first cell uses both.
  Mesh.GetPoint(1, 0)->XYZ(0, 0, 0);
  auto Faces = Mesh.Polygons();
  EXPECT_EQ(Faces->Count(), 7);
  for (TPolygon* F : *Faces) {
    EXPECT_EQ(F->PolygonType(), ptTri);
    EXPECT_GT(F->Area(), 0);
  }
}

TEST(Mesh, SurfacePolygonsSampleTheSurface) {
  SaddleSurface Surface;
  // 4 x 2 cells with two triangles each; without arguments the default of 25 segments per
  // direction applies.
  EXPECT_EQ(Surface.Polygons(4, 2)->Count(), 16);
  EXPECT_EQ(Surface.Polygons()->Count(), 2 * 25 * 25);
  // Hydrostatic sampling rounds to thousandths.
  auto Faces = Surface.Polygons(sdoHydrostatics, 1);
  ASSERT_EQ(Faces->Count(), 2 * 32 * 32);
  for (TPolygon* F : *Faces)
    for (int k = 0; k < 3; ++k) {
      // At steps of 1/32 the raw Z can be 1/1024 = 0.0009765..., so unrounded coordinates would
      // fail this check.
      const double Z = F->GetPoint(k)->Z * 1000;
      EXPECT_NEAR(Z, std::round(Z), 1e-6);
    }
}

TEST(Mesh, OutlineOrderDiffersForMeshesAndOtherSurfaces) {
  TMesh Mesh(3, 2);
  Fill(Mesh);
  TPolylineList Edges;
  Mesh.Outline(Edges, sdoDefault, 1);
  // For a mesh the edges come as U-min, V-min, U-max, V-max.
  ASSERT_EQ(Edges.Count(), 4);
  EXPECT_EQ(Edges.GetPolyline(0)->Count(), 2); // U-min runs along V
  EXPECT_EQ(Edges.GetPolyline(1)->Count(), 3); // V-min runs along U
  // Starting at X = 2 identifies the U-max edge, and starting at Y = 1 the V-max edge below.
  EXPECT_EQ(Edges.GetPolyline(2)->First()->X, 2);
  EXPECT_EQ(Edges.GetPolyline(3)->First()->Y, 1);

  SaddleSurface Surface;
  TPolylineList Outline;
  Surface.Outline(Outline, sdoLow, 1);
  ASSERT_EQ(Outline.Count(), 4);
  const struct {
    double X, Y;
  } Starts[] = {{0, 0}, {2, 0}, {0, 0}, {0, 3}}; // U-min, U-max, V-min, V-max
  for (int k = 0; k < 4; ++k) {
    // The low quality uses 8 intervals, hence 9 points.
    EXPECT_EQ(Outline.GetPolyline(k)->Count(), 9);
    EXPECT_EQ(Outline.GetPolyline(k)->First()->X, Starts[k].X) << k;
    EXPECT_EQ(Outline.GetPolyline(k)->First()->Y, Starts[k].Y) << k;
  }
  // The edge at minimum u runs from v = 0 to v = 1, which is Y = 3.
  EXPECT_EQ(Outline.GetPolyline(0)->Last()->Y, 3);
  EXPECT_EQ(Outline.GetPolyline(2)->Last()->X, 2);
}

TEST(Mesh, ParameterLinesAndRowsAsPolylines) {
  TMesh Mesh(3, 2);
  Fill(Mesh);
  auto Lines = Mesh.Polylines();
  // The three lines of constant U come first, with 2 points each, followed by the two of constant
  // V with 3 points each.
  ASSERT_EQ(Lines->Count(), 5);
  EXPECT_EQ(Lines->GetPolyline(0)->Count(), 2);
  EXPECT_EQ(Lines->GetPolyline(4)->Count(), 3);
  EXPECT_EQ(Mesh.Polylines(ttU)->Count(), 3);
  EXPECT_EQ(Mesh.Polylines(ttV)->Count(), 2);
  // The fraction 0.5 places the line halfway between rows 1 and 2, so its X is 1.5.
  auto Between = Mesh.Polyline(ttU, 1, 0.5);
  ASSERT_EQ(Between->Count(), 2);
  EXPECT_EQ(Between->GetPoint(1)->X, 1.5);
  // A direction that is neither U nor V gives an empty polyline and not a null pointer.
  EXPECT_EQ(Mesh.Polyline(ttT, 0)->Count(), 0);
  EXPECT_EQ(Mesh.ExtractEdge(seUMax)->GetPoint(0)->X, 2);

  SaddleSurface Surface;
  TPolylineList Net;
  Surface.SurfaceMesh(Net, sdoLow, 1);
  // Nine lines in each direction at 8 intervals.
  EXPECT_EQ(Net.Count(), 18);
}

TEST(Mesh, SurfaceMeshSamplesOrCopies) {
  SaddleSurface Surface;
  auto Mesh = Surface.SurfaceMesh(2, 3);
  ASSERT_EQ(Mesh->NumU(), 3);
  ASSERT_EQ(Mesh->NumV(), 4);
  // Sample (1, 2) lies at u = 1/2 and v = 2/3, so the surface gives (1, 2, 1/3).
  ExpectAt(*Mesh, 1, 2, {1, 2, 1.0 / 3});
  EXPECT_TRUE(Mesh->IsPlainMesh());
  EXPECT_FALSE(Surface.IsPlainMesh());
  // A mesh answers with a copy of itself and ignores the density of 50.
  auto Copy = Mesh->SurfaceMesh(50, 50);
  EXPECT_EQ(Copy->NumU(), 3);
  ExpectAt(*Copy, 1, 2, {1, 2, 1.0 / 3});
}

TEST(Mesh, ZeroSamplingDensityIsRefused) {
  SaddleSurface Surface;
  const std::string Error = "TSurface.Digitisation - The sampling density must be at least 1";
  EXPECT_EQ(MessageOf<Exception>([&] { Surface.SurfaceMesh(0, 4); }), Error);
  EXPECT_EQ(MessageOf<Exception>([&] { Surface.Polygons(4, -1); }), Error);
  // Setting a count of 0 is accepted; the refusal comes when the surface is sampled with it.
  Surface.SetUSegments(0);
  EXPECT_EQ(MessageOf<Exception>([&] { Surface.SurfaceMesh(); }), Error);
}

TEST(Mesh, SamplingDensityBeyondWhatAMeshHoldsIsRefused) {
  SaddleSurface Surface;
  const std::string Error = "TSurface.Digitisation - The sampling density is too large";
  const int Huge = std::numeric_limits<int>::max();
  TDigitisationParameters U, V;
  // Huge + 1 parameters would already overflow an int.
  EXPECT_EQ(MessageOf<Exception>([&] { Surface.Digitisation(Huge, 1, U, V); }), Error);
  // 65536 x 65536 is 2^32, which would wrap round to 0 in 32 bits, so each count passes alone but
  // the product must be checked without wrapping.
  EXPECT_EQ(MessageOf<Exception>([&] { Surface.Digitisation(65535, 65535, U, V); }), Error);
  Surface.SetVSegments(Huge);
  EXPECT_EQ(MessageOf<Exception>([&] { Surface.SurfaceMesh(); }), Error);
  // The largest square sampling a mesh holds is still given.
  Surface.Digitisation(46339, 46339, U, V);
  // 46340 squared is 2147395600 and still fits an int; 46341 squared is 2147488281 and does not.
  EXPECT_EQ(U.size(), 46340u);
  EXPECT_EQ(V.size(), 46340u);
}

TEST(Mesh, DensitiesPerUse) {
  SaddleSurface Surface;
  struct Case {
    TDigitisationQuality Option;
    int Group, Density;
  } Cases[] = {{sdoDefault, 1, 25}, {sdoLow, 1, 8},        {sdoRender, 1, 16},     {sdoHydrostatics, 1, 32},
               {sdoMeshing, 1, 64}, {sdoLow, 200, 3},      {sdoDefault, 100, 12},  {sdoHigh, 2, 27},
               {sdoMeshing, 500, 64}, {sdoContours, 76, 12}, {sdoContoursHigh, 151, 9}};
  // A larger group coarsens the low and default settings, for instance from 8 to 3 at 200, while
  // meshing keeps 64 even at 500.
  for (const Case& C : Cases) {
    // Starting from -1 reveals a call that leaves its results unset.
    int U = -1, V = -1;
    Surface.Digitisation(C.Option, C.Group, U, V);
    EXPECT_EQ(U, C.Density) << int(C.Option) << " " << C.Group;
    EXPECT_EQ(V, C.Density) << int(C.Option) << " " << C.Group;
  }
  TDigitisationParameters Us, Vs;
  Surface.Digitisation(sdoLow, 1, Us, Vs);
  ASSERT_EQ(Us.size(), 9u);
  // The middle of nine parameters is 4/8, which is exact in binary.
  EXPECT_EQ(Us[4], 0.5);
}

TEST(Mesh, DrawsTheNetOfParameterLines) {
  SaddleSurface Surface;
  Surface.SetUSegments(2);
  Surface.SetVSegments(3);
  Surface.SetISegments(4);
  EXPECT_EQ(Surface.ISegments(), 4);
  // The intervals along a line are raised to the larger of the two segment counts, here max(2, 3)
  // = 3.
  Surface.SetISegments(1);
  EXPECT_EQ(Surface.ISegments(), 3); // never fewer intervals than lines
  RecordingGraphics View;
  Surface.Draw(View);
  // 2 segments give 3 lines of constant u and 3 segments give 4 of constant v; each has 3
  // intervals and so 4 points.
  ASSERT_EQ(View.Count(RecordingGraphics::kStrip), 3 + 4);
  EXPECT_EQ(View.Items[0].Points.size(), 4u);
  EXPECT_DOUBLE_EQ(View.Items[1].Points.back().Y, 3); // u = 0.5 from v = 0 to 1
  EXPECT_FALSE(View.LineOpen());

  TMesh Mesh(3, 2);
  Fill(Mesh);
  RecordingGraphics MeshView;
  Mesh.Draw(MeshView);
  ASSERT_EQ(MeshView.Count(RecordingGraphics::kStrip), 5);
  EXPECT_EQ(MeshView.Items[0].Points.size(), 2u);
  EXPECT_EQ(MeshView.Items[3].Points.size(), 3u);
  // Segment counts of 0 draw the edges instead of dividing by zero.
  Surface.SetUSegments(0);
  RecordingGraphics Edges;
  Surface.Draw(Edges);
  // Zero segments leave just the two boundary lines in u, next to the 4 lines of constant v.
  EXPECT_EQ(Edges.Count(RecordingGraphics::kStrip), 2 + 4);
  for (const auto& Item : Edges.Items)
    for (const TMVector& P : Item.Points) EXPECT_TRUE(std::isfinite(P.X));

  // A mesh with no rows must return before it tries to start a line.
  TMesh Empty(0, 4);
  RecordingGraphics None;
  Empty.Draw(None);
  EXPECT_TRUE(None.Items.empty());
}

TEST(Mesh, NormalsOfAFlatGridPointUp) {
  TMesh Mesh(3, 4);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 4; ++J) Mesh.GetPoint(I, J)->XYZ(I, J, 0);
  // Corners and borders are included, where neighbours exist on one side only.
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 4; ++J) {
      const TMVector N = Mesh.GetNormal(I, J);
      EXPECT_NEAR(N.X, 0, 1e-12);
      EXPECT_NEAR(N.Y, 0, 1e-12);
      EXPECT_NEAR(N.Z, 1, 1e-12) << I << "," << J;
    }
  TMesh Row(1, 3);
  for (int J = 0; J < 3; ++J) Row.GetPoint(0, J)->XYZ(0, J, 0);
  // A single row spans no area, so the normal is zero rather than the NaN that normalising a zero
  // vector would give.
  EXPECT_EQ(VectorLength(Row.GetNormal(0, 1)), 0);
}

TEST(Mesh, SelectionQueryClassifiesTheSelectedBox) {
  struct Case {
    std::vector<std::pair<int, int>> Selected;
    TMeshSelectionState Status;
  } Cases[] = {
      {{}, mssNone},
      {{{1, 1}}, mssSingle},
      {{{1, 0}, {1, 1}, {1, 2}}, mssContiguousV},
      {{{0, 2}, {1, 2}, {2, 2}}, mssContiguousU},
      {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, mssContigousUV},
      {{{1, 0}, {1, 2}}, mssMultiV},
      {{{0, 1}, {2, 1}}, mssMultiU},
      {{{0, 2}, {1, 0}}, mssMultiUV},
  };
  // The state depends on the box round the selected points: if the box is completely selected it
  // is contiguous, otherwise multiple. (1, 0) and (1, 2) leave out (1, 1), which makes it
  // mssMultiV.
  for (const Case& C : Cases) {
    TMesh Mesh(3, 3);
    for (auto [I, J] : C.Selected) Mesh.GetPoint(I, J)->Selected = true;
    const TMeshSelectionQuery Q = Mesh.SelectionQuery();
    EXPECT_EQ(Q.Status, C.Status) << C.Selected.size();
    if (C.Selected.empty()) {
      EXPECT_EQ(Q.UStartIndex, -1);
    }
  }
  TMesh Mesh(3, 3);
  Mesh.GetPoint(0, 2)->Selected = true;
  Mesh.GetPoint(1, 0)->Selected = true;
  const TMeshSelectionQuery Q = Mesh.SelectionQuery();
  // The range is the box and not the points: it runs from (0, 0) to (1, 2), although neither of
  // these corners is selected.
  EXPECT_EQ(Q.UStartIndex, 0);
  EXPECT_EQ(Q.UEndIndex, 1);
  EXPECT_EQ(Q.VStartIndex, 0);
  EXPECT_EQ(Q.VEndIndex, 2);
}

TEST(Mesh, RoundsToThousandths) {
  const struct {
    double X, Expected;
  } Cases[] = {{1 + 4e-4, 1}, {1 + 6e-4, 1.001}, {-(1 + 6e-4), -1.001}, {-(1 + 4e-4), -1}, {0, 0}, {2.0012, 2.001}};
  // Negative values round to the nearest as well: adding half and cutting off without regard to
  // the sign would turn -1.0006 into -1.
  for (const auto& C : Cases) EXPECT_NEAR(RoundToThousandth(C.X), C.Expected, 1e-12) << C.X;
}

TEST(Mesh, CopyAndTransform) {
  TMesh Mesh(2, 3);
  Fill(Mesh);
  auto Copy = Mesh.Copy();
  EXPECT_EQ(Copy->NumV(), 3);
  ExpectAt(*Copy, 1, 2, {1, 2, 12});
  Copy->Transform(TranslationMatrix(1, 0, 0));
  ExpectAt(*Copy, 1, 2, {2, 2, 12});
  // The original is unchanged, so the copy has point objects of its own.
  ExpectAt(Mesh, 1, 2, {1, 2, 12});
  const TMaxMin Box = Mesh.Size();
  EXPECT_EQ(Box.MaxZ, 12);
  EXPECT_EQ(Box.MinX, 0);
}

TEST(LineSurfaceIntersections, OwnsCopiesSortsAndDropsDuplicates) {
  TLineSurfaceIntersections List;
  EXPECT_EQ(MessageOf<Exception>([&] { List.First(); }), "List index out of bounds (0)");
  const TMVector Positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 5e-5}};
  for (int k = 0; k < 3; ++k) {
    auto Hit = std::make_unique<TLineSurfaceIntersection>();
    Hit->Position = Positions[k];
    // T falls from 3 to 1 in the order of adding, so sorting later has something to reverse.
    Hit->T = 3 - k;
    Hit->dU = 0.5;
    List.Add(std::move(Hit));
  }
  TLineSurfaceIntersections Other;
  Other.Add(List);
  EXPECT_EQ(Other.Count(), 3);
  // Adding a list copies position and T, but dU starts again at 0 in the copies.
  EXPECT_EQ(Other.First()->dU, 0);
  EXPECT_EQ(Other.Last()->T, 1);

  // The third hit lies 5e-5 from the first and is dropped although another stands between them;
  // the earlier of the two stays.
  List.DeleteDuplicates(1e-4);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.GetIntersection(1)->Position.X, 1);
  // An index out of range is ignored here, whereas First on an empty list raises.
  List.Delete(7);
  EXPECT_EQ(List.Count(), 2);

  Other.SortT();
  EXPECT_EQ(Other.First()->T, 1);
  EXPECT_EQ(Other.Last()->T, 3);
}


// The counts of a mesh block are claims: a row of nothing costs nothing, and points are made only
// for what the block holds.
TEST(Mesh, ReaderChecksTheCountsAgainstWhatTheBlockHolds) {
  // Taken before the first read, so the limit at the end covers all the steps between.
  const auto Start = TProcessClock::now();
  std::istringstream Empty("NumU=2147483647\nNumV=0\n");
  TMesh Mesh(0, 0);
  Mesh.ReadDataFromFile(Empty);
  EXPECT_EQ(Mesh.NumU(), 0); // no points: the empty mesh
  EXPECT_EQ(Mesh.NumV(), 0);
  EXPECT_EQ(Mesh.Count(), 0);
  EXPECT_TRUE(Mesh.Size().Unassigned());
  std::ostringstream Out;
  Mesh.WriteDataToFile(Out);
  EXPECT_EQ(Out.str(), "NumU=0\nNumV=0\n");
  // Rows of nothing cost nothing when measured and written either.
  TMesh Defined(2147483647, 0);
  EXPECT_TRUE(Defined.Size().Unassigned());
  std::ostringstream Written;
  Defined.WriteDataToFile(Written);
  EXPECT_EQ(Written.str(), "NumU=2147483647\nNumV=0\n");
  // A B-spline surface read from such a block builds no knots for the points it lacks.
  std::istringstream Surface("OrderU=3\nOrderV=3\nNumU=2147483647\nNumV=0\n");
  TBSplineSurface Read(0, 0);
  Read.ReadDataFromFile(Surface);
  EXPECT_EQ(Read.NumU(), 0);

  // The 2 * 10^8 claimed points still fit an int, so the block is refused for its contents: its
  // two lines supply (0, 0) and (0, 1), and (1, 0) is the first one lacking.
  std::istringstream Far("NumU=100000000\nNumV=2\n1 2 3 1\n4 5 6 1\n");
  TMesh Kept(1, 1);
  Kept.GetPoint(0, 0)->XYZ(7, 8, 9);
  EXPECT_EQ(MessageOf([&] { Kept.ReadDataFromFile(Far); }), "Mesh.ReadDataFromFile - Point (1, 0) is missing");
  EXPECT_EQ(Kept.NumU(), 1); // a failed read leaves the mesh as it was
  EXPECT_EQ(Kept.Count(), 1);
  ExpectAt(Kept, 0, 0, {7, 8, 9});
  // Walking through two billion empty rows or creating the claimed points up front would take
  // longer than this.
  EXPECT_LT(TProcessClock::now() - Start, std::chrono::seconds(1));
}

} // namespace
} // namespace hulvane
