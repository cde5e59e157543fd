#pragma once
// IGES import and export: every supported entity of a file becomes a document entity, and the
// curves and surfaces of a document (or of its selection) are written as IGES entities.
#include <string>

namespace hulvane {

class TGeometryList;

// Adds the file's entities to the document in one update: circles and arcs, polylines (lines,
// point lists and composite curves), planes, B-spline curves, and B-spline surfaces (several of
// them as one surface list, added last) or meshes; then reports the global section on the
// console. A format error stops the import (what was added stays) and is passed on.
void ImportIGES(const std::string& AFileName, TGeometryList& AGeometry);
// Writes the document's curves and surfaces, or only the selected ones. Interactive lets the
// user change author, organisation and units first. Raises the platform's input and output
// error when the file cannot be written.
void ExportIGES(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly, bool AInteractive);

// Who writes: the system identification (product name, file version and copyright) and the
// author (the login name) of exported files. Tests set their own, so that files are reproducible;
// nullptr restores the program's.
struct TIGESWriter {
  std::string SystemID;
  std::string Author;
};
void SetIGESWriter(TIGESWriter (*AWriter)());
TIGESWriter IGESWriter();

} // namespace hulvane
