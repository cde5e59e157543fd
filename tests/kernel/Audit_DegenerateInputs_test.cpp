// Degenerate inputs of the section and mesh routines: empty sections, stations whose pieces are
// missing, and a closed mesh without a waterline. Each gives a defined result, never a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kernel/KernelFixtures.h"
#include "kernel/MeshFixtures.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"

using namespace hulvane;
using hulvane::testing::At;
using hulvane::testing::ExpectNearVector;
using hulvane::testing::MakeBoxMesh;
using hulvane::testing::MakePolyline;

namespace {

TEST(AuditSections, ReducingAnEmptySectionLeavesItEmpty) {
  TPolyline Empty;
  ReduceSectionPoints(12, 5, false, Empty, 0.5, 1);
  EXPECT_EQ(Empty.Count(), 0);
  // A waterline above or below the whole section: no piece on one side, reduced as a whole.
  for (double Height : {-5.0, 50.0}) {
    auto S = MakePolyline({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {0, 2, 2}});
    ReduceSectionPoints(12, 5, false, *S, 0.5, Height);
    EXPECT_GE(S->Count(), 2) << Height;
    for (const TRPoint* P : *S) EXPECT_TRUE(std::isfinite(P->Y) && std::isfinite(P->Z)) << Height;
  }
  TPolylineList None;
  ReduceSectionPointsAtWaterline(None, 5, 12, false, 0.5, 0, 1);
  EXPECT_EQ(None.Count(), 0);
}

TEST(AuditSections, StationsWithEmptyPiecesMergeWithoutFault) {
  // An empty open piece beside a closed section, and a station of nothing but an empty piece.
  auto Closed = MakePolyline({{1, 0, 0}, {1, 2, 0}, {1, 2, 2}, {1, 0, 2}});
  Closed->SetClosed(true);
  TPolylineList Alone;
  Alone.Add(Closed->Copy());
  MergeSectionPieces(Alone);
  ASSERT_EQ(Alone.Count(), 1);
  TPolylineList List;
  List.Add(std::move(Closed));
  auto EmptyAtOne = std::make_unique<TPolyline>();
  EmptyAtOne->SetX(1);
  List.Add(std::move(EmptyAtOne));
  auto EmptyAtThree = std::make_unique<TPolyline>();
  EmptyAtThree->SetX(3);
  List.Add(std::move(EmptyAtThree));
  MergeSectionPieces(List);
  // The closed section is kept whole; the station of nothing but an empty piece stays empty.
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.GetPolyline(0)->X(), 1);
  ASSERT_EQ(List.GetPolyline(0)->Count(), Alone.GetPolyline(0)->Count());
  for (int i = 0; i < Alone.GetPolyline(0)->Count(); ++i)
    ExpectNearVector(At(*List.GetPolyline(0), i), At(*Alone.GetPolyline(0), i), 0);
  EXPECT_EQ(List.GetPolyline(1)->Count(), 0);

  TPolylineList OnlyEmpty;
  OnlyEmpty.Add(std::make_unique<TPolyline>());
  const auto Welded = WeldToSinglePolyline(OnlyEmpty);
  EXPECT_TRUE(!Welded || Welded->Count() == 0);
}

TEST(AuditMeshHydrostatics, WhollySubmergedBodyHasNoMetacentricQuotientsByZero) {
  // Below the waterplane: a volume and an immersed length, but no waterplane inertia.
  auto Cube = MakeBoxMesh(10, -2, 1, 14, 2, 3);
  const THydrostaticsSummary H = Cube->EvaluateHydrostatics({{0, 0, 1}, 5});
  EXPECT_NEAR(H.Volume, 32, 1e-9);
  EXPECT_EQ(H.WpArea, 0);
  EXPECT_EQ(H.BMT, 0);
  EXPECT_EQ(H.BML, 0);
  EXPECT_NEAR(H.KMT, 2, 1e-9); // the metacentre falls to the centre of buoyancy
  EXPECT_NEAR(H.Mct, H.Displacement * H.GML / (100 * H.Lwl), 1e-12);
  for (double V : {H.KML, H.GMT, H.GML, H.Mct, H.XPercent, H.Cb, H.Cp, H.Cwp, H.Cm, H.CbImmersed, H.CmImmersed})
    EXPECT_TRUE(std::isfinite(V));

  // A single flat face encloses nothing: zero volume, and every quotient by it stays 0.
  TPolygonList Plate;
  Plate.Add(MakeTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const THydrostaticsSummary P = Plate.EvaluateHydrostatics({{0, 0, 1}, 1});
  EXPECT_EQ(P.Volume, 0);
  for (double V : {P.BMT, P.BML, P.GMT, P.GML, P.Mct, P.XPercent}) EXPECT_EQ(V, 0);
}

} // namespace
