/*
 * Holds a list of materials as a document entity and carries it to and from the document block, an
 * XML file and the clipboard. The library owns its items and each item points back to it, so an
 * edit through a setter travels from the item to the library and on as a geometry change of the
 * entity. Library assignment and the XML reader write the items silently and report at the end
 * instead. Names need not be unique: lookups ignore case and take the first match in list order.
 * Densities are held in kg/m³ and converted to design units only for display.
 */
#include "spaces/GeoMaterials.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/SXML.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/ZtHydro.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/Parser.h"
#include "spaces/SpaceTextFields.h"

namespace hulvane {

namespace {

constexpr const char* EditMaterialsCommand = "cmdEditMaterials";

// Links the entity type to its block name and to the command that edits the library. A command
// that is already processed, or that matches only in part, is left untouched for others.
class TGeoMaterialsClass : public TGeometryClassOf<TGeoMaterials> {
public:
  // Save writes this name between brackets as the block header, so changing it changes the
  // document format.
  std::string DataClassName() const override { return "TGeoMaterials"; }
  // The document's library (made with the built-in materials when it has none) in its window;
  // headless the library is made and nothing is shown.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed() || ACommand.Match(EditMaterialsCommand) != cmMatchAll) return;
    TGeoMaterials::Materials(GeoList)->Edit();
    ACommand.Return();
  }
};

// The text after the first "=", trimmed.
std::string TrimmedValueAfterEquals(const std::string& ALine) {
  const size_t Equals = ALine.find('=');
  return Equals == std::string::npos ? std::string() : Trim(std::string_view(ALine).substr(Equals + 1));
}

} // namespace

std::string MaterialTypeToText(TGeoMaterialType AType) { return AType == mtFluid ? "mtFluid" : "mtSolid"; }

bool TextToMaterialType(const std::string& AText, TGeoMaterialType& AType) {
  // " mtFluid " becomes "MTFLUID", loses its prefix and matches as "FLUID"; a bare "solid" matches
  // directly. AType is written only on a match, so callers can keep their own default when the
  // result is false.
  std::string Upper = UpperCase(Trim(AText));
  if (Upper.rfind("MT", 0) == 0) Upper = Upper.substr(2);
  if (Upper == "SOLID") {
    AType = mtSolid;
    return true;
  }
  if (Upper == "FLUID") {
    AType = mtFluid;
    return true;
  }
  return false;
}

std::string MaterialDensityHeading() {
  // The two escaped bytes are the UTF-8 form of the raised 3. A hex escape runs on through any hex
  // digits that follow it, so the "]" right after is harmless where a letter such as "a" would not
  // be.
  return Format("Density [%s/%s\xC2\xB3]", DesignMassUnitsToString(DesignMassUnits()), DesignUnitsToString(DesignUnits()));
}

// ---------------------------------------------------------------------------------------------
// One material

TGeoMaterialItem::TGeoMaterialItem(TGeoMaterials* AMaterials) : FMaterials(AMaterials) {}

// An item may exist without a library, and its edits then go unreported.
void TGeoMaterialItem::Changed() {
  if (FMaterials != nullptr) FMaterials->MaterialChanged();
}

// Like the other setters, this one reports only a real change, so writing the same value again
// does not mark the geometry as changed.
void TGeoMaterialItem::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TGeoMaterialItem::SetDescription(const std::string& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed();
}

void TGeoMaterialItem::SetMaterialType(TGeoMaterialType Value) {
  if (Value == FMaterialType) return;
  FMaterialType = Value;
  Changed();
}

// The comparison is exact, so even a tiny difference counts as a change. The value is in kg/m³
// whatever the design units are.
void TGeoMaterialItem::SetDensity(double Value) {
  if (Value == FDensity) return;
  FDensity = Value;
  Changed();
}

void TGeoMaterialItem::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

// FMaterials is left out on purpose: the copy stays with its own library, and the caller must
// report the change if one is due.
void TGeoMaterialItem::Assign(const TGeoMaterialItem& AMaterialItem) {
  FName = AMaterialItem.FName;
  FDescription = AMaterialItem.FDescription;
  FMaterialType = AMaterialItem.FMaterialType;
  FDensity = AMaterialItem.FDensity;
  FColor = AMaterialItem.FColor;
}

std::string TGeoMaterialItem::DisplayName(TGeoMaterialEnumerations AEnumerationOptions) const {
  std::string Text;
  // Puts a space only between parts, so a text without a name does not start with one. With the
  // name and specific gravity chosen, sea water at 1025 gives 1025 / 1000 and reads "SW (1.025)".
  auto Append = [&Text](const std::string& APart) {
    if (!Text.empty()) Text += ' ';
    Text += APart;
  };
  if (AEnumerationOptions.Contains(meName)) Text = FName;
  if (AEnumerationOptions.Contains(meDensity)) Append(FormatWithDecimalPoint("(%0.3f)", DensityToDesignUnits(FDensity)));
  if (AEnumerationOptions.Contains(meSpecificGravity)) Append(FormatWithDecimalPoint("(%0.3f)", FDensity / 1000));
  if (AEnumerationOptions.Contains(meDescription)) Append(FDescription);
  return Text;
}

// ---------------------------------------------------------------------------------------------
// The library

TGeoMaterials::TGeoMaterials() {
  FName = "Materials";
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
}

TGeoMaterials::~TGeoMaterials() = default;

// The argument is ignored, so showing all entities of a document cannot make the library visible.
void TGeoMaterials::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

TGeoMaterials* TGeoMaterials::Find(const TGeometryList& AGeometryList) {
  for (int I = 0; I < AGeometryList.Count(); ++I)
    if (auto* Found = dynamic_cast<TGeoMaterials*>(AGeometryList.GetObject(I))) return Found;
  return nullptr;
}

TGeoMaterials* TGeoMaterials::Materials(TGeometryList& AGeometryList) {
  if (TGeoMaterials* Found = Find(AGeometryList)) return Found;
  auto Made = std::make_unique<TGeoMaterials>();
  // The built-in items go in before the list takes the library, so their change reports come while
  // it has no place in the document yet.
  Made->ResetDefaults();
  return static_cast<TGeoMaterials*>(AGeometryList.Add(std::move(Made)));
}

void TGeoMaterials::MaterialChanged() { GeometryChange(false); }

// A bad index throws here, whereas an unknown name in GetMaterialByName gives nullptr, which the
// caller must check.
TGeoMaterialItem* TGeoMaterials::GetMaterial(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("Material index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TGeoMaterialItem* TGeoMaterials::GetMaterialByName(const std::string& AName) const {
  const int Index = IndexOf(AName);
  return Index < 0 ? nullptr : FList[static_cast<size_t>(Index)].get();
}

int TGeoMaterials::IndexOf(const std::string& AName) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(FList[static_cast<size_t>(I)]->Name(), AName)) return I;
  return -1;
}

// Compares addresses, not values: a copy of a listed material is not found.
int TGeoMaterials::IndexOf(const TGeoMaterialItem* AMaterialItem) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == AMaterialItem) return I;
  return -1;
}

// The item must not be null. Its back pointer is set to this library, whichever one it was made
// for. The returned pointer stays valid while the list grows, since the vector moves only the
// owning pointers, and ends when the item is deleted or the list is cleared.
TGeoMaterialItem* TGeoMaterials::Add(std::unique_ptr<TGeoMaterialItem> AMaterialItem) {
  AMaterialItem->FMaterials = this;
  FList.push_back(std::move(AMaterialItem));
  MaterialChanged();
  return FList.back().get();
}

TGeoMaterialItem* TGeoMaterials::Add(const std::string& AName) {
  auto Item = std::make_unique<TGeoMaterialItem>(this);
  Item->SetName(AName);
  return Add(std::move(Item));
}

TGeoMaterialItem* TGeoMaterials::Add(const std::string& AName, double ADensity) {
  auto Item = std::make_unique<TGeoMaterialItem>(this);
  Item->SetName(AName);
  Item->SetDensity(ADensity);
  return Add(std::move(Item));
}

// The item already knows the library, so each setter that changes a default reports before the
// item is in the list, and the final Add reports once more. A density of 1000 equals the default
// and reports nothing.
TGeoMaterialItem* TGeoMaterials::Add(const std::string& AName, double ADensity, TGeoMaterialType AMaterialType,
                                     const std::string& ADescription, TColor AColor) {
  auto Item = std::make_unique<TGeoMaterialItem>(this);
  Item->SetName(AName);
  Item->SetDensity(ADensity);
  Item->SetMaterialType(AMaterialType);
  Item->SetDescription(ADescription);
  Item->SetColor(AColor);
  return Add(std::move(Item));
}

void TGeoMaterials::Delete(int Index) {
  // Doing nothing for a bad index is what lets the other two overloads pass on the -1 of a failed
  // search.
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
  MaterialChanged();
}

void TGeoMaterials::Delete(TGeoMaterialItem* AMaterialItem) { Delete(IndexOf(AMaterialItem)); }
void TGeoMaterials::Delete(const std::string& AName) { Delete(IndexOf(AName)); }

void TGeoMaterials::Clear() {
  if (FList.empty()) return;
  FList.clear();
  MaterialChanged();
}

void TGeoMaterials::Enumerate(TGeoMaterialList& AStrings, TGeoMaterialEnumerations Options) const {
  // The options are a copy, so the caller's set is unchanged. With only meName all ten built-in
  // materials are listed; with meName and meSolid just Steel, Alu, Wood and GRP are.
  if (!Options.Contains(meFluid) && !Options.Contains(meSolid)) {
    Options.Include(meFluid);
    Options.Include(meSolid);
  }
  AStrings.clear();
  for (const auto& Item : FList) {
    const bool Listed = Item->MaterialType() == mtSolid ? Options.Contains(meSolid) : Options.Contains(meFluid);
    // The list receives plain pointers to items the library still owns, so it must be filled again
    // after a material is deleted.
    if (Listed) AStrings.push_back({Item->DisplayName(Options), Item.get()});
  }
}

void TGeoMaterials::ResetDefaults() {
  // Replaces the whole list, materials added by the user included.
  Clear();
  Add("FW", 1000, mtFluid, "Fresh Water", clBlue);
  Add("SW", 1025, mtFluid, "Sea Water", clSkyBlue);
  Add("LO", 830, mtFluid, "Lubricating Oil", clRed);
  Add("DO", 880, mtFluid, "Diesel Oil", clMaroon);
  Add("HFO", 920, mtFluid, "Heavy Fuel Oil", clGray);
  Add("DW", 1000, mtFluid, "Diry Water", clGray);
  Add("Steel", 7850, mtSolid, "Steel", clSkyBlue);
  Add("Alu", 2700, mtSolid, "Aluminium", clBlue);
  Add("Wood", 520, mtSolid, "Generic Wood", clYellow);
  Add("GRP", 2100, mtSolid, "Generic Composite", clCream);
}

void TGeoMaterials::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoMaterials*>(&AGeometry);
  // Without the self check, the clear below would empty the source before it is copied.
  if (Source == nullptr || Source == this) return;
  FList.clear();
  for (const auto& Item : Source->FList) {
    auto Copy = std::make_unique<TGeoMaterialItem>(this);
    Copy->Assign(*Item);
    FList.push_back(std::move(Copy));
  }
  MaterialChanged();
}

// ---------------------------------------------------------------------------------------------
// Document block

void TGeoMaterials::Save(std::ostream& F) {
  // An empty library leaves no trace in the document, not even a header.
  if (FList.empty()) return;
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, Format("Count=%d", Count()));
  // The field order is a contract with Load, which reads by position: name, type, density, colour,
  // description. Commas separate the fields, so the density needs a decimal point. It keeps three
  // decimals: 1025.1234 comes back as 1025.123.
  for (const auto& Item : FList)
    WriteGeoLine(F, QuotedField(Item->Name()) + "," + MaterialTypeToText(Item->MaterialType()) + "," +
                        FormatWithDecimalPoint("%0.3f", Item->Density()) + "," + ColorToString(Item->Color()) + "," +
                        QuotedField(Item->Description()));
  WriteGeoLine(F, "");
}

void TGeoMaterials::Load(std::istream& F) {
  std::string Line;
  if (!ReadGeoLine(F, Line)) throw EReadError("TGeoMaterials: missing line \"Count=\"");
  const std::string CountText = TrimmedValueAfterEquals(Line);
  if (!IsIntegerString(CountText) || StrToInt(CountText) < 0)
    throw EReadError("TGeoMaterials: invalid material count in line \"" + Line + "\"");
  const int Count = StrToInt(CountText);
  // The old materials go once the count is accepted. A later bad line throws and leaves the items
  // read up to that point.
  FList.clear();
  for (int I = 0; I < Count; ++I) {
    // Looking at the next character first keeps a short list from swallowing the header of the
    // following block. With a count of 3 and two lines present, the error names 3 announced and 2
    // found.
    if (F.peek() == '[' || !ReadGeoLine(F, Line))
      throw EReadError(Format("TGeoMaterials: %d materials announced, %d found", Count, I));
    const std::vector<std::string> Fields = SplitQuotedFields(Line);
    // Fields beyond the fifth are ignored.
    if (Fields.size() < 5) throw EReadError("TGeoMaterials: too few fields in line \"" + Line + "\"");
    double Density = 0;
    if (!TryTextToFloat(Fields[2], Density))
      throw EReadError("TGeoMaterials: invalid density in line \"" + Line + "\"");
    auto Item = std::make_unique<TGeoMaterialItem>(this);
    Item->SetName(Fields[0]);
    // An unknown type text keeps the new item's type, a solid.
    TGeoMaterialType Type = mtSolid;
    if (TextToMaterialType(Fields[1], Type)) Item->SetMaterialType(Type);
    Item->SetDensity(Density);
    // An unreadable colour keeps the item's default, while an unreadable density above stops the
    // load.
    if (auto Color = StringToColor(Trim(Fields[3]))) Item->SetColor(*Color);
    Item->SetDescription(Fields[4]);
    FList.push_back(std::move(Item));
  }
}

// ---------------------------------------------------------------------------------------------
// "Materials.xml"

void TGeoMaterials::WriteToXML(TSXMLWriter& AXML) const {
  AXML.BeginTag("Materials", {"Name", GetName()});
  for (const auto& Item : FList) {
    // Six decimals are kept here, against three in the document block.
    AXML.WriteTag("MaterialItem", std::vector<std::string>{"Name", Item->Name(), "Type", MaterialTypeToText(Item->MaterialType()),
                                                           "Density", FloatToStrFixed(Item->Density(), 6), "Color",
                                                           ColorToString(Item->Color()), "Description", Item->Description()});
  }
  AXML.EndTag("Materials");
}

void TGeoMaterials::SaveToXML(const std::string& AFilename) const {
  TSXMLWriter Writer(AFilename);
  WriteToXML(Writer);
  Writer.Flush();
}

void TGeoMaterials::ReadFromXML(TSXMLReader& AReader) {
  while (TSXMLTag* Tag = AReader.ReadTag()) {
    // A closing tag that is not standalone is the end of the element; running out of tags ends the
    // loop too.
    if (Tag->NameIs("Materials") && Tag->Close() && !Tag->Standalone()) break;
    if (!Tag->NameIs("MaterialItem") || !Tag->Close() || !Tag->Standalone()) continue;
    // Fields are set directly, without the setters, so the whole read gives one report at the end.
    // A missing or unreadable attribute keeps the default, for example a density of 1000. Names
    // already in the library are not checked, so reading the same file twice doubles its items.
    auto Item = std::make_unique<TGeoMaterialItem>(this);
    auto Value = [Tag](const char* AName) { return DecodeXmlText(Tag->GetValue(AName)); };
    if (Tag->Contains("Name")) Item->FName = Value("Name");
    TGeoMaterialType Type = mtSolid;
    if (Tag->Contains("Type") && TextToMaterialType(Value("Type"), Type)) Item->FMaterialType = Type;
    double Density = 0;
    if (Tag->Contains("Density") && TryTextToFloat(Value("Density"), Density)) Item->FDensity = Density;
    if (Tag->Contains("Color"))
      if (auto Color = StringToColor(Trim(Value("Color")))) Item->FColor = *Color;
    if (Tag->Contains("Description")) Item->FDescription = Value("Description");
    FList.push_back(std::move(Item));
  }
  MaterialChanged();
}

void TGeoMaterials::LoadFromXML(std::istream& AStream) {
  TSXMLReader Reader(AStream);
  while (TSXMLTag* Tag = Reader.ReadTag())
    if (Tag->NameIs("Materials") && !Tag->Close()) ReadFromXML(Reader);
}

void TGeoMaterials::LoadFromXML(const std::string& AFilename) {
  std::ifstream Stream(AFilename, std::ios::binary);
  if (!Stream) throw EInOutError("Cannot open file \"" + AFilename + "\"");
  LoadFromXML(Stream);
}

std::string TGeoMaterials::DefaultsFileName() { return UserDataFolder() + "Materials.xml"; }

void TGeoMaterials::SaveDefaults() const {
  std::error_code Ignored;
  // A failure to make the folder is not reported at this point; the write that follows is
  // attempted regardless.
  std::filesystem::create_directories(UserDataFolder(), Ignored);
  SaveToXML(DefaultsFileName());
}

void TGeoMaterials::LoadDefaults() {
  std::error_code Ignored;
  // An error while checking for the file counts as absent. The two branches differ: the file adds
  // to the present materials, the built-in list replaces them.
  if (std::filesystem::exists(DefaultsFileName(), Ignored))
    LoadFromXML(DefaultsFileName());
  else
    ResetDefaults();
}

// ---------------------------------------------------------------------------------------------
// Clipboard and window

std::string TGeoMaterials::ClipboardTable() const {
  if (FList.empty()) return "";
  std::string Text = "Name\tType\t" + MaterialDensityHeading() + "\tSpecific Gravity\tColour\tDescription\r\n";
  for (size_t I = 0; I < FList.size(); ++I) {
    const TGeoMaterialItem& Item = *FList[I];
    // Line ends stand between rows, so the text does not finish with an empty row.
    if (I > 0) Text += "\r\n";
    Text += Item.Name() + "\t" + (Item.MaterialType() == mtFluid ? "Fluid" : "Solid") + "\t" +
            FormatWithDecimalPoint("%0.3f", DensityToDesignUnits(Item.Density())) + "\t" +
            FormatWithDecimalPoint("%0.3f", Item.Density() / 1000) + "\t" + MaterialColorCaption(Item.Color()) + "\t" +
            Item.Description();
  }
  return Text;
}

void TGeoMaterials::CopyToClipboard() const {
  // Leaves the present clipboard contents alone when there is nothing to copy.
  if (FList.empty()) return;
  PlatformServices().SetClipboardText(ClipboardTable());
}

// One hook serves all libraries of the program. It is returned by reference so that a user
// interface can assign it, and it is empty until then.
std::function<void(TGeoMaterials&)>& TGeoMaterials::EditHook() {
  static std::function<void(TGeoMaterials&)> Hook;
  return Hook;
}

void TGeoMaterials::Edit() {
  if (EditHook()) EditHook()(*this);
}

const TGeometryClassDescriptor& GeoMaterialsClass() {
  // Built at the first call and kept until the program ends, so references to it stay valid.
  static const TGeoMaterialsClass C;
  return C;
}
const TGeometryClassDescriptor& TGeoMaterials::GeometryClass() const { return GeoMaterialsClass(); }

} // namespace hulvane
