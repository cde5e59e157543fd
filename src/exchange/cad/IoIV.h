#pragma once
// Open Inventor import: the line sets of an ASCII scene become one polyline-list entity and its
// face sets (one triangle or quadrilateral each) one polygon-list entity.
#include <string>

namespace hulvane {

class TGeometryList;

// Raises "IoIV: …" errors naming the keyword's line; on any error nothing is added.
void ImportOpenInventor(const std::string& AFileName, TGeometryList& AGeometry);

} // namespace hulvane
