/*
 * Keeps the program's settings: built-in defaults first, then the values of a settings file laid
 * over them, and the way back to the file. Loading goes through a database in memory that is
 * filled only from a whole document, and each read passes the current value as its default, so a
 * missing key changes nothing. Some values live outside the object, namely the contour colours,
 * the vertex buffer switch, the design units, the water density and the elastic mode, and all
 * settings objects share them. A scope object makes one instance the program's current one and
 * puts the previous one back when it ends.
 */
#include "app/HulvaneSettings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Console.h"
#include "foundation/SXML.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"
#include "kernel/Contours.h"
#include "model/GeometryList.h"
#include "model/GeometrySetTexts.h"
#include "view3d/OpenGLBRep.h"

namespace hulvane {

namespace {

// Hands out a reference to the pointer itself, so that the scope can both read the current
// instance and replace it. It is null until a scope installs one.
THulvaneSettings*& HulvaneSettingsSlot() {
  static THulvaneSettings* Settings = nullptr;
  return Settings;
}

// The keys of one store in memory read with a default, as the settings store reads them.
class TSettingsSource {
public:
  // Keeps a reference, so the database must outlive this object.
  explicit TSettingsSource(const TApplicationSettingsDatabase& ADatabase) : FDatabase(ADatabase) {}
  bool Boolean(std::string_view AGroup, std::string_view AName, bool ADefault) const {
    // A missing group gives the default here; a missing name inside a present group is left to the
    // group's own read, which gets the same default.
    const TApplicationSettingsGroup* G = FDatabase.GetGroupByName(AGroup);
    return G ? G->ReadBoolean(AName, ADefault) : ADefault;
  }
  int32_t Integer(std::string_view AGroup, std::string_view AName, int32_t ADefault) const {
    const TApplicationSettingsGroup* G = FDatabase.GetGroupByName(AGroup);
    return G ? G->ReadInteger(AName, ADefault) : ADefault;
  }
  double Float(std::string_view AGroup, std::string_view AName, double ADefault) const {
    const TApplicationSettingsGroup* G = FDatabase.GetGroupByName(AGroup);
    return G ? G->ReadFloat(AName, ADefault) : ADefault;
  }
  std::string String(std::string_view AGroup, std::string_view AName, std::string_view ADefault) const {
    const TApplicationSettingsGroup* G = FDatabase.GetGroupByName(AGroup);
    return G ? G->ReadString(AName, ADefault) : std::string(ADefault);
  }
  TColor Color(std::string_view AGroup, std::string_view AName, TColor ADefault) const {
    const TApplicationSettingsGroup* G = FDatabase.GetGroupByName(AGroup);
    return G ? G->ReadColor(AName, ADefault) : ADefault;
  }
  // An enumeration's ordinal; one outside the enumeration keeps the current value.
  template <typename E>
  void Ordinal(std::string_view AGroup, std::string_view AName, E& AValue, int ACount) const {
    // ACount is the last accepted enumerator plus one. The number is checked before the cast: with
    // a count of 3, a stored 2 is taken, while 3 or -1 leaves AValue alone.
    const int32_t V = Integer(AGroup, AName, static_cast<int32_t>(AValue));
    if (V >= 0 && V < ACount) AValue = static_cast<E>(V);
  }

private:
  const TApplicationSettingsDatabase& FDatabase;
};

// A length or density that must be a positive, finite number; anything else keeps the current one.
double PositiveFloat(const TSettingsSource& ASource, std::string_view AGroup, std::string_view AName,
                     double ACurrent) {
  const double V = ASource.Float(AGroup, AName, ACurrent);
  // The comparison alone would reject NaN but let infinity through, hence the finite test. Zero
  // and negative numbers keep ACurrent.
  return std::isfinite(V) && V > 0 ? V : ACurrent;
}

// A band count within its 16-bit field; anything else keeps the current one.
uint16_t BandCount(const TSettingsSource& ASource, std::string_view AName, uint16_t ACurrent) {
  // Read as 32 bits and checked before narrowing: a stored 70000 is rejected here, where a direct
  // cast would wrap it to 4464.
  const int32_t V = ASource.Integer("SurfaceAnalysis", AName, ACurrent);
  return V >= 1 && V <= 0xFFFF ? static_cast<uint16_t>(V) : ACurrent;
}

// The ten colours in which the schemes differ, in the order of the scheme table.
struct TColorScheme {
  // The schemes below fill these fields by position and all have one type, so a changed order
  // would still compile and silently swap colours.
  TColor Back, Draw, Select, ControlPolygon, Start, XContour, SnapIcon, AxisIcon, MajorGrid, MinorGrid;
};

// These values equal the ones Initialise sets for the same colours; change both together if a
// fresh start is to go on looking like this scheme.
constexpr TColorScheme ClassicScheme{0x000000, 0xFFFFFF, 0x00FFFF, 0xFFFFFF, 0xFF0000,
                                     0x00FFFF, 0x00FFFF, 0xFFFFFF, 0x3E3E3E, 0x1F1F1F};
// The grid greys are chosen against the background: here the major grid is 19 steps darker than
// 0x9F and the minor grid 9, so the minor lines stay the fainter ones. The other two schemes keep
// about the same two-to-one relation.
constexpr TColorScheme EvolutionScheme{0x9F9F9F, 0xFFFFFF, 0x00FFFF, 0xC0C0C0, 0xFF0000,
                                       0x00FFFF, 0x00FFFF, 0xFFFFFF, 0x8C8C8C, 0x969696};
constexpr TColorScheme PresentationScheme{0xFFFFFF, 0x000000, 0xFF0000, 0xC0C0C0, 0x4080FF,
                                          0x0080FF, 0x0080FF, 0x000000, 0xC0C0C0, 0xE1E1E1};

// Replaces fifteen colours, the same set that LoadColors reads, so nothing of the former scheme
// remains. The contour colours are not members of S: applying a scheme to one settings object
// changes them for the whole program.
void ApplyScheme(THulvaneSettings& S, const TColorScheme& C) {
  S.BackColor = C.Back;
  S.DrawColor = C.Draw;
  S.SelectColor = C.Select;
  S.ControlPolygonColor = C.ControlPolygon;
  S.StartColor = C.Start;
  XContourColor = C.XContour;
  S.SnapIconColor = C.SnapIcon;
  S.AxisIconColor = C.AxisIcon;
  S.MajorGridColor = C.MajorGrid;
  S.MinorGridColor = C.MinorGrid;
  // The five colours that every scheme shares.
  S.NonEditColor = 0x808080;
  YContourColor = 0x0000FF;
  ZContourColor = 0xFF0000;
  S.OpeningNormalVectorColor = 0x0000FF;
  S.EditIconColor = 0xFF00FF;
}

// Reads a settings file into the store; false when there is none, and false with a console line
// when it is not one whole settings document. Without a file nothing is read at all: reading the
// set texts with their defaults would already add the kinds that the snap text pairs.
bool ReadSettingsFile(const std::string& AFileName, TApplicationSettingsDatabase& ADatabase) {
  std::error_code Error;
  // The overload with an error code reports a failed lookup as false instead of throwing, so an
  // unreachable path is treated like a missing file, without a console line. A directory also ends
  // here.
  if (AFileName.empty() || !std::filesystem::is_regular_file(AFileName, Error)) return false;
  std::ifstream In(AFileName, std::ios::binary);
  // Reached with false both when the file cannot be opened and when its text is not a whole
  // document; either way the caller gets an empty database and the console line.
  if (In && ReadSettingsDatabase(In, ADatabase)) return true;
  ADatabase.Clear();
  GlobalConsole->Writeln("The settings file " + AFileName + " could not be read; the defaults are used");
  return false;
}

} // namespace

// The parts are joined without adding a separator, so the folder text has to bring its own at the
// end.
std::string DefaultSettingsFileName() { return UserDataFolder() + ExecutableName() + ".settings"; }

// Works in two passes over the same text: the first only looks for the root element, the second
// fills the database. ADatabase is not touched until the first pass has succeeded.
bool ReadSettingsDatabase(std::istream& AStream, TApplicationSettingsDatabase& ADatabase) {
  std::stringstream Text;
  // The stream can be read once only, so its text is kept for both passes. An empty stream gives
  // no tags and so returns false.
  Text << AStream.rdbuf();
  // A whole document opens and closes its root element; a file cut short or of another kind
  // does not, and then none of it is taken.
  bool Opened = false, Closed = false;
  {
    std::istringstream Check(Text.str());
    TSXMLReader Reader(Check);
    while (TSXMLTag* Tag = Reader.ReadTag()) {
      // Tags inside the root do not matter for this check. A closing root tag counts only after an
      // opening one, so a text that starts in the middle of a document is refused as well.
      if (!Tag->NameIs("ApplicationSettings")) continue;
      if (Tag->Standalone()) Opened = Closed = true; // an empty store
      else if (!Tag->Close()) Opened = true;
      else if (Opened) Closed = true;
    }
  }
  if (!Opened || !Closed) return false;
  // The check has run its reader to the end, so the real read starts on a fresh stream.
  std::istringstream In(Text.str());
  TSXMLReader Reader(In);
  ADatabase.ReadFromXML(Reader);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Settings

THulvaneSettings::THulvaneSettings(std::string AFileName) : FFileName(std::move(AFileName)) {
  // The defaults must be in place before the file is read, because loading falls back on the
  // present member values. Loading also sets the shared values outside the object, so even a
  // temporary instance with a readable file changes them.
  Initialise();
  Load();
}

// Sets members only. The contour colours, units, water density, elastic mode and vertex buffer
// switch keep whatever value their modules hold, and that value then serves as the default in
// loading.
void THulvaneSettings::Initialise() {
  BackColor = 0x000000;
  DrawColor = 0xFFFFFF;
  SelectColor = 0x00FFFF;
  NonEditColor = 0x808080;
  StartColor = 0xFF0000;
  ControlPolygonColor = 0xFFFFFF;
  OpeningNormalVectorColor = 0x0000FF;
  SnapIconColor = 0x00FFFF;
  AxisIconColor = 0xFFFFFF;
  EditIconColor = 0xFF00FF;
  MajorGridColor = 0x3E3E3E;
  MinorGridColor = 0x1F1F1F;
  MajorGridFrequency = 10;
  // Both band counts start at 32, within the range 1 to 65535 that BandCount accepts, and the
  // light vector starts along the Z axis.
  SurfaceAnalysisOptions = TSurfaceAnalysisOptions{acmHSL, 32, acmFourColor, 32, {0, 0, 1}, 0xFFFFFF, 0xFF0000};
  ShowCurveCurvatureWhileEditing = true;
  ShowSurfaceCurvatureWhileEditing = true;
  ShowSurfaceCurvatureWhileDragging = true;
  ShowSurfaceContoursWhileEditing = true;
  ShowSurfaceContoursWhileDragging = true;
  CurvatureOptions = TCurvatureDrawOptions{true, 1.0, 1.0, 1.0, 1.0};
  SurfaceRealisationQuality = sdoContoursHigh;
  MacroBackColor = 0xFFFFFF;
  // A font style is a set of bits, one for each style at the position of its enumerator; this set
  // holds bold alone.
  MacroFont = TFontSpec{"Courier New", 12, TFontStyles(1u << fsBold), clBlack};
  AxisLocation = aiModelOrigin;
  AdaptiveDegradationOption = adWhenRequired;
  AdaptiveDegradationInterval = 200;
  AutoSaveEnabled = false;
  GridEnabled = true;
  AutoSaveInterval = 10;
  KeyNudge = 0.01;
  GridSize = 1.0;
  ProjectOptions = TProjectOptions{poObjectSnap, po3DEditing};
  CorrectNVIDIABackBufferProblem = true;
  InitiallyOpenProject = true;
  RotationMode = imRotateView;
  MiddleMouseAction = mbaPan;
  // Kinds 0 and 7, which the text adds with stPoint and stCurve, come with the first reload.
  SnapOptions = TGeometrySnapOptions{stPoint, stCurve, stImage, stCloudPoint};
  HighlightGroups = TGeometryHighlightGroups{hgPolyline, hgCurve, hgBSplineCurve};
  SelectionDistance = 10;
  SelectionActionSet = "DefaultMinibarSelection";
  EditActionSet = "DefaultMinibarEditing";
}

void THulvaneSettings::Load() {
  TApplicationSettingsDatabase Database;
  // When the read fails, LoadFromDatabase is skipped altogether rather than run on an empty
  // database, so the defaults stay exactly as Initialise left them.
  if (ReadSettingsFile(FFileName, Database)) LoadFromDatabase(Database);
}

void THulvaneSettings::Save() const {
  TApplicationSettings Store(FFileName);
  // The groups have to be filled before Store.Save() is called, since that call is what stores
  // them.
  SaveToDatabase(Store.Database());
  Store.Save();
}

// Separate from LoadFromDatabase because a colour scheme file is read through this method alone. A
// file that names only some colours changes just those. The key names must stay the same as in
// SaveColors.
void THulvaneSettings::LoadColors(const TApplicationSettingsDatabase& ADatabase) {
  const TSettingsSource S(ADatabase);
  const char* G = "DrawingColors";
  BackColor = S.Color(G, "BackColor", BackColor);
  DrawColor = S.Color(G, "DrawColor", DrawColor);
  SelectColor = S.Color(G, "SelectColor", SelectColor);
  NonEditColor = S.Color(G, "NonEditColor", NonEditColor);
  ControlPolygonColor = S.Color(G, "ControlPolygonColor", ControlPolygonColor);
  StartColor = S.Color(G, "StartColor", StartColor);
  // The three contour colours are shared variables, not members, so loading them takes effect
  // beyond this object.
  XContourColor = S.Color(G, "XContourColor", XContourColor);
  YContourColor = S.Color(G, "YContourColor", YContourColor);
  ZContourColor = S.Color(G, "ZContourColor", ZContourColor);
  OpeningNormalVectorColor = S.Color(G, "OpeningNormalVectorColor", OpeningNormalVectorColor);
  SnapIconColor = S.Color(G, "SnapIconColor", SnapIconColor);
  AxisIconColor = S.Color(G, "AxisIconColor", AxisIconColor);
  EditIconColor = S.Color(G, "EditIconColor", EditIconColor);
  MajorGridColor = S.Color(G, "MajorGridColor", MajorGridColor);
  MinorGridColor = S.Color(G, "MinorGridColor", MinorGridColor);
}

// Writes the same group for a full save and for a colour scheme file, which lets LoadColors read
// either.
void THulvaneSettings::SaveColors(TApplicationSettingsDatabase& ADatabase) const {
  TApplicationSettingsGroup& G = ADatabase.FindOrAddGroup("DrawingColors");
  G.WriteColor("BackColor", BackColor);
  G.WriteColor("DrawColor", DrawColor);
  G.WriteColor("SelectColor", SelectColor);
  G.WriteColor("NonEditColor", NonEditColor);
  G.WriteColor("ControlPolygonColor", ControlPolygonColor);
  G.WriteColor("StartColor", StartColor);
  G.WriteColor("XContourColor", XContourColor);
  G.WriteColor("YContourColor", YContourColor);
  G.WriteColor("ZContourColor", ZContourColor);
  G.WriteColor("OpeningNormalVectorColor", OpeningNormalVectorColor);
  G.WriteColor("SnapIconColor", SnapIconColor);
  G.WriteColor("AxisIconColor", AxisIconColor);
  G.WriteColor("EditIconColor", EditIconColor);
  G.WriteColor("MajorGridColor", MajorGridColor);
  G.WriteColor("MinorGridColor", MinorGridColor);
}

// Reads what SaveToDatabase writes, under the same group and key names. A value that fails its
// range check is dropped alone; the rest of the file is still used.
void THulvaneSettings::LoadFromDatabase(const TApplicationSettingsDatabase& ADatabase) {
  const TSettingsSource S(ADatabase);
  LoadColors(ADatabase);

  TSurfaceAnalysisOptions& A = SurfaceAnalysisOptions;
  // The two colour models accept different ranges: curvature ends at acmRYB, isophotes at
  // acmRainbow. A new enumerator behind either of them is refused until the limit here moves.
  S.Ordinal("SurfaceAnalysis", "CurvatureColorModel", A.CurvatureColorModel, acmRYB + 1);
  A.CurvatureBands = BandCount(S, "CurvatureBands", A.CurvatureBands);
  S.Ordinal("SurfaceAnalysis", "IsophoteColorModel", A.IsophoteColorModel, acmRainbow + 1);
  A.IsophoteBands = BandCount(S, "IsophoteBands", A.IsophoteBands);
  A.IsophoteLightVector.X = S.Float("SurfaceAnalysis", "LightVectorX", A.IsophoteLightVector.X);
  A.IsophoteLightVector.Y = S.Float("SurfaceAnalysis", "LightVectorY", A.IsophoteLightVector.Y);
  A.IsophoteLightVector.Z = S.Float("SurfaceAnalysis", "LightVectorZ", A.IsophoteLightVector.Z);
  A.IsophoteBand1Color = S.Color("SurfaceAnalysis", "IsophoteBand1Color", A.IsophoteBand1Color);
  A.IsophoteBand2Color = S.Color("SurfaceAnalysis", "IsophoteBand2Color", A.IsophoteBand2Color);

  CurvatureOptions.ConnectingLine = S.Boolean("Curvature", "ConnectingLine", CurvatureOptions.ConnectingLine);

  const char* V = "ViewOptions";
  ShowCurveCurvatureWhileEditing = S.Boolean(V, "ShowCurveCurvatureWhileEditing", ShowCurveCurvatureWhileEditing);
  ShowSurfaceCurvatureWhileEditing =
      S.Boolean(V, "ShowSurfaceCurvatureWhileEditing", ShowSurfaceCurvatureWhileEditing);
  ShowSurfaceContoursWhileEditing = S.Boolean(V, "ShowSurfaceContoursWhileEditing", ShowSurfaceContoursWhileEditing);
  ShowSurfaceContoursWhileDragging =
      S.Boolean(V, "ShowSurfaceContoursWhileDragging", ShowSurfaceContoursWhileDragging);
  // Sets are stored as text. The default is the present set turned into text, so the set makes the
  // trip through text and back even when the key is missing, and picks up the kinds that the text
  // pairs.
  SnapOptions = TextToSnapOptions(S.String(V, "SnapOptions", SnapOptionsToText(SnapOptions)));
  HighlightGroups = TextToHighlightGroups(S.String(V, "HighlightGroups", HighlightGroupsToText(HighlightGroups)));
  GridEnabled = S.Boolean(V, "GridEnabled", GridEnabled);
  GridSize = PositiveFloat(S, V, "GridSize", GridSize);
  // Unlike the grid size, the nudge may be zero or negative; only NaN and infinity are refused.
  const double Nudge = S.Float(V, "Nudge", KeyNudge);
  if (std::isfinite(Nudge)) KeyNudge = Nudge;
  ProjectOptions = TextToProjectOptions(S.String(V, "ProjectOptions", ProjectOptionsToText(ProjectOptions)));
  InitiallyOpenProject = S.Boolean(V, "InitiallyOpenProject", InitiallyOpenProject);
  S.Ordinal(V, "RotationMode", RotationMode, im3DMouse + 1);
  S.Ordinal(V, "MiddleMouseAction", MiddleMouseAction, mbaRotate + 1);
  CorrectNVIDIABackBufferProblem = S.Boolean(V, "CorrectNVIDIABackBufferProblem", CorrectNVIDIABackBufferProblem);
  // Goes through the setter because the switch is a shared variable of the OpenGL code, not a
  // member.
  SetUseVertexBufferObjects(S.Boolean(V, "UseVertexBufferObjects", UseVertexBufferObjects()));
  S.Ordinal(V, "SurfaceRealisationQuality", SurfaceRealisationQuality, sdoMeshing + 1);
  SelectionDistance = S.Integer(V, "SelectionDistance", SelectionDistance);
  const int32_t Frequency = S.Integer(V, "MajorGridFrequency", MajorGridFrequency);
  // A grid frequency below 1 is dropped: after a fresh start, a stored 0 leaves it at 10.
  if (Frequency >= 1) MajorGridFrequency = Frequency;
  // The key differs from the member here, as it does for "Nudge" and KeyNudge. Renaming a key to
  // match would make existing files lose the value.
  S.Ordinal(V, "AxisIcon", AxisLocation, aiNone + 1);
  S.Ordinal(V, "AdaptiveDegradationOption", AdaptiveDegradationOption, adAlways + 1);
  AdaptiveDegradationInterval = S.Integer(V, "AdaptiveDegradationInterval", AdaptiveDegradationInterval);

  MacroBackColor = S.Color("MacroEditor", "BackColor", MacroBackColor);
  MacroFont.Name = S.String("MacroEditor", "FontName", MacroFont.Name);
  // The style set travels as one integer, so the default is converted to an integer and the result
  // back to a set.
  MacroFont.Style =
      IntegerToFontStyle(S.Integer("MacroEditor", "FontStyle", FontStyleToInteger(MacroFont.Style)));
  MacroFont.Size = S.Integer("MacroEditor", "FontSize", MacroFont.Size);
  MacroFont.Color = S.Color("MacroEditor", "FontColor", MacroFont.Color);

  AutoSaveEnabled = S.Boolean("AutoSave", "Enabled", AutoSaveEnabled);
  AutoSaveInterval = S.Integer("AutoSave", "Interval", AutoSaveInterval);

  // The units are held by another module behind a getter and a setter, while Ordinal needs a
  // variable to write to. So the value is copied out, perhaps replaced, and set again; with a
  // missing or invalid key the same value goes back. The mass units and the elastic mode follow
  // the same pattern.
  TDesignUnits Units = DesignUnits();
  S.Ordinal("Hydrostatics", "DesignUnits", Units, duInches + 1);
  SetDesignUnits(Units);
  TDesignMassUnits MassUnits = DesignMassUnits();
  S.Ordinal("Hydrostatics", "DesignMassUnit", MassUnits, duLbs + 1);
  SetDesignMassUnits(MassUnits);
  // The fallback density is asked for after both units are set, so it is the one in force at that
  // point.
  SetWaterDensity(PositiveFloat(S, "Hydrostatics", "WaterDensity", WaterDensity()));

  TCNElasticMode Elastic = ElasticMode();
  S.Ordinal("Crossnet", "ElasticMode", Elastic, emOnChange + 1);
  SetElasticMode(Elastic);

  SelectionActionSet = S.String("ActionSets", "MinibarSelection", SelectionActionSet);
  EditActionSet = S.String("ActionSets", "MinibarEditing", EditActionSet);
}

// The counterpart of LoadFromDatabase: a key added to one needs its twin in the other.
// Enumerations are written as ordinals, so inserting or reordering enumerators changes the meaning
// of files already saved.
void THulvaneSettings::SaveToDatabase(TApplicationSettingsDatabase& ADatabase) const {
  SaveColors(ADatabase);

  TApplicationSettingsGroup& A = ADatabase.FindOrAddGroup("SurfaceAnalysis");
  const TSurfaceAnalysisOptions& O = SurfaceAnalysisOptions;
  A.WriteInteger("CurvatureColorModel", O.CurvatureColorModel);
  A.WriteInteger("CurvatureBands", O.CurvatureBands);
  A.WriteInteger("IsophoteColorModel", O.IsophoteColorModel);
  A.WriteInteger("IsophoteBands", O.IsophoteBands);
  A.WriteFloat("LightVectorX", O.IsophoteLightVector.X);
  A.WriteFloat("LightVectorY", O.IsophoteLightVector.Y);
  A.WriteFloat("LightVectorZ", O.IsophoteLightVector.Z);
  A.WriteColor("IsophoteBand1Color", O.IsophoteBand1Color);
  A.WriteColor("IsophoteBand2Color", O.IsophoteBand2Color);

  ADatabase.FindOrAddGroup("Curvature").WriteBoolean("ConnectingLine", CurvatureOptions.ConnectingLine);

  TApplicationSettingsGroup& V = ADatabase.FindOrAddGroup("ViewOptions");
  V.WriteBoolean("ShowCurveCurvatureWhileEditing", ShowCurveCurvatureWhileEditing);
  V.WriteBoolean("ShowSurfaceCurvatureWhileEditing", ShowSurfaceCurvatureWhileEditing);
  V.WriteBoolean("ShowSurfaceContoursWhileEditing", ShowSurfaceContoursWhileEditing);
  V.WriteBoolean("ShowSurfaceContoursWhileDragging", ShowSurfaceContoursWhileDragging);
  // Written as text, through the converters whose inverses LoadFromDatabase uses.
  V.WriteString("SnapOptions", SnapOptionsToText(SnapOptions));
  V.WriteString("HighlightGroups", HighlightGroupsToText(HighlightGroups));
  V.WriteBoolean("GridEnabled", GridEnabled);
  V.WriteFloat("GridSize", GridSize);
  V.WriteFloat("Nudge", KeyNudge);
  V.WriteString("ProjectOptions", ProjectOptionsToText(ProjectOptions));
  V.WriteBoolean("InitiallyOpenProject", InitiallyOpenProject);
  V.WriteInteger("RotationMode", RotationMode);
  V.WriteInteger("MiddleMouseAction", MiddleMouseAction);
  V.WriteBoolean("CorrectNVIDIABackBufferProblem", CorrectNVIDIABackBufferProblem);
  // Taken from the shared switch, so the file gets the value in force now, even if another
  // settings object set it.
  V.WriteBoolean("UseVertexBufferObjects", UseVertexBufferObjects());
  V.WriteInteger("SurfaceRealisationQuality", SurfaceRealisationQuality);
  V.WriteInteger("SelectionDistance", SelectionDistance);
  V.WriteInteger("MajorGridFrequency", MajorGridFrequency);
  V.WriteInteger("AxisIcon", AxisLocation);
  V.WriteInteger("AdaptiveDegradationOption", AdaptiveDegradationOption);
  V.WriteInteger("AdaptiveDegradationInterval", AdaptiveDegradationInterval);

  TApplicationSettingsGroup& M = ADatabase.FindOrAddGroup("MacroEditor");
  M.WriteColor("BackColor", MacroBackColor);
  M.WriteString("FontName", MacroFont.Name);
  M.WriteInteger("FontStyle", FontStyleToInteger(MacroFont.Style));
  M.WriteInteger("FontSize", MacroFont.Size);
  M.WriteColor("FontColor", MacroFont.Color);

  TApplicationSettingsGroup& Auto = ADatabase.FindOrAddGroup("AutoSave");
  Auto.WriteBoolean("Enabled", AutoSaveEnabled);
  Auto.WriteInteger("Interval", AutoSaveInterval);

  TApplicationSettingsGroup& H = ADatabase.FindOrAddGroup("Hydrostatics");
  // The units and the density are asked from their modules at the moment of saving; this object
  // holds no copy of them.
  H.WriteInteger("DesignUnits", DesignUnits());
  H.WriteInteger("DesignMassUnit", DesignMassUnits());
  H.WriteFloat("WaterDensity", WaterDensity());

  ADatabase.FindOrAddGroup("Crossnet").WriteInteger("ElasticMode", ElasticMode());

  TApplicationSettingsGroup& Sets = ADatabase.FindOrAddGroup("ActionSets");
  Sets.WriteString("MinibarSelection", SelectionActionSet);
  Sets.WriteString("MinibarEditing", EditActionSet);
}

// The three schemes change the colours in memory only; they reach the settings file with the next
// Save().
void THulvaneSettings::ClassicColorScheme() { ApplyScheme(*this, ClassicScheme); }
void THulvaneSettings::EvolutionColorScheme() { ApplyScheme(*this, EvolutionScheme); }
void THulvaneSettings::PresentationColorScheme() { ApplyScheme(*this, PresentationScheme); }

// Takes just the colour group, so a complete settings file can also serve as a scheme without
// disturbing the other settings. If the file is missing or not a whole document, the present
// colours stay.
void THulvaneSettings::LoadColorScheme(const std::string& AFilename) {
  TApplicationSettingsDatabase Database;
  if (ReadSettingsFile(AFilename, Database)) LoadColors(Database);
}

// Stores the colours alone, under the given name; the settings file in FFileName is not involved.
void THulvaneSettings::SaveColorScheme(const std::string& AFilename) const {
  TApplicationSettings Store(AFilename);
  SaveColors(Store.Database());
  Store.Save();
}

// Gives a view its colours by value, so a view that already has them needs a new call after a
// scheme change. The snap and axis icon colours go by other names in the result.
TViewerColors THulvaneSettings::ViewerColors() const {
  TViewerColors C;
  C.BackgroundColor = BackColor;
  C.DrawColor = DrawColor;
  C.SelectColor = SelectColor;
  C.SnapColor = SnapIconColor;
  C.AxesColor = AxisIconColor;
  C.NonEditColor = NonEditColor;
  C.MajorGridColor = MajorGridColor;
  C.MinorGridColor = MinorGridColor;
  return C;
}

// Reads and writes one variable for the whole program, so the answer is the same for all settings
// objects.
bool THulvaneSettings::UseVertexBufferObjects() const { return GLUseVertexBufferObjects; }
void THulvaneSettings::SetUseVertexBufferObjects(bool AValue) { GLUseVertexBufferObjects = AValue; }

// ---------------------------------------------------------------------------------------------
// The program's instance

void FillGeometrySettings(const THulvaneSettings& ASettings, TGeometrySettings& ARecord) {
  // The record gets copies: a later change in ASettings reaches it only when this function runs
  // again. It takes the subset of settings that the record has fields for, without the grid and
  // axis colours.
  ARecord.BackColor = ASettings.BackColor;
  ARecord.DrawColor = ASettings.DrawColor;
  ARecord.SelectColor = ASettings.SelectColor;
  ARecord.NonEditColor = ASettings.NonEditColor;
  ARecord.StartColor = ASettings.StartColor;
  ARecord.ControlPolygonColor = ASettings.ControlPolygonColor;
  ARecord.SnapIconColor = ASettings.SnapIconColor;
  ARecord.OpeningNormalVectorColor = ASettings.OpeningNormalVectorColor;
  ARecord.ShowCurveCurvatureWhileEditing = ASettings.ShowCurveCurvatureWhileEditing;
  ARecord.ShowSurfaceCurvatureWhileEditing = ASettings.ShowSurfaceCurvatureWhileEditing;
  ARecord.ShowSurfaceCurvatureWhileDragging = ASettings.ShowSurfaceCurvatureWhileDragging;
  ARecord.ShowSurfaceContoursWhileEditing = ASettings.ShowSurfaceContoursWhileEditing;
  ARecord.ShowSurfaceContoursWhileDragging = ASettings.ShowSurfaceContoursWhileDragging;
  ARecord.KeyNudge = ASettings.KeyNudge;
  ARecord.HighlightGroups = ASettings.HighlightGroups;
  ARecord.SnapOptions = ASettings.SnapOptions;
}

// Null while no THulvaneSettingsScope is alive, so callers outside a scope must allow for that.
THulvaneSettings* HulvaneSettings() { return HulvaneSettingsSlot(); }

THulvaneSettingsScope::THulvaneSettingsScope(const std::string& AFileName)
    : FSettings(std::make_unique<THulvaneSettings>(AFileName)),
      FClipboard(std::make_unique<TGeometryList>()),
      FPreviousSettings(HulvaneSettingsSlot()),
      FPreviousClipboard(GeometryClipboard()) {
  // The previous settings and clipboard were noted in the initialisers above, before these lines
  // replace them; reading them later would yield the new ones.
  HulvaneSettingsSlot() = FSettings.get();
  SetGeometryClipboard(FClipboard.get());
  // By now the settings object has loaded its file, so the record receives the loaded values and
  // not just the defaults.
  FillGeometrySettings(*FSettings, GeometrySettings());
}

// Restores the previous pointers while the scope's own objects still exist, as members are
// destroyed only after this body; nobody is left pointing at a freed object. Scopes must end in
// reverse order: with B opened inside A, B's end brings back A, and A's end brings back what was
// there before A.
THulvaneSettingsScope::~THulvaneSettingsScope() {
  SetGeometryClipboard(FPreviousClipboard);
  HulvaneSettingsSlot() = FPreviousSettings;
}

} // namespace hulvane
