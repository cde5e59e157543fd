#pragma once
// Script access to a Crossnet curve and its points. The curve network lives in a higher layer;
// what the script access needs of it is the small contract below, which the network's curve and
// point implement.
#include "script/Parser.h"

#include <string>

namespace hulvane {

class TBSpline;

// A point of a Crossnet curve.
class IScriptCNPoint {
public:
  virtual ~IScriptCNPoint() = default;
  virtual TMVector Position() const = 0;
  // Moving a point through these lets the network follow it.
  virtual void SetPosition(const TMVector& APosition) = 0;
  virtual void SetX(double AValue) = 0;
  virtual void SetY(double AValue) = 0;
  virtual void SetZ(double AValue) = 0;
};

// A Crossnet curve: its points and the B-spline through them.
class IScriptCNCurve {
public:
  virtual ~IScriptCNCurve() = default;
  virtual std::string Name() const = 0;
  // The class name of the curve object ("TCNCurve").
  virtual std::string CurveClassName() const = 0;
  virtual int Count() const = 0;
  // The point at a 0-based index within 0..Count - 1.
  virtual IScriptCNPoint& Point(int AIndex) = 0;
  // The curve's geometry.
  virtual TBSpline& BSpline() = 0;
  virtual void Add(const TMVector& APosition) = 0;
  // AIndex within 0..Count.
  virtual void Insert(int AIndex, const TMVector& APosition) = 0;
  virtual void Delete(int AIndex) = 0;
  virtual void Clear() = 0;
};

// "*.x", "*.y", "*.z" and "*.length" of a curve point; an assignment moves the point through
// its coordinate setters unless AReadOnly. True only when the point moved.
bool EvaluateCNPoint(TCommand& ACommand, IScriptCNPoint& APoint, bool AReadOnly);

// The members of a Crossnet curve: "TCNCurve", "*.Name", "*.type", "*.Count", "*.MinT",
// "*.MaxT", "*.Ft(f)", "*.Fx(f)", "*.Fy(f)", "*.Fz(f)" (on its B-spline, read-only), its points by
// index or as first and last (assignable), "*.Add", "*.Insert", "*.Delete(i)" and "*.Clear".
// True only when the curve's points changed. Errors as the kernel routines
// (script/kernel/KernelScripting.h), and "Crossnet Curve is empty" or "Crossnet curve is empty"
// for the first and last point of a curve without points.
bool EvaluateCNCurve(TCommand& ACommand, IScriptCNCurve& ACurve);

} // namespace hulvane
