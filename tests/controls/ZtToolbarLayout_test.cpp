#include "controls/ZtToolbarLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// Ten pixels a character keeps the caption widths easy to read.
const testing::TFixedTextMetrics ToolbarMetrics(10, 16);

// A button as the toolbar describes it to the layout: its caption split at the designed type.
TZtToolbarItem ToolbarButton(TZtToolbarButtonType AType, const std::string& ACaption, int ALeft,
                             int ATop = 0) {
  TZtToolbarItem Item;
  Item.Kind = ikButton;
  Item.ButtonType = Item.SizedButtonType = AType;
  Item.CaptionWidth = SplitCaption(ToolbarMetrics, ACaption, AType, AType).Width;
  Item.SmallCaptionWidth = ToolbarMetrics.TextWidth(ACaption) + 33;
  Item.Left = ALeft;
  Item.Top = ATop;
  return Item;
}

// Appends buttons left to right; several in one column share a left and step down.
struct TToolbarGroupBuilder {
  TZtToolbarGroupItem Group;
  int NextLeft = 0;
  TToolbarGroupBuilder& Column(TZtToolbarButtonType AType, int ACount, const std::string& ACaption = "Go") {
    for (int i = 0; i < ACount; ++i) Group.Controls.push_back(ToolbarButton(AType, ACaption, NextLeft, i * 20));
    NextLeft += 60;
    return *this;
  }
};

int ToolbarGroupWidth(TZtToolbarGroupItem& AGroup) { return TZtToolbarColumns(&AGroup).RequiredWidth(); }

TEST(ZtToolbarLayout, LargeButtonWidthFollowsItsCaption) {
  EXPECT_EQ(ButtonRequiredWidth(tbLargeButton, 20), 50);
  EXPECT_EQ(ButtonRequiredWidth(tbLargeButton, 60), 68);
  EXPECT_EQ(ButtonRequiredWidth(tbLargeSplitDropDown, 60), 68);
  EXPECT_EQ(ButtonRequiredWidth(tbMediumButton, 200), 37);
  EXPECT_EQ(ButtonRequiredWidth(tbSmallButton, 200), 25);
  EXPECT_EQ(ButtonRequiredWidth(tbSmallButtonCaption, 40), 73);
  // Through a measured caption: two and six characters of ten pixels.
  EXPECT_EQ(ToolbarButton(tbLargeButton, "ab", 0).GetRequiredWidth(), 50);
  EXPECT_EQ(ToolbarButton(tbLargeButton, "abcdef", 0).GetRequiredWidth(), 68);
}

TEST(ZtToolbarLayout, SplitCaptionOfLargeKinds) {
  // Two words on a split button: one per line, line 2 measured with "-" and "6" for the arrow.
  TZtToolbarCaption Split = SplitCaption(ToolbarMetrics, "Hull Lines", tbLargeSplitDropDown, tbLargeSplitDropDown);
  EXPECT_EQ(Split.Line1, "Hull");
  EXPECT_EQ(Split.Line2, "Lines");
  EXPECT_EQ(Split.Width, 70); // "Lines-6"
  // One word stays on line 1, measured with the arrow.
  Split = SplitCaption(ToolbarMetrics, "Sections", tbLargeSplitDropDown, tbLargeSplitDropDown);
  EXPECT_EQ(Split.Line1, "Sections");
  EXPECT_EQ(Split.Line2, "");
  EXPECT_EQ(Split.Width, 100);
  // Without an arrow the narrowest pair wins; a tie keeps the earlier space.
  Split = SplitCaption(ToolbarMetrics, "ab cd ef", tbLargeButton, tbLargeButton);
  EXPECT_EQ(Split.Line1, "ab");
  EXPECT_EQ(Split.Line2, "cd ef");
  EXPECT_EQ(Split.Width, 50);
  Split = SplitCaption(ToolbarMetrics, "abc de fgh", tbLargeButton, tbLargeButton);
  EXPECT_EQ(Split.Line1, "abc");
  EXPECT_EQ(Split.Line2, "de fgh");
  EXPECT_EQ(Split.Width, 60);
  // Small kinds measure the whole caption and split nothing.
  Split = SplitCaption(ToolbarMetrics, "Hull Lines", tbSmallButtonCaption, tbLargeButton);
  EXPECT_EQ(Split.Line2, "");
  EXPECT_EQ(Split.Width, 100);
  // An empty caption and a caption of spaces only do not fault.
  EXPECT_EQ(SplitCaption(ToolbarMetrics, "", tbLargeButton, tbLargeButton).Width, 0);
  EXPECT_EQ(SplitCaption(ToolbarMetrics, "   ", tbLargeButton, tbLargeButton).Width, 0);
}

TEST(ZtToolbarLayout, DisabledSplitButtonActsAsLargeDropDown) {
  EXPECT_EQ(DisplayedButtonType(tbLargeSplitDropDown, true), tbLargeDropDown);
  EXPECT_EQ(DisplayedButtonType(tbLargeSplitDropDown, false), tbLargeSplitDropDown);
  EXPECT_EQ(DisplayedButtonType(tbLargeSplitDropDown, true, true), tbLargeSplitDropDown);
  EXPECT_EQ(DisplayedButtonType(tbLargeButton, true), tbLargeButton);
}

TEST(ZtToolbarLayout, ColumnTypesAndCapacities) {
  EXPECT_EQ(ButtonColumnType(tbLargeDropDown), tcLargeColumn);
  EXPECT_EQ(ButtonColumnType(tbLargeSplitDropDown), tcLargeColumn);
  EXPECT_EQ(ButtonColumnType(tbMediumButton), tcMediumColumn);
  EXPECT_EQ(ButtonColumnType(tbSmallButton), tcSmallColumn);
  EXPECT_EQ(ButtonColumnType(tbSmallButtonCaption), tcSmallColumnVariable);
  TZtToolbarItem Other;
  Other.Kind = ikOther;
  Other.Width = 80;
  EXPECT_EQ(TZtToolbarColumn::DetermineColumnType(Other), tcOther);
  // A full column refuses another control with the engine's message.
  std::vector<TZtToolbarItem> Items(3, ToolbarButton(tbMediumButton, "", 0));
  TZtToolbarColumn Column;
  Column.Add(&Items[0]);
  Column.Add(&Items[1]);
  EXPECT_EQ(Column.RowHeight(), 37);
  try {
    Column.Add(&Items[2]);
    FAIL() << "a third control joined a medium column";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TZtToolbarColumn.Add - Toolbar column already at maximum capacity");
  }
}

TEST(ZtToolbarLayout, GroupWidths) {
  TToolbarGroupBuilder OneSplit;
  OneSplit.Column(tbLargeSplitDropDown, 1, "Go");
  EXPECT_EQ(ToolbarGroupWidth(OneSplit.Group), 56);

  TToolbarGroupBuilder Mixed;
  Mixed.Column(tbMediumButton, 2).Column(tbLargeSplitDropDown, 1).Column(tbLargeSplitDropDown, 1)
      .Column(tbLargeButton, 1).Column(tbMediumButton, 2).Column(tbMediumButton, 2);
  EXPECT_EQ(ToolbarGroupWidth(Mixed.Group), 267);

  TToolbarGroupBuilder Smalls;
  Smalls.Column(tbLargeButton, 1).Column(tbMediumButton, 2).Column(tbLargeButton, 1).Column(tbLargeButton, 1);
  for (int i = 0; i < 5; ++i) Smalls.Column(tbSmallButton, 3);
  EXPECT_EQ(ToolbarGroupWidth(Smalls.Group), 318);
  TZtToolbarColumns Columns(&Smalls.Group);
  EXPECT_EQ(Columns.Count(), 9);

  // A long group caption widens the group until the group has been reduced.
  OneSplit.Group.CaptionTextWidth = 100;
  EXPECT_EQ(ToolbarGroupWidth(OneSplit.Group), 108);
  OneSplit.Group.SizeReduced = true;
  EXPECT_EQ(ToolbarGroupWidth(OneSplit.Group), 56);
}

TEST(ZtToolbarLayout, LargeToMediumStopsOnceTheExcessIsCovered) {
  TToolbarGroupBuilder Four;
  Four.Column(tbLargeButton, 1).Column(tbLargeButton, 1).Column(tbLargeButton, 1).Column(tbLargeButton, 1);
  TZtToolbarColumns Columns(&Four.Group);
  EXPECT_EQ(Columns.ShrinkColumns(20, rrLargeToMedium), 63);
  ASSERT_EQ(Columns.Count(), 3);
  EXPECT_EQ(Columns.GetColumn(0)->ColumnType(), tcLargeColumn);
  EXPECT_EQ(Columns.GetColumn(1)->ColumnType(), tcLargeColumn);
  EXPECT_EQ(Columns.GetColumn(2)->ColumnType(), tcMediumColumn);
  EXPECT_TRUE(Columns.GetColumn(2)->IsLargeShrunkToMedium());
  EXPECT_EQ(Four.Group.Controls[0].SizedButtonType, tbLargeButton);
  EXPECT_EQ(Four.Group.Controls[1].SizedButtonType, tbLargeButton);
  EXPECT_EQ(Four.Group.Controls[2].SizedButtonType, tbMediumButton);
  EXPECT_EQ(Four.Group.Controls[3].SizedButtonType, tbMediumButton);
  EXPECT_TRUE(Four.Group.SizeReduced);
}

TEST(ZtToolbarLayout, LaterRulesShrinkFurther) {
  // A large button beside a large pair shrunk to medium becomes a column of three small
  // buttons with captions; those lose their captions; at last everything is small.
  TToolbarGroupBuilder Four;
  Four.Column(tbLargeButton, 1, "a").Column(tbLargeButton, 1, "a").Column(tbLargeButton, 1, "a").Column(tbLargeButton, 1, "a");
  TZtToolbarColumns Columns(&Four.Group);
  EXPECT_EQ(Columns.ShrinkColumns(1000, rrLargeToMedium), 2 * 63);
  ASSERT_EQ(Columns.Count(), 2); // two medium pairs
  Four.Group.Controls.push_back(ToolbarButton(tbLargeButton, "a", 1000));
  Four.Group.ResetSizes(); // as every layout does before building
  TZtToolbarColumns WithLarge(&Four.Group); // five large columns
  EXPECT_EQ(WithLarge.ShrinkColumns(1000, rrLargeToMedium), 2 * 63);
  ASSERT_EQ(WithLarge.Count(), 3); // large, medium pair, medium pair
  // Large (50) + medium (37) = 87 against small captions of 10 + 33 = 43.
  EXPECT_EQ(WithLarge.ShrinkColumns(1000, rrLargeToSmallCaption), 44);
  ASSERT_EQ(WithLarge.Count(), 2);
  EXPECT_EQ(WithLarge.GetColumn(0)->ColumnType(), tcSmallColumnVariable);
  EXPECT_EQ(WithLarge.GetColumn(0)->Count(), 3);
  EXPECT_EQ(WithLarge.ShrinkColumns(1000, rrSmallCaptionToSmall), 43 - 25);
  EXPECT_EQ(WithLarge.GetColumn(0)->ColumnType(), tcSmallColumn);
  const int Before = WithLarge.RequiredWidth();
  EXPECT_EQ(WithLarge.ShrinkColumns(1000, rrAllSmall), Before - (6 + 2 * 25));
  for (const TZtToolbarItem& Item : Four.Group.Controls) EXPECT_EQ(Item.SizedButtonType, tbSmallButton);
}

TEST(ZtToolbarLayout, ColumnsFollowLeftThenTop) {
  TZtToolbarGroupItem Group;
  // Given out of order: two medium buttons at the same left, the lower one first.
  Group.Controls.push_back(ToolbarButton(tbMediumButton, "lower", 10, 40));
  Group.Controls.push_back(ToolbarButton(tbMediumButton, "upper", 10, 0));
  Group.Controls.push_back(ToolbarButton(tbSmallButton, "s", 0, 0));
  Group.Controls.push_back(ToolbarButton(tbMediumButton, "m", 100, 0));
  TZtToolbarColumns Columns(&Group);
  // The small button, then a medium column (the small one opens no room for it), then the
  // pair's overflow control opens a new medium column.
  ASSERT_EQ(Columns.Count(), 3);
  EXPECT_EQ(Columns.GetColumn(0)->ColumnType(), tcSmallColumn);
  EXPECT_EQ(Columns.GetColumn(0)->Count(), 1);
  EXPECT_EQ(Columns.GetColumn(1)->First(), &Group.Controls[1]);
  EXPECT_EQ(Columns.GetColumn(1)->Last(), &Group.Controls[0]);
  EXPECT_EQ(Columns.GetColumn(2)->First(), &Group.Controls[3]);
  Columns.PositionControls(0, 200);
  EXPECT_EQ(Group.Height, 95);
  EXPECT_EQ(Group.Width, 6 + 25 + 37 + 37);
  EXPECT_EQ(Group.Controls[1].Top, 0);
  EXPECT_EQ(Group.Controls[0].Top, 37);
  EXPECT_EQ(Group.Controls[0].Left, 25);
  EXPECT_EQ(Group.Controls[3].Left, 62);
}

TEST(ZtToolbarLayout, HiddenAndEmptyGroups) {
  std::vector<TZtToolbarGroupItem> Groups(3);
  Groups[0].Controls.push_back(ToolbarButton(tbLargeButton, "a", 0));
  Groups[0].Controls[0].Visible = false;
  Groups[0].CaptionTextWidth = 30;
  Groups[1].CaptionTextWidth = 40; // no children at all
  Groups[1].Left = 1;
  Groups[2].Controls.push_back(ToolbarButton(tbLargeButton, "a", 0));
  Groups[2].Left = 2;
  {
    TZtToolbarResizing Layout(Groups);
    Layout.PositionControls(1000, 120, true);
  }
  EXPECT_FALSE(Groups[0].Visible);
  EXPECT_EQ(Groups[0].Width, 38); // keeps its place at its minimum width
  EXPECT_TRUE(Groups[1].Visible);
  EXPECT_EQ(Groups[1].Width, 48);
  EXPECT_EQ(Groups[1].Left, 38);
  EXPECT_EQ(Groups[2].Left, 86);
  for (const TZtToolbarGroupItem& Group : Groups) EXPECT_EQ(Group.Height, 95);
  // One control shown again brings its group back on the next layout.
  Groups[0].Controls[0].Visible = true;
  TZtToolbarResizing Again(Groups);
  Again.PositionControls(1000, 120, true);
  EXPECT_TRUE(Groups[0].Visible);
  EXPECT_EQ(Groups[0].Width, 56);
}

TEST(ZtToolbarLayout, ResizingShrinksFromTheRightAndResetsFirst) {
  std::vector<TZtToolbarGroupItem> Groups(2);
  for (int g = 0; g < 2; ++g) {
    Groups[g].Left = g * 500;
    for (int i = 0; i < 4; ++i) Groups[g].Controls.push_back(ToolbarButton(tbLargeButton, "a", i * 60));
  }
  // Each group is 6 + 4 × 50 = 206; 20 pixels short: only the right group's last pair merges.
  TZtToolbarResizing Narrow(Groups);
  EXPECT_EQ(Narrow.RequiredWidth(), 412);
  Narrow.PositionControls(392, 120, true);
  EXPECT_EQ(Groups[0].Width, 206);
  EXPECT_EQ(Groups[1].Width, 143);
  EXPECT_EQ(Groups[1].Left, 206);
  EXPECT_EQ(Groups[1].Controls[3].SizedButtonType, tbMediumButton);
  EXPECT_EQ(Groups[1].Controls[3].Top, 37);
  // Wide again: everything back to the designed sizes.
  TZtToolbarResizing Wide(Groups);
  Wide.PositionControls(1000, 120, true);
  EXPECT_EQ(Groups[1].Width, 206);
  EXPECT_FALSE(Groups[1].SizeReduced);
  EXPECT_EQ(Groups[1].Controls[3].SizedButtonType, tbLargeButton);
  // Without reduction the groups keep their width however narrow the toolbar.
  TZtToolbarResizing NoReduce(Groups);
  NoReduce.PositionControls(10, 120, false);
  EXPECT_EQ(Groups[1].Width, 206);
  // Far too narrow: every group ends up all small, and the loop ends.
  TZtToolbarResizing Tiny(Groups);
  Tiny.PositionControls(10, 120, true);
  EXPECT_EQ(Groups[0].Width, 6 + 2 * 25);
  EXPECT_EQ(Groups[1].Controls[0].SizedButtonType, tbSmallButton);
}

} // namespace
} // namespace hulvane
