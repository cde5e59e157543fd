/*
 * Exercises two text consoles that take the same Write, Writeln and Clear calls. TVCLConsole
 * paints its own lines, so it is judged by its line store, where Line(0) is the newest, and by
 * counting dark pixels in pictures of the shown widget. TMemoConsole is judged by its whole text
 * as one string. The two differ in Write: the painted console starts a new line for it, while the
 * memo keeps the line open for the next call.
 */
#include "controls/ui/Command.h"

#include <gtest/gtest.h>

#include <string>

#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::OnScreen;
using testing::PixelNear;
using testing::SaveScreen;
using testing::ShowWidget;

// Dark (text) pixels in the band of one line.
int ConsoleTextPixels(const QImage& image, int top, int height, int right) {
  // Begins at x = 3 so that the dark frame columns on the left do not count as text; right itself
  // is excluded.
  return CountPixelsNear(image, QRect(3, top, right - 3, height), QColor(0, 0, 0), 100);
}

TEST(VCLConsole, LinesOfWrittenText) {
  TVCLConsole console;
  console.resize(200, 100);
  EXPECT_EQ(bsSingle, console.BorderStyle());
  console.Writeln("");
  // An empty string is stored as one space and still takes up a line, so the two lines of "a\r\nb"
  // bring the count to 3.
  EXPECT_EQ(" ", console.Lines().Line(0));
  console.Writeln("a\r\nb");
  EXPECT_EQ(3, console.Lines().NumLines());
  EXPECT_EQ("b", console.Lines().Line(0));
  EXPECT_EQ("a", console.Lines().Line(1));
  console.Write("c"); // the painted console has no open line
  EXPECT_EQ("c", console.Lines().Line(0));
  console.Clear();
  EXPECT_EQ(0, console.Lines().NumLines());
  console.Writeln("x");
  const auto drawn =
      console.Lines().PaintLines(console.LineHeight(), console.VisibleLineCount(), 98);
  ASSERT_EQ(1u, drawn.size());
  // A lone line is drawn at the top, two pixels down and so just inside the frame, not at the
  // bottom of the view.
  EXPECT_EQ(2, drawn[0].Y);
}

TEST(VCLConsole, FillsFromTheTopThenScrolls) {
  QWidget window;
  auto* console = new TVCLConsole(&window);
  const int h = console->LineHeight();
  // Room for four lines plus 6 pixels: the two lines written first leave space below them, and the
  // ten written later force scrolling.
  console->setGeometry(0, 0, 240, 4 * h + 6);
  console->SetColor(Qt::white);
  console->Writeln("Hulvane console");
  console->Writeln("second line");
  QImage image = ShowWidget(window, QSize(240, 4 * h + 6));
  SaveScreen(image, "vcl_console_filling");
  EXPECT_GT(ConsoleTextPixels(image, 2, h, 200), 10);      // the first line at the top
  EXPECT_GT(ConsoleTextPixels(image, 2 + h, h, 200), 10);  // the second below it
  // Starting two rows into the third line's band leaves room for glyph parts that reach below the
  // second line.
  EXPECT_EQ(0, ConsoleTextPixels(image, 2 + 2 * h + 2, h - 2, 200));
  // The sunken frame's dark inner ring, white inside.
  EXPECT_TRUE(PixelNear(image, QPoint(1, 10), console->palette().color(QPalette::Shadow)));
  EXPECT_TRUE(PixelNear(image, QPoint(230, 3 * h), QColor(Qt::white)));

  for (int i = 0; i < 10; ++i) console->Writeln("line " + std::to_string(i));
  EXPECT_FALSE(console->Lines().NotScrolled());
  // Lets pending repaints run before the next picture is taken.
  QTest::qWait(50);
  image = ShowWidget(window, QSize(240, 4 * h + 6));
  SaveScreen(image, "vcl_console");
  // The newest at the bottom of the text area, older ones above.
  const int bottom = console->TextRect().bottom() + 1;
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 above; the band checked
  // ends exactly there.
  EXPECT_GT(ConsoleTextPixels(image, bottom - h, h, 200), 10);
  EXPECT_EQ("line 9", console->Lines().Line(0));

  console->Clear();
  QTest::qWait(20);
  image = ShowWidget(window, QSize(240, 4 * h + 6));
  EXPECT_EQ(0, ConsoleTextPixels(image, 2, 4 * h, 200));
}

TEST(MemoConsole, ContinuesAnOpenLine) {
  TMemoConsole memo;
  memo.Write("x");
  EXPECT_TRUE(memo.InWrite());
  // Writeln finishes the line that Write left open, giving "xy"; with no open line, the "z" that
  // follows starts a new one.
  memo.Writeln("y");
  EXPECT_EQ("xy", memo.toPlainText().toStdString());
  memo.Writeln("z");
  EXPECT_EQ("xy\nz", memo.toPlainText().toStdString());
  memo.Write("p");
  memo.Write("q");
  EXPECT_EQ("xy\nz\npq", memo.toPlainText().toStdString());
  memo.Clear();
  EXPECT_EQ("", memo.toPlainText().toStdString());
  // Clear also ends an open line, here "pq", so the next Writeln starts afresh.
  EXPECT_FALSE(memo.InWrite());
  memo.Writeln("first");
  EXPECT_EQ("first", memo.toPlainText().toStdString());

  for (int i = 0; i < 3; ++i) memo.Writeln("Stability result " + std::to_string(i));
  const QImage image = ShowWidget(memo, QSize(240, 120));
  SaveScreen(image, "memo_console");
  EXPECT_GT(CountPixelsNear(image, QRect(4, 4, 200, 60), QColor(0, 0, 0), 100), 30);
}

} // namespace
} // namespace hulvane
