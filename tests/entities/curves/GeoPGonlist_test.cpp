/*
 * Tests an entity that holds a list of polygons: loading and saving, picking and editing of
 * corners, and the operations that merge, split, combine or move faces. Editing starts when the
 * document makes the list its edit object; selection flags on the faces then decide which corners
 * get rows in the shared point list and which operations are offered. Code that sets those flags
 * directly must rebuild the rows before using them. Hull data come from a representation built on
 * demand from the faces, and it has to follow when faces leave the list.
 */
#include "entities/curves/GeoPGonlist.h"

#include <gtest/gtest.h>

#include <sstream>

#include "CurveFixtures.h"
#include "entities/curves/GeoBox.h"
#include "foundation/Exception.h"
#include "foundation/ScreenGeometry.h"
#include "hydrostatics/representation/HullRepresentations.h"
#include "kernel/PolylineMeshing.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "support/FakeOpenGLView.h"

namespace hulvane {
namespace {

using namespace hulvane::testing;

constexpr double GonTol = 1e-9;

// The block must start after its header line, and an error in it leaves this function as an
// exception.
std::unique_ptr<TGeoPGonlist> LoadedGonList(const std::string& ABlock) {
  auto List = std::make_unique<TGeoPGonlist>();
  std::istringstream In(ABlock);
  List->Load(In);
  return List;
}

// Two triangles sharing the edge (1,0,0)-(0,1,0), then a quad apart from them.
void AddTwoTrianglesAndAQuad(TPolygonList& AList) {
  // The order of corners matters to the tests below: (1, 0, 0) is P2 of the first triangle and P1
  // of the second, and (0, 1, 0) is P3 of both.
  AList.Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}));
  AList.Add(MakeTriangle(TMVector{1, 0, 0}, TMVector{1, 1, 0}, TMVector{0, 1, 0}));
  AList.Add(MakeQuad(TMVector{5, 0, 0}, TMVector{6, 0, 0}, TMVector{6, 1, 0}, TMVector{5, 1, 0}));
}

// A closed unit cube of twelve triangles.
void AddCube(TPolygonList& AList, double X0) {
  // The position is given by the centre, so the added 0.5 makes the cube run from X0 to X0 + 1.
  TBox Box(1, 1, 1, X0 + 0.5, 0, 0);
  std::unique_ptr<TPolygonList> Faces = Box.Polygons();
  // The faces are handed over to AList and join those already there, so a second cube takes
  // indices 12 to 23 behind the first.
  AList.TransferList(*Faces);
}

class GonListDocument : public ::testing::Test, public CurveDocument {
protected:
  // The document owns the list; the pointer is borrowed and ends with the object, for instance
  // when the document is cleared.
  TGeoPGonlist* AddGonList() {
    auto* List = static_cast<TGeoPGonlist*>(Doc.Add(std::make_unique<TGeoPGonlist>()));
    AddTwoTrianglesAndAQuad(List->PolygonList());
    return List;
  }
  // Makes the list the edit object and then marks faces by hand. Because the flags are set
  // directly on the polygons, the rows of visible points have to be rebuilt as the last step. A
  // failed assertion here leaves only this helper, not the test that called it.
  void Edit(TGeoPGonlist* AList, std::initializer_list<int> ASelected) {
    Doc.SetEditObject(AList);
    ASSERT_TRUE(AList->Editing());
    for (int I : ASelected) AList->PolygonList().GetPolygon(I)->Selected = true;
    AList->RebuildVisiblePoints();
  }
  // Editing is ended before the document goes away, so it never holds an edit object while it is
  // being taken down.
  void TearDown() override { Doc.SetEditObject(nullptr); }
};

TEST(GeoPGonlist, ClassFactsAndDefaults) {
  TGeoPGonlist List;
  EXPECT_EQ(List.GeometryClass().DataClassName(), "TPolygonList");
  EXPECT_EQ(List.GeometryClass().IconIndex(), 61);
  EXPECT_EQ(List.GetHighlightGroup(), hgPolygons);
  EXPECT_TRUE(List.DrawPolygons());
  EXPECT_FALSE(List.DrawNormals());
  EXPECT_FALSE(List.HasRepresentation());
  EXPECT_FALSE(List.HasStoredDesignDraught());
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsRender, gsHasMirrored, gsHasContours, gsHasHydrostatics})
    EXPECT_TRUE(List.Style().Contains(S)) << int(S);
}

TEST(GeoPGonlist, OtherUnitsReachItByDataClassName) {
  CurveDocument Registered;
  TPolygonList Faces;
  AddTwoTrianglesAndAQuad(Faces);
  // The entity is made from a data class name and a data object, so the caller does not need to
  // know the entity type. The three faces show that the data arrived.
  std::unique_ptr<TGeometry> Entity = MakeRegisteredEntity("TPolygonList", Faces);
  auto* List = dynamic_cast<TGeoPGonlist*>(Entity.get());
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->PolygonList().Count(), 3);
  TPolyline NotFaces;
  // Data of another kind, here a polyline, is refused with an exception and is not ignored.
  EXPECT_THROW(List->AssignPastedData(NotFaces), Exception);
}

TEST(GeoPGonlist, StoredDraughtIsSavedAndHandedToTheRepresentation) {
  // A comma is accepted as the decimal sign on reading, while saving writes a point and three
  // decimals: 1,5 comes back as 1.500.
  auto List = LoadedGonList("NumberofPolygons=0\r\nDesignDraught=1,5\r\n\r\n");
  EXPECT_TRUE(List->HasStoredDesignDraught());
  std::ostringstream Out;
  List->Save(Out);
  EXPECT_NE(Out.str().find("DesignDraught=1.500\r\n"), std::string::npos) << Out.str();
  // Loading and saving a draught builds no faces. The call to Representation below builds them and
  // passes the stored 1.5 on.
  EXPECT_FALSE(List->HasRepresentation());
  EXPECT_NEAR(List->Representation().Draught(), 1.5, GonTol);
  EXPECT_TRUE(List->GetHasDesignDraught());
  EXPECT_THROW(LoadedGonList("NumberofPolygons=0\r\nDesignDraught=deep\r\n\r\n"), Exception);
}

TEST(GeoPGonlist, LoadKeysAreUntrimmedAndOnlyAnEmptyLineEnds) {
  struct Case {
    std::string Keys;
    std::string Name;
    bool Mirrored;
  };
  // Keys match in any case but are not trimmed, so "Name " with a space before the equals sign is
  // no known key. A name keeps its leading space, whereas " true " still counts as true; yes does
  // not. A line without an equals sign is skipped.
  const Case Cases[] = {
      {"Name =x\r\n", "", false},
      {"name=Hull\r\nMirrored=yes\r\n", "Hull", false},
      {"no key here\r\nMirrored= true \r\nNAME= spaced\r\n", " spaced", true},
  };
  for (const Case& C : Cases) {
    // The line Name=Next stands after the empty line and must stay unread: the first case would
    // otherwise end up with that name instead of none.
    auto List = LoadedGonList("NumberofPolygons=0\r\n" + C.Keys + "\r\nName=Next\r\n");
    EXPECT_EQ(List->GetName(), C.Name) << C.Keys;
    EXPECT_EQ(List->Mirrored(), C.Mirrored) << C.Keys;
  }
}

TEST(GeoPGonlist, BlockRoundTrips) {
  TGeoPGonlist List;
  AddTwoTrianglesAndAQuad(List.PolygonList());
  List.SetName("Hull");
  List.SetMirrored(true);
  List.SetColor(clRed);
  std::ostringstream Out;
  List.Save(Out);
  // Finding the header at position 0 shows that the text starts with it. The next step cuts that
  // line off, as Load wants the block without it.
  EXPECT_EQ(Out.str().rfind("[TPolygonList]\r\n", 0), 0u);
  auto Loaded = LoadedGonList(Out.str().substr(Out.str().find('\n') + 1));
  EXPECT_EQ(Loaded->PolygonList().Count(), 3);
  EXPECT_EQ(Loaded->GetName(), "Hull");
  EXPECT_TRUE(Loaded->Mirrored());
  EXPECT_EQ(Loaded->Color(), clRed);
}

TEST(GeoPGonlist, MirroredBoundsAreSymmetricInY) {
  struct Case {
    double Y0, Y1, Min, Max;
  };
  // Mirroring adds the faces reflected in Y, so the half width is the larger of the two distances
  // from Y 0. With Y from -4 to 1 that is 4, giving -4 to 4.
  for (const Case& C : {Case{-4, 1, -4, 4}, Case{0, 3, -3, 3}, Case{-2, 2, -2, 2}}) {
    TGeoPGonlist List;
    List.PolygonList().Add(MakeTriangle(TMVector{0, C.Y0, 0}, TMVector{1, C.Y1, 0}, TMVector{0, C.Y1, 1}));
    List.SetMirrored(true);
    // The face was added straight to the data behind the entity's back, so the entity is
    // invalidated before its bounds are read.
    List.Invalidate();
    EXPECT_NEAR(List.BoundsBox().MinY, C.Min, GonTol);
    EXPECT_NEAR(List.BoundsBox().MaxY, C.Max, GonTol);
  }
}

TEST_F(GonListDocument, ContoursMessageBuildsTheRepresentation) {
  TGeoPGonlist* List = AddGonList();
  ASSERT_FALSE(List->HasRepresentation());
  TGeoContoursChange Message;
  // The message makes the list build a representation it did not have yet, so contours have faces
  // to be cut from.
  List->HandleMessage(Message);
  EXPECT_TRUE(List->HasRepresentation());
}

TEST_F(GonListDocument, SharedEdgeGivesSharedRows) {
  TGeoPGonlist* List = AddGonList();
  Edit(List, {0, 1});
  TSharedPointList& Points = List->VisiblePoints();
  // Two triangles have six corners, but two positions occur in both, which leaves four rows. Those
  // two rows hold two points each.
  ASSERT_EQ(Points.Count(), 4);
  int Doubles = 0;
  for (int I = 0; I < Points.Count(); ++I)
    if (Points.GetPoint(I)->Count() == 2) ++Doubles;
  EXPECT_EQ(Doubles, 2);
  // Row 1 is the corner (1, 0, 0) of both triangles: both move.
  ASSERT_EQ(Points.GetPoint(1)->Count(), 2);
  // The arguments are row, axis and new value: row 1, axis 0 for X, value 3. The write goes to
  // every point in the row, which keeps the shared edge closed.
  List->SetSharedPointCoordinate(1, 0, 3);
  EXPECT_NEAR(List->PolygonList().GetPolygon(0)->P2()->X, 3, GonTol);
  EXPECT_NEAR(List->PolygonList().GetPolygon(1)->P1()->X, 3, GonTol);
  // With one triangle selected its corner moves alone.
  List->PolygonList().GetPolygon(1)->Selected = false;
  // Points refers to the list's own rows, so it shows the new state after the rebuild. The
  // deselected triangle gives no points any more, and three rows of one point each remain.
  List->RebuildVisiblePoints();
  ASSERT_EQ(Points.Count(), 3);
  List->SetSharedPointCoordinate(2, 1, 7);
  EXPECT_NEAR(List->PolygonList().GetPolygon(0)->P3()->Y, 7, GonTol);
  EXPECT_NEAR(List->PolygonList().GetPolygon(1)->P3()->Y, 1, GonTol);
}

TEST_F(GonListDocument, ClickPicksCoincidentCornersAndTogglesFaces) {
  TGeoPGonlist* List = AddGonList();
  FakeOpenGLView View;
  TMaxMin Scene;
  Scene.Clear();
  Scene.Add(0, 0, 0);
  Scene.Add(6, 1, 0);
  View.SetSceneBox(Scene);
  // The view is fitted to the faces first, because the screen positions used for the clicks below
  // depend on it.
  View.ZoomAll();
  Edit(List, {0, 1});
  TPolygon& A = *List->PolygonList().GetPolygon(0);
  TPolygon& B = *List->PolygonList().GetPolygon(1);
  TPolygon& Quad = *List->PolygonList().GetPolygon(2);
  const TPoint Corner = View.WorldToScreen(TMVector{1, 0, 0});
  // The click lands 2 units beside the corner. Neighbouring corners must lie clearly further
  // apart, or the click could pick the wrong one.
  ASSERT_GT(ScreenPointDistance(Corner, View.WorldToScreen(TMVector{0, 0, 0})), 20);
  TSelectAction Action = saDoNothing;
  // The click takes the corner in both selected triangles, not just the first one found, and
  // reports through Action that a drag may follow.
  List->SelectPoint(View, Corner.X + 2, Corner.Y, {}, Action);
  EXPECT_EQ(Action, saMouseDrag);
  EXPECT_TRUE(A.P2()->Selected);
  EXPECT_TRUE(B.P1()->Selected);
  EXPECT_EQ(List->EditPoints().Count(), 2);
  // A drag moves both coincident corners.
  List->DragSelectedCorners({0, 0, 1});
  EXPECT_NEAR(A.P2()->Z, 1, GonTol);
  EXPECT_NEAR(B.P1()->Z, 1, GonTol);
  // A click inside the unselected quad selects it alone.
  const TPoint Inside = View.WorldToScreen(TMVector{5.5, 0.5, 0});
  List->SelectPoint(View, Inside.X, Inside.Y, {}, Action);
  // Action still held saMouseDrag from the first click, so this also shows that SelectPoint sets
  // it anew each time.
  EXPECT_EQ(Action, saDoNothing);
  EXPECT_TRUE(Quad.Selected);
  EXPECT_FALSE(A.Selected);
  EXPECT_FALSE(B.Selected);
  // The selected face is a quad now, and corners can be added only to a triangle, so the style is
  // withdrawn.
  EXPECT_FALSE(List->Style().Contains(gsAddPoint));
}

TEST(GeoPGonlist, CornersShareARowOnlyWithinTheTolerance) {
  for (double Offset : {0.5e-10, 1e-10, 2e-10}) {
    TPolygonList Faces;
    Faces.Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}));
    Faces.Add(MakeTriangle(TMVector{Offset, 0, 0}, TMVector{2, 0, 0}, TMVector{0, 2, 0}));
    // Rows are made for selected faces, so both have to be marked before they are added.
    for (TPolygon* P : Faces) P->Selected = true;
    TSharedPointList Points;
    Points.Add(Faces);
    // Six corners go in, and only the first corners of the two faces are close. The limit itself
    // is outside: 0.5e-10 joins them into five rows, while exactly 1e-10 leaves six.
    EXPECT_EQ(Points.Count(), Offset < 1e-10 ? 5 : 6) << Offset;
  }
}

TEST_F(GonListDocument, OnlyASingleSelectedTriangleGainsACorner) {
  TGeoPGonlist* List = AddGonList();
  Edit(List, {});
  struct Case {
    std::vector<int> Selected;
    bool Offered;
  };
  // Index 0 is a triangle and index 2 the quad, so the cases cover the one allowed selection, a
  // face with too many corners, two triangles, and no selection.
  const Case Cases[] = {{{0}, true}, {{2}, false}, {{0, 1}, false}, {{}, false}};
  for (const Case& C : Cases) {
    for (TPolygon* P : List->PolygonList()) P->Selected = false;
    for (int I : C.Selected) List->PolygonList().GetPolygon(I)->Selected = true;
    EXPECT_EQ(List->SingleSelectedTriangle() != nullptr, C.Offered);
  }
  for (TPolygon* P : List->PolygonList()) P->Selected = false;
  List->PolygonList().GetPolygon(0)->Selected = true;
  // Position 3 is just past the last corner, so the point is appended. The face then has four
  // corners and no longer qualifies, which takes the style away again.
  List->AddCorner(3, {0, -1, 0});
  EXPECT_EQ(List->PolygonList().GetPolygon(0)->Count(), 4);
  EXPECT_FALSE(List->Style().Contains(gsAddPoint));
}

TEST_F(GonListDocument, DeleteRemovesACornerAFaceOrNothing) {
  struct Case {
    int Polygon;
    std::vector<int> Corners;
    int Polygons;
    int CountOfFirstQuad; // corners of the polygon that was the quad, when it is still there
  };
  const Case Cases[] = {
      {2, {1}, 3, 3},    // a quad with one selected corner becomes a triangle
      {0, {1}, 2, 4},    // a triangle with one selected corner goes
      {2, {0, 2}, 3, 4}, // two selected corners delete nothing
  };
  for (const Case& C : Cases) {
    // Deleting changes the list, so each case starts with a fresh one.
    Doc.Clear();
    TGeoPGonlist* List = AddGonList();
    Edit(List, {C.Polygon});
    for (int I : C.Corners) List->PolygonList().GetPolygon(C.Polygon)->GetPoint(I)->Selected = true;
    List->DeleteSelection();
    ASSERT_EQ(List->PolygonList().Count(), C.Polygons);
    // The former quad is last in every case: when the first triangle goes, it moves from index 2
    // to 1 but keeps its place at the end.
    EXPECT_EQ(List->PolygonList().Last()->Count(), C.CountOfFirstQuad);
    // Editing ends here because the next round clears the document, and the list being edited goes
    // with it.
    Doc.SetEditObject(nullptr);
  }
}

TEST_F(GonListDocument, MergeJoinsTwoTrianglesAtTheEnd) {
  TGeoPGonlist* List = AddGonList();
  Edit(List, {0, 1});
  ASSERT_TRUE(List->CanMergePolygons());
  List->MergePolygons();
  // Both triangles leave the list and one face with four corners is appended, so the old quad is
  // now first and the merged face last.
  ASSERT_EQ(List->PolygonList().Count(), 2);
  EXPECT_EQ(List->PolygonList().Last()->Count(), 4);
  // A triangle and the quad apart from it share no edge.
  for (TPolygon* P : List->PolygonList()) P->Selected = true;
  EXPECT_FALSE(List->CanMergePolygons());
}

TEST_F(GonListDocument, SelectedListsCombineIntoOne) {
  TGeoPGonlist* First = AddGonList();
  TGeoPGonlist* Second = AddGonList();
  auto* Box = static_cast<TGeoBox*>(Doc.Add(std::make_unique<TGeoBox>()));
  // A new submenu is filled on each call, so the captions reflect the selection at that moment.
  auto Captions = [this] {
    TGMenuItem SubMenu;
    GeoPGonlistClass().PopUpMenu(SubMenu, Doc);
    std::vector<std::string> Result;
    for (int I = 0; I < SubMenu.Count(); ++I) Result.push_back(SubMenu.Items(I)->Caption);
    return Result;
  };
  First->SetSelected(true);
  Box->SetSelected(true);
  // One polygon list and a box can be intersected but not combined; combining is offered once two
  // polygon lists are selected.
  EXPECT_EQ(Captions(), std::vector<std::string>{"Intersection of Two Surfaces/Planes..."});
  Box->SetSelected(false);
  Second->SetSelected(true);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Combine Polygon Groups", "Intersection of Two Surfaces/Planes..."}));
  auto* Combined = dynamic_cast<TGeoPGonlist*>(CombineSelectedPolygonLists(Doc));
  ASSERT_NE(Combined, nullptr);
  EXPECT_EQ(Combined->PolygonList().Count(), 6);
  // Three entities become two, the box and the combined list. Both sources are gone from the
  // document, so First and Second must not be used after this.
  EXPECT_EQ(Doc.Count(), 2);
}

TEST(PolygonEdgesCross, SharedOrCrossingEdgesOnly) {
  auto A = MakeTriangle(TMVector{0, 0, 0}, TMVector{2, 0, 0}, TMVector{0, 2, 0});
  auto Shared = MakeTriangle(TMVector{2, 0, 0}, TMVector{2, 2, 0}, TMVector{0, 2, 0});
  // This triangle has an edge along X 1 that passes through A at (1, 0) and (1, 1), without a
  // common corner.
  auto Crossing = MakeTriangle(TMVector{1, -1, 0}, TMVector{1, 3, 0}, TMVector{3, 3, 0});
  auto Corner = MakeTriangle(TMVector{2, 0, 0}, TMVector{3, 0, 0}, TMVector{3, 1, 0});
  auto Apart = MakeTriangle(TMVector{5, 0, 0}, TMVector{6, 0, 0}, TMVector{5, 1, 0});
  EXPECT_TRUE(PolygonEdgesCross(*A, *Shared));
  EXPECT_TRUE(PolygonEdgesCross(*A, *Crossing));
  // Touching in the single point (2, 0, 0) does not count: the faces need a whole common edge or a
  // real crossing.
  EXPECT_FALSE(PolygonEdgesCross(*A, *Corner));
  EXPECT_FALSE(PolygonEdgesCross(*A, *Apart));
}

TEST_F(GonListDocument, MoveToNewListIsOfferedForSomeAndRecomputesTheSource) {
  auto* List = static_cast<TGeoPGonlist*>(Doc.Add(std::make_unique<TGeoPGonlist>()));
  AddCube(List->PolygonList(), 0);
  AddCube(List->PolygonList(), 3);
  // Two unit cubes have an area of 6 each. Asking now also builds the representation before the
  // move, so that old hull data kept by mistake would show up later.
  EXPECT_NEAR(List->Representation().SurfaceArea().Area, 12, 1e-6);
  Edit(List, {});
  TGMenuItem Menu;
  List->PopulateObjectMenu(Menu);
  for (TPolygon* P : List->PolygonList()) P->Selected = true;
  List->UpdateObjectMenu(Menu);
  ASSERT_NE(List->MExtractPolygons, nullptr);
  // With all 24 faces selected the source would be left empty, so the entry is disabled and the
  // call itself returns null as well.
  EXPECT_FALSE(List->MExtractPolygons->Enabled);
  EXPECT_EQ(List->MoveToNewPolygonList(), nullptr);
  // The faces of the second cube are deselected, which leaves indices 0 to 11 to be moved and 12
  // to 23 to stay.
  for (int I = 12; I < 24; ++I) List->PolygonList().GetPolygon(I)->Selected = false;
  List->UpdateObjectMenu(Menu);
  EXPECT_TRUE(List->MExtractPolygons->Enabled);
  TGeometry* MovedEntity = List->MoveToNewPolygonList();
  ASSERT_EQ(Doc.Count(), 2);
  EXPECT_EQ(MovedEntity, Doc.GetObject(1));
  auto* Moved = dynamic_cast<TGeoPGonlist*>(Doc.GetObject(1));
  ASSERT_NE(Moved, nullptr);
  EXPECT_EQ(Moved->PolygonList().Count(), 12);
  EXPECT_EQ(List->PolygonList().Count(), 12);
  // The source's hull data follow the faces it kept.
  EXPECT_NEAR(List->Representation().SurfaceArea().Area, 6, 1e-6);
  EXPECT_NEAR(Moved->Representation().SurfaceArea().Area, 6, 1e-6);
}

TEST_F(GonListDocument, SliceReplacesTheListByBothSides) {
  auto* List = static_cast<TGeoPGonlist*>(Doc.Add(std::make_unique<TGeoPGonlist>()));
  AddCube(List->PolygonList(), 0);
  // The plane at X 0.5 cuts the cube in the middle, so both sides get faces. The document then
  // holds just the two parts, and List must not be used any more.
  const std::vector<TGeometry*> Parts = List->SliceByPlane(TMPlane{{1, 0, 0}, 0.5});
  ASSERT_EQ(Parts.size(), 2u);
  EXPECT_EQ(Doc.Count(), 2);
  for (TGeometry* Part : Parts) EXPECT_GT(static_cast<TGeoPGonlist*>(Part)->PolygonList().Count(), 0);
}

TEST_F(GonListDocument, BoxMakesPolygonsOfItsFaces) {
  auto* Box = static_cast<TGeoBox*>(Doc.Add(std::make_unique<TGeoBox>()));
  auto* Faces = dynamic_cast<TGeoPGonlist*>(Box->CreatePolygons());
  ASSERT_NE(Faces, nullptr);
  // Six sides of two triangles each make twelve faces. The area is computed from the new list's
  // own faces, so a missing or doubled one would change the 600.
  EXPECT_EQ(Faces->PolygonList().Count(), 12);
  EXPECT_NEAR(Faces->Representation().SurfaceArea().Area, 600, 1e-6);
}

} // namespace
} // namespace hulvane
