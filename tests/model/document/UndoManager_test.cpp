/*
 * Exercises the undo manager with records that log their execution and their end, so order,
 * lifetime and stack contents can be compared as text. A record pushed while editing goes to the
 * undo stack; Undo runs it, and the opposite it files goes to the redo stack, from where Redo
 * takes it back the same way. BeginUndo and EndUndo gather what is pushed between them into one
 * step. The tests at the end cover the relocation map, which leads from an old id to the id that
 * stands for it now and travels through the stacks as a PRM record.
 */
#include "model/document/UndoManager.h"

#include <gtest/gtest.h>

#include "foundation/TestSupport.h"

namespace {

using namespace hulvane;

// Where the records write that they ran or were freed.
std::vector<std::string>& UndoLog() {
  static std::vector<std::string> Log;
  return Log;
}

// A record that logs its execution and its end, and files a named opposite.
class TLoggedUndo : public TUndo {
public:
  explicit TLoggedUndo(std::string AName, std::string AOpposite = "")
      : FName(std::move(AName)), FOpposite(std::move(AOpposite)) {}
  // Logging the end shows when the manager frees a record, not only that it ran.
  ~TLoggedUndo() override { UndoLog().push_back("free " + FName); }
  std::string Description() const override { return FName; }
  void Execute() override {
    UndoLog().push_back("run " + FName);
    if (OnExecute) OnExecute();
    // The names are swapped, so the opposite files the original again: B files B', and running B'
    // files B. With an empty opposite nothing is filed, and a hook that throws skips this step.
    if (!FOpposite.empty()) PushOpposite(std::make_unique<TLoggedUndo>(FOpposite, FName));
  }
  // Runs after the log line and before the opposite is filed. It is not passed on to the opposite.
  std::function<void()> OnExecute;

private:
  std::string FName;
  std::string FOpposite;
};

std::unique_ptr<TLoggedUndo> Logged(const std::string& Name, const std::string& Opposite = "") {
  return std::make_unique<TLoggedUndo>(Name, Opposite);
}

// Lists the oldest record first; the members of a group follow its header, indented by three
// spaces.
std::vector<std::string> UndoLines(const TUndoManager& M) {
  TUndoStrings S;
  M.UndoStackDefinition(S);
  return S;
}

std::vector<std::string> RedoLines(const TUndoManager& M) {
  TUndoStrings S;
  M.RedoStackDefinition(S);
  return S;
}

class UndoManagerTest : public ::testing::Test {
protected:
  // The log outlives each test, and records left in a manager write their end when the fixture is
  // destroyed, so leftovers are cleared here.
  void SetUp() override { UndoLog().clear(); }
  TUndoManager M;
};

} // namespace

TEST_F(UndoManagerTest, OneRecordInAGroupIsFiledAloneAndTwoFormAGroupUndoneInReverse) {
  M.BeginUndo();
  M.Push(Logged("A"));
  M.EndUndo();
  EXPECT_EQ(UndoLines(M), std::vector<std::string>{"A"});
  EXPECT_FALSE(M.NextUndoIsGroup());

  M.BeginUndo();
  M.BeginUndo(); // nested levels make one group
  M.Push(Logged("B", "B'"));
  M.EndUndo();
  // The inner EndUndo only lowered the level from 2 to 1, so C still joins the group of B.
  M.Push(Logged("C", "C'"));
  M.EndUndo();
  EXPECT_EQ(UndoLines(M), (std::vector<std::string>{"A", "UndoGroup(2)", "   B", "   C"}));
  ASSERT_TRUE(M.NextUndoIsGroup());

  UndoLog().clear();
  M.Undo();
  // The newest record runs first, and each is freed before the next one starts.
  EXPECT_EQ(UndoLog(), (std::vector<std::string>{"run C", "free C", "run B", "free B"}));
  // The opposites form one group on the redo stack, in the order they were filed.
  EXPECT_EQ(RedoLines(M), (std::vector<std::string>{"UndoGroup(2)", "   C'", "   B'"}));
  EXPECT_TRUE(M.NextRedoIsGroup());
  // The redo group holds C', B' and is run from its end as well: B' files B, then C' files C,
  // which restores the original order.
  M.Redo();
  EXPECT_EQ(UndoLines(M), (std::vector<std::string>{"A", "UndoGroup(2)", "   B", "   C"}));
  EXPECT_EQ(RedoLines(M), std::vector<std::string>{});
}

TEST_F(UndoManagerTest, AnEmptyGroupLeavesNoTrace) {
  M.BeginUndo();
  M.EndUndo();
  EXPECT_EQ(M.UndoStack().Count(), 0);
  EXPECT_EQ(M.RedoStack().Count(), 0);
  EXPECT_EQ(M.GroupUndoLevel(), 0);
}

TEST_F(UndoManagerTest, ANewChangeClearsRedoButAnOppositeNeverClearsAStack) {
  M.Push(Logged("A", "A'"));
  M.Push(Logged("B", "B'"));
  M.Undo();
  EXPECT_EQ(UndoLines(M), std::vector<std::string>{"A"});
  EXPECT_EQ(RedoLines(M), std::vector<std::string>{"B'"});
  M.Undo(); // files A' on the redo stack without clearing it
  EXPECT_EQ(RedoLines(M), (std::vector<std::string>{"B'", "A'"}));
  M.Redo(); // files A on the undo stack, the redo stack keeps B'
  EXPECT_EQ(UndoLines(M), std::vector<std::string>{"A"});
  EXPECT_EQ(RedoLines(M), std::vector<std::string>{"B'"});
  // Unlike the opposites above, this record is pushed while editing, so B' can no longer be redone
  // and is dropped.
  M.Push(Logged("C"));
  EXPECT_EQ(UndoLines(M), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(RedoLines(M), std::vector<std::string>{});
}

TEST_F(UndoManagerTest, CanUndoIsFalseWhileAGroupIsOpen) {
  M.Push(Logged("A", "A'"));
  EXPECT_TRUE(M.CanUndo());
  M.BeginUndo();
  // An open group is enough to block undo, even while it is empty and A waits on the stack.
  EXPECT_FALSE(M.CanUndo());
  M.EndUndo();
  M.Undo();
  EXPECT_TRUE(M.CanRedo());
  M.BeginUndo();
  EXPECT_FALSE(M.CanRedo());
  M.EndUndo();
}

TEST_F(UndoManagerTest, UndoAndRedoOfEmptyStacksDoNothing) {
  EXPECT_FALSE(M.CanUndo());
  EXPECT_FALSE(M.CanRedo());
  M.Undo();
  M.Redo();
  EXPECT_EQ(M.UndoStack().Count() + M.RedoStack().Count(), 0);
  EXPECT_EQ(M.UndoMode(), umEditing);
}

TEST_F(UndoManagerTest, EndUndoWithoutBeginUndoRaises) {
  ExpectMessage("TUndoManager.EndUndo - EndUndo without BeginUndo", [&] { M.EndUndo(); });
  // The level must not have dropped to -1, or the next BeginUndo would not open a group.
  EXPECT_EQ(M.GroupUndoLevel(), 0);
}

TEST_F(UndoManagerTest, TheOpenGroupIsReadableOnlyOnceItExists) {
  EXPECT_EQ(M.UndoGroup(), nullptr);
  M.BeginUndo();
  // BeginUndo only raises the level; the group itself is created by the first Push. Between the
  // two, asking for it raises, while outside any group the answer is null.
  ExpectMessage("TUndoManager.GetUndoGroup - In group undo mode but not TUndoGroup available",
                [&] { M.UndoGroup(); });
  M.Push(Logged("A"));
  ASSERT_NE(M.UndoGroup(), nullptr);
  EXPECT_EQ(M.UndoGroup()->Count(), 1);
  M.EndUndo();
  EXPECT_EQ(M.UndoGroup(), nullptr);
}

TEST_F(UndoManagerTest, RecordsPushedWhileDisabledOrExecutingAreFreedAtOnce) {
  M.Push(Logged("A"));
  M.SetEnabled(false); // a change of value clears everything
  EXPECT_EQ(M.UndoStack().Count(), 0);
  UndoLog().clear();
  M.Push(Logged("Off"));
  EXPECT_EQ(UndoLog(), std::vector<std::string>{"free Off"});
  M.SetEnabled(true);

  auto Record = Logged("B", "B'");
  // A plain Push during execution is refused and its record freed on the spot, whereas the
  // opposite B' is filed, because it goes through PushOpposite.
  Record->OnExecute = [this] { M.Push(Logged("During")); };
  M.Push(std::move(Record));
  UndoLog().clear();
  M.Undo();
  EXPECT_EQ(UndoLog(), (std::vector<std::string>{"run B", "free During", "free B"}));
  EXPECT_EQ(UndoLines(M), std::vector<std::string>{});
  EXPECT_EQ(RedoLines(M), std::vector<std::string>{"B'"});
}

TEST_F(UndoManagerTest, UndoInsideARecordRaisesAndTheModeComesBack) {
  auto Record = Logged("A", "A'");
  // The outer Undo has left editing mode when this hook runs, so the nested call raises, and the
  // exception passes out through the outer one.
  Record->OnExecute = [this] { M.Undo(); };
  M.Push(std::move(Record));
  ExpectMessage("TUndoManager.Undo - Unable to Undo, not in editing mode", [&] { M.Undo(); });
  EXPECT_EQ(M.UndoMode(), umEditing);
  // The failed record is not returned to its stack.
  EXPECT_EQ(M.UndoStack().Count(), 0);

  // A record of a group that fails: the group still closes its level.
  auto Redone = Logged("R", "R'");
  // R is pushed last and therefore runs first, so the failure comes while the group is being
  // undone.
  Redone->OnExecute = [this] { M.Redo(); };
  M.BeginUndo();
  M.Push(Logged("S", "S'"));
  M.Push(std::move(Redone));
  M.EndUndo();
  ExpectMessage("TUndoManager.Redo - Unable to Redo, not in editing mode", [&] { M.Undo(); });
  EXPECT_EQ(M.GroupUndoLevel(), 0);
  EXPECT_EQ(M.UndoMode(), umEditing);
}

TEST(UndoRelocationMap, MapsAddsDeletesAndDescribes) {
  TPointerRelocationMap Map;
  EXPECT_TRUE(Map.Empty());
  // An id without a relocation maps to itself.
  EXPECT_EQ(Map.Map(7), 7u);
  // A relocation of an id to itself is not stored.
  Map.Add(5, 5);
  EXPECT_TRUE(Map.Empty());
  Map.Add(1, 2);
  Map.Add(1, 3);
  Map.Add(4, 2);
  EXPECT_EQ(Map.Map(1), 2u); // the first relocation counts
  TUndoStrings Lines;
  Map.Description(Lines);
  EXPECT_EQ(Lines, (TUndoStrings{"00000001 -> 00000002", "00000001 -> 00000003", "00000004 -> 00000002"}));
  // Swaps the two sides of each pair and keeps the order of the pairs. Description replaces what
  // Lines held before.
  Map.CopyReverse()->Description(Lines);
  EXPECT_EQ(Lines, (TUndoStrings{"00000002 -> 00000001", "00000003 -> 00000001", "00000002 -> 00000004"}));
  // Both relocations of 1 were stored, so removing the first lets the second, to 3, take effect.
  Map.DeleteMap(1, 2);
  EXPECT_EQ(Map.Map(1), 3u);
  // Removes (4, 2), the last pair that leads to 2, and leaves (1, 3).
  Map.DeleteMapsTo(2);
  EXPECT_EQ(Map.Count(), 1);
  // Ids are padded to eight hexadecimal digits, and a longer one is written in full instead of
  // being cut.
  EXPECT_EQ(UndoIdText(0xABCDEF12u), "ABCDEF12");
  EXPECT_EQ(UndoIdText(0x1ABCDEF12u), "1ABCDEF12");

  TUndoManager M;
  // A relocation with 0 on either side is ignored, as is one from an id to itself.
  M.AddMap(0, 2);
  M.AddMap(2, 0);
  M.AddMap(3, 3);
  EXPECT_TRUE(M.PointerRelocationMap().Empty());
}

TEST(UndoRelocationMap, MergeComposesTheOtherMapIntoThisOne) {
  // This map: 3 stands for 2 now. The other: 2 stood for 1.
  TPointerRelocationMap This;
  This.Add(2, 3);
  This.Add(8, 9);
  TPointerRelocationMap Other;
  Other.Add(1, 2);
  Other.Add(5, 6);
  Other.Add(9, 8);
  // The order matters: Other holds the older steps, so its pairs are followed first and then led
  // on through This, as in 1 to 2 to 3.
  This.Merge(Other);
  TUndoStrings Lines;
  This.Description(Lines);
  // (1, 2) becomes (1, 3) and (2, 3) goes; (5, 6) stays; (9, 8) maps 8 to 9, which would be
  // (9, 9): nothing is added, and (8, 9) goes.
  EXPECT_EQ(Lines, (TUndoStrings{"00000001 -> 00000003", "00000005 -> 00000006"}));
}

TEST(UndoRelocationMap, AnEditAfterTheMapGrewBecomesAGroupStartingWithTheMap) {
  TUndoManager M;
  M.AddMap(0x10, 0x20);
  // The push finds a map that is not empty, files it ahead of the edit in one group and empties
  // it.
  M.Push(std::make_unique<TLoggedUndo>("Edit"));
  TUndoStrings Lines;
  M.UndoStackDefinition(Lines);
  EXPECT_EQ(Lines, (TUndoStrings{"UndoGroup(2)", "   PRM 00000010 -> 00000020", "   Edit"}));
  EXPECT_TRUE(M.PointerRelocationMap().Empty());
  // Undoing the group puts the map back before older records would run.
  M.Undo();
  M.PRMStackDefinition(Lines);
  EXPECT_EQ(Lines, TUndoStrings{"00000010 -> 00000020"});
  M.RedoStackDefinition(Lines);
  EXPECT_EQ(Lines, TUndoStrings{"PRM 00000020 -> 00000010"}); // the single opposite is filed alone
  // Running the reversed record takes the pair from 0x10 to 0x20 out of the live map again.
  M.Redo();
  EXPECT_TRUE(M.PointerRelocationMap().Empty());
}
