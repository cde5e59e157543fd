/*
 * Checks how the start, end and step texts of a range input become an option with numbers. The
 * first test sends the texts through UpdateOption, which classifies them. The second sends them
 * through CommitStep, which can also fill in a start and end text around the extent. The last test
 * passes committed values on to a contour set, so that the filled limits and the stations made
 * from them are checked together. The tests share the two constant extents below.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "drawings/RangeInput.h"
#include "kernel/Contours.h"

using namespace hulvane;

namespace {

// With this extent a step alone is invalid, because there is nothing to spread it across; a typed
// start or a complete triple still works.
const TRangeExtent NoExtent{};
const TRangeExtent Hull{true, -1.37, 12.2};

struct ClassifyCase {
  const char* Name;
  std::string Start, End, Step;
  TRangeExtent Extent;
  TRangeOption Option;
  double StartValue, EndValue, StepValue;
};

TEST(RangeInput, ClassifiesTheCommittedTexts) {
  const ClassifyCase Cases[] = {
      {"comma start alone", "2,5", "", "", NoExtent, roSingleValue, 2.5, 0, 0},
      {"point start alone", "-3.25", "", "", Hull, roSingleValue, -3.25, 0, 0},
      {"blank end and step count as empty", "4", "  ", " ", NoExtent, roSingleValue, 4, 0, 0},
      {"step alone over an extent", "", "", "0,5", Hull, roSequence, 0, 0, 0.5},
      {"step alone without an extent", "", "", "0.5", NoExtent, roInvalid, 0, 0, 0},
      {"all three", "1", "5,5", "0.5", NoExtent, roSequence, 1, 5.5, 0.5},
      {"all three over an extent", "1", "5", "2", Hull, roSequence, 1, 5, 2},
      {"start and end without step", "1", "5", "", Hull, roInvalid, 0, 0, 0},
      {"end alone", "", "5", "", Hull, roInvalid, 0, 0, 0},
      {"nothing", "", "", "", Hull, roInvalid, 0, 0, 0},
      {"unreadable start", "2.5.1", "", "", Hull, roInvalid, 0, 0, 0},
      {"unreadable step among three", "1", "5", "x", Hull, roInvalid, 0, 0, 0},
      {"start and step without end", "1", "", "0.5", Hull, roInvalid, 0, 0, 0},
      // A step alone is spread across the extent by dividing by it: one that cannot be spread
      // keeps OK disabled.
      {"zero step alone", "", "", "0", Hull, roInvalid, 0, 0, 0},
      {"negative step alone", "", "", "-0.5", Hull, roInvalid, 0, 0, 0},
      {"step too small for the extent", "", "", "1e-12", Hull, roInvalid, 0, 0, 0},
      {"extent too large for the step", "", "", "1", TRangeExtent{true, -1e300, 1e300}, roInvalid, 0, 0, 0},
      {"overflowing number", "1e999", "", "", Hull, roInvalid, 0, 0, 0},
  };
  for (const ClassifyCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRangeClassification R = UpdateOption(C.Start, C.End, C.Step, C.Extent);
    EXPECT_EQ(R.Option, C.Option);
    EXPECT_EQ(R.OkEnabled(), C.Option != roInvalid);
    // An invalid case expects three zeros, even where some texts were readable. A step alone also
    // leaves start and end at 0 here, since filling them is the work of CommitStep.
    EXPECT_DOUBLE_EQ(R.StartValue, C.StartValue);
    EXPECT_DOUBLE_EQ(R.EndValue, C.EndValue);
    EXPECT_DOUBLE_EQ(R.StepValue, C.StepValue);
  }
}

struct CommitCase {
  const char* Name;
  std::string Start, End, Step;
  TRangeExtent Extent;
  char Separator;
  std::string FilledStart, FilledEnd;
  bool Ok;
};

// The filled texts have three decimals and use the given separator. For step 0.3 over 1 to 2 the
// multiples are 3 and 7, giving 0.900 and 2.100.
TEST(RangeInput, CommittingAStepAloneFillsTheEnclosingMultiples) {
  const CommitCase Cases[] = {
      {"half metres over the hull", "", "", "0.5", Hull, '.', "-1.500", "12.500", true},
      {"decimal comma", "", "", "0,5", Hull, ',', "-1,500", "12,500", true},
      {"extent on multiples", "", "", "2", TRangeExtent{true, -4, 6}, '.', "-4.000", "6.000", true},
      {"positive extent", "", "", "0.3", TRangeExtent{true, 1.0, 2.0}, '.', "0.900", "2.100", true},
      // Explicit Start and End survive the commit of Step.
      {"explicit start and end", "1", "5", "0.5", Hull, '.', "1", "5", true},
      {"without extent", "", "", "0.5", NoExtent, '.', "", "", false},
      {"zero step", "", "", "0", Hull, '.', "", "", false},
      {"overflowing multiple", "", "", "1e-300", Hull, '.', "", "", false},
  };
  for (const CommitCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRangeCommit R = CommitStep(C.Start, C.End, C.Step, C.Extent, C.Separator);
    EXPECT_EQ(R.Start, C.FilledStart);
    EXPECT_EQ(R.End, C.FilledEnd);
    // The step text comes back as typed, so "0,5" keeps its comma.
    EXPECT_EQ(R.Step, C.Step);
    EXPECT_EQ(R.Classification.OkEnabled(), C.Ok);
    if (C.Ok) {
      EXPECT_EQ(R.Classification.Option, roSequence);
      EXPECT_NE(R.Classification.StepValue, 0);
    }
  }
}

TEST(RangeInput, AFilledStepGivesTheSequenceAcrossTheExtent) {
  const TRangeCommit R = CommitStep("", "", "0.5", Hull, '.');
  ASSERT_TRUE(R.Classification.OkEnabled());
  TContours Contours;
  TContourIntersections& Stations = Contours.XContours();
  // The third argument is a double and so a step, not a number of intervals: (12.5 + 1.5) / 0.5 is
  // 28 intervals and thus 29 stations.
  Stations.Add(R.Classification.StartValue, R.Classification.EndValue, R.Classification.StepValue);
  // -1.5, -1.0, ... 12.5: 29 stations, every one a multiple of the step, enclosing the extent.
  ASSERT_EQ(Stations.Count(), 29);
  for (int I = 0; I < Stations.Count(); ++I) EXPECT_NEAR(Stations.GetValue(I), -1.5 + 0.5 * I, 1e-12);
  EXPECT_LE(Stations.GetValue(0), Hull.Min);
  EXPECT_GE(Stations.GetValue(Stations.Count() - 1), Hull.Max);
}

} // namespace
