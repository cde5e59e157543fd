#pragma once
// A minimal processor for the expression and built-in function tests: the variables and the
// built-in functions as its modules, an expression parser for its expressions.
#include <memory>
#include <string>

#include "script/ExpressionParser.h"
#include "script/Parser.h"
#include "script/ParserFunctions.h"

namespace hulvane::testing {

class TExpressionTestProcessor : public TCommandProcessor {
public:
  TExpressionTestProcessor() : FExpressionParser(this) {
    FModules.Include(ParserModuleClass<TVariables>());
    FModules.Include(ParserModuleClass<TParserFunctions>());
    FModules.Initialise();
  }

  using TCommandProcessor::Evaluate;
  std::unique_ptr<TVariable> Evaluate(const std::string& AExpression) override {
    return FExpressionParser.Parse(AExpression);
  }
  void Evaluate(TCommand& ACommand) override { FModules.Evaluate(ACommand); }
  void Evaluate(TObject* ATarget, TCommand& ACommand, bool ReEvaluateTarget) override {
    FModules.Evaluate(ATarget, ACommand, ReEvaluateTarget);
  }

  TVariables& Variables() { return *FModules.Variables(); }

  // A line on the road of a typed command: parsed, pre-evaluated, offered to the modules.
  std::unique_ptr<TCommandInstance> Run(const std::string& ALine) {
    auto Command = std::make_unique<TCommandInstance>(ALine, this);
    if (!Command->Processed()) Command->Evaluate();
    if (!Command->Processed()) Evaluate(*Command);
    return Command;
  }

private:
  TParserModules FModules;
  TExpressionParser FExpressionParser;
};

} // namespace hulvane::testing
