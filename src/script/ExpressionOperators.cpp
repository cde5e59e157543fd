/*
 * Tables that give the expression parser each operator's binding strength, message text and width.
 * The parser compares strengths to order evaluation and advances by the width.
 */
#include "script/ExpressionOperators.h"

namespace hulvane {

// Strengths must stay even: the parser climbs from level 0 in steps of 2 and consumes an operator
// only where its strength equals the level.
int OperatorStrength(TExprOperator Op) {
  switch (Op) {
  case xoAdd: case xoSubtract: return 2;
  case xoMultiply: case xoDivide: return 4;
  case xoPower: return 6;
  case xoGreater: case xoLess: case xoAnd: case xoOr: case xoXor: return 8;
  case xoNot: return 10;
  case xoEqual: case xoNotEqual: return 12;
  default: return 0;
  }
}

const char* OperatorText(TExprOperator Op) {
  switch (Op) {
  case xoAdd: return "+";
  case xoSubtract: return "-";
  case xoMultiply: return "*";
  case xoDivide: return "\\";
  case xoPower: return "^";
  case xoGreater: return ">";
  case xoLess: return "<";
  case xoAnd: return "AND";
  case xoOr: return "OR";
  case xoXor: return "XOR";
  case xoNot: return "NOT";
  case xoEqual: return "=";
  case xoNotEqual: return "<>";
  default: return "";
  }
}

size_t OperatorLength(TExprOperator Op) {
  switch (Op) {
  case xoNotEqual: case xoOr: return 2;
  case xoAnd: case xoXor: case xoNot: return 3;
  default: return 1;
  }
}

} // namespace hulvane
