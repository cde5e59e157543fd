#pragma once
// The operators of the command language's formulas, with their binding strengths and texts: one
// table for the full expression parser and for the numeric formula evaluator (which knows only the
// arithmetic and comparison operators).
#include <cstddef>
#include <cstdint>

namespace hulvane {

enum TExprOperator : uint8_t {
  xoNone, xoAdd, xoSubtract, xoMultiply, xoDivide, xoPower, xoGreater, xoLess,
  xoAnd, xoOr, xoXor, xoNot, xoEqual, xoNotEqual
};

// Binding strength: 2 "+" "-", 4 "*" "/", 6 "^", 8 comparisons and AND, OR, XOR, 10 NOT,
// 12 "=" "<>"; 0 for none.
int OperatorStrength(TExprOperator Op);
// The operator's text in messages; division shows as a backslash.
const char* OperatorText(TExprOperator Op);
// The number of characters the operator takes in the text.
size_t OperatorLength(TExprOperator Op);

} // namespace hulvane
