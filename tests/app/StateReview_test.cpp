/*
 * Checks how the settings of several selected entities merge into one state to show, and how a
 * choice is written back to them. TStateReview takes values one at a time and remembers the first
 * value and whether another differed. ReviewSelection reports such merged states for the
 * document's selection, and SelectionEntries lists what the user can pick. ApplyMultiSelectSwitch,
 * ApplyMultiSelectColor and ChooseSelectionEntry then change the document, so tests select first,
 * act, and ask again.
 */
#include "app/StateReview.h"

#include <gtest/gtest.h>

#include "SelectionFixtures.h"

namespace hulvane::testing {
namespace {

TEST(StateReviewTest, FirstValueDecidesAndAnyDifferenceGraysForGood) {
  const struct {
    std::vector<bool> Values;
    // The three flags read as enabled, grayed and checked: a single true gives {true, false, true}
    // and a mix gives {true, true, false}. Without any value the box is disabled.
    TCheckBoxState Expected;
  } Cases[] = {
      {{}, {false, false, false}},
      {{true}, {true, false, true}},
      {{false, false}, {true, false, false}},
      {{true, false}, {true, true, false}},
      {{true, false, true}, {true, true, false}},
  };
  for (const auto& C : Cases) {
    // Each case needs a new review, because a difference once seen is kept. In the last case the
    // third value equals the first again and the box is still grayed.
    TStateReview Review;
    for (bool V : C.Values) Review.SetBool(V);
    EXPECT_EQ(Review.CheckBox(), C.Expected) << C.Values.size();
  }
  TStateReview Colors;
  Colors.SetColor(0xFF);
  Colors.SetColor(0xFF);
  EXPECT_FALSE(Colors.Multi());
  Colors.SetColor(0xFE);
  EXPECT_TRUE(Colors.Multi());
  // Initialise forgets both the value and the difference, so the same object can start again, here
  // with whole numbers.
  Colors.Initialise();
  EXPECT_FALSE(Colors.Started());
  EXPECT_FALSE(Colors.Multi());
  Colors.SetInt(3);
  Colors.SetInt(4);
  // The first value is kept: after 3 and 4 the result is 3, and the 4 shows only through Multi.
  EXPECT_EQ(Colors.Int(), 3);
  EXPECT_TRUE(Colors.Multi());
}

using SelectionEntriesTest = TSelectionModelTest;

TEST_F(SelectionEntriesTest, ThreePolylinesAndTwoSurfacesListAllThenClassesThenNames) {
  TSelTestDocument Doc;
  AddNamed<TSelTestSurface>(Doc, "S1")->SetSelected(true);
  for (const char* N : {"P1", "P2", "P3"}) AddNamed<TSelTestPolyline>(Doc, N)->SetSelected(true);
  AddNamed<TSelTestSurface>(Doc, "S2")->SetSelected(true);
  AddNamed<TSelTestPolyline>(Doc, "Hidden")->SetVisible(vmHide);
  Doc.Add(std::make_unique<TSelTestPolyline>()); // unnamed: no entry
  std::vector<std::string> Texts;
  for (const auto& E : SelectionEntries(&Doc)) Texts.push_back(E.Text);
  // The counts cover the selected entities, 3 + 2 = 5. Polyline comes before Surface although a
  // surface was added first, while the entity names below keep the document's order from S1 to S2.
  EXPECT_EQ(Texts, (std::vector<std::string>{"All (5)", "Polyline (3)", "Surface (2)", "S1", "P1", "P2", "P3",
                                             "S2"}));
  const auto Entries = SelectionEntries(&Doc);
  // The two pointers tell the kind of an entry. Both null means all, a class reference means a
  // class line, and an entity means one name. Entry 3 is the first name, S1, which is object 0 of
  // the document.
  EXPECT_EQ(Entries[0].ClassReference, nullptr);
  EXPECT_EQ(Entries[0].Entity, nullptr);
  ASSERT_NE(Entries[1].ClassReference, nullptr);
  EXPECT_EQ(Entries[1].ClassReference->GeometryClass(), &SelTestPolylineClass);
  EXPECT_EQ(Entries[3].Entity, Doc.GetObject(0));
  EXPECT_TRUE(SelectionEntries(nullptr).empty());
}

TEST_F(SelectionEntriesTest, OneClassSelectedHasNoAllEntryAndFiveHundredEntitiesNoNames) {
  TSelTestDocument Doc;
  // The document is filled exactly to the limit, and at that count the names are already left out.
  // The limit concerns all entities in the document, not the two selected ones.
  for (int I = 0; I < SelectionEntryEntityLimit; ++I) {
    auto* P = AddNamed<TSelTestPolyline>(Doc, "P" + std::to_string(I));
    P->SetSelected(I < 2);
  }
  std::vector<std::string> Texts;
  for (const auto& E : SelectionEntries(&Doc)) Texts.push_back(E.Text);
  EXPECT_EQ(Texts, (std::vector<std::string>{"Polyline (2)"}));
  Doc.Delete(Doc.Count() - 1); // 499 entities: the names come back
  // One class entry, plus a name for each of the 499 entities whether selected or not.
  EXPECT_EQ(SelectionEntries(&Doc).size(), 1u + 499u);
}

TEST_F(SelectionEntriesTest, ClassEntryNarrowsAndAllEntryKeepsTheSelection) {
  TSelTestDocument Doc;
  for (const char* N : {"P1", "P2"}) AddNamed<TSelTestPolyline>(Doc, N)->SetSelected(true);
  auto* Spline = AddNamed<TSelTestSpline>(Doc, "Sp");
  Spline->SetSelected(true);
  auto* S = AddNamed<TSelTestSurface>(Doc, "S1");
  S->SetSelected(true);
  auto Entries = SelectionEntries(&Doc);
  ASSERT_EQ(Entries[0].Text, "All (4)");
  Doc.Log.clear();
  // The entry for all stands for the selection as it is, so choosing it must not send even one
  // message.
  ChooseSelectionEntry(Doc, Entries[0]);
  EXPECT_EQ(Doc.NumSelected(), 4);
  EXPECT_TRUE(Doc.Log.empty());

  const auto Polylines = std::find_if(Entries.begin(), Entries.end(),
                                      [](const TSelectionEntry& E) { return E.Text == "Polyline (2)"; });
  ASSERT_NE(Polylines, Entries.end());
  ChooseSelectionEntry(Doc, *Polylines);
  EXPECT_EQ(Doc.NumSelected(), 2);
  EXPECT_FALSE(Spline->Selected()); // a derived class counts under its own entry
  EXPECT_FALSE(S->Selected());
  EXPECT_EQ(Doc.Count("TGeoSelectionChange"), 1);

  // An entry for one entity replaces the selection. S was dropped by the class choice above, so it
  // has to be selected anew while both polylines go.
  ChooseSelectionEntry(Doc, TSelectionEntry{"S1", nullptr, S});
  EXPECT_EQ(Doc.NumSelected(), 1);
  EXPECT_TRUE(S->Selected());
}

TEST_F(SelectionEntriesTest, MixedMirroringIsGrayedAndAMissingCapabilityDisabled) {
  TSelTestDocument Doc;
  auto* P = AddNamed<TSelTestPolyline>(Doc, "P");
  auto* S = AddNamed<TSelTestSurface>(Doc, "S");
  P->SetMirrored(true);
  P->SetSelected(true);
  S->SetSelected(true);
  TMultiSelectReview Review = ReviewSelection(Doc);
  // P is mirrored and S is not, so the box is enabled but grayed.
  EXPECT_EQ(Review.Switches[msMirrored], (TCheckBoxState{true, true, false}));
  // A default state has all flags false: a switch that the selected entities do not offer is
  // disabled, not merely unchecked. Compare msContours below, which is enabled and unchecked.
  EXPECT_EQ(Review.Switches[msSurfaceCurvature], (TCheckBoxState{}));
  EXPECT_EQ(Review.Switches[msNormal], (TCheckBoxState{}));
  EXPECT_EQ(Review.Switches[msCompartment], (TCheckBoxState{}));
  EXPECT_EQ(Review.Switches[msContours], (TCheckBoxState{true, false, false}));
  EXPECT_EQ(Review.Switches[msCurveCurvature], (TCheckBoxState{true, false, false}));

  ApplyMultiSelectSwitch(Doc, msMirrored, true);
  EXPECT_TRUE(P->Mirrored());
  EXPECT_TRUE(S->Mirrored());
  // Both entities now hold the same value, so the gray turns into a plain check mark.
  EXPECT_EQ(ReviewSelection(Doc).Switches[msMirrored], (TCheckBoxState{true, false, true}));
  EXPECT_EQ(Doc.UpdateDepth(), 0);
}

TEST_F(SelectionEntriesTest, DifferentColoursGiveAWhiteSwatchAndChoosingOneRecoloursAll) {
  TSelTestDocument Doc;
  auto* A = AddNamed<TSelTestPolyline>(Doc, "A");
  auto* B = AddNamed<TSelTestPolyline>(Doc, "B");
  A->SetColor(0x0000FF);
  B->SetColor(0x00FF00);
  A->SetSelected(true);
  B->SetSelected(true);
  // White is reported for a mixture; it is neither of the two colours set above.
  EXPECT_EQ(ReviewSelection(Doc).Color, 0xFFFFFF);
  ApplyMultiSelectColor(Doc, 0x123456);
  EXPECT_EQ(A->Color(), 0x123456);
  EXPECT_EQ(B->Color(), 0x123456);
  EXPECT_EQ(ReviewSelection(Doc).Color, 0x123456);
}

TEST_F(SelectionEntriesTest, SurfaceContoursWithoutContoursFirstRunsTheContourSetUp) {
  TSelTestDocument Doc;
  auto* S = AddNamed<TSelTestSurface>(Doc, "S");
  auto* T = AddNamed<TSelTestSurface>(Doc, "T");
  // The surfaces write to the document's own log, so the order of the command and the switching
  // can be read from one list.
  S->Log = &Doc.Log;
  T->Log = &Doc.Log;
  S->SetSelected(true);
  T->SetSelected(true);
  Doc.Log.clear();
  ApplyMultiSelectSwitch(Doc, msContours, true);
  // Other messages may follow, hence at least three. What counts is the order: the set-up runs
  // once, before the first surface is switched, and not again for the second.
  ASSERT_GE(Doc.Log.size(), 3u);
  EXPECT_EQ(Doc.Log[0], "command Contours.EditContours");
  EXPECT_EQ(Doc.Log[1], "contours on");
  EXPECT_EQ(Doc.Log[2], "contours on");
  Doc.Log.clear();
  ApplyMultiSelectSwitch(Doc, msOutline, true);
  EXPECT_EQ(Doc.Count("command Contours.EditContours"), 0);
  EXPECT_TRUE(S->DrawOutline());
}

TEST_F(SelectionEntriesTest, FrameFollowsTheSelection) {
  TSelTestDocument Doc;
  EXPECT_EQ(ChooseAttributesFrame(nullptr, false, false), afOptions);
  EXPECT_EQ(ChooseAttributesFrame(&Doc, false, false), afOptions);
  // Nothing is selected yet. The operation frame needs both flags: true with true gives
  // afOperation, while false with true falls back to afOptions.
  EXPECT_EQ(ChooseAttributesFrame(&Doc, true, true), afOperation); // deselecting keeps an operation
  EXPECT_EQ(ChooseAttributesFrame(&Doc, false, true), afOptions);
  auto* A = AddNamed<TSelTestSurface>(Doc, "A");
  auto* B = AddNamed<TSelTestSurface>(Doc, "B");
  A->SetSelected(true);
  EXPECT_EQ(ChooseAttributesFrame(&Doc, true, false), afEntity);
  B->SetSelected(true);
  EXPECT_EQ(ChooseAttributesFrame(&Doc, true, false), afMultiSelect);

  int Started = 0;
  // The pair is a condition and an action. The condition holds for exactly two selected entities,
  // so the same selection that gave afMultiSelect above now gives the division frame.
  RegisterMultiSpaceDivision([](TGeometryList& L) { return L.NumSelected() == 2; },
                             [&Started](TGeometryList&) { ++Started; });
  EXPECT_EQ(ChooseAttributesFrame(&Doc, true, false), afMultiSpaceDivision);
  EXPECT_TRUE(StartMultiSpaceDivision(Doc));
  EXPECT_EQ(Started, 1);
  // The registration is not tied to Doc, and its action refers to the local Started, so it must be
  // taken away before this test returns. Without it the frame is afMultiSelect again and starting
  // reports false.
  RegisterMultiSpaceDivision(nullptr, nullptr);
  EXPECT_EQ(ChooseAttributesFrame(&Doc, true, false), afMultiSelect);
  EXPECT_FALSE(StartMultiSpaceDivision(Doc));
}

} // namespace
} // namespace hulvane::testing
