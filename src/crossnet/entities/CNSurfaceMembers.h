#pragma once
// What a node that is made of other network surfaces keeps and offers whatever it does with them:
// the surfaces by name, their curves (each once, also as references), the patch set, the up-to-date
// flag, reference resolution and the surface-name block. The node on top decides how the members
// become patches (side by side, or sewn into one manifold) and builds on the helpers below.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/surface/CNSurface.h"

namespace hulvane {

class TPolygonList;
class TPolylineList;

template <typename TBase>
class TCNSurfaceMemberNode : public TBase {
public:
  ~TCNSurfaceMemberNode() override;

  // The box of the referenced surfaces; the cleared box without any.
  TMaxMin Size();

  // The member surfaces, by name (add to them with Surfaces().Add).
  TCNSurfaceReferences& Surfaces() { return *FSurfaces; }
  // The members' curves, each once, brought up to date first.
  TCNNodeList& CurveList();
  // The same curves as references (for drawing and the callers of any surface's curves).
  TCNCurveReferences& Curves() override;
  // The patch set, brought up to date first.
  TSurfaces& Patches() override;

  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  void ResolveReferencesPostCopy() override;
  void ResolveReferencesPostPaste() override;
  void ValidateReferences() override;

  // "Name=", "SurfaceCount=" and one surface name per line. A count that is not a number raises
  // the conversion error; a block that ends early raises EReadError.
  void WriteDataToFile(std::ostream& F) override;
  void ReadDataFromFile(std::istream& F) override;
  // A new file holding this node's block headed by its class name.
  void SaveToFile(const std::string& AFileName);

  // Brought up to date first, then over the generated manifolds: every face's parameter lines
  // (the number of members as group count), one polyline per network edge (the caller owns
  // them), the faces' polygons, the faces drawn.
  void Parameters(TPolylineList& APolylineList);
  void Outline(TPolylineList& APolylineList);
  void Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality);
  void Draw(IGraphics& View) override;

protected:
  TCNSurfaceMemberNode();

  // Empties the curve list and the patch set (the references follow on the next read).
  void ClearGenerated();
  // Refers by name to the other node's surfaces and takes its name; the node is marked changed.
  void AssignMembers(TCNSurfaceMemberNode& ASource);
  // The surfaces the references are linked to, each once. A reference whose link was refused
  // (this node, or a node depending on it) takes no part: its node would build on this one.
  void LinkedMembers(TCNNodeList& AResult);
  // The same, each brought up to date.
  void UpdatedMembers(TCNNodeList& AResult);
  // The manifolds whose faces make this node's patches, without an update.
  virtual std::vector<TManifold*> GeneratedManifolds() = 0;
  // Adds the members' curves that the list lacks and the patches of the generated manifolds'
  // faces (sub-faces' patches for subdivided faces).
  void CollectGenerated(const TCNNodeList& AMembers);

  bool FUpdated = false;
  std::unique_ptr<TCNSurfaceReferences> FSurfaces;
  std::unique_ptr<TSurfaces> FPatches;
  TCNNodeList FCurves;

private:
  // The references behind Curves(): owned by a private holder node so that refreshing them never
  // marks this node changed.
  void SyncCurveReferences();

  std::unique_ptr<TCNNode> FCurveHolder;
  std::unique_ptr<TCNCurveReferences> FCurveReferences;
  bool FCurveReferencesStale = true;
};

extern template class TCNSurfaceMemberNode<TCNSurfacePatches>;
extern template class TCNSurfaceMemberNode<TCNSurfaceTopology>;

} // namespace hulvane
