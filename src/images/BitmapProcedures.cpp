#include "images/BitmapProcedures.h"

#include <algorithm>
#include <cmath>

#include "foundation/ZtWinTools.h"
#include "images/ImageMaps.h"

namespace hulvane::images {

namespace {

// Runs AOperation on the picture as an intensity map (grey pictures) or a colour map (others).
template <typename F>
void ThroughMap(TBitmap& ABitmap, F AOperation) {
  if (BitmapIsGrayscale(ABitmap)) {
    TImageIntensityMap Map;
    Map.Assign(ABitmap);
    AOperation(Map);
    Map.AssignTo(ABitmap);
  } else {
    TImageColorMap Map;
    Map.Assign(ABitmap);
    AOperation(Map);
    Map.AssignTo(ABitmap);
  }
}

// How the maps would read a picture: grey pictures as intensities, others as colours. Found on
// the scanlines, without a call per pixel.
enum class TPictureKind { Grey8, Grey24, Colour24, Other };

TPictureKind KindOf(const TBitmap& ABitmap) {
  const int W = ABitmap.Width(), H = ABitmap.Height();
  if (ABitmap.PixelFormat() == TPixelFormat::pf8bit)
    return ABitmap.HasGreyPalette() ? TPictureKind::Grey8 : TPictureKind::Other;
  if (ABitmap.PixelFormat() != TPixelFormat::pf24bit)
    return TPictureKind::Other;
  for (int y = 0; y < H; ++y) {
    const uint8_t* P = ABitmap.ScanLine(y);
    for (int x = 0; x < W; ++x, P += 3)
      if (P[0] != P[1] || P[1] != P[2])
        return TPictureKind::Colour24;
  }
  return TPictureKind::Grey24;
}

// A grey 24-bit picture as the intensity map gives it back: 8-bit with the grey palette, each
// byte the pixel's grey level.
void ToGrey8(TBitmap& ABitmap) {
  TBitmap Grey(ABitmap.Width(), ABitmap.Height(), TPixelFormat::pf8bit);
  for (int y = 0; y < ABitmap.Height(); ++y) {
    const uint8_t* S = ABitmap.ScanLine(y);
    uint8_t* D = Grey.ScanLine(y);
    for (int x = 0; x < ABitmap.Width(); ++x, S += 3)
      D[x] = S[0];
  }
  ABitmap = std::move(Grey);
}

// What an intensity-map operation does to each of the 256 grey levels, read off a one-row map of
// them: the same arithmetic, whatever it is.
template <typename F>
void LevelTable(F AOperation, uint8_t ATable[256]) {
  TImageIntensityMap Levels(256, 1);
  for (int v = 0; v < 256; ++v)
    Levels.Row(0)[v] = uint8_t(v);
  AOperation(Levels);
  std::copy(Levels.Row(0), Levels.Row(0) + 256, ATable);
}

// A point operation done in place on the scanlines, as the maps would do it: each colour byte
// (or grey byte) through ATable, or with APerPixel each pixel's three bytes set to the table's
// value of its intensity. A grey 24-bit picture becomes 8-bit as the intensity map leaves it; a
// palette picture that is not grey goes through the colour map.
template <typename F>
void PointOperation(TBitmap& ABitmap, F AOperation, bool APerPixel) {
  const TPictureKind Kind = KindOf(ABitmap);
  if (Kind == TPictureKind::Other) {
    ThroughMap(ABitmap, AOperation);
    return;
  }
  uint8_t Table[256];
  LevelTable(AOperation, Table);
  if (Kind == TPictureKind::Grey24)
    ToGrey8(ABitmap);
  const int W = ABitmap.Width(), H = ABitmap.Height();
  if (ABitmap.PixelFormat() == TPixelFormat::pf8bit || !APerPixel) {
    const size_t Bytes = size_t(W) * (ABitmap.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3);
    for (int y = 0; y < H; ++y)
      for (uint8_t *P = ABitmap.ScanLine(y), *End = P + Bytes; P < End; ++P)
        *P = Table[*P];
    return;
  }
  for (int y = 0; y < H; ++y) {
    uint8_t* P = ABitmap.ScanLine(y);
    for (int x = 0; x < W; ++x, P += 3)
      P[0] = P[1] = P[2] = Table[Intensity(P[2], P[1], P[0])];
  }
}

// A quarter turn onto a new picture of the same format, in square tiles so that both the rows
// read and the rows written stay in the cache: the cost grows with the pixel count alone.
// Clockwise, new (H - 1 - y, x) = old (x, y); counter-clockwise, new (y, W - 1 - x) = old (x, y).
template <int P>
void TurnQuarter(const TBitmap& ASource, TBitmap& ATarget, bool AClockwise) {
  constexpr int Tile = 64;
  const int W = ASource.Width(), H = ASource.Height();
  for (int y0 = 0; y0 < H; y0 += Tile)
    for (int x0 = 0; x0 < W; x0 += Tile) {
      const int y1 = std::min(H, y0 + Tile), x1 = std::min(W, x0 + Tile);
      for (int x = x0; x < x1; ++x) {
        uint8_t* Row = ATarget.ScanLine(AClockwise ? x : W - 1 - x);
        for (int y = y0; y < y1; ++y) {
          const uint8_t* S = ASource.ScanLine(y) + size_t(x) * P;
          uint8_t* D = Row + size_t(AClockwise ? H - 1 - y : y) * P;
          for (int c = 0; c < P; ++c)
            D[c] = S[c];
        }
      }
    }
}

void RotateQuarter(TBitmap& ABitmap, bool AClockwise) {
  const TPictureKind Kind = KindOf(ABitmap);
  if (Kind == TPictureKind::Other) {
    if (AClockwise)
      ThroughMap(ABitmap, [](TImageGraphic& M) { M.RotateClockwise(); });
    else
      ThroughMap(ABitmap, [](TImageGraphic& M) { M.RotateCounterClockwise(); });
    return;
  }
  if (Kind == TPictureKind::Grey24)
    ToGrey8(ABitmap);
  TBitmap Turned(ABitmap.Height(), ABitmap.Width(), ABitmap.PixelFormat());
  if (ABitmap.PixelFormat() == TPixelFormat::pf8bit)
    TurnQuarter<1>(ABitmap, Turned, AClockwise);
  else
    TurnQuarter<3>(ABitmap, Turned, AClockwise);
  ABitmap = std::move(Turned);
}

// The source's corners top-left, top-right and bottom-left land on AQ; the new canvas of
// AWidth × AHeight starts white.
void DrawOntoNewCanvas(TBitmap& ABitmap, double AWidth, double AHeight, const double AQ[3][2], bool AKeepFormat) {
  TBitmap Canvas;
  if (AKeepFormat && ABitmap.PixelFormat() == TPixelFormat::pf8bit) {
    Canvas.SetPixelFormat(TPixelFormat::pf8bit);
    Canvas.Palette() = ABitmap.Palette();
  }
  Canvas.SetSize(std::max(RoundToInteger(float(AWidth)), 0), std::max(RoundToInteger(float(AHeight)), 0));
  Canvas.Fill(clWhite);
  TPoint Points[3];
  for (int k = 0; k < 3; ++k)
    Points[k] = {RoundToInteger(float(AQ[k][0])), RoundToInteger(float(AQ[k][1]))};
  PlgBlt(Canvas, Points, ABitmap, TRect{0, 0, ABitmap.Width(), ABitmap.Height()});
  ABitmap = std::move(Canvas);
}

// The rotation by (c, s) about the centre onto a canvas of W′ × H′.
void TurnOnto(TBitmap& ABitmap, double c, double s, double ANewWidth, double ANewHeight, bool AKeepFormat) {
  const double W = ABitmap.Width(), H = ABitmap.Height();
  const double ox = (ANewWidth - W * c + H * s) / 2, oy = (ANewHeight - W * s - H * c) / 2;
  const double Q[3][2] = {{ox, oy}, {ox + W * c, oy + W * s}, {ox - H * s, oy + H * c}};
  DrawOntoNewCanvas(ABitmap, ANewWidth, ANewHeight, Q, AKeepFormat);
}

} // namespace

bool BitmapIsGrayscale(const TBitmap& ABitmap) { return ABitmap.IsGrayscale(); }

void FlipBitmapVertical(TBitmap& ABitmap) {
  const TBitmap Source = ABitmap;
  for (int y = 0; y < ABitmap.Height(); ++y)
    std::copy(Source.ScanLine(ABitmap.Height() - 1 - y), Source.ScanLine(ABitmap.Height() - 1 - y) + Source.RowBytes(),
              ABitmap.ScanLine(y));
}

void FlipBitmapHorizontal(TBitmap& ABitmap) {
  const TBitmap Source = ABitmap;
  const int W = ABitmap.Width();
  const int P = ABitmap.BitsPerPixel() / 8;
  for (int y = 0; y < ABitmap.Height(); ++y)
    for (int x = 0; x < W; ++x)
      std::copy(Source.ScanLine(y) + P * (W - 1 - x), Source.ScanLine(y) + P * (W - x), ABitmap.ScanLine(y) + P * x);
}

void RotateBitmapAntiClockwise90(TBitmap& ABitmap) { RotateQuarter(ABitmap, false); }
void RotateBitmapClockwise90(TBitmap& ABitmap) { RotateQuarter(ABitmap, true); }
void InvertBitmap(TBitmap& ABitmap) {
  PointOperation(ABitmap, [](auto& M) { M.Invert(); }, false);
}
void ThresholdBitmap(TBitmap& ABitmap, uint8_t AThresholdValue, bool AInvert) {
  // The colour map sets each pixel grey by its intensity.
  PointOperation(ABitmap, [&](auto& M) { M.Threshold(AThresholdValue, AInvert); }, true);
}
void BrightnessContrastBitmap(TBitmap& ABitmap, float ABrightness, float AContrast) {
  PointOperation(ABitmap, [&](auto& M) { M.BrightnessContrast(ABrightness, AContrast); }, false);
}

void GrayscaleBitmap(TBitmap& ABitmap) {
  TImageIntensityMap Map;
  Map.Assign(ABitmap);
  Map.AssignTo(ABitmap);
}

void ThinBitmap(TBitmap& ABitmap) {
  TImageIntensityMap Map;
  Map.Assign(ABitmap);
  Map.Thinning_Guo();
  Map.AssignTo(ABitmap);
}

void RotateBitmap(TBitmap& ABitmap, bool AResize, double AAngle) {
  const double c = std::cos(AAngle), s = std::sin(AAngle);
  const double W = ABitmap.Width(), H = ABitmap.Height();
  const double NewWidth = AResize ? std::fabs(W * c) + std::fabs(H * s) : W;
  const double NewHeight = AResize ? std::fabs(W * s) + std::fabs(H * c) : H;
  TurnOnto(ABitmap, c, s, NewWidth, NewHeight, false);
}

void StraightenBitmap(TBitmap& ABitmap, TImagePointF P1, TImagePointF P2) {
  float dx = P2.X - P1.X, dy = P2.Y - P1.Y;
  const float L = std::sqrt(dx * dx + dy * dy);
  if (!(L > 0))
    return; // a line without length has no direction
  float c = 0, s = 0;
  if (std::fabs(dy) < std::fabs(dx)) {
    if (dx < 0) {
      dx = -dx;
      dy = -dy;
    }
    c = dx / L;
    s = -dy / L;
  } else {
    if (dy < 0) {
      dx = -dx;
      dy = -dy;
    }
    c = dy / L;
    s = dx / L;
  }
  const float W = float(ABitmap.Width()), H = float(ABitmap.Height());
  const float NewWidth = std::fabs(W * c) + std::fabs(H * s), NewHeight = std::fabs(W * s) + std::fabs(H * c);
  TurnOnto(ABitmap, c, s, NewWidth, NewHeight, true);
}

void StraightenBitmap(TBitmap& ABitmap, TImagePointF P1, TImagePointF P2, TImagePointF P3, TImagePointF P4) {
  double A[2] = {double(P2.X) - P1.X, double(P2.Y) - P1.Y}, B[2] = {double(P4.X) - P3.X, double(P4.Y) - P3.Y};
  const bool AFlat = std::fabs(A[1]) < std::fabs(A[0]), BFlat = std::fabs(B[1]) < std::fabs(B[0]);
  if (AFlat == BFlat)
    return;
  double* h = AFlat ? A : B;
  double* v = AFlat ? B : A;
  if (h[0] < 0) {
    h[0] = -h[0];
    h[1] = -h[1];
  }
  if (v[1] < 0) {
    v[0] = -v[0];
    v[1] = -v[1];
  }
  const double hl = std::hypot(h[0], h[1]), vl = std::hypot(v[0], v[1]);
  if (!(hl > 0) || !(vl > 0))
    return;
  const double u[2] = {h[0] / hl, -h[1] / hl}, e[2] = {v[0] / vl, v[1] / vl};
  // R turns h onto the x axis; S then turns R·e onto the y axis keeping its length.
  const double w[2] = {u[0] * e[0] - u[1] * e[1], u[1] * e[0] + u[0] * e[1]};
  if (!(std::fabs(w[1]) > 0))
    return;
  const double wl = std::hypot(w[0], w[1]);
  // M = S·R as a 2 × 2 matrix.
  const double R[2][2] = {{u[0], -u[1]}, {u[1], u[0]}};
  const double S[2][2] = {{1, -w[0] / w[1]}, {0, wl / w[1]}};
  double M[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      M[i][j] = S[i][0] * R[0][j] + S[i][1] * R[1][j];
  const double W = ABitmap.Width(), H = ABitmap.Height();
  const double a[2] = {M[0][0] * W, M[1][0] * W}, b[2] = {M[0][1] * H, M[1][1] * H};
  const float NewWidth = float(std::fabs(a[0]) + std::fabs(b[0])), NewHeight = float(std::fabs(a[1]) + std::fabs(b[1]));
  const double tx = -b[0] >= 0 ? -b[0] : 0, ty = -a[1] >= 0 ? -a[1] : 0;
  const double Q[3][2] = {{tx, ty}, {a[0] + tx, a[1] + ty}, {b[0] + tx, b[1] + ty}};
  DrawOntoNewCanvas(ABitmap, NewWidth, NewHeight, Q, true);
}

} // namespace hulvane::images
