#pragma once
// The volume, area and extent reports: one row of figures per suitable entity of a document,
// written into a display-free grid that the report windows show, copy and print.
#include <string>

namespace hulvane {

class TGeometry;
class TGeometryList;
class TGeoGroup;
class TGeoPGonlist;
class TGeoPList;
class TZtGridBase;

enum TVolumeType { vtCompartment, vtFacet, vtGroup };
// "Compartment", "Facet", "Group".
std::string VolumeTypeToString(TVolumeType AType);

// One row of the volumes report.
struct TVolumeInformation {
  std::string Name;
  TVolumeType VolumeType = vtCompartment;
  double Volume = 0, Permeability = 0, X = 0, Y = 0, Z = 0, VNet = 0;
};

// The windage analysis has its own area kinds with the same short names, hence the namespace.
namespace reportareas {
enum TAreaType { atSurface, atFacet, atClosedPlanarPolyline, atDeck, atTransverse, atLongitudinal };
} // namespace reportareas
// "Surface", "Facet", "Closed Planar Polyline", "Deck", "Transverse Bulkhead",
// "Longitudinal Bulkhead".
std::string AreaTypeToString(reportareas::TAreaType AType);

// One row of the areas report.
struct TAreaInformation {
  std::string Name;
  reportareas::TAreaType AreaType = reportareas::atSurface;
  double Area = 0, X = 0, Y = 0, Z = 0;
};

// The volume of a compartment drawn as sections: the sections closed, sorted along X and
// completed with their mirror image where only half is drawn; VNet is the volume times the
// permeability.
TVolumeInformation CompartmentVolumeInformation(TGeoPList& ACompartment);
// The enclosed volume of a closed polygon mesh; VNet is the whole volume.
TVolumeInformation FacetVolumeInformation(TGeoPGonlist& AFacets);
// The compartments among the group's members: each volume counts with the sign of its
// permeability (a member of permeability 0 not at all), the centre is weighted alike and VNet
// is the sum of the members' VNet. A zero weighted volume gives zeros throughout.
TVolumeInformation GroupVolumeInformation(TGeoGroup& AGroup);
// The areas report's row for an entity; false when the entity gets no row (not an area kind,
// a polyline that is not closed and planar, a division of no area).
bool AreaInformation(TGeometry& AGeometry, TAreaInformation& AInformation);

enum TExtentsArrangement { eaMinMax, eaXYZ };

// The reports' grids: a header row and one row per qualifying entity in list order; an unnamed
// entity is listed as "unnamed". Numbers are the model's own, in design units.
void CalculateVolumes(TGeometryList& AList, TZtGridBase& AGrid);
void CalculateAreas(TGeometryList& AList, TZtGridBase& AGrid);
// Every entity but the hidden settings entities; "-" in every figure of an entity that has no
// geometry to bound.
void CalculateExtents(TGeometryList& AList, TZtGridBase& AGrid, TExtentsArrangement AArrangement);

} // namespace hulvane
