#pragma once
// The abstract parametric curve TCurve, base of every kernel curve, and its concrete form
// TPolyline: points joined by straight segments. A polyline stores its parameter in the T field
// of each point (not decreasing along the points); its N field is free for the algorithms that
// work on it (knuckle flags, plane sides, index hints). Also the "NumPoints=" text block that the
// B-spline curve, the polyline lists and the document embed in their own blocks.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "foundation/MVectorIterator.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolyline;

// A point list that can also be evaluated at a parameter, searched for a coordinate, drawn,
// measured, digitised and turned into a polyline. Points returned by Ft, Fx, Fy and Fz are new
// (the caller owns them); nullptr means the curve has no such point.
class TCurve : public TRPoints {
public:
  static constexpr TClassDescriptor ClassInfo{"TCurve", &TRPoints::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  virtual double MaxT() const = 0;
  virtual double MinT() const = 0;
  virtual void Draw(IGraphics& View) = 0;
  virtual std::unique_ptr<TRPoint> Ft(double T) = 0;
  virtual std::unique_ptr<TRPoint> Fx(double X) = 0;
  virtual std::unique_ptr<TRPoint> Fy(double Y) = 0;
  virtual std::unique_ptr<TRPoint> Fz(double Z) = 0;
  virtual TCurveDerivatives Derivatives(double T) = 0;
  virtual TFrenetFrame Frenet(double T) = 0;
  virtual TMaxMin Size() const = 0;
  virtual void Digitisation(TDigitisationParameterisation Parameterisation,
                            TDigitisationParameters& Parameters) = 0;
  // The curve as a polyline whose points carry the curve parameter in T.
  virtual std::unique_ptr<TPolyline> ResultLine() const = 0;
};

// Where a point belongs in a polyline (TPolyline::NearestSegment).
struct TNearestSegment {
  // i (1 to Count - 1) for the segment from point i - 1 to point i, 0 before the first point,
  // Count after the last point, -1 when no segment was found.
  int Index = -1;
  // The parameter of the nearest point on that segment, 0 to 1.
  double T = 0;
};

class TPolyline : public TCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolyline", &TCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPolyline() = default;
  ~TPolyline() override;

  // Reading never grows the polyline: an index outside the points fails as in TRPoints. Only
  // SetPoint extends it.
  using TRPoints::GetPoint;

  // The T of the first and of the last point; 0 for an empty polyline.
  double MaxT() const override;
  double MinT() const override;
  // Polyline of the view with the points.
  void Draw(IGraphics& View) override;
  // Re-parameterises 0 to 1 by chord length first when all T are equal (this changes the stored
  // T); the point is interpolated on the segment that holds T.
  std::unique_ptr<TRPoint> Ft(double T) override;
  // The first segment, in point order, that reaches the coordinate.
  std::unique_ptr<TRPoint> Fx(double X) override;
  std::unique_ptr<TRPoint> Fy(double Y) override;
  std::unique_ptr<TRPoint> Fz(double Z) override;
  // All zero: a polyline has no derivatives.
  TCurveDerivatives Derivatives(double T) override;
  // Point and unit segment direction; normals and curvature stay zero.
  TFrenetFrame Frenet(double T) override;
  TMaxMin Size() const override; // the cleared box when empty
  // No parameters, whatever the parameterisation.
  void Digitisation(TDigitisationParameterisation Parameterisation,
                    TDigitisationParameters& Parameters) override;
  std::unique_ptr<TPolyline> ResultLine() const override; // a copy

  // The text block: "NumPoints=" and the count, then one "%10.6f %10.6f %10.6f" row per point.
  virtual void WriteDataToFile(std::ostream& F) const;
  // Appends the points of a text block (the polyline is not cleared first). The key in front of
  // "=" is not tested. Raises "Error in field Polyline.NumPoints" when the count is not an integer
  // and an EReadError naming the line for a bad or missing row.
  virtual void ReadDataFromFile(std::istream& F);
  // The same drawing as Draw.
  virtual void DrawPolygon(IGraphics& View);
  // DrawPolygon, then an edit handle with Icon at every point.
  void DrawPolygon(IGraphics& View, TEditHandleIcon Icon);
  // Draw with the list's own colours switched off.
  void NoColorDraw(IGraphics& View);
  // An arrow along the first segment at least 1 long, showing the direction of the points.
  void DrawDirection(IGraphics& View);

  using TRPoints::Add;
  using TRPoints::Assign;
  using TRPoints::Insert;
  // The points, colours and tag of the point list, and the station.
  void Assign(const TPolyline& ALine);
  // Trades points, colours, tag and station with another polyline (ExchangePoints). Only for
  // polylines of exactly this class: a derived curve's own state is not traded.
  void Exchange(TPolyline& ALine);
  // Clear, then every vector of the iterator from First on.
  void Assign(IMVectorIterator& AVectors);
  std::unique_ptr<TPolyline> Copy() const;
  // New points with R = 1, T = 0, N = 0.
  TRPoint* Add(double X, double Y, double Z);
  TRPoint* Add(const TMVector& Vector);
  TRPoint* Insert(int I, double X, double Y, double Z);
  TRPoint* Insert(int I, const TMVector& AVector);
  // Appends a copy (X, Y, Z, R, T, N); nothing for nullptr.
  void AddPoint(const TRPoint* APoint);
  void AddPoints(const TPolyline& APoints);
  // Appends the point itself; the polyline takes it over.
  void IncludePoint(std::unique_ptr<TRPoint> APoint);
  // Appends Num points at the origin.
  void CreatePoints(int Num);
  // Copies X, Y, Z, R, T and N into the point at Index, first appending points at the origin
  // until Index is valid. A negative Index raises the list-index error.
  void SetPoint(int Index, const TRPoint& Point);

  // The station X: the X of the last point, or the stored station while there are no points.
  double X() const;
  // Stores the station and moves every point to it.
  void SetX(double Value);
  // At least 3 points and the last at the first (within 1e-4).
  bool Closed() const;
  // False removes the last point while the polyline reads as closed; true appends a copy of the
  // first point. Nothing happens with 2 points or fewer.
  void SetClosed(bool Value);
  // The sum of the segment lengths.
  double Length() const;
  // The part between two lengths measured along the polyline from its first point.
  std::unique_ptr<TPolyline> SubCurve(double AMinT, double AMaxT) const;

  void SortX();
  void SortY();
  void SortZ();
  void SortT();
  void SortN();
  // In-place quicksort by the coordinate; ccNone keeps every point where the partitioning puts it.
  void Sort(TCoordComponent Coord);
  // A nearest-neighbour chain from the point at Index.
  void SortNearest(int Index);
  // A nearest-neighbour chain grown at both ends from the point nearest a corner of the box.
  // Raises "TCNIntersectionPoints.ListSortNearest - No nearest sort point selected" when the
  // coordinates are not numbers.
  void SortNearest();
  // Each T from the second point on becomes the length of the segment ending there.
  void ParameteriseByLength();
  // Each T from the second point on becomes its running length divided by Length. A polyline of
  // length 0 keeps its T.
  void ParameteriseZeroToOne();
  // Parameterises 0 to 1 when the points have no parameter range yet (every T equal), as a
  // polyline built point by point has; evaluation and everything that reads the range needs it.
  void EnsureParameterised();
  // Writes "[" + the class name + "]" and the text block to a new file.
  void SaveToFile(const std::string& FileName) const;

  // The unit normal of the points taken as a polygon (zero with fewer than 3 points).
  TMVector PlaneNormal() const;
  // The plane of PlaneNormal through the first point, oriented (OrientPlane).
  TMPlane GetPlane() const;
  // The principal plane in which all points lie (within 1e-4), or opXYZ.
  TOrthogonalPlane OrthogonalPlane() const;
  TNearestSegment NearestSegment(const TRPoint& Point) const;
  // Inserts a copy of Point where NearestSegment puts it.
  void InsertNearestPoint(const TRPoint& Point);
  // Rebuild the order to start at point Count div 2 - 1 (Count div 4 - 1), which then occurs at
  // both ends. Nothing happens with fewer than 2 (4) points.
  void StartAtHalf();
  void StartAtQuarter();

protected:
  std::unique_ptr<TRPoint> FCoordinate(TCoordComponent Coord, double Value) const;
  void StartAt(int N);
  template <typename Key>
  void QuickSort(Key KeyOf);

  double FPx = 0;
};

// Finds the parameter at which a curve crosses a plane.
class TCurvePlaneIntersection {
public:
  // The curve is referenced, the plane copied.
  TCurvePlaneIntersection(TCurve& ACurve, const TMPlane& APlane);
  // The parameter between T1 and T2 where Normal . Ft(T) - Offset is 0, by FindValueBrent; fails
  // as that search fails when the bracket does not hold a crossing.
  double PlaneIntersection(double T1, double T2);

private:
  TMPlane FPlane;
  TCurve* FCurve;
};

// The Frenet frame of a curve point from its derivatives: the unit tangent along Qd, the binormal
// along Qd x Qdd, the main normal BiNormal x Tangent and the curvature |Qd x Qdd| / |Qd|^3 (0 where
// Qd is zero). Directions that cannot be normalised stay as they are.
TFrenetFrame FrenetFrameOf(const TCurveDerivatives& D);

// Knots and basis values of a B-spline curve or of one direction of a surface: NumPoints + Order
// may not exceed 499.
using TBasis = std::array<double, 499>;

void ClearBasis(TBasis& Basis);
// Copies the first Count + Order entries and zeroes the rest.
void CopyBasis(const TBasis& Source, int Count, int Order, TBasis& Dest);

} // namespace hulvane
