/*
 * Checks the geometry that turns a pointer position into a light direction on a sphere, and the
 * colours of the bands drawn for it. A pointer becomes a point in sphere units, where the rim has
 * radius 1, and that point becomes pitch, yaw and a unit vector. The model stores only the point
 * as FX and FY and derives the direction from it, so SetView has to supply the matrices before
 * TakePoint can unproject. Both the free functions and the model are exercised, and they must
 * agree.
 */
#include "controls/ZtVectorPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/TestSupport.h"

namespace hulvane {
namespace {

TEST(ZtVectorPanelMath, PointingOutsideTheSphereLiesInTheScreenPlane) {
  // The point has length 5, far beyond the rim, so it is scaled back to 3/5 and 4/5 with no depth
  // left. With snapping off, the step of 5 has no effect.
  const TZtSphereDirection d = SphereDirection(3, 4, false, 5);
  EXPECT_DOUBLE_EQ(d.PitchDeg, 90);
  EXPECT_NEAR(d.LightVector.Z, 0, 1e-12);
  EXPECT_NEAR(d.LightVector.X, 0.6, 1e-12);
  EXPECT_NEAR(d.LightVector.Y, 0.8, 1e-12);
  EXPECT_NEAR(d.YawDeg, std::atan2(4, 3) / Deg, 1e-9);
}

TEST(ZtVectorPanelMath, SnappingTruncatesPitchAndYaw) {
  const double p = 37.9 * Deg, y = 62 * Deg;
  // The distance from the centre is the sine of the pitch, so this point stands for exactly 37.9
  // and 62 degrees.
  const double fx = std::sin(p) * std::cos(y), fy = std::sin(p) * std::sin(y);
  const TZtSphereDirection d = SphereDirection(fx, fy, true, 5);
  // Truncation is what 37.9 proves: rounding to the nearest multiple of 5 would give 40. The
  // vector below is built from the snapped angles, not from the raw point.
  EXPECT_DOUBLE_EQ(d.PitchDeg, 35);
  EXPECT_DOUBLE_EQ(d.YawDeg, 60);
  EXPECT_NEAR(d.LightVector.Z, std::cos(35 * Deg), 1e-12);
  EXPECT_NEAR(d.LightVector.X, std::sin(35 * Deg) * std::cos(60 * Deg), 1e-12);
  EXPECT_EQ(VectorPanelPitchText(d.PitchDeg), "Pitch: 35\u00B0");
  EXPECT_EQ(SphereDirection(fx, fy, true, 0).PitchDeg, 37); // snap below 1 counts as 1
  const TZtSphereDirection free = SphereDirection(fx, fy, false, 5);
  EXPECT_NEAR(free.PitchDeg, 37.9, 1e-9);
}

TEST(ZtVectorPanelMath, YawOnTheVerticalAxisAndTheCentre) {
  // With x at zero the ratio y / x is undefined, so the yaw must come from the sign of y.
  EXPECT_DOUBLE_EQ(SphereDirection(0, 0.5, false, 5).YawDeg, 90);
  EXPECT_DOUBLE_EQ(SphereDirection(0, -0.5, false, 5).YawDeg, -90);
  const TZtSphereDirection centre = SphereDirection(0, 0, false, 5);
  EXPECT_EQ(centre.PitchDeg, 0);
  EXPECT_EQ(centre.LightVector.Z, 1);
  // A NaN coordinate falls back to the forward direction instead of spreading into the vector.
  EXPECT_EQ(SphereDirection(NaN, 0, false, 5).LightVector.Z, 1);
}

TEST(ZtVectorPanelModel, BackwardVectorReadsAsForwardAndSetLightVectorRoundTrips) {
  TZtVectorPanelModel m;
  m.SetLightVector({0, 0, -1});
  // FX and FY carry no sign for depth, so a vector pointing backward cannot be told from one
  // pointing forward.
  EXPECT_EQ(m.LightVector().Z, 1);
  EXPECT_EQ(m.FX, 0);
  EXPECT_EQ(m.FY, 0);
  EXPECT_TRUE(m.SetLightVector({1, 2, 2}));
  EXPECT_NEAR(m.LightVector().X, 1.0 / 3, 1e-9);
  EXPECT_NEAR(m.LightVector().Y, 2.0 / 3, 1e-9);
  EXPECT_NEAR(m.LightVector().Z, 2.0 / 3, 1e-9);
  // The return value reports a change: a difference this small counts as the same direction.
  EXPECT_FALSE(m.SetLightVector({1.00001, 2, 2}));
  m.PanelBands = 0;
  EXPECT_FALSE(m.CanDraw());
}

TEST(ZtVectorPanelMath, TallPanelKeepsTheSphereCircularAndPointerRoundTrips) {
  const TZtSphereView v = SphereView(120, 240);
  const TPointF rim = SphereToPointer(v, 1, 0);
  const TPointF centre = SphereToPointer(v, 0, 0);
  // The sphere fills 1/1.2 of the half width: 60 / 1.2 gives a radius of 50 pixels, and the
  // vertical radius must match it despite the double height.
  EXPECT_NEAR((rim.X - centre.X) * 2 / 120, 1 / 1.2, 1e-12);
  const TPointF top = SphereToPointer(v, 0, 1);
  EXPECT_NEAR(centre.Y - top.Y, rim.X - centre.X, 1e-12);
  const TPointF back = PointerToSphere(v, 90, 60);
  const TPointF px = SphereToPointer(v, back.X, back.Y);
  EXPECT_NEAR(px.X, 90, 1e-9);
  EXPECT_NEAR(px.Y, 60, 1e-9);
  EXPECT_GT(back.Y, 0); // upper half is positive y
}

TEST(ZtVectorPanelMath, PointerUnprojectedWithTheStoredMatricesMatchesTheView) {
  TZtVectorPanelModel m;
  m.SetView(300, 200);
  const TZtSphereView v = SphereView(300, 200);
  // The points include a corner, the middle and one outside the panel, since a drag may leave the
  // window.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {150, 100}, {299, 17}, {-40, 500}}) {
    ASSERT_TRUE(m.TakePoint(x, y));
    const TPointF expected = PointerToSphere(v, x, y);
    EXPECT_NEAR(m.FX, expected.X, 1e-12) << x << "," << y;
    EXPECT_NEAR(m.FY, expected.Y, 1e-12) << x << "," << y;
  }
  // A point beyond the rim is taken as it is; the direction clamps it onto the rim.
  ASSERT_TRUE(m.TakePoint(299, 100));
  EXPECT_GT(m.FX, 1);
  EXPECT_DOUBLE_EQ(m.Direction().PitchDeg, 90);
  // A singular projection or an empty viewport unprojects nothing and keeps the point.
  m.Projection = TMMatrix{};
  EXPECT_FALSE(m.TakePoint(10, 10));
  // The failed call left the earlier point in place.
  EXPECT_GT(m.FX, 1);
  m.SetView(0, 0);
  EXPECT_FALSE(m.TakePoint(10, 10));
  EXPECT_EQ(VectorPanelGlErrorText(0x0502), "invalid operation");
}

TEST(ZtVectorPanelMath, BandColoursOfTheThreeModels) {
  EXPECT_EQ(VectorPanelBandColors(TZtVectorColorModel::vcmTwoColor, 3, 1, 2), (std::vector<TZtColor>{2, 1, 2}));
  // Four colours serve five bands, so the last band starts the cycle again.
  EXPECT_EQ(VectorPanelBandColors(TZtVectorColorModel::vcmFourColor, 5, 0, 0),
            (std::vector<TZtColor>{0xFF0000, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF0000}));
  const auto rainbow = VectorPanelBandColors(TZtVectorColorModel::vcmRainbow, 8, 0, 0);
  EXPECT_EQ(rainbow[4], 0x0080FF);
  EXPECT_EQ(rainbow[7], 0x0000FF);
  EXPECT_TRUE(VectorPanelBandColors(TZtVectorColorModel::vcmRainbow, 0, 0, 0).empty());
}

} // namespace
} // namespace hulvane
