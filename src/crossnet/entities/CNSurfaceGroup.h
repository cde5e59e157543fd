#pragma once
// A node that treats several network surfaces as one set of patches. It refers to the surfaces
// by name and offers their combined curves (each once), patches, parameter lines, outline and
// polygons as one surface would; it changes nothing in the surfaces. It regenerates lazily when
// one of its surfaces changed and something reads it.
#include <functional>
#include <vector>

#include "crossnet/entities/CNSurfaceMembers.h"

namespace hulvane {

class TCNSurfaceGroup : public TCNSurfaceMemberNode<TCNSurfacePatches> {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceGroup", &TCNSurfacePatches::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Nameless, no surfaces, not updated.
  TCNSurfaceGroup();
  ~TCNSurfaceGroup() override;

  // Clears, then refers by name to the other group's surfaces and takes its name; the node is
  // marked changed.
  void Assign(TCNSurfaceGroup& ASurfaceGroup);
  // Empties the curve list, the patch set and the surface references.
  void Clear();

  // Surfaces(), CurveList(), Curves() and Patches() offer the curves of all grouped surfaces,
  // each once, and their patch surfaces (sub-faces' patches for subdivided faces); Parameters(),
  // Outline(), Polygons() and Draw() walk every grouped surface's manifold.

  void DoUpdate() override;
  // Brings the grouped surfaces up to date and collects their curves and patches; fires OnUpdate.
  void Generate();

  // Fired at the end of every generation.
  std::function<void(TCNSurfaceGroup*)> OnUpdate;

protected:
  // The manifolds of the grouped surfaces that have one, each once.
  std::vector<TManifold*> GeneratedManifolds() override;
};

} // namespace hulvane
