#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "entities/curves/GeoAnnotations.h"
#include "support/FakeOpenGLView.h"
#include "support/GlViewScreens.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {
namespace {

int AnnotationInkNear(const QImage& AImage, const QRect& AArea, const QColor& ABackground) {
  int Count = 0;
  const QRect Area = AArea.intersected(AImage.rect());
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (!testing::ColorNear(AImage.pixelColor(X, Y), ABackground, 40)) ++Count;
  return Count;
}

QRect AnnotationBoxAround(const TPoint& P, int Half) { return {P.X - Half, P.Y - Half, 2 * Half + 1, 2 * Half + 1}; }

TEST(AnnotationsGl, DimensionsAndLeaderInARealView) {
  TOpenGLViewWidget View;
  View.resize(600, 400);
  View.SetAxisIcon(aiNone);
  TGeoLinearDimension Linear;
  Linear.P1()->XYZ(-8, -5, 0);
  Linear.P2()->XYZ(4, -5, 0);
  TGeoAngularDimension Angle;
  Angle.Origin()->XYZ(-8, 1, 0);
  Angle.End1()->XYZ(-2, 1, 0);
  Angle.End2()->XYZ(-8, 6, 0);
  TGeoLeader Leader;
  Leader.StartPoint()->XYZ(4, 2, 0);
  Leader.EndPoint()->XYZ(8, 5, 0);
  Leader.SetText({"Deck at %Y", "second line"});
  for (TGeometry* G : std::initializer_list<TGeometry*>{&Linear, &Angle, &Leader}) G->Update(true);
  View.OnRedraw = [&](TOpenGLViewCore& Sender, IGraphics&) {
    Sender.SetLineColor(0xFFFFFF);
    Linear.Draw(Sender);
    Angle.Draw(Sender);
    Leader.Draw(Sender);
  };
  if (!::hulvane::testing::ShowUntilInitialised(View)) GTEST_SKIP() << "no OpenGL context";
  // Looking down on the XY plane: X to the right, Y up.
  View.Camera().SetMode(cmParallel);
  testing::LookFrom(View.Camera(), {0, 0, 500}, {0, 0, 0}, {0, 1, 0});
  View.Camera().SetWindowHeight(16);
  const QImage Image = ::hulvane::testing::RenderAndGrab(View);
  testing::SaveScreen(Image, "annotations_dimensions_and_leader");
  const QColor Background = Image.pixelColor(3, 3);

  // The linear dimension: its line, a filled arrowhead at each end, its text above the middle.
  const TPoint Middle = View.WorldToScreen(TMVector{-2, -5, 0});
  EXPECT_GT(AnnotationInkNear(Image, AnnotationBoxAround(Middle, 2), Background), 0);
  const TPoint Head = View.WorldToScreen(TMVector{4, -5, 0});
  EXPECT_GT(AnnotationInkNear(Image, QRect(Head.X - 14, Head.Y - 4, 10, 9), Background), 20) << "a filled head";
  EXPECT_GT(AnnotationInkNear(Image, QRect(Middle.X - 25, Middle.Y - 30, 50, 26), Background), 20) << "the distance";
  // Nothing far below the line.
  EXPECT_EQ(AnnotationInkNear(Image, QRect(Middle.X - 25, Middle.Y + 10, 50, 20), Background), 0);

  // The angle: its arc about 40 pixels from the vertex on the bisector, the text beyond it.
  const TPoint Vertex = View.WorldToScreen(TMVector{-8, 1, 0});
  const TPoint OnArc{Vertex.X + 28, Vertex.Y - 28};
  EXPECT_GT(AnnotationInkNear(Image, AnnotationBoxAround(OnArc, 3), Background), 0);
  EXPECT_EQ(AnnotationInkNear(Image, AnnotationBoxAround({Vertex.X + 14, Vertex.Y - 14}, 3), Background), 0);

  // The leader: the arrow's line and the two lines of text right of the anchor.
  const TPoint Anchor = View.WorldToScreen(TMVector{8, 5, 0});
  EXPECT_GT(AnnotationInkNear(Image, QRect(Anchor.X + 5, Anchor.Y - 40, 100, 40), Background), 40);
  const TPoint Tip = View.WorldToScreen(TMVector{4, 2, 0});
  EXPECT_GT(AnnotationInkNear(Image, AnnotationBoxAround(Tip, 4), Background), 5);
}

} // namespace
} // namespace hulvane
