#include "entities/curves/ui/PlineFrame.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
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
  auto* Buttons = new QHBoxLayout();
  InsAboveBut = NewFlatToolButton(ZtGroupBox2, "InsAboveBut", "Above", "Insert Point Above");
  InsBelowBut = NewFlatToolButton(ZtGroupBox2, "InsBelowBut", "Below", "Insert Point Below");
  FloodValueBut = NewFlatToolButton(ZtGroupBox2, "FloodValueBut", "Fill", "Fill a Coordinate");
  DelRowBut = NewFlatToolButton(ZtGroupBox2, "DelRowBut", "Delete", "Delete Selected Points");
  CopyBut = NewFlatToolButton(ZtGroupBox2, "CopyBut", "Copy", "Copy Grid");
  for (QToolButton* B : {InsAboveBut, InsBelowBut, FloodValueBut, DelRowBut, CopyBut}) Buttons->addWidget(B);
  Buttons->addStretch(1);
  PointsLayout->addLayout(Buttons);
  ZtGrid1 = NewCoordinateGrid(ZtGroupBox2, "ZtGrid1", 1);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(ZtGroupBox2, 1);

  PopupMenu1 = new QMenu(this);
  InsertAboveItem = PopupMenu1->addAction("Insert Point Above", [this] { InsAboveButClick(); });
  InsertBelowItem = PopupMenu1->addAction("Insert Point Below", [this] { InsBelowButClick(); });
  DeleteItem = PopupMenu1->addAction("Delete Selected Points", [this] { DelRowButClick(); });
  DeleteItem->setShortcut(QKeySequence::Delete);
  PopupMenu1->addSeparator();
  CopySelectedItem = PopupMenu1->addAction("Copy Selected Points", [this] {
    if (ZtGrid1->SelectedRange().ValidSelection()) ZtGrid1->CopySelectionToClipboard();
  });
  CopySelectedItem->setShortcut(QKeySequence::Copy);
  PasteItem = PopupMenu1->addAction("Paste", [this] { ZtGrid1->PasteClipboardToSelection(); });
  PasteItem->setShortcut(QKeySequence::Paste);
  PopupMenu1->addSeparator();
  CopyValueItem = PopupMenu1->addAction("Copy Value throughout Coordinate", [this] { CopyValuesCoordinateClick(); });
  ZtGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ZtGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    PasteItem->setEnabled(ZtGrid1->CanPasteClipboardToSelection());
    PopupMenu1->popup(ZtGrid1->mapToGlobal(At));
  });

  connect(InsAboveBut, &QToolButton::clicked, this, [this] { InsAboveButClick(); });
  connect(InsBelowBut, &QToolButton::clicked, this, [this] { InsBelowButClick(); });
  connect(DelRowBut, &QToolButton::clicked, this, [this] { DelRowButClick(); });
  connect(FloodValueBut, &QToolButton::clicked, this, [this] { FloodValueButClick(); });
  connect(CopyBut, &QToolButton::clicked, this, [this] { CopyButClick(); });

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
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    TPolyline& P = FEntity->Polyline();
    FEntity->ModifyUndo();
    FEntity->Undraw();
    for (int R = Data.TopRow(); R <= Data.BottomRow(); ++R)
      for (int C = std::max(1, Data.LeftColumn()); C <= std::min(3, Data.RightColumn()); ++C) {
        if (R < 1 || R > P.Count()) continue;
        double D = 0;
        const bool Ok = TryGridValueNumber(Data.GetValue(C, R), D, PointGridDecimalComma);
        if (!Ok) continue;
        TRPoint* Q = P.GetPoint(R - 1);
        (C == 1 ? Q->X : C == 2 ? Q->Y : Q->Z) = D;
      }
    UpdateActions();
    FEntity->GeometryChange(true);
    FEntity->Redraw();
  };

  if (FEntity != nullptr)
    EntityClass->setText(QString::fromStdString(FEntity->GeometryClass().DataClassName().substr(1)));
  UpdateFrame();
}

TPlineFrame::~TPlineFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TPlineFrame::WriteRow(int Index) {
  const TRPoint& P = *FEntity->Polyline().GetPoint(Index);
  ZtGrid1->GetCell(0, Index + 1).SetValue(TZtGridValue(std::to_string(Index)));
  ZtGrid1->GetCell(1, Index + 1).SetValue(TZtGridValue(P.X));
  ZtGrid1->GetCell(2, Index + 1).SetValue(TZtGridValue(P.Y));
  ZtGrid1->GetCell(3, Index + 1).SetValue(TZtGridValue(P.Z));
}

void TPlineFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TPolyline& P = FEntity->Polyline();
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtGroupBox2->setTitle(QString("Points (%1)").arg(P.Count()));
  if (auto* Curve = dynamic_cast<TGeoBSpline*>(FEntity)) {
    const int Count = Curve->BSpline().Count();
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
  ZtGrid1->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  ZtGrid1->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  ZtGrid1->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  if (ZtGrid1->RowCount() != P.Count() + 1) ZtGrid1->SetRowCount(P.Count() + 1);
  ZtGrid1->GetColumn(0).SetWidth(20);
  for (int I = 0; I < P.Count(); ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
  UpdateActions();
}

void TPlineFrame::OrderChanged(int Index) {
  auto* Curve = dynamic_cast<TGeoBSpline*>(FEntity);
  if (Curve == nullptr || Index < 0) return;
  if (!Curve->CanModifyPoints()) {
    FUpdating = true;
    ComboBox1->setCurrentIndex(Curve->BSpline().Order() - 2);
    FUpdating = false;
    return;
  }
  Curve->ModifyUndo();
  Curve->Undraw();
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
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  // Inserting extrapolates from two points: below two points it has nothing to go by.
  const bool CanInsert = FEntity != nullptr && FEntity->CanInsertPoints();
  const bool Single = Range.Top >= 0 && Range.Top == Range.Bottom;
  InsAboveBut->setEnabled(Single && CanInsert);
  InsBelowBut->setEnabled(Single && CanInsert);
  InsertAboveItem->setEnabled(Single && CanInsert);
  InsertBelowItem->setEnabled(Single && CanInsert);
  FloodValueBut->setEnabled(Single);
  const bool Any = Range.Top >= 0;
  DelRowBut->setEnabled(Any);
  DeleteItem->setEnabled(Any);
  CopySelectedItem->setEnabled(Any);
  CopyValueItem->setEnabled(Single && Range.Left == Range.Right);
}

void TPlineFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    TPolyline& P = FEntity->Polyline();
    for (int I = 0; I < P.Count(); ++I) P.GetPoint(I)->Selected = I + 1 >= Range.Top && I + 1 <= Range.Bottom;
    FEntity->Draw();
  }
  UpdateActions();
}

int TPlineFrame::FocusedRow() const {
  const int Row = ZtGrid1->Row();
  return Row >= 1 ? Row : 0;
}

void TPlineFrame::InsAboveButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  FEntity->InsertPointAbove(FocusedRow());
}

void TPlineFrame::InsBelowButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  FEntity->InsertPointBelow(FocusedRow());
}

void TPlineFrame::DelRowButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  FEntity->DeleteRows(Range.Top, Range.Bottom);
}

void TPlineFrame::FloodValueButClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  const int Col = ZtGrid1->Col();
  const int Row = ZtGrid1->Row();
  double Value = 0;
  if (Col >= 1 && Col <= 3 && Row >= 1) {
    TryGridValueNumber(ZtGrid1->GetCell(Col, Row).Value(), Value, PointGridDecimalComma);
  }
  const TCoordComponent Coord = Col == 1 ? ccX : Col == 2 ? ccY : ccZ;
  const TFillInfo Fill = ExecuteFillDialog(FEntity->GeometryClass().DataClassName().substr(1), Coord, Value);
  if (!Fill.Ok) return;
  FEntity->FillCoordinate(Fill.Coord == ccX ? 0 : Fill.Coord == ccY ? 1 : 2, Fill.Value);
}

void TPlineFrame::CopyButClick() { ZtGrid1->CopyToClipboard(false); }

void TPlineFrame::CopyValuesCoordinateClick() {
  if (FEntity == nullptr) return;
  ZtGrid1->HideEditor(true);
  const int Col = ZtGrid1->Col();
  const int Row = ZtGrid1->Row();
  if (Col < 1 || Col > 3 || Row < 1) return;
  double Value = 0;
  const bool Ok = TryGridValueNumber(ZtGrid1->GetCell(Col, Row).Value(), Value, PointGridDecimalComma);
  if (Ok) FEntity->FillCoordinate(Col - 1, Value);
}

void RegisterPlineFrame() {
  RegisterEditFrameFactory("TPlineFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TPlineFrame(dynamic_cast<TGeoCustomPLine*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
