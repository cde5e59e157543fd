#pragma once
// The node of the network's dependency graph that turns a set of network curves into one surface.
// It holds references to its curves and the generation options; when brought up to date it
// rebuilds from scratch a manifold whose edges are the pieces of the curves between their
// crossings, finds its faces, computes the cross-boundary tangents along every curve and fills
// every face with a patch. Also the collections of surfaces that other nodes build on, and the
// mapping of a constraint's status to the enabled and checked state of its menu command.
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/surface/CNPatchFace.h"
#include "kernel/SurfaceList.h"

namespace hulvane {

class TCNEdge;
class TManifold;
class TPolygonList;
class TPolylineList;
class TZtActions;
class TZtContextActions;

class TCNSurfaceCurves : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceCurves", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // The curve references, without an update.
  virtual TCNCurveReferences& Curves() = 0;
};

class TCNSurfacePatches : public TCNSurfaceCurves {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfacePatches", &TCNSurfaceCurves::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  // The patch surfaces, brought up to date first.
  virtual TSurfaces& Patches() = 0;
  // The tessellations of the patches that are no surface (n-sided and subdivision patches), in
  // face order, brought up to date first. The node owns them; they last until it regenerates.
  virtual std::vector<const TPolygonList*> MeshPatches() { return {}; }
  // The same patches as new point meshes (an n-sided patch's sectors, a subdivision patch's grids),
  // in face order, brought up to date first; the caller owns them.
  virtual std::vector<std::unique_ptr<TMesh>> MeshPatchMeshes() { return {}; }
};

class TCNSurfaceTopology : public TCNSurfacePatches {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceTopology", &TCNSurfacePatches::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TCNSurfaceTopology();
  ~TCNSurfaceTopology() override;
  TManifold& Manifold() const { return *FManifold; }

protected:
  std::unique_ptr<TManifold> FManifold;
};

class TCNSurface : public TCNSurfaceTopology {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurface", &TCNSurfaceTopology::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // No curves, an empty manifold whose edges, fins and faces are network edges, network fins and
  // patch complexes, and the default options (bicubic Bezier-Coons, triangles allowed, both
  // subdivisions on, twist tolerance one degree).
  TCNSurface();
  ~TCNSurface() override;

  // Generates the surface.
  void DoUpdate() override;
  void Invalidate() override { FUpdated = false; }
  bool Updated() override { return FUpdated; }
  // The text block: "Name=", "Options=" (optional when reading), "NumCurves=" and one curve name
  // per line. A count that is not a number raises the conversion error, a block that ends early
  // "TCNSurface.ReadDataFromFile - Unexpected end of file"; the fields read so far stay.
  void ReadDataFromFile(std::istream& F) override;
  void WriteDataToFile(std::ostream& F) override;
  // Brings the node up to date and draws every face.
  void Draw(IGraphics& View) override;
  void ResolveReferencesPostCopy() override;
  void ResolveReferencesPostPaste() override;
  void ValidateReferences() override;
  TCNCurveReferences& Curves() override { return *FCurves; }
  TSurfaces& Patches() override;
  std::vector<const TPolygonList*> MeshPatches() override;
  std::vector<std::unique_ptr<TMesh>> MeshPatchMeshes() override;

  // Curve references, name, options, the other's updated state and a structural copy of its
  // manifold; then faces and patches are collected.
  void Assign(TCNSurface& ASurface);
  // Clear, the other's curves by name, its name and options; the node is marked changed.
  void AssignDefinition(TCNSurface& ASurface);
  // The face list, the manifold and the curve references.
  void Clear();
  // The patch faces, brought up to date first.
  TCNPatchFaces& Faces();
  // The box of the referenced curves.
  TMaxMin Size();
  void DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength);
  // Every face's parameter lines, the number of patches as group count.
  void Parameters(TPolylineList& APolylineList);
  // The position curve of every manifold edge as a polyline.
  void Outline(TPolylineList& APolylineList);
  void Polygons(TPolygonList& APolygonList, TDigitisationQuality Quality);
  // The whole generation (see the implementation for its steps and messages).
  void GenerateSurface();
  // The curve-piece manifold alone (no faces, tangents or patches) into AManifold.
  void ExtractInitialManifold(TManifold& AManifold);
  // Every complex merges its internal manifold into this surface's manifold.
  void RemoveSubManifolds();
  // Each referenced curve's block, then the surface's, each headed by its class name.
  void SaveToFile(const std::string& FileName);

  const TCNSurfaceGenerationOptions& SurfaceType() const { return FSurfaceType; }
  // Stores the options and marks the node changed.
  void SetSurfaceType(const TCNSurfaceGenerationOptions& Value);
  bool RequestTopologyCheck() const { return FRequestTopologyCheck; }
  void SetRequestTopologyCheck(bool Value) { FRequestTopologyCheck = Value; }
  bool SurfaceGenerated() const { return FSurfaceGenerated; }
  // The face list as it stands, without an update.
  TCNPatchFaces& FaceList() { return *FFaces; }
  // Messages of the generation go here (the node's TrackInfo).
  TTrackInfoEvent TrackInfoEvent();

private:
  // Gives the manifold the surface's factories.
  void SetFactories(TManifold& AManifold);
  // Steps 2 to 4 of the generation into AManifold: the pieces of every curve between its split
  // parameters, then the pruning of dangling pieces.
  void BuildCurvePieces(TManifold& AManifold);
  // The bead addresses, on every curve, of the points of the surface's curves that lie on it:
  // directly, or through a vertex of a curve outside the surface that is itself a bead on it.
  // Found in one pass over the surface's curves, for the split parameters of all of them;
  // ASurfaceCurves: the surface's curves, indexed.
  std::unordered_map<const TCNCurve*, std::vector<TCNBeadAddress>> PointsOnCurves(TCNNodes& ASurfaceCurves);
  // ASurfaceCurves: the surface's curves (only points on them split a curve).
  void SplitParameters(TCNCurve& ACurve, int ASegmentIndex, const std::vector<TCNBeadAddress>* APointsOn,
                       TCNNodes& ASurfaceCurves, TArray& AParameters);
  void RemoveDanglingEdges(TManifold& AManifold);
  // "<curve> ignored between [..] - [..]", with the piece as the message's graphic.
  void ReportIgnoredEdge(TCNEdge& AEdge);
  void CollectFacesAndPatches();

  std::unique_ptr<TCNCurveReferences> FCurves;
  std::unique_ptr<TSurfaces> FSurfaces;
  std::unique_ptr<TCNPatchFaces> FFaces;
  bool FRequestTopologyCheck = false;
  bool FUpdated = false;
  bool FSurfaceGenerated = false;
  TCNSurfaceGenerationOptions FSurfaceType;
};

// The surfaces that a node builds on, as named references that take part in the dependency graph.
class TCNSurfaceReferences : public TCNNodeReferences {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceReferences", &TCNNodeReferences::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TCNNodeReferences::TCNNodeReferences;

  // The resolved target when it is a surface, else nullptr.
  TCNSurface* GetSurface(int Index);
  TCNSurface* GetSurfaceByName(const std::string& AName);
  // The union of the surfaces' boxes; the empty box without any.
  TMaxMin Size();
};

// A plain list of surfaces; it never frees them.
class TCNSurfaces : public TCNNodes {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaces", &TCNNodes::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNSurfaces() = default;
  void Assign(const TCNSurfaces& ASurfaces) { FList = ASurfaces.FList; }
  int Count() const override { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNNode* GetNode(int Index) override;
  using TCNNodes::Add;
  void Add(TCNNode* ANode) override { FList.push_back(ANode); }
  void Clear() override { FList.clear(); }
  void Delete(int Index);
  // The first occurrence; nothing when absent.
  void Delete(TCNSurface* ASurface);
  TCNSurface* GetSurface(int Index);
  TCNSurface* GetSurfaceByName(const std::string& AName);
  TMaxMin Size();
  TCNNode* First() { return GetNode(0); }
  TCNNode* Last() { return GetNode(Count() - 1); }

private:
  std::vector<TCNNode*> FList;
};

// How a constraint's status shows as a menu command.
struct TCNConstraintMenuState {
  bool Enabled = false;
  bool Checked = false;
};

// csqCanApply: enabled; csqCannotApply: disabled; csqAlready: enabled and checked.
TCNConstraintMenuState ConstraintMenuState(TCNConstraintQuery AQuery);
// Adds a context action for the constraint command unless it cannot apply; checked when it
// already applies. Answers the action, or nullptr.
class TZtAction;
TZtAction* AddConstraintContextAction(TCNConstraintQuery AQuery, const std::string& ACaption, int32_t AImageIndex,
                                      TZtContextActions& AActions, std::function<void(TObject* Sender)> AEvent);

} // namespace hulvane
