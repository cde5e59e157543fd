/*
 * Checks the first dimensions and form coefficients of a ship, which are worked out on request
 * from a few inputs, a rule for each coefficient and a set of overrides. A getter returns the
 * rule's value, or the stored one when its override is on, and what it works out is kept for the
 * text block. Setters of computed quantities therefore store a value and turn an override on. The
 * text tests rely on this state, so the order of getters, setters and WriteToFile matters in them.
 * The rest covers the box and framework drawings, rule names, copying and the section area
 * summary.
 */
#include "hullgen/monohull/InitialSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/TestSupport.h"
#include "support/RecordingGraphics.h"

namespace hulvane {
namespace {

// The block of a new object with the given last line.
std::string SizingBlock(const std::string& Overrides) {
  // Every figure and rule read back in BlockIsReadBackByPosition differs from the default, so a
  // value that was not read would show up there. The argument is the whole fourteenth line of the
  // block, key included.
  return "Length=100.0\nVelocity=5.0\nCb=0.7\nCp=0.72\nPMBRatio=0.1\nEntranceRunRatio=0.9\nLCBPercentage=1.5\n"
         "LengthBreadthRatio=7\nBrreadthDepthRatio=1.5\nDraughtDepthRatio=1.6\nCbRule=Ayre\nCmRule=Rule3\n"
         "LCBRule=Tribon Form\n" +
         Overrides + "\n";
}

// The figures chain from Length 120: breadth 120 / 7.6 = 15.789, depth 15.789 / 1.34 = 11.783,
// draught 11.783 / 1.7 = 6.931. Cp is Cb / Cm = 0.77994 / 0.977994, and the volume is Cb times
// length, breadth and draught.
TEST(InitialSizing, DefaultsGiveTheDesignOfTheRules) {
  TInitialSizing S;
  EXPECT_NEAR(15.78947, S.Breadth(), 5e-6);
  EXPECT_NEAR(11.78319, S.Depth(), 5e-6);
  EXPECT_NEAR(6.93129, S.Draught(), 5e-6);
  EXPECT_NEAR(0.179941, S.FroudeNumber(), 5e-7);
  EXPECT_EQ(cbXForm, S.CbRule());
  EXPECT_NEAR(0.779940, S.Cb(), 5e-6);
  EXPECT_NEAR(0.977994, S.Cm(), 5e-6);
  EXPECT_NEAR(0.797490, S.Cp(), 5e-6);
  // The middle body ratio follows from Cb: 2.5997 * 0.77994 - 1.6637 = 0.3639, or 43.67 of the 120
  // length. The other 76.33 is split by entrance over run, 32.948 / 43.382 = 0.7595.
  EXPECT_NEAR(0.363911, S.PMBLengthRatio(), 5e-6);
  EXPECT_NEAR(0.759486, S.EntranceRunRatio(), 5e-6);
  EXPECT_NEAR(43.382, S.LengthRun(), 5e-4);
  EXPECT_NEAR(32.948, S.LengthEntrance(), 1e-3);
  EXPECT_NEAR(10242.93, S.Volume(), 5e-3);
  EXPECT_NEAR(107.033, S.MidshipSectionArea(), 5e-4);
  EXPECT_NEAR(S.LengthRun() + S.PMB() / 2, S.XMid(), 1e-12);
  EXPECT_TRUE(S.Overrides().Empty());
  EXPECT_TRUE(S.Changed());
  const TMaxMin Box = S.Size();
  EXPECT_EQ(0, Box.MinX);
  EXPECT_EQ(120, Box.MaxX);
  EXPECT_NEAR(-S.Breadth() / 2, Box.MinY, 1e-12);
  EXPECT_NEAR(S.Depth(), Box.MaxZ, 1e-12);
}

TEST(InitialSizing, LCBRulesDeliverPercentages) {
  TInitialSizing S;
  EXPECT_EQ(lrGeneric, S.LCBRule());
  EXPECT_NEAR(1.620, S.LCBPercent(), 5e-4);
  // The percentage counts from midlength, positive towards the entrance: 60 + 1.62 * 120 / 100 =
  // 61.944. The -1.0 further down gives 58.8 in the same way.
  EXPECT_NEAR(61.944, S.LCB(), 5e-4);
  S.SetLCBRule(lrTankerBulker);
  EXPECT_NEAR(100 * (0.194 * S.Cp() - 0.135), S.LCBPercent(), 1e-12);
  EXPECT_NEAR(1.9713, S.LCBPercent(), 5e-4);
  S.SetLCBRule(lrXForm);
  EXPECT_EQ(-1.0, S.LCBPercent());
  EXPECT_NEAR(58.8, S.LCB(), 1e-12);
}

TEST(InitialSizing, CoefficientRules) {
  TInitialSizing S;
  // Fn comes from speed and length and not from the rules, so one value taken up front, about
  // 0.17994, serves every case. cbAyre, for example, gives 1.06 - 1.68 * 0.17994 = 0.7577.
  const double Fn = S.FroudeNumber();
  const struct {
    TCbRule Rule;
    double Cb;
  } CbCases[] = {{cbAyre, 1.06 - 1.68 * Fn},
                 {cbOptimal1, 0.14 / Fn * 27.6 / 26},
                 {cbOptimal2, 0.23 / std::pow(Fn, 2.0 / 3) * 27.6 / 26},
                 {cbJensen, -4.22 + 27.8 * std::sqrt(Fn) - 39.1 * Fn + 46.6 * Fn * Fn * Fn}};
  for (const auto& C : CbCases) {
    S.SetCbRule(C.Rule);
    EXPECT_NEAR(C.Cb, S.Cb(), 1e-12) << int(C.Rule);
  }
  // Both Cm rules below take Cb as input, so the Cb rule is put back first and its value read
  // once.
  S.SetCbRule(cbXForm);
  const double Cb = S.Cb();
  S.SetCmRule(cmRule2);
  EXPECT_NEAR(1 / (1 + std::pow(1 - Cb, 3.5)), S.Cm(), 1e-12);
  S.SetCmRule(cmRule3);
  EXPECT_NEAR(1.006 - 0.0056 * std::pow(Cb, -3.56), S.Cm(), 1e-12);
  // No rule limits its input: a standing ship has no Optimal Cb.
  S.SetVelocity(0);
  S.SetCbRule(cbOptimal1);
  // 0.14 / Fn with Fn = 0 is infinity in floating point; the getter passes it on and neither
  // clamps nor throws.
  EXPECT_TRUE(std::isinf(S.Cb()));
}

TEST(InitialSizing, SettingAComputedQuantityTurnsItsOverrideOn) {
  TInitialSizing S;
  const double Cb = S.Cb();
  S.SetCm(0.95);
  // Cm has no override of its own. The setter stores Cp = Cb / 0.95 = 0.8210, and Cm() then gives
  // Cb / Cp.
  EXPECT_EQ((TInitialSizingOverrides{ovCp}), S.Overrides()); // not a Cm override
  EXPECT_NEAR(Cb / 0.95, S.Cp(), 1e-12);
  EXPECT_NEAR(0.95, S.Cm(), 1e-12);
  // With the middle body held at 43.67, a midpoint of 60 leaves 38.165 at either end, so the
  // setter gets there through an entrance run ratio of 1.
  S.SetXMid(60);
  EXPECT_EQ((TInitialSizingOverrides{ovCp, ovEntranceRun}), S.Overrides());
  EXPECT_NEAR(60, S.XMid(), 1e-9);
  S.SetLCB(63);
  EXPECT_NEAR(63, S.LCB(), 1e-12);
  // A negative length raises no error and reads back as 0, but it still turns ovPMB on.
  S.SetPMB(-4);
  EXPECT_EQ(0, S.PMB());
  S.SetCb(0.7);
  EXPECT_EQ((TInitialSizingOverrides{ovCb, ovCp, ovPMB, ovEntranceRun, ovLCB}), S.Overrides());
  EXPECT_EQ(0.7, S.Cb());
  // Dimensions write their ratios.
  S.SetBreadth(20);
  // Length stays 120 and the ratios are formed in turn: 120 / 20, then 20 / 10, then 10 / 4.
  // DraughtDepthRatio is thus depth over draught.
  EXPECT_NEAR(6, S.LengthBreadthRatio(), 1e-12);
  S.SetDepth(10);
  EXPECT_NEAR(2, S.BreadthDepthRatio(), 1e-12);
  S.SetDraught(4);
  EXPECT_NEAR(2.5, S.DraughtDepthRatio(), 1e-12);
  S.SetFroudeNumber(0.2);
  EXPECT_NEAR(0.2, S.FroudeNumber(), 1e-12);
  // Defaults again clear the overrides; the stored coefficients stay.
  S.InitialiseValues();
  EXPECT_TRUE(S.Overrides().Empty());
  std::ostringstream Out;
  // Cb() must not run between InitialiseValues and this write: it would work out the rule's value
  // and replace the stored 0.7.
  S.WriteToFile(Out);
  EXPECT_NE(std::string::npos, Out.str().find("Cb=0.7000000000\n"));
}

TEST(InitialSizing, ParallelMiddleBodyAndTheFramework) {
  TInitialSizing S;
  // Twelve points and sixteen edges are there with or without a middle body. Each frame adds six
  // points and four edges, so two frames give 24 and 24, and one frame 18 and 20. The frames start
  // at points 12 and 18.
  EXPECT_EQ(24, S.Framework().Points().Count());
  EXPECT_EQ(24, S.Framework().Edges().Count());
  const double Xa = S.LengthRun(), Xf = S.LengthRun() + S.PMB();
  ExpectVector({Xa, S.Breadth() / 2, S.Draught()}, S.Framework().Points().GetPoint(15), 1e-9);
  ExpectVector({Xf, 0, S.Depth()}, S.Framework().Points().GetPoint(22), 1e-9);
  ExpectVector({120, S.Breadth() / 2, S.Depth()}, S.Framework().Points().GetPoint(7), 1e-12);
  ExpectVector({0, 0, S.Draught()}, S.Framework().Points().GetPoint(8), 1e-12);
  const TMSegment Side = S.Framework().Edges().GetEdge(21);
  ExpectVector({Xf, S.Breadth() / 2, 0}, Side.P1, 1e-9);
  ExpectVector({Xf, S.Breadth() / 2, S.Depth()}, Side.P2, 1e-9);
  const TMSegment Stern = S.Framework().Edges().GetEdge(12);
  ExpectVector({120, S.Breadth() / 2, 0}, Stern.P1, 1e-12);
  ExpectVector({120, S.Breadth() / 2, S.Depth()}, Stern.P2, 1e-12);
  // An index past either end yields a zero vector or segment and not an exception.
  ExpectVector({}, S.Framework().Points().GetPoint(24), 0);
  ExpectVector({}, S.Framework().Edges().GetEdge(-1).P2, 0);

  // A fine, fast hull: Cb below 0.64 leaves no middle body and one frame at XMid.
  S.SetFroudeNumber(0.3);
  // 1.6637 / 2.5997 = 0.63996 is the Cb at which the ratio 2.5997 * Cb - 1.6637 reaches zero.
  EXPECT_LT(S.Cb(), 1.6637 / 2.5997);
  EXPECT_EQ(0, S.PMB());
  EXPECT_LT(2.5997 * S.Cb() - 1.6637, 0); // the stored ratio stays negative
  EXPECT_EQ(18, S.Framework().Points().Count());
  EXPECT_EQ(20, S.Framework().Edges().Count());
  ExpectVector({S.XMid(), S.Breadth() / 2, 0}, S.Framework().Points().GetPoint(13), 1e-12);
  ExpectVector({}, S.Framework().Points().GetPoint(18), 0);
  EXPECT_NEAR(S.XMid(), S.Framework().Edges().GetEdge(19).P1.X, 1e-12);

  testing::RecordingGraphics View;
  S.Framework().Draw(View, eiNone);
  EXPECT_EQ(18, View.Count(testing::RecordingGraphics::kHandle));
  EXPECT_EQ(20, View.Count(testing::RecordingGraphics::kLine));
  // The box across both sides: 17 lines and one frame of three at XMid.
  testing::RecordingGraphics Box;
  S.Draw(Box);
  EXPECT_EQ(17 + 3, Box.Count(testing::RecordingGraphics::kLine));
  // SetPMB turns the override on, so the length no longer comes from the rule with its negative
  // ratio, and the second frame appears.
  S.SetPMB(10);
  testing::RecordingGraphics WithBody;
  S.Draw(WithBody);
  EXPECT_EQ(17 + 6, WithBody.Count(testing::RecordingGraphics::kLine));
}

TEST(InitialSizing, RulesByDisplayName) {
  TInitialSizing S;
  EXPECT_EQ("Tribon Form", S.CbRuleAsString());
  EXPECT_EQ("Rule1", S.CmRuleAsString());
  EXPECT_EQ("Generic", S.LCBRuleAsString());
  S.SetCbRuleAsString("jensen");
  EXPECT_EQ(cbJensen, S.CbRule());
  // A name that is not in the list leaves the rule as it was and raises no error.
  S.SetCbRuleAsString("Holtrop");
  EXPECT_EQ(cbJensen, S.CbRule());
  S.SetLCBRuleAsString("TANKER/BULK CARRIER");
  EXPECT_EQ(lrTankerBulker, S.LCBRule());
  S.SetCmRuleAsString("rule2");
  EXPECT_EQ(cmRule2, S.CmRule());
  // The old entry shows that the list is emptied before it is filled.
  std::vector<std::string> Names{"old"};
  TInitialSizing::EnumerateCBRule(Names);
  EXPECT_EQ((std::vector<std::string>{"Tribon Form", "Ayre", "Optimal1", "Optimal2", "Jensen"}), Names);
  TInitialSizing::EnumerateCmRule(Names);
  EXPECT_EQ((std::vector<std::string>{"Rule1", "Rule2", "Rule3"}), Names);
  TInitialSizing::EnumerateLCBRule(Names);
  EXPECT_EQ((std::vector<std::string>{"Tribon Form", "Generic", "Tanker/Bulk Carrier"}), Names);
}

TEST(InitialSizing, BlockIsReadBackByPosition) {
  TInitialSizing S;
  // These getters are called for their side effect: WriteToFile prints stored values and does not
  // work them out. Cp() also brings Cb up to date, and the block keeps that 0.77994 although the
  // Cb rule is changed afterwards.
  S.Cp();
  S.LCBPercent();
  S.PMBLengthRatio();
  S.EntranceRunRatio();
  S.SetLCBPercent(2.5);
  S.SetCbRuleAsString("Optimal2");
  std::ostringstream Out;
  S.WriteToFile(Out);
  const std::string Text = Out.str();
  EXPECT_EQ(0u, Text.find("Length=120.0000000000\nVelocity=6.1728000000\nCb=0.77994"));
  EXPECT_NE(std::string::npos, Text.find("\nBrreadthDepthRatio=1.3400000000\n"));
  EXPECT_NE(std::string::npos, Text.find("\nCbRule=Optimal2\nCmRule=Rule1\nLCBRule=Generic\nOverrides=[ovLCB]\n"));
  EXPECT_EQ(14, std::count(Text.begin(), Text.end(), '\n'));

  TInitialSizing R;
  // 1.34 is also the default, so R is moved away from it first; otherwise the check would pass
  // without any reading.
  R.SetBreadthDepthRatio(9);
  std::istringstream In(Text);
  R.ReadFromFile(In);
  EXPECT_EQ(1.34, R.BreadthDepthRatio());
  EXPECT_EQ(cbOptimal2, R.CbRule());
  EXPECT_EQ((TInitialSizingOverrides{ovLCB}), R.Overrides());
  EXPECT_EQ(2.5, R.LCBPercent());
  std::ostringstream Again;
  R.WriteToFile(Again);
  EXPECT_EQ(Text, Again.str());

  // The keys are not looked at; line 14 names the overrides anywhere in it.
  const struct {
    std::string Line;
    TInitialSizingOverrides Expected;
  } Cases[] = {{"Overrides=[ovPMB,ovLCB]", {ovPMB, ovLCB}},
               {"Overrides=[]", {}},
               {"Whatever ovEntranceRun ovCb ovCp", {ovCb, ovCp, ovEntranceRun}},
               {"", {}}};
  for (const auto& C : Cases) {
    TInitialSizing B;
    // Turns ovCb on beforehand, so the cases without it prove that reading replaces the set and
    // does not add to it.
    B.SetCb(0.5);
    std::istringstream Block(SizingBlock(C.Line));
    B.ReadFromFile(Block);
    EXPECT_EQ(C.Expected, B.Overrides()) << C.Line;
    EXPECT_EQ(100, B.Length());
    EXPECT_EQ(1.5, B.BreadthDepthRatio());
    EXPECT_EQ(1.6, B.DraughtDepthRatio());
    EXPECT_EQ(cbAyre, B.CbRule());
    EXPECT_EQ(cmRule3, B.CmRule());
    EXPECT_EQ(lrXForm, B.LCBRule());
  }
}

TEST(InitialSizing, ABadBlockStopsAtTheBadLine) {
  TInitialSizing S;
  std::istringstream Bad("Length=90\nVelocity=7\nCb=x\n");
  ExpectMessage("Unable to convert string to number (x)", [&] { S.ReadFromFile(Bad); });
  // Each line takes effect as it is read, so the two before the bad one stay in the object.
  EXPECT_EQ(90, S.Length());
  EXPECT_EQ(7, S.Velocity());
  std::istringstream Short("Length=80\n");
  // The missing second line is read as empty text, which gives the same conversion error with
  // nothing between the brackets.
  ExpectMessage("Unable to convert string to number ()", [&] { S.ReadFromFile(Short); });
  EXPECT_EQ(80, S.Length());
}

TEST(InitialSizing, SaveToFileWritesTheHeaderAndBlock) {
  TInitialSizing S;
  const auto Path = std::filesystem::temp_directory_path() / "hulvane_initial_sizing_test.txt";
  S.SaveToFile(Path.string());
  const std::string Text = ReadFile(Path);
  std::filesystem::remove(Path);
  EXPECT_EQ(0u, Text.find("[TInitialSizing]\nLength=120.0000000000\n"));
  EXPECT_EQ(15, std::count(Text.begin(), Text.end(), '\n'));
}

TEST(InitialSizing, AssignCopiesInputsNotStoredValues) {
  TInitialSizing A;
  A.SetLength(150);
  A.SetCb(0.6);
  A.SetCmRule(cmRule3);
  // Both flags are cleared, so the true found on B must come from Assign itself and cannot be
  // copied from A.
  A.SetChanged(false);
  TInitialSizing B;
  B.SetChanged(false);
  B.Assign(A);
  EXPECT_EQ(150, B.Length());
  EXPECT_EQ(cmRule3, B.CmRule());
  EXPECT_EQ((TInitialSizingOverrides{ovCb}), B.Overrides());
  EXPECT_TRUE(B.Changed());
  std::ostringstream Out;
  B.WriteToFile(Out);
  EXPECT_NE(std::string::npos, Out.str().find("\nCb=0.0000000000\n")); // the stored value was not copied
}

TEST(InitialSizing, SectionAreaSummaryThroughTheSizingCurve) {
  TInitialSizing S;
  const TSectionAreaSummary A = S.SectionAreaSummary();
  EXPECT_NEAR(S.Cp(), A.Cp, 1e-9);
  // The centre is checked to a hundredth of a length unit, far more loosely than Cp. The volume
  // agrees with Cp * midship area * length = 0.79749 * 107.033 * 120 = 10242.9.
  EXPECT_NEAR(S.LCB(), A.LCB, 1e-2);
  EXPECT_NEAR(S.Volume(), A.Volume, 1e-6 * S.Volume());
  EXPECT_NEAR(S.LengthRun(), A.XPMBAft, 1e-12);
  EXPECT_NEAR(S.LengthRun() + S.PMB(), A.XPMBFwd, 1e-12);
  EXPECT_EQ(120, A.XFwd);
  EXPECT_NEAR(S.MidshipSectionArea(), A.MaxSectionArea, 1e-9);
  EXPECT_NEAR(S.Breadth(), A.Breadth, 1e-12);
  EXPECT_GT(A.CpRun, 0.35);
  EXPECT_LT(A.CpRun, 0.75);
}

} // namespace
} // namespace hulvane
