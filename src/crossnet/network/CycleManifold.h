#pragma once
// Building a manifold from geometry: from the quadrilateral cells of a point mesh, from one
// B-spline surface, and from a set of B-spline surfaces whose coincident boundaries become shared
// edges and whose remaining boundary slits are zipped.
//
// Faces are first collected as fin cycles, one per cell or surface, while the edges are found or
// made; the cycles are then turned into faces in neighbour order, so that every face uses the fins
// of its shared edges opposite to its neighbours' and the whole body is consistently oriented;
// the open fins are finally chained into boundary loops and closed by boundary faces.
#include <vector>

#include "crossnet/network/Manifold.h"
#include "foundation/ObjectBase.h"

namespace hulvane {

class TMesh;
class TBSplineSurface;
class TBSplineSurfaces;

// The fins of one face to be, in loop order, with the surface it comes from.
class TFaceCycle : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TFaceCycle", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TFin* GetFin(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  int Count() const { return static_cast<int>(FList.size()); }
  void Add(TFin* AFin) { FList.push_back(AFin); }
  void Clear() { FList.clear(); }
  TFin* First() const { return FList.empty() ? nullptr : FList.front(); }
  // The fins are replaced by their adjacent fins in reverse order: the other side of the edges.
  void Reverse();

  std::vector<TFin*> FList;
  TObject* FData = nullptr; // the surface the face comes from, not owned
  bool FDone = false;       // its face has been made
};

// The cycles on the two sides of one edge while faces are made.
class TCycleNeighbours : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCycleNeighbours", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int CycleCount() const { return (Cycle1 ? 1 : 0) + (Cycle2 ? 1 : 0); }
  bool Complete() const { return CycleCount() == Count; }
  bool NotDone() const { return !(Cycle1 && Cycle1->FDone) && !(Cycle2 && Cycle2->FDone); }

  TFaceCycle* Cycle1 = nullptr;
  TFaceCycle* Cycle2 = nullptr;
  TEdge* Edge = nullptr;
  int Count = 0; // faces made across this edge so far
};

// A reference list of neighbour records.
class TCycleNeighboursList : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCycleNeighboursList", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCycleNeighbours* GetNeighbours(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  int Count() const { return static_cast<int>(FList.size()); }
  void Add(TCycleNeighbours* ANeighbours) { FList.push_back(ANeighbours); }
  // Every entry of the record.
  void Remove(const TCycleNeighbours* ANeighbours);
  void Clear() { FList.clear(); }
  TCycleNeighbours* First() const { return FList.empty() ? nullptr : FList.front(); }
  // Ascending by Count.
  void Sort();

private:
  std::vector<TCycleNeighbours*> FList;
};

// Clears the manifold and makes one face per cell of the mesh (with its boundary faces). Cells
// collapsed to a line or a point are left out. Faces that are surface faces get a bilinear
// surface through their corners.
void ConstructManifoldFromPolygons(TMesh& AMesh, TManifold& AManifold);
// Adds one surface to the manifold: its corners as vertices (the last three found by location
// first), its sides as edges, the face with the surface and a boundary face.
void ConstructManifoldFromBSplineSurface(TBSplineSurface& ASurface, TManifold& AManifold);
// Clears the manifold and builds it from the surfaces, sharing coincident boundaries and zipping
// boundary slits within ATolerance. False when it completes (true only when the finished structure
// could not be copied into the target, which is then empty).
bool ConstructManifoldFromBSplineSurfaces(const TBSplineSurfaces& ASurfaces, TManifold& AManifold, double ATolerance);
// Closes the slits of a boundary loop: places where the loop leaves a vertex along a second edge
// in the same direction as it arrived. The sides are split at matching points and joined.
void ZipBoundary(TFace* AFace, double ATolerance);

} // namespace hulvane
