/*
 * Stores values addressed by parameter and dataset, and derives from them the categories and the
 * flat list of rows to show. The values lie in one vector, dataset after dataset, so each addition
 * or deletion changes them in step with the parameter and dataset lists. Rows and categories hold
 * bare pointers to items, so an item has to leave them before it is freed. A changed item reports
 * to ItemChanged, which ends editing, regroups the categories and repaints; structural changes go
 * through UpdateLayout, which also rebuilds the rows and drops the selection. Between BeginUpdate
 * and EndUpdate this rebuilding is put off, then done once, and the selection is found again by
 * name.
 */
#include "controls/ZtParameterGridModel.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"

#include <algorithm>

namespace hulvane {

namespace {

// Stands in for a blank category name in BuildCategories. PurgeCategories compares against the
// same constant to recognize a grid where nothing has been categorized, so both must keep using
// it.
const std::string UnnamedCategoryName = "Unnamed Category";

[[noreturn]] void RaisePgListIndex(int32_t Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Bounds-checked access to an owning list. The index is tested while still signed, because a
// negative one cast to size_t would become a huge position. The list keeps ownership; the returned
// pointer lives until the entry is erased.
template <typename T>
T* PgItemAt(const std::vector<std::unique_ptr<T>>& List, int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(List.size())) RaisePgListIndex(Index);
  return List[static_cast<size_t>(Index)].get();
}

// Integers and decimals share pfNumeric; their difference is carried by the decimal places that
// the callers pass along. A type without a case of its own falls back to pfGeneral, which shows
// whatever the value holds.
TZtParameterFormat PgFormatOfType(TParameterType AType) {
  switch (AType) {
  case ptDecimal:
  case ptInteger: return pfNumeric;
  case ptString: return pfText;
  case ptBoolean: return pfBoolean;
  case ptEnumeration: return pfEnumeration;
  default: return pfGeneral;
  }
}

// The number in the user's notation.
std::string PgFormatNumber(double AValue, const TZtFloatFormat& AFormat) {
  std::string Text = FloatToStrF(AValue, AFormat.Format(), AFormat.Precision(), AFormat.DecimalPlaces());
  const char Separator = UserDecimalSeparator();
  // Only the formats other than ffNumber and ffCurrency get their point replaced; the text of
  // those two stays as FloatToStrF made it. With ',' as the user's separator, 2.5 in ffFixed with
  // one decimal goes from "2.5" to "2,5".
  if (Separator != '.' && AFormat.Format() != ffNumber && AFormat.Format() != ffCurrency)
    std::replace(Text.begin(), Text.end(), '.', Separator);
  return Text;
}

// Reads a Boolean as 1 or 0 and takes either number type as it is. For a text or an undefined
// value it returns false and leaves D untouched, so callers set D to 0 beforehand and try the text
// themselves.
bool PgAsDouble(const TParameterValue& V, double& D) {
  if (const auto* B = std::get_if<bool>(&V)) { D = *B ? 1.0 : 0.0; return true; }
  if (const auto* I = std::get_if<int32_t>(&V)) { D = *I; return true; }
  if (const auto* F = std::get_if<double>(&V)) { D = *F; return true; }
  return false;
}

// Works character by character from the input into a separate output, so an ampersand written as
// part of an entity is never escaped a second time. The double quote is covered as well, which
// keeps the result usable inside a quoted attribute.
std::string PgHtmlEscape(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text) {
    switch (C) {
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    case '&': Out += "&amp;"; break;
    case '"': Out += "&quot;"; break;
    default: Out += C;
    }
  }
  return Out;
}

} // namespace

// ---- items -------------------------------------------------------------------------------------

TFontStyles TZtParameterClass::FontStyle() const {
  if (FHasCustomFontStyle) return FFontStyle;
  return FOwner ? FOwner->FontStyle() : TFontStyles{0};
}

TColor TZtParameterClass::TextColor() const {
  if (FHasCustomTextColor) return FTextColor;
  return FOwner ? FOwner->FontColor() : clWindowText;
}

TColor TZtParameterClass::CellColor() const {
  if (FHasCustomCellColor) return FCellColor;
  return FOwner ? FOwner->Color() : clWindow;
}

void TZtParameterClass::Repaint() const {
  if (FOwner) FOwner->Repaint();
}

void TZtParameterClass::StoreFontStyle(TFontStyles Value) {
  // The flag is tested along with the value: storing a style equal to the inherited one still has
  // to mark it as custom, otherwise the item would go on following the grid. The two colour
  // setters below keep the same rule.
  if (FHasCustomFontStyle && FFontStyle == Value) return;
  FHasCustomFontStyle = true;
  FFontStyle = Value;
  Repaint();
}

void TZtParameterClass::StoreTextColor(TColor Value) {
  if (FHasCustomTextColor && FTextColor == Value) return;
  FHasCustomTextColor = true;
  FTextColor = Value;
  Repaint();
}

void TZtParameterClass::StoreCellColor(TColor Value) {
  if (FHasCustomCellColor && FCellColor == Value) return;
  FHasCustomCellColor = true;
  FCellColor = Value;
  Repaint();
}

// Switches only the flag and keeps the stored style or colour, so turning a custom setting off and
// on again brings the earlier value back.
void TZtParameterClass::StoreCustomFlag(bool& AFlag, bool Value) {
  if (AFlag == Value) return;
  AFlag = Value;
  Repaint();
}

// The route by which names, widths, categories, sort indexes, units and values reach the grid.
// Unlike Repaint, it lets the grid end a running edit and regroup its categories, so purely visual
// setters call Repaint instead.
void TZtParameterSortClass::Changed() {
  if (FOwner) FOwner->ItemChanged();
}

void TZtParameterSortClass::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  Changed();
}

void TZtParameterSortClass::SetWidth(int32_t Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TZtParameterSortClass::SetCategory(const std::string& Value) {
  if (FCategory == Value) return;
  // Moving to another category changes which rows exist, and ItemChanged rebuilds the rows only
  // when the layout has been invalidated. The call therefore has to come before Changed.
  if (FOwner) FOwner->InvalidateLayout();
  FCategory = Value;
  Changed();
}

void TZtParameterSortClass::SetSortIndex(int32_t Value) {
  if (FSortIndex == Value) return;
  FSortIndex = Value;
  Changed();
}

TZtParameter::TZtParameter(TZtParameterGridModel* AOwner) : TZtParameterSortClass(AOwner) {
  // The callback captures this, so a parameter must keep its address for life. The grid holds
  // parameters through unique_ptr, which lets its vector grow without moving them.
  FFloatFormat.SetOnChange([this](TObject*) { Repaint(); });
}

void TZtParameter::SetUnits(const std::string& Value) {
  if (FUnits == Value) return;
  FUnits = Value;
  Changed();
}

void TZtParameter::SetFormat(TZtParameterFormat Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  Repaint();
}

void TZtParameter::SetFloatFormat(const TZtFloatFormat& Value) {
  // Assigns only when one of the three settings differs, so that passing on the grid's format to
  // parameters that already have it causes no needless change.
  if (FFloatFormat.Format() != Value.Format() || FFloatFormat.Precision() != Value.Precision() ||
      FFloatFormat.DecimalPlaces() != Value.DecimalPlaces())
    FFloatFormat.Assign(Value, false);
}

void TZtParameter::SetHints(TParameterHints Value) {
  if (FHints == Value) return;
  FHints = Value;
  Repaint();
}

int32_t TZtParameter::Count() const { return FOwner ? FOwner->DatasetCount() : 0; }

// The caption with its units: name "Length" and units "mm" give "Length [mm]", and empty units
// leave the bare name. Lookups use the name alone, never this text.
std::string TZtParameter::Text() const {
  return FUnits.empty() ? FName : FName + " [" + FUnits + "]";
}

TFontStyles TZtParameter::FontStyle() const {
  // A style set on the parameter itself wins, then the first answer of the style rules for its
  // hints, then the grid's own font style. Both colour getters below resolve in the same order.
  if (FHasCustomFontStyle) return FFontStyle;
  if (FOwner) {
    if (const auto* R = FOwner->StyleRules().MatchRule(FHints, seFontStyle)) return R->FontStyle();
    return FOwner->FontStyle();
  }
  return 0;
}

TColor TZtParameter::TextColor() const {
  if (FHasCustomTextColor) return FTextColor;
  if (FOwner) {
    if (const auto* R = FOwner->StyleRules().MatchRule(FHints, seTextColor)) return R->TextColor();
    return FOwner->FontColor();
  }
  return clWindowText;
}

TColor TZtParameter::CellColor() const {
  if (FHasCustomCellColor) return FCellColor;
  if (FOwner) {
    if (const auto* R = FOwner->StyleRules().MatchRule(FHints, seCellColor)) return R->CellColor();
    return FOwner->Color();
  }
  return clWindow;
}

bool TZtParameter::HasCustomFontStyle() const {
  return FHasCustomFontStyle || (FOwner && FOwner->StyleRules().MatchRule(FHints, seFontStyle));
}
// A matching style rule counts as custom too. TZtParameterValue::TextColor depends on this: it
// asks the parameter before the dataset, so a colour the parameter gets from a rule still beats a
// custom colour of the dataset.
bool TZtParameter::HasCustomTextColor() const {
  return FHasCustomTextColor || (FOwner && FOwner->StyleRules().MatchRule(FHints, seTextColor));
}
bool TZtParameter::HasCustomCellColor() const {
  return FHasCustomCellColor || (FOwner && FOwner->StyleRules().MatchRule(FHints, seCellColor));
}

// Remembers the value fetched last, because finding it again takes a linear search for this
// parameter's own index. Here Index is a dataset index. Anything that shifts indexes or frees
// values has to call ForgetLastValues, or this line would hand out a stale pointer.
TZtParameterValue* TZtParameter::GetValue(int32_t Index) {
  if (Index >= 0 && Index == FLastValueIndex) return FLastValue;
  if (!FOwner) return nullptr;
  // The grid's GetValue throws on an index out of range. Since the assignment and the index update
  // come after it, a failed call leaves the remembered pair as it was.
  FLastValue = FOwner->GetValue(FOwner->IndexOfParameter(this), Index);
  FLastValueIndex = Index;
  return FLastValue;
}

// An unknown dataset name gives nullptr here, whereas the lookups by parameter in
// TZtParameterDataset throw. The miss is stored with index -1, which can never count as a hit
// because a hit needs an index of at least 0.
TZtParameterValue* TZtParameter::GetValueByName(std::string_view ADataSetName) {
  if (!FOwner) return nullptr;
  const int32_t Index = FOwner->IndexOfDatasetName(ADataSetName);
  if (Index >= 0 && Index == FLastValueIndex) return FLastValue;
  FLastValueIndex = Index;
  FLastValue = Index < 0 ? nullptr : FOwner->GetValue(FOwner->IndexOfParameter(this), Index);
  return FLastValue;
}

int32_t TZtParameterDataset::Count() const { return FOwner ? FOwner->ParameterCount() : -1; }

// The mirror of TZtParameter::GetValue: Index is now a parameter index, and the dataset looks up
// its own position. It remembers its last value in the same way and depends on ForgetLastValues
// just as much.
TZtParameterValue* TZtParameterDataset::GetValue(int32_t Index) {
  if (Index >= 0 && Index == FLastValueIndex) return FLastValue;
  if (!FOwner) return nullptr;
  FLastValue = FOwner->GetValue(Index, FOwner->IndexOfDataset(this));
  FLastValueIndex = Index;
  return FLastValue;
}

// Throws when the parameter does not belong to this grid, and also when the dataset has no owner.
// A null parameter is allowed as far as the message, which then contains an empty name.
TZtParameterValue* TZtParameterDataset::GetValueByParameter(TZtParameter* AParameter) {
  const int32_t Index = FOwner ? FOwner->IndexOfParameter(AParameter) : -1;
  if (Index < 0)
    throw Exception("TZtParameterDataset.GetValueByParameter - Parameter " +
                    (AParameter ? AParameter->Name() : std::string()) + " not found");
  return GetValue(Index);
}

TZtParameterValue* TZtParameterDataset::GetValueByName(std::string_view AParameterName) {
  const int32_t Index = FOwner ? FOwner->IndexOfParameterName(AParameterName) : -1;
  if (Index < 0)
    throw Exception("TZtParameterDataset.GetValueByName - Parameter " + std::string(AParameterName) +
                    " not found");
  return GetValue(Index);
}

TZtParameterValue::TZtParameterValue(TZtParameterGridModel* AOwner) : TZtParameterClass(AOwner) {}

// Stores the value, then turns typed text into a number where the parameter's format allows it.
// Only pfText keeps a text such as "12" as text; in the other formats it becomes the integer 12,
// and "2.5" with a point as separator becomes a double. The format is known only once the grid's
// GetValue has linked the value to its parameter; before that it counts as pfGeneral.
void TZtParameterValue::SetValue(const TParameterValue& AValue) {
  FValue = AValue;
  const TZtParameterFormat Format = FParameter ? FParameter->Format() : pfGeneral;
  // Text points into FValue itself, so it must not be used after either assignment below has
  // replaced the stored string.
  if (const auto* Text = std::get_if<std::string>(&FValue)) {
    double Number = 0;
    if (Format != pfText && TryTypedNumber(*Text, UserDecimalSeparator(), Number)) {
      // Only an exact whole number becomes an integer, so 2.0000001 keeps its fraction.
      int32_t Integer = 0;
      if (IsExactInteger(Number, Integer))
        FValue = Integer;
      else
        FValue = Number;
    } else if (Format == pfNumeric) {
      FValue = int32_t{0};
    }
  }
  // Outside a batch each stored value makes the grid end its edit and regroup its categories, so
  // loops over many values should run between BeginUpdate and EndUpdate.
  if (FParameter) FParameter->Changed();
}

// The parameter's format decides the reading, not the stored type. The integer 1 shows as "True"
// under pfBoolean and, with one fixed decimal, as "1.0" under pfNumeric with a point as separator.
std::string TZtParameterValue::ValueAsString() const {
  const TZtParameterFormat Format = FParameter ? FParameter->Format() : pfGeneral;
  static const TZtFloatFormat DefaultFormat;
  const TZtFloatFormat& Float = FParameter ? FParameter->FloatFormat() : DefaultFormat;
  double Number = 0;
  switch (Format) {
  case pfNumeric:
    // Numbers and Booleans are taken directly and only a text needs parsing. An undefined value
    // matches neither test, so Number keeps its 0 and that is what gets formatted.
    if (!PgAsDouble(FValue, Number)) {
      if (const auto* Text = std::get_if<std::string>(&FValue))
        TryTypedNumber(*Text, UserDecimalSeparator(), Number);
    }
    return PgFormatNumber(Number, Float);
  case pfText:
    if (const auto* Text = std::get_if<std::string>(&FValue)) return *Text;
    if (PgAsDouble(FValue, Number)) return PgFormatNumber(Number, Float);
    return {};
  // Reads a Boolean as it is, a number as true when it is not 0, and a text as true when it
  // matches "True" after trimming. Everything else, an undefined value included, gives "False".
  case pfBoolean: {
    bool Flag = false;
    if (const auto* B = std::get_if<bool>(&FValue))
      Flag = *B;
    else if (PgAsDouble(FValue, Number))
      Flag = Number != 0;
    else if (const auto* Text = std::get_if<std::string>(&FValue))
      Flag = SameText(Trim(*Text), "True");
    return Flag ? "True" : "False";
  }
  // Covers the general and enumeration formats: numbers and Booleans are written as numbers, so
  // true under pfGeneral appears as a formatted 1. Texts pass unchanged and an undefined value
  // gives an empty string.
  default:
    if (PgAsDouble(FValue, Number)) return PgFormatNumber(Number, Float);
    if (const auto* Text = std::get_if<std::string>(&FValue)) return *Text;
    return {};
  }
}

// The value's own hints joined with those of its parameter. The style rules are matched against
// this union, so a hint on the parameter affects each of its values, and clearing the value's own
// bits cannot remove it.
TParameterHints TZtParameterValue::Hints() const {
  return static_cast<TParameterHints>(FHints | (FParameter ? FParameter->Hints() : 0));
}

void TZtParameterValue::SetHints(TParameterHints Value) {
  if (FHints == Value) return;
  FHints = Value;
  Repaint();
}

TFontStyles TZtParameterValue::FontStyle() const {
  if (FHasCustomFontStyle) return FFontStyle;
  if (FOwner)
    if (const auto* R = FOwner->StyleRules().MatchRule(Hints(), seFontStyle)) return R->FontStyle();
  // Without a custom style or a rule, the styles of dataset and parameter are combined rather than
  // ranked: bold from the dataset and italic from the parameter give bold italic. Colours cannot
  // be merged like that, so the colour getters below pick one source.
  TFontStyles Style = 0;
  if (FDataset) Style |= FDataset->FontStyle();
  if (FParameter) Style |= FParameter->FontStyle();
  return Style;
}

TColor TZtParameterValue::TextColor() const {
  if (FHasCustomTextColor) return FTextColor;
  if (FOwner)
    if (const auto* R = FOwner->StyleRules().MatchRule(Hints(), seTextColor)) return R->TextColor();
  // The parameter is asked before the dataset, so where a coloured row and a coloured column
  // cross, the parameter's colour wins in either data layout. The grid's colour is used only when
  // neither has one of its own.
  if (FParameter && FParameter->HasCustomTextColor()) return FParameter->TextColor();
  if (FDataset && FDataset->HasCustomTextColor()) return FDataset->TextColor();
  return FOwner ? FOwner->FontColor() : clWindowText;
}

TColor TZtParameterValue::CellColor() const {
  if (FHasCustomCellColor) return FCellColor;
  if (FOwner)
    if (const auto* R = FOwner->StyleRules().MatchRule(Hints(), seCellColor)) return R->CellColor();
  if (FParameter && FParameter->HasCustomCellColor()) return FParameter->CellColor();
  if (FDataset && FDataset->HasCustomCellColor()) return FDataset->CellColor();
  return FOwner ? FOwner->Color() : clWindow;
}

bool TZtParameterValue::HasCustomFontStyle() const {
  return FHasCustomFontStyle || (FOwner && FOwner->StyleRules().MatchRule(Hints(), seFontStyle));
}
bool TZtParameterValue::HasCustomTextColor() const {
  return FHasCustomTextColor || (FOwner && FOwner->StyleRules().MatchRule(Hints(), seTextColor)) ||
         (FParameter && FParameter->HasCustomTextColor()) || (FDataset && FDataset->HasCustomTextColor());
}
bool TZtParameterValue::HasCustomCellColor() const {
  return FHasCustomCellColor || (FOwner && FOwner->StyleRules().MatchRule(Hints(), seCellColor)) ||
         (FParameter && FParameter->HasCustomCellColor()) || (FDataset && FDataset->HasCustomCellColor());
}

TZtParameterCategory::TZtParameterCategory(TZtParameterGridModel* AOwner)
    : TZtParameterSortClass(AOwner), FAddParameter(std::make_unique<TZtAddParameter>(AOwner, this)) {
  FName = "Untitled Category";
}

TZtParameterSortClass* TZtParameterCategory::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) RaisePgListIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

void TZtParameterCategory::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (!FOwner) return;
  // Folding changes which rows are shown but not which items belong to the category, so the rows
  // alone are rebuilt. The scroll bars follow afterwards because their range depends on the new
  // row count.
  FOwner->BuildRows();
  if (FOwner->Notices().UpdateScrollBars) FOwner->Notices().UpdateScrollBars();
  FOwner->Repaint();
}

void TZtParameterCategory::Sort() {
  // With soIndex the list keeps the order in which BuildCategories filled it, which is the order
  // of the grid's own lists. The stable sort below likewise keeps that order among items that
  // compare equal.
  if (!FOwner || FOwner->RowSort() == soIndex) return;
  const auto Order = FOwner->RowSort();
  std::stable_sort(FList.begin(), FList.end(), [&](auto* A, auto* B) {
    return FOwner->CompareItems(A, B, Order) < 0;
  });
}

TFontStyles TZtParameterCategory::FontStyle() const {
  return static_cast<TFontStyles>((FOwner ? FOwner->FontStyle() : 0) | (1u << fsBold));
}
TColor TZtParameterCategory::TextColor() const { return FOwner ? FOwner->FontColor() : clWindowText; }
TColor TZtParameterCategory::CellColor() const { return FOwner ? FOwner->Color() : clWindow; }

TZtParameterCategory* TZtParameterCategories::GetCategory(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception("TZtParameterCategories.GetCategory - Category index not found, index value may "
                    "too large or there are no categories");
  return FList[static_cast<size_t>(Index)].get();
}

TZtParameterCategory* TZtParameterCategories::GetCategoryByName(std::string_view AName) const {
  for (const auto& C : FList)
    if (SameText(C->Name(), AName)) return C.get();
  return nullptr;
}

void TZtParameterCategories::ClearCategories() { FList.clear(); }

void TZtParameterCategories::PurgeCategories() {
  for (size_t I = FList.size(); I-- > 0;)
    if (FList[I]->FList.empty()) FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(I));
  // When the unnamed category is the only one left, no item has a category worth showing. Clearing
  // the list makes BuildRows take its flat branch, so the grid shows plain rows without a category
  // bar.
  if (FList.size() == 1 && FList.front()->Name() == UnnamedCategoryName) FList.clear();
}

void TZtParameterCategories::Sort() {
  // The items inside each category are sorted by RowSort before the check of CategorySort, since
  // either order may be active without the other.
  for (auto& C : FList) C->Sort();
  if (!FOwner || FOwner->CategorySort() == soIndex) return;
  const auto Order = FOwner->CategorySort();
  std::stable_sort(FList.begin(), FList.end(), [&](const auto& A, const auto& B) {
    return FOwner->CompareItems(A.get(), B.get(), Order) < 0;
  });
}

TZtParameterSortClass* TZtParameterRows::GetRow(int32_t Index) const {
  if (Index < 0 || Index >= Count()) RaisePgListIndex(Index);
  return FList[static_cast<size_t>(Index)];
}

// Used only for the flat list of rows. With categories shown the order comes from the category
// lists, and sorting the rows here would tear items away from their bars.
void TZtParameterRows::Sort() {
  if (!FOwner || FOwner->RowSort() == soIndex) return;
  const auto Order = FOwner->RowSort();
  std::stable_sort(FList.begin(), FList.end(), [&](auto* A, auto* B) {
    return FOwner->CompareItems(A, B, Order) < 0;
  });
}

// Drops every row that points to the item, comparing addresses only. AItem is never dereferenced,
// so BuildCategories may pass the address of an object that has already been freed.
void TZtParameterRows::Remove(const TZtParameterSortClass* AItem) {
  std::erase(FList, AItem);
}

// ---- grid --------------------------------------------------------------------------------------

TZtParameterGridModel::TZtParameterGridModel()
    : FAddParameter(std::make_unique<TZtAddParameter>(this, nullptr)) {
  TrackedColor = clWindow;
  AdjustColorBrightness(TrackedColor, -10);
  FFloatFormat.Assign([] {
    TZtFloatFormat F;
    F.SetFormat(ffFixed);
    F.SetPrecision(10);
    F.SetDecimalPlaces(1);
    return F;
  }(), true);
  FFloatFormat.SetOnChange([this](TObject*) { FloatFormatChanged(); });
}

TZtParameterGridModel::~TZtParameterGridModel() {
  // Has to come first: with the flag set, ItemChanged and Repaint do nothing, so no notice reaches
  // the owner during teardown. Rows and categories are then emptied before the parameters and
  // datasets they point to.
  FDestroying = true;
  FRows.Clear();
  FCategories.ClearCategories();
  FValues.clear();
  FParameters.clear();
  FDataSets.clear();
}

void TZtParameterGridModel::Repaint() const {
  if (!FDestroying && FNotices.Repaint) FNotices.Repaint();
}

void TZtParameterGridModel::SetButtonImages(const TZtButtonImages* Value) {
  if (Value)
    FButtonImages = *Value;
  else
    FButtonImages.reset();
  Repaint();
}

void TZtParameterGridModel::SetOptions(TZtParameterGridOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  UpdateLayout();
  Repaint();
}

void TZtParameterGridModel::SetDataLayout(TZtParameterGridDataLayout Value) {
  if (FDataLayout == Value) return;
  FDataLayout = Value;
  UpdateLayout();
  Repaint();
}

void TZtParameterGridModel::SetShowCategories(bool Value) {
  if (FShowCategories == Value) return;
  FShowCategories = Value;
  UpdateLayout();
  Repaint();
}

void TZtParameterGridModel::SetCategoryIndent(int32_t Value) {
  if (FCategoryIndent == Value) return;
  FCategoryIndent = Value;
  UpdateLayout();
  Repaint();
}

void TZtParameterGridModel::SetCategorySort(TZtParameterGridSortOrder Value) {
  if (FCategorySort == Value) return;
  FCategorySort = Value;
  UpdateLayout();
  Repaint();
}

void TZtParameterGridModel::SetRowSort(TZtParameterGridSortOrder Value) {
  if (FRowSort == Value) return;
  FRowSort = Value;
  UpdateLayout();
  Repaint();
}

// Overwrites the format of every parameter, including formats set one by one, and becomes the
// default for parameters added later. Writing FFormat directly avoids one repaint per parameter.
void TZtParameterGridModel::SetFormat(TZtParameterFormat Value) {
  FFormat = Value;
  for (auto& P : FParameters) P->FFormat = Value;
  Repaint();
}

void TZtParameterGridModel::SetFloatFormat(const TZtFloatFormat& Value) {
  FFloatFormat.Assign(Value, true);
  Repaint();
}

// Hands the grid's number format to every parameter, replacing any format set on a single one. It
// runs from the OnChange callback, so editing the grid's format object in place has the same
// effect.
void TZtParameterGridModel::FloatFormatChanged() {
  for (auto& P : FParameters) P->SetFloatFormat(FFloatFormat);
}

// -- additions and deletions

TZtParameter* TZtParameterGridModel::AddParameter(const std::string& AName, const std::string& ACategory,
                                                  TParameterHints AParameterHints) {
  // A known name returns the existing parameter unchanged; the category and hints passed in are
  // ignored. The overload that takes units updates them instead.
  if (auto* Existing = GetParameterByName(AName)) return Existing;
  const int32_t P = ParameterCount();
  // Makes room for one value at the end of each dataset's block, going from the last block to the
  // first so that earlier insert positions stay valid. With P = 2 and two datasets the values go
  // in at 4 and then at 2, turning a0 a1 b0 b1 into a0 a1 new b0 b1 new. The loop uses the old
  // parameter count, so the parameter itself is appended only afterwards.
  for (int32_t D = DatasetCount() - 1; D >= 0; --D) {
    auto Value = std::make_unique<TZtParameterValue>(this);
    FValues.insert(FValues.begin() + static_cast<std::ptrdiff_t>(P) * (D + 1), std::move(Value));
  }
  auto Parameter = std::make_unique<TZtParameter>(this);
  Parameter->FName = AName;
  Parameter->FFloatFormat.Assign(FFloatFormat, true);
  Parameter->FFormat = FFormat;
  Parameter->FIndex = P;
  Parameter->FCategory = ACategory;
  Parameter->FHints = AParameterHints;
  TZtParameter* Result = Parameter.get();
  FParameters.push_back(std::move(Parameter));
  if (!Updating()) UpdateLayout();
  // The rows are already rebuilt by then unless a batch is open; this call brings the edit, the
  // scroll bars and the display into line. In a batch it only asks for a repaint.
  ItemChanged();
  return Result;
}

TZtParameter* TZtParameterGridModel::AddParameter(const std::string& AName, const std::string& AUnit,
                                                  const std::string& ACategory, TZtParameterFormat AFormat,
                                                  int32_t ADecimalPlaces, TParameterHints AParameterHints) {
  TZtParameter* Result = AddParameter(AName, AUnit, ACategory, AParameterHints);
  Result->FloatFormat().SetDecimalPlaces(ADecimalPlaces);
  Result->SetFormat(AFormat);
  return Result;
}

TZtParameter* TZtParameterGridModel::AddParameter(const std::string& AName, const std::string& AUnit,
                                                  const std::string& ACategory, int32_t ADecimalPlaces,
                                                  TParameterHints AParameterHints) {
  return AddParameter(AName, AUnit, ACategory, pfNumeric, ADecimalPlaces, AParameterHints);
}

TZtParameter* TZtParameterGridModel::AddParameter(const std::string& AName, const std::string& AUnit,
                                                  const std::string& ACategory, TZtParameterFormat AFormat,
                                                  TParameterHints AParameterHints) {
  return AddParameter(AName, AUnit, ACategory, AFormat, 0, AParameterHints);
}

TZtParameter* TZtParameterGridModel::AddParameter(const std::string& AName, const std::string& AUnit,
                                                  const std::string& ACategory, TParameterHints AParameterHints) {
  TZtParameter* Result = GetParameterByName(AName);
  // Adds or updates: a known parameter takes over the new category, hints and units but keeps its
  // values, while a new one starts with a value for each existing dataset.
  if (Result) {
    Result->SetCategory(ACategory);
    Result->SetHints(AParameterHints);
  } else {
    Result = AddParameter(AName, ACategory, AParameterHints);
  }
  Result->SetUnits(AUnit);
  return Result;
}

void TZtParameterGridModel::AddParameter(const IParameter& AParameter) { AddParameter(AParameter, "Default"); }

void TZtParameterGridModel::AddParameter(const IParameter& AParameter, const std::string& ADatasetName) {
  // Leaves at once when the caption is known, so an existing parameter gets neither a new value
  // nor the named dataset. AddParameters differs here: it writes the values of known parameters
  // too.
  if (ContainsParameter(AParameter.Caption())) return;
  BeginUpdate();
  TZtParameter* P = AddParameter(AParameter.Caption(), AParameter.Units(), AParameter.Category(),
                                 PgFormatOfType(AParameter.ParameterType()), AParameter.DecimalPlaces(),
                                 AParameter.Hints());
  TZtParameterDataset* D = AddDataSet(ADatasetName);
  // The dataset is created after the parameter, so AddDataSet already makes a value for it. Both
  // indexes are looked up afresh instead of assuming the last position, since the dataset may have
  // existed before.
  GetValue(IndexOfParameter(P), IndexOfDataset(D))->SetValue(AParameter.Value());
  EndUpdate();
}

void TZtParameterGridModel::AddParameters(const IParameters& AParameters) {
  BeginUpdate();
  AddParameters(AParameters, "Default");
  EndUpdate();
}

void TZtParameterGridModel::AddParameters(const IParameters& AParameters, const std::string& ADatasetName) {
  BeginUpdate();
  // Works in two passes: first the missing parameters are created, then, once the dataset exists,
  // all values are written. If a caption occurs twice in the source, the later value remains.
  for (int32_t I = 0; I < AParameters.Count(); ++I) {
    const IParameter* Source = AParameters.GetParameter(I);
    if (!ContainsParameter(Source->Caption()))
      AddParameter(Source->Caption(), Source->Units(), Source->Category(),
                   PgFormatOfType(Source->ParameterType()), Source->DecimalPlaces(), Source->Hints());
  }
  const int32_t D = IndexOfDataset(AddDataSet(ADatasetName));
  for (int32_t I = 0; I < AParameters.Count(); ++I) {
    const IParameter* Source = AParameters.GetParameter(I);
    const int32_t P = IndexOfParameterName(Source->Caption());
    if (P >= 0) GetValue(P, D)->SetValue(Source->Value());
  }
  EndUpdate();
}

TZtParameterDataset* TZtParameterGridModel::AddDataSet(const std::string& AName) {
  if (auto* Existing = GetDataSetByName(AName)) return Existing;
  // A new dataset is a new block at the end of the value vector, so nothing moves and the
  // remembered values stay valid. Without parameters the block is empty, and AddParameter fills it
  // later.
  for (int32_t I = 0; I < ParameterCount(); ++I) FValues.push_back(std::make_unique<TZtParameterValue>(this));
  auto Dataset = std::make_unique<TZtParameterDataset>(this);
  Dataset->FName = AName;
  Dataset->FIndex = DatasetCount();
  TZtParameterDataset* Result = Dataset.get();
  FDataSets.push_back(std::move(Dataset));
  if (!Updating()) UpdateLayout();
  ItemChanged();
  return Result;
}

// Needed after a deletion for two reasons: the remembered value may have been freed, and the
// indexes behind a removed item have moved down by one, so a matching index could belong to
// another value.
void TZtParameterGridModel::ForgetLastValues() {
  for (auto& P : FParameters) {
    P->FLastValueIndex = -1;
    P->FLastValue = nullptr;
  }
  for (auto& D : FDataSets) {
    D->FLastValueIndex = -1;
    D->FLastValue = nullptr;
  }
}

void TZtParameterGridModel::RemoveFromRowsAndCategories(const TZtParameterSortClass* AItem) {
  // Also while batched: nothing shown or hit-tested may refer to a freed item.
  FRows.Remove(AItem);
  for (auto& C : FCategories.FList) std::erase(C->FList, AItem);
}

void TZtParameterGridModel::DeleteParameter(int32_t Index) {
  TZtParameter* Parameter = PgItemAt(FParameters, Index);
  const int32_t P = ParameterCount();
  // Removes the parameter's value from each block, last block first, with the count taken before
  // the deletion as the stride. With three parameters, two datasets and Index 1 it erases
  // positions 4 and then 1; going forwards, the first erase would shift the second target.
  for (int32_t D = DatasetCount() - 1; D >= 0; --D)
    FValues.erase(FValues.begin() + Index + static_cast<std::ptrdiff_t>(D) * P);
  // Must precede the erase below, which frees the parameter the rows and categories still point
  // to. In a batch no layout follows immediately, so this is what keeps the rows valid until
  // EndUpdate.
  RemoveFromRowsAndCategories(Parameter);
  FParameters.erase(FParameters.begin() + Index);
  ForgetLastValues();
  if (!Updating()) UpdateLayout();
  ItemChanged();
}

void TZtParameterGridModel::DeleteParameter(std::string_view AParameterName) {
  const int32_t Index = IndexOfParameterName(AParameterName);
  if (Index >= 0) DeleteParameter(Index);
}

void TZtParameterGridModel::DeleteDataSet(int32_t Index) {
  TZtParameterDataset* Dataset = PgItemAt(FDataSets, Index);
  // A dataset's values form one contiguous block, so a single range erase is enough. With three
  // parameters, Index 1 covers positions 3 to 5.
  const auto First = FValues.begin() + static_cast<std::ptrdiff_t>(Index) * ParameterCount();
  FValues.erase(First, First + ParameterCount());
  RemoveFromRowsAndCategories(Dataset);
  FDataSets.erase(FDataSets.begin() + Index);
  ForgetLastValues();
  if (!Updating()) UpdateLayout();
  ItemChanged();
}

void TZtParameterGridModel::DeleteDataSet(std::string_view ADatasetName) {
  const int32_t Index = IndexOfDatasetName(ADatasetName);
  if (Index >= 0) DeleteDataSet(Index);
}

void TZtParameterGridModel::UpdateParameter(const IParameter& AParameter) {
  if (DatasetCount() >= 2) throw Exception("TZtParameterGrid.UpdateParameters - Single Dataset not present");
  // An empty grid takes the parameter through AddParameter, which creates the "Default" dataset.
  // With one dataset its existing name is used instead, so no second column appears.
  if (DatasetCount() == 0) {
    AddParameter(AParameter);
    return;
  }
  BeginUpdate();
  const int32_t P = IndexOfParameterName(AParameter.Caption());
  if (P >= 0)
    GetValue(P, 0)->SetValue(AParameter.Value());
  else
    AddParameter(AParameter, FDataSets.front()->Name());
  EndUpdate();
}

void TZtParameterGridModel::UpdateParameters(const IParameters& AParameters) {
  if (DatasetCount() >= 2) throw Exception("TZtParameterGrid.UpdateParameters - Single Dataset not present");
  if (DatasetCount() == 0) {
    AddParameters(AParameters);
    return;
  }
  BeginUpdate();
  // Counts down because DeleteParameter closes the gap it leaves; counting up would skip the
  // parameter that moves into the freed place.
  for (int32_t I = ParameterCount() - 1; I >= 0; --I) {
    const IParameter* Found = AParameters.GetParameterByName(FParameters[static_cast<size_t>(I)]->Name());
    if (!Found || (Found->Hints() & ParameterHint(phHidden)) != 0) DeleteParameter(I);
  }
  const std::string DatasetName = FDataSets.front()->Name();
  for (int32_t I = 0; I < AParameters.Count(); ++I) {
    const IParameter* Source = AParameters.GetParameter(I);
    if (!ContainsParameter(Source->Caption())) AddParameter(*Source, DatasetName);
  }
  // Runs over all source parameters after the additions, so that those already present receive
  // their current hints and values. Their units, category and format are not touched.
  for (int32_t I = 0; I < AParameters.Count(); ++I) {
    const IParameter* Source = AParameters.GetParameter(I);
    const int32_t P = IndexOfParameterName(Source->Caption());
    if (P < 0) continue;
    FParameters[static_cast<size_t>(P)]->SetHints(Source->Hints());
    GetValue(P, 0)->SetValue(Source->Value());
  }
  EndUpdate();
}

// Refreshes values in one named dataset and nothing else: captions the grid does not know are
// skipped, and no parameter is added, deleted or given new hints. The check for the dataset comes
// before BeginUpdate, so a throw there leaves no batch open.
void TZtParameterGridModel::UpdateParameters(const IParameters& AParameters, const std::string& ADatasetName) {
  const int32_t D = IndexOfDatasetName(ADatasetName);
  if (D < 0) throw Exception("TZtParameterGrid.UpdateParameters - Dataset " + ADatasetName + " not present");
  BeginUpdate();
  for (int32_t I = 0; I < AParameters.Count(); ++I) {
    const IParameter* Source = AParameters.GetParameter(I);
    const int32_t P = IndexOfParameterName(Source->Caption());
    if (P >= 0) GetValue(P, D)->SetValue(Source->Value());
  }
  EndUpdate();
}

// -- access

TZtParameterValue* TZtParameterGridModel::GetValue(int32_t AParameterIndex, int32_t ADataSetIndex) {
  // Both indexes are checked separately, because the combined position alone would let a wrong
  // pair through: with three parameters, parameter 3 of dataset 0 gives 3 + 0 * 3 = 3, which is
  // parameter 0 of dataset 1.
  TZtParameter* Parameter = GetParameter(AParameterIndex);
  TZtParameterDataset* Dataset = GetDataSet(ADataSetIndex);
  TZtParameterValue* Value =
      PgItemAt(FValues, AParameterIndex + ADataSetIndex * ParameterCount());
  // Values are created without knowing their parameter or dataset, and this lookup is where they
  // are linked. Code that takes a value straight from FValues would find neither format nor
  // inherited styles.
  Value->FParameter = Parameter;
  Value->FDataset = Dataset;
  return Value;
}

TZtParameter* TZtParameterGridModel::GetParameter(int32_t Index) {
  TZtParameter* P = PgItemAt(FParameters, Index);
  // Deletions do not renumber the items behind them, so the stored index is refreshed on each
  // access through the grid.
  P->FIndex = Index;
  return P;
}

TZtParameterDataset* TZtParameterGridModel::GetDataSet(int32_t Index) {
  TZtParameterDataset* D = PgItemAt(FDataSets, Index);
  D->FIndex = Index;
  return D;
}

TZtParameter* TZtParameterGridModel::GetParameterByName(std::string_view AName) {
  const int32_t I = IndexOfParameterName(AName);
  return I < 0 ? nullptr : GetParameter(I);
}

TZtParameterDataset* TZtParameterGridModel::GetDataSetByName(std::string_view AName) {
  const int32_t I = IndexOfDatasetName(AName);
  return I < 0 ? nullptr : GetDataSet(I);
}

int32_t TZtParameterGridModel::IndexOfParameterName(std::string_view AName) const {
  for (size_t I = 0; I < FParameters.size(); ++I)
    if (SameText(FParameters[I]->Name(), AName)) return static_cast<int32_t>(I);
  return -1;
}

int32_t TZtParameterGridModel::IndexOfDatasetName(std::string_view AName) const {
  for (size_t I = 0; I < FDataSets.size(); ++I)
    if (SameText(FDataSets[I]->Name(), AName)) return static_cast<int32_t>(I);
  return -1;
}

// Compares addresses and never reads through AParameter, so a null or foreign pointer simply gives
// -1. The search is linear, which is why the items remember their last value.
int32_t TZtParameterGridModel::IndexOfParameter(const TZtParameter* AParameter) const {
  for (size_t I = 0; I < FParameters.size(); ++I)
    if (FParameters[I].get() == AParameter) return static_cast<int32_t>(I);
  return -1;
}

int32_t TZtParameterGridModel::IndexOfDataset(const TZtParameterDataset* ADataset) const {
  for (size_t I = 0; I < FDataSets.size(); ++I)
    if (FDataSets[I].get() == ADataset) return static_cast<int32_t>(I);
  return -1;
}

void TZtParameterGridModel::Clear() {
  // Rows and categories go first, as they point into the lists cleared after them.
  FRows.Clear();
  FCategories.ClearCategories();
  FValues.clear();
  FParameters.clear();
  FDataSets.clear();
  ItemChanged();
  BuildRows();
  Repaint();
}

// -- batching

void TZtParameterGridModel::BeginUpdate() {
  // Batches nest, and only the outermost call records the selection. It is kept by name because
  // additions, deletions and sorting inside the batch can change any index.
  if (FUpdateCount++ > 0) return;
  const TZtParameter* P = SelectedParameter();
  const TZtParameterDataset* D = SelectedDataset();
  FBlockUpdateParameter = P ? P->Name() : std::string();
  FBlockUpdateDataset = D ? D->Name() : std::string();
}

void TZtParameterGridModel::EndUpdate() {
  // A surplus EndUpdate is ignored instead of driving the count below 0, which would make later
  // batches end at the wrong call.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  UpdateLayout();
  // UpdateLayout has just set both selected indexes to -1, so the restoring has to follow it. An
  // index whose name is no longer found stays at -1. The names are compared exactly, case
  // included.
  if (!FBlockUpdateParameter.empty() && !FBlockUpdateDataset.empty()) {
    int32_t Row = -1;
    for (int32_t I = 0; I < FRows.Count(); ++I) {
      const auto* P = dynamic_cast<const TZtParameter*>(FRows.GetRow(I));
      if (P && P->Name() == FBlockUpdateParameter) Row = I;
    }
    int32_t Column = -1;
    for (int32_t I = 0; I < DatasetCount(); ++I)
      if (FDataSets[static_cast<size_t>(I)]->Name() == FBlockUpdateDataset) Column = I;
    if (Row >= 0) FSelectedRow = Row;
    if (Column >= 0) FSelectedColumn = Column;
  }
  if (FNotices.UpdateCellControls) FNotices.UpdateCellControls();
  Repaint();
}

TZtParameter* TZtParameterGridModel::SelectedParameter() {
  // Here the parameters are rows, and a selected row may just as well be a category bar; the cast
  // then yields nullptr. In the other layout parameters are columns and the column index leads
  // straight to one. SelectedDataset mirrors this.
  if (FDataLayout == dlListParameters) {
    if (FSelectedRow < 0 || FSelectedRow >= FRows.Count()) return nullptr;
    return dynamic_cast<TZtParameter*>(FRows.GetRow(FSelectedRow));
  }
  if (FSelectedColumn < 0 || FSelectedColumn >= ParameterCount()) return nullptr;
  return GetParameter(FSelectedColumn);
}

TZtParameterDataset* TZtParameterGridModel::SelectedDataset() {
  if (FDataLayout == dlListParameters) {
    if (FSelectedColumn < 0 || FSelectedColumn >= DatasetCount()) return nullptr;
    return GetDataSet(FSelectedColumn);
  }
  if (FSelectedRow < 0 || FSelectedRow >= FRows.Count()) return nullptr;
  return dynamic_cast<TZtParameterDataset*>(FRows.GetRow(FSelectedRow));
}

// -- layout

void TZtParameterGridModel::ItemChanged() {
  if (FDestroying) return;
  // While a batch is open or FEditUpdate is set, a change only repaints. Otherwise the edit is
  // ended before the regrouping, and the rows are rebuilt only if the layout was invalidated, so
  // an ordinary value change keeps rows and selection.
  if (!Updating() && !FEditUpdate) {
    if (FNotices.EndEdit) FNotices.EndEdit();
    BuildCategories();
    if (FLayoutInvalidated) UpdateLayout();
    if (FNotices.UpdateScrollBars) FNotices.UpdateScrollBars();
  }
  Repaint();
}

// Rebuilds everything derived from the items. It does nothing inside a batch, which is why setters
// may call it freely and EndUpdate makes up for it. The categories must be built before the rows,
// since BuildRows reads them.
void TZtParameterGridModel::UpdateLayout() {
  if (Updating()) return;
  if (FNotices.AutoSize) FNotices.AutoSize();
  BuildCategories();
  BuildRows();
  // Keeps the scroll position on an existing row: a top row of 7 becomes 4 when five rows remain.
  // The inner max gives an upper bound of 0 for an empty grid, as std::clamp needs bounds in the
  // right order.
  FTopRowIndex = std::clamp(FTopRowIndex, 0, std::max(0, RowCount() - 1));
  if (FNotices.ClampScrollPosition) FNotices.ClampScrollPosition();
  FSelectedRow = -1;
  FSelectedColumn = -1;
  FLayoutInvalidated = false;
}

bool TZtParameterGridModel::ParameterShown(const TZtParameter* AParameter) const {
  return (AParameter->Hints() & ParameterHint(phHidden)) == 0 || HasOption(goShowHiddenParameters);
}

void TZtParameterGridModel::BuildCategories() {
  // Empties the categories but keeps the objects, so a category that is filled again retains its
  // folded state and the rows pointing to it stay valid. One that ends up empty is purged, and its
  // state is lost with it.
  for (auto& C : FCategories.FList) C->FList.clear();
  auto Place = [this](TZtParameterSortClass* Item) {
    // Trims the name before the lookup, so " Size " and "Size" end up in one category, and a name
    // of blanks alone counts as unnamed.
    std::string Name = Trim(Item->Category());
    if (Name.empty()) Name = UnnamedCategoryName;
    TZtParameterCategory* Category = FCategories.GetCategoryByName(Name);
    if (!Category) {
      auto Created = std::make_unique<TZtParameterCategory>(this);
      Created->FName = Name;
      Category = Created.get();
      FCategories.FList.push_back(std::move(Created));
    }
    Category->FList.push_back(Item);
  };
  if (FDataLayout == dlListDatasets) {
    for (auto& D : FDataSets) Place(D.get());
  } else {
    for (auto& P : FParameters)
      if (ParameterShown(P.get())) Place(P.get());
  }
  // A purged category may still have a row (for example when its only parameter became hidden
  // without a rebuild of the rows): its rows go with it, so that no row refers to a freed item.
  std::vector<const TZtParameterSortClass*> Before;
  for (const auto& C : FCategories.FList) {
    Before.push_back(C.get());
    Before.push_back(C->FAddParameter.get());
  }
  FCategories.PurgeCategories();
  FCategories.Sort();
  // Strikes the surviving categories and their add items from Before, leaving the addresses of
  // those just freed. They may be compared but not dereferenced.
  for (const auto& C : FCategories.FList) {
    std::erase(Before, C.get());
    std::erase(Before, C->FAddParameter.get());
  }
  for (const auto* Freed : Before) FRows.Remove(Freed);
}

void TZtParameterGridModel::BuildRows() {
  FRows.Clear();
  if (FShowCategories && FCategories.Count() > 0) {
    for (auto& C : FCategories.FList) {
      FRows.Add(C.get());
      // A folded category contributes its bar and nothing more: neither its items nor its add row.
      if (!C->Visible()) continue;
      for (auto* Item : C->FList) FRows.Add(Item);
      if (HasOption(goAddParameter)) FRows.Add(C->FAddParameter.get());
    }
  } else if (FDataLayout == dlListDatasets) {
    for (auto& D : FDataSets) FRows.Add(D.get());
    // The flat list starts in the order of the owning lists, so it needs this sort; the branch
    // with categories relies on BuildCategories having sorted them already.
    FRows.Sort();
  } else {
    for (auto& P : FParameters)
      if (ParameterShown(P.get())) FRows.Add(P.get());
    FRows.Sort();
    // Appended after the sort so that the add row stays last whatever the sort order.
    if (HasOption(goAddParameter)) FRows.Add(FAddParameter.get());
  }
}

int TZtParameterGridModel::CompareItems(const TZtParameterSortClass* A, const TZtParameterSortClass* B,
                                        TZtParameterGridSortOrder AOrder) const {
  switch (AOrder) {
  case soAlphaNumeric: return CompareNaturalText(A->Name(), B->Name());
  case soSortIndex: return A->SortIndex() < B->SortIndex() ? -1 : (A->SortIndex() > B->SortIndex() ? 1 : 0);
  // Treats all items as equal for soIndex, so a stable sort would leave their order alone.
  default: return 0;
  }
}

int32_t TZtParameterGridModel::ColumnCount() const {
  return FDataLayout == dlListParameters ? DatasetCount() : ParameterCount();
}

TZtParameterSortClass* TZtParameterGridModel::GetColumnItem(int32_t Index) {
  if (FDataLayout == dlListParameters) return GetDataSet(Index);
  return GetParameter(Index);
}

// -- clipboard

std::string TZtParameterGridModel::ClipboardText() {
  std::string Text;
  const int32_t Columns = ColumnCount();
  if (RowCount() == 0 || Columns == 0) return Text;
  for (int32_t C = 0; C < Columns; ++C) Text += "\t" + GetColumnItem(C)->Text();
  Text += "\r\n";
  for (int32_t R = 0; R < RowCount(); ++R) {
    TZtParameterSortClass* Row = FRows.GetRow(R);
    if (auto* P = dynamic_cast<TZtParameter*>(Row)) {
      Text += P->Text();
      // The arguments swap with the layout: for a parameter row C counts datasets, while for a
      // dataset row below it counts parameters.
      for (int32_t C = 0; C < Columns; ++C) Text += "\t" + GetValue(IndexOfParameter(P), C)->Text();
    } else if (auto* D = dynamic_cast<TZtParameterDataset*>(Row)) {
      Text += D->Text();
      for (int32_t C = 0; C < Columns; ++C) Text += "\t" + GetValue(C, IndexOfDataset(D))->Text();
    } else if (auto* Category = dynamic_cast<TZtParameterCategory*>(Row)) {
      Text += "- " + Category->Name() + " -";
    }
    Text += "\r\n";
  }
  return Text;
}

std::string TZtParameterGridModel::ClipboardHTML() {
  // Names and values are escaped, so that a "<" or "&" in them cannot break the table.
  std::string Html = "<table style=\"border-collapse:collapse;border:none;\">";
  const int32_t Columns = ColumnCount();
  // An empty grid leaves out the heading row but still returns a complete, empty table, unlike
  // ClipboardText.
  if (RowCount() > 0 && Columns > 0) {
    Html += "<tr><td></td>";
    for (int32_t C = 0; C < Columns; ++C) Html += "<td>" + PgHtmlEscape(GetColumnItem(C)->Text()) + "</td>";
    Html += "</tr>";
  }
  for (int32_t R = 0; R < RowCount(); ++R) {
    TZtParameterSortClass* Row = FRows.GetRow(R);
    Html += "<tr>";
    if (auto* P = dynamic_cast<TZtParameter*>(Row)) {
      Html += "<td>" + PgHtmlEscape(P->Text()) + "</td>";
      for (int32_t C = 0; C < Columns; ++C)
        Html += "<td>" + PgHtmlEscape(GetValue(IndexOfParameter(P), C)->Text()) + "</td>";
    } else if (auto* D = dynamic_cast<TZtParameterDataset*>(Row)) {
      Html += "<td>" + PgHtmlEscape(D->Text()) + "</td>";
      for (int32_t C = 0; C < Columns; ++C)
        Html += "<td>" + PgHtmlEscape(GetValue(C, IndexOfDataset(D))->Text()) + "</td>";
    } else if (auto* Category = dynamic_cast<TZtParameterCategory*>(Row)) {
      // The bar spans the name column and all value columns, so with two columns the span is 3.
      Html += "<td colspan=\"" + std::to_string(Columns + 1) + "\">" + PgHtmlEscape(Category->Name()) + "</td>";
    }
    Html += "</tr>";
  }
  Html += "</table>";
  return Html;
}

void TZtParameterGridModel::CopyToClipboard() { CopyHTMLToClipboard(ClipboardText(), ClipboardHTML()); }

} // namespace hulvane
