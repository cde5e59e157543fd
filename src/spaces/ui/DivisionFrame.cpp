/*
 * Runs the panel that edits one division: its name and colour, its position or shape points, and
 * its limits. UpdateFrame copies the entity into the widgets with FUpdating set, and the handlers
 * ignore the changes this causes. Name, colour, position and a limit chosen from a list go to the
 * entity at once, while inserted or deleted shape rows and typed limits wait for an Apply button.
 * The enabled state of ShapeApplyButton is also the record that the grid holds unapplied rows, and
 * other methods test it. ReleaseObject cuts the link to the entity, after which the handlers no
 * longer reach it.
 */
#include "spaces/ui/DivisionFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "model/ui/EntityCaption.h"
#include "spaces/GeoSpaceDivision.h"
#include "spaces/ui/LimitRows.h"
#include "spaces/ui/SpaceDebugForm.h"

namespace hulvane {

namespace {

// Any plane other than opXY and opYZ is captioned XZ.
const char* PlaneCaption(TOrthogonalPlane APlane) {
  switch (APlane) {
  case opXY: return "XY";
  case opYZ: return "YZ";
  default: return "XZ";
  }
}

// Lime marks a limit text that has been typed but not yet applied; an empty style sheet brings
// back the normal look.
void SetLimitBoxColour(QComboBox* ABox, bool AEditing) {
  ABox->setStyleSheet(AEditing ? "QComboBox { background: lime; }" : QString());
}

} // namespace

TDivisionFrame::TDivisionFrame(TGeoSpaceDivision* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("DivisionFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Heading = AddEntityCaptionRow(this, Layout);

  NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setFixedSize(40, 22);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);

  PlaneGroup = new QGroupBox("Location - Plane", this);
  auto* PlaneLayout = new QHBoxLayout(PlaneGroup);
  // This caption is only a start value; UpdateFrame replaces it with the one
  // DivisionPositionCaption gives for the entity.
  PositionLabel = new QLabel("Z = ", PlaneGroup);
  PositionEdit = new QLineEdit(PlaneGroup);
  PositionEdit->setObjectName("PositionEdit");
  AddShapeButton = new QPushButton("Add Shape", PlaneGroup);
  PlaneLayout->addWidget(PositionLabel);
  PlaneLayout->addWidget(PositionEdit, 1);
  PlaneLayout->addWidget(AddShapeButton);
  Layout->addWidget(PlaneGroup);

  ShapeGroup = new QGroupBox("Location - Shape", this);
  auto* ShapeLayout = new QVBoxLayout(ShapeGroup);
  auto* Tools = new QHBoxLayout;
  const auto Tool = [this, Tools](const char* AText, const char* AHint) {
    auto* B = new QToolButton(ShapeGroup);
    B->setText(AText);
    B->setToolTip(AHint);
    Tools->addWidget(B);
    return B;
  };
  AddAboveButton = Tool("+^", "Add a row above");
  AddBelowButton = Tool("+v", "Add a row below");
  DeleteRowButton = Tool("-", "Delete the row");
  PrimaryPlaneButton = Tool("XZ", "Primary Shape Plane");
  SecondaryPlaneButton = Tool("YZ", "Secondary Shape Plane");
  SymmetryButton = Tool("Sym", "Shap Symmetrical across Centre Plane");
  // A click flips the check mark of such a button by itself. The handlers therefore end with
  // UpdateFrame, which sets the marks again from the entity.
  for (QToolButton* B : {PrimaryPlaneButton, SecondaryPlaneButton, SymmetryButton}) B->setCheckable(true);
  for (QToolButton* B : {AddAboveButton, AddBelowButton, DeleteRowButton}) B->setEnabled(false);
  Tools->addStretch(1);
  ShapeLayout->addLayout(Tools);
  ShapeGrid = new TZtGrid(ShapeGroup);
  ShapeGrid->setObjectName("ShapeGrid");
  // Row 0 is the heading row and the two columns hold position and offset, so shape point 0 stands
  // in grid row 1.
  ShapeGrid->SetGridSize(2, 2);
  ShapeGrid->SetFixedColumns(0);
  ShapeGrid->SetFixedRows(1);
  ShapeGrid->SetOptions(ShapeGrid->Options() | GridOptionBit(loEditing) | GridOptionBit(loRangeSelection) |
                        GridOptionBit(loDragCopyCellContents));
  ShapeGrid->setMinimumHeight(120);
  ShapeLayout->addWidget(ShapeGrid, 1);
  auto* ShapeButtons = new QHBoxLayout;
  ShapeApplyButton = new QPushButton("Apply", ShapeGroup);
  ShapeApplyButton->setObjectName("ShapeApplyButton");
  ShapeApplyButton->setEnabled(false);
  RemoveShapeButton = new QPushButton("Remove shape", ShapeGroup);
  ShapeButtons->addWidget(ShapeApplyButton);
  ShapeButtons->addWidget(RemoveShapeButton);
  ShapeLayout->addLayout(ShapeButtons);
  Layout->addWidget(ShapeGroup, 1);

  LimitsGroup = new QGroupBox("Limits", this);
  auto* LimitsLayout = new QGridLayout(LimitsGroup);
  BuildLimitRows(LimitsGroup, LimitsLayout, LimitLabels, LimitBoxes, PickButtons);
  LimitsApplyButton = new QPushButton("Apply", LimitsGroup);
  LimitsApplyButton->setObjectName("LimitsApplyButton");
  LimitsApplyButton->setEnabled(false);
  LimitsLayout->addWidget(LimitsApplyButton, 5, 1);
  Layout->addWidget(LimitsGroup);

  auto* DebugGroup = new QGroupBox("Debug", this);
  auto* DebugLayout = new QHBoxLayout(DebugGroup);
  DebugButton = new QPushButton("Debug Modelling Sequence", DebugGroup);
  DebugLayout->addWidget(DebugButton);
  Layout->addWidget(DebugGroup);
  Layout->addStretch(0);

  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FEntity != nullptr) FEntity->SetUIName(NameEdit->text().toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ColorPanel->Color());
  };
  connect(PositionEdit, &QLineEdit::editingFinished, this, [this] {
    if (FUpdating || FEntity == nullptr) return;
    const std::string Text = PositionEdit->text().toStdString();
    // A refused text never reaches the entity; the box goes back to the stored position.
    if (FEntity->ValidateParameter(ptPosition, Text))
      FEntity->SetPosition(Text);
    else
      PositionEdit->setText(QString::fromStdString(FEntity->Position()));
  });
  // Adding a shape changes the point count, on which UpdateFrame decides whether the position
  // group or the shape group is visible.
  connect(AddShapeButton, &QPushButton::clicked, this, [this] {
    if (FEntity != nullptr) AddDivisionShape(*FEntity);
    UpdateFrame();
  });
  connect(RemoveShapeButton, &QPushButton::clicked, this, [this] {
    if (FEntity != nullptr) RemoveDivisionShape(*FEntity);
    UpdateFrame();
  });
  connect(PrimaryPlaneButton, &QToolButton::clicked, this, [this] {
    // The plane is asked of the entity at click time and not read from the button's caption.
    if (FEntity != nullptr) FEntity->SetShapePlane(DivisionShapePlanes(*FEntity).first);
    UpdateFrame();
  });
  connect(SecondaryPlaneButton, &QToolButton::clicked, this, [this] {
    if (FEntity != nullptr) FEntity->SetShapePlane(DivisionShapePlanes(*FEntity).second);
    UpdateFrame();
  });
  connect(SymmetryButton, &QToolButton::clicked, this, [this] {
    // The new state is the opposite of the entity's own, not the button's check mark, which the
    // click has already flipped.
    if (FEntity != nullptr) FEntity->SetShapeSymmetrical(!FEntity->ShapeSymmetrical());
    UpdateFrame();
  });
  connect(AddAboveButton, &QToolButton::clicked, this, [this] { InsertShapeRow(false); });
  connect(AddBelowButton, &QToolButton::clicked, this, [this] { InsertShapeRow(true); });
  connect(DeleteRowButton, &QToolButton::clicked, this, [this] { DeleteShapeRow(); });
  connect(ShapeApplyButton, &QPushButton::clicked, this, [this] { ApplyShape(); });
  ShapeGrid->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    // EditShapeCell takes the text by reference and may replace it, so the value written back can
    // differ from what was typed.
    std::string Text = GridValueText(Value);
    EditShapeCell(Col, Row, Text);
    Value = TZtGridValue(Text);
  };
  ShapeGrid->OnSelectCell = [this](TZtGridBase&, int32_t, int32_t, bool&) { UpdateRowButtons(); };
  for (int R = 0; R < 5; ++R) {
    // This signal also comes when code changes the text, which is why FUpdating is tested. Typing
    // only colours the box and enables Apply; nothing is sent to the entity yet.
    connect(LimitBoxes[R], &QComboBox::editTextChanged, this, [this, R] {
      if (FUpdating) return;
      SetLimitBoxColour(LimitBoxes[R], true);
      LimitsApplyButton->setEnabled(true);
    });
    // textActivated comes from a choice by the user and not from text set by code, so the chosen
    // entry can be committed without Apply.
    connect(LimitBoxes[R], &QComboBox::textActivated, this,
            [this, R](const QString& AText) { CommitLimit(R, AText.toStdString()); });
    connect(PickButtons[R], &QToolButton::clicked, this, [this, R] {
      if (FEntity == nullptr) return;
      // Panel row R takes its options and limit from entry R of DivisionLimitRows, so both must
      // keep the same order.
      const TDivisionLimitRow Row = DivisionLimitRows(*FEntity)[static_cast<size_t>(R)];
      FEntity->StartLimitSelection(Row.Options, Row.Limit);
    });
  }
  connect(LimitsApplyButton, &QPushButton::clicked, this, [this] { ApplyLimits(); });
  connect(DebugButton, &QPushButton::clicked, this, [this] { ShowDebug(); });
  // The first fill needs every widget above to exist, so it stays at the end.
  UpdateFrame();
}

// The line edits are deleted later, by the QWidget destructor, and can still emit editingFinished
// if they lose focus then. Without the disconnects the handlers would run on a frame whose own
// members are already gone.
TDivisionFrame::~TDivisionFrame() {
  QObject::disconnect(NameEdit, nullptr, this, nullptr);
  QObject::disconnect(PositionEdit, nullptr, this, nullptr);
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TDivisionFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // While the entity is selecting, the four editing groups are disabled, so its data cannot be
  // changed through them in the middle of a pick.
  const bool Picking = FEntity->Selecting();
  const bool Shaped = FEntity->Shape().Count() > 0;
  Heading->setText(QString::fromStdString(FEntity->EntityName()));
  NameGroup->setEnabled(!Picking);
  PlaneGroup->setEnabled(!Picking);
  ShapeGroup->setEnabled(!Picking);
  // Limits can be edited only once the division has a place, either a position text or at least
  // one shape point.
  LimitsGroup->setEnabled(!Picking && (!FEntity->Position().empty() || Shaped));
  PlaneGroup->setVisible(!Shaped);
  ShapeGroup->setVisible(Shaped);
  for (QComboBox* B : LimitBoxes) SetLimitBoxColour(B, false);
  LimitsApplyButton->setEnabled(false);
  // setText moves the cursor to the end and drops the undo history, so an unchanged name is left
  // alone.
  if (NameEdit->text().toStdString() != FEntity->GetName()) NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());

  const auto [Primary, Secondary] = DivisionShapePlanes(*FEntity);
  PrimaryPlaneButton->setText(PlaneCaption(Primary));
  SecondaryPlaneButton->setText(PlaneCaption(Secondary));
  PrimaryPlaneButton->setChecked(FEntity->ShapePlane() == Primary);
  SecondaryPlaneButton->setChecked(FEntity->ShapePlane() == Secondary);
  SymmetryButton->setVisible(DivisionHasSymmetryButton(*FEntity));
  SymmetryButton->setEnabled(FEntity->AllowShapeSymmetry());
  SymmetryButton->setChecked(FEntity->ShapeSymmetrical());

  if (!Shaped) {
    PositionEdit->setText(QString::fromStdString(FEntity->Position()));
  } else if (!ShapeApplyButton->isEnabled()) {
    // This branch runs only with no rows waiting for Apply. Otherwise a refresh from the entity
    // would wipe out rows the user has inserted or deleted.
    const int Count = FEntity->Shape().Count();
    ShapeGrid->BeginUpdate();
    // One row is added for the headings: three points give four rows, with the points in rows 1 to
    // 3.
    ShapeGrid->SetGridSize(2, Count + 1);
    const std::vector<std::string> Headings = DivisionShapeHeadings(*FEntity, FEntity->ShapePlane());
    // The loop stops at the shorter of the two columns and the headings received.
    for (int C = 0; C < 2 && C < static_cast<int>(Headings.size()); ++C)
      ShapeGrid->GetCell(C, 0).SetValue(TZtGridValue(Headings[static_cast<size_t>(C)]));
    for (int C = 0; C < 2; ++C) {
      ShapeGrid->GetColumn(C).SetWidth(110);
      ShapeGrid->GetColumn(C).SetAlignment(laRightJustify);
    }
    for (int R = 1; R <= Count; ++R) {
      TGeoSpaceShapePoint* P = FEntity->Shape().GetPoint(R - 1);
      ShapeGrid->GetCell(0, R).SetValue(TZtGridValue(P->Position()));
      P = FEntity->Shape().GetPoint(R - 1);
      ShapeGrid->GetCell(1, R).SetValue(TZtGridValue(P->Offset()));
    }
    ShapeGrid->EndUpdate();
  }
  // The grid may have changed size, so the selected row is checked again.
  UpdateRowButtons();

  PositionLabel->setText(DivisionPositionCaption(*FEntity));
  const std::vector<TDivisionLimitRow> Rows = DivisionLimitRows(*FEntity);
  // Each box is offered the references its limit allows and shows the entity's present limit.
  for (size_t R = 0; R < Rows.size() && R < 5; ++R) {
    std::vector<std::string> Names;
    FEntity->EnumerateReferences(Rows[R].Options, Names);
    ShowLimitRow(LimitLabels[R], LimitBoxes[R], Rows[R].Caption, Names, FEntity->Limit(Rows[R].Limit));
  }
  // The flag falls only after the limit boxes are filled; otherwise filling them would turn them
  // lime and enable Apply.
  FUpdating = false;
}

// Gives the selected grid row, or -1 for the heading row or a row outside the grid. With four
// rows, 1 to 3 are valid. The result is a grid row, so the matching point index is one less.
int TDivisionFrame::SelectedDataRow() const {
  const int Row = ShapeGrid->Row();
  return Row >= 1 && Row < ShapeGrid->RowCount() ? Row : -1;
}

void TDivisionFrame::UpdateRowButtons() {
  const bool DataRow = SelectedDataRow() >= 0;
  for (QToolButton* B : {AddAboveButton, AddBelowButton, DeleteRowButton}) B->setEnabled(DataRow);
}

// Only the grid changes; the entity gets the new row through ApplyShape. With row 2 selected, the
// new row goes in at 3 for below, or at 2 for above, pushing the selected one down. Enabling Apply
// also keeps UpdateFrame from refilling the grid.
void TDivisionFrame::InsertShapeRow(bool ABelow) {
  const int Row = SelectedDataRow();
  if (Row < 0) return;
  ShapeGrid->InsertRow(ABelow ? Row + 1 : Row);
  ShapeApplyButton->setEnabled(true);
}

void TDivisionFrame::DeleteShapeRow() {
  const int Row = SelectedDataRow();
  // The last point row cannot be deleted here: three grid rows are the headings and two points, so
  // one may go, while two rows are refused. Removing the whole shape has its own button.
  if (Row < 0 || ShapeGrid->RowCount() < 3) return;
  ShapeGrid->DeleteRow(Row);
  ShapeApplyButton->setEnabled(true);
  UpdateRowButtons();
}

// An edit takes one of two ways. With no rows waiting, the text goes straight to the entity. While
// Apply is enabled, grid rows may no longer match the entity's points, so the method returns with
// the text untouched and the cell keeps it until ApplyShape reads the grid.
void TDivisionFrame::EditShapeCell(int ACol, int ARow, std::string& AText) {
  if (FUpdating || FEntity == nullptr || ShapeApplyButton->isEnabled()) return;
  if (ARow < 1 || ACol < 0 || ACol > 1) return;
  // Grid row 1 is point 0; column 0 edits the position and column 1 the offset.
  if (!EditDivisionShapeCell(*FEntity, ARow - 1, ACol, AText)) {
    // A text the point does not accept puts the cell back.
    if (TGeoSpaceShapePoint* P = FEntity->Shape().GetPoint(ARow - 1)) AText = ACol == 0 ? P->Position() : P->Offset();
  }
}

void TDivisionFrame::ApplyShape() {
  // The button must go off before UpdateFrame runs, or the grid would be taken as still unapplied
  // and not be refilled from the entity.
  ShapeApplyButton->setEnabled(false);
  if (FEntity == nullptr) return;
  std::vector<std::pair<std::string, std::string>> Rows;
  // The rows are copied out from row 1 on, past the headings, before the entity changes, so a
  // refresh during that change cannot alter what is applied.
  for (int R = 1; R < ShapeGrid->RowCount(); ++R)
    Rows.emplace_back(GridValueText(ShapeGrid->GetCell(0, R).Value()), GridValueText(ShapeGrid->GetCell(1, R).Value()));
  ApplyDivisionShapeRows(*FEntity, Rows);
  UpdateFrame();
}

void TDivisionFrame::CommitLimit(int ARow, const std::string& AText) {
  if (FUpdating || FEntity == nullptr) return;
  const TDivisionLimitRow Row = DivisionLimitRows(*FEntity)[static_cast<size_t>(ARow)];
  // A refused text returns before anything is reset, so the box keeps its colour and Apply keeps
  // its state.
  if (!FEntity->ValidateParameter(Row.Parameter, AText)) return;
  SetLimitBoxColour(LimitBoxes[ARow], false);
  FEntity->SetLimit(Row.Limit, AText);
  LimitsApplyButton->setEnabled(false);
  UpdateFrame();
}

void TDivisionFrame::ApplyLimits() {
  if (FEntity == nullptr) return;
  std::vector<std::string> Texts;
  // The texts are gathered in row order, unchanged ones included, because their place in the list
  // is what tells the limits apart. They are collected before the entity changes, and UpdateFrame
  // then shows the limits it holds.
  for (QComboBox* B : LimitBoxes) {
    SetLimitBoxColour(B, false);
    Texts.push_back(B->currentText().toStdString());
  }
  ApplyDivisionLimitTexts(*FEntity, Texts);
  UpdateFrame();
}

void TDivisionFrame::ShowDebug() {
  if (FEntity == nullptr) return;
  TSpaceDivision& Data = FEntity->Division();
  // Debug mode goes on before the invalidation, and Area is then called with its result dropped,
  // so that the work behind it is done again with debugging on.
  Data.SetDebug(true);
  Data.Invalidate();
  (void)FEntity->Area();
  {
    // exec blocks until the window closes. The inner block destroys the form, which was given a
    // pointer to the division data, before debug mode is switched off.
    TSpaceDebugForm Form(this);
    Form.LoadDivision(&Data);
    Form.exec();
  }
  Data.SetDebug(false);
}

void RegisterDivisionFrame() {
  RegisterEditFrameFactory("TDivisionFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // An object that is not a TGeoSpaceDivision gives a null entity; the frame is then built with
    // its start captions and UpdateFrame does nothing.
    return new TDivisionFrame(dynamic_cast<TGeoSpaceDivision*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
