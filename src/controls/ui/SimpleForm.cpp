/*
 * Builds fixed-size modal dialogs widget by widget. The base creates the window and sets its font,
 * the next level sets the window flags, and the number dialog adds its controls, so each
 * constructor relies on the one before it. The window owns the controls, and the raw pointers to
 * them last as long as the dialog object.
 */
#include "controls/ui/SimpleForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/FillDlg.h"
#include "foundation/Exception.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

void SetDialogFont(QWidget* Form) {
  QFont F = Form->font();
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, so 11 pixels; a pixel size does not
  // scale with the screen's resolution.
  F.setPixelSize(11);
  Form->setFont(F);
}

TSimpleForm::TSimpleForm() : FForm(std::make_unique<TSimpleDialogWindow>()) {
  SetDialogFont(FForm.get());
}

TSimpleForm::~TSimpleForm() = default;

int TSimpleForm::Execute() { return FForm->exec(); }

void TSimpleForm::SetOuterSize(int Width, int Height) {
  // An outer size of 331 x 111 leaves a client area of 325 x 85.
  FForm->setFixedSize(Width - SimpleFrameWidth, Height - SimpleFrameHeight);
}

TSimpleDlg::TSimpleDlg() {
  // A dialog border: fixed size, no minimise or maximise; without a parent Qt centres it on the
  // screen.
  Form()->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
}

void ShowDialogError(const std::string& Message) { MessageDlg(Message, mtError, mbOKOnly); }

TDoubleDlg::TDoubleDlg(const std::string& Title, const std::string& Value,
                       const std::string& Group) {
  QDialog* F = Form();
  SetOuterSize(331, 111);
  F->setWindowTitle(QString::fromStdString(Title));
  GroupBox1 = new QGroupBox(QString::fromStdString(" " + Group + " "), F);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 8, 221, 69);
  Label1 = new QLabel(QString::fromStdString(Value), GroupBox1);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1->setGeometry(8, 28, 78, 13);
  Edit1 = new QLineEdit("0.000", GroupBox1);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(92, 24, 101, 21);
  Button1 = new QPushButton("Ok", F);
  Button1->setObjectName("Button1");
  Button1->setGeometry(240, 8, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", F);
  Button2->setObjectName("Button2");
  Button2->setGeometry(240, 44, 75, 25);
  QWidget::setTabOrder(Edit1, Button1);
  QWidget::setTabOrder(Button1, Button2);
  QObject::connect(Button1, &QPushButton::clicked, F, [this] { OkClick(); });
  QObject::connect(Button2, &QPushButton::clicked, F, [F] { F->done(mrCancel); });
  // Comes last because it writes to Edit1, replacing the initial text.
  SetNumber(0);
}

void TDoubleDlg::SetNumber(double Value) {
  FDouble = Value;
  Edit1->setText(QString::fromStdString(DoubleDialogText(Value, UserDecimalSeparator())));
}

void TDoubleDlg::OkClick() {
  try {
    // If the conversion throws, the assignment never happens: FDouble keeps its old value and the
    // dialog stays open.
    FDouble = EditToFloat(Edit1, true);
  } catch (const Exception& E) {
    ShowDialogError(E.Message());
    return;
  }
  Form()->done(mrOk);
}

} // namespace hulvane
