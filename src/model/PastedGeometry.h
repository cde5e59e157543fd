#pragma once
// How an entity made from pasted coordinates takes its data. The paste operation makes its
// entities by registered class name, so that it needs none of the entity libraries; each of those
// classes implements this one function and copies what it is handed: points (TRPoints) for a
// point list, a TPolyline, a TPolylineList, a TBSpline, a TMesh or a TBSplineSurface.
#include "foundation/ObjectBase.h"

namespace hulvane {

class IPastedGeometry {
public:
  virtual ~IPastedGeometry() = default;
  // Copies the data (the caller keeps it). Raises when the data is not of the kind the class
  // holds.
  virtual void AssignPastedData(const TObject& AData) = 0;
};

} // namespace hulvane
