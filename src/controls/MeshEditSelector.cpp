/*
 * Keeps the selector's settings and converts between grid lines and pixels in both directions. The
 * line offsets serve drawing, and the click function inverts them with the counts held in the
 * state. V lines are numbered from the bottom while pixels grow downwards, so the V calculations
 * mirror the index.
 */
#include "controls/MeshEditSelector.h"

#include <algorithm>
#include <cmath>

namespace hulvane {

namespace {

// Rounds to the nearest integer, ties to the even one (the default floating-point mode).
int RoundSelectorEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

} // namespace

bool TMeshEditSelectorState::SetGridView(TMeshEditSelectorView Value) {
  if (Value > svV) return false;
  FGridView = Value;
  return true;
}

bool TMeshEditSelectorState::SetGridUCount(int Value) {
  FGridUCount = Value;
  return true;
}

bool TMeshEditSelectorState::SetGridVCount(int Value) {
  FGridVCount = Value;
  return true;
}

bool TMeshEditSelectorState::SetGridUSelected(int Value) {
  // The range depends on the current count, so a larger count has to be set before a selection
  // that needs it.
  if (Value < 0 || Value > FGridUCount - 1) return false;
  FGridUSelected = Value;
  return true;
}

bool TMeshEditSelectorState::SetGridVSelected(int Value) {
  if (Value < 0 || Value > FGridVCount - 1) return false;
  FGridVSelected = Value;
  return true;
}

bool TMeshEditSelectorState::SetGridColor(TColor Value) {
  FGridColor = Value;
  return true;
}

TRect MeshSelectorGridRect(const TRect& AClient) {
  return {AClient.Left + 20, AClient.Top + 20, AClient.Right - 20, AClient.Bottom - 20};
}

int MeshSelectorLineOffset(int Index, int Count, int Extent) {
  return Count > 1 ? Index * Extent / (Count - 1) : Extent / 2;
}

int MeshSelectorVSelectedOffset(int Selected, int Count, int Extent) {
  return MeshSelectorLineOffset(Count - Selected - 1, Count, Extent);
}

std::optional<TMeshSelection> MeshSelectorClick(const TMeshEditSelectorState& AState, const TRect& AGrid,
                                                int X, int Y) {
  if (AState.GridView() == svU) {
    const int N = AState.GridUCount();
    if (N < 2 || AGrid.Width() <= 0) return std::nullopt;
    const double Step = double(AGrid.Width()) / (N - 1);
    return TMeshSelection{std::clamp(RoundSelectorEven((X - AGrid.Left) / Step), 0, N - 1),
                          std::clamp(RoundSelectorEven((X - AGrid.Left - Step / 2) / Step) + 1, 1, N - 1)};
  }
  if (AState.GridView() == svV) {
    const int N = AState.GridVCount();
    if (N < 2 || AGrid.Height() <= 0) return std::nullopt;
    const double Step = double(AGrid.Height()) / (N - 1);
    return TMeshSelection{std::clamp(N - 1 - RoundSelectorEven((Y - AGrid.Top) / Step), 0, N - 1),
                          std::clamp(N - 1 - RoundSelectorEven((Y - AGrid.Top - Step / 2) / Step), 1, N - 1)};
  }
  return std::nullopt;
}

} // namespace hulvane
