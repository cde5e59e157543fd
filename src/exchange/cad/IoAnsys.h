#pragma once
// Element command scripts of a finite-element preprocessor: their lines, arcs, areas and shell
// elements come in as document entities; the document's curves, arcs, surfaces and meshes go out
// as keypoints, lines, arcs, nodes and four-node elements.
#include <string>

namespace hulvane {

class TGeometryList;
class TAnsysFile;
struct TMArc;

// Lines and areas are named "Line%d" / "Area%d", or "<comment> - Line%d" after a comment line;
// three- and four-node elements go into one polygon list. A reading error ends the import and
// keeps what was added before it.
void ImportANSYS(const std::string& AFileName, TGeometryList& AGeometry);
void ExportANSYS(const std::string& AFileName, TGeometryList& AGeometry);

// The arc (start angle 0 along U, sweep EndAngle) in pieces of at most 90 degrees. An arc without a radius or a finite sweep adds nothing.
void AddAnsysArc(TAnsysFile& AFile, const TMArc& AArc);

} // namespace hulvane
