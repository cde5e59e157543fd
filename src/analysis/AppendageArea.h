#pragma once
// Which entities of a document can stand for an appendage (a keel, a rudder, a bracket) by their
// area, and that area with its centroid. The resistance analyses measure appendages with these.
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"

namespace hulvane {

class TGeometry;
class TGeometryList;

// A box, surface, draggable surface, polygon list or space division, or a polyline that is a
// planar polygon (closed, more than two points, not straight, in one plane).
bool IsAreaGeometry(TGeometry* AGeometry);

// Fills the summary from the first rule the entity passes: a box (no area of its own: the
// summary is left as it is), a planar polyline (its polygon's area), a surface, draggable
// surface, polygon list or space division (the surface area of its hull representation). An
// entity that passes no rule leaves the summary as passed.
void GetGeometryArea(TGeometry* AGeometry, TAreaSummary& ASummary);

// The candidates a resistance analysis offers for an appendage: in list order the names of the
// named surfaces, draggable surfaces, polylines and polygon lists that are area entities, then
// "<none>" (also without a list). Boxes, decks and bulkheads qualify but are not offered.
void EnumerateAreaGeometry(TGeometryList* AList, std::vector<std::string>& AStrings);

} // namespace hulvane
