#pragma once
// The settings of an analysis kept in the document: a hidden entity bound by name to the entity
// it analyses, saved and loaded with the document and deleted by the list's purge once the
// analysed entity is gone. Every analysis' settings entity derives from TGeoDataAssociation;
// the base class itself is not registered, each concrete kind registers itself.
//
// The analysed entity is always the one selected entity, and it must offer hydrostatics.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "model/Geometry.h"

namespace hulvane {

class TGeometryList;

class TGeoDataAssociation : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoDataAssociation", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // The virtual constructor of the document reader: hidden, stored data, unbound.
  TGeoDataAssociation();
  ~TGeoDataAssociation() override;

  // What an analysis window does when it finds no settings for its entity: a new association of
  // class T (its own defaults set by its constructor) bound to AGeometry, then initialised from
  // it. The caller adds it to the document.
  template <class T>
  static std::unique_ptr<T> Create(TGeometry* AAssociation) {
    auto Result = std::make_unique<T>();
    Result->Bind(AAssociation);
    return Result;
  }

  // The settings of class T that analyse AEntity in the list; when there are none, new ones made
  // by Create, given to AInitialise and added to the list (nullptr when the list refuses them).
  template <class T>
  static T* FindOrAdd(TGeometryList& AList, TGeometry& AEntity, const std::function<void(T&)>& AInitialise = {}) {
    if (TGeoDataAssociation* Found = Search(&AList, T::ClassInfo, &AEntity)) return static_cast<T*>(Found);
    std::unique_ptr<T> Made = Create<T>(&AEntity);
    if (AInitialise) AInitialise(*Made);
    return static_cast<T*>(AddToList(AList, std::move(Made)));
  }

  // The analysed entity; nullptr when its name cannot be found in the association's list.
  TGeometry* Geometry() const;
  // The name the block saves: the analysed entity's present name while bound.
  std::string AssociatedName() const;

  // The first association of AClass (or a class derived from it) in list order whose analysed
  // entity is AGeometry; nullptr when there is none.
  static TGeoDataAssociation* Search(TGeometryList* AList, const TClassDescriptor& AClass,
                                     const TGeometry* AGeometry);

  // Adds the settings to the list; what the list answers, as settings.
  static TGeoDataAssociation* AddToList(TGeometryList& AList, std::unique_ptr<TGeoDataAssociation> ASettings);

  // Always hidden, whatever is asked.
  void SetVisible(TGeometryVisibility Value) override;
  // True once the analysed entity cannot be resolved or has left the association's list.
  bool RequiresPurge() override;
  // "[<block tag>]", "Geometry=<name>" and an empty line.
  void Save(std::ostream& F) override;
  // One line; everything after its first "=" (the whole line without one) is the name.
  void Load(std::istream& F) override;

protected:
  // Called once by Create with the freshly bound entity: a subclass takes its defaults from it.
  virtual void InitialiseAssociation(TGeometry* AGeometry);
  // Names an unnamed entity of a list after its kind, points the reference at it and calls
  // InitialiseAssociation.
  void Bind(TGeometry* AGeometry);

  std::unique_ptr<TGeometryReference> FAssociatedGeometry;
};

// The base class's descriptor: block tag "TDataAssociation".
const TGeometryClassDescriptor& GeoDataAssociationClass();

// True when the list exists, exactly one entity is selected and it offers hydrostatics.
bool HasSingleHydrostaticsSelection(const TGeometryList* AList);
// That entity, or nullptr when the test fails.
TGeometry* GetSingleHydrostaticsSelection(const TGeometryList* AList);

} // namespace hulvane
