/*
 * Checks a hull put together from several geometries: objects registered with Add become member
 * representations, which are then sized, cut, mirrored and drawn as one body. The tests build the
 * geometry from boxes or the Wigley fixture and compare the composite with known values, with its
 * own members or with one representation of the same unsplit mesh. The geometry stays with the
 * test and has to outlive the composite that refers to it. Drawing goes into a recording view
 * whose items are counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/Exception.h"
#include "hydrostatics/representation/CompositeHullRepresentation.h"
#include "hydrostatics/representation/HullFixtures.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/Box.h"
#include "kernel/SurfaceList.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using testing::RecordingGraphics;
using testing::TWigley;

TEST(CompositeHullRepresentation, EmptyCompositeHasNoExtentsAndAnEmptyMesh) {
  TCompositeHullRepresentation Rep;
  EXPECT_EQ(Rep.Count(), 0);
  EXPECT_TRUE(Rep.Size().Unassigned());
  ASSERT_NE(Rep.PolygonRepresentation(), nullptr);
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(), 0);
  EXPECT_EQ(Rep.SurfaceArea().Area, 0);
  EXPECT_EQ(Rep.Hydrostatics().Volume, 0);
}

TEST(CompositeHullRepresentation, MembersFollowTheRegistryInTheOrderAdded) {
  TBox Box(2, 1, 1, 0, 0.5, 0.5);
  auto Faces = Box.Polygons();
  auto Surface = testing::WigleySurface(TWigley{});
  TSurfaces Surfaces;
  Surfaces.Add(Surface.get());
  TCompositeHullRepresentation Rep;
  // Add takes a reference and the member ends up holding the very same object, as the pointer
  // comparisons below show, so Faces and Surface must stay alive while Rep is used.
  Rep.Add(*Faces);
  Rep.Add(Surfaces);
  ASSERT_EQ(Rep.Count(), 2);
  auto* First = dynamic_cast<TPolygonRepresentation*>(Rep.GetSurface(0));
  auto* Second = dynamic_cast<TSurfacesRepresentation*>(Rep.GetSurface(1));
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(First->PolygonList(), Faces.get());
  EXPECT_EQ(Second->GetSurface(0)->Surface(), Surface.get());
  EXPECT_THROW(Rep.GetSurface(2), Exception);

  // The members draw in order: the face outlines of the mesh first, then the surface's faces.
  RecordingGraphics View;
  Rep.DrawPolygons(View);
  ASSERT_GE(View.Items.size(), 13u);
  // A box has six sides of two triangles, so items 0 to 11 are its outlines and item 12 is the
  // first thing drawn by the surface member.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(View.Items[static_cast<size_t>(i)].What, RecordingGraphics::kStrip);
  EXPECT_NE(View.Items[12].What, RecordingGraphics::kStrip);

  // One face mesh of copies of both.
  EXPECT_EQ(Rep.PolygonRepresentation()->Count(),
            First->PolygonRepresentation()->Count() + Second->PolygonRepresentation()->Count());
  const TMaxMin B = Rep.Size();
  // The box of length 2 centred on X = 0 reaches back to -1, the Wigley surface runs from 0 to 10,
  // and the composite's extents are the union of both.
  EXPECT_NEAR(B.MinX, -1, 1e-12);
  EXPECT_NEAR(B.MaxX, 10, 1e-9);
}

TEST(CompositeHullRepresentation, RefusesObjectsWithoutARepresentation) {
  TCompositeHullRepresentation Rep;
  TPolylineList Sections;
  TBox Box(1, 1, 1, 0, 0, 0);
  EXPECT_FALSE(TCompositeHullRepresentation::CanRepresent(Sections));
  try {
    Rep.Add(Sections);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(),
                 "TCompositeHullRepresentation.Add - TPolylineList not supported as part of a composite hull representation");
  }
  EXPECT_EQ(Rep.Count(), 0);
  // A box is a body of its own in a composite hull.
  EXPECT_TRUE(TCompositeHullRepresentation::CanRepresent(Box));
  Rep.Add(Box);
  EXPECT_EQ(Rep.Count(), 1);
}

TEST(CompositeHullRepresentation, MirroringReachesEveryMember) {
  auto Surface = testing::WigleySurface(TWigley{});
  TCompositeHullRepresentation Rep;
  Rep.Add(*Surface);
  const TAreaSummary One = Rep.SurfaceArea();
  EXPECT_GT(One.Area, 0);
  Rep.SetMirrored(true);
  EXPECT_TRUE(Rep.GetSurface(0)->Mirrored());
  const TAreaSummary Two = Rep.SurfaceArea();
  // The reflected half adds the same area again, and its Y moment cancels that of the modelled
  // half, hence a centre at exactly 0.
  EXPECT_NEAR(Two.Area, 2 * One.Area, 1e-9);
  EXPECT_EQ(Two.Y, 0);
  EXPECT_NEAR(Rep.Size().MinY, -Rep.Size().MaxY, 1e-12);
  // Members built anew keep the composite's mirroring.
  Rep.Reset();
  EXPECT_TRUE(Rep.GetSurface(0)->Mirrored());
}

TEST(CompositeHullRepresentation, AddingAfterTheMembersWereBuiltRebuildsThem) {
  TBox A(2, 2, 2, 0, 0, 1), B(2, 2, 2, 4, 0, 1);
  auto FacesA = A.Polygons(), FacesB = B.Polygons();
  TCompositeHullRepresentation Rep;
  Rep.Add(*FacesA);
  EXPECT_NEAR(Rep.Size().MaxX, 1, 1e-12);
  THullRepresentation* Before = Rep.GetSurface(0);
  EXPECT_EQ(Rep.GetSurface(0), Before); // kept while nothing changes
  Rep.Add(*FacesB);
  EXPECT_EQ(Rep.Count(), 2);
  // B is 2 long around X = 4, so the far end moves from A's 1 to 4 + 1 = 5. Extents kept from
  // before the second Add would still give 1.
  EXPECT_NEAR(Rep.Size().MaxX, 5, 1e-12);
  Rep.Clear();
  EXPECT_EQ(Rep.Count(), 0);
  EXPECT_TRUE(Rep.Size().Unassigned());
}

TEST(CompositeHullRepresentation, CalculationSectionsAreCutAcrossAllMembers) {
  // The hull's closed mesh split at midships into an aft and a fore body.
  const TWigley H;
  auto Mesh = testing::WigleyMesh(H, 20, 10);
  TPolygonList Aft, Fore;
  for (int i = 0; i < Mesh->Count(); ++i) {
    // With 20 steps over a length of 10 the grid has a line at X = 5, so no face straddles the
    // split. Copies are handed over because Mesh keeps its own faces for Whole.
    const TPolygon& F = *Mesh->GetPolygon(i);
    (F.Centre()->X < H.L / 2 ? Aft : Fore).Add(F.Copy());
  }
  TPolygonRepresentation Whole(Mesh.get());
  TCompositeHullRepresentation Rep;
  Rep.Add(Aft);
  Rep.Add(Fore);
  Whole.SetDraught(H.T);
  Rep.SetDraught(H.T);
  const THydrostaticsSummary& W = Whole.Hydrostatics();
  const THydrostaticsSummary& C = Rep.Hydrostatics();
  // The unsplit mesh at the same draught is the reference: sections that missed one member would
  // lose about half the volume.
  EXPECT_NEAR(C.Volume, W.Volume, 1e-3 * W.Volume);
  EXPECT_NEAR(C.X, W.X, 1e-3 * W.X);
  EXPECT_NEAR(C.Z, W.Z, 1e-3 * W.Z);
  EXPECT_NEAR(C.BMT, W.BMT, 1e-3 * W.BMT);
  // Joint contours through both members.
  TContours Stations;
  Stations.AddContour(ccZ, H.T);
  Rep.SetContours(&Stations);
  ASSERT_NE(Rep.Intersections(), nullptr);
  EXPECT_GE(Rep.Intersections()->Count(), 1);
  EXPECT_EQ(Rep.GetSurface(0)->FPolygonExtents, nullptr);
}

TEST(CompositeHullRepresentation, CreateFromGeometryIsRefused) {
  TPolygonList Faces;
  EXPECT_THROW(HullRepresentationClass<TCompositeHullRepresentation>()->CreateFromGeometry(Faces), Exception);
}

TEST(CompositeHullRepresentation, RendersOneShadingBuffer) {
  TBox Box(2, 1, 1, 0, 0.5, 0.5);
  auto Faces = Box.Polygons();
  TCompositeHullRepresentation Rep;
  Rep.Add(*Faces);
  Rep.SetMirrored(true);
  RecordingGraphics View;
  Rep.Render(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kRender), 1);
  // Twelve triangles of the box times two sides give 24 polygons, yet they arrive in a single
  // render call.
  EXPECT_EQ(View.Count(RecordingGraphics::kPolygon), 24); // both sides
  View.Items.clear();
  Rep.DrawNormals(View);
  EXPECT_EQ(View.Count(RecordingGraphics::kVector), 24);
}

} // namespace
} // namespace hulvane
