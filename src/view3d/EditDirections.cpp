#include "view3d/EditDirections.h"

namespace hulvane {

void CycleEditDirection(TEditDirection& Direction, TEditDirections Directions) {
  if (Directions.Empty()) return;
  // At most one full turn through the enumeration finds a member (the set is not empty).
  int D = Direction;
  for (int Step = 0; Step <= edNone; ++Step) {
    D = D >= edNone ? edAll : D + 1;
    if (Directions.Contains(static_cast<TEditDirection>(D))) {
      Direction = static_cast<TEditDirection>(D);
      return;
    }
  }
}

void ConstrainEditDirection(TEditDirection& Direction, TEditDirections Directions) {
  if (Directions.Empty() || Directions.Contains(Direction)) return;
  CycleEditDirection(Direction, Directions);
}

std::string EditDirectionsToString(TEditDirections Directions) {
  // The plane reads "XZ" in the all-directions text but "ZX" as a single member; both texts are
  // shown to users as they stand.
  if (Directions.Contains(edAll)) return "[X, Y, Z, XY, YZ, XZ]";
  static constexpr struct {
    TEditDirection Direction;
    const char* Piece;
  } Pieces[] = {{edX, "X, "},   {edY, "Y, "},   {edZ, "Z, "},          {edXY, "XY, "},
                {edYZ, "YZ, "}, {edZX, "ZX, "}, {edPlane, "in Plane, "}, {edVector, "along Vector, "}};
  std::string Text;
  for (const auto& P : Pieces)
    if (Directions.Contains(P.Direction)) Text += P.Piece;
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  if (!Text.empty() && Text.back() == ',') Text.pop_back();
  return "[" + Text + "]";
}

} // namespace hulvane
