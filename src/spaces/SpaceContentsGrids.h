#pragma once
// What the material library window, the space contents window and the damage case frame show in
// their grids and what a typed cell does, without a display: the windows fill their grids and pass
// the typed texts here.
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

class TGeoDamageCase;
class TGeoMaterials;
class TGeoSpaceArrangement;
class TZtGridBase;

// The last row's placeholders.
inline constexpr const char* NewMaterialPlaceholder = "New Material Name...";
inline constexpr const char* NewSpacePlaceholder = "Space Name...";

// --- the material library window (on its working copy)
// Headings, one row per material, then the placeholder row.
void FillMaterialsGrid(const TGeoMaterials& AMaterials, TZtGridBase& AGrid);
// The colour captions the colour cells offer (standard and extended colours).
std::vector<std::string> MaterialColorCaptions();
// A typed cell. True when the grid must be filled again (a material was added); otherwise the
// cells that follow from the value are brought up to date in place.
bool EditMaterialsCell(TGeoMaterials& AMaterials, TZtGridBase& AGrid, int32_t ACol, int32_t ARow, const std::string& AText);
// Deletes the materials of rows ATop to ABottom when they are all material rows; true when it did.
bool DeleteMaterialRows(TGeoMaterials& AMaterials, int32_t ATop, int32_t ABottom);

// --- the space contents window (on the document's arrangement)
void FillSpaceArrangementGrid(TGeoSpaceArrangement& AArrangement, TZtGridBase& AGrid);
// A typed cell; true when the grid must be filled again (a record was added).
bool EditSpaceArrangementCell(TGeoSpaceArrangement& AArrangement, TZtGridBase& AGrid, int32_t ACol, int32_t ARow,
                              const std::string& AText);
// The material name of a Contents drop-down entry ("FW (1.000)" gives "FW").
std::string ContentsEntryName(const std::string& AEntry);

// --- the damage case frame
// "Space" | "Permeability" and a row per space, bold where the case overrides the permeability.
void FillDamageCaseGrid(TGeoDamageCase& ACase, TZtGridBase& AGrid);
// A typed permeability of row ARow (1 … number of spaces); false for any other cell or a text that
// is no number.
bool EditDamageCasePermeability(TGeoDamageCase& ACase, TZtGridBase& AGrid, int32_t ARow, const std::string& AText);

} // namespace hulvane
