#pragma once
// What the console, calculator, macro editor and curvature-scaling windows decide without their
// windows: the calculator's line and history, the jump target of a macro run's message line,
// the macro editor's status texts, and the tuft-length labels.
#include <optional>
#include <string>
#include <vector>

namespace hulvane {

class IConsoleInterface;
class TGeometryInterface;

inline constexpr const char* CalculatorUnavailable = "calculator unavailable";

// Evaluates the expression on the document and writes "<expression> = <value>" to AOutput, then
// appends the expression to the history unless an item equals it without regard to case. No
// document: "calculator unavailable" and nothing else. An expression that cannot be evaluated
// raises its error; nothing is written and the history stays.
void Calculate(TGeometryInterface* ADocument, const std::string& AExpression, std::vector<std::string>& AHistory,
               IConsoleInterface& AOutput);

// Where a message line of a macro run points: the text after the first ":" (at most 255
// characters, trimmed) holds the file name, the line number in parentheses and "):". Nothing
// when there is no "):", no "(" before it or no line number of digits from 1 on.
struct TMessageJump {
  std::string FileName;
  int Line = 0; // counted from 1
};
std::optional<TMessageJump> MessageJumpTarget(const std::string& AMessage);

// The macro editor's status panels: caret "%4d:%4d" (line and column from 1), "Modified" or
// empty, "Overwrite" or "Insert".
std::string CaretPanelText(int ALine, int AColumn);
std::string ModifiedPanelText(bool AModified);
std::string ModePanelText(bool AOverwrite);

// The caption of the macro editor for a file's short name.
std::string MacroEditorCaption(const std::string& AShortName);

// A tuft scale as its label shows it: rounded to three significant digits, then fixed with two
// decimals (1 shows as "1.00").
std::string TuftScaleText(double AScale);

} // namespace hulvane
