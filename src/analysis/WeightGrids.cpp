#include "analysis/WeightGrids.h"

#include "analysis/GWeight.h"
#include "controls/ZtGrid.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// The columns of each table after Name (0) and Type (1).
enum TWeightColumn : uint8_t {
  // These values say what a column holds, not where it stands: Name and Type alone have the same
  // index in each table. Weight, for example, is column 2 of the point table, 5 of the area and
  // volume tables and 7 of the structure table.
  wcName, wcType, wcWeight, wcX, wcY, wcZ, wcArea, wcAreaDensity, wcVolume, wcDensity, wcCopy, wcThickness,
  wcStiffeners, wcBrackets
};

// Lists a kind's columns from left to right; the default branch serves wgStructure. A column may
// be listed only for kinds whose item class the code below casts to: wcCopy, for instance, is read
// from a volume item whenever the kind is not wgArea.
std::vector<TWeightColumn> Columns(TWeightGridKind AKind) {
  switch (AKind) {
  case wgPoint:
    return {wcName, wcType, wcWeight, wcX, wcY, wcZ};
  case wgArea:
    return {wcName, wcType, wcArea, wcAreaDensity, wcCopy, wcWeight, wcX, wcY, wcZ};
  case wgVolume:
    return {wcName, wcType, wcVolume, wcDensity, wcCopy, wcWeight, wcX, wcY, wcZ};
  default:
    return {wcName, wcType, wcArea, wcDensity, wcThickness, wcStiffeners, wcBrackets, wcWeight, wcX, wcY, wcZ};
  }
}

// An index outside the table answers wcType, a column that is not editable, has no drop-down and
// ignores edits and resets, so callers need no range check of their own.
TWeightColumn ColumnAt(TWeightGridKind AKind, int32_t ACol) {
  const std::vector<TWeightColumn> List = Columns(AKind);
  return ACol >= 0 && ACol < static_cast<int32_t>(List.size()) ? List[static_cast<size_t>(ACol)] : wcType;
}

// The units are read at each call, so a heading follows a change of the design units at the next
// fill. The default branch serves wcBrackets.
std::string Header(TWeightColumn AColumn) {
  const std::string L = DesignUnitsToString(DesignUnits());
  const std::string M = DesignMassUnitsToString(DesignMassUnits());
  switch (AColumn) {
  case wcName:
    return "Name";
  case wcType:
    return "Type";
  case wcWeight:
    return "Weight [" + M + "]";
  case wcX:
    return "X [" + L + "]";
  case wcY:
    return "Y [" + L + "]";
  case wcZ:
    return "Z [" + L + "]";
  case wcArea:
    return "Area [" + L + "²]";
  case wcAreaDensity:
    return "Area Density [" + M + "/" + L + "²]";
  case wcVolume:
    return "Volume [" + L + "³]";
  case wcDensity:
    return "Density [" + M + "/" + L + "³]";
  case wcCopy:
    return "Copy Symmetrical";
  case wcThickness:
    return "Thickness [" + WeightThicknessUnit() + "]";
  case wcStiffeners:
    return "Stiffners [%]";
  default:
    return "Brackets [%]";
  }
}

// The fill converts from the design length to this unit and WeightGridEdit converts back, so both
// have to ask here, as does the heading through WeightThicknessUnit.
TDesignUnits ThicknessUnits() {
  return DesignUnits() == duFeet || DesignUnits() == duInches ? duInches : duMilliMetres;
}

// A density is held either as text, which is shown as it stands, or as a number, which is shown
// with three decimals.
std::string DensityCellText(const TWeightDensity& ADensity) {
  if (const auto* Text = std::get_if<std::string>(&ADensity)) return *Text;
  return FloatToStrFixed(std::get<double>(ADensity), 3);
}

// wcDensity is left out because its cell can hold text as well as a number; wcAreaDensity is
// always a number and stays in.
bool IsNumericColumn(TWeightColumn AColumn) {
  return AColumn != wcName && AColumn != wcType && AColumn != wcCopy && AColumn != wcDensity;
}

// The cell's value as a number; false for a text that is none.
bool CellNumber(const TZtGridValue& AValue, double& ANumber) {
  // A value that is not itself a number gets a second try as trimmed text, so a number typed into
  // a text cell counts too.
  if (TryGridValueNumber(AValue, ANumber)) return true;
  return TryTextToFloat(Trim(GridValueText(AValue)), ANumber);
}

} // namespace

// The functions below pick their list here, which is what makes the item's class agree with the
// kind they cast by. The default branch serves wgStructure.
TGeoWeightItems& WeightGridItems(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind) {
  switch (AKind) {
  case wgPoint:
    return AEstimate.PointWeights();
  case wgArea:
    return AEstimate.AreaWeights();
  case wgVolume:
    return AEstimate.VolumeWeights();
  default:
    return AEstimate.StructuralWeights();
  }
}

std::string WeightThicknessUnit() { return ThicknessUnits() == duInches ? "in" : "mm"; }

// Works in passes that build on each other: first each cell below the header is reset to its
// column's defaults, then the item rows, the entry row and the total row overwrite what differs.
// The reset has to stay first, or it would wipe what the later passes set.
void FillWeightItemGrid(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, TZtGridBase& AGrid) {
  const std::vector<TWeightColumn> List = Columns(AKind);
  TGeoWeightItems& Items = WeightGridItems(AEstimate, AKind);
  const int32_t Count = Items.Count();
  // With two items the table has six rows: header 0, items 1 and 2, entry 3, separator 4 and total
  // 5.
  const int32_t EntryRow = Count + 1, SeparatorRow = Count + 2, TotalRow = Count + 3;
  AGrid.BeginUpdate();
  AGrid.SetGridSize(static_cast<int32_t>(List.size()), Count + 4);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.SetRowHeight(18);
  for (int32_t C = 0; C < static_cast<int32_t>(List.size()); ++C) {
    const TWeightColumn Column = List[static_cast<size_t>(C)];
    AGrid.GetCell(C, 0).SetValue(TZtGridValue{Header(Column)});
    for (int32_t R = 1; R <= TotalRow; ++R) {
      TZtCell& Cell = AGrid.GetCell(C, R);
      const bool TotalColumn = Column == wcWeight || Column == wcX || Column == wcY || Column == wcZ;
      // The entry and separator rows stay text, and so does the total row outside the weight and
      // coordinate columns, because they hold no numbers.
      Cell.SetFormat(IsNumericColumn(Column) && R < EntryRow ? lfNumeric
                     : R == TotalRow && TotalColumn     ? lfNumeric
                                                        : lfText);
      Cell.FloatFormat().SetFormat(ffFixed);
      Cell.FloatFormat().SetDigits(Column == wcWeight ? 1 : 3);
      // Cells that no later pass fills keep this empty text, such as the separator row and the
      // entry row beyond its name.
      Cell.SetValue(TZtGridValue{std::string()});
      // Cells are kept when the table is rebuilt: what an earlier fill set goes first.
      Cell.SetParentFontStyle(true);
      Cell.SetParentColor(true);
      Cell.SetAlignment(Column == wcName ? laLeftJustify : Column == wcType || Column == wcCopy ? laCentre : laDefault);
      // The button-face colour marks cells that WeightGridCellEditable refuses; below it also goes
      // on areas, volumes, calculated coordinates and copy boxes that cannot be used.
      if (Column == wcType) Cell.SetColor(clBtnFace);
    }
    AGrid.GetColumn(C).SetWidth(Column == wcName ? 140 : Column == wcType ? 110 : Column == wcAreaDensity || Column == wcDensity ? 170 : 105);
  }
  for (int32_t I = 0; I < Count; ++I) {
    TGeoWeightItem& Item = Items.GetItem(I);
    const int32_t R = I + 1;
    // Taken once per item, so the weight and the coordinates in a row come from the same result.
    const TWeightSummary Weight = Item.WeightSummary();
    for (int32_t C = 0; C < static_cast<int32_t>(List.size()); ++C) {
      TZtCell& Cell = AGrid.GetCell(C, R);
      switch (List[static_cast<size_t>(C)]) {
      case wcName:
        Cell.SetFormat(lfComboBox);
        Cell.SetValue(TZtGridValue{Item.Name()});
        break;
      case wcType:
        Cell.SetValue(TZtGridValue{Item.ReferenceInfo()});
        break;
      case wcWeight:
        Cell.SetValue(TZtGridValue{Weight.Weight});
        break;
      case wcX:
      case wcY:
      case wcZ: {
        const TWeightColumn Column = List[static_cast<size_t>(C)];
        Cell.SetValue(TZtGridValue{Column == wcX ? Weight.X : Column == wcY ? Weight.Y : Weight.Z});
        // Only point items have override flags, so the cast must stay behind this test.
        if (AKind == wgPoint) {
          auto& Point = static_cast<TGeoPointWeightItem&>(Item);
          const bool Overridden = Column == wcX ? Point.OverrideX() : Column == wcY ? Point.OverrideY() : Point.OverrideZ();
          if (Overridden) {
            // A typed coordinate stands out and has the button that returns it to its entity.
            Cell.SetFormat(lfCustomButton);
            // Font styles are a bit set with one bit per fs value, and the cell's own style needs
            // the parent style switched off.
            Cell.SetFontStyle(1u << fsBold);
            Cell.SetParentFontStyle(false);
            // Replaces the number set above: the cell has lost its numeric format, so the text has
            // to carry the three decimals itself.
            Cell.SetValue(TZtGridValue{FloatToStrFixed(Column == wcX ? Weight.X : Column == wcY ? Weight.Y : Weight.Z, 3)});
          }
        } else {
          Cell.SetColor(clBtnFace);
        }
        break;
      }
      case wcArea:
        // Both the area and the structure table have this column, so the kind decides the cast.
        Cell.SetValue(TZtGridValue{AKind == wgArea ? static_cast<TGeoAreaWeightItem&>(Item).Area()
                                                   : static_cast<TGeoStructuralWeightItem&>(Item).Area()});
        Cell.SetColor(clBtnFace);
        break;
      case wcVolume:
        Cell.SetValue(TZtGridValue{static_cast<TGeoVolumeWeightItem&>(Item).Volume()});
        Cell.SetColor(clBtnFace);
        break;
      case wcAreaDensity:
        Cell.SetValue(TZtGridValue{static_cast<TGeoAreaWeightItem&>(Item).Density()});
        break;
      case wcDensity:
        Cell.SetFormat(lfComboBox);
        Cell.SetValue(TZtGridValue{DensityCellText(AKind == wgVolume ? static_cast<TGeoVolumeWeightItem&>(Item).Density()
                                                                     : static_cast<TGeoStructuralWeightItem&>(Item).Density())});
        break;
      case wcCopy: {
        // The column exists in the area and volume tables only, which is why anything but wgArea
        // can be cast to a volume item.
        const bool Can = AKind == wgArea ? static_cast<TGeoAreaWeightItem&>(Item).CanCopySymmetrical()
                                         : static_cast<TGeoVolumeWeightItem&>(Item).CanCopySymmetrical();
        const bool Copy = AKind == wgArea ? static_cast<TGeoAreaWeightItem&>(Item).CopySymmetrical()
                                          : static_cast<TGeoVolumeWeightItem&>(Item).CopySymmetrical();
        Cell.SetFormat(lfCheckBox);
        Cell.SetValue(TZtGridValue{Copy});
        if (!Can) Cell.SetColor(clBtnFace);
        break;
      }
      case wcThickness:
        // The item keeps its thickness in the design length unit. In a design in feet, 0.5 is
        // shown as 6 in.
        Cell.SetValue(TZtGridValue{static_cast<TGeoStructuralWeightItem&>(Item).Thickness() *
                                   DesignUnitsFactor(DesignUnits(), ThicknessUnits())});
        break;
      case wcStiffeners:
        Cell.SetValue(TZtGridValue{static_cast<TGeoStructuralWeightItem&>(Item).PercentageStiffeners()});
        break;
      case wcBrackets:
        Cell.SetValue(TZtGridValue{static_cast<TGeoStructuralWeightItem&>(Item).PercentageBrackets()});
        break;
      }
    }
  }
  // The entry row: its name cell takes the name of a new item.
  for (int32_t C = 0; C < static_cast<int32_t>(List.size()); ++C) {
    // The first pass switched the parent style on for these cells, so it has to go off again for
    // the italics to apply.
    AGrid.GetCell(C, EntryRow).SetFontStyle(1u << fsItalic);
    AGrid.GetCell(C, EntryRow).SetParentFontStyle(false);
  }
  AGrid.GetCell(0, EntryRow).SetFormat(lfComboBox);
  AGrid.GetCell(0, EntryRow).SetValue(TZtGridValue{std::string(AKind == wgPoint ? WeightPointEntryText : WeightEntryText)});
  AGrid.GetRow(SeparatorRow).SetHeight(1);
  // The list's total.
  const TWeightSummary Total = Items.WeightSummary();
  AGrid.GetCell(0, TotalRow).SetValue(TZtGridValue{std::string("Total")});
  for (int32_t C = 0; C < static_cast<int32_t>(List.size()); ++C) {
    const TWeightColumn Column = List[static_cast<size_t>(C)];
    // For the other columns this chain ends in Total.Z, which the test below leaves unused.
    const double Value = Column == wcWeight ? Total.Weight : Column == wcX ? Total.X : Column == wcY ? Total.Y : Total.Z;
    if (Column == wcWeight || Column == wcX || Column == wcY || Column == wcZ)
      AGrid.GetCell(C, TotalRow).SetValue(TZtGridValue{Value});
  }
  AGrid.EndUpdate();
}

bool WeightGridCellEditable(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol, int32_t ARow) {
  TGeoWeightItems& Items = WeightGridItems(AEstimate, AKind);
  // The entry row lies outside the item range, so it has to be answered before the range test.
  // Only its name cell can be selected.
  if (ARow == Items.Count() + 1) return ACol == 0;
  if (ARow < 1 || ARow > Items.Count()) return false;
  switch (ColumnAt(AKind, ACol)) {
  case wcName:
    return true;
  case wcWeight:
  case wcX:
  case wcY:
  case wcZ:
    // Weights and coordinates are typed for points; the other kinds show calculated ones.
    return AKind == wgPoint;
  case wcAreaDensity:
  case wcDensity:
  case wcThickness:
  case wcStiffeners:
  case wcBrackets:
    return true;
  case wcCopy: {
    TGeoWeightItem& Item = Items.GetItem(ARow - 1);
    return AKind == wgArea ? static_cast<TGeoAreaWeightItem&>(Item).CanCopySymmetrical()
                           : static_cast<TGeoVolumeWeightItem&>(Item).CanCopySymmetrical();
  }
  // Type, Area and Volume end here, and so does a column index outside the table.
  default:
    return false;
  }
}

// Takes the cases in order: the entry row, then Name, Copy and Density, which accept something
// other than a number, and last the purely numeric columns. It does not ask
// WeightGridCellEditable, so the range and the point-only columns are checked again here. Input
// that cannot be used changes nothing and answers -1.
int32_t WeightGridEdit(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol, int32_t ARow,
                       const TZtGridValue& AValue) {
  TGeoWeightItems& Items = WeightGridItems(AEstimate, AKind);
  const std::string Text = Trim(GridValueText(AValue));
  if (ARow == Items.Count() + 1) {
    if (ACol != 0 || Text.empty()) return -1;
    // Confirming the untouched prompt must not make an item: in capitals "Type Name or Select..."
    // contains "OR SELECT". The other kinds take only a name the estimate accepts as a reference,
    // which must hold before the item is added.
    const bool Valid = AKind == wgPoint ? UpperCase(Text).find("OR SELECT") == std::string::npos
                                        : AEstimate.ValidWeightReference(Text);
    if (!Valid) return -1;
    Items.Add().SetName(Text);
    return Items.Count();
  }
  if (ARow < 1 || ARow > Items.Count()) return -1;
  TGeoWeightItem& Item = Items.GetItem(ARow - 1);
  const TWeightColumn Column = ColumnAt(AKind, ACol);
  if (Column == wcName) {
    // Clearing the name deletes the item, after which the items below move up one row.
    if (Text.empty())
      Items.Delete(ARow - 1);
    else
      Item.SetName(Text);
    return -1;
  }
  if (Column == wcCopy) {
    const bool Copy = GridValueToBoolean(AValue);
    if (AKind == wgArea)
      static_cast<TGeoAreaWeightItem&>(Item).SetCopySymmetrical(Copy);
    else if (AKind == wgVolume)
      static_cast<TGeoVolumeWeightItem&>(Item).SetCopySymmetrical(Copy);
    return -1;
  }
  if (Column == wcDensity) {
    double Number = 0;
    // A numeric text is stored as a number and other text as text, such as a material name from
    // the drop-down. Number has a meaning only when CellNumber succeeds.
    const TWeightDensity Density = IsNumberString(Text) && CellNumber(AValue, Number) ? TWeightDensity{Number}
                                                                                        : TWeightDensity{Text};
    if (AKind == wgVolume)
      static_cast<TGeoVolumeWeightItem&>(Item).SetDensity(Density);
    else
      static_cast<TGeoStructuralWeightItem&>(Item).SetDensity(Density);
    return -1;
  }
  double Number = 0;
  // From here on a text that is no number leaves the item as it was.
  if (!CellNumber(AValue, Number)) return -1;
  switch (Column) {
  case wcWeight:
    if (AKind == wgPoint) Item.SetWeight(Number);
    break;
  case wcX:
    if (AKind == wgPoint) Item.SetX(Number);
    break;
  case wcY:
    if (AKind == wgPoint) Item.SetY(Number);
    break;
  case wcZ:
    if (AKind == wgPoint) Item.SetZ(Number);
    break;
  case wcAreaDensity:
    static_cast<TGeoAreaWeightItem&>(Item).SetDensity(Number);
    break;
  case wcThickness:
    // The reverse of the factor used by the fill: 6 typed as inches is stored as 0.5 in a design
    // in feet.
    static_cast<TGeoStructuralWeightItem&>(Item).SetThickness(Number *
                                                              DesignUnitsFactor(ThicknessUnits(), DesignUnits()));
    break;
  case wcStiffeners:
    static_cast<TGeoStructuralWeightItem&>(Item).SetPercentageStiffeners(Number);
    break;
  case wcBrackets:
    static_cast<TGeoStructuralWeightItem&>(Item).SetPercentageBrackets(Number);
    break;
  default:
    break;
  }
  return -1;
}

void WeightGridDropDown(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol,
                        std::vector<std::string>& AItems) {
  // Cleared before the column is looked at, so a column without choices gives an empty list and
  // not the one of the previous cell.
  AItems.clear();
  const TWeightColumn Column = ColumnAt(AKind, ACol);
  if (Column == wcName)
    AEstimate.EnumerateReferenceEntities(AItems);
  else if (Column == wcDensity)
    AEstimate.EnumerateMaterials(AItems);
}

void WeightGridResetOverride(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ACol, int32_t ARow) {
  TGeoWeightItems& Items = WeightGridItems(AEstimate, AKind);
  // The kind is tested before the cast to a point item, and the row range keeps the header, entry,
  // separator and total rows out.
  if (AKind != wgPoint || ARow < 1 || ARow > Items.Count()) return;
  auto& Point = static_cast<TGeoPointWeightItem&>(Items.GetItem(ARow - 1));
  switch (ColumnAt(AKind, ACol)) {
  case wcX:
    Point.SetOverrideX(false);
    break;
  case wcY:
    Point.SetOverrideY(false);
    break;
  case wcZ:
    Point.SetOverrideZ(false);
    break;
  default:
    break;
  }
}

void WeightGridDeleteRows(TGeoWeightEstimate& AEstimate, TWeightGridKind AKind, int32_t ATop, int32_t ABottom) {
  TGeoWeightItems& Items = WeightGridItems(AEstimate, AKind);
  // A range that starts in the header deletes nothing at all; it is not cut down to the item rows.
  if (ATop < 1) return;
  // Runs from the bottom up because each deletion moves the later items: for rows 2 to 4 the
  // indices 3, 2 and 1 go in turn. The upper limit keeps the entry, separator and total rows out
  // of the range.
  for (int32_t R = std::min(ABottom, Items.Count()); R >= ATop; --R) Items.Delete(R - 1);
}

} // namespace hulvane
