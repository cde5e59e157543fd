/*
 * Acts on a document passed in by the caller: simple commands work on its selection directly,
 * while the hull and selection transformations are reached by name through the document
 * registries. The Register functions must therefore have run before HullTransformations can find a
 * test or a factory. The enabling tests walk the entities and match class names along the parent
 * chain. The closing functions fill the minibar's action sets and look one up by name.
 */
#include "app/DocumentOperations.h"

#include "analysis/ZtHydroResults.h"
#include "app/ActionTable.h"
#include "app/DocumentRoutines.h"
#include "controls/ZtActionSets.h"
#include "foundation/PlatformServices.h"
#include "model/Geometry.h"
#include "model/document/GeometryInterface.h"
#include "model/transforms/GeoMirrorGeometry.h"
#include "model/transforms/GeoMoveGeometry.h"
#include "model/transforms/GeoRotateGeometry.h"
#include "model/transforms/GeoScaleGeometry.h"
#include "transform/crossnet/GeoCFTTransformation.h"
#include "transform/GeoHullTransformation.h"
#include "view3d/contracts/EditorInterface.h"

namespace hulvane {

namespace {

constexpr uint16_t DeleteKey = 46;

// Walks from the class itself up through Parent, so a descendant matches its ancestor's name: a
// class whose parent is TGeoSurface answers true for "TGeoSurface". The walk ends with false at
// the root's null parent.
bool ClassNamed(const TClassDescriptor& AClass, const std::string& AName) {
  for (const TClassDescriptor* C = &AClass; C != nullptr; C = C->Parent)
    if (AName == C->Name) return true;
  return false;
}

bool IsSurfaceEntity(const TGeometry& AEntity) {
  return ClassNamed(AEntity.ClassType(), "TGeoSurface") || ClassNamed(AEntity.ClassType(), "TGeoDraggableSurface");
}

} // namespace

bool ClipboardTargetQualifies(bool AIsViewOrWindow, const std::string& AComponentName) {
  return AIsViewOrWindow || AComponentName == "SelectionTreeView1" || AComponentName == "SelectionListView1";
}

void DeleteSelection(TGeometryInterface& ADocument) {
  if (TGeometry* Edited = ADocument.EditObject()) {
    uint16_t Key = DeleteKey;
    Edited->KeyDown(Key, TShiftState{});
    // Without this return the key would go to the edited entity and the selection would be deleted
    // as well.
    return;
  }
  ADocument.ClearSelection();
}

void ToggleEditing(TGeometryInterface& ADocument) {
  // A running operation keeps the editing state as it is, even when exactly one entity is
  // selected.
  if (ADocument.NumSelected() != 1 || ADocument.OperationEditor() != nullptr) return;
  TGeometry* Entity = ADocument.SelectObject();
  if (Entity != nullptr) Entity->SetEditing(!Entity->Editing());
}

void ShowEntities(TGeometryInterface& ADocument) {
  if (ADocument.NumSelected() > 0) ADocument.ShowSelected();
  else ADocument.ShowAll();
}

void RenderEntities(TGeometryInterface& ADocument) {
  if (ADocument.NumSelected() > 0) ADocument.RenderSelected();
  else ADocument.RenderAll();
}

void HideEntities(TGeometryInterface& ADocument) {
  if (ADocument.NumSelected() > 0) ADocument.HideSelected();
  else ADocument.HideAll();
}

bool CanTransform(const TGeometryInterface& ADocument) {
  int Selected = 0;
  for (int I = 0; I < ADocument.Count(); ++I) {
    const TGeometry* Entity = ADocument.GetObject(I);
    if (!Entity->Selected()) continue;
    // Unselected entities were skipped above, so they cannot veto. One selected entity without
    // gsTransform settles the answer at once: with three selected and only the second lacking it,
    // the third is never looked at.
    if (!Entity->Style().Contains(gsTransform)) return false;
    ++Selected;
  }
  // The count is what turns an empty selection into false; the loop alone finds nothing to object
  // to in it.
  return Selected > 0;
}

TGeometryFrameObject* HullTransformations(TGeometryInterface& ADocument) {
  // Asked first, so a selection that both hull tests accept gets the Crossnet operation. A test
  // that was never registered answers false, which leads on to the section-based choice.
  if (DocumentTest(CrossnetHullTransformationTest, ADocument))
    return CreateDocumentOperation(CrossnetHullTransformationName, ADocument);
  if (!DocumentTest(HullTransformationTest, ADocument)) return nullptr;
  // Reached only after the general hull test has passed, so the message box below appears for a
  // hull that lacks just its midship section, not for an unsuitable selection, which returns
  // nullptr silently. An unregistered midship test also ends in the message.
  if (DocumentTest(HullMidshipTest, ADocument)) return CreateDocumentOperation(HullTransformationName, ADocument);
  MessageDlg(NoMidshipMessage, mtInformation, TMsgDlgButtons{mbOK}, mrOk);
  return nullptr;
}

void RegisterCrossnetHullTransformation() {
  RegisterDocumentTest(CrossnetHullTransformationTest,
                       [](TGeometryInterface& D) { return TGeoCFTTransformation::IsTransformable(D); });
  RegisterDocumentOperation(CrossnetHullTransformationName, [](TGeometryInterface& D) -> TGeometryFrameObject* {
    return CreateOperation<TGeoCFTTransformation>(&D);
  });
}

void RegisterSectionHullTransformation() {
  RegisterDocumentTest(HullTransformationTest,
                       [](TGeometryInterface& D) { return TGeoHullTransformation::IsTransformable(D); });
  RegisterDocumentTest(HullMidshipTest, [](TGeometryInterface& D) { return TGeoHullTransformation::ValidPMB(D); });
  RegisterDocumentOperation(HullTransformationName, [](TGeometryInterface& D) -> TGeometryFrameObject* {
    return CreateOperation<TGeoHullTransformation>(&D);
  });
  // Hooks refers to the shared hooks object, so the assignments outlast this call, and calling
  // again simply replaces them.
  THullTransformationAnalysisHooks& Hooks = HullTransformationAnalysisHooks();
  Hooks.ListHydrostatics = [](const THydrostaticsSummary& S, const std::string& Name, TZtParameterGridModel& Grid) {
    FillHydroParameterGrid(S, Name, Grid, 0);
  };
  Hooks.PlotSectionArea = [](const TSectionsSummary& S, const std::string& Name, TColor Color, TZtGraphModel& Graph) {
    PlotSectionAreaCurve(S, Name, Color, Graph);
  };
}

namespace {

// The operation class is fixed by the template argument and the name by the parameter; the
// document arrives only when the factory is called, so nothing is bound to a document at
// registration.
template <class TOperation> void RegisterSelectionTransform(const std::string& AName) {
  RegisterDocumentOperation(AName, [](TGeometryInterface& D) -> TGeometryFrameObject* {
    return CreateOperation<TOperation>(&D);
  });
  ProvideActionNeed(AName);
}

} // namespace

bool IsSelectionTransform(std::string_view AName) {
  // These names must stay the same as those in RegisterSelectionTransforms; a transformation added
  // there is not recognised here until its name is added too.
  return AName == "MoveTransform" || AName == "ScaleTransform" || AName == "RotateTransform" ||
         AName == "MirrorTransform";
}

void RegisterSelectionTransforms() {
  RegisterSelectionTransform<TGeoMoveGeometry>("MoveTransform");
  RegisterSelectionTransform<TGeoScaleGeometry>("ScaleTransform");
  RegisterSelectionTransform<TGeoRotateGeometry>("RotateTransform");
  RegisterSelectionTransform<TGeoMirrorGeometry>("MirrorTransform");
}

// Looks at every entity whether selected or not and stops at the first match; an empty document
// gives false.
bool HoldsEntityOfClass(const TGeometryInterface& ADocument, const std::string& AClassName) {
  for (int I = 0; I < ADocument.Count(); ++I)
    if (ClassNamed(ADocument.GetObject(I)->ClassType(), AClassName)) return true;
  return false;
}

bool CreateCloudPointSectionEnabled(const TGeometryInterface& ADocument) {
  return HoldsEntityOfClass(ADocument, "TGeoCloudPoints");
}

bool CreateCloudPointVisualisationEnabled(const TGeometryInterface& ADocument) {
  return HoldsEntityOfClass(ADocument, "TGeoCloudPoints");
}

bool CreateCloudPointSurfaceComparisonEnabled(const TGeometryInterface& ADocument) {
  if (!HoldsEntityOfClass(ADocument, "TGeoCloudPoints")) return false;
  // The surface may stand anywhere in the list: a surface at index 0 and a cloud at index 3 pass,
  // since each is searched for separately.
  for (int I = 0; I < ADocument.Count(); ++I)
    if (IsSurfaceEntity(*ADocument.GetObject(I))) return true;
  return false;
}

bool CreateCloudPointsFromSurfaceEnabled(const TGeometryInterface& ADocument) {
  // With none or several selected the entity stays nullptr and the answer is false.
  const TGeometry* Entity = ADocument.NumSelected() == 1 ? ADocument.SelectObject() : nullptr;
  return Entity != nullptr && IsSurfaceEntity(*Entity);
}

void DefaultMinibarSetup(TZtMinibarActionSet& ASets) {
  // Emptying the sets first lets the setup run again without adding both defaults a second time.
  ASets.ActionSets().Clear();
  auto AddAction = [&ASets](TZtActionSet& ASet, const char* AName) {
    // A name the collection does not know yields nullptr and is passed over, so the set is just
    // shorter.
    if (IZtListedAction* Action = ASets.Actions().GetActionByName(AName)) ASet.Add(static_cast<IZtPlatformAction*>(Action));
  };
  TZtActionSet* Selection = ASets.ActionSets().Add("DefaultMinibarSelection");
  AddAction(*Selection, "SelectEditAction");
  Selection->AddGroupBreak();
  for (const char* Name : {"ZoomAction", "PanAction", "RotateViewAction"}) AddAction(*Selection, Name);
  TZtActionSet* Editing = ASets.ActionSets().Add("DefaultMinibarEditing");
  for (const char* Name : {"ZoomAction", "PanAction", "RotateViewAction"}) AddAction(*Editing, Name);
}

TZtActionSet* ContextActionSet(const TZtMinibarActionSet& ASets, bool AEditing, const std::string& AEditSet,
                               const std::string& ASelectionSet) {
  return ASets.ActionSets().GetActionSetByName(AEditing ? AEditSet : ASelectionSet);
}

} // namespace hulvane
