#pragma once
// A node that treats several network surfaces as one set of patches. It refers to the surfaces
// by name and offers their combined curves (each once), patches, parameter lines, outline and
// polygons as one surface would; it changes nothing in the surfaces. It regenerates lazily when
// one of its surfaces changed and something reads it.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "crossnet/surface/CNSurface.h"

namespace hulvane {

class TPolygonList;
class TPolylineList;

class TCNSurfaceGroup : public TCNSurfacePatches {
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
  // The box of the referenced surfaces; the cleared box without any.
  TMaxMin Size();

  // The grouped surfaces, by name (add to them with Surfaces().Add).
  TCNSurfaceReferences& Surfaces() { return *FSurfaces; }
  // The curves of all grouped surfaces, each once, brought up to date first.
  TCNNodeList& CurveList();
  // The same curves as references (for drawing and the callers of any surface's curves).
  TCNCurveReferences& Curves() override;
  // The patch surfaces of all grouped surfaces (sub-faces' patches for subdivided faces), brought
  // up to date first.
  TSurfaces& Patches() override;

  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  void ResolveReferencesPostCopy() override;
  void ResolveReferencesPostPaste() override;
  void ValidateReferences() override;
  // Brings the grouped surfaces up to date and collects their curves and patches; fires OnUpdate.
  void Generate();

  // Every face's parameter lines, the number of grouped surfaces as group count.
  void Parameters(TPolylineList& APolylineList);
  // One polyline per edge of every grouped surface's manifold; the caller owns them.
  void Outline(TPolylineList& APolylineList);
  void Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality);
  // Every grouped surface's faces.
  void Draw(IGraphics& View) override;

  // "Name=", "SurfaceCount=" and one surface name per line. A count that is not a number raises
  // the conversion error; a block that ends early raises EReadError.
  void WriteDataToFile(std::ostream& F) override;
  void ReadDataFromFile(std::istream& F) override;
  // A new file holding this node's block headed by its class name.
  void SaveToFile(const std::string& AFileName);

  // Fired at the end of every generation.
  std::function<void(TCNSurfaceGroup*)> OnUpdate;

private:
  // The references behind Curves(): owned by a private holder node so that refreshing them never
  // marks this group changed.
  void SyncCurveReferences();

  bool FUpdated = false;
  std::unique_ptr<TCNSurfaceReferences> FSurfaces;
  std::unique_ptr<TSurfaces> FPatches;
  TCNNodeList FCurves;
  std::unique_ptr<TCNNode> FCurveHolder;
  std::unique_ptr<TCNCurveReferences> FCurveReferences;
  bool FCurveReferencesStale = true;
};

} // namespace hulvane
