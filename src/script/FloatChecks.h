#pragma once
// Floating-point faults of the command language's arithmetic. Plain C++ arithmetic quietly yields
// infinities and NaNs; the language reports them as errors instead, so that a bad formula never
// reaches geometry as a non-finite number.
#include "foundation/Exception.h"

namespace hulvane {

// A floating-point fault: division by zero, an invalid operation or an overflow.
class EMathError : public Exception {
public:
  using Exception::Exception;
};

// L / R; raises "Floating point division by zero" when R is zero.
double FloatDivide(double L, double R);

// The result of an operation on finite numbers: raises "Invalid floating point operation" for NaN
// and "Floating point overflow" for an infinity; otherwise returns it unchanged.
double CheckFloatResult(double Result);

} // namespace hulvane
