/*
 * Keeps the tabs of a page control: which page is active, where each tab lies, how the strip
 * scrolls and how the mouse acts on it. Pages and control point at each other, and attaching,
 * removing and destroying keep both sides in step. Changes to captions, visibility or order mark
 * the layout stale; LayoutTabs then rebuilds states, rectangles and outlines with the measures of
 * the current style object. A mouse press or release relies on the hot index and button states
 * left by earlier moves.
 */
#include "controls/ZtTabPages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Compares without regard to case, byte by byte. The casts matter: tolower is undefined for a
// negative char other than EOF, and bytes above 127 can be negative.
bool TabCaptionsEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

constexpr int TabScrollStep = 20;
constexpr int TabDragThreshold = 5;

} // namespace

// ---- styles ------------------------------------------------------------------------------------

TZtTabStyle::TZtTabStyle(const TZtPageControlModel* AControl) : FControl(AControl) {
  SetDefaultColors();
}

// The notebook design and any value not listed get the base class, whose empty outline gives the
// mouse no tab to hit.
std::unique_ptr<TZtTabStyle> TZtTabStyle::CreateStyle(TZtTabDesign AStyle,
                                                      const TZtPageControlModel* AControl) {
  switch (AStyle) {
  case tdSlantChamfered: return std::make_unique<TZtTabStyleSlantChamfered>(AControl);
  case tdTopChamfered: return std::make_unique<TZtTabStyleTopChamfered>(AControl);
  case tdChamfered: return std::make_unique<TZtTabStyleChamfered>(AControl);
  case tdTopNipped: return std::make_unique<TZtTabStyleTopNipped>(AControl);
  case tdNipped: return std::make_unique<TZtTabStyleNipped>(AControl);
  case tdSquare: return std::make_unique<TZtTabStyleSquare>(AControl);
  case tdFlat: return std::make_unique<TZtTabStyleFlat>(AControl);
  case tdNotebook: break;
  }
  return std::make_unique<TZtTabStyle>(AControl);
}

void TZtTabStyle::SetDefaultColors() { FColors = TZtTabColors{}; }

int TZtTabStyle::FontHeight() const {
  const ITextMetrics* M = FControl ? FControl->TextMetrics() : nullptr;
  return M ? M->TextHeight("Hg") : 13;
}

// Each side gets the padding of its image or close button, or the plain text padding without one.
// CalcTextRect takes off the same amounts, so the text rectangle comes out as wide as the caption.
// TopIndent is left out of the height because LayoutTabs starts the tab that far down.
TZtTabSize TZtTabStyle::CalcTabExtents(const ITextMetrics& Metrics, std::string_view Caption,
                                       TZtTabStates AState) const {
  int Width = Metrics.TextWidth(Caption);
  Width += (AState & tsImage) ? ImagePaddingLeft() + InternalTextPadding() : ExternalTextPadding();
  Width += (AState & tsCloseButton) ? ButtonPaddingRight() + InternalTextPadding()
                                    : ExternalTextPadding();
  return {Width, Height() - TopIndent()};
}

TRect TZtTabStyle::CalcTextRect(const TRect& R, TZtTabStates AState) const {
  const int s = (AState & tsSelected) ? 1 : 0;
  TRect Result;
  Result.Left = R.Left + ((AState & tsImage) ? ImagePaddingLeft() + InternalTextPadding()
                                             : ExternalTextPadding());
  Result.Right = R.Right - ((AState & tsCloseButton) ? ButtonPaddingRight() + InternalTextPadding()
                                                     : ExternalTextPadding());
  Result.Top = R.Top + 4 - s;
  Result.Bottom = R.Bottom - 2 - s;
  return Result;
}

// Places a 14 pixel square around the middle of the tab, one pixel higher when selected: for a tab
// from 2 to 22 the middle is 12, giving 6 to 20, or 5 to 19 when selected.
TRect TZtTabStyle::CalcCloseButtonRect(const TRect& R, TZtTabStates AState) const {
  TRect Result;
  Result.Left = R.Right - ButtonPaddingRight();
  Result.Right = Result.Left + 14;
  Result.Top = (R.Top + R.Bottom) / 2 - ((AState & tsSelected) ? 7 : 6);
  Result.Bottom = Result.Top + 14;
  return Result;
}

TRect TZtTabStyle::CalcImageRect(const TRect& R, TZtTabStates AState) const {
  TRect Result;
  Result.Right = R.Left + ImagePaddingLeft();
  Result.Left = Result.Right - 16;
  Result.Top = (R.Top + R.Bottom) / 2 - ((AState & tsSelected) ? 7 : 6);
  Result.Bottom = Result.Top + 16;
  return Result;
}

TZtTabPoints TZtTabStyle::CalcTabPolygon(const TRect&, TZtTabStates) const { return {}; }

namespace {
// The top edge of a tab: a selected tab stands 2 pixels taller.
int TabTop(const TRect& R, TZtTabStates AState) {
  return (AState & tsSelected) ? R.Top : R.Top + 2;
}
} // namespace

TZtTabPoints TZtTabStyleSlantChamfered::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int L = R.Left, B = R.Bottom, Rt = R.Right, t = TabTop(R, S);
  const int s = (S & tsSelected) ? 1 : 0;
  // How far a slanted foot reaches sideways: with a top of 2 and a bottom of 22 it is 8. An indent
  // flag turns the foot inwards, so that it does not cross its neighbour's.
  const int a = (B - R.Top - 4) / 2;
  return {{(S & tsIndentLeft) ? L + a : L - a, B},
          {L + s, t + 4},
          {L + 3, t + 1},
          {L + 8, t},
          {Rt - 8, t},
          {Rt - 3, t + 1},
          {Rt - s, t + 4},
          {(S & tsIndentRight) ? Rt - a : Rt + a, B}};
}

TZtTabPoints TZtTabStyleTopChamfered::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int t = TabTop(R, S);
  return {{R.Left, R.Bottom}, {R.Left, t + 3},  {R.Left + 3, t},
          {R.Right - 3, t},   {R.Right, t + 3}, {R.Right, R.Bottom}};
}

TZtTabPoints TZtTabStyleChamfered::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int t = TabTop(R, S);
  const bool Sel = S & tsSelected;
  return {{Sel ? R.Left - 4 : R.Left, R.Bottom},
          {R.Left, R.Bottom - 4},
          {R.Left, t + 3},
          {R.Left + 3, t},
          {R.Right - 3, t},
          {R.Right, t + 3},
          {R.Right, R.Bottom - 4},
          {Sel ? R.Right + 4 : R.Right, R.Bottom}};
}

TZtTabPoints TZtTabStyleTopNipped::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int t = TabTop(R, S);
  return {{R.Left, R.Bottom}, {R.Left, t + 1},  {R.Left + 1, t},
          {R.Right - 1, t},   {R.Right, t + 1}, {R.Right, R.Bottom}};
}

TZtTabPoints TZtTabStyleNipped::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int t = TabTop(R, S);
  return {{R.Left - 2, R.Bottom}, {R.Left, R.Bottom - 2}, {R.Left, t + 1},
          {R.Left + 1, t},        {R.Right - 1, t},       {R.Right, t + 1},
          {R.Right, R.Bottom - 2}, {R.Right + 2, R.Bottom}};
}

TZtTabPoints TZtTabStyleSquare::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int t = TabTop(R, S);
  return {{R.Left, R.Bottom}, {R.Left, t}, {R.Right, t}, {R.Right, R.Bottom}};
}

TZtTabPoints TZtTabStyleFlat::CalcTabPolygon(const TRect& R, TZtTabStates S) const {
  const int t = TabTop(R, S);
  return {{R.Left, R.Bottom}, {R.Left, t}, {R.Right, t}, {R.Right, R.Bottom}};
}

// ---- tab list ----------------------------------------------------------------------------------

TZtTabDetails* TZtTabDetailsList::Add(TZtTabPageModel* APage) {
  auto Tab = std::make_unique<TZtTabDetails>();
  Tab->Page = APage;
  FList.push_back(std::move(Tab));
  // The record lives on the heap, so this pointer stays good when the vector grows or tabs are
  // moved; it ends with the deletion of the tab.
  return FList.back().get();
}

TZtTabDetails* TZtTabDetailsList::Add(std::string_view ACaption) {
  auto Tab = std::make_unique<TZtTabDetails>();
  Tab->Caption = ACaption;
  FList.push_back(std::move(Tab));
  return FList.back().get();
}

// Ignores an index out of range. The overloads below depend on that, since IndexOf gives -1 for a
// tab or page not in the list.
void TZtTabDetailsList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
}

void TZtTabDetailsList::Delete(const TZtTabDetails* ATab) { Delete(IndexOf(ATab)); }
void TZtTabDetailsList::Delete(const TZtTabPageModel* APage) { Delete(IndexOf(APage)); }

int TZtTabDetailsList::IndexOf(std::string_view ACaption) const {
  for (int i = 0; i < Count(); ++i)
    if (TabCaptionsEqual(FList[i]->Caption, ACaption)) return i;
  return -1;
}

int TZtTabDetailsList::IndexOf(const TZtTabDetails* ATab) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[i].get() == ATab) return i;
  return -1;
}

int TZtTabDetailsList::IndexOf(const TZtTabPageModel* APage) const {
  // Tabs added by caption hold a null page, and without this test a null argument would match the
  // first of them.
  if (!APage) return -1;
  for (int i = 0; i < Count(); ++i)
    if (FList[i]->Page == APage) return i;
  return -1;
}

void TZtTabDetailsList::Move(int CurrentIndex, int NewIndex) {
  if (CurrentIndex < 0 || CurrentIndex >= Count() || NewIndex < 0 || NewIndex >= Count() ||
      CurrentIndex == NewIndex)
    return;
  auto Tab = std::move(FList[CurrentIndex]);
  FList.erase(FList.begin() + CurrentIndex);
  // NewIndex is the place the tab ends up at, counted after its removal: moving 0 to 2 in A B C D
  // gives B C A D.
  FList.insert(FList.begin() + NewIndex, std::move(Tab));
}

int TZtTabDetailsList::VisibleCount() const {
  return static_cast<int>(std::count_if(FList.begin(), FList.end(), [](const auto& Tab) {
    return Tab->Page && Tab->Page->Shown();
  }));
}

// Null for an index out of range; the mouse code passes FHotIndex straight in, which is -1 when no
// tab is hot.
TZtTabDetails* TZtTabDetailsList::GetTab(int Index) const {
  return Index >= 0 && Index < Count() ? FList[Index].get() : nullptr;
}

// ---- pages -------------------------------------------------------------------------------------

TZtTabPageModel::~TZtTabPageModel() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TZtTabPageModel::Changed() {
  if (FPageControl) FPageControl->InvalidateTabs();
}

void TZtTabPageModel::SetCaption(std::string_view Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
  if (FPageControl) FPageControl->CaptionChanged(this);
}

void TZtTabPageModel::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  // Hiding the active page's tab hands the page over to the next visible tab; hiding any other
  // tab, or showing one, leaves the active page where it is.
  if (FPageControl && !Value && FPageControl->ActivePage() == this) {
    FPageControl->SetActivePage(FPageControl->NextVisiblePage(this));
    FPageControl->ScrollTabIntoView(FPageControl->ActivePage());
  }
  Changed();
}

void TZtTabPageModel::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  FShowCloseButton = Value;
  Changed();
}

void TZtTabPageModel::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

int TZtTabPageModel::PageIndex() const {
  return FPageControl ? FPageControl->IndexOfPage(this) : -1;
}

void TZtTabPageModel::SetPageIndex(int Value) {
  if (!FPageControl) return;
  const int Count = FPageControl->PageCount();
  Value = std::clamp(Value, 0, std::max(0, Count - 1));
  FPageControl->FTabs.Move(PageIndex(), Value);
  Changed();
}

bool TZtTabPageModel::Active() const {
  return FPageControl && FPageControl->ActivePage() == this;
}

void TZtTabPageModel::SetActive(bool) {
  if (FPageControl) FPageControl->SetActivePage(this);
}

bool TZtTabPageModel::CanClose() {
  bool Result = true;
  if (OnCanClose) OnCanClose(this, Result);
  return Result;
}

void TZtTabPageModel::Close() {
  if (!CanClose()) return;
  // A plain page is hidden by default and any other freed. The handler may choose differently, and
  // an action that is neither of the two leaves the page as it is.
  TZtTabPageCloseAction Action = IsPlainPage() ? caHide : caFree;
  if (OnClose) OnClose(this, Action);
  if (Action == caFree)
    Release();
  else if (Action == caHide)
    SetTabVisible(false);
}

// ---- page control ------------------------------------------------------------------------------

TZtPageControlModel::TZtPageControlModel()
    : FStyle(TZtTabStyle::CreateStyle(tdSlantChamfered, this)) {}

// The pages are not destroyed here. Clearing their pointers keeps a page that outlives the control
// from calling RemovePage on it in its own destructor.
TZtPageControlModel::~TZtPageControlModel() {
  for (int i = 0; i < FTabs.Count(); ++i)
    if (auto* Page = FTabs.GetTab(i)->Page) Page->FPageControl = nullptr;
}

// The page starts hidden and is then made active, so a newly attached page comes to the front. A
// page already in the list is left alone.
void TZtPageControlModel::AttachPage(TZtTabPageModel* APage) {
  if (!APage || FTabs.Contains(APage)) return;
  TZtTabDetails* Tab = FTabs.Add(APage);
  Tab->Caption = APage->Caption();
  APage->FPageControl = this;
  APage->ShowPage(false);
  SetActivePage(APage);
  if (FTabs.Count() == 1)
    RecalcFrame();
  else
    InvalidateTabs();
}

void TZtPageControlModel::RemovePage(TZtTabPageModel* APage) {
  if (!APage || !FTabs.Contains(APage)) return;
  // Looked up before the tab is deleted, because the search starts from the page's index.
  TZtTabPageModel* Next = NextVisiblePage(APage);
  if (FInitialPage == APage) FInitialPage = nullptr;
  APage->FPageControl = nullptr;
  FTabs.Delete(APage);
  if (Next) {
    SetActivePage(Next);
  } else if (FActivePage == APage) {
    // The control must not keep pointing at a page it no longer holds.
    FActivePage = nullptr;
    Changed();
  }
  FHotIndex = -1;
  if (FActivePage)
    InvalidateTabs();
  else
    RecalcFrame();
}

std::string TZtPageControlModel::NewPageCaption(std::string_view ACaption) const {
  if (!ACaption.empty()) return std::string(ACaption);
  std::string Caption = "TabPage1";
  // Each pass takes a new number, and only as many captions as there are tabs can be in use.
  for (int Guard = 0; FTabs.Contains(Caption) && Guard <= FTabs.Count(); ++Guard)
    Caption = IncrementName(Caption, false);
  return Caption;
}

// While there are tabs, a page not held here or already active is ignored without an event; with
// an empty list the active page is cleared and the event fires.
void TZtPageControlModel::SetActivePage(TZtTabPageModel* APage) {
  if (APage != FActivePage && FTabs.Contains(APage)) {
    ChangeActivePage(APage);
    Changed();
  } else if (FTabs.Count() == 0) {
    FActivePage = nullptr;
    Changed();
  }
}

void TZtPageControlModel::SetActivePageIndex(int Value) {
  if (Value >= 0 && Value < FTabs.Count()) SetActivePage(FTabs.GetTab(Value)->Page);
}

TZtTabPageModel* TZtPageControlModel::GetPage(int Index) const {
  const TZtTabDetails* Tab = FTabs.GetTab(Index);
  return Tab ? Tab->Page : nullptr;
}

void TZtPageControlModel::ChangeActivePage(TZtTabPageModel* APage) {
  if (APage == FActivePage) return;
  TZtTabPageModel* Old = FActivePage;
  if (APage) APage->ShowPage(true);
  PageChanging(Old, APage);
  if (Old) Old->ShowPage(false);
  // Set before the scrolling below, because LayoutTabs marks the selected tab from the active
  // page. PageChanging above still runs with the old one in place.
  FActivePage = APage;
  ScrollTabIntoView(APage);
  InvalidateTabs();
}

void TZtPageControlModel::Changed() {
  if (OnChange) OnChange(this);
  if (OnCaptionChange)
    OnCaptionChange(this, FActivePage, FActivePage ? FActivePage->Caption() : std::string());
}

void TZtPageControlModel::CaptionChanged(TZtTabPageModel* APage) {
  if (OnCaptionChange) OnCaptionChange(this, APage, APage->Caption());
}

namespace {
// The notebook design shows no tab strip, so there a page counts even if its tab is hidden.
bool PageHasVisibleTab(const TZtTabDetails* Tab, bool Notebook) {
  return Tab && Tab->Page && (Notebook || Tab->Page->TabVisible());
}
} // namespace

TZtTabPageModel* TZtPageControlModel::NextVisiblePage(const TZtTabPageModel* APage) const {
  const int Count = FTabs.Count();
  const int Start = FTabs.IndexOf(APage);
  // Goes round the list once, wrapping at the end: from index 1 of three tabs it tries 2, 0, 1,
  // and APage itself is skipped. A page not in the list starts the search at index 0. With no tabs
  // the loop does not run, so there is no division by zero.
  for (int Step = 1; Step <= Count; ++Step) {
    const int i = ((Start < 0 ? -1 : Start) + Step) % Count;
    const TZtTabDetails* Tab = FTabs.GetTab(i);
    if (Tab->Page != APage && PageHasVisibleTab(Tab, FTabStyle == tdNotebook)) return Tab->Page;
  }
  return nullptr;
}

TZtTabPageModel* TZtPageControlModel::PreviousVisiblePage(const TZtTabPageModel* APage) const {
  const int Count = FTabs.Count();
  const int Start = FTabs.IndexOf(APage);
  for (int Step = 1; Step <= Count; ++Step) {
    // The remainder of a negative number is negative or zero in C++, so Count is added before
    // taking it again: from index 0 of three tabs, step 1 gives -1 and then 2. An unknown page
    // starts at the last tab.
    const int i = (((Start < 0 ? Count : Start) - Step) % Count + Count) % Count;
    const TZtTabDetails* Tab = FTabs.GetTab(i);
    if (Tab->Page != APage && PageHasVisibleTab(Tab, FTabStyle == tdNotebook)) return Tab->Page;
  }
  return nullptr;
}

void TZtPageControlModel::GoToNextPage(bool Wrap) {
  TZtTabPageModel* Next = NextVisiblePage(FActivePage);
  // The search wraps by itself; an index not beyond the active one means it passed the end, which
  // is refused unless Wrap is set.
  if (Next && (Wrap || IndexOfPage(Next) > ActivePageIndex())) SetActivePage(Next);
}

void TZtPageControlModel::GotoPreviousPage(bool Wrap) {
  TZtTabPageModel* Previous = PreviousVisiblePage(FActivePage);
  if (Previous && (Wrap || IndexOfPage(Previous) < ActivePageIndex())) SetActivePage(Previous);
}

bool TZtPageControlModel::CanClose() const {
  for (int i = 0; i < FTabs.Count(); ++i)
    if (auto* Page = FTabs.GetTab(i)->Page; Page && !Page->CanClose()) return false;
  return true;
}

void TZtPageControlModel::SetTabStyle(TZtTabDesign Value) {
  if (Value == FTabStyle) return;
  // Copied before the old style is destroyed; a new style object starts with the default colours
  // and would lose those set on the control.
  const TZtTabColors Colors = FStyle->Colors();
  FTabStyle = Value;
  FStyle = TZtTabStyle::CreateStyle(Value, this);
  FStyle->Colors() = Colors;
  RecalcFrame();
  ScrollTabIntoView(FActivePage);
}

void TZtPageControlModel::SetColors(const TZtTabColors& Value) {
  if (FStyle->Colors() == Value) return;
  FStyle->Colors() = Value;
  InvalidateControl();
}

void TZtPageControlModel::SetBorderWidth(int Value) {
  Value = std::max(0, Value);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  RecalcFrame();
}

void TZtPageControlModel::SetSingleBorder(bool Value) {
  if (Value == FSingleBorder) return;
  FSingleBorder = Value;
  RecalcFrame();
}

void TZtPageControlModel::SetHasImages(bool Value) {
  FHasImages = Value;
  InvalidateTabs();
}

int TZtPageControlModel::StripHeight() const {
  return FActivePage && FTabStyle != tdNotebook ? FStyle->Height() : 0;
}

void TZtPageControlModel::InvalidateTabs() {
  FTabsInvalidated = true;
  InvalidateControl();
}

void TZtPageControlModel::RecalcFrame() {
  FTabsInvalidated = true;
  FrameChanged();
}

void TZtPageControlModel::SetTimerRunning(bool Value) {
  if (Value == FTimerRunning) return;
  FTimerRunning = Value;
  if (Value)
    StartScrollTimer();
  else
    StopScrollTimer();
}

// Works in passes: the first refreshes each tab's caption, image and state and adds up the visible
// widths; the next two mark the ends of the visible row and the indents; then the strip is
// divided, with scroll buttons if the tabs do not fit; the last places the tabs. The order
// matters, since the widths decide on the buttons, and the outlines need the finished state flags.
void TZtPageControlModel::LayoutTabs() {
  const TZtTabStyle& S = *FStyle;
  const ITextMetrics* Metrics = TextMetrics();
  struct TFixedWidthMetrics : ITextMetrics {
    // Used when the control has no metrics, so that a layout is still possible: 7 pixels for each
    // byte, making a caption of five bytes 35 wide.
    int TextWidth(std::string_view Text) const override { return 7 * int(Text.size()); }
    int TextHeight(std::string_view) const override { return 13; }
  } const Fallback;
  const ITextMetrics& M = Metrics ? *Metrics : Fallback;

  const int Count = FTabs.Count();
  std::vector<TZtTabSize> Sizes(Count);
  int E = 0;
  const int ActiveIndex = ActivePageIndex();
  for (int i = 0; i < Count; ++i) {
    TZtTabDetails& Tab = *FTabs.GetTab(i);
    TZtTabPageModel* Page = Tab.Page;
    if (Page) Tab.Caption = Page->Caption();
    TZtTabStates State = 0;
    if (Page && Page->ShowCloseButton()) State |= tsCloseButton;
    Tab.ImageIndex = Page ? Page->ImageIndex() : -1;
    if (FHasImages && Tab.ImageIndex >= 0)
      State |= tsImage;
    else
      Tab.ImageIndex = -1;
    if (i == 0)
      State |= tsFirstTab;
    else if (i == Count - 1)
      State |= tsLastTab;
    if (Page && Page->TabVisible()) State |= tsVisible;
    if (i == ActiveIndex)
      State |= tsSelected;
    else if (i == FHotIndex && Tab.CloseButtonState == 0 && FHotTrack)
      State |= tsHot;
    Tab.State = State;
    if (State & tsVisible) {
      Sizes[i] = S.CalcTabExtents(M, Tab.Caption, State);
      E += Sizes[i].cx;
    }
  }

  // First and last among the visible tabs, and the indents beside the selected one.
  int Previous = -1;
  // At each joint between two visible tabs one foot is drawn in and the other may spread: a
  // selected tab spreads over both neighbours, and between unselected tabs the right-hand one
  // spreads over the left.
  for (int i = 0; i < Count; ++i) {
    TZtTabDetails& Tab = *FTabs.GetTab(i);
    if (!(Tab.State & tsVisible)) continue;
    if (Previous < 0)
      Tab.State |= tsFirstTab;
    else if (FTabs.GetTab(Previous)->State & tsSelected)
      Tab.State |= tsIndentLeft;
    Previous = i;
  }
  bool Last = true;
  for (int i = Count - 1; i >= 0; --i) {
    TZtTabDetails& Tab = *FTabs.GetTab(i);
    if (!(Tab.State & tsVisible)) continue;
    if (Last)
      Tab.State |= tsLastTab;
    else if (!(Tab.State & tsSelected))
      Tab.State |= tsIndentRight;
    Last = false;
  }

  const int L = S.LeftIndent();
  const int W = WindowWidth();
  // Example with a width of 200, an indent of 4, buttons 16 wide and 300 pixels of tabs: the
  // buttons take 0 to 16 and 184 to 200, the visible width is 184 - 16 - 8 = 160, and the origin
  // can run from 0 to 140.
  if (W - L < E) {
    const TZtTabSize B = S.TabButtonSize();
    FLeftTabButtonRect = {0, 0, B.cx, B.cy};
    FRightTabButtonRect = {W - B.cx, 0, W, B.cy};
    FTabVisibleWidth = FRightTabButtonRect.Left - FLeftTabButtonRect.Right - 2 * L;
    FTabsRect = {FLeftTabButtonRect.Right + L, 0, FRightTabButtonRect.Left, S.Height()};
    // A narrower control or fewer tabs may have left the origin beyond the right end.
    FLeftTabOrigin = std::clamp(FLeftTabOrigin, 0, std::max(0, E - FTabVisibleWidth));
  } else {
    FLeftTabButtonRect = {};
    FRightTabButtonRect = {};
    FTabVisibleWidth = W - L;
    FTabsRect = {L, 0, W, S.Height()};
    // With everything in view no scroll button is left to bring shifted tabs back.
    FLeftTabOrigin = 0;
  }
  FTabExtents = E;

  int x = FTabsRect.Left - FLeftTabOrigin;
  const int y = S.TopIndent();
  for (int i = 0; i < Count; ++i) {
    TZtTabDetails& Tab = *FTabs.GetTab(i);
    if (Tab.State & tsVisible) {
      Tab.Rect = {x, y, x + Sizes[i].cx, y + Sizes[i].cy};
      x += Sizes[i].cx;
      Tab.CloseButtonRect =
          (Tab.State & tsCloseButton) ? S.CalcCloseButtonRect(Tab.Rect, Tab.State) : TRect{};
      Tab.Points = S.CalcTabPolygon(Tab.Rect, Tab.State);
    } else {
      Tab.Rect = {};
      Tab.CloseButtonRect = {};
      Tab.Points.clear();
    }
  }

  // State 4 marks a button with no way left to scroll. Track in MouseMove leaves it alone, so it
  // cannot become hot or pressed, and reaching an end stops the timer. Once there is room again
  // the state goes back to 0.
  if (FLeftTabOrigin == 0) {
    FLeftTabButtonState = 4;
    SetTimerRunning(false);
  } else if (FLeftTabButtonState == 4) {
    FLeftTabButtonState = 0;
  }
  if (E - FTabVisibleWidth == FLeftTabOrigin) {
    FRightTabButtonState = 4;
    SetTimerRunning(false);
  } else if (FRightTabButtonState == 4) {
    FRightTabButtonState = 0;
  }
  FTabsInvalidated = false;
  InvalidateControl();
}

void TZtPageControlModel::SetLeftTabOrigin(int Value) {
  // The limits come from the last layout. With 300 pixels of tabs and 160 visible, 150 becomes
  // 140; when the tabs fit with room to spare, the upper limit is negative and the outer max makes
  // it 0.
  Value = std::max(0, std::min(Value, FTabExtents - FTabVisibleWidth));
  if (Value == FLeftTabOrigin) return;
  FLeftTabOrigin = Value;
  InvalidateTabs();
}

void TZtPageControlModel::ScrollTabIntoView(const TZtTabPageModel* APage) {
  if (FTabStyle == tdNotebook || FTabs.Count() == 0) return;
  // The rectangles read below must reflect the current origin and selection, so the layout is done
  // at once and not put off.
  LayoutTabs();
  if (FTabVisibleWidth >= FTabExtents) return;
  const int Index = FTabs.IndexOf(APage);
  const TRect r = Index >= 0 ? FTabs.GetTab(Index)->Rect : TRect{};
  int R = 0;
  for (int i = FTabs.Count() - 1; i >= 0; --i)
    if (FTabs.GetTab(i)->State & tsVisible) {
      R = FTabs.GetTab(i)->Rect.Right;
      break;
    }
  const int LeftEdge = FLeftTabButtonRect.Right;
  const int RightEdge = FRightTabButtonRect.Left;
  const int End = FTabExtents - FTabVisibleWidth;
  if (Index >= 0 && r.Left < LeftEdge) {
    const int a = r.Left - LeftEdge;
    // a is negative, and R - a is where the last tab would end after the shift. If that falls
    // short of the right button, the origin goes to its far end; otherwise a tab 40 pixels too far
    // left takes it from 100 to 60.
    SetLeftTabOrigin(R - a < RightEdge ? End : FLeftTabOrigin + a);
  } else if (Index >= 0 && r.Right > RightEdge && r.Width() <= FTabVisibleWidth) {
    // Adding the origin turns the position in the control into one within the row: a right side at
    // 210, an edge at 184 and an origin of 60 give 86. A tab wider than the visible strip is left
    // out, as no origin could show all of it.
    SetLeftTabOrigin(r.Right + FLeftTabOrigin - RightEdge);
  } else if (R < RightEdge) {
    SetLeftTabOrigin(End);
  }
  InvalidateTabs();
}

int TZtPageControlModel::TabAtPoint(TPoint P) const {
  for (int i = 0; i < FTabs.Count(); ++i) {
    const TZtTabDetails* Tab = FTabs.GetTab(i);
    if (Tab->Points.size() >= 3 && PointInPolygon(P, Tab->Points)) return i;
  }
  return -1;
}

// ---- mouse -------------------------------------------------------------------------------------

void TZtPageControlModel::MouseDown(bool LeftButton, TPoint P) {
  if (FTabStyle == tdNotebook || !LeftButton) return;
  LayoutIfNeeded();
  // State 2 is hot and 3 is pressed, for scroll and close buttons alike. The press scrolls one
  // step at once, and TimerTick repeats the same step while the timer runs.
  if (FLeftTabButtonState == 2 || FRightTabButtonState == 2) {
    const bool Left = FLeftTabButtonState == 2;
    (Left ? FLeftTabButtonState : FRightTabButtonState) = 3;
    FTimerChangeValue = Left ? -TabScrollStep : TabScrollStep;
    SetLeftTabOrigin(FLeftTabOrigin + FTimerChangeValue);
    SetTimerRunning(true);
    InvalidateControl();
    return;
  }
  TZtTabDetails* Hot = FTabs.GetTab(FHotIndex);
  if (!Hot) return;
  if ((Hot->State & tsCloseButton) && PointInRect(P, Hot->CloseButtonRect)) {
    // The press just arms the close button; the page is closed on release, if the pointer is still
    // on it.
    Hot->CloseButtonState = 3;
    InvalidateTabs();
    return;
  }
  if (Hot->Page && Hot->Page != FActivePage) {
    SetActivePage(Hot->Page);
    InvalidateTabs();
  }
  if (FAllowReorderTabs) {
    FMouseDownPosition = P;
    FMouseDrag = dtDragPending;
  }
}

void TZtPageControlModel::MouseMove(TPoint P, bool LeftDown) {
  if (FTabStyle == tdNotebook) return;
  LayoutIfNeeded();
  if (LeftDown && FMouseDrag != dtNoDrag) {
    if (FMouseDrag == dtDragPending) {
      if (std::abs(P.X - FMouseDownPosition.X) > TabDragThreshold ||
          std::abs(P.Y - FMouseDownPosition.Y) > TabDragThreshold) {
        // Without a hot tab the release at the end of the drag cannot count as a click on a close
        // button.
        FHotIndex = -1;
        FMouseDrag = dtDragging;
        SetDragCursor(true);
      }
      return;
    }
    const int Index = TabAtPoint(P);
    if (Index >= 0 && Index != ActivePageIndex() && FActivePage) {
      FActivePage->SetPageIndex(Index);
      InvalidateTabs();
      LayoutTabs();
      RepaintNow();
    }
    return;
  }

  bool ButtonsChanged = false;
  // Switches between 0 and 2 alone; a pressed button (3) and one at its end (4) keep their state.
  // An empty rectangle means that the buttons are not in use.
  auto Track = [&](const TRect& R, int& State) {
    if (R.Width() <= 0) return;
    const bool Inside = PointInRect(P, R);
    if (Inside && State == 0) {
      State = 2;
      ButtonsChanged = true;
    } else if (!Inside && State == 2) {
      State = 0;
      ButtonsChanged = true;
    }
  };
  Track(FLeftTabButtonRect, FLeftTabButtonState);
  Track(FRightTabButtonRect, FRightTabButtonState);
  const bool OnButton = FLeftTabButtonState == 2 || FLeftTabButtonState == 3 ||
                        FRightTabButtonState == 2 || FRightTabButtonState == 3;
  const int Index = OnButton ? -1 : TabAtPoint(P);
  bool TabsChanged = false;
  if (Index != FHotIndex) {
    if (TZtTabDetails* Old = FTabs.GetTab(FHotIndex)) Old->CloseButtonState = 0;
    FHotIndex = Index;
    TabsChanged = true;
  }
  if (TZtTabDetails* Hot = FTabs.GetTab(FHotIndex)) {
    int State = 0;
    // With the mouse button held the state is 3 again on coming back, while off the close button
    // it falls to 0, so a release elsewhere does not close the page.
    if ((Hot->State & tsCloseButton) && PointInRect(P, Hot->CloseButtonRect)) State = LeftDown ? 3 : 2;
    if (State != Hot->CloseButtonState) {
      Hot->CloseButtonState = State;
      TabsChanged = true;
    }
  }
  if (TabsChanged)
    InvalidateTabs();
  else if (ButtonsChanged)
    InvalidateControl();
}

void TZtPageControlModel::MouseUp(bool LeftButton, TPoint P) {
  if (FTabStyle == tdNotebook) return;
  if (!LeftButton) {
    // The menu is asked for within the strip's height alone. The hot tab is kept for
    // ClosePopupTab, which does nothing when it is -1.
    if (P.Y < FStyle->Height()) {
      FPopupTabIndex = FHotIndex;
      PopupTabMenu();
    }
    return;
  }
  if (FLeftTabButtonState == 3 || FRightTabButtonState == 3) {
    if (FLeftTabButtonState == 3)
      FLeftTabButtonState = PointInRect(P, FLeftTabButtonRect) ? 2 : 0;
    if (FRightTabButtonState == 3)
      FRightTabButtonState = PointInRect(P, FRightTabButtonRect) ? 2 : 0;
    SetTimerRunning(false);
    InvalidateControl();
  } else if (TZtTabDetails* Hot = FTabs.GetTab(FHotIndex);
             Hot && Hot->CloseButtonState == 3 && PointInRect(P, Hot->CloseButtonRect)) {
    // Reset before closing, because Close may free the page and with it this tab record, which
    // must not be touched afterwards.
    Hot->CloseButtonState = 0;
    if (Hot->Page) Hot->Page->Close();
  }
  if (FMouseDrag != dtNoDrag) {
    FMouseDrag = dtNoDrag;
    SetDragCursor(false);
    ScrollTabIntoView(FActivePage);
  }
}

void TZtPageControlModel::MouseLeave() {
  bool Changed = false;
  if (FMouseDrag != dtNoDrag) {
    FMouseDrag = dtNoDrag;
    SetDragCursor(false);
  }
  if (TZtTabDetails* Hot = FTabs.GetTab(FHotIndex)) {
    Hot->CloseButtonState = 0;
    Changed = true;
  }
  if (FHotIndex != -1) Changed = true;
  FHotIndex = -1;
  for (int* State : {&FLeftTabButtonState, &FRightTabButtonState})
    if (*State == 2 || *State == 3) {
      *State = 0;
      Changed = true;
    }
  if (Changed) InvalidateTabs();
}

void TZtPageControlModel::TimerTick() {
  LayoutIfNeeded();
  SetLeftTabOrigin(FLeftTabOrigin + FTimerChangeValue);
  // Laid out at once, because LayoutTabs is what stops the timer when the origin reaches either
  // end.
  LayoutTabs();
}

// ---- default tab menu --------------------------------------------------------------------------

std::vector<TZtTabMenuItem> TZtPageControlModel::BuildDefaultTabMenu() const {
  // Each tab entry carries its tab index as a tag, which ActivateMenuTab takes; Close has -1. The
  // visible tabs are those of the last layout; with none, the menu is just a disabled Close.
  std::vector<TZtTabMenuItem> Items;
  Items.push_back({"Close", -1, true, FWantCloseShortCut ? "Ctrl+F4" : ""});
  std::vector<int> Visible;
  for (int i = 0; i < FTabs.Count(); ++i)
    if (FTabs.GetTab(i)->State & tsVisible) Visible.push_back(i);
  if (Visible.empty()) {
    Items.front().Enabled = false;
    return Items;
  }
  Items.push_back({"-", 0, true, ""});
  for (int i : Visible) Items.push_back({FTabs.GetTab(i)->Caption, i, true, ""});
  return Items;
}

void TZtPageControlModel::ClosePopupTab() {
  if (TZtTabDetails* Tab = FTabs.GetTab(FPopupTabIndex); Tab && Tab->Page) Tab->Page->Close();
}

void TZtPageControlModel::ActivateMenuTab(int Tag) { SetActivePageIndex(Tag); }

} // namespace hulvane
