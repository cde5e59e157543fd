/*
 * Converts between pointer positions, points on a unit sphere and the light direction they stand
 * for. SetView stores the matrices and viewport, TakePoint unprojects a pointer position through
 * them into FX and FY, and SphereDirection derives angles, axis and light vector from that pair
 * whenever they are asked for. Until the viewport has a size, TakePoint fails and leaves the point
 * alone. The matrices are column-major: the element at a row and column is at column * 4 + row.
 */
#include "controls/ZtVectorPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hulvane {

namespace {
constexpr double VectorPanelPi = 3.14159265358979323846;
constexpr double VectorPanelRad = VectorPanelPi / 180.0;
} // namespace

// Takes the point's distance from the centre as the sine of the pitch. Without snapping, (0.5, 0)
// gives pitch 30, yaw 0, axis (0, 1, 0) and light vector (0.5, 0, 0.866).
TZtSphereDirection SphereDirection(double fx, double fy, bool snapping, int snapAngle) {
  TZtSphereDirection d;
  if (!std::isfinite(fx) || !std::isfinite(fy)) fx = fy = 0;
  // Rounding or a pick beyond the rim could exceed 1, where asin has no result.
  const double r = std::min(1.0, std::sqrt(fx * fx + fy * fy));
  double pitch = std::asin(r) / VectorPanelRad;
  double yaw;
  // Also fixes the yaw at 90 for the centre, where no direction exists.
  if (std::abs(fx) < 1e-9)
    yaw = fy < 0 ? -90 : 90;
  else
    yaw = std::atan2(fy, fx) / VectorPanelRad;
  TMVector axis = TMVector{-fy, fx, 0}.Normalised();
  if (snapping) {
    const int snap = std::max(1, snapAngle);
    // With a snap of 5, pitch 37.8 becomes 35 and yaw -52 becomes -50.
    pitch = std::trunc(pitch / snap) * snap;
    yaw = std::trunc(yaw / snap) * snap;
    // Rebuilt from the snapped yaw, so that the light vector agrees with the angles reported.
    axis = {-std::sin(yaw * VectorPanelRad), std::cos(yaw * VectorPanelRad), 0};
  }
  d.PitchDeg = pitch;
  d.YawDeg = yaw;
  d.Axis = axis;
  // (0, 0, 1) turned by the pitch about an axis in the screen plane: A x Z = (Ay, -Ax, 0).
  const double s = std::sin(pitch * VectorPanelRad), c = std::cos(pitch * VectorPanelRad);
  d.LightVector = {axis.Y * s, -axis.X * s, c};
  if (axis.X == 0 && axis.Y == 0) d.LightVector = {0, 0, 1};
  return d;
}

// Widens the longer side so that a unit covers equally many pixels both ways: 400 x 200 gives half
// extents 2.4 and 1.2, or 83.3 pixels per unit each. Sizes are raised to 1 to keep the divisions
// defined.
TZtSphereView SphereView(int w, int h) {
  TZtSphereView v;
  v.Width = std::max(1, w);
  v.Height = std::max(1, h);
  if (v.Width > v.Height)
    v.HalfX = 1.2 * v.Width / v.Height;
  else
    v.HalfY = 1.2 * v.Height / v.Width;
  return v;
}

TPointF PointerToSphere(const TZtSphereView& v, int x, int y) {
  const double wy = v.Height - y; // window rows count from the bottom
  return {(2.0 * x / v.Width - 1.0) * v.HalfX, (2.0 * wy / v.Height - 1.0) * v.HalfY};
}

TPointF SphereToPointer(const TZtSphereView& v, double sx, double sy) {
  return {(sx / v.HalfX + 1.0) * v.Width / 2.0, v.Height - (sy / v.HalfY + 1.0) * v.Height / 2.0};
}

TMMatrix SphereProjection(const TZtSphereView& v) {
  // glOrtho(-hx, hx, -hy, hy, -40, 40).
  TMMatrix m{};
  m[0] = 1.0 / v.HalfX;
  m[5] = 1.0 / v.HalfY;
  // The sign is negative because OpenGL looks down the negative z axis; equal extents on both
  // sides leave the translation zero.
  m[10] = -2.0 / 80.0;
  m[15] = 1;
  return m;
}

namespace {
// The product a * b applies b first, so the unprojection passes the projection as a.
TMMatrix VectorPanelMultiply(const TMMatrix& a, const TMMatrix& b) {
  TMMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = sum;
    }
  return r;
}

// Gauss-Jordan with partial pivoting on the 4 x 4 matrix; none when singular.
std::optional<TMMatrix> VectorPanelInverse(const TMMatrix& m) {
  // The left half is reduced to the identity while the right half, which starts as the identity,
  // becomes the inverse.
  double a[4][8];
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) {
      a[row][c] = m[c * 4 + row];
      a[row][c + 4] = row == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int row = c + 1; row < 4; ++row)
      if (std::abs(a[row][c]) > std::abs(a[pivot][c])) pivot = row;
    // Written as a negated comparison so that a NaN pivot is refused too.
    if (!(std::abs(a[pivot][c]) > 1e-300)) return std::nullopt;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int row = 0; row < 4; ++row) {
      if (row == c) continue;
      const double f = a[row][c];
      for (int k = 0; k < 8; ++k) a[row][k] -= f * a[c][k];
    }
  }
  TMMatrix r{};
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r[c * 4 + row] = a[row][c + 4];
  return r;
}
} // namespace

std::optional<TMVector> VectorPanelUnProject(double winX, double winY, double winZ, const TMMatrix& model,
                                             const TMMatrix& projection, const TZtViewport& viewport) {
  if (viewport[2] <= 0 || viewport[3] <= 0) return std::nullopt;
  const auto inverse = VectorPanelInverse(VectorPanelMultiply(projection, model));
  if (!inverse) return std::nullopt;
  // Maps the window point to the -1..1 cube: x = 300 in a viewport 400 wide from 0 gives 0.5.
  const double in[4] = {(winX - viewport[0]) / viewport[2] * 2 - 1, (winY - viewport[1]) / viewport[3] * 2 - 1,
                        2 * winZ - 1, 1};
  double out[4];
  for (int row = 0; row < 4; ++row) {
    out[row] = 0;
    for (int k = 0; k < 4; ++k) out[row] += (*inverse)[k * 4 + row] * in[k];
  }
  // The final division by w would otherwise give infinities or NaN.
  if (out[3] == 0 || !std::isfinite(out[3])) return std::nullopt;
  return TMVector{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

std::string VectorPanelGlErrorText(uint32_t error) {
  switch (error) {
    case 0: return "no error";
    case 0x0500: return "invalid enumerant";
    case 0x0501: return "invalid value";
    case 0x0502: return "invalid operation";
    case 0x0503: return "stack overflow";
    case 0x0504: return "stack underflow";
    case 0x0505: return "out of memory";
    case 0x0506: return "invalid framebuffer operation";
    // The number is printed in decimal, so 0x0507 reads "unknown error 1287".
    default: return "unknown error " + std::to_string(error);
  }
}

void TZtVectorPanelModel::SetView(int clientWidth, int clientHeight) {
  const TZtSphereView v = SphereView(clientWidth, clientHeight);
  Model = IdentityMatrix;
  Projection = SphereProjection(v);
  // Unlike the view's sizes, these may be 0; the empty viewport then makes TakePoint return false.
  Viewport = {0, 0, std::max(0, clientWidth), std::max(0, clientHeight)};
}

bool TZtVectorPanelModel::TakePoint(int x, int y) {
  // Pointer rows count from the top, window rows from the bottom.
  const double winY = Viewport[3] - Viewport[1] - y;
  const auto p = VectorPanelUnProject(x, winY, 0, Model, Projection, Viewport);
  if (!p || !std::isfinite(p->X) || !std::isfinite(p->Y)) return false;
  // Stored unclamped; a point beyond the rim is brought back to it in SphereDirection.
  FX = p->X;
  FY = p->Y;
  return true;
}

// The palettes repeat, so the fifth band of four colours is blue again. With two colours the first
// band takes band2; a count of zero or less gives an empty list.
std::vector<TZtColor> VectorPanelBandColors(TZtVectorColorModel model, int bands, TZtColor band1, TZtColor band2) {
  static const TZtColor four[] = {0xFF0000, 0x00FF00, 0x00FFFF, 0x0000FF};
  static const TZtColor rainbow[] = {0x0000FF, 0x00FFFF, 0xFF00FF, 0x00FF00, 0x0080FF, 0x800080, 0xFF0000};
  std::vector<TZtColor> colors;
  for (int i = 0; i < bands; ++i) {
    switch (model) {
      case TZtVectorColorModel::vcmTwoColor: colors.push_back(i % 2 ? band1 : band2); break;
      case TZtVectorColorModel::vcmFourColor: colors.push_back(four[i % 4]); break;
      case TZtVectorColorModel::vcmRainbow: colors.push_back(rainbow[i % 7]); break;
    }
  }
  return colors;
}

std::string VectorPanelPitchText(double pitchDeg) {
  char buffer[64];
  // Rounds to whole degrees and pads to two places, so 5 gets an extra space before it.
  std::snprintf(buffer, sizeof buffer, "Pitch: %2.0f\u00B0", pitchDeg);
  return buffer;
}

std::string VectorPanelYawText(double yawDeg) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Yaw: %3.0f\u00B0", yawDeg);
  return buffer;
}

bool TZtVectorPanelModel::SetLightVector(TMVector v) {
  v = v.Normalised();
  // With snapping on, this is the snapped vector, so the comparison is made against what is shown
  // rather than against FX and FY.
  const TMVector current = LightVector();
  if (std::abs(v.X - current.X) < 0.0001 && std::abs(v.Y - current.Y) < 0.0001 && std::abs(v.Z - current.Z) < 0.0001)
    return false;
  // Z is not stored: SphereDirection recovers it from the other two, and (1, 0, 1) comes back as
  // pitch 45.
  FX = v.X;
  FY = v.Y;
  return true;
}

} // namespace hulvane
