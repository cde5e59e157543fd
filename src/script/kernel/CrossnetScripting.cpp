// Script access to Crossnet curves through their contract.
#include "script/kernel/CrossnetScripting.h"

#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

namespace {

// The members of the point that the command designates, or the point's position (moved by an
// assignment of the format AAssignment).
bool CurvePoint(TCommand& ACommand, IScriptCNPoint& APoint, int AComponent, bool AMember,
                TCommandFormat AAssignment) {
  if (AMember)
    return EvaluateCNPoint(CommandFrom(ACommand, AComponent), APoint, false);
  if (ACommand.Format() == AAssignment) {
    APoint.SetPosition(ACommand.AssignedValue()->VectorValue());
    ACommand.Return();
    return true;
  }
  ACommand.Return(APoint.Position());
  return false;
}

bool EvaluateCNCurvePoints(TCommand& ACommand, IScriptCNCurve& ACurve) {
  const int32_t last = ACurve.Count() - 1;
  struct TIndexed {
    const char* Member;
    const char* Point;
    int Component;
    TCommandFormat Assignment;
  };
  static constexpr TIndexed Indexed[] = {
      {"*[i].{x|y|z|length}", "*[i]", 0, cfSingleEquals},
      {"*.points[i].{x|y|z|length}", "*.points[i]", 1, cfDotEquals}};
  // Both member forms are tried before both point forms.
  for (const bool member : {true, false})
    for (const TIndexed& form : Indexed) {
      if (member ? !ACommand.Match(form.Member, false)
                 : !ACommand.Match(form.Point, vtVector, true))
        continue;
      TCommandComponent& component = *ACommand.GetComponent(form.Component);
      if (!component.RangeCheck(int32_t{0}, last, 0))
        return false;
      return CurvePoint(ACommand, ACurve.Point(IntParameter(component)), form.Component, member,
                        form.Assignment);
    }
  struct TEnd {
    const char* Member;
    const char* Point;
    bool First;
  };
  static constexpr TEnd Ends[] = {{"*.first.{x|y|z|length}", "*.first", true},
                                  {"*.last.{x|y|z|length}", "*.last", false}};
  for (const TEnd& end : Ends) {
    const bool member = ACommand.Match(end.Member, false);
    if (!member && !ACommand.Match(end.Point, vtVector, true))
      continue;
    if (last < 0) {
      // The two spellings are what scripts have always been answered.
      ACommand.Error(member && end.First ? "Crossnet Curve is empty" : "Crossnet curve is empty");
      return false;
    }
    return CurvePoint(ACommand, ACurve.Point(end.First ? 0 : last), 1, member, cfDotEquals);
  }
  return false;
}

} // namespace

bool EvaluateCNPoint(TCommand& ACommand, IScriptCNPoint& APoint, bool AReadOnly) {
  return EvaluatePointMembers(ACommand, APoint.Position(), AReadOnly,
                              [&APoint](int AAxis, double AValue) {
                                if (AAxis == 0)
                                  APoint.SetX(AValue);
                                else if (AAxis == 1)
                                  APoint.SetY(AValue);
                                else
                                  APoint.SetZ(AValue);
                              });
}

bool EvaluateCNCurve(TCommand& ACommand, IScriptCNCurve& ACurve) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  if (ACommand.Count() == 1 && ACommand.Match("TCNCurve") == cmMatchAll) {
    ACommand.Return();
    return false;
  }
  if (ACommand.Match("*.Name", true)) {
    ACommand.Return(Quoted(ACurve.Name()));
    return false;
  }
  if (ACommand.Match("*.type", true)) {
    ACommand.Return(Quoted(ACurve.CurveClassName()));
    return false;
  }
  if (ACommand.Match("*.Count", true)) {
    ACommand.Return(static_cast<int32_t>(ACurve.Count()));
    return false;
  }
  TBSpline& bspline = ACurve.BSpline();
  for (const bool minimum : {true, false})
    if (ACommand.Match(minimum ? "*.MinT" : "*.MaxT", true)) {
      bspline.CalcKnot();
      ACommand.Return(minimum ? bspline.MinT() : bspline.MaxT());
      return false;
    }
  const bool ftMember = ACommand.Match("*.Ft(f).{x|y|z|length}", false);
  if (ftMember || ACommand.Match("*.Ft(f)", true)) {
    bspline.CalcKnot();
    TCommandComponent& member = *ACommand.GetComponent(1);
    if (!member.RangeCheck(bspline.MinT(), bspline.MaxT(), 0))
      return false;
    TMVector point = PointToVector(*bspline.Ft(FloatParameter(member)));
    if (ftMember)
      EvaluateVectorMember(point, CommandFrom(ACommand, 1), true);
    else
      ACommand.Return(point);
    return false;
  }
  if (EvaluateCoordinatePoints(ACommand, [&bspline](const TMPlane& APlane) {
        return BSplinePlaneIntersections(APlane, bspline);
      }))
    return false;
  const bool moved = EvaluateCNCurvePoints(ACommand, ACurve);
  if (ACommand.Processed())
    return moved;

  if (EvaluatePointEdits(
          ACommand,
          {ACurve.Count(), [&ACurve](const TMVector& P) { ACurve.Add(P); },
           [&ACurve](int I, const TMVector& P) { ACurve.Insert(I, P); },
           [&ACurve](int I) { ACurve.Delete(I); }}))
    return !ACommand.HasError();
  if (ACommand.Match("*.Clear", true)) {
    const bool hadPoints = ACurve.Count() > 0;
    ACurve.Clear();
    ACommand.Return();
    return hadPoints;
  }
  return false;
}

} // namespace hulvane
