#pragma once
// How a dragged point may move: freely, in a coordinate plane, along an axis, in a given plane or
// along a given vector; the set of directions an editor allows, the constraint frame of one drag,
// and the routines that cycle through the allowed directions (the Tab key of dragged points) and
// spell a set out for hints.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/ZtMaths.h"

namespace hulvane {

enum TEditDirection : uint8_t {
  edAll,    // free
  edXY,     // in a coordinate plane
  edYZ,
  edZX,
  edX,      // along an axis
  edY,
  edZ,
  edPlane,  // in a given plane
  edVector, // along a given vector
  edNone
};

// A set of edit directions, stored as a 16-bit word: element n is bit 2^n.
struct TEditDirections {
  uint16_t Bits = 0;
  constexpr TEditDirections() = default;
  constexpr TEditDirections(std::initializer_list<TEditDirection> Elements) {
    for (auto E : Elements) Bits |= uint16_t(1u << E);
  }
  static constexpr TEditDirections FromBits(uint16_t ABits) {
    TEditDirections S;
    S.Bits = ABits;
    return S;
  }
  constexpr bool Contains(TEditDirection E) const { return (Bits >> E) & 1u; }
  constexpr void Include(TEditDirection E) { Bits |= uint16_t(1u << E); }
  constexpr void Exclude(TEditDirection E) { Bits &= uint16_t(~(1u << E)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TEditDirections, TEditDirections) = default;
};

// The constraint of one drag: Vector is used with edVector, Plane with edPlane.
struct TEditFrame {
  TEditDirection Direction = edAll;
  TMVector Vector;
  TMPlane Plane;
};

// The next member of the set after Direction in enumeration order, wrapping past the last member
// to the first; an empty set leaves Direction as it is.
void CycleEditDirection(TEditDirection& Direction, TEditDirections Directions);
// A member stays; anything else cycles; an empty set changes nothing.
void ConstrainEditDirection(TEditDirection& Direction, TEditDirections Directions);
// "[X, ZX, along Vector]"; a set with edAll reads "[X, Y, Z, XY, YZ, XZ]", the empty set "[]".
std::string EditDirectionsToString(TEditDirections Directions);

} // namespace hulvane
