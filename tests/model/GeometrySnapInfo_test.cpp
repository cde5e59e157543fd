/*
 * Tests snapping around a fixed mouse position, and the list that collects query results. A snap
 * query gets its options, constraints and veto first, because they are applied as candidates are
 * offered. Points and edges are then offered one by one, and the query keeps the best so far,
 * ranking by kind before distance. The view shows one world unit as one pixel, so expected
 * distances can be read off the coordinates. The query list tests check which item data is freed
 * with its item and which stays with its owner.
 */
#include "model/GeometrySnapInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/TestSupport.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySettings.h"
#include "model/ModelFixtures.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// One world unit is one pixel: world (x, y) shows at pixel (x, 200 - y); the mouse sits on
// world (100, 100).
class SnapInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestEntityClasses();
    View.Scale = 1;
    View.OriginY = 200;
  }
  std::unique_ptr<TGeometrySnapInfo> MakeSnapInfo(TGeometryObject* EditObject,
                                                  TGeometrySnapOptions Options) {
    auto Info = std::make_unique<TGeometrySnapInfo>(TPoint{100, 100}, TMVector{100, 100, 0},
                                                    EditObject, View);
    // Replaces the options that a new query takes from the settings, so a test depends only on the
    // kinds it names.
    Info->SetSnapOptions(Options);
    return Info;
  }
  RecordingGraphics View;
  TRecordingList L;
};

// Data that says when it is freed.
class TQueryData : public TObject {
public:
  // Keeps a reference to the caller's flag and writes to it on destruction, so the flag must
  // outlive this object.
  explicit TQueryData(bool& AFreed) : FFreed(AFreed) {}
  ~TQueryData() override { FFreed = true; }

private:
  bool& FFreed;
};

} // namespace

TEST_F(SnapInfoTest, ANewQueryTakesTheSettingsOptionsAndTheListsSnapRadius) {
  TPointEntity* Edited = AddEntity(L, "Edited");
  // The radius reaches the query through the edited entity's list. The query below has no edited
  // object and gets 30.
  L.SetSnapDistance(12);
  TGeometrySnapInfo InList(TPoint{100, 100}, TMVector{}, Edited, View);
  EXPECT_EQ(InList.MinSnapDistance(), 12);
  EXPECT_EQ(InList.RequestedSnapOptions(), GeometrySettings().SnapOptions);
  EXPECT_FALSE(InList.Snapped()) << "nothing offered";
  EXPECT_EQ(InList.SnapObject(), nullptr);
  // The world point passed in is TMVector{}, so this 100 comes from the pixel position through the
  // view.
  EXPECT_EQ(InList.WorldMouseLine().Base.X, 100);
  EXPECT_EQ(InList.WorldMouseLine().Base.Y, 100);

  TGeometrySnapInfo Alone(TPoint{100, 100}, TMVector{}, nullptr, View);
  EXPECT_EQ(Alone.MinSnapDistance(), 30);
  // Holds only while no other test has left the shared settings changed.
  EXPECT_EQ(GeometrySettings().SnapOptions,
            (TGeometrySnapOptions{stPoint, stCurve, stImage, stCloudPoint}));
}

TEST_F(SnapInfoTest, OnlyCandidatesWithinTheRadiusSnap) {
  TPointEntity* E = AddEntity(L, "E");
  auto Info = MakeSnapInfo(nullptr, {stPoint});
  // The distance is 130 - 100 = 30, equal to the radius, and the limit itself does not snap. The
  // later point at y = 71 is 29 pixels away and does.
  Info->AddSnapPoint(TMVector{130, 100, 0}, stPoint, E);
  EXPECT_FALSE(Info->Snapped()) << "30 pixels is outside the radius";
  Info->AddSnapPoint(TMVector{100, 160, 0}, stPoint, E);
  EXPECT_FALSE(Info->Snapped());
  Info->AddSnapPoint(TMVector{NaN, 100, 0}, stPoint, E);
  // Both ends lie on the mouse in x and y; the missing z alone rules the edge out.
  Info->AddSnapPointEdge(TMVector{100, 100, NaN}, TMVector{100, 100, NaN}, E);
  EXPECT_FALSE(Info->Snapped()) << "a point without a place never snaps";
  Info->AddSnapPoint(TMVector{100, 71, 0}, stPoint, E);
  EXPECT_TRUE(Info->Snapped());
  EXPECT_EQ(Info->SnapDistance(), 29);
  EXPECT_EQ(Info->SnapObject(), E);
}

TEST_F(SnapInfoTest, PointKindsRankBeforeCurveKindsAndTheNearerOfOneKindWins) {
  TPointEntity* Near = AddEntity(L, "Near");
  TPointEntity* Far = AddEntity(L, "Far");
  // Both orders are tried because the result must not depend on which candidate came first. The
  // point, 25 pixels away, beats the curve at 2 pixels either way.
  for (bool CurveFirst : {true, false}) {
    SCOPED_TRACE(CurveFirst ? "curve offered first" : "point offered first");
    auto Info = MakeSnapInfo(nullptr, {stPoint, stCurve});
    // The vertical edge at x = 102 passes 2 pixels from the mouse; its ends are far away.
    const TMVector CurveEnd1{102, -200, 0}, CurveEnd2{102, 400, 0};
    if (CurveFirst) Info->AddSnapPointEdge(CurveEnd1, CurveEnd2, Near);
    Info->AddSnapPoint(TMVector{125, 100, 0}, stPoint, Far);
    if (!CurveFirst) Info->AddSnapPointEdge(CurveEnd1, CurveEnd2, Near);
    EXPECT_TRUE(Info->Snapped());
    EXPECT_EQ(Info->SnapPointMode(), stPoint);
    EXPECT_EQ(Info->SnapObject(), Far);
    EXPECT_EQ(Info->SnapDistance(), 25);
  }
  auto Info = MakeSnapInfo(nullptr, {stPoint});
  // The distances are 10, 4 and 7 pixels. The second replaces the first, and the third is farther
  // than the one kept, so it changes nothing.
  Info->AddSnapPoint(TMVector{110, 100, 0}, stPoint, Far);
  Info->AddSnapPoint(TMVector{104, 100, 0}, stPoint, Near);
  Info->AddSnapPoint(TMVector{107, 100, 0}, stPoint, Far);
  EXPECT_EQ(Info->SnapObject(), Near);
  EXPECT_EQ(Info->SnapObjectPoint().X, 104);
}

TEST_F(SnapInfoTest, APlaneConstraintDropsPointsAndCurvesAndProjectsIntoThePlane) {
  TPointEntity* E = AddEntity(L, "E");
  // A normal along z with offset 2: the plane z = 2.
  const TMPlane Plane{{0, 0, 1}, 2};
  auto Info = MakeSnapInfo(nullptr, {stPoint, stMidpoint, stCurve});
  Info->SetConstraintPlane(Plane);
  EXPECT_EQ(Info->HasConstraint(), scPlaneConstraint);
  // The effective options differ from the requested ones: the constraint removes stPoint and
  // stCurve and adds stPlaneIntersection.
  const TGeometrySnapOptions Effective = Info->SnapOptions();
  EXPECT_FALSE(Effective.Contains(stPoint));
  EXPECT_FALSE(Effective.Contains(stCurve));
  EXPECT_TRUE(Effective.Contains(stMidpoint));
  EXPECT_TRUE(Effective.Contains(stPlaneIntersection)) << "the constraint plane is an intersection plane";

  // The ends lie 1 pixel from the mouse and the ray passes through the edge: only the midpoint
  // may be offered, 8 pixels away.
  Info->AddSnapPointEdge(TMVector{99, 100, 0}, TMVector{115, 100, 0}, E);
  Info->AddSnapPoint(TMVector{100, 100, 0}, stPoint, E);
  ASSERT_TRUE(Info->Snapped());
  EXPECT_EQ(Info->SnapPointMode(), stMidpoint);
  // The object's own point keeps its z of 0, while the snap point is moved into the plane, to z =
  // 2. The x is the middle of the edge, (99 + 115) / 2 = 107.
  EXPECT_EQ(Info->SnapObjectPoint().Z, 0);
  ExpectVector(TMVector{107, 100, 2}, Info->SnapPoint());
  EXPECT_EQ(Info->ConstraintPlane().Offset, 2);

  // With stProjectSnapPoints, points are allowed under a plane constraint after all, and z = 7 is
  // projected to 2.
  auto Projecting = MakeSnapInfo(nullptr, {stPoint, stProjectSnapPoints});
  Projecting->SetConstraintPlane(Plane);
  Projecting->AddSnapPoint(TMVector{101, 100, 7}, stPoint, E);
  EXPECT_EQ(Projecting->SnapPointMode(), stPoint);
  ExpectVector(TMVector{101, 100, 2}, Projecting->SnapPoint());
}

TEST_F(SnapInfoTest, EdgesOfferTheirPlaneCrossingsAndALineConstraintProjectsOntoTheLine) {
  TPointEntity* E = AddEntity(L, "E");
  // No kinds are requested, yet the edge can still snap where it crosses the planes added below.
  auto Info = MakeSnapInfo(nullptr, {});
  Info->IntersectionPlanes().Add(TMPlane{{1, 0, 0}, 103});
  Info->IntersectionPlanes().Add(TMPlane{{1, 0, 0}, 500}); // beyond the edge's end
  // The edge runs from x = 50 to 150, so it crosses the plane at 103, 3 pixels from the mouse, and
  // never reaches the one at 500.
  Info->AddSnapPointEdge(TMVector{50, 100, 0}, TMVector{150, 100, 0}, E);
  ASSERT_TRUE(Info->Snapped());
  EXPECT_EQ(Info->SnapPointMode(), stPlaneIntersection);
  ExpectVector(TMVector{103, 100, 0}, Info->SnapPoint());
  EXPECT_EQ(Info->ConstraintPlane().Normal.X, 0) << "no plane constraint: a zero plane";

  auto OnLine = MakeSnapInfo(nullptr, {stPoint});
  // The line runs along x at y = 90, z = 0. The point (105, 100, 3) keeps its x and lands on (105,
  // 90, 0).
  OnLine->SetConstraintLine(TMVectorLine{{0, 90, 0}, {1, 0, 0}});
  OnLine->SetConstraintPlane(TMPlane{{0, 0, 1}, 0});
  EXPECT_EQ(OnLine->HasConstraint(), scLineConstraint) << "the first constraint stays";
  // Unlike the plane constraint, the line constraint leaves stPoint in the options.
  EXPECT_TRUE(OnLine->SnapOptions().Contains(stPoint));
  OnLine->AddSnapPoint(TMVector{105, 100, 3}, stPoint, E);
  ExpectVector(TMVector{105, 90, 0}, OnLine->SnapPoint());
}

TEST_F(SnapInfoTest, TheAskerMayVetoCandidates) {
  TPointEntity* Wanted = AddEntity(L, "Wanted");
  TPointEntity* Refused = AddEntity(L, "Refused");
  auto Info = MakeSnapInfo(nullptr, {stPoint});
  Info->OnValidate = [&](TGeometrySnapInfo&, const TMVector&, TGeometrySnapType, TGeometry* G) {
    return G == Wanted;
  };
  // This point lies right on the mouse and would win over the one 10 pixels away if the callback
  // did not reject it.
  Info->AddSnapPoint(TMVector{100, 100, 0}, stPoint, Refused);
  Info->AddSnapPoint(TMVector{110, 100, 0}, stPoint, Wanted);
  EXPECT_EQ(Info->SnapObject(), Wanted);
  // The callback would accept this entity, so the refusal comes from the requested kinds, which
  // are checked as well.
  EXPECT_FALSE(Info->ValidateSnapPoint(TMVector{}, stCentre, Wanted)) << "kind not asked for";
}

TEST_F(SnapInfoTest, SnapKindsHaveTheirMarkers) {
  const struct {
    TGeometrySnapType Kind;
    TEditHandleIcon Icon;
  } Cases[] = {{stCrossnetPoint, eiSnapSquare}, {stPoint, eiSnapSquare},
               {stCentre, eiSnapCircle},         {stMidpoint, eiSnapTriangle},
               {stPolygonList, eiSnapVertex},    {stPlaneIntersection, eiSnapCross},
               {stCrossnetCurve, eiSnapCross},   {stCurve, eiSnapCross},
               {stSurfaceEdge, eiSnapCross},     {stSurfaceList, eiSnapSquare},
               {stCloudPoint, eiSnapSquare}};
  // Several kinds share a marker, so a kind cannot be worked out from its icon.
  for (const auto& C : Cases) EXPECT_EQ(SnapTypeToIcon(C.Kind), C.Icon) << int(C.Kind);
}

TEST(GeometryQueryTest, ACountOnlyQueryCountsAndRefusesItems) {
  TGeometryQuery Query;
  // In this mode AddQuery raises QueryCount without storing an item, and calls that would store
  // one fail with a message. Count therefore stays 0.
  Query.QueryOnly = true;
  Query.AddQuery(nullptr);
  Query.AddQuery(nullptr);
  EXPECT_EQ(Query.QueryCount(), 2);
  ExpectMessage("TGeometryQuery.AddReference - Querying Object data Only, Cannot Add Reference",
                [&] { Query.AddReference(nullptr, nullptr, "A", "", 0, false); });
  ExpectMessage("TGeometryQuery.AddReference - Querying Object data Only, Cannot Add Instance",
                [&] { Query.AddInstance(nullptr, nullptr, "A", "", 0, false); });
  EXPECT_EQ(Query.Count(), 0);
}

TEST(GeometryQueryTest, InstanceDataIsFreedWithItsItemAndReferencedDataIsNot) {
  // The flags and the referenced object are declared outside the block, so they outlive the query
  // and can be checked after its destruction.
  bool InstanceFreed = false, ReferenceFreed = false, KeptFreed = false;
  TQueryData Referenced(ReferenceFreed);
  {
    TGeometryQuery Query;
    // The query takes over this data through the unique_ptr. The reference added next is a plain
    // pointer to an object the test still owns.
    Query.AddInstance(nullptr, std::make_unique<TQueryData>(InstanceFreed), "Made", "G", 0xFF, false);
    Query.AddReference(nullptr, &Referenced, "Kept", "G", 0xFF, true);
    Query.AddInstance(nullptr, std::make_unique<TQueryData>(KeptFreed), "Selected", "", 0, true);
    EXPECT_EQ(Query.First()->DataState(), gdsInstance);
    EXPECT_EQ(Query.GetItem(1)->DataState(), gdsReference);
    // Three items have indexes 0 to 2; an index past the end gives null.
    EXPECT_EQ(Query.GetItem(3), nullptr);
    // One selected item is enough: the first is unselected and the other two are selected.
    EXPECT_TRUE(Query.Selected());

    const std::string File = ::testing::TempDir() + "geometry_query_names.txt";
    Query.SaveToFile(File);
    EXPECT_EQ(ReadFile(File), "Made\nKept\nSelected\n");
    std::remove(File.c_str());

    // Removes only the first item and frees its data at once. The item named Kept moves to index
    // 0, which the Delete below relies on.
    Query.RemoveUnselected();
    EXPECT_TRUE(InstanceFreed);
    ASSERT_EQ(Query.Count(), 2);
    EXPECT_EQ(Query.First()->Name(), "Kept");
    // Deletes the item but leaves its data alone, since that was added by reference.
    Query.Delete(0);
    EXPECT_FALSE(ReferenceFreed);
  }
  EXPECT_TRUE(KeptFreed) << "the query's destruction frees the instance data left";
  EXPECT_FALSE(ReferenceFreed);
  // The folder does not exist, so the file cannot be created, and the error carries the full path.
  EXPECT_EQ(MessageOf([] { TGeometryQuery().SaveToFile("/nonexistent-folder/q.txt"); }),
            "Cannot create file \"/nonexistent-folder/q.txt\"");
}
