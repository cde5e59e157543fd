#pragma once
// ShipGEN patch files (".pla"): Bezier-like patches whose orders equal their numbers of points,
// each read as one B-spline surface entity.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/BSplineSurface.h"

namespace hulvane {

class TGeometryList;

// Every patch at most this many points (and so this order) in a direction.
constexpr int MaxShipGENPoints = 32;

// Reads the patches in file order and hands each finished one ("/PARCHE" read) to AOnPatch: a net
// of (NP + 1) x (NS + 1) points made at "PUNTOS", of orders NP + 1 in U and NS + 1 in V, with the
// listed points "(i, j) x y z" set and the others where the net made them. Keywords are read in
// any case; NS and NP carry over from one patch to the next and start at 0. A patch without
// "PUNTOS" and one the file ends inside give nothing. Raises "ShipGEN Format Error (Line <n>):
// ..." for an index outside the net, a point line it cannot read, a number that does not convert,
// and an NS or NP below 0 or beyond MaxShipGENPoints - 1; the patches handed over before stay.
void ReadShipGENPatches(const std::vector<std::string>& ALines,
                        const std::function<void(std::unique_ptr<TBSplineSurface>)>& AOnPatch);
// Adds one B-spline surface entity per patch in one update; the patches read before an error stay.
void ImportShipGEN(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import entry.
void InstallShipGENFileInterfaces();

} // namespace hulvane
