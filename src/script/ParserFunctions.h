#pragma once
// The command language's built-in functions and its console commands, as a parser module. It is
// asked after the variables, so a variable hides a function of the same name. Functions answer
// both typed commands (Sin(0.5)) and calls inside expressions.
//
// String results keep their enclosing double quotes in the result text, so that the text types
// again as a string wherever a result is turned back into text; an expression takes such a result
// as a string without its quotes.
#include <string>
#include <vector>

#include "script/Parser.h"

namespace hulvane {

class TParserFunctions : public TParserModule {
public:
  static constexpr TClassDescriptor ClassInfo{"TParserFunctions", &TParserModule::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TParserModule::Evaluate;

  // A single command is tried against the functions in table order; any other format only
  // against "Print *". A command that matches nothing is left unprocessed.
  void Evaluate(TCommand& ACommand) override;
};

// The functions' patterns in the order they are tried ("Sin(f)", "Str(i)", "Pi"), then "Print *".
std::vector<std::string> BuiltInFunctionPatterns();

} // namespace hulvane
