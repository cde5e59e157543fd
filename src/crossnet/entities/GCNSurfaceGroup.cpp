/*
 * Connects the surface group to the document, using the same three pieces as the union: a constant
 * kind record, a class descriptor with its factories, and an entity around a TCNSurfaceGroup node.
 * The descriptor makes empty entities or installs the interactive creator on a list. An entity
 * passes its node to the base class at construction and afterwards reaches it through a typed
 * pointer.
 */
#include "crossnet/entities/GCNSurfaceGroup.h"

#include "crossnet/entities/GCreateCNSurfaceGroup.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

namespace {

constexpr TCNSurfaceSetKind GroupKind{"Crossnet Surface Group",
                                    120,
                                    "CNSurfaceGroup1",
                                    "TCNSurfaceGroup",
                                    "cmdCreateTGeoCNSurfaceGroup",
                                    &TCNSurfacePatches::ClassInfo,
                                    "Create CNSurface Group",
                                    "Create CNSurface Combination",
                                    "TCNSurfaceGroupFrame",
                                    true,
                                    true,
                                    false};

class TGeoCNSurfaceGroupClass : public TGeoCNSurfaceSetClass {
public:
  const TClassDescriptor& Info() const override { return TGeoCNSurfaceGroup::ClassInfo; }
  std::unique_ptr<TGeometry> Create() const override { return std::make_unique<TGeoCNSurfaceGroup>(); }
  const TCNSurfaceSetKind& SetKind() const override { return GroupKind; }
  std::unique_ptr<TGeoCNSurfaceSet> MakeSet() const override { return std::make_unique<TGeoCNSurfaceGroup>(); }
  void StartCreator(TGeometryList& GeoList) const override {
    InstallCNSurfaceSetOperation(GeoList, CreateOperation<TGeoCNSurfaceGroupCreator>(&GeoList));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNSurfaceGroupClass() {
  // Built on the first call and shared by later ones, so the returned reference stays the same
  // object.
  static const TGeoCNSurfaceGroupClass Class;
  return Class;
}

const TCNSurfaceSetKind& TGeoCNSurfaceGroup::SetKind() { return GroupKind; }

TGeoCNSurfaceGroup::TGeoCNSurfaceGroup() : TGeoCNSurfaceGroup(std::make_unique<TCNSurfaceGroup>()) {
  SetName(GroupKind.DefaultName);
}

// A null ANode is replaced by an empty node, so FSurfaceGroup, set from FNode after the base is
// built, has an object to point to.
TGeoCNSurfaceGroup::TGeoCNSurfaceGroup(std::unique_ptr<TCNSurfaceGroup> ANode)
    : TGeoCNSurfaceSet(GroupKind, ANode ? std::move(ANode) : std::make_unique<TCNSurfaceGroup>(), true) {
  FSurfaceGroup = static_cast<TCNSurfaceGroup*>(FNode.get());
}

TGeoCNSurfaceGroup::~TGeoCNSurfaceGroup() = default;

const TGeometryClassDescriptor& TGeoCNSurfaceGroup::GeometryClass() const { return GeoCNSurfaceGroupClass(); }

// ASource must be a group, as the cast does not check it. The node object itself stays, and with
// it the FSurfaceGroup pointer.
void TGeoCNSurfaceGroup::AssignNode(TGeoCNSurfaceSet& ASource) {
  FSurfaceGroup->Assign(static_cast<TGeoCNSurfaceGroup&>(ASource).SurfaceGroup());
}

} // namespace hulvane
