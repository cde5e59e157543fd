#pragma once
// The foundation's vector arithmetic spelt as operators, for the units whose formulas read best as
// written on paper: knot insertion and fairing, the interpolation solvers, circle segments.
//
// As with vecmath, the operators live in a namespace of their own: a .cpp file takes them with
// `using namespace vecops;` inside its anonymous namespace, so that a unit with operators of its
// own is never made ambiguous. Never in a header.
#include "foundation/VectorArithmetic.h"

namespace hulvane::vecops {

inline TMVector operator+(const TMVector& A, const TMVector& B) { return vecmath::Add(A, B); }
inline TMVector operator-(const TMVector& A, const TMVector& B) { return vecmath::Sub(A, B); }
inline TMVector operator*(double S, const TMVector& A) { return vecmath::Mul(A, S); }
// A true division: a pivot divided by does not give the same numbers as its reciprocal multiplied.
inline TMVector operator/(const TMVector& A, double S) { return {A.X / S, A.Y / S, A.Z / S}; }
inline TMVector& operator-=(TMVector& A, const TMVector& B) { return A = vecmath::Sub(A, B); }

} // namespace hulvane::vecops
