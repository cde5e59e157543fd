#pragma once
// Value types of three-dimensional geometry and the small numerical tools every other unit
// computes with: vectors, planes, lines, segments, 4 x 4 transformations, circles and arcs,
// intersections and closest approaches, eigenvalues, integration, Hermite interpolation,
// vector and plane lists, and bracketed root finding.
//
// Two argument orders differ from the usual ones and every caller relies on them:
//   VectorSubtract(A, B) = B - A   (the vector from A to B)
//   CrossProduct(A, B)   = B x A
//
// Tolerances: 1e-9 geometric tests, 1e-4 same point, 1e-10 identical values, 1e-30 pivots.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// Enumerations (ordinals are stored in files)

enum TDesignUnits : uint8_t { duMetres, duCentimetres, duMilliMetres, duFeet, duInches };
enum TDesignMassUnits : uint8_t { duTonnes, duKG, duTons, duLbs };
// opXY/opZn: normal Z; opYZ/opXn: normal X; opZX/opYn: normal Y; opXYZ: none of them.
enum TOrthogonalPlane : uint8_t { opXY, opYZ, opZX, opXn, opYn, opZn, opXYZ };

// ---------------------------------------------------------------------------------------------
// Records

struct TMVector {
  double X = 0, Y = 0, Z = 0;
  double Length() const;
  TMVector Normalised() const; // unchanged when the length is not above 0
  TMVector operator-() const { return {-X, -Y, -Z}; }
};

// The points P with Normal . P = Offset; constructors make Normal a unit vector.
struct TMPlane {
  TMVector Normal;
  double Offset = 0;
};

// The infinite line Base + t Direction; Direction is not always unit.
struct TMVectorLine {
  TMVector Base, Direction;
};

struct TMSegment {
  TMVector P1, P2;
  double Length() const;
  // Base P1, Direction unit(P1 - P2), as LineThroughTwoPoints(P1, P2, true).
  operator TMVectorLine() const;
};

struct TMTriangle {
  TMVector P1, P2, P3;
};

struct TMVectorRectangle {
  TMVector LeftBottom, LeftTop, RightTop, RightBottom;
};

// Extents along the two axes of a plane (see PlaneAxes).
struct TMPlaneExtents {
  double MinU = 0, MinV = 0, MaxU = 0, MaxV = 0;
};

// U, V unit axes in the circle's plane with U x V = Normal.
struct TMCircle {
  TMVector Centre, U, V, Normal;
  double Radius = 0;
};

// Points Centre + Radius (cos t U + sin t V) for t from 0 to EndAngle (radians). Arcs built here
// have V = unit(U x Normal), so they turn clockwise about Normal seen from its tip; StartAngle is 0
// and EndAngle is the sweep.
struct TMArc {
  TMVector Centre, U, V, Normal;
  double Radius = 0, StartAngle = 0, EndAngle = 0;
};

// Element 4r + c is row r, column c; the translation is in elements 3, 7 and 11. Row 3 is carried
// along and never used when transforming a point. MatrixMultiply(A, B) = A B applies B first.
using TMMatrix = std::array<double, 16>;

struct TVolumeSummary {
  double Volume = 0, X = 0, Y = 0, Z = 0;
  void Clear() { *this = {}; }
  operator TMVector() const { return {X, Y, Z}; } // the centroid
};

struct TAreaSummary {
  double Area = 0, X = 0, Y = 0, Z = 0;
  void Clear() { *this = {}; }
  operator TMVector() const { return {X, Y, Z}; } // the centroid
};

// A curve point and its first, second and third derivatives.
struct TCurveDerivatives {
  TMVector Q, Qd, Qdd, Qddd;
};

// A surface point and its partial derivatives.
struct TSurfaceDerivatives {
  TMVector Q, Qu, Qv, Quu, Qvv, Quv;
};

struct TFrenetFrame {
  TMVector Point, Tangent, MainNormal, BiNormal;
  double Curvature = 0;
};

// Cubic Hermite basis values with first and second derivatives.
struct THermiteComponentDerivatives {
  double H0 = 0, H1 = 0, H2 = 0, H3 = 0;
  double H0d = 0, H1d = 0, H2d = 0, H3d = 0;
  double H0dd = 0, H1dd = 0, H2dd = 0, H3dd = 0;
};

// A view volume; the clip planes' normals point outwards.
struct TCameraFrustum {
  TMPlane NearClip, FarClip, BottomClip, TopClip, LeftClip, RightClip;
  TMVector NearBottomLeft, NearTopLeft, NearTopRight, NearBottomRight;
  TMVector FarBottomLeft, FarTopLeft, FarTopRight, FarBottomRight;
  // False when the line misses the frustum; else true and the part of the line inside it.
  bool Intersection(const TMVectorLine& Line, TMSegment& Segment) const;
};

// Point and T are not set when Parallel is true.
struct TLinePlaneIntersection {
  TMVector Point;
  double T = 0;
  bool Parallel = false;
};

// Kind: 0 parallel (only Determinant set), 1 the lines meet, 2 skew.
struct TClosestApproach {
  TMVectorLine Line1, Line2;
  double T1 = 0, T2 = 0;
  TMVector Point1, Point2;
  TMVectorLine Join;
  double Determinant = 0;
  uint8_t Kind = 0;
};

// Only the first Count points are meaningful.
struct TPlaneCircleIntersection {
  int Count = 0;
  TMVector P1, P2;
};

// Point is meaningful only when Parallel is false.
struct TCircleLineClosestPoint {
  TMVector Point;
  bool Parallel = false;
};

struct TPoint2D {
  double X = 0, Y = 0;
};

// y = Slope x + Intercept; a vertical line has Slope and Intercept 0, Vertical true and X its
// abscissa.
struct TLine2D {
  double Slope = 0, Intercept = 0;
  bool Vertical = false;
  double X = 0;
};

// The argument of every point-list transform.
using TTransformationFunction = std::function<TMVector(const TMVector&)>;
using TDoubleCollector = std::function<void(double)>;
// A function of one variable handed to the searches and integrators.
using TDoubleFunction = std::function<double(double)>;

// ---------------------------------------------------------------------------------------------
// Constants

inline constexpr double MaxDouble = 1.7976931348623157e308;
inline constexpr TMVector ZeroVector{0, 0, 0};
inline constexpr TMVector XAxis{1, 0, 0};
inline constexpr TMVector YAxis{0, 1, 0};
inline constexpr TMVector ZAxis{0, 0, 1};
inline constexpr TMVectorLine XAxisLine{{0, 0, 0}, {1, 0, 0}};
inline constexpr TMVectorLine YAxisLine{{0, 0, 0}, {0, 1, 0}};
inline constexpr TMVectorLine ZAxisLine{{0, 0, 0}, {0, 0, 1}};
inline constexpr TMPlane YZPlane{{1, 0, 0}, 0};
inline constexpr TMPlane ZXPlane{{0, 1, 0}, 0};
inline constexpr TMPlane XYPlane{{0, 0, 1}, 0};
inline constexpr TMPlane ZeroPlane{{0, 0, 0}, 0};
inline constexpr TMMatrix IdentityMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr TMMatrix ZeroMatrix{};
inline constexpr TMMatrix MirrorXMatrix{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr TMMatrix MirrorYMatrix{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr TMMatrix MirrorZMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

// ---------------------------------------------------------------------------------------------
// Design and mass units

std::string DesignUnitsToString(TDesignUnits Units);         // "m", "cm", "mm", "ft", "in"
std::string DesignMassUnitsToString(TDesignMassUnits Units); // "Tonnes", "kg", "tons", "lbs"
// The factor by which a length in FromUnits is multiplied to give ToUnits. The feet and inch
// factors are not 0.3048 and 0.0254: they are chosen so that there and back is exactly 1.
double DesignUnitsFactor(TDesignUnits FromUnits, TDesignUnits ToUnits);

// ---------------------------------------------------------------------------------------------
// Construction and conversion

TMVector MakeVector(double X, double Y, double Z);
std::string VectorToString(const TMVector& V); // "[%g, %g, %g]"
TMSegment MakeSegment(double X1, double Y1, double Z1, double X2, double Y2, double Z2);
TMVectorLine MakeVectorLine(const TMVector& Base, const TMVector& Direction);
TMVectorLine VectorLineFromDirection(const TMVector& Direction, const TMVector& Base);
// Base P1, Direction P1 - P2 (from the second point towards the first).
TMVectorLine LineThroughTwoPoints(const TMVector& P1, const TMVector& P2, bool Normalise);
TMPlaneExtents MakePlaneExtents(double MinU, double MinV, double MaxU, double MaxV);

// ---------------------------------------------------------------------------------------------
// Vector arithmetic

TMVector VectorAdd(const TMVector& A, const TMVector& B);
TMVector AddThreeVectors(const TMVector& A, const TMVector& B, const TMVector& C);
TMVector AddFourVectors(const TMVector& A, const TMVector& B, const TMVector& C,
                        const TMVector& D);
TMVector VectorSubtract(const TMVector& A, const TMVector& B); // B - A
TMVector VectorScale(const TMVector& A, double S);
TMVector VectorNegate(const TMVector& A);
TMVector VectorMidPoint(const TMVector& A, const TMVector& B);
TMVector TriangleCentroid(const TMVector& A, const TMVector& B, const TMVector& C);
double DotProduct(const TMVector& A, const TMVector& B);
TMVector CrossProduct(const TMVector& A, const TMVector& B); // B x A
double VectorLength(const TMVector& A);
TMVector NormaliseVector(const TMVector& A); // A unchanged when its length is not above 0
double DistanceBetweenPoints(const TMVector& A, const TMVector& B);
TMVector InterpolateVectors(const TMVector& A, const TMVector& B, double T); // (1-t)A + tB
TMVector SlerpVectors(const TMVector& A, const TMVector& B, double T);
double TriangleArea(const TMVector& A, const TMVector& B, const TMVector& C);
double AngleBetweenVectors(const TMVector& A, const TMVector& B); // radians in [0, pi]
// Negative when the projections' cross product points against Axis.
double SignedAngleBetweenVectors(const TMVector& A, const TMVector& B, const TMVector& Axis);
TMVector ProjectVectorOntoPlane(const TMVector& N, const TMVector& V); // N taken as unit
TMVector DominantAxis(const TMVector& V); // ties go to X, then Y

// ---------------------------------------------------------------------------------------------
// Comparisons (each component difference strictly below the tolerance)

bool VectorsEqual(const TMVector& A, const TMVector& B, double Tolerance);
bool SameVector(const TMVector& A, const TMVector& B);       // tolerance 1e-4
bool IdenticalVectors(const TMVector& A, const TMVector& B); // tolerance 1e-10
// Also true for a plane and its reversal (normal and offset negated).
bool PlanesEqual(const TMPlane& P, const TMPlane& Q, double Tolerance);
bool SamePlane(const TMPlane& P, const TMPlane& Q); // tolerance 1e-4

// ---------------------------------------------------------------------------------------------
// Planes

TMPlane MPlane(TOrthogonalPlane Kind, double Offset);
TMPlane MPlane(TOrthogonalPlane Kind, const TMVector& Point);
TMPlane PlaneFromNormalAndPoint(const TMVector& Normal, const TMVector& Point);
// Normal = unit((P3 - P1) x (P2 - P1)): counter-clockwise points seen from +Z give -Z.
TMPlane PlaneThroughThreePoints(const TMVector& P1, const TMVector& P2, const TMVector& P3);
TMPlane PlaneThroughThreePoints(const TMTriangle& Triangle);
TMPlane PlaneThroughPointsAndDirection(const TMVector& P1, const TMVector& P2,
                                       const TMVector& D);
// Makes Normal.z positive (or, when 0, Normal.y not negative) by reversing the plane.
void OrientPlane(TMPlane& Plane);
int SideOfPlane(const TMPlane& Plane, const TMVector& P, double Tolerance); // -1, 0 or 1
double DistanceFromPointToPlane(const TMPlane& Plane, const TMVector& P);
TMVector ProjectPointOntoPlane(const TMPlane& Plane, const TMVector& P);
TOrthogonalPlane NearestOrthogonalPlane(const TMVector& Direction);
// Two unit axes in the plane with U x V along Normal; for Normal = Z, U = X and V = Y.
void PlaneAxes(const TMVector& Normal, TMVector& U, TMVector& V);
TMVectorRectangle PlaneExtentsToRectangle(const TMPlane& Plane, const TMPlaneExtents& Extents);

// ---------------------------------------------------------------------------------------------
// Lines

TMVector PointOnLine(const TMVectorLine& Line, double T);
TLinePlaneIntersection LinePlaneIntersection(const TMVectorLine& Line, const TMPlane& Plane);
TMVector IntersectionOfLineAndPlane(const TMVectorLine& Line, const TMPlane& Plane);
TMVector IntersectionOfPointsAndPlane(const TMVector& P1, const TMVector& P2,
                                      const TMPlane& Plane);
TMVector PointOnLineClosestToPoint(const TMVectorLine& Line, const TMVector& P);
TMVector PointOnLineClosestToPoint(const TMVectorLine& Line, const TMVector& P, double& T);
double DistanceFromPointToLine(const TMVector& P, const TMVectorLine& Line);
double DistanceFromPointToLineSegment(const TMSegment& Segment, const TMVector& P);

// ---------------------------------------------------------------------------------------------
// Matrices

TMMatrix MatrixScale(const TMMatrix& M, double S);
TMMatrix MatrixMultiply(const TMMatrix& A, const TMMatrix& B); // A B: B is applied first
TMMatrix MatrixMultiply3(const TMMatrix& A, const TMMatrix& B, const TMMatrix& C);
TMMatrix MatrixMultiply4(const TMMatrix& A, const TMMatrix& B, const TMMatrix& C,
                         const TMMatrix& D);
TMMatrix MatrixAdd(const TMMatrix& A, const TMMatrix& B);
TMMatrix MatrixSubtract(const TMMatrix& A, const TMMatrix& B); // A - B
TMMatrix MatrixTranspose(const TMMatrix& M);
TMMatrix MatrixInverse(const TMMatrix& M); // ZeroMatrix when singular
// IdentityMatrix with the upper-left 2 x 2 block inverted; the determinant is not tested.
TMMatrix Matrix2DInverse(const TMMatrix& M);
TMVector TransformPoint(const TMMatrix& M, const TMVector& P);
TMPlane TransformPlane(const TMMatrix& M, const TMPlane& Plane);
TMVectorLine TransformLine(const TMMatrix& M, const TMVectorLine& Line);
TMMatrix MatrixFromAxes(const TMVector& X, const TMVector& Y, const TMVector& Z,
                        const TMVector& Origin); // the four columns
TMVector VectorFromMatrixColumn(const TMMatrix& M, int Index); // Index 1 to 4
TMMatrix TranslationMatrix(double X, double Y, double Z);
TMMatrix TranslationMatrix(const TMVector& V);
TMMatrix ScaleMatrix(double SX, double SY, double SZ);
TMMatrix ScaleMatrix(double S);
// Rz Ry Rx; under TransformPoint it turns points by -AX about X, then -AY about Y, then -AZ about Z.
TMMatrix RotationMatrix(double AX, double AY, double AZ);
// Rotation by +Angle (radians, right-handed) about the unit Axis through the origin.
TMMatrix AxisRotationMatrix(const TMVector& Axis, double Angle);
TMMatrix RotationBetweenVectors(const TMVector& From, const TMVector& To);
TMMatrix MirrorMatrix(TOrthogonalPlane Kind, double Offset);
TMMatrix PlaneMirrorMatrix(const TMPlane& Plane);

// ---------------------------------------------------------------------------------------------
// Intersections and closest approaches

// Direction = unit(Q.Normal x P.Normal); parallel planes give a zero Direction and a zero Base.
TMVectorLine IntersectionOfTwoPlanes(const TMPlane& P, const TMPlane& Q);
TMVector IntersectionOfThreePlanes(const TMPlane& P, const TMPlane& Q, const TMPlane& R);
TMVector PointOnLineClosestToLine(const TMVectorLine& L1, const TMVectorLine& L2);
TMVector PointOnLineClosestToLine(const TMVectorLine& L1, const TMVectorLine& L2, double& T);
TClosestApproach ClosestPointsOfTwoLines(const TMVectorLine& L1, const TMVectorLine& L2);
TMVector PointBetweenTwoLines(const TMVectorLine& L1, const TMVectorLine& L2);
// Each segment runs from Base to Base + Direction. Kind is not set; Join.Direction joins the
// nearest points and its length is the distance.
TClosestApproach ClosestPointsBetweenSegments(const TMVectorLine& S1, const TMVectorLine& S2);
TMVector PointOnSegmentClosestToLine(const TMVectorLine& Line, const TMSegment& Segment);
// T is the unclamped segment parameter; it is left unchanged when line and segment are parallel.
TMVector PointOnSegmentClosestToLine(const TMVectorLine& Line, const TMSegment& Segment,
                                     double& T);
TMVector PointOnLineClosestToSegment(const TMVectorLine& Line, const TMSegment& Segment);
double DistanceFromLineToSegment(const TMVectorLine& Line, const TMSegment& Segment);

// Triangles. Lines are infinite; a line through a corner or an edge passes through.
bool LineIntersectsTriangle(const TMVectorLine& Line, const TMVector& P1, const TMVector& P2,
                            const TMVector& P3);
bool IntersectionOfLineAndTriangle(const TMVectorLine& Line, const TMVector& P1,
                                   const TMVector& P2, const TMVector& P3, TMVector& Point,
                                   double& T);
bool PlaneCutsTriangle(const TMPlane& Plane, const TMVector& P1, const TMVector& P2,
                       const TMVector& P3);
bool PlaneCutsTriangle(const TMPlane& Plane, const TMTriangle& Triangle);
// Result codes: 0 no cut, 1 touches in one point, 2 crosses, 3 an edge lies in the plane (and
// every two-point cut by an axis-aligned plane), 4 the triangle lies in the plane.
uint8_t TrianglePlaneIntersection(const TMPlane& Plane, const TMVector& P1, const TMVector& P2,
                                  const TMVector& P3, TMSegment& Segment);
uint8_t IntersectionOfTriangleAndPlane(const TMPlane& Plane, const TMTriangle& Triangle,
                                       TMSegment& Segment);
bool IntersectionOfTwoTriangles(const TMTriangle& T1, const TMTriangle& T2, TMSegment& Segment);

// Circles and arcs
TMCircle MakeCircle(const TMVector& Centre, const TMVector& Normal, double Radius);
TMCircle CircleThroughThreePoints(const TMVector& P1, const TMVector& P2, const TMVector& P3);
TMCircle CircleFromCentreAndTwoPoints(const TMVector& P1, const TMVector& P2,
                                      const TMVector& Centre);
TMArc ArcThroughThreePoints(const TMVector& P1, const TMVector& P2, const TMVector& P3);
TMArc ArcFromCentreAndTwoPoints(const TMVector& P1, const TMVector& P2, const TMVector& Centre);
TMArc ArcFromCentreTwoPointsAndNormal(const TMVector& P1, const TMVector& P2,
                                      const TMVector& Centre, const TMVector& Normal);
TMArc ArcFromAngles(const TMVector& Centre, const TMVector& Normal, double Radius,
                    double StartAngle, double EndAngle);
TMVector PointOnArc(const TMArc& Arc, double T); // T from 0 to 1
TPlaneCircleIntersection IntersectionOfPlaneAndCircle(const TMPlane& Plane,
                                                      const TMCircle& Circle);
TPlaneCircleIntersection IntersectionOfPlaneAndArc(const TMPlane& Plane, const TMArc& Arc);
TCircleLineClosestPoint PointOnCircleClosestToLine(const TMCircle& Circle,
                                                   const TMVectorLine& Line);
TCircleLineClosestPoint PointOnArcClosestToLine(const TMArc& Arc, const TMVectorLine& Line);

// Point of the origin-centred ellipse with a semi-axis along A that passes through B, where a
// plane through the origin with the given normal cuts it.
TMVector PointOnEllipseInPlane(const TMVector& A, const TMVector& B, const TMPlane& Plane);

// CoefA A + CoefB B = C. Return true when no solution was found; then the coefficients are left
// unchanged and, unless RaiseOnFailure, a line goes to the console log.
bool Solve3DLinearEquation(const TMVector& A, const TMVector& B, const TMVector& C, double& CoefA,
                           double& CoefB, bool RaiseOnFailure);
bool Solve3DPlaneEquation(const TMVector& A, const TMVector& B, const TMVector& C, double& CoefA,
                          double& CoefB, bool RaiseOnFailure);

// ---------------------------------------------------------------------------------------------
// Numeric routines

// Eigenvalues D and eigenvectors V (columns) of the symmetric matrix in the upper-left N x N block
// of A (N from 1 to 4); NRot counts the rotations. A's upper off-diagonal elements are destroyed.
// The eigenvalues are not sorted.
void Jacobi(TMMatrix& A, int N, std::array<double, 4>& D, int& NRot, TMMatrix& V);
double IntegrateRomberg(int MaxLevels, double A, double B, const TDoubleFunction& F);
std::array<double, 4> HermiteBasis(double T); // H0 to H3
THermiteComponentDerivatives HermiteBasisDerivatives(double T);
TMVector HermitePoint(const TMVector& P0, const TMVector& T0, const TMVector& P1,
                      const TMVector& T1, double T);
// False and both roots 0 when there is no real root.
bool QuadraticRoots(double A, double B, double C, double& R1, double& R2);
double BinomialCoefficient(unsigned N, unsigned K); // (0, 0) is 0
// 1, 2, 5 or 10 times a power of ten near X: rounded, or the next one up when Round is false.
double NiceNumber(bool Round, double X);
double Intepolation(double X, double XMin, double XMax, double YMin, double YMax);
// Truncated towards zero in single precision, as values shown to the user are.
double TruncToDecimals(double X, int Decimals);
bool InRange(double A, double B, double X); // min(A, B) <= X <= max(A, B)
double Cube(double X);
double FourthPower(double X);
double Hypotenuse(double A, double B);
double AngleOfVector2D(double Y, double X); // polar angle in (-pi, pi]; note Y first
TPoint2D MakePoint2D(double X, double Y);
TLine2D Line2DFromPoints(const TPoint2D& P1, const TPoint2D& P2);
double Line2DY(const TLine2D& Line, double X);
double Line2DX(const TLine2D& Line, double Y);
// P is left unchanged for two parallel non-vertical lines.
void GETLINESMEET(const TLine2D& L1, const TLine2D& L2, TPoint2D& P);
// X and Y are left unchanged when both lines are vertical; parallel non-vertical lines are not
// tested.
void IntersectionOfLines2D(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                           double X4, double Y4, double& X, double& Y);

// ---------------------------------------------------------------------------------------------
// Vector and plane lists

class TMVectors {
public:
  explicit TMVectors(int ACount = 0);
  int Count() const { return static_cast<int>(FList.size()); }
  void SetCount(int Value); // discards the old entries: Value zero vectors
  TMVector GetVector(int Index) const;
  void SetVector(int Index, const TMVector& Value);
  TMVector operator[](int Index) const { return GetVector(Index); }
  void Add(const TMVector& AVector);
  void Add(double X, double Y, double Z);
  void Assign(const TMVectors& AVectors);
  void Clear();
  TMVector First() const;
  TMVector Last() const;

private:
  std::vector<TMVector> FList;
};

class TMPlanes {
public:
  explicit TMPlanes(int ACount = 0);
  int Count() const { return static_cast<int>(FList.size()); }
  void SetCount(int Value); // discards the old entries: Value zero planes
  TMPlane GetPlane(int Index) const;
  void SetPlane(int Index, const TMPlane& Value);
  TMPlane operator[](int Index) const { return GetPlane(Index); }
  void Add(const TMPlane& APlane);
  void Assign(const TMPlanes& APlanes);
  void Clear();
  TMPlane First() const;
  TMPlane Last() const;

private:
  std::vector<TMPlane> FList;
};

// ---------------------------------------------------------------------------------------------
// Root finding and minimisation

enum TFindValueOptions : uint8_t { fvoGuardBrackets = 1, fvoFinalEvaluation = 2 };
constexpr TFindValueOptions operator|(TFindValueOptions A, TFindValueOptions B) {
  return static_cast<TFindValueOptions>(static_cast<uint8_t>(A) | static_cast<uint8_t>(B));
}

// The abscissa x in [A, B] with F(x) = Value by Brent's method, to within 5e-5. With
// fvoGuardBrackets an unbracketed value gives the better bracket end instead of an error; with
// fvoFinalEvaluation F's last call is at the result.
double FindValueBrent(TFindValueOptions Options, double A, double B, double Value,
                      const TDoubleFunction& F);
double FindValue(TFindValueOptions Options, double A, double B, double Value,
                 const TDoubleFunction& F);
// The minimum of F over [A, B] and its abscissa XMin, by Brent's minimisation.
double Brent(double& XMin, double A, double B, const TDoubleFunction& F);
double BrentMinimum(double A, double B, const TDoubleFunction& F);

enum TZtBrentState : uint8_t {
  bsUninitialised,
  bsBracketLimits,
  bsFirstBracketValue,
  bsSecondBracketValue,
  bsIterating,
  bsCompleted
};

// Brent's root search driven step by step by a caller that evaluates the function itself:
//   x = FirstIteration(); while (!Completed()) x = NextIteration(F(x));
// The root is the last x returned. Reaching MaxIterations completes the search with the current
// best estimate.
class TZtBrent {
public:
  TZtBrent(double MinBracket, double MaxBracket, double SearchValue);
  // The function values at both ends are already known.
  TZtBrent(double MinBracket, double MinBracketValue, double MaxBracket, double MaxBracketValue,
           double SearchValue);

  double FirstIteration();
  double NextIteration(double ALastResult);
  bool Completed() const { return FState == bsCompleted; }

  TZtBrentState State() const { return FState; }
  int MaxIterations() const { return FMaxIterations; }
  void SetMaxIterations(int Value) { FMaxIterations = Value; }
  double SearchTolerance() const { return FSearchTolerance; }
  void SetSearchTolerance(double Value) { FSearchTolerance = Value; }
  int IterationsCount() const { return FIterationCount; }
  bool GuardBrackets() const { return FGuardBrackets; }
  void SetGuardBrackets(bool Value) { FGuardBrackets = Value; }

private:
  void Step();
  double BetterEnd(); // completes an unbracketed search at the end nearer the target

  TZtBrentState FState = bsUninitialised;
  int FMaxIterations = 100;
  double FSearchTolerance = 1e-4;
  double FSearchValue = 0;
  int FIterationCount = 0;
  double a = 0, b = 0, c = 0;
  double Fa = 0, Fb = 0, Fc = 0;
  double d = 0, e = 0;
  double FMinBracket = 0, FMaxBracket = 0;
  double FLastAbscissa = 0;
  bool FGuardBrackets = false;
};

} // namespace hulvane
