/*
 * Checks decisions of the main window that depend only on the values passed in: status panel texts
 * and greying, mode toggles, reuse of a window, filtering of dropped files, and titles. No window
 * is opened, and the status document is a small struct filled in place. The toggle functions
 * change the option set handed to them, so their test is one chain in which each step starts from
 * the result of the step before.
 */
#include "app/ShellRules.h"

#include <gtest/gtest.h>

namespace hulvane::testing {
namespace {

TEST(StatusPanels, WithoutADocumentPanelsOneAndTwoAreEmptyAndTheModesGreyed) {
  // The first flag, grid snap, 3D editing and the elastic mode are all on, so their panels can be
  // grey only because the document is null.
  const TStatusPanels Panels = StatusPanelStates(nullptr, true, TProjectOptions{poGridSnap, po3DEditing}, emOnCurves);
  EXPECT_EQ(Panels[spModified].Text, "");
  EXPECT_EQ(Panels[spMouse].Text, "");
  EXPECT_EQ(Panels[spHint].Text, "");
  const char* Texts[] = {"GRID", "GRIDSNAP", "OSNAP", "3DEDIT", "HIGHLIGHT", "CN-ELASTIC"};
  // The six mode panels are numbered without gaps from spGrid to spElastic, so I - spGrid runs
  // from 0 to 5 through the texts. A panel put between them needs a text at the same place.
  for (int I = spGrid; I <= spElastic; ++I) {
    EXPECT_EQ(Panels[I].Text, Texts[I - spGrid]);
    EXPECT_TRUE(Panels[I].Greyed) << I;
  }
}

TEST(StatusPanels, ADocumentsPanelsFollowTheOptions) {
  TStatusDocument Document{true, TMVector{1, -2.5, 1000}};
  TStatusPanels Panels = StatusPanelStates(&Document, false, TProjectOptions{poGridSnap}, emOff);
  EXPECT_EQ(Panels[spModified].Text, "Modified");
  // Each number has three decimals and fills seven places after a blank. 1000.000 needs eight, so
  // the text grows instead of the number being cut.
  EXPECT_EQ(Panels[spMouse].Text, " X:   1.000, Y:  -2.500, Z: 1000.000 ");
  EXPECT_TRUE(Panels[spGrid].Greyed);
  // Grid snapping counts only with 3D editing.
  EXPECT_TRUE(Panels[spGridSnap].Greyed);
  EXPECT_TRUE(Panels[sp3DEdit].Greyed);
  EXPECT_TRUE(Panels[spElastic].Greyed);
  Panels = StatusPanelStates(&Document, true, TProjectOptions{poGridSnap, poObjectSnap, po3DEditing, poHighlight},
                             emOnChange);
  for (int I = spGrid; I <= spElastic; ++I) EXPECT_FALSE(Panels[I].Greyed) << I;
  Document.Modified = false;
  EXPECT_EQ(StatusPanelStates(&Document, true, {}, emOff)[spModified].Text, "");
}

TEST(StatusPanels, DoubleClicksToggleTheModes) {
  TProjectOptions Options;
  // Turning grid snap on brings 3D editing with it, because snapping counts only then. Turning it
  // off again leaves 3D editing on, which is why the later steps still carry po3DEditing.
  ToggleGridSnap(Options);
  EXPECT_EQ(Options, (TProjectOptions{poGridSnap, po3DEditing}));
  ToggleGridSnap(Options);
  EXPECT_EQ(Options, (TProjectOptions{po3DEditing}));
  ToggleObjectSnap(Options);
  EXPECT_EQ(Options, (TProjectOptions{poObjectSnap, po3DEditing}));
  ToggleObjectSnap(Options);
  EXPECT_EQ(Options, (TProjectOptions{po3DEditing}));
  ToggleHighlight(Options);
  EXPECT_TRUE(Options.Contains(poHighlight));
  ToggleHighlight(Options);
  EXPECT_FALSE(Options.Contains(poHighlight));
  // 3D editing is the only option left at this point, so switching it off must leave the set
  // empty.
  Toggle3DEditing(Options);
  EXPECT_TRUE(Options.Empty());
  // The elastic panel: emOnChange goes off, off goes to emOnCurves.
  EXPECT_EQ(NextElasticMode(emOnChange), emOff);
  // From here the double clicks swap between emOff and emOnCurves; emOnChange is left but not
  // entered again.
  EXPECT_EQ(NextElasticMode(emOff), emOnCurves);
  EXPECT_EQ(NextElasticMode(emOnCurves), emOff);
  EXPECT_EQ(StatusPanelWidths()[spMouse], 260);
}

TEST(WindowReuse, OnlyTheUntouchedOnlyDocumentWindowTakesAFile) {
  // This is the accepted call. Each refusal below differs from it in one argument, so any one of
  // them is enough to refuse.
  EXPECT_TRUE(ReuseDocumentWindow(1, true, 0, false));
  EXPECT_FALSE(ReuseDocumentWindow(1, true, 1, false));
  EXPECT_FALSE(ReuseDocumentWindow(1, true, 0, true));
  EXPECT_FALSE(ReuseDocumentWindow(1, false, 0, false));
  EXPECT_FALSE(ReuseDocumentWindow(2, true, 0, false));
  EXPECT_FALSE(ReuseDocumentWindow(0, false, 0, false));
}

TEST(WindowReuse, OnlyDroppedDocumentsOpenInOrder) {
  // The ending must be .geo in either case of letters. C.GEO passes, geo has no dot, and d.geo.txt
  // ends in something else.
  EXPECT_EQ(DroppedDocuments({"/a/a.geo", "b.txt", "C.GEO", "geo", "d.geo.txt"}),
            (std::vector<std::string>{"/a/a.geo", "C.GEO"}));
}

TEST(WindowReuse, TheModeActionThatIsOnGivesTheViewsMode) {
  EXPECT_EQ(ModeOfCheckedAction({}, imRotateWorld), imNone);
  EXPECT_EQ(ModeOfCheckedAction({.Pan = true}, imRotateWorld), imPan);
  EXPECT_EQ(ModeOfCheckedAction({.RotateView = true}, imRotateView), imRotateView);
  EXPECT_EQ(ModeOfCheckedAction({.SelectEdit = true}, imRotateWorld), imUser);
  // Several actions may be on at once, and ZoomWindow is then taken ahead of Zoom and Pan.
  EXPECT_EQ(ModeOfCheckedAction({.ZoomWindow = true, .Zoom = true, .Pan = true}, imRotateWorld), imZoomWindow);
}

TEST(PrintTitles, TheFileNameWithoutItsFolder) {
  EXPECT_EQ(PrintTitle("/home/ships/Hull 7.geo"), "Hulvane - Hull 7.geo");
  EXPECT_EQ(PrintTitle("untitled.geo"), "Hulvane - untitled.geo");
  EXPECT_EQ(ToolWindowNames().size(), 17u);
}

} // namespace
} // namespace hulvane::testing

#include "app/AboutTexts.h"

namespace hulvane::testing {
namespace {

TEST(AboutWindowTexts, ComeFromTheVersionValuesAndMissingOnesKeepTheWindowsText) {
  const TAboutTexts Program = ProgramAboutTexts();
  EXPECT_EQ(Program.Caption, "About Hulvane");
  EXPECT_EQ(Program.Product, "Hulvane");
  // rfind from position 0 can match only at the start, so this tests the beginning of the version
  // and leaves the rest open.
  EXPECT_EQ(Program.Version.rfind("10.4", 0), 0u);
  const TAboutTexts Design = DesignAboutTexts();
  const TAboutTexts Partial =
      AboutTexts(true, [](int Key) { return Key == 6 ? std::string("Hulvane") : std::string(); });
  EXPECT_EQ(Partial.Version, Design.Version);
  EXPECT_EQ(Partial.Copyright, Design.Copyright);
  // With false and no lookup, the product text stays as designed and no name follows "About ".
  const TAboutTexts None = AboutTexts(false, {});
  EXPECT_EQ(None.Caption, "About ");
  EXPECT_EQ(None.Product, Design.Product);
}

} // namespace
} // namespace hulvane::testing
