/*
 * Checks the dependency graph of nodes: a change invalidates dependants downwards, an update
 * brings ancestors up to date first, and references between nodes are linked, resolved by name or
 * dropped. Most tests add counting nodes to a fake manager that owns them, link them through
 * reference lists or single references, then reset the counters before the step under test.
 * Expectations read those counters, the update log or the manager's information log. References
 * and lists built locally are declared after the manager or the nodes they use, so they go first
 * when a test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/network/CrossnetNode.h"
#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;
using hulvane::testing::CrossnetCurveLikeNode;
using hulvane::testing::CrossnetFakeManager;
using hulvane::testing::CrossnetTestNode;

// Makes Dependant depend on each of Ancestors; linking marks it changed, so tests reset counts after.
void NodeDependsOn(CrossnetTestNode* Dependant, std::initializer_list<CrossnetTestNode*> Ancestors) {
  // The reference list belongs to the dependant, so the link is stored on the dependant's side and
  // its entries follow the order of Ancestors.
  for (CrossnetTestNode* A : Ancestors) Dependant->Refs->Add(A);
}

// Writes the flag and counters directly instead of calling Update, so no DoUpdate runs, no event
// fires and nothing reaches a node's log.
void NodeResetCounts(std::initializer_list<CrossnetTestNode*> Nodes) {
  for (CrossnetTestNode* N : Nodes) {
    N->UpToDate = true;
    N->DoUpdates = 0;
    N->Invalidations = 0;
  }
}

// Each entry is dereferenced, so the list must hold live nodes; call this before any of them is
// deleted.
std::vector<std::string> NodeNames(TCNNodeList& List) {
  std::vector<std::string> Names;
  for (int I = 0; I < List.Count(); ++I) Names.push_back(List.GetNode(I)->Name());
  return Names;
}

// A message that only records who received it.
class NodeProbeMessage : public TCNMessage {};

} // namespace

// With C depending on B and B on A, one change at the top must invalidate each node once, and one
// update asked of the bottom must refresh the whole chain.
TEST(CrossnetNode, ChainChangeGoesDownAndUpdateGoesUpOnce) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  NodeDependsOn(B, {A});
  NodeDependsOn(C, {B});
  NodeResetCounts({A, B, C});
  std::vector<std::string> Log;
  for (auto* N : {A, B, C}) N->Log = &Log;

  A->Change();
  EXPECT_EQ(A->Invalidations, 1);
  EXPECT_EQ(B->Invalidations, 1);
  EXPECT_EQ(C->Invalidations, 1);
  EXPECT_FALSE(B->Updated());
  EXPECT_FALSE(C->Updated());

  C->Update();
  // DoUpdate logs the name, so this order proves that each ancestor was refreshed before the node
  // depending on it, although the request started at C.
  EXPECT_EQ(Log, (std::vector<std::string>{"A", "B", "C"}));
  C->Update();
  // The second Update finds C up to date and runs no DoUpdate, so the log keeps its three entries.
  EXPECT_EQ(Log.size(), 3u);
  EXPECT_EQ(A->DoUpdates + B->DoUpdates + C->DoUpdates, 3);
}

TEST(CrossnetNode, DiamondChangesTheBottomTwiceAndUpdatesTheTopOnce) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  auto* D = M.Add<CrossnetTestNode>("D");
  NodeDependsOn(B, {A});
  NodeDependsOn(C, {A});
  NodeDependsOn(D, {B, C});
  NodeResetCounts({A, B, C, D});

  A->Change();
  // Invalidation is not merged across paths: D is reached once through B and once through C, hence
  // 2. Updating differs, because A is already up to date when the second path asks for it, so its
  // count stays at 1.
  EXPECT_EQ(D->Invalidations, 2);
  EXPECT_FALSE(D->Updated());

  D->Update();
  EXPECT_EQ(A->DoUpdates, 1);
  EXPECT_EQ(B->DoUpdates, 1);
  EXPECT_EQ(C->DoUpdates, 1);
  EXPECT_EQ(D->DoUpdates, 1);
  EXPECT_TRUE(D->Updated());
}

TEST(CrossnetNode, ALinkThatWouldCloseACycleStaysUnresolved) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  NodeDependsOn(B, {A});

  // R is owned by A and aims at B, which already depends on A. Linking would make each an ancestor
  // of the other.
  TCNReference R(A);
  R.SetNode(B);
  EXPECT_FALSE(R.IsReferenced());
  EXPECT_EQ(A->Ancestors().Count(), 0);
  EXPECT_FALSE(A->IsAncestor(B));
  // The refused link still leaves the name behind, which is why Node() can look B up below while
  // IsReferenced() stays false.
  EXPECT_EQ(R.Name(), "B");
  // Resolution by name finds B but cannot link it either.
  EXPECT_EQ(R.Node(), B);
  EXPECT_FALSE(R.IsReferenced());

  // Through a reference list: CanAdd refuses, Add keeps an unresolved entry that validation
  // keeps because its name still resolves; the owner itself is refused too.
  EXPECT_FALSE(A->Refs->CanAdd(B));
  EXPECT_FALSE(A->Refs->CanAdd(A));
  EXPECT_FALSE(B->Refs->CanAdd(A)); // already a direct ancestor
  A->Refs->Add(B);
  A->Refs->Add(A);
  // Add never rejects the entry itself, only the link: both B and A are stored by name, giving a
  // count of 2 with no new dependency.
  EXPECT_EQ(A->Refs->Count(), 2);
  EXPECT_FALSE(A->Refs->GetReference(0)->IsReferenced());
  A->Refs->ValidateReferences();
  EXPECT_EQ(A->Refs->Count(), 2);
  A->Change(); // would never return on a cycle
  // Both relations holding at once would mean a cycle, so at least one must be false.
  EXPECT_FALSE(B->IsDescendant(A) && A->IsDescendant(B));
}

TEST(CrossnetNode, EditBracketsGiveOneChangeAndRefuseNesting) {
  CrossnetFakeManager M;
  auto* C1 = M.Add<CrossnetTestNode>("C1");
  NodeResetCounts({C1});
  C1->BeginEdit();
  C1->Change();
  C1->Change();
  // Changes inside the bracket are held back: two calls give 0 invalidations here and a single one
  // once EndEdit runs.
  EXPECT_EQ(C1->Invalidations, 0);
  ExpectMessage("TCNNode.BeginUpdate(C1) - Already Editing", [&] { C1->BeginEdit(); });
  // The refused second BeginEdit leaves the first bracket open, so one EndEdit is enough to close
  // it.
  EXPECT_TRUE(C1->Editing());
  C1->EndEdit();
  EXPECT_EQ(C1->Invalidations, 1);
  ExpectMessage("TCNNode.EndUpdate(C1) - Not Updating", [&] { C1->EndEdit(); });
  EXPECT_FALSE(C1->Editing());
}

TEST(CrossnetNode, ChangedAndUpdatedEventsFireOnlyInTheirState) {
  // The counters and the node's pointer outlive the manager, whose nodes change as they go.
  int Changed = 0, Updated = 0;
  CrossnetTestNode* A = nullptr;
  CrossnetFakeManager M;
  A = M.Add<CrossnetTestNode>("A");
  NodeResetCounts({A});
  // Change invalidates A first, so Updated() is false when this event is due; Update then sets it
  // to true, which is the state the other event needs.
  A->OnChanged = [&](TCNNode* Sender) {
    EXPECT_EQ(Sender, A);
    ++Changed;
  };
  A->OnUpdated = [&](TCNNode*) { ++Updated; };
  A->Change();
  A->Update();
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(Updated, 1);
  // A plain node is always up to date: its change fires no changed event.
  TCNNode Plain;
  int PlainChanged = 0;
  Plain.OnChanged = [&](TCNNode*) { ++PlainChanged; };
  Plain.Change();
  EXPECT_EQ(PlainChanged, 0);
}

TEST(CrossnetNode, SortHierachyPutsAncestorsFirstAndKeepsUnrelatedOrder) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  auto* X = M.Add<CrossnetTestNode>("X");
  auto* Y = M.Add<CrossnetTestNode>("Y");
  auto* Z = M.Add<CrossnetTestNode>("Z");
  NodeDependsOn(B, {A});
  NodeDependsOn(C, {B});
  // In {B, X, A}, B has to wait for A while X is unrelated and keeps its place before A, giving X,
  // A, B. In the last case C depends on A only through B, which is not in the list, so indirect
  // ancestry must count too: C lands right after A and ahead of Y.
  const struct {
    std::vector<TCNNode*> Input;
    std::vector<std::string> Expected;
  } Cases[] = {{{C, B, A}, {"A", "B", "C"}},
               {{X, Y, Z}, {"X", "Y", "Z"}},
               {{B, X, A}, {"X", "A", "B"}},
               {{A}, {"A"}},
               {{C, X, A, Y}, {"X", "A", "C", "Y"}}};
  for (const auto& Case : Cases) {
    TCNNodeList List;
    for (TCNNode* N : Case.Input) List.Add(N);
    List.SortHierachy();
    EXPECT_EQ(NodeNames(List), Case.Expected);
  }
}

TEST(CrossnetNode, SetIntersectionKeepsTheCommonNodesInOrder) {
  CrossnetTestNode A, B, C;
  TCNNodeList List{&C, &A, &B};
  TCNNodeList Other{&B, &C};
  // The receiving list sets the order: {C, A, B} cut down by {B, C} gives C, B and not B, C.
  List.SetIntersection(Other);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.GetNode(0), &C);
  EXPECT_EQ(List.GetNode(1), &B);
  EXPECT_EQ(List.Copy()->Count(), 2);
  // With two entries the valid indexes are 0 and 1, so 2 is the first one refused.
  ExpectMessage("List index out of bounds (2)", [&] { List.GetNode(2); });
}

TEST(CrossnetNode, DestroyingANodeEmptiesEveryReferenceListAndChangesTheirOwners) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  NodeDependsOn(B, {A});
  NodeDependsOn(C, {A});
  NodeResetCounts({A, B, C});

  // The fake manager takes A out of its store before destroying it, so a lookup by name during the
  // destruction can't find it again. The pointer A must not be used after this.
  M.DeleteNode(A);
  // The entries are removed outright rather than kept as unresolved names.
  EXPECT_EQ(B->Refs->Count(), 0);
  EXPECT_EQ(C->Refs->Count(), 0);
  EXPECT_GT(B->Invalidations, 0);
  EXPECT_GT(C->Invalidations, 0);
  EXPECT_EQ(B->Ancestors().Count(), 0);
  EXPECT_EQ(C->Ancestors().Count(), 0);
}

TEST(CrossnetNode, DestroyingANodeLetsAPlainReferenceGo) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  TCNReference R(B);
  int Messages = 0;
  // Set before linking, so the single message expected below is the total for both linking and
  // deletion.
  R.OnMessage = [&](TCNMessage& Message) {
    EXPECT_EQ(Message.Sender, A);
    ++Messages;
  };
  R.SetNode(A);
  ASSERT_TRUE(R.IsReferenced());
  M.DeleteNode(A);
  EXPECT_EQ(Messages, 1);
  EXPECT_FALSE(R.IsReferenced());
  EXPECT_EQ(R.Node(), nullptr); // the name was cleared with the link
  EXPECT_EQ(B->Ancestors().Count(), 0);
}

TEST(CrossnetNode, MessagesGoOneLevelToTheReferencesOfTheSender) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  // The constructor takes the owner and SetNode the target: AtoB is held by B and points at A, so
  // messages sent by A arrive there.
  TCNReference AtoB(B), BtoC(C);
  AtoB.SetNode(A);
  BtoC.SetNode(B);
  int ToB = 0, ToC = 0;
  AtoB.OnMessage = [&](TCNMessage&) { ++ToB; };
  BtoC.OnMessage = [&](TCNMessage&) { ++ToC; };
  A->SendMessage(std::make_unique<NodeProbeMessage>());
  EXPECT_EQ(ToB, 1);
  // B receives the message but does not pass it on, unlike a change, which travels through the
  // whole chain.
  EXPECT_EQ(ToC, 0);
  EXPECT_TRUE(AtoB.IsReferenced()); // only a delete message unlinks
}

TEST(CrossnetNode, ReferencesFollowARenamedTarget) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  TCNReference Linked(B), Unresolved(B);
  Linked.SetNode(A);
  Unresolved.SetName("Q");
  EXPECT_FALSE(Unresolved.IsReferenced());
  A->SetName("A2");
  // A linked reference reports its target's current name, not the one it had when linked.
  EXPECT_EQ(Linked.Name(), "A2");
  // Resolution ignores letter case.
  Unresolved.SetName("a2");
  EXPECT_EQ(Unresolved.Node(), A);
  TCNReference Copy(B);
  Copy.Assign(Linked);
  EXPECT_EQ(Copy.Name(), "A2");
  // Another name does not re-target a linked reference.
  Linked.SetName("B");
  EXPECT_EQ(Linked.Node(), A);
  EXPECT_EQ(Linked.Name(), "A2");
  Linked.SetName("");
  EXPECT_FALSE(Linked.IsReferenced());
}

TEST(CrossnetNode, ReferenceListsResolveByNameAndDropTheUnresolvable) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  C->Refs->Add("a");
  C->Refs->Add(B);
  C->Refs->Add("Missing");
  // Asking for the first entry resolves "a" to node A. The unresolvable "Missing" still counts as
  // the third entry and makes Last() null until validation drops it, after which B is last.
  EXPECT_EQ(C->Refs->First(), A);
  EXPECT_EQ(C->Refs->Count(), 3);
  EXPECT_EQ(C->Refs->Last(), nullptr);
  C->Refs->ValidateReferences();
  EXPECT_EQ(C->Refs->Count(), 2);
  EXPECT_EQ(C->Refs->Last(), B);
  C->Refs->Remove(std::string("A"));
  EXPECT_EQ(C->Refs->Count(), 1);
  // Removing the entry also ends the dependency, so the list and the ancestor relation stay in
  // step.
  EXPECT_FALSE(C->IsDirectAncestor(A));
  NodeResetCounts({C});
  C->Refs->Clear();
  EXPECT_EQ(C->Refs->Count(), 0);
  EXPECT_GT(C->Invalidations, 0);
  EXPECT_EQ(C->Refs->First(), nullptr);
}

TEST(CrossnetNode, InformationMessagesCarryTheObjectCaption) {
  CrossnetFakeManager M;
  auto* C1 = M.Add<CrossnetCurveLikeNode>("C1");
  TInfoMessage Info;
  Info.Caption = "Curve has too few points";
  C1->TrackInfo(Info, std::make_unique<TObject>());
  ASSERT_EQ(M.Infos.size(), 1u);
  // The caption is built from the class name in ClassInfo without its leading T, then the node's
  // name: "TCNCurve" and "C1" give "CNCurve: C1". The test fills in only Caption; TrackInfo
  // supplies the rest.
  EXPECT_EQ(M.Infos[0].Message.ObjectCaption, "CNCurve: C1");
  EXPECT_EQ(M.Infos[0].Message.FReference, C1);
  EXPECT_TRUE(M.Infos[0].Message.FHasReference);
  EXPECT_NE(M.Infos[0].Graphic, nullptr);
  C1->TrackInfo("Second");
  EXPECT_EQ(M.Infos.size(), 2u);
  EXPECT_EQ(M.Infos[1].Message.Caption, "Second");
  // Null stands for the node itself, as the recorded reference shows. The fake erases entries by
  // reference, so an empty log also proves that the text-only message carried C1.
  C1->ClearInfo(nullptr);
  EXPECT_TRUE(M.Infos.empty());
  ASSERT_EQ(M.Cleared.size(), 1u);
  EXPECT_EQ(M.Cleared[0], C1);
}

TEST(CrossnetNode, InformationWithoutAManagerRaisesWithTheName) {
  CrossnetTestNode Lone;
  Lone.SetName("P7");
  // With no manager to log to, the message is raised as an error, with the node's name added in
  // brackets so the source can be told.
  ExpectMessage("Too short (P7)", [&] { Lone.TrackInfo("Too short"); });
  TInfoMessage Info;
  Info.Caption = "Bad";
  // The graphic is freed on the way out (the sanitizer would report a leak otherwise).
  ExpectMessage("Bad (P7)", [&] { Lone.TrackInfo(Info, std::make_unique<TObject>()); });
  Lone.ClearInfo(nullptr); // nothing to tell
}

TEST(CrossnetNode, CollectionsFollowTheRelationsInTheManagersOrder) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* K = M.Add<CrossnetCurveLikeNode>("K");
  auto* B = M.Add<CrossnetTestNode>("B");
  auto* C = M.Add<CrossnetTestNode>("C");
  NodeDependsOn(K, {A});
  NodeDependsOn(B, {K});
  NodeDependsOn(C, {B});
  TCNNodeList Found;
  C->CollectAncestors(Found);
  EXPECT_EQ(NodeNames(Found), (std::vector<std::string>{"A", "K", "B"}));
  // Found still holds A, K and B here; the result of K alone shows that each collection replaces
  // the old content as well as filtering by class.
  C->CollectAncestors(Found, &CrossnetCurveLikeNode::ClassInfo);
  EXPECT_EQ(NodeNames(Found), (std::vector<std::string>{"K"}));
  A->CollectDescendants(Found);
  EXPECT_EQ(NodeNames(Found), (std::vector<std::string>{"K", "B", "C"}));
  A->CollectDirectDescendants(Found);
  EXPECT_EQ(NodeNames(Found), (std::vector<std::string>{"K"}));
  C->CollectDirectAncestors(Found);
  EXPECT_EQ(NodeNames(Found), (std::vector<std::string>{"B"}));

  CrossnetTestNode Lone;
  Lone.CollectAncestors(Found); // no manager: the list stays as it was
  // The one entry is B, left over from the previous collection.
  EXPECT_EQ(Found.Count(), 1);
}

TEST(CrossnetNode, EnumerateListsANodeOnceForEveryClassItBelongsTo) {
  CrossnetFakeManager M;
  M.Add<CrossnetCurveLikeNode>("K1");
  M.Add<CrossnetTestNode>("P");
  M.Add<CrossnetCurveLikeNode>("K2");
  auto All = M.GetAllNodes();
  std::vector<std::pair<std::string, TCNNode*>> Strings{{"old", nullptr}};
  All->Enumerate(Strings, {&CrossnetCurveLikeNode::ClassInfo, &TCNNode::ClassInfo});
  std::vector<std::string> Names;
  for (const auto& S : Strings) Names.push_back(S.first);
  // The list is walked node by node and each node is tested against both classes: K1 and K2 match
  // both and appear twice, P matches only the base class. The "old" entry is gone, so the target
  // is cleared first.
  EXPECT_EQ(Names, (std::vector<std::string>{"K1", "K1", "P", "K2", "K2"}));
  EXPECT_EQ(All->ExtractFirst(&CrossnetCurveLikeNode::ClassInfo)->Name(), "K1");
  EXPECT_EQ(All->GetNodeByName("k2")->Name(), "K2");
  EXPECT_EQ(All->IndexOf(std::string("none")), -1);
  // Index 1 is P. Unlike Enumerate, Extract appends, so P stays in front of the two extracted
  // nodes.
  TCNNodeList Extracted{All->GetNode(1)};
  All->Extract(Extracted, {&CrossnetCurveLikeNode::ClassInfo});
  EXPECT_EQ(NodeNames(Extracted), (std::vector<std::string>{"P", "K1", "K2"}));
}

TEST(CrossnetNode, SaveToFileWritesTheClassHeader) {
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "crossnet_node_block.txt";
  CrossnetTestNode N;
  N.SaveToFile(File.string());
  std::ifstream F(File);
  std::string Line;
  std::getline(F, Line);
  EXPECT_EQ(Line, "[TCNTestNode]");
  // Windows refuses to delete a file that is still open, so the stream is closed before the
  // removal.
  F.close();
  std::filesystem::remove(File);
}

// A reference held outside its owner (as beads hold theirs) must not leave the target pointing
// at an owner that is gone: a later change of the target would reach into freed memory.
TEST(CrossnetNode, DestroyingAnOwnerUnlinksTheReferencesItStillHolds) {
  CrossnetFakeManager M;
  auto* A = M.Add<CrossnetTestNode>("A");
  auto* B = M.Add<CrossnetTestNode>("B");
  // Held by pointer so that the test decides when the reference dies: it has to outlive its owner
  // B and be destroyed after it.
  auto R = std::make_unique<TCNReference>(B);
  R->SetNode(A);
  ASSERT_EQ(A->Descendants().Count(), 1);
  M.DeleteNode(B);
  EXPECT_EQ(A->Descendants().Count(), 0);
  EXPECT_FALSE(R->IsReferenced());
  // A must no longer reach B through the old link; the reset that follows checks that the
  // reference can be destroyed without its owner.
  A->Change();
  R.reset();
}
