#include "controls/ui/ZtMinibar.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>
#include <QMenu>
#include <QTimer>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "controls/ui/ZtControls.h"
#include "controls/ui/ZtImageList.h"
#include "foundation/TestSupport.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::OnScreen;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

QPixmap MinibarSwatch(const QColor& colour) {
  QPixmap p(16, 16);
  p.fill(colour);
  return p;
}

// A control that offers red, green and blue actions (blue after a group break) to its popup.
class TMinibarHostControl : public TZtCustomControl {
public:
  using TZtCustomControl::TZtCustomControl;
  QSize sizeHint() const override { return QSize(240, 140); }
  std::vector<std::string> Runs;
  bool OnlyBreaks = false;
  bool DisabledGreen = false;

protected:
  void DoCollectContextActions(TZtContextActions& actions, TZtContextPopupOptions&,
                               bool&) override {
    if (OnlyBreaks) {
      actions.AddGroupBreak();
      actions.AddWraparound();
      return;
    }
    actions.Add("Red", 0, [this](TObject*) { Runs.push_back("red"); });
    actions.Add("Green", 1, DisabledGreen ? TZtNotifyEvent() : [this](TObject*) {
      Runs.push_back("green");
    });
    actions.AddGroupBreak();
    actions.Add("Blue", 2, [this](TObject*) { Runs.push_back("blue"); });
  }
  void Paint(QPainter& canvas) override { canvas.fillRect(rect(), Qt::white); }
};

struct MinibarHost {
  QWidget window;
  TMinibarHostControl* control;
  TZtImageList images;
  std::unique_ptr<TZtMinibar> minibar;
  MinibarHost() {
    auto* layout = new QVBoxLayout(&window);
    control = new TMinibarHostControl(&window);
    layout->addWidget(control);
    images.Add(MinibarSwatch(QColor(255, 0, 0)));
    images.Add(MinibarSwatch(QColor(0, 160, 0)));
    images.Add(MinibarSwatch(QColor(0, 0, 255)));
    minibar = std::make_unique<TZtMinibar>(&window);
    minibar->SetImageList(&images);
    control->SetContextPopup(minibar.get());
    ShowWidget(window);
  }
  ~MinibarHost() {
    minibar.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The bar for the control at a point of the window, in the timed style (no menu, no fading).
  TZtMinibarPopup* PopupAt(QPoint local) {
    minibar->SetContextControl(control);
    const QPoint p = window.mapToGlobal(local);
    minibar->Popup(p.x(), p.y(), TimedContextPopupStyle);
    return minibar->Form();
  }
  static void Settle() {
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST(MinibarWindow, ShowsTheCollectedButtonsBesideTheCursor) {
  MinibarHost host;
  TZtMinibarPopup* bar = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, bar);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(QSize(3 + 25 + 25 + 4 + 25 + 3, 29), bar->size());
  // Just above the cursor: y - height - InsideDistance div 2.
  const QPoint cursor = host.window.mapToGlobal(QPoint(30, 100));
  EXPECT_EQ(QPoint(cursor.x(), cursor.y() - 29 - 10), bar->pos());
  EXPECT_TRUE(TZtMinibarBar::Tracking());
  EXPECT_EQ(bar, TZtMinibarBar::HookHolder());

  const QImage image = ShowWidget(*bar, bar->size());
  SaveScreen(image, "minibar");
  // Each button's image in the middle of its 25-pixel cell.
  EXPECT_TRUE(PixelNear(image, QPoint(15, 14), QColor(255, 0, 0), 40));
  EXPECT_TRUE(PixelNear(image, QPoint(40, 14), QColor(0, 160, 0), 40));
  EXPECT_TRUE(PixelNear(image, QPoint(69, 14), QColor(0, 0, 255), 40));
  // The group break is no button: no image pixels there.
  EXPECT_EQ(0, CountPixelsNear(image, QRect(53, 4, 4, 20), QColor(0, 0, 255), 40));
}

TEST(MinibarWindow, AClickRunsTheButtonAndClosesTheBar) {
  MinibarHost host;
  TZtMinibarPopup* bar = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, bar);
  TZtMinibarButtonInfo* button = bar->ButtonAt(15, 14);
  ASSERT_NE(nullptr, button);
  QTest::mouseMove(bar, QPoint(15, 14));
  // A busy X server moves the pointer late, and the bar hears of it later still: a click counts
  // only on the button the bar has seen the pointer on, so wait for that, not for the pointer.
  if (OnScreen()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->Hot(); }, 10000));
  }
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(15, 14));
  EXPECT_EQ(std::vector<std::string>{"red"}, host.control->Runs);
  EXPECT_EQ(nullptr, host.minibar->Form());
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  // The run-time button outlives the window.
  EXPECT_EQ(4, host.minibar->InternalButtons().Count());
  MinibarHost::Settle();
}

TEST(MinibarWindow, AClickOnADisabledButtonLeavesTheBarOpen) {
  MinibarHost host;
  host.control->DisabledGreen = true;
  TZtMinibarPopup* bar = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, bar);
  TZtMinibarButtonInfo* button = bar->ButtonAt(40, 14);
  ASSERT_NE(nullptr, button);
  QTest::mouseMove(bar, QPoint(40, 14));
  // A busy X server moves the pointer late, and the bar hears of it later still: a click counts
  // only on the button the bar has seen the pointer on, so wait for that, not for the pointer.
  if (OnScreen()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->Hot(); }, 10000));
  }
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, 14));
  EXPECT_TRUE(host.control->Runs.empty());
  EXPECT_EQ(bar, host.minibar->Form());
  EXPECT_TRUE(bar->isVisible());
  host.minibar->CloseForm();
  MinibarHost::Settle();
}

TEST(MinibarWindow, HintsNameTheButtons) {
  MinibarHost host;
  TZtMinibarPopup* bar = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, bar);
  QHelpEvent onGreen(QEvent::ToolTip, QPoint(40, 14), bar->mapToGlobal(QPoint(40, 14)));
  QCoreApplication::sendEvent(bar, &onGreen);
  EXPECT_EQ("Green", QToolTip::text().toStdString());
  QHelpEvent onBreak(QEvent::ToolTip, QPoint(55, 14), bar->mapToGlobal(QPoint(55, 14)));
  QCoreApplication::sendEvent(bar, &onBreak);
  QTest::qWait(500); // the tip fades out
  EXPECT_FALSE(QToolTip::isVisible());
  host.minibar->CloseForm();
  MinibarHost::Settle();
}

TEST(MinibarWindow, OnlyBreakItemsShowNoBar) {
  MinibarHost host;
  host.control->OnlyBreaks = true;
  EXPECT_EQ(nullptr, host.PopupAt(QPoint(30, 100)));
  EXPECT_FALSE(TZtMinibarBar::Tracking());
}

TEST(MinibarWindow, ASecondPopupKeepsTheControlsActions) {
  MinibarHost host;
  TZtMinibarPopup* first = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, first);
  // The control asks again while the first bar is open.
  const QPoint p = host.window.mapToGlobal(QPoint(60, 100));
  host.minibar->Popup(p.x(), p.y(), TimedContextPopupStyle);
  TZtMinibarPopup* second = host.minibar->Form();
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(4, host.minibar->InternalButtons().Count());
  EXPECT_EQ(host.control, dynamic_cast<TMinibarHostControl*>(host.minibar->ContextControl()));
  EXPECT_TRUE(TZtMinibarBar::Tracking());
  EXPECT_EQ(second, TZtMinibarBar::HookHolder());
  host.minibar->CloseForm();
  MinibarHost::Settle();
}

TEST(MinibarWindow, AnotherMinibarCannotTakeTheMouseHook) {
  MinibarHost host;
  TZtMinibarPopup* bar = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, bar);
  TZtMinibar other(&host.window);
  TZtMinibarPopup stranger(&other, &host.window);
  ExpectMessage("TZtMinibarPopup.HookMouse - Mouse already hooked to other MinibarPopup",
                [&] { stranger.HookMouse(); });
  EXPECT_EQ(bar, TZtMinibarBar::HookHolder());
  host.minibar->CloseForm();
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  EXPECT_EQ(nullptr, TZtMinibarBar::HookHolder());
  stranger.StartTracking(); // free again
  EXPECT_EQ(&stranger, TZtMinibarBar::HookHolder());
  stranger.StopTracking();
  MinibarHost::Settle();
}

TEST(MinibarWindow, ResizingTheOwnerClosesTheBar) {
  MinibarHost host;
  ASSERT_NE(nullptr, host.PopupAt(QPoint(30, 100)));
  host.window.resize(host.window.size() + QSize(40, 20));
  // The resize reaches the owner through the X server: wait for the bar to close, not for a time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.minibar->Form() == nullptr; }, 10000));
  EXPECT_FALSE(TZtMinibarBar::Tracking());
  MinibarHost::Settle();
}

TEST(MinibarWindow, HideKeepsTheBarOnlyUnderTheCursor) {
  MinibarHost host;
  TZtMinibarPopup* bar = host.PopupAt(QPoint(30, 100));
  ASSERT_NE(nullptr, bar);
  QCursor::setPos(bar->mapToGlobal(QPoint(10, 10)));
  QTest::qWait(20);
  if (QCursor::pos() == bar->mapToGlobal(QPoint(10, 10))) {
    host.minibar->Hide();
    EXPECT_EQ(bar, host.minibar->Form());
  }
  QCursor::setPos(bar->mapToGlobal(QPoint(200, 200)));
  QTest::qWait(20);
  host.minibar->Hide();
  EXPECT_EQ(nullptr, host.minibar->Form());
  MinibarHost::Settle();
}

TEST(MinibarWindow, SitsAboveThePopupMenuOpenedWithIt) {
  MinibarHost host;
  QMenu menu;
  menu.addAction("Properties");
  menu.addAction("Delete");
  host.control->SetPopupMenu(&menu);
  QRect barGeometry, menuGeometry;
  bool barVisible = false;
  // The menu blocks until it closes; look while it is open.
  QTimer::singleShot(300, [&] {
    if (TZtMinibarPopup* bar = host.minibar->Form()) {
      barGeometry = bar->frameGeometry();
      barVisible = bar->isVisible();
    }
    menuGeometry = menu.geometry();
    menu.close();
  });
  QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(40, 100),
                            host.control->mapToGlobal(QPoint(40, 100)));
  QCoreApplication::sendEvent(host.control, &request);
  ASSERT_TRUE(barVisible);
  // The menu opened downward and to the right: the bar 4 pixels above it, left edges aligned.
  EXPECT_EQ(menuGeometry.left(), barGeometry.left());
  EXPECT_EQ(menuGeometry.top() - 4, barGeometry.bottom() + 1);
  host.minibar->CloseForm();
  MinibarHost::Settle();
}

} // namespace
} // namespace hulvane
