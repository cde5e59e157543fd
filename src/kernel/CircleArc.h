#pragma once
// The editable circle and arc: a few points the user drags (the centre and four quadrant points
// of a circle; the start, middle and end points of an arc) converted to and from the circle and
// arc records. Both draw as line strips of 100 segments and have small text blocks.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/ObjectBase.h"
#include "kernel/Curve.h"

namespace hulvane {

enum TArcType : uint8_t { at3Points, at2PointsCtr };

// One line strip through 101 points of the circle (θ = iπ/50) or the arc (θ = i EndAngle/100). An
// arc whose U or V is not longer than 1e-4 draws nothing.
void DrawCircle(const TMCircle& Circle, IGraphics& View);
void DrawArc(const TMArc& Arc, IGraphics& View);

class TArc;

// Both are objects of the entity data (".geo" block tags "TCircle" and "TArc").
class TCircle : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCircle", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Five points at the origin.
  TCircle();
  explicit TCircle(const TMCircle& ACircle);
  // The circle through three points.
  TCircle(const TMVector& P1, const TMVector& P2, const TMVector& P3);
  TCircle(const TCircle&) = delete;
  TCircle& operator=(const TCircle&) = delete;

  // Copies X, Y, Z, R, T, N of each of the five points.
  void Assign(const TCircle& ACircle);
  // The circle of the arc with point 3 at the arc's start.
  void Assign(const TArc& AArc);
  std::unique_ptr<TCircle> Copy() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);

  // From the centre (point 0) and the quadrant points 1 and 2; points 3 and 4 take no part.
  TMCircle Circle() const;
  // Places the centre and the four quadrant points on the axes: 1 at +U, 2 at +V, 3 at -U, 4 at -V.
  void SetCircle(const TMCircle& ACircle);
  double Radius() const; // the distance from point 0 to point 1
  void SetRadius(double Value); // the absolute value is used
  TMVector Normal() const;
  void SetNormal(const TMVector& Value);
  // Index 0 is the centre.
  TRPoint* Centre(int Index) const { return GetPoint(Index); }
  // Index 0 moves the circle to the point; another index assigns that point.
  void SetCentre(int Index, const TRPoint& Value);
  int Count() const { return 5; }
  // Raises the list-index error outside 0..4.
  TRPoint* GetPoint(int Index) const;
  // Index 0 moves the circle; another index moves only that point.
  void EditPoint(int Index, const TMVector& NewPosition);
  // 1 and 3, 2 and 4 are opposite; -1 for any other index.
  static int OppositePointIndex(int Index);

  void Draw(IGraphics& View) const;
  TMaxMin Size() const; // the box of the 101 sample points
  // The 101 sample points; nullptr when U or V of the circle is not longer than 1e-4.
  std::unique_ptr<TPolyline> Polyline() const;
  // The five points, the centre first.
  std::unique_ptr<TPolyline> PolylinePoints() const;

  // "Radius=", "Centre=(x,y,z)" and "Normal=(x,y,z)", numbers as %g with ".".
  void WriteDataToFile(std::ostream& F) const;
  // Three lines in that order (keys not tested); the quadrant points are rebuilt, not read.
  void ReadDataFromFile(std::istream& F);
  void SaveToFile(const std::string& FileName) const;

private:
  std::array<std::unique_ptr<TRPoint>, 5> FPoints;
};

class TArc : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TArc", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Three points at the origin.
  TArc();
  // Start, middle and end point.
  TArc(const TMVector& P1, const TMVector& P2, const TMVector& P3);
  explicit TArc(const TMArc& AArc);
  TArc(const TArc&) = delete;
  TArc& operator=(const TArc&) = delete;

  // Copies the three points (not the mode).
  void Assign(const TArc& AArc);
  std::unique_ptr<TArc> Copy() const;
  // A new arc of the transformed points; this one stays as it is.
  std::unique_ptr<TArc> Transform(const TMMatrix& AMatrix) const;

  int Count() const { return 3; }
  // 0 the start, 1 the middle, 2 the end point. Raises "TArc.GetPoint - Index <i> out of bounds,
  // only 0..2 allowed" for any other index.
  TRPoint* GetPoint(int Index) const;
  TRPoint* StartPoint() const { return FStartPoint.get(); }
  TRPoint* MidPoint() const { return FMidPoint.get(); }
  TRPoint* EndPoint() const { return FEndPoint.get(); }
  void SetStartPoint(const TRPoint& Value);
  void SetEndPoint(const TRPoint& Value);
  // Also makes the arc one of three points.
  void SetMidPoint(const TRPoint& Value);
  TArcType Mode() const { return FMode; }
  void SetMode(TArcType Value) { FMode = Value; }

  // The arc through the three points: StartAngle 0, U towards the start, EndAngle the sweep.
  TMArc Arc() const;
  // Start, middle and end at 0, half and the whole of EndAngle.
  void SetArc(const TMArc& AArc);

  void Draw(IGraphics& View) const;
  TMaxMin Size() const;
  // nullptr when U or V of the arc is not longer than 1e-4.
  std::unique_ptr<TPolyline> Polyline() const;
  std::unique_ptr<TPolyline> PolylinePoints() const;

  // "StartPoint=(x,y,z)", "MidPoint=(x,y,z)", "EndPoint=(x,y,z)".
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(std::istream& F);
  void SaveToFile(const std::string& FileName) const;

private:
  TArcType FMode = at3Points;
  std::unique_ptr<TRPoint> FStartPoint;
  std::unique_ptr<TRPoint> FMidPoint;
  std::unique_ptr<TRPoint> FEndPoint;
};

} // namespace hulvane
