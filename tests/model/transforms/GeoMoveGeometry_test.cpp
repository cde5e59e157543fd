/*
 * Exercises the move operation, from collecting the selected entities to moving, copying or
 * arraying them. The fixture adds two selected entities, and each test starts the operation, sets
 * a translation by value or by dragging a handle, and applies or cancels it. The translation is
 * the destination handle minus the source handle, and applying it is one undo step that also
 * finishes the operation. The selection is read when the operation starts, so it has to be set up
 * before that.
 */
#include "model/transforms/GeoMoveGeometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/GeometryMenu.h"
#include "model/GeometrySettings.h"
#include "model/transforms/TransformFixtures.h"

namespace hulvane {
namespace {

using testing::NearVector;
using testing::TPointEntity;

class GeoMoveGeometryTest : public ::testing::Test, public testing::TransformDocument {
protected:
  // AddTransformable selects what it adds unless told otherwise. Together A and B span (1, 1, 0)
  // to (3, 5, 0), so their centre is (2, 3, 0).
  void SetUp() override {
    A = AddTransformable("A", {{1, 1, 0}, {3, 1, 0}});
    B = AddTransformable("B", {{1, 3, 0}, {3, 5, 0}});
  }
  // A set drops duplicates, so its size equals the number of entities only if all names differ.
  std::set<std::string> Names() {
    std::set<std::string> N;
    for (int i = 0; i < Doc.Count(); ++i) N.insert(Doc.GetObject(i)->GetName());
    return N;
  }
  std::vector<double> FirstXs() {
    std::vector<double> Xs;
    for (int i = 0; i < Doc.Count(); ++i) Xs.push_back(PointOf(Doc.GetObject(i), 0).X);
    return Xs;
  }
  int NumSelected() { return Doc.NumSelected(); }

  TPointEntity* A = nullptr;
  TPointEntity* B = nullptr;
};

TEST_F(GeoMoveGeometryTest, CollectsTheSelectedTransformableEntitiesOnly) {
  // Selected but not transformable: it is left out of the collected entities yet still counts for
  // the box. It stretches the box to the world origin, so the centre is (1.5, 2.5, 0) rather than
  // (2, 3, 0).
  testing::AddEntity(Doc, "Fixed")->SetSelected(true);
  AddTransformable("Unselected", {{0, 0, 0}, {0, 1, 0}}, false);
  auto* Op = Start<TGeoMoveGeometry>();
  const std::vector<TGeometry*> Sel = Op->SelectedGeometry();
  EXPECT_EQ(Sel, (std::vector<TGeometry*>{A, B}));
  // The box is the list's box of everything selected.
  EXPECT_TRUE(NearVector(Op->SelectedGeometrySize().Centre(), {1.5, 2.5, 0}));
  EXPECT_EQ(Op->OperationName(), "Move Geometry");
  // Both handles start at the world origin with a zero translation.
  EXPECT_TRUE(NearVector(Op->Source(), {0, 0, 0}));
  EXPECT_TRUE(NearVector(Op->Destination(), {0, 0, 0}));
  EXPECT_EQ(Op->TranslationManager().Count(), 1);
  const TInterfaceOptions Options = Op->EditOptions();
  EXPECT_TRUE(Options.Contains(ioSelect));
  EXPECT_TRUE(Options.Contains(ioMouseDrag));
  EXPECT_TRUE(Op->EnablePopupMenu());
  // The view's clicks go to the operation, not to the camera.
  EXPECT_EQ(View.InteractionMode(), imUser);
}

TEST_F(GeoMoveGeometryTest, RenderedEntityBecomesShownAndStaysSo) {
  A->SetVisible(vmRender);
  auto* Op = Start<TGeoMoveGeometry>();
  EXPECT_EQ(A->Visible(), vmShow);
  // Finishing does not put the entity back to vmRender.
  Op->ResetOperation(dfrFinish);
  EXPECT_EQ(A->Visible(), vmShow);
}

TEST_F(GeoMoveGeometryTest, DraggingTheHandleInTheViewSetsTheTranslation) {
  auto* Op = Start<TGeoMoveGeometry>();
  const TPoint S = At(0, 0);
  TSelectAction Action = saDoNothing;
  // Grabs the handle 3 pixels off its centre, which is still a hit. The move and the release carry
  // the same 3 pixels, so the offset cancels out and the translation is exactly (5, 2, 0).
  Op->SelectPoint(View, S.X + 3, S.Y, {}, Action);
  ASSERT_EQ(Action, saMouseDrag);
  Op->MouseDown(View, mbLeft, {}, S.X + 3, S.Y);
  const TPoint T = At(5, 2);
  Op->MouseMove(View, {}, T.X + 3, T.Y);
  Op->MouseUp(View, mbLeft, {}, T.X + 3, T.Y);
  EXPECT_TRUE(NearVector(Op->Translation(), {5, 2, 0}, 1e-9));
  // The whole drag adds a single entry to the one present at the start.
  EXPECT_EQ(Op->TranslationManager().Count(), 2);
  // A click away from both handles starts nothing.
  const TPoint Far = At(-8, -8);
  // Action still holds saMouseDrag from the first click, so SelectPoint has to reset it on a miss.
  Op->SelectPoint(View, Far.X, Far.Y, {}, Action);
  EXPECT_EQ(Action, saDoNothing);
}

TEST_F(GeoMoveGeometryTest, DraggedHandleSnapsToTheGridOfTheModifierBase) {
  Doc.SetProjectOptions({poGridSnap});
  View.Grid().SetGridSize(1);
  auto* Op = Start<TGeoMoveGeometry>();
  const TPoint S = At(0, 0);
  TSelectAction Action = saDoNothing;
  Op->SelectPoint(View, S.X, S.Y, {}, Action);
  ASSERT_EQ(Action, saMouseDrag);
  Op->MouseDown(View, mbLeft, {}, S.X, S.Y);
  // On a grid of 1, the point (2.3, 3.8) rounds to (2, 4).
  const TPoint T = At(2.3, 3.8);
  Op->MouseMove(View, {}, T.X, T.Y);
  Op->MouseUp(View, mbLeft, {}, T.X, T.Y);
  EXPECT_TRUE(NearVector(Op->Translation(), {2, 4, 0}, 1e-9));
}

TEST_F(GeoMoveGeometryTest, MoveIsOneUndoStepAndEmptiesTheSelection) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetTranslation({2, 0, 0});
  const int Before = UndoSteps();
  Op->ApplyTransform();
  EXPECT_EQ(UndoSteps(), Before + 1);
  // With 2 added to X, A's first point goes from 1 to 3 and B's second from 3 to 5.
  EXPECT_TRUE(NearVector(PointOf(A, 0), {3, 1, 0}));
  EXPECT_TRUE(NearVector(PointOf(B, 1), {5, 5, 0}));
  EXPECT_EQ(NumSelected(), 0);
  // Applying also finishes the operation, which then leaves the view.
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_EQ(View.EditorInterface(), nullptr);
}

TEST_F(GeoMoveGeometryTest, CopyIsOneUndoStepAndAddsUniquelyNamedClones) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetTranslation({0, 0, 4});
  const int Before = UndoSteps();
  const int RedrawsBefore = Redraws;
  Op->ApplyTransformAndCopy();
  EXPECT_EQ(UndoSteps(), Before + 1);
  ASSERT_EQ(Doc.Count(), 4);
  EXPECT_EQ(Names().size(), 4u);
  // The originals keep Z = 0. The clones are appended in the order of their originals, at indices
  // 2 and 3, with Z = 4.
  EXPECT_TRUE(NearVector(PointOf(A, 0), {1, 1, 0}));
  EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(2), 0), {1, 1, 4}));
  EXPECT_TRUE(NearVector(PointOf(Doc.GetObject(3), 0), {1, 3, 4}));
  EXPECT_EQ(NumSelected(), 0);
  EXPECT_GT(Redraws, RedrawsBefore);
}

TEST_F(GeoMoveGeometryTest, ArrayOfThreeAddsCopiesAtRepeatedTranslationsInOneUndoStep) {
  B->SetSelected(false);
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetArraying(true);
  // The count is of copies and leaves out the original: A stays at X = 1 and its copies land at 1
  // + 10, 1 + 20 and 1 + 30. The second 1 in the expected list is B, which is not selected.
  Op->SetArrayCount(3);
  Op->SetTranslation({10, 0, 0});
  const int Before = UndoSteps();
  Op->ApplyTransformAndArray();
  EXPECT_EQ(UndoSteps(), Before + 1);
  EXPECT_EQ(FirstXs(), (std::vector<double>{1, 1, 11, 21, 31}));
  EXPECT_EQ(Names().size(), 5u);
  EXPECT_EQ(NumSelected(), 0);
  EXPECT_TRUE(Op->FinishedWithMe());
}

TEST_F(GeoMoveGeometryTest, OnlyTheCollectedEntitiesMoveWhateverWasSelectedSince) {
  auto* Op = Start<TGeoMoveGeometry>();
  // Added already selected, but after the operation has collected its entities, so it stays where
  // it is.
  TPointEntity* Late = AddTransformable("Late", {{0, 0, 0}, {0, 1, 0}});
  Op->SetTranslation({1, 0, 0});
  Op->ApplyTransform();
  EXPECT_TRUE(NearVector(PointOf(Late, 0), {0, 0, 0}));
  EXPECT_TRUE(NearVector(PointOf(A, 0), {2, 1, 0}));
}

TEST_F(GeoMoveGeometryTest, EntityDeletedMeanwhileIsLeftOut) {
  auto* Op = Start<TGeoMoveGeometry>();
  // The operation must forget B at once, since applying the move would otherwise work on a deleted
  // entity.
  Doc.Delete(B);
  Op->SetTranslation({1, 0, 0});
  EXPECT_EQ(Op->SelectedGeometry(), (std::vector<TGeometry*>{A}));
  Op->ApplyTransform();
  EXPECT_TRUE(NearVector(PointOf(A, 0), {2, 1, 0}));
}

TEST_F(GeoMoveGeometryTest, MoveToEntitiesCentreKeepsTheTranslation) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetTranslation({1, 0, 0});
  // The source jumps to the centre (2, 3, 0) and the destination follows, staying one unit ahead
  // in X.
  Op->MoveToEntitiesCentre();
  EXPECT_TRUE(NearVector(Op->Source(), {2, 3, 0}));
  EXPECT_TRUE(NearVector(Op->Destination(), {3, 3, 0}));
  EXPECT_TRUE(NearVector(Op->Translation(), {1, 0, 0}));
}

TEST_F(GeoMoveGeometryTest, MoveToWorldOriginKeepsTheDestination) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetSource({2, 2, 0});
  Op->SetDestination({5, 0, 0});
  // Here the destination stays put while the source goes to the origin, so the translation changes
  // from (3, -2, 0) to (5, 0, 0).
  Op->MoveToWorldOrigin();
  EXPECT_TRUE(NearVector(Op->Destination(), {5, 0, 0}));
  EXPECT_TRUE(NearVector(Op->Translation(), {5, 0, 0}));
}

TEST_F(GeoMoveGeometryTest, TypedValuesRedrawInsideOneViewUpdateAndEqualOnesChangeNothing) {
  auto* Op = Start<TGeoMoveGeometry>();
  View.Recorded.Items.clear();
  // Within tolerance of the current zero translation, so there is neither a redraw nor a new
  // entry.
  Op->SetTranslation({0.5e-4, 0, 0});
  EXPECT_TRUE(View.Recorded.Items.empty());
  EXPECT_EQ(Op->TranslationManager().Count(), 1);
  Op->SetTranslation({1, 0, 0});
  EXPECT_FALSE(View.Recorded.Items.empty());
  EXPECT_FALSE(View.InState(vsUpdating));
  EXPECT_TRUE(NearVector(Op->Destination(), {1, 0, 0}));
}

TEST_F(GeoMoveGeometryTest, PreviewDrawsTheEntitiesInPlaceAndOncePerArrayCopy) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->SetTranslation({1, 0, 0});
  // Setting the translation has already drawn the preview, so the counters are cleared to measure
  // a single Draw.
  A->Draws = B->Draws = 0;
  View.DrawState.clear();
  Op->Draw();
  // One drawing in place and one at the translated position.
  EXPECT_EQ(A->Draws, 2);
  Op->SetArraying(true);
  Op->SetArrayCount(4);
  A->Draws = 0;
  View.DrawState.clear();
  View.MultipliedMatrices.clear();
  Op->Draw();
  // One drawing in place plus four copies.
  EXPECT_EQ(A->Draws, 5);
  // The manipulator's own push and pop come first; the preview pushes once and multiplies per copy.
  int Mults = 0;
  for (const std::string& S : View.DrawState) Mults += S == "Mult";
  // One multiplication belongs to the manipulator and four to the copies. As the copies share one
  // push, each multiplication builds on the one before.
  EXPECT_EQ(Mults, 1 + 4);
  EXPECT_EQ(View.DrawState.back(), "Pop");
  EXPECT_EQ(View.Recorded.GetLineColor(), clWhite);
}

TEST_F(GeoMoveGeometryTest, ObjectMenuAppliesCopiesOrCancels) {
  auto* Op = Start<TGeoMoveGeometry>();
  Op->CreateObjectMenu();
  TGMenuItem* Menu = Op->CurrentObjectMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->Caption, "Move Geometry");
  ASSERT_EQ(Menu->Count(), 3);
  EXPECT_EQ(Menu->Items(0)->Caption, "Move");
  EXPECT_EQ(Menu->Items(1)->Caption, "Copy and Move");
  EXPECT_EQ(Menu->Items(2)->Caption, "Cancel Transformation");
  Op->SetTranslation({1, 0, 0});
  // Cancelling finishes the operation and drops the translation already set, so A keeps its place.
  Menu->Items(2)->Click();
  EXPECT_TRUE(Op->FinishedWithMe());
  EXPECT_TRUE(NearVector(PointOf(A, 0), {1, 1, 0}));
}

TEST_F(GeoMoveGeometryTest, EscWhileIdleEndsTheOperationButNotDuringADrag) {
  auto* Op = Start<TGeoMoveGeometry>();
  const TPoint S = At(0, 0);
  TSelectAction Action = saDoNothing;
  Op->SelectPoint(View, S.X, S.Y, {}, Action);
  Op->MouseDown(View, mbLeft, {}, S.X, S.Y);
  uint16_t Key = KeyEscape;
  // The button is still down, so Esc must not end the operation in the middle of a drag.
  Op->KeyDown(Key, {});
  EXPECT_FALSE(Op->FinishedWithMe());
  Op->MouseUp(View, mbLeft, {}, S.X, S.Y);
  // A right press while idle does not end the operation either; only the Esc below does.
  Op->MouseDown(View, mbRight, {}, S.X, S.Y);
  EXPECT_FALSE(Op->FinishedWithMe());
  Op->KeyDown(Key, {});
  EXPECT_TRUE(Op->FinishedWithMe());
}

} // namespace
} // namespace hulvane
