/*
 * Two modal windows edit lists in grids that share one setup: the last row admits only its first
 * cell, and a finished cell edit goes through a handler into the model. TMaterialsForm works on
 * its own TGeoMaterials, which LoadObject fills and Apply writes back on OK, so Cancel leaves the
 * caller's library as it was. TSpaceArrangementForm keeps a pointer to the caller's arrangement
 * and changes it directly. In both, LoadObject has to run before exec, and the grid is filled
 * again from the model after changes. RegisterSpaceContentsForms installs the hooks that open the
 * windows.
 */
#include "spaces/ui/SpaceContentsForms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGrid.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "spaces/GeoMaterials.h"
#include "spaces/GeoSpaceArrangement.h"
#include "spaces/SpaceContentsGrids.h"

namespace hulvane {

namespace {

TZtGrid* MakeListGrid(QWidget* AParent, const char* AName) {
  auto* Grid = new TZtGrid(AParent);
  Grid->setObjectName(AName);
  // The two options are added to those the grid already has, so its defaults stay in force.
  Grid->SetOptions(Grid->Options() | GridOptionBit(loEditing) | GridOptionBit(loRangeSelection));
  return Grid;
}

// In the last row only the first cell can be chosen.
void KeepLastRowToFirstCell(TZtGrid* AGrid) {
  AGrid->OnSelectCell = [](TZtGridBase& G, int32_t ACol, int32_t ARow, bool& ACanSelect) {
    if (ARow == G.RowCount() - 1 && ACol != 0) ACanSelect = false;
  };
  // A range that starts above the last row and reaches it is cut back by one row. With 6 rows, a
  // selection from 2 to 5 becomes 2 to 4, while one that starts in row 5 is left alone.
  AGrid->OnConstrainSelectionRange = [](TZtGridBase& G, TZtGridRect& ARange) {
    if (ARange.Bottom >= G.RowCount() - 1 && ARange.Top < G.RowCount() - 1) ARange.Bottom = G.RowCount() - 2;
  };
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The material library window

TMaterialsForm::TMaterialsForm(QWidget* AParent) : QDialog(AParent), FMaterials(std::make_unique<TGeoMaterials>()) {
  setObjectName("MaterialsForm");
  setWindowTitle("Material Density Library");
  resize(806, 350);
  auto* Layout = new QVBoxLayout(this);
  Grid = MakeListGrid(this, "MaterialsGrid");
  Layout->addWidget(Grid, 1);
  auto* Buttons = new QHBoxLayout;
  SaveDefaultsButton = new QPushButton("Save Default Materials", this);
  LoadDefaultsButton = new QPushButton("Load Default Materials", this);
  ResetButton = new QPushButton("Reset Materials", this);
  CopyButton = new QPushButton("Copy", this);
  OkButton = new QPushButton("OK", this);
  CancelButton = new QPushButton("Cancel", this);
  // QDialog makes its push buttons auto-default, so Return could press one of them. Turning this
  // off here and for OK and Cancel keeps the keyboard for the grid.
  for (QPushButton* B : {SaveDefaultsButton, LoadDefaultsButton, ResetButton, CopyButton}) {
    B->setAutoDefault(false);
    Buttons->addWidget(B);
  }
  Buttons->addStretch();
  OkButton->setAutoDefault(false);
  CancelButton->setAutoDefault(false);
  Buttons->addWidget(OkButton);
  Buttons->addWidget(CancelButton);
  Layout->addLayout(Buttons);

  KeepLastRowToFirstCell(Grid);
  Grid->OnSelectDropDownCell = [](TZtGridBase&, int32_t ACol, int32_t, std::vector<std::string>& AItems) {
    if (ACol == 1) AItems = {"Fluid", "Solid"};
    if (ACol == 4) AItems = MaterialColorCaptions();
  };
  Grid->OnEditCell = [this](TZtGridBase& G, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    // Counted before the edit, because the edit may add a material. With 3 materials NewRow is 4,
    // and the focus then goes to row 5.
    const int32_t NewRow = FMaterials->Count() + 1;
    if (EditMaterialsCell(*FMaterials, G, ACol, ARow, GridValueText(AValue))) {
      FillGrid();
      Grid->SetFocusedPosition({0, NewRow + 1});
    }
    // The value is read back from the cell after the edit, so the grid ends up with what the
    // model's edit left there and not with the raw typed text.
    AValue = G.GetCell(ACol, ARow).Value();
  };
  // This has to follow the assignment of OnEditCell, so that a choice from a list is handled
  // exactly like typed text.
  Grid->OnEditDropDownCell = Grid->OnEditCell;
  // Run wraps a library action for a button. An Exception is shown as a message and does not
  // escape into Qt's signal delivery, and the grid is filled again in either case, so it also
  // shows whatever a failed action left behind.
  auto Run = [this](auto AAction) {
    return [this, AAction] {
      try {
        AAction();
      } catch (const Exception& E) {
        ShowMessage(E.what());
      }
      FillGrid();
    };
  };
  connect(SaveDefaultsButton, &QPushButton::clicked, this, Run([this] { FMaterials->SaveDefaults(); }));
  connect(LoadDefaultsButton, &QPushButton::clicked, this, Run([this] { FMaterials->LoadDefaults(); }));
  connect(ResetButton, &QPushButton::clicked, this, Run([this] { FMaterials->ResetDefaults(); }));
  connect(CopyButton, &QPushButton::clicked, this, [this] { FMaterials->CopyToClipboard(); });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // Apply comes before accept, so the library already has the new contents when exec returns to
    // the caller.
    Apply();
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TGeoMaterials is a complete type. The header only declares it, and the
// unique_ptr needs the full type to delete it.
TMaterialsForm::~TMaterialsForm() = default;

// The address of the library is kept for Apply, so the library must outlive the window or at least
// its last Apply.
void TMaterialsForm::LoadObject(TGeoMaterials& AMaterials) {
  FMainMaterials = &AMaterials;
  FMaterials->Assign(AMaterials);
  FillGrid();
}

// ModifyUndo is called while the library still holds its old contents, and GeometryChange only
// after the new ones are in. Without a loaded library nothing happens.
void TMaterialsForm::Apply() {
  if (FMainMaterials == nullptr) return;
  FMainMaterials->ModifyUndo();
  FMainMaterials->Assign(*FMaterials);
  FMainMaterials->GeometryChange(false);
}

void TMaterialsForm::FillGrid() { FillMaterialsGrid(*FMaterials, *Grid); }

// The top and bottom rows of the selection are passed as they stand in the grid. The grid is
// filled again only when DeleteMaterialRows reports a change.
void TMaterialsForm::DeleteSelection() {
  const TZtGridRect Range = Grid->SelectedRange();
  if (DeleteMaterialRows(*FMaterials, Range.Top, Range.Bottom)) FillGrid();
}

// Delete removes materials only while no cell is being edited; during typing it passes on like
// other keys. Escape still reaches QDialog, which rejects the window.
void TMaterialsForm::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Delete && !Grid->Editing()) {
    DeleteSelection();
    return;
  }
  // Return ends a cell's typing; it must not close the window.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(Event);
}

// ---------------------------------------------------------------------------------------------
// The space contents window

TSpaceArrangementForm::TSpaceArrangementForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("SpaceArrangementForm");
  setWindowTitle("Space Contents and Permeability Definition");
  resize(806, 350);
  auto* Layout = new QVBoxLayout(this);
  Grid = MakeListGrid(this, "SpaceArrangementGrid");
  Layout->addWidget(Grid, 1);
  auto* Buttons = new QHBoxLayout;
  SelectButton = new QPushButton("Select More Spaces...", this);
  CloseButton = new QPushButton("Close", this);
  SelectButton->setAutoDefault(false);
  CloseButton->setAutoDefault(false);
  Buttons->addWidget(SelectButton);
  Buttons->addStretch();
  Buttons->addWidget(CloseButton);
  Layout->addLayout(Buttons);

  KeepLastRowToFirstCell(Grid);
  // Column 0 offers the spaces and column 1 the fluids' texts. Other columns, or a window without
  // an arrangement, get an empty list.
  Grid->OnSelectDropDownCell = [this](TZtGridBase&, int32_t ACol, int32_t, std::vector<std::string>& AItems) {
    AItems.clear();
    if (FArrangement == nullptr) return;
    if (ACol == 0) FArrangement->EnumerateSpaces(AItems);
    if (ACol == 1) {
      TGeoMaterialList Fluids;
      FArrangement->EnumerateMaterials(Fluids);
      for (const auto& F : Fluids) AItems.push_back(F.Text);
    }
  };
  Grid->OnEditCell = [this](TZtGridBase& G, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    if (FArrangement == nullptr) return;
    // Taken before the edit for the same reason as in the materials window: afterwards the count
    // may already include the new entry.
    const int32_t NewRow = FArrangement->Count() + 1;
    if (EditSpaceArrangementCell(*FArrangement, G, ACol, ARow, GridValueText(AValue))) {
      FillGrid();
      Grid->SetFocusedPosition({0, NewRow + 1});
    }
    AValue = G.GetCell(ACol, ARow).Value();
  };
  Grid->OnEditDropDownCell = Grid->OnEditCell;
  connect(SelectButton, &QPushButton::clicked, this, [this] {
    if (FArrangement == nullptr) return;
    FArrangement->SelectSpaces();
    FillGrid();
  });
  // Edits are already in the arrangement, so closing has nothing to hand back and there is no
  // cancel.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TSpaceArrangementForm::keyPressEvent(QKeyEvent* Event) {
  // Return ends a cell's typing; it must not close the window.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(Event);
}

// Only the address is kept, so the arrangement must live as long as the window uses it.
void TSpaceArrangementForm::LoadObject(TGeoSpaceArrangement& AArrangement) {
  FArrangement = &AArrangement;
  FillGrid();
}

void TSpaceArrangementForm::FillGrid() {
  if (FArrangement != nullptr) FillSpaceArrangementGrid(*FArrangement, *Grid);
}

// Each hook builds its window on the stack, and exec returns only when the window is closed, so
// the reference passed in stays valid for the window's whole life. Without an active window the
// dialog has no parent.
void RegisterSpaceContentsForms() {
  TGeoMaterials::EditHook() = [](TGeoMaterials& AMaterials) {
    TMaterialsForm Form(QApplication::activeWindow());
    Form.LoadObject(AMaterials);
    Form.exec();
  };
  TGeoSpaceArrangement::EditHook() = [](TGeoSpaceArrangement& AArrangement) {
    TSpaceArrangementForm Form(QApplication::activeWindow());
    Form.LoadObject(AArrangement);
    Form.exec();
  };
}

} // namespace hulvane
