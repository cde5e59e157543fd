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
  bool Attributes = true;
  TPoint Pen{};
  std::vector<std::string> Calls;
  TZtColor PenColorValue = 7;
  int PenWidthValue = 2;
  std::string FontNameValue = "Sans";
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
  TZtColor GetPixel(TPoint p) const override { return p.X * 1000 + p.Y; }
  void SetPixel(TPoint p, TZtColor) override { Calls.push_back("SetPixel " + Str(p)); }
  TRect ClipRect() const override { return {1, 2, 3, 4}; }
  void Rectangle(const TRect& r) override { Calls.push_back("Rectangle " + Str(r)); }
  void Ellipse(const TRect& r) override { Calls.push_back("Ellipse " + Str(r)); }
  void RoundRect(const TRect& r, TPoint c) override { Calls.push_back("RoundRect " + Str(r) + "," + Str(c)); }
  void FillRect(const TRect& r) override { Calls.push_back("FillRect " + Str(r)); }
  void FrameRect(const TRect& r) override { Calls.push_back("FrameRect " + Str(r)); }
  void Polygon(const std::vector<TPoint>& ps) override { Calls.push_back("Polygon " + std::to_string(ps.size())); }
  void Polyline(const std::vector<TPoint>& ps) override { Calls.push_back("Polyline " + Str(ps.back())); }
  void TextOut(TPoint p, const std::string& t) override { Calls.push_back("TextOut " + Str(p) + " " + t); }
  TPoint TextExtent(const std::string&) const override { return {8, 12}; }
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
  int FontHeight() const override { return 11; }
  void SetFontHeight(int) override {}
  int FontOrientation() const override { return 0; }
  void SetFontOrientation(int) override {}
  uint8_t FontStyle() const override { return 0; }
  void SetFontStyle(uint8_t) override {}
  TZtColor FontColor() const override { return 0; }
  void SetFontColor(TZtColor) override {}
};

TEST(ZtCanvasMapping, ScaleAndTranslationReachTheTargetAndPenPosReadsWorld) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  canvas.SetTransformation(TZtMatrix::ScaleTranslate(2, 2, 10, 20));
  canvas.LineTo(3, 4);
  ASSERT_EQ(target.Calls.size(), 1u);
  EXPECT_EQ(target.Calls[0], "LineTo 16,28");
  EXPECT_EQ(canvas.PenPos(), (TPoint{3, 4}));
  canvas.Rectangle(0, 0, 1, 1);
  EXPECT_EQ(target.Calls.back(), "Rectangle 10,20,12,22");
  canvas.EditHandle(TPoint{0, 0}, true); // device-size handle around the mapped point
  EXPECT_EQ(target.Calls.back(), "Rectangle 5,15,15,25");
  EXPECT_EQ(target.BrushColorValue, clZtLime);
  EXPECT_EQ(target.PenColorValue, clZtBlack);
  EXPECT_EQ(canvas.GetPixel(1, 1), 12 * 1000 + 22);
}

TEST(ZtCanvasMapping, IdentityPassesCoordinatesUnchangedAndHalvesRoundToEven) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  canvas.MoveTo(-7, 9);
  EXPECT_EQ(target.Calls.back(), "MoveTo -7,9");
  canvas.MoveTo(TPointF{2.5, 3.5});
  EXPECT_EQ(target.Calls.back(), "MoveTo 2,4");
  canvas.SetTransformation(TZtMatrix::ScaleTranslate(0.5, 0.5, 0, 0));
  canvas.LineTo(5, 7); // 2.5 and 3.5
  EXPECT_EQ(target.Calls.back(), "LineTo 2,4");
}

TEST(ZtCanvasMapping, SingularMatrixInvertsToIdentity) {
  TCanvasRecordingTarget target;
  TZtCanvas canvas(&target);
  TZtMatrix zero;
  for (auto& row : zero.M)
    for (float& v : row) v = 0;
  canvas.SetTransformation(zero);
  EXPECT_EQ(canvas.InvTransformation(), TZtMatrix::Identity());
  target.Pen = {13, 17};
  EXPECT_EQ(canvas.PenPos(), (TPoint{13, 17}));
  const TZtMatrix m = TZtMatrix::ScaleTranslate(4, 0.25, -3, 8);
  const TPointF back = m.Inverse().Transform(m.Transform(5, 6).X, m.Transform(5, 6).Y);
  EXPECT_NEAR(back.X, 5, 1e-5);
  EXPECT_NEAR(back.Y, 6, 1e-5);
}

TEST(ZtCanvasNoTarget, PixelAndPenRaiseWhileDrawingAndAttributesAreQuiet) {
  TZtCanvas canvas;
  const std::vector<std::pair<std::string, std::function<void()>>> raising = {
      {"TZtCanvas.GetPixel - Target Canvas not defined", [&] { (void)canvas.GetPixel(1, 1); }},
      {"TZtCanvas.SetPixel - Target Canvas not defined", [&] { canvas.SetPixel(1, 1, 0); }},
      {"TZtTransformCanvas.GetPenPos - Target Canvas not defined", [&] { (void)canvas.PenPos(); }},
      {"TZtCanvas.SetPenPos - Target Canvas not defined", [&] { canvas.SetPenPos({1, 1}); }},
      {"TZtTransformCanvas.GetClipRect - Target Canvas not defined", [&] { (void)canvas.ClipRect(); }},
  };
  for (const auto& [message, call] : raising) {
    try {
      call();
      ADD_FAILURE() << message;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  canvas.LineTo(3, 4);
  canvas.Refresh();
  canvas.Pen().SetWidth(3);
  EXPECT_EQ(canvas.Pen().Width(), 1);
  EXPECT_EQ(canvas.Font().Color(), clZtNone);
  EXPECT_EQ(canvas.Font().Size(), 8.0f);
  EXPECT_EQ(canvas.Font().Height(), 10.0f);
  EXPECT_EQ(canvas.TextExtent("Hg"), (TPoint{0, 0}));
}

TEST(ZtCanvasAttributes, PlainSurfaceTakesDrawingButNoAttributesAndFontAssignSkipsEqualName) {
  TCanvasRecordingTarget plain;
  plain.Attributes = false;
  TZtCanvas canvas(&plain);
  canvas.Pen().SetWidth(3);
  EXPECT_EQ(plain.PenWidthValue, 2);
  EXPECT_EQ(canvas.Pen().Width(), 1);
  canvas.LineTo(1, 1);
  EXPECT_EQ(plain.Calls.size(), 1u);

  TCanvasRecordingTarget a, b;
  TZtCanvas ca(&a), cb(&b);
  cb.Font().Assign(ca.Font());
  EXPECT_EQ(b.FontNameWrites, 0);
  cb.Font().SetSize(10.5f); // halves to even
  EXPECT_EQ(b.FontSizeValue, 10);
  cb.Pen().Assign(ca.Pen());
  EXPECT_EQ(b.PenWidthValue, 2); // width is not copied
}

} // namespace
} // namespace hulvane
