#pragma once
// The half-edge manifold on which surfaces are found, subdivided and patched: vertices with one
// position each, edges that own two fins (one per side), faces bounded by one closed loop of fins,
// their lists, owning containers and iterators, the four factories through which every object is
// made, and the editing, copying, sewing and orientation operations with the ".man" text file.
//
// Fin conventions that every operation keeps:
//   - Fin1.Vertex and Fin2.Vertex are the edge's two ends (Fin1's is the one given first to
//     AddEdge);
//   - f.Next and f.Last are the following and preceding fins of one loop (f.Next.Last = f);
//   - the edge of f.Next joins f.Vertex and f.Next.Vertex: a fin arrives at its vertex, so walking
//     a loop by Next visits its vertices in order, and a face's normal is the one about which that
//     order runs counter-clockwise;
//   - a face's fin list holds exactly the fins of its loop (the first entry starts the walk), and
//     a vertex's edge list exactly the edges one of whose fins has that vertex.
//
// Ownership: the manifold owns its three containers; a container owns (and frees) the objects
// whose manifold is its manifold and only refers to others; an edge owns its two fins; vertices
// and faces hold references only. Objects are made only by the factories.
//
// ConstructionData is scratch space of one algorithm at a time: whoever fills it clears it again
// before returning, also when it raises.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TManifold;
class TVertex;
class TEdge;
class TFin;
class TFace;
class TVertexContainer;
class TEdgeContainer;
class TFaceContainer;

// ---------------------------------------------------------------------------------------------
// Factories and records

using TManifoldVertexFactory = std::function<std::unique_ptr<TVertex>(TManifold* AManifold)>;
using TManifoldEdgeFactory = std::function<std::unique_ptr<TEdge>(TManifold* AManifold)>;
using TManifoldFinFactory = std::function<std::unique_ptr<TFin>(TManifold* AManifold, TEdge* AEdge)>;
using TManifoldFaceFactory = std::function<std::unique_ptr<TFace>(TManifold* AManifold)>;

struct TEdgeSubDivisionResult {
  TEdge* OldEdge = nullptr;
  TEdge* NewEdge = nullptr;
  TVertex* NewVertex = nullptr;
};

struct TFaceSubdivisionResult {
  TFin* Fin1 = nullptr;
  TFin* Fin2 = nullptr;
  TEdge* NewEdge = nullptr;
  TFace* OldFace = nullptr;
  TFace* NewFace = nullptr;
};

enum TEdgeFaceQueryExtendedInfo : uint8_t { efqNoCommonFace, efqFaceFound, efqTwoCommonFaces };

// A run of consecutive fins (by Next) of a boundary face.
struct TFinSequence {
  TFin* FirstFin = nullptr;
  TFin* LastFin = nullptr;
};

// The two sequences that Sew joins; they run in opposite directions along one seam.
struct TSewEdges {
  TFinSequence Sequence1;
  TFinSequence Sequence2;
};

// ---------------------------------------------------------------------------------------------
// Objects

class TManifoldObject : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TManifoldObject", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TManifoldObject(TManifold* AManifold) : FManifold(AManifold) {}
  TManifoldObject(const TManifoldObject&) = delete;
  TManifoldObject& operator=(const TManifoldObject&) = delete;

  virtual void Draw(IGraphics& /*View*/) {}
  virtual void DrawRaw(IGraphics& /*View*/) {}
  TManifold* Manifold() const { return FManifold; }

protected:
  friend class TManifold;
  TManifold* FManifold;
};

class TVertex : public TManifoldObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TVertex", &TManifoldObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Position and normal zero, no edges.
  explicit TVertex(TManifold* AManifold) : TManifoldObject(AManifold) {}
  // Fins that still stand on the vertex lose it.
  ~TVertex() override;

  // An edit handle and the index label.
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  // Copies position and normal.
  virtual void Assign(const TVertex& AVertex);

  // Position in the owning container; -1 without one.
  int Index() const;
  // The valence.
  int Count() const { return static_cast<int>(FEdges.size()); }
  TEdge* GetEdge(int Index) const;
  TEdge* FirstEdge() const { return FEdges.empty() ? nullptr : FEdges.front(); }
  const std::vector<TEdge*>& Edges() const { return FEdges; }
  class TVertexEdgeIterator GetEnumerator() const;
  std::vector<TEdge*>::const_iterator begin() const { return FEdges.begin(); }
  std::vector<TEdge*>::const_iterator end() const { return FEdges.end(); }
  void Add(TEdge* AEdge) { FEdges.push_back(AEdge); }
  // Takes the edge out and joins the loops that passed the vertex along it (see TFin::SetVertex).
  void Remove(TEdge* AEdge);
  bool Contains(const TEdge* AEdge) const;
  // The next edge around the vertex: the edge of AEdge.GetFin(this).Next; nullptr without Next.
  TEdge* Next(TEdge* AEdge) const;
  // The previous edge around the vertex: the edge of AEdge.GetFin(this).Adjacent.Last.
  TEdge* Last(TEdge* AEdge) const;
  // The first edge of the list either of whose fins stands on AVertex.
  TEdge* FindEdge(const TVertex* AVertex) const;
  // Points against the normals of the surrounding faces; zero for fewer than two edges.
  TMVector CalculateNormal() const;
  void UpdateNormal() { FNormal = CalculateNormal(); }

  const TMVector& Position() const { return FPosition; }
  void SetPosition(const TMVector& Value) { FPosition = Value; }
  const TMVector& Normal() const { return FNormal; }
  void SetNormal(const TMVector& Value) { FNormal = Value; }
  TVertexContainer* Owner() const { return FOwner; }
  void* ConstructionData() const { return FConstructionData; }
  void SetConstructionData(void* Value) { FConstructionData = Value; }

  void DrawIndex(IGraphics& View);
  void DrawVertexNormal(IGraphics& View);
  void DrawRoundVertex(IGraphics& View);

private:
  friend class TVertexContainer;
  friend class TManifold;
  friend class TEdge;
  void EraseEdge(const TEdge* AEdge); // the entry only, nothing relinked

  TVertexContainer* FOwner = nullptr;
  TMVector FPosition;
  std::vector<TEdge*> FEdges;
  void* FConstructionData = nullptr;
  TMVector FNormal;
};

class TFin : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TFin", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // No vertex, face or links.
  TFin(TManifold* AManifold, TEdge* AEdge) : FManifold(AManifold), FEdge(AEdge) {}
  TFin(const TFin&) = delete;
  TFin& operator=(const TFin&) = delete;

  virtual void Assign(const TFin& /*AFin*/) {}
  virtual void Draw(IGraphics& /*View*/) {}

  TManifold* Manifold() const { return FManifold; }
  TEdge* Edge() const { return FEdge; }
  TVertex* Vertex() const { return FVertex; }
  // The old vertex lets go of the edge first (joining the loops around it along this edge), then
  // the edge is appended to the new vertex's list.
  void SetVertex(TVertex* AVertex);
  TFace* Face() const { return FFace; }
  TFin* Next() const { return FNext; }
  void SetNext(TFin* Value) { FNext = Value; }
  TFin* Last() const { return FLast; }
  void SetLast(TFin* Value) { FLast = Value; }
  void* ConstructionData() const { return FConstructionData; }
  void SetConstructionData(void* Value) { FConstructionData = Value; }

  // The vertex's position; zero without a vertex.
  TMVector Position() const;
  // The unit direction from this fin's vertex into its edge.
  TMVector Tangent() const;
  bool IsFin1() const;
  bool IsFin2() const;
  // The edge's other fin.
  TFin* Adjacent() const;

private:
  friend class TFace;
  friend class TEdge;
  friend class TEdgeContainer;
  friend class TManifold;
  friend class TVertex;

  TManifold* FManifold;
  TEdge* FEdge;
  TVertex* FVertex = nullptr;
  TFace* FFace = nullptr;
  TFin* FNext = nullptr;
  TFin* FLast = nullptr;
  void* FConstructionData = nullptr;
};

class TEdge : public TManifoldObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TEdge", &TManifoldObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Both fins come from the manifold's fin factory; with no manifold there are none.
  explicit TEdge(TManifold* AManifold);
  // Leaves its faces, its neighbours' links and its vertices' lists, then frees both fins.
  ~TEdge() override;

  // The chord.
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  // Distance between the fins' positions.
  virtual double Length() const;
  // End 0: unit(Fin2.Position - Fin1.Position); end 1 the opposite; zero for other ends.
  virtual TMVector EndTangent(int AEnd) const;
  // Hands both fins over to the faces on their other sides (see TManifold).
  virtual void ReverseFaceOrientation();
  virtual void Assign(const TEdge& /*AEdge*/) {}
  // A new vertex at APoint splits the edge: this edge runs from Fin1's vertex to it, the new edge
  // on to Fin2's old vertex.
  virtual TEdgeSubDivisionResult SubDivide(const TMVector& APoint);
  // Removes the vertex of AFin (which must have exactly two edges) and the next edge: this edge
  // then reaches the next edge's far end.
  virtual void JoinToNext(TFin* AFin);

  TFin* Fin1() const { return FFin1.get(); }
  TFin* Fin2() const { return FFin2.get(); }
  TEdgeContainer* Owner() const { return FOwner; }
  void* ConstructionData() const { return FConstructionData; }
  void SetConstructionData(void* Value) { FConstructionData = Value; }

  // The fin standing on AVertex (Fin1 tested first).
  TFin* GetFin(const TVertex* AVertex) const;
  // 0 gives Fin1, 1 Fin2.
  TFin* GetFinbyIndex(int Index) const;
  int Index() const;
  // True when exactly one of the two faces is a boundary face (false when a fin has no face).
  bool Boundary() const;
  // nullptr for nullptr, an edge with a missing end or a vertex that is no end.
  TVertex* OtherVertex(const TVertex* AVertex) const;
  TFin* OtherFin(const TFin* AFin) const;
  // Each fin's Next and Last swap and the fins exchange vertices: every loop runs the other way.
  void ReverseEdgeOrientation();

  void DrawTangents(IGraphics& View);
  void DrawFins(IGraphics& View);
  void DrawIndex(IGraphics& View);

private:
  friend class TEdgeContainer;
  friend class TManifold;
  void RequireFins(const char* AOperation) const;

  std::unique_ptr<TFin> FFin1, FFin2;
  TEdgeContainer* FOwner = nullptr;
  void* FConstructionData = nullptr;
};

class TFace : public TManifoldObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TFace", &TManifoldObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TFace(TManifold* AManifold) : TManifoldObject(AManifold) {}
  ~TFace() override; // ClearFins

  // The loop pulled in towards its middle as a red polygon with white outlines; nothing for a
  // boundary face.
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  // The face normal as last computed by CalculateFaceNormalandCentre.
  virtual TMVector Normal() const { return FFaceNormal; }
  // The box of the loop's vertex positions.
  virtual TMaxMin Size() const;
  virtual bool Boundary() const { return FBoundary; }
  // Hook for subclasses that carry an orientation of their own (patches flip their surface).
  virtual void ReverseOrientation() {}
  // Copies the boundary flag, centre and normal.
  virtual void Assign(const TFace& AFace);
  // Rebuilds AManifold as a copy of this face alone (its loop stays without a boundary face).
  void Assign(TManifold& AManifold);

  void SetBoundary(bool Value) { FBoundary = Value; }
  const TMVector& FaceCentre() const { return FFaceCentre; }
  TFaceContainer* Owner() const { return FOwner; }
  void* ConstructionData() const { return FConstructionData; }
  void SetConstructionData(void* Value) { FConstructionData = Value; }

  int Count() const { return static_cast<int>(FFins.size()); }
  TFin* GetFin(int Index) const;
  TFin* First() const { return FFins.empty() ? nullptr : FFins.front(); }
  TFin* Last() const { return FFins.empty() ? nullptr : FFins.back(); }
  const std::vector<TFin*>& Fins() const { return FFins; }
  // The loop from the first fin by Next.
  class TFaceFinIterator GetEnumerator() const;
  int Index() const;

  // Appends the fin (taking it from its old face); nothing when it is already here.
  void Add(TFin* AFin);
  // Only a fin of this face: it leaves the list and loses its face.
  void Delete(TFin* AFin);
  // ClearFins, then AFin, AFin.Next, ... until the walk is back at AFin.
  void AddLoop(TFin* AFin);
  void Reloop() { AddLoop(First()); }
  void ClearFins();
  // Some fin of the list stands on AVertex.
  bool Contains(const TVertex* AVertex) const;
  // Newell's sums over the loop: the normal about which Next runs counter-clockwise (zero when
  // the sums vanish) and the mean of the loop's vertices.
  void CalculateFaceNormalandCentre();
  // Raises "TFace.Validate - Error in Fin Loop Integrity" unless every fin's Last.Next and
  // Next.Last are the fin itself.
  void Validate() const;
  // A new edge between the vertices of two fins of this face splits it: this face keeps AFin1's
  // side, the new face (with this face's boundary flag) takes AFin2's.
  TFaceSubdivisionResult Subdivide(TFin* AFin1, TFin* AFin2);
  TFaceSubdivisionResult Subdivide(TVertex* AVertex1, TVertex* AVertex2);
  // A strut from AFin's vertex out to the free vertex AVertex: the loop runs out and back.
  TEdge* AddStrut(TVertex* AVertex, TFin* AFin);
  TEdge* AddStrut(TVertex* AVertex, TVertex* AEdgeVertex);

  void DrawPolygon(IGraphics& View);
  void DrawNormal(IGraphics& View);
  void DrawIndex(IGraphics& View);

private:
  friend class TFaceContainer;
  friend class TManifold;
  friend class TEdge;
  // The fins of the loop from the first by Next, at most Count of them (a broken walk stops).
  std::vector<TFin*> LoopFins() const;

  TFaceContainer* FOwner = nullptr;
  std::vector<TFin*> FFins;
  TMVector FFaceCentre;
  TMVector FFaceNormal;
  void* FConstructionData = nullptr;
  bool FBoundary = false;
};

// ---------------------------------------------------------------------------------------------
// Lists and containers

// A list of manifold objects in insertion order. The plain lists only refer to their objects.
class TManifoldObjects : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TManifoldObjects", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TManifoldObjects(TManifold* AManifold = nullptr) : FManifold(AManifold) {}
  TManifoldObjects(const TManifoldObjects&) = delete;
  TManifoldObjects& operator=(const TManifoldObjects&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (<index>)" outside the list.
  virtual void Delete(int Index);
  // Absent objects are ignored.
  void Delete(TManifoldObject* AObject);
  virtual void Clear();
  int IndexOf(const TManifoldObject* AObject) const;
  bool Contains(const TManifoldObject* AObject) const { return IndexOf(AObject) >= 0; }
  // Copies the references.
  void Assign(const TManifoldObjects& AManifoldObjects);
  // Compare answers below, at or above zero as A comes before, with or after B.
  void Sort(const std::function<int(TManifoldObject* A, TManifoldObject* B)>& Compare);
  void Draw(IGraphics& View);
  void DrawRaw(IGraphics& View);
  TManifold* Manifold() const { return FManifold; }

protected:
  friend class TManifold;
  TManifoldObject* Item(int Index) const;
  void Append(TManifoldObject* AObject) { FList.push_back(AObject); }

  TManifold* FManifold;
  std::vector<TManifoldObject*> FList;
};

// A list's objects as their own class, for range-for.
template <typename T>
class TManifoldObjectsCursor {
public:
  explicit TManifoldObjectsCursor(std::vector<TManifoldObject*>::const_iterator AIt) : FIt(AIt) {}
  T* operator*() const { return static_cast<T*>(*FIt); }
  TManifoldObjectsCursor& operator++() {
    ++FIt;
    return *this;
  }
  bool operator!=(const TManifoldObjectsCursor& Other) const { return FIt != Other.FIt; }

private:
  std::vector<TManifoldObject*>::const_iterator FIt;
};

// The iterator of the lists: MoveNext advances and answers whether Current is valid.
class TManifoldObjectIterator {
public:
  explicit TManifoldObjectIterator(const TManifoldObjects& AList) : FList(&AList) {}
  bool MoveNext() { return ++FIndex < FList->Count(); }

protected:
  const TManifoldObjects* FList;
  int FIndex = -1;
};

class TVertices : public TManifoldObjects {
public:
  static constexpr TClassDescriptor ClassInfo{"TVertices", &TManifoldObjects::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TManifoldObjects::TManifoldObjects;
  using TManifoldObjects::Delete;

  virtual void Add(TVertex* AObject) { Append(AObject); }
  TVertex* GetVertex(int Index) const { return static_cast<TVertex*>(Item(Index)); }
  TVertex* First() const { return FList.empty() ? nullptr : static_cast<TVertex*>(FList.front()); }
  TVertex* Last() const { return FList.empty() ? nullptr : static_cast<TVertex*>(FList.back()); }
  class TVertexIterator GetEnumerator() const;
  TManifoldObjectsCursor<TVertex> begin() const { return TManifoldObjectsCursor<TVertex>(FList.begin()); }
  TManifoldObjectsCursor<TVertex> end() const { return TManifoldObjectsCursor<TVertex>(FList.end()); }
  // The first vertex within 0.005 in each coordinate (strictly).
  TVertex* GetVertexByLocation(const TMVector& Vector) const;
  TMaxMin Size() const;
  void DrawIndices(IGraphics& View);
  void DrawVertexNormals(IGraphics& View);
  void DrawRoundVertices(IGraphics& View);
};

// Finds vertices by location as TVertices::GetVertexByLocation does (the first of the list within
// 0.005 in each coordinate), at a cost that does not grow with the list: a manifold built up
// vertex by vertex, each new one looked up first, would otherwise cost the square of its size.
// Knows the vertices of the list when made and those given to Add since, which it takes to have
// been appended to the list in that order; none may be deleted or moved while it is used.
class TVertexLocator {
public:
  explicit TVertexLocator(const TVertices& AVertices);
  TVertex* Find(const TMVector& APosition) const;
  void Add(TVertex* AVertex);

private:
  struct TCell {
    int64_t X, Y, Z;
    bool operator==(const TCell&) const = default;
  };
  struct TCellHash {
    size_t operator()(const TCell& C) const;
  };
  static bool CellOf(const TMVector& APosition, TCell& ACell);
  const TVertices& FVertices;
  // Per cell of twice the tolerance's size, its vertices with their places in the list.
  std::unordered_map<TCell, std::vector<std::pair<int, TVertex*>>, TCellHash> FCells;
  // Vertices whose place gives no cell (not finite, or too far out): looked at one by one.
  std::vector<std::pair<int, TVertex*>> FOutside;
  int FCount = 0;
};

class TEdges : public TManifoldObjects {
public:
  static constexpr TClassDescriptor ClassInfo{"TEdges", &TManifoldObjects::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TManifoldObjects::TManifoldObjects;
  using TManifoldObjects::Delete;

  virtual void Add(TEdge* AObject) { Append(AObject); }
  TEdge* GetEdge(int Index) const { return static_cast<TEdge*>(Item(Index)); }
  // The list becomes the vertex's edge references.
  void AddFromVertex(const TVertex& AVertex);
  TEdge* First() const { return FList.empty() ? nullptr : static_cast<TEdge*>(FList.front()); }
  TEdge* Last() const { return FList.empty() ? nullptr : static_cast<TEdge*>(FList.back()); }
  class TEdgeIterator GetEnumerator() const;
  TManifoldObjectsCursor<TEdge> begin() const { return TManifoldObjectsCursor<TEdge>(FList.begin()); }
  TManifoldObjectsCursor<TEdge> end() const { return TManifoldObjectsCursor<TEdge>(FList.end()); }
  void DrawIndices(IGraphics& View);
};

class TFaces : public TManifoldObjects {
public:
  static constexpr TClassDescriptor ClassInfo{"TFaces", &TManifoldObjects::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TManifoldObjects::TManifoldObjects;
  using TManifoldObjects::Delete;

  virtual void Add(TFace* AObject) { Append(AObject); }
  TFace* GetFace(int Index) const { return static_cast<TFace*>(Item(Index)); }
  TFace* First() const { return FList.empty() ? nullptr : static_cast<TFace*>(FList.front()); }
  TFace* Last() const { return FList.empty() ? nullptr : static_cast<TFace*>(FList.back()); }
  class TFaceIterator GetEnumerator() const;
  TManifoldObjectsCursor<TFace> begin() const { return TManifoldObjectsCursor<TFace>(FList.begin()); }
  TManifoldObjectsCursor<TFace> end() const { return TManifoldObjectsCursor<TFace>(FList.end()); }
};

class TVertexIterator : public TManifoldObjectIterator {
public:
  using TManifoldObjectIterator::TManifoldObjectIterator;
  TVertex* Current() const { return static_cast<const TVertices*>(FList)->GetVertex(FIndex); }
};

class TEdgeIterator : public TManifoldObjectIterator {
public:
  using TManifoldObjectIterator::TManifoldObjectIterator;
  TEdge* Current() const { return static_cast<const TEdges*>(FList)->GetEdge(FIndex); }
};

class TFaceIterator : public TManifoldObjectIterator {
public:
  using TManifoldObjectIterator::TManifoldObjectIterator;
  TFace* Current() const { return static_cast<const TFaces*>(FList)->GetFace(FIndex); }
};

// Walks a vertex's edge list.
class TVertexEdgeIterator {
public:
  explicit TVertexEdgeIterator(const TVertex& AVertex) : FVertex(&AVertex) {}
  bool MoveNext() { return ++FIndex < FVertex->Count(); }
  TEdge* Current() const { return FVertex->GetEdge(FIndex); }

private:
  const TVertex* FVertex;
  int FIndex = -1;
};

// Walks a face's loop from its first fin by Next until it is back there. A broken loop ends the
// walk at a missing Next or after as many fins as the face lists.
class TFaceFinIterator {
public:
  explicit TFaceFinIterator(const TFace& AFace) : FFace(&AFace) {}
  bool MoveNext();
  TFin* Current() const { return FCurrent; }

private:
  const TFace* FFace;
  TFin* FCurrent = nullptr;
  int FSteps = 0;
  bool FDone = false;
};

// The containers own the objects of their manifold (they are freed when deleted or cleared) and
// only refer to objects of other manifolds. Add makes the container the object's owner.
class TVertexContainer : public TVertices {
public:
  static constexpr TClassDescriptor ClassInfo{"TVertexContainer", &TVertices::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TVertices::TVertices;
  using TManifoldObjects::Delete;
  ~TVertexContainer() override { Clear(); }

  void Add(TVertex* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
};

class TEdgeContainer : public TEdges {
public:
  static constexpr TClassDescriptor ClassInfo{"TEdgeContainer", &TEdges::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TEdges::TEdges;
  using TManifoldObjects::Delete;
  ~TEdgeContainer() override { Clear(); }

  void Add(TEdge* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
};

class TFaceContainer : public TFaces {
public:
  static constexpr TClassDescriptor ClassInfo{"TFaceContainer", &TFaces::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFaces::TFaces;
  using TManifoldObjects::Delete;
  ~TFaceContainer() override { Clear(); }

  void Add(TFace* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
};

// ---------------------------------------------------------------------------------------------
// The manifold

class TManifold : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TManifold", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Empty, with the factories bound to this manifold's NewVertex, NewEdge, NewFin and NewFace.
  TManifold();
  // Frees faces, then edges, then vertices.
  ~TManifold() override;
  TManifold(const TManifold&) = delete;
  TManifold& operator=(const TManifold&) = delete;

  // The plain objects; subclasses make their own classes here.
  virtual std::unique_ptr<TVertex> NewVertex(TManifold* AManifold);
  virtual std::unique_ptr<TEdge> NewEdge(TManifold* AManifold);
  virtual std::unique_ptr<TFin> NewFin(TManifold* AManifold, TEdge* AEdge);
  virtual std::unique_ptr<TFace> NewFace(TManifold* AManifold);
  // Makes this manifold a copy of AManifold through this manifold's factories; true when the copy
  // failed (a source loop reached a fin that already had its face), this manifold then empty.
  virtual bool Assign(TManifold& AManifold);
  // Vertices, then edges, then faces.
  virtual void Draw(IGraphics& View);

  TVertexContainer& Vertices() const { return *FVertices; }
  TEdgeContainer& Edges() const { return *FEdges; }
  TFaceContainer& Faces() const { return *FFaces; }
  const TManifoldVertexFactory& VertexFactory() const { return FVertexFactory; }
  void SetVertexFactory(TManifoldVertexFactory Value) { FVertexFactory = std::move(Value); }
  const TManifoldEdgeFactory& EdgeFactory() const { return FEdgeFactory; }
  void SetEdgeFactory(TManifoldEdgeFactory Value) { FEdgeFactory = std::move(Value); }
  const TManifoldFinFactory& FinFactory() const { return FFinFactory; }
  void SetFinFactory(TManifoldFinFactory Value) { FFinFactory = std::move(Value); }
  const TManifoldFaceFactory& FaceFactory() const { return FFaceFactory; }
  void SetFaceFactory(TManifoldFaceFactory Value) { FFaceFactory = std::move(Value); }

  // Faces, edges, vertices, in that order.
  void Clear();
  // The bound factory's object; raises when the factory is unassigned.
  std::unique_ptr<TVertex> CreateVertex();
  std::unique_ptr<TEdge> CreateEdge();
  std::unique_ptr<TFin> CreateFin(TEdge* AEdge);
  std::unique_ptr<TFace> CreateFace();

  // A new vertex; coincident points are not merged (look them up with FindVertex first).
  TVertex* AddVertex(double X, double Y, double Z);
  TVertex* AddVertex(const TMVector& AVector);
  // A new edge with Fin1 on AVertex1 and Fin2 on AVertex2, fins unlinked and without faces.
  TEdge* AddEdge(TVertex* AVertex1, TVertex* AVertex2);
  // The face of the closed loop through AFin: its fins listed from AFin.Next round to AFin.
  TFace* AddFace(TFin* AFin);
  // Links the fins between consecutive vertices (the last back to the first) as one loop and
  // makes its face, listed from the second vertex's fin round to the first's.
  TFace* AddFace(std::span<TVertex* const> AVertices);
  // Deletes the vertex's edges, last first, then the vertex.
  void DeleteVertex(TVertex* AVertex);
  // Deletes the edge; of two different faces on its sides one survives and takes in the other's
  // fins (the ordinary one against a boundary face, else Fin1's), one face alone is deleted with
  // the edge. End vertices left without edges go too.
  void DeleteEdge(TEdge* AEdge);
  // Merges Fin2's vertex into Fin1's; both fins must lie in face loops. A triangle on either side
  // collapses into one edge: of its two other edges the one at Fin1's vertex stays.
  void ContractEdge(TEdge* AEdge);
  // The strut of AVertexFin's face, or, for a fin without a face, the same edge and links alone.
  TEdge* MakeStruct(TVertex* AVertex, TFin* AVertexFin);
  // Deletes vertices with fewer than two edges until none is left.
  void DeleteStruts();
  void DeleteEdgesWithoutFaces();

  // The first vertex whose coordinates each differ from AVector's by less than ATolerance.
  TVertex* FindVertex(const TMVector& AVector, double ATolerance) const;
  TEdge* FindEdge(const TVertex* AVertex1, const TVertex* AVertex2) const;
  TFace* FindCommonFace(const TEdge* AEdge1, const TEdge* AEdge2) const;
  TFace* FindCommonFace(const TEdge* AEdge1, const TEdge* AEdge2, TEdgeFaceQueryExtendedInfo& AExtendedInfo) const;
  // A face of the edge that also holds AVertex (which must not be an end of the edge).
  TFace* FindCommonFace(const TVertex* AVertex, const TEdge* AEdge) const;
  TFace* FindCommonFace(const TVertex* AVertex, const TEdge* AEdge, TEdgeFaceQueryExtendedInfo& AExtendedInfo) const;
  // The faces of Fin2 of every edge at AVertex1, then at AVertex2, without repeats.
  std::unique_ptr<TFaces> FindCommonFaces(const TVertex* AVertex1, const TVertex* AVertex2) const;

  // Moves every object of AManifold into this manifold; AManifold is left empty.
  void Transfer(TManifold& AManifold);
  // This manifold becomes a copy of one face of another manifold plus its boundary face.
  void CreateFromFace(TFace& AFace);
  // Sews two boundary fin sequences into one seam; afterwards the second sequence's edges and
  // vertices no longer exist.
  void Sew(const TSewEdges& ASewEdges);
  // Every loop keeps its face and runs the other way; edges exchange their ends.
  void ReverseEdgeOrientation();
  // Every face takes the other fins of its edges, running the other way; edges keep their ends.
  void ReverseFaceOrientation();

  // The ".man" text file: "V x y z" per vertex, "E i j" per edge (1-based vertex numbers of Fin1
  // and Fin2), "F i j ..." per face, lines ending in CR LF.
  void SaveToFile(const std::string& FileName);
  void SaveToStream(std::ostream& F);
  // Clears, then reads vertices and edges up to the end or a blank line; faces are not read. A
  // failing line raises an EReadError naming the file and the line; the lines before it stay.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(std::istream& F, const std::string& FileName);
  // One line of the file: "V x y [z]" adds a vertex ("," reads as the decimal point), "E i j" an
  // edge; every other line is ignored.
  void Command(const std::string& S);

private:
  friend class TFace;
  friend class TEdge;
  // Rebuilds this manifold from the loop of AFace (of another manifold): with the boundary face
  // for CreateFromFace, without it for TFace::Assign.
  void BuildFromFace(TFace& AFace, bool AWithBoundary);
  // The most fins a loop of this manifold can have.
  size_t FinBound() const;
  // ContractEdge, where a triangle on either side collapses only when ACollapses accepts its two
  // other fins (the one kept, the one across, whose edge goes); otherwise they stay as a loop of
  // two fins. Without ACollapses every triangle collapses.
  using TContractTriangleTest = std::function<bool(const TFin* AKept, const TFin* AAcross)>;
  void ContractEdgeWhere(TEdge* AEdge, const TContractTriangleTest& ACollapses);

  std::unique_ptr<TVertexContainer> FVertices;
  std::unique_ptr<TEdgeContainer> FEdges;
  std::unique_ptr<TFaceContainer> FFaces;
  TManifoldVertexFactory FVertexFactory;
  TManifoldEdgeFactory FEdgeFactory;
  TManifoldFinFactory FFinFactory;
  TManifoldFaceFactory FFaceFactory;
};

inline TVertexIterator TVertices::GetEnumerator() const { return TVertexIterator(*this); }
inline TVertexEdgeIterator TVertex::GetEnumerator() const { return TVertexEdgeIterator(*this); }
inline TFaceFinIterator TFace::GetEnumerator() const { return TFaceFinIterator(*this); }
inline TEdgeIterator TEdges::GetEnumerator() const { return TEdgeIterator(*this); }
inline TFaceIterator TFaces::GetEnumerator() const { return TFaceIterator(*this); }

} // namespace hulvane
