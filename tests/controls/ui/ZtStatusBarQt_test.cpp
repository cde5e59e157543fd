/*
 * Checks a status bar's panels and the progress bar drawn in one of them, by counting pixels of
 * exact colours, counting paints and clicking. StatusBarWorld supplies a bar with three panels, of
 * which the middle one, index 1, shows the progress. BeginProgress also sets the application's
 * wait cursor and EndProgress removes it, so a test that calls the first has to call the second or
 * the cursor stays for later tests.
 */
#include "controls/ui/ZtStatusBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::SaveScreen;
using testing::ShowWidget;

struct StatusBarWorld {
  TZtStatusBar Bar;
  StatusBarWorld() {
    // Without smoothing, the text's pixels carry exactly the colours under test.
    QFont Font("DejaVu Sans", 9);
    Font.setStyleStrategy(QFont::NoAntialias);
    Bar.setFont(Font);
    Bar.AddPanel()->SetText("Calculating hydrostatics");
    Bar.Panel(0)->SetWidth(200);
    Bar.AddPanel()->SetWidth(120);
    Bar.AddPanel()->SetText("X 12.500  Y 0.000");
    Bar.Panel(2)->SetWidth(150);
  }
  // The bar panel's pixels as they are painted.
  QImage BarPanel() {
    // DrawPanel paints in the bar's coordinates, so the image is as large as the bar and is cut
    // down to the panel afterwards. The bar need not be shown for this.
    QImage Image(Bar.size(), QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    Bar.DrawPanel(1, P);
    // Painting ends before the image is read, so the copy is not taken from under an active
    // painter.
    P.end();
    return Image.copy(Bar.PanelRect(1));
  }
};

// Only exact matches count, which works because the font is not smoothed; blended edge pixels
// would be missed.
int CountStatusColor(const QImage& Image, QColor Color) {
  int N = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Image.pixelColor(x, y) == Color) ++N;
  return N;
}

TEST(ZtStatusBarQt, ProgressIsClampedAndAnUnchangedValueRepaintsOnce) {
  StatusBarWorld W;
  ShowWidget(W.Bar, QSize(480, 24));
  W.Bar.Progress().BeginProgress();
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Values are kept within 0 to 100: 150 is stored as 100 and -5 as 0.
  W.Bar.Progress().SetProgress(150);
  EXPECT_EQ(W.Bar.Progress().GetProgress(), 100);
  W.Bar.Progress().SetProgress(-5);
  EXPECT_EQ(W.Bar.Progress().GetProgress(), 0);
  // The value is 0 here, so the first 30 is a change and the second is not. No events are
  // processed before the count is read, so the repaint has to happen inside SetProgress.
  const int Before = W.Bar.PaintCount();
  W.Bar.Progress().SetProgress(30);
  W.Bar.Progress().SetProgress(30);
  EXPECT_EQ(W.Bar.PaintCount(), Before + 1);
  W.Bar.Progress().EndProgress();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The idle timer sets the panels' texts four times a second: only a new text repaints.
TEST(ZtStatusBarQt, APanelRepaintsOnlyWhenItsTextChanges) {
  StatusBarWorld W;
  ShowWidget(W.Bar, QSize(480, 24));
  const int Before = W.Bar.PaintCount();
  // The very text that the constructor gave this panel, so none of the five calls is a change.
  for (int Tick = 0; Tick < 5; ++Tick) W.Bar.Panel(2)->SetText("X 12.500  Y 0.000");
  // Lets any queued repaint run before the count is compared; without this a needless one could go
  // unnoticed.
  QApplication::processEvents();
  EXPECT_EQ(W.Bar.PaintCount(), Before);
  W.Bar.Panel(2)->SetText("X 13.000  Y 0.000");
  QApplication::processEvents();
  EXPECT_EQ(W.Bar.PaintCount(), Before + 1);
  EXPECT_EQ(W.Bar.Panel(2)->Text(), "X 13.000  Y 0.000");
}

TEST(ZtStatusBarQt, EmptyAndFullBlockBarsSwapTheirColours) {
  StatusBarWorld W;
  W.Bar.resize(480, 24);
  TZtStatusBarProgress& Pr = W.Bar.Progress();
  Pr.SetBarColor(QColor(0, 0, 160));
  Pr.SetBarTextColor(QColor(200, 0, 0));
  const QColor Back = W.Bar.palette().color(QPalette::Window);
  Pr.BeginProgress();
  QImage Empty = W.BarPanel();
  // At 0 % there is no bar, and the percentage is drawn in the bar's text colour. At 100 % the bar
  // fills the panel, and the percentage takes the window's background colour to stand out from it.
  EXPECT_EQ(CountStatusColor(Empty, Pr.BarColor()), 0);
  EXPECT_GT(CountStatusColor(Empty, Pr.BarTextColor()), 10);
  Pr.SetProgress(100);
  QImage Full = W.BarPanel();
  const int Bar = CountStatusColor(Full, Pr.BarColor());
  const int Text = CountStatusColor(Full, Back);
  EXPECT_GT(Text, 10);
  EXPECT_EQ(CountStatusColor(Full, Pr.BarTextColor()), 0);
  EXPECT_GT(Bar + Text, Full.width() * Full.height() * 8 / 10);
  Pr.EndProgress();
}

TEST(ZtStatusBarQt, BarAndMessageInOnePanelShowTheBarOnly) {
  StatusBarWorld W;
  W.Bar.resize(480, 24);
  TZtStatusBarProgress& Pr = W.Bar.Progress();
  Pr.SetBarColor(QColor(0, 0, 160));
  // Sends the message to the panel that already shows the bar, so the two compete for it.
  Pr.SetMessagePanelIndex(1);
  Pr.BeginProgress();
  Pr.SetMessage("Sectioning the hull");
  Pr.SetProgress(100);
  const QImage Panel = W.BarPanel();
  // Only the full bar: its colour and the percentage in the background colour, no message.
  const int Bar = CountStatusColor(Panel, Pr.BarColor());
  const int Text = CountStatusColor(Panel, W.Bar.palette().color(QPalette::Window));
  EXPECT_GT(Bar + Text, Panel.width() * Panel.height() * 8 / 10);
  // The message would bring the window's text colour; not one such pixel may appear.
  EXPECT_EQ(CountStatusColor(Panel, W.Bar.palette().color(QPalette::WindowText)), 0);
  Pr.EndProgress();
}

TEST(ZtStatusBarQt, NarrowPanelIsWidenedWhenLoaded) {
  TZtStatusBar Bar;
  TZtStatusPanel* P = Bar.AddPanel();
  P->SetText("Wide");
  const int TextWidth = QFontMetrics(P->Font()).horizontalAdvance("Wide");
  // Ten pixels too narrow for its text. Loaded sets the width to the text plus 8, so a text 30
  // pixels wide would go from 20 to 38, while the panel of 400 is left alone.
  P->SetWidth(TextWidth - 10);
  TZtStatusPanel* Wide = Bar.AddPanel();
  Wide->SetWidth(400);
  Bar.Loaded();
  EXPECT_EQ(P->Width(), TextWidth + 8);
  EXPECT_EQ(Wide->Width(), 400);
}

TEST(ZtStatusBarQt, PanelClickRaisesThePanelsThenTheBarsEvent) {
  StatusBarWorld W;
  ShowWidget(W.Bar, QSize(480, 24));
  int PanelIndex = -1, BarClicks = 0;
  W.Bar.Panel(2)->SetOnClick([&](TZtStatusBar*, int I, TZtStatusPanel*) { PanelIndex = I; });
  // Only panel 2 has a handler of its own, but the bar's event follows a click on either panel, so
  // the two clicks below count 2.
  W.Bar.OnClick = [&] { ++BarClicks; };
  QTest::mouseClick(&W.Bar, Qt::LeftButton, {}, W.Bar.PanelRect(2).center());
  EXPECT_EQ(PanelIndex, 2);
  QTest::mouseClick(&W.Bar, Qt::LeftButton, {}, W.Bar.PanelRect(0).center());
  EXPECT_EQ(BarClicks, 2);
}

TEST(ZtStatusBarQt, BorderBarAtFortyPercent) {
  StatusBarWorld W;
  W.Bar.Panel(2)->SetGrayed(true);
  TZtStatusBarProgress& Pr = W.Bar.Progress();
  Pr.SetBarStyle(psBorder);
  Pr.SetBarColor(QColor(0, 0, 160));
  Pr.BeginProgress();
  Pr.SetMessage("Calculating hydrostatics");
  Pr.SetProgress(40);
  const QImage Image = ShowWidget(W.Bar, QSize(480, 24));
  SaveScreen(Image, "status_bar_progress");
  const QRect R = W.Bar.PanelRect(1);
  // The filled part ends at 40 % of the bar's width.
  const int Fill = (R.width() - 3) * 40 / 100;
  // For a panel 120 pixels wide the fill is 117 * 40 / 100 = 46, so the samples lie at 23, inside
  // the fill, and at 66, well past its end.
  EXPECT_EQ(Image.pixelColor(R.left() + Fill / 2, R.top() + 2), Pr.BarColor());
  EXPECT_EQ(Image.pixelColor(R.left() + Fill + 20, R.top() + 2),
            W.Bar.palette().color(QPalette::Window));
  EXPECT_EQ(Image.pixelColor(R.left(), R.center().y()), Pr.BarBorderColor());
  Pr.EndProgress();
}

} // namespace
} // namespace hulvane
