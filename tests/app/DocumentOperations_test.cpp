/*
 * Runs the document commands on a TGeometryInterface filled with small test entities and checks
 * what happens to the selection, the entities and the message list. The fixture sets up class
 * registration, empty registries and headless platform services before each test, and a test then
 * adds entities, flips their selected flags and calls one free function. Registered tests and
 * operations live in registries outside the document, so they are cleared both before and after
 * each test. The hull tests go further: what was registered decides which operation comes back,
 * and a refusal shows in Headless.Messages.
 */
#include "app/DocumentOperations.h"
#include "app/DocumentRoutines.h"

#include "controls/ActionSetsFixture.h"
#include "controls/ZtActionSets.h"
#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "foundation/PlatformServices.h"
#include "model/GUnknown.h"
#include "model/document/GeometryInterface.h"
#include "transform/GeoHullTransformation.h"
#include "view3d/contracts/EditorInterface.h"

#include <gtest/gtest.h>

#include <memory>

namespace hulvane::testing {
namespace {

// An entity whose style the test decides; it records the keys it receives as the running editor.
class TStyledBlock : public TGeoUnknown {
public:
  static constexpr TClassDescriptor ClassInfo{"TStyledBlock", &TGeoUnknown::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TStyledBlock(bool ATransformable) {
    // gsEdit goes in whatever the argument, so two blocks can differ in gsTransform alone.
    if (ATransformable) FStyle.Include(gsTransform);
    FStyle.Include(gsEdit);
  }
  // Key is a reference but is left as it came, so recording a key does not consume it for the
  // caller.
  void KeyDown(uint16_t& Key, TShiftState) override { Keys.push_back(Key); }
  std::vector<uint16_t> Keys;
};

// Entities named after classes of other subsystems, known here by name alone.
class TGeoCloudPoints : public TGeoUnknown {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCloudPoints", &TGeoUnknown::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};
class TGeoSurface : public TGeoUnknown {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSurface", &TGeoUnknown::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};
class TGeoHullSurface : public TGeoSurface {
public:
  // The parent link is TGeoSurface, not TGeoUnknown, so a search up the descriptors from this
  // class also meets TGeoSurface.
  static constexpr TClassDescriptor ClassInfo{"TGeoHullSurface", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

class DocumentOperationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterGeoUnknown();
    ClearDocumentRegistries();
    SetPlatformServices(&Headless);
  }
  void TearDown() override {
    // Headless is a member of the fixture and dies with it, so the global pointer must let go of
    // it first.
    SetPlatformServices(nullptr);
    // Some tests register lambdas that capture their own locals by reference. Dropping them here
    // keeps a later test from calling into variables that are gone.
    ClearDocumentRegistries();
  }
  // Builds a T from the trailing arguments, names it, hands ownership to the document and sets the
  // selection on the added entity. The returned pointer is borrowed: it dangles as soon as the
  // document deletes the entity, which DeleteSelection does.
  template <class T, class... A>
  T* Add(const std::string& AName, bool ASelected, A&&... AArguments) {
    auto Entity = std::make_unique<T>(std::forward<A>(AArguments)...);
    Entity->SetObjectname("TKeptBlock");
    Entity->SetName(AName);
    T* Added = static_cast<T*>(Document.Add(std::move(Entity)));
    Added->SetSelected(ASelected);
    return Added;
  }

  // Declared before Document and therefore destroyed after it.
  THeadlessPlatformServices Headless;
  TGeometryInterface Document;
};

// With true the name does not matter; with false it decides, and the two selection views pass
// where an ordinary edit box does not.
TEST_F(DocumentOperationsTest, ClipboardTargets) {
  EXPECT_TRUE(ClipboardTargetQualifies(true, ""));
  EXPECT_TRUE(ClipboardTargetQualifies(false, "SelectionTreeView1"));
  EXPECT_TRUE(ClipboardTargetQualifies(false, "SelectionListView1"));
  EXPECT_FALSE(ClipboardTargetQualifies(false, "Edit1"));
}

// An edited entity takes precedence over the selection: the first call sends it one key and
// removes nothing, although that entity is selected too. Once no entity is edited, the same call
// deletes what is selected.
TEST_F(DocumentOperationsTest, DeleteGoesToTheEditedEntityElseDeletesTheSelection) {
  TStyledBlock* Edited = Add<TStyledBlock>("Pline", true, true);
  Add<TStyledBlock>("Other", false, true);
  Document.SetEditObject(Edited);
  DeleteSelection(Document);
  EXPECT_EQ(Edited->Keys, std::vector<uint16_t>{46});
  EXPECT_EQ(Document.Count(), 2);
  Document.SetEditObject(nullptr);
  // Edited has been selected since it was added. Left so, it would be deleted together with Other,
  // and the last check would compare against a dead pointer.
  Edited->SetSelected(false);
  Document.GetObjectByName("Other")->SetSelected(true);
  DeleteSelection(Document);
  ASSERT_EQ(Document.Count(), 1);
  EXPECT_EQ(Document.GetObject(0), Edited);
}

// With A and B both selected the call changes neither, rather than picking the first; with B
// deselected the same call starts editing on A.
TEST_F(DocumentOperationsTest, ToggleEditingNeedsExactlyOneSelectedEntity) {
  TStyledBlock* A = Add<TStyledBlock>("A", true, true);
  TStyledBlock* B = Add<TStyledBlock>("B", true, true);
  ToggleEditing(Document);
  EXPECT_FALSE(A->Editing());
  EXPECT_FALSE(B->Editing());
  B->SetSelected(false);
  ToggleEditing(Document);
  EXPECT_TRUE(A->Editing());
}

TEST_F(DocumentOperationsTest, ShowAndHideFollowTheSelection) {
  TStyledBlock* A = Add<TStyledBlock>("A", false, true);
  TStyledBlock* B = Add<TStyledBlock>("B", false, true);
  A->SetVisible(vmHide);
  B->SetVisible(vmHide);
  // Nothing selected: every entity shows.
  ShowEntities(Document);
  EXPECT_EQ(A->Visible(), vmShow);
  EXPECT_EQ(B->Visible(), vmShow);
  // With B alone selected, hiding reaches B and leaves A at the vmShow it got from the step
  // before.
  B->SetSelected(true);
  HideEntities(Document);
  EXPECT_EQ(A->Visible(), vmShow);
  EXPECT_EQ(B->Visible(), vmHide);
}

// An empty selection answers false, so the rule is at least one selected entity and none without
// gsTransform. Unselected entities do not count: Fixed stays in the document at the end and the
// answer is true again.
TEST_F(DocumentOperationsTest, TransformingNeedsEverySelectedEntityTransformable) {
  EXPECT_FALSE(CanTransform(Document));
  Add<TStyledBlock>("A", true, true);
  EXPECT_TRUE(CanTransform(Document));
  TStyledBlock* Fixed = Add<TStyledBlock>("B", true, false);
  EXPECT_FALSE(CanTransform(Document));
  Fixed->SetSelected(false);
  EXPECT_TRUE(CanTransform(Document));
}

TEST_F(DocumentOperationsTest, TheHullTransformationIsChosenByTheRegisteredTests) {
  // Nothing registered: nothing happens.
  EXPECT_EQ(HullTransformations(Document), nullptr);
  EXPECT_TRUE(Headless.Messages.empty());
  // Two bare objects that serve by address: the pointer returned tells which registered operation
  // ran.
  TGeometryFrameObject Section, Crossnet;
  // Captured by reference below, so changing a flag later changes the answer of a test that is
  // already registered.
  bool CrossnetHull = false, Midship = false;
  RegisterDocumentTest(CrossnetHullTransformationTest, [&](TGeometryInterface&) { return CrossnetHull; });
  RegisterDocumentTest(HullTransformationTest, [](TGeometryInterface&) { return true; });
  RegisterDocumentTest(HullMidshipTest, [&](TGeometryInterface&) { return Midship; });
  RegisterDocumentOperation(HullTransformationName, [&](TGeometryInterface&) { return &Section; });
  RegisterDocumentOperation(CrossnetHullTransformationName, [&](TGeometryInterface&) { return &Crossnet; });
  // A hull whose parallel middle body cannot be found: the box, and no operation.
  EXPECT_EQ(HullTransformations(Document), nullptr);
  // Exactly one message: the call made before anything was registered added none.
  EXPECT_EQ(Headless.Messages, std::vector<std::string>{NoMidshipMessage});
  Midship = true;
  EXPECT_EQ(HullTransformations(Document), &Section);
  CrossnetHull = true;
  // Midship and the general hull test still answer true here, so the crossnet test wins when both
  // kinds apply.
  EXPECT_EQ(HullTransformations(Document), &Crossnet);
}

// A polyline-list hull of two box sections from Bottom to Bottom + 10, its design draught 5.
TGeoPList* AddBoxHull(TGeometryInterface& ADocument, double ABottom) {
  auto List = std::make_unique<TGeoPList>();
  // Three equal stations make the box 10 long. Each outline runs from the centreline round to its
  // starting point, with Y from -2 to 2, so it is 4 wide and 10 high.
  for (double X : {0.0, 5.0, 10.0}) {
    auto S = std::make_unique<TPolyline>();
    for (const TMVector& P : std::vector<TMVector>{{X, 0, ABottom}, {X, 2, ABottom}, {X, 2, ABottom + 10},
                                                   {X, -2, ABottom + 10}, {X, -2, ABottom}, {X, 0, ABottom}})
      S->Add(P);
    List->PolyList().Add(std::move(S));
  }
  auto* Added = static_cast<TGeoPList*>(ADocument.Add(std::move(List)));
  Added->SetDesignDraught(5);
  // The hull is returned selected, so adding a second one leaves two selected until the caller
  // clears one.
  Added->SetSelected(true);
  return Added;
}

TEST_F(DocumentOperationsTest, TheSectionBasedTransformationStartsOnAHullWhoseMidshipIsFound) {
  RegisterCurveEntityClasses();
  RegisterSectionHullTransformation();
  // A hull floating clear of the water has no section area: no midship, the box, no operation.
  TGeoPList* Dry = AddBoxHull(Document, 20);
  // This box reaches from 20 to 30 while the design draught is 5, so no part of it is immersed.
  EXPECT_EQ(HullTransformations(Document), nullptr);
  EXPECT_EQ(Headless.Messages, std::vector<std::string>{NoMidshipMessage});
  Dry->SetSelected(false);
  // Emptied so that the checks below see new messages alone.
  Headless.Messages.clear();
  // Two hulls selected: not transformable, nothing said.
  TGeoPList* Hull = AddBoxHull(Document, 0);
  Dry->SetSelected(true);
  EXPECT_EQ(HullTransformations(Document), nullptr);
  EXPECT_TRUE(Headless.Messages.empty());
  Dry->SetSelected(false);
  TGeometryFrameObject* Made = HullTransformations(Document);
  // The cast proves which kind of operation was made; a null result would stop the test before it
  // is used.
  auto* Operation = dynamic_cast<TGeoHullTransformation*>(Made);
  ASSERT_NE(Operation, nullptr);
  EXPECT_TRUE(Headless.Messages.empty());
  EXPECT_EQ(Operation->States().Count(), 1);
  // Length 10 times breadth 4 times draught 5 gives 200; the 5 above the waterline does not count.
  EXPECT_NEAR(Operation->CurrentState()->Summary().Volume, 10 * 4 * 5, 1e-6);
  // The state works on a geometry of its own, not on the hull in the document.
  EXPECT_NE(&Operation->CurrentState()->Geometry(), Hull);
  Operation->ResetOperation(dfrFinish);
  Document.FreeEditors();
  // The hooks are reached through a returned reference and outlast the test, so they are emptied
  // for whatever runs next.
  HullTransformationAnalysisHooks() = {};
}

// The three answers need different things: a section needs a cloud, a comparison needs a cloud and
// a surface, and making points needs the surface selected. Selecting the cloud as well turns the
// last one off again.
TEST_F(DocumentOperationsTest, CloudPointTestsLookAtTheEntityClasses) {
  EXPECT_FALSE(CreateCloudPointSectionEnabled(Document));
  Add<TGeoCloudPoints>("Cloud", false);
  EXPECT_TRUE(CreateCloudPointSectionEnabled(Document));
  EXPECT_FALSE(CreateCloudPointSurfaceComparisonEnabled(Document));
  TGeoHullSurface* Hull = Add<TGeoHullSurface>("Hull", false);
  EXPECT_TRUE(CreateCloudPointSurfaceComparisonEnabled(Document));
  EXPECT_FALSE(CreateCloudPointsFromSurfaceEnabled(Document));
  Hull->SetSelected(true);
  EXPECT_TRUE(CreateCloudPointsFromSurfaceEnabled(Document));
  Document.GetObjectByName("Cloud")->SetSelected(true);
  EXPECT_FALSE(CreateCloudPointsFromSurfaceEnabled(Document));
}

TEST_F(DocumentOperationsTest, TheDefaultMinibarSets) {
  TFakeListedAction Select("SelectEditAction", "View"), Zoom("ZoomAction", "View"), Pan("PanAction", "View"),
      Rotate("RotateViewAction", "View"), Other("OtherAction", "View");
  const TZtActionListSource Actions{&Select, &Zoom, &Pan, &Rotate, &Other};
  TZtMinibarActionSet Sets;
  Sets.AddActionList(&Actions);
  Sets.RebuildActions();
  // A set left from earlier use: the count of 2 after the setup shows that it was replaced, not
  // added to.
  Sets.ActionSets().Add("Stale");
  DefaultMinibarSetup(Sets);
  ASSERT_EQ(Sets.ActionSets().Count(), 2);
  const TZtActionSet* Selection = Sets.ActionSets().GetActionSet(0);
  EXPECT_EQ(Selection->Name(), "DefaultMinibarSelection");
  ASSERT_EQ(Selection->Count(), 5);
  EXPECT_EQ(Selection->GetAction(0)->Caption(), "SelectEditAction");
  // ZoomAction is at index 2, so one entry stands between it and SelectEditAction.
  EXPECT_EQ(Selection->GetAction(2)->Caption(), "ZoomAction");
  const TZtActionSet* Editing = Sets.ActionSets().GetActionSet(1);
  EXPECT_EQ(Editing->Name(), "DefaultMinibarEditing");
  EXPECT_EQ(Editing->Count(), 3);
  // The flag picks the first name when true and the second when false; a name that no set bears
  // gives null rather than a fallback set.
  EXPECT_EQ(ContextActionSet(Sets, true, "DefaultMinibarEditing", "DefaultMinibarSelection"), Editing);
  EXPECT_EQ(ContextActionSet(Sets, false, "DefaultMinibarEditing", "DefaultMinibarSelection"), Selection);
  EXPECT_EQ(ContextActionSet(Sets, false, "", "Missing"), nullptr);
}

} // namespace
} // namespace hulvane::testing
