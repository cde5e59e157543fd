/*
 * Checks the tabbed page control's models with fake text metrics and a fake window, so tab
 * positions can be worked out by hand. The styles turn a font height and a tab rectangle into
 * sizes and polygons; the control lays its tabs out with them and maps mouse events to activating,
 * closing, scrolling and reordering. Layout is a separate step: rectangles and states read after a
 * change are current once LayoutTabs or LayoutIfNeeded has run. Mouse tests move to a point before
 * pressing there, since the move sets the hot tab or button that the press acts on. Timers, popups
 * and page release are just counted, and the tests carry out what would follow.
 */
#include "controls/ZtTabPages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hulvane {
namespace {

// Every character 7 pixels wide, lines 13 pixels high (F = 13).
struct TTabFixedMetrics : ITextMetrics {
  int TextWidth(std::string_view Text) const override { return 7 * static_cast<int>(Text.size()); }
  int TextHeight(std::string_view) const override { return 13; }
};

class TTabTestPage : public TZtTabPageModel {
public:
  // The flag decides what Close() does by default: a plain page is hidden, another one is
  // released.
  explicit TTabTestPage(bool APlain = true) : Plain(APlain) {}
  bool Plain;
  int Releases = 0;

protected:
  bool IsPlainPage() const override { return Plain; }
  // Counts the request without destroying the page, so a test can still inspect it and then resets
  // the pointer itself.
  void Release() override { ++Releases; }
};

class TTabTestControl : public TZtPageControlModel {
public:
  TTabFixedMetrics Metrics;
  // Changing this field notifies nobody; a test has to lay the tabs out again before the new width
  // shows.
  int Width = 400;
  int TimerStarts = 0, TimerStops = 0, Popups = 0;
  bool DragCursor = false;
  const ITextMetrics* TextMetrics() const override { return &Metrics; }
  int WindowWidth() const override { return Width; }

protected:
  // No real timer runs. Tests call TimerTick() themselves, which keeps scrolling independent of
  // time.
  void StartScrollTimer() override { ++TimerStarts; }
  void StopScrollTimer() override { ++TimerStops; }
  void SetDragCursor(bool Dragging) override { DragCursor = Dragging; }
  bool PopupTabMenu() override {
    ++Popups;
    return true;
  }
};

class TabPagesTest : public ::testing::Test {
protected:
  TTabTestPage* AddPage(std::string_view Caption = {}, bool Plain = true) {
    Pages.push_back(std::make_unique<TTabTestPage>(Plain));
    // The caption is chosen before the page is attached, so a new page is compared with those
    // already in the control and not with itself.
    Pages.back()->SetCaption(Control.NewPageCaption(Caption));
    Control.AttachPage(Pages.back().get());
    return Pages.back().get();
  }
  // The centre of a tab's rectangle, in strip points.
  TPoint TabCentre(int Index) {
    // The rectangle may be stale after a change of page, caption or width, so the layout has to be
    // brought up to date before it is read.
    Control.LayoutIfNeeded();
    const TRect& R = Control.Tabs().GetTab(Index)->Rect;
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  TTabTestControl Control;
  // Declared after Control and therefore destroyed first: a page's destructor removes it from the
  // control, which must still exist then. The order here is that of creation, not that of the
  // tabs.
  std::vector<std::unique_ptr<TTabTestPage>> Pages;
};

TEST(TabStyles, MetricsOfAThirteenPixelFont) {
  TTabTestControl Control;
  for (TZtTabDesign Design : {tdSlantChamfered, tdTopChamfered, tdChamfered, tdTopNipped, tdNipped,
                              tdSquare, tdFlat}) {
    auto Style = TZtTabStyle::CreateStyle(Design, &Control);
    EXPECT_EQ(Style->Height(), 24) << Design;
    EXPECT_EQ(Style->TabButtonSize(), (TZtTabSize{18, 24})) << Design;
    EXPECT_EQ(Style->TopIndent(), 2) << Design;
  }
  // The slanted foot of the first tab lies 9 pixels left of its rectangle, so an indent of 13
  // still leaves 4 pixels. The chamfered foot reaches out 4 pixels, exactly its indent.
  EXPECT_EQ(TZtTabStyle::CreateStyle(tdSlantChamfered, &Control)->LeftIndent(), 13);
  EXPECT_EQ(TZtTabStyle::CreateStyle(tdChamfered, &Control)->LeftIndent(), 4);
  EXPECT_EQ(TZtTabStyle::CreateStyle(tdSquare, &Control)->LeftIndent(), 2);
  // The notebook look has no tab strip, so it takes no height at all.
  EXPECT_EQ(TZtTabStyle::CreateStyle(tdNotebook, &Control)->Height(), 0);
  // Without a control the font height is taken as 13.
  EXPECT_EQ(TZtTabStyle::CreateStyle(tdFlat, nullptr)->Height(), 24);
  EXPECT_TRUE(TZtTabStyle::CreateStyle(tdFlat, nullptr)->IsFlat());
}

TEST(TabStyles, SlantChamferedTabWidthsAndSelectedHeight) {
  TTabTestControl Control;
  TTabFixedMetrics M;
  auto Style = TZtTabStyle::CreateStyle(tdSlantChamfered, &Control);
  const int Caption = M.TextWidth("Hull");
  // A caption of 28 pixels gets 20 pixels of padding. An image adds 20 more and a close button 16,
  // which makes the 56 of the next check.
  EXPECT_EQ(Style->CalcTabExtents(M, "Hull", 0).cx, Caption + 20);
  EXPECT_EQ(Style->CalcTabExtents(M, "Hull", tsImage | tsCloseButton).cx, Caption + 56);
  // The tab is as high as the strip less the top indent, 24 − 2.
  EXPECT_EQ(Style->CalcTabExtents(M, "Hull", 0).cy, 22);

  const TRect R{100, 2, 160, 24};
  const auto Plain = Style->CalcTabPolygon(R, 0);
  const auto Selected = Style->CalcTabPolygon(R, tsSelected);
  EXPECT_EQ(Plain[3].Y, 4);    // top at T + 2
  EXPECT_EQ(Selected[3].Y, 2); // two pixels taller
  // The selected tab grows by two pixels at the top, so text, image and close button rise by one
  // to stay centred.
  EXPECT_EQ(Style->CalcTextRect(R, tsSelected).Top, Style->CalcTextRect(R, 0).Top - 1);
  EXPECT_EQ(Style->CalcCloseButtonRect(R, tsSelected).Top,
            Style->CalcCloseButtonRect(R, 0).Top - 1);
  EXPECT_EQ(Style->CalcImageRect(R, tsSelected).Top, Style->CalcImageRect(R, 0).Top - 1);
  // The slanted sides reach 9 pixels beyond the rectangle, or turn inward beside the selected tab.
  EXPECT_EQ(Plain.front(), (TPoint{91, 24}));
  EXPECT_EQ(Plain.back(), (TPoint{169, 24}));
  // With the indent flags the foot lies 9 pixels inside the rectangle instead of outside, 109 in
  // place of 91, leaving the selected tab's slant uncovered.
  EXPECT_EQ(Style->CalcTabPolygon(R, tsIndentLeft | tsIndentRight).front(), (TPoint{109, 24}));
  EXPECT_EQ(Style->CalcTabPolygon(R, tsIndentLeft | tsIndentRight).back(), (TPoint{151, 24}));
}

TEST(TabStyles, PolygonsOfTheUprightLooks) {
  TTabTestControl Control;
  const TRect R{10, 2, 50, 24};
  struct Case {
    TZtTabDesign Design;
    TZtTabStates State;
    TZtTabPoints Points;
  };
  // Points run from the lower left over the top to the lower right. An unselected top lies at 2 +
  // 2 = 4 and a selected one at 2. Chamfers cut 3 pixels off a corner and nips 1; the looks with
  // feet spread 4 or 2 pixels beyond the rectangle.
  const Case Cases[] = {
      {tdTopChamfered, 0, {{10, 24}, {10, 7}, {13, 4}, {47, 4}, {50, 7}, {50, 24}}},
      {tdChamfered, tsSelected,
       {{6, 24}, {10, 20}, {10, 5}, {13, 2}, {47, 2}, {50, 5}, {50, 20}, {54, 24}}},
      {tdTopNipped, 0, {{10, 24}, {10, 5}, {11, 4}, {49, 4}, {50, 5}, {50, 24}}},
      {tdNipped, 0, {{8, 24}, {10, 22}, {10, 5}, {11, 4}, {49, 4}, {50, 5}, {50, 22}, {52, 24}}},
      {tdSquare, tsSelected, {{10, 24}, {10, 2}, {50, 2}, {50, 24}}},
      {tdFlat, 0, {{10, 24}, {10, 4}, {50, 4}, {50, 24}}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TZtTabStyle::CreateStyle(C.Design, &Control)->CalcTabPolygon(R, C.State), C.Points)
        << C.Design;
}

TEST(TabDetailsList, IndicesMovesAndRanges) {
  TZtTabDetailsList List;
  List.Add("Alpha");
  List.Add("Beta");
  List.Add("Gamma");
  EXPECT_EQ(List.IndexOf("BETA"), 1);
  EXPECT_EQ(List.IndexOf("Delta"), -1);
  // The cast picks the overload for pages, as a bare nullptr would not say which one is meant. A
  // null page is simply not found.
  EXPECT_EQ(List.IndexOf(static_cast<const TZtTabPageModel*>(nullptr)), -1);
  // The entry is taken out and put back at index 2, so the order becomes Beta, Gamma, Alpha.
  List.Move(0, 2);
  EXPECT_EQ(List.GetTab(2)->Caption, "Alpha");
  // Indices outside 0 to 2 are ignored, so the count below is still 3.
  List.Delete(3);
  List.Delete(-1);
  EXPECT_EQ(List.Count(), 3);
  // Removes Beta, which the move above had brought to the front.
  List.Delete(List.First());
  EXPECT_EQ(List.First()->Caption, "Gamma");
  EXPECT_EQ(List.GetTab(5), nullptr);
}

TEST_F(TabPagesTest, EmptyCaptionsAreNumberedSkippingUsedOnesInAnyCase) {
  EXPECT_EQ(AddPage()->Caption(), "TabPage1");
  // Differs from "TabPage2" in case alone and still uses up that number, so the next empty caption
  // becomes "TabPage3".
  AddPage("tabpage2");
  EXPECT_EQ(AddPage()->Caption(), "TabPage3");
  EXPECT_EQ(AddPage("Lines")->Caption(), "Lines");
  EXPECT_EQ(Control.PageCount(), 4);
  EXPECT_EQ(Control.ActivePage(), Pages.back().get()); // the added page becomes active
  EXPECT_EQ(Control.Tabs().VisibleCount(), 1);          // only the active page is shown
}

TEST_F(TabPagesTest, ClosingAnyTabActivatesTheNextVisibleWrapping) {
  auto* A = AddPage("A");
  auto* B = AddPage("B", false);
  auto* C = AddPage("C", false);
  // Closing the last (active) page frees it and wraps to the first.
  C->Close();
  EXPECT_EQ(C->Releases, 1);
  // Does what the owner would do after Release. The slot stays in the vector as null, so B is
  // still Pages[1] and D will be Pages[3].
  Pages[2].reset();
  EXPECT_EQ(Control.ActivePage(), A);
  EXPECT_TRUE(A->Shown());
  // Closing a page that is not active still moves to the page after it.
  auto* D = AddPage("D", false);
  Control.SetActivePage(A);
  // C is gone, so the next visible page after B is D, and it takes over from A although A was not
  // the one closed.
  B->Close();
  Pages[1].reset();
  EXPECT_EQ(Control.ActivePage(), D);
  // A plain page is hidden, not freed, and the next visible page takes over.
  A->Close();
  EXPECT_EQ(A->Releases, 0);
  EXPECT_FALSE(A->TabVisible());
  EXPECT_EQ(Control.ActivePage(), D);
  // A and D remain: hiding a plain page does not take it out of the control.
  EXPECT_EQ(Control.PageCount(), 2);
}

TEST_F(TabPagesTest, CloseQueriesAndActions) {
  auto* A = AddPage("A", false);
  A->OnCanClose = [](TZtTabPageModel*, bool& CanClose) { CanClose = false; };
  A->Close();
  EXPECT_EQ(A->Releases, 0);
  // One page that refuses is enough for the whole control to report that it cannot close.
  EXPECT_FALSE(Control.CanClose());
  // The refusal has to be lifted first, or Close() would stop at the query and the action set by
  // OnClose would go untested.
  A->OnCanClose = nullptr;
  // Overrides the default for a page that is not plain, which would be to release it; with caNone
  // it is neither released nor hidden.
  A->OnClose = [](TZtTabPageModel*, TZtTabPageCloseAction& Action) { Action = caNone; };
  A->Close();
  EXPECT_EQ(A->Releases, 0);
  EXPECT_TRUE(A->TabVisible());
}

TEST_F(TabPagesTest, HidingTheActiveTabSwitchesOrKeepsThePage) {
  auto* A = AddPage("A");
  auto* B = AddPage("B");
  auto* C = AddPage("C");
  Control.SetActivePage(B);
  // Hiding the active tab hands over to the next visible one, C.
  B->SetTabVisible(false);
  EXPECT_EQ(Control.ActivePage(), C);
  // Showing a tab or hiding one of another page leaves the active page alone.
  B->SetTabVisible(true);
  A->SetTabVisible(false);
  EXPECT_EQ(Control.ActivePage(), C);
  B->SetTabVisible(false);
  EXPECT_EQ(Control.ActivePage(), C);
  // No other tab visible: the page stays active.
  C->SetTabVisible(false);
  EXPECT_EQ(Control.ActivePage(), C);
}

TEST_F(TabPagesTest, NextAndPreviousPages) {
  auto* A = AddPage("A");
  Control.GoToNextPage(true);
  EXPECT_EQ(Control.ActivePage(), A); // a single page: nothing
  auto* B = AddPage("B");
  auto* C = AddPage("C");
  Control.GoToNextPage(false); // at the end without wrapping: nothing
  EXPECT_EQ(Control.ActivePage(), C);
  // From the last page C, wrapping leads to the first page, and the previous page of A is C again.
  Control.GoToNextPage(true);
  EXPECT_EQ(Control.ActivePage(), A);
  Control.GotoPreviousPage(true);
  EXPECT_EQ(Control.ActivePage(), C);
  B->SetTabVisible(false);
  // No wrapping is needed here: going back from C, the hidden B is passed over and A is reached.
  Control.GotoPreviousPage(false);
  EXPECT_EQ(Control.ActivePage(), A); // B's hidden tab is skipped
  // The notebook steps through every page, tab visible or not, and has no strip.
  Control.SetTabStyle(tdNotebook);
  Control.GoToNextPage(false);
  EXPECT_EQ(Control.ActivePage(), B);
  EXPECT_EQ(Control.StripHeight(), 0);
  Control.MouseMove(TabCentre(2), false);
  EXPECT_EQ(Control.HotPageIndex(), -1); // the notebook ignores the mouse
}

TEST_F(TabPagesTest, LayoutStatesAndTheFlatLastSeparator) {
  AddPage("One");
  AddPage("Two");
  AddPage("Three");
  Control.SetActivePageIndex(1);
  Control.LayoutTabs();
  const auto& Tabs = Control.Tabs();
  // The neighbours of the selected tab carry the indent flag on the side facing it, so that their
  // slanted sides turn inward there.
  EXPECT_EQ(Tabs.GetTab(0)->State, tsVisible | tsFirstTab | tsIndentRight);
  EXPECT_EQ(Tabs.GetTab(1)->State, tsVisible | tsSelected);
  EXPECT_EQ(Tabs.GetTab(2)->State, tsVisible | tsLastTab | tsIndentLeft);
  // Tabs follow each other from the left indent, each 20 pixels wider than its caption.
  EXPECT_EQ(Tabs.GetTab(0)->Rect, (TRect{13, 2, 13 + 21 + 20, 24}));
  EXPECT_EQ(Tabs.GetTab(1)->Rect.Left, Tabs.GetTab(0)->Rect.Right);
  // An empty rectangle means that all tabs fit and no scroll buttons are shown.
  EXPECT_EQ(Control.LeftTabButtonRect(), TRect{});
  // The flat look draws a separator after every tab but the last.
  Control.SetTabStyle(tdFlat);
  // The style change needs a new layout; Tabs is a reference to the control's own list, so it
  // shows the new states.
  Control.LayoutTabs();
  EXPECT_TRUE(Tabs.GetTab(2)->State & tsLastTab);
  EXPECT_FALSE(Tabs.GetTab(0)->State & tsLastTab);
}

TEST_F(TabPagesTest, NarrowingBringsScrollButtonsAndTheTimerScrollsToTheEnd) {
  // Five characters of 7 pixels plus 20 of padding give 55 per tab.
  for (int i = 0; i < 6; ++i) AddPage("Page" + std::to_string(i)); // 6 tabs of 55 pixels
  Control.SetActivePageIndex(0);
  Control.LayoutTabs();
  EXPECT_EQ(Control.LeftTabButtonRect(), TRect{}); // 330 + 13 fit into 400
  Control.Width = 200;
  Control.InvalidateTabs();
  Control.LayoutTabs();
  EXPECT_EQ(Control.LeftTabButtonRect(), (TRect{0, 0, 18, 24}));
  EXPECT_EQ(Control.RightTabButtonRect(), (TRect{182, 0, 200, 24}));
  // The space between the buttons, 18 to 182, less twice the left indent of 13, leaves 138 pixels.
  EXPECT_EQ(Control.TabVisibleWidth(), 182 - 18 - 26);
  // Button states in this test are 0 for idle, 2 for hot, 3 for pressed and 4 for disabled.
  EXPECT_EQ(Control.LeftTabButtonState(), 4); // at the left end
  EXPECT_EQ(Control.RightTabButtonState(), 0);
  // A disabled left button cannot be pressed.
  Control.MouseMove({9, 12}, false);
  EXPECT_EQ(Control.LeftTabButtonState(), 4);
  // Holding the right button: 20 pixels at once, then 20 on every tick, up to the end.
  Control.MouseMove({190, 12}, false);
  EXPECT_EQ(Control.RightTabButtonState(), 2);
  Control.MouseDown(true, {190, 12});
  EXPECT_EQ(Control.RightTabButtonState(), 3);
  EXPECT_EQ(Control.LeftTabOrigin(), 20);
  EXPECT_TRUE(Control.ScrollTimerRunning());
  // The furthest useful origin: there the end of the tabs meets the end of the visible width. The
  // last step is limited to it.
  const int End = Control.TabExtents() - Control.TabVisibleWidth();
  std::vector<int> Origins;
  // The limit of 20 ticks ends the loop even if the timer is never stopped; the check for a
  // running timer after it would then fail.
  for (int Tick = 0; Tick < 20 && Control.ScrollTimerRunning(); ++Tick) {
    Control.TimerTick();
    Origins.push_back(Control.LeftTabOrigin());
  }
  EXPECT_EQ(Origins.front(), 40);
  EXPECT_EQ(Origins.back(), End);
  EXPECT_FALSE(Control.ScrollTimerRunning());
  EXPECT_EQ(Control.RightTabButtonState(), 4);
  EXPECT_EQ(Control.LeftTabButtonState(), 0);
  // Releasing must not turn the button idle or hot again, since the scrolling has ended at the
  // right and there is nothing left to reach.
  Control.MouseUp(true, {190, 12});
  EXPECT_EQ(Control.RightTabButtonState(), 4);
}

TEST_F(TabPagesTest, WideningBackReturnsTheScrollOriginToZero) {
  for (int i = 0; i < 6; ++i) AddPage("Page" + std::to_string(i));
  Control.Width = 200;
  Control.InvalidateTabs();
  Control.LayoutTabs();
  // 60 lies within the scroll range at this width, so the next layout keeps it.
  Control.SetLeftTabOrigin(60);
  Control.LayoutTabs();
  EXPECT_EQ(Control.LeftTabOrigin(), 60);
  Control.Width = 500;
  // All tabs fit into 500 pixels, so the scroll buttons go away and with them the means to scroll
  // back. The layout itself has to return the origin to 0.
  Control.LayoutTabs();
  EXPECT_EQ(Control.LeftTabOrigin(), 0);
  EXPECT_EQ(Control.Tabs().GetTab(0)->Rect.Left, 13); // no tab left shifted out of reach
}

TEST_F(TabPagesTest, ScrollTabIntoViewBringsTheActiveTabIn) {
  for (int i = 0; i < 6; ++i) AddPage("Page" + std::to_string(i));
  Control.Width = 200;
  Control.SetActivePageIndex(0);
  // Activating a page also scrolls its tab between the two buttons, whose inner edges bound the
  // usable strip; going back to page 0 tests the other direction.
  Control.SetActivePageIndex(4);
  Control.LayoutTabs();
  const TRect& R = Control.Tabs().GetTab(4)->Rect;
  EXPECT_LE(R.Right, Control.RightTabButtonRect().Left);
  EXPECT_GE(R.Left, Control.LeftTabButtonRect().Right);
  Control.SetActivePageIndex(0);
  Control.LayoutTabs();
  EXPECT_GE(Control.Tabs().GetTab(0)->Rect.Left, Control.LeftTabButtonRect().Right);
}

TEST_F(TabPagesTest, CloseButtonClosesOnlyWhenReleasedInside) {
  auto* A = AddPage("A", false);
  auto* B = AddPage("B", false);
  A->SetShowCloseButton(true);
  Control.LayoutTabs();
  const TRect Close = Control.Tabs().GetTab(0)->CloseButtonRect;
  // The offset of 5 lands well inside the button. The point stays usable after the cancelled
  // press, because nothing has moved.
  const TPoint Inside{Close.Left + 5, Close.Top + 5};
  Control.MouseMove(Inside, false);
  EXPECT_EQ(Control.HotPageIndex(), 0);
  // The close button uses the same numbers as the scroll buttons, 2 for hot and 3 for pressed.
  EXPECT_EQ(Control.Tabs().GetTab(0)->CloseButtonState, 2);
  Control.MouseDown(true, Inside);
  EXPECT_EQ(Control.Tabs().GetTab(0)->CloseButtonState, 3);
  EXPECT_EQ(Control.ActivePage(), B); // pressing the close button does not activate the tab
  // Released outside: nothing closes.
  Control.MouseMove({Close.Left - 10, Close.Top + 5}, true);
  Control.MouseUp(true, {Close.Left - 10, Close.Top + 5});
  EXPECT_EQ(A->Releases, 0);
  // Pressed and released inside: the page closes.
  Control.MouseMove(Inside, false);
  Control.MouseDown(true, Inside);
  Control.MouseUp(true, Inside);
  EXPECT_EQ(A->Releases, 1);
}

TEST_F(TabPagesTest, DraggingTheActiveTabReordersIt) {
  auto* A = AddPage("A");
  auto* B = AddPage("B");
  auto* C = AddPage("C");
  Control.SetAllowReorderTabs(true);
  const TPoint From = TabCentre(0);
  Control.MouseMove(From, false);
  // A press on a tab activates it at once; the drag stays pending until the mouse has gone far
  // enough, so a small slip during a click does not move the tab.
  Control.MouseDown(true, From);
  EXPECT_EQ(Control.ActivePage(), A);
  EXPECT_EQ(Control.MouseDrag(), dtDragPending);
  Control.MouseMove({From.X + 4, From.Y}, true); // within 5 pixels: still pending
  EXPECT_EQ(Control.MouseDrag(), dtDragPending);
  // Taken before the tabs change places, as a later layout would put another tab at this index.
  const TPoint To = TabCentre(2);
  Control.MouseMove(To, true);
  EXPECT_EQ(Control.MouseDrag(), dtDragging);
  EXPECT_TRUE(Control.DragCursor);
  Control.MouseMove(To, true);
  Control.MouseUp(true, To);
  // A lands at the target's index and the others move up, which gives B, C, A. It stays active
  // although its index changed.
  EXPECT_EQ(Control.IndexOfPage(A), 2);
  EXPECT_EQ(Control.IndexOfPage(B), 0);
  EXPECT_EQ(Control.IndexOfPage(C), 1);
  EXPECT_EQ(Control.ActivePage(), A);
  EXPECT_FALSE(Control.DragCursor);
  EXPECT_EQ(Control.MouseDrag(), dtNoDrag);
}

TEST_F(TabPagesTest, WithoutReorderingAPressOnlyActivates) {
  AddPage("A");
  auto* B = AddPage("B");
  // Activating A first makes sure that B becomes active through the press and not because it was
  // added last.
  Control.SetActivePageIndex(0);
  const TPoint From = TabCentre(1);
  Control.MouseMove(From, false);
  Control.MouseDown(true, From);
  Control.MouseMove(TabCentre(0), true);
  Control.MouseUp(true, TabCentre(0));
  EXPECT_EQ(Control.ActivePage(), B);
  EXPECT_EQ(Control.IndexOfPage(B), 1);
}

TEST_F(TabPagesTest, RightClickOutsideTheTabsOpensTheMenuWithAnIdleClose) {
  AddPage("A", false);
  auto* B = AddPage("B", false);
  Control.SetWantCloseShortCut(true);
  Control.LayoutTabs();
  // The two tabs end at 13 + 2 × 27 = 67, so this point is on the strip but to the right of them.
  const TPoint Outside{380, 12};
  Control.MouseMove(Outside, false);
  Control.MouseUp(false, Outside);
  EXPECT_EQ(Control.Popups, 1);
  EXPECT_EQ(Control.PopupTabIndex(), -1);
  const auto Items = Control.BuildDefaultTabMenu();
  // Close, a separator and one entry per visible tab. The tag of a tab entry is the index to hand
  // to ActivateMenuTab.
  ASSERT_EQ(Items.size(), 4u);
  EXPECT_EQ(Items[0].Caption, "Close");
  EXPECT_EQ(Items[0].ShortCut, "Ctrl+F4");
  EXPECT_EQ(Items[1].Caption, "-");
  EXPECT_EQ(Items[3].Caption, "B");
  EXPECT_EQ(Items[3].Tag, 1);
  // The popup index is -1, so there is no page to close and the call does nothing.
  Control.ClosePopupTab();
  EXPECT_EQ(B->Releases, 0);
  Control.ActivateMenuTab(0);
  EXPECT_EQ(Control.ActivePageIndex(), 0);
  // A right click below the strip opens nothing.
  Control.MouseUp(false, {380, 30});
  EXPECT_EQ(Control.Popups, 1);
  // On a tab, "Close" closes that tab's page.
  Control.MouseMove(TabCentre(1), false);
  Control.MouseUp(false, TabCentre(1));
  Control.ClosePopupTab();
  EXPECT_EQ(B->Releases, 1);
}

TEST_F(TabPagesTest, MenuWithoutVisibleTabsHasOnlyADisabledClose) {
  auto* A = AddPage("A");
  A->SetTabVisible(false);
  Control.LayoutTabs();
  const auto Items = Control.BuildDefaultTabMenu();
  // With no tabs to list, the separator is left out as well.
  ASSERT_EQ(Items.size(), 1u);
  EXPECT_FALSE(Items[0].Enabled);
}

TEST_F(TabPagesTest, RemovingPagesAndTheirEvents) {
  std::vector<std::string> Captions;
  // The handler refers to a local of this test while Control and Pages outlive the test body; both
  // pages are reset before it ends.
  Control.OnCaptionChange = [&](TZtPageControlModel*, TZtTabPageModel*, const std::string& C) {
    Captions.push_back(C);
  };
  auto* A = AddPage("A");
  AddPage("B");
  A->SetCaption("Renamed");
  EXPECT_EQ(Captions, (std::vector<std::string>{"A", "B", "Renamed"}));
  // The control now holds B, A, while the vector still has A at 0 and B at 1.
  A->SetPageIndex(9); // limited to the last index
  EXPECT_EQ(Control.IndexOfPage(A), 1);
  Pages[1].reset(); // B's destructor removes it; A takes over
  EXPECT_EQ(Control.ActivePage(), A);
  Control.SetInitialPage(A);
  A->SetTabVisible(false);
  Pages[0].reset(); // the last page: no active page is left behind
  EXPECT_EQ(Control.ActivePage(), nullptr);
  // The initial page is forgotten together with the page it pointed to, so no stale pointer is
  // left.
  EXPECT_EQ(Control.InitialPage(), nullptr);
  EXPECT_EQ(Control.PageCount(), 0);
  // Losing the last page is reported with an empty caption.
  EXPECT_EQ(Captions.back(), "");
  Control.SetActivePageIndex(3); // out of range: nothing
  TZtPages View(&Control);
  EXPECT_EQ(View.Count(), 0);
}

TEST_F(TabPagesTest, ImagesOnlyWithAnImageListAndTheInitialPage) {
  auto* A = AddPage("A");
  AddPage("B");
  Control.LayoutTabs();
  EXPECT_FALSE(Control.Tabs().GetTab(0)->State & tsImage); // image index 0, but no image list
  EXPECT_EQ(Control.Tabs().GetTab(0)->ImageIndex, -1);
  // An image needs both the image list and an index of at least 0. A's index is -1, so B alone,
  // with its default of 0, gets one.
  Control.SetHasImages(true);
  A->SetImageIndex(-1);
  Control.LayoutTabs();
  EXPECT_FALSE(Control.Tabs().GetTab(0)->State & tsImage);
  EXPECT_TRUE(Control.Tabs().GetTab(1)->State & tsImage);
  // The caption's 7 pixels, the usual 20 of padding and 20 more for the image make 47.
  EXPECT_EQ(Control.Tabs().GetTab(1)->Rect.Width(), 7 + 26 + 4 + 10);
  Control.SetInitialPage(A);
  // B was added last and is active until now; Loaded switches to the chosen initial page.
  Control.Loaded();
  EXPECT_EQ(Control.ActivePage(), A);
  Control.SetBorderWidth(-3);
  EXPECT_EQ(Control.BorderWidth(), 0);
}

TEST_F(TabPagesTest, HitTestingFollowsThePolygons) {
  AddPage("A");
  AddPage("B");
  Control.LayoutTabs();
  EXPECT_EQ(Control.TabAtPoint(TabCentre(0)), 0);
  EXPECT_EQ(Control.TabAtPoint(TabCentre(1)), 1);
  // This point lies left of the first tab and above the top indent, and the next one lies beyond
  // the last tab, which ends at 67.
  EXPECT_EQ(Control.TabAtPoint({2, 1}), -1);
  EXPECT_EQ(Control.TabAtPoint({390, 12}), -1);
}

} // namespace
} // namespace hulvane
