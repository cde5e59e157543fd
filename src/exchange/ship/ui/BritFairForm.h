#pragma once
// "BritFair Data": the sections of a fairing file in a view beside the points of the selected
// section, where the user marks knuckles, by hand or by an angle, and deletes points or sections
// before the file is written. A file keeps at least 4 sections and a section at least 4 points.
#include <QDialog>

#include "exchange/ship/BritFair.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QToolBar;
class QToolButton;

namespace hulvane {

class TMeshEditSelector;
class TOpenGLViewCore;
class TOpenGLViewWidget;
class TZtGrid;
class TZtSpinEdit;

class TBritFairForm : public QDialog {
public:
  explicit TBritFairForm(QWidget* AParent = nullptr);

  void LoadData(TBritFairFile& AFile, const TViewerColors& AColors);
  // Nothing when it is already selected or out of range.
  void SelectSection(int AIndex);
  int SelectedIndex() const { return FSelectedIndex; }
  int SelectedPoint() const { return FSelectedPoint; }
  void SelectPoint(int AIndex);
  void DeleteSelectedPoint();
  void DeleteSelectedSection();
  void ApplyKnuckles();

  TOpenGLViewWidget* View;
  QToolBar* ToolBar;
  QAction* ExportAndCloseAction;
  QLineEdit* Edit2;
  TMeshEditSelector* MeshEditSelector1;
  QComboBox* ComboBox1;
  TZtGrid* ZtGrid1;
  QToolButton* SpeedButton15;
  QToolButton* SpeedButton16;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QListWidget* ListBox1;
  TZtSpinEdit* ZtSpinEdit2;
  QToolButton* SpeedButton14;
  QCheckBox* CheckBox1;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  TBritFairCurve* Selected() const;
  void FillForm();
  void FillGrid();
  void SetSectionControls();
  void EnableButtons();
  void EditCell(int ACol, int ARow, const std::string& AText);
  void Redraw(IGraphics& AView, TOpenGLViewCore& ASender);

  TBritFairFile* FBritFair = nullptr;
  TViewerColors FViewerColors;
  int FSelectedIndex = 0;
  int FSelectedPoint = -1;
  bool FFilling = false;
  bool FShown = false;
};

// Makes the export show the form whenever there are windows.
void RegisterBritFairForm();

} // namespace hulvane
