// The marks of points of interest on a GZ chart: a line from the heel axis to the curve at the
// immersion angle, and the name placed by the side the lever changes towards.
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixtures.h"
#include "analysis/ZtHydroResults.h"
#include "analysis/ZtStabilityPoints.h"
#include "controls/ZtCanvas.h"
#include "controls/ZtGraph.h"
#include "support/FixedTextMetrics.h"

namespace hulvane {
namespace {

// Keeps the lines and texts drawn; every other drawing call does nothing.
class TMarkCanvasTarget : public IZtCanvasTarget {
public:
  struct TText {
    TPoint At;
    std::string Text;
  };
  std::vector<std::pair<TPoint, TPoint>> Lines;
  std::vector<TText> Texts;
  TZtColor Pen = 0x123456;

  void MoveTo(TPoint p) override { FPen = p; }
  void LineTo(TPoint p) override {
    Lines.push_back({FPen, p});
    FPen = p;
  }
  TPoint PenPos() const override { return FPen; }
  void SetPenPos(TPoint p) override { FPen = p; }
  TZtColor GetPixel(TPoint) const override { return 0; }
  void SetPixel(TPoint, TZtColor) override {}
  TRect ClipRect() const override { return {0, 0, 1000, 1000}; }
  void Rectangle(const TRect&) override {}
  void Ellipse(const TRect&) override {}
  void RoundRect(const TRect&, TPoint) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void Polyline(const std::vector<TPoint>&) override {}
  void TextOut(TPoint p, const std::string& text) override { Texts.push_back({p, text}); }
  // Eight pixels a character, sixteen high.
  TPoint TextExtent(const std::string& text) const override { return {static_cast<int>(8 * text.size()), 16}; }
  TZtCanvasOrientation CanvasOrientation() const override { return TZtCanvasOrientation::coLeftToRight; }
  void Arc(const TRect&, TPoint, TPoint) override {}
  void ArcTo(const TRect&, TPoint, TPoint) override {}
  void Chord(const TRect&, TPoint, TPoint) override {}
  void Pie(const TRect&, TPoint, TPoint) override {}
  void AngleArc(TPoint, int, float, float) override {}
  void PolyBezier(const std::vector<TPoint>&) override {}
  void PolyBezierTo(const std::vector<TPoint>&) override {}
  void BrushCopy(const TRect&, const IZtCanvasGraphic&, const TRect&, TZtColor) override {}
  void StretchDraw(const TRect&, const IZtCanvasGraphic&) override {}
  void Draw(TPoint, const IZtCanvasGraphic&, uint8_t) override {}
  void DrawFocusRect(const TRect&) override {}
  void FloodFill(TPoint, TZtColor, TZtFillStyle) override {}
  void TextRect(TRect&, std::string&, TZtTextFormat) override {}
  void TextRect(const TRect&, TPoint, const std::string&) override {}
  TZtColor PenColor() const override { return Pen; }
  void SetPenColor(TZtColor c) override { Pen = c; }
  TZtPenStyle PenStyle() const override { return TZtPenStyle::Solid; }
  void SetPenStyle(TZtPenStyle) override {}
  int PenWidth() const override { return 1; }
  void SetPenWidth(int) override {}
  TZtColor BrushColor() const override { return 0; }
  void SetBrushColor(TZtColor) override {}
  TZtBrushStyle BrushStyle() const override { return TZtBrushStyle::Solid; }
  void SetBrushStyle(TZtBrushStyle) override {}
  std::string FontName() const override { return {}; }
  void SetFontName(const std::string&) override {}
  int FontSize() const override { return 8; }
  void SetFontSize(int) override {}
  int FontHeight() const override { return 16; }
  void SetFontHeight(int) override {}
  int FontOrientation() const override { return 0; }
  void SetFontOrientation(int) override {}
  uint8_t FontStyle() const override { return 0; }
  void SetFontStyle(uint8_t) override {}
  TZtColor FontColor() const override { return 0; }
  void SetFontColor(TZtColor) override {}

private:
  TPoint FPen{};
};

TEST(GZChartMarks, AVentIsMarkedAtItsImmersionAngleOnTheCurve) {
  const testing::TFloatingBox Box;
  const auto Curve = Box.Curve();
  TPointsOfInterest Points;
  TPointOfInterest* Vent = Points.Add("Vent", {10, 2, 1.5});
  TPointOfInterest* Dry = Points.Add("Mast", {10, 0, 9});
  Points.EvaluateEquilibriumPosition(Curve->FHeel(0));
  Points.EvaluateImmersionAngle(Curve.get());
  ASSERT_EQ(Vent->ImmersionState(), isImmersesUnderHeel);
  ASSERT_EQ(Dry->ImmersionState(), isNotImmersed);

  TZtGraphModel Graph;
  PlotGZCurve(*Curve, "GZ", TColor(0xFF), Graph);
  const testing::TFixedTextMetrics Font;
  Graph.DrawGraph({0, 0, 600, 400}, Font, Font, 1);
  TMarkCanvasTarget Target;
  TZtCanvas Canvas(&Target);
  Points.Draw(Graph, Canvas, false);
  // Only the vent immerses: one line, one name.
  ASSERT_EQ(Target.Lines.size(), 1u);
  ASSERT_EQ(Target.Texts.size(), 1u);
  EXPECT_EQ(Target.Pen, clZtBlack);
  const double Degrees = Vent->ImmersionAngle() * 180 / M_PI;
  TPoint Axis = Graph.ClientPoint(Degrees, 0), OnCurve = Graph.ClientPoint(Degrees, Vent->GZLever());
  // The lever is negative at this heel (the heel is negative): the line stops 3 pixels short of
  // both ends, and the name hangs below the curve's end.
  ASSERT_LT(Vent->GZLever(), 0);
  EXPECT_EQ(Target.Lines[0].first.X, Axis.X);
  EXPECT_EQ(Target.Lines[0].first.Y, Axis.Y - 3);
  EXPECT_EQ(Target.Lines[0].second.Y, OnCurve.Y + 3);
  EXPECT_EQ(Target.Texts[0].Text, "Vent");
  EXPECT_EQ(Target.Texts[0].At.Y, OnCurve.Y + 3 + 2);
  // Going from the crossing back towards upright the lever rises (from about -0.21 at -14
  // degrees to -0.19 at -13): the name starts just right of the line.
  EXPECT_EQ(Vent->GZState(), 1);
  EXPECT_EQ(Target.Texts[0].At.X, OnCurve.X + 2);

  // Only the critical point when asked.
  TMarkCanvasTarget Critical;
  TZtCanvas CriticalCanvas(&Critical);
  Points.Draw(Graph, CriticalCanvas, true);
  EXPECT_EQ(Critical.Texts.size(), 1u);
}

} // namespace
} // namespace hulvane
