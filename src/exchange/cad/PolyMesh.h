#pragma once
// The exchange formats' indexed face mesh: vertices carrying integer ids (chosen by the file or
// by the mesh) and faces listing those vertices in order. Readers fill it by id and turn it into
// triangles and quadrilaterals; writers build it from polygons, merging corners that lie at the
// same place into one vertex. It is a plain in-memory structure, never a document entity.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"

namespace hulvane {

class TPolygons;
class TPolyMesh;
class TPolyMeshVertices;

class TPolyMeshVertex {
public:
  int Id() const { return FId; }
  double X() const { return FPosition.X; }
  double Y() const { return FPosition.Y; }
  double Z() const { return FPosition.Z; }
  const TMVector& Position() const { return FPosition; }
  // Moving a vertex keeps the mesh's location index in order.
  void SetX(double Value);
  void SetY(double Value);
  void SetZ(double Value);
  void SetPosition(const TMVector& Value);

private:
  friend class TPolyMeshVertices;
  TPolyMeshVertex(TPolyMeshVertices* AOwner, int AId) : FOwner(AOwner), FId(AId) {}

  TPolyMeshVertices* FOwner;
  int FId;
  TMVector FPosition{0, 0, 0};
};

class TPolyMeshVertices {
public:
  int Count() const { return static_cast<int>(FIndexList.size()); }
  // By position in id order; raises "List index out of bounds (Index)" outside the list.
  TPolyMeshVertex* GetVertex(int Index) const;
  TPolyMeshVertex* GetVertexById(int AId) const;
  // The vertex at exactly that place (or within 1e-10 in every coordinate of a neighbour in
  // location order); nullptr when there is none.
  TPolyMeshVertex* GetVertexByLocation(const TMVector& ALocation);
  bool Contains(const TPolyMeshVertex* AVertex) const { return IndexOf(AVertex) >= 0; }
  bool Contains(int AId) const { return IndexOf(AId) >= 0; }
  int IndexOf(const TPolyMeshVertex* AVertex) const;
  int IndexOf(int AId) const;
  TPolyMeshVertex* First() const { return GetVertex(0); }
  TPolyMeshVertex* Last() const { return GetVertex(Count() - 1); }
  void Transform(const TMMatrix& AMatrix);

private:
  friend class TPolyMesh;
  friend class TPolyMeshVertex;
  // A new vertex with that id; raises "TPolyMeshVertices.Add - Vertex Id already exists".
  TPolyMeshVertex* Add(int AId, const TMVector& APosition);
  void Remove(TPolyMeshVertex* AVertex);
  void Clear();
  // The id a vertex added without one gets.
  int AutomaticId() const;
  // Position of the first id not below AId.
  size_t LowerBound(int AId) const;
  void BuildLocationIndex();
  void EnterLocation(TPolyMeshVertex* AVertex);
  void LeaveLocation(TPolyMeshVertex* AVertex);
  void Moved(TPolyMeshVertex* AVertex, const TMVector& APosition);

  std::vector<std::unique_ptr<TPolyMeshVertex>> FIndexList;
  // The vertices in location order, built on the first lookup by location.
  std::optional<std::vector<TPolyMeshVertex*>> FLocationList;
};

class TPolyMeshFace {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TPolyMeshVertex* GetVertex(int Index) const;
  // Appends the mesh's vertex of that id; raises "TPolyMeshFace.Add - PolyMesh does not contain
  // Vertex Id %d" when there is none, so a face never holds an empty corner.
  void Add(int AId);
  // Removes the first corner whose vertex has that id.
  void Delete(int AId);
  bool Contains(const TPolyMeshVertex* AVertex) const;
  bool Contains(int AId) const;

private:
  friend class TPolyMesh;
  explicit TPolyMeshFace(TPolyMesh* AMesh) : FMesh(AMesh) {}
  TPolyMesh* FMesh;
  std::vector<TPolyMeshVertex*> FList;
};

class TPolyMeshFaces {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TPolyMeshFace* GetFace(int Index) const;
  bool Contains(const TPolyMeshFace* AFace) const { return IndexOf(AFace) >= 0; }
  int IndexOf(const TPolyMeshFace* AFace) const;
  TPolyMeshFace* First() const { return GetFace(0); }
  TPolyMeshFace* Last() const { return GetFace(Count() - 1); }

private:
  friend class TPolyMesh;
  std::vector<std::unique_ptr<TPolyMeshFace>> FList;
};

class TPolyMesh {
public:
  TPolyMesh() = default;
  ~TPolyMesh();
  TPolyMesh(const TPolyMesh&) = delete;
  TPolyMesh& operator=(const TPolyMesh&) = delete;

  TPolyMeshVertices& Vertices() { return FVertices; }
  const TPolyMeshVertices& Vertices() const { return FVertices; }
  TPolyMeshFaces& Faces() { return FFaces; }
  const TPolyMeshFaces& Faces() const { return FFaces; }

  std::unique_ptr<TPolyMesh> Copy() const;
  // The same vertices (ids and positions) and faces as the other mesh.
  void Assign(const TPolyMesh& APolyMesh);
  // One face per polygon; corners at the same place share one vertex.
  void Assign(const TPolygons& APolygons);
  // Clears the list, then a triangle for every face of three vertices and a quadrilateral for
  // every face of four; faces of any other size are left out.
  void AssignTo(TPolygons& APolygons) const;
  void Transform(const TMMatrix& AMatrix);

  // A vertex with an automatic id: below the highest gap in the ids from the top, else the
  // count, else (when that is taken) the largest id + 1.
  TPolyMeshVertex* AddVertex();
  TPolyMeshVertex* AddVertex(double X, double Y, double Z);
  TPolyMeshVertex* AddVertex(const TMVector& ALocation);
  // Raises "TPolyMesh.AddVertex - PolyMesh already contains Vertex Id %d" for a taken id.
  TPolyMeshVertex* AddVertex(int AId);
  TPolyMeshVertex* AddVertex(int AId, double X, double Y, double Z);
  TPolyMeshVertex* AddVertex(int AId, const TMVector& ALocation);
  // Removes every face using the vertex, then the vertex; nothing when the mesh lacks it.
  void DeleteVertex(int AId);
  void DeleteVertex(TPolyMeshVertex* AVertex);
  TPolyMeshFace* AddFace();
  void DeleteFace(TPolyMeshFace* AFace);
  void Clear();

  // "NumVertices=", "NumPolygons=", one "id x y z" line per vertex in id order, one line of ids
  // per face.
  void WriteDataToFile(std::ostream& F) const;
  // Clears the mesh and reads that block; a count, id or coordinate that is no number raises the
  // conversion error, a block cut short "Read beyond end of file". What was read before stays.
  void ReadDataFromFile(std::istream& F);
  // "[TPolyMesh]" and the block.
  void SaveToFile(const std::string& AFileName) const;

private:
  TPolyMeshVertices FVertices;
  TPolyMeshFaces FFaces;
};

} // namespace hulvane
