/*
 * Tests a canvas that maps world coordinates through a matrix and hands the rounded result to a
 * device surface. A recording target turns the calls it gets into strings, so expectations are
 * written in device pixels, and its public fields show which pen, brush and font values got
 * through. Values read back, such as the pen position, take the inverse way. The last tests cover
 * a canvas without a target and a target without attributes, where defaults take the place of real
 * values.
 */
#include "controls/ZtCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/Exception.h"

namespace hulvane {
namespace {

// A device surface that records what reaches it.
class TCanvasRecordingTarget : public IZtCanvasTarget {
 public:
  // Answer of HasAttributes(). When false, the surface still accepts drawing, but the canvas must
  // neither read nor write pen, brush and font on it.
  bool Attributes = true;
  // Kept in device pixels. Tests may set it directly to check how the canvas converts it back to
  // world coordinates.
  TPoint Pen{};
  // One entry per recorded call, oldest first. Plain attribute writes and SetPenPos leave no
  // entry, so back() stays the last drawing call.
  std::vector<std::string> Calls;
  TZtColor PenColorValue = 7;
  // Differs from the width of 1 that the canvas reports by default, so a test can tell whether a
  // value came from the target.
  int PenWidthValue = 2;
  std::string FontNameValue = "Sans";
  // Counts writes even when the name stays the same, which is the only way to see a redundant
  // write.
  int FontNameWrites = 0;
  int FontSizeValue = 9;
  TZtPenStyle PenStyleValue = TZtPenStyle::Dot;
  TZtBrushStyle BrushStyleValue = TZtBrushStyle::Clear;
  TZtColor BrushColorValue = 3;

  static std::string Str(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }
  static std::string Str(const TRect& r) { return Str(TPoint{r.Left, r.Top}) + "," + Str(TPoint{r.Right, r.Bottom}); }

  bool HasAttributes() const override { return Attributes; }
  void MoveTo(TPoint p) override { Pen = p, Calls.push_back("MoveTo " + Str(p)); }
  void LineTo(TPoint p) override { Pen = p, Calls.push_back("LineTo " + Str(p)); }
  TPoint PenPos() const override { return Pen; }
  void SetPenPos(TPoint p) override { Pen = p; }
  // Encodes the position in the colour, so the result reveals which device pixel was asked for:
  // (12, 22) gives 12022.
  TZtColor GetPixel(TPoint p) const override { return p.X * 1000 + p.Y; }
  void SetPixel(TPoint p, TZtColor) override { Calls.push_back("SetPixel " + Str(p)); }
  TRect ClipRect() const override { return {1, 2, 3, 4}; }
  void Rectangle(const TRect& r) override { Calls.push_back("Rectangle " + Str(r)); }
  void Ellipse(const TRect& r) override { Calls.push_back("Ellipse " + Str(r)); }
  void RoundRect(const TRect& r, TPoint c) override { Calls.push_back("RoundRect " + Str(r) + "," + Str(c)); }
  void FillRect(const TRect& r) override { Calls.push_back("FillRect " + Str(r)); }
  void FrameRect(const TRect& r) override { Calls.push_back("FrameRect " + Str(r)); }
  void Polygon(const std::vector<TPoint>& ps) override { Calls.push_back("Polygon " + std::to_string(ps.size())); }
  // Only the last point is recorded, which is enough to see the mapping. The list must not be
  // empty, as back() is undefined then.
  void Polyline(const std::vector<TPoint>& ps) override { Calls.push_back("Polyline " + Str(ps.back())); }
  void TextOut(TPoint p, const std::string& t) override { Calls.push_back("TextOut " + Str(p) + " " + t); }
  TPoint TextExtent(const std::string&) const override { return {8, 12}; }
  TZtCanvasOrientation CanvasOrientation() const override { return TZtCanvasOrientation::coRightToLeft; }
  void Arc(const TRect& r, TPoint a, TPoint b) override { Calls.push_back("Arc " + Str(r) + "," + Str(a) + "," + Str(b)); }
  void ArcTo(const TRect& r, TPoint a, TPoint b) override { Calls.push_back("ArcTo " + Str(r) + "," + Str(a) + "," + Str(b)); }
  void Chord(const TRect& r, TPoint a, TPoint b) override { Calls.push_back("Chord " + Str(r) + "," + Str(a) + "," + Str(b)); }
  void Pie(const TRect& r, TPoint a, TPoint b) override { Calls.push_back("Pie " + Str(r) + "," + Str(a) + "," + Str(b)); }
  void AngleArc(TPoint c, int radius, float a, float s) override {
    // The angles are cut to whole numbers so the expected strings stay free of decimals.
    Calls.push_back("AngleArc " + Str(c) + "," + std::to_string(radius) + "," + std::to_string(int(a)) + "," + std::to_string(int(s)));
  }
  void PolyBezier(const std::vector<TPoint>& ps) override { Calls.push_back("PolyBezier " + Str(ps.back())); }
  void PolyBezierTo(const std::vector<TPoint>& ps) override { Calls.push_back("PolyBezierTo " + Str(ps.front())); }
  void BrushCopy(const TRect& d, const IZtCanvasGraphic&, const TRect& s, TZtColor c) override {
    Calls.push_back("BrushCopy " + Str(d) + "," + Str(s) + "," + std::to_string(c));
  }
  void StretchDraw(const TRect& r, const IZtCanvasGraphic&) override { Calls.push_back("StretchDraw " + Str(r)); }
  void Draw(TPoint p, const IZtCanvasGraphic&, uint8_t o) override { Calls.push_back("Draw " + Str(p) + "," + std::to_string(o)); }
  void DrawFocusRect(const TRect& r) override { Calls.push_back("DrawFocusRect " + Str(r)); }
  void FloodFill(TPoint p, TZtColor c, TZtFillStyle s) override {
    Calls.push_back("FloodFill " + Str(p) + "," + std::to_string(c) + (s == TZtFillStyle::fsBorder ? ",border" : ",surface"));
  }
  void TextRect(TRect& r, std::string& t, TZtTextFormat f) override {
    Calls.push_back("TextRect " + Str(r) + " " + t + " " + std::to_string(f));
    // Changing the in/out rectangle after it was recorded lets a test follow the new size back
    // into world coordinates.
    r.Right += 10; // the target measured a wider text
  }
  void TextRect(const TRect& r, TPoint p, const std::string& t) override { Calls.push_back("TextRect " + Str(r) + "," + Str(p) + " " + t); }
  TZtColor PenColor() const override { return PenColorValue; }
  void SetPenColor(TZtColor c) override { PenColorValue = c; }
  TZtPenStyle PenStyle() const override { return PenStyleValue; }
  void SetPenStyle(TZtPenStyle s) override { PenStyleValue = s; }
  int PenWidth() const override { return PenWidthValue; }
  void SetPenWidth(int w) override { PenWidthValue = w; }
  TZtColor BrushColor() const override { return BrushColorValue; }
  void SetBrushColor(TZtColor c) override { BrushColorValue = c; }
  TZtBrushStyle BrushStyle() const override { return BrushStyleValue; }
  void SetBrushStyle(TZtBrushStyle s) override { BrushStyleValue = s; }
  std::string FontName() const override { return FontNameValue; }
  void SetFontName(const std::string& n) override { FontNameValue = n, ++FontNameWrites; }
  int FontSize() const override { return FontSizeValue; }
  void SetFontSize(int s) override { FontSizeValue = s; }
  // Height, orientation, style and colour are fixed, and their setters drop the value, so tests
  // cannot observe writes to them here.
  int FontHeight() const override { return 11; }
  void SetFontHeight(int) override {}
  int FontOrientation() const override { return 0; }
  void SetFontOrientation(int) override {}
  uint8_t FontStyle() const override { return 0; }
  void SetFontStyle(uint8_t) override {}
  TZtColor FontColor() const override { return 0; }
  void SetFontColor(TZtColor) override {}
};

// A 6 x 4 picture that is never drawn by the recording target.
struct TCanvasGraphicStub : IZtCanvasGraphic {
  // The size matters even though no pixels exist: Draw builds its world rectangle from it before
  // mapping the corners.
  int Width() const override { return 6; }
  int Height() const override { return 4; }
};

TEST(ZtCanvasMapping, ScaleAndTranslationReachTheTargetAndPenPosReadsWorld) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  // Maps x to 2x + 10 and y to 2y + 20, so the point (3, 4) reaches the target as (16, 28).
  canvas.SetTransformation(TZtMatrix::ScaleTranslate(2, 2, 10, 20));
  canvas.LineTo(3, 4);
  ASSERT_EQ(target.Calls.size(), 1u);
  EXPECT_EQ(target.Calls[0], "LineTo 16,28");
  // The target holds (16, 28); the inverse gives (16 - 10) / 2 = 3 and (28 - 20) / 2 = 4.
  EXPECT_EQ(canvas.PenPos(), (TPoint{3, 4}));
  canvas.Rectangle(0, 0, 1, 1);
  EXPECT_EQ(target.Calls.back(), "Rectangle 10,20,12,22");
  // The centre (0, 0) maps to (10, 20), and the handle reaches 5 device pixels to each side
  // whatever the scale. Mapping its corners instead would make handles grow with the zoom.
  canvas.EditHandle(TPoint{0, 0}, true); // device-size handle around the mapped point
  EXPECT_EQ(target.Calls.back(), "Rectangle 5,15,15,25");
  EXPECT_EQ(target.BrushColorValue, clZtLime);
  EXPECT_EQ(target.PenColorValue, clZtBlack);
  EXPECT_EQ(canvas.GetPixel(1, 1), 12 * 1000 + 22);
}

TEST(ZtCanvasMapping, EveryOperationMapsItsPositionsAndPassesTheRestUnchanged) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  canvas.SetTransformation(TZtMatrix::ScaleTranslate(2, 2, 10, 20));
  TCanvasGraphicStub picture;
  // The last case passes this rectangle and the text by reference, so they have to be variables
  // that outlive the loop.
  TRect box{1, 2, 5, 6};
  std::string text = "Hg";
  struct TCase {
    // Wrapped in a function so that the call runs inside the loop, right before its own string is
    // compared, and not while the table is built.
    std::function<void()> Call;
    std::string Expected;
  };
  // In the arc cases the box (0, 0)-(4, 2) becomes (10, 20)-(18, 24), and the two points (1, 1)
  // and (3, 0) become (12, 22) and (16, 20). For Draw, the 6 x 4 picture at (1, 1) ends at world
  // (7, 5), which is device (24, 30).
  const std::vector<TCase> cases = {
      {[&] { canvas.Arc(0, 0, 4, 2, 1, 1, 3, 0); }, "Arc 10,20,18,24,12,22,16,20"},
      {[&] { canvas.ArcTo(0, 0, 4, 2, 1, 1, 3, 0); }, "ArcTo 10,20,18,24,12,22,16,20"},
      {[&] { canvas.Chord(0, 0, 4, 2, 1, 1, 3, 0); }, "Chord 10,20,18,24,12,22,16,20"},
      {[&] { canvas.Pie(0, 0, 4, 2, 1, 1, 3, 0); }, "Pie 10,20,18,24,12,22,16,20"},
      // A size scales but does not move: the radius, the corner of a rounded rectangle.
      {[&] { canvas.AngleArc(1, 1, 5, 30, 90); }, "AngleArc 12,22,10,30,90"},
      {[&] { canvas.RoundRect(0, 0, 4, 2, 3, 1); }, "RoundRect 10,20,18,24,6,2"},
      {[&] { canvas.PolyBezier({{0, 0}, {1, 0}, {2, 0}, {3, 3}}); }, "PolyBezier 16,26"},
      {[&] { canvas.PolyBezierTo({{1, 2}, {2, 2}, {3, 3}}); }, "PolyBezierTo 12,24"},
      {[&] { canvas.BrushCopy({0, 0, 2, 2}, picture, {0, 0, 2, 2}, 5); }, "BrushCopy 10,20,14,24,0,0,2,2,5"},
      // Draw stretches the picture with the transformation; with an opacity it keeps its size.
      {[&] { canvas.Draw(1, 1, picture); }, "StretchDraw 12,22,24,30"},
      {[&] { canvas.Draw(1, 1, picture, 100); }, "Draw 12,22,100"},
      {[&] { canvas.StretchDraw({0, 0, 1, 1}, picture); }, "StretchDraw 10,20,12,22"},
      {[&] { canvas.DrawFocusRect({0, 0, 1, 1}); }, "DrawFocusRect 10,20,12,22"},
      {[&] { canvas.FloodFill(2, 3, 7, TZtFillStyle::fsBorder); }, "FloodFill 14,26,7,border"},
      {[&] { canvas.TextRect({0, 0, 3, 3}, 1, 1, "a"); }, "TextRect 10,20,16,26,12,22 a"},
      {[&] { canvas.TextRect(box, text, tfZtCalcRect); }, "TextRect 12,24,20,32 Hg 2"},
  };
  for (const TCase& c : cases) {
    c.Call();
    // Must be an ASSERT: back() on an empty list is undefined, so the test has to stop here if
    // nothing was recorded.
    ASSERT_FALSE(target.Calls.empty());
    EXPECT_EQ(target.Calls.back(), c.Expected);
  }
  // The target widened the device rectangle by 10 pixels: 5 image pixels come back.
  EXPECT_EQ(box, (TRect{1, 2, 10, 6}));
  EXPECT_EQ(canvas.TextExtent("Hg"), (TPoint{16, 24}));
  EXPECT_EQ(canvas.CanvasOrientation(), TZtCanvasOrientation::coRightToLeft);
  EXPECT_TRUE(canvas.HasHandle());
}

TEST(ZtCanvasMapping, IdentityPassesCoordinatesUnchangedAndHalvesRoundToEven) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  canvas.MoveTo(-7, 9);
  EXPECT_EQ(target.Calls.back(), "MoveTo -7,9");
  // Both values are exact halves and go to the even neighbour, 2 and 4. Rounding halves up would
  // give 3 and 4, so the first coordinate is the one that tells the two rules apart.
  canvas.MoveTo(TPointF{2.5, 3.5});
  EXPECT_EQ(target.Calls.back(), "MoveTo 2,4");
  canvas.SetTransformation(TZtMatrix::ScaleTranslate(0.5, 0.5, 0, 0));
  canvas.LineTo(5, 7); // 2.5 and 3.5
  EXPECT_EQ(target.Calls.back(), "LineTo 2,4");
}

TEST(ZtCanvasMapping, SingularMatrixInvertsToIdentity) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  // A matrix of zeros maps every point to the same place and has no inverse. The canvas falls back
  // to the identity, so reading the pen position yields the raw device value, without a division
  // by zero.
  TZtMatrix zero;
  for (auto& row : zero.M)
    for (float& v : row) v = 0;
  canvas.SetTransformation(zero);
  EXPECT_EQ(canvas.InvTransformation(), TZtMatrix::Identity());
  target.Pen = {13, 17};
  EXPECT_EQ(canvas.PenPos(), (TPoint{13, 17}));
  // An uneven scale with a shift checks both axes separately: (5, 6) goes to (17, 9.5) and must
  // return. The matrix stores floats, hence the small tolerance.
  const TZtMatrix m = TZtMatrix::ScaleTranslate(4, 0.25, -3, 8);
  const TPointF back = m.Inverse().Transform(m.Transform(5, 6).X, m.Transform(5, 6).Y);
  EXPECT_NEAR(back.X, 5, 1e-5);
  EXPECT_NEAR(back.Y, 6, 1e-5);
}

TEST(ZtCanvasNoTarget, PixelAndPenRaiseWhileDrawingAndAttributesAreQuiet) {
  TZtCanvas canvas;
  // These calls have no harmless default answer or depend on a real surface, so they raise. The
  // messages are compared in full, including the class name in front, which is not the same for
  // all of them.
  const std::vector<std::pair<std::string, std::function<void()>>> raising = {
      {"TZtCanvas.GetPixel - Target Canvas not defined", [&] { (void)canvas.GetPixel(1, 1); }},
      {"TZtCanvas.SetPixel - Target Canvas not defined", [&] { canvas.SetPixel(1, 1, 0); }},
      {"TZtTransformCanvas.GetPenPos - Target Canvas not defined", [&] { (void)canvas.PenPos(); }},
      {"TZtCanvas.SetPenPos - Target Canvas not defined", [&] { canvas.SetPenPos({1, 1}); }},
      {"TZtTransformCanvas.GetClipRect - Target Canvas not defined", [&] { (void)canvas.ClipRect(); }},
      {"TZtTransformCanvas.GetCanvasOrientation - Target Canvas not defined", [&] { (void)canvas.CanvasOrientation(); }},
  };
  for (const auto& [message, call] : raising) {
    try {
      call();
      // Reached only when the call returned normally, so a missing exception counts as a failure
      // and names the case.
      ADD_FAILURE() << message;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  canvas.LineTo(3, 4);
  canvas.Refresh();
  // The write has nowhere to go and is not remembered: the width read back is the default 1, not
  // 3.
  canvas.Pen().SetWidth(3);
  EXPECT_EQ(canvas.Pen().Width(), 1);
  EXPECT_EQ(canvas.Font().Color(), clZtNone);
  EXPECT_EQ(canvas.Font().Size(), 8.0f);
  EXPECT_EQ(canvas.Font().Height(), 10.0f);
  EXPECT_EQ(canvas.TextExtent("Hg"), (TPoint{0, 0}));
  // Every other operation quietly does nothing.
  TCanvasGraphicStub picture;
  TRect box{1, 2, 3, 4};
  std::string text = "x";
  canvas.Arc(0, 0, 1, 1, 0, 0, 1, 1);
  canvas.AngleArc(0, 0, 5, 0, 90);
  canvas.PolyBezier({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  canvas.Draw(0, 0, picture);
  canvas.Draw(0, 0, picture, 128);
  canvas.FloodFill(0, 0, 0, TZtFillStyle::fsSurface);
  canvas.TextRect(box, text, tfZtCalcRect);
  // Without a target there is nothing to measure, so the in/out rectangle must come back as it
  // went in.
  EXPECT_EQ(box, (TRect{1, 2, 3, 4}));
  EXPECT_FALSE(canvas.HasHandle());
}

TEST(ZtCanvasAttributes, PlainSurfaceTakesDrawingButNoAttributesAndFontAssignSkipsEqualName) {
  TCanvasRecordingTarget plain;
  plain.Attributes = false;
  TZtCanvas canvas(&plain);
  // The write is held back and the read does not ask the target either: it yields the default 1
  // although the surface holds 2.
  canvas.Pen().SetWidth(3);
  EXPECT_EQ(plain.PenWidthValue, 2);
  EXPECT_EQ(canvas.Pen().Width(), 1);
  canvas.LineTo(1, 1);
  // Drawing does not depend on attributes, so the line still arrives.
  EXPECT_EQ(plain.Calls.size(), 1u);

  TCanvasRecordingTarget a, b;
  TZtCanvas ca(&a), cb(&b);
  // Both targets start with "Sans". Assign compares the names first and leaves out the write when
  // they are equal.
  cb.Font().Assign(ca.Font());
  EXPECT_EQ(b.FontNameWrites, 0);
  cb.Font().SetSize(10.5f); // halves to even
  EXPECT_EQ(b.FontSizeValue, 10);
  cb.Pen().Assign(ca.Pen());
  EXPECT_EQ(b.PenWidthValue, 2); // width is not copied
}

TEST(ZtCanvasAttributes, AssignFromAndToSurfaceValues) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  canvas.Pen().Assign(TZtPenValues{0x123456, TZtPenStyle::Dash, 9});
  EXPECT_EQ(target.PenColorValue, 0x123456);
  EXPECT_EQ(target.PenStyleValue, TZtPenStyle::Dash);
  EXPECT_EQ(target.PenWidthValue, 2); // width is not copied
  TZtPenValues pen;
  canvas.Pen().AssignTo(pen);
  EXPECT_EQ(pen.Color, 0x123456);
  EXPECT_EQ(pen.Style, TZtPenStyle::Dash);
  // The target's own width is 2 and the assigned one was 9; neither goes out through AssignTo.
  EXPECT_EQ(pen.Width, 1);

  canvas.Brush().Assign(TZtBrushValues{0x00FF00, TZtBrushStyle::DiagCross});
  TZtBrushValues brush;
  canvas.Brush().AssignTo(brush);
  EXPECT_EQ(brush.Color, 0x00FF00);
  EXPECT_EQ(brush.Style, TZtBrushStyle::DiagCross);

  // A font whose name equals the current one writes no name.
  canvas.Font().Assign(TZtFontValues{"Sans", 12, 0, 0, 0});
  EXPECT_EQ(target.FontNameWrites, 0);
  EXPECT_EQ(target.FontSizeValue, 12);
  // Now the name differs, so exactly one write is made, while the size is the same as before.
  canvas.Font().Assign(TZtFontValues{"Serif", 12, 0, 0, 0});
  EXPECT_EQ(target.FontNameWrites, 1);
  TZtFontValues font;
  canvas.Font().AssignTo(font);
  EXPECT_EQ(font.Name, "Serif");
  EXPECT_EQ(font.Size, 12);

  // Without a target the defaults go out.
  TZtCanvas bare;
  // Filled with values that differ from the defaults, so a field that AssignTo failed to overwrite
  // would show up in the checks below.
  TZtFontValues defaults{"Mono", 20, 900, fsZtBold, 5};
  bare.Font().AssignTo(defaults);
  EXPECT_EQ(defaults.Name, "");
  EXPECT_EQ(defaults.Size, 8);
  EXPECT_EQ(defaults.Orientation, 0);
  EXPECT_EQ(defaults.Style, 0);
  EXPECT_EQ(defaults.Color, clZtNone);
}

} // namespace
} // namespace hulvane
