/*
 * Shows a weight estimate in four item grids and a totals grid, with the page number tying tab,
 * grid and TWeightGridKind together. LoadObject must run first: until it sets FWeight, the
 * handlers and refresh methods do nothing. A grid callback passes the change to the WeightGrid
 * functions, and UpdatePage then refills that page and the totals. FUpdating marks the program's
 * own changes, so that they are not taken for the user's.
 */
#include "analysis/ui/WeightForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/GWeight.h"
#include "analysis/WeightGrids.h"
#include "controls/ui/ZtGrid.h"
#include "spaces/GeoMaterials.h"

namespace hulvane {

namespace {

// Indexed by page number, in the same order as the arrays in the constructor and in Grid.
constexpr const char* PageCaptions[] = {"Point", "Area", "Volume", "Structure"};

// The cast holds as long as TWeightGridKind numbers its kinds 0 to 3 in page order.
TWeightGridKind KindOf(int APage) { return static_cast<TWeightGridKind>(APage); }

} // namespace

TWeightForm::TWeightForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Parametric Weight Estimation");
  resize(1240, 560);
  auto* Layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  const char* GridNames[] = {"PointLoadGrid", "AreaLoadGrid", "VolumeLoadGrid", "StructureGrid"};
  // Addresses of the members, so the loop sets the fields themselves; ConnectGrid(P) reads them
  // back through Grid(P) and so has to follow the assignment.
  TZtGrid** Grids[] = {&PointLoadGrid, &AreaLoadGrid, &VolumeLoadGrid, &StructureGrid};
  for (int P = 0; P < 4; ++P) {
    *Grids[P] = new TZtGrid(PageControl1);
    (*Grids[P])->setObjectName(GridNames[P]);
    PageControl1->addTab(*Grids[P], PageCaptions[P]);
    ConnectGrid(P);
  }
  Layout->addWidget(PageControl1, 1);
  TotalGrid = new TZtGrid(this);
  TotalGrid->setObjectName("TotalGrid");
  TotalGrid->SetScrollBars(ssNone);
  Layout->addWidget(TotalGrid);
  auto* Buttons = new QHBoxLayout;
  Button1 = new QPushButton("Select More...", this);
  Button2 = new QPushButton("Materials Configuration", this);
  Button3 = new QPushButton("Close", this);
  // In a QDialog the Enter key clicks an auto-default button; switched off, Enter in a grid
  // presses none of these.
  for (QPushButton* Button : {Button1, Button2, Button3}) Button->setAutoDefault(false);
  Buttons->addWidget(Button1);
  Buttons->addWidget(Button2);
  Buttons->addStretch();
  Buttons->addWidget(Button3);
  Layout->addLayout(Buttons);

  // LoadObject's own page change is kept out by FUpdating, so it is not written back to the
  // estimate.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (FWeight != nullptr && !FUpdating) FWeight->SetFormTabIndex(AIndex);
  });
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (FWeight == nullptr) return;
    const int Page = PageControl1->currentIndex();
    FWeight->SelectGeometry(WeightGridItems(*FWeight, KindOf(Page)));
    UpdatePage(Page);
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (FWeight == nullptr || FWeight->Materials() == nullptr) return;
    FWeight->Materials()->Edit();
    // Only the volume and structure tables are refilled after the materials were edited.
    UpdatePage(2);
    UpdatePage(3);
  });
  connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
}

TWeightForm::~TWeightForm() = default;

TZtGrid* TWeightForm::Grid(int APage) const {
  TZtGrid* const Grids[] = {PointLoadGrid, AreaLoadGrid, VolumeLoadGrid, StructureGrid};
  return Grids[APage];
}

void TWeightForm::ConnectGrid(int APage) {
  TZtGrid* G = Grid(APage);
  G->installEventFilter(this);
  G->OnSelectCell = [this, APage](TZtGridBase&, int32_t ACol, int32_t ARow, bool& ACanSelect) {
    ACanSelect = FWeight != nullptr && WeightGridCellEditable(*FWeight, KindOf(APage), ACol, ARow);
  };
  G->OnSelectDropDownCell = [this, APage](TZtGridBase&, int32_t ACol, int32_t, std::vector<std::string>& AItems) {
    if (FWeight != nullptr) WeightGridDropDown(*FWeight, KindOf(APage), ACol, AItems);
  };
  G->OnEditCell = [this, APage](TZtGridBase&, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    if (FWeight == nullptr || FUpdating) return;
    // A positive result is the row of a newly added item; otherwise the focus stays where it is.
    const int32_t Added = WeightGridEdit(*FWeight, KindOf(APage), ACol, ARow, AValue);
    // Outside the grid's own edit: the table is rebuilt, the new item's name focused.
    QMetaObject::invokeMethod(
        this,
        [this, APage, Added] {
          UpdatePage(APage);
          if (Added > 0) Grid(APage)->FocusCell(0, Added);
        },
        Qt::QueuedConnection);
  };
  // Has to come after OnEditCell is set, since it takes the handler held at this moment.
  G->OnEditDropDownCell = G->OnEditCell;
  G->OnCellButton = [this, APage](TZtGridBase&, int32_t ACol, int32_t ARow, TZtGridValue&) {
    if (FWeight == nullptr) return;
    WeightGridResetOverride(*FWeight, KindOf(APage), ACol, ARow);
    // Queued so that the grid's own button handling ends before its rows are rebuilt; with this as
    // context, Qt drops the call if the window is gone.
    QMetaObject::invokeMethod(this, [this, APage] { UpdatePage(APage); }, Qt::QueuedConnection);
  };
}

bool TWeightForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // While a cell is being edited the key passes on to the editor and deletes text, not rows.
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete)
    for (int P = 0; P < 4; ++P)
      if (AWatched == Grid(P) && FWeight != nullptr && !Grid(P)->Editing()) {
        // The Delete key deletes the items of the selected rows.
        TZtGridRect Range = Grid(P)->SelectedRange();
        // Without a selection the cursor cell stands in: at column 2, row 5 the range is {2, 5, 2,
        // 5}, and row 5 alone is deleted.
        if (!Range.ValidSelection()) Range = {Grid(P)->Col(), Grid(P)->Row(), Grid(P)->Col(), Grid(P)->Row()};
        WeightGridDeleteRows(*FWeight, KindOf(P), Range.Top, Range.Bottom);
        UpdatePage(P);
        return true;
      }
  return QDialog::eventFilter(AWatched, AEvent);
}

void TWeightForm::LoadObject(TGeoWeightEstimate& AWeightEstimate) {
  FWeight = &AWeightEstimate;
  FUpdating = true;
  PageControl1->setCurrentIndex(AWeightEstimate.FormTabIndex());
  FUpdating = false;
  for (int P = 0; P < 4; ++P) UpdatePage(P);
  // The totals grid as tall as its rows.
  int32_t Height = 0;
  // Needs the rows that UpdatePage has just filled in. Three rows of height 20 give 63; with a
  // frame width of 1 the fixed height is 63 + 2 + 2 = 67.
  for (int32_t R = 0; R < TotalGrid->RowCount(); ++R) Height += TotalGrid->GetRow(R).Height() + 1;
  TotalGrid->setFixedHeight(Height + 2 * TotalGrid->frameWidth() + 2);
}

void TWeightForm::UpdatePage(int APage) {
  if (FWeight == nullptr) return;
  FUpdating = true;
  FillWeightItemGrid(*FWeight, KindOf(APage), *Grid(APage));
  FUpdating = false;
  Grid(APage)->update();
  UpdateTotalsGrid();
}

void TWeightForm::UpdateTotalsGrid() {
  if (FWeight == nullptr) return;
  FillWeightTotalsGrid(*FWeight, *TotalGrid);
  TotalGrid->GetColumn(0).SetWidth(140);
  for (int32_t C = 1; C < TotalGrid->ColCount(); ++C) TotalGrid->GetColumn(C).SetWidth(130);
  TotalGrid->update();
}

void RegisterWeightForm() {
  TGeoWeightEstimate::FormHook() = [](TGeoWeightEstimate& AEstimate) {
    TWeightForm Form(QApplication::activeWindow());
    Form.LoadObject(AEstimate);
    // Modal, so the estimate is held by reference only while this call runs.
    Form.exec();
  };
}

} // namespace hulvane
