#include "script/ExpressionParser.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "script/ExpressionOperators.h"
#include "script/FloatChecks.h"
#include "script/NumberText.h"

namespace hulvane {

namespace {

using TOwnedVariable = std::unique_ptr<TVariable>;

TOwnedVariable ErrorValue(const std::string& AMessage) {
  auto Value = std::make_unique<TVariable>();
  Value->SetError(AMessage);
  return Value;
}

bool IsError(const TOwnedVariable& AValue) { return AValue && AValue->VarType() == vtError; }

bool IsNumber(const TVariable& AValue) {
  return AValue.VarType() == vtInteger || AValue.VarType() == vtFloat;
}

bool IsIdentifierChar(char C) {
  return C == '.' || std::isalnum(static_cast<unsigned char>(C));
}

int32_t Wrap(int64_t AValue) { return static_cast<int32_t>(static_cast<uint32_t>(AValue)); }

TOwnedVariable Make(double AValue) { return std::make_unique<TVariable>(CheckFloatResult(AValue)); }
TOwnedVariable Make(int32_t AValue) { return std::make_unique<TVariable>(AValue); }
TOwnedVariable Make(bool AValue) { return std::make_unique<TVariable>(AValue); }
TOwnedVariable Make(const TMVector& AValue) { return std::make_unique<TVariable>(AValue); }
TOwnedVariable Make(const TMMatrix& AValue) { return std::make_unique<TVariable>(AValue); }

TMVector Scaled(const TMVector& V, double S) {
  return {CheckFloatResult(V.X * S), CheckFloatResult(V.Y * S), CheckFloatResult(V.Z * S)};
}

TMMatrix Scaled(const TMMatrix& M, double S) {
  TMMatrix Result = MatrixScale(M, S);
  for (double E : Result) CheckFloatResult(E);
  return Result;
}

TOwnedVariable NotApplicable() { return ErrorValue("Operator not Applicable"); }

TOwnedVariable ApplyComparison(TExprOperator Op, double L, double R) {
  switch (Op) {
  case xoEqual: return Make(L == R);
  case xoNotEqual: return Make(L != R);
  case xoGreater: return Make(L > R);
  case xoLess: return Make(L < R);
  default: return nullptr;
  }
}

// An operator applied to a left value (nullptr before the first operand) and a right value.
TOwnedVariable Apply(TExprOperator Op, const TVariable* L, const TVariable& R) {
  const TVariableType RT = R.VarType();
  if (L == nullptr || L->VarType() == vtUnAssigned) {
    if (Op == xoSubtract) {
      if (RT == vtVector) return Make(VectorNegate(R.VectorValue()));
      if (RT == vtMatrix) return Make(MatrixScale(R.MatrixValue(), -1.0));
      if (IsNumber(R)) return Make(-R.FloatValue());
    }
    if (Op == xoNot && RT == vtBoolean) return Make(!R.BoolValue());
    return NotApplicable();
  }
  const TVariableType LT = L->VarType();
  if (LT == vtBoolean && RT == vtBoolean) {
    const bool A = L->BoolValue(), B = R.BoolValue();
    switch (Op) {
    case xoAnd: return Make(A && B);
    case xoOr: return Make(A || B);
    case xoXor: return Make(A != B);
    case xoNot: return Make(!B);
    default: return NotApplicable();
    }
  }
  if (LT == vtInteger && RT == vtInteger) {
    const int64_t A = L->IntValue(), B = R.IntValue();
    switch (Op) {
    case xoAdd: return Make(Wrap(A + B));
    case xoSubtract: return Make(Wrap(A - B));
    case xoMultiply: return Make(Wrap(static_cast<int64_t>(static_cast<uint32_t>(A) *
                                                           static_cast<uint32_t>(B))));
    case xoDivide: return Make(FloatDivide(static_cast<double>(A), static_cast<double>(B)));
    case xoPower: return Make(std::pow(static_cast<double>(A), static_cast<double>(B)));
    default:
      if (TOwnedVariable C = ApplyComparison(Op, static_cast<double>(A), static_cast<double>(B))) return C;
      return NotApplicable();
    }
  }
  if (IsNumber(*L) && IsNumber(R)) {
    const double A = L->FloatValue(), B = R.FloatValue();
    switch (Op) {
    case xoAdd: return Make(A + B);
    case xoSubtract: return Make(A - B);
    case xoMultiply: return Make(A * B);
    case xoDivide: return Make(FloatDivide(A, B));
    case xoPower: return Make(std::pow(A, B));
    default:
      if (TOwnedVariable C = ApplyComparison(Op, A, B)) return C;
      return NotApplicable();
    }
  }
  if (LT == vtVector && RT == vtVector) {
    const TMVector A = L->VectorValue(), B = R.VectorValue();
    switch (Op) {
    case xoAdd: return Make(VectorAdd(A, B));
    case xoSubtract: return Make(VectorSubtract(B, A)); // VectorSubtract(X, Y) is Y - X
    case xoMultiply: return Make(DotProduct(A, B));
    case xoPower: return Make(CrossProduct(A, B)); // CrossProduct(X, Y) is Y x X: here R x L
    default: return NotApplicable();
    }
  }
  if (LT == vtVector && IsNumber(R)) {
    if (Op == xoMultiply) return Make(Scaled(L->VectorValue(), R.FloatValue()));
    if (Op == xoDivide) return Make(Scaled(L->VectorValue(), FloatDivide(1.0, R.FloatValue())));
    return NotApplicable();
  }
  if (IsNumber(*L) && RT == vtVector) {
    if (Op == xoMultiply) return Make(Scaled(R.VectorValue(), L->FloatValue()));
    if (Op == xoDivide) return Make(Scaled(R.VectorValue(), FloatDivide(1.0, L->FloatValue())));
    return NotApplicable();
  }
  if (LT == vtMatrix && RT == vtMatrix) {
    switch (Op) {
    case xoAdd: return Make(MatrixAdd(L->MatrixValue(), R.MatrixValue()));
    case xoSubtract: return Make(MatrixSubtract(L->MatrixValue(), R.MatrixValue()));
    case xoMultiply: return Make(MatrixMultiply(L->MatrixValue(), R.MatrixValue()));
    default: return NotApplicable();
    }
  }
  if (LT == vtMatrix && IsNumber(R)) {
    if (Op == xoMultiply) return Make(Scaled(L->MatrixValue(), R.FloatValue()));
    if (Op == xoDivide) return Make(Scaled(L->MatrixValue(), FloatDivide(1.0, R.FloatValue())));
    return NotApplicable();
  }
  if (IsNumber(*L) && RT == vtMatrix) {
    if (Op == xoMultiply) return Make(Scaled(R.MatrixValue(), L->FloatValue()));
    return NotApplicable();
  }
  if (LT == vtMatrix && RT == vtVector) {
    if (Op == xoMultiply) return Make(TransformPoint(L->MatrixValue(), R.VectorValue()));
    return NotApplicable();
  }
  if (LT == vtString && RT == vtString) {
    const std::string A = L->StringValue(), B = R.StringValue();
    switch (Op) {
    case xoAdd: {
      auto Value = std::make_unique<TVariable>();
      Value->SetStringValue(A + B);
      return Value;
    }
    case xoEqual: return Make(A == B);
    case xoNotEqual: return Make(A != B);
    case xoGreater: return Make(A.compare(B) > 0); // character codes, unsigned
    case xoLess: return Make(A.compare(B) < 0);
    default: return NotApplicable();
    }
  }
  return NotApplicable();
}

} // namespace

// One evaluation of a prepared expression text by binding strength. Sub-expressions (groups,
// vector parts) are ranges of the same text.
class TExpressionEvaluation {
public:
  // AWritten is the text as written (blanks gone, letters as typed), position for position.
  TExpressionEvaluation(TExpressionParser& AParser, const std::string& AText, const std::string& AWritten)
      : FParser(AParser), FText(AText), FWritten(AWritten) {}

  TOwnedVariable EvaluateRange(size_t Begin, size_t End) {
    if (Begin >= End) throw Exception("No expression to evaluate");
    // Groups and the commands of names recurse; a bound keeps absurd nesting from exhausting
    // the stack.
    if (FParser.FDepth >= MaxDepth) throw Exception("Expression is nested too deeply");
    struct TDepth {
      int& Depth;
      explicit TDepth(int& D) : Depth(D) { ++Depth; }
      ~TDepth() { --Depth; }
    } Depth(FParser.FDepth);
    size_t SavedPos = FPos, SavedEnd = FEnd;
    FPos = Begin;
    FEnd = End;
    TOwnedVariable Value = Level(0, nullptr);
    FPos = SavedPos;
    FEnd = SavedEnd;
    return Value;
  }

private:
  static constexpr int MaxDepth = 200;

  struct TItem {
    TExprOperator Op = xoNone; // xoNone: an operand from Begin to End
    size_t Begin = 0, End = 0;
  };

  TExpressionParser& FParser;
  const std::string& FText;
  const std::string& FWritten;
  size_t FPos = 0, FEnd = 0;

  bool AtEnd() const { return FPos >= FEnd; }

  bool KeywordAt(size_t P, std::string_view Keyword) const {
    if (std::string_view(FText).substr(P, Keyword.size()) != Keyword) return false;
    if (P > 0 && IsIdentifierChar(FText[P - 1])) return false;
    // A keyword must be followed by a blank or ")"; one that ends the text is no operator.
    size_t After = P + Keyword.size();
    return After < FEnd && (FText[After] == ' ' || FText[After] == ')');
  }

  // The operator at P (outside quotes and brackets), xoNone when there is none.
  TExprOperator OperatorAt(size_t P, size_t OperandBegin) const {
    switch (FText[P]) {
    case '+': return IsExponentSign(FText, P, OperandBegin, FEnd) ? xoNone : xoAdd;
    case '-':
      // "#-" belongs to a name; a sign after a number's exponent letter (1E-5) to the number.
      if (P > 0 && FText[P - 1] == '#') return xoNone;
      return IsExponentSign(FText, P, OperandBegin, FEnd) ? xoNone : xoSubtract;
    case '*': return xoMultiply;
    case '/': return xoDivide;
    case '=': return xoEqual;
    case '>': return xoGreater;
    case '^': return xoPower;
    case '<': return P + 1 < FEnd && FText[P + 1] == '>' ? xoNotEqual : xoLess;
    case 'A': return KeywordAt(P, "AND") ? xoAnd : xoNone;
    case 'O': return KeywordAt(P, "OR") ? xoOr : xoNone;
    case 'X': return KeywordAt(P, "XOR") ? xoXor : xoNone;
    case 'N': return KeywordAt(P, "NOT") ? xoNot : xoNone;
    default: return xoNone;
    }
  }

  // The next item from FPos, without consuming it. An operand runs to the next operator outside
  // double quotes and brackets; "(" and "[" must be closed by their own kind.
  TItem Peek() const {
    TItem Item;
    Item.Begin = Item.End = FPos;
    if (AtEnd()) return Item;
    if (TExprOperator Op = OperatorAt(FPos, FPos); Op != xoNone) {
      Item.Op = Op;
      Item.End = FPos + OperatorLength(Op);
      return Item;
    }
    std::string Open;
    bool InQuotes = false;
    size_t P = FPos;
    for (; P < FEnd; ++P) {
      const char C = FText[P];
      if (InQuotes) {
        InQuotes = C != '"';
      } else if (C == '"') {
        InQuotes = true;
      } else if (C == '(' || C == '[') {
        Open += C;
      } else if (C == ')' || C == ']') {
        if (Open.empty() || Open.back() != (C == ')' ? '(' : '['))
          throw Exception("Mismatch with bracket pairs");
        Open.pop_back();
      } else if (Open.empty() && P > FPos && OperatorAt(P, FPos) != xoNone) {
        break;
      }
    }
    if (!Open.empty()) throw Exception("Mismatch with bracket pairs");
    Item.End = P;
    return Item;
  }

  // Evaluation by binding strength: an operator of the level's strength becomes pending, a
  // stronger one takes the value so far (or the operand before it) into a deeper level, a weaker
  // one ends the level. An error value ends every level.
  TOwnedVariable Level(int ALevel, TOwnedVariable Left) {
    TOwnedVariable Value = std::move(Left);
    TExprOperator Pending = xoNone;
    while (!AtEnd()) {
      TItem Item = Peek();
      if (Item.Op == xoNone) {
        FPos = Item.End;
        TOwnedVariable Operand = OperandValue(Item.Begin, Item.End);
        if (IsError(Operand)) return Operand;
        Operand = Climb(ALevel, std::move(Operand));
        if (IsError(Operand)) return Operand;
        Value = Pending != xoNone ? Apply(Pending, Value.get(), *Operand) : std::move(Operand);
        Pending = xoNone;
      } else if (Pending == xoNone) {
        const int S = OperatorStrength(Item.Op);
        if (S > ALevel) {
          Value = Level(ALevel + 2, std::move(Value));
        } else if (S < ALevel) {
          return Value;
        } else {
          FPos = Item.End;
          Pending = Item.Op;
        }
      } else {
        // Only "-" and "NOT" may follow another operator; each acts on the operand after it.
        if (Item.Op != xoSubtract && Item.Op != xoNot)
          return ErrorValue(std::string("Error don't know how to handle second operator ") +
                            OperatorText(Item.Op));
        FPos = Item.End;
        TItem Next = Peek();
        // An operator with nothing after it has no right operand: an error value, like any
        // operator that finds no values it applies to.
        if (AtEnd()) return NotApplicable();
        if (Next.Op != xoNone)
          return ErrorValue(std::string("Error don't know how to handle second operator ") +
                            OperatorText(Next.Op));
        FPos = Next.End;
        TOwnedVariable Operand = OperandValue(Next.Begin, Next.End);
        if (IsError(Operand)) return Operand;
        Operand = Apply(Item.Op, nullptr, *Operand);
        if (IsError(Operand)) return Operand;
        Operand = Climb(ALevel, std::move(Operand));
        if (IsError(Operand)) return Operand;
        Value = Apply(Pending, Value.get(), *Operand);
        Pending = xoNone;
      }
      if (IsError(Value)) return Value;
    }
    if (Pending != xoNone) return NotApplicable();
    return Value;
  }

  // When the operator after an operand binds more strongly than the level, the operand and
  // everything binding more strongly are evaluated first.
  TOwnedVariable Climb(int ALevel, TOwnedVariable Operand) {
    if (AtEnd()) return Operand;
    TItem Next = Peek();
    if (Next.Op != xoNone && OperatorStrength(Next.Op) > ALevel) {
      TOwnedVariable Value = Level(ALevel + 2, std::move(Operand));
      return Value ? std::move(Value) : ErrorValue("Operator not Applicable");
    }
    return Operand;
  }

  // The position of the bracket matching the one at Open (outside double quotes), or npos.
  size_t MatchingBracket(size_t Open, size_t End) const {
    int Depth = 0;
    bool InQuotes = false;
    for (size_t P = Open; P < End; ++P) {
      const char C = FText[P];
      if (InQuotes) InQuotes = C != '"';
      else if (C == '"') InQuotes = true;
      else if (C == '(' || C == '[') ++Depth;
      else if ((C == ')' || C == ']') && --Depth == 0) return P;
    }
    return std::string::npos;
  }

  TOwnedVariable OperandValue(size_t Begin, size_t End) {
    const std::string Operand = FText.substr(Begin, End - Begin);
    // Literals: strings, numbers and the Boolean constants, typed from their text.
    if ((Operand.size() >= 2 && Operand.front() == '"' && Operand.back() == '"') ||
        IsNumberText(Operand) || Operand == "TRUE" || Operand == "FALSE")
      return std::make_unique<TVariable>(Operand);
    if (Operand.front() == '[' && Operand.back() == ']' &&
        MatchingBracket(Begin, End) == End - 1) {
      if (TOwnedVariable Vector = VectorLiteral(Begin, End)) return Vector;
    }
    // A group is a value of its own.
    if (Operand.front() == '(' && MatchingBracket(Begin, End) == End - 1)
      return EvaluateRange(Begin + 1, End - 1);
    return CommandValue(Operand, FWritten.substr(Begin, End - Begin));
  }

  // "[a,b,c]" with exactly two commas outside brackets and quotes; nullptr otherwise.
  TOwnedVariable VectorLiteral(size_t Begin, size_t End) {
    size_t Commas[2] = {0, 0};
    int Count = 0, Depth = 0;
    bool InQuotes = false;
    for (size_t P = Begin + 1; P + 1 < End; ++P) {
      const char C = FText[P];
      if (InQuotes) InQuotes = C != '"';
      else if (C == '"') InQuotes = true;
      else if (C == '(' || C == '[') ++Depth;
      else if (C == ')' || C == ']') --Depth;
      else if (C == ',' && Depth == 0) {
        if (Count == 2) return nullptr;
        Commas[Count++] = P;
      }
    }
    if (Count != 2) return nullptr;
    const size_t From[3] = {Begin + 1, Commas[0] + 1, Commas[1] + 1};
    const size_t To[3] = {Commas[0], Commas[1], End - 1};
    double Coordinates[3];
    for (int I = 0; I < 3; ++I) {
      TOwnedVariable Part = EvaluateRange(From[I], To[I]);
      if (!Part || !IsNumber(*Part))
        return ErrorValue(FText.substr(From[I], To[I] - From[I]) +
                          " does not evaluate to a number");
      Coordinates[I] = Part->FloatValue();
    }
    return Make(TMVector{Coordinates[0], Coordinates[1], Coordinates[2]});
  }

  // A name, function call or member: answered by the processor as a command line. AWritten is
  // the operand as written, for messages.
  TOwnedVariable CommandValue(const std::string& AText, const std::string& AWritten) {
    TCommandProcessor* Processor = FParser.FProcessor;
    TCommandInstance Command(AText, Processor);
    if (Command.HasError()) return ErrorValue(Command.ErrorMessage());
    if (Processor == nullptr)
      throw Exception(
          "TExpressionParser.Evaluate - Parser is not assigned, cannot evaluate command");
    Command.Evaluate();
    // Parameters that fail leave their text; only a member error inside them stops the command.
    if (Command.HasError()) return MemberError(Command.ErrorMessage());
    // Asked before the command runs: an error frees its parts.
    const size_t Owner = OwnerLength(Command, AWritten);
    Processor->Evaluate(Command);
    if (Command.HasError())
      return Owner > 0 ? MemberError(Command.ErrorMessage()) : ErrorValue(Command.ErrorMessage());
    if (TVariable* Result = Command.Result()) {
      // The string functions answer quoted texts; as an operand a quoted text is a string
      // without its quotes, as a quoted literal is ("S" + Str(3) is S3).
      if (Result->VarType() == vtString) {
        const std::string Text = Result->StringValue();
        if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
          return std::make_unique<TVariable>(Text);
      }
      auto Value = std::make_unique<TVariable>();
      Value->Assign(*Result);
      return Value;
    }
    if (Owner > 0)
      return MemberError(AWritten.substr(0, Owner) + " has no member " + AWritten.substr(Owner + 1));
    return ErrorValue("Identifier " + AText + " not found");
  }

  static TOwnedVariable MemberError(const std::string& AMessage) {
    auto Value = std::make_unique<TVariable>();
    Value->SetMemberError(AMessage);
    return Value;
  }

  // The length of the owner of a dotted reference whose first name is a variable or an entity
  // (the text before its first full stop outside brackets and quotes); 0 for any other command.
  // Asked as an identifier query, which runs nothing.
  size_t OwnerLength(const TCommandInstance& ACommand, const std::string& AWritten) {
    if (ACommand.Format() != cfDot || ACommand.Count() < 2) return 0;
    std::unique_ptr<TCommandInstance> Query = ACommand.IdentifierQuery();
    FParser.FProcessor->Evaluate(*Query);
    if (Query->HasError() || !Query->Processed()) return 0;
    const TCommandIdentifierQuery Answer = Query->IdentifierQueryAnswer();
    if (Answer != iqVariable && Answer != iqObject) return 0;
    int Depth = 0;
    bool InQuotes = false;
    for (size_t P = 0; P < AWritten.size(); ++P) {
      const char C = AWritten[P];
      if (InQuotes) InQuotes = C != '"';
      else if (C == '"') InQuotes = true;
      else if (C == '(' || C == '[') ++Depth;
      else if (C == ')' || C == ']') --Depth;
      else if (C == '.' && Depth == 0) return P;
    }
    return 0;
  }
};

std::unique_ptr<TVariable> TExpressionParser::Parse(const std::string& Expression) {
  // Outside double quotes blanks go and letters are upper-cased; quoted text stays as written.
  std::string Prepared, Written;
  Prepared.reserve(Expression.size());
  Written.reserve(Expression.size());
  bool InQuotes = false;
  for (char C : Expression) {
    if (C == '"') InQuotes = !InQuotes;
    if (InQuotes || C == '"') Prepared += C;
    else if (C != ' ') Prepared += static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    else continue;
    Written += C;
  }
  if (Prepared.empty()) throw Exception("No expression to evaluate");
  TExpressionEvaluation Evaluation(*this, Prepared, Written);
  TOwnedVariable Value = Evaluation.EvaluateRange(0, Prepared.size());
  return Value ? std::move(Value) : std::make_unique<TVariable>();
}

} // namespace hulvane
