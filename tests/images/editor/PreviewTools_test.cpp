#include "images/editor/PreviewTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "images/editor/EditorTestSupport.h"
#include "pointcloud/TempFiles.h"

namespace preview_tools_test {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::images::testing;

// A grey picture from rows of grey values.
TBitmap Greys(const std::vector<std::vector<int>>& ARows) {
  TBitmap B(int(ARows.front().size()), int(ARows.size()));
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      const int V = ARows[size_t(Y)][size_t(X)];
      B.SetPixelColor(X, Y, RGBColor(V, V, V));
    }
  return B;
}

int GreyAt(const TBitmap& B, int X, int Y) {
  const TColor C = B.PixelColor(X, Y);
  EXPECT_EQ(RedOf(C), GreenOf(C));
  EXPECT_EQ(GreenOf(C), BlueOf(C));
  return RedOf(C);
}

std::vector<std::vector<int>> GreysOf(const TBitmap& B) {
  std::vector<std::vector<int>> Rows(size_t(B.Height()), std::vector<int>(size_t(B.Width())));
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Rows[size_t(Y)][size_t(X)] = GreyAt(B, X, Y);
  return Rows;
}

// What a paint drew: the calls, and the pixels of the last picture.
struct TPainted {
  std::vector<std::string> Calls;
  std::vector<uint32_t> Pixels;
};

// The picture with tool T active and attached to the fake viewer (two client pixels per pixel).
template <class T> struct Scene {
  TTempFileManagerScope Scope;
  TRecordingFrame Frame; // outlives the tool
  TBitmapEditor Editor;
  TFakeView View;
  T* Tool = nullptr;
  explicit Scene(const TBitmap& APicture) {
    Editor.Assign(APicture);
    Tool = &Editor.StartOperation<T>();
    View.SetEditor(Tool);
    const std::string Name = Tool->FrameClassName();
    RegisterOperationFrameFactory(Name, [this](void*) -> TZtFrameBase* { return &Frame; });
    Tool->OperationFrame(nullptr);
    RegisterOperationFrameFactory(Name, nullptr);
  }
  bool ToolGone() const { return Editor.Operation() == nullptr && View.Editor == nullptr; }
  // Paints as the viewer does; the recording keeps the pixels of the last picture drawn.
  TPainted Paint() {
    TRecordingCanvas Canvas;
    const int W = Editor.Width(), H = Editor.Height();
    Editor.Paint(Canvas.Canvas, {0, 0, W, H},
                 {TFakeView::OriginX, TFakeView::OriginY, TFakeView::OriginX + 2 * W, TFakeView::OriginY + 2 * H});
    return {Canvas.Target.Calls, Canvas.Target.Pixels};
  }
};

uint32_t Grey32(int V) { return 0xFF000000u | uint32_t(V) << 16 | uint32_t(V) << 8 | uint32_t(V); }

// --- threshold --------------------------------------------------------------------------------

// A grey ramp across the edge values: what lies above the threshold turns white, the rest black.
const std::vector<std::vector<int>> Ramp{{0, 100, 127, 128, 129}, {200, 254, 255, 60, 128}};

std::vector<std::vector<int>> ThresholdByHand(int T, bool Invert) {
  std::vector<std::vector<int>> Rows = Ramp;
  for (auto& Row : Rows)
    for (int& V : Row) V = ((V > T) != Invert) ? 255 : 0;
  return Rows;
}

TEST(BitmapThreshold, StartsWithItsDefaultsAndPreviewsOnTheFirstPaint) {
  Scene<TBitmapThreshold> S(Greys(Ramp));
  EXPECT_TRUE(S.Tool->Preview());
  EXPECT_FALSE(S.Tool->Invert());
  EXPECT_EQ(S.Tool->Threshold(), 128);
  EXPECT_EQ(S.Tool->FrameClassName(), "TZtThresholdFrame");
  EXPECT_EQ(S.Tool->ThresholdImage(), nullptr);
  const TPainted C = S.Paint();
  // The editor's picture and then the preview, over the same client rectangle.
  ASSERT_EQ(C.Calls.size(), 2u);
  EXPECT_EQ(C.Calls[0], "Picture 5x2 at 10,20,20,24");
  EXPECT_EQ(C.Calls[1], "Picture 5x2 at 10,20,20,24");
  ASSERT_NE(S.Tool->ThresholdImage(), nullptr);
  EXPECT_EQ(GreysOf(*S.Tool->ThresholdImage()), ThresholdByHand(128, false));
  EXPECT_EQ(C.Pixels[3], Grey32(0));   // 128 is not above 128
  EXPECT_EQ(C.Pixels[4], Grey32(255)); // 129 is
  // Painting again does not recompute.
  const TBitmap* First = S.Tool->ThresholdImage();
  S.Paint();
  EXPECT_EQ(S.Tool->ThresholdImage(), First);
}

TEST(BitmapThreshold, EveryThresholdAndInversionMatchesTheHandRule) {
  struct Case {
    int Threshold;
    bool Invert;
  };
  const Case Cases[] = {{0, false}, {60, false}, {127, false}, {128, true}, {200, false}, {254, true}, {255, false}, {255, true}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::Message() << K.Threshold << (K.Invert ? " inverted" : ""));
    Scene<TBitmapThreshold> S(Greys(Ramp));
    S.Tool->SetInvert(K.Invert);
    S.Tool->SetThreshold(uint8_t(K.Threshold));
    S.Tool->SetPreview(false); // applying does not depend on the preview being shown
    S.Tool->ApplyOperation();
    EXPECT_TRUE(S.ToolGone());
    EXPECT_EQ(GreysOf(*S.Editor.Bitmap()), ThresholdByHand(K.Threshold, K.Invert));
    EXPECT_TRUE(S.Editor.CanUndo());
    EXPECT_EQ(S.Frame.Closes, 1);
  }
}

TEST(BitmapThreshold, TheExtremesGiveOneColourAndUndoBringsThePictureBack) {
  Scene<TBitmapThreshold> S(Greys(Ramp));
  S.Tool->SetThreshold(255);
  for (const auto& Row : GreysOf(*S.Tool->ThresholdImage()))
    for (int V : Row) EXPECT_EQ(V, 0);
  S.Tool->SetInvert(true);
  for (const auto& Row : GreysOf(*S.Tool->ThresholdImage()))
    for (int V : Row) EXPECT_EQ(V, 255);
  uint16_t Enter = KeyEnter;
  S.Tool->KeyDown(Enter, {}, S.View);
  ASSERT_TRUE(S.ToolGone());
  EXPECT_TRUE(S.Editor.IsMonochrome());
  S.Editor.Undo();
  EXPECT_EQ(GreysOf(*S.Editor.Bitmap()), Ramp);
}

TEST(BitmapThreshold, PreviewOffPaintsOnlyThePictureAndEscapeLeavesItAlone) {
  Scene<TBitmapThreshold> S(Greys(Ramp));
  S.Tool->SetPreview(false);
  const TPainted C = S.Paint();
  ASSERT_EQ(C.Calls.size(), 1u);
  EXPECT_EQ(C.Pixels[1], Grey32(100));
  const int Before = S.View.Invalidates;
  S.Tool->SetPreview(false); // unchanged: nothing recomputed or redrawn
  EXPECT_EQ(S.View.Invalidates, Before);
  S.View.Key(KeyEscape);
  EXPECT_TRUE(S.ToolGone());
  EXPECT_EQ(GreysOf(*S.Editor.Bitmap()), Ramp);
  EXPECT_FALSE(S.Editor.CanUndo());
}

// --- free rotation ----------------------------------------------------------------------------

// Four quadrants of 10 x 5: red, green over blue, yellow.
TBitmap Quadrants() {
  TBitmap B(20, 10);
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 20; ++X)
      B.SetPixelColor(X, Y, Y < 5 ? (X < 10 ? clRed : clLime) : (X < 10 ? clBlue : clYellow));
  return B;
}

TEST(BitmapRotate, AQuarterTurnSwapsTheSizeAndTheViewersExtentsFollow) {
  TTempFileManagerScope Scope;
  for (const auto& [W, H] : {std::pair{200, 100}, std::pair{7, 3}}) {
    TBitmapEditor Editor;
    Editor.Assign(TBitmap(W, H));
    TFakeView View;
    auto& Tool = Editor.StartOperation<TBitmapRotate>();
    View.SetEditor(&Tool);
    EXPECT_EQ(Tool.Angle(), 0);
    EXPECT_EQ(Editor.Width(), W);
    const int Before = View.Invalidates;
    Tool.SetAngle(std::numbers::pi / 2);
    EXPECT_GT(View.Invalidates, Before);
    EXPECT_GT(View.Paints, 0);
    EXPECT_EQ(Tool.ImageWidth(), H);
    EXPECT_EQ(Tool.ImageHeight(), W);
    int VW = 0, VH = 0;
    Editor.ImageSize(VW, VH);
    EXPECT_EQ(VW, H);
    EXPECT_EQ(VH, W);
    Tool.SetAngle(0);
    EXPECT_EQ(Tool.ImageWidth(), W);
    EXPECT_EQ(Tool.ImageHeight(), H);
  }
}

TEST(BitmapRotate, AClockwiseQuarterTurnPutsEachQuadrantWhereTheHandRuleSays) {
  Scene<TBitmapRotate> S(Quadrants());
  S.Tool->SetAngle(std::numbers::pi / 2);
  S.Tool->ApplyOperation();
  ASSERT_TRUE(S.ToolGone());
  const TBitmap& B = *S.Editor.Bitmap();
  ASSERT_EQ(B.Width(), 10);
  ASSERT_EQ(B.Height(), 20);
  // (x, y) from the centre goes to (-y, x): the top-left corner to the top right, and so on.
  EXPECT_EQ(B.PixelColor(2, 5), clBlue);
  EXPECT_EQ(B.PixelColor(7, 5), clRed);
  EXPECT_EQ(B.PixelColor(7, 15), clLime);
  EXPECT_EQ(B.PixelColor(2, 15), clYellow);
  EXPECT_TRUE(S.Editor.CanUndo());
  S.Editor.Undo();
  EXPECT_EQ(S.Editor.Width(), 20);
}

TEST(BitmapRotate, FortyFiveDegreesGrowsTheCanvasToTheTurnedPictureAndFillsTheCornersWhite) {
  Scene<TBitmapRotate> S(Quadrants());
  S.Tool->SetAngle(std::numbers::pi / 4);
  // The bounding box of a 20 x 10 rectangle turned by 45 degrees: (20 + 10) / sqrt 2 each way.
  const double Side = 30 / std::sqrt(2.0);
  EXPECT_NEAR(S.Tool->ImageWidth(), Side, 1.0);
  EXPECT_NEAR(S.Tool->ImageHeight(), Side, 1.0);
  const TBitmap& R = *S.Tool->RotateImage();
  EXPECT_EQ(R.PixelColor(0, 0), clWhite);
  EXPECT_EQ(R.PixelColor(R.Width() - 1, R.Height() - 1), clWhite);
  // The preview lies over the whole of the enlarged extents; the picture under it only over its
  // own share at the same scale.
  const TPainted C = S.Paint();
  ASSERT_EQ(C.Calls.size(), 2u);
  const int W = R.Width(), H = R.Height();
  EXPECT_EQ(C.Calls[0], "Picture 20x10 at 10,20," + std::to_string(10 + 2 * std::min(W, 20)) + "," +
                                   std::to_string(20 + 2 * std::min(H, 10)));
  EXPECT_EQ(C.Calls[1], "Picture " + std::to_string(W) + "x" + std::to_string(H) + " at 10,20," +
                                   std::to_string(10 + 2 * W) + "," + std::to_string(20 + 2 * H));
}

TEST(BitmapRotate, PreviewOffStillAppliesTheTurn) {
  Scene<TBitmapRotate> S(Quadrants());
  S.Tool->SetPreview(false);
  S.Tool->SetAngle(-std::numbers::pi / 2);
  EXPECT_EQ(S.Paint().Calls.size(), 1u);
  S.View.Key(KeyEnter);
  ASSERT_TRUE(S.ToolGone());
  // Anticlockwise: the top-left red quadrant goes to the bottom left.
  EXPECT_EQ(S.Editor.Width(), 10);
  EXPECT_EQ(S.Editor.Bitmap()->PixelColor(2, 15), clRed);
  EXPECT_EQ(S.Editor.Bitmap()->PixelColor(7, 5), clYellow);
}

// --- despeckle --------------------------------------------------------------------------------

// 40 x 30 pale paper (200) with a dark (40) square of 12 x 12 at (20, 8), single dark specks at
// (3, 3) and (35, 26), a 2 x 2 speck at (5, 20) and a mid-grey (150) speck at (10, 10) that the
// threshold already drops.
TBitmap Specks() {
  std::vector<std::vector<int>> Rows(30, std::vector<int>(40, 200));
  for (int Y = 8; Y < 20; ++Y)
    for (int X = 20; X < 32; ++X) Rows[size_t(Y)][size_t(X)] = 40;
  Rows[3][3] = 40;
  Rows[26][35] = 40;
  for (int Y = 20; Y < 22; ++Y)
    for (int X = 5; X < 7; ++X) Rows[size_t(Y)][size_t(X)] = 40;
  Rows[10][10] = 150;
  return Greys(Rows);
}

// What thresholding at 128 gives: white paper, black ink (the grey speck turns white).
std::vector<std::vector<int>> SpecksThresholdedByHand() {
  std::vector<std::vector<int>> Rows(30, std::vector<int>(40, 255));
  for (int Y = 8; Y < 20; ++Y)
    for (int X = 20; X < 32; ++X) Rows[size_t(Y)][size_t(X)] = 0;
  Rows[3][3] = 0;
  Rows[26][35] = 0;
  for (int Y = 20; Y < 22; ++Y)
    for (int X = 5; X < 7; ++X) Rows[size_t(Y)][size_t(X)] = 0;
  return Rows;
}

// Only the square is larger than the speckle size.
std::vector<std::vector<int>> SpecksDespeckledByHand() {
  std::vector<std::vector<int>> Rows(30, std::vector<int>(40, 255));
  for (int Y = 8; Y < 20; ++Y)
    for (int X = 20; X < 32; ++X) Rows[size_t(Y)][size_t(X)] = 0;
  return Rows;
}

TEST(BitmapDespeckle, ThresholdsThenRemovesTheSpecksBelowTheSize) {
  Scene<TBitmapDespeckle> S(Specks());
  EXPECT_TRUE(S.Tool->ShowThreshold());
  EXPECT_TRUE(S.Tool->ShowDespeckle());
  EXPECT_EQ(S.Tool->Threshold(), 128);
  EXPECT_EQ(S.Tool->SpeckleSize(), 10);
  EXPECT_EQ(S.Tool->MaxSpeckleSize(), 20);
  const TPainted Both = S.Paint();
  ASSERT_NE(S.Tool->ThresholdImage(), nullptr);
  EXPECT_EQ(GreysOf(*S.Tool->ThresholdImage()), SpecksThresholdedByHand());
  EXPECT_EQ(GreysOf(*S.Tool->ProcessedImage()), SpecksDespeckledByHand());
  ASSERT_EQ(Both.Calls.size(), 2u);
  EXPECT_EQ(Both.Pixels[3 * 40 + 3], Grey32(255)); // the speck is gone from the preview
  // Threshold only: the specks show.
  S.Tool->SetShowDespeckle(false);
  EXPECT_EQ(S.Paint().Pixels[3 * 40 + 3], Grey32(0));
  // Neither: the picture as it is.
  S.Tool->SetShowThreshold(false);
  const TPainted Plain = S.Paint();
  ASSERT_EQ(Plain.Calls.size(), 1u);
  EXPECT_EQ(Plain.Pixels[10 * 40 + 10], Grey32(150));
  // The despeckle switch alone shows the picture unchanged too.
  S.Tool->SetShowDespeckle(true);
  EXPECT_EQ(S.Paint().Calls.size(), 1u);
  // Apply hands over the despeckled picture whatever is shown.
  S.Tool->ApplyOperation();
  ASSERT_TRUE(S.ToolGone());
  EXPECT_EQ(GreysOf(*S.Editor.Bitmap()), SpecksDespeckledByHand());
}

TEST(BitmapDespeckle, ASmallSpeckleSizeKeepsTheLargerSpecks) {
  Scene<TBitmapDespeckle> S(Specks());
  S.Tool->SetSpeckleSize(1);
  // The single pixels go, the 2 x 2 speck stays.
  std::vector<std::vector<int>> Expected = SpecksThresholdedByHand();
  Expected[3][3] = 255;
  Expected[26][35] = 255;
  EXPECT_EQ(GreysOf(*S.Tool->ProcessedImage()), Expected);
  S.Tool->SetSpeckleSize(0);
  EXPECT_EQ(GreysOf(*S.Tool->ProcessedImage()), SpecksThresholdedByHand());
  S.Tool->SetSpeckleSize(-4); // no negative sizes
  EXPECT_EQ(S.Tool->SpeckleSize(), 0);
}

TEST(BitmapDespeckle, TheSliderMapsOntoSizesUpToTwoBelowTheLargest) {
  struct Case {
    int Width, Height, Max;
    int Position, Size; // the position the slider is moved to and the size it gives
    int SizeSet, Shown; // a size set and the position the slider then shows
  };
  const Case Cases[] = {
      {40, 30, 20, 100, 18, 20, 100},
      {40, 30, 20, 100, 18, 18, 88},
      {40, 30, 20, 0, 0, 10, 44},
      {40, 30, 20, 50, 9, 2, 0},
      {30, 200, 100, 37, 36, 50, 48},
      // Larger side 5: no span of sizes; the slider shows 0 and every position gives 0.
      {5, 3, 2, 100, 0, 10, 0},
      {4, 4, 2, 60, 0, 10, 0},
      {1, 1, 0, 100, 0, 10, 0},
  };
  TTempFileManagerScope Scope;
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::Message() << K.Width << " x " << K.Height);
    TBitmapEditor Editor;
    Editor.Assign(TBitmap(K.Width, K.Height));
    auto& Tool = Editor.StartOperation<TBitmapDespeckle>();
    EXPECT_EQ(Tool.MaxSpeckleSize(), K.Max);
    EXPECT_EQ(Tool.SpeckleSizeOfPosition(K.Position), K.Size);
    Tool.SetSpeckleSize(K.SizeSet);
    EXPECT_EQ(Tool.SpecklePosition(), K.Shown);
  }
}

// --- brightness and contrast ------------------------------------------------------------------

TEST(BitmapBrightContrast, FullBrightnessWhitensEveryPixel) {
  Scene<TBitmapBrightContrast> S(Greys(Ramp));
  EXPECT_EQ(S.Tool->Brightness(), 0);
  EXPECT_EQ(S.Tool->Contrast(), 0);
  S.Tool->SetBrightness(1);
  for (const auto& Row : GreysOf(*S.Tool->BrightContrastImage()))
    for (int V : Row) EXPECT_EQ(V, 255);
  S.Tool->SetBrightness(-1);
  for (const auto& Row : GreysOf(*S.Tool->BrightContrastImage()))
    for (int V : Row) EXPECT_EQ(V, 0);
}

TEST(BitmapBrightContrast, ValuesFollowTheHandFormulaAndAreClampedToOne) {
  // v' = (v / 255 - 0.5) (1 + contrast) + brightness + 0.5, clamped to 0 .. 1, times 255.
  auto ByHand = [](int V, double B, double C) {
    const double Y = std::clamp((V / 255.0 - 0.5) * (1 + C) + B + 0.5, 0.0, 1.0);
    return int(std::lround(Y * 255));
  };
  struct Case {
    float Brightness, Contrast;
    float StoredBrightness, StoredContrast;
  };
  const Case Cases[] = {{0.2f, 0, 0.2f, 0}, {0, 0.5f, 0, 0.5f}, {-0.1f, -0.6f, -0.1f, -0.6f},
                        {2.5f, 0, 1, 0},    {0, -3, 0, -1},     {-7, 9, -1, 1}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(::testing::Message() << K.Brightness << ", " << K.Contrast);
    Scene<TBitmapBrightContrast> S(Greys(Ramp));
    S.Tool->SetBrightness(K.Brightness);
    S.Tool->SetContrast(K.Contrast);
    EXPECT_EQ(S.Tool->Brightness(), K.StoredBrightness);
    EXPECT_EQ(S.Tool->Contrast(), K.StoredContrast);
    S.Tool->ApplyOperation();
    const auto Result = GreysOf(*S.Editor.Bitmap());
    for (size_t Y = 0; Y < Ramp.size(); ++Y)
      for (size_t X = 0; X < Ramp[Y].size(); ++X)
        EXPECT_NEAR(Result[Y][X], ByHand(Ramp[Y][X], K.StoredBrightness, K.StoredContrast), 1) << X << "," << Y;
  }
}

TEST(BitmapBrightContrast, AClampedValueEqualToTheStoredOneChangesNothing) {
  Scene<TBitmapBrightContrast> S(Greys(Ramp));
  S.Tool->SetBrightness(1);
  const TBitmap* Preview = S.Tool->BrightContrastImage();
  const int Before = S.View.Invalidates;
  S.Tool->SetBrightness(5); // clamped to 1: unchanged
  EXPECT_EQ(S.View.Invalidates, Before);
  EXPECT_EQ(S.Tool->BrightContrastImage(), Preview);
  S.Tool->SetContrast(std::nanf(""));
  EXPECT_EQ(S.Tool->Contrast(), 0);
}

TEST(PreviewTools, AToolOnAnEmptyEditorPaintsAndAppliesNothing) {
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  TFakeView View;
  auto Try = [&](auto& Tool) {
    View.SetEditor(&Tool);
    TRecordingCanvas C;
    Editor.Paint(C.Canvas, {0, 0, 10, 10}, {0, 0, 10, 10});
    EXPECT_TRUE(C.Target.Calls.empty());
    Tool.ApplyOperation();
    EXPECT_EQ(Editor.Operation(), nullptr);
    EXPECT_FALSE(Editor.CanUndo());
  };
  Try(Editor.StartOperation<TBitmapThreshold>());
  Try(Editor.StartOperation<TBitmapRotate>());
  Try(Editor.StartOperation<TBitmapDespeckle>());
  Try(Editor.StartOperation<TBitmapBrightContrast>());
}

TEST(PreviewTools, AOneShotCommandDropsTheToolWithoutApplyingIt) {
  Scene<TBitmapThreshold> S(Greys(Ramp));
  S.Tool->SetThreshold(10);
  S.Editor.Invert();
  EXPECT_TRUE(S.ToolGone());
  EXPECT_EQ(S.Frame.Closes, 1);
  // Only the inversion is in the picture.
  EXPECT_EQ(GreyAt(*S.Editor.Bitmap(), 1, 0), 155);
}

} // namespace preview_tools_test
