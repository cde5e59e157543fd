/*
 * Holds the logic behind several controls: colours and geometry of flat buttons, the link between
 * controls and their interactions, scroll bar state, and a number format that reports its changes.
 * Interactions and controls refer to each other, so attaching and detaching go through the slot,
 * which may also delete the interaction. A scroll bar controller keeps its own values and pushes
 * them to the owner's window once a handle exists; scroll codes move the controller first and then
 * tell the caller what kind of notice is due.
 */
#include "controls/ZtControls.h"

#include <algorithm>

namespace hulvane {

namespace {

// Color is a by-value copy, so the caller's colour is left alone.
TColor FlatAdjustedColor(TColor Color, int Amount) {
  AdjustColorBrightness(Color, Amount);
  return Color;
}

// Delphi's Length of a UTF-8 text counts characters; the cut keeps whole characters.
size_t FlatTextPrefixBytes(std::string_view Text, size_t Characters) {
  size_t Bytes = 0;
  for (size_t Count = 0; Bytes < Text.size() && Count < Characters; ++Count) {
    ++Bytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are taken along with its first
    // byte, so the cut never splits one.
    while (Bytes < Text.size() && (static_cast<unsigned char>(Text[Bytes]) & 0xC0) == 0x80)
      ++Bytes;
  }
  return Bytes;
}

} // namespace

// ---- flat look ---------------------------------------------------------------------------------

TZtCustomStyleColors InitialStyleColors(TColor Text, TColor Frame, TColor Fill) {
  TZtCustomStyleColors C;
  C.FlatButtonContextColor = ColorToRGB(Text);
  C.FlatButtonFrameColor = ColorToRGB(Frame);
  C.FlatButtonTopColor = ColorToRGB(Fill);
  C.FlatButtonBottomColor = FlatAdjustedColor(Fill, -60);
  return C;
}

// Shades are computed from C, the resting colours, so repeated state changes do not add up. States
// without a case return C unchanged.
TZtCustomStyleColors FlatStateColors(const TZtCustomStyleColors& C, int State) {
  TZtCustomStyleColors S = C;
  switch (State) {
  case zbsHot:
    S.FlatButtonTopColor = FlatAdjustedColor(C.FlatButtonTopColor, 30);
    S.FlatButtonBottomColor = FlatAdjustedColor(C.FlatButtonBottomColor, 30);
    break;
  case zbsPressed:
    S.FlatButtonTopColor = FlatAdjustedColor(C.FlatButtonTopColor, -20);
    S.FlatButtonBottomColor = FlatAdjustedColor(C.FlatButtonBottomColor, -20);
    break;
  case zbsDisabled:
    // Bottom equal to top removes the gradient, while frame and content both fade to the former
    // bottom colour.
    S.FlatButtonBottomColor = C.FlatButtonTopColor;
    S.FlatButtonFrameColor = C.FlatButtonBottomColor;
    S.FlatButtonContextColor = C.FlatButtonBottomColor;
    break;
  default:
    break;
  }
  return S;
}

// Each table row gives three corners in units of Size and is picked by Direction, so the row order
// must match the enum. For R 0..20 both ways, Size 4 and left, the origin is (6, 8) and the
// corners are (10, 8), (6, 12) and (10, 16).
std::array<TPoint, 3> FlatArrowTriangle(const TRect& R, int Size, TZtArrowDirection Direction) {
  static constexpr int Offsets[4][3][2] = {
      {{1, 0}, {0, 1}, {1, 2}}, // left
      {{0, 0}, {1, 1}, {0, 2}}, // right
      {{0, 1}, {1, 0}, {2, 1}}, // up
      {{0, 0}, {1, 1}, {2, 0}}, // down
  };
  const int X = (R.Left + R.Right - Size - 3) / 2;
  const int Y = (R.Top + R.Bottom - Size) / 2;
  std::array<TPoint, 3> Corners;
  for (int i = 0; i < 3; ++i)
    Corners[i] = {X + Size * Offsets[Direction][i][0], Y + Size * Offsets[Direction][i][1]};
  return Corners;
}

std::array<TRect, 3> FlatEllipsisDots(const TRect& R) {
  // Dots are an eighth of the width, at least 1 pixel, with gaps of the same size. Width 24 gives
  // 3-pixel dots at offsets 11, 5 and 17, the middle one first.
  const int B = R.Width() > 7 ? R.Width() / 8 : 1;
  const int X0 = R.Left + R.Width() / 2 - 1;
  const int Y0 = R.Top + R.Height() / 2 - 1;
  auto Dot = [B, Y0](int X) { return TRect{X, Y0, X + B, Y0 + B}; };
  return {Dot(X0), Dot(X0 - 2 * B), Dot(X0 + 2 * B)};
}

std::string FlatButtonText(std::string_view Text) {
  return std::string(Text.substr(0, FlatTextPrefixBytes(Text, 255)));
}

TRect FlatTextRect(const TRect& R) { return {R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4}; }

TPoint FlatImagePosition(const TRect& R, int ImageWidth, int ImageHeight) {
  return {R.Left + (R.Width() - ImageWidth) / 2 + 1, R.Top + (R.Height() - ImageHeight) / 2 + 1};
}

TPoint ButtonImagePosition(const TRect& R, int ImageWidth, int ImageHeight, int State,
                           bool Classic) {
  TPoint P{(R.Left + R.Right - ImageWidth) / 2, (R.Top + R.Bottom - ImageHeight) / 2};
  // Pressed and checked images shift by one pixel to look pushed in; the downward part applies
  // only to the classic look.
  if (State == zbsPressed || State == zbsChecked || State == zbsCheckedHot) {
    ++P.X;
    if (Classic) ++P.Y;
  }
  return P;
}

// ---- interactions ------------------------------------------------------------------------------

TZtControlInteraction::~TZtControlInteraction() {
  // While this is set, DetachControl returns at once. A control that lets go through
  // TZtInteractorSlot::Set therefore neither changes the list nor gets FreeInteraction set, which
  // would delete this object a second time.
  FDetaching = true;
  // Each control forgets the interaction; the list stays as it is meanwhile.
  const std::vector<IZtControl*> Controls = FControls;
  for (IZtControl* Control : Controls) {
    try {
      Control->SetInteractor(nullptr);
    } catch (...) {
      // A destructor never throws; the remaining controls still let go.
    }
  }
  FControls.clear();
  FDetaching = false;
}

void TZtControlInteraction::AttachControl(IZtControl* Control) {
  FControls.push_back(Control);
  Attach(Control);
}

void TZtControlInteraction::DetachControl(IZtControl* Control, bool& FreeInteraction) {
  if (FDetaching) return;
  const auto It = std::find(FControls.begin(), FControls.end(), Control);
  if (It == FControls.end()) return;
  Detach(Control, FreeInteraction);
  // Looked up again because It would be invalid if Detach changed FControls. Detach must leave
  // Control in the list for this erase to be valid.
  FControls.erase(std::find(FControls.begin(), FControls.end(), Control));
}

void TZtInteractorSlot::Set(IZtControl* Control, TZtControlInteraction* Value) {
  // Setting the current interactor again must do nothing, since detaching could delete the very
  // object being set.
  if (Value == FInteractor) return;
  if (TZtControlInteraction* Old = FInteractor) {
    bool FreeInteraction = false;
    Old->DetachControl(Control, FreeInteraction);
    // Cleared before the delete so that the slot never points at a destroyed interaction. The old
    // one is fully released before the new one is attached.
    FInteractor = nullptr;
    if (FreeInteraction) delete Old;
  }
  FInteractor = Value;
  if (FInteractor) FInteractor->AttachControl(Control);
}

// ---- scroll bars -------------------------------------------------------------------------------

int ScrollInfoMaxPosition(const TZtScrollInfo& Info) {
  // The highest position at which a full page still fits: Max 99 with Page 10 gives 90.
  return Info.Max - std::max(Info.Page - 1, 0);
}

bool ScrollInfoNeeded(const TZtScrollInfo& Info) {
  // A range of 0..99 holds 100 units, so a page of 99 needs a bar and a page of 100 does not. The
  // 64-bit difference cannot overflow.
  return Info.Max > Info.Min && static_cast<int64_t>(Info.Page) <=
                                    static_cast<int64_t>(Info.Max) - Info.Min;
}

// The order matters: the page is clamped to the range, and the position to both. With 0..99 and
// Page 10, a Pos of 95 ends up as 90. Fields left out of Mask keep their values but are clamped
// again.
void SetWindowScrollInfo(TZtWindowScrollBar& Bar, const TZtScrollInfo& Info, uint32_t Mask) {
  TZtScrollInfo& S = Bar.Info;
  if (Mask & SIF_RANGE) {
    S.Min = Info.Min;
    S.Max = std::max(Info.Max, Info.Min);
  }
  if (Mask & SIF_PAGE) S.Page = Info.Page;
  const int64_t Span = static_cast<int64_t>(S.Max) - S.Min + 1;
  S.Page = static_cast<int32_t>(std::clamp<int64_t>(S.Page, 0, Span));
  if (Mask & SIF_POS) S.Pos = Info.Pos;
  S.Pos = std::clamp(S.Pos, S.Min, std::max(S.Min, ScrollInfoMaxPosition(S)));
  S.TrackPos = S.Pos;
  // A pure position update leaves Enabled and Visible alone. With SIF_DISABLENOSCROLL an unneeded
  // bar stays visible but disabled.
  if (Mask & (SIF_RANGE | SIF_PAGE)) {
    const bool Needed = ScrollInfoNeeded(S);
    Bar.Enabled = Needed;
    Bar.Visible = Needed || (Mask & SIF_DISABLENOSCROLL) != 0;
  }
}

TScrollBarController::TScrollBarController(IZtScrollBarOwner* AOwner, TScrollBarKind AKind)
    : FOwner(AOwner), FDirection(AKind) {}

bool TScrollBarController::Enabled() const {
  const TScrollStyle S = FOwner->ScrollBars();
  return S == ssBoth || (S == ssHorizontal && FDirection == sbHorizontal) ||
         (S == ssVertical && FDirection == sbVertical);
}

void TScrollBarController::SetPosition(int32_t Value) {
  // Ignored when the owner does not show this direction. Without a window handle the position is
  // still stored, just not sent.
  if (!Enabled()) return;
  FPosition = Value;
  if (FPosition < FMin) FPosition = FMin;
  // Computed in 64 bits because FMax - FPageSize can leave the 32-bit range.
  const int64_t Last = static_cast<int64_t>(FMax) - FPageSize + 1;
  if (FPosition > Last) FPosition = static_cast<int32_t>(std::max<int64_t>(Last, INT32_MIN));
  if (!FOwner->HandleAllocated()) return;
  TZtScrollInfo Info;
  Info.Pos = std::max(FPosition, 0);
  FOwner->SetScrollInfo(FDirection, Info, SIF_POS, true);
}

// Like the page size and maximum setters, this does not clamp FPosition to the new limits; the
// next SetPosition does.
void TScrollBarController::SetMin(int32_t Value) {
  FMin = Value;
  ApplyScrollInfo();
}

void TScrollBarController::SetMax(int32_t Value) {
  FMax = Value;
  ApplyScrollInfo();
}

void TScrollBarController::SetPageSize(int32_t Value) {
  FPageSize = Value;
  ApplyScrollInfo();
}

void TScrollBarController::SetHiddenIfUnnecessary(bool Value) {
  FHiddenIfUnnecessary = Value;
  ApplyScrollInfo();
}

// FOwner is not copied, so this controller goes on driving its own window, and the copied values
// are sent to it in one call.
void TScrollBarController::Assign(const TScrollBarController& Source) {
  FDirection = Source.FDirection;
  FPageSize = Source.FPageSize;
  FMin = Source.FMin;
  FMax = Source.FMax;
  FPosition = Source.FPosition;
  FHiddenIfUnnecessary = Source.FHiddenIfUnnecessary;
  FLargeChange = Source.FLargeChange;
  FSmallChange = Source.FSmallChange;
  ApplyScrollInfo();
}

void TScrollBarController::ApplyScrollInfo() {
  if (!Enabled() || !FOwner->HandleAllocated()) return;
  TZtScrollInfo Info;
  // Negative limits and positions remain in the fields but reach the window as 0.
  Info.Min = std::max(FMin, 0);
  Info.Max = std::max(FMax, 0);
  Info.Page = std::max(FPageSize, 0);
  Info.Pos = std::max(FPosition, 0);
  const uint32_t Mask = FHiddenIfUnnecessary ? (SIF_ALL | SIF_DISABLENOSCROLL) : SIF_ALL;
  FOwner->SetScrollInfo(FDirection, Info, Mask, true);
}

void TScrollBarController::ReadScrollInfo() {
  if (!Enabled()) return;
  TZtScrollInfo Info;
  // Without a handle the fields are overwritten with the defaults of TZtScrollInfo rather than
  // kept.
  if (FOwner->HandleAllocated()) Info = FOwner->GetScrollInfo(FDirection);
  FPosition = Info.Pos;
  FMin = Info.Min;
  FMax = Info.Max;
  FPageSize = Info.Page;
}

int32_t TScrollBarController::WindowTrackPosition() const {
  return FOwner->HandleAllocated() ? FOwner->GetScrollInfo(FDirection).TrackPos : 0;
}

void TScrollBarController::SendPositionAndTrack() {
  if (!FOwner->HandleAllocated()) return;
  TZtScrollInfo Info;
  Info.Pos = std::max(FPosition, 0);
  Info.TrackPos = Info.Pos;
  FOwner->SetScrollInfo(FDirection, Info, SIF_POS | SIF_TRACKPOS, true);
}

TZtScrollNotice HandleScrollCode(TScrollBarController& C, int Code, int16_t MessagePosition) {
  // The message carries 16 bits of the thumb position; only the window knows more.
  auto ThumbPosition = [&C, MessagePosition]() -> int32_t {
    // Once a limit lies outside -32768..32767, such as a Max of 100000, the thumb position is read
    // from the window instead.
    return C.Min() < -32768 || C.Max() > 32767 ? C.WindowTrackPosition() : MessagePosition;
  };
  switch (Code) {
  case scLineUp: C.SetPosition(C.Position() - C.SmallChange()); return snScrolling;
  case scLineDown: C.SetPosition(C.Position() + C.SmallChange()); return snScrolling;
  case scPageUp: C.SetPosition(C.Position() - C.LargeChange()); return snScrolling;
  case scPageDown: C.SetPosition(C.Position() + C.LargeChange()); return snScrolling;
  case scThumbPosition: C.StoreThumbPosition(ThumbPosition()); return snScrolling;
  case scThumbTrack:
    C.StoreThumbPosition(ThumbPosition());
    C.SendPositionAndTrack();
    return snScrolling;
  case scTop: C.SetPosition(C.Min()); return snScrolling;
  // SetPosition brings this back to the last full page: with 0..99 and a page of 10 the result is
  // 90.
  case scBottom: C.SetPosition(C.Max()); return snScrolling;
  case scEndScroll:
    C.SendPositionAndTrack();
    return snScrolled;
  default:
    return snNone;
  }
}

// ---- number format -----------------------------------------------------------------------------

void TZtFloatFormat::Change() {
  if (FOnChange) FOnChange(this);
}

// Equal values return early, so listeners hear only of real changes.
void TZtFloatFormat::SetFormat(TFloatFormat Value) {
  if (Value == FFormat) return;
  FFormat = Value;
  Change();
}

void TZtFloatFormat::SetPrecision(int32_t Value) {
  if (Value == FPrecision) return;
  FPrecision = Value;
  Change();
}

void TZtFloatFormat::SetDecimalPlaces(int32_t Value) {
  if (Value == FDecimalPlaces) return;
  FDecimalPlaces = Value;
  Change();
}

// Writes the fields directly instead of using the setters, so there is one notification at most.
// It is sent even if nothing differed, unless Quiet is set.
void TZtFloatFormat::Assign(const TZtFloatFormat& AFloatFormat, bool Quiet) {
  FFormat = AFloatFormat.FFormat;
  FPrecision = AFloatFormat.FPrecision;
  FDecimalPlaces = AFloatFormat.FDecimalPlaces;
  if (!Quiet) Change();
}

void TZtFloatFormat::Assign(const TObject& Source) {
  // A source of another type is silently ignored.
  if (const auto* Format = dynamic_cast<const TZtFloatFormat*>(&Source)) Assign(*Format, false);
}

} // namespace hulvane
