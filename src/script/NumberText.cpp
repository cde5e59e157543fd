/*
 * Tests characters only and converts nothing, so a number too large for a double still passes.
 * Both exponent tests apply the mantissa rule to the text before the E.
 */
#include "script/NumberText.h"

#include <cctype>

namespace hulvane {

bool IsMantissa(std::string_view S) {
  bool Digit = false, Point = false;
  for (char C : S) {
    if (std::isdigit(static_cast<unsigned char>(C))) Digit = true;
    else if (C == '.' && !Point) Point = true;
    else return false;
  }
  return Digit;
}

bool IsNumberText(std::string_view S) {
  size_t E = S.find('E');
  if (E == std::string_view::npos) return IsMantissa(S);
  if (!IsMantissa(S.substr(0, E))) return false;
  std::string_view Exp = S.substr(E + 1);
  if (!Exp.empty() && (Exp[0] == '+' || Exp[0] == '-')) Exp.remove_prefix(1);
  if (Exp.empty()) return false;
  for (char C : Exp)
    if (!std::isdigit(static_cast<unsigned char>(C))) return false;
  return true;
}

// In 1E-5, P is 2 and the 1 is a mantissa, so the minus is a sign; in E-5 nothing precedes the E,
// so it is an operator.
bool IsExponentSign(std::string_view Text, size_t P, size_t OperandBegin, size_t End) {
  return P > OperandBegin && Text[P - 1] == 'E' && P + 1 < End &&
         std::isdigit(static_cast<unsigned char>(Text[P + 1])) &&
         IsMantissa(Text.substr(OperandBegin, P - 1 - OperandBegin));
}

} // namespace hulvane
