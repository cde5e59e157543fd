/*
 * Builds the conversion window and turns its clicks into one call of ConvertImageFiles. Choosing
 * files replaces the list with bare names and keeps their common folder apart in FSourceFolder;
 * the output folder is whatever text the path box holds. The handlers that change the list or
 * browse for a folder finish by refreshing the Convert button, whose conditions are tested again
 * when it is pressed. Failures of single files come back in a report and are shown together, while
 * an exception ends the run with its own message.
 */
#include "images/ui/BatchImageConversion.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <filesystem>

#include "controls/ui/ZtProgressPopup.h"
#include "foundation/PlatformServices.h"
#include "images/ImageConversion.h"

namespace hulvane::images {

namespace {

// A label that shortens a long path in its middle rather than cutting its end off.
class TPathLabel : public QLabel {
public:
  using QLabel::QLabel;
  // The full path is kept because the label's own text may already be shortened, and a wider label
  // must be able to show more of it again.
  void SetPath(const QString& APath) {
    FPath = APath;
    Elide();
  }

protected:
  void resizeEvent(QResizeEvent* Event) override {
    QLabel::resizeEvent(Event);
    Elide();
  }

private:
  // The floor of 20 pixels keeps the width given to the elision usable when the label is very
  // narrow.
  void Elide() { setText(fontMetrics().elidedText(FPath, Qt::ElideMiddle, std::max(width(), 20))); }
  QString FPath;
};

// An empty folder stays empty, since adding the delimiter would turn it into the root. "/a"
// becomes "/a/", and "/a/" is left as it is.
std::string WithTrailingDelimiter(std::string AFolder) {
  if (!AFolder.empty() && AFolder.back() != '/')
    AFolder += '/';
  return AFolder;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TZtSelectFolderDialog

bool TZtSelectFolderDialog::Execute(QWidget* AParent) {
  QFileDialog Dialog(AParent, "Select Folder", QString::fromStdString(Folder));
  Dialog.setObjectName("SelectFolderDialog");
  Dialog.setFileMode(QFileDialog::Directory);
  // Options is a bit set indexed by the enum: sdShowFiles is 4, so its mask is 16. With the
  // default of 0 only folders are listed.
  Dialog.setOption(QFileDialog::ShowDirsOnly, (Options & (1u << sdShowFiles)) == 0);
  Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Cancelling returns before Folder is assigned, so the earlier choice survives as the next
  // starting point.
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
    return false;
  Folder = Dialog.selectedFiles().front().toStdString();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TBatchImageConversion

TBatchImageConversion::TBatchImageConversion(QWidget* AParent) : QDialog(AParent) {
  setObjectName("BatchImageConversion");
  setWindowTitle("Image File Conversion");
  resize(499, 452);
  auto* Layout = new QVBoxLayout(this);

  auto* Files = new QGroupBox(" Files to Convert ", this);
  auto* FilesGrid = new QGridLayout(Files);
  FilesGrid->addWidget(new QLabel("Path:", Files), 0, 0);
  auto* PathLabel = new TPathLabel(Files);
  PathLabel->setObjectName("Label2");
  PathLabel->SetPath("...");
  // An explicit minimum replaces the one QLabel derives from its text; otherwise a long path would
  // stop the label from shrinking and being elided.
  PathLabel->setMinimumWidth(60);
  // Label2 is declared as a plain QLabel, but ShowSourceFolder casts it to TPathLabel, so it must
  // always point to one.
  Label2 = PathLabel;
  FilesGrid->addWidget(Label2, 0, 1, 1, 2);
  ListBox1 = new QListWidget(Files);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FilesGrid->addWidget(ListBox1, 1, 0, 3, 2);
  Button1 = new QPushButton("Files...", Files);
  Button1->setObjectName("Button1");
  Button5 = new QPushButton("Delete", Files);
  Button5->setObjectName("Button5");
  Button5->setEnabled(false);
  FilesGrid->addWidget(Button1, 1, 2);
  FilesGrid->addWidget(Button5, 2, 2);
  FilesGrid->setColumnStretch(1, 1);
  Layout->addWidget(Files, 1);

  auto* Output = new QGroupBox(" Output Format and Path ", this);
  auto* OutputGrid = new QGridLayout(Output);
  OutputGrid->addWidget(new QLabel("Format:", Output), 0, 0);
  ComboBox1 = new QComboBox(Output);
  ComboBox1->setObjectName("ComboBox1");
  // The items keep the order of ImageConversionFormats because the current index is handed to
  // ConvertImageFiles as the format; sorting or filtering the box would break that match.
  for (const TImageConversionFormat& F : ImageConversionFormats) ComboBox1->addItem(F.Item);
  ComboBox1->setCurrentIndex(0);
  OutputGrid->addWidget(ComboBox1, 0, 1, 1, 2);
  OutputGrid->addWidget(new QLabel("Path:", Output), 1, 0);
  Edit1 = new QLineEdit(Output);
  Edit1->setObjectName("Edit1");
  OutputGrid->addWidget(Edit1, 1, 1);
  Button2 = new QPushButton("Folder...", Output);
  Button2->setObjectName("Button2");
  OutputGrid->addWidget(Button2, 1, 2);
  OutputGrid->setColumnStretch(1, 1);
  Layout->addWidget(Output);

  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Button3 = new QPushButton("Convert", this);
  Button3->setObjectName("Button3");
  Button4 = new QPushButton("Close", this);
  Button4->setObjectName("Button4");
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter pressed elsewhere
  // in the window could start a conversion or close it.
  Button3->setAutoDefault(false);
  Button4->setAutoDefault(false);
  Buttons->addWidget(Button3);
  Buttons->addWidget(Button4);
  Layout->addLayout(Buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { reject(); }); // Escape closes too
  UpdateConvertButton();
}

void TBatchImageConversion::ShowSourceFolder() {
  static_cast<TPathLabel*>(Label2)->SetPath(FSourceFolder.empty() ? QString("...") : QString::fromStdString(FSourceFolder));
}

void TBatchImageConversion::UpdateConvertButton() {
  // The error_code overload makes an unreadable path count as no folder instead of throwing.
  std::error_code Error;
  const std::string Folder = Edit1->text().toStdString();
  Button3->setEnabled(ListBox1->count() > 0 && !Folder.empty() && std::filesystem::is_directory(Folder, Error));
}

void TBatchImageConversion::Button1Click() {
  TFileDialogOptions Options;
  Options.Title = "Image Files";
  Options.AllowMultiple = true;
  Options.InitialFolder = FSourceFolder;
  Options.Filters = {{"All pictures (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.ico)",
                      "*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.ico"},
                     {"Bitmaps (*.bmp)", "*.bmp"},
                     {"Portable Network Graphics (*.png)", "*.png"},
                     {"JPEG Image File (*.jpg;*.jpeg)", "*.jpg;*.jpeg"},
                     {"GIF Image (*.gif)", "*.gif"},
                     {"TIFF Images (*.tif;*.tiff)", "*.tif;*.tiff"},
                     {"Icons (*.ico)", "*.ico"}};
  const std::vector<std::string> Chosen = PlatformServices().OpenFileDialog(Options);
  // A cancelled dialog gives no names and leaves the list and source folder as they were.
  if (!Chosen.empty()) {
    const std::filesystem::path First(Chosen.front());
    // The folder is taken from the first file alone and the list holds only names: "/p/a.png"
    // gives "/p/" and "a.png". All chosen files must therefore share one folder.
    FSourceFolder = WithTrailingDelimiter(First.parent_path().string());
    ShowSourceFolder();
    ListBox1->clear();
    for (const std::string& F : Chosen)
      ListBox1->addItem(QString::fromStdString(std::filesystem::path(F).filename().string()));
    // Only an empty browser folder is filled in, so a later choice of files does not override an
    // output folder already picked.
    if (ZtSelectFolderDialog1.Folder.empty())
      ZtSelectFolderDialog1.Folder = First.parent_path().string();
  }
  Button5->setEnabled(!ListBox1->selectedItems().isEmpty());
  UpdateConvertButton();
}

void TBatchImageConversion::Button5Click() {
  ListBox1->setUpdatesEnabled(false);
  // Runs from the end because takeItem moves the later rows up, which would make a forward loop
  // skip the row after a removed one. takeItem also hands over ownership, hence the delete.
  for (int I = ListBox1->count() - 1; I >= 0; --I)
    if (ListBox1->item(I)->isSelected())
      delete ListBox1->takeItem(I);
  ListBox1->setUpdatesEnabled(true);
  Button5->setEnabled(!ListBox1->selectedItems().isEmpty());
  UpdateConvertButton();
}

void TBatchImageConversion::ListBox1Click() { Button5->setEnabled(!ListBox1->selectedItems().isEmpty()); }

void TBatchImageConversion::Button2Click() {
  if (ZtSelectFolderDialog1.Execute(this))
    Edit1->setText(QString::fromStdString(ZtSelectFolderDialog1.Folder));
  // Runs after a cancel too, so a path typed into the box beforehand is taken into account.
  UpdateConvertButton();
}

void TBatchImageConversion::Button3Click() {
  std::error_code Error;
  const std::string Folder = Edit1->text().toStdString();
  // The button's state can be out of date, as the path may have been edited or the folder removed
  // since it was set, so the conditions are checked again.
  if (ListBox1->count() == 0 || Folder.empty() || !std::filesystem::is_directory(Folder, Error))
    return;
  std::vector<std::string> Names;
  for (int I = 0; I < ListBox1->count(); ++I) Names.push_back(ListBox1->item(I)->text().toStdString());
  TImageConversionReport Report;
  {
    // The inner block ends the progress popup's life before the list of failed files is shown.
    TZtPopupProgress Progress;
    try {
      Report = ConvertImageFiles(FSourceFolder, Names, Folder, ComboBox1->currentIndex(), &Progress);
    } catch (const std::exception& E) {
      // An exception leaves without a report, so failures collected before it are not listed.
      MessageDlg(E.what(), mtError, {mbOK});
      return;
    }
  }
  if (!Report.Failed.empty()) {
    std::string Text = "These files were not converted:";
    for (const TImageConversionFailure& F : Report.Failed) Text += "\n" + F.Name + ": " + F.Message;
    MessageDlg(Text, mtError, {mbOK});
  }
}

} // namespace hulvane::images
