/*
 * Builds the Qt side panels of two edge tools and ties their controls to a creator object. A
 * user's click or typed value goes through a lambda to a setter of the creator, and UpdateFrame
 * carries the state back from the creator to the controls. FUpdating is raised during that way
 * back, so that a value being shown is not taken for user input. FCreator is borrowed:
 * ReleaseObject clears it when the creator goes first, and the destructor reports to the creator
 * when the panel goes first. RegisterEdgeToolFrames supplies the factories that create the panels
 * by name.
 */
#include "entities/surfaces/ui/EdgeToolFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPlane.h"
#include "model/GeometryClasses.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Gives the distance and the offset the same numeric behaviour: a float between -1e6 and 1e6,
// stepped by 0.01 and shown with three decimals. AParent owns the control.
TZtSpinEdit* EdgeToolSpin(QWidget* AParent, const char* AName) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(spFloat);
  Spin->SetMinValue(-1e6);
  Spin->SetMaxValue(1e6);
  Spin->SetIncrement(0.01);
  Spin->SetPrecision(3);
  Spin->SetEnableButtons(true);
  return Spin;
}

} // namespace

// --- extraction

TExtractEdgeFrame::TExtractEdgeFrame(TGeoExtractEdge* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("ExtractEdgeFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Extract Surface Edges");
  GeometryGroup = new QGroupBox("Extraction Geometry", this);
  auto* Group = new QVBoxLayout(GeometryGroup);
  BSplineRadio = new QRadioButton("Extract as BSplines", GeometryGroup);
  BSplineRadio->setChecked(true);
  PolylineRadio = new QRadioButton("Extract as Polylines", GeometryGroup);
  WeldCheck = new QCheckBox("Weld Connected Curves", GeometryGroup);
  auto* Buttons = new QHBoxLayout();
  ExtractButton = new QPushButton("Extract Edges", GeometryGroup);
  ExtractButton->setObjectName("ExtractButton");
  CancelButton = new QPushButton("Cancel", GeometryGroup);
  CancelButton->setObjectName("CancelButton");
  Buttons->addWidget(ExtractButton);
  Buttons->addWidget(CancelButton);
  for (QWidget* W : std::initializer_list<QWidget*>{BSplineRadio, PolylineRadio, WeldCheck}) Group->addWidget(W);
  Group->addLayout(Buttons);
  Layout->addWidget(GeometryGroup);
  Layout->addStretch(1);

  // Serves both radio buttons. Qt has already changed the check state when clicked arrives, so
  // PolylineRadio can be read here to decide whether welding is offered; it is offered for
  // polylines only.
  auto Kind = [this](TGeoExtractEdgeType AType) {
    if (FUpdating || FCreator == nullptr) return;
    FCreator->SetExtractEdgeType(AType);
    WeldCheck->setEnabled(PolylineRadio->isChecked());
  };
  // The clicked signal comes from the user and not from setChecked, so UpdateFrame can set these
  // buttons without calling the creator.
  connect(BSplineRadio, &QRadioButton::clicked, this, [Kind] { Kind(etBSpline); });
  connect(PolylineRadio, &QRadioButton::clicked, this, [Kind] { Kind(etPolyline); });
  connect(WeldCheck, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetWeldCurves(On);
  });
  connect(ExtractButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->ExtractEdges();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->ResetOperation(dfrDefault);
  });
  // The first fill has to come last, because UpdateFrame touches the radio buttons and the weld
  // box without testing them for null.
  UpdateFrame();
}

// The creator is told that its panel is gone, so that it does not go on using it. After
// ReleaseObject the pointer is null and there is nobody to tell.
TExtractEdgeFrame::~TExtractEdgeFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Shows the creator's state. Without a creator the controls keep what they last showed.
void TExtractEdgeFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  // Qt refuses to uncheck the checked button of an exclusive set. Going from B-spline to polyline,
  // this call with false does nothing, and the next one checks PolylineRadio, which releases
  // BSplineRadio.
  BSplineRadio->setChecked(FCreator->ExtractEdgeType() == etBSpline);
  PolylineRadio->setChecked(FCreator->ExtractEdgeType() == etPolyline);
  WeldCheck->setChecked(FCreator->WeldCurves());
  // Read from the button, so it must follow the two setChecked calls above.
  WeldCheck->setEnabled(PolylineRadio->isChecked());
  FUpdating = false;
}

// --- extension

TExtendEdgeFrame::TExtendEdgeFrame(TGeoExtendEdge* ACreator, QWidget* AParent) : QWidget(AParent), FCreator(ACreator) {
  setObjectName("ExtendEdgeFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Extend Surface Edges");

  DirectionGroup = new QGroupBox("Extension Direction", this);
  auto* Directions = new QVBoxLayout(DirectionGroup);
  const char* const DirectionCaptions[5] = {"Tangent to Surface Edge", "Extend along X Axis", "Extend along Y Axis",
                                            "Extend along Z Axis", "Mirror Edge across Centre Plane"};
  // The loop index is cast straight to TGeoExtensionDirection, so the captions must stay in the
  // order of that enum. Index 0 is the tangent and index 4 the mirror; a caption moved alone would
  // select the wrong direction.
  for (int I = 0; I < 5; ++I) {
    DirectionRadios[I] = new QRadioButton(DirectionCaptions[I], DirectionGroup);
    Directions->addWidget(DirectionRadios[I]);
    connect(DirectionRadios[I], &QRadioButton::clicked, this, [this, I] {
      if (FUpdating || FCreator == nullptr) return;
      FCreator->SetExtensionDirection(static_cast<TGeoExtensionDirection>(I));
      // The direction decides which magnitudes can be chosen, so the whole panel is shown again
      // after the change.
      UpdateFrame();
    });
  }
  Layout->addWidget(DirectionGroup);

  MagnitudeGroup = new QGroupBox("Extension Magnitude", this);
  auto* Magnitudes = new QGridLayout(MagnitudeGroup);
  const char* const MagnitudeCaptions[5] = {"Constant Extension", "Extend to X Plane", "Extend to Y Plane",
                                            "Extend to Z Plane", "Extend to Named Plane"};
  // Here too the index is the enum value, so captions and TGeoExtensionMagnitude must keep the
  // same order. The buttons are placed in the grid further down, since the value fields go between
  // them.
  for (int I = 0; I < 5; ++I) {
    MagnitudeRadios[I] = new QRadioButton(MagnitudeCaptions[I], MagnitudeGroup);
    connect(MagnitudeRadios[I], &QRadioButton::clicked, this, [this, I] {
      if (FUpdating || FCreator == nullptr) return;
      FCreator->SetExtensionMagnitude(static_cast<TGeoExtensionMagnitude>(I));
      UpdateFrame();
    });
  }
  ExtensionLabel = new QLabel("Extension:", MagnitudeGroup);
  ExtensionSpin = EdgeToolSpin(MagnitudeGroup, "ExtensionSpin");
  OffsetLabel = new QLabel("Z = ", MagnitudeGroup);
  OffsetSpin = EdgeToolSpin(MagnitudeGroup, "OffsetSpin");
  OffsetPointButton = new QToolButton(MagnitudeGroup);
  OffsetPointButton->setObjectName("OffsetPointButton");
  OffsetPointButton->setText("...");
  OffsetPointButton->setToolTip("Click a point for the plane");
  PlaneCombo = new QComboBox(MagnitudeGroup);
  PlaneCombo->setObjectName("PlaneCombo");
  PlanePickButton = new QToolButton(MagnitudeGroup);
  PlanePickButton->setObjectName("PlanePickButton");
  PlanePickButton->setText("...");
  PlanePickButton->setToolTip("Pick a plane");
  Magnitudes->addWidget(MagnitudeRadios[0], 0, 0, 1, 3);
  Magnitudes->addWidget(ExtensionLabel, 1, 0);
  Magnitudes->addWidget(ExtensionSpin, 1, 1, 1, 2);
  // The plane buttons 1 to 3 land in rows 2 to 4, below the constant extension and its field in
  // rows 0 and 1. The offset they share follows in row 5.
  for (int I = 1; I <= 3; ++I) Magnitudes->addWidget(MagnitudeRadios[I], 1 + I, 0, 1, 3);
  Magnitudes->addWidget(OffsetLabel, 5, 0);
  Magnitudes->addWidget(OffsetSpin, 5, 1);
  Magnitudes->addWidget(OffsetPointButton, 5, 2);
  Magnitudes->addWidget(MagnitudeRadios[4], 6, 0, 1, 3);
  Magnitudes->addWidget(PlaneCombo, 7, 0, 1, 2);
  Magnitudes->addWidget(PlanePickButton, 7, 2);
  Magnitudes->setColumnStretch(1, 1);
  Layout->addWidget(MagnitudeGroup);

  GenerateGroup = new QGroupBox("Generate Surfaces", this);
  auto* Generate = new QVBoxLayout(GenerateGroup);
  GroupCheck = new QCheckBox("Group Surfaces", GenerateGroup);
  auto* Buttons = new QHBoxLayout();
  ExtendButton = new QPushButton("Extend Surface Edges", GenerateGroup);
  ExtendButton->setObjectName("ExtendButton");
  CancelButton = new QPushButton("Cancel", GenerateGroup);
  CancelButton->setObjectName("CancelButton");
  Buttons->addWidget(ExtendButton);
  Buttons->addWidget(CancelButton);
  Generate->addWidget(GroupCheck);
  Generate->addLayout(Buttons);
  Layout->addWidget(GenerateGroup);
  Layout->addStretch(1);

  // UpdateFrame also writes to this field; the flag keeps such a write from going back to the
  // creator as a new distance.
  ExtensionSpin->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetAbsoluteExtension(ExtensionSpin->Value());
  };
  OffsetSpin->OnChange = [this](QObject*) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetPrinciplePlaneOffset(OffsetSpin->Value());
  };
  connect(OffsetPointButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SetClickStyle(csFirstClick);
  });
  connect(PlaneCombo, &QComboBox::activated, this, [this](int Index) {
    if (FUpdating || FCreator == nullptr || Index < 0) return;
    // The planes are fetched again because the list may have changed since the box was filled. If
    // it held three names and two planes remain, index 2 fails the size test and the choice is
    // ignored. The lookup relies on GetNamedPlanes giving the order in which the names were added.
    const auto Planes = FCreator->GetNamedPlanes();
    if (Index < static_cast<int>(Planes.size())) FCreator->SetNamedPlane(Planes[static_cast<size_t>(Index)].second);
  });
  connect(PlanePickButton, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->StartPlaneSelection();
  });
  connect(GroupCheck, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FCreator != nullptr) FCreator->SetGroupSurfaces(On);
  });
  connect(ExtendButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->ExtendEdges();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->ResetOperation(dfrDefault);
  });
  UpdateFrame();
}

// Same agreement as in the extraction panel: the creator is informed unless it has already let go
// through ReleaseObject.
TExtendEdgeFrame::~TExtendEdgeFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Shows the creator's choices and works out which controls make sense together. Direction and
// magnitude handlers call it after their change, so the enabling rules live only here.
void TExtendEdgeFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  const TGeoExtensionDirection D = FCreator->ExtensionDirection();
  const TGeoExtensionMagnitude M = FCreator->ExtensionMagnitude();
  // Directions and magnitudes have different parent groups, so Qt keeps them exclusive separately
  // and one button can be down in each.
  for (int I = 0; I < 5; ++I) {
    DirectionRadios[I]->setChecked(I == D);
    MagnitudeRadios[I]->setChecked(I == M);
  }
  const auto Planes = FCreator->GetNamedPlanes();
  // The names are rebuilt on every refresh. Qt makes the first item added to an empty box current,
  // so the index is set explicitly afterwards; -1 leaves the box blank when the creator's plane is
  // not in the list.
  PlaneCombo->clear();
  int Chosen = -1;
  for (size_t I = 0; I < Planes.size(); ++I) {
    PlaneCombo->addItem(QString::fromStdString(Planes[I].first));
    // The first match wins; later equal entries do not move the choice.
    if (Chosen < 0 && Planes[I].second == FCreator->NamedPlane()) Chosen = static_cast<int>(I);
  }
  PlaneCombo->setCurrentIndex(Chosen);
  // With the mirror direction no magnitude applies: the constant and named plane buttons are
  // switched off by this flag, and the three principal plane buttons because the direction is
  // neither tangential nor an axis.
  const bool Mirror = D == edMirrorCL;
  const bool OnPlane = M == emPrinciplePlaneX || M == emPrinciplePlaneY || M == emPrinciplePlaneZ;
  MagnitudeRadios[emConstant]->setEnabled(!Mirror);
  MagnitudeRadios[emNamedPlane]->setEnabled(!Mirror);
  ExtensionLabel->setEnabled(M == emConstant && !Mirror);
  ExtensionSpin->setEnabled(M == emConstant && !Mirror);
  // An extension along an axis can end only on the plane of that axis. With edPrincipleAxisX the X
  // plane is enabled while Y and Z are not; the tangent direction allows all three.
  MagnitudeRadios[emPrinciplePlaneX]->setEnabled(D == edTangential || D == edPrincipleAxisX);
  MagnitudeRadios[emPrinciplePlaneY]->setEnabled(D == edTangential || D == edPrincipleAxisY);
  MagnitudeRadios[emPrinciplePlaneZ]->setEnabled(D == edTangential || D == edPrincipleAxisZ);
  // Depends on the button state set above and on the names filled in earlier, so it has to come
  // after both.
  PlaneCombo->setEnabled(MagnitudeRadios[emNamedPlane]->isEnabled() && PlaneCombo->count() > 0);
  OffsetLabel->setEnabled(OnPlane && !Mirror);
  OffsetSpin->setEnabled(OnPlane && !Mirror);
  // For the constant and named plane magnitudes the label keeps its last text; it is disabled
  // then.
  if (M == emPrinciplePlaneX) OffsetLabel->setText("X =");
  if (M == emPrinciplePlaneY) OffsetLabel->setText("Y =");
  if (M == emPrinciplePlaneZ) OffsetLabel->setText("Z =");
  GroupCheck->setChecked(FCreator->GroupSurfaces());
  ExtensionSpin->SetValue(FCreator->AbsoluteExtension());
  OffsetSpin->SetValue(FCreator->PrinciplePlaneOffset());
  FUpdating = false;
}

// The strings are the keys under which the panels are requested. AOwner must really be a QWidget
// pointer, since a cast from void* checks nothing. An object of another class gives a null
// creator, which the constructors and handlers accept.
void RegisterEdgeToolFrames() {
  RegisterEditFrameFactory("TExtractEdgeFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TExtractEdgeFrame(dynamic_cast<TGeoExtractEdge*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TExtendEdgeFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TExtendEdgeFrame(dynamic_cast<TGeoExtendEdge*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
