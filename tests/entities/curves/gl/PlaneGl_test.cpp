/*
 * Draws a tilted plane in a live OpenGL widget and checks the grabbed image for its outline and
 * the label of its normal. Expected places are computed in world coordinates, projected with the
 * view's own WorldToScreen and searched for pixels that differ from the background, so the camera
 * must stay as it was for the grab.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "entities/curves/GeoPlane.h"
#include "support/FakeOpenGLView.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

// The area is clipped first, so pixelColor gets valid coordinates only; an area wholly outside the
// image counts 0. QRect's bottom and right are inclusive, hence the <= loops.
int PlaneGlInk(const QImage& AImage, const QRect& AArea, const QColor& ABackground) {
  int Count = 0;
  const QRect Area = AArea.intersected(AImage.rect());
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (!testing::ColorNear(AImage.pixelColor(X, Y), ABackground, 40)) ++Count;
  return Count;
}

TEST(PlaneGl, OutlineNormalAndItsLabelInARealView) {
  TOpenGLViewWidget View;
  View.resize(500, 400);
  View.SetAxisIcon(aiNone);
  TGeoPlane Plane;
  Plane.SetPlaneMode(gpmPitch);
  Plane.SetInclination(0.5);
  Plane.SetShowAxes(true);
  TMaxMin Box;
  Box.Clear();
  Box.Add(-10, -10, -10);
  Box.Add(10, 10, 10);
  // The same box later goes to PlaneRectangle, so the computed corners match the drawn ones.
  Plane.Plane().SetSize(Box);
  View.OnRedraw = [&](TOpenGLViewCore& Sender, IGraphics&) {
    Sender.SetLineColor(0xFFFFFF);
    Plane.Draw(Sender);
  };
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {300, -400, 250}, {0, 0, 0}, {0, 0, 1});
  View.Camera().SetWindowHeight(45);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  testing::SaveScreen(Image, "plane_in_view");
  const QColor Background = Image.pixelColor(5, 5);
  // A corner of the rectangle and the middle of one edge are drawn; the centre of the plane is
  // empty but for the arrows' start.
  const TMVectorRectangle R = PlaneRectangle(Plane.GetMPlane(), Box);
  const TPoint Corner = View.WorldToScreen(R.LeftTop);
  EXPECT_GT(PlaneGlInk(Image, QRect(Corner.X - 3, Corner.Y - 3, 7, 7), Background), 0);
  const TPoint Edge = View.WorldToScreen(InterpolateVectors(R.LeftTop, R.RightTop, 0.5));
  EXPECT_GT(PlaneGlInk(Image, QRect(Edge.X - 3, Edge.Y - 3, 7, 7), Background), 0);
  // The label of the normal beside its tip.
  const TMVector Centre = InterpolateVectors(R.LeftBottom, R.RightTop, 0.5);
  // ScaleAt turns 30 pixels into world units: 45 units over 400 pixels is 0.1125 each, so about
  // 3.4 units along the normal.
  const TPoint Tip = View.WorldToScreen(VectorAdd(Centre, VectorScale(Plane.Plane().Normal(),
                                                                       30 * View.Camera().ScaleAt(Centre))));
  EXPECT_GT(PlaneGlInk(Image, QRect(Tip.X, Tip.Y - 20, 24, 24), Background), 5);
}

} // namespace
} // namespace hulvane
