#pragma once
// Commands for the script access routines of kernel objects: parsed and pre-evaluated on a script
// parser (so that texts such as MoveMatrix(1,0,0) become values), then handed to a routine.
#include "kernel/Curve.h"
#include "script/Scripter.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace hulvane::testing {

// What a routine made of a command.
struct TOutcome {
  bool Changed = false;
  bool Processed = false;
  std::string Error;  // empty without error
  std::string Result; // the result's text, empty without result
};

class TKernelCommands {
public:
  // Parses the line and runs ARoutine on it.
  TOutcome Run(const std::string& ALine, const std::function<bool(TCommand&)>& ARoutine) {
    TCommandInstance command(ALine, &FParser);
    command.Evaluate();
    EXPECT_FALSE(command.HasError()) << ALine << ": " << command.ErrorMessage();
    TOutcome outcome;
    outcome.Changed = ARoutine(command);
    outcome.Processed = command.Processed();
    if (command.HasError())
      outcome.Error = command.ErrorMessage();
    if (command.Result() != nullptr)
      outcome.Result = command.Result()->AsString();
    return outcome;
  }

private:
  TScriptParser FParser;
};

// A command that reads: its answer's text (empty for processed without a value).
struct TReadCase {
  const char* Line;
  const char* Result;
};

// A command that is refused, and its error.
struct TErrorCase {
  const char* Line;
  const char* Error;
};

using TRunLine = std::function<TOutcome(const std::string&)>;

// Each line is processed without error, answers its result and changes nothing.
inline void ExpectReads(const TRunLine& ARun, std::span<const TReadCase> ACases) {
  for (const TReadCase& c : ACases) {
    SCOPED_TRACE(c.Line);
    const TOutcome outcome = ARun(c.Line);
    EXPECT_TRUE(outcome.Processed);
    EXPECT_EQ(outcome.Error, "");
    EXPECT_EQ(outcome.Result, c.Result);
    EXPECT_FALSE(outcome.Changed);
  }
}

// Each line is processed, leaves its error and changes nothing.
inline void ExpectRefusals(const TRunLine& ARun, std::span<const TErrorCase> ACases) {
  for (const TErrorCase& c : ACases) {
    SCOPED_TRACE(c.Line);
    const TOutcome outcome = ARun(c.Line);
    EXPECT_TRUE(outcome.Processed);
    EXPECT_EQ(outcome.Error, c.Error);
    EXPECT_FALSE(outcome.Changed);
  }
}

inline void AddPoints(TPolyline& APolyline, std::initializer_list<TMVector> APoints) {
  for (const TMVector& p : APoints)
    APolyline.Add(p);
}

// "[x,y,z]", as a script prints a vector.
inline std::string VectorText(const TMVector& AVector) {
  return Format("[%g,%g,%g]", AVector.X, AVector.Y, AVector.Z);
}

inline std::string PointAt(const TPolyline& APolyline, int AIndex) {
  return VectorText(PointToVector(*APolyline.GetPoint(AIndex)));
}

} // namespace hulvane::testing
