/*
 * Runs the windage window on one settings entity. The constructor builds the widgets and wires
 * their signals, and LoadObject binds the entity; until then the edit handlers return without
 * doing anything. An edit is written to the entity first, then UpdateForm reads everything back,
 * recalculates the coefficients and refills the grids, the perimeter list and the chart. FUpdating
 * is set during that refill, because filling the widgets fires the same signals as a user's edit.
 */
#include "analysis/ui/IsherwoodForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/GIsherwood.h"
#include "controls/ZtGridClipboard.h"
#include "controls/ZtGridToHTML.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrinting.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ui/ZtSystemPrinter.h"

namespace hulvane {

namespace {

// The hint doubles as the object name, so rewording a tool tip also changes the name by which the
// button can be found. The parent owns the button.
QToolButton* IsherwoodButton(QWidget* AParent, const char* AText, const char* AHint) {
  auto* Button = new QToolButton(AParent);
  Button->setText(AText);
  Button->setToolTip(AHint);
  Button->setObjectName(AHint);
  return Button;
}

// Decides which rows may switch their type and show a centroid; both FillElements and
// ElementEdited rely on it, so the cells offered and the edits accepted agree.
bool IsLateralType(TIsherwoodAreaType AType) { return AType == atLateral || AType == atLateralSuperstructure; }

} // namespace

// The printer is made once per window, so settings chosen in the print dialog are still there for
// the next print from the same window.
TIsherwoodForm::TIsherwoodForm(QWidget* AParent) : QDialog(AParent), FPrinter(std::make_unique<QPrinter>()) {
  setWindowTitle("Isherwood Wind Drag Force Coefficients (Isherwood, 1972: Wind Resistance of Merchant Ships)");
  resize(1180, 720);
  auto* Layout = new QVBoxLayout(this);
  auto* Split = new QSplitter(Qt::Horizontal, this);
  Layout->addWidget(Split, 1);

  auto* Left = new QWidget(Split);
  auto* LeftLayout = new QVBoxLayout(Left);
  LeftLayout->addWidget(new QLabel("Closed Named Planar Polylines:", Left));
  ElementsHint = new QLabel("Needs the outlines as closed, named polylines in a side or a front plane.", Left);
  ElementsHint->setObjectName("ElementsHint");
  ElementsHint->setWordWrap(true);
  ElementsHint->setStyleSheet("color: #a04000;");
  LeftLayout->addWidget(ElementsHint);
  ElementsGrid = new TZtGrid(Left);
  ElementsGrid->setObjectName("ElementsGrid");
  LeftLayout->addWidget(ElementsGrid, 1);
  auto* Parameters = new QGroupBox(" Parameters ", Left);
  auto* Form = new QGridLayout(Parameters);
  MastsEdit = new QSpinBox(Parameters);
  MastsEdit->setObjectName("MastsEdit");
  MastsEdit->setRange(0, 1000);
  MastsEdit->setSingleStep(1);
  PerimeterEdit = new QDoubleSpinBox(Parameters);
  PerimeterEdit->setObjectName("PerimeterEdit");
  PerimeterEdit->setRange(0, 1e9);
  PerimeterEdit->setDecimals(3);
  PerimeterEdit->setSingleStep(1);
  PerimeterPolylines = new QComboBox(Parameters);
  PerimeterPolylines->setObjectName("PerimeterPolylines");
  Form->addWidget(new QLabel("Number of Masts:", Parameters), 0, 0);
  Form->addWidget(MastsEdit, 0, 1);
  Form->addWidget(new QLabel("Lateral Perimeter (m):", Parameters), 1, 0);
  Form->addWidget(PerimeterEdit, 1, 1);
  Form->addWidget(new QLabel("Lateral Perimeter from Polyline:", Parameters), 2, 0);
  Form->addWidget(PerimeterPolylines, 2, 1);
  auto* Note =
      new QLabel("Lateral perimeter of projection excludes waterline and slender bodies such as masts and ventilators",
                 Parameters);
  Note->setWordWrap(true);
  Form->addWidget(Note, 3, 0, 1, 2);
  LeftLayout->addWidget(Parameters);
  Split->addWidget(Left);

  auto* Right = new QSplitter(Qt::Vertical, Split);
  Chart = new TZtGraph(Right);
  Chart->setObjectName("Chart");
  Right->addWidget(Chart);
  auto* Lower = new QWidget(Right);
  auto* LowerLayout = new QVBoxLayout(Lower);
  LowerLayout->setContentsMargins(0, 0, 0, 0);
  auto* Buttons = new QHBoxLayout;
  CopyButton = IsherwoodButton(Lower, "Copy", "Copy");
  PrintButton = IsherwoodButton(Lower, "Print", "Print");
  HtmlButton = IsherwoodButton(Lower, "HTML", "Output to HTML...");
  for (QToolButton* Button : {CopyButton, PrintButton, HtmlButton}) Buttons->addWidget(Button);
  Buttons->addStretch();
  LowerLayout->addLayout(Buttons);
  ResultsGrid = new TZtGrid(Lower);
  ResultsGrid->setObjectName("ResultsGrid");
  LowerLayout->addWidget(ResultsGrid, 1);
  Right->addWidget(Lower);
  Split->addWidget(Right);
  Split->setSizes({480, 700});

  auto* Close = new QPushButton("Close", this);
  // Return typed in the spin edits must not close the window.
  Close->setAutoDefault(false);
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);
  auto* Bottom = new QHBoxLayout;
  Bottom->addStretch();
  Bottom->addWidget(Close);
  Layout->addLayout(Bottom);

  // The items are gathered anew on each call, so the list follows the document. A type picked in
  // column 1 comes back as text through ElementEdited and is handed to SetElementTypeAsString, so
  // these two strings must be ones it accepts.
  ElementsGrid->OnSelectDropDownCell = [this](TZtGridBase&, int32_t ACol, int32_t, std::vector<std::string>& AItems) {
    AItems.clear();
    if (FIsherwood == nullptr) return;
    if (ACol == 0)
      FIsherwood->ListAreaPolylines(AItems);
    else if (ACol == 1)
      AItems = {"Lateral", "Lateral Superstructure"};
  };
  ElementsGrid->OnEditCell = [this](TZtGridBase&, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    ElementEdited(ACol, ARow, GridValueText(AValue));
  };
  // Copies the handler just assigned, so this line has to stay below that assignment. Typed and
  // picked values then take the same path.
  ElementsGrid->OnEditDropDownCell = ElementsGrid->OnEditCell;
  connect(MastsEdit, qOverload<int>(&QSpinBox::valueChanged), this, [this](int AValue) {
    if (FUpdating || FIsherwood == nullptr) return;
    FIsherwood->SetMasts(AValue);
    UpdateForm();
  });
  connect(PerimeterEdit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double AValue) {
    if (FUpdating || FIsherwood == nullptr) return;
    FIsherwood->SetLateralPerimeter(AValue);
    UpdateForm();
  });
  connect(PerimeterPolylines, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int AIndex) {
    if (FUpdating || FIsherwood == nullptr) return;
    // Combo index and FPerimeterEntries index match because UpdateForm fills both in one loop. An
    // index outside the list, such as -1 for no selection, clears the chosen polyline if there is
    // one.
    if (AIndex >= 0 && AIndex < static_cast<int>(FPerimeterEntries.size()))
      FIsherwood->SetLateralPerimeterGeometry(FPerimeterEntries[static_cast<size_t>(AIndex)]);
    else if (FIsherwood->LateralPerimeterGeometry() != nullptr)
      FIsherwood->SetLateralPerimeterGeometry(nullptr);
    UpdateForm();
  });
  connect(CopyButton, &QToolButton::clicked, this, [this] { CopyGridToClipboard(*ResultsGrid, true); });
  connect(PrintButton, &QToolButton::clicked, this, [this] {
    QPrintDialog Dialog(FPrinter.get(), this);
    if (Dialog.exec() != QDialog::Accepted) return;
    TZtSystemPrinter Printer(FPrinter.get());
    TZtGridPagePrinter(*ResultsGrid).PrintDocument(Printer, "Hulvane - Windage Coefficients");
  });
  connect(HtmlButton, &QToolButton::clicked, this, [this] {
    TZtGridToHTMLDocument Document;
    Document.Execute(TZtGridReportTable(*ResultsGrid), "Windage Coefficients");
  });
}

// Defined here because the header only forward-declares QPrinter, and destroying the unique_ptr
// needs the complete type.
TIsherwoodForm::~TIsherwoodForm() = default;

// Only a pointer is kept, so the entity must outlive the window's use of it.
void TIsherwoodForm::LoadObject(TGeoIsherwood& AIsherwood) {
  FIsherwood = &AIsherwood;
  UpdateForm();
}

// Row 0 holds the headers, row R shows element R - 1, and one blank row at the end takes a new
// element. Three elements give five rows: the headers, rows 1 to 3, and blank row 4.
void TIsherwoodForm::FillElements() {
  TGeoIsherwoodElements& Elements = FIsherwood->Elements();
  TZtGrid& G = *ElementsGrid;
  G.BeginUpdate();
  G.SetGridSize(4, Elements.Count() + 2);
  G.SetFixedRows(1);
  G.SetFixedColumns(0);
  const char* Headers[] = {"Polyline", "Type", "Area", "Centroid X"};
  for (int32_t C = 0; C < 4; ++C) G.GetCell(C, 0).SetValue(TZtGridValue{std::string(Headers[C])});
  // Every row is reset before the elements are written, so a grey name or a type drop-down from an
  // earlier fill can't show on a row that now holds another element.
  for (int32_t R = 1; R < G.RowCount(); ++R) {
    G.GetCell(0, R).SetFormat(lfComboBox);
    for (int32_t C = 1; C < 4; ++C) {
      G.GetCell(C, R).SetFormat(lfText);
      G.GetCell(C, R).SetValue(TZtGridValue{std::string()});
    }
    G.GetCell(0, R).SetValue(TZtGridValue{std::string()});
    G.GetCell(0, R).SetParentTextColor(true);
  }
  for (int I = 0; I < Elements.Count(); ++I) {
    TGeoIsherwoodElement& E = Elements.GetElement(I);
    const int32_t R = I + 1;
    G.GetCell(0, R).SetValue(TZtGridValue{E.Name()});
    // A polyline that no longer resolves keeps its name, greyed: it takes no part.
    if (E.Polyline() == nullptr) {
      G.GetCell(0, R).SetParentTextColor(false);
      G.GetCell(0, R).SetTextColor(clGray);
    }
    // Other types stay plain text, and their centroid cell keeps the blank set above.
    if (IsLateralType(E.ElementType())) G.GetCell(1, R).SetFormat(lfComboBox);
    G.GetCell(1, R).SetValue(TZtGridValue{E.ElementTypeAsString()});
    const TAreaSummary Area = E.Area();
    G.GetCell(2, R).SetValue(TZtGridValue{FloatToStrFixed(Area.Area, 3)});
    if (IsLateralType(E.ElementType())) G.GetCell(3, R).SetValue(TZtGridValue{FloatToStrFixed(Area.X, 3)});
  }
  const int32_t Widths[] = {140, 150, 80, 90};
  for (int32_t C = 0; C < 4; ++C) G.GetColumn(C).SetWidth(Widths[C]);
  G.EndUpdate();
}

// Three edits change the entity: a name in the blank last row adds an element, an emptied name
// deletes one, and a new type is set on a lateral one. With two elements, row 3 gives index 2,
// equal to the count, so it adds; clearing the name in row 1 deletes element 0. The refill is
// queued to the event loop and is dropped if the window is destroyed first.
void TIsherwoodForm::ElementEdited(int32_t ACol, int32_t ARow, const std::string& AValue) {
  if (FUpdating || FIsherwood == nullptr || ARow < 1) return;
  TGeoIsherwoodElements& Elements = FIsherwood->Elements();
  const int Index = ARow - 1;
  if (Index == Elements.Count()) {
    if (ACol == 0) FIsherwood->AddElementByName(AValue);
  } else if (Index < Elements.Count()) {
    TGeoIsherwoodElement& E = Elements.GetElement(Index);
    if (ACol == 0 && AValue.empty()) {
      // E refers to the removed element from here on and must not be used again.
      Elements.Delete(Index);
      FIsherwood->Changed();
    } else if (ACol == 1 && IsLateralType(E.ElementType())) {
      E.SetElementTypeAsString(AValue);
    }
  }
  // Outside the grid's own edit: the grid is rebuilt.
  QMetaObject::invokeMethod(this, [this] { UpdateForm(); }, Qt::QueuedConnection);
}

// FUpdating has to be set before the first widget is touched. The perimeter edit rounds to three
// decimals, so 12.34567 shows as 12.346; without the flag that rounded value would be written back
// to the entity, and each handler would call this method again.
void TIsherwoodForm::UpdateForm() {
  if (FIsherwood == nullptr) return;
  FUpdating = true;
  FillElements();
  std::vector<std::string> Offered;
  FIsherwood->ListAreaPolylines(Offered);
  ElementsHint->setVisible(FIsherwood->Elements().Count() == 0 && Offered.empty());
  MastsEdit->setValue(FIsherwood->Masts());
  PerimeterEdit->setValue(FIsherwood->LateralPerimeter());
  TGeoPline* Chosen = FIsherwood->LateralPerimeterGeometry();
  // The perimeter can be typed only while no polyline is chosen for it.
  PerimeterEdit->setEnabled(Chosen == nullptr);
  std::vector<std::pair<std::string, TGeoPline*>> Entries;
  FIsherwood->ListPerimeterPolylines(Entries);
  // Clearing a filled combo signals index -1, which would drop the chosen polyline if FUpdating
  // were not set.
  PerimeterPolylines->clear();
  FPerimeterEntries.clear();
  // The last entry is the fallback when no polyline is chosen or the chosen one isn't listed
  // before it. With three entries Selected starts at 2, and a chosen polyline at index 1 moves it
  // to 1. An empty list gives -1, no selection.
  int Selected = static_cast<int>(Entries.size()) - 1;
  for (size_t I = 0; I < Entries.size(); ++I) {
    PerimeterPolylines->addItem(QString::fromStdString(Entries[I].first));
    FPerimeterEntries.push_back(Entries[I].second);
    if (Chosen != nullptr && I + 1 < Entries.size() && Entries[I].second == Chosen) Selected = static_cast<int>(I);
  }
  PerimeterPolylines->setCurrentIndex(Selected);
  // Must come before the table and the chart are filled, as both are drawn from the entity.
  FIsherwood->CalculateCoefficients();
  FillIsherwoodGrid(*FIsherwood, *ResultsGrid);
  PlotIsherwood(*FIsherwood, Chart->Model());
  Chart->update();
  FUpdating = false;
}

// The window lives on the hook's stack and exec blocks until it is closed, so the entity reference
// stays in use only for the length of the call.
void RegisterIsherwoodForm() {
  TGeoIsherwood::FormHook() = [](TGeoIsherwood& AIsherwood) {
    TIsherwoodForm Form(QApplication::activeWindow());
    Form.LoadObject(AIsherwood);
    Form.exec();
  };
}

} // namespace hulvane
