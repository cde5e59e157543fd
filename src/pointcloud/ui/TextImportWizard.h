#pragma once
// The wizard that converts a column text file of points into a point-cloud database file: the file
// is chosen and previewed, its columns are given their roles over a grid of its first points, the
// colour mapping is chosen, and the conversion runs with its progress on the last page.
#include <QDialog>

#include <memory>
#include <string>

#include "foundation/Progress.h"
#include "pointcloud/import/TextPointFile.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace hulvane {

class TZtGrid;
class TZtGridBase;
class TCloudPointImportForm;

// The conversion's progress shown in the wizard's progress label; the wizard's "Cancel" sets the
// cancel that the conversion reads after each line.
class TFormProgressIntermediary : public IProgress {
public:
  explicit TFormProgressIntermediary(TCloudPointImportForm& AForm) : FForm(AForm) {}
  int32_t GetProgress() override { return FProgress; }
  void SetProgress(int32_t Val) override { FProgress = Val; }
  std::string GetMessage() override { return FMessage; }
  void SetMessage(const std::string& Val) override;
  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& Val) override { FCaption = Val; }
  bool GetCancel() override { return FCancel; }
  void BeginProgress() override {}
  void EndProgress() override {}
  void SetCancel(bool Val) { FCancel = Val; }

private:
  TCloudPointImportForm& FForm;
  int32_t FProgress = 0;
  std::string FMessage;
  std::string FCaption;
  bool FCancel = false;
};

class TCloudPointImportForm : public QDialog {
public:
  explicit TCloudPointImportForm(QWidget* AParent = nullptr);
  ~TCloudPointImportForm() override;

  int Page() const;
  const std::string& FileName() const { return FFileName; }
  const std::string& DatabaseFileName() const { return FDatabaseFilename; }
  const TCloudPointFileAnalysis& ConversionRules() const { return FConversionRules; }
  // The database file that the last conversion made whole; empty before any and after one that
  // was cancelled (its file deleted) or failed (its file partial): there is none to import then.
  const std::string& MadeDatabase() const { return FMadeDatabase; }
  bool DatabaseMade() const { return !FMadeDatabase.empty(); }
  TZtGrid& Grid() const { return *FGrid; }
  QLabel* ProgressLabel() const { return FProgressLabel; }

protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  void Next();
  void Back();
  void BrowseTextFile();
  void BrowseDatabaseFile();
  void Convert();
  void HeaderEdited(int32_t ACol, const std::string& AValue);
  void WriteColumnRoles();
  void RefreshColourPage();
  void ArmFinish();
  void ColourRangeClicked(double AMin, double AMax);

  bool FDoYouWantToCancelWithoutConversion = false;
  bool FRefreshing = false;
  std::string FFileName;
  std::string FDatabaseFilename;
  std::string FMadeDatabase;
  TCloudPointFileAnalysis FConversionRules;
  std::unique_ptr<TFormProgressIntermediary> FProgressIntermediary;

  QStackedWidget* FPages;
  QPushButton* FBack;
  QPushButton* FNext;
  QPlainTextEdit* FPreview;
  QPushButton* FBrowseText;
  TZtGrid* FGrid;
  QRadioButton* FConvertRGB;
  QRadioButton* FConvertIntensity;
  QRadioButton* FNoColour;
  QRadioButton* FRangeByte;
  QRadioButton* FRangeSignedByte;
  QRadioButton* FRangeUnit;
  QRadioButton* FRangePts;
  QRadioButton* FRangeCustom;
  QLabel* FColourMinLabel;
  QLabel* FColourMaxLabel;
  QDoubleSpinBox* FColourMin;
  QDoubleSpinBox* FColourMax;
  QLabel* FIntensityMinLabel;
  QLabel* FIntensityMaxLabel;
  QDoubleSpinBox* FIntensityMin;
  QDoubleSpinBox* FIntensityMax;
  QLabel* FIntensityNote;
  QLineEdit* FDatabaseEdit;
  QPushButton* FBrowseDatabase;
  QPushButton* FConvert;
  QLabel* FProgressLabel;
  QCheckBox* FAutoImport;

  friend class TFormProgressIntermediary;
};

// Fills the grid with up to ACount point lines of the file: row n (from 1) holds n in column 0 and
// the fields of the n-th point line, as text, in the columns after it. Row 0 is left for the roles.
void ShowTextPointsInGrid(const std::string& AFileName, const TCloudPointFileAnalysis& ARules, int32_t ACount,
                          TZtGridBase& AGrid);

// Shows the wizard. True, with the database file's name, when it closed with OK after a conversion
// that ran to its end; false with an empty name otherwise.
bool ShowTextImportWizard(std::string& AFileName);

} // namespace hulvane
