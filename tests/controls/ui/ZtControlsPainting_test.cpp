/*
 * Draws buttons into a table of cells, one drawing call per row and one state per column, and
 * checks single pixels and pixel counts in a picture of the shown table. The control styles are
 * shared by the whole program, so the fixture puts in colours with known numbers and restores the
 * old ones after each test. Expected places come from the library's own geometry functions;
 * expected colours come from FlatStateColors or from the fixture's numbers. The first two tests
 * use the flat look, and the last turns it off to check the stock look.
 */
#include "controls/ui/ZtControls.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include <functional>

#include "controls/ui/ZtImageList.h"
#include "foundation/ui/ZtControls.h"
#include "support/WidgetScreens.h"

namespace hulvane {
namespace {

using testing::CountPixelsNear;
using testing::PixelNear;

// A column's number is its index here, and the tests name columns by number: 0 is normal, 3
// disabled, 4 and 5 the checked states. Tables of four columns leave out the last two, and a
// change of order would shift what the tests look at.
constexpr int kStates[] = {zbsNormal, zbsHot, zbsPressed, zbsDisabled, zbsChecked, zbsCheckedHot};

// Buttons in a table: one row per kind, one column per state, on white.
class TButtonTable : public QWidget {
public:
  using TPainter = std::function<void(QPainter&, const QRect&, int State)>;
  // Columns must not exceed the six states, since paintEvent uses the column as an index into
  // kStates.
  TButtonTable(std::vector<TPainter> rows, int columns) : Rows(std::move(rows)), Columns(columns) {}
  // Cells are 48 by 24 with gaps of 8: row 1, column 2 starts at (8 + 112, 8 + 32) = (120, 40).
  static QRect Cell(int row, int column) { return QRect(8 + column * 56, 8 + row * 32, 48, 24); }
  QSize sizeHint() const override {
    return QSize(8 + Columns * 56, 8 + static_cast<int>(Rows.size()) * 32);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter canvas(this);
    canvas.fillRect(rect(), Qt::white);
    for (size_t r = 0; r < Rows.size(); ++r)
      for (int c = 0; c < Columns; ++c) Rows[r](canvas, Cell(int(r), c), kStates[c]);
  }

private:
  std::vector<TPainter> Rows;
  int Columns;
};

// Known colours for the duration of a test; the program's styles come back afterwards.
class FlatLookTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The old values must be read first, as the setters below overwrite them; TearDown writes back
    // exactly the four colours and the flag set here.
    Saved = ControlStyles().CustomiseStyle();
    SavedEnabled = ControlStyles().Enabled();
    ControlStyles().SetFlatButtonTopColor(RGBColor(220, 220, 220));
    ControlStyles().SetFlatButtonBottomColor(RGBColor(140, 140, 160));
    ControlStyles().SetFlatButtonFrameColor(RGBColor(60, 60, 60));
    ControlStyles().SetFlatButtonContextColor(RGBColor(0, 0, 160));
    ControlStyles().SetEnabled(true);
    Images.Add(RedSquare());
  }
  // GoogleTest runs this even when the test body stops at a failed assertion, so the colours do
  // not leak into later tests.
  void TearDown() override {
    ControlStyles().SetFlatButtonTopColor(Saved.FlatButtonTopColor);
    ControlStyles().SetFlatButtonBottomColor(Saved.FlatButtonBottomColor);
    ControlStyles().SetFlatButtonFrameColor(Saved.FlatButtonFrameColor);
    ControlStyles().SetFlatButtonContextColor(Saved.FlatButtonContextColor);
    ControlStyles().SetEnabled(SavedEnabled);
  }
  static QPixmap RedSquare() {
    QPixmap p(16, 16);
    p.fill(QColor(255, 0, 0));
    return p;
  }
  TZtCustomStyleColors Saved;
  bool SavedEnabled = false;
  TZtImageList Images;
};

QColor Q(TColor c) { return ToQColor(c); }

TEST_F(FlatLookTest, FlatButtonsPaintEachStatesColours) {
  const TZtControlStyles& styles = ControlStyles();
  TButtonTable table(
      {
          [&](QPainter& p, const QRect& r, int s) { styles.FlatButton(p, r, s); },
          [&](QPainter& p, const QRect& r, int s) { styles.FlatTextButton(p, r, s, "Apply"); },
          [&](QPainter& p, const QRect& r, int s) { DrawComboArrowButton(p, r, s); },
          [&](QPainter& p, const QRect& r, int s) { DrawEllipsisButton(p, r, s); },
          [&](QPainter& p, const QRect& r, int s) { styles.FlatImageButton(p, r, 0, &Images, s); },
          [&](QPainter& p, const QRect& r, int s) { styles.FlatResetButton(p, r, s); },
          [&](QPainter& p, const QRect& r, int s) {
            // This row uses the column's state only to pick a direction; the arrows are all drawn
            // in the normal state.
            const int d = s == zbsNormal ? adLeft : s == zbsHot ? adRight : s == zbsPressed ? adUp : adDown;
            styles.FlatArrowButton(p, r, 4, zbsNormal, TZtArrowDirection(d));
          },
      },
      4);
  const QImage image = testing::ShowWidget(table);
  testing::SaveScreen(image, "flat_buttons");

  const TZtCustomStyleColors base = styles.CustomiseStyle();
  for (int column = 0; column < 4; ++column) {
    const int state = kStates[column];
    const TZtCustomStyleColors s = FlatStateColors(base, state);
    SCOPED_TRACE("state " + std::to_string(state));
    for (int row : {0, 1, 2, 3, 4}) {
      const QRect cell = TButtonTable::Cell(row, column);
      EXPECT_TRUE(PixelNear(image, cell.topLeft(), Q(s.FlatButtonFrameColor), 2)) << "row " << row;
      EXPECT_TRUE(PixelNear(image, cell.bottomRight(), Q(s.FlatButtonFrameColor), 2)) << "row " << row;
      // The gradient runs from the top colour to the bottom colour (a few steps in by a pixel).
      EXPECT_TRUE(PixelNear(image, QPoint(cell.left() + 2, cell.top() + 1), Q(s.FlatButtonTopColor), 6));
      // Two pixels in from the left stays clear of the text or glyph in the middle, and one up
      // from the bottom stays clear of the frame.
      EXPECT_TRUE(PixelNear(image, QPoint(cell.left() + 2, cell.bottom() - 1), Q(s.FlatButtonBottomColor), 6));
    }
    // Content in the content colour: text, the arrow's middle, the dots.
    EXPECT_GT(CountPixelsNear(image, TButtonTable::Cell(1, column).adjusted(4, 4, -4, -4),
                              Q(s.FlatButtonContextColor), 40), 10);
    const QRect arrow = TButtonTable::Cell(2, column);
    const auto corners = FlatArrowTriangle(ToTRect(arrow), 3, adDown);
    EXPECT_TRUE(PixelNear(image, QPoint(corners[1].X, corners[1].Y - 1), Q(s.FlatButtonContextColor), 2));
    const TRect dot = FlatEllipsisDots(ToTRect(TButtonTable::Cell(3, column)))[0];
    EXPECT_TRUE(PixelNear(image, QPoint(dot.Left + 1, dot.Top + 1), Q(s.FlatButtonContextColor), 2));
    // The image, greyed when disabled.
    const TPoint at = FlatImagePosition(ToTRect(TButtonTable::Cell(4, column)), 16, 16);
    // Eight pixels in is the middle of the 16 by 16 image. Comparing two bools covers both cases:
    // red must show in the enabled states and must be gone when disabled.
    EXPECT_EQ(PixelNear(image, QPoint(at.X + 8, at.Y + 8), QColor(255, 0, 0), 2), state != zbsDisabled);
    // The reset glyph's strokes.
    EXPECT_GT(CountPixelsNear(image, TButtonTable::Cell(5, column).adjusted(1, 1, -1, -1),
                              Q(s.FlatButtonContextColor), 60), 8);
  }
  // The arrows point their way: the tip column or row holds content, the base's opposite side not.
  const QColor content = Q(base.FlatButtonContextColor);
  const auto left = FlatArrowTriangle(ToTRect(TButtonTable::Cell(6, 0)), 4, adLeft);
  EXPECT_TRUE(PixelNear(image, QPoint(left[1].X, left[1].Y), content, 2));
  // In the tip's column only the tip is drawn, so three pixels above it must be empty; an arrow
  // turned the other way would have its base there.
  EXPECT_FALSE(PixelNear(image, QPoint(left[1].X, left[1].Y - 3), content, 2));
  const auto right = FlatArrowTriangle(ToTRect(TButtonTable::Cell(6, 1)), 4, adRight);
  EXPECT_TRUE(PixelNear(image, QPoint(right[1].X, right[1].Y), content, 2));
  EXPECT_FALSE(PixelNear(image, QPoint(right[1].X, right[1].Y - 3), content, 2));
}

TEST_F(FlatLookTest, HotBrightensPressedDarkensDisabledFillsFlat) {
  TButtonTable table({[](QPainter& p, const QRect& r, int s) { ControlStyles().FlatButton(p, r, s); }}, 4);
  const QImage image = testing::ShowWidget(table);
  auto top = [&](int column) { return image.pixelColor(TButtonTable::Cell(0, column).topLeft() + QPoint(3, 1)); };
  auto bottom = [&](int column) {
    const QRect c = TButtonTable::Cell(0, column);
    return image.pixelColor(QPoint(c.left() + 3, c.bottom() - 1));
  };
  // Hot: both ends 30 brighter than normal; pressed: 20 darker.
  EXPECT_NEAR(top(1).red() - top(0).red(), 30, 2);
  // Blue goes from 160 to 190 when hot; the top's green goes from 220 to 200 when pressed. The
  // highest sum is 250, so nothing is cut off at 255.
  EXPECT_NEAR(bottom(1).blue() - bottom(0).blue(), 30, 2);
  EXPECT_NEAR(top(0).green() - top(2).green(), 20, 2);
  EXPECT_NEAR(bottom(0).red() - bottom(2).red(), 20, 2);
  // Disabled: one flat colour, the top colour, framed in the bottom colour.
  EXPECT_TRUE(testing::ColorNear(top(3), QColor(220, 220, 220), 1));
  // The bottom too must have the top colour, not its usual (140, 140, 160), which moves to the
  // frame.
  EXPECT_TRUE(testing::ColorNear(bottom(3), QColor(220, 220, 220), 1));
  EXPECT_TRUE(PixelNear(image, TButtonTable::Cell(0, 3).topLeft(), QColor(140, 140, 160), 1));
}

TEST_F(FlatLookTest, StockLookDrawsFramesOnlyForItsStates) {
  ControlStyles().SetEnabled(false);
  TButtonTable table(
      {
          [](QPainter& p, const QRect& r, int s) { DrawPushButtonFrame(p, r, s); },
          [](QPainter& p, const QRect& r, int s) { DrawComboArrowButton(p, r, s); },
          [](QPainter& p, const QRect& r, int s) { DrawEllipsisButton(p, r, s); },
          [&](QPainter& p, const QRect& r, int s) { DrawToolButton(p, r, s, 0, &Images); },
          [&](QPainter& p, const QRect& r, int s) { DrawImagePushButton(p, r, s, 0, &Images); },
      },
      6);
  const QImage image = testing::ShowWidget(table);
  testing::SaveScreen(image, "stock_buttons");
  // Counts the pixels that are not pure white: the 48 * 24 = 1152 of the cell less the white ones.
  auto drawn = [&](int row, int column) {
    const QRect cell = TButtonTable::Cell(row, column);
    return cell.width() * cell.height() - CountPixelsNear(image, cell, Qt::white, 0);
  };
  for (int column = 0; column < 4; ++column) {
    EXPECT_GT(drawn(0, column), 40) << "push frame, state " << kStates[column];
    EXPECT_GT(drawn(1, column), 40) << "combo arrow, state " << kStates[column];
  }
  // Hot and pressed look different from normal.
  auto same = [&](int row, int a, int b) {
    return image.copy(TButtonTable::Cell(row, a)) == image.copy(TButtonTable::Cell(row, b));
  };
  EXPECT_FALSE(same(0, 0, 1));
  EXPECT_FALSE(same(0, 0, 2));
  EXPECT_FALSE(same(0, 0, 3));
  // Checked states have no push-button or combo frame; the ellipsis still shows its dots.
  EXPECT_EQ(drawn(0, 4), 0);
  EXPECT_EQ(drawn(1, 5), 0);
  EXPECT_EQ(drawn(2, 4), 3 * 6 * 6) << "three dots of 48 / 8 pixels";
  // A tool button at rest shows only its image; hot and pressed add a panel.
  EXPECT_EQ(drawn(3, 0), 16 * 16);
  EXPECT_GT(drawn(3, 1), 16 * 16);
  const TPoint pressed = ButtonImagePosition(ToTRect(TButtonTable::Cell(3, 2)), 16, 16, zbsPressed, false);
  // Fifteen to the right is the last column of the moved image; unmoved, the image would end one
  // pixel before it.
  EXPECT_TRUE(PixelNear(image, QPoint(pressed.X + 15, pressed.Y), QColor(255, 0, 0), 2))
      << "a pressed tool button's image moves one pixel right";
}

} // namespace
} // namespace hulvane
