#pragma once
// Hull sections exchanged with the Wolfson Unit's lines file: an imported file becomes one
// polyline-list entity named after its title; the export writes the sections of the one selected
// entity, cleaned, each starting at its lowest point near the centre line, in ascending X.
#include <string>

namespace hulvane {

class TGeometryList;

// True when one entity is selected and exactly one entity answers for polylines to export.
bool CanExportWolfsonLFH(TGeometryList* ADocument);
// A format error of the file is shown as a message and then raised, so that the command fails;
// nothing is added.
void ImportWolfsonLFH(const std::string& AFileName, TGeometryList& ADocument);
// Raises when the export cannot apply (see CanExportWolfsonLFH); writes nothing then.
void ExportWolfsonLFH(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import and export entries.
void InstallWolfsonLFHFileInterfaces();

} // namespace hulvane
