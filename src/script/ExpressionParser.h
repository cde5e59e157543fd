#pragma once
// The expressions of the command language: typed values (integers, floats, Booleans, strings,
// vectors, matrices) combined by operators, with every name, function call and member resolved
// by offering it to a processor as a command line.
//
// Binding strengths (higher binds more tightly; equal strengths group from the left):
//   "+" "-" 2, "*" "/" 4, "^" 6, ">" "<" "AND" "OR" "XOR" 8, "NOT" 10, "=" "<>" 12.
// So comparisons bind more tightly than arithmetic: 1+2>2 is 1 + (2 > 2). There is no "<=" or
// ">=". Outside double quotes, blanks are ignored and letters are upper-cased.
#include <memory>
#include <string>

#include "script/Parser.h"

namespace hulvane {

class TExpressionParser : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TExpressionParser", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TExpressionParser(TCommandProcessor* AProcessor) : FProcessor(AProcessor) {}

  // Evaluates an expression; the caller owns the result. A failure is a vtError variable whose
  // ErrMess holds the message. Raises for an empty expression ("No expression to evaluate"),
  // unbalanced brackets ("Mismatch with bracket pairs"), a missing processor, variable type
  // errors and floating-point faults.
  std::unique_ptr<TVariable> Parse(const std::string& Expression);

  TCommandProcessor* Processor() const { return FProcessor; }

private:
  friend class TExpressionEvaluation;
  TCommandProcessor* FProcessor;
  // Nesting of evaluations in progress (groups, and names whose commands evaluate expressions).
  int FDepth = 0;
};

} // namespace hulvane
