/*
 * Holds the single hook set in a function-local static, built on first call.
 */
#include "crossnet/entities/CNLoftGenerationHooks.h"

namespace hulvane {

TCNLoftGenerationHooks& CNLoftGenerationHooks() {
  static TCNLoftGenerationHooks Hooks;
  return Hooks;
}

} // namespace hulvane
