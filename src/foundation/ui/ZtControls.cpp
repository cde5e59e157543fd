/*
 * Moves values between the program and Qt controls, with a few helpers for scrolling, placing,
 * drawing and colours. The setters share one pattern: a null control is ignored, and the control's
 * signals are blocked until the function returns, so handlers meant for the user's changes do not
 * answer the program's. The readers turn typed text into numbers; when conversion fails they
 * either answer 0 or go through RaiseConversionError, which first brings the control into view.
 */
#include "foundation/ui/ZtControls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>

#include <charconv>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ZtDataGrid.h"

namespace hulvane {

void SetCheckBoxChecked(QCheckBox* checkBox, bool checked) {
  if (!checkBox) return;
  const QSignalBlocker blocker(checkBox);
  checkBox->setChecked(checked);
}

void SetCheckBoxState(QCheckBox* checkBox, Qt::CheckState state) {
  if (!checkBox) return;
  const QSignalBlocker blocker(checkBox);
  // A partial state also switches the box to three states; the other two leave that mode as it
  // was.
  if (state == Qt::PartiallyChecked) checkBox->setTristate(true);
  checkBox->setCheckState(state);
}

void SetRadioButtonChecked(QRadioButton* radioButton, bool checked) {
  if (!radioButton) return;
  // Blocks this button alone; a sibling that Qt unchecks in the same exclusive group still sends
  // its own signal.
  const QSignalBlocker blocker(radioButton);
  radioButton->setChecked(checked);
}

void SetComboBoxItemIndex(QComboBox* comboBox, int index) {
  if (!comboBox) return;
  const QSignalBlocker blocker(comboBox);
  // An index past the end clears the selection: 5 in a list of three items becomes -1.
  comboBox->setCurrentIndex(index >= comboBox->count() ? -1 : index);
  comboBox->update();
}

void SetComboBoxText(QComboBox* comboBox, const std::string& text) {
  if (!comboBox) return;
  const QSignalBlocker blocker(comboBox);
  const QString value = QString::fromStdString(text);
  const int index = comboBox->findText(value, Qt::MatchExactly);
  comboBox->setCurrentIndex(index);
  // Comes after setCurrentIndex because choosing -1 clears the edit field. A list that is not
  // editable simply shows no selection for an unknown text.
  if (index < 0 && comboBox->isEditable()) comboBox->setEditText(value);
  comboBox->update();
}

// Selects the first item whose data equals the value, or none. An item without integer data reads
// as 0, so it matches the value 0.
void SetComboBoxObject(QComboBox* comboBox, int value) {
  if (!comboBox) return;
  const QSignalBlocker blocker(comboBox);
  int index = -1;
  for (int i = 0; i < comboBox->count() && index < 0; ++i)
    if (comboBox->itemData(i).toInt() == value) index = i;
  if (index != comboBox->currentIndex()) comboBox->setCurrentIndex(index);
  comboBox->update();
}

void SetTrackBarPosition(QSlider* trackBar, int position) {
  if (!trackBar) return;
  const QSignalBlocker blocker(trackBar);
  // Qt clamps the position to the slider's own range.
  trackBar->setValue(position);
}

void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  if (!memo) return;
  const QSignalBlocker blocker(memo);
  // The document is an object with signals of its own, which the memo's blocker does not hold
  // back.
  const QSignalBlocker documentBlocker(memo->document());
  QStringList list;
  for (const auto& line : lines) list << QString::fromStdString(line);
  memo->setPlainText(list.join('\n'));
}

// Climbs from the control towards its window and, at the first ancestor that is a tab page, makes
// that page current and stops. Stacks that do not belong to a tab widget are passed by.
void ShowControlPage(QWidget* control) {
  for (QWidget* child = control; child && !child->isWindow(); child = child->parentWidget()) {
    QWidget* parent = child->parentWidget();
    // A tab page sits in the tab widget's stack.
    auto* stack = qobject_cast<QStackedWidget*>(parent);
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(child) >= 0) {
      tabs->setCurrentWidget(child);
      return;
    }
  }
}

namespace {

// Shows where the bad text is before raising; without raise the caller takes 0.
[[noreturn]] void RaiseConversionError(QWidget* control) {
  if (control) {
    // The page comes first because a control on a hidden page cannot hold the focus.
    ShowControlPage(control);
    control->setFocus();
  }
  throw Exception("Unable to convert text to number");
}

double ControlTextToFloat(QWidget* control, const QString& text, bool raise) {
  std::string s = Trim(text.toStdString());
  double value = 0;
  // In a locale with a full stop a comma is a typing error, not a decimal separator.
  const bool convertible = (DecimalSeparatorIsNotPoint() || s.find(',') == std::string::npos) &&
                           TryTextToFloat(s, value);
  if (convertible) return value;
  if (raise) RaiseConversionError(control);
  return 0;
}

} // namespace

// A null control is read as an empty text, here and in the two readers below.
double EditToFloat(QLineEdit* edit, bool raise) {
  return ControlTextToFloat(edit, edit ? edit->text() : QString(), raise);
}

double ComboBoxToFloat(QComboBox* comboBox, bool raise) {
  return ControlTextToFloat(comboBox, comboBox ? comboBox->currentText() : QString(), raise);
}

int32_t EditToInteger(QLineEdit* edit, bool raise) {
  const std::string s = edit ? edit->text().toStdString() : std::string();
  // An optional sign and decimal digits, nothing around them.
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars takes "-" but not "+", so a plus is skipped by hand: "+12" gives 12. In "+-5" it
  // stays and the conversion fails, as it does for "+" alone.
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Needing the end to be reached refuses "12a" and trailing blanks; the error code refuses values
  // beyond 32 bits, such as 3000000000.
  if (first != last && error == std::errc() && end == last) return value;
  if (raise) RaiseConversionError(edit);
  return 0;
}

void ScrollMemoToLine(int line, QPlainTextEdit* memo) {
  if (!memo) return;
  QTextCursor cursor(memo->document());
  const QTextBlock block = memo->document()->findBlockByNumber(std::max(0, line));
  // Lines count from 0. Past the last line the cursor goes to the end of the text; the count
  // includes the final block's separator, hence the - 1, which gives 0 in an empty memo.
  cursor.setPosition(block.isValid() ? block.position() : memo->document()->characterCount() - 1);
  memo->setTextCursor(cursor);
  memo->ensureCursorVisible();
}

void KeepControlOnDesktop(QWidget* control) {
  if (!control) return;
  QRect desktop;
  // The desktop is the rectangle around all screens together.
  for (QScreen* screen : QGuiApplication::screens()) desktop = desktop.united(screen->geometry());
  if (desktop.isEmpty()) return;
  const QRect g = control->frameGeometry();
  // QRect::right() is left + width - 1, so the edges are computed here: left 100 and width 50 give
  // 150, not 149.
  const TRect bounds{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  const TRect area{desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()};
  const TRect moved = KeepRectOnDesktop(bounds, area);
  if (!(moved == bounds)) control->move(moved.Left, moved.Top);
}

// Draws counter-clockwise from start to end, in degrees. From 350 to 10 the remainder is -340,
// which becomes a span of 20; equal angles give 360, the whole ellipse. Qt counts in sixteenths of
// a degree, hence the factor 16.
void DrawArcInRect(const QRect& rect, int startAngle, int endAngle, QPainter& canvas) {
  int span = (endAngle - startAngle) % 360;
  if (span <= 0) span += 360;
  canvas.drawArc(rect, startAngle * 16, span * 16);
}

bool CaptureFromClipboard(TZtDataGrid& grid, bool allNumeric) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // Without a clipboard the grid is still called, with an empty text, and its answer is passed on.
  return grid.ReadText(clipboard ? clipboard->text().toStdString() : std::string(), allNumeric);
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

// The alpha channel is dropped, so a translucent colour comes back opaque from ToQColor.
TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

} // namespace hulvane
