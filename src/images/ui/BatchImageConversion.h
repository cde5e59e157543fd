#pragma once
// The "Image File Conversion" window: picture files picked from one folder are written in another
// format into an output folder (the loop itself is the headless ConvertImageFiles), and the
// folder-choosing component it uses for the output folder.
#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace hulvane::images {

// Options of the folder browser, kept as a set for stored forms; the folder dialog of this
// platform offers a new-folder button and a typed path in any case.
enum TSelectDirExtOpt : uint8_t { sdNewFolder, sdShowEdit, sdShowShares, sdNewUI, sdShowFiles, sdValidateDir };
using TSelectDirExtOpts = uint8_t; // bit n for the n-th option

class TZtSelectFolderDialog {
public:
  // The initial and, after a confirmed Execute, the chosen folder.
  std::string Folder;
  TSelectDirExtOpts Options = 0;
  // Shows the folder browser captioned "Select Folder" at Folder; true when a folder was chosen.
  bool Execute(QWidget* AParent = nullptr);
};

class TBatchImageConversion : public QDialog {
public:
  explicit TBatchImageConversion(QWidget* AParent = nullptr);

  QLabel* Label2 = nullptr;      // the source folder, "..." until files are chosen
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr; // "Files..."
  QPushButton* Button5 = nullptr; // "Delete"
  QComboBox* ComboBox1 = nullptr; // the format
  QLineEdit* Edit1 = nullptr;     // the output folder
  QPushButton* Button2 = nullptr; // "Folder..."
  QPushButton* Button3 = nullptr; // "Convert"
  QPushButton* Button4 = nullptr; // "Close"
  TZtSelectFolderDialog ZtSelectFolderDialog1;

  // The source folder as chosen, with its trailing delimiter.
  const std::string& SourceFolder() const { return FSourceFolder; }
  // "Convert" is enabled exactly when the list holds a name and the path box names an existing
  // folder; typing into the box does not run this.
  void UpdateConvertButton();

  void Button1Click();
  void Button5Click();
  void ListBox1Click();
  void Button2Click();
  void Button3Click();

private:
  void ShowSourceFolder();
  std::string FSourceFolder;
};

} // namespace hulvane::images
