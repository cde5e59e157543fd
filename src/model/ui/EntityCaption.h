#pragma once
// The caption row at the top of an entity's edit frame: the entity's kind in bold italic blue.
class QLabel;
class QVBoxLayout;
class QWidget;

namespace hulvane {

// Adds the caption row to the frame's layout and returns its label (named "EntityClass").
QLabel* AddEntityCaptionRow(QWidget* Frame, QVBoxLayout* Layout);

} // namespace hulvane
