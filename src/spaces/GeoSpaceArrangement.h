#pragma once
// The document's space arrangement: for chosen spaces (entities that compute hydrostatics) what
// they contain (a fluid of the material library, or a typed specific gravity), how permeable they
// are when damaged (percent, 95 unless changed) and a description. A hidden entity, made by the
// first "cmdEditSpaceArrangement", saved while it holds records. Damage cases take a damaged
// space's permeability from here unless they override it.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Geometry.h"
#include "spaces/GeoMaterials.h"

namespace hulvane {

class TGeoSpaceArrangement;
class TGeometryList;
class TGeometryReference;

class TGeoSpaceInformation {
public:
  explicit TGeoSpaceInformation(TGeoSpaceArrangement* AArrangement);
  ~TGeoSpaceInformation();
  TGeoSpaceInformation(const TGeoSpaceInformation&) = delete;
  TGeoSpaceInformation& operator=(const TGeoSpaceInformation&) = delete;

  TGeoSpaceArrangement* Arrangement() const { return FArrangement; }
  // The space entity; nullptr while its name resolves to none.
  TGeometry* Space() const;
  void SetSpace(TGeometry* Value);
  std::string Name() const;
  void SetName(const std::string& Value);
  // The stored material name when the document's library has that material, else empty.
  std::string Contents() const;
  // A library material's name (any case) sets it and takes the gravity from it; any other text
  // empties the contents.
  void SetContents(const std::string& Value);
  // The material's density / 1000 while the contents give it, else the typed value.
  double ContentsSpecificGravity() const;
  // A typed gravity; the contents name stays.
  void SetContentsSpecificGravity(double Value);
  bool SpecificGravityFromMaterial() const { return FSpecificGravityFromMaterial; }
  double DamagePermeability() const { return FDamagePermeability; }
  void SetDamagePermeability(double Value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value);
  // The stored contents name, whether or not the library has it (what the file keeps).
  const std::string& StoredContents() const { return FContents; }

  void Assign(const TGeoSpaceInformation& ASource);
  // The record's line of the document block.
  std::string RecordLine() const;
  // Reads a record line; a line without exactly four fields leaves the defaults.
  void ReadRecordLine(const std::string& ALine);

private:
  void Changed();
  // The first library of the arrangement's list; never created here.
  TGeoMaterials* Library() const;

  TGeoSpaceArrangement* FArrangement; // not owned
  std::unique_ptr<TGeometryReference> FSpaceReference;
  std::string FContents;
  bool FSpecificGravityFromMaterial = false;
  double FDamagePermeability = 95;
  double FContentsSpecificGravity = 1.0;
  std::string FDescription;
};

// One entity offered by the space selection and whether it is ticked.
struct TSpaceSelectionItem {
  TGeometry* Space = nullptr;
  bool Selected = false;
};
using TSpaceSelectionItems = std::vector<TSpaceSelectionItem>;

class TGeoSpaceArrangement : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSpaceArrangement", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoSpaceArrangement();
  ~TGeoSpaceArrangement() override;

  // The list's first arrangement; a new empty one is added when it has none. The new one stays,
  // empty, until its first change or the end of its window; an empty arrangement is purged after.
  static TGeoSpaceArrangement* SpaceArrangement(TGeometryList& AGeometryList);
  static TGeoSpaceArrangement* Find(const TGeometryList& AGeometryList);
  // The record of an entity of a list in that list's arrangement; nullptr without either.
  static TGeoSpaceInformation* SpaceInformation(const TGeometry* AGeometry);

  int Count() const { return static_cast<int>(FList.size()); }
  TGeoSpaceInformation* GetSpaceInformation(int Index) const;
  TGeoSpaceInformation* GetSpaceInformationByName(const std::string& AName) const;
  TGeoSpaceInformation* GetSpaceInformationByGeometry(const TGeometry* AGeometry) const;
  int IndexOf(const std::string& AName) const;
  int IndexOf(const TGeoSpaceInformation* ASpaceInformation) const;
  int IndexOf(const TGeometry* AGeometry) const;
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  bool Contains(const TGeoSpaceInformation* ASpaceInformation) const { return IndexOf(ASpaceInformation) >= 0; }
  bool Contains(const TGeometry* AGeometry) const { return IndexOf(AGeometry) >= 0; }
  TGeoSpaceInformation* Add(std::unique_ptr<TGeoSpaceInformation> ASpaceInformation);
  TGeoSpaceInformation* Add(TGeometry* AGeometry);
  void Delete(int Index);
  void Delete(TGeoSpaceInformation* ASpaceInformation);
  void Delete(const std::string& AName);
  void Delete(const TGeometry* AGeometry);
  void Clear();

  // The names of the list's entities that compute hydrostatics and have no record yet, hidden
  // ones included.
  void EnumerateSpaces(std::vector<std::string>& AStrings) const;
  // The library's fluids as "name (specific gravity)"; empty without a library.
  void EnumerateMaterials(TGeoMaterialList& AStrings) const;
  // The entities that compute hydrostatics, each ticked when it has a record.
  TSpaceSelectionItems SpaceSelection() const;
  // Ticked entities without a record get one; unticked ones with a record lose it.
  void ApplySpaceSelection(const TSpaceSelectionItems& AItems);
  // The tree of spaces, modal, when a user interface installed it; its OK applies the ticks.
  void SelectSpaces();
  static std::function<bool(TGeometryList&, TSpaceSelectionItems&)>& SelectSpacesHook();
  // The arrangement's window, modal, when a user interface installed it.
  void Edit();
  static std::function<void(TGeoSpaceArrangement&)>& EditHook();

  void RecordChanged();

  bool RequiresPurge() override { return FList.empty() && !FKeepWhileEmpty; }
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void SetVisible(TGeometryVisibility) override;

private:
  std::vector<std::unique_ptr<TGeoSpaceInformation>> FList;
  // Set on an arrangement made on demand, so that the list does not purge it, empty, before its
  // maker could use it.
  bool FKeepWhileEmpty = false;
};

const TGeometryClassDescriptor& GeoSpaceArrangementClass();

} // namespace hulvane
