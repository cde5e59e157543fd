/*
 * Sends Qt events to the base controls and checks where each one ends up: in an interaction, in
 * the control's own handler, in an event or with the parent. A control with an interaction gives
 * it the input; without one the control's own methods run. A context menu request goes to the
 * context popup, if the control has one and it is enabled, with the popup menu beside it. The
 * scrolling control keeps its two controllers and Qt's own scroll bars in step. Several tests
 * destroy one side of a link early, and the other side must then answer null.
 */
#include "controls/ui/ZtControls.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

// A control that records its own handling of input.
class TRecordingControl : public TZtCustomControl {
public:
  using TZtCustomControl::TZtCustomControl;
  QSize sizeHint() const override { return QSize(120, 60); }
  std::vector<std::string> Own;
  int Completed = 0;

protected:
  void MouseDown(TMouseButton, TShiftState shift, int x, int y) override {
    Own.push_back("down " + std::to_string(x) + "," + std::to_string(y) +
                  (shift.Contains(ssCtrl) ? " ctrl" : ""));
  }
  void KeyDown(uint16_t& key, TShiftState) override { Own.push_back("key " + std::to_string(key)); }
  void KeyPress(char32_t& key) override { Own.push_back(std::string("char ") + char(key)); }
  void ConstructionCompleted() override { ++Completed; }
  void Paint(QPainter& canvas) override { canvas.fillRect(rect(), QColor(0, 128, 0)); }
};

class TRecordingInteraction : public TZtControlInteraction {
public:
  std::vector<std::string> Log;
  // Set to false, it passes the wheel on to the method for its direction.
  bool HandleWheel = true;
  void MouseDown(IZtControl* sender, TMouseButton button, TShiftState, int x, int y) override {
    Log.push_back(Name(sender) + " down " + std::to_string(button) + " " + std::to_string(x) +
                  "," + std::to_string(y));
  }
  void KeyDown(IZtControl* sender, uint16_t& key, TShiftState) override {
    Log.push_back(Name(sender) + " key " + std::to_string(key));
    if (key == 'X') key = 0; // swallowed: no character follows
  }
  void KeyPress(IZtControl* sender, char32_t& key) override {
    Log.push_back(Name(sender) + " char " + char(key));
  }
  void MouseWheel(IZtControl* sender, TShiftState, int delta, TPoint, bool& handled) override {
    Log.push_back(Name(sender) + " wheel " + std::to_string(delta));
    handled = HandleWheel;
  }
  // Handles every wheel-down that gets here. There is no matching override for wheel up, so an
  // upward turn that MouseWheel refuses stays unhandled.
  void MouseWheelDown(IZtControl* sender, TShiftState, TPoint, bool& handled) override {
    Log.push_back(Name(sender) + " wheel down");
    handled = true;
  }
  static std::string Name(IZtControl* c) {
    // A cast across the class: the interface is no QWidget, but the controls behind it are, and
    // their object names tell them apart.
    return dynamic_cast<QWidget*>(c)->objectName().toStdString();
  }
};

// A window with two recording controls.
struct TwoControls {
  QWidget window;
  TRecordingControl* a;
  TRecordingControl* b;
  TwoControls() {
    auto* layout = new QVBoxLayout(&window);
    a = new TRecordingControl(&window);
    b = new TRecordingControl(&window);
    a->setObjectName("a");
    b->setObjectName("b");
    layout->addWidget(a);
    layout->addWidget(b);
  }
};

TEST(ZtCustomControl, AnInteractionTakesTheInputOfItsControlsUntilItGoes) {
  TwoControls w;
  testing::ShowWidget(w.window);
  auto interaction = std::make_unique<TRecordingInteraction>();
  w.a->SetInteractor(interaction.get());
  w.b->SetInteractor(interaction.get());
  QTest::mouseClick(w.a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
  QTest::mouseClick(w.b, Qt::RightButton, Qt::NoModifier, QPoint(3, 4));
  w.a->setFocus();
  QTest::keyClick(w.a, Qt::Key_Q);
  QTest::keyClick(w.a, Qt::Key_X);
  // Q gives key 81 and then its character; X gives only key 88, because the interaction set the
  // key to 0.
  EXPECT_EQ(interaction->Log, (std::vector<std::string>{"a down 0 5,7", "b down 1 3,4", "a key 81",
                                                        "a char q", "a key 88"}));
  EXPECT_TRUE(w.a->Own.empty());
  EXPECT_TRUE(w.b->Own.empty());

  // The interaction goes without being detached first, so both controls must drop their pointers
  // or the next click would use a dead object.
  interaction.reset();
  EXPECT_EQ(w.a->Interactor(), nullptr);
  EXPECT_EQ(w.b->Interactor(), nullptr);
  QTest::mouseClick(w.a, Qt::LeftButton, Qt::ControlModifier, QPoint(9, 9));
  QTest::mouseClick(w.b, Qt::LeftButton, Qt::NoModifier, QPoint(1, 2));
  QTest::keyClick(w.a, Qt::Key_Q);
  EXPECT_EQ(w.a->Own, (std::vector<std::string>{"down 9,9 ctrl", "key 81", "char q"}));
  EXPECT_EQ(w.b->Own, (std::vector<std::string>{"down 1,2"}));
}

TEST(ZtCustomControl, AnUnhandledWheelGoesToTheDirectionAndThenTheParent) {
  TwoControls w;
  testing::ShowWidget(w.window);
  TRecordingInteraction interaction;
  w.a->SetInteractor(&interaction);
  // Sends one wheel notch, 120 up or -120 down, and returns whether it was taken. The window is a
  // plain QWidget that ignores the wheel, so a refusal by the control leaves the event unaccepted.
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(5, 5), w.a->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.a, &e);
    return e.isAccepted();
  };
  EXPECT_TRUE(wheel(-120));
  interaction.HandleWheel = false;
  EXPECT_TRUE(wheel(-120)) << "the interaction's wheel-down handles it";
  EXPECT_FALSE(wheel(120)) << "nobody handles wheel up: the parent may";
  // The first turn is handled at once and logs one line. The second is refused by MouseWheel and
  // goes on to MouseWheelDown, so it logs two. The third finds nobody for wheel up and logs one.
  EXPECT_EQ(interaction.Log, (std::vector<std::string>{"a wheel -120", "a wheel -120",
                                                       "a wheel down", "a wheel 120"}));
  w.a->SetInteractor(nullptr);
  int events = 0;
  w.a->OnMouseWheelUp = [&](IZtControl*, TShiftState, TPoint, bool& handled) {
    ++events;
    handled = true;
  };
  EXPECT_TRUE(wheel(120));
  EXPECT_EQ(events, 1);
}

TEST(ZtCustomControl, EnterAndLeaveFireTheirEventsAndTheFirstShowingCompletesOnce) {
  TRecordingControl control;
  std::vector<std::string> events;
  control.OnMouseEnter = [&](IZtControl* sender) {
    EXPECT_EQ(sender, &control);
    events.push_back("enter");
  };
  control.OnMouseLeave = [&](IZtControl*) { events.push_back("leave"); };
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&control, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&control, &leave);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));

  // Events alone do not complete the construction; the first showing does, and the second show()
  // must not do it again.
  EXPECT_EQ(control.Completed, 0);
  const QImage image = testing::ShowWidget(control);
  control.hide();
  control.show();
  EXPECT_EQ(control.Completed, 1);
  EXPECT_TRUE(testing::PixelNear(image, QPoint(60, 30), QColor(0, 128, 0), 2)) << "Paint draws the client";
}

// A context popup that records what it was asked.
class TRecordingPopup : public TZtContextPopup {
public:
  using TZtContextPopup::Popup;
  // Notes the control and the menu during the call, as later calls may change them, and collects
  // the control's actions at the moment of showing, without opening a window.
  void Popup(int32_t x, int32_t y, const TZtContextPopupStyle& style) override {
    Shown.push_back(QPoint(x, y));
    Style = style;
    Control = ContextControl();
    Menu = ActivePopup();
    if (ContextControl()) {
      bool exclusive = false;
      ContextControl()->CollectContextActions(Actions, Options, exclusive);
    }
  }
  void Hide() override { ++Hides; }
  std::vector<QPoint> Shown;
  TZtContextPopupStyle Style;
  IZtContextControl* Control = nullptr;
  IZtPopupMenu* Menu = nullptr;
  TZtContextActions Actions;
  TZtContextPopupOptions Options;
  int Hides = 0;
};

// Takes a client point and adds the screen point the event also needs. sendEvent returns only when
// the control is done with the request, so the callers can check the result at once.
void RequestContextMenu(QWidget* control, QContextMenuEvent::Reason reason, QPoint at) {
  QContextMenuEvent event(reason, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &event);
}

TEST(ZtCustomControl, TheContextMenuRequestShowsTheContextPopupWithTheControlsActions) {
  TRecordingControl control;
  control.move(150, 120); // away from the screen's origin, where (-1, -1) would be the screen's
  testing::ShowWidget(control);
  auto popup = std::make_unique<TRecordingPopup>();
  control.SetContextPopup(popup.get());
  control.OnCollectContextActions = [](IZtContextControl*, TZtContextActions& actions,
                                       TZtContextPopupOptions&, bool&) { actions.Add("Fair", nullptr); };
  RequestContextMenu(&control, QContextMenuEvent::Mouse, QPoint(10, 12));
  ASSERT_EQ(popup->Shown.size(), 1u);
  EXPECT_EQ(popup->Shown[0], control.mapToGlobal(QPoint(10, 12)));
  EXPECT_EQ(popup->Style, DefaultContextPopupStyle);
  EXPECT_EQ(popup->Control, &control);
  EXPECT_EQ(popup->Menu, nullptr);
  ASSERT_EQ(popup->Actions.Count(), 1);
  EXPECT_EQ(popup->Actions.First()->Caption(), "Fair");
  EXPECT_EQ(popup->Hides, 0) << "without a popup menu the popup stays open";

  // By keyboard: the screen point of client (-1, -1).
  RequestContextMenu(&control, QContextMenuEvent::Keyboard, QPoint(30, 30));
  // The event's own (30, 30) is ignored here. For a client area that starts at (150, 120) the
  // expected point is (149, 119).
  EXPECT_EQ(popup->Shown.back(), control.mapToGlobal(QPoint(-1, -1)));

  // With a popup menu: the popup is shown beside it, and hidden once the menu closes.
  QMenu menu;
  menu.addAction("Properties");
  control.SetPopupMenu(&menu);
  // Started before the request, which does not return while the menu is open; without the timer
  // the test would hang there.
  QTimer::singleShot(200, &menu, [&] { menu.close(); });
  RequestContextMenu(&control, QContextMenuEvent::Mouse, QPoint(20, 5));
  EXPECT_EQ(popup->Hides, 1);
  ASSERT_NE(popup->Menu, nullptr);
  EXPECT_EQ(dynamic_cast<TZtQtPopupMenu*>(popup->Menu)->Menu(), &menu);

  // ShowContextPopup uses the given style at the cursor.
  control.ShowContextPopup(FadingContextPopupStyle);
  EXPECT_EQ(popup->Style, FadingContextPopupStyle);
  EXPECT_EQ(popup->Shown.back(), QCursor::pos());

  // A popup that goes leaves the control with its ordinary popup menu.
  popup.reset();
  EXPECT_EQ(control.ContextPopup(), nullptr);
  bool menuShown = false;
  // Visibility is read inside the timer, because the menu is closed again by the time the request
  // returns.
  QTimer::singleShot(200, &menu, [&] {
    menuShown = menu.isVisible();
    menu.close();
  });
  RequestContextMenu(&control, QContextMenuEvent::Mouse, QPoint(20, 5));
  EXPECT_TRUE(menuShown);
}

TEST(ZtCustomControl, DisabledContextPopupLeavesTheRequestToTheParent) {
  TRecordingControl control;
  TRecordingPopup popup;
  control.SetContextPopup(&popup);
  control.SetEnableContextPopup(false);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(&control, &event);
  EXPECT_TRUE(popup.Shown.empty());
  EXPECT_FALSE(event.isAccepted());
  // The popup was declared after the control and is destroyed before it, so the link is cut first.
  control.SetContextPopup(nullptr);
}

// The popup may outlive the control that last asked for it.
TEST(ZtCustomControl, AControlThatGoesIsForgottenByItsPopup) {
  TRecordingPopup popup;
  QMenu menu;
  auto control = std::make_unique<TRecordingControl>();
  control->SetContextPopup(&popup);
  control->SetPopupMenu(&menu);
  control->ShowContextPopup(DefaultContextPopupStyle);
  EXPECT_EQ(popup.ContextControl(), control.get());
  EXPECT_NE(popup.ActivePopup(), nullptr);
  // The popup still holds the control and its menu after the call. Once the control goes both must
  // be cleared, although the menu itself lives on.
  control.reset();
  EXPECT_EQ(popup.ContextControl(), nullptr);
  EXPECT_EQ(popup.ActivePopup(), nullptr);
}

TEST(ZtGraphicControl, ReportsMouseEnterAndLeave) {
  TZtGraphicControl control;
  std::vector<std::string> events;
  control.OnMouseEnter = [&](TZtGraphicControl* sender) {
    EXPECT_EQ(sender, &control);
    events.push_back("enter");
  };
  control.OnMouseLeave = [&](TZtGraphicControl*) { events.push_back("leave"); };
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&control, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&control, &leave);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
}

TEST(ZtBorderControl, SingleBorderDrawsAClientEdge) {
  TZtBorderControl control;
  EXPECT_EQ(control.BorderStyle(), bsSingle);
  // The exact width does not matter here, only that there is an edge.
  EXPECT_GT(control.frameWidth(), 0);
  control.SetBorderStyle(bsNone);
  EXPECT_EQ(control.frameWidth(), 0);
}

// A scrolling control that paints a row per position and records its scroll events.
class TRows : public TZtScrollControl {
public:
  // Logs each position while scrolling, with v or h for the bar, and "done" with the position when
  // a scroll ends.
  TRows() {
    OnScrolling = [this](IZtControl*, TScrollBarKind bar, int position) {
      Log.push_back((bar == sbVertical ? "v " : "h ") + std::to_string(position));
    };
    OnScrolled = [this](IZtControl*, TScrollBarKind, int position) {
      Log.push_back("done " + std::to_string(position));
    };
  }
  QSize sizeHint() const override { return QSize(200, 150); }
  std::vector<std::string> Log;

protected:
  // Rows are 14 pixels apart and 13 high. The colour depends on row plus position: at position 0
  // the top row is even and cream, and one step down makes it blue.
  void Paint(QPainter& canvas) override {
    canvas.fillRect(viewport()->rect(), Qt::white);
    for (int row = 0; row < 10; ++row)
      canvas.fillRect(QRect(0, row * 14, viewport()->width(), 13),
                      (row + VScrollBar().Position()) % 2 ? QColor(200, 220, 255) : QColor(255, 240, 200));
  }
  // Paint reads the position, so each step must repaint the viewport, where the rows are drawn.
  void DoScrolling(TScrollBarKind bar, int position) override {
    TZtScrollControl::DoScrolling(bar, position);
    viewport()->update();
  }
};

TEST(ZtScrollControl, ItsBarsFollowTheControllersAndReportScrolling) {
  TRows rows;
  rows.VScrollBar().SetMax(100);
  rows.VScrollBar().SetPageSize(10);
  rows.SetScrollBars(ssVertical);
  rows.HScrollBar().SetMax(50);
  rows.HScrollBar().SetPosition(20);
  EXPECT_EQ(rows.HScrollBar().Position(), 0) << "the horizontal bar is not shown";
  EXPECT_EQ(rows.HScrollBar().Max(), 50);

  const QImage image = testing::ShowWidget(rows);
  testing::SaveScreen(image, "scroll_control");
  QScrollBar* v = rows.verticalScrollBar();
  EXPECT_TRUE(v->isVisible());
  EXPECT_FALSE(rows.horizontalScrollBar()->isVisible());
  EXPECT_EQ(v->minimum(), 0);
  // 100 - 10 + 1: with a page of 10, position 91 shows 91 to 100, the last full page.
  EXPECT_EQ(v->maximum(), 91);
  EXPECT_EQ(v->pageStep(), 10);
  EXPECT_EQ(rows.VScrollBar().Max(), 100) << "read back from the bar at the first showing";
  // The viewport paints its rows; the bar sits at the right edge.
  EXPECT_TRUE(testing::PixelNear(image, QPoint(20, 8), QColor(255, 240, 200), 2));
  EXPECT_FALSE(testing::PixelNear(image, QPoint(rows.width() - 6, 40), QColor(255, 240, 200), 30));

  // Each action moves the bar as a user would: to the end at 91, a page of 10 back to 81, one step
  // on to 82.
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(rows.VScrollBar().Position(), 91);
  EXPECT_EQ(v->value(), 91);
  v->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(v->value(), 81);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v->value(), 82);
  // triggerAction has no release, so the end of the scroll is sent by hand. The 0 passed here is
  // not reported; the log shows the current position, 82.
  rows.ScrollMessage(sbVertical, scEndScroll, 0);
  EXPECT_EQ(rows.Log, (std::vector<std::string>{"v 91", "v 81", "v 82", "done 82"}));

  // A click on the lower part of the bar pages down, and the release ends the scroll.
  v->triggerAction(QAbstractSlider::SliderToMinimum);
  rows.Log.clear();
  // 30 pixels above the bottom leaves room for an arrow button and is still below the slider, so
  // the click pages from 0 to 10.
  QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(v->width() / 2, v->height() - 30));
  QTest::qWait(50);
  EXPECT_EQ(rows.Log, (std::vector<std::string>{"v 10", "done 10"}));

  // An unneeded bar stays, disabled; without HiddenIfUnnecessary it goes.
  rows.VScrollBar().SetMax(5);
  EXPECT_TRUE(v->isVisible());
  // With a page of 10 and a maximum of 5 everything fits, so there is nothing to scroll.
  EXPECT_FALSE(v->isEnabled());
  rows.VScrollBar().SetHiddenIfUnnecessary(false);
  QTest::qWait(20);
  EXPECT_FALSE(v->isVisible());
  rows.SetScrollBars(ssNone);
  // A range that would need a bar must not bring it back when none is asked for.
  rows.VScrollBar().SetMax(500);
  QTest::qWait(20);
  EXPECT_FALSE(v->isVisible());
}

} // namespace
} // namespace hulvane
