/*
 * Builds and runs the panels for a revolved surface and for the operation that creates one. State
 * flows into the widgets through UpdateFrame, and user edits flow back through lambdas that call
 * setters on the entity or creator. FUpdating keeps the two directions apart: it is set while
 * widgets are filled, so that signals raised by the filling are not taken for edits. Both panels
 * share TRevolutionSweepGroups, which has its own flag and shows degrees while its callers deal in
 * radians. Each panel constructor calls UpdateFrame last, because the widgets must exist by then.
 */
#include "entities/surfaces/ui/RevolutionSurfaceFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <numbers>

#include "controls/ui/ZtSpin.h"
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Indexed by option value, not by position on screen, so the entries must follow the order of the
// enum. RevAxisCaptions[soXAxis] has to be the X text even though X is shown first; moving an
// entry would put a wrong caption on a button.
constexpr const char* RevAxisCaptions[] = {"Principle Z Axis", "Principle X Axis", "Principle Y Axis",
                                           "Curve End Points", "Two Points:"};
// The buttons are shown X, Y, Z, end points, two points.
constexpr TGeoRevolutionOptions RevAxisShownOrder[] = {soXAxis, soYAxis, soZAxis, soEndPoints, soPoints};

// Both kinds of edit step by 1, but the precision is set for the floating kind only. AParent
// becomes the Qt parent and so takes care of deleting the edit.
TZtSpinEdit* RevFrameSpin(QWidget* AParent, const char* AName, bool AInteger, double AMin, double AMax) {
  auto* Edit = new TZtSpinEdit(AParent);
  Edit->setObjectName(AName);
  Edit->SetSpinType(AInteger ? spInteger : spFloat);
  Edit->SetMinValue(AMin);
  Edit->SetMaxValue(AMax);
  Edit->SetIncrement(1);
  if (!AInteger) Edit->SetPrecision(1);
  return Edit;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TRevolutionSweepGroups

TRevolutionSweepGroups::TRevolutionSweepGroups(QWidget* AParent) : QWidget(AParent) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  SweepGroup = new QGroupBox("Revolution Sweep Angle", this);
  auto* SweepLayout = new QGridLayout(SweepGroup);
  SweepBox = new QCheckBox("Specify Sweep Angle:", SweepGroup);
  SweepBox->setObjectName("SweepBox");
  // The limits are in degrees and the sign is allowed, so -90 can be entered as well as 90.
  AngleEdit = RevFrameSpin(SweepGroup, "AngleEdit", false, -360, 360);
  SweepLayout->addWidget(SweepBox, 0, 0, 1, 2);
  SweepLayout->addWidget(new QLabel("Angle:", SweepGroup), 1, 0);
  SweepLayout->addWidget(AngleEdit, 1, 1);
  Layout->addWidget(SweepGroup);
  SegmentGroup = new QGroupBox("Segmentation", this);
  auto* SegmentLayout = new QGridLayout(SegmentGroup);
  SegmentsEdit = RevFrameSpin(SegmentGroup, "SegmentsEdit", true, 2, 360);
  SegmentLayout->addWidget(new QLabel("Segments:", SegmentGroup), 0, 0);
  SegmentLayout->addWidget(SegmentsEdit, 0, 1);
  Layout->addWidget(SegmentGroup);
  connect(SweepBox, &QCheckBox::toggled, this, [this](bool On) {
    // The edit follows the box even while SetValues runs; only the report is held back. The box
    // means the opposite of the setting: ticking it reports OnFullRevolution(false).
    AngleEdit->setEnabled(On);
    if (!FUpdating && OnFullRevolution) OnFullRevolution(!On);
  });
  AngleEdit->OnChange = [this](QObject*) {
    // Degrees become radians here: 90 / 180 * pi is about 1.571. The callback is tested because it
    // stays empty until a panel assigns it.
    if (!FUpdating && OnAngle) OnAngle(AngleEdit->Value() / 180 * std::numbers::pi);
  };
  SegmentsEdit->OnChange = [this](QObject*) {
    if (!FUpdating && OnSegments) OnSegments(SegmentsEdit->ValueI());
  };
}

// Loads the settings without reporting them back, since the handlers set up in the constructor see
// FUpdating and stay silent. The angle arrives in radians, so pi / 2 is shown as 90. Without
// segments the group is hidden, yet its value is still loaded.
void TRevolutionSweepGroups::SetValues(const TRevolutionSettings& ASettings, bool AHasSegments) {
  FUpdating = true;
  SweepBox->setChecked(!ASettings.FullRevolution);
  // Needed besides the toggled handler, which runs only when the box changes. A new box is
  // unticked, so loading a full revolution first toggles nothing, and without this line the angle
  // edit would stay enabled.
  AngleEdit->setEnabled(!ASettings.FullRevolution);
  AngleEdit->SetValue(ASettings.Angle / std::numbers::pi * 180);
  SegmentGroup->setVisible(AHasSegments);
  SegmentsEdit->SetValueI(ASettings.Segments);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TRevolutionSurfaceFrame

TRevolutionSurfaceFrame::TRevolutionSurfaceFrame(TGeoRevolutionSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("RevolutionSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Revolved Surface");
  NameGroup = new TSurfaceNameGroup(this, true);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  CurveGroup = new QGroupBox("Curve", this);
  auto* CurveLayout = new QHBoxLayout(CurveGroup);
  CurveBox = new QComboBox(CurveGroup);
  CurveBox->setObjectName("CurveBox");
  CurveLayout->addWidget(new QLabel("Curve:", CurveGroup));
  CurveLayout->addWidget(CurveBox, 1);
  Layout->addWidget(CurveGroup);

  AxisGroup = new QGroupBox("Rotation Axis", this);
  auto* AxisLayout = new QVBoxLayout(AxisGroup);
  for (TGeoRevolutionOptions Option : RevAxisShownOrder) {
    // Stored by option value, so a lookup such as AxisButtons[FEntity->Options()] works whatever
    // the order on screen. The common parent AxisGroup makes the buttons exclude each other.
    AxisButtons[Option] = new QRadioButton(RevAxisCaptions[Option], AxisGroup);
    AxisLayout->addWidget(AxisButtons[Option]);
    connect(AxisButtons[Option], &QRadioButton::toggled, this, [this, Option](bool On) {
      // One choice toggles two buttons, the old one off and the new one on. Testing On lets just
      // the new option reach the entity.
      if (On && !FUpdating && FEntity != nullptr) FEntity->SetOptions(Option);
    });
  }
  PointGrid = new QTableWidget(2, 3, AxisGroup);
  PointGrid->setObjectName("PointGrid");
  PointGrid->setHorizontalHeaderLabels({"X", "Y", "Z"});
  PointGrid->setVerticalHeaderLabels({"1", "2"});
  PointGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  PointGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  PointGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PointGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Exactly the two rows: the grid never scrolls.
  PointGrid->setFixedHeight(PointGrid->horizontalHeader()->sizeHint().height() +
                            2 * PointGrid->verticalHeader()->defaultSectionSize() + 2 * PointGrid->frameWidth());
  AxisLayout->addWidget(PointGrid);
  Layout->addWidget(AxisGroup);

  Sweep = new TRevolutionSweepGroups(this);
  Layout->addWidget(Sweep);
  ViewGroup = new TSurfaceViewGroup(this);
  ViewGroup->Bind(FEntity);
  Layout->addWidget(ViewGroup);
  Layout->addStretch();

  // Qt sends textActivated for a user's choice only, so refilling the box in UpdateFrame does not
  // come back through here.
  connect(CurveBox, &QComboBox::textActivated, this, [this](const QString& Name) {
    if (FUpdating || FEntity == nullptr || FEntity->Owner() == nullptr) return;
    // Comes before the curve is replaced, so that an undo record taken here still sees the old
    // one.
    FEntity->ModifyUndo();
    FEntity->Curve().SetGeometry(FEntity->Owner()->GetObjectByName(Name.toStdString()));
    FEntity->Redraw();
    // Reads everything back, including HasSegments, which decides whether the segment group is
    // visible for the new curve.
    UpdateFrame();
  });
  connect(PointGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    if (FUpdating || FEntity == nullptr || Item == nullptr) return;
    bool Ok = false;
    const double Value = Item->text().toDouble(&Ok);
    if (Ok) FEntity->SetAxisCoordinate(Item->row(), Item->column(), Value);
    // Runs for bad input too: after "abc" the entity is unchanged and the cell goes back to the
    // stored value. It replaces the items of the grid, Item among them, so Item must not be used
    // after this call.
    FillPoints();
  });
  // While the entity is edited, the selected rows are the selected axis points.
  connect(PointGrid, &QTableWidget::itemSelectionChanged, this, [this] {
    if (FUpdating || FEntity == nullptr) return;
    // Starts with both rows off, so an empty selection deselects both points. One cell is enough
    // to select its row: marking X and Z in the row headed 1 gives two ranges but the result
    // {true, false}.
    std::array<bool, 2> Rows{false, false};
    for (const QTableWidgetSelectionRange& Range : PointGrid->selectedRanges())
      for (int Row = Range.topRow(); Row <= Range.bottomRow(); ++Row)
        if (Row >= 0 && Row < 2) Rows[Row] = true;
    FEntity->SelectAxisPoints(Rows);
  });
  Sweep->OnFullRevolution = [this](bool AFull) {
    if (FEntity != nullptr) FEntity->SetFullRevolution(AFull);
    // Unlike the angle and segment callbacks, this one reloads the panel, so the widgets show what
    // the entity holds after the switch.
    UpdateFrame();
  };
  Sweep->OnAngle = [this](double A) {
    if (FEntity != nullptr) FEntity->SetAngle(A);
  };
  Sweep->OnSegments = [this](int N) {
    if (FEntity != nullptr) FEntity->SetSegments(N);
  };
  // The hook captures this panel, so it must not outlive it; the destructor clears it.
  if (FEntity != nullptr) FEntity->OnPointsDragged = [this] { UpdatePoints(); };
  UpdateFrame();
}

TRevolutionSurfaceFrame::~TRevolutionSurfaceFrame() {
  // The pointer is null after ReleaseObject, and then the entity must not be touched. Otherwise
  // the hook is removed first, so that a later drag cannot call into a destroyed panel.
  if (FEntity != nullptr) {
    FEntity->OnPointsDragged = nullptr;
    FEntity->FrameDestroyed(this);
  }
}

void TRevolutionSurfaceFrame::ReleaseObject() {
  // The entity's base is letting go: the entity's own members (its drag hook among them) are
  // destroyed already, so the frame only forgets it; the hook is never called again.
  FEntity = nullptr;
  // The groups keep their own copies of the pointer; clearing FEntity alone would leave them aimed
  // at an entity that is going away.
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

// Rewrites the six cells from the two axis points. Setting an item raises itemChanged, whose
// handler ends in FillPoints again, so without the flag the two would call each other without end.
void TRevolutionSurfaceFrame::FillPoints() {
  if (FEntity == nullptr) return;
  // The old value is restored instead of simply cleared: UpdateFrame calls this with the flag
  // already set and still has other groups to fill, while the cell handler calls it with the flag
  // clear.
  const bool Was = FUpdating;
  FUpdating = true;
  for (int Row = 0; Row < 2; ++Row) {
    const TMVector& P = FEntity->AxisPoint(Row);
    const double C[3] = {P.X, P.Y, P.Z};
    for (int Col = 0; Col < 3; ++Col) {
      // Always three decimals, so 2.5 is shown as 2.500. The rounding is for display; a typed
      // value is passed to the entity as it was parsed.
      auto* Item = new QTableWidgetItem(QString::number(C[Col], 'f', 3));
      Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The grid takes ownership of the new item and deletes the one it replaces.
      PointGrid->setItem(Row, Col, Item);
    }
  }
  FUpdating = Was;
}

// Answers a drag of the axis points with a small refresh: the axis button and the grid change,
// while the curve list and the other groups are left alone. The flag stops the button from calling
// SetOptions on the entity in the middle of the drag.
void TRevolutionSurfaceFrame::UpdatePoints() {
  FUpdating = true;
  AxisButtons[soPoints]->setChecked(true);
  FUpdating = false;
  FillPoints();
}

void TRevolutionSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  CurveBox->clear();
  for (const std::string& Name : ReferencedCurveNames(FEntity->Owner(), FEntity, gsHasPolyline))
    CurveBox->addItem(QString::fromStdString(Name));
  if (TGeometry* Curve = FEntity->Curve().Geometry(); Curve != nullptr) {
    // A curve without a name is labelled by its kind: an EntityName of "Spline" would give
    // "Unnamed Spline".
    const std::string Shown = Curve->GetName().empty() ? "Unnamed " + Curve->EntityName() : Curve->GetName();
    // The list of names need not contain the curve in use, so it is added when the search returns
    // -1. Otherwise the box could not show what the entity refers to.
    if (CurveBox->findText(QString::fromStdString(Shown)) < 0) CurveBox->addItem(QString::fromStdString(Shown));
    CurveBox->setCurrentIndex(CurveBox->findText(QString::fromStdString(Shown)));
  } else {
    // An empty box makes its first added item current, so without this line a surface with no
    // curve would appear to use the first name in the list.
    CurveBox->setCurrentIndex(-1);
  }
  AxisButtons[FEntity->Options()]->setChecked(true);
  FillPoints();
  // Filled under the flag of the sweep groups, because their handlers do not look at the one in
  // this panel.
  Sweep->SetValues(FEntity->Settings(), FEntity->HasSegments());
  ViewGroup->UpdateGroup();
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateRevolutionSurfaceFrame

TCreateRevolutionSurfaceFrame::TCreateRevolutionSurfaceFrame(TGeoCreateRevolutionSurface* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateRevolutionSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Revolved Surface");
  CurvesGroup = new QGroupBox("Curves", this);
  auto* CurvesLayout = new QHBoxLayout(CurvesGroup);
  PickButton = NewPickButton(CurvesGroup, "PickButton", "Pick the curve in the view");
  CurveBox = new QComboBox(CurvesGroup);
  CurveBox->setObjectName("CurveBox");
  CurvesLayout->addWidget(new QLabel("Curve:", CurvesGroup));
  CurvesLayout->addWidget(PickButton);
  CurvesLayout->addWidget(CurveBox, 1);
  Layout->addWidget(CurvesGroup);

  AxisGroup = new QGroupBox("Rotation Axis", this);
  auto* AxisLayout = new QVBoxLayout(AxisGroup);
  for (TGeoRevolutionOptions Option : RevAxisShownOrder) {
    // No button is made for this option, so code that indexes AxisButtons in this class must leave
    // soPoints out, as UpdateFrame does.
    if (Option == soPoints) continue;
    AxisButtons[Option] = new QRadioButton(RevAxisCaptions[Option], AxisGroup);
    AxisLayout->addWidget(AxisButtons[Option]);
    connect(AxisButtons[Option], &QRadioButton::toggled, this, [this, Option](bool On) {
      if (On && !FUpdating && FCreator != nullptr) FCreator->SetOptions(Option);
    });
  }
  auto* Note = new QLabel("(Create Referenced Surface for more axis options)", AxisGroup);
  Note->setWordWrap(true);
  AxisLayout->addWidget(Note);
  Layout->addWidget(AxisGroup);

  Sweep = new TRevolutionSweepGroups(this);
  Layout->addWidget(Sweep);

  // Sets the three button pointers by reference, so it has to come before the connects that use
  // them.
  CreateGroup = AddCreateOptionsGroup(this, Layout, DynamicButton, StaticButton, CancelButton);
  Layout->addStretch();

  connect(PickButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve1();
  });
  connect(CurveBox, &QComboBox::activated, this, [this](int Row) {
    // The choice travels as a row number, not as a name as in the edit panel, so the rows must not
    // be sorted or filtered inside the box.
    if (!FUpdating && FCreator != nullptr) ChooseCandidateCurve(*FCreator, 1, Row);
  });
  Sweep->OnFullRevolution = [this](bool AFull) {
    if (FCreator != nullptr) FCreator->SetFullRevolution(AFull);
  };
  Sweep->OnAngle = [this](double A) {
    if (FCreator != nullptr) FCreator->SetAngle(A);
  };
  Sweep->OnSegments = [this](int N) {
    if (FCreator != nullptr) FCreator->SetSegments(N);
  };
  connect(DynamicButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDynamicSurface();
  });
  connect(StaticButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateStaticSurface();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->ResetOperation(dfrFinish);
  });
  UpdateFrame();
}

TCreateRevolutionSurfaceFrame::~TCreateRevolutionSurfaceFrame() {
  // Once the creator has called ReleaseObject the pointer is null, and there is nobody left to
  // notify.
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateRevolutionSurfaceFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  // During a pick the panel is locked and its contents stay as they were; the first call after the
  // pick unlocks and reloads it. Qt keeps a child that was disabled by itself disabled when its
  // parent is enabled again, so the angle edit stays off for a full revolution.
  const bool Picking = FCreator->SelectActive();
  // The casts give the braced list a single element type, which it needs because the group
  // pointers are of different classes.
  for (QWidget* G : {static_cast<QWidget*>(CurvesGroup), static_cast<QWidget*>(AxisGroup),
                     static_cast<QWidget*>(Sweep), static_cast<QWidget*>(CreateGroup)})
    G->setEnabled(!Picking);
  if (Picking) return;
  FUpdating = true;
  FillCandidateBox(CurveBox, TwoCurveCandidates(*FCreator, 1), FCreator->Curve1());
  DynamicButton->setEnabled(true);
  StaticButton->setEnabled(true);
  const TGeoRevolutionOptions Option = FCreator->Settings().Options;
  // With soPoints the buttons simply keep the state they had.
  if (Option != soPoints) AxisButtons[Option]->setChecked(true);
  Sweep->SetValues(FCreator->Settings(), FCreator->HasSegments());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------

void RegisterRevolutionSurfaceFrames() {
  // The name is the key under which the panel is registered. The dynamic_cast gives null for an
  // object of another class, and the panel is then built with no entity, which is why its code
  // tests FEntity. AOwner must have been a QWidget* when it was turned into void*, since the cast
  // back cannot adjust the address.
  RegisterEditFrameFactory("TRevolutionSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TRevolutionSurfaceFrame(dynamic_cast<TGeoRevolutionSurface*>(&AObject),
                                                                static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateRevolutionSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateRevolutionSurfaceFrame(
                                 dynamic_cast<TGeoCreateRevolutionSurface*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
