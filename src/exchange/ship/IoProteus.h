#pragma once
// The damage-case exchange: the export writes the hull and compartments as a section file and the
// open groups, their compartments and the openings as a damage-case file beside it; the import
// reads the damage-case file and the hull of the section file of the same name.
#include <string>

namespace hulvane {

class TGeometryList;

// Interactive shows the section file's properties form before anything is written.
void ExportProteus(const std::string& AFileName, TGeometryList& ADocument, bool AInteractive);
void ImportProteus(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import and export entries.
void InstallProteusFileInterfaces();

} // namespace hulvane
