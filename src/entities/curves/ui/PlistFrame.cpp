/*
 * Edits a list of polylines one at a time: the entity's edit line decides which polyline the grid
 * shows, and the arrows and the mesh selector move it through SelectSection. Most changes to
 * points go through ChangeEditLine, which wraps them in undo, redraw and a refill of the panel.
 * FUpdating marks the time in which the panel writes to its own widgets, and the edit handlers do
 * nothing while it is set. The section-spacing dialog works on a list directly, and
 * RegisterPlistFrame hooks it and two other dialogs up for use by the polyline list code.
 */
#include "entities/curves/ui/PlistFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "controls/ui/FillDlg.h"
#include "controls/ui/MeshEditSelector.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "entities/curves/ui/PlistMeshForms.h"
#include "foundation/Formatting.h"
#include "kernel/Welds.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Returns a reference, so callers assign through it. Any column other than 1 or 2 lands on Z, so a
// caller with an unchecked column has to test the range first, as SetCell does.
double& PlistCoordinate(TRPoint& P, int Column) { return Column == 1 ? P.X : Column == 2 ? P.Y : P.Z; }

} // namespace

TPlistFrame::TPlistFrame(TGeoPList* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("PlistFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("PolylineList");

  ZtGroupBox1 = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  ZtGroupBox2 = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(ZtGroupBox2);
  // Sets the shared button members through RowControls(); they are null until then, so this comes
  // before the row is laid out.
  NewPointRowButtons(ZtGroupBox2, RowControls());
  LeftBut = NewFlatToolButton(ZtGroupBox2, "LeftBut", "<", "Previous Section");
  RightBut = NewFlatToolButton(ZtGroupBox2, "RightBut", ">", "Next Section");
  DelBut = NewFlatToolButton(ZtGroupBox2, "DelBut", "Del", "Delete Column or Row");
  AddToolButtonRow(PointsLayout, {InsAboveBut, InsBelowBut, FloodValueBut, DelRowBut, LeftBut, RightBut, CopyBut, DelBut});
  // Tab through the buttons as they stand: "Copy" comes after the section arrows.
  QWidget::setTabOrder(RightBut, CopyBut);
  // The selector serves as a strip of sections: U runs over the polylines and gets its count in
  // UpdateFrame, while V stays at 2.
  MeshEditSelector1 = new TMeshEditSelector(ZtGroupBox2);
  MeshEditSelector1->setObjectName("MeshEditSelector1");
  MeshEditSelector1->SetGridView(svU);
  MeshEditSelector1->SetGridVCount(2);
  MeshEditSelector1->setFixedSize(80, 80);
  PointsLayout->addWidget(MeshEditSelector1, 0, Qt::AlignHCenter);
  ZtGrid1 = NewCoordinateGrid(ZtGroupBox2, "ZtGrid1", 1);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(ZtGroupBox2, 1);

  ViewGroup = new QGroupBox("View Options", this);
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  ContoursButton = new QPushButton("Setup Contours", ViewGroup);
  CheckBox5 = new QCheckBox("Contours", ViewGroup);
  CheckBox6 = new QCheckBox("Compartment Representation", ViewGroup);
  CheckBox7 = new QCheckBox("Curve Direction", ViewGroup);
  CheckBox22 = new QCheckBox("Mirrored", ViewGroup);
  ViewLayout->addWidget(ContoursButton);
  for (QCheckBox* C : {CheckBox5, CheckBox6, CheckBox7, CheckBox22}) ViewLayout->addWidget(C);
  Layout->addWidget(ViewGroup);

  ConnectPointRowControls(this, ZtGrid1, RowControls(),
                          {[this] { InsAboveButClick(); }, [this] { InsBelowButClick(); }, [this] { DelRowButClick(); },
                           [this] { FloodValueButClick(); }, [this] { CopyValuesCoordinateClick(); }});
  connect(LeftBut, &QToolButton::clicked, this, [this] { LeftButClick(); });
  connect(RightBut, &QToolButton::clicked, this, [this] { RightButClick(); });
  connect(DelBut, &QToolButton::clicked, this, [this] { DelButClick(); });
  connect(ContoursButton, &QPushButton::clicked, this, [this] { SetupContours(); });
  // toggled also fires when UpdateFrame calls setChecked, so each of these handlers has to test
  // FUpdating before it touches the entity.
  connect(CheckBox5, &QCheckBox::toggled, this, [this](bool On) { ContoursToggled(On); });
  connect(CheckBox6, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity) FEntity->SetDrawCompartment(On);
  });
  connect(CheckBox7, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity) FEntity->SetDrawDirection(On);
  });
  connect(CheckBox22, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating && FEntity) FEntity->SetMirrored(On);
  });
  MeshEditSelector1->OnMeshSelect = [this](TMeshEditSelector*, TMeshEditSelectorView, int Index, int) {
    SelectSection(Index);
  };

  // Reads FEntity when called instead of capturing it, because ReleaseObject can clear it during
  // the panel's life.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    if (FUpdating || !FEntity) return;
    double D = 0;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) SetCell(Row, Col, D);
  };
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity || FEntity->SelectLine() == nullptr) return;
    // The whole block is one change with one undo, and the panel is refilled once at the end.
    // Cells below the last point are dropped.
    ChangeEditLine([&](TPolyline& P) {
      ForEachPointGridNumber(Data, [&P](int R, int C, double D) {
        if (R >= 1 && R <= P.Count()) PlistCoordinate(*P.GetPoint(R - 1), C) = D;
      });
    });
  };
  UpdateFrame();
}

// An entity that has called ReleaseObject is no longer known here and is not notified.
TPlistFrame::~TPlistFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// The common path for changing the shown polyline; without a polyline it does nothing. Undo comes
// before the change to keep the old state, and Undraw before it because the old image belongs to
// the old points. Line is fetched before ModifyUndo and used after it, so ModifyUndo must leave
// the polyline objects in place. The closing UpdateFrame rebuilds the rows, so callers read the
// focused row beforehand.
template <typename F> void TPlistFrame::ChangeEditLine(F AChange) {
  TPolyline* Line = FEntity != nullptr ? FEntity->SelectLine() : nullptr;
  if (Line == nullptr) return;
  FEntity->ModifyUndo();
  FEntity->Undraw();
  AChange(*Line);
  FEntity->GeometryChange(true);
  FEntity->Draw();
  UpdateFrame();
}

void TPlistFrame::WriteRow(const TPolyline& ALine, int Index) {
  const TRPoint& P = *ALine.GetPoint(Index);
  WritePointGridRow(ZtGrid1, Index, P.X, P.Y, P.Z);
}

void TPlistFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ShowNameColorGroup(ZtEdit1, ZtColorPanel1, *FEntity);
  const TPolyline* Line = FEntity->SelectLine();
  const int Points = Line != nullptr ? Line->Count() : 0;
  const int Count = FEntity->PolyList().Count();
  ZtGroupBox2->setTitle(QString("Polyline %1 of %2 - %3 Points").arg(FEntity->EditLine() + 1).arg(Count).arg(Points));
  // With FUpdating already set, a cell edit reported while the editor closes is ignored and cannot
  // start another change in the middle of the refill.
  ZtGrid1->HideEditor(true);
  ZtGrid1->BeginUpdate();
  SetPointGridRows(ZtGrid1, Points, 30);
  // Points is 0 when there is no polyline, so Line is not dereferenced then.
  for (int I = 0; I < Points; ++I) WriteRow(*Line, I);
  ZtGrid1->EndUpdate();
  // The count is set before the selected index, so that the index is meant for the new range. An
  // empty list still shows one cell.
  MeshEditSelector1->SetGridUCount(std::max(1, Count));
  MeshEditSelector1->SetGridUSelected(FEntity->EditLine());
  CheckBox5->setChecked(FEntity->DrawContours());
  CheckBox7->setChecked(FEntity->DrawDirection());
  CheckBox6->setChecked(FEntity->DrawCompartment());
  CheckBox22->setChecked(FEntity->Mirrored());
  FUpdating = false;
  UpdateActions();
}

// Rewrites the rows of the selected points and leaves the rest of the panel alone, which is
// cheaper than UpdateFrame. The row count stays as it is, hence the bound on I + 1.
void TPlistFrame::UpdatePoints() {
  const TPolyline* Line = FEntity != nullptr ? FEntity->SelectLine() : nullptr;
  if (Line == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < Line->Count() && I + 1 < ZtGrid1->RowCount(); ++I)
    if (Line->GetPoint(I)->Selected) WriteRow(*Line, I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
}

void TPlistFrame::UpdateActions() {
  EnablePointRowActions(RowControls(), ZtGrid1->SelectedRange());
  const int Count = FEntity != nullptr ? FEntity->PolyList().Count() : 0;
  const int Edit = FEntity != nullptr ? FEntity->EditLine() : 0;
  LeftBut->setEnabled(Edit > 0);
  RightBut->setEnabled(Edit < Count - 1);
  // The same limit as in DelButClick: the button never takes the list below 3 polylines.
  DelBut->setEnabled(Count > 3);
}

TPointRowControls TPlistFrame::RowControls() {
  return {InsAboveBut,     InsBelowBut,     FloodValueBut, DelRowBut,        CopyBut,   PopupMenu1,
          InsertAboveItem, InsertBelowItem, DeleteItem,    CopySelectedItem, PasteItem, CopyValueItem};
}

void TPlistFrame::SelectSection(int AIndex) {
  if (FEntity == nullptr) return;
  // The editor closes while the old section is still the edit line, so a cell edit reported at
  // this point goes to the polyline it was typed for.
  ZtGrid1->HideEditor(true);
  FEntity->SetEditLine(AIndex);
  // The selected rows belonged to the previous section and mean nothing for the new one.
  ZtGrid1->ClearSelection();
  UpdateFrame();
}

void TPlistFrame::LeftButClick() {
  // The index is not checked here or in SelectSection; the arrows rely on UpdateActions to disable
  // them at the ends.
  if (FEntity != nullptr) SelectSection(FEntity->EditLine() - 1);
}

void TPlistFrame::RightButClick() {
  if (FEntity != nullptr) SelectSection(FEntity->EditLine() + 1);
}

void TPlistFrame::DelButClick() {
  if (FEntity == nullptr || FEntity->PolyList().Count() < 4) return;
  FEntity->ModifyUndo();
  FEntity->Undraw();
  const int Edit = FEntity->EditLine();
  TPolyline* Line = FEntity->SelectLine();
  if (Edit == FEntity->PolyList().Count() - 1) FEntity->SetEditLine(Edit - 1);
  FEntity->PolyList().Delete(Line);
  FEntity->GeometryChange(true);
  FEntity->Draw();
  ZtGrid1->ClearSelection();
  UpdateFrame();
}

void TPlistFrame::SelectRange(const TZtGridRect& Range) {
  // Refilling the grid can change its range, and without this test that would overwrite the
  // selection marks of the points.
  if (FUpdating) return;
  if (FEntity != nullptr && FEntity->Editing())
    if (TPolyline* P = FEntity->SelectLine()) {
      for (int I = 0; I < P->Count(); ++I) P->GetPoint(I)->Selected = PointRowInRange(I, Range);
      FEntity->Draw();
    }
  UpdateActions();
}

void TPlistFrame::SetCell(int Row, int Column, double Value) {
  // PlistCoordinate would take an unknown column for Z, so it is refused here, before an undo is
  // recorded.
  if (Column < 1 || Column > 3) return;
  ChangeEditLine([&](TPolyline& P) {
    if (Row >= 1 && Row <= P.Count()) PlistCoordinate(*P.GetPoint(Row - 1), Column) = Value;
  });
}

void TPlistFrame::InsAboveButClick() {
  ZtGrid1->HideEditor(true);
  const int Row = FocusedPointRow(ZtGrid1);
  ChangeEditLine([&](TPolyline& P) {
    if (Row < 1 || Row > P.Count() || P.Count() < 2) return;
    TMVector At;
    // Above the first point there is no neighbour to average with, so the first segment is
    // extended backwards: X values 1 and 3 give -1. Elsewhere the new point is the middle of the
    // two around it: row 3 averages points 1 and 2 and is inserted at index 2.
    if (Row == 1) {
      const TRPoint &P0 = *P.GetPoint(0), &P1 = *P.GetPoint(1);
      At = {2 * P0.X - P1.X, 2 * P0.Y - P1.Y, 2 * P0.Z - P1.Z};
    } else {
      const TRPoint &A = *P.GetPoint(Row - 2), &B = *P.GetPoint(Row - 1);
      At = {(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2};
    }
    P.Insert(Row - 1, std::make_unique<TRPoint>(At));
  });
}

void TPlistFrame::InsBelowButClick() {
  ZtGrid1->HideEditor(true);
  const int Row = FocusedPointRow(ZtGrid1);
  ChangeEditLine([&](TPolyline& P) {
    if (Row < 1 || Row > P.Count() || P.Count() < 2) return;
    const int N = P.Count();
    // The mirror case of InsAboveButClick: below the last point the last segment is extended, so X
    // values 8 and 10 give 12. Otherwise row 2 averages points 1 and 2 and the new point goes in
    // at index 2. Both need two points.
    if (Row == N) {
      const TRPoint &Pn = *P.GetPoint(N - 1), &Pm = *P.GetPoint(N - 2);
      P.Add(2 * Pn.X - Pm.X, 2 * Pn.Y - Pm.Y, 2 * Pn.Z - Pm.Z);
    } else {
      const TRPoint &A = *P.GetPoint(Row - 1), &B = *P.GetPoint(Row);
      P.Insert(Row, std::make_unique<TRPoint>(TMVector{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2}));
    }
  });
}

void TPlistFrame::DelRowButClick() {
  TPolyline* P = FEntity != nullptr ? FEntity->SelectLine() : nullptr;
  if (P == nullptr) return;
  ZtGrid1->HideEditor(true);
  const TZtGridRect Range = ZtGrid1->SelectedRange();
  // DeleteSelection works from the Selected marks, so the row range is turned into marks first.
  // Points of this polyline outside the range lose theirs and are kept.
  for (int I = 0; I < P->Count(); ++I) P->GetPoint(I)->Selected = PointRowInRange(I, Range);
  FEntity->DeleteSelection();
  UpdateFrame();
}

void TPlistFrame::FloodValueButClick() {
  if (FEntity == nullptr || FEntity->SelectLine() == nullptr) return;
  const TFillInfo Fill = AskPointGridFill(ZtGrid1, "PolylineList");
  if (!Fill.Ok) return;
  // Columns count from 1 here, as PlistCoordinate expects.
  const int Column = Fill.Coord == ccX ? 1 : Fill.Coord == ccY ? 2 : 3;
  ChangeEditLine([&](TPolyline& P) {
    for (int I = 0; I < P.Count(); ++I) PlistCoordinate(*P.GetPoint(I), Column) = Fill.Value;
  });
}

void TPlistFrame::CopyValuesCoordinateClick() {
  int Col = 0;
  double Value = 0;
  if (!FocusedPointGridNumber(ZtGrid1, Col, Value)) return;
  ChangeEditLine([&](TPolyline& P) {
    for (int I = 0; I < P.Count(); ++I) PlistCoordinate(*P.GetPoint(I), Col) = Value;
  });
}

void TPlistFrame::ContoursToggled(bool AChecked) {
  if (FUpdating || FEntity == nullptr) return;
  // Switching contours on when none are available first runs the command that edits them. The
  // setting is passed on afterwards whatever came of the command.
  if (AChecked && FEntity->Owner() != nullptr && !FEntity->ContoursAvailable())
    FEntity->Owner()->Command("Contours.EditContours");
  FEntity->SetDrawContours(AChecked);
}

void TPlistFrame::SetupContours() {
  if (FEntity == nullptr) return;
  if (FEntity->Owner() != nullptr) FEntity->Owner()->Command("Contours.EditContours");
  // The command may leave the entity not drawing contours although the box is ticked; this brings
  // the two back in line.
  if (CheckBox5->isChecked() && !FEntity->DrawContours()) FEntity->SetDrawContours(true);
}

// ---------------------------------------------------------------------------------------------
// The section-spacing dialog

TSectionForm::TSectionForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("SectionForm");
  setWindowTitle("Section Spacing");
  auto* Layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(" Change Section Spacing ", this);
  auto* Grid = new QGridLayout(GroupBox1);
  RadioButton1 = new QRadioButton("Change number of sections =", GroupBox1);
  RadioButton2 = new QRadioButton("Change section spacing = ", GroupBox1);
  Edit1 = new TZtEdit(GroupBox1);
  Edit1->setObjectName("Edit1");
  Edit2 = new TZtEdit(GroupBox1);
  Edit2->setObjectName("Edit2");
  Grid->addWidget(RadioButton1, 0, 0);
  Grid->addWidget(Edit1, 0, 1);
  Grid->addWidget(RadioButton2, 1, 0);
  Grid->addWidget(Edit2, 1, 1);
  Layout->addWidget(GroupBox1);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  Button1 = new QPushButton("OK", this);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Buttons->addWidget(Button1);
  Buttons->addWidget(Button2);
  Layout->addLayout(Buttons);
  // One handler serves both buttons: they share a parent and exclude each other, so RadioButton1
  // going off means that RadioButton2 is on.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool On) {
    Edit1->setEnabled(On);
    Edit2->setEnabled(!On);
  });
  RadioButton1->setChecked(true);
  Edit2->setEnabled(false);
  // OkClick throws on unreadable text, and an exception must not travel through Qt's signal code,
  // so it ends here.
  connect(Button1, &QPushButton::clicked, this, [this] {
    try {
      OkClick();
    } catch (const std::exception&) {
      // The unreadable edit is focused; the dialog stays open.
    }
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TSectionForm::LoadObject(TPolylineList& APolylist) {
  // Keeps a pointer and no copy: the list has to outlive the use of the dialog, and OkClick
  // changes it in place.
  FPolylist = &APolylist;
  Edit1->setText(QString::number(APolylist.Count()));
  const TMaxMin Box = APolylist.MaxMin();
  const double Spacing = APolylist.Count() > 0 ? (Box.MaxX - Box.MinX) / APolylist.Count() : 0;
  Edit2->setText(QString::fromStdString(FloatToStrF(Spacing, ffFixed, 10, 3)));
}

void TSectionForm::OkClick() {
  int Count = 0;
  double Spacing = 0;
  {
    const std::string Text = Edit1->text().trimmed().toStdString();
    size_t Used = 0;
    bool Ok = false;
    try {
      Count = std::stoi(Text, &Used);
      // stoi stops at the first character that does not fit, so "12.5" yields 12 with 2 of 4
      // characters used and is refused. Empty text and numbers too large for an int throw and
      // leave Ok false.
      Ok = Used == Text.size();
    } catch (const std::exception&) {
    }
    if (!Ok) {
      Edit1->setFocus();
      throw std::runtime_error("Unable to convert text to number");
    }
  }
  // Both edits have to be readable, whichever button is checked, before the list is touched.
  if (!TryTextToFloat(Edit2->text().toStdString(), Spacing)) {
    Edit2->setFocus();
    throw std::runtime_error("Unable to convert text to number");
  }
  if (FPolylist != nullptr) {
    if (RadioButton1->isChecked())
      RespaceSectionsByCount(Count, *FPolylist);
    else
      RespaceSectionsBySpacing(*FPolylist, Spacing);
  }
  accept();
}

// The list is already changed when this returns true; cancelling leaves it as it was.
bool ExecuteSectionSpacingDialog(TPolylineList& APolylist) {
  TSectionForm Form;
  Form.LoadObject(APolylist);
  return Form.exec() == QDialog::Accepted;
}

void RegisterPlistFrame() {
  RegisterEditFrameFactory("TPlistFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TPlistFrame(dynamic_cast<TGeoPList*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  // Has to be a reference: the assignments below must reach the shared hooks and not a copy.
  TPolylineListDialogHooks& Hooks = PolylineListDialogHooks();
  Hooks.SectionSpacing = [](TPolylineList& AList) { return ExecuteSectionSpacingDialog(AList); };
  Hooks.WebFrames = [](double& ADepth, double& AThickness) {
    const TWebFrameParameters P = ExecuteWebFramesDialog();
    ADepth = P.Depth;
    AThickness = P.Thickness;
    // A depth or thickness of 0 counts as no result. Both outputs are written even then, so the
    // caller has to go by the return value.
    return P.Depth != 0 && P.Thickness != 0;
  };
  Hooks.PolyMesh = [](double& ASegmentLength, double& AKnuckle, bool& ACapStart, bool& ACapEnd) {
    const TPolyMeshOptions O = ExecutePolyMeshDialog();
    ASegmentLength = O.SegmentLength;
    AKnuckle = O.KnuckleThreshold;
    ACapStart = O.CapStart;
    ACapEnd = O.CapEnd;
    // The outputs are overwritten on cancel too; only the return value tells whether they are to
    // be used.
    return !O.Cancel;
  };
}

} // namespace hulvane
