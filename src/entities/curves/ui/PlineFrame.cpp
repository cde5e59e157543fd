/*
 * Builds the side panel of a point curve, fills it from the entity and sends the user's edits
 * back. UpdateFrame refreshes the panel and UpdatePoints just the rows of selected points; both
 * set FUpdating while they write, so that the handlers for name, colour, order and cells do not
 * take the panel's own changes for the user's. Grid rows count points from 1, so row r holds point
 * r - 1. FEntity can be null, after ReleaseObject or when the factory's cast fails.
 */
#include "entities/curves/ui/PlineFrame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/FillDlg.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "model/GeometryClasses.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TPlineFrame::TPlineFrame(TGeoCustomPLine* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("PlineFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);

  ZtGroupBox1 = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  CurveOrderGroupBox = new QGroupBox("Curve Order", this);
  auto* OrderLayout = new QHBoxLayout(CurveOrderGroupBox);
  ComboBox1 = new QComboBox(CurveOrderGroupBox);
  OrderLayout->addWidget(ComboBox1);
  Layout->addWidget(CurveOrderGroupBox);
  // Only B-spline curves have an order to choose.
  CurveOrderGroupBox->setVisible(dynamic_cast<TGeoBSpline*>(FEntity) != nullptr);
  ComboBox1->setObjectName("ComboBox1");

  ZtGroupBox2 = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(ZtGroupBox2);
  // The button members are still null here and are set through RowControls(), so this call has to
  // come before the row that lays them out.
  NewPointRowButtons(ZtGroupBox2, RowControls());
  AddToolButtonRow(PointsLayout, {InsAboveBut, InsBelowBut, FloodValueBut, DelRowBut, CopyBut});
  ZtGrid1 = NewCoordinateGrid(ZtGroupBox2, "ZtGrid1", 1);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(ZtGroupBox2, 1);
  ConnectPointRowControls(this, ZtGrid1, RowControls(),
                          {[this] { InsAboveButClick(); }, [this] { InsBelowButClick(); }, [this] { DelRowButClick(); },
                           [this] { FloodValueButClick(); }, [this] { CopyValuesCoordinateClick(); }});

  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  connect(ComboBox1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int Index) {
    if (!FUpdating) OrderChanged(Index);
  });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    if (FUpdating || !FEntity) return;
    double D = 0;
    const bool Ok = TryGridValueNumber(Value, D, PointGridDecimalComma);
    if (Ok) FEntity->SetCell(Row, Col, D);
    UpdateActions();
  };
  // A block edit writes into the points directly, so it takes the steps of a change itself: undo
  // before the first write, the old image removed while the old points still stand, then the
  // change notice and the redraw. One undo covers the whole block.
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    TPolyline& P = FEntity->Polyline();
    FEntity->ModifyUndo();
    FEntity->Undraw();
    ForEachPointGridNumber(Data, [&P](int R, int C, double D) {
      // Cells beyond the last point are skipped. A number at row 3, column 2 becomes Y of point 2.
      if (R < 1 || R > P.Count()) return;
      TRPoint* Q = P.GetPoint(R - 1);
      (C == 1 ? Q->X : C == 2 ? Q->Y : Q->Z) = D;
    });
    UpdateActions();
    FEntity->GeometryChange(true);
    FEntity->Redraw();
  };

  if (FEntity != nullptr)
    EntityClass->setText(QString::fromStdString(FEntity->GeometryClass().DataClassName().substr(1)));
  UpdateFrame();
}

// ReleaseObject clears FEntity, so an entity that has let go of the panel is not called here.
TPlineFrame::~TPlineFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TPlineFrame::WriteRow(int Index) {
  const TRPoint& P = *FEntity->Polyline().GetPoint(Index);
  WritePointGridRow(ZtGrid1, Index, P.X, P.Y, P.Z);
}

void TPlineFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TPolyline& P = FEntity->Polyline();
  ShowNameColorGroup(ZtEdit1, ZtColorPanel1, *FEntity);
  ZtGroupBox2->setTitle(QString("Points (%1)").arg(P.Count()));
  if (auto* Curve = dynamic_cast<TGeoBSpline*>(FEntity)) {
    const int Count = Curve->BSpline().Count();
    // Refilling the box moves its current index and fires the handler connected in the
    // constructor; FUpdating keeps that from changing the curve. Index i stands for order i + 2: a
    // Count of 4 lists 2 (Linear), 3 (Quadratic) and 4 (Bezier).
    ComboBox1->clear();
    for (int Order = 2; Order <= Count; ++Order) {
      QString Text = QString::number(Order);
      // The order that makes one Bezier segment is named so, before the named orders.
      if (Order == Count)
        Text += " (Bezier)";
      else if (Order == 2)
        Text += " (Linear)";
      else if (Order == 3)
        Text += " (Quadratic)";
      else if (Order == 4)
        Text += " (Cubic)";
      ComboBox1->addItem(Text);
    }
    ComboBox1->setCurrentIndex(Curve->BSpline().Order() - 2);
    const bool Points = Curve->EditMode() == emPoints;
    ZtGroupBox2->setEnabled(Points);
    CurveOrderGroupBox->setEnabled(Points);
  }
  ZtGrid1->BeginUpdate();
  SetPointGridRows(ZtGrid1, P.Count(), 20);
  for (int I = 0; I < P.Count(); ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
  UpdateActions();
}

void TPlineFrame::OrderChanged(int Index) {
  auto* Curve = dynamic_cast<TGeoBSpline*>(FEntity);
  if (Curve == nullptr || Index < 0) return;
  if (!Curve->CanModifyPoints()) {
    // Puts the box back to the curve's own order; FUpdating stops setCurrentIndex from leading
    // back into this method.
    FUpdating = true;
    ComboBox1->setCurrentIndex(Curve->BSpline().Order() - 2);
    FUpdating = false;
    return;
  }
  Curve->ModifyUndo();
  Curve->Undraw();
  // Index 1 gives order 3. The knot type becomes ktOpen with each change of order, whatever it was
  // before.
  Curve->BSpline().SetOrder(Index + 2);
  Curve->BSpline().SetKnotType(ktOpen);
  Curve->GeometryChange(true);
  Curve->Draw();
}

void TPlineFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < FEntity->Polyline().Count() && I + 1 < ZtGrid1->RowCount(); ++I)
    if (FEntity->Polyline().GetPoint(I)->Selected) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
  UpdateActions();
}

void TPlineFrame::UpdateActions() {
  // Inserting extrapolates from two points: below two points it has nothing to go by.
  EnablePointRowActions(RowControls(), ZtGrid1->SelectedRange(), FEntity != nullptr && FEntity->CanInsertPoints());
}

// The values go to the fields by position, and neighbours share a type, so two swapped entries
// would compile and connect the wrong action.
TPointRowControls TPlineFrame::RowControls() {
  return {InsAboveBut,     InsBelowBut,     FloodValueBut, DelRowBut, CopyBut, PopupMenu1,
          InsertAboveItem, InsertBelowItem, DeleteItem,    CopySelectedItem, PasteItem, CopyValueItem};
}

void TPlineFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    TPolyline& P = FEntity->Polyline();
    for (int I = 0; I < P.Count(); ++I) P.GetPoint(I)->Selected = PointRowInRange(I, Range);
    FEntity->Draw();
  }
  UpdateActions();
}

void TPlineFrame::InsAboveButClick() {
  if (FEntity == nullptr) return;
  // Closes the cell editor before the focused row is read and the rows below it move.
  ZtGrid1->HideEditor(true);
  FEntity->InsertPointAbove(FocusedPointRow(ZtGrid1));
}

void TPlineFrame::InsBelowButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  FEntity->InsertPointBelow(FocusedPointRow(ZtGrid1));
}

void TPlineFrame::DelRowButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  FEntity->DeleteRows(Range.Top, Range.Bottom);
}

void TPlineFrame::FloodValueButClick() {
  if (FEntity == nullptr) return;
  const TFillInfo Fill = AskPointGridFill(ZtGrid1, FEntity->GeometryClass().DataClassName().substr(1));
  if (!Fill.Ok) return;
  FEntity->FillCoordinate(Fill.Coord == ccX ? 0 : Fill.Coord == ccY ? 1 : 2, Fill.Value);
}

void TPlineFrame::CopyButClick() { ZtGrid1->CopyToClipboard(false); }

void TPlineFrame::CopyValuesCoordinateClick() {
  if (FEntity == nullptr) return;
  int Col = 0;
  double Value = 0;
  // FillCoordinate counts from 0 while the grid's coordinate columns count from 1, so column 3
  // fills coordinate 2, which is Z.
  if (FocusedPointGridNumber(ZtGrid1, Col, Value)) FEntity->FillCoordinate(Col - 1, Value);
}

void RegisterPlineFrame() {
  RegisterEditFrameFactory("TPlineFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // The cast gives null for an object of another class, which the constructor accepts. AOwner
    // must have been a QWidget* when it became a void*, as static_cast cannot adjust the address.
    return new TPlineFrame(dynamic_cast<TGeoCustomPLine*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
