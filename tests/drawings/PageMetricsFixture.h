#pragma once
// The printer sheet the scale printing tests lay pages out on.
#include <cmath>

#include "drawings/GeometryPlotter.h"

namespace hulvane::testing {

// An A4 sheet with 5 mm margins (a 200 x 287 mm printable area) at the resolution.
inline TPrinterPageMetrics A4Sheet(int Dpi) {
  TPrinterPageMetrics M;
  M.PhysicalWidthMM = 210;
  M.PhysicalHeightMM = 297;
  M.PrintableWidthMM = 200;
  M.PrintableHeightMM = 287;
  M.LeftMarginMM = M.TopMarginMM = M.RightMarginMM = M.BottomMarginMM = 5;
  M.WidthDPI = M.HeightDPI = Dpi;
  M.WidthPixels = static_cast<int>(std::lround(200 / 25.4 * Dpi));
  M.HeightPixels = static_cast<int>(std::lround(287 / 25.4 * Dpi));
  return M;
}

} // namespace hulvane::testing
