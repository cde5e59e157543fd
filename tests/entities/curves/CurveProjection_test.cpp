/*
 * Tests that lay curves onto planes, combine two curves seen along different axes and intersect
 * planes. Most of them fill the document first and then run a command, because the operation picks
 * its curves and planes from the entities selected at that moment. The test then sets planes or
 * directions on the operation, reads its preview and lets it create or change entities in the
 * document. The combining of two projections is also tested directly on bare polylines, with no
 * document or operation.
 */
#include "entities/curves/CurveProjection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "entities/curves/CurveFixtures.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/SurfaceIntersection.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

TMVector ProjAt(const TPolyline& L, int I) { return {L[I]->X, L[I]->Y, L[I]->Z}; }

std::unique_ptr<TPolyline> ProjLine(std::initializer_list<TMVector> Points) {
  auto L = std::make_unique<TPolyline>();
  for (const TMVector& P : Points) L->Add(P);
  return L;
}

// The class registration runs in the constructor, so the curve classes are known before a test
// body adds entities or runs a command.
class CurveOperations : public ::testing::Test, public OperationDocument {
protected:
  CurveOperations() { RegisterCurveEntityClasses(); }
  void TearDown() override {
    // The view is detached from its editor before FreeEditors, so it does not hold on to one while
    // the document frees them.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  template <class T>
  T* Run(const char* ACommand) {
    Doc.Command(ACommand);
    // The cast gives null both when the command opened no editor and when it opened one of another
    // type, so callers assert the result before using it.
    return dynamic_cast<T*>(View.EditorInterface());
  }
  TGeoPlane* AddPlane(const TMPlane& P, bool Selected) {
    auto Plane = std::make_unique<TGeoPlane>();
    Plane->SetMPlane(P);
    // Ownership goes to the document with the move. The returned pointer only refers to the entity
    // and must not be used after the entity is deleted.
    auto* Added = static_cast<TGeoPlane*>(Doc.Add(std::move(Plane)));
    Added->SetSelected(Selected);
    return Added;
  }
};

TEST_F(CurveOperations, ProjectsOntoAPrincipalPlaneAlongAnAxisOrTheNormal) {
  TGeoPline* Curve = AddPline(Doc, {{0, 0, 0}, {10, 0, 5}});
  auto* Op = Run<TGeoProjectCurveOnPlane>("cmdProjectCurveOntoPlane");
  ASSERT_NE(Op, nullptr);
  EXPECT_EQ(Op->Curve(), Curve);
  // Starting the operation takes the curve out of the selection, though the operation still holds
  // it.
  EXPECT_FALSE(Curve->Selected());
  Op->SetPlaneType(pptZ);
  Op->SetPlaneLocation(2);
  // The plane is Z = 2, whose normal is the Z axis, so both directions must give the same points:
  // (10, 0, 5) drops to (10, 0, 2).
  for (const TPlaneProjection Direction : {ppProjectInZ, ppProjectClosest}) {
    Op->SetProjectionDirection(Direction);
    ASSERT_NE(Op->Preview(), nullptr) << Direction;
    const TPolyline& P = static_cast<TGeoPline*>(Op->Preview())->Polyline();
    ASSERT_EQ(P.Count(), 2);
    EXPECT_TRUE(NearVector(ProjAt(P, 0), {0, 0, 2})) << Direction;
    EXPECT_TRUE(NearVector(ProjAt(P, 1), {10, 0, 2})) << Direction;
  }
  // Along Y onto X = 0: the direction never reaches the plane.
  Op->SetPlaneType(pptX);
  Op->SetPlaneLocation(0);
  Op->SetProjectionDirection(ppProjectInY);
  EXPECT_EQ(Op->Preview(), nullptr);
  EXPECT_EQ(Op->CreateNewCurve(), nullptr);
  // A projection with no result adds nothing: the one entity is still the source curve.
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(CurveOperations, NewOrModifiedCurveTakesTheProjection) {
  TGeoPline* Curve = AddPline(Doc, {{0, 0, 0}, {10, 0, 5}});
  // With a plane selected beside the curve, the operation starts on pptSelected and no plane type
  // has to be set. The plane is Z = 1, so the end at Z 5 lands on Z 1.
  AddPlane(TMPlane{{0, 0, 1}, 1}, true);
  auto* Op = Run<TGeoProjectCurveOnPlane>("cmdProjectCurveOntoPlane");
  ASSERT_NE(Op, nullptr);
  EXPECT_EQ(Op->PlaneType(), pptSelected);
  TGeometry* Made = Op->CreateNewCurve();
  ASSERT_NE(Made, nullptr);
  EXPECT_TRUE(Made->Selected());
  EXPECT_TRUE(NearVector(ProjAt(static_cast<TGeoPline*>(Made)->Polyline(), 1), {10, 0, 1}));
  EXPECT_DOUBLE_EQ(Curve->Polyline()[1]->Z, 5) << "the picked curve stays";
  Doc.FreeEditors();

  // The created curve came out selected. The selection is moved back to the original, so that the
  // second run picks that one to modify.
  Made->SetSelected(false);
  Curve->SetSelected(true);
  auto* Modify = Run<TGeoProjectCurveOnPlane>("cmdProjectCurveOntoPlane");
  ASSERT_NE(Modify, nullptr);
  Modify->SetPlaneType(pptY);
  Modify->SetPlaneLocation(3);
  Modify->ModifySelectedCurve();
  // Modifying writes into the picked curve itself: its end moves from Y 0 to the plane at Y 3, as
  // a step that can be undone.
  EXPECT_DOUBLE_EQ(Curve->Polyline()[1]->Y, 3);
  EXPECT_TRUE(Doc.CanUndo());
}

// The picked curve and plane may be deleted while the operation is open. Entities added after them
// (which may take the freed ones' addresses) are not taken for them: "modify" changes nothing, and
// the two-curve projection drops its curve.
TEST_F(CurveOperations, DeletedPicksAreNotTakenForNewEntities) {
  TGeoPline* Curve = AddPline(Doc, {{0, 0, 0}, {10, 0, 5}});
  TGeoPlane* Plane = AddPlane(TMPlane{{0, 0, 1}, 1}, true);
  auto* Op = Run<TGeoProjectCurveOnPlane>("cmdProjectCurveOntoPlane");
  ASSERT_NE(Op, nullptr);
  ASSERT_EQ(Op->Curve(), Curve);
  ASSERT_EQ(Op->Plane(), Plane);
  Doc.Delete(Curve);
  Doc.Delete(Plane);
  // The new curve and plane are added unselected, so the operation has no proper reason to pick
  // them up.
  TGeoPline* Other = AddPline(Doc, {{0, 0, 7}, {10, 0, 7}}, false);
  AddPlane(TMPlane{{0, 0, 1}, 4}, false);
  EXPECT_EQ(Op->Curve(), nullptr);
  EXPECT_EQ(Op->Plane(), nullptr);
  Op->SetPlaneLocation(3);
  Op->ModifySelectedCurve();
  // The new curve lies at Z 7, away from both the location 3 and the new plane at Z 4, so a
  // projection onto either would show here.
  EXPECT_DOUBLE_EQ(Other->Polyline()[0]->Z, 7);
  Doc.FreeEditors();

  TGeoPline* Plan = AddPline(Doc, {{0, 0, 0}, {10, 2, 0}});
  AddPline(Doc, {{0, 0, 1}, {10, 0, 3}});
  auto* Two = Run<TGeoProjectTwoCurves>("cmdProjectTwoCurves");
  ASSERT_NE(Two, nullptr);
  // Of the two selected curves, the one added first becomes Curve1.
  ASSERT_EQ(Two->Curve1(), Plan);
  Doc.Delete(Plan);
  AddPline(Doc, {{0, 0, 9}, {10, 2, 9}}, false);
  EXPECT_EQ(Two->Curve1(), nullptr);
  // Setting a projection must not bring the deleted curve back: with one curve gone there is
  // neither a preview nor a result.
  Two->SetProjection1(cpZ);
  EXPECT_EQ(Two->Preview(), nullptr);
  EXPECT_EQ(Two->CreateProjection(), nullptr);
}

// The plan seen along Z supplies X and Y, the profile seen along Y supplies X and Z. They are
// matched at equal X, and each result point takes Y from the plan and Z from the profile. In the
// second case the plan rises 2 over 10, so X 2 gives Y 0.4 and X 8 gives Y 1.6, both at the
// profile's Z 1.
TEST(CurveProjections, PlanAndProfileCombineOverTheSharedAxis) {
  const std::unique_ptr<TPolyline> Plan = ProjLine({{0, 0, 0}, {10, 2, 0}});
  struct Case {
    std::shared_ptr<TPolyline> Profile;
    std::vector<std::vector<TMVector>> Expected;
  };
  std::vector<Case> Cases;
  Cases.push_back({ProjLine({{0, 0, 1}, {10, 0, 3}}), {{{0, 0, 1}, {10, 2, 3}}}});
  // Only X 2 .. 8 overlaps.
  Cases.push_back({ProjLine({{2, 0, 1}, {8, 0, 1}}), {{{2, 0.4, 1}, {8, 1.6, 1}}}});
  for (const Case& C : Cases) {
    const std::unique_ptr<TPolylineList> Made = CombineCurveProjections(*Plan, cpZ, *C.Profile, cpY);
    ASSERT_NE(Made, nullptr);
    ASSERT_EQ(Made->Count(), static_cast<int>(C.Expected.size()));
    const TPolyline& L = *Made->GetPolyline(0);
    ASSERT_EQ(L.Count(), 2);
    // The test does not fix which way the result runs, so the ends are compared in order of rising
    // X.
    const bool Reversed = L[0]->X > L[1]->X;
    EXPECT_TRUE(NearVector(ProjAt(L, Reversed ? 1 : 0), C.Expected[0][0]));
    EXPECT_TRUE(NearVector(ProjAt(L, Reversed ? 0 : 1), C.Expected[0][1]));
  }
  // Two views along the same axis leave that axis's coordinate undetermined, so there is no curve
  // to make.
  EXPECT_EQ(CombineCurveProjections(*Plan, cpZ, *Cases[0].Profile, cpZ), nullptr) << "equal projections";
  EXPECT_EQ(CombineCurveProjections(*Plan, cpZ, *ProjLine({{20, 0, 1}, {30, 0, 1}}), cpY), nullptr) << "no overlap";
}

TEST_F(CurveOperations, ProfileDoublingBackGivesAPolylineList) {
  AddPline(Doc, {{0, 0, 0}, {5, 1, 0}});
  // Out along X to 8 and back to 2 behind a plan that ends at X 5: the outward and the returning
  // run each give a piece, and the pieces end apart.
  AddPline(Doc, {{0, 0, 1}, {8, 0, 2}, {2, 0, 4}});
  auto* Op = Run<TGeoProjectTwoCurves>("cmdProjectTwoCurves");
  ASSERT_NE(Op, nullptr);
  Op->SetProjection1(cpZ);
  Op->SetProjection2(cpY);
  ASSERT_NE(Op->Preview(), nullptr);
  // At X 5 the outward run is at Z 1.625 (1 + 5/8) and the returning run at Z 3, so the two pieces
  // cannot be joined there.
  EXPECT_EQ(Op->Preview()->Count(), 2);
  TGeometry* Made = Op->CreateProjection();
  ASSERT_NE(Made, nullptr);
  // Two pieces need a polyline list entity; a single piece, as in the plane intersection test
  // below, becomes a plain polyline.
  EXPECT_NE(dynamic_cast<TGeoPList*>(Made), nullptr);
  EXPECT_TRUE(Made->Selected());
}

TEST_F(CurveOperations, TwoPlanesMeetAlongYOverTheDocument) {
  // This unselected line is no pick. It gives the document its extent, Y -6 to 6, which is why the
  // intersection line must be at least 12 long.
  AddPline(Doc, {{-2, -6, -1}, {12, 6, 3}}, false);
  AddPlane(TMPlane{{1, 0, 0}, 1}, true);
  AddPlane(TMPlane{{0, 0, 1}, 0}, true);
  auto* Op = Run<TGeoIntersectSurfaces>("cmdSurfaceSurfaceIntersection");
  ASSERT_NE(Op, nullptr);
  ASSERT_NE(Op->Preview(), nullptr);
  ASSERT_EQ(Op->Preview()->Count(), 1);
  const TPolyline& L = *Op->Preview()->GetPolyline(0);
  ASSERT_EQ(L.Count(), 2);
  for (int I = 0; I < 2; ++I) {
    EXPECT_NEAR(L[I]->X, 1, 1e-9);
    EXPECT_NEAR(L[I]->Z, 0, 1e-9);
  }
  EXPECT_GE(std::fabs(L[1]->Y - L[0]->Y), 12 - 1e-9) << "over the document's extent in Y";
  TGeometry* Made = Op->CreatePolyline();
  ASSERT_NE(Made, nullptr);
  EXPECT_NE(dynamic_cast<TGeoPline*>(Made), nullptr);
}

TEST_F(CurveOperations, IntersectionNeverTakesOneEntityTwice) {
  TGeoPlane* A = AddPlane(TMPlane{{1, 0, 0}, 1}, true);
  TGeoPlane* B = AddPlane(TMPlane{{1, 0, 0}, 4}, false);
  // Added third, so it is the entity that GetObject(2) finds below.
  AddPline(Doc, {{0, 0, 0}, {1, 1, 1}}, false);
  auto* Op = Run<TGeoIntersectSurfaces>("cmdSurfaceSurfaceIntersection");
  ASSERT_NE(Op, nullptr);
  EXPECT_EQ(Op->Surface1(), A);
  // The entity already held as the first surface is refused as the second, which leaves the second
  // empty.
  Op->SetSurface2(A);
  EXPECT_EQ(Op->Surface2(), nullptr);
  // A polyline is no shape to intersect.
  Op->SetSurface2(Doc.GetObject(2));
  EXPECT_EQ(Op->Surface2(), nullptr);
  // Parallel planes do not meet.
  Op->SetSurface2(B);
  // The setter accepts B as a shape; it is the result that stays empty, since the planes X = 1 and
  // X = 4 share no point.
  EXPECT_EQ(Op->Surface2(), B);
  EXPECT_EQ(Op->Preview(), nullptr);
  EXPECT_EQ(Op->CreatePolyline(), nullptr);
}

} // namespace
