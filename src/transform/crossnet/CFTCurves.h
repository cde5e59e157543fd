#pragma once
// The repair of plane-constrained curves after a transformation step. Once vertices, edges and
// faces have moved their points, a curve held in a plane (a section, a waterline, a buttock) no
// longer meets the curves it is tied to where its plane now crosses them. Every network curve that
// carries points of the topology gets a list of its points with their topology; the curves are
// ordered so that topology curves and the curves others depend on come first, and each
// plane-constrained curve is matched against the crossings of its plane with the curves before
// it: its points become beads at those crossings, references to node points, move, or go. The
// set is built afresh for every step and thrown away afterwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetPoints.h"
#include "crossnet/network/Manifold.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNPoint;
class TCFTPoint;
class TCFTCurve;
class TCFTCurves;
class TCFTCurvePoint;
class TCFTEdge;
class TCFTFace;

// Processing priority rises in this order.
enum TCFTCurveType : uint8_t { ctUnknown, ctSecondary, ctPrimary, ctTopology };

enum TCFTUpdateStateChange : uint8_t {
  rcBead,   // the point becomes a bead on Curve at Bead
  rcPoint,  // the point becomes a reference to the node point Point of Curve
  rcDelete, // the point leaves its curve
  rcUpdate  // the point keeps its relationships and moves to Position
};

// What is to become of one curve point. Nothing here is owned.
struct TCFTUpdateState {
  TCFTUpdateStateChange Change = rcBead;
  TMVector Position;
  TCFTCurvePoint* Point = nullptr;
  TCNBeadAddress Bead{0, 0};
  TCNCurve* Curve = nullptr;
  TManifoldObject* Topology = nullptr;

  void Assign(const TCFTUpdateState& AUpdateState) { *this = AUpdateState; }
  // The same link: the same change on the same curve and either the same node point, or a bead
  // on the same segment with parameters closer than 1e-4. Deleting and moving are never the same.
  bool SameState(const TCFTUpdateState& AUpdateState) const;
};

// One crossing of a plane with a curve's polyline, refined onto the curve.
struct TCFTCrossing {
  TMVector Position;
  TCNBeadAddress Bead;
};

// The crossings of the plane with the curve, in order along it.
std::vector<TCFTCrossing> CurveCrossings(TCNCurve& ACurve, const TMPlane& APlane);
// The lowest index of the smallest distance to APosition; -1 without crossings.
int NearestCrossing(const std::vector<TCFTCrossing>& ACrossings, const TMVector& APosition);

class TCFTCurvePoint {
public:
  TCFTCurvePoint() = default;
  TCFTCurvePoint(const TCFTCurvePoint&) = delete;
  TCFTCurvePoint& operator=(const TCFTCurvePoint&) = delete;

  void Assign(const TCFTCurvePoint& APoint);
  // The index of the network point in its curve; -1 without one.
  int Index() const;
  TMVector Position() const;
  TMVector TransformedPosition() const;
  TManifoldObject* Topology() const;
  // Made (zeroed) on first use.
  TCFTUpdateState& UpdateState();
  bool HasUpdateState() const { return FUpdateState != nullptr; }

  TCFTPoint* TopologyPoint() const { return FTopologyPoint; }
  TCNPoint* CurvePoint() const { return FCurvePoint; }
  const TCNBeadAddress& CurveBead() const { return FCurveBead; }

  // Which of the network point's links still holds against the plane: 1 it holds, 2 the
  // referenced curve still crosses near it, 0 neither. Raises unless the point is a curve
  // reference point.
  static int ValidateConnection(TCFTCurvePoint& APoint, const TMPlane& APlane);
  // Finds the edge of the face that the plane now crosses for a point at an end of its curve.
  void UpdateAlongFaceEdge(TCFTFace* AFace, const TMPlane& APlane);
  void CreateTopologyPoint();
  bool DeleteTopologyPoint(TCNCurve* AOwnCurve);

private:
  friend class TCFTCurve;
  TCFTPoint* FTopologyPoint = nullptr;
  TCNPoint* FCurvePoint = nullptr;
  TCNBeadAddress FCurveBead = NullBeadAddress;
  std::unique_ptr<TCFTUpdateState> FUpdateState;
  // A point of the curve beyond the hull's surface: it stays where it is.
  bool FFixed = false;
};

class TCFTCurve {
public:
  explicit TCFTCurve(TCNCurve* ACurve, TCFTCurves* ACurves = nullptr);
  TCFTCurve(const TCFTCurve&) = delete;
  TCFTCurve& operator=(const TCFTCurve&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTCurvePoint* GetPoint(int Index) const { return FList[static_cast<size_t>(Index)].get(); }
  TCFTCurvePoint* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TCFTCurvePoint* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  void Delete(int Index);
  void Clear() { FList.clear(); }
  void Reverse();
  // A point for the topology point: its own network point when it is on this curve, else the
  // first point of this curve at its place (1e-4); nothing when there is none.
  void Add(TCFTPoint* APoint);
  void Insert(int AIndex, TCFTPoint* ACFTPoint, TCNPoint* ACNPoint);
  // A point of the curve past the hull's surface, which stays where it is.
  void InsertFixed(int AIndex, TCNPoint* ACNPoint);
  // Appends a crossing (a point without network point).
  TCFTCurvePoint* AddCrossing();
  void SortIndex();
  // The constraint's plane through the constraining point where it now is; cached.
  TMPlane Plane();
  void ClearPlane() { FHasPlane = false; }
  void SortPosition();
  void RemoveDuplicateIntersections(const TMPlane& APlane);
  // The crossings of APlane with this curve, appended to ACurve.
  void Intersections(TCFTCurve& ACurve, const TMPlane& APlane);
  bool MergePoint(TCFTCurvePoint& AOwn, TCFTCurvePoint& ACrossing, const TMPlane& APlane);
  void Merge(TCFTCurve& ACurve);
  void UpdateCurvePoints();
  void CheckAndUpdateCurve(int Index);
  TManifoldObject* FindTopology(const TCNBeadAddress& AAddress);
  void Draw(IGraphics& View) const;
  void SaveToFile(const std::string& AFileName) const;

  TCFTCurveType CurveType() const { return FCurveType; }
  void SetCurveType(TCFTCurveType Value) { FCurveType = Value; }
  TCNCurve* CNCurve() const { return FCNCurve; }
  TCFTCurves* Curves() const { return FCurves; }
  void SetCurves(TCFTCurves* Value) { FCurves = Value; }

private:
  bool HasPlaneConstraint() const;
  void ApplyUpdate(int AIndex, TCFTCurvePoint& APoint);
  TManifold* Manifold() const;
  TCFTCurveType FCurveType = ctUnknown;
  TCFTCurves* FCurves = nullptr;
  std::vector<std::unique_ptr<TCFTCurvePoint>> FList;
  TCNCurve* FCNCurve;
  TMPlane FPlane;
  bool FHasPlane = false;
};

class TCFTCurves {
public:
  TCFTCurves() = default;
  TCFTCurves(const TCFTCurves&) = delete;
  TCFTCurves& operator=(const TCFTCurves&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCFTCurve* GetCurve(int Index) const { return FList[static_cast<size_t>(Index)].get(); }
  void Clear() { FList.clear(); }
  TCFTCurve* GetCurveByCNCurve(const TCNCurve* Val) const;
  void BuildCurvesFromTopology(TManifold& AManifold);
  void CheckAndUpdateCurves();
  void SaveToFile(const std::string& AFileName) const;
  TManifold* Manifold() const { return FManifold; }

private:
  void SortIndices();
  void OrderCurves();
  TCFTPoint* FindTopologyPoint(const TCNPoint* APoint) const;
  TManifold* FManifold = nullptr;
  std::vector<std::unique_ptr<TCFTCurve>> FList;
};

// The whole repair after a full step: the curves of the topology built, matched and dropped.
void RepairTransformedCurves(TManifold& AManifold);

} // namespace hulvane
