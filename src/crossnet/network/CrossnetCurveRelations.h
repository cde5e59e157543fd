#pragma once
// Questions about curves of the network that lofting, section writers and the hull generators all
// need answered the same way: which curves meet at a point, whether a curve passes through a
// point, whether two curves are tied together, whether a curve is straight and in which plane it
// lies. A straight curve lies in many planes; for it a plane is chosen that stays clear of the
// directions of the curves attached to it, using a few excluded angle intervals.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNCurve;
class TCNCurveRepresentation;
class TCNCurves;
class TCNPoint;

void CollectCurvesAtPoint(TCNPoint* APoint, TCNCurves& ACurves);
bool CurvePassesThroughPoint(TCNCurveRepresentation* ACurve, TCNPoint* APoint);
bool CurvesAreConnected(TCNCurveRepresentation* ACurve1, TCNCurveRepresentation* ACurve2);
// ALine runs from the first to the last point with a unit direction.
bool StraightCurveLine(TCNCurveRepresentation* ACurve, TMVectorLine& ALine);
bool IsStraightCurve(TCNCurveRepresentation* ACurve);
bool GetCurvePlane(TCNCurve* ACurve, TMPlane& APlane);
bool GetStraightCurvePlane(TCNCurve* ACurve, TMPlane& APlane);

// ar180: angles modulo pi, kept in [0, pi]; ar360: modulo 2 pi, kept in [-pi, pi].
enum TAngleExclusionRange : uint8_t { ar180, ar360 };

// MinAngle < MaxAngle holds the angles between them; otherwise the interval wraps and holds the
// angles >= MinAngle or <= MaxAngle.
struct TAngleExclusion {
  double MinAngle = 0;
  double MaxAngle = 0;
};

class TAngleExclusions : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TAngleExclusions", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TAngleExclusions(double ATolerance, TAngleExclusionRange ARange) : FRange(ARange), FTolerance(ATolerance) {}
  ~TAngleExclusions() override { Clear(); }

  int Count() const { return static_cast<int>(FList.size()); }
  TAngleExclusion GetExclusion(int Index) const;
  // The interval of the tolerance about AAngle, merged with the exclusions it overlaps.
  void Add(double AAngle);
  void Clear() { FList.clear(); }
  bool Contains(double AAngle) const;
  bool ContainsWithTolerance(double AAngle) const;
  // The middle of the widest gap between the exclusions; 0 without exclusions.
  double OptimalAngle() const;
  double Normalise(double AAngle) const;

private:
  TAngleExclusionRange FRange;
  double FTolerance;
  std::vector<std::unique_ptr<TAngleExclusion>> FList;
};

} // namespace hulvane
