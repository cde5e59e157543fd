#pragma once
// The large blue heading at the top of an import wizard's page.
#include <QLabel>

namespace hulvane {

inline QLabel* WizardHeading(const char* AText) {
  auto* Label = new QLabel(AText);
  QFont Font("Tahoma");
  Font.setPixelSize(19);
  Label->setFont(Font);
  QPalette Palette = Label->palette();
  Palette.setColor(QPalette::WindowText, Qt::blue);
  Label->setPalette(Palette);
  return Label;
}

} // namespace hulvane
