#pragma once
// The permeability plot's drawing setup: a hidden entity named "Setup" that keeps the setup text
// the plot was last drawn with. It never shows and never stays selected; a blank text or any other
// name makes it purge, so it then leaves the document and is not saved.
#include <iosfwd>
#include <string>

#include "model/Geometry.h"

namespace hulvane {

class TGeometryList;

class TGeoSetup : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSetup", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 59;
  // The longest setup text a document block gives.
  static constexpr size_t MaxLoadedSetup = 256;

  TGeoSetup();

  const std::string& Setup() const { return FSetup; }
  void SetSetup(const std::string& Value);
  // The text as one undoable change of the document (marking it modified); nothing when equal.
  void ChangeSetup(const std::string& Value);

  void SetSelected(bool Value) override;
  void SetVisible(TGeometryVisibility Value) override;
  bool RequiresPurge() override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

private:
  std::string FSetup;
};

// What the plot finds in a document for its setup.
enum TSetupLookup : uint8_t { slFound, slCreated, slWrongKind };
// The entity named "Setup" (any letter case); a new one is added when there is none. An entity of
// that name of another kind gives slWrongKind and ASetup nullptr.
TSetupLookup FindOrCreateSetup(TGeometryList& AList, TGeoSetup*& ASetup);
inline constexpr const char* WrongSetupEntityMessage =
    "There is already an entity which is called setup but is not a arrangement drawing setup";

const TGeometryClassDescriptor& GeoSetupClass();
void RegisterSetupClass();

} // namespace hulvane
