#pragma once
// The user's preferences for the whole program, kept in the per-user settings file: drawing
// colours, the view's grid and interaction options, snapping and highlighting, surface and
// curvature analysis, the macro editor's font, autosave and the minibar action sets. The same
// load and save carry a few program-wide values of other subsystems: the contour colours, the
// vertex-buffer switch, the hydrostatic units and water density, and the network's elastic mode.
//
// Nothing is saved on destruction: the user interface calls Save after each change it makes.
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "kernel/CurveAnalysis.h"
#include "kernel/SurfaceAnalysis.h"
#include "model/GeometrySettings.h"
#include "model/GeometryTypes.h"
#include "view3d/OpenGLViewCore.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

class TApplicationSettingsDatabase;
class TGeometryList;

class THulvaneSettings {
public:
  // Colours are stored BGR: $FF0000 is blue.
  TColor BackColor = 0;
  TColor DrawColor = 0;
  TColor SelectColor = 0;
  TColor NonEditColor = 0;
  TColor StartColor = 0;
  TColor ControlPolygonColor = 0;
  TColor OpeningNormalVectorColor = 0;
  TColor SnapIconColor = 0;
  TColor AxisIconColor = 0;
  TColor EditIconColor = 0;
  TColor MajorGridColor = 0;
  TColor MinorGridColor = 0;
  // Minor cells per major grid line.
  int32_t MajorGridFrequency = 0;
  TSurfaceAnalysisOptions SurfaceAnalysisOptions;
  bool ShowCurveCurvatureWhileEditing = false;
  bool ShowSurfaceCurvatureWhileEditing = false;
  // Never stored.
  bool ShowSurfaceCurvatureWhileDragging = false;
  bool ShowSurfaceContoursWhileEditing = false;
  bool ShowSurfaceContoursWhileDragging = false;
  // Only ConnectingLine is stored; the four tuft scales live for one run.
  TCurvatureDrawOptions CurvatureOptions;
  TDigitisationQuality SurfaceRealisationQuality = sdoDefault;
  TColor MacroBackColor = 0;
  TFontSpec MacroFont;
  TAxisIcon AxisLocation = aiLeftBottom;
  TAdaptiveDegradation AdaptiveDegradationOption = adWhenRequired;
  int32_t AdaptiveDegradationInterval = 0;
  bool AutoSaveEnabled = false;
  bool GridEnabled = false;
  // Minutes.
  int32_t AutoSaveInterval = 0;
  // World length of one arrow-key nudge.
  double KeyNudge = 0;
  double GridSize = 0;
  TProjectOptions ProjectOptions;
  bool CorrectNVIDIABackBufferProblem = false;
  // An empty document window at start.
  bool InitiallyOpenProject = false;
  TInteractionMode RotationMode = imNone;
  TOpenGLViewMiddleButtonAction MiddleMouseAction = mbaPan;
  TGeometrySnapOptions SnapOptions;
  TGeometryHighlightGroups HighlightGroups;
  // Pixels.
  int32_t SelectionDistance = 0;
  std::string SelectionActionSet;
  std::string EditActionSet;

  // Initialise, then Load from the file.
  explicit THulvaneSettings(std::string AFileName);

  const std::string& FileName() const { return FFileName; }

  // Every field to its default.
  void Initialise();
  // Reads every key, the current values as defaults. A missing file changes nothing; a file that
  // is not a whole settings file changes nothing either and says so on the console.
  void Load();
  // Writes every key into the file, keeping the groups and keys that others wrote there.
  void Save() const;

  void ClassicColorScheme();
  void EvolutionColorScheme();
  void PresentationColorScheme();
  // Only the fifteen drawing colours, in a file of the settings' form.
  void LoadColorScheme(const std::string& AFilename);
  void SaveColorScheme(const std::string& AFilename) const;

  // Reads and writes the keys of a store already in memory (Load and Save go through these).
  void LoadFromDatabase(const TApplicationSettingsDatabase& ADatabase);
  void SaveToDatabase(TApplicationSettingsDatabase& ADatabase) const;

  TViewerColors ViewerColors() const;
  // The view's program-wide vertex-buffer switch.
  bool UseVertexBufferObjects() const;
  void SetUseVertexBufferObjects(bool AValue);

private:
  void LoadColors(const TApplicationSettingsDatabase& ADatabase);
  void SaveColors(TApplicationSettingsDatabase& ADatabase) const;

  std::string FFileName;
};

// The user's settings file: the per-user folder, the executable's name and ".settings".
std::string DefaultSettingsFileName();

// Reads a settings file's text into the store; false (and the store as far as it was read) when
// the text is not one whole settings document.
bool ReadSettingsDatabase(std::istream& AStream, TApplicationSettingsDatabase& ADatabase);

// Copies what the entity model reads into its record.
void FillGeometrySettings(const THulvaneSettings& ASettings, TGeometrySettings& ARecord);

// The program's settings and copy buffer; nullptr while no THulvaneSettingsScope lives.
THulvaneSettings* HulvaneSettings();

// Made once by the program's start (the window shell, the batch entry) or by a test with its own
// file: creates the settings (defaults, then the file), hands the entity model its settings,
// creates the empty program-wide copy buffer, and frees both again. Nothing is saved.
class THulvaneSettingsScope {
public:
  explicit THulvaneSettingsScope(const std::string& AFileName);
  ~THulvaneSettingsScope();
  THulvaneSettingsScope(const THulvaneSettingsScope&) = delete;
  THulvaneSettingsScope& operator=(const THulvaneSettingsScope&) = delete;

  THulvaneSettings& Settings() { return *FSettings; }

private:
  std::unique_ptr<THulvaneSettings> FSettings;
  std::unique_ptr<TGeometryList> FClipboard;
  THulvaneSettings* FPreviousSettings;
  TGeometryList* FPreviousClipboard;
};

} // namespace hulvane
