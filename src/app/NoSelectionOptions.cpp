/*
 * Backs the program options with lists of names, access to colours by index, and checks of entered
 * values. The colour names and the colour fields are tied together only by their position, and
 * reading and writing go through the same index lookup. Most colours belong to the settings object
 * passed in, but the contour colours are program-wide variables, so setting one affects more than
 * that object.
 */
#include "app/NoSelectionOptions.h"

#include <cmath>
#include <exception>

#include "controls/ZtActionSets.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Contours.h"

namespace hulvane {

// The position of a name is the index used by OptionsColorField; reorder both together, or a label
// will change another colour.
const std::vector<std::string>& OptionsColorNames() {
  static const std::vector<std::string> Names{
      "Background",       "Normal Drawing",        "Selected",         "Disabled",       "First Curve Point",
      "Control Polygon",  "X Contours",            "Y Contours",       "Z Contours",     "Opening Normal Vector",
      "Major Grid Color", "Minor Grid Color",      "Axis Color",       "Snap Color",     "3DEdit Icons Color"};
  return Names;
}

namespace {

// The one mapping from index to storage. An index outside 0..14 gives nullptr, which both callers
// test before use.
TColor* OptionsColorField(THulvaneSettings& S, int AIndex) {
  switch (AIndex) {
  case 0: return &S.BackColor;
  case 1: return &S.DrawColor;
  case 2: return &S.SelectColor;
  case 3: return &S.NonEditColor;
  case 4: return &S.StartColor;
  case 5: return &S.ControlPolygonColor;
  case 6: return &XContourColor;
  case 7: return &YContourColor;
  case 8: return &ZContourColor;
  case 9: return &S.OpeningNormalVectorColor;
  case 10: return &S.MajorGridColor;
  case 11: return &S.MinorGridColor;
  case 12: return &S.AxisIconColor;
  case 13: return &S.SnapIconColor;
  case 14: return &S.EditIconColor;
  default: return nullptr;
  }
}

} // namespace

TColor OptionsColor(const THulvaneSettings& ASettings, int AIndex) {
  // The cast lets reading share the lookup; the field is only read through the pointer.
  const TColor* Field = OptionsColorField(const_cast<THulvaneSettings&>(ASettings), AIndex);
  return Field == nullptr ? 0 : *Field;
}

bool SetOptionsColor(THulvaneSettings& ASettings, int AIndex, TColor AColor) {
  TColor* Field = OptionsColorField(ASettings, AIndex);
  if (Field == nullptr) return false;
  *Field = AColor;
  // Must follow the contour cases of OptionsColorField. The answer depends on the index alone, so
  // storing the same contour colour again also gives true.
  return AIndex >= 6 && AIndex <= 8;
}

const std::vector<std::string>& QualityNames() {
  static const std::vector<std::string> Names{"Default", "High",         "Medium",       "Low",    "Render",
                                              "Curvature", "Contours", "ContoursHigh", "Hydrostatics", "Meshing"};
  return Names;
}

const std::vector<std::string>& LengthUnitNames() {
  static const std::vector<std::string> Names{"Metres", "Centimetres", "MilliMetres", "Feet", "Inches"};
  return Names;
}

const std::vector<std::string>& MassUnitNames() {
  static const std::vector<std::string> Names{"Tonnes", "KG", "Tons", "Lbs"};
  return Names;
}

const std::vector<int>& ShadingBandCounts() {
  static const std::vector<int> Counts{16, 32, 64, 128, 256};
  return Counts;
}

// Joined without a separator, so the folder has to end with one.
std::string DefaultMinibarFileName() { return UserDataFolder() + ExecutableName() + ".minibar"; }

std::vector<std::string> MinibarSetNames(const std::string& AFileName) {
  std::vector<std::string> Names;
  if (AFileName.empty()) return Names;
  try {
    // Fills the caller's list directly, which is why names survive an exception thrown part of the
    // way through.
    ReadActionSetNames(Names, AFileName);
  } catch (const std::exception&) {
    // A damaged file offers the names read before the damage.
  }
  return Names;
}

// Only reports the state; the stored SnapOptions stay as they are while 3D editing is off.
bool SnapOptionsEnabled(const THulvaneSettings& ASettings) {
  return ASettings.ProjectOptions.Contains(po3DEditing);
}

bool ValidMajorGridFrequency(int AValue) { return AValue >= MinMajorGridFrequency; }

// The finite test is needed for infinity, which would pass the comparison; 1.025 is accepted, 0 is
// refused.
bool ValidWaterDensity(double AValue) { return std::isfinite(AValue) && AValue > 0; }

} // namespace hulvane
