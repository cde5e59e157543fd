/*
 * Exercises the ribbon toolbar on live Qt widgets and checks geometry, page and check state, menu
 * entries and pixel colours. The first four tests share TToolbarFixture, which puts a bar with
 * pages, groups and buttons on a window; the others build a smaller bar of their own. Input goes
 * in as synthetic mouse events or as direct calls, and the result is read back from the bar, its
 * groups, its buttons or a grabbed image. Changes to a document area reach the bar through the
 * event loop, so those tests process events before they check.
 */
#include "controls/ui/ZtToolbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "controls/ui/ZtImageList.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::SaveScreen;
using testing::ShowWidget;

// The rectangle and its one-pixel outline leave a clear margin all round: for a size of 32 the
// rectangle is 29 wide and, drawn from 1, covers pixels 1 to 30 of 0 to 31. The pixel tests look
// for the fill colour; the darker outline does not count towards it.
QPixmap ToolbarSwatch(int ASize, QColor AColor) {
  QPixmap Image(ASize, ASize);
  Image.fill(Qt::transparent);
  QPainter Canvas(&Image);
  Canvas.setBrush(AColor);
  Canvas.setPen(AColor.darker());
  Canvas.drawRoundedRect(1, 1, ASize - 3, ASize - 3, 3, 3);
  return Image;
}

// A ribbon of three pages; the first holds two groups of every kind of button.
struct TToolbarFixture {
  // Declared first and so destroyed last. The bar and PasteAction are its children, which Window
  // deletes; no other member may.
  QWidget Window;
  TZtToolbar* Bar;
  TZtToolbarPage* Pages[3];
  TZtToolbarGroup* Clipboard;
  TZtToolbarGroup* Lines;
  TZtToolbarButton* Split;
  QAction* PasteAction;
  QMenu Menu;
  // Each list gets one swatch in its own colour (blue, green, orange), so a pixel count tells
  // which size was painted.
  TZtImageList Large{32, 32}, Medium{24, 24}, Small{16, 16};

  // The image indexes are all 0 because each list holds a single picture. ALeft and ATop count
  // from the corner of the group.
  TZtToolbarButton* AddButton(TZtToolbarGroup* AGroup, TZtToolbarButtonType AType, const char* ACaption, int ALeft,
                              int ATop = 0) {
    auto* Button = new TZtToolbarButton(AGroup);
    Button->SetButtonType(AType);
    Button->SetCaption(ACaption);
    Button->SetImageIndex(0);
    Button->SetAltMediumImageIndex(0);
    Button->SetAltSmallImageIndex(0);
    Button->move(ALeft, ATop);
    return Button;
  }

  TToolbarFixture() {
    Large.Add(ToolbarSwatch(32, QColor(40, 110, 200)));
    Medium.Add(ToolbarSwatch(24, QColor(40, 160, 80)));
    Small.Add(ToolbarSwatch(16, QColor(200, 120, 30)));
    auto* Layout = new QVBoxLayout(&Window);
    // Without margins the bar starts at the window's corner, so the pixel tests can use bar
    // coordinates such as (0, Tab) directly in the window's image.
    Layout->setContentsMargins(0, 0, 0, 0);
    Bar = new TZtToolbar(&Window);
    Layout->addWidget(Bar);
    Layout->addStretch();
    Bar->SetLargeImages(&Large);
    Bar->SetMediumImages(&Medium);
    Bar->SetSmallImages(&Small);
    const char* Captions[] = {"Home", "View", "Tools"};
    for (int i = 0; i < 3; ++i) {
      Pages[i] = new TZtToolbarPage(Bar);
      Pages[i]->SetCaption(Captions[i]);
    }
    Bar->SetPageIndex(0);
    Clipboard = new TZtToolbarGroup(Pages[0]);
    Clipboard->SetCaption("Clipboard");
    PasteAction = new QAction(QStringLiteral("Paste Special"), &Window);
    Split = AddButton(Clipboard, tbLargeSplitDropDown, "", 0);
    // The button was made with an empty caption; the action's text supplies "Paste Special", which
    // the first test reads back as two lines.
    Split->SetAction(PasteAction);
    Split->SetDropDownMenu(&Menu);
    AddButton(Clipboard, tbMediumButton, "Cut", 100, 0);
    AddButton(Clipboard, tbMediumButton, "Copy", 100, 40);
    Lines = new TZtToolbarGroup(Pages[0]);
    Lines->SetCaption("Lines");
    // Only a starting place: once laid out, the group is expected directly against the right edge
    // of Clipboard.
    Lines->move(300, 0);
    AddButton(Lines, tbLargeButton, "Body Plan", 0);
    AddButton(Lines, tbLargeButton, "Profile", 60);
    AddButton(Lines, tbLargeDropDown, "Plan", 120);
    for (int i = 0; i < 3; ++i) AddButton(Lines, tbSmallButtonCaption, i == 0 ? "Stations" : i == 1 ? "Waterlines" : "Buttocks", 180, i * 25);
    for (int i = 0; i < 3; ++i) AddButton(Lines, tbSmallButton, "", 300, i * 25);
    // Called once, after the last page, group and button exist, so that the layout covers all of
    // them.
    Bar->Loaded();
  }
};

void ToolbarClick(QWidget* AWidget, QPoint AAt) {
  QTest::mouseMove(AWidget, AAt);
  QMouseEvent Move(QEvent::MouseMove, QPointF(AAt), AWidget->mapToGlobal(QPointF(AAt)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  // Delivered straight to the widget, so it has handled a move to AAt before the press, whatever
  // the platform does with the simulated cursor. No button is held, so it counts as hovering and
  // not as dragging.
  QApplication::sendEvent(AWidget, &Move);
  QTest::mouseClick(AWidget, Qt::LeftButton, Qt::NoModifier, AAt);
}

TEST(ZtToolbarQt, RibbonShowsPagesGroupsAndButtons) {
  TToolbarFixture F;
  const QImage Image = ShowWidget(F.Window, QSize(760, 180));
  SaveScreen(Image, "ZtToolbar");
  const int Tab = F.Bar->TabHeight();
  EXPECT_GT(Tab, 11);
  EXPECT_EQ(F.Bar->height(), Tab + 95);
  // Designed widths: a split button, a medium pair; three large ones, captions, smalls.
  EXPECT_EQ(F.Clipboard->height(), 95);
  EXPECT_EQ(F.Clipboard->x(), 0);
  EXPECT_EQ(F.Lines->x(), F.Clipboard->width());
  EXPECT_EQ(F.Split->width(), F.Split->GetRequiredWidth());
  EXPECT_EQ(F.Split->CaptionLine1(), "Paste");
  EXPECT_EQ(F.Split->CaptionLine2(), "Special");
  // The light background above the band and the base colour at the bottom of the groups.
  const QPoint Light = F.Bar->mapTo(&F.Window, QPoint(F.Bar->width() - 5, Tab + 10));
  EXPECT_TRUE(testing::PixelNear(Image, Light, F.Bar->BackgroundColor(), 6));
  // The band is 95 high, rows Tab to Tab + 94, so this is the third row from the bottom.
  const QPoint Base = F.Bar->mapTo(&F.Window, QPoint(F.Bar->width() - 5, Tab + 92));
  EXPECT_TRUE(testing::PixelNear(Image, Base, F.Bar->BaseColor(), 6));
  // The images of the large buttons are drawn.
  EXPECT_GT(CountPixelsNear(Image, QRect(0, Tab, 400, 95), QColor(40, 110, 200), 10), 200);
  // A small swatch has at most 12 x 12 = 144 pixels of pure fill inside its outline, a large one
  // 28 x 28 = 784. The limits of 50 and 200 are therefore met by one picture of each size.
  EXPECT_GT(CountPixelsNear(Image, QRect(0, Tab, 400, 95), QColor(200, 120, 30), 10), 50);
}

TEST(ZtToolbarQt, NarrowToolbarShrinksGroupsFromTheRight) {
  TToolbarFixture F;
  F.Window.resize(760, 180);
  F.Bar->PositionControls(760, true, false);
  const int Wide = F.Lines->width();
  // Twenty pixels less than both groups need at full size, so one has to give way; the rightmost
  // is expected to.
  F.Bar->PositionControls(F.Clipboard->width() + Wide - 20, true, false);
  EXPECT_LT(F.Lines->width(), Wide);
  EXPECT_TRUE(F.Lines->SizeReduced());
  F.Window.resize(F.Clipboard->width() + 120, 180);
  const QImage Image = ShowWidget(F.Window, F.Window.size());
  SaveScreen(Image, "ZtToolbarReduced");
  // The group need not fit completely: an overrun of up to 40 pixels is accepted.
  EXPECT_LE(F.Lines->x() + F.Lines->width(), F.Bar->width() + 40);
}

TEST(ZtToolbarQt, SplitButtonPartsAndDisabledAction) {
  TToolbarFixture F;
  ShowWidget(F.Window, QSize(760, 180));
  int Triggered = 0, DropDowns = 0;
  QObject::connect(F.PasteAction, &QAction::triggered, [&] { ++Triggered; });
  F.Split->OnDropDown = [&](TZtToolbarButton*) { ++DropDowns; };
  F.Menu.addAction(QStringLiteral("Paste as text"));
  // Height 20 lies in the upper part, which triggers the action; height 50, used next, lies in the
  // lower part, which opens the menu.
  ToolbarClick(F.Split, QPoint(10, 20));
  EXPECT_EQ(Triggered, 1);
  EXPECT_EQ(DropDowns, 0);
  ToolbarClick(F.Split, QPoint(10, 50));
  // An open popup takes the mouse input, so the menu is closed before the next click.
  F.Menu.hide();
  EXPECT_EQ(Triggered, 1);
  EXPECT_EQ(DropDowns, 1);
  // Disabled action: the button stays enabled and acts as a large drop-down anywhere.
  F.PasteAction->setEnabled(false);
  EXPECT_TRUE(F.Split->isEnabled());
  EXPECT_EQ(F.Split->DisplayedButtonType(), tbLargeDropDown);
  // The same point triggered the action before; now Triggered stays at 1 and DropDowns goes from 1
  // to 2.
  ToolbarClick(F.Split, QPoint(10, 20));
  F.Menu.hide();
  EXPECT_EQ(Triggered, 1);
  EXPECT_EQ(DropDowns, 2);
}

TEST(ZtToolbarQt, HidingTheActiveTabActivatesItsNeighbour) {
  TToolbarFixture F;
  // isVisible() holds only for a widget whose ancestors are shown too, so the page checks below
  // need the window on screen.
  ShowWidget(F.Window, QSize(760, 180));
  ASSERT_EQ(F.Bar->PageIndex(), 0);
  F.Pages[0]->SetTabVisible(false);
  EXPECT_EQ(F.Bar->PageIndex(), 1);
  EXPECT_TRUE(F.Pages[1]->isVisible());
  EXPECT_FALSE(F.Pages[0]->isVisible());
  // A press on a tab activates its page; the hidden tab's place goes to the next.
  const TRect Tools = F.Bar->GetTabRect(2);
  QTest::mouseClick(F.Bar, Qt::LeftButton, Qt::NoModifier, QPoint((Tools.Left + Tools.Right) / 2, (Tools.Top + Tools.Bottom) / 2));
  EXPECT_EQ(F.Bar->PageIndex(), 2);
  EXPECT_EQ(F.Bar->GetTabRect(1).Left, 1);
}

TEST(ZtToolbarQt, GroupIndexChecksExclusivelyOnTheToolbar) {
  TZtToolbar Bar;
  auto* Group = new TZtToolbarGroup(&Bar);
  auto* A = new TZtToolbarButton(Group);
  auto* B = new TZtToolbarButton(Group);
  // The shared index 3 is what ties the two buttons together: checking one unchecks the other.
  A->SetGroupIndex(3);
  B->SetGroupIndex(3);
  A->SetChecked(true);
  B->SetChecked(true);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  // A click checks an auto-check button and does not uncheck it without AllowAllUp.
  A->Click(5, 5);
  EXPECT_TRUE(A->Checked());
  EXPECT_FALSE(B->Checked());
  // The second click on a checked button must leave it checked, or the pair could end with neither
  // chosen.
  A->Click(5, 5);
  EXPECT_TRUE(A->Checked());
}

TEST(ZtToolbarQt, MaximisedMDIChildShowsCaptionButtons) {
  QWidget Frame;
  auto* Layout = new QVBoxLayout(&Frame);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Bar = new TZtToolbar(&Frame);
  auto* Page = new TZtToolbarPage(Bar);
  Page->SetCaption("Home");
  auto* Group = new TZtToolbarGroup(Page);
  Group->SetCaption("Hull");
  (new TZtToolbarButton(Group))->SetCaption("Fair");
  auto* Area = new QMdiArea(&Frame);
  Layout->addWidget(Bar);
  Layout->addWidget(Area, 1);
  Bar->SetMDIArea(Area);
  QWidget* Content = new QWidget;
  Content->setWindowTitle(QStringLiteral("Lines plan"));
  QMdiSubWindow* Child = Area->addSubWindow(Content);
  // A size smaller than the area, so the child starts out as a normal window and the bar has no
  // buttons yet.
  Child->resize(200, 120);
  ShowWidget(Frame, QSize(560, 320));
  EXPECT_FALSE(Bar->ShowMDIButtons());
  // While there are no buttons, their rectangles are -1 on all sides, which no click can hit.
  EXPECT_EQ(Bar->MDIButtonRects().Close, (TRect{-1, -1, -1, -1}));
  Child->showMaximized();
  QTest::qWait(50);
  QApplication::processEvents();
  // Asserted, not expected: the rectangles read next mean nothing without the buttons.
  ASSERT_TRUE(Bar->ShowMDIButtons());
  const TZtToolbarMDIButtonRects R = Bar->MDIButtonRects();
  // The checks walk from the right edge inwards: Close, Restore, Iconise, Window, with a gap
  // between neighbours.
  EXPECT_EQ(R.Close.Right, Bar->width() - 2);
  EXPECT_LT(R.Restore.Right, R.Close.Left);
  EXPECT_LT(R.Iconise.Right, R.Restore.Left);
  EXPECT_LT(R.Window.Right, R.Iconise.Left);
  Bar->repaint();
  const QImage Image = ShowWidget(Frame, QSize(560, 320));
  SaveScreen(Image, "ZtToolbarMDI");
  // The window list.
  QMenu Menu;
  Bar->PopulateWindowMenu(&Menu);
  const QList<QAction*> Items = Menu.actions();
  // Three arrangement commands, Close, a separator and one entry for the single child. The
  // assertion also guards the indexing below.
  ASSERT_EQ(Items.size(), 6);
  EXPECT_EQ(Items[0]->text(), QStringLiteral("Cascade"));
  EXPECT_EQ(Items[1]->text(), QStringLiteral("Tile Horizontally"));
  EXPECT_EQ(Items[2]->text(), QStringLiteral("Tile Vertically"));
  EXPECT_EQ(Items[3]->text(), QStringLiteral("Close"));
  EXPECT_EQ(Items[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
  EXPECT_TRUE(Items[4]->isSeparator());
  EXPECT_EQ(Items[5]->text(), QStringLiteral("Lines plan"));
  EXPECT_TRUE(Items[5]->isChecked());
  // The restore button returns the child to normal and the buttons go.
  const TRect Restore = R.Restore;
  QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, QPoint((Restore.Left + Restore.Right) / 2, (Restore.Top + Restore.Bottom) / 2));
  QTest::qWait(50);
  QApplication::processEvents();
  EXPECT_FALSE(Child->isMaximized());
  EXPECT_FALSE(Bar->ShowMDIButtons());
  // Without children the window commands are there but disabled.
  QMdiArea Empty;
  Bar->SetMDIArea(&Empty);
  Bar->PopulateWindowMenu(&Menu);
  // The same menu held six entries before, so filling it also has to clear what was there.
  ASSERT_EQ(Menu.actions().size(), 3);
  EXPECT_FALSE(Menu.actions()[0]->isEnabled());
  // Empty goes out of scope before Frame and its toolbar, so the bar is detached while both still
  // exist.
  Bar->SetMDIArea(nullptr);
}

// A main window frees its document area before its ribbon: the sub-windows' last events reach the
// toolbar while the area is already half gone.
TEST(ZtToolbarQt, AnAreaFreedBeforeItsToolbarIsLetGo) {
  QWidget Frame;
  auto* Area = new QMdiArea(&Frame); // made first, so freed first
  auto* Bar = new TZtToolbar(&Frame);
  Bar->SetMDIArea(Area);
  Area->addSubWindow(new QWidget)->showMaximized();
  Area->addSubWindow(new QWidget)->show();
  // Lets the bar take in both sub-windows, so that it has something to let go of when the area
  // dies.
  QApplication::processEvents();
  delete Area;
  QApplication::processEvents();
  EXPECT_FALSE(Bar->ShowMDIButtons());
  QMenu Menu;
  Bar->PopulateWindowMenu(&Menu);
  // Either outcome passes: an empty menu, or one whose first command is disabled.
  EXPECT_FALSE(Menu.actions().isEmpty() ? false : Menu.actions()[0]->isEnabled());
}

} // namespace
} // namespace hulvane
