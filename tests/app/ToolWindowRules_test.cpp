/*
 * Checks the rules behind the calculator, the message list, the macro editor and the tuft scale
 * sliders without opening their windows. Calculate works on a document, a history and an output,
 * so its fixture supplies a document host inside a settings scope and a collector for the written
 * lines. The remaining tests call text and number functions directly and need no fixture.
 */
#include "app/DocumentHost.h"
#include "app/HulvaneSettings.h"
#include "app/ToolWindowRules.h"

#include "AppFixtures.h"
#include "foundation/Console.h"
#include "kernel/CurveAnalysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

// Keeps the lines written to it.
class TLineCollector : public IConsoleInterface {
public:
  void Writeln(const std::string& S) override { Lines.push_back(S); }
  // Write stores its text as an entry of its own, so a line written in pieces would show up as
  // several entries.
  void Write(const std::string& S) override { Lines.push_back(S); }
  void Clear() override { Lines.clear(); }
  std::vector<std::string> Lines;
};

class CalculatorRulesTest : public TAppFolderTest {
protected:
  // The base set-up comes first and the settings scope is in place before the host is made, so the
  // host is created under the test's own settings file.
  void SetUp() override {
    TAppFolderTest::SetUp();
    Scope = std::make_unique<THulvaneSettingsScope>(PathOf("calculator.settings"));
    Host = std::make_unique<TDocumentHost>(nullptr);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp. The resets have to be explicit, because the
    // members would otherwise be destroyed only after the base TearDown has run.
    Host.reset();
    Scope.reset();
    TAppFolderTest::TearDown();
  }
  std::unique_ptr<THulvaneSettingsScope> Scope;
  std::unique_ptr<TDocumentHost> Host;
  TLineCollector Output;
  std::vector<std::string> History;
};

TEST_F(CalculatorRulesTest, WithoutADocumentTheCalculatorIsUnavailable) {
  Calculate(nullptr, "2*3", History, Output);
  EXPECT_EQ(Output.Lines, std::vector<std::string>{"calculator unavailable"});
  EXPECT_TRUE(History.empty());
}

TEST_F(CalculatorRulesTest, AnExpressionWritesItsValueAndJoinsTheHistoryOnce) {
  Calculate(&Host->Document(), "2*3", History, Output);
  Calculate(&Host->Document(), "1/4", History, Output);
  EXPECT_EQ(Output.Lines, (std::vector<std::string>{"2*3 = 6", "1/4 = 0.25"}));
  EXPECT_EQ(History, (std::vector<std::string>{"2*3", "1/4"}));
  // The same expression in other letters is written again but remembered once.
  Calculate(&Host->Document(), "pi*2", History, Output);
  Calculate(&Host->Document(), "PI*2", History, Output);
  EXPECT_EQ(Output.Lines.size(), 4u);
  EXPECT_EQ(History.size(), 3u);
}

TEST_F(CalculatorRulesTest, AFailingExpressionWritesNothingAndKeepsTheHistory) {
  Calculate(&Host->Document(), "2*3", History, Output);
  // The three cases are a missing operand, an unknown name and an open bracket. Output and History
  // already hold the good 2*3, so the comparisons show that a failure neither adds to them nor
  // clears them.
  for (const char* Bad : {"2*", "undefinedname+1", "(1"}) {
    EXPECT_ANY_THROW(Calculate(&Host->Document(), Bad, History, Output)) << Bad;
    EXPECT_EQ(Output.Lines, std::vector<std::string>{"2*3 = 6"}) << Bad;
    EXPECT_EQ(History, std::vector<std::string>{"2*3"}) << Bad;
  }
}

TEST(MessageJumpTarget, ReadsTheFileAndLineOfAMessage) {
  struct TCase {
    const char* Message;
    bool Jumps;
    const char* File;
    int Line;
  };
  // A jump needs a positive whole number in brackets directly followed by a colon, and a file name
  // before it. In "b (1).cmd(3):" the bracket around 1 is followed by a dot, so it stays part of
  // the name and the line is 3. Blanks before the name and around the number are dropped.
  // 99999999999 does not fit a 32-bit int and gives no jump.
  const TCase Cases[] = {
      {"Error: /m/a.cmd(12): Command not found x", true, "/m/a.cmd", 12},
      {"Warning:   b (1).cmd(3): odd", true, "b (1).cmd", 3},
      {"Message: x.cmd( 7 ): spaced", true, "x.cmd", 7},
      {"Error: a line without the mark", false, "", 0},
      {"Error: /m/a.cmd(12) Command", false, "", 0},
      {"Error: /m/a.cmd(x1): not a number", false, "", 0},
      {"Error: /m/a.cmd(): empty", false, "", 0},
      {"Error: /m/a.cmd(0): no line 0", false, "", 0},
      {"Error: /m/a.cmd(-2): negative", false, "", 0},
      {"Error: /m/a.cmd(99999999999): too long", false, "", 0},
      {"Error: no bracket): at all", false, "", 0},
      {"no colon at all", false, "", 0},
      {"", false, "", 0},
  };
  for (const TCase& C : Cases) {
    const std::optional<TMessageJump> Jump = MessageJumpTarget(C.Message);
    ASSERT_EQ(Jump.has_value(), C.Jumps) << C.Message;
    // Without a jump there is nothing to read from the optional, and File and Line in the table
    // are only fillers.
    if (!Jump) continue;
    EXPECT_EQ(Jump->FileName, C.File) << C.Message;
    EXPECT_EQ(Jump->Line, C.Line) << C.Message;
  }
  // Only 255 characters after the first colon are read.
  EXPECT_FALSE(MessageJumpTarget("Error: " + std::string(300, 'a') + "(2): far").has_value());
}

TEST(MacroEditorTexts, PanelsAndCaption) {
  EXPECT_EQ(CaretPanelText(1, 1), "   1:   1");
  // Each number fills four places, and a longer one is not cut: 12345 takes five and moves the
  // rest along.
  EXPECT_EQ(CaretPanelText(12345, 7), "12345:   7");
  EXPECT_EQ(ModifiedPanelText(true), "Modified");
  EXPECT_EQ(ModifiedPanelText(false), "");
  EXPECT_EQ(ModePanelText(false), "Insert");
  EXPECT_EQ(ModePanelText(true), "Overwrite");
  EXPECT_EQ(MacroEditorCaption("untitled.cmd"), "Macro Editor - untitled.cmd");
}

TEST(TuftScales, TrackPositionsScalesAndLabels) {
  struct TCase {
    int Position;
    double Scale;
    const char* Label;
  };
  // The scale falls by a factor of ten for every 25 positions, so it is 10 to the power 2 -
  // position / 25. Position 75 gives 10 to the power -1, which is 0.1.
  for (const TCase& C : {TCase{0, 100, "100.00"}, {25, 10, "10.00"}, {50, 1, "1.00"}, {75, 0.1, "0.10"},
                         {100, 0.01, "0.01"}}) {
    // The tolerance is a share of the scale, so 0.01 is tested as strictly as 100.
    EXPECT_NEAR(SliderToFactorDescending(C.Position), C.Scale, C.Scale * 1e-9) << C.Position;
    EXPECT_EQ(TuftScaleText(SliderToFactorDescending(C.Position)), C.Label) << C.Position;
    EXPECT_EQ(FactorToSliderDescending(C.Scale), C.Position) << C.Scale;
  }
  // Scales beyond the slider's range stop at its ends: 0.005 is below 0.01 and gives 100, 500 is
  // above 100 and gives 0.
  EXPECT_EQ(FactorToSliderDescending(0.005), 100);
  EXPECT_EQ(FactorToSliderDescending(500), 0);
  // Three significant digits, then two decimals.
  EXPECT_EQ(TuftScaleText(1.23456), "1.23");
  // 12345 is first rounded to 12300. 0.0456 already has three significant digits, and only the two
  // decimals turn it into 0.05.
  EXPECT_EQ(TuftScaleText(12345), "12300.00");
  EXPECT_EQ(TuftScaleText(0.0456), "0.05");
  EXPECT_EQ(TuftScaleText(0), "0.00");
}

} // namespace
} // namespace hulvane::testing
