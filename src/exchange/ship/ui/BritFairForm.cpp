/*
 * Builds a modal editor for the sections of a fairing file and writes every edit straight into the
 * file object it was handed. LoadData sets the file and the selection, then FillForm fills the
 * lists and hands on to FillGrid and SetSectionControls. The selection is two indexes,
 * FSelectedIndex and FSelectedPoint, which the view, the grid and the buttons all read. A change
 * of section goes through SelectSection, while deletions repair the indexes and refill the form.
 * FFilling is raised while the code itself fills controls, so that the grid's selection events are
 * not taken for the user's.
 */
#include "exchange/ship/ui/BritFairForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/Formatting.h"
#include "foundation/ZtDataGrid.h"
#include "foundation/ZtWinTools.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

QToolButton* SpeedButton(const char* AText, const char* AHint, QWidget* AParent) {
  auto* Button = new QToolButton(AParent);
  Button->setText(AText);
  Button->setToolTip(AHint);
  return Button;
}

} // namespace

// The controls work before LoadData has run, because the handlers that need a file test FBritFair
// or go through Selected().
TBritFairForm::TBritFairForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("BritFair Data");
  setSizeGripEnabled(true);
  ToolBar = new QToolBar(this);
  ExportAndCloseAction = ToolBar->addAction("Export and Close");
  ToolBar->addSeparator();
  QAction* ZoomIn = ToolBar->addAction("Zoom in");
  QAction* ZoomOut = ToolBar->addAction("Zoom out");
  QAction* ZoomInteractive = ToolBar->addAction("Zoom interactive");
  QAction* ZoomWindow = ToolBar->addAction("Zoom to Window");
  QAction* ZoomSection = ToolBar->addAction("Zoom to Selected Section");
  QAction* ZoomAll = ToolBar->addAction("Zoom All");
  QAction* ZoomPrevious = ToolBar->addAction("Zoom Previous");
  QAction* Pan = ToolBar->addAction("Pan");
  QAction* Rotate = ToolBar->addAction("Rotate View");

  View = new TOpenGLViewWidget(this);
  View->setMinimumSize(420, 360);
  View->SetInteractionMode(imRotateView);
  View->OnRedraw = [this](TOpenGLViewCore& Sender, IGraphics& G) { Redraw(G, Sender); };

  auto* Side = new QVBoxLayout;
  auto* NameBox = new QGroupBox(" Name ", this);
  Edit2 = new QLineEdit(NameBox);
  (new QVBoxLayout(NameBox))->addWidget(Edit2);
  Side->addWidget(NameBox);

  auto* SectionsBox = new QGroupBox(" Sections ", this);
  auto* SectionsLayout = new QVBoxLayout(SectionsBox);
  MeshEditSelector1 = new TMeshEditSelector(SectionsBox);
  MeshEditSelector1->SetGridView(svU);
  MeshEditSelector1->SetGridVCount(2);
  MeshEditSelector1->setFixedSize(80, 80);
  ComboBox1 = new QComboBox(SectionsBox);
  auto* Row = new QHBoxLayout;
  Row->addWidget(MeshEditSelector1);
  auto* Buttons = new QVBoxLayout;
  Buttons->addWidget(ComboBox1);
  auto* Neighbours = new QHBoxLayout;
  SpeedButton15 = SpeedButton("<", "Previous Section", SectionsBox);
  SpeedButton16 = SpeedButton(">", "Next Section", SectionsBox);
  SpeedButton1 = SpeedButton("Del Pt", "Delete Selected Point", SectionsBox);
  SpeedButton2 = SpeedButton("Del Sec", "Delete Selected Section", SectionsBox);
  for (QToolButton* B : {SpeedButton15, SpeedButton16, SpeedButton1, SpeedButton2}) Neighbours->addWidget(B);
  Buttons->addLayout(Neighbours);
  Row->addLayout(Buttons, 1);
  SectionsLayout->addLayout(Row);
  ZtGrid1 = new TZtGrid(SectionsBox);
  ZtGrid1->setMinimumSize(260, 200);
  SectionsLayout->addWidget(ZtGrid1, 1);
  Side->addWidget(SectionsBox, 1);

  auto* Repeated = new QGroupBox(" X Locations with more than one Section", this);
  ListBox1 = new QListWidget(Repeated);
  ListBox1->setMaximumHeight(60);
  (new QVBoxLayout(Repeated))->addWidget(ListBox1);
  Side->addWidget(Repeated);

  auto* Knuckles = new QGroupBox(" Knuckles ", this);
  auto* KnucklesLayout = new QHBoxLayout(Knuckles);
  KnucklesLayout->addWidget(new QLabel("Global Knuckle Angle Tolerance:", Knuckles));
  ZtSpinEdit2 = new TZtSpinEdit(Knuckles);
  ZtSpinEdit2->SetMinValue(1.0);
  ZtSpinEdit2->SetMaxValue(120.0);
  ZtSpinEdit2->SetIncrement(1.0);
  ZtSpinEdit2->SetValue(25.0);
  ZtSpinEdit2->setMinimumWidth(70);
  KnucklesLayout->addWidget(ZtSpinEdit2);
  KnucklesLayout->addWidget(new QLabel("degrees", Knuckles));
  SpeedButton14 = SpeedButton("Apply Knuckles", "Apply Knuckles", Knuckles);
  KnucklesLayout->addWidget(SpeedButton14);
  Side->addWidget(Knuckles);

  auto* Drawing = new QGroupBox(" Drawing Options ", this);
  CheckBox1 = new QCheckBox("Draw Non-Knuckle Points", Drawing);
  CheckBox1->setChecked(true);
  (new QVBoxLayout(Drawing))->addWidget(CheckBox1);
  Side->addWidget(Drawing);

  auto* Body = new QHBoxLayout;
  Body->addWidget(View, 1);
  Body->addLayout(Side);
  auto* Layout = new QVBoxLayout(this);
  // As the layout's menu bar the tool bar sits above the contents, outside the layout's margins.
  Layout->setMenuBar(ToolBar);
  Layout->addLayout(Body, 1);

  // The grid: number, Y, Z and the knuckle mark.
  ZtGrid1->SetColCount(4);
  ZtGrid1->SetRowCount(1);
  ZtGrid1->SetFixedColumns(1);
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->GetColumn(0).SetAutoSize(asFixedSize);
  ZtGrid1->GetColumn(0).SetWidth(40);
  ZtGrid1->GetColumn(1).SetAutoSize(asAutoSize);
  ZtGrid1->GetColumn(2).SetAutoSize(asAutoSize);
  ZtGrid1->FloatFormat().SetFormat(ffFixed);
  ZtGrid1->FloatFormat().SetDigits(3);
  for (const int C : {1, 2}) {
    ZtGrid1->GetColumn(C).FloatFormat().SetFormat(ffFixed);
    ZtGrid1->GetColumn(C).FloatFormat().SetDigits(3);
  }
  ZtGrid1->GetColumn(3).SetAutoSize(asFixedSize);
  ZtGrid1->GetColumn(3).SetWidth(60);
  ZtGrid1->GetColumn(3).SetFormat(lfComboBox);
  // EditCell looks at the first character only, so the blank entry clears the mark and "Yes" sets
  // it.
  ZtGrid1->OnSelectDropDownCell = [](TZtGridBase&, int32_t, int32_t, std::vector<std::string>& AItems) {
    AItems = {" ", "Yes"};
  };
  // The heading row gives index -1, which SelectPoint takes as no point selected.
  ZtGrid1->OnSelectCell = [this](TZtGridBase&, int32_t, int32_t ARow, bool&) {
    if (!FFilling) SelectPoint(ARow - 1);
  };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t ACol, int32_t ARow, TZtGridValue& AValue) {
    EditCell(ACol, ARow, GridValueText(AValue));
    // The cell shows the state of the point rather than the chosen text: picking " " leaves an
    // empty cell, and typing "y" leaves "Yes".
    if (ACol == 3) AValue = std::string(Selected() != nullptr && Selected()->GetPoint(ARow - 1)->Knuckled() ? "Yes" : "");
  };

  // Closing needs no copying back, since the edits already stand in the file object.
  connect(ExportAndCloseAction, &QAction::triggered, this, &QDialog::accept);
  connect(ZoomIn, &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(ZoomOut, &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(ZoomInteractive, &QAction::triggered, this, [this] { View->SetInteractionMode(imZoom); });
  connect(ZoomWindow, &QAction::triggered, this, [this] { View->SetInteractionMode(imZoomWindow); });
  connect(ZoomSection, &QAction::triggered, this, [this] {
    if (Selected() != nullptr && Selected()->Count() > 0) View->ZoomBoundBox(Selected()->Size());
  });
  connect(ZoomAll, &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(ZoomPrevious, &QAction::triggered, this, [this] { View->ZoomPrevious(); });
  connect(Pan, &QAction::triggered, this, [this] { View->SetInteractionMode(imPan); });
  connect(Rotate, &QAction::triggered, this, [this] { View->SetInteractionMode(imRotateView); });
  // textEdited is emitted for typing but not for setText, so the name LoadData puts in is not
  // written back.
  connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& AText) {
    if (FBritFair != nullptr) FBritFair->SetName(AText.toStdString());
  });
  MeshEditSelector1->OnMeshSelect = [this](TMeshEditSelector*, TMeshEditSelectorView, int AIndex, int) {
    SelectSection(AIndex);
  };
  // activated comes from the user's choice only; clear, addItem and setCurrentIndex do not emit
  // it, so refilling the list does not change the section.
  connect(ComboBox1, &QComboBox::activated, this, [this](int AIndex) { SelectSection(AIndex); });
  // Stepping past either end is harmless, as SelectSection ignores an index out of range.
  connect(SpeedButton15, &QToolButton::clicked, this, [this] { SelectSection(FSelectedIndex - 1); });
  connect(SpeedButton16, &QToolButton::clicked, this, [this] { SelectSection(FSelectedIndex + 1); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { DeleteSelectedPoint(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { DeleteSelectedSection(); });
  connect(SpeedButton14, &QToolButton::clicked, this, [this] { ApplyKnuckles(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { View->Render(); });
  connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
    if (FBritFair == nullptr) return;
    const double W = TextToFloat(AItem->text().toStdString());
    // The first match wins: with sections 4 and 5 both at 12.500 this selects 4, and the next
    // button leads on to 5.
    for (int I = 0; I < FBritFair->Count(); ++I)
      if (std::fabs(FBritFair->GetCurve(I)->W() - W) < 1e-4) return SelectSection(I);
  });
  resize(980, 680);
}

// Gives null without a file, with an empty file or with an index out of range, so callers test the
// result instead of the index.
TBritFairCurve* TBritFairForm::Selected() const {
  if (FBritFair == nullptr || FSelectedIndex < 0 || FSelectedIndex >= FBritFair->Count()) return nullptr;
  return FBritFair->GetCurve(FSelectedIndex);
}

// Keeps a pointer to AFile, which must outlive the form's use of it, but copies the colours. The
// selection is reset before FillForm, which reads it.
void TBritFairForm::LoadData(TBritFairFile& AFile, const TViewerColors& AColors) {
  FBritFair = &AFile;
  FViewerColors = AColors;
  FSelectedIndex = 0;
  FSelectedPoint = -1;
  View->SetViewerColors(AColors);
  Edit2->setText(QString::fromStdString(AFile.Name()));
  FillForm();
  View->ZoomAll();
}

// A window can be shown more than once; FShown lets only the first time set the camera, so a later
// show keeps the user's view.
void TBritFairForm::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  if (FShown) return;
  FShown = true;
  // Seen from above the bow quarter, so that the sections stand apart; the camera is set once the
  // view has its size.
  QTimer::singleShot(0, this, [this] {
    View->ViewISONE();
    View->ZoomAll();
  });
}

// Needs a file, which the callers make sure of. FFilling is a plain flag, not a counter, so it is
// lowered before FillGrid, which raises and lowers it itself.
void TBritFairForm::FillForm() {
  FFilling = true;
  ComboBox1->clear();
  ListBox1->clear();
  for (int I = 0; I < FBritFair->Count(); ++I) {
    const double W = FBritFair->GetCurve(I)->W();
    ComboBox1->addItem(QString::fromStdString(Format("%0.3f", W)));
    // Only neighbours are compared, so equal locations are listed when they follow one another: 0,
    // 5, 5, 10 lists 5.000 once, and three sections at 5 list it twice.
    if (I > 0 && std::fabs(W - FBritFair->GetCurve(I - 1)->W()) < 1e-4)
      ListBox1->addItem(QString::fromStdString(Format("%0.3f", W)));
  }
  // An empty file still gives the selector one line.
  MeshEditSelector1->SetGridUCount(std::max(1, FBritFair->Count()));
  FFilling = false;
  FillGrid();
  SetSectionControls();
}

// Rebuilds the rows from the selected section and leaves FSelectedPoint alone, so callers that
// change the section or its points reset it first. The editor and the range selection are dropped
// before the row count changes, as they may belong to rows that vanish.
void TBritFairForm::FillGrid() {
  FFilling = true;
  ZtGrid1->HideEditor(true);
  ZtGrid1->ClearSelectionRange();
  ZtGrid1->BeginUpdate();
  const TBritFairCurve* Curve = Selected();
  const int Count = Curve != nullptr ? Curve->Count() : 0;
  // A section of 5 points takes 6 rows; without a section only the headings remain.
  ZtGrid1->SetRowCount(Count + 1);
  ZtGrid1->GetCell(1, 0).SetValue(std::string("Y"));
  ZtGrid1->GetCell(2, 0).SetValue(std::string("Z"));
  ZtGrid1->GetCell(3, 0).SetValue(std::string("Knuckle"));
  for (int I = 0; I < Count; ++I) {
    const TBritFairPoint* P = Curve->GetPoint(I);
    ZtGrid1->GetCell(0, I + 1).SetValue(std::to_string(I + 1));
    ZtGrid1->GetCell(1, I + 1).SetValue(P->U());
    ZtGrid1->GetCell(2, I + 1).SetValue(P->V());
    ZtGrid1->GetCell(3, I + 1).SetValue(std::string(P->Knuckled() ? "Yes" : ""));
  }
  ZtGrid1->EndUpdate();
  FFilling = false;
}

// FSelectedIndex must be set before this call: should a control report the index back,
// SelectSection finds it unchanged and stops.
void TBritFairForm::SetSectionControls() {
  FFilling = true;
  ComboBox1->setCurrentIndex(FSelectedIndex);
  MeshEditSelector1->SetGridUSelected(FSelectedIndex);
  FFilling = false;
  EnableButtons();
  View->Render();
}

void TBritFairForm::EnableButtons() {
  const int Count = FBritFair != nullptr ? FBritFair->Count() : 0;
  SpeedButton15->setEnabled(FSelectedIndex > 0);
  SpeedButton16->setEnabled(FSelectedIndex + 1 < Count);
  // More than 4 means that one can go and 4 remain, the same limit as the test for fewer than 5 in
  // the delete methods.
  SpeedButton1->setEnabled(Selected() != nullptr && Selected()->Count() > 4 && FSelectedPoint >= 0);
  SpeedButton2->setEnabled(Count > 4);
}

void TBritFairForm::SelectSection(int AIndex) {
  if (FBritFair == nullptr || AIndex == FSelectedIndex || AIndex < 0 || AIndex >= FBritFair->Count()) return;
  FSelectedIndex = AIndex;
  // The point index counts within the former section, so it means nothing in the new one.
  FSelectedPoint = -1;
  FillGrid();
  SetSectionControls();
}

// Unlike SelectSection, an index out of range is not ignored but clears the selection. The grid's
// current cell is not moved.
void TBritFairForm::SelectPoint(int AIndex) {
  const TBritFairCurve* Curve = Selected();
  FSelectedPoint = Curve != nullptr && AIndex >= 0 && AIndex < Curve->Count() ? AIndex : -1;
  EnableButtons();
  View->Render();
}

// Text that is not a number leaves the coordinate as it was: in row 3, column 2, "1.5" sets V of
// point 2 to 1.5, while "abc" changes nothing.
void TBritFairForm::EditCell(int ACol, int ARow, const std::string& AText) {
  TBritFairCurve* Curve = Selected();
  if (Curve == nullptr || ARow < 1 || ARow > Curve->Count()) return;
  TBritFairPoint* P = Curve->GetPoint(ARow - 1);
  double Value = 0;
  if (ACol == 1 && TryTextToFloat(AText, Value)) P->SetU(Value);
  else if (ACol == 2 && TryTextToFloat(AText, Value)) P->SetV(Value);
  else if (ACol == 3) P->SetKnuckled(!AText.empty() && (AText[0] == 'Y' || AText[0] == 'y'));
  View->Render();
}

void TBritFairForm::DeleteSelectedPoint() {
  TBritFairCurve* Curve = Selected();
  if (Curve == nullptr || FSelectedPoint < 0 || FSelectedPoint >= Curve->Count() || Curve->Count() < 5) return;
  Curve->Delete(FSelectedPoint);
  // The points after the deleted one move down by one, so the old index would now mark its
  // neighbour.
  FSelectedPoint = -1;
  FillForm();
}

void TBritFairForm::DeleteSelectedSection() {
  if (FBritFair == nullptr || FBritFair->Count() < 5) return;
  FBritFair->Delete(FSelectedIndex);
  // Deleting index 4 of 5 moves the selection to 3; deleting index 2 keeps 2, which is now the
  // section that followed.
  if (FSelectedIndex >= FBritFair->Count()) FSelectedIndex = FBritFair->Count() - 1;
  FSelectedPoint = -1;
  FillForm();
}

void TBritFairForm::ApplyKnuckles() {
  if (FBritFair == nullptr) return;
  // The box holds degrees and the file takes radians: 25 becomes about 0.436. The grid is then
  // refilled to show the marks as they now stand.
  FBritFair->SetKnuckleAngleTolerance(ZtSpinEdit2->Value() * std::numbers::pi / 180);
  FillGrid();
  View->Render();
}

void TBritFairForm::Redraw(IGraphics& AView, TOpenGLViewCore& ASender) {
  if (FBritFair == nullptr) return;
  for (int I = 0; I < FBritFair->Count(); ++I) {
    ASender.SetLineWidth(I == FSelectedIndex ? 3 : 1);
    AView.SetLineColor(FViewerColors.DrawColor);
    FBritFair->GetCurve(I)->Draw(AView);
  }
  ASender.SetLineWidth(1);
  const TBritFairCurve* Curve = Selected();
  if (Curve == nullptr) return;
  for (int I = 0; I < Curve->Count(); ++I) {
    const TBritFairPoint* P = Curve->GetPoint(I);
    // With the box off, a point that is no knuckle gets no handle, even when it is selected.
    if (!P->Knuckled() && !CheckBox1->isChecked()) continue;
    AView.SetLineColor(I == FSelectedPoint ? FViewerColors.SelectColor : FViewerColors.DrawColor);
    AView.EditHandle(Curve->W(), P->U(), P->V(), P->Knuckled() ? eiSquare : eiCircle);
  }
  AView.SetLineColor(FViewerColors.DrawColor);
}

void RegisterBritFairForm() {
  // exec returns only when the window is closed, so the references stay valid throughout and the
  // caller then finds the edits in AFile.
  BritFairFormHook() = [](TBritFairFile& AFile, const TViewerColors& AColors) {
    TBritFairForm Form;
    Form.LoadData(AFile, AColors);
    Form.exec();
  };
}

} // namespace hulvane
