/*
 * Tests lists of surfaces: who frees the members, what a list passes on to them, and how lists are
 * written, read, split and picked from. TSurfaces and TBSplineSurfaces hold plain pointers to
 * surfaces owned elsewhere, while TBSplineSurfaceList takes ownership and copies when another list
 * is added. The splitting tests share ExpectPatchesOf, which maps each patch back to its knot
 * interval in the source and compares points. Picking works in pixels of a recording view and
 * returns a world position.
 */
#include "kernel/SurfaceList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/SurfaceFixtures.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::ExpectSameSurface;
using testing::ExpectSameVector;
using testing::FailureText;
using testing::MakeNonUniformSurface;
using testing::MakeOpenSurface;

TEST(SurfaceList, ReferenceListsLeaveTheirSurfacesAlive) {
  auto A = MakeOpenSurface(4, 4);
  auto B = MakeOpenSurface(5, 3);
  {
    TSurfaces List;
    // First asks for index 0 and Last for Count - 1, which is -1 on an empty list; both raise
    // instead of returning null.
    EXPECT_EQ(FailureText([&] { List.First(); }), "List index out of bounds (0)");
    EXPECT_EQ(FailureText([&] { List.Last(); }), "List index out of bounds (-1)");
    List.Add(A.get());
    List.Add(B.get());
    EXPECT_EQ(List.IndexOf(B.get()), 1);
    EXPECT_EQ(List.Last(), B.get());
    TSurfaces Other;
    Other.Add(List);
    EXPECT_EQ(Other.Count(), 2);
    Other.Delete(A.get());
    EXPECT_EQ(Other.First(), B.get());
    // Deleting by pointer ignores a stranger, whereas deleting by index below raises when out of
    // range.
    Other.Delete(A.get()); // not there any more: nothing
    EXPECT_EQ(Other.Count(), 1);
    EXPECT_EQ(FailureText([&] { Other.Delete(3); }), "List index out of bounds (3)");
    // The count is written through to the surfaces themselves, so their other holders see it too.
    List.SetUSegments(7);
    EXPECT_EQ(A->USegments(), 7);
    EXPECT_EQ(B->USegments(), 7);
    const TMaxMin Box = List.Size();
    EXPECT_DOUBLE_EQ(Box.MinX, std::min(A->Size().MinX, B->Size().MinX));
    EXPECT_DOUBLE_EQ(Box.MaxX, std::max(A->Size().MaxX, B->Size().MaxX));
  }
  // The lists are gone; the surfaces are not.
  EXPECT_EQ(A->NumU(), 4);
  EXPECT_EQ(B->NumU(), 5);
  TBSplineSurfaces Typed;
  // The typed list hands back B-spline surfaces, so OrderU can be called without a cast.
  Typed.Add(A.get());
  EXPECT_EQ(Typed.First()->OrderU(), 4);
}

TEST(SurfaceList, TheOwningListSetsSegmentCountsAndFreesItsMembers) {
  TBSplineSurfaceList List;
  // A count set on an empty list is not remembered: the surface added next still gets 5, 5 and 10.
  List.SetUSegments(9);
  // The list takes ownership; the returned pointer is valid while the surface remains a member.
  TBSplineSurface* S = List.Add(MakeOpenSurface(4, 4));
  EXPECT_EQ(S->USegments(), 5);
  EXPECT_EQ(S->VSegments(), 5);
  EXPECT_EQ(S->ISegments(), 10);
  List.Add(MakeOpenSurface(5, 5));
  List.SetUSegments(7);
  for (int i = 0; i < List.Count(); ++i) EXPECT_EQ(List.GetSurface(i)->USegments(), 7);

  // Copies, not references (the sanitizer catches a double free otherwise).
  auto Copy = List.Copy();
  EXPECT_EQ(Copy->Count(), 2);
  EXPECT_NE(Copy->First(), List.First());
  // Adding a list copies its members, so both lists can free their own: 2 + 2 = 4.
  List.Add(*Copy);
  EXPECT_EQ(List.Count(), 4);
  List.Delete(0);
  List.Delete(List.Last());
  EXPECT_EQ(List.Count(), 2);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST(SurfaceList, FacesOfAllMembersInOneList) {
  TBSplineSurfaceList Empty;
  EXPECT_EQ(Empty.Polygons()->Count(), 0);
  TBSplineSurfaceList List;
  List.Add(MakeOpenSurface(4, 4));
  List.Add(MakeOpenSurface(5, 4));
  const int A = List.GetSurface(0)->Polygons(3, 2)->Count(), B = List.GetSurface(1)->Polygons(3, 2)->Count();
  EXPECT_GT(A, 0);
  EXPECT_EQ(List.Polygons(3, 2)->Count(), A + B);
  EXPECT_GT(List.Polygons(sdoLow)->Count(), 0);
  TPolylineList Lines;
  List.Outline(Lines);
  // Four edges for each of the two surfaces.
  EXPECT_EQ(Lines.Count(), 8);
}

TEST(SurfaceList, TextBlockRoundTrip) {
  TBSplineSurfaceList Empty;
  std::ostringstream EmptyText;
  Empty.WriteDataToFile(EmptyText);
  EXPECT_EQ(EmptyText.str(), "NumSurfaces=0\n");
  std::istringstream EmptyIn(EmptyText.str());
  Empty.ReadDataFromFile(EmptyIn);
  EXPECT_EQ(Empty.Count(), 0);

  TBSplineSurfaceList List;
  List.Add(MakeOpenSurface(4, 3));
  // The orders follow from the knot counts: 9 - 5 = 4 in U and 7 - 4 = 3 in V. Together with the
  // uneven knot 0.25 this shows whether orders and knots travel through the text.
  List.Add(MakeNonUniformSurface(5, 4, {0, 0, 0, 0, 0.25, 1, 1, 1, 1}, {0, 0, 0, 1, 2, 2, 2}));
  std::ostringstream Text;
  List.WriteDataToFile(Text);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test.
  EXPECT_EQ(Text.str().rfind("NumSurfaces=2\n", 0), 0u);

  TBSplineSurfaceList Back;
  Back.Add(MakeOpenSurface(2, 2)); // reading appends
  std::istringstream In(Text.str());
  Back.ReadDataFromFile(In);
  ASSERT_EQ(Back.Count(), 3);
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the surface that was there before reading, hence the shift by one.
    TBSplineSurface& Read = *Back.GetSurface(i + 1);
    TBSplineSurface& Written = *List.GetSurface(i);
    EXPECT_EQ(Read.NumU(), Written.NumU());
    EXPECT_EQ(Read.OrderV(), Written.OrderV());
    EXPECT_EQ(Read.KnotType(), Written.KnotType());
    EXPECT_EQ(Read.USegments(), 5);
    // The values pass through decimal text, so a small difference is allowed.
    ExpectSameSurface(Read, Written, 1e-6);
  }

  std::istringstream Bad("NumSurfaces=two\n");
  EXPECT_EQ(FailureText([&] { Back.ReadDataFromFile(Bad); }), "Error in field BSplineSurfaceList.NumSurfaces");

  // Whichever list saves, the header names the owning list.
  TBSplineSurfaces Refs;
  Refs.Add(List.First());
  const std::string File = ::testing::TempDir() + "surface_list_test.txt";
  Refs.SaveToFile(File);
  std::ifstream Saved(File);
  std::string Header, Count;
  std::getline(Saved, Header);
  std::getline(Saved, Count);
  EXPECT_EQ(Header, "[TBSplineSurfaceList]");
  EXPECT_EQ(Count, "NumSurfaces=1");
  std::remove(File.c_str());
}

// Expects the patches (U pieces in order, each followed by its V pieces) to be the source over the
// knot intervals.
void ExpectPatchesOf(TBSplineSurface& Source, TBSplineSurfaceList& Patches, const std::vector<double>& UBreaks,
                     const std::vector<double>& VBreaks) {
  // N + 1 breaks enclose N intervals.
  const size_t NU = UBreaks.size() - 1, NV = VBreaks.size() - 1;
  // A failed assertion leaves this helper at once, before GetSurface could be asked for a patch
  // that does not exist.
  ASSERT_EQ(Patches.Count(), static_cast<int>(NU * NV));
  for (size_t i = 0; i < NU; ++i)
    for (size_t j = 0; j < NV; ++j) {
      TBSplineSurface& P = *Patches.GetSurface(static_cast<int>(i * NV + j));
      EXPECT_EQ(P.NumU(), Source.OrderU());
      EXPECT_EQ(P.NumV(), Source.OrderV());
      // The range read below is derived from the knots, so they must be current first.
      P.CalcKnots();
      const double U0 = UBreaks[i], U1 = UBreaks[i + 1], V0 = VBreaks[j], V1 = VBreaks[j + 1];
      const double PU = P.MinU(), PDU = P.dU(), PV = P.MinV(), PDV = P.dV();
      // Maps the patch's own range linearly onto its interval. For a patch over 0..1 cut from
      // 0.2..0.7, u = 0.5 becomes 0.2 + 0.5 * 0.5 = 0.45.
      ExpectSameSurface(P, Source, 1e-10, [&](double u) { return U0 + (U1 - U0) * (u - PU) / PDU; },
                        [&](double v) { return V0 + (V1 - V0) * (v - PV) / PDV; }, 4);
    }
}

TEST(SurfaceList, SplittingAtTheKnotsGivesBezierPieces) {
  // Ten knots over six points give order 4, and the two interior knots make three intervals.
  const std::vector<double> Thirds = {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
  auto S = MakeNonUniformSurface(6, 4, Thirds, {0, 0, 0, 0, 1, 1, 1, 1});
  TBSplineSurfaceList Pieces;
  // Direction 0 cuts across U; the V direction stays whole.
  SplitBSplineSurfaceAtKnots(*S, 0, Pieces);
  ASSERT_EQ(Pieces.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Pieces.GetSurface(i)->NumU(), 4);
    EXPECT_EQ(Pieces.GetSurface(i)->NumV(), 4);
    EXPECT_EQ(Pieces.GetSurface(i)->USegments(), 25); // pieces keep the counts of a new surface
  }
  ExpectPatchesOf(*S, Pieces, {0, 1.0 / 3, 2.0 / 3, 1}, {0, 1});

  auto Net = MakeNonUniformSurface(6, 6, Thirds, Thirds);
  TBSplineSurfaceList Patches;
  SplitBSplineSurfaceIntoPatches(*Net, Patches);
  ExpectPatchesOf(*Net, Patches, {0, 1.0 / 3, 2.0 / 3, 1}, {0, 1.0 / 3, 2.0 / 3, 1});

  // Open knots, and uneven knots with a quadratic V direction.
  auto Open = MakeOpenSurface(6, 6);
  TBSplineSurfaceList OpenPatches;
  SplitBSplineSurfaceIntoPatches(*Open, OpenPatches);
  // Six points of order 4 have knot intervals 0..1, 1..2 and 2..3 in either direction, so nine
  // patches are expected.
  ExpectPatchesOf(*Open, OpenPatches, {0, 1, 2, 3}, {0, 1, 2, 3});
  EXPECT_EQ(OpenPatches.First()->KnotType(), ktOpen);
  auto Uneven = MakeNonUniformSurface(6, 4, {0, 0, 0, 0, 0.2, 0.7, 1, 1, 1, 1}, {0, 0, 0, 0.4, 1, 1, 1});
  TBSplineSurfaceList UnevenPatches;
  SplitBSplineSurfaceIntoPatches(*Uneven, UnevenPatches);
  ExpectPatchesOf(*Uneven, UnevenPatches, {0, 0.2, 0.7, 1}, {0, 0.4, 1});
}

TEST(SurfaceList, KnotsOfFullDegreeMultiplicityCutWithoutRefinement) {
  // The knot 1 occurs three times, equal to the degree, so the surface already passes through
  // control row 3. The pieces take rows 0 to 3 and 3 to 6, sharing that row.
  auto S = MakeNonUniformSurface(7, 4, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1});
  TBSplineSurfaceList Pieces;
  SplitBSplineSurfaceAtKnots(*S, 0, Pieces);
  ASSERT_EQ(Pieces.Count(), 2);
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) {
      // A tolerance of 0 demands the very same control points; inserting knots would risk rounding
      // them.
      ExpectSameVector(Pieces.GetSurface(0)->VectorAt(I, J), S->VectorAt(I, J), 0);
      ExpectSameVector(Pieces.GetSurface(1)->VectorAt(I, J), S->VectorAt(I + 3, J), 0);
    }

  // A single span gives one patch equal to it, in either direction.
  auto Bezier = MakeOpenSurface(4, 3, 4, 3);
  for (int Direction : {0, 1}) {
    TBSplineSurfaceList One;
    SplitBSplineSurfaceAtKnots(*Bezier, Direction, One);
    ASSERT_EQ(One.Count(), 1);
    ExpectSameSurface(*One.First(), *Bezier, 1e-12);
  }
}

TEST(SurfaceList, AnInteriorKnotAboveTheDegreeIsRefused) {
  // Four equal interior knots at degree 3 let the surface tear apart there, so neighbouring pieces
  // would have no common row.
  auto S = MakeNonUniformSurface(8, 4, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1});
  TBSplineSurfaceList Pieces;
  EXPECT_EQ(FailureText([&] { SplitBSplineSurfaceAtKnots(*S, 0, Pieces); }),
            "SplitBSplineSurfaceAtKnots - An interior knot has a multiplicity above the degree");
  // The refusal comes before any piece has been added to the output list.
  EXPECT_EQ(Pieces.Count(), 0);
}

TEST(SurfaceList, SplitIntoPatchesReplacesEveryMember) {
  TBSplineSurfaceList List;
  List.Add(MakeOpenSurface(6, 6));
  List.Add(MakeOpenSurface(4, 4));
  List.SplitIntoPatches();
  // The 6 x 6 net splits into 3 x 3 patches and the 4 x 4 net is a single one: 9 + 1 = 10.
  EXPECT_EQ(List.Count(), 10);
  for (int i = 0; i < List.Count(); ++i) EXPECT_TRUE(List.GetSurface(i)->IsBezierSurface());
}

TEST(SurfaceList, PickingTheNearestEdgeOnScreen) {
  testing::RecordingGraphics View; // pixel = 10 x world, rays along -Z
  TBSplineSurfaceList List;
  List.Add(BilinearBSplineSurface({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  List.Add(BilinearBSplineSurface({0.5, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0.5, 1, 1}));
  TMVector Position{9, 9, 9};
  // Outside every box.
  EXPECT_FALSE(PickBSplineSurfaceEdge({50, -5}, List, View, Position));
  ExpectSameVector(Position, {0, 0, 0}, 0);
  // Only the second box.
  EXPECT_TRUE(PickBSplineSurfaceEdge({19, -5}, List, View, Position));
  EXPECT_NEAR(Position.Z, 1, 1e-9);
  // Both boxes, the second surface's edge X = 0.5 nearest on screen.
  EXPECT_TRUE(PickBSplineSurfaceEdge({6, -5}, List, View, Position));
  EXPECT_NEAR(Position.Z, 1, 1e-9);
  // At world X = 0.6 the second surface's edge is 1 pixel away, while the closest edge of the
  // first, X = 1, is 4 pixels away.
  EXPECT_NEAR(Position.X, 0.5, 1e-9);

  // Two equally near surfaces: the earlier wins.
  TBSplineSurfaceList Twins;
  Twins.Add(BilinearBSplineSurface({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  Twins.Add(BilinearBSplineSurface({0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}));
  EXPECT_TRUE(PickBSplineSurfaceEdge({2, -5}, Twins, View, Position));
  // The edges X = 0 of both surfaces are 2 pixels away. Depth does not break the tie, since the
  // surface at Z = 2 lies first along the ray.
  EXPECT_NEAR(Position.Z, 0, 1e-9);
}

} // namespace
} // namespace hulvane
