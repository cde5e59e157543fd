// Script access to Crossnet curves through their contract.
#include "script/kernel/CrossnetScripting.h"

#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

namespace {

// Adapts the curve to the shared point forms: they see only a count, an accessor and the wording
// for an empty curve. The accessor's callbacks hold references to the curve and its points, so
// they serve for this one command and must not be kept.
bool EvaluateCNCurvePoints(TCommand& ACommand, IScriptCNCurve& ACurve) {
  TCurvePoints points;
  points.Count = ACurve.Count();
  points.Point = [&ACurve](int AIndex) {
    IScriptCNPoint& point = ACurve.Point(AIndex);
    return TDesignatedPoint{
        point.Position(),
        [&point](TCommand& AMember) { return EvaluateCNPoint(AMember, point, false); },
        [&point](const TMVector& APosition) { point.SetPosition(APosition); }};
  };
  // The two spellings are what scripts have always been answered.
  points.EmptyMessage = [](bool AMember, bool AFirst) -> std::string {
    // Only a member of the first point gets the capital: "*.first.x" on an empty curve gives
    // "Crossnet Curve is empty", while "*.first", "*.last" and "*.last.x" give "Crossnet curve is
    // empty".
    return AMember && AFirst ? "Crossnet Curve is empty" : "Crossnet curve is empty";
  };
  points.MembersFirst = true;
  return EvaluateCurvePointForms(ACommand, points);
}

} // namespace

bool EvaluateCNPoint(TCommand& ACommand, IScriptCNPoint& APoint, bool AReadOnly) {
  return EvaluatePointMembers(ACommand, APoint.Position(), AReadOnly,
                              [&APoint](int AAxis, double AValue) {
                                // Each coordinate goes through its own setter, because a write
                                // past the contract would leave the network unaware of the move.
                                // Axis 0 is X, 1 is Y and anything else is Z.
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
      // The range is read from the knots, so they are brought up to date with the points first.
      bspline.CalcKnot();
      ACommand.Return(minimum ? bspline.MinT() : bspline.MaxT());
      return false;
    }
  // The member form is tried first and its result kept, since both forms share the range check and
  // the evaluation below; the second pattern is tested only if the first did not match.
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
  // A false result may mean a read, an error or no match at all, so Processed() decides whether
  // the later patterns still get their turn.
  const bool moved = EvaluateCNCurvePoints(ACommand, ACurve);
  if (ACommand.Processed())
    return moved;

  // A true result here says only that an edit pattern took the command. The edit may have been
  // refused, for example for a bad index, and then the curve has not changed.
  if (EvaluatePointEdits(
          ACommand,
          {ACurve.Count(), [&ACurve](const TMVector& P) { ACurve.Add(P); },
           [&ACurve](int I, const TMVector& P) { ACurve.Insert(I, P); },
           [&ACurve](int I) { ACurve.Delete(I); }}))
    return !ACommand.HasError();
  if (ACommand.Match("*.Clear", true)) {
    // Taken before Clear, because afterwards the count no longer tells whether there was anything
    // to remove. Clearing an empty curve still answers the command but reports no change.
    const bool hadPoints = ACurve.Count() > 0;
    ACurve.Clear();
    ACommand.Return();
    return hadPoints;
  }
  return false;
}

} // namespace hulvane
