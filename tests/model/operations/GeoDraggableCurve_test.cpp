/*
 * Checks how a draggable curve uses its two caches, the polyline form and the curvature comb, for
 * drawing, picking and bounds. A change to the curve marks both as invalid, and they are rebuilt
 * when next used. TGeoPline covers the path where the cache is densified from a control polyline,
 * while TCachedCurve gives the cache, its own points and its curvature three different shapes, so
 * a result shows which source was used. Entities are placed in a list where the number of
 * neighbours or their combined size matters.
 */
#include "model/operations/GeoDraggableCurve.h"

#include <gtest/gtest.h>

#include <tuple>

#include "kernel/PolylineResampling.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/operations/OperationFixtures.h"
#include "support/RecordingGraphics.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// Stands in for the polyline entity, which is recognised by its class name.
class TGeoPline : public TGeoDraggableCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPline", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TGeoPline() { FRepresentation = std::make_unique<TPolylineRepresentation>(this); }
  // GetData is const but hands out a pointer through which the polyline can be changed, hence the
  // mutable member.
  TObject* GetData() const override { return &Control; }
  mutable TPolyline Control;
};

// A curve whose polyline form is one vertex at the origin and whose own points are elsewhere, so
// that the two ways of picking give different answers.
class TCachedCurve : public TGeoDraggableCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TCachedCurve", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // Without a representation the base's pointer stays empty, which is the case of a curve that has
  // no polyline cache.
  explicit TCachedCurve(bool WithRepresentation = true) {
    TGeomStyles S = FStyle;
    S.Include(gsHasPolyline);
    S.Include(gsDoNotPurge);
    SetStyle(S);
    if (WithRepresentation) FRepresentation = std::make_unique<TPolylineRepresentation>(this);
    Own.Add(TMVector{10, 10, 0});
    // Five points on the unit circle, from 0 to 1.2 radians. They bend evenly, so the comb has a
    // curvature to show, which the single cached vertex could not give.
    for (int I = 0; I < 5; ++I) Arc.Add(TMVector{std::cos(I * 0.3), std::sin(I * 0.3), 0});
  }
  // Adds to the polyline it is given without clearing it, and counts the calls so that a test can
  // prove that no polyline was asked for.
  void AsPolyline(TPolyline& APolyline) override {
    ++PolylineRequests;
    APolyline.Add(Vertex);
  }
  int GetNumPoints() const override { return Own.Count(); }
  TRPoint* GetPointObject(int Index) const override { return Own.GetPoint(Index); }
  // The analysis reads Arc directly, so drawing curvature does not pass through AsPolyline.
  void AnalyseCurve(TCurveAnalysis& AAnalysis) override { AAnalysis.Analyse(&Arc); }
  using TGeoDraggableCurve::PicksThroughRepresentation;

  TMVector Vertex{0, 0, 0};
  TPolyline Own;
  TPolyline Arc;
  int PolylineRequests = 0;
};

// Carries no shape of its own and serves to raise the number of entities in a list.
class TCurveFiller : public TGeometry {
public:
  TCurveFiller() { FStyle.Include(gsDoNotPurge); }
};

class GeoDraggableCurveTest : public ::testing::Test, public OperationDocument {};

TEST_F(GeoDraggableCurveTest, PolylineEntityCacheIsItsControlPolylineDensifiedTowards200Points) {
  struct Case {
    int Points, Expected;
  };
  // The counts follow from dividing the gaps between points: 2 points have 1 gap in 15 parts,
  // giving 16; 11 have 10 gaps in 15 parts, giving 151; 41 have 40 gaps in 5 parts, giving 201. At
  // 200 points and above nothing is added, and a single point has no gap to divide.
  for (const Case& C : {Case{2, 16}, Case{11, 151}, Case{41, 201}, Case{200, 200}, Case{250, 250}, Case{1, 1}}) {
    SCOPED_TRACE(C.Points);
    TGeoPline Pline;
    for (int I = 0; I < C.Points; ++I) Pline.Control.Add(TMVector{double(I), 0.5 * I, 0});
    TPolyline& Cache = Pline.Representation()->Polyline();
    EXPECT_EQ(Cache.Count(), C.Expected);
    if (C.Points >= 2) {
      // X runs from 0 to one less than the number of points, and added points lie between existing
      // ones, so densifying must not widen the box.
      EXPECT_DOUBLE_EQ(Pline.BoundsBox().MaxX, C.Points - 1);
    }
  }
}

// An update finds the box of the densified points without making them; the cache, asked for
// next, holds exactly the points the box was found from, in the point objects it held before.
TEST_F(GeoDraggableCurveTest, PolylineEntityUpdateFindsTheBoxAndTheCacheFollowsWhenNextUsed) {
  TGeoPline Pline;
  Pline.Control.Add(TMVector{0.1, 0.2, 0.3});
  // Thirds and sevenths have no exact binary form, so the exact comparisons below would show it if
  // the box and the points were computed in different ways.
  Pline.Control.Add(TMVector{1.0 / 3, -2, 4});
  const TRPoint* Held = Pline.Representation()->Polyline().GetPoint(0);
  // Assigning to a control point in place does not notify the representation, so it is invalidated
  // by hand. The number of control points stays the same, which the check of the held point object
  // at the end depends on.
  Pline.Control.GetPoint(1)->Assign(TMVector{-7.25, 1.0 / 7, 0.9});
  Pline.Representation()->Invalidate();
  const auto Expected = DensifyPolyline(TPolylineRepresentation::DensifyTarget, Pline.Control);
  // Size is asked for before Polyline. In the other order the cache would already be rebuilt and
  // the box could simply be read from it.
  const TMaxMin Box = Pline.Representation()->Size(), ExpectedBox = Expected->Size();
  EXPECT_EQ(std::make_tuple(Box.MinX, Box.MinY, Box.MinZ, Box.MaxX, Box.MaxY, Box.MaxZ),
            std::make_tuple(ExpectedBox.MinX, ExpectedBox.MinY, ExpectedBox.MinZ, ExpectedBox.MaxX, ExpectedBox.MaxY,
                            ExpectedBox.MaxZ));
  const TPolyline& Cache = Pline.Representation()->Polyline();
  ASSERT_EQ(Cache.Count(), Expected->Count());
  for (int I = 0; I < Cache.Count(); ++I)
    EXPECT_EQ(std::make_tuple(Cache.GetPoint(I)->X, Cache.GetPoint(I)->Y, Cache.GetPoint(I)->Z),
              std::make_tuple(Expected->GetPoint(I)->X, Expected->GetPoint(I)->Y, Expected->GetPoint(I)->Z))
        << I;
  // As many points as before: the ones held take the new values.
  EXPECT_EQ(Cache.GetPoint(0), Held);
}

TEST_F(GeoDraggableCurveTest, FiveHundredEntitiesStopPickingThroughTheCache) {
  TGeometryList List;
  auto* Curve = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>()));
  List.BeginUpdate({});
  // The curve and 498 fillers make 499 entities, one below the number at which picking changes.
  for (int I = 0; I < 498; ++I) List.Add(std::make_unique<TCurveFiller>());
  List.EndUpdate(true);
  ASSERT_EQ(List.Count(), 499);
  const TPoint Origin = At(0, 0);
  EXPECT_NEAR(Curve->SelectByPoint(Origin, View), 0.0, 1e-9);
  // The region reaches one pixel to either side of the origin, so it can contain the cached vertex
  // but not the curve's own point at (10, 10).
  EXPECT_TRUE(Curve->SelectByRegion(TRect{Origin.X - 1, Origin.Y - 1, Origin.X + 1, Origin.Y + 1}, View));
  List.Add(std::make_unique<TCurveFiller>());
  ASSERT_EQ(List.Count(), 500);
  // With the 500th entity the distance is measured to the curve's own point, and the region around
  // the origin no longer finds anything.
  EXPECT_NEAR(Curve->SelectByPoint(Origin, View), ScreenPointDistance(Origin, At(10, 10)), 1e-9);
  EXPECT_FALSE(Curve->SelectByRegion(TRect{Origin.X - 1, Origin.Y - 1, Origin.X + 1, Origin.Y + 1}, View));
}

TEST_F(GeoDraggableCurveTest, AnInvisibleCacheIsNeitherDrawnNorUsedForPicking) {
  TGeometryList List;
  auto* Curve = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>()));
  // Hiding the representation leaves the entity itself visible, so it can still be picked by its
  // own points.
  Curve->Representation()->SetVisible(false);
  EXPECT_FALSE(Curve->PicksThroughRepresentation());
  EXPECT_NEAR(Curve->SelectByPoint(At(0, 0), View), ScreenPointDistance(At(0, 0), At(10, 10)), 1e-9);
  View.Recorded.Items.clear();
  Curve->DrawRaw(View);
  EXPECT_TRUE(View.Recorded.Items.empty());
}

TEST_F(GeoDraggableCurveTest, WithoutACacheOnlyTheCurvatureIsDrawnAndTheEntityPicks) {
  TGeometryList List;
  auto* Curve = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>(false)));
  EXPECT_NEAR(Curve->SelectByPoint(At(0, 0), View), ScreenPointDistance(At(0, 0), At(10, 10)), 1e-9);
  // A canvas takes the comb through the drawing contract.
  RecordingGraphics Canvas;
  // The cast selects the Draw overload that takes the drawing interface. With curvature still
  // switched off and no cache, nothing may be recorded.
  Curve->Draw(static_cast<IGraphics&>(Canvas));
  EXPECT_TRUE(Canvas.Items.empty());
  Curve->SetDrawCurveCurvature(true);
  Curve->Draw(static_cast<IGraphics&>(Canvas));
  EXPECT_FALSE(Canvas.Items.empty());
  EXPECT_EQ(Curve->PolylineRequests, 0);
}

TEST_F(GeoDraggableCurveTest, AChangeRebuildsBothCachesOnTheirNextUse) {
  TGeometryList List;
  auto* Curve = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>()));
  // Both caches are filled first and their results ignored. Were they still invalid at this point,
  // the checks after the change would prove nothing.
  Curve->Representation()->Polyline();
  Curve->CurvatureRepresentation().Size();
  EXPECT_FALSE(Curve->Representation()->Invalidated());
  EXPECT_FALSE(Curve->CurvatureRepresentation().Invalidated());
  // Setting Vertex tells nobody, so GeometryChange has to follow it. The distance of zero at (3,
  // 4) then shows that the cache was built again from the new vertex.
  Curve->Vertex = TMVector{3, 4, 0};
  Curve->GeometryChange(false);
  EXPECT_TRUE(Curve->Representation()->Invalidated());
  EXPECT_TRUE(Curve->CurvatureRepresentation().Invalidated());
  EXPECT_NEAR(Curve->SelectByPoint(At(3, 4), View), 0.0, 1e-9);
}

TEST_F(GeoDraggableCurveTest, AssignCopiesTheCacheVisibility) {
  TCachedCurve Source, Target;
  Source.Representation()->SetVisible(false);
  Target.Assign(Source);
  EXPECT_FALSE(Target.Representation()->Visible());
}

TEST_F(GeoDraggableCurveTest, SelectCurvesMessageSelectsTheCurve) {
  TGeometryList List;
  auto* Curve = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>()));
  List.DispatchMessage(std::make_unique<TGeoSelectCurves>());
  EXPECT_TRUE(Curve->Selected());
}

TEST_F(GeoDraggableCurveTest, CurvatureIsScaledByTheSizeOfTheList) {
  TGeometryList List;
  auto* Curve = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>()));
  auto* Far = static_cast<TCachedCurve*>(List.Add(std::make_unique<TCachedCurve>()));
  Far->Vertex = TMVector{50, 0, 0};
  // Far's cached box must be renewed before the list is measured, or its vertex could still count
  // as lying at the origin.
  Far->GeometryChange(true);
  const TMaxMin Size = Curve->CurvatureRepresentation().Curvature().RequestModelSize();
  // The boxes come from the cached vertices at X = 0 and X = 50, so the list spans 0 to 50. The
  // curve's own points at X = 10 play no part in it.
  EXPECT_DOUBLE_EQ(Size.MaxX, 50);
  EXPECT_DOUBLE_EQ(Size.MinX, 0);
  // Without a list the curve's own box scales the comb.
  TCachedCurve Orphan;
  const TMaxMin OrphanSize = Orphan.CurvatureRepresentation().Curvature().RequestModelSize();
  EXPECT_NE(OrphanSize.MaxX, 50);
}

TEST_F(GeoDraggableCurveTest, ToggleCurvatureFlipsTheSwitch) {
  TCachedCurve Curve;
  EXPECT_TRUE(Curve.Style().Contains(gsHasCurveCurvature));
  // The first call switches the comb on, which shows that it starts switched off.
  Curve.ToggleCurvature(nullptr);
  EXPECT_TRUE(Curve.DrawCurveCurvature());
  Curve.ToggleCurvature(nullptr);
  EXPECT_FALSE(Curve.DrawCurveCurvature());
}

} // namespace
