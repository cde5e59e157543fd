#pragma once
// The node class every curve of the network derives from. It owns the curve's points, a snapshot
// of them as they were at the last update, the evaluated display polyline and the ribbon tangent
// rule. Point edits go through it, so that the snapshot stays index for index in step with the
// points and the constraints, beads and point references of other curves hear of every insertion
// and removal. The evaluation by bead address is declared here and implemented by TCNCurve.
#include <memory>
#include <string>

#include "crossnet/network/CrossnetNode.h"
#include "crossnet/network/CrossnetPoints.h"
#include "foundation/ZtMaths.h"
#include "kernel/Curve.h"

namespace hulvane {

// The table's text; rtcTangentialToJunction has the empty text.
std::string RibbonTangentTypeToString(TCNRibbonTangentType AType);
// The first word the upper-cased text contains decides; the whole "TangentRibbon=..." line may
// be given. No hit gives rtcNone.
TCNRibbonTangentType StringToRibbonTangentType(const std::string& AText);

class TCNCurvePointIterator;

class TCNCurveRepresentation : public TCNNode {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveRepresentation", &TCNNode::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNCurveRepresentation();
  ~TCNCurveRepresentation() override;

  virtual void SetRibbonTangentType(TCNRibbonTangentType Value) { FRibbonTangentType = Value; }
  // A copy into the snapshot, an insertion message, Change.
  virtual void PointInserted(int Index, TCNPoint* APoint);
  // The snapshot point goes, a removal message (the point still in the list), Change.
  virtual void PointDeleted(int Index, TCNPoint* APoint);
  virtual void RangeBeadAddress(TCNBeadAddress& ABeadAddress) = 0;
  // Empties snapshot and points; no message, no change.
  virtual void Clear();
  // A plain point at the same position replaces the point there; no message.
  virtual void ResetPoint(int Index);
  // The evaluation by bead address; the base computes nothing.
  virtual TCNBeadAddress F(int Index);
  virtual TMVector F(const TCNBeadAddress& ABeadAddress);
  // The base raises: every concrete curve finds the nearest point itself.
  virtual TCNBeadAddress F(const TMVector& APoint);
  virtual TFrenetFrame Frenet(const TCNBeadAddress& ABeadAddress);
  virtual TCNRibbonTangent RibbonTangent(const TCNBeadAddress& ABeadAddress);

  // Name, polyline, points, snapshot and version.
  void Assign(TCNCurveRepresentation& ACurveRepresentation);
  int Count() const { return FPoints->Count(); }
  TCNPoint* GetPoint(int Index) const { return FPoints->GetPoint(Index); }
  TCNPoint* First() const { return FPoints->First(); }
  TCNPoint* Last() const { return FPoints->Last(); }
  TMaxMin Size() const { return FPoints->Size(); }
  TCNPoints& Points() { return *FPoints; }
  TCNPoints& UpdatePoints() { return *FUpdatePoints; }
  // Updates the node first when it is out of date.
  TPolyline& Representation();
  int Version() const { return FVersion; }
  void SetVersion(int Value) { FVersion = Value; }
  TCNRibbonTangentType RibbonTangentType() const { return FRibbonTangentType; }
  // A new iterator over the points; the caller owns it.
  std::unique_ptr<TCNCurvePointIterator> GetEnumerator();

  TCNPoint* Add(std::unique_ptr<TCNPoint> APoint);
  TCNPoint* Add(const TMVector& APoint);
  TCNPoint* Add(double X, double Y, double Z);
  TCNPoint* Insert(int Index, std::unique_ptr<TCNPoint> APoint);
  TCNPoint* Insert(int Index, const TMVector& APoint);
  TCNPoint* Insert(int Index, double X, double Y, double Z);
  void Delete(int Index);
  void Delete(TCNPoint* APoint);

  TCNSelectionQuery SelectionQuery() const;
  // The point separates segments.
  bool GetSegmentBreak(int Index) const;
  bool PointMovedSinceUpdate(int Index) const;
  void StoreUpdatePoints();
  // The crossing nearest APoint; the null address when there is none.
  TCNBeadAddress F(const TMPlane& APlane, const TMVector& APoint);
  // The first crossing along the curve.
  TCNBeadAddress F(const TMPlane& APlane);
  // The crossing with the coordinate plane through APoint, or else the nearest point.
  TCNBeadAddress F(const TMVector& APoint, TCoordComponent ADirection);
  // The curves that depend on this one, depth first; this curve itself is not drawn.
  void DrawDescendantCurves(IGraphics& View);

protected:
  std::unique_ptr<TCNPoints> FUpdatePoints;
  int FVersion = 0;
  std::unique_ptr<TCNPoints> FPoints;
  std::unique_ptr<TPolyline> FRepresentation;
  TCNRibbonTangentType FRibbonTangentType = rtcNone;

private:
  TCNBeadAddress PlaneCrossing(const TMPlane& APlane, const TMVector* APoint, double ATolerance);
};

// Walks the points of a curve: MoveNext, then Current.
class TCNCurvePointIterator {
public:
  explicit TCNCurvePointIterator(TCNCurveRepresentation& AList) : FList(AList) {}
  bool MoveNext() { return ++FIndex < FList.Count(); }
  TCNPoint* Current() const { return FList.GetPoint(FIndex); }

private:
  TCNCurveRepresentation& FList;
  int FIndex = -1;
};

} // namespace hulvane
