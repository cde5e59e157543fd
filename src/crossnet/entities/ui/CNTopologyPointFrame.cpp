/*
 * Builds the panel for one Crossnet point and carries edits both ways between its controls and the
 * entity. A typed name or a chosen colour goes straight to the entity, while a typed formula goes
 * through EditCell, which hands over the formulas and then refills the panel. UpdateFrame fills
 * the controls with FUpdating set, so that the handlers ignore its own changes, and leaves the
 * evaluated values to UpdatePoints. ReleaseObject can clear FEntity while the panel still stands,
 * which is why the methods and handlers test it first.
 */
#include "crossnet/entities/ui/CNTopologyPointFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TCNTopologyPointFrame::TCNTopologyPointFrame(TGeoCNTopologyPoint* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CNTopologyPointFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Crossnet Point");

  auto* NameGroup = new QGroupBox("Name and Color", this);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  ZtEdit1 = new QLineEdit(NameGroup);
  ZtEdit1->setObjectName("ZtEdit1");
  ZtColorPanel1 = new TZtColorPanel(NameGroup);
  ZtColorPanel1->setFixedSize(40, 22);
  NameLayout->addWidget(ZtEdit1, 1);
  NameLayout->addWidget(ZtColorPanel1);
  Layout->addWidget(NameGroup);

  auto* PointsGroup = new QGroupBox("Points", this);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  ZtGrid1 = new TZtGrid(PointsGroup);
  ZtGrid1->setObjectName("ZtGrid1");
  // Three columns by four rows: column 0 and row 0 hold the captions, so the coordinates lie in
  // rows 1 to 3, with the value in column 1 and the formula in column 2.
  ZtGrid1->SetGridSize(3, 4);
  ZtGrid1->SetFixedColumns(1);
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->SetOptions(ZtGrid1->Options() | GridOptionBit(loEditing));
  ZtGrid1->setMinimumHeight(100);
  PointsLayout->addWidget(ZtGrid1, 1);
  Layout->addWidget(PointsGroup, 1);

  connect(ZtEdit1, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FEntity != nullptr) FEntity->SetUIName(ZtEdit1->text().toStdString());
  });
  ZtColorPanel1->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ZtColorPanel1->Color());
  };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    EditCell(Col, Row, GridValueText(Value));
  };
  // Comes last because it writes to the controls made above.
  UpdateFrame();
}

TCNTopologyPointFrame::~TCNTopologyPointFrame() {
  // The name box reports a last edit while the children go; this frame is gone by then.
  QObject::disconnect(ZtEdit1, nullptr, this, nullptr);
  // After ReleaseObject the pointer is null and there is no entity left to tell.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCNTopologyPointFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // An unchanged name is not set again, as setText would move the cursor and drop the undo history
  // of the box.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  ZtGrid1->BeginUpdate();
  ZtGrid1->GetCell(1, 0).SetValue(TZtGridValue(std::string("Value")));
  ZtGrid1->GetCell(2, 0).SetValue(TZtGridValue(std::string("Definition")));
  const char* const Captions[] = {"X", "Y", "Z"};
  for (int R = 1; R <= 3; ++R) ZtGrid1->GetCell(0, R).SetValue(TZtGridValue(std::string(Captions[R - 1])));
  ZtGrid1->GetColumn(0).SetWidth(20);
  ZtGrid1->GetColumn(0).SetAlignment(laCentre);
  ZtGrid1->GetColumn(1).SetWidth(60);
  ZtGrid1->GetColumn(1).SetFormat(lfNumeric);
  ZtGrid1->GetColumn(1).FloatFormat().SetFormat(ffFixed);
  ZtGrid1->GetColumn(2).SetFormat(lfText);
  ZtGrid1->GetColumn(2).SetWidth(140);
  const TCNTopologyPoint& Point = FEntity->Point();
  const std::string Definitions[] = {Point.DefinitionX(), Point.DefinitionY(), Point.DefinitionZ()};
  for (int R = 1; R <= 3; ++R) ZtGrid1->GetCell(2, R).SetValue(TZtGridValue(Definitions[R - 1]));
  ZtGrid1->EndUpdate();
  FUpdating = false;
  UpdatePoints();
}

void TCNTopologyPointFrame::UpdatePoints() {
  if (FEntity == nullptr) return;
  // Taken before the attempt: when Position throws, the assignment does not happen and P keeps
  // this value.
  TMVector P = FEntity->Point().StoredPosition();
  try {
    P = FEntity->Point().Position();
  } catch (const std::exception&) {
    // A formula that cannot be evaluated shows the last evaluated position.
  }
  ZtGrid1->BeginUpdate();
  const double Values[] = {P.X, P.Y, P.Z};
  for (int R = 1; R <= 3; ++R) ZtGrid1->GetCell(1, R).SetValue(TZtGridValue(Values[R - 1]));
  ZtGrid1->EndUpdate();
}

void TCNTopologyPointFrame::EditCell(int ACol, int ARow, const std::string& AText) {
  // Leaving here during a refresh also skips the UpdateFrame below, so a refresh cannot start
  // another one.
  if (FUpdating || FEntity == nullptr) return;
  if (ACol == 2 && ARow >= 1 && ARow <= 3) {
    const TCNTopologyPoint& Point = FEntity->Point();
    // SetDefinitions takes the three formulas together, so the two untouched ones are passed back
    // as they were. Text typed in row 2 replaces Y, while X and Z keep their own.
    std::string X = Point.DefinitionX(), Y = Point.DefinitionY(), Z = Point.DefinitionZ();
    (ARow == 1 ? X : ARow == 2 ? Y : Z) = AText;
    FEntity->SetDefinitions(X, Y, Z);
  }
  // A typed value is not kept: the column shows the evaluation again.
  UpdateFrame();
}

void RegisterCNTopologyPointFrame() {
  RegisterEditFrameFactory("TCNTopologyPointFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // For an entity of another class the cast gives null, and the frame
                             // then stays unfilled. AOwner must have been a QWidget pointer when
                             // it became void*, since static_cast checks nothing.
                             return new TCNTopologyPointFrame(dynamic_cast<TGeoCNTopologyPoint*>(&AObject),
                                                              static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
