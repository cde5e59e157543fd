#pragma once
// Free routines on constraint-driven curves and their B-splines, all working on control points:
// where a section leaves its flat of bottom or enters its flat of side (from the curvature of the
// control polygon, or as planes through straight runs), offsets in the girth plane, the move,
// scale, widen and stretch family a parametric hull applies when its parameters change, and the
// flat-tangent and volume control curves built from a flat curve and an end curve.
//
// A routine that would divide by a zero extent (a curve without height or breadth where it needs
// one) changes nothing rather than writing infinities into the curve.
#include <memory>

#include "foundation/ZtMaths.h"

namespace hulvane {

class TBSpline;
class TPolyline;
class TRPoint;
class TWeightBlend;
class TWiroCurve;

double PositivePart(double X);

// The plane through the longest straight run of control points below the first steep (> 45°)
// segment, seen in the Y-Z plane; the zero plane (normal 0, offset 0) when there is none.
TMPlane FlatOfBottomPlane(const TBSpline& ALine);
// The plane through the longest straight run from the last shallow point to the end; the "none"
// plane (normal 0, offset -1) when there is none, or when no segment is steeper than 45°.
TMPlane FlatOfSidePlane(const TBSpline& ALine);
// Whether Plane is the "none" plane of FlatOfSidePlane.
bool IsNonePlane(const TMPlane& APlane);

// Control-point indices where the curvature of the control polygon starts to build towards its
// peak, and where it has died away after it. Evenly spread curvature gives the last index (before)
// or 0 (after); a search without a candidate gives the peak's own index; an empty curve gives 0.
int BreakIndexBeforePeak(const TBSpline& ALine);
int BreakIndexAfterPeak(const TBSpline& ALine);

// The curve offset in the plane of X and girth (the girth measured with the part along Direction
// left out), from StartOffset at the first point to EndOffset at the last, with loops cut at their
// crossings. Writes the girth into R of ALine's points; the polyline's R holds the girth too.
std::unique_ptr<TPolyline> OffsetInGirthPlane(TBSpline& ALine, const TMVector& Direction,
                                              double StartOffset, double EndOffset);

// Helpers of the offset, in the plane of a point's X and R.
void GirthDifference(const TRPoint& A, const TRPoint& B, double& DX, double& DR);
void NormaliseGirthVector(double& DX, double& DR);
std::unique_ptr<TRPoint> GirthLineIntersection(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3,
                                               const TRPoint& P4);
bool GirthBoxesOverlap(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3, const TRPoint& P4);

void ShiftCurveX(TWiroCurve& ACurve, double DX);
void ScaleCurveX(TWiroCurve& ACurve, double Factor);
// Index -1 finds it with BreakIndexBeforePeak.
void WidenCurve(TWiroCurve& ACurve, int Index, double NewBreadth, double OldBreadth);
// Index -1 finds it with BreakIndexAfterPeak.
void StretchCurveAbove(TWiroCurve& ACurve, int Index, double NewHeight, double OldHeight);
void ShiftFromMinimumX(TWiroCurve& ACurve, double Target, double Reference);
void ShiftFromMaximumX(TWiroCurve& ACurve, double Target, double Reference);
void ShiftAboveMinimumX(TWiroCurve& ACurve, double Target, double Reference);
void ShiftAboveMaximumX(TWiroCurve& ACurve, double Target, double Reference);

// Mean distance between points of equal index; raises when the point counts differ.
double AverageDistanceBetweenPoints(const TWiroCurve& ACurve1, const TWiroCurve& ACurve2);

bool PointOnPlane(const TRPoint& APoint, const TMPlane& APlane);

void MakeFlatTangentControl(const TMVector& Direction, TWiroCurve& Flat, const TWiroCurve& EndCurve,
                            TWiroCurve& Control, double Percentage);
// The blend's end types and the indices s, e of the blend region on the end curve.
void SetVolumeBlendEnds(TWeightBlend& ABlend, const TWiroCurve& Flat, const TWiroCurve& EndCurve,
                        double ControlValue, int& StartIndex, int& EndIndex);
void MakeVolumeControl(const TWiroCurve& Flat, const TWiroCurve& EndCurve, TWiroCurve& Control,
                       double ControlValue);

} // namespace hulvane
