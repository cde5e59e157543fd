// Intersections, closest points, circles and arcs, frustum clipping and planar decomposition.
#include <cmath>
#include <numbers>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

namespace {

// Plain component arithmetic in the ordinary orders (CrossProduct reverses its arguments).
using namespace vecmath;

constexpr double Pi = std::numbers::pi;

// The dot products shared by the line and segment routines: u, v the directions, w the offset of
// the first base from the second.
struct TLinePair {
  // D equals |u|²|v|² sin² of the angle between the directions, so it falls to 0 as they become
  // parallel and grows with their lengths. The 1e-9 tests on D below are therefore pure angle
  // tests only for unit directions. D stays last in this declaration because members are
  // initialised in declaration order and it is computed from a, b and c.
  double a, b, c, d, e, D;
  TLinePair(const TMVector& u, const TMVector& v, const TMVector& w)
      : a(Dot(u, u)), b(Dot(u, v)), c(Dot(v, v)), d(Dot(u, w)), e(Dot(v, w)),
        D(a * c - b * b) {}
};

double Component(const TMVector& V, int K) { return K == 0 ? V.X : (K == 1 ? V.Y : V.Z); }

void SetComponent(TMVector& V, int K, double Value) {
  if (K == 0)
    V.X = Value;
  else if (K == 1)
    V.Y = Value;
  else
    V.Z = Value;
}

// Angle is measured from U towards V; the arc's own StartAngle and EndAngle are not added, so
// callers pass the full angle.
TMVector ArcPoint(const TMArc& Arc, double Angle) {
  return Add(Arc.Centre,
             Mul(Add(Mul(Arc.U, std::cos(Angle)), Mul(Arc.V, std::sin(Angle))), Arc.Radius));
}

// The plane through the arc's chord whose non-negative side holds the arc.
TMPlane ChordPlane(const TMArc& Arc, TMVector& S, TMVector& E) {
  S = ArcPoint(Arc, Arc.StartAngle);
  E = ArcPoint(Arc, Arc.EndAngle);
  // With Normal = Z, U = X and V = -Y, a quarter arc runs from (1, 0, 0) to (0, -1, 0). Normal x
  // chord is then (1, -1, 0) / sqrt 2 and the plane's offset is 0.707, while the middle of the arc
  // gives 1, so the arc lies on the positive side. Swapping the cross product would make the arc
  // tests keep the wrong part of the circle.
  return PlaneFromNormalAndPoint(Unit(Cross(Arc.Normal, Unit(Sub(E, S)))), S);
}

TMArc DegenerateArc(const TMVector& P1) {
  // Radius, angles, U and V keep their zero defaults. PointOnArc recognises the zero axes and
  // returns Centre, here P1, for every T.
  TMArc Arc;
  Arc.Centre = P1;
  Arc.Normal = ZAxis; // as the degenerate circle; callers do not rely on it
  return Arc;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Planes and lines

TMVectorLine IntersectionOfTwoPlanes(const TMPlane& P, const TMPlane& Q) {
  TMVectorLine Line;
  Line.Direction = Unit(Cross(Q.Normal, P.Normal));
  if (IsZero(Line.Direction)) return Line; // parallel planes: no line, a zero Base
  const TMVector& N1 = P.Normal;
  const TMVector& N2 = Q.Normal;
  // The base is sought as c1 N1 + c2 N2, which has no component along the line and is therefore
  // the line's point nearest the origin. Putting it into both plane equations gives a 2 x 2 system
  // with determinant D. For the planes X = 2 and Y = 3, e is 0 and D is 1, so Base is (2, 3, 0).
  const double e = Dot(N1, N2), f = Dot(N1, N1), g = Dot(N2, N2);
  const double D = f * g - e * e;
  const double c1 = (P.Offset * g - Q.Offset * e) / D;
  const double c2 = (Q.Offset * f - P.Offset * e) / D;
  Line.Base = Add(Mul(N1, c1), Mul(N2, c2));
  return Line;
}

TMVector IntersectionOfThreePlanes(const TMPlane& P, const TMPlane& Q, const TMPlane& R) {
  const TMVector &N1 = P.Normal, &N2 = Q.Normal, &N3 = R.Normal;
  // The determinant of the matrix whose columns are the three normals.
  const double D = Dot(N1, Cross(N2, N3));
  // The comparison is negated so that a not-a-number determinant also throws instead of passing on
  // to the division.
  if (!(std::fabs(D) > 1e-9))
    throw Exception("ZtMaths.IntersectionOfThreePlanes - Two/Three planes are parallel");
  // Each cross product is perpendicular to two of the normals, so its term moves the point along
  // those two planes and satisfies only the third. The planes X = 2, Y = 3 and Z = 4 have D = 1
  // and give (2, 3, 4).
  const TMVector Sum = Add(Add(Mul(Cross(N2, N3), P.Offset), Mul(Cross(N3, N1), Q.Offset)),
                           Mul(Cross(N1, N2), R.Offset));
  return Mul(Sum, 1.0 / D);
}

TMVector PointOnLineClosestToLine(const TMVectorLine& L1, const TMVectorLine& L2, double& T) {
  const TLinePair K(L1.Direction, L2.Direction, Sub(L1.Base, L2.Base));
  if (!(std::fabs(K.D) >= 1e-9))
    throw Exception("ZtMaths - PointOnLineClosestToLine: attempted with parallel lines");
  // T counts lengths of L1.Direction, not distance, unless that direction is unit. For the X axis
  // and a line through (3, 0, 5) along Y, w is (-3, 0, -5), so d = -3, b = e = 0, c = D = 1 and T
  // = 3. T is not written when the lines are parallel, because the exception comes first.
  T = (K.b * K.e - K.c * K.d) / K.D;
  return Add(L1.Base, Mul(L1.Direction, T));
}

TMVector PointOnLineClosestToLine(const TMVectorLine& L1, const TMVectorLine& L2) {
  double T;
  return PointOnLineClosestToLine(L1, L2, T);
}

TClosestApproach ClosestPointsOfTwoLines(const TMVectorLine& L1, const TMVectorLine& L2) {
  TClosestApproach R;
  const TLinePair K(L1.Direction, L2.Direction, Sub(L1.Base, L2.Base));
  R.Determinant = K.D;
  // Parallel lines have no single nearest pair, so the result goes back with zero points and
  // lines. Callers must look at Kind or Determinant before using them.
  if (!(std::fabs(K.D) >= 1e-9)) {
    R.Kind = 0;
    return R;
  }
  R.Line1 = L1;
  R.Line2 = L2;
  R.T1 = (K.b * K.e - K.c * K.d) / K.D;
  R.T2 = (K.a * K.e - K.b * K.d) / K.D;
  R.Point1 = Add(L1.Base, Mul(L1.Direction, R.T1));
  R.Point2 = Add(L2.Base, Mul(L2.Direction, R.T2));
  // Join starts at Point1 and its unit direction points from Point2 towards Point1. For lines that
  // meet, the points are less than 1e-9 apart, so this direction carries no usable information.
  R.Join = LineThroughTwoPoints(R.Point1, R.Point2, true);
  R.Kind = DistanceBetweenPoints(R.Point1, R.Point2) >= 1e-9 ? 2 : 1;
  return R;
}

TMVector PointBetweenTwoLines(const TMVectorLine& L1, const TMVectorLine& L2) {
  const TClosestApproach R = ClosestPointsOfTwoLines(L1, L2);
  if (!(std::fabs(R.Determinant) >= 1e-9))
    throw Exception("ZtMaths - PointBetweenTwoLines: attempted with parallel lines");
  return VectorMidPoint(R.Point1, R.Point2);
}

TClosestApproach ClosestPointsBetweenSegments(const TMVectorLine& S1, const TMVectorLine& S2) {
  const TMVector &u = S1.Direction, &v = S2.Direction;
  const TLinePair K(u, v, Sub(S1.Base, S2.Base));
  // The parameters s and t are held as fractions sN / sD and tN / tD, so clamping them to 0..1
  // needs only comparisons of numerator with denominator, and division waits until the end. First
  // s is clamped and t follows from it; then t is clamped and s is worked out again for that end.
  double sN, sD, tN, tD;
  if (!(K.D >= 1e-9)) { // parallel (or not a number): measure from the start of the first
    sN = 0;
    sD = 1;
    tN = K.e;
    tD = K.c;
  } else {
    sN = K.b * K.e - K.c * K.d;
    tN = K.a * K.e - K.b * K.d;
    sD = tD = K.D;
    // Once s is fixed at an end, the best t is the projection of that end onto the second segment:
    // e / c for s = 0 and (e + b) / c for s = 1. Take u = (1, 0, 0) from the origin and a second
    // segment from (3, -1, 0) along (0, 2, 0): sN = 12 exceeds sD = 4, so s becomes 1 and t = 2 /
    // 4, giving (1, 0, 0) and (3, 0, 0).
    if (sN < 0) {
      sN = 0;
      tN = K.e;
      tD = K.c;
    } else if (sN > sD) {
      sN = sD;
      tN = K.e + K.b;
      tD = K.c;
    }
  }
  // With t fixed at 0 the best s is -d / a, and with t fixed at 1 it is (b - d) / a, each clamped
  // to 0..1 in turn. This replaces the s found above, which belonged to a t outside the second
  // segment.
  if (tN < 0) {
    tN = 0;
    if (-K.d < 0)
      sN = 0;
    else if (-K.d > K.a)
      sN = sD;
    else {
      sN = -K.d;
      sD = K.a;
    }
  } else if (tN > tD) {
    tN = tD;
    if (K.b - K.d < 0)
      sN = 0;
    else if (K.b - K.d > K.a)
      sN = sD;
    else {
      sN = K.b - K.d;
      sD = K.a;
    }
  }
  TClosestApproach R;
  // The numerator is tested before dividing so that a zero-length direction, which can leave 0
  // over 0, gives parameter 0 and not a not-a-number value.
  R.T1 = std::fabs(sN) < 1e-9 ? 0.0 : sN / sD;
  R.T2 = std::fabs(tN) < 1e-9 ? 0.0 : tN / tD;
  R.Line1 = S1;
  R.Line2 = S2;
  R.Point1 = Add(S1.Base, Mul(u, R.T1));
  R.Point2 = Add(S2.Base, Mul(v, R.T2));
  // Unlike the join made by ClosestPointsOfTwoLines, this one runs from Point1 to Point2 and is
  // not normalised, since its length is the distance.
  R.Join = {R.Point1, Sub(R.Point2, R.Point1)};
  R.Determinant = K.D;
  return R;
}

TMVector PointOnSegmentClosestToLine(const TMVectorLine& Line, const TMSegment& Segment,
                                     double& T) {
  const TMVector v = Sub(Segment.P2, Segment.P1);
  const TLinePair K(Line.Direction, v, Sub(Line.Base, Segment.P1));
  // Every point of a parallel segment is equally near the line, so the midpoint stands for them
  // all.
  if (!(std::fabs(K.D) >= 1e-9)) return VectorMidPoint(Segment.P1, Segment.P2);
  // v spans the whole segment, so T is 0 at P1 and 1 at P2. The clamping below changes only the
  // returned point, so a caller can tell from T that the nearest approach lay beyond an end.
  T = (K.a * K.e - K.b * K.d) / K.D;
  if (T < 0) return Segment.P1;
  if (T > 1) return Segment.P2;
  return Add(Segment.P1, Mul(v, T));
}

TMVector PointOnSegmentClosestToLine(const TMVectorLine& Line, const TMSegment& Segment) {
  double T = 0;
  return PointOnSegmentClosestToLine(Line, Segment, T);
}

namespace {
// The nearest pair of a line and a segment: the segment point and its partner on the line.
void LineSegmentPair(const TMVectorLine& Line, const TMSegment& Segment, TMVector& OnSegment,
                     TMVector& OnLine) {
  const TMVector v = Sub(Segment.P2, Segment.P1);
  const TLinePair K(Line.Direction, v, Sub(Line.Base, Segment.P1));
  if (!(std::fabs(K.D) >= 1e-9)) {
    OnSegment = VectorMidPoint(Segment.P1, Segment.P2);
    // The line's formula would divide by a vanishing D here. The partner is taken instead where
    // the line pierces the plane that stands square to the segment at its midpoint.
    OnLine = IntersectionOfLineAndPlane(Line, PlaneFromNormalAndPoint(Unit(v), OnSegment));
    return;
  }
  const double s = (K.a * K.e - K.b * K.d) / K.D;
  // When s falls outside the segment, the end has to be projected onto the line afresh, because
  // the line parameter of the unclamped pair belongs to a point off the segment. For the X axis
  // and the segment (0, 1, 1) to (0, 3, 1), s is -0.5, so P1 pairs with the origin and the
  // distance is sqrt 2.
  if (s > 1) {
    OnSegment = Segment.P2;
    OnLine = PointOnLineClosestToPoint(Line, Segment.P2);
  } else if (s < 0) {
    OnSegment = Segment.P1;
    OnLine = PointOnLineClosestToPoint(Line, Segment.P1);
  } else {
    OnSegment = Add(Segment.P1, Mul(v, s));
    OnLine = Add(Line.Base, Mul(Line.Direction, (K.b * K.e - K.c * K.d) / K.D));
  }
}
} // namespace

TMVector PointOnLineClosestToSegment(const TMVectorLine& Line, const TMSegment& Segment) {
  TMVector OnSegment, OnLine;
  LineSegmentPair(Line, Segment, OnSegment, OnLine);
  return OnLine;
}

double DistanceFromLineToSegment(const TMVectorLine& Line, const TMSegment& Segment) {
  TMVector OnSegment, OnLine;
  LineSegmentPair(Line, Segment, OnSegment, OnLine);
  return DistanceBetweenPoints(OnSegment, OnLine);
}

// ---------------------------------------------------------------------------------------------
// Triangles

bool IntersectionOfLineAndTriangle(const TMVectorLine& Line, const TMVector& P1,
                                   const TMVector& P2, const TMVector& P3, TMVector& Point,
                                   double& T) {
  // Moeller-Trumbore on the whole line: T is not limited.
  Point = ZeroVector;
  // Point has already been cleared, so it must not be the same object as a corner or a part of
  // Line.
  const TMVector e1 = Sub(P2, P1), e2 = Sub(P3, P1);
  const TMVector p = Cross(Line.Direction, e2);
  const double det = Dot(e1, p);
  // Both signs of det are accepted, so the triangle is hit from either face. det also scales with
  // the triangle's size and the direction's length, so very small triangles are rejected along
  // with parallel lines. The negated form turns away not-a-number values; T is left alone on every
  // false return.
  if (!(det <= -1e-9 || det >= 1e-9)) return false;
  const TMVector s = Sub(Line.Base, P1);
  // u and v are the weights of P2 and P3 in the hit point, and 1 - u - v is that of P1. For
  // corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and a line from (0.25, 0.25, 5) along -Z, det is 1, u
  // and v are 0.25 and T is 5.
  const double u = Dot(s, p) / det;
  if (!(u >= 0 && u <= 1)) return false;
  const TMVector q = Cross(s, e1);
  const double v = Dot(Line.Direction, q) / det;
  if (!(v >= 0 && v <= 1 && u + v <= 1)) return false;
  T = Dot(e2, q) / det;
  Point = Add(Line.Base, Mul(Line.Direction, T));
  return true;
}

bool LineIntersectsTriangle(const TMVectorLine& Line, const TMVector& P1, const TMVector& P2,
                            const TMVector& P3) {
  TMVector Point;
  double T;
  return IntersectionOfLineAndTriangle(Line, P1, P2, P3, Point, T);
}

bool PlaneCutsTriangle(const TMPlane& Plane, const TMVector& P1, const TMVector& P2,
                       const TMVector& P3) {
  // The sum reaches 3 or -3 only when all corners are strictly on one side. A touching corner,
  // such as sides 1, 1, 0 with sum 2, therefore counts as a cut, and so does a triangle lying in
  // the plane.
  const int Sum =
      SideOfPlane(Plane, P1, 0) + SideOfPlane(Plane, P2, 0) + SideOfPlane(Plane, P3, 0);
  return std::abs(Sum) < 3;
}

bool PlaneCutsTriangle(const TMPlane& Plane, const TMTriangle& Triangle) {
  return PlaneCutsTriangle(Plane, Triangle.P1, Triangle.P2, Triangle.P3);
}

namespace {

// A plane normal to axis K, compared exactly in that coordinate so that meshes cut at a station
// give the same points from both faces that share an edge.
uint8_t AxisPlaneCut(int K, double H, const TMVector* P, TMSegment& Segment) {
  const double k0 = Component(P[0], K), k1 = Component(P[1], K), k2 = Component(P[2], K);
  // Equal coordinates on all three corners mean the triangle is parallel to the plane, so it
  // either lies in it or misses it, decided by exact equality.
  if (k0 == k1 && k1 == k2) return k0 == H ? 4 : 0;
  int Found = 0;
  auto AddPoint = [&](const TMVector& V) {
    if (Found == 0)
      Segment.P1 = V;
    else
      Segment.P2 = V;
    ++Found;
  };
  // Corners in the plane are collected before any edge is cut, so they enter the segment with
  // their own coordinates, without interpolation.
  for (int I = 0; I < 3 && Found < 2; ++I)
    if (Component(P[I], K) == H) AddPoint(P[I]);
  if (Found == 2) return 3;
  for (int I = 0; I < 3 && Found < 2; ++I) {
    const TMVector& A = P[I];
    const TMVector& B = P[(I + 1) % 3];
    const double a = Component(A, K), b = Component(B, K);
    // An edge with an end in the plane is skipped because that corner was already added; cutting
    // it would add the point twice and turn a touch into a two-point cut. The test also keeps b -
    // a from being 0: with a equal to b, H is either that value or out of range.
    if (a == H || b == H || !InRange(a, b, H)) continue;
    TMVector Cut = InterpolateVectors(A, B, (H - a) / (b - a));
    // Interpolation may miss H by a rounding error, so the coordinate is set outright. With
    // coordinates 0 and 4 and H = 1, the fraction is 0.25.
    SetComponent(Cut, K, H);
    AddPoint(Cut);
  }
  if (Found == 2) return 3;
  if (Found == 1) {
    Segment.P2 = Segment.P1;
    return 1;
  }
  return 0;
}

} // namespace

uint8_t TrianglePlaneIntersection(const TMPlane& Plane, const TMVector& P1, const TMVector& P2,
                                  const TMVector& P3, TMSegment& Segment) {
  Segment = {ZeroVector, ZeroVector};
  const TMVector P[3] = {P1, P2, P3};
  const TMVector& N = Plane.Normal;
  const int Zeros = (N.X == 0) + (N.Y == 0) + (N.Z == 0);
  // Only a normal with exactly two zero components takes this route. A slightly tilted plane goes
  // through the general one, which uses a 1e-10 tolerance and reports an ordinary crossing as 2
  // where this route reports 3.
  if (Zeros == 2) {
    const int K = N.X != 0 ? 0 : (N.Y != 0 ? 1 : 2);
    // The plane's coordinate along the axis: Normal.k x Offset for a unit normal, and still the
    // plane's own coordinate when the normal is not unit.
    const double H = Plane.Offset / Component(N, K);
    const uint8_t Code = AxisPlaneCut(K, H, P, Segment);
    if (Code == 0 || Code == 4) Segment = {ZeroVector, ZeroVector};
    return Code;
  }
  const int S[3] = {SideOfPlane(Plane, P1, 1e-10), SideOfPlane(Plane, P2, 1e-10),
                    SideOfPlane(Plane, P3, 1e-10)};
  const int Sum = S[0] + S[1] + S[2];
  const int InPlane = (S[0] == 0) + (S[1] == 0) + (S[2] == 0);
  // A sum of 3 or -3 means all corners lie on one side. A sum of 0 alone would not show that the
  // triangle lies in the plane, since sides 1, 0, -1 also add up to 0, hence the separate count.
  if (std::abs(Sum) == 3 || InPlane == 3) return std::abs(Sum) == 3 ? 0 : 4;
  if (InPlane == 0) {
    // One corner alone on its side: the cut joins the two edges that leave it.
    int Lone = 0;
    for (int I = 0; I < 3; ++I)
      if (S[I] != S[(I + 1) % 3] && S[I] != S[(I + 2) % 3]) Lone = I;
    const int A = Lone == 0 ? 1 : 0;
    const int B = Lone == 2 ? 1 : 2;
    Segment.P1 = IntersectionOfPointsAndPlane(P[A], P[Lone], Plane);
    Segment.P2 = IntersectionOfPointsAndPlane(P[B], P[Lone], Plane);
    return 2;
  }
  if (InPlane == 1) {
    // With one corner in the plane, the other two decide the result: on opposite sides the cut
    // runs from that corner across the facing edge, on the same side the triangle only touches and
    // both segment ends are that corner.
    const int On = S[0] == 0 ? 0 : (S[1] == 0 ? 1 : 2);
    const int A = On == 0 ? 1 : 0;
    const int B = On == 2 ? 1 : 2;
    Segment.P1 = P[On];
    if (S[A] != S[B]) {
      Segment.P2 = IntersectionOfPointsAndPlane(P[A], P[B], Plane);
      return 2;
    }
    Segment.P2 = P[On];
    return 1;
  }
  // Two corners in the plane: their edge, in the order of their indices.
  const int Off = S[0] != 0 ? 0 : (S[1] != 0 ? 1 : 2);
  const int A = Off == 0 ? 1 : 0;
  const int B = Off == 2 ? 1 : 2;
  Segment = {P[A], P[B]};
  return 3;
}

uint8_t IntersectionOfTriangleAndPlane(const TMPlane& Plane, const TMTriangle& Triangle,
                                       TMSegment& Segment) {
  return TrianglePlaneIntersection(Plane, Triangle.P1, Triangle.P2, Triangle.P3, Segment);
}

bool IntersectionOfTwoTriangles(const TMTriangle& T1, const TMTriangle& T2, TMSegment& Segment) {
  Segment = {ZeroVector, ZeroVector};
  const TMPlane Q1 = PlaneThroughThreePoints(T1);
  const TMPlane Q2 = PlaneThroughThreePoints(T2);
  // The product test turns away only planes that face the same way. Parallel planes facing
  // opposite ways are stopped by the cut tests, or by code 4 below when they coincide.
  if (!(Dot(Q1.Normal, Q2.Normal) < 1) || !PlaneCutsTriangle(Q1, T2) ||
      !PlaneCutsTriangle(Q2, T1))
    return false;
  TMSegment S1, S2;
  const uint8_t C1 = IntersectionOfTriangleAndPlane(Q2, T1, S1);
  const uint8_t C2 = IntersectionOfTriangleAndPlane(Q1, T2, S2);
  // Code 3 must be accepted beside 2 because axis-aligned planes report ordinary crossings that
  // way. Contact at a single corner and triangles lying in one plane count as no intersection,
  // even when they overlap.
  if ((C1 != 2 && C1 != 3) || (C2 != 2 && C2 != 3)) return false;
  const TMVectorLine L = IntersectionOfTwoPlanes(Q1, Q2);
  // Both cuts lie on the common line of the two planes, so their positions along its direction are
  // enough to compare them. After sorting, the overlap runs from the larger start to the smaller
  // end: 0 to 5 and 3 to 8 give 3 to 5. Intervals that merely touch are accepted and give a
  // segment of zero length.
  double a1 = Dot(S1.P1, L.Direction), b1 = Dot(S1.P2, L.Direction);
  double a2 = Dot(S2.P1, L.Direction), b2 = Dot(S2.P2, L.Direction);
  if (b1 < a1) {
    std::swap(S1.P1, S1.P2);
    std::swap(a1, b1);
  }
  if (b2 < a2) {
    std::swap(S2.P1, S2.P2);
    std::swap(a2, b2);
  }
  if (!(b1 >= a2 && b2 >= a1)) return false;
  Segment.P1 = a2 > a1 ? S2.P1 : S1.P1;
  Segment.P2 = b2 < b1 ? S2.P2 : S1.P2;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Circles and arcs

TMCircle MakeCircle(const TMVector& Centre, const TMVector& Normal, double Radius) {
  TMCircle C;
  C.Centre = Centre;
  C.Radius = Radius;
  C.Normal = Len(Normal) > 0 ? Unit(Normal) : ZAxis;
  // The seed must not be parallel to the normal, or the cross product below would vanish and the
  // circle would have no axes.
  const TMVector Seed = DominantAxis(C.Normal).X == 1 ? YAxis : XAxis;
  C.V = Unit(Cross(Seed, C.Normal));
  // Taking U as V x Normal is what makes U x V = Normal hold. For Normal = Z the seed is X, V is
  // -Y and U is -X, so U does not point at any chosen point of the circle; the arc builders set
  // their own U for that reason.
  C.U = Unit(Cross(C.V, C.Normal));
  return C;
}

TMCircle CircleThroughThreePoints(const TMVector& P1, const TMVector& P2, const TMVector& P3) {
  // Collinear or coinciding points give a circle of radius 0 at P1 with zero axes, not an
  // exception.
  if (!(TriangleArea(P1, P2, P3) > 0)) {
    TMCircle C;
    C.Centre = P1;
    C.Normal = ZAxis;
    return C;
  }
  // This order makes the path P1, P2, P3 run clockwise about N, as arcs here require. Points (1,
  // 0), (0, 1), (-1, 0), counter-clockwise from +Z, give N = -Z.
  const TMVector N = Unit(Cross(Sub(P3, P2), Sub(P2, P1)));
  // The centre is where the circle's own plane meets the two planes that bisect the chords P1 P2
  // and P2 P3 at right angles.
  const TMVector Centre = IntersectionOfThreePlanes(
      PlaneFromNormalAndPoint(N, P1), PlaneFromNormalAndPoint(Sub(P2, P1), VectorMidPoint(P1, P2)),
      PlaneFromNormalAndPoint(Sub(P3, P2), VectorMidPoint(P2, P3)));
  return MakeCircle(Centre, N, DistanceBetweenPoints(P1, Centre));
}

TMCircle CircleFromCentreAndTwoPoints(const TMVector& P1, const TMVector& P2,
                                      const TMVector& Centre) {
  const double Radius = (DistanceBetweenPoints(P1, Centre) + DistanceBetweenPoints(P2, Centre)) / 2;
  // The normal makes the shorter way from P1 to P2 clockwise. If the points and the centre are in
  // line the product is zero, and MakeCircle takes Z instead.
  const TMVector N = Unit(Cross(Unit(Sub(P2, Centre)), Unit(Sub(P1, Centre))));
  return MakeCircle(Centre, N, Radius);
}

TMArc ArcThroughThreePoints(const TMVector& P1, const TMVector& P2, const TMVector& P3) {
  if (!(TriangleArea(P1, P2, P3) > 0)) return DegenerateArc(P1);
  const TMCircle C = CircleThroughThreePoints(P1, P2, P3);
  TMArc Arc;
  Arc.Centre = C.Centre;
  Arc.Radius = C.Radius;
  Arc.Normal = C.Normal;
  Arc.U = Unit(Sub(P1, C.Centre));
  Arc.V = Unit(Cross(Arc.U, Arc.Normal));
  Arc.StartAngle = 0;
  const TMVector R1 = Sub(P1, C.Centre), R3 = Sub(P3, C.Centre);
  const TMVector M = Unit(Cross(Unit(R3), Unit(R1)));
  // A zero product means P1 and P3 are in line with the centre. Radii that cancel are opposite
  // ends of a diameter, hence half a turn.
  if (IsZero(M))
    Arc.EndAngle = Len(Add(R1, R3)) < 1e-9 ? Pi : 0;
  else {
    const double Angle = AngleBetweenVectors(Arc.U, R3);
    // M and Normal are both unit and either agree, giving a sum of length 2, or oppose, giving 0;
    // 0.5 separates the cases. On the unit circle, P1 = (1, 0), P2 = (-1, 0), P3 = (0, -1) give
    // Normal = -Z and M = Z, so the sweep is 2 pi - pi / 2, the long way through P2.
    Arc.EndAngle = Len(Add(M, Arc.Normal)) >= 0.5 ? Angle : 2 * Pi - Angle;
  }
  return Arc;
}

TMArc ArcFromCentreAndTwoPoints(const TMVector& P1, const TMVector& P2, const TMVector& Centre) {
  TMArc Arc;
  Arc.Centre = Centre;
  Arc.Radius = (DistanceBetweenPoints(P1, Centre) + DistanceBetweenPoints(P2, Centre)) / 2;
  Arc.U = Unit(Sub(P1, Centre));
  // The normal comes from the points themselves, so the sweep is the shorter way and at most pi.
  // Ends opposite each other define no plane this way; ArcFromCentreTwoPointsAndNormal takes one
  // from its caller for them.
  Arc.Normal = Unit(Cross(Unit(Sub(P2, Centre)), Unit(Sub(P1, Centre))));
  Arc.V = Unit(Cross(Arc.U, Arc.Normal));
  Arc.StartAngle = 0;
  Arc.EndAngle = AngleBetweenVectors(Arc.U, Sub(P2, Centre));
  return Arc;
}

TMArc ArcFromCentreTwoPointsAndNormal(const TMVector& P1, const TMVector& P2,
                                      const TMVector& Centre, const TMVector& Normal) {
  TMArc Arc;
  Arc.Centre = Centre;
  Arc.Radius = (DistanceBetweenPoints(P1, Centre) + DistanceBetweenPoints(P2, Centre)) / 2;
  Arc.U = Unit(Sub(P1, Centre));
  const TMVector Turn = Unit(Cross(Unit(Sub(P2, Centre)), Unit(Sub(P1, Centre))));
  TMVector N = Turn;
  // The caller's Normal, expected to be unit, is used directly only when the ends are in line with
  // the centre. Otherwise it merely picks which side the normal computed from the points faces,
  // which keeps both ends in the arc's plane.
  if (Len(N) < 1e-4) N = Normal;
  if (Len(Add(N, Normal)) < 0.9) N = -N;
  Arc.Normal = N;
  Arc.V = Unit(Cross(Arc.U, N));
  Arc.StartAngle = 0;
  const double Angle = AngleBetweenVectors(Arc.U, Sub(P2, Centre));
  // Turn is compared here and not N, because N may have been flipped and would no longer show
  // which way round is short. From (1, 0, 0) to (0, -1, 0) about the origin, Turn is Z: Normal = Z
  // gives pi / 2 and Normal = -Z gives 3 pi / 2. For opposite ends Turn is zero, the sum has
  // length 1 and the sweep is pi.
  Arc.EndAngle = Len(Add(Turn, Normal)) >= 0.5 ? Angle : 2 * Pi - Angle;
  return Arc;
}

TMArc ArcFromAngles(const TMVector& Centre, const TMVector& Normal, double Radius,
                    double StartAngle, double EndAngle) {
  TMArc Arc;
  Arc.Centre = Centre;
  Arc.Normal = Normal;
  Arc.Radius = Radius;
  // The start angle is absorbed into U, leaving only the sweep to store. U is built in the XY
  // plane, so Normal has to lie along Z to be square to it. From 0 to pi / 2, Normal = -Z ends at
  // +Y, while Normal = Z turns the other way and ends at -Y.
  Arc.U = {std::cos(StartAngle), std::sin(StartAngle), 0};
  Arc.V = Unit(Cross(Arc.U, Normal));
  Arc.StartAngle = 0;
  Arc.EndAngle = EndAngle - StartAngle;
  return Arc;
}

TMVector PointOnArc(const TMArc& Arc, double T) {
  if (!(Len(Arc.U) > 1e-9) || !(Len(Arc.V) > 1e-9)) return Arc.Centre;
  return ArcPoint(Arc, T * Arc.EndAngle);
}

namespace {
TPlaneCircleIntersection PlaneCircle(const TMPlane& Plane, const TMVector& Centre,
                                     const TMVector& Normal, double Radius) {
  TPlaneCircleIntersection R;
  // Both normals must be unit for this to measure the angle between the planes.
  if (!(std::fabs(Dot(Plane.Normal, Normal)) < 1 - 1e-9)) return R;
  const TMVectorLine L = IntersectionOfTwoPlanes(Plane, PlaneFromNormalAndPoint(Normal, Centre));
  const TMVector w = Sub(L.Base, Centre);
  const double d = Dot(L.Direction, w), e = Dot(L.Direction, L.Direction), f = Dot(w, w);
  // A plane parallel to the circle's that slipped past the test above has no line of cut.
  if (!(e > 0)) return R;
  // Points L.Base + t L.Direction at distance Radius from Centre satisfy e t² + 2 d t + f -
  // Radius² = 0, and Disc is a quarter of its discriminant. For radius 5 at the origin in the XY
  // plane and the plane X = 3, d = 0, e = 1 and f = 9, so Disc is 16 and the points are (3, 4, 0)
  // and (3, -4, 0).
  const double Disc = d * d - (f - Radius * Radius) * e;
  if (!(Disc >= 0)) return R;
  if (Disc > 1e-9) {
    const double Root = std::sqrt(Disc);
    R.P1 = Add(L.Base, Mul(L.Direction, (Root - d) / e));
    R.P2 = Add(L.Base, Mul(L.Direction, (-d - Root) / e));
    R.Count = SameVector(R.P1, R.P2) ? 1 : 2;
  } else {
    R.P1 = Add(L.Base, Mul(L.Direction, -d / e));
    R.Count = 1;
  }
  return R;
}
} // namespace

TPlaneCircleIntersection IntersectionOfPlaneAndCircle(const TMPlane& Plane,
                                                      const TMCircle& Circle) {
  return PlaneCircle(Plane, Circle.Centre, Circle.Normal, Circle.Radius);
}

TPlaneCircleIntersection IntersectionOfPlaneAndArc(const TMPlane& Plane, const TMArc& Arc) {
  TPlaneCircleIntersection R = PlaneCircle(Plane, Arc.Centre, Arc.Normal, Arc.Radius);
  if (R.Count == 0) return R;
  TMVector S, E;
  const TMPlane Chord = ChordPlane(Arc, S, E);
  // P2 has to be judged first. If it is off the arc, Count drops to 1 and P1 is then kept or
  // dropped alone; if only P1 is off, Count is still 2 and P2 moves into its place, so the
  // surviving point is in P1.
  if (R.Count == 2 && SideOfPlane(Chord, R.P2, 0) < 0) R.Count = 1;
  if (SideOfPlane(Chord, R.P1, 0) < 0) {
    if (R.Count == 2) R.P1 = R.P2;
    --R.Count;
  }
  return R;
}

TCircleLineClosestPoint PointOnCircleClosestToLine(const TMCircle& Circle,
                                                   const TMVectorLine& Line) {
  TCircleLineClosestPoint R;
  const TLinePlaneIntersection Hit =
      LinePlaneIntersection(Line, {Circle.Normal, Dot(Circle.Normal, Circle.Centre)});
  if (Hit.Parallel) {
    R.Parallel = true;
    return R;
  }
  // The point where the line pierces the circle's plane is moved along its radius onto the rim.
  R.Point = Add(Circle.Centre, Mul(Unit(Sub(Hit.Point, Circle.Centre)), Circle.Radius));
  return R;
}

TCircleLineClosestPoint PointOnArcClosestToLine(const TMArc& Arc, const TMVectorLine& Line) {
  TMCircle Circle;
  Circle.Centre = Arc.Centre;
  Circle.Normal = Arc.Normal;
  Circle.Radius = Arc.Radius;
  TCircleLineClosestPoint R = PointOnCircleClosestToLine(Circle, Line);
  if (R.Parallel) return R;
  TMVector S, E;
  const TMPlane Chord = ChordPlane(Arc, S, E);
  // A rim point beyond the chord is not on the arc, so the nearer of the arc's two ends replaces
  // it.
  if (SideOfPlane(Chord, R.Point, 0) < 0)
    R.Point = DistanceBetweenPoints(R.Point, S) < DistanceBetweenPoints(R.Point, E) ? S : E;
  return R;
}

// ---------------------------------------------------------------------------------------------
// Other

TMVector PointOnEllipseInPlane(const TMVector& A, const TMVector& B, const TMPlane& Plane) {
  TMVector a = Unit(A);
  TMVector N = Unit(Cross(Unit(A), Unit(B)));
  TMVector m = Unit(Cross(N, a));
  double x = std::fabs(Dot(B, a)), y = std::fabs(Dot(B, m));
  // In axes a and m, B = (x, y) must satisfy x² / Major² + y² / Minor² = 1, so Minor is y /
  // sqrt(q). With A = (2, 0, 0) and B = (1, 1, 0), q is 0.75 and Minor about 1.155. If B reaches
  // as far along a as A does, q is not above 0 and no such ellipse exists.
  double q = 1 - x * x / Dot(A, A);
  double Major = Len(A), Minor = 0;
  bool Exchanged = !(q > 0);
  if (!Exchanged) Minor = std::sqrt(y * y / q);
  if (Exchanged || Minor > Major) {
    // B is further out than A's semi-axis allows: the semi-axis runs along B instead.
    a = Unit(B);
    N = Unit(Cross(Unit(B), Unit(A)));
    m = Unit(Cross(N, a));
    x = std::fabs(Dot(A, a));
    y = std::fabs(Dot(A, m));
    q = 1 - x * x / Dot(B, B);
    if (!(q > 0))
      Major = Len(A);
    else {
      Minor = std::sqrt(y * y / q);
      Major = Len(B);
    }
  }
  // L is the direction shared by the ellipse's plane and the cutting plane. Only Plane.Normal is
  // read, since the cut is taken through the origin.
  const TMVector L = Unit(Cross(Unit(Plane.Normal), N));
  double Alpha = 0, Beta = 0;
  Solve3DLinearEquation(a, m, L, Alpha, Beta, true);
  // t stretches the direction until it meets the ellipse. With semi-axes 2 and 1 and both
  // coefficients 0.7071, t is sqrt(1 / 0.625), about 1.265, giving about 0.894 along each axis.
  // The opposite point also lies on the ellipse; the order of the cross product above settles
  // which one is returned.
  const double t =
      std::sqrt(1 / (Alpha * Alpha / (Major * Major) + Beta * Beta / (Minor * Minor)));
  return Mul(Add(Mul(a, Alpha), Mul(m, Beta)), t);
}

bool TCameraFrustum::Intersection(const TMVectorLine& Line, TMSegment& Segment) const {
  // The line starts out unlimited, and each plane narrows the interval T0 to T1 in which it is
  // still inside.
  double T0 = -MaxDouble, T1 = MaxDouble;
  const TMPlane* Planes[] = {&NearClip, &FarClip, &LeftClip, &RightClip, &BottomClip, &TopClip};
  for (const TMPlane* P : Planes) {
    const double a = Dot(Line.Direction, P->Normal);
    if (std::fabs(a) < 1e-9) {
      if (Dot(P->Normal, Line.Base) > P->Offset) return false; // parallel and outside
      continue;
    }
    double t = (P->Offset - Dot(P->Normal, Line.Base)) / a;
    const TMVector Hit = Add(Line.Base, Mul(Line.Direction, t));
    // Rounding can leave the computed hit off the plane, so one correction step uses the remaining
    // distance to bring it back.
    if (std::fabs(Dot(P->Normal, Hit) - P->Offset) > 1e-9)
      t += (P->Offset - Dot(Hit, P->Normal)) / a;
    if (std::isnan(t)) return false; // a line with not-a-number coordinates meets nothing
    // Because the normals point outwards, a negative a means the line is entering through this
    // plane and raises the start; otherwise it is leaving and lowers the end.
    if (a <= 0)
      T0 = std::max(T0, t);
    else
      T1 = std::min(T1, t);
  }
  // The strict test makes a line that only touches a corner or an edge count as a miss; Segment is
  // then left unchanged.
  if (!(T0 < T1)) return false;
  Segment = {Add(Line.Base, Mul(Line.Direction, T0)), Add(Line.Base, Mul(Line.Direction, T1))};
  return true;
}

bool Solve3DLinearEquation(const TMVector& A, const TMVector& B, const TMVector& C, double& CoefA,
                           double& CoefB, bool RaiseOnFailure) {
  const double dXY = A.X * B.Y - B.X * A.Y;
  const double dXZ = A.X * B.Z - B.X * A.Z;
  const double dYZ = A.Y * B.Z - B.Y * A.Z;
  const double ax = std::fabs(C.X), ay = std::fabs(C.Y), az = std::fabs(C.Z);
  // A pair is no use when its determinant vanishes or C lies along the axis it leaves out.
  const bool UseXY = std::fabs(dXY) >= 1e-5 && !(ax < 1e-5 && ay < 1e-5 && az > 0.99999);
  const bool UseXZ = std::fabs(dXZ) >= 1e-5 && !(ax < 1e-5 && ay > 0.99999 && az < 1e-5);
  const bool UseYZ = std::fabs(dYZ) >= 1e-5 && !(ax > 0.99999 && ay < 1e-5 && az < 1e-5);
  // Three component equations share two unknowns, so the pair with the largest determinant is
  // solved for the least loss of accuracy, ties going to the earlier pair. The remaining equation
  // is not checked, so C must lie in the plane of A and B. For A = X, B = Y and C = (2, 3, 0), the
  // XY pair gives 2 and 3.
  int Pair = -1;
  double Best = 0;
  if (UseXY && std::fabs(dXY) > Best) Pair = 0, Best = std::fabs(dXY);
  if (UseXZ && std::fabs(dXZ) > Best) Pair = 1, Best = std::fabs(dXZ);
  if (UseYZ && std::fabs(dYZ) > Best) Pair = 2, Best = std::fabs(dYZ);
  switch (Pair) {
  case 0:
    CoefA = (B.Y * C.X - B.X * C.Y) / dXY;
    CoefB = (A.X * C.Y - A.Y * C.X) / dXY;
    return false;
  case 1:
    CoefA = (B.Z * C.X - B.X * C.Z) / dXZ;
    CoefB = (A.X * C.Z - A.Z * C.X) / dXZ;
    return false;
  case 2:
    CoefA = (B.Z * C.Y - B.Y * C.Z) / dYZ;
    CoefB = (A.Y * C.Z - A.Z * C.Y) / dYZ;
    return false;
  default: break;
  }
  if (RaiseOnFailure) throw Exception("Solve3DLinearEquation");
  GlobalConsole->Writeln("Solve3DLinearEquation failed");
  return true;
}

bool Solve3DPlaneEquation(const TMVector& A, const TMVector& B, const TMVector& C, double& CoefA,
                          double& CoefB, bool RaiseOnFailure) {
  // The coefficient of a lone usable vector along the first axis where both it and C have size.
  auto Ratio = [&C](const TMVector& V, double& Coef) {
    // Components near zero are passed over because dividing by them would give a meaningless
    // ratio. For V = (0, 2, 0) and C = (0, 3, 0) the second axis is used and Coef is 1.5.
    for (int K = 0; K < 3; ++K)
      if (std::fabs(Component(V, K)) > 1e-5 && std::fabs(Component(C, K)) > 1e-5) {
        Coef = Component(C, K) / Component(V, K);
        return;
      }
  };
  TMVector Scaled;
  if (Len(A) < 1e-5) {
    CoefA = 0;
    Ratio(B, CoefB);
    Scaled = Mul(B, CoefB);
  } else if (Len(B) < 1e-5) {
    CoefB = 0;
    Ratio(A, CoefA);
    Scaled = Mul(A, CoefA);
  } else
    return Solve3DLinearEquation(A, B, C, CoefA, CoefB, RaiseOnFailure);
  // The ratio came from one axis only, so all three components are compared here, which fails when
  // C is not parallel to the single remaining vector. When both vectors have size, the work goes
  // to Solve3DLinearEquation and this check is not reached.
  if (IdenticalVectors(Scaled, C)) return false;
  if (RaiseOnFailure) throw Exception("Solve3DPlaneEquation - Vectors not planar");
  GlobalConsole->Writeln("Solve3DPlaneEquation failed - Vectors not planar");
  return true;
}

} // namespace hulvane
