/*
 * Builds and runs a six-page dialog around one loaded E57 file. Opening a file fills the scan
 * list, and the checked rows decide both the point count that unlocks the next page and the scans
 * that go into the database. A conversion or dump runs inside its button's click handler; while it
 * runs FProgress is non-null, and that pointer is what turns a second click into a cancel request
 * and makes closing consult StopRunningConversion. The caller gets a file name only when the
 * dialog ends as accepted, which takes a finished database conversion with the import box ticked.
 */
#include "pointcloud/ui/E57ImportWizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "pointcloud/ui/WizardPages.h"
#include "pointcloud/TempFiles.h"

namespace hulvane {

namespace {

// The values are the indices in FPages, so they must follow the order in which the constructor
// adds the pages. Next and Back also count on the first three being neighbours: 0 leads to 1 and 1
// to 2, while 3 to 5 are alternatives reached from 2.
enum TPage { pgIntroduction, pgSummary, pgOutput, pgDatabase, pgText, pgXml };

// The scan list's two marks: the scan has it, or not.
QIcon Mark(bool AHas) {
  QPixmap Pixmap(16, 16);
  // A new pixmap holds undefined pixels, so it is cleared before the mark is drawn.
  Pixmap.fill(Qt::transparent);
  QPainter P(&Pixmap);
  P.setRenderHint(QPainter::Antialiasing);
  if (AHas) {
    P.setPen(QPen(QColor(0, 150, 0), 2.5));
    P.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  } else {
    P.setPen(QPen(QColor(190, 0, 0), 2));
    P.drawLine(QPointF(4, 4), QPointF(12, 12));
    P.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return QIcon(Pixmap);
}

// The button is made without a parent; it gets its owner when the caller puts it into a page's
// layout. The icon comes from the style of AStyleOwner, so that widget is only asked and never
// kept.
QToolButton* OutputButton(const char* AName, QStyle::StandardPixmap AIcon, QWidget* AStyleOwner) {
  auto* Button = new QToolButton;
  Button->setObjectName(AName);
  Button->setIcon(AStyleOwner->style()->standardIcon(AIcon));
  Button->setIconSize(QSize(40, 40));
  Button->setAutoRaise(true);
  return Button;
}

QPushButton* NamedButton(const char* ACaption, const char* AName) {
  auto* Button = new QPushButton(ACaption);
  Button->setObjectName(AName);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a file name
  // edit would then press one of them.
  Button->setAutoDefault(false);
  return Button;
}

// Replaces only the last extension and keeps the folder: "scan.v2.e57" with ".pcdb" gives
// "scan.v2.pcdb". A name without an extension gets it appended.
std::string WithExtension(const std::string& AFileName, const char* AExtension) {
  return std::filesystem::path(AFileName).replace_extension(AExtension).string();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Progress

int32_t TConversionProgress::GetProgress() {
  std::lock_guard Lock(FCriticalSection);
  return FProgress;
}

// The lock covers the stored value only. The gauge is set after it is released, so anything run by
// that update can call GetProgress without blocking on the mutex, which is not recursive.
// SetMessage follows the same order.
void TConversionProgress::SetProgress(int32_t Val) {
  {
    std::lock_guard Lock(FCriticalSection);
    FProgress = Val;
  }
  if (FGauge) FGauge->setValue(Val);
}

std::string TConversionProgress::GetMessage() {
  std::lock_guard Lock(FCriticalSection);
  return FMessage;
}

void TConversionProgress::SetMessage(const std::string& Val) {
  {
    std::lock_guard Lock(FCriticalSection);
    FMessage = Val;
  }
  if (FLabel) FLabel->setText(QString::fromStdString(Val));
}

void TConversionProgress::BeginProgress() {
  // Calls are not counted. A second begin during a run returns here, before the reset below, and
  // so keeps a cancel that was already requested.
  if (FInProgress) return;
  // The taskbar's progress has no counterpart here.
  FCancel = false;
  FInProgress = true;
}

void TConversionProgress::EndProgress() {
  if (!FInProgress) return;
  // Puts the gauge back to 0 as well as the stored value. The message is left alone, so the label
  // still shows the last text after the run.
  SetProgress(0);
  FInProgress = false;
}

// ---------------------------------------------------------------------------------------------
// The wizard

TImporte57Form::TImporte57Form(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Convert e57 Format to Point Cloud Database PCDB");
  resize(722, 460);
  auto* Main = new QVBoxLayout(this);
  FPages = new QStackedWidget;
  // The stretch of 1 gives the pages all extra height; the button bar added at the end keeps its
  // own.
  Main->addWidget(FPages, 1);

  // Introduction.
  auto* Intro = new QWidget;
  auto* IntroLayout = new QVBoxLayout(Intro);
  IntroLayout->addWidget(WizardHeading("Introduction"));
  auto* IntroText = new QLabel("This wizard uses the following process to extract position and colour information "
                               "stored in a e57 file.  Multiple data sets can be selectively imported. Cartesian or "
                               "Spherical coordinates are supported for positional information with RGB and Intensity "
                               "supported for Colouring.");
  IntroText->setWordWrap(true);
  IntroLayout->addWidget(IntroText);
  for (const char* Step : {"1. Select and Review File Data",
                           "2. Choose Processing option, i.e. Import e57, Dump data to Text File or Extract XML "
                           "Description",
                           "3. Convert the file"}) {
    auto* Label = new QLabel(Step);
    Label->setWordWrap(true);
    IntroLayout->addWidget(Label);
  }
  IntroLayout->addStretch();
  FPages->addWidget(Intro);

  // Summary: the scans.
  auto* Summary = new QWidget;
  auto* SummaryLayout = new QVBoxLayout(Summary);
  SummaryLayout->addWidget(WizardHeading("3D Point Data Summary"));
  FList = new QTreeWidget;
  FList->setObjectName("ScanList");
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({"Dataset", "Count", "Cartesian Coordinates", "Spherical Coordinates", "RGB Colours",
                          "Intensity", "Transformation"});
  // One width for each of the seven headers above. Columns 2 to 6 hold the marks that OpenE57File
  // sets, so a new column means changing the headers, the widths, the loop's bound and the marks
  // together.
  const int Widths[] = {60, 60, 125, 125, 80, 70, 85};
  for (int I = 0; I < 7; ++I) FList->setColumnWidth(I, Widths[I]);
  SummaryLayout->addWidget(FList, 1);
  FBrowseE57 = NamedButton("Browse...", "BrowseE57Button");
  SummaryLayout->addWidget(FBrowseE57, 0, Qt::AlignRight);
  FPages->addWidget(Summary);

  // The output's kind.
  auto* Output = new QWidget;
  auto* OutputLayout = new QGridLayout(Output);
  OutputLayout->addWidget(WizardHeading("Output Selection"), 0, 0, 1, 2);
  QToolButton* DatabaseButton = OutputButton("DatabaseOutputButton", QStyle::SP_DriveHDIcon, this);
  QToolButton* TextButton = OutputButton("TextOutputButton", QStyle::SP_FileIcon, this);
  QToolButton* XmlButton = OutputButton("XmlOutputButton", QStyle::SP_FileDialogDetailedView, this);
  // Title and description for each entry of Buttons, in the same order; the loop below pairs them
  // by index.
  const std::pair<const char*, const char*> Texts[] = {
      {"Convert e57 file to Point Cloud Database",
       "Processes the e57 file generating a Point Cloud Database which is automatically imported into the design "
       "environment"},
      {"Output e57 file to Text",
       "Processes the e57 file generating a CSV file of each selected dataset.  Each point component is tabulated in "
       "a separate column."},
      {"Extracts the XML Description of the e57 file",
       "Extracts the XML File description for review.  May be saved to file."}};
  QToolButton* Buttons[] = {DatabaseButton, TextButton, XmlButton};
  // Each choice takes two grid rows under the heading in row 0: the title in row 1 + 2 * I, the
  // description in the next, and the button spanning both. The last one, I = 2, fills rows 5 and
  // 6, which is why row 7 gets the stretch.
  for (int I = 0; I < 3; ++I) {
    OutputLayout->addWidget(Buttons[I], 1 + 2 * I, 0, 2, 1, Qt::AlignTop);
    auto* Title = new QLabel(Texts[I].first);
    QFont Bold = Title->font();
    Bold.setBold(true);
    Title->setFont(Bold);
    OutputLayout->addWidget(Title, 1 + 2 * I, 1);
    auto* Description = new QLabel(Texts[I].second);
    Description->setWordWrap(true);
    OutputLayout->addWidget(Description, 2 + 2 * I, 1);
  }
  OutputLayout->setColumnStretch(1, 1);
  OutputLayout->setRowStretch(7, 1);
  FPages->addWidget(Output);

  // The database.
  auto* Database = new QWidget;
  auto* DatabaseLayout = new QVBoxLayout(Database);
  DatabaseLayout->addWidget(WizardHeading("Generate PCDB Point Cloud Database"));
  auto* Generation = new QGroupBox(" Database Generation ");
  auto* GenerationLayout = new QGridLayout(Generation);
  GenerationLayout->addWidget(new QLabel("Output PCDB File:"), 0, 0);
  FEdit1 = new QLineEdit;
  FEdit1->setObjectName("DatabaseEdit");
  GenerationLayout->addWidget(FEdit1, 0, 1);
  FBrowseDatabase = NamedButton("Browse...", "BrowseDatabaseButton");
  GenerationLayout->addWidget(FBrowseDatabase, 0, 2);
  FConvertDatabase = NamedButton("Convert", "ConvertButton");
  // The file name is still empty here. The textChanged handler below enables the button once there
  // is a name.
  FConvertDatabase->setEnabled(false);
  GenerationLayout->addWidget(FConvertDatabase, 1, 2);
  GenerationLayout->addWidget(new QLabel("Progress:"), 2, 0);
  FGauge1 = new QProgressBar;
  FGauge1->setObjectName("Gauge1");
  FGauge1->setRange(0, 100);
  FGauge1->setValue(0);
  QPalette Blue = FGauge1->palette();
  Blue.setColor(QPalette::Highlight, Qt::blue);
  FGauge1->setPalette(Blue);
  GenerationLayout->addWidget(FGauge1, 2, 1, 1, 2);
  FLabel2 = new QLabel;
  FLabel2->setObjectName("Label2");
  GenerationLayout->addWidget(FLabel2, 3, 1, 1, 2);
  FAutoImport = new QCheckBox("Automatically Import Cloud Point Dataset into Hulvane");
  FAutoImport->setObjectName("AutoImportCheck");
  // Read only when the dialog closes after a conversion: it decides between accepted and rejected
  // in Next and has no effect on the conversion itself.
  FAutoImport->setChecked(true);
  GenerationLayout->addWidget(FAutoImport, 4, 0, 1, 3);
  DatabaseLayout->addWidget(Generation);
  DatabaseLayout->addStretch();
  FPages->addWidget(Database);

  // The text dump.
  auto* Text = new QWidget;
  auto* TextLayout = new QVBoxLayout(Text);
  TextLayout->addWidget(WizardHeading("Output to Text File"));
  auto* TextGroup = new QGroupBox(" Output to Text File ");
  auto* TextGroupLayout = new QGridLayout(TextGroup);
  TextGroupLayout->addWidget(new QLabel("Output Text File:"), 0, 0);
  FEdit2 = new QLineEdit;
  FEdit2->setObjectName("TextEdit");
  TextGroupLayout->addWidget(FEdit2, 0, 1);
  FBrowseText = NamedButton("Browse...", "BrowseTextButton");
  TextGroupLayout->addWidget(FBrowseText, 0, 2);
  FConvertText = NamedButton("Convert", "TextConvertButton");
  FConvertText->setEnabled(false);
  TextGroupLayout->addWidget(FConvertText, 1, 2);
  TextGroupLayout->addWidget(new QLabel("Progress:"), 2, 0);
  FGauge2 = new QProgressBar;
  FGauge2->setObjectName("Gauge2");
  FGauge2->setRange(0, 100);
  FGauge2->setValue(0);
  TextGroupLayout->addWidget(FGauge2, 2, 1, 1, 2);
  FLabel18 = new QLabel;
  FLabel18->setObjectName("Label18");
  TextGroupLayout->addWidget(FLabel18, 3, 1, 1, 2);
  TextLayout->addWidget(TextGroup);
  TextLayout->addStretch();
  FPages->addWidget(Text);

  // The XML description.
  auto* Xml = new QWidget;
  auto* XmlLayout = new QVBoxLayout(Xml);
  XmlLayout->addWidget(WizardHeading("Output XML Definition"));
  FXmlMemo = new QPlainTextEdit;
  FXmlMemo->setObjectName("XmlMemo");
  FXmlMemo->setReadOnly(true);
  // Long XML lines stay whole and are scrolled sideways.
  FXmlMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FXmlMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FXmlMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  XmlLayout->addWidget(FXmlMemo, 1);
  QPushButton* SaveXmlButton = NamedButton("Save...", "SaveXmlButton");
  XmlLayout->addWidget(SaveXmlButton, 0, Qt::AlignRight);
  FPages->addWidget(Xml);

  auto* Bar = new QHBoxLayout;
  Bar->addStretch();
  FBack = NamedButton("<< Back", "BackButton");
  FBack->setEnabled(false);
  FNext = NamedButton("Next >>", "NextButton");
  Bar->addWidget(FBack);
  Bar->addWidget(FNext);
  Main->addLayout(Bar);

  // Several of these handlers throw or pass an exception on, and Qt does not support exceptions
  // that leave a slot, so they are connected through Guarded.
  connect(FBack, &QPushButton::clicked, this, Guarded([this] { Back(); }));
  connect(FNext, &QPushButton::clicked, this, Guarded([this] { Next(); }));
  connect(FBrowseE57, &QPushButton::clicked, this, Guarded([this] { BrowseE57(); }));
  connect(FBrowseDatabase, &QPushButton::clicked, this, Guarded([this] { BrowseDatabase(); }));
  connect(FBrowseText, &QPushButton::clicked, this, Guarded([this] { BrowseText(); }));
  connect(FConvertDatabase, &QPushButton::clicked, this, Guarded([this] { ConvertDatabase(); }));
  connect(FConvertText, &QPushButton::clicked, this, Guarded([this] { ConvertText(); }));
  connect(SaveXmlButton, &QPushButton::clicked, this, Guarded([this] { SaveXml(); }));
  connect(DatabaseButton, &QToolButton::clicked, this, [this] {
    // Set on each entry to the page, also after an earlier conversion, so "Close" asks again until
    // a new conversion has succeeded.
    FDoYouWantToCancelWithoutConversion = true;
    ShowPage(pgDatabase);
  });
  connect(TextButton, &QToolButton::clicked, this, [this] { ShowPage(pgText); });
  connect(XmlButton, &QToolButton::clicked, this, Guarded([this] {
            // The text is fetched before the page changes. If that throws, ShowPage is skipped and
            // the user stays on the output page.
            ShowXML();
            ShowPage(pgXml);
          }));
  // The only place that writes FDatabaseFileName. Typing, browsing and opening an E57 file all go
  // through the edit's text, which keeps the stored name, the visible name and the button's state
  // in step. FEdit2 does the same for the text file.
  connect(FEdit1, &QLineEdit::textChanged, this, [this](const QString& AText) {
    FDatabaseFileName = AText.toStdString();
    FConvertDatabase->setEnabled(!AText.isEmpty());
  });
  connect(FEdit2, &QLineEdit::textChanged, this, [this](const QString& AText) {
    FTextFilename = AText.toStdString();
    FConvertText->setEnabled(!AText.isEmpty());
  });
  connect(FList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int AColumn) {
    // itemChanged also reports new texts and icons in other columns; the check boxes are in column
    // 0.
    if (AColumn == 0) UpdateSummaryNext();
  });
}

TImporte57Form::~TImporte57Form() = default;

int TImporte57Form::Page() const { return FPages->currentIndex(); }

void TImporte57Form::ShowPage(int APage) {
  // The page is switched before the buttons are set, because UpdateSummaryNext looks at Page() and
  // would leave the button alone while another page was current.
  FPages->setCurrentIndex(APage);
  FBack->setEnabled(APage != pgIntroduction);
  switch (APage) {
  case pgDatabase:
  case pgText:
  case pgXml:
    FNext->setText("Close");
    FNext->setEnabled(true);
    break;
  case pgOutput:
    FNext->setText("Next >>");
    // The way on from here is one of the three output buttons, so Next has no single page to go
    // to.
    FNext->setEnabled(false);
    break;
  case pgSummary:
    FNext->setText("Next >>");
    UpdateSummaryNext();
    break;
  default:
    FNext->setText("Next >>");
    FNext->setEnabled(true);
    break;
  }
}

// Recounts on every call but touches Next only on the summary page, since the other pages set that
// button by their own rules. A loaded file is not enough: if the checked scans hold 0 records
// together, Next stays disabled.
void TImporte57Form::UpdateSummaryNext() {
  CountSelectedPoints();
  if (Page() == pgSummary) FNext->setEnabled(FE57File && FPointCount > 0);
}

void TImporte57Form::Next() {
  switch (Page()) {
  case pgDatabase:
    // The flag is set on entering the page and cleared by a successful conversion, so the question
    // appears only when this visit has produced no database. Any answer but yes leaves the dialog
    // open.
    if (FDoYouWantToCancelWithoutConversion) {
      if (PlatformServices().MessageDlg("Do you want to cancel without creating the Database?", mtConfirmation,
                                        mbYesNo, mrNo) == mrYes)
        done(QDialog::Rejected);
    } else {
      // With the import box cleared the dialog ends as rejected although the database was written,
      // so ShowE57ImportWizard returns false and the caller gets no name.
      done(FAutoImport->isChecked() ? QDialog::Accepted : QDialog::Rejected);
    }
    break;
  case pgText:
  case pgXml:
    // These pages produce nothing to import, so the result is rejected even after a successful
    // dump.
    done(QDialog::Rejected);
    break;
  default:
    // Reached from the introduction and the summary only, as ShowPage disables Next on the output
    // page.
    ShowPage(Page() + 1);
    break;
  }
}

void TImporte57Form::Back() {
  // The three result pages are alternatives, so each returns to the choice. Counting down would
  // lead from the XML page, 5, to the text page, 4, which the user may never have opened.
  if (Page() == pgDatabase || Page() == pgText || Page() == pgXml)
    ShowPage(pgOutput);
  else if (Page() > pgIntroduction)
    ShowPage(Page() - 1);
}

void TImporte57Form::OpenE57File(const std::string& AFileName) {
  // Nothing of an earlier file stays listed when this one fails to load.
  FList->clear();
  FE57File.reset();
  FPointCount = 0;
  // The file is loaded into a local object and moved into the member only on success. If
  // LoadFromFile throws, FE57File stays null, which the other methods take as "no file".
  auto File = std::make_unique<TE57File>();
  File->LoadFromFile(AFileName);
  FE57File = std::move(File);
  {
    // Each text, check state and icon set below would emit itemChanged and start a recount over a
    // half-filled list. With the signals blocked nothing is counted here, so FPointCount stays 0
    // until UpdateSummaryNext or CountSelectedPoints is called.
    const QSignalBlocker Block(FList);
    FList->setUpdatesEnabled(false);
    TE57Data3D& Scans = FE57File->Data3D();
    for (size_t I = 0; I < Scans.Count(); ++I) {
      const TE57Points& Scan = Scans.GetPoints(I);
      auto* Item = new QTreeWidgetItem(FList);
      Item->setText(0, QString::number(I + 1));
      // The visible number starts at 1, the stored index at 0: the row shown as "3" carries 2.
      // CheckedScans reads the stored index, and GetPoints takes it.
      Item->setData(0, Qt::UserRole, static_cast<qulonglong>(I));
      Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
      Item->setCheckState(0, Qt::Checked);
      Item->setText(1, QString::number(Scan.Count()));
      // The order is that of columns 2 to 6. A coordinate or colour mark needs all three of its
      // fields, so a scan with X and Y but no Z gets the cross; a rotation or a translation alone
      // is enough for the last mark.
      const bool Marks[] = {Scan.Has({fnCartesianX, fnCartesianY, fnCartesianZ}),
                            Scan.Has({fnSphericalRange, fnSphericalAzimuth, fnSphericalElevation}),
                            Scan.Has({fnColorRed, fnColorGreen, fnColorBlue}), Scan.Has({fnIntensity}),
                            Scan.FPose.FHasRotation || Scan.FPose.FHasTranslation};
      for (int M = 0; M < 5; ++M) Item->setIcon(2 + M, Mark(Marks[M]));
    }
    FList->setUpdatesEnabled(true);
  }
  // Setting the edits also stores both names and enables both convert buttons through textChanged.
  // "scan.e57" proposes "scan.pcdb" and "scan.txt" in the same folder.
  FEdit1->setText(QString::fromStdString(WithExtension(AFileName, ".pcdb")));
  FEdit2->setText(QString::fromStdString(WithExtension(AFileName, ".txt")));
}

// Returns zero-based scan indices in the order of the rows, or an empty vector when no file is
// loaded or nothing is checked.
std::vector<size_t> TImporte57Form::CheckedScans() const {
  std::vector<size_t> Scans;
  if (!FE57File) return Scans;
  for (int I = 0; I < FList->topLevelItemCount(); ++I) {
    QTreeWidgetItem* Item = FList->topLevelItem(I);
    if (Item->checkState(0) == Qt::Checked) Scans.push_back(Item->data(0, Qt::UserRole).toULongLong());
  }
  return Scans;
}

uint64_t TImporte57Form::CountSelectedPoints() {
  FPointCount = 0;
  // Without a file CheckedScans is empty, so FE57File is not dereferenced. With scans of 1000, 200
  // and 500 records and the second one unchecked, the sum is 1500.
  for (size_t Scan : CheckedScans()) FPointCount += FE57File->Data3D().GetPoints(Scan).Count();
  return FPointCount;
}

void TImporte57Form::BrowseE57() {
  TFileDialogOptions Options;
  Options.Title = "Select e57 File";
  Options.DefaultExtension = "e57";
  Options.Filters = {{"e57 Format", "*.e57"}};
  const std::vector<std::string> Names = PlatformServices().OpenFileDialog(Options);
  // A cancelled dialog leaves the loaded file, its list and the check marks as they were.
  if (Names.empty()) return;
  try {
    OpenE57File(Names.front());
  } catch (...) {
    // OpenE57File has already emptied the list when loading fails, so Next must be brought up to
    // date, which disables it, before the error goes on.
    UpdateSummaryNext();
    throw;
  }
  UpdateSummaryNext();
}

void TImporte57Form::BrowseDatabase() {
  TFileDialogOptions Options;
  Options.Title = "Save Point Cloud Database File";
  Options.DefaultExtension = "pcdb";
  Options.Filters = {{"Point Cloud Database", "*.pcdb"}};
  Options.ConfirmOverwrite = true;
  std::string Name = FDatabaseFileName;
  if (!PlatformServices().SaveFileDialog(Options, Name) || Name.empty()) return;
  // The name goes through the edit, whose handler stores it; assigning the member directly would
  // leave the old name on screen.
  FEdit1->setText(QString::fromStdString(Name));
}

void TImporte57Form::BrowseText() {
  TFileDialogOptions Options;
  Options.Title = "Output Text File";
  Options.DefaultExtension = "txt";
  Options.Filters = {{"Text File", "*.txt"}};
  Options.ConfirmOverwrite = true;
  std::string Name = FTextFilename;
  if (!PlatformServices().SaveFileDialog(Options, Name) || Name.empty()) return;
  FEdit2->setText(QString::fromStdString(Name));
}

void TImporte57Form::ConvertToPCDB(const std::string& AFileName, IProgress* AProgress) {
  // This method is public and can be called before a file was opened. During ConvertDatabase the
  // exception passes through its catch block, which restores the controls.
  if (!FE57File) throw Exception("No e57 file is loaded");
  ConvertE57ToPCDB(*FE57File, CheckedScans(), AFileName, AProgress);
}

// Serves as both start and cancel, because the same button calls it. The first click creates
// FProgress and converts before returning; a click handled meanwhile finds FProgress set, asks for
// the cancel and leaves the cleaning up to the first call.
void TImporte57Form::ConvertDatabase() {
  if (FProgress) {
    FProgress->SetCancel(true);
    FConvertDatabase->setText("Cancelling...");
    FConvertDatabase->setEnabled(false);
    return;
  }
  FProgress = std::make_unique<TConversionProgress>(FGauge1, FLabel2);
  FConvertDatabase->setText("Cancel");
  // What must not change during the run: the page, the file name and the import choice. The
  // convert button is left out since it now works as Cancel. With the edit locked,
  // FDatabaseFileName is still the written name when it is copied below.
  QWidget* Locked[] = {FBack, FNext, FBrowseDatabase, FEdit1, FAutoImport};
  for (QWidget* W : Locked) W->setEnabled(false);
  // Called on both the failing and the successful path. Dropping FProgress ends the running state,
  // so the next click starts a new conversion.
  auto Restore = [&] {
    FConvertDatabase->setText("Convert");
    FConvertDatabase->setEnabled(true);
    for (QWidget* W : Locked) W->setEnabled(true);
    FProgress.reset();
  };
  // Forgets the earlier result first, so a failed run does not leave an older database's name
  // behind.
  FConvertedFileName.clear();
  try {
    ConvertToPCDB(FDatabaseFileName, FProgress.get());
  } catch (...) {
    // A failed conversion is not offered for import: "Close" still asks.
    Restore();
    throw;
  }
  FDoYouWantToCancelWithoutConversion = false;
  FConvertedFileName = FDatabaseFileName;
  Restore();
}

void TImporte57Form::ConvertText() {
  if (FProgress) {
    FProgress->SetCancel(true);
    FConvertText->setText("Cancelling...");
    FConvertText->setEnabled(false);
    return;
  }
  // Tested before anything is locked or FProgress is created, so this exception leaves nothing to
  // restore.
  if (!FE57File) throw Exception("No e57 file is loaded");
  FProgress = std::make_unique<TConversionProgress>(FGauge2, FLabel18);
  FConvertText->setText("Cancel");
  QWidget* Locked[] = {FBack, FNext, FBrowseText, FEdit2};
  for (QWidget* W : Locked) W->setEnabled(false);
  // The same duty as in ConvertDatabase, for this page's controls. No flag or file name is
  // recorded, because a text dump is not handed to the caller.
  auto Restore = [&] {
    FConvertText->setText("Convert");
    FConvertText->setEnabled(true);
    for (QWidget* W : Locked) W->setEnabled(true);
    FProgress.reset();
  };
  try {
    FE57File->SaveToFile(FTextFilename, FProgress.get());
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// SaveXMLToFile writes to a named file, so the description takes a detour through a temporary one.
// Without a loaded file the memo keeps its present text.
void TImporte57Form::ShowXML() {
  if (!FE57File) return;
  TTempFileName Temporary("tmp");
  FE57File->SaveXMLToFile(Temporary.FileName());
  std::ifstream In(Temporary.FileName(), std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a string.
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  FXmlMemo->setPlainText(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
}

// Writes what the memo holds, not a fresh extract, so it relies on ShowXML having filled it before
// the page was shown.
void TImporte57Form::SaveXml() {
  TFileDialogOptions Options;
  Options.Title = "Save XML Definition";
  Options.DefaultExtension = "xml";
  Options.Filters = {{"XML File", "*.xml"}};
  Options.ConfirmOverwrite = true;
  std::string Name;
  if (!PlatformServices().SaveFileDialog(Options, Name) || Name.empty()) return;
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out << FXmlMemo->toPlainText().toStdString();
  if (!Out) throw EInOutError("Unable to write the file " + Name);
}

void TImporte57Form::closeEvent(QCloseEvent* Event) {
  // During a run the convert method is still on the call stack and will use this form's widgets
  // and FProgress afterwards, so the window has to stay until it has returned. The user closes it
  // again then.
  if (StopRunningConversion(FProgress.get())) {
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}

// Escape arrives here without a close event, so the test is needed in both places. Next calls done
// directly and does not pass through here, but it is disabled during a run.
void TImporte57Form::reject() {
  if (!StopRunningConversion(FProgress.get())) QDialog::reject();
}

// The name is cleared first, so every false return leaves it empty. The form lives until the
// function ends, which lets the converted name be read after exec has returned.
bool ShowE57ImportWizard(std::string& AFileName) {
  AFileName.clear();
  TImporte57Form Form;
  if (Form.exec() != QDialog::Accepted) return false;
  AFileName = Form.ConvertedFileName();
  return true;
}

} // namespace hulvane
