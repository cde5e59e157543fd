/*
 * Asks for the file name, identification, units and main dimensions of an offsets file, and can
 * mirror its stations along x. The hook loads the model into the form, runs it and hands back the
 * name only when the form was accepted; nothing here writes the file. Typed fields reach the model
 * in SaveClick alone, after the numbers have been checked, whereas the flip changes the stations
 * at once. LoadFile keeps a pointer to the model, so the model has to outlive the form.
 */
#include "exchange/ship/ui/OFFFileForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "exchange/ship/OFFFile.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"

namespace hulvane {

namespace {

// Places a caption and its edit on one row. ATop is relative to the parent group box, and the
// label starts 3 pixels lower to line up with the edit's text. The hint goes on both, so it shows
// over either.
QLineEdit* LabelledEdit(QWidget* AParent, const char* ACaption, int ATop, const QString& AHint = {}) {
  auto* Label = new QLabel(ACaption, AParent);
  Label->setGeometry(12, ATop + 3, 124, 17);
  auto* Edit = new QLineEdit(AParent);
  Edit->setGeometry(140, ATop, 120, 21);
  if (!AHint.isEmpty()) {
    Label->setToolTip(AHint);
    Edit->setToolTip(AHint);
  }
  return Edit;
}

QString Number(double AValue) { return QString::fromStdString(FormatFloatOptionalDecimals(AValue, 3)); }

// A number typed with "," or "."; reports and focuses the edit when it is none.
bool ReadNumber(QLineEdit* AEdit, double& AValue) {
  if (TryTextToFloat(AEdit->text().toStdString(), AValue)) return true;
  ShowMessage("Unable to convert text to number");
  AEdit->setFocus();
  // With the whole text selected, the next keystroke replaces the bad entry.
  AEdit->selectAll();
  return false;
}

} // namespace

TOFFFileForm::TOFFFileForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Export IMS Offsets");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  GroupBox1 = new QGroupBox(" Identification ", this);
  GroupBox1->setGeometry(8, 8, 365, 110);
  EditFileName = LabelledEdit(GroupBox1, "Filename:", 20);
  // Replaces the 120 pixel width from LabelledEdit; the edit now ends at 276, just short of the
  // Browse button at 282.
  EditFileName->setGeometry(140, 20, 136, 21);
  ButtonBrowse = new QPushButton("Browse", GroupBox1);
  ButtonBrowse->setGeometry(282, 19, 70, 23);
  connect(ButtonBrowse, &QPushButton::clicked, this, [this] { BrowseClick(); });
  EditYachtName = LabelledEdit(GroupBox1, "Yacht Name:", 48);
  // The limit also holds for text set by code: LoadFile's name is cut to 24 characters and its
  // measurer number to 5.
  EditYachtName->setMaxLength(24);
  EditYachtName->setText("Unnamed");
  EditMeasurer = LabelledEdit(GroupBox1, "Measurer Number:", 76);
  EditMeasurer->setMaxLength(5);
  GroupBox2 = new QGroupBox(" Measurement Units ", this);
  GroupBox2->setGeometry(8, 124, 365, 66);
  RadioImperial = new QRadioButton("Imperial (Definition in Hundreths of Feet)", GroupBox2);
  RadioImperial->setGeometry(12, 20, 340, 19);
  RadioMetric = new QRadioButton("Metric (Definition in Millimetres)", GroupBox2);
  RadioMetric->setGeometry(12, 42, 340, 19);
  // The two buttons share a parent, so Qt makes them exclusive and checking one clears the other.
  // LoadFile relies on this too.
  RadioMetric->setChecked(true);
  GroupBox3 = new QGroupBox(" Dimensions ", this);
  GroupBox3->setGeometry(8, 196, 365, 100);
  EditLOA = LabelledEdit(GroupBox3, "LOA:", 18,
                         "Length Overall of the hull (not including bowsprit).\n"
                         "This is now a required field used for the pitching\nresistance.");
  EditSFJ = LabelledEdit(GroupBox3, "SFJ:", 44,
                         "Distance from the stem to the forward end of J. This is\n"
                         "overridden if there is either a non-zero value in the .DAT\n"
                         "file SFJ field or by a non-zero value in SFBI below.");
  EditSFBI = LabelledEdit(GroupBox3, "SFBI:", 70,
                          "Stem to mast distance, SFJ + J. This is used to locate\n"
                          "the mast to get HBI (Height of sheer at the Base of I).\n"
                          "This is overridden if there is a non-zero value\nin the .DAT file SFJ field.");
  GroupBox4 = new QGroupBox(" Tools ", this);
  GroupBox4->setGeometry(8, 302, 365, 122);
  LabelFlip = new QLabel("Vessel should be orientated with the origin at the forward extent of the hull and in "
                         "increasing 'x' to the stern.  The definition is flipped on the basis of the given LOA:",
                         GroupBox4);
  LabelFlip->setWordWrap(true);
  LabelFlip->setGeometry(12, 20, 340, 64);
  ButtonFlip = new QPushButton("Flip 'x' Orientation using LOA", GroupBox4);
  ButtonFlip->setGeometry(12, 90, 200, 23);
  connect(ButtonFlip, &QPushButton::clicked, this, [this] { FlipClick(); });
  Button1 = new QPushButton("&Save", this);
  Button1->setGeometry(381, 12, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { SaveClick(); });
  Button2 = new QPushButton("&Cancel", this);
  Button2->setGeometry(381, 43, 75, 25);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(464, 432);
}

void TOFFFileForm::LoadFile(TOFFFile& AOFFFile) {
  FFile = &AOFFFile;
  EditYachtName->setText(QString::fromStdString(AOFFFile.YachtName));
  EditMeasurer->setText(QString::fromStdString(AOFFFile.Measurer));
  (AOFFFile.Units == ouImperial ? RadioImperial : RadioMetric)->setChecked(true);
  EditLOA->setText(Number(AOFFFile.LOA));
  EditSFJ->setText(Number(AOFFFile.SFJ));
  EditSFBI->setText(Number(AOFFFile.SFBI));
}

std::string TOFFFileForm::FileName() const { return EditFileName->text().trimmed().toStdString(); }

void TOFFFileForm::BrowseClick() {
  TFileDialogOptions Options;
  Options.Title = "Export IMS Offsets File";
  Options.DefaultExtension = "off";
  Options.Filters = {TFileFilter{"IMS Offsets", "*.off"}};
  Options.ConfirmOverwrite = true;
  Options.FileName = FileName();
  // Goes in as the current entry and comes back as the choice; a cancelled dialog or an empty name
  // leaves the edit as it was.
  std::string Name = FileName();
  if (PlatformServices().SaveFileDialog(Options, Name) && !Name.empty()) EditFileName->setText(QString::fromStdString(Name));
}

// Mirrors the stations in the bound model, using the LOA now in the edit and not the one stored in
// the model. With LOA 10 a point at x = 2 moves to 8, and a second click with the same LOA brings
// it back to 2.
void TOFFFileForm::FlipClick() {
  double LOA = 0;
  if (FFile == nullptr || !ReadNumber(EditLOA, LOA)) return;
  TPolylineList& Sections = FFile->Sections();
  for (int I = 0; I < Sections.Count(); ++I) {
    TPolyline& Section = *Sections.GetPolyline(I);
    // A section without points has only its own x to turn; the loop after this then has nothing to
    // do.
    if (Section.Count() == 0) Section.SetX(LOA - Section.X());
    for (int P = 0; P < Section.Count(); ++P) Section.GetPoint(P)->X = LOA - Section.GetPoint(P)->X;
  }
}

void TOFFFileForm::SaveClick() {
  if (FileName().empty()) {
    ShowMessage("Enter the name of the file to write");
    EditFileName->setFocus();
    return;
  }
  int32_t Measurer = 0;
  try {
    // EditTextToInteger reports bad text by throwing, unlike ReadNumber, so this field needs its
    // own message and focus handling.
    Measurer = EditTextToInteger(EditMeasurer->text().toStdString(), true);
  } catch (const Exception& E) {
    ShowMessage(E.Message());
    EditMeasurer->setFocus();
    EditMeasurer->selectAll();
    return;
  }
  double LOA = 0;
  double SFJ = 0;
  double SFBI = 0;
  // Evaluation stops at the first bad number, so the user gets one message and the focus stays on
  // that edit. Nothing has been stored in the model up to here.
  if (!ReadNumber(EditLOA, LOA) || !ReadNumber(EditSFJ, SFJ) || !ReadNumber(EditSFBI, SFBI)) return;
  if (FFile != nullptr) {
    FFile->YachtName = EditYachtName->text().toStdString();
    // Stored as text made from the parsed number, so blanks or leading zeros from the edit are not
    // kept.
    FFile->Measurer = std::to_string(Measurer);
    FFile->Units = RadioImperial->isChecked() ? ouImperial : ouMetric;
    FFile->LOA = LOA;
    FFile->SFJ = SFJ;
    FFile->SFBI = SFBI;
  }
  accept();
}

void RegisterOFFFileForm() {
  OFFFileFormHook() = [](TOFFFile& AFile, std::string& AFileName) {
    TOFFFileForm Form;
    Form.LoadFile(AFile);
    // A cancelled form leaves AFileName as the caller passed it.
    if (Form.exec() != QDialog::Accepted) return false;
    AFileName = Form.FileName();
    return true;
  };
}

} // namespace hulvane
