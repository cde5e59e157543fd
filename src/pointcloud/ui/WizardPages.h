#pragma once
// What the import wizards share: the heading of a page and the stop of a running conversion.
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

// The close box and Escape leave a wizard, but a running conversion is only asked to stop (its
// progress reads the cancel at its next point): true then.
template <class TProgress>
bool StopRunningConversion(TProgress* AProgress) {
  if (!AProgress) return false;
  AProgress->SetCancel(true);
  return true;
}

} // namespace hulvane
