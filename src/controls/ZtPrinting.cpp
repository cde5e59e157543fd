/*
 * Keeps the place of a previewed page as two values, a zoom in percent and the page's top-left
 * corner in client pixels; the page, its margins and the scroll values are worked out from them on
 * demand. Zooming, fitting and dragging change these values and then call virtual hooks such as
 * Repaint and UpdateScrollBars, where a derived class reacts. The navigator rectangles are stored
 * instead, so LayoutNavigator has to run again after the client size or the bar width changes, or
 * hits are tested against the old place.
 */
#include "controls/ZtPrinting.h"

#include <algorithm>
#include <cmath>

namespace hulvane {

namespace {

// 120 goes to 12 and then 1, so it has 3 digits; zero and negative values count as one.
int32_t PreviewDecimalDigits(int32_t Value) {
  int32_t Digits = 1;
  for (int64_t V = std::max<int64_t>(Value, 0); V >= 10; V /= 10) ++Digits;
  return Digits;
}

// The corner at offset (DX, DY) from P, 40 pixels square.
TRect PreviewButtonArea(TPoint P, TPoint Offset) {
  return {P.X + Offset.X, P.Y + Offset.Y, P.X + Offset.X + 40, P.Y + Offset.Y + 40};
}

} // namespace

int32_t PercentageMMFactor(int32_t ScreenPixelsPerInch) {
  // A screen that reports no resolution is taken as the usual 96 pixels per inch.
  return 2540 / (ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96);
}

TZtNavigatorLook NavigatorButtonLook(uint8_t State, uint8_t ButtonFlag) {
  if ((State & ButtonFlag) == 0) return nlNormal;
  if (State & NavPressed) return nlPressed;
  if (State & NavHover) return nlHover;
  return nlNormal;
}

std::string NavigatorPageText(int32_t PageIndex, int32_t PageCount) {
  return std::to_string(PageIndex + 1) + " of " + std::to_string(PageCount);
}

// Above 2540 pixels per inch the whole-number division gives 0; the minimum of 1 keeps MMToScreen
// from dividing by zero.
TZtPrintPreviewerCore::TZtPrintPreviewerCore(int32_t ScreenPixelsPerInch)
    : FPercentageMMFactor(std::max(PercentageMMFactor(ScreenPixelsPerInch), 1)) {}

void TZtPrintPreviewerCore::SetPageViewScale(int32_t Value) {
  if (Value == FPageViewScale) return;
  SetScaleKeepCentre(Value);
  Repaint();
}

bool TZtPrintPreviewerCore::StoreSetting(int32_t& Field, int32_t Value) {
  if (Field == Value) return false;
  // The field changes first, so that the hooks below already see the new setting.
  Field = Value;
  DiscardPages();
  PageSettingsChanged();
  Repaint();
  return true;
}

void TZtPrintPreviewerCore::SetPageWidthMM(int32_t Value) {
  if (Value >= 1) StoreSetting(FPageWidthMM, Value);
}
void TZtPrintPreviewerCore::SetPageHeightMM(int32_t Value) {
  if (Value >= 1) StoreSetting(FPageHeightMM, Value);
}
void TZtPrintPreviewerCore::SetPageMarginLeftMM(int32_t Value) { StoreSetting(FPageMarginLeftMM, Value); }
void TZtPrintPreviewerCore::SetPageMarginTopMM(int32_t Value) { StoreSetting(FPageMarginTopMM, Value); }
void TZtPrintPreviewerCore::SetPageMarginRightMM(int32_t Value) { StoreSetting(FPageMarginRightMM, Value); }
void TZtPrintPreviewerCore::SetPageMarginBottomMM(int32_t Value) { StoreSetting(FPageMarginBottomMM, Value); }

// Calls none of the hooks that StoreSetting calls, so the caller has to act on the result. Each
// value is judged on its own.
bool TZtPrintPreviewerCore::ApplyPrinterPage(int32_t WidthMM, int32_t HeightMM, int32_t WidthPixels,
                                             int32_t HeightPixels) {
  bool Changed = false;
  auto Take = [&Changed](int32_t& Field, int32_t Value) {
    if (Value >= 1 && Field != Value) {
      Field = Value;
      Changed = true;
    }
  };
  Take(FPageWidthPixels, WidthPixels);
  Take(FPageHeightPixels, HeightPixels);
  Take(FPageWidthMM, WidthMM);
  Take(FPageHeightMM, HeightMM);
  return Changed;
}

// The stored index starts at -1 and may lie past the end once the count shrinks, so it is clamped
// on reading.
int32_t TZtPrintPreviewerCore::PageIndex() const {
  const int32_t Count = PageCount();
  if (Count <= 0) return -1;
  return std::clamp(FPageIndex, 0, Count - 1);
}

void TZtPrintPreviewerCore::SetPageIndex(int32_t Value) {
  const int32_t Count = PageCount();
  const int32_t New = Count <= 0 ? -1 : std::clamp(Value, 0, Count - 1);
  if (New == FPageIndex) return;
  FPageIndex = New;
  Repaint();
}

// The product is taken in 64 bits so that a high zoom does not overflow it. With the factor 26,
// 210 mm at 100 percent gives 21000 / 26 = 807 pixels.
int32_t TZtPrintPreviewerCore::MMToScreen(int32_t Length) const {
  return static_cast<int32_t>(static_cast<int64_t>(Length) * FPageViewScale / FPercentageMMFactor);
}

TRect TZtPrintPreviewerCore::PageRect() const {
  return {FPreviewOrigin.X, FPreviewOrigin.Y, FPreviewOrigin.X + MMToScreen(FPageWidthMM),
          FPreviewOrigin.Y + MMToScreen(FPageHeightMM)};
}

TRect TZtPrintPreviewerCore::MarginRect() const {
  const TRect P = PageRect();
  return {P.Left + MMToScreen(FPageMarginLeftMM), P.Top + MMToScreen(FPageMarginTopMM),
          P.Right - MMToScreen(FPageMarginRightMM), P.Bottom - MMToScreen(FPageMarginBottomMM)};
}

void TZtPrintPreviewerCore::Resize(int32_t Width, int32_t Height) {
  FClientWidth = std::max(Width, 0);
  FClientHeight = std::max(Height, 0);
  FitWholePage();
}

void TZtPrintPreviewerCore::FitWholePage() {
  // Ten pixels stay free on each side. A client of 800 by 600 with an A4 page and the factor 26
  // gives 96 by width and 50 by height; the smaller one fits both ways.
  const int64_t ByWidth = static_cast<int64_t>(FClientWidth - 20) * FPercentageMMFactor / FPageWidthMM;
  const int64_t ByHeight = static_cast<int64_t>(FClientHeight - 20) * FPercentageMMFactor / FPageHeightMM;
  // A window smaller than its border would give a scale of 0 or less, a tiny page a huge one.
  FPageViewScale = static_cast<int32_t>(std::clamp<int64_t>(std::min(ByWidth, ByHeight), MinPageViewScale,
                                                            MaxPageViewScale));
  // The page is measured at the scale just stored: 403 by 571 pixels at 50 percent, which puts the
  // corner at (198, 14).
  const TRect P = PageRect();
  FPreviewOrigin = {(FClientWidth - P.Width()) / 2, (FClientHeight - P.Height()) / 2};
  UpdateScrollBars();
  PageViewScaleChanged();
}

void TZtPrintPreviewerCore::SetScaleKeepCentre(int32_t Scale) {
  const int32_t S = std::clamp(Scale, MinPageViewScale, MaxPageViewScale);
  const double CX = FClientWidth / 2, CY = FClientHeight / 2;
  // The old scale has to be read before it is replaced below. In a client 800 wide, a left edge at
  // 198 goes to 400 - 100 * 202 / 50 = -4 from 50 to 100 percent.
  const double Old = FPageViewScale, F = FPercentageMMFactor;
  // The page point under the centre, in percent-millimetres, stays under the centre.
  FPreviewOrigin.X = static_cast<int32_t>(std::nearbyint(CX - S * ((CX - FPreviewOrigin.X) * F / Old) / F));
  FPreviewOrigin.Y = static_cast<int32_t>(std::nearbyint(CY - S * ((CY - FPreviewOrigin.Y) * F / Old) / F));
  FPageViewScale = S;
  // Clamping measures the page at the new scale, and the scroll bars need the clamped origin, so
  // this order matters.
  ClampOrigin();
  UpdateScrollBars();
  PageViewScaleChanged();
}

void TZtPrintPreviewerCore::ClampOrigin() {
  auto Clamp = [](int32_t& Origin, int32_t P, int32_t C) {
    // A page smaller than the client less both borders is centred. Otherwise the near edge stays
    // at 10 or before and the far edge at C - 10 or beyond; for P = C - 20 both limits meet at 10.
    if (P < C - 20)
      Origin = (C - P - 20) / 2 + 10;
    else if (Origin > 10)
      Origin = 10;
    else if (P + Origin < C - 10)
      Origin = C - P - 10;
  };
  const TRect P = PageRect();
  Clamp(FPreviewOrigin.X, P.Width(), FClientWidth);
  Clamp(FPreviewOrigin.Y, P.Height(), FClientHeight);
}

void TZtPrintPreviewerCore::ViewWholePage() {
  FitWholePage();
  Repaint();
}

void TZtPrintPreviewerCore::ViewPageWidth() {
  SetPageViewScale(static_cast<int32_t>(static_cast<int64_t>(FClientWidth - 20) * FPercentageMMFactor /
                                        FPageWidthMM));
}

void TZtPrintPreviewerCore::ZoomIn() { SetPageViewScale(FPageViewScale * 2); }
void TZtPrintPreviewerCore::ZoomOut() { SetPageViewScale(FPageViewScale / 2); }

// ScrollHorizontal inverts this position, so the 5 must change in both: a left edge at -95 is
// position 100.
TZtPrintPreviewerCore::TScrollValues TZtPrintPreviewerCore::HorizontalScroll() const {
  const int32_t Page = FClientWidth - 10;
  return {0, PageRect().Width(), Page, 5 - FPreviewOrigin.X, Page / 10, Page};
}

TZtPrintPreviewerCore::TScrollValues TZtPrintPreviewerCore::VerticalScroll() const {
  const int32_t Page = FClientHeight - 10;
  return {0, PageRect().Height(), Page, 5 - FPreviewOrigin.Y, Page / 10, Page};
}

void TZtPrintPreviewerCore::ScrollHorizontal(int32_t Position) {
  FPreviewOrigin.X = 5 - Position;
  Repaint();
}

void TZtPrintPreviewerCore::ScrollVertical(int32_t Position) {
  FPreviewOrigin.Y = 5 - Position;
  Repaint();
}

int32_t TZtPrintPreviewerCore::MeasureNavigatorBarWidth(const ITextMetrics& Metrics) const {
  // Both numbers are measured at the count's length, so the bar keeps its width while paging: 12
  // pages measure "XX of XX".
  const std::string Run(static_cast<size_t>(PreviewDecimalDigits(PageCount())), 'X');
  return 220 + Metrics.TextWidth(Run + " of " + Run);
}

TPoint TZtPrintPreviewerCore::NavigatorOrigin() const {
  return {(FClientWidth - FNavigatorBarWidth) / 2, FClientHeight - 100};
}

// Two buttons hang on each end, so a wider text only widens the gap between them. The gap is the
// bar width less 213.
TPoint TZtPrintPreviewerCore::NavigatorButtonOffset(int Kind) const {
  switch (Kind) {
  case 0: return {25, 5};
  case 1: return {67, 5};
  case 2: return {FNavigatorBarWidth - 106, 5};
  default: return {FNavigatorBarWidth - 64, 5};
  }
}

TRect TZtPrintPreviewerCore::ButtonRect(int Kind) const { return FButtonRects[std::clamp(Kind, 0, 3)]; }

void TZtPrintPreviewerCore::LayoutNavigator() {
  const TPoint O = NavigatorOrigin();
  for (int Kind = 0; Kind < 4; ++Kind) FButtonRects[Kind] = PreviewButtonArea(O, NavigatorButtonOffset(Kind));
  FBarRect = {O.X, O.Y, O.X + FNavigatorBarWidth, O.Y + 50};
  FBarMouseRect = {FBarRect.Left - 20, FBarRect.Top - 20, FBarRect.Right + 20, FBarRect.Bottom + 20};
}

bool TZtPrintPreviewerCore::NavigatorHitTest(TPoint P, bool Pressed) {
  // The state is 64 outside the mouse area, 0 inside it but off the buttons, else one button flag
  // with pressed or hover: a press on the second button gives 16 | 2 = 18.
  uint8_t State = NavOutside;
  if (PointInRect(P, FBarMouseRect)) {
    State = 0;
    for (int Kind = 0; Kind < 4; ++Kind)
      if (PointInRect(P, FButtonRects[Kind])) State = static_cast<uint8_t>((Pressed ? NavPressed : NavHover) | (1 << Kind));
  }
  if (State == FButtonState) return false;
  FButtonState = State;
  return true;
}

void TZtPrintPreviewerCore::PreviewMouseDown(TMouseButton Button, TPoint P) {
  // Only a changed state counts as a press on the bar. Over the page a move has already set
  // NavOutside, so the test answers false and the press goes on to start a drag.
  if (NavigatorShown() && NavigatorHitTest(P, Button == mbLeft)) {
    RedrawNavigator();
    switch (FButtonState) {
    case NavPressed | NavFirst: SetPageIndex(0); break;
    // On the first page this asks for -1, which SetPageIndex clamps back to 0.
    case NavPressed | NavPrevious: SetPageIndex(PageIndex() - 1); break;
    case NavPressed | NavNext: SetPageIndex(PageIndex() + 1); break;
    case NavPressed | NavLast: SetPageIndex(PageCount() - 1); break;
    default: break;
    }
    return;
  }
  if ((Button == mbLeft || Button == mbMiddle) && !FMouseDown) {
    FMouseDown = true;
    FMouseDownPosition = P;
    FMouseDownOrigin = FPreviewOrigin;
    FMouseDownButton = Button;
  }
}

void TZtPrintPreviewerCore::PreviewMouseMove(TPoint P, bool LeftHeld) {
  if (FMouseDown) {
    // Working from the press position and not from the last move keeps what ClampOrigin cuts off
    // from adding up, so the page follows the pointer again once it returns.
    FPreviewOrigin = {FMouseDownOrigin.X + P.X - FMouseDownPosition.X, FMouseDownOrigin.Y + P.Y - FMouseDownPosition.Y};
    ClampOrigin();
    Repaint();
    UpdateScrollBars();
    return;
  }
  if (NavigatorShown() && NavigatorHitTest(P, LeftHeld)) RedrawNavigator();
}

void TZtPrintPreviewerCore::PreviewMouseUp(TMouseButton Button, TPoint P) {
  if (FMouseDown) {
    // Releasing another button leaves the drag running.
    if (Button == FMouseDownButton) FMouseDown = false;
    return;
  }
  // After the release the button under the pointer hovers again, so that the next click on it
  // is seen as a change and acts.
  if (NavigatorShown() && NavigatorHitTest(P, false)) RedrawNavigator();
}

bool TZtPrintPreviewerCore::PreviewMouseWheel(int Delta) {
  // Only the sign of Delta counts. The step is 10 at 200 percent; below 20 percent the division
  // gives 0, and the minimum of 1 keeps the wheel working.
  const int32_t Step = std::max(FPageViewScale / 20, 1);
  if (Delta > 0)
    SetPageViewScale(FPageViewScale + Step);
  else if (Delta < 0)
    SetPageViewScale(FPageViewScale - Step);
  return true;
}

} // namespace hulvane
