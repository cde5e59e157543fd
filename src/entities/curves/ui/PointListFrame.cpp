/*
 * Mirrors a point list entity in a grid and writes the user's edits back to it. UpdateFrame and
 * UpdatePoints copy from entity to widgets with FUpdating set, and the name, colour and cell
 * callbacks test that flag so that a refresh is not taken for an edit. Adding and deleting go
 * through the entity and then refresh the whole frame. FEntity becomes null once the entity
 * releases the frame, so the code that uses it checks it first or relies on a caller that did.
 */
#include "entities/curves/ui/PointListFrame.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TPointListFrame::TPointListFrame(TGeoPointList* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("PointListFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  // Shows the class name without its first character.
  EntityClass->setText(QString::fromStdString(std::string(TPointCloud::ClassInfo.Name).substr(1)));

  NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setObjectName("ColorPanel");
  ColorPanel->setFixedSize(40, 22);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);

  PointsGroup = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  auto* Buttons = new QHBoxLayout();
  AddButton = NewFlatToolButton(PointsGroup, "AddButton", "Add", "");
  DeleteButton = NewFlatToolButton(PointsGroup, "DeleteButton", "Delete", "");
  CopyButton = NewFlatToolButton(PointsGroup, "CopyButton", "Copy", "Copy Grid");
  for (QToolButton* B : {AddButton, DeleteButton, CopyButton}) Buttons->addWidget(B);
  Buttons->addStretch(1);
  PointsLayout->addLayout(Buttons);
  Grid = NewCoordinateGrid(PointsGroup, "Grid", 1);
  PointsLayout->addWidget(Grid, 1);
  Layout->addWidget(PointsGroup, 1);

  PopupMenu = new QMenu(this);
  DeleteItem = PopupMenu->addAction("Delete Selected Points", [this] { DeleteSelectedPointsClick(); });
  DeleteItem->setShortcut(QKeySequence::Delete);
  PopupMenu->addSeparator();
  CopySelectedItem = PopupMenu->addAction("Copy Selected Points", [this] {
    if (Grid->SelectedRange().ValidSelection()) Grid->CopySelectionToClipboard();
  });
  CopySelectedItem->setShortcut(QKeySequence::Copy);
  PasteItem = PopupMenu->addAction("Paste", [this] { Grid->PasteClipboardToSelection(); });
  PasteItem->setShortcut(QKeySequence::Paste);
  // The menu is opened by hand so that Paste can be enabled or disabled from the clipboard and
  // selection of that moment. The popup needs screen coordinates, hence the mapping.
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    PasteItem->setEnabled(Grid->CanPasteClipboardToSelection());
    PopupMenu->popup(Grid->mapToGlobal(At));
  });

  connect(AddButton, &QToolButton::clicked, this, [this] { AddButtonClick(); });
  connect(DeleteButton, &QToolButton::clicked, this, [this] { DeleteSelectedPointsClick(); });
  connect(CopyButton, &QToolButton::clicked, this, [this] { Grid->CopyToClipboard(false); });
  // The name is taken as typed: point lists may share a name.
  connect(NameEdit, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetName(Text.toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ColorPanel->Color());
  };
  Grid->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  // A value that does not read as a number never reaches the entity, so the point keeps its
  // coordinate.
  Grid->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    double D = 0;
    if (FUpdating || FEntity == nullptr) return;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetCell(Row, Col, D);
  };
  // Handles a block of cells as one change: a single undo step is taken and the old shape erased
  // while the points still have their old coordinates, and drawing and the change notice follow
  // once after the loops.
  Grid->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || FEntity == nullptr) return;
    TPointCloud& Points = FEntity->PointList();
    FEntity->ModifyUndo();
    FEntity->Undraw();
    // The block is clipped to the coordinate columns 1 to 3 and to rows that have a point, which
    // leaves out the index column and the heading row. With 3 points, a block over columns 0 to 2
    // and rows 0 to 5 changes X and Y of points 0 to 2.
    for (int C = std::max(1, Data.LeftColumn()); C <= std::min(3, Data.RightColumn()); ++C)
      for (int R = std::max(1, Data.TopRow()); R <= std::min(Points.Count(), Data.BottomRow()); ++R) {
        double D = 0;
        // An unreadable cell is skipped on its own; the rest of the block is still applied.
        if (!TryGridValueNumber(Data.GetValue(C, R), D, PointGridDecimalComma)) continue;
        TRPoint* P = Points.GetPoint(R - 1);
        (C == 1 ? P->X : C == 2 ? P->Y : P->Z) = D;
      }
    FEntity->Draw();
    FEntity->GeometryChange(true);
  };
  // Nothing is selected yet, so the actions that need a selection start disabled.
  EnableActions(false);
  UpdateFrame();
}

// Tells the entity that its frame is going. After ReleaseObject the pointer is null and the entity
// is not called.
TPointListFrame::~TPointListFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Needs a non-null entity, a valid point index and a grid that already has row Index + 1. Column 0
// shows the zero-based index, so row 1 is labelled 0.
void TPointListFrame::WriteRow(int Index) {
  const TRPoint& P = *FEntity->PointList().GetPoint(Index);
  Grid->GetCell(0, Index + 1).SetValue(TZtGridValue(std::to_string(Index)));
  Grid->GetCell(1, Index + 1).SetValue(TZtGridValue(P.X));
  Grid->GetCell(2, Index + 1).SetValue(TZtGridValue(P.Y));
  Grid->GetCell(3, Index + 1).SetValue(TZtGridValue(P.Z));
}

void TPointListFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // Setting the text moves the cursor to the end, so it is left alone when it already matches;
  // otherwise a refresh during typing would disturb the user.
  if (NameEdit->text().toStdString() != FEntity->GetName()) NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());
  const TPointCloud& Points = FEntity->PointList();
  Grid->BeginUpdate();
  Grid->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  Grid->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  Grid->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  Grid->GetColumn(0).SetWidth(30);
  // One row more than the points, for the headings. The resize must come before the loop, which
  // writes up to row Count().
  if (Grid->RowCount() != Points.Count() + 1) Grid->SetRowCount(Points.Count() + 1);
  for (int I = 0; I < Points.Count(); ++I) WriteRow(I);
  Grid->EndUpdate();
  FUpdating = false;
}

void TPointListFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  Grid->BeginUpdate();
  const TPointCloud& Points = FEntity->PointList();
  // The grid is not resized here, so the loop also stops at its last row. With 5 points and a grid
  // of 4 rows, only points 0 to 2 are considered.
  for (int I = 0; I < Points.Count() && I + 1 < Grid->RowCount(); ++I)
    if (Points.GetPoint(I)->Selected) WriteRow(I);
  Grid->EndUpdate();
  FUpdating = false;
}

void TPointListFrame::EnableActions(bool AEnabled) {
  DeleteItem->setEnabled(AEnabled);
  CopySelectedItem->setEnabled(AEnabled);
  DeleteButton->setEnabled(AEnabled);
}

// Copies the grid's row range into the points' Selected flags, but only while the entity is being
// edited. Rows 2 to 3 select points 1 and 2 and deselect the others. The actions follow the range
// in either case; a negative Top disables them.
void TPointListFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    TPointCloud& Points = FEntity->PointList();
    for (int I = 0; I < Points.Count(); ++I) Points.GetPoint(I)->Selected = I + 1 >= Range.Top && I + 1 <= Range.Bottom;
    FEntity->Draw();
  }
  EnableActions(Range.Top >= 0);
}

void TPointListFrame::AddButtonClick() {
  if (FEntity == nullptr) return;
  // Cell editing ends before the list changes, while the row being edited still belongs to the
  // same point.
  Grid->HideEditor(true);
  FEntity->AddOriginPoint();
  UpdateFrame();
}

void TPointListFrame::DeleteSelectedPointsClick() {
  if (FEntity == nullptr) return;
  Grid->HideEditor(true);
  const int Row = Grid->Row();
  TPointCloud& Points = FEntity->PointList();
  // Row 0 is the heading and has no point; a row beyond the list is refused too.
  if (Row < 1 || Row > Points.Count()) return;
  // DeleteSelection works on the Selected flags, so they are reduced to the current row's point
  // first. Flags left from a wider selection would otherwise take part in the deletion.
  for (int I = 0; I < Points.Count(); ++I) Points.GetPoint(I)->Selected = false;
  Points.GetPoint(Row - 1)->Selected = true;
  FEntity->DeleteSelection();
  UpdateFrame();
}

// If the object is not a TGeoPointList the cast gives null, and the frame is built without an
// entity and ignores edits. AOwner must have been a QWidget pointer when it became void*, since
// the cast back adjusts nothing.
void RegisterPointListFrame() {
  RegisterEditFrameFactory("TPointListFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TPointListFrame(dynamic_cast<TGeoPointList*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
