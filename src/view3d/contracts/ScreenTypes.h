#pragma once
// Screen-side values of the drawing and editing contracts: pixel points and rectangles (client
// pixels, origin top-left, Y downwards, from the foundation), the state of the modifier keys and
// mouse buttons, and the mouse buttons themselves.
#include <cstdint>
#include <initializer_list>

#include "foundation/ScreenGeometry.h"

namespace hulvane {

// A window's scroll bars, by the platform's bar numbers (SB_HORZ = 0, SB_VERT = 1); the view and
// the controls share it.
enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };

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
