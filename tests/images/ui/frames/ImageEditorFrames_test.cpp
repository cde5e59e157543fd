/*
 * Plays the user of the image editor's tool frames with synthetic mouse and key events, then
 * checks the frame's controls, the tool's state, the rendered pixels and the resulting bitmap.
 * EditorFrameScene joins the parts: the editor holds the picture and the running tool, the viewer
 * paints from the editor and passes input to the tool, and the frame shows the tool's values and
 * drives it in turn. A test shows the host, drags in picture coordinates or works the frame's
 * controls, and ends the tool by applying or cancelling. After that the editor has no operation,
 * and undo tells whether the picture was changed.
 */
#include "images/ui/ImageEditorFrames.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <numbers>

#include "controls/ui/ZtImageView.h"
#include "controls/ui/ZtSpin.h"
#include "pointcloud/TempFiles.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::testing;

// Neither colour is white, black or grey, so a pixel of the untouched drawing cannot be mistaken
// for one of a black and white preview.
const QColor EditorPaper(200, 220, 240);
const QColor EditorInk(120, 40, 20);

// A 100 x 50 drawing: pale paper with a dark line falling 30 pixels over 52 (30 degrees) from (10, 10).
TBitmap Drawing() {
  TBitmap B(100, 50);
  B.Fill(RGBColor(EditorPaper.red(), EditorPaper.green(), EditorPaper.blue()));
  for (int X = 10; X <= 62; ++X) {
    // Integer division steps the line down: X = 30 gives 10 + 600 / 52 = 21, and X = 62 gives
    // exactly 40. The rotate test relies on the ink at (30, 21).
    const int Y = 10 + (X - 10) * 30 / 52;
    B.SetPixelColor(X, Y, RGBColor(EditorInk.red(), EditorInk.green(), EditorInk.blue()));
    // A second row makes the line two pixels thick, 106 ink pixels over 53 columns, so there is
    // enough left to find after the picture has been turned.
    B.SetPixelColor(X, Y + 1, RGBColor(EditorInk.red(), EditorInk.green(), EditorInk.blue()));
  }
  return B;
}

// The real viewer at twice the picture's size beside the tool's frame, as the editor tab shows them.
template <class T> struct EditorFrameScene {
  // Members are destroyed from the bottom up, so the order matters: Host goes first and takes its
  // child viewer and frame along while Editor still exists, and Scope outlasts them both. The
  // viewer therefore dies before a tool that is still running, the case
  // AToolOutlivingItsViewerEndsSafely checks by itself.
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  QWidget Host;
  TZtImageView* View = nullptr;
  T* Tool = nullptr;
  TBitmapOperationFrame* Frame = nullptr;
  int Closes = 0;
  EditorFrameScene() {
    // Runs for each scene, so the tests count on repeated registration in one process doing no
    // harm.
    RegisterImageEditorFrames();
    // The picture must be in place before the tool starts, as the frames take ranges from its
    // size: the crop edges, for example, end at 100 and 50.
    Editor.Assign(Drawing());
    auto* Layout = new QHBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    View = new TZtImageView(&Host);
    View->setObjectName("ImageView");
    View->setFixedSize(260, 170);
    View->SetZoom(1);
    // Size and painting are both asked of the editor on demand, so the viewer follows a tool that
    // changes the picture's size, such as a rotation by 90 degrees, without being told the new
    // size here.
    View->OnGetImageSize = [this](int& W, int& H) { Editor.ImageSize(W, H); };
    View->OnPaintCanvas = [this](TZtCanvas& C, const TRect& S, const TRect& D) { Editor.Paint(C, S, D); };
    Layout->addWidget(View);
    Tool = &Editor.template StartOperation<T>();
    View->SetEditor(Tool);
    // A missing frame or one of another type leaves Frame null. The constructor only skips the
    // wiring then, and the tests that use Frame check it for null first.
    Frame = dynamic_cast<TBitmapOperationFrame*>(Tool->OperationFrame(&Host));
    if (Frame != nullptr) {
      // Closing is only counted here. The frame stays alive as a child of Host, so a test can
      // still read its controls after the tool has ended.
      Frame->OnClose = [this](TZtFrameBase*) { ++Closes; };
      Layout->addWidget(Frame);
    }
  }
  // The client point of a picture point.
  QPoint At(double X, double Y) const {
    const TPoint P = View->WorldToScreen(TPointF{X, Y});
    return {P.X, P.Y};
  }
  void Move(double X, double Y, Qt::MouseButtons Buttons = Qt::LeftButton) {
    const QPoint P = At(X, Y);
    // The event is built by hand so that the caller chooses which buttons are held: the left one
    // for a drag, none for hovering. The changed button is NoButton, since a move neither presses
    // nor releases one.
    QMouseEvent Event(QEvent::MouseMove, QPointF(P), View->viewport()->mapToGlobal(QPointF(P)), Qt::NoButton, Buttons,
                      {});
    QApplication::sendEvent(View->viewport(), &Event);
  }
  void Press(double X, double Y) { QTest::mousePress(View->viewport(), Qt::LeftButton, {}, At(X, Y)); }
  void Release(double X, double Y) { QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, At(X, Y)); }
  // Goes through the middle point so that the tool sees a move between press and end, as with a
  // real hand. Events go to the viewport, which is the widget that receives the mouse in a scroll
  // area.
  void Drag(double X0, double Y0, double X1, double Y1) {
    Press(X0, Y0);
    Move((X0 + X1) / 2, (Y0 + Y1) / 2);
    Move(X1, Y1);
    Release(X1, Y1);
  }
  // Where in the host's picture a client point of the viewer lies.
  QPoint InHost(double X, double Y) const { return View->viewport()->mapTo(&Host, At(X, Y)); }
};

QString LabelText(const QLabel* L) { return L->text(); }

TEST(ImageEditorFrames, TheSelectionFrameFollowsTheBandAndCropsToIt) {
  EditorFrameScene<TBitmapSelection> S;
  ASSERT_NE(S.Frame, nullptr);
  auto* Frame = static_cast<TZtSelectionFrame*>(S.Frame);
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Selection");
  EXPECT_EQ(Frame->ApplyButton->text(), "Crop");
  EXPECT_EQ(Frame->CancelButton->text(), "Cancel");
  // Before a band is drawn all eight values read zero, the pointer position included.
  for (QLabel* Value : Frame->Values)
    EXPECT_EQ(LabelText(Value), "0 px");
  ShowWidget(S.Host);
  // From the bottom right to the top left; while the button is held the frame shows the band.
  S.Press(70, 40);
  S.Move(45, 25);
  S.Move(20, 10);
  // Left, top, right, bottom, width, height, then the pointer. The edges come out ordered although
  // the drag runs backwards: 70 - 20 = 50 wide and 40 - 10 = 30 high, with the pointer at the
  // moving corner (20, 10).
  const QStringList Dragging{"20 px", "10 px", "70 px", "40 px", "50 px", "30 px", "20 px", "10 px"};
  for (int I = 0; I < 8; ++I)
    EXPECT_EQ(LabelText(Frame->Values[size_t(I)]), Dragging[I]) << I;
  S.Release(20, 10);
  EXPECT_EQ(S.Editor.SelectionRect(), (TRect{20, 10, 70, 40}));
  // Hovering with no button held moves only the pointer values; the selection made by the drag
  // stays for the crop below.
  S.Move(90, 45, Qt::NoButton);
  EXPECT_EQ(LabelText(Frame->Values[6]), "90 px");
  EXPECT_EQ(LabelText(Frame->Values[7]), "45 px");
  const QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_selection_frame");
  // The outline: white and black dots along the top edge, the paper inside and outside it.
  const QPoint TopLeft = S.InHost(20, 10), BottomRight = S.InHost(70, 40);
  // One row high and 4 pixels short at either end, which keeps the corners out of the count. At
  // double size the edge is 100 pixels long, so 92 are looked at, and both colours must turn up
  // among them.
  const QRect TopEdge(TopLeft.x() + 4, TopLeft.y(), BottomRight.x() - TopLeft.x() - 8, 1);
  EXPECT_GT(CountPixelsNear(Shot, TopEdge, Qt::white), 10);
  EXPECT_GT(CountPixelsNear(Shot, TopEdge, Qt::black), 10);
  EXPECT_TRUE(PixelNear(Shot, S.InHost(80, 5), EditorPaper));
  // Crop ends the tool, takes it off the viewer and closes the frame once. The picture shrinks to
  // the band's 50 x 30 as a step that can be undone.
  QTest::mouseClick(Frame->ApplyButton, Qt::LeftButton);
  EXPECT_EQ(S.Editor.Operation(), nullptr);
  EXPECT_EQ(S.View->Editor(), nullptr);
  EXPECT_EQ(S.Closes, 1);
  EXPECT_EQ(S.Editor.Width(), 50);
  EXPECT_EQ(S.Editor.Height(), 30);
  EXPECT_TRUE(S.Editor.CanUndo());
}

TEST(ImageEditorFrames, TheCropFrameTakesTypedEdgesAndShowsDraggedOnes) {
  EditorFrameScene<TBitmapCrop> S;
  ASSERT_NE(S.Frame, nullptr);
  auto* Frame = static_cast<TZtCropFrame*>(S.Frame);
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Crop");
  EXPECT_EQ(Frame->ApplyButton->text(), "Apply");
  // The edges are in the order left, top, right, bottom, so their upper limits alternate between
  // the picture's width and height.
  EXPECT_EQ(Frame->Edges[0]->MaxValue(), 100);
  EXPECT_EQ(Frame->Edges[1]->MaxValue(), 50);
  EXPECT_EQ(Frame->Edges[2]->MaxValue(), 100);
  EXPECT_EQ(Frame->Edges[3]->MaxValue(), 50);
  ShowWidget(S.Host);
  S.Drag(10, 10, 60, 35);
  ASSERT_TRUE(S.Tool->HasHandles());
  EXPECT_EQ(Frame->Edges[0]->ValueI(), 10);
  EXPECT_EQ(Frame->Edges[2]->ValueI(), 60);
  EXPECT_EQ(Frame->Edges[3]->ValueI(), 35);
  // Left typed beyond Right: the two are swapped.
  QWidget* Box = Frame->Edges[0]->Editor();
  QTest::mouseClick(Box, Qt::LeftButton);
  // Home and then Shift+End select the whole text, so the typed digits replace the old value
  // instead of being added to it. Return commits the number.
  QTest::keyClick(Box, Qt::Key_Home);
  QTest::keyClick(Box, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(Box, "80");
  QTest::keyClick(Box, Qt::Key_Return);
  // Left 80 against right 60 becomes 60 to 80, and the spins are rewritten to match the tool. Top
  // and bottom keep their dragged values.
  EXPECT_EQ(S.Tool->Rect(), (TRect{60, 10, 80, 35}));
  EXPECT_EQ(Frame->Edges[0]->ValueI(), 60);
  EXPECT_EQ(Frame->Edges[2]->ValueI(), 80);
  const QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_crop_frame");
  // The handles: the top-left one drawn black with a white edge at the rectangle's corner.
  EXPECT_GT(CountPixelsNear(Shot, QRect(S.InHost(60, 10) - QPoint(3, 3), QSize(7, 7)), Qt::black), 10);
  S.View->setFocus();
  // Return in the viewer applies the crop just as the button would, leaving 80 - 60 = 20 by 35 -
  // 10 = 25 pixels.
  QTest::keyClick(S.View, Qt::Key_Return);
  EXPECT_EQ(S.Editor.Operation(), nullptr);
  EXPECT_EQ(S.Closes, 1);
  EXPECT_EQ(S.Editor.Width(), 20);
  EXPECT_EQ(S.Editor.Height(), 25);
}

TEST(ImageEditorFrames, TheStraightenFrameReadsTheLinesAndDisablesApplyForTwoOfOneOrientation) {
  EditorFrameScene<TBitmapStraighten> S;
  ASSERT_NE(S.Frame, nullptr);
  auto* Frame = static_cast<TZtStraightenFrame*>(S.Frame);
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Straighten");
  EXPECT_EQ(LabelText(Frame->Cells[0][0]), "Undefined");
  EXPECT_EQ(LabelText(Frame->RotationValue), "Undefined");
  EXPECT_FALSE(Frame->ApplyButton->isEnabled());
  ShowWidget(S.Host);
  // Along the drawing's line, right to left.
  S.Drag(62, 40, 10, 10);
  EXPECT_EQ(LabelText(Frame->Cells[0][0]), "X Axis");
  EXPECT_EQ(LabelText(Frame->Cells[0][1]), "Undefined");
  EXPECT_EQ(LabelText(Frame->Cells[1][0]), "[62, 40]");
  EXPECT_EQ(LabelText(Frame->Cells[2][0]), "[10, 10]");
  EXPECT_EQ(LabelText(Frame->Cells[3][0]), "[-52, -30]");
  EXPECT_EQ(LabelText(Frame->Cells[1][1]), "-");
  EXPECT_EQ(LabelText(Frame->RotationValue), QString::fromUtf8("30.0 \u00b0"));
  EXPECT_EQ(LabelText(Frame->ShearValue), "n/a");
  EXPECT_TRUE(Frame->ApplyButton->isEnabled());
  SaveScreen(ShowWidget(S.Host), "image_editor_straighten_frame");
  // This line runs 70 across and only 4 up, so it is a second one for the X axis. The two
  // contradict each other, which marks both columns invalid and takes the rotation back to
  // undefined.
  S.Drag(20, 45, 90, 41);
  EXPECT_EQ(LabelText(Frame->Cells[0][0]), "Invalid");
  EXPECT_EQ(LabelText(Frame->Cells[0][1]), "Invalid");
  EXPECT_EQ(LabelText(Frame->RotationValue), "Undefined");
  EXPECT_FALSE(Frame->ApplyButton->isEnabled());
  SaveScreen(ShowWidget(S.Host), "image_editor_straighten_invalid");
  QTest::keyClick(S.View, Qt::Key_Escape); // keys do nothing here
  EXPECT_EQ(S.Editor.Operation(), S.Tool);
  QTest::mouseClick(Frame->CancelButton, Qt::LeftButton);
  EXPECT_EQ(S.Editor.Operation(), nullptr);
  EXPECT_EQ(S.Closes, 1);
  EXPECT_FALSE(S.Editor.CanUndo());
}

TEST(ImageEditorFrames, ApplyingTheStraightenLineLevelsTheDrawing) {
  EditorFrameScene<TBitmapStraighten> S;
  ASSERT_NE(S.Frame, nullptr);
  ShowWidget(S.Host);
  S.Drag(10, 10, 62, 40);
  QTest::mouseClick(S.Frame->ApplyButton, Qt::LeftButton);
  ASSERT_EQ(S.Editor.Operation(), nullptr);
  ASSERT_TRUE(S.Editor.CanUndo());
  // Turned by -30 degrees the ink lies along one row: the rows holding ink span few pixels.
  const TBitmap& B = *S.Editor.Bitmap();
  // Starting from an empty range lets the first ink pixel set both ends. Without ink, Bottom - Top
  // would be negative and pass the check on the span, which is why Count is asserted before it.
  int Top = B.Height(), Bottom = -1, Count = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      const TColor C = B.PixelColor(X, Y);
      // The limits lie between the two colours, with paper at red 200 and blue 240 and ink at 120
      // and 20, so a blended pixel counts only when it leans clearly towards the ink.
      if (RedOf(C) < 160 && BlueOf(C) < 100) {
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
        ++Count;
      }
    }
  ASSERT_GT(Count, 50);
  // The untouched line covers rows 10 to 41, a difference of 31, so a picture that was not turned,
  // or turned the wrong way, cannot pass.
  EXPECT_LE(Bottom - Top, 4);
  SaveScreen(ShowWidget(S.Host), "image_editor_straightened");
}

TEST(ImageEditorFrames, AToolOutlivingItsViewerEndsSafely) {
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  Editor.Assign(Drawing());
  auto& Tool = Editor.StartOperation<TBitmapCrop>();
  {
    // The viewer leaves scope while the tool is still attached. The tool must drop its pointer
    // then, since cancelling afterwards has to work without a viewer.
    TZtImageView View;
    View.SetEditor(&Tool);
    EXPECT_EQ(Tool.View(), &View);
  }
  EXPECT_EQ(Tool.View(), nullptr);
  Tool.CancelOperation();
  EXPECT_EQ(Editor.Operation(), nullptr);
}

// --- the preview tools' frames -------------------------------------------------------------

// Every pixel of a picture, as grey values when it is grey.
bool AllPixels(const TBitmap& B, TColor AColour) {
  // Compares exactly, without the tolerance PixelNear has, and stops at the first pixel that
  // differs. A bitmap without pixels counts as matching.
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      if (B.PixelColor(X, Y) != AColour) return false;
  return true;
}

// A click on the check box's own square.
void ClickCheck(QCheckBox* ABox) { QTest::mouseClick(ABox, Qt::LeftButton, {}, QPoint(7, ABox->height() / 2)); }

void SlideTo(QSlider* Bar, Qt::Key AKey) {
  // Home and End jump to the ends of the bar and PageUp adds one page step, so the tests reach
  // known positions without depending on the slider's width.
  Bar->setFocus();
  QTest::keyClick(Bar, AKey);
}

TEST(ImageEditorFrames, TheThresholdFrameDrivesThePreviewAndAppliesWithPreviewOff) {
  EditorFrameScene<TBitmapThreshold> S;
  auto* Frame = dynamic_cast<TZtThresholdFrame*>(S.Frame);
  ASSERT_NE(Frame, nullptr);
  // Brings the controls up to date with the tool before their starting values are read.
  Frame->UpdateFrame();
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Threshold");
  EXPECT_EQ(Frame->PreviewCheck->text(), "Preview");
  EXPECT_TRUE(Frame->PreviewCheck->isChecked());
  EXPECT_EQ(Frame->ThresholdBar->minimum(), 0);
  EXPECT_EQ(Frame->ThresholdBar->maximum(), 255);
  EXPECT_EQ(Frame->ThresholdBar->pageStep(), 25);
  EXPECT_EQ(Frame->ThresholdBar->value(), 128);
  EXPECT_FALSE(Frame->InvertCheck->isChecked());
  ShowWidget(S.Host);
  // At 128 the paper (intensity about 218) turns white and the ink black.
  QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_threshold_frame");
  EXPECT_TRUE(PixelNear(Shot, S.InHost(80, 40), Qt::white));
  EXPECT_TRUE(PixelNear(Shot, S.InHost(10.5, 10.5), Qt::black));
  // The bar to its end: everything black.
  SlideTo(Frame->ThresholdBar, Qt::Key_End);
  EXPECT_EQ(S.Tool->Threshold(), 255);
  ASSERT_NE(S.Tool->ThresholdImage(), nullptr);
  EXPECT_TRUE(AllPixels(*S.Tool->ThresholdImage(), clBlack));
  Shot = ShowWidget(S.Host);
  EXPECT_TRUE(PixelNear(Shot, S.InHost(80, 40), Qt::black));
  ClickCheck(Frame->InvertCheck);
  EXPECT_TRUE(S.Tool->Invert());
  EXPECT_TRUE(AllPixels(*S.Tool->ThresholdImage(), clWhite));
  // Preview off shows the drawing again, and Apply still thresholds it.
  ClickCheck(Frame->PreviewCheck);
  EXPECT_FALSE(S.Tool->Preview());
  Shot = ShowWidget(S.Host);
  EXPECT_TRUE(PixelNear(Shot, S.InHost(80, 40), EditorPaper));
  QTest::mouseClick(Frame->ApplyButton, Qt::LeftButton);
  EXPECT_EQ(S.Editor.Operation(), nullptr);
  EXPECT_EQ(S.Closes, 1);
  // All white can only come from threshold 255 together with Invert, so applying used the tool's
  // settings and not the unchanged drawing that was on view.
  EXPECT_TRUE(AllPixels(*S.Editor.Bitmap(), clWhite));
  EXPECT_TRUE(S.Editor.CanUndo());
}

TEST(ImageEditorFrames, TheRotateFrameTakesDegreesAndTheViewerFollowsTheTurnedSize) {
  EditorFrameScene<TBitmapRotate> S;
  auto* Frame = dynamic_cast<TZtRotateFrame*>(S.Frame);
  ASSERT_NE(Frame, nullptr);
  Frame->UpdateFrame();
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Rotate");
  EXPECT_TRUE(Frame->PreviewCheck->isChecked());
  EXPECT_EQ(Frame->AngleEdit->Value(), 0);
  ShowWidget(S.Host);
  // Replaces the whole text as in the crop test. Return inside the edit commits the angle but
  // leaves the tool running, so a second angle can be typed; only Return in the viewer applies.
  auto Type = [&](const char* AText) {
    QWidget* Box = Frame->AngleEdit->Editor();
    QTest::mouseClick(Box, Qt::LeftButton);
    QTest::keyClick(Box, Qt::Key_Home);
    QTest::keyClick(Box, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(Box, AText);
    QTest::keyClick(Box, Qt::Key_Return);
  };
  Type("45");
  // The frame works in degrees, the tool in radians.
  EXPECT_DOUBLE_EQ(S.Tool->Angle(), std::numbers::pi / 4);
  SaveScreen(ShowWidget(S.Host), "image_editor_rotate_frame");
  Type("90");
  int W = 0, H = 0;
  // The editor already reports the turned size, 50 x 100, while the rotation is only a preview.
  S.Editor.ImageSize(W, H);
  EXPECT_EQ(W, 50);
  EXPECT_EQ(H, 100);
  // Turned clockwise, (x, y) of the drawing shows at (49 - y, x): the ink at (30, 21) at (28, 30).
  const QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_rotate_frame_90");
  EXPECT_TRUE(PixelNear(Shot, S.InHost(28.5, 30.5), EditorInk, 40));
  EXPECT_TRUE(PixelNear(Shot, S.InHost(25.5, 60.5), EditorPaper));
  QTest::keyClick(S.View, Qt::Key_Return); // Enter applies
  EXPECT_EQ(S.Editor.Operation(), nullptr);
  EXPECT_EQ(S.Editor.Width(), 50);
  EXPECT_EQ(S.Editor.Height(), 100);
}

// 60 x 40 white paper with a black bar of 30 x 8 and three single black specks.
TBitmap SpeckledDrawing() {
  TBitmap B(60, 40);
  B.Fill(clWhite);
  // The bar fills columns 15 to 44 and rows 16 to 23. It is far larger than the specks, so a small
  // speckle size removes them and leaves it whole.
  for (int Y = 16; Y < 24; ++Y)
    for (int X = 15; X < 45; ++X) B.SetPixelColor(X, Y, clBlack);
  for (const auto& [X, Y] : {std::pair{5, 5}, std::pair{50, 8}, std::pair{30, 34}}) B.SetPixelColor(X, Y, clBlack);
  return B;
}

TEST(ImageEditorFrames, TheDespeckleFrameMapsItsBarsAndDisablesTheSizeWithoutTheThreshold) {
  EditorFrameScene<TBitmapDespeckle> S;
  // The scene has already started a tool on the plain drawing. It is cancelled and its frame
  // deleted before the new picture goes in, so the new tool and frame are made for the 60 x 40
  // picture. Deleting the frame also takes it out of Host, which will not delete it again.
  S.Tool->CancelOperation();
  ASSERT_EQ(S.Editor.Operation(), nullptr);
  delete S.Frame; // the drawing's frame gives way to the speckled drawing's
  S.Frame = nullptr;
  S.Editor.Assign(SpeckledDrawing());
  S.Tool = &S.Editor.StartOperation<TBitmapDespeckle>();
  S.View->SetEditor(S.Tool);
  auto* Frame = dynamic_cast<TZtDespeckleFrame*>(S.Tool->OperationFrame(&S.Host));
  ASSERT_NE(Frame, nullptr);
  S.Host.layout()->addWidget(Frame);
  Frame->UpdateFrame();
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Despeckle");
  EXPECT_EQ(Frame->ThresholdCheck->text(), "Threshold:");
  EXPECT_EQ(Frame->SpeckleCheck->text(), "Speckle Size:");
  EXPECT_EQ(Frame->ThresholdBar->value(), 128);
  EXPECT_EQ(Frame->SpeckleBar->maximum(), 100);
  // Size 10 of at most 30 - 2: (10 - 2) * 100 div 28.
  EXPECT_EQ(Frame->SpeckleBar->value(), 28);
  ShowWidget(S.Host);
  // The three positions fit size = position * 28 / 100, rounded down: 100 gives 28, 0 gives 0, and
  // one page step to 10 gives 2.8, so 2.
  SlideTo(Frame->SpeckleBar, Qt::Key_End);
  EXPECT_EQ(S.Tool->SpeckleSize(), 28);
  SlideTo(Frame->SpeckleBar, Qt::Key_Home);
  EXPECT_EQ(S.Tool->SpeckleSize(), 0);
  SlideTo(Frame->SpeckleBar, Qt::Key_PageUp);
  EXPECT_EQ(S.Tool->SpeckleSize(), 2); // position 10
  QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_despeckle_frame");
  EXPECT_TRUE(PixelNear(Shot, S.InHost(5.5, 5.5), Qt::white)); // the speck is gone from the preview
  EXPECT_TRUE(PixelNear(Shot, S.InHost(30, 20), Qt::black));   // the bar stays
  // Without the threshold the picture shows as it is and the size controls rest.
  ClickCheck(Frame->ThresholdCheck);
  EXPECT_FALSE(S.Tool->ShowThreshold());
  EXPECT_FALSE(Frame->SpeckleCheck->isEnabled());
  EXPECT_FALSE(Frame->SpeckleBar->isEnabled());
  Shot = ShowWidget(S.Host);
  EXPECT_TRUE(PixelNear(Shot, S.InHost(5.5, 5.5), Qt::black));
  // Switching the threshold off changed only what is shown. Applying still removes the specks, so
  // the result must equal the bar alone on white, pixel for pixel.
  QTest::mouseClick(Frame->ApplyButton, Qt::LeftButton);
  ASSERT_EQ(S.Editor.Operation(), nullptr);
  TBitmap Expected(60, 40);
  Expected.Fill(clWhite);
  for (int Y = 16; Y < 24; ++Y)
    for (int X = 15; X < 45; ++X) Expected.SetPixelColor(X, Y, clBlack);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 60; ++X) ASSERT_EQ(S.Editor.Bitmap()->PixelColor(X, Y), Expected.PixelColor(X, Y)) << X << "," << Y;
}

TEST(ImageEditorFrames, TheDespeckleFrameOfATinyPictureShowsPositionZero) {
  TTempFileManagerScope Scope;
  RegisterImageEditorFrames();
  // Sides this short leave the size no room to vary: the bar rests at 0, and moving it to its end
  // still gives size 0. Both orientations are tried, then a picture only one row high.
  for (const auto& [W, H] : {std::pair{5, 4}, std::pair{4, 5}, std::pair{2, 1}}) {
    SCOPED_TRACE(::testing::Message() << W << " x " << H);
    TBitmapEditor Editor;
    TBitmap B(W, H);
    B.Fill(clWhite);
    Editor.Assign(B);
    auto& Tool = Editor.StartOperation<TBitmapDespeckle>();
    QWidget Host;
    // Host is the parent, but the pointer is declared after it and so destroyed first, which takes
    // the frame out of Host before Host deletes its children. The other order would delete it
    // twice.
    std::unique_ptr<TZtDespeckleFrame> Frame(dynamic_cast<TZtDespeckleFrame*>(Tool.OperationFrame(&Host)));
    ASSERT_NE(Frame, nullptr);
    Frame->UpdateFrame();
    EXPECT_EQ(Frame->SpeckleBar->value(), 0);
    Frame->SpeckleBar->setValue(100);
    EXPECT_EQ(Tool.SpeckleSize(), 0);
    Tool.ApplyOperation();
    EXPECT_EQ(Editor.Operation(), nullptr);
  }
}

TEST(ImageEditorFrames, TheBrightnessBarAtItsEndWhitensThePicture) {
  EditorFrameScene<TBitmapBrightContrast> S;
  auto* Frame = dynamic_cast<TZtBrightContrastFrame*>(S.Frame);
  ASSERT_NE(Frame, nullptr);
  Frame->UpdateFrame();
  EXPECT_EQ(LabelText(Frame->TitleLabel), "Brightness/Contrast");
  EXPECT_EQ(Frame->BrightnessBar->minimum(), -100);
  EXPECT_EQ(Frame->BrightnessBar->maximum(), 100);
  EXPECT_EQ(Frame->ContrastBar->pageStep(), 25);
  EXPECT_EQ(Frame->BrightnessBar->value(), 0);
  ShowWidget(S.Host);
  SlideTo(Frame->BrightnessBar, Qt::Key_End);
  // The bar counts in hundredths, so its end at 100 is 1.0 for the tool. That is enough to turn
  // even the dark ink white.
  EXPECT_FLOAT_EQ(S.Tool->Brightness(), 1.0f);
  ASSERT_NE(S.Tool->BrightContrastImage(), nullptr);
  EXPECT_TRUE(AllPixels(*S.Tool->BrightContrastImage(), clWhite));
  const QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_brightness_frame");
  EXPECT_TRUE(PixelNear(Shot, S.InHost(10.5, 10.5), Qt::white)); // the ink too
  // A value set beyond the range reads back clamped on the bar.
  S.Tool->SetContrast(-4);
  Frame->UpdateFrame();
  EXPECT_EQ(Frame->ContrastBar->value(), -100);
  QTest::mouseClick(Frame->CancelButton, Qt::LeftButton);
  EXPECT_EQ(S.Editor.Operation(), nullptr);
  EXPECT_FALSE(S.Editor.CanUndo());
  // Brightness and contrast only ever touched the preview, so after cancelling, the editor's
  // bitmap still has the paper colour of a freshly made drawing here.
  EXPECT_EQ(S.Editor.Bitmap()->PixelColor(80, 40), Drawing().PixelColor(80, 40));
}

} // namespace
