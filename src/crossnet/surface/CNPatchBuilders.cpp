#include "crossnet/surface/CNPatchBuilders.h"

namespace hulvane {

namespace {

TCNPatchBuilders DefaultPatchBuilders() {
  TCNPatchBuilders Builders;
  return Builders;
}

} // namespace

TCNPatchBuilders& CNPatchBuilders() {
  static TCNPatchBuilders Registry = DefaultPatchBuilders();
  return Registry;
}

} // namespace hulvane
