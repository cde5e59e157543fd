/*
 * A dialog that shows the structures of a model in a 3D view and edits the mass, position, inertia
 * and symmetry of the current one. The model belongs to the caller, and the form keeps pointers to
 * it and to its current structure, which must be fetched again after each load. Edits go straight
 * into the model through change handlers, and loading a structure fills the boxes from it.
 * FLoading is raised while code fills controls, so that those handlers do not mistake it for input
 * by the user. Check marks and enabled states are derived from the form's state in UpdateControls,
 * which Redraw runs before it renders.
 */
#include "exchange/ship/ui/AQWADlg.h"

#include <array>
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "exchange/ship/IoAqwa.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// Shared by Open and Save, so both offer the same filter and default extension.
TFileDialogOptions AqwaDeckDialog(const char* ATitle) {
  TFileDialogOptions Options;
  Options.Title = ATitle;
  Options.DefaultExtension = "dat";
  Options.Filters = {TFileFilter{"AQWA Deck File", "*.dat"}};
  return Options;
}

} // namespace

// The order matters: ConnectView needs the view that BuildControls creates, and UpdateControls
// touches the view as well as the actions and groups.
TAQWAForm::TAQWAForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("AQWAForm");
  setWindowTitle("AQWA DAT");
  BuildControls();
  ConnectView();
  UpdateControls();
}

// The view is a child widget, which Qt destroys in the base class destructor, after the form's own
// members are gone. Its callbacks capture this form, so they are cleared first; a late redraw
// would otherwise reach members that no longer exist.
TAQWAForm::~TAQWAForm() {
  View->OnRedraw = nullptr;
  View->OnSelectPoint = nullptr;
  View->OnSelectRect = nullptr;
}

// The limits are wide enough to serve lengths in metres as well as inertias, so they do not act as
// a check of the input. Callers choose the number of decimals.
TZtSpinEdit* TAQWAForm::AddEdit(QWidget* AParent, int APrecision) {
  auto* Edit = new TZtSpinEdit(AParent);
  Edit->SetSpinType(spFloat);
  Edit->SetMinValue(-1e15);
  Edit->SetMaxValue(1e15);
  Edit->SetPrecision(APrecision);
  Edit->SetEnableButtons(false);
  Edit->SetAutoSelect(true);
  return Edit;
}

// Creates the widgets first and connects them at the end, so the starting values set on the way
// reach no handler. The widgets have Qt parents, which delete them; the form's pointers do not own
// them.
void TAQWAForm::BuildControls() {
  auto* Outer = new QVBoxLayout(this);
  ToolBar = new QToolBar("AQWA", this);
  OpenAction = ToolBar->addAction("Open...");
  SaveAction = ToolBar->addAction("Save...");
  CloseAction = ToolBar->addAction("Close");
  ToolBar->addSeparator();
  ZoomAction = ToolBar->addAction("Zoom");
  PanAction = ToolBar->addAction("Pan");
  RotateAction = ToolBar->addAction("Rotate");
  ZoomInAction = ToolBar->addAction("Zoom In");
  ZoomOutAction = ToolBar->addAction("Zoom Out");
  ZoomAllAction = ToolBar->addAction("Zoom All");
  ZoomSelectionAction = ToolBar->addAction("Zoom Selection");
  ZoomWindowAction = ToolBar->addAction("Zoom Window");
  ZoomPreviousAction = ToolBar->addAction("Zoom Previous");
  ProjectionAction = ToolBar->addAction("View Projection");
  ProjectionAction->setCheckable(true);
  StationsAction = ToolBar->addAction("View Stations");
  WaterlinesAction = ToolBar->addAction("View Waterlines");
  ButtocksAction = ToolBar->addAction("View Buttocks");
  SelectAction = ToolBar->addAction("Select and Edit");
  AllStructuresAction = ToolBar->addAction("Display All Structures");
  AllStructuresAction->setCheckable(true);
  ToolBar->addSeparator();
  DiffractionFromDraughtAction = ToolBar->addAction("Diffraction Elements from Draught");
  FlipAllNormalsAction = ToolBar->addAction("Flip All Normals");
  // Two rows of buttons would not fit beside a narrow window: the bar scrolls its extension.
  Outer->addWidget(ToolBar);

  auto* Body = new QHBoxLayout();
  View = new TOpenGLViewWidget(this);
  View->setMinimumSize(480, 400);
  Body->addWidget(View, 1);

  auto* Scroll = new QScrollArea(this);
  Scroll->setWidgetResizable(true);
  Scroll->setFixedWidth(250);
  auto* Panel = new QWidget(Scroll);
  auto* Column = new QVBoxLayout(Panel);
  StructureList = new QComboBox(Panel);
  Column->addWidget(StructureList);

  SymmetryGroup = new QGroupBox("Symmetry", Panel);
  auto* SymmetryLayout = new QVBoxLayout(SymmetryGroup);
  SymmetricalXBox = new QCheckBox("Symmetrical in X", SymmetryGroup);
  SymmetricalYBox = new QCheckBox("Symmetrical in Y", SymmetryGroup);
  SymmetryLayout->addWidget(SymmetricalXBox);
  SymmetryLayout->addWidget(SymmetricalYBox);
  Column->addWidget(SymmetryGroup);

  // Captions and units take the group box as parent, which the grid reports because it was
  // constructed on that box. A null unit leaves the third column empty.
  const auto Row = [](QGridLayout* Grid, int R, const char* Caption, QWidget* Edit, const char* Unit) {
    Grid->addWidget(new QLabel(Caption, Grid->parentWidget()), R, 0);
    Grid->addWidget(Edit, R, 1);
    if (Unit != nullptr) Grid->addWidget(new QLabel(Unit, Grid->parentWidget()), R, 2);
  };
  DisplacementGroup = new QGroupBox("Displacement and Draught", Panel);
  auto* DG = new QGridLayout(DisplacementGroup);
  DisplacementEdit = AddEdit(DisplacementGroup, 1);
  DraughtEdit = AddEdit(DisplacementGroup, 3);
  Row(DG, 0, "Displacement:", DisplacementEdit, "Tonnes");
  Row(DG, 1, "Draught:", DraughtEdit, "m");
  DisplacementButton = new QPushButton("Displacement from Draught", DisplacementGroup);
  DraughtButton = new QPushButton("Draught from Displacement", DisplacementGroup);
  DG->addWidget(DisplacementButton, 2, 0, 1, 3);
  DG->addWidget(DraughtButton, 3, 0, 1, 3);
  Column->addWidget(DisplacementGroup);

  // A group of three captioned edits, one below the other.
  const auto Triple = [&](QGroupBox*& AGroup, const char* ATitle, const char* const (&ACaptions)[3],
                          std::array<TZtSpinEdit**, 3> AEdits, int ADecimals) {
    AGroup = new QGroupBox(ATitle, Panel);
    auto* Grid = new QGridLayout(AGroup);
    // The array holds the addresses of the form's edit pointers, so this loop fills the members
    // themselves; the handlers connected further down depend on that.
    for (int I = 0; I < 3; ++I) {
      *AEdits[I] = AddEdit(AGroup, ADecimals);
      Row(Grid, I, ACaptions[I], *AEdits[I], nullptr);
    }
    Column->addWidget(AGroup);
  };
  Triple(GravityGroup, "Centre of Gravity", {"X:", "Y:", "Z:"}, {&XEdit, &YEdit, &ZEdit}, 3);
  Triple(InertiaGroup, "Inertias", {"Ixx:", "Iyy:", "Izz:"}, {&IxxEdit, &IyyEdit, &IzzEdit}, 0);

  EstimateGroup = new QGroupBox("Estimate Ship Inertia", Panel);
  auto* EG = new QGridLayout(EstimateGroup);
  CxxEdit = AddEdit(EstimateGroup, 3);
  CyyEdit = AddEdit(EstimateGroup, 3);
  CzzEdit = AddEdit(EstimateGroup, 3);
  LengthEdit = AddEdit(EstimateGroup, 3);
  BreadthEdit = AddEdit(EstimateGroup, 3);
  // Starting values for the estimate. LoadStructure does not touch these three boxes, so
  // coefficients the user enters stay when another structure is chosen.
  CxxEdit->SetValue(0.33);
  CyyEdit->SetValue(0.22);
  CzzEdit->SetValue(0.22);
  Row(EG, 0, "Cxx:", CxxEdit, nullptr);
  Row(EG, 1, "Cyy:", CyyEdit, nullptr);
  Row(EG, 2, "Czz:", CzzEdit, nullptr);
  Row(EG, 3, "Length:", LengthEdit, nullptr);
  Row(EG, 4, "Breadth:", BreadthEdit, nullptr);
  EstimateButton = new QPushButton("Estimate Inertia", EstimateGroup);
  EG->addWidget(EstimateButton, 5, 0, 1, 3);
  Column->addWidget(EstimateGroup);
  Column->addStretch(1);
  Scroll->setWidget(Panel);
  Body->addWidget(Scroll);
  Outer->addLayout(Body, 1);
  StatusBar = new QStatusBar(this);
  Outer->addWidget(StatusBar);

  ContextMenu = new QMenu(this);
  FlipSelectedAction = ContextMenu->addAction("Flip Selected Normals");
  ToggleDiffractionAction = ContextMenu->addAction("Toggle Element Diffraction");
  ContextMenu->addSeparator();
  ContextAllStructuresAction = ContextMenu->addAction("Display All Structures");
  ContextAllStructuresAction->setCheckable(true);
  ContextMenu->addSeparator();
  DisplayNodesAction = ContextMenu->addAction("Display Nodes");
  DisplayElementsAction = ContextMenu->addAction("Display Elements");
  DisplayNormalsAction = ContextMenu->addAction("Display Normals");
  DisplayDiffractionAction = ContextMenu->addAction("Display Diffraction Elements");
  DisplaySymmetryAction = ContextMenu->addAction("Display Symmetrical Elements");
  DisplayWaterlineAction = ContextMenu->addAction("Display Waterline");
  DisplayCentreOfGravityAction = ContextMenu->addAction("Display Centre Of Gravity");
  const std::pair<QAction*, TAQWADrawOption> Displays[] = {
      {DisplayNodesAction, aqNodes},         {DisplayElementsAction, aqElements},
      {DisplayNormalsAction, aqNormals},     {DisplayDiffractionAction, aqDiffraction},
      {DisplaySymmetryAction, aqSymmetry},   {DisplayWaterlineAction, aqWaterline},
      {DisplayCentreOfGravityAction, aqCentreOfGravity}};
  // The new state is taken from the draw options and not from the action, whose check mark Qt has
  // already flipped by the time it reports the click. UpdateControls then sets the mark from the
  // options. The option is copied into the lambda because the loop variable is gone when the click
  // arrives.
  for (const auto& [Action, Option] : Displays) {
    Action->setCheckable(true);
    connect(Action, &QAction::triggered, this, [this, O = Option] { SetDrawOption(O, !DrawOption(O)); });
  }
  View->SetPopupMenu(ContextMenu);

  connect(OpenAction, &QAction::triggered, this, [this] { Open(); });
  connect(SaveAction, &QAction::triggered, this, [this] { Save(); });
  connect(CloseAction, &QAction::triggered, this, &QDialog::accept);
  // Select and Edit is the view's user mode, while the others move the camera.
  const std::pair<QAction*, TInteractionMode> Modes[] = {
      {ZoomAction, imZoom}, {PanAction, imPan}, {RotateAction, imRotateWorld}, {ZoomWindowAction, imZoomWindow}, {SelectAction, imUser}};
  for (const auto& [Action, Mode] : Modes)
    connect(Action, &QAction::triggered, this, [this, M = Mode] {
      View->SetInteractionMode(M);
      View->Render();
    });
  connect(ZoomInAction, &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(ZoomOutAction, &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(ZoomAllAction, &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(ZoomPreviousAction, &QAction::triggered, this, [this] { View->ZoomPrevious(); });
  connect(ZoomSelectionAction, &QAction::triggered, this, [this] { ZoomSelection(); });
  // As with the display options, the view holds the truth: the projection is switched from its
  // present value, and UpdateControls brings the check mark into line.
  connect(ProjectionAction, &QAction::triggered, this, [this] {
    View->SetProjection(View->Projection() == cmPerspective ? cmParallel : cmPerspective);
    UpdateControls();
  });
  connect(StationsAction, &QAction::triggered, this, [this] { View->ViewYZ(); });
  connect(WaterlinesAction, &QAction::triggered, this, [this] { View->ViewXY(); });
  connect(ButtocksAction, &QAction::triggered, this, [this] { View->ViewZX(); });
  // The toolbar and the context menu each have an action for this one flag. Both toggle the flag
  // itself, and UpdateControls sets both marks, so they cannot drift apart.
  connect(AllStructuresAction, &QAction::triggered, this, [this] { SetDrawAllStructures(!FDrawAllStructures); });
  connect(ContextAllStructuresAction, &QAction::triggered, this, [this] { SetDrawAllStructures(!FDrawAllStructures); });
  connect(DiffractionFromDraughtAction, &QAction::triggered, this, [this] { DiffractionFromDraught(); });
  connect(FlipAllNormalsAction, &QAction::triggered, this, [this] { FlipAllNormals(); });
  connect(FlipSelectedAction, &QAction::triggered, this, [this] { FlipSelectedNormals(); });
  connect(ToggleDiffractionAction, &QAction::triggered, this, [this] { ToggleElementDiffraction(); });
  connect(DisplacementButton, &QPushButton::clicked, this, [this] { DisplacementFromDraught(); });
  connect(DraughtButton, &QPushButton::clicked, this, [this] { DraughtFromDisplacement(); });
  connect(EstimateButton, &QPushButton::clicked, this, [this] { EstimateInertia(); });
  // Qt sends this signal for changes made by code too, including the clearing and filling of the
  // list, hence the test of FLoading. An index of -1 means that the list has no current item.
  connect(StructureList, &QComboBox::currentIndexChanged, this, [this](int Index) {
    if (!FLoading && Index >= 0) SetStructureIndex(Index);
  });
  // The clicked signal comes from the user and not from setChecked, so LoadStructure can fill this
  // box without a test of FLoading here. The same holds for the box below.
  connect(SymmetricalXBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FStructure == nullptr) return;
    FStructure->SetSymmetricalX(On);
    Redraw();
  });
  connect(SymmetricalYBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FStructure == nullptr) return;
    FStructure->SetSymmetricalY(On);
    Redraw();
  });
  // The box shows tonnes and the point mass holds a thousand times that: entering 12.5 stores
  // 12500. LoadStructure divides by the same 1000, so the two must be changed together.
  DisplacementEdit->OnChange = [this](QObject*) {
    if (FLoading || FStructure == nullptr) return;
    if (TAQWAPointMass* M = FStructure->PointMass()) M->FMassDensity = DisplacementEdit->Value() * 1000;
  };
  // Draught and centre of gravity share a handler because they are handed to the model in one
  // call.
  for (TZtSpinEdit* Edit : {DraughtEdit, XEdit, YEdit, ZEdit}) Edit->OnChange = [this](QObject*) { PositionChanged(); };
  // Pairs of box and field, so one handler body serves the three inertias. The values are stored
  // as entered, without scaling.
  const std::pair<TZtSpinEdit*, double TAQWAPointMass::*> Inertias[] = {
      {IxxEdit, &TAQWAPointMass::FIxx}, {IyyEdit, &TAQWAPointMass::FIyy}, {IzzEdit, &TAQWAPointMass::FIzz}};
  for (const auto& [Edit, Field] : Inertias)
    Edit->OnChange = [this, E = Edit, F = Field](QObject*) {
      if (FLoading || FStructure == nullptr) return;
      if (TAQWAPointMass* M = FStructure->PointMass()) M->*F = E->Value();
    };
}

void TAQWAForm::ConnectView() {
  View->SetBackColor(0x000000);
  View->SetLineColor(0xFFFFFF);
  View->SetProjection(cmPerspective);
  View->Camera().SetFieldOfView(35);
  View->Grid().SetGridSize(2.0);
  View->Grid().SetMajorFrequency(10);
  View->SetMiddleMouseAction(mbaPan);
  View->SetInteractionMode(imRotateWorld);
  // The other structures are drawn first, in the mirror colour and with the no-colour option added
  // to a copy of the draw options. The current structure follows with the options as they stand.
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
    if (FModel == nullptr) return;
    if (FDrawAllStructures) {
      G.SetLineColor(AQWAMirrorColor);
      for (int I = 0; I < FModel->Structures().Count(); ++I) {
        TAQWAStructure* S = FModel->Structures().GetStructure(I);
        if (S != FStructure) S->Draw(G, FDrawOptions + TAQWADrawOptions{aqNoColor});
      }
    }
    if (FStructure != nullptr) FStructure->Draw(G, FDrawOptions);
  };
  // With all structures shown, a click that picks another structure makes that one current and
  // ends there. Otherwise the click goes to the current structure: a hit changes its selection,
  // and a miss asks the view to start a selection rectangle, which ends in OnSelectRect.
  View->OnSelectPoint = [this](IGraphics& G, int X, int Y, TShiftState Shift, TSelectAction& Action) {
    if (FModel == nullptr) return;
    if (FDrawAllStructures) {
      TAQWAStructure* Picked = FStructure;
      if (FModel->SelectByPoint({X, Y}, G, Shift, Picked) && Picked != FStructure) {
        SetStructure(Picked);
        Action = saDoNothing;
        return;
      }
    }
    if (FStructure == nullptr) return;
    if (FStructure->SelectByPoint({X, Y}, G, Shift)) {
      Redraw();
      Action = saDoNothing;
    } else {
      Action = saDragRectangle;
    }
  };
  View->OnSelectRect = [this](IGraphics& G, const TRect& Rect, TShiftState Shift, TSelectAction& Action) {
    if (FStructure == nullptr) return;
    FStructure->SelectByRegion(Rect, G, Shift);
    Redraw();
    // When the rectangle leaves something selected, the view is asked for the context menu, where
    // the selected normals can be flipped or the elements toggled. Otherwise nothing follows.
    Action = FStructure->SelectionCount() > 0 ? saShowContextMenu : saDoNothing;
  };
}

// Clearing the list and adding the first item both change its current index, which would switch
// structures halfway through without FLoading. Afterwards the list stands on its first item, so
// the caller must set the index it wants. With fewer than two structures there is nothing to
// choose and the list is hidden.
void TAQWAForm::FillStructureList() {
  FLoading = true;
  StructureList->clear();
  for (int I = 0; I < FModel->Structures().Count(); ++I)
    StructureList->addItem(QString::fromStdString(Format("Structure:%d", FModel->Structures().GetStructure(I)->Id())));
  StructureList->setVisible(FModel->Structures().Count() >= 2);
  FLoading = false;
}

// Keeps a pointer to the model, which must therefore outlive its use by the form. The current
// structure is dropped first, since after a reload the old pointer may refer to a structure that
// no longer exists. A model without structures leaves it null, and UpdateControls then disables
// the edit groups.
void TAQWAForm::LoadModel(TAQWAModel& AModel) {
  FModel = &AModel;
  FStructure = nullptr;
  FillStructureList();
  if (FModel->Structures().Count() > 0) {
    // A file with fewer structures than before shows its last one.
    FStructureIndex = std::clamp(FStructureIndex, 0, FModel->Structures().Count() - 1);
    LoadStructure(*FModel->Structures().GetStructure(FStructureIndex));
    FLoading = true;
    StructureList->setCurrentIndex(FStructureIndex);
    FLoading = false;
  }
  UpdateControls();
  View->Render();
  View->ZoomAll();
}

// Makes the structure current and fills the boxes from it. The selection is cleared across the
// model first, so none is left behind on a structure that is no longer current. Callers set
// FStructureIndex and the list themselves.
void TAQWAForm::LoadStructure(TAQWAStructure& AStructure) {
  if (FModel != nullptr) FModel->SelectNone();
  FStructure = &AStructure;
  TAQWAPointMass* M = AStructure.PointMass();
  // The edits need a point mass to write to, so a structure without one gets one here. This
  // changes the model even when the user edits nothing.
  if (M == nullptr) M = AStructure.AddPointMass();
  FLoading = true;
  SymmetricalXBox->setChecked(AStructure.SymmetricalX());
  SymmetricalYBox->setChecked(AStructure.SymmetricalY());
  DisplacementEdit->SetValue(M->FMassDensity / 1000);
  DraughtEdit->SetValue(AStructure.Draught());
  const TMVector P = M->Position();
  XEdit->SetValue(P.X);
  YEdit->SetValue(P.Y);
  ZEdit->SetValue(P.Z);
  IxxEdit->SetValue(M->FIxx);
  IyyEdit->SetValue(M->FIyy);
  IzzEdit->SetValue(M->FIzz);
  // Length and breadth are suggestions taken from the bounding box for the inertia estimate. They
  // are not stored in the structure, and changes the user makes to them are lost at the next load.
  // An unassigned box has no extent to offer and gives zeros.
  const TMaxMin Box = AStructure.Size();
  LengthEdit->SetValue(Box.Unassigned() ? 0.0 : Box.Length());
  BreadthEdit->SetValue(Box.Unassigned() ? 0.0 : Box.Width());
  FLoading = false;
  UpdateControls();
}

// The way in for a structure picked in the view. A pointer that is not in the model's list is
// ignored, which keeps FStructure and FStructureIndex in step.
void TAQWAForm::SetStructure(TAQWAStructure* Value) {
  if (Value == FStructure || Value == nullptr || FModel == nullptr) return;
  const int Index = FModel->Structures().IndexOf(Value);
  if (Index < 0) return;
  FStructureIndex = Index;
  LoadStructure(*Value);
  // The list follows the structure here, so its signal must not start a second switch.
  FLoading = true;
  StructureList->setCurrentIndex(Index);
  FLoading = false;
  Redraw();
}

void TAQWAForm::SetStructureIndex(int Value) {
  if (FModel == nullptr || FModel->Structures().Count() == 0) return;
  Value = std::clamp(Value, 0, FModel->Structures().Count() - 1);
  // An equal index is not enough to skip the work: while no structure is loaded, the index may be
  // left over from an earlier model.
  if (Value == FStructureIndex && FStructure != nullptr) return;
  FStructureIndex = Value;
  LoadStructure(*FModel->Structures().GetStructure(Value));
  FLoading = true;
  StructureList->setCurrentIndex(Value);
  FLoading = false;
  Redraw();
}

void TAQWAForm::SetDrawOption(TAQWADrawOption AOption, bool Value) {
  if (FDrawOptions.Contains(AOption) == Value) return;
  FDrawOptions.Set(AOption, Value);
  UpdateControls();
  Redraw();
}

// A selection made in one display mode is not carried over into the other, so it is cleared across
// the model.
void TAQWAForm::SetDrawAllStructures(bool Value) {
  FDrawAllStructures = Value;
  if (FModel != nullptr) FModel->SelectNone();
  UpdateControls();
  Redraw();
}

// The visibility of the Open action is itself the stored setting; there is no separate flag.
bool TAQWAForm::AllowOpen() const { return OpenAction->isVisible(); }

void TAQWAForm::SetAllowOpen(bool Value) { OpenAction->setVisible(Value); }

// All four values are passed on whichever box was changed, so the boxes must already hold the
// current structure's values. While LoadStructure is still filling them they are a mixture of old
// and new, and FLoading keeps that mixture out of the model.
void TAQWAForm::PositionChanged() {
  if (FLoading || FStructure == nullptr) return;
  AQWASetCentreOfGravity(*FStructure, {XEdit->Value(), YEdit->Value(), ZEdit->Value()}, DraughtEdit->Value());
  Redraw();
}

void TAQWAForm::DisplacementFromDraught() {
  if (FStructure == nullptr) return;
  const double Displacement = AQWADisplacementFromDraught(*FStructure);
  // Under FLoading the calculated value is shown without running the box's handler, which would
  // treat it as an entry by the user.
  FLoading = true;
  DisplacementEdit->SetValue(Displacement);
  FLoading = false;
}

void TAQWAForm::DraughtFromDisplacement() {
  if (FStructure == nullptr) return;
  const double Draught = AQWADraughtFromDisplacement(*FStructure);
  // Without FLoading, setting the draught would run PositionChanged and send the centre of gravity
  // back to the model as well.
  FLoading = true;
  DraughtEdit->SetValue(Draught);
  FLoading = false;
  Redraw();
}

void TAQWAForm::EstimateInertia() {
  if (FStructure == nullptr) return;
  TAQWAPointMass* M = FStructure->PointMass();
  if (M == nullptr) return;
  // The coefficients are held as the boxes hold them, in single precision.
  if (!AQWAEstimateInertia(*M, LengthEdit->Value(), BreadthEdit->Value(), static_cast<float>(CxxEdit->Value()),
                           static_cast<float>(CyyEdit->Value()), static_cast<float>(CzzEdit->Value())))
    return;
  FLoading = true;
  IxxEdit->SetValue(M->FIxx);
  IyyEdit->SetValue(M->FIyy);
  IzzEdit->SetValue(M->FIzz);
  FLoading = false;
}

// Uses the draught held by the structure, not the text in the box.
void TAQWAForm::DiffractionFromDraught() {
  if (FStructure == nullptr) return;
  FStructure->SetDiffractionElementsDraught(FStructure->Draught());
  Redraw();
}

void TAQWAForm::FlipAllNormals() {
  if (FStructure == nullptr) return;
  FStructure->ToggleNormalDirection();
  Redraw();
}

void TAQWAForm::FlipSelectedNormals() {
  if (FStructure == nullptr) return;
  FStructure->ToggleSelectedNormalDirection();
  Redraw();
}

void TAQWAForm::ToggleElementDiffraction() {
  if (FStructure == nullptr) return;
  FStructure->ToggleSelectedDiffractionElement();
  Redraw();
}

// Without a selection there is no extent to zoom to, so the view stays as it is.
void TAQWAForm::ZoomSelection() {
  if (FStructure == nullptr || FStructure->SelectionCount() == 0) return;
  View->ZoomBoundBox(FStructure->SelectionSize());
}

// Loads into the caller's own model object, so the caller sees the new content too. An empty list
// of names means that no file was chosen, and the model is left alone.
void TAQWAForm::Open() {
  if (FModel == nullptr) return;
  const std::vector<std::string> Names = PlatformServices().OpenFileDialog(AqwaDeckDialog("Open AQWA Deck File"));
  if (Names.empty()) return;
  try {
    FModel->LoadFromFile(Names.front());
  } catch (const Exception& E) {
    MessageDlg(E.Message(), mtError, mbOKOnly);
  }
  // Done after a failed load as well, because the load may already have changed the structures,
  // and the form's pointer and list must be taken again from what the model now holds.
  LoadModel(*FModel);
}

void TAQWAForm::Save() {
  if (FModel == nullptr) return;
  std::string Name;
  if (!PlatformServices().SaveFileDialog(AqwaDeckDialog("Save AQWA Deck File"), Name) || Name.empty()) return;
  try {
    FModel->SaveToFile(Name);
    // Reached when SaveToFile has not thrown, so the name in the status bar stands for a completed
    // save.
    StatusBar->showMessage(QString::fromStdString(Name));
  } catch (const Exception& E) {
    MessageDlg(E.Message(), mtError, mbOKOnly);
  }
}

// The controls come first because their enabled state depends on the selection, which many callers
// have just changed.
void TAQWAForm::Redraw() {
  UpdateControls();
  View->Render();
}

// Can be called from the handlers of the same actions, because setChecked does not send the
// triggered signal they listen to. It reads the view's projection, so the view must exist.
void TAQWAForm::UpdateControls() {
  const bool Loaded = FStructure != nullptr;
  for (QGroupBox* G : {SymmetryGroup, DisplacementGroup, GravityGroup, InertiaGroup, EstimateGroup}) G->setEnabled(Loaded);
  const std::pair<QAction*, TAQWADrawOption> Displays[] = {
      {DisplayNodesAction, aqNodes},         {DisplayElementsAction, aqElements},
      {DisplayNormalsAction, aqNormals},     {DisplayDiffractionAction, aqDiffraction},
      {DisplaySymmetryAction, aqSymmetry},   {DisplayWaterlineAction, aqWaterline},
      {DisplayCentreOfGravityAction, aqCentreOfGravity}};
  for (const auto& [Action, Option] : Displays) Action->setChecked(FDrawOptions.Contains(Option));
  AllStructuresAction->setChecked(FDrawAllStructures);
  ContextAllStructuresAction->setChecked(FDrawAllStructures);
  ProjectionAction->setChecked(View->Projection() == cmPerspective);
  // Loaded is tested first, which keeps the null structure from being asked for its selection.
  const bool Selection = Loaded && FStructure->SelectionCount() > 0;
  ZoomSelectionAction->setEnabled(Selection);
  FlipSelectedAction->setEnabled(Selection);
  ToggleDiffractionAction->setEnabled(Selection);
}

// Installs the function that shows this dialog for a model, so that code calling the hook needs no
// knowledge of the form. Until this has run, the hook does not lead here.
void RegisterAQWAForm() {
  AQWAFormHook() = [](TAQWAModel& AModel) {
    TAQWAForm Form;
    Form.LoadModel(AModel);
    // Hides Open, so the user cannot replace the content of the caller's model from here. The
    // dialog is modal and lives on the stack, so the model has to last no longer than this call.
    Form.SetAllowOpen(false);
    Form.exec();
  };
}

} // namespace hulvane
