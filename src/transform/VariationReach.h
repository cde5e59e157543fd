#pragma once
// What a variation of a hull's volume distribution cannot reach, shared by the section-based and
// the Crossnet transformations (whose own declarations cannot meet in one file).
#include <string>

namespace hulvane {

class IHydrostatics;
class TSectionsSummary;

// Refuses a displacement that no variation of the hull can reach, before any step: more than the
// body displaces up to its top (it would sink the hull as it is) and more than the prism of its
// largest section over its length (which no variation fills beyond). Raises "<hull> sinks in the
// condition: displacement <asked> asked, it displaces <top> up to its top".
void CheckVariationCanCarry(IHydrostatics& ABody, const TSectionsSummary& ASections, const std::string& AHullName,
                            double ADisplacement);

} // namespace hulvane
