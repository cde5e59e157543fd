/*
 * Runs the panel of a Gregory patch, whose control points are listed in a grid with one row a
 * point under a heading row. Typed, pasted and filled values go to the entity, and UpdateFrame or
 * UpdatePoints brings its coordinates back into the grid. Selecting rows marks the matching points
 * while the entity is being edited. FUpdating separates a refresh from user input, and
 * UpdateActions sets the fill and copy commands after a refresh or a change of selection. The
 * entity is not owned and may be released before the panel.
 */
#include "entities/surfaces/ui/GregoryFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "controls/ui/FillDlg.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

QToolButton* GregoryFrameButton(QWidget* Parent, const char* Name, const QString& Text, const QString& Hint) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(Name);
  Button->setText(Text);
  Button->setToolTip(Hint);
  return Button;
}

} // namespace

TGregoryFrame::TGregoryFrame(TGeoGregorySurface* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("GregoryFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  PointsGroup = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  auto* PointButtons = new QHBoxLayout();
  FloodValueBut = GregoryFrameButton(PointsGroup, "FloodValueBut", "Fill", "Float Values");
  CopyBut = GregoryFrameButton(PointsGroup, "CopyBut", "Copy", "Copy Grid");
  PointButtons->addWidget(FloodValueBut);
  PointButtons->addWidget(CopyBut);
  PointButtons->addStretch(1);
  PointsLayout->addLayout(PointButtons);
  // The extra row holds the headings, so point 0 is in grid row 1 and the last point in row
  // PointCount.
  ZtGrid1 = NewCoordinateGrid(PointsGroup, "ZtGrid1", TGregorySurface::PointCount + 1);
  ZtGrid1->setMinimumHeight(200);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(PointsGroup, 1);

  ViewGroup = AddViewOptionsGroup(this, Layout,
                                  {{"Contours", &CheckBox2},
                                   {"Surfaces", &CheckBox3},
                                   {"Outline", &CheckBox5},
                                   {"Mirrored", &CheckBox22}},
                                  ContoursButton);

  // The menu needs the grid, and UpdateActions needs the menu's actions, so this stands between
  // the creation of the grid and the first UpdateFrame.
  PopupMenu1 = NewPointGridPopup(this, ZtGrid1, CopySelectedItem, PasteItem);
  PopupMenu1->addSeparator();
  CopyValueItem = PopupMenu1->addAction("Copy Value throughout Coordinate", [this] { CopyValuesCoordinateClick(); });

  connect(FloodValueBut, &QToolButton::clicked, this, [this] { FloodValueButClick(); });
  connect(CopyBut, &QToolButton::clicked, this, [this] { ZtGrid1->CopyToClipboard(false); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) SwitchContours(FEntity, On);
  });
  connect(CheckBox3, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawParameters(On);
  });
  connect(CheckBox5, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawOutline(On);
  });
  connect(CheckBox22, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetMirrored(On);
  });
  connect(ContoursButton, &QPushButton::clicked, this,
          [this] { RunContourSetup([this]() -> TGeometry* { return FEntity; }, CheckBox2); });
  // The entity is asked for at the time of the edit, so a released one is seen as null. Null is
  // also returned during a refresh, which keeps the displayed name and colour from being written
  // back.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    // Row 0 and column 0 are captions. An edit in row 5, column 2 reaches point 4, coordinate 1,
    // which is Y. Text that does not read as a number leaves the point as it was.
    if (FUpdating || !FEntity || Col < 1 || Col > 3 || Row < 1) return;
    double D = 0;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetPointCoordinate(Row - 1, Col - 1, D);
    UpdateActions();
  };
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    // A paste or multiple entry is one undo step: the state is saved and the old picture removed
    // before the first coordinate changes, and the geometry is updated once after the last.
    // Writing through SetPointCoordinate would instead treat each cell as a separate edit.
    FEntity->ModifyUndo();
    FEntity->Undraw();
    ForEachPointGridNumber(Data, [this](int R, int C, double D) {
      if (TRPoint* Q = FEntity->GetPointObject(R - 1)) (C == 1 ? Q->X : C == 2 ? Q->Y : Q->Z) = D;
    });
    FEntity->GeometryChange(true);
    FEntity->Redraw();
    UpdateActions();
  };

  if (FEntity != nullptr)
    EntityClass->setText(QString::fromStdString(FEntity->GeometryClass().DataClassName().substr(1)));
  UpdateFrame();
}

// Reports the loss of the panel to an entity that is still attached.
TGregoryFrame::~TGregoryFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Index counts points from 0. The caller must have tested FEntity, which is used here without a
// check.
void TGregoryFrame::WriteRow(int Index) {
  const TRPoint* P = FEntity->GetPointObject(Index);
  if (P != nullptr) WritePointGridRow(ZtGrid1, Index, P->X, P->Y, P->Z);
}

// Refreshes the whole panel from the entity, including the grid size. The commands are updated
// last because they depend on the grid's selection.
void TGregoryFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ShowNameColorGroup(ZtEdit1, ZtColorPanel1, *FEntity);
  ZtGrid1->BeginUpdate();
  ZtGrid1->SetGridSize(4, TGregorySurface::PointCount + 1);
  SetPointGridRows(ZtGrid1, TGregorySurface::PointCount, 30);
  ZtGrid1->GetColumn(0).SetAlignment(laCentre);
  for (int I = 0; I < TGregorySurface::PointCount; ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  // The outline is a choice of its own only while contours are drawn without surfaces. The tick
  // also appears when the entity reports that it can draw the outline.
  CheckBox5->setEnabled(FEntity->DrawContours() && !FEntity->DrawParameters());
  CheckBox5->setChecked(FEntity->DrawOutline() || FEntity->GetCanDrawOutline());
  CheckBox3->setChecked(FEntity->DrawParameters());
  CheckBox2->setChecked(FEntity->DrawContours());
  CheckBox22->setChecked(FEntity->Mirrored());
  FUpdating = false;
  UpdateActions();
}

// Cheaper than UpdateFrame for a drag: only rows of selected points are rewritten. The row test
// stops before the end of a grid that has fewer rows than points; with 21 rows the last point
// index is 19.
void TGregoryFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < TGregorySurface::PointCount && I + 1 < ZtGrid1->RowCount(); ++I)
    if (FEntity->GetPointObject(I)->Selected) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

void TGregoryFrame::UpdateActions() {
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  // A negative Top means that nothing is selected. Rows 3 to 7 in one column allow copying and
  // spreading a value, but not Fill, which wants a single row.
  const bool Single = Range.Top >= 0 && Range.Top == Range.Bottom;
  FloodValueBut->setEnabled(FEntity != nullptr && Single);
  CopySelectedItem->setEnabled(Range.Top >= 0);
  CopyValueItem->setEnabled(FEntity != nullptr && Range.Left == Range.Right && Range.Top >= 0);
}

// Replaces the selection of the points by that of the rows, so points outside the range are
// deselected. Outside editing only the commands change.
void TGregoryFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    for (int I = 0; I < TGregorySurface::PointCount; ++I)
      FEntity->GetPointObject(I)->Selected = PointRowInRange(I, Range);
    FEntity->Draw();
  }
  UpdateActions();
}

void TGregoryFrame::FloodValueButClick() {
  if (FEntity == nullptr) return;
  const TFillInfo Fill = AskPointGridFill(ZtGrid1, FEntity->GeometryClass().DataClassName().substr(1));
  if (!Fill.Ok) return;
  // The dialog's coordinate decides, not the column that was focused. X, Y and Z become 0, 1 and
  // 2.
  FEntity->FillPointCoordinate(Fill.Coord == ccX ? 0 : Fill.Coord == ccY ? 1 : 2, Fill.Value);
  UpdateFrame();
}

void TGregoryFrame::CopyValuesCoordinateClick() {
  if (FEntity == nullptr) return;
  int Col = 0;
  double Value = 0;
  // Grid columns count from 1 and coordinates from 0: a number in column 3 is spread over Z. If
  // the focused cell gives no number, the points stay unchanged.
  if (FocusedPointGridNumber(ZtGrid1, Col, Value)) FEntity->FillPointCoordinate(Col - 1, Value);
  UpdateFrame();
}

// AOwner becomes the Qt parent and so owns the new panel.
void RegisterGregoryFrame() {
  RegisterEditFrameFactory("TGregoryFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TGregoryFrame(dynamic_cast<TGeoGregorySurface*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
