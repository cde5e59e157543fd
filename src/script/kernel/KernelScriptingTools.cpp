/*
 * Answers script commands on kernel objects by trying text patterns on the command in a fixed
 * order. The routine whose pattern fits reads the parameters, then gives the command a result or
 * an error, or calls a function object through which the caller's own data is read or changed.
 * Curve points go through stages: MatchIndexedPointForm picks the form, the index is
 * range-checked, and EvaluateDesignatedPoint answers or moves the point. A failed match can itself
 * settle a command, so several routines ask Processed() before going on. The boolean result means
 * "changed" in some routines and "command taken" in others.
 */
#include "script/kernel/KernelScriptingTools.h"

namespace hulvane::kernelscripting {

// An empty name is returned as it is, since substr(1) on it would throw.
std::string ShortClassName(const TObject& AObject) {
  const std::string name = AObject.ClassName();
  return name.empty() ? name : name.substr(1);
}

std::string Quoted(const std::string& AText) { return "\"" + AText + "\""; }

double FloatParameter(const TCommandComponent& AComponent, int AIndex) {
  return AComponent.Parameters().GetVariable(AIndex)->FloatValue();
}

int32_t IntParameter(const TCommandComponent& AComponent, int AIndex) {
  return AComponent.Parameters().GetVariable(AIndex)->IntValue();
}

TMVector VectorParameters(const TCommandComponent& AComponent, int AFirst) {
  return {FloatParameter(AComponent, AFirst), FloatParameter(AComponent, AFirst + 1),
          FloatParameter(AComponent, AFirst + 2)};
}

// Index 0 stands for the whole command, so ACommand itself is returned and no component is asked
// for.
TCommand& CommandFrom(TCommand& ACommand, int AIndex) {
  return AIndex == 0 ? ACommand : ACommand.GetComponent(AIndex)->Command();
}

bool EvaluatePointMembers(TCommand& ACommand, const TMVector& APosition, bool AReadOnly,
                          const std::function<void(int, double)>& ASetCoordinate) {
  static constexpr const char* Coordinates[] = {"*.x", "*.y", "*.z"};
  // A command that is already settled must not get a second answer or error.
  if (ACommand.Processed())
    return false;
  if (ACommand.Format() == cfDotEquals) {
    if (!AReadOnly)
      for (int axis = 0; axis < 3; ++axis) {
        if (ACommand.Match(Coordinates[axis], vtFloat, true)) {
          ASetCoordinate(axis, ACommand.AssignedValue()->FloatValue());
          ACommand.Return();
          return true;
        }
        // Without this stop the loop would try the remaining coordinates and raise the general
        // error on a command that is already settled.
        if (ACommand.Processed())
          return false; // a value of the wrong type
      }
    // Assignments to a read-only point end here, and so do those to anything but a coordinate,
    // "*.length" included: it is computed from the position and has no setter.
    ACommand.Error("Invalid parameter or assignment");
    return false;
  }
  for (int axis = 0; axis < 3; ++axis)
    if (ACommand.Match(Coordinates[axis]) == cmMatchAll) {
      ACommand.Return(axis == 0 ? APosition.X : axis == 1 ? APosition.Y : APosition.Z);
      return false;
    }
  if (ACommand.Match("*.length") == cmMatchAll) {
    ACommand.Return(APosition.Length());
    return false;
  }
  ACommand.Error("Invalid parameter or assignment");
  return false;
}

bool EvaluateDesignatedPoint(TCommand& ACommand, int AComponent, bool AMember,
                             TCommandFormat AAssignment, const TDesignatedPoint& APoint) {
  if (AMember)
    return APoint.EvaluateMembers(CommandFrom(ACommand, AComponent));
  // The caller passes the assignment format because it differs by form: "*[i]" is assigned with
  // cfSingleEquals, "*.points[i]" with cfDotEquals. A command in another format is answered as a
  // read.
  if (ACommand.Format() == AAssignment) {
    APoint.Assign(ACommand.AssignedValue()->VectorValue());
    ACommand.Return();
    return true;
  }
  ACommand.Return(APoint.Position);
  return false;
}

// For forms A and B the default order is A with member, A as point, B with member, B as point;
// AMembersFirst makes it A and B with members, then A and B as points. The result points into
// AForms, so that array must outlive it, and AMember is written only on a match.
const TIndexedPointForm* MatchIndexedPointForm(TCommand& ACommand,
                                               std::span<const TIndexedPointForm> AForms,
                                               bool AMembersFirst, bool& AMember) {
  const auto matches = [&ACommand](const TIndexedPointForm& AForm, bool AWithMember) {
    return AWithMember ? ACommand.Match(AForm.Member, false)
                       : ACommand.Match(AForm.Point, vtVector, true);
  };
  if (AMembersFirst) {
    for (const bool member : {true, false})
      for (const TIndexedPointForm& form : AForms)
        if (matches(form, member)) {
          AMember = member;
          return &form;
        }
  } else {
    for (const TIndexedPointForm& form : AForms)
      for (const bool member : {true, false})
        if (matches(form, member)) {
          AMember = member;
          return &form;
        }
  }
  return nullptr;
}

bool EvaluateCurvePointForms(TCommand& ACommand, const TCurvePoints& APoints) {
  // Without points this is -1, and the range 0..-1 admits no index.
  const int32_t last = APoints.Count - 1;
  static constexpr TIndexedPointForm Indexed[] = {
      {"*[i].{x|y|z|length}", "*[i]", 0, cfSingleEquals},
      {"*.points[i].{x|y|z|length}", "*.points[i]", 1, cfDotEquals}};
  bool indexedMember = false;
  if (const TIndexedPointForm* form =
          MatchIndexedPointForm(ACommand, Indexed, APoints.MembersFirst, indexedMember)) {
    TCommandComponent& component = *ACommand.GetComponent(form->Component);
    // The && keeps APoints.Point from being called with an index that failed the check; such a
    // command yields false because nothing changed.
    return component.RangeCheck(int32_t{0}, last, 0) &&
           EvaluateDesignatedPoint(ACommand, form->Component, indexedMember, form->Assignment,
                                   APoints.Point(IntParameter(component)));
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
    // Tested after the match, so the error about an empty curve goes only to commands that ask for
    // an end. With one point both ends are index 0.
    if (last < 0) {
      ACommand.Error(APoints.EmptyMessage(member, end.First));
      return false;
    }
    return EvaluateDesignatedPoint(ACommand, 1, member, cfDotEquals,
                                   APoints.Point(end.First ? 0 : last));
  }
  return false;
}

TMPlane CoordinatePlane(int AAxis, double AValue) {
  // Indexed by the axis at right angles to the plane: axis 0 picks opYZ, so AValue is a position
  // along X.
  static constexpr TOrthogonalPlane Planes[] = {opYZ, opZX, opXY};
  return MPlane(Planes[AAxis], AValue);
}

bool EvaluateCoordinatePoints(TCommand& ACommand, const TPlaneCrossings& ACrossings) {
  struct TPattern {
    const char* Member;
    const char* Point;
  };
  static constexpr TPattern Patterns[] = {{"*.Fx(f).{x|y|z|length}", "*.Fx(f)"},
                                          {"*.Fy(f).{x|y|z|length}", "*.Fy(f)"},
                                          {"*.Fz(f).{x|y|z|length}", "*.Fz(f)"}};
  for (int axis = 0; axis < 3; ++axis) {
    const bool member = ACommand.Match(Patterns[axis].Member, false);
    if (!member && !ACommand.Match(Patterns[axis].Point, true)) {
      // The point pattern can settle the command without matching; it then counts as taken and the
      // other axes are not tried.
      if (ACommand.Processed())
        return true;
      continue;
    }
    // The loop's axis chooses the plane: "*.Fy(2.5)" matches at axis 1 and cuts the curve with Y =
    // 2.5.
    const std::unique_ptr<TPolyline> crossings =
        ACrossings(CoordinatePlane(axis, FloatParameter(*ACommand.GetComponent(1))));
    // A null result counts as no crossing. The member branch below can pass an empty setter
    // because its read-only flag keeps EvaluatePointMembers from calling it.
    const int count = crossings ? crossings->Count() : 0;
    if (count == 0)
      ACommand.Error("No intersection found in curve");
    else if (count > 1)
      ACommand.Error("More than one intersection found in curve");
    else if (member)
      EvaluatePointMembers(CommandFrom(ACommand, 1), PointToVector(*crossings->GetPoint(0)), true,
                           {});
    else
      ACommand.Return(PointToVector(*crossings->GetPoint(0)));
    return true;
  }
  return false;
}

bool EvaluatePointEdits(TCommand& ACommand, const TPointEdits& AEdits) {
  // Which pattern matched is remembered, as it decides how the parameters are read: one vector, or
  // three numbers starting at parameter 0.
  const bool addVector = ACommand.Match("*.Add(v)", false);
  if (addVector || ACommand.Match("*.Add(fff)", true)) {
    const TCommandComponent& member = *ACommand.GetComponent(1);
    AEdits.Add(addVector ? member.Parameters().GetVariable(0)->VectorValue()
                         : VectorParameters(member, 0));
    ACommand.Return();
    return true;
  }
  const bool insertVector = ACommand.Match("*.Insert(iv)", false);
  if (insertVector || ACommand.Match("*.Insert(ifff)", true)) {
    TCommandComponent& member = *ACommand.GetComponent(1);
    // Beyond Count the point would leave a gap.
    if (!member.RangeCheck(int32_t{0}, static_cast<int32_t>(AEdits.Count), 0))
      return true;
    // Parameter 0 is the index, so the point starts at parameter 1: "*.Insert(2, 1.5, 0, 4)" puts
    // (1.5, 0, 4) at index 2.
    AEdits.Insert(IntParameter(member), insertVector
                                            ? member.Parameters().GetVariable(1)->VectorValue()
                                            : VectorParameters(member, 1));
    ACommand.Return();
    return true;
  }
  if (ACommand.Match("*.Delete(i)", true)) {
    TCommandComponent& member = *ACommand.GetComponent(1);
    // With four points the valid indices are 0..3, one fewer than for Insert. A rejected index
    // still returns true, because the command was taken.
    if (!member.RangeCheck(int32_t{0}, static_cast<int32_t>(AEdits.Count - 1), 0))
      return true;
    AEdits.Delete(IntParameter(member));
    ACommand.Return();
    return true;
  }
  return false;
}

bool EvaluateTransform(TCommand& ACommand, const std::function<void(const TMMatrix&)>& ATransform) {
  if (!ACommand.Match("*.Transform(m)", true))
    return false;
  ATransform(ACommand.GetComponent(1)->Parameters().GetVariable(0)->MatrixValue());
  ACommand.Return();
  return true;
}

bool EvaluateList(TCommand& ACommand, const TObject& AList, const TListAccess& AAccess) {
  // The count is tested before GetComponent(0) is dereferenced below.
  if (ACommand.Processed() || ACommand.Count() == 0)
    return false;
  TCommandComponent& first = *ACommand.GetComponent(0);
  // Parameters on the first component, as in list[2].type, address a member, so the list must not
  // answer with its own type or count.
  const bool plainFirst = first.Parameters().Count() == 0;
  if (plainFirst && ACommand.Match("*.type", true)) {
    ACommand.Return(Quoted(AList.ClassName()));
    return false;
  }
  if (plainFirst && ACommand.Match("*.Count", true)) {
    ACommand.Return(static_cast<int32_t>(AAccess.Count));
    return false;
  }
  if (ACommand.Processed())
    return false;
  const int32_t last = AAccess.Count - 1;
  // An index with nothing after it is not handled here. The member gets the whole command, in
  // which component 0 already stands for that member.
  if (ACommand.Count() >= 2 && first.Match("*[i]") == cmMatchAll) {
    if (!first.RangeCheck(int32_t{0}, last, 0))
      return false;
    return AAccess.EvaluateMember(ACommand, IntParameter(first));
  }
  const std::string members = std::string(AAccess.MembersName) + "[i]";
  // List.Polylines[1].Length has three components. The member is handed the command from
  // Polylines[1] on, so it again finds itself at component 0, as in the "*[i]" form.
  if (ACommand.Count() > 2 && ACommand.GetComponent(1)->Match(members) == cmMatchAll) {
    TCommandComponent& member = *ACommand.GetComponent(1);
    if (!member.RangeCheck(int32_t{0}, last, 0))
      return false;
    return AAccess.EvaluateMember(member.Command(), IntParameter(member));
  }
  if (ACommand.Match("*.Delete(i)", true)) {
    TCommandComponent& member = *ACommand.GetComponent(1);
    if (!member.RangeCheck(int32_t{0}, last, 0))
      return false;
    AAccess.Delete(IntParameter(member));
    ACommand.Return();
    return true;
  }
  if (EvaluateTransform(ACommand, AAccess.Transform))
    return true;
  return false;
}

} // namespace hulvane::kernelscripting
