/*
 * Empties the allowed directions and their vectors together, so neither goes stale.
 */
#include "model/operations/GeoEditDirections.h"

namespace hulvane {

void TGeoEditDirections::Clear() {
  Directions = TEditDirections{};
  FVectors.Clear();
}

} // namespace hulvane
