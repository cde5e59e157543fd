#pragma once

#include "foundation/Geom.h"

namespace hulvane {

// How many samples a B-spline surface of Nu x Nv control points takes along each direction for a
// quality (GroupCount: how many surfaces are drawn together; the more, the coarser each one).
// USegments/VSegments are the surface's own counts, used where the quality asks for them.
void BSplineSampleDensities(TDigitisationQuality Option, int GroupCount, int Nu, int Nv, int USegments, int VSegments,
                            int& UDensity, int& VDensity);

} // namespace hulvane
