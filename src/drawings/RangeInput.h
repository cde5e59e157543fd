#pragma once
// The rules of the range dialog without its window: what the three committed texts (Start, End,
// Step) and the optional extent of the geometry make of the input, and how a step alone is spread
// across the extent. The dialog's window only shows what these answer.
#include <optional>
#include <string>

namespace hulvane {

enum TRangeOption { roSingleValue, roSequence, roRangeSequence, roInvalid };

struct TRangeExtent {
  bool HasRange = false;
  double Min = 0, Max = 0;
};

struct TRangeClassification {
  TRangeOption Option = roInvalid;
  double StartValue = 0, EndValue = 0, StepValue = 0;
  // OK is enabled (with its modal result) exactly when the input is not invalid.
  bool OkEnabled() const { return Option != roInvalid; }
};

// Classifies the committed texts: Start alone is one value; a Step alone over an extent is a
// sequence across it; Start, End and Step are a sequence; anything else is invalid. Numbers take
// "," or "." as decimal separator; an empty or unreadable text is not a value. A step alone that
// cannot be spread (not above zero, or its multiples of the extent beyond a 32-bit integer) is
// invalid, so OK stays disabled.
TRangeClassification UpdateOption(const std::string& AStart, const std::string& AEnd, const std::string& AStep,
                                  const TRangeExtent& AExtent);

// The Start and End texts a step alone fills in: the whole multiples of the step that enclose the
// extent, written "%0.3f" with the given decimal separator. Nothing when the step cannot be spread.
struct TRangeFill {
  std::string Start, End;
};
std::optional<TRangeFill> StepOnlyFill(double AStep, const TRangeExtent& AExtent, char ADecimalSeparator);

// What committing the Step edit leaves in the three edits and their classification: in the
// step-only case Start and End are filled and the texts classified again.
struct TRangeCommit {
  std::string Start, End, Step;
  TRangeClassification Classification;
};
TRangeCommit CommitStep(const std::string& AStart, const std::string& AEnd, const std::string& AStep,
                        const TRangeExtent& AExtent, char ADecimalSeparator);

} // namespace hulvane
