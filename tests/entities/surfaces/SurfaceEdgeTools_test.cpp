/*
 * Checks strips that extend a B-spline surface beyond one of its edges, first as plain geometry
 * and then through the interactive tools. The geometry tests call BuildEdgeExtension on small
 * patches whose results can be worked out by hand. The tool tests put a selected surface into a
 * document, start a tool from it, pick edges with simulated mouse events and then look at the
 * strips or at the entities added. The selection must be made before a tool starts, because the
 * tool takes its surfaces from it. A last test cuts a surface with a plane through the
 * intersection command.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "entities/curves/SurfaceIntersection.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoExtendEdge.h"
#include "entities/surfaces/GeoExtractEdge.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/ZtMaths.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A flat patch: net point (I, J) at (X0 + I, J, 0), orders min(4, count).
std::unique_ptr<TBSplineSurface> EdgeToolPatch(int NumU, int NumV, double X0 = 0) {
  // Net points are one unit apart, so expected positions can be read straight from the indices. A
  // 4 by 4 patch reaches from X0 to X0 + 3 and from Y = 0 to 3.
  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  S->SetOrderU(std::min(4, NumU));
  S->SetOrderV(std::min(4, NumV));
  FillFlatNet(*S);
  for (int I = 0; I < NumU; ++I)
    for (int J = 0; J < NumV; ++J) S->GetPoint(I, J)->X += X0;
  // The knots depend on the orders and point counts, so they are calculated after both orders are
  // set.
  S->CalcKnots();
  return S;
}

// Two by two: the edge at V = 0 runs from (0,0,0) to (4,0,0); its inner row leans inwards from both
// ends, so that the outward X parts cancel exactly.
std::unique_ptr<TBSplineSurface> EdgeToolCancellingPatch() {
  // Outward means from the inner row to the edge: (-1, -1, 0) at the first corner and (1, -1, 0)
  // at the second. The X parts have equal size and opposite sign, so their sum is 0.
  auto S = std::make_unique<TBSplineSurface>(2, 2);
  S->SetOrderU(2);
  S->SetOrderV(2);
  S->GetPoint(0, 0)->Assign(TMVector{0, 0, 0});
  S->GetPoint(1, 0)->Assign(TMVector{4, 0, 0});
  S->GetPoint(0, 1)->Assign(TMVector{1, 1, 0});
  S->GetPoint(1, 1)->Assign(TMVector{3, 1, 0});
  S->CalcKnots();
  return S;
}

TMVector EdgeToolAt(const TBSplineSurface& S, int I, int J) {
  const TRPoint& P = S.PointAt(I, J);
  return {P.X, P.Y, P.Z};
}

TEST(EdgeExtension, EdgeLinesPointOutOfTheSurface) {
  const auto S = EdgeToolPatch(4, 3);
  // An edge at fixed U has one point for each step of V, and the other way round: 3 and 4 on this
  // 4 by 3 patch.
  EXPECT_EQ(EdgePointCount(*S, seUMin), 3);
  EXPECT_EQ(EdgePointCount(*S, seVMax), 4);
  // The base is the edge point (0, 2, 0) and the inner neighbour is (1, 2, 0), so the unit
  // direction away from the surface is -X.
  const TMVectorLine L = EdgeTangentLine(*S, seUMin, 2);
  EXPECT_TRUE(NearVector(L.Base, {0, 2, 0}));
  EXPECT_TRUE(NearVector(L.Direction, {-1, 0, 0}));
  EXPECT_TRUE(NearVector(EdgeTangentLine(*S, seVMax, 1).Direction, {0, 1, 0}));
  // The edge has points 0 to 2. An index past the end gives a zero line, not an error.
  const TMVectorLine Outside = EdgeTangentLine(*S, seUMin, 3);
  EXPECT_TRUE(NearVector(Outside.Base, {}) && NearVector(Outside.Direction, {}));
}

TEST(EdgeExtension, TangentialConstantStripLiesTheDistanceOutward) {
  auto S = EdgeToolPatch(4, 4);
  // Bend the surface so that the edge lines differ from point to point.
  for (int J = 0; J < 4; ++J) S->GetPoint(1, J)->Z = 0.5 * J;
  TEdgeExtensionOptions Options;
  Options.AbsoluteExtension = 2.5;
  const std::unique_ptr<TBSplineSurface> Strip = BuildEdgeExtension(*S, seUMin, Options);
  ASSERT_NE(Strip, nullptr);
  // In the strip U runs along the edge and keeps the edge's order, while V has just two rows: 0 is
  // the edge itself and 1 the extended side.
  ASSERT_EQ(Strip->NumU(), 4);
  ASSERT_EQ(Strip->NumV(), 2);
  EXPECT_EQ(Strip->OrderU(), 4);
  EXPECT_EQ(Strip->OrderV(), 2);
  for (int I = 0; I < 4; ++I) {
    const TMVector Edge = EdgeToolAt(*S, 0, I), Inner = EdgeToolAt(*S, 1, I), Second = EdgeToolAt(*Strip, I, 1);
    EXPECT_TRUE(NearVector(EdgeToolAt(*Strip, I, 0), Edge)) << I;
    EXPECT_NEAR(DistanceBetweenPoints(Second, Edge), 2.5, 1e-12) << I;
    // Outward: the inner row, the edge and the second row lie on one line in that order.
    EXPECT_NEAR(DistanceBetweenPoints(Second, Inner), 2.5 + DistanceBetweenPoints(Edge, Inner), 1e-12) << I;
  }
}

TEST(EdgeExtension, AxisDirectionsRunToTheSideTheEdgeFaces) {
  const auto S = EdgeToolPatch(4, 4);
  TEdgeExtensionOptions Options;
  Options.Direction = edPrincipleAxisX;
  Options.AbsoluteExtension = 2;
  // The inner row lies on +X of the edge at U = 0: the strip runs to -X.
  const auto Strip = BuildEdgeExtension(*S, seUMin, Options);
  ASSERT_NE(Strip, nullptr);
  for (int I = 0; I < 4; ++I) EXPECT_TRUE(NearVector(EdgeToolAt(*Strip, I, 1), {-2, double(I), 0})) << I;
  // Up to the plane X = -3.
  Options.Magnitude = emPrinciplePlaneX;
  // The distance of 2 is still set but no longer counts: every second-row point lands on X = -3.
  Options.PrinciplePlaneOffset = -3;
  const auto ToPlane = BuildEdgeExtension(*S, seUMin, Options);
  ASSERT_NE(ToPlane, nullptr);
  for (int I = 0; I < 4; ++I) EXPECT_TRUE(NearVector(EdgeToolAt(*ToPlane, I, 1), {-3, double(I), 0})) << I;
  // Along X the edge at V = 0 has no outward X part at all: each point votes +X.
  Options.Magnitude = emConstant;
  // The distance of 2 counts again. The point at the origin goes to (2, 0, 0), so this strip runs
  // along the edge instead of away from it.
  const auto Square = BuildEdgeExtension(*S, seVMin, Options);
  ASSERT_NE(Square, nullptr);
  EXPECT_TRUE(NearVector(EdgeToolAt(*Square, 0, 1), {2, 0, 0}));
}

TEST(EdgeExtension, CancellingOutwardPartsGiveNoDirection) {
  const auto S = EdgeToolCancellingPatch();
  TEdgeExtensionOptions Options;
  Options.Direction = edPrincipleAxisX;
  Options.AbsoluteExtension = 2;
  const auto Constant = BuildEdgeExtension(*S, seVMin, Options);
  ASSERT_NE(Constant, nullptr);
  // A fixed distance without a direction still yields a strip, but both of its rows coincide.
  for (int I = 0; I < 2; ++I) EXPECT_TRUE(NearVector(EdgeToolAt(*Constant, I, 1), EdgeToolAt(*Constant, I, 0))) << I;
  Options.Magnitude = emPrinciplePlaneX;
  Options.PrinciplePlaneOffset = 10;
  // A plane cannot be reached without a direction, so here there is no strip at all, unlike the
  // constant case above.
  EXPECT_EQ(BuildEdgeExtension(*S, seVMin, Options), nullptr);
}

TEST(EdgeExtension, PlanesTheEdgeCannotReachAndMirrors) {
  const auto S = EdgeToolPatch(4, 4);
  TEdgeExtensionOptions Options;
  // Horizontal at the edge: its lines never meet a Z plane.
  Options.Magnitude = emPrinciplePlaneZ;
  Options.PrinciplePlaneOffset = 1;
  EXPECT_EQ(BuildEdgeExtension(*S, seUMax, Options), nullptr);
  // A named plane that was never chosen builds nothing.
  Options.Magnitude = emNamedPlane;
  EXPECT_EQ(BuildEdgeExtension(*S, seUMax, Options), nullptr);
  // The plane is given by its normal and its distance along it, here X = 7. The edge at maximum U
  // lies at X = 3, so its point 2 moves from (3, 2, 0) to (7, 2, 0).
  const TMPlane Named{{1, 0, 0}, 7};
  Options.NamedPlane = &Named;
  const auto ToNamed = BuildEdgeExtension(*S, seUMax, Options);
  ASSERT_NE(ToNamed, nullptr);
  EXPECT_TRUE(NearVector(EdgeToolAt(*ToNamed, 2, 1), {7, 2, 0}));
  // Mirrored across the centre plane whatever the magnitude.
  auto Offset = EdgeToolPatch(4, 4);
  // The shift puts the edge at Y = 1 and its mirror image at Y = -1. Unshifted, the edge would lie
  // on the centre plane and both rows would coincide. The magnitude is still the named plane,
  // which mirroring must ignore.
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Offset->GetPoint(I, J)->Y += 1;
  Options.Direction = edMirrorCL;
  const auto Mirror = BuildEdgeExtension(*Offset, seVMin, Options);
  ASSERT_NE(Mirror, nullptr);
  for (int I = 0; I < 4; ++I) EXPECT_TRUE(NearVector(EdgeToolAt(*Mirror, I, 1), {double(I), -1, 0})) << I;
}

class EdgeTools : public ::testing::Test, public OperationDocument {
protected:
  EdgeTools() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  void TearDown() override {
    // The view drops its editor before the editors are freed, so no pointer to a removed tool is
    // left in it.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
  TGeoBSurf* AddSurface(double X0 = 0) {
    auto E = std::make_unique<TGeoBSurf>();
    // The patch is a temporary and its contents are assigned to the entity's own surface.
    // GeometryChange follows because the entity did not make the change itself.
    E->Surface().Assign(*EdgeToolPatch(4, 4, X0));
    E->GeometryChange(false);
    auto* S = static_cast<TGeoBSurf*>(Doc.Add(std::move(E)));
    S->SetSelected(true);
    return S;
  }
  TGeoExtendEdge* StartExtend(TGeoBSurf& S) {
    S.OnExtendEdges();
    // The result is null if the view holds no editor or one of another kind, so each test asserts
    // it before going on.
    return dynamic_cast<TGeoExtendEdge*>(View.EditorInterface());
  }
  // Moves to the place and then presses there, as a real mouse does. Without Ctrl a pick starts a
  // new set; with Ctrl it adds the edge, or takes it out if it is already in.
  template <class T>
  void Pick(T& Tool, double X, double Y, TShiftState Shift = {}) {
    const TPoint P = At(X, Y);
    Tool.MouseMove(View, {}, P.X, P.Y);
    Tool.MouseDown(View, mbLeft, Shift, P.X, P.Y);
  }
  // The class record is compared as well, because dynamic_cast alone would also count entities of
  // derived classes.
  template <class T>
  std::vector<T*> Entities() {
    std::vector<T*> Result;
    for (int I = 0; I < Doc.Count(); ++I)
      if (auto* E = dynamic_cast<T*>(Doc.GetObject(I)); E != nullptr && &E->ClassType() == &T::ClassInfo)
        Result.push_back(E);
    return Result;
  }
};

TEST_F(EdgeTools, ToolsWorkOnCopiesOfTheSelection) {
  TGeoBSurf* S = AddSurface();
  auto List = std::make_unique<TGeoBSurfList>();
  List->SurfList().Add(EdgeToolPatch(4, 4, 10));
  List->SurfList().Add(EdgeToolPatch(4, 4, 20));
  Doc.Add(std::move(List))->SetSelected(true);
  Doc.Add(std::make_unique<TGeoBSurf>()); // not selected
  TGeoExtendEdge* Tool = StartExtend(*S);
  ASSERT_NE(Tool, nullptr);
  // One patch from the single surface and two from the list make 3. The last surface is left out
  // because it is not selected.
  EXPECT_EQ(Tool->Surfaces().Count(), 3) << "the list gives each of its patches";
  // The tool must hold its own copy, so that nothing done in it reaches the document's surface.
  EXPECT_NE(Tool->Surfaces().GetSurface(0), &S->Surface());
  EXPECT_EQ(Tool->Surfaces().GetSurface(0)->ISegments(), 100);
  EXPECT_FALSE(S->Selected());
  EXPECT_EQ(Tool->OperationName(), "Extract Edge");
  // Half the smallest extent of all copies (flat: the largest's quarter).
  EXPECT_DOUBLE_EQ(Tool->AbsoluteExtension(), 23.0 / 4);
}

TEST_F(EdgeTools, PickingAnEdgeAgainRemovesItAndItsStrip) {
  TGeoBSurf* S = AddSurface();
  TGeoExtendEdge* Tool = StartExtend(*S);
  ASSERT_NE(Tool, nullptr);
  Pick(*Tool, 0.02, 1.5);
  ASSERT_EQ(Tool->Selection().Count(), 1);
  EXPECT_EQ(Tool->Selection().GetItem(0)->Edge(), seUMin);
  ASSERT_NE(Tool->Selection().GetItem(0)->EdgeSurface(), nullptr);
  Pick(*Tool, 3.0, 1.5, TShiftState{ssCtrl});
  ASSERT_EQ(Tool->Selection().Count(), 2);
  // The same spot as the first pick, now with Ctrl: the edge at minimum U leaves the set and the
  // one at maximum U stays.
  Pick(*Tool, 0.02, 1.5, TShiftState{ssCtrl});
  ASSERT_EQ(Tool->Selection().Count(), 1);
  EXPECT_EQ(Tool->Selection().GetItem(0)->Edge(), seUMax);
  // Without Ctrl, far from every edge: the set is cleared and nothing is picked.
  Pick(*Tool, 40, 40);
  EXPECT_EQ(Tool->Selection().Count(), 0);
  EXPECT_EQ(Tool->CurrentSurface(), nullptr);
}

TEST_F(EdgeTools, SettingsRebuildTheStripsAndAxesChooseTheirPlane) {
  TGeoBSurf* S = AddSurface();
  TGeoExtendEdge* Tool = StartExtend(*S);
  ASSERT_NE(Tool, nullptr);
  Pick(*Tool, 0.02, 1.5);
  Tool->SetAbsoluteExtension(1.5);
  // Setting the distance must rebuild the strip at once, without a new pick: edge point (0, 1, 0)
  // gets its partner at X = -1.5.
  EXPECT_TRUE(NearVector(EdgeToolAt(*Tool->Selection().GetItem(0)->EdgeSurface(), 1, 1), {-1.5, 1, 0}));
  Tool->SetExtensionMagnitude(emPrinciplePlaneX);
  Tool->SetPrinciplePlaneOffset(-4);
  EXPECT_TRUE(NearVector(EdgeToolAt(*Tool->Selection().GetItem(0)->EdgeSurface(), 1, 1), {-4, 1, 0}));
  // Moving along Y can never reach a plane of constant X, so the tool switches to the Y plane by
  // itself. The offset of -4 is kept.
  Tool->SetExtensionDirection(edPrincipleAxisY);
  EXPECT_EQ(Tool->ExtensionMagnitude(), emPrinciplePlaneY);
  // The edge's lines have no Y part: every point votes +Y, and the rows meet Y = -4 behind them.
  ASSERT_NE(Tool->Selection().GetItem(0)->EdgeSurface(), nullptr);
  EXPECT_TRUE(NearVector(EdgeToolAt(*Tool->Selection().GetItem(0)->EdgeSurface(), 1, 1), {0, -4, 0}));
  Tool->SetExtensionDirection(edPrincipleAxisZ);
  EXPECT_EQ(Tool->ExtensionMagnitude(), emPrinciplePlaneZ);
  Tool->SetExtensionDirection(edTangential);
  EXPECT_EQ(Tool->ExtensionMagnitude(), emPrinciplePlaneZ) << "a tangent meets any plane";
  // A named plane picked from the document; without one there is no strip.
  Tool->SetExtensionMagnitude(emNamedPlane);
  // No plane has been chosen yet, so the existing strip has to disappear rather than keep its old
  // shape.
  EXPECT_EQ(Tool->Selection().GetItem(0)->EdgeSurface(), nullptr);
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane(TMPlane{{1, 0, 0}, -2});
  Plane->SetName("Transom");
  auto* Added = static_cast<TGeoPlane*>(Doc.Add(std::move(Plane)));
  // This second plane has no name and must not appear among the planes on offer.
  Doc.Add(std::make_unique<TGeoPlane>());
  const auto Named = Tool->GetNamedPlanes();
  ASSERT_EQ(Named.size(), 1u);
  EXPECT_EQ(Named[0].first, "Transom");
  Tool->OnPlaneSelected(Added);
  ASSERT_NE(Tool->Selection().GetItem(0)->EdgeSurface(), nullptr);
  // Edge point (0, 3, 0) runs along its tangent to the plane X = -2. Choosing the plane rebuilds
  // the strip right away.
  EXPECT_TRUE(NearVector(EdgeToolAt(*Tool->Selection().GetItem(0)->EdgeSurface(), 3, 1), {-2, 3, 0}));
  // A deleted plane is not used any more.
  Doc.Delete(Added);
  // The update has to notice that the plane has left the document, forget it and drop the strip
  // that depended on it.
  Tool->UpdateEdgeExtensions();
  EXPECT_EQ(Tool->NamedPlane(), nullptr);
  EXPECT_EQ(Tool->Selection().GetItem(0)->EdgeSurface(), nullptr);
}

TEST_F(EdgeTools, StripsBecomeSurfacesOrOneGroupedList) {
  for (const bool Grouped : {false, true}) {
    // Each round starts from an empty document, as the counts below include every entity in it.
    Doc.Clear();
    TGeoBSurf* S = AddSurface();
    TGeoExtendEdge* Tool = StartExtend(*S);
    ASSERT_NE(Tool, nullptr);
    Tool->SetGroupSurfaces(Grouped);
    Pick(*Tool, 0.02, 1.5);
    Pick(*Tool, 1.5, 2.98, TShiftState{ssCtrl});
    ASSERT_EQ(Tool->Selection().Count(), 2);
    const std::vector<TGeometry*> Made = Tool->ExtendEdges();
    if (Grouped) {
      ASSERT_EQ(Made.size(), 1u);
      auto Lists = Entities<TGeoBSurfList>();
      ASSERT_EQ(Lists.size(), 1u);
      EXPECT_EQ(Lists[0]->SurfList().Count(), 2);
    } else {
      EXPECT_EQ(Made.size(), 2u);
      // Three are the picked surface and its two strips. When grouped, the strips sit inside one
      // list entity instead.
      EXPECT_EQ(Entities<TGeoBSurf>().size(), 3u);
    }
    // The tool of this round goes before the next round clears the document and starts another.
    Doc.FreeEditors();
  }
}

TEST_F(EdgeTools, GroupingWithoutStripsAddsNothing) {
  TGeoBSurf* S = AddSurface();
  TGeoExtendEdge* Tool = StartExtend(*S);
  ASSERT_NE(Tool, nullptr);
  Tool->SetGroupSurfaces(true);
  Tool->SetExtensionMagnitude(emNamedPlane);
  Pick(*Tool, 0.02, 1.5);
  EXPECT_TRUE(Tool->ExtendEdges().empty());
  // The edge is picked but has no strip, since no plane was chosen. Only the original surface may
  // remain, without an empty list beside it.
  EXPECT_EQ(Doc.Count(), 1);
}

TEST_F(EdgeTools, ExtractionMakesCurvesOrWeldedPolylines) {
  struct Case {
    TGeoExtractEdgeType Type;
    bool Weld;
    size_t Splines, Polylines;
  };
  // Two edges give two curves of the type asked for. Welding joins them into one, because they
  // share a corner, and this holds for splines as well as polylines.
  for (const Case& C : {Case{etBSpline, false, 2, 0}, Case{etPolyline, false, 0, 2}, Case{etPolyline, true, 0, 1},
                        Case{etBSpline, true, 1, 0}}) {
    Doc.Clear();
    TGeoBSurf* S = AddSurface();
    S->OnExtractEdges();
    auto* Tool = dynamic_cast<TGeoExtractEdge*>(View.EditorInterface());
    ASSERT_NE(Tool, nullptr);
    Tool->SetExtractEdgeType(C.Type);
    Tool->SetWeldCurves(C.Weld);
    // Two edges meeting at the corner (0, 0).
    Pick(*Tool, 0.02, 1.5);
    Pick(*Tool, 1.5, 0.02, TShiftState{ssCtrl});
    ASSERT_EQ(Tool->Selection().Count(), 2);
    // The right button finishes the operation: the curves are counted directly afterwards, with no
    // other call in between.
    Tool->MouseDown(View, mbRight, {}, 0, 0);
    EXPECT_EQ(Entities<TGeoBSpline>().size(), C.Splines) << C.Type << C.Weld;
    EXPECT_EQ(Entities<TGeoPline>().size(), C.Polylines) << C.Type << C.Weld;
    EXPECT_EQ(Entities<TGeoBSurf>().size(), 1u) << "the surface stays";
    Doc.FreeEditors();
  }
}

// The intersection operation of the curve library finds surfaces by their base class.
TEST_F(EdgeTools, PlaneCutsASurfaceThroughItsRepresentation) {
  TGeoBSurf* S = AddSurface();
  // The patch is tilted so that Z is half of Y. The plane Z = 0.5 then crosses it in one straight
  // line at Y = 1; a level patch would be parallel to the plane.
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) S->Surface().GetPoint(I, J)->Z = 0.5 * J;
  S->GeometryChange(false);
  auto Plane = std::make_unique<TGeoPlane>();
  Plane->SetMPlane(TMPlane{{0, 0, 1}, 0.5});
  Doc.Add(std::move(Plane))->SetSelected(true);
  Doc.Command("cmdSurfaceSurfaceIntersection");
  auto* Op = dynamic_cast<TGeoIntersectSurfaces*>(View.EditorInterface());
  ASSERT_NE(Op, nullptr);
  // The operation refers to the entity in the document itself, whereas the edge tools work on
  // copies.
  EXPECT_EQ(Op->Surface1(), S);
  ASSERT_NE(Op->Preview(), nullptr);
  ASSERT_EQ(Op->Preview()->Count(), 1);
  const TPolyline& Cut = *Op->Preview()->GetPolyline(0);
  // A cut needs at least two points, and the check also keeps the loop below from passing on an
  // empty polyline.
  ASSERT_GE(Cut.Count(), 2);
  for (int I = 0; I < Cut.Count(); ++I) EXPECT_NEAR(Cut[I]->Z, 0.5, 1e-6) << I;
  TGeometry* Made = Op->CreatePolyline();
  ASSERT_NE(Made, nullptr);
  EXPECT_NE(dynamic_cast<TGeoPline*>(Made), nullptr);
}

} // namespace
