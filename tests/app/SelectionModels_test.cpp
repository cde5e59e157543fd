/*
 * Runs the entity list, the class tree and their commands against small in-memory documents. Each
 * test fills a TSelTestDocument, lets a TGeoList or TGeoTree read it through Update or UpdateTree,
 * and compares rows, captions and flags. After an add, a delete or a move the test updates the
 * model again before looking at it. Doc.Log collects the document's messages, so tests clear it
 * after the set-up and then count what one gesture or command sent.
 */
#include "app/SelectionModels.h"

#include <gtest/gtest.h>

#include "SelectionFixtures.h"

namespace hulvane::testing {
namespace {

using SelectionTreeModelTest = TSelectionModelTest;

TEST_F(SelectionTreeModelTest, ExpandedClassNodeStaysExpandedAndCountsANewEntity) {
  TSelTestDocument Doc;
  for (const char* N : {"P1", "P2", "P3"}) AddNamed<TSelTestPolyline>(Doc, N);
  TGeoTree Tree;
  Tree.UpdateTree(&Doc);
  ASSERT_EQ(Tree.Count(), 1);
  EXPECT_EQ(Tree.GetGeoClass(0)->Caption(), "Polyline (3)");
  EXPECT_FALSE(Tree.GetGeoClass(0)->Expanded()); // new class nodes start collapsed
  Tree.GetGeoClass(0)->SetExpanded(true);
  Tree.GetGeoClass(0)->GetItem(1)->SetExpanded(true);

  // The second update meets a tree with the class node and row 1 (P2) open. Both must stay open
  // while P4 arrives as row 3 and starts closed, so an update that rebuilt the nodes and forgot
  // their state would fail here.
  AddNamed<TSelTestPolyline>(Doc, "P4");
  Tree.UpdateTree(&Doc);
  ASSERT_EQ(Tree.Count(), 1);
  EXPECT_EQ(Tree.GetGeoClass(0)->Caption(), "Polyline (4)");
  EXPECT_TRUE(Tree.GetGeoClass(0)->Expanded());
  EXPECT_TRUE(Tree.GetGeoClass(0)->GetItem(1)->Expanded());
  EXPECT_FALSE(Tree.GetGeoClass(0)->GetItem(3)->Expanded());
}

// A class node takes in entities of a derived class only if it exists when they are read. Polyline
// then spline gives one node with a count of 2; spline then polyline gives two nodes of 1, because
// the Spline node cannot take an entity of its base class.
TEST_F(SelectionTreeModelTest, DerivedEntityJoinsItsBaseOnlyWhenTheBaseCameFirst) {
  TSelTestDocument BaseFirst;
  AddNamed<TSelTestPolyline>(BaseFirst, "P1");
  AddNamed<TSelTestSpline>(BaseFirst, "S1");
  TGeoTree Joined;
  Joined.UpdateTree(&BaseFirst);
  ASSERT_EQ(Joined.Count(), 1);
  EXPECT_EQ(Joined.GetGeoClass(0)->Caption(), "Polyline (2)");

  TSelTestDocument DerivedFirst;
  AddNamed<TSelTestSpline>(DerivedFirst, "S1");
  AddNamed<TSelTestPolyline>(DerivedFirst, "P1");
  TGeoTree Apart;
  Apart.UpdateTree(&DerivedFirst);
  // The nodes stand by name, so Polyline is node 0 although the spline was added first.
  ASSERT_EQ(Apart.Count(), 2);
  EXPECT_EQ(Apart.GetGeoClass(0)->Caption(), "Polyline (1)");
  EXPECT_EQ(Apart.GetGeoClass(1)->Caption(), "Spline (1)");
}

TEST_F(SelectionTreeModelTest, ClassNodesSortByNameIgnoringCaseAndEmptyNodesGo) {
  TSelTestDocument Doc;
  // The entities go in as surface, group, polyline, beam, so the order expected below can come
  // only from sorting.
  AddNamed<TSelTestSurface>(Doc, "S");
  AddNamed<TSelTestGroup>(Doc, "G");
  TGeometry* P = AddNamed<TSelTestPolyline>(Doc, "P");
  AddNamed<TSelTestBeam>(Doc, "B");
  TGeoTree Tree;
  Tree.UpdateTree(&Doc);
  ASSERT_EQ(Tree.Count(), 4);
  EXPECT_EQ(Tree.GetGeoClass(0)->Name(), "beam"); // a small letter sorts by its letter, not its code
  EXPECT_EQ(Tree.GetGeoClass(1)->Name(), "Group");
  EXPECT_EQ(Tree.GetGeoClass(2)->Name(), "Polyline");
  EXPECT_EQ(Tree.GetGeoClass(3)->Name(), "Surface");

  // P is the only polyline, so its node has to go with it and 4 nodes become 3. A null document
  // then empties the tree.
  Doc.Delete(P);
  Tree.UpdateTree(&Doc);
  ASSERT_EQ(Tree.Count(), 3);
  EXPECT_EQ(Tree.FindByName("Polyline"), nullptr);
  Tree.UpdateTree(nullptr);
  EXPECT_EQ(Tree.Count(), 0);
}

TEST_F(SelectionTreeModelTest, HiddenDataNeverShowsInListOrTree) {
  TSelTestDocument Doc;
  auto* Hidden = AddNamed<TSelTestPolyline>(Doc, "Internal");
  // The flag is written straight into the field here and through SetStyle below; either way the
  // entity must stay out.
  Hidden->FStyle.Include(gsHiddenData);
  auto* OnlyHidden = AddNamed<TSelTestSurface>(Doc, "Internal2");
  auto* Visible = AddNamed<TSelTestPolyline>(Doc, "P");
  auto Styles = OnlyHidden->Style(); // the surface class has no listed entity at all
  Styles.Include(gsHiddenData);
  OnlyHidden->SetStyle(Styles);

  TGeoList List;
  List.Update(&Doc);
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.GetEntity(0), Visible);
  // The list has one row, so row 1 lies past its end and gives null.
  EXPECT_EQ(List.GetEntity(1), nullptr);
  TGeoTree Tree;
  Tree.UpdateTree(&Doc);
  ASSERT_EQ(Tree.Count(), 1);
  EXPECT_EQ(Tree.GetGeoClass(0)->Caption(), "Polyline (1)");
  List.Update(nullptr);
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(SelectionTreeModelTest, ShiftSelectingFiveRowsMakesOneUpdateAndOneSelectionChange) {
  TSelTestDocument Doc;
  for (int I = 0; I < 9; ++I) AddNamed<TSelTestPolyline>(Doc, "P" + std::to_string(I));
  TGeoList List;
  List.Update(&Doc);
  // Whatever the set-up logged is dropped, so the counts below belong to the gesture alone.
  Doc.Log.clear();
  TListSelectionGesture Gesture;
  // The control reports the first row, then the range.
  Gesture.SelectItem(&Doc, List, 3, true);
  EXPECT_EQ(Gesture.State, lvSelecting);
  // The first row opens an update on the document. The depth stays at 1 through the range calls,
  // which is why the log is still empty until EndGesture closes the update and the single message
  // goes out.
  EXPECT_EQ(Doc.UpdateDepth(), 1);
  Gesture.DataStateChange(&Doc, List, 3, 7, true);
  Gesture.DataStateChange(&Doc, List, 7, 3, false); // an empty range does nothing
  EXPECT_EQ(Doc.UpdateDepth(), 1);
  EXPECT_TRUE(Doc.Log.empty());
  Gesture.EndGesture(&Doc);
  Gesture.EndGesture(&Doc); // a second release closes nothing more
  EXPECT_EQ(Gesture.State, lvNone);
  EXPECT_EQ(Doc.UpdateDepth(), 0);
  EXPECT_EQ(Doc.Count("TGeoSelectionChange"), 1);
  EXPECT_EQ(Doc.Log.size(), 1u);
  // Both ends of the range count, so rows 3 to 7 are selected, five in all. Nothing is hidden
  // here, so row numbers and document indices agree.
  for (int I = 0; I < 9; ++I) EXPECT_EQ(Doc.GetObject(I)->Selected(), I >= 3 && I <= 7) << I;
}

TEST_F(SelectionTreeModelTest, ClearingTheListSelectionDeselectsInOneUpdate) {
  TSelTestDocument Doc;
  for (int I = 0; I < 3; ++I) AddNamed<TSelTestPolyline>(Doc, "P" + std::to_string(I))->SetSelected(true);
  TGeoList List;
  List.Update(&Doc);
  Doc.Log.clear();
  TListSelectionGesture Gesture;
  // Row -1 with false means that the whole list loses its selection, not one row. Three entities
  // are deselected, yet only one change is reported.
  Gesture.SelectItem(&Doc, List, -1, false);
  Gesture.EndGesture(&Doc);
  EXPECT_EQ(Doc.NumSelected(), 0);
  EXPECT_EQ(Doc.Count("TGeoSelectionChange"), 1);
  // Without a document nothing starts.
  Gesture.SelectItem(nullptr, List, 1, true);
  EXPECT_EQ(Gesture.State, lvNone);
}

TEST(SelectionVisibilityTest, DoubleClickTogglesBoxedAndShownToHiddenAndTheOthersToShown) {
  const struct {
    TGeometryVisibility From, To;
  } Cases[] = {{vmShow, vmHide}, {vmBoundsBox, vmHide}, {vmHide, vmShow}, {vmRender, vmShow}};
  for (const auto& C : Cases) EXPECT_EQ(ToggledVisibility(C.From), C.To) << int(C.From);
  EXPECT_EQ(VisibilityGlyph(vmShow), 34);
  EXPECT_EQ(VisibilityGlyph(vmHide), 35);
  EXPECT_EQ(VisibilityGlyph(vmRender), 36);
  EXPECT_EQ(VisibilityGlyph(vmBoundsBox), 41);
}

TEST_F(SelectionTreeModelTest, HideSelectedAndChildrenWithNothingSelectedHidesAllChildrenUntouched) {
  TSelTestDocument Doc;
  auto* Group = AddNamed<TSelTestGroup>(Doc, "G");
  Group->Children.push_back(std::make_unique<TSelTestPolyline>());
  AddNamed<TSelTestPolyline>(Doc, "P");
  Doc.Log.clear();
  // With no class given and nothing selected, the command goes to the document's own entities. The
  // last argument asks for children too, but it has no effect in this case: the group becomes
  // vmHide and its child stays vmShow.
  ApplyVisibilityCommand(&Doc, nullptr, vmHide, true);
  for (TGeometry* G : Doc) EXPECT_EQ(G->Visible(), vmHide) << G->GetName();
  EXPECT_EQ(Group->Children[0]->Visible(), vmShow);
  EXPECT_EQ(Doc.UpdateDepth(), 0);
  EXPECT_EQ(Doc.Log.size(), 1u); // one update, one message

  // With a selection, only the selected entities and their children.
  ApplyVisibilityCommand(&Doc, nullptr, vmShow, false);
  // The call above has shown P again, so finding P at vmShow below proves that the command passed
  // it by for not being selected.
  Group->SetSelected(true);
  ApplyVisibilityCommand(&Doc, nullptr, vmBoundsBox, true);
  EXPECT_EQ(Group->Visible(), vmBoundsBox);
  EXPECT_EQ(Group->Children[0]->Visible(), vmBoundsBox);
  EXPECT_EQ(Doc.GetObjectByName("P")->Visible(), vmShow);

  // A current class node wins over the selection and takes derived classes along.
  AddNamed<TSelTestSpline>(Doc, "S");
  ApplyVisibilityCommand(&Doc, &SelTestPolylineClass, vmHide, false);
  EXPECT_EQ(Doc.GetObjectByName("P")->Visible(), vmHide);
  EXPECT_EQ(Doc.GetObjectByName("S")->Visible(), vmHide);
  EXPECT_EQ(Group->Visible(), vmBoundsBox);
  ApplyVisibilityCommand(nullptr, nullptr, vmHide, true); // no document: nothing
}

// A row number is not a document index once an entity is hidden. Internal holds index 0 but has no
// row, so rows 0, 1 and 2 show A, B and C at indices 1, 2 and 3.
TEST_F(SelectionTreeModelTest, DroppedRowGoesToTheTargetEntitysDocumentIndex) {
  TSelTestDocument Doc;
  auto* Hidden = AddNamed<TSelTestPolyline>(Doc, "Internal");
  Hidden->FStyle.Include(gsHiddenData);
  auto* A = AddNamed<TSelTestPolyline>(Doc, "A");
  auto* B = AddNamed<TSelTestPolyline>(Doc, "B");
  auto* C = AddNamed<TSelTestPolyline>(Doc, "C");
  TGeoList List;
  List.Update(&Doc);
  // Row 1 shows B, which stands at document index 2.
  EXPECT_EQ(DropTargetIndex(Doc, List, 1), 2);
  // Row 7 lies past the three rows and has no target, which is reported as -1.
  EXPECT_EQ(DropTargetIndex(Doc, List, 7), -1);
  // C goes to index 2 and pushes B to 3. Using the row number 1 as the index would have put C
  // before A.
  Doc.MoveIndex(DropTargetIndex(Doc, List, 1), C);
  List.Update(&Doc);
  EXPECT_EQ(List.GetEntity(0), A);
  EXPECT_EQ(List.GetEntity(1), C);
  EXPECT_EQ(List.GetEntity(2), B);
  EXPECT_EQ(Doc.IndexOf(Hidden), 0);
}

} // namespace
} // namespace hulvane::testing
