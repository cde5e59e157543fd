/*
 * Creates the widgets that transform panels share and places them in the caller's layout.
 * AddTransformGroup makes the grid, and the two row builders then fill it, taking the parent of
 * their widgets from the grid itself. Rows use three columns: label, edit and an optional button.
 */
#include "model/ui/TransformFrameParts.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/ZtColors.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

QLabel* AddOperationCaption(QWidget* Frame, QVBoxLayout* Layout, const QString& Text) {
  QLabel* Caption = AddEntityCaptionRow(Frame, Layout);
  // Only the pixel size is changed on a copy of the caption's font, so the style given by
  // AddEntityCaptionRow stays.
  QFont Font = Caption->font();
  Font.setPixelSize(16);
  Caption->setFont(Font);
  Caption->setText(Text);
  return Caption;
}

TZtGroupBox* AddTransformGroup(QWidget* Frame, QVBoxLayout* Layout, const QString& Caption, const QString& Name,
                               TZtGroupBoxState InitialState, QGridLayout*& Grid) {
  auto* Group = new TZtGroupBox(Frame);
  Group->setObjectName(Name);
  Group->SetCaption(Caption);
  Group->SetInitialState(InitialState);
  // Constructing the grid on the group installs it as the group's layout, which is what lets the
  // row builders find the group through parentWidget. Column 1 takes the spare width, so the edits
  // grow and the labels do not.
  Grid = new QGridLayout(Group);
  Grid->setHorizontalSpacing(4);
  Grid->setVerticalSpacing(3);
  Grid->setColumnStretch(1, 1);
  Layout->addWidget(Group);
  return Group;
}

TZtSpinEdit* AddCoordinateRow(QGridLayout* Grid, int Row, const QString& Label, const QString& Name,
                              const QString& ZeroName, QPushButton** Zero) {
  QWidget* Parent = Grid->parentWidget();
  auto* Text = new QLabel(Label, Parent);
  auto* Spin = new TZtSpinEdit(Parent);
  Spin->setObjectName(Name);
  Spin->SetSpinType(spFloat);
  Spin->SetIncrement(0.01);
  Spin->SetEnabledDragging(true);
  Spin->SetEnableButtons(true);
  Spin->SetAutoSelect(true);
  Spin->SetChangedColor(clLime);
  Grid->addWidget(Text, Row, 0);
  Grid->addWidget(Spin, Row, 1);
  // Without a ZeroName, column 2 stays empty and the caller's Zero pointer is left untouched. The
  // button is not connected here; that is up to the caller.
  if (!ZeroName.isEmpty()) {
    auto* Button = new QPushButton("Zero", Parent);
    Button->setObjectName(ZeroName);
    Grid->addWidget(Button, Row, 2);
    if (Zero != nullptr) *Zero = Button;
  }
  return Spin;
}

QPushButton* AddWideButton(QGridLayout* Grid, int Row, const QString& Caption, const QString& Name) {
  auto* Button = new QPushButton(Caption, Grid->parentWidget());
  Button->setObjectName(Name);
  Grid->addWidget(Button, Row, 0, 1, 3);
  return Button;
}

} // namespace hulvane
