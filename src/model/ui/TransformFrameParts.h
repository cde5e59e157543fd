#pragma once
// The pieces the side panels of the transform operations are built of: collapsible groups,
// rows of a labelled float spin edit with an optional "Zero" button, and full-width buttons.
#include <QString>

#include "controls/ZtGroupBox.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace hulvane {

class TZtGroupBox;
class TZtSpinEdit;

// The frame's caption row with the operation's name (bold italic blue Arial, 16 pixels).
QLabel* AddOperationCaption(QWidget* Frame, QVBoxLayout* Layout, const QString& Text);
// A group with a grid inside, added to the frame's layout.
TZtGroupBox* AddTransformGroup(QWidget* Frame, QVBoxLayout* Layout, const QString& Caption, const QString& Name,
                               TZtGroupBoxState InitialState, QGridLayout*& Grid);
// A float spin edit (increment 0.01, dragging and buttons on, text selected on entry, changed
// values in lime) in the grid's row, with its label and, when ZeroName is given, a "Zero" button.
TZtSpinEdit* AddCoordinateRow(QGridLayout* Grid, int Row, const QString& Label, const QString& Name,
                              const QString& ZeroName = {}, QPushButton** Zero = nullptr);
// A button across the grid's three columns in the row.
QPushButton* AddWideButton(QGridLayout* Grid, int Row, const QString& Caption, const QString& Name);

} // namespace hulvane
