#include "hullgen/parametric/entities/ui/WiroFrames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "kernel/BSpline.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

constexpr TPlaneConstraintType FramePlaneTypes[6] = {pmX, pmY, pmZ, pmRoll, pmPitch, pmYaw};
constexpr TOffsetConstraintDirection FrameOffsetDirections[4] = {omX, omY, omZ, omVector};

bool IsAngle(TPlaneConstraintType T) { return T == pmRoll || T == pmPitch || T == pmYaw; }

QPushButton* HintButton(QWidget* AParent, const char* ACaption, const char* AHint, const char* AName) {
  auto* B = new QPushButton(ACaption, AParent);
  B->setToolTip(AHint);
  B->setObjectName(AName);
  return B;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The curve's panel

TWiroCurveFrame::TWiroCurveFrame(TGeoWiroCurve* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("WiroCurveFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("WiroCurve");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  auto* Points = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(Points);
  PointGrid = new QTableWidget(0, 4, Points);
  PointGrid->setObjectName("PointGrid");
  PointGrid->setHorizontalHeaderLabels({"", "X", "Y", "Z"});
  PointGrid->verticalHeader()->hide();
  PointGrid->setColumnWidth(0, 20);
  PointGrid->setMinimumHeight(120);
  PointsLayout->addWidget(PointGrid);
  Layout->addWidget(Points, 1);
  connect(PointGrid, &QTableWidget::cellChanged, this, [this](int Row, int Column) {
    if (FUpdating || FEntity == nullptr || Column < 1) return;
    bool Ok = false;
    const double Value = PointGrid->item(Row, Column)->text().toDouble(&Ok);
    if (Ok) FEntity->SetPointCoordinate(Row, Column - 1, Value);
    UpdateFrame();
  });

  auto* Constraints = new QGroupBox("Constraints", this);
  auto* ConstraintsLayout = new QVBoxLayout(Constraints);
  auto* Buttons = new QGridLayout();
  const char* Captions[5] = {"Straight", "Curve", "Knuckle", "Plane", "Offset"};
  const char* Hints[5] = {"Apply Straight Modifier", "Apply Curve Modifier", "Apply Knuckle Modifier",
                          "Apply Plane Modifier", "Apply Offset Modifier"};
  const char* Names[5] = {"StraightButton", "CurveButton", "KnuckleButton", "PlaneButton", "OffsetButton"};
  for (int I = 0; I < 5; ++I) {
    ConstraintButtons[I] = HintButton(Constraints, Captions[I], Hints[I], Names[I]);
    Buttons->addWidget(ConstraintButtons[I], I / 3, I % 3);
  }
  DeleteModifier = HintButton(Constraints, "Delete", "Delete Modifier", "DeleteModifier");
  ClearModifiers = HintButton(Constraints, "Clear", "Clear all Modifiers", "ClearModifiers");
  Buttons->addWidget(DeleteModifier, 2, 0);
  Buttons->addWidget(ClearModifiers, 2, 1);
  ConstraintsLayout->addLayout(Buttons);
  ConstraintList = new QListWidget(Constraints);
  ConstraintList->setObjectName("ConstraintList");
  ConstraintList->setMaximumHeight(90);
  ConstraintsLayout->addWidget(ConstraintList);
  Layout->addWidget(Constraints);

  const TRangeConstraintClass* Ranges[3] = {&StraightConstraintKind(), &BlendConstraintKind(),
                                            &KnuckleConstraintKind()};
  for (int I = 0; I < 3; ++I)
    connect(ConstraintButtons[I], &QPushButton::clicked, this, [this, Kind = Ranges[I]] {
      if (FEntity == nullptr) return;
      FEntity->ToggleSelectedRange(*Kind);
      UpdateFrame();
    });
  connect(ConstraintButtons[3], &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->AddCurveConstraint(PlaneConstraintKind());
    UpdateFrame();
  });
  connect(ConstraintButtons[4], &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->AddCurveConstraint(OffsetConstraintKind());
    UpdateFrame();
  });
  connect(DeleteModifier, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->DeleteConstraint(ConstraintList->currentRow());
    UpdateFrame();
  });
  connect(ClearModifiers, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    FEntity->ClearConstraints();
    UpdateFrame();
  });
  connect(ConstraintList, &QListWidget::currentRowChanged, this, [this](int) {
    if (!FUpdating) UpdateFrame();
  });

  PlaneGroup = new QGroupBox("Plane Constraints", this);
  auto* PlaneLayout = new QGridLayout(PlaneGroup);
  const char* PlaneCaptions[6] = {"X", "Y", "Z", "Roll", "Pitch", "Yaw"};
  for (int I = 0; I < 6; ++I) {
    PlaneButtons[I] = new QRadioButton(PlaneCaptions[I], PlaneGroup);
    PlaneLayout->addWidget(PlaneButtons[I], I / 3, I % 3);
    connect(PlaneButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (FUpdating || !On || FEntity == nullptr) return;
      FEntity->SetPlaneType(FramePlaneTypes[I]);
      UpdateFrame();
    });
  }
  ParameterLabel = new QLabel("Parameter = ", PlaneGroup);
  ParameterEdit = new QDoubleSpinBox(PlaneGroup);
  ParameterEdit->setObjectName("PlaneParameter");
  ParameterEdit->setRange(-1e6, 1e6);
  ParameterEdit->setDecimals(3);
  PlaneLayout->addWidget(ParameterLabel, 2, 0);
  PlaneLayout->addWidget(ParameterEdit, 2, 1, 1, 2);
  connect(ParameterEdit, &QDoubleSpinBox::editingFinished, this, [this] {
    if (FUpdating || FEntity == nullptr) return;
    auto* Plane = static_cast<TPlaneConstraint*>(FEntity->WiroCurve().Constraints()->PlaneConstraint());
    if (Plane == nullptr) return;
    const double V = ParameterEdit->value();
    FEntity->SetPlaneParameter(IsAngle(Plane->PlaneType()) ? V * std::numbers::pi / 180 : V);
    UpdateFrame();
  });
  Layout->addWidget(PlaneGroup);

  OffsetGroup = new QGroupBox("Offset Curve Constraints", this);
  auto* OffsetLayout = new QGridLayout(OffsetGroup);
  OffsetLayout->addWidget(new QLabel("Curve:", OffsetGroup), 0, 0);
  OffsetCurve = new QComboBox(OffsetGroup);
  OffsetCurve->setObjectName("OffsetCurve");
  OffsetLayout->addWidget(OffsetCurve, 0, 1, 1, 3);
  OffsetLayout->addWidget(new QLabel("Offset in", OffsetGroup), 1, 0);
  const char* OffsetCaptions[4] = {"X-Axis", "Y-Axis", "Z-Axis", "by Vector"};
  for (int I = 0; I < 4; ++I) {
    OffsetButtons[I] = new QRadioButton(OffsetCaptions[I], OffsetGroup);
    OffsetLayout->addWidget(OffsetButtons[I], 2 + I / 2, I % 2);
    connect(OffsetButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (FUpdating || !On || FEntity == nullptr) return;
      FEntity->SetOffset(nullptr, FrameOffsetDirections[I]);
      UpdateFrame();
    });
  }
  connect(OffsetCurve, &QComboBox::currentTextChanged, this, [this](const QString& Name) {
    if (FUpdating || FEntity == nullptr) return;
    auto* Offset = static_cast<TOffsetConstraint*>(FEntity->WiroCurve().Constraints()->OffsetConstraint());
    if (Offset == nullptr) return;
    FEntity->SetOffset(dynamic_cast<TWiroCurve*>(FEntity->FindNode(Name.toStdString())), Offset->Direction());
    UpdateFrame();
  });
  Layout->addWidget(OffsetGroup);

  auto* Operation = new QGroupBox("WiroCurve Surface Operation", this);
  auto* OperationLayout = new QVBoxLayout(Operation);
  const char* OperationCaptions[3] = {"Control Curve", "Tangent Curve", "Panel Break"};
  for (int I = 0; I < 3; ++I) {
    OperationButtons[I] = new QRadioButton(OperationCaptions[I], Operation);
    OperationLayout->addWidget(OperationButtons[I]);
    connect(OperationButtons[I], &QRadioButton::toggled, this, [this, I](bool On) {
      if (FUpdating || !On || FEntity == nullptr) return;
      FEntity->SetSurfaceOperation(static_cast<TSurfaceOperation>(I));
    });
  }
  Layout->addWidget(Operation);
  UpdateFrame();
}

TWiroCurveFrame::~TWiroCurveFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TWiroCurveFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
}

void TWiroCurveFrame::UpdatePoints() {
  TWiroCurve& C = FEntity->WiroCurve();
  C.Update();
  PointGrid->setRowCount(C.Count());
  const QColor Shown = palette().color(QPalette::WindowText);
  const QColor Hidden = palette().color(QPalette::Disabled, QPalette::Text);
  for (int I = 0; I < C.Count(); ++I) {
    const TRPoint& P = *C.GetPoint(I);
    const double Values[3] = {P.X, P.Y, P.Z};
    auto* Index = new QTableWidgetItem(QString::number(I));
    Index->setTextAlignment(Qt::AlignCenter);
    Index->setFlags(Qt::ItemIsEnabled);
    PointGrid->setItem(I, 0, Index);
    for (int J = 0; J < 3; ++J) {
      auto* Cell = new QTableWidgetItem(QString::number(Values[J], 'f', 4));
      Cell->setForeground(C.GetPointVisible(I) ? Shown : Hidden);
      PointGrid->setItem(I, J + 1, Cell);
    }
  }
}

void TWiroCurveFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  TWiroCurve& C = FEntity->WiroCurve();
  TConstraints& List = *C.Constraints();
  const TRangeConstraintClass* Ranges[3] = {&StraightConstraintKind(), &BlendConstraintKind(),
                                            &KnuckleConstraintKind()};
  for (int I = 0; I < 3; ++I) ConstraintButtons[I]->setEnabled(FEntity->SelectedRangeStatus(*Ranges[I]) == csqCanApply);
  ConstraintButtons[3]->setEnabled(PlaneConstraintKind().StatusQuery(C) == csqCanApply);
  ConstraintButtons[4]->setEnabled(OffsetConstraintKind().StatusQuery(C) == csqCanApply);
  UpdatePoints();
  const int Current = ConstraintList->currentRow();
  ConstraintList->clear();
  for (int I = 0; I < List.Count(); ++I)
    ConstraintList->addItem(QString::fromStdString(List.Constraint(I)->Description()));
  if (Current >= 0 && Current < List.Count()) ConstraintList->setCurrentRow(Current);
  const TConstraint* Selected = ConstraintList->currentRow() >= 0 ? List.Constraint(ConstraintList->currentRow()) : nullptr;
  DeleteModifier->setEnabled(Selected != nullptr);
  ClearModifiers->setEnabled(List.Count() > 1);

  auto* Plane = static_cast<TPlaneConstraint*>(List.PlaneConstraint());
  PlaneGroup->setVisible(Plane != nullptr);
  if (Plane != nullptr) {
    const TPlaneConstraintOptions Options = Plane->Options();
    for (int I = 0; I < 6; ++I) {
      PlaneButtons[I]->setEnabled(Options.Contains(FramePlaneTypes[I]));
      PlaneButtons[I]->setChecked(Plane->PlaneType() == FramePlaneTypes[I]);
    }
    const double P = Plane->Parameter();
    ParameterEdit->setValue(IsAngle(Plane->PlaneType()) ? P * 180 / std::numbers::pi : P);
    ParameterLabel->setText(QString::fromStdString(Plane->ParameterLabel()) + " =");
    ParameterEdit->setEnabled(Plane->PlaneType() != pmNone);
    ParameterLabel->setEnabled(Plane->PlaneType() != pmNone);
  }
  auto* Offset = static_cast<TOffsetConstraint*>(List.OffsetConstraint());
  OffsetGroup->setVisible(Offset != nullptr);
  if (Offset != nullptr) {
    OffsetCurve->clear();
    for (const std::string& Name : Offset->AvailableReferenceCurves()) OffsetCurve->addItem(QString::fromStdString(Name));
    if (TWiroCurve* R = Offset->ReferenceCurve()) {
      if (OffsetCurve->findText(QString::fromStdString(R->Name())) < 0)
        OffsetCurve->addItem(QString::fromStdString(R->Name()));
      OffsetCurve->setCurrentText(QString::fromStdString(R->Name()));
    } else {
      OffsetCurve->setCurrentIndex(-1);
    }
    for (int I = 0; I < 4; ++I) OffsetButtons[I]->setChecked(Offset->Direction() == FrameOffsetDirections[I]);
  }
  for (int I = 0; I < 3; ++I) OperationButtons[I]->setChecked(C.SurfaceOperation() == I);
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// The surface's panel

TWiroSurfaceFrame::TWiroSurfaceFrame(TGeoWiroSurface* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("WiroSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("WiroSurface");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  auto* Curves = new QGroupBox("Definition Curves", this);
  auto* CurvesLayout = new QVBoxLayout(Curves);
  auto* Row = new QHBoxLayout();
  AddSelected = new QPushButton("Add Selected", Curves);
  DeleteCurve = new QToolButton(Curves);
  DeleteCurve->setObjectName("DeleteCurve");
  DeleteCurve->setText("X");
  DeleteCurve->setToolTip("Remove the curve from the definition curves");
  AvailableCurves = new QToolButton(Curves);
  AvailableCurves->setObjectName("AvailableCurves");
  AvailableCurves->setText("u");
  AvailableCurves->setToolTip("The curves that can be added");
  Row->addWidget(AddSelected);
  Row->addStretch(1);
  Row->addWidget(DeleteCurve);
  Row->addWidget(AvailableCurves);
  CurvesLayout->addLayout(Row);
  CurveList = new QListWidget(Curves);
  CurveList->setObjectName("CurveList");
  CurvesLayout->addWidget(CurveList);
  Layout->addWidget(Curves, 1);
  connect(AddSelected, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr || FEntity->Owner() == nullptr) return;
    std::vector<std::string> Names;
    TGeometryList& Doc = *FEntity->Owner();
    for (int I = 0; I < Doc.Count(); ++I)
      if (Doc.GetObject(I)->Selected() && dynamic_cast<TGeoWiroCurve*>(Doc.GetObject(I)) != nullptr)
        Names.push_back(Doc.GetObject(I)->GetName());
    for (const std::string& Name : Names) FEntity->AddCurve(Name);
    UpdateFrame();
  });
  connect(DeleteCurve, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr || CurveList->currentItem() == nullptr) return;
    FEntity->DeleteCurve(CurveList->currentItem()->text().toStdString());
    UpdateFrame();
  });
  connect(AvailableCurves, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    QMenu Menu(this);
    for (const std::string& Name : FEntity->AddableCurveNames()) Menu.addAction(QString::fromStdString(Name));
    const QPoint At = AvailableCurves->mapToGlobal(
        QPoint(AvailableCurves->width() + 2, AvailableCurves->height() - 2));
    if (QAction* Chosen = Menu.exec(At)) {
      FEntity->AddCurve(Chosen->text().remove('&').toStdString());
      UpdateFrame();
    }
  });

  ViewGroup = new TSurfaceViewGroup(this);
  ViewGroup->Bind(FEntity);
  Layout->addWidget(ViewGroup);
  auto* Construction = new QGroupBox("Construction", this);
  auto* ConstructionLayout = new QVBoxLayout(Construction);
  CurvesBox = new QCheckBox("Construction Curves", Construction);
  BlendsBox = new QCheckBox("Blends", Construction);
  ConstructionLayout->addWidget(CurvesBox);
  ConstructionLayout->addWidget(BlendsBox);
  Layout->addWidget(Construction);
  connect(CurvesBox, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawCurves(On);
  });
  connect(BlendsBox, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawBlends(On);
  });
  UpdateFrame();
}

TWiroSurfaceFrame::~TWiroSurfaceFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TWiroSurfaceFrame::ReleaseObject() {
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
  ViewGroup->Bind(nullptr);
}

void TWiroSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  ViewGroup->UpdateGroup();
  CurveList->clear();
  const TNodeReferences& Refs = FEntity->Surface().Curves().References();
  // A reference that does not resolve shows the name it was stored with.
  for (int I = 0; I < Refs.Count(); ++I) CurveList->addItem(QString::fromStdString(Refs.GetReference(I)->Name()));
  CurvesBox->setChecked(FEntity->DrawCurves());
  BlendsBox->setChecked(FEntity->DrawBlends());
  FUpdating = false;
}

void RegisterWiroFrames() {
  RegisterEditFrameFactory("TWiroCurveFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TWiroCurveFrame(dynamic_cast<TGeoWiroCurve*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TWiroSurfaceFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TWiroSurfaceFrame(dynamic_cast<TGeoWiroSurface*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  // The hull is a surface through the same curves: until it has a panel of its own it shows the
  // surface's (name, colour, definition curves, view options).
  RegisterEditFrameFactory("TWiroHullFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TWiroSurfaceFrame(dynamic_cast<TGeoWiroSurface*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
