#pragma once
// Whether a constraint can be put on a curve's selected points: the answer that enables and checks
// a constraint's menu item or button. One enumeration serves every curve family with constraints.

#include <cstdint>

namespace hulvane {

enum TConstraintQuery : uint8_t { csqCanApply, csqCannotApply, csqAlready };

} // namespace hulvane
