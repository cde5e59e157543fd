#pragma once
// Free routines that build point meshes from curves (extrusion along a direction or a path, ruled
// meshes between two curves, bilinear patches, lofting, revolution), cut a mesh in two at an inner
// row, find the boundary edge of a mesh nearest a picking ray, and straighten or evenly space the
// selected points of a mesh row. Every returned mesh is a new plain TMesh owned by the caller; the
// point (I, J) has U index I and V index J.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "kernel/Surface.h"

namespace hulvane {

class TCurve;
class TPolyline;
class TPolylineList;

enum TExtrudeOption : uint8_t { eoRotateWithPath, eoOrientWithPath, eoCentreWithPath, eoScaleShape };

// A set of TExtrudeOption (bit k for option k).
struct TExtrudeOptions {
  uint8_t Bits = 0;
  constexpr TExtrudeOptions() = default;
  constexpr TExtrudeOptions(std::initializer_list<TExtrudeOption> Options) {
    for (auto O : Options) Bits |= uint8_t(1u << O);
  }
  constexpr bool Contains(TExtrudeOption O) const { return (Bits >> O) & 1u; }
  constexpr void Include(TExtrudeOption O) { Bits |= uint8_t(1u << O); }
  constexpr void Exclude(TExtrudeOption O) { Bits &= uint8_t(~(1u << O)); }
  friend constexpr bool operator==(TExtrudeOptions, TExtrudeOptions) = default;
};

// The point, tangent, turning angle (radians) and bend normal at a vertex of a path.
struct TPolylineVertexFrame {
  TMVector Point;
  TMVector Tangent; // unit; zero where the path turns back on itself
  double Angle = 0;
  TMVector Normal; // not normalised
};

// What NearestMeshBoundaryEdge found.
struct TMeshBoundaryEdgeHit {
  bool Found = false;
  TSurfaceEdge Edge = seUMin;
  TMVector Point;  // on the segment
  double T = 0;    // along the segment, 0 at its first point
  int Index = 0;   // of the segment's first point along its row
  double Distance = MaxDouble;
};

// The boundary segment of the mesh closest to the line; rows V = 0, V = NumV - 1, U = 0, U = NumU - 1
// are searched in that order and the first of equally close segments wins. Not found for a mesh
// without boundary segments.
TMeshBoundaryEdgeHit NearestMeshBoundaryEdge(const TMesh& Mesh, const TMVectorLine& Line);
// The curve's points moved along unit(Direction) by D1 + (D2 - D1) i / Steps for i = 0..Steps (Steps
// below 1 count as 1): the curve's points run along U.
std::unique_ptr<TMesh> ExtrudedMesh(const TPolyline& Curve, const TMVector& Direction, int Steps, double D1, double D2);
// ExtrudedMesh along the normal of the curve's own plane.
std::unique_ptr<TMesh> ExtrudedMeshAlongNormal(const TPolyline& Curve, int Steps, double D1, double D2);
TPolylineVertexFrame PolylineVertexFrame(const TPolyline& Path, int Index);
// The shape (a B-spline's control points, else its result line) placed at every path vertex.
std::unique_ptr<TMesh> ExtrudedMeshAlongPath(const TCurve& Shape, const TPolyline& Path, TExtrudeOptions Options);
// Straight lines between two curves: NumV rows from the first curve to the second, the curve with
// fewer points redistributed to the other's count (knuckles sharper than KnuckleAngle kept) and the
// second reversed when it runs the other way. Fewer than 2 rows give the first curve alone.
std::unique_ptr<TMesh> RuledMesh(const TPolyline& Curve1, const TPolyline& Curve2, int NumV, double KnuckleAngle);
// (0, 0) = P1, (NumU - 1, 0) = P2, (NumU - 1, NumV - 1) = P3, (0, NumV - 1) = P4; a count of 1 gives
// the row at the first corner.
std::unique_ptr<TMesh> BilinearMesh(const TMVector& P1, const TMVector& P2, const TMVector& P3, const TMVector& P4,
                                    int NumU, int NumV);
// One U row per polyline, ordered as a nearest chain and turned to run alike. Raises "LoftedMesh -
// Need at least two polylines to create a mesh" and "LoftedMesh - All polylines need to have the
// same number of points".
std::unique_ptr<TMesh> LoftedMesh(const TPolylineList& Polylines);
// Steps + 1 rows of the curve turned about the axis by 2 pi i / Steps (the last on the first).
// Steps below 1 count as 1; raises "RevolutionMesh - The axis has no direction" for a zero axis.
std::unique_ptr<TMesh> RevolutionMesh(const TPolyline& Curve, const TMVectorLine& Axis, int Steps);
// The same through Angle (radians) in Steps steps.
std::unique_ptr<TMesh> PartialRevolutionMesh(const TPolyline& Curve, const TMVectorLine& Axis, int Steps, double Angle);
// Two new meshes sharing the row Index. Raises "Mesh.BreakMesh - U Index is not an internal row of
// points", "Mesh.BreakMesh - V Index is not an internal row of points" and "Mesh.BreakMesh - Invalid
// Mesh direction"; nothing is created then.
void BreakMesh(const TMesh& Mesh, TTType Direction, int Index, std::unique_ptr<TMesh>& Mesh1,
               std::unique_ptr<TMesh>& Mesh2);
// Selected points of one row between its first and last selected point moved onto the line
// through those two.
void StraightenSelectedMeshPoints(TMesh& Mesh, const TMeshSelectionQuery& Query);
// The points between the ends of a contiguous selection along U, or of any selection along V
// (selected or not), spaced evenly between them.
void SpaceSelectedMeshPointsEvenly(TMesh& Mesh, const TMeshSelectionQuery& Query);

} // namespace hulvane
