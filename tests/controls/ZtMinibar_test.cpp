#include "controls/ZtMinibar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

void MinibarNoop(TObject*) {}

// Items by letter: "A".."Z" ordinary buttons with a handler, "|" a group break, "/" a
// wrap-around.
void FillMinibarList(TZtMinibarButtonInfoList& list, const std::string& items) {
  for (char c : items) {
    if (c == '|')
      list.AddGroupBreak();
    else if (c == '/')
      list.AddWraparound();
    else
      list.Add(std::string(1, c), int32_t(c - 'A'), MinibarNoop);
  }
}

std::string MinibarItems(const TZtMinibarButtonInfoList& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i) {
    const TZtAction* a = list.GetAction(i);
    s += a->SequenceBreak() == sbGroupBreak ? "|" : a->SequenceBreak() == sbWrapAround ? "/" : a->Caption();
  }
  return s;
}

TEST(MinibarLayout, RowsSizesAndSplits) {
  struct Case {
    std::string items;
    int wrap;
    bool multiLine;
    int rows, width, height;
    std::string kept;     // the items left after the layout
    int secondRowFirst;   // index of the first item of the second row, -1 for one row
  } cases[] = {
      {"|AB|", 4, true, 1, 56, 29, "AB", -1},
      {"ABCDEF", 4, true, 2, 81, 54, "ABCDEF", 3},
      {"ABCDEF", 4, false, 1, 156, 29, "ABCDEF", -1},
      {"AB/C", 4, false, 2, 56, 54, "ABC", 2},
      {"A|BC", 4, true, 1, 85, 29, "A|BC", -1},
      // The split lands on a group break, which goes: A B | C D splits into A B and C D.
      {"AB|CD", 3, true, 2, 56, 54, "ABCD", 2},
      // Only break items: nothing is left to show.
      {"|/|", 4, true, 0, 0, 0, "", -1},
      // Two rows asked for two items without a wrap-around: no split exists, one row.
      {"AB", 1, true, 1, 56, 29, "AB", -1},
      {"A", 0, true, 1, 31, 29, "A", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items + " wrap " + std::to_string(c.wrap));
    TZtMinibarButtonInfoList list;
    FillMinibarList(list, c.items);
    const TZtMinibarLayout layout = LayoutButtons(list, 25, 25, c.wrap, c.multiLine);
    EXPECT_EQ(c.rows, layout.Rows);
    EXPECT_EQ(c.width, layout.Width);
    EXPECT_EQ(c.height, layout.Height);
    EXPECT_EQ(c.kept, MinibarItems(list));
    if (c.secondRowFirst >= 0) {
      const TRect r = list.GetButton(c.secondRowFirst)->Rect();
      EXPECT_EQ((TRect{3, 27, 28, 52}), r);
      EXPECT_EQ(2, list.GetButton(c.secondRowFirst - 1)->Rect().Top);
    }
  }
  TZtMinibarButtonInfoList list;
  FillMinibarList(list, "|AB|");
  LayoutButtons(list, 25, 25, 4, true);
  EXPECT_EQ((TRect{3, 2, 28, 27}), list.GetButton(0)->Rect());
  EXPECT_EQ((TRect{28, 2, 53, 27}), list.GetButton(1)->Rect());
}

TEST(MinibarButtonInfo, StateAndEnabledRules) {
  struct Case {
    bool handler, ownEnabled, pressed, hot, checked;
    int32_t state;
  } cases[] = {
      {true, true, false, false, false, zbsNormal},
      {false, true, false, false, false, zbsDisabled}, // no handler: nothing to run
      {true, false, true, true, true, zbsDisabled},
      {true, true, true, true, true, zbsPressed},
      {true, true, false, true, true, zbsCheckedHot},
      {true, true, false, true, false, zbsHot},
      {true, true, false, false, true, zbsChecked},
  };
  for (const Case& c : cases) {
    TZtMinibarButtonInfo b;
    if (c.handler) b.SetOnExecute(MinibarNoop);
    b.SetEnabled(c.ownEnabled);
    b.SetPressed(c.pressed);
    b.SetHot(c.hot);
    b.SetChecked(c.checked);
    EXPECT_EQ(c.state, b.GetState()) << c.handler << c.ownEnabled << c.pressed << c.hot << c.checked;
  }
  // A wrapped action decides alone.
  TZtCustomAction action;
  TZtMinibarButtonInfo wrapper;
  wrapper.SetAction(&action);
  EXPECT_TRUE(wrapper.Enabled());
  action.SetEnabled(false);
  EXPECT_FALSE(wrapper.Enabled());
}

TEST(MinibarButtonInfo, AssignFromButtonsAndInfos) {
  TZtMinibarButtons buttons;
  TZtMinibarButton* source = buttons.Add();
  EXPECT_EQ(-1, source->ImageIndex());
  source->SetCaption("Cut");
  source->SetHint("Cut|Cuts it");
  source->SetImageIndex(3);
  source->SetChecked(true);
  source->SetEnabled(false);
  source->SetOnExecute(MinibarNoop);
  TZtMinibarButtonInfoList list;
  TZtMinibarButtonInfo* info = list.Add(*source);
  EXPECT_EQ("Cut", info->Caption());
  EXPECT_EQ(3, info->ImageIndex());
  EXPECT_TRUE(info->Checked());
  EXPECT_FALSE(info->Enabled());
  EXPECT_EQ(zbsDisabled, info->GetState());

  info->SetRect({1, 2, 3, 4});
  info->SetHot(true);
  TZtMinibarButtonInfo copy;
  copy.Assign(*info);
  EXPECT_EQ((TRect{1, 2, 3, 4}), copy.Rect());
  EXPECT_TRUE(copy.Hot());
  EXPECT_EQ("Cut", copy.Caption());
}

TEST(MinibarButtons, ButtonsBoundToAGoneActionAreDeleted) {
  TZtMinibarButtons buttons;
  auto action = std::make_unique<TZtCustomAction>();
  buttons.Add()->SetAction(action.get());
  buttons.Add()->SetCaption("kept");
  buttons.Add()->SetAction(action.get());
  TZtMinibarButtons copy;
  copy.Assign(buttons);
  ASSERT_EQ(3, copy.Count());
  action.reset();
  ASSERT_EQ(1, buttons.Count());
  EXPECT_EQ("kept", buttons.Items(0)->Caption());
  EXPECT_EQ(1, copy.Count());
  EXPECT_THROW(buttons.Items(1), Exception);
}

TEST(MinibarFading, DistanceToRect) {
  const TRect r{100, 100, 200, 150};
  struct Case {
    TPoint p;
    int32_t d;
  } cases[] = {
      {{150, 120}, 0}, {{100, 100}, 0}, {{200, 150}, 0}, // edges belong to it
      {{230, 120}, 30}, {{150, 90}, 10}, {{150, 170}, 20}, {{80, 120}, 20},
      {{203, 154}, 5},  // 3, 4, 5
      {{201, 151}, 1},  // 1.414 rounds to 1
      {{202, 152}, 3},  // 2.83 rounds to 3
  };
  for (const Case& c : cases) EXPECT_EQ(c.d, DistanceToRect(c.p, r)) << c.p.X << "," << c.p.Y;
}

TEST(MinibarFading, ComputeFadeOutcomes) {
  struct Case {
    int32_t d, a, b, c;
    uint8_t opacity;
    TZtFadeOutcome outcome;
  } cases[] = {
      {61, 60, 20, 0, 0, foClose},      {60, 60, 20, 0, 0, foInvisible},
      {30, 0, 40, 20, 128, foFading},   {40, 0, 40, 20, 0, foInvisible},
      {20, 0, 40, 20, 255, foOpaque},   {1000, 0, 40, 20, 0, foInvisible},
      {10, 60, 20, 0, 128, foFading},   {0, 60, 20, 0, 255, foOpaque},
      {5, 0, 10, 10, 255, foOpaque},    // equal bounds never divide by zero
  };
  for (const Case& c : cases) {
    const TZtFade f = ComputeFade(c.d, c.a, c.b, c.c);
    EXPECT_EQ(c.opacity, f.Opacity) << c.d;
    EXPECT_EQ(c.outcome, f.Outcome) << c.d;
  }
}

// A bar without a window: records what it asks of the platform.
class TFakeMinibarBar : public TZtMinibarBar {
public:
  explicit TFakeMinibarBar(TZtMinibarButtonInfoList* buttons) : TZtMinibarBar(buttons) {}
  ~TFakeMinibarBar() override { StopTracking(); }
  TRect Rect{100, 100, 181, 129};
  bool Visible = true;
  bool HookRefused = false;
  int Closed = 0, Repaints = 0, Hooks = 0, Unhooks = 0, Watches = 0, Unwatches = 0;
  int Armed = -1;
  std::vector<std::string> Log;

protected:
  TRect ScreenRect() const override { return Rect; }
  TPoint ScreenToClient(TPoint p) const override { return {p.X - Rect.Left, p.Y - Rect.Top}; }
  void Repaint() override { ++Repaints; }
  void ApplyOpacity() override {}
  bool WindowVisible() const override { return Visible; }
  void HideWindow() override {
    Visible = false;
    Log.push_back("hide");
  }
  void CloseBar() override { ++Closed; }
  bool InstallMouseHook() override {
    if (HookRefused) return false;
    ++Hooks;
    return true;
  }
  void RemoveMouseHook() override { ++Unhooks; }
  void WatchOwner() override { ++Watches; }
  void UnwatchOwner() override { ++Unwatches; }
  void ArmTimer(int32_t ms) override { Armed = ms; }
  void DisarmTimer() override { Armed = -1; }
};

// A shown, tracked bar with the style.
struct MinibarFixture {
  TZtMinibarButtonInfoList list;
  TFakeMinibarBar bar{&list};
  explicit MinibarFixture(const TZtContextPopupStyle& style, const std::string& items = "ABC") {
    FillMinibarList(list, items);
    TZtContextPopupOptions options;
    options.Assign(style);
    bar.LayoutButtons(options, 25, 25, 4);
    bar.PrepareShow(100, 150, options, 29, nullptr, 81, {0, 0, 1920, 1080});
    bar.StartTracking();
  }
  // The cursor D pixels right of the bar, at the height of its middle.
  void RightOf(int32_t d) { bar.TrackMouse({bar.Rect.Right + d, 110}); }
};

TEST(MinibarTracking, FadingWithPersistWhenInside) {
  {
    MinibarFixture f(FadingContextPopupStyle);
    EXPECT_TRUE(f.bar.AlphaBlend());
    EXPECT_FALSE(f.bar.DropShadow());
    EXPECT_TRUE(f.bar.InitialTransparentSequence());
    // Before the cursor reached the bar: invisible 20 pixels away, closed beyond 60.
    f.RightOf(10);
    EXPECT_EQ(128, f.bar.AlphaBlendValue());
    f.RightOf(20);
    EXPECT_EQ(0, f.bar.AlphaBlendValue());
    f.RightOf(60);
    EXPECT_EQ(0, f.bar.Closed);
    f.RightOf(0); // reached
    EXPECT_FALSE(f.bar.InitialTransparentSequence());
    EXPECT_EQ(255, f.bar.AlphaBlendValue());
    f.RightOf(30);
    EXPECT_EQ(128, f.bar.AlphaBlendValue());
    f.RightOf(40);
    EXPECT_EQ(0, f.bar.AlphaBlendValue());
    f.RightOf(500); // never closes by distance once reached
    EXPECT_EQ(0, f.bar.Closed);
    EXPECT_TRUE(f.bar.Visible);
  }

  MinibarFixture early(FadingContextPopupStyle);
  early.RightOf(61);
  EXPECT_EQ(1, early.bar.Closed);
  EXPECT_FALSE(early.bar.Visible);
  EXPECT_FALSE(TZtMinibarBar::Tracking());
}

TEST(MinibarTracking, ShakingGestureCloses) {
  MinibarFixture f(TimedContextPopupStyle);
  f.RightOf(10);
  f.RightOf(30); // receding
  f.RightOf(30); // the peak
  int reversals = 0;
  for (int i = 0; i < 5; ++i) {
    f.RightOf(i % 2 == 0 ? 10 : 30);
    ++reversals;
    EXPECT_EQ(reversals, f.bar.Gesture().Count());
  }
  EXPECT_EQ(0, f.bar.Closed) << "five reversals keep the bar";
  f.RightOf(24); // back by only 6 ... more than 5: the sixth reversal
  EXPECT_EQ(6, f.bar.Gesture().Count());
  EXPECT_EQ(1, f.bar.Closed);

  // Movements of 5 pixels or less are no reversal.
  MinibarFixture small(TimedContextPopupStyle);
  small.RightOf(10);
  small.RightOf(30);
  small.RightOf(30);
  for (int i = 0; i < 20; ++i) small.RightOf(i % 2 == 0 ? 25 : 30);
  EXPECT_EQ(0, small.bar.Gesture().Count());
  EXPECT_EQ(0, small.bar.Closed);
}

TEST(MinibarTracking, TimerArmedAwayAndStoppedOnTheBar) {
  MinibarFixture f(TimedContextPopupStyle);
  EXPECT_EQ(5000, f.bar.Armed); // armed as the tracking starts
  f.RightOf(0);
  EXPECT_EQ(-1, f.bar.Armed);
  f.RightOf(3);
  EXPECT_EQ(5000, f.bar.Armed);
  f.RightOf(0);
  EXPECT_EQ(-1, f.bar.Armed);
  f.RightOf(3);
  f.bar.TimerFired();
  EXPECT_EQ(1, f.bar.Closed);
  EXPECT_EQ(-1, f.bar.Armed);
  EXPECT_FALSE(TZtMinibarBar::Tracking());
}

TEST(MinibarTracking, ClicksRunEnabledButtonsOnly) {
  MinibarFixture f(TimedContextPopupStyle, "AB");
  int runs = 0;
  f.list.GetButton(0)->SetOnExecute([&](TObject*) {
    f.bar.Log.push_back("run");
    ++runs;
  });
  f.list.GetButton(1)->SetEnabled(false);
  // The disabled button: pressed and released, nothing runs, the bar stays.
  f.bar.TrackMouse({100 + 30, 110});
  EXPECT_TRUE(f.list.GetButton(1)->Hot());
  f.bar.MouseDown(30, 10);
  EXPECT_EQ(zbsDisabled, f.list.GetButton(1)->GetState());
  f.bar.MouseUp(30, 10);
  EXPECT_EQ(0, f.bar.Closed);
  EXPECT_TRUE(f.bar.Visible);
  // Released away from the pressed button: nothing.
  f.bar.TrackMouse({100 + 5, 110});
  f.bar.MouseDown(5, 10);
  EXPECT_TRUE(f.list.GetButton(0)->Pressed());
  f.bar.TrackMouse({100 + 30, 110});
  f.bar.MouseUp(30, 10);
  EXPECT_FALSE(f.list.GetButton(0)->Pressed());
  EXPECT_EQ(0, runs);
  // A click on the enabled button hides the bar first, then runs it.
  f.bar.TrackMouse({100 + 5, 110});
  f.bar.MouseDown(5, 10);
  f.bar.MouseUp(5, 10);
  EXPECT_EQ(1, runs);
  EXPECT_EQ((std::vector<std::string>{"hide", "run"}), f.bar.Log);
  EXPECT_EQ(1, f.bar.Closed);
}

TEST(MinibarTracking, HintsOfButtons) {
  MinibarFixture f(TimedContextPopupStyle, "AB|C");
  f.list.GetButton(0)->SetHint("Copy|Copies the selection");
  f.list.GetButton(3)->SetCaption("");
  EXPECT_EQ("Copy", f.bar.HintAt(5, 5));
  EXPECT_EQ("B", f.bar.HintAt(30, 5));   // no hint: the caption
  EXPECT_EQ("", f.bar.HintAt(54, 5));    // the group break
  EXPECT_EQ("", f.bar.HintAt(60, 5));    // no caption
  EXPECT_EQ("", f.bar.HintAt(300, 5));
}

TEST(MinibarTracking, OneBarHoldsTheMouseHook) {
  TZtMinibarButtonInfoList list;
  TFakeMinibarBar a(&list), b(&list);
  a.StartTracking();
  EXPECT_TRUE(TZtMinibarBar::Tracking());
  ExpectMessage("TZtMinibarPopup.HookMouse - Mouse already hooked to other MinibarPopup",
                [&] { b.HookMouse(); });
  b.StopTracking(); // not the tracked bar: changes nothing
  EXPECT_TRUE(TZtMinibarBar::Tracking());
  a.StopTracking();
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  EXPECT_EQ(1, a.Unhooks);
  EXPECT_EQ(1, a.Unwatches);

  // A start that fails is abandoned with the tracking free.
  a.HookMouse();
  ExpectMessage("TZtMinibarPopup.HookMouse - Mouse already hooked to other MinibarPopup",
                [&] { b.StartTracking(); });
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  EXPECT_FALSE(TZtMinibarBar::Busy());
  a.UnhookMouse();
  b.StartTracking();
  EXPECT_TRUE(TZtMinibarBar::Tracking());
  EXPECT_EQ(&b, TZtMinibarBar::HookHolder());
  b.StopTracking();

  TFakeMinibarBar refused(&list);
  refused.HookRefused = true;
  ExpectMessage("TZtMinibarPopup.HookMouse - failed to hook to mouse",
                [&] { refused.StartTracking(); });
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  EXPECT_FALSE(TZtMinibarBar::Busy());
  EXPECT_EQ(nullptr, TZtMinibarBar::HookHolder());
}

TEST(MinibarTracking, OwnerChangesHideTheBarOnce) {
  MinibarFixture f(TimedContextPopupStyle);
  f.bar.OwnerChanged();
  EXPECT_EQ(1, f.bar.Closed);
  EXPECT_FALSE(f.bar.HidingMinibar());
  EXPECT_FALSE(TZtMinibarBar::Tracking());
}

TEST(MinibarPlacement, BesideThePopupMenu) {
  const TRect screen{0, 0, 1920, 1080};
  struct Case {
    TPoint p;
    TZtMenuHorizontal h;
    TZtMenuVertical v;
    TPoint bar;
  } cases[] = {
      // Opens downward at the cursor: the bar 4 pixels above, left-aligned.
      {{500, 500}, mhRightOfPoint, mvDownward, {500, 467}},
      // Had to open to the left: right-aligned with the menu.
      {{1800, 500}, mhLeftOfPoint, mvDownward, {1744, 467}},
      // No room above: beside the menu, left of it.
      {{500, 10}, mhRightOfPoint, mvDownward, {440, 10}},
      // ... and right of it when the left side is off the screen.
      {{30, 10}, mhRightOfPoint, mvDownward, {234, 10}},
      // Opens upward: the bar below the menu.
      {{500, 1000}, mhRightOfPoint, mvUpward, {500, 1004}},
  };
  for (const Case& c : cases) {
    const TZtMenuPlacement m = GetPopupMenuRect(c.p, 200, 300, screen);
    EXPECT_EQ(c.h, m.Horizontal) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(c.v, m.Vertical) << c.p.X << "," << c.p.Y;
    EXPECT_EQ(c.bar, PositionNextToMenu(m, 56, 29, screen)) << c.p.X << "," << c.p.Y;
  }
  // A menu that fits neither way is pushed against the left and top edges.
  const TZtMenuPlacement big = GetPopupMenuRect({100, 100}, 2000, 2000, screen);
  EXPECT_EQ(mhAtLeftEdge, big.Horizontal);
  EXPECT_EQ(mvAtTopEdge, big.Vertical);
  EXPECT_EQ((TRect{0, 0, 2000, 2000}), big.R);
  EXPECT_EQ(0, PositionNextToMenu(big, 56, 29, screen).Y);

  // Placed with a menu: shadow, no blending, no transparent phase.
  TZtMinibarButtonInfoList list;
  TFakeMinibarBar bar(&list);
  TZtContextPopupOptions options;
  options.Assign(DefaultContextPopupStyle);
  const TZtMenuPlacement m = GetPopupMenuRect({500, 500}, 200, 300, screen);
  EXPECT_EQ((TPoint{500, 467}), bar.PrepareShow(500, 500, options, 29, &m, 56, screen));
  EXPECT_TRUE(bar.DropShadow());
  EXPECT_FALSE(bar.AlphaBlend());
  // Without a menu, just above the cursor: 150 - 29 - 20 div 2.
  options.Assign(TimedContextPopupStyle);
  EXPECT_EQ((TPoint{100, 111}), bar.PrepareShow(100, 150, options, 29, nullptr, 56, screen));
}

} // namespace
} // namespace hulvane
