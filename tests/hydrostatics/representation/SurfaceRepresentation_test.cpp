/*
 * Checks the representations that digitise one B-spline surface, or a list of them, into polygons,
 * areas, extents and sections. The bodies are mostly one side of the same hull, and the expected
 * face counts come from asking the surface itself for polygons at the same quality and group
 * count. Several tests read a result first, so that a cache is filled, then change a setting and
 * read again. The order of those steps matters, because a stale cache shows only after an earlier
 * read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/Exception.h"
#include "hydrostatics/representation/HullFixtures.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/SurfaceList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;
using testing::TWigley;

// Three copies of the hull's side, one behind the other along X.
struct TThreeSurfaces {
  // List gets plain pointers to these surfaces. Growth of the vector moves the unique_ptrs but not
  // the surfaces, so the addresses stay valid, and List, declared later, is destroyed first.
  std::vector<std::unique_ptr<TBSplineSurface>> Owned;
  TSurfaces List;
  TThreeSurfaces() {
    for (int i = 0; i < 3; ++i) {
      Owned.push_back(testing::WigleySurface(TWigley{}));
      // The copies start at X = 0, 12 and 24 and are 10 long, which leaves gaps at 10 to 12 and 22
      // to 24. The tests below use X = 11 as a station that meets no hull.
      Owned.back()->Transform(TranslationMatrix(12.0 * i, 0, 0));
      List.Add(Owned.back().get());
    }
  }
};

TEST(SurfaceRepresentation, DigitisesAtContoursHighWithGroupCountOneUnlessAsked) {
  auto Surface = testing::WigleySurface(TWigley{});
  TSurfaceRepresentation Rep(Surface.get());
  EXPECT_EQ(Rep.Quality(), sdoContoursHigh);
  EXPECT_EQ(Rep.SurfaceCount(), 1);
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(), Surface->Polygons(sdoContoursHigh, 1)->Count());

  TSurfaceRepresentation Asked(Surface.get());
  int Requests = 0;
  // The count arrives by reference, and the value left in it replaces the default of 1.
  Asked.OnRequestSurfaceCount = [&](THullRepresentation*, int& Count) {
    ++Requests;
    Count = 40;
  };
  EXPECT_EQ(Asked.SurfaceCount(), 40);
  EXPECT_EQ(Asked.SurfaceCount(), 40);
  EXPECT_EQ(Requests, 1); // kept until the next reset
  EXPECT_EQ(Asked.PolygonRepresentation()->Count(), Surface->Polygons(sdoContoursHigh, 40)->Count());
  // Without this difference the comparison above could not tell whether the requested count was
  // used at all.
  EXPECT_NE(Asked.PolygonRepresentation()->Count(), Rep.PolygonRepresentation()->Count());
  Asked.Reset();
  Asked.SurfaceCount();
  EXPECT_EQ(Requests, 2);
}

TEST(SurfaceRepresentation, GeneratePolygonsCopiesAtItsQualityAndDigitisesOtherwise) {
  auto Surface = testing::WigleySurface(TWigley{});
  TSurfaceRepresentation Rep(Surface.get());
  std::unique_ptr<TPolygonList> Same = Rep.GeneratePolygons(sdoContoursHigh);
  ASSERT_NE(Same, nullptr);
  EXPECT_EQ(Same->Count(), Rep.PolygonRepresentation()->Count());
  // The caller owns the returned list, so it has to be a copy and not the cached one.
  EXPECT_NE(Same.get(), Rep.PolygonRepresentation());
  std::unique_ptr<TPolygonList> Low = Rep.GeneratePolygons(sdoHigh);
  EXPECT_EQ(Low->Count(), Surface->Polygons(sdoHigh, 1)->Count());
  // A quality change discards the caches.
  Rep.SetQuality(sdoHigh);
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(), Low->Count());
}

TEST(SurfaceRepresentation, MirroredSurfaceDrawsBothSidesAndDoublesItsArea) {
  auto Surface = testing::WigleySurface(TWigley{});
  TSurfaceRepresentation Rep(Surface.get());
  const TAreaSummary One = Rep.SurfaceArea();
  EXPECT_GT(One.Area, 0);
  // The side lies at positive Y, which gives the zero expected after mirroring its meaning.
  EXPECT_GT(One.Y, 0);
  RecordingGraphics View;
  Rep.DrawOutline(View);
  Rep.DrawParameters(View);
  const size_t OneSide = View.Items.size();
  // With nothing drawn, the doubling test below would pass as 0 == 2 * 0.
  ASSERT_GT(OneSide, 0u);
  Rep.SetMirrored(true);
  View.Items.clear();
  Rep.DrawOutline(View);
  Rep.DrawParameters(View);
  EXPECT_EQ(View.Items.size(), 2 * OneSide);
  const TAreaSummary Two = Rep.SurfaceArea();
  EXPECT_NEAR(Two.Area, 2 * One.Area, 1e-12);
  EXPECT_EQ(Two.Y, 0);
  const TMaxMin B = Rep.Size();
  EXPECT_NEAR(B.MinY, -B.MaxY, 1e-12);
  View.Items.clear();
  Rep.DrawNormals(View);
  // Mirroring is still on, yet one vector is expected: the normal is not repeated on the other
  // side.
  EXPECT_EQ(View.Count(RecordingGraphics::kVector), 1);
}

TEST(SurfaceRepresentation, AnalysisOptionsRecolourTheMeshAndQualityDiscardsIt) {
  auto Surface = testing::WigleySurface(TWigley{});
  TSurfaceRepresentation Rep(Surface.get());
  EXPECT_EQ(Rep.IsophoteColor1(), 0xFF0000);
  EXPECT_EQ(Rep.IsophoteColor2(), 0xFFFFFF);
  EXPECT_EQ(Rep.SurfaceAnalysisOptions().CurvatureBands, 32);
  TSurfaceAnalysis* Analysis = Rep.SurfaceAnalysis();
  ASSERT_NE(Analysis, nullptr);
  EXPECT_EQ(Analysis->Options().IsophoteBand1Color, 0xFF0000);
  // Kept as a number, since the pointer must not be followed once a quality change has discarded
  // the mesh.
  const int Vertices = Analysis->VertexSize();
  Rep.SetIsophoteColor1(0x00FF00);
  Rep.SetIsophoteColorModel(acmRainbow);
  EXPECT_EQ(Rep.SurfaceAnalysis(), Analysis); // the same mesh, recoloured
  EXPECT_EQ(Analysis->Options().IsophoteBand1Color, 0x00FF00);
  EXPECT_EQ(Analysis->Options().IsophoteColorModel, acmRainbow);
  Rep.SetQuality(sdoHigh);
  ASSERT_NE(Rep.SurfaceAnalysis(), nullptr);
  EXPECT_NE(Rep.SurfaceAnalysis()->VertexSize(), Vertices); // digitised anew
  // The colour options live longer than the mesh: the new one takes over the model set before the
  // quality changed.
  EXPECT_EQ(Rep.SurfaceAnalysis()->Options().IsophoteColorModel, acmRainbow);
}

TEST(SurfacesRepresentation, MembersDigitiseWithTheListCountAndQuality) {
  TThreeSurfaces S;
  TSurfacesRepresentation Rep(&S.List);
  ASSERT_EQ(Rep.Count(), 3);
  int Faces = 0;
  for (int i = 0; i < 3; ++i) {
    TSurfaceRepresentation* M = Rep.GetSurface(i);
    EXPECT_EQ(M->Surface(), S.Owned[static_cast<size_t>(i)].get());
    EXPECT_EQ(M->SurfacesRepresentation(), &Rep);
    EXPECT_EQ(M->SurfaceCount(), 3);
    Faces += M->PolygonRepresentation()->Count();
  }
  // The copies differ only by a shift, so the first one's face count stands for all three.
  EXPECT_EQ(Faces, 3 * S.Owned[0]->Polygons(sdoContoursHigh, 3)->Count());
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(), Faces);
  // A member's quality is the list's.
  Rep.GetSurface(1)->SetQuality(sdoHigh);
  EXPECT_EQ(Rep.Quality(), sdoHigh);
  EXPECT_EQ(Rep.GetSurface(0)->Quality(), sdoHigh);
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(), 3 * S.Owned[0]->Polygons(sdoHigh, 3)->Count());
  EXPECT_THROW(Rep.GetSurface(3), Exception);
}

// A list built at once, taken from a surface list, or grown member by member gives the same
// members, digitised alike: the same faces, extents and area to the bit.
TEST(SurfacesRepresentation, BuiltAtOnceOrMemberByMemberAlike) {
  TThreeSurfaces S;
  TSurfacesRepresentation AtOnce(&S.List), Grown;
  for (const auto& Surface : S.Owned) {
    Grown.Add(Surface.get());
    // Reading the extents digitises with counts 1, 2 and 3 in turn, so a member that kept its
    // earlier mesh would differ from the list built at once.
    Grown.Size(); // digitised with the count so far, then again
  }
  const std::unique_ptr<THullRepresentation> Made =
      HullRepresentationClass<TSurfacesRepresentation>()->CreateFromGeometry(S.List);
  auto* Accepted = dynamic_cast<TSurfacesRepresentation*>(Made.get());
  ASSERT_NE(Accepted, nullptr);
  for (TSurfacesRepresentation* Rep : {&Grown, Accepted}) {
    ASSERT_EQ(Rep->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Rep->GetSurface(i)->SurfaceCount(), 3);
    EXPECT_EQ(Rep->PolygonRepresentation()->Count(), AtOnce.PolygonRepresentation()->Count());
    const TMaxMin A = Rep->Size(), B = AtOnce.Size();
    // Compared exactly and not within a tolerance: equal surfaces digitised with equal counts must
    // give identical numbers.
    EXPECT_TRUE(A.MinX == B.MinX && A.MaxX == B.MaxX && A.MinY == B.MinY && A.MaxY == B.MaxY && A.MinZ == B.MinZ &&
                A.MaxZ == B.MaxZ);
    EXPECT_EQ(Rep->SurfaceArea().Area, AtOnce.SurfaceArea().Area);
  }
}

TEST(SurfacesRepresentation, ExtentsAreaAndMirroring) {
  TThreeSurfaces S;
  TSurfacesRepresentation Rep(&S.List);
  const TMaxMin B = Rep.Size();
  EXPECT_NEAR(B.MinX, 0, 1e-9);
  EXPECT_NEAR(B.MaxX, 34, 1e-9);
  const TAreaSummary A = Rep.SurfaceArea();
  EXPECT_NEAR(A.Area, 3 * Rep.GetSurface(0)->SurfaceArea().Area, 1e-9);
  EXPECT_NEAR(A.X, 17, 1e-3);
  Rep.SetMirrored(true);
  // The flag stays with the list. If the members were mirrored as well, the area could be doubled
  // twice.
  EXPECT_FALSE(Rep.GetSurface(0)->Mirrored());
  EXPECT_NEAR(Rep.SurfaceArea().Area, 2 * A.Area, 1e-9);
  EXPECT_NEAR(Rep.Size().MinY, -B.MaxY, 1e-12);

  TSurfacesRepresentation Empty;
  EXPECT_TRUE(Empty.Size().Unassigned());
  EXPECT_EQ(Empty.SurfaceArea().Area, 0);
}

TEST(SurfacesRepresentation, ZeroAreaGivesAFiniteCentroid) {
  // Two point meshes whose points lie on one line: faces without area.
  TMesh A(2, 2), B(2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // X runs from 0 to 3 in A and from 4 to 7 in B.
      A.GetPoint(i, j)->X = i + 2 * j;
      B.GetPoint(i, j)->X = 4 + i + 2 * j;
    }
  TSurfaces List;
  List.Add(&A);
  List.Add(&B);
  TSurfacesRepresentation Rep(&List);
  const TAreaSummary S = Rep.SurfaceArea();
  EXPECT_EQ(S.Area, 0);
  for (double V : {S.X, S.Y, S.Z}) EXPECT_TRUE(std::isfinite(V));
  // Weighting by area would divide zero by zero here, so the expected value is the middle of the
  // extents, (0 + 7) / 2 = 3.5.
  EXPECT_NEAR(S.X, 3.5, 1e-12); // the centre of the extents
}

TEST(SurfacesRepresentation, ContoursThroughEveryMember) {
  TThreeSurfaces S;
  TSurfacesRepresentation Rep(&S.List);
  TContours None;
  // No contours, or contours that miss every member, give null and not an empty list.
  EXPECT_EQ(Rep.GenerateIntersections(None), nullptr);
  TContours Missing;
  Missing.AddContour(ccX, 11); // between the first and the second member
  EXPECT_EQ(Rep.GenerateIntersections(Missing), nullptr);
  TContours Stations;
  Stations.AddContour(ccX, 5);
  Stations.AddContour(ccX, 11);
  Stations.AddContour(ccX, 29);
  Stations.AddContour(ccZ, 0.8);
  std::unique_ptr<TPolylineList> Lines = Rep.GenerateIntersections(Stations);
  ASSERT_NE(Lines, nullptr);
  // X = 5 cuts the first member, X = 29 the third (24 to 34) and X = 11 none, while Z = 0.8 cuts
  // all three.
  EXPECT_EQ(Lines->Count(), 2 + 3); // two sections, one waterline per member
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rep.GetSurface(i)->FPolygonExtents, nullptr); // freed again
}

TEST(SurfacesRepresentation, CalculationSectionsCutAcrossTheMembers) {
  TThreeSurfaces S;
  TSurfacesRepresentation Rep(&S.List);
  std::unique_ptr<TPolyline> Section = Rep.GenerateCalculationSection(5);
  ASSERT_NE(Section, nullptr);
  EXPECT_TRUE(Section->Closed());
  EXPECT_LT(Section->Size().MinY, -0.5); // the half section was completed by its mirror
  EXPECT_EQ(Rep.GenerateCalculationSection(11), nullptr);
}

TEST(SurfacesRepresentation, IntersectionKeepsOnlyMembersInTheCommonBox) {
  TThreeSurfaces S;
  TSurfacesRepresentation Rep(&S.List);
  auto Other = testing::WigleySurface(TWigley{});
  // A side turned across the hulls: rotated about the vertical through the first member's middle.
  Other->Transform(TranslationMatrix(-5, -0.4, 0));
  // The rotation is about the origin, so the hull's middle was first moved there from X = 5 and is
  // moved back afterwards.
  Other->Transform(AxisRotationMatrix({0, 0, 1}, M_PI / 2));
  Other->Transform(TranslationMatrix(5, 0, 0));
  TSurfaceRepresentation Across(Other.get());
  std::unique_ptr<TPolylineList> Lines = Rep.Intersection(Across);
  ASSERT_NE(Lines, nullptr);
  const TMaxMin B = Lines->MaxMin();
  // Lines from the second or third member would lie at X = 12 or beyond, so these bounds show that
  // only the first was cut.
  EXPECT_GT(B.MinX, 4);
  EXPECT_LT(B.MaxX, 6);
}

} // namespace
} // namespace hulvane
