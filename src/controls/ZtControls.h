#pragma once
// The display-free half of the control bases: the colours of the flat button look and how the
// button states change them, the geometry of the painted arrow, ellipsis and reset glyphs, the
// exchangeable interaction that takes over a control's input, the model of a window scroll bar,
// and the number format of the parameter grid. The Qt half (controls/ui/ZtControls.h) paints
// with these and routes the widgets' events through them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ZtActions.h"
#include "foundation/Formatting.h"
#include "foundation/ObjectBase.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TZtControlInteraction;

// A control of the library as the display-free half sees it: its input can be taken over by an
// interaction, and a context popup asks it for actions.
class IZtControl : public IZtContextControl {
public:
  virtual TZtControlInteraction* Interactor() const = 0;
  // Writing the current value does nothing; otherwise the old interaction is asked to detach
  // (and freed when it asks for it), then the new one is attached.
  virtual void SetInteractor(TZtControlInteraction* Value) = 0;

protected:
  ~IZtControl() = default;
};

using TZtControlNotifyEvent = std::function<void(IZtControl* Sender)>;
// A control lets its owner supply the hint for a point (the 3D view).
using TZtHintWindowEvent = std::function<void(IZtControl* Sender, int X, int Y, std::string& Hint)>;

// ---- flat look ---------------------------------------------------------------------------------

// The colours of the flat look.
struct TZtCustomStyleColors {
  TColor FlatButtonTopColor = clBtnFace;     // gradient at the top edge
  TColor FlatButtonBottomColor = clBtnFace;  // gradient at the bottom edge
  TColor FlatButtonFrameColor = clBtnShadow; // one-pixel frame
  TColor FlatButtonContextColor = clWindowText; // the content: arrow, dots, text, glyph
  bool operator==(const TZtCustomStyleColors&) const = default;
};

// Button states of every painting routine (the toolbar-button theme numbers; 1 is unused).
enum TZtButtonState : int32_t {
  zbsNormal = 0,
  zbsHot = 2,
  zbsPressed = 3,
  zbsDisabled = 4,
  zbsChecked = 5,
  zbsCheckedHot = 6
};

// The initial colours: top and bottom the fill colour, the bottom then darkened by 60. System
// colours are resolved to RGB.
TZtCustomStyleColors InitialStyleColors(TColor Text, TColor Frame, TColor Fill);
// The colours a state paints with: hot brightens both gradient colours by 30, pressed darkens
// them by 20, disabled fills with the top colour and draws frame and content in the bottom
// colour; other states paint the colours as they are.
TZtCustomStyleColors FlatStateColors(const TZtCustomStyleColors& C, int State);

enum TZtArrowDirection : uint8_t { adLeft, adRight, adUp, adDown };

// The corners of the arrow of a flat arrow button of the given size.
std::array<TPoint, 3> FlatArrowTriangle(const TRect& R, int Size, TZtArrowDirection Direction);
// The three square dots of an ellipsis button, middle dot first.
std::array<TRect, 3> FlatEllipsisDots(const TRect& R);
// The text a flat text button draws (its first 255 characters) and the rectangle it is centred
// in horizontally, at the top.
std::string FlatButtonText(std::string_view Text);
TRect FlatTextRect(const TRect& R);
// Where a flat image button puts its image.
TPoint FlatImagePosition(const TRect& R, int ImageWidth, int ImageHeight);
// Where push and tool buttons put their image: centred, one pixel right when pressed or
// checked (and one down in the classic look).
TPoint ButtonImagePosition(const TRect& R, int ImageWidth, int ImageHeight, int State,
                           bool Classic);

// The circular arrow of the reset button, drawn at five times the button's size into a bitmap
// and stretched into the button; the coordinates do not depend on the button's size.
struct TZtResetGlyph {
  int Scale = 5;
  int PenWidth = 8;
  TRect ArcBounds{20, 20, 70, 70};
  int StartAngle = -90; // counter-clockwise, in degrees
  int EndAngle = 180;
  TPoint HeadTip{20, 45};
  TPoint HeadEnd1{15, 30};
  TPoint HeadEnd2{35, 35};
};
inline constexpr TZtResetGlyph FlatResetGlyph{};

// ---- interactions ------------------------------------------------------------------------------

// An exchangeable handler of the input of one or more controls. While attached to a control it
// receives the control's mouse, wheel and key input instead of the control's own handling.
// Destroying it leaves every control it served without interactor.
class TZtControlInteraction : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtControlInteraction", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TZtControlInteraction() = default;
  ~TZtControlInteraction() override;
  TZtControlInteraction(const TZtControlInteraction&) = delete;
  TZtControlInteraction& operator=(const TZtControlInteraction&) = delete;

  // FreeInteraction set asks the control to free the interaction once detached.
  virtual void Detach(IZtControl* /*Sender*/, bool& /*FreeInteraction*/) {}
  virtual void Attach(IZtControl* /*Sender*/) {}
  virtual void MouseDown(IZtControl*, TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void MouseUp(IZtControl*, TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void MouseMove(IZtControl*, TShiftState, int /*X*/, int /*Y*/) {}
  virtual void MouseLeave(IZtControl*) {}
  virtual void MouseEnter(IZtControl*) {}
  virtual void MouseWheel(IZtControl*, TShiftState, int /*WheelDelta*/, TPoint /*MousePos*/,
                          bool& /*Handled*/) {}
  virtual void MouseWheelDown(IZtControl*, TShiftState, TPoint /*MousePos*/, bool& /*Handled*/) {}
  virtual void MouseWheelUp(IZtControl*, TShiftState, TPoint /*MousePos*/, bool& /*Handled*/) {}
  // Key codes are the program's virtual-key codes; setting Key to 0 swallows the key.
  virtual void KeyDown(IZtControl*, uint16_t& /*Key*/, TShiftState) {}
  virtual void KeyUp(IZtControl*, uint16_t& /*Key*/, TShiftState) {}
  virtual void KeyPress(IZtControl*, char32_t& /*Key*/) {}

  const std::vector<IZtControl*>& Controls() const { return FControls; }

private:
  friend class TZtInteractorSlot;
  void AttachControl(IZtControl* Control);
  // Nothing while detaching all controls or for a control not in the list.
  void DetachControl(IZtControl* Control, bool& FreeInteraction);

  std::vector<IZtControl*> FControls;
  bool FDetaching = false;
};

// The Interactor property of a control.
class TZtInteractorSlot {
public:
  TZtControlInteraction* Get() const { return FInteractor; }
  void Set(IZtControl* Control, TZtControlInteraction* Value);

private:
  TZtControlInteraction* FInteractor = nullptr;
};

// ---- scroll bars -------------------------------------------------------------------------------

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle : uint8_t { bsNone, bsSingle };

// The scroll information of one window scroll bar. The largest position is Max - Page + 1
// (Max with no page).
struct TZtScrollInfo {
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Page = 0;
  int32_t Pos = 0;
  int32_t TrackPos = 0;
  bool operator==(const TZtScrollInfo&) const = default;
};

// Parts of TZtScrollInfo a call sets or reads.
enum : uint32_t {
  SIF_RANGE = 0x01,
  SIF_PAGE = 0x02,
  SIF_POS = 0x04,
  SIF_DISABLENOSCROLL = 0x08, // an unneeded bar is disabled instead of removed
  SIF_TRACKPOS = 0x10,
  SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS
};

// A window scroll bar as the window keeps it: the scroll information, and whether the bar is
// shown and enabled. Qt bars are driven from it.
struct TZtWindowScrollBar {
  TZtScrollInfo Info;
  bool Visible = false;
  bool Enabled = false;
};

int ScrollInfoMaxPosition(const TZtScrollInfo& Info);
// A bar is needed when its range is longer than its page.
bool ScrollInfoNeeded(const TZtScrollInfo& Info);
// Sets the parts named by Mask (the page clamped to the range, the position to the range's
// positions) and shows, disables or removes the bar as the window would.
void SetWindowScrollInfo(TZtWindowScrollBar& Bar, const TZtScrollInfo& Info, uint32_t Mask);

// The window side of a scrolling control, as its bar controllers see it.
class IZtScrollBarOwner {
public:
  virtual TScrollStyle ScrollBars() const = 0;
  // False while the control has no window: nothing is sent, reads give 0.
  virtual bool HandleAllocated() const = 0;
  virtual void SetScrollInfo(TScrollBarKind Bar, const TZtScrollInfo& Info, uint32_t Mask,
                             bool Redraw) = 0;
  virtual TZtScrollInfo GetScrollInfo(TScrollBarKind Bar) const = 0;

protected:
  ~IZtScrollBarOwner() = default;
};

// The model of one window scroll bar of a scrolling control.
class TScrollBarController {
public:
  TScrollBarController(IZtScrollBarOwner* AOwner, TScrollBarKind AKind);

  TScrollBarKind Direction() const { return FDirection; }
  // The owner shows this bar (its ScrollBars includes it); otherwise position writes, reads and
  // applies do nothing.
  bool Enabled() const;
  int32_t Position() const { return FPosition; }
  // Clamped to Min, then to Max - PageSize + 1, and sent.
  void SetPosition(int32_t Value);
  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value);
  int32_t PageSize() const { return FPageSize; }
  void SetPageSize(int32_t Value);
  bool HiddenIfUnnecessary() const { return FHiddenIfUnnecessary; }
  void SetHiddenIfUnnecessary(bool Value);
  // The page size when positive, else the stored large change.
  int32_t LargeChange() const { return FPageSize > 0 ? FPageSize : FLargeChange; }
  void SetLargeChange(int32_t Value) { FLargeChange = Value; }
  int32_t SmallChange() const { return FSmallChange; }
  void SetSmallChange(int32_t Value) { FSmallChange = Value; }

  // Copies direction, page size, minimum, maximum, position, HiddenIfUnnecessary and both
  // changes, then applies.
  void Assign(const TScrollBarController& Source);
  // Sends range, page and position to the window (negative values as 0).
  void ApplyScrollInfo();
  // Takes position, range and page back from the window.
  void ReadScrollInfo();
  // The thumb messages: the position as the thumb gives it, neither clamped nor sent.
  void StoreThumbPosition(int32_t Value) { FPosition = Value; }
  // Sends position and track position (the thumb track and end of scroll messages).
  void SendPositionAndTrack();
  // The window's 32-bit track position (0 without a window).
  int32_t WindowTrackPosition() const;

private:
  IZtScrollBarOwner* FOwner;
  TScrollBarKind FDirection;
  int32_t FPageSize = 0;
  int32_t FMin = 0;
  int32_t FMax = 0;
  int32_t FPosition = 0;
  bool FHiddenIfUnnecessary = true;
  int32_t FLargeChange = 10;
  int32_t FSmallChange = 1;
};

// The scroll codes of the window's scroll messages.
enum TZtScrollCode : int32_t {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scThumbPosition = 4,
  scThumbTrack = 5,
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8
};

// Which event a scroll message ends in.
enum TZtScrollNotice : uint8_t { snNone, snScrolling, snScrolled };

// Moves the controller as the scroll code asks. MessagePosition is the message's 16-bit thumb
// position; for ranges beyond 16 bits the 32-bit track position is asked from the window.
TZtScrollNotice HandleScrollCode(TScrollBarController& C, int Code, int16_t MessagePosition);

// ---- number format -----------------------------------------------------------------------------

// The number format of the parameter grid: float format, precision and decimal places.
class TZtFloatFormat : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TZtFloatFormat", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Each setter fires OnChange only when the value changes.
  TFloatFormat Format() const { return FFormat; }
  void SetFormat(TFloatFormat Value);
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t Value);
  int32_t DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int32_t Value);
  const TZtNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TZtNotifyEvent Value) { FOnChange = std::move(Value); }

  // Copies the three values; fires OnChange unless Quiet.
  void Assign(const TZtFloatFormat& AFloatFormat, bool Quiet);
  // A TZtFloatFormat is copied (not quietly); any other source is ignored.
  void Assign(const TObject& Source);

private:
  void Change();

  TFloatFormat FFormat = ffGeneral;
  int32_t FPrecision = 10;
  int32_t FDecimalPlaces = 3;
  TZtNotifyEvent FOnChange;
};

} // namespace hulvane
