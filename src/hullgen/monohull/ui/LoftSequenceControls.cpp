/*
 * Supplies building blocks for the monohull side panels: collapsible groups, a parameter grid, the
 * stage settings of a loft sequence, the table of generation sections and the diagnostic view
 * boxes. Each of the last three comes as a pair: a Build function creates the widgets once and
 * connects them, and an Update function fills them from the model as often as needed. The code
 * never holds a model object; clicks reach the model through callbacks the panel supplies, and the
 * panel is expected to call Update afterwards. The panel is the context of the connections, so
 * they end when it is destroyed.
 */
#include "hullgen/monohull/ui/LoftSequenceControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtParameterGrid.h"
#include "crossnet/entities/ui/CNLoftFrameParts.h"

namespace hulvane {

// The group is appended to ALayout, so the order of calls is the order on the panel. AName becomes
// the Qt object name, by which the group can be found.
TZtGroupBox* AddLoftPanelGroup(QWidget* AFrame, QVBoxLayout* ALayout, const char* ACaption, const char* AName,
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

// Constructing the grid with AGroup installs it as that widget's layout. A widget takes only one
// layout, so call this once per group and keep the result if more than one step needs it.
QGridLayout* LoftPanelGrid(QWidget* AGroup) {
  auto* Grid = new QGridLayout(AGroup);
  Grid->setHorizontalSpacing(4);
  Grid->setVerticalSpacing(2);
  return Grid;
}

// Installs its own vertical layout on the group, so it cannot be combined with LoftPanelGrid on
// the same one.
TZtParameterGrid* AddLoftParameterGrid(QWidget* AGroup, const char* AName, int AFirstColumnWidth, int AMinimumHeight) {
  auto* Layout = new QVBoxLayout(AGroup);
  auto* Grid = new TZtParameterGrid(AGroup);
  Grid->setObjectName(AName);
  // Starts from the grid's default options, takes out the column header bit and adds editing and
  // automatic column sizing; the other defaults survive.
  Grid->SetOptions(static_cast<TZtParameterGridOptions>((Grid->Options() & ~GridOption(goShowColumnHeaders)) |
                                                        GridOption(goEditing) | GridOption(goAutoSizeColumns)));
  Grid->SetFirstColumnWidth(AFirstColumnWidth);
  Grid->SetShowCategories(true);
  Grid->setMinimumHeight(AMinimumHeight);
  Layout->addWidget(Grid);
  return Grid;
}

// The handlers keep copies of AEdit and of the end's index but no pointer to a generator or
// sequence, so they remain usable when the panel works on another generator later.
void BuildLoftSequenceControls(QWidget* AFrame, QVBoxLayout* ALayout, TLoftSequenceControls& AControls, int AIndex,
                               const char* ACaption, TZtGroupBoxState AState, const TLoftGeneratorEdit& AEdit) {
  TLoftSequenceControls& G = AControls;
  G.Group = AddLoftPanelGroup(AFrame, ALayout, ACaption, AIndex == 0 ? "ForwardSequenceGroup" : "AftSequenceGroup",
                              AState);
  auto* Grid = LoftPanelGrid(G.Group);
  // Picks the sequence from the generator handed over at the click, so nothing is looked up while
  // the controls are being built.
  auto Sequence = [AIndex](TCNMonohullGenerator& AGenerator) -> TCNMonoHullGeneratorLoftSequence& {
    return AIndex == 0 ? AGenerator.ForwardLoftSequence() : AGenerator.AftLoftSequence();
  };
  // Row counts the grid lines: stage 1 box on 0 and its planes on 1, stage 2 on 2 and 3, stage 3
  // on 4, and the separation box, where there is one, on 5.
  int Row = 0;
  G.Stage1 = new QCheckBox(AIndex == 0 ? "Generate First Stage Loft" : "First Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage1, Row++, 0, 1, 2);
  // All four plane buttons have the same parent, and Qt would treat them as one exclusive set. A
  // button group per stage lets each stage keep its own choice.
  auto* Planes1 = new QButtonGroup(G.Group);
  const char* const Captions1[2] = {"Waterlines", "Buttocks"};
  // Runs parallel to the captions above: waterlines lie in planes of constant Z, buttocks in
  // planes of constant Y. UpdateLoftSequenceControls relies on the same order, testing button 0
  // against lpZ and button 1 against lpY.
  const TCNLoftPlaneType Stage1Planes[2] = {lpZ, lpY};
  for (int I = 0; I < 2; ++I) {
    G.Stage1Planes[I] = new QRadioButton(Captions1[I], G.Group);
    G.Stage1Planes[I]->setStyleSheet("margin-left: 18px");
    Planes1->addButton(G.Stage1Planes[I]);
    Grid->addWidget(G.Stage1Planes[I], Row, I);
    const TCNLoftPlaneType Plane = Stage1Planes[I];
    QObject::connect(G.Stage1Planes[I], &QRadioButton::clicked, AFrame, [AEdit, Sequence, Plane] {
      AEdit([&](TCNMonohullGenerator& Gen) { Sequence(Gen).Stage1().SetPlane(Plane); });
    });
  }
  ++Row;
  G.Stage2 = new QCheckBox(AIndex == 0 ? "Generate Second Stage Loft" : "Second Stage Loft Direction", G.Group);
  Grid->addWidget(G.Stage2, Row++, 0, 1, 2);
  auto* Planes2 = new QButtonGroup(G.Group);
  for (int I = 0; I < 2; ++I) {
    // The captions follow the sequence once the group is filled.
    G.Stage2Planes[I] = new QRadioButton(I == 0 ? "Sections" : "Waterlines", G.Group);
    G.Stage2Planes[I]->setStyleSheet("margin-left: 18px");
    Planes2->addButton(G.Stage2Planes[I]);
    Grid->addWidget(G.Stage2Planes[I], Row, I);
    QObject::connect(G.Stage2Planes[I], &QRadioButton::clicked, AFrame, [AEdit, Sequence, I] {
      AEdit([&](TCNMonohullGenerator& Gen) {
        TCNMonoHullGeneratorLoftSequence& Q = Sequence(Gen);
        // Button 0 is the transverse family. Button 1 means whichever family stage 1 does not use,
        // worked out at the click: with stage 1 on lpZ it sets lpY, otherwise lpZ. This must agree
        // with the caption chosen in UpdateLoftSequenceControls.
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
  // Connects one stage box to the generate flag of the stage with that number; the number is
  // captured by value, so a single helper serves all three boxes.
  auto Flag = [AFrame, AEdit, Sequence](QCheckBox* ABox, int AStage) {
    QObject::connect(ABox, &QCheckBox::clicked, AFrame, [AEdit, Sequence, AStage](bool AChecked) {
      AEdit([&](TCNMonohullGenerator& Gen) {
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
  // For the aft group Separate stays null, so code that uses the pointer has to test it or know
  // that it holds the forward group.
  if (AIndex == 0) {
    G.Separate = new QCheckBox("Separate Forward and Aft Loft Sequences", G.Group);
    G.Separate->setObjectName("SeparateSequences");
    Grid->addWidget(G.Separate, Row++, 0, 1, 2);
  }
}

void UpdateLoftSequenceControls(TLoftSequenceControls& AControls, const TCNMonoHullGeneratorLoftSequence* ASequence,
                                bool AStage1Enabled) {
  TLoftSequenceControls& G = AControls;
  if (ASequence == nullptr) {
    for (QCheckBox* B : {G.Stage1, G.Stage2, G.Stage3}) CNLoftFrameCheck(B, false, false);
    // The plane buttons are only disabled and keep their last choice, because an exclusive pair
    // cannot be emptied by unticking.
    for (QRadioButton* R : {G.Stage1Planes[0], G.Stage1Planes[1], G.Stage2Planes[0], G.Stage2Planes[1]})
      R->setEnabled(false);
    return;
  }
  const TCNMonoHullGeneratorLoftSequence& Q = *ASequence;
  // Each stage depends on the one before it. With stage 1 off and stage 2 stored as on, the second
  // box still shows its tick but is disabled, S2 is false, and the stage 2 planes and the third
  // box are disabled as well.
  const bool S1 = AStage1Enabled && Q.Stage1().GenerateStage();
  const bool S2 = S1 && Q.Stage2().GenerateStage();
  CNLoftFrameCheck(G.Stage1, Q.Stage1().GenerateStage(), AStage1Enabled);
  G.Stage1Planes[0]->setChecked(Q.Stage1().Plane() == lpZ);
  G.Stage1Planes[1]->setChecked(Q.Stage1().Plane() == lpY);
  for (QRadioButton* R : G.Stage1Planes) R->setEnabled(S1);
  CNLoftFrameCheck(G.Stage2, Q.Stage2().GenerateStage(), S1);
  G.Stage2Planes[0]->setText("Stations");
  // Names the family stage 1 leaves over: buttocks on stage 1 give "Waterlines" here, waterlines
  // give "Buttocks". The texts set when the buttons were built last only until the first sequence
  // is shown.
  G.Stage2Planes[1]->setText(Q.Stage1().Plane() == lpY ? "Waterlines" : "Buttocks");
  G.Stage2Planes[0]->setChecked(Q.Stage2().Plane() == lpX);
  // Any plane other than lpX ticks the second button, so one of the pair is always chosen.
  G.Stage2Planes[1]->setChecked(Q.Stage2().Plane() != lpX);
  for (QRadioButton* R : G.Stage2Planes) R->setEnabled(S2);
  CNLoftFrameCheck(G.Stage3, Q.Stage3().GenerateStage(), S2);
}

int TLoftGenerationControls::GenerationRow() const {
  // Qt reports -1 when no cell is current; the upper bound also turns a row beyond the table's end
  // into -1.
  const int Row = GenerationGrid->currentRow();
  return Row >= 0 && Row < GenerationGrid->rowCount() ? Row : -1;
}

// The handlers hold AControls by reference, so it must live as long as the connections to AFrame;
// AHandlers is copied and may be a local of the caller.
void BuildLoftGenerationControls(QWidget* AFrame, QVBoxLayout* ALayout, TLoftGenerationControls& AControls,
                                 const char* AItem, const TLoftGenerationHandlers& AHandlers) {
  TLoftGenerationControls& C = AControls;
  C.GenerationGroup =
      AddLoftPanelGroup(AFrame, ALayout, "Loft Generation Sections", "GenerationGroup", gsCollapsed);
  auto* Grid = LoftPanelGrid(C.GenerationGroup);
  C.GenerationGrid = new QTableWidget(0, 2, C.GenerationGroup);
  C.GenerationGrid->setObjectName("GenerationGrid");
  C.GenerationGrid->setHorizontalHeaderLabels({"Index", "Position%"});
  C.GenerationGrid->verticalHeader()->setVisible(false);
  C.GenerationGrid->horizontalHeader()->setStretchLastSection(true);
  C.GenerationGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  C.GenerationGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  C.GenerationGrid->verticalHeader()->setDefaultSectionSize(20);
  C.GenerationGrid->setMinimumHeight(120);
  // Takes the pointer by reference so that it fills the member directly. The buttons start
  // disabled because the table is still empty and there is no row to act on.
  auto Button = [AFrame, &C](QToolButton*& AButton, const char* AName, QStyle::StandardPixmap AIcon,
                             const QString& ATip) {
    AButton = new QToolButton(C.GenerationGroup);
    AButton->setObjectName(AName);
    AButton->setIcon(AFrame->style()->standardIcon(AIcon));
    AButton->setToolTip(ATip);
    AButton->setEnabled(false);
  };
  const QString Item = QString::fromLatin1(AItem);
  Button(C.InsertBefore, "InsertBefore", QStyle::SP_ArrowUp, QString("Insert a %1 before the selected one").arg(Item));
  Button(C.InsertAfter, "InsertAfter", QStyle::SP_ArrowDown, QString("Insert a %1 after the selected one").arg(Item));
  Button(C.DeleteGeneration, "DeleteGeneration", QStyle::SP_DialogDiscardButton,
         QString("Delete the selected %1").arg(Item));
  auto* Buttons = new QVBoxLayout();
  Buttons->addWidget(C.InsertBefore);
  Buttons->addWidget(C.InsertAfter);
  Buttons->addWidget(C.DeleteGeneration);
  Buttons->addStretch();
  Grid->addWidget(C.GenerationGrid, 0, 0);
  Grid->addLayout(Buttons, 0, 1);
  Grid->setColumnStretch(0, 1);
  // The row is -1 when the table loses its current cell, which disables the three buttons.
  QObject::connect(C.GenerationGrid, &QTableWidget::currentCellChanged, AFrame, [&C](int ARow, int, int, int) {
    const bool DataRow = ARow >= 0 && ARow < C.GenerationGrid->rowCount();
    for (QToolButton* B : {C.InsertBefore, C.InsertAfter, C.DeleteGeneration}) B->setEnabled(DataRow);
  });
  // The signal comes for cells set by the program as well as for typed ones, so Editable has to be
  // asked before the value is passed on. Column 0 holds the index and is ignored.
  QObject::connect(C.GenerationGrid, &QTableWidget::cellChanged, AFrame, [&C, AHandlers](int ARow, int AColumn) {
    if (AColumn != 1 || !AHandlers.Editable()) return;
    bool Ok = false;
    // A decimal comma is accepted: "12,5" is read as 12.5. Text such as "abc" leaves Ok false, and
    // the handler is still called so that the panel can restore the cell.
    const double Value = C.GenerationGrid->item(ARow, 1)->text().replace(',', '.').toDouble(&Ok);
    AHandlers.Set(ARow, Ok, Value);
  });
  // The selected row is read at the click, not when the button was enabled, since a refresh may
  // have changed the table in between.
  QObject::connect(C.InsertBefore, &QToolButton::clicked, AFrame, [&C, AHandlers] {
    if (AHandlers.Editable() && C.GenerationRow() >= 0) AHandlers.Insert(C.GenerationRow(), false);
  });
  QObject::connect(C.InsertAfter, &QToolButton::clicked, AFrame, [&C, AHandlers] {
    if (AHandlers.Editable() && C.GenerationRow() >= 0) AHandlers.Insert(C.GenerationRow(), true);
  });
  QObject::connect(C.DeleteGeneration, &QToolButton::clicked, AFrame, [&C, AHandlers] {
    if (AHandlers.Editable() && C.GenerationRow() >= 0) AHandlers.Delete(C.GenerationRow());
  });
}

void UpdateLoftGenerationControls(TLoftGenerationControls& AControls, const std::vector<double>& AValues,
                                  const QPalette& APalette) {
  TLoftGenerationControls& C = AControls;
  // Saved before the row count changes, because removing rows can move or clear the table's
  // current cell.
  const int Current = C.GenerationGrid->currentRow();
  C.GenerationGrid->setRowCount(static_cast<int>(AValues.size()));
  for (int I = 0; I < static_cast<int>(AValues.size()); ++I) {
    auto* Index = new QTableWidgetItem(QString::number(I + 1));
    // Leaving out the editable flag makes the index read-only while the row can still be selected
    // through it.
    Index->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Index->setBackground(APalette.button());
    C.GenerationGrid->setItem(I, 0, Index);
    // The table owns its items and deletes the one it replaces, so no item pointer may be kept
    // across a refresh. Up to ten significant digits are shown: 50 appears as "50", a third of 100
    // as "33.33333333".
    C.GenerationGrid->setItem(I, 1, new QTableWidgetItem(QString::number(AValues[I], 'g', 10)));
  }
  // The same row number is selected again if it still exists: with index 4 current and four rows
  // left, nothing is selected here.
  if (Current >= 0 && Current < C.GenerationGrid->rowCount()) C.GenerationGrid->setCurrentCell(Current, 1);
  const bool DataRow = C.GenerationRow() >= 0;
  // Set directly as well, because currentCellChanged is not emitted when the current cell stays
  // the same.
  for (QToolButton* B : {C.InsertBefore, C.InsertAfter, C.DeleteGeneration}) B->setEnabled(DataRow);
}

void BuildLoftExtendedViewBoxes(QWidget* AFrame, QWidget* AGroup, QCheckBox* (&ABoxes)[8],
                                const TLoftExtendedViewBoxes& AItems, const std::function<bool()>& AEditable,
                                const std::function<TCNMonohullGeneratorDebugDrawOptions()>& AOptions,
                                const std::function<void(TCNMonohullGeneratorDebugDrawOptions)>& ASetOptions) {
  QGridLayout* Layout = LoftPanelGrid(AGroup);
  for (int I = 0; I < 8; ++I) {
    ABoxes[I] = new QCheckBox(AItems[I].Caption, AGroup);
    ABoxes[I]->setObjectName(QString("Extended%1").arg(I));
    // Fills two columns row by row: box 5 goes to row 2, column 1.
    Layout->addWidget(ABoxes[I], I / 2, I % 2);
    const TCNMonohullGeneratorDebugDrawOption Option = AItems[I].Option;
    QObject::connect(ABoxes[I], &QCheckBox::clicked, AFrame, [AEditable, AOptions, ASetOptions, Option](bool AChecked) {
      if (!AEditable()) return;
      // Starts from the model's options rather than from the boxes, as two boxes may stand for the
      // same option and disagree just after a click. ASetOptions must therefore lead to a refresh.
      TCNMonohullGeneratorDebugDrawOptions Options = AOptions();
      if (AChecked)
        Options.Include(Option);
      else
        Options.Exclude(Option);
      ASetOptions(Options);
    });
  }
}

void UpdateLoftExtendedViewBoxes(QCheckBox* (&ABoxes)[8], const TLoftExtendedViewBoxes& AItems,
                                 TCNMonohullGeneratorDebugDrawOptions AOptions) {
  // Boxes sharing an option get the same answer and so agree again; setChecked does not emit
  // clicked, so no handler runs.
  for (int I = 0; I < 8; ++I) ABoxes[I]->setChecked(AOptions.Contains(AItems[I].Option));
}

} // namespace hulvane
