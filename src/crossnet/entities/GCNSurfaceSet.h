#pragma once
// The shared design of the document entities that show a set of network surface patches as one
// surface entity: the surface union, the surface group and the surface/loft fit. Each owns one
// node whose patches it shows through a network surface representation, is that node's manager
// (so node names resolve among the document's entities), draws, explodes and converts the
// patches, and writes the node's block followed by its display keys. What tells the kinds apart
// is data (TCNSurfaceSetKind) plus a few hooks the loft fit overrides.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNSurfaceEntityParts.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/surfaces/GeoSurface.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMessages.h"

namespace hulvane {

class TCommand;
class TGeoOperation;

// The member table of one kind of surface set.
struct TCNSurfaceSetKind {
  const char* EntityName;
  int Icon;
  const char* DefaultName;
  // The block tag: the node's class name.
  const char* DataClassName;
  const char* Command;
  // The class a node must be of to become a member (union: surface topologies; group: any
  // patched surface); nullptr for the loft fit, whose inputs are its two definitions.
  const TClassDescriptor* MemberClass;
  // The selection-menu entry that builds a set of the selected members; the other set kind's
  // entry, after which no separator is put.
  const char* CreateCaption;
  const char* OtherCreateCaption;
  // The registered side panel.
  const char* FrameClass;
  // The node's change event invalidates the entity and resets its representation.
  bool FollowsNode;
  // "Explode" sets 5 x 5 segments on each new B-spline surface entity.
  bool ExplodeSegments;
  // The object menu's explode and convert items are enabled whatever the patches are.
  bool ExplodeAlwaysEnabled;
};

class TGeoCNSurfaceSet : public TGeoSurface, public ICNManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNSurfaceSet", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A new node of the kind: the entity becomes its manager and takes the default name, or the
  // node's own name when ANameFromNode.
  TGeoCNSurfaceSet(const TCNSurfaceSetKind& AKind, std::unique_ptr<TCNSurfacePatches> ANode, bool ANameFromNode);
  // The node goes first, then the representation that reads it.
  ~TGeoCNSurfaceSet() override;

  const TCNSurfaceSetKind& Kind() const { return FKind; }
  TCNSurfacePatches& SetNode() const { return *FNode; }

  // --- the node manager
  // The data node of the first entity of the owner list of that name (letter case ignored) whose
  // data is a network node; nullptr without an owner or a match.
  TCNNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TCNNodes> GetAllNodes() override;
  void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) override;
  void ClearInfo(const TObject* AObjectReference) override;
  // FindNode when it is of the kind's member class; nullptr otherwise.
  TCNNode* FindSurface(const std::string& Name);

  // --- members (union and group; the loft fit has none)
  virtual TCNNodeReferences* Members() { return nullptr; }
  // Adds (removes) the named member as one undo step; nothing for a name that is no member
  // candidate, a node the references refuse or one already there (not there).
  void AddSurface(const std::string& SurfaceName);
  void DeleteSurface(const std::string& SurfaceName);
  // Removes the members at the indices (any order) as one undo step.
  void DeleteMembers(std::vector<int> AIndices);

  // --- identity
  std::string GetName() const override;
  void SetName(const std::string& Value) override;
  TObject* GetData() const override { return FNode.get(); }
  // The node's patches, generated first; none while the node cannot be generated (surfaces that
  // cannot be joined), which is posted once as a message on the entity.
  TSurfaces& SetPatches() const;
  TObject* PolySurface() const override { return &SetPatches(); }
  bool GenerationFailed() const { return FGenerationFailed; }
  // Over the generated node; over no patches while it cannot be generated.
  TSurfaceAnalysisRepresentation* GetRepresentation() override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgSurface; }
  // Every patch is a B-spline surface (also when there is none); false when the node cannot be
  // generated.
  bool IsBSplineSurfaces() const;
  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;
  // The first entity of the owner list whose data is the node; nullptr when none.
  TGeometry* EntityOfNode(const TCNNode* ANode) const;

  // --- drawing
  using TGeoSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;

  // --- file, copying, messages, menus
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Assign(const TGeometry& AGeometry) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  void Query(TGeometryQuery&) override {}
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

  // --- the replacing menu actions: each answers whether it made an entity
  bool OnExplode(TObject* Sender = nullptr);
  bool OnExplodeAsMeshes(TObject* Sender = nullptr);
  bool OnConvertToBSplineSurfaceList(TObject* Sender = nullptr);
  // Runs a replacing action inside one update of the owner list (one undo step) and, only when
  // it made an entity and after it has returned, deletes the set.
  static void ReplaceBy(TGeoCNSurfaceSet& ASet, bool (TGeoCNSurfaceSet::*AAction)(TObject*), TObject* Sender);

protected:
  std::unique_ptr<TSurfacesRepresentation> MakeOwnRepresentation() override;
  // The node's box, symmetric in Y when mirrored.
  TMaxMin CalculateBoundsBox() override;
  virtual TMaxMin NodeSize() = 0;
  // The node's Assign from a set of the same kind.
  virtual void AssignNode(TGeoCNSurfaceSet& ASource) = 0;
  // The kind's own key lines after "DrawParameters=" and its own keys read back.
  virtual void SaveKindKeys(std::ostream&) {}
  virtual bool LoadKindKey(const std::string&, const std::string&) { return false; }
  virtual void AfterLoad() {}
  // Drawn after the common steps.
  virtual void DrawKind(IGraphics&) {}
  // Object-menu items after "Explode as Surface Meshes".
  virtual void AddExtractItems() {}
  void NodeChanged();

  const TCNSurfaceSetKind& FKind;
  std::unique_ptr<TCNSurfacePatches> FNode;
  TCNPatchMenuItems FPatchMenu;

private:
  void DrawCommon(IGraphics& View, bool AErase);
  // Brings the node up to date; false when that raises.
  bool TryGenerate() const;

  mutable bool FGenerationFailed = false;
  mutable TSurfaces FNoPatches;
  // The representation in use was made while the generation failed.
  bool FFallbackShown = false;
};

// The class-level part that the union and the group share: their creation command and their
// selection-menu entries. ACreator starts the interactive creator on the list.
class TGeoCNSurfaceSetClass : public TGeometryClassDescriptor {
public:
  std::string DataClassName() const override { return SetKind().DataClassName; }
  std::string EntityName() const override { return SetKind().EntityName; }
  int IconIndex() const override { return SetKind().Icon; }
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override;
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override;

  virtual const TCNSurfaceSetKind& SetKind() const = 0;
  // A new, empty set of the class.
  virtual std::unique_ptr<TGeoCNSurfaceSet> MakeSet() const = 0;
  // Starts the class's interactive creator on the list.
  virtual void StartCreator(TGeometryList& GeoList) const = 0;

  // A set of the class over the nodes, parameter lines on, added to the list and drawn; the
  // entity as the list holds it.
  TGeoCNSurfaceSet* AddSet(TGeometryList& GeoList, const std::vector<TCNNode*>& ANodes) const;
};

// Hands an operation to the document's view; without a view it is finished at once.
void InstallCNSurfaceSetOperation(TGeometryList& AList, TGeoOperation* AOperation);

} // namespace hulvane
