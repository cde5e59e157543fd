/*
 * Works out positions and sizes for painting from plain integers and flags. The functions keep no
 * state, so the order of calls does not matter; StatusBarLayout takes its fill through
 * ClampStatusProgress, while StatusProgressText prints the number as given.
 */
#include "controls/ZtStatusBar.h"

#include <algorithm>

namespace hulvane {

int32_t ClampStatusProgress(int32_t Value) { return std::clamp<int32_t>(Value, 0, 100); }

std::string StatusProgressText(int32_t Progress) { return std::to_string(Progress) + "%"; }

TZtStatusBarLayout StatusBarLayout(int32_t RectWidth, int32_t RectHeight, int32_t PanelIndex,
                                   int32_t Progress, int32_t TextWidth, int32_t TextHeight) {
  TZtStatusBarLayout L;
  L.Width = std::max(RectWidth - (PanelIndex == 0 ? 2 : 3), 0);
  L.Height = std::max(RectHeight, 0);
  // Widened to 64 bits so that a large width cannot overflow the product. The division drops the
  // fraction: 40 percent of a width of 97 is 3880 / 100 = 38.
  L.Fill = int32_t(int64_t(ClampStatusProgress(Progress)) * L.Width / 100);
  L.TextLeft = (L.Width - TextWidth) / 2;
  L.TextTop = (L.Height - TextHeight) / 2;
  return L;
}

int32_t StatusPanelAutoWidth(int32_t Width, int32_t TextWidth) {
  return Width < TextWidth + 8 ? TextWidth + 8 : Width;
}

int32_t StatusPanelTextLeft(TZtStatusAlignment Alignment, int32_t RectLeft, int32_t RectRight,
                            int32_t TextWidth) {
  switch (Alignment) {
  case saRight: return RectRight - 1 - TextWidth;
  case saCenter: return (RectLeft + RectRight - TextWidth) / 2;
  case saLeft: break;
  }
  return RectLeft + 1;
}

int32_t FontStyleIndex(bool Bold, bool Italic, bool Underline, bool StrikeOut) {
  if (Underline || StrikeOut) return 0;
  return (Bold ? 1 : 0) + (Italic ? 2 : 0);
}

std::vector<TZtTileRect> PaintTiles(int32_t TileW, int32_t TileH, int32_t ClientW,
                                    int32_t ClientH, TZtPaintTileOptions Options) {
  std::vector<TZtTileRect> Tiles;
  // An empty picture would make the rows and columns divide by zero.
  if (TileW <= 0 || TileH <= 0 || ClientW < 0 || ClientH < 0) return Tiles;
  const int32_t Rows = ClientH / TileH, Cols = ClientW / TileW;
  for (int32_t d = 0; d <= Rows; ++d) {
    const bool Shifted = Options == toStagger && d % 2 == 1;
    const int32_t Shift = Shifted ? TileW / 2 : 0;
    // A shifted row loses half a tile on the left, so it needs one more to reach the right edge:
    // with tiles of 30 in a width of 110, four would end at 105, five end at 135.
    const int32_t Last = Cols + (Shifted ? 1 : 0);
    for (int32_t f = 0; f <= Last; ++f) {
      const int32_t X = f * TileW - Shift, Y = d * TileH;
      Tiles.push_back({X, Y, X + TileW, Y + TileH});
    }
  }
  return Tiles;
}

} // namespace hulvane
