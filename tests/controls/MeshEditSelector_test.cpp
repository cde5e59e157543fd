#include "controls/MeshEditSelector.h"

#include <gtest/gtest.h>

using namespace hulvane;

namespace {

const TRect SelectorGrid80 = MeshSelectorGridRect({0, 0, 80, 80});

TMeshEditSelectorState SelectorIn(TMeshEditSelectorView View, int UCount = 4, int VCount = 4) {
  TMeshEditSelectorState State;
  State.SetGridUCount(UCount);
  State.SetGridVCount(VCount);
  State.SetGridView(View);
  return State;
}

} // namespace

TEST(MeshEditSelector, LinesLieAtWholePixelFractionsOfTheGrid) {
  EXPECT_EQ(SelectorGrid80, (TRect{20, 20, 60, 60}));
  int Offsets[4];
  for (int I = 0; I < 4; ++I) Offsets[I] = MeshSelectorLineOffset(I, 4, SelectorGrid80.Width());
  EXPECT_EQ(std::vector<int>(Offsets, Offsets + 4), (std::vector<int>{0, 13, 26, 40}));
  EXPECT_EQ(MeshSelectorLineOffset(0, 1, 40), 20); // a single line in the middle
  // The selected V line is counted from the bottom.
  EXPECT_EQ(MeshSelectorVSelectedOffset(0, 4, 40), 40);
  EXPECT_EQ(MeshSelectorVSelectedOffset(3, 4, 40), 0);
}

TEST(MeshEditSelector, ClicksGiveTheNearestLineAndTheGapToInsertInto) {
  struct Case {
    TMeshEditSelectorView View;
    int Count;
    int X, Y;
    TMeshSelection Expected;
  };
  const Case Cases[] = {
      {svU, 4, 5, 40, {0, 1}},   // left of the grid
      {svU, 4, 75, 40, {3, 3}},  // right of it: the last line, the last gap
      {svU, 4, 34, 40, {1, 2}},  // just right of line 1 (at 13.3): the gap after it
      {svV, 4, 40, 59, {0, 1}},  // near the bottom line
      {svV, 4, 40, 21, {3, 3}},  // near the top line
      {svU, 5, 35, 40, {2, 2}},  // halfway between lines 1 and 2 (step 10): ties go to the even line
      {svU, 5, 45, 40, {2, 3}},  // halfway between 2 and 3
  };
  for (const Case& C : Cases) {
    const auto Got = MeshSelectorClick(SelectorIn(C.View, C.Count, C.Count), SelectorGrid80, C.X, C.Y);
    ASSERT_TRUE(Got.has_value()) << C.X << "," << C.Y;
    EXPECT_EQ(*Got, C.Expected) << "view " << int(C.View) << " at " << C.X << "," << C.Y << " gave "
                                << Got->GridIndex << "/" << Got->InsertIndex;
  }
}

TEST(MeshEditSelector, ClicksWithoutTwoLinesOrInTheUVViewSelectNothing) {
  EXPECT_FALSE(MeshSelectorClick(SelectorIn(svUV), SelectorGrid80, 30, 30));
  EXPECT_FALSE(MeshSelectorClick(SelectorIn(svU, 1), SelectorGrid80, 30, 30));
  EXPECT_FALSE(MeshSelectorClick(SelectorIn(svV, 4, 1), SelectorGrid80, 30, 30));
  EXPECT_FALSE(MeshSelectorClick(SelectorIn(svU, 0), SelectorGrid80, 30, 30));
  // A control too small for a grid: no width to divide by.
  EXPECT_FALSE(MeshSelectorClick(SelectorIn(svU), MeshSelectorGridRect({0, 0, 30, 30}), 10, 10));
}

TEST(MeshEditSelector, SelectionsOutsideTheLinesAreIgnored) {
  TMeshEditSelectorState State;
  EXPECT_TRUE(State.SetGridUSelected(3));
  EXPECT_FALSE(State.SetGridUSelected(4)); // GridUCount
  EXPECT_FALSE(State.SetGridVSelected(-1));
  EXPECT_EQ(State.GridUSelected(), 3);
  EXPECT_EQ(State.GridVSelected(), 0);
}
