#pragma once
// The 16 x 16 one-bit pictures with which the view marks points (edit handles), shows a snapped
// point and labels axes, and how each edit-handle icon is put together from them: layers drawn in
// the view's background colour first hide what lies under the icon, then the icon itself in the
// line colour. Each picture is 16 rows of 16 bits, the first row the bottom one, the most
// significant bit the leftmost pixel: the layout glBitmap takes.
#include <array>
#include <cstdint>
#include <vector>

#include "view3d/EditDirections.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

using TIconBitmap = std::array<uint16_t, 16>;

inline constexpr int IconBitmapCount = 25;
// Pictures that are not icons of their own: the letters of the axes.
inline constexpr int IconLetterX = 10;
inline constexpr int IconLetterY = 11;
inline constexpr int IconLetterZ = 12;

// The picture with the number (0..24); an empty picture outside.
const TIconBitmap& IconBitmap(int Index);
// Its bytes as glBitmap reads them with an unpack alignment of 1.
std::array<uint8_t, 32> IconBitmapBytes(int Index);
// Whether the pixel (X from the left, Y from the bottom) of the picture is set.
bool IconPixel(int Index, int X, int Y);

// One picture of an icon: drawn in the background colour (a backing) or the line colour.
struct TIconLayer {
  int Bitmap = 0;
  bool Background = false;
};

// How EditHandle draws an icon: its layers in order, the pixel of the pictures that lands on the
// point (from their bottom-left corner), whether it is a plain GL point instead, and whether the
// line colour must be set again afterwards (the last layer was a background one).
struct TIconDrawing {
  std::vector<TIconLayer> Layers;
  int OriginX = 8, OriginY = 8;
  bool Point = false;
  bool RestoreLineColor = false;
};
TIconDrawing EditHandleDrawing(TEditHandleIcon Icon);

// The picture the snap marker shows for an icon (-1: none); its origin is (8, 8) except for eiDot.
int SnapIconBitmap(TEditHandleIcon Icon);

// Draws a picture at the current raster position in the current raster colour; nothing without a
// current OpenGL context.
void GLDrawIconBitmap(int Index, int OriginX, int OriginY);

} // namespace hulvane
