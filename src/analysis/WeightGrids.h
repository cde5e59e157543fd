#pragma once
// The weight estimate's item tables, without a display: one table per item kind with a header
// row, one row per item, an entry row (its name cell takes a new item's name), a separator row and
// the list's "Total" row; and what an edit of a cell does to the items. The form shows these
// tables in its grids and passes the user's edits here.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZtDataGrid.h"

namespace hulvane {

class TGeoWeightEstimate;
class TGeoWeightItems;
class TZtGridBase;

enum TWeightGridKind : uint8_t { wgPoint, wgArea, wgVolume, wgStructure };

inline constexpr const char* WeightPointEntryText = "Type Name or Select...";
inline constexpr const char* WeightEntryText = "Select...";

TGeoWeightItems& WeightGridItems(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind);
// "mm", or "in" when the design length unit is feet or inches.
std::string WeightThicknessUnit();
// Rebuilds the table from the items.
void FillWeightItemGrid(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, TZtGridBase& AGrid);
// Whether the user may select the cell: the editable cells of item rows, the entry row's name.
bool WeightGridCellEditable(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol, int32_t ARow);
// Applies an edit; answers the row of a new item (-1 when none was added).
int32_t WeightGridEdit(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol, int32_t ARow,
                       const TZtGridValue& AValue);
// The drop-down items of a cell: reference names in the Name column, solid materials in the
// Density column of volume and structure tables.
void WeightGridDropDown(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol,
                        std::vector<std::string>& AItems);
// The button of a point table's overridden coordinate: the coordinate follows its entity again.
void WeightGridResetOverride(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol, int32_t ARow);
// Deletes the items of the rows from ATop to ABottom (item rows only).
void WeightGridDeleteRows(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ATop, int32_t ABottom);

} // namespace hulvane
