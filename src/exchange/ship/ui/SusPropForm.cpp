/*
 * Edits the properties of a section file in a dialog that works directly on the file. The name,
 * the options and the ship definition are stored as they change, while the three dimensions wait
 * as text until the form closes. SetSusFile binds the file and fills the controls, raising
 * FFilling so that setting the name and the lists does not count as editing. Choosing a ship
 * updates the dependent lists and recomputes the definition; an error found there, or a dimension
 * that cannot be read, keeps the form open.
 */
#include "exchange/ship/ui/SusPropForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/ship/Sus.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

QLabel* NewLabel(const char* AText, QWidget* AParent, int X, int Y, int W) {
  auto* Label = new QLabel(AText, AParent);
  Label->setGeometry(X, Y, W, 17);
  return Label;
}

// A dimension in the user's number format, three decimals.
QString Dimension(double AValue) {
  // With a comma as the user's separator 12.5 is shown as 12,500; CloseClick reads either sign
  // back.
  std::string Text = FloatToStrFixed(AValue, 3);
  const char Separator = UserDecimalSeparator();
  if (Separator != '.')
    for (char& C : Text)
      if (C == '.') C = Separator;
  return QString::fromStdString(Text);
}

} // namespace

TSusPropForm::TSusPropForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("SUS File properties");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

  GroupBox1 = new QGroupBox(" Header Information ", this);
  GroupBox1->setGeometry(8, 8, 385, 128);
  NewLabel("Name:", GroupBox1, 12, 24, 60);
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setGeometry(80, 20, 290, 22);
  NewLabel("LBP:", GroupBox1, 12, 50, 60);
  Edit2 = new QLineEdit(GroupBox1);
  Edit2->setGeometry(80, 46, 100, 22);
  NewLabel("m", GroupBox1, 186, 50, 20);
  NewLabel("Beam:", GroupBox1, 12, 76, 60);
  Edit3 = new QLineEdit(GroupBox1);
  Edit3->setGeometry(80, 72, 100, 22);
  NewLabel("m", GroupBox1, 186, 76, 20);
  Label4 = NewLabel("Depth:", GroupBox1, 12, 102, 60);
  Edit4 = new QLineEdit(GroupBox1);
  Edit4->setGeometry(80, 98, 100, 22);
  NewLabel("m", GroupBox1, 186, 102, 20);

  GroupBox2 = new QGroupBox(" Ship Definitions ", this);
  GroupBox2->setGeometry(8, 142, 385, 132);
  Label9 = NewLabel("'B' Section Header line:", GroupBox2, 12, 22, 150);
  Label10 = NewLabel("no information", GroupBox2, 166, 22, 210);
  Label5 = NewLabel("Ship One:", GroupBox2, 12, 46, 80);
  ComboBox1 = new QComboBox(GroupBox2);
  ComboBox1->setGeometry(96, 44, 130, 22);
  Label6 = NewLabel("Ship Two:", GroupBox2, 12, 72, 80);
  ComboBox2 = new QComboBox(GroupBox2);
  ComboBox2->setGeometry(96, 70, 130, 22);
  Label7 = NewLabel("Ship Three:", GroupBox2, 12, 98, 80);
  ComboBox3 = new QComboBox(GroupBox2);
  ComboBox3->setGeometry(96, 96, 130, 22);
  CheckBox2 = new QCheckBox("Save Ship information", GroupBox2);
  CheckBox2->setGeometry(230, 46, 154, 17);

  GroupBox3 = new QGroupBox(" Compatibility ", this);
  GroupBox3->setGeometry(8, 280, 385, 96);
  RadioButton1 = new QRadioButton("File Compatible with Hydrostatics", GroupBox3);
  RadioButton1->setGeometry(12, 18, 220, 17);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("File Compatibile with Time Simulation ", GroupBox3);
  RadioButton2->setGeometry(12, 36, 300, 17);
  Label8 = new QLabel("(Includes dummy 'C', 'D' and 'E' sections and No 'A' Section)", GroupBox3);
  Label8->setGeometry(30, 53, 350, 15);
  QFont Small = Label8->font();
  Small.setPointSizeF(Small.pointSizeF() * 0.85);
  Label8->setFont(Small);
  CheckBox1 = new QCheckBox("Include Margin Line", GroupBox3);
  CheckBox1->setGeometry(12, 72, 200, 17);

  Button1 = new QPushButton("Close", this);
  Button1->setGeometry(318, 382, 75, 25);
  Button1->setDefault(true);

  // textChanged fires for setText too, hence the FFilling test: without it SetSusFile would write
  // the name back while loading it.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& AText) {
    if (FFile != nullptr && !FFilling) FFile->SetName(AText.toStdString());
  });
  // One connection serves both buttons, because they are exclusive and a change of choice toggles
  // RadioButton1 either way. The signal also comes when code changes the choice, as SetSusFile may
  // do.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool) { CompatibilityChanged(); });
  // clicked does not fire for setChecked, so SetSusFile can set this box without touching the
  // file's options.
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool AOn) {
    if (FFile == nullptr) return;
    if (AOn)
      FFile->Include(soMarginLine);
    else
      FFile->Exclude(soMarginLine);
  });
  connect(CheckBox2, &QCheckBox::clicked, this, [this](bool) { ShipInfoClicked(); });
  // currentIndexChanged fires for changes made by code as well, which is why ShipChosen tests
  // FFilling.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int) { ShipChosen(1); });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int) { ShipChosen(2); });
  connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int) { ShipChosen(3); });
  connect(Button1, &QPushButton::clicked, this, [this] { CloseClick(); });
  setFixedSize(401, 414);
}

void TSusPropForm::SetSusFile(TSusFile& AFile) {
  FFile = &AFile;
  // Clearing a list and adding its first entry both change the current index; the flag keeps those
  // signals from recomputing the ships out of half-filled lists.
  FFilling = true;
  Edit1->setText(QString::fromStdString(AFile.Name()));
  Edit2->setText(Dimension(AFile.Length()));
  Edit3->setText(Dimension(AFile.Beam()));
  Edit4->setText(Dimension(AFile.Depth()));
  ComboBox1->clear();
  ComboBox2->clear();
  ComboBox3->clear();
  for (QComboBox* Box : {ComboBox1, ComboBox2, ComboBox3}) {
    Box->addItem("<none>");
    for (int I = 1; I < AFile.Count(); ++I) Box->addItem(QString::fromStdString(AFile.GetObject(I)->Name()));
  }
  FFilling = false;
  // Taken before the buttons are set, because checking RadioButton2 can run CompatibilityChanged,
  // which edits the file's options.
  const TSusOptions Options = AFile.Options();
  if (Options.Contains(soProteus)) {
    Label4->setText("Draught:");
    CheckBox1->setChecked(false);
    CheckBox1->setEnabled(false);
    RadioButton2->setChecked(true);
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    CheckBox2->setChecked(true);
    CheckBox2->setEnabled(false);
    for (QComboBox* Box : {ComboBox1, ComboBox2, ComboBox3}) Box->setEnabled(false);
    Label9->setVisible(false);
    Label10->setVisible(false);
    for (QLabel* Label : {Label8, Label5, Label6, Label7}) Label->setEnabled(false);
    return;
  }
  Label4->setText("Depth:");
  CheckBox1->setChecked(Options.Contains(soMarginLine));
  // soA wins when both options are set; with neither, the buttons stay as they were.
  if (Options.Contains(soA)) {
    RadioButton1->setChecked(true);
  } else if (Options.Contains(soCDE)) {
    RadioButton2->setChecked(true);
  }
  CheckBox2->setChecked(Options.Contains(soShipInfo));
  FFilling = true;
  const int Count = AFile.Count();
  ComboBox1->setCurrentIndex(AFile.NumShip1() > 0 ? Count - AFile.NumShip1() - AFile.NumShip2() - AFile.NumShip3() : 0);
  ComboBox2->setCurrentIndex(AFile.NumShip2() > 0 ? Count - AFile.NumShip2() - AFile.NumShip3() : 0);
  ComboBox3->setCurrentIndex(AFile.NumShip3() > 0 ? Count - AFile.NumShip3() : 0);
  FFilling = false;
  // The enabled states depend on the chosen rows, so this has to wait until the lists are set.
  UpdateShipLists();
  ShowShipLine();
  Label9->setVisible(true);
  Label10->setVisible(true);
}

// Can only lock; false changes nothing. It has to follow SetSusFile, which may enable the lists
// again through UpdateShipLists. The Close button stays usable.
void TSusPropForm::SetIsReadOnly(bool AReadOnly) {
  if (!AReadOnly) return;
  for (QWidget* W : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, RadioButton1, RadioButton2, CheckBox1,
                                                    CheckBox2, ComboBox1, ComboBox2, ComboBox3})
    W->setEnabled(false);
}

void TSusPropForm::CompatibilityChanged() {
  if (FFile == nullptr) return;
  // The two options are alternatives: both are removed and one is put back, whichever way
  // RadioButton1 was toggled.
  FFile->Exclude(soA);
  FFile->Exclude(soCDE);
  FFile->Include(RadioButton1->isChecked() ? soA : soCDE);
  CheckBox1->setEnabled(RadioButton1->isChecked() && FFile->Options().Contains(soMarginLine));
}

void TSusPropForm::ShipInfoClicked() {
  if (FFile == nullptr) return;
  if (CheckBox2->isChecked())
    FFile->Include(soShipInfo);
  else
    FFile->Exclude(soShipInfo);
  UpdateShipLists();
  ShowShipLine();
}

// The lists open one after another: ship two needs a choice for ship one, and ship three a choice
// for ship two. Without the ship information all three are locked.
void TSusPropForm::UpdateShipLists() {
  const bool On = CheckBox2->isChecked();
  ComboBox1->setEnabled(On);
  ComboBox2->setEnabled(On && ComboBox1->currentIndex() > 0);
  ComboBox3->setEnabled(On && ComboBox2->currentIndex() > 0);
}

void TSusPropForm::ShipChosen(int AShip) {
  if (FFilling || FFile == nullptr) return;
  FFilling = true;
  if (AShip == 1) {
    if (ComboBox1->currentIndex() <= 0) {
      ComboBox2->setCurrentIndex(0);
      ComboBox3->setCurrentIndex(0);
    }
  } else if (AShip == 2) {
    if (ComboBox2->currentIndex() <= 0) ComboBox3->setCurrentIndex(0);
  }
  FFilling = false;
  UpdateShipLists();
  RecomputeShips();
}

void TSusPropForm::RecomputeShips() {
  const auto IndexOf = [this](QComboBox* ABox) {
    if (ABox->currentIndex() <= 0) return -1;
    const std::string Name = ABox->currentText().toStdString();
    for (int I = 1; I < FFile->Count(); ++I)
      if (FFile->GetObject(I)->Name() == Name) return I;
    return -1;
  };
  const TSusShipDefinition D = SusShipDefinition(FFile->Count(), IndexOf(ComboBox1), IndexOf(ComboBox2), IndexOf(ComboBox3));
  // The counts are stored even when D carries an error; FShipError then holds CloseClick back
  // until a later choice gives a definition without one.
  FFile->SetShips(D.NumShips, D.NumShip1, D.NumShip2, D.NumShip3);
  FShipError = D.Error;
  if (!FShipError.empty()) {
    Label10->setText(QString::fromStdString(FShipError));
    return;
  }
  // The objects without object 0, the number of ships, then the objects of each ship: Count 7 with
  // three ships of 3, 2 and 1 reads "6 3 3 2 1 ".
  Label10->setText(QString::fromStdString(std::to_string(FFile->Count() - 1) + " " + std::to_string(D.NumShips) + " " +
                                          std::to_string(D.NumShip1) + " " + std::to_string(D.NumShip2) + " " +
                                          std::to_string(D.NumShip3) + " "));
}

void TSusPropForm::ShowShipLine() {
  if (FFile != nullptr) Label10->setText(QString::fromStdString(SusShipLineText(*FFile)));
}

void TSusPropForm::CloseClick() {
  if (FFile == nullptr) {
    done(QDialog::Accepted);
    return;
  }
  try {
    double Values[3] = {0, 0, 0};
    QLineEdit* Edits[3] = {Edit2, Edit3, Edit4};
    // All three texts are converted before the first value is stored, so an unreadable one leaves
    // the file's dimensions as they were.
    for (int I = 0; I < 3; ++I) {
      // A dimension may be typed with "," or "." whatever the user's settings.
      if (!TryTextToFloat(Trim(Edits[I]->text().toStdString()), Values[I])) {
        Edits[I]->setFocus();
        throw Exception("Unable to convert text to number");
      }
    }
    FFile->SetLength(Values[0]);
    FFile->SetBeam(Values[1]);
    FFile->SetDepth(Values[2]);
    // Tested after the dimensions are stored, so they are in the file even when the form stays
    // open.
    if (!FShipError.empty()) throw Exception(FShipError);
  } catch (const Exception& E) {
    MessageDlg(E.what(), mtError, {mbOK});
    return;
  }
  done(QDialog::Accepted);
}

// QDialog::reject is not called, so there is no way out that discards changes, and a bad dimension
// holds the form open here too. CloseClick ends the dialog with done(), which does not lead back
// here.
void TSusPropForm::reject() {
  // Escape and the title bar's close button close the form as its button does.
  CloseClick();
}

void RegisterSusPropForm() {
  SusPropertiesFormHook() = [](TSusFile& AFile, bool AReadOnly) {
    TSusPropForm Form;
    // Filling must come before locking. The result of exec is not needed, since the file has been
    // edited in place.
    Form.SetSusFile(AFile);
    Form.SetIsReadOnly(AReadOnly);
    Form.exec();
  };
}

} // namespace hulvane
