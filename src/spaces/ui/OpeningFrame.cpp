/*
 * Ties one TGeoOpening to the controls for its section points, its two connected sides and its
 * connection values. UpdateFrame shows the section that EditLine selects, with grid row R standing
 * for point R, and the handlers use the same pair of indexes to find the point to change.
 * FUpdating is set while controls are filled, so the signals this raises write nothing back.
 * FOpening turns null on ReleaseObject and is tested before use. Copying and pasting points goes
 * through the platform clipboard as text, while the side, direction, head and time controls write
 * directly to Connection().
 */
#include "spaces/ui/OpeningFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "controls/ui/FillDlg.h"
#include "controls/ui/ZtColorPanel.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

namespace {

QString Number(double AValue) { return QString::number(AValue, 'g', 10); }

} // namespace

// Builds the controls, connects them and fills them last. The point grid starts with no rows;
// UpdateFrame sets their number from the current section. Column 0 is the point index, and columns
// 1 to 3 are X, Y and Z, a layout that EditCell, Paste and FillCoordinate depend on.
TOpeningFrame::TOpeningFrame(TGeoOpening* AOpening, QWidget* AParent) : QWidget(AParent), FOpening(AOpening) {
  setObjectName("OpeningFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  QLabel* Heading = AddEntityCaptionRow(this, Layout);
  Heading->setText("Opening");

  auto* NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setFixedSize(40, 22);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);

  PointsGroup = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  auto* Steps = new QHBoxLayout;
  PreviousButton = new QPushButton("Previous Section", PointsGroup);
  PreviousButton->setObjectName("PreviousButton");
  NextButton = new QPushButton("Next Section", PointsGroup);
  NextButton->setObjectName("NextButton");
  SectionSelector = new QComboBox(PointsGroup);
  SectionSelector->setObjectName("SectionSelector");
  Steps->addWidget(PreviousButton);
  Steps->addWidget(SectionSelector, 1);
  Steps->addWidget(NextButton);
  PointsLayout->addLayout(Steps);
  // Two buttons a row: the panel is narrow and the captions are long.
  auto* Tools = new QGridLayout;
  InsertAboveButton = new QPushButton("Insert Point Above", PointsGroup);
  InsertBelowButton = new QPushButton("Insert Point Below", PointsGroup);
  DeletePointButton = new QPushButton("Delete Selected Points", PointsGroup);
  DeletePointButton->setObjectName("DeletePointButton");
  DeletePointButton->setShortcut(QKeySequence::Delete);
  DeleteSectionButton = new QPushButton("Delete Column or Row", PointsGroup);
  SetCoordinateButton = new QPushButton("Set Coordinate", PointsGroup);
  SetCoordinateButton->setObjectName("SetCoordinateButton");
  Tools->addWidget(InsertAboveButton, 0, 0);
  Tools->addWidget(InsertBelowButton, 0, 1);
  Tools->addWidget(DeletePointButton, 1, 0);
  Tools->addWidget(DeleteSectionButton, 1, 1);
  Tools->addWidget(SetCoordinateButton, 2, 0);
  PointsLayout->addLayout(Tools);
  PointGrid = new QTableWidget(0, 4, PointsGroup);
  PointGrid->setObjectName("PointGrid");
  PointGrid->setHorizontalHeaderLabels({"", "X", "Y", "Z"});
  PointGrid->verticalHeader()->setVisible(false);
  PointGrid->setColumnWidth(0, 20);
  // Contiguous selection keeps the selected cells in one rectangle, which is why the copy and
  // paste code can work with the first range alone.
  PointGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  PointGrid->setMinimumHeight(140);
  PointsLayout->addWidget(PointGrid);
  Layout->addWidget(PointsGroup, 1);

  auto* ConnectionGroup = new QGroupBox("Connection", this);
  auto* ConnectionLayout = new QGridLayout(ConnectionGroup);
  GroupABox = new QComboBox(ConnectionGroup);
  GroupABox->setObjectName("GroupABox");
  GroupBBox = new QComboBox(ConnectionGroup);
  GroupBBox->setObjectName("GroupBBox");
  AtoBButton = new QRadioButton("A to B", ConnectionGroup);
  BtoAButton = new QRadioButton("B to A", ConnectionGroup);
  BothButton = new QRadioButton("Bi-Directional", ConnectionGroup);
  ConnectionLayout->addWidget(new QLabel("Group A:", ConnectionGroup), 0, 0);
  ConnectionLayout->addWidget(GroupABox, 0, 1);
  ConnectionLayout->addWidget(new QLabel("Group B:", ConnectionGroup), 1, 0);
  ConnectionLayout->addWidget(GroupBBox, 1, 1);
  auto* Directions = new QHBoxLayout;
  Directions->addWidget(AtoBButton);
  Directions->addWidget(BtoAButton);
  Directions->addWidget(BothButton);
  ConnectionLayout->addLayout(Directions, 2, 0, 1, 2);
  Layout->addWidget(ConnectionGroup);

  auto* ParametersGroup = new QGroupBox("Parameters", this);
  auto* ParametersLayout = new QGridLayout(ParametersGroup);
  CollapseHeadEdit = new QLineEdit(ParametersGroup);
  CollapseHeadEdit->setObjectName("CollapseHeadEdit");
  OpeningTimeEdit = new QLineEdit(ParametersGroup);
  OpeningTimeEdit->setObjectName("OpeningTimeEdit");
  ParametersLayout->addWidget(new QLabel("Collapse Head:", ParametersGroup), 0, 0);
  ParametersLayout->addWidget(CollapseHeadEdit, 0, 1);
  ParametersLayout->addWidget(new QLabel("Opening Time:", ParametersGroup), 1, 0);
  ParametersLayout->addWidget(OpeningTimeEdit, 1, 1);
  Layout->addWidget(ParametersGroup);

  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FOpening != nullptr) FOpening->SetUIName(NameEdit->text().toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FOpening != nullptr) FOpening->SetColor(ColorPanel->Color());
  };
  // Neither step button checks the range itself; UpdateFrame disables each one at its end of the
  // list.
  connect(PreviousButton, &QPushButton::clicked, this, [this] {
    if (FOpening != nullptr) FOpening->SetEditLine(FOpening->EditLine() - 1);
  });
  connect(NextButton, &QPushButton::clicked, this, [this] {
    if (FOpening != nullptr) FOpening->SetEditLine(FOpening->EditLine() + 1);
  });
  // activated comes from the user's choice, not from setCurrentIndex. The items are added in
  // section order, so the item index is the section index.
  connect(SectionSelector, &QComboBox::activated, this, [this](int Index) {
    if (!FUpdating && FOpening != nullptr) FOpening->SetEditLine(Index);
  });
  connect(InsertAboveButton, &QPushButton::clicked, this, [this] { InsertPoint(false); });
  connect(InsertBelowButton, &QPushButton::clicked, this, [this] { InsertPoint(true); });
  connect(DeletePointButton, &QPushButton::clicked, this, [this] { DeletePoint(); });
  connect(DeleteSectionButton, &QPushButton::clicked, this, [this] { DeleteSection(); });
  PopupMenu = new QMenu(PointGrid);
  CopySelectedItem = PopupMenu->addAction("Copy Selected Points", this, [this] { CopySelectedPoints(); });
  CopySelectedItem->setShortcut(QKeySequence::Copy);
  PasteItem = PopupMenu->addAction("Paste", this, [this] { Paste(); });
  PasteItem->setShortcut(QKeySequence::Paste);
  // Copies the coordinates without the index column. With no rows the last row is -1, so the text
  // comes out empty.
  CopyGridItem = PopupMenu->addAction("Copy Grid", this, [this] {
    PlatformServices().SetClipboardText(CellsText(0, PointGrid->rowCount() - 1, 1, 3).toStdString());
  });
  PopupMenu->addSeparator();
  CopyValueItem = PopupMenu->addAction("Copy Value throughout Coordinate", this, [this] { FillCoordinate(false); });
  // The shortcuts work on the grid itself, not only while the menu is open.
  for (QAction* Item : {CopySelectedItem, PasteItem}) {
    // With this context the keys act only while the grid itself has the focus, so copy and paste
    // in the line edits still work on their own text.
    Item->setShortcutContext(Qt::WidgetShortcut);
    PointGrid->addAction(Item);
  }
  PointGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PointGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // The actions are brought up to date just before the menu shows them.
    UpdateActions();
    std::vector<std::vector<double>> Table;
    const int Column = PointGrid->currentColumn();
    // Paste needs a current cell in a coordinate column and a clipboard that reads as a number
    // table. The parsed table itself is not used here; the paste reads the clipboard again.
    PasteItem->setEnabled(PointGrid->currentRow() >= 0 && Column >= 1 && Column <= 3 &&
                          ReadNumberTable(PlatformServices().ClipboardText(), Table));
    PopupMenu->popup(PointGrid->viewport()->mapToGlobal(At));
  });
  connect(PointGrid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(SetCoordinateButton, &QPushButton::clicked, this, [this] { FillCoordinate(true); });
  connect(PointGrid, &QTableWidget::cellChanged, this, [this](int Row, int Column) { EditCell(Row, Column); });
  connect(GroupABox, &QComboBox::activated, this, [this](int) { ChooseSide(true, GroupABox->currentText()); });
  connect(GroupBBox, &QComboBox::activated, this, [this](int) { ChooseSide(false, GroupBBox->currentText()); });
  // Ties one radio button to the direction it stands for.
  const auto Direction = [this](QRadioButton* AButton, TConnectDirection ADirection) {
    // A change of direction toggles two buttons, one off and one on. Only the one going on writes,
    // so the direction is set once.
    connect(AButton, &QRadioButton::toggled, this, [this, ADirection](bool On) {
      if (On && !FUpdating && FOpening != nullptr) FOpening->Connection().FDirection = ADirection;
    });
  };
  Direction(AtoBButton, cdAtoB);
  Direction(BtoAButton, cdBtoA);
  Direction(BothButton, cdBiDirectional);
  // Ties a line edit to the head of water or the opening time, as AHead says.
  const auto Parameter = [this](QLineEdit* AEdit, bool AHead) {
    // textEdited is raised by typing but not by setText, so filling the field in UpdateFrame needs
    // no FUpdating check here. The value is written at each key that leaves a valid number.
    connect(AEdit, &QLineEdit::textEdited, this, [this, AHead](const QString& AText) {
      double Value = 0;
      // A text that is not a number changes nothing, silently.
      if (FOpening == nullptr || !TryTextToFloat(AText.toStdString(), Value)) return;
      (AHead ? FOpening->Connection().FHeadOfWater : FOpening->Connection().FOpeningTime) = Value;
    });
  };
  Parameter(CollapseHeadEdit, true);
  Parameter(OpeningTimeEdit, false);
  UpdateFrame();
}

// The child widgets are deleted later, by the QWidget base destructor. The name field and the grid
// are cut off first, so that a field losing the focus or a grid being torn down no longer calls
// into this object.
TOpeningFrame::~TOpeningFrame() {
  QObject::disconnect(NameEdit, nullptr, this, nullptr);
  QObject::disconnect(PointGrid, nullptr, this, nullptr);
  if (FOpening != nullptr) FOpening->FrameDestroyed(this);
}

// Copies the opening into the controls and rebuilds the grid for the current section. It is also
// the way to undo a rejected cell text, since it writes the stored coordinates over it.
void TOpeningFrame::UpdateFrame() {
  if (FOpening == nullptr) return;
  FUpdating = true;
  // A field with the focus keeps what the user is typing; the same holds for the two parameter
  // fields below.
  if (!NameEdit->hasFocus()) NameEdit->setText(QString::fromStdString(FOpening->GetName()));
  ColorPanel->SetColor(FOpening->Colors().LineColor());
  const TPolylineList& Sections = FOpening->Sections();
  const int Line = FOpening->EditLine();
  // An edit line outside the list gives no section, and the grid is then left with zero rows.
  const TPolyline* Section = Line >= 0 && Line < Sections.Count() ? Sections.GetPolyline(Line) : nullptr;
  PointsGroup->setTitle(QString::fromStdString(
      Format("Section %d of %d - %d Points", Line + 1, Sections.Count(), Section ? Section->Count() : 0)));
  SectionSelector->clear();
  for (int I = 0; I < Sections.Count(); ++I)
    SectionSelector->addItem(QString::fromStdString(Format("Section %d", I + 1)));
  SectionSelector->setCurrentIndex(Line);
  PreviousButton->setEnabled(Line > 0);
  // With 4 sections the last line is 3, and 3 + 1 < 4 fails, so the step past the end is closed.
  NextButton->setEnabled(Line + 1 < Sections.Count());
  // Uses the same limit as DeleteSection: the button is live from four sections on, so three
  // remain.
  DeleteSectionButton->setEnabled(Sections.Count() > 3);
  PointGrid->setRowCount(Section ? Section->Count() : 0);
  for (int R = 0; Section != nullptr && R < Section->Count(); ++R) {
    const TRPoint& P = *Section->GetPoint(R);
    auto* Index = new QTableWidgetItem(QString::number(R));
    // The index follows from the row and is not data, so it cannot be edited.
    Index->setFlags(Index->flags() & ~Qt::ItemIsEditable);
    PointGrid->setItem(R, 0, Index);
    PointGrid->setItem(R, 1, new QTableWidgetItem(Number(P.X)));
    PointGrid->setItem(R, 2, new QTableWidgetItem(Number(P.Y)));
    PointGrid->setItem(R, 3, new QTableWidgetItem(Number(P.Z)));
  }
  FillSides();
  // The new row count may have changed the selection, so the actions are set from what is selected
  // now.
  UpdateActions();
  const TConnectDirection D = FOpening->Connection().FDirection;
  // setChecked raises toggled, which the direction handler ignores because FUpdating is still
  // true.
  AtoBButton->setChecked(D == cdAtoB);
  BtoAButton->setChecked(D == cdBtoA);
  BothButton->setChecked(D == cdBiDirectional);
  if (!CollapseHeadEdit->hasFocus()) CollapseHeadEdit->setText(Number(FOpening->Connection().FHeadOfWater));
  if (!OpeningTimeEdit->hasFocus()) OpeningTimeEdit->setText(Number(FOpening->Connection().FOpeningTime));
  FUpdating = false;
}

// Fills both side boxes with "Sea" and the document's groups, then selects the stored names. Each
// box leaves out the group chosen on the other side, so one group cannot be picked for both; "Sea"
// is offered in both.
void TOpeningFrame::FillSides() {
  // UpdateFrame calls this with the flag already set and ChooseSide with it clear, so the former
  // value is kept and restored rather than set to false.
  const bool Was = FUpdating;
  FUpdating = true;
  const std::string A = FOpening->Connection().GroupAName();
  const std::string B = FOpening->Connection().GroupBName();
  for (const bool SideA : {true, false}) {
    QComboBox* Box = SideA ? GroupABox : GroupBBox;
    const std::string& Own = SideA ? A : B;
    const std::string& Other = SideA ? B : A;
    Box->clear();
    Box->addItem("Sea");
    if (FOpening->Owner() != nullptr)
      for (TGeoGroup* G : DocumentGroups(*FOpening->Owner()))
        if (!SameText(G->GetName(), Other)) Box->addItem(QString::fromStdString(G->GetName()));
    // Stays -1 when the stored name matches no item, and the box then shows no choice instead of a
    // wrong one.
    int Selected = -1;
    for (int I = 0; I < Box->count(); ++I) {
      const std::string Text = Box->itemText(I).toStdString();
      // The sea is stored as "SEA" but shown as "Sea", so the item text is turned into its stored
      // form before the comparison.
      if (SameText(Text == "Sea" ? "SEA" : Text, Own)) Selected = I;
    }
    Box->setCurrentIndex(Selected);
  }
  FUpdating = Was;
}

// Stores the chosen name, turning the shown "Sea" into the stored "SEA".
void TOpeningFrame::ChooseSide(bool ASideA, const QString& AText) {
  if (FUpdating || FOpening == nullptr) return;
  const std::string Name = AText == "Sea" ? "SEA" : AText.toStdString();
  if (ASideA)
    FOpening->Connection().SetGroupAName(Name);
  else
    FOpening->Connection().SetGroupBName(Name);
  // Each choice changes what the other box may offer, so both are filled again.
  FillSides();
}

// Writes one typed coordinate to the point behind the cell. Edits of the index column and changes
// made while the grid is being filled are ignored.
void TOpeningFrame::EditCell(int ARow, int AColumn) {
  if (FUpdating || FOpening == nullptr || AColumn < 1 || AColumn > 3) return;
  const int Line = FOpening->EditLine();
  if (Line < 0 || Line >= FOpening->Sections().Count()) return;
  TPolyline& Section = *FOpening->Sections().GetPolyline(Line);
  if (ARow < 0 || ARow >= Section.Count()) return;
  double Value = 0;
  // A text that is not a number is replaced by the stored coordinate, and the opening stays as it
  // is.
  if (!TryTextToFloat(PointGrid->item(ARow, AColumn)->text().toStdString(), Value)) {
    UpdateFrame();
    return;
  }
  // Comes after all checks and before the write, so it meets the old coordinates and is not called
  // for a rejected edit.
  FOpening->ModifyUndo();
  Section.GetPoint(ARow)->SetCoord(AColumn == 1 ? ccX : AColumn == 2 ? ccY : ccZ, Value);
  FOpening->GeometryChange(true);
}

// Inserts a point next to the current row. Between two points it takes their midpoint; beyond
// either end it continues the line by the length of the end segment.
void TOpeningFrame::InsertPoint(bool ABelow) {
  if (FOpening == nullptr) return;
  const int Line = FOpening->EditLine();
  const int Row = PointGrid->currentRow();
  if (Line < 0 || Line >= FOpening->Sections().Count()) return;
  TPolyline& S = *FOpening->Sections().GetPolyline(Line);
  // A neighbour is needed to place the new point, so a section with fewer than two points is
  // refused.
  if (Row < 0 || Row >= S.Count() || S.Count() < 2) return;
  FOpening->ModifyUndo();
  const TRPoint& P = *S.GetPoint(Row);
  if (!ABelow) {
    const TRPoint& Q = Row == 0 ? *S.GetPoint(1) : *S.GetPoint(Row - 1);
    // Above row 0 the neighbour is mirrored through the first point: with P.X = 2 and Q.X = 5 the
    // new X is 2 * 2 - 5 = -1. Above another row the same values give the midpoint, 3.5. V holds
    // computed values, so it no longer depends on P and Q when the section is changed.
    const TMVector V = Row == 0 ? TMVector{2 * P.X - Q.X, 2 * P.Y - Q.Y, 2 * P.Z - Q.Z}
                                : TMVector{(P.X + Q.X) / 2, (P.Y + Q.Y) / 2, (P.Z + Q.Z) / 2};
    S.Insert(Row, V);
  } else {
    // The mirror image of the case above: the last row extends the line past its end, and other
    // rows take the midpoint to the next point.
    const bool Last = Row == S.Count() - 1;
    const TRPoint& Q = Last ? *S.GetPoint(Row - 1) : *S.GetPoint(Row + 1);
    const TMVector V = Last ? TMVector{2 * P.X - Q.X, 2 * P.Y - Q.Y, 2 * P.Z - Q.Z}
                            : TMVector{(P.X + Q.X) / 2, (P.Y + Q.Y) / 2, (P.Z + Q.Z) / 2};
    S.Insert(Row + 1, V);
  }
  FOpening->GeometryChange(true);
  UpdateFrame();
}

// Removes the point of the grid's current row by way of the opening's own selection.
void TOpeningFrame::DeletePoint() {
  if (FOpening == nullptr) return;
  const int Line = FOpening->EditLine();
  const int Row = PointGrid->currentRow();
  if (Line < 0 || Line >= FOpening->Sections().Count()) return;
  TPolyline& S = *FOpening->Sections().GetPolyline(Line);
  if (Row < 0 || Row >= S.Count()) return;
  // Flags left on other points of this section are cleared first, so that the current row's point
  // is the only one marked in it when DeleteSelection runs.
  for (TRPoint* P : S) P->Selected = false;
  S.GetPoint(Row)->Selected = true;
  FOpening->DeleteSelection();
  UpdateFrame();
}

void TOpeningFrame::DeleteSection() {
  if (FOpening == nullptr || FOpening->Sections().Count() <= 3) return;
  const int Line = FOpening->EditLine();
  FOpening->Sections().Delete(Line);
  if (Line >= FOpening->Sections().Count()) FOpening->SetEditLine(FOpening->Sections().Count() - 1);
  FOpening->GeometryChange(true);
  UpdateFrame();
}

// Sets the actions that depend on the grid's selection. Setting a coordinate needs a selection
// within one row, and copying a value needs a single cell.
void TOpeningFrame::UpdateActions() {
  const QList<QTableWidgetSelectionRange> Ranges = PointGrid->selectedRanges();
  const bool Any = !Ranges.isEmpty();
  const bool OneRow = Ranges.size() == 1 && Ranges[0].rowCount() == 1;
  // leftColumn() >= 1 shuts out the index column, whose number is no coordinate.
  const bool OneCell = OneRow && Ranges[0].columnCount() == 1 && Ranges[0].leftColumn() >= 1;
  CopySelectedItem->setEnabled(Any);
  CopyValueItem->setEnabled(OneCell);
  SetCoordinateButton->setEnabled(OneRow);
}

// Joins the cells of a rectangle, both ends included, with tabs between cells and CR LF between
// rows, but none after the last: two rows give "1\t2\t3\r\n4\t5\t6". A cell without an item
// becomes an empty text, so the later columns keep their place.
QString TOpeningFrame::CellsText(int ATop, int ABottom, int ALeft, int ARight) const {
  QStringList Rows;
  for (int R = ATop; R <= ABottom; ++R) {
    QStringList Cells;
    for (int C = ALeft; C <= ARight; ++C) {
      const QTableWidgetItem* Item = PointGrid->item(R, C);
      Cells << (Item != nullptr ? Item->text() : QString());
    }
    Rows << Cells.join('\t');
  }
  return Rows.join("\r\n");
}

// Copies the selected rectangle as it stands, so the index column goes along if it is selected.
void TOpeningFrame::CopySelectedPoints() {
  const QList<QTableWidgetSelectionRange> Ranges = PointGrid->selectedRanges();
  if (Ranges.isEmpty()) return;
  const QTableWidgetSelectionRange& R = Ranges[0];
  PlatformServices().SetClipboardText(
      CellsText(R.topRow(), R.bottomRow(), R.leftColumn(), R.rightColumn()).toStdString());
}

void TOpeningFrame::Paste() {
  if (FOpening == nullptr) return;
  int Row = PointGrid->currentRow(), Column = PointGrid->currentColumn();
  const QList<QTableWidgetSelectionRange> Ranges = PointGrid->selectedRanges();
  if (!Ranges.isEmpty()) {
    // With a selection the table goes in at its top left corner, wherever in the rectangle the
    // current cell lies.
    Row = Ranges[0].topRow();
    Column = Ranges[0].leftColumn();
  }
  // The index column takes no values: a table pasted there starts at X.
  FOpening->PasteSectionText(PlatformServices().ClipboardText(), Row, std::max(Column, 1) - 1);
  UpdateFrame();
}

// Gives one coordinate the same value through the current section. The menu takes the value from
// the current cell, while the button asks for coordinate and value in a dialog.
void TOpeningFrame::FillCoordinate(bool AFromDialog) {
  if (FOpening == nullptr) return;
  const int Line = FOpening->EditLine();
  if (Line < 0 || Line >= FOpening->Sections().Count()) return;
  const int Row = PointGrid->currentRow(), Column = PointGrid->currentColumn();
  // Every column other than X and Y, the index column included, gives Z.
  const TCoordComponent Coord = Column == 1 ? ccX : Column == 2 ? ccY : ccZ;
  double Value = 0;
  // The index column is passed over, so its row number is never taken for a coordinate value.
  const QTableWidgetItem* Cell = Row >= 0 && Column >= 1 ? PointGrid->item(Row, Column) : nullptr;
  const bool HasValue = Cell != nullptr && TryTextToFloat(Cell->text().toStdString(), Value);
  if (!AFromDialog) {
    // Without a readable number in the cell nothing is filled.
    if (HasValue) FOpening->FillSectionCoordinate(Coord, Value);
    UpdateFrame();
    return;
  }
  // The dialog proposes the cell's value as a whole number.
  const TFillInfo Fill = ExecuteFillDialog(FillDialogCaption(*FOpening->Sections().GetPolyline(Line)), Coord,
                                           HasValue ? std::trunc(Value) : 0.0);
  // The opening may have been released while the dialog was up, so the pointer is tested again.
  // The dialog's own coordinate is used below, as it can differ from the one proposed.
  if (!Fill.Ok || FOpening == nullptr) return;
  FOpening->FillSectionCoordinate(Fill.Coord, Fill.Value);
  UpdateFrame();
}

void RegisterOpeningFrame() {
  RegisterEditFrameFactory("TOpeningFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // The widget passed as AOwner becomes the Qt parent and deletes the frame with itself. The
    // pointer must have been a QWidget pointer before it became void*. An object that is no
    // TGeoOpening gives a null opening, and UpdateFrame then returns at once.
    return new TOpeningFrame(dynamic_cast<TGeoOpening*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
