/*
 * Checks how a reference ties an owner entity to a target that is found by name or given as a
 * pointer. A name is searched in the owner's list and binds when it resolves; a bound reference
 * appears in the owner's References() and the target's Observers(), and both answer null once the
 * last one leaves. The target's invalidation or deletion reaches the reference through the
 * observers and comes out in its callbacks. The geometry list owns the entities and is declared
 * first in each test, so references on the stack are destroyed before the entities they point to.
 */
#include "model/GeometryReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/TestSupport.h"
#include "model/ModelFixtures.h"

using namespace hulvane;
using namespace hulvane::testing;

namespace {

class ReferencesTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterTestEntityClasses(); }
};

// An entity that holds its references in an owning list and records what they report.
class TDependentEntity : public TPointEntity {
public:
  // A class name of its own lets the console lines tell the owner from the target.
  static constexpr TClassDescriptor ClassInfo{"TDependentEntity", &TPointEntity::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TDependentEntity() {
    Refs.OnInvalidating = [this](TGeometry*, TGeometryReference*) { ++Invalidations; };
    // Runs while the target is being deleted. The pointer is kept only to be compared by address
    // afterwards, and the name has to be copied now, while DeletingName() still answers it.
    Refs.OnDeleting = [this](TGeometry* G, TGeometryReference* R) {
      DeletedEntities.push_back(G);
      DeletedNames.push_back(R->DeletingName());
      StillListed = Refs.Contains(R);
    };
  }

  TGeometryReferencesList Refs{this};
  int Invalidations = 0;
  std::vector<TGeometry*> DeletedEntities;
  std::vector<std::string> DeletedNames;
  bool StillListed = false;
};

TDependentEntity* AddDependant(TGeometryList& L, const std::string& Name) {
  auto E = std::make_unique<TDependentEntity>();
  E->SetName(Name);
  E->AddPoint(0, 0, 0);
  E->AddPoint(1, 1, 0);
  return static_cast<TDependentEntity*>(L.Add(std::move(E)));
}

// A reference that counts its owner's events.
struct TCountedReference {
  // The callback holds this, so the struct must stay where it was built and not be copied or
  // moved.
  explicit TCountedReference(TGeometryObject* AOwner) : Reference(AOwner) {
    Reference.OnInvalidating = [this](TGeometry*, TGeometryReference*) { ++Invalidations; };
  }
  TGeometryReference Reference;
  int Invalidations = 0;
};

} // namespace

TEST_F(ReferencesTest, AReferenceMadeBeforeItsTargetBindsOnTheFirstReadAfterTheTargetIsAdded) {
  TRecordingList L;
  TPointEntity* Owner = AddEntity(L, "Owner");
  TCountedReference Counted(Owner);
  // Nothing in the list has this name yet, so it is only stored and no event fires.
  Counted.Reference.SetName("Keel");
  EXPECT_EQ(Counted.Reference.Geometry(), nullptr);
  EXPECT_FALSE(Counted.Reference.IsReferenced());
  EXPECT_EQ(Counted.Reference.Name(), "Keel");
  EXPECT_EQ(Counted.Invalidations, 0);

  TPointEntity* Keel = AddEntity(L, "Keel");
  EXPECT_FALSE(Counted.Reference.IsReferenced()) << "binding waits for the first read";
  EXPECT_EQ(Counted.Reference.Geometry(), Keel);
  EXPECT_EQ(Counted.Invalidations, 1) << "binding fires the invalidating event once";
  ASSERT_NE(Owner->References(), nullptr);
  EXPECT_TRUE(Owner->References()->Contains(&Counted.Reference));

  Keel->SetName("Stem");
  // While bound, the name is that of the entity, so a rename shows without touching the reference.
  EXPECT_EQ(Counted.Reference.Name(), "Stem");

  TPointEntity* Other = AddEntity(L, "Other");
  Counted.Reference.SetGeometry(Other);
  // The count was 1 after binding Keel; leaving it makes 2 and binding Other makes 3.
  EXPECT_EQ(Counted.Invalidations, 3) << "rebinding unbinds and binds";
}

TEST_F(ReferencesTest, WritingTheNameBindsUnbindsOrKeepsTheBinding) {
  TRecordingList L;
  TPointEntity* Owner = AddEntity(L, "Owner");
  TPointEntity* A = AddEntity(L, "A");
  TPointEntity* B = AddEntity(L, "B");
  TGeometryReference R(Owner);
  R.SetName("a");
  EXPECT_TRUE(R.IsReferenced()) << "a name that resolves binds at once, in any letter case";
  EXPECT_EQ(R.Geometry(), A);
  R.SetName("Nowhere");
  EXPECT_EQ(R.Geometry(), A) << "a name that resolves to nothing keeps the binding";
  EXPECT_EQ(R.Name(), "A");
  R.SetName("B");
  EXPECT_EQ(R.Geometry(), B);
  // R was the only observer of A, so the observer list itself is gone and not merely empty.
  EXPECT_EQ(A->Observers(), nullptr);
  R.SetName("");
  EXPECT_FALSE(R.IsReferenced());
  EXPECT_EQ(B->Observers(), nullptr);
  EXPECT_EQ(Owner->References(), nullptr);

  TGeometryReference Orphan(nullptr);
  Orphan.SetName("A");
  EXPECT_EQ(Orphan.Geometry(), nullptr) << "without an owner there is no list to search";
  EXPECT_FALSE(Orphan.ValidateReference());
}

TEST_F(ReferencesTest, AssignCopiesTheTargetNameAndBindsLater) {
  TRecordingList L;
  TPointEntity* Owner = AddEntity(L, "Owner");
  TPointEntity* A = AddEntity(L, "A");
  TGeometryReference Source(Owner), Copy(Owner);
  Source.SetGeometry(A);
  Copy.Assign(Source);
  // Only the name was copied; ValidateReference below does the binding.
  EXPECT_FALSE(Copy.IsReferenced());
  EXPECT_EQ(Copy.Name(), "A");
  EXPECT_TRUE(Copy.ValidateReference());
  Copy.Assign(static_cast<const TGeometry*>(nullptr));
  EXPECT_EQ(Copy.Name(), "");
  EXPECT_FALSE(Copy.IsReferenced());
}

TEST_F(ReferencesTest, BindingAndUnbindingAreWrittenToTheConsole) {
  TRecordingList L;
  TDependentEntity* Owner = AddDependant(L, "Owner");
  TPointEntity* A = AddEntity(L, "A");
  TConsoleLines Console;
  {
    // The end of this inner scope destroys R, and that writes the disconnecting line.
    TGeometryReference R(Owner);
    R.SetGeometry(A);
  }
  TGeometryReference Ownerless(nullptr);
  Ownerless.SetGeometry(A);
  Ownerless.SetGeometry(nullptr);
  EXPECT_EQ(Console.Lines, (std::vector<std::string>{"TDependentEntity connecting to TPointEntity",
                                                     "TDependentEntity disconnecting to TPointEntity"}));
}

TEST_F(ReferencesTest, DeletingTheTargetReportsTheDyingEntityAndFreesListedReferences) {
  TRecordingList L;
  TDependentEntity* Owner = AddDependant(L, "Owner");
  TPointEntity* Target = AddEntity(L, "Target");
  // Two references share one target: Kept lives on the stack and must survive the deletion,
  // unbound and nameless, while the one in Refs is freed by its list.
  TCountedReference Kept(Owner);
  std::string KeptDeletingName;
  Kept.Reference.OnDeleting = [&](TGeometry*, TGeometryReference* R) { KeptDeletingName = R->DeletingName(); };
  Kept.Reference.SetGeometry(Target);
  Owner->Refs.Add("Target");
  ASSERT_EQ(Owner->Refs.Count(), 1);
  EXPECT_TRUE(Owner->Refs.First()->IsReferenced()) << "the list binds a name it can resolve at once";

  L.Delete(Target);
  ASSERT_EQ(Owner->DeletedEntities.size(), 1u);
  EXPECT_EQ(Owner->DeletedEntities[0], Target);
  EXPECT_EQ(Owner->DeletedNames[0], "Target");
  EXPECT_TRUE(Owner->StillListed) << "the handler sees the reference before it is freed";
  EXPECT_EQ(Owner->Refs.Count(), 0);
  EXPECT_EQ(KeptDeletingName, "Target");
  EXPECT_FALSE(Kept.Reference.IsReferenced());
  EXPECT_EQ(Kept.Reference.Name(), "");
  EXPECT_EQ(Kept.Reference.DeletingName(), "") << "cleared once the report is over";
  EXPECT_EQ(Owner->References(), nullptr);
}

TEST_F(ReferencesTest, TheObserverListGoesWithTheLastReference) {
  TRecordingList L;
  TDependentEntity* Owner = AddDependant(L, "Owner");
  TPointEntity* Target = AddEntity(L, "Target");
  TGeometryReference* First = Owner->Refs.Add(Target);
  Owner->Refs.Add("Target");
  ASSERT_NE(Target->Observers(), nullptr);
  EXPECT_EQ(Target->Observers()->Count(), 2);
  Owner->Refs.Delete(First);
  EXPECT_EQ(Target->Observers()->Count(), 1);
  // The cast picks the overload that deletes by entity; it removes the remaining reference, the
  // one added by name.
  Owner->Refs.Delete(static_cast<TGeometry*>(Target));
  EXPECT_EQ(Owner->Refs.Count(), 0);
  EXPECT_EQ(Target->Observers(), nullptr);
  EXPECT_EQ(Owner->References(), nullptr);

  Owner->Refs.Add("Target");
  Owner->Refs.Add("Nothing");
  Owner->Refs.Clear();
  EXPECT_EQ(Target->Observers(), nullptr);
}

TEST_F(ReferencesTest, AListRefusesToReferenceItsOwnerComparingNamesWithLetterCase) {
  TRecordingList L;
  TDependentEntity* Owner = AddDependant(L, "Owner");
  const std::string Refusal =
      "TGeometryReferencesList.Add - Attempting to add owning object to its list of references";
  ExpectMessage(Refusal, [&] { Owner->Refs.Add("Owner"); });
  ExpectMessage(Refusal, [&] { Owner->Refs.Add(static_cast<TGeometry*>(Owner)); });
  EXPECT_EQ(Owner->Refs.Count(), 0);
  // Add compares with letter case, so this name gets in. A reference to oneself is then stopped at
  // binding, as the cycle test shows with "a" for A.
  EXPECT_NO_THROW(Owner->Refs.Add("OWNER"));
  EXPECT_EQ(Owner->Refs.Count(), 1);
}

TEST_F(ReferencesTest, ListsFindReferencesByNameOrEntityAndCopyByName) {
  TRecordingList L;
  TDependentEntity* Owner = AddDependant(L, "Owner");
  TDependentEntity* Other = AddDependant(L, "Other");
  TPointEntity* A = AddEntity(L, "A");
  // No entity has this name yet, so the reference stays unbound at index 0 and the one to A gets
  // index 1.
  Owner->Refs.Add("Later");
  Owner->Refs.Add(A);
  EXPECT_EQ(Owner->Refs.IndexOf("a"), 1);
  EXPECT_EQ(Owner->Refs.GetReferenceByName("later"), Owner->Refs.First());
  EXPECT_EQ(Owner->Refs.GetReferenceByName("None"), nullptr);
  EXPECT_EQ(Owner->Refs.IndexOf(static_cast<const TGeometry*>(A)), 1);

  TPointEntity* Later = AddEntity(L, "Later");
  EXPECT_TRUE(Owner->Refs.Contains(static_cast<const TGeometry*>(Later)))
      << "looking up by entity binds unbound references";
  EXPECT_TRUE(Owner->Refs.First()->IsReferenced());

  Other->Refs.Assign(Owner->Refs);
  ASSERT_EQ(Other->Refs.Count(), 2);
  // The copies resolve to the same entities and keep the order of the source list.
  EXPECT_EQ(Other->Refs.GetReference(0)->Geometry(), Later);
  EXPECT_EQ(Other->Refs.GetReference(1)->Geometry(), A);
  Owner->Refs.Delete("LATER");
  EXPECT_EQ(Owner->Refs.Count(), 1);
}

TEST_F(ReferencesTest, ObserversAreToldFromTheLastToTheFirstAndMayLeaveWhileTold) {
  TRecordingList L;
  TPointEntity* Owner = AddEntity(L, "Owner");
  TPointEntity* Target = AddEntity(L, "Target");
  Target->Update(false);
  std::vector<int> Order;
  TGeometryReference R1(Owner), R2(Owner), R3(Owner);
  R1.SetGeometry(Target);
  R2.SetGeometry(Target);
  R3.SetGeometry(Target);
  // The handlers are set after binding, because binding fires the same event and would put entries
  // in Order.
  R1.OnInvalidating = [&](TGeometry*, TGeometryReference*) { Order.push_back(1); };
  R2.OnInvalidating = [&](TGeometry* G, TGeometryReference* R) {
    Order.push_back(2);
    // Unbinding calls this handler again before it returns, which gives the second 2. Since
    // observers are told from the last to the first, R2 leaving index 1 does not move R1 at index
    // 0, and R1 is still told once.
    if (G != nullptr) R->SetGeometry(nullptr); // leaves while told
  };
  R3.OnInvalidating = [&](TGeometry*, TGeometryReference*) { Order.push_back(3); };
  Target->Invalidate();
  EXPECT_EQ(Order, (std::vector<int>{3, 2, 2, 1})) << "R2's own unbinding reports once more";
  EXPECT_EQ(Target->Observers()->Count(), 2);
}

// However a loop of references is formed (a name in another letter case, a rename that makes an
// unbound name match, a longer ring), the binding that would close it is refused, its name is
// dropped so that no later read retries it, and a warning names the entities of the loop.
TEST_F(ReferencesTest, ABindingThatWouldCloseACycleIsRefusedWithAWarningNamingTheLoop) {
  TRecordingList L;
  TDependentEntity* A = AddDependant(L, "A");
  TDependentEntity* B = AddDependant(L, "B");
  TDependentEntity* C = AddDependant(L, "C");
  TConsoleLines Console;

  // In the other letter case the name passes the check in Add, so the refusal tested here is the
  // one at binding.
  TGeometryReference* Self = A->Refs.Add("a");
  EXPECT_EQ(Self->Geometry(), nullptr);
  EXPECT_EQ(Self->Name(), "");

  TGeometryReference* AToB = A->Refs.Add("B");
  TGeometryReference* BToC = B->Refs.Add("c");
  // Leaves an open chain A -> B -> C, with C waiting for a name nobody has.
  TGeometryReference* CToLater = C->Refs.Add("Later");
  EXPECT_EQ(AToB->Geometry(), B);
  EXPECT_EQ(BToC->Geometry(), C);
  EXPECT_EQ(CToLater->Geometry(), nullptr);
  // Renaming A makes C's stored name match it: the ring C -> A -> B -> C would close.
  A->SetName("Later");
  // This read finds the renamed A and tries to bind. From A the references lead to B and then to
  // C, the owner, so the binding is refused.
  EXPECT_EQ(CToLater->Geometry(), nullptr);
  EXPECT_EQ(CToLater->Name(), "");
  EXPECT_EQ(C->References(), nullptr);
  EXPECT_EQ(AToB->Geometry(), B) << "the rest of the loop stays bound";
  EXPECT_EQ(BToC->Geometry(), C);
  // Updating walks the chain without end or overflow.
  A->Invalidate();
  A->Update(true);

  // The console also receives the connecting lines; rfind with position 0 matches only at the
  // start of a line, so just the warnings are kept.
  const std::vector<std::string> Warnings = [&] {
    std::vector<std::string> W;
    for (const std::string& Line : Console.Lines)
      if (Line.rfind("Warning:", 0) == 0) W.push_back(Line);
    return W;
  }();
  // The first warning says A because it was written before the rename; the second says Later for
  // the same entity.
  EXPECT_EQ(Warnings, (std::vector<std::string>{
                          "Warning: A refers to itself; the reference is removed",
                          "Warning: reference cycle C -> Later -> B -> C; the reference of C to Later is removed"}));
}
