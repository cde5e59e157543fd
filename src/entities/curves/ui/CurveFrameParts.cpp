/*
 * Builds the controls that several side panels share and holds the rules for reading and writing a
 * point grid. A frame makes its row buttons first, then connects them and the menu, and after that
 * switches the actions to suit the selection. Throughout, row 0 and column 0 are headers: point N
 * sits in row N + 1 and its coordinates in columns 1 to 3. Nothing is kept here between calls;
 * controls go back to the frame as returned pointers or through references to its members.
 */
#include "entities/curves/ui/CurveFrameParts.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "model/Geometry.h"

namespace hulvane {

QGroupBox* AddNameColorGroup(QWidget* AFrame, QVBoxLayout* ALayout, TZtEdit*& AEdit, TZtColorPanel*& APanel,
                             const char* AEditName) {
  auto* Group = new QGroupBox("Name and Color", AFrame);
  FillNameColorGroup(Group, AEdit, APanel, AEditName);
  ALayout->addWidget(Group);
  return Group;
}

// No limits are set here, so a frame that needs a range must set its own.
TZtSpinEdit* NewFloatSpin(QWidget* AParent, const char* AName) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(spFloat);
  Spin->SetIncrement(0.01);
  Spin->SetPrecision(3);
  Spin->SetEnableButtons(true);
  return Spin;
}

void FillNameColorGroup(QWidget* AGroup, TZtEdit*& AEdit, TZtColorPanel*& APanel, const char* AEditName,
                        const char* APanelName) {
  // The layout is installed on AGroup itself, so the group must arrive without one; Qt does not
  // replace an existing layout.
  auto* NameLayout = new QHBoxLayout(AGroup);
  AEdit = new TZtEdit(AGroup);
  AEdit->setObjectName(AEditName);
  AEdit->SetAllowEmpty(true);
  APanel = new TZtColorPanel(AGroup);
  APanel->setObjectName(APanelName);
  APanel->setFixedSize(40, 22);
  NameLayout->addWidget(AEdit, 1);
  NameLayout->addWidget(APanel);
}

void ShowNameColorGroup(TZtEdit* AEdit, TZtColorPanel* APanel, const TGeometry& AEntity) {
  // Typing reaches the entity through ConnectNameColorGroup, so a refresh that follows finds the
  // same name and does not rewrite the edit while the user is in it.
  if (AEdit->text().toStdString() != AEntity.GetName()) AEdit->setText(QString::fromStdString(AEntity.GetName()));
  APanel->SetColor(AEntity.Color());
}

// AEntity is asked again at each change instead of once here, so the frame may switch entities
// without reconnecting. Assigning OnChange replaces a handler the control had before.
void ConnectNameColorGroup(TZtEdit* AEdit, TZtColorPanel* APanel, std::function<TGeometry*()> AEntity) {
  AEdit->OnChange = [AEdit, AEntity](TZtEdit*) {
    if (TGeometry* Entity = AEntity()) Entity->SetUIName(AEdit->text().toStdString());
  };
  APanel->OnChange = [APanel, AEntity](TZtColorPanel*) {
    if (TGeometry* Entity = AEntity()) Entity->SetColor(APanel->Color());
  };
}

QToolButton* NewFlatToolButton(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint) {
  auto* Button = new QToolButton(AParent);
  Button->setObjectName(AName);
  Button->setText(AText);
  Button->setToolTip(AHint);
  Button->setAutoRaise(true);
  return Button;
}

namespace {

// Adds "Copy Selected Points" and "Paste" to the grid's menu.
void AddPointGridCopyPaste(QMenu* AMenu, TZtGrid* AGrid, QAction*& ACopy, QAction*& APaste) {
  ACopy = AMenu->addAction("Copy Selected Points", [AGrid] {
    if (AGrid->SelectedRange().ValidSelection()) AGrid->CopySelectionToClipboard();
  });
  ACopy->setShortcut(QKeySequence::Copy);
  APaste = AMenu->addAction("Paste", [AGrid] { AGrid->PasteClipboardToSelection(); });
  APaste->setShortcut(QKeySequence::Paste);
}

// Shows the menu on the grid's right click, "Paste" enabled only when the grid takes the clipboard.
void ShowPointGridPopupOnRightClick(QWidget* AFrame, TZtGrid* AGrid, QMenu* AMenu, QAction* APaste) {
  // Qt emits customContextMenuRequested only under this policy; with the default one the right
  // click would go to the widget's own context menu event.
  AGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(AGrid, &QWidget::customContextMenuRequested, AFrame, [AGrid, AMenu, APaste](const QPoint& At) {
    // Checked just before the menu opens, because the clipboard can change while the selection
    // stays the same.
    APaste->setEnabled(AGrid->CanPasteClipboardToSelection());
    AMenu->popup(AGrid->mapToGlobal(At));
  });
}

} // namespace

QMenu* NewPointGridPopup(QWidget* AFrame, TZtGrid* AGrid, QAction*& ACopy, QAction*& APaste) {
  auto* Menu = new QMenu(AFrame);
  AddPointGridCopyPaste(Menu, AGrid, ACopy, APaste);
  ShowPointGridPopupOnRightClick(AFrame, AGrid, Menu, APaste);
  return Menu;
}

TZtGrid* NewCoordinateGrid(QWidget* AParent, const char* AName, int ARows) {
  auto* Grid = new TZtGrid(AParent);
  Grid->setObjectName(AName);
  Grid->SetGridSize(4, ARows);
  Grid->SetFixedColumns(1);
  Grid->SetFixedRows(1);
  Grid->SetFormat(lfNumeric);
  Grid->FloatFormat().SetFormat(ffFixed);
  Grid->FloatFormat().SetPrecision(15);
  Grid->FloatFormat().SetDigits(3);
  Grid->SetOptions(Grid->Options() | GridOptionBit(loRangeSelection) | GridOptionBit(loEditing) |
                   GridOptionBit(loAllowMultiCellPaste) | GridOptionBit(loAllowMultiCellEntry));
  return Grid;
}

void AddToolButtonRow(QVBoxLayout* ALayout, std::initializer_list<QToolButton*> AButtons) {
  auto* Row = new QHBoxLayout();
  for (QToolButton* B : AButtons) Row->addWidget(B);
  Row->addStretch(1);
  ALayout->addLayout(Row);
}

// AControls is const, but its members are references to the frame's pointers, so the assignments
// fill the frame's own fields. This has to run before ConnectPointRowControls and
// EnablePointRowActions, which use the buttons without a null check.
void NewPointRowButtons(QWidget* AGroup, const TPointRowControls& AControls) {
  AControls.InsAbove = NewFlatToolButton(AGroup, "InsAboveBut", "Above", "Insert Point Above");
  AControls.InsBelow = NewFlatToolButton(AGroup, "InsBelowBut", "Below", "Insert Point Below");
  AControls.FloodValue = NewFlatToolButton(AGroup, "FloodValueBut", "Fill", "Fill a Coordinate");
  AControls.DelRow = NewFlatToolButton(AGroup, "DelRowBut", "Delete", "Delete Selected Points");
  AControls.Copy = NewFlatToolButton(AGroup, "CopyBut", "Copy", "Copy Grid");
}

void ConnectPointRowControls(QWidget* AFrame, TZtGrid* AGrid, const TPointRowControls& AControls,
                             const TPointRowHandlers& AHandlers) {
  QMenu* Menu = new QMenu(AFrame);
  Menu->setObjectName("PopupMenu1");
  AControls.Menu = Menu;
  AControls.InsertAbove = Menu->addAction("Insert Point Above", AHandlers.InsertAbove);
  AControls.InsertBelow = Menu->addAction("Insert Point Below", AHandlers.InsertBelow);
  AControls.Delete = Menu->addAction("Delete Selected Points", AHandlers.Delete);
  AControls.Delete->setShortcut(QKeySequence::Delete);
  Menu->addSeparator();
  AddPointGridCopyPaste(Menu, AGrid, AControls.CopySelected, AControls.Paste);
  Menu->addSeparator();
  AControls.CopyValue = Menu->addAction("Copy Value throughout Coordinate", AHandlers.CopyValue);
  ShowPointGridPopupOnRightClick(AFrame, AGrid, Menu, AControls.Paste);

  // "clicked" is the user's click only, so filling the controls fires none.
  QObject::connect(AControls.InsAbove, &QToolButton::clicked, AFrame, AHandlers.InsertAbove);
  QObject::connect(AControls.InsBelow, &QToolButton::clicked, AFrame, AHandlers.InsertBelow);
  QObject::connect(AControls.DelRow, &QToolButton::clicked, AFrame, AHandlers.Delete);
  QObject::connect(AControls.FloodValue, &QToolButton::clicked, AFrame, AHandlers.Fill);
  QObject::connect(AControls.Copy, &QToolButton::clicked, AFrame, [AGrid] { AGrid->CopyToClipboard(false); });
}

// With row 3 alone and columns 1 to 2 selected, Single holds, so filling and (given ACanInsert)
// inserting are on, but copying a value is off because Left differs from Right. Rows 3 to 5 leave
// only deleting and copying. A negative Top counts as no selection and turns all of these off. The
// Copy button and the Paste action are not touched here.
void EnablePointRowActions(const TPointRowControls& AControls, const TZtGridRect& ARange, bool ACanInsert) {
  const bool Single = ARange.Top >= 0 && ARange.Top == ARange.Bottom;
  const bool Any = ARange.Top >= 0;
  AControls.InsAbove->setEnabled(Single && ACanInsert);
  AControls.InsBelow->setEnabled(Single && ACanInsert);
  AControls.InsertAbove->setEnabled(Single && ACanInsert);
  AControls.InsertBelow->setEnabled(Single && ACanInsert);
  AControls.FloodValue->setEnabled(Single);
  AControls.DelRow->setEnabled(Any);
  AControls.Delete->setEnabled(Any);
  AControls.CopySelected->setEnabled(Any);
  AControls.CopyValue->setEnabled(Single && ARange.Left == ARange.Right);
}

void SetPointGridRows(TZtGrid* AGrid, int APoints, int AIndexWidth) {
  AGrid->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  AGrid->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  AGrid->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  // One extra row for the header: 5 points need 6 rows. An unchanged count is not set again.
  if (AGrid->RowCount() != APoints + 1) AGrid->SetRowCount(APoints + 1);
  AGrid->GetColumn(0).SetWidth(AIndexWidth);
}

void WritePointGridRow(TZtGrid* AGrid, int AIndex, double AX, double AY, double AZ) {
  AGrid->GetCell(0, AIndex + 1).SetValue(TZtGridValue(std::to_string(AIndex)));
  AGrid->GetCell(1, AIndex + 1).SetValue(TZtGridValue(AX));
  AGrid->GetCell(2, AIndex + 1).SetValue(TZtGridValue(AY));
  AGrid->GetCell(3, AIndex + 1).SetValue(TZtGridValue(AZ));
}

// Row 4 stands for point 3, so a caller must rule out 0 before subtracting 1.
int FocusedPointRow(const TZtGrid* AGrid) { return std::max(0, AGrid->Row()); }

// Point 2 sits in row 3, so a range from row 3 to row 5 includes it, while point 1 in row 2 is
// outside.
bool PointRowInRange(int AIndex, const TZtGridRect& ARange) {
  return AIndex + 1 >= ARange.Top && AIndex + 1 <= ARange.Bottom;
}

void ForEachPointGridNumber(TZtGridDataGrid& AData, const std::function<void(int ARow, int ACol, double AValue)>& AValue) {
  // Only the columns are clamped: data over columns 0 to 2 is read from 1 to 2. ARow is the grid
  // row, so the receiver has to subtract 1 to get the point.
  for (int R = AData.TopRow(); R <= AData.BottomRow(); ++R)
    for (int C = std::max(1, AData.LeftColumn()); C <= std::min(3, AData.RightColumn()); ++C) {
      double D = 0;
      if (TryGridValueNumber(AData.GetValue(C, R), D, PointGridDecimalComma)) AValue(R, C, D);
    }
}

bool FocusedPointGridNumber(TZtGrid* AGrid, int& ACol, double& AValue) {
  // Closed first, so that the focus and the cell are read with no edit still open. ACol is set
  // even when the result is false.
  AGrid->HideEditor(true);
  ACol = AGrid->Col();
  const int Row = AGrid->Row();
  if (ACol < 1 || ACol > 3 || Row < 1) return false;
  return TryGridValueNumber(AGrid->GetCell(ACol, Row).Value(), AValue, PointGridDecimalComma);
}

TFillInfo AskPointGridFill(TZtGrid* AGrid, const std::string& AClassName, TCoordComponent AOffGrid) {
  AGrid->HideEditor(true);
  const int Col = AGrid->Col();
  const int Row = AGrid->Row();
  double Value = 0;
  // Unlike FocusedPointGridNumber, this goes on without a number: with the focus on the header
  // above Y, the dialog is offered ccY and 0.
  if (Col >= 1 && Col <= 3 && Row >= 1) TryGridValueNumber(AGrid->GetCell(Col, Row).Value(), Value, PointGridDecimalComma);
  const TCoordComponent Coord = Col == 1 ? ccX : Col == 2 ? ccY : Col == 3 ? ccZ : AOffGrid;
  return ExecuteFillDialog(AClassName, Coord, Value);
}

} // namespace hulvane
