// Script access to surfaces, point meshes and B-spline surfaces.
#include "script/kernel/KernelScripting.h"

#include "kernel/BSplineSurface.h"
#include "kernel/BSplineSurfaceRefinement.h"
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane {

using namespace kernelscripting;

namespace {

// A grid made by a script keeps to a size that can be materialised and drawn: at most this many
// points in each direction.
constexpr int32_t MaximumGridCount = 1000;
// Raising an order adds rows; a direction's points and order together stay within the size of a
// basis.
constexpr int32_t MaximumNetPointsAndOrder = 499;

// A B-spline surface's knots follow its net before its ranges are read or it is evaluated.
void PrepareParameterRanges(TSurface& ASurface) {
  // Callers may hold a plain mesh or a B-spline surface as a TSurface, so the actual type is
  // tested here; any other surface is left as it is.
  if (auto* bspline = dynamic_cast<TBSplineSurface*>(&ASurface))
    bspline->CalcKnots();
}

// "*[ii]" and "*.points[ii]", each with a member first.
bool EvaluateMeshPoints(TCommand& ACommand, TMesh& AMesh) {
  // The number is the position of the component that carries the indices: 0 when they follow the
  // object's name directly, 1 when they follow "points". The last entry is the assignment sign
  // that form accepts for a whole point.
  static constexpr TIndexedPointForm Indexed[] = {
      {"*[ii].{x|y|z|length}", "*[ii]", 0, cfSingleEquals},
      {"*.points[ii].{x|y|z|length}", "*.points[ii]", 1, cfDotEquals}};
  bool member = false;
  const TIndexedPointForm* form = MatchIndexedPointForm(ACommand, Indexed, false, member);
  // Neither form matched, so the command stays unprocessed and the caller goes on to its next
  // patterns.
  if (!form)
    return false;
  TCommandComponent& component = *ACommand.GetComponent(form->Component);
  // The first index runs along U and the second along V: a net of 4 by 3 points takes 0 to 3 and 0
  // to 2. An empty mesh gives the range 0 to -1, which no index meets, so no point is looked up.
  if (!component.RangeCheck(int32_t{0}, static_cast<int32_t>(AMesh.NumU() - 1), 0) ||
      !component.RangeCheck(int32_t{0}, static_cast<int32_t>(AMesh.NumV() - 1), 1))
    return false;
  const int i = IntParameter(component, 0), j = IntParameter(component, 1);
  // The current position is passed by value for reading, while both callbacks fetch the mesh's own
  // point, so that a write changes the mesh and not a copy.
  return EvaluateDesignatedPoint(
      ACommand, form->Component, member, form->Assignment,
      {AMesh.VectorAt(i, j),
       [&AMesh, i, j](TCommand& AMember) {
         return EvaluatePoint(AMember, *AMesh.GetPoint(i, j), false);
       },
       [&AMesh, i, j](const TMVector& APosition) { AMesh.GetPoint(i, j)->Assign(APosition); }});
}

} // namespace

// Last routine of the surface chain: what it does not match stays unprocessed. It returns false on
// every path because it only reads points and ranges.
bool EvaluateSurface(TCommand& ACommand, TSurface& ASurface) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  if (ACommand.Match("*.type", true)) {
    ACommand.Return(Quoted(ASurface.ClassName()));
    return false;
  }
  static constexpr const char* Ranges[] = {"*.MinU", "*.MinV", "*.MaxU", "*.MaxV"};
  for (int r = 0; r < 4; ++r)
    if (ACommand.Match(Ranges[r], true)) {
      PrepareParameterRanges(ASurface);
      // The order must follow Ranges, as r indexes both: r = 2 is "*.MaxU" and picks MaxU().
      const double values[] = {ASurface.MinU(), ASurface.MinV(), ASurface.MaxU(),
                               ASurface.MaxV()};
      ACommand.Return(values[r]);
      return false;
    }
  const bool member = ACommand.Match("*.F(ff).{x|y|z|length}", false);
  if (member || ACommand.Match("*.F(ff)", true)) {
    // Must come before the range checks as well as the evaluation, since both depend on the knots
    // of a B-spline surface.
    PrepareParameterRanges(ASurface);
    TCommandComponent& parameters = *ACommand.GetComponent(1);
    if (!parameters.RangeCheck(ASurface.MinU(), ASurface.MaxU(), 0) ||
        !parameters.RangeCheck(ASurface.MinV(), ASurface.MaxV(), 1))
      return false;
    // The point is a local value, so its members are answered read-only; an assignment to it could
    // not reach the surface.
    TMVector point = ASurface.Fuv(FloatParameter(parameters, 0), FloatParameter(parameters, 1));
    if (member)
      EvaluateVectorMember(point, CommandFrom(ACommand, 1), true);
    else
      ACommand.Return(point);
    return false;
  }
  return false;
}

bool EvaluateMesh(TCommand& ACommand, TMesh& AMesh) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  if (ACommand.Match("*.DefineGrid(ii)", true)) {
    TCommandComponent& counts = *ACommand.GetComponent(1);
    // Both counts are checked before Clear, so a refused size leaves the existing grid untouched.
    // Zero is accepted in either direction.
    if (!counts.RangeCheck(int32_t{0}, MaximumGridCount, 0) ||
        !counts.RangeCheck(int32_t{0}, MaximumGridCount, 1))
      return false;
    AMesh.Clear();
    AMesh.DefineSurface(IntParameter(counts, 0), IntParameter(counts, 1));
    ACommand.Return();
    return true;
  }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.CountU" : "*.CountV", true)) {
      ACommand.Return(static_cast<int32_t>(u ? AMesh.NumU() : AMesh.NumV()));
      return false;
    }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.AddU" : "*.AddV", true)) {
      u ? AMesh.AddU() : AMesh.AddV();
      ACommand.Return();
      return true;
    }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.InsertU(i)" : "*.InsertV(i)", true)) {
      // A row goes between two existing ones; an index without a row before and after it
      // inserts nothing.
      const int before = AMesh.NumU() * AMesh.NumV();
      const int index = IntParameter(*ACommand.GetComponent(1));
      u ? AMesh.InsertU(index, 0.5) : AMesh.InsertV(index, 0.5);
      ACommand.Return();
      // The size tells whether a row went in: a 4 by 3 mesh holds 12 points, and 15 after a row is
      // inserted in U. An index that inserts nothing leaves 12, and the caller hears of no change.
      return AMesh.NumU() * AMesh.NumV() != before;
    }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.DeleteU(i)" : "*.DeleteV(i)", true)) {
      TCommandComponent& member = *ACommand.GetComponent(1);
      // With 4 rows the index runs from 0 to 3; without rows the upper end is -1 and every index
      // is refused.
      if (!member.RangeCheck(int32_t{0}, static_cast<int32_t>((u ? AMesh.NumU() : AMesh.NumV()) - 1),
                             0))
        return false;
      u ? AMesh.RemoveU(IntParameter(member)) : AMesh.RemoveV(IntParameter(member));
      ACommand.Return();
      return true;
    }
  // As false also stands for a read or an error, Processed() tells whether the command was taken.
  // Only an unprocessed one goes on to the transform and the general surface members.
  const bool moved = EvaluateMeshPoints(ACommand, AMesh);
  if (ACommand.Processed())
    return moved;
  if (EvaluateTransform(ACommand, [&AMesh](const TMMatrix& AMatrix) { AMesh.Transform(AMatrix); }))
    return true;
  return EvaluateSurface(ACommand, AMesh);
}

// Tests the patterns that need orders and knots, then hands the rest to the mesh routine, which in
// turn ends in the general surface routine. Each level returns the change flag of the next
// unaltered.
bool EvaluateBSplineSurface(TCommand& ACommand, TBSplineSurface& ASurface) {
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.OrderU" : "*.OrderV", vtInteger, true)) {
      if (ACommand.Format() != cfDotEquals) {
        ACommand.Return(static_cast<int32_t>(u ? ASurface.OrderU() : ASurface.OrderV()));
        return false;
      }
      const int32_t count = u ? ASurface.NumU() : ASurface.NumV();
      if (!ACommand.RangeCheck(int32_t{2}, count - 1, *ACommand.AssignedValue()))
        return false;
      const int32_t order = ACommand.AssignedValue()->IntValue();
      u ? ASurface.SetOrderU(order) : ASurface.SetOrderV(order);
      ACommand.Return();
      return true;
    }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.KnotU" : "*.KnotV", true)) {
      // The text is built from the knots, so they are recalculated first. Reading them is not an
      // edit, hence the false below.
      ASurface.CalcKnots();
      ACommand.Return(u ? ASurface.KnotUAsString() : ASurface.KnotVAsString());
      return false;
    }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.InsertKnotU(f)" : "*.InsertKnotV(f)", true)) {
      // The permitted range comes from the knots, so it would be out of date if read before this
      // call.
      ASurface.CalcKnots();
      TCommandComponent& member = *ACommand.GetComponent(1);
      if (!(u ? member.RangeCheck(ASurface.MinU(), ASurface.MaxU(), 0)
              : member.RangeCheck(ASurface.MinV(), ASurface.MaxV(), 0)))
        return false;
      u ? ASurface.InsertKnotU(FloatParameter(member)) : ASurface.InsertKnotV(FloatParameter(member));
      ACommand.Return();
      return true;
    }
  for (const bool u : {true, false})
    if (ACommand.Match(u ? "*.RaiseOrderU(i)" : "*.RaiseOrderV(i)", true)) {
      ASurface.CalcKnots();
      TCommandComponent& member = *ACommand.GetComponent(1);
      const int32_t order = IntParameter(member);
      const int32_t current = u ? ASurface.OrderU() : ASurface.OrderV();
      // Tested ahead of the range check so that an order that is not higher gets its own message:
      // asking for 4 on a surface of order 4 ends here.
      if (order <= current) {
        ACommand.Error(ShortClassName(ASurface) + (u ? ".RaiseDegreeU()" : ".RaiseDegreeV()") +
                       " - New order must greater than current order");
        return false;
      }
      const int32_t count = u ? ASurface.NumU() : ASurface.NumV();
      // The upper limit shrinks as the net grows: with 10 points in the direction and order 4, the
      // new order may be 5 to 489.
      if (!member.RangeCheck(current + 1, MaximumNetPointsAndOrder - count, 0))
        return false;
      // The raised surface is a separate result that is assigned back into ASurface, so the
      // caller's reference goes on naming the same object.
      ASurface.Assign(u ? *BSplineSurfaceRaiseDegreeU(ASurface, order)
                        : *BSplineSurfaceRaiseDegreeV(ASurface, order));
      ACommand.Return();
      return true;
    }
  return EvaluateMesh(ACommand, ASurface);
}

} // namespace hulvane
