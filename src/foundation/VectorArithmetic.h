#pragma once
// Plain component arithmetic on TMVector for the insides of .cpp files, in the ordinary argument
// orders: Sub(A, B) = A - B and Cross(A, B) = A x B. (The public routines of ZtMaths keep their
// own historical orders: VectorSubtract(A, B) = B - A, CrossProduct(A, B) = B x A.)
//
// The functions live in a namespace of their own, so that argument-dependent lookup on TMVector
// never brings them into a unit that has helpers of the same names. Use them with
// `using namespace vecmath;` inside a .cpp file's anonymous namespace or a function, never in a
// header.
#include <algorithm>
#include <cmath>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane::vecmath {

// The position of a point object.
inline TMVector Vec(const TRPoint& P) { return {P.X, P.Y, P.Z}; }

inline TMVector Add(const TMVector& A, const TMVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
inline TMVector Sub(const TMVector& A, const TMVector& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
inline TMVector Mul(const TMVector& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
inline double Dot(const TMVector& A, const TMVector& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
// A x B.
inline TMVector Cross(const TMVector& A, const TMVector& B) {
  return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
inline double Len(const TMVector& A) { return std::sqrt(Dot(A, A)); }
// A scaled to length 1; a vector whose length is not above 0 (zero, or NaN) comes back unchanged.
inline TMVector Unit(const TMVector& A) {
  const double L = Len(A);
  return L > 0 ? Mul(A, 1.0 / L) : A;
}
inline bool IsZero(const TMVector& A) { return A.X == 0 && A.Y == 0 && A.Z == 0; }
// The distance from P to the segment from A to B (to A, where the segment has no length).
inline double SegmentDistance(const TMVector& P, const TMVector& A, const TMVector& B) {
  const TMVector D = Sub(B, A), E = Sub(P, A);
  const double L2 = Dot(D, D);
  const double T = L2 > 0 ? std::clamp(Dot(E, D) / L2, 0.0, 1.0) : 0;
  return Len(Sub(E, Mul(D, T)));
}

} // namespace hulvane::vecmath
