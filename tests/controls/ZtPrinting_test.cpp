/*
 * Checks the print previewer core without a window: a test subclass supplies the page count and
 * records the callbacks that a real control would answer by repainting or discarding pages. A test
 * sizes the core with Resize, sets scale, origin or page settings, and then reads back integer
 * pixel geometry. Resize fits the whole page and so replaces the scale, which is why tests set
 * their own scale after it. Navigator tests also call LayoutNavigator before they ask for button
 * rectangles or send mouse events. Pixel results are truncated, so the expected numbers depend on
 * the order of multiplication and division.
 */
#include "controls/ZtPrinting.h"

#include <gtest/gtest.h>

#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// A previewer core with a given number of recorded pages that counts what it asks of its window.
class TPreviewTestCore : public TZtPrintPreviewerCore {
public:
  // The parameters have the same names as the members; in Pages(Pages) the outer name is the
  // member and the inner one the argument.
  explicit TPreviewTestCore(int32_t Pages = 0, int32_t Dpi = 96) : TZtPrintPreviewerCore(Dpi), Pages(Pages) {}
  int32_t PageCount() const override { return Pages; }
  int32_t Pages;
  int Discarded = 0, SettingsChanged = 0, ScaleChanged = 0, Repaints = 0, BarRedraws = 0;

protected:
  // Emptying the page count here lets a test see through PageCount() that a settings change threw
  // the recorded pages away.
  void DiscardPages() override {
    ++Discarded;
    Pages = 0;
  }
  void PageSettingsChanged() override { ++SettingsChanged; }
  void PageViewScaleChanged() override { ++ScaleChanged; }
  void Repaint() override { ++Repaints; }
  void RedrawNavigator() override { ++BarRedraws; }
};

TPoint PreviewCentre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

TEST(PrintPreviewerCore, FactorAndPageWidthOnTheScreen) {
  // The factor is hundredths of a millimetre per pixel, cut to an integer: 2540 / 96 = 26.46 gives
  // 26, and 2540 / 120 = 21.17 gives 21.
  EXPECT_EQ(PercentageMMFactor(96), 26);
  EXPECT_EQ(PercentageMMFactor(120), 21);
  EXPECT_EQ(PercentageMMFactor(0), 26) << "no resolution reads as 96";
  TPreviewTestCore Core;
  EXPECT_EQ(Core.Factor(), 26);
  EXPECT_EQ(Core.PageViewScale(), 100);
  EXPECT_EQ(Core.PageWidthMM(), 210);
  // Millimetres become pixels as mm × scale ÷ factor, here 210 × 100 ÷ 26 = 807.7, cut to 807.
  // Using the unrounded factor would give another width.
  EXPECT_EQ(Core.MMToScreen(210), 807);
  EXPECT_EQ(Core.PageRect().Width(), 807);
  EXPECT_EQ(Core.PageMarginLeftMM(), 25);
  EXPECT_EQ(Core.ButtonState(), NavOutside);
  EXPECT_EQ(Core.PageIndex(), -1);
}

TEST(PrintPreviewerCore, ScaleIsClampedAndZoomStepsHalveAndDouble) {
  TPreviewTestCore Core;
  Core.Resize(800, 600);
  struct TCase {
    int32_t Set, Expected;
  };
  for (const TCase& Case : {TCase{5, 10}, TCase{9000, 5000}, TCase{250, 250}, TCase{-3, 10}}) {
    Core.SetPageViewScale(Case.Set);
    EXPECT_EQ(Core.PageViewScale(), Case.Expected) << Case.Set;
  }
  // Halving 15 in integers gives 7, which lies under the lower limit of 10; doubling 3000 below
  // gives 6000, over the upper limit of 5000.
  Core.SetPageViewScale(15);
  Core.ZoomOut();
  EXPECT_EQ(Core.PageViewScale(), 10) << "7 is clamped";
  Core.SetPageViewScale(3000);
  Core.ZoomIn();
  EXPECT_EQ(Core.PageViewScale(), 5000);
}

TEST(PrintPreviewerCore, ZoomKeepsThePagePointUnderTheCentre) {
  TPreviewTestCore Core;
  Core.Resize(800, 600);
  Core.SetPageViewScale(200);
  const TPoint Before = Core.Origin();
  // The page point under the centre, in percent-millimetres.
  const double PX = (400.0 - Before.X) * 26 / 200, PY = (300.0 - Before.Y) * 26 / 200;
  // Doubling the scale must move the origin so that the page point computed above stays at the
  // window centre (400, 300). The tolerance of one pixel allows for the integer origin.
  Core.SetPageViewScale(400);
  EXPECT_NEAR(Core.Origin().X, 400 - 400 * PX / 26, 1);
  EXPECT_NEAR(Core.Origin().Y, 300 - 400 * PY / 26, 1);
}

TEST(PrintPreviewerCore, WholePageFitsCentresAndClampsToTheScaleRange) {
  TPreviewTestCore Core;
  // The fit leaves 10 pixels free on each side and takes the smaller of the two scales, so the
  // height decides here.
  Core.Resize(600, 820);
  // (600 − 20) × 26 ÷ 210 = 71, (820 − 20) × 26 ÷ 297 = 70.
  EXPECT_EQ(Core.PageViewScale(), 70);
  EXPECT_EQ(Core.Origin().X, (600 - Core.PageRect().Width()) / 2);
  EXPECT_EQ(Core.Origin().Y, (820 - Core.PageRect().Height()) / 2);
  EXPECT_GE(Core.ScaleChanged, 1);
  Core.SetPageViewScale(300);
  // The height differs by one pixel from the last Resize; (821 − 20) × 26 ÷ 297 still gives 70, so
  // the manual scale of 300 is gone.
  Core.Resize(600, 821);
  EXPECT_EQ(Core.PageViewScale(), 70) << "every resize returns to the whole page";
  // 5 − 20 is negative, so the computed scale falls below the range and ends at its lower limit.
  Core.Resize(5, 5);
  EXPECT_EQ(Core.PageViewScale(), 10) << "a window smaller than its border";
  Core.SetPageWidthMM(1);
  Core.SetPageHeightMM(1);
  // (4000 − 20) × 26 ÷ 1 is 103480, far over the upper limit.
  Core.Resize(4000, 4000);
  EXPECT_EQ(Core.PageViewScale(), 5000) << "a tiny page";
}

TEST(PrintPreviewerCore, NoPrinterKeepsTheA4Sheet) {
  TPreviewTestCore Core;
  // A page size of zero is refused and reported as no change, so the default sheet stays in force.
  EXPECT_FALSE(Core.ApplyPrinterPage(0, 0, 0, 0));
  EXPECT_EQ(Core.PageWidthMM(), 210);
  EXPECT_EQ(Core.PageHeightMM(), 297);
  // Sizes of zero or less are ignored. The width is a divisor when the page is fitted, so
  // ViewPageWidth below relies on its staying positive.
  Core.SetPageWidthMM(0);
  Core.SetPageHeightMM(-4);
  EXPECT_EQ(Core.PageWidthMM(), 210);
  Core.Resize(700, 500);
  Core.ViewPageWidth();
  EXPECT_GT(Core.PageViewScale(), 10);
  // The result tells whether anything changed: true for the new sheet, false when the same four
  // values come again.
  EXPECT_TRUE(Core.ApplyPrinterPage(216, 279, 5100, 6600));
  EXPECT_EQ(Core.PageWidthPixels(), 5100);
  EXPECT_FALSE(Core.ApplyPrinterPage(216, 279, 5100, 6600));
}

TEST(PrintPreviewerCore, OriginClampKeepsThePageInView) {
  TPreviewTestCore Core;
  Core.Resize(400, 300);
  Core.SetPageViewScale(100); // 807 × 1142 pixels: larger than the window
  // The left edge may go no further right than 10, and the bottom edge no higher than 10 pixels
  // above the window's end: −852 + 1142 = 290 of 300.
  Core.SetOrigin({50, -5000});
  Core.ClampOrigin();
  EXPECT_EQ(Core.Origin().X, 10);
  EXPECT_EQ(Core.Origin().Y, 300 - 1142 - 10);
  Core.SetPageViewScale(10); // 80 × 114: centred
  // A page smaller than the window cannot be moved off centre; the clamp replaces both
  // coordinates, giving 160 and 93.
  Core.SetOrigin({-500, 900});
  Core.ClampOrigin();
  EXPECT_EQ(Core.Origin().X, (400 - 80 - 20) / 2 + 10);
  EXPECT_EQ(Core.Origin().Y, (300 - 114 - 20) / 2 + 10);
}

TEST(PrintPreviewerCore, ScrollBarsFollowTheOrigin) {
  TPreviewTestCore Core;
  Core.Resize(400, 300);
  Core.SetPageViewScale(100);
  // Scroll position and origin run in opposite directions with an offset of 5: 5 − (−95) = 100,
  // and ScrollVertical(205) sets 5 − 205 = −200. The visible part is the window less 10 pixels,
  // and a small step is a tenth of that.
  Core.SetOrigin({-95, 10});
  const auto H = Core.HorizontalScroll();
  EXPECT_EQ(H.Max, 807);
  EXPECT_EQ(H.PageSize, 390);
  EXPECT_EQ(H.Position, 100);
  EXPECT_EQ(H.SmallChange, 39);
  EXPECT_EQ(H.LargeChange, 390);
  Core.ScrollVertical(205);
  EXPECT_EQ(Core.Origin().Y, -200);
  EXPECT_EQ(Core.VerticalScroll().Max, 1142);
}

TEST(PrintPreviewerCore, SettingsChangesDiscardPagesAndReportOnce) {
  TPreviewTestCore Core(3);
  // 25 is already the left margin, so setting it again must neither discard pages nor report a
  // change.
  Core.SetPageMarginLeftMM(25);
  EXPECT_EQ(Core.SettingsChanged, 0);
  Core.SetPageMarginLeftMM(10);
  Core.SetPageMarginBottomMM(40);
  EXPECT_EQ(Core.SettingsChanged, 2);
  EXPECT_EQ(Core.Discarded, 2);
  EXPECT_EQ(Core.PageCount(), 0);
  Core.Resize(800, 1000);
  Core.SetPageViewScale(100);
  const TRect P = Core.PageRect(), M = Core.MarginRect();
  // Margins are scaled like the page itself: 10 mm become 38 pixels and 40 mm become 153. The
  // bottom margin is measured upwards from the page's lower edge.
  EXPECT_EQ(M.Left - P.Left, 10 * 100 / 26);
  EXPECT_EQ(P.Bottom - M.Bottom, 40 * 100 / 26);
}

TEST(PrintPreviewerCore, PageIndexIsKeptInRange) {
  TPreviewTestCore Core(0);
  // Without pages no index is valid, so −1 stays whatever is asked for. With three pages, 7 is
  // limited to 2 and −4 to 0.
  Core.SetPageIndex(2);
  EXPECT_EQ(Core.PageIndex(), -1);
  Core.Pages = 3;
  Core.SetPageIndex(7);
  EXPECT_EQ(Core.PageIndex(), 2);
  Core.SetPageIndex(-4);
  EXPECT_EQ(Core.PageIndex(), 0);
}

TEST(PrintPreviewerCore, NavigatorBarWidthAndPlaces) {
  testing::TFixedTextMetrics Metrics(7, 16);
  TPreviewTestCore Core(12);
  // "XX of XX": 8 characters of 7 pixels.
  EXPECT_EQ(Core.MeasureNavigatorBarWidth(Metrics), 220 + 56);
  Core.SetNavigatorBarWidth(276);
  Core.Resize(800, 600);
  Core.LayoutNavigator();
  // The bar is centred, (800 − 276) / 2 = 262, and starts 100 pixels above the window's lower
  // edge.
  EXPECT_EQ(Core.NavigatorOrigin(), (TPoint{262, 500}));
  EXPECT_EQ(Core.BarRect(), (TRect{262, 500, 538, 550}));
  // The area that reacts to the mouse reaches 20 pixels beyond the bar on all four sides.
  EXPECT_EQ(Core.BarMouseRect(), (TRect{242, 480, 558, 570}));
  EXPECT_EQ(Core.ButtonRect(0), (TRect{287, 505, 327, 545}));
  EXPECT_EQ(Core.ButtonRect(1), (TRect{329, 505, 369, 545}));
  // The first pair of buttons ends at 369 and this one starts at 432, which leaves 63 pixels for
  // the 56 pixels of page text.
  EXPECT_EQ(Core.ButtonRect(2), (TRect{432, 505, 472, 545}));
  EXPECT_EQ(Core.ButtonRect(3), (TRect{474, 505, 514, 545}));
  EXPECT_EQ(NavigatorPageText(0, 12), "1 of 12");
}

TEST(PrintPreviewerCore, HitTestStatesAndButtonLooks) {
  TPreviewTestCore Core(3);
  Core.Resize(800, 600);
  Core.LayoutNavigator();
  const TPoint Next = PreviewCentre(Core.ButtonRect(2));
  struct TCase {
    TPoint P;
    bool Pressed;
    uint8_t State;
  };
  // Off the buttons the state is 0, both on the bar and in the border around it, even with the
  // mouse button down. NavOutside is kept for points beyond that border.
  for (const TCase& Case : {TCase{Next, false, NavHover | NavNext}, TCase{Next, true, NavPressed | NavNext},
                            TCase{{Core.BarRect().Left + 2, Core.BarRect().Top + 2}, false, 0},
                            TCase{{Core.BarMouseRect().Left, Core.BarMouseRect().Top}, true, 0},
                            TCase{{10, 10}, true, NavOutside}}) {
    Core.NavigatorHitTest(Case.P, Case.Pressed);
    EXPECT_EQ(Core.ButtonState(), Case.State) << Case.P.X << "," << Case.P.Y;
  }
  // The last case left the state at NavOutside, so this call changes nothing and returns false.
  EXPECT_FALSE(Core.NavigatorHitTest({10, 10}, false)) << "unchanged";
  // A look depends on two parts of the state, the button's own bit and the hover or pressed bit; a
  // button whose bit is missing stays normal.
  EXPECT_EQ(NavigatorButtonLook(NavPressed | NavNext, NavNext), nlPressed);
  EXPECT_EQ(NavigatorButtonLook(NavHover | NavNext, NavNext), nlHover);
  EXPECT_EQ(NavigatorButtonLook(NavHover | NavNext, NavLast), nlNormal);
  EXPECT_EQ(NavigatorButtonLook(NavOutside, NavFirst), nlNormal);
}

TEST(PrintPreviewerCore, NavigatorButtonsPageAndStopAtTheEnds) {
  TPreviewTestCore Core(3);
  Core.Resize(800, 600);
  Core.LayoutNavigator();
  Core.SetPageIndex(0);
  // Kinds 0 to 3 are first, previous, next and last. The move comes first so that the button is
  // hot before it is pressed.
  auto Click = [&](int Kind) {
    const TPoint P = PreviewCentre(Core.ButtonRect(Kind));
    Core.PreviewMouseMove(P, false);
    Core.PreviewMouseDown(mbLeft, P);
    Core.PreviewMouseUp(mbLeft, P);
  };
  Click(2);
  EXPECT_EQ(Core.PageIndex(), 1);
  Click(2);
  EXPECT_EQ(Core.PageIndex(), 2) << "a second click without moving the mouse acts too";
  Click(2);
  EXPECT_EQ(Core.PageIndex(), 2) << "next on the last page stays there";
  Click(0);
  EXPECT_EQ(Core.PageIndex(), 0);
  Click(1);
  EXPECT_EQ(Core.PageIndex(), 0);
  Click(3);
  EXPECT_EQ(Core.PageIndex(), 2);
  EXPECT_FALSE(Core.Dragging()) << "clicks on buttons never drag";
  EXPECT_GT(Core.BarRedraws, 0);
}

TEST(PrintPreviewerCore, OnePageHasNoNavigatorAndClicksDrag) {
  TPreviewTestCore Core(1);
  Core.Resize(400, 300);
  Core.SetPageViewScale(100);
  Core.LayoutNavigator();
  EXPECT_FALSE(Core.NavigatorShown());
  // The button rectangle can still be asked for while the bar is hidden, and a press there has to
  // reach the page instead.
  const TPoint OnNext = PreviewCentre(Core.ButtonRect(2));
  Core.PreviewMouseDown(mbLeft, OnNext);
  EXPECT_TRUE(Core.Dragging());
  const TPoint Start = Core.Origin();
  // The origin follows the mouse by the distance from the press point, here −30 and −40.
  Core.PreviewMouseMove({OnNext.X - 30, OnNext.Y - 40}, true);
  EXPECT_EQ(Core.Origin(), (TPoint{Start.X - 30, Start.Y - 40}));
  Core.PreviewMouseUp(mbRight, OnNext);
  EXPECT_TRUE(Core.Dragging()) << "only the button that began the drag ends it";
  Core.PreviewMouseUp(mbLeft, OnNext);
  EXPECT_FALSE(Core.Dragging());
  Core.PreviewMouseDown(mbRight, OnNext);
  EXPECT_FALSE(Core.Dragging());
  Core.PreviewMouseDown(mbMiddle, OnNext);
  EXPECT_TRUE(Core.Dragging());
}

TEST(PrintPreviewerCore, WheelStepsAreATwentiethAtLeastOne) {
  TPreviewTestCore Core;
  Core.Resize(800, 600);
  Core.SetPageViewScale(200);
  // A twentieth of 200 is 10. For 19 the division gives 0, so the least step of 1 applies and the
  // scale still moves.
  EXPECT_TRUE(Core.PreviewMouseWheel(120));
  EXPECT_EQ(Core.PageViewScale(), 210);
  Core.SetPageViewScale(19);
  Core.PreviewMouseWheel(-120);
  EXPECT_EQ(Core.PageViewScale(), 18);
  Core.SetPageViewScale(10);
  Core.PreviewMouseWheel(-120);
  EXPECT_EQ(Core.PageViewScale(), 10);
  EXPECT_TRUE(Core.PreviewMouseWheel(0));
}

} // namespace
} // namespace hulvane
