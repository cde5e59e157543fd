/*
 * Checks the program's action table and the rules that enable, tick and hide its entries. A test
 * builds a TActionEnvironment from an optional document, the settings and a question about
 * available subsystems, runs UpdateActions over States, and reads the outcome back by action name.
 * Import and export items are asked through MenuActionEnabled instead, at the moment their menu
 * would open. States lives through a whole test, so an entry that an update passes over still
 * shows its earlier value. Registered needs are shared by the whole program, which is why the
 * fixture clears them around each test.
 */
#include "app/ActionTable.h"
#include "app/HulvaneSettings.h"

#include "AppFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace hulvane::testing {
namespace {

class ActionTableTest : public TAppFolderTest {
protected:
  void SetUp() override {
    // The base goes first because it creates the folder that PathOf points into.
    TAppFolderTest::SetUp();
    // Registrations outlive a test, so the set starts empty whichever test ran before.
    ClearActionNeeds();
    Scope = std::make_unique<THulvaneSettingsScope>(PathOf("actions.settings"));
    // Both options are on, since snapping actions are disabled without poObjectSnap and
    // highlighting actions without poHighlight.
    Settings().ProjectOptions = TProjectOptions{poObjectSnap, poHighlight};
    States = InitialActionStates();
  }
  void TearDown() override {
    // The scope ends while its folder still exists. The base then deletes the folder and puts back
    // the program-wide values last, after anything the scope has done to them.
    Scope.reset();
    ClearActionNeeds();
    TAppFolderTest::TearDown();
  }
  THulvaneSettings& Settings() { return Scope->Settings(); }
  // Every need provided: what the rules alone decide.
  TActionEnvironment Environment(const TActionDocument* ADocument) {
    // The environment points at the document and at the scope's settings, so a later change to
    // either is seen by the next update without building a new one.
    TActionEnvironment E;
    E.Document = ADocument;
    E.Settings = &Settings();
    E.Available = [](const TActionInfo&) { return true; };
    return E;
  }
  // States runs parallel to the action table, so the index found by name picks the entry. An
  // unknown name gives a negative index: the expectation records the failure with the name, and
  // entry 0 stands in so that at() does not throw and hide that message. An ASSERT cannot be used
  // here because the method returns a value.
  const TActionState& State(std::string_view AName) {
    const int Index = ActionIndex(AName);
    EXPECT_GE(Index, 0) << AName;
    return States.at(static_cast<size_t>(Index < 0 ? 0 : Index));
  }
  // Reads the file anew on each call, so it shows what has reached the disk and not what the
  // settings hold in memory. A file that cannot be opened gives an empty text.
  std::string SettingsFileText() {
    std::ifstream In(PathOf("actions.settings"));
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

  std::unique_ptr<THulvaneSettingsScope> Scope;
  TActionStates States;
};

TEST_F(ActionTableTest, NamesAreUniqueAndEveryMenuItemIsAnAction) {
  std::set<std::string_view> Names;
  // A set refuses a duplicate and returns false in second, so the repeated name itself is
  // reported.
  for (const TActionInfo& A : ActionTable()) EXPECT_TRUE(Names.insert(A.Name).second) << A.Name;
  for (const auto* Menu : {&ImportMenuItems(), &ExportMenuItems()})
    for (std::string_view Item : *Menu)
      if (!Item.empty()) {
        // Empty items are passed over as they name no action, but any in the list still count
        // towards the sizes below.
        EXPECT_NE(FindAction(Item), nullptr) << Item;
      }
  // These totals are fixed on purpose: adding or removing an action or menu item of these groups
  // means changing the number here too.
  EXPECT_EQ(ImportMenuItems().size(), 30u);
  EXPECT_EQ(ExportMenuItems().size(), 23u);
  EXPECT_EQ(ActionsOfKind(akSnap).size(), 11u);
  EXPECT_EQ(ActionsOfKind(akHighlight).size(), 9u);
  EXPECT_EQ(HiddenActions().size(), 8u);
  EXPECT_EQ(FindAction("ExportWolfsonLFHAction")->MenuCaption, "Wolfson Unit Offsets LFH...");
}

TEST_F(ActionTableTest, ShortcutsAndCommandTextsStandAsGiven) {
  struct TCase {
    std::string_view Name, Shortcut;
  };
  // Naming TCase in the first entry gives the list its element type, so the others can be plain
  // braces.
  for (const TCase& C : {TCase{"OpenFileAction", "Ctrl+O"}, {"RedoAction", "Shift+Ctrl+Z"}, {"DeleteAction", "Del"},
                         {"SelectNoneAction", "Ctrl+N"}, {"ViewSectionsActions", "Alt+S"}, {"ToggleSnappingAction", "F3"},
                         {"PropertiesAction", "F10"}, {"SelectionDockerAction", "F11"},
                         {"ShowUndoInformationAction", "Shift+Ctrl+U"}})
    EXPECT_EQ(FindAction(C.Name)->Shortcut, C.Shortcut) << C.Name;
  // Zooming after the command: the two generated hulls and the imports but the AQWA ones.
  const TActionInfo* Generator = FindAction("CreateLoftGeneratorAction");
  EXPECT_EQ(Generator->Caption, "Hull Shape Generator");
  EXPECT_EQ(Generator->Command, "cmdCreateTGeoCNLoftGeneration");
  EXPECT_FALSE(Generator->ZoomAll);
  const TActionInfo* Caldrin = FindAction("CreateCaldrinAction");
  EXPECT_EQ(Caldrin->Caption, "Caldrin");
  EXPECT_EQ(Caldrin->Command, "cmdCreateTGeoCaldrin");
  EXPECT_TRUE(Caldrin->ZoomAll);
  EXPECT_TRUE(FindAction("ImportAutoCADAction")->ZoomAll);
  EXPECT_FALSE(FindAction("ImportAQWALinAction")->ZoomAll);
  // ZoomAll belongs to the single action and not to its menu: among the imports as among the
  // exports, one checked here has it and another does not.
  EXPECT_TRUE(FindAction("ExportWolfsonLFHAction")->ZoomAll);
  EXPECT_FALSE(FindAction("ExportAutoCADDXFAction")->ZoomAll);
}

TEST_F(ActionTableTest, WithoutADocumentOnlyCopyAndPasteOfTheDocumentActionsStayEnabled) {
  EXPECT_EQ(UpdateActions(Environment(nullptr), States), "");
  // Going through the whole table by category, prefix and kind means that a new creation, zoom or
  // view action is held to the same rule without being listed here.
  for (const TActionInfo& A : ActionTable()) {
    // The least-squares fit keeps its state; the two hidden ones never show.
    const bool Creation = A.Category == "Create" && A.Name != "CreateDamageCaseAction" &&
                          A.Name != "EditSpaceArrangementAction";
    const bool ZoomOrView = A.Name.starts_with("Zoom") || A.Name.starts_with("View") || A.Kind == akMode;
    const bool Transform = A.Name == "TranslateAction" || A.Name == "ScaleAction" || A.Name == "RotateAction" ||
                           A.Name == "MirrorAction";
    // An action exempted by name is only left out of the check. Nothing is claimed about its
    // state.
    if ((Creation && A.Name != "CreateLeastSquaresCNCurveFitAction") || Transform ||
        (ZoomOrView && A.Name != "ViewForeEndAction" && A.Name != "ViewAftEndAction")) {
      EXPECT_FALSE(State(A.Name).Enabled) << A.Name;
    }
  }
  EXPECT_TRUE(State("CopyAction").Enabled);
  EXPECT_TRUE(State("PasteAction").Enabled);
  EXPECT_FALSE(State("SaveAction").Enabled);
  EXPECT_FALSE(State("PerspectiveAction").Checked);
}

TEST_F(ActionTableTest, TheSelectionCountDecidesTheSelectionActions) {
  TActionDocument Document;
  const std::string_view BySelection[] = {"ZoomSelectionAction", "SelectInvertAction", "HideSelectedObjectsAction",
                                          "DeleteAction", "CreateBoxFromSelectedAction"};
  struct TCase {
    int Selected;
    bool SelectionActions, Outline;
  };
  // None, one and several are the three cases the rules tell apart. The general actions need at
  // least one object, the outline action exactly one: at 2, DeleteAction stays enabled while the
  // outline action goes off again.
  for (const TCase& C : {TCase{0, false, false}, {1, true, true}, {2, true, false}}) {
    Document.Selected = C.Selected;
    UpdateActions(Environment(&Document), States);
    for (std::string_view Name : BySelection) EXPECT_EQ(State(Name).Enabled, C.SelectionActions) << Name << C.Selected;
    EXPECT_EQ(State("CreateOutlineDimensionsFromSelectedAction").Enabled, C.Outline) << C.Selected;
    // The caption is table data and stays the same at each count.
    EXPECT_EQ(FindAction("CreateOutlineDimensionsFromSelectedAction")->Caption, "Outline Dimensions from Selected");
  }
  EXPECT_EQ(FindAction("DeleteAction")->Caption, "&Delete");
  EXPECT_EQ(FindAction("CreateBoxFromSelectedAction")->Caption, "Box from Selected");
}

TEST_F(ActionTableTest, DocumentStateAndNamedTestsDecideTheirActions) {
  TActionDocument Document;
  // A document with its default values is enough for zooming and creating. Saving, undoing and
  // transforming wait for their own flags, and the last three for a named test.
  UpdateActions(Environment(&Document), States);
  EXPECT_TRUE(State("ZoomAllAction").Enabled);
  EXPECT_TRUE(State("CreateArcAction").Enabled);
  EXPECT_FALSE(State("SaveAction").Enabled);
  EXPECT_FALSE(State("UndoAction").Enabled);
  EXPECT_FALSE(State("TranslateAction").Enabled);
  EXPECT_FALSE(State("SectionAreaCurvesAction").Enabled);
  EXPECT_FALSE(State("HullFormTransformationAction").Enabled);
  EXPECT_FALSE(State("CreateTableOfOffsetsAction").Enabled);
  Document.Modified = Document.CanUndo = Document.CanTransform = Document.Perspective = true;
  // The document answers yes to just these three test names, which are not action names. Any other
  // question gets no, so CrossCurvesAction stays disabled below.
  Document.Test = [](std::string_view ATest) {
    return ATest == "SectionAreaCurvesEnabled" || ATest == "CNHullSurfaceTransformationEnabled" ||
           ATest == "GenerateTableOfOffsetsEnabled";
  };
  // The returned text is "Modified" for this document, where the call without a document returned
  // an empty one.
  EXPECT_EQ(UpdateActions(Environment(&Document), States), "Modified");
  for (std::string_view Name : {"SaveAction", "SaveIncrementalAction", "UndoAction", "TranslateAction",
                                "SectionAreaCurvesAction", "HullFormTransformationAction", "CreateTableOfOffsetsAction"})
    EXPECT_TRUE(State(Name).Enabled) << Name;
  // CanUndo says nothing about redoing, so this one must not follow it.
  EXPECT_FALSE(State("RedoAction").Enabled);
  EXPECT_FALSE(State("CrossCurvesAction").Enabled);
  EXPECT_TRUE(State("PerspectiveAction").Checked);
}

TEST_F(ActionTableTest, ModeActionsAreCheckedByTheViewsMode) {
  // RotateViewAction is expected to be checked for imRotateWorld below, so the setting is fixed to
  // that mode and not left to its default.
  Settings().RotationMode = imRotateWorld;
  TActionDocument Document;
  struct TCase {
    TInteractionMode Mode;
    std::string_view Checked;
  };
  for (const TCase& C : {TCase{imZoom, "ZoomAction"}, {imZoomWindow, "ZoomWindowAction"}, {imPan, "PanAction"},
                         {imUser, "SelectEditAction"}, {imRotateWorld, "RotateViewAction"}}) {
    Document.Mode = C.Mode;
    UpdateActions(Environment(&Document), States);
    // Comparing the whole kind shows that the expected action is checked and also that the one
    // from the previous pass has been cleared.
    for (std::string_view Name : ActionsOfKind(akMode)) EXPECT_EQ(State(Name).Checked, Name == C.Checked) << Name;
  }
  // The last pass left RotateViewAction checked in States, so this update has to clear it.
  UpdateActions(Environment(nullptr), States);
  for (std::string_view Name : ActionsOfKind(akMode)) EXPECT_FALSE(State(Name).Checked) << Name;
}

TEST_F(ActionTableTest, SnapToPointsIsWrittenAndCheckedAtTheNextIdle) {
  // Starting from an empty set makes the first toggle a switching on.
  Settings().SnapOptions = TGeometrySnapOptions{};
  const TActionInfo& Points = *FindAction("PointSnapAction");
  EXPECT_EQ(Points.Caption, "Snap to Points");
  ToggleSnapAction(Settings(), Points);
  EXPECT_TRUE(Settings().SnapOptions.Contains(stPoint));
  EXPECT_TRUE(Settings().SnapOptions.Contains(stCrossnetPoint));
  // The toggle itself has written the settings file; nothing in this test saves it separately.
  EXPECT_NE(SettingsFileText().find("stPoint"), std::string::npos);
  // The check mark changes only with an update. It comes from the settings, so no document is
  // needed.
  UpdateActions(Environment(nullptr), States);
  EXPECT_TRUE(State("PointSnapAction").Checked);
  EXPECT_FALSE(State("CurveSnapAction").Checked);
  // Off again: both kinds of the pair leave.
  ToggleSnapAction(Settings(), Points);
  EXPECT_TRUE(Settings().SnapOptions.Empty());
  UpdateActions(Environment(nullptr), States);
  EXPECT_FALSE(State("PointSnapAction").Checked);
}

TEST_F(ActionTableTest, CurveSnappingTestsTheGeneralKindAndMovesBothOfThePair) {
  // Only the network's kind set: the action reads as off and switching it on adds both.
  Settings().SnapOptions = TGeometrySnapOptions{stCrossnetCurve};
  UpdateActions(Environment(nullptr), States);
  EXPECT_FALSE(State("CurveSnapAction").Checked);
  // Only stCurve decides the direction. From {stCrossnetCurve} it is absent, so the toggle adds it
  // and the set holds both; the next toggle finds it and removes both, including the kind that was
  // there at the start.
  ToggleSnapAction(Settings(), *FindAction("CurveSnapAction"));
  EXPECT_TRUE(Settings().SnapOptions.Contains(stCurve));
  EXPECT_TRUE(Settings().SnapOptions.Contains(stCrossnetCurve));
  ToggleSnapAction(Settings(), *FindAction("CurveSnapAction"));
  EXPECT_TRUE(Settings().SnapOptions.Empty());
  // A single kind moves alone.
  ToggleSnapAction(Settings(), *FindAction("SnapCircleArcCentreAction"));
  // The set was empty before this toggle, so equality shows that stCentre came without a partner.
  EXPECT_EQ(Settings().SnapOptions, TGeometrySnapOptions{stCentre});
}

TEST_F(ActionTableTest, ObjectSnappingOffDisablesTheSnappingActionsButKeepsTheirChecks) {
  Settings().SnapOptions = TGeometrySnapOptions{stPoint, stCrossnetPoint, stImage};
  // Leaving out poObjectSnap is what turns snapping off; the snap options themselves stay set.
  Settings().ProjectOptions = TProjectOptions{poHighlight};
  UpdateActions(Environment(nullptr), States);
  for (std::string_view Name : ActionsOfKind(akSnap)) EXPECT_FALSE(State(Name).Enabled) << Name;
  EXPECT_TRUE(State("PointSnapAction").Checked);
  EXPECT_TRUE(State("ImageSnapAction").Checked);
  EXPECT_FALSE(State("CloudPointSnapAction").Checked);
  for (std::string_view Name : ActionsOfKind(akHighlight)) EXPECT_TRUE(State(Name).Enabled) << Name;
  // With the options swapped the two groups change places, so each follows its own option.
  Settings().ProjectOptions = TProjectOptions{poObjectSnap};
  UpdateActions(Environment(nullptr), States);
  for (std::string_view Name : ActionsOfKind(akSnap)) EXPECT_TRUE(State(Name).Enabled) << Name;
  for (std::string_view Name : ActionsOfKind(akHighlight)) EXPECT_FALSE(State(Name).Enabled) << Name;
}

TEST_F(ActionTableTest, HighlightingAndElasticActionsFollowTheirSettings) {
  Settings().HighlightGroups = TGeometryHighlightGroups{};
  ToggleHighlightAction(Settings(), *FindAction("PolylineListHighlightAction"));
  EXPECT_EQ(Settings().HighlightGroups, TGeometryHighlightGroups{hgPolylineList});
  EXPECT_NE(SettingsFileText().find("hgPolylineList"), std::string::npos);
  TActionEnvironment E = Environment(nullptr);
  // The elastic mode and the status bar reach the update through the environment, while the
  // highlight groups come from the settings.
  E.Elastic = emOnCurves;
  E.StatusBarVisible = false;
  UpdateActions(E, States);
  EXPECT_TRUE(State("PolylineListHighlightAction").Checked);
  EXPECT_FALSE(State("PolylineHighlightAction").Checked);
  EXPECT_TRUE(State("ElasticCurvesAction").Checked);
  EXPECT_FALSE(State("ElasticOffAction").Checked);
  EXPECT_FALSE(State("ElasticControlPointsAction").Checked);
  EXPECT_FALSE(State("StatusBarAction").Checked);
}

TEST_F(ActionTableTest, TheEightHiddenActionsNeverShow) {
  TActionDocument Document;
  const TActionDocument* Documents[] = {nullptr, &Document};
  for (const TActionDocument* D : Documents) {
    // Everything is made visible first, so the update must itself hide the eight and cannot pass
    // on what the initial states or the previous round left.
    for (TActionState& S : States) S.Visible = true;
    UpdateActions(Environment(D), States);
    for (const TActionInfo& A : ActionTable()) {
      const bool Hidden = std::find(HiddenActions().begin(), HiddenActions().end(), A.Name) != HiddenActions().end();
      EXPECT_EQ(State(A.Name).Visible, !Hidden) << A.Name;
    }
  }
}

TEST_F(ActionTableTest, AnActionWhoseSubsystemIsMissingStaysDisabledUntilItRegisters) {
  TActionDocument Document;
  TActionEnvironment E = Environment(&Document);
  E.Available = nullptr; // the registrations decide
  UpdateActions(E, States);
  EXPECT_FALSE(State("CreateArcAction").Enabled);
  EXPECT_FALSE(State("HydrostaticsAction").Enabled);
  // Zooming and selecting work with nothing registered, so a missing subsystem does not hold them
  // back.
  EXPECT_TRUE(State("ZoomAllAction").Enabled);
  EXPECT_TRUE(State("SelectArcAction").Enabled);
  EXPECT_FALSE(MenuActionEnabled(*FindAction("ImportAutoCADAction"), E));
  // Every action that needs something says what.
  EXPECT_EQ(FindAction("CreateArcAction")->Needs, "cmdCreateTGeoArc");
  EXPECT_EQ(FindAction("HydrostaticsAction")->Needs, "HydrostaticsFloatForm");
  // A need is matched by its text, so what a subsystem registers must equal the Needs of its
  // actions.
  ProvideActionNeed("cmdCreateTGeoArc");
  ProvideActionNeed("HydrostaticsFloatForm");
  ProvideActionNeed("Objects.ImportDXF");
  // The same environment serves again, because registrations are looked up at each update.
  UpdateActions(E, States);
  EXPECT_TRUE(State("CreateArcAction").Enabled);
  EXPECT_TRUE(State("HydrostaticsAction").Enabled);
  EXPECT_TRUE(MenuActionEnabled(*FindAction("ImportAutoCADAction"), E));
}

TEST_F(ActionTableTest, ImportAndExportMenusAreEnabledWhenTheyOpen) {
  TActionDocument Document;
  Document.Test = [](std::string_view ATest) { return ATest == "CanExportNapaSurface"; };
  EXPECT_FALSE(MenuActionEnabled(*FindAction("ImportIGESAction"), Environment(nullptr)));
  EXPECT_TRUE(MenuActionEnabled(*FindAction("ImportIGESAction"), Environment(&Document)));
  EXPECT_TRUE(MenuActionEnabled(*FindAction("ExportIGESAction"), Environment(&Document)));
  EXPECT_TRUE(MenuActionEnabled(*FindAction("ExportNapaAction"), Environment(&Document)));
  // Both exports are asked of the same document: Napa passes because its test is answered yes,
  // Britfair is refused, and IGES above needs no such answer.
  EXPECT_FALSE(MenuActionEnabled(*FindAction("ExportBritfairAction"), Environment(&Document)));
  // The idle update leaves the menus' own actions alone, except the two picture exports.
  States[static_cast<size_t>(ActionIndex("ImportIGESAction"))].Enabled = false;
  // MenuActionEnabled has just said yes to ImportIGESAction for this document, so the false set by
  // hand would turn true if the update touched it.
  UpdateActions(Environment(&Document), States);
  EXPECT_FALSE(State("ImportIGESAction").Enabled);
  EXPECT_TRUE(State("ExportWindowsBitmapAction").Enabled);
}

} // namespace
} // namespace hulvane::testing
