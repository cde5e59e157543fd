#pragma once
// One-call transformations of a bitmap, leaving the result in the same bitmap. Grey pictures go
// through an intensity map and end 8-bit over the grey table; colour pictures go through a colour
// map and end 24-bit; rotations and straightening draw onto a new white canvas with PlgBlt.
#include "images/Bitmap.h"

namespace hulvane::images {

// A point in the bitmap's pixel coordinates, x to the right and y downwards.
struct TImagePointF {
  float X = 0;
  float Y = 0;
};

bool BitmapIsGrayscale(const TBitmap& ABitmap);
void FlipBitmapVertical(TBitmap& ABitmap);
void FlipBitmapHorizontal(TBitmap& ABitmap);
void RotateBitmapAntiClockwise90(TBitmap& ABitmap);
void RotateBitmapClockwise90(TBitmap& ABitmap);
void InvertBitmap(TBitmap& ABitmap);
void ThresholdBitmap(TBitmap& ABitmap, uint8_t AThresholdValue, bool AInvert);
void BrightnessContrastBitmap(TBitmap& ABitmap, float ABrightness, float AContrast);
void GrayscaleBitmap(TBitmap& ABitmap);
void ThinBitmap(TBitmap& ABitmap);
// Turns the picture by AAngle radians about its centre (positive turns clockwise on the screen);
// AResize grows the canvas to the turned picture's bounding box, else the corners are cut off.
// Uncovered parts are white.
void RotateBitmap(TBitmap& ABitmap, bool AResize, double AAngle);
// Turns the picture so that the line P1–P2 becomes horizontal (or vertical, when it is nearer to
// vertical). A line of zero length leaves the picture unchanged.
void StraightenBitmap(TBitmap& ABitmap, TImagePointF P1, TImagePointF P2);
// Turns and shears the picture so that one of the lines P1–P2 and P3–P4 becomes horizontal and
// the other vertical. Nothing happens when both lie nearer to the same axis or either has no
// length.
void StraightenBitmap(TBitmap& ABitmap, TImagePointF P1, TImagePointF P2, TImagePointF P3, TImagePointF P4);

} // namespace hulvane::images
