#pragma once
// Planar space boundaries: a graph of vertices and directed edges lying in one plane. Every vertex
// keeps its 3D position and its (U, V) coordinates in a 2D frame of the plane; all geometric tests
// run on the 2D coordinates. Edges are linked into chains (a predecessor and a successor at each
// end); a chain that returns to its first edge bounds a region. The boundary cuts itself with an
// open tool line (Remove) or clips itself to a closed tool chain (Intersection), and is turned
// into triangles by the GLU tessellator (Polygons, SpaceTessellation.h).
//
// Ownership: a boundary owns its vertices and edges; edge sequences and sequence lists only
// refer to edges and stay valid as long as those edges exist. The results of Sequences,
// AsPolylineList and Polygons belong to the caller.
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolygonList;
class TPolyline;
class TPolylineList;
class TSpaceBoundary;
class TSpaceEdge;
class TSpaceModellingDebug;

// ---------------------------------------------------------------------------------------------
// 2D points of the plane frame

struct TSpacePoint2D {
  double U = 0, V = 0;
};

inline TSpacePoint2D operator-(const TSpacePoint2D& A) { return {-A.U, -A.V}; }
inline TSpacePoint2D operator+(const TSpacePoint2D& A, const TSpacePoint2D& B) { return {A.U + B.U, A.V + B.V}; }
inline TSpacePoint2D operator-(const TSpacePoint2D& A, const TSpacePoint2D& B) { return {A.U - B.U, A.V - B.V}; }
inline TSpacePoint2D operator*(double S, const TSpacePoint2D& A) { return {S * A.U, S * A.V}; }
inline TSpacePoint2D operator*(const TSpacePoint2D& A, double S) { return {S * A.U, S * A.V}; }
inline TSpacePoint2D operator/(const TSpacePoint2D& A, double S) { return {A.U / S, A.V / S}; }

double Cross2D(const TSpacePoint2D& A, const TSpacePoint2D& B); // A.U B.V - A.V B.U
double Length2D(const TSpacePoint2D& A);
// A point of length 0 or less (or not a number) is returned unchanged.
TSpacePoint2D Normalise2D(const TSpacePoint2D& A);

// Where two edges meet (TSpaceBoundary::IntersectEdges); Edge1T and Edge2T run 0 to 1 along
// each edge.
struct TSpaceEdgeIntersection {
  TSpaceEdge* Edge1 = nullptr;
  TSpaceEdge* Edge2 = nullptr;
  double Edge1T = 0, Edge2T = 0;
  TSpacePoint2D Intersection;
  bool Parallel = false;
  bool Intersects = false;
};

// ---------------------------------------------------------------------------------------------
// Vertices and edges

class TSpaceBoundaryElement {
public:
  explicit TSpaceBoundaryElement(TSpaceBoundary* ABoundary) : FBoundary(ABoundary) {}
  virtual ~TSpaceBoundaryElement() = default;
  TSpaceBoundaryElement(const TSpaceBoundaryElement&) = delete;
  TSpaceBoundaryElement& operator=(const TSpaceBoundaryElement&) = delete;

  TSpaceBoundary* Boundary() const { return FBoundary; }
  virtual void Draw2D(IGraphics& View) = 0;
  virtual void Draw3D(IGraphics& View) = 0;

protected:
  TSpaceBoundary* FBoundary; // not owned
};

class TSpaceVertex : public TSpaceBoundaryElement {
public:
  using TSpaceBoundaryElement::TSpaceBoundaryElement;

  const TMVector& Position() const { return FPosition; }
  void SetPosition(const TMVector& Value) { FPosition = Value; }
  const TSpacePoint2D& Position2D() const { return FPosition2D; }
  void SetPosition2D(const TSpacePoint2D& Value) { FPosition2D = Value; }
  // Only chooses the handle icon of Draw2D: 0 a cross, negative a circle, positive a square.
  int Side() const { return FSide; }
  void SetSide(int Value) { FSide = Value; }

  // The incident edges in the order they were attached; an edge that starts and ends here is
  // listed twice.
  int Count() const { return static_cast<int>(FList.size()); }
  TSpaceEdge* GetEdge(int Index) const;
  bool Contains(const TSpaceEdge* AEdge) const;
  void AttachEdge(TSpaceEdge* AEdge);
  // Removes one entry of the edge.
  void DetachEdge(TSpaceEdge* AEdge);

  // Copies both positions and the side flag, not the edges.
  void Assign(const TSpaceVertex& AVertex);

  void Draw2D(IGraphics& View) override;
  void Draw3D(IGraphics& View) override;

private:
  friend class TSpaceBoundary;
  TMVector FPosition{};
  TSpacePoint2D FPosition2D;
  int FSide = 0;
  std::vector<TSpaceEdge*> FList;
  TSpaceVertex* FAssigingVertex = nullptr; // the copy while a boundary is copied
};

class TSpaceEdge : public TSpaceBoundaryElement {
public:
  using TSpaceBoundaryElement::TSpaceBoundaryElement;

  TSpaceVertex* Vertex1() const { return FVertex1; }
  TSpaceVertex* Vertex2() const { return FVertex2; }
  // The setters keep the chain links: the old end's remaining pair of edges is linked again, and
  // the edge is linked to the single edge that meets it head to tail at the new end.
  void SetVertex1(TSpaceVertex* W);
  void SetVertex2(TSpaceVertex* W);
  TSpaceEdge* NextEdge() const { return FNextEdge; }
  TSpaceEdge* LastEdge() const { return FLastEdge; }

  // The edge beyond the end not shared with ALastEdge, when that end has exactly two edges.
  TSpaceEdge* Next(const TSpaceEdge* ALastEdge) const;
  // The far end; nullptr when AVertex is neither end.
  TSpaceVertex* OtherVertex(const TSpaceVertex* AVertex) const;
  // Splits the edge at AVertex: this edge ends there, the returned new edge runs on to the old
  // Vertex2.
  TSpaceEdge* Subdivide(TSpaceVertex* AVertex);

  void Draw2D(IGraphics& View) override;
  void Draw3D(IGraphics& View) override;

private:
  friend class TSpaceBoundary;
  friend class TSpaceEdgeSequence;
  friend void LinkSpaceEdges(TSpaceEdge* A, TSpaceEdge* B);
  TSpaceVertex* FVertex1 = nullptr;
  TSpaceVertex* FVertex2 = nullptr;
  TSpaceEdge* FNextEdge = nullptr;
  TSpaceEdge* FLastEdge = nullptr;
  TSpaceEdge* FAssigningEdge = nullptr; // the copy while a boundary is copied
};

// A link A -> B of a chain (A's successor is B, B's predecessor is A).
void LinkSpaceEdges(TSpaceEdge* A, TSpaceEdge* B);

// ---------------------------------------------------------------------------------------------
// Element collections

// An ordered list that only refers to its elements.
class TSpaceBoundaryElements {
public:
  TSpaceBoundaryElements() = default;
  virtual ~TSpaceBoundaryElements() = default;
  TSpaceBoundaryElements(const TSpaceBoundaryElements&) = delete;
  TSpaceBoundaryElements& operator=(const TSpaceBoundaryElements&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "TSpaceBoundaryElements.Delete - Attempting to delete out of range index %d".
  virtual void Delete(int Index);
  // Raises "TSpaceBoundaryElements.Delete - Element not found in the container".
  void Delete(TSpaceBoundaryElement* AElement);
  virtual void Clear();
  bool Contains(const TSpaceBoundaryElement* AElement) const;
  int IndexOf(const TSpaceBoundaryElement* AElement) const;
  TSpaceBoundaryElement* GetElement(int Index) const;
  void Draw2D(IGraphics& View) const;
  void Draw3D(IGraphics& View) const;

protected:
  void AddElement(TSpaceBoundaryElement* AElement) { FList.push_back(AElement); }
  std::vector<TSpaceBoundaryElement*> FList;
};

// Iterators in the enumerator style: the index starts before the first item; MoveNext steps and
// tells whether an item is there.
class TSpaceBoundaryElementIterator {
public:
  explicit TSpaceBoundaryElementIterator(const TSpaceBoundaryElements& AList) : FList(AList) {}
  bool MoveNext() { return ++FIndex < FList.Count(); }
  TSpaceBoundaryElement* Current() const { return FList.GetElement(FIndex); }

protected:
  const TSpaceBoundaryElements& FList;
  int FIndex = -1;
};

class TSpaceVertexIterator : public TSpaceBoundaryElementIterator {
public:
  using TSpaceBoundaryElementIterator::TSpaceBoundaryElementIterator;
  TSpaceVertex* Current() const { return static_cast<TSpaceVertex*>(TSpaceBoundaryElementIterator::Current()); }
};

class TSpaceEdgeIterator : public TSpaceBoundaryElementIterator {
public:
  using TSpaceBoundaryElementIterator::TSpaceBoundaryElementIterator;
  TSpaceEdge* Current() const { return static_cast<TSpaceEdge*>(TSpaceBoundaryElementIterator::Current()); }
};

class TSpaceVertices : public TSpaceBoundaryElements {
public:
  TSpaceVertex* GetVertex(int Index) const { return static_cast<TSpaceVertex*>(GetElement(Index)); }
  std::unique_ptr<TSpaceVertexIterator> GetEnumerator() const;
  TSpaceVertex* First() const; // nullptr when empty
  TSpaceVertex* Last() const;
  void Add(TSpaceVertex* AVertex) { AddElement(AVertex); }
};

class TSpaceEdges : public TSpaceBoundaryElements {
public:
  TSpaceEdge* GetEdge(int Index) const { return static_cast<TSpaceEdge*>(GetElement(Index)); }
  std::unique_ptr<TSpaceEdgeIterator> GetEnumerator() const;
  TSpaceEdge* First() const; // nullptr when empty
  TSpaceEdge* Last() const;
  void Add(TSpaceEdge* AEdge) { AddElement(AEdge); }
};

// Owning lists: Delete frees the item (an index out of range is ignored), Clear frees them all.
class TSpaceVertexList : public TSpaceVertices {
public:
  ~TSpaceVertexList() override;
  using TSpaceBoundaryElements::Delete;
  void Delete(int Index) override;
  void Clear() override;
};

class TSpaceEdgeList : public TSpaceEdges {
public:
  ~TSpaceEdgeList() override;
  using TSpaceBoundaryElements::Delete;
  void Delete(int Index) override;
  void Clear() override;
};

// ---------------------------------------------------------------------------------------------
// Edge sequences (chains)

enum TSpaceEdgeSequenceInside : uint8_t { siAllOutside, siSomeInside, siAllInside };

class TSpaceEdgeSequence {
public:
  explicit TSpaceEdgeSequence(TSpaceBoundary* ABoundary) : FBoundary(ABoundary) {}
  TSpaceEdgeSequence(TSpaceBoundary* ABoundary, TSpaceEdge* AEdge)
      : FBoundary(ABoundary), FFirstEdge(AEdge), FLastEdge(AEdge) {}

  TSpaceBoundary* Boundary() const { return FBoundary; }
  TSpaceEdge* FirstEdge() const { return FFirstEdge; }
  TSpaceEdge* LastEdge() const { return FLastEdge; }
  void SetFirstEdge(TSpaceEdge* Value) { FFirstEdge = Value; }
  void SetLastEdge(TSpaceEdge* Value) { FLastEdge = Value; }
  TSpaceVertex* FirstVertex() const; // nullptr without an edge
  TSpaceVertex* LastVertex() const;
  // The first edge's predecessor is the last edge.
  bool Closed() const;
  // False unless closed; decided at the vertex with the least V (then the greatest U).
  bool ClockwiseWinding() const;
  // The edges from the first along the successors until back at the first or at an open end.
  std::vector<TSpaceEdge*> Chain() const;

  // Winding-number tests of the closed chain on 2D positions; false for an open one.
  bool Inside(const TSpaceVertex* AVertex) const;
  bool Inside(const TMVector& APoint) const;
  bool WindingInside(const TSpacePoint2D& APoint) const;
  // How many of ASequence's vertices lie inside this closed chain (siAllOutside when this one is
  // open or ASequence has no edge).
  TSpaceEdgeSequenceInside Inside(const TSpaceEdgeSequence& ASequence) const;

  // Reverses an open chain so that the side vector (taken in the plane frame) lies on its left;
  // closed chains are left alone.
  void OrientLimitSequence(const TMVector& ALimitSide);
  void ReverseSequence();
  // Joins the last vertex to the first with a new edge, which becomes the last edge.
  void Close();
  // Both raise "TSpaceEdgeSequence.AddEdgeToFirstEnd - Sequence is closed" on a closed chain.
  void AddEdgeToFirstEnd(TSpaceVertex* AVertex);
  void AddEdgeToFirstEnd(const TMVector& APoint);
  void AddEdgeToLastEnd(TSpaceVertex* AVertex);
  void AddEdgeToLastEnd(const TMVector& APoint);

private:
  TSpaceBoundary* FBoundary; // not owned
  TSpaceEdge* FFirstEdge = nullptr;
  TSpaceEdge* FLastEdge = nullptr;
};

// A list that refers to its sequences.
class TSpaceEdgeSequences {
public:
  explicit TSpaceEdgeSequences(TSpaceBoundary* ABoundary) : FBoundary(ABoundary) {}
  virtual ~TSpaceEdgeSequences() = default;
  TSpaceEdgeSequences(const TSpaceEdgeSequences&) = delete;
  TSpaceEdgeSequences& operator=(const TSpaceEdgeSequences&) = delete;

  TSpaceBoundary* Boundary() const { return FBoundary; }
  int Count() const { return static_cast<int>(FList.size()); }
  TSpaceEdgeSequence* GetSequence(int Index) const;
  void Add(TSpaceEdgeSequence* ASequence) { FList.push_back(ASequence); }
  virtual void Delete(int Index);
  // Nothing when the sequence is not listed.
  void Delete(TSpaceEdgeSequence* ASequence);
  virtual void Clear();

protected:
  TSpaceBoundary* FBoundary;
  std::vector<TSpaceEdgeSequence*> FList;
};

// A list that owns its sequences (never their edges).
class TSpaceEdgeSequenceList : public TSpaceEdgeSequences {
public:
  using TSpaceEdgeSequences::TSpaceEdgeSequences;
  ~TSpaceEdgeSequenceList() override;
  using TSpaceEdgeSequences::Delete;
  void Delete(int Index) override;
  void Clear() override;

  // Chains a segment into the list's open sequences: it starts a new sequence, grows one at an
  // end, closes one or joins two, looking its ends up in the boundary within 0.005. Raises
  // "TSpaceEdgeSequenceList.AddSegment - Double End Sequence Connection" when one end is both a
  // first and a last end of open sequences and the other is no sequence end.
  void AddSegment(const TMVector& APoint1, const TMVector& APoint2);
  void AddSegment(const TRPoint& APoint1, const TRPoint& APoint2);
};

// ---------------------------------------------------------------------------------------------
// The boundary

class TSpaceBoundary {
public:
  // The default plane: normal (0, 0, 1), offset 0; both projections are the identity.
  TSpaceBoundary();
  explicit TSpaceBoundary(const TMPlane& APlane);
  // Assign(APolyline, 0.005).
  TSpaceBoundary(const TMPlane& APlane, const TPolyline& APolyline, TSpaceModellingDebug* ADebug);
  // AssignExtents(APlane, AExtents, ADebug).
  TSpaceBoundary(const TMPlane& APlane, const TMaxMin& AExtents, TSpaceModellingDebug* ADebug);
  ~TSpaceBoundary();
  TSpaceBoundary(const TSpaceBoundary&) = delete;
  TSpaceBoundary& operator=(const TSpaceBoundary&) = delete;

  const TSpaceVertexList& Vertices() const { return FVertices; }
  const TSpaceEdgeList& Edges() const { return FEdges; }
  const TMPlane& Plane() const { return FPlane; }
  // A plane equal to the current one within 1e-4 changes nothing; otherwise both projections
  // are made again and every vertex's 2D position follows.
  void SetPlane(const TMPlane& Value);
  const TMMatrix& Projection() const { return FProjection; }
  const TMMatrix& InverseProjection() const { return FInverseProjection; }
  // No vertex, or every vertex has exactly two edges.
  bool Closed() const;

  // Appends a copy of every vertex and edge with the same links, then takes the plane and
  // projections (it does not clear first).
  void Assign(const TSpaceBoundary& ABoundary);
  // Clears, then one chain through the points; the last point joins an existing vertex within
  // ATolerance (normally the first), which closes the chain. Fewer than two points give nothing.
  void Assign(const TPolyline& APolyline, double ATolerance);
  // Clears, then the counter-clockwise rectangle of the extents in the orthogonal plane nearest
  // to APlane, projected onto APlane; nothing for a plane that is near none of them.
  void AssignExtents(const TMPlane& APlane, const TMaxMin& AExtents, TSpaceModellingDebug* ADebug);

  TSpacePoint2D Transform3Dto2D(const TMVector& APoint) const;
  TMVector Transform2Dto3D(const TSpacePoint2D& APoint) const;

  void Clear();
  // Always a new vertex (no merging).
  TSpaceVertex* AddVertex(const TMVector& APoint);
  TSpaceVertex* AddVertex(const TRPoint& APoint);
  TSpaceVertex* AddVertex(double X, double Y, double Z);
  // A vertex without positions: the caller sets both.
  TSpaceVertex* NewVertex();
  TSpaceEdge* AddEdge(TSpaceVertex* AVertex1, TSpaceVertex* AVertex2);
  // Ends found within 0.005 or added; an existing edge between them is returned.
  TSpaceEdge* AddEdge(const TMVector& APoint1, const TMVector& APoint2);
  TSpaceEdge* AddEdge(const TRPoint& APoint1, const TRPoint& APoint2);
  // Deletes the vertex's edges (and with the last of them the vertex).
  void DeleteVertex(TSpaceVertex* AVertex);
  // Unlinks and frees the edge, and each end left without edges.
  void DeleteEdge(TSpaceEdge* AEdge);
  void DeleteSequenceEdges(TSpaceEdgeSequence& ASequence);
  // Joins the two loose ends of a single open chain.
  void Close();

  // The first vertex whose X, Y and Z each differ by less than ATolerance.
  TSpaceVertex* FindVertex(const TRPoint& APoint, double ATolerance) const;
  TSpaceVertex* FindVertex(const TMVector& AVector, double ATolerance) const;
  TSpaceEdge* FindEdge(const TSpaceVertex* AVertex1, const TSpaceVertex* AVertex2) const;

  // The chains, open ones first; nullptr without edges.
  std::unique_ptr<TSpaceEdgeSequenceList> Sequences() const;

  bool ClockwiseWinding() const;
  int WindingNumber(const TSpacePoint2D& TestPoint) const;
  // Every open chain turned so that the side vector lies on its left.
  void OrientLimit(const TMVector& ALimitSide);
  // Reverse the single open chain unless its start already lies on the wanted side of its end.
  void MakeUAscend();
  void MakeUDescend();
  void MakeVAscend();
  void MakeVDescend();
  void ReverseEdges();

  // The boolean operations (SpaceBoundaryOperations.cpp).
  TSpaceEdgeIntersection IntersectEdges(TSpaceEdge* AEdge1, TSpaceEdge* AEdge2) const;
  // Keeps the part inside the tool's single closed chain (both counter-clockwise). Raises
  // "TSpaceBoundary.Intersection - Intersection with more than one Tool sequence attempted" when
  // the tool is not exactly one chain.
  void Intersection(const TSpaceBoundary& ABoundary, TSpaceModellingDebug* ADebug);
  // Cuts away the part beyond each tool chain (the side opposite to the chain's left).
  void Remove(const TSpaceBoundary& ABoundary, TSpaceModellingDebug* ADebug);

  // Triangles of each chain (SpaceTessellation.cpp).
  std::unique_ptr<TPolygonList> Polygons() const;
  // One polyline per chain in Sequences order; a closed chain repeats its first point.
  std::unique_ptr<TPolylineList> AsPolylineList() const;
  void Draw2D(IGraphics& View) const;
  void Draw3D(IGraphics& View) const;

private:
  enum TBooleanKind : uint8_t { bkIntersection, bkRemove };
  void ApplyTool(TSpaceEdgeSequenceList& SelfSequences, TSpaceEdgeSequence& Tool, TBooleanKind Kind);
  void ReplaceByChain(TSpaceEdgeSequence& ASequence, const TSpaceEdgeSequence& AChain);
  void MakeAscending(bool ByU, bool Ascending);

  TSpaceVertexList FVertices;
  TSpaceEdgeList FEdges;
  TMPlane FPlane{{0, 0, 1}, 0};
  TMMatrix FProjection = IdentityMatrix;
  TMMatrix FInverseProjection = IdentityMatrix;
};

} // namespace hulvane
