#pragma once
// The monohull loft generation entity belongs to the hull library, which sits above this one.
// The network tools that start it (the curve menus, the selection menu) reach it through these
// hooks, which the hull library installs at start-up; the entity class itself is known by its
// registered name, "TGeoCNLoftGeneration". While a hook is empty its action does nothing.
#include <functional>
#include <vector>

namespace hulvane {

class TCNCurve;
class TGeometry;
class TGeometryList;

struct TCNLoftGenerationHooks {
  // Starts the interactive loft generator creator on the list, as the editor of its 3D view.
  std::function<void(TGeometryList&)> Creator;
  // A new loft generation over the curves, in their order, with the default stations; added to
  // the list and drawn. Returns the entity.
  std::function<TGeometry*(TGeometryList&, const std::vector<TCNCurve*>&)> Create;
};

TCNLoftGenerationHooks& CNLoftGenerationHooks();

} // namespace hulvane
