/*
 * Exercises two kinds of selector, one that gathers a set of entities and one that asks a single
 * question, against a document with a fake view. Fake entities report a fixed distance, rectangle
 * hit and snap point, so the mouse position matters only in the digitising test. A test adds
 * entities, installs a selector as the view's editor interface, feeds it clicks, moves, keys or
 * document messages, then reads the picked set, the highlight or the recorded answers. The
 * document holds entities and selectors alike, and teardown detaches the selector from the view
 * before the document frees it.
 */
#include "model/operations/GeoSelectors.h"

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "model/GeometryClasses.h"
#include "model/operations/OperationFixtures.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// An entity at a set screen distance from every click, hit or missed by every rectangle, that
// offers one snap point.
class TSelPickable : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelPickable", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
  TSelPickable() {
    for (TGeomStyle S : {gsSelectPoint, gsSelectRect, gsDoNotPurge}) FStyle.Include(S);
  }
  // A hidden entity answers 1e33, far outside the 30 pixel pick radius, so hiding it puts it out
  // of reach whatever Distance says.
  double SelectByPoint(const TPoint&, IGraphics&) override { return FVisible == vmHide ? 1e33 : Distance; }
  bool SelectByRegion(const TRect&, IGraphics&) override { return InRegion; }
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override { ASnapInfo.AddSnapPoint(SnapAt, stPoint, this); }
  // The default lies beyond the pick radius, so clicks and moves miss an entity until a test
  // brings it nearer.
  double Distance = 100;
  bool InRegion = false;
  // The default lies far outside the scene box of -10 to 10, so the snap point stays out of the
  // way until a test moves it.
  TMVector SnapAt{1000, 1000, 0};
};

// Behaves exactly like its parent and differs only in class, which lets tests tell a match on the
// exact class from a match on a descendant.
class TSelOther : public TSelPickable {
public:
  static constexpr TClassDescriptor ClassInfo{"TSelOther", &TSelPickable::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;
};

class TSelPickableClass : public TGeometryClassOf<TSelPickable> {
public:
  std::string DataClassName() const override { return "TSelPickable"; }
};
class TSelOtherClass : public TGeometryClassOf<TSelOther> {
public:
  std::string DataClassName() const override { return "TSelOther"; }
};
// Valid classes are given as the addresses of these two objects. They are defined before the
// GeometryClass bodies below, which return them.
const TSelPickableClass SelPickableClass;
const TSelOtherClass SelOtherClass;
const TGeometryClassDescriptor& TSelPickable::GeometryClass() const { return SelPickableClass; }
const TGeometryClassDescriptor& TSelOther::GeometryClass() const { return SelOtherClass; }

// A multi-selector for entities of the exact class TSelOther, or of any class.
class TGeoPickSome : public TGeoMultiSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoPickSome", &TGeoMultiSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TGeoPickSome(TGeometryList* List, bool OnlyOthers) : TGeoMultiSelector(List), FOnlyOthers(OnlyOthers) {}
  // Reads FOnlyOthers, so it has to run after the constructor has set that member. A virtual call
  // made from the base constructor would not reach this override.
  void InitialiseValidClasses() override {
    if (FOnlyOthers)
      FValidClasses->Add(&SelOtherClass);
    else
      TGeoMultiSelector::InitialiseValidClasses();
  }
  // Records the entity instead of drawing it, so a test can check which entities were drawn and in
  // which order.
  void DrawSelection(TGeometry* AGeometry, IGraphics&) override { Drawn.push_back(AGeometry); }
  void SelectionChanged() override { ++Changes; }
  // Copies the picked set in its own order, so comparing the result with a vector checks the
  // picking order as well as the contents.
  std::vector<TGeometry*> Picked() {
    std::vector<TGeometry*> R;
    for (int I = 0; I < SelectedObjects().Count(); ++I) R.push_back(SelectedObjects().GetObject(I));
    return R;
  }
  std::vector<TGeometry*> Drawn;
  int Changes = 0;

private:
  bool FOnlyOthers;
};

class TGeoAskOne : public TGeoSelector {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoAskOne", &TGeoSelector::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TGeoSelector::TGeoSelector;
};

class GeoSelectorsTest : public ::testing::Test, public OperationDocument {
protected:
  // The document takes over the entity and the returned pointer is only for the test's use.
  // Without a template argument the entity is a TSelPickable.
  template <class T = TSelPickable>
  T* AddPickable(const std::string& Name, double Distance) {
    auto P = std::make_unique<T>();
    P->SetName(Name);
    P->Distance = Distance;
    return static_cast<T*>(Doc.Add(std::move(P)));
  }
  // Entities to be taken over from the document's selection must be selected before this call,
  // because the selector collects them as it starts.
  TGeoPickSome* StartMulti(bool OnlyOthers = false) {
    TGeoPickSome* S = CreateOperation<TGeoPickSome>(&Doc, OnlyOthers);
    View.SetEditorInterface(S);
    return S;
  }
  TGeoAskOne* StartSingle() {
    TGeoAskOne* S = CreateOperation<TGeoAskOne>(&Doc);
    View.SetEditorInterface(S);
    return S;
  }
  // Action starts as saDoNothing, so a returned saDragRectangle was set by the selector. The
  // position 10, 10 is arbitrary, as the fake entities ignore it.
  TSelectAction Click(TGeoMultiSelector* S, TShiftState Shift = {}) {
    TSelectAction Action = saDoNothing;
    S->SelectPoint(View, 10, 10, Shift, Action);
    return Action;
  }
  void TearDown() override {
    // A selector that has finished has already left the view, hence the test for null. One that is
    // still installed must be detached before FreeEditors, or the view would keep pointing at it.
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
  }
};

TEST_F(GeoSelectorsTest, ValidClassesHoldEachClassOnceAndMatchDescendants) {
  TValidGeometryClasses Classes;
  // Three entries with one repeated leave a count of two.
  Classes.Add({&SelPickableClass, &SelOtherClass, &SelPickableClass});
  EXPECT_EQ(Classes.Count(), 2);
  TSelOther Other;
  TGeometry Plain;
  EXPECT_TRUE(Classes.Contains(Other));
  Classes.Delete(&SelOtherClass);
  EXPECT_TRUE(Classes.Contains(Other)); // a descendant of TSelPickable
  // Asking for a class looks for that very entry, which is gone, while asking for an entity also
  // accepts an ancestor's entry. That is why the line above still succeeds.
  EXPECT_FALSE(Classes.Contains(&SelOtherClass));
  // Matching goes only from descendant to ancestor: a bare TGeometry is the parent of a listed
  // class and does not qualify.
  EXPECT_FALSE(Classes.Contains(Plain));
}

TEST_F(GeoSelectorsTest, MultiSelectorTakesOverTheValidSelectedEntities) {
  TSelOther* A = AddPickable<TSelOther>("A", 100);
  TSelPickable* B = AddPickable("B", 100);
  A->SetSelected(true);
  B->SetSelected(true);
  // Both entities are selected but only A has the valid class. B is dropped from the picked set,
  // and the document's selection is emptied of both.
  TGeoPickSome* S = StartMulti(true);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{A}));
  EXPECT_EQ(S->Changes, 1);
  EXPECT_EQ(Doc.NumSelected(), 0);
  EXPECT_EQ(S->OperationName(), "Select Objects");
  EXPECT_EQ(View.HelpTexts.back(),
            "Select objects to add, use Ctrl to select multiple. Right Click to Finish. Esc to Cancel");
}

// The pick radius is 30 pixels, strictly.
TEST_F(GeoSelectorsTest, AClickThirtyPixelsAwayEmptiesTheSetUnlessCtrlIsHeld) {
  TSelPickable* A = AddPickable("A", 30);
  TGeoPickSome* S = StartMulti();
  S->AddGeometry(A);
  // A distance of 30 is not below 30, so the click hits nothing and the selector asks for a
  // rectangle drag instead. With Ctrl held, A stays in the set.
  EXPECT_EQ(Click(S, {ssCtrl}), saDragRectangle);
  EXPECT_EQ(S->SelectedObjects().Count(), 1);
  EXPECT_EQ(Click(S), saDragRectangle);
  EXPECT_EQ(S->SelectedObjects().Count(), 0);
  // Just inside the radius the click is a hit: no rectangle is wanted, and A is picked.
  A->Distance = 29.9;
  EXPECT_EQ(Click(S), saDoNothing);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{A}));
}

TEST_F(GeoSelectorsTest, CtrlClickTogglesAndAPlainClickPicksOnlyTheNearest) {
  TSelPickable* A = AddPickable("A", 5);
  TSelPickable* B = AddPickable("B", 50);
  TGeoPickSome* S = StartMulti();
  // At 50 pixels B cannot be clicked, so it is put in the set directly. The Ctrl clicks below then
  // add and remove A alone, and the plain click swaps B for A.
  S->AddGeometry(B);
  Click(S, {ssCtrl});
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{B, A}));
  Click(S, {ssCtrl});
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{B}));
  Click(S);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{A}));
  // Equal distances: the first in list order.
  B->Distance = 5;
  Click(S);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{A}));
}

TEST_F(GeoSelectorsTest, RectangleReplacesWithoutCtrlAndAddsWithIt) {
  TSelPickable* A = AddPickable("A", 100);
  TSelPickable* B = AddPickable("B", 100);
  TGeoPickSome* S = StartMulti();
  S->AddGeometry(A);
  // Only B is hit by the rectangle. A survives the first call because Ctrl keeps the earlier
  // picks, and drops out of the second, which replaces the set.
  B->InRegion = true;
  // Starts at a different value from the one expected, so the check shows that SelectRect really
  // sets the action.
  TSelectAction Action = saDragRectangle;
  S->SelectRect(View, TRect{0, 0, 50, 50}, {ssCtrl}, Action);
  EXPECT_EQ(Action, saDoNothing);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{A, B}));
  S->SelectRect(View, TRect{0, 0, 50, 50}, {}, Action);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{B}));
}

TEST_F(GeoSelectorsTest, CandidateMenuOffersAddAllOnlyForTwoAndSeparatesNamedItems) {
  TSelPickable* First = AddPickable("", 100);
  TGeoPickSome* S = StartMulti();
  TGMenuItem Menu;
  S->EnumerateAvailable(Menu);
  EXPECT_EQ(Menu.Count(), 0); // one unnamed candidate: nothing to offer
  TSelPickable* Second = AddPickable("", 100);
  // The same menu object is filled again each time. The counts go 0, 1, 3, 1, which holds only if
  // every call empties the menu before adding items.
  S->EnumerateAvailable(Menu);
  ASSERT_EQ(Menu.Count(), 1);
  EXPECT_EQ(Menu.Items(0)->Caption, "Add All");
  Menu.Items(0)->Click();
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{First, Second}));
  S->SelectNone();
  TSelPickable* Named = AddPickable("Hull & Deck", 100);
  S->EnumerateAvailable(Menu);
  // Three candidates are left, two of them unnamed: "Add All", a separator and the one name. The
  // unnamed entities can be reached only through "Add All".
  ASSERT_EQ(Menu.Count(), 3);
  EXPECT_EQ(Menu.Items(1)->Caption, "-");
  EXPECT_EQ(Menu.Items(2)->Caption, "Hull & Deck");
  Menu.Items(2)->Click();
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{Named}));
  S->RemoveGeometry(Named);
  S->AddGeometry(First);
  S->AddGeometry(Second);
  S->EnumerateAvailable(Menu);
  // With First and Second picked, Named is the only candidate, so both "Add All" and the separator
  // disappear.
  ASSERT_EQ(Menu.Count(), 1);
  EXPECT_EQ(Menu.Items(0)->Caption, "Hull & Deck");
}

TEST_F(GeoSelectorsTest, NamesAddTheFirstInListOrderAndRemoveTheLastPicked) {
  TSelPickable* A = AddPickable("A", 100);
  TSelPickable* B = AddPickable("B", 100);
  A->SetName("Twin");
  B->SetName("Twin");
  TGeoPickSome* S = StartMulti();
  // The lookup ignores case, and of two entities with the same name the one earlier in the
  // document is added.
  S->AddGeometry("TWIN");
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{A}));
  S->SelectNone();
  // Picked in reverse of the document order, so the last picked is A. Removing by name must
  // therefore leave B; taking the first picked twin would leave A.
  S->AddGeometry(B);
  S->AddGeometry(A);
  S->RemoveGeometry("twin");
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{B}));
}

TEST_F(GeoSelectorsTest, InvalidEntitiesAreNeverPicked) {
  TSelPickable* Plain = AddPickable("Plain", 1);
  TSelOther* Other = AddPickable<TSelOther>("Other", 20);
  TGeoPickSome* S = StartMulti(true);
  // Adding an entity of a class that is not valid is ignored without an exception.
  S->AddGeometry(Plain);
  EXPECT_EQ(S->SelectedObjects().Count(), 0);
  // Plain is nearer, at 1 against 20 pixels, but its class is not valid. The click passes over it
  // to the nearest valid entity instead of counting as a miss.
  Click(S);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{Other}));
  S->SelectAll();
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{Other}));
}

TEST_F(GeoSelectorsTest, EnumerationNamesUnnamedEntitiesByTheirKind) {
  TSelPickable* Named = AddPickable("Keel", 100);
  TSelPickable* Unnamed = AddPickable("", 100);
  TGeoPickSome* S = StartMulti();
  S->AddGeometry(Named);
  S->AddGeometry(Unnamed);
  // The leftover entry shows that EnumerateSelection empties the list before filling it.
  TGeometryEnumerationItems Items{{"stale", nullptr}};
  S->EnumerateSelection(Items);
  EXPECT_EQ(Items, (TGeometryEnumerationItems{{"Keel", Named}, {"Unnamed " + SelPickableClass.EntityName(), Unnamed}}));
}

TEST_F(GeoSelectorsTest, TheCandidateUnderTheMouseIsHighlightedAndPickedDrawOverIt) {
  TSelPickable* A = AddPickable("A", 10);
  TGeoPickSome* S = StartMulti();
  const int Before = Redraws;
  S->MouseMove(View, {}, 10, 10);
  EXPECT_EQ(S->HighlightObject(), A);
  EXPECT_EQ(Redraws, Before + 1);
  // A second move over the same candidate causes no redraw; only a change of highlight does.
  S->MouseMove(View, {}, 10, 10);
  EXPECT_EQ(Redraws, Before + 1);
  A->SetVisible(vmHide);
  S->MouseMove(View, {}, 10, 10);
  EXPECT_EQ(S->HighlightObject(), nullptr);
  // A hidden entity can still be added directly, and being picked it is drawn although nothing is
  // highlighted any more.
  S->AddGeometry(A);
  S->Drawn.clear();
  S->Draw(static_cast<IGraphics&>(View));
  EXPECT_EQ(S->Drawn, (std::vector<TGeometry*>{A}));
}

TEST_F(GeoSelectorsTest, StartingAQuestionWithoutItsEventRaisesAndChangesNothing) {
  TGeoAskOne* S = StartSingle();
  try {
    S->StartSelection(&SelPickableClass, nullptr, nullptr);
    // FAIL returns from the test, so a missing exception cannot slip through the catch below.
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TGeoSelecter.StartSelection - OnSelect not assigned");
  }
  try {
    S->StartDigitisation({stPoint}, &SelPickableClass, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TGeoSelecter.StartDigitisation - OnSelect not assigned");
  }
  // Both calls must check for the callback before touching any state, otherwise a mode would be
  // left on with nobody to answer.
  EXPECT_EQ(S->Mode(), smOff);
}

TEST_F(GeoSelectorsTest, PickingAnEntityAnswersTheQuestionOnce) {
  // Both entities are within the pick radius, so the filter alone decides between them.
  TSelPickable* Near = AddPickable("Near", 10);
  AddPickable<TSelOther>("Nearer", 2);
  TGeoAskOne* S = StartSingle();
  std::vector<TGeometry*> Answers;
  S->StartSelection({&SelPickableClass}, [](TGeometry& G) { return G.ClassName() == "TSelPickable"; },
                    [&](TGeometry* G) { Answers.push_back(G); });
  EXPECT_EQ(S->Mode(), smSelectEntity);
  EXPECT_EQ(View.InteractionMode(), imUser);
  S->MouseMove(View, {}, 10, 10);
  EXPECT_EQ(S->HighlightObject(), Near); // the filter refuses the nearer one
  S->MouseDown(View, mbLeft, {}, 10, 10);
  // The first press answered and closed the question, so this one must not call back again.
  S->MouseDown(View, mbLeft, {}, 10, 10);
  EXPECT_EQ(Answers, (std::vector<TGeometry*>{Near}));
  EXPECT_EQ(S->Mode(), smOff);
  EXPECT_EQ(S->HighlightObject(), nullptr);
  // Nothing asked: moving gives the mouse back to the navigation mode of the settings.
  S->MouseMove(View, {}, 10, 10);
  EXPECT_EQ(View.InteractionMode(), GeometrySettings().RotationMode);
}

TEST_F(GeoSelectorsTest, DigitisingRefusesSnapsOnOtherClassesAndAnswersWithThePoint) {
  TSelOther* Other = AddPickable<TSelOther>("Other", 100);
  const TPoint Mouse = At(1, 1);
  Other->SnapAt = TMVector{1.1, 1, 0};
  TGeoAskOne* S = StartSingle();
  std::vector<TMVector> Points;
  std::vector<TGeometry*> Entities;
  S->StartDigitisation({stPoint}, &SelOtherClass, nullptr,
                       [&](TObject* Sender, TGeometrySnapType Type, const TMVector& P, TGeometry* G) {
                         EXPECT_EQ(Sender, static_cast<TObject*>(S));
                         EXPECT_EQ(Type, stPoint);
                         Points.push_back(P);
                         Entities.push_back(G);
                       });
  // Only TSelOther itself counts: a plain TSelPickable under the mouse is refused.
  TSelPickable* Plain = AddPickable("Plain", 100);
  // Plain's snap point lies exactly under the mouse while Other's is far off, so the only snap
  // within reach belongs to a refused class.
  Plain->SnapAt = TMVector{1, 1, 0};
  Other->SnapAt = TMVector{500, 500, 0};
  S->MouseMove(View, {}, Mouse.X, Mouse.Y);
  EXPECT_FALSE(View.SnapShowing);
  S->MouseDown(View, mbLeft, {}, Mouse.X, Mouse.Y);
  EXPECT_TRUE(Points.empty());
  // A press without an acceptable snap leaves the question open, so the user can try again.
  EXPECT_EQ(S->Mode(), smDigitise);
  // Now 0.1 from the mouse, which is farther than Plain's point but acceptable. The answer carries
  // the snap point with X = 1.1, not the mouse position with X = 1.
  Other->SnapAt = TMVector{1.1, 1, 0};
  S->MouseMove(View, {}, Mouse.X, Mouse.Y);
  EXPECT_TRUE(View.SnapShowing);
  EXPECT_EQ(S->SnapEntity(), Other);
  S->MouseDown(View, mbLeft, {}, Mouse.X, Mouse.Y);
  ASSERT_EQ(Points.size(), 1u);
  EXPECT_TRUE(NearVector(Points[0], TMVector{1.1, 1, 0}));
  EXPECT_EQ(Entities[0], Other);
  EXPECT_EQ(S->Mode(), smOff);
  EXPECT_FALSE(View.SnapShowing);
}

TEST_F(GeoSelectorsTest, FirstEscAbandonsTheQuestionAndTheSecondFinishes) {
  TGeoAskOne* S = StartSingle();
  S->StartSelection(&SelPickableClass, nullptr, [](TGeometry*) {});
  uint16_t Key = KeyEscape;
  // The first Esc only drops the question: the selector stays installed in the view and could be
  // asked another.
  S->KeyDown(Key, {});
  EXPECT_EQ(S->Mode(), smOff);
  EXPECT_FALSE(S->FinishedWithMe());
  EXPECT_EQ(View.EditorInterface(), static_cast<IEditorInterface*>(S));
  S->KeyDown(Key, {});
  EXPECT_TRUE(S->FinishedWithMe());
  EXPECT_EQ(View.EditorInterface(), nullptr);
}

TEST_F(GeoSelectorsTest, UndoFinishesASelectorEvenWithAQuestionPending) {
  TGeoAskOne* S = StartSingle();
  S->StartSelection(&SelPickableClass, nullptr, [](TGeometry*) {});
  // Sent through the document, as a real undo would be. Unlike Esc, one message is enough to
  // finish the selector, question or not.
  Doc.DispatchMessage(std::make_unique<TGeoBeforeUndo>());
  EXPECT_TRUE(S->FinishedWithMe());
}

TEST_F(GeoSelectorsTest, AnEntityDeletedWhileSelectingLeavesThePickedSet) {
  TSelPickable* A = AddPickable("A", 10);
  TSelPickable* B = AddPickable("B", 100);
  TGeoPickSome* S = StartMulti();
  S->AddGeometry(B);
  S->AddGeometry(A);
  // Makes A the highlighted entity as well as a picked one, so the deletion has to clear both
  // references.
  S->MouseMove(View, {}, 10, 10);
  ASSERT_EQ(S->HighlightObject(), A);
  const int Changes = S->Changes;
  // The selector must let go of A here, because a later Draw would otherwise use a deleted entity.
  // The test itself no longer dereferences A either.
  Doc.Delete(A);
  EXPECT_EQ(S->Picked(), (std::vector<TGeometry*>{B}));
  EXPECT_EQ(S->HighlightObject(), nullptr);
  EXPECT_EQ(S->Changes, Changes + 1);
  S->Drawn.clear();
  S->Draw(static_cast<IGraphics&>(View));
  EXPECT_EQ(S->Drawn, (std::vector<TGeometry*>{B}));
}

} // namespace
