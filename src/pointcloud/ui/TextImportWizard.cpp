/*
 * Runs a five-page wizard that turns a column text file of points into a point-cloud database.
 * Next() and Back() move between pages by stack index, and each step forward prepares the page it
 * opens. FConversionRules is the state shared by the pages: browsing for a text file fills it by
 * analysis, the grid's header row edits its column roles, the colour page edits its mapping and
 * ranges, and Convert() hands it to the conversion. While a conversion runs, FProgressIntermediary
 * is set, and the Convert button, the close box and Escape then only ask it to stop. FMadeDatabase
 * decides whether Finish can accept the dialog.
 */
#include "pointcloud/ui/TextImportWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <fstream>
#include <limits>

#include "controls/ui/ZtGrid.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "pointcloud/ui/WizardPages.h"

namespace hulvane {

namespace {

// Limits both the raw lines of the preview and the points of the grid. The two can cover different
// parts of the file, since the grid skips lines that don't split into the expected number of
// columns. The page captions spell out 100 themselves, so a change here must be made there too.
constexpr int PointsShown = 100;

// The spin box is created without a parent; the layout it is added to gives it one, and that
// parent then deletes it. Three decimals means a value is rounded when shown, so 0.12345 appears
// as 0.123.
QDoubleSpinBox* RangeEdit(const char* AName) {
  auto* Edit = new QDoubleSpinBox;
  Edit->setObjectName(AName);
  Edit->setRange(-1e9, 1e9);
  Edit->setDecimals(3);
  Edit->setSingleStep(1);
  return Edit;
}

// The group only makes its buttons exclusive and doesn't own them; ownership comes from the layout
// the button is placed in.
QRadioButton* Radio(const char* ACaption, const char* AName, QButtonGroup& AGroup) {
  auto* Button = new QRadioButton(ACaption);
  Button->setObjectName(AName);
  AGroup.addButton(Button);
  return Button;
}

} // namespace

// Writes straight into the form's private label, which the friend declaration allows. The
// reference to the form stays valid because the form owns this object and drops it when the run
// ends.
void TFormProgressIntermediary::SetMessage(const std::string& Val) {
  FMessage = Val;
  FForm.FProgressLabel->setText(QString::fromStdString(Val));
}

// Builds every page first and connects the signals last, so the initial setChecked and setEnabled
// calls can't reach handlers that use widgets not yet created.
TCloudPointImportForm::TCloudPointImportForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Convert Point Cloud Text file to Point Cloud Database PCDB");
  setFixedSize(722, 441);
  auto* Main = new QVBoxLayout(this);
  // Pages get their index from the order in which they are added. Next() and Back() switch on the
  // numbers 0 to 4, so inserting or moving a page means renumbering both.
  FPages = new QStackedWidget;
  Main->addWidget(FPages, 1);

  // 0: what the wizard does.
  auto* Intro = new QWidget;
  auto* IntroLayout = new QVBoxLayout(Intro);
  IntroLayout->addWidget(WizardHeading("Introduction"));
  auto* IntroText = new QLabel("This wizard using the following process to convert position and colour information "
                               "stored in a text file contain point cloud data exported from a survey system.");
  IntroText->setWordWrap(true);
  IntroLayout->addWidget(IntroText);
  for (const char* Step : {"1. Select and Review File Data", "2. Define Position, Intensity and Colour Columns",
                           "3. If available, define the colour mapping", "4. Convert the file"})
    IntroLayout->addWidget(new QLabel(Step));
  IntroLayout->addStretch();
  FPages->addWidget(Intro);

  // 1: the file and its first lines.
  auto* Select = new QWidget;
  auto* SelectLayout = new QVBoxLayout(Select);
  SelectLayout->addWidget(WizardHeading("Select File"));
  SelectLayout->addWidget(new QLabel("(Showing up to the first 100 Lines in File)"));
  FPreview = new QPlainTextEdit;
  FPreview->setObjectName("PreviewMemo");
  FPreview->setReadOnly(true);
  FPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
  FPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FPreview->setTextInteractionFlags(Qt::NoTextInteraction);
  SelectLayout->addWidget(FPreview, 1);
  FBrowseText = new QPushButton("Browse...");
  FBrowseText->setObjectName("BrowseTextButton");
  SelectLayout->addWidget(FBrowseText, 0, Qt::AlignRight);
  FPages->addWidget(Select);

  // 2: the columns' roles over the first points.
  auto* Review = new QWidget;
  auto* ReviewLayout = new QVBoxLayout(Review);
  ReviewLayout->addWidget(WizardHeading("Review and Select Column Data"));
  ReviewLayout->addWidget(new QLabel("(Showing the up to the first 100 captured points in file)"));
  FGrid = new TZtGrid;
  FGrid->setObjectName("ColumnGrid");
  // Row 0 isn't a fixed row because its cells are the role pickers that the user edits; column 0
  // is fixed and carries the point numbers.
  FGrid->SetFixedRows(0);
  FGrid->SetFixedColumns(1);
  // Wide enough for a coordinate with its sign and seven figures.
  FGrid->SetColWidth(96);
  FGrid->SetAlternateColor(clAqua);
  // Adds the one option bit to those already set, so the grid's other options are kept.
  FGrid->SetOptions(FGrid->Options() | GridOptionBit(loColorAlternateRows));
  ReviewLayout->addWidget(FGrid, 1);
  FPages->addWidget(Review);

  // 3: the colour mapping.
  auto* Colour = new QWidget;
  auto* ColourLayout = new QVBoxLayout(Colour);
  ColourLayout->addWidget(WizardHeading("Colour Mapping"));
  auto* Mapping = new QGroupBox(" Colour Mapping Selection ");
  auto* MappingLayout = new QGridLayout(Mapping);
  // The mapping choice and the range choice need a group each. All these buttons share one parent,
  // so without the groups picking a range would clear the chosen mapping.
  auto* MappingGroup = new QButtonGroup(this);
  auto* RangeGroup = new QButtonGroup(this);
  FConvertRGB = Radio("Convert RGB Values", "ConvertRGBButton", *MappingGroup);
  FRangeByte = Radio("0 - 255 (Byte)", "RangeByteButton", *RangeGroup);
  FRangeByte->setChecked(true);
  FRangeSignedByte = Radio("-128 - 127 (Byte)", "RangeSignedByteButton", *RangeGroup);
  FRangeUnit = Radio("0.0 - 1.0 (Floating Point Decimal)", "RangeUnitButton", *RangeGroup);
  FRangePts = Radio("-2048 - 2047 (PTS format)", "RangePtsButton", *RangeGroup);
  FRangeCustom = Radio("Custom Range", "RangeCustomButton", *RangeGroup);
  FColourMinLabel = new QLabel("Minimum:");
  FColourMaxLabel = new QLabel("Maximum:");
  FColourMin = RangeEdit("ColourMinEdit");
  FColourMax = RangeEdit("ColourMaxEdit");
  FConvertIntensity = Radio("Convert Intensity Value", "ConvertIntensityButton", *MappingGroup);
  FIntensityMinLabel = new QLabel("Minimum:");
  FIntensityMaxLabel = new QLabel("Maximum:");
  FIntensityMin = RangeEdit("IntensityMinEdit");
  FIntensityMax = RangeEdit("IntensityMaxEdit");
  FIntensityNote = new QLabel("The range of the Intensity Values is reported once the file is loaded, return to "
                              "this page, update the Minimum/Maximum and reprocess if necessary");
  FIntensityNote->setWordWrap(true);
  FNoColour = Radio("No Colour Imported (All Points Coloured White)", "NoColourButton", *MappingGroup);
  MappingLayout->addWidget(FConvertRGB, 0, 0, 1, 4);
  // The five ranges take rows 1 to 5, which puts Custom Range on row 5 beside the Minimum field
  // placed there below. Adding a range shifts Custom down, and the fixed rows that follow must
  // move with it.
  int Row = 1;
  for (QRadioButton* Range : {FRangeByte, FRangeSignedByte, FRangeUnit, FRangePts, FRangeCustom}) {
    Range->setContentsMargins(20, 0, 0, 0);
    MappingLayout->addWidget(Range, Row++, 0, 1, 2);
  }
  MappingLayout->addWidget(FColourMinLabel, 5, 2);
  MappingLayout->addWidget(FColourMin, 5, 3);
  MappingLayout->addWidget(FColourMaxLabel, 6, 2);
  MappingLayout->addWidget(FColourMax, 6, 3);
  MappingLayout->addWidget(FConvertIntensity, 7, 0, 1, 4);
  MappingLayout->addWidget(FIntensityMinLabel, 8, 0);
  MappingLayout->addWidget(FIntensityMin, 8, 1);
  MappingLayout->addWidget(FIntensityMaxLabel, 8, 2);
  MappingLayout->addWidget(FIntensityMax, 8, 3);
  MappingLayout->addWidget(FIntensityNote, 9, 0, 1, 4);
  MappingLayout->addWidget(FNoColour, 10, 0, 1, 4);
  MappingLayout->setVerticalSpacing(1);
  ColourLayout->addWidget(Mapping);
  ColourLayout->addStretch();
  FPages->addWidget(Colour);

  // 4: the conversion.
  auto* Conversion = new QWidget;
  auto* ConversionLayout = new QVBoxLayout(Conversion);
  ConversionLayout->addWidget(WizardHeading("File Conversion"));
  auto* Generation = new QGroupBox(" Database Generation ");
  auto* GenerationLayout = new QGridLayout(Generation);
  GenerationLayout->addWidget(new QLabel("Output PCDB File:"), 0, 0);
  FDatabaseEdit = new QLineEdit;
  FDatabaseEdit->setObjectName("DatabaseEdit");
  GenerationLayout->addWidget(FDatabaseEdit, 0, 1);
  FBrowseDatabase = new QPushButton("Browse...");
  FBrowseDatabase->setObjectName("BrowseDatabaseButton");
  GenerationLayout->addWidget(FBrowseDatabase, 0, 2);
  FConvert = new QPushButton("Convert");
  FConvert->setObjectName("ConvertButton");
  // Stays disabled until an output name is entered; the text handler of the name field enables it.
  FConvert->setEnabled(false);
  GenerationLayout->addWidget(FConvert, 1, 2);
  GenerationLayout->addWidget(new QLabel("Progress:"), 2, 0);
  FProgressLabel = new QLabel;
  FProgressLabel->setObjectName("ProgressLabel");
  GenerationLayout->addWidget(FProgressLabel, 2, 1, 1, 2);
  FAutoImport = new QCheckBox("Automatically Import Cloud Point Dataset into Hulvane");
  FAutoImport->setObjectName("AutoImportCheck");
  FAutoImport->setChecked(true);
  GenerationLayout->addWidget(FAutoImport, 3, 0, 1, 3);
  ConversionLayout->addWidget(Generation);
  ConversionLayout->addStretch();
  FPages->addWidget(Conversion);

  auto* Bar = new QHBoxLayout;
  Bar->addStretch();
  FBack = new QPushButton("<< Back");
  FBack->setObjectName("BackButton");
  FBack->setEnabled(false);
  // Push buttons in a dialog are auto-default, so Enter could press them; turning that off keeps
  // Enter in a field from changing the page.
  FBack->setAutoDefault(false);
  FNext = new QPushButton("Next >>");
  FNext->setObjectName("NextButton");
  FNext->setAutoDefault(false);
  Bar->addWidget(FBack);
  Bar->addWidget(FNext);
  Main->addLayout(Bar);

  connect(FBack, &QPushButton::clicked, this, Guarded([this] { Back(); }));
  connect(FNext, &QPushButton::clicked, this, Guarded([this] { Next(); }));
  connect(FBrowseText, &QPushButton::clicked, this, Guarded([this] { BrowseTextFile(); }));
  connect(FBrowseDatabase, &QPushButton::clicked, this, Guarded([this] { BrowseDatabaseFile(); }));
  connect(FConvert, &QPushButton::clicked, this, Guarded([this] { Convert(); }));
  // textChanged fires for typing and for setText alike, so this is the one place where the output
  // name is stored, whether typed or picked in the file dialog.
  connect(FDatabaseEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
    FDatabaseFilename = AText.toStdString();
    FConvert->setEnabled(!AText.isEmpty());
  });

  // Only the header row can be selected, which leaves the point rows for viewing.
  FGrid->OnSelectCell = [](TZtGridBase&, int32_t, int32_t ARow, bool& ACanSelect) { ACanSelect = ARow == 0; };
  FGrid->OnSelectDropDownCell = [](TZtGridBase&, int32_t, int32_t, std::vector<std::string>& AItems) {
    AItems.assign(std::begin(ColumnRoleNames), std::end(ColumnRoleNames));
  };
  // Grid column n stands for column n - 1 of the text file, since grid column 0 holds the point
  // numbers. The guard keeps that index from going below zero.
  FGrid->OnEditCell = [this](TZtGridBase&, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    if (ARow != 0 || ACol < 1) return;
    HeaderEdited(ACol, GridValueText(AValue));
    // The cell shows the role the column holds now, not the text that was chosen.
    AValue = ColumnRoleCaption(FConversionRules, ACol - 1);
  };
  // Picking from the list and typing share one handler, so this line has to come after OnEditCell
  // is assigned.
  FGrid->OnEditDropDownCell = FGrid->OnEditCell;

  // The mapping and range buttons are connected to clicked, which setChecked doesn't emit.
  // RefreshColourPage() can therefore tick buttons without running these handlers again.
  connect(FConvertRGB, &QRadioButton::clicked, this, [this] {
    FConversionRules.Color = fcColour;
    RefreshColourPage();
  });
  connect(FConvertIntensity, &QRadioButton::clicked, this, [this] {
    FConversionRules.Color = fcIntensity;
    RefreshColourPage();
  });
  connect(FNoColour, &QRadioButton::clicked, this, [this] {
    FConversionRules.Color = fcNone;
    RefreshColourPage();
  });
  connect(FRangeByte, &QRadioButton::clicked, this, [this] { ColourRangeClicked(0, 255); });
  connect(FRangeSignedByte, &QRadioButton::clicked, this, [this] { ColourRangeClicked(-128, 127); });
  connect(FRangeUnit, &QRadioButton::clicked, this, [this] { ColourRangeClicked(0, 1); });
  connect(FRangePts, &QRadioButton::clicked, this, [this] { ColourRangeClicked(-2048, 2047); });
  // A custom range starts from whatever the two fields show, for example -128 and 127 after the
  // signed byte choice.
  connect(FRangeCustom, &QRadioButton::clicked, this,
          [this] { ColourRangeClicked(FColourMin->value(), FColourMax->value()); });
  // Connects a field to the rule it edits. AStore refers to a member of FConversionRules, so it
  // outlives this constructor and still holds after BrowseTextFile() assigns new rules, because
  // that replaces the contents and not the object.
  auto Typed = [this](QDoubleSpinBox* AEdit, double& AStore, bool AColour) {
    connect(AEdit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &AStore, AColour](double AValue) {
      // RefreshColourPage() is writing the field here, not the user. Without this return, choosing
      // a preset would tick Custom Range at once, and the stored value would be replaced by its
      // rounded display.
      if (FRefreshing) return;
      if (AColour) {
        const QSignalBlocker Block(FRangeCustom);
        FRangeCustom->setChecked(true);
      }
      AStore = AValue;
    });
  };
  Typed(FColourMin, FConversionRules.ColorMin, true);
  Typed(FColourMax, FConversionRules.ColorMax, true);
  Typed(FIntensityMin, FConversionRules.IntensityMin, false);
  Typed(FIntensityMax, FConversionRules.IntensityMax, false);
}

TCloudPointImportForm::~TCloudPointImportForm() = default;

int TCloudPointImportForm::Page() const { return FPages->currentIndex(); }

// Work that can throw or that prepares the next page is done before setCurrentIndex, so a failure
// leaves the wizard on the page it was on.
void TCloudPointImportForm::Next() {
  switch (Page()) {
  case 0:
    FPages->setCurrentIndex(1);
    FBack->setEnabled(true);
    // An empty preview still counts as one block, so more than one block means that at least two
    // lines were loaded. BrowseTextFile() applies the same two-line rule.
    FNext->setEnabled(FPreview->document()->blockCount() > 1);
    break;
  case 1:
    // Must come first: it sizes the grid from the rules, and the header format and the role
    // captions below rely on the rows and columns it sets up.
    ShowTextPointsInGrid(FFileName, FConversionRules, PointsShown, *FGrid);
    FGrid->BeginUpdate();
    FGrid->GetRow(0).SetFormat(lfComboBox);
    FGrid->GetColumn(0).SetWidth(30);
    FGrid->EndUpdate();
    WriteColumnRoles();
    FPages->setCurrentIndex(2);
    FNext->setEnabled(IsValidColumnAssignment(FConversionRules));
    break;
  case 2:
    // With neither colour nor intensity columns there is nothing to map, so page 3 is skipped.
    // Back() repeats this test to return by the same way.
    if (HasColourColumns(FConversionRules) || HasIntensityColumn(FConversionRules)) {
      RefreshColourPage();
      FPages->setCurrentIndex(3);
    } else {
      FPages->setCurrentIndex(4);
      ArmFinish();
    }
    break;
  case 3:
    FPages->setCurrentIndex(4);
    ArmFinish();
    break;
  case 4:
    // Set by ArmFinish() on reaching this page and cleared after a run of Convert(). Finish
    // therefore asks first when no conversion was run since arriving.
    if (FDoYouWantToCancelWithoutConversion) {
      if (PlatformServices().MessageDlg("Do you want to cancel without creating the Database?", mtConfirmation,
                                        mbYesNo, mrNo) == mrYes)
        done(QDialog::Rejected);
    } else {
      // Only a database that a conversion made whole is offered for import.
      done(FAutoImport->isChecked() && DatabaseMade() ? QDialog::Accepted : QDialog::Rejected);
    }
    break;
  default:
    break;
  }
}

// Turns Next into Finish for the last page. The button is enabled here because the page before may
// have left it disabled.
void TCloudPointImportForm::ArmFinish() {
  FNext->setText("Finish");
  FNext->setEnabled(true);
  FDoYouWantToCancelWithoutConversion = true;
}

void TCloudPointImportForm::Back() {
  switch (Page()) {
  case 1:
    FPages->setCurrentIndex(0);
    FNext->setEnabled(true);
    break;
  case 2:
    FPages->setCurrentIndex(1);
    break;
  case 3:
    FPages->setCurrentIndex(2);
    break;
  case 4:
    FPages->setCurrentIndex(HasColourColumns(FConversionRules) || HasIntensityColumn(FConversionRules) ? 3 : 2);
    break;
  default:
    break;
  }
  // Read after the switch, so it tests the page just arrived at: going from 1 to 0 disables the
  // button.
  FBack->setEnabled(Page() != 0);
  FNext->setText("Next >>");
}

void TCloudPointImportForm::BrowseTextFile() {
  TFileDialogOptions Options;
  Options.Title = "Select Data File";
  Options.Filters = {{"Any file", "*.*"}};
  const std::vector<std::string> Names = PlatformServices().OpenFileDialog(Options);
  // An empty list means no file was chosen; the earlier file, preview and rules stay as they are.
  if (Names.empty()) return;
  FFileName = Names.front();
  const std::vector<std::string> Lines = ReadTextFileLines(FFileName, PointsShown);
  QStringList Text;
  for (const std::string& Line : Lines) Text << QString::fromStdString(Line);
  FPreview->setPlainText(Text.join('\n'));
  // A file that cannot be analysed keeps the earlier rules and leaves "Next >>" as it was.
  FConversionRules = AnalyseTextPointFile(FFileName);
  FNext->setEnabled(Lines.size() > 1);
}

void TCloudPointImportForm::BrowseDatabaseFile() {
  TFileDialogOptions Options;
  Options.Title = "Save Point Cloud Database File";
  Options.DefaultExtension = "pcdb";
  Options.Filters = {{"Point Cloud Database", "*.pcdb"}};
  Options.ConfirmOverwrite = true;
  // The current name goes in as the starting value and the chosen one comes back in the same
  // string. Working on a copy leaves the stored name alone when the dialog is cancelled.
  std::string Name = FDatabaseFilename;
  if (!PlatformServices().SaveFileDialog(Options, Name) || Name.empty()) return;
  FDatabaseEdit->setText(QString::fromStdString(Name));
}

// The one button both starts and cancels. A click that arrives while FProgressIntermediary is set
// belongs to a run further up the call stack, so it only raises the cancel flag; that run puts the
// button back when it ends.
void TCloudPointImportForm::Convert() {
  if (FProgressIntermediary) {
    FProgressIntermediary->SetCancel(true);
    FConvert->setText("Cancelling...");
    FConvert->setEnabled(false);
    return;
  }
  FProgressIntermediary = std::make_unique<TFormProgressIntermediary>(*this);
  FConvert->setText("Cancel");
  // The Convert button is left out because it serves as Cancel during the run. The others are
  // locked so that the page, the output name and the import choice can't change underneath it.
  QWidget* Locked[] = {FBack, FNext, FBrowseDatabase, FDatabaseEdit, FAutoImport};
  for (QWidget* W : Locked) W->setEnabled(false);
  // Shared by the normal and the failing path. Resetting the intermediary marks the run as over;
  // while it is set, the form refuses to close and another click on Convert counts as a cancel.
  auto Restore = [&] {
    FDoYouWantToCancelWithoutConversion = false;
    FConvert->setText("Convert");
    FConvert->setEnabled(true);
    for (QWidget* W : Locked) W->setEnabled(true);
    FProgressIntermediary.reset();
  };
  // The file is written anew: until this run ends whole there is no database to import.
  FMadeDatabase.clear();
  const std::string Target = FDatabaseFilename;
  try {
    ConvertTextPointFile(FFileName, FConversionRules, Target, FProgressIntermediary.get());
    // A cancelled run can return without an exception, so a normal return alone doesn't prove that
    // the database is whole.
    if (!FProgressIntermediary->GetCancel()) FMadeDatabase = Target;
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// Takes a grid column, and the rules count from 0, so grid column 3 edits column 2 of the file.
// All captions are rewritten in case the assignment changed another column as well, and Next
// follows whether the roles now form a valid set.
void TCloudPointImportForm::HeaderEdited(int32_t ACol, const std::string& AValue) {
  AssignColumnRole(FConversionRules, ACol - 1, AValue);
  WriteColumnRoles();
  FNext->setEnabled(IsValidColumnAssignment(FConversionRules));
}

void TCloudPointImportForm::WriteColumnRoles() {
  FGrid->BeginUpdate();
  // Starts at 1 to leave the corner cell above the point numbers alone.
  for (int32_t Col = 1; Col < FGrid->ColCount(); ++Col)
    FGrid->GetCell(Col, 0).SetValue(ColumnRoleCaption(FConversionRules, Col - 1));
  FGrid->EndUpdate();
}

// Both limits are stored before the refresh, which copies them into the fields; the PTS choice,
// for instance, shows -2048 and 2047.
void TCloudPointImportForm::ColourRangeClicked(double AMin, double AMax) {
  FConversionRules.ColorMin = AMin;
  FConversionRules.ColorMax = AMax;
  RefreshColourPage();
}

// Brings the whole page in line with FConversionRules, so handlers change the rules first and then
// call this. FRefreshing stays set throughout, which makes the fields' change handlers ignore the
// values written here.
void TCloudPointImportForm::RefreshColourPage() {
  FRefreshing = true;
  FConvertRGB->setEnabled(HasColourColumns(FConversionRules));
  FConvertIntensity->setEnabled(HasIntensityColumn(FConversionRules));
  {
    const QSignalBlocker B1(FConvertRGB), B2(FConvertIntensity), B3(FNoColour);
    // A mapping can be ticked while its button is disabled: with fcColour and no colour columns,
    // Convert RGB is checked but greyed out. Next then stays disabled until a usable mapping is
    // chosen.
    QRadioButton* Checked = FConversionRules.Color == fcColour      ? FConvertRGB
                            : FConversionRules.Color == fcIntensity ? FConvertIntensity
                                                                    : FNoColour;
    Checked->setChecked(true);
  }
  const bool RGB = FConvertRGB->isChecked();
  const bool Intensity = FConvertIntensity->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{FRangeByte, FRangeSignedByte, FRangeUnit, FRangePts, FRangeCustom,
                                                    FColourMinLabel, FColourMaxLabel, FColourMin, FColourMax})
    W->setEnabled(RGB);
  for (QWidget* W :
       std::initializer_list<QWidget*>{FIntensityMinLabel, FIntensityMaxLabel, FIntensityMin, FIntensityMax})
    W->setEnabled(Intensity);
  FColourMin->setValue(FConversionRules.ColorMin);
  FColourMax->setValue(FConversionRules.ColorMax);
  FIntensityMin->setValue(FConversionRules.IntensityMin);
  FIntensityMax->setValue(FConversionRules.IntensityMax);
  FNext->setEnabled((RGB && HasColourColumns(FConversionRules)) ||
                    (Intensity && HasIntensityColumn(FConversionRules)) || FNoColour->isChecked());
  FRefreshing = false;
}

// During a run the window has to stay, because the conversion is still using the form's rules and
// progress object. Closing only requests the stop, and the user closes again once the run has
// ended.
void TCloudPointImportForm::closeEvent(QCloseEvent* Event) {
  if (StopRunningConversion(FProgressIntermediary.get())) {
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}

// Escape calls reject() without passing through closeEvent, so the same check is needed here.
void TCloudPointImportForm::reject() {
  if (!StopRunningConversion(FProgressIntermediary.get())) QDialog::reject();
}

void ShowTextPointsInGrid(const std::string& AFileName, const TCloudPointFileAnalysis& ARules, int32_t ACount,
                          TZtGridBase& AGrid) {
  // Binary mode leaves line ends untouched on every platform, which is why a trailing carriage
  // return is stripped by hand below.
  std::ifstream F(AFileName, std::ios::binary);
  // Thrown before BeginUpdate(), so no EndUpdate() is owed on this path.
  if (!F) throw EInOutError("Unable to open the file " + AFileName);
  AGrid.BeginUpdate();
  try {
    // One extra column for the point numbers and one extra row for the roles: 6 columns and 100
    // points give a grid of 7 by 101. The row count doesn't shrink when the file has fewer points.
    AGrid.SetGridSize(ARules.Columns + 1, ACount + 1);
    std::string Line;
    int32_t Found = 0;
    // The count is tested before reading, so nothing more is read from the file once enough points
    // are found.
    while (Found < ACount && std::getline(F, Line)) {
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      if (Line.empty()) continue;
      const std::vector<std::string> Fields = SplitPointLine(Line, ARules.Separator);
      // Keeps only lines that split into the analysed number of columns. With 6 columns, a leading
      // line holding just a point count has one field and is passed over without using up a row.
      if (static_cast<int32_t>(Fields.size()) != ARules.Columns) continue;
      ++Found;
      AGrid.GetCell(0, Found).SetValue(Found);
      for (int32_t I = 0; I < ARules.Columns; ++I) AGrid.GetCell(I + 1, Found).SetValue(Fields[I]);
    }
  } catch (...) {
    // Balances BeginUpdate() before the exception leaves, so the grid isn't left in its update
    // state.
    AGrid.EndUpdate();
    throw;
  }
  AGrid.EndUpdate();
}

// Also returns false when a database was made but the automatic import box was cleared, since
// Finish then rejects the dialog. The name is cleared first so that no earlier value survives a
// cancel.
bool ShowTextImportWizard(std::string& AFileName) {
  AFileName.clear();
  TCloudPointImportForm Form;
  if (Form.exec() != QDialog::Accepted) return false;
  AFileName = Form.MadeDatabase();
  return true;
}

} // namespace hulvane
