/*
 * Builds the Qt side panels for ruled, lofted and extruded surfaces, both for finished entities
 * and for the creators that make them. A factory makes each frame, whose constructor lays out the
 * widgets, connects them and ends with UpdateFrame. From then on a user's change goes through a
 * handler into the entity or creator, and UpdateFrame carries the state back into the widgets. The
 * FUpdating flags keep that refresh from being taken for user input. The frames hold a raw pointer
 * to their object: handlers test it for null, and the destructor reports to the object only while
 * the pointer is still set.
 */
#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numbers>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The limits are set before any caller writes a value, so the first refresh already meets the
// right type and range. The caller's AParent owns the edit through Qt's parent and child rule.
TZtSpinEdit* RefFrameSpin(QWidget* AParent, const char* AName, bool AInteger, double AMin, double AMax, double AStep) {
  auto* Edit = new TZtSpinEdit(AParent);
  Edit->setObjectName(AName);
  Edit->SetSpinType(AInteger ? spInteger : spFloat);
  Edit->SetMinValue(AMin);
  Edit->SetMaxValue(AMax);
  Edit->SetIncrement(AStep);
  // Only float edits get a precision, here 2; integer edits keep the default of the control.
  if (!AInteger) Edit->SetPrecision(2);
  return Edit;
}

// Fills the box with the items, choosing ACurrent (none chosen when it is not among them).
void RefFrameFill(QComboBox* ABox, const std::vector<std::string>& AItems, const std::string& ACurrent) {
  // The box is emptied and refilled on each call, so row numbers from before the call no longer
  // hold.
  ABox->clear();
  for (const std::string& Item : AItems) ABox->addItem(QString::fromStdString(Item));
  // MatchFixedString compares without regard to case, and findText gives -1 when nothing matches,
  // which setCurrentIndex takes as no choice.
  ABox->setCurrentIndex(ABox->findText(QString::fromStdString(ACurrent), Qt::MatchFixedString));
}

// The model keeps angles in radians while the edits show degrees. For example pi / 6 gives 1 / 6 *
// 180 = 30 here, and DegreesToRadians turns 30 back into about 0.5236.
double RadiansToDegrees(double A) { return A / std::numbers::pi * 180; }
double DegreesToRadians(double A) { return A / 180 * std::numbers::pi; }

// A reference may have no geometry; it then gives an empty name instead of following a null
// pointer.
std::string RefFrameCurveName(TGeometryReference& AReference) {
  TGeometry* G = AReference.Geometry();
  return G != nullptr ? G->GetName() : std::string();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared groups

TSurfaceNameGroup::TSurfaceNameGroup(QWidget* AParent, bool APlainName)
    : QGroupBox("Name and Color", AParent), FPlainName(APlainName) {
  // Sets ZtEdit1 and ZtColorPanel1, so it has to run before the handlers below are attached to
  // them.
  FillNameColorGroup(this, ZtEdit1, ZtColorPanel1);
  // The entity is handed over as a lambda, read at the time of each call. It therefore follows
  // later Bind calls, and it answers null during UpdateGroup, so that a refresh does not write
  // back to the entity.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this] { return FUpdating ? nullptr : FEntity; });
  // A plain name is set as typed, with its own undo step.
  if (FPlainName)
    ZtEdit1->OnChange = [this](TZtEdit*) {
      // This handler is assigned after ConnectNameColorGroup, so it is the one that stays in
      // OnChange. The undo step is taken before SetName, because it has to hold the old name.
      if (FUpdating || FEntity == nullptr) return;
      FEntity->ModifyUndo();
      FEntity->SetName(ZtEdit1->text().toStdString());
    };
}

// Copies the name and colour of the bound entity into the widgets. With no entity bound the
// widgets keep what they last showed.
void TSurfaceNameGroup::UpdateGroup() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // The text is written only when it differs, so a refresh that arrives while the user is typing
  // leaves the edit alone.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  FUpdating = false;
}

// The boxes listen to clicked, which Qt sends for user action but not for setChecked, so
// UpdateGroup can set them without running these handlers. The FUpdating tests are a second guard.
TSurfaceViewGroup::TSurfaceViewGroup(QWidget* AParent) : QGroupBox("View Options", AParent) {
  // The addresses of the four box members are passed in to be filled, so the connections must come
  // after this call.
  ContoursButton = FillViewOptionsGroup(
      this, {{"Contours", &ContoursBox}, {"Surfaces", &SurfacesBox}, {"Outline", &OutlineBox}, {"Mirrored", &MirroredBox}});

  connect(ContoursButton, &QPushButton::clicked, this, [this] {
    // The lambda reads FEntity when it is called, so a Bind made while the setup is running is
    // noticed. The group is refreshed only when the setup reports true.
    if (RunContourSetup([this] { return FEntity; }, ContoursBox)) UpdateGroup();
  });
  connect(ContoursBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    SwitchContours(FEntity, On);
    // The refresh is needed because the Outline box is enabled or disabled according to the
    // contour state just changed.
    UpdateGroup();
  });
  connect(SurfacesBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetDrawParameters(On);
    // Switching the surfaces also changes whether the Outline box is enabled, so the whole group
    // is read again.
    UpdateGroup();
  });
  connect(OutlineBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetDrawOutline(On);
    UpdateGroup();
  });
  connect(MirroredBox, &QCheckBox::clicked, this, [this](bool On) {
    // No refresh follows, since no other box in UpdateGroup depends on the mirrored state.
    if (!FUpdating && FEntity != nullptr) FEntity->SetMirrored(On);
  });
}

void TSurfaceViewGroup::UpdateGroup() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ContoursBox->setChecked(FEntity->DrawContours());
  SurfacesBox->setChecked(FEntity->DrawParameters());
  // The box shows as checked when the outline is switched on or when GetCanDrawOutline holds, so a
  // tick does not by itself mean that DrawOutline is set.
  OutlineBox->setChecked(FEntity->DrawOutline() || FEntity->GetCanDrawOutline());
  // The outline can be switched only with contours on and surfaces off. With both on, for example,
  // the box is disabled but still shows its tick.
  OutlineBox->setEnabled(FEntity->DrawContours() && !FEntity->DrawParameters());
  MirroredBox->setChecked(FEntity->Mirrored());
  FUpdating = false;
}

// A widget that knows neither entity nor creator: it reports choices through OnFit, OnFirst and
// OnLast, and gets its state from SetValues. That lets the lofted surface frame and the creator
// frame share it.
TLoftOptionGroups::TLoftOptionGroups(QWidget* AParent) : QWidget(AParent) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* FitGroup = new QGroupBox("Spline Fit ", this);
  auto* FitLayout = new QVBoxLayout(FitGroup);
  // Radio buttons with the same parent exclude one another in Qt. Giving each group box its own
  // buttons makes three independent choices; with one common parent, choosing an end condition
  // would clear the fit.
  UniformFit = new QRadioButton("Uniform Fit", FitGroup);
  ChordLengthFit = new QRadioButton("Chord Length Fit", FitGroup);
  NodeFit = new QRadioButton("Node Fit", FitGroup);
  for (QRadioButton* B : {UniformFit, ChordLengthFit, NodeFit}) FitLayout->addWidget(B);
  auto* Ends = new QHBoxLayout();
  auto* FirstGroup = new QGroupBox("Start End Conditions", this);
  auto* FirstLayout = new QVBoxLayout(FirstGroup);
  FirstNatural = new QRadioButton("Natural", FirstGroup);
  FirstBessel = new QRadioButton("Bessel", FirstGroup);
  FirstLayout->addWidget(FirstNatural);
  FirstLayout->addWidget(FirstBessel);
  auto* LastGroup = new QGroupBox("End Conditions", this);
  auto* LastLayout = new QVBoxLayout(LastGroup);
  LastNatural = new QRadioButton("Natural", LastGroup);
  LastBessel = new QRadioButton("Bessel", LastGroup);
  LastLayout->addWidget(LastNatural);
  LastLayout->addWidget(LastBessel);
  Ends->addWidget(FirstGroup);
  Ends->addWidget(LastGroup);
  Layout->addWidget(FitGroup);
  Layout->addLayout(Ends);

  // Builds one handler per button, with F captured by value because it must outlive this call.
  // OnFit is looked up at the time of the click, so the owner may assign it after construction.
  auto Fit = [this](TLoftFit F) {
    return [this, F](bool On) {
      // A change of choice sends toggled twice, once for the button going off and once for the one
      // going on. Testing On leaves a single OnFit call per change.
      if (On && !FUpdating && OnFit) OnFit(F);
    };
  };
  connect(UniformFit, &QRadioButton::toggled, this, Fit(lfUniform));
  connect(ChordLengthFit, &QRadioButton::toggled, this, Fit(lfChordLength));
  connect(NodeFit, &QRadioButton::toggled, this, Fit(lfGrevilleAbscissa));
  // First and Last follow the same pattern as Fit, each reporting one end through its own
  // callback.
  auto First = [this](TLoftEndCondition C) {
    return [this, C](bool On) {
      if (On && !FUpdating && OnFirst) OnFirst(C);
    };
  };
  auto Last = [this](TLoftEndCondition C) {
    return [this, C](bool On) {
      if (On && !FUpdating && OnLast) OnLast(C);
    };
  };
  connect(FirstNatural, &QRadioButton::toggled, this, First(lecNatural));
  connect(FirstBessel, &QRadioButton::toggled, this, First(lecBessel));
  connect(LastNatural, &QRadioButton::toggled, this, Last(lecNatural));
  connect(LastBessel, &QRadioButton::toggled, this, Last(lecBessel));
}

// Shows the given settings without reporting them back. A fit other than chord length or Greville
// falls to Uniform Fit, and an end condition other than Bessel falls to Natural.
void TLoftOptionGroups::SetValues(TLoftFit AFit, TLoftEndCondition AFirst, TLoftEndCondition ALast) {
  // Needed because setChecked sends toggled, unlike clicked; without the flag each refresh would
  // call OnFit, OnFirst or OnLast as if the user had chosen.
  FUpdating = true;
  (AFit == lfChordLength ? ChordLengthFit : AFit == lfGrevilleAbscissa ? NodeFit : UniformFit)->setChecked(true);
  (AFirst == lecBessel ? FirstBessel : FirstNatural)->setChecked(true);
  (ALast == lecBessel ? LastBessel : LastNatural)->setChecked(true);
  // The node fit interpolates at the curves: end conditions have no effect there.
  for (QRadioButton* B : {FirstNatural, FirstBessel, LastNatural, LastBessel})
    B->setEnabled(AFit != lfGrevilleAbscissa);
  // Cleared only after the last button is set; while the flag stays on, user choices are dropped
  // too.
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TRuledSurfaceFrame

TRuledSurfaceFrame::TRuledSurfaceFrame(TGeoRuledSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  // AEntity may be null when the factory's cast fails. The frame is still built, and its handlers
  // and UpdateFrame then do nothing.
  setObjectName("RuledSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Ruled Surface");
  // With false the group adds no plain name handler, and the name goes through
  // ConnectNameColorGroup alone.
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  // Fills ComboBox1 and ComboBox2, which the connections further down rely on.
  CurvesGroup = AddTwoCurvesGroup(this, Layout, ComboBox1, ComboBox2);

  MeshGroup = new QGroupBox("Mesh Options", this);
  auto* MeshLayout = new QGridLayout(MeshGroup);
  DivisionsEdit = RefFrameSpin(MeshGroup, "DivisionsEdit", true, 2, 200, 1);
  // The limits 2 and 200 are in degrees, as the handler converts the value to radians before it
  // reaches the entity.
  KnuckleEdit = RefFrameSpin(MeshGroup, "KnuckleEdit", false, 2, 200, 1);
  MeshLayout->addWidget(new QLabel("Divisions:", MeshGroup), 0, 0);
  MeshLayout->addWidget(DivisionsEdit, 0, 1);
  MeshLayout->addWidget(new QLabel("Knuckle Angle:", MeshGroup), 1, 0);
  MeshLayout->addWidget(KnuckleEdit, 1, 1);
  Layout->addWidget(MeshGroup);

  ViewGroup = new TSurfaceViewGroup(this);
  ViewGroup->Bind(FEntity);
  Layout->addWidget(ViewGroup);
  Layout->addStretch();

  // textActivated comes only from a user's choice, not from the refill in UpdateFrame. The number
  // tells CurveChosen which of the two references to change.
  connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString& Name) { CurveChosen(1, Name); });
  connect(ComboBox2, &QComboBox::textActivated, this, [this](const QString& Name) { CurveChosen(2, Name); });
  DivisionsEdit->OnChange = [this](QObject*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDivisions(DivisionsEdit->ValueI());
  };
  KnuckleEdit->OnChange = [this](QObject*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetKnuckleAngle(DegreesToRadians(KnuckleEdit->Value()));
  };
  // Must come last, when all the groups and edits it writes to exist.
  UpdateFrame();
}

TRuledSurfaceFrame::~TRuledSurfaceFrame() {
  // Lets the entity know that this frame is gone. After ReleaseObject the pointer is null and the
  // call is skipped, so the entity is not touched once it has let go of the frame.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// The name and view groups keep entity pointers of their own, so clearing FEntity alone would
// leave them pointing at the released entity.
void TRuledSurfaceFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

// Puts the curve with the chosen name into reference 1 or, for any other index, reference 2. An
// entity without an owner has no list to look the name up in, so nothing happens then.
void TRuledSurfaceFrame::CurveChosen(int AIndex, const QString& AName) {
  if (FUpdating || FEntity == nullptr || FEntity->Owner() == nullptr) return;
  // Taken before the reference changes, so that the undo step holds the earlier curve.
  FEntity->ModifyUndo();
  TGeometry* Curve = FEntity->Owner()->GetObjectByName(AName.toStdString());
  (AIndex == 1 ? FEntity->Curve1() : FEntity->Curve2()).SetGeometry(Curve);
  FEntity->Redraw();
  // Both boxes are refilled, because the names offered in one are worked out from the curve chosen
  // in the other.
  UpdateFrame();
}

// Reads everything anew from the entity, with FUpdating set so that the edits' OnChange handlers
// ignore the values written here. The name and view groups guard themselves with their own flags.
void TRuledSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  TGeometryList* List = FEntity->Owner();
  // Each box asks for its names with the geometry of the other reference, so Curve2 is passed for
  // the first box and Curve1 for the second.
  RefFrameFill(ComboBox1, ReferencedCurveNames(List, FEntity->Curve2().Geometry(), gsHasPolyline),
               RefFrameCurveName(FEntity->Curve1()));
  RefFrameFill(ComboBox2, ReferencedCurveNames(List, FEntity->Curve1().Geometry(), gsHasPolyline),
               RefFrameCurveName(FEntity->Curve2()));
  // The mesh options are open only while the surface has a net.
  MeshGroup->setEnabled(FEntity->SurfaceNet() != nullptr);
  DivisionsEdit->SetValueI(FEntity->Divisions());
  KnuckleEdit->SetValue(RadiansToDegrees(FEntity->KnuckleAngle()));
  ViewGroup->UpdateGroup();
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateRuledSurfaceFrame

TCreateRuledSurfaceFrame::TCreateRuledSurfaceFrame(TGeoCreateRuledSurface* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // Unlike the frame of the finished surface, this one works on a creator: choices go to FCreator,
  // and a surface is asked for only by the two create buttons.
  setObjectName("CreateRuledSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Ruled Surface");
  // The last two arguments also ask for pick buttons, which let the user choose a curve in the
  // view instead of from the boxes.
  CurvesGroup = AddTwoCurvesGroup(this, Layout, ComboBox1, ComboBox2, &PickButton1, &PickButton2);

  MeshGroup = new QGroupBox("Mesh Options", this);
  auto* MeshLayout = new QGridLayout(MeshGroup);
  DivisionsEdit = RefFrameSpin(MeshGroup, "DivisionsEdit", true, 2, 200, 1);
  KnuckleEdit = RefFrameSpin(MeshGroup, "KnuckleEdit", false, 2, 200, 1);
  MeshLayout->addWidget(new QLabel("Divisions:", MeshGroup), 0, 0);
  MeshLayout->addWidget(DivisionsEdit, 0, 1);
  MeshLayout->addWidget(new QLabel("Knuckle Angle:", MeshGroup), 1, 0);
  MeshLayout->addWidget(KnuckleEdit, 1, 1);
  Layout->addWidget(MeshGroup);

  CreateGroup = AddCreateOptionsGroup(this, Layout, DynamicButton, StaticButton, CancelButton);
  Layout->addStretch();

  connect(PickButton1, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve1();
  });
  connect(PickButton2, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve2();
  });
  // Here the row number is passed on, not the text. The boxes must therefore list the candidates
  // in the order that TwoCurveCandidates gives them.
  auto Chosen = [this](int AIndex) {
    return [this, AIndex](int Row) {
      if (!FUpdating && FCreator != nullptr) ChooseCandidateCurve(*FCreator, AIndex, Row);
    };
  };
  connect(ComboBox1, &QComboBox::activated, this, Chosen(1));
  connect(ComboBox2, &QComboBox::activated, this, Chosen(2));
  DivisionsEdit->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetDivisions(DivisionsEdit->ValueI());
  };
  KnuckleEdit->OnChange = [this](QObject*) {
    // Degrees from the edit become radians for the creator; UpdateFrame makes the opposite
    // conversion.
    if (!FUpdating && FCreator != nullptr) FCreator->SetKnuckleAngle(DegreesToRadians(KnuckleEdit->Value()));
  };
  connect(DynamicButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDynamicSurface();
  });
  connect(StaticButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateStaticSurface();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateRuledSurfaceFrame::~TCreateRuledSurfaceFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Brings the panel in line with the creator. While a curve is being picked in the view only the
// enabled states change, and the boxes and edits keep their contents until an update after the
// pick.
void TCreateRuledSurfaceFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  const bool Picking = FCreator->SelectActive();
  // All three groups are closed during a pick and opened again by the first update after it.
  for (QGroupBox* G : {CurvesGroup, MeshGroup, CreateGroup}) G->setEnabled(!Picking);
  if (Picking) return;
  FUpdating = true;
  // Box 1 is filled from candidate list 1 and shows Curve1, and box 2 likewise with Curve2.
  for (int I : {1, 2}) {
    QComboBox* Box = I == 1 ? ComboBox1 : ComboBox2;
    FillCandidateBox(Box, TwoCurveCandidates(*FCreator, I), I == 1 ? FCreator->Curve1() : FCreator->Curve2());
  }
  const TReferencedSurfaceForm& Preview = FCreator->Preview();
  // Both create buttons need a preview, so they stay disabled until the creator has one.
  DynamicButton->setEnabled(FCreator->HasPreview());
  StaticButton->setEnabled(FCreator->HasPreview());
  // The caption names what the static button will make: a mesh is tested first, then a surface,
  // and the general text covers a preview with neither.
  StaticButton->setText(Preview.Mesh      ? "Create Mesh"
                        : Preview.Surface ? "Create BSpline Surface"
                                          : "Create Surface");
  // Narrows the general enabling above, so this line has to come after that loop: without a mesh
  // in the preview the group is closed again.
  MeshGroup->setEnabled(Preview.Mesh != nullptr);
  DivisionsEdit->SetValueI(FCreator->Divisions());
  KnuckleEdit->SetValue(RadiansToDegrees(FCreator->KnuckleAngle()));
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TLoftedSurfaceFrame

TLoftedSurfaceFrame::TLoftedSurfaceFrame(TGeoLoftedSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("LoftedSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Lofted Surface");
  // NameGroup and ViewGroup are set here; ReleaseObject and UpdateFrame use both without a null
  // test.
  AddNameAndViewGroups(this, Layout, FEntity, NameGroup, ViewGroup);

  CurvesGroup = AddMemberListGroup(this, Layout, "RemoveButton", "Remove the selected curves from the surface",
                                   RemoveButton, nullptr, ListBox1);

  Options = new TLoftOptionGroups(this);
  Layout->addWidget(Options);

  // Removing makes sense only with a selection, so the button follows it at every change.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    // The selected rows serve as indices into the surface's curves, so the list must match
    // FEntity->Curves(). The update right after it restores that match.
    FEntity->RemoveCurves(SelectedListRows(ListBox1));
    UpdateFrame();
  });
  Options->OnFit = [this](TLoftFit F) {
    if (FEntity != nullptr) FEntity->SetLoftFit(F);
    // Needed after a change of fit because SetValues disables the end conditions for the node fit
    // and enables them for the others. The end condition handlers change nothing else on the panel
    // and do without it.
    UpdateFrame();
  };
  Options->OnFirst = [this](TLoftEndCondition C) {
    if (FEntity != nullptr) FEntity->SetFirstEndCondition(C);
  };
  Options->OnLast = [this](TLoftEndCondition C) {
    if (FEntity != nullptr) FEntity->SetLastEndCondition(C);
  };
  UpdateFrame();
}

TLoftedSurfaceFrame::~TLoftedSurfaceFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// All three pointers to the entity are cleared together: the frame's own and those of the two
// groups.
void TLoftedSurfaceFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TLoftedSurfaceFrame::UpdateFrame() {
  // A nested call, made while a refresh is running, returns at once. The outer call completes the
  // refresh and is the only one to clear the flag.
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  ViewGroup->UpdateGroup();
  FillMemberNames(ListBox1, FEntity->Curves(), RemoveButton);
  // Options has its own updating flag, and it is that one, not the frame's, that keeps OnFit and
  // the others silent here.
  Options->SetValues(FEntity->LoftFit(), FEntity->FirstEndCondition(), FEntity->LastEndCondition());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCurveSelectFrame

TCurveSelectFrame::TCurveSelectFrame(TGeoCreateLoftedSurface* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // This frame collects the curves for a loft. The picks live in the creator, and the list box is
  // only a view of them, filled by UpdateFrame.
  setObjectName("CurveSelectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Loft Surface from Curves");
  SelectGroup = new QGroupBox("Select Curves", this);
  auto* SelectLayout = new QVBoxLayout(SelectGroup);
  AddSelectionList(SelectGroup, SelectLayout, "Remove the selected curves", 80, AddButton, RemoveButton, ListBox1);
  ReferenceButton = new QPushButton("Create Reference Surface", SelectGroup);
  SurfaceButton = new QPushButton("Create Surface", SelectGroup);
  CancelButton = new QPushButton("Cancel", SelectGroup);
  for (QPushButton* B : {ReferenceButton, SurfaceButton, CancelButton}) SelectLayout->addWidget(B);
  // The stretch of 1 gives spare height to the curve list and none to the options below.
  Layout->addWidget(SelectGroup, 1);
  Options = new TLoftOptionGroups(this);
  Layout->addWidget(Options);

  connect(AddButton, &QPushButton::clicked, this, [this] { ShowAddMenu(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] {
    if (FCreator == nullptr) return;
    // The picks are removed from the creator, not from the list box; the update then fills the box
    // again from what is left.
    RemoveSelectedPicks(*FCreator, ListBox1);
    UpdateFrame();
  });
  connect(ReferenceButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateReferenceSurface();
  });
  connect(SurfaceButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateSurface();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  // The three option callbacks only store the choice in the creator, from which UpdateFrame later
  // reads it back.
  Options->OnFit = [this](TLoftFit F) {
    if (FCreator != nullptr) FCreator->SetLoftFit(F);
  };
  Options->OnFirst = [this](TLoftEndCondition C) {
    if (FCreator != nullptr) FCreator->SetFirstEndCondition(C);
  };
  Options->OnLast = [this](TLoftEndCondition C) {
    if (FCreator != nullptr) FCreator->SetLastEndCondition(C);
  };
  UpdateFrame();
}

TCurveSelectFrame::~TCurveSelectFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Fills a menu tree with what the creator offers, shows it, and refreshes the list afterwards,
// whether or not something was chosen.
void TCurveSelectFrame::ShowAddMenu() {
  if (FCreator == nullptr) return;
  TGMenuItem Available("", FCreator->Owner(), {});
  FCreator->EnumerateAvailable(Available);
  // The point (0, height) is the lower left corner of the button, so the menu opens just beneath
  // it. It is mapped to screen coordinates first.
  ExecAvailableMenu(this, Available, AddButton->mapToGlobal(QPoint(0, AddButton->height())));
  UpdateFrame();
}

// Rebuilds the list from the creator's selection. No flag is needed in this frame, since the
// list's handler only sets RemoveButton and Options guards itself.
void TCurveSelectFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  // The refilled list has no selected rows, so there is nothing to remove yet.
  RemoveButton->setEnabled(false);
  // A reference surface needs at least two curves: with one pick the button is disabled, with two
  // it is enabled.
  ReferenceButton->setEnabled(FCreator->SelectedObjects().Count() >= 2);
  Options->SetValues(FCreator->LoftFit(), FCreator->FirstEndCondition(), FCreator->LastEndCondition());
}

// ---------------------------------------------------------------------------------------------
// TExtrudeOptionGroups

TExtrudeOptionGroups::TExtrudeOptionGroups(QWidget* AParent) : QWidget(AParent) {
  // Like the loft options, this widget only reports through callbacks and is filled by SetValues,
  // so the entity frame and the creator frame can share it.
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  SweepGroup = new QGroupBox("Sweep Options", this);
  auto* SweepLayout = new QVBoxLayout(SweepGroup);
  OrientBox = new QCheckBox("Orient Shape with Path", SweepGroup);
  CentreBox = new QCheckBox("Centre Shape with Path", SweepGroup);
  RotateBox = new QCheckBox("Rotate Shape with Path", SweepGroup);
  ScaleBox = new QCheckBox("Scale Shape", SweepGroup);
  for (QCheckBox* C : {OrientBox, CentreBox, RotateBox, ScaleBox}) SweepLayout->addWidget(C);
  LinearGroup = new QGroupBox("Linear Extrusion Options", this);
  auto* LinearLayout = new QGridLayout(LinearGroup);
  MinEdit = RefFrameSpin(LinearGroup, "MinEdit", false, -1e6, 1e6, 0.01);
  MaxEdit = RefFrameSpin(LinearGroup, "MaxEdit", false, -1e6, 1e6, 0.01);
  DivisionsEdit = RefFrameSpin(LinearGroup, "DivisionsEdit", true, 1, 100, 1);
  LinearLayout->addWidget(new QLabel("Min Extrusion:", LinearGroup), 0, 0);
  LinearLayout->addWidget(MinEdit, 0, 1);
  LinearLayout->addWidget(new QLabel("Max Extrusion:", LinearGroup), 1, 0);
  LinearLayout->addWidget(MaxEdit, 1, 1);
  LinearLayout->addWidget(new QLabel("Divisions:", LinearGroup), 2, 0);
  LinearLayout->addWidget(DivisionsEdit, 2, 1);
  Layout->addWidget(SweepGroup);
  Layout->addWidget(LinearGroup);

  // One handler per check box, each bound to its option. It passes on the new state of that option
  // alone, and the receiver merges it into the full set.
  auto Box = [this](TExtrudeOption O) {
    return [this, O](bool On) {
      if (!FUpdating && OnOption) OnOption(O, On);
    };
  };
  connect(OrientBox, &QCheckBox::clicked, this, Box(eoOrientWithPath));
  connect(CentreBox, &QCheckBox::clicked, this, Box(eoCentreWithPath));
  connect(RotateBox, &QCheckBox::clicked, this, Box(eoRotateWithPath));
  connect(ScaleBox, &QCheckBox::clicked, this, Box(eoScaleShape));
  MinEdit->OnChange = [this](QObject*) {
    if (!FUpdating && OnMin) OnMin(MinEdit->Value());
  };
  MaxEdit->OnChange = [this](QObject*) {
    if (!FUpdating && OnMax) OnMax(MaxEdit->Value());
  };
  DivisionsEdit->OnChange = [this](QObject*) {
    if (!FUpdating && OnDivisions) OnDivisions(DivisionsEdit->ValueI());
  };
}

// Shows the settings and picks the group that applies. FUpdating keeps the callbacks quiet while
// the edits are written.
void TExtrudeOptionGroups::SetValues(const TExtrudeSettings& ASettings, bool AHasPath) {
  FUpdating = true;
  OrientBox->setChecked(ASettings.Options.Contains(eoOrientWithPath));
  CentreBox->setChecked(ASettings.Options.Contains(eoCentreWithPath));
  RotateBox->setChecked(ASettings.Options.Contains(eoRotateWithPath));
  ScaleBox->setChecked(ASettings.Options.Contains(eoScaleShape));
  MinEdit->SetValue(ASettings.MinExtrusion);
  MaxEdit->SetValue(ASettings.MaxExtrusion);
  DivisionsEdit->SetValueI(ASettings.Divisions);
  // Exactly one of the two groups is made visible: the sweep options with a path, or the minimum,
  // maximum and divisions without one. The hidden group is still filled, so its values are right
  // when it appears.
  SweepGroup->setVisible(AHasPath);
  LinearGroup->setVisible(!AHasPath);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TExtrudedSurfaceFrame

TExtrudedSurfaceFrame::TExtrudedSurfaceFrame(TGeoExtrudedSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("ExtrudedSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Extruded Surface");
  // With true the group installs the plain name handler, which sets the name as typed and records
  // an undo step for it.
  NameGroup = new TSurfaceNameGroup(this, true);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);
  CurvesGroup = new QGroupBox("Curves", this);
  auto* CurvesLayout = new QGridLayout(CurvesGroup);
  ShapeBox = new QComboBox(CurvesGroup);
  ShapeBox->setObjectName("ShapeBox");
  PathBox = new QComboBox(CurvesGroup);
  PathBox->setObjectName("PathBox");
  SwapButton = new QPushButton("Swap Curves", CurvesGroup);
  CurvesLayout->addWidget(new QLabel("Shape:", CurvesGroup), 0, 0);
  CurvesLayout->addWidget(ShapeBox, 0, 1);
  CurvesLayout->addWidget(new QLabel("Path:", CurvesGroup), 1, 0);
  CurvesLayout->addWidget(PathBox, 1, 1);
  CurvesLayout->addWidget(SwapButton, 2, 1, Qt::AlignRight);
  CurvesLayout->setColumnStretch(1, 1);
  Layout->addWidget(CurvesGroup);
  Options = new TExtrudeOptionGroups(this);
  Layout->addWidget(Options);
  ViewGroup = new TSurfaceViewGroup(this);
  ViewGroup->Bind(FEntity);
  Layout->addWidget(ViewGroup);
  Layout->addStretch();

  // A new shape is found by its name in the owner's list. The undo step comes before the change,
  // and the update afterwards refills the path box, whose names depend on the shape.
  connect(ShapeBox, &QComboBox::textActivated, this, [this](const QString& Name) {
    if (FUpdating || FEntity == nullptr || FEntity->Owner() == nullptr) return;
    FEntity->ModifyUndo();
    FEntity->Curve1().SetGeometry(FEntity->Owner()->GetObjectByName(Name.toStdString()));
    FEntity->Redraw();
    UpdateFrame();
  });
  connect(PathBox, &QComboBox::textActivated, this, [this](const QString& Name) {
    if (FUpdating || FEntity == nullptr || FEntity->Owner() == nullptr) return;
    FEntity->ModifyUndo();
    // LinearItem is an entry of the box and not a curve name; choosing it clears the path, which
    // makes the extrusion linear.
    if (Name == LinearItem)
      FEntity->Curve2().SetGeometry(nullptr);
    else
      FEntity->Curve2().SetGeometry(FEntity->Owner()->GetObjectByName(Name.toStdString()));
    FEntity->Redraw();
    UpdateFrame();
  });
  connect(SwapButton, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->SwapCurves();
    // After a swap both boxes need new names and new choices, so the frame is read again.
    UpdateFrame();
  });
  Options->OnOption = [this](TExtrudeOption O, bool On) {
    if (FEntity == nullptr) return;
    // Works on a copy of the whole set, changes one option and writes the set back. With orient
    // and scale set, for example, switching scale off leaves orient as it was.
    TExtrudeOptions Set = FEntity->Options();
    if (On)
      Set.Include(O);
    else
      Set.Exclude(O);
    FEntity->SetOptions(Set);
  };
  Options->OnMin = [this](double V) {
    if (FEntity != nullptr) FEntity->SetMinExtrusion(V);
  };
  Options->OnMax = [this](double V) {
    if (FEntity != nullptr) FEntity->SetMaxExtrusion(V);
  };
  Options->OnDivisions = [this](int V) {
    if (FEntity != nullptr) FEntity->SetDivisions(V);
  };
  UpdateFrame();
}

TExtrudedSurfaceFrame::~TExtrudedSurfaceFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Clears the groups' pointers along with the frame's own, so that no later click reaches the
// released entity.
void TExtrudedSurfaceFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TExtrudedSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  TGeometryList* List = FEntity->Owner();
  TGeometry* Shape = FEntity->Curve1().Geometry();
  TGeometry* Path = FEntity->Curve2().Geometry();
  // The path is passed when listing the shapes, and the shape when listing the paths, so each box
  // takes account of the other's choice.
  RefFrameFill(ShapeBox, ReferencedCurveNames(List, Path, gsHasPolyline), Shape ? Shape->GetName() : "");
  std::vector<std::string> Paths = ReferencedCurveNames(List, Shape, gsHasPolyline);
  // Put in front, so the linear extrusion is row 0 whatever curves exist, and it is there even
  // when the list of curves is empty.
  Paths.insert(Paths.begin(), LinearItem);
  // Without a path the linear entry is looked up as the current text, so it shows as chosen.
  RefFrameFill(PathBox, Paths, Path ? Path->GetName() : LinearItem);
  // Without a path a swap would leave the surface with no shape.
  SwapButton->setEnabled(Path != nullptr);
  Options->SetValues(FEntity->Settings(), Path != nullptr);
  ViewGroup->UpdateGroup();
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateExtrudedSurfaceFrame

TCreateExtrudedSurfaceFrame::TCreateExtrudedSurfaceFrame(TGeoCreateExtrudedSurface* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // This frame sets up an extrusion before it exists. Its handlers pass the changes to the
  // creator, and the dynamic and static buttons ask it for the surface.
  setObjectName("CreateExtrudedSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Extruded Surface");
  CurvesGroup = new QGroupBox("Curves", this);
  auto* CurvesLayout = new QGridLayout(CurvesGroup);
  PickButton1 = NewPickButton(CurvesGroup, "PickButton1", "Pick the shape in the view");
  PickButton2 = NewPickButton(CurvesGroup, "PickButton2", "Pick the path in the view");
  ShapeBox = new QComboBox(CurvesGroup);
  ShapeBox->setObjectName("ShapeBox");
  PathBox = new QComboBox(CurvesGroup);
  PathBox->setObjectName("PathBox");
  SwapButton = new QPushButton("Swap Curves", CurvesGroup);
  CurvesLayout->addWidget(new QLabel("Shape:", CurvesGroup), 0, 0);
  CurvesLayout->addWidget(PickButton1, 0, 1);
  CurvesLayout->addWidget(ShapeBox, 0, 2);
  CurvesLayout->addWidget(new QLabel("Path:", CurvesGroup), 1, 0);
  CurvesLayout->addWidget(PickButton2, 1, 1);
  CurvesLayout->addWidget(PathBox, 1, 2);
  CurvesLayout->addWidget(SwapButton, 2, 2, Qt::AlignRight);
  CurvesLayout->setColumnStretch(2, 1);
  Layout->addWidget(CurvesGroup);
  Options = new TExtrudeOptionGroups(this);
  Layout->addWidget(Options);
  CreateGroup = AddCreateOptionsGroup(this, Layout, DynamicButton, StaticButton, CancelButton);
  Layout->addStretch();

  connect(PickButton1, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve1();
  });
  connect(PickButton2, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve2();
  });
  connect(ShapeBox, &QComboBox::activated, this, [this](int Row) {
    if (!FUpdating && FCreator != nullptr) ChooseCandidateCurve(*FCreator, 1, Row);
  });
  connect(PathBox, &QComboBox::activated, this, [this](int Row) {
    // A negative row means that nothing is chosen and is dropped before the row is used as an
    // index.
    if (FUpdating || FCreator == nullptr || Row < 0) return;
    // Row 0 is the linear extrusion.
    if (Row == 0)
      FCreator->SetCurve2(nullptr);
    else
      ChooseCandidateCurve(*FCreator, 2, Row - 1);
  });
  connect(SwapButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SwapCurves();
  });
  Options->OnOption = [this](TExtrudeOption O, bool On) {
    if (FCreator == nullptr) return;
    // The copy keeps the other options: only O is added or removed before the whole set goes back
    // to the creator.
    TExtrudeOptions Set = FCreator->Settings().Options;
    if (On)
      Set.Include(O);
    else
      Set.Exclude(O);
    FCreator->SetOptions(Set);
  };
  Options->OnMin = [this](double V) {
    if (FCreator != nullptr) FCreator->SetMinExtrusion(V);
  };
  Options->OnMax = [this](double V) {
    if (FCreator != nullptr) FCreator->SetMaxExtrusion(V);
  };
  Options->OnDivisions = [this](int V) {
    if (FCreator != nullptr) FCreator->SetDivisions(V);
  };
  connect(DynamicButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDynamicSurface();
  });
  connect(StaticButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateStaticSurface();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateExtrudedSurfaceFrame::~TCreateExtrudedSurfaceFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateExtrudedSurfaceFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  // During a pick in the view the two boxes keep their contents, while the swap button, the
  // options and the create buttons below are still brought up to date.
  if (!FCreator->SelectActive()) {
    FillCandidateBox(ShapeBox, TwoCurveCandidates(*FCreator, 1), FCreator->Curve1());
    PathBox->clear();
    PathBox->addItem(LinearItem);
    // The linear entry already takes row 0, so candidate n lands in row n + 1. The PathBox handler
    // undoes this shift: row 3 stands for candidate 2.
    for (const auto& [Name, Curve] : TwoCurveCandidates(*FCreator, 2)) {
      PathBox->addItem(QString::fromStdString(Name));
      // The entry was just added at the end, so its row is count() - 1: with the linear entry and
      // two curves in the box that is 3 - 1 = 2.
      if (Curve == FCreator->Curve2()) PathBox->setCurrentIndex(PathBox->count() - 1);
    }
    if (FCreator->Curve2() == nullptr) PathBox->setCurrentIndex(0);
  }
  SwapButton->setEnabled(FCreator->Curve2() != nullptr);
  // Whether Curve2 is set decides which option group is visible, so adding or clearing a path
  // switches the panel between sweep and linear options.
  Options->SetValues(FCreator->Settings(), FCreator->Curve2() != nullptr);
  DynamicButton->setEnabled(FCreator->HasPreview());
  StaticButton->setEnabled(FCreator->HasPreview());
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------

void RegisterReferencedSurfaceFrames() {
  // Each name is tied to a factory that builds the matching frame. The pointer form of
  // dynamic_cast gives null for an object of another type, and the frame is then built without an
  // object instead of throwing.
  RegisterEditFrameFactory("TRuledSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // AOwner becomes the Qt parent, which deletes the frame with itself.
                             // The cast from void* is unchecked, so callers must pass the address
                             // of a QWidget, or null for a frame without a parent.
                             return new TRuledSurfaceFrame(dynamic_cast<TGeoRuledSurface*>(&AObject),
                                                           static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateRuledSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateRuledSurfaceFrame(dynamic_cast<TGeoCreateRuledSurface*>(&AObject),
                                                                 static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TLoftedSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TLoftedSurfaceFrame(dynamic_cast<TGeoLoftedSurface*>(&AObject),
                                                            static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCurveSelectFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCurveSelectFrame(dynamic_cast<TGeoCreateLoftedSurface*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TExtrudedSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TExtrudedSurfaceFrame(dynamic_cast<TGeoExtrudedSurface*>(&AObject),
                                                              static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateExtrudedSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateExtrudedSurfaceFrame(
                                 dynamic_cast<TGeoCreateExtrudedSurface*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
