// The idle update of the main window's actions and the setting toggles of the snapping,
// highlighting and elastic actions.
#include <algorithm>
#include <string>
#include <string_view>

#include "app/ActionTable.h"
#include "app/HulvaneSettings.h"

namespace hulvane {

namespace {

// Compares whole names, case included, so an action renamed in the table silently drops out of any
// rule that lists its old name.
bool NamedIn(std::string_view AName, std::initializer_list<std::string_view> ANames) {
  return std::find(ANames.begin(), ANames.end(), AName) != ANames.end();
}

// An unset Test function answers false, so the actions that rest on a named test stay disabled
// until the document supplies one.
bool DocumentTestHolds(const TActionDocument& ADocument, std::string_view ATest) {
  return ADocument.Test && ADocument.Test(ATest);
}

// The enabled state the rules give; false in Touched when no rule names the action.
bool EnabledByRule(const TActionInfo& A, const TActionDocument* D, const THulvaneSettings* S, bool& Touched) {
  // Set first so that every early return below counts as a rule's answer; only falling through to
  // the end clears it. The first matching rule wins, so the order of the tests matters.
  Touched = true;
  const std::string_view N = A.Name;
  const bool Doc = D != nullptr;
  // Doc is checked before D is dereferenced, here and in the rules below, since D is null when no
  // document window is open.
  if (NamedIn(N, {"SaveAction", "SaveIncrementalAction"})) return Doc && D->Modified;
  if (NamedIn(N, {"PrintAction", "PrintPreviewAction", "PerspectiveAction", "HydrostaticsAction",
                  "ImageEditorAction"}))
    return Doc;
  if (N == "PrintToScaleAction") return Doc && D->CanPrintToScale;
  if (N == "UndoAction") return Doc && D->CanUndo;
  if (N == "RedoAction") return Doc && D->CanRedo;
  // These two are enabled even without a document window.
  if (NamedIn(N, {"CopyAction", "PasteAction"})) return true;
  if (NamedIn(N, {"DeleteAction", "ZoomSelectionAction", "SelectInvertAction", "HideSelectedObjectsAction",
                  "CreateBoxFromSelectedAction"}))
    return Doc && D->Selected > 0;
  if (N == "CreateOutlineDimensionsFromSelectedAction") return Doc && D->Selected == 1;
  if (NamedIn(N, {"ZoomInAction", "ZoomOutAction", "ZoomAllAction", "ZoomPreviousAction", "ZoomAction",
                  "ZoomWindowAction", "PanAction", "RotateViewAction", "SelectEditAction", "ViewSectionsActions",
                  "ViewWaterlinesActions", "ViewButtocksActions", "ShowObjectAction", "RenderObjectAction",
                  "HideObjectAction", "SelectAllAction", "SelectNoneAction"}))
    return Doc;
  if (NamedIn(N, {"TranslateAction", "ScaleAction", "RotateAction", "MirrorAction"})) return Doc && D->CanTransform;
  // Either of the two tests is enough, and the second is asked only when the first answers false.
  if (N == "HullFormTransformationAction")
    return Doc && (DocumentTestHolds(*D, "HullTransformationsEnabled") ||
                   DocumentTestHolds(*D, "CNHullSurfaceTransformationEnabled"));
  // Analyses and creations with a named test of their own.
  if (!A.Test.empty() && (A.Kind == akCommand || A.Kind == akDocument)) return Doc && DocumentTestHolds(*D, A.Test);
  if (NamedIn(N, {"CreateLoftedMeshAction", "EditContoursAction", "EntityExtentsAction", "AreaCentreAction",
                  "VolumesCentresAction", "ExportWindowsMetafileAction", "ExportWindowsBitmapAction",
                  "CopyToWindowsClipboardAction", "CreateBoxAction", "MinibarPropertiesAction", "IsherwoodAction",
                  "WeightEstimateAction"}))
    return Doc;
  // Has to come after the rule for named tests: a command or document action of this category with
  // a test of its own has already returned, and would otherwise be enabled by any open document.
  // The three names excluded here fall through, so without such a test their enabled state is left
  // alone.
  if (A.Category == "Create" &&
      !NamedIn(N, {"CreateLeastSquaresCNCurveFitAction", "CreateDamageCaseAction", "EditSpaceArrangementAction"}))
    return Doc;
  // The project option enables all the snap actions together; whether one particular kind is on
  // shows in its Checked state instead.
  if (A.Kind == akSnap) return S != nullptr && S->ProjectOptions.Contains(poObjectSnap);
  if (A.Kind == akHighlight) return S != nullptr && S->ProjectOptions.Contains(poHighlight);
  // The caller ignores the returned value when Touched is false, so this false does not disable
  // the action.
  Touched = false;
  return false;
}

} // namespace

// Each element takes its values from the member defaults of TActionState.
TActionStates InitialActionStates() { return TActionStates(ActionTable().size()); }

std::string UpdateActions(const TActionEnvironment& AEnvironment, TActionStates& AStates) {
  const std::vector<TActionInfo>& Table = ActionTable();
  AStates.resize(Table.size());
  const TActionDocument* D = AEnvironment.Document;
  const THulvaneSettings* S = AEnvironment.Settings;
  for (size_t I = 0; I < Table.size(); ++I) {
    const TActionInfo& A = Table[I];
    TActionState& State = AStates[I];
    if (std::find(HiddenActions().begin(), HiddenActions().end(), A.Name) != HiddenActions().end())
      State.Visible = false;
    bool Touched = false;
    const bool Enabled = EnabledByRule(A, D, S, Touched);
    if (Touched) State.Enabled = Enabled;
    // A function supplied by the environment replaces the registration check altogether, so the
    // update can run without any registrations.
    const bool Available = AEnvironment.Available ? AEnvironment.Available(A) : ActionAvailable(A);
    // Applied after the rule so that a missing need overrides it: undo with CanUndo true still
    // ends up disabled if its need is not provided.
    if (!Available) State.Enabled = false;

    switch (A.Kind) {
    case akMode:
      // The mode for rotating comes from the settings, so this action needs both a document and
      // settings to be checked. The other modes do not depend on it, which is why imNone can be
      // passed for it below.
      if (A.Name == "RotateViewAction")
        State.Checked = D != nullptr && S != nullptr && D->Mode == S->RotationMode;
      else
        State.Checked = D != nullptr && D->Mode == InteractionModeOfAction(A, imNone);
      break;
    case akSnap:
      // For the two paired actions only the kind from the table is looked at, not its network
      // partner.
      State.Checked = S != nullptr && S->SnapOptions.Contains(SnapKindOfAction(A));
      break;
    case akHighlight:
      State.Checked = S != nullptr && S->HighlightGroups.Contains(HighlightGroupOfAction(A));
      break;
    case akElastic:
      State.Checked = AEnvironment.Elastic == ElasticModeOfAction(A);
      break;
    // Apart from the two actions named here, the remaining kinds keep whatever Checked value they
    // had.
    default:
      if (A.Name == "StatusBarAction") State.Checked = AEnvironment.StatusBarVisible;
      else if (A.Name == "PerspectiveAction") State.Checked = D != nullptr && D->Perspective;
      break;
    }
  }
  return D != nullptr && D->Modified ? "Modified" : "";
}

// Worked out afresh from the environment at each call; the stored action states are neither read
// nor changed.
bool MenuActionEnabled(const TActionInfo& AAction, const TActionEnvironment& AEnvironment) {
  const TActionDocument* D = AEnvironment.Document;
  const bool Available = AEnvironment.Available ? AEnvironment.Available(AAction) : ActionAvailable(AAction);
  if (!Available || D == nullptr) return false;
  // Only export actions have their test asked here. An import action needs just an open document
  // and its need provided.
  if (AAction.Kind == akExport && !AAction.Test.empty()) return DocumentTestHolds(*D, AAction.Test);
  return true;
}

// The Target text must match exactly, including case: "stMidPoint" is the table's spelling
// although the enumerator is stMidpoint. A Target that matches nothing yields stPoint.
TGeometrySnapType SnapKindOfAction(const TActionInfo& AAction) {
  static const std::pair<std::string_view, TGeometrySnapType> Kinds[] = {
      {"stPoint", stPoint},           {"stCentre", stCentre},
      {"stMidPoint", stMidpoint},     {"stCurve", stCurve},
      {"stSurfaceEdge", stSurfaceEdge}, {"stSurfaceList", stSurfaceList},
      {"stPolylineList", stPolylineList}, {"stPolygonList", stPolygonList},
      {"stImage", stImage},           {"stCloudPoint", stCloudPoint},
      {"stProjectSnapPoints", stProjectSnapPoints}};
  for (const auto& [Name, Kind] : Kinds)
    if (Name == AAction.Target) return Kind;
  return stPoint;
}

void ToggleSnapAction(THulvaneSettings& ASettings, const TActionInfo& AAction) {
  const TGeometrySnapType Kind = SnapKindOfAction(AAction);
  // The network's own kinds go with the two general ones.
  const bool Paired = Kind == stPoint || Kind == stCurve;
  // Holds a meaningful value only when Paired is true; for every other kind it comes out as
  // stCrossnetCurve and must not be used.
  const TGeometrySnapType Partner = Kind == stPoint ? stCrossnetPoint : stCrossnetCurve;
  // The general kind alone decides the direction for both, so a pair that was out of step is
  // brought back together: with stCurve on and stCrossnetCurve off, one toggle leaves both off and
  // the next turns both on.
  if (ASettings.SnapOptions.Contains(Kind)) {
    ASettings.SnapOptions.Exclude(Kind);
    if (Paired) ASettings.SnapOptions.Exclude(Partner);
  } else {
    ASettings.SnapOptions.Include(Kind);
    if (Paired) ASettings.SnapOptions.Include(Partner);
  }
  ASettings.Save();
}

TGeometryHighlightGroup HighlightGroupOfAction(const TActionInfo& AAction) {
  static const std::pair<std::string_view, TGeometryHighlightGroup> Groups[] = {
      {"hgPolyline", hgPolyline},         {"hgCurve", hgCurve},           {"hgBSplineCurve", hgBSplineCurve},
      {"hgCrossnetCurve", hgCrossnetCurve}, {"hgSurface", hgSurface},     {"hgMesh", hgMesh},
      {"hgBSplineSurface", hgBSplineSurface}, {"hgPolylineList", hgPolylineList}, {"hgPolygons", hgPolygons}};
  for (const auto& [Name, Group] : Groups)
    if (Name == AAction.Target) return Group;
  // Unlike the snap lookup, an unmatched Target gives a value that stands for no group, which
  // ToggleHighlightAction relies on to recognise it.
  return hgNone;
}

void ToggleHighlightAction(THulvaneSettings& ASettings, const TActionInfo& AAction) {
  const TGeometryHighlightGroup Group = HighlightGroupOfAction(AAction);
  // Leaves before anything is changed, so the settings are not saved either.
  if (Group == hgNone) return;
  if (ASettings.HighlightGroups.Contains(Group)) ASettings.HighlightGroups.Exclude(Group);
  else ASettings.HighlightGroups.Include(Group);
  ASettings.Save();
}

// Any Target other than the two tested gives emOff, so the action for switching the mode off needs
// no test of its own.
TCNElasticMode ElasticModeOfAction(const TActionInfo& AAction) {
  if (AAction.Target == "emOnCurves") return emOnCurves;
  if (AAction.Target == "emOnChange") return emOnChange;
  return emOff;
}

// ARotationMode is returned only for the Target "Rotate"; callers asking about other actions may
// pass any value.
TInteractionMode InteractionModeOfAction(const TActionInfo& AAction, TInteractionMode ARotationMode) {
  if (AAction.Target == "ZoomReal") return imZoom;
  if (AAction.Target == "ZoomWindow") return imZoomWindow;
  if (AAction.Target == "Pan") return imPan;
  if (AAction.Target == "Select") return imUser;
  if (AAction.Target == "Rotate") return ARotationMode;
  return imNone;
}

} // namespace hulvane
