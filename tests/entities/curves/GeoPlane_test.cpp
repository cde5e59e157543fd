/*
 * Checks how a plane entity keeps its normal, offset and mode in step, how it is loaded, saved,
 * drawn, scripted and cut with curves, and then the tools that create, fit, intersect or jointly
 * edit planes. Simple tests use a plane on its own; GeoPlaneTest puts planes into a document where
 * curves give them a size and cut points. PlaneCreatorsTest also attaches a fake view: a document
 * command starts a tool, and the test fetches it through the view's EditorInterface. Curves that
 * are to bound a plane must be added before the plane.
 */
#include "entities/curves/GeoPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "CurveFixtures.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPlaneCreators.h"
#include "controls/ZtActions.h"
#include "foundation/Exception.h"
#include "model/GeometrySnapInfo.h"
#include "model/transforms/GeoMirrorGeometry.h"
#include "support/FakeOpenGLView.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

constexpr double PlaneTol = 1e-9;
// Inclinations are in radians: multiplying by this converts degrees for SetInclination, and
// dividing converts the result back.
constexpr double PlaneTestDegree = std::numbers::pi / 180;

// The sign counts: the same plane with its normal reversed fails. Tests that accept either
// direction compare absolute values themselves.
void ExpectPlaneNormal(const TGeoPlane& P, const TMVector& N) {
  EXPECT_NEAR(P.Plane().Normal().X, N.X, PlaneTol);
  EXPECT_NEAR(P.Plane().Normal().Y, N.Y, PlaneTol);
  EXPECT_NEAR(P.Plane().Normal().Z, N.Z, PlaneTol);
}

// ABlock starts at the Normal line, without the bracketed header that Save writes.
std::unique_ptr<TGeoPlane> LoadedPlane(const std::string& ABlock) {
  auto Plane = std::make_unique<TGeoPlane>();
  std::istringstream In(ABlock);
  Plane->Load(In);
  return Plane;
}

class GeoPlaneTest : public ::testing::Test, public CurveDocument {
protected:
  // The offset is set after the mode, so it is measured along that mode's normal: gpmX with 4 is
  // the plane X = 4. The size is worked out last, from what the document holds at that moment.
  TGeoPlane* AddPlane(TGeoPlaneMode AMode = gpmZ, double AOffset = 0) {
    auto* Plane = static_cast<TGeoPlane*>(Doc.Add(std::make_unique<TGeoPlane>()));
    Plane->SetPlaneMode(AMode);
    Plane->SetOffset(AOffset);
    Plane->UpdateWorldSize();
    return Plane;
  }
};

TEST(GeoPlane, NewPlaneIsHorizontalWithItsNormalShown) {
  TGeoPlane Plane;
  EXPECT_EQ(Plane.PlaneMode(), gpmZ);
  ExpectPlaneNormal(Plane, {0, 0, 1});
  EXPECT_TRUE(Plane.ShowNormal());
  EXPECT_FALSE(Plane.ShowCurveIntersections());
  EXPECT_EQ(Plane.SortIntersectionsDirection(), ccX);
  EXPECT_EQ(Plane.GeometryClass().DataClassName(), "TPlane");
  EXPECT_EQ(Plane.GeometryClass().IconIndex(), 68);
  EXPECT_FALSE(Plane.RequiresPurge());
  // The mirror tool finds planes by class name and takes the kernel plane they carry.
  TMPlane Found;
  EXPECT_TRUE(PlaneOfEntity(&Plane, Found));
  EXPECT_NEAR(Found.Normal.Z, 1, PlaneTol);
}

TEST(GeoPlane, InclinationOf120DegreesInPitchIsStoredAsMinus60) {
  TGeoPlane Plane;
  Plane.SetPlaneMode(gpmPitch);
  Plane.SetInclination(120 * PlaneTestDegree);
  // In pitch mode the normal is (sin a, 0, cos a). At 120 degrees that is about (0.87, 0, -0.5),
  // pointing down; reversing it gives (-0.87, 0, 0.5), the same plane at -60 degrees.
  ExpectPlaneNormal(Plane, {std::sin(-60 * PlaneTestDegree), 0, std::cos(-60 * PlaneTestDegree)});
  EXPECT_NEAR(Plane.Inclination() / PlaneTestDegree, -60, 1e-9);
}

TEST(GeoPlane, InclinationRefusesNonFiniteAnglesAndReducesHugeOnes) {
  TGeoPlane Plane;
  Plane.SetPlaneMode(gpmRoll);
  for (double Bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Plane.SetInclination(Bad), Exception);
    // Checked after each refused value: the throw has to come before the plane is touched, or a
    // NaN would end up in the normal.
    ExpectPlaneNormal(Plane, {0, 0, 1});
  }
  // A huge angle is reduced in one step (stepping by pi would never end).
  Plane.SetInclination(1e300);
  const double A = Plane.Inclination();
  // The lower bound is excluded and the upper included because -90 and 90 degrees describe the
  // same plane, so only one of them may be returned.
  EXPECT_GT(A, -std::numbers::pi / 2);
  EXPECT_LE(A, std::numbers::pi / 2);
  EXPECT_NEAR(VectorLength(Plane.Plane().Normal()), 1, 1e-12);
  // Outside the inclined modes the inclination is 0 and cannot be set.
  TGeoPlane Flat;
  // Here a finite angle is ignored without an exception, unlike the non-finite ones above.
  Flat.SetInclination(0.5);
  EXPECT_EQ(Flat.Inclination(), 0);
  ExpectPlaneNormal(Flat, {0, 0, 1});
}

TEST(GeoPlane, SwitchingModesKeepsOrFallsBackToTheNormal) {
  struct TCase {
    TGeoPlaneMode From, To;
    TMVector Normal;
  };
  // A normal is kept if the new mode can express it. Roll needs X = 0, so (0,0,1) stays but
  // (1,0,0) falls back to (0,0,1). Yaw needs Z = 0, so (1,0,0) stays but (0,0,1) falls back to
  // (0,1,0). Pitch needs Y = 0, so (0,1,0) falls back to (0,0,1). An axis mode sets its own
  // normal.
  const TCase Cases[] = {
      {gpmZ, gpmRoll, {0, 0, 1}},
      {gpmX, gpmRoll, {0, 0, 1}},
      {gpmZ, gpmYaw, {0, 1, 0}},
      {gpmX, gpmYaw, {1, 0, 0}},
      {gpmY, gpmPitch, {0, 0, 1}},
      {gpmZ, gpmX, {1, 0, 0}},
  };
  for (const TCase& C : Cases) {
    // Shows the failing pair as one number, with From as the tens digit and To as the units.
    SCOPED_TRACE(int(C.From) * 10 + int(C.To));
    TGeoPlane Plane;
    Plane.SetPlaneMode(C.From);
    Plane.SetPlaneMode(C.To);
    EXPECT_EQ(Plane.PlaneMode(), C.To);
    ExpectPlaneNormal(Plane, C.Normal);
  }
}

TEST(GeoPlane, ModeFollowsTheNormalUnlessItIsThreePoints) {
  TGeoPlane Plane;
  Plane.SetMPlane({{0, 0.6, 0.8}, 0});
  Plane.UpdatePlaneMode();
  EXPECT_EQ(Plane.PlaneMode(), gpmRoll);

  TGeoPlane Free;
  // Three-point mode is sticky: the same normal that gave gpmRoll above does not change it here.
  Free.SetPlaneMode(gpm3Points);
  Free.SetMPlane({{0, 0.6, 0.8}, 0});
  Free.UpdatePlaneMode();
  EXPECT_EQ(Free.PlaneMode(), gpm3Points);

  struct TCase {
    TMVector Normal;
    TGeoPlaneMode Mode;
  };
  // Two zero components give an axis mode. One zero picks the inclined mode: Y = 0 pitch, Z = 0
  // yaw, and X = 0 roll as tested above. With no zero only three points can describe the plane.
  // The normals have unit length, for instance 0.2304 + 0.36 + 0.4096 = 1.
  const TCase Cases[] = {{{1, 0, 0}, gpmX}, {{0, 1, 0}, gpmY}, {{0, 0, 1}, gpmZ},
                         {{0.6, 0, 0.8}, gpmPitch}, {{0.6, 0.8, 0}, gpmYaw}, {{0.48, 0.6, 0.64}, gpm3Points}};
  for (const TCase& C : Cases) {
    // A new plane for each case, because one that had reached gpm3Points would keep that mode.
    TGeoPlane P;
    P.SetMPlane({C.Normal, 1});
    P.UpdatePlaneMode();
    EXPECT_EQ(P.PlaneMode(), C.Mode);
  }
}

TEST(GeoPlane, ThreePointModePlacesItsPointsOnThePlane) {
  TGeoPlane Plane;
  Plane.SetOffset(2);
  // Entering the mode creates the three edit points on the current plane, here Z = 2, so the
  // switch alone does not move it.
  Plane.SetPlaneMode(gpm3Points);
  ASSERT_EQ(Plane.EditPoly().Count(), 3);
  for (const TRPoint* P : Plane.EditPoly()) EXPECT_NEAR(P->Z, 2, PlaneTol);
  // The arguments are point, axis and value: point 1 rises from Z = 2 to Z = 3 while the others
  // stay, which tilts the plane.
  Plane.SetEditPointCoordinate(1, 2, 3);
  EXPECT_GT(std::fabs(Plane.Plane().Normal().X) + std::fabs(Plane.Plane().Normal().Y), 0.1);
  // Degenerate points keep the plane.
  const TMPlane Before = Plane.GetMPlane();
  // Moves point 2 onto point 0 one coordinate at a time. Two coinciding points no longer define a
  // plane, so the last valid one has to stand.
  Plane.SetEditPointCoordinate(2, 0, Plane.EditPoly().GetPoint(0)->X);
  Plane.SetEditPointCoordinate(2, 1, Plane.EditPoly().GetPoint(0)->Y);
  Plane.SetEditPointCoordinate(2, 2, Plane.EditPoly().GetPoint(0)->Z);
  EXPECT_TRUE(SamePlane(Plane.GetMPlane(), Before));
}

TEST(GeoPlane, LoadingOrientsTheNormalAndReadsTheKeys) {
  auto Plane = LoadedPlane("Normal=(0,0,-1)\r\nOffset=2\r\nName=Deck\r\nSort=Z\r\nShowAxes=TRUE\r\n\r\n");
  ExpectPlaneNormal(*Plane, {0, 0, 1});
  // Normal (0,0,-1) with offset 2 is the plane Z = -2. Once the normal is turned to (0,0,1), the
  // offset must change sign too, or the plane would jump to Z = 2.
  EXPECT_NEAR(Plane->Offset(), -2, PlaneTol);
  // The block has no ShowNormal key, and loading takes that as off, although a newly made plane
  // shows its normal. Save therefore has to write the key.
  EXPECT_FALSE(Plane->ShowNormal());
  EXPECT_TRUE(Plane->ShowAxes());
  EXPECT_EQ(Plane->SortIntersectionsDirection(), ccZ);
  EXPECT_EQ(Plane->GetName(), "Deck");

  // A stray word ends the block: the key after it is not read.
  auto Stray = LoadedPlane("Normal=(1,0,0)\r\nOffset=0\r\nstray\r\nShowNormal=TRUE\r\n");
  EXPECT_FALSE(Stray->ShowNormal());
}

TEST(GeoPlane, SavedBlockRoundTrips) {
  TGeoPlane Plane;
  Plane.SetName("P1");
  Plane.SetOffset(1.5);
  Plane.SetShowCurveIntersections(true);
  Plane.SetSortIntersectionsDirection(ccY);
  std::ostringstream Out;
  Plane.Save(Out);
  // The order of the keys and the FALSE lines for switches left off are part of the expected text.
  EXPECT_EQ(Out.str(),
            "[TPlane]\r\nNormal=(0,0,1)\r\nOffset=1.5\r\nName=P1\r\nShowCurveIntersections=TRUE\r\nSort=Y\r\n"
            "ShowNormal=TRUE\r\nShowAxes=FALSE\r\nShowSurfaceIntersections=FALSE\r\nShowIntersectionCurve=FALSE\r\n\r\n");
  std::istringstream In(Out.str().substr(Out.str().find('\n') + 1));
  TGeoPlane Back;
  Back.Load(In);
  EXPECT_EQ(Back.GetName(), "P1");
  EXPECT_NEAR(Back.Offset(), 1.5, PlaneTol);
  EXPECT_TRUE(Back.ShowCurveIntersections());
  EXPECT_TRUE(Back.ShowNormal());
  EXPECT_EQ(Back.SortIntersectionsDirection(), ccY);
}

TEST_F(GeoPlaneTest, PointsOnOneLineGiveTheDefaultBox) {
  // Points along the X axis have no extent in Y or Z, so they cannot size the plane and the
  // default box applies; the checks read its limits as -10 and 10.
  AddPline(Doc, {{0, 0, 0}, {5, 0, 0}}, false);
  TGeoPlane* Plane = AddPlane();
  const TMaxMin Box = Plane->Plane().Size();
  EXPECT_DOUBLE_EQ(Box.MinX, -10);
  EXPECT_DOUBLE_EQ(Box.MaxZ, 10);
  Plane->UpdateEditPoints(nullptr);
  // While the plane is not being edited, these 100 selection points are what GetNumPoints counts;
  // during editing it counts the edit handles instead.
  EXPECT_EQ(Plane->SelectionPoly().Count(), 100);
  EXPECT_EQ(Plane->GetNumPoints(), 100);
}

TEST_F(GeoPlaneTest, CurveIntersectionsAreSortedAndMakeCurves) {
  // The three upright lines cut Z = 0 at Y = 2, 0 and 1 in this order, so the result 0, 1, 2 can
  // only come from sorting.
  AddPline(Doc, {{0, 2, -1}, {0, 2, 1}}, false);
  AddPline(Doc, {{1, 0, -1}, {1, 0, 1}}, false);
  AddPline(Doc, {{-1, 1, -1}, {-1, 1, 1}}, false);
  TGeoPlane* Plane = AddPlane(gpmZ, 0);
  Plane->SetSortIntersectionsDirection(ccY);
  Plane->SetShowCurveIntersections(true);
  Plane->GeometryChange(false);
  // The curves, the direction and the switch are all set before Update, and the cut points are
  // read only after it.
  Plane->Update(false);
  const TPolyline& Points = Plane->CurveIntersections();
  ASSERT_EQ(Points.Count(), 3);
  EXPECT_NEAR(Points.GetPoint(0)->Y, 0, PlaneTol);
  EXPECT_NEAR(Points.GetPoint(1)->Y, 1, PlaneTol);
  EXPECT_NEAR(Points.GetPoint(2)->Y, 2, PlaneTol);

  TGeometry* Line = Plane->PolylineFromIntersections();
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(static_cast<TGeoPline*>(Line)->Polyline().Count(), 3);
  // Too few points for the spline kinds: nothing.
  EXPECT_EQ(Plane->BSplineFromIntersections(), nullptr);
  EXPECT_EQ(Plane->CubicSplineFromIntersections(), nullptr);
}

TEST_F(GeoPlaneTest, IntersectionPointsAreSnapCandidatesAndTheMenuFollowsThem) {
  AddPline(Doc, {{0, 0, -1}, {0, 0, 1}}, false);
  AddPline(Doc, {{1, 1, -1}, {1, 1, 1}}, false);
  TGeoPlane* Plane = AddPlane();
  Plane->SetShowCurveIntersections(true);
  // Two upright lines give two cut points, enough for a polyline but too few for a B-spline, which
  // the enabled states below reflect.
  Plane->Update(false);
  TGMenuItem* Menu = Plane->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  // ObjectMenu comes first because the item pointers checked below belong to that menu; this call
  // then brings their enabled and checked states up to date.
  Plane->UpdateObjectMenu(*Menu);
  ASSERT_NE(Plane->MPolyline, nullptr);
  EXPECT_TRUE(Plane->MPolyline->Enabled);
  EXPECT_FALSE(Plane->MBSpline->Enabled);
  EXPECT_TRUE(Plane->MCurveIntersections->Checked);
  EXPECT_TRUE(Plane->MSortX->Checked);
  EXPECT_FALSE(Plane->MSortX->Enabled);
  // No crossnet hooks: their items are not offered.
  EXPECT_EQ(Plane->MCubicSplineCNCurve, nullptr);
}

TEST_F(GeoPlaneTest, DrawsItsRectangleNormalCutPointsAndEditHandles) {
  AddPline(Doc, {{0, 0, -1}, {0, 0, 1}}, false);
  AddPline(Doc, {{4, 2, -1}, {4, 2, 1}}, false);
  TGeoPlane* Plane = AddPlane();
  Plane->SetShowCurveIntersections(true);
  Plane->SetShowAxes(true);
  Plane->Update(false);
  RecordingGraphics View;
  Plane->Draw(View);
  // The rectangle may be drawn as polylines or as strips; either satisfies the check.
  EXPECT_GE(View.Count(RecordingGraphics::kPolyline) + View.Count(RecordingGraphics::kStrip), 1);
  EXPECT_EQ(View.Count(RecordingGraphics::kVector), 3); // the normal and the two axes
  EXPECT_EQ(View.Count(RecordingGraphics::kHandle), 2); // a cross at each cut point
  // While editing in roll mode: the rotation circle and three edit handles more.
  Plane->SetPlaneMode(gpmRoll);
  Doc.SetEditObject(Plane);
  // A second recorder, so that the counts below do not include the first drawing.
  RecordingGraphics Editing;
  Plane->Draw(Editing);
  int Circles = 0;
  // Counts only handles with the circle icon, which leaves out the crosses at the cut points; the
  // three found are the edit handles.
  for (const auto& Item : Editing.Items) Circles += Item.What == RecordingGraphics::kHandle && Item.Icon == eiCircle;
  EXPECT_EQ(Circles, 3);
  EXPECT_EQ(Plane->GetNumPoints(), 3);
  // The number of points depends on whether the plane is the document's edit object: three handles
  // while it is, 100 selection points again once it is released.
  Doc.SetEditObject(nullptr);
  EXPECT_EQ(Plane->GetNumPoints(), 100);
}

TEST_F(GeoPlaneTest, ScriptMembersReachThePublishedProperties) {
  TGeoPlane* Plane = AddPlane();
  Plane->SetName("Plane1");
  // A script sets the mode by its number, and 3 has to remain gpmRoll: reordering the enumeration
  // would change the meaning of scripts.
  Doc.Run({"Plane1.Offset = 2", "Plane1.ShowAxes = TRUE", "Plane1.PlaneMode = 3"});
  EXPECT_NEAR(Plane->Offset(), 2, PlaneTol);
  EXPECT_TRUE(Plane->ShowAxes());
  EXPECT_EQ(Plane->PlaneMode(), gpmRoll);
}

TEST(GeoPlane, DraggingALocationMovesTheOffset) {
  TGeoPlane Plane;
  Plane.InitialiseEditPoints();
  // Handle 0 is the location point. A horizontal plane can only move along its normal, so of
  // (1,2,3) just the Z = 3 counts.
  Plane.DragEditPoint(0, {1, 2, 3});
  EXPECT_NEAR(Plane.Offset(), 3, PlaneTol);

  TGeoPlane Rolled;
  Rolled.SetPlaneMode(gpmRoll);
  Rolled.InitialiseEditPoints();
  while (Rolled.EditPoly().Count() < 3) Rolled.EditPoly().Add(0, 0, 0);
  // Puts the location point at the origin, so that the direction from it to the dragged handle is
  // simply (0,1,1).
  Rolled.EditPoly().GetPoint(0)->Assign(TMVector{0, 0, 0});
  // Dragging a handle to (0, 1, 1) tilts the plane about X through the location point.
  Rolled.DragEditPoint(1, {0, 1, 1});
  // A plane through the origin and (0,1,1) has a normal perpendicular to that direction, such as
  // (0, -0.71, 0.71). The absolute value allows either sign, and X = 0 shows that the tilt is
  // still a pure roll.
  EXPECT_NEAR(std::fabs(DotProduct(Rolled.Plane().Normal(), {0, 1, 1})), 0, 1e-9);
  EXPECT_NEAR(Rolled.Plane().Normal().X, 0, 1e-9);
}

TEST_F(GeoPlaneTest, SlicePlaneForTheChoicesAndTheNamedPlane) {
  TGeoPlane* Named = AddPlane(gpmX, 4);
  Named->SetName("Frame4");
  TMPlane Plane;
  ASSERT_TRUE(SlicePlaneFor(spcXY, 1.5, "", &Doc, Plane));
  EXPECT_NEAR(Plane.Normal.Z, 1, PlaneTol);
  ASSERT_TRUE(SlicePlaneFor(spcYZ, 2, "", &Doc, Plane));
  EXPECT_NEAR(Plane.Normal.X, 1, PlaneTol);
  ASSERT_TRUE(SlicePlaneFor(spcXZ, 3, "", &Doc, Plane));
  EXPECT_NEAR(Plane.Normal.Y, 1, PlaneTol);
  ASSERT_TRUE(SlicePlaneFor(spcNamedPlane, 0, "Frame4", &Doc, Plane));
  // The offset 4 comes from the entity called Frame4; the position 0 passed in has no effect for a
  // named plane.
  EXPECT_NEAR(Plane.Offset, 4, PlaneTol);
  // A name that matches no plane gives false instead of falling back to one of the principal
  // planes.
  EXPECT_FALSE(SlicePlaneFor(spcNamedPlane, 0, "Nothing", &Doc, Plane));
}

TEST_F(GeoPlaneTest, SliceDialogIsAskedByTheCurveEntitiesAndCancelChangesNothing) {
  bool Close = true;
  // Start values that no slice would produce, so that a change made in spite of the refusal would
  // show.
  TMPlane Plane{{1, 2, 3}, 4};
  // With no dialog installed, asking for one returns false, just as if the user had cancelled, and
  // leaves both outputs as they were.
  SetSliceDialog({});
  EXPECT_FALSE(ShowSliceDialog("Polyline", &Doc, true, Close, Plane));
  EXPECT_TRUE(Close);
  EXPECT_EQ(Plane.Offset, 4);

  std::string Asked;
  bool AskedClosing = true;
  // Stands in for the user: it records what was asked and answers with the plane X = 0.5.
  SetSliceDialog([&](const std::string& AKind, TGeometryList*, bool AAllowClosing, TSliceDialogResult& AResult) {
    Asked = AKind;
    AskedClosing = AAllowClosing;
    AResult.Plane = MPlane(opYZ, 0.5);
    return true;
  });
  auto* Spline = static_cast<TGeoBSpline*>(Doc.Add(std::make_unique<TGeoBSpline>()));
  // The spline runs from X = 0 to X = 3 and crosses X = 0.5 once, hence two pieces.
  for (double X : {0.0, 1.0, 2.0, 3.0}) Spline->BSpline().Add(X, X * X, 0);
  Spline->GeometryChange(false);
  const std::vector<TGeometry*> Pieces = Spline->SliceWithPlane();
  EXPECT_EQ(Asked, "BSpline");
  EXPECT_FALSE(AskedClosing);
  EXPECT_EQ(Pieces.size(), 2u);

  // The polyline: closing is offered, the pieces replace it, negative side first.
  auto* Line = AddPline(Doc, {{0, 0, 0}, {1, 0, 0}}, false);
  const std::vector<TGeometry*> Halves = Line->Slice();
  EXPECT_EQ(Asked, "Polyline");
  EXPECT_TRUE(AskedClosing);
  ASSERT_EQ(Halves.size(), 2u);
  const TPolyline& First = static_cast<TGeoPline*>(Halves[0])->Polyline();
  EXPECT_NEAR(First.GetPoint(0)->X, 0, PlaneTol);
  EXPECT_NEAR(First.Last()->X, 0.5, PlaneTol);
  // Two polylines and not three: the original has left the document, so Line must not be used
  // after Slice.
  EXPECT_EQ(PlinesOf(Doc).size(), 2u);
  // The dialog is global and its lambda refers to this test's local variables, so it is removed
  // before they go out of scope.
  SetSliceDialog({});
}

// ---------------------------------------------------------------------------------------------
// Creators

class PlaneCreatorsTest : public GeoPlaneTest {
protected:
  // The window must be attached before any command runs, since the tests fetch the started tool
  // through View.
  void SetUp() override { Doc.SetWindow(&View); }
  // The edit object and the editors are released while the window is still attached. Doc sits in a
  // base class and so outlives View, a member of this class; it has to let go of the window here
  // or it would keep a dangling pointer.
  void TearDown() override {
    Doc.SetEditObject(nullptr);
    Doc.FreeEditors();
    Doc.SetWindow(nullptr);
  }
  // Collects the planes in document order, afresh on each call, so that planes made since the last
  // call are included. The pointers are borrowed.
  std::vector<TGeoPlane*> Planes() {
    std::vector<TGeoPlane*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* P = dynamic_cast<TGeoPlane*>(Doc.GetObject(I))) Result.push_back(P);
    return Result;
  }
  FakeOpenGLView View;
};

TEST_F(PlaneCreatorsTest, PrincipalPlaneThroughOneClickedPoint) {
  Doc.Command("cmdCreateTGeoPlane");
  auto* Creator = dynamic_cast<TGeoPlaneCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Creator->AddPoint({5, 0, 0}, {});
  ASSERT_EQ(Creator->ClickedCount(), 1);
  TZtContextActions Actions;
  TZtContextPopupOptions Options;
  bool Exclusive = false;
  // Exclusive starts as false and is set by the creator: with a point clicked, its own actions
  // take over the context menu.
  Creator->CollectContextActions(Actions, Options, Exclusive);
  EXPECT_TRUE(Exclusive);
  EXPECT_NE(Creator->CreatePrincipalPlane(gpmX), nullptr);
  ASSERT_EQ(Planes().size(), 1u);
  EXPECT_EQ(Planes()[0]->PlaneMode(), gpmX);
  // The plane normal to X through the clicked (5,0,0) is X = 5. Making it also uses up the click,
  // so the count returns to 0.
  EXPECT_NEAR(Planes()[0]->Offset(), 5, PlaneTol);
  EXPECT_EQ(Creator->ClickedCount(), 0);
}

TEST_F(PlaneCreatorsTest, ParallelPlaneThroughTwoPointsNeedsThemOffTheAxis) {
  Doc.Command("cmdCreateTGeoPlane");
  auto* Creator = dynamic_cast<TGeoPlaneCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Creator->AddPoint({0, 0, 0}, {});
  // A yaw plane contains the Z direction. Both points lie on the Z axis, so the plane could turn
  // freely about it and none is made. The clicks are dropped even so, and the next pair starts
  // from zero.
  Creator->AddPoint({0, 0, 5}, {});
  EXPECT_EQ(Creator->CreateParallelPlane(gpmYaw), nullptr);
  EXPECT_TRUE(Planes().empty());
  EXPECT_EQ(Creator->ClickedCount(), 0);

  Creator->AddPoint({0, 0, 0}, {});
  Creator->AddPoint({1, 1, 0}, {});
  TGeoPlane* Plane = Creator->CreateParallelPlane(gpmYaw);
  ASSERT_NE(Plane, nullptr);
  const TMVector N = Plane->Plane().Normal();
  // The plane contains the direction (1,1,0), so its normal is (1,-1,0) divided by the square root
  // of 2, with either sign.
  EXPECT_NEAR(std::fabs(N.X), 1 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(N.X, -N.Y, 1e-9);
  EXPECT_NEAR(N.Z, 0, 1e-9);
}

TEST_F(PlaneCreatorsTest, ThreeClicksAndTheTypedCoordinatePlane) {
  Doc.Command("cmdCreateTGeoPlane");
  auto* Creator = dynamic_cast<TGeoPlaneCreator*>(View.EditorInterface());
  ASSERT_NE(Creator, nullptr);
  Creator->AddPoint({0, 0, 1}, {});
  Creator->AddPoint({1, 0, 1}, {});
  // The third click makes the plane by itself, without a create call. The points all have Z = 1,
  // so the mode becomes gpmZ and not gpm3Points.
  Creator->AddPoint({0, 1, 1}, {});
  ASSERT_EQ(Planes().size(), 1u);
  EXPECT_NEAR(std::fabs(Planes()[0]->Plane().Normal().Z), 1, 1e-9);
  EXPECT_EQ(Planes()[0]->PlaneMode(), gpmZ);

  // Before a mode and a position have been entered there is nothing to build.
  EXPECT_EQ(Creator->CreateCoordinatePlane(), nullptr);
  Creator->SetCoordPlaneMode(gpmY);
  Creator->SetCoordPlanePosition(2);
  TGeoPlane* Plane = Creator->CreateCoordinatePlane();
  ASSERT_NE(Plane, nullptr);
  EXPECT_EQ(Plane->PlaneMode(), gpmY);
  EXPECT_NEAR(Plane->Offset(), 2, PlaneTol);
}

TEST_F(PlaneCreatorsTest, TwoPlanesMeetAlongAClippedLine) {
  // This diagonal gives the document a size of -1 to 1 in each direction. It is added before the
  // planes because it later limits the line where they meet.
  AddPline(Doc, {{-1, -1, -1}, {1, 1, 1}}, false);
  TGeoPlane* A = AddPlane(gpmX, 0);
  TGeoPlane* B = AddPlane(gpmY, 0);
  A->SetSelected(true);
  B->SetSelected(true);
  Doc.Command("cmdIntersectTwoPlanes");
  auto* Operation = dynamic_cast<TGeoIntersectTwoPlanes*>(View.EditorInterface());
  ASSERT_NE(Operation, nullptr);
  EXPECT_EQ(Operation->Plane1(), A);
  EXPECT_EQ(Operation->Plane2(), B);
  // The operation takes over the two selected planes and clears the selection, so the entity
  // created later can be selected on its own.
  EXPECT_EQ(Doc.NumSelected(), 0);
  ASSERT_NE(Operation->Preview(), nullptr);
  const TPolyline& Line = *Operation->Preview();
  ASSERT_EQ(Line.Count(), 2);
  // The planes X = 0 and Y = 0 meet in the Z axis, clipped to Z = -1 and Z = 1. The order of the
  // ends is left open, so the test asks for size 1 and opposite signs.
  EXPECT_NEAR(std::fabs(Line.GetPoint(0)->Z), 1, 1e-9);
  EXPECT_NEAR(Line.GetPoint(0)->Z, -Line.GetPoint(1)->Z, 1e-9);
  EXPECT_NEAR(Line.GetPoint(0)->X, 0, 1e-9);
  EXPECT_NEAR(Line.GetPoint(1)->Y, 0, 1e-9);
  // Parallel planes: no preview, and nothing to generate.
  Operation->SetPlane2(A);
  EXPECT_EQ(Operation->Preview(), nullptr);
  EXPECT_EQ(Operation->CreateEntity(), nullptr);
  Operation->SetPlane2(B);
  TGeometry* Made = Operation->CreateEntity();
  ASSERT_NE(Made, nullptr);
  EXPECT_TRUE(Made->Selected());
}

TEST_F(PlaneCreatorsTest, LeastSquaresFitAddsAPlaneOnlyWithAFit) {
  Doc.Command("cmdFitPlaneToPoints");
  auto* Fit = dynamic_cast<TGeoLeastSquaresPlaneFitCreator*>(View.EditorInterface());
  ASSERT_NE(Fit, nullptr);
  EXPECT_FALSE(Fit->HasFit());
  EXPECT_EQ(Fit->GeneratePlane(), nullptr);
  EXPECT_TRUE(Planes().empty());

  // Points spread alike in all directions: tied eigenvalues, no perpendicular fit.
  TGeoPline* Tied = AddPline(Doc, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, false);
  Fit->SetCurveEntity(Tied);
  EXPECT_FALSE(Fit->HasFit());
  EXPECT_EQ(Fit->GeneratePlane(), nullptr);

  // The last point is 0.0001 too high, so the points are only nearly flat and the plane is a true
  // fit; hence the wider tolerance of 1e-3.
  TGeoPline* Flat = AddPline(Doc, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2.0001}}, false);
  Fit->SetCurveEntity(Flat);
  ASSERT_TRUE(Fit->HasFit());
  TGeoPlane* Plane = Fit->GeneratePlane();
  ASSERT_NE(Plane, nullptr);
  EXPECT_NEAR(std::fabs(Plane->Plane().Normal().Z), 1, 1e-3);
  // The fitted normal may point up or down, and the offset's sign goes with it, so both are
  // compared without sign.
  EXPECT_NEAR(std::fabs(Plane->Offset()), 2, 1e-3);
}

// The source may be deleted while the fit is open: a points entity added after it (which may take
// the freed one's address) is not taken for it, and a refit reads nothing of it.
TEST_F(PlaneCreatorsTest, LeastSquaresFitDoesNotTakeANewEntityForItsDeletedSource) {
  Doc.Command("cmdFitPlaneToPoints");
  auto* Fit = dynamic_cast<TGeoLeastSquaresPlaneFitCreator*>(View.EditorInterface());
  ASSERT_NE(Fit, nullptr);
  TGeoPline* Flat = AddPline(Doc, {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2.0001}}, false);
  Fit->SetCurveEntity(Flat);
  ASSERT_TRUE(Fit->HasFit());
  Doc.Delete(Flat);
  // Checked before the new polyline is added: the source already reads as null once it has been
  // deleted.
  EXPECT_EQ(Fit->CurveEntity(), nullptr);
  AddPline(Doc, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5.0001}}, false);
  EXPECT_EQ(Fit->CurveEntity(), nullptr);
  Fit->SetFitMethod(fitZ);
  // The plane fitted before stays (offset 2): nothing was read from the new entity.
  TGeoPlane* Plane = Fit->GeneratePlane();
  ASSERT_NE(Plane, nullptr);
  EXPECT_NEAR(std::fabs(Plane->Offset()), 2, 1e-3);
}

TEST_F(PlaneCreatorsTest, MultiPlaneShowsMixedStatesAndSetsThemAll) {
  TGeoPlane* A = AddPlane(gpmX, 0);
  TGeoPlane* B = AddPlane(gpmY, 0);
  B->SetShowNormal(false);
  B->SetSortIntersectionsDirection(ccZ);
  A->SetSelected(true);
  B->SetSelected(true);
  ASSERT_TRUE(GeoPlaneClass().HasMultiSelectOperation(Doc));
  ASSERT_TRUE(GeoPlaneClass().CreateMultiSelectOperation(&View, Doc));
  auto* Multi = dynamic_cast<TGeoMultiPlane*>(View.EditorInterface());
  ASSERT_NE(Multi, nullptr);
  EXPECT_EQ(Multi->Planes().Count(), 2);
  // A switch reads 0 when it is off in all planes, 1 when it is on in all and 2 when they differ.
  // A shows its normal by default and B had it turned off, hence 2.
  EXPECT_EQ(Multi->ShowNormal(), 2);
  EXPECT_EQ(Multi->ShowAxes(), 0);
  // 3 means that the directions differ: A still has the default ccX while B was given ccZ.
  EXPECT_EQ(Multi->SortIntersectionsDirection(), 3);
  // Mixed is a reading, not a value to apply: setting 2 leaves each plane as it was, so the result
  // still reads 2.
  Multi->SetShowNormal(2);
  EXPECT_EQ(Multi->ShowNormal(), 2);
  Multi->SetShowNormal(1);
  EXPECT_TRUE(A->ShowNormal());
  EXPECT_TRUE(B->ShowNormal());
  Multi->SetSortIntersectionsDirection(1);
  EXPECT_EQ(Multi->SortIntersectionsDirection(), 1);
  // A plane and a polyline: no multi-plane operation.
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}}, true);
  // The last argument above adds the polyline already selected, which makes the selection mixed.
  EXPECT_FALSE(GeoPlaneClass().HasMultiSelectOperation(Doc));
}

TEST_F(PlaneCreatorsTest, ProjectCurveItemNeedsOnePlaneAndOneCurve) {
  TGeoPlane* Plane = AddPlane();
  Plane->SetSelected(true);
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}}, true);
  TGMenuItem Menu;
  GeoPlaneClass().PopUpMenu(Menu, Doc);
  ASSERT_EQ(Menu.Count(), 1);
  EXPECT_EQ(Menu.Items(0)->Caption, "Project Curve on to Plane...");
  AddPline(Doc, {{0, 0, 0}, {1, 0, 0}}, true);
  // A second menu, so that the item added by the first call is not counted; with two curves
  // selected it stays empty.
  TGMenuItem Two;
  GeoPlaneClass().PopUpMenu(Two, Doc);
  EXPECT_EQ(Two.Count(), 0);
}

} // namespace
} // namespace hulvane
