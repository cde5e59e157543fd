/*
 * Shows one network curve in a side panel and writes the user's changes back to it: name and
 * colour, point coordinates, location plane, surface tangent and options. Most handlers change the
 * curve and then reread it, through UpdateFrame for the whole panel or UpdatePoints for just the
 * grid rows and the plane parameter. Both set FUpdating while they fill the controls, so that the
 * guarded handlers do not take the filled values for user input. With a null FEntity the panel
 * stays open but changes nothing.
 */
#include "crossnet/entities/ui/CNCurveFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "controls/ui/FillDlg.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/ZtColors.h"
#include "model/GeometryClasses.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// ATag becomes the button's id in the group, and idClicked passes it on to the handler. The plane
// group uses 0 to 6, the tangent group 10 to 22.
QRadioButton* CNCurveFrameRadio(QWidget* AParent, const char* AName, const char* ACaption, QButtonGroup* AGroup,
                                int ATag) {
  auto* Button = new QRadioButton(ACaption, AParent);
  Button->setObjectName(AName);
  AGroup->addButton(Button, ATag);
  return Button;
}

} // namespace

TCNCurveFrame::TCNCurveFrame(TGeoCNCurve* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CNCurveFrame");
  QWidget* Body = nullptr;
  QVBoxLayout* Layout = nullptr;
  QScrollArea* Scroll = AddScrollingFrameBody(this, Body, Layout);
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EntityClass = AddEntityCaptionRow(Body, Layout);
  ZtGroupBox1 = AddNameColorGroup(Body, Layout, ZtEdit1, ZtColorPanel1);

  // Points
  ZtGroupBox2 = new QGroupBox("Points", Body);
  auto* PointsLayout = new QVBoxLayout(ZtGroupBox2);
  // The buttons have to be created before the next call, which lays them out in a row.
  NewPointRowButtons(ZtGroupBox2, RowControls());
  AddToolButtonRow(PointsLayout, {InsAboveBut, InsBelowBut, FloodValueBut, DelRowBut, CopyBut});
  ZtGrid1 = NewCoordinateGrid(ZtGroupBox2, "ZtGrid1", 1);
  ZtGrid1->setMinimumHeight(170);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(ZtGroupBox2, 1);
  ConnectPointRowControls(this, ZtGrid1, RowControls(),
                          {[this] { InsAboveButClick(); }, [this] { InsBelowButClick(); }, [this] { DelRowButClick(); },
                           [this] { FloodValueButClick(); }, [this] { CopyValuesCoordinateClick(); }});

  // Location plane
  ZtGroupBox4 = new QGroupBox("Location Surface", Body);
  auto* PlaneLayout = new QGridLayout(ZtGroupBox4);
  Label1 = new QLabel("Parametric Plane", ZtGroupBox4);
  PlaneLayout->addWidget(Label1, 0, 0, 1, 3);
  FPlaneGroup = new QButtonGroup(this);
  const char* PlaneNames[] = {"RBPlaneX", "RBPlaneY", "RBPlaneZ", "RBPlaneRoll", "RBPlanePitch", "RBPlaneYaw"};
  const char* PlaneCaptions[] = {"X", "Y", "Z", "Roll", "Pitch", "Yaw"};
  // I = 4 (Pitch) gets id 5 and goes to row 1 + 4 / 3 = 2, column 4 % 3 = 1. UpdateFrame finds the
  // button by casting the plane type to an id, so this order must follow the values of
  // TCNPlaneType.
  for (int I = 0; I < 6; ++I) {
    PlaneButtons[I] = CNCurveFrameRadio(ZtGroupBox4, PlaneNames[I], PlaneCaptions[I], FPlaneGroup, I + 1);
    PlaneLayout->addWidget(PlaneButtons[I], 1 + I / 3, I % 3);
  }
  Label4 = new QLabel("Parameter = ", ZtGroupBox4);
  PlaneLayout->addWidget(Label4, 3, 0);
  ZtSpinEdit1 = new TZtSpinEdit(ZtGroupBox4);
  ZtSpinEdit1->setObjectName("ZtSpinEdit1");
  ZtSpinEdit1->SetSpinType(spFloat);
  ZtSpinEdit1->SetPrecision(3);
  ZtSpinEdit1->SetIncrement(0.1);
  ZtSpinEdit1->SetMinValue(-1e6);
  ZtSpinEdit1->SetMaxValue(1e6);
  PlaneLayout->addWidget(ZtSpinEdit1, 3, 1, 1, 2);
  RBNoLocationSurface = CNCurveFrameRadio(ZtGroupBox4, "RBNoLocationSurface", "None (Reset)", FPlaneGroup, 0);
  PlaneLayout->addWidget(RBNoLocationSurface, 4, 0, 1, 3);
  Layout->addWidget(ZtGroupBox4);

  // Surface tangent
  ZtGroupBox3 = new QGroupBox("Surface Tangent", Body);
  auto* RibbonLayout = new QGridLayout(ZtGroupBox3);
  FRibbonGroup = new QButtonGroup(this);
  struct RibbonButton {
    const char* Name;
    const char* Caption;
  };
  // The position in this table fixes both the id, 10 plus the index, and the place in the layout
  // below, which addresses buttons by index. A reordered entry would get the id that
  // CNCurveFrameRibbonType translates to another tangent type.
  const RibbonButton Ribbons[] = {
      {"RBrtcNone", "No Constraint"},        {"RBrtcKnuckle", "Knuckle Line"},
      {"RBrtcX", "X"},                       {"RBrtcY", "Y"},
      {"RBrtcZ", "Z"},                       {"RBrtcNormalToCurve", "Normal to Curve"},
      {"RBrtcTangentialToCurve", "Parallel to Curve"}, {"RbRelaxedXin", "Relax X-"},
      {"RbRelaxedXOut", "Relax X+"},         {"RbRelaxedYin", "Relax Y-"},
      {"RbRelaxedYOut", "Relax Y+"},         {"RbRelaxedZin", "Relax Z-"},
      {"RbRelaxedZOut", "Relax Z+"}};
  for (int I = 0; I < 13; ++I)
    RibbonButtons[I] = CNCurveFrameRadio(ZtGroupBox3, Ribbons[I].Name, Ribbons[I].Caption, FRibbonGroup, 10 + I);
  RibbonLayout->addWidget(RibbonButtons[0], 0, 0);
  RibbonLayout->addWidget(RibbonButtons[1], 0, 1, 1, 2);
  Label2 = new QLabel("Principle Plane", ZtGroupBox3);
  RibbonLayout->addWidget(Label2, 1, 0, 1, 3);
  for (int I = 2; I <= 4; ++I) RibbonLayout->addWidget(RibbonButtons[I], 2, I - 2);
  Label3 = new QLabel("Relative Plane", ZtGroupBox3);
  RibbonLayout->addWidget(Label3, 3, 0, 1, 3);
  RibbonLayout->addWidget(RibbonButtons[5], 4, 0, 1, 2);
  RibbonLayout->addWidget(RibbonButtons[6], 5, 0, 1, 2);
  Label5 = new QLabel("Relaxed Tangent Side Condition", ZtGroupBox3);
  RibbonLayout->addWidget(Label5, 6, 0, 1, 3);
  // In pairs: the "-" side of an axis beside its "+" side.
  for (int I = 0; I < 6; ++I) RibbonLayout->addWidget(RibbonButtons[7 + I], 7 + I / 2, I % 2);
  // The last of the six relaxed buttons, I = 5, stands in row 7 + 5 / 2 = 9, so row 10 is the
  // first free one.
  CheckBox3 = new QCheckBox("Force Tangents Parallel to Plane Normal", ZtGroupBox3);
  CheckBox3->setObjectName("CheckBox3");
  RibbonLayout->addWidget(CheckBox3, 10, 0, 1, 3);
  Layout->addWidget(ZtGroupBox3);

  // Curve options
  ZtGroupBox5 = new QGroupBox("Curve Options", Body);
  auto* OptionsLayout = new QVBoxLayout(ZtGroupBox5);
  CheckBox1 = new QCheckBox("Chord Length based Knot Vector", ZtGroupBox5);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox("Tag Curve as Surface Boundary", ZtGroupBox5);
  CheckBox2->setObjectName("CheckBox2");
  OptionsLayout->addWidget(CheckBox1);
  OptionsLayout->addWidget(CheckBox2);
  Layout->addWidget(ZtGroupBox5);

  // The handlers: "clicked" is the user's click only, so filling the controls fires none.
  connect(FPlaneGroup, &QButtonGroup::idClicked, this, [this](int Tag) {
    // Id 0 is the "None (Reset)" button, which removes the plane; the other ids name a plane type.
    if (Tag == 0)
      NoLocationSurfaceClick();
    else
      PlaneClick(Tag);
  });
  connect(FRibbonGroup, &QButtonGroup::idClicked, this, [this](int Tag) { RibbonClick(Tag); });
  // UpdateFrame and UpdatePoints also set this field; without the test their values could be
  // applied to the curve as if typed.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FUpdating) SpinChange();
  };
  const std::pair<QCheckBox*, TCNCurveOption> Boxes[] = {
      {CheckBox1, coFitChordLength}, {CheckBox2, coSurfaceBoundary}, {CheckBox3, coAbsoluteSurfaceTangent}};
  // The option is toggled rather than set from the box, and UpdateFrame then shows what the curve
  // holds. The capture copies Option by name because C++17 does not let a lambda capture a
  // structured binding directly.
  for (const auto& [Box, Option] : Boxes)
    connect(Box, &QCheckBox::clicked, this, [this, Option = Option] {
      if (FEntity == nullptr) return;
      FEntity->ToggleCurveOption(Option);
      UpdateFrame();
    });
  // The entity is asked for at each change, not stored: while the panel is being filled the answer
  // is null, which keeps the filled name and colour from counting as an edit.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });

  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  // Text that is not a number changes no point. UpdatePoints runs all the same and puts the
  // curve's own coordinates back into the grid.
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    if (FUpdating || FEntity == nullptr) return;
    double D = 0;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) CNCurveFrameSetCells(*FEntity, {{Col, Row, D}});
    UpdatePoints();
  };
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || FEntity == nullptr) return;
    std::vector<TCNCurvePointCell> Cells;
    // The helper gives row before column, whereas the cell takes column first. The numbers are
    // collected so that the whole block goes to the curve in one call.
    ForEachPointGridNumber(Data, [&Cells](int R, int C, double D) { Cells.push_back({C, R, D}); });
    CNCurveFrameSetCells(*FEntity, Cells);
    UpdatePoints();
  };

  // The first character of the class name is left out of the caption. The name must not be empty,
  // as substr(1) throws on an empty string.
  if (FEntity != nullptr)
    EntityClass->setText(QString::fromStdString(FEntity->GeometryClass().DataClassName().substr(1)));
  UpdateFrame();
}

// Lets the entity forget this panel, so that it does not call a deleted one.
TCNCurveFrame::~TCNCurveFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCNCurveFrame::WriteRow(int Index) {
  TCNPoint* P = FEntity->CNCurve().GetPoint(Index);
  const TMVector At = P->Position();
  // Points that follow another node are shown apart from the ones the user places.
  const TColor Text = P->InheritsFrom(TCNReferencePoint::ClassInfo) ? clBlue : clWindowText;
  // Grid row 0 is the header, so point 0 stands in row 1; column 0 holds the row's label and
  // columns 1 to 3 hold X, Y and Z.
  WritePointGridRow(ZtGrid1, Index, At.X, At.Y, At.Z);
  ZtGrid1->GetCell(0, Index + 1).SetAlignment(laCentre);
  for (int C = 1; C <= 3; ++C) ZtGrid1->GetCell(C, Index + 1).SetTextColor(Text);
}

void TCNCurveFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ShowNameColorGroup(ZtEdit1, ZtColorPanel1, *FEntity);

  const TCNCurveFramePlane Plane = CNCurveFramePlane(*FEntity);
  // The plane types can be chosen only if the curve can take a plane, while "None (Reset)" is
  // never disabled here.
  for (QRadioButton* B : PlaneButtons) B->setEnabled(Plane.CanApply);
  ZtSpinEdit1->setEnabled(Plane.SpinEnabled);
  Label4->setEnabled(Plane.LabelEnabled);
  Label4->setText(QString::fromStdString(Plane.Label));
  if (Plane.Present) {
    // button() gives null for an id that is not in the group, so a plane type without a button
    // leaves the choice as it was.
    if (QAbstractButton* B = FPlaneGroup->button(static_cast<int>(Plane.PlaneType))) B->setChecked(true);
    ZtSpinEdit1->SetValue(Plane.SpinValue);
  } else {
    RBNoLocationSurface->setChecked(true);
  }

  // The curve's type is compared with the type behind each id; checking a button clears the former
  // one, since the group is exclusive.
  const TCNRibbonTangentType Ribbon = FEntity->CNCurve().RibbonTangentType();
  for (int I = 0; I < 13; ++I) {
    TCNRibbonTangentType Type = rtcNone;
    CNCurveFrameRibbonType(10 + I, Type);
    if (Type == Ribbon) RibbonButtons[I]->setChecked(true);
  }
  // A type without a button (tangential to a junction) leaves every button clear.
  if (FRibbonGroup->checkedButton() != nullptr && FRibbonGroup->checkedId() >= 10) {
    TCNRibbonTangentType Checked = rtcNone;
    CNCurveFrameRibbonType(FRibbonGroup->checkedId(), Checked);
    if (Checked != Ribbon) {
      // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
      // lifted for this one call and restored at once.
      FRibbonGroup->setExclusive(false);
      FRibbonGroup->checkedButton()->setChecked(false);
      FRibbonGroup->setExclusive(true);
    }
  }
  CheckBox3->setEnabled(CNCurveRibbonTakesAbsoluteTangent(Ribbon));
  const TCNCurveOptions Options = FEntity->CNCurve().CurveOptions();
  CheckBox1->setChecked(Options.Contains(coFitChordLength));
  CheckBox2->setChecked(Options.Contains(coSurfaceBoundary));
  CheckBox3->setChecked(Options.Contains(coAbsoluteSurfaceTangent));

  const int Count = FEntity->CNCurve().Count();
  // The row count is set before the rows are written, because WriteRow expects its row to exist;
  // BeginUpdate and EndUpdate bracket the whole refill.
  ZtGrid1->BeginUpdate();
  SetPointGridRows(ZtGrid1, Count, 20);
  for (int I = 0; I < Count; ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
  // The number of rows may have changed, so the row buttons are enabled anew from the present
  // selection.
  UpdateActions(ZtGrid1->SelectedRange());
}

void TCNCurveFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  // Does not resize the grid, hence the second limit: with a header and 20 rows, RowCount is 21
  // and the last point written is 19.
  for (int I = 0; I < FEntity->CNCurve().Count() && I + 1 < ZtGrid1->RowCount(); ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  if (TCNPlaneConstraint* Plane = FEntity->CNCurve().Constraints().Plane()) {
    const double Value = Plane->Parameter();
    const bool Axis = Plane->PlaneType() == ptX || Plane->PlaneType() == ptY || Plane->PlaneType() == ptZ;
    // The axis planes hold a length, the rolled, pitched and yawed ones an angle in radians that
    // is shown in degrees: a parameter of pi / 6 appears as 30.
    ZtSpinEdit1->SetValue(Axis ? Value : Value * 180 / M_PI);
  }
  FUpdating = false;
}

void TCNCurveFrame::UpdateActions(const TZtGridRect& ARange) { EnablePointRowActions(RowControls(), ARange); }

TPointRowControls TCNCurveFrame::RowControls() {
  return {InsAboveBut,     InsBelowBut,     FloodValueBut, DelRowBut,      CopyBut, PopupMenu1,
          InsertRowAbove1, InsertRowBelow1, DeletePoints1, CopySelection1, Paste1,  CopyValuesCoordinate};
}

void TCNCurveFrame::SelectRange(const TZtGridRect& ARange) {
  // The grid selection is passed to the curve's points only while the curve is being edited; the
  // row buttons follow it in either case.
  if (FEntity != nullptr && FEntity->Editing()) {
    CNCurveFrameSelectRows(*FEntity, ARange.Top, ARange.Bottom);
    FEntity->Draw();
  }
  UpdateActions(ARange);
}

void TCNCurveFrame::InsAboveButClick() {
  if (FEntity == nullptr) return;
  // The cell editor is closed before the insertion shifts the rows, as it would otherwise stay
  // open over a different point.
  ZtGrid1->HideEditor(true);
  CNCurveFrameInsertAbove(*FEntity, FocusedPointRow(ZtGrid1));
  UpdateFrame();
}

void TCNCurveFrame::InsBelowButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  CNCurveFrameInsertBelow(*FEntity, FocusedPointRow(ZtGrid1));
  UpdateFrame();
}

void TCNCurveFrame::DelRowButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  // DeleteSelection works on the points selected in the entity, so the grid's rows are selected
  // there first. This also covers a curve that is not being edited, for which SelectRange passes
  // nothing on.
  CNCurveFrameSelectRows(*FEntity, Range.Top, Range.Bottom);
  FEntity->DeleteSelection();
  UpdateFrame();
}

void TCNCurveFrame::FloodValueButClick() {
  if (FEntity == nullptr) return;
  const TFillInfo Fill = AskPointGridFill(ZtGrid1, "CNCurve", ccX);
  // FEntity is tested a second time because the link to the curve may be cut while the user is
  // being asked for the value.
  if (!Fill.Ok || FEntity == nullptr) return;
  CNCurveFrameFillCoordinate(*FEntity, Fill.Coord == ccX ? 0 : Fill.Coord == ccY ? 1 : 2, Fill.Value);
  UpdatePoints();
}

void TCNCurveFrame::CopyButClick() { ZtGrid1->CopyToClipboard(false); }

void TCNCurveFrame::CopyValuesCoordinateClick() {
  if (FEntity == nullptr) return;
  int Col = 0;
  double Value = 0;
  if (!FocusedPointGridNumber(ZtGrid1, Col, Value)) return;
  // The grid counts its coordinate columns from 1 and the curve from 0: a focused cell in the Y
  // column has Col 2 and copies coordinate 1.
  CNCurveFrameCopyValue(*FEntity, Col - 1, Value);
  UpdatePoints();
}

void TCNCurveFrame::PlaneClick(int ATag) {
  if (FEntity == nullptr) return;
  CNCurveFrameSetPlaneType(*FEntity, CNCurveFramePlaneType(ATag));
  UpdateFrame();
}

void TCNCurveFrame::NoLocationSurfaceClick() {
  if (FEntity == nullptr) return;
  CNCurveFrameRemovePlane(*FEntity);
  UpdateFrame();
}

void TCNCurveFrame::RibbonClick(int ATag) {
  TCNRibbonTangentType Type = rtcNone;
  // An id without a tangent type is ignored, so the curve keeps the type it has.
  if (FEntity == nullptr || !CNCurveFrameRibbonType(ATag, Type)) return;
  CNCurveFrameSetRibbon(*FEntity, Type);
  UpdateFrame();
}

void TCNCurveFrame::SpinChange() {
  // Without a plane there is no parameter to set, so the number is dropped.
  if (FEntity == nullptr || FEntity->CNCurve().Constraints().Plane() == nullptr) return;
  CNCurveFrameSetPlaneParameter(*FEntity, ZtSpinEdit1->Value());
  UpdateFrame();
}

void RegisterCNCurveFrame() {
  RegisterEditFrameFactory("TCNCurveFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // The cast gives null for an entity that is not a network curve, and the panel then opens
    // without a link to one.
    return new TCNCurveFrame(dynamic_cast<TGeoCNCurve*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
