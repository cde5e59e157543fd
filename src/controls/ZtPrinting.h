#pragma once
// The print previewer without its window: the page on the screen at a zoom in percent (a
// millimetre is about one screen millimetre at 100), zooming about the window's centre, keeping the
// page in view, the scroll bars, the navigator bar's place, buttons and state flags, and what the
// mouse and the wheel do. The window paints, records the pages and measures the page-count text.
#include <cstdint>
#include <string>

#include "controls/TextMetrics.h"
#include "foundation/ScreenGeometry.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

inline constexpr int32_t MinPageViewScale = 10;
inline constexpr int32_t MaxPageViewScale = 5000;

// The navigator state flags: the button under the pointer, pressed or hovering, or the pointer
// outside the bar's mouse area.
inline constexpr uint8_t NavFirst = 1, NavPrevious = 2, NavNext = 4, NavLast = 8;
inline constexpr uint8_t NavPressed = 16, NavHover = 32, NavOutside = 64;

// How a navigator button is drawn.
enum TZtNavigatorLook : uint8_t { nlNormal, nlHover, nlPressed };

// 2540 div the screen's pixels per inch: percent-millimetres per pixel (26 at 96).
int32_t PercentageMMFactor(int32_t ScreenPixelsPerInch);
// The look of the button with the flag under the given state.
TZtNavigatorLook NavigatorButtonLook(uint8_t State, uint8_t ButtonFlag);
// "%d of %d" with the shown page + 1 and the count.
std::string NavigatorPageText(int32_t PageIndex, int32_t PageCount);

class TZtPrintPreviewerCore {
public:
  explicit TZtPrintPreviewerCore(int32_t ScreenPixelsPerInch = 96);
  virtual ~TZtPrintPreviewerCore() = default;

  int32_t Factor() const { return FPercentageMMFactor; }
  int32_t PageViewScale() const { return FPageViewScale; }
  // A change zooms about the window's centre and repaints.
  void SetPageViewScale(int32_t Value);

  int32_t PageWidthMM() const { return FPageWidthMM; }
  int32_t PageHeightMM() const { return FPageHeightMM; }
  int32_t PageWidthPixels() const { return FPageWidthPixels; }
  int32_t PageHeightPixels() const { return FPageHeightPixels; }
  int32_t PageMarginLeftMM() const { return FPageMarginLeftMM; }
  int32_t PageMarginTopMM() const { return FPageMarginTopMM; }
  int32_t PageMarginRightMM() const { return FPageMarginRightMM; }
  int32_t PageMarginBottomMM() const { return FPageMarginBottomMM; }
  // A change discards the recorded pages, reports the page settings and repaints. Sizes below 1
  // are refused (kept), so that the page never divides by zero.
  void SetPageWidthMM(int32_t Value);
  void SetPageHeightMM(int32_t Value);
  void SetPageMarginLeftMM(int32_t Value);
  void SetPageMarginTopMM(int32_t Value);
  void SetPageMarginRightMM(int32_t Value);
  void SetPageMarginBottomMM(int32_t Value);
  // The page the printer reports; sizes below 1 (no printer) are not taken. True when anything
  // changed.
  bool ApplyPrinterPage(int32_t WidthMM, int32_t HeightMM, int32_t WidthPixels, int32_t HeightPixels);

  // −1 without pages, else within 0 .. count − 1.
  int32_t PageIndex() const;
  // A change repaints.
  void SetPageIndex(int32_t Value);
  virtual int32_t PageCount() const = 0;

  // ---- the page on the screen
  int32_t ClientWidth() const { return FClientWidth; }
  int32_t ClientHeight() const { return FClientHeight; }
  TPoint Origin() const { return FPreviewOrigin; }
  void SetOrigin(TPoint Value) { FPreviewOrigin = Value; }
  // Millimetres to screen pixels at the zoom.
  int32_t MMToScreen(int32_t Length) const;
  TRect PageRect() const;
  TRect MarginRect() const;
  // A new client size: back to the whole page.
  void Resize(int32_t Width, int32_t Height);
  // The zoom that shows the whole page (within 10 .. 5000), centred.
  void FitWholePage();
  void SetScaleKeepCentre(int32_t Scale);
  // Centres a page smaller than the window, else keeps its edges from leaving a 10-pixel border.
  void ClampOrigin();
  void ViewWholePage();
  void ViewPageWidth();
  void ZoomIn();
  void ZoomOut();

  // ---- scroll bars: range, page and position of one bar; scrolling moves the page.
  struct TScrollValues {
    int32_t Min, Max, PageSize, Position, SmallChange, LargeChange;
  };
  TScrollValues HorizontalScroll() const;
  TScrollValues VerticalScroll() const;
  void ScrollHorizontal(int32_t Position);
  void ScrollVertical(int32_t Position);

  // ---- the navigator bar
  // 220 plus the page text measured with runs of "X" as long as the page count has digits.
  int32_t MeasureNavigatorBarWidth(const ITextMetrics& Metrics) const;
  int32_t NavigatorBarWidth() const { return FNavigatorBarWidth; }
  void SetNavigatorBarWidth(int32_t Value) { FNavigatorBarWidth = Value; }
  TPoint NavigatorOrigin() const;
  // Places the button hit areas and the bar's mouse area.
  void LayoutNavigator();
  TRect BarRect() const { return FBarRect; }
  TRect BarMouseRect() const { return FBarMouseRect; }
  // The button's place relative to the bar's origin: first, previous, next, last (0 to 3).
  TPoint NavigatorButtonOffset(int Kind) const;
  TRect ButtonRect(int Kind) const;
  uint8_t ButtonState() const { return FButtonState; }
  // Stores the state under P; true when it changed.
  bool NavigatorHitTest(TPoint P, bool Pressed);
  // Whether the bar is drawn and answers the mouse.
  bool NavigatorShown() const { return PageCount() >= 2; }

  // ---- pointer input
  bool Dragging() const { return FMouseDown; }
  void PreviewMouseDown(TMouseButton Button, TPoint P);
  void PreviewMouseMove(TPoint P, bool LeftHeld);
  void PreviewMouseUp(TMouseButton Button, TPoint P);
  // Zooms by a twentieth (at least 1) per notch; always handled.
  bool PreviewMouseWheel(int Delta);

protected:
  // What the window does for the core.
  virtual void DiscardPages() {}
  virtual void PageSettingsChanged() {}
  virtual void PageViewScaleChanged() {}
  virtual void Repaint() {}
  virtual void RedrawNavigator() {}
  virtual void UpdateScrollBars() {}

  int32_t FPercentageMMFactor;
  int32_t FPageViewScale = 100;
  // An A4 sheet at 300 pixels per inch until a printer says otherwise.
  int32_t FPageWidthMM = 210;
  int32_t FPageHeightMM = 297;
  int32_t FPageWidthPixels = 2480;
  int32_t FPageHeightPixels = 3508;
  int32_t FPageMarginLeftMM = 25;
  int32_t FPageMarginTopMM = 25;
  int32_t FPageMarginRightMM = 25;
  int32_t FPageMarginBottomMM = 25;
  int32_t FPageIndex = -1;

private:
  bool StoreSetting(int32_t& Field, int32_t Value);
  int32_t FClientWidth = 0;
  int32_t FClientHeight = 0;
  TPoint FPreviewOrigin;
  int32_t FNavigatorBarWidth = 220;
  TRect FButtonRects[4];
  TRect FBarRect;
  TRect FBarMouseRect;
  uint8_t FButtonState = NavOutside;
  bool FMouseDown = false;
  TPoint FMouseDownPosition;
  TPoint FMouseDownOrigin;
  TMouseButton FMouseDownButton = mbLeft;
};

} // namespace hulvane
