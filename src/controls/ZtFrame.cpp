/*
 * Tracks which objects a frame is editing and works out the frame's scrolling. A link can end from
 * either side: Detach frees one link, while Close and the frame's destructor free the whole list,
 * and both ways clear the link's frame pointer before its handler runs, so a handler that calls
 * back into its link finds nothing left to do. In the scroller a press records a start, Move turns
 * it into a position, and SetvPosition clamps that and reports the shift for the children.
 */
#include "controls/ZtFrame.h"

#include <algorithm>

namespace hulvane {

TZtFrameLink::TZtFrameLink(TZtFrameBase* AFrame, TObject* AObject, TZtFrameNotifyEvent AOnDetach)
    : OnDetach(std::move(AOnDetach)), FFrame(AFrame), FLinkedObject(AObject) {}

void TZtFrameLink::Detach() {
  FLinkedObject = nullptr;
  if (FFrame != nullptr) FFrame->ReleaseLink(this); // frees this link
}

void TZtFrameLink::Close() {
  FLinkedObject = nullptr;
  // Kept in a local because the link is freed further down; no member may be read after that.
  TZtFrameBase* Frame = FFrame;
  if (Frame == nullptr) return;
  Frame->ReleaseAllLinks(); // frees this link
  if (Frame->OnClose) Frame->OnClose(Frame);
}

void TZtFrameLink::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

TZtFrameBase::~TZtFrameBase() { ReleaseAllLinks(); }

TZtFrameLink* TZtFrameBase::Attach(TObject* AObject, TZtFrameNotifyEvent AOnDetach) {
  if (!FLinks) FLinks = std::make_unique<std::vector<std::unique_ptr<TZtFrameLink>>>();
  FLinks->push_back(std::make_unique<TZtFrameLink>(this, AObject, std::move(AOnDetach)));
  TZtFrameLink* Link = FLinks->back().get();
  ObjectAttached(AObject);
  if (OnAttach) OnAttach(this);
  return Link;
}

void TZtFrameBase::ReleaseLink(TZtFrameLink* ALink) {
  if (!FLinks) return;
  const auto It = std::find_if(FLinks->begin(), FLinks->end(), [&](const auto& L) { return L.get() == ALink; });
  if (It == FLinks->end()) return;
  ALink->FFrame = nullptr;
  // Detach has already cleared the object, so on that path the link's own handler is skipped and
  // the hook below receives null.
  if (ALink->FLinkedObject != nullptr && ALink->OnDetach) ALink->OnDetach(this);
  ObjectDetached(ALink->FLinkedObject);
  if (OnDetach) OnDetach(this);
  // The handlers may have attached or let go of other links, or closed the frame: find this
  // one again.
  if (!FLinks) return;
  const auto Again = std::find_if(FLinks->begin(), FLinks->end(), [&](const auto& L) { return L.get() == ALink; });
  if (Again != FLinks->end()) FLinks->erase(Again);
  if (FLinks->empty()) FLinks.reset();
}

void TZtFrameBase::ReleaseAllLinks() {
  // The frame has no list from here on, so that handlers cannot reach the links being let go.
  auto Links = std::move(FLinks);
  if (!Links) return;
  for (const auto& Link : *Links) {
    Link->FFrame = nullptr;
    if (Link->FLinkedObject != nullptr && Link->OnDetach) Link->OnDetach(this);
  }
}

int ZtFrameContentRange(int AvPosition, std::span<const TZtFrameChild> AChildren) {
  int Range = 0;
  bool Any = false;
  for (const TZtFrameChild& C : AChildren) {
    if (!C.Visible) continue;
    const bool Counts = C.AlignedTop || (!C.Aligned && C.AnchorTop && !C.AnchorBottom);
    if (!Counts) continue;
    // Scrolling has moved the children up, so the position is added back: position 30, top -10 and
    // height 50 give 70.
    const int Bottom = AvPosition + C.Top + C.Height;
    Range = Any ? std::max(Range, Bottom) : Bottom;
    Any = true;
  }
  return Range;
}

int TZtFrameScroller::SetvPosition(int Value) {
  // The lower bound is applied last, so content shorter than the client area ends at 0 instead of
  // a negative position.
  Value = std::max(0, std::min(Value, FvRange - FClientHeight));
  const int Shift = FvPosition - Value;
  FvPosition = Value;
  return Shift;
}

int TZtFrameScroller::SetRange(int Value) {
  FvRange = Value;
  if (FvRange < FClientHeight) return SetvPosition(0);
  if (FvRange - FvPosition < FClientHeight) return SetvPosition(FvRange - FClientHeight);
  return 0;
}

bool TZtFrameScroller::PressBar(int Y) {
  if (FMouseState != msNoMouse) return false;
  FMouseState = msScrollBar;
  FMouseStartY = Y;
  // Distance from the thumb's top row to the press: with height 102, range 400 and position 100
  // the thumb starts at row 26, and a press at row 30 stores 4.
  FScrollStart = FvRange > 0 ? Y - FvPosition * (FControlHeight - 2) / FvRange - 1 : 0;
  return true;
}

bool TZtFrameScroller::PressClient(int Y) {
  if (FMouseState != msNoMouse) return false;
  FMouseState = msScrollClient;
  FMouseStartY = Y;
  FScrollStart = FvPosition;
  return true;
}

int TZtFrameScroller::Move(int Y) {
  if (FMouseState == msScrollClient) return SetvPosition(FScrollStart + FMouseStartY - Y);
  // A bar without a height has no proportion to follow.
  if (FMouseState == msScrollBar && FControlHeight > 0)
    return SetvPosition(static_cast<int>(int64_t(Y - FScrollStart) * FvRange / FControlHeight));
  return 0;
}

bool TZtFrameScroller::Release() {
  if (FMouseState == msNoMouse) return false;
  FMouseState = msNoMouse;
  FScrollBarHover = false;
  return true;
}

TZtFrameThumb TZtFrameScroller::Thumb() const {
  const int C = FControlHeight - 2;
  if (FvRange <= 0) return {1, FControlHeight - 1};
  const int Top = static_cast<int>(int64_t(FvPosition) * C / FvRange) + 1;
  // The thumb's length is the window's share of the range: height 102 and range 400 give 100 * 100
  // / 400 = 25, so a top of 26 ends at 52.
  const int Bottom = static_cast<int>(int64_t(C) * C / FvRange) + Top + 1;
  // Content shorter than the window gives a thumb longer than the bar: it fills the bar.
  return {Top, std::min(Bottom, FControlHeight - 1)};
}

} // namespace hulvane
