/*
 * Builds the side panels that show and edit an annotation. The base frame makes the caption, the
 * name and colour group and the point grid; a subclass appends its own groups and then calls
 * UpdateFrame. Values go from the entity to the widgets in UpdateFrame and UpdatePoints, and back
 * through the callbacks set up in the constructors. FUpdating silences those callbacks while the
 * widgets are being filled. FEntity becomes null once the entity is released, so code that can run
 * later tests it first.
 */
#include "entities/curves/ui/AnnotationFrames.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/ui/ZtControls.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

// ---------------------------------------------------------------------------------------------
// The shared layout

TAnnotationFrame::TAnnotationFrame(TGeoAnnotation* AEntity, const QString& ACaption, std::vector<std::string> ARowNames,
                                   int AFirstColumnWidth, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity), FRowNames(std::move(ARowNames)), FFirstColumnWidth(AFirstColumnWidth) {
  // UpdateFrame is left to the subclass constructors: called from here it would run the base
  // version, before the subclass has made its widgets.
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, FLayout);
  EntityClass->setText(ACaption);

  ZtGroupBox1 = AddNameColorGroup(this, FLayout, ZtEdit1, ZtColorPanel1);

  ZtGroupBox2 = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(ZtGroupBox2);
  auto* Buttons = new QHBoxLayout();
  CopyBut = NewFlatToolButton(ZtGroupBox2, "CopyBut", "Copy", "Copy Grid");
  Buttons->addWidget(CopyBut);
  Buttons->addStretch(1);
  PointsLayout->addLayout(Buttons);
  // One heading row plus one row per name, so two names give three rows.
  const int Rows = static_cast<int>(FRowNames.size()) + 1;
  ZtGrid1 = NewCoordinateGrid(ZtGroupBox2, "ZtGrid1", Rows);
  // Every row shows, with room for the frame and a scroll bar.
  ZtGrid1->setMinimumHeight(ZtGrid1->RowHeight() * Rows + 26);
  PointsLayout->addWidget(ZtGrid1);
  FLayout->addWidget(ZtGroupBox2);

  PopupMenu1 = NewPointGridPopup(this, ZtGrid1, CopySelectedItem, PasteItem);
  connect(CopyBut, &QToolButton::clicked, this, [this] { ZtGrid1->CopyToClipboard(false); });

  // The getter answers null while the frame fills itself and after the entity is released, so a
  // change of name or colour then has no entity to act on.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  ZtGrid1->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  // SetCell receives the grid's own row and column, with the heading row counted. Text that does
  // not parse as a number leaves the entity alone, yet the dimensions are still refreshed.
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    if (FUpdating || !FEntity) return;
    double D = 0;
    if (TryGridValueNumber(Value, D, PointGridDecimalComma)) FEntity->SetCell(Row, Col, D);
    UpdateDimensions();
  };
  // Handles an edit of a whole block of cells. The points are written in place, so ModifyUndo has
  // to come before the first write, and GeometryChange and Redraw follow once after the last one.
  ZtGrid1->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || !FEntity) return;
    // One undo record for the whole block, column by column and row by row.
    FEntity->ModifyUndo();
    FEntity->Undraw();
    // Clamped to the columns of X, Y and Z: a block over columns 0 to 2 writes X and Y and skips
    // the row names.
    for (int Col = std::max(1, Data.LeftColumn()); Col <= std::min(3, Data.RightColumn()); ++Col)
      for (int R = Data.TopRow(); R <= Data.BottomRow(); ++R) {
        // Grid row R belongs to definition point R - 1. A missing point or a cell that is no
        // number is passed over, and the rest of the block still applies.
        TRPoint* P = FEntity->GetDefinitionPoint(R - 1);
        double D = 0;
        if (P == nullptr || !TryGridValueNumber(Data.GetValue(Col, R), D, PointGridDecimalComma)) continue;
        (Col == 1 ? P->X : Col == 2 ? P->Y : P->Z) = D;
      }
    FEntity->GeometryChange(true);
    FEntity->Redraw();
    UpdateDimensions();
  };
}

// The entity is told that its frame is going, unless ReleaseObject has already cleared the
// pointer.
TAnnotationFrame::~TAnnotationFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Point Index goes to grid row Index + 1, below the headings. The point is dereferenced directly,
// so FEntity must be set and Index must name an existing definition point.
void TAnnotationFrame::WriteRow(int Index) {
  const TRPoint& P = *FEntity->GetDefinitionPoint(Index);
  ZtGrid1->GetCell(1, Index + 1).SetValue(TZtGridValue(P.X));
  ZtGrid1->GetCell(2, Index + 1).SetValue(TZtGridValue(P.Y));
  ZtGrid1->GetCell(3, Index + 1).SetValue(TZtGridValue(P.Z));
}

void TAnnotationFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // Equal text is not set again, so a refresh set off by typing leaves the edit as it is.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtGrid1->BeginUpdate();
  ZtGrid1->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  ZtGrid1->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  ZtGrid1->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  ZtGrid1->GetColumn(0).SetWidth(FFirstColumnWidth);
  // Goes by the row names, whereas UpdatePoints goes by DefinitionCount; the names a subclass
  // passes must therefore match the entity's points in number and order.
  for (size_t I = 0; I < FRowNames.size(); ++I) {
    ZtGrid1->GetCell(0, static_cast<int>(I) + 1).SetValue(TZtGridValue(FRowNames[I]));
    WriteRow(static_cast<int>(I));
  }
  ZtGrid1->EndUpdate();
  FUpdating = false;
  UpdateDimensions();
}

// The lighter refresh for moved points: it rewrites coordinates and dimensions but leaves name,
// colour, headings and column width.
void TAnnotationFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  for (int I = 0; I < FEntity->DefinitionCount(); ++I) WriteRow(I);
  ZtGrid1->EndUpdate();
  FUpdating = false;
  UpdateDimensions();
}

// While the entity is being edited, the selected grid rows select its points: rows 2 to 3 select
// points 1 and 2 and deselect the others. The copy command depends on the range alone, and a range
// that starts in the heading row enables it too.
void TAnnotationFrame::SelectRange(const TZtGridRect& Range) {
  if (FEntity != nullptr && FEntity->Editing()) {
    for (int I = 0; I < FEntity->DefinitionCount(); ++I)
      FEntity->GetDefinitionPoint(I)->Selected = I + 1 >= Range.Top && I + 1 <= Range.Bottom;
    FEntity->Draw();
  }
  CopySelectedItem->setEnabled(Range.Top >= 0);
}

// ---------------------------------------------------------------------------------------------
// The three frames

TLinearDimensionFrame::TLinearDimensionFrame(TGeoLinearDimension* AEntity, QWidget* AParent)
    : TAnnotationFrame(AEntity, "Linear Dimension", {"1", "2"}, 20, AParent) {
  setObjectName("LinearDimensionFrame");
  ZtGroupBox3 = new QGroupBox("Dimensions", this);
  auto* Grid = new QGridLayout(ZtGroupBox3);
  // The order here has to match Numbers in UpdateDimensions, since caption and value are paired by
  // index alone.
  const char* Names[7] = {"Distance XYZ: ", "Distance X:", "Distance Y:", "Distance Z:",
                          "Distance XY:",   "Distance YZ:", "Distance XZ:"};
  for (int I = 0; I < 7; ++I) {
    Captions[I] = new QLabel(Names[I], ZtGroupBox3);
    Values[I] = new QLabel(ZtGroupBox3);
    Values[I]->setObjectName(QString("Value%1").arg(I + 1));
    Grid->addWidget(Captions[I], I, 0);
    Grid->addWidget(Values[I], I, 1);
  }
  Grid->setColumnStretch(1, 1);
  FrameLayout()->addWidget(ZtGroupBox3);
  FrameLayout()->addStretch(1);
  // Comes last, when the labels exist; the base part is complete by now, so the call reaches this
  // class's UpdateDimensions.
  UpdateFrame();
}

void TLinearDimensionFrame::UpdateDimensions() {
  auto* Dimension = dynamic_cast<TGeoLinearDimension*>(FEntity);
  // The cast also gives null for a released entity, and the second test covers a call made before
  // the labels are built.
  if (Dimension == nullptr || Values[0] == nullptr) return;
  const TLinearDimensionMeasures M = Dimension->Measures();
  const double Numbers[7] = {M.XYZ, M.X, M.Y, M.Z, M.XY, M.YZ, M.XZ};
  for (int I = 0; I < 7; ++I) Values[I]->setText(QString::fromStdString(AnnotationNumberText(Numbers[I], 3)));
}

TAnglularDimensionFrame::TAnglularDimensionFrame(TGeoAngularDimension* AEntity, QWidget* AParent)
    : TAnnotationFrame(AEntity, "Angular Dimension", {"Origin", "End1", "End2"}, 60, AParent) {
  setObjectName("AnglularDimensionFrame");
  FrameLayout()->addStretch(1);
  UpdateFrame();
}

TLeaderFrame::TLeaderFrame(TGeoLeader* AEntity, QWidget* AParent)
    : TAnnotationFrame(AEntity, "Leader Text", {"Origin", "End1"}, 60, AParent) {
  setObjectName("LeaderFrame");
  ZtGroupBox3 = new QGroupBox("Text", this);
  auto* TextLayout = new QVBoxLayout(ZtGroupBox3);
  Memo1 = new QPlainTextEdit(ZtGroupBox3);
  Memo1->setObjectName("Memo1");
  TextLayout->addWidget(Memo1);
  FrameLayout()->addWidget(ZtGroupBox3, 1);
  // Each change sends the complete text, not a difference. Empty lines survive the split: an empty
  // line between two words gives three entries, and an empty box gives one empty line.
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    auto* Leader = dynamic_cast<TGeoLeader*>(FEntity);
    if (FUpdating || Leader == nullptr) return;
    std::vector<std::string> Lines;
    const QStringList Typed = Memo1->toPlainText().split('\n');
    for (const QString& Line : Typed) Lines.push_back(Line.toStdString());
    Leader->EditText(Lines);
  });
  UpdateFrame();
}

void TLeaderFrame::UpdateFrame() {
  TAnnotationFrame::UpdateFrame();
  auto* Leader = dynamic_cast<TGeoLeader*>(FEntity);
  if (Leader == nullptr || Memo1 == nullptr) return;
  // The base version has already cleared the flag, so it is raised again; otherwise filling the
  // memo would send the text back to the leader as an edit.
  FUpdating = true;
  SetMemoLines(Memo1, Leader->Text());
  FUpdating = false;
}

// Each name is the key under which a frame is requested, so it must match the requesting side
// exactly. An object of another kind casts to null and gives a frame that stays unfilled. AOwner
// must have been a QWidget pointer before it became void*, because the static cast back checks
// nothing.
void RegisterAnnotationFrames() {
  RegisterEditFrameFactory("TLinearDimensionFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TLinearDimensionFrame(dynamic_cast<TGeoLinearDimension*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TAnglularDimensionFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TAnglularDimensionFrame(dynamic_cast<TGeoAngularDimension*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TLeaderFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TLeaderFrame(dynamic_cast<TGeoLeader*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
