/*
 * Creates the shared settings on first call; callers edit them by reference.
 */
#include "model/GeometrySettings.h"

namespace hulvane {

TGeometrySettings& GeometrySettings() {
  static TGeometrySettings Settings;
  return Settings;
}

} // namespace hulvane
