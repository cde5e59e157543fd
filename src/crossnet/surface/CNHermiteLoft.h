#pragma once
// The cubic Hermite loft across two opposite patch edges, shared by the Coons-Brown and
// Coons-Gregory surfaces: L(s, t) = H0(t) E1(s) + H1(t) E2(s) + H2(t) C1(s) + H3(t) D2(s), s running
// along the edges and t across from the first edge to the second, with C1 the first edge's cross
// derivative and D2 the loft's derivative at the second edge (minus that edge's cross derivative,
// which points back into the patch).
#include <array>

#include "crossnet/surface/CNPatchEdges.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

// Position and cross derivative of a patch edge with the cross derivative's sign turned.
TCNPatchEdgeDerivatives NegatedCrossDerivative(const TCNPatchEdgeDerivatives& A);
TCNPatchEdgeVector NegatedCrossDerivative(const TCNPatchEdgeVector& A);

// The loft point from the basis at t and the edges at s (D2 already with the loft's sign).
TMVector HermiteLoftPoint(const std::array<double, 4>& H, const TCNPatchEdgeVector& First,
                          const TCNPatchEdgeVector& Second);
// The loft and its derivatives in the loft's own parameters: Qu and Quu along the edges (s), Qv and
// Qvv across (t), Quv mixed. A loft whose edges run in V is turned with TransposedDerivatives.
TSurfaceDerivatives HermiteLoftDerivatives(const THermiteComponentDerivatives& H, const TCNPatchEdgeDerivatives& First,
                                           const TCNPatchEdgeDerivatives& Second);
// The same derivatives with the roles of U and V exchanged.
TSurfaceDerivatives TransposedDerivatives(const TSurfaceDerivatives& D);

} // namespace hulvane
