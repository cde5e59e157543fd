#pragma once
// The contour setup dialogs: pages listing the section (X), buttock (Y) and waterline (Z)
// stations with buttons to add single stations and evenly spaced groups, and a page that
// generates stations from spacings over the document's extents (or the selection, or a box of
// the caller's) or from the sections of selected polyline lists. TContourForm remembers its
// options in the application settings; TStandaloneContourForm is the same dialog without the
// document part and without settings. Both work on the stations in place; only "Ok" writes the
// grids back.
#include <QDialog>

#include <string>
#include <vector>

#include "foundation/Geom.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace hulvane {

class TContours;
class TGeometryList;

// "Add Contour Group": start, end and number of stations.
class TContourStepsDlg : public QDialog {
public:
  explicit TContourStepsDlg(QWidget* AParent = nullptr);
  // Reads the three edits (a bad one is focused and raises "Unable to convert text to number");
  // an end below the start raises "Start must be smaller than End"; then accepts.
  void OkClick();

  QGroupBox* GroupBox = nullptr;
  QLineEdit* Edit1 = nullptr; // "Start:"
  QLineEdit* Edit2 = nullptr; // "End:"
  QLineEdit* Edit3 = nullptr; // "Number of Contours:"
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  double StartC = 0;
  double EndC = 0;
  int Number = 0;

private:
  void ReadEdit(QLineEdit* AEdit);
};

// The station pages and their buttons, shared by both dialogs.
class TContourPagesForm : public QDialog {
public:
  explicit TContourPagesForm(QWidget* AParent = nullptr);

  // The grid of the active page; nullptr on the build page.
  QTableWidget* CurrentGrid() const;
  void ShowPage(int AIndex);
  // Each grid one row per station of its set.
  void UpdateGrids();
  void AddContourClick();
  void DeleteContourClick();
  void DeleteAllClick();
  // Asks for a group; confirmed with a number above 0 and a start below the end, the current
  // grid is replaced by the group.
  void GroupClick();
  void ApplyGroup(double AStart, double AEnd, int ANumber);
  // The sets cleared and refilled from the grids (a bad row is selected and raises), accepted.
  void OkClick();
  // The three spacings of the checked directions (0 for an unchecked one); a bad edit is
  // focused and raises.
  void ReadSpacings(double& X, double& Y, double& Z) const;

  TContours* Contours() const { return FContours; }

  QTabWidget* Pages = nullptr;
  QTableWidget* XGrid = nullptr;
  QTableWidget* YGrid = nullptr;
  QTableWidget* ZGrid = nullptr;
  QPushButton* DeleteButtons[3] = {nullptr, nullptr, nullptr};
  QWidget* BuildPage = nullptr;
  QGroupBox* SpacingGroup = nullptr;
  QCheckBox* XSpacingCheck = nullptr;
  QCheckBox* YSpacingCheck = nullptr;
  QCheckBox* ZSpacingCheck = nullptr;
  QLineEdit* XSpacingEdit = nullptr;
  QLineEdit* YSpacingEdit = nullptr;
  QLineEdit* ZSpacingEdit = nullptr;
  QPushButton* SpacingGenerateButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

protected:
  // The group dialog; false when it was not confirmed.
  virtual bool AskGroup(double& AStart, double& AEnd, int& ANumber);
  QTableWidget* Grids(int AIndex) const;

  TContours* FContours = nullptr;
  TMaxMin FSize;
};

class TContourForm : public TContourPagesForm {
public:
  // ASettingsFile empty: the user's settings file.
  explicit TContourForm(QWidget* AParent = nullptr, std::string ASettingsFile = "");

  // The document's stations: the selection options follow the document.
  void LoadObject(TContours& AContours, TGeometryList& AGeometryList);
  // Stations over a box of the caller's, no document.
  void LoadObject(TContours& AContours, const TMaxMin& ASize);
  void LoadSettings();
  void SaveSettings();
  void GenerateSpacingClick();
  void GeneratePolylineListClick();

  QCheckBox* SelectedObjectsCheck = nullptr;
  QGroupBox* PolylineListGroup = nullptr;
  QPushButton* PolylineListGenerateButton = nullptr;
  QCheckBox* UpdateYZCheck = nullptr;

private:
  TGeometryList* FGList = nullptr;
  std::string FSettingsFile;
};

class TStandaloneContourForm : public TContourPagesForm {
public:
  explicit TStandaloneContourForm(QWidget* AParent = nullptr);
  void LoadObject(TContours& AContours, const TMaxMin& ASize);
  void GenerateSpacingClick();
};

// Modal; true when confirmed with "Ok".
bool ExecuteDocumentContourDialog(TContours& AContours, TGeometryList& AGeometryList);
bool ExecuteContourSetupDialog(TContours& AContours, const TMaxMin& ASize);
bool ExecuteStandaloneContourDialog(TContours& AContours, const TMaxMin& ASize);
// Installs the three as the contour dialogs of the document's stations.
void RegisterContourDialogs();

} // namespace hulvane
