#pragma once
// Finds the places where two curves of a network surface come close to each other without being
// connected in the network: usually a curve end that was meant to be attached to another curve
// but is not. The surface entity runs the check after every regeneration and draws a star at
// each place found.
#include <memory>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNSurface;

// One near miss: the pair of curves, the midpoint of their closest pair of polyline points and
// the squared distance between those points.
class TCNTopologyErrorLocation : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTopologyErrorLocation", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNTopologyErrorLocation(TCNCurve* ACurve1, TCNCurve* ACurve2, const TMVector& APosition, double ADistance)
      : FCurve1(ACurve1), FCurve2(ACurve2), FPosition(APosition), FDistance(ADistance) {}

  TCNCurve* Curve1() const { return FCurve1; }
  TCNCurve* Curve2() const { return FCurve2; }
  const TMVector& Position() const { return FPosition; }
  double Distance() const { return FDistance; }

private:
  TCNCurve* FCurve1;
  TCNCurve* FCurve2;
  TMVector FPosition;
  double FDistance;
};

class TCNTopologyErrors : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNTopologyErrors", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0..Count - 1.
  TCNTopologyErrorLocation* GetError(int Index) const;
  double Tolerance() const { return FTolerance; }

  // Forgets the last result and checks every pair of the surface's curves, in reference order.
  // The tolerance is compared with the squared distance of the closest points.
  void Check(TCNSurface& ASurface, double ATolerance);
  // A star marker at each location; the caller sets the line colour and width.
  void Draw(IGraphics& View);
  void ClearLocations() { FList.clear(); }
  void AddLocation(std::unique_ptr<TCNTopologyErrorLocation> AItem) { FList.push_back(std::move(AItem)); }

  // A is attached to B: A depends on B through a point on B (a bead or a vertex reference, also
  // one whose chain of followed vertices passes through B or ends on B); or both follow, through
  // their chains, the same vertex of a third curve. Chains of any length count: where four or
  // more curves meet, each snapped onto the one before, the first and the last are still joined.
  static bool CurvesConnected(TCNCurve* A, TCNCurve* B);
  // Appends a location when the unconnected pair comes closer than the tolerance allows.
  void CheckCurvePair(TCNCurve* A, TCNCurve* B);

private:
  std::vector<std::unique_ptr<TCNTopologyErrorLocation>> FList;
  double FTolerance = 0;
};

} // namespace hulvane
