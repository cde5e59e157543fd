#include "controls/ZtVectorPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hulvane {

namespace {
constexpr double VectorPanelPi = 3.14159265358979323846;
constexpr double VectorPanelRad = VectorPanelPi / 180.0;
} // namespace

TZtSphereDirection SphereDirection(double fx, double fy, bool snapping, int snapAngle) {
  TZtSphereDirection d;
  if (!std::isfinite(fx) || !std::isfinite(fy)) fx = fy = 0;
  const double r = std::min(1.0, std::sqrt(fx * fx + fy * fy));
  double pitch = std::asin(r) / VectorPanelRad;
  double yaw;
  if (std::abs(fx) < 1e-9)
    yaw = fy < 0 ? -90 : 90;
  else
    yaw = std::atan2(fy, fx) / VectorPanelRad;
  TMVector axis = TMVector{-fy, fx, 0}.Normalised();
  if (snapping) {
    const int snap = std::max(1, snapAngle);
    pitch = std::trunc(pitch / snap) * snap;
    yaw = std::trunc(yaw / snap) * snap;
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
  const TMVector current = LightVector();
  if (std::abs(v.X - current.X) < 0.0001 && std::abs(v.Y - current.Y) < 0.0001 && std::abs(v.Z - current.Z) < 0.0001)
    return false;
  FX = v.X;
  FY = v.Y;
  return true;
}

} // namespace hulvane
