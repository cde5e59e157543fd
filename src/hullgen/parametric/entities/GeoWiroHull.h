#pragma once
// The document entity of a ship hull through constraint-driven curves: the surface entity with
// the hull node (control curves, bulb, hydrostatics) and its form parameters, which scripts read
// and set by name.
#include <memory>
#include <string>

#include "hullgen/parametric/WiroHull.h"
#include "hullgen/parametric/entities/GeoWiroSurface.h"

namespace hulvane {

class TGeoWiroHull : public TGeoWiroSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroHull", &TGeoWiroSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoWiroHull();
  TWiroHull& Hull() const { return static_cast<TWiroHull&>(Surface()); }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // "<name>.<parameter>" reads a form parameter, "<name>.<parameter> = value" sets it (its edit
  // reshapes the hull); "<name>.ApplyBulb" reads and sets whether the bulb is merged.
  void Evaluate(TCommand& ACommand) override;
};

const TGeometryClassDescriptor& GeoWiroHullClass();

} // namespace hulvane
