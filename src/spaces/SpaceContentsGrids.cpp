#include "spaces/SpaceContentsGrids.h"

#include "controls/ZtGrid.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "hydrostatics/ZtHydro.h"
#include "model/GeometryList.h"
#include "spaces/GeoDamageCase.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"
#include "spaces/SpaceTextFields.h"

namespace hulvane {

namespace {

void SetText(TZtGridBase& AGrid, int32_t ACol, int32_t ARow, const std::string& AText) {
  AGrid.GetCell(ACol, ARow).SetValue(TZtGridValue{AText});
}

void SetNumber(TZtGridBase& AGrid, int32_t ACol, int32_t ARow, double AValue) {
  AGrid.GetCell(ACol, ARow).SetValue(TZtGridValue{AValue});
}

// When this returns false the callers leave the model as it is and do not use AValue.
bool TypedNumber(const std::string& AText, double& AValue) { return TryTextToFloat(Trim(AText), AValue); }

// The common frame of the two windows' grids: headings, a row per item and the placeholder row.
void PrepareListGrid(TZtGridBase& AGrid, const std::vector<const char*>& AHeadings, const std::vector<std::string>& AExtra,
                     int32_t AItems, const char* APlaceholder) {
  const int32_t Cols = static_cast<int32_t>(AHeadings.size());
  // Two rows more than items, for the headings and the placeholder: 3 items give 5 rows, with the
  // items in rows 1 to 3 and the placeholder in row 4.
  AGrid.SetGridSize(Cols, AItems + 2);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.SetRowHeight(18);
  // Combined with the present options, so flags the window has set are kept.
  AGrid.SetOptions(AGrid.Options() | GridOptionBit(loAutoSizeColumns));
  for (int32_t C : {0, Cols - 1}) AGrid.GetColumn(C).SetAlignment(laLeftJustify);
  // A non-empty text in AExtra replaces the heading of its column. AExtra may be shorter than the
  // headings: the materials grid passes three entries of which the first two are empty, so just
  // column 2 is replaced.
  for (int32_t C = 0; C < Cols; ++C)
    SetText(AGrid, C, 0, C < static_cast<int32_t>(AExtra.size()) && !AExtra[static_cast<size_t>(C)].empty()
                             ? AExtra[static_cast<size_t>(C)]
                             : std::string(AHeadings[static_cast<size_t>(C)]));
  const int32_t Last = AItems + 1;
  for (int32_t C = 0; C < Cols; ++C) {
    TZtCell& Cell = AGrid.GetCell(C, Last);
    // A refill after deletions can put the placeholder where an item stood, so format, colour and
    // text are all set anew.
    Cell.SetFormat(lfText);
    Cell.SetColor(clBtnFace);
    SetText(AGrid, C, Last, C == 0 ? APlaceholder : "");
  }
  // This must follow the loop, which has just given the whole row the button colour. The one cell
  // that takes a typed name stands out in window colour.
  AGrid.GetCell(0, Last).SetColor(clWindow);
  AGrid.GetCell(0, Last).SetFontStyle(static_cast<TFontStyles>(1u << fsItalic));
  // The rows of items: window colour, regular type (a refill may turn the placeholder row into one).
  for (int32_t R = 1; R < Last; ++R) {
    AGrid.GetRow(R).SetColor(clWindow);
    for (int32_t C = 0; C < Cols; ++C) {
      AGrid.GetCell(C, R).SetParentColor(true);
      AGrid.GetCell(C, R).SetFontStyle(0);
      AGrid.GetCell(C, R).SetAlignment(laDefault);
    }
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Materials

std::vector<std::string> MaterialColorCaptions() {
  // EditMaterialsCell enumerates the same three groups, so a caption offered here can be matched
  // there. Change both together.
  std::vector<TColorNameItem> Items;
  EnumerateColorNames(Items, {csStandardColors, csExtendedColors, csPrettyNames});
  std::vector<std::string> Captions;
  for (const auto& I : Items) Captions.push_back(I.Name);
  return Captions;
}

void FillMaterialsGrid(const TGeoMaterials& AMaterials, TZtGridBase& AGrid) {
  AGrid.BeginUpdate();
  const int32_t N = AMaterials.Count();
  PrepareListGrid(AGrid, {"Name", "Type", "", "Specific Gravity", "Colour", "Description"},
                  {"", "", MaterialDensityHeading()}, N, NewMaterialPlaceholder);
  for (int32_t I = 0; I < N; ++I) {
    const TGeoMaterialItem& M = *AMaterials.GetMaterial(I);
    const int32_t R = I + 1;
    for (int32_t C : {0, 5}) AGrid.GetCell(C, R).SetFormat(lfText);
    for (int32_t C : {1, 4}) AGrid.GetCell(C, R).SetFormat(lfComboBox);
    for (int32_t C : {2, 3}) {
      TZtCell& Cell = AGrid.GetCell(C, R);
      Cell.SetFormat(lfNumeric);
      Cell.FloatFormat().SetFormat(ffFixed);
      Cell.FloatFormat().SetDigits(3);
    }
    SetText(AGrid, 0, R, M.Name());
    SetText(AGrid, 1, R, M.MaterialType() == mtFluid ? "Fluid" : "Solid");
    // Columns 2 and 3 show one stored density in two ways. A density of 1025 appears as 1.025 in
    // the specific gravity column.
    SetNumber(AGrid, 2, R, DensityToDesignUnits(M.Density()));
    SetNumber(AGrid, 3, R, M.Density() / 1000);
    SetText(AGrid, 4, R, MaterialColorCaption(M.Color()));
    SetText(AGrid, 5, R, M.Description());
  }
  AGrid.EndUpdate();
}

// Applies one typed text. The row is compared with the current material count, so the grid must
// have been filled since the last addition or deletion.
bool EditMaterialsCell(TGeoMaterials& AMaterials, TZtGridBase& AGrid, int32_t ACol, int32_t ARow, const std::string& AText) {
  const int32_t Last = AMaterials.Count() + 1;
  if (ARow == Last) {
    // A new material needs its name first, so a text in another column of the placeholder row is
    // wiped.
    if (ACol != 0) {
      SetText(AGrid, ACol, ARow, "");
      return false;
    }
    const std::string Name = Trim(AText);
    // The upper-cased placeholder "NEW MATERIAL NAME..." contains "MATERIAL N", so confirming the
    // cell untouched, or with only part of the placeholder left, adds nothing.
    if (Name.empty() || UpperCase(Name).find("MATERIAL N") != std::string::npos) {
      SetText(AGrid, 0, ARow, NewMaterialPlaceholder);
      return false;
    }
    AMaterials.Add(Name);
    return true;
  }
  // Keeps the heading row and rows past the placeholder away from the unchecked pointer below.
  if (ARow < 1 || ARow > AMaterials.Count()) return false;
  TGeoMaterialItem& M = *AMaterials.GetMaterial(ARow - 1);
  double Value = 0;
  switch (ACol) {
  case 0: M.SetName(AText); break;
  case 1: {
    const std::string Upper = UpperCase(Trim(AText));
    if (Upper == "SOLID") M.SetMaterialType(mtSolid);
    if (Upper == "FLUID") M.SetMaterialType(mtFluid);
    // Written from the material, so a text that is neither word turns back into the current type.
    SetText(AGrid, 1, ARow, M.MaterialType() == mtFluid ? "Fluid" : "Solid");
    break;
  }
  // Columns 2 and 3 both edit the density, so each case rewrites both cells. Typing 1.025 in
  // column 3 stores 1025, and column 2 then follows from that.
  case 2:
    if (TypedNumber(AText, Value)) M.SetDensity(DensityFromDesignUnits(Value));
    SetNumber(AGrid, 2, ARow, DensityToDesignUnits(M.Density()));
    SetNumber(AGrid, 3, ARow, M.Density() / 1000);
    break;
  case 3:
    if (TypedNumber(AText, Value)) M.SetDensity(Value * 1000);
    SetNumber(AGrid, 2, ARow, DensityToDesignUnits(M.Density()));
    SetNumber(AGrid, 3, ARow, M.Density() / 1000);
    break;
  case 4: {
    std::vector<TColorNameItem> Items;
    EnumerateColorNames(Items, {csStandardColors, csExtendedColors, csPrettyNames});
    // A caption that matches no name leaves the colour alone, and the cell returns to the caption
    // of the stored colour.
    for (const auto& I : Items)
      if (SameText(I.Name, Trim(AText))) M.SetColor(I.Color);
    SetText(AGrid, 4, ARow, MaterialColorCaption(M.Color()));
    break;
  }
  case 5: M.SetDescription(AText); break;
  default: break;
  }
  return false;
}

bool DeleteMaterialRows(TGeoMaterials& AMaterials, int32_t ATop, int32_t ABottom) {
  // The whole range is checked before the first deletion, so a range that takes in the heading or
  // the placeholder deletes nothing.
  if (ATop < 1 || ABottom < ATop || ABottom > AMaterials.Count()) return false;
  // Bottom up, because each deletion moves the later materials down one index. Rows 2 to 3 delete
  // index 2, then index 1.
  for (int32_t R = ABottom; R >= ATop; --R) AMaterials.Delete(R - 1);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Space contents

void FillSpaceArrangementGrid(TGeoSpaceArrangement& AArrangement, TZtGridBase& AGrid) {
  AGrid.BeginUpdate();
  const int32_t N = AArrangement.Count();
  PrepareListGrid(AGrid, {"Name", "Contents", "Specific Gravity", "Permeability%", "Description"}, {}, N,
                  NewSpacePlaceholder);
  for (int32_t I = 0; I < N; ++I) {
    TGeoSpaceInformation& S = *AArrangement.GetSpaceInformation(I);
    const int32_t R = I + 1;
    AGrid.GetCell(0, R).SetFormat(lfComboBox);
    AGrid.GetCell(1, R).SetFormat(lfComboBox);
    AGrid.GetCell(4, R).SetFormat(lfText);
    for (int32_t C : {2, 3}) {
      TZtCell& Cell = AGrid.GetCell(C, R);
      Cell.SetFormat(lfNumeric);
      Cell.FloatFormat().SetFormat(ffFixed);
      // Specific gravity gets three decimals, the permeability percentage none.
      Cell.FloatFormat().SetDigits(C == 2 ? 3 : 0);
    }
    SetText(AGrid, 0, R, S.Name());
    SetText(AGrid, 1, R, S.Contents());
    SetNumber(AGrid, 2, R, S.ContentsSpecificGravity());
    SetNumber(AGrid, 3, R, S.DamagePermeability());
    SetText(AGrid, 4, R, S.Description());
  }
  AGrid.EndUpdate();
}

// A text without a bracket comes back whole and trimmed, so a name typed by hand works like a
// chosen entry.
std::string ContentsEntryName(const std::string& AEntry) {
  const size_t Bracket = AEntry.find('(');
  return Trim(Bracket == std::string::npos ? AEntry : AEntry.substr(0, Bracket));
}

bool EditSpaceArrangementCell(TGeoSpaceArrangement& AArrangement, TZtGridBase& AGrid, int32_t ACol, int32_t ARow,
                              const std::string& AText) {
  const int32_t Last = AArrangement.Count() + 1;
  if (ARow == Last) {
    // Without an owner there is no geometry list in which to look up the typed name.
    if (ACol != 0 || AArrangement.Owner() == nullptr) return false;
    TGeometry* Space = AArrangement.Owner()->GetObjectByName(Trim(AText));
    // A record is added only for a geometry that exists under that name; otherwise the placeholder
    // comes back.
    if (Space == nullptr) {
      SetText(AGrid, 0, ARow, NewSpacePlaceholder);
      return false;
    }
    AArrangement.Add(Space);
    return true;
  }
  TGeoSpaceInformation* S = AArrangement.GetSpaceInformation(ARow - 1);
  if (S == nullptr) return false;
  double Value = 0;
  switch (ACol) {
  case 0: S->SetName(Trim(AText)); break;
  case 1:
    // Contents and specific gravity are both read back after either is set, since the record may
    // adjust one to the other.
    S->SetContents(ContentsEntryName(AText));
    SetText(AGrid, 1, ARow, S->Contents());
    SetNumber(AGrid, 2, ARow, S->ContentsSpecificGravity());
    break;
  case 2:
    if (TypedNumber(AText, Value)) S->SetContentsSpecificGravity(Value);
    SetNumber(AGrid, 2, ARow, S->ContentsSpecificGravity());
    SetText(AGrid, 1, ARow, S->Contents());
    break;
  case 3:
    if (TypedNumber(AText, Value)) S->SetDamagePermeability(Value);
    SetNumber(AGrid, 3, ARow, S->DamagePermeability());
    break;
  case 4: S->SetDescription(AText); break;
  default: break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Damage case frame

void FillDamageCaseGrid(TGeoDamageCase& ACase, TZtGridBase& AGrid) {
  AGrid.BeginUpdate();
  const int32_t N = ACase.Spaces().Count();
  // One row more than spaces: this grid has the headings but no placeholder row, as no space is
  // added here.
  AGrid.SetGridSize(2, N + 1);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(0);
  AGrid.SetRowHeight(18);
  AGrid.SetOptions(AGrid.Options() | GridOptionBit(loAutoSizeColumns));
  AGrid.GetColumn(0).SetAlignment(laLeftJustify);
  SetText(AGrid, 0, 0, "Space");
  SetText(AGrid, 1, 0, "Permeability");
  TZtColumn& Column = AGrid.GetColumn(1);
  // The number format is set once on the column, so it need not be repeated for each row.
  Column.SetFormat(lfNumeric);
  Column.FloatFormat().SetFormat(ffFixed);
  Column.FloatFormat().SetDigits(0);
  for (int32_t I = 0; I < N; ++I) {
    TGeoDamagedSpace& S = *ACase.Spaces().GetSpace(I);
    SetText(AGrid, 0, I + 1, S.Name());
    SetNumber(AGrid, 1, I + 1, S.Permeability());
    // Set in both cases, so that a row which was bold before a refill becomes regular again.
    AGrid.GetCell(1, I + 1).SetFontStyle(S.OverridePermeability() ? static_cast<TFontStyles>(1u << fsBold) : TFontStyles{0});
  }
  AGrid.EndUpdate();
}

bool EditDamageCasePermeability(TGeoDamageCase& ACase, TZtGridBase& AGrid, int32_t ARow, const std::string& AText) {
  // Row 1 is space 0. A null space or an unreadable text ends the edit before anything is changed.
  TGeoDamagedSpace* S = ACase.Spaces().GetSpace(ARow - 1);
  double Value = 0;
  if (S == nullptr || !TypedNumber(AText, Value)) return false;
  S->SetPermeability(Value);
  // The space may be gone if the document changed meanwhile: look it up again.
  S = ACase.Spaces().GetSpace(ARow - 1);
  if (S == nullptr) return false;
  SetNumber(AGrid, 1, ARow, S->Permeability());
  // The type style is worked out again because setting the permeability can change whether the
  // case overrides it.
  AGrid.GetCell(1, ARow).SetFontStyle(S->OverridePermeability() ? static_cast<TFontStyles>(1u << fsBold) : TFontStyles{0});
  return true;
}

} // namespace hulvane
