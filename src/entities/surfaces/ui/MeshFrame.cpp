/*
 * Edits a mesh one line at a time: the entity's mode selects a U column or a V row, EditT its
 * position, and the grid lists that line's points. Two modes work together here, the entity's
 * EditMode and the panel's FEditMode, which records a pending insertion until a click in the
 * selector completes it. Changes go to the entity first, and UpdateFrame then rebuilds grid,
 * selector and buttons from it. For a B-spline net the panel also offers orders and subdivision.
 * FUpdating blocks input handlers during a refresh, and FEntity is a borrowed pointer that can
 * become null.
 */
#include "entities/surfaces/ui/MeshFrame.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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
#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Mode and insert buttons are checkable because they show a lasting state; the others act once and
// keep the default.
QToolButton* MeshFrameButton(QWidget* Parent, const char* Name, const QString& Text, const QString& Hint,
                             bool Checkable = false) {
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(Name);
  Button->setText(Text);
  Button->setToolTip(Hint);
  Button->setCheckable(Checkable);
  return Button;
}

} // namespace

TMeshFrame::TMeshFrame(TGeoCustomMesh* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("MeshFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  SelectionGroup = new QGroupBox("Editing Selection", this);
  auto* SelectionLayout = new QHBoxLayout(SelectionGroup);
  auto* ButtonColumn = new QVBoxLayout();
  auto* ModeRow = new QHBoxLayout();
  UVBut = MeshFrameButton(SelectionGroup, "UVBut", "UV", "Edit U and V", true);
  UBut = MeshFrameButton(SelectionGroup, "UBut", "U", "Edit U", true);
  VBut = MeshFrameButton(SelectionGroup, "VBut", "V", "Edit V", true);
  for (QToolButton* B : {UVBut, UBut, VBut}) ModeRow->addWidget(B);
  ModeRow->addStretch(1);
  auto* ActionRow = new QHBoxLayout();
  AddUBut = MeshFrameButton(SelectionGroup, "AddUBut", "+U", "Add a U Column - Click in window to position", true);
  AddVBut = MeshFrameButton(SelectionGroup, "AddVBut", "+V", "Add a V Row - Click in window to create", true);
  DelBut = MeshFrameButton(SelectionGroup, "DelBut", "Del", "Delete Column or Row");
  for (QToolButton* B : {AddUBut, AddVBut, DelBut}) ActionRow->addWidget(B);
  ActionRow->addStretch(1);
  auto* SubDivRow = new QHBoxLayout();
  SubDivU = MeshFrameButton(SelectionGroup, "SubDivU", "/U", "Sub Divide in U");
  SubDivV = MeshFrameButton(SelectionGroup, "SubDivV", "/V", "Sub Divide in V");
  SubDivRow->addWidget(SubDivU);
  SubDivRow->addWidget(SubDivV);
  SubDivRow->addStretch(1);
  ButtonColumn->addLayout(ModeRow);
  ButtonColumn->addLayout(ActionRow);
  ButtonColumn->addLayout(SubDivRow);
  SelectionLayout->addLayout(ButtonColumn, 1);
  MeshEditSelector1 = new TMeshEditSelector(SelectionGroup);
  MeshEditSelector1->setObjectName("MeshEditSelector1");
  MeshEditSelector1->setFixedSize(80, 80);
  SelectionLayout->addWidget(MeshEditSelector1);
  Layout->addWidget(SelectionGroup);
  // Exactly one of the mode and insert buttons is down.
  auto* ModeGroup = new QButtonGroup(this);
  ModeGroup->setExclusive(true);
  for (QToolButton* B : {UVBut, UBut, VBut, AddUBut, AddVBut}) ModeGroup->addButton(B);

  PointsGroup = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  auto* PointButtons = new QHBoxLayout();
  FloodValueBut = MeshFrameButton(PointsGroup, "FloodValueBut", "Fill", "Float Values");
  // These repeat the U and V choice next to the grid. They are not part of ModeGroup, so their
  // check state comes from UpdateFrame.
  GridUBut = MeshFrameButton(PointsGroup, "GridUBut", "U", "Edit U", true);
  GridVBut = MeshFrameButton(PointsGroup, "GridVBut", "V", "Edit V", true);
  DecEditT = MeshFrameButton(PointsGroup, "DecEditT", "<", "Previous");
  IncEditT = MeshFrameButton(PointsGroup, "IncEditT", ">", "Next");
  CopyBut = MeshFrameButton(PointsGroup, "CopyBut", "Copy", "Copy Grid");
  for (QToolButton* B : {FloodValueBut, GridUBut, GridVBut, DecEditT, IncEditT, CopyBut}) PointButtons->addWidget(B);
  PointButtons->addStretch(1);
  PointsLayout->addLayout(PointButtons);
  ZtGrid1 = new TZtGrid(PointsGroup);
  ZtGrid1->setObjectName("ZtGrid1");
  // Only the columns are fixed here, a caption and three coordinates. UpdateFrame sets the number
  // of rows from the current edit line.
  ZtGrid1->SetGridSize(4, 0);
  ZtGrid1->SetFormat(lfNumeric);
  ZtGrid1->FloatFormat().SetFormat(ffFixed);
  ZtGrid1->FloatFormat().SetPrecision(15);
  ZtGrid1->FloatFormat().SetDigits(3);
  ZtGrid1->SetOptions(ZtGrid1->Options() | GridOptionBit(loRangeSelection) | GridOptionBit(loEditing) |
                      GridOptionBit(loAllowMultiCellPaste) | GridOptionBit(loAllowMultiCellEntry));
  // Room for a few rows of the edit line.
  ZtGrid1->setMinimumHeight(125);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(PointsGroup, 1);

  BSplineGroup = new QGroupBox("BSpline Surface Properties", this);
  // One direction a row, so that the longest order caption ("4 (Cubic)") shows whole.
  auto* OrderLayout = new QGridLayout(BSplineGroup);
  OrderLabel = new QLabel("Order:", BSplineGroup);
  OrderLayout->addWidget(OrderLabel, 0, 0);
  OrderLayout->addWidget(new QLabel("U Direction", BSplineGroup), 0, 1);
  ComboBox1 = new QComboBox(BSplineGroup);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  OrderLayout->addWidget(ComboBox1, 0, 2);
  OrderLayout->addWidget(new QLabel("V Direction", BSplineGroup), 1, 1);
  ComboBox2 = new QComboBox(BSplineGroup);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  OrderLayout->addWidget(ComboBox2, 1, 2);
  OrderLayout->setColumnStretch(3, 1);
  Layout->addWidget(BSplineGroup);
  // Only B-spline nets have orders; plain meshes never show the group.
  BSplineGroup->setVisible(false);

  ViewGroup = AddViewOptionsGroup(this, Layout,
                                  {{"Contours", &CheckBox2},
                                   {"Surfaces", &CheckBox3},
                                   {"Outline", &CheckBox5},
                                   {"Mirrored", &CheckBox22},
                                   {"Surface Normals", &CheckBox1}},
                                  ContoursButton);

  // Creates the actions that UpdateActions enables, so it must run before the first UpdateFrame.
  PopupMenu1 = NewPointGridPopup(this, ZtGrid1, CopySelectedItem, PasteItem);
  PopupMenu1->addSeparator();
  CopyValueItem = PopupMenu1->addAction("Copy Value throughout Coordinate", [this] { CopyValuesCoordinateClick(); });

  // The U, V and UV buttons change the mode of the entity itself, while +U and +V change only
  // FEditMode and leave the net alone until a position is chosen in the selector.
  connect(UVBut, &QToolButton::clicked, this, [this] { EntityEditMode(emUV); });
  connect(UBut, &QToolButton::clicked, this, [this] { EntityEditMode(emU); });
  connect(VBut, &QToolButton::clicked, this, [this] { EntityEditMode(emV); });
  connect(GridUBut, &QToolButton::clicked, this, [this] { EntityEditMode(emU); });
  connect(GridVBut, &QToolButton::clicked, this, [this] { EntityEditMode(emV); });
  connect(AddUBut, &QToolButton::clicked, this, [this] { SetEditMode(emAddU); });
  connect(AddVBut, &QToolButton::clicked, this, [this] { SetEditMode(emAddV); });
  connect(DelBut, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    // The cell editor is closed first, since the line it belongs to is about to be removed.
    StopGridEditing();
    FEntity->OnDeleteRowColumn();
    UpdateFrame();
  });
  connect(DecEditT, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    StopGridEditing();
    // No limit is tested here; UpdateFrame disables this button at position 0 and the next one at
    // the last line. The point selection is dropped because it belongs to the line being left.
    FEntity->SetEditT(FEntity->EditT() - 1);
    FEntity->SelectNone();
  });
  connect(IncEditT, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    StopGridEditing();
    FEntity->SetEditT(FEntity->EditT() + 1);
    FEntity->SelectNone();
  });
  connect(ComboBox1, &QComboBox::activated, this, [this](int Index) { OrderChange(ttU, Index); });
  connect(ComboBox2, &QComboBox::activated, this, [this](int Index) { OrderChange(ttV, Index); });
  // The subdivision buttons act only on a B-spline net (they are disabled for others).
  connect(SubDivU, &QToolButton::clicked, this, [this] {
    // The cast gives null for a plain mesh and also when FEntity is null, so one test covers both.
    if (auto* Surface = dynamic_cast<TGeoBSurf*>(FEntity)) {
      StopGridEditing();
      Surface->SubDivideU();
      UpdateFrame();
    }
  });
  connect(SubDivV, &QToolButton::clicked, this, [this] {
    if (auto* Surface = dynamic_cast<TGeoBSurf*>(FEntity)) {
      StopGridEditing();
      Surface->SubDivideV();
      UpdateFrame();
    }
  });
  connect(FloodValueBut, &QToolButton::clicked, this, [this] { FloodValueButClick(); });
  connect(CopyBut, &QToolButton::clicked, this, [this] { ZtGrid1->CopyToClipboard(false); });
  // The selector reports both an existing line and an insertion position; MeshSelected uses one or
  // the other according to FEditMode.
  MeshEditSelector1->OnMeshSelect = [this](TMeshEditSelector*, TMeshEditSelectorView, int GridIndex,
                                           int InsertIndex) { MeshSelected(GridIndex, InsertIndex); };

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
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool On) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetDrawNormal(On);
  });
  connect(ContoursButton, &QPushButton::clicked, this,
          [this] { RunContourSetup([this]() -> TGeometry* { return FEntity; }, CheckBox2); });

  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    // Rows are positions within the edit line, not within the whole net. Row 3, column 2 is the
    // line's point 2, coordinate 1, which is Y. The heading row and caption column are turned
    // away.
    if (FUpdating || !FEntity || Col < 1 || Col > 3 || Row < 1) return;
    double D = 0;
    const bool Ok = TryGridValueNumber(Value, D, PointGridDecimalComma);
    if (Ok) FEntity->SetEditLineCoordinate(Row - 1, Col - 1, D);
    UpdateActions();
  };
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    // Saves one undo state for the whole block and removes the old picture while the points still
    // have their old places. The points are then written directly, and GeometryChange and Redraw
    // follow once for the lot.
    FEntity->ModifyUndo();
    FEntity->Undraw();
    for (int R = Data.TopRow(); R <= Data.BottomRow(); ++R)
      for (int C = std::max(1, Data.LeftColumn()); C <= std::min(3, Data.RightColumn()); ++C) {
        // The columns are limited to 1 to 3, so a block over columns 0 to 5 writes just X, Y and
        // Z. Rows without a point are passed over, as are cells that hold no number.
        TRPoint* Q = FEntity->EditLinePoint(R - 1);
        if (Q == nullptr) continue;
        double D = 0;
        const bool Ok = TryGridValueNumber(Data.GetValue(C, R), D, PointGridDecimalComma);
        if (Ok) (C == 1 ? Q->X : C == 2 ? Q->Y : Q->Z) = D;
      }
    FEntity->GeometryChange(true);
    FEntity->Redraw();
    UpdateActions();
  };

  if (FEntity != nullptr)
    EntityClass->setText(QString::fromStdString(FEntity->GeometryClass().DataClassName().substr(1)));
  // Sets the buttons to match the entity's mode; UpdateFrame then fills in the rest. Both use
  // widgets without null tests, so they close the constructor.
  SetEditMode(emNormal);
  UpdateFrame();
}

// Lets an entity that is still attached forget this panel; after ReleaseObject there is none to
// inform.
TMeshFrame::~TMeshFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Ends a cell edit in progress. It is called before the net, its edit line or an order changes, so
// that an open editor does not outlast the line its row refers to.
void TMeshFrame::StopGridEditing() { ZtGrid1->HideEditor(true); }

// Switches between editing the whole net and a single column or row. It also cancels a pending
// insertion, because FEditMode goes back to emNormal.
void TMeshFrame::EntityEditMode(TEditMode AMode) {
  if (FEntity == nullptr) return;
  // A line mode chosen again keeps its edit line.
  if (AMode != emUV && AMode == FEntity->EditMode() && FEditMode == emNormal) return;
  StopGridEditing();
  // The entity must have the new mode before SetEditMode runs, which reads it back to choose the
  // button to press.
  FEntity->SetEditMode(AMode);
  FEntity->SelectNone();
  SetEditMode(emNormal);
  UpdateFrame();
}

// Stores the panel's own mode and adjusts the mode, insert and delete buttons. With emNormal they
// follow the entity's mode; with emAddU or emAddV the insert button is pressed. The value is
// stored even without an entity.
void TMeshFrame::SetEditMode(TSurfEditMode Value) {
  FEditMode = Value;
  if (FEntity == nullptr) return;
  const TMesh& Net = FEntity->Mesh();
  if (Value == emNormal) {
    switch (FEntity->EditMode()) {
      case emUV:
        UVBut->setChecked(true);
        // Insertion and deletion act on a line, and in the UV mode no line is chosen.
        AddUBut->setEnabled(false);
        AddVBut->setEnabled(false);
        DelBut->setEnabled(false);
        break;
      case emU:
        UBut->setChecked(true);
        AddUBut->setEnabled(true);
        AddVBut->setEnabled(false);
        // At least two columns must remain: with three, one can be deleted, with two the button is
        // off. The V case applies the same limit to rows.
        DelBut->setEnabled(Net.NumU() > 2);
        break;
      case emV:
        VBut->setChecked(true);
        AddVBut->setEnabled(true);
        AddUBut->setEnabled(false);
        DelBut->setEnabled(Net.NumV() > 2);
        break;
    }
  } else {
    (Value == emAddU ? AddUBut : AddVBut)->setChecked(true);
    // Nothing can be deleted while an insertion waits for its position. Pressing the insert button
    // has released the mode button, since they share an exclusive group.
    DelBut->setEnabled(false);
  }
}

// Handles a click in the selector. A pending insertion has priority and uses InsertIndex;
// otherwise GridIndex names the line to edit.
void TMeshFrame::MeshSelected(int GridIndex, int InsertIndex) {
  if (FEntity == nullptr) return;
  if (FEditMode == emAddU || FEditMode == emAddV) {
    StopGridEditing();
    if (FEditMode == emAddU)
      FEntity->InsertU(InsertIndex);
    else
      FEntity->InsertV(InsertIndex);
    // One click makes one insertion, after which the panel returns to normal editing. To add
    // another line the user has to press the insert button again.
    SetEditMode(emNormal);
    UpdateFrame();
    return;
  }
  // In the UV mode there is no single line to move to, so the click has no effect.
  if (FEntity->EditMode() == emUV) return;
  FEntity->SetEditT(GridIndex);
  FEntity->SelectNone();
  UpdateFrame();
}

// Writes one point of the edit line, with its index counted from 0 as the caption. Index 2 goes to
// row 3 and is labelled "2". FEntity must not be null; an index that has no point writes nothing.
void TMeshFrame::WriteRow(int Index) {
  const TRPoint* P = FEntity->EditLinePoint(Index);
  if (P == nullptr) return;
  ZtGrid1->GetCell(0, Index + 1).SetValue(TZtGridValue(std::to_string(Index)));
  ZtGrid1->GetCell(1, Index + 1).SetValue(TZtGridValue(P->X));
  ZtGrid1->GetCell(2, Index + 1).SetValue(TZtGridValue(P->Y));
  ZtGrid1->GetCell(3, Index + 1).SetValue(TZtGridValue(P->Z));
}

// Rebuilds the panel from the entity. The order matters at the end: FUpdating is lowered first,
// then the mode buttons and commands are brought into line with the new grid and net.
void TMeshFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  const TMesh& Net = FEntity->Mesh();
  const TEditMode Mode = FEntity->EditMode();
  const int EditT = FEntity->EditT();
  // The text is set only if it differs, so refreshing an unchanged name does not disturb the edit
  // box.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());

  // The three buttons are in an exclusive group, where Qt ignores unchecking the one that is down.
  // The button of the current mode releases it when it is checked itself.
  UVBut->setChecked(Mode == emUV);
  UBut->setChecked(Mode == emU);
  VBut->setChecked(Mode == emV);
  GridUBut->setChecked(Mode == emU);
  GridVBut->setChecked(Mode == emV);
  DecEditT->setEnabled(Mode != emUV && EditT > 0);
  // Positions run from 0 to the count less one. With five columns the button works for 0 to 3 and
  // is off at 4.
  IncEditT->setEnabled((Mode == emU && EditT < Net.NumU() - 1) || (Mode == emV && EditT < Net.NumV() - 1));
  // In normal mode this is decided once more by SetEditMode below, from the entity's mode and the
  // number of lines.
  DelBut->setEnabled(FEntity->CanDeleteRowColumn());

  ZtGrid1->BeginUpdate();
  // Editing in both directions has no edit line, so the grid is emptied instead of showing an old
  // one.
  if (Mode == emUV) {
    ZtGrid1->SetGridSize(0, 0);
    FloodValueBut->setEnabled(false);
    CopyBut->setEnabled(false);
  } else {
    // One row more than points, for the headings. A line of six points gives seven rows, and the
    // loop below writes the indices 0 to 5.
    const int Rows = FEntity->EditLineCount() + 1;
    ZtGrid1->SetGridSize(4, Rows);
    ZtGrid1->SetFixedColumns(1);
    ZtGrid1->SetFixedRows(1);
    // The corner cell names the line shown, for example "U=2" for the column at position 2.
    ZtGrid1->GetCell(0, 0).SetValue(TZtGridValue((Mode == emU ? "U=" : "V=") + std::to_string(EditT)));
    ZtGrid1->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
    ZtGrid1->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
    ZtGrid1->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
    ZtGrid1->GetColumn(0).SetWidth(30);
    for (int I = 0; I + 1 < Rows; ++I) WriteRow(I);
    CopyBut->setEnabled(true);
  }
  ZtGrid1->EndUpdate();

  auto* Surface = dynamic_cast<TGeoBSurf*>(FEntity);
  if (Surface != nullptr) {
    const TBSplineSurface& Spline = Surface->Surface();
    BSplineGroup->setVisible(true);
    // The number of points in a direction is the highest order offered for it.
    FillOrderComboBox(ComboBox1, Spline.NumU(), Spline.OrderU());
    FillOrderComboBox(ComboBox2, Spline.NumV(), Spline.OrderV());
    // Orders and subdivision are available only with an open knot vector. For other knot types the
    // boxes still show the orders but cannot be changed.
    const bool Open = Spline.KnotType() == ktOpen;
    for (QWidget* W : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, OrderLabel, SubDivU, SubDivV})
      W->setEnabled(Open);
  } else {
    // Plain nets have no orders and no subdivision.
    BSplineGroup->setVisible(false);
    SubDivU->setEnabled(false);
    SubDivV->setEnabled(false);
  }

  // The counts are set before the selected line, so that the index refers to the net as it is now
  // and not to its earlier size.
  MeshEditSelector1->SetGridUCount(Net.NumU());
  MeshEditSelector1->SetGridVCount(Net.NumV());
  if (Mode == emUV) {
    MeshEditSelector1->SetGridView(svUV);
  } else if (Mode == emU) {
    MeshEditSelector1->SetGridView(svU);
    MeshEditSelector1->SetGridUSelected(EditT);
  } else {
    MeshEditSelector1->SetGridView(svV);
    MeshEditSelector1->SetGridVSelected(EditT);
  }

  // The outline can be chosen separately only when contours are shown and surfaces are not.
  CheckBox5->setEnabled(FEntity->DrawContours() && !FEntity->DrawParameters());
  CheckBox5->setChecked(FEntity->DrawOutline() || FEntity->GetCanDrawOutline());
  CheckBox3->setChecked(FEntity->DrawParameters());
  CheckBox2->setChecked(FEntity->DrawContours());
  CheckBox1->setChecked(FEntity->DrawNormal());
  CheckBox22->setChecked(FEntity->Mirrored());
  if (Surface != nullptr) {
    // The knots mode changes the net only through the object menu.
    const bool Points = !Surface->EditingKnots();
    for (QGroupBox* G : {SelectionGroup, PointsGroup, BSplineGroup, ViewGroup}) G->setEnabled(Points);
  }
  FUpdating = false;
  // A pending insertion is kept through a refresh, because FEditMode is not reset here.
  if (FEditMode == emNormal) SetEditMode(emNormal);
  UpdateActions();
}

// Follows points while they move: only the selected points of the edit line are rewritten. The row
// test covers a grid that has not yet been resized to a longer line, and an empty grid in the UV
// mode.
void TMeshFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < FEntity->EditLineCount() && I + 1 < ZtGrid1->RowCount(); ++I)
    if (FEntity->EditLinePoint(I)->Selected) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

// Sets the commands from the grid's selection. Fill needs one selected row and spreading a value
// needs one column, both with an edit line; copying needs just a selection, which a Top below 0
// denies.
void TMeshFrame::UpdateActions() {
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  const bool HasLine = FEntity != nullptr && FEntity->EditMode() != emUV;
  const bool Single = Range.Top >= 0 && Range.Top == Range.Bottom;
  FloodValueBut->setEnabled(HasLine && Single);
  CopySelectedItem->setEnabled(Range.Top >= 0);
  CopyValueItem->setEnabled(HasLine && Range.Left == Range.Right && Range.Top >= 0);
}

// Passes the selected rows on to the points of the edit line and redraws, but only while the
// entity is being edited. Rows 3 to 5 select points 2 to 4, and the line's other points are
// deselected.
void TMeshFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    for (int I = 0; I < FEntity->EditLineCount(); ++I)
      FEntity->EditLinePoint(I)->Selected = I + 1 >= Range.Top && I + 1 <= Range.Bottom;
    FEntity->Draw();
  }
  UpdateActions();
}

void TMeshFrame::FloodValueButClick() {
  if (FEntity == nullptr || FEntity->EditLineCount() == 0) return;
  StopGridEditing();
  const int Col = ZtGrid1->Col();
  const int Row = ZtGrid1->Row();
  // The dialog starts with the focused number. It starts with 0 if the focus is on a caption or
  // the cell holds no number.
  double Value = 0;
  if (Col >= 1 && Col <= 3 && Row >= 1) {
    TryGridValueNumber(ZtGrid1->GetCell(Col, Row).Value(), Value, PointGridDecimalComma);
  }
  // A column other than 1 or 2 proposes Z, including the caption column.
  const TCoordComponent Coord = Col == 1 ? ccX : Col == 2 ? ccY : ccZ;
  const TFillInfo Fill = ExecuteFillDialog(FEntity->GeometryClass().DataClassName().substr(1), Coord, Value);
  if (!Fill.Ok) return;
  // The user may have changed the coordinate in the dialog, so Fill.Coord is used here and not
  // Col. A cancelled dialog has already returned without touching the net.
  FEntity->FillEditLineCoordinate(Fill.Coord == ccX ? 0 : Fill.Coord == ccY ? 1 : 2, Fill.Value);
  UpdateFrame();
}

// Spreads the focused number over the same coordinate of the whole edit line. A focus on a caption
// ends the call early; with column 2, coordinate 1 is filled.
void TMeshFrame::CopyValuesCoordinateClick() {
  if (FEntity == nullptr) return;
  StopGridEditing();
  const int Col = ZtGrid1->Col();
  const int Row = ZtGrid1->Row();
  if (Col < 1 || Col > 3 || Row < 1) return;
  double Value = 0;
  const bool Ok = TryGridValueNumber(ZtGrid1->GetCell(Col, Row).Value(), Value, PointGridDecimalComma);
  if (Ok) FEntity->FillEditLineCoordinate(Col - 1, Value);
  UpdateFrame();
}

void TMeshFrame::FillOrderComboBox(QComboBox* ABox, int ANumPoints, int AOrder) {
  // Clearing and filling change the current index several times; the blocker keeps the box from
  // announcing these steps.
  const QSignalBlocker Block(ABox);
  ABox->clear();
  for (int Order = 2; Order <= ANumPoints; ++Order) {
    // Tested first, because the highest order is named Bezier even where another name would fit.
    // Four points give Linear, Quadratic and "4 (Bezier)", while five points give "4 (Cubic)" and
    // "5 (Bezier)".
    if (Order == ANumPoints)
      ABox->addItem(QString::number(Order) + " (Bezier)");
    else if (Order == 2)
      ABox->addItem("2 (Linear)");
    else if (Order == 3)
      ABox->addItem("3 (Quadratic)");
    else if (Order == 4)
      ABox->addItem("4 (Cubic)");
    else
      ABox->addItem(QString::number(Order));
  }
  // Order 4 selects item 2. With fewer than two points the list is empty and nothing is selected.
  ABox->setCurrentIndex(ANumPoints >= 2 ? AOrder - 2 : -1);
}

// Applies an order picked in one of the boxes. Index 1 means order 3, the reverse of the offset
// used in FillOrderComboBox.
void TMeshFrame::OrderChange(TTType ADirection, int AItemIndex) {
  auto* Surface = dynamic_cast<TGeoBSurf*>(FEntity);
  if (Surface == nullptr || FUpdating || AItemIndex < 0) return;
  StopGridEditing();
  TBSplineSurface& Spline = Surface->Surface();
  if (Surface->CanModifyPoints()) {
    // The undo state must be taken before the order and knot type change, or it would hold the new
    // ones.
    Surface->ModifyUndo();
    if (ADirection == ttU)
      Spline.SetOrderU(AItemIndex + 2);
    else
      Spline.SetOrderV(AItemIndex + 2);
    Spline.SetKnotType(ktOpen);
    Surface->GeometryChange(true);
    // The owner draws the result, and an entity without one is changed without redrawing.
    if (Surface->Owner() != nullptr) Surface->Owner()->Redraw();
  }
  // Runs even when the points may not be modified; the box then returns to the order still in
  // force.
  UpdateFrame();
}

// The factory trusts AOwner to be a QWidget, which becomes the parent and owner of the panel.
// AObject is checked at run time and gives a null entity if it is not a mesh.
void RegisterMeshFrame() {
  RegisterEditFrameFactory("TMeshFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TMeshFrame(dynamic_cast<TGeoCustomMesh*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
