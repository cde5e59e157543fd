/*
 * Builds the side panel that edits one initial sizing entity and keeps it showing the entity's
 * current state. The constructor creates the groups from top to bottom and connects their
 * handlers; a handler passes a single change to the entity and then has the controls filled again
 * from it, so the widgets hold no state of their own. UpdateFrame does that filling with FUpdating
 * set, and handlers that find the flag set, or FEntity null after ReleaseObject, drop the edit.
 * The output level decides which groups are usable, and the registration at the end lets the panel
 * be created for an entity by class name.
 */
#include "hullgen/monohull/ui/CNMonohullInitialSizingFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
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
constexpr TLoftExtendedViewBoxes SizingFrameExtended = {{doVertices, "Vertices"},
                                                        {doEdges, "Edges"},
                                                        {doFaces, "Faces"},
                                                        {doSurfaceTangents, "Edge Tangents"},
                                                        {doWaterlineRefinementSections, "Waterline Refinement Sections"},
                                                        {doTangentRefinementSections, "Edge Tangent Refinement Sections"},
                                                        {doGeneratedSections, "Loft Generation Sections"},
                                                        {doSurfaceTangents, "Tangent Ribbons"}};

} // namespace

// Groups appear in the column in the order they are built here, and UpdateFrame has to stay the
// last call because it dereferences the controls of every group.
TCNMonohullInitialSizingFrame::TCNMonohullInitialSizingFrame(TGeoCNMonohullInitialSizing* AEntity, QWidget* AParent)
    : TZtFrame(AParent), FEntity(AEntity) {
  setObjectName("CNMonohullInitialSizingFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(2);
  Header = AddEntityCaptionRow(this, Layout);
  Header->setText(TGeoCNMonohullInitialSizing::EntityTitle);

  NameGroup = AddLoftPanelGroup(this, Layout, "Name and Color", "NameGroup", gsExpanded);
  FillNameColorGroup(NameGroup, NameEdit, ColorPanel, "NameEdit", "ColorPanel");
  // The entity is asked for at the moment of the edit, not captured now, so a release or a running
  // refresh yields null.
  ConnectNameColorGroup(NameEdit, ColorPanel, [this]() -> TGeometry* { return EditedEntity(); });

  OptionsGroup = AddLoftPanelGroup(this, Layout, "Generation Options", "OptionsGroup", gsExpanded);
  auto* OptionsLayout = LoftPanelGrid(OptionsGroup);
  const char* const LevelCaptions[3] = {"Basic Dimensions", "Feature Geometry", "Generate Hull Form"};
  auto* LevelButtons = new QButtonGroup(OptionsGroup);
  // The button's index is cast straight to the output level and compared with it again in
  // UpdateFrame, so the captions must stay in the order of the enumeration's values: the third
  // button passes 2.
  for (int I = 0; I < 3; ++I) {
    Levels[I] = new QRadioButton(LevelCaptions[I], OptionsGroup);
    Levels[I]->setObjectName(QString("Level%1").arg(I));
    LevelButtons->addButton(Levels[I]);
    OptionsLayout->addWidget(Levels[I], I, 0);
    // Qt emits clicked for the user's action but not for setChecked, so filling the panel does not
    // come back through these handlers.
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
      // The whole set is read, one member changed and the set written back, which keeps the other
      // end as it was. With both ends on, unticking the aft box hands over a set holding only
      // eoForeEnd.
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

  ParametersGroup = AddLoftPanelGroup(this, Layout, "Form Parameters", "ParametersGroup", gsExpanded);
  ParameterGrid = AddLoftParameterGrid(ParametersGroup, "ParameterGrid", 185, 360);
  // Only the values are refreshed after an edit, through UpdateParameters; UpdateFrame would clear
  // the grid and add its parameters anew, taking away the rows the user is working in.
  ParameterGrid->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                          TZtParameterValue*, const TParameterValue& Value) {
    if (FUpdating || FEntity == nullptr || AParameter == nullptr) return;
    // The grid names its rows by caption; the node's parameters answer to either.
    FEntity->SetSizingParameter(AParameter->Name(), Value);
    // The other values may have moved with it; refreshed once the grid has finished its edit.
    QTimer::singleShot(0, this, [this] { UpdateParameters(); });
  };

  ExtendedGroup = AddLoftPanelGroup(this, Layout, "Extended View Options", "ExtendedGroup", gsCollapsed);
  // The two boxes of one option agree again once the panel is refreshed.
  BuildLoftExtendedViewBoxes(
      this, ExtendedGroup, Extended, SizingFrameExtended, [this] { return !FUpdating && FEntity != nullptr; },
      [this] { return FEntity->ExtendedViewOptions(); },
      [this](TCNMonohullGeneratorDebugDrawOptions AOptions) {
        // Refreshing at once also brings the second doSurfaceTangents box into line with the one
        // just clicked.
        FEntity->SetExtendedViewOptions(AOptions);
        UpdateFrame();
      });

  ViewGroup = AddLoftPanelGroup(this, Layout, "View Options", "ViewGroup", gsCollapsed);
  auto* ViewLayout = LoftPanelGrid(ViewGroup);
  ViewMirrored = new QCheckBox("View Mirrored", ViewGroup);
  ViewMirrored->setObjectName("ViewMirrored");
  ViewLayout->addWidget(ViewMirrored, 0, 0);
  connect(ViewMirrored, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetMirrored(AChecked);
    UpdateFrame();
  });

  TLoftGenerationHandlers Generation;
  Generation.Editable = [this] { return !FUpdating && FEntity != nullptr; };
  // Text that is not a number changes nothing in the entity, yet the refresh still runs and puts
  // the stored value back in the cell. The refresh replaces the table's items, hence the delay,
  // and having this as the timer's context drops the call if the panel is destroyed first.
  Generation.Set = [this](int ARow, bool AOk, double AValue) {
    if (AOk) FEntity->SetGenerationSection(ARow, AValue);
    // After the table has finished with the edited item.
    QTimer::singleShot(0, this, [this] { UpdateFrame(); });
  };
  // No guard is needed in this handler or the next: the button code asks Editable and checks for a
  // selected row before calling either.
  Generation.Insert = [this](int ARow, bool AAfter) {
    FEntity->InsertGenerationSection(ARow, AAfter);
    UpdateFrame();
  };
  Generation.Delete = [this](int ARow) {
    FEntity->DeleteGenerationSection(ARow);
    UpdateFrame();
  };
  // The panel itself is passed as the set of controls, since it derives from
  // TLoftGenerationControls. The handlers connected inside keep a reference to it, and their
  // connections end with the panel.
  BuildLoftGenerationControls(this, Layout, *this, "section", Generation);
  // The group index is also the family index given to EditStations, StationList and
  // CNLoftFrameContours, so 0, 1 and 2 must go on meaning sections, waterlines and buttocks.
  BuildStationGroup(0, "Section Lofting Intersections", "SectionStations");
  BuildStationGroup(1, "Waterlines Lofting Intersections", "WaterlineStations");
  BuildStationGroup(2, "Buttocks Lofting Intersections", "ButtockStations");
  // One edit step serves both sequence groups and the separation box: guard, change inside
  // EditGenerator, refresh. It is copied into each handler, so the local variable may go out of
  // scope.
  const TLoftGeneratorEdit SequenceEdit = [this](const std::function<void(TCNMonohullGenerator&)>& AChange) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->EditGenerator(AChange);
    UpdateFrame();
  };
  BuildLoftSequenceControls(this, Layout, Sequences[0], 0, "Lofting Sequence", gsCollapsed, SequenceEdit);
  BuildLoftSequenceControls(this, Layout, Sequences[1], 1, "Aft End Lofting Sequence", gsCollapsed, SequenceEdit);
  // Only the group built with index 0 has this box; for the aft group the pointer stays null and
  // must not be connected.
  connect(Sequences[0].Separate, &QCheckBox::clicked, this, [SequenceEdit](bool AChecked) {
    SequenceEdit([&](TCNMonohullGenerator& Gen) { Gen.SetSeparateLoftSequences(AChecked); });
  });
  Layout->addStretch();
  UpdateFrame();
}

// When the entity goes first, ReleaseObject has already cleared FEntity and there is nobody to
// notify; when the panel goes first, the entity is told so.
TCNMonohullInitialSizingFrame::~TCNMonohullInitialSizingFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Answers null while the controls are being filled, so that writing the name or a station into its
// control is not taken for an edit by the user.
TGeometry* TCNMonohullInitialSizingFrame::EditedEntity() const { return FUpdating ? nullptr : FEntity; }

// Casts the panel's own layout to a vertical box, so it may run only after the constructor has
// installed that layout. The controls are created before they are connected, as the connecting
// step works on the pointers stored in the group.
void TCNMonohullInitialSizingFrame::BuildStationGroup(int AIndex, const char* ACaption, const char* AName) {
  TStationGroup& G = Stations[AIndex];
  G.Group = AddLoftPanelGroup(this, static_cast<QVBoxLayout*>(layout()), ACaption, AName, gsCollapsed);
  BuildCNLoftStationControls(G.Group, LoftPanelGrid(G.Group), G);
  ConnectCNLoftStationControls(
      this, G, AIndex, [this] { return EditedEntity(); },
      [this](int I, const std::function<void(TCNLoftIntersections&)>& AChange) {
        if (FUpdating || FEntity == nullptr) return;
        FEntity->EditStations(I, AChange);
        UpdateFrame();
      });
}

// Falling below the hull form level closes the groups, but reaching it again only enables them;
// they stay collapsed until the user opens them.
void TCNMonohullInitialSizingFrame::ShowHullFormGroups(bool AHullForm) {
  std::vector<TZtGroupBox*> Groups = {GenerationGroup, ExtendedGroup, Stations[0].Group, Stations[1].Group,
                                      Stations[2].Group, ViewGroup, Sequences[0].Group, Sequences[1].Group};
  for (TZtGroupBox* G : Groups) {
    if (!AHullForm) G->SetState(gsCollapsed);
    G->setEnabled(AHullForm);
  }
}

// Leaves at once when a fill is already running, so a control that calls back into the panel
// cannot start a second one. FUpdating covers the whole body and is cleared as the last step.
void TCNMonohullInitialSizingFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TCNMonohullInitialSizing& Node = FEntity->Sizing();
  // Runs before anything is read from the node, because the level, parameters, stations and
  // sections shown below are all taken from it.
  Node.Update();
  const TCNMonohullInitialSizingOutput Level = Node.Options().Output();
  // The edit is written only when its text differs, so a refresh after some unrelated change
  // leaves it alone.
  if (NameEdit->text().toStdString() != FEntity->GetName())
    NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());

  ParameterGrid->BeginUpdate();
  ParameterGrid->Clear();
  ParameterGrid->AddDataSet("Design");
  ParameterGrid->AddParameters(Node.Parameters(), "Design");
  ParameterGrid->EndUpdate();
  // An exclusive button cannot be unticked directly, only by ticking another. Going from level 0
  // to 2, the call for button 0 has no effect and the call for button 2 then clears it.
  for (int I = 0; I < 3; ++I) Levels[I]->setChecked(Level == I);

  const TCNMonoHullFormCurvesEndOptions Ends = Node.Options().EndOptions();
  // The three boxes follow the stored options only at soOutlineGeometry. At soHullForm they show
  // ticked and locked, at any other level unticked and locked; the stored options are not written,
  // so they show again on return to the outline level.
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
  UpdateLoftExtendedViewBoxes(Extended, SizingFrameExtended, Options);

  // Below the hull form level no generator is asked for, and a null one is accepted here too: both
  // sequence groups are then cleared and disabled.
  TCNMonohullGenerator* Generator = Level == soHullForm ? Node.FormGenerator() : nullptr;
  auto SequenceOf = [Generator](bool AAft) -> const TCNMonoHullGeneratorLoftSequence* {
    if (Generator == nullptr) return nullptr;
    return AAft ? &Generator->AftLoftSequence() : &Generator->ForwardLoftSequence();
  };
  UpdateLoftSequenceControls(Sequences[0], SequenceOf(false), true);
  // With a single sequence the first group stands for the whole hull and the second is hidden;
  // with separate sequences the first is renamed for the forward end and the second appears.
  const bool Separate = Generator != nullptr && Generator->SeparateLoftSequences();
  if (Sequences[0].Separate != nullptr) CNLoftFrameCheck(Sequences[0].Separate, Separate, Generator != nullptr);
  Sequences[0].Group->SetCaption(Separate ? "Forward End Lofting Sequence" : "Lofting Sequence");
  Sequences[1].Group->setVisible(Separate);
  UpdateLoftSequenceControls(Sequences[1], Separate ? SequenceOf(true) : nullptr, true);

  for (int I = 0; I < 3; ++I) {
    // The stations are copied into a temporary list of the type the station controls take; edits
    // go back through EditStations, not through this copy.
    TCNLoftIntersections List;
    for (double V : Node.StationList(I)) List.Add(V);
    UpdateCNLoftStationControls(Stations[I], List, CNLoftFrameContours(FEntity, I));
  }
  // Filling this table emits cellChanged for the cells it sets, so FUpdating must still be set
  // here or each value would be written back as an edit.
  UpdateLoftGenerationControls(*this, Node.GenerationSections(), palette());
  FUpdating = false;
}

// Relies on the rows UpdateFrame added under the same "Design" name, so the two strings must
// match. The flag keeps OnEditParameter quiet meanwhile.
void TCNMonohullInitialSizingFrame::UpdateParameters() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  ParameterGrid->UpdateParameters(FEntity->Sizing().Parameters(), "Design");
  ParameterGrid->update();
  FUpdating = false;
}

void RegisterCNMonohullInitialSizingFrame() {
  // An object of another class gets no panel. AOwner arrives as an untyped pointer and is cast
  // back without a check, so it must have been passed as a QWidget pointer; as the Qt parent it
  // then owns the panel.
  RegisterEditFrameFactory("TCNMonohullInitialSizingFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             auto* Entity = dynamic_cast<TGeoCNMonohullInitialSizing*>(&AObject);
                             if (Entity == nullptr) return nullptr;
                             return new TCNMonohullInitialSizingFrame(Entity, static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
