#include "transform/VariationReach.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

// A variation moves sections along the hull: it keeps the largest section, and the hull's ends,
// and a hull fuller than that section's prism over its length is refused as folded over itself.
void CheckVariationCanCarry(IHydrostatics& ABody, const TSectionsSummary& ASections, const std::string& AHullName,
                            double ADisplacement) {
  const double Top = DisplacementToTop(ABody);
  if (!(ADisplacement > Top)) return;
  double MaxArea = 0;
  for (int I = 0; I < ASections.Count(); ++I) MaxArea = std::max(MaxArea, ASections.GetSection(I)->Area);
  const TMaxMin Box = ABody.Size();
  const double Prism = VolumeToDisplacement(1.001 * MaxArea * (Box.MaxX - Box.MinX));
  if (!std::isfinite(Prism) || !(ADisplacement > Prism)) return;
  throw Exception(SinksMessage(AHullName) +
                  Format(": displacement %0.3f asked, it displaces %0.3f up to its top", ADisplacement, Top));
}

} // namespace hulvane
