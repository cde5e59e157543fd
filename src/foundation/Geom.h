#pragma once
// Geometric primitives that sit on top of the vector values of ZtMaths: the axis-aligned box
// TMaxMin, the box along principal axes TOrientatedBox, the editable point object TRPoint and its
// owning list TRPoints, point pairs, polygon faces, link and line lists, modelling messages, the
// small enumerations shared by the kernel, and free routines on points, boxes and faces.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/InterfacedObject.h"
#include "foundation/MVectorIterator.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TRPoint;
class TRPoints;

// A source of iterators over a sequence of points (point lists, sections). The caller owns the
// iterator it gets.
class IHasMVectorIterator {
public:
  virtual ~IHasMVectorIterator() = default;
  virtual std::unique_ptr<IMVectorIterator> Iterator() const = 0;
};

// ---------------------------------------------------------------------------------------------
// Enumerations shared by the kernel (ordinals matter in files)

enum TTType : uint8_t { ttU, ttV, ttT };
enum TEditMode : uint8_t { emUV, emU, emV };
enum TPlaneProjection : uint8_t { ppProjectInX, ppProjectInY, ppProjectInZ, ppProjectClosest };
enum TLeastSquaresFitDirection : uint8_t { fitX, fitY, fitZ, fitOrthogonal };
enum TIntersectionOption : uint8_t { ioAsDefined, ioReflected };
// How finely a curve or surface is sampled for display, contours, hydrostatics or meshing.
enum TDigitisationQuality : uint8_t {
  sdoDefault,
  sdoHigh,
  sdoMedium,
  sdoLow,
  sdoRender,
  sdoCurvature,
  sdoContours,
  sdoContoursHigh,
  sdoHydrostatics,
  sdoMeshing
};
enum TDigitisationParameterisation : uint8_t { bspUniform, bspNonUniform };
// For stations ccX means sections, ccY buttocks and ccZ waterlines.
enum TCoordComponent : uint8_t { ccX, ccY, ccZ, ccR, ccNone };
enum TSelectionState : uint8_t { pssNone, pssSingle, pssContiguous, pssMulti };
enum TPolygonType : uint8_t { ptTri, ptQuad };
enum TPositionType : uint8_t { pMax, pMin, pCentre };

// A set of TIntersectionOption values.
struct TIntersectionOptions {
  uint8_t Bits = 0;
  constexpr TIntersectionOptions() = default;
  constexpr TIntersectionOptions(std::initializer_list<TIntersectionOption> Options) {
    for (auto O : Options) Bits |= uint8_t(1u << O);
  }
  constexpr bool Contains(TIntersectionOption O) const { return (Bits >> O) & 1u; }
  constexpr void Include(TIntersectionOption O) { Bits |= uint8_t(1u << O); }
  constexpr void Exclude(TIntersectionOption O) { Bits &= uint8_t(~(1u << O)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TIntersectionOptions, TIntersectionOptions) = default;
};

// Parameter values that a curve fills in when it is digitised.
using TDigitisationParameters = std::vector<double>;

// The selection state of a point list; both indices are -1 when nothing is selected.
struct TSelectionQuery {
  TSelectionState Status = pssNone;
  int StartIndex = -1;
  int EndIndex = -1;
};

// ---------------------------------------------------------------------------------------------
// Boxes

// Axis-aligned bounding box. The cleared box has every Max at -MaxDouble and every Min at
// +MaxDouble, so that adding any point makes it that point; maxima are stored first.
struct TMaxMin {
  double MaxX = -1.7976931348623157e308;
  double MaxY = -1.7976931348623157e308;
  double MaxZ = -1.7976931348623157e308;
  double MinX = 1.7976931348623157e308;
  double MinY = 1.7976931348623157e308;
  double MinZ = 1.7976931348623157e308;

  void Clear();
  void Add(double X, double Y, double Z);
  void Add(const TMVector& APoint);
  void Add(const TRPoint& APoint);
  // Union with another box; an unassigned box changes nothing.
  void Add(const TMaxMin& AMaxMin);
  // True unless every Max is at least its Min.
  bool Unassigned() const;
  TMVector Centre() const;
  TMVector Extents() const;
  double Length() const { return MaxX - MinX; }
  double Width() const { return MaxY - MinY; }
  double Height() const { return MaxZ - MinZ; }
  double Volume() const { return Length() * Width() * Height(); }
  // The surface area of the box.
  double Area() const;
};

// A second empty box (+-1e33) used by interactive box creation; Clear always uses MaxDouble.
inline constexpr TMaxMin EmptyMaxMin{-1e33, -1e33, -1e33, 1e33, 1e33, 1e33};
// The eight corners of an axis-aligned box: the bottom (Min Z) face from (MinX, MinY) through
// (MaxX, MinY), (MaxX, MaxY) and (MinX, MaxY), then the top face in the same order.
std::array<TMVector, 8> MaxMinCorners(const TMaxMin& B);

// A box along three unit axes; the Extents are full lengths, so a point of the box is
// Centre + s1 Axis1 + s2 Axis2 + s3 Axis3 with |si| <= Extenti / 2.
struct TOrientatedBox {
  TMVector Centre{};
  TMVector Axis1{1, 0, 0};
  TMVector Axis2{0, 1, 0};
  TMVector Axis3{0, 0, 1};
  double Extent1 = 0;
  double Extent2 = 0;
  double Extent3 = 0;

  TOrientatedBox() = default;
  // The axis-aligned box as an orientated one.
  explicit TOrientatedBox(const TMaxMin& ABox);
  // The box along the principal axes of the points (largest spread first).
  explicit TOrientatedBox(const TRPoints& APoints);

  void Transform(const TMMatrix& AMatrix);
  // Adds AAddition to each extent (half of it on every side).
  void Inflate(double AAddition);
  bool Contains(const TMVector& APoint) const;
  bool Contains(double X, double Y, double Z) const;
  // Whether the infinite line passes through the box.
  bool Intersects(const TMVectorLine& ALine) const;
  // The same, with the entry and exit points.
  bool Intersects(const TMVectorLine& ALine, TMSegment& ASegment) const;
  // False only when all eight corners lie on one side of the plane beyond AThickness.
  bool Intersects(const TMPlane& APlane, double AThickness) const;
  // Separating-axis test; touching counts as intersecting.
  bool Intersects(const TOrientatedBox& ABox) const;
  bool Intersects(const TMaxMin& ABox) const;
  // The axis-aligned box of the eight corners.
  TMaxMin Size() const;
};

struct TFloatRect {
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;
};

void ClearMaxMin(TMaxMin& B);
// Note the order: minima first.
TMaxMin MakeMaxMin(double MinX, double MinY, double MinZ, double MaxX, double MaxY, double MaxZ);
TMaxMin MaxMinOfTwoPoints(const TMVector& A, const TMVector& B);
// The cube of side Size centred on the point.
TMaxMin MaxMinAroundXYZ(double X, double Y, double Z, double Size);
TMaxMin MaxMinAroundVector(const TMVector& V, double Size);
void UpdateMaxMin(const TRPoint& P, TMaxMin& B);
void UpdateMaxMin(const TMVector& V, TMaxMin& B);
void UpdateMaxMinXYZ(TMaxMin& B, double X, double Y, double Z);
TMaxMin MaxMinUnion(const TMaxMin& B1, const TMaxMin& B2);
// Bounds included.
bool PointInMaxMin(const TRPoint& P, const TMaxMin& B);
bool VectorInMaxMin(const TMVector& V, const TMaxMin& B);
bool InMaxMin(const TMaxMin& B, double X, double Y, double Z);
// Touching boxes overlap.
bool MaxMinOverlap(const TMaxMin& B1, const TMaxMin& B2);
// The common box when they overlap (B cleared and false otherwise).
bool MaxMinIntersection(const TMaxMin& B1, const TMaxMin& B2, TMaxMin& B);
// Whether the infinite line passes through the box (an edge touched at one point does not count).
bool LineIntersectsMaxMin(const TMVectorLine& Line, const TMaxMin& B);
// The same, with entry and exit points measured along the unit direction.
bool IntersectionOfLineAndMaxMin(const TMVectorLine& Line, const TMaxMin& B, TMSegment& Segment);
// False only when all eight corners lie on the same side beyond Tolerance.
bool PlaneIntersectsMaxMin(const TMPlane& Plane, const TMaxMin& B, double Tolerance);
double MaxMinSmallestSize(const TMaxMin& B);
double MaxMinLargestSize(const TMaxMin& B);
TMVector MaxMinCentre(const TMaxMin& B);
// Scales each half-extent about the centre.
void ScaleMaxMin(TMaxMin& B, double Factor);
void InflateMaxMin(TMaxMin& B, double Margin);
// The box of the eight transformed corners.
void TransformMaxMin(TMaxMin& B, const TMMatrix& M);
// At least two axes longer than 1e-30.
bool MaxMinHasTwoDimensions(const TMaxMin& B);
bool MaxMinEqualWithin(const TMaxMin& B1, const TMaxMin& B2, double Tolerance);
bool SameMaxMin(const TMaxMin& B1, const TMaxMin& B2);
bool MaxMinEqual(const TMaxMin& B1, const TMaxMin& B2);
// The ranges of the box's corners along the two axes of the plane (PlaneAxes).
TMPlaneExtents PlaneExtents(const TMPlane& Plane, const TMaxMin& B);
TMVectorRectangle PlaneRectangle(const TMPlane& Plane, const TMaxMin& B);
TFloatRect MakeFloatRect(double MinX, double MinY, double MaxX, double MaxY);

// ---------------------------------------------------------------------------------------------
// Points

// An editable point. Points are heap objects shared by entities, curves and meshes and compared
// by identity, so they cannot be copied by value: use Copy or Assign.
class TRPoint {
public:
  std::string Name;
  double X = 0;
  double Y = 0;
  double Z = 0;
  // A weight- or radius-like fourth coordinate.
  double R = 1;
  // The curve parameter of the point.
  double T = 0;
  // Index or tag; algorithms use it for flags while they run.
  int N = 0;
  bool Selected = false;

  TRPoint() = default;
  explicit TRPoint(const TMVector& Vector);
  TRPoint(const TRPoint&) = delete;
  TRPoint& operator=(const TRPoint&) = delete;

  // A new point with this one's values; the name and the selection are not copied.
  std::unique_ptr<TRPoint> Copy() const;
  // Copies X, Y, Z, R, T and N; the name and the selection stay.
  void Assign(const TRPoint& APoint);
  void Assign(const TMVector& APoint);
  void XYZ(double aX, double aY, double aZ);
  // X, Y, Z or R; ccNone reads 0 and writes nothing.
  double GetCoord(TCoordComponent Index) const;
  void SetCoord(TCoordComponent Index, double Val);
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
};

// Two owned points.
class TRPointPair {
public:
  explicit TRPointPair(bool AllocatePoints);
  virtual ~TRPointPair();
  TRPointPair(const TRPointPair&) = delete;
  TRPointPair& operator=(const TRPointPair&) = delete;
  // Creates each of the two points that is missing.
  void CreatePoints();
  void Assign(const TRPointPair& APair);

protected:
  std::unique_ptr<TRPoint> FP1;
  std::unique_ptr<TRPoint> FP2;
};

// A segment between two owned points.
class TRLine : public TRPointPair {
public:
  // Takes over the two points.
  TRLine(std::unique_ptr<TRPoint> A, std::unique_ptr<TRPoint> B);
  TRPoint* P1() const { return FP1.get(); }
  TRPoint* P2() const { return FP2.get(); }
  // Writing copies the values into the owned point.
  void SetP1(const TRPoint& Value);
  void SetP2(const TRPoint& Value);
  std::unique_ptr<TRLine> Copy() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // Exchanges the two points when P1 sorts after P2 (ComparePoints).
  void Sort();
};

// A point with a direction held in a second point's X, Y, Z.
class TRPointVector : public TRPointPair {
public:
  TRPointVector();
  TRPointVector(const TMVector& APoint, const TMVector& AVector);
  TRPoint* Point() const { return FP1.get(); }
  TRPoint* Vector() const { return FP2.get(); }
  void SetPoint(const TRPoint& Value);
  void SetVector(const TRPoint& Value);
  std::unique_ptr<TRPointVector> Copy() const;
  // The point is transformed; the vector becomes T(P + V) - T(P).
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
};

// Walks a point list with MoveNext / Current, reaching the points through the list's virtual
// GetPoint (so a curve's own points are used).
class TRPointsEnumerator {
public:
  explicit TRPointsEnumerator(const TRPoints& APoints) : FPoints(&APoints) {}
  bool MoveNext();
  TRPoint* Current() const;

private:
  const TRPoints* FPoints;
  int FIndex = -1;
};

// The owning list of points from which every kernel curve derives. Its three virtual operations
// GetPoint, Clear and ReversePointOrder are the first operations of every curve class.
class TRPoints : public TDummyInterfacedObject, public IHasMVectorIterator {
public:
  static constexpr TClassDescriptor ClassInfo{"TRPoints", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // An empty list; the colour fields start at 0.
  TRPoints();
  // A list of two new points at P1 and P2.
  TRPoints(const TMVector& P1, const TMVector& P2);
  // A derived list must call its own Clear in its destructor when it needs it to run: this one
  // only clears the base list.
  ~TRPoints() override;
  TRPoints(const TRPoints&) = delete;
  TRPoints& operator=(const TRPoints&) = delete;

  // The point at Index; outside 0 to Count - 1 it raises "List index out of bounds (Index)".
  virtual TRPoint* GetPoint(int Index) const;
  // Frees every point and resets the colours to "no fill colour" and white.
  virtual void Clear();
  virtual void ReversePointOrder();

  TRPoint* operator[](int Index) const { return GetPoint(Index); }
  int Count() const { return static_cast<int>(FList.size()); }
  int Capacity() const { return static_cast<int>(FList.capacity()); }
  void SetCapacity(int Value);
  TRPoint* First() const;
  TRPoint* Last() const;
  // The list takes over the point; the raw pointer is returned for convenience.
  TRPoint* Add(std::unique_ptr<TRPoint> APoint);
  TRPoint* Insert(int Index, std::unique_ptr<TRPoint> APoint);
  // Takes the point out and frees it.
  void Delete(int Index);
  // Takes the first occurrence out without freeing it (the caller then owns it); nullptr when
  // the point is not in the list.
  std::unique_ptr<TRPoint> Remove(const TRPoint* APoint);
  void Exchange(int Index1, int Index2);
  // Moves every point of APoints to the end of this list; APoints is left empty.
  void Transfer(TRPoints& APoints);
  // Clear, then copies of the other list's points and its colours and tag.
  void Assign(const TRPoints& APoints);
  // Starts bringing the list into the cache for work soon after: stage 0 the array of point
  // addresses, stage 1 (once that has arrived) the points themselves.
  void Prefetch(int Stage) const;
  // Trades points, colours and tag with another list without allocating a point: this list ends
  // with the values Assign(APoints) gives it (keeping its own point objects where Assign keeps
  // them) and APoints with those a copy of this list would have. Only for lists whose whole state
  // is the base's (a plain point list or polyline); a derived list's own state is not traded.
  void ExchangePoints(TRPoints& APoints);
  // A plain TRPoints with copies of the points, whatever the class of this list.
  std::unique_ptr<TRPoints> Copy() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);

  bool Colored() const { return FColored; }
  bool Filled() const { return FFilled; }
  TColor FillColor() const { return FFillColor; }
  // Sets Filled only when the colour changes.
  void SetFillColor(TColor Value);
  TColor DrawColor() const { return FDrawColor; }
  // Sets Colored only when the colour changes.
  void SetDrawColor(TColor Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  void RemoveColor();

  // A new iterator over the point positions (raises for an empty list).
  std::unique_ptr<IMVectorIterator> Iterator() const override;
  TRPointsEnumerator GetEnumerator() const { return TRPointsEnumerator(*this); }
  TSelectionQuery SelectionQuery() const;

  // Range-for over the points through GetPoint.
  class const_iterator {
  public:
    const_iterator(const TRPoints* AList, int AIndex) : FList(AList), FIndex(AIndex) {}
    TRPoint* operator*() const { return FList->GetPoint(FIndex); }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const const_iterator& Other) const { return FIndex != Other.FIndex; }
    bool operator==(const const_iterator& Other) const { return FIndex == Other.FIndex; }

  private:
    const TRPoints* FList;
    int FIndex;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, Count()); }

protected:
  std::vector<std::unique_ptr<TRPoint>> FList;
  bool FColored = false;
  bool FFilled = false;
  TColor FFillColor = 0;
  TColor FDrawColor = 0;
  int FTag = 0;
};

// Iterator over the positions of a point list; Next at the last point stays there.
class TRPointsIterator : public TMVectorIterator {
public:
  static constexpr TClassDescriptor ClassInfo{"TRPointsIterator", &TMVectorIterator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Raises "TRPointsIterator.Create - no points" for an empty list.
  explicit TRPointsIterator(const TRPoints& APoints);

protected:
  TMVector DoFirst() override;
  TMVector DoNext() override;
  bool DoDone() override;

private:
  int FIndex = -1;
  const TRPoints* FPoints;
};

// -1, 0 or 1 by X, then Y, then Z; coordinates within 1e-4 count as equal.
int ComparePoints(const TRPoint& P, const TRPoint& Q);

std::unique_ptr<TRPoint> MakePoint(double X, double Y, double Z);
std::unique_ptr<TRPoint> MakePointFromVector(const TMVector& V);
TMVector PointToVector(const TRPoint& P);
double PointDistance(const TRPoint& P, const TRPoint& Q);
// Every coordinate within 1e-4.
bool SamePoint(const TRPoint& P, const TRPoint& Q);
bool PointsEqual(const TRPoint& P, const TRPoint& Q, double Tolerance);
std::unique_ptr<TRPoint> PointAdd(const TRPoint& P, const TRPoint& Q);
// P - Q (first minus second, unlike VectorSubtract).
std::unique_ptr<TRPoint> PointSubtract(const TRPoint& P, const TRPoint& Q);
double PointDotProduct(const TRPoint& P, const TRPoint& Q);
// Q x P, the CrossProduct order.
std::unique_ptr<TRPoint> PointCrossProduct(const TRPoint& P, const TRPoint& Q);
double PointLength(const TRPoint& P);
// Unchanged when the length is not above 0.
void NormalisePoint(TRPoint& P);
std::unique_ptr<TRPoint> PointMidPoint(const TRPoint& P, const TRPoint& Q);
// The angle between P and Q, signed by which side of R's direction (Q x P) falls; pi when opposite.
double SignedAngleBetweenPoints(const TRPoint& P, const TRPoint& Q, const TRPoint& R);
// The point of segment P-Q where coordinate Coord equals Value; raises
// "Interpolation of TRPoints out of Range" outside the segment; nullptr for ccR and ccNone.
std::unique_ptr<TRPoint> InterpolatePointsAt(const TRPoint& P, const TRPoint& Q, TCoordComponent Coord,
                                             double Value);
// Where line P1-P2 meets line P3-P4 seen along Z, Z taken along P1-P2; nullptr when parallel.
std::unique_ptr<TRPoint> IntersectionOfLinesXY(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3,
                                               const TRPoint& P4);
// The same seen along X, X taken along P1-P2; nullptr when parallel.
std::unique_ptr<TRPoint> IntersectionOfLinesYZ(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3,
                                               const TRPoint& P4);
double PointTriangleArea(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3);
// From the diagonals.
double PointQuadArea(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3, const TRPoint& P4);
// Moves every point onto the plane along an axis or along the normal.
void ProjectPointsOntoPlane(TRPoints& Points, const TMPlane& Plane, TPlaneProjection Projection);
// The plane fitted to the points; fitOrthogonal leaves Plane unchanged when no eigenvalue is
// strictly the smallest (collinear or isotropic points).
void LeastSquaresPlane(const TRPoints& Points, TLeastSquaresFitDirection Direction, TMPlane& Plane);

// ---------------------------------------------------------------------------------------------
// Polygon faces

// One planar face, a triangle or a quadrilateral, owning its corners and optional vertex normals.
// A face created empty has no corners until New, SetPoint or ReadDataFromFile gives it some;
// measuring such a face raises instead of reading missing corners.
class TPolygon : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolygon", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A working value for algorithms that order faces; not copied.
  double R = 0;
  // A working number for algorithms that group faces; not copied.
  int Id = 0;
  bool Selected = false;

  // A triangle without corners or normals.
  TPolygon();
  explicit TPolygon(TPolygonType PType);
  ~TPolygon() override;
  TPolygon(const TPolygon&) = delete;
  TPolygon& operator=(const TPolygon&) = delete;

  // New corners at the origin (four for ptQuad) and the default colours; flags and normals stay.
  void New(TPolygonType PType);
  std::unique_ptr<TPolygon> Copy() const;
  // Takes the source's type, corner values, normals, colours and selection. A quadrilateral
  // source gives this face a fourth corner when it has none; a triangle source removes it.
  void Assign(const TPolygon& APolygon);

  TPolygonType PolygonType() const { return FPolygonType; }
  // 4 for a quadrilateral, else 3.
  int Count() const { return FPolygonType == ptQuad ? 4 : 3; }
  // A corner stays at its address while the face lives and holds it; the fourth one comes and
  // goes with the face turning into a quadrilateral and back.
  TRPoint* P1() const { return Held(0); }
  TRPoint* P2() const { return Held(1); }
  TRPoint* P3() const { return Held(2); }
  TRPoint* P4() const { return FP4.get(); }
  // Corner 0 to 3 (nullptr for a triangle's fourth and for any other index).
  TRPoint* GetPoint(int Index) const;
  // Corner Index (0 to 3) takes Val's coordinates, name and selection in place of the one there
  // (nullptr removes it); index 2 makes the face a triangle, index 3 a quadrilateral. Other
  // indexes are ignored. The first three corners live in the face itself, so Val is not kept.
  void SetPoint(int Index, std::unique_ptr<TRPoint> Val);
  TRPoint* N1() const { return FN[0].get(); }
  TRPoint* N2() const { return FN[1].get(); }
  TRPoint* N3() const { return FN[2].get(); }
  // Vertex normal 0 to 2 (there is none for a fourth corner).
  TRPoint* GetNormal(int Index) const;
  // Copies Val's values into normal Index (0 to 2); other indexes are ignored.
  void SetNormal(int Index, const TRPoint& Val);
  // True when all three vertex normals are present.
  bool VertexNormals() const;
  // The first corner that is Point or lies within 1e-4 of it; -1 when none.
  int PointIndex(const TRPoint& Point) const;
  // SetNormal at the corner APoint; nothing for the fourth corner or a point that is no corner.
  void AssignVertexNormal(const TRPoint& APoint, const TRPoint& ANormal);

  bool HasFillColor() const { return FHasFillColor; }
  bool HasEdgeColor() const { return FHasEdgeColor; }
  TColor FillColor() const { return FFillColor; }
  TColor EdgeColor() const { return FEdgeColor; }
  void SetFillColor(TColor Value);
  void SetEdgeColor(TColor Value);

  // Adds a corner to a triangle: Index 1 to 3 is the new corner's place, 0 is taken as 3.
  void Insert(int Index, const TMVector& APoint);
  // Removes corner Index from a quadrilateral.
  void Delete(int Index);
  // Reverses the orientation by exchanging the values of P1 and P3; the normals stay.
  void FlipNormal();
  // Corners and vertex normals alike.
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);

  static double Max(double A, double B, double C, double D);
  static double Min(double A, double B, double C, double D);
  // The mean of four values for a quadrilateral, of the first three for a triangle.
  double Ave(double A, double B, double C, double D) const;
  double X(TPositionType Pt) const;
  double Y(TPositionType Pt) const;
  double Z(TPositionType Pt) const;
  TMaxMin MaxMin() const;
  std::unique_ptr<TRPoint> Centre() const;
  // From the cross product of two edges (triangle) or of the diagonals (quadrilateral).
  double Area() const;
  // The unit normal, (P3 - P1) x (P1 - P2) for a triangle and (P3 - P1) x (P4 - P2) for a
  // quadrilateral: counter-clockwise corners seen from +Z give +Z. Zero for a degenerate face.
  std::unique_ptr<TRPoint> Normal() const;
  std::unique_ptr<TRPointVector> NormalVector() const;
  // The face's plane. For a triangle its normal is (P3 - P1) x (P2 - P1), opposite to Normal;
  // kept so because stored planes and the hydrostatics of closed meshes rely on that side.
  TMPlane Plane() const;
  // Raises "TPolygon.Triangle - Polygon is a Quadrilateral" for a quadrilateral.
  TMTriangle Triangle() const;

  // One line: the corner count, then the corners' X, Y, Z with three decimals.
  virtual void WriteDataToFile(std::ostream& F) const;
  // Reads one face line. A count other than 3 or 4, a bad number or a truncated record raises an
  // EReadError naming the line, and the face stays as it was.
  virtual void ReadDataFromFile(std::istream& F);

private:
  // The first three corners, or an exception naming the operation for a face without corners.
  void RequireCorners(const char* Operation) const;
  TMVector Corner(int Index) const;
  // Corner 0 to 2 when the face holds it, else nullptr.
  TRPoint* Held(int Index) const { return (FHeld >> Index) & 1u ? &FC[Index] : nullptr; }
  // Corner 0 to 2, present from now on; one that was absent starts as a new point.
  TRPoint& Hold(int Index);

  TColor FEdgeColor = clWhite;
  TColor FFillColor = clNone;
  bool FHasEdgeColor = false;
  bool FHasFillColor = false;
  TPolygonType FPolygonType = ptTri;
  // Bit I set when FC[I] is a corner of the face; kept before the corners, in the face's first
  // cache line with its other small fields, rather than in a line of its own after them.
  uint8_t FHeld = 0;
  // The first three corners are kept in the face: a large mesh of triangles is then one heap
  // block per face instead of four, which is what building, walking and freeing it costs.
  // Reachable for writing through a const face, as corners held by pointer were.
  mutable TRPoint FC[3];
  std::unique_ptr<TRPoint> FP4;
  std::unique_ptr<TRPoint> FN[3];
};

// An ordered list of faces that only references them. Owning lists derive from it and override
// the virtual Delete and Clear to free what they remove; they must also free their faces in
// their own destructor, since this destructor runs after theirs.
class TPolygons : public TDummyInterfacedObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolygons", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPolygons() = default;
  ~TPolygons() override;
  TPolygons(const TPolygons&) = delete;
  TPolygons& operator=(const TPolygons&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside 0 to Count - 1.
  TPolygon* GetPolygon(int Index) const;
  TPolygon* operator[](int Index) const { return GetPolygon(Index); }
  void Add(TPolygon* APolygon);
  void Insert(int Index, TPolygon* APolygon);
  // Removes an entry; frees nothing here.
  virtual void Delete(int Index);
  virtual void Delete(TPolygon* APolygon);
  // Removes the first entry that is APolygon without freeing it, also in owning lists.
  void Remove(TPolygon* APolygon);
  // Empties the list; frees nothing here.
  virtual void Clear();
  TPolygon* First() const;
  TPolygon* Last() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // Called after faces are added, removed, reordered or moved; a list that keeps data derived
  // from its faces drops it. Code that moves corners of listed faces in place calls it as well.
  virtual void Changed() {}

  std::vector<TPolygon*>::const_iterator begin() const { return FList.begin(); }
  std::vector<TPolygon*>::const_iterator end() const { return FList.end(); }

protected:
  std::vector<TPolygon*> FList;
};

// A pair of point numbers.
struct TLink {
  int N1 = 0;
  int N2 = 0;
  void Swap() { std::swap(N1, N2); }
};

// An owning, sortable list of point-number pairs.
class TLinksList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Point numbers are kept whole (not cut to 16 bits).
  void Add(int N1, int N2);
  TLink* GetLink(int Index) const;
  TLink* operator[](int Index) const { return GetLink(Index); }
  void Clear() { FList.clear(); }
  // Swaps the two numbers of every link.
  void Swap();
  // Orders by N1, then N2 (quicksort: the order of equal links is not defined).
  void Sort();
  // One line per link: N1 and N2 right-aligned in 10 characters each.
  void SaveToFile(const std::string& Filename) const;

private:
  void QuickSort(int L, int R);
  std::vector<std::unique_ptr<TLink>> FList;
};

// An owning list of line segments.
class TLines {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // A new segment on the two given points, which it takes over.
  void Add(std::unique_ptr<TRPoint> Point1, std::unique_ptr<TRPoint> Point2);
  void Add(double X1, double Y1, double Z1, double X2, double Y2, double Z2);
  void Add(const TMVector& Vector1, const TMVector& Vector2);
  // Appends copies of the other list's segments.
  void Add(const TLines& Lines);
  void Assign(const TLines& ALines);
  std::unique_ptr<TLines> Copy() const;
  void Delete(int Index);
  TRLine* GetLine(int Index) const;
  TRLine* operator[](int Index) const { return GetLine(Index); }
  TRLine* First() const;
  TRLine* Last() const;
  void Clear() { FList.clear(); }
  // The box of every end point; the cleared box for an empty list.
  TMaxMin MaxMin() const;
  void Tranform(const TMMatrix& AMatrix);
  void Tranform(const TTransformationFunction& AFunction);
  // One line per segment, "%16.8f %16.8f %16.8f - %16.8f %16.8f %16.8f".
  void SaveToFile(const std::string& FileName) const;

private:
  std::vector<std::unique_ptr<TRLine>> FList;
};

// ---------------------------------------------------------------------------------------------
// Modelling messages

// One modelling message: what is wrong, with which object, where.
struct TInfoMessage {
  TMaxMin FExtents;
  TMVector FPosition{};
  bool FHasExtents = false;
  bool FHasPosition = false;
  bool FHasReference = false;
  // The object the message is about; never owned.
  const TObject* FReference = nullptr;
  std::string ObjectCaption;
  std::string Caption;
  std::string Content;
  int HelpContext = 0;

  // Clears the three flags and the reference; texts, extents and position stay.
  void Initialise();
  // The extents count only when the box is assigned; the position is dropped.
  void SetExtents(const TMaxMin& ABox);
  bool HasExtents() const;
  void SetReference(const TObject* AObject);
};

// Hands a message and an optional geometry object (which the receiver takes over) to a collector.
using TTrackInfoEvent = std::function<void(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic)>;

// A collector of modelling messages, through which producers report without knowing it.
class ITrackInfo {
public:
  // Records the message; the collector takes the graphic over.
  virtual void TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) = 0;
  // Forgets the messages about the object.
  virtual void ClearInfo(const TObject* AObjectReference) = 0;

protected:
  ~ITrackInfo() = default;
};

// ---------------------------------------------------------------------------------------------
// Free routines on faces

// True when any corner is in the box.
bool PolygonInMaxMin(const TPolygon& Polygon, const TMaxMin& B);
// New faces whose corners are copies of the given points.
std::unique_ptr<TPolygon> MakeTriangle(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3);
std::unique_ptr<TPolygon> MakeQuad(const TRPoint& P1, const TRPoint& P2, const TRPoint& P3, const TRPoint& P4);
std::unique_ptr<TPolygon> MakeTriangle(const TMVector& V1, const TMVector& V2, const TMVector& V3);
std::unique_ptr<TPolygon> MakeQuad(const TMVector& V1, const TMVector& V2, const TMVector& V3, const TMVector& V4);
// Cuts a triangle (P1 to P3) into the pieces in front of and behind the plane; a piece with fewer
// than three corners or an area below 1e-10 is nullptr.
void SplitPolygonByPlane(const TPolygon& Polygon, const TMPlane& Plane, std::unique_ptr<TPolygon>& Front,
                         std::unique_ptr<TPolygon>& Back);
// The part of a triangle (P1 to P3) below the plane; nullptr when nothing of it is.
std::unique_ptr<TPolygon> ClippedPolygonArea(const TPolygon& Polygon, const TMPlane& Plane);
// -1, 0 or 1; 0 when |Value| is below 1e-4.
int ToleranceSign(double Value);

} // namespace hulvane
