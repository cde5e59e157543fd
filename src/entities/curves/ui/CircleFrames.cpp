#include "entities/curves/ui/CircleFrames.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/VectorArithmetic.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// ARows counts the heading row: the circle passes 2 for its single centre, the arc 4 for its three
// points. With a row height of 20 the arc's grid would be at least 4 * 20 + 26 = 106 high.
TZtGrid* CircleFramePointGrid(QWidget* Parent, int ARows) {
  auto* Grid = NewCoordinateGrid(Parent, "ZtGrid1", ARows);
  // Every row shows, with room for the frame and a scroll bar.
  Grid->setMinimumHeight(Grid->RowHeight() * ARows + 26);
  return Grid;
}

void CircleFrameHeader(TZtGrid* Grid, const std::vector<std::string>& ARowNames) {
  Grid->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  Grid->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  Grid->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  // One row more than there are names, for the heading: three arc names give four rows. The count
  // is set before the names are written so that their cells exist.
  if (Grid->RowCount() != static_cast<int>(ARowNames.size()) + 1) Grid->SetRowCount(static_cast<int>(ARowNames.size()) + 1);
  // Wide enough for "Centre" and "Middle" in the grid's font.
  Grid->GetColumn(0).SetWidth(52);
  Grid->GetColumn(0).SetAlignment(laLeftJustify);
  for (size_t I = 0; I < ARowNames.size(); ++I)
    Grid->GetCell(0, static_cast<int>(I) + 1).SetValue(TZtGridValue(ARowNames[I]));
}

// Row is a grid row, so callers pass 1 or more; row 0 would overwrite the X, Y, Z headings.
void CircleFrameWritePoint(TZtGrid* Grid, int Row, const TRPoint& P) {
  Grid->GetCell(1, Row).SetValue(TZtGridValue(P.X));
  Grid->GetCell(2, Row).SetValue(TZtGridValue(P.Y));
  Grid->GetCell(3, Row).SetValue(TZtGridValue(P.Z));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCircleFrame

TCircleFrame::TCircleFrame(TGeoCircle* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CircleFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Circle");
  ZtGroupBox1 = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  ZtGroupBox2 = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(ZtGroupBox2);
  ZtGrid1 = CircleFramePointGrid(ZtGroupBox2, 2);
  PointsLayout->addWidget(ZtGrid1);
  Layout->addWidget(ZtGroupBox2);

  ZtGroupBox3 = new QGroupBox("Radius", this);
  auto* RadiusLayout = new QHBoxLayout(ZtGroupBox3);
  Label1 = new QLabel("Radius:", ZtGroupBox3);
  ZtSpinEdit1 = new TZtSpinEdit(ZtGroupBox3);
  ZtSpinEdit1->setObjectName("ZtSpinEdit1");
  ZtSpinEdit1->SetSpinType(spFloat);
  ZtSpinEdit1->SetIncrement(0.1);
  // This limit lies well below the largest float, about 3.4e38, so the conversion to float in
  // OnChange cannot overflow at the top end.
  ZtSpinEdit1->SetMaxValue(1e33);
  RadiusLayout->addWidget(Label1);
  RadiusLayout->addWidget(ZtSpinEdit1, 1);
  Layout->addWidget(ZtGroupBox3);
  Layout->addStretch(1);

  PopupMenu1 = NewPointGridPopup(this, ZtGrid1, CopySelectedItem, PasteItem);

  // The target is null while the panel fills itself or after the entity is released, so there is
  // nothing to write a name or colour to.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  // The cast drops the digits a float cannot hold: a value of 0.1 reaches the entity as about
  // 0.10000000149, the same rounding that UpdateFrame applies when it fills the box.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    // The box holds single precision: the radius is what it shows.
    if (!FUpdating && FEntity) FEntity->SetRadius(static_cast<float>(ZtSpinEdit1->Value()));
  };
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    // Only the centre's three coordinates are editable: row 1, columns 1 to 3. Headings and
    // anything outside are ignored.
    if (FUpdating || !FEntity || Row != 1 || Col < 1 || Col > 3) return;
    double D = 0;
    if (!TryGridValueNumber(Value, D, PointGridDecimalComma)) return;
    // C starts as a copy of point 0, the centre, so the two coordinates that were not typed keep
    // their values. The entity changes only through MoveCentre.
    TMVector C = vecmath::Vec(*FEntity->Circle().GetPoint(0));
    (Col == 1 ? C.X : Col == 2 ? C.Y : C.Z) = D;
    FEntity->MoveCentre(C);
  };
  // The block is clipped to row 1 and columns 1 to 3. A block over columns 2 to 4, for example,
  // changes Y and Z, and its last column is dropped.
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    // Each cell replaces its coordinate of the current centre; the others stay.
    TMVector C = vecmath::Vec(*FEntity->Circle().GetPoint(0));
    // However many cells are read, the centre moves once. If none holds a number, or the block
    // misses row 1, the entity is left alone.
    bool Any = false;
    for (int R = std::max(1, Data.TopRow()); R <= std::min(1, Data.BottomRow()); ++R)
      for (int Col = std::max(1, Data.LeftColumn()); Col <= std::min(3, Data.RightColumn()); ++Col) {
        double D = 0;
        if (!TryGridValueNumber(Data.GetValue(Col, R), D, PointGridDecimalComma)) continue;
        (Col == 1 ? C.X : Col == 2 ? C.Y : C.Z) = D;
        Any = true;
      }
    if (Any) FEntity->MoveCentre(C);
  };
  UpdateFrame();
}

TCircleFrame::~TCircleFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Needs a non-null FEntity; both callers test it before they get here.
void TCircleFrame::WriteCentre() { CircleFrameWritePoint(ZtGrid1, 1, *FEntity->Circle().GetPoint(0)); }

void TCircleFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  // Setting the controls below can fire their change handlers. The flag makes those return, so
  // that showing the entity does not edit it.
  FUpdating = true;
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtGrid1->BeginUpdate();
  CircleFrameHeader(ZtGrid1, {"Centre"});
  WriteCentre();
  ZtGrid1->EndUpdate();
  ZtSpinEdit1->SetValue(static_cast<float>(FEntity->Circle().Radius()));
  FUpdating = false;
}

// Writes the centre and radius whatever is selected, unlike the arc's version, and leaves the
// name, colour and headings untouched.
void TCircleFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  WriteCentre();
  ZtGrid1->EndUpdate();
  ZtSpinEdit1->SetValue(static_cast<float>(FEntity->Circle().Radius()));
  FUpdating = false;
}

void TCircleFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    // Grid row 1 is point 0, the centre. Choosing it gives Top = Bottom = 1, which selects I = 0
    // and deselects the other four points, as they have no row here. A range on the heading row
    // alone deselects all five.
    for (int I = 0; I < 5; ++I) FEntity->Circle().GetPoint(I)->Selected = I >= Range.Top - 1 && I <= Range.Bottom - 1;
    FEntity->Draw();
  }
  CopySelectedItem->setEnabled(Range.Top >= 0);
}

// ---------------------------------------------------------------------------------------------
// TArcFrame

TArcFrame::TArcFrame(TGeoArc* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("ArcFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Arc");
  ZtGroupBox1 = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  ZtGroupBox2 = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(ZtGroupBox2);
  ZtGrid1 = CircleFramePointGrid(ZtGroupBox2, 4);
  PointsLayout->addWidget(ZtGrid1);
  Layout->addWidget(ZtGroupBox2);
  Layout->addStretch(1);

  PopupMenu1 = NewPointGridPopup(this, ZtGrid1, CopySelectedItem, PasteItem);

  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    if (FUpdating || !FEntity) return;
    double D = 0;
    // The grid's own row and column are passed on, not a point index; the block edit below
    // subtracts one itself.
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetCell(Row, Col, D);
  };
  // Writes straight into the points instead of calling SetCell for each cell. ModifyUndo and
  // Undraw therefore come first, while the arc still has its old shape, and GeometryChange and
  // Redraw follow once after the last cell.
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    FEntity->ModifyUndo();
    FEntity->Undraw();
    for (int R = std::max(1, Data.TopRow()); R <= std::min(3, Data.BottomRow()); ++R)
      for (int Col = std::max(1, Data.LeftColumn()); Col <= std::min(3, Data.RightColumn()); ++Col) {
        double D = 0;
        // A cell that is not a number is skipped, and its coordinate keeps the old value.
        if (!TryGridValueNumber(Data.GetValue(Col, R), D, PointGridDecimalComma)) continue;
        TRPoint* P = FEntity->Arc().GetPoint(R - 1);
        (Col == 1 ? P->X : Col == 2 ? P->Y : P->Z) = D;
      }
    FEntity->GeometryChange(true);
    FEntity->Redraw();
  };
  UpdateFrame();
}

TArcFrame::~TArcFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Index is a point index from 0 to 2, and FEntity must not be null.
void TArcFrame::WriteRow(int Index) { CircleFrameWritePoint(ZtGrid1, Index + 1, *FEntity->Arc().GetPoint(Index)); }

void TArcFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtGrid1->BeginUpdate();
  CircleFrameHeader(ZtGrid1, {"Start", "Middle", "End"});
  for (int I = 0; I < 3; ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

// Only selected points are rewritten, which keeps a drag cheap. If an unselected point has changed
// as well, its row stays stale until UpdateFrame runs.
void TArcFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < 3; ++I)
    if (FEntity->Arc().GetPoint(I)->Selected) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

void TArcFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    // Rows 2 to 3, for example, give Top = 2 and Bottom = 3, which selects points 1 and 2 (Middle
    // and End) and deselects Start.
    for (int I = 0; I < 3; ++I) FEntity->Arc().GetPoint(I)->Selected = I >= Range.Top - 1 && I <= Range.Bottom - 1;
    FEntity->Draw();
  }
  CopySelectedItem->setEnabled(Range.Top >= 0);
}

void RegisterCircleFrames() {
  // The string is the key under which the registry finds the factory. AOwner must have been a
  // QWidget* before it became void*, and as Qt parent it owns the new frame.
  RegisterEditFrameFactory("TCircleFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCircleFrame(dynamic_cast<TGeoCircle*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TArcFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TArcFrame(dynamic_cast<TGeoArc*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
