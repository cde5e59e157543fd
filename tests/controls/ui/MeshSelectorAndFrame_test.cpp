#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtFrame.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::SaveScreen;
using testing::ShowWidget;

bool IsDark(QRgb Pixel) { return qRed(Pixel) < 80 && qGreen(Pixel) < 80 && qBlue(Pixel) < 80; }

TEST(MeshEditSelectorWindow, DrawsTheGridWithTheSelectedLineThickAndReportsClicks) {
  TMeshEditSelector Selector;
  Selector.SetGridView(svU);
  Selector.SetGridUSelected(1);
  Selector.SetGridUSelected(4); // beyond the lines: ignored
  std::vector<std::string> Reported;
  Selector.OnMeshSelect = [&](TMeshEditSelector*, TMeshEditSelectorView View, int Grid, int Insert) {
    Reported.push_back(std::to_string(View) + ":" + std::to_string(Grid) + "/" + std::to_string(Insert));
  };
  const QImage Image = ShowWidget(Selector);
  SaveScreen(Image, "MeshEditSelector");
  ASSERT_EQ(Image.size(), QSize(80, 80));
  EXPECT_EQ(Selector.GridUSelected(), 1);
  // U lines at 20, 33, 46 and 60; the selected one three pixels wide; white between.
  for (int X : {20, 33, 46, 60}) EXPECT_TRUE(IsDark(Image.pixel(X, 40))) << X;
  EXPECT_TRUE(IsDark(Image.pixel(32, 40)));
  EXPECT_TRUE(IsDark(Image.pixel(34, 40)));
  EXPECT_FALSE(IsDark(Image.pixel(21, 40)));
  EXPECT_FALSE(IsDark(Image.pixel(40, 40)));
  EXPECT_FALSE(IsDark(Image.pixel(40, 10))); // outside the grid

  QTest::mouseClick(&Selector, Qt::LeftButton, {}, QPoint(5, 40));
  Selector.SetGridView(svUV);
  QTest::mouseClick(&Selector, Qt::LeftButton, {}, QPoint(40, 40)); // the UV view selects nothing
  Selector.SetGridView(svU);
  Selector.SetGridUCount(1);
  QTest::mouseClick(&Selector, Qt::LeftButton, {}, QPoint(40, 40)); // one line: nothing to measure
  EXPECT_EQ(Reported, std::vector<std::string>{"1:0/1"});

  // The V view on a taller mesh, disabled: grey lines, the bottom one selected.
  Selector.SetGridView(svV);
  Selector.SetGridVCount(5);
  Selector.setEnabled(false);
  QTest::qWait(50);
  const QImage VView = Selector.grab().toImage();
  SaveScreen(VView, "MeshEditSelectorVDisabled");
  EXPECT_FALSE(IsDark(VView.pixel(40, 59)));
  EXPECT_NE(VView.pixel(40, 59), qRgb(255, 255, 255));
}

// A frame with a column of labelled fields taller than the frame.
class TTallFrame : public TZtFrame {
public:
  TTallFrame() {
    auto* Column = new QVBoxLayout(this);
    for (int I = 0; I < 12; ++I) {
      auto* Edit = new QLineEdit(QString("Value %1").arg(I), this);
      Edit->setFixedHeight(30);
      Column->addWidget(new QLabel(QString("Field %1").arg(I), this));
      Column->addWidget(Edit);
    }
    Column->addStretch();
  }
};

TEST(ZtFrameWindow, ShowsTheBarOnTheRightAndScrollsByDraggingTheContent) {
  TTallFrame Frame;
  const QImage Image = ShowWidget(Frame);
  SaveScreen(Image, "ZtFrame");
  ASSERT_EQ(Image.size(), QSize(320, 240));
  EXPECT_GT(Frame.vRange(), 400);
  EXPECT_EQ(Frame.vPosition(), 0);
  // The bar: the thumb (button face) at the top, the workspace colour below it.
  const QColor Face = Frame.palette().color(QPalette::Button);
  const QColor Workspace = Frame.palette().color(QPalette::Mid);
  EXPECT_EQ(Image.pixel(316, 5), Face.rgb());
  EXPECT_EQ(Image.pixel(316, 235), Workspace.rgb());
  EXPECT_EQ(Image.pixel(313, 5), Workspace.rgb()); // the bar's left column
  QWidget* First = Frame.findChild<QLabel*>();
  const int FirstTop = First->y();

  // Drag the content up by 50 pixels on a free spot of the frame.
  QTest::mousePress(&Frame, Qt::LeftButton, {}, QPoint(312, 150));
  EXPECT_EQ(Frame.cursor().shape(), Qt::ClosedHandCursor);
  QMouseEvent Move(QEvent::MouseMove, QPointF(312, 100), Frame.mapToGlobal(QPointF(312, 100)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Frame, &Move);
  QTest::mouseRelease(&Frame, Qt::LeftButton, {}, QPoint(312, 100));
  EXPECT_EQ(Frame.vPosition(), 50);
  EXPECT_EQ(First->y(), FirstTop - 50);
  EXPECT_EQ(Frame.cursor().shape(), Qt::OpenHandCursor);
  QTest::qWait(50);
  const QImage Scrolled = Frame.grab().toImage();
  SaveScreen(Scrolled, "ZtFrameScrolled");
  EXPECT_EQ(Scrolled.pixel(316, 2), Workspace.rgb()); // the thumb moved down

  // A resize to the content's full height brings the position back to the top.
  Frame.resize(320, Frame.vRange() + 10);
  QTest::qWait(50);
  EXPECT_EQ(Frame.vPosition(), 0);
  EXPECT_EQ(First->y(), FirstTop);
}

TEST(ZtFrameWindow, DestroyingTheFrameTellsTheLinkedObjects) {
  TObject Hull, Deck;
  int Told = 0;
  {
    TZtFrame Frame;
    Frame.Attach(&Hull, [&](TZtFrameBase*) { ++Told; });
    Frame.Attach(&Deck, [&](TZtFrameBase*) { ++Told; });
  }
  EXPECT_EQ(Told, 2);
}

} // namespace
} // namespace hulvane
