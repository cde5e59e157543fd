#pragma once
// The four patch edges of a face: the sides of the unit square that the four-sided patch builders
// read instead of the manifold. Each side holds its position curve, the cross-boundary tangent
// curve of its fin and the cross-boundary derivative curve, whose control "points" are vectors.
//
// Layout, in the patch parameters (U, V) over [0, 1] x [0, 1]:
//   edge 0: V = 0, runs in U from (0, 0); its cross derivative is dP/dV (into the patch)
//   edge 1: U = 0, runs in V from (0, 0); dP/dU
//   edge 2: V = 1, runs in U from (0, 1); -dP/dV (into the patch)
//   edge 3: U = 1, runs in V from (1, 0); -dP/dU
//
// This unit holds the data the builders read and the operations on it; building the sides from a
// face of the network is not here.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"

namespace hulvane {

enum TCNPatchEdgeType : uint8_t {
  egtNormal,    // a side on a manifold edge
  egtDegenerate // a side collapsed to a vertex
};

// A patch edge evaluated at one parameter: position and cross derivative.
struct TCNPatchEdgeVector {
  TMVector Position;
  TMVector CrossDerivative;
};

// A patch edge with the derivatives of both curves along it.
struct TCNPatchEdgeDerivatives {
  TCurveDerivatives Position;
  TCurveDerivatives CrossDerivative;
};

class TCNPatchEdges;

class TCNPatchEdge {
public:
  // Three empty order-4 curves.
  TCNPatchEdge(TCNPatchEdges* AEdges, int AIndex);
  ~TCNPatchEdge();
  TCNPatchEdge(const TCNPatchEdge&) = delete;
  TCNPatchEdge& operator=(const TCNPatchEdge&) = delete;

  // Copies the three curves, the edge type and both average twists.
  void Assign(const TCNPatchEdge& APatchEdge);

  TBSpline& Position() { return *FPosition; }
  const TBSpline& Position() const { return *FPosition; }
  TBSpline& Tangent() { return *FTangent; }
  const TBSpline& Tangent() const { return *FTangent; }
  TBSpline& CrossDerivative() { return *FCrossDerivative; }
  const TBSpline& CrossDerivative() const { return *FCrossDerivative; }
  TCNPatchEdgeType EdgeType() const { return FEdgeType; }
  void SetEdgeType(TCNPatchEdgeType Value) { FEdgeType = Value; }
  int Index() const { return FIndex; }
  void SetIndex(int Value) { FIndex = Value; }
  TCNPatchEdges* Edges() const { return FEdges; }
  const TMVector& AverageTwistStart() const { return FAverageTwistStart; }
  const TMVector& AverageTwistEnd() const { return FAverageTwistEnd; }
  void SetAverageTwistStart(const TMVector& Value) { FAverageTwistStart = Value; }
  void SetAverageTwistEnd(const TMVector& Value) { FAverageTwistEnd = Value; }

  // First and last control point of the position curve; writing moves that control point.
  // Raise the list-index error for an empty position curve.
  TMVector First() const;
  TMVector Last() const;
  void SetFirst(const TMVector& Value);
  void SetLast(const TMVector& Value);
  // The number of position control points.
  int Count() const { return FPosition->Count(); }
  // The larger of the position's and the cross derivative's orders.
  int Order() const;
  // The position curve's knot vector.
  const std::vector<double>& Knot() const { return FPosition->Knots(); }
  // Control point Index of the position and of the cross derivative (the curves must be
  // compatible). Raises the list-index error outside either curve.
  TCNPatchEdgeVector GetPoint(int Index) const;
  // The box of the position's control points.
  TMaxMin Size() const;
  // Reverses the point order of all three curves.
  void Reverse();

  // Position and cross derivative at T in [0, 1]. The cross derivative is zero when its curve has
  // fewer than two points or an empty parameter range, or T lies outside [0, 1].
  TCNPatchEdgeVector Ft(double T);
  // Both curves with their derivatives along the edge at T (derivatives in T). Raises
  // "TCNPatchEdge.Derivatives - Parameter range of CrossDerivative curve is zero".
  TCNPatchEdgeDerivatives Derivatives(double T);
  // First (last) control point of the position and of the cross derivative.
  TCNPatchEdgeVector Ft0() const;
  TCNPatchEdgeVector Ft1() const;
  // The derivative of the cross derivative along the edge at its start (end), from its first
  // (last) two control vectors and its knots; zero for fewer than two control vectors or an
  // empty end span.
  TMVector Twist0();
  TMVector Twist1();

  // Maps the knot vectors of the position and tangent curves to [0, 1].
  void NormaliseKnotVector();
  // Position and cross derivative get one order (at least AOrder) and one knot vector on [0, 1].
  void MakeCompatibleCurves(int AOrder);
  // Inserts the knots into the position and the cross-derivative curve.
  void InsertKnots(std::span<const double> NewKnots);
  // Each of the position and cross-derivative curves whose order is below AOrder is raised to it.
  void RaiseDegree(int AOrder);

private:
  // Marks the owner's edges as changed, so that surfaces evaluating them forget their caches.
  void Changed();

  TCNPatchEdges* FEdges;
  std::unique_ptr<TBSpline> FPosition;
  std::unique_ptr<TBSpline> FTangent;
  std::unique_ptr<TBSpline> FCrossDerivative;
  TCNPatchEdgeType FEdgeType = egtNormal;
  int FIndex;
  TMVector FAverageTwistStart;
  TMVector FAverageTwistEnd;
};

class TCNPatchEdges {
public:
  TCNPatchEdges();
  ~TCNPatchEdges();
  TCNPatchEdges(const TCNPatchEdges&) = delete;
  TCNPatchEdges& operator=(const TCNPatchEdges&) = delete;

  // Each of the four edges from the other's edge of the same index.
  void Assign(const TCNPatchEdges& APatchEdges);
  // Raises "List index out of bounds (Index)" outside 0..3.
  TCNPatchEdge& GetEdgeGeometry(int Index) const;
  int Count() const { return 4; }
  // The union of the four position boxes.
  TMaxMin Size() const;
  // Swaps U and V: the edges in positions 0, 1, 2, 3 become the former 1, 0, 3, 2.
  void FlipUV();
  // Both edges get one order (at least 4) for position and cross derivative, and one knot vector.
  static void MakeCompatibleEdges(TCNPatchEdge& AEdge1, TCNPatchEdge& AEdge2);

  // Counts the changes made through the edges' operations (not through their curves directly):
  // the surfaces that evaluate the edges compare it to know when their cached values are stale.
  uint64_t Revision() const { return FRevision; }
  void Changed() { ++FRevision; }

private:
  std::array<std::unique_ptr<TCNPatchEdge>, 4> FEdges;
  uint64_t FRevision = 0;
};

} // namespace hulvane
