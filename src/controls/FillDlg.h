#pragma once
// The display-free half of the small code-built dialogs: the texts they show numbers in, filling
// one coordinate of a point list, and the rules by which the range dialog's OK turns its three
// texts into value-sequence parameters.
#include <string>
#include <string_view>

#include "foundation/Geom.h"
#include "foundation/ValueLists.h"

namespace hulvane {

// What the fill dialog answers: whether it was confirmed, and the coordinate and value chosen.
struct TFillInfo {
  bool Ok = false;
  TCoordComponent Coord = ccX;
  double Value = 0;
};

// The number dialog's text of a value: fixed notation, 10 digits, 3 decimals, the given separator.
std::string DoubleDialogText(double Value, char DecimalSeparator);
// The fill dialog's text of a value: three decimals, the given separator.
std::string FillDialogText(double Value, char DecimalSeparator);
// The caption the fill dialog names a point list by: its class name without the first letter.
std::string FillDialogCaption(const TRPoints& Points);
// Sets the coordinate (ccX, ccY or ccZ; others change nothing) of every point to the value.
void FillPointsCoordinate(TRPoints& Points, TCoordComponent Coord, double Value);

// What the range dialog's OK comes to.
struct TRangeDialogVerdict {
  bool Ok = false;                   // the dialog closes with OK and these parameters
  TDoubleArrayParameters Parameters; // cleared unless Ok
  std::string Message;               // the error box to show when not Ok
  int FocusEdit = -1;                // 0 start, 1 end, 2 step: the edit that failed to validate
};

// The OK rules over the start (or single value), end and step texts, with the extents when the
// dialog has them. Texts are typed numbers (the given decimal separator or ".").
TRangeDialogVerdict RangeDialogVerdict(std::string_view StartText, std::string_view EndText,
                                       std::string_view StepText, bool HasExtents,
                                       double ExtentsMin, double ExtentsMax,
                                       char DecimalSeparator);

} // namespace hulvane
