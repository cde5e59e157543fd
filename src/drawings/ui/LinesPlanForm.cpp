/*
 * Puts a lines plan into a modal dialog: a drawing view on the left and, on the right, a scrolling
 * column of the settings that shape the drawing. The constructor creates the controls and then
 * wires them, and loading an entity fills the session, copies the plan's values into the controls
 * and draws. After that a user's change to a setting goes straight into the plan and repaints the
 * view, while a shared flag stops the handlers from writing back values that the form itself is
 * setting. Mouse events in the view are passed to the plan for picking and dragging. The result
 * can be turned into polylines in the owning document, exported to DXF, printed or copied, and
 * closing the dialog stores the session's settings.
 */
#include "drawings/ui/LinesPlanForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/ui/FillDlg.h"
#include "controls/ui/ZtGraphForm.h"
#include "controls/ui/ZtPrinting.h"
#include "entities/curves/GeoPList.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "model/GeometryList.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// Holds the callback that supplies the background colour. It stays empty until
// RegisterLinesPlanForm assigns it, and an empty source makes the view black. As a function-local
// static it is constructed on first use, so no initialisation order between source files matters.
std::function<TColor()>& BackColorSource() {
  static std::function<TColor()> Source;
  return Source;
}

// The application's background colour, as the program's settings hold it.
TColor LinesPlanBackColor() { return BackColorSource() ? BackColorSource()() : clBlack; }

// This table and the three after it are indexed by TStationKind, so all four must keep the same
// order. Index 1, for example, gives "Define Waterline Positions", "Waterlines", ciWaterlines and
// ccZ.
constexpr const char* StationTitles[3] = {"Define Station Positions", "Define Waterline Positions",
                                          "Define Buttock Positions"};
constexpr const char* StationCaptions[3] = {"Sections", "Waterlines", "Buttocks"};
constexpr TContourIntersectionPlane StationPlanes[3] = {ciSections, ciWaterlines, ciButtocks};
constexpr TCoordComponent StationComponents[3] = {ccX, ccZ, ccY};
// Paired by index with LayoutButtons and with the captions in BuildControls: button 2, "Sections
// Right", selects lpRight. Reordering one list without the others makes a button choose another
// layout.
constexpr TLinesPlanSectionsLayout Layouts[4] = {lpAbove, lpCentre, lpRight, lpOverlayed};

// Creates a spin box that works to three decimals, so a finer value is rounded when it is shown.
// The parent owns the box.
QDoubleSpinBox* NumberEdit(QWidget* AParent, double AMin, double AMax, double AStep) {
  auto* Edit = new QDoubleSpinBox(AParent);
  Edit->setRange(AMin, AMax);
  Edit->setDecimals(3);
  Edit->setSingleStep(AStep);
  // Without this, valueChanged would fire at each keystroke and typing 12.5 would also apply 1 and
  // 12, with a redraw each time. Now the typed number is applied once, on Enter or when the box
  // loses the focus.
  Edit->setKeyboardTracking(false);
  return Edit;
}

} // namespace

// The controls must exist before ConnectControls runs, since it dereferences their pointers. The
// settings keep their initial widget states until LoadEntity is called.
TLinesPlanForm::TLinesPlanForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("LinesPlanForm");
  setWindowTitle("Lines Plan");
  BuildControls();
  ConnectControls();
}

// The view is a child widget, so Qt deletes it in the base destructor, after this form's own
// members are gone. Clearing the callbacks first keeps a late view event from reaching the session
// through a half-destroyed form.
TLinesPlanForm::~TLinesPlanForm() {
  View->OnRedraw = nullptr;
  View->OnSelectPoint = nullptr;
  View->OnMouseDown = nullptr;
  View->OnMouseMove = nullptr;
  View->OnMouseUp = nullptr;
}

void TLinesPlanForm::BuildControls() {
  auto* Layout = new QHBoxLayout(this);
  auto* Left = new QVBoxLayout();
  // The two bars one above the other, so that every action shows beside a narrow view.
  auto* Bars = new QVBoxLayout();
  OutputBar = new QToolBar("Output", this);
  PolylineAction = OutputBar->addAction("Polyline Lines Plan");
  ExportDxfAction = OutputBar->addAction("Export to DXF");
  PrintAction = OutputBar->addAction("Print...");
  PrinterSettingsAction = OutputBar->addAction("Printer &Settings...");
  CopyAction = OutputBar->addAction("Copy to Windows Clipboard");
  ViewBar = new QToolBar("View Manipulation", this);
  // The order is fixed: ConnectControls finds these actions by position, 0 to 3 for the immediate
  // zoom commands and 4 to 7 for the interaction modes. The text positioning action must also stay
  // last, because the next statement takes it with back().
  for (const char* Caption : {"Zoom In", "Zoom Out", "Zoom All", "Zoom Previous", "Zoom", "Zoom Window", "Pan",
                              "Position Contour Text"})
    ViewBar->addAction(Caption);
  PositionTextAction = ViewBar->actions().back();
  Bars->addWidget(OutputBar);
  Bars->addWidget(ViewBar);
  Left->addLayout(Bars);
  View = new TOpenGLViewWidget(this);
  View->setMinimumSize(520, 420);
  Left->addWidget(View, 1);
  Layout->addLayout(Left, 1);

  // The settings in a scrolling column beside the view.
  auto* Scroll = new QScrollArea(this);
  Scroll->setWidgetResizable(true);
  auto* Panel = new QWidget(Scroll);
  auto* Column = new QVBoxLayout(Panel);

  auto* Options = new QGroupBox("Options", Panel);
  auto* OptionsLayout = new QVBoxLayout(Options);
  GridBox = new QCheckBox("Generate Grid", Options);
  BorderBox = new QCheckBox("Border", Options);
  InformationBox = new QCheckBox("Information Box", Options);
  GridTextBox = new QCheckBox("Grid Identifiers (Text)", Options);
  ContourTextBox = new QCheckBox("Contour Identifiers (Text)", Options);
  SurfaceEdgesBox = new QCheckBox("Surface Edges", Options);
  for (QCheckBox* B : {GridBox, BorderBox, InformationBox, GridTextBox, ContourTextBox, SurfaceEdgesBox})
    OptionsLayout->addWidget(B);
  Column->addWidget(Options);

  auto* Reverse = new QGroupBox("Reverse Views", Panel);
  auto* ReverseLayout = new QVBoxLayout(Reverse);
  FlipWaterlinesBox = new QCheckBox("Flip Waterlines", Reverse);
  FlipSectionsBox = new QCheckBox("Flip Sections", Reverse);
  ReverseLayout->addWidget(FlipWaterlinesBox);
  ReverseLayout->addWidget(FlipSectionsBox);
  Column->addWidget(Reverse);

  auto* Colours = new QGroupBox("Colours", Panel);
  auto* ColoursLayout = new QGridLayout(Colours);
  const char* ColourCaptions[5] = {"Grid Lines:", "Waterlines:", "Sections:", "Buttocks:", "Surfaces:"};
  // Holds the addresses of the member pointers, so that one loop can create the boxes and store
  // each in its member. The order must match ColourCaptions, or a box would stand beside the wrong
  // label.
  TZtGraphColorBox** ColourBoxes[5] = {&GridColorBox, &WaterlineColorBox, &StationColorBox, &ButtockColorBox,
                                       &SurfaceColorBox};
  for (int I = 0; I < 5; ++I) {
    ColoursLayout->addWidget(new QLabel(ColourCaptions[I], Colours), I, 0);
    *ColourBoxes[I] = new TZtGraphColorBox(Colours);
    ColoursLayout->addWidget(*ColourBoxes[I], I, 1);
  }
  Column->addWidget(Colours);

  auto* Text = new QGroupBox("Text Parameters", Panel);
  auto* TextLayout = new QGridLayout(Text);
  GridTextSizeEdit = NumberEdit(Text, 0.001, 1e6, 0.05);
  ContourTextSizeEdit = NumberEdit(Text, 0.001, 1e6, 0.05);
  TextLayout->addWidget(new QLabel("Grid Text Size:", Text), 0, 0);
  TextLayout->addWidget(GridTextSizeEdit, 0, 1);
  TextLayout->addWidget(new QLabel("Contour Text Size:", Text), 1, 0);
  TextLayout->addWidget(ContourTextSizeEdit, 1, 1);
  Column->addWidget(Text);

  auto* Orientation = new QGroupBox("Orientation", Panel);
  auto* OrientationLayout = new QVBoxLayout(Orientation);
  const char* LayoutCaptions[4] = {"Sections Above", "Sections Centred", "Sections Right",
                                   "Sections Overlayed over Buttocks"};
  for (int I = 0; I < 4; ++I) {
    LayoutButtons[I] = new QRadioButton(LayoutCaptions[I], Orientation);
    OrientationLayout->addWidget(LayoutButtons[I]);
  }
  Column->addWidget(Orientation);

  auto* Dimensions = new QGroupBox("Layout Dimension", Panel);
  auto* DimensionsLayout = new QGridLayout(Dimensions);
  ViewGapEdit = NumberEdit(Dimensions, 0, 1e6, 0.5);
  ReflectEdit = NumberEdit(Dimensions, -1e9, 1e9, 0.5);
  DimensionsLayout->addWidget(new QLabel("View Border Distance:", Dimensions), 0, 0);
  DimensionsLayout->addWidget(ViewGapEdit, 0, 1);
  DimensionsLayout->addWidget(new QLabel("Section Reflection Plane:", Dimensions), 1, 0);
  DimensionsLayout->addWidget(ReflectEdit, 1, 1);
  Column->addWidget(Dimensions);

  auto* Quality = new QGroupBox("Polygonisation Quality ", Panel);
  auto* QualityLayout = new QVBoxLayout(Quality);
  QualityLayout->addWidget(new QLabel("Surface Realisation Quality:", Quality));
  QualityBox = new QComboBox(Quality);
  // The item index is later cast to TDigitisationQuality and back, so the names must come in the
  // order of the enum values, starting at zero.
  for (const std::string& Name : DigitisationQualityNames()) QualityBox->addItem(QString::fromStdString(Name));
  QualityLayout->addWidget(QualityBox);
  Column->addWidget(Quality);

  auto* Curves = new QGroupBox("Additional Curves (Named)", Panel);
  auto* CurvesLayout = new QVBoxLayout(Curves);
  CurveTree = new QTreeWidget(Curves);
  CurveTree->setHeaderHidden(true);
  CurveTree->setMinimumHeight(80);
  CurvesLayout->addWidget(CurveTree);
  Column->addWidget(Curves);

  for (int K = 0; K < 3; ++K) {
    auto* Group = new QGroupBox(StationCaptions[K], Panel);
    auto* GroupLayout = new QHBoxLayout(Group);
    TStationGroup& S = Stations[K];
    S.List = new QListWidget(Group);
    // Several rows can be selected at once, which is why DeleteStations goes through the whole
    // list.
    S.List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    S.List->setMinimumHeight(80);
    GroupLayout->addWidget(S.List, 1);
    auto* Buttons = new QVBoxLayout();
    S.Add = new QPushButton("Add", Group);
    S.Delete = new QPushButton("Delete", Group);
    S.CopyFromContours = new QPushButton("Copy from Contours", Group);
    S.DeleteAll = new QPushButton("Delete All", Group);
    for (QPushButton* B : {S.Add, S.Delete, S.CopyFromContours, S.DeleteAll}) Buttons->addWidget(B);
    Buttons->addStretch(1);
    GroupLayout->addLayout(Buttons);
    Column->addWidget(Group);
  }
  Column->addStretch(1);
  Scroll->setWidget(Panel);
  // Measured only after every group has been added, because the size hint depends on the panel's
  // contents.
  Scroll->setMinimumWidth(Panel->sizeHint().width() + 24);
  Layout->addWidget(Scroll);
  resize(1260, 800);
}

void TLinesPlanForm::ConnectControls() {
  // Many handlers below keep this reference, which is taken in the constructor before any entity
  // is loaded. LinesPlan() must therefore return the same object for the whole life of the form;
  // if the plan were replaced, those handlers would still write to the old one.
  TLinesPlan& P = LinesPlan();
  // Check, Colour and Number share one pattern: ignore changes made by the form itself, apply the
  // user's value to the plan, then refresh. Apply is captured by value because these helpers end
  // with ConnectControls while the handlers live on.
  const auto Check = [this](QCheckBox* Box, auto Apply) {
    connect(Box, &QCheckBox::toggled, this, [this, Apply](bool On) {
      if (FSetting) return;
      Apply(On);
      Changed();
    });
  };
  Check(GridBox, [&P](bool On) { P.SetGrid(On); });
  Check(BorderBox, [&P](bool On) { P.SetBorder(On); });
  Check(InformationBox, [&P](bool On) { P.SetInformationBox(On); });
  Check(GridTextBox, [&P](bool On) { P.SetGridText(On); });
  Check(ContourTextBox, [&P](bool On) { P.SetContourText(On); });
  Check(SurfaceEdgesBox, [&P](bool On) { P.SetShowSurfaceBorders(On); });
  Check(FlipWaterlinesBox, [&P](bool On) { P.SetFlipWaterLines(On); });
  Check(FlipSectionsBox, [&P](bool On) { P.SetFlipSections(On); });

  const auto Colour = [this](TZtGraphColorBox* Box, auto Apply) {
    Box->OnChange = [this, Apply](TColor Value) {
      if (FSetting) return;
      Apply(Value);
      Changed();
    };
  };
  Colour(GridColorBox, [&P](TColor C) { P.SetGridColor(C); });
  Colour(WaterlineColorBox, [&P](TColor C) { P.SetWaterlineColor(C); });
  Colour(StationColorBox, [&P](TColor C) { P.SetStationColor(C); });
  Colour(ButtockColorBox, [&P](TColor C) { P.SetButtockColor(C); });
  Colour(SurfaceColorBox, [&P](TColor C) { P.SetSurfaceBorderColor(C); });

  const auto Number = [this](QDoubleSpinBox* Edit, auto Apply) {
    connect(Edit, &QDoubleSpinBox::valueChanged, this, [this, Apply](double Value) {
      // The guard also protects precision. A plan value of 0.12345 shows as 0.123, and without the
      // guard merely loading the plan would write the rounded number back.
      if (FSetting) return;
      Apply(Value);
      Changed();
    });
  };
  Number(GridTextSizeEdit, [&P](double V) { P.SetGridTextSize(V); });
  Number(ContourTextSizeEdit, [&P](double V) { P.SetContourTextSize(V); });
  Number(ViewGapEdit, [&P](double V) { P.SetViewGap(V); });
  Number(ReflectEdit, [&P](double V) { P.SetReflect(V); });

  for (int I = 0; I < 4; ++I)
    connect(LayoutButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      // Changing the layout makes two buttons emit toggled, one going off and one going on. Only
      // the latter is used, so the plan is laid out and redrawn once.
      if (FSetting || !On) return;
      LinesPlan().SetLayout(Layouts[I]);
      Changed();
      // A new layout moves the views on the sheet, so the view is fitted again; the other settings
      // leave the user's zoom alone.
      View->ZoomAll();
    });
  connect(QualityBox, &QComboBox::currentIndexChanged, this, [this](int Index) {
    // Qt reports index -1 when a combo box has no current item, and that must not be cast to a
    // quality.
    if (FSetting || Index < 0) return;
    LinesPlan().SetSurfaceRealisationQuality(static_cast<TDigitisationQuality>(Index));
    Changed();
  });
  connect(CurveTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int) {
    if (FSetting) return;
    // FillCurves adds one top-level item per curve in session order, so the row is the curve's
    // index. An item that is not at the top level gives -1.
    const int Index = CurveTree->indexOfTopLevelItem(Item);
    if (Index < 0 || Index >= FSession.CurveCount()) return;
    // itemChanged reports any change to an item, and ToggleCurve can only flip. Comparing first
    // keeps the two in step: box on and session off leads to a toggle, while box on and session on
    // is dropped instead of unticking the curve.
    if ((Item->checkState(0) == Qt::Checked) == FSession.Ticked(Index)) return;
    FSession.ToggleCurve(Index);
    Changed();
  });
  // A double click toggles like a click on the box.
  connect(CurveTree, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* Item, int) {
    // Changing the check state fires itemChanged, so the handler above updates the session and
    // redraws; toggling the curve here as well would undo it.
    Item->setCheckState(0, Item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });

  for (int K = 0; K < 3; ++K) {
    // The kind is copied into each handler, because the loop variable no longer exists when a
    // button is clicked.
    const auto Kind = static_cast<TStationKind>(K);
    TStationGroup& S = Stations[K];
    connect(S.Add, &QPushButton::clicked, this, [this, Kind] { AddStations(Kind); });
    connect(S.Delete, &QPushButton::clicked, this, [this, Kind] { DeleteStations(Kind); });
    connect(S.CopyFromContours, &QPushButton::clicked, this, [this, Kind] {
      FSession.CopyFromContours(StationComponents[Kind]);
      FillStations(Kind);
      Changed();
    });
    connect(S.DeleteAll, &QPushButton::clicked, this, [this, Kind] {
      LinesPlan().Stations().GetIntersections(StationPlanes[Kind]).Clear();
      FillStations(Kind);
      Changed();
    });
    connect(S.List, &QListWidget::itemSelectionChanged, this, [this] { UpdateEnabled(); });
  }

  connect(PolylineAction, &QAction::triggered, this, [this] { PolylineLinesPlan(); });
  connect(ExportDxfAction, &QAction::triggered, this, [this] { ExportToDxf(); });
  connect(PrintAction, &QAction::triggered, this, [this] { Print(); });
  connect(PrinterSettingsAction, &QAction::triggered, this, [this] {
    QPageSetupDialog Dialog(&CurrentSystemPrinter(), this);
    Dialog.exec();
  });
  connect(CopyAction, &QAction::triggered, this, [this] { View->CopyToClipboard(); });
  const QList<QAction*> ViewActions = ViewBar->actions();
  connect(ViewActions[0], &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(ViewActions[1], &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(ViewActions[2], &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(ViewActions[3], &QAction::triggered, this, [this] { View->ZoomPrevious(); });
  const TInteractionMode Modes[4] = {imZoom, imZoomWindow, imPan, imUser};
  // Modes[I] belongs to action 4 + I, so I = 3 joins "Position Contour Text" with imUser.
  for (int I = 0; I < 4; ++I)
    connect(ViewActions[4 + I], &QAction::triggered, this, [this, Mode = Modes[I]] {
      View->SetInteractionMode(Mode);
      View->Render();
    });

  // The colour is read once, when the form is built; a later change of the setting shows the next
  // time the window is opened.
  View->SetBackColor(LinesPlanBackColor());
  View->SetProjection(cmParallel);
  View->ViewXY();
  View->OnRedraw = [this](TOpenGLViewCore& Sender, IGraphics& G) {
    // Set at every redraw from the current mode, so the contour text lines appear only while text
    // is being positioned. This is why the mode actions render right after switching.
    LinesPlan().SetShowContourTextLines(Sender.InteractionMode() == imUser);
    LinesPlan().Draw(G);
  };
  View->OnSelectPoint = [this](IGraphics& G, int X, int Y, TShiftState Shift, TSelectAction& Action) {
    LinesPlan().SelectPoint(G, X, Y, Shift, Action);
    View->Render();
  };
  // A drag runs from BeginEdit through any number of DoEdit calls to EndEdit. FMouseDown keeps
  // that order: moves without a left press are ignored, and a release counts only if its press was
  // seen here.
  View->OnMouseDown = [this](TOpenGLViewCore&, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft) return;
    FMouseDown = true;
    LinesPlan().BeginEdit();
  };
  View->OnMouseMove = [this](TOpenGLViewCore& Sender, TShiftState, int X, int Y) {
    if (!FMouseDown) return;
    LinesPlan().DoEdit(X, Y, Sender);
    View->Render();
  };
  View->OnMouseUp = [this](TOpenGLViewCore& Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft || !FMouseDown) return;
    FMouseDown = false;
    LinesPlan().EndEdit(X, Y, Sender);
  };
}

// The session has to be loaded first, since the curve tree and the controls are both filled from
// it. The entity is kept by the session and is needed again by PolylineLinesPlan.
void TLinesPlanForm::LoadEntity(TGeoLinesPlan& AEntity) {
  FSession.LoadEntity(AEntity);
  FillCurves();
  SetControls();
  View->Render();
  View->ZoomAll();
}

// Copies the plan into the controls. FSetting is raised meanwhile because setChecked, setValue and
// setCurrentIndex emit the same signals as user input, and each would otherwise write to a plan
// that is only partly shown and redraw it.
void TLinesPlanForm::SetControls() {
  TLinesPlan& P = LinesPlan();
  FSetting = true;
  GridBox->setChecked(P.Grid());
  BorderBox->setChecked(P.Border());
  InformationBox->setChecked(P.InformationBox());
  GridTextBox->setChecked(P.GridText());
  ContourTextBox->setChecked(P.ContourText());
  SurfaceEdgesBox->setChecked(P.ShowSurfaceBorders());
  FlipWaterlinesBox->setChecked(P.FlipWaterLines());
  FlipSectionsBox->setChecked(P.FlipSections());
  GridColorBox->SetSelected(P.GridColor());
  WaterlineColorBox->SetSelected(P.WaterlineColor());
  StationColorBox->SetSelected(P.StationColor());
  ButtockColorBox->SetSelected(P.ButtockColor());
  SurfaceColorBox->SetSelected(P.SurfaceBorderColor());
  GridTextSizeEdit->setValue(P.GridTextSize());
  ContourTextSizeEdit->setValue(P.ContourTextSize());
  // Qt refuses to uncheck the checked button of an exclusive group directly; it goes off when the
  // matching button is checked, so the loop gives the right result in any order.
  for (int I = 0; I < 4; ++I) LayoutButtons[I]->setChecked(P.Layout() == Layouts[I]);
  ViewGapEdit->setValue(P.ViewGap());
  ReflectEdit->setValue(P.Reflect());
  QualityBox->setCurrentIndex(static_cast<int>(P.SurfaceRealisationQuality()));
  FSetting = false;
  // Needs no FSetting, as the signal connected to the station lists only updates the enabled
  // states.
  for (int K = 0; K < 3; ++K) FillStations(static_cast<TStationKind>(K));
  UpdateEnabled();
}

// Options that depend on another are disabled but keep their values, so switching the grid off and
// on again brings back the earlier text choice. Called explicitly after SetControls, since the
// guarded handlers return before reaching it.
void TLinesPlanForm::UpdateEnabled() {
  InformationBox->setEnabled(BorderBox->isChecked());
  GridTextBox->setEnabled(GridBox->isChecked());
  GridTextSizeEdit->setEnabled(GridBox->isChecked() && GridTextBox->isChecked());
  ContourTextSizeEdit->setEnabled(ContourTextBox->isChecked());
  for (TStationGroup& S : Stations) S.Delete->setEnabled(!S.List->selectedItems().isEmpty());
}

void TLinesPlanForm::FillCurves() {
  // Setting the text and check state of an item already in the tree emits itemChanged, which must
  // not be taken for a user's tick.
  FSetting = true;
  CurveTree->clear();
  for (int I = 0; I < FSession.CurveCount(); ++I) {
    auto* Item = new QTreeWidgetItem(CurveTree);
    Item->setText(0, QString::fromStdString(FSession.Curve(I)->GetTreeName()));
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    Item->setCheckState(0, FSession.Ticked(I) ? Qt::Checked : Qt::Unchecked);
  }
  FSetting = false;
}

// Rebuilds the list from the plan's station set. DeleteStations uses row numbers as station
// indexes, so Populate must give one line per station in the set's order. The rebuild drops the
// selection, hence the update of the Delete buttons.
void TLinesPlanForm::FillStations(TStationKind AKind) {
  QListWidget* List = Stations[AKind].List;
  List->clear();
  std::vector<std::string> Lines;
  LinesPlan().Stations().GetIntersections(StationPlanes[AKind]).Populate(Lines);
  for (const std::string& Line : Lines) List->addItem(QString::fromStdString(Line));
  UpdateEnabled();
}

void TLinesPlanForm::Changed() {
  UpdateEnabled();
  View->Render();
}

void TLinesPlanForm::AddStations(TStationKind AKind) {
  const TMaxMin Extents = LinesPlan().Size();
  // Offers the plan's extent along the axis the family is spaced on: X for sections, Z for
  // waterlines and Y for buttocks. Cancelling the dialog leaves the stations unchanged.
  const double Min = AKind == skSections ? Extents.MinX : AKind == skWaterlines ? Extents.MinZ : Extents.MinY;
  const double Max = AKind == skSections ? Extents.MaxX : AKind == skWaterlines ? Extents.MaxZ : Extents.MaxY;
  TDoubleArrayParameters Parameters;
  if (!ExecuteRangeDialog(Parameters, StationTitles[AKind], Min, Max)) return;
  LinesPlan().Stations().GetIntersections(StationPlanes[AKind]).Add(Parameters);
  FillStations(AKind);
  Changed();
}

void TLinesPlanForm::DeleteStations(TStationKind AKind) {
  QListWidget* List = Stations[AKind].List;
  // Only the set shrinks inside the loop; the list is refilled afterwards. With rows 1 and 3
  // selected, 3 is deleted first and row 1 still means station 1.
  TContourIntersections& Set = LinesPlan().Stations().GetIntersections(StationPlanes[AKind]);
  // Last first, so that the rows above keep their indexes.
  for (int Row = List->count() - 1; Row >= 0; --Row)
    if (List->item(Row)->isSelected()) Set.Delete(Row);
  FillStations(AKind);
  Changed();
}

// Adds the current drawing to the entity's document as a new polyline entity, which the document
// then owns, and closes the dialog. Without an entity or an owning document nothing happens and
// the dialog stays open.
void TLinesPlanForm::PolylineLinesPlan() {
  TGeoLinesPlan* Entity = FSession.Entity();
  TGeometryList* Document = Entity != nullptr ? Entity->Owner() : nullptr;
  if (Document == nullptr) return;
  auto Lines = std::make_unique<TGeoPList>();
  std::unique_ptr<TPolylineList> Drawing = LinesPlan().GetDrawing();
  Lines->PolyList().Assign(*Drawing);
  Document->Add(std::move(Lines));
  Document->Redraw();
  accept();
}

void TLinesPlanForm::ExportToDxf() {
  TFileDialogOptions Options;
  Options.Title = "Export to DXF";
  Options.DefaultExtension = "dxf";
  Options.Filters = {{"AutoCAD DXF", "*.dxf"}};
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  // Created after the file dialog has closed, so the busy cursor covers only the export and is
  // restored when the function is left, also by an exception.
  TBusyCursor Busy;
  LinesPlan().SaveToDxf(FileName);
}

void TLinesPlanForm::Print() {
  QPrinter& Printer = CurrentSystemPrinter();
  QPrintDialog Dialog(&Printer, this);
  if (Dialog.exec() != QDialog::Accepted) return;
  TZtSystemPrinter Chosen(&Printer);
  // Takes the printer away from the view on every way out, including an exception from Print. It
  // must be declared after Chosen: locals are destroyed in reverse order, so the view drops its
  // pointer while the printer object still exists.
  struct TPrinterLend {
    TOpenGLViewWidget& View;
    ~TPrinterLend() { View.SetPrinter(nullptr); }
  } Lend{*View};
  View->SetPrinter(&Chosen);
  View->Print("Lines Plan");
}

// Accepting, rejecting and closing the window all end here, so the settings are stored whatever
// the result. FStored is set before storing, which limits it to one attempt even if done is called
// again.
void TLinesPlanForm::done(int Result) {
  if (!FStored) {
    FStored = true;
    FSession.StoreSettings();
  }
  QDialog::done(Result);
}

// Blocks until the dialog closes, so the form can live on the stack; the entity must stay alive
// for that time.
void ShowLinesPlanWindow(TGeoLinesPlan& AEntity) {
  TLinesPlanForm Form;
  Form.LoadEntity(AEntity);
  Form.exec();
}

// Call this before the window is first opened: it supplies the background colour and installs
// ShowLinesPlanWindow as the hook through which the form is shown.
void RegisterLinesPlanForm(std::function<TColor()> ABackColor) {
  BackColorSource() = std::move(ABackColor);
  SetLinesPlanFormHook(ShowLinesPlanWindow);
}

} // namespace hulvane
