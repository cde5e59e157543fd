#pragma once
// Face meshes built from curves, and small operations on single faces: strips between
// consecutive section polylines, the triangulation of a closed outline by diagonals, plate strips
// along section lines, subdividing and merging faces, clipping a mesh by a plane, and the edge of
// a face nearest a point. Every routine returns new objects owned by the caller.
#include <memory>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TPolygonList;
class TPolyline;
class TPolylineList;

// The edge of a face nearest a point: Index is the position of the edge's second corner (the
// corner count for the closing edge), T the parameter of the nearest point on it.
struct TPolygonNearestEdge {
  int Index = -1;
  double T = 0;
};

// Appends the faces of the strip between A and B, joined along their knuckle links: a quad per
// pair of links, a triangle where one side does not advance; all faces turn the same way.
void MeshBetweenPolylines(const TPolyline& A, const TPolyline& B, TPolygonList& AList);
// The strips between each consecutive pair of polylines.
std::unique_ptr<TPolygonList> MeshPolylineList(const TPolylineList& AList);
// The same after redistributing copies of the polylines between their knuckles (KnuckleAngle in
// radians, Spacing in the design length unit).
std::unique_ptr<TPolygonList> MeshRedistributedPolylines(const TPolylineList& AList, double KnuckleAngle,
                                                         double Spacing);
// Triangles covering the closed outline of the polyline, cut off one at a time along diagonals
// that stay inside it: n - 2 triangles for a simple outline of n distinct points, each turning the
// way the outline does. Repeated points (a closing point equal to the first among them) count
// once; the result is empty for fewer than three distinct points, for points that are not
// numbers, and for an outline that encloses no area (all points on one line).
std::unique_ptr<TPolygonList> MeshPolyline(const TPolyline& APolyline);
// The triangulated faces of a plate of Width (along X) and Thickness (inwards in the Y-Z plane)
// lying along a section line; the strip has no end caps.
std::unique_ptr<TPolygonList> PlateStripMesh(const TPolyline& ASection, double Width, double Thickness);
std::unique_ptr<TPolygonList> SectionPlatesMesh(const TPolylineList& AList, double Width, double Thickness);

// A triangle becomes three around its centre; a quad two quads split across its shorter mid-line.
std::unique_ptr<TPolygonList> SubdividePolygon(const TPolygon& APolygon);
std::unique_ptr<TPolygonList> SubdividePolygons(const TPolygons& APolygons);
// Whether A-B and C-D are the same edge in either direction (points within 1e-4).
bool SameEdge(const TRPoint& A, const TRPoint& B, const TRPoint& C, const TRPoint& D);
bool PolygonsShareEdge(const TPolygon& A, const TPolygon& B);
// Whether the edges of the two faces meet: they share an edge (as SameEdge finds it), or an edge
// of one crosses an edge of the other (within 1e-4) elsewhere than at both edges' ends.
bool PolygonEdgesCross(const TPolygon& A, const TPolygon& B);
// The quad of two faces that share an edge; nullptr when they share none. B is flipped in place
// when its normal points more than 90 degrees away from A's.
std::unique_ptr<TPolygon> MergeAdjacentPolygons(const TPolygon& A, TPolygon& B);
// The part of the mesh below the plane (Side other than 1) or above it (Side 1), as triangles.
std::unique_ptr<TPolygonList> ClipPolygonListByPlane(const TPolygonList& AList, int Side, const TMPlane& APlane);
TPolygonNearestEdge PolygonNearestEdge(const TPolygon& APolygon, const TRPoint& APoint);

} // namespace hulvane
