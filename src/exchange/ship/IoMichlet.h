#pragma once
// Hull offsets from thin-ship wave-resistance input files: the grid of half-breadths becomes one
// point-mesh entity, the stations evenly from X = 0 to the length and the waterlines evenly from
// Z = 0 to the draught. Nothing is written in that format.
#include <string>

namespace hulvane {

class TGeometryList;
class TMichletFile;
class TMesh;

// A single station lies at X = 0, a single waterline at Z = 0.
void MichletGridToMesh(const TMichletFile& AFile, TMesh& AMesh);
void ImportMichlet(const std::string& AFileName, TGeometryList& ADocument);
// Raises "Michlet export is not available".
void ExportMichlet(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import and export entries.
void InstallMichletFileInterfaces();

} // namespace hulvane
