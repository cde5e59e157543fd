// Vector, plane, line and matrix values; design and mass units.
#include "foundation/ZtMaths.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"

namespace hulvane {

namespace {

// Plain component arithmetic for the routines below; the public names keep their own argument
// orders.
using namespace vecmath;

// The rotation about unit axis U with cosine C and sine S (both rotation builders share it).
TMMatrix AxisRotation(const TMVector& U, double C, double S) {
  // U must have unit length. The matrix is row-major and acts on column vectors: with U along Z, C
  // = 0 and S = 1, M[4] is 1 and M[1] is -1, so X turns to Y.
  const double K = 1 - C;
  TMMatrix M = IdentityMatrix;
  M[0] = C + K * U.X * U.X;
  M[1] = K * U.X * U.Y - S * U.Z;
  M[2] = K * U.X * U.Z + S * U.Y;
  M[4] = K * U.Y * U.X + S * U.Z;
  M[5] = C + K * U.Y * U.Y;
  M[6] = K * U.Y * U.Z - S * U.X;
  M[8] = K * U.Z * U.X - S * U.Y;
  M[9] = K * U.Z * U.Y + S * U.X;
  M[10] = C + K * U.Z * U.Z;
  return M;
}

// Index of the dominant component of V: 0 X, 1 Y, 2 Z; -1 when no comparison holds (NaN).
int DominantIndex(const TMVector& V) {
  // Ties go to the earlier axis: (1, 1, 0) gives X, and so does the zero vector.
  const double A = std::fabs(V.X), B = std::fabs(V.Y), C = std::fabs(V.Z);
  if (A >= B && A >= C) return 0;
  if (A <= B && B >= C) return 1;
  if (A <= C && B <= C) return 2;
  return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

double TMVector::Length() const { return Len(*this); }
TMVector TMVector::Normalised() const { return Unit(*this); }

double TMSegment::Length() const { return DistanceBetweenPoints(P1, P2); }
// The resulting line starts at P1 and its unit direction points away from P2, as
// LineThroughTwoPoints builds it.
TMSegment::operator TMVectorLine() const { return LineThroughTwoPoints(P1, P2, true); }

// ---------------------------------------------------------------------------------------------
// Design and mass units

namespace {
// Each ToMetres factor times its FromMetres factor is exactly 1 in double arithmetic; the
// textbook 0.3048 and 0.0254 would not round-trip.
constexpr double ToMetres[] = {1, 0.01, 0.001, 0.304799999536704, 0.025399999961392};
// Both tables are indexed by the TDesignUnits ordinal, so a unit must sit at the same place in
// each.
constexpr double FromMetres[] = {1, 100, 1000, 3.2808399, 39.3700788};
} // namespace

std::string DesignUnitsToString(TDesignUnits Units) {
  switch (Units) {
  case duCentimetres: return "cm";
  case duMilliMetres: return "mm";
  case duFeet: return "ft";
  case duInches: return "in";
  // Metres and unknown ordinals share this branch, in step with DesignUnitsFactor, which counts
  // unknown units as metres.
  default: return "m";
  }
}

std::string DesignMassUnitsToString(TDesignMassUnits Units) {
  switch (Units) {
  case duKG: return "kg";
  case duTons: return "tons";
  case duLbs: return "lbs";
  default: return "Tonnes";
  }
}

double DesignUnitsFactor(TDesignUnits FromUnits, TDesignUnits ToUnits) {
  // Out-of-range ordinals (from a damaged file) count as metres rather than reading past the
  // tables.
  const int F = FromUnits <= duInches ? FromUnits : duMetres;
  const int T = ToUnits <= duInches ? ToUnits : duMetres;
  // The conversion goes through metres: centimetres to millimetres is 0.01 * 1000 = 10. The
  // product is formed in long double and rounded to double once.
  return static_cast<double>(static_cast<long double>(ToMetres[F]) * FromMetres[T]);
}

// ---------------------------------------------------------------------------------------------
// Construction and conversion

TMVector MakeVector(double X, double Y, double Z) { return {X, Y, Z}; }

std::string VectorToString(const TMVector& V) {
  return Format("[%g, %g, %g]", V.X, V.Y, V.Z);
}

TMSegment MakeSegment(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  return {{X1, Y1, Z1}, {X2, Y2, Z2}};
}

TMVectorLine MakeVectorLine(const TMVector& Base, const TMVector& Direction) {
  return {Base, Direction};
}

TMVectorLine VectorLineFromDirection(const TMVector& Direction, const TMVector& Base) {
  return {Base, Direction};
}

TMVectorLine LineThroughTwoPoints(const TMVector& P1, const TMVector& P2, bool Normalise) {
  // The direction runs from P2 to P1. Without Normalise, P1 lies at parameter 0 and P2 at -1.
  const TMVector D = Sub(P1, P2);
  return {P1, Normalise ? Unit(D) : D};
}

TMPlaneExtents MakePlaneExtents(double MinU, double MinV, double MaxU, double MaxV) {
  return {MinU, MinV, MaxU, MaxV};
}

// ---------------------------------------------------------------------------------------------
// Vector arithmetic

TMVector VectorAdd(const TMVector& A, const TMVector& B) { return Add(A, B); }
TMVector AddThreeVectors(const TMVector& A, const TMVector& B, const TMVector& C) {
  return Add(Add(A, B), C);
}
TMVector AddFourVectors(const TMVector& A, const TMVector& B, const TMVector& C,
                        const TMVector& D) {
  // Floating-point addition is not associative, so another grouping could change the last bits of
  // the sum.
  return Add(Add(A, B), Add(C, D));
}
// The result is B - A, the step from A to B: (1, 0, 0) and (3, 0, 0) give (2, 0, 0).
TMVector VectorSubtract(const TMVector& A, const TMVector& B) { return Sub(B, A); }
TMVector VectorScale(const TMVector& A, double S) { return Mul(A, S); }
TMVector VectorNegate(const TMVector& A) { return -A; }
TMVector VectorMidPoint(const TMVector& A, const TMVector& B) { return Mul(Add(A, B), 0.5); }
TMVector TriangleCentroid(const TMVector& A, const TMVector& B, const TMVector& C) {
  return Mul(Add(Add(A, B), C), 1.0 / 3.0);
}
double DotProduct(const TMVector& A, const TMVector& B) { return Dot(A, B); }
// The operands are swapped on purpose of the public order: the result is B x A, so X and Y give
// -Z. Code in this file that needs A x B calls Cross directly.
TMVector CrossProduct(const TMVector& A, const TMVector& B) { return Cross(B, A); }
double VectorLength(const TMVector& A) { return Len(A); }
TMVector NormaliseVector(const TMVector& A) { return Unit(A); }
double DistanceBetweenPoints(const TMVector& A, const TMVector& B) { return Len(Sub(B, A)); }

TMVector InterpolateVectors(const TMVector& A, const TMVector& B, double T) {
  // Weighting both ends makes T = 1 land exactly on B for finite input. T is not clamped, so T = 2
  // extrapolates to 2B - A.
  return Add(Mul(A, 1 - T), Mul(B, T));
}

TMVector SlerpVectors(const TMVector& A, const TMVector& B, double T) {
  const double W = AngleBetweenVectors(A, B);
  const double S = std::sin(W);
  // An angle of exactly 0, or NaN, would spoil the division below, so A is returned for every T.
  if (!(S > 0)) return A;
  // For perpendicular unit vectors and T = 0.5 both weights are sin(45 degrees) = 0.7071, which
  // keeps the result at length 1 where a straight blend would shrink it.
  return Add(Mul(A, std::sin((1 - T) * W) / S), Mul(B, std::sin(T * W) / S));
}

double TriangleArea(const TMVector& A, const TMVector& B, const TMVector& C) {
  return 0.5 * Len(Cross(Sub(B, A), Sub(C, A)));
}

double AngleBetweenVectors(const TMVector& A, const TMVector& B) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; hence
  // the clamp. The angle lies between 0 and pi.
  const double C = std::clamp(Dot(Unit(A), Unit(B)), -1.0, 1.0);
  return std::acos(C);
}

double SignedAngleBetweenVectors(const TMVector& A, const TMVector& B, const TMVector& Axis) {
  // Only the parts of A and B square to Axis count. Axis must be a unit vector, both for this
  // projection and for the sign test below.
  const TMVector P = Unit(ProjectVectorOntoPlane(Axis, A));
  const TMVector Q = Unit(ProjectVectorOntoPlane(Axis, B));
  const double C = std::clamp(Dot(P, Q), -1.0, 1.0);
  const TMVector N = Unit(Cross(P, Q));
  // N points along Axis or against it, so the sum has length 2 or 0 and D is 1 or -1. About Z, X
  // to Y gives pi/2 and Y to X gives -pi/2. If neither comparison holds, the angle is returned
  // without a sign change.
  const double D = Len(Add(N, Axis)) - 1;
  const double Angle = std::acos(C);
  if (D > 0) return Angle;
  if (D < 0) return -Angle;
  return Angle;
}

TMVector ProjectVectorOntoPlane(const TMVector& N, const TMVector& V) {
  // N comes first and must have unit length: with N = (0, 0, 2), V = (0, 0, 1) would become (0, 0,
  // -3) instead of the zero vector.
  return Sub(V, Mul(N, Dot(V, N)));
}

TMVector DominantAxis(const TMVector& V) {
  switch (DominantIndex(V)) {
  case 0: return XAxis;
  case 1: return YAxis;
  default: return ZAxis;
  }
}

// ---------------------------------------------------------------------------------------------
// Comparisons

bool VectorsEqual(const TMVector& A, const TMVector& B, double Tolerance) {
  // Each component is tested on its own and strictly, so a tolerance of 0 makes even identical
  // vectors unequal, and NaN equals nothing.
  return std::fabs(A.X - B.X) < Tolerance && std::fabs(A.Y - B.Y) < Tolerance &&
         std::fabs(A.Z - B.Z) < Tolerance;
}
bool SameVector(const TMVector& A, const TMVector& B) { return VectorsEqual(A, B, 1e-4); }
bool IdenticalVectors(const TMVector& A, const TMVector& B) { return VectorsEqual(A, B, 1e-10); }

bool PlanesEqual(const TMPlane& P, const TMPlane& Q, double Tolerance) {
  if (VectorsEqual(P.Normal, Q.Normal, Tolerance) && std::fabs(P.Offset - Q.Offset) < Tolerance)
    return true;
  // The same plane can be written with its normal reversed, which reverses the offset as well: Z
  // with offset 5 equals -Z with offset -5.
  return VectorsEqual(P.Normal, -Q.Normal, Tolerance) &&
         std::fabs(P.Offset + Q.Offset) < Tolerance;
}
bool SamePlane(const TMPlane& P, const TMPlane& Q) { return PlanesEqual(P, Q, 1e-4); }

// ---------------------------------------------------------------------------------------------
// Planes

namespace {
// Gives the axis square to the plane; the two enumerators of each pair share one axis. Any other
// kind raises.
TMVector OrthogonalNormal(TOrthogonalPlane Kind) {
  switch (Kind) {
  case opXY:
  case opZn: return ZAxis;
  case opYZ:
  case opXn: return XAxis;
  case opZX:
  case opYn: return YAxis;
  default: throw Exception("MPlane: Bad Plane Direction Requested (opXYZ)");
  }
}
} // namespace

TMPlane MPlane(TOrthogonalPlane Kind, double Offset) { return {OrthogonalNormal(Kind), Offset}; }

TMPlane MPlane(TOrthogonalPlane Kind, const TMVector& Point) {
  const TMVector N = OrthogonalNormal(Kind);
  // A plane holds the points whose dot product with Normal equals Offset, so opXY through (1, 2,
  // 3) gets offset 3.
  return {N, Dot(N, Point)};
}

TMPlane PlaneFromNormalAndPoint(const TMVector& Normal, const TMVector& Point) {
  // With a unit normal, Offset is the signed distance of the plane from the origin, which several
  // routines below rely on.
  const TMVector N = Unit(Normal);
  return {N, Dot(N, Point)};
}

TMPlane PlaneThroughThreePoints(const TMVector& P1, const TMVector& P2, const TMVector& P3) {
  // The points run clockwise when seen from the side the normal points to: (0, 0, 0), (1, 0, 0),
  // (0, 1, 0) give -Z. Points on one line have no usable normal.
  const TMVector N = Unit(Cross(Sub(P3, P1), Sub(P2, P1)));
  return {N, Dot(N, P1)};
}

TMPlane PlaneThroughThreePoints(const TMTriangle& Triangle) {
  return PlaneThroughThreePoints(Triangle.P1, Triangle.P2, Triangle.P3);
}

TMPlane PlaneThroughPointsAndDirection(const TMVector& P1, const TMVector& P2,
                                       const TMVector& D) {
  // P1 + D is passed as the second point, so the normal is (P2 - P1) x D; changing the order would
  // flip it.
  return PlaneThroughThreePoints(P1, Add(P1, D), P2);
}

void OrientPlane(TMPlane& Plane) {
  // Z decides, and Y only when Z is exactly 0. Normal and offset are negated together so that the
  // plane keeps its points: -Z with offset -5 becomes Z with offset 5.
  if (Plane.Normal.Z < 0 || (Plane.Normal.Z == 0 && Plane.Normal.Y < 0)) {
    Plane.Normal = -Plane.Normal;
    Plane.Offset = -Plane.Offset;
  }
}

int SideOfPlane(const TMPlane& Plane, const TMVector& P, double Tolerance) {
  const double D = Dot(Plane.Normal, P) - Plane.Offset;
  // The separate test for 0 lets a tolerance of 0 still report points exactly on the plane. D is a
  // true distance only for a unit normal.
  if (D == 0 || std::fabs(D) < Tolerance) return 0;
  if (D > 0) return 1;
  if (D < 0) return -1;
  return 0; // NaN: no side
}

double DistanceFromPointToPlane(const TMPlane& Plane, const TMVector& P) {
  // Dividing by the length allows normals that are not unit vectors: (0, 0, 2) with offset 4 is
  // the plane z = 2, and the origin is 4 / 2 = 2 away.
  return std::fabs(Plane.Offset - Dot(Plane.Normal, P)) / Len(Plane.Normal);
}

TMVector ProjectPointOntoPlane(const TMPlane& Plane, const TMVector& P) {
  const TMVector& N = Plane.Normal;
  // Dividing by the squared length serves the same purpose: for normal (0, 0, 2) and offset 4, the
  // origin moves by (0, 0, 2) * 4 / 4 onto z = 2.
  return Add(P, Mul(N, (Plane.Offset - Dot(N, P)) / Dot(N, N)));
}

TOrthogonalPlane NearestOrthogonalPlane(const TMVector& Direction) {
  switch (DominantIndex(Unit(Direction))) {
  case 0: return opYZ;
  case 1: return opZX;
  case 2: return opXY;
  // Reached for a NaN direction; MPlane raises if it is handed this kind.
  default: return opXYZ;
  }
}

void PlaneAxes(const TMVector& Normal, TMVector& U, TMVector& V) {
  // These stand as the answer when Normal holds NaN. They are written before Normal is read, so
  // Normal must not be the same object as U or V.
  U = XAxis;
  V = YAxis;
  const int K = DominantIndex(Normal);
  if (K < 0) return;
  // The seed is an axis other than the dominant one, so it cannot be parallel to Normal and the
  // cross product does not vanish. Normal Z gives U = X and V = Y; normal X gives U = Y and V = Z.
  const TMVector Seed = K == 0 ? YAxis : XAxis;
  V = Unit(Cross(Normal, Seed));
  U = Unit(Cross(V, Normal));
}

TMVectorRectangle PlaneExtentsToRectangle(const TMPlane& Plane, const TMPlaneExtents& Extents) {
  // With a unit normal this is the point of the plane nearest the origin, and the extents are
  // measured from it.
  const TMVector O = Mul(Plane.Normal, Plane.Offset);
  TMVector U, V;
  PlaneAxes(Plane.Normal, U, V);
  auto At = [&](double Us, double Vs) { return Add(O, Add(Mul(U, Us), Mul(V, Vs))); };
  // The corners go round the rectangle, along V first, so with Max above Min the first three,
  // given to PlaneThroughThreePoints, yield the same normal again.
  return {At(Extents.MinU, Extents.MinV), At(Extents.MinU, Extents.MaxV),
          At(Extents.MaxU, Extents.MaxV), At(Extents.MaxU, Extents.MinV)};
}

// ---------------------------------------------------------------------------------------------
// Lines

TMVector PointOnLine(const TMVectorLine& Line, double T) {
  return Add(Line.Base, Mul(Line.Direction, T));
}

TLinePlaneIntersection LinePlaneIntersection(const TMVectorLine& Line, const TMPlane& Plane) {
  TLinePlaneIntersection R;
  // B is how fast the line nears the plane per unit of T. The direction is not normalised, so a
  // very short one counts as parallel too; T and Point are then not computed.
  const double B = Dot(Line.Direction, Plane.Normal);
  if (std::fabs(B) < 1e-9) {
    R.Parallel = true;
    return R;
  }
  // From (0, 0, 5) along (0, 0, -1) to the plane z = 2: B = -1 and T = (2 - 5) / -1 = 3.
  R.T = (Plane.Offset - Dot(Line.Base, Plane.Normal)) / B;
  R.Point = Add(Line.Base, Mul(Line.Direction, R.T));
  if (std::fabs(Dot(Plane.Normal, R.Point) - Plane.Offset) > 1e-9) {
    // One refinement step takes up the rounding of a steep or far-off intersection.
    const double H = (Plane.Offset - Dot(R.Point, Plane.Normal)) / B;
    R.T += H;
    R.Point = Add(R.Point, Mul(Line.Direction, H));
  }
  R.Parallel = false;
  return R;
}

TMVector IntersectionOfLineAndPlane(const TMVectorLine& Line, const TMPlane& Plane) {
  const TLinePlaneIntersection R = LinePlaneIntersection(Line, Plane);
  if (R.Parallel)
    throw Exception("ZtMaths - IntersectionOfLineAndPlane: Intersection attempted with a line "
                    "parallel to plane");
  return R.Point;
}

TMVector IntersectionOfPointsAndPlane(const TMVector& P1, const TMVector& P2,
                                      const TMPlane& Plane) {
  // The unit direction makes the parallel test depend on the angle alone, not on how far apart the
  // points are. The hit is not limited to the stretch between P1 and P2.
  const TMVector D = Unit(Sub(P2, P1));
  const double B = Dot(D, Plane.Normal);
  // Written as a negated comparison so that NaN is refused as well.
  if (!(std::fabs(B) >= 1e-9))
    throw Exception("ZtMaths - IntersectionOfPointsAndPlane: Intersection attempted with a line "
                    "parallel to plane");
  const double T = (Plane.Offset - Dot(P1, Plane.Normal)) / B;
  TMVector P = Add(P1, Mul(D, T));
  if (std::fabs(Dot(Plane.Normal, P) - Plane.Offset) > 1e-9)
    P = Add(P, Mul(D, (Plane.Offset - Dot(P, Plane.Normal)) / B));
  return P;
}

namespace {
TLinePlaneIntersection FootOnLine(const TMVectorLine& Line, const TMVector& P,
                                  const char* Routine) {
  if (!(Len(Line.Direction) > 0))
    throw Exception(std::string("ZtMaths.") + Routine +
                    " - Line has zero magnitude direction vector");
  // The plane through P square to the line meets it at the foot. Its normal is the direction
  // itself, so B is the squared length, and directions shorter than about 3.2e-5 count as
  // parallel.
  return LinePlaneIntersection(Line, {Line.Direction, Dot(Line.Direction, P)});
}
} // namespace

TMVector PointOnLineClosestToPoint(const TMVectorLine& Line, const TMVector& P) {
  if (!(Len(Line.Direction) > 0))
    throw Exception(
        "ZtMaths.PointOnLineClosestToPoint - Line has zero magnitude direction vector");
  return IntersectionOfLineAndPlane(Line, {Line.Direction, Dot(Line.Direction, P)});
}

TMVector PointOnLineClosestToPoint(const TMVectorLine& Line, const TMVector& P, double& T) {
  const TLinePlaneIntersection R = FootOnLine(Line, P, "PointOnLineClosestToPoint");
  // A direction too short for the plane test gives no foot: report it as the other overload does.
  if (R.Parallel)
    throw Exception("ZtMaths - IntersectionOfLineAndPlane: Intersection attempted with a line "
                    "parallel to plane");
  // T counts in lengths of Line.Direction, so it is a distance only when that is a unit vector.
  T = R.T;
  return R.Point;
}

double DistanceFromPointToLine(const TMVector& P, const TMVectorLine& Line) {
  if (!(Len(Line.Direction) > 0))
    throw Exception("ZtMaths.DistanceFromPointToLine - Line has zero magnitude direction vector");
  return Len(Sub(IntersectionOfLineAndPlane(Line, {Line.Direction, Dot(Line.Direction, P)}), P));
}

double DistanceFromPointToLineSegment(const TMSegment& Segment, const TMVector& P) {
  const TMVector D = Sub(Segment.P2, Segment.P1);
  const double DD = Dot(D, D);
  if (!(DD > 0))
    throw Exception(
        "ZtMaths.DistanceFromPointToLineSegment - Line has zero magnitude direction vector");
  // F is 0 at P1 and 1 at P2. For a segment from the origin to (4, 0, 0) and P = (5, 3, 0), F = 20
  // / 16 = 1.25, so P2 is nearest and the distance is the root of 10.
  double F = (Dot(P, D) - Dot(Segment.P1, D)) / DD;
  TMVector Foot = Add(Segment.P1, Mul(D, F));
  if (std::fabs(Dot(D, Foot) - Dot(P, D)) > 1e-9) {
    const double H = (Dot(P, D) - Dot(D, Foot)) / DD;
    // F is corrected along with Foot, because F decides below whether an end point is nearer.
    F += H;
    Foot = Add(Foot, Mul(D, H));
  }
  const TMVector& Nearest = F < 0 ? Segment.P1 : (F > 1 ? Segment.P2 : Foot);
  return Len(Sub(P, Nearest));
}

// ---------------------------------------------------------------------------------------------
// Matrices

TMMatrix MatrixScale(const TMMatrix& M, double S) {
  TMMatrix R;
  for (int I = 0; I < 16; ++I) R[I] = M[I] * S;
  return R;
}

TMMatrix MatrixMultiply(const TMMatrix& A, const TMMatrix& B) {
  TMMatrix R;
  for (int Row = 0; Row < 4; ++Row)
    for (int Col = 0; Col < 4; ++Col) {
      // The sum is kept in long double and rounded to double once per element. In the product A *
      // B, B acts first on a point.
      long double Sum = 0;
      for (int K = 0; K < 4; ++K)
        Sum += static_cast<long double>(A[4 * Row + K]) * B[4 * K + Col];
      R[4 * Row + Col] = static_cast<double>(Sum);
    }
  return R;
}

TMMatrix MatrixMultiply3(const TMMatrix& A, const TMMatrix& B, const TMMatrix& C) {
  return MatrixMultiply(A, MatrixMultiply(B, C));
}

TMMatrix MatrixMultiply4(const TMMatrix& A, const TMMatrix& B, const TMMatrix& C,
                         const TMMatrix& D) {
  // D acts first on a point and A last.
  return MatrixMultiply(MatrixMultiply(A, B), MatrixMultiply(C, D));
}

TMMatrix MatrixAdd(const TMMatrix& A, const TMMatrix& B) {
  TMMatrix R;
  for (int I = 0; I < 16; ++I) R[I] = A[I] + B[I];
  return R;
}

TMMatrix MatrixSubtract(const TMMatrix& A, const TMMatrix& B) {
  TMMatrix R;
  for (int I = 0; I < 16; ++I) R[I] = A[I] - B[I];
  return R;
}

TMMatrix MatrixTranspose(const TMMatrix& M) {
  TMMatrix R;
  for (int Row = 0; Row < 4; ++Row)
    for (int Col = 0; Col < 4; ++Col) R[4 * Col + Row] = M[4 * Row + Col];
  return R;
}

TMMatrix MatrixInverse(const TMMatrix& M) {
  // Gauss-Jordan elimination: the row steps that turn A into the identity are applied to R as
  // well, which turns R into the inverse.
  TMMatrix A = M;
  TMMatrix R = IdentityMatrix;
  for (int I = 0; I < 4; ++I) {
    // The first usable row, not the largest: results must match matrices stored by older code.
    int P = I;
    while (P < 4 && !(std::fabs(A[4 * P + I]) >= 1e-30)) ++P;
    // No usable pivot in this column, NaN included, means no inverse; the zero matrix is the sign
    // of that, and callers have to look for it.
    if (P == 4) return ZeroMatrix;
    for (int C = 0; C < 4; ++C) {
      std::swap(A[4 * I + C], A[4 * P + C]);
      std::swap(R[4 * I + C], R[4 * P + C]);
    }
    // Copied first, since the loop overwrites the pivot element with 1 when C reaches I.
    const double Pivot = A[4 * I + I];
    for (int C = 0; C < 4; ++C) {
      A[4 * I + C] /= Pivot;
      R[4 * I + C] /= Pivot;
    }
    for (int Row = 0; Row < 4; ++Row) {
      // Rows above and below the pivot are both cleared, so no back substitution is needed
      // afterwards.
      if (Row == I) continue;
      // Held in a local for the same reason as Pivot: the loop changes this element while later
      // columns still need its old value.
      const double F = A[4 * Row + I];
      for (int C = 0; C < 4; ++C) {
        A[4 * Row + C] -= F * A[4 * I + C];
        R[4 * Row + C] -= F * R[4 * I + C];
      }
    }
  }
  return R;
}

TMMatrix Matrix2DInverse(const TMMatrix& M) {
  // Only the upper left 2 x 2 block is inverted and the rest comes out as identity, so a
  // translation in M is not carried over. Det must not be 0.
  const double Det = M[0] * M[5] - M[1] * M[4];
  TMMatrix R = IdentityMatrix;
  R[0] = M[5] / Det;
  R[1] = -M[1] / Det;
  R[4] = -M[4] / Det;
  R[5] = M[0] / Det;
  return R;
}

TMVector TransformPoint(const TMMatrix& M, const TMVector& P) {
  // The fourth column is added as a translation. The bottom row is not used, so there is no
  // perspective division.
  return {M[0] * P.X + M[1] * P.Y + M[2] * P.Z + M[3], M[4] * P.X + M[5] * P.Y + M[6] * P.Z + M[7],
          M[8] * P.X + M[9] * P.Y + M[10] * P.Z + M[11]};
}

TMPlane TransformPlane(const TMMatrix& M, const TMPlane& Plane) {
  // With a unit normal P0 lies on the plane. The plane z = 2 moved up by 3 takes P0 from (0, 0, 2)
  // to (0, 0, 5), and the new offset is 5.
  const TMVector P0 = Mul(Plane.Normal, Plane.Offset);
  const TMVector T0 = TransformPoint(M, P0);
  // The normal travels as the difference of two transformed points, which cancels the translation.
  // This keeps it square to the plane under rotations, mirrors and even scaling.
  const TMVector N = Unit(Sub(TransformPoint(M, Add(P0, Plane.Normal)), T0));
  return {N, Dot(N, T0)};
}

TMVectorLine TransformLine(const TMMatrix& M, const TMVectorLine& Line) {
  const TMVector B = TransformPoint(M, Line.Base);
  // The direction is made unit length again, so a parameter T measured on the old line need not
  // fit the new one.
  return {B, Unit(Sub(TransformPoint(M, Add(Line.Base, Line.Direction)), B))};
}

TMMatrix MatrixFromAxes(const TMVector& X, const TMVector& Y, const TMVector& Z,
                        const TMVector& Origin) {
  // The axes become the columns, so TransformPoint takes (1, 0, 0) to Origin + X.
  return {X.X, Y.X, Z.X, Origin.X, X.Y, Y.Y, Z.Y, Origin.Y, X.Z, Y.Z, Z.Z, Origin.Z, 0, 0, 0, 1};
}

TMVector VectorFromMatrixColumn(const TMMatrix& M, int Index) {
  if (Index < 1 || Index > 4)
    throw Exception("ZtMaths.VectorFromMatrixColumn - Column Index out of bounds");
  // Index counts from 1; column 4 is the translation.
  const int C = Index - 1;
  return {M[C], M[4 + C], M[8 + C]};
}

TMMatrix TranslationMatrix(double X, double Y, double Z) {
  TMMatrix M = IdentityMatrix;
  M[3] = X;
  M[7] = Y;
  M[11] = Z;
  return M;
}

TMMatrix TranslationMatrix(const TMVector& V) { return TranslationMatrix(V.X, V.Y, V.Z); }

TMMatrix ScaleMatrix(double SX, double SY, double SZ) {
  TMMatrix M = IdentityMatrix;
  M[0] = SX;
  M[5] = SY;
  M[10] = SZ;
  return M;
}

TMMatrix ScaleMatrix(double S) { return ScaleMatrix(S, S, S); }

TMMatrix RotationMatrix(double AX, double AY, double AZ) {
  // The sine signs are opposite to those of AxisRotation: an AZ of pi/2 turns X to -Y. The product
  // is Rz * Ry * Rx, so a point turns about X first, then Y, then Z; angles of 0 are left out.
  TMMatrix R = IdentityMatrix;
  if (AZ != 0) {
    TMMatrix Rz = IdentityMatrix;
    Rz[0] = std::cos(AZ);
    Rz[1] = std::sin(AZ);
    Rz[4] = -std::sin(AZ);
    Rz[5] = std::cos(AZ);
    R = MatrixMultiply(R, Rz);
  }
  if (AY != 0) {
    TMMatrix Ry = IdentityMatrix;
    Ry[0] = std::cos(AY);
    Ry[2] = -std::sin(AY);
    Ry[8] = std::sin(AY);
    Ry[10] = std::cos(AY);
    R = MatrixMultiply(R, Ry);
  }
  if (AX != 0) {
    TMMatrix Rx = IdentityMatrix;
    Rx[5] = std::cos(AX);
    Rx[6] = std::sin(AX);
    Rx[9] = -std::sin(AX);
    Rx[10] = std::cos(AX);
    R = MatrixMultiply(R, Rx);
  }
  return R;
}

TMMatrix AxisRotationMatrix(const TMVector& Axis, double Angle) {
  // Angle is in radians, and a positive one about Z turns X towards Y.
  return AxisRotation(Unit(Axis), std::cos(Angle), std::sin(Angle));
}

TMMatrix RotationBetweenVectors(const TMVector& From, const TMVector& To) {
  const TMVector F = Unit(From), T = Unit(To);
  // A zero vector has no direction to turn: no rotation rather than a collapsing matrix.
  if (Len(F) == 0 || Len(T) == 0) return IdentityMatrix;
  // The clamp also keeps the root below from taking a negative number. The turn is between 0 and
  // pi, so its sine is never negative and no angle has to be computed.
  const double C = std::clamp(Dot(F, T), -1.0, 1.0);
  return AxisRotation(Unit(Cross(F, T)), C, std::sqrt(1 - C * C));
}

TMMatrix MirrorMatrix(TOrthogonalPlane Kind, double Offset) {
  TMMatrix M = IdentityMatrix;
  int Diagonal, Translation;
  // Picks the diagonal and translation elements of the axis square to the plane. Any other kind
  // gives the identity, not an exception.
  switch (Kind) {
  case opXY: Diagonal = 10, Translation = 11; break;
  case opYZ: Diagonal = 0, Translation = 3; break;
  case opZX: Diagonal = 5, Translation = 7; break;
  default: return M;
  }
  M[Diagonal] = -1;
  if (Offset == 0) return M;
  TMMatrix Forward = IdentityMatrix, Back = IdentityMatrix;
  Forward[Translation] = Offset;
  Back[Translation] = -Offset;
  // Back acts first and brings the plane to the origin. For opXY with offset 5, z = 7 goes to 2,
  // then -2, then 3.
  return MatrixMultiply3(Forward, M, Back);
}

TMMatrix PlaneMirrorMatrix(const TMPlane& Plane) {
  const TMVector N = Unit(Plane.Normal);
  TMMatrix K;
  // Exact matches with an axis take the ready-made matrices and stay free of rounding. Otherwise N
  // is turned onto Z, mirrored there and turned back, reading the product from right to left.
  if (Dot(N, XAxis) == 1)
    K = MirrorXMatrix;
  else if (Dot(N, YAxis) == 1)
    K = MirrorYMatrix;
  else if (Dot(N, ZAxis) == 1)
    K = MirrorZMatrix;
  else
    K = MatrixMultiply3(RotationBetweenVectors(ZAxis, N), MirrorZMatrix,
                        RotationBetweenVectors(N, ZAxis));
  if (Plane.Offset == 0) return K;
  // K mirrors through the origin, so the plane is shifted there first and back afterwards. P0 lies
  // on the plane only if Plane.Normal has unit length.
  const TMVector P0 = Mul(Plane.Normal, Plane.Offset);
  return MatrixMultiply3(TranslationMatrix(P0), K, TranslationMatrix(-P0));
}

} // namespace hulvane
