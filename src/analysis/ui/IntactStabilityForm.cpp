/*
 * Shows the floating condition of a hull and its curve of righting levers in one dialog: input
 * pages on the left, a 3D view on the right. Edits are written into the calculation object and its
 * configuration, the calculation solves, and the grids, chart, labels and view are refilled from
 * it. A new condition refreshes the initial results and the curve displays, while the curve itself
 * is calculated on request. FUpdating is raised while code fills controls, so that their change
 * handlers don't treat the fill as user input. The calculation is created after the window first
 * shows, so handlers have to cope with there being none yet.
 */
#include "analysis/ui/IntactStabilityForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "analysis/ZtStabilityPoints.h"
#include "analysis/ui/StabilityCurveFormParts.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtPrinting.h"
#include "controls/ui/ZtQtCanvas.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ValueLists.h"
#include "hydrostatics/HydrostaticsBalance.h"
#include "model/GeometryList.h"
#include "spaces/GeoDamageCase.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// Heel and immersion angles are held in radians, while the chart axis and the texts use degrees:
// 0.5236 rad becomes 30.0.
constexpr double RadToDeg = 180.0 / M_PI;
// Serves both as the prompt in the last row of the points table and as the text PointsCellChanged
// compares with, so an untouched prompt never becomes a point.
const char* const TypeNameText = "Type Name...";
const char* const NotAvailable = "N/A";

// The "Output" page as the console's display while the GZ curve is calculated.
class TMemoConsole : public IConsoleInterface {
public:
  // Keeps a reference and owns nothing, so the memo has to outlive the console. CalculateGZCurve
  // meets this with a local console over a memo that belongs to the form.
  explicit TMemoConsole(QPlainTextEdit& AMemo) : FMemo(AMemo) {}
  // Starts a new paragraph at the end of the memo, whereas Write inserts at the memo's text cursor
  // without a line break.
  void Writeln(const std::string& S) override { FMemo.appendPlainText(QString::fromStdString(S)); }
  void Write(const std::string& S) override { FMemo.insertPlainText(QString::fromStdString(S)); }
  void Clear() override { FMemo.clear(); }

private:
  QPlainTextEdit& FMemo;
};

// Makes a float editor with three decimals. The limits of plus and minus 1e9 leave room for
// negative input, which trims and positions measured from the origin may need. The caller attaches
// OnChange afterwards, so setting the limits here starts no calculation.
TZtSpinEdit* NewConditionEdit(QWidget* AParent, const char* AName, double AIncrement) {
  auto* Edit = new TZtSpinEdit(AParent);
  Edit->setObjectName(AName);
  Edit->SetSpinType(spFloat);
  Edit->SetPrecision(3);
  Edit->SetIncrement(AIncrement);
  Edit->SetMinValue(-1e9);
  Edit->SetMaxValue(1e9);
  Edit->setMinimumWidth(110);
  return Edit;
}

QLabel* NewLabel(const char* AText, QWidget* AParent) { return new QLabel(QString::fromUtf8(AText), AParent); }

// A caption and its value label ("N/A" until there is something to show) in a row of the grid.
QLabel* AddValueRow(QGridLayout& AGrid, int ARow, const char* ACaption, const char* AName) {
  // The labels take their parent from the grid, so the grid layout must already be installed on
  // its group box when this is called.
  QWidget* Parent = AGrid.parentWidget();
  AGrid.addWidget(NewLabel(ACaption, Parent), ARow, 0);
  QLabel* Value = NewLabel(NotAvailable, Parent);
  Value->setObjectName(AName);
  AGrid.addWidget(Value, ARow, 1);
  return Value;
}

// "Name (x, y, z)" of a point, "N/A" without one.
QString PointText(const TPointOfInterest* APoint) {
  if (APoint == nullptr) return NotAvailable;
  const TMVector P = APoint->Position();
  return QString::fromStdString(Format("%s (%0.3f, %0.3f, %0.3f)", APoint->Name(), P.X, P.Y, P.Z));
}

// The angle counts only when the state is neither of the two named ones; 0.4363 rad then gives
// 25.0 with a degree sign. That sign is written as its two UTF-8 bytes, so callers must convert
// the result as UTF-8.
std::string ImmersionText(TStabilityPointImmersionState AState, double AAngle) {
  switch (AState) {
  case isNotImmersed: return "Not Immersed";
  case isImmersed: return "Immersed";
  default: return Format("%0.1f\xC2\xB0", AAngle * RadToDeg);
  }
}

} // namespace

// Builds all the controls first and connects their events afterwards. No calculation exists at
// this point, so handlers that use FCalculation test it for null.
TIntactStabilityForm::TIntactStabilityForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("IntactStabilityForm");
  setWindowTitle("Free Body Hydrostatics and GZ Curve");
  resize(1200, 760);
  auto* Layout = new QVBoxLayout(this);
  auto* Splitter = new QSplitter(Qt::Horizontal, this);
  Layout->addWidget(Splitter);
  PageControl1 = new QTabWidget(Splitter);
  PageControl1->setObjectName("PageControl1");
  Splitter->addWidget(PageControl1);
  auto* ViewPanel = new QWidget(Splitter);
  auto* ViewLayout = new QVBoxLayout(ViewPanel);
  ViewLayout->setContentsMargins(0, 0, 0, 0);
  ViewTools = new QToolBar(ViewPanel);
  ViewTools->setObjectName("ViewToolBar");
  ViewLayout->addWidget(ViewTools);
  View = new TOpenGLViewWidget(ViewPanel);
  View->setObjectName("StabilityView");
  View->setMinimumSize(360, 300);
  ViewLayout->addWidget(View, 1);
  Splitter->addWidget(ViewPanel);
  // Extra width goes to the view when the window grows; the pages keep theirs.
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);

  // -- "Initial Condition"
  auto* Initial = new QWidget;
  auto* InitialLayout = new QVBoxLayout(Initial);
  auto* DisplacementGroup = new QGroupBox(" Displacement ", Initial);
  auto* DG = new QGridLayout(DisplacementGroup);
  // Radio buttons exclude one another within their parent, so this pair and the four buttons of
  // the gravity group are two independent choices.
  DisplacementRadio = new QRadioButton("Displacement", DisplacementGroup);
  DisplacementRadio->setObjectName("DisplacementRadio");
  DraughtRadio = new QRadioButton("From Draught  (Even Keel if Trim not specified):", DisplacementGroup);
  DraughtRadio->setObjectName("DraughtRadio");
  DraughtRadio->setChecked(true);
  DisplacementLabel = NewLabel("Displacement:", DisplacementGroup);
  DisplacementEdit = NewConditionEdit(DisplacementGroup, "DisplacementEdit", 1);
  DraughtEdit = NewConditionEdit(DisplacementGroup, "DraughtEdit", 0.01);
  DG->addWidget(DisplacementRadio, 0, 0);
  DG->addWidget(DisplacementLabel, 0, 1);
  DG->addWidget(DisplacementEdit, 0, 2);
  DG->addWidget(DraughtRadio, 1, 0, 1, 2);
  DG->addWidget(DraughtEdit, 1, 2);
  InitialLayout->addWidget(DisplacementGroup);

  auto* GravityGroup = new QGroupBox(" Centre of Gravity (with respect to origin) ", Initial);
  auto* GG = new QGridLayout(GravityGroup);
  // The four buttons stand for options 1 to 4 in this order. FillEdits, UpdateConditionControls
  // and ConditionRadioClick all rely on that numbering.
  EvenKeelRadio = new QRadioButton("Even Keel and VCG", GravityGroup);
  EvenKeelRadio->setObjectName("EvenKeelRadio");
  EvenKeelRadio->setChecked(true);
  TrimRadio = new QRadioButton("Trim and VCG", GravityGroup);
  TrimRadio->setObjectName("TrimRadio");
  LCGRadio = new QRadioButton("VCG and LCG", GravityGroup);
  LCGRadio->setObjectName("LCGRadio");
  TCGRadio = new QRadioButton("VCG, LCG and TCG", GravityGroup);
  TCGRadio->setObjectName("TCGRadio");
  TrimLabel = NewLabel("Trim:", GravityGroup);
  TrimEdit = NewConditionEdit(GravityGroup, "TrimEdit", 0.01);
  VCGEdit = NewConditionEdit(GravityGroup, "VCGEdit", 0.01);
  LCGLabel = NewLabel("LCG:", GravityGroup);
  LCGEdit = NewConditionEdit(GravityGroup, "LCGEdit", 0.01);
  TCGLabel = NewLabel("TCG:", GravityGroup);
  TCGEdit = NewConditionEdit(GravityGroup, "TCGEdit", 0.01);
  GG->addWidget(EvenKeelRadio, 0, 0);
  GG->addWidget(TrimRadio, 1, 0);
  GG->addWidget(LCGRadio, 2, 0);
  GG->addWidget(TCGRadio, 3, 0);
  GG->addWidget(TrimLabel, 0, 1);
  GG->addWidget(TrimEdit, 0, 2);
  GG->addWidget(NewLabel("VCG:", GravityGroup), 1, 1);
  GG->addWidget(VCGEdit, 1, 2);
  GG->addWidget(LCGLabel, 2, 1);
  GG->addWidget(LCGEdit, 2, 2);
  GG->addWidget(TCGLabel, 3, 1);
  GG->addWidget(TCGEdit, 3, 2);
  InitialLayout->addWidget(GravityGroup);

  auto* DamageRow = new QHBoxLayout;
  DamageRow->addWidget(NewLabel("Damage Case:", Initial));
  DamageCombo = new QComboBox(Initial);
  DamageCombo->setObjectName("DamageCombo");
  DamageRow->addWidget(DamageCombo, 1);
  InitialLayout->addLayout(DamageRow);
  InitialGrid = new TZtParameterGrid(Initial);
  InitialGrid->setObjectName("InitialGrid");
  InitialGrid->SetFirstColumnWidth(260);
  InitialLayout->addWidget(InitialGrid, 1);
  auto* ReferenceGroup = new QGroupBox(" Draught and Trim Reference Positions ", Initial);
  auto* RG = new QGridLayout(ReferenceGroup);
  APEdit = NewConditionEdit(ReferenceGroup, "APEdit", 0.1);
  FPEdit = NewConditionEdit(ReferenceGroup, "FPEdit", 0.1);
  RG->addWidget(NewLabel("Aft Perpendicular:", ReferenceGroup), 0, 0);
  RG->addWidget(APEdit, 0, 1);
  RG->addWidget(NewLabel("Forward Perpendicular:", ReferenceGroup), 1, 0);
  RG->addWidget(FPEdit, 1, 1);
  InitialLayout->addWidget(ReferenceGroup);
  PageControl1->addTab(Initial, "Initial Condition");

  // -- "GZ Curve"
  auto* GZPage = new QWidget;
  auto* GZLayout = new QVBoxLayout(GZPage);
  auto* AnglesGroup = new QGroupBox(" GZ Angles ", GZPage);
  auto* AG = new QHBoxLayout(AnglesGroup);
  AG->addWidget(NewLabel("Angles:", AnglesGroup));
  AnglesEdit = NewValueListEdit(*AnglesGroup, "AnglesEdit", DefaultGZAngles);
  AG->addWidget(AnglesEdit, 1);
  CalculateGZAction = new QAction("Calculate GZ Curve", this);
  CalculateGZAction->setObjectName("CalculateGZAction");
  CalculateGZButton = new QToolButton(AnglesGroup);
  CalculateGZButton->setObjectName("CalculateGZButton");
  // The button takes its enabled state and its click from the action, so UpdateCalculateEnabled
  // needs to switch the action alone.
  CalculateGZButton->setDefaultAction(CalculateGZAction);
  CalculateGZButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AG->addWidget(CalculateGZButton);
  GZLayout->addWidget(AnglesGroup);
  Chart = new TZtGraph(GZPage);
  Chart->setObjectName("GZChart");
  Chart->Model().SetTitle("GZ Curve");
  Chart->XAxis().SetTitle("Heel Angle - Degrees");
  SetStabilityChartLook(*Chart, true);
  GZLayout->addWidget(Chart, 1);
  ResultPages = new QTabWidget(GZPage);
  ResultPages->setObjectName("ResultPages");
  auto* Floating = new QWidget;
  auto* FL = new QVBoxLayout(Floating);
  FloatingGrid = new TZtParameterGrid(Floating);
  FloatingGrid->setObjectName("FloatingGrid");
  FloatingGrid->SetFirstColumnWidth(260);
  FL->addWidget(FloatingGrid);
  ResultPages->addTab(Floating, "Floating Position");
  auto* Tabulated = new QWidget;
  auto* TL = new QVBoxLayout(Tabulated);
  auto* Buttons = new QHBoxLayout;
  FieldsButton = new QToolButton(Tabulated);
  FieldsButton->setObjectName("TableFieldsButton");
  FieldsButton->setText("Select Table Fields");
  Buttons->addWidget(FieldsButton);
  FieldsMenu = new QMenu(FieldsButton);
  FieldsMenu->setObjectName("TableFieldsMenu");
  CopyButton = new QToolButton(Tabulated);
  CopyButton->setObjectName("CopyGZButton");
  CopyButton->setText("Copy");
  Buttons->addWidget(CopyButton);
  PrintButton = new QToolButton(Tabulated);
  PrintButton->setObjectName("PrintGZButton");
  PrintButton->setText("Print");
  Buttons->addWidget(PrintButton);
  HTMLButton = new QToolButton(Tabulated);
  HTMLButton->setObjectName("HTMLGZButton");
  HTMLButton->setText("Output to HTML");
  Buttons->addWidget(HTMLButton);
  Buttons->addStretch(1);
  TL->addLayout(Buttons);
  // Created without a parent; adding it to the layout below hands it to the page, which then owns
  // it.
  GZTable = new TZtGrid;
  GZTable->setObjectName("GZTable");
  // Row 0 is the header, so results start at row 1 and a row count above 1 means there is
  // something to copy, print or export.
  GZTable->SetFixedRows(1);
  GZTable->FloatFormat().SetFormat(ffFixed);
  GZTable->FloatFormat().SetDigits(3);
  GZTable->SetRowHeight(18);
  // The option is added to the grid's existing ones so that its defaults stay in force.
  GZTable->SetOptions(GZTable->Options() | GridOptionBit(loAutoSizeColumns));
  TL->addWidget(GZTable, 1);
  ResultPages->addTab(Tabulated, "Tabulated GZ");
  FloodPage = new QWidget;
  auto* FWL = new QVBoxLayout(FloodPage);
  FloodCopyButton = new QToolButton(FloodPage);
  FloodCopyButton->setObjectName("CopyFloodwaterButton");
  FloodCopyButton->setText("Copy");
  FWL->addWidget(FloodCopyButton, 0, Qt::AlignLeft);
  FloodTable = new TZtGrid;
  FloodTable->setObjectName("FloodwaterTable");
  FloodTable->SetFixedRows(1);
  FloodTable->SetRowHeight(18);
  FloodTable->SetOptions(FloodTable->Options() | GridOptionBit(loAutoSizeColumns));
  FWL->addWidget(FloodTable, 1);
  ResultPages->addTab(FloodPage, "Damage Floodwater");
  // Shown only once a damaged curve was calculated.
  ResultPages->setTabVisible(ResultPages->indexOf(FloodPage), false);
  OutputMemo = new QPlainTextEdit;
  OutputMemo->setObjectName("OutputMemo");
  OutputMemo->setReadOnly(true);
  ResultPages->addTab(OutputMemo, "Output");
  GZLayout->addWidget(ResultPages, 1);
  PageControl1->addTab(GZPage, "GZ Curve");

  // -- "Points Of Immersion"
  auto* PointsPage = new QWidget;
  auto* PL = new QVBoxLayout(PointsPage);
  auto* PointsGroup = new QGroupBox("Openings / Reference Points ", PointsPage);
  auto* PG = new QGridLayout(PointsGroup);
  auto* PointButtons = new QHBoxLayout;
  DeletePointButton = new QToolButton(PointsGroup);
  DeletePointButton->setObjectName("DeletePointButton");
  DeletePointButton->setText("Delete");
  DeletePointButton->setToolTip("Delete the current point");
  CopyPointsButton = new QToolButton(PointsGroup);
  CopyPointsButton->setObjectName("CopyPointsButton");
  CopyPointsButton->setText("Copy");
  CopyPointsButton->setToolTip("Copy the points table");
  PointButtons->addWidget(DeletePointButton);
  PointButtons->addWidget(CopyPointsButton);
  PointButtons->addStretch(1);
  // The buttons are placed in the last grid row, under the table, the four value rows and the
  // check boxes.
  PG->addLayout(PointButtons, 6, 0, 1, 2);
  // Other methods address these columns by number: 0 is the name, 1 to 3 the coordinates, 4 the
  // symmetry check box, 5 and 6 calculated values. Moving a column means changing
  // UpdatePointsTable, PointsCellChanged and CopyPoints as well.
  PointsTable = new QTableWidget(0, 7, PointsGroup);
  PointsTable->setObjectName("PointsTable");
  PointsTable->setHorizontalHeaderLabels({"Name", "X", "Y", "Z", "Symmetry", "Freeboard", "Immersion Angle"});
  PointsTable->verticalHeader()->hide();
  for (int Column = 4; Column < 7; ++Column)
    PointsTable->horizontalHeader()->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
  PG->addWidget(PointsTable, 0, 0, 1, 2);
  CriticalEquilibriumValue = AddValueRow(*PG, 1, "Critical Point at Equilibrium:", "CriticalEquilibriumValue");
  CriticalFreeboardValue = AddValueRow(*PG, 2, "Freeboard:", "CriticalFreeboardValue");
  CriticalImmersionValue = AddValueRow(*PG, 3, "Critical Immersion Point:", "CriticalImmersionValue");
  CriticalAngleValue = AddValueRow(*PG, 4, "Immersion Angle:", "CriticalAngleValue");
  PlotPointsCheck = new QCheckBox("Plot Point Immersion Angle on GZ Curve", PointsGroup);
  CriticalOnlyCheck = new QCheckBox("Plot Critical Point Only", PointsGroup);
  PG->addWidget(PlotPointsCheck, 5, 0);
  PG->addWidget(CriticalOnlyCheck, 5, 1);
  PL->addWidget(PointsGroup, 1);
  auto* DeckGroup = new QGroupBox(" Deck Immersion ", PointsPage);
  auto* DKG = new QGridLayout(DeckGroup);
  DKG->addWidget(NewLabel("Deck Edge Representation (Polyline):", DeckGroup), 0, 0);
  DeckCombo = new QComboBox(DeckGroup);
  DeckCombo->setObjectName("DeckCombo");
  DKG->addWidget(DeckCombo, 0, 1);
  DeckFreeboardValue = AddValueRow(*DKG, 1, "Freeboard at Equilibrium:", "DeckFreeboardValue");
  DeckAngleValue = AddValueRow(*DKG, 2, "Immersion Angle:", "DeckAngleValue");
  PlotDeckCheck = new QCheckBox("Plot Deck Immersion Angle on GZ Curve", DeckGroup);
  SymmetricalDeckCheck = new QCheckBox("Symmetrical Deck Edge", DeckGroup);
  DKG->addWidget(PlotDeckCheck, 3, 0);
  DKG->addWidget(SymmetricalDeckCheck, 3, 1);
  PL->addWidget(DeckGroup);
  PageControl1->addTab(PointsPage, "Points Of Immersion");
  // Has to exist before BuildViewToolBar runs, because that method adds it to the bar and pairs it
  // with its display option.
  DisplayDeckImmersionAction = new QAction("Display Deck Immersion", this);
  DisplayDeckImmersionAction->setObjectName("DisplayDeckImmersionAction");
  DisplayDeckImmersionAction->setCheckable(true);
  DisplayDeckImmersionAction->setEnabled(false);
  BuildViewToolBar();

  // -- events
  for (QRadioButton* Radio : {DisplacementRadio, DraughtRadio, EvenKeelRadio, TrimRadio, LCGRadio, TCGRadio})
    connect(Radio, &QRadioButton::clicked, this, [this] { ConditionRadioClick(); });
  // FillEdits and RunInitialCondition set these editors from code, and ConditionEditChange returns
  // at once while FUpdating is raised; without that, writing a solved value back could start
  // another solve.
  for (TZtSpinEdit* Edit : {DisplacementEdit, DraughtEdit, TrimEdit, VCGEdit, LCGEdit, TCGEdit})
    Edit->OnChange = [this](QObject*) { ConditionEditChange(); };
  for (TZtSpinEdit* Edit : {APEdit, FPEdit}) Edit->OnChange = [this](QObject*) { PerpendicularChange(); };
  // Marks the angles as changed before the edit is finished, so the calculate action can become
  // available while the user is still in the field.
  AnglesEdit->OnChanging = [this](TZtEdit*) {
    if (FUpdating) return;
    FAnglesChanged = true;
    UpdateCalculateEnabled();
  };
  // Rejects a text that isn't a valid list of numbers and shows the reason.
  AnglesEdit->OnValidate = [](TZtEdit*, const std::string& Value, bool& Accept) {
    std::string Message;
    Accept = TDoubleSeries::Validate(Value, Message);
    if (!Accept) MessageDlg(Message, mtError, mbOKOnly);
  };
  // The finished edit is also recorded in the calculation, whose own flag keeps the action
  // available alongside FAnglesChanged.
  AnglesEdit->OnChange = [this](TZtEdit*) {
    if (FUpdating || FCalculation == nullptr) return;
    FCalculation->SetGZCurveUpdateAvailable(true);
    UpdateCalculateEnabled();
  };
  connect(CalculateGZAction, &QAction::triggered, this, [this] { CalculateGZCurve(); });
  connect(CopyButton, &QToolButton::clicked, this, [this] {
    if (GZTable->RowCount() > 1) GZTable->CopyToClipboard(true);
  });
  connect(PrintButton, &QToolButton::clicked, this, [this] { PrintGZTable(); });
  connect(FloodCopyButton, &QToolButton::clicked, this, [this] {
    if (FloodTable->RowCount() > 1) FloodTable->CopyToClipboard(true);
  });
  connect(HTMLButton, &QToolButton::clicked, this, [this] {
    if (GZTable->RowCount() > 1) ShowGridAsHTML(*GZTable, "GZ Curve");
  });
  // The field menu: every variable the table may show, checked when it shows.
  {
    // These menu items are just a source of captions, check states and tags for the Qt menu; the
    // list is dropped at the end of the block.
    TGMenuItem Items;
    AddHydroVariableMenuItems(Items, GZAllOptions(), GZDefaultOptions(), {});
    for (int I = 0; I < Items.Count(); ++I) {
      auto* Item = static_cast<THydroVariableMenuItem*>(Items.Items(I));
      QAction* A = FieldsMenu->addAction(QString::fromStdString(Item->Caption));
      A->setCheckable(true);
      A->setChecked(Item->Checked);
      // The tag is the number of the table value. TableFieldClick casts it back to find which
      // column to switch.
      A->setData(Item->Tag);
    }
  }
  connect(FieldsMenu, &QMenu::triggered, this, [this](QAction* A) { TableFieldClick(A); });
  connect(FieldsButton, &QToolButton::clicked, this, [this] {
    // Opens the menu at the button's lower left corner in screen coordinates.
    FieldsMenu->popup(FieldsButton->mapToGlobal(QPoint(0, FieldsButton->height())));
  });
  connect(DeletePointButton, &QToolButton::clicked, this, [this] { DeletePoint(); });
  connect(CopyPointsButton, &QToolButton::clicked, this, [this] { CopyPoints(); });
  connect(PointsTable, &QTableWidget::currentCellChanged, this, [this] { UpdatePointButtons(); });
  // Cells copied elsewhere paste into the coordinates and symmetry of the points (eventFilter).
  PointsTable->installEventFilter(this);
  // A selection of several cells never reaches into the row where a new name is typed.
  connect(PointsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList Selected = PointsTable->selectionModel()->selectedIndexes();
    // With fewer than two selected cells the name cell may stay selected, so a user can still
    // click it and type. This also covers the empty table, where there is no last row yet.
    if (Selected.size() < 2) return;
    const QModelIndex NameCell = PointsTable->model()->index(PointsTable->rowCount() - 1, 0);
    // Deselecting emits selectionChanged again, but on that second pass the name cell is no longer
    // selected, so the handler ends there.
    if (PointsTable->selectionModel()->isSelected(NameCell))
      PointsTable->selectionModel()->select(NameCell, QItemSelectionModel::Deselect);
  });
  // Until a condition is solved the view shows the plain hull. Afterwards the stability display
  // does the drawing and calls back to DrawHull for the hull itself.
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
    if (FCalculation == nullptr || FCalculation->Hull() == nullptr) return;
    TZtStabilityDisplay* Display = FCalculation->Display();
    if (Display == nullptr || !FCalculation->Solved()) {
      DrawHull(G);
      return;
    }
    // The check box on the points page limits the marks in the view as well as those on the chart.
    Display->CriticalPointsOnly = CriticalOnlyCheck->isChecked();
    Display->OnDraw = [this](TZtStabilityDisplay&, IGraphics& V) { DrawHull(V); };
    Display->Draw(G);
  };
  // After the chart's own painting: the points' and the deck's immersion marks, and the picked
  // heel as a black dot on the curve.
  Chart->OnCustomDraw = [this](TZtGraph*, TZtGraph* Graph, QPainter& Painter) {
    // The chart can paint before the first calculation or after the curve was dropped, so all
    // three objects are tested before use.
    if (FCalculation == nullptr || FCalculation->Configuration() == nullptr || FCalculation->GZData() == nullptr)
      return;
    TGeoStabilityConfiguationAssociation& Config = *FCalculation->Configuration();
    TZtQtCanvasTarget Target(Painter, nullptr);
    TZtCanvas Canvas(&Target);
    if (PlotPointsCheck->isChecked())
      Config.PointsOfInterest().Draw(Graph->Model(), Canvas, CriticalOnlyCheck->isChecked());
    if (PlotDeckCheck->isChecked() && Config.DeckGeometry() != nullptr) Config.DeckImmersion().Draw(Graph->Model(), Canvas);
    // The dot needs both a picked heel and a curve to sit on.
    if (!FCalculation->HasPickedPoint() || FCalculation->GZData()->Count() == 0) return;
    const THydrostaticsSummary& Shown = FCalculation->Displayed();
    // The heel is converted because the chart's X axis is in degrees: a heel of 0.1745 rad is
    // drawn at 10.0.
    const TPoint At = Graph->Model().ClientPoint(Shown.Heel * RadToDeg, RightingLever(Shown));
    // Saving the painter keeps the black pen and brush from leaking into whatever is painted next.
    Painter.save();
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::black);
    Painter.drawEllipse(QPoint(At.X, At.Y), 4, 4);
    Painter.restore();
  };
  // A row of the GZ table shows the floating position at its heel.
  GZTable->OnSelectCell = [this](TZtGridBase&, int32_t, int32_t Row, bool& Allow) {
    // The selection is always allowed, even when the row has no result to show.
    Allow = true;
    // The header takes row 0, so table row 1 is result 0 and row 5 is result 4.
    if (FCalculation == nullptr || Row < 1 || !FCalculation->SelectResult(Row - 1)) return;
    ShowPickedResult();
  };
  // Dragging over the chart with the left button held runs the view through the heel angles.
  Chart->OnMouseMove = [this](IZtControl*, TShiftState Shift, int X, int Y) {
    // Moving the mouse without the left button leaves the picked heel alone, and without a curve
    // there is nothing to pick from.
    if (!Shift.Contains(ssLeft) || FCalculation == nullptr || FCalculation->GZData() == nullptr) return;
    // The mouse position is turned into chart coordinates and its X value, a heel in degrees, is
    // what gets picked; the height of the mouse plays no part.
    if (!FCalculation->PickHeel(Chart->Model().GraphPoint(X, Y).X)) return;
    ShowPickedResult();
  };
  // Qt emits this for changes made by code as well as by the user, which is why UpdatePointsTable
  // raises FUpdating while it fills the cells.
  connect(PointsTable, &QTableWidget::cellChanged, this, [this](int Row, int Column) { PointsCellChanged(Row, Column); });
  // The activated signal comes from a user's choice and not from code that sets the current entry,
  // so filling the combo boxes doesn't trigger these two handlers.
  connect(DeckCombo, &QComboBox::activated, this, [this](int) { DeckComboChange(); });
  connect(DamageCombo, &QComboBox::activated, this, [this](int) {
    if (FCalculation == nullptr) return;
    const int Index = DamageCombo->currentIndex();
    // The last entry is the "none" choice and is stored as an empty name. With two damage cases,
    // indexes 0 and 1 pass their names and index 2 passes an empty string.
    FCalculation->Configuration()->SetDamageCaseName(
        Index < 0 || Index == DamageCombo->count() - 1 ? std::string() : DamageCombo->currentText().toStdString());
    RunInitialCondition();
  });
  // Ties a check box to one setter of the configuration. The member pointer is captured by value
  // because the connection outlives this constructor.
  auto Flag = [this](QCheckBox* Box, void (TGeoStabilityConfiguationAssociation::*Set)(bool)) {
    connect(Box, &QCheckBox::toggled, this, [this, Set](bool On) {
      if (FUpdating || FCalculation == nullptr) return;
      (FCalculation->Configuration()->*Set)(On);
      // A repaint is enough, since the marks are drawn by OnCustomDraw and the curve's data
      // doesn't change.
      Chart->update();
    });
  };
  Flag(PlotPointsCheck, &TGeoStabilityConfiguationAssociation::SetShowPointsOfInterestOnGZ);
  Flag(CriticalOnlyCheck, &TGeoStabilityConfiguationAssociation::SetShowCriticalPointOnlyOnGZ);
  Flag(PlotDeckCheck, &TGeoStabilityConfiguationAssociation::SetShowDeckOnGZ);
  connect(SymmetricalDeckCheck, &QCheckBox::toggled, this, [this](bool On) {
    if (FUpdating || FCalculation == nullptr) return;
    FCalculation->Configuration()->DeckImmersion().SetMirrored(On);
    // Mirroring changes which deck edge points count, so the immersion values are evaluated again
    // before the table and labels are refilled.
    FCalculation->EvaluatePoints();
    UpdatePointsTable();
  });
  // There is no calculation yet, so this leaves the calculate action disabled.
  UpdateCalculateEnabled();
}

TIntactStabilityForm::~TIntactStabilityForm() = default;

// Runs the work and shows an application Exception as a message box; other exception types pass
// through. The calculate action is brought up to date after success and after a reported error
// alike, since a failed solve can change whether a curve may be calculated.
template <class F> void TIntactStabilityForm::Guarded(F AWork) {
  try {
    AWork();
  } catch (const Exception& E) {
    MessageDlg(E.Message(), mtError, mbOKOnly);
  }
  UpdateCalculateEnabled();
}

void TIntactStabilityForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Qt sends a show event each time the window is shown again, but the analysis may start just
  // once.
  if (FActivated) return;
  FActivated = true;
  // The analysis starts once the window shows, as its first activation.
  QTimer::singleShot(0, this, [this] {
    // The timer runs when control returns to the event loop, so the window can appear before a
    // long solve. It is bound to the form and is dropped if the form is destroyed first.
    // LoadInformation must have supplied the list by then.
    if (FCalculation == nullptr && FHullList != nullptr) Initialise();
  });
}

// Creates the calculation and solves the stored condition. An inner handler decides how much of
// the form can still be filled after an error, then passes the error on to Guarded, which reports
// it.
void TIntactStabilityForm::Initialise() {
  FCalculation = std::make_unique<TIntactStabilityCalculation>(*FHullList);
  Guarded([this] {
    try {
      FCalculation->InitialiseConditions();
    } catch (...) {
      // The road stops at the condition when it cannot be solved; the set-up is still shown.
      if (FCalculation->Configuration() == nullptr) {
        // Without a configuration there is nothing to edit, so the calculation is dropped and the
        // handlers' null tests keep the form idle.
        FCalculation.reset();
        throw;
      }
      // The configuration exists, so the user gets its inputs on screen and can correct the
      // condition that failed to solve.
      FillEdits();
      throw;
    }
    FillEdits();
    ShowInitialResults();
  });
  // The stations view of the whole floating body.
  View->ViewYZ();
  View->ZoomAll();
}

// Copies the configuration and the condition values into the controls under FUpdating, so none of
// the assignments is taken for an edit. It needs a calculation that already has a configuration.
void TIntactStabilityForm::FillEdits() {
  FUpdating = true;
  TGeoStabilityConfiguationAssociation& Config = *FCalculation->Configuration();
  DisplacementRadio->setChecked(Config.UseDisplacement());
  DraughtRadio->setChecked(!Config.UseDisplacement());
  QRadioButton* Options[] = {EvenKeelRadio, TrimRadio, LCGRadio, TCGRadio};
  const int Option = Config.CentreOfGravityOption();
  // Options run from 1 to 4 and the array from 0, so option 3 checks LCGRadio. A value outside the
  // range leaves the present choice as it is.
  if (Option >= 1 && Option <= 4) Options[Option - 1]->setChecked(true);
  const TStabilityConditionValues& V = FCalculation->Values();
  DisplacementEdit->SetValue(V.Displacement);
  DraughtEdit->SetValue(V.Draught);
  TrimEdit->SetValue(V.Trim);
  VCGEdit->SetValue(V.VCG);
  LCGEdit->SetValue(V.LCG);
  TCGEdit->SetValue(V.TCG);
  AnglesEdit->setText(QString::fromStdString(FCalculation->GZAnglesText()));
  APEdit->SetValue(Config.References().AP());
  FPEdit->SetValue(Config.References().FP());
  PlotPointsCheck->setChecked(Config.ShowPointsOfInterestOnGZ());
  CriticalOnlyCheck->setChecked(Config.ShowCriticalPointOnlyOnGZ());
  PlotDeckCheck->setChecked(Config.ShowDeckOnGZ());
  FillDamageCombo();
  DeckCombo->clear();
  // The deck edge is stored by name, so polylines without a name can't be chosen and are left out.
  for (int I = 0; I < FHullList->Count(); ++I) {
    TGeometry* G = FHullList->GetObject(I);
    if (G != nullptr && G->InheritsFrom(TGeoPline::ClassInfo) && !G->GetName().empty())
      DeckCombo->addItem(QString::fromStdString(G->GetName()));
  }
  DeckCombo->addItem(StabilityNoneName);
  DeckCombo->setCurrentText(QString::fromStdString(Config.DeckName()));
  // The text now shown is the stored one, so it doesn't count as changed by the user.
  FAnglesChanged = false;
  FUpdating = false;
  // Runs last because it derives the enabled states from the radio buttons set above.
  UpdateConditionControls();
}

// Lists the damage cases of the hull list followed by the "none" entry. That entry must stay last,
// since the combo's handler recognises it by position and not by its text.
void TIntactStabilityForm::FillDamageCombo() {
  DamageCombo->clear();
  for (int I = 0; I < FHullList->Count(); ++I) {
    TGeometry* G = FHullList->GetObject(I);
    if (G != nullptr && G->InheritsFrom(TGeoDamageCase::ClassInfo))
      DamageCombo->addItem(QString::fromStdString(G->GetName()));
  }
  DamageCombo->addItem(StabilityNoneName);
  const TGeoDamageCase* Bound = FCalculation->Configuration()->DamageCaseGeometry();
  const int Index = Bound != nullptr ? DamageCombo->findText(QString::fromStdString(Bound->GetName())) : -1;
  // When no case is bound, or the bound one isn't in the list, the last entry is selected: with
  // two cases that is index 2.
  DamageCombo->setCurrentIndex(Index >= 0 ? Index : DamageCombo->count() - 1);
}

// Enables the editors that are inputs for the chosen combination. ConditionEnabled holds the rule;
// this method applies it to each editor and its label.
void TIntactStabilityForm::UpdateConditionControls() {
  const bool UseDisplacement = DisplacementRadio->isChecked();
  // The two options that give an LCG are offered only when the displacement is an input.
  LCGRadio->setEnabled(UseDisplacement);
  TCGRadio->setEnabled(UseDisplacement);
  // If none of the first three buttons is checked, the option counts as 4.
  int Option = EvenKeelRadio->isChecked() ? 1 : TrimRadio->isChecked() ? 2 : LCGRadio->isChecked() ? 3 : 4;
  const TStabilityConditionEnabled E = ConditionEnabled(UseDisplacement, Option);
  DisplacementEdit->setEnabled(E.Displacement);
  DisplacementLabel->setEnabled(E.Displacement);
  DraughtEdit->setEnabled(E.Draught);
  TrimEdit->setEnabled(E.Trim);
  TrimLabel->setEnabled(E.Trim);
  LCGEdit->setEnabled(E.LCG);
  LCGLabel->setEnabled(E.LCG);
  TCGEdit->setEnabled(E.TCG);
  TCGLabel->setEnabled(E.TCG);
}

// Stores a new choice of inputs and solves again. The configuration is notified before its
// settings are written, and the controls are brought into line before the solve reads them.
void TIntactStabilityForm::ConditionRadioClick() {
  if (FUpdating || FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  TGeoStabilityConfiguationAssociation& Config = *FCalculation->Configuration();
  Config.GeometryChange(true);
  const bool UseDisplacement = DisplacementRadio->isChecked();
  const int Checked = EvenKeelRadio->isChecked() ? 1 : TrimRadio->isChecked() ? 2 : LCGRadio->isChecked() ? 3 : 4;
  // The chosen option may not fit the way the displacement is given, for example LCGRadio still
  // checked after a switch to draught. The rule then returns a different option, and the form goes
  // back to even keel.
  const int Option = ConditionOptionFor(UseDisplacement, Checked);
  if (Option != Checked) {
    FUpdating = true;
    EvenKeelRadio->setChecked(true);
    FUpdating = false;
  }
  Config.SetUseDisplacement(UseDisplacement);
  Config.SetCentreOfGravityOption(Option);
  UpdateConditionControls();
  RunInitialCondition();
}

void TIntactStabilityForm::ConditionEditChange() {
  if (FUpdating || FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  FCalculation->Configuration()->GeometryChange(true);
  RunInitialCondition();
}

// Takes all six inputs from the editors, whichever are enabled, solves, and shows the outcome.
// Callers must make sure that the calculation exists.
void TIntactStabilityForm::RunInitialCondition() {
  TStabilityConditionValues& V = FCalculation->Values();
  V.Displacement = DisplacementEdit->Value();
  V.Draught = DraughtEdit->Value();
  V.Trim = TrimEdit->Value();
  V.VCG = VCGEdit->Value();
  V.LCG = LCGEdit->Value();
  V.TCG = TCGEdit->Value();
  Guarded([this] {
    // Runs before FUpdating is raised, so a solve that throws can't leave the flag set and the
    // editors deaf. It also skips the refresh of the results below.
    FCalculation->UpdateInitialCondition();
    FUpdating = true;
    // Displacement and LCG can be results of the solve rather than inputs, so the values held by
    // the calculation replace what the editors showed.
    DisplacementEdit->SetValue(FCalculation->Values().Displacement);
    LCGEdit->SetValue(FCalculation->Values().LCG);
    FUpdating = false;
    ShowInitialResults();
  });
}

// Refreshes everything that depends on the floating condition, including the curve displays.
void TIntactStabilityForm::ShowInitialResults() {
  FCalculation->FillInitialConditionGrid(*InitialGrid);
  InitialGrid->update();
  // The curve of the previous condition is gone.
  UpdateGZResults();
  UpdatePointsTable();
  RedrawView();
}

// A curve can be calculated when the condition is solved and something has changed: either the
// angle text in the form or the calculation's own update flag.
void TIntactStabilityForm::UpdateCalculateEnabled() {
  CalculateGZAction->setEnabled(FCalculation != nullptr && FCalculation->Solved() &&
                                (FAnglesChanged || FCalculation->GZCurveUpdateAvailable()));
}

// Validates the angles, runs the calculation with its progress shown on the "Output" page, then
// returns to the page the user was on and refreshes every display that depends on the curve.
void TIntactStabilityForm::CalculateGZCurve() {
  if (FCalculation == nullptr || !CalculateGZAction->isEnabled()) return;
  const std::string Text = AnglesEdit->text().toStdString();
  std::string Message;
  // The text is checked again here because the action can be triggered while the edit is still
  // open and OnValidate hasn't run.
  if (!TDoubleSeries::Validate(Text, Message)) {
    MessageDlg(Message, mtError, mbOKOnly);
    return;
  }
  FCalculation->Configuration()->GeometryChange(true);
  // The accessor returns a reference, so this assignment stores the text in the calculation.
  FCalculation->GZAnglesText() = Text;
  const int Before = ResultPages->currentIndex();
  ResultPages->setCurrentWidget(OutputMemo);
  // Lets Qt paint the "Output" page before the calculation occupies the thread; otherwise the
  // switch of page might not be seen.
  PlatformServices().ProcessMessages();
  TMemoConsole Memo(*OutputMemo);
  {
    // The block limits the busy cursor to the calculation, so it is gone before the displays are
    // refilled.
    TBusyCursor Busy;
    Guarded([this, &Memo] { FCalculation->CalculateGZCurve(&Memo); });
  }
  FAnglesChanged = false;
  // Runs after a reported error too, so the displays follow whatever the calculation holds now.
  UpdateGZResults();
  // The one call that may show or hide the floodwater page; the other refreshes just fill its
  // table.
  UpdateFloodwater(true);
  ResultPages->setCurrentIndex(Before);
  UpdatePointsTable();
  // Guarded made this check while FAnglesChanged was still set, so it has to be repeated now that
  // the flag is cleared.
  UpdateCalculateEnabled();
  RedrawView();
}

// Refills the chart, the table and the floating position from the calculation. It is also called
// when there is no curve, for instance after a new condition, and then disables the table's
// buttons.
void TIntactStabilityForm::UpdateGZResults() {
  FCalculation->PlotGZ(Chart->Model());
  Chart->update();
  FCalculation->FillGZTable(*GZTable);
  GZTable->viewport()->update();
  FCalculation->FillFloatingPositionGrid(*FloatingGrid);
  FloatingGrid->update();
  const bool HasResults = FCalculation->GZData() != nullptr && FCalculation->GZData()->Count() > 0;
  for (QToolButton* B : {FieldsButton, CopyButton, PrintButton, HTMLButton}) B->setEnabled(HasResults);
  UpdateFloodwater(false);
}

// Refills the floodwater table. The page's visibility changes only when asked for, so picking a
// heel or editing the condition doesn't make the tab come and go.
void TIntactStabilityForm::UpdateFloodwater(bool AShowPage) {
  FCalculation->FillFloodwaterTable(*FloodTable);
  FloodTable->viewport()->update();
  FloodCopyButton->setEnabled(FloodTable->RowCount() > 1);
  // The page needs both a damage case and a curve, so an intact calculation hides it again.
  if (AShowPage)
    ResultPages->setTabVisible(ResultPages->indexOf(FloodPage),
                               FCalculation->DamageCase() != nullptr && FCalculation->GZData() != nullptr);
}

// Shows the floating position of the picked heel. The curve is not plotted again: repainting the
// chart moves the black dot, and redrawing the view shows the hull at the new heel.
void TIntactStabilityForm::ShowPickedResult() {
  FCalculation->FillFloatingPositionGrid(*FloatingGrid);
  FloatingGrid->update();
  if (FCalculation->DamageCase() != nullptr) UpdateFloodwater(false);
  Chart->update();
  RedrawView();
}

void TIntactStabilityForm::PrintGZTable() {
  // A table with just its header row is not worth a print dialog.
  if (GZTable->RowCount() < 2) return;
  if (!AskPrintDialog(*this)) return;
  TZtSystemPrinter Printer(&CurrentSystemPrinter());
  GZTable->Print(Printer, "GZ Table");
}

// Moving the perpendiculars changes where draughts and trim are read, so the grid and view are
// refreshed without solving the condition again. Both positions are passed even if one was edited.
void TIntactStabilityForm::PerpendicularChange() {
  if (FUpdating || FCalculation == nullptr) return;
  FCalculation->SetPerpendiculars(APEdit->Value(), FPEdit->Value());
  FCalculation->FillInitialConditionGrid(*InitialGrid);
  InitialGrid->update();
  RedrawView();
}

// Rebuilds the points table and the labels below it from the configuration. Handlers of a cell
// edit have to postpone this call, because it replaces the very item Qt is still working with.
void TIntactStabilityForm::UpdatePointsTable() {
  if (FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  TGeoStabilityConfiguationAssociation& Config = *FCalculation->Configuration();
  TPointsOfInterest& Points = Config.PointsOfInterest();
  // The earlier state is put back at the end, so a call made while FUpdating was already raised
  // doesn't lower it for the caller.
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  // One row more than there are points: with three points, rows 0 to 2 show them and row 3 takes a
  // new name.
  PointsTable->setRowCount(Points.Count() + 1);
  auto Cell = [this](int Row, int Column, const std::string& AText, bool Editable) {
    // The table takes ownership of the item in setItem and deletes the one it replaces, so no item
    // pointer may be kept across a rebuild.
    auto* Item = new QTableWidgetItem(QString::fromStdString(AText));
    if (!Editable) Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
    // Numbers and calculated values are aligned right; the name and the symmetry check box are
    // not.
    if (Column >= 1 && Column != 4) Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PointsTable->setItem(Row, Column, Item);
    return Item;
  };
  for (int I = 0; I < Points.Count(); ++I) {
    const TPointOfInterest& P = *Points.GetPoint(I);
    Cell(I, 0, P.Name(), true);
    Cell(I, 1, Format("%0.3f", P.Position().X), true);
    Cell(I, 2, Format("%0.3f", P.Position().Y), true);
    Cell(I, 3, Format("%0.3f", P.Position().Z), true);
    QTableWidgetItem* Symmetry = Cell(I, 4, "", false);
    // The symmetry cell can't be edited as text, yet its check box still answers to the mouse.
    Symmetry->setFlags(Symmetry->flags() | Qt::ItemIsUserCheckable);
    Symmetry->setCheckState(P.Mirrored() ? Qt::Checked : Qt::Unchecked);
    Cell(I, 5, Format("%0.3f", P.DistanceToWaterplane()), false);
    // An immersion angle comes from the GZ calculation, so until one has been done for the point
    // the cell says what is needed.
    Cell(I, 6, P.ImmersionAngleCalculated() ? ImmersionText(P.ImmersionState(), P.ImmersionAngle()) : "Calc GZ...",
         false);
  }
  const int Last = Points.Count();
  QTableWidgetItem* Name = Cell(Last, 0, TypeNameText, true);
  QFont Italic = Name->font();
  Italic.setItalic(true);
  Name->setFont(Italic);
  Name->setBackground(palette().button());
  for (int C = 1; C < 7; ++C) {
    auto* Empty = new QTableWidgetItem;
    // Without flags these cells can be neither selected nor edited, which leaves the name as the
    // one input of the row.
    Empty->setFlags(Qt::NoItemFlags);
    PointsTable->setItem(Last, C, Empty);
  }
  // The value labels.
  const TPointOfInterest* Critical = Points.CriticalPointEquilibrium();
  CriticalEquilibriumValue->setText(PointText(Critical));
  CriticalFreeboardValue->setText(
      Critical != nullptr ? QString::fromStdString(Format("%0.3f", Critical->DistanceToWaterplane())) : NotAvailable);
  const TPointOfInterest* Immersing = Points.CriticalPointImmersion();
  CriticalImmersionValue->setText(PointText(Immersing));
  CriticalAngleValue->setText(Immersing != nullptr && Immersing->ImmersionAngleCalculated()
                                  ? QString::fromUtf8(ImmersionText(Immersing->ImmersionState(),
                                                                    Immersing->ImmersionAngle()))
                                  : NotAvailable);
  const bool HasDeck = Config.DeckGeometry() != nullptr;
  TDeckImmersion& Deck = Config.DeckImmersion();
  // The freeboard is shown only if a deck edge is chosen and a critical point was found on it.
  DeckFreeboardValue->setText(HasDeck && Deck.CriticalPointEquilibrium() != nullptr
                                  ? QString::fromStdString(Format("%0.3f", Deck.DistanceToWaterplane()))
                                  : NotAvailable);
  DeckAngleValue->setText(HasDeck && Deck.ImmersionAngleCalculated()
                              ? QString::fromUtf8(ImmersionText(Deck.ImmersionState(), Deck.ImmersionAngle()))
                              : NotAvailable);
  DisplayDeckImmersionAction->setEnabled(HasDeck);
  SymmetricalDeckCheck->setEnabled(Deck.CanMirror());
  // Setting the check emits toggled; FUpdating, still raised here, stops that from evaluating the
  // points and rebuilding the table again.
  SymmetricalDeckCheck->setChecked(Deck.Mirrored());
  FUpdating = WasUpdating;
  UpdatePointButtons();
  UpdateViewActions();
  RedrawView();
}

// Carries a user's edit of one cell into the points, evaluates them and refreshes the table later.
// Edits of the last row add a point, and the other rows change an existing one.
void TIntactStabilityForm::PointsCellChanged(int ARow, int AColumn) {
  if (FUpdating || FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  TPointsOfInterest& Points = FCalculation->Configuration()->PointsOfInterest();
  QTableWidgetItem* Item = PointsTable->item(ARow, AColumn);
  if (Item == nullptr) return;
  const std::string Text = Item->text().toStdString();
  if (ARow == Points.Count()) {
    // The "Type Name..." row: a name typed there adds a point at the origin.
    // The table is rebuilt once Qt has finished with the edited item.
    if (AColumn != 0 || Text.empty() || Text == TypeNameText) {
      QTimer::singleShot(0, this, [this] { UpdatePointsTable(); });
      return;
    }
    Points.Add(Text);
    FCalculation->EvaluatePoints();
    QTimer::singleShot(0, this, [this] {
      UpdatePointsTable();
      // After the rebuild the last row is the prompt again, so the next name can be typed straight
      // away.
      PointsTable->setCurrentCell(PointsTable->rowCount() - 1, 0);
    });
    return;
  }
  if (ARow < 0 || ARow >= Points.Count()) return;
  TPointOfInterest& P = *Points.GetPoint(ARow);
  // The whole position is copied, one coordinate is replaced and the result is set as a unit, so
  // the other two keep their full precision rather than the three decimals on display.
  TMVector Position = P.Position();
  double Value = 0;
  switch (AColumn) {
  case 0: P.SetName(Text); break;
  case 1: case 2: case 3:
    // Text that isn't a number leaves the point untouched, and the delayed rebuild brings back the
    // old value.
    if (TryTextToFloat(Text, Value)) {
      (AColumn == 1 ? Position.X : AColumn == 2 ? Position.Y : Position.Z) = Value;
      P.SetPosition(Position);
    }
    break;
  // Ticking the check box arrives as a cell change too, so the state is read from the item instead
  // of its text.
  case 4: P.SetMirrored(Item->checkState() == Qt::Checked); break;
  default: break;
  }
  FCalculation->EvaluatePoints();
  // Refreshed once Qt has finished with the edited item.
  QTimer::singleShot(0, this, [this] { UpdatePointsTable(); });
}

void TIntactStabilityForm::DeckComboChange() {
  if (FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  const int Index = DeckCombo->currentIndex();
  // The last entry means no deck and is stored as an empty name, as in the damage case combo.
  FCalculation->Configuration()->SetDeckName(
      Index < 0 || Index == DeckCombo->count() - 1 ? std::string() : DeckCombo->currentText().toStdString());
  FCalculation->EvaluatePoints();
  UpdatePointsTable();
}

void TIntactStabilityForm::UpdatePointButtons() {
  const int Points = FCalculation != nullptr && FCalculation->Configuration() != nullptr
                         ? FCalculation->Configuration()->PointsOfInterest().Count()
                         : 0;
  const int Row = PointsTable->currentRow();
  // The prompt row is not a point: with three points, rows 0 to 2 can be deleted and row 3 can't.
  DeletePointButton->setEnabled(Row >= 0 && Row < Points);
  CopyPointsButton->setEnabled(Points > 0);
}

void TIntactStabilityForm::DeletePoint() {
  if (FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  TPointsOfInterest& Points = FCalculation->Configuration()->PointsOfInterest();
  const int Row = PointsTable->currentRow();
  if (Row < 0 || Row >= Points.Count()) return;
  Points.Delete(Row);
  FCalculation->EvaluatePoints();
  UpdatePointsTable();
  // The next point moves into the freed row and becomes current. After deleting row 2 of three
  // points, the count is 2 and row 2 is the prompt row, so the cell always exists.
  PointsTable->setCurrentCell(std::min(Row, Points.Count()), 0);
}

// Takes the paste key when the table itself has the focus and returns true so that the table
// doesn't handle it as well. Other events go on as usual.
bool TIntactStabilityForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == PointsTable && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(AEvent)->matches(QKeySequence::Paste)) {
    PastePoints();
    return true;
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

void TIntactStabilityForm::PastePoints() {
  if (FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  TPointsOfInterest& Points = FCalculation->Configuration()->PointsOfInterest();
  const std::string Text = QGuiApplication::clipboard()->text().toStdString();
  // Cells are pasted from the current one onwards. A result of 0 means that nothing was taken
  // over, so the evaluation and rebuild are skipped.
  if (PastePointCells(Points, PointsTable->currentRow(), PointsTable->currentColumn(), Text) == 0) return;
  FCalculation->EvaluatePoints();
  UpdatePointsTable();
}

void TIntactStabilityForm::CopyPoints() {
  if (FCalculation == nullptr || FCalculation->Configuration() == nullptr) return;
  const int Points = FCalculation->Configuration()->PointsOfInterest().Count();
  if (Points == 0) return;
  // The header and the point rows, tab-separated; the symmetry column as its check state.
  QStringList Lines;
  QStringList Header;
  for (int C = 0; C < PointsTable->columnCount(); ++C) Header << PointsTable->horizontalHeaderItem(C)->text();
  Lines << Header.join('\t');
  // Stops at the number of points, which leaves out the prompt row.
  for (int R = 0; R < Points; ++R) {
    QStringList Row;
    for (int C = 0; C < PointsTable->columnCount(); ++C) {
      const QTableWidgetItem* Item = PointsTable->item(R, C);
      if (Item == nullptr) Row << QString();
      else if (C == 4) Row << (Item->checkState() == Qt::Checked ? "True" : "False");
      else Row << Item->text();
    }
    Lines << Row.join('\t');
  }
  // The lines are joined and ended with CR LF, so the last row is terminated like the others.
  QGuiApplication::clipboard()->setText(Lines.join("\r\n") + "\r\n");
}

// Switches one column of the GZ table on or off and fills the table again from the existing
// results, without a new calculation.
void TIntactStabilityForm::TableFieldClick(QAction* AItem) {
  if (AItem == nullptr || FCalculation == nullptr) return;
  const auto Value = static_cast<TZtHydrostaticTableValue>(AItem->data().toInt());
  TZtHydrostaticTableValues& Options = FCalculation->GZOptions();
  if (Options.Contains(Value)) Options.Exclude(Value);
  else Options.Include(Value);
  // Qt has already flipped the check mark by the time this runs. Setting it from the option set
  // makes sure that the menu shows what the table uses.
  AItem->setChecked(Options.Contains(Value));
  FCalculation->FillGZTable(*GZTable);
  GZTable->viewport()->update();
}

void TIntactStabilityForm::BuildViewToolBar() {
  // Creates an action that does its work and then redraws the view. The work is captured by value
  // because it is called long after this method has returned.
  auto Add = [this](const char* AName, const char* AHint, auto AWork) {
    QAction* A = ViewTools->addAction(QString::fromUtf8(AHint));
    A->setObjectName(AName);
    A->setToolTip(QString::fromUtf8(AHint));
    connect(A, &QAction::triggered, this, [this, AWork](bool On) {
      AWork(On);
      RedrawView();
    });
    return A;
  };
  Add("ZoomInAction", "Zoom In", [this](bool) { View->ZoomIn(); });
  Add("ZoomOutAction", "Zoom out", [this](bool) { View->ZoomOut(); });
  Add("ZoomAllAction", "Zoom All", [this](bool) { View->ZoomAll(); });
  Add("ZoomPreviousAction", "Zoom Previous", [this](bool) { View->ZoomPrevious(); });
  ViewTools->addSeparator();
  auto Mode = [&](const char* AName, const char* AHint, TInteractionMode AMode) {
    // Switching a mode off returns the view to no interaction.
    QAction* A = Add(AName, AHint, [this, AMode](bool On) { View->SetInteractionMode(On ? AMode : imNone); });
    A->setCheckable(true);
  };
  Mode("ZoomAction", "Zoom", imZoom);
  Mode("ZoomWindowAction", "Zoom to Window", imZoomWindow);
  Mode("PanAction", "Pan View", imPan);
  Mode("RotateAction", "Rotate View", imRotateView);
  ViewTools->addSeparator();
  Add("ViewWaterlineAction", "Waterline View", [this](bool) { View->ViewXY(); });
  Add("ViewStationsAction", "Stations View", [this](bool) { View->ViewYZ(); });
  Add("ViewButtocksAction", "Buttocks View", [this](bool) { View->ViewZX(); });
  PerspectiveAction = Add("PerspectiveAction", "Show in Perspective",
                          [this](bool On) { View->SetProjection(On ? cmPerspective : cmParallel); });
  PerspectiveAction->setCheckable(true);
  ViewTools->addSeparator();
  auto Toggle = [&](const char* AName, const char* AHint, TZtStabilityOption AOption) {
    QAction* A = Add(AName, AHint, [this, AOption](bool On) {
      // The display is looked up at each click rather than captured, since it doesn't exist while
      // the tool bar is being built.
      if (FCalculation == nullptr || FCalculation->Display() == nullptr) return;
      TZtStabilityOptions& Options = FCalculation->Display()->Options;
      if (On) Options.Include(AOption);
      else Options.Exclude(AOption);
    });
    A->setCheckable(true);
    // Remembers which option belongs to the action, so UpdateViewActions can set the check marks
    // from the display.
    FOptionActions.emplace_back(A, AOption);
    return A;
  };
  Toggle("RotateHullAction", "Rotate Hull as Vessel Heels", lsoRotate);
  Toggle("DisplayOriginalHullAction", "Display Original Hull Geometry", lsoUser);
  Toggle("DisplaySectionsAction", "Display Calculations Sections", lsoCalculationSections);
  Toggle("DisplayUnderwaterSectionsAction", "Display Underwater Calculation Sections", lsoUnderwaterGeometry);
  Toggle("ShowWaterplaneAction", "Show Waterplane", lsoWaterplane);
  Toggle("DisplayBAction", "Display Centre of Buoyancy", lsoB);
  Toggle("DisplayGAction", "Display Centre of Gravity", lsoG);
  Toggle("DisplayGZAction", "Display GZ Information", lsoGZ);
  Toggle("DisplayDraughtsAction", "Display Draughts", lsoDraughts);
  Toggle("DisplayImmersedAction", "Display Immersion", lsoImmersed);
  // The deck action exists before the tool bar (its enabling follows the deck).
  ViewTools->addAction(DisplayDeckImmersionAction);
  connect(DisplayDeckImmersionAction, &QAction::triggered, this, [this](bool On) {
    if (FCalculation == nullptr || FCalculation->Display() == nullptr) return;
    if (On) FCalculation->Display()->Options.Include(lsoDeckImmersion);
    else FCalculation->Display()->Options.Exclude(lsoDeckImmersion);
    RedrawView();
  });
  FOptionActions.emplace_back(DisplayDeckImmersionAction, lsoDeckImmersion);
  DisplayPointsAction = Toggle("DisplayPointsAction", "Display Points of Interest", lsoPointsOfInterest);
  // Stays disabled until UpdateViewActions finds at least one point.
  DisplayPointsAction->setEnabled(false);
}

// Brings the tool bar into line with the display and the camera. Setting a check mark from code
// doesn't emit triggered, so no option is changed by this.
void TIntactStabilityForm::UpdateViewActions() {
  const TZtStabilityDisplay* Display = FCalculation != nullptr ? FCalculation->Display() : nullptr;
  const bool HasPoints = FCalculation != nullptr && FCalculation->Configuration() != nullptr &&
                         FCalculation->Configuration()->PointsOfInterest().Count() > 0;
  // Must come before the loop, which shows a disabled action as unchecked even if its option is
  // set in the display.
  DisplayPointsAction->setEnabled(HasPoints);
  for (auto& [Action, Option] : FOptionActions)
    Action->setChecked(Display != nullptr && Action->isEnabled() && Display->Options.Contains(Option));
  PerspectiveAction->setChecked(View->Camera().Mode() == cmPerspective);
}

// Draws the hull in its own display mode, rendered or as lines. It serves both the plain view and
// the stability display's callback, so the floodwater appears in either.
void TIntactStabilityForm::DrawHull(IGraphics& AView) {
  TGeometry* Hull = FCalculation != nullptr ? FCalculation->Hull() : nullptr;
  if (Hull == nullptr) return;
  if (Hull->Visible() == vmRender) Hull->Render(AView);
  else Hull->DrawWithColor(Hull->Colors().LineColor(), AView);
  // The flooded spaces over the hull while the damaged condition is shown.
  if (TGeoDamageCase* Case = FCalculation->DamageCase()) Case->DrawDamageCase(AView);
}

void TIntactStabilityForm::RedrawView() { View->Invalidate(); }

// The form lives on the stack and exec blocks until it closes, so the hull list must stay alive
// for that long. The list is handed over before exec, because the delayed start needs it once the
// window shows.
void ShowFreeFloatandGZHydrostatics(TGeometryList* AHullList) {
  TIntactStabilityForm Form(QApplication::activeWindow());
  Form.LoadInformation(AHullList);
  Form.exec();
}

bool FreeFloatandGZHydrostaticsEnabled(const TGeometryList* AHullList) {
  return HasSingleHydrostaticsSelection(AHullList);
}

} // namespace hulvane
