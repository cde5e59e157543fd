#pragma once
// Control routines of the Qt layer: setting a control's value without firing its change signals,
// showing the tab page that holds a control, scrolling a text box to a line, keeping a window on
// the desktop, drawing arcs, pasting a grid from the clipboard, and colour conversion at the Qt
// boundary.
#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <Qt>

#include "foundation/ZtColors.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QRadioButton;
class QRect;
class QSlider;
class QWidget;

namespace hulvane {

class TZtDataGrid;

void SetCheckBoxChecked(QCheckBox* checkBox, bool checked);
void SetCheckBoxState(QCheckBox* checkBox, Qt::CheckState state);
void SetRadioButtonChecked(QRadioButton* radioButton, bool checked);
void SetComboBoxItemIndex(QComboBox* comboBox, int index);
// Editable: the item equal to the text, or no item with the text in the edit field. Not editable:
// the item equal to the text, or no item.
void SetComboBoxText(QComboBox* comboBox, const std::string& text);
// The first item whose data, as an integer, equals the value; no item when none does.
void SetComboBoxObject(QComboBox* comboBox, int value);
void SetTrackBarPosition(QSlider* trackBar, int position);
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

// Makes the first tab page among the control's parents (up to its window) the current page.
void ShowControlPage(QWidget* control);
// The number typed in an edit box (trimmed); "," counts as the decimal separator only in a
// locale whose separator is not ".". Text that does not convert gives 0, or, with raise set,
// shows the box's tab page, focuses the box and raises "Unable to convert text to number".
double EditToFloat(QLineEdit* edit, bool raise);
// As EditToFloat for the combo box's text.
double ComboBoxToFloat(QComboBox* comboBox, bool raise);
// The box's text, untrimmed, as a 32-bit integer; failures as EditToFloat.
int32_t EditToInteger(QLineEdit* edit, bool raise);

// Puts the cursor at the start of line N (0-based count of whole lines before it) and scrolls to it.
void ScrollMemoToLine(int line, QPlainTextEdit* memo);
// Moves a window that lies entirely off every screen back to the nearest edge.
void KeepControlOnDesktop(QWidget* control);
// The arc of the ellipse bounded by the rectangle, counter-clockwise from the start angle to the
// end angle (whole degrees); equal angles draw the whole ellipse.
void DrawArcInRect(const QRect& rect, int startAngle, int endAngle, QPainter& canvas);

// Reads the clipboard's text into the grid (see TZtDataGrid::ReadText).
bool CaptureFromClipboard(TZtDataGrid& grid, bool allNumeric);

// Stored colours (system colours resolved) to Qt and back.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

} // namespace hulvane
