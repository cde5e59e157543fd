#pragma once
// The display-free half of the tab page control: the tab styles' metrics and geometry, the tab
// list, and the control's page life, tab layout, scrolling, hit testing, reordering by dragging,
// mouse handling and the default tab menu. Text is measured through ITextMetrics. The Qt half
// (controls/ui/ZtTabPages.h) paints the strip and the tabs, shows and hides the page widgets and
// runs the scroll timer through the hooks of TZtPageControlModel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/TextMetrics.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"

namespace hulvane {

enum TZtTabDesign : uint8_t {
  tdSlantChamfered,
  tdTopChamfered,
  tdChamfered,
  tdTopNipped,
  tdNipped,
  tdSquare,
  tdFlat,
  tdNotebook
};

// Tab states, as bits of a 16-bit set.
enum TZtTabState : uint16_t {
  tsSelected = 1,
  tsHot = 2,
  tsVisible = 4,
  tsIndentLeft = 8,
  tsIndentRight = 16,
  tsFirstTab = 32,
  tsLastTab = 64,
  tsImage = 128,
  tsCloseButton = 256
};
using TZtTabStates = uint16_t;
using TZtTabPoints = std::vector<TPoint>;

enum TZtTabPageCloseAction : uint8_t { caNone, caFree, caHide };

struct TZtTabSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TZtTabSize&) const = default;
};

// ---- styles ------------------------------------------------------------------------------------

class TZtPageControlModel;

struct TZtTabColors {
  TColor ActiveColor = clWhite;
  TColor InactiveColor = clBtnFace;
  TColor HotColor = clGradientInactiveCaption;
  TColor EdgeColor = clBtnShadow;
  bool operator==(const TZtTabColors&) const = default;
};

// Measures a tab strip. F, the text height of "Hg" in the control's font (13 without a control
// or metrics), sets the strip's height; the other metrics follow the look.
class TZtTabStyle {
public:
  explicit TZtTabStyle(const TZtPageControlModel* AControl);
  virtual ~TZtTabStyle() = default;
  static std::unique_ptr<TZtTabStyle> CreateStyle(TZtTabDesign AStyle,
                                                  const TZtPageControlModel* AControl);

  virtual int LeftIndent() const { return 0; }
  virtual int TopIndent() const { return 0; }
  virtual int Height() const { return 0; }
  virtual int ExternalTextPadding() const { return 0; }
  virtual int InternalTextPadding() const { return 4; }
  virtual int ButtonPaddingRight() const { return 0; }
  virtual int ImagePaddingLeft() const { return 0; }
  // The text the close button shows: drawn as a cross by the Qt half.
  std::string CloseButtonText() const { return "r"; }
  virtual TZtTabSize TabButtonSize() const { return {}; }
  virtual void SetDefaultColors();

  // The design without a strip never measures; these give defined results all the same.
  virtual TZtTabSize CalcTabExtents(const ITextMetrics& Metrics, std::string_view Caption,
                                    TZtTabStates AState) const;
  virtual TRect CalcTextRect(const TRect& ATabRect, TZtTabStates AState) const;
  virtual TRect CalcCloseButtonRect(const TRect& ATabRect, TZtTabStates AState) const;
  virtual TRect CalcImageRect(const TRect& ATabRect, TZtTabStates AState) const;
  virtual TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const;
  // True for the flat look, whose unselected tabs are separated by lines, not drawn as shapes.
  virtual bool IsFlat() const { return false; }

  TZtTabColors& Colors() { return FColors; }
  const TZtTabColors& Colors() const { return FColors; }
  const TZtPageControlModel* Control() const { return FControl; }

protected:
  // F of the control's font.
  int FontHeight() const;

private:
  const TZtPageControlModel* FControl;
  TZtTabColors FColors;
};

class TZtTabStylePolygon : public TZtTabStyle {
public:
  using TZtTabStyle::TZtTabStyle;
  int LeftIndent() const override { return (Height() + 4 - TopIndent()) / 2; }
  int TopIndent() const override { return 2; }
  int Height() const override { return FontHeight() + 11; }
  int ExternalTextPadding() const override { return 8; }
  int ButtonPaddingRight() const override { return 20; }
  int ImagePaddingLeft() const override { return 26; }
  TZtTabSize TabButtonSize() const override { return {Height() - 6, Height()}; }
};

class TZtTabStyleSlantChamfered : public TZtTabStylePolygon {
public:
  using TZtTabStylePolygon::TZtTabStylePolygon;
  int ExternalTextPadding() const override { return 10; }
  int ButtonPaddingRight() const override { return 22; }
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
};

// The upright looks: narrow indents, no polygon of its own.
class TZtTabStyleSquareNipped : public TZtTabStylePolygon {
public:
  using TZtTabStylePolygon::TZtTabStylePolygon;
  int LeftIndent() const override { return 2; }
  int ButtonPaddingRight() const override { return 18; }
  int ImagePaddingLeft() const override { return 20; }
};

class TZtTabStyleTopChamfered : public TZtTabStyleSquareNipped {
public:
  using TZtTabStyleSquareNipped::TZtTabStyleSquareNipped;
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
};

class TZtTabStyleChamfered : public TZtTabStyleSquareNipped {
public:
  using TZtTabStyleSquareNipped::TZtTabStyleSquareNipped;
  int LeftIndent() const override { return 4; }
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
};

class TZtTabStyleTopNipped : public TZtTabStyleSquareNipped {
public:
  using TZtTabStyleSquareNipped::TZtTabStyleSquareNipped;
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
};

class TZtTabStyleNipped : public TZtTabStyleSquareNipped {
public:
  using TZtTabStyleSquareNipped::TZtTabStyleSquareNipped;
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
};

class TZtTabStyleSquare : public TZtTabStyleSquareNipped {
public:
  using TZtTabStyleSquareNipped::TZtTabStyleSquareNipped;
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
};

class TZtTabStyleFlat : public TZtTabStyle {
public:
  using TZtTabStyle::TZtTabStyle;
  int LeftIndent() const override { return 4; }
  int TopIndent() const override { return 2; }
  int Height() const override { return FontHeight() + 11; }
  int ExternalTextPadding() const override { return 8; }
  int ButtonPaddingRight() const override { return 18; }
  int ImagePaddingLeft() const override { return 20; }
  TZtTabSize TabButtonSize() const override { return {Height() - 6, Height()}; }
  TZtTabPoints CalcTabPolygon(const TRect& ARect, TZtTabStates AState) const override;
  bool IsFlat() const override { return true; }
};

// ---- tabs --------------------------------------------------------------------------------------

class TZtTabPageModel;

// The layout of one tab.
struct TZtTabDetails {
  TRect Rect;
  TZtTabPoints Points;
  std::string Caption;
  TZtTabStates State = 0;
  TZtTabPageModel* Page = nullptr; // not owned
  int ImageIndex = 0;
  TRect CloseButtonRect;
  int CloseButtonState = 0;
};

class TZtTabDetailsList {
public:
  TZtTabDetails* Add(TZtTabPageModel* APage);
  TZtTabDetails* Add(std::string_view ACaption);
  void Delete(int Index); // out of range: nothing
  void Delete(const TZtTabDetails* ATab);
  void Delete(const TZtTabPageModel* APage);
  void Clear() { FList.clear(); }
  TZtTabDetails* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TZtTabDetails* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool Contains(std::string_view ACaption) const { return IndexOf(ACaption) >= 0; }
  bool Contains(const TZtTabPageModel* APage) const { return IndexOf(APage) >= 0; }
  // By caption ignoring letter case; -1 when absent (and for no page).
  int IndexOf(std::string_view ACaption) const;
  int IndexOf(const TZtTabDetails* ATab) const;
  int IndexOf(const TZtTabPageModel* APage) const;
  // Both indices must be in range; otherwise nothing.
  void Move(int CurrentIndex, int NewIndex);
  int Count() const { return static_cast<int>(FList.size()); }
  // Pages shown on screen (only the active page is).
  int VisibleCount() const;
  TZtTabDetails* GetTab(int Index) const;

private:
  std::vector<std::unique_ptr<TZtTabDetails>> FList;
};

// ---- pages -------------------------------------------------------------------------------------

using TZtTabPageCloseEvent = std::function<void(TZtTabPageModel* Sender, TZtTabPageCloseAction&)>;
using TZtTabPageCloseQueryEvent = std::function<void(TZtTabPageModel* Sender, bool& CanClose)>;
using TZtTabPageCaptionChangeEvent =
    std::function<void(TZtPageControlModel* Sender, TZtTabPageModel* ATabPage,
                       const std::string& ACaption)>;

// A page as the control's logic sees it. The Qt page widget derives from it.
class TZtTabPageModel {
public:
  TZtTabPageModel() = default;
  TZtTabPageModel(const TZtTabPageModel&) = delete;
  TZtTabPageModel& operator=(const TZtTabPageModel&) = delete;
  // Removes the page from its control.
  virtual ~TZtTabPageModel();

  TZtPageControlModel* PageControl() const { return FPageControl; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int PageIndex() const;
  void SetPageIndex(int Value);
  bool Active() const;
  // Writing False activates the page as well: a page cannot deactivate itself without naming
  // which page takes its place.
  void SetActive(bool Value);
  bool CanClose();
  void Close();
  // True when the page is shown on screen.
  bool Shown() const { return FShown; }

  TZtTabPageCloseEvent OnClose;
  TZtTabPageCloseQueryEvent OnCanClose;

protected:
  // The page widget's class is exactly the plain page (closing hides it) rather than a frame
  // or a derived page (closing frees it).
  virtual bool IsPlainPage() const { return true; }
  // Frees the page once the current event is over.
  virtual void Release() {}
  // Shows or hides the page's widget.
  virtual void ShowPage(bool Value) { FShown = Value; }
  void Changed();

private:
  friend class TZtPageControlModel;
  TZtPageControlModel* FPageControl = nullptr;
  std::string FCaption;
  bool FShowCloseButton = false;
  bool FTabVisible = true;
  int FImageIndex = 0;
  bool FShown = false;
};

enum TZtDragTabStage : uint8_t { dtNoDrag, dtDragPending, dtDragging };

struct TZtTabMenuItem {
  std::string Caption;
  int Tag = 0;
  bool Enabled = true;
  std::string ShortCut; // "Ctrl+F4" when the close short-cut is wanted
};

// The tab strip and the page life of the page control, without a display. Strip points are
// pixels from the top left corner of the control; the strip is the band of the style's height
// at its top.
class TZtPageControlModel {
public:
  TZtPageControlModel();
  TZtPageControlModel(const TZtPageControlModel&) = delete;
  TZtPageControlModel& operator=(const TZtPageControlModel&) = delete;
  // Detaches every page without removing it.
  virtual ~TZtPageControlModel();

  // ---- pages
  // Appends the page's tab and makes it active.
  void AttachPage(TZtTabPageModel* APage);
  void RemovePage(TZtTabPageModel* APage);
  // The caption an added page gets: "TabPage1", or the next number not yet used in any case.
  std::string NewPageCaption(std::string_view ACaption) const;
  TZtTabPageModel* ActivePage() const { return FActivePage; }
  void SetActivePage(TZtTabPageModel* APage);
  int ActivePageIndex() const { return FTabs.IndexOf(FActivePage); }
  void SetActivePageIndex(int Value);
  int PageCount() const { return FTabs.Count(); }
  TZtTabPageModel* GetPage(int Index) const;
  int IndexOfPage(const TZtTabPageModel* APage) const { return FTabs.IndexOf(APage); }
  TZtTabPageModel* NextVisiblePage(const TZtTabPageModel* APage) const;
  TZtTabPageModel* PreviousVisiblePage(const TZtTabPageModel* APage) const;
  void GoToNextPage(bool Wrap);
  void GotoPreviousPage(bool Wrap);
  bool CanClose() const;
  TZtTabPageModel* InitialPage() const { return FInitialPage; }
  void SetInitialPage(TZtTabPageModel* Value) { FInitialPage = Value; }
  // Loading of the control's form ended: the initial page, when set, becomes active.
  void Loaded() {
    if (FInitialPage) SetActivePage(FInitialPage);
  }

  // ---- look
  TZtTabDesign TabStyle() const { return FTabStyle; }
  void SetTabStyle(TZtTabDesign Value);
  const TZtTabStyle& Style() const { return *FStyle; }
  const TZtTabColors& Colors() const { return FStyle->Colors(); }
  void SetColors(const TZtTabColors& Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  bool SingleBorder() const { return FSingleBorder; }
  void SetSingleBorder(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  bool AllowReorderTabs() const { return FAllowReorderTabs; }
  void SetAllowReorderTabs(bool Value) { FAllowReorderTabs = Value; }
  bool DefaultTabPopupMenu() const { return FDefaultTabPopupMenu; }
  void SetDefaultTabPopupMenu(bool Value) { FDefaultTabPopupMenu = Value; }
  bool WantCloseShortCut() const { return FWantCloseShortCut; }
  void SetWantCloseShortCut(bool Value) { FWantCloseShortCut = Value; }
  bool HasImages() const { return FHasImages; }
  void SetHasImages(bool Value);
  // The band the strip takes at the top (none in the notebook design or without a shown page).
  int StripHeight() const;
  // Text measuring of the control's font; none gives the style's default height.
  virtual const ITextMetrics* TextMetrics() const { return nullptr; }
  // The control's width in pixels.
  virtual int WindowWidth() const { return 0; }

  // ---- layout
  void InvalidateTabs();
  void RecalcFrame();
  void LayoutTabs();
  void LayoutIfNeeded() {
    if (FTabsInvalidated) LayoutTabs();
  }
  bool TabsInvalidated() const { return FTabsInvalidated; }
  const TZtTabDetailsList& Tabs() const { return FTabs; }
  int LeftTabOrigin() const { return FLeftTabOrigin; }
  void SetLeftTabOrigin(int Value);
  void ScrollTabIntoView(const TZtTabPageModel* APage);
  int TabAtPoint(TPoint P) const;
  int TabExtents() const { return FTabExtents; }
  int TabVisibleWidth() const { return FTabVisibleWidth; }
  const TRect& TabsRect() const { return FTabsRect; }
  const TRect& LeftTabButtonRect() const { return FLeftTabButtonRect; }
  const TRect& RightTabButtonRect() const { return FRightTabButtonRect; }
  int LeftTabButtonState() const { return FLeftTabButtonState; }
  int RightTabButtonState() const { return FRightTabButtonState; }
  int HotPageIndex() const { return FHotIndex; }
  TZtDragTabStage MouseDrag() const { return FMouseDrag; }
  bool ScrollTimerRunning() const { return FTimerRunning; }

  // ---- mouse, in strip points; Left/Right tell which button changed or is held.
  void MouseDown(bool LeftButton, TPoint P);
  void MouseMove(TPoint P, bool LeftDown);
  void MouseUp(bool LeftButton, TPoint P);
  void MouseLeave();
  void TimerTick();

  // ---- default tab menu
  // "Close", then (with visible tabs) the separator "-" and the visible tabs' captions with their
  // index as tag.
  std::vector<TZtTabMenuItem> BuildDefaultTabMenu() const;
  int PopupTabIndex() const { return FPopupTabIndex; }
  void ClosePopupTab();
  void ActivateMenuTab(int Tag);

  std::function<void(TZtPageControlModel*)> OnChange;
  TZtTabPageCaptionChangeEvent OnCaptionChange;

protected:
  // Hooks for the display.
  virtual void InvalidateControl() {}
  virtual void FrameChanged() {}
  virtual void StartScrollTimer() {}
  virtual void StopScrollTimer() {}
  virtual void SetDragCursor(bool /*Dragging*/) {}
  virtual void RepaintNow() {}
  // Opens the tab menu at the cursor; false when there is no menu to open.
  virtual bool PopupTabMenu() { return false; }
  // Moves the focus from the old page to the new one, as the page change needs.
  virtual void PageChanging(TZtTabPageModel* /*OldPage*/, TZtTabPageModel* /*NewPage*/) {}
  void ChangeActivePage(TZtTabPageModel* APage);
  void Changed();

private:
  friend class TZtTabPageModel;
  void CaptionChanged(TZtTabPageModel* APage);
  void SetTimerRunning(bool Value);

  TZtTabPageModel* FActivePage = nullptr;
  TZtTabPageModel* FInitialPage = nullptr;
  TZtTabDetailsList FTabs;
  std::unique_ptr<TZtTabStyle> FStyle;
  TZtTabDesign FTabStyle = tdSlantChamfered;
  bool FDefaultTabPopupMenu = false;
  bool FAllowReorderTabs = false;
  bool FWantCloseShortCut = false;
  bool FHotTrack = true;
  bool FHasImages = false;
  int FBorderWidth = 0;
  bool FSingleBorder = true;
  bool FTabsInvalidated = true;
  TRect FTabsRect;
  int FHotIndex = -1;
  int FPopupTabIndex = -1;
  int FLeftTabOrigin = 0;
  int FTabExtents = 0;
  int FTabVisibleWidth = 0;
  TRect FLeftTabButtonRect;
  TRect FRightTabButtonRect;
  int FLeftTabButtonState = 0;
  int FRightTabButtonState = 0;
  TZtDragTabStage FMouseDrag = dtNoDrag;
  TPoint FMouseDownPosition;
  int FTimerChangeValue = 0;
  bool FTimerRunning = false;
};

// A view of a control's pages in tab order.
class TZtPages {
public:
  explicit TZtPages(TZtPageControlModel* APageControl) : FPageControl(APageControl) {}
  int Count() const { return FPageControl->PageCount(); }
  TZtTabPageModel* GetPage(int Index) const { return FPageControl->GetPage(Index); }
  bool Contains(const TZtTabPageModel* APage) const { return IndexOf(APage) >= 0; }
  int IndexOf(const TZtTabPageModel* APage) const { return FPageControl->IndexOfPage(APage); }

private:
  TZtPageControlModel* FPageControl;
};

} // namespace hulvane
