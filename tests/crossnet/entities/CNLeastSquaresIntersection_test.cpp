/*
 * Exercises the operation that cuts the document's entities with a plane and fits a network curve
 * through the cut points. The plane comes either from an existing plane entity or from one or two
 * simulated mouse clicks, depending on the plane mode. Once it is settled the operation moves to
 * its review stage, where the samples and the fit can be read and CreateCurve adds the curve. A
 * derived creator plays the mouse, and a fake cloud section stands in for point clouds through a
 * global pointer. That pointer and the shared settings must be put back after each test.
 */
#include "crossnet/entities/CNLeastSquaresIntersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/PolylineList.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The second member links to the base class descriptor, and the fake section recognises its clouds
// by this descriptor through InheritsFrom.
constexpr TClassDescriptor LSICloudClass{"LSITestCloud", &TGeometry::ClassInfo};

// A point-cloud entity for the fake cloud section below.
class LSICloud : public TGeometry {
public:
  LSICloud() { FStyle.Include(gsDoNotPurge); }
  const TClassDescriptor& ClassType() const override { return LSICloudClass; }
};

// The cloud section the point-cloud entities would offer: every cut gives two points on the plane
// and records the clip entity it was given.
class LSICloudSection : public ICNCloudSection {
public:
  bool IsCloudPoints(const TGeometry& G) const override { return G.InheritsFrom(LSICloudClass); }
  bool IsCloudVisualisation(const TGeometry&) const override { return false; }
  bool Section(TGeometry&, TGeometry* AClip, const TMPlane&, double, double, const TPolyline&,
               TPolylineList& AResult) override {
    ++Cuts;
    LastClip = AClip;
    auto P = std::make_unique<TPolyline>();
    // Both points lie away from the posts, so each cut adds exactly two samples to those the
    // polylines give.
    P->Add(9, 9, 0);
    P->Add(9.5, 9, 0);
    AResult.Add(std::move(P));
    return true;
  }
  int Cuts = 0;
  // A marker address that is never dereferenced. It lets a test tell "called with a null clip"
  // from "not called at all".
  TGeometry* LastClip = reinterpret_cast<TGeometry*>(1);
};

// Deriving from the operation gives access to its protected state, so a test can play moves and
// clicks without a real mouse or snapping search.
class LSITestCreator : public TGeoCNLeastSquaresIntersection {
public:
  using TGeoCNLeastSquaresIntersection::TGeoCNLeastSquaresIntersection;
  void Hover(const TMVector& AWorld, TGeometry* ASnap) {
    // The snapped entity is set before the move so that the operation handles the point as lying
    // on that entity, or on nothing when it is null.
    FSnapEntity = ASnap;
    // With no drag under way the same move is sent twice: the first begins the drag and the second
    // moves the point already being dragged.
    if (!FDraggingPoint) MoveDraggingPoint(FViewer->WorldToScreen(AWorld), AWorld, *FViewer);
    MoveDraggingPoint(FViewer->WorldToScreen(AWorld), AWorld, *FViewer);
  }
  void Click(const TMVector& AWorld, TGeometry* ASnap) {
    Hover(AWorld, ASnap);
    ClickPoint(FScreenPoint, FWorldPoint, FDraggingPoint, *FViewer);
    // A mode that needs two clicks stops here after the first, leaving the operation waiting for
    // the second. When the count is reached, dragging ends and Act settles the plane.
    if (ClickCount(FClickStyle) != ClickedCount()) return;
    SetDraggingPoint(false);
    Act({});
  }
};

class CNLeastSquaresIntersectionTest : public ::testing::Test, public OperationDocument {
protected:
  CNLeastSquaresIntersectionTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    TGeoCNLeastSquaresIntersection::ResetSharedSettings();
  }
  // A failed assertion can leave a test with its operation still open, so it is finished here
  // before the editors are freed. The cast gives null when there is no editor or it is of another
  // kind.
  ~CNLeastSquaresIntersectionTest() override {
    if (auto* Op = dynamic_cast<TGeoOperation*>(Doc.OperationEditor()); Op && !Op->FinishedWithMe())
      Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    TGeoCNLeastSquaresIntersection::ResetSharedSettings();
    // The section object belongs to a test body's stack, so the global pointer to it must be gone
    // before another test starts.
    SetCNCloudSection(nullptr);
  }

  // Upright polylines along a gentle curve in X, each from Z = -5 to 5: every plane through the
  // middle cuts them all.
  TGeoPline* AddPosts(int ACount = 10) {
    TGeoPline* First = nullptr;
    for (int I = 0; I < ACount; ++I) {
      auto E = std::make_unique<TGeoPline>();
      // Ten posts run from X = -3 to X = 3.3. The first stands at Y = 0.05 * 9 = 0.45, which is
      // why the simulated points use (-3, 0.45).
      const double X = -3 + 0.7 * I, Y = 0.05 * X * X;
      E->Polyline().Add(X, Y, -5);
      E->Polyline().Add(X, Y, 5);
      // The points were added straight to the polyline, so the entity has to be told that its
      // geometry changed.
      E->GeometryChange(false);
      auto* Added = static_cast<TGeoPline*>(Doc.Add(std::move(E)));
      if (First == nullptr) First = Added;
    }
    return First;
  }
  TGeoPlane* AddPlane(const TMVector& ANormal, double AOffset) {
    auto P = std::make_unique<TGeoPlane>();
    P->SetMPlane(PlaneFromNormalAndPoint(ANormal, {0, 0, 0}));
    auto* Added = static_cast<TGeoPlane*>(Doc.Add(std::move(P)));
    TMPlane M = Added->GetMPlane();
    // The plane is built through the origin and then shifted along its normal: normal (0, 0, 1)
    // with offset 100 is the plane Z = 100.
    M.Offset = AOffset;
    Added->SetMPlane(M);
    return Added;
  }
  LSITestCreator* Start() {
    auto* C = CreateOperation<LSITestCreator>(&Doc);
    View.SetEditorInterface(C);
    return C;
  }
};

TEST_F(CNLeastSquaresIntersectionTest, APickedPlanesNormalGivesTheCurvesPlaneConstraint) {
  struct Case {
    TMVector Normal;
    TCNPlaneType Expected;
  };
  // The zero components decide the type. Two zeros give a plane square to an axis; one zero gives
  // a plane turned about that axis, as (0, 1, 1) is about X and so ptRoll; no zero gives ptNone.
  for (const Case& C : {Case{{0, 0, 1}, ptZ}, Case{{1, 0, 0}, ptX}, Case{{0, 1, 0}, ptY}, Case{{0, 1, 1}, ptRoll},
                        Case{{1, 0, 1}, ptPitch}, Case{{1, 1, 0}, ptYaw}, Case{{1, 1, 1}, ptNone}})
    EXPECT_EQ(CNPlaneTypeFromNormal(C.Normal), C.Expected) << C.Normal.X << C.Normal.Y << C.Normal.Z;

  AddPosts();
  TGeoPlane* Waterline = AddPlane({0, 0, 1}, 0);
  // This plane is X + Y + Z = 0. It meets the first post at Z = 2.55 and the last at about Z =
  // -3.84, both within -5 to 5, so there are samples to fit.
  TGeoPlane* Skew = AddPlane({1, 1, 1}, 0);
  for (auto [Plane, Expected] : {std::pair{Waterline, ptZ}, std::pair{Skew, ptNone}}) {
    LSITestCreator* C = Start();
    C->StartPlaneSelection();
    EXPECT_EQ(C->PlaneMode(), ptNone);
    C->PickPlaneEntity(Plane);
    ASSERT_EQ(C->Stage(), fsReviewParameters);
    ASSERT_NE(C->CurveFit(), nullptr);
    ASSERT_GT(C->CurveFit()->Count(), 0);
    auto* Curve = dynamic_cast<TGeoCNCurve*>(C->CreateCurve());
    ASSERT_NE(Curve, nullptr);
    EXPECT_TRUE(C->FinishedWithMe());
    // The creator is freed before the next round starts one. The new curve belongs to the document
    // and can still be examined.
    Doc.FreeEditors();
    TCNPlaneConstraint* Constraint = Curve->CNCurve().Constraints().Plane();
    // A curve without a plane constraint counts as ptNone, the result expected for the skew plane.
    EXPECT_EQ(Constraint ? Constraint->PlaneType() : ptNone, Expected);
  }
  EXPECT_EQ(Doc.GetObject(Doc.Count() - 2)->GetName(), "CNCurveFit1");
  EXPECT_EQ(Doc.GetObject(Doc.Count() - 1)->GetName(), "CNCurveFit2");
}

TEST_F(CNLeastSquaresIntersectionTest, RotatedModesStartFromAHorizontalOrVerticalPlane) {
  TGeoPline* Post = AddPosts();
  LSITestCreator* C = Start();
  for (auto [Mode, Normal] : {std::pair{ptRoll, TMVector{0, 0, 1}}, std::pair{ptPitch, TMVector{0, 0, 1}},
                              std::pair{ptYaw, TMVector{0, 1, 0}}}) {
    C->SetPlaneMode(Mode);
    C->Hover({-3, 0.45, 1}, Post);
    // Exact comparison is meant: before the first click the plane is a plain axis-aligned one, not
    // the result of a rotation.
    EXPECT_EQ(C->IntersectionPlane().Normal.X, Normal.X);
    EXPECT_EQ(C->IntersectionPlane().Normal.Y, Normal.Y);
    EXPECT_EQ(C->IntersectionPlane().Normal.Z, Normal.Z);
    // Hovering has put a point under way. The similarly named fsDigitisePoints is the state with
    // none, to which a reset returns.
    EXPECT_EQ(C->Stage(), fsDigitisingPoints);
  }
  // After the first click the plane turns about the axis through it to follow the mouse.
  C->SetPlaneMode(ptYaw);
  C->Click({-3, 0.45, 1}, Post);
  C->Hover({1, 2, 1}, Post);
  // A plane turned about the vertical axis keeps that axis within it, so its normal has no Z part.
  // The next check shows that the mouse point lies on the plane.
  EXPECT_NEAR(C->IntersectionPlane().Normal.Z, 0, 1e-12);
  EXPECT_NEAR(vecmath::Dot(C->IntersectionPlane().Normal, {1, 2, 1}), C->IntersectionPlane().Offset, 1e-9);
  // Two points straight along the axis span no plane: nothing is cut, and the click starts over.
  C->Hover({-3, 0.45, 4}, Post);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
  // The two points differ by (0, 0, 3), parallel to the axis, so their cross product is zero.
  // Dividing it by its own length would give NaN.
  EXPECT_FALSE(std::isnan(C->IntersectionPlane().Normal.X));
  C->Click({-3, 0.45, 4}, Post);
  EXPECT_EQ(C->Stage(), fsDigitisePoints);
  EXPECT_EQ(C->ClickedCount(), 0);
}

TEST_F(CNLeastSquaresIntersectionTest, AnUnsnappedClickResetsAndASnappedOneReviews) {
  TGeoPline* Post = AddPosts();
  LSITestCreator* C = Start();
  // The default mode needs one click, so this one is complete at once. With nothing snapped it is
  // dropped, and the operation waits for a first point again.
  C->Click({0, 0, 0}, nullptr);
  EXPECT_EQ(C->Stage(), fsDigitisePoints);
  EXPECT_EQ(C->ClickedCount(), 0);
  EXPECT_EQ(C->CurveFit(), nullptr);
  C->Click({-3, 0.45, 1}, Post);
  EXPECT_EQ(C->Stage(), fsReviewParameters);
  EXPECT_EQ(C->ClickStyle(), csNoClicks);
  ASSERT_NE(C->CurveFit(), nullptr);
  // One sample from each of the ten posts, all at the clicked height Z = 1.
  EXPECT_EQ(C->IntersectionPoints()->Count(), 10);
  EXPECT_NEAR(C->IntersectionPoints()->GetPoint(0)->Z(), 1, 1e-9);
}

TEST_F(CNLeastSquaresIntersectionTest, APlaneMeetingNothingReviewsAnEmptyFit) {
  AddPosts();
  // The posts end at Z = 5, so a plane at Z = 100 misses them all.
  TGeoPlane* High = AddPlane({0, 0, 1}, 100);
  LSITestCreator* C = Start();
  C->StartPlaneSelection();
  C->PickPlaneEntity(High);
  EXPECT_EQ(C->Stage(), fsReviewParameters);
  ASSERT_NE(C->CurveFit(), nullptr);
  // The fit object exists but has no segments. CreateCurve then answers null and leaves the
  // operation open.
  EXPECT_EQ(C->CurveFit()->Count(), 0);
  EXPECT_EQ(C->CreateCurve(), nullptr);
  EXPECT_FALSE(C->FinishedWithMe());
}

TEST_F(CNLeastSquaresIntersectionTest, ModeChangesResetAcrossGroupsWithTheirTuftScales) {
  // Four different values, so the scale read back shows which setting it came from.
  GeometrySettings().CurvatureOptions.GeneralTuftScale = 5;
  GeometrySettings().CurvatureOptions.SectionTuftScale = 2;
  GeometrySettings().CurvatureOptions.ButtockTuftScale = 3;
  GeometrySettings().CurvatureOptions.WaterlineTuftScale = 4;
  TGeoPline* Post = AddPosts();
  LSITestCreator* C = Start();
  EXPECT_EQ(C->CurvatureScale(), 5);
  C->Hover({-3, 0.45, 1}, Post);
  // Waterline to section keeps the point and the scale.
  C->SetPlaneMode(ptX);
  // The hovered point already counts in the list, although it has not been clicked.
  EXPECT_EQ(C->ClickedPoints().Count(), 1);
  EXPECT_EQ(C->CurvatureScale(), 5);
  // To a rotated mode: reset, the general scale.
  C->SetPlaneMode(ptRoll);
  EXPECT_EQ(C->ClickedPoints().Count(), 0);
  EXPECT_EQ(C->ClickStyle(), csSecondClick);
  EXPECT_EQ(C->CurvatureScale(), 5);
  C->SetPlaneMode(ptY);
  EXPECT_EQ(C->CurvatureScale(), 3);
  // The scale is looked up again when the mode passes between the straight and the rotated group,
  // so each straight mode here is entered from a rotated one.
  C->SetPlaneMode(ptRoll);
  C->SetPlaneMode(ptX);
  EXPECT_EQ(C->CurvatureScale(), 2);
  C->SetPlaneMode(ptYaw);
  C->SetPlaneMode(ptZ);
  EXPECT_EQ(C->CurvatureScale(), 4);
  // "along Y" after "Select Plane": the rotated mode, started over.
  C->StartPlaneSelection();
  EXPECT_EQ(C->PlaneMode(), ptNone);
  C->SetPlaneMode(ptPitch);
  EXPECT_EQ(C->PlaneMode(), ptPitch);
  EXPECT_EQ(C->Stage(), fsDigitisePoints);
  EXPECT_EQ(C->ClickStyle(), csSecondClick);
  EXPECT_EQ(C->MinimumPoints(), 2);
}

TEST_F(CNLeastSquaresIntersectionTest, TheCloudSectionIsASeamAndADeletedClipObjectReadsNull) {
  TGeoPline* Post = AddPosts();
  auto* Cloud = Doc.Add(std::make_unique<LSICloud>());
  Cloud->SetName("Scan");
  LSITestCreator* C = Start();
  // Without the point-cloud entities there is no cloud and nothing can be a clip object.
  EXPECT_FALSE(C->CloudPointsAvailable());
  C->SetCloudSectionClipObject(Cloud);
  EXPECT_EQ(C->CloudSectionClipObject(), nullptr);

  LSICloudSection Section;
  SetCNCloudSection(&Section);
  EXPECT_TRUE(C->CloudPointsAvailable());
  // An ordinary polyline is refused as a clip object, and the setting stays null.
  C->SetCloudSectionClipObject(Post);
  EXPECT_EQ(C->CloudSectionClipObject(), nullptr);
  C->SetCloudSectionClipObject(Cloud);
  EXPECT_EQ(C->CloudSectionClipObject(), Cloud);
  TGeometryEnumerationItems Items;
  EXPECT_EQ(C->EnumerateCloudPoints(Items), 1);
  // The one cloud is followed by a null entry, which offers the choice of no cloud.
  ASSERT_EQ(Items.size(), 2u);
  EXPECT_EQ(Items[0].Object, Cloud);
  EXPECT_EQ(Items[1].Object, nullptr);

  // The named cloud joins the samples in the review, cut within the clip object.
  C->SetCloudPointsDatasetName("Scan");
  C->Click({-3, 0.45, 1}, Post);
  ASSERT_EQ(C->Stage(), fsReviewParameters);
  // Click hovers before it acts, yet a single cut is recorded: clouds are cut for the review and
  // not on every move.
  EXPECT_EQ(Section.Cuts, 1);
  EXPECT_EQ(Section.LastClip, Cloud);
  // Ten samples from the posts and two from the fake section.
  EXPECT_EQ(C->IntersectionPoints()->Count(), 12);

  // Deleted from the document, the clip object reads null and bounds no section.
  Doc.Delete(Cloud);
  EXPECT_EQ(C->CloudSectionClipObject(), nullptr);
  auto* Again = Doc.Add(std::make_unique<LSICloud>());
  Again->SetName("Scan");
  // The dataset is found by name, so the new "Scan" is cut again. The clip object was tied to the
  // deleted entity, and the new one does not take its place.
  C->UpdateIntersection();
  EXPECT_EQ(Section.Cuts, 2);
  EXPECT_EQ(Section.LastClip, nullptr);
}

TEST_F(CNLeastSquaresIntersectionTest, TheClassCommandStartsTheCreator) {
  InstallCNLeastSquaresIntersection();
  AddPosts();
  Doc.Command("cmdCreateCNCurveIntersectionLeastSquaresFit");
  auto* C = dynamic_cast<TGeoCNLeastSquaresIntersection*>(Doc.OperationEditor());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->PlaneMode(), ptZ);
  EXPECT_EQ(C->Stage(), fsDigitisePoints);
  EXPECT_EQ(C->ActionStyle(), asActThenContinue);
  EXPECT_EQ(C->ReturnStyle(), rsReturnToEntity);
  // Clears the global hook that the install call at the top has set.
  CNCurveCreatorHooks().IntersectionLeastSquaresFit = nullptr;
}

} // namespace
