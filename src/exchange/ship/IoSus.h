#pragma once
// A section file exchanged with the document: each hull or compartment becomes a polyline-list
// entity and the margin line a polyline entity; the export writes every polyline list after a
// look at the spacing of its sections and the file's properties form.
#include <string>

namespace hulvane {

class TGeometry;
class TGeometryList;

void ImportSUS(const std::string& AFileName, TGeometryList& ADocument);
// Writes nothing when the user stops at the spacing question or the document has no polyline list.
void ExportSUS(const std::string& AFileName, TGeometryList& ADocument);
// The polyline entity "MarginLine", else "Margin Line" (any letter case); nullptr when neither.
TGeometry* FindMarginLine(TGeometryList& ADocument);
// Asks about every pair of neighbouring sections closer than 0.25 % of their list's length;
// false at the first No.
bool CheckSectionSpacing(TGeometryList& ADocument);
// Fills the command front door's import and export entries.
void InstallSusFileInterfaces();

} // namespace hulvane
