#pragma once
// Small modal dialogs built in code rather than from form descriptions: the builder base
// (TSimpleForm owns its dialog window, TSimpleDlg gives it a fixed dialog border in the centre of
// the screen) and the dialog asking for one number (TDoubleDlg). Sizes are given as the outer
// sizes of the window; modal results are the program's (OK 1, Cancel 2, Yes 6, All 12).
#include <memory>
#include <string>

#include <QDialog>

#include "foundation/PlatformServices.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hulvane {

// The window of a code-built dialog: closing it (close box, Escape) answers Cancel.
class TSimpleDialogWindow : public QDialog {
public:
  using QDialog::QDialog;
  void reject() override { done(mrCancel); }
};

class TSimpleForm {
public:
  TSimpleForm();
  virtual ~TSimpleForm();
  TSimpleForm(const TSimpleForm&) = delete;
  TSimpleForm& operator=(const TSimpleForm&) = delete;

  // Shows the form modally and answers its modal result.
  int Execute();
  TSimpleDialogWindow* Form() const { return FForm.get(); }

protected:
  // Gives the window the outer size (the client area is smaller by the window frame).
  void SetOuterSize(int Width, int Height);

private:
  std::unique_ptr<TSimpleDialogWindow> FForm;
};

class TSimpleDlg : public TSimpleForm {
public:
  TSimpleDlg();
};

// The width and height a window frame adds to the client area.
inline constexpr int SimpleFrameWidth = 6;
inline constexpr int SimpleFrameHeight = 26;

// Asks for one number; the label shows Value, the group box Group.
class TDoubleDlg : public TSimpleDlg {
public:
  TDoubleDlg(const std::string& Title, const std::string& Value, const std::string& Group);

  double Number() const { return FDouble; }
  // Sets the number and the edit's text (fixed, 3 decimals, the user's separator).
  void SetNumber(double Value);
  // What OK does: the edit's number (or an error box and the dialog stays), then OK.
  void OkClick();

  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  double FDouble = 0;
};

// The font the fixed layouts of the code-built dialogs are measured for (8 points at 96 dots per
// inch), whatever the desktop's font.
void SetDialogFont(QWidget* Form);

// Shows an exception's message in an error box (the dialogs stay open after a failed OK).
void ShowDialogError(const std::string& Message);

} // namespace hulvane
