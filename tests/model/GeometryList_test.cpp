/*
 * Drives a geometry list through its public calls and checks what it leaves behind: entity names
 * and order, ownership, selection, messages, redraws and drawn lines. Most tests use a recording
 * list, whose message and redraw records they clear after building the contents, so that later
 * checks see just the step under test. Entities, operations and event handlers write into one
 * shared delivery log, which shows the order in which a message reached them. Updates tie much of
 * this together: changes made between BeginUpdate and EndUpdate collect, and the outermost end
 * updates the entities, notifies and redraws.
 */
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "foundation/PlatformServices.h"
#include "foundation/TestSupport.h"
#include "model/ModelFixtures.h"
#include "script/MacroFile.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

// Every test starts with the test entity classes registered and an empty delivery log. The log
// outlives a single test, so without the clearing here entries of an earlier test would show up in
// the next one's comparison.
class GeometryListTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestEntityClasses();
    DeliveryLog().clear();
  }
  std::vector<std::string> Names(const TGeometryList& L) {
    std::vector<std::string> N;
    for (TGeometry* G : L) N.push_back(G->GetName());
    return N;
  }
};

// An operation that records the messages it receives.
class TLoggingOperation : public TGeometryFrameObject {
public:
  // Sets the owner directly, so the list does not own the operation yet. An operation made on the
  // stack must therefore not be finished, since Finish hands it to the list to be freed.
  explicit TLoggingOperation(TGeometryList* AList) { FOwner = AList; }
  void HandleMessage(TGeoMessage& M) override { DeliveryLog().push_back("operation:" + M.ClassName()); }
  ~TLoggingOperation() override { ++Destroyed; }
  // Shared by all tests of the process and also raised by operations on the stack, so a test that
  // counts destructions sets it back to zero first.
  static inline int Destroyed = 0;
};

} // namespace

// A taken name gets the next free number and keeps its own letter case: the second "A" becomes
// "A1", and "a1", which then clashes with "A1", becomes "a2". Adding a null entity returns null
// and leaves the count at 4.
TEST_F(GeometryListTest, AddingNamesUniquelyIgnoringCaseAndLeavesUnnamedAlone) {
  TRecordingList L;
  AddEntity(L, "A");
  AddEntity(L, "A");
  EXPECT_EQ(Names(L), (std::vector<std::string>{"A", "A1"}));
  AddEntity(L, "a1");
  EXPECT_EQ(L.Last()->GetName(), "a2");
  AddEntity(L, "");
  EXPECT_EQ(L.Last()->GetName(), "");
  EXPECT_FALSE(L.Last()->HasName());
  EXPECT_EQ(L.Last()->GetTreeName(), "unnamed");
  EXPECT_EQ(L.Add(nullptr), nullptr);
  EXPECT_EQ(L.Count(), 4);
  // Every entity belongs to the list it was added to.
  for (TGeometry* G : L) EXPECT_EQ(G->Owner(), &L);
}

// Each Assign puts the entities in the reverse of their source order, so A, B, C arrives as C, B,
// A and a second Assign turns it round again. Nothing is selected between the two, so the move
// also relies on the copies arriving selected.
TEST_F(GeometryListTest, CopyingReversesTheOrderAndAMoveRestoresIt) {
  TRecordingList Source, Target, Back;
  for (const char* N : {"A", "B", "C"}) AddEntity(Source, N)->SetSelected(true);
  Target.Assign(Source, gcmCopySelected, false);
  EXPECT_EQ(Names(Target), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(Source.Count(), 3);
  for (TGeometry* G : Target) EXPECT_EQ(G->Owner(), &Target);
  // Count with a class name counts recorded messages, while Count without an argument gives the
  // number of entities. Both forms are used side by side in these tests.
  EXPECT_EQ(Target.Count("TGeoPostCopyMessage"), 1);

  Back.Assign(Target, gcmMoveSelected, false);
  EXPECT_EQ(Names(Back), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Target.Count(), 0);
  EXPECT_EQ(Back.Count("TGeoPostPasteMessage"), 1);
}

TEST_F(GeometryListTest, CopyingSkipsUnselectedAndUncopyableEntities) {
  TRecordingList Source, Target;
  AddEntity(Source, "A")->SetSelected(true);
  AddEntity(Source, "B");
  TPointEntity* C = AddEntity(Source, "C");
  C->FStyle.Exclude(gsCopy);
  C->SetSelected(true);
  Target.Assign(Source, gcmCopySelected, false);
  EXPECT_EQ(Names(Target), (std::vector<std::string>{"A"}));
  // C stays out even when everything is copied, because it lacks gsCopy. The result holds a single
  // "A", so the copy from the first Assign is gone; had it stayed, the new one would have been
  // renamed "A1".
  Target.Assign(Source, gcmCopyAll, true);
  EXPECT_EQ(Names(Target), (std::vector<std::string>{"B", "A"}));
}

// The inner EndUpdate just lowers the nesting. The outer one sends one list change for both
// additions and redraws once; when the selection alone changed, it sends one selection change for
// both entities instead.
TEST_F(GeometryListTest, NestedUpdatesNotifyAndRedrawOnceAtTheOutermostEnd) {
  TRecordingList L;
  L.BeginUpdate({});
  L.BeginUpdate({});
  AddEntity(L, "A");
  AddEntity(L, "B");
  L.EndUpdate(false);
  EXPECT_TRUE(L.Messages.empty());
  EXPECT_EQ(L.Redraws, 0);
  L.EndUpdate(false);
  EXPECT_EQ(L.Messages, (std::vector<std::string>{"TGeoListChange"}));
  EXPECT_EQ(L.Redraws, 1);

  // Without a list change the end of an update reports the selection.
  L.Messages.clear();
  L.BeginUpdate({});
  L.GetObject(0)->SetSelected(true);
  L.GetObject(1)->SetSelected(true);
  L.EndUpdate(false);
  EXPECT_EQ(L.Messages, (std::vector<std::string>{"TGeoSelectionChange"}));
  EXPECT_EQ(L.Redraws, 2);
}

TEST_F(GeometryListTest, EndUpdateWithoutBeginRaises) {
  TRecordingList L;
  ExpectMessage("TGeometryList.EndUpdate - TGeometryList is not Updating", [&] { L.EndUpdate(false); });
  L.BeginUpdate({});
  L.EndUpdate(false);
  ExpectMessage("TGeometryList.EndUpdate - TGeometryList is not Updating", [&] { L.EndUpdate(true); });
}

// EndUpdate(true) sends nothing and does not redraw, but the list change stays pending. The next
// change outside an update, here a selection, then goes out as TGeoListChange in place of a
// selection message.
TEST_F(GeometryListTest, SuppressedRefreshKeepsTheListChangeForLater) {
  TRecordingList L;
  L.BeginUpdate({});
  AddEntity(L, "A");
  L.EndUpdate(true);
  EXPECT_TRUE(L.Messages.empty());
  EXPECT_EQ(L.Redraws, 0);
  L.GetObject(0)->SetSelected(true);
  EXPECT_EQ(L.Messages, (std::vector<std::string>{"TGeoListChange"}));
}

TEST_F(GeometryListTest, EveryEntityIsUpdatedOnceAtTheEndOfTheOutermostUpdate) {
  TRecordingList L;
  L.BeginUpdate({});
  TPointEntity* A = AddEntity(L, "A");
  // The change is merely noted while the update is open, which is why the counter is still 0 on
  // the next line and rises to 1 at the outermost end, although both the adding and this call
  // asked for an update.
  A->GeometryChange(true);
  EXPECT_EQ(A->Updates, 0);
  L.EndUpdate(false);
  EXPECT_EQ(A->Updates, 1);
  EXPECT_FALSE(A->Invalidated());
  // Inside the update the entity sent no change message of its own.
  EXPECT_EQ(L.Count("TGeoGeometryChange"), 0);
}

// An entity that writes its name when it updates and may invalidate another one (by name) then.
class TChainedEntity : public TPointEntity {
public:
  // Name of the entity to invalidate during the update. A name that the list does not hold finds
  // no entity, and nothing is invalidated.
  std::string InvalidatesOnUpdate;

protected:
  void DoUpdate() override {
    TPointEntity::DoUpdate();
    DeliveryLog().push_back(GetName());
    // The entity's own update and its log entry come first, so the log shows the order of the
    // visits before any effect on another entity. The owner test covers an entity that is in no
    // list.
    if (FOwner != nullptr)
      if (TGeometry* G = FOwner->GetObjectByName(InvalidatesOnUpdate)) G->Invalidate();
  }
};

// The update at the end of an update visits the invalidated entities in list order, as a pass
// over all of them would, whether many or few were invalidated: one invalidated by an earlier
// one's update on the way is updated in the same pass, one before it in the next, and one busy
// with the mouse once it is free again.
TEST_F(GeometryListTest, TheEndOfAnUpdateUpdatesTheInvalidatedEntitiesInListOrder) {
  TRecordingList L;
  std::vector<TChainedEntity*> E;
  L.BeginUpdate({});
  for (int I = 0; I < 200; ++I) {
    auto Entity = std::make_unique<TChainedEntity>();
    Entity->SetName("E" + std::to_string(I));
    Entity->AddPoint(I, 0, 0);
    Entity->AddPoint(I, 1, 0);
    E.push_back(static_cast<TChainedEntity*>(L.Add(std::move(Entity))));
  }
  L.EndUpdate(false);
  ASSERT_EQ(DeliveryLog().size(), 200u);
  EXPECT_EQ(DeliveryLog().front(), "E0");
  EXPECT_EQ(DeliveryLog().back(), "E199");
  for (TChainedEntity* Each : E) ASSERT_FALSE(Each->Invalidated());

  // An empty update is enough to make the list update whatever is still invalidated. The log is
  // cleared first and returned as a copy, so each result holds the visits of that one pass.
  auto Pass = [&L] {
    DeliveryLog().clear();
    L.BeginUpdate({});
    L.EndUpdate(false);
    return DeliveryLog();
  };
  E[20]->InvalidatesOnUpdate = "E170";
  E[90]->InvalidatesOnUpdate = "E5";
  E[60]->SetState(TGeomStates{gsMouseDown});
  // Invalidated out of list order on purpose. E20 invalidates E170, which lies ahead and joins
  // this pass; E60 is skipped while the mouse is down; E90 invalidates E5, which was already
  // passed and waits. That gives E20, E90, E150, E170, then E5 and E60 in the next pass.
  for (int I : {150, 20, 60, 90}) E[I]->Invalidate();
  EXPECT_EQ(Pass(), (std::vector<std::string>{"E20", "E90", "E150", "E170"}));
  EXPECT_TRUE(E[5]->Invalidated());
  EXPECT_TRUE(E[60]->Invalidated());
  E[60]->SetState(TGeomStates{});
  EXPECT_EQ(Pass(), (std::vector<std::string>{"E5", "E60"}));
  EXPECT_EQ(Pass(), std::vector<std::string>{});

  // Half of them at once (every entity is visited then), in the same way.
  E[21]->InvalidatesOnUpdate = "E170";
  E[91]->InvalidatesOnUpdate = "E4";
  // Goes downwards through the odd indexes, so that a list that updated in the order of
  // invalidation would fail. E21 brings in E170, which follows E169 in the expected log, while E91
  // invalidates E4 behind the pass, leaving it for the last one.
  for (int I = 199; I >= 0; I -= 2) E[I]->Invalidate();
  std::vector<std::string> Expected;
  for (int I = 1; I < 200; I += 2) {
    Expected.push_back("E" + std::to_string(I));
    if (I == 169) Expected.push_back("E170");
  }
  EXPECT_EQ(Pass(), Expected);
  for (int I = 0; I < 200; ++I) EXPECT_EQ(E[I]->Invalidated(), I == 4) << I;
  EXPECT_EQ(Pass(), std::vector<std::string>{"E4"});
}

TEST_F(GeometryListTest, UpdatesShowTheBusyCursorUntilTheOutermostEnd) {
  TRecordingList L;
  L.BeginUpdate({uoShowHourGlass});
  EXPECT_EQ(PlatformServices().ScreenCursor(), TCursorShape::crHourGlass);
  L.EndUpdate(false);
  EXPECT_EQ(PlatformServices().ScreenCursor(), TCursorShape::crDefault);
}

TEST_F(GeometryListTest, MessagesReachEntitiesLastFirstThenTheOperationThenTheEvent) {
  TRecordingList L;
  for (const char* N : {"A", "B", "C"}) AddEntity(L, N)->LogMessages = true;
  L.OnMessage = [](TGeoMessage& M) { DeliveryLog().push_back("event:" + M.ClassName()); };
  TLoggingOperation Operation(&L);
  // Drops whatever was logged while the entities were added, since those already in the list log
  // the messages they receive.
  DeliveryLog().clear();
  // Sending TGeoEditorCreate makes the sender the list's operation editor before the message is
  // passed on, which is why the operation hears its own creation. It comes after the entities and
  // before the event handler.
  Operation.SendMessage(std::make_unique<TGeoEditorCreate>());
  EXPECT_EQ(L.OperationEditor(), &Operation);
  EXPECT_EQ(DeliveryLog(), (std::vector<std::string>{"C:TGeoEditorCreate", "B:TGeoEditorCreate",
                                                    "A:TGeoEditorCreate", "operation:TGeoEditorCreate",
                                                    "event:TGeoEditorCreate"}));
  DeliveryLog().clear();
  L.DispatchMessage(std::make_unique<TGeoContoursChange>());
  // Five entries are three entities, the operation and the event handler, so index 3 is the
  // operation.
  EXPECT_EQ(DeliveryLog().size(), 5u);
  EXPECT_EQ(DeliveryLog()[3], "operation:TGeoContoursChange");
  // Takes the operation out of the list again. It lives on the stack and is destroyed before the
  // list, which would otherwise keep a pointer to it.
  Operation.SendMessage(std::make_unique<TGeoEditorDestroy>());
  EXPECT_EQ(L.OperationEditor(), nullptr);
}

TEST_F(GeometryListTest, MessagesAreStampedWithSenderAndList) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  const TObject* Sender = nullptr;
  const TGeometryList* List = nullptr;
  // The handler copies the two pointers out because the message is handed over to the dispatch and
  // must not be used afterwards.
  L.OnMessage = [&](TGeoMessage& M) {
    Sender = M.Sender;
    List = M.List;
  };
  A->SendMessage(std::make_unique<TGeoContoursChange>());
  EXPECT_EQ(Sender, A);
  EXPECT_EQ(List, &L);
  // Dispatched on the list itself, the message carries the list as its sender; sent through an
  // entity, it carries that entity.
  L.DispatchMessage(std::make_unique<TGeoContoursChange>());
  EXPECT_EQ(Sender, &L);
}

TEST_F(GeometryListTest, MessagesOfAnEntityWithoutListAreDropped) {
  auto Lonely = MakeEntity("A");
  Lonely->LogMessages = true;
  Lonely->SendMessage(std::make_unique<TGeoContoursChange>());
  EXPECT_TRUE(DeliveryLog().empty());
}

TEST_F(GeometryListTest, MessagesWhileClearingAreNotHandled) {
  TRecordingList L;
  // The entity sends a message while it is being freed by Clear.
  class TNoisyEntity : public TPointEntity {
  public:
    // Runs before the base class destructors, so the entity can still send. The list is then in
    // the middle of Clear and must not pass the message on.
    ~TNoisyEntity() override { SendMessage(std::make_unique<TGeoContoursChange>()); }
  };
  L.Add(std::make_unique<TNoisyEntity>());
  AddEntity(L, "B")->LogMessages = true;
  L.Messages.clear();
  L.Clear();
  EXPECT_EQ(L.Count("TGeoContoursChange"), 0);
  EXPECT_EQ(L.Count(), 0);
}

// The purge follows the list change at the end of the update and goes from the last entity to the
// first, so the unnamed one is reported before "Dot". "Kept" collapses to a point as well, but
// gsDoNotPurge holds it in the list.
TEST_F(GeometryListTest, PurgeDeletesEntitiesThatCollapsedToAPoint) {
  TConsoleLines Console;
  TRecordingList L;
  L.BeginUpdate({});
  AddEntity(L, "Full");
  AddEntity(L, "Dot", 1);
  L.Add(MakeEntity("", 1));
  TPointEntity* Kept = AddEntity(L, "Kept", 1);
  Kept->FStyle.Include(gsDoNotPurge);
  L.EndUpdate(false);
  EXPECT_EQ(Names(L), (std::vector<std::string>{"Full", "Kept"}));
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"Purging TPointEntity", "Purging Dot:TPointEntity"}));
  // The list change of the purge itself does not start a second purge: one more list change.
  EXPECT_EQ(L.Count("TGeoListChange"), 2);
}

TEST_F(GeometryListTest, PurgeKeepsInvalidatedEntities) {
  TRecordingList L;
  L.BeginUpdate({});
  TPointEntity* Dot = AddEntity(L, "Dot", 1);
  Dot->SetState(TGeomStates{gsMouseDown}); // a drag keeps it invalidated
  L.EndUpdate(false);
  EXPECT_TRUE(Dot->Invalidated());
  // The same kind of entity is purged in the test above. While it is invalidated it does not ask
  // for a purge, so a drag cannot lose the entity under the mouse.
  EXPECT_FALSE(Dot->RequiresPurge());
  EXPECT_EQ(L.Count(), 1);
}

TEST_F(GeometryListTest, ClipboardEntitiesAreNeverPurged) {
  TRecordingList Clipboard;
  SetGeometryClipboard(&Clipboard);
  TPointEntity* Dot = AddEntity(Clipboard, "Dot", 1);
  Clipboard.DispatchMessage(std::make_unique<TGeoListChange>());
  EXPECT_EQ(Clipboard.Count(), 1);
  EXPECT_FALSE(Dot->RequiresPurge());
  // The clipboard is a global pointer to a local list, so it must be reset before that list goes
  // out of scope.
  SetGeometryClipboard(nullptr);
}

TEST_F(GeometryListTest, ClearSelectionAnnouncesAndDeletesOnlyWithASelection) {
  TRecordingList L;
  AddEntity(L, "A");
  AddEntity(L, "B");
  AddEntity(L, "C");
  L.Messages.clear();
  L.ClearSelection();
  EXPECT_TRUE(L.Messages.empty());
  L.GetObject(0)->SetSelected(true);
  L.GetObject(2)->SetSelected(true);
  L.Messages.clear();
  // The announcement comes first, while the selected entities are still in the list, and the list
  // change comes last. With no selection the call sends nothing at all.
  L.ClearSelection();
  EXPECT_EQ(Names(L), (std::vector<std::string>{"B"}));
  ASSERT_FALSE(L.Messages.empty());
  EXPECT_EQ(L.Messages.front(), "TGeoClearingSelection");
  EXPECT_EQ(L.Messages.back(), "TGeoListChange");
}

TEST_F(GeometryListTest, SelectShowsAHiddenEntityAndDeselectsTheOthers) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  A->SetSelected(true);
  B->SetVisible(vmHide);
  L.Messages.clear();
  L.Select("b");
  EXPECT_FALSE(A->Selected());
  EXPECT_TRUE(B->Selected());
  EXPECT_EQ(B->Visible(), vmShow);
  // Deselecting A, showing B and selecting B are three changes that go out as one message.
  EXPECT_EQ(L.Messages.size(), 1u);
  EXPECT_EQ(L.SelectObject(), B);
}

TEST_F(GeometryListTest, SelectClassLeavesEntitiesWithoutDataAlone) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* NoData = AddEntity(L, "NoData");
  // Marks the entity as having no data, so both selecting calls pass it by and it keeps the
  // selection it was given, whichever class is asked for.
  NoData->HasData = false;
  NoData->SetSelected(true);
  L.Add(std::make_unique<TSurfaceEntity>())->SetSelected(true);
  L.SelectClass(&PointEntityClass);
  EXPECT_TRUE(A->Selected());
  EXPECT_TRUE(NoData->Selected());
  EXPECT_FALSE(L.Last()->Selected());
  L.SelectDataClass("TSurfaceEntity");
  EXPECT_FALSE(A->Selected());
  EXPECT_TRUE(L.Last()->Selected());
  EXPECT_TRUE(NoData->Selected());
}

TEST_F(GeometryListTest, ANewEditObjectIsTheOnlySelectedEntity) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  TPointEntity* C = AddEntity(L, "C");
  A->SetSelected(true);
  B->SetSelected(true);
  L.SetEditObject(C);
  EXPECT_EQ(L.EditObject(), C);
  EXPECT_TRUE(C->Editing());
  EXPECT_TRUE(C->Selected());
  EXPECT_FALSE(A->Selected());
  EXPECT_FALSE(B->Selected());
  // An entity that cannot be edited is refused; nil ends the editing.
  C->FStyle.Exclude(gsEdit);
  A->FStyle.Exclude(gsEdit);
  // The refusal depends on the style of the new entity, so C stays the edit object although it has
  // lost gsEdit too. Ending the editing with null does not need the style either.
  L.SetEditObject(A);
  EXPECT_EQ(L.EditObject(), C);
  L.SetEditObject(nullptr);
  EXPECT_FALSE(C->Editing());
  EXPECT_EQ(L.EditObject(), nullptr);
}

TEST_F(GeometryListTest, DeletingTheEditOrHighlightObjectForgetsIt) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  L.SetEditObject(A);
  L.SetHighlightObject(B);
  // Deleting frees the entity, so the list must drop its edit and highlight pointers at the same
  // time or they would point to freed memory.
  L.Delete(A);
  L.Delete(B);
  EXPECT_EQ(L.EditObject(), nullptr);
  EXPECT_EQ(L.HighlightObject(), nullptr);
  EXPECT_EQ(L.Count(), 0);
}

TEST_F(GeometryListTest, ClearForgetsTheHighlightObjectEvenInsideAnUpdate) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  L.BeginUpdate({});
  L.SetHighlightObject(A);
  L.Clear();
  L.EndUpdate(false);
  EXPECT_EQ(L.HighlightObject(), nullptr);
  L.ClearHighlightObject(); // nothing left to reach
}

TEST_F(GeometryListTest, RemoveHandsTheEntityBackWithoutNotification) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  L.Messages.clear();
  // Ownership passes to the caller, and Taken keeps A alive for the rest of the test. The second
  // Remove is therefore given a valid entity that is no longer in the list, and returns null.
  std::unique_ptr<TGeometry> Taken = L.Remove(A);
  EXPECT_EQ(Taken.get(), A);
  EXPECT_EQ(L.Count(), 0);
  EXPECT_TRUE(L.Messages.empty());
  EXPECT_EQ(L.Remove(A), nullptr);
}

TEST_F(GeometryListTest, MoveIndexReordersAndReportsAListChange) {
  TRecordingList L;
  AddEntity(L, "A");
  AddEntity(L, "B");
  TPointEntity* C = AddEntity(L, "C");
  L.Messages.clear();
  L.MoveIndex(0, C);
  EXPECT_EQ(Names(L), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(L.Messages, (std::vector<std::string>{"TGeoListChange"}));
  // An index beyond the end puts the entity last: C, A, B becomes A, B, C.
  L.MoveIndex(99, C);
  EXPECT_EQ(Names(L), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(GeometryListTest, LookupsIgnoreCase) {
  TRecordingList L;
  AddEntity(L, "Hull");
  EXPECT_EQ(L.IndexOf("HULL"), 0);
  EXPECT_EQ(L.GetObjectByName("hull"), L.First());
  EXPECT_EQ(L.GetObjectByName(""), nullptr);
  EXPECT_EQ(L.GetObjectByName("Deck"), nullptr);
  EXPECT_TRUE(L.Contains(&PointEntityClass));
  EXPECT_FALSE(L.Contains(&SurfaceEntityClass));
}

TEST_F(GeometryListTest, EnumerationVisitsEntitiesAppendedMeanwhile) {
  TRecordingList L;
  AddEntity(L, "A");
  int Visited = 0;
  for (TGeometry* G : L) {
    ++Visited;
    // Adds while the loop runs: the first two visits see counts 1 and 2 and each append an entity,
    // the third sees 3 and stops adding. A loop with its end fixed at the start would visit one
    // entity.
    if (L.Count() < 3) AddEntity(L, G->GetName());
  }
  EXPECT_EQ(Visited, 3);
  // Starts at -1, before the first entity, because MoveNext advances before it is used; three
  // entities give three steps.
  TGeometryEnumerator E(&L, -1);
  int Steps = 0;
  while (E.MoveNext()) ++Steps;
  EXPECT_EQ(Steps, 3);
}

TEST_F(GeometryListTest, TransformMovesSelectedEntitiesAndLeavesNetworkNodesToTheHook) {
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* Node = AddEntity(L, "Node");
  TPointEntity* Still = AddEntity(L, "Still");
  Node->FStyle.Include(gsHasCrossnet);
  A->SetSelected(true);
  Node->SetSelected(true);
  int HookCalls = 0;
  SetTransformTopologyHook([&](TGeometryList& List, const TMMatrix&) {
    EXPECT_EQ(&List, &L);
    ++HookCalls;
  });
  const TMMatrix Move = TranslationMatrix(10, 0, 0);
  L.Transform(Move, false);
  // The hook is global and captures locals of this test by reference, so it has to be removed
  // before they go. As this hook moves nothing, Node stays at 0.
  SetTransformTopologyHook(nullptr);
  EXPECT_EQ(HookCalls, 1);
  EXPECT_DOUBLE_EQ(A->GetPointObject(0)->X, 10);
  EXPECT_DOUBLE_EQ(Node->GetPointObject(0)->X, 0);
  EXPECT_DOUBLE_EQ(Still->GetPointObject(0)->X, 0);
  // The undo record of the moved entity was asked for before the change.
  EXPECT_EQ(L.Undone, (std::vector<std::string>{"A"}));

  // Copying: the clones are added and moved, the originals stay.
  Node->SetSelected(false);
  // Just A is selected now. It stays at 10 and its clone, added last as "A1", moves from 10 to 20,
  // so three entities become four.
  L.Transform(Move, true);
  ASSERT_EQ(L.Count(), 4);
  EXPECT_DOUBLE_EQ(A->GetPointObject(0)->X, 10);
  EXPECT_DOUBLE_EQ(static_cast<TPointEntity*>(L.Last())->GetPointObject(0)->X, 20);
  EXPECT_EQ(L.Last()->GetName(), "A1");
}

// A transformation that would carry a selected entity beyond the largest number, or that holds
// no finite numbers itself, is refused before anything moves, copies or asks for undo records.
TEST_F(GeometryListTest, ATransformationThatWouldOverflowIsRefusedAndNothingMoves) {
  const double Inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* Name;
    TMMatrix Matrix;
    const char* Message;
  } Cases[] = {
      {"move", TranslationMatrix(1.7e308, 0, 0), "the transformation would carry Far beyond the largest number"},
      {"scale", ScaleMatrix(1e300, 1e300, 1e300), "the transformation would carry Far beyond the largest number"},
      {"infinite", TranslationMatrix(Inf, 0, 0), "the transformation is not made of finite numbers"},
  };
  for (const auto& Case : Cases)
    for (const bool Copy : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (Copy ? " copy" : ""));
      TRecordingList L;
      TPointEntity* Near = AddEntity(L, "Near");
      TPointEntity* Far = AddEntity(L, "Far");
      // The far point makes the sums overflow: 1e308 + 1.7e308 is 2.7e308, above the largest
      // double of about 1.8e308. Near would still fit and comes first in the list, so a check made
      // entity by entity during the move would have shifted it before Far was refused.
      Far->GetPointObject(1)->X = 1e308;
      Far->Invalidate();
      Near->SetSelected(true);
      Far->SetSelected(true);
      ExpectMessage(Case.Message, [&] { L.Transform(Case.Matrix, Copy); });
      EXPECT_EQ(L.Count(), 2);
      EXPECT_DOUBLE_EQ(Near->GetPointObject(1)->X, 1);
      EXPECT_DOUBLE_EQ(Far->GetPointObject(1)->X, 1e308);
      EXPECT_TRUE(L.Undone.empty());
    }
}

TEST_F(GeometryListTest, FinishedOperationsAreFreedWhenIdleOrWithTheList) {
  TLoggingOperation::Destroyed = 0;
  {
    TRecordingList L;
    // Made with a plain new because Finish hands the operation to the list. After FreeEditors the
    // pointer is no longer valid; the second operation below is left for the list's destructor,
    // which brings the count to 2.
    auto* First = new TLoggingOperation(&L);
    First->Finish();
    First->Finish(); // once only
    EXPECT_EQ(L.FinishedEditorCount(), 1);
    EXPECT_TRUE(First->FinishedWithMe());
    L.FreeEditors();
    EXPECT_EQ(TLoggingOperation::Destroyed, 1);
    EXPECT_EQ(L.FinishedEditorCount(), 0);
    (new TLoggingOperation(&L))->Finish();
  }
  EXPECT_EQ(TLoggingOperation::Destroyed, 2);
}

TEST_F(GeometryListTest, DrawingPassesDrawSelectedEntitiesLast) {
  RecordingGraphics View;
  TRecordingList L;
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  A->SetSelected(true);
  L.Draw(View);
  ASSERT_EQ(View.Count(RecordingGraphics::kLine), 2);
  // A is first in the list but drawn second, since unselected entities are drawn before selected
  // ones. Afterwards the line colour is back at the normal draw colour.
  EXPECT_EQ(View.Items[0].Color, GeometrySettings().DrawColor);   // B, unselected
  EXPECT_EQ(View.Items[1].Color, GeometrySettings().SelectColor); // A, selected, on top
  EXPECT_EQ(View.GetLineColor(), GeometrySettings().DrawColor);
  EXPECT_EQ(B->Draws, 1);
  L.SetDrawingModel(false);
  L.Draw(View);
  EXPECT_EQ(B->Draws, 1);
}

TEST_F(GeometryListTest, PreviewDrawingShowsBoxesBeyondFiveHundredEntities) {
  RecordingGraphics View;
  TRecordingList L;
  L.BeginUpdate({});
  for (int I = 0; I < 500; ++I) L.Add(MakeEntity(""));
  L.EndUpdate(true);
  auto* First = static_cast<TPointEntity*>(L.First());
  // Exactly 500 entities still draw their own preview, which records no lines here. One more
  // switches the whole list to boxes of 12 edges, so 501 entities give 6012 lines and the first
  // entity's preview counter stays at 1.
  L.PreviewDraw(View);
  EXPECT_EQ(First->PreviewDraws, 1);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 0);
  L.Add(MakeEntity(""));
  L.PreviewDraw(View);
  EXPECT_EQ(First->PreviewDraws, 1);
  EXPECT_EQ(View.Count(RecordingGraphics::kLine), 501 * 12);
}

TEST_F(GeometryListTest, ProcessValueNamesTheBadText) {
  TRecordingList L;
  TMacroFile Macro;
  EXPECT_DOUBLE_EQ(L.ProcessValue("2.5", Macro), 2.5);
  EXPECT_NE(MessageOf([&] { L.ProcessValue("abc", Macro); }).find("Unable to convert abc to number"),
            std::string::npos);
}

namespace {

// An entity that does nothing on the list-wide notices and says so.
class TQuietEntity : public TPointEntity {
public:
  bool ActsOnListNotices() const override { return false; }
};

} // namespace

// The notices of list, selection, entity and undo changes reach the entities that act on them,
// last one first as the list goes (also after one of them moved, and while one deletes another),
// and never those that said they do nothing on them; other messages still reach every entity.
TEST_F(GeometryListTest, ListNoticesReachOnlyTheEntitiesThatActOnThemInReverseListOrder) {
  TGeometryList L;
  std::vector<TPointEntity*> E;
  for (const char* Name : {"A", "q1", "B", "q2", "C"}) {
    std::unique_ptr<TPointEntity> Entity;
    // The first letter of the name picks the class, so q1 and q2 sit between entities that do act
    // on the notices.
    if (Name[0] == 'q')
      Entity = std::make_unique<TQuietEntity>();
    else
      Entity = std::make_unique<TPointEntity>();
    Entity->AddPoint(0, 0, 0);
    Entity->AddPoint(1, 1, 1);
    Entity->SetName(Name);
    Entity->LogMessages = true;
    E.push_back(static_cast<TPointEntity*>(L.Add(std::move(Entity))));
  }
  auto Heard = [&L](std::unique_ptr<TGeoMessage> M) {
    DeliveryLog().clear();
    L.DispatchMessage(std::move(M));
    return DeliveryLog();
  };
  using TLog = std::vector<std::string>;
  EXPECT_EQ(Heard(std::make_unique<TGeoListChange>()), (TLog{"C:TGeoListChange", "B:TGeoListChange", "A:TGeoListChange"}));
  using TMake = std::unique_ptr<TGeoMessage> (*)();
  // Each entry is a function and not a message, because a dispatch uses up the message it is
  // given. The plus sign turns the lambda into a plain function pointer, so that all four share
  // one type.
  for (TMake Make : {+[]() -> std::unique_ptr<TGeoMessage> { return std::make_unique<TGeoSelectionChange>(); },
                     +[]() -> std::unique_ptr<TGeoMessage> { return std::make_unique<TGeoGeometryChange>(); },
                     +[]() -> std::unique_ptr<TGeoMessage> { return std::make_unique<TGeoBeforeUndo>(); },
                     +[]() -> std::unique_ptr<TGeoMessage> { return std::make_unique<TGeoBeforeRedo>(); }}) {
    std::unique_ptr<TGeoMessage> Notice = Make();
    // Read before the move, after which Notice is null.
    const std::string Kind = Notice->ClassName();
    EXPECT_EQ(Heard(std::move(Notice)), (TLog{"C:" + Kind, "B:" + Kind, "A:" + Kind}));
  }
  // Any other message goes to every entity, as before.
  EXPECT_EQ(Heard(std::make_unique<TGeoContoursChange>()),
            (TLog{"C:TGeoContoursChange", "q2:TGeoContoursChange", "B:TGeoContoursChange", "q1:TGeoContoursChange",
                  "A:TGeoContoursChange"}));

  // C moves to the front: the notices follow the list's new order.
  L.MoveIndex(0, E[4]);
  // The list is now C, A, q1, B, q2, which gives B, A, C when read from the end without the quiet
  // ones.
  EXPECT_EQ(Heard(std::make_unique<TGeoSelectionChange>()),
            (TLog{"B:TGeoSelectionChange", "A:TGeoSelectionChange", "C:TGeoSelectionChange"}));
  // A quiet entity moved changes nothing; one deleted and one added are left out and taken in.
  L.MoveIndex(0, E[3]);
  // With q2 moved to the front and B deleted, the list is q2, C, A, q1. D joins at the end, so the
  // notices go to D, A, C. E[2] must not be used from here on.
  L.Delete(E[2]);
  auto D = std::make_unique<TPointEntity>();
  D->AddPoint(0, 0, 0);
  D->AddPoint(1, 0, 0);
  D->SetName("D");
  D->LogMessages = true;
  L.Add(std::move(D));
  EXPECT_EQ(Heard(std::make_unique<TGeoSelectionChange>()),
            (TLog{"D:TGeoSelectionChange", "A:TGeoSelectionChange", "C:TGeoSelectionChange"}));
}
