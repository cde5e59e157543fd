#pragma once
// The document entity of a surface group: several network surfaces shown as one set of patches, without joining them. It follows its node: a change of a member surface
// invalidates the entity and resets its representation, and the next draw or question
// regenerates. The shared design is TGeoCNSurfaceSet's.
#include <memory>

#include "crossnet/entities/CNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceSet.h"

namespace hulvane {

class TGeoCNSurfaceGroup : public TGeoCNSurfaceSet {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceGroup", &TGeoCNSurfaceSet::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static const TCNSurfaceSetKind& SetKind();

  TGeoCNSurfaceGroup();
  // Around a node made elsewhere: the entity takes it over and its name.
  explicit TGeoCNSurfaceGroup(std::unique_ptr<TCNSurfaceGroup> ANode);
  ~TGeoCNSurfaceGroup() override;

  TCNSurfaceGroup& SurfaceGroup() const { return *FSurfaceGroup; }
  TCNNodeReferences* Members() override { return &FSurfaceGroup->Surfaces(); }

protected:
  TMaxMin NodeSize() override { return FSurfaceGroup->Size(); }
  void AssignNode(TGeoCNSurfaceSet& ASource) override;

private:
  TCNSurfaceGroup* FSurfaceGroup;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNSurfaceGroupClass();

} // namespace hulvane
