#pragma once
// How the formula evaluators recognise a decimal number in an upper-cased operand text, so that
// both read the same texts as numbers.
#include <cstddef>
#include <string_view>

namespace hulvane {

// Digits with at most one full stop, at least one digit.
bool IsMantissa(std::string_view S);

// A decimal number as a whole: mantissa, optionally "E", a sign and digits. Names such as INF or
// NAN are not numbers here.
bool IsNumberText(std::string_view S);

// Whether the "+" or "-" at P of Text belongs to the exponent of a number (1E-5) in the operand
// that starts at OperandBegin, rather than being an operator; End bounds the text looked at.
bool IsExponentSign(std::string_view Text, size_t P, size_t OperandBegin, size_t End);

} // namespace hulvane
