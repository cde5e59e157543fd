#pragma once
// The bulbous bow of a Crossnet monohull: its neck (the bulb root, the most aft point of the stem
// between the bulb and the upper stem), its tip (the most forward point of the bulb) and the
// forefoot (where the flat of bottom meets the stem). The length transformation stretches the
// bulb forward of its neck to a new length; the area transformation scales its breadth so that
// the hull section at the root, below the root's height, takes a new area. Both move the curve
// points of a node collection directly and update the curves.
#include <string>

#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TBSpline;
class TCNCurve;
class TCNNodes;
class TCNMonohullTopology;
class THullRepresentation;

// The objective functions of the one-dimensional minimiser on a stem's B-spline.
class TBulbStemSearch {
public:
  explicit TBulbStemSearch(TBSpline& ABSpline) : FBSpline(ABSpline) {}
  // X of the curve point at T.
  double Minima(double T) const;
  // Its negation, whose minimum is the curve's most forward point.
  double Maxima(double T) const;

private:
  TBSpline& FBSpline;
};

// The bulb's root and tip on a stem B-spline, searched forward of AXMid by the sign changes of
// dX/dt between samples (the start of the range, then the start, thirds and end of every knot
// interval) and refined by Brent's minimisation. The root and tip are written even on failure;
// true when exactly one of each was found.
bool SearchBulb(TBSpline& AStem, double AXMid, TMVector& ARoot, TMVector& ATip);

// The X about which the bulb is stretched at height AZ: on the line from the forefoot through the
// root, so that the neck itself stays put; the root's X when both lie at the same height.
double BulbHingeX(const TMVector& ARoot, const TMVector& AForefoot, double AZ);

// The search shared by both transformations: the stem curve that carries the bulb, the bulb
// and the forefoot.
class TCNBulbFeatures {
public:
  bool Valid() const { return FValid; }
  const TMVector& BulbRoot() const { return FBulbRoot; }
  const TMVector& BulbTip() const { return FBulbTip; }
  const TMVector& Forefoot() const { return FForefoot; }
  double XMid() const { return FXMid; }
  TCNCurve* StemCurve() const { return FStemCurve; }

protected:
  TCNBulbFeatures(TCNNodes* ANodes, TCNMonohullTopology* ATopology) : FNodes(ANodes), FTopology(ATopology) {}
  // Stem curve, bulb and forefoot; FValid when all three were found.
  void Search();
  // True for points forward of the neck and of the line from the forefoot to the root: the bulb.
  bool InBulb(const TMVector& APoint) const;
  // Every curve point of the nodes in the bulb goes through the function; then every curve is
  // updated. The curves do not drag their neighbours elastically meanwhile.
  void MoveBulbPoints(const TTransformationFunction& AImage);
  void UpdateCurves();

  bool FValid = false;
  TMVector FBulbRoot, FBulbTip, FForefoot;
  TCNNodes* FNodes;
  TCNMonohullTopology* FTopology;
  double FXMid = 0;
  TCNCurve* FStemCurve = nullptr;
};

class TCNBulbLengthTransformation : public TCNBulbFeatures {
public:
  TCNBulbLengthTransformation(TCNNodes* ANodes, TCNMonohullTopology* AMonohullTopology);
  void Update();
  // Stretches the bulb forward of its neck until its length is ANewBulbLength (within 1e-4, at
  // most 31 rounds, one console line a round); nothing when not valid. Raises when the bulb is
  // lost on the way.
  void Change(double ANewBulbLength);
  void Draw(IGraphics& View);
  double BulbLength() const { return FBulbLength; }
  double LastBulbLength() const { return FLastBulbLength; }

private:
  double FBulbLength = 0;
  double FLastBulbLength = 0;
};

class TCNBulbAreaTransformation : public TCNBulbFeatures {
public:
  TCNBulbAreaTransformation(TCNNodes* ANodes, TCNMonohullTopology* AMonohullTopology,
                            THullRepresentation* ARepresentation);
  void Update();
  // Scales the breadth of the bulb by the ratio of the areas; nothing when not valid. Raises
  // when the area last measured or set is 0 (no breadth to scale) or the target is negative.
  void Change(double ANewBulbArea);
  double BulbArea() const { return FBulbArea; }
  double BulbAreaCoefficient() const { return FBulbAreaCoefficent; }
  double BulbAreaLast() const { return FBulbAreaLast; }

private:
  void MeasureArea();
  double FBulbArea = 0;
  double FBulbAreaCoefficent = 0;
  double FBulbAreaLast = 0;
  THullRepresentation* FRepresentation;
};

} // namespace hulvane
