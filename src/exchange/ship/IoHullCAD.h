#pragma once
// HullCAD hull files (".hcd"): one net of control points in millimetres, read as one B-spline
// surface entity in metres.
#include <memory>
#include <string>
#include <vector>

#include "kernel/BSplineSurface.h"

namespace hulvane {

class TGeometryList;

// The file's net: line 8 holds the order (both directions), line 13 the number of rows, and each
// row its number of points followed by one line per point (a, b, c in millimetres, further
// words ignored), which becomes X = c / 1000, Y = a / 1000, Z = b / 1000. Each row is taken in
// reverse order. Rows may be as many and as long as the file holds, but all of one length; the
// order must lie between 2 and the fewer of the rows and of the points in a row. Raises "HullCAD Format Error (Line <n>): ..." naming
// the line of a count, point or order that cannot be read, of a row of another length, and of a
// file that ends early.
std::unique_ptr<TBSplineSurface> ReadHullCADSurface(const std::vector<std::string>& ALines);
// Adds the file's surface to the document as one B-spline surface entity; nothing on an error.
void ImportHullCAD(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import entry.
void InstallHullCADFileInterfaces();

} // namespace hulvane
