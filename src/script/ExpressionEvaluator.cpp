#include "script/ExpressionEvaluator.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

#include "script/ExpressionOperators.h"
#include "script/FloatChecks.h"
#include "script/NumberText.h"

namespace hulvane {

namespace {

// The table order decides which function an index computes.
constexpr std::array<std::string_view, 20> FunctionNames = {
    "SIN",  "COS",  "TAN",     "ARCSIN",  "ARCCOS",  "ARCTAN", "LOG10", "LN", "EXP",  "SINH",
    "COSH", "TANH", "ARCSINH", "ARCCOSH", "ARCTANH", "SQRT",   "PI",    "SGN", "TRUE", "FALSE"};

double ComputeFunction(size_t Index, double X) {
  switch (Index) {
  case 0: return std::sin(X);
  case 1: return std::cos(X);
  case 2: return std::tan(X);
  case 3: return std::asin(X);
  case 4: return std::acos(X);
  case 5: return std::atan(X);
  case 6: return std::log10(X);
  case 7: return std::log(X);
  case 8: return std::exp(X);
  case 9: return std::sinh(X);
  case 10: return std::cosh(X);
  case 11: return std::tanh(X);
  case 12: return std::asinh(X);
  case 13: return std::acosh(X);
  case 14: return std::atanh(X);
  case 15: return std::sqrt(X);
  case 16: return 3.141592653589793;
  case 17: return X > 0 ? 1.0 : (X < 0 ? -1.0 : 0.0);
  case 18: return 1.0;
  default: return 0.0;
  }
}

class TEvaluator {
public:
  TEvaluator(const std::string& AText, const TIdentifierCallback& ACallback, void* AInstance)
      : FText(AText), FCallback(ACallback), FInstance(AInstance) {}

  // Evaluates the text between Begin and End as a formula of its own.
  double EvaluateRange(size_t Begin, size_t End) {
    if (Begin >= End) throw EExpressionError("No expression to evaluate");
    // Groups recurse; a bound keeps absurd nesting from exhausting the stack.
    if (FDepth >= MaxDepth) throw EExpressionError("Expression is nested too deeply");
    size_t SavedPos = FPos, SavedEnd = FEnd;
    FPos = Begin;
    FEnd = End;
    ++FDepth;
    std::optional<double> Value = Level(0, std::nullopt);
    --FDepth;
    FPos = SavedPos;
    FEnd = SavedEnd;
    return Value ? *Value : 0.0;
  }

private:
  struct TItem {
    TExprOperator Op = xoNone; // xoNone: an operand from Begin to End
    size_t Begin = 0, End = 0;
  };

  const std::string& FText;
  const TIdentifierCallback& FCallback;
  void* FInstance;
  size_t FPos = 0, FEnd = 0;
  int FDepth = 0;
  static constexpr int MaxDepth = 200;

  // The operator at P, xoNone when there is none. A sign after a number's exponent letter (1E-5)
  // belongs to the number.
  TExprOperator OperatorAt(size_t P, size_t OperandBegin) const {
    switch (FText[P]) {
    case '+':
    case '-':
      if (IsExponentSign(FText, P, OperandBegin, FEnd)) return xoNone;
      return FText[P] == '+' ? xoAdd : xoSubtract;
    case '*': return xoMultiply;
    case '/': return xoDivide;
    case '=': return xoEqual;
    case '>': return xoGreater;
    case '^': return xoPower;
    case '<': return P + 1 < FEnd && FText[P + 1] == '>' ? xoNotEqual : xoLess;
    default: return xoNone;
    }
  }

  // The next item from FPos, without consuming it; Op and Begin = End = FPos at the end.
  TItem Peek() const {
    TItem Item;
    Item.Begin = Item.End = FPos;
    if (FPos >= FEnd) return Item;
    if (TExprOperator Op = OperatorAt(FPos, FPos); Op != xoNone) {
      Item.Op = Op;
      Item.End = FPos + OperatorLength(Op);
      return Item;
    }
    int Depth = 0;
    size_t P = FPos;
    for (; P < FEnd; ++P) {
      char C = FText[P];
      if (C == '(') ++Depth;
      else if (C == ')') {
        if (--Depth < 0) throw EExpressionError("Mismatch with bracket pairs");
      } else if (Depth == 0 && OperatorAt(P, FPos) != xoNone) break;
    }
    if (Depth != 0) throw EExpressionError("Mismatch with bracket pairs");
    Item.End = P;
    return Item;
  }

  bool AtEnd() const { return FPos >= FEnd; }

  // Evaluation by binding strength: an operator of the level's strength becomes pending, a
  // stronger one takes the value so far (or the operand before it) into a deeper level, a weaker
  // one ends the level.
  std::optional<double> Level(int ALevel, std::optional<double> Left) {
    std::optional<double> Value = Left;
    TExprOperator Pending = xoNone;
    while (!AtEnd()) {
      TItem Item = Peek();
      if (Item.Op == xoNone) {
        FPos = Item.End;
        double Operand = Climb(ALevel, OperandValue(Item.Begin, Item.End));
        Value = Pending != xoNone ? Apply(Pending, Value.value_or(0.0), Operand) : Operand;
        Pending = xoNone;
      } else if (Pending == xoNone) {
        int S = OperatorStrength(Item.Op);
        if (S > ALevel) {
          Value = Level(ALevel + 2, Value);
        } else if (S < ALevel) {
          return Value;
        } else {
          FPos = Item.End;
          Pending = Item.Op;
        }
      } else {
        if (Item.Op != xoSubtract)
          throw EExpressionError(std::string("Error don't know how to handle second operator ") +
                                 OperatorText(Item.Op));
        // A minus after another operator negates only the operand that follows it.
        FPos = Item.End;
        TItem Next = Peek();
        if (AtEnd()) throw EExpressionError("No expression to evaluate");
        if (Next.Op != xoNone)
          throw EExpressionError(std::string("Error don't know how to handle second operator ") +
                                 OperatorText(Next.Op));
        FPos = Next.End;
        double Operand = Climb(ALevel, -OperandValue(Next.Begin, Next.End));
        Value = Apply(Pending, Value.value_or(0.0), Operand);
        Pending = xoNone;
      }
    }
    // An operator with nothing after it has no right operand.
    if (Pending != xoNone) throw EExpressionError("No expression to evaluate");
    return Value;
  }

  // When the operator after an operand binds more strongly than the level, the operand and
  // everything binding more strongly are evaluated first.
  double Climb(int ALevel, double Operand) {
    if (AtEnd()) return Operand;
    TItem Next = Peek();
    if (Next.Op != xoNone && OperatorStrength(Next.Op) > ALevel)
      return Level(ALevel + 2, Operand).value_or(Operand);
    return Operand;
  }

  static double Apply(TExprOperator Op, double L, double R) {
    switch (Op) {
    case xoAdd: return CheckFloatResult(L + R);
    case xoSubtract: return CheckFloatResult(L - R);
    case xoMultiply: return CheckFloatResult(L * R);
    case xoDivide: return FloatDivide(L, R);
    case xoPower: return CheckFloatResult(std::pow(L, R));
    case xoGreater: return L > R ? 1.0 : 0.0;
    case xoLess: return L < R ? 1.0 : 0.0;
    case xoEqual: return L == R ? 1.0 : 0.0;
    case xoNotEqual: return L != R ? 1.0 : 0.0;
    default: return 0.0;
    }
  }

  // The position of the ")" matching the "(" at Open, or npos.
  size_t MatchingBracket(size_t Open, size_t End) const {
    int Depth = 0;
    for (size_t P = Open; P < End; ++P) {
      if (FText[P] == '(') ++Depth;
      else if (FText[P] == ')' && --Depth == 0) return P;
    }
    return std::string::npos;
  }

  double OperandValue(size_t Begin, size_t End) {
    std::string_view Operand = std::string_view(FText).substr(Begin, End - Begin);
    // A group is evaluated as a value of its own.
    if (Operand.front() == '(' && MatchingBracket(Begin, End) == End - 1)
      return EvaluateRange(Begin + 1, End - 1);
    if (Operand.front() != 'E' && IsNumberText(Operand)) {
      double Value = 0;
      auto [Ptr, Ec] = std::from_chars(Operand.data(), Operand.data() + Operand.size(), Value);
      if (Ec != std::errc() || Ptr != Operand.data() + Operand.size())
        throw EExpressionError("Get the programmer, Error in maths.parser.getargument. Sums=" +
                               std::string(Operand) + " Floating point overflow");
      return Value;
    }
    // A function or a name: the name part is the text before "(" when the operand ends with ")".
    size_t NameEnd = End;
    size_t Open = Operand.find('(');
    if (Open != std::string_view::npos && Open > 0 && Operand.back() == ')') NameEnd = Begin + Open;
    std::string Name = FText.substr(Begin, NameEnd - Begin);
    double Argument = NameEnd < End ? EvaluateRange(NameEnd, End) : 0.0;
    // Names are matched whole, so SINH is the hyperbolic sine and PITCH is a name of its own.
    for (size_t I = 0; I < FunctionNames.size(); ++I)
      if (Name == FunctionNames[I]) return CheckFloatResult(ComputeFunction(I, Argument));
    if (!FCallback)
      throw EExpressionFunctionNotFound("Unknown function - " + std::string(Operand));
    return FCallback(FInstance, Name, Argument);
  }
};

} // namespace

double EvaluateExpression(std::string_view Text, const TIdentifierCallback& Callback,
                          void* Instance) {
  std::string Prepared;
  Prepared.reserve(Text.size());
  for (char C : Text)
    if (C != ' ') Prepared += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  if (Prepared.empty()) throw EExpressionError("No expression to evaluate");
  TEvaluator Evaluator(Prepared, Callback, Instance);
  return Evaluator.EvaluateRange(0, Prepared.size());
}

} // namespace hulvane
