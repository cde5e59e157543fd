#pragma once
// The wizard that reads an E57 scan file: the scans are listed with what each holds and chosen
// with their check boxes; the chosen scans are converted into a point-cloud database, or every
// scan is dumped as comma-separated text, or the file's XML description is shown.
#include <QDialog>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Progress.h"
#include "pointcloud/import/E57File.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace hulvane {

class TImporte57Form;

// The progress of a conversion or dump: percentage and message guarded by a mutex, shown by the
// page's gauge and message label; the page's button sets the cancel.
class TConversionProgress : public IProgress {
public:
  TConversionProgress(QProgressBar* AGauge, QLabel* ALabel) : FGauge(AGauge), FLabel(ALabel) {}
  int32_t GetProgress() override;
  void SetProgress(int32_t Val) override;
  std::string GetMessage() override;
  void SetMessage(const std::string& Val) override;
  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& Val) override { FCaption = Val; }
  bool GetCancel() override { return FCancel; }
  void BeginProgress() override;
  void EndProgress() override;
  void SetCancel(bool Val) { FCancel = Val; }

private:
  QProgressBar* FGauge;
  QLabel* FLabel;
  std::mutex FCriticalSection;
  int32_t FProgress = 0;
  std::string FMessage;
  std::string FCaption;
  bool FCancel = false;
  bool FInProgress = false;
};

class TImporte57Form : public QDialog {
public:
  explicit TImporte57Form(QWidget* AParent = nullptr);
  ~TImporte57Form() override;

  int Page() const;
  // Loads the file and lists its scans, all checked; the output names follow the file's name.
  void OpenE57File(const std::string& AFileName);
  // The records of the checked scans.
  uint64_t CountSelectedPoints();
  void ConvertToPCDB(const std::string& AFileName, IProgress* AProgress);
  void ShowXML();
  const std::string& DatabaseFileName() const { return FDatabaseFileName; }
  const std::string& TextFileName() const { return FTextFilename; }
  // The database the last conversion wrote (a name edited afterwards is not it).
  const std::string& ConvertedFileName() const { return FConvertedFileName; }
  QTreeWidget* ScanList() const { return FList; }

protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  void Next();
  void Back();
  void ShowPage(int APage);
  void BrowseE57();
  void BrowseDatabase();
  void BrowseText();
  void ConvertDatabase();
  void ConvertText();
  void SaveXml();
  void UpdateSummaryNext();
  std::vector<size_t> CheckedScans() const;

  std::unique_ptr<TE57File> FE57File;
  uint64_t FPointCount = 0;
  std::unique_ptr<TConversionProgress> FProgress;
  std::string FDatabaseFileName;
  std::string FTextFilename;
  std::string FConvertedFileName;
  bool FDoYouWantToCancelWithoutConversion = false;

  QStackedWidget* FPages;
  QPushButton* FBack;
  QPushButton* FNext;
  QTreeWidget* FList;
  QPushButton* FBrowseE57;
  QLineEdit* FEdit1;
  QPushButton* FBrowseDatabase;
  QPushButton* FConvertDatabase;
  QProgressBar* FGauge1;
  QLabel* FLabel2;
  QCheckBox* FAutoImport;
  QLineEdit* FEdit2;
  QPushButton* FBrowseText;
  QPushButton* FConvertText;
  QProgressBar* FGauge2;
  QLabel* FLabel18;
  QPlainTextEdit* FXmlMemo;
};

// Shows the wizard. True, with the database file's name, when it closed with OK after a
// conversion; false with an empty name otherwise.
bool ShowE57ImportWizard(std::string& AFileName);

} // namespace hulvane
