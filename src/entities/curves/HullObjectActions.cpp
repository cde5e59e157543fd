/*
 * Copies results out of a hull representation, either into a summary returned by value or into a
 * new entity for the geometry list. Each entity is filled while a unique_ptr still owns it, then
 * moved into the list, and the pointer from Add goes back to the caller. The calculation sections
 * go in through a list update; the other two makers draw their entity themselves.
 */
#include "entities/curves/HullObjectActions.h"

#include <memory>

#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"

namespace hulvane {

TGeometryUpdateOptions HullObjectUpdateOptions() {
  TGeometryUpdateOptions Options;
  Options.Include(uoFinishEditing);
  Options.Include(uoShowHourGlass);
  return Options;
}

TSectionsSummary RepresentationSectionArea(THullRepresentation& ARepresentation) {
  TSectionsSummary Result;
  if (TSectionsSummary* Summary = ARepresentation.SectionArea()) Result.Assign(*Summary);
  return Result;
}

TSectionsSummary RepresentationSectionAreaAt(THullRepresentation& ARepresentation, const TMPlane& AWaterplane) {
  TSectionsSummary Result;
  // The evaluated summary is owned here and freed after the copy; the pointer from SectionArea
  // above is not.
  if (std::unique_ptr<TSectionsSummary> Summary = ARepresentation.EvaluateSectionArea(AWaterplane))
    Result.Assign(*Summary);
  return Result;
}

TGeometry* AddCalculationSectionsAsPolylineList(TGeometryList& AList, THullRepresentation& ARepresentation) {
  TPolylineList* Sections = ARepresentation.CalculationSections();
  if (Sections == nullptr) return nullptr;
  TGeometry* Added = nullptr;
  InHullObjectUpdate(AList, [&] {
    auto New = std::make_unique<TGeoPList>();
    New->PolyList().Assign(*Sections);
    Added = AList.Add(std::move(New));
  });
  return Added;
}

TGeometry* AddContoursAsPolylineList(TGeometryList& AList, THullRepresentation& ARepresentation) {
  TPolylineList* Contours = ARepresentation.Intersections();
  if (Contours == nullptr) return nullptr;
  auto New = std::make_unique<TGeoPList>();
  New->PolyList().Assign(*Contours);
  // Must follow Assign, which brings the colours in; it works on the entity's own list.
  New->PolyList().RemoveColor();
  TGeometry* Added = AList.Add(std::move(New));
  Added->Draw();
  return Added;
}

TGeometry* AddPolygonsAsPolygonList(TGeometryList& AList, const TPolygonList* APolygons) {
  auto New = std::make_unique<TGeoPGonlist>();
  // A null pointer still adds an entity, so this maker has no nullptr exit of its own.
  if (APolygons != nullptr) New->PolygonList().Assign(*APolygons);
  TGeometry* Added = AList.Add(std::move(New));
  Added->Draw();
  return Added;
}

} // namespace hulvane
