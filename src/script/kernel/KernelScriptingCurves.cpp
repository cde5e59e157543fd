// Script access to points, curves, polylines and B-splines.
#include "script/kernel/KernelScripting.h"

#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolylineAlgorithms.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

namespace {

// Raising the order adds control points; a curve's points and order together stay within the
// size of a basis, so that a script cannot ask for a curve without end.
constexpr int32_t MaximumPointsAndOrder = 499;

// The parameter range as Ft uses it. A B-spline's knots follow its points. A polyline whose
// points all carry the same parameter (as added points do) is first parameterised 0 to 1 along its
// length, as Ft would do: otherwise its range would read [0, 0] until the first evaluation.
void PrepareParameterRange(TCurve& ACurve) {
  if (auto* bspline = dynamic_cast<TBSpline*>(&ACurve)) {
    bspline->CalcKnot();
  } else if (auto* polyline = dynamic_cast<TPolyline*>(&ACurve)) {
    polyline->EnsureParameterised();
  }
}

std::string EmptyMessage(const TCurve& ACurve) { return ShortClassName(ACurve) + "is empty"; }

// The point at the parameter of the command's second component, which must lie in the range;
// nullptr after an error.
std::unique_ptr<TRPoint> PointAtParameter(TCommand& ACommand, TCurve& ACurve) {
  PrepareParameterRange(ACurve);
  TCommandComponent& member = *ACommand.GetComponent(1);
  if (!member.RangeCheck(ACurve.MinT(), ACurve.MaxT(), 0))
    return nullptr;
  if (std::unique_ptr<TRPoint> point = ACurve.Ft(FloatParameter(member)))
    return point;
  // A curve whose range is a single value has no segment to interpolate on: its point there is
  // its first point.
  if (ACurve.Count() == 0) {
    ACommand.Error(EmptyMessage(ACurve));
    return nullptr;
  }
  return ACurve.GetPoint(0)->Copy();
}

std::unique_ptr<TPolyline> PlaneCrossings(TCurve& ACurve, const TMPlane& APlane) {
  if (auto* bspline = dynamic_cast<TBSpline*>(&ACurve))
    return BSplinePlaneIntersections(APlane, *bspline);
  return CurvePlaneIntersections(APlane, ACurve);
}

// "*[i]" and "*.points[i]" with and without a member, then "*.first" and "*.last".
bool EvaluateCurvePoints(TCommand& ACommand, TCurve& ACurve) {
  TCurvePoints points;
  points.Count = ACurve.Count();
  points.Point = [&ACurve](int AIndex) {
    TRPoint& point = *ACurve.GetPoint(AIndex);
    return TDesignatedPoint{
        PointToVector(point),
        [&point](TCommand& AMember) { return EvaluatePoint(AMember, point, false); },
        [&point](const TMVector& APosition) { point.Assign(APosition); }};
  };
  points.EmptyMessage = [&ACurve](bool, bool) { return EmptyMessage(ACurve); };
  return EvaluateCurvePointForms(ACommand, points);
}

} // namespace

bool EvaluatePoint(TCommand& ACommand, TRPoint& APoint, bool AReadOnly) {
  return EvaluatePointMembers(ACommand, PointToVector(APoint), AReadOnly,
                              [&APoint](int AAxis, double AValue) {
                                (AAxis == 0 ? APoint.X : AAxis == 1 ? APoint.Y : APoint.Z) = AValue;
                              });
}

bool EvaluateCurve(TCommand& ACommand, TCurve& ACurve) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  if (ACommand.Count() == 1 && ACommand.Match(ShortClassName(ACurve)) == cmMatchAll) {
    ACommand.Return();
    return false;
  }
  if (ACommand.Match("*.type", true)) {
    ACommand.Return(Quoted(ACurve.ClassName()));
    return false;
  }
  if (ACommand.Match("*.Count", true)) {
    ACommand.Return(static_cast<int32_t>(ACurve.Count()));
    return false;
  }
  for (const bool minimum : {true, false})
    if (ACommand.Match(minimum ? "*.MinT" : "*.MaxT", true)) {
      PrepareParameterRange(ACurve);
      ACommand.Return(minimum ? ACurve.MinT() : ACurve.MaxT());
      return false;
    }
  if (ACommand.Match("*.Ft(f).{x|y|z|length}", false)) {
    if (std::unique_ptr<TRPoint> point = PointAtParameter(ACommand, ACurve))
      EvaluatePoint(CommandFrom(ACommand, 1), *point, true);
    return false;
  }
  if (ACommand.Match("*.Ft(f)", true)) {
    if (std::unique_ptr<TRPoint> point = PointAtParameter(ACommand, ACurve))
      ACommand.Return(PointToVector(*point));
    return false;
  }
  if (EvaluateCoordinatePoints(ACommand, [&ACurve](const TMPlane& APlane) {
        return PlaneCrossings(ACurve, APlane);
      }))
    return false;
  return EvaluateCurvePoints(ACommand, ACurve);
}

bool EvaluatePolylineEdit(TCommand& ACommand, TPolyline& APolyline) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  if (ACommand.Count() == 1 && ACommand.Match(ShortClassName(APolyline)) == cmMatchAll) {
    ACommand.Return();
    return false;
  }
  if (ACommand.Match("*.Length", true)) {
    ACommand.Return(APolyline.Length());
    return false;
  }
  if (EvaluatePointEdits(
          ACommand,
          {APolyline.Count(), [&APolyline](const TMVector& P) { APolyline.Add(P); },
           [&APolyline](int I, const TMVector& P) { APolyline.Insert(I, P); },
           [&APolyline](int I) { APolyline.Delete(I); }}))
    return !ACommand.HasError();
  if (EvaluateTransform(ACommand, [&APolyline](const TMMatrix& AMatrix) { APolyline.Transform(AMatrix); }))
    return true;
  if (ACommand.Match("*.Clear", true)) {
    const bool hadPoints = APolyline.Count() > 0;
    APolyline.Clear();
    ACommand.Return();
    return hadPoints;
  }
  return EvaluateCurve(ACommand, APolyline);
}

bool EvaluateBSpline(TCommand& ACommand, TBSpline& ABSpline) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  if (ACommand.Match("*.Order", vtInteger, true)) {
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(static_cast<int32_t>(ABSpline.Order()));
      return false;
    }
    if (!ACommand.RangeCheck(int32_t{2}, static_cast<int32_t>(ABSpline.Count()),
                             *ACommand.AssignedValue()))
      return false;
    ABSpline.SetOrder(ACommand.AssignedValue()->IntValue());
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Knot", true)) {
    ABSpline.CalcKnot();
    ACommand.Return(ABSpline.KnotAsString());
    return true;
  }
  if (ACommand.Match("*.InsertKnot(f)", true)) {
    ABSpline.CalcKnot();
    TCommandComponent& member = *ACommand.GetComponent(1);
    if (!member.RangeCheck(ABSpline.MinT(), ABSpline.MaxT(), 0))
      return false;
    ABSpline.InsertKnot(FloatParameter(member));
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.RaiseOrder(i)", true)) {
    ABSpline.CalcKnot();
    TCommandComponent& member = *ACommand.GetComponent(1);
    const int32_t order = IntParameter(member);
    if (order <= ABSpline.Order()) {
      ACommand.Error(ShortClassName(ABSpline) +
                     ".RaiseDegree() - New order must greater than current order");
      return false;
    }
    if (!member.RangeCheck(static_cast<int32_t>(ABSpline.Order() + 1),
                           MaximumPointsAndOrder - static_cast<int32_t>(ABSpline.Count()), 0))
      return false;
    ABSpline.Assign(*BSplineRaiseDegree(ABSpline, order));
    ACommand.Return();
    return true;
  }
  if (EvaluateCoordinatePoints(ACommand, [&ABSpline](const TMPlane& APlane) {
        return BSplinePlaneIntersections(APlane, ABSpline);
      }))
    return false;
  return EvaluatePolylineEdit(ACommand, ABSpline);
}

} // namespace hulvane
