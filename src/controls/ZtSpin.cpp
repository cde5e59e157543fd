/*
 * Supplies the rules behind a spin edit and a validating edit: formatting and parsing values,
 * button zones, drag steps and character filters. TZtSpinModel keeps no separate current number;
 * its text is the value, which Value parses and SetValue writes back clamped and formatted. Steps
 * and drags read a base value, call SetValue and then Commit, which raises OnChange. A drag needs
 * ButtonDown first, to store the base and decide whether OnChange may fire, and ButtonUp last, to
 * allow it again.
 */
#include "controls/ZtSpin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

bool SpinIsSignOrDigit(char32_t Ch) { return Ch == U'+' || Ch == U'-' || (Ch >= U'0' && Ch <= U'9'); }

bool SpinIsDecimalMark(char32_t Ch, char DecimalSeparator) {
  // The cast keeps a separator above 127 from being sign-extended where char is signed, which
  // would match no character.
  return Ch == U'.' || Ch == static_cast<unsigned char>(DecimalSeparator);
}

// The code points of a UTF-8 text; a byte that starts no valid sequence counts as itself.
std::vector<char32_t> SpinCodePoints(std::string_view Text) {
  std::vector<char32_t> Result;
  for (size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    int More = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text is taken as single bytes, so the loop below stays
    // inside the text.
    if (i + More >= Text.size())
      More = 0;
    // The mask strips the length bits of the lead byte: C3 A9 gives 3, then (3 << 6) | 0x29 =
    // 0xE9.
    char32_t Cp = More == 0 ? c : c & (0x3F >> More);
    for (int k = 1; k <= More; ++k) Cp = (Cp << 6) | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
    Result.push_back(Cp);
    i += 1 + More;
  }
  return Result;
}

} // namespace

// ---- value rules -------------------------------------------------------------------------------

double SpinClamp(double Value, double MinValue, double MaxValue) {
  // A NaN fails the comparisons below and comes back unchanged, so SpinValueText tests for it
  // after clamping.
  if (MinValue == MaxValue)
    return Value;
  if (Value < MinValue)
    return MinValue;
  if (Value > MaxValue)
    return MaxValue;
  return Value;
}

std::string SpinValueText(double Value, double MinValue, double MaxValue, TZtSpinType SpinType,
                          int Precision, char DecimalSeparator) {
  double V = SpinClamp(Value, MinValue, MaxValue);
  if (!std::isfinite(V))
    V = 0;
  if (SpinType == spInteger) {
    const double R = std::nearbyint(V); // ties to even
    return FloatToStrF(R, ffFixed, 18, 0);
  }
  std::string Text = FloatToStrF(V, ffFixed, 7, std::clamp(Precision, 0, 18));
  if (DecimalSeparator != '.')
    std::replace(Text.begin(), Text.end(), '.', DecimalSeparator);
  return Text;
}

double SpinTypeIncrement(TZtSpinType SpinType, double Increment) {
  return SpinType == spInteger && std::isfinite(Increment) ? std::nearbyint(Increment) : Increment;
}

std::vector<TZtSpinStepItem> SpinStepMenuItems(TZtSpinType SpinType) {
  std::vector<TZtSpinStepItem> Items;
  if (SpinType == spFloat)
    Items = {{"0.001", -3}, {"0.010", -2}, {"0.100", -1}, {"-", 0}};
  Items.push_back({"1", 0});
  Items.push_back({"10", 1});
  Items.push_back({"100", 2});
  return Items;
}

bool SpinStepItemChecked(double Increment, const TZtSpinStepItem& Item) {
  // The separator shares the tag 0 with "1" and has to be ruled out by its caption. An increment
  // of 5 has the logarithm 0.7, which rounds to 1 and checks "10".
  if (Item.Caption == "-" || !(Increment > 0) || !std::isfinite(Increment))
    return false;
  return std::nearbyint(std::log10(Increment)) == Item.Tag;
}

void ApplySpinStepItem(int Tag, double& Increment, int& Precision) {
  // Without the added decimals a small step would be rounded away in the text, which holds the
  // value: 1.00 plus 0.001 would stay 1.00.
  Increment = std::pow(10.0, Tag);
  if (Tag < 0 && Precision < -Tag)
    Precision = -Tag;
}

// ---- spin button -------------------------------------------------------------------------------

TZtSpinButtonLayout SpinButtonLayout(int Width, int Height, bool EnableDragging) {
  const int H2 = Height / 2;
  TZtSpinButtonLayout L;
  if (EnableDragging) {
    L.Upper = {0, 0, Width, H2 - 1};
    L.Lower = {0, H2 + 1, Width, Height};
    L.HasBand = true;
    L.BandTop = H2 - 1;
  } else {
    L.Upper = {0, 0, Width, H2};
    L.Lower = {0, H2, Width, Height};
  }
  return L;
}

int SpinButtonPressPart(int Y, int Height, bool EnableDragging) {
  const int H2 = Height / 2;
  // The drag zone is wider than the drawn band: for a height of 20, rows 7 to 12 answer ztCentre
  // while the band covers rows 9 and 10.
  const int D = EnableDragging ? 3 : 0;
  if (Y < H2 - D)
    return ztTop;
  if (Y > H2 + D)
    return ztBottom;
  if (Y >= H2 - 3 && Y < H2 + D)
    return ztCentre;
  return -1;
}

int SpinButtonHotPart(int X, int Y, int Width, int Height, bool EnableDragging) {
  if (X < 0 || X > Width)
    return -1;
  const int H2 = Height / 2;
  const int D = EnableDragging ? 3 : 0;
  if (Y < H2 - D)
    return ztTop;
  if (Y >= H2 + D)
    return ztBottom;
  return ztCentre;
}

int SpinDragWrap(int ScreenY, int ScreenHeight, int& MouseDist) {
  // Both target rows lie one inside the rows that trigger a wrap, so the moved cursor does not
  // wrap straight back. On a screen 1080 high, row 0 leads to row 1078 and adds 1080 to MouseDist.
  if (ScreenY <= 0) {
    MouseDist += ScreenHeight;
    return ScreenHeight - 2;
  }
  if (ScreenY >= ScreenHeight - 1) {
    MouseDist -= ScreenHeight;
    return 1;
  }
  return ScreenY;
}

int SpinDragIncrement(int MouseDist, int StartY, int Y, int PixelPerInc) {
  if (PixelPerInc <= 0)
    PixelPerInc = 1;
  // With 4 pixels per step, 30 pixels up give 7 steps, and fewer than 4 pixels either way give
  // none.
  return (MouseDist + StartY - Y) / PixelPerInc; // C++ division truncates towards zero
}

// ---- the spin edit's value ---------------------------------------------------------------------

TZtSpinModel::TZtSpinModel() : FDecimalSeparator(UserDecimalSeparator()) {}

double TZtSpinModel::Value() {
  double V = 0;
  // Reading can rewrite the text: with a range of 5 to 10, an unreadable text becomes 5, since
  // SetValue clamps the zero. A readable number outside the range is returned as typed.
  if (!TryTypedNumber(FText, FDecimalSeparator, V)) {
    SetValue(0);
    if (!TryTypedNumber(FText, FDecimalSeparator, V))
      V = 0;
  }
  SetEditChanged(false);
  return V;
}

int32_t TZtSpinModel::ValueI() {
  const double V = std::nearbyint(Value());
  // The negated test also catches NaN. Both limits are checked before the cast, which is undefined
  // for a double outside the range.
  if (!(V > std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (V >= std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(V);
}

void TZtSpinModel::SetValue(double AValue) {
  const std::string T =
      SpinValueText(AValue, FMinValue, FMaxValue, FSpinType, FPrecision, FDecimalSeparator);
  if (T != FText)
    WriteText(T);
}

void TZtSpinModel::WriteText(const std::string& AText) {
  FText = AText;
  if (OnTextWritten)
    OnTextWritten(FText);
}

void TZtSpinModel::SetPrecision(int AValue) {
  FPrecision = AValue;
  // The flag is restored and not simply set, because ButtonDown may have switched it off for a
  // running drag. SetValue raises no OnChange itself; the flag holds back a Commit made from a
  // text handler.
  const bool Allowed = FChangeEventAllowed;
  FChangeEventAllowed = false;
  SetValue(Value());
  FChangeEventAllowed = Allowed;
}

void TZtSpinModel::SetSpinType(TZtSpinType AValue) {
  FSpinType = AValue;
  FIncrement = SpinTypeIncrement(FSpinType, FIncrement);
  SetValue(Value());
}

void TZtSpinModel::SetEditChanged(bool AValue) {
  if (AValue == FEditChanged)
    return;
  FEditChanged = AValue;
  if (OnPendingChanged)
    OnPendingChanged(FEditChanged);
}

void TZtSpinModel::StepUp() {
  if (FReadOnly) {
    Beep();
    return;
  }
  // The base is the text as it stands, so a typed number not yet committed is included. Commit
  // runs even when the range leaves the value where it was.
  SetValue(Value() + FIncrement);
  Commit();
}

void TZtSpinModel::StepDown() {
  if (FReadOnly) {
    Beep();
    return;
  }
  SetValue(Value() - FIncrement);
  Commit();
}

void TZtSpinModel::Commit() {
  if (OnChange && FChangeEventAllowed)
    OnChange();
  SetEditChanged(false);
}

void TZtSpinModel::Enter() {
  // This has to be tested before Value is called, since reading clears the pending state.
  if (!FEditChanged)
    return;
  const double V = Value();
  WriteText(SpinValueText(V, FMinValue, FMaxValue, FSpinType, FPrecision, FDecimalSeparator));
  Commit();
}

void TZtSpinModel::Exit() {
  const double V = Value();
  // A value inside the range keeps the text as typed; it is not reformatted here.
  if (SpinClamp(V, FMinValue, FMaxValue) != V)
    SetValue(V);
}

void TZtSpinModel::TextTyped(const std::string& AText, bool KeyPressed, std::string KeyText) {
  FText = AText;
  if (KeyPressed && AText != KeyText)
    SetEditChanged(true);
}

void TZtSpinModel::ButtonDown(bool Left) {
  FSavedValue = Value();
  // With ChangeWhileDragging off, commits stay silent until the release. That holds for any
  // button, while the begin event is for the left one.
  FChangeEventAllowed = FChangeWhileDragging;
  if (Left) {
    FSpinChanging = true;
    if (OnSpinBeginChange)
      OnSpinBeginChange();
  }
}

void TZtSpinModel::ButtonUp() {
  FSavedValue = Value();
  // OnChange has to be allowed again before the Commit below, or the change held back during the
  // drag would not be reported.
  FChangeEventAllowed = true;
  if (!FChangeWhileDragging)
    Commit();
  if (FSpinChanging) {
    if (OnSpinEndChange)
      OnSpinEndChange();
    FSpinChanging = false;
  }
}

void TZtSpinModel::DragIncrement(int Inc) {
  // Inc counts from the press, so repeated calls do not add up: from 10 with an increment of 0.5,
  // 3 steps give 11.5 and 2 steps then give 11.
  const double NewValue = FSavedValue + Inc * FIncrement;
  if (NewValue != Value()) {
    SetValue(NewValue);
    Commit();
  }
}

// ---- character filters and text acceptance ----------------------------------------------------

bool SpinCharAllowed(TZtSpinType SpinType, char32_t Ch, bool EditorEnabled, char DecimalSeparator) {
  // Only single characters are judged, not their order, so "1-2" passes here and is left to the
  // number parsing.
  const bool Allowed =
      SpinIsSignOrDigit(Ch) || (SpinType == spFloat && SpinIsDecimalMark(Ch, DecimalSeparator));
  if (Ch >= 32 || Ch == KeyEnter) {
    if (!Allowed)
      return false;
    return EditorEnabled;
  }
  if (Ch == KeyBackspace)
    return EditorEnabled;
  return true;
}

bool EditCharAllowed(TZtEditFormat Format, char32_t Ch, char DecimalSeparator) {
  if (Format == efAllCharacters)
    return true;
  if (Ch >= 32 || Ch == KeyEnter)
    return SpinIsSignOrDigit(Ch) ||
           (Format == efDecimalNumbers && SpinIsDecimalMark(Ch, DecimalSeparator));
  return true;
}

bool PasteAllowed(std::string_view Text, const std::function<bool(char32_t)>& Filter) {
  // Judging code points and not bytes gives the filter whole characters, as in typing. An empty
  // text passes.
  for (char32_t Ch : SpinCodePoints(Text))
    if (!Filter(Ch))
      return false;
  return true;
}

bool EditTextAccepted(TZtEditFormat Format, std::string_view Text, bool AllowEmpty,
                      char DecimalSeparator) {
  if (Text.empty())
    return AllowEmpty;
  double V = 0;
  switch (Format) {
  case efNumbers:
    // Exact whole numbers only, so that Number never fails on a text that was accepted.
    return TryTypedNumber(Text, DecimalSeparator, V) && std::isfinite(V) && V == std::floor(V) &&
           V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max();
  case efDecimalNumbers:
    return TryTypedNumber(Text, DecimalSeparator, V);
  default:
    return true;
  }
}

std::string EditValidateMessage(TZtEditFormat Format) {
  switch (Format) {
  case efNumbers:
    return "Unable to validate as number (integer)";
  case efDecimalNumbers:
    return "Unable to validate as decimal number";
  default:
    return "Unable to validate";
  }
}

double EditTextNumber(std::string_view Text, char DecimalSeparator) {
  double V = 0;
  // The text is trimmed here but not in EditTextAccepted.
  if (!TryTypedNumber(Trim(Text), DecimalSeparator, V))
    throw Exception("Unable to convert text to number");
  return V;
}

} // namespace hulvane
