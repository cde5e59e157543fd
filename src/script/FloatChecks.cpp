/*
 * Turns non-finite results into EMathError exceptions.
 */
#include "script/FloatChecks.h"

#include <cmath>

namespace hulvane {

double FloatDivide(double L, double R) {
  // Negative zero also compares equal to 0.0, and 0/0 ends here, before the NaN check.
  if (R == 0.0) throw EMathError("Floating point division by zero");
  return CheckFloatResult(L / R);
}

double CheckFloatResult(double Result) {
  if (std::isnan(Result)) throw EMathError("Invalid floating point operation");
  if (std::isinf(Result)) throw EMathError("Floating point overflow");
  return Result;
}

} // namespace hulvane
