#pragma once
// Point data imports: comma-separated coordinate rows into polylines, and the section parts of
// an IDF text file into polyline lists.
#include <string>

namespace hulvane {

class TGeometryList;

// Each block of rows with coordinates becomes one polyline, added in file order in one update.
// A row of one field (an empty row too) or of no number at all ends the current polyline; a
// field that is not a number counts as 0; fields after the third are ignored. A file without a
// coordinate row is an error, as is one whose last row was cut (see the reader).
void ImportCSV(const std::string& AFileName, TGeometryList& AGeometry);

// Every "$IDF" block's sections entity adds one polyline list per part, named after the part,
// one polyline per curve; the file's Z axis points down. A structure or number error ends the
// import with an error naming the line, and the parts read before it go again.
void ImportIDF(const std::string& AFileName, TGeometryList& AGeometry);

} // namespace hulvane
