#pragma once
// The document entity of a surface union: several network surfaces sewn into one topology along their shared curves. It follows its node: a change of a member surface
// invalidates the entity and resets its representation, and the next draw or question
// regenerates. The shared design is TGeoCNSurfaceSet's.
#include <memory>

#include "crossnet/entities/CNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceSet.h"

namespace hulvane {

class TGeoCNSurfaceCombination : public TGeoCNSurfaceSet {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceCombination", &TGeoCNSurfaceSet::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static const TCNSurfaceSetKind& SetKind();

  TGeoCNSurfaceCombination();
  // Around a node made elsewhere: the entity takes it over and its name.
  explicit TGeoCNSurfaceCombination(std::unique_ptr<TCNSurfaceCombination> ANode);
  ~TGeoCNSurfaceCombination() override;

  TCNSurfaceCombination& SurfaceCombination() const { return *FSurfaceCombination; }
  TCNNodeReferences* Members() override { return &FSurfaceCombination->Surfaces(); }

protected:
  TMaxMin NodeSize() override { return FSurfaceCombination->Size(); }
  void AssignNode(TGeoCNSurfaceSet& ASource) override;

private:
  TCNSurfaceCombination* FSurfaceCombination;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNSurfaceCombinationClass();

} // namespace hulvane
