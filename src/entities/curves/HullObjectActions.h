#pragma once
// What the entities that keep a hull representation (boxes, polygon lists, polyline lists and
// principal dimensions) do alike with it: the update their list actions run in, the summaries
// copied out of the representation and the polyline lists taken out of its sections and contours.
#include "model/GeometryList.h"

namespace hulvane {

class TGeometry;
class THullRepresentation;
struct TMPlane;
class TPolygonList;
class TSectionsSummary;

// The options of a list update that adds or replaces objects: editing ends first and the hour
// glass shows while it runs.
TGeometryUpdateOptions HullObjectUpdateOptions();

// Runs the action in one update of the list; the update closes even when the action fails
// half-way.
template <typename F> void InHullObjectUpdate(TGeometryList& AList, F Action) {
  AList.BeginUpdate(HullObjectUpdateOptions());
  try {
    Action();
  } catch (...) {
    AList.EndUpdate(false);
    throw;
  }
  AList.EndUpdate(false);
}

// The section areas at the current draught; empty while the representation has none.
TSectionsSummary RepresentationSectionArea(THullRepresentation& ARepresentation);
// The section areas at another waterplane; empty while the representation has none.
TSectionsSummary RepresentationSectionAreaAt(THullRepresentation& ARepresentation, const TMPlane& AWaterplane);

// A polyline list of the calculation sections, added to the list in one update; nullptr when the
// representation has none.
TGeometry* AddCalculationSectionsAsPolylineList(TGeometryList& AList, THullRepresentation& ARepresentation);
// A polyline list of the contours without their colours, added to the list and drawn; nullptr
// when the representation has none.
TGeometry* AddContoursAsPolylineList(TGeometryList& AList, THullRepresentation& ARepresentation);
// A polygon list entity of the faces (none when APolygons is nullptr), added to the list and
// drawn.
TGeometry* AddPolygonsAsPolygonList(TGeometryList& AList, const TPolygonList* APolygons);

} // namespace hulvane
