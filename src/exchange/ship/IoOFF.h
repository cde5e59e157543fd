#pragma once
// Hull sections exchanged with yacht measurement offset files: an imported file becomes one
// polyline-list entity; the export writes one polyline-list entity, the user giving its
// identification and dimensions in a form.
#include <string>

namespace hulvane {

class TGeometryList;
class TPolylineList;

void ImportIMS(const std::string& AFileName, TGeometryList& ADocument);
// The selected polyline list, else the document's only one; nullptr when there is neither.
TPolylineList* IMSExportList(TGeometryList& ADocument);
// Shows an information message when there is no list to export; writes nothing when the form
// is cancelled (headless it always is).
void ExportIMS(TGeometryList& ADocument);
// A script's export: the same list, written with the header's defaults and no form.
void ExportIMSToFile(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import and export entries.
void InstallIMSFileInterfaces();

} // namespace hulvane
