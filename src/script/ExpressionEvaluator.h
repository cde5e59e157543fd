#pragma once
// A small evaluator of arithmetic formulas over doubles, independent of the command language: no
// typed values, no variables, no processor. Names it does not know are answered by a callback.
// Operators and their binding strengths are those of the command language's expressions:
// "+" "-" 2, "*" "/" 4, "^" 6, ">" "<" 8, "=" "<>" 12 (equal strengths group from the left).
#include <functional>
#include <string>
#include <string_view>

#include "foundation/Exception.h"

namespace hulvane {

class EExpressionError : public Exception {
public:
  using Exception::Exception;
};

class EExpressionFunctionNotFound : public Exception {
public:
  using Exception::Exception;
};

// Supplies the value of a name: Instance is passed through unchanged, Name is upper case, Argument
// is the value of the bracketed text after the name (0 when there is none).
using TIdentifierCallback =
    std::function<double(void* Instance, const std::string& Name, double Argument)>;

// Evaluates a formula. Blanks are ignored and names are case-insensitive. The evaluator keeps no
// state between calls, so a callback may itself evaluate formulas.
double EvaluateExpression(std::string_view Text, const TIdentifierCallback& Callback = {},
                          void* Instance = nullptr);

} // namespace hulvane
