/*
 * Stateless calculations on integer screen points and rectangles. Distances and edge crossings
 * widen the coordinates to double or 64 bits before subtracting, so points far apart do not
 * overflow. The triangle test reuses the polygon test, and the desktop fit begins with the
 * rectangle overlap test.
 */
#include "foundation/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace hulvane {

double ScreenPointDistance(TPoint a, TPoint b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  return std::sqrt(dx * dx + dy * dy);
}

TPoint AddPoints(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
TPoint SubtractPoints(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }

bool PointInPolygon(TPoint p, std::span<const TPoint> polygon) {
  if (polygon.size() < 3) return false;
  // Winding number at the pixel centre; with half-integer sample points no edge passes through
  // it, so every pixel is decided one way.
  const double px = p.X + 0.5, py = p.Y + 0.5;
  int winding = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const TPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double ay = a.Y, by = b.Y;
    // Skips edges with both ends on one side of the scan line, horizontal ones included, so by -
    // ay is never zero below.
    if ((ay <= py) == (by <= py)) continue;
    const double t = (py - ay) / (by - ay);
    const double x = a.X + t * (static_cast<double>(b.X) - a.X);
    if (x > px) winding += by > ay ? 1 : -1;
  }
  return winding != 0;
}

bool PointInTriangle(TPoint p, TPoint a, TPoint b, TPoint c) {
  const TPoint triangle[3] = {a, b, c};
  return PointInPolygon(p, triangle);
}

bool RectsIntersect(const TRect& a, const TRect& b) {
  return !(a.Right < b.Left || b.Right < a.Left || a.Bottom < b.Top || b.Bottom < a.Top);
}

bool PointInRect(TPoint p, const TRect& r) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

double DistanceFromPointToSegment(TPoint p, TPoint a, TPoint b) {
  const int64_t vx = int64_t(b.X) - a.X, vy = int64_t(b.Y) - a.Y;
  const int64_t wx = int64_t(p.X) - a.X, wy = int64_t(p.Y) - a.Y;
  const int64_t c1 = vx * wx + vy * wy;
  // Also catches a zero-length segment, where c1 is 0; past both early returns c2 is therefore
  // above zero.
  if (c1 <= 0) return ScreenPointDistance(p, a);
  const int64_t c2 = vx * vx + vy * vy;
  if (c1 >= c2) return ScreenPointDistance(p, b);
  // Pythagoras: for p (3,4) and a segment from (0,0) to (10,0), c1 is 30 and c2 is 100, so 25 -
  // 900/100 = 16 and the distance is 4. Rounding can push the result just below zero, hence the
  // clamp.
  const double squared = static_cast<double>(wx * wx + wy * wy) - static_cast<double>(c1) * static_cast<double>(c1) / c2;
  return std::sqrt(std::max(0.0, squared));
}

bool SegmentIntersectsRect(TPoint a, TPoint b, const TRect& r) {
  if (PointInRect(a, r) || PointInRect(b, r)) return true;
  constexpr double kFar = 1e31;
  double t0 = -kFar, t1 = kFar;
  auto slab = [&](double start, double delta, double low, double high) {
    if (std::fabs(delta) < 1e-10) return start >= low && start <= high;
    double u0 = std::clamp((low - start) / delta, -kFar, kFar);
    double u1 = std::clamp((high - start) / delta, -kFar, kFar);
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    return true;
  };
  if (!slab(a.X, double(b.X) - a.X, r.Left, r.Right)) return false;
  if (!slab(a.Y, double(b.Y) - a.Y, r.Top, r.Bottom)) return false;
  // The strict t0 < t1 rejects a mere corner touch: (-5,5) to (5,15) meets the rectangle 0,0,10,10
  // only at t = 0.5.
  return t0 < t1 && t0 <= 1 && t1 >= 0;
}

TRect KeepRectOnDesktop(const TRect& bounds, const TRect& desktop) {
  if (RectsIntersect(bounds, desktop)) return bounds;
  TRect r = bounds;
  const int32_t width = bounds.Width(), height = bounds.Height();
  if (r.Bottom > desktop.Bottom) {
    r.Bottom = desktop.Bottom;
    r.Top = r.Bottom - height;
  }
  if (r.Right > desktop.Right) {
    r.Right = desktop.Right;
    r.Left = r.Right - width;
  }
  // Top and left are corrected last, so a window larger than the desktop keeps its top left corner
  // visible.
  if (r.Top < desktop.Top) {
    r.Top = desktop.Top;
    r.Bottom = r.Top + height;
  }
  if (r.Left < desktop.Left) {
    r.Left = desktop.Left;
    r.Right = r.Left + width;
  }
  return r;
}

} // namespace hulvane
