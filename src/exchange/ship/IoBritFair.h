#pragma once
// A polyline list exchanged with a section file of the fairing program: the import adds the
// file's curves as one polyline list; the export writes the one selected polyline list as
// cleaned sections sorted by X, after the user has checked them in the editing form.
#include <string>

namespace hulvane {

class TGeometryList;

void ImportBritFair(const std::string& AFileName, TGeometryList& ADocument);
// Writes nothing unless exactly one entity is selected and it gives one polyline list.
// AEdit shows the editing form first (where there are windows).
void ExportBritFair(const std::string& AFileName, TGeometryList& ADocument, bool AEdit = true);
bool CanExportBritFair(TGeometryList* ADocument);
// Fills the command front door's import and export entries.
void InstallBritFairFileInterfaces();

} // namespace hulvane
