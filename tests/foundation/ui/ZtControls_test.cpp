/*
 * Checks the helpers that sit between program code and Qt widgets: quiet setters, page and memo
 * navigation, drawing, colours, clipboard grids, window placement and conversion of typed text.
 * Widgets are built in the test and mostly never shown, and results are read back from their
 * state. The setter test connects a counter to the signals first and expects it to stay at zero,
 * since such signals normally mean that the user changed something. The conversion tests run good
 * and bad texts through a forgiving mode that returns 0 and a strict mode that throws.
 */
#include "foundation/ui/ZtControls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/Exception.h"
#include "foundation/ZtDataGrid.h"
#include "foundation/ZtWinTools.h"

using namespace hulvane;

TEST(ZtControls, SettersChangeValuesWithoutFiringSignals) {
  // One counter serves all the controls below, so a single check at the end covers them; a failure
  // does not tell which control fired.
  int fired = 0;
  QCheckBox check;
  QObject::connect(&check, &QCheckBox::stateChanged, [&] { ++fired; });
  QObject::connect(&check, &QCheckBox::clicked, [&] { ++fired; });
  SetCheckBoxChecked(&check, true);
  EXPECT_TRUE(check.isChecked());
  SetCheckBoxState(&check, Qt::PartiallyChecked);
  EXPECT_EQ(check.checkState(), Qt::PartiallyChecked);

  QRadioButton radio;
  QObject::connect(&radio, &QRadioButton::toggled, [&] { ++fired; });
  SetRadioButtonChecked(&radio, true);
  EXPECT_TRUE(radio.isChecked());

  QSlider slider;
  slider.setRange(0, 100);
  QObject::connect(&slider, &QSlider::valueChanged, [&] { ++fired; });
  SetTrackBarPosition(&slider, 40);
  EXPECT_EQ(slider.value(), 40);

  QPlainTextEdit memo;
  QObject::connect(&memo, &QPlainTextEdit::textChanged, [&] { ++fired; });
  SetMemoLines(&memo, {"one", "two"});
  EXPECT_EQ(memo.toPlainText(), "one\ntwo");

  QComboBox combo;
  combo.addItem("alpha", 10);
  combo.addItem("beta", 20);
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++fired; });
  QObject::connect(&combo, &QComboBox::currentTextChanged, [&] { ++fired; });
  SetComboBoxItemIndex(&combo, 1);
  EXPECT_EQ(combo.currentIndex(), 1);
  // Selects by the data stored with an item, not by position: 10 belongs to alpha at index 0. Data
  // that no item has clears the selection to -1.
  SetComboBoxObject(&combo, 10);
  EXPECT_EQ(combo.currentIndex(), 0);
  SetComboBoxObject(&combo, 99);
  EXPECT_EQ(combo.currentIndex(), -1);
  SetComboBoxText(&combo, "beta");
  EXPECT_EQ(combo.currentIndex(), 1);
  // A list that cannot be edited has no place for an unknown text, so the selection is cleared.
  SetComboBoxText(&combo, "gamma");
  EXPECT_EQ(combo.currentIndex(), -1);

  QComboBox editable;
  editable.setEditable(true);
  editable.addItem("alpha");
  QObject::connect(&editable, &QComboBox::currentTextChanged, [&] { ++fired; });
  QObject::connect(&editable, &QComboBox::editTextChanged, [&] { ++fired; });
  // An editable box keeps the unknown text as typed input, while the index still says that no item
  // matches.
  SetComboBoxText(&editable, "typed");
  EXPECT_EQ(editable.currentIndex(), -1);
  EXPECT_EQ(editable.currentText(), "typed");

  EXPECT_EQ(fired, 0);
  // The signals themselves are still connected afterwards.
  check.setChecked(false);
  // Guards against a setter that silences signals by leaving them blocked or disconnected, which
  // the zero above would not show.
  EXPECT_GT(fired, 0);
}

TEST(ZtControls, ShowControlPageSelectsTheTabThatHoldsTheControl) {
  QTabWidget tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  // The box is a child of the page, not of the tab widget itself, so the page has to be found
  // through the parents.
  auto* inner = new QCheckBox(second);
  new QVBoxLayout(second);
  second->layout()->addWidget(inner);
  tabs.addTab(first, "First");
  tabs.addTab(second, "Second");
  EXPECT_EQ(tabs.currentIndex(), 0);
  ShowControlPage(inner);
  EXPECT_EQ(tabs.currentIndex(), 1);
}

TEST(ZtControls, ScrollMemoToLinePutsTheCursorOnTheLine) {
  QPlainTextEdit memo;
  memo.setPlainText("abc\ndefg\nhi");
  ScrollMemoToLine(2, &memo);
  EXPECT_EQ(memo.textCursor().position(), 9);
  ScrollMemoToLine(50, &memo);  // beyond the end: the last position
  EXPECT_EQ(memo.textCursor().position(), 11);
}

TEST(ZtControls, DrawsArcsAndConvertsColours) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block destroys the painter, which ends the painting before the pixels are read.
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // Angles are in degrees, start at three o'clock and run anticlockwise, so 0 to 90 covers the
    // upper right quarter.
    DrawArcInRect(QRect(5, 5, 30, 30), 0, 90, painter);
  }
  // The upper right quarter is drawn, the lower left is not.
  EXPECT_EQ(image.pixelColor(34, 20).lightness() < 128 || image.pixelColor(35, 20).lightness() < 128, true);
  EXPECT_EQ(image.pixelColor(5, 20).lightness(), 255);

  EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
  EXPECT_EQ(FromQColor(QColor(255, 0, 0)), clRed);
  // A system colour is a symbol rather than an RGB value, so the way through QColor returns the
  // resolved colour and not the symbol.
  EXPECT_EQ(FromQColor(ToQColor(clBtnFace)), ColorToRGB(clBtnFace));
}

TEST(ZtControls, CapturesAGridFromTheClipboard) {
  // Tabs separate columns and line breaks separate rows; the final line break must not add a
  // third, empty row.
  QGuiApplication::clipboard()->setText("1\t2\n3\t4\n");
  TZtDataGrid grid;
  EXPECT_TRUE(CaptureFromClipboard(grid, true));
  EXPECT_EQ(grid.ColumnCount(), 2);
  EXPECT_EQ(grid.RowCount(), 2);
}

TEST(ZtControls, KeepControlOnDesktopBringsBackOnlyLostWindows) {
  QWidget window;
  window.resize(100, 80);
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  // Moved 50 pixels out, half of the 100-pixel window is still visible, and it must stay where the
  // user put it.
  window.move(desktop.left() - 50, desktop.top() + 10);
  const QPoint partly = window.pos();
  KeepControlOnDesktop(&window);
  EXPECT_EQ(window.pos(), partly);
  // Now no part is visible. The window is brought back just far enough for its right edge to meet
  // that of the desktop.
  window.move(desktop.right() + 500, desktop.bottom() + 500);
  KeepControlOnDesktop(&window);
  EXPECT_TRUE(desktop.intersects(window.frameGeometry()));
  EXPECT_EQ(window.frameGeometry().right(), desktop.right());
}

TEST(ZtControls, TextOfEditsAndComboBoxesConvertsToNumbers) {
  QTabWidget tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  auto* edit = new QLineEdit(second);
  auto* combo = new QComboBox(second);
  combo->setEditable(true);
  tabs.addTab(first, "First");
  tabs.addTab(second, "Second");

  // Whether 1,5 is a number depends on the user's separator, so the table asks for it instead of
  // assuming one.
  const bool commaIsDecimal = DecimalSeparatorIsNotPoint();
  struct Case {
    const char* text;
    bool converts;
    double value;
  } cases[] = {{" 1.5 ", true, 1.5},  {"-2e3", true, -2000},        {"1,5", commaIsDecimal, 1.5},
               {"", false, 0},         {"12abc", false, 0},          {"nan", false, 0}};
  for (const Case& c : cases) {
    edit->setText(c.text);
    combo->setEditText(c.text);
    // Without the strict flag bad text gives 0, the same as a typed 0. The text nan is treated as
    // bad although it could be parsed as a floating-point value.
    EXPECT_EQ(EditToFloat(edit, false), c.converts ? c.value : 0.0) << c.text;
    EXPECT_EQ(ComboBoxToFloat(combo, false), c.converts ? c.value : 0.0) << c.text;
    if (c.converts) continue;
    // Back to the first page, so that the switch to the page of the bad box can be observed.
    tabs.setCurrentIndex(0);
    try {
      EditToFloat(edit, true);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Unable to convert text to number");
    }
    EXPECT_EQ(tabs.currentIndex(), 1) << "the page of the bad box is shown";
    EXPECT_THROW(ComboBoxToFloat(combo, true), Exception) << c.text;
  }
}

TEST(ZtControls, TextOfAnEditConvertsToAnInteger) {
  QLineEdit edit;
  // Stricter than the conversion to a floating-point number: a leading blank is refused, though
  // one sign is allowed. 2147483648 is one more than a 32-bit integer can hold. Rows that do not
  // convert carry 0, the value expected from the forgiving mode.
  struct Case {
    const char* text;
    bool converts;
    int32_t value;
  } cases[] = {{"42", true, 42},       {"-7", true, -7},          {"+7", true, 7},
               {" 42", false, 0},      {"4.2", false, 0},         {"", false, 0},
               {"2147483648", false, 0}, {"+-1", false, 0}};
  for (const Case& c : cases) {
    edit.setText(c.text);
    EXPECT_EQ(EditToInteger(&edit, false), c.value) << c.text;
    if (c.converts)
      EXPECT_EQ(EditToInteger(&edit, true), c.value) << c.text;
    else
      EXPECT_THROW(EditToInteger(&edit, true), Exception) << c.text;
  }
}
