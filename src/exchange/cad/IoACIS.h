#pragma once
// ACIS SAT files into the document: the B-spline surfaces of every body (one surface entity, or
// one surface list for a body of several faces), meshes for surfaces whose knots do not fit, then
// the curves of its wires.
#include <string>

namespace hulvane {

class TGeometryList;

// Writes "Reading ACIS File: <name>" and, once the file is read, "Finished Reading file, extracting
// curves and surfaces..." to the console. A reading error ends the import with the reader's
// message; what was added before it stays in the document and the update is ended.
void ImportACIS(const std::string& AFileName, TGeometryList& AGeometry);

} // namespace hulvane
