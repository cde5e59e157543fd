#pragma once
// How far the inner curves of a transformation region may be driven. Each curve is sampled at
// fixed parameters (three a knot span, the curve's end point left out), and each sample may move
// only until it reaches a limiting face: a face of the curve's own bounding box limits the curve
// on that side when the curve rests on it at one of its segment ends (tangent to it, or meeting
// it at a corner); every other direction is limited by the box of the whole hull. A moved sample
// must also keep the next sample along the curve ahead of it, in the direction the two had
// before: a curve that turns back on itself inside its box is folded. Update returns the
// smallest remaining distance of any moved sample to its limiting face, negative once a face is
// passed or by how far a neighbour fell behind, and the largest double while nothing moves, so
// that a root search on it finds the largest admissible magnitude of the region.
#include <cstdint>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetPoints.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNCurves;

enum TCNCurveLimitsBoxLocal : uint8_t { blMinX, blMaxX, blMinY, blMaxY, blMinZ, blMaxZ };
using TCNCurveLimitsBoxLocals = TSmallSet<TCNCurveLimitsBoxLocal>;

// A sample of a curve: where it was when the limits were set up and where it is now.
class TCNCurveLimitPoint {
public:
  TCNCurveLimitPoint(TCNCurve* ACurve, const TCNBeadAddress& ABeadAddress);
  void Update();
  // The two positions differ by more than 1e-4 in some coordinate.
  bool Moved() const;

  TCNCurve* Curve() const { return FCurve; }
  const TCNBeadAddress& BeadAddress() const { return FBeadAddress; }
  const TMVector& OriginalPosition() const { return FOriginalPosition; }
  const TMVector& TransformedPosition() const { return FTransformedPosition; }

private:
  TCNCurve* FCurve;
  TCNBeadAddress FBeadAddress;
  TMVector FOriginalPosition;
  TMVector FTransformedPosition;
};

class TCNCurveLimit {
public:
  TCNCurveLimit(TCNCurve* ACurve, const TMaxMin& AMaxSize);
  TCNCurveLimit(const TCNCurveLimit&) = delete;
  TCNCurveLimit& operator=(const TCNCurveLimit&) = delete;

  // The smallest remaining distance of a moved sample to its limiting face, or the (negative)
  // distance by which the next sample fell behind it along their original direction; the
  // largest double when no sample moved.
  double Update();
  void Draw(IGraphics& View);

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNCurveLimitPoint* GetPoint(int Index) const;
  void Clear() { FList.clear(); }

  TCNCurve* Curve() const { return FCurve; }
  const TMPlane& Plane() const { return FPlane; }
  // The kind of the curve's plane; a zero normal counts as a transverse plane.
  TOrthogonalPlane PlaneKind() const;
  const TMaxMin& CurveSize() const { return FCurveSize; }
  const TMaxMin& MaxSize() const { return FMaxSize; }
  TCNCurveLimitsBoxLocals BoxLimits() const { return FBoxLimits; }

  // The end rules: a point P at the end of a segment with the tangent T there (AFixedTangent when
  // its state prescribes it) adds the faces of the curve's box that it rests on.
  void ClassifyEnd(const TMVector& P, const TMVector& T, bool AFixedTangent);

private:
  void SetUp();

  TCNCurve* FCurve;
  TMPlane FPlane;
  TMaxMin FCurveSize;
  TMaxMin FMaxSize;
  std::vector<std::unique_ptr<TCNCurveLimitPoint>> FList;
  TCNCurveLimitsBoxLocals FBoxLimits;
};

class TCNCurveLimits {
public:
  // One limit a curve of the list, in order, all in the same box.
  TCNCurveLimits(TCNCurves& ACurves, const TMaxMin& AMaxSize);
  TCNCurveLimits(const TCNCurveLimits&) = delete;
  TCNCurveLimits& operator=(const TCNCurveLimits&) = delete;

  // The smallest Update of the curve limits; the largest double without any.
  double Update();

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNCurveLimit* GetCurve(int Index) const;
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TCNCurveLimit>> FList;
};

} // namespace hulvane
