#pragma once
// A binary space partition of triangles and quadrilaterals. Every node holds the plane of one face
// and two subtrees: the faces behind the plane (Normal . P < Offset, "in") and the faces in front
// of it ("out"). A tree built from a closed, consistently oriented set of faces answers whether a
// point lies inside, outside or on a face plane, and selects the parts of other faces that lie
// inside or outside. Sign tests are exact; faces are filed in the order given (no balancing).
#include <cstdint>
#include <memory>
#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TMesh;
class TPolygonList;

enum TBSPAspect : uint8_t { bspIn, bspOut, bspOn, bspStraddle };

// Faces of this area or less are ignored everywhere.
inline constexpr double BSPMinimumArea = 1e-10;

class TBSPNode : public TObject {
public:
  // No plane yet: normal (0, 0, 0), offset 0; every point then locates bspOn.
  TBSPNode();
  // The plane of APolygon (its unit normal, Offset = Normal . P1) and a copy of the face.
  explicit TBSPNode(const TPolygon& APolygon);
  // A piece of a face that was cut: the plane of that face (not one computed again from the
  // piece's corners) and a copy of the piece.
  TBSPNode(const TPolygon& APolygon, const TMPlane& AFacePlane);
  ~TBSPNode() override;
  TBSPNode(const TBSPNode&) = delete;
  TBSPNode& operator=(const TBSPNode&) = delete;

  bool NodeAssigned() const { return FNodeAssigned; }
  const TMPlane& Plane() const { return FPlane; }
  // The face that made the node; nullptr for a root set from a mesh.
  const TPolygon* Polygon() const { return FPolygon.get(); }
  const TBSPNode* InNode() const { return FIn.get(); }
  const TBSPNode* OutNode() const { return FOut.get(); }

  // Files a face into the tree: faces on one side go to that subtree, a face straddling the plane
  // is split, a face lying in the plane is dropped. Quadrilaterals are filed as two triangles.
  virtual void AddPlane(const TPolygon& APolygon);
  // Never bspStraddle. A point on this node's plane is inside when the out side says inside,
  // outside when only the in side says outside, and bspOn otherwise.
  TBSPAspect LocatePoint(const TRPoint& APoint) const;
  TBSPAspect LocatePoint(const TMVector& APoint) const;
  // Negates the planes of this node and of every node below; the subtrees keep their places.
  void FlipNormal();
  // Adds copies of the parts of APolygon lying on Side (bspIn or bspOut) of the whole tree to
  // ResultPolygons. Parts in a node's plane are not selected.
  virtual void SelectPolygon(const TPolygon& APolygon, TBSPAspect Side, TPolygonList& ResultPolygons);

protected:
  void SetPlane(const TPolygon& APolygon);
  void KeepFace(const TPolygon& APolygon) { FPolygon = APolygon.Copy(); }

private:
  // The unit normal of APolygon and Offset = Normal . P1.
  static TMPlane PlaneOf(const TPolygon& APolygon);
  // AddPlane for a face above the minimum area, or for a piece of one with the plane of the face
  // it was cut from.
  void FileFace(const TPolygon& APolygon, const TMPlane* AFacePlane);
  void AddOnSide(std::unique_ptr<TBSPNode>& SideNode, const TPolygon& APolygon, const TMPlane* AFacePlane);
  void SelectOnSide(TBSPNode* SideNode, TBSPAspect SideOfPiece, const TPolygon& APolygon, TBSPAspect Side,
                    TPolygonList& ResultPolygons);

  bool FNodeAssigned = false;
  std::unique_ptr<TPolygon> FPolygon;
  TMPlane FPlane;
  std::unique_ptr<TBSPNode> FIn;
  std::unique_ptr<TBSPNode> FOut;
};

class TBSPTree : public TBSPNode {
public:
  TBSPTree() = default;
  // Each face in order: the first one sets the root's plane (the root keeps a copy), every later
  // one goes through AddPlane.
  void AddPolygons(const TPolygons& APolygonList);
  // Two triangles per cell of the net, (I, J), (I + 1, J), (I, J + 1) and (I, J + 1), (I + 1, J),
  // (I + 1, J + 1), cells I outer. The first triangle above the minimum area sets the root's plane
  // (no face copy). A net with fewer than two rows or columns adds nothing.
  void AddMesh(TMesh& AMesh);
  // A new list with the parts of all faces inside the tree. The console's progress follows the
  // faces and each face writes "i of count - 1"; a single face reports 100 %.
  std::unique_ptr<TPolygonList> PolygonsInside(const TPolygons& APolygonList);
};

// The exact sign classification of a face's first three corners against a plane.
TBSPAspect ClassifyPolygon(const TPolygon& APolygon, const TMPlane& APlane);
// The exact sign of Normal . P - Offset: negative bspIn, positive bspOut, zero bspOn.
TBSPAspect ClassifyPoint(const TMVector& APoint, const TMPlane& APlane);

} // namespace hulvane
