#pragma once
// Screen-side values of the drawing and editing contracts: pixel points and rectangles (client
// pixels, origin top-left, Y downwards), the state of the modifier keys and mouse buttons, and the
// mouse buttons themselves.
#include <cstdint>
#include <initializer_list>

namespace hulvane {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and Top belong to the rectangle, Right and Bottom lie just outside it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

enum TShiftStateElement : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// The modifier keys and mouse buttons held during an input event.
struct TShiftState {
  uint8_t Bits = 0;
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateElement> Elements) {
    for (auto E : Elements) Bits |= uint8_t(1u << E);
  }
  constexpr bool Contains(TShiftStateElement E) const { return (Bits >> E) & 1u; }
  constexpr void Include(TShiftStateElement E) { Bits |= uint8_t(1u << E); }
  constexpr void Exclude(TShiftStateElement E) { Bits &= uint8_t(~(1u << E)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;
};

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

} // namespace hulvane
