#pragma once
// The display-free half of the spin edit, the validating edit and the combo box: the value rules
// of a spin edit (clamping, the text of a value, steps, integer rounding, drag increments, the
// step menu), the geometry and hit zones of the spin button, the character filters and the
// acceptance of a typed text. The Qt half (controls/ui/ZtSpin.h) routes its widgets' keys, mouse
// and text changes through these.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ScreenGeometry.h"

namespace hulvane {

enum TZtSpinType : uint8_t { spFloat, spInteger };
// The parts of the spin button: the upper and lower halves and the drag band between them.
enum TZtButtons : uint8_t { ztTop, ztBottom, ztCentre };
using TZtSpinState = uint8_t; // bit n for the n-th TZtButtons
constexpr TZtSpinState SpinPart(TZtButtons B) { return static_cast<TZtSpinState>(1u << B); }

// ---- value rules -------------------------------------------------------------------------------

// Equal bounds mean no range; otherwise the value is clamped into it.
double SpinClamp(double Value, double MinValue, double MaxValue);
// The text a spin edit shows for a value: for spInteger the clamped value rounded half to even,
// for spFloat the clamped value in fixed notation with 7 significant digits and Precision
// decimals, with the given decimal separator.
std::string SpinValueText(double Value, double MinValue, double MaxValue, TZtSpinType SpinType,
                          int Precision, char DecimalSeparator);
// The increment a spin type keeps: rounded half to even for spInteger.
double SpinTypeIncrement(TZtSpinType SpinType, double Increment);

// One item of the step menu; the separator has the caption "-".
struct TZtSpinStepItem {
  std::string Caption;
  int Tag = 0;
};
// "0.001", "0.010", "0.100", "-" for spFloat, then "1", "10", "100" for both types.
std::vector<TZtSpinStepItem> SpinStepMenuItems(TZtSpinType SpinType);
// An item is checked when the nearest integer of the decimal logarithm of the increment equals
// its tag; no item is checked for an increment that is not positive (it has no logarithm).
bool SpinStepItemChecked(double Increment, const TZtSpinStepItem& Item);
// Choosing an item: the increment becomes 10 to the power of the tag; a negative tag -k raises
// the precision to k when it is smaller.
void ApplySpinStepItem(int Tag, double& Increment, int& Precision);

// ---- spin button -------------------------------------------------------------------------------

constexpr int SpinRepeatFirstDelay = 400; // milliseconds before the first repeated click
constexpr int SpinRepeatInterval = 100;   // milliseconds between later repeated clicks

struct TZtSpinButtonLayout {
  TRect Upper;
  TRect Lower;
  bool HasBand = false; // rows BandTop and BandTop + 1 form the drag band
  int BandTop = 0;
};
TZtSpinButtonLayout SpinButtonLayout(int Width, int Height, bool EnableDragging);
// The part a left press at row Y presses, or -1 for none.
int SpinButtonPressPart(int Y, int Height, bool EnableDragging);
// The part under the mouse while no button is held, or -1 outside 0 <= X <= Width.
int SpinButtonHotPart(int X, int Y, int Width, int Height, bool EnableDragging);
// Wraps the cursor at the screen's top and bottom rows during a drag: answers the screen row the
// cursor is moved to (the same row when it stays) and adds or removes the screen height in
// MouseDist so that the count goes on.
int SpinDragWrap(int ScreenY, int ScreenHeight, int& MouseDist);
// The steps since the drag began: upwards is positive, truncated towards zero.
int SpinDragIncrement(int MouseDist, int StartY, int Y, int PixelPerInc);

// ---- the spin edit's value ---------------------------------------------------------------------

// The value, text and pending-edit state of a spin edit. The text part's text lives here; the Qt
// half shows it (OnTextWritten) and reports typing back (TextTyped).
class TZtSpinModel {
public:
  TZtSpinModel();

  const std::string& Text() const { return FText; }
  // Reading ends a pending edit; a text that is no number is first replaced by the clamped zero.
  double Value();
  int32_t ValueI();
  // Writes the text of the value when it differs; no OnChange, pending state left alone.
  void SetValue(double AValue);
  void SetValueI(int32_t AValue) { SetValue(AValue); }

  double MinValue() const { return FMinValue; }
  void SetMinValue(double AValue) { FMinValue = AValue; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValue) { FMaxValue = AValue; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double AValue) { FIncrement = SpinTypeIncrement(FSpinType, AValue); }
  int Precision() const { return FPrecision; }
  // Rewrites the value with OnChange suppressed.
  void SetPrecision(int AValue);
  TZtSpinType SpinType() const { return FSpinType; }
  // Rounds the increment for spInteger and rewrites the value.
  void SetSpinType(TZtSpinType AValue);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  bool ChangeWhileDragging() const { return FChangeWhileDragging; }
  void SetChangeWhileDragging(bool AValue) { FChangeWhileDragging = AValue; }
  bool EditChanged() const { return FEditChanged; }
  void SetEditChanged(bool AValue);
  bool SpinChanging() const { return FSpinChanging; }
  char DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(char AValue) { FDecimalSeparator = AValue; }

  // Value +/- Increment and the commit notification; a read-only spin edit only beeps.
  void StepUp();
  void StepDown();
  // OnChange when allowed, then the pending state ends.
  void Commit();
  // Enter in the text part: a pending text is replaced by the text of its clamped value and
  // committed.
  void Enter();
  // Focus leaves the control: the value is read and, when it lies outside the range, written
  // clamped; no OnChange.
  void Exit();
  // The user changed the text; it is pending when a key was being applied and the text differs
  // from the text before it.
  void TextTyped(const std::string& AText, bool KeyPressed, std::string KeyText);
  // The spin button was pressed (Left: the left button) or released.
  void ButtonDown(bool Left);
  void ButtonUp();
  // A drag increment of Inc steps since the press.
  void DragIncrement(int Inc);

  std::function<void()> OnChange;
  std::function<void()> OnSpinBeginChange;
  std::function<void()> OnSpinEndChange;
  std::function<void(const std::string&)> OnTextWritten; // the text part must show the text
  std::function<void(bool)> OnPendingChanged;            // the text part recolours

private:
  void WriteText(const std::string& AText);

  std::string FText = "0";
  double FMinValue = 0;
  double FMaxValue = 0;
  double FIncrement = 1;
  int FPrecision = 2;
  TZtSpinType FSpinType = spFloat;
  double FSavedValue = 0;
  bool FReadOnly = false;
  bool FEditChanged = false;
  bool FChangeEventAllowed = true;
  bool FChangeWhileDragging = true;
  bool FSpinChanging = false;
  char FDecimalSeparator;
};

// ---- character filters and text acceptance ----------------------------------------------------

enum TZtEditFormat : uint8_t { efAllCharacters, efNumbers, efDecimalNumbers };

constexpr char32_t KeyBackspace = 8;
constexpr char32_t KeyEnter = 13;

// Whether the spin edit's text part takes a typed character. Control characters other than
// Enter pass; without EditorEnabled printable characters and backspace are refused too.
bool SpinCharAllowed(TZtSpinType SpinType, char32_t Ch, bool EditorEnabled, char DecimalSeparator);
// Whether a validating edit takes a typed character.
bool EditCharAllowed(TZtEditFormat Format, char32_t Ch, char DecimalSeparator);
// A pasted text goes in only when every character of it passes the filter.
bool PasteAllowed(std::string_view Text, const std::function<bool(char32_t)>& Filter);
// Whether a validating edit accepts the text before its own validation event: efNumbers takes
// exact whole numbers of the 32-bit range, efDecimalNumbers any number, efAllCharacters any text;
// an empty text only with AllowEmpty.
bool EditTextAccepted(TZtEditFormat Format, std::string_view Text, bool AllowEmpty,
                      char DecimalSeparator);
// The message a failed validation shows.
std::string EditValidateMessage(TZtEditFormat Format);
// The number of an accepted text (the typed-number rule); raises "Unable to convert text to
// number" for a text that is no number.
double EditTextNumber(std::string_view Text, char DecimalSeparator);

} // namespace hulvane
