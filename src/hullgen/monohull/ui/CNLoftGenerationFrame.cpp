#include "hullgen/monohull/ui/CNLoftGenerationFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/network/CrossnetCurve.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The extended view options in the order of their check boxes.
constexpr TCNMonohullGeneratorDebugDrawOption LoftGenFrameExtended[8] = {
    doVertices, doEdges, doFaces, doSurfaceTangents, doWaterlineRefinementSections, doTangentRefinementSections,
    doSurfaceTangents, doGeneratedSections};
const char* const LoftGenFrameExtendedCaptions[8] = {"Vertices",
                                                     "Edges",
                                                     "Faces",
                                                     "Edge Tangents",
                                                     "Waterline Refinement Sections",
                                                     "Edge Tangent Refinement Sections",
                                                     "Tangent Ribbons",
                                                     "Loft Generation Sections"};

TZtGroupBox* LoftGenFrameGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ACaption, const char* AName,
                               TZtGroupBoxState AState) {
  auto* Group = new TZtGroupBox(AFrame);
  Group->setObjectName(AName);
  Group->SetCaption(ACaption);
  Group->SetInitialState(AState);
  // Groups keep their content's height; the spare height goes below the last one.
  Group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  ALayout->addWidget(Group);
  return Group;
}

QGridLayout* LoftGenFrameGrid(QWidget* AGroup) {
  auto* Grid = new QGridLayout(AGroup);
  Grid->setHorizontalSpacing(4);
  Grid->setVerticalSpacing(2);
  return Grid;
}

} // namespace

TCNLoftGenerationFrame::TCNLoftGenerationFrame(TGeoCNLoftGeneration* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CNLoftGenerationFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(2);
  Header = AddEntityCaptionRow(this, Layout);
  Header->setText("Crossnet Loft Generation");

  NameGroup = LoftGenFrameGroup(this, Layout, "Name and Color", "NameGroup", gsExpanded);
  FillNameColorGroup(NameGroup, NameEdit, ColorPanel, "NameEdit", "ColorPanel");
  ConnectNameColorGroup(NameEdit, ColorPanel, [this]() -> TGeometry* { return EditedEntity(); });

  CurvesGroup = LoftGenFrameGroup(this, Layout, "Design Curves", "CurvesGroup", gsExpanded);
  auto* CurvesLayout = LoftGenFrameGrid(CurvesGroup);
  CurveList = new QListWidget(CurvesGroup);
  CurveList->setObjectName("CurveList");
  CurveList->setSelectionMode(QAbstractItemView::SingleSelection);
  CurveList->setMaximumHeight(72);
  RemoveButton = new QPushButton("Remove", CurvesGroup);
  RemoveButton->setObjectName("RemoveButton");
  RemoveButton->setEnabled(false);
  CurvesLayout->addWidget(CurveList, 0, 0);
  CurvesLayout->addWidget(RemoveButton, 0, 1, Qt::AlignTop);
  CurvesLayout->setColumnStretch(0, 1);
  connect(CurveList, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!CurveList->selectedItems().isEmpty()); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr) return;
    std::vector<TCNNode*> Curves;
    for (int I = CurveList->count() - 1; I >= 0; --I)
      if (CurveList->item(I)->isSelected())
        Curves.push_back(static_cast<TCNNode*>(CurveList->item(I)->data(Qt::UserRole).value<void*>()));
    // Nothing selected: nothing changes and no undo step is recorded.
    if (Curves.empty()) return;
    Edit([&](TCNMonohullGenerator& G) {
      for (TCNNode* Curve : Curves)
        if (Curve != nullptr && G.Curves().Contains(Curve)) G.Curves().Remove(Curve);
    });
  });

  BuildStationGroup(0, "Section Lofting Intersections", "SectionStations");
  BuildStationGroup(1, "Waterlines Lofting Intersections", "WaterlineStations");
  BuildStationGroup(2, "Buttocks Lofting Intersections", "ButtockStations");

  ViewGroup = LoftGenFrameGroup(this, Layout, "View Options", "ViewGroup", gsExpanded);
  auto* ViewLayout = LoftGenFrameGrid(ViewGroup);
  BuildCNLoftViewBoxes(ViewGroup, ViewLayout, *this);
  ConnectCNLoftViewBoxes(this, *this, [this] { return EditedEntity(); }, [this] { UpdateFrame(); });

  ExtendedGroup = LoftGenFrameGroup(this, Layout, "Extended View Options", "ExtendedGroup", gsCollapsed);
  auto* ExtendedLayout = LoftGenFrameGrid(ExtendedGroup);
  for (int I = 0; I < 8; ++I) {
    Extended[I] = new QCheckBox(LoftGenFrameExtendedCaptions[I], ExtendedGroup);
    Extended[I]->setObjectName(QString("Extended%1").arg(I));
    ExtendedLayout->addWidget(Extended[I], I / 2, I % 2);
    connect(Extended[I], &QCheckBox::clicked, this, [this, I](bool AChecked) {
      if (FUpdating || FEntity == nullptr) return;
      TCNMonohullGeneratorDebugDrawOptions Options = FEntity->ExtendedViewOptions();
      if (AChecked)
        Options.Include(LoftGenFrameExtended[I]);
      else
        Options.Exclude(LoftGenFrameExtended[I]);
      FEntity->SetExtendedViewOptions(Options);
    });
  }

  TargetsGroup = LoftGenFrameGroup(this, Layout, "Section Area Curve", "TargetsGroup", gsExpanded);
  auto* TargetsLayout = new QVBoxLayout(TargetsGroup);
  TargetGrid = new TZtParameterGrid(TargetsGroup);
  TargetGrid->setObjectName("TargetGrid");
  TargetGrid->SetOptions(static_cast<TZtParameterGridOptions>(
      (TargetGrid->Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goEditing) |
      GridOption(goAutoSizeColumns)));
  TargetGrid->SetFirstColumnWidth(190);
  TargetGrid->SetShowCategories(true);
  TargetGrid->setMinimumHeight(210);
  TargetsLayout->addWidget(TargetGrid);
  TargetGrid->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                       TZtParameterValue*, const TParameterValue& Value) {
    if (FUpdating || FEntity == nullptr || AParameter == nullptr) return;
    double Number = 0;
    if (const auto* B = std::get_if<bool>(&Value))
      Number = *B ? 1 : 0;
    else if (const auto* I = std::get_if<int32_t>(&Value))
      Number = *I;
    else if (const auto* D = std::get_if<double>(&Value))
      Number = *D;
    else if (const auto* S = std::get_if<std::string>(&Value); S == nullptr || !TryTextToFloat(*S, Number))
      return;
    try {
      FEntity->EditSectionAreaTarget(AParameter->Name(), Number);
    } catch (const std::exception& E) {
      PlatformServices().ShowMessage(E.what());
    }
    UpdateFrame();
  };

  BuildGenerationGroup();
  BuildSequenceGroup(0, "Lofting Sequence");
  BuildSequenceGroup(1, "Aft End Lofting Sequence");
  Layout->addStretch();
  UpdateFrame();
}

TCNLoftGenerationFrame::~TCNLoftGenerationFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

TCNMonoHullGeneratorLoftSequence& TCNLoftGenerationFrame::Sequence(int AIndex) const {
  return AIndex == 0 ? FEntity->Generator().ForwardLoftSequence() : FEntity->Generator().AftLoftSequence();
}

TCNLoftIntersections& TCNLoftGenerationFrame::Intersects(int AIndex) const {
  TCNMonohullGenerator& G = FEntity->Generator();
  switch (AIndex) {
  case 0:
    return G.SectionIntersects();
  case 1:
    return G.WaterlineIntersects();
  default:
    return G.ButtockIntersects();
  }
}

TGeoCNLoftSurface* TCNLoftGenerationFrame::EditedEntity() const { return FUpdating ? nullptr : FEntity; }

template <typename F>
void TCNLoftGenerationFrame::Edit(F&& AChange) {
  if (FUpdating || FEntity == nullptr) return;
  FEntity->ModifyUndo();
  AChange(FEntity->Generator());
  FEntity->GeometryChange(true);
  FEntity->Redraw();
  UpdateFrame();
}

void TCNLoftGenerationFrame::BuildStationGroup(int AIndex, const char* ACaption, const char* AName) {
  TStationGroup& G = Stations[AIndex];
  G.Group = LoftGenFrameGroup(this, static_cast<QVBoxLayout*>(layout()), ACaption, AName, gsCollapsed);
  BuildCNLoftStationControls(G.Group, LoftGenFrameGrid(G.Group), G);
  ConnectCNLoftStationControls(
      this, G, AIndex, [this] { return EditedEntity(); },
      [this](int I, const std::function<void(TCNLoftIntersections&)>& AChange) {
        Edit([&](TCNMonohullGenerator&) { AChange(Intersects(I)); });
      });
}

void TCNLoftGenerationFrame::BuildGenerationGroup() {
  GenerationGroup = LoftGenFrameGroup(this, static_cast<QVBoxLayout*>(layout()), "Loft Generation Sections",
                                      "GenerationGroup", gsCollapsed);
  auto* Grid = LoftGenFrameGrid(GenerationGroup);
  GenerationGrid = new QTableWidget(0, 2, GenerationGroup);
  GenerationGrid->setObjectName("GenerationGrid");
  GenerationGrid->setHorizontalHeaderLabels({"Index", "Position%"});
  GenerationGrid->verticalHeader()->setVisible(false);
  GenerationGrid->horizontalHeader()->setStretchLastSection(true);
  GenerationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  GenerationGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  GenerationGrid->verticalHeader()->setDefaultSectionSize(20);
  GenerationGrid->setMinimumHeight(120);
  auto Button = [this](QToolButton*& AButton, const char* AName, QStyle::StandardPixmap AIcon, const char* ATip) {
    AButton = new QToolButton(GenerationGroup);
    AButton->setObjectName(AName);
    AButton->setIcon(style()->standardIcon(AIcon));
    AButton->setToolTip(ATip);
    AButton->setEnabled(false);
  };
  Button(InsertBefore, "InsertBefore", QStyle::SP_ArrowUp, "Insert a station before the selected one");
  Button(InsertAfter, "InsertAfter", QStyle::SP_ArrowDown, "Insert a station after the selected one");
  Button(DeleteGeneration, "DeleteGeneration", QStyle::SP_DialogDiscardButton, "Delete the selected station");
  auto* Buttons = new QVBoxLayout();
  Buttons->addWidget(InsertBefore);
  Buttons->addWidget(InsertAfter);
  Buttons->addWidget(DeleteGeneration);
  Buttons->addStretch();
  Grid->addWidget(GenerationGrid, 0, 0);
  Grid->addLayout(Buttons, 0, 1);
  Grid->setColumnStretch(0, 1);
  connect(GenerationGrid, &QTableWidget::currentCellChanged, this, [this](int ARow, int, int, int) {
    const bool DataRow = ARow >= 0 && ARow < GenerationGrid->rowCount();
    for (QToolButton* B : {InsertBefore, InsertAfter, DeleteGeneration}) B->setEnabled(DataRow);
  });
  connect(GenerationGrid, &QTableWidget::cellChanged, this, [this](int ARow, int AColumn) {
    if (FUpdating || FEntity == nullptr || AColumn != 1) return;
    bool Ok = false;
    const double Value = GenerationGrid->item(ARow, 1)->text().replace(',', '.').toDouble(&Ok);
    if (Ok) FEntity->SetGenerationSection(ARow, Value);
    UpdateFrame();
  });
  connect(InsertBefore, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr || GenerationRow() < 0) return;
    FEntity->InsertGenerationSection(GenerationRow(), false);
    UpdateFrame();
  });
  connect(InsertAfter, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr || GenerationRow() < 0) return;
    FEntity->InsertGenerationSection(GenerationRow(), true);
    UpdateFrame();
  });
  connect(DeleteGeneration, &QToolButton::clicked, this, [this] {
    if (FEntity == nullptr || GenerationRow() < 0) return;
    FEntity->DeleteGenerationSection(GenerationRow());
    UpdateFrame();
  });
}

int TCNLoftGenerationFrame::GenerationRow() const {
  const int Row = GenerationGrid->currentRow();
  return Row >= 0 && Row < GenerationGrid->rowCount() ? Row : -1;
}

void TCNLoftGenerationFrame::BuildSequenceGroup(int AIndex, const char* ACaption) {
  TSequenceGroup& G = Sequences[AIndex];
  G.Group = LoftGenFrameGroup(this, static_cast<QVBoxLayout*>(layout()), ACaption,
                              AIndex == 0 ? "ForwardSequenceGroup" : "AftSequenceGroup",
                              AIndex == 0 ? gsCollapsed : gsExpanded);
  auto* Grid = LoftGenFrameGrid(G.Group);
  int Row = 0;
  G.Stage1 = new QCheckBox(AIndex == 0 ? "Generate First Stage Loft" : "First Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage1, Row++, 0, 1, 2);
  auto* Planes1 = new QButtonGroup(G.Group);
  const char* const Captions1[2] = {"Waterlines", "Buttocks"};
  const TCNLoftPlaneType Stage1Planes[2] = {lpZ, lpY};
  for (int I = 0; I < 2; ++I) {
    G.Stage1Planes[I] = new QRadioButton(Captions1[I], G.Group);
    G.Stage1Planes[I]->setStyleSheet("margin-left: 18px");
    Planes1->addButton(G.Stage1Planes[I]);
    Grid->addWidget(G.Stage1Planes[I], Row, I);
    const TCNLoftPlaneType Plane = Stage1Planes[I];
    connect(G.Stage1Planes[I], &QRadioButton::clicked, this, [this, AIndex, Plane] {
      Edit([&](TCNMonohullGenerator&) { Sequence(AIndex).Stage1().SetPlane(Plane); });
    });
  }
  ++Row;
  G.Stage2 = new QCheckBox(AIndex == 0 ? "Generate Second Stage Loft" : "Second Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage2, Row++, 0, 1, 2);
  auto* Planes2 = new QButtonGroup(G.Group);
  for (int I = 0; I < 2; ++I) {
    G.Stage2Planes[I] = new QRadioButton(G.Group);
    G.Stage2Planes[I]->setStyleSheet("margin-left: 18px");
    Planes2->addButton(G.Stage2Planes[I]);
    Grid->addWidget(G.Stage2Planes[I], Row, I);
    connect(G.Stage2Planes[I], &QRadioButton::clicked, this, [this, AIndex, I] {
      Edit([&](TCNMonohullGenerator&) {
        TCNMonoHullGeneratorLoftSequence& Q = Sequence(AIndex);
        if (I == 0)
          Q.Stage2().SetPlane(lpX);
        else
          Q.Stage2().SetPlane(Q.Stage1().Plane() == lpZ ? lpY : lpZ);
      });
    });
  }
  ++Row;
  G.Stage3 = new QCheckBox("Generate Third Stage Loft Curves", G.Group);
  Grid->addWidget(G.Stage3, Row++, 0, 1, 2);
  auto Flag = [this, AIndex](QCheckBox* ABox, auto ASetter) {
    connect(ABox, &QCheckBox::clicked, this, [this, AIndex, ABox, ASetter] {
      const bool Value = ABox->isChecked();
      Edit([&](TCNMonohullGenerator&) { ASetter(Sequence(AIndex), Value); });
    });
  };
  Flag(G.Stage1, [](TCNMonoHullGeneratorLoftSequence& Q, bool V) { Q.Stage1().SetGenerateStage(V); });
  Flag(G.Stage2, [](TCNMonoHullGeneratorLoftSequence& Q, bool V) { Q.Stage2().SetGenerateStage(V); });
  Flag(G.Stage3, [](TCNMonoHullGeneratorLoftSequence& Q, bool V) { Q.Stage3().SetGenerateStage(V); });
  if (AIndex == 0) {
    G.Separate = new QCheckBox("Separate Forward and Aft Loft Sequences", G.Group);
    G.Separate->setObjectName("SeparateSequences");
    Grid->addWidget(G.Separate, Row++, 0, 1, 2);
    // The flag is not an undo step; the hull regenerates with the ends apart (or together).
    connect(G.Separate, &QCheckBox::clicked, this, [this](bool AChecked) {
      if (FUpdating || FEntity == nullptr) return;
      FEntity->Generator().SetSeparateLoftSequences(AChecked);
      FEntity->GeometryChange(true);
      FEntity->Redraw();
      UpdateFrame();
    });
  }
}

void TCNLoftGenerationFrame::UpdateSequence(int AIndex) {
  TSequenceGroup& G = Sequences[AIndex];
  TCNMonoHullGeneratorLoftSequence& Q = Sequence(AIndex);
  const bool Separate = FEntity->Generator().SeparateLoftSequences();
  const bool Stage1Enabled = AIndex == 0 || Separate;
  const bool S1 = Stage1Enabled && Q.Stage1().GenerateStage();
  const bool S2 = S1 && Q.Stage2().GenerateStage();
  CNLoftFrameCheck(G.Stage1, Q.Stage1().GenerateStage(), Stage1Enabled);
  G.Stage1Planes[0]->setChecked(Q.Stage1().Plane() == lpZ);
  G.Stage1Planes[1]->setChecked(Q.Stage1().Plane() == lpY);
  for (QRadioButton* R : G.Stage1Planes) R->setEnabled(S1);
  CNLoftFrameCheck(G.Stage2, Q.Stage2().GenerateStage(), S1);
  G.Stage2Planes[0]->setText("Stations");
  G.Stage2Planes[1]->setText(Q.Stage1().Plane() == lpY ? "Waterlines" : "Buttocks");
  G.Stage2Planes[0]->setChecked(Q.Stage2().Plane() == lpX);
  G.Stage2Planes[1]->setChecked(Q.Stage2().Plane() != lpX);
  for (QRadioButton* R : G.Stage2Planes) R->setEnabled(S2);
  CNLoftFrameCheck(G.Stage3, Q.Stage3().GenerateStage(), S2);
}

void TCNLoftGenerationFrame::UpdateTargets() {
  TargetGrid->BeginUpdate();
  TargetGrid->Clear();
  TZtParameterDataset* Results = TargetGrid->AddDataSet("Results");
  (void)Results;
  for (const TGeoCNLoftGeneration::TSectionAreaTarget& T : FEntity->SectionAreaTargets()) {
    TZtParameter* P = TargetGrid->AddParameter(T.Name, T.Units, T.Category, T.IsBoolean ? pfBoolean : pfNumeric,
                                               T.Decimals, 0);
    TZtParameterValue* V = TargetGrid->GetValue(TargetGrid->IndexOfParameter(P), 0);
    if (V == nullptr) continue;
    if (T.IsBoolean)
      V->SetValue(TParameterValue{T.Checked});
    else
      V->SetValue(TParameterValue{T.Value});
    if (T.Bold) V->SetFontStyle(static_cast<TFontStyles>(1u << fsBold));
  }
  TargetGrid->EndUpdate();
}

void TCNLoftGenerationFrame::UpdateGenerationGrid() {
  const std::vector<double>& Values = FEntity->Generator().GenerationSectionIntersects().Values();
  const int Current = GenerationGrid->currentRow();
  GenerationGrid->setRowCount(static_cast<int>(Values.size()));
  for (int I = 0; I < static_cast<int>(Values.size()); ++I) {
    auto* Index = new QTableWidgetItem(QString::number(I + 1));
    Index->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Index->setBackground(palette().button());
    GenerationGrid->setItem(I, 0, Index);
    GenerationGrid->setItem(I, 1, new QTableWidgetItem(QString::number(Values[I], 'g', 10)));
  }
  if (Current >= 0 && Current < GenerationGrid->rowCount()) GenerationGrid->setCurrentCell(Current, 1);
  const bool DataRow = GenerationRow() >= 0;
  for (QToolButton* B : {InsertBefore, InsertAfter, DeleteGeneration}) B->setEnabled(DataRow);
}

void TCNLoftGenerationFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TCNMonohullGenerator& G = FEntity->Generator();
  if (NameEdit->text().toStdString() != FEntity->GetName())
    NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());

  UpdateSequence(0);
  const bool Separate = G.SeparateLoftSequences();
  Sequences[0].Group->SetCaption(Separate ? "Forward End Lofting Sequence" : "Lofting Sequence");
  Sequences[1].Group->setVisible(Separate);
  UpdateSequence(1);

  CurveList->clear();
  for (int I = 0; I < G.Curves().Count(); ++I) {
    auto* Item = new QListWidgetItem(QString::fromStdString(G.Curves().GetReference(I)->Name()), CurveList);
    Item->setData(Qt::UserRole, QVariant::fromValue<void*>(G.Curves().GetNode(I)));
  }
  RemoveButton->setEnabled(false);
  for (int I = 0; I < 3; ++I)
    UpdateCNLoftStationControls(Stations[I], Intersects(I), CNLoftFrameContours(FEntity, I));

  UpdateGenerationGrid();
  UpdateTargets();

  UpdateCNLoftViewBoxes(*this, *FEntity);
  // Every box follows the entity, the separate-ends switch included: it is read back with the
  // document, and a box left as last clicked would contradict the groups shown.
  const TCNMonohullGeneratorDebugDrawOptions Options = FEntity->ExtendedViewOptions();
  for (int I = 0; I < 8; ++I) Extended[I]->setChecked(Options.Contains(LoftGenFrameExtended[I]));
  Sequences[0].Separate->setChecked(Separate);
  FUpdating = false;
}

void RegisterCNLoftGenerationFrame() {
  RegisterEditFrameFactory("TCNLoftGenerationFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             auto* Entity = dynamic_cast<TGeoCNLoftGeneration*>(&AObject);
                             if (Entity == nullptr) return nullptr;
                             return new TCNLoftGenerationFrame(Entity, static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
