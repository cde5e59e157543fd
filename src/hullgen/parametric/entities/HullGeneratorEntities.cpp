/*
 * Enters the geometry classes of both parametric hull generators in the program's registry,
 * GeoMarlune before GeoCaldrin.
 */
#include "hullgen/parametric/entities/HullGeneratorEntities.h"

#include "hullgen/parametric/entities/GeoCaldrin.h"
#include "hullgen/parametric/entities/GeoMarlune.h"

namespace hulvane {

void RegisterHullGeneratorEntityClasses() {
  RegisterGeometryClass(GeoMarluneClass());
  RegisterGeometryClass(GeoCaldrinClass());
}

} // namespace hulvane
