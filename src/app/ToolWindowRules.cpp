/*
 * Small rules behind the tool windows, kept as plain functions over strings, numbers and
 * interfaces, so none of them touches a widget. Calculate runs one expression and updates the
 * caller's history. MessageJumpTarget picks a file name and line out of message text. The
 * remaining functions format short texts. No state is kept between calls.
 */
#include "app/ToolWindowRules.h"

#include <cmath>
#include <cstdlib>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

void Calculate(TGeometryInterface* ADocument, const std::string& AExpression, std::vector<std::string>& AHistory,
               IConsoleInterface& AOutput) {
  if (ADocument == nullptr) {
    AOutput.Writeln(CalculatorUnavailable);
    return;
  }
  // Raises before anything is written or remembered.
  const double Value = ADocument->Evaluate(AExpression);
  AOutput.Writeln(AExpression + " = " + FloatToStr(Value));
  const std::string Upper = UpperCase(AExpression);
  // The comparison ignores case but the history keeps the first spelling: after "2*Lpp",
  // evaluating "2*LPP" writes its result and adds nothing.
  for (const std::string& Item : AHistory)
    if (UpperCase(Item) == Upper) return;
  AHistory.push_back(AExpression);
}

std::optional<TMessageJump> MessageJumpTarget(const std::string& AMessage) {
  const size_t Colon = AMessage.find(':');
  if (Colon == std::string::npos) return std::nullopt;
  // "Error: hull.cmd(12): bad" gives Text "hull.cmd(12): bad", Close 11, Open 8, Number "12" and
  // file name "hull.cmd".
  const std::string Text = Trim(std::string_view(AMessage).substr(Colon + 1, 255));
  const size_t Close = Text.find("):");
  if (Close == std::string::npos) return std::nullopt;
  // Searching backwards from Close keeps parentheses inside a file name: "a(1).cmd(7):" yields
  // "a(1).cmd" and 7.
  const size_t Open = Text.rfind('(', Close);
  if (Open == std::string::npos) return std::nullopt;
  const std::string Number = Trim(std::string_view(Text).substr(Open + 1, Close - Open - 1));
  // Nine digits at most fit an int, so atoi below cannot overflow.
  if (Number.empty() || Number.size() > 9) return std::nullopt;
  for (const char C : Number)
    if (C < '0' || C > '9') return std::nullopt;
  // Lines count from 1: no line 0 to jump to.
  const int Line = std::atoi(Number.c_str());
  if (Line < 1) return std::nullopt;
  return TMessageJump{Text.substr(0, Open), Line};
}

std::string CaretPanelText(int ALine, int AColumn) { return Format("%4d:%4d", ALine, AColumn); }

std::string ModifiedPanelText(bool AModified) { return AModified ? "Modified" : ""; }

std::string ModePanelText(bool AOverwrite) { return AOverwrite ? "Overwrite" : "Insert"; }

std::string MacroEditorCaption(const std::string& AShortName) { return "Macro Editor - " + AShortName; }

std::string TuftScaleText(double AScale) {
  double Rounded = AScale;
  // Zero has no logarithm, and infinities and NaN have no digits to round; these go to the
  // formatter unchanged.
  if (std::isfinite(AScale) && AScale != 0) {
    // Step is the value of the third significant digit: 1234.5 has exponent 3, so Step is 10 and
    // the result is 1230.
    const double Step = std::pow(10.0, std::floor(std::log10(std::fabs(AScale))) - 2);
    Rounded = std::round(AScale / Step) * Step;
  }
  return FloatToStrFixed(Rounded, 2);
}

} // namespace hulvane
