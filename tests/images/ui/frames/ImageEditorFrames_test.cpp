#include "images/ui/ImageEditorFrames.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "controls/ui/ZtImageView.h"
#include "controls/ui/ZtSpin.h"
#include "pointcloud/TempFiles.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::testing;

const QColor EditorPaper(200, 220, 240);
const QColor EditorInk(120, 40, 20);

// A 100 x 50 drawing: pale paper with a dark line falling 30 pixels over 52 (30 degrees) from (10, 10).
TBitmap Drawing() {
  TBitmap B(100, 50);
  B.Fill(RGBColor(EditorPaper.red(), EditorPaper.green(), EditorPaper.blue()));
  for (int X = 10; X <= 62; ++X) {
    const int Y = 10 + (X - 10) * 30 / 52;
    B.SetPixelColor(X, Y, RGBColor(EditorInk.red(), EditorInk.green(), EditorInk.blue()));
    B.SetPixelColor(X, Y + 1, RGBColor(EditorInk.red(), EditorInk.green(), EditorInk.blue()));
  }
  return B;
}

// The real viewer at twice the picture's size beside the tool's frame, as the editor tab shows them.
template <class T> struct EditorFrameScene {
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  QWidget Host;
  TZtImageView* View = nullptr;
  T* Tool = nullptr;
  TBitmapOperationFrame* Frame = nullptr;
  int Closes = 0;
  EditorFrameScene() {
    RegisterImageEditorFrames();
    Editor.Assign(Drawing());
    auto* Layout = new QHBoxLayout(&Host);
    Layout->setContentsMargins(0, 0, 0, 0);
    View = new TZtImageView(&Host);
    View->setObjectName("ImageView");
    View->setFixedSize(260, 170);
    View->SetZoom(1);
    View->OnGetImageSize = [this](int& W, int& H) { Editor.ImageSize(W, H); };
    View->OnPaintCanvas = [this](TZtCanvas& C, const TRect& S, const TRect& D) { Editor.Paint(C, S, D); };
    Layout->addWidget(View);
    Tool = &Editor.template StartOperation<T>();
    View->SetEditor(Tool);
    Frame = dynamic_cast<TBitmapOperationFrame*>(Tool->OperationFrame(&Host));
    if (Frame != nullptr) {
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
    QMouseEvent Event(QEvent::MouseMove, QPointF(P), View->viewport()->mapToGlobal(QPointF(P)), Qt::NoButton, Buttons,
                      {});
    QApplication::sendEvent(View->viewport(), &Event);
  }
  void Press(double X, double Y) { QTest::mousePress(View->viewport(), Qt::LeftButton, {}, At(X, Y)); }
  void Release(double X, double Y) { QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, At(X, Y)); }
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
  for (QLabel* Value : Frame->Values)
    EXPECT_EQ(LabelText(Value), "0 px");
  ShowWidget(S.Host);
  // From the bottom right to the top left; while the button is held the frame shows the band.
  S.Press(70, 40);
  S.Move(45, 25);
  S.Move(20, 10);
  const QStringList Dragging{"20 px", "10 px", "70 px", "40 px", "50 px", "30 px", "20 px", "10 px"};
  for (int I = 0; I < 8; ++I)
    EXPECT_EQ(LabelText(Frame->Values[size_t(I)]), Dragging[I]) << I;
  S.Release(20, 10);
  EXPECT_EQ(S.Editor.SelectionRect(), (TRect{20, 10, 70, 40}));
  S.Move(90, 45, Qt::NoButton);
  EXPECT_EQ(LabelText(Frame->Values[6]), "90 px");
  EXPECT_EQ(LabelText(Frame->Values[7]), "45 px");
  const QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_selection_frame");
  // The outline: white and black dots along the top edge, the paper inside and outside it.
  const QPoint TopLeft = S.InHost(20, 10), BottomRight = S.InHost(70, 40);
  const QRect TopEdge(TopLeft.x() + 4, TopLeft.y(), BottomRight.x() - TopLeft.x() - 8, 1);
  EXPECT_GT(CountPixelsNear(Shot, TopEdge, Qt::white), 10);
  EXPECT_GT(CountPixelsNear(Shot, TopEdge, Qt::black), 10);
  EXPECT_TRUE(PixelNear(Shot, S.InHost(80, 5), EditorPaper));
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
  QTest::keyClick(Box, Qt::Key_Home);
  QTest::keyClick(Box, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(Box, "80");
  QTest::keyClick(Box, Qt::Key_Return);
  EXPECT_EQ(S.Tool->Rect(), (TRect{60, 10, 80, 35}));
  EXPECT_EQ(Frame->Edges[0]->ValueI(), 60);
  EXPECT_EQ(Frame->Edges[2]->ValueI(), 80);
  const QImage Shot = ShowWidget(S.Host);
  SaveScreen(Shot, "image_editor_crop_frame");
  // The handles: the top-left one drawn black with a white edge at the rectangle's corner.
  EXPECT_GT(CountPixelsNear(Shot, QRect(S.InHost(60, 10) - QPoint(3, 3), QSize(7, 7)), Qt::black), 10);
  S.View->setFocus();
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
  int Top = B.Height(), Bottom = -1, Count = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) {
      const TColor C = B.PixelColor(X, Y);
      if (RedOf(C) < 160 && BlueOf(C) < 100) {
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
        ++Count;
      }
    }
  ASSERT_GT(Count, 50);
  EXPECT_LE(Bottom - Top, 4);
  SaveScreen(ShowWidget(S.Host), "image_editor_straightened");
}

TEST(ImageEditorFrames, AToolOutlivingItsViewerEndsSafely) {
  TTempFileManagerScope Scope;
  TBitmapEditor Editor;
  Editor.Assign(Drawing());
  auto& Tool = Editor.StartOperation<TBitmapCrop>();
  {
    TZtImageView View;
    View.SetEditor(&Tool);
    EXPECT_EQ(Tool.View(), &View);
  }
  EXPECT_EQ(Tool.View(), nullptr);
  Tool.CancelOperation();
  EXPECT_EQ(Editor.Operation(), nullptr);
}

} // namespace
