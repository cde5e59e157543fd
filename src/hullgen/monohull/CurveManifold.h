#pragma once
// The hull generator's manifold of its network curves: built from the curves that shape the hull
// (each curve cut into edges at the places where it meets the others, dangling pieces pruned,
// faces found), then refined by inserting further curves into the faces they cross. Both rest on
// a curve's vertex points: the places along it where it meets other curves, as bead addresses in
// increasing order with their positions.
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetPoints.h"
#include "foundation/InterfacedObject.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNCurve;
class TCNCurveVertexPoints;
class TCNNodes;
class TManifold;
class TVertex;

class TCNCurveVertexPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveVertexPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The position is the curve's point at the address, computed once here.
  TCNCurveVertexPoint(const TCNBeadAddress& ABeadAddress, TCNCurveVertexPoints* ACurveVertexPoints);

  const TCNBeadAddress& BeadAddress() const { return FBeadAddress; }
  const TMVector& Position() const { return FPosition; }
  TVertex* Vertex() const { return FVertex; }
  void SetVertex(TVertex* Value) { FVertex = Value; }
  // Where an edge starting here begins: the address, except that the very end of a segment other
  // than the last becomes the start of the next segment.
  TCNBeadAddress LowBeadAddress() const;
  // Where an edge ending here ends: the address, except that the very start of a segment other
  // than the first becomes the end of the previous segment.
  TCNBeadAddress HighBeadAddress() const;

private:
  TCNCurveVertexPoints* FCurveVertexPoints;
  TCNBeadAddress FBeadAddress;
  TMVector FPosition;
  TVertex* FVertex = nullptr;
};

// Strictly increasing by bead address; a repeated address is ignored.
class TCNCurveVertexPoints : public TDummyInterfacedObject, public IBeadCollector {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveVertexPoints", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNCurveVertexPoints(TCNCurve* ACurve) : FCurve(ACurve) {}
  ~TCNCurveVertexPoints() override;
  TCNCurveVertexPoints(const TCNCurveVertexPoints&) = delete;
  TCNCurveVertexPoints& operator=(const TCNCurveVertexPoints&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCNCurveVertexPoint* GetPoint(int Index) const;
  TCNCurveVertexPoint* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCNCurveVertexPoint* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  TCNCurve* Curve() const { return FCurve; }

  void Add(int ASegmentIndex, double AParameter) override;
  // Raises "Not Supposed to get here" when the search meets a state an ordered list cannot have.
  void Add(const TCNBeadAddress& ABeadAddress) override;

private:
  std::vector<std::unique_ptr<TCNCurveVertexPoint>> FList;
  TCNCurve* FCurve;
};

// The curve nodes among ACurves added piece by piece, dangling pieces pruned, faces generated.
// False with fewer than three edges left or when the face generation reports a fault.
bool BuildCurveManifold(TCNNodes& ACurves, TManifold& AManifold);
// Joins consecutive vertex points of ACurve (found against AWorkingCurves) by edges, merging
// vertices within 0.005.
void AddCurveToManifold(TCNCurve& ACurve, TCNNodes& AWorkingCurves, TManifold& AManifold);
// Removes vertices with one edge (and that edge) until none is left, and vertices without edges.
void PruneManifold(TManifold& AManifold);
// Splits the faces the curve crosses between its vertex points that lie on manifold vertices (within
// 0.005). False when the first point lies on no vertex or two consecutive vertices do not share
// exactly one interior face (a face not marked boundary whose loop holds both, on either side of
// their edges); the manifold keeps what was added before. ACurves is not used.
bool InsertCurveIntoManifold(TCNCurve& ACurve, TCNNodes* ACurves, TManifold& AManifold);

} // namespace hulvane
