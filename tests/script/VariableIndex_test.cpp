// The variable list's lookup by name against a plain scan of the list, through every change a
// list goes through: adding, inserting, deleting, renaming, resetting and clearing, with names
// that repeat and names that differ only in case.
#include "script/Parser.h"

#include "foundation/ZtWinTools.h"

#include <gtest/gtest.h>

#include <functional>

namespace hulvane {
namespace {

// The answers of the list before it had an index: the first of a name for lookups, the newest
// first when the list is asked a command.
const TVariable* ScannedFirst(const TVariables& AList, std::string_view AName) {
  // Goes from front to back and ignores case, so of x and X the one nearer the front is returned,
  // whichever spelling is asked for.
  for (int i = 0; i < AList.Count(); ++i)
    if (SameText(AList.GetVariable(i)->Name(), AName))
      return AList.GetVariable(i);
  return nullptr;
}

// The defaulted comparison covers all four fields, so two answers agree only if the error, the
// result and the command's first name agree as well.
struct TListAnswer {
  bool Processed = false;
  std::string Error;
  std::string Result;
  std::string FirstName;
  bool operator==(const TListAnswer&) const = default;
};

TListAnswer ListAnswerOf(const TCommandInstance& ACommand) {
  // Result and First may be null; either then counts as empty text in the comparison.
  return {ACommand.Processed(), ACommand.ErrorMessage(),
          ACommand.Result() ? ACommand.Result()->AsString() : std::string(),
          ACommand.First() ? ACommand.First()->Name() : std::string()};
}

TListAnswer ScannedAnswer(const TVariables& AList, const std::string& ALine) {
  TCommandInstance cmd(ALine, nullptr);
  // Asks from the back and stops at the first variable that processes the command. All of them see
  // the same command object, so a change made by one is visible to the older ones after it.
  for (int i = AList.Count() - 1; i >= 0 && !cmd.Processed(); --i)
    AList.GetVariable(i)->Evaluate(cmd);
  return ListAnswerOf(cmd);
}

TListAnswer ListAnswer(TVariables& AList, const std::string& ALine) {
  // A fresh command for each question keeps the outcome of the scan from leaking into this one.
  TCommandInstance cmd(ALine, nullptr);
  AList.Evaluate(cmd);
  return ListAnswerOf(cmd);
}

// The steps build on one another: each works on the list its predecessors left, so moving or
// removing one changes what the later ones find.
struct TListStep {
  const char* What;
  std::function<void(TVariables&, int&)> Do; // the int numbers the variables' values
};

TVariable* AddNumbered(TVariables& AList, const std::string& AName, int& ANext) {
  // Values count upwards through the whole table, so a result tells which of several variables
  // with the same name has answered.
  return AList.Add(AName, int32_t{ANext++});
}

TVariable* NewestNamedExactly(TVariables& AList, std::string_view AName) {
  // Unlike the lookups, this respects case, so a step can pick X while an x is also there. The
  // steps use the result unchecked, so the wanted spelling must exist at that point.
  for (int i = AList.Count() - 1; i >= 0; --i)
    if (AList.GetVariable(i)->Name() == AName)
      return AList.GetVariable(i);
  return nullptr;
}

const TListStep IndexListSteps[] = {
    {"add x, X, y", [](TVariables& l, int& n) {
       AddNumbered(l, "x", n);
       AddNumbered(l, "X", n);
       AddNumbered(l, "y", n);
     }},
    {"insert x at the front", [](TVariables& l, int& n) {
       // Named only after it is in the list, so the insertion and the later change of name must
       // both reach the index. The next step names its variable first.
       l.Insert(0, std::make_unique<TVariable>(int32_t{n++}))->SetName("x");
     }},
    {"insert Y inside", [](TVariables& l, int& n) {
       auto v = std::make_unique<TVariable>(int32_t{n++});
       v->SetName("Y");
       l.Insert(2, std::move(v));
     }},
    {"insert x just before the newest X", [](TVariables& l, int& n) {
       auto v = std::make_unique<TVariable>(int32_t{n++});
       v->SetName("x");
       // Finds the place by address, since positions depend on the padding. The new x lands
       // directly before X, so X remains the newest of that name.
       int at = 0;
       while (l.GetVariable(at) != NewestNamedExactly(l, "X"))
         ++at;
       l.Insert(at, std::move(v));
     }},
    {"delete the first x by index", [](TVariables& l, int&) { l.Delete(0); }},
    {"rename the newest X to y (older than that y)",
     [](TVariables& l, int&) { NewestNamedExactly(l, "X")->SetName("y"); }},
    {"rename a y to Z", [](TVariables& l, int&) { NewestNamedExactly(l, "Y")->SetName("Z"); }},
    {"rename to the same name in other case",
     [](TVariables& l, int&) { NewestNamedExactly(l, "Z")->SetName("z"); }},
    {"the variable deletes itself", [](TVariables& l, int&) { NewestNamedExactly(l, "y")->Delete(); }},
    {"delete by address", [](TVariables& l, int&) { l.Delete(l.GetVariableByName("x")); }},
    {"reset empties the name", [](TVariables& l, int&) { NewestNamedExactly(l, "z")->Reset(); }},
    {"add z, X, x, Z again", [](TVariables& l, int& n) {
       AddNumbered(l, "z", n);
       AddNumbered(l, "X", n);
       AddNumbered(l, "x", n);
       AddNumbered(l, "Z", n);
     }},
    {"create an existing and a new variable", [](TVariables& l, int&) {
       l.CreateVariable("Z", vtInteger);
       l.CreateVariable("w", vtFloat)->SetFloatValue(0.5);
     }},
    {"insert at the front and the end by index", [](TVariables& l, int& n) {
       // Puts one w before and one after the w made in the previous step: lookups must now find
       // the front one, commands the last one.
       l.Insert(0, std::make_unique<TVariable>(int32_t{n++}))->SetName("w");
       l.Insert(l.Count(), std::make_unique<TVariable>(int32_t{n++}))->SetName("W");
     }},
    {"alias named al, hands its command on as ALIAS", [](TVariables& l, int& n) {
       // The plain variable Alias is older than al, so a scan that goes on from al with the
       // changed command reaches it next. The index has to follow that change of name too.
       AddNumbered(l, "Alias", n);
       // Static, because the alias made from their addresses stays in the list after this step has
       // returned.
       static TObject module, object;
       l.Add(std::make_unique<TVariable>(MakeAlias(&module, &object)), "al");
     }},
    {"assign a copy of itself", [](TVariables& l, int&) {
       // The copy is destroyed when the step ends, so the list must hold variables of its own that
       // name it as their owner.
       TVariables copy;
       copy.Assign(l);
       l.Assign(copy);
     }},
    {"clear, then add again", [](TVariables& l, int& n) {
       // Clearing removes the padding as well, so this last step leaves three variables for every
       // parameter and the pad names must no longer be found.
       l.Clear();
       AddNumbered(l, "y", n);
       AddNumbered(l, "x", n);
       AddNumbered(l, "Y", n);
     }},
};

// v is never added, and the empty name matches a variable once Reset has run. pad7 exists only
// with a padding of 40, because 3 stops at pad2.
const char* const IndexProbeNames[] = {"x", "X", "y", "Y", "z", "Z", "w", "al", "alias", "v", "pad7",
                              "PAD7", ""};
const char* const IndexCommandLines[] = {"x", "X", "y", "Z", "w", "al", "al.Name", "alias", "x.length", "v",
                             "pad7", "Pad7 = 1.5"};

// Short lists are scanned, long ones indexed: the steps run on both, padded in front and behind.
class VariableIndexTable : public ::testing::TestWithParam<int> {};

TEST_P(VariableIndexTable, AnswersAsAScanAfterEveryChange) {
  const int padding = GetParam();
  TVariables list;
  int next = 1;
  // Called twice, so each pad name occurs once before and once after the variables of the first
  // step.
  auto pad = [&] {
    for (int i = 0; i < padding; ++i)
      AddNumbered(list, "pad" + std::to_string(i), next);
  };
  pad();
  for (const TListStep& step : IndexListSteps) {
    SCOPED_TRACE(step.What);
    step.Do(list, next);
    if (&step == &IndexListSteps[0])
      pad();
    for (const char* probe : IndexProbeNames) {
      SCOPED_TRACE(probe);
      // Compares addresses, so another variable of the same name and value would not pass.
      EXPECT_EQ(list.GetVariableByName(probe), ScannedFirst(list, probe));
      EXPECT_EQ(list.Contains(probe), ScannedFirst(list, probe) != nullptr);
    }
    // Both routes ask the same list one after the other, so what a line does to the list must not
    // change the second answer.
    for (const char* line : IndexCommandLines) {
      SCOPED_TRACE(line);
      EXPECT_EQ(ListAnswer(list, line), ScannedAnswer(list, line));
    }
    for (int i = 0; i < list.Count(); ++i)
      EXPECT_EQ(list.GetVariable(i)->VariableList(), &list);
  }
}

// After the first step the lists hold 3, 9 and 83 variables: the three added ones plus the padding
// twice.
INSTANTIATE_TEST_SUITE_P(ShortAndLong, VariableIndexTable, ::testing::Values(0, 3, 40));

TEST(VariableIndex, TheNewestOfANameAnswersAndTheFirstIsLookedUp) {
  TVariables list;
  for (int i = 0; i < 100; ++i)
    list.Add("v" + std::to_string(i), int32_t{i});
  // V5 joins v5 at the other end of a long list: the lookup gives the first, 5, and a command the
  // newest, 1005.
  list.Add("V5", int32_t{1005});
  EXPECT_EQ(list.GetVariableByName("v5")->IntValue(), 5);
  EXPECT_EQ(ListAnswer(list, "V5").Result, "1005");
  // Renaming the newest must uncover the older v5 for commands, and its value 1005 must move to
  // the new name. Renaming index 5 afterwards leaves no v5 at all.
  list.Last()->SetName("other");
  EXPECT_EQ(ListAnswer(list, "v5").Result, "5");
  EXPECT_EQ(ListAnswer(list, "OTHER").Result, "1005");
  list.GetVariable(5)->SetName("gone");
  EXPECT_EQ(list.GetVariableByName("v5"), nullptr);
  EXPECT_FALSE(ListAnswer(list, "v5").Processed);
}

TEST(VariableIndex, DeletingAnObjectStillReachesEveryAliasOfIt) {
  TVariables list;
  TObject module, a, b;
  for (int i = 0; i < 30; ++i)
    list.Add("n" + std::to_string(i), int32_t{i});
  list.Add(std::make_unique<TVariable>(MakeAlias(&module, &a)), "first");
  list.Add(std::make_unique<TVariable>(MakeAlias(&module, &b)), "keep");
  list.Add(std::make_unique<TVariable>(MakeAlias(&module, &a)), "second");
  TCommandInstance cmd("delete x", nullptr);
  // The object to delete is given by this parameter, a separate alias of a. Both listed aliases of
  // a must go, while keep shares the module but refers to b.
  cmd.First()->Parameters().Add(std::make_unique<TVariable>(MakeAlias(&module, &a)));
  list.Evaluate(cmd);
  EXPECT_FALSE(list.Contains("first"));
  EXPECT_FALSE(list.Contains("second"));
  EXPECT_TRUE(list.Contains("keep"));
  // 30 numbers and 3 aliases less the 2 deleted leave 31.
  EXPECT_EQ(list.Count(), 31);
}

} // namespace
} // namespace hulvane
