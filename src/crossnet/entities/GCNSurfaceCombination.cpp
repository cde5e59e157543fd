/*
 * Connects the surface union to the document: a constant record describes the kind, a class
 * descriptor creates entities and starts the interactive creator, and the entity wraps a
 * TCNSurfaceCombination node. The default constructor delegates to the one that takes a node,
 * which hands it to the base class and keeps a typed pointer into it. Behaviour shared with the
 * other sets stays in the base classes.
 */
#include "crossnet/entities/GCNSurfaceCombination.h"

#include "crossnet/entities/GCreateCNSurfaceGroup.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

namespace {

// The values are positional, so their order must follow the fields of TCNSurfaceSetKind. The two
// captions are the group's pair in reverse order.
constexpr TCNSurfaceSetKind CombinationKind{"Crossnet Surface Union",
                                    119,
                                    "CNSurfaceCombination1",
                                    "TCNSurfaceCombination",
                                    "cmdCreateTGeoCNSurfaceCombination",
                                    &TCNSurfaceTopology::ClassInfo,
                                    "Create CNSurface Combination",
                                    "Create CNSurface Group",
                                    "TCNSurfaceCombinationFrame",
                                    true,
                                    true,
                                    false};

class TGeoCNSurfaceCombinationClass : public TGeoCNSurfaceSetClass {
public:
  const TClassDescriptor& Info() const override { return TGeoCNSurfaceCombination::ClassInfo; }
  std::unique_ptr<TGeometry> Create() const override { return std::make_unique<TGeoCNSurfaceCombination>(); }
  const TCNSurfaceSetKind& SetKind() const override { return CombinationKind; }
  std::unique_ptr<TGeoCNSurfaceSet> MakeSet() const override { return std::make_unique<TGeoCNSurfaceCombination>(); }
  void StartCreator(TGeometryList& GeoList) const override {
    InstallCNSurfaceSetOperation(GeoList, CreateOperation<TGeoCNSurfaceCombinationCreator>(&GeoList));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNSurfaceCombinationClass() {
  static const TGeoCNSurfaceCombinationClass Class;
  return Class;
}

const TCNSurfaceSetKind& TGeoCNSurfaceCombination::SetKind() { return CombinationKind; }

TGeoCNSurfaceCombination::TGeoCNSurfaceCombination() : TGeoCNSurfaceCombination(std::make_unique<TCNSurfaceCombination>()) {
  SetName(CombinationKind.DefaultName);
}

TGeoCNSurfaceCombination::TGeoCNSurfaceCombination(std::unique_ptr<TCNSurfaceCombination> ANode)
    : TGeoCNSurfaceSet(CombinationKind, ANode ? std::move(ANode) : std::make_unique<TCNSurfaceCombination>(), true) {
  // FNode owns the node and this pointer only aliases it, so it is valid as long as FNode keeps
  // that object.
  FSurfaceCombination = static_cast<TCNSurfaceCombination*>(FNode.get());
}

TGeoCNSurfaceCombination::~TGeoCNSurfaceCombination() = default;

const TGeometryClassDescriptor& TGeoCNSurfaceCombination::GeometryClass() const { return GeoCNSurfaceCombinationClass(); }

// The cast is unchecked, so ASource must be a union too. Assigning into the existing node, rather
// than replacing it, keeps FSurfaceCombination valid.
void TGeoCNSurfaceCombination::AssignNode(TGeoCNSurfaceSet& ASource) {
  FSurfaceCombination->Assign(static_cast<TGeoCNSurfaceCombination&>(ASource).SurfaceCombination());
}

} // namespace hulvane
