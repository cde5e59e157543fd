/*
 * Checks which entities a TGeoSelectionTree offers, how it groups them and how they get selected.
 * The tree is built from a document, a list of valid classes and an optional filter, and sorts the
 * accepted entities into Items and into the group Nodes. Clicks, keys and calls on Items change
 * the same selected flags, from which Selected() makes its list when asked.
 */
#include "app/GeoSelectionTree.h"

#include <gtest/gtest.h>

#include "SelectionFixtures.h"

namespace hulvane::testing {
namespace {

using GeoSelectionTreeTest = TSelectionModelTest;

TEST_F(GeoSelectionTreeTest, OffersNamedEntitiesGroupedByClassInOrderOfFirstAppearance) {
  TSelTestDocument Doc;
  AddNamed<TSelTestSurface>(Doc, "S1");
  AddNamed<TSelTestPolyline>(Doc, "P1");
  Doc.Add(std::make_unique<TSelTestPolyline>()); // unnamed: never offered
  AddNamed<TSelTestSpline>(Doc, "Sp1");          // follows a polyline: joins its group
  AddNamed<TSelTestSurface>(Doc, "S2");
  AddNamed<TSelTestSpline>(Doc, "Sp2"); // follows a surface: a group of its own
  TGeoSelectionTree Tree(&Doc, nullptr);
  // Items keep document order even where the groups do not: S2 belongs to the first node but is
  // listed fourth.
  EXPECT_EQ(Tree.Items().Enumerate(), (std::vector<std::string>{"S1", "P1", "Sp1", "S2", "Sp2"}));
  ASSERT_EQ(Tree.Nodes().Count(), 3);
  EXPECT_EQ(Tree.Nodes().GetNode(0)->Caption(), "Surface (2)");
  EXPECT_EQ(Tree.Nodes().GetNode(1)->Caption(), "Polyline (2)");
  EXPECT_EQ(Tree.Nodes().GetNode(2)->Caption(), "Spline (1)");
  // The lookup finds the node made for splines, although Sp1 sits under the polylines.
  EXPECT_EQ(Tree.Nodes().GetNodeByClass(&SelTestSplineClass), Tree.Nodes().GetNode(2));
  EXPECT_EQ(Tree.Nodes().GetNodeByClass(&SelTestGroupClass), nullptr);
}

TEST_F(GeoSelectionTreeTest, ValidClassesAndTheFilterNarrowTheOffer) {
  TSelTestDocument Doc;
  AddNamed<TSelTestSurface>(Doc, "S1");
  AddNamed<TSelTestPolyline>(Doc, "P1");
  AddNamed<TSelTestSpline>(Doc, "Sp1");
  int Asked = 0;
  // The class list is applied before the filter. Allowing polylines also admits the spline, so the
  // filter is asked about P1 and Sp1 and then drops P1.
  TGeoSelectionTree Tree(&Doc, {&SelTestPolylineClass}, [&Asked](TGeometry& G) {
    ++Asked;
    return G.GetName() != "P1";
  });
  EXPECT_EQ(Tree.Items().Enumerate(), (std::vector<std::string>{"Sp1"}));
  EXPECT_EQ(Asked, 2); // the surface never reached the filter
  // A null document is allowed and gives an empty tree.
  TGeoSelectionTree Empty(nullptr, nullptr);
  EXPECT_EQ(Empty.Items().Count(), 0);
}

TEST_F(GeoSelectionTreeTest, OnlyAnIconClickOrSpaceTogglesAnItem) {
  TSelTestDocument Doc;
  auto* P = AddNamed<TSelTestPolyline>(Doc, "P1");
  TGeoSelectionTree Tree(&Doc, nullptr);
  TGeoSelectionItem* Item = Tree.Items().GetItemByGeometry(P);
  ASSERT_NE(Item, nullptr);
  EXPECT_FALSE(Tree.Click(Item, false)); // the label
  EXPECT_FALSE(Item->Selected());
  EXPECT_FALSE(Tree.Click(nullptr, true)); // a group node
  EXPECT_TRUE(Tree.Click(Item, true));
  EXPECT_TRUE(Item->Selected());
  EXPECT_EQ(Tree.ImageIndexOf(*Item), CheckedItemGlyph);

  int Key = 'a';
  EXPECT_FALSE(Tree.KeyPress(Item, Key));
  EXPECT_EQ(Key, 'a');
  Key = 32;
  // Key is passed by reference: a space that toggles an item comes back as 0, while one pressed
  // with no item stays 32.
  EXPECT_TRUE(Tree.KeyPress(Item, Key));
  EXPECT_EQ(Key, 0); // consumed
  EXPECT_FALSE(Item->Selected());
  EXPECT_EQ(Tree.ImageIndexOf(*Item), UncheckedItemGlyph);
  Key = 32;
  EXPECT_FALSE(Tree.KeyPress(nullptr, Key));
  EXPECT_EQ(Key, 32);
}

TEST_F(GeoSelectionTreeTest, CheckedListIsRebuiltOnlyAfterAChange) {
  TSelTestDocument Doc;
  for (const char* N : {"A", "B", "C"}) AddNamed<TSelTestPolyline>(Doc, N);
  TGeoSelectionTree Tree(&Doc, nullptr);
  // C is selected before A, yet the list reads A, C: it follows the document, not the order of
  // selecting.
  Tree.Items().SetSelectionByGeometry(Doc.GetObject(2), true);
  Tree.Items().SetSelectionByGeometry(Doc.GetObject(0), true);
  EXPECT_EQ(Tree.Selected().Enumerate(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Tree.Selected().Count(), 2);
  // Two calls of Selected() shared one build; the count goes up when a flag has really changed, so
  // setting A to true again costs nothing.
  EXPECT_EQ(Tree.SelectedBuilds(), 1);
  Tree.Items().SetSelectionByGeometry(Doc.GetObject(0), true); // no change
  Tree.Selected();
  EXPECT_EQ(Tree.SelectedBuilds(), 1);
  Tree.Items().SetSelectionByGeometry(Doc.GetObject(0), false);
  EXPECT_EQ(Tree.Selected().Enumerate(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Tree.SelectedBuilds(), 2);
  EXPECT_TRUE(Tree.Items().GetSelectionByGeometry(Doc.GetObject(2)));
  EXPECT_FALSE(Tree.Items().GetSelectionByGeometry(nullptr));
  EXPECT_EQ(Tree.Items().IndexOf(Doc.GetObject(1)), 1);
}

} // namespace
} // namespace hulvane::testing
