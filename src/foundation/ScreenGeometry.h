#pragma once
// Integer pixel geometry of screen points and rectangles (y grows downwards).
#include <cstdint>
#include <span>

namespace hulvane {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Left and top edges inside, right and bottom edges outside.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

double ScreenPointDistance(TPoint a, TPoint b);
TPoint AddPoints(TPoint a, TPoint b);
TPoint SubtractPoints(TPoint a, TPoint b);
// Region tests with the winding fill rule: a pixel whose centre lies inside the outline counts.
bool PointInTriangle(TPoint p, TPoint a, TPoint b, TPoint c);
bool PointInPolygon(TPoint p, std::span<const TPoint> polygon);
// True unless one lies entirely beside, above or below the other; touching edges intersect.
bool RectsIntersect(const TRect& a, const TRect& b);
// Left and top edges inside, right and bottom edges outside.
bool PointInRect(TPoint p, const TRect& r);
double DistanceFromPointToSegment(TPoint p, TPoint a, TPoint b);
bool SegmentIntersectsRect(TPoint a, TPoint b, const TRect& r);
// The bounds moved, keeping their size, so that a window entirely off the desktop comes back to
// its nearest edge; bounds that still touch the desktop are returned unchanged.
TRect KeepRectOnDesktop(const TRect& bounds, const TRect& desktop);

} // namespace hulvane
