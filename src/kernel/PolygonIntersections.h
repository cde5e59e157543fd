#pragma once
// Cuts of face meshes: a mesh by a plane, or two meshes with each other. Each triangle gives at
// most one cut segment; the segments become the edges of a graph whose vertices are shared where
// segment ends coincide (when sorting is on). The edges are chained into loops, loose chains that
// end on another loop are threaded into it, and every loop becomes one contour polyline.
//
// A chain runs from FVertex1 to FVertex2 of each edge: an edge's FVertex2 is its FNextEdge's
// FVertex1.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TIntersectionEdge;
class TIntersectionVertex;
class TIntersectionEdgeLoop;
class TPolygonList;
class TPolyline;
class TPolylineList;

// 0 when X, Y and Z each differ by less than 1e-4; otherwise -1 or 1 by X, then Y, then Z.
int CompareIntersectionPoints(const TMVector& A, const TMVector& B);

// The list orderings: vertices by position; edges by their first vertices' positions, then by
// their second vertices' positions.
int CompareIntersectionVertices(const TIntersectionVertex* A, const TIntersectionVertex* B);
int CompareIntersectionEdges(const TIntersectionEdge* A, const TIntersectionEdge* B);

class TIntersectionVertex {
public:
  explicit TIntersectionVertex(const TMVector& APosition) : FPosition(APosition) {}
  TIntersectionVertex(const TIntersectionVertex&) = delete;
  TIntersectionVertex& operator=(const TIntersectionVertex&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TIntersectionEdge* GetEdge(int Index) const;
  void AddEdge(TIntersectionEdge* AEdge) { FList.push_back(AEdge); }
  // Removes the first occurrence.
  void RemoveEdge(TIntersectionEdge* AEdge);
  void Clear() { FList.clear(); }
  const TMVector& Position() const { return FPosition; }
  void Draw(IGraphics& View) const;

  // The edges that end here (referenced, not owned).
  std::vector<TIntersectionEdge*> FList;
  TMVector FPosition;
};

class TIntersectionEdge {
public:
  // Registers itself with both vertices.
  TIntersectionEdge(TIntersectionVertex* AVertex1, TIntersectionVertex* AVertex2);
  TIntersectionEdge(const TIntersectionEdge&) = delete;
  TIntersectionEdge& operator=(const TIntersectionEdge&) = delete;

  // Linked into a chain or marked used.
  bool Used() const { return FNextEdge || FLastEdge || FUsed; }
  double Length() const;
  // Raises "TIntersectionEdge.OtherVertex - Edge do not connect to specified vertex".
  TIntersectionVertex* OtherVertex(const TIntersectionVertex* AVertex) const;
  // Puts the lower vertex (CompareIntersectionPoints) first.
  void Sort();
  void SwapVertices() { std::swap(FVertex1, FVertex2); }

  TIntersectionVertex* FVertex1;
  TIntersectionVertex* FVertex2;
  TIntersectionEdge* FNextEdge = nullptr;
  TIntersectionEdge* FLastEdge = nullptr;
  TIntersectionEdgeLoop* FLoop = nullptr;
  bool FUsed = false;
};

class TIntersectionVertices {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TIntersectionVertex* GetVertex(int Index) const;
  TIntersectionVertex* First() const { return GetVertex(0); }
  TIntersectionVertex* Last() const { return GetVertex(Count() - 1); }
  TIntersectionVertex* Add(std::unique_ptr<TIntersectionVertex> AVertex);
  // With sorting on, the first vertex within 1e-4 in X, Y and Z; otherwise a new vertex.
  TIntersectionVertex* Add(const TMVector& AVector);
  void Clear() { FList.clear(); }
  // By position (vertices within 1e-4 compare equal).
  void Sort();
  void Draw(IGraphics& View) const;
  // One "%16.16f %16.16f %16.16f (%d)" line per vertex: position and edge count.
  void SaveToFile(const std::string& AFileName) const;

  bool FSort = false;

private:
  std::vector<std::unique_ptr<TIntersectionVertex>> FList;
};

class TIntersectionEdges {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TIntersectionEdge* GetEdge(int Index) const;
  TIntersectionEdge* First() const { return GetEdge(0); }
  TIntersectionEdge* Last() const { return GetEdge(Count() - 1); }
  TIntersectionEdge* Add(std::unique_ptr<TIntersectionEdge> AEdge);
  // Unregisters the edge from its vertices and frees it.
  void Delete(int Index);
  void Delete(TIntersectionEdge* AEdge);
  // Frees every edge; the vertices' edge lists are not updated.
  void Clear() { FList.clear(); }
  // Lower vertex first, sorted by position, degenerate and duplicate edges deleted.
  void Sort();
  void Draw(IGraphics& View) const;
  // One "%16.8f %16.8f %16.8f (%d) - %16.8f %16.8f %16.8f (%d)" line per edge.
  void SaveToFile(const std::string& FileName) const;
  // The edges as a list of two-point polylines in the polyline-list file format.
  void SaveAsPolylines(const std::string& AFileName) const;
  int IndexOf(const TIntersectionEdge* AEdge) const;

private:
  std::vector<std::unique_ptr<TIntersectionEdge>> FList;
};

class TIntersectionEdgeLoop {
public:
  TIntersectionVertex* FirstVertex() const { return FFirstEdge->FVertex1; }
  TIntersectionVertex* LastVertex() const { return FLastEdge->FVertex2; }
  bool Closed() const { return FirstVertex() == LastVertex(); }
  void Draw(IGraphics& View) const;

  TIntersectionEdge* FFirstEdge = nullptr;
  TIntersectionEdge* FLastEdge = nullptr;
};

class TIntersectionEdgeLoops {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TIntersectionEdgeLoop* GetLoop(int Index) const;
  TIntersectionEdgeLoop* First() const { return GetLoop(0); }
  TIntersectionEdgeLoop* Last() const { return GetLoop(Count() - 1); }
  TIntersectionEdgeLoop* Add(std::unique_ptr<TIntersectionEdgeLoop> ALoop);
  void Delete(TIntersectionEdgeLoop* ALoop);
  void Clear() { FList.clear(); }
  void Draw(IGraphics& View) const;

private:
  std::vector<std::unique_ptr<TIntersectionEdgeLoop>> FList;
};

class TPolygonIntersections {
public:
  TPolygonIntersections() = default;
  ~TPolygonIntersections();
  TPolygonIntersections(const TPolygonIntersections&) = delete;
  TPolygonIntersections& operator=(const TPolygonIntersections&) = delete;

  void Clear();
  // Set before adding edges: it decides whether coinciding ends share one vertex.
  bool Sort() const { return FVertices.FSort; }
  void SetSort(bool Value) { FVertices.FSort = Value; }

  // Adds an edge unless one already joins the two vertices.
  void AddEdge(const TMSegment& Edge);
  // Adds an edge without that test.
  void AddEdge(const TMVector& P1, const TMVector& P2);
  // One edge per segment. Raises "TPolygonIntersections.AddEdges - Common Edge already between
  // polyline segment" when two points are already joined.
  void AddEdges(const TPolyline& APolyline);
  void Intersect(const TMPlane& APlane, const TPolygons& APolygonList);
  // ioAsDefined cuts the faces, ioReflected their mirror images in Y = 0.
  void Intersect(const TMPlane& APlane, const TPolygons& APolygonList, TIntersectionOptions AIntersectionOptions);
  // The cut of two meshes, tested only for faces reaching into their common box.
  void Intersect(const TPolygons& APolygonList1, const TPolygons& APolygonList2);
  // The contours, nullptr when there are no edges. Changes the graph: call once per filling.
  std::unique_ptr<TPolylineList> GenerateContours(bool ARemoveColinearPoints);
  // Every edge (after sorting) as a two-point polyline; nullptr when there are no edges.
  std::unique_ptr<TPolylineList> AllLinks();
  void Draw(IGraphics& View) const;
  bool EdgeExists(const TIntersectionVertex* V1, const TIntersectionVertex* V2) const;

  TIntersectionVertices& Vertices() { return FVertices; }
  TIntersectionEdges& Edges() { return FEdges; }
  TIntersectionEdgeLoops& Loops() { return FLoops; }

private:
  void IntersectTriangle(const TMPlane& APlane, const TMTriangle& ATriangle);
  TIntersectionEdge* NextFreeEdge(const TIntersectionEdge* AEdge, const TIntersectionVertex* AVertex) const;
  TIntersectionEdge* ExtendBackward(TIntersectionEdge* AEdge);
  TIntersectionEdge* ExtendForward(TIntersectionEdge* AEdge);
  void BuildLoops();
  void MergeLoops();
  void MergeLoop(TIntersectionEdgeLoop* ALoop);
  TIntersectionEdge* FindNearEdgeOfOtherLoop(const TIntersectionEdgeLoop* ALoop, const TIntersectionVertex* V) const;
  // Splits the edge at V: it ends at V and a new edge from V to its old end follows it.
  TIntersectionEdge* SplitEdgeAtVertex(TIntersectionEdge* AEdge, TIntersectionVertex* V);
  TIntersectionEdge* ExtendLoopEnd(TIntersectionEdgeLoop* ALoop, TIntersectionVertex* V, bool Reversed);
  std::unique_ptr<TPolylineList> ContoursFromLoops();
  std::unique_ptr<TPolylineList> ContoursByMatchingEnds();

  TIntersectionVertices FVertices;
  TIntersectionEdges FEdges;
  TIntersectionEdgeLoops FLoops;
};

// The contours where a plane cuts a mesh, nullptr when it misses.
std::unique_ptr<TPolylineList> PlaneMeshContours(const TMPlane& APlane, const TPolygons& APolygonList);
// The common segment of two triangles as a two-point polyline; nullptr when they do not meet or
// either face is a quadrilateral.
std::unique_ptr<TPolyline> TriangleIntersectionSegment(const TPolygon& A, const TPolygon& B);

} // namespace hulvane
