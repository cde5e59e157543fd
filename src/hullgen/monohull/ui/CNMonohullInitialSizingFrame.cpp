#include "hullgen/monohull/ui/CNMonohullInitialSizingFrame.h"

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
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The extended view options in the order of their check boxes; the tangent ribbons and the edge
// tangents are one option drawn two ways, so their boxes always agree.
constexpr TCNMonohullGeneratorDebugDrawOption SizingFrameExtended[8] = {
    doVertices, doEdges, doFaces, doSurfaceTangents, doWaterlineRefinementSections, doTangentRefinementSections,
    doGeneratedSections, doSurfaceTangents};
const char* const SizingFrameExtendedCaptions[8] = {"Vertices",
                                                    "Edges",
                                                    "Faces",
                                                    "Edge Tangents",
                                                    "Waterline Refinement Sections",
                                                    "Edge Tangent Refinement Sections",
                                                    "Loft Generation Sections",
                                                    "Tangent Ribbons"};

TZtGroupBox* SizingFrameGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ACaption, const char* AName,
                              TZtGroupBoxState AState) {
  auto* Group = new TZtGroupBox(AFrame);
  Group->setObjectName(AName);
  Group->SetCaption(ACaption);
  Group->SetInitialState(AState);
  Group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  ALayout->addWidget(Group);
  return Group;
}

QGridLayout* SizingFrameGrid(QWidget* AGroup) {
  auto* Grid = new QGridLayout(AGroup);
  Grid->setHorizontalSpacing(4);
  Grid->setVerticalSpacing(2);
  return Grid;
}

} // namespace

TCNMonohullInitialSizingFrame::TCNMonohullInitialSizingFrame(TGeoCNMonohullInitialSizing* AEntity, QWidget* AParent)
    : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName("CNMonohullInitialSizingFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(2);
  Header = AddEntityCaptionRow(this, Layout);
  Header->setText(TGeoCNMonohullInitialSizing::EntityTitle);

  NameGroup = SizingFrameGroup(this, Layout, "Name and Color", "NameGroup", gsExpanded);
  FillNameColorGroup(NameGroup, NameEdit, ColorPanel, "NameEdit", "ColorPanel");
  ConnectNameColorGroup(NameEdit, ColorPanel, [this]() -> TGeometry* { return EditedEntity(); });

  OptionsGroup = SizingFrameGroup(this, Layout, "Generation Options", "OptionsGroup", gsExpanded);
  auto* OptionsLayout = SizingFrameGrid(OptionsGroup);
  const char* const LevelCaptions[3] = {"Basic Dimensions", "Feature Geometry", "Generate Hull Form"};
  auto* LevelButtons = new QButtonGroup(OptionsGroup);
  for (int I = 0; I < 3; ++I) {
    Levels[I] = new QRadioButton(LevelCaptions[I], OptionsGroup);
    Levels[I]->setObjectName(QString("Level%1").arg(I));
    LevelButtons->addButton(Levels[I]);
    OptionsLayout->addWidget(Levels[I], I, 0);
    connect(Levels[I], &QRadioButton::clicked, this, [this, I] {
      if (FUpdating || FEntity == nullptr) return;
      FEntity->SetOutput(static_cast<TCNMonohullInitialSizingOutput>(I));
      UpdateFrame();
    });
  }
  GenerateCurves = new QCheckBox("Generate Curves", OptionsGroup);
  GenerateCurves->setObjectName("GenerateCurves");
  ForeEnd = new QCheckBox("Generate Forward End Geometry", OptionsGroup);
  ForeEnd->setObjectName("ForeEnd");
  AftEnd = new QCheckBox("Generate Aft End Geometry", OptionsGroup);
  AftEnd->setObjectName("AftEnd");
  OptionsLayout->addWidget(GenerateCurves, 0, 1);
  OptionsLayout->addWidget(ForeEnd, 1, 1);
  OptionsLayout->addWidget(AftEnd, 2, 1);
  connect(GenerateCurves, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetGenerateCurves(AChecked);
    UpdateFrame();
  });
  auto End = [this](QCheckBox* ABox, TCNMonoHullFormCurvesEndOption AOption) {
    connect(ABox, &QCheckBox::clicked, this, [this, AOption](bool AChecked) {
      if (FUpdating || FEntity == nullptr) return;
      TCNMonoHullFormCurvesEndOptions Options = FEntity->Sizing().Options().EndOptions();
      if (AChecked)
        Options.Include(AOption);
      else
        Options.Exclude(AOption);
      FEntity->SetEndOptions(Options);
      UpdateFrame();
    });
  };
  End(ForeEnd, eoForeEnd);
  End(AftEnd, eoAftEnd);

  ParametersGroup = SizingFrameGroup(this, Layout, "Form Parameters", "ParametersGroup", gsExpanded);
  auto* ParametersLayout = new QVBoxLayout(ParametersGroup);
  ParameterGrid = new TZtParameterGrid(ParametersGroup);
  ParameterGrid->setObjectName("ParameterGrid");
  ParameterGrid->SetOptions(static_cast<TZtParameterGridOptions>(
      (ParameterGrid->Options() & ~GridOption(goShowColumnHeaders)) | GridOption(goEditing) |
      GridOption(goAutoSizeColumns)));
  ParameterGrid->SetFirstColumnWidth(185);
  ParameterGrid->SetShowCategories(true);
  ParameterGrid->setMinimumHeight(360);
  ParametersLayout->addWidget(ParameterGrid);
  ParameterGrid->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                          TZtParameterValue*, const TParameterValue& Value) {
    if (FUpdating || FEntity == nullptr || AParameter == nullptr) return;
    // The grid names its rows by caption; the node's parameters answer to either.
    FEntity->SetSizingParameter(AParameter->Name(), Value);
    // The other values may have moved with it; refreshed once the grid has finished its edit.
    QTimer::singleShot(0, this, [this] { UpdateParameters(); });
  };

  ExtendedGroup = SizingFrameGroup(this, Layout, "Extended View Options", "ExtendedGroup", gsCollapsed);
  auto* ExtendedLayout = SizingFrameGrid(ExtendedGroup);
  for (int I = 0; I < 8; ++I) {
    Extended[I] = new QCheckBox(SizingFrameExtendedCaptions[I], ExtendedGroup);
    Extended[I]->setObjectName(QString("Extended%1").arg(I));
    ExtendedLayout->addWidget(Extended[I], I / 2, I % 2);
    connect(Extended[I], &QCheckBox::clicked, this, [this, I](bool AChecked) {
      if (FUpdating || FEntity == nullptr) return;
      TCNMonohullGeneratorDebugDrawOptions Options = FEntity->ExtendedViewOptions();
      if (AChecked)
        Options.Include(SizingFrameExtended[I]);
      else
        Options.Exclude(SizingFrameExtended[I]);
      FEntity->SetExtendedViewOptions(Options);
      UpdateFrame();
    });
  }

  ViewGroup = SizingFrameGroup(this, Layout, "View Options", "ViewGroup", gsCollapsed);
  auto* ViewLayout = SizingFrameGrid(ViewGroup);
  ViewMirrored = new QCheckBox("View Mirrored", ViewGroup);
  ViewMirrored->setObjectName("ViewMirrored");
  ViewLayout->addWidget(ViewMirrored, 0, 0);
  connect(ViewMirrored, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetMirrored(AChecked);
    UpdateFrame();
  });

  BuildGenerationGroup();
  BuildStationGroup(0, "Section Lofting Intersections", "SectionStations");
  BuildStationGroup(1, "Waterlines Lofting Intersections", "WaterlineStations");
  BuildStationGroup(2, "Buttocks Lofting Intersections", "ButtockStations");
  BuildSequenceGroup(0, "Lofting Sequence");
  BuildSequenceGroup(1, "Aft End Lofting Sequence");
  Layout->addStretch();
  UpdateFrame();
}

TCNMonohullInitialSizingFrame::~TCNMonohullInitialSizingFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

TGeometry* TCNMonohullInitialSizingFrame::EditedEntity() const { return FUpdating ? nullptr : FEntity; }

void TCNMonohullInitialSizingFrame::BuildStationGroup(int AIndex, const char* ACaption, const char* AName) {
  TStationGroup& G = Stations[AIndex];
  G.Group = SizingFrameGroup(this, static_cast<QVBoxLayout*>(layout()), ACaption, AName, gsCollapsed);
  BuildCNLoftStationControls(G.Group, SizingFrameGrid(G.Group), G);
  ConnectCNLoftStationControls(
      this, G, AIndex, [this] { return EditedEntity(); },
      [this](int I, const std::function<void(TCNLoftIntersections&)>& AChange) {
        if (FUpdating || FEntity == nullptr) return;
        FEntity->EditStations(I, AChange);
        UpdateFrame();
      });
}

void TCNMonohullInitialSizingFrame::BuildGenerationGroup() {
  GenerationGroup = SizingFrameGroup(this, static_cast<QVBoxLayout*>(layout()), "Loft Generation Sections",
                                     "GenerationGroup", gsCollapsed);
  auto* Grid = SizingFrameGrid(GenerationGroup);
  GenerationGrid = new QTableWidget(0, 2, GenerationGroup);
  GenerationGrid->setObjectName("GenerationGrid");
  GenerationGrid->setHorizontalHeaderLabels({"Index", "Position%"});
  GenerationGrid->verticalHeader()->setVisible(false);
  GenerationGrid->horizontalHeader()->setStretchLastSection(true);
  GenerationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  GenerationGrid->verticalHeader()->setDefaultSectionSize(20);
  GenerationGrid->setMinimumHeight(120);
  auto Button = [this](QToolButton*& AButton, const char* AName, QStyle::StandardPixmap AIcon, const char* ATip) {
    AButton = new QToolButton(GenerationGroup);
    AButton->setObjectName(AName);
    AButton->setIcon(style()->standardIcon(AIcon));
    AButton->setToolTip(ATip);
    AButton->setEnabled(false);
  };
  Button(InsertBefore, "InsertBefore", QStyle::SP_ArrowUp, "Insert a section before the selected one");
  Button(InsertAfter, "InsertAfter", QStyle::SP_ArrowDown, "Insert a section after the selected one");
  Button(DeleteGeneration, "DeleteGeneration", QStyle::SP_DialogDiscardButton, "Delete the selected section");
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
    // After the table has finished with the edited item.
    QTimer::singleShot(0, this, [this] { UpdateFrame(); });
  });
  auto Act = [this](QToolButton* AButton, auto AAction) {
    connect(AButton, &QToolButton::clicked, this, [this, AAction] {
      if (FEntity == nullptr || GenerationRow() < 0) return;
      AAction(*FEntity, GenerationRow());
      UpdateFrame();
    });
  };
  Act(InsertBefore, [](TGeoCNMonohullInitialSizing& E, int R) { E.InsertGenerationSection(R, false); });
  Act(InsertAfter, [](TGeoCNMonohullInitialSizing& E, int R) { E.InsertGenerationSection(R, true); });
  Act(DeleteGeneration, [](TGeoCNMonohullInitialSizing& E, int R) { E.DeleteGenerationSection(R); });
}

int TCNMonohullInitialSizingFrame::GenerationRow() const {
  const int Row = GenerationGrid->currentRow();
  return Row >= 0 && Row < GenerationGrid->rowCount() ? Row : -1;
}

void TCNMonohullInitialSizingFrame::BuildSequenceGroup(int AIndex, const char* ACaption) {
  TSequenceGroup& G = Sequences[AIndex];
  G.Group = SizingFrameGroup(this, static_cast<QVBoxLayout*>(layout()), ACaption,
                             AIndex == 0 ? "ForwardSequenceGroup" : "AftSequenceGroup", gsCollapsed);
  auto* Grid = SizingFrameGrid(G.Group);
  auto Sequence = [AIndex](TCNMonohullGenerator& AGenerator) -> TCNMonoHullGeneratorLoftSequence& {
    return AIndex == 0 ? AGenerator.ForwardLoftSequence() : AGenerator.AftLoftSequence();
  };
  auto Edit = [this](const std::function<void(TCNMonohullGenerator&)>& AChange) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->EditGenerator(AChange);
    UpdateFrame();
  };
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
    connect(G.Stage1Planes[I], &QRadioButton::clicked, this,
            [Edit, Sequence, Plane] { Edit([&](TCNMonohullGenerator& Gen) { Sequence(Gen).Stage1().SetPlane(Plane); }); });
  }
  ++Row;
  G.Stage2 = new QCheckBox(AIndex == 0 ? "Generate Second Stage Loft" : "Second Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage2, Row++, 0, 1, 2);
  auto* Planes2 = new QButtonGroup(G.Group);
  for (int I = 0; I < 2; ++I) {
    G.Stage2Planes[I] = new QRadioButton(I == 0 ? "Sections" : "Waterlines", G.Group);
    G.Stage2Planes[I]->setStyleSheet("margin-left: 18px");
    Planes2->addButton(G.Stage2Planes[I]);
    Grid->addWidget(G.Stage2Planes[I], Row, I);
    connect(G.Stage2Planes[I], &QRadioButton::clicked, this, [Edit, Sequence, I] {
      Edit([&](TCNMonohullGenerator& Gen) {
        TCNMonoHullGeneratorLoftSequence& Q = Sequence(Gen);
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
  auto Flag = [this, Edit, Sequence](QCheckBox* ABox, int AStage) {
    connect(ABox, &QCheckBox::clicked, this, [Edit, Sequence, AStage](bool AChecked) {
      Edit([&](TCNMonohullGenerator& Gen) {
        TCNMonoHullGeneratorLoftSequence& Q = Sequence(Gen);
        if (AStage == 1) Q.Stage1().SetGenerateStage(AChecked);
        if (AStage == 2) Q.Stage2().SetGenerateStage(AChecked);
        if (AStage == 3) Q.Stage3().SetGenerateStage(AChecked);
      });
    });
  };
  Flag(G.Stage1, 1);
  Flag(G.Stage2, 2);
  Flag(G.Stage3, 3);
  if (AIndex == 0) {
    G.Separate = new QCheckBox("Separate Forward and Aft Loft Sequences", G.Group);
    G.Separate->setObjectName("SeparateSequences");
    Grid->addWidget(G.Separate, Row++, 0, 1, 2);
    connect(G.Separate, &QCheckBox::clicked, this, [Edit](bool AChecked) {
      Edit([&](TCNMonohullGenerator& Gen) { Gen.SetSeparateLoftSequences(AChecked); });
    });
  }
}

void TCNMonohullInitialSizingFrame::UpdateSequence(int AIndex, TCNMonohullGenerator* AGenerator) {
  TSequenceGroup& G = Sequences[AIndex];
  if (AGenerator == nullptr) {
    for (QCheckBox* B : {G.Stage1, G.Stage2, G.Stage3}) CNLoftFrameCheck(B, false, false);
    for (QRadioButton* R : {G.Stage1Planes[0], G.Stage1Planes[1], G.Stage2Planes[0], G.Stage2Planes[1]})
      R->setEnabled(false);
    return;
  }
  TCNMonoHullGeneratorLoftSequence& Q = AIndex == 0 ? AGenerator->ForwardLoftSequence() : AGenerator->AftLoftSequence();
  const bool S1 = Q.Stage1().GenerateStage();
  const bool S2 = S1 && Q.Stage2().GenerateStage();
  CNLoftFrameCheck(G.Stage1, S1, true);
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

void TCNMonohullInitialSizingFrame::UpdateGenerationGrid() {
  const std::vector<double>& Values = FEntity->Sizing().GenerationSections();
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

void TCNMonohullInitialSizingFrame::ShowHullFormGroups(bool AHullForm) {
  std::vector<TZtGroupBox*> Groups = {GenerationGroup, ExtendedGroup, Stations[0].Group, Stations[1].Group,
                                      Stations[2].Group, ViewGroup, Sequences[0].Group, Sequences[1].Group};
  for (TZtGroupBox* G : Groups) {
    if (!AHullForm) G->SetState(gsCollapsed);
    G->setEnabled(AHullForm);
  }
}

void TCNMonohullInitialSizingFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TCNMonohullInitialSizing& Node = FEntity->Sizing();
  Node.Update();
  const TCNMonohullInitialSizingOutput Level = Node.Options().Output();
  if (NameEdit->text().toStdString() != FEntity->GetName())
    NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());

  ParameterGrid->BeginUpdate();
  ParameterGrid->Clear();
  ParameterGrid->AddDataSet("Design");
  ParameterGrid->AddParameters(Node.Parameters(), "Design");
  ParameterGrid->EndUpdate();
  for (int I = 0; I < 3; ++I) Levels[I]->setChecked(Level == I);

  const TCNMonoHullFormCurvesEndOptions Ends = Node.Options().EndOptions();
  switch (Level) {
  case soOutlineGeometry:
    CNLoftFrameCheck(GenerateCurves, Node.Options().GenerateCurves(), true);
    CNLoftFrameCheck(ForeEnd, Ends.Contains(eoForeEnd), true);
    CNLoftFrameCheck(AftEnd, Ends.Contains(eoAftEnd), true);
    break;
  case soHullForm:
    for (QCheckBox* B : {GenerateCurves, ForeEnd, AftEnd}) CNLoftFrameCheck(B, true, false);
    break;
  default:
    for (QCheckBox* B : {GenerateCurves, ForeEnd, AftEnd}) CNLoftFrameCheck(B, false, false);
    break;
  }
  ShowHullFormGroups(Level == soHullForm);
  ParametersGroup->setEnabled(true);

  ViewMirrored->setChecked(FEntity->Mirrored());
  const TCNMonohullGeneratorDebugDrawOptions Options = FEntity->ExtendedViewOptions();
  for (int I = 0; I < 8; ++I) Extended[I]->setChecked(Options.Contains(SizingFrameExtended[I]));

  TCNMonohullGenerator* Generator = Level == soHullForm ? Node.FormGenerator() : nullptr;
  UpdateSequence(0, Generator);
  const bool Separate = Generator != nullptr && Generator->SeparateLoftSequences();
  if (Sequences[0].Separate != nullptr) CNLoftFrameCheck(Sequences[0].Separate, Separate, Generator != nullptr);
  Sequences[0].Group->SetCaption(Separate ? "Forward End Lofting Sequence" : "Lofting Sequence");
  Sequences[1].Group->setVisible(Separate);
  UpdateSequence(1, Separate ? Generator : nullptr);

  for (int I = 0; I < 3; ++I) {
    TCNLoftIntersections List;
    for (double V : Node.StationList(I)) List.Add(V);
    UpdateCNLoftStationControls(Stations[I], List, CNLoftFrameContours(FEntity, I));
  }
  UpdateGenerationGrid();
  FUpdating = false;
}

void TCNMonohullInitialSizingFrame::UpdateParameters() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  ParameterGrid->UpdateParameters(FEntity->Sizing().Parameters(), "Design");
  ParameterGrid->update();
  FUpdating = false;
}

void RegisterCNMonohullInitialSizingFrame() {
  RegisterEditFrameFactory("TCNMonohullInitialSizingFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             auto* Entity = dynamic_cast<TGeoCNMonohullInitialSizing*>(&AObject);
                             if (Entity == nullptr) return nullptr;
                             return new TCNMonohullInitialSizingFrame(Entity, static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
