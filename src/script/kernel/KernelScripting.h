#pragma once
// Script access to the geometric data of kernel objects. An entity whose data is a kernel object
// first handles a command itself; a command still unprocessed then goes to the routine for its
// kind of data, so that a script can write Hull.Count, Hull[3].x = 1.5, Curve.Fx(2.0).z or
// Surface.RaiseOrderU(4) against it.
//
// Every routine tests its patterns in a fixed order ("*" stands for the object's own component,
// normally the entity's name), lets the first that matches act, and returns true only when the
// object's data changed; the entity then raises its geometry-change notice. Reads answer through
// the command's Return, assignments change the data; indices are 0-based. Errors are recorded on
// the command, never raised: "Invalid parameter or assignment", "No intersection found in
// curve", "More than one intersection found in curve", "<Name>is empty" (the class name without
// its first letter, run together with the text as scripts have always seen it), the range and
// type messages of the command language. A command that no pattern takes is left unprocessed.
//
// A routine for a more special kind of data passes every command it does not take to the routine
// of the more general kind: a B-spline to the point editing of a polyline, and that to the
// members of any curve.
#include "script/Parser.h"

namespace hulvane {

class TRPoint;
class TBox;
class TCurve;
class TPolyline;
class TBSpline;
class TPolylineList;
class TSurface;
class TMesh;
class TBSplineSurface;
class TBSplineSurfaces;

// "*.x", "*.y", "*.z" and "*.length" of a point; assignment of a coordinate unless AReadOnly.
bool EvaluatePoint(TCommand& ACommand, TRPoint& APoint, bool AReadOnly);

// A box: "*.Length", "*.Width", "*.Height" (an assignment rebuilds the box about its centre),
// "*.Centre" and its "*.Centre.X" ..., the corners "*.P1" ... "*.P8" and their members
// (read-only), "*.Volume", "*.Area" and "*.Transform(m)".
bool EvaluateBox(TCommand& ACommand, TBox& ABox);

// Any curve: its type, point count, parameter range, points at a parameter or a coordinate, and
// its points by index ("*[i]", "*.points[i]") or as first and last, each with its members.
bool EvaluateCurve(TCommand& ACommand, TCurve& ACurve);

// A curve whose points are edited: "*.Length", "*.Add", "*.Insert", "*.Delete", "*.Transform",
// "*.Clear"; then the members of any curve.
bool EvaluatePolylineEdit(TCommand& ACommand, TPolyline& APolyline);

// "*.Order", "*.Knot", "*.InsertKnot(f)", "*.RaiseOrder(i)" and the exact plane crossings of
// "*.Fx(f)", "*.Fy(f)", "*.Fz(f)"; then the point editing of a polyline.
bool EvaluateBSpline(TCommand& ACommand, TBSpline& ABSpline);

// Any parametric surface: "*.type", "*.MinU", "*.MaxU", "*.MinV", "*.MaxV", and the point at
// (u, v) within the ranges, "*.F(ff)", with its read-only members.
bool EvaluateSurface(TCommand& ACommand, TSurface& ASurface);

// A point mesh: "*.DefineGrid(ii)", "*.CountU", "*.CountV", "*.AddU", "*.AddV", "*.InsertU(i)",
// "*.InsertV(i)", "*.DeleteU(i)", "*.DeleteV(i)", its points by two indices ("*[ii]",
// "*.points[ii]") with their members, "*.Transform(m)"; then the members of any surface.
bool EvaluateMesh(TCommand& ACommand, TMesh& AMesh);

// "*.OrderU", "*.OrderV", the knot vectors "*.KnotU", "*.KnotV", "*.InsertKnotU(f)",
// "*.InsertKnotV(f)", "*.RaiseOrderU(i)" and "*.RaiseOrderV(i)" of a B-spline surface; then the
// members of a point mesh.
bool EvaluateBSplineSurface(TCommand& ACommand, TBSplineSurface& ASurface);

// A list of polylines (or B-splines): "*.type", "*.Count", "*.Delete(i)", "*.Transform(m)", and
// its members through "*[i]" or "*.Polylines[i]" followed by a member's command (List[1].Length,
// List.Polylines[1].Add(0, 0, 1)), which the point editing of a polyline answers.
bool EvaluatePolylineList(TCommand& ACommand, TPolylineList& AList);

// A list of B-spline surfaces, as a list of polylines with "*.Surfaces[i]" for the dotted member
// form; its members answer as B-spline surfaces.
bool EvaluateBSplineSurfaceList(TCommand& ACommand, TBSplineSurfaces& AList);

} // namespace hulvane
