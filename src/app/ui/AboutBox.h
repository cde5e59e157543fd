#pragma once
// The about window: the program's name, version and copyright from its compiled-in version values.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/AboutTexts.h"

class QWidget;

namespace hulvane {

class TAboutForm : public QDialog {
public:
  explicit TAboutForm(QWidget* AParent = nullptr, const TAboutTexts& ATexts = ProgramAboutTexts());
  QLabel* Label1() const { return FLabel1; }
  QLabel* Label2() const { return FLabel2; }
  QLabel* Label4() const { return FLabel4; }
  QPushButton* Button1() const { return FButton1; }

private:
  QLabel* FLabel1;
  QLabel* FLabel2;
  QLabel* FLabel4;
  QPushButton* FButton1;
};

class TAboutBox {
public:
  // Shows the about window modally and frees it when it closes.
  void Execute(QWidget* AParent = nullptr);
};

} // namespace hulvane
