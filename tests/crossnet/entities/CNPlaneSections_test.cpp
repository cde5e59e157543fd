#include "crossnet/entities/CNPlaneSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "crossnet/entities/CNEntityFixtures.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCSpline.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineList.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// An entity of a class known only by name (a generator hull, a mesh) that counts how often its
// hull representation is asked for; it has none.
class PlaneSectionNamedEntity : public TGeometry {
public:
  explicit PlaneSectionNamedEntity(const TClassDescriptor& AClass) : FClass(AClass) { FStyle.Include(gsDoNotPurge); }
  const TClassDescriptor& ClassType() const override { return FClass; }
  TObject* GetData() const override { return const_cast<TObject*>(&FData); }
  THullRepresentation* GetHullRepresentation() override {
    ++Asked;
    return nullptr;
  }
  int Asked = 0;

private:
  const TClassDescriptor& FClass;
  TObject FData;
};
constexpr TClassDescriptor PlaneSectionMarluneClass{"TGeoMarlune", &TGeometry::ClassInfo};
constexpr TClassDescriptor PlaneSectionMeshClass{"TGeoMesh", &TGeometry::ClassInfo};

// A loft surface node that counts the families it is asked for.
class PlaneSectionLoft : public TCNLoftSurface {
public:
  PlaneSectionLoft() : FCurves(this) {}
  ~PlaneSectionLoft() override { FCurves.Clear(); }
  TCNCurveReferences& Curves() override { return FCurves; }
  TMaxMin Size() override { return FCurves.Size(); }
  TCNLoftCurves& SectionCurves() override { return ++Asked, Sections; }
  TCNLoftCurves& ButtockCurves() override { return ++Asked, Sections; }
  TCNLoftCurves& WaterlineCurves() override { return ++Asked, Sections; }
  std::unique_ptr<TPolyline> GenerateSection(double) override { return nullptr; }
  void Intersect(const TMPlane&, TCNIntersectionPoints&) override {}
  TCNLoftCurveList Sections;
  int Asked = 0;

private:
  TCNCurveReferences FCurves;
};
class PlaneSectionLoftEntity : public TGeometry {
public:
  PlaneSectionLoftEntity() { FStyle.Include(gsDoNotPurge); }
  TObject* GetData() const override { return const_cast<PlaneSectionLoft*>(&Loft); }
  PlaneSectionLoft Loft;
};

// A surface-topology node over the curves it is given.
class PlaneSectionSurface : public TCNSurfaceTopology {
public:
  PlaneSectionSurface() : FCurves(this) {}
  ~PlaneSectionSurface() override { FCurves.Clear(); }
  TCNCurveReferences& Curves() override { return FCurves; }
  TSurfaces& Patches() override { return FPatches; }

private:
  TCNCurveReferences FCurves;
  TSurfaces FPatches;
};

// The creator with the mouse simulated: a hover moves the rubber-band point (snapped onto the
// given entity or floating), a click fixes it as the view's left button does.
class PlaneSectionTestCreator : public TGeoCNSplineIntersection {
public:
  using TGeoCNSplineIntersection::TGeoCNSplineIntersection;
  void Hover(const TMVector& AWorld, TGeometry* ASnap) {
    FSnapEntity = ASnap;
    // The first move puts the rubber-band point in, the next ones move it.
    if (!FDraggingPoint) MoveDraggingPoint(FViewer->WorldToScreen(AWorld), AWorld, *FViewer);
    MoveDraggingPoint(FViewer->WorldToScreen(AWorld), AWorld, *FViewer);
  }
  void Click(const TMVector& AWorld, TGeometry* ASnap) {
    Hover(AWorld, ASnap);
    ClickPoint(FScreenPoint, FWorldPoint, FDraggingPoint, *FViewer);
    if (ClickCount(FClickStyle) != ClickedCount()) return;
    SetDraggingPoint(false);
    Act({});
  }
  int Held() const { return FClickedPoints->Count(); }
};

class CNPlaneSectionsTest : public ::testing::Test, public OperationDocument {
protected:
  CNPlaneSectionsTest() {
    RegisterGeometryClass(GeoCNCurveClass());
    ResetPlaneSectionOptions();
  }
  ~CNPlaneSectionsTest() override {
    if (auto* Op = dynamic_cast<TGeoOperation*>(Doc.OperationEditor()); Op && !Op->FinishedWithMe())
      Op->ResetOperation(dfrFinish);
    Doc.FreeEditors();
    ResetPlaneSectionOptions();
  }

  // A straight entity of the kind from X = 0 to X = 5 at height Y (each kind at its own Y, so the
  // crossings of X = 2.5 tell which entities were cut).
  TGeoPline* AddPolyline(double Y) {
    auto E = std::make_unique<TGeoPline>();
    E->Polyline().Add(0, Y, 0);
    E->Polyline().Add(5, Y, 0);
    E->GeometryChange(false);
    return static_cast<TGeoPline*>(Doc.Add(std::move(E)));
  }
  TGeometry* AddBSpline(double Y) {
    auto E = std::make_unique<TGeoBSpline>();
    for (int I = 0; I <= 4; ++I) E->BSpline().Add(I * 1.25, Y, 0);
    E->GeometryChange(false);
    return Doc.Add(std::move(E));
  }
  TGeometry* AddCSpline(double Y) {
    auto E = std::make_unique<TGeoCSpline>();
    for (int I = 0; I <= 4; ++I) E->Polyline().Add(I * 1.25, Y, 0);
    E->GeometryChange(false);
    return Doc.Add(std::move(E));
  }
  TGeometry* AddPolylineList(double Y1, double Y2) {
    auto E = std::make_unique<TGeoPList>();
    for (double Y : {Y1, Y2}) {
      auto P = std::make_unique<TPolyline>();
      P->Add(0, Y, 0);
      P->Add(5, Y, 0);
      E->PolyList().Add(std::move(P));
    }
    E->GeometryChange(false);
    return Doc.Add(std::move(E));
  }
  TGeoCNCurve* AddCNCurve(const std::string& AName, double Y) {
    return CNEntityAddCurve(Doc, AName, {{0, Y, 0}, {5, Y, 0}});
  }

  // The Y of every crossing of X = 2.5, rounded to tenths.
  std::set<int> CutAt25(const TPlaneSectionKinds& AKinds) {
    TCNIntersectionPoints Points;
    IntersectGeometryWithPlane(Doc, MPlane(opYZ, 2.5), AKinds, Points);
    std::set<int> Ys;
    for (int I = 0; I < Points.Count(); ++I) {
      EXPECT_NEAR(Points[I]->X(), 2.5, 1e-6);
      Ys.insert(static_cast<int>(std::lround(Points[I]->Y() * 10)));
    }
    return Ys;
  }

  PlaneSectionTestCreator* Start() {
    auto* C = CreateOperation<PlaneSectionTestCreator>(&Doc);
    View.SetEditorInterface(C);
    return C;
  }
};

TEST_F(CNPlaneSectionsTest, TheDefaultsCutCurvesAndSkipHiddenBoxedSurfacesMeshesAndLofts) {
  AddPolyline(1);
  AddBSpline(2);
  AddCSpline(3);
  AddPolylineList(4, 4.5);
  AddCNCurve("Net", 5);
  AddPolyline(6)->SetVisible(vmHide);
  AddPolyline(7)->SetVisible(vmBoundsBox);
  AddPolyline(8)->SetVisible(vmRender);
  auto* Hull = static_cast<PlaneSectionNamedEntity*>(
      Doc.Add(std::make_unique<PlaneSectionNamedEntity>(PlaneSectionMarluneClass)));
  auto* Mesh = static_cast<PlaneSectionNamedEntity*>(
      Doc.Add(std::make_unique<PlaneSectionNamedEntity>(PlaneSectionMeshClass)));
  auto* Loft = static_cast<PlaneSectionLoftEntity*>(Doc.Add(std::make_unique<PlaneSectionLoftEntity>()));

  EXPECT_EQ(CutAt25(TPlaneSectionKinds{}), (std::set<int>{10, 20, 30, 40, 45, 50, 80}));
  EXPECT_EQ(Hull->Asked + Mesh->Asked + Loft->Loft.Asked, 0);

  // The generator hull is cut with the surfaces, the mesh with the meshes, the loft's three
  // families with the loft surfaces.
  TPlaneSectionKinds All;
  All.Surfaces = All.Meshes = All.CNLoftSurfaces = true;
  CutAt25(All);
  EXPECT_EQ(Hull->Asked, 1);
  EXPECT_EQ(Mesh->Asked, 1);
  EXPECT_EQ(Loft->Loft.Asked, 3);
  EXPECT_TRUE(IsPlaneSectionGeneratorHull(*Hull));
  EXPECT_FALSE(IsPlaneSectionGeneratorHull(*Mesh));
}

TEST_F(CNPlaneSectionsTest, EachKindAnswersToItsOwnFlagOnly) {
  AddPolyline(1);
  AddBSpline(2);
  AddCSpline(3);
  AddPolylineList(4, 4.5);
  AddCNCurve("Net", 5);
  struct Case {
    bool TPlaneSectionKinds::*Flag;
    std::set<int> Expected;
  };
  // A B-spline is a curve, yet without its flag it is not cut as an "other" curve; a cubic spline
  // is a polyline, yet it answers to "other curves" only.
  for (const Case& C : {Case{&TPlaneSectionKinds::Polylines, {20, 30, 40, 45, 50}},
                        Case{&TPlaneSectionKinds::BSplines, {10, 30, 40, 45, 50}},
                        Case{&TPlaneSectionKinds::OtherCurves, {10, 20, 40, 45, 50}},
                        Case{&TPlaneSectionKinds::PolylineLists, {10, 20, 30, 50}},
                        Case{&TPlaneSectionKinds::CNCurves, {10, 20, 30, 40, 45}}}) {
    TPlaneSectionKinds Kinds;
    Kinds.*C.Flag = false;
    EXPECT_EQ(CutAt25(Kinds), C.Expected);
  }
  // A plane without a normal cuts nothing.
  TCNIntersectionPoints Points;
  IntersectGeometryWithPlane(Doc, TMPlane{{0, 0, 0}, 1}, TPlaneSectionKinds{}, Points);
  IntersectGeometryWithPlane(Doc, TMPlane{{NAN, 0, 0}, 1}, TPlaneSectionKinds{}, Points);
  EXPECT_EQ(Points.Count(), 0);
}

TEST_F(CNPlaneSectionsTest, GenerateAtAPositionMakesACurveThroughTheCrossingsNamedFromCNCurveFit1) {
  for (double Y : {1.0, 2.0, 3.0}) AddPolyline(Y);
  AddCNCurve("CNCurveFit1", 4);
  PlaneSectionTestCreator* C = Start();
  C->SetPlaneMode(ptX);
  C->PreviewAtPosition(2.5);
  ASSERT_NE(C->IntersectionPoints(), nullptr);
  EXPECT_EQ(C->IntersectionPoints()->Count(), 4);
  ASSERT_NE(C->CurveGenerator(), nullptr);
  // The preview leaves the plane of the clicks alone.
  EXPECT_EQ(C->IntersectionPlane().Normal.Z, 1);

  auto* Curve = dynamic_cast<TGeoCNCurve*>(C->CreateCurve(2.5));
  ASSERT_NE(Curve, nullptr);
  EXPECT_EQ(Curve->GetName(), "CNCurveFit2");
  EXPECT_EQ(Doc.Count(), 5);
  TCNCurve& Net = Curve->CNCurve();
  Net.Update();
  ASSERT_EQ(Net.Count(), 4);
  std::set<int> Ys;
  for (int I = 0; I < Net.Count(); ++I) {
    EXPECT_NEAR(Net.GetPoint(I)->X(), 2.5, 1e-6);
    Ys.insert(static_cast<int>(std::lround(Net.GetPoint(I)->Y())));
  }
  EXPECT_EQ(Ys, (std::set<int>{1, 2, 3, 4}));

  // A position where nothing is cut creates nothing; neither does a rotated mode.
  EXPECT_EQ(C->CreateCurve(9.0), nullptr);
  C->SetPlaneMode(ptRoll);
  EXPECT_EQ(C->CreateCurve(2.5), nullptr);
  EXPECT_EQ(Doc.Count(), 5);
}

TEST_F(CNPlaneSectionsTest, PlaneModesKeepOrClearThePickedPoints) {
  TGeoPline* Line = AddPolyline(1);
  PlaneSectionTestCreator* C = Start();
  EXPECT_EQ(C->PlaneMode(), ptZ);
  EXPECT_EQ(C->ClickStyle(), csFirstClick);
  C->Hover({2, 1, 0}, Line);
  ASSERT_EQ(C->Held(), 1);
  // Waterline to section: the same group, the point stays.
  C->SetPlaneMode(ptX);
  EXPECT_EQ(C->PlaneMode(), ptX);
  EXPECT_EQ(C->Held(), 1);
  EXPECT_EQ(C->ClickStyle(), csFirstClick);
  // No mode is left for ptNone.
  C->SetPlaneMode(ptNone);
  EXPECT_EQ(C->PlaneMode(), ptX);
  // Section to "along X": the point goes and two are asked for.
  C->SetPlaneMode(ptZ);
  C->SetPlaneMode(ptRoll);
  EXPECT_EQ(C->PlaneMode(), ptRoll);
  EXPECT_EQ(C->Held(), 0);
  EXPECT_EQ(C->ClickStyle(), csSecondClick);
  EXPECT_EQ(C->MinimumPoints(), 2);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
}

TEST_F(CNPlaneSectionsTest, ASnappedPointPreviewsAndAFloatingOneDoesNot) {
  TGeoPline* A = AddPolyline(1);
  AddPolyline(2);
  PlaneSectionTestCreator* C = Start();
  C->SetPlaneMode(ptX);
  C->Hover({2.5, 1, 0}, A);
  ASSERT_NE(C->IntersectionPoints(), nullptr);
  EXPECT_EQ(C->IntersectionPoints()->Count(), 2);
  EXPECT_NEAR(C->IntersectionPlane().Offset, 2.5, 1e-12);
  C->Hover({3, 1.5, 0}, nullptr);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);

  // "along Y": the first point snapped, the second floating: no preview.
  C->SetPlaneMode(ptPitch);
  C->Click({1, 1, 0}, A);
  ASSERT_EQ(C->ClickedCount(), 1);
  C->Hover({4, 2, 0}, nullptr);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
  EXPECT_EQ(C->CurveGenerator(), nullptr);
  // Snapped, the plane holds both points and the Y axis.
  C->Hover({4, 2, 0}, A);
  const TMPlane& P = C->IntersectionPlane();
  EXPECT_NEAR(P.Normal.Y, 0, 1e-12);
  EXPECT_NEAR(vecmath::Dot(P.Normal, {1, 1, 0}), P.Offset, 1e-9);
  EXPECT_NEAR(vecmath::Dot(P.Normal, {4, 2, 0}), P.Offset, 1e-9);
}

TEST_F(CNPlaneSectionsTest, AClickCutsTheSnappedPlaneAndTheCreatorStartsOver) {
  TGeoPline* A = AddPolyline(1);
  AddPolyline(2);
  AddPolyline(3);
  PlaneSectionTestCreator* C = Start();
  C->SetPlaneMode(ptX);
  C->Click({2.5, 1, 0}, A);
  ASSERT_EQ(Doc.Count(), 4);
  auto* Curve = dynamic_cast<TGeoCNCurve*>(Doc.GetObject(3));
  ASSERT_NE(Curve, nullptr);
  EXPECT_EQ(Curve->GetName(), "CNCurveFit1");
  EXPECT_EQ(Curve->CNCurve().Count(), 3);
  EXPECT_EQ(C->ClickedCount(), 0);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
}

TEST_F(CNPlaneSectionsTest, ARotatedCutAlongItsOwnAxisHasNoPlaneAndCreatesNothing) {
  TGeoPline* A = AddPolyline(0);
  PlaneSectionTestCreator* C = Start();
  TMPlane Plane{{0, 0, 1}, 7};
  EXPECT_FALSE(PlaneSectionRotatedPlane(ptRoll, {1, 0, 0}, {4, 0, 0}, Plane));
  EXPECT_FALSE(PlaneSectionRotatedPlane(ptYaw, {1, 2, 0}, {1, 2, 5}, Plane));
  EXPECT_FALSE(PlaneSectionRotatedPlane(ptPitch, {1, 2, 0}, {1, 2, 0}, Plane));
  EXPECT_EQ(Plane.Offset, 7);
  EXPECT_TRUE(PlaneSectionRotatedPlane(ptYaw, {1, 2, 0}, {4, 2, 3}, Plane));
  EXPECT_NEAR(std::fabs(Plane.Normal.Y), 1, 1e-12);
  EXPECT_NEAR(Plane.Offset * Plane.Normal.Y, 2, 1e-12);

  C->SetPlaneMode(ptRoll);
  C->Click({1, 0, 0}, A);
  C->Hover({4, 0, 0}, A);
  EXPECT_EQ(C->IntersectionPoints(), nullptr);
  EXPECT_FALSE(std::isnan(C->IntersectionPlane().Normal.X));
  C->Click({4, 0, 0}, A);
  EXPECT_EQ(Doc.Count(), 1);
  // The first point stays for another try.
  EXPECT_EQ(C->ClickedCount(), 1);
}

TEST_F(CNPlaneSectionsTest, TheNewCurveJoinsTheOneSurfaceItsCrossedCurvesShare) {
  ResetPlaneSectionOptions();
  PlaneSectionOptions().LimitWithinCNCurves = false;
  TGeoCNCurve* A = AddCNCurve("A", 1);
  TGeoCNCurve* B = AddCNCurve("B", 2);
  PlaneSectionSurface S1, S2;
  S1.Curves().Add(&A->CNCurve());
  S2.Curves().Add(&B->CNCurve());
  PlaneSectionTestCreator* C = Start();
  C->SetPlaneMode(ptX);
  C->Click({2.5, 1, 0}, A);
  ASSERT_EQ(Doc.Count(), 3);
  EXPECT_EQ(S1.Curves().Count(), 1);
  EXPECT_EQ(S2.Curves().Count(), 1);

  // Both on one surface: the new curve joins it.
  S1.Curves().Add(&B->CNCurve());
  C->Click({3, 1, 0}, A);
  ASSERT_EQ(Doc.Count(), 4);
  ASSERT_EQ(S1.Curves().Count(), 3);
  EXPECT_EQ(S1.Curves().GetNode(2), Doc.GetObject(3)->GetData());
  // Not with the option off.
  PlaneSectionOptions().AddToCNSurface = false;
  C->Click({3.5, 1, 0}, A);
  ASSERT_EQ(Doc.Count(), 5);
  EXPECT_EQ(S1.Curves().Count(), 3);
  S1.Curves().Clear();
  S2.Curves().Clear();
}

TEST_F(CNPlaneSectionsTest, TheClassCommandStartsTheCreatorAndOptionsRecompute) {
  InstallCNSplineIntersection();
  TGeoPline* A = AddPolyline(1);
  AddBSpline(2);
  Doc.Command("cmdCreateCNCurveIntersectionSplineFit");
  auto* C = dynamic_cast<TGeoCNSplineIntersection*>(Doc.OperationEditor());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->PlaneMode(), ptZ);
  EXPECT_EQ(C->ActionStyle(), asActThenReset);
  // A changed kind recomputes the preview and outlives the creator.
  C->SetPlaneMode(ptX);
  C->ResetOperation(dfrFinish);
  Doc.FreeEditors();
  PlaneSectionTestCreator* D = Start();
  D->SetPlaneMode(ptX);
  D->Hover({2.5, 1, 0}, A);
  ASSERT_NE(D->IntersectionPoints(), nullptr);
  EXPECT_EQ(D->IntersectionPoints()->Count(), 2);
  D->SetIntersectBSplines(false);
  EXPECT_EQ(D->IntersectionPoints()->Count(), 1);
  EXPECT_FALSE(PlaneSectionOptions().PlaneSectionKinds.BSplines);
  CNCurveCreatorHooks().IntersectionSplineFit = nullptr;
}

} // namespace
