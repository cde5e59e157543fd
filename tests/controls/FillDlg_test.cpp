#include "controls/FillDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Geom.h"

namespace hulvane {
namespace {

TDoubleArrayParameterOptions RangeOpts(std::initializer_list<TDoubleArrayParameterOption> L) {
  TDoubleArrayParameterOptions O = 0;
  for (auto o : L) O |= DoubleArrayOption(o);
  return O;
}

TEST(RangeDialogRules, AStartAloneIsASingleValue) {
  const auto V = RangeDialogVerdict("2.5", "", "", false, 0, 0, '.');
  ASSERT_TRUE(V.Ok);
  EXPECT_EQ(V.Parameters.Options, RangeOpts({poStart, poSingle}));
  EXPECT_EQ(V.Parameters.StartValue, 2.5);
}

TEST(RangeDialogRules, ExtentsFillAnEmptyStartAndEnd) {
  const auto V = RangeDialogVerdict("", "", "1", true, 0, 10, '.');
  ASSERT_TRUE(V.Ok);
  EXPECT_EQ(V.Parameters.Options, RangeOpts({poStart, poEnd, poStep, poZero}));
  EXPECT_EQ(V.Parameters.StartValue, 0);
  EXPECT_EQ(V.Parameters.EndValue, 10);
  EXPECT_EQ(V.Parameters.StepValue, 1);
  const auto W = RangeDialogVerdict("2", "", "0,5", true, 0, 10, ',');
  ASSERT_TRUE(W.Ok);
  EXPECT_EQ(W.Parameters.StartValue, 2);
  EXPECT_EQ(W.Parameters.EndValue, 10);
  EXPECT_EQ(W.Parameters.StepValue, 0.5);
  const auto All = RangeDialogVerdict("1", "2", "0.5", true, 0, 10, '.');
  EXPECT_EQ(All.Parameters.Options, RangeOpts({poStart, poEnd, poStep}));
}

TEST(RangeDialogRules, MessagesAndFailedEdits) {
  struct {
    const char *Start, *End, *Step;
    bool Extents;
    const char* Message;
    int Focus;
  } const Cases[] = {
      {"1", "", "1", false, "Please fill out either Start/Single, or all values", -1},
      {"", "", "", false, "Please fill out either Start/Single, or all values", -1},
      {"", "", "", true, "Please fill out Start/Single only, or Step with other values optional", -1},
      {"1", "5", "", true, "Please fill out Start/Single only, or Step with other values optional", -1},
      {"x", "", "", false, "Unable to validate as decimal number", 0},
      {"1", "y", "1", false, "Unable to validate as decimal number", 1},
      {"1", "2", "z", true, "Unable to validate as decimal number", 2},
      {"q", "", "1", true, "Unable to validate as decimal number", 0},
  };
  for (const auto& C : Cases) {
    const auto V = RangeDialogVerdict(C.Start, C.End, C.Step, C.Extents, 0, 10, '.');
    EXPECT_FALSE(V.Ok) << C.Start << "|" << C.End << "|" << C.Step;
    EXPECT_EQ(V.Message, C.Message);
    EXPECT_EQ(V.FocusEdit, C.Focus);
    EXPECT_EQ(V.Parameters.Options, 0);
  }
  const auto Full = RangeDialogVerdict("1", "5", "2", false, 0, 0, '.');
  ASSERT_TRUE(Full.Ok);
  EXPECT_EQ(Full.Parameters.Options, RangeOpts({poStart, poEnd, poStep}));
  EXPECT_EQ(Full.Parameters.EndValue, 5);
}

TEST(FillDialogText, NumbersCaptionAndFill) {
  EXPECT_EQ(DoubleDialogText(1.5, '.'), "1.500");
  EXPECT_EQ(DoubleDialogText(1.5, ','), "1,500");
  EXPECT_EQ(FillDialogText(-2.25, '.'), "-2.250");
  TRPoints Points;
  EXPECT_EQ(FillDialogCaption(Points), "RPoints");
  Points.Add(std::make_unique<TRPoint>());
  Points.Add(std::make_unique<TRPoint>());
  FillPointsCoordinate(Points, ccZ, 3.5);
  EXPECT_EQ(Points[0]->Z, 3.5);
  EXPECT_EQ(Points[1]->Z, 3.5);
  EXPECT_EQ(Points[1]->X, 0);
  FillPointsCoordinate(Points, ccR, 9); // not a fill coordinate
  EXPECT_EQ(Points[0]->R, 1);
}

} // namespace
} // namespace hulvane
