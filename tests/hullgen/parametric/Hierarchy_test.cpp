// The node graph: lazy update ancestors first, the invalidation cascade, linking with the cycle
// refusal, names resolved through a manager, message order, and the deletion protocol (run under
// the sanitizers: a reference or list left with a freed node's address fails there).
#include <gtest/gtest.h>

#include "foundation/InOutError.h"
#include "hullgen/parametric/Hierarchy.h"
#include "ParametricTestNodes.h"

namespace hulvane {
namespace {

using testing::NameManager;
using testing::TestNode;

std::vector<std::string> Log;

TEST(NodeHierarchy, LinkThatWouldCloseACycleIsRefused) {
  TestNode A("A"), B("B");
  NameManager M;
  M.Nodes = {&A, &B};
  B.SetManager(&M);
  TNodeReference* AOnB = A.DependOn(&B);
  ASSERT_TRUE(AOnB->Linked());
  TNodeReference* BOnA = B.NewReference();
  BOnA->SetNode(&A);
  EXPECT_EQ(BOnA->Node(), nullptr);
  EXPECT_FALSE(BOnA->Linked());
  EXPECT_EQ(B.Ancestors().Count(), 0);
  EXPECT_EQ(A.Descendants().Count(), 0);
  // By name the manager finds A; the node is answered, still unlinked.
  BOnA->SetName("a");
  EXPECT_EQ(BOnA->Node(), &A);
  EXPECT_FALSE(BOnA->Linked());
  EXPECT_EQ(B.Ancestors().Count(), 0);
  // A node never depends on itself.
  TNodeReference* Self = A.NewReference();
  Self->SetNode(&A);
  EXPECT_FALSE(Self->Linked());
  EXPECT_FALSE(A.IsDirectAncestor(&A));
  EXPECT_TRUE(B.IsDescendant(&A));
  EXPECT_TRUE(A.IsAncestor(&B));
  EXPECT_FALSE(A.IsDescendant(&B));
}

TEST(NodeHierarchy, ChainUpdatesAncestorsFirstAndInvalidatesDownwards) {
  Log.clear();
  TestNode A("A", &Log), B("B", &Log), C("C", &Log);
  C.DependOn(&B);
  B.DependOn(&A);
  Log.clear();
  A.Invalidate(true);
  A.Updates = B.Updates = C.Updates = 0;
  Log.clear();
  C.Update();
  EXPECT_EQ(Log, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(A.Updates + B.Updates + C.Updates, 3);
  C.Update();
  EXPECT_EQ(Log.size(), 3u);

  A.Invalidate(false);
  EXPECT_EQ(A.State(), nsInvalidated);
  EXPECT_EQ(B.State(), nsInvalidated);
  EXPECT_EQ(C.State(), nsInvalidated);
  C.Update();
  B.Invalidate(false);
  EXPECT_TRUE(A.Updated());
  EXPECT_FALSE(B.Updated());
  EXPECT_FALSE(C.Updated());
}

TEST(NodeHierarchy, DiamondUpdatesTheSharedAncestorOnce) {
  Log.clear();
  TestNode A("A", &Log), B("B", &Log), C("C", &Log), D("D", &Log);
  B.DependOn(&A);
  C.DependOn(&A);
  D.DependOn(&B);
  D.DependOn(&C);
  A.Invalidate(true);
  Log.clear();
  D.Update();
  EXPECT_EQ(Log, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(NodeHierarchy, CycleSearchOverManySharedPathsVisitsEachNodeOnce) {
  // Forty layers of two nodes, each depending on both nodes of the layer below: 2^40 paths from
  // the top to the bottom, which a search that revisits shared nodes would walk one by one.
  std::vector<std::unique_ptr<TestNode>> Layers;
  for (int I = 0; I < 80; ++I) Layers.push_back(std::make_unique<TestNode>(std::to_string(I)));
  for (int L = 1; L < 40; ++L)
    for (int K = 0; K < 2; ++K) {
      Layers[2 * L + K]->DependOn(Layers[2 * L - 2].get());
      Layers[2 * L + K]->DependOn(Layers[2 * L - 1].get());
    }
  TNodeReference* Back = Layers[0]->NewReference();
  Back->SetNode(Layers[78].get());
  EXPECT_FALSE(Back->Linked());
  EXPECT_TRUE(Layers[79]->IsAncestor(Layers[1].get()));
  EXPECT_FALSE(Layers[1]->IsAncestor(Layers[79].get()));
  for (auto& N : Layers) {
    N->Invalidate(true);
    N->Updates = 0;
  }
  Layers[79]->Update();
  int Total = 0;
  for (auto& N : Layers) Total += N->Updates;
  EXPECT_EQ(Total, 80 - 1); // all but the top's sibling, each once
  // Freed from the bottom up: every node goes while others still depend on it.
  while (!Layers.empty()) {
    Layers.erase(Layers.begin());
    if (!Layers.empty()) {
      EXPECT_EQ(Layers.front()->Ancestors().Count(), 0);
    }
  }
}

TEST(NodeHierarchy, InvalidatingANeverUpdatedNodeReachesNobody) {
  TestNode A("A"), B("B");
  int BInvalidations = 0;
  B.SetOnInvalidate([&](TNode*) { ++BInvalidations; });
  B.DependOn(&A); // links, so A is updated; make it invalid again without reaching B
  A.Invalidate(true);
  BInvalidations = 0;
  ASSERT_FALSE(A.Updated());
  A.Invalidate(false);
  EXPECT_EQ(BInvalidations, 0);
  // Forced, it resets A and cascades (without force) to B, which is invalid already.
  A.Invalidate(true);
  EXPECT_EQ(BInvalidations, 0);
  B.Update();
  A.Invalidate(true);
  EXPECT_EQ(BInvalidations, 1);
}

TEST(NodeHierarchy, FailedUpdateLeavesTheNodeInvalidSoItRecomputesLater) {
  TestNode A("A"), B("B"), C("C");
  C.DependOn(&B);
  B.DependOn(&A);
  B.Invalidate(true);
  B.Fail = true;
  EXPECT_THROW(C.Update(), Exception);
  EXPECT_EQ(B.State(), nsInvalidated);
  EXPECT_EQ(C.State(), nsInvalidated);
  // Without the mend both stayed "updating": later updates and invalidations passed them by.
  B.Fail = false;
  const int Before = B.Updates;
  C.Update();
  EXPECT_EQ(B.Updates, Before + 1);
  EXPECT_TRUE(C.Updated());
}

TEST(NodeHierarchy, DestroyingANodeUnlinksItsDependantsReferences) {
  std::vector<TNode*> Changes;
  int Messages = 0;
  auto A = std::make_unique<TestNode>("A");
  TestNode B("B");
  TNodeReference* R = B.DependOn(A.get());
  R->SetOnChange([&](TNode* S) { Changes.push_back(S); });
  R->SetOnMessage([&](TNodeMessage& M) { Messages += M.InheritsFrom(TDeleteNodeMessage::ClassInfo); });
  TNodes List;
  List.Add(A.get());
  List.Add(&B);
  B.Update();
  ASSERT_TRUE(B.Updated());

  A.reset();
  EXPECT_EQ(R->NodeField(), nullptr);
  EXPECT_EQ(R->Name(), "A");
  EXPECT_EQ(Changes, std::vector<TNode*>{nullptr});
  EXPECT_GE(Messages, 1);
  EXPECT_FALSE(B.Updated());
  EXPECT_EQ(B.Ancestors().Count(), 0);
  // The plain list let go of it too.
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.First(), &B);
}

TEST(NodeHierarchy, DeletionReachesReferencesSetByAssignAndHandlersThatFreeReferences) {
  auto A = std::make_unique<TestNode>("A");
  TestNode B("B"), C("C"), D("D");
  TNodeReference* Linked = B.DependOn(A.get());
  // A copy made by Assign is not linked, but still must not keep the address.
  TNodeReference* Copy = C.NewReference();
  Copy->Assign(*Linked);
  EXPECT_EQ(Copy->NodeField(), A.get());
  EXPECT_FALSE(Copy->Linked());
  EXPECT_EQ(A->Descendants().Count(), 1);
  // A handler that frees its own reference and one that frees another holder's reference.
  TNodeReference* OnD1 = D.DependOn(A.get());
  TNodeReference* OnD2 = D.DependOn(A.get());
  OnD1->SetOnMessage([&](TNodeMessage&) {
    D.FreeReference(OnD1);
    D.FreeReference(OnD2);
  });
  A.reset();
  EXPECT_EQ(Linked->NodeField(), nullptr);
  EXPECT_EQ(Copy->NodeField(), nullptr);
  EXPECT_EQ(D.Ancestors().Count(), 0);
}

TEST(NodeHierarchy, ReferenceOutlivingItsOwnerIsDetached) {
  TestNode A("A");
  auto Owner = std::make_unique<TestNode>("Owner");
  auto Kept = std::make_unique<TNodeReference>(Owner.get());
  Kept->SetNode(&A);
  ASSERT_EQ(A.Descendants().Count(), 1);
  Owner.reset();
  EXPECT_EQ(Kept->Owner(), nullptr);
  EXPECT_EQ(A.Descendants().Count(), 0);
  A.Update();
  A.Invalidate(true); // would reach the freed owner if the reference were still listed
  Kept->SetName("A");
  EXPECT_EQ(Kept->Node(), nullptr);
  Kept.reset();
}

TEST(NodeHierarchy, NamedReferenceLinksOnFirstReadOnceAManagerKnowsTheName) {
  TestNode A("Alpha"), B("B");
  TNodeReference* R = B.NewReference();
  R->SetName("Alpha");
  EXPECT_EQ(R->Node(), nullptr);
  EXPECT_FALSE(R->IsReferenced());
  NameManager M;
  M.Nodes = {&A};
  B.SetManager(&M);
  EXPECT_TRUE(B.HasManager());
  A.Invalidate(true);
  const int Before = A.Updates;
  EXPECT_EQ(R->Node(), &A);
  EXPECT_TRUE(R->Linked());
  EXPECT_EQ(A.Updates, Before + 1); // the new ancestor was brought up to date
  EXPECT_TRUE(A.IsDirectDescendant(&B));
  // Renaming the node shows through the reference.
  A.SetName("Beta");
  EXPECT_EQ(R->Name(), "Beta");
  // An empty name unlinks.
  R->SetName("");
  EXPECT_FALSE(R->Linked());
  EXPECT_EQ(A.Descendants().Count(), 0);
}

TEST(NodeHierarchy, MessagesReachTheNodeThenItsDependantsReferencesFromTheLast) {
  std::vector<std::string> Order; // before the nodes: their destruction sends messages too
  TestNode A("A"), B("B"), C("C");
  A.SetOnMessage([&](TNodeMessage& M) {
    EXPECT_EQ(M.Sender, &A);
    Order.push_back("A");
  });
  B.DependOn(&A)->SetOnMessage([&](TNodeMessage&) { Order.push_back("B"); });
  C.DependOn(&A)->SetOnMessage([&](TNodeMessage&) { Order.push_back("C"); });
  A.DispatchMessage(std::make_unique<TNodeMessage>());
  EXPECT_EQ(Order, (std::vector<std::string>{"A", "C", "B"}));
}

TEST(NodeList, FindsNamesWithoutRegardToCaseAndHoldsANodeOnce) {
  std::vector<std::string> Order;
  TestNode A("Alpha"), B("Beta");
  TNodes List;
  EXPECT_TRUE(List.Updated());
  EXPECT_THROW(List.First(), EListError);
  EXPECT_THROW(List.Last(), EListError);
  List.Add(&A);
  List.Add(&B);
  List.Add(&A);
  EXPECT_EQ(List.Count(), 2);
  List.Insert(0, &B);
  EXPECT_EQ(List.Count(), 2);
  EXPECT_EQ(List.IndexOf("ALPHA"), 0);
  EXPECT_EQ(List.GetNodeByName("beta"), &B);
  EXPECT_EQ(List.GetNodeByName("gamma"), nullptr);
  EXPECT_THROW(List.GetNode(2), EListError);
  A.SetOnMessage([&](TNodeMessage&) { Order.push_back("A"); });
  B.SetOnMessage([&](TNodeMessage&) { Order.push_back("B"); });
  TNodeMessage M;
  List.HandleMessage(M);
  EXPECT_EQ(Order, (std::vector<std::string>{"B", "A"}));
  List.Update();
  EXPECT_TRUE(List.Updated());
  List.Sort([](TNode* X, TNode* Y) { return X->Name() > Y->Name(); });
  EXPECT_EQ(List.First(), &B);
}

TEST(NodeList, DestroyingTheListLeavesNodesAndNodesLeaveTheList) {
  auto List = std::make_unique<TNodes>();
  auto A = std::make_unique<TestNode>("A");
  TestNode B("B");
  List->Add(A.get());
  List->Add(&B);
  A.reset();
  EXPECT_EQ(List->Count(), 1);
  List.reset();
  // B's destruction must not reach the freed list (the sanitizer build checks this).
}

} // namespace
} // namespace hulvane
