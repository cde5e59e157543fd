/*
 * Builds the side panel that edits a crossnet loft generation and keeps its controls in step with
 * the entity. The constructor creates the groups from top to bottom and wires their handlers, then
 * UpdateFrame loads the entity's values into them. Changes to curves, stations and loft sequences
 * go through Edit, which records undo, regenerates, redraws and refreshes; the section area
 * targets and generation stations call the entity directly and then refresh. FUpdating is shared
 * by both directions: it is set while the controls are being filled, and handlers that see it
 * leave the entity alone. FEntity may become null during the frame's life, so it is tested before
 * use.
 */
#include "hullgen/monohull/ui/CNLoftGenerationFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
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
constexpr TLoftExtendedViewBoxes LoftGenFrameExtended = {{doVertices, "Vertices"},
                                                         {doEdges, "Edges"},
                                                         {doFaces, "Faces"},
                                                         {doSurfaceTangents, "Edge Tangents"},
                                                         {doWaterlineRefinementSections, "Waterline Refinement Sections"},
                                                         {doTangentRefinementSections, "Edge Tangent Refinement Sections"},
                                                         {doSurfaceTangents, "Tangent Ribbons"},
                                                         {doGeneratedSections, "Loft Generation Sections"}};

} // namespace

TCNLoftGenerationFrame::TCNLoftGenerationFrame(TGeoCNLoftGeneration* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CNLoftGenerationFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(2);
  Header = AddEntityCaptionRow(this, Layout);
  Header->setText("Crossnet Loft Generation");

  NameGroup = AddLoftPanelGroup(this, Layout, "Name and Color", "NameGroup", gsExpanded);
  FillNameColorGroup(NameGroup, NameEdit, ColorPanel, "NameEdit", "ColorPanel");
  // EditedEntity gives null during a refresh, so the name and colour handlers get no entity while
  // UpdateFrame is writing to their controls.
  ConnectNameColorGroup(NameEdit, ColorPanel, [this]() -> TGeometry* { return EditedEntity(); });

  CurvesGroup = AddLoftPanelGroup(this, Layout, "Design Curves", "CurvesGroup", gsExpanded);
  auto* CurvesLayout = LoftPanelGrid(CurvesGroup);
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
    // The selected nodes are gathered before Edit is entered, because Edit calls ModifyUndo
    // straight away. With single selection the vector holds at most one node, though the loop
    // would take several.
    for (int I = CurveList->count() - 1; I >= 0; --I)
      if (CurveList->item(I)->isSelected())
        Curves.push_back(static_cast<TCNNode*>(CurveList->item(I)->data(Qt::UserRole).value<void*>()));
    // Nothing selected: nothing changes and no undo step is recorded.
    if (Curves.empty()) return;
    Edit([&](TCNMonohullGenerator& G) {
      // The list items hold plain node pointers from the last refresh, so each one is looked up in
      // the generator's curves again before removal. A node that has left the set since then is
      // skipped.
      for (TCNNode* Curve : Curves)
        if (Curve != nullptr && G.Curves().Contains(Curve)) G.Curves().Remove(Curve);
    });
  });

  // The index ties three things together: the slot in Stations, the family Intersects returns and
  // the contours UpdateFrame asks for. 0 is sections, 1 waterlines and 2 buttocks in all of them,
  // so a new order has to be applied everywhere.
  BuildStationGroup(0, "Section Lofting Intersections", "SectionStations");
  BuildStationGroup(1, "Waterlines Lofting Intersections", "WaterlineStations");
  BuildStationGroup(2, "Buttocks Lofting Intersections", "ButtockStations");

  ViewGroup = AddLoftPanelGroup(this, Layout, "View Options", "ViewGroup", gsExpanded);
  auto* ViewLayout = LoftPanelGrid(ViewGroup);
  BuildCNLoftViewBoxes(ViewGroup, ViewLayout, *this);
  ConnectCNLoftViewBoxes(this, *this, [this] { return EditedEntity(); }, [this] { UpdateFrame(); });

  ExtendedGroup = AddLoftPanelGroup(this, Layout, "Extended View Options", "ExtendedGroup", gsCollapsed);
  // The reading and writing callbacks use FEntity without a test of their own; the first callback
  // is the condition that must hold before either is called.
  BuildLoftExtendedViewBoxes(
      this, ExtendedGroup, Extended, LoftGenFrameExtended, [this] { return !FUpdating && FEntity != nullptr; },
      [this] { return FEntity->ExtendedViewOptions(); },
      [this](TCNMonohullGeneratorDebugDrawOptions AOptions) { FEntity->SetExtendedViewOptions(AOptions); });

  TargetsGroup = AddLoftPanelGroup(this, Layout, "Section Area Curve", "TargetsGroup", gsExpanded);
  TargetGrid = AddLoftParameterGrid(TargetsGroup, "TargetGrid", 190, 210);
  // A cell edit arrives as a variant and is reduced to one double, since EditSectionAreaTarget
  // takes a number for every kind of row: true becomes 1, false 0, and an integer 7 becomes 7.0.
  // Text that does not parse returns before the entity is touched.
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
    // A rejected value is reported as a message rather than leaving the Qt handler as an
    // exception. UpdateFrame then runs in both cases, so the grid shows what the entity holds and
    // not what was typed.
    try {
      FEntity->EditSectionAreaTarget(AParameter->Name(), Number);
    } catch (const std::exception& E) {
      PlatformServices().ShowMessage(E.what());
    }
    UpdateFrame();
  };

  // Set, Insert and Delete use FEntity unchecked and rely on Editable having returned true first.
  // When the text of a station was not a number, AOk is false: nothing is stored, and the refresh
  // puts the stored value back.
  TLoftGenerationHandlers Generation;
  Generation.Editable = [this] { return !FUpdating && FEntity != nullptr; };
  Generation.Set = [this](int ARow, bool AOk, double AValue) {
    if (AOk) FEntity->SetGenerationSection(ARow, AValue);
    UpdateFrame();
  };
  Generation.Insert = [this](int ARow, bool AAfter) {
    FEntity->InsertGenerationSection(ARow, AAfter);
    UpdateFrame();
  };
  Generation.Delete = [this](int ARow) {
    FEntity->DeleteGenerationSection(ARow);
    UpdateFrame();
  };
  BuildLoftGenerationControls(this, Layout, *this, "station", Generation);
  // Edit is a private member template and cannot be handed over as it is, so this wrapper gives
  // the sequence controls a callable of a fixed type. Both ends share it and are told apart by the
  // index 0 or 1.
  const TLoftGeneratorEdit SequenceEdit = [this](const std::function<void(TCNMonohullGenerator&)>& AChange) {
    Edit(AChange);
  };
  BuildLoftSequenceControls(this, Layout, Sequences[0], 0, "Lofting Sequence", gsCollapsed, SequenceEdit);
  BuildLoftSequenceControls(this, Layout, Sequences[1], 1, "Aft End Lofting Sequence", gsExpanded, SequenceEdit);
  // The flag is not an undo step; the hull regenerates with the ends apart (or together).
  connect(Sequences[0].Separate, &QCheckBox::clicked, this, [this](bool AChecked) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->Generator().SetSeparateLoftSequences(AChecked);
    FEntity->GeometryChange(true);
    FEntity->Redraw();
    UpdateFrame();
  });
  Layout->addStretch();
  // The first fill has to come last, because UpdateFrame writes to controls of every group built
  // above.
  UpdateFrame();
}

// ReleaseObject clears FEntity, so an entity that has already let go of the frame is not called
// here. Otherwise it is told that the frame is gone.
TCNLoftGenerationFrame::~TCNLoftGenerationFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

// Returns a reference into the entity's generator, so changes made through it act on the generator
// itself. FEntity must not be null; any index other than 0 means the aft end.
TCNMonoHullGeneratorLoftSequence& TCNLoftGenerationFrame::Sequence(int AIndex) const {
  return AIndex == 0 ? FEntity->Generator().ForwardLoftSequence() : FEntity->Generator().AftLoftSequence();
}

// Like Sequence, this needs a live FEntity and returns the generator's own list, not a copy. Index
// 2 is handled by the default branch.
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

// The order matters: ModifyUndo runs before AChange so that the undo step keeps the earlier state,
// and UpdateFrame runs last so that the controls show the regenerated result. AChange is called
// before Edit returns, so callers may capture locals by reference. During a refresh, or without an
// entity, nothing happens at all.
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
  // The cast relies on the constructor having installed its QVBoxLayout on this widget before the
  // first station group is built.
  G.Group = AddLoftPanelGroup(this, static_cast<QVBoxLayout*>(layout()), ACaption, AName, gsCollapsed);
  BuildCNLoftStationControls(G.Group, LoftPanelGrid(G.Group), G);
  ConnectCNLoftStationControls(
      this, G, AIndex, [this] { return EditedEntity(); },
      [this](int I, const std::function<void(TCNLoftIntersections&)>& AChange) {
        // Intersects is called inside the change, after Edit has tested FEntity; calling it
        // earlier would dereference a null entity. The generator argument is unused because
        // Intersects fetches it again.
        Edit([&](TCNMonohullGenerator&) { AChange(Intersects(I)); });
      });
}

// Rebuilds the grid from nothing on each refresh. It tests neither FEntity nor FUpdating and
// depends on UpdateFrame, its caller, for both.
void TCNLoftGenerationFrame::UpdateTargets() {
  TargetGrid->BeginUpdate();
  TargetGrid->Clear();
  TZtParameterDataset* Results = TargetGrid->AddDataSet("Results");
  (void)Results;
  for (const TGeoCNLoftGeneration::TSectionAreaTarget& T : FEntity->SectionAreaTargets()) {
    // The name given here is what the edit handler later passes to EditSectionAreaTarget, so it
    // identifies the target as well as labelling the row.
    TZtParameter* P = TargetGrid->AddParameter(T.Name, T.Units, T.Category, T.IsBoolean ? pfBoolean : pfNumeric,
                                               T.Decimals, 0);
    TZtParameterValue* V = TargetGrid->GetValue(TargetGrid->IndexOfParameter(P), 0);
    if (V == nullptr) continue;
    if (T.IsBoolean)
      V->SetValue(TParameterValue{T.Checked});
    else
      V->SetValue(TParameterValue{T.Value});
    // fsBold is a position in the style set, so it is shifted into a bit mask; the row gets bold
    // and no other style.
    if (T.Bold) V->SetFontStyle(static_cast<TFontStyles>(1u << fsBold));
  }
  TargetGrid->EndUpdate();
}

// FUpdating blocks nested refreshes as well as handlers. It is reset only at the end, so an early
// return added in between would leave the panel ignoring edits.
void TCNLoftGenerationFrame::UpdateFrame() {
  if (FEntity == nullptr || FUpdating) return;
  FUpdating = true;
  TCNMonohullGenerator& G = FEntity->Generator();
  // An unchanged name is not written again, which leaves the edit field undisturbed.
  if (NameEdit->text().toStdString() != FEntity->GetName())
    NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());

  const bool Separate = G.SeparateLoftSequences();
  // The aft end's first stage is its own only while the ends are lofted apart.
  UpdateLoftSequenceControls(Sequences[0], &Sequence(0), true);
  Sequences[0].Group->SetCaption(Separate ? "Forward End Lofting Sequence" : "Lofting Sequence");
  Sequences[1].Group->setVisible(Separate);
  UpdateLoftSequenceControls(Sequences[1], &Sequence(1), Separate);

  CurveList->clear();
  for (int I = 0; I < G.Curves().Count(); ++I) {
    auto* Item = new QListWidgetItem(QString::fromStdString(G.Curves().GetReference(I)->Name()), CurveList);
    Item->setData(Qt::UserRole, QVariant::fromValue<void*>(G.Curves().GetNode(I)));
  }
  // Clearing the list dropped the selection, so there is nothing left to remove.
  RemoveButton->setEnabled(false);
  for (int I = 0; I < 3; ++I)
    UpdateCNLoftStationControls(Stations[I], Intersects(I), CNLoftFrameContours(FEntity, I));

  UpdateLoftGenerationControls(*this, G.GenerationSectionIntersects().Values(), palette());
  UpdateTargets();

  UpdateCNLoftViewBoxes(*this, *FEntity);
  // Every box follows the entity, the separate-ends switch included: it is read back with the
  // document, and a box left as last clicked would contradict the groups shown.
  const TCNMonohullGeneratorDebugDrawOptions Options = FEntity->ExtendedViewOptions();
  UpdateLoftExtendedViewBoxes(Extended, LoftGenFrameExtended, Options);
  // setChecked does not emit clicked, the signal this switch is connected to, so a refresh cannot
  // start a regeneration here.
  Sequences[0].Separate->setChecked(Separate);
  FUpdating = false;
}

// An object of another type yields no frame. AOwner must point to a QWidget, as the cast from
// void* is unchecked; as Qt parent it deletes the frame with itself.
void RegisterCNLoftGenerationFrame() {
  RegisterEditFrameFactory("TCNLoftGenerationFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             auto* Entity = dynamic_cast<TGeoCNLoftGeneration*>(&AObject);
                             if (Entity == nullptr) return nullptr;
                             return new TCNLoftGenerationFrame(Entity, static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
