#pragma once
// The arithmetic of the status bar and of the small controls, display-free: the percentage bar's
// fill and text, panels widened to their texts, the progress value's clamping, the font style
// of the style list and the tiles of a form background. The Qt half paints with it.
#include <cstdint>
#include <string>
#include <vector>

namespace hulvane {

enum TZtStatusBarProgressStyle : uint8_t { psBlock, psBorder, psSystem };

// The progress value shown: 0..100.
int32_t ClampStatusProgress(int32_t Value);

// The percentage text, "40%".
std::string StatusProgressText(int32_t Progress);

// The bar drawn into a panel of the given rectangle width and height.
struct TZtStatusBarLayout {
  int32_t Width = 0;  // the bitmap: rectangle width minus 3 (minus 2 for the first panel)
  int32_t Height = 0;
  int32_t Fill = 0;   // progress times Width / 100
  int32_t TextLeft = 0;
  int32_t TextTop = 0;
};
TZtStatusBarLayout StatusBarLayout(int32_t RectWidth, int32_t RectHeight, int32_t PanelIndex,
                                   int32_t Progress, int32_t TextWidth, int32_t TextHeight);

// A panel narrower than its text plus 8 is widened to that; never narrowed.
int32_t StatusPanelAutoWidth(int32_t Width, int32_t TextWidth);

enum TZtStatusAlignment : uint8_t { saLeft, saRight, saCenter };
// Where a panel's text starts.
int32_t StatusPanelTextLeft(TZtStatusAlignment Alignment, int32_t RectLeft, int32_t RectRight,
                            int32_t TextWidth);

// The style list's index for a font: bold 1, italic 2, both 3, anything else (also with
// underline or strike-out) 0.
int32_t FontStyleIndex(bool Bold, bool Italic, bool Underline, bool StrikeOut);

enum TZtPaintTileOptions : uint8_t { toGrid, toStagger };

struct TZtTileRect {
  int32_t Left, Top, Right, Bottom;
  friend bool operator==(const TZtTileRect&, const TZtTileRect&) = default;
};
// The tiles of a picture TileW x TileH over a client area ClientW x ClientH, row by row; odd
// rows of a staggered tiling start half a tile to the left and carry one tile more. An empty
// picture gives no tiles.
std::vector<TZtTileRect> PaintTiles(int32_t TileW, int32_t TileH, int32_t ClientW,
                                    int32_t ClientH, TZtPaintTileOptions Options);

} // namespace hulvane
