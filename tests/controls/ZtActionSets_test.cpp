#include "controls/ZtActionSets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

#include "ActionSetsFixture.h"
#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

// Entries by letter: the action's name, "|" a break, "/" a wrap-around.
std::string ActionSetEntries(const TZtActionSet& Set) {
  std::string S;
  for (int i = 0; i < Set.Count(); ++i) {
    const TZtAction* A = Set.GetAction(i);
    if (A->SequenceBreak() == sbGroupBreak)
      S += '|';
    else if (A->SequenceBreak() == sbWrapAround)
      S += '/';
    else
      S += dynamic_cast<const IZtListedAction*>(A->Action())->Name();
  }
  return S;
}

struct ActionSetsWorld {
  TFakeListedAction Open{"Open", "File", 0, true, "&Open"};
  TFakeListedAction Save{"Save", "File", 1};
  TFakeListedAction Zoom{"Zoom", "View", 2};
  TFakeListedAction Loose{"Loose", "", 3};
  TFakeListedAction NoImage{"NoImage", "View", -1};
  TFakeListedAction NoList{"NoList", "View", 0, false};
  TZtActionListSource List{&Zoom, &Save, &Loose, &Open, &NoImage, &NoList};
  TZtMinibarActionSet Sets;
  ActionSetsWorld() { Sets.AddActionList(&List); }
};

TEST(ZtActionSets, CollectsSortedByCategoryAndEnumerationEndsWithNoCategory) {
  ActionSetsWorld W;
  W.Sets.RebuildActions();
  ASSERT_EQ(W.Sets.Actions().Count(), 6);
  EXPECT_EQ(W.Sets.Actions().GetAction(0)->Name(), "Loose");
  std::vector<std::string> Names;
  W.Sets.Actions().Categories().Enumerate(Names);
  EXPECT_EQ(Names, (std::vector<std::string>{"File", "View", "(no category)"}));
  EXPECT_EQ(W.Sets.Actions().Categories().GetCategoryByName("file")->Count(), 2);
  EXPECT_EQ(W.Sets.Actions().GetActionByName("zOOm"), &W.Zoom);

  // Without any category the enumeration still ends with the line for all actions.
  TZtActionCategories Empty;
  Empty.Enumerate(Names);
  EXPECT_EQ(Names, std::vector<std::string>{"(no category)"});
}

TEST(ZtActionSets, ExcludingActionsWithoutImageLooksAtTheListsImagesToo) {
  ActionSetsWorld W;
  W.Sets.SetExcludeNoImageActions(true);
  W.Sets.RebuildActions();
  EXPECT_EQ(W.Sets.Actions().Count(), 4);
  EXPECT_EQ(W.Sets.Actions().GetActionByName("NoImage"), nullptr);
  EXPECT_EQ(W.Sets.Actions().GetActionByName("NoList"), nullptr);
  EXPECT_EQ(W.Sets.Actions().GetActionByName("Open"), &W.Open);
}

TEST(ZtActionSets, FiveEntriesSaveAndLoadInOrderAndUnknownNamesAreDropped) {
  ActionSetsWorld W;
  W.Sets.RebuildActions();
  TZtActionSet* Set = W.Sets.ActionSets().Add("Main & <more>");
  Set->Add(static_cast<IZtPlatformAction*>(&W.Open));
  Set->AddGroupBreak();
  Set->Add(static_cast<IZtPlatformAction*>(&W.Save));
  Set->AddWraparound();
  Set->Add(static_cast<IZtPlatformAction*>(&W.Zoom));
  W.Sets.ActionSets().Add("Empty");
  std::ostringstream Out;
  W.Sets.SaveToStream(Out);
  // The XML writer ends its lines with CR LF.
  std::string Written = Out.str();
  std::erase(Written, '\r');
  EXPECT_EQ(Written,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<ActionSets>\n"
            "  <ActionSet Name=\"Main &amp; &lt;more&gt;\">\n"
            "    <Action Name=\"Open\"/>\n"
            "    <Break/>\n"
            "    <Action Name=\"Save\"/>\n"
            "    <Wraparound/>\n"
            "    <Action Name=\"Zoom\"/>\n"
            "  </ActionSet>\n"
            "  <ActionSet Name=\"Empty\">\n"
            "  </ActionSet>\n"
            "</ActionSets>\n");

  std::istringstream In(Out.str());
  W.Sets.ActionSets().Clear();
  W.Sets.ActionSets().Add("Old");
  W.Sets.LoadFromStream(In);
  ASSERT_EQ(W.Sets.ActionSets().Count(), 2);
  EXPECT_EQ(W.Sets.ActionSets().GetActionSet(0)->Name(), "Main & <more>");
  EXPECT_EQ(ActionSetEntries(*W.Sets.ActionSets().GetActionSet(0)), "Open|Save/Zoom");
  EXPECT_EQ(W.Sets.ActionSets().GetActionSet(1)->Count(), 0);

  std::istringstream Unknown(
      "<ActionSets><ActionSet Name=\"A\"><Action Name=\"Gone\"/><Other/>"
      "<Action Name=\"save\"/></ActionSet><Break/></ActionSets>");
  W.Sets.LoadFromStream(Unknown);
  ASSERT_EQ(W.Sets.ActionSets().Count(), 1);
  EXPECT_EQ(ActionSetEntries(*W.Sets.ActionSets().GetActionSet(0)), "Save");
}

TEST(ZtActionSets, FileNamesAreReadInOrderAndAMissingFileGivesNone) {
  ActionSetsWorld W;
  W.Sets.RebuildActions();
  W.Sets.ActionSets().Add("One");
  W.Sets.ActionSets().Add("Two");
  const std::string File =
      (std::filesystem::temp_directory_path() / "hulvane_actionsets_test.minibar").string();
  W.Sets.SaveToFile(File);
  std::vector<std::string> Names{"stale"};
  ReadActionSetNames(Names, File);
  EXPECT_EQ(Names, (std::vector<std::string>{"One", "Two"}));
  TZtMinibarActionSet Other;
  Other.LoadFromFile(File);
  EXPECT_EQ(Other.ActionSets().Count(), 2);
  std::filesystem::remove(File);
  ReadActionSetNames(Names, File);
  EXPECT_TRUE(Names.empty());
}

TEST(ZtActionSets, SetListFindsDeletesAndResetRaisesTheDefaultSetup) {
  TZtActionSetList L;
  TZtActionSet* A = L.Add("Alpha");
  L.Add("Beta");
  EXPECT_EQ(L.GetActionSetByName("ALPHA"), A);
  L.Delete(A);
  L.Delete(7);
  std::vector<std::string> Names;
  L.Enumerate(Names);
  EXPECT_EQ(Names, std::vector<std::string>{"Beta"});

  TZtMinibarActionSet Sets;
  int Raised = 0;
  Sets.ResetActionSets();
  Sets.SetOnDefaultSetup([&] { ++Raised; });
  Sets.ResetActionSets();
  EXPECT_EQ(Raised, 1);
}

TEST(ZtActionSets, NewSetNameEmptyOrDuplicateIsRefused) {
  TZtActionSetList L;
  L.Add("Main");
  EXPECT_EQ(NewActionSetNameError("", L), "Action set name \"\" already exists");
  EXPECT_EQ(NewActionSetNameError("MAIN", L), "Action set name \"MAIN\" already exists");
  EXPECT_EQ(NewActionSetNameError("Other", L), "");
}

TEST(ZtActionSets, ItemTextFollowsTheTextDisplay) {
  ActionSetsWorld W;
  EXPECT_EQ(W.Sets.ActionText(W.Open), "Open");
  W.Sets.SetTextDisplay((1u << tsName) | (1u << tsCaption));
  EXPECT_EQ(W.Sets.ActionText(W.Open), "Open (Open)");
  W.Sets.SetTextDisplay(1u << tsCaption);
  EXPECT_EQ(W.Sets.ActionText(W.Open), "Open");
}

TEST(ZtActionSets, DropAndInsertionIndices) {
  struct Case {
    int AtPoint, Count, Dragged, Drop, Insert;
  };
  const Case Cases[] = {
      {2, 5, -1, 2, 2},  // a command before the entry under the point
      {-1, 5, -1, 5, 5}, // a command below the last entry goes after it
      {-1, 0, -1, 0, 0}, // a command into an empty set
      {3, 5, 1, 3, 4},   // an entry moved down: the line goes below the target
      {1, 5, 3, 1, 1},   // an entry moved up
      {-1, 5, 1, 4, 5},  // an entry dropped on no entry goes last
      {-1, 5, 4, 4, 4},  // the last entry dropped on no entry stays
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.AtPoint * 100 + C.Dragged);
    EXPECT_EQ(ActionSetDropIndex(C.AtPoint, C.Count, C.Dragged), C.Drop);
    EXPECT_EQ(ActionSetInsertIndex(C.AtPoint, C.Count, C.Dragged), C.Insert);
  }
}

TEST(ZtActionSets, RemovedActionListIsForgottenEveryTime) {
  ActionSetsWorld W;
  W.Sets.AddActionList(&W.List);
  W.Sets.RemoveActionList(&W.List);
  EXPECT_TRUE(W.Sets.ActionLists().empty());
}

} // namespace
} // namespace hulvane
