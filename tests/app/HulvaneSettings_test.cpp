/*
 * Checks how THulvaneSettings loads, saves and defaults its values, using files in the fixture's
 * folder. The constructor reads the file and Save writes it, so a round trip is tested by building
 * a second object on the same path, and the stored keys by opening the file through
 * TApplicationSettings. Water density, units, elastic mode and the three contour colours are
 * reached outside the object as program-wide state, which a test must change between saving and
 * loading if it is to prove that they were read. Colour schemes change values in memory, with
 * their own file format for the drawing colours. The last test covers the scope that publishes the
 * settings and the geometry clipboard.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/HulvaneSettings.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/TestSupport.h"
#include "model/GeometryList.h"
#include "model/GeometrySetTexts.h"

#include "app/AppFixtures.h"

namespace {

using namespace hulvane;

// One stored setting. SettingsXml puts all three texts into attributes as they are, so they must
// not contain quotes, ampersands or angle brackets.
struct TSettingLine {
  std::string Group, Name, Value;
};

// A settings file as the store writes it, one group per line's group in order of appearance.
std::string SettingsXml(const std::vector<TSettingLine>& Lines) {
  std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<ApplicationSettings>\r\n";
  // Name of the group now open, with empty meaning none, so group names must not be empty.
  std::string Open;
  for (const auto& L : Lines) {
    // A new element starts whenever the group differs from that of the line before. Lines of
    // groups A, A, B give two elements, but A, B, A would give three, so lines of one group belong
    // together.
    if (L.Group != Open) {
      if (!Open.empty()) Text += "  </Group>\r\n";
      Text += "  <Group Name=\"" + L.Group + "\">\r\n";
      Open = L.Group;
    }
    Text += "    <Setting Name=\"" + L.Name + "\" Value=\"" + L.Value + "\"/>\r\n";
  }
  // Closes the last group; with no lines at all no group was opened and the root stays empty.
  if (!Open.empty()) Text += "  </Group>\r\n";
  return Text + "</ApplicationSettings>\r\n";
}

class HulvaneSettingsTest : public hulvane::testing::TAppFolderTest {
protected:
  std::string SettingsFile() const { return PathOf("hulvane.settings"); }
};

} // namespace

TEST_F(HulvaneSettingsTest, WithoutAFileTheDefaultsHold) {
  THulvaneSettings S(SettingsFile());
  // These four values come from free functions, not from S: building the settings object has to
  // leave them at their defaults too.
  EXPECT_DOUBLE_EQ(WaterDensity(), 1025.0);
  EXPECT_EQ(ElasticMode(), emOnCurves);
  EXPECT_EQ(DesignUnits(), duMetres);
  EXPECT_EQ(DesignMassUnits(), duTonnes);
  EXPECT_TRUE(S.UseVertexBufferObjects());
  EXPECT_EQ(SnapOptionsToText(S.SnapOptions), "[stPoint, stCurve, stImage, stCloudPoint]");
  for (TGeometrySnapType Kind : {stPoint, stCurve, stImage, stCloudPoint}) EXPECT_TRUE(S.SnapOptions.Contains(Kind));
  // Without a file the network kinds stay out. They join when a store is read, as the next test
  // shows, so a missing file and an empty one give different sets.
  EXPECT_FALSE(S.SnapOptions.Contains(stCrossnetPoint));
  EXPECT_FALSE(S.SnapOptions.Contains(stCrossnetCurve));
  EXPECT_EQ(ProjectOptionsToText(S.ProjectOptions), "[poObjectSnap, po3DEditing]");
  // Compared as a whole set, so an extra group would fail as well as a missing one.
  EXPECT_EQ(S.HighlightGroups, (TGeometryHighlightGroups{hgPolyline, hgCurve, hgBSplineCurve}));

  const std::pair<TColor, TColor> Colors[] = {
      {S.BackColor, 0x000000},      {S.DrawColor, 0xFFFFFF},       {S.SelectColor, 0x00FFFF},
      {S.NonEditColor, 0x808080},   {S.StartColor, 0xFF0000},      {S.ControlPolygonColor, 0xFFFFFF},
      {S.OpeningNormalVectorColor, 0x0000FF}, {S.SnapIconColor, 0x00FFFF}, {S.AxisIconColor, 0xFFFFFF},
      {S.EditIconColor, 0xFF00FF},  {S.MajorGridColor, 0x3E3E3E},  {S.MinorGridColor, 0x1F1F1F},
      {S.MacroBackColor, 0xFFFFFF}, {S.SurfaceAnalysisOptions.IsophoteBand1Color, 0xFFFFFF},
      {S.SurfaceAnalysisOptions.IsophoteBand2Color, 0xFF0000}};
  for (const auto& [Actual, Expected] : Colors) EXPECT_EQ(Actual, Expected);
  EXPECT_EQ(S.MajorGridFrequency, 10);
  EXPECT_EQ(S.SurfaceAnalysisOptions.CurvatureColorModel, acmHSL);
  EXPECT_EQ(S.SurfaceAnalysisOptions.CurvatureBands, 32);
  EXPECT_EQ(S.SurfaceAnalysisOptions.IsophoteColorModel, acmFourColor);
  EXPECT_EQ(S.SurfaceAnalysisOptions.IsophoteBands, 32);
  EXPECT_TRUE(S.CurvatureOptions.ConnectingLine);
  EXPECT_EQ(S.SurfaceRealisationQuality, sdoContoursHigh);
  EXPECT_EQ(S.MacroFont.Name, "Courier New");
  EXPECT_EQ(S.MacroFont.Size, 12);
  EXPECT_EQ(FontStyleToInteger(S.MacroFont.Style), 1);
  EXPECT_EQ(S.MacroFont.Color, clBlack);
  EXPECT_EQ(S.AxisLocation, aiModelOrigin);
  EXPECT_EQ(S.AdaptiveDegradationOption, adWhenRequired);
  EXPECT_EQ(S.AdaptiveDegradationInterval, 200);
  EXPECT_FALSE(S.AutoSaveEnabled);
  EXPECT_TRUE(S.GridEnabled);
  EXPECT_EQ(S.AutoSaveInterval, 10);
  EXPECT_DOUBLE_EQ(S.KeyNudge, 0.01);
  EXPECT_DOUBLE_EQ(S.GridSize, 1.0);
  EXPECT_TRUE(S.CorrectNVIDIABackBufferProblem);
  EXPECT_TRUE(S.InitiallyOpenProject);
  EXPECT_EQ(S.RotationMode, imRotateView);
  EXPECT_EQ(S.MiddleMouseAction, mbaPan);
  EXPECT_EQ(S.SelectionDistance, 10);
  EXPECT_EQ(S.SelectionActionSet, "DefaultMinibarSelection");
  EXPECT_EQ(S.EditActionSet, "DefaultMinibarEditing");
  // Loading writes nothing.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// Five kinds are saved: the four defaults and stMidpoint. Seven come back, since loading adds
// stCrossnetPoint and stCrossnetCurve, while a kind without such a rule, stCentre, stays out.
TEST_F(HulvaneSettingsTest, SavedAndLoadedTheNetworkSnapKindsJoinTheirPartners) {
  THulvaneSettings S(SettingsFile());
  S.SnapOptions.Include(stMidpoint);
  S.Save();
  THulvaneSettings Back(SettingsFile());
  for (TGeometrySnapType Kind : {stCrossnetPoint, stPoint, stMidpoint, stCrossnetCurve, stCurve, stImage, stCloudPoint})
    EXPECT_TRUE(Back.SnapOptions.Contains(Kind)) << int(Kind);
  EXPECT_FALSE(Back.SnapOptions.Contains(stCentre));
}

// Gives the settings values other than their defaults, saves, puts the program-wide ones back, and
// loads into a second object. A new stored setting belongs in both halves, with a value that
// differs from its default, or a key that is never written would go unnoticed.
TEST_F(HulvaneSettingsTest, EveryStoredValueReadsBack) {
  THulvaneSettings S(SettingsFile());
  // Sets the drawing colours in one go, among them the contour colours, which are not members of
  // S.
  S.PresentationColorScheme();
  S.MajorGridFrequency = 5;
  // The order is curvature model and bands, isophote model and bands, light vector, then the two
  // band colours. The vector's parts are exact in binary, so they survive the way through text.
  S.SurfaceAnalysisOptions = TSurfaceAnalysisOptions{acmRYB, 7, acmRainbow, 9, {0.5, -0.25, 2}, 0x123456, 0x654321};
  S.ShowCurveCurvatureWhileEditing = false;
  S.ShowSurfaceCurvatureWhileEditing = false;
  S.ShowSurfaceContoursWhileEditing = false;
  S.ShowSurfaceContoursWhileDragging = false;
  S.CurvatureOptions.ConnectingLine = false;
  S.SurfaceRealisationQuality = sdoMeshing;
  S.MacroBackColor = 0x010203;
  S.MacroFont = TFontSpec{"Mono Sans", 9, TFontStyles((1u << fsItalic) | (1u << fsStrikeOut)), 0x0A0B0C};
  S.AxisLocation = aiNone;
  S.AdaptiveDegradationOption = adAlways;
  S.AdaptiveDegradationInterval = 75;
  S.AutoSaveEnabled = true;
  S.GridEnabled = false;
  S.AutoSaveInterval = 3;
  S.KeyNudge = 0.125;
  S.GridSize = 2.5;
  S.ProjectOptions = TProjectOptions{poGridSnap, poHighlight};
  S.CorrectNVIDIABackBufferProblem = false;
  S.InitiallyOpenProject = false;
  S.RotationMode = im3DMouse;
  S.MiddleMouseAction = mbaRotate;
  S.HighlightGroups = TGeometryHighlightGroups{hgCrossnetCurve, hgPolygons};
  S.SelectionDistance = 4;
  // The ampersand here and the angle brackets below have a meaning in XML, so these two names read
  // back whole only if the store escapes them.
  S.SelectionActionSet = "Mine & yours";
  S.EditActionSet = "Editing <2>";
  S.SetUseVertexBufferObjects(false);
  SetDesignUnits(duFeet);
  SetDesignMassUnits(duLbs);
  SetWaterDensity(1000.5);
  SetElasticMode(emOnChange);
  S.Save();

  // The contour colours are kept aside and then set to 0; otherwise the checks on them would pass
  // on the values still in memory.
  const TColor X = XContourColor, Y = YContourColor, Z = ZContourColor;
  XContourColor = YContourColor = ZContourColor = 0;
  // From here to the elastic mode, values that could outlive S are moved away from what was saved,
  // so that what B reports has to come from the file.
  S.SetUseVertexBufferObjects(true);
  SetDesignUnits(duMetres);
  SetDesignMassUnits(duTonnes);
  SetWaterDensity(1025);
  SetElasticMode(emOff);

  THulvaneSettings B(SettingsFile());
  // This colour and the two after it are those of the presentation scheme, not the defaults.
  EXPECT_EQ(B.BackColor, 0xFFFFFF);
  EXPECT_EQ(B.StartColor, 0x4080FF);
  EXPECT_EQ(B.MinorGridColor, 0xE1E1E1);
  EXPECT_EQ(XContourColor, X);
  EXPECT_EQ(YContourColor, Y);
  EXPECT_EQ(ZContourColor, Z);
  EXPECT_EQ(B.MajorGridFrequency, 5);
  EXPECT_EQ(B.SurfaceAnalysisOptions.CurvatureColorModel, acmRYB);
  EXPECT_EQ(B.SurfaceAnalysisOptions.CurvatureBands, 7);
  EXPECT_EQ(B.SurfaceAnalysisOptions.IsophoteColorModel, acmRainbow);
  EXPECT_EQ(B.SurfaceAnalysisOptions.IsophoteBands, 9);
  ExpectVector(TMVector{0.5, -0.25, 2}, B.SurfaceAnalysisOptions.IsophoteLightVector);
  EXPECT_EQ(B.SurfaceAnalysisOptions.IsophoteBand1Color, 0x123456);
  EXPECT_EQ(B.SurfaceAnalysisOptions.IsophoteBand2Color, 0x654321);
  EXPECT_FALSE(B.ShowCurveCurvatureWhileEditing);
  EXPECT_FALSE(B.ShowSurfaceCurvatureWhileEditing);
  EXPECT_FALSE(B.ShowSurfaceContoursWhileEditing);
  EXPECT_FALSE(B.ShowSurfaceContoursWhileDragging);
  EXPECT_FALSE(B.CurvatureOptions.ConnectingLine);
  EXPECT_EQ(B.SurfaceRealisationQuality, sdoMeshing);
  EXPECT_EQ(B.MacroBackColor, 0x010203);
  EXPECT_EQ(B.MacroFont.Name, "Mono Sans");
  EXPECT_EQ(B.MacroFont.Size, 9);
  // The integer form is a bit set: italic gives 2 and strike-out 8, together 10.
  EXPECT_EQ(FontStyleToInteger(B.MacroFont.Style), 10);
  EXPECT_EQ(B.MacroFont.Color, 0x0A0B0C);
  EXPECT_EQ(B.AxisLocation, aiNone);
  EXPECT_EQ(B.AdaptiveDegradationOption, adAlways);
  EXPECT_EQ(B.AdaptiveDegradationInterval, 75);
  EXPECT_TRUE(B.AutoSaveEnabled);
  EXPECT_FALSE(B.GridEnabled);
  EXPECT_EQ(B.AutoSaveInterval, 3);
  EXPECT_DOUBLE_EQ(B.KeyNudge, 0.125);
  EXPECT_DOUBLE_EQ(B.GridSize, 2.5);
  EXPECT_EQ(B.ProjectOptions, (TProjectOptions{poGridSnap, poHighlight}));
  EXPECT_FALSE(B.CorrectNVIDIABackBufferProblem);
  EXPECT_FALSE(B.InitiallyOpenProject);
  EXPECT_EQ(B.RotationMode, im3DMouse);
  EXPECT_EQ(B.MiddleMouseAction, mbaRotate);
  EXPECT_EQ(B.HighlightGroups, (TGeometryHighlightGroups{hgCrossnetCurve, hgPolygons}));
  EXPECT_EQ(B.SelectionDistance, 4);
  EXPECT_EQ(B.SelectionActionSet, "Mine & yours");
  EXPECT_EQ(B.EditActionSet, "Editing <2>");
  EXPECT_FALSE(B.UseVertexBufferObjects());
  EXPECT_EQ(DesignUnits(), duFeet);
  EXPECT_EQ(DesignMassUnits(), duLbs);
  EXPECT_DOUBLE_EQ(WaterDensity(), 1000.5);
  EXPECT_EQ(ElasticMode(), emOnChange);
}

// The stored text replaces the default groups instead of adding to them, so hgPolyline, which is
// on by default, is off here. Unlike the snap kinds, no related group joins on loading.
TEST_F(HulvaneSettingsTest, PolylineListHighlightingDoesNotImplyPolylines) {
  WriteText("hulvane.settings", SettingsXml({{"ViewOptions", "HighlightGroups", "[hgPolylineList]"}}));
  THulvaneSettings S(SettingsFile());
  EXPECT_EQ(S.HighlightGroups, (TGeometryHighlightGroups{hgPolylineList}));
}

// Save updates the settings it knows and leaves the rest of the file alone, so other users of the
// same store keep their groups, and unknown keys survive even inside a group that it writes.
TEST_F(HulvaneSettingsTest, SavingKeepsForeignGroupsAndKeys) {
  WriteText("hulvane.settings", SettingsXml({{"SelectionForm", "Mode", "1"},
                                             {"ViewOptions", "Unknown", "kept"},
                                             {"ViewOptions", "GridSize", "3"}}));
  THulvaneSettings S(SettingsFile());
  // Checked before the change, to show that the 3 was read and that the 4 found later was written
  // by Save.
  EXPECT_DOUBLE_EQ(S.GridSize, 3.0);
  S.GridSize = 4;
  S.Save();
  TApplicationSettings Store(SettingsFile());
  EXPECT_EQ(Store.ReadInteger("SelectionForm", "Mode", 0), 1);
  EXPECT_EQ(Store.ReadString("ViewOptions", "Unknown", ""), "kept");
  EXPECT_DOUBLE_EQ(Store.ReadFloat("ViewOptions", "GridSize", 0), 4.0);
  // Enumerations are stored as numbers, here 1 for emOnCurves. The fallback of -1 is no valid
  // mode, so a missing key could not pass for a stored one.
  EXPECT_EQ(Store.ReadInteger("Crossnet", "ElasticMode", -1), 1);
  // The text names no network kinds; they are added on loading, not written.
  EXPECT_EQ(Store.ReadString("ViewOptions", "SnapOptions", ""), "[stPoint, stCurve, stImage, stCloudPoint]");
  EXPECT_EQ(Store.ReadString("ViewOptions", "ProjectOptions", ""), "[poObjectSnap, po3DEditing]");
  EXPECT_DOUBLE_EQ(Store.ReadFloat("Hydrostatics", "WaterDensity", 0), 1025.0);
}

TEST_F(HulvaneSettingsTest, AFileNameWithoutAFolderIsNeverWritten) {
  const std::string Bare = "hulvane_settings_without_folder.settings";
  // The bare name lies in the working directory, not in the fixture's folder, so a file left there
  // by another run has to go before the check means anything.
  std::filesystem::remove(Bare);
  THulvaneSettings S(Bare);
  S.GridSize = 2;
  // With no folder in the name, Save leaves the disk untouched.
  S.Save();
  EXPECT_FALSE(std::filesystem::exists(Bare));
}

TEST_F(HulvaneSettingsTest, AnEmptyStoreIsAWholeFile) {
  WriteText("hulvane.settings", "<?xml version=\"1.0\" ?>\r\n<ApplicationSettings/>\r\n");
  ::TConsoleLines Console;
  // Console is in place before the constructor reads the file, so a complaint about it would be
  // caught.
  THulvaneSettings S(SettingsFile());
  EXPECT_TRUE(Console.Lines.empty());
  // Read once, the snap text has added the network kinds.
  EXPECT_TRUE(S.SnapOptions.Contains(stCrossnetPoint));
}

// These values last as long as the object: all are changed and saved, yet the file has no key for
// them and a second object starts from the defaults.
TEST_F(HulvaneSettingsTest, TuftScalesAndDraggingCurvatureAreNeverStored) {
  THulvaneSettings S(SettingsFile());
  S.CurvatureOptions.GeneralTuftScale = 3;
  S.CurvatureOptions.SectionTuftScale = 4;
  S.CurvatureOptions.WaterlineTuftScale = 5;
  S.CurvatureOptions.ButtockTuftScale = 6;
  S.ShowSurfaceCurvatureWhileDragging = false;
  S.Save();
  const std::string Text = ReadFile(SettingsFile());
  // The search covers the whole file and not just key names, so a new setting with Scale or Tuft
  // in its name or value would fail here.
  for (const char* Key : {"Tuft", "Scale", "ShowSurfaceCurvatureWhileDragging"})
    EXPECT_EQ(Text.find(Key), std::string::npos) << Key;
  THulvaneSettings Back(SettingsFile());
  EXPECT_DOUBLE_EQ(Back.CurvatureOptions.GeneralTuftScale, 1.0);
  EXPECT_DOUBLE_EQ(Back.CurvatureOptions.ButtockTuftScale, 1.0);
  EXPECT_TRUE(Back.ShowSurfaceCurvatureWhileDragging);
}

// Applies the schemes one after another to one object, so classic has to undo what the other two
// changed. The fifteen colours are twelve members of S and the three contour colours outside it.
TEST_F(HulvaneSettingsTest, SchemesSetTheFifteenColoursAndClassicGivesTheDefaultsBack) {
  THulvaneSettings S(SettingsFile());
  S.EvolutionColorScheme();
  EXPECT_EQ(S.BackColor, 0x9F9F9F);
  EXPECT_EQ(S.ControlPolygonColor, 0xC0C0C0);
  EXPECT_EQ(S.MajorGridColor, 0x8C8C8C);
  EXPECT_EQ(S.MinorGridColor, 0x969696);
  S.PresentationColorScheme();
  EXPECT_EQ(S.DrawColor, 0x000000);
  EXPECT_EQ(S.SelectColor, 0xFF0000);
  EXPECT_EQ(XContourColor, 0x0080FF);
  EXPECT_EQ(S.SnapIconColor, 0x0080FF);
  S.ClassicColorScheme();
  // An object on a path with no file supplies the defaults, so the expected values of the twelve
  // members need no second list.
  const THulvaneSettings Defaults(PathOf("absent.settings"));
  EXPECT_EQ(S.ViewerColors().BackgroundColor, Defaults.BackColor);
  const std::pair<TColor, TColor> Colors[] = {
      {S.BackColor, Defaults.BackColor},       {S.DrawColor, Defaults.DrawColor},
      {S.SelectColor, Defaults.SelectColor},   {S.NonEditColor, Defaults.NonEditColor},
      {S.StartColor, Defaults.StartColor},     {S.ControlPolygonColor, Defaults.ControlPolygonColor},
      {S.OpeningNormalVectorColor, Defaults.OpeningNormalVectorColor},
      {S.SnapIconColor, Defaults.SnapIconColor}, {S.AxisIconColor, Defaults.AxisIconColor},
      {S.EditIconColor, Defaults.EditIconColor}, {S.MajorGridColor, Defaults.MajorGridColor},
      {S.MinorGridColor, Defaults.MinorGridColor}, {XContourColor, 0x00FFFF},
      {YContourColor, 0x0000FF},               {ZContourColor, 0xFF0000}};
  for (const auto& [Actual, Expected] : Colors) EXPECT_EQ(Actual, Expected);
  // The schemes neither save nor load.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// A scheme file has the format of a settings file but holds the drawing colours alone, so it can
// be passed on without carrying the other options along.
TEST_F(HulvaneSettingsTest, SchemeFilesHoldOnlyTheDrawingColours) {
  THulvaneSettings S(SettingsFile());
  S.PresentationColorScheme();
  // Not a default and not a colour: it must stay out of the scheme file and be left as it is when
  // the scheme is loaded.
  S.GridSize = 7;
  const std::string Scheme = PathOf("bright.scheme");
  S.SaveColorScheme(Scheme);
  TApplicationSettings Store(Scheme);
  // An assertion, because the next lines reach into group 0.
  ASSERT_EQ(Store.Database().Count(), 1);
  EXPECT_EQ(Store.Database().GetGroup(0)->Name(), "DrawingColors");
  EXPECT_EQ(Store.Database().GetGroup(0)->Count(), 15);

  // Moves the colours away from the saved scheme, so the checks below depend on the loading.
  S.ClassicColorScheme();
  S.LoadColorScheme(Scheme);
  EXPECT_EQ(S.BackColor, 0xFFFFFF);
  EXPECT_EQ(S.StartColor, 0x4080FF);
  EXPECT_EQ(XContourColor, 0x0080FF);
  EXPECT_DOUBLE_EQ(S.GridSize, 7.0);
}

TEST_F(HulvaneSettingsTest, ViewerColorsComeFromTheDrawingColours) {
  THulvaneSettings S(SettingsFile());
  S.PresentationColorScheme();
  // Changed by hand after the scheme: the viewer must get the current value of the field, not the
  // one that the scheme gave.
  S.NonEditColor = 0x111111;
  const TViewerColors C = S.ViewerColors();
  EXPECT_EQ(C.BackgroundColor, S.BackColor);
  EXPECT_EQ(C.DrawColor, S.DrawColor);
  EXPECT_EQ(C.SelectColor, S.SelectColor);
  EXPECT_EQ(C.SnapColor, S.SnapIconColor);
  EXPECT_EQ(C.AxesColor, S.AxisIconColor);
  EXPECT_EQ(C.NonEditColor, 0x111111);
  EXPECT_EQ(C.MajorGridColor, S.MajorGridColor);
  EXPECT_EQ(C.MinorGridColor, S.MinorGridColor);
}

// Values that no setting can take keep the value the setting had.
TEST_F(HulvaneSettingsTest, ValuesOutOfRangeKeepTheDefaults) {
  // Each entry lies outside the range of its setting, some below it, such as -1 for a colour
  // model, some above, such as 15 for the rotation mode. A bad value costs its own setting and
  // nothing else; the file still counts as readable.
  WriteText("hulvane.settings",
            SettingsXml({{"SurfaceAnalysis", "CurvatureColorModel", "4"},
                         {"SurfaceAnalysis", "IsophoteColorModel", "-1"},
                         {"SurfaceAnalysis", "CurvatureBands", "0"},
                         {"SurfaceAnalysis", "IsophoteBands", "70000"},
                         {"ViewOptions", "RotationMode", "15"},
                         {"ViewOptions", "MiddleMouseAction", "3"},
                         {"ViewOptions", "SurfaceRealisationQuality", "10"},
                         {"ViewOptions", "AxisIcon", "255"},
                         {"ViewOptions", "AdaptiveDegradationOption", "-2"},
                         {"ViewOptions", "MajorGridFrequency", "0"},
                         {"ViewOptions", "GridSize", "-1"},
                         {"Hydrostatics", "DesignUnits", "5"},
                         {"Hydrostatics", "DesignMassUnit", "4"},
                         {"Hydrostatics", "WaterDensity", "0"},
                         {"Crossnet", "ElasticMode", "3"}}));
  THulvaneSettings S(SettingsFile());
  EXPECT_EQ(S.SurfaceAnalysisOptions.CurvatureColorModel, acmHSL);
  EXPECT_EQ(S.SurfaceAnalysisOptions.IsophoteColorModel, acmFourColor);
  EXPECT_EQ(S.SurfaceAnalysisOptions.CurvatureBands, 32);
  EXPECT_EQ(S.SurfaceAnalysisOptions.IsophoteBands, 32);
  EXPECT_EQ(S.RotationMode, imRotateView);
  EXPECT_EQ(S.MiddleMouseAction, mbaPan);
  EXPECT_EQ(S.SurfaceRealisationQuality, sdoContoursHigh);
  EXPECT_EQ(S.AxisLocation, aiModelOrigin);
  EXPECT_EQ(S.AdaptiveDegradationOption, adWhenRequired);
  EXPECT_EQ(S.MajorGridFrequency, 10);
  EXPECT_DOUBLE_EQ(S.GridSize, 1.0);
  EXPECT_EQ(DesignUnits(), duMetres);
  EXPECT_EQ(DesignMassUnits(), duTonnes);
  EXPECT_DOUBLE_EQ(WaterDensity(), 1025.0);
  EXPECT_EQ(ElasticMode(), emOnCurves);

  // The last value of each range is taken.
  WriteText("hulvane.settings", SettingsXml({{"ViewOptions", "RotationMode", "14"},
                                             {"ViewOptions", "MajorGridFrequency", "1"},
                                             {"Crossnet", "ElasticMode", "2"}}));
  // The file was written anew, so this object sees the three limits alone: 14 and 2 are the
  // highest rotation and elastic modes, one below the values refused above, and 1 is the lowest
  // grid frequency, one above the refused 0.
  THulvaneSettings Edge(SettingsFile());
  EXPECT_EQ(Edge.RotationMode, im3DMouse);
  EXPECT_EQ(Edge.MajorGridFrequency, 1);
  EXPECT_EQ(ElasticMode(), emOnChange);
}

TEST_F(HulvaneSettingsTest, AnUnreadableFileLeavesTheDefaultsAndSaysSo) {
  // Three ways to fail: bytes that are no XML, a file that ends inside a group, and well-formed
  // XML with another root. The first needs its length of 10, three bytes and seven letters,
  // because it starts with a zero byte that would otherwise end the string at once.
  const std::string Cases[] = {
      std::string("\x00\xff\x13garbage", 10),
      "<?xml version=\"1.0\" ?>\r\n<ApplicationSettings>\r\n  <Group Name=\"ViewOptions\">\r\n"
      "    <Setting Name=\"GridSize\" Value=\"9\"/>\r\n", // cut short
      "<Other><Group Name=\"ViewOptions\"><Setting Name=\"GridSize\" Value=\"9\"/></Group></Other>"};
  for (const std::string& Text : Cases) {
    WriteText("hulvane.settings", Text);
    ::TConsoleLines Console;
    THulvaneSettings S(SettingsFile());
    // The last two texts hold a grid size of 9, so 1.0 shows that a file is taken whole or not at
    // all: what was read before the break is not applied.
    EXPECT_DOUBLE_EQ(S.GridSize, 1.0);
    // One line for each failed load, no matter how many settings the file would have held.
    ASSERT_EQ(Console.Lines.size(), 1u);
    EXPECT_EQ(Console.Lines[0], "The settings file " + SettingsFile() + " could not be read; the defaults are used");
  }
}

// The settings pointer and the clipboard exist as long as the scope does: both are set inside the
// block and null after it, so code that runs outside a scope has to expect null.
TEST_F(HulvaneSettingsTest, TheScopeMakesTheProgramsSettingsAndCopyBuffer) {
  const std::string Text = SettingsXml({{"DrawingColors", "DrawColor", "$00123456"},
                                          {"DrawingColors", "OpeningNormalVectorColor", "$00FF8000"},
                                          {"ViewOptions", "Nudge", "0.5"}});
  WriteText("hulvane.settings", Text);
  EXPECT_EQ(HulvaneSettings(), nullptr);
  {
    THulvaneSettingsScope Scope(SettingsFile());
    // The global pointer refers to the object inside the scope, not to a copy, so it must not be
    // kept beyond the block.
    ASSERT_EQ(HulvaneSettings(), &Scope.Settings());
    ASSERT_NE(GeometryClipboard(), nullptr);
    EXPECT_EQ(GeometryClipboard()->Count(), 0);
    EXPECT_EQ(HulvaneSettings()->DrawColor, 0x123456);
    // The model has its own view of the settings, GeometrySettings(), and the loaded values have
    // to arrive there as well.
    EXPECT_EQ(GeometrySettings().DrawColor, 0x123456);
    // The stored key is Nudge while the field is KeyNudge.
    EXPECT_DOUBLE_EQ(GeometrySettings().KeyNudge, 0.5);
    // The opening's normal arrow is drawn in the colour the application reads.
    EXPECT_EQ(GeometrySettings().OpeningNormalVectorColor, 0xFF8000);
  }
  EXPECT_EQ(HulvaneSettings(), nullptr);
  EXPECT_EQ(GeometryClipboard(), nullptr);
  // Nothing is saved at the end.
  EXPECT_EQ(ReadFile(SettingsFile()), Text);
}
