// Point operations (invert, threshold, brightness and contrast) on a 12-megapixel colour scan
// against a plain loop over the same bytes (each through a table), which they must stay within
// 3x of; and quarter turns of 3 and 12 megapixels against a copy of the picture, whose ratio must
// not grow by more than half from the smaller to the larger. Interleaved medians of samples of at least 10 ms; prints
// the figures and ratios, exits 1 when a target is missed in an optimised build.
#include <cstdio>
#include <vector>

#include "bench/Growth.h"
#include "bench/Interleaved.h"
#include "images/BitmapProcedures.h"

using namespace hulvane;
using namespace hulvane::images;

namespace {

TBitmap Scan(int W, int H) {
  TBitmap P(W, H, TPixelFormat::pf24bit);
  for (int y = 0; y < H; ++y) {
    uint8_t* R = P.ScanLine(y);
    for (int x = 0; x < W; ++x, R += 3) {
      R[0] = uint8_t(x * 7 + y);
      R[1] = uint8_t(x + y * 3);
      R[2] = uint8_t(x ^ y);
    }
  }
  return P;
}

// The reference: every colour byte of the picture through a table, row by row.
void PlainLoop(TBitmap& P, const uint8_t Table[256]) {
  const size_t Bytes = size_t(P.Width()) * 3;
  for (int y = 0; y < P.Height(); ++y)
    for (uint8_t *B = P.ScanLine(y), *End = B + Bytes; B < End; ++B)
      *B = Table[*B];
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  bool Met = true;
  uint8_t Table[256];
  for (int v = 0; v < 256; ++v) Table[v] = uint8_t(255 - v);
  TBitmap Big = Scan(4000, 3000), Plain = Scan(4000, 3000);
  struct TCase {
    const char* Name;
    void (*Run)(TBitmap&);
  };
  const TCase Cases[] = {
      {"invert", [](TBitmap& P) { InvertBitmap(P); }},
      {"threshold", [](TBitmap& P) { ThresholdBitmap(P, 128, false); }},
      {"brightness and contrast", [](TBitmap& P) { BrightnessContrastBitmap(P, 0.1f, 0.2f); }},
  };
  for (const TCase& c : Cases) {
    // The threshold leaves the picture grey, so each sample starts from a fresh copy of it;
    // the reference copies too.
    TBitmap Work;
    const bench::TInterleaved T = bench::Interleave(
        [&] {
          Work = Big;
          c.Run(Work);
        },
        [&] {
          Work = Plain;
          PlainLoop(Work, Table);
        },
        7);
    std::printf("%s, 12 MP: %.1f ms, plain loop %.1f ms, ratio %.2f (target <= 3)\n", c.Name, T.Work * 1e3,
                T.Reference * 1e3, T.Ratio());
    Met = Met && T.Ratio() <= 3;
  }
  // A quarter turn against a copy of the same picture at each size, so that what the memory
  // does with a larger picture weighs on both: the turn's ratio must not grow with the size.
  double Ratios[2] = {0, 0};
  const int Widths[2] = {2000, 4000};
  for (int k = 0; k < 2; ++k) {
    const TBitmap Source = Scan(Widths[k], Widths[k] * 3 / 4);
    TBitmap Turned;
    const bench::TInterleaved R = bench::Interleave(
        [&] {
          Turned = Source;
          RotateBitmapClockwise90(Turned);
        },
        [&] { Turned = Source; }, 7);
    Ratios[k] = R.Ratio();
    std::printf("quarter turn, %d MP: %.1f ms, copy %.1f ms, ratio %.2f\n", Widths[k] * Widths[k] * 3 / 4 / 1000000,
                R.Work * 1e3, R.Reference * 1e3, R.Ratio());
  }
  const double Growth = Ratios[1] / Ratios[0];
  std::printf("quarter turn, ratio at 12 MP / ratio at 3 MP: %.2f (target <= 1.5)\n", Growth);
  Met = Met && Growth <= 1.5;
  if (!bench::Optimised) {
    std::printf("(not an optimised build: the targets are not checked)\n");
    return 0;
  }
  return Met ? 0 : 1;
}
