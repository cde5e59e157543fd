#pragma once
// Stereolithography import: a binary or ASCII STL file becomes one polygon-list entity of
// triangles (and of quadrilaterals from four-vertex ASCII facets). Facet normals are not used:
// each polygon is oriented by the order of its vertices.
#include <memory>
#include <string>

namespace hulvane {

class TGeometryList;
class TPolygonList;

// The file's facets, or nullptr when it gives none (a file shorter than the 80-byte header, a
// binary count of 0). A binary file that ends inside a facet keeps the complete ones; ASCII
// structure errors raise "STL File Import Error: … expected, line n".
std::unique_ptr<TPolygonList> ReadSTL(const std::string& AFileName);

// Adds the facets as one polygon-list entity in one update; nothing on any error.
void ImportSTL(const std::string& AFileName, TGeometryList& AGeometry);

} // namespace hulvane
