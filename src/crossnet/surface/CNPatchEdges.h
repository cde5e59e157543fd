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
// Sides are built from a face of two, three or four manifold edges; faces of fewer edges get
// collapsed sides at a vertex.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"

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
class TFace;
class TFin;
class TVertex;
class IGraphics;

// Parameter values of a range [AMin, AMax] as they lie once the range runs the other way, in
// ascending order again.
std::vector<double> MirroredKnots(const std::vector<double>& AValues, double AMin, double AMax);

class TCNPatchEdge {
public:
  // Three empty order-4 curves.
  TCNPatchEdge(TCNPatchEdges* AEdges, int AIndex);
  ~TCNPatchEdge();
  TCNPatchEdge(const TCNPatchEdge&) = delete;
  TCNPatchEdge& operator=(const TCNPatchEdge&) = delete;

  // Copies the three curves, the edge type and both average twists.
  void Assign(const TCNPatchEdge& APatchEdge);
  // A side on a manifold edge: the edge's position piece and the fin's tangent curve. Raises
  // "TCNEdgeGeometry.Assign - Fin did not connect to a TCNEdge" for a fin of any other edge.
  void Assign(const TFin& AFin);
  // A side collapsed to AVertex: four position points at the vertex and a straight cross
  // derivative from the start fin's derivative to the end fin's (each fin, or the other fin of
  // its edge, must stand on the vertex). The tangent curve is left as it is.
  void Assign(const TVertex& AVertex, const TFin* AStartFin, const TFin* AEndFin);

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
  // A side on an edge that lies on no curve: a cut made inside a face the user drew as one.
  bool Internal() const { return FInternal; }
  // A side on a curve whose faces leave it in directions of their own: its tangent curve and the
  // one the face across takes are no mirror images (the curve ends at a vertex whose curves do not
  // share a tangent plane).
  bool SidesApart() const { return FSidesApart; }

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

  // The cross derivative a(t) D(t) + b(t) T(t) from the position derivative D and the tangent
  // curve T, with a and b linear between the coefficients that give Cs at the start and Ce at the
  // end; the straight line from Cs to Ce when either end cannot be written so. Corner data a
  // little out of that plane keep the blend from their nearest points in it, plus the remainder
  // fading from each corner as the cube of the distance. Nothing for a side with fewer than two
  // position or tangent points.
  void GenerateCrossDerivative(const TMVector& Cs, const TMVector& Ce);
  // Inserts a knot near each end whose twist differs from the averaged one by more than
  // ATolerance (radians), and sets the control vector next to that end so that the twist there
  // is the averaged one.
  void AdjustToAverageTwist(double ATolerance);
  // The knots AdjustToAverageTwist inserted since the side was last assigned: the side's own,
  // which the face across it need not share.
  const std::vector<double>& TwistKnots() const { return FTwistKnots; }
  // A collapsed side's cross derivative becomes the cubic from its first to its last value whose
  // derivatives along the side are ATwistStart and ATwistEnd.
  void SetCollapsedTwists(const TMVector& ATwistStart, const TMVector& ATwistEnd);

  void Draw(IGraphics& View);
  void DrawPosition(IGraphics& View);
  void DrawTangent(IGraphics& View, double ALength);
  void DrawCrossDerivative(IGraphics& View);
  void DrawNormal(IGraphics& View, double ALength);

private:
  // Marks the owner's edges as changed, so that surfaces evaluating them forget their caches.
  void Changed();

  TCNPatchEdges* FEdges;
  std::unique_ptr<TBSpline> FPosition;
  std::unique_ptr<TBSpline> FTangent;
  std::unique_ptr<TBSpline> FCrossDerivative;
  TCNPatchEdgeType FEdgeType = egtNormal;
  bool FInternal = false;
  bool FSidesApart = false;
  int FIndex;
  TMVector FAverageTwistStart;
  TMVector FAverageTwistEnd;
  std::vector<double> FTwistKnots;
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
  // Builds the four sides from a face of two, three or four edges (other faces are left alone):
  // positions and tangents from the fins, ends of neighbouring sides joined, cross derivatives
  // meeting the neighbours' end tangents, and with ForceAverageTwist the corner twists averaged.
  void Generate(const TFace& AFace, const TCNSurfaceGenerationOptions& Options);
  // The averaged twists of the four corners stored on the sides (no curve changes).
  void AverageTwists();
  // Makes the twists of the sides meeting at a corner agree where the face is a piece of a face
  // the user drew (a side on no curve) or has a collapsed side: a collapsed side takes the twists
  // of the sides it meets, and two sides of substance take their mean, so that the bicubic
  // blend's derivative across each side is the side's own cross derivative. Corners of two curves
  // in a four-sided face are left alone, but with ASidesApart those of a side whose faces leave it
  // in directions of their own. ATolerance (radians) bounds how far a side's cross derivative
  // turns near a corner for it.
  void MatchTwistsAtInternalSides(double ATolerance, bool ASidesApart = false);
  // The position, then the tangent, then the cross-derivative curves of the four edges.
  void SaveToFile(const std::string& FileName) const;

  void Draw(IGraphics& View);
  void DrawPosition(IGraphics& View);
  void DrawTangent(IGraphics& View, double ALength);
  void DrawCrossDerivative(IGraphics& View);
  void DrawNormal(IGraphics& View, double ALength);

  // Counts the changes made through the edges' operations (not through their curves directly):
  // the surfaces that evaluate the edges compare it to know when their cached values are stale.
  uint64_t Revision() const { return FRevision; }
  void Changed() { ++FRevision; }

private:
  std::array<std::unique_ptr<TCNPatchEdge>, 4> FEdges;
  uint64_t FRevision = 0;
};

} // namespace hulvane
