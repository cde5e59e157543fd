#pragma once
// Cross-boundary tangents: along every manifold edge of a network curve, and on each side of it,
// the unit direction in which the surface leaves the curve into the face on that side. A
// generator works on one curve: it lists the curve's significant vertices (ends, junctions,
// kinks), classifies each, computes the directions on both sides at each, groups the vertices into
// segments over which the directions are interpolated, and spreads the interpolated field over
// the edges by their lengths. Side 1 is the side of the edges' first fins, side 2 of the second.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "crossnet/network/CrossnetBSpline.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNEdge;
class TManifold;
class TVertex;
class TCNCrossBoundaryTangent;

// P when it lies within ALimit (radians) of the ideal direction I, else I.
TMVector ChooseCrossTangent(const TMVector& I, const TMVector& P, double ALimit);

class TCNCrossBoundaryVertex {
public:
  // Classifies the vertex and computes its four directions (either edge may be nil at a curve end).
  TCNCrossBoundaryVertex(TCNEdge* ALastEdge, TVertex* AVertex, TCNEdge* ANextEdge,
                         TCNCrossBoundaryTangent* ACrossBoundaryTangent);

  bool Failed() const;
  void SetFailed(bool Value);
  bool Knuckled() const { return FKnuckled; }
  bool CrossKnuckled() const { return FCrossKnuckled; }
  bool InterpolationBreak() const { return FInterpolationBreak; }
  bool EndKnuckled() const { return FEndKnuckled; }
  bool Discontinuous() const { return FKnuckled || FCrossKnuckled; }
  bool Continuous() const { return !Discontinuous(); }
  const TMVector& VertexNormal() const { return FVertexNormal; }
  TCNEdge* LastEdge() const { return FLastEdge; }
  TCNEdge* NextEdge() const { return FNextEdge; }
  TVertex* Vertex() const { return FVertex; }
  const TMVector& Tangent1Last() const { return FTangent1Last; }
  const TMVector& Tangent1Next() const { return FTangent1Next; }
  const TMVector& Tangent2Last() const { return FTangent2Last; }
  const TMVector& Tangent2Next() const { return FTangent2Next; }
  const TMVector& Tangent1() const { return FTangent1Last; }
  const TMVector& Tangent2() const { return FTangent2Last; }
  // False only when both edges exist and nothing else meets the vertex on that side.
  bool HasEdgeOn1() const;
  bool HasEdgeOn2() const;

  // The tangent-plane normal on each side; at a side with no crossing edge a fatal message is
  // reported, the generator fails and the answer is zero.
  TMVector GetContinuousNormal1();
  TMVector GetContinuousNormal2();

  // Side-1 directions green, side-2 red, the vertex normal blue.
  void Draw(IGraphics& View);

private:
  TMVector CalculateVertexNormal() const;
  // The curve direction at the vertex.
  TMVector CurveDirection() const;
  // The neighbouring edges' fins standing on the vertex (nil where there is none).
  const class TFin* Neighbour1Last() const;
  const class TFin* Neighbour1Next() const;
  const class TFin* Neighbour2Last() const;
  const class TFin* Neighbour2Next() const;
  // The end neighbour leaves the vertex at 15 degrees or more to the curve.
  bool EndNeighbourSpansPlane(const class TFin* ANeighbour) const;
  TMVector EndFallbackNormal(const class TFin* ANeighbour) const;
  // The edge tangents met walking round the vertex on one side, between the curve's edges.
  std::vector<TMVector> SideTangents(int ASide) const;
  TMVector ContinuousNormal(int ASide);
  TMVector SmoothNormal() const;
  TMVector RibbonNormal() const;
  TMVector Oriented(const TMVector& N) const;
  void Report(const std::string& AText) const;
  void CheckSmoothTangentPlane(const TMVector& N);
  void CheckCrossKnuckledTangentPlane();
  void ComputeKnuckled();
  void ComputeCrossKnuckled();
  void ComputeContinuous();

  bool FKnuckled = false;
  // A joint of a body span with the rest of its curve: the slight turn there is no knuckle.
  bool FBodyJoint = false;
  bool FCrossKnuckled = false;
  bool FInterpolationBreak = false;
  bool FEndKnuckled = false;
  TMVector FVertexNormal;
  TCNCrossBoundaryTangent* FCrossBoundaryTangent;
  TCNEdge* FLastEdge;
  TCNEdge* FNextEdge;
  TVertex* FVertex;
  TMVector FTangent1Last, FTangent1Next;
  TMVector FTangent2Last, FTangent2Next;
  // The continuous normals of sides 1 and 2, computed once (their failures reported once).
  std::array<bool, 2> FNormalDone{};
  std::array<bool, 2> FNormalFailed{};
  // The side's normal at an end of the curve is the vertex normal: its neighbour runs on in line.
  std::array<bool, 2> FNormalInLine{};
  std::array<TMVector, 2> FNormal{};
};

enum TCNCrossBoundarySegmentType : uint8_t { stContinuous, stLeft, stRight };

class TCNCrossBoundarySegment {
public:
  TCNCrossBoundarySegment(TCNCrossBoundaryTangent* AOwner, TCNCrossBoundarySegmentType AType);

  TCNCrossBoundarySegmentType SegmentType() const { return FSegmentType; }
  int StartIndex() const { return FStartIndex; }
  int EndIndex() const { return FEndIndex; }
  void SetStartIndex(int Value) { FStartIndex = Value; }
  void SetEndIndex(int Value) { FEndIndex = Value; }
  int Count() const { return FEndIndex - FStartIndex + 1; }
  TCNCrossBoundaryVertex* GetVertex(int Index) const;
  TCNCrossBoundaryVertex* First() const { return GetVertex(0); }
  TCNCrossBoundaryVertex* Last() const { return GetVertex(Count() - 1); }
  TCNCurve* Curve() const;
  bool Failed() const;
  TCNBSpline* Tangent1() const { return FTangent1.get(); }
  TCNBSpline* Tangent2() const { return FTangent2.get(); }
  // Interpolates its side (or both) and hands the parts to the edges' fins.
  void Generate();

  TCNCrossBoundarySegment* FPrevious1 = nullptr;
  TCNCrossBoundarySegment* FPrevious2 = nullptr;
  TCNCrossBoundarySegment* FNext1 = nullptr;
  TCNCrossBoundarySegment* FNext2 = nullptr;

private:
  void GenerateSide(int ASide);

  TCNCrossBoundaryTangent* FCrossBoundaryTangent;
  TCNCrossBoundarySegmentType FSegmentType;
  int FStartIndex = -1;
  int FEndIndex = -1;
  std::unique_ptr<TCNBSpline> FTangent1;
  std::unique_ptr<TCNBSpline> FTangent2;
};

class TCNCrossBoundarySegments {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCNCrossBoundarySegment* GetSegment(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TCNCrossBoundarySegment* Add(std::unique_ptr<TCNCrossBoundarySegment> ASegment);
  void Clear() { FList.clear(); }
  // In order; stops after the first segment that leaves the owner failed.
  void Generate();

private:
  std::vector<std::unique_ptr<TCNCrossBoundarySegment>> FList;
};

class TCNCrossBoundaryTangent {
public:
  TCNCrossBoundaryTangent() = default;
  TCNCrossBoundaryTangent(const TCNCrossBoundaryTangent&) = delete;
  TCNCrossBoundaryTangent& operator=(const TCNCrossBoundaryTangent&) = delete;

  // Computes and stores the tangent curves of both fins of every edge of ACurve in AManifold.
  // ACurveEdges, when given, are the curve's edges in the manifold's order (see
  // CrossBoundaryEdgesByCurve), so that a caller going through every curve does not look through
  // the whole manifold for each.
  void Generate(TCNCurve* ACurve, TManifold& AManifold, bool AForceLinear, TTrackInfoEvent ATrackInfo,
                const std::vector<TCNEdge*>* ACurveEdges = nullptr);
  void Draw(IGraphics& View);

  bool Failed() const { return FFailed; }
  void SetFailed(bool Value) { FFailed = Value; }
  TCNCurve* Curve() const { return FCurve; }
  bool ForceLinear() const { return FForceLinear; }
  // When set (the default for new surfaces), the directions of a side of its own (beside a vertex
  // whose sides do not share a tangent plane) keep their lean along the curve along it where it
  // turns, instead of being blended as fixed vectors in space: blended so, the leans at the ends
  // of a curve that turns between them leave the tangent plane in between.
  bool CarryAlongCurve() const { return FCarryAlongCurve; }
  void SetCarryAlongCurve(bool Value) { FCarryAlongCurve = Value; }
  int Count() const { return static_cast<int>(FList.size()); }
  TCNCrossBoundaryVertex* GetVertex(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TCNCrossBoundarySegments& Segments() { return FSegments; }
  // An information message around APosition to the sink, when one is assigned.
  void Report(const std::string& AText, const TMVector& APosition) const;

private:
  friend class TCNCrossBoundarySegment;
  // Pass 0: both sides of an ordinary curve; 1 and 2: one side of a knuckle line.
  void BuildVertices(TCNEdge* AFirst, int APass, std::vector<TCNEdge*>& AWork);
  void FormSegments(int APass);
  void AddVertex(TCNEdge* ALast, TVertex* AVertex, TCNEdge* ANext);

  bool FFailed = false;
  std::vector<std::unique_ptr<TCNCrossBoundaryVertex>> FList;
  TCNCurve* FCurve = nullptr;
  TCNCrossBoundarySegments FSegments;
  bool FForceLinear = false;
  bool FCarryAlongCurve = false;
  TTrackInfoEvent FTrackInfo;
};

// The Crossnet edges of the manifold per curve, each curve's in the manifold's order.
std::unordered_map<const TCNCurve*, std::vector<TCNEdge*>> CrossBoundaryEdgesByCurve(TManifold& AManifold);
// Runs a generator over the curve; true when it failed.
bool GenerateCrossBoundaryTangents(TCNCurve* ACurve, TManifold& AManifold, bool AForceLinear,
                                   TTrackInfoEvent ATrackInfo, const std::vector<TCNEdge*>* ACurveEdges = nullptr,
                                   bool ACarryAlongCurve = false);
// Gives the edge straight tangent curves on both sides, from its neighbours at both ends.
void SetEdgeTangentCurves(TCNEdge& AEdge);

} // namespace hulvane
