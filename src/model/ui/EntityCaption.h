#pragma once
// The caption row at the top of an entity's edit frame: the entity's kind in bold italic blue.
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace hulvane {

// Adds the caption row to the frame's layout and returns its label (named "EntityClass").
QLabel* AddEntityCaptionRow(QWidget* Frame, QVBoxLayout* Layout);

// Fills the frame with a scroll area (no margins) and returns it; ABody is the widget scrolled
// inside, ALayout its layout (margins 4) for the frame's rows.
QScrollArea* AddScrollingFrameBody(QWidget* Frame, QWidget*& ABody, QVBoxLayout*& ALayout);

} // namespace hulvane
