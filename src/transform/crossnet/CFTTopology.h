#pragma once
// The elements of a transformation topology: a manifold whose vertices are where topology curves
// meet (what the caller moves), whose edges are pieces of one network curve between two bead
// addresses carrying the curve points strictly inside them, and whose faces carry the points of
// the curves running inside them with an n-sided patch over their boundary, through which those
// points follow the boundary. A fin records how a translation passes along its edge while it
// spreads through the topology.
#include <cstdint>
#include <memory>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/Manifold.h"
#include "crossnet/surface/GregoryNPatch.h"
#include "transform/crossnet/CFTPoints.h"

namespace hulvane {

class TCNCurve;
class TCNPoint;
class TCFTPlane;

enum TCFTFinTransformationState : uint8_t { tsUntransformed, tsInputFin, tsOutputFin, tsNullOutputFin };
enum TCFTEdgeType : uint8_t { etFreeform, etStraight, etBlend };
enum TCFTEdgeshape : uint8_t { shStraight, shCurved };

class TCFTVertex : public TVertex {
public:
  static constexpr TClassDescriptor ClassInfo{"TCFTVertex", &TVertex::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCFTVertex(TManifold* AManifold);
  ~TCFTVertex() override;

  void Draw(IGraphics& View) override;
  // A transformation point for the network point unless one is already here.
  void Add(TCNPoint* APoint, const TCNBeadAddress& ABead);
  // The plane through the vertex normal to its normal, taken from the first curve of its edges
  // whose ribbon tangent is a direction, a plane normal or tangential to the curve.
  void IdentifyTangentPlane();
  // Raises "TCFTVertex.Translate - Reentrant transformation encounted" when already translated.
  void Translate(const TMVector& ATranslate);
  void ApplyTransformation();
  void AcceptTransformation();
  void UndoTransformation();
  // Every edge at the vertex on the host curve of one of its beads takes the bead's current
  // address at this end.
  void UpdateBeadEdges();

  TCFTPoints& Points() { return *FPoints; }
  TCFTPlanes& Planes() { return *FPlanes; }
  const TMPlane& TangentPlane() const { return FTangentPlane; }
  bool HasTangentPlane() const { return FHasTangentPlane; }
  const TMVector& OriginalPosition() const { return FOriginalPosition; }
  const TMVector& Translation() const { return FTranslation; }
  bool Transformed() const { return FTransformed; }

private:
  std::unique_ptr<TCFTPoints> FPoints;
  std::unique_ptr<TCFTPlanes> FPlanes;
  TMPlane FTangentPlane;
  bool FHasTangentPlane = false;
  TMVector FOriginalPosition;
  TMVector FTranslation;
  bool FTransformed = false;
};

class TCFTFin : public TFin {
public:
  static constexpr TClassDescriptor ClassInfo{"TCFTFin", &TFin::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  using TFin::TFin;

  void Reset();
  TCFTFinTransformationState TransformationState() const { return FTransformationState; }
  void SetTransformationState(TCFTFinTransformationState Value) { FTransformationState = Value; }
  const TMVector& OutputTranslation() const { return FOutputTranslation; }
  void SetOutputTranslation(const TMVector& Value) { FOutputTranslation = Value; }

private:
  TCFTFinTransformationState FTransformationState = tsUntransformed;
  TMVector FOutputTranslation;
};

class TCFTEdge : public TEdge {
public:
  static constexpr TClassDescriptor ClassInfo{"TCFTEdge", &TEdge::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCFTEdge(TManifold* AManifold);
  ~TCFTEdge() override;

  void Draw(IGraphics& View) override;
  // The base assignment, then curve, beads and a copy of the geometry of a network edge or of
  // another transformation edge.
  void Assign(const TEdge& AEdge) override;
  // Joins the next edge at AFin's vertex, which must lie on the same curve (raises "TCFTEdge.
  // JoinToNext - Can only join to an edge on the same curve"): the far bead and the joined
  // geometry are taken over.
  void JoinToNext(TFin* AFin) override;

  // Its two faces differ in their boundary flag, or its curve has exactly two points.
  bool TopologyEdge() const;
  // The first other edge on the same curve at the first (last) fin's vertex.
  TCFTEdge* LastCurveEdge() const;
  TCFTEdge* NextCurveEdge() const;
  void Add(TCNPoint* APoint, const TCNBeadAddress& ABead);
  // Whether the edge's geometry (the transformed one when there is one) crosses the plane,
  // sampled five times per Greville span; a sample on the plane is no crossing by itself.
  bool IntersectsPlane(const TMPlane& APlane);
  // The edge type from its segment's control points and the shape from its own.
  void IdentifyEdgeDetails();
  // Every translatable inner point blends from the first vertex's translation to the second's by
  // h = 2s^3 - 3s^2 + 1 of its share s of the parameter range.
  void TransformEdge();
  // Failures of single points go to the console; the other points still move.
  void ApplyTransformation();
  void AcceptTransformation();
  void UndoTransformation();
  void ResetTransformation();
  // The transformed geometry: the piece of the curve between the two beads.
  void CalcTransformedEdge();

  TCFTEdgeType EdgeType() const { return FEdgeType; }
  void SetEdgeType(TCFTEdgeType Value) { FEdgeType = Value; }
  TCFTEdgeshape Shape() const { return FShape; }
  TCNBSpline& Position() const { return *FPosition; }
  TCNBSpline* TransformedPosition() const { return FTransformedPosition.get(); }
  TCNCurve* CNCurve() const { return FCurve; }
  void SetCNCurve(TCNCurve* Value) { FCurve = Value; }
  TCFTPoints& Points() { return *FPoints; }
  const TCNBeadAddress& Bead1() const { return FBead1; }
  void SetBead1(const TCNBeadAddress& Value) { FBead1 = Value; }
  const TCNBeadAddress& Bead2() const { return FBead2; }
  void SetBead2(const TCNBeadAddress& Value) { FBead2 = Value; }
  TCFTFin* CFTFin1() const { return static_cast<TCFTFin*>(Fin1()); }
  TCFTFin* CFTFin2() const { return static_cast<TCFTFin*>(Fin2()); }
  TCFTVertex* Vertex1() const { return static_cast<TCFTVertex*>(Fin1()->Vertex()); }
  TCFTVertex* Vertex2() const { return static_cast<TCFTVertex*>(Fin2()->Vertex()); }

private:
  TCFTEdge* CurveEdgeAt(const TFin* AFin) const;
  TCFTEdgeType FEdgeType = etFreeform;
  TCFTEdgeshape FShape = shStraight;
  std::unique_ptr<TCNBSpline> FPosition;
  std::unique_ptr<TCNBSpline> FTransformedPosition;
  TCNCurve* FCurve = nullptr;
  std::unique_ptr<TCFTPoints> FPoints;
  TCNBeadAddress FBead1 = NullBeadAddress;
  TCNBeadAddress FBead2 = NullBeadAddress;
};

class TCFTFace : public TFace {
public:
  static constexpr TClassDescriptor ClassInfo{"TCFTFace", &TFace::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TCFTFace(TManifold* AManifold);
  ~TCFTFace() override;

  void Draw(IGraphics& View) override;
  // Not a boundary face and holding at least one point.
  bool Transformable() const;
  void Transform(double ATransformation) { FTransformation = ATransformation; }
  void ApplyTransformation();
  void UndoTransformation();
  void AcceptTransformation();
  void GenerateInitialPatch();
  void GenerateTransformedPatch();
  // The translatable points follow the moved boundary through the patches, and a region magnitude
  // pushes them along the patch normal.
  void TransformFace();
  // The patch over the face's boundary pieces; nullptr for a face that is not transformable.
  std::unique_ptr<TGregoryNPatch> BuildPatch();
  // The fin's edge and the next fin's edge lie on one curve and meet with no knuckle between.
  static bool CanJoinToNext(TFin* AFin);

  TCFTPoints& Points() { return *FPoints; }
  TCNCurves& Curves() { return FCurves; }
  TGregoryNPatch* Patch() const { return FPatch.get(); }
  TGregoryNPatch* TransformedPatch() const { return FTransformedPatch.get(); }
  TCFTPlane* Plane() const { return FPlane; }
  void SetPlane(TCFTPlane* Value) { FPlane = Value; }
  double Transformation() const { return FTransformation; }

private:
  void FillRegionInfo(TGregoryNPatch& APatch);
  std::unique_ptr<TCFTPoints> FPoints;
  TCNCurves FCurves;
  std::unique_ptr<TGregoryNPatch> FPatch;
  std::unique_ptr<TGregoryNPatch> FTransformedPatch;
  TCFTPlane* FPlane = nullptr;
  double FTransformation = 0;
};

// A vertex set kept in ascending order of identity without duplicates.
class TSortedVertices : public TVertices {
public:
  static constexpr TClassDescriptor ClassInfo{"TSortedVertices", &TVertices::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  TSortedVertices() : TVertices(nullptr) {}
  void Add(TVertex* AObject) override;
  bool Has(const TVertex* AObject) const;
};

// The piece of the curve between two addresses, the curve brought up to date first. The caller
// owns it.
std::unique_ptr<TCNBSpline> EdgeBoundaryCurve(TCNCurve& ACurve, const TCNBeadAddress& ABead1,
                                              const TCNBeadAddress& ABead2);

// The console line of a failure inside a step that goes on.
void ReportTransformationFailure(const std::string& AWhere, const std::string& AMessage);

} // namespace hulvane
