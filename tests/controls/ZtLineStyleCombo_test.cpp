/*
 * Checks a list model of pen styles with no control around it. The options decide whether a "By
 * Layer" item leads the list and which states are accepted, and the style and the state together
 * give the item index.
 */
#include "controls/ZtLineStyleCombo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hulvane {
namespace {

TEST(LineStyleModel, ItemsWithAndWithoutByLayer) {
  TZtLineStyleModel M;
  EXPECT_EQ(M.Items(), (std::vector<std::string>{"Solid", "Dash", "Dot", "DashDot", "DashDotDot"}));
  EXPECT_EQ(M.ItemIndex(), 0);
  M.SetOptions(PenStyleOption(poByLayer));
  EXPECT_EQ(M.Items().front(), "By Layer");
  EXPECT_EQ(M.Items().size(), 6u);
  M.SetSelectedStyle(psDash);
  // "By Layer" takes index 0 and moves each style down by one, so Dash goes from 1 to 2.
  EXPECT_EQ(M.ItemIndex(), 2);
  EXPECT_EQ(M.Items()[2], "Dash");
  M.SetSelectedStyle(9); // out of range: ignored, state still psStyle
  EXPECT_EQ(M.SelectedStyle(), psDash);
}

TEST(LineStyleModel, ChoosingByLayerTakesTheLayerStyle) {
  TZtLineStyleModel M;
  M.SetOptions(PenStyleOption(poByLayer));
  M.SetLayerStyle(psDot);
  M.Choose(0);
  EXPECT_EQ(M.SelectedStyle(), psDot);
  EXPECT_EQ(M.State(), psByLayer);
  EXPECT_EQ(M.ItemStyle(0), psDot);
  // With "By Layer" in front, item 4 is style 4 - 1 = 3, DashDot, and choosing it also leaves
  // psByLayer.
  M.Choose(4);
  EXPECT_EQ(M.SelectedStyle(), psDashDot);
  EXPECT_EQ(M.State(), psStyle);
}

TEST(LineStyleModel, StatesNeedTheirOptions) {
  TZtLineStyleModel M;
  M.SetState(psVarious);
  EXPECT_EQ(M.State(), psStyle) << "psVarious without poVarious is ignored";
  M.SetState(psByLayer);
  EXPECT_EQ(M.State(), psStyle);
  M.SetOptions(PenStyleOption(poVarious) | PenStyleOption(poByLayer));
  M.SetState(psVarious);
  EXPECT_TRUE(M.ShowsVarious());
  M.SetState(psByLayer);
  EXPECT_EQ(M.ItemIndex(), 0);
  // Losing the option brings the state back to a style and rebuilds the items.
  M.SetOptions(PenStyleOption(poVarious));
  EXPECT_EQ(M.State(), psStyle);
  EXPECT_EQ(M.Items().front(), "Solid");
  M.SetState(psVarious);
  M.SetOptions(0);
  EXPECT_EQ(M.State(), psStyle);
  EXPECT_FALSE(M.ShowsVarious());
}

} // namespace
} // namespace hulvane
