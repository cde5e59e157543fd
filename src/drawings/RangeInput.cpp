/*
 * Sorts the three texts into a single value, a sequence or invalid input, and spreads a lone step
 * over the extent. CommitStep ties the parts together: UpdateOption classifies the texts,
 * StepOnlyFill writes the ends of a lone step, and the filled texts are classified once more. Both
 * rely on Multiples, so a step accepted by one can also be filled in by the other. No state is
 * kept between calls.
 */
#include "drawings/RangeInput.h"

#include <climits>
#include <cmath>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

std::optional<double> Value(const std::string& AText) {
  if (Trim(AText).empty()) return std::nullopt;
  double Result = 0;
  if (!TryTextToFloat(AText, Result) || !std::isfinite(Result)) return std::nullopt;
  return Result;
}

bool Empty(const std::string& AText) { return Trim(AText).empty(); }

// The whole multiples of the step enclosing the extent, when they fit a 32-bit integer.
std::optional<std::pair<double, double>> Multiples(double AStep, const TRangeExtent& AExtent) {
  // Written as a negation so that a NaN step is refused too.
  if (!AExtent.HasRange || !(AStep > 0)) return std::nullopt;
  // A step of 2.5 over 1 to 11 gives the multiples 0 and 5, so the ends are 0 and 12.5.
  const double Low = std::floor(AExtent.Min / AStep), High = std::ceil(AExtent.Max / AStep);
  if (!std::isfinite(Low) || !std::isfinite(High) || std::fabs(Low) > INT_MAX || std::fabs(High) > INT_MAX)
    return std::nullopt;
  return std::make_pair(Low * AStep, High * AStep);
}

std::string Fixed(double AValue, char ADecimalSeparator) {
  std::string Text = FormatWithDecimalPoint("%0.3f", AValue);
  for (char& C : Text)
    if (C == '.') C = ADecimalSeparator;
  return Text;
}

} // namespace

TRangeClassification UpdateOption(const std::string& AStart, const std::string& AEnd, const std::string& AStep,
                                  const TRangeExtent& AExtent) {
  const std::optional<double> Start = Value(AStart), End = Value(AEnd), Step = Value(AStep);
  TRangeClassification Result;
  // Empty is asked, not just for a missing value: "5" with an unreadable End is invalid, not a
  // single value.
  if (Start && Empty(AEnd) && Empty(AStep)) {
    Result.Option = roSingleValue;
    Result.StartValue = *Start;
  } else if (Step && Empty(AStart) && Empty(AEnd) && AExtent.HasRange) {
    // StartValue and EndValue stay 0 here; CommitStep obtains them by filling the texts.
    if (Multiples(*Step, AExtent)) {
      Result.Option = roSequence;
      Result.StepValue = *Step;
    }
  } else if (Start && End && Step) {
    Result.Option = roSequence;
    Result.StartValue = *Start;
    Result.EndValue = *End;
    Result.StepValue = *Step;
  }
  return Result;
}

std::optional<TRangeFill> StepOnlyFill(double AStep, const TRangeExtent& AExtent, char ADecimalSeparator) {
  const auto Ends = Multiples(AStep, AExtent);
  if (!Ends) return std::nullopt;
  return TRangeFill{Fixed(Ends->first, ADecimalSeparator), Fixed(Ends->second, ADecimalSeparator)};
}

TRangeCommit CommitStep(const std::string& AStart, const std::string& AEnd, const std::string& AStep,
                        const TRangeExtent& AExtent, char ADecimalSeparator) {
  TRangeCommit Result{AStart, AEnd, AStep, UpdateOption(AStart, AEnd, AStep, AExtent)};
  if (Result.Classification.OkEnabled() && Empty(AStart) && Empty(AEnd)) {
    if (const auto Fill = StepOnlyFill(Result.Classification.StepValue, AExtent, ADecimalSeparator)) {
      Result.Start = Fill->Start;
      Result.End = Fill->End;
      // Reading the filled texts back makes the values agree with the three decimals shown.
      Result.Classification = UpdateOption(Result.Start, Result.End, Result.Step, AExtent);
    }
  }
  return Result;
}

} // namespace hulvane
