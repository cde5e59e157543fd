/*
 * Drives a real group box in a small host frame with synthetic mouse events and checks its state,
 * its height and the pixels it draws. Each test builds the frame, usually shows it, then clicks or
 * sets the state and reads the result back. Collapse states live in a store outside the widgets,
 * so they outlast a frame and would leak between tests; the fixture therefore empties that store
 * before and after each one.
 */
#include "controls/ui/ZtGroupBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// A frame holding one group box; it counts the presses that reach it.
struct TGroupHostFrame : QWidget {
  explicit TGroupHostFrame(const char* Name) {
    setObjectName(Name);
    // Set before the group is created below, so the property is already on the parent when the
    // group's constructor runs.
    setProperty("ztGroupBoxOwner", true);
    Group = new TZtGroupBox(this);
    Group->setObjectName("GroupBox1");
    Group->SetCaption("Dimensions");
    QFont F = Group->font();
    F.setPixelSize(11); // an 8-point font at 96 dots per inch
    Group->setFont(F);
    Group->setGeometry(8, 8, 200, 100);
    Inner = new QLabel("Length", Group);
    Inner->setGeometry(20, 40, 60, 16);
  }
  void mousePressEvent(QMouseEvent*) override { ++Presses; }
  // Both children are owned by their Qt parents, so the frame never deletes them itself.
  TZtGroupBox* Group;
  QLabel* Inner;
  int Presses = 0;
};

class GroupBoxQtTest : public ::testing::Test {
protected:
  void SetUp() override { GroupBoxFormStates().Clear(); }
  void TearDown() override { GroupBoxFormStates().Clear(); }
};

TEST_F(GroupBoxQtTest, CollapsesToItsCaptionAndExpandsToTheSameHeight) {
  TGroupHostFrame Frame("FrameA");
  const QImage Expanded = ShowWidget(Frame, QSize(216, 116));
  SaveScreen(Expanded, "group_box_expanded");
  EXPECT_EQ(Frame.Group->FontHeight(), -11);
  // The caption strip is drawn as a button across the top, with text in it.
  const TZtGroupBoxGeometry G = Frame.Group->Geometry();
  // The strip's rectangle is in the group's coordinates, while the image shows the whole frame, so
  // it is shifted by the group's position of (8, 8).
  const QRect Text(Frame.Group->mapTo(&Frame, QPoint(G.TextRect.Left, G.TextRect.Top)),
                   QSize(G.TextRect.Width(), G.TextRect.Height()));
  EXPECT_GT(CountPixelsNear(Expanded, Text, QColor(0, 0, 0), 100), 10);

  QTest::mouseClick(Frame.Group, Qt::LeftButton, {}, QPoint(100, 8));
  EXPECT_EQ(Frame.Group->State(), gsCollapsed);
  EXPECT_EQ(Frame.Group->height(), 24);
  EXPECT_FALSE(Frame.Inner->isVisible());
  const QImage Collapsed = ShowWidget(Frame, QSize(216, 116));
  SaveScreen(Collapsed, "group_box_collapsed");
  // Below the collapsed group only the frame's background shows.
  const QColor Background = Frame.palette().color(QPalette::Window);
  // The collapsed group ends at y = 8 + 24 = 32, so the sampled area, starting at y = 40, lies
  // wholly below it but inside the space it filled when expanded.
  EXPECT_EQ(CountPixelsNear(Collapsed, QRect(20, 40, 150, 50), Background, 4), 150 * 50);

  Frame.Group->SetBorder(2);
  // The border counts at top and bottom: 24 + 2 * 2 = 28.
  EXPECT_EQ(Frame.Group->height(), 28);
  // A negative border is ignored and the earlier value stays.
  Frame.Group->SetBorder(-1);
  EXPECT_EQ(Frame.Group->Border(), 2);
  Frame.Group->SetState(gsExpanded);
  // The expanded height is remembered apart from the border: changing the border while collapsed
  // does not alter the 100.
  EXPECT_EQ(Frame.Group->height(), 100);
  EXPECT_TRUE(Frame.Inner->isVisible());
}

TEST_F(GroupBoxQtTest, APressOnTheStripReleasedOutsideStillToggles) {
  TGroupHostFrame Frame("FrameA");
  ShowWidget(Frame, QSize(216, 116));
  int Changing = 0, Change = 0;
  Frame.Group->OnChanging = [&](TZtGroupBox* G) {
    // OnChanging runs before the state flips, so it still sees the old one.
    EXPECT_EQ(G->State(), gsExpanded);
    ++Changing;
  };
  Frame.Group->OnChange = [&](TZtGroupBox*) { ++Change; };
  QTest::mousePress(Frame.Group, Qt::LeftButton, {}, QPoint(100, 8));
  EXPECT_TRUE(Frame.Group->ButtonDown());
  QTest::mouseRelease(Frame.Group, Qt::LeftButton, {}, QPoint(150, 90));
  EXPECT_EQ(Frame.Group->State(), gsCollapsed);
  EXPECT_EQ(Changing, 1);
  EXPECT_EQ(Change, 1);
}

TEST_F(GroupBoxQtTest, PressesOutsideTheStripReachTheFrameBeneath) {
  TGroupHostFrame Frame("FrameA");
  ShowWidget(Frame, QSize(216, 116));
  QTest::mouseClick(Frame.Group, Qt::LeftButton, {}, QPoint(150, 80));
  QTest::mouseClick(Frame.Group, Qt::LeftButton, {}, QPoint(2, 50)); // the frame line
  EXPECT_EQ(Frame.Presses, 2);
  EXPECT_EQ(Frame.Group->State(), gsExpanded);
}

TEST_F(GroupBoxQtTest, EqualGroupNamesOfDifferentFramesKeepSeparateStates) {
  {
    TGroupHostFrame A("FrameA");
    ShowWidget(A, QSize(216, 116));
    A.Group->SetState(gsCollapsed);
  }
  TGroupHostFrame B("FrameB");
  ShowWidget(B, QSize(216, 116));
  EXPECT_EQ(B.Group->State(), gsExpanded);
  // The same frame built again shows its group as the user left it.
  TGroupHostFrame A2("FrameA");
  ShowWidget(A2, QSize(216, 116));
  EXPECT_EQ(A2.Group->State(), gsCollapsed);
  EXPECT_EQ(A2.Group->height(), 24);
}

TEST_F(GroupBoxQtTest, DisablingReachesTheChildren) {
  TGroupHostFrame Frame("FrameA");
  Frame.Group->setEnabled(false);
  EXPECT_FALSE(Frame.Inner->isEnabled());
}

} // namespace
} // namespace hulvane
