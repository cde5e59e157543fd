#pragma once
// A node that joins several network surfaces into one surface topology. Each generation copies
// the manifold of every referenced surface, finds where a boundary of one runs along the same
// network curve as a boundary of another, splits the edges of both so that they match piece for
// piece, turns the second surface over when both run the same way along the seam, and sews the
// two together. Surfaces that never meet the first along a shared curve stay out. The result is
// one manifold with shared edges, offered as one set of patches.
//
// The curve/surface map below is the scaffolding of one generation: a node per network curve
// that bounds a surface, a node per surface with its working manifold, and the ranges (runs of
// boundary edges of one surface along one curve) that connect them.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/CNSurfaceMembers.h"
#include "crossnet/network/Manifold.h"

namespace hulvane {

class TCNCurve;
class TCNEdge;
class TPolygonList;
class TPolylineList;

class TCNSurfaceCurveMap;
class TCNCurveMapNode;
class TCNSurfaceMapNode;
class TCNCurveRange;
class TCNCurveJunction;
class TCNSurfaceNeighbourMap;

enum TCNChangeOrientationQuery : uint8_t { coLeaveAlone, coChangeOrientation, coCannotJoin };

// ---------------------------------------------------------------------------------------------
// Lists of the map. The plural names refer; the names ending in List own and free their items.

template <typename T>
class TCNMapNodeRefs {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  T* Get(int Index) const;
  void Add(T* AItem) { FList.push_back(AItem); }
  // The first occurrence; nothing when absent.
  void Remove(const T* AItem);
  void Clear() { FList.clear(); }
  int IndexOf(const T* AItem) const;
  const std::vector<T*>& Items() const { return FList; }

protected:
  std::vector<T*> FList;
};

template <typename T>
class TCNMapNodeOwners {
public:
  TCNMapNodeOwners() = default;
  ~TCNMapNodeOwners() { Clear(); }
  TCNMapNodeOwners(const TCNMapNodeOwners&) = delete;
  TCNMapNodeOwners& operator=(const TCNMapNodeOwners&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  T* Get(int Index) const;
  // Takes the item over.
  T* Add(std::unique_ptr<T> AItem);
  // Frees the item at Index.
  void Delete(int Index);
  // Frees the item when the list holds it.
  void Delete(T* AItem);
  // Frees every item, last first.
  void Clear();
  int IndexOf(const T* AItem) const;

private:
  std::vector<std::unique_ptr<T>> FList;
};

class TCNCurveMapNodes : public TCNMapNodeRefs<TCNCurveMapNode> {};
class TCNSurfaceMapNodes : public TCNMapNodeRefs<TCNSurfaceMapNode> {};
class TCNCurveRanges : public TCNMapNodeRefs<TCNCurveRange> {};
class TCNCurveMapNodeList : public TCNMapNodeOwners<TCNCurveMapNode> {};
class TCNSurfaceMapNodeList : public TCNMapNodeOwners<TCNSurfaceMapNode> {};
class TCNCurveRangeList : public TCNMapNodeOwners<TCNCurveRange> {};
class TCNCurveJunctionList : public TCNMapNodeOwners<TCNCurveJunction> {};

// ---------------------------------------------------------------------------------------------
// The map

class TCNSurfaceCurveMapNode {
public:
  explicit TCNSurfaceCurveMapNode(TCNSurfaceCurveMap* AMap) : FMap(AMap) {}
  virtual ~TCNSurfaceCurveMapNode() = default;
  TCNSurfaceCurveMapNode(const TCNSurfaceCurveMapNode&) = delete;
  TCNSurfaceCurveMapNode& operator=(const TCNSurfaceCurveMapNode&) = delete;
  TCNSurfaceCurveMap* Map() const { return FMap; }

protected:
  TCNSurfaceCurveMap* FMap;
};

class TCNSurfaceCurveMapNodes : public TCNMapNodeRefs<TCNSurfaceCurveMapNode> {};

// The run of edges of one surface's manifold along one curve, FFirstEdge to FLastEdge.
class TCNCurveRange : public TCNSurfaceCurveMapNode {
public:
  TCNCurveRange(TCNSurfaceCurveMap* AMap, TCNCurveMapNode* ACurveNode, TCNSurfaceMapNode* ASurfaceNode)
      : TCNSurfaceCurveMapNode(AMap), FCurveNode(ACurveNode), FSurfaceNode(ASurfaceNode) {}

  // Finds the range's run in its surface node's manifold: from any boundary edge of the curve,
  // back while the previous edge of the curve starts earlier, forward while the next one ends
  // later. A curve without an edge in the manifold leaves the range unchanged.
  void IdentifyRange();
  // FFirstEdge's first bead; FLastEdge's second.
  TCNBeadAddress Minimum() const;
  TCNBeadAddress Maximum() const;
  // Both ranges' maxima lie strictly after the other's minima (touching ranges do not overlap).
  bool Overlaps(const TCNCurveRange& ARange) const;

  TCNCurveMapNode* CurveNode() const { return FCurveNode; }
  TCNSurfaceMapNode* SurfaceNode() const { return FSurfaceNode; }
  TCNEdge* FirstEdge() const { return FFirstEdge; }
  TCNEdge* LastEdge() const { return FLastEdge; }
  void SetFirstEdge(TCNEdge* Value) { FFirstEdge = Value; }
  void SetLastEdge(TCNEdge* Value) { FLastEdge = Value; }

private:
  friend class TCNSurfaceCurveMap;
  friend class TCNSurfaceMapNode;
  TCNCurveMapNode* FCurveNode;
  TCNSurfaceMapNode* FSurfaceNode;
  TCNEdge* FFirstEdge = nullptr;
  TCNEdge* FLastEdge = nullptr;
};

// A network curve that bounds at least one surface, with its ranges on each.
class TCNCurveMapNode : public TCNSurfaceCurveMapNode {
public:
  TCNCurveMapNode(TCNSurfaceCurveMap* AMap, TCNCurve* ACurve) : TCNSurfaceCurveMapNode(AMap), FCurve(ACurve) {}

  // The surface node of the first other range of this curve that overlaps ACurveRange; nullptr
  // when none does.
  TCNSurfaceMapNode* ChooseSurface(TCNCurveRange* ACurveRange);
  // The junction of ASurface1 and ASurface2 along this curve: their first ranges, re-identified,
  // added to the neighbour map when they overlap.
  void ExtractSurfaceJunction(TCNSurfaceMapNode* ASurface1, TCNSurfaceMapNode* ASurface2,
                              TCNSurfaceNeighbourMap& ANeighbourMap);

  TCNCurve* Curve() const { return FCurve; }
  TCNCurveRanges& Surfaces() { return FSurfaces; }

private:
  TCNCurve* FCurve;
  TCNCurveRanges FSurfaces;
};

// A surface with its working copy of the manifold and its boundary ranges.
class TCNSurfaceMapNode : public TCNSurfaceCurveMapNode {
public:
  TCNSurfaceMapNode(TCNSurfaceCurveMap* AMap, TCNSurfaceTopology* ASurface)
      : TCNSurfaceCurveMapNode(AMap), FSurface(ASurface) {}
  // Frees the manifold unless it is the map's.
  ~TCNSurfaceMapNode() override;

  // Copies the surface's manifold into this node's, clears the Bezier shape of every edge and
  // makes a range for every distinct curve of the boundary edges.
  void IdentifyBoundaryCurves();
  // Sews ASurface2 onto this node along every overlapping range; raises
  // "TCNSurfaceMapNode.SewToSurface - Cannot Join, orientation problem" when the junctions
  // disagree about the orientation.
  void SewToSurface(TCNSurfaceMapNode* ASurface2);
  // Takes over ASurfaceNode's ranges (those of a curve already here are re-identified) and deletes
  // it from the map.
  void Absorb(TCNSurfaceMapNode* ASurfaceNode);

  TCNSurfaceTopology* Surface() const { return FSurface; }
  TManifold* Manifold() const { return FManifold; }
  TCNCurveRanges& Curves() { return FCurves; }

private:
  friend class TCNSurfaceCurveMap;
  TCNSurfaceTopology* FSurface;
  TManifold* FManifold = nullptr;
  TCNCurveRanges FCurves;
};

// Two overlapping ranges of one curve on two surfaces.
class TCNCurveJunction {
public:
  TCNCurveJunction(TCNCurveMapNode* ACurve, TCNCurveRange* ARange1, TCNCurveRange* ARange2)
      : FCurve(ACurve), FRange1(ARange1), FRange2(ARange2) {}

  // coChangeOrientation when the boundary face lies on the same side of both ranges.
  TCNChangeOrientationQuery OrientationQuery() const;
  // Trims both ranges to their overlap and splits their edges so that both have the same breaks.
  void RefineCurveEdges();
  // The two fin sequences to sew; raises "Manifold have opposite orientations" when both
  // boundaries still run the same way.
  TSewEdges SewEdges() const;

  TCNCurveMapNode* Curve() const { return FCurve; }
  TCNCurveRange* Range1() const { return FRange1; }
  TCNCurveRange* Range2() const { return FRange2; }

private:
  TCNCurveMapNode* FCurve;
  TCNCurveRange* FRange1;
  TCNCurveRange* FRange2;
};

// The junctions between one surface node and a neighbour.
class TCNSurfaceNeighbourMap {
public:
  explicit TCNSurfaceNeighbourMap(TCNSurfaceMapNode* ASurface) : FSurface(ASurface) {}
  void AddJunction(TCNCurveMapNode* ACurve, TCNCurveRange* ARange1, TCNCurveRange* ARange2);
  // coLeaveAlone without junctions; else the first junction's answer, or coCannotJoin as soon as
  // another answers differently.
  TCNChangeOrientationQuery OrientationQuery() const;

  TCNSurfaceMapNode* Surface() const { return FSurface; }
  TCNCurveJunctionList& Junctions() { return FJunctions; }

private:
  TCNSurfaceMapNode* FSurface;
  TCNCurveJunctionList FJunctions;
};

class TCNSurfaceCurveMap {
public:
  TCNSurfaceCurveMap() = default;
  ~TCNSurfaceCurveMap();
  TCNSurfaceCurveMap(const TCNSurfaceCurveMap&) = delete;
  TCNSurfaceCurveMap& operator=(const TCNSurfaceCurveMap&) = delete;

  // Builds the map over the surfaces (AManifold receives the first surface) and sews every
  // surface that meets the first along a shared curve into it.
  void Generate(TCNNodes& Surfaces, TManifold& AManifold);
  TCNSurfaceMapNode* CreateSurfaceMap(TCNSurfaceTopology* ASurface);
  // The curve's node, made when there is none.
  TCNCurveMapNode* CreateCurveMap(TCNCurve* ACurve);
  TCNCurveRange* CreateCurveRange(TCNCurveMapNode* ACurveNode, TCNSurfaceMapNode* ASurfaceNode);
  // The combined manifold for the first surface node, else a new one with the same factories.
  void CreateManifold(TCNSurfaceMapNode* ASurfaceNode);
  void Delete(TCNCurveRange* ARange);
  void Delete(TCNSurfaceMapNode* ASurfaceNode);
  void Delete(TCNCurveMapNode* ACurveNode);
  void Clear();

  TCNSurfaceMapNodeList& Surfaces() { return FSurfaces; }
  TCNCurveMapNodeList& Curves() { return FCurves; }
  TCNCurveRangeList& Ranges() { return FRanges; }
  TManifold* Manifold() const { return FManifold; }

private:
  TCNSurfaceMapNodeList FSurfaces;
  TCNCurveMapNodeList FCurves;
  TCNCurveRangeList FRanges;
  TManifold* FManifold = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The node

class TCNSurfaceCombination : public TCNSurfaceMemberNode<TCNSurfaceTopology> {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNSurfaceCombination", &TCNSurfaceTopology::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Nameless, no surfaces, a manifold of network edges, fins and patch complexes; not updated.
  TCNSurfaceCombination();
  ~TCNSurfaceCombination() override;

  // Clears, then refers by name to the other node's surfaces and takes its name; the node is
  // marked changed.
  void Assign(TCNSurfaceCombination& ASurfaceCombination);
  // Empties the curve list, the patch set, the manifold and the surface references.
  void Clear();

  // Surfaces(), CurveList(), Curves() and Patches() offer the referenced surfaces' curves, each
  // once, and the combined faces' patches; Parameters(), Outline() (a shared edge once),
  // Polygons() and Draw() walk the combined manifold.

  // A generation that raises leaves the node not updated (and the message propagates).
  void DoUpdate() override;
  // Builds the combined manifold, its curve list and patch set.
  void Generate();

  // Fired at the end of every successful generation.
  std::function<void(TCNSurfaceCombination*)> OnUpdate;

protected:
  std::vector<TManifold*> GeneratedManifolds() override { return {FManifold.get()}; }

private:
  void SetFactories(TManifold& AManifold);
};

} // namespace hulvane
