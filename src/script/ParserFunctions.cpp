/*
 * Answers the built-in functions from a table that pairs a call pattern with a small function.
 * Evaluate walks the table until a pattern matches the command; the paired function then reads its
 * parameters through F, S or Parameter and hands the result to the command's Return. Table order
 * matters where one name takes several types: Abs(i) stands before Abs(f), so an integer is
 * answered as an integer. Text results are wrapped by Quoted, while Print, CLS and ClassDefinition
 * act on the shared GlobalConsole and return no value.
 */
#include "script/ParserFunctions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/RunTimeType.h"
#include "foundation/ZtWinTools.h"
#include "script/FloatChecks.h"

namespace hulvane {

namespace {

// The index counts from zero and the pointer is dereferenced directly, so a table entry may ask
// only for parameters its pattern names: Columns(si) reads 0 and 1.
const TVariable& Parameter(TCommand& ACommand, int AIndex) {
  return *ACommand.First()->Parameters().GetVariable(AIndex);
}

double F(TCommand& ACommand, int AIndex = 0) { return Parameter(ACommand, AIndex).FloatValue(); }
std::string S(TCommand& ACommand, int AIndex = 0) {
  return Parameter(ACommand, AIndex).StringValue();
}

std::string Quoted(const std::string& AText) { return "\"" + AText + "\""; }

// Functions whose result can leave the domain or range of a double, such as Ln or Exp, answer
// through this check; Pi, Abs(f) and Float(f) call Return directly.
void ReturnFloat(TCommand& ACommand, double AValue) {
  ACommand.Return(CheckFloatResult(AValue));
}

// The nearest integer of the double itself, halves to even; a value no 32-bit integer holds is
// a floating-point fault rather than a wrapped number.
int32_t RoundToInt32(double AValue) {
  // NaN compares false with both bounds below, so without this test it would reach the cast, where
  // its conversion is undefined.
  if (std::isnan(AValue)) throw EMathError("Invalid floating point operation");
  double Rounded = std::nearbyint(AValue); // the default rounding mode: halves to even
  // The bounds are tested after rounding: 2147483647.4 becomes 2147483647 and passes, while
  // 2147483647.5 goes to the even 2147483648 and throws.
  if (Rounded < std::numeric_limits<int32_t>::min() ||
      Rounded > std::numeric_limits<int32_t>::max())
    throw EMathError("Invalid floating point operation");
  return static_cast<int32_t>(Rounded);
}

// Only ASCII letters change and the length stays the same, so a position found in the result is
// valid in the original text too. Print relies on that.
std::string UpperCaseText(std::string AText) {
  for (char& C : AText)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return AText;
}

// Strips blanks and control characters from the front only; trailing ones stay. The unsigned
// comparison keeps bytes above 127, which a signed char would make negative and so strip as well.
std::string TrimLeftText(const std::string& AText) {
  size_t B = 0;
  while (B < AText.size() && static_cast<unsigned char>(AText[B]) <= ' ') ++B;
  return AText.substr(B);
}

struct TFunction {
  const char* Pattern;
  bool Quiet; // a parameter of another type falls through to the next pattern of the name
  // A plain function pointer, so the lambdas in the table cannot capture; everything they need
  // comes from the command or from globals.
  void (*Answer)(TCommand&);
};

// Tried in this order; the first pattern that matches answers.
const TFunction Functions[] = {
    {"Sin(f)", false, [](TCommand& C) { ReturnFloat(C, std::sin(F(C))); }},
    {"Cos(f)", false, [](TCommand& C) { ReturnFloat(C, std::cos(F(C))); }},
    {"Tan(f)", false, [](TCommand& C) { ReturnFloat(C, std::tan(F(C))); }},
    {"ArcSin(f)", false, [](TCommand& C) { ReturnFloat(C, std::asin(F(C))); }},
    {"ArcCos(f)", false, [](TCommand& C) { ReturnFloat(C, std::acos(F(C))); }},
    {"ArcTan(f)", false, [](TCommand& C) { ReturnFloat(C, std::atan(F(C))); }},
    {"Log10(f)", false, [](TCommand& C) { ReturnFloat(C, std::log10(F(C))); }},
    {"Ln(f)", false, [](TCommand& C) { ReturnFloat(C, std::log(F(C))); }},
    {"Exp(f)", false, [](TCommand& C) { ReturnFloat(C, std::exp(F(C))); }},
    {"Sinh(f)", false, [](TCommand& C) { ReturnFloat(C, std::sinh(F(C))); }},
    {"Cosh(f)", false, [](TCommand& C) { ReturnFloat(C, std::cosh(F(C))); }},
    {"Tanh(f)", false, [](TCommand& C) { ReturnFloat(C, std::tanh(F(C))); }},
    {"ArcSinh(f)", false, [](TCommand& C) { ReturnFloat(C, std::asinh(F(C))); }},
    {"ArcCosh(f)", false, [](TCommand& C) { ReturnFloat(C, std::acosh(F(C))); }},
    {"ArcTanh(f)", false, [](TCommand& C) { ReturnFloat(C, std::atanh(F(C))); }},
    {"Sqrt(f)", false, [](TCommand& C) { ReturnFloat(C, std::sqrt(F(C))); }},
    {"Pi", false, [](TCommand& C) { C.Return(3.1415926535897932385); }},
    {"Abs(i)", true,
     [](TCommand& C) {
       // The absolute value of the most negative integer wraps, as 32-bit arithmetic does.
       const int32_t I = Parameter(C, 0).IntValue();
       // Subtracting as unsigned avoids signed overflow, which is undefined: -5 gives 5, and
       // -2147483648 gives the same bit pattern back.
       C.Return(I < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(I)) : I);
     }},
    {"Abs(f)", false, [](TCommand& C) { C.Return(std::fabs(F(C))); }},
    {"Sgn(f)", false,
     [](TCommand& C) {
       const double X = F(C);
       // NaN fails both comparisons and therefore yields 0.
       C.Return(static_cast<int32_t>(X > 0 ? 1 : (X < 0 ? -1 : 0)));
     }},
    {"UCase(s)", false, [](TCommand& C) { C.Return(Quoted(UpperCaseText(S(C)))); }},
    {"Str(i)", true, [](TCommand& C) { C.Return(Quoted(Parameter(C, 0).AsString())); }},
    {"Str(v)", true, [](TCommand& C) { C.Return(Quoted(Parameter(C, 0).AsString())); }},
    {"Str(f)", false, [](TCommand& C) { C.Return(Quoted(Parameter(C, 0).AsString())); }},
    {"Int(f)", false, [](TCommand& C) { C.Return(RoundToInt32(F(C))); }},
    {"Float(s)", true, [](TCommand& C) { ReturnFloat(C, TextToFloat(S(C))); }},
    {"Float(f)", false, [](TCommand& C) { C.Return(F(C)); }},
    {"Trim(s)", false, [](TCommand& C) { C.Return(Quoted(TrimLeftText(S(C)))); }},
    {"NumWords(s)", false, [](TCommand& C) { C.Return(static_cast<int32_t>(WordCount(S(C)))); }},
    {"Words(si)", false,
     [](TCommand& C) {
       const int32_t N = Parameter(C, 1).IntValue();
       // Word numbers count from 1; anything lower answers an empty quoted string without calling
       // ExtractWord.
       C.Return(Quoted(N < 1 ? std::string() : ExtractWord(S(C), N)));
     }},
    {"NumColumns(s)", false,
     [](TCommand& C) { C.Return(static_cast<int32_t>(CommaFieldCount(S(C)))); }},
    {"Columns(si)", false,
     [](TCommand& C) {
       // Fields before the first count as the first, fields beyond the last as the last.
       const int32_t N = Parameter(C, 1).IntValue();
       C.Return(Quoted(Trim(GetCommaField(S(C), N < 1 ? 1 : N))));
     }},
    {"Pos(ss)", false,
     [](TCommand& C) {
       const std::string Sub = S(C, 0), Text = S(C, 1);
       // Searching for an empty string would succeed at offset 0 and report position 1, so that
       // case is turned into "not found" first.
       const size_t P = Sub.empty() ? std::string::npos : Text.find(Sub);
       // Positions count from 1, leaving 0 for "not found": Pos("b", "abc") finds offset 1 and
       // returns 2.
       C.Return(static_cast<int32_t>(P == std::string::npos ? 0 : P + 1));
     }},
    {"null", false, [](TCommand& C) { C.Return(TAlias{}); }},
    {"IMatrix", false, [](TCommand& C) { C.Return(IdentityMatrix); }},
    {"OMatrix", false, [](TCommand& C) { C.Return(ZeroMatrix); }},
    {"TransposeMatrix(m)", false,
     [](TCommand& C) { C.Return(MatrixTranspose(Parameter(C, 0).MatrixValue())); }},
    {"InvertMatrix(m)", false,
     [](TCommand& C) { C.Return(MatrixInverse(Parameter(C, 0).MatrixValue())); }},
    {"ScaleMatrix(f)", false, [](TCommand& C) { C.Return(ScaleMatrix(F(C))); }},
    {"ScaleMatrix(fff)", false,
     [](TCommand& C) { C.Return(ScaleMatrix(F(C, 0), F(C, 1), F(C, 2))); }},
    {"MoveMatrix(fff)", false,
     [](TCommand& C) { C.Return(TranslationMatrix(F(C, 0), F(C, 1), F(C, 2))); }},
    {"MoveMatrix(v)", false,
     [](TCommand& C) { C.Return(TranslationMatrix(Parameter(C, 0).VectorValue())); }},
    {"CLS", false,
     [](TCommand& C) {
       GlobalConsole->Clear();
       C.Return();
     }},
    {"ClassDefinition(c)", false,
     [](TCommand& C) {
       // A null instance prints nothing, yet the command is still answered below.
       if (const TObject* Object = Parameter(C, 0).Instance())
         for (const std::string& Line : ClassDefinition(Object->ClassType()))
           GlobalConsole->Writeln(Line);
       C.Return();
     }},
};

// "Print *": the text after the word PRINT of the command as rebuilt from its (pre-evaluated)
// parts goes to the console whole.
void Print(TCommand& ACommand) {
  const std::string Text = ACommand.ParsedCommand();
  std::string Upper = UpperCaseText(Text);
  size_t P = Upper.find("PRINT");
  // The word is searched for in the upper-case copy but the text is cut from the original, so the
  // output keeps its case: "Print Abc" is found at 0, cut at 5 and trimmed to "Abc".
  GlobalConsole->Writeln(Trim(P == std::string::npos ? Text : Text.substr(P + 5)));
  ACommand.Return();
}

} // namespace

std::vector<std::string> BuiltInFunctionPatterns() {
  std::vector<std::string> Patterns;
  // Only a pattern equal to its direct predecessor is dropped; Abs(i) and Abs(f) differ as text
  // and are both listed.
  for (const TFunction& Function : Functions)
    if (Patterns.empty() || Patterns.back() != Function.Pattern) Patterns.push_back(Function.Pattern);
  Patterns.push_back("Print *");
  return Patterns;
}

void TParserFunctions::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  // Functions are tried for single commands only. Any other format ends here, whether or not
  // "Print *" matched.
  if (ACommand.Format() != cfSingle) {
    if (ACommand.Match("Print *", true)) Print(ACommand);
    return;
  }
  for (const TFunction& Function : Functions) {
    // The second argument is the reverse of Quiet: Abs(i) passes false, so a float moves on to
    // Abs(f), which passes true as the last pattern of that name.
    if (ACommand.Match(Function.Pattern, !Function.Quiet)) {
      Function.Answer(ACommand);
      return;
    }
    // A match that returned false may still have left the command processed; later patterns must
    // not answer it a second time.
    if (ACommand.Processed()) return;
  }
}

} // namespace hulvane
