/*
 * Exercises a page control that draws its own strip of tabs and shows the active page below it:
 * looks, clicks, closing, scrolling, the default menu and the style without a strip. Tests read
 * tab and button rectangles from the control's layout, then move the pointer there and press, in
 * that order. These rectangles are valid only once the control has been laid out, so they are read
 * after it is shown. Looks are checked by counting pixels close to an expected colour.
 */
#include "controls/ui/ZtTabPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/ui/ZtControls.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// The halves are cut to whole pixels: edges 10 and 31 give 20.
QPoint TabPagesCentre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// The pointer moving over the strip, delivered at once.
void MoveOverStrip(QWidget& Control, QPoint P, Qt::MouseButtons Buttons = Qt::NoButton) {
  // sendEvent calls the control directly instead of queuing. Each test moves the pointer this way
  // before it presses, so the control already knows where it is.
  QMouseEvent Event(QEvent::MouseMove, QPointF(P), Control.mapToGlobal(QPointF(P)), Qt::NoButton,
                    Buttons, Qt::NoModifier);
  QApplication::sendEvent(&Control, &Event);
}

TEST(TabPagesQt, PageControlShowsItsStripAndTheActivePage) {
  TZtPageControl Control;
  Control.move(200, 200);
  auto* Lines = Control.AddPage("Lines");
  auto* Stations = Control.AddPage("Stations");
  Stations->SetShowCloseButton(true);
  auto* Empty = Control.AddPage("");
  // An empty caption is replaced by a generated one, numbered from 1 although this is the third
  // page.
  EXPECT_EQ(Empty->Caption(), "TabPage1");
  auto* Label = new QLabel("Station list", Stations);
  Label->move(10, 10);
  Control.SetActivePage(Stations);
  const QImage Image = ShowWidget(Control, {400, 160});
  SaveScreen(Image, "tab_pages");
  EXPECT_TRUE(Stations->isVisible());
  EXPECT_FALSE(Lines->isVisible());
  EXPECT_FALSE(Empty->isVisible());
  // The page begins right where the strip ends.
  EXPECT_EQ(Stations->geometry().top(), Control.Style().Height());

  // The selected tab is filled white; the others in the button face.
  const TRect Sel = Control.Tabs().GetTab(1)->Rect;
  // The sample holds 6 x 4 = 24 pixels and more than 20 must match, which leaves room for a few
  // strays. It starts 8 pixels in from the tab's left edge.
  EXPECT_GT(CountPixelsNear(Image, QRect(Sel.Left + 8, 4, 6, 4), Qt::white, 4), 20);
  const TRect First = Control.Tabs().GetTab(0)->Rect;
  EXPECT_GT(CountPixelsNear(Image, QRect(First.Left + 8, 6, 6, 4), ToQColor(clBtnFace), 4), 20);
  // The close button's cross is dark.
  const TRect Close = Control.Tabs().GetTab(1)->CloseButtonRect;
  // The cross covers just a part of its button, so a few dark pixels are enough, within a wide
  // tolerance.
  EXPECT_GT(CountPixelsNear(Image, ToQRect(Close), Qt::black, 60), 4);

  // A click on the first tab activates it.
  MoveOverStrip(Control, TabPagesCentre(First));
  QTest::mouseClick(&Control, Qt::LeftButton, {}, TabPagesCentre(First));
  EXPECT_EQ(Control.ActivePage(), Lines);
  EXPECT_TRUE(Lines->isVisible());
  EXPECT_FALSE(Stations->isVisible());
}

TEST(TabPagesQt, CloseButtonFreesADerivedPageLater) {
  struct TFramePage : TZtTabFrame {};
  TZtPageControl Control;
  Control.move(200, 200);
  Control.AddPage("Kept");
  // QPointer turns null when its object is destroyed, which lets the test watch for the deletion
  // without touching freed memory.
  QPointer<TZtTabPage> Frame = new TFramePage;
  Control.InsertPage(Frame);
  Frame->SetCaption("Image");
  Frame->SetShowCloseButton(true);
  ShowWidget(Control, {400, 120});
  // Brings the layout up to date before the close button's rectangle is read from it.
  Control.LayoutIfNeeded();
  const TRect Close = Control.Tabs().GetTab(1)->CloseButtonRect;
  const QPoint Inside = TabPagesCentre(Close);
  MoveOverStrip(Control, Inside);
  QTest::mousePress(&Control, Qt::LeftButton, {}, Inside);
  QTest::mouseRelease(&Control, Qt::LeftButton, {}, Inside);
  // The page is not freed while its own click is being handled, so this keeps processing events
  // until it is gone.
  QTRY_VERIFY(Frame.isNull());
  EXPECT_EQ(Control.PageCount(), 1);
  EXPECT_EQ(Control.ActivePageIndex(), 0);
}

TEST(TabPagesQt, HoldingTheRightScrollButtonScrollsOnTheTimer) {
  TZtPageControl Control;
  Control.move(200, 200);
  // Eight captions do not fit into 260 pixels, which is what brings up the scroll buttons.
  for (int i = 0; i < 8; ++i) Control.AddPage("Section " + std::to_string(i));
  Control.SetActivePageIndex(0);
  const QImage Image = ShowWidget(Control, {260, 100});
  SaveScreen(Image, "tab_pages_scrolling");
  Control.LayoutIfNeeded();
  ASSERT_GT(Control.RightTabButtonRect().Width(), 0);
  EXPECT_EQ(Control.LeftTabButtonState(), 4);
  EXPECT_EQ(Control.ScrollTimer()->interval(), 100);
  const QPoint Right = TabPagesCentre(Control.RightTabButtonRect());
  MoveOverStrip(Control, Right);
  QTest::mousePress(&Control, Qt::LeftButton, {}, Right);
  // The press itself scrolls the first 20 pixels, before the timer has fired.
  EXPECT_EQ(Control.LeftTabOrigin(), 20);
  EXPECT_TRUE(Control.ScrollTimer()->isActive());
  // Getting from 20 to 60 takes the timer, at 100 ms a tick. The limit of 3 seconds allows for a
  // slow machine.
  QTRY_VERIFY_WITH_TIMEOUT(Control.LeftTabOrigin() >= 60, 3000);
  QTest::mouseRelease(&Control, Qt::LeftButton, {}, Right);
  EXPECT_FALSE(Control.ScrollTimer()->isActive());
}

// Every look of the strip, one control above the other.
TEST(TabPagesQt, TheSevenStripLooks) {
  QWidget Host;
  Host.move(200, 200);
  auto* Layout = new QVBoxLayout(&Host);
  std::vector<TZtPageControl*> Controls;
  for (TZtTabDesign Design : {tdSlantChamfered, tdTopChamfered, tdChamfered, tdTopNipped, tdNipped,
                              tdSquare, tdFlat}) {
    auto* Control = new TZtPageControl;
    Control->SetTabStyle(Design);
    Control->AddPage("Body plan");
    auto* Sel = Control->AddPage("Profile");
    Control->AddPage("Plan")->SetShowCloseButton(true);
    Control->SetActivePage(Sel);
    Control->setFixedHeight(44);
    // The layout makes Host the parent, so Host deletes the controls and the vector only borrows
    // them.
    Layout->addWidget(Control);
    Controls.push_back(Control);
  }
  const QImage Image = ShowWidget(Host, {360, 7 * 50 + 20});
  SaveScreen(Image, "tab_styles");
  for (TZtPageControl* Control : Controls) {
    const TRect Sel = Control->Tabs().GetTab(1)->Rect;
    // The image is of Host, so each control's offset is added to its own tab coordinates.
    const QPoint Offset = Control->mapTo(&Host, QPoint(0, 0));
    EXPECT_GT(CountPixelsNear(Image, QRect(Offset + QPoint(Sel.Left + 8, 5), QSize(6, 4)),
                              Qt::white, 4),
              20)
        << Control->TabStyle();
  }
}

TEST(TabPagesQt, RightClickOutsideTheTabsOpensTheDefaultMenu) {
  TZtPageControl Control;
  Control.move(200, 200);
  Control.SetDefaultTabPopupMenu(true);
  Control.AddPage("One");
  auto* Two = Control.AddPage("Two");
  ShowWidget(Control, {360, 120});
  // Past the two short tabs but still inside the 360 pixels of the strip, so the click belongs to
  // no tab.
  const QPoint Outside(340, 10);
  MoveOverStrip(Control, Outside);
  QTest::mouseClick(&Control, Qt::RightButton, {}, Outside);
  QMenu* Menu = Control.DefaultTabMenu();
  ASSERT_NE(Menu, nullptr);
  QTRY_VERIFY(Menu->isVisible());
  const auto Actions = Menu->actions();
  // Close, a separator, and one entry for each of the two pages.
  ASSERT_EQ(Actions.size(), 4);
  EXPECT_EQ(Actions[0]->text(), "Close");
  EXPECT_TRUE(Actions[1]->isSeparator());
  EXPECT_EQ(Actions[2]->text(), "One");
  Menu->hide();
  Actions[0]->trigger(); // no tab under the click: nothing closes
  EXPECT_EQ(Control.PageCount(), 2);
  EXPECT_TRUE(Two->TabVisible());
  // A page's entry activates that page, here the one at index 0.
  Actions[2]->trigger();
  EXPECT_EQ(Control.ActivePageIndex(), 0);
}

TEST(TabPagesQt, NotebookHasNoStrip) {
  TZtPageControl Control;
  Control.move(200, 200);
  Control.SetTabStyle(tdNotebook);
  auto* First = Control.AddPage("One");
  Control.AddPage("Two");
  ShowWidget(Control, {300, 120});
  // Without a strip nothing is kept free for tabs, whereas in the first test the page starts at
  // the style's height.
  EXPECT_EQ(Control.PageWidget(1)->geometry().top(), 1); // inside the single border
  Control.GoToNextPage(true);
  EXPECT_EQ(Control.ActivePage(), First);
}

} // namespace
} // namespace hulvane
