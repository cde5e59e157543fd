#pragma once
// Helpers shared by the script access routines of kernel objects; not for use outside them.
#include "kernel/Curve.h"
#include "script/Parser.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace hulvane::kernelscripting {

// The class name without its first letter ("Polyline" for TPolyline): the name a command of one
// component uses for the object, and the prefix of some messages.
std::string ShortClassName(const TObject& AObject);
// The text between two double-quote characters, as "*.type" answers it.
std::string Quoted(const std::string& AText);

// The parameter of a component as a number, an integer index.
double FloatParameter(const TCommandComponent& AComponent, int AIndex = 0);
int32_t IntParameter(const TCommandComponent& AComponent, int AIndex = 0);

// Three number parameters from AFirst on as a vector.
TMVector VectorParameters(const TCommandComponent& AComponent, int AFirst);

// The components of a command from AIndex on, as a command of their own.
TCommand& CommandFrom(TCommand& ACommand, int AIndex);

// Answers "*.x", "*.y", "*.z" (the coordinate) and "*.length" (the distance from the origin) of
// a point at APosition. An assignment of a number to "*.x", "*.y" or "*.z" goes to ASetCoordinate
// (0, 1 or 2) unless AReadOnly; anything else is "Invalid parameter or assignment". True only
// when a coordinate was assigned.
bool EvaluatePointMembers(TCommand& ACommand, const TMVector& APosition, bool AReadOnly,
                          const std::function<void(int, double)>& ASetCoordinate);

// A stored point as a command designates it: its position, the routine that answers its members
// (handed the command from the point's component on) and the routine that moves it.
struct TDesignatedPoint {
  TMVector Position;
  std::function<bool(TCommand&)> EvaluateMembers;
  std::function<void(const TMVector&)> Assign;
};

// The point at component AComponent of the command: its members when AMember, otherwise the
// point as a vector, moved when the command has the format AAssignment. True only when the point
// changed.
bool EvaluateDesignatedPoint(TCommand& ACommand, int AComponent, bool AMember,
                             TCommandFormat AAssignment, const TDesignatedPoint& APoint);

// A point form with indices: its pattern with a member, its pattern as a point, the component
// that carries the indices and the format that assigns the point.
struct TIndexedPointForm {
  const char* Member;
  const char* Point;
  int Component;
  TCommandFormat Assignment;
};

// The first of the forms that the command matches, with AMember telling whether it matched with
// its member; nullptr for none. Each form is tried with its member, then as a point, or with
// AMembersFirst all forms with their members before all as points.
const TIndexedPointForm* MatchIndexedPointForm(TCommand& ACommand,
                                               std::span<const TIndexedPointForm> AForms,
                                               bool AMembersFirst, bool& AMember);

// The points of a curve: "*[i]" and "*.points[i]" with an index in 0..Count - 1, then "*.first"
// and "*.last", each also with a member "{x|y|z|length}". True only when a point changed.
struct TCurvePoints {
  int Count = 0;
  std::function<TDesignatedPoint(int)> Point;
  // The error of "*.first" or "*.last" (AFirst) with or without a member (AMember) when the curve
  // has no points.
  std::function<std::string(bool AMember, bool AFirst)> EmptyMessage;
  // Both member forms of "*[i]" and "*.points[i]" are tried before both point forms, rather than
  // each form with its member first.
  bool MembersFirst = false;
};
bool EvaluateCurvePointForms(TCommand& ACommand, const TCurvePoints& APoints);

// The plane X = AValue (AAxis 0), Y = AValue (1) or Z = AValue (2).
TMPlane CoordinatePlane(int AAxis, double AValue);

// The crossings of a curve with a plane (nullptr or an empty polyline when there are none).
using TPlaneCrossings = std::function<std::unique_ptr<TPolyline>(const TMPlane&)>;

// "*.Fx(f).{x|y|z|length}", "*.Fx(f)" and the same for Fy and Fz: the one point where the curve
// crosses the plane of that coordinate, its read-only member or the point as a vector. No crossing
// is the error "No intersection found in curve", several "More than one intersection found in
// curve". True when one of the patterns took the command.
bool EvaluateCoordinatePoints(TCommand& ACommand, const TPlaneCrossings& ACrossings);

// Editing the points of a curve: "*.Add(v)" (quiet), "*.Add(fff)", "*.Insert(iv)" (quiet),
// "*.Insert(ifff)" with an index in 0..Count (Count appends) and "*.Delete(i)" with an index in
// 0..Count - 1. True when one of them took the command (which then changed the points, unless
// an index was out of range).
struct TPointEdits {
  int Count = 0;
  std::function<void(const TMVector&)> Add;
  std::function<void(int, const TMVector&)> Insert;
  std::function<void(int)> Delete;
};
bool EvaluatePointEdits(TCommand& ACommand, const TPointEdits& AEdits);

// "*.Transform(m)": the matrix goes to ATransform. True when the pattern took the command (the
// object then changed).
bool EvaluateTransform(TCommand& ACommand, const std::function<void(const TMMatrix&)>& ATransform);

// A list whose members have script access routines of their own.
struct TListAccess {
  int Count = 0;
  // The name of the dotted member form: "Polylines" for List.Polylines[i].Length.
  const char* MembersName = "";
  // Runs member i's routine on a command that begins with the member's component.
  std::function<bool(TCommand&, int)> EvaluateMember;
  std::function<void(int)> Delete;
  std::function<void(const TMMatrix&)> Transform;
};

// "*.type" and "*.Count" (the first component without parameters), "*[i]" followed by more
// components (the whole command to member i), "*.<Members>[i]" followed by more (the command
// from the second component on to member i), "*.Delete(i)" and "*.Transform(m)". True only when
// the list or a member changed.
bool EvaluateList(TCommand& ACommand, const TObject& AList, const TListAccess& AAccess);

} // namespace hulvane::kernelscripting
