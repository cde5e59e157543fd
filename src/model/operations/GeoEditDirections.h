#pragma once
// The directions and planes in which an edited entity's (or an operation's) points may be
// dragged: the set of allowed edit directions and the custom direction vectors that go with
// edVector. Entities fill it; the draggable entity cycles through it with Tab.
#include "foundation/ZtMaths.h"
#include "view3d/EditDirections.h"

namespace hulvane {

class TGeoEditDirections {
public:
  TMVectors& Vectors() { return FVectors; }
  const TMVectors& Vectors() const { return FVectors; }
  // No direction allowed and no custom vector.
  void Clear();

  TEditDirections Directions;

private:
  TMVectors FVectors;
};

} // namespace hulvane
