/*
 * Checks a combo box whose list has check boxes, through free functions and a search object that
 * need no window. The face text and item splitting work on plain strings, the drop-down placement
 * on rectangles. TZtCheckSearch keeps the typed characters between calls, so its tests depend on
 * the order of the keys and on a clock they move by hand.
 */
#include "controls/ZtCheckCombo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hulvane {
namespace {

TEST(CheckComboFace, CheckedItemsJoinedOrEmptySelection) {
  const std::vector<std::string> Items{"A", "B", "C"};
  EXPECT_EQ(CheckComboFaceText(Items, {false, false, false}), "<<empty selection>>");
  EXPECT_EQ(CheckComboFaceText(Items, {false, true, true}), "B, C");
  EXPECT_EQ(CheckComboFaceText({}, {}), "<<empty selection>>");
  EXPECT_EQ(CheckComboFaceText(Items, {true, true, true},
                               [](std::string& S) { S = "Custom"; }),
            "Custom");
  // A callback that leaves the string alone yields the empty-selection text although every item is
  // checked, so the joined items are no fallback.
  EXPECT_EQ(CheckComboFaceText(Items, {true, true, true}, [](std::string&) {}),
            "<<empty selection>>");
}

TEST(CheckComboItems, SplitAtCommasAsTheyStandWithNothingCut) {
  EXPECT_EQ(CheckComboItems("A, B,C"), (std::vector<std::string>{"A", " B", "C"}));
  EXPECT_EQ(CheckComboItems(""), std::vector<std::string>{});
  EXPECT_EQ(CheckComboItems("A,"), (std::vector<std::string>{"A", ""}));
  // A long list keeps every item (cutting the rest at 255 characters would lose items).
  std::string Long;
  for (int i = 0; i < 100; ++i) Long += (i ? "," : "") + std::string("Item") + std::to_string(i);
  const auto Items = CheckComboItems(Long);
  ASSERT_EQ(Items.size(), 100u);
  EXPECT_EQ(Items.back(), "Item99");
}

TEST(CheckComboDropDown, HeightWidthAndSide) {
  const TRect Combo{100, 200, 245, 221};
  // 20 items drop down 8 high; none drop down one high.
  EXPECT_EQ(CheckComboDropDownRect(Combo, 20, 15, 50, 1000), (TRect{100, 221, 245, 221 + 8 * 15 + 2}));
  // The height is rows times item height plus 2: 1 * 15 + 2 = 17 here, 3 * 15 + 2 = 47 below.
  EXPECT_EQ(CheckComboDropDownRect(Combo, 0, 15, 50, 1000).Height(), 17);
  EXPECT_EQ(CheckComboDropDownRect(Combo, 3, 15, 50, 1000).Height(), 47);
  // A wider list keeps its width and its right edge at the combo's right edge.
  EXPECT_EQ(CheckComboDropDownRect(Combo, 3, 15, 200, 1000), (TRect{45, 221, 245, 268}));
  // Near the bottom of the screen the list opens above the combo.
  const TRect Above = CheckComboDropDownRect(Combo, 20, 15, 50, 300);
  // Opening downwards would end at 221 + 122 = 343, past the screen's 300, so the list ends at the
  // combo's top instead.
  EXPECT_EQ(Above.Bottom, Combo.Top);
  EXPECT_EQ(Above.Height(), 122);
}

TEST(CheckComboSearch, TypingWithinThePauseExtendsTheSearch) {
  uint32_t Now = 10000;
  TZtCheckSearch Search([&] { return Now; });
  const std::vector<std::string> Items{"alpha", "Cabin", "Capa", "cx", "Abc"};
  EXPECT_EQ(Search.Key(U'c', Items), 1);
  Now += 1500;
  EXPECT_EQ(Search.Key(U'a', Items), 1) << "ca";
  Now += 1500;
  EXPECT_EQ(Search.Key(U'p', Items), 2) << "cap";
  // The pause counts from the last key: "cap" came 3000 ticks after the first one, but 2001 ticks
  // without a key start a new search.
  Now += 2001;
  EXPECT_EQ(Search.Key(U'a', Items), 0) << "a alone after the pause";
  EXPECT_EQ(Search.SearchText(), "a");
  Search.Clear();
  EXPECT_EQ(Search.Key(U'z', Items), -1);
  EXPECT_EQ(Search.Key(7, Items), -1) << "control characters are not searched";
  EXPECT_EQ(Search.SearchText(), "z");
}

TEST(CheckComboSearch, TheSearchTextStopsGrowingAt32Characters) {
  uint32_t Now = 0;
  TZtCheckSearch Search([&] { return Now; });
  // The clock stands still, so no pause resets the text between the keys.
  for (int i = 0; i < 40; ++i) Search.Key(U'x', {});
  EXPECT_EQ(Search.SearchText().size(), 32u);
}

} // namespace
} // namespace hulvane
