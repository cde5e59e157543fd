/*
 * Checks the arithmetic and text rules behind dock panels, on plain numbers, rectangles and
 * strings without creating a form. It follows a docking operation: which zone the mouse is in,
 * what preview it shows, whether the panel accepts the client and what size results. Splitter
 * drags keep state from Begin through Move to End, while the other functions depend on their
 * arguments alone. The last tests cover names, captions and information lines of dock sites.
 */
#include "controls/ZtDockPanel.h"

#include <gtest/gtest.h>

using namespace hulvane;

namespace {

struct TDockZoneCase {
  int32_t CW, CH;
  TPoint P;
  bool WithCentre;
  TZtDockAlign Side;
  TRect Preview;
};

TEST(DockPanelZones, SidesAndPreviewsOfTheZones) {
  // A rectangle no zone would produce, so the alNone cases show that the caller's rectangle is
  // left untouched.
  const TRect Kept{-1, -1, -1, -1};
  // Where bands overlap in a corner, the winner depends on the centre flag. With a centre the
  // sides win: (1, 9) is left, not bottom. Without one the bands win: for a height of 50 they are
  // y < 10 and y >= 40, so (0, 9) is top and (99, 40) is bottom.
  const TDockZoneCase Cases[] = {
      // A 10-pixel panel has fifths at 2 and 8: x = 8 is already the right zone.
      {10, 10, {8, 5}, true, alRight, {5, 0, 10, 10}},
      {10, 10, {7, 5}, true, alClient, {2, 2, 8, 8}},
      {10, 10, {1, 9}, true, alLeft, {0, 0, 5, 10}},
      {10, 10, {2, 0}, true, alTop, {0, 0, 10, 5}},
      {10, 10, {2, 8}, true, alBottom, {0, 5, 10, 10}},
      {10, 10, {10, 5}, true, alNone, Kept}, // right edge excluded
      {10, 10, {5, -1}, true, alNone, Kept},
      // Without the centre: left and right halves between the fifths, top and bottom bands.
      {100, 50, {49, 25}, false, alLeft, {0, 0, 50, 50}},
      {100, 50, {50, 25}, false, alRight, {50, 0, 100, 50}},
      {100, 50, {0, 9}, false, alTop, {0, 0, 100, 25}},
      {100, 50, {99, 40}, false, alBottom, {0, 25, 100, 50}},
      // An odd width truncates its half.
      {11, 10, {4, 5}, false, alLeft, {0, 0, 5, 10}},
      {11, 10, {5, 5}, false, alRight, {5, 0, 11, 10}},
      {0, 0, {0, 0}, true, alNone, Kept},
  };
  for (const TDockZoneCase& C : Cases) {
    TRect Rect = Kept;
    EXPECT_EQ(GetDockZone(C.CW, C.CH, C.P, Rect, C.WithCentre), C.Side)
        << C.CW << "x" << C.CH << " at " << C.P.X << "," << C.P.Y;
    EXPECT_EQ(Rect, C.Preview) << C.P.X << "," << C.P.Y;
  }
}

TEST(DockPanelZones, CollapsedPreviewTakesTheUndockSizeOutsideTheEdge) {
  const TPoint Origin{100, 200};
  const TRect Drag{1, 2, 3, 4};
  // The panel has no width yet, so the preview takes its height of 300 and the undock width of
  // 150: 100 + 150 = 250. On the right it grows the other way, to 100 - 150 = -50.
  EXPECT_EQ(GetCollapsedDockRect(alLeft, Origin, 0, 300, 150, 80, Drag),
            (TRect{100, 200, 250, 500}));
  EXPECT_EQ(GetCollapsedDockRect(alRight, Origin, 0, 300, 150, 80, Drag),
            (TRect{-50, 200, 100, 500}));
  EXPECT_EQ(GetCollapsedDockRect(alTop, Origin, 400, 0, 150, 80, Drag),
            (TRect{100, 200, 500, 280}));
  EXPECT_EQ(GetCollapsedDockRect(alBottom, Origin, 400, 0, 150, 80, Drag),
            (TRect{100, 120, 500, 200}));
  // Without an edge to grow from, the drag rectangle is returned as it is.
  EXPECT_EQ(GetCollapsedDockRect(alClient, Origin, 400, 0, 150, 80, Drag), Drag);
}

TEST(DockPanelSizes, ExpandFloorAndAlignPosition) {
  EXPECT_EQ(ExpandedDockSize(15), 20);
  EXPECT_EQ(ExpandedDockSize(20), 20);
  EXPECT_EQ(ExpandedDockSize(21), 21);
  EXPECT_EQ(ExpandedDockSize(-5), 20);

  const TRect R{10, 20, 410, 320};
  const TRect Current{1, 1, 2, 2};
  // Only the size across the docked edge counts: top uses the height, 20 + 30 = 50, and right uses
  // the width, 410 - 50 = 360. The other dimension fills the rectangle.
  EXPECT_EQ(DockAlignPosition(alTop, R, 50, 30, Current), (TRect{10, 20, 410, 50}));
  EXPECT_EQ(DockAlignPosition(alBottom, R, 50, 30, Current), (TRect{10, 290, 410, 320}));
  EXPECT_EQ(DockAlignPosition(alLeft, R, 50, 30, Current), (TRect{10, 20, 60, 320}));
  EXPECT_EQ(DockAlignPosition(alRight, R, 50, 30, Current), (TRect{360, 20, 410, 320}));
  EXPECT_EQ(DockAlignPosition(alNone, R, 50, 30, Current), Current);

  // The 3 pixels for the splitter come off the edge away from the docked side, so a left panel
  // loses them on its right.
  EXPECT_EQ(DockClientRect(alLeft, 100, 50, 3), (TRect{0, 0, 97, 50}));
  EXPECT_EQ(DockClientRect(alRight, 100, 50, 3), (TRect{3, 0, 100, 50}));
  EXPECT_EQ(DockClientRect(alTop, 100, 50, 3), (TRect{0, 0, 100, 47}));
  EXPECT_EQ(DockClientRect(alBottom, 100, 50, 3), (TRect{0, 3, 100, 50}));
}

TEST(DockPanelSplitter, StripsAndDragsOfTheFourEdges) {
  // Ends of the strip are included.
  EXPECT_TRUE(OnSplitterStrip(alLeft, 100, 50, 3, {97, 10}));
  EXPECT_TRUE(OnSplitterStrip(alLeft, 100, 50, 3, {100, 10}));
  EXPECT_FALSE(OnSplitterStrip(alLeft, 100, 50, 3, {96, 10}));
  // For a bottom panel this strip runs from y = -3 to 0, above its client area, so a drag starts
  // with negative coordinates.
  EXPECT_TRUE(OnSplitterStrip(alBottom, 100, 50, 3, {5, -3}));
  EXPECT_FALSE(OnSplitterStrip(alBottom, 100, 50, 3, {5, 1}));
  // The hit zone, in contrast, lies inside the panel: x from 0 to 3 on the right panel, and y = 47
  // counts on a top panel 50 high.
  EXPECT_TRUE(InSplitterHitZone(alRight, 100, 50, 3, {3, 0}));
  EXPECT_FALSE(InSplitterHitZone(alRight, 100, 50, 3, {4, 0}));
  EXPECT_TRUE(InSplitterHitZone(alTop, 100, 50, 3, {0, 47}));

  // A left panel 100 wide grabbed at x = 98 and released at 148 is 150 wide.
  TZtSplitterDrag Left;
  Left.Begin(alLeft, 100, 50, {98, 5});
  // The distance from the grab point to the edge, 100 - 98, is added to each later position.
  // Without it the panel would jump by 2 pixels on the first move.
  EXPECT_EQ(Left.SplitOffset(), 2);
  EXPECT_EQ(Left.Split(), 100);
  Left.Move({120, 5});
  EXPECT_EQ(Left.Split(), 122);
  // The line ends at the split in the parent's coordinates: 10 + 122 = 132, less 3 for its width
  // gives 129.
  EXPECT_EQ(Left.LineRect({10, 20, 110, 70}, 3), (TRect{129, 20, 132, 70}));
  EXPECT_EQ(Left.End({148, 5}), 150);

  // A right panel grabbed at x = -1 and dragged 40 to the left grows by 40.
  TZtSplitterDrag Right;
  Right.Begin(alRight, 100, 50, {-1, 5});
  // Right and bottom panels grow towards smaller coordinates, so the move of -40 is subtracted:
  // 100 + 40 = 140.
  EXPECT_EQ(Right.End({-41, 5}), 140);
  TZtSplitterDrag Bottom;
  Bottom.Begin(alBottom, 100, 50, {5, -2});
  Bottom.Move({5, -12});
  // The grab offset of 2 turns y = -12 into a split of -10, so the line starts at 100 - 10 = 90
  // and the final height is 50 + 10 = 60.
  EXPECT_EQ(Bottom.LineRect({0, 100, 100, 150}, 3), (TRect{0, 90, 100, 93}));
  EXPECT_EQ(Bottom.End({5, -12}), 60);
  TZtSplitterDrag Top;
  Top.Begin(alTop, 100, 50, {5, 49});
  EXPECT_EQ(Top.End({5, 29}), 30);
}

TEST(DockPanelAcceptance, WhatAPanelAccepts) {
  // Group 0 on either side matches any group, while two different non-zero groups refuse each
  // other.
  EXPECT_TRUE(GroupsMatch(0, 5));
  EXPECT_TRUE(GroupsMatch(5, 0));
  EXPECT_TRUE(GroupsMatch(5, 5));
  EXPECT_FALSE(GroupsMatch(4, 5));
  // A conjoined site only onto an empty panel.
  EXPECT_TRUE(PanelAcceptsClient(dkConjoinedSite, 0, 0, 0));
  EXPECT_FALSE(PanelAcceptsClient(dkConjoinedSite, 1, 0, 0));
  EXPECT_TRUE(PanelAcceptsClient(dkTabbedSite, 3, 2, 0));
  // Refused for its groups, 2 against 3, although the panel is empty.
  EXPECT_FALSE(PanelAcceptsClient(dkToolWindow, 0, 2, 3));
  EXPECT_FALSE(PanelAcceptsClient(dkOther, 0, 0, 0));
}

TEST(DockSiteNaming, FirstSiteHasTwoAndTakenNamesIncrement) {
  // The new site is registered before it is named: the first one counts 1 and gets 2.
  EXPECT_EQ(NewDockSiteName(TabbedDockSiteClassName, 1, {""}), "TZtTabbedDockSiteform2");
  // The count of 2 suggests number 3, which is taken when case is ignored, so the number rises to
  // 4.
  EXPECT_EQ(NewDockSiteName(ConjoinDockSiteClassName, 2, {"tztconjoindocksiteform3", ""}),
            "TZtConjoinDockSiteForm4");
  EXPECT_EQ(UniqueDockSiteName({"SITE2", "site3", "Site4"}, "Site2"), "Site5");
  EXPECT_EQ(UniqueDockSiteName({}, "Site2"), "Site2");
}

TEST(DockSiteNaming, CaptionsGroupsAndInformationLines) {
  EXPECT_EQ(DockSiteCaption({"Lines", "Stations"}), "Lines, Stations");
  EXPECT_EQ(DockSiteCaption({}), "");
  // The first non-zero group speaks for the whole site, so the 4 after it has no effect.
  EXPECT_EQ(DockSiteGroup({0, 3, 4}), 3);
  EXPECT_EQ(DockSiteGroup({0, 0}), 0);
  // The first flag selects the wording for a client, which names its dock site. Panels report
  // their dock count and whether they are showing instead.
  EXPECT_EQ(DockPanelInfoText("Panel", "Lines", true, "Main", false, 0),
            "Panel (Owner:Lines; DockedTo: Main)");
  EXPECT_EQ(DockPanelInfoText("Panel", "Lines", true, "", false, 0), "Panel (Owner:Lines; Undocked)");
  EXPECT_EQ(DockPanelInfoText("Left", "Main", false, "", true, 2),
            "Left (Owner:Main; DockCount: 2; Showing)");
  EXPECT_EQ(DockPanelInfoText("Left", "Main", false, "", false, 0),
            "Left (Owner:Main; DockCount: 0; Hidden)");
  EXPECT_EQ(DockSiteInfoText("S2", ""), "S2 (Floating)");
  EXPECT_EQ(DockSiteInfoText("S2", "Main"), "S2 (DockedTo: Main)");
}

} // namespace
