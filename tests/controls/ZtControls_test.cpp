/*
 * Exercises the shared parts of the controls without a real window: flat-look colours and
 * geometry, replaceable mouse handling, scroll bars and the number format. Fakes stand in for the
 * window side. TFakeControl routes its events through an interactor slot, and TFakeScrollOwner
 * records what a TScrollBarController sends and applies it to an emulated bar. The scroll tests
 * therefore compare three things: the controller's stored state, the last message sent and the bar
 * that results.
 */
#include "controls/ZtControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hulvane {
namespace {

// ---- flat look ---------------------------------------------------------------------------------

TEST(FlatLook, StatesChangeTheColoursAsTheTableSays) {
  TZtCustomStyleColors c;
  c.FlatButtonTopColor = RGBColor(100, 110, 240);
  c.FlatButtonBottomColor = RGBColor(40, 50, 10);
  c.FlatButtonFrameColor = RGBColor(1, 2, 3);
  c.FlatButtonContextColor = RGBColor(4, 5, 6);

  // Hot adds 30 to each channel of the two gradient colours, and 240 + 30 stops at 255. Frame and
  // context colours stay.
  const TZtCustomStyleColors hot = FlatStateColors(c, zbsHot);
  EXPECT_EQ(hot.FlatButtonTopColor, RGBColor(130, 140, 255)) << "each channel clamped";
  EXPECT_EQ(hot.FlatButtonBottomColor, RGBColor(70, 80, 40));
  EXPECT_EQ(hot.FlatButtonFrameColor, c.FlatButtonFrameColor);
  EXPECT_EQ(hot.FlatButtonContextColor, c.FlatButtonContextColor);

  // Pressed takes 20 from each channel with a floor of 0, so the bottom's blue goes from 10 to 0,
  // not to a wrapped value.
  const TZtCustomStyleColors pressed = FlatStateColors(c, zbsPressed);
  EXPECT_EQ(pressed.FlatButtonTopColor, RGBColor(80, 90, 220));
  EXPECT_EQ(pressed.FlatButtonBottomColor, RGBColor(20, 30, 0));
  EXPECT_EQ(pressed.FlatButtonFrameColor, c.FlatButtonFrameColor);

  // Disabled flattens the gradient to the top colour and draws frame and context in the old bottom
  // colour, so the result must be computed from the unchanged input.
  const TZtCustomStyleColors disabled = FlatStateColors(c, zbsDisabled);
  EXPECT_EQ(disabled.FlatButtonTopColor, c.FlatButtonTopColor);
  EXPECT_EQ(disabled.FlatButtonBottomColor, c.FlatButtonTopColor);
  EXPECT_EQ(disabled.FlatButtonFrameColor, c.FlatButtonBottomColor);
  EXPECT_EQ(disabled.FlatButtonContextColor, c.FlatButtonBottomColor);

  // States without a rule of their own, including the unknown 99, return the colours as they came.
  for (int state : {int(zbsNormal), 1, int(zbsChecked), int(zbsCheckedHot), 99})
    EXPECT_EQ(FlatStateColors(c, state), c) << state;
}

TEST(FlatLook, InitialColoursDarkenTheBottomBySixty) {
  const TZtCustomStyleColors c = InitialStyleColors(clWindowText, clBtnShadow, clBtnFace);
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(c.FlatButtonTopColor, face);
  EXPECT_EQ(c.FlatButtonBottomColor,
            RGBColor(RedOf(face) - 60, GreenOf(face) - 60, BlueOf(face) - 60));
  EXPECT_EQ(c.FlatButtonFrameColor, ColorToRGB(clBtnShadow));
  EXPECT_EQ(c.FlatButtonContextColor, ColorToRGB(clWindowText));
  // Each channel is clamped by itself: 10 - 60 gives 0, 70 - 60 gives 10 and 200 - 60 gives 140.
  EXPECT_EQ(InitialStyleColors(0, 0, RGBColor(10, 70, 200)).FlatButtonBottomColor,
            RGBColor(0, 10, 140));
}

TEST(FlatLook, ArrowCornersFollowTheDirection) {
  const TRect r{10, 20, 27, 36}; // anchor ((10 + 27 - 3 - 3) / 2, (20 + 36 - 3) / 2) = (15, 26)
  struct Case {
    TZtArrowDirection direction;
    std::array<TPoint, 3> corners;
  };
  // The corners run along the arrow with its tip in the middle entry. For adDown the base goes
  // from (15, 26) to (21, 26), twice the size of 3, and the tip lies 3 below at (18, 29).
  const Case cases[] = {
      {adLeft, {{{18, 26}, {15, 29}, {18, 32}}}},
      {adRight, {{{15, 26}, {18, 29}, {15, 32}}}},
      {adUp, {{{15, 29}, {18, 26}, {21, 29}}}},
      {adDown, {{{15, 26}, {18, 29}, {21, 26}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(FlatArrowTriangle(r, 3, c.direction), c.corners);
  // Truncation towards zero left of the origin.
  EXPECT_EQ(FlatArrowTriangle({-10, -4, -2, 0}, 2, adDown)[0], (TPoint{-8, -3}));
}

TEST(FlatLook, EllipsisDotsGrowWithTheWidth) {
  // The order is middle, left, right. The outer dots sit 2 * b from the middle one, so 11 becomes
  // 5 and 17 here, and 2 becomes 0 and 4 in the narrow case.
  const auto wide = FlatEllipsisDots({0, 0, 24, 16}); // b = 3, X0 = 11, Y0 = 7
  EXPECT_EQ(wide[0], (TRect{11, 7, 14, 10}));
  EXPECT_EQ(wide[1], (TRect{5, 7, 8, 10}));
  EXPECT_EQ(wide[2], (TRect{17, 7, 20, 10}));
  const auto narrow = FlatEllipsisDots({0, 0, 7, 7}); // b = 1
  EXPECT_EQ(narrow[0], (TRect{2, 2, 3, 3}));
  EXPECT_EQ(narrow[1], (TRect{0, 2, 1, 3}));
  EXPECT_EQ(narrow[2], (TRect{4, 2, 5, 3}));
}

TEST(FlatLook, TextButtonsDrawTheFirst255Characters) {
  const std::string text(300, 'x');
  EXPECT_EQ(FlatButtonText(text), std::string(255, 'x'));
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "\xC3\xA9"; // two bytes a character
  // The limit counts characters, not bytes: 255 two-byte characters make 510 bytes, and no UTF-8
  // sequence is cut in half.
  EXPECT_EQ(FlatButtonText(wide).size(), 510u);
  EXPECT_EQ(FlatButtonText("Ok"), "Ok");
  EXPECT_EQ(FlatTextRect({0, 0, 50, 20}), (TRect{4, 4, 46, 16}));
}

TEST(FlatLook, ImagesAreCentredAndPressedImagesMove) {
  // A 16 x 16 image leaves 8 and 6 pixels free, so plain centring gives (4, 3). This function
  // lands one pixel further on both axes, unlike ButtonImagePosition in the normal state below.
  EXPECT_EQ(FlatImagePosition({0, 0, 24, 22}, 16, 16), (TPoint{5, 4}));
  const TRect r{0, 0, 24, 22};
  EXPECT_EQ(ButtonImagePosition(r, 16, 16, zbsNormal, false), (TPoint{4, 3}));
  EXPECT_EQ(ButtonImagePosition(r, 16, 16, zbsHot, true), (TPoint{4, 3}));
  // Pressed and checked states shift the image one pixel right, and the last argument adds one
  // pixel down. That argument has no effect in the hot state, as the check above shows.
  for (int state : {int(zbsPressed), int(zbsChecked), int(zbsCheckedHot)}) {
    EXPECT_EQ(ButtonImagePosition(r, 16, 16, state, false), (TPoint{5, 3}));
    EXPECT_EQ(ButtonImagePosition(r, 16, 16, state, true), (TPoint{5, 4}));
  }
}

// ---- interactions ------------------------------------------------------------------------------

// A control without a window: its own handling counts the events it gets.
class TFakeControl : public IZtControl {
public:
  TZtControlInteraction* Interactor() const override { return FSlot.Get(); }
  void SetInteractor(TZtControlInteraction* Value) override { FSlot.Set(this, Value); }
  void CollectContextActions(TZtContextActions&, TZtContextPopupOptions&, bool&) override {}
  // An attached interaction takes the event in place of the control's own handling, so each event
  // is counted on exactly one side.
  void MouseDown() {
    if (Interactor())
      Interactor()->MouseDown(this, mbLeft, {}, 1, 2);
    else
      ++OwnMouseDowns;
  }
  // Detaches before the slot goes away, so that a surviving interaction keeps no pointer to a dead
  // control in its list.
  ~TFakeControl() { SetInteractor(nullptr); }
  int OwnMouseDowns = 0;

private:
  TZtInteractorSlot FSlot;
};

// Writes its life cycle into a log owned by the test. The log must outlive the interaction,
// because the destructor still appends to it.
class TCountingInteraction : public TZtControlInteraction {
public:
  explicit TCountingInteraction(std::vector<std::string>* log, bool freeOnDetach = false)
      : Log(log), FreeOnDetach(freeOnDetach) {}
  ~TCountingInteraction() override { Log->push_back("destroyed"); }
  void Attach(IZtControl*) override { Log->push_back("attach"); }
  void Detach(IZtControl*, bool& freeInteraction) override {
    Log->push_back("detach");
    // The answer goes back through the reference. With true the slot deletes the interaction after
    // this call, so such an object must come from new and have no other owner.
    freeInteraction = FreeOnDetach;
  }
  void MouseDown(IZtControl*, TMouseButton, TShiftState, int, int) override { ++MouseDowns; }
  std::vector<std::string>* Log;
  bool FreeOnDetach;
  int MouseDowns = 0;
};

TEST(ControlInteraction, DestroyingItLeavesItsControlsToTheirOwnHandling) {
  std::vector<std::string> log;
  TFakeControl a, b;
  auto interaction = std::make_unique<TCountingInteraction>(&log);
  a.SetInteractor(interaction.get());
  b.SetInteractor(interaction.get());
  a.MouseDown();
  b.MouseDown();
  EXPECT_EQ(interaction->MouseDowns, 2);
  EXPECT_EQ(interaction->Controls().size(), 2u);

  // Destroying the interaction empties the slots of both controls, which is what lets the later
  // mouse events reach their own handling instead of a dangling pointer.
  interaction.reset();
  EXPECT_EQ(a.Interactor(), nullptr);
  EXPECT_EQ(b.Interactor(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "attach", "destroyed"}))
      << "a destroyed interaction is not asked to detach";
  a.MouseDown();
  b.MouseDown();
  EXPECT_EQ(a.OwnMouseDowns, 1);
  EXPECT_EQ(b.OwnMouseDowns, 1);
}

TEST(ControlInteraction, ExchangingItDetachesTheOldOneAndFreesItWhenAsked) {
  std::vector<std::string> log;
  TFakeControl control;
  // A raw pointer on purpose: the slot deletes this object when it is exchanged, and a second
  // owner would delete it twice.
  auto* freed = new TCountingInteraction(&log, true);
  TCountingInteraction kept(&log);
  control.SetInteractor(freed);
  control.SetInteractor(freed); // the current value: nothing happens
  control.SetInteractor(&kept); // the first asks to be freed on detaching
  // One attach for two identical calls, and the old interaction is detached and destroyed before
  // the new one is attached.
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "detach", "destroyed", "attach"}));
  EXPECT_EQ(control.Interactor(), &kept);
  control.SetInteractor(nullptr);
  EXPECT_EQ(log.back(), "detach");
  EXPECT_TRUE(kept.Controls().empty());
}

// ---- scroll bars -------------------------------------------------------------------------------

// The window side: records what is sent and keeps a window scroll bar per direction.
class TFakeScrollOwner : public IZtScrollBarOwner {
public:
  TScrollStyle ScrollBars() const override { return Style; }
  bool HandleAllocated() const override { return Window; }
  void SetScrollInfo(TScrollBarKind bar, const TZtScrollInfo& info, uint32_t mask,
                     bool) override {
    // Recorded as sent first, then applied to the emulated bar, so a test can tell the raw message
    // from the clamped result.
    Sent.push_back({bar, info, mask});
    SetWindowScrollInfo(Bars[bar], info, mask);
  }
  TZtScrollInfo GetScrollInfo(TScrollBarKind bar) const override {
    TZtScrollInfo info = Bars[bar].Info;
    // The thumb's track position comes from the test, since no one drags the emulated bar.
    info.TrackPos = TrackPos;
    return info;
  }
  struct Call {
    TScrollBarKind Bar;
    TZtScrollInfo Info;
    uint32_t Mask;
  };
  TScrollStyle Style = ssBoth;
  bool Window = true;
  int TrackPos = 0;
  std::vector<Call> Sent;
  TZtWindowScrollBar Bars[2];
};

// Builds a controller through its setters, each of which also sends to the owner while the bar is
// shown and a window exists. Tests that count messages must therefore take their starting count
// after this call.
TScrollBarController RangeOf(TFakeScrollOwner& owner, TScrollBarKind kind, int min, int max,
                             int page) {
  TScrollBarController c(&owner, kind);
  c.SetMin(min);
  c.SetMax(max);
  c.SetPageSize(page);
  return c;
}

TEST(ScrollBarController, PositionIsClampedToTheRangeLessThePage) {
  TFakeScrollOwner owner;
  TScrollBarController c = RangeOf(owner, sbVertical, 0, 100, 10);
  c.SetPosition(200);
  // The last position is max - page + 1, here 100 - 10 + 1 = 91, so that the last page ends
  // exactly at 100.
  EXPECT_EQ(c.Position(), 91);
  EXPECT_EQ(owner.Sent.back().Mask, SIF_POS);
  EXPECT_EQ(owner.Sent.back().Info.Pos, 91);
  c.SetPosition(-5);
  EXPECT_EQ(c.Position(), 0);
  EXPECT_EQ(owner.Bars[sbVertical].Info.Pos, 0);
}

TEST(ScrollBarController, ScrollCodesMoveAndReportThePosition) {
  TFakeScrollOwner owner;
  TScrollBarController c = RangeOf(owner, sbHorizontal, 0, 100, 10);
  struct Case {
    int start, code;
    int position;
    TZtScrollNotice notice;
  };
  // A line is 1 and a page is 10, both clamped to 0..91: 85 + 10 stops at 91 and 5 - 10 at 0.
  // Ending a scroll reports snScrolled without moving, and the unknown code 9 reports snNone.
  const Case cases[] = {
      {50, scLineUp, 49, snScrolling},     {50, scLineDown, 51, snScrolling},
      {50, scPageUp, 40, snScrolling},     {50, scPageDown, 60, snScrolling},
      {50, scTop, 0, snScrolling},         {50, scBottom, 91, snScrolling},
      {95 - 10, scPageDown, 91, snScrolling}, {5, scPageUp, 0, snScrolling},
      {50, scEndScroll, 50, snScrolled},   {50, 9, 50, snNone},
  };
  for (const Case& k : cases) {
    c.SetPosition(k.start);
    EXPECT_EQ(HandleScrollCode(c, k.code, 0), k.notice) << k.code;
    EXPECT_EQ(c.Position(), k.position) << k.code;
  }
  c.SetPosition(50);
  HandleScrollCode(c, scEndScroll, 0);
  EXPECT_EQ(owner.Sent.back().Mask, SIF_POS | SIF_TRACKPOS);
}

TEST(ScrollBarController, ThumbMessagesStoreThePositionUnclamped) {
  TFakeScrollOwner owner;
  TScrollBarController c = RangeOf(owner, sbVertical, 0, 100, 10);
  // Taken after the range is set up, so an equal count later proves that the thumb position sent
  // nothing.
  const size_t sent = owner.Sent.size();
  EXPECT_EQ(HandleScrollCode(c, scThumbPosition, 95), snScrolling);
  EXPECT_EQ(c.Position(), 95);
  EXPECT_EQ(owner.Sent.size(), sent) << "the thumb position is not sent";
  EXPECT_EQ(HandleScrollCode(c, scThumbTrack, 30), snScrolling);
  EXPECT_EQ(c.Position(), 30);
  EXPECT_EQ(owner.Sent.back().Mask, SIF_POS | SIF_TRACKPOS);

  // A range beyond 16 bits: the message's position is cut; the window's track position counts.
  TScrollBarController big = RangeOf(owner, sbVertical, 0, 100000, 0);
  owner.TrackPos = 70000;
  // 70000 & 0xFFFF is 4464, so a controller that trusted the message would jump there. The
  // position has to come from the owner's TrackPos.
  HandleScrollCode(big, scThumbTrack, static_cast<int16_t>(70000 & 0xFFFF));
  EXPECT_EQ(big.Position(), 70000);
  // Within 16 bits the message's position is sign-extended.
  HandleScrollCode(c, scThumbPosition, static_cast<int16_t>(-3));
  // Stored below the minimum of 0, and TrackPos, still 70000, is not consulted because the range
  // of c fits into 16 bits.
  EXPECT_EQ(c.Position(), -3);
}

TEST(ScrollBarController, ABarTheOwnerDoesNotShowIgnoresPositionsButStoresTheRange) {
  TFakeScrollOwner owner;
  owner.Style = ssVertical;
  TScrollBarController h = RangeOf(owner, sbHorizontal, 0, 100, 10);
  EXPECT_FALSE(h.Enabled());
  EXPECT_EQ(h.Max(), 100);
  // Ignored altogether, neither stored nor sent, whereas the range above was stored without being
  // sent.
  h.SetPosition(50);
  EXPECT_EQ(h.Position(), 0);
  EXPECT_TRUE(owner.Sent.empty());
  // Reading back must not replace the stored range with that of a bar the owner does not show.
  h.ReadScrollInfo();
  EXPECT_EQ(h.Max(), 100);

  owner.Style = ssHorizontal;
  EXPECT_TRUE(h.Enabled());
  EXPECT_FALSE(TScrollBarController(&owner, sbVertical).Enabled());
  owner.Style = ssNone;
  EXPECT_FALSE(h.Enabled());
}

TEST(ScrollBarController, ApplyingSendsTheWholeStateNegativeValuesAsZero) {
  TFakeScrollOwner owner;
  TScrollBarController c(&owner, sbVertical);
  c.SetMin(-20);
  // 0x1F is SIF_ALL (0x17) together with SIF_DISABLENOSCROLL (0x08). The second flag turns a bar
  // with nothing to scroll grey instead of hiding it.
  EXPECT_EQ(owner.Sent.back().Mask, 0x1Fu) << "an unneeded bar is kept, disabled";
  EXPECT_EQ(owner.Sent.back().Info.Min, 0);
  c.SetHiddenIfUnnecessary(false);
  EXPECT_EQ(owner.Sent.back().Mask, 0x17u);
  // Without that flag the range 0..0 hides the bar, and the maximum of 50 set next brings it back.
  EXPECT_FALSE(owner.Bars[sbVertical].Visible);
  c.SetMax(50);
  EXPECT_TRUE(owner.Bars[sbVertical].Visible);
  EXPECT_TRUE(owner.Bars[sbVertical].Enabled);

  owner.Window = false;
  owner.Sent.clear();
  c.SetMax(60);
  c.SetPosition(10);
  EXPECT_TRUE(owner.Sent.empty()) << "nothing is sent without a window";
  EXPECT_EQ(c.Max(), 60);
  EXPECT_EQ(c.Position(), 10);
  // With no window to ask, reading resets the stored range and position to 0. This differs from a
  // bar the owner does not show, where the stored values stay.
  c.ReadScrollInfo();
  EXPECT_EQ(c.Max(), 0);
  EXPECT_EQ(c.Position(), 0);
}

TEST(ScrollBarController, LargeChangeIsThePageWhenThereIsOne) {
  TFakeScrollOwner owner;
  TScrollBarController c(&owner, sbVertical);
  EXPECT_EQ(c.LargeChange(), 10);
  c.SetLargeChange(7);
  EXPECT_EQ(c.LargeChange(), 7);
  c.SetPageSize(25);
  EXPECT_EQ(c.LargeChange(), 25);
  // A negative page does not count as a page, so the separately stored large change of 7 applies
  // again.
  c.SetPageSize(-1);
  EXPECT_EQ(c.LargeChange(), 7);
}

TEST(ScrollBarController, AssignCopiesTheDirectionToo) {
  TFakeScrollOwner owner;
  TScrollBarController source = RangeOf(owner, sbHorizontal, 5, 80, 8);
  source.SetPosition(20);
  source.SetHiddenIfUnnecessary(false);
  source.SetLargeChange(3);
  source.SetSmallChange(2);
  TScrollBarController c(&owner, sbVertical);
  // The target starts out vertical. Its direction changes with the rest, so the state it sends
  // goes to the horizontal bar.
  c.Assign(source);
  EXPECT_EQ(c.Direction(), sbHorizontal);
  EXPECT_EQ(c.Min(), 5);
  EXPECT_EQ(c.Max(), 80);
  EXPECT_EQ(c.PageSize(), 8);
  EXPECT_EQ(c.Position(), 20);
  EXPECT_FALSE(c.HiddenIfUnnecessary());
  EXPECT_EQ(c.SmallChange(), 2);
  EXPECT_EQ(owner.Sent.back().Bar, sbHorizontal);
}

TEST(WindowScrollBar, KeepsPositionsInsideTheRangeAndShowsOnlyNeededBars) {
  TZtWindowScrollBar bar;
  SetWindowScrollInfo(bar, {0, 100, 10, 500, 0}, SIF_ALL);
  EXPECT_EQ(bar.Info.Pos, 91);
  EXPECT_TRUE(bar.Visible && bar.Enabled);
  // The range 0..100 holds 101 positions, so a page of 101 leaves nothing to scroll. The flag
  // keeps the bar visible but disabled.
  SetWindowScrollInfo(bar, {0, 100, 101, 0, 0}, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL);
  EXPECT_TRUE(bar.Visible);
  EXPECT_FALSE(bar.Enabled);
  EXPECT_EQ(bar.Info.Pos, 0);
  SetWindowScrollInfo(bar, {0, 100, 500, 0, 0}, SIF_PAGE);
  EXPECT_EQ(bar.Info.Page, 101) << "the page is at most the range";
  EXPECT_FALSE(bar.Visible);
  // The mask names the position alone, so the zeros for range and page are ignored.
  SetWindowScrollInfo(bar, {0, 0, 0, 7, 0}, SIF_POS);
  EXPECT_FALSE(bar.Visible) << "a position alone does not show a bar";
  // A page of 0 takes nothing off the end: the last position is 100, not 101.
  EXPECT_EQ(ScrollInfoMaxPosition({0, 100, 0, 0, 0}), 100);
}

// ---- number format -----------------------------------------------------------------------------

TEST(ZtFloatFormat, FiresChangesOnlyForNewValues) {
  TZtFloatFormat format;
  EXPECT_EQ(format.Format(), ffGeneral);
  EXPECT_EQ(format.Precision(), 10);
  EXPECT_EQ(format.DecimalPlaces(), 3);
  int changes = 0;
  format.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &format);
    ++changes;
  });
  // Each setter is given the default it already holds, so none of them may fire.
  format.SetFormat(ffGeneral);
  format.SetPrecision(10);
  format.SetDecimalPlaces(3);
  EXPECT_EQ(changes, 0);
  format.SetFormat(ffFixed);
  format.SetPrecision(12);
  format.SetDecimalPlaces(2);
  EXPECT_EQ(changes, 3);

  TZtFloatFormat other;
  // The format changes back to its defaults here, yet the count stays at 3: with true as second
  // argument the handler is not called.
  format.Assign(other, true);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(format.Format(), ffGeneral);
  other.SetDecimalPlaces(5);
  // The cast selects the overload for a general TObject, which finds out the class at run time and
  // reports the new decimal places with a single event.
  format.Assign(static_cast<const TObject&>(other));
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(format.DecimalPlaces(), 5);
  format.Assign(TObject());
  EXPECT_EQ(changes, 4) << "another class is ignored";
}

} // namespace
} // namespace hulvane
