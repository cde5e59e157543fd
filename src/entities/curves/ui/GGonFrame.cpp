/*
 * Builds the edit panel of a polygon list: name and colour, a grid of shared points and the view
 * switches. Grid row 0 holds the headings and column 0 the labels, so row R shows point R - 1 and
 * columns 1 to 3 show coordinates 0 to 2. Grid callbacks turn cell positions into these indexes
 * and hand the values to the entity. UpdateFrame refreshes the whole panel, while UpdatePoints
 * rewrites only coordinates in the rows already there. Both set FUpdating so that the controls'
 * signals do not write back.
 */
#include "entities/curves/ui/GGonFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ui/FillDlg.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/Formatting.h"
#include "foundation/ui/ZtControls.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

QCheckBox* GGonFrameCheck(QWidget* AParent, const char* AName, const QString& AText) {
  auto* Box = new QCheckBox(AText, AParent);
  Box->setObjectName(AName);
  return Box;
}

} // namespace

// AIndex is the zero-based point index, one less than the grid row. Point 4 used by one corner
// reads "4", and used by three corners it reads "4 (x3)".
std::string SharedPointRowLabel(int AIndex, int ACorners) {
  if (ACorners <= 1) return std::to_string(AIndex);
  return Format("%d (x%d)", AIndex, ACorners);
}

TGGonFrame::TGGonFrame(TGeoPGonlist* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("GGonFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Polygon List");

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  PointsGroup = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  auto* Buttons = new QHBoxLayout();
  CopyButton = NewFlatToolButton(PointsGroup, "CopyButton", "Copy", "Copy Grid");
  FillButton = NewFlatToolButton(PointsGroup, "FillButton", "Fill", "");
  Buttons->addWidget(CopyButton);
  Buttons->addWidget(FillButton);
  Buttons->addStretch(1);
  PointsLayout->addLayout(Buttons);
  ZtGrid1 = NewCoordinateGrid(PointsGroup, "ZtGrid1", 1);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(PointsGroup, 1);

  ViewGroup = new QGroupBox("View Options", this);
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  SetupContoursButton = NewFlatToolButton(ViewGroup, "SetupContoursButton", "Setup Contours", "");
  SetupContoursButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ViewLayout->addWidget(SetupContoursButton);
  auto* Boxes = new QHBoxLayout();
  ContoursBox = GGonFrameCheck(ViewGroup, "ContoursBox", "Contours");
  PolygonsBox = GGonFrameCheck(ViewGroup, "PolygonsBox", "Polygons");
  NormalsBox = GGonFrameCheck(ViewGroup, "NormalsBox", "Normals");
  MirroredBox = GGonFrameCheck(ViewGroup, "MirroredBox", "Mirrored");
  for (QCheckBox* B : {ContoursBox, PolygonsBox, NormalsBox, MirroredBox}) Boxes->addWidget(B);
  Boxes->addStretch(1);
  ViewLayout->addLayout(Boxes);
  Layout->addWidget(ViewGroup);

  PopupMenu = new QMenu(this);
  CopySelectedItem = PopupMenu->addAction("Copy Selected Points", [this] {
    if (ZtGrid1->SelectedRange().ValidSelection()) ZtGrid1->CopySelectionToClipboard();
  });
  CopySelectedItem->setShortcut(QKeySequence::Copy);
  PasteItem = PopupMenu->addAction("Paste", [this] { ZtGrid1->PasteClipboardToSelection(); });
  PasteItem->setShortcut(QKeySequence::Paste);
  PopupMenu->addSeparator();
  CopyValueItem = PopupMenu->addAction("Copy Value throughout Coordinate", [this] { FillClick(true); });
  // Without this policy the grid would not emit customContextMenuRequested and the menu would
  // never open.
  ZtGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ZtGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // Checked at each opening, because both the clipboard and the selection can change between two
    // openings.
    PasteItem->setEnabled(ZtGrid1->CanPasteClipboardToSelection());
    PopupMenu->popup(ZtGrid1->mapToGlobal(At));
  });

  connect(CopyButton, &QToolButton::clicked, this, [this] { ZtGrid1->CopyToClipboard(false); });
  connect(FillButton, &QToolButton::clicked, this, [this] { FillClick(false); });
  connect(SetupContoursButton, &QToolButton::clicked, this, [this] { SetupContoursClick(); });
  connect(ContoursBox, &QCheckBox::toggled, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    // When contours are switched on but none are available, the contour command runs first. The
    // new state is then passed to the entity whatever the command did.
    if (On && FEntity->Owner() != nullptr && !FEntity->ContoursAvailable())
      FEntity->Owner()->Command("Contours.EditContours");
    FEntity->SetDrawContours(On);
  });
  connect(PolygonsBox, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetPolygons(On);
  });
  connect(NormalsBox, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetNormals(On);
  });
  connect(MirroredBox, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetMirrored(On);
  });
  // Takes a getter instead of the entity, so that it can answer null during a refresh. This does
  // the work of the FUpdating test in the other handlers.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  // Headings and labels are ignored, and so is text that does not parse as a number. An edit in
  // column 2, row 5 sets coordinate 1 (Y) of point 4.
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    double D = 0;
    if (FUpdating || FEntity == nullptr || Col < 1 || Col > 3 || Row < 1) return;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetSharedPointCoordinate(Row - 1, Col - 1, D);
  };
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || FEntity == nullptr) return;
    // Cuts headings and labels off the block. Data covering columns 0 to 2 and rows 0 to 4 starts
    // at column 1, row 1, and is sent as four rows of two values from point 0, coordinate 0.
    const int Left = std::max(1, Data.LeftColumn()), Top = std::max(1, Data.TopRow());
    std::vector<std::vector<double>> Values;
    for (int R = Top; R <= Data.BottomRow(); ++R) {
      std::vector<double>& Row = Values.emplace_back();
      for (int C = Left; C <= std::min(3, Data.RightColumn()); ++C) {
        double D = 0;
        // A cell that is no number keeps its coordinate.
        if (!TryGridValueNumber(Data.GetValue(C, R), D, PointGridDecimalComma)) {
          // The stored coordinate fills the gap so that later values stay under their columns. For
          // a point at (7, 8, 9), the cells 1, "x", 3 give 1, 8, 3.
          const TSharedPointList& Points = FEntity->VisiblePoints();
          // A row below the last point has no stored coordinate to read, so this cell adds nothing
          // to its row.
          if (R - 1 >= Points.Count()) continue;
          const TSharedPoint& P = *Points.GetPoint(R - 1);
          D = C == 1 ? P.X() : C == 2 ? P.Y() : P.Z();
        }
        Row.push_back(D);
      }
    }
    FEntity->SetSharedPointBlock(Top - 1, Left - 1, Values);
  };
  UpdateFrame();
}

TGGonFrame::~TGGonFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Needs an entity, an Index below the point count and an existing grid row Index + 1, none of
// which it checks; the loops of both callers keep to these limits. The coordinates are written
// each time, the label only on request.
void TGGonFrame::WriteRow(int Index, bool ALabel) {
  const TSharedPoint& P = *FEntity->VisiblePoints().GetPoint(Index);
  if (ALabel) ZtGrid1->GetCell(0, Index + 1).SetValue(TZtGridValue(SharedPointRowLabel(Index, P.Count())));
  ZtGrid1->GetCell(1, Index + 1).SetValue(TZtGridValue(P.X()));
  ZtGrid1->GetCell(2, Index + 1).SetValue(TZtGridValue(P.Y()));
  ZtGrid1->GetCell(3, Index + 1).SetValue(TZtGridValue(P.Z()));
}

void TGGonFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // Compared first, since setText would move the cursor while the user is typing the name.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  const TSharedPointList& Points = FEntity->VisiblePoints();
  ZtGrid1->BeginUpdate();
  ZtGrid1->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  ZtGrid1->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  ZtGrid1->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  // One row more than the points, for the headings; an empty list leaves just that row. It must be
  // set before the loop below, which writes to rows 1 up to the point count.
  if (ZtGrid1->RowCount() != Points.Count() + 1) ZtGrid1->SetRowCount(Points.Count() + 1);
  ZtGrid1->GetColumn(0).SetWidth(50);
  for (int I = 0; I < Points.Count(); ++I) WriteRow(I, true);
  ZtGrid1->EndUpdate();
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  // Filling works on one coordinate, so the selection must lie in a single column: columns 2 to 2
  // enable the button, columns 1 to 3 do not.
  FillButton->setEnabled(Range.Left >= 0 && Range.Left == Range.Right);
  NormalsBox->setEnabled(FEntity->DrawPolygons());
  PolygonsBox->setChecked(FEntity->DrawPolygons());
  // Normals show as off while polygons are off, even if the entity has them on. FUpdating keeps
  // this from reaching the entity, so its setting survives and shows again once polygons are on.
  NormalsBox->setChecked(FEntity->DrawNormals() && FEntity->DrawPolygons());
  ContoursBox->setChecked(FEntity->DrawContours());
  MirroredBox->setChecked(FEntity->Mirrored());
  FUpdating = false;
}

void TGGonFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // Brings the shared points up to date before their coordinates are read below.
  FEntity->VisiblePoints().Update();
  ZtGrid1->BeginUpdate();
  // Stops at the shorter of list and grid: with 10 points and 8 grid rows, 7 points are written.
  // Row count and labels are not touched, so a changed number of points or corners needs
  // UpdateFrame.
  for (int I = 0; I < FEntity->VisiblePoints().Count() && I + 1 < ZtGrid1->RowCount(); ++I) WriteRow(I, false);
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

void TGGonFrame::SelectRange(const TZtGridRect& Range) {
  // Rows become point indexes, so rows 2 to 5 select points 1 to 4. The selection is passed on
  // only while the entity is being edited.
  if (FEntity != nullptr && FEntity->Editing()) FEntity->SelectSharedPointRows(Range.Top - 1, Range.Bottom - 1);
  FillButton->setEnabled(Range.Left >= 0 && Range.Left == Range.Right);
  CopySelectedItem->setEnabled(Range.Top >= 0);
}

void TGGonFrame::FillClick(bool AFromFocusedCell) {
  if (FEntity == nullptr) return;
  // The cell editor is closed before the focused cell is read.
  ZtGrid1->HideEditor(true);
  const int Col = ZtGrid1->Col(), Row = ZtGrid1->Row();
  double Value = 0;
  // The focused cell only supplies the dialog's starting value, which remains 0 when the focus is
  // outside the coordinate cells.
  if ((AFromFocusedCell || (Col > 0 && Row > 0)) && Col >= 1 && Col <= 3 && Row >= 1)
    TryGridValueNumber(ZtGrid1->GetCell(Col, Row).Value(), Value, PointGridDecimalComma);
  // With the focus on 1.5 in column 2 the dialog opens with Y and 1.5. A column outside 1 to 3
  // falls through to Z.
  const TCoordComponent Coord = Col == 1 ? ccX : Col == 2 ? ccY : ccZ;
  const TFillInfo Fill = ExecuteFillDialog("Selected Points", Coord, Value);
  if (!Fill.Ok) return;
  // Uses the coordinate and value that the dialog returned, which may differ from those proposed.
  FEntity->FillSharedPoints(Fill.Coord, Fill.Value);
}

void TGGonFrame::SetupContoursClick() {
  if (FEntity == nullptr) return;
  if (FEntity->Owner() != nullptr) FEntity->Owner()->Command("Contours.EditContours");
  // Both states are read after the command has returned. A ticked box whose entity does not draw
  // contours turns drawing on; an unticked box changes nothing.
  if (ContoursBox->isChecked() && !FEntity->DrawContours()) FEntity->SetDrawContours(true);
}

void RegisterGGonFrame() {
  // An object of another type becomes null in the cast, and the panel is then built empty, since
  // UpdateFrame returns at once without an entity.
  RegisterEditFrameFactory("TGGonFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TGGonFrame(dynamic_cast<TGeoPGonlist*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
