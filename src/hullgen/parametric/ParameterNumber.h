#pragma once
// A parameter value handed to a generator's set handler as the number its setter takes.
#include <optional>

#include "foundation/Formatting.h"
#include "foundation/Parameters.h"

namespace hulvane {

// Numbers as they are, a Boolean as 1 or 0, a text through TextToFloat (which raises for one that
// is no number); nothing for an empty value.
inline std::optional<double> ParameterNumber(const TParameterValue& AValue) {
  if (const double* D = std::get_if<double>(&AValue))
    return *D;
  if (const int32_t* I = std::get_if<int32_t>(&AValue))
    return *I;
  if (const bool* B = std::get_if<bool>(&AValue))
    return *B ? 1 : 0;
  if (const std::string* S = std::get_if<std::string>(&AValue))
    return TextToFloat(*S);
  return std::nullopt;
}

} // namespace hulvane
