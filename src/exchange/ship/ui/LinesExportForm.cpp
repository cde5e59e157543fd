/*
 * Converts the document's geometry into a package of curves, shows it as a tree and in a 3D view,
 * and saves it to a file the user picks. An option change runs Process, which empties FLinesFile,
 * converts again and rebuilds the tree. The tree's selection decides FSelected: a pick in the view
 * goes through SelectCurve to the tree, whose selection signal sets the pointer and redraws.
 * FSelected points into the package, so it must be dropped when the package is cleared or that
 * curve deleted. FEditSelected switches the mouse from picking curves to picking points.
 */
#include "exchange/ship/ui/LinesExportForm.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "model/GeometryList.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// A function-local static exists from its first use, so registration can store the source at any
// time during start-up. Until then it is empty and Colors returns default values.
std::function<TLinesExportColors()>& ColorSource() {
  static std::function<TLinesExportColors()> Source;
  return Source;
}

TLinesExportColors Colors() { return ColorSource() ? ColorSource()() : TLinesExportColors{}; }

QCheckBox* Check(const char* AName, const QString& ACaption, QWidget* AParent, bool AChecked = false) {
  auto* Box = new QCheckBox(ACaption, AParent);
  Box->setObjectName(AName);
  Box->setChecked(AChecked);
  return Box;
}

// Range and decimals come before the value, because a spin box starts with 0 to 99.99 and clamps
// what it is given. Without keyboard tracking, typing 12.5 reports one change when the edit is
// finished rather than one for each key, and each change costs a full conversion.
QDoubleSpinBox* Spin(const char* AName, QWidget* AParent, double AValue, double AMin, double AMax, double AStep,
                     int ADecimals = 2) {
  auto* Edit = new QDoubleSpinBox(AParent);
  Edit->setObjectName(AName);
  Edit->setRange(AMin, AMax);
  Edit->setDecimals(ADecimals);
  Edit->setSingleStep(AStep);
  Edit->setValue(AValue);
  Edit->setKeyboardTracking(false);
  return Edit;
}

// Curve index in the package, -1 for folders.
constexpr int CurveRole = Qt::UserRole + 1;

} // namespace

TLinesExportForm::TLinesExportForm(QWidget* AParent) : QDialog(AParent), FLinesFile(std::make_unique<TTribonLinesExportPackage>()) {
  setObjectName("LinesExportForm");
  setWindowTitle("Export Lines Macro");
  BuildControls();
}

// The view is a child widget, so the base class destroys it after this class's members, FLinesFile
// among them, are gone. The handlers capture this; clearing them keeps a late redraw or pick from
// reaching the dead package.
TLinesExportForm::~TLinesExportForm() {
  View->OnRedraw = nullptr;
  View->OnSelectPoint = nullptr;
  View->OnSelectRect = nullptr;
}

void TLinesExportForm::BuildControls() {
  auto* Layout = new QVBoxLayout(this);
  ToolBar1 = new QToolBar("Lines Export", this);
  ToolBar1->setObjectName("ToolBar1");
  SaveAction = ToolBar1->addAction("Save");
  SaveAction->setObjectName("SaveAction");
  QAction* ZoomIn = ToolBar1->addAction("Zoom In");
  QAction* ZoomOut = ToolBar1->addAction("Zoom Out");
  QAction* ZoomAll = ToolBar1->addAction("Zoom All");
  ToolBar1->addSeparator();
  const std::pair<const char*, TInteractionMode> Modes[] = {
      {"Zoom", imZoom}, {"Zoom Window", imZoomWindow}, {"Pan", imPan}, {"Rotate View", imRotateView}, {"User Mode", imUser}};
  auto* ModeGroup = new QActionGroup(this);
  for (const auto& [Caption, Mode] : Modes) {
    QAction* A = ToolBar1->addAction(Caption);
    A->setCheckable(true);
    A->setChecked(Mode == imRotateView);
    ModeGroup->addAction(A);
    connect(A, &QAction::triggered, this, [this, Mode = Mode] { View->SetInteractionMode(Mode); });
  }
  ToolBar1->addSeparator();
  DeleteAction = ToolBar1->addAction("Delete");
  DeleteAction->setObjectName("DeleteAction");
  DeleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
  ModifyPointTypesAction = ToolBar1->addAction("Modify Curve Point Types");
  ModifyPointTypesAction->setObjectName("ModifyPointTypesAction");
  ModifyPointTypesAction->setCheckable(true);
  SetOrdinaryAction = ToolBar1->addAction("Set as Ordinary Point");
  SetOrdinaryAction->setObjectName("SetOrdinaryAction");
  SetKnuckleAction = ToolBar1->addAction("Set as Knuckle Point");
  SetKnuckleAction->setObjectName("SetKnuckleAction");
  Layout->addWidget(ToolBar1);

  auto* Split = new QSplitter(this);
  PageControl1 = new QTabWidget(Split);
  PageControl1->setObjectName("PageControl1");
  auto* OptionsPage = new QWidget();
  auto* Column = new QVBoxLayout(OptionsPage);

  auto* Polylines = new QGroupBox(" Polylines", OptionsPage);
  auto* PL = new QGridLayout(Polylines);
  CheckBox1 = Check("CheckBox1", "Export Polylines", Polylines);
  CheckBox2 = Check("CheckBox2", "Resample Chord Length", Polylines);
  ZtSpinEdit1 = Spin("ZtSpinEdit1", Polylines, 0.5, 0.01, 1000, 0.1);
  CheckBox7 = Check("CheckBox7", "Detect Knuckles  Angle:", Polylines);
  ZtSpinEdit5 = Spin("ZtSpinEdit5", Polylines, 20, 1, 181, 1, 0);
  CheckBox9 = Check("CheckBox9", "Remove Colinear Points", Polylines);
  // Ticked from the start, so UpdateOptions keeps the resample and knuckle controls disabled until
  // the user clears it.
  CheckBox14 = Check("CheckBox14", "Export as Knuckled Curve", Polylines, true);
  PL->addWidget(CheckBox1, 0, 0, 1, 2);
  PL->addWidget(CheckBox2, 1, 0);
  PL->addWidget(ZtSpinEdit1, 1, 1);
  PL->addWidget(CheckBox7, 2, 0);
  PL->addWidget(ZtSpinEdit5, 2, 1);
  PL->addWidget(CheckBox9, 3, 0, 1, 2);
  PL->addWidget(CheckBox14, 4, 0, 1, 2);
  Column->addWidget(Polylines);

  auto* Lists = new QGroupBox(" Polyline Lists", OptionsPage);
  auto* LL = new QGridLayout(Lists);
  CheckBox3 = Check("CheckBox3", "Export Polyline Lists", Lists);
  CheckBox4 = Check("CheckBox4", "Resample Chord Length", Lists);
  ZtSpinEdit2 = Spin("ZtSpinEdit2", Lists, 0.5, 0.01, 1000, 0.1);
  CheckBox8 = Check("CheckBox8", "Detect Knuckles  Angle:", Lists);
  ZtSpinEdit6 = Spin("ZtSpinEdit6", Lists, 20, 1, 181, 1, 0);
  CheckBox10 = Check("CheckBox10", "Remove Colinear Points", Lists);
  CheckBox13 = Check("CheckBox13", "Identify Hull Curves, i.e. Buttocks", Lists);
  CheckBox15 = Check("CheckBox15", "Export as Knuckled Curves", Lists);
  LL->addWidget(CheckBox3, 0, 0, 1, 2);
  LL->addWidget(CheckBox4, 1, 0);
  LL->addWidget(ZtSpinEdit2, 1, 1);
  LL->addWidget(CheckBox8, 2, 0);
  LL->addWidget(ZtSpinEdit6, 2, 1);
  LL->addWidget(CheckBox10, 3, 0, 1, 2);
  LL->addWidget(CheckBox13, 4, 0, 1, 2);
  LL->addWidget(CheckBox15, 5, 0, 1, 2);
  Column->addWidget(Lists);

  auto* Curves = new QGroupBox(" Curves ", OptionsPage);
  auto* CL = new QGridLayout(Curves);
  CheckBox5 = Check("CheckBox5", "Export Curves (BSplines, CSplines etc.)", Curves);
  CurvesLabel = new QLabel("Resample Chord Length", Curves);
  ZtSpinEdit3 = Spin("ZtSpinEdit3", Curves, 0.5, 0.01, 1000, 0.1);
  CL->addWidget(CheckBox5, 0, 0, 1, 2);
  CL->addWidget(CurvesLabel, 1, 0);
  CL->addWidget(ZtSpinEdit3, 1, 1);
  Column->addWidget(Curves);

  auto* Crossnet = new QGroupBox(" Crossnet Curves ", OptionsPage);
  auto* XL = new QGridLayout(Crossnet);
  CheckBox6 = Check("CheckBox6", "Export Crossnet Curves", Crossnet);
  RadioButton1 = new QRadioButton("Select Curves Directly", Crossnet);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("Select Curves associated with Surfaces", Crossnet);
  RadioButton2->setObjectName("RadioButton2");
  CheckListBox1 = new QListWidget(Crossnet);
  CheckListBox1->setObjectName("CheckListBox1");
  CheckListBox1->setMinimumHeight(90);
  Button1 = new QPushButton("Select All", Crossnet);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Select None", Crossnet);
  Button2->setObjectName("Button2");
  CNLabel = new QLabel("Resample Chord Length", Crossnet);
  // The spin edit keeps the control's own range.
  ZtSpinEdit4 = Spin("ZtSpinEdit4", Crossnet, 0.5, 0, 99.99, 0.1);
  CheckBox11 = Check("CheckBox11", "Identify Boundary and Knuckle Curves", Crossnet);
  CheckBox12 = Check("CheckBox12", "Identify Hull Curves, i.e. Buttocks", Crossnet);
  XL->addWidget(CheckBox6, 0, 0, 1, 2);
  XL->addWidget(RadioButton1, 1, 0, 1, 2);
  XL->addWidget(RadioButton2, 2, 0, 1, 2);
  XL->addWidget(CheckListBox1, 3, 0, 1, 2);
  XL->addWidget(Button1, 4, 0);
  XL->addWidget(Button2, 4, 1);
  XL->addWidget(CNLabel, 5, 0);
  XL->addWidget(ZtSpinEdit4, 5, 1);
  XL->addWidget(CheckBox11, 6, 0, 1, 2);
  XL->addWidget(CheckBox12, 7, 0, 1, 2);
  Column->addWidget(Crossnet);
  Column->addStretch(1);
  PageControl1->addTab(OptionsPage, "Conversion Options");

  auto* TreePage = new QWidget();
  auto* TreeLayout = new QVBoxLayout(TreePage);
  TreeView1 = new QTreeWidget(TreePage);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeLayout->addWidget(TreeView1);
  PageControl1->addTab(TreePage, "Converted Curves");

  View = new TOpenGLViewWidget(Split);
  View->setObjectName("View");
  View->setMinimumSize(480, 420);
  Split->addWidget(PageControl1);
  Split->addWidget(View);
  Split->setStretchFactor(1, 1);
  Layout->addWidget(Split, 1);

  // The curve types of the tree's menu.
  FTypeMenu = new QMenu(this);
  FTypeMenu->setObjectName("TypeMenu");
  // Adds a menu entry and records its type in FTypeActions, from which PrepareTypeMenu enables the
  // entries. An entry with a shortcut is added to the tree as well; with the widget context,
  // Ctrl+S then works while the tree has the focus, and not elsewhere in the form.
  auto TypeItem = [this](QMenu* AMenu, const char* ACaption, TTribonLinesCurveType AType, const char* AShortcut) {
    QAction* A = AMenu->addAction(ACaption);
    if (AShortcut != nullptr) {
      A->setShortcut(QKeySequence(AShortcut));
      A->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      TreeView1->addAction(A);
    }
    FTypeActions.emplace_back(A, AType);
    connect(A, &QAction::triggered, this, Guarded([this, AType] { ChangeType(AType); }));
  };
  TypeItem(FTypeMenu, "Change to Flat of Side", lcFOS, nullptr);
  TypeItem(FTypeMenu, "Change to Flat of Bottom", lcFOB, nullptr);
  FMidshipMenu = FTypeMenu->addMenu("Change to Midship Section");
  TypeItem(FMidshipMenu, "Single (No Parallel Middle Body)", lcPMBSingle, nullptr);
  TypeItem(FMidshipMenu, "Forward Parallel Middle Body", lcPMBFwd, nullptr);
  TypeItem(FMidshipMenu, "Aft Parallel Midldle Body", lcPMBAft, nullptr);
  TypeItem(FTypeMenu, "Change to Stem", lcStem, nullptr);
  TypeItem(FTypeMenu, "Change to Stern", lcStern, nullptr);
  TypeItem(FTypeMenu, "Change to Top", lcTOP, nullptr);
  TypeItem(FTypeMenu, "Change to Transom", lcTransom, nullptr);
  TypeItem(FTypeMenu, "Change to Section", lcSection, "Ctrl+S");
  TypeItem(FTypeMenu, "Change To Waterline", lcWaterline, "Ctrl+W");
  TypeItem(FTypeMenu, "Change to Buttock", lcButtock, "Ctrl+B");
  TypeItem(FTypeMenu, "Change to Knuckle", lcKnuckle, "Ctrl+K");
  TypeItem(FTypeMenu, "Change to Tangent", lcTangent, "Ctrl+T");
  TypeItem(FTypeMenu, "Change to Pline", lcPolyline, "Ctrl+P");
  connect(FTypeMenu, &QMenu::aboutToShow, this, [this] { PrepareTypeMenu(); });
  connect(TreeView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& P) { ShowTypeMenu(TreeView1->viewport()->mapToGlobal(P)); });
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] { TreeSelectionChanged(); });

  // Every option rebuilds the package.
  for (QCheckBox* B : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, CheckBox9,
                       CheckBox10, CheckBox11, CheckBox12, CheckBox13, CheckBox14, CheckBox15})
    connect(B, &QCheckBox::toggled, this, [this] { OptionChanged(); });
  // The handlers are connected after the starting values are set, so building the form converts
  // nothing.
  for (QDoubleSpinBox* E : {ZtSpinEdit1, ZtSpinEdit2, ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5, ZtSpinEdit6})
    connect(E, &QDoubleSpinBox::valueChanged, this, [this] { OptionChanged(); });
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { OptionChanged(); });
  // Setting a check state emits itemChanged for each item it changes. FLoading holds these back,
  // so 40 names cost one conversion at the end instead of up to 40.
  auto CheckAll = [this](bool AChecked) {
    FLoading = true;
    for (int I = 0; I < CheckListBox1->count(); ++I) CheckListBox1->item(I)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    FLoading = false;
    OptionChanged();
  };
  connect(Button1, &QPushButton::clicked, this, [CheckAll] { CheckAll(true); });
  connect(Button2, &QPushButton::clicked, this, [CheckAll] { CheckAll(false); });
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool AOn) {
    // Both buttons report a switch, one going off and one coming on, and the list is refilled for
    // the latter. FillList unticks the names, so the conversion that follows has no crossnet names
    // until the user ticks some.
    if (!AOn || FGeometryList == nullptr) return;
    FillList(EnumerateLinesExportCNCurves(*FGeometryList));
    OptionChanged();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool AOn) {
    if (!AOn || FGeometryList == nullptr) return;
    FillList(EnumerateLinesExportCNSurfaces(*FGeometryList));
    OptionChanged();
  });

  connect(SaveAction, &QAction::triggered, this, Guarded([this] { Save(); }));
  connect(ZoomIn, &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(ZoomOut, &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(ZoomAll, &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(DeleteAction, &QAction::triggered, this, Guarded([this] { DeleteSelected(); }));
  connect(ModifyPointTypesAction, &QAction::triggered, this, [this] {
    // Qt has already toggled the action's tick; UpdateActions then sets it from FEditSelected,
    // which stays the one state the mouse handlers and Redraw consult. setChecked does not emit
    // triggered, so this cannot loop.
    FEditSelected = !FEditSelected;
    UpdateActions();
    View->Render();
  });
  connect(SetOrdinaryAction, &QAction::triggered, this, [this] { SetSelectedPointTypes(lpOrdinary); });
  connect(SetKnuckleAction, &QAction::triggered, this, [this] { SetSelectedPointTypes(lpKnuckle); });

  // The view's own menu.
  auto* ViewMenu = new QMenu(this);
  ViewMenu->addAction(ModifyPointTypesAction);
  ViewMenu->addAction(SetOrdinaryAction);
  ViewMenu->addAction(SetKnuckleAction);
  ViewMenu->addSeparator();
  connect(ViewMenu->addAction("View Sections"), &QAction::triggered, this, [this] { View->ViewYZ(); });
  connect(ViewMenu->addAction("View Waterlines"), &QAction::triggered, this, [this] { View->ViewXY(); });
  connect(ViewMenu->addAction("View Buttocks"), &QAction::triggered, this, [this] { View->ViewZX(); });
  View->SetPopupMenu(ViewMenu);

  const TLinesExportColors C = Colors();
  View->SetBackColor(C.Back);
  View->SetInteractionMode(imRotateView);
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) { Redraw(G); };
  View->OnSelectPoint = [this](IGraphics& G, int X, int Y, TShiftState Shift, TSelectAction& Action) {
    SelectPoint(G, X, Y, Shift, Action);
  };
  View->OnSelectRect = [this](IGraphics& G, const TRect& R, TShiftState Shift, TSelectAction& Action) {
    Action = saDoNothing;
    SelectRect(G, R, Shift);
  };
  UpdateActions();
  resize(1260, 820);
}

void TLinesExportForm::LoadGeometry(TGeometryList& AGeometryList) {
  HasCNSurface = false;
  HasCNLofting = false;
  // Keeps a pointer and not a copy, since later option changes convert from the same document; it
  // must outlive the form's use.
  FGeometryList = &AGeometryList;
  const TLinesExportElements E = CheckLinesExportElements(AGeometryList);
  FLoading = true;
  CheckBox1->setEnabled(E.Polylines);
  CheckBox3->setEnabled(E.PolylineLists);
  CheckBox5->setEnabled(E.Curves);
  CheckBox6->setEnabled(E.CNCurves);
  HasCNSurface = E.HasCNSurface;
  HasCNLofting = E.HasCNLofting;
  FLoading = false;
  FillList(EnumerateLinesExportCNCurves(AGeometryList));
  // Called directly and not through OptionChanged, so an error in this first conversion goes to
  // the caller of LoadGeometry.
  Process();
  View->ZoomAll();
}

void TLinesExportForm::FillList(const std::vector<std::string>& ANames) {
  // An item joins the list when it is constructed, so setting its flags and check state would emit
  // itemChanged and start a conversion with a half-filled list.
  FLoading = true;
  CheckListBox1->clear();
  for (const std::string& Name : ANames) {
    auto* Item = new QListWidgetItem(QString::fromStdString(Name), CheckListBox1);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(Qt::Unchecked);
  }
  FLoading = false;
}

// The four kind boxes are tested for being enabled, because setEnabled leaves the tick in place.
// The sub-options are copied as they stand, also when UpdateOptions has disabled them: with
// CheckBox14 ticked, PolylineResample can still be true beside PolylineKnuckled.
TLinesExportOptions TLinesExportForm::Options() const {
  TLinesExportOptions O;
  O.ExportPolylines = CheckBox1->isEnabled() && CheckBox1->isChecked();
  O.PolylineResample = CheckBox2->isChecked();
  O.PolylineChordLength = ZtSpinEdit1->value();
  O.PolylineDetectKnuckles = CheckBox7->isChecked();
  O.PolylineKnuckleAngle = ZtSpinEdit5->value();
  O.PolylineRemoveColinear = CheckBox9->isChecked();
  O.PolylineKnuckled = CheckBox14->isChecked();
  O.ExportPolylineLists = CheckBox3->isEnabled() && CheckBox3->isChecked();
  O.ListResample = CheckBox4->isChecked();
  O.ListChordLength = ZtSpinEdit2->value();
  O.ListDetectKnuckles = CheckBox8->isChecked();
  O.ListKnuckleAngle = ZtSpinEdit6->value();
  O.ListRemoveColinear = CheckBox10->isChecked();
  O.ListIdentifyHullCurves = CheckBox13->isChecked();
  O.ListKnuckled = CheckBox15->isChecked();
  O.ExportCurves = CheckBox5->isEnabled() && CheckBox5->isChecked();
  O.CurveChordLength = ZtSpinEdit3->value();
  O.ExportCNCurves = CheckBox6->isEnabled() && CheckBox6->isChecked();
  for (int I = 0; I < CheckListBox1->count(); ++I)
    if (CheckListBox1->item(I)->checkState() == Qt::Checked) O.CNNames.push_back(CheckListBox1->item(I)->text().toStdString());
  O.CNChordLength = ZtSpinEdit4->value();
  O.CNIdentifyTopology = CheckBox11->isChecked();
  O.CNIdentifyContours = CheckBox12->isChecked();
  return O;
}

// Rebuilds everything from the document, so curve types changed, points marked and curves deleted
// by hand last until the next option change. A null document leaves an empty package.
void TLinesExportForm::Process() {
  // The selection goes first, while the old curves still exist: clearing it can run
  // TreeSelectionChanged, and a redraw with a stale FSelected would draw a curve that Clear has
  // removed.
  TreeView1->clearSelection();
  FSelected = nullptr;
  FLinesFile->Clear();
  if (FGeometryList != nullptr) ProcessLinesExport(*FGeometryList, Options(), *FLinesFile);
  View->ZoomAll();
  UpdateOptions();
  FSelected = nullptr;
  ProcessTreeView();
  UpdateActions();
  View->Render();
}

// Does nothing while FLoading is set. Process drops FSelected before converting, so after an error
// the tree can be rebuilt from a partly filled package without a stale selection.
void TLinesExportForm::OptionChanged() {
  if (FLoading) return;
  try {
    Process();
  } catch (...) {
    // The form stays open; what was converted before the error is shown.
    ProcessTreeView();
    HandleCurrentException();
  }
}

// Greys out what the chosen kinds do not use; ticks and values stay, and setEnabled emits no
// toggled signal, so no new conversion starts. With CheckBox1 and CheckBox14 ticked, only
// CheckBox9 and CheckBox14 are open among the polyline sub-options; clearing CheckBox14 opens the
// resample and knuckle controls too.
void TLinesExportForm::UpdateOptions() {
  const bool Polylines = CheckBox1->isChecked();
  CheckBox14->setEnabled(Polylines);
  CheckBox9->setEnabled(Polylines);
  for (QWidget* W : std::initializer_list<QWidget*>{CheckBox2, ZtSpinEdit1, CheckBox7, ZtSpinEdit5})
    W->setEnabled(Polylines && !CheckBox14->isChecked());
  const bool Lists = CheckBox3->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{CheckBox15, CheckBox4, ZtSpinEdit2, CheckBox8, ZtSpinEdit6, CheckBox10, CheckBox13})
    W->setEnabled(Lists);
  CurvesLabel->setEnabled(CheckBox5->isChecked());
  ZtSpinEdit3->setEnabled(CheckBox5->isChecked());
  const bool CN = CheckBox6->isChecked();
  for (QWidget* W : std::initializer_list<QWidget*>{RadioButton1, CheckListBox1, Button1, Button2, CNLabel, ZtSpinEdit4, CheckBox11, CheckBox12})
    W->setEnabled(CN);
  RadioButton2->setEnabled(CN && (HasCNSurface || HasCNLofting));
}

void TLinesExportForm::UpdateActions() {
  DeleteAction->setEnabled(FSelected != nullptr && !FEditSelected);
  ModifyPointTypesAction->setChecked(FEditSelected);
  SetKnuckleAction->setEnabled(FEditSelected);
  SetOrdinaryAction->setEnabled(FEditSelected);
}

void TLinesExportForm::ProcessTreeView() {
  // The model keeps what the user expanded.
  if (TreeView1->topLevelItemCount() > 0 && !FTree.Roots.empty()) {
    QTreeWidgetItem* Root = TreeView1->topLevelItem(0);
    FTree.Roots[0]->Expanded = Root->isExpanded();
    for (int I = 0; I < Root->childCount() && I < static_cast<int>(FTree.Roots[0]->Children.size()); ++I)
      FTree.Roots[0]->Children[static_cast<size_t>(I)]->Expanded = Root->child(I)->isExpanded();
  }
  FLinesFile->PopulateTreeView(FTree);
  SortLinesTree(FTree);
  // With signals blocked, clear cannot run TreeSelectionChanged on a half-built tree. FSelected is
  // therefore not touched here, and the caller must set it to null or select a curve again.
  const QSignalBlocker Block(TreeView1);
  TreeView1->clear();
  std::function<void(const TLinesTreeNode&, QTreeWidgetItem*)> AddNode = [&](const TLinesTreeNode& N, QTreeWidgetItem* AParent) {
    auto* Item = AParent != nullptr ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(TreeView1);
    Item->setText(0, QString::fromStdString(N.Text));
    // Items store the curve's index and not its pointer; an index holds until the package changes,
    // after which the tree must be rebuilt.
    Item->setData(0, CurveRole, N.Data != nullptr ? FLinesFile->IndexOf(N.Data) : -1);
    for (const auto& C : N.Children) AddNode(*C, Item);
    Item->setExpanded(N.Expanded);
  };
  for (const auto& R : FTree.Roots) AddNode(*R, nullptr);
  TreeView1->clearSelection();
}

// Turns the tree's selection into FSelected. A folder carries -1 and so selects no curve; the
// range test also rejects an index past the end, such as 5 with 5 curves.
void TLinesExportForm::TreeSelectionChanged() {
  const QList<QTreeWidgetItem*> Items = TreeView1->selectedItems();
  FSelected = nullptr;
  if (!Items.isEmpty()) {
    const int Index = Items.front()->data(0, CurveRole).toInt();
    if (Index >= 0 && Index < FLinesFile->Count()) FSelected = FLinesFile->GetCurve(Index);
  }
  UpdateActions();
  View->Render();
}

// Selects through the tree, so that the tree and FSelected agree: setCurrentItem leads to
// TreeSelectionChanged. ACurve must be in the package, as its item is found by index.
void TLinesExportForm::SelectCurve(TTribonLinesCurve* ACurve) {
  if (ACurve == nullptr) {
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(nullptr);
    // If nothing was selected, clearSelection emits no signal, so the handler is called directly
    // to update the actions and the view.
    TreeSelectionChanged();
    return;
  }
  const int Index = FLinesFile->IndexOf(ACurve);
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> Find = [&](QTreeWidgetItem* I) -> QTreeWidgetItem* {
    if (I->data(0, CurveRole).toInt() == Index) return I;
    for (int C = 0; C < I->childCount(); ++C)
      if (QTreeWidgetItem* F = Find(I->child(C))) return F;
    return nullptr;
  };
  for (int R = 0; R < TreeView1->topLevelItemCount(); ++R)
    if (QTreeWidgetItem* Item = Find(TreeView1->topLevelItem(R))) {
      TreeView1->setCurrentItem(Item);
      Item->setSelected(true);
      return;
    }
}

void TLinesExportForm::PrepareTypeMenu() {
  const bool Any = FSelected != nullptr;
  FMidshipMenu->setEnabled(Any);
  // Works on a local copy of the set, so excluding the curve's present type greys out its own
  // entry, such as Change to Buttock on a buttock, without altering the package.
  TTribonLinesCurveTypes Available = FLinesFile->AvailableCurveTypes();
  if (Any) Available.Exclude(FSelected->CurveType());
  for (auto& [Action, Type] : FTypeActions) Action->setEnabled(Any && Available.Contains(Type));
}

void TLinesExportForm::ShowTypeMenu(const QPoint& AGlobal) { FTypeMenu->popup(AGlobal); }

// Rebuilds the tree, since the new type can move the curve to another place in it. That makes new
// items, so the curve is looked up and selected again. A shortcut can arrive with no curve
// selected, hence the first test.
void TLinesExportForm::ChangeType(TTribonLinesCurveType AType) {
  if (FSelected == nullptr) return;
  TTribonLinesCurve* Curve = FSelected;
  Curve->ChangeType(AType);
  ProcessTreeView();
  SelectCurve(Curve);
}

void TLinesExportForm::DeleteSelected() {
  if (FSelected == nullptr) return;
  // FSelected must not be used after this call. UpdateOptions touches only controls, and the
  // pointer is cleared before the tree and view are refreshed.
  FLinesFile->Delete(FSelected);
  UpdateOptions();
  FSelected = nullptr;
  ProcessTreeView();
  UpdateActions();
  View->Render();
}

void TLinesExportForm::SetSelectedPointTypes(TTribonLinesPointType AType) {
  if (FSelected == nullptr || !FEditSelected) return;
  // With N of 5, knuckles can be set on points 1 to 3; points 0 and 4 can still be set to
  // ordinary.
  const int N = FSelected->Count();
  for (int I = 0; I < N; ++I) {
    TTribonLinesPoint* P = FSelected->GetPoint(I);
    if (!P->Selected()) continue;
    // The ends of a curve never become knuckles by hand.
    if (AType == lpKnuckle && (I == 0 || I == N - 1)) continue;
    P->SetPointType(AType);
  }
  View->Render();
}

void TLinesExportForm::SelectPoint(IGraphics& G, int X, int Y, TShiftState Shift, TSelectAction& Action) {
  // Point picking needs edit mode and a selected curve. Without one, a click picks the curve to
  // edit, and a double click in edit mode picks another.
  if (FEditSelected && FSelected != nullptr && !Shift.Contains(ssDouble)) {
    Action = saDragRectangle;
    bool Changed = false;
    for (int I = 0; I < FSelected->Count(); ++I) {
      TTribonLinesPoint* P = FSelected->GetPoint(I);
      const TPoint S = G.WorldToScreen(P->Position());
      const double D = std::hypot(S.X - X, S.Y - Y);
      // Screen distance, strictly below 5: a point at (100, 100) is hit from (103, 103), about
      // 4.24 away, but not from (104, 103), exactly 5 away. Ctrl keeps the points outside that
      // radius selected.
      if (D < 5) {
        Changed = Changed || !P->Selected();
        P->SetSelected(true);
        Action = saDoNothing;
      } else if (!Shift.Contains(ssCtrl) && P->Selected()) {
        P->SetSelected(false);
        Changed = true;
      }
    }
    if (Changed) View->Render();
    return;
  }
  Action = saDoNothing;
  TTribonLinesCurve* Best = nullptr;
  // A curve must be nearer than 20 to be picked; on a tie the first in the package wins. If none
  // is, Best stays null and SelectCurve clears the selection.
  double BestDistance = 20;
  for (int I = 0; I < FLinesFile->Count(); ++I) {
    const double D = FLinesFile->GetCurve(I)->SelectByPoint(TPoint{X, Y}, G);
    if (D < BestDistance) {
      BestDistance = D;
      Best = FLinesFile->GetCurve(I);
    }
  }
  SelectCurve(Best);
}

void TLinesExportForm::SelectRect(IGraphics& G, const TRect& ARect, TShiftState Shift) {
  if (!FEditSelected || FSelected == nullptr) return;
  bool Changed = false;
  for (int I = 0; I < FSelected->Count(); ++I) {
    TTribonLinesPoint* P = FSelected->GetPoint(I);
    const TPoint S = G.WorldToScreen(P->Position());
    // The rectangle may be dragged in either direction, so its sides are ordered first: Left 200
    // and Right 50 accept X from 50 to 200, edges included. Without Ctrl, points outside lose
    // their selection.
    const bool Inside = S.X >= std::min(ARect.Left, ARect.Right) && S.X <= std::max(ARect.Left, ARect.Right) &&
                        S.Y >= std::min(ARect.Top, ARect.Bottom) && S.Y <= std::max(ARect.Top, ARect.Bottom);
    if (Inside && !P->Selected()) {
      P->SetSelected(true);
      Changed = true;
    } else if (!Inside && !Shift.Contains(ssCtrl) && P->Selected()) {
      P->SetSelected(false);
      Changed = true;
    }
  }
  if (Changed) View->Render();
}

void TLinesExportForm::Redraw(IGraphics& G) {
  const TLinesExportColors C = Colors();
  // In point editing the other curves take the NonEdit colour, and the selected one is drawn last
  // so that it lies over them.
  if (FEditSelected) {
    G.SetLineColor(C.NonEdit);
    for (int I = 0; I < FLinesFile->Count(); ++I)
      if (FLinesFile->GetCurve(I) != FSelected) FLinesFile->GetCurve(I)->DrawCurve(G);
    if (FSelected != nullptr) {
      G.SetLineColor(C.Draw);
      FSelected->Draw(G, C.Select, C.Draw);
    }
    return;
  }
  G.SetLineColor(clWhite);
  FLinesFile->Draw(G);
  if (FSelected != nullptr) {
    G.SetLineColor(clWhite);
    View->SetLineWidth(3);
    FSelected->DrawCurve(G);
    // The width is set on the view and not on the curve, so it goes back to 1 to keep later
    // drawing thin.
    View->SetLineWidth(1);
  }
}

void TLinesExportForm::SaveToFile(const std::string& AFileName) {
  const TBusyCursor Busy;
  FLinesFile->SaveToFile(AFileName);
}

void TLinesExportForm::Save() {
  TFileDialogOptions Options;
  Options.Title = "Save Lines Macro and Data Files";
  Options.DefaultExtension = "mac";
  Options.Filters = {TFileFilter{"Lines Macros", "*.mac"}};
  Options.ConfirmOverwrite = true;
  std::string Name;
  if (!PlatformServices().SaveFileDialog(Options, Name) || Name.empty()) return;
  SaveToFile(Name);
}

// AColors is stored for the life of the program and called at form building and at redraw, so
// whatever it captures must live as long. The form is local and modal, which keeps ADocument valid
// for as long as the form points to it.
void RegisterLinesExportForm(std::function<TLinesExportColors()> AColors) {
  ColorSource() = std::move(AColors);
  ExportLinesMacroFormHook() = [](TGeometryList& ADocument) {
    TLinesExportForm Form;
    Form.LoadGeometry(ADocument);
    Form.exec();
  };
}

} // namespace hulvane
