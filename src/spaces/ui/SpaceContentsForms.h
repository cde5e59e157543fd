#pragma once
// The modal "Material Density Library" window (on a working copy of the document's library, given
// back on OK) and the modal "Space Contents and Permeability Definition" window (on the document's
// arrangement itself, every edit at once).
#include <QDialog>

#include <memory>

class QPushButton;

namespace hulvane {

class TGeoMaterials;
class TGeoSpaceArrangement;
class TZtGrid;

class TMaterialsForm : public QDialog {
public:
  explicit TMaterialsForm(QWidget* AParent = nullptr);
  ~TMaterialsForm() override;

  // Copies the library into the working copy and shows it.
  void LoadObject(TGeoMaterials& AMaterials);
  // OK: the working copy goes back to the document's library.
  void Apply();
  void FillGrid();
  // The delete action: the materials of the selected rows.
  void DeleteSelection();
  TGeoMaterials& WorkingCopy() { return *FMaterials; }

  TZtGrid* Grid = nullptr;
  QPushButton* SaveDefaultsButton = nullptr;
  QPushButton* LoadDefaultsButton = nullptr;
  QPushButton* ResetButton = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  std::unique_ptr<TGeoMaterials> FMaterials;
  TGeoMaterials* FMainMaterials = nullptr;
};

class TSpaceArrangementForm : public QDialog {
public:
  explicit TSpaceArrangementForm(QWidget* AParent = nullptr);

  void LoadObject(TGeoSpaceArrangement& AArrangement);
  void FillGrid();

  TZtGrid* Grid = nullptr;
  QPushButton* SelectButton = nullptr;
  QPushButton* CloseButton = nullptr;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TGeoSpaceArrangement* FArrangement = nullptr;
};

// The two windows become the ones the library's and the arrangement's Edit show.
void RegisterSpaceContentsForms();

} // namespace hulvane
