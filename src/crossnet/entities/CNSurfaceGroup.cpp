/*
 * Rebuilds the group's curves and patches from its member surfaces: Generate drops what was
 * collected before, brings the members up to date, collects from them and then fires OnUpdate.
 * DoUpdate sets FUpdated after Generate has returned, so the event fires before the flag is set.
 */
#include "crossnet/entities/CNSurfaceGroup.h"

namespace hulvane {

TCNSurfaceGroup::TCNSurfaceGroup() = default;

TCNSurfaceGroup::~TCNSurfaceGroup() = default;

void TCNSurfaceGroup::Assign(TCNSurfaceGroup& ASurfaceGroup) {
  if (&ASurfaceGroup == this) return;
  Clear();
  AssignMembers(ASurfaceGroup);
}

void TCNSurfaceGroup::Clear() {
  ClearGenerated();
  FSurfaces->Clear();
}

void TCNSurfaceGroup::DoUpdate() {
  Generate();
  FUpdated = true;
}

std::vector<TManifold*> TCNSurfaceGroup::GeneratedManifolds() {
  TCNNodeList Members;
  LinkedMembers(Members);
  std::vector<TManifold*> Result;
  for (TCNNode* Node : Members.Items())
    if (auto* T = dynamic_cast<TCNSurfaceTopology*>(Node)) Result.push_back(&T->Manifold());
  return Result;
}

void TCNSurfaceGroup::Generate() {
  ClearGenerated();
  TCNNodeList Members;
  UpdatedMembers(Members);
  CollectGenerated(Members);
  if (OnUpdate) OnUpdate(this);
}

} // namespace hulvane
