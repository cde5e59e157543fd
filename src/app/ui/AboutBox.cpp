/*
 * Builds the about dialog in code and shows it modally. The constructor takes its texts from a
 * TAboutTexts value, creates the labels, logo and button as children of the dialog, and then
 * arranges them in nested layouts. TAboutBox::Execute wraps one showing of that dialog, from
 * creation to release.
 */
#include "app/ui/AboutBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

#include "app/ui/SplashForm.h"

namespace hulvane {

// The dialog is the parent of each label and of the button, so Qt deletes them with it and the
// members need no cleanup.
TAboutForm::TAboutForm(QWidget* AParent, const TAboutTexts& ATexts)
    : QDialog(AParent), FLabel1(new QLabel(this)), FLabel2(new QLabel(this)), FLabel4(new QLabel(this)),
      FButton1(new QPushButton("Ok", this)) {
  setObjectName("AboutForm");
  setWindowTitle(QString::fromStdString(ATexts.Caption));
  FLabel1->setObjectName("Label1");
  FLabel1->setText(QString::fromStdString(ATexts.Product));
  // Qt hands out fonts and palettes as values, so a changed copy must be set back on the label to
  // take effect.
  QFont Large = FLabel1->font();
  Large.setPointSize(22);
  Large.setBold(true);
  FLabel1->setFont(Large);
  QPalette Red = FLabel1->palette();
  Red.setColor(QPalette::WindowText, QColor(200, 0, 0));
  FLabel1->setPalette(Red);
  FLabel2->setObjectName("Label2");
  FLabel2->setText(QString::fromStdString(ATexts.Copyright));
  auto* Label3 = new QLabel("Version:", this);
  Label3->setObjectName("Label3");
  FLabel4->setObjectName("Label4");
  FLabel4->setText(QString::fromStdString(ATexts.Version));
  auto* Label9 = new QLabel(
      "Warning: this computer program is protected by copyright law. Unauthorised copying or\n"
      "distribution of this program, or of any part of it, is forbidden.",
      this);
  Label9->setObjectName("Label9");
  auto* Panel1 = new QLabel(this);
  Panel1->setObjectName("Panel1");
  Panel1->setPixmap(HulvaneLogoPicture(QSize(160, 96)));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FButton1->setObjectName("Button1");
  // accept ends the modal loop, which lets exec in Execute return.
  connect(FButton1, &QPushButton::clicked, this, &QDialog::accept);

  auto* Texts = new QGridLayout;
  // The two upper texts span both columns; the version row uses them separately, caption left and
  // value right.
  Texts->addWidget(FLabel1, 0, 0, 1, 2);
  Texts->addWidget(FLabel2, 1, 0, 1, 2);
  Texts->addWidget(Label3, 2, 0);
  Texts->addWidget(FLabel4, 2, 1);
  Texts->setColumnStretch(1, 1);
  auto* Top = new QHBoxLayout;
  Top->addWidget(Panel1);
  Top->addLayout(Texts, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(FButton1);
  // Constructed on the dialog, this becomes its top layout and takes ownership of the nested ones
  // added below.
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Top);
  Layout->addWidget(Label9);
  Layout->addLayout(Buttons);
}

void TAboutBox::Execute(QWidget* AParent) {
  // Freed when it closes, also when showing it failed.
  auto Form = std::make_unique<TAboutForm>(AParent);
  Form->exec();
}

} // namespace hulvane
