/*
 * Checks the data behind the compartment windows: the trees of openings, groups and compartments,
 * the permeability rows, and the view that isolates one opening. The functions under test turn a
 * document, and for some an arrangement, into plain nodes and rows, so no window is needed. The
 * openings tree links an opening to the groups on its two sides, and the hierarchy tree follows
 * the arrangement. The fixture builds small documents of lines, groups and openings for this.
 */
#include "spaces/CompartmentWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/curves/GeoPline.h"
#include "model/document/GeometryInterface.h"
#include "spaces/Arrangement.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"
#include "support/BoxCompartments.h"
#include "GroupOpeningFixtures.h"

namespace hulvane {
namespace compartment_windows_test {

// Pressing the button of the current mode returns to the default, and any other button switches
// straight to its own mode. Stored settings other than 1 and 2 read as the default.
TEST(TreeModes, EachButtonSwitchesBetweenItsModeAndTheDefault) {
  struct TCase {
    TTreeMode Current, Button, After;
  };
  const TCase Cases[] = {{tmDefault, tmExpanded, tmExpanded},   {tmExpanded, tmExpanded, tmDefault},
                         {tmExpanded, tmCollapsed, tmCollapsed}, {tmCollapsed, tmCollapsed, tmDefault},
                         {tmDefault, tmCollapsed, tmCollapsed}};
  for (const TCase& C : Cases) EXPECT_EQ(ToggleTreeMode(C.Current, C.Button), C.After);
  EXPECT_EQ(TreeModeFromSetting(1), tmExpanded);
  EXPECT_EQ(TreeModeFromSetting(2), tmCollapsed);
  EXPECT_EQ(TreeModeFromSetting(7), tmDefault);
  EXPECT_EQ(TreeModeFromSetting(-1), tmDefault);
}

class CompartmentWindowsTest : public ::testing::Test {
protected:
  CompartmentWindowsTest() { testing::RegisterGroupOpeningClassesOnce(); }

  TGeoPline* AddLine(const std::string& AName, double Y) {
    auto P = std::make_unique<TGeoPline>();
    // The line runs from x = 0 to x = 1 at the given y, which sets the lower end of the box
    // checked when an opening is isolated.
    P->Polyline().Add(0, Y, 0);
    P->Polyline().Add(1, Y, 1);
    P->SetName(AName);
    return static_cast<TGeoPline*>(Doc.Add(std::move(P)));
  }
  TGeoOpenGroup* AddGroup(const std::string& AName, std::vector<TGeometry*> AMembers) {
    auto G = std::make_unique<TGeoOpenGroup>();
    G->SetName(AName);
    // An empty group would be purged before its members come.
    Doc.BeginUpdate({});
    auto* Group = static_cast<TGeoOpenGroup*>(Doc.Add(std::move(G)));
    for (TGeometry* M : AMembers) Group->Add(M);
    // The update is closed only now that the members are in, so the group is no longer empty when
    // it ends.
    Doc.EndUpdate(false);
    return Group;
  }
  TGeoOpening* AddOpening(const std::string& AName, const std::string& A, const std::string& B, double X) {
    auto O = std::make_unique<TGeoOpening>();
    O->SetName(AName);
    // Two sections, at z = 0 and z = 1, each run from y = 0 to y = 1 and so span a unit square in
    // the plane x = X.
    for (double Z : {0.0, 1.0}) {
      auto S = std::make_unique<TPolyline>();
      S->Add(X, 0, Z);
      S->Add(X, 1, Z);
      O->Sections().Add(std::move(S));
    }
    auto* Opening = static_cast<TGeoOpening*>(Doc.Add(std::move(O)));
    // The sides are given by name, which is why "SEA" can stand for a side without any group.
    Opening->Connection().SetGroupAName(A);
    Opening->Connection().SetGroupBName(B);
    return Opening;
  }

  TGeometryInterface Doc;
};

TEST_F(CompartmentWindowsTest, WithoutADocumentTheTreesAreEmpty) {
  EXPECT_TRUE(OpeningsTree(nullptr).empty());
  EXPECT_TRUE(GroupsTree(nullptr).empty());
}

TEST_F(CompartmentWindowsTest, OpeningsShowTheirSidesAndASeaSideCarriesNoEntity) {
  // Hold is side A of Door but side B of Hatch, so it is expected as child 0 of the first node and
  // child 1 of the second.
  TGeoOpenGroup* Hold = AddGroup("Hold", {AddLine("L1", 0), AddLine("L2", 1)});
  AddGroup("Tank", {AddLine("L3", 2)});
  AddOpening("Door", "Hold", "SEA", 0);
  AddOpening("Hatch", "Tank", "Hold", 5);
  Doc.Select(Hold);
  const std::vector<TEntityTreeNode> Tree = OpeningsTree(&Doc);
  ASSERT_EQ(Tree.size(), 2u);
  EXPECT_EQ(Tree[0].Text, "Door");
  EXPECT_EQ(Tree[0].Icon, TGeoOpening::Icon);
  ASSERT_EQ(Tree[0].Children.size(), 2u);
  EXPECT_EQ(Tree[0].Children[0].EntityId, Hold->SerialId());
  EXPECT_TRUE(Tree[0].Children[0].Selected);
  EXPECT_EQ(Tree[0].Children[1].Text, "SEA");
  // An id of 0 marks a node without an entity behind it.
  EXPECT_EQ(Tree[0].Children[1].EntityId, 0u);
  // The hold under both openings, selected in both.
  EXPECT_EQ(Tree[1].Children[1].EntityId, Hold->SerialId());
  EXPECT_TRUE(Tree[1].Children[1].Selected);

  const std::vector<TEntityTreeNode> Groups = GroupsTree(&Doc);
  ASSERT_EQ(Groups.size(), 2u);
  ASSERT_EQ(Groups[0].Children.size(), 2u);
  EXPECT_EQ(Groups[0].Children[1].Text, "L2");
}

TEST_F(CompartmentWindowsTest, PickingAnOpeningHidesTheOtherOpeningsAndOpenGroups) {
  AddGroup("Hold", {AddLine("L1", 0)});
  TGeoOpenGroup* Tank = AddGroup("Tank", {AddLine("L3", 2)});
  TGeoOpening* Door = AddOpening("Door", "Hold", "SEA", 0);
  TGeoOpening* Hatch = AddOpening("Hatch", "Tank", "Hold", 5);
  // Tank is hidden although Hatch connects to it: the view hides open groups even on the picked
  // opening's own sides, but still counts their lines in the returned box.
  const TMaxMin Box = IsolateOpening(Doc, *Hatch);
  EXPECT_EQ(Door->Visible(), vmHide);
  EXPECT_EQ(Tank->Visible(), vmHide);
  EXPECT_EQ(Hatch->Visible(), vmShow);
  EXPECT_TRUE(Hatch->Selected());
  EXPECT_EQ(Doc.GetObjectByName("L3")->Visible(), vmHide) << "an open group hides its unselected members";
  // The opening at X = 5 and its groups' lines from X = 0.
  EXPECT_DOUBLE_EQ(Box.MinX, 0);
  EXPECT_DOUBLE_EQ(Box.MaxX, 5);
}

TEST_F(CompartmentWindowsTest, PermeabilityRowsShowActualValuesOfArrangedListsOnly) {
  Doc.Add(testing::MakeBoxCompartment({"Hull", 0, 40, -5, 5, 0, 10, 1}));
  Doc.Add(testing::MakeBoxCompartment({"Room", 5, 35, -4, 4, 0, 8, -0.85}));
  Doc.Add(testing::MakeBoxCompartment({"Shut", 6, 8, -1, 1, 1, 2, 0}));
  Doc.Add(testing::MakeBoxCompartment({"Outside", 50, 60, -1, 1, 1, 2, -0.6}));
  // Odd lies inside Room, so its actual value is -0.85 + 1.2 = 0.35, above zero, and it gets a
  // different colour from Room's negative sum.
  Doc.Add(testing::MakeBoxCompartment({"Odd", 20, 30, -1, 1, 1, 2, 1.2}));
  TArrangement Tree;
  Tree.CreateArrangement(Doc);
  const std::vector<TPermeabilityRow> Rows = PermeabilityRows(Doc, Tree);
  // Each of the five lists has a row in document order, arranged or not. HasActual tells whether
  // the row has an actual value to show.
  ASSERT_EQ(Rows.size(), 5u);
  EXPECT_FALSE(Rows[0].HasActual) << "the root's actual value is 0";
  EXPECT_DOUBLE_EQ(Rows[0].Permeability, 1);
  EXPECT_TRUE(Rows[1].HasActual);
  EXPECT_DOUBLE_EQ(Rows[1].Actual, -0.85);
  EXPECT_EQ(Rows[1].ActualColor, 0x000000u);
  EXPECT_FALSE(Rows[2].HasActual) << "a list of permeability 0 is no compartment";
  EXPECT_FALSE(Rows[3].HasActual) << "outside the hull";
  EXPECT_TRUE(Rows[4].HasActual);
  EXPECT_NEAR(Rows[4].Actual, 0.35, 1e-12);
  EXPECT_EQ(Rows[4].ActualColor, 0x0000FFu);

  const std::vector<TEntityTreeNode> Hierarchy = HierarchyTree(Tree);
  // Shut and Outside have rows but no nodes, so the hierarchy is the single chain from Hull
  // through Room to Odd.
  ASSERT_EQ(Hierarchy.size(), 1u);
  EXPECT_EQ(Hierarchy[0].Text, "Hull");
  ASSERT_EQ(Hierarchy[0].Children.size(), 1u);
  EXPECT_EQ(Hierarchy[0].Children[0].Text, "Room");
  ASSERT_EQ(Hierarchy[0].Children[0].Children.size(), 1u);
  EXPECT_EQ(Hierarchy[0].Children[0].Children[0].Text, "Odd");
}

} // namespace compartment_windows_test
} // namespace hulvane
