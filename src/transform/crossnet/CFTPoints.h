#pragma once
// What carries a Crossnet form transformation down to the network and holds it together: a
// transformation point records one network curve point that belongs to a vertex, edge or face of
// the transformation topology (where it was, where it is to go, where it lies on its own curve);
// a constraining plane is a plane on which vertices of the topology lie (a planar face or a
// planar curve), which moves parallel to itself when some of its vertices move.
//
// Invariant of every plane operation: a vertex is in a plane's vertex list exactly when the plane
// is in that vertex's plane list, and a face is in a plane's face list exactly when the face's
// plane is that plane.
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/Manifold.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNPoint;
class TCFTFace;

// Where a face point lies in the initial patch of its face.
struct TCFTPointRegionInfo {
  TMVector Parameter; // the footprint parameter
  TMVector Position;  // the patch point there
};

class TCFTPoint {
public:
  TCFTPoint() = default;
  // A copy of APoint (as Assign) belonging to ATopology (unset when ATopology is nullptr).
  TCFTPoint(const TCFTPoint& APoint, TManifoldObject* ATopology);
  // The network point as it stands now. Without a point it can never translate. An index
  // reference never translates; a bead on a plane-constrained curve translates only when it is
  // that constraint's constraining point.
  TCFTPoint(TCNPoint* APoint, TManifoldObject* ATopology);
  TCFTPoint& operator=(const TCFTPoint&) = delete;

  // Point, surface point, bead, both positions and the translatability; not the topology nor the
  // region information.
  void Assign(const TCFTPoint& APoint);
  TMVector Translation() const;
  TCNCurve* Curve() const;
  void AssignTranslation(const TMVector& AVector);
  // Writes the new position into the network point unless they already agree within 1e-4 in
  // every coordinate, so that an unmoved point sends no change into the network.
  void ApplyTranslation();
  // The network point's current position becomes the point's untransformed position.
  void AcceptTranslation();
  void UndoTranslation() {}
  void Draw(IGraphics& View) const;

  bool CanTranslate() const { return FCanTranslate; }
  TManifoldObject* Topology() const { return FTopology; }
  void SetTopology(TManifoldObject* Value) { FTopology = Value; }
  const TCNBeadAddress& Bead() const { return FBead; }
  TCNPoint* Point() const { return FPoint; }
  const TMVector& Position() const { return FPosition; }
  const TMVector& NewPosition() const { return FNewPosition; }
  const TMVector& SurfacePoint() const { return FSurfacePoint; }
  TCFTPointRegionInfo RegionPointInfo;

private:
  void TakePoint(TCNPoint* APoint);

  bool FCanTranslate = false;
  TManifoldObject* FTopology = nullptr;
  TCNBeadAddress FBead = NullBeadAddress;
  TCNPoint* FPoint = nullptr;
  TMVector FPosition;
  TMVector FNewPosition;
  TMVector FSurfacePoint;
};

// An owning list of transformation points.
class TCFTPoints {
public:
  TCFTPoints() = default;
  virtual ~TCFTPoints() { Clear(); }
  TCFTPoints(const TCFTPoints&) = delete;
  TCFTPoints& operator=(const TCFTPoints&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTPoint* GetPoint(int Index) const;
  TCFTPoint* Add(std::unique_ptr<TCFTPoint> APoint);
  // Copies of every point of APoints, in order, belonging to ATopology.
  void Add(const TCFTPoints& APoints, TManifoldObject* ATopology);
  void Delete(TCFTPoint* APoint);
  virtual void Delete(int Index);
  virtual void Clear();
  int IndexOf(const TCFTPoint* APoint) const;
  // The first point made from the network point; -1 when none.
  int IndexOf(const TCNPoint* APoint) const;
  bool Contains(const TCFTPoint* APoint) const { return IndexOf(APoint) >= 0; }
  bool Contains(const TCNPoint* APoint) const { return IndexOf(APoint) >= 0; }
  void Draw(IGraphics& View) const;
  // One line per point: the position, " -> ", the new position.
  void SaveToFile(const std::string& FileName) const;
  std::vector<std::unique_ptr<TCFTPoint>>::const_iterator begin() const { return FList.begin(); }
  std::vector<std::unique_ptr<TCFTPoint>>::const_iterator end() const { return FList.end(); }

private:
  std::vector<std::unique_ptr<TCFTPoint>> FList;
};

class TCFTPlane {
public:
  // A plane holding the face (when given): the face's plane becomes this one and every vertex of
  // its loop is attached.
  TCFTPlane(const TMPlane& APlane, TCFTFace* AFace);
  // A plane holding the curve (when given).
  TCFTPlane(const TMPlane& APlane, TCNCurve* ACurve);
  ~TCFTPlane();
  TCFTPlane(const TCFTPlane&) = delete;
  TCFTPlane& operator=(const TCFTPlane&) = delete;

  // Moved parallel to itself by the vector.
  void Transform(const TMVector& AVector);
  void Transform(const TMPlane& APlane);
  // The mean translation of the transformed vertices, unless a transformation was set by hand.
  // One the vertices gave in an earlier pass is taken anew when they move again (a variation
  // placing a body's ends at every trial from the hull before it), and kept when none of them moves.
  void ExtractTransformation();
  void ResetTransformation();
  void AcceptTransformation();
  // This plane leaves the plane list of every vertex it holds.
  void DetachFromVertices();
  // Attaches a vertex both ways, each side once.
  void AttachVertex(TVertex* AVertex);
  void Draw(IGraphics& View);

  bool HasTransformation() const { return FHasTransformation; }
  const TMPlane& Plane() const { return FPlane; }
  const TMPlane& TranslatedPlane() const { return FTranslatedPlane; }
  TVertices& Vertices() { return FVertices; }
  TFaces& Faces() { return FFaces; }
  TCNCurves& Curves() { return FCurves; }

private:
  bool FHasTransformation = false;
  bool FExtracted = false;
  TMPlane FPlane;
  TMPlane FTranslatedPlane;
  TVertices FVertices{nullptr};
  TFaces FFaces{nullptr};
  TCNCurves FCurves;
};

// A list of planes that only refers to them.
class TCFTPlanes {
public:
  TCFTPlanes() = default;
  virtual ~TCFTPlanes() = default;
  TCFTPlanes(const TCFTPlanes&) = delete;
  TCFTPlanes& operator=(const TCFTPlanes&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTPlane* GetPlane(int Index) const;
  TCFTPlane* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCFTPlane* Last() const { return FList.empty() ? nullptr : FList.back(); }
  void Add(TCFTPlane* APlane) { FList.push_back(APlane); }
  bool Contains(const TCFTPlane* APlane) const;
  void Assign(const TCFTPlanes& APlanes) { FList = APlanes.FList; }
  virtual void Delete(TCFTPlane* APlane);
  virtual void Clear() { FList.clear(); }
  // The first plane equal to APlane within 1e-4; nullptr when none.
  TCFTPlane* FindPlane(const TMPlane& APlane) const;
  // The first plane holding the face; nullptr when none.
  TCFTPlane* FindPlane(const TFace* AFace) const;
  void Draw(IGraphics& View);
  void ResetTransformation();
  void AcceptTransformation();
  // Raises "Duplicate Plane Found" when one plane stands twice in the list.
  void CheckForDuplicates() const;
  // One line per plane: normal and offset, then its faces' indices and its curves' names.
  void SaveToFile(const std::string& FileName) const;
  std::vector<TCFTPlane*>::const_iterator begin() const { return FList.begin(); }
  std::vector<TCFTPlane*>::const_iterator end() const { return FList.end(); }

protected:
  std::vector<TCFTPlane*> FList;
};

// The transformation's own planes: it frees them.
class TCFTPlaneList : public TCFTPlanes {
public:
  TCFTPlaneList() = default;
  ~TCFTPlaneList() override { Clear(); }
  TCFTPlane* Add(std::unique_ptr<TCFTPlane> APlane);
  void Delete(TCFTPlane* APlane) override;
  void Clear() override;
  // APlane1 takes over APlane2's vertices, faces and curves (each once, both ways); APlane2 is
  // then detached, deleted and freed. APlane1's plane values stay.
  void Merge(TCFTPlane* APlane1, TCFTPlane* APlane2);
};

} // namespace hulvane
