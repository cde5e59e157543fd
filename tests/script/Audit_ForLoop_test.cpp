// FOR loops whose step cannot move the control variable end with an error instead of running
// the same pass for ever.
#include "script/Scripter.h"

#include "ScriptTestObjects.h"

#include <gtest/gtest.h>

namespace hulvane {
namespace {

using testing::TScriptRun;

TEST(AuditForLoop, AStepLostInRoundingIsAnErrorNotAnEndlessLoop) {
  for (const char* forLine : {"FOR X = 1E16 TO 2E16 STEP 0.5", "FOR X = -1E17 TO -2E17 STEP -1.5"}) {
    TScriptRun run;
    std::string message;
    try {
      run.Run({forLine, "NEXT X"});
    } catch (const EScriptParser& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "FOR loop STEP is too small to change X") << forLine;
  }
  // A step that moves the value still runs to the end, also at a large start.
  TScriptRun run;
  EXPECT_EQ(run.Run({"FOR X = 1E15 TO 1E15 + 1 STEP 0.5", "Record X", "NEXT X"}).size(), 3u);
}

} // namespace
} // namespace hulvane
