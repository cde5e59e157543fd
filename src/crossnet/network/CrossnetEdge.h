#pragma once
// The manifold edges and fins of a generated network surface. Each edge is the piece of one
// network curve between two bead addresses; it caches that piece (or, when Bezier-shaped, a
// single cubic with the same ends and end derivatives) as its geometry. Each fin carries the
// cross-boundary tangent of the patch on its side as a vector-valued curve along the edge, so
// splits, joins and orientation changes must carry those curves along with the edge.
#include <memory>

#include "crossnet/network/CrossnetOptions.h"
#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/SurfaceManifold.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNBSpline;
class TCNCurve;

// The piece of the curve from AMin to AMax: within one segment that segment's piece; across
// segments the pieces joined one after the other with their knots following on. When AMax lies
// before AMin's segment only the piece of AMin's segment to its end is returned. The caller owns
// the result.
std::unique_ptr<TCNBSpline> CrossnetCurveSubCurve(TCNCurve& ACurve, const TCNBeadAddress& AMin,
                                                  const TCNBeadAddress& AMax);

class TCNEdge : public TCurveEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNEdge", &TCurveEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // No curve, no cached geometry, not Bezier-shaped.
  explicit TCNEdge(TManifold* AManifold);
  ~TCNEdge() override;

  // The geometry, then each fin's tangent indicators.
  void Draw(IGraphics& View) override;
  // End 0 points into the edge from Fin1, end 1 into the edge from Fin2 (other ends: zero).
  TMVector EndTangent(int AEnd) const override;
  // The manifold operation, then the fins exchange their tangent curves so that each face keeps
  // the tangent curve of its own side.
  void ReverseFaceOrientation() override;
  // The curve-edge part; from another network edge also flag, curve, beads and a copy of its
  // geometry.
  void Assign(const TEdge& AEdge) override;
  // A Bezier-shaped edge splits at the parameter of the nearest point of its geometry, any other
  // at the curve's bead nearest to APoint. An edge on no curve splits as a plain edge.
  TEdgeSubDivisionResult SubDivide(const TMVector& APoint) override;
  // Splits at the curve's point at ABead; the new edge runs from there to the old second end.
  TEdgeSubDivisionResult SubDivide(const TCNBeadAddress& ABead);
  // Bezier-shaped edges only: splits the cached cubic at T into the two edges' geometry.
  TEdgeSubDivisionResult SubDivide(double T);
  // Splits where the plane crosses the curve strictly inside the edge's bead range.
  TEdgeSubDivisionResult SubDivide(const TMPlane& APlane);
  // Joins the next edge of the same curve at AFin's end: the beads reach its far end and the
  // fins' tangent curves run over both pieces. Nothing changes when the join is refused.
  void JoinToNext(TFin* AFin) override;
  // The kernel curve of the cached geometry; nullptr while none has been built.
  TCurve* Curve() const override;
  using TCurveEdge::SetCurve;

  // The cached geometry, built on first use.
  TCNBSpline& Position() const;
  void RebuildPosition();
  // The first other edge at Fin1's (Fin2's) vertex that lies on the same curve; nullptr for an
  // edge on no curve.
  TCNEdge* LastCurveEdge() const;
  TCNEdge* NextCurveEdge() const;
  void DrawWithOptions(IGraphics& View, TCNSurfaceDrawOptions Options, double IndicatorLength);

  // Set these before the first use of Position: changing them does not discard the cache.
  bool BezierEdgeShape() const { return FBezierEdgeShape; }
  void SetBezierEdgeShape(bool Value) { FBezierEdgeShape = Value; }
  TCNCurve* CNCurve() const { return FCurve; }
  void SetCNCurve(TCNCurve* Value) { FCurve = Value; }
  const TCNBeadAddress& Bead1() const { return FBead1; }
  void SetBead1(const TCNBeadAddress& Value) { FBead1 = Value; }
  const TCNBeadAddress& Bead2() const { return FBead2; }
  void SetBead2(const TCNBeadAddress& Value) { FBead2 = Value; }

private:
  TCNEdge* CurveEdgeAt(const TFin* AFin) const;
  // Sets the new edge's curve, flag and beads after a split at ABead, with beads at segment
  // joints moved onto the side of the edge they bound.
  void TakeOverSplitBeads(TCNEdge* ANewEdge, const TCNBeadAddress& ABead, const TCNBeadAddress& AOldBead2);
  // Splits each fin's tangent curve at the share R of its range between the two edges.
  void SplitTangentCurves(TEdge* ANewEdge, double R);
  // The share of the chord from Fin1 at which APoint lies.
  double ChordRatio(const TMVector& APoint) const;

  bool FBezierEdgeShape = false;
  mutable std::unique_ptr<TCNBSpline> FBSpline;
  TCNCurve* FCurve = nullptr;
  TCNBeadAddress FBead1;
  TCNBeadAddress FBead2;
  // The curve's tangents at the two beads, as last evaluated, with what they were taken from:
  // surface generation asks for each many times.
  struct TEndTangents {
    uint64_t CurveSerialId = 0;
    uint64_t Revision = 0;
    TCNBeadAddress Beads[2];
    bool Known[2] = {false, false};
    TMVector Tangents[2];
  };
  mutable TEndTangents FEndTangents;
};

class TCNFin : public TFin {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNFin", &TFin::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // With an empty tangent curve.
  TCNFin(TManifold* AManifold, TEdge* AEdge);
  ~TCNFin() override;

  // Copies the tangent curve of another network fin.
  void Assign(const TFin& AFin) override;
  // The tangent indicators of length 1.
  void Draw(IGraphics& View) override;
  // The derivative of the edge's geometry at this fin's end, pointing into the edge, not
  // normalised; the chord vector when the geometry has fewer than two points.
  TMVector Derivative() const;
  TCNBSpline& TangentCurve() const { return *FTangentCurve; }
  // Draws at 101 stations along the edge: tangent indicators P + V L / 2, or normal indicators
  // P + L unit(unit(V) x unit(D)); nothing unless the tangent curve has two points or more.
  void DrawIndicators(IGraphics& View, double ALength, bool ANormals) const;

private:
  friend class TCNEdge;
  std::unique_ptr<TCNBSpline> FTangentCurve;
};

} // namespace hulvane
