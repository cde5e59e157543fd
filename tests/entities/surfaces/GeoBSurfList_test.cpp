/*
 * Checks the entity that holds several B-spline surfaces as one document object: menus, combining,
 * exploding, Bezier splitting, saving, queries, snapping and scripts. Patches are flat nets
 * shifted along X by an origin, and the tests read that X back to tell which patch ended up where.
 * Builder functions return entities that the caller moves into the fixture's document; from then
 * on the tests hold plain pointers. Operations that replace entities are judged by the document's
 * count and a fresh search by class.
 */
#include "entities/surfaces/GeoBSurfList.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/TestSupport.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// A flat uniform patch: net point (I, J) at (X0 + I, J, 0), orders min(4, count).
std::unique_ptr<TBSplineSurface> BSurfListPatch(int NumU, int NumV, double X0 = 0) {
  // Orders go in before CalcKnots because a knot vector depends on both order and point count. The
  // min keeps an order from exceeding its number of points: a 6 by 2 patch gets orders 4 and 2.
  auto S = std::make_unique<TBSplineSurface>(NumU, NumV);
  S->SetOrderU(std::min(4, NumU));
  S->SetOrderV(std::min(4, NumV));
  FillFlatNet(*S);
  // Only X moves, and it must happen after FillFlatNet has placed the points. With X0 = 5, net
  // point (3, 3) lands at X = 8.
  for (int I = 0; I < NumU; ++I)
    for (int J = 0; J < NumV; ++J) S->GetPoint(I, J)->X += X0;
  S->CalcKnots();
  return S;
}

// Adds one 4 by 4 patch per origin, in the given order, so {0, 4} gives patch 0 starting at X = 0
// and patch 1 at X = 4. GeometryChange follows once the patches are in, since SurfList() is filled
// directly.
std::unique_ptr<TGeoBSurfList> BSurfListOf(const std::vector<double>& Origins) {
  auto L = std::make_unique<TGeoBSurfList>();
  for (double X0 : Origins) L->SurfList().Add(BSurfListPatch(4, 4, X0));
  L->GeometryChange(false);
  return L;
}

std::unique_ptr<TGeoBSurf> BSurfOf(double X0) {
  auto S = std::make_unique<TGeoBSurf>();
  S->Surface().Assign(*BSurfListPatch(4, 4, X0));
  S->GeometryChange(false);
  return S;
}

// Collects entities whose class is exactly T, in document order. The cast alone would also accept
// classes derived from T, so the address of the class record is compared as well. The pointers are
// only borrowed and must be collected again after an operation that replaces objects.
template <class T>
std::vector<T*> BSurfListEntitiesOf(TGeometryList& Doc) {
  std::vector<T*> Result;
  for (int I = 0; I < Doc.Count(); ++I)
    if (auto* E = dynamic_cast<T*>(Doc.GetObject(I)); E != nullptr && &E->ClassType() == &T::ClassInfo)
      Result.push_back(E);
  return Result;
}

std::vector<std::string> BSurfListCaptions(const TGMenuItem& Menu) {
  std::vector<std::string> Result;
  for (int I = 0; I < Menu.Count(); ++I) Result.push_back(Menu.Items(I)->Caption);
  return Result;
}

// Registers the entity classes before each test body runs. AddSelected gives the entity away to
// the document and returns a typed pointer to it, already selected for the operations that work on
// the selection.
class BSurfListEntity : public ::testing::Test, public OperationDocument {
protected:
  BSurfListEntity() {
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
  }
  void TearDown() override {
    // The view lets go of its editor before FreeEditors runs, so it isn't left pointing at a freed
    // one.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    // The hooks are shared between tests, and one test stores lambdas that capture its local
    // variables by reference. Clearing them here keeps a later test from calling into variables
    // that no longer exist.
    BSplineSurfaceListHooks() = {};
  }
  template <class T>
  T* AddSelected(std::unique_ptr<T> E) {
    T* Added = static_cast<T*>(Doc.Add(std::move(E)));
    Added->SetSelected(true);
    return Added;
  }
};

TEST_F(BSurfListEntity, ContextMenuDependsOnTheWholeSelection) {
  AddSelected(BSurfOf(0));
  AddSelected(BSurfOf(10));
  TGMenuItem Surfaces;
  GeoBSurfListClass().PopUpMenu(Surfaces, Doc);
  EXPECT_EQ(BSurfListCaptions(Surfaces), std::vector<std::string>{"Create BSpline Surface List"});

  AddSelected(BSurfListOf({20}));
  TGMenuItem Mixed;
  GeoBSurfListClass().PopUpMenu(Mixed, Doc);
  EXPECT_EQ(Mixed.Count(), 0) << "a surface beside a list offers none of the items";

  // Objects 0 and 1 are the two surfaces, so only the list at index 2 stays selected.
  Doc.GetObject(0)->SetSelected(false);
  Doc.GetObject(1)->SetSelected(false);
  TGMenuItem Lists;
  // An item already in the menu makes the separator \"-\" appear before the new ones; the empty
  // menu above got none.
  Lists.Add(CreateGeoMenuItem("Earlier", &Doc, {}));
  GeoBSurfListClass().PopUpMenu(Lists, Doc);
  EXPECT_EQ(BSurfListCaptions(Lists), (std::vector<std::string>{"Earlier", "-", "Combine BSpline Surface Lists",
                                                                 "Explode", "Explode as Surface Meshes"}));
  // A sender that is no menu item of ours is ignored.
  TObject Stranger;
  // Item 2 is the combine command, after \"Earlier\" and the separator. OnClick is called directly
  // because Click would not let the test choose the sender.
  Lists.Items(2)->OnClick(&Stranger);
  EXPECT_EQ(Doc.Count(), 3);
}

// The unselected surface at X = 50 sits between the two selected ones, so the list has to skip it
// and still keep 0 before 10. Two of three objects merge into one, which leaves a count of 2.
TEST_F(BSurfListEntity, SelectedSurfacesBecomeOneListInDocumentOrder) {
  AddSelected(BSurfOf(0));
  Doc.Add(BSurfOf(50));
  AddSelected(BSurfOf(10));
  TGMenuItem Menu;
  GeoBSurfListClass().PopUpMenu(Menu, Doc);
  ASSERT_EQ(Menu.Count(), 1);
  Menu.Items(0)->Click();
  ASSERT_EQ(Doc.Count(), 2);
  auto Lists = BSurfListEntitiesOf<TGeoBSurfList>(Doc);
  ASSERT_EQ(Lists.size(), 1u);
  const TBSplineSurfaceList& L = Lists[0]->SurfList();
  ASSERT_EQ(L.Count(), 2);
  EXPECT_DOUBLE_EQ(L.GetSurface(0)->PointAt(0, 0).X, 0);
  EXPECT_DOUBLE_EQ(L.GetSurface(1)->PointAt(0, 0).X, 10);
  EXPECT_TRUE(Lists[0]->GetName().empty());
  EXPECT_FALSE(Lists[0]->HasColor());
  // The unselected surface stays.
  EXPECT_DOUBLE_EQ(BSurfListEntitiesOf<TGeoBSurf>(Doc).at(0)->Surface().GetPoint(0, 0)->X, 50);
}

TEST_F(BSurfListEntity, CombiningListsOfTwoAndThreeGivesFiveInOrder) {
  AddSelected(BSurfListOf({0, 1}));
  AddSelected(BSurfListOf({2, 3, 4}));
  TGeometry* Made = CombineSelectedBSplineSurfaceLists(Doc);
  ASSERT_NE(Made, nullptr);
  ASSERT_EQ(Doc.Count(), 1) << "both combined entities disappear";
  const TBSplineSurfaceList& L = static_cast<TGeoBSurfList*>(Made)->SurfList();
  ASSERT_EQ(L.Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_DOUBLE_EQ(L.GetSurface(I)->PointAt(0, 0).X, I) << I;
  // One update: one undo step brings both lists back.
  Doc.Undo();
  // The lists are searched for again rather than reached through Made or L, as undo has taken back
  // the combination that produced them.
  EXPECT_EQ(BSurfListEntitiesOf<TGeoBSurfList>(Doc).size(), 2u);
}

// Results from all the selected lists come back in one vector: {0, 1} and {2} give three surfaces
// with origins 0, 1 and 2. Meshes made this way keep the 4 by 4 control net, so the last point of
// the patch at origin 5 has X = 5 + 3 = 8.
TEST_F(BSurfListEntity, ExplodesIntoSurfacesOrControlNetMeshes) {
  AddSelected(BSurfListOf({0, 1}));
  AddSelected(BSurfListOf({2}));
  const std::vector<TGeometry*> Surfaces = ExplodeSelectedBSplineSurfaceLists(Doc);
  ASSERT_EQ(Surfaces.size(), 3u);
  EXPECT_EQ(Doc.Count(), 3);
  for (int I = 0; I < 3; ++I)
    EXPECT_DOUBLE_EQ(static_cast<TGeoBSurf*>(Surfaces[I])->Surface().GetPoint(0, 0)->X, I);

  Doc.Clear();
  AddSelected(BSurfListOf({0, 5}));
  const std::vector<TGeometry*> Meshes = ExplodeSelectedBSplineSurfaceListsAsMeshes(Doc);
  ASSERT_EQ(Meshes.size(), 2u);
  ASSERT_EQ(BSurfListEntitiesOf<TGeoMesh>(Doc).size(), 2u);
  TMesh& Net = static_cast<TGeoMesh*>(Meshes[1])->Mesh();
  EXPECT_EQ(Net.NumU(), 4);
  EXPECT_DOUBLE_EQ(Net.GetPoint(3, 3)->X, 8);
}

// These calls act on the entity itself, so nothing is selected first. The list leaves the document
// during the call, and its pointer is not used afterwards.
TEST_F(BSurfListEntity, ObjectMenuExplodeReplacesTheList) {
  auto* L = static_cast<TGeoBSurfList*>(Doc.Add(BSurfListOf({0, 3})));
  const std::vector<TGeometry*> Made = L->OnExplode();
  ASSERT_EQ(Made.size(), 2u);
  EXPECT_EQ(Doc.Count(), 2);
  EXPECT_TRUE(BSurfListEntitiesOf<TGeoBSurfList>(Doc).empty());

  Doc.Clear();
  auto* M = static_cast<TGeoBSurfList*>(Doc.Add(BSurfListOf({0, 3})));
  const std::vector<TGeometry*> Sampled = M->OnExplodeAsSurfaceMeshes();
  ASSERT_EQ(Sampled.size(), 2u);
  EXPECT_EQ(Doc.Count(), 2);
  // The evaluated surface, not the control net.
  EXPECT_GT(static_cast<TGeoMesh*>(Sampled[0])->Mesh().NumU(), 4);
}

// A direction with n points and order 4 has n - 3 spans: 7 points give 4 and 5 points give 2,
// hence 4 * 2 = 8 patches. The conversion changes the list in place, and one undo returns the
// single patch.
TEST_F(BSurfListEntity, UniformBicubicSevenByFiveSplitsIntoFourByTwoBezierPatches) {
  auto L = std::make_unique<TGeoBSurfList>();
  L->SurfList().Add(BSurfListPatch(7, 5));
  auto* Entity = static_cast<TGeoBSurfList*>(Doc.Add(std::move(L)));
  Entity->OnConvertToBezierSegments();
  const TBSplineSurfaceList& Patches = Entity->SurfList();
  ASSERT_EQ(Patches.Count(), 8);
  for (int I = 0; I < Patches.Count(); ++I) EXPECT_TRUE(Patches.GetSurface(I)->IsBezierSurface()) << I;
  Doc.Undo();
  EXPECT_EQ(static_cast<TGeoBSurfList*>(Doc.GetObject(0))->SurfList().Count(), 1);
}

// The second patch has orders 4 and 2, so the swap is seen to exchange orders as well as point
// counts. Equal orders would hide a swap that forgot them.
TEST_F(BSurfListEntity, SwapUVExchangesEveryPatch) {
  auto L = std::make_unique<TGeoBSurfList>();
  L->SurfList().Add(BSurfListPatch(5, 3));
  L->SurfList().Add(BSurfListPatch(6, 2));
  auto* Entity = static_cast<TGeoBSurfList*>(Doc.Add(std::move(L)));
  Entity->OnSwapUVKnotVectors();
  EXPECT_EQ(Entity->SurfList().GetSurface(0)->NumU(), 3);
  EXPECT_EQ(Entity->SurfList().GetSurface(0)->NumV(), 5);
  EXPECT_EQ(Entity->SurfList().GetSurface(1)->OrderU(), 2);
  EXPECT_EQ(Entity->SurfList().GetSurface(1)->OrderV(), 4);
}

TEST_F(BSurfListEntity, BlockRoundTripsAndMissingKeysLoadSwitchedOff) {
  auto L = BSurfListOf({0, 4});
  EXPECT_TRUE(L->DrawOutline());
  EXPECT_TRUE(L->DrawParameters());
  L->SetName("Hull");
  L->SetMirrored(true);
  L->SetColor(clRed);
  std::ostringstream Out;
  L->Save(Out);
  const std::string Text = Out.str();
  EXPECT_EQ(Text.rfind("[TBSplineSurfaceList]", 0), 0u);
  EXPECT_NE(Text.find("NumSurfaces=2"), std::string::npos);
  EXPECT_NE(Text.find("DrawOutline=TRUE"), std::string::npos);
  EXPECT_NE(Text.find("DrawParameters=TRUE"), std::string::npos);
  EXPECT_NE(Text.find("Mirrored=TRUE"), std::string::npos);

  // Load is given the block without its header line, so the text is cut just past the first
  // newline.
  std::istringstream In(Text.substr(Text.find('\n') + 1));
  TGeoBSurfList Back;
  Back.Load(In);
  EXPECT_EQ(Back.SurfList().Count(), 2);
  EXPECT_EQ(Back.GetName(), "Hull");
  EXPECT_TRUE(Back.Mirrored());
  EXPECT_EQ(Back.Color(), clRed);
  EXPECT_TRUE(Back.DrawParameters());
  std::ostringstream Again;
  Back.Save(Again);
  EXPECT_EQ(Again.str(), Text);

  // Without the two keys both drawings are off, unlike a new entity.
  std::string Bare = Text.substr(Text.find('\n') + 1);
  // Each key is removed together with its CR LF, which leaves no blank line in the block. The name
  // is checked at the end to show that the rest still loads.
  for (const std::string Key : {"DrawOutline=TRUE\r\n", "DrawParameters=TRUE\r\n"}) {
    const size_t At = Bare.find(Key);
    ASSERT_NE(At, std::string::npos) << Key;
    Bare.erase(At, Key.size());
  }
  std::istringstream BareIn(Bare);
  TGeoBSurfList Off;
  Off.Load(BareIn);
  EXPECT_FALSE(Off.DrawOutline());
  EXPECT_FALSE(Off.DrawParameters());
  EXPECT_EQ(Off.GetName(), "Hull");
}

// Patch numbers in query names start at 1, and an unnamed list leaves just the number in brackets.
// The data pointers are those of the list's own patches, so they are valid only while the list
// keeps them.
TEST_F(BSurfListEntity, QueriesNamePatchesByEntityAndNumber) {
  auto* L = static_cast<TGeoBSurfList*>(Doc.Add(BSurfListOf({0, 4})));
  struct Case {
    std::string Name;
    std::vector<std::string> Expected;
  };
  for (const Case& C : {Case{"Hull", {"Hull(1)", "Hull(2)"}}, Case{"", {"(1)", "(2)"}}}) {
    L->SetName(C.Name);
    TGeometryQuery Patches;
    Patches.Formats.Include(gfSurface);
    L->Query(Patches);
    ASSERT_EQ(Patches.Count(), 2);
    for (int I = 0; I < 2; ++I) {
      EXPECT_EQ(Patches.GetItem(I)->Name(), C.Expected[I]);
      EXPECT_EQ(Patches.GetItem(I)->Data(), L->SurfList().GetSurface(I));
    }
  }
  // Asking for the whole list and for single surfaces together yields one item, the list; the
  // patches are not offered a second time.
  TGeometryQuery Whole;
  Whole.Formats.Include(gfBSplineSurfaces);
  Whole.Formats.Include(gfSurface);
  L->Query(Whole);
  ASSERT_EQ(Whole.Count(), 1);
  EXPECT_EQ(Whole.First()->Data(), &L->SurfList());
  TGeometryQuery Meshes;
  Meshes.Formats.Include(gfMesh);
  L->Query(Meshes);
  EXPECT_EQ(Meshes.Count(), 2);
  TGeometryQuery Polygons;
  Polygons.Formats.Include(gfPolygons);
  L->Query(Polygons);
  EXPECT_EQ(Polygons.Count(), 1);
  TGeometryQuery Curves;
  Curves.Formats.Include(gfCurve);
  L->Query(Curves);
  EXPECT_EQ(Curves.Count(), 0);
}

TEST_F(BSurfListEntity, SnapsOnlyWhenSurfaceListsAreAsked) {
  auto* L = static_cast<TGeoBSurfList*>(Doc.Add(BSurfListOf({0})));
  // Every probe gets a new info object, so a hit from an earlier probe cannot carry over.
  auto SnapAt = [&](double X, double Y, TGeometrySnapOptions Options) {
    auto Info = std::make_unique<TGeometrySnapInfo>(At(X, Y), TMVector{X, Y, 0}, nullptr, View);
    Info->SetSnapOptions(Options);
    L->DoSnapInfo(*Info);
    return Info;
  };
  EXPECT_EQ(SnapAt(2.9, 2.9, TGeometrySnapOptions{stPoint})->SnapObject(), nullptr);
  EXPECT_EQ(SnapAt(1.5, 0.1, TGeometrySnapOptions{stSurfaceEdge})->SnapObject(), nullptr);
  std::unique_ptr<TGeometrySnapInfo> Corner = SnapAt(2.9, 2.9, TGeometrySnapOptions{stPoint, stSurfaceList});
  ASSERT_EQ(Corner->SnapObject(), L);
  EXPECT_TRUE(NearVector(Corner->SnapObjectPoint(), {3, 3, 0}, 1e-9));
  // An inner net point is no candidate.
  EXPECT_FALSE(NearVector(SnapAt(1.05, 1.05, TGeometrySnapOptions{stPoint, stSurfaceList})->SnapObjectPoint(),
                          {1, 1, 0}, 1e-9));
  // The cursor is 0.1 above the edge Y = 0, halfway between two net points, so the snap has to
  // land on the edge itself.
  std::unique_ptr<TGeometrySnapInfo> Edge = SnapAt(1.5, 0.1, TGeometrySnapOptions{stSurfaceEdge, stSurfaceList});
  ASSERT_EQ(Edge->SnapObject(), L);
  EXPECT_EQ(Edge->SnapPointMode(), stSurfaceEdge);
  EXPECT_NEAR(Edge->SnapObjectPoint().Y, 0, 1e-6);
}

TEST_F(BSurfListEntity, ScriptsCreateListsAndReachPatchesByIndex) {
  Doc.Run({"L = NEW bsplinesurfacelist"});
  auto Lists = BSurfListEntitiesOf<TGeoBSurfList>(Doc);
  ASSERT_EQ(Lists.size(), 1u);
  EXPECT_TRUE(Lists[0]->Style().Contains(gsDoNotPurge));
  Doc.Clear();

  auto* L = static_cast<TGeoBSurfList*>(Doc.Add(BSurfListOf({0, 4})));
  L->SetName("Hull");
  EXPECT_EQ(RunOnEntity(*L, "Hull.Count").Text, "2");
  // Script indices start at 0, unlike the numbers in query names. The assignment through S must
  // reach the patch inside the list: patch 1 drops from order 4 to 3 while patch 0 keeps 4.
  Doc.Run({"S = Hull[1]", "S.OrderU = 3"});
  EXPECT_EQ(L->SurfList().GetSurface(1)->OrderU(), 3);
  EXPECT_EQ(L->SurfList().GetSurface(0)->OrderU(), 4);
  // With two patches, 2 and -1 are the nearest indices outside either end of the range. Both must
  // report an error and leave the list as it was.
  for (const char* Line : {"Hull[2]", "Hull[-1]"}) {
    TScriptParser Parser;
    TCommandInstance Command(Line, &Parser);
    Command.Evaluate();
    L->Evaluate(Command);
    EXPECT_TRUE(Command.HasError()) << Line;
    EXPECT_NE(Command.ErrorMessage().find("out of range [0, 1]"), std::string::npos) << Command.ErrorMessage();
  }
  EXPECT_EQ(L->SurfList().Count(), 2);
}

TEST_F(BSurfListEntity, ObjectMenuHandsTheListToTheEdgeTools) {
  auto* L = static_cast<TGeoBSurfList*>(Doc.Add(BSurfListOf({0})));
  int Extract = 0, Extend = 0;
  // The counter rises only when the hook receives this very entity, so a final value of 1 proves
  // both the right argument and a single call.
  BSplineSurfaceListHooks().ExtractEdges = [&](TGeoBSurfList& E) { Extract += &E == L; };
  BSplineSurfaceListHooks().ExtendEdges = [&](TGeoBSurfList& E) { Extend += &E == L; };
  TGMenuItem* Menu = L->ObjectMenu();
  ASSERT_NE(Menu, nullptr);
  for (int I = 0; I < Menu->Count(); ++I) {
    if (Menu->Items(I)->Caption == "Extract Edges...") Menu->Items(I)->Click();
    if (Menu->Items(I)->Caption == "Extend Edges...") Menu->Items(I)->Click();
  }
  EXPECT_EQ(Extract, 1);
  EXPECT_EQ(Extend, 1);
  // Item states are read after UpdateObjectMenu, which brings them in line with the entity:
  // contours switched off disable their dependent item, and the mirror item shows its check after
  // the click.
  L->SetDrawContours(false);
  L->UpdateObjectMenu(*Menu);
  EXPECT_FALSE(L->FExtContours->Enabled);
  EXPECT_TRUE(L->FParametersMenu->Checked);
  L->FMirrorMenu->Click();
  L->UpdateObjectMenu(*Menu);
  EXPECT_TRUE(L->FMirrorMenu->Checked);
}

} // namespace
