/*
 * Builds three side panels, each steering one curve operation held by a selector object:
 * projecting a curve onto a plane, combining two projected polylines, and intersecting two
 * surfaces or planes. User input goes to the selector's methods, and UpdateFrame reads the
 * selector's state back into the controls, with FUpdating set during the refill so that it is not
 * taken for input. While the selector is picking in the view, the groups are disabled and the
 * refill is skipped. The frames accept a null selector and notify a live one when they are
 * destroyed; the factories at the end create them by name.
 */
#include "entities/curves/ui/CurveOperationFrames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

QString CurveOpEntityText(const TGeometry& G) {
  return QString::fromStdString(G.GetName().empty() ? "Unnamed " + G.EntityName() : G.GetName());
}

// The list refilled with the entities the filter accepts; the current one selected.
std::vector<TGeometry*> CurveOpFill(QComboBox* ACombo, TGeometryList* AList,
                                    const std::function<bool(TGeometry&)>& AFilter, const TGeometry* ACurrent) {
  std::vector<TGeometry*> Items;
  ACombo->clear();
  if (AList != nullptr)
    for (int I = 0; I < AList->Count(); ++I) {
      TGeometry* G = AList->GetObject(I);
      if (!AFilter(*G)) continue;
      Items.push_back(G);
      ACombo->addItem(CurveOpEntityText(*G));
      if (G == ACurrent) ACombo->setCurrentIndex(ACombo->count() - 1);
    }
  // Qt makes the first item added to an empty combo current by itself, so without this line the
  // box would show an entity the operation does not hold.
  if (ACurrent == nullptr) ACombo->setCurrentIndex(-1);
  return Items;
}

QToolButton* CurveOpPickButton(QWidget* AParent, const char* AName) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText("...");
  Button->setToolTip("Pick in the view");
  return Button;
}

QPushButton* CurveOpButton(QWidget* AParent, const char* AName, const char* ACaption) {
  auto* Button = new QPushButton(ACaption, AParent);
  Button->setObjectName(AName);
  return Button;
}

} // namespace

// --- projection onto a plane

TProjectFrame::TProjectFrame(TGeoProjectCurveOnPlane* ASelector, QWidget* AParent)
    : QWidget(AParent), FSelector(ASelector) {
  setObjectName("ProjectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Project Curve on to Plane");

  CurveGroup = new QGroupBox("Curve", this);
  auto* CurveLayout = new QHBoxLayout(CurveGroup);
  SpeedButton1 = CurveOpPickButton(CurveGroup, "SpeedButton1");
  ComboBox1 = new QComboBox(CurveGroup);
  ComboBox1->setObjectName("ComboBox1");
  CurveLayout->addWidget(SpeedButton1);
  CurveLayout->addWidget(new QLabel("Curve:", CurveGroup));
  CurveLayout->addWidget(ComboBox1, 1);
  Layout->addWidget(CurveGroup);

  PlaneGroup = new QGroupBox("Plane", this);
  auto* PlaneLayout = new QGridLayout(PlaneGroup);
  const char* const PlaneCaptions[4] = {"XY", "YZ", "XZ", "Plane"};
  // Same order as the captions: the XY plane is named by its normal axis, hence pptZ. UpdateFrame
  // checks PlaneRadios in this order by hand, so a change here must be repeated there.
  const TProjectPlaneType PlaneTypes[4] = {pptZ, pptX, pptY, pptSelected};
  auto* Radios = new QHBoxLayout();
  for (int I = 0; I < 4; ++I) {
    // The four buttons exclude one another because they share PlaneGroup as parent; the direction
    // buttons form a separate set under ProjectionGroup.
    PlaneRadios[I] = new QRadioButton(PlaneCaptions[I], PlaneGroup);
    Radios->addWidget(PlaneRadios[I]);
    const TProjectPlaneType Type = PlaneTypes[I];
    // Qt sends clicked for the user's click but not for setChecked, so the refill in UpdateFrame
    // does not come back through here.
    connect(PlaneRadios[I], &QRadioButton::clicked, this, [this, Type] {
      if (!FUpdating && FSelector != nullptr) FSelector->SetPlaneType(Type);
    });
  }
  PlaneLayout->addLayout(Radios, 0, 0, 1, 3);
  SpeedButton2 = CurveOpPickButton(PlaneGroup, "SpeedButton2");
  ComboBox2 = new QComboBox(PlaneGroup);
  ComboBox2->setObjectName("ComboBox2");
  PlaneLayout->addWidget(SpeedButton2, 1, 0);
  PlaneLayout->addWidget(new QLabel("Plane:", PlaneGroup), 1, 1);
  PlaneLayout->addWidget(ComboBox2, 1, 2);
  LocationLabel = new QLabel("Z =", PlaneGroup);
  ZtSpinEdit1 = new TZtSpinEdit(PlaneGroup);
  ZtSpinEdit1->setObjectName("ZtSpinEdit1");
  ZtSpinEdit1->SetSpinType(spFloat);
  ZtSpinEdit1->SetMinValue(-1e6);
  ZtSpinEdit1->SetMaxValue(1e6);
  ZtSpinEdit1->SetIncrement(0.01);
  ZtSpinEdit1->SetPrecision(3);
  ZtSpinEdit1->SetEnableButtons(true);
  PlaneLayout->addWidget(LocationLabel, 2, 1);
  PlaneLayout->addWidget(ZtSpinEdit1, 2, 2);
  PlaneLayout->setColumnStretch(2, 1);
  Layout->addWidget(PlaneGroup);

  ProjectionGroup = new QGroupBox("Projection", this);
  auto* ProjectionLayout = new QVBoxLayout(ProjectionGroup);
  const char* const DirectionCaptions[4] = {"Project Parallel to X Axis", "Project Parallel to Y Axis",
                                            "Project Parallel to Z Axis", "Project Normal to Plane"};
  for (int I = 0; I < 4; ++I) {
    DirectionRadios[I] = new QRadioButton(DirectionCaptions[I], ProjectionGroup);
    ProjectionLayout->addWidget(DirectionRadios[I]);
    connect(DirectionRadios[I], &QRadioButton::clicked, this, [this, I] {
      // The button's index is cast to the enum, so the captions must stay in the order of the
      // TPlaneProjection values 0 to 3; UpdateFrame compares by the same index.
      if (!FUpdating && FSelector != nullptr) FSelector->SetProjectionDirection(static_cast<TPlaneProjection>(I));
    });
  }
  Layout->addWidget(ProjectionGroup);

  GenerationGroup = new QGroupBox("Curve Generation", this);
  auto* Buttons = new QHBoxLayout(GenerationGroup);
  CreateButton = CurveOpButton(GenerationGroup, "CreateButton", "Create New Curve");
  ModifyButton = CurveOpButton(GenerationGroup, "ModifyButton", "Modify Selected Curve");
  CancelButton = CurveOpButton(GenerationGroup, "CancelButton", "Cancel");
  for (QPushButton* B : {CreateButton, ModifyButton, CancelButton}) Buttons->addWidget(B);
  Layout->addWidget(GenerationGroup);
  Layout->addStretch(1);

  // No handler of this frame calls UpdateFrame, unlike the pick buttons of the other two frames,
  // so the refresh after a pick or a setter has to come from outside.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->StartCurvePick();
  });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->StartPlanePick();
  });
  connect(ComboBox1, &QComboBox::activated, this, [this](int Index) {
    if (FUpdating || FSelector == nullptr || Index < 0 || Index >= static_cast<int>(FCurves.size())) return;
    FSelector->SetCurve(FCurves[static_cast<size_t>(Index)]);
  });
  connect(ComboBox2, &QComboBox::activated, this, [this](int Index) {
    if (FUpdating || FSelector == nullptr || Index < 0 || Index >= static_cast<int>(FPlanes.size())) return;
    // FPlanes holds plain TGeometry pointers. The filter in UpdateFrame let in only TGeoPlane
    // objects, so the cast finds the type again.
    FSelector->SetPlane(dynamic_cast<TGeoPlane*>(FPlanes[static_cast<size_t>(Index)]));
  });
  ZtSpinEdit1->OnChange = [this](QObject*) {
    // FUpdating keeps a value written by UpdateFrame from being sent back to the selector as if
    // the user had entered it.
    if (!FUpdating && FSelector != nullptr) FSelector->SetPlaneLocation(ZtSpinEdit1->Value());
  };
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->CreateNewCurve();
  });
  connect(ModifyButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->ModifySelectedCurve();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->ResetOperation(dfrFinish);
  });
  // Comes last, since it uses the controls made above. With a null selector it returns at once and
  // the controls stay as built.
  UpdateFrame();
}

// The selector is called during destruction, so it must still be alive at this point or FSelector
// must be null. It receives this frame's address and can let go of it.
TProjectFrame::~TProjectFrame() {
  if (FSelector != nullptr) FSelector->FrameDestroyed(this);
}

void TProjectFrame::UpdateFrame() {
  if (FSelector == nullptr) return;
  const bool Picking = FSelector->SelectActive();
  for (QGroupBox* G : {CurveGroup, PlaneGroup, ProjectionGroup, GenerationGroup}) G->setEnabled(!Picking);
  // Returning before FUpdating is set leaves the lists and fields as they were; the first call
  // after the pick enables the groups and refills them.
  if (Picking) return;
  FUpdating = true;
  FCurves = CurveOpFill(ComboBox1, FSelector->Owner(),
                        [](TGeometry& G) { return TGeoProjectCurveOnPlane::IsPointCurve(&G); }, FSelector->Curve());
  FPlanes = CurveOpFill(ComboBox2, FSelector->Owner(),
                        [](TGeometry& G) { return dynamic_cast<TGeoPlane*>(&G) != nullptr; }, FSelector->Plane());
  const TProjectPlaneType Type = FSelector->PlaneType();
  // Qt ignores unchecking the checked button of an exclusive set and clears it when another one is
  // checked, so the order of these four calls does not matter.
  PlaneRadios[0]->setChecked(Type == pptZ);
  PlaneRadios[1]->setChecked(Type == pptX);
  PlaneRadios[2]->setChecked(Type == pptY);
  PlaneRadios[3]->setChecked(Type == pptSelected);
  // Only the principal planes are placed by a location along an axis. For pptSelected the label
  // keeps its last text and is greyed together with the spin edit.
  const bool Principal = Type != pptSelected;
  if (Type == pptX) LocationLabel->setText("X =");
  if (Type == pptY) LocationLabel->setText("Y =");
  if (Type == pptZ) LocationLabel->setText("Z =");
  LocationLabel->setEnabled(Principal);
  ZtSpinEdit1->setEnabled(Principal);
  ZtSpinEdit1->SetValue(FSelector->PlaneLocation());
  for (int I = 0; I < 4; ++I) DirectionRadios[I]->setChecked(I == FSelector->ProjectionDirection());
  CreateButton->setEnabled(FSelector->Preview() != nullptr);
  ModifyButton->setEnabled(FSelector->Preview() != nullptr);
  FUpdating = false;
}

// --- two views combined

TProjectCurvesFrame::TProjectCurvesFrame(TGeoProjectTwoCurves* ASelector, QWidget* AParent)
    : QWidget(AParent), FSelector(ASelector) {
  setObjectName("ProjectCurvesFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Project Two Polylines");
  const char* const Captions[3] = {"in X", "in Y", "in Z"};
  // Both curve groups come from one loop. The lambdas capture C and A by value, so each button
  // keeps its own pair after the loop ends.
  for (int C = 0; C < 2; ++C) {
    CurveGroups[C] = new QGroupBox(C == 0 ? "Curve 1" : "Curve 2", this);
    auto* Grid = new QGridLayout(CurveGroups[C]);
    PickButtons[C] = CurveOpPickButton(CurveGroups[C], C == 0 ? "PickButton1" : "PickButton2");
    CurveCombos[C] = new QComboBox(CurveGroups[C]);
    Grid->addWidget(PickButtons[C], 0, 0);
    Grid->addWidget(new QLabel("Polyline:", CurveGroups[C]), 0, 1);
    Grid->addWidget(CurveCombos[C], 0, 2, 1, 3);
    Grid->addWidget(new QLabel("Project", CurveGroups[C]), 1, 1);
    for (int A = 0; A < 3; ++A) {
      ProjectionRadios[C][A] = new QRadioButton(Captions[A], CurveGroups[C]);
      Grid->addWidget(ProjectionRadios[C][A], 1, 2 + A);
      connect(ProjectionRadios[C][A], &QRadioButton::clicked, this, [this, C, A] {
        if (FUpdating || FSelector == nullptr) return;
        // A is cast to TCurveProjection, so the three captions must keep the order of its values;
        // UpdateFrame compares by the same index.
        if (C == 0)
          FSelector->SetProjection1(static_cast<TCurveProjection>(A));
        else
          FSelector->SetProjection2(static_cast<TCurveProjection>(A));
        // Refreshes at once because the Create button depends on the two projections being
        // different.
        UpdateFrame();
      });
    }
    Grid->setColumnStretch(4, 1);
    connect(PickButtons[C], &QToolButton::clicked, this, [this, C] {
      // The selector counts curves from 1, so group 0 starts the pick for curve 1. The refresh
      // that follows disables the groups if the pick is active.
      if (FSelector != nullptr) FSelector->StartCurvePick(C + 1);
      UpdateFrame();
    });
    Layout->addWidget(CurveGroups[C]);
  }
  GenerationGroup = new QGroupBox("Curve Generation", this);
  auto* Buttons = new QHBoxLayout(GenerationGroup);
  CreateButton = CurveOpButton(GenerationGroup, "CreateButton", "Create Projection");
  CancelButton = CurveOpButton(GenerationGroup, "CancelButton", "Cancel");
  Buttons->addWidget(CreateButton);
  Buttons->addWidget(CancelButton);
  Layout->addWidget(GenerationGroup);
  Layout->addStretch(1);
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->CreateProjection();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->ResetOperation(dfrDefault);
  });
  UpdateFrame();
}

TProjectCurvesFrame::~TProjectCurvesFrame() {
  if (FSelector != nullptr) FSelector->FrameDestroyed(this);
}

void TProjectCurvesFrame::UpdateFrame() {
  if (FSelector == nullptr) return;
  const bool Picking = FSelector->SelectActive();
  // Cancel sits in GenerationGroup, so it is disabled with the rest until the pick ends.
  for (QGroupBox* G : {CurveGroups[0], CurveGroups[1], GenerationGroup}) G->setEnabled(!Picking);
  if (Picking) return;
  FUpdating = true;
  // The lists show the current curves only; curves are chosen with the pick buttons.
  TGeoPline* Curves[2] = {FSelector->Curve1(), FSelector->Curve2()};
  const TCurveProjection Projections[2] = {FSelector->Projection1(), FSelector->Projection2()};
  for (int C = 0; C < 2; ++C) {
    CurveCombos[C]->clear();
    if (Curves[C] != nullptr) {
      CurveCombos[C]->addItem(CurveOpEntityText(*Curves[C]));
      CurveCombos[C]->setCurrentIndex(0);
    }
    for (int A = 0; A < 3; ++A) ProjectionRadios[C][A]->setChecked(A == Projections[C]);
  }
  // Two views along the same axis lack the same coordinate and cannot complete each other: curve 1
  // in Y with curve 2 in Y keeps the button off, while Y with Z turns it on once both curves are
  // set.
  CreateButton->setEnabled(Curves[0] != nullptr && Curves[1] != nullptr && Projections[0] != Projections[1]);
  FUpdating = false;
}

// --- intersection

TSurfaceIntersectionFrame::TSurfaceIntersectionFrame(TGeoIntersectSurfaces* ASelector, QWidget* AParent)
    : QWidget(AParent), FSelector(ASelector) {
  setObjectName("SurfaceIntersectionFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Intersect Surfaces/Planes");
  SurfacesGroup = new QGroupBox("Surfaces / Planes", this);
  auto* Grid = new QGridLayout(SurfacesGroup);
  for (int S = 0; S < 2; ++S) {
    Grid->addWidget(new QLabel(S == 0 ? "Surface1:" : "Surface2:", SurfacesGroup), S, 0);
    PickButtons[S] = CurveOpPickButton(SurfacesGroup, S == 0 ? "PickButton1" : "PickButton2");
    SurfaceCombos[S] = new QComboBox(SurfacesGroup);
    Grid->addWidget(PickButtons[S], S, 1);
    Grid->addWidget(SurfaceCombos[S], S, 2);
    connect(PickButtons[S], &QToolButton::clicked, this, [this, S] {
      // S counts from 0 and the selector from 1, so the button beside "Surface2:" passes 2.
      if (FSelector != nullptr) FSelector->StartSurfacePick(S + 1);
      UpdateFrame();
    });
    connect(SurfaceCombos[S], &QComboBox::activated, this, [this, S](int Index) {
      if (FUpdating || FSelector == nullptr || Index < 0) return;
      TGeometryList* List = FSelector->Owner();
      TGeometry* G = List != nullptr ? List->GetObjectByName(SurfaceCombos[S]->itemText(Index).toStdString())
                                     : nullptr;
      if (S == 0)
        FSelector->SetSurface1(G);
      else
        FSelector->SetSurface2(G);
    });
  }
  Grid->setColumnStretch(2, 1);
  Layout->addWidget(SurfacesGroup);
  GenerationGroup = new QGroupBox("Curve Generation", this);
  auto* Buttons = new QHBoxLayout(GenerationGroup);
  CreateButton = CurveOpButton(GenerationGroup, "CreateButton", "Create Polyline");
  CancelButton = CurveOpButton(GenerationGroup, "CancelButton", "Cancel");
  Buttons->addWidget(CreateButton);
  Buttons->addWidget(CancelButton);
  Layout->addWidget(GenerationGroup);
  Layout->addStretch(1);
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->CreatePolyline();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FSelector != nullptr) FSelector->ResetOperation(dfrDefault);
  });
  UpdateFrame();
}

TSurfaceIntersectionFrame::~TSurfaceIntersectionFrame() {
  if (FSelector != nullptr) FSelector->FrameDestroyed(this);
}

void TSurfaceIntersectionFrame::UpdateFrame() {
  if (FSelector == nullptr) return;
  const bool Picking = FSelector->SelectActive();
  SurfacesGroup->setEnabled(!Picking);
  GenerationGroup->setEnabled(!Picking);
  if (Picking) return;
  FUpdating = true;
  TGeometry* Current[2] = {FSelector->Surface1(), FSelector->Surface2()};
  for (int S = 0; S < 2; ++S) {
    // Each list leaves out the surface held by the other one, so a surface cannot be paired with
    // itself: with a plane P as Surface1, the second list does not offer P. A null Other excludes
    // nothing, since no entity has a null address.
    TGeometry* Other = Current[1 - S];
    FCandidates[S] = CurveOpFill(
        SurfaceCombos[S], FSelector->Owner(),
        [Other](TGeometry& G) { return &G != Other && TGeoIntersectSurfaces::IsIntersectable(G); }, Current[S]);
  }
  // The null test on the preview comes before Count, which is therefore called only on an existing
  // preview. A preview that exists but holds nothing also keeps the button off.
  CreateButton->setEnabled(Current[0] != nullptr && Current[1] != nullptr && FSelector->Preview() != nullptr &&
                           FSelector->Preview()->Count() > 0);
  FUpdating = false;
}

// If the object is of another class, dynamic_cast gives null and the frame is built without a
// selector, which its null tests allow for. AOwner must have been made from a QWidget pointer,
// because static_cast from void* neither checks nor adjusts the address. When it is not null it
// becomes the frame's Qt parent and deletes the frame along with itself.
void RegisterCurveOperationFrames() {
  RegisterEditFrameFactory("TProjectFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TProjectFrame(dynamic_cast<TGeoProjectCurveOnPlane*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TProjectCurvesFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TProjectCurvesFrame(dynamic_cast<TGeoProjectTwoCurves*>(&AObject),
                                                            static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TSurfaceIntersectionFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TSurfaceIntersectionFrame(dynamic_cast<TGeoIntersectSurfaces*>(&AObject),
                                                                  static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
