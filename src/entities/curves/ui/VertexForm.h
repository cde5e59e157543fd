#pragma once
// The modal dialog that chooses how the vertices of one polyline, or of every polyline of a
// list, are resampled.
#include <QDialog>

#include "entities/curves/VertexMod.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace hulvane {

class TZtEdit;

class TVertexForm : public QDialog {
public:
  explicit TVertexForm(QWidget* AParent = nullptr);

  // Fills the form for one polyline (the waterplane group hidden) or for a list.
  void LoadSection(const TPolyline& ASection);
  void LoadSections(const TPolylineList& ASections);

  // "OK": reads the boxes into ModType and accepts; a box without a number is focused and the
  // form stays open (the error is raised to the caller of this routine).
  void OkClick();
  void CancelClick();
  // The dependent controls follow the option boxes.
  void UpdateControls();

  TVertexMod ModType;

  QGroupBox* NumberGroup = nullptr;
  QRadioButton* MaxPointsRadio = nullptr;
  TZtEdit* MaxPointsEdit = nullptr;
  QRadioButton* SpacingRadio = nullptr;
  TZtEdit* SpacingEdit = nullptr;
  QCheckBox* ColinearCheck = nullptr;
  QCheckBox* MaintainShapeCheck = nullptr;
  QGroupBox* KnuckleGroup = nullptr;
  QCheckBox* KnuckleCheck = nullptr;
  QLabel* KnuckleLabel = nullptr;
  TZtEdit* KnuckleEdit = nullptr;
  QLabel* KnuckleUnit = nullptr;
  QGroupBox* WaterplaneGroup = nullptr;
  QCheckBox* EnableCheck = nullptr;
  QLabel* DraughtLabel = nullptr;
  TZtEdit* DraughtEdit = nullptr;
  QLabel* BelowLabel = nullptr;
  TZtEdit* BelowEdit = nullptr;
  QLabel* TrimLabel = nullptr;
  TZtEdit* TrimEdit = nullptr;
  QCheckBox* ExactCheck = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  void MaintainShapeToggled(bool Checked);
  void EnableToggled(bool Checked);
  bool FUpdating = false;
};

// The dialogs: SpacingOption 0 when cancelled.
TVertexMod ExecuteVertexFormDialog(const TPolyline& ASection);
TVertexMod ExecuteVertexFormDialogForList(const TPolylineList& ASections);

} // namespace hulvane
