#pragma once
// The document's material density library: named solids and fluids with their densities, display
// colours and descriptions. The space arrangement takes the contents of spaces from its fluids and
// the weight estimate takes structural materials from its solids. The library is a hidden entity,
// made with the ten built-in materials the first time something asks for it, saved with the
// document while it holds a material, and kept per user in "Materials.xml" on request.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtColors.h"
#include "model/Geometry.h"

namespace hulvane {

class TGeoMaterials;
class TGeometryList;
class TSXMLTag;
class TSXMLReader;
class TSXMLWriter;

enum TGeoMaterialType : uint8_t { mtSolid, mtFluid };

enum TGeoMaterialEnumeration : uint8_t { meName, meFluid, meSolid, meDensity, meSpecificGravity, meDescription };
// A set of TGeoMaterialEnumeration: bit (1 << element).
class TGeoMaterialEnumerations {
public:
  constexpr TGeoMaterialEnumerations() = default;
  constexpr TGeoMaterialEnumerations(std::initializer_list<TGeoMaterialEnumeration> AElements) {
    for (auto E : AElements) FBits = static_cast<uint8_t>(FBits | (1u << E));
  }
  constexpr bool Contains(TGeoMaterialEnumeration E) const { return (FBits & (1u << E)) != 0; }
  constexpr void Include(TGeoMaterialEnumeration E) { FBits = static_cast<uint8_t>(FBits | (1u << E)); }

private:
  uint8_t FBits = 0;
};

// "mtSolid" or "mtFluid".
std::string MaterialTypeToText(TGeoMaterialType AType);
// The identifier with or without its "mt" prefix, in any letter case; false for any other text.
bool TextToMaterialType(const std::string& AText, TGeoMaterialType& AType);

// One text and the material it shows, as Enumerate lists them.
struct TGeoMaterialListItem {
  std::string Text;
  class TGeoMaterialItem* Object = nullptr;
};
using TGeoMaterialList = std::vector<TGeoMaterialListItem>;

class TGeoMaterialItem {
public:
  explicit TGeoMaterialItem(TGeoMaterials* AMaterials);

  TGeoMaterials* Materials() const { return FMaterials; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value);
  TGeoMaterialType MaterialType() const { return FMaterialType; }
  void SetMaterialType(TGeoMaterialType Value);
  // kg/m³.
  double Density() const { return FDensity; }
  void SetDensity(double Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // Copies the values without telling the library.
  void Assign(const TGeoMaterialItem& AMaterialItem);
  // The name first, then "(density)" in design units, "(specific gravity)" and the description,
  // as the options choose; the fluid and solid options add nothing.
  std::string DisplayName(TGeoMaterialEnumerations AEnumerationOptions) const;

private:
  friend class TGeoMaterials;
  void Changed();
  TGeoMaterials* FMaterials; // not owned
  std::string FName = "Material1";
  std::string FDescription = "Material1";
  TGeoMaterialType FMaterialType = mtSolid;
  double FDensity = 1000;
  TColor FColor = 0x808080;
};

class TGeoMaterials : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMaterials", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoMaterials();
  ~TGeoMaterials() override;

  // The list's first library; without one a new library with the built-in materials is added to
  // the list and returned.
  static TGeoMaterials* Materials(TGeometryList& AGeometryList);
  // The list's first library, or nullptr; never creates one.
  static TGeoMaterials* Find(const TGeometryList& AGeometryList);

  int Count() const { return static_cast<int>(FList.size()); }
  TGeoMaterialItem* GetMaterial(int Index) const;
  TGeoMaterialItem* GetMaterialByName(const std::string& AName) const;
  // Names compare without regard to case; -1 when absent.
  int IndexOf(const std::string& AName) const;
  int IndexOf(const TGeoMaterialItem* AMaterialItem) const;
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  bool Contains(const TGeoMaterialItem* AMaterialItem) const { return IndexOf(AMaterialItem) >= 0; }
  TGeoMaterialItem* Add(std::unique_ptr<TGeoMaterialItem> AMaterialItem);
  TGeoMaterialItem* Add(const std::string& AName);
  TGeoMaterialItem* Add(const std::string& AName, double ADensity);
  TGeoMaterialItem* Add(const std::string& AName, double ADensity, TGeoMaterialType AMaterialType,
                        const std::string& ADescription, TColor AColor);
  void Delete(int Index);
  void Delete(TGeoMaterialItem* AMaterialItem);
  void Delete(const std::string& AName);
  void Clear();

  // Solids and fluids as the options ask (both when neither is asked), each as its DisplayName.
  void Enumerate(TGeoMaterialList& AStrings, TGeoMaterialEnumerations Options) const;
  void ResetDefaults();

  // "Materials.xml" and its kind. Loading appends to the materials already held.
  void SaveToXML(const std::string& AFilename) const;
  void LoadFromXML(const std::string& AFilename);
  void WriteToXML(TSXMLWriter& AXML) const;
  // Reads the items up to the closing "Materials" tag of the opening tag just read.
  void ReadFromXML(TSXMLReader& AReader);
  // Reads every "Materials" element of the stream, appending their items.
  void LoadFromXML(std::istream& AStream);
  // The per-user defaults file.
  static std::string DefaultsFileName();
  void SaveDefaults() const;
  // The per-user defaults appended when the file exists; otherwise the built-in list.
  void LoadDefaults();

  // The table the clipboard receives: a heading and one tab-separated line per material; empty
  // for an empty library.
  std::string ClipboardTable() const;
  void CopyToClipboard() const;
  // The library window, modal, when a user interface installed it; nothing headless.
  void Edit();
  static std::function<void(TGeoMaterials&)>& EditHook();

  // The change report of an item (the entity's geometry change).
  void MaterialChanged();

  bool RequiresPurge() override { return FList.empty(); }
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void SetVisible(TGeometryVisibility) override;

private:
  std::vector<std::unique_ptr<TGeoMaterialItem>> FList;
};

// The density heading of tables: "Density [<mass unit>/<length unit>³]".
std::string MaterialDensityHeading();

const TGeometryClassDescriptor& GeoMaterialsClass();

} // namespace hulvane
