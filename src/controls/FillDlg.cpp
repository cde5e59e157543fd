/*
 * Formats numbers for small dialogs, sets one coordinate across a point list, and decides what OK
 * in a range dialog amounts to. The two text functions format with a point first and swap in the
 * separator afterwards. The range decision returns early: a lone start text is settled first, then
 * the case with extents, then the case without. Texts are validated before they are converted, and
 * the parameters are filled only after the checks of their branch have passed.
 */
#include "controls/FillDlg.h"

#include <algorithm>

#include "controls/ZtSpin.h"
#include "foundation/Formatting.h"

namespace hulvane {

namespace {

std::string FillWithSeparator(std::string Text, char DecimalSeparator) {
  if (DecimalSeparator != '.')
    std::replace(Text.begin(), Text.end(), '.', DecimalSeparator);
  return Text;
}

} // namespace

std::string DoubleDialogText(double Value, char DecimalSeparator) {
  return FillWithSeparator(FloatToStrF(Value, ffFixed, 10, 3), DecimalSeparator);
}

std::string FillDialogText(double Value, char DecimalSeparator) {
  return FillWithSeparator(Format("%0.3f", Value), DecimalSeparator);
}

std::string FillDialogCaption(const TRPoints& Points) {
  const std::string Name = Points.ClassType().Name;
  // substr(1) throws on an empty string, so an empty name is returned as it is.
  return Name.empty() ? Name : Name.substr(1);
}

void FillPointsCoordinate(TRPoints& Points, TCoordComponent Coord, double Value) {
  if (Coord != ccX && Coord != ccY && Coord != ccZ)
    return;
  for (int i = 0; i < Points.Count(); ++i)
    Points[i]->SetCoord(Coord, Value);
}

TRangeDialogVerdict RangeDialogVerdict(std::string_view StartText, std::string_view EndText,
                                       std::string_view StepText, bool HasExtents,
                                       double ExtentsMin, double ExtentsMax,
                                       char DecimalSeparator) {
  TRangeDialogVerdict V;
  const std::string_view Texts[3] = {StartText, EndText, StepText};
  // A failed validation names its edit and keeps the dialog open.
  auto Valid = [&](int Index, bool EmptyIsValid) {
    if (Texts[Index].empty() && EmptyIsValid)
      return true;
    if (EditTextAccepted(efDecimalNumbers, Texts[Index], false, DecimalSeparator))
      return true;
    V.Message = EditValidateMessage(efDecimalNumbers);
    V.FocusEdit = Index;
    return false;
  };
  auto Number = [&](int Index) { return EditTextNumber(Texts[Index], DecimalSeparator); };

  // A lone start text means a single value even when the dialog has extents, so this test must
  // come before the HasExtents branch.
  if (!StartText.empty() && EndText.empty() && StepText.empty()) {
    if (!Valid(0, true))
      return V;
    V.Parameters.Options = DoubleArrayOption(poStart) | DoubleArrayOption(poSingle);
    V.Parameters.StartValue = Number(0);
    V.Ok = true;
    return V;
  }
  if (HasExtents) {
    if (StepText.empty()) {
      // No single edit is to blame here, so FocusEdit stays -1.
      V.Message = "Please fill out Start/Single only, or Step with other values optional";
      return V;
    }
    // The step is checked first and || stops at the first failure: if step and start are both
    // malformed, FocusEdit becomes 2, not 0.
    if (!Valid(2, false) || !Valid(0, true) || !Valid(1, true))
      return V;
    TDoubleArrayParameters& P = V.Parameters;
    if (StartText.empty()) {
      P.StartValue = ExtentsMin;
      // poZero records that at least one bound came from the extents: with an empty start and end
      // "5", the range runs from ExtentsMin to 5.
      P.Options |= DoubleArrayOption(poZero);
    } else {
      P.StartValue = Number(0);
    }
    if (EndText.empty()) {
      P.EndValue = ExtentsMax;
      P.Options |= DoubleArrayOption(poZero);
    } else {
      P.EndValue = Number(1);
    }
    P.StepValue = Number(2);
    P.Options |= DoubleArrayOption(poStart) | DoubleArrayOption(poEnd) | DoubleArrayOption(poStep);
    V.Ok = true;
    return V;
  }
  if (StartText.empty() || EndText.empty() || StepText.empty()) {
    V.Message = "Please fill out either Start/Single, or all values";
    return V;
  }
  if (!Valid(0, false) || !Valid(1, false) || !Valid(2, false))
    return V;
  V.Parameters.StartValue = Number(0);
  V.Parameters.EndValue = Number(1);
  V.Parameters.StepValue = Number(2);
  V.Parameters.Options =
      DoubleArrayOption(poStart) | DoubleArrayOption(poEnd) | DoubleArrayOption(poStep);
  V.Ok = true;
  return V;
}

} // namespace hulvane
