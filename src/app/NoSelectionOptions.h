#pragma once
// What the program-options frame shows and changes, without its controls: the fifteen named
// drawing colours, the names of the drop-down lists, the minibar set names of the minibar file,
// which controls are enabled, and the limits the spin edits keep.
#include <string>
#include <vector>

#include "app/HulvaneSettings.h"

namespace hulvane {

constexpr int OptionsColorCount = 15;
// "Background", "Normal Drawing", ... "3DEdit Icons Color".
const std::vector<std::string>& OptionsColorNames();
// The colour of entry AIndex (0..14); 0 for another index.
TColor OptionsColor(const THulvaneSettings& ASettings, int AIndex);
// Stores the colour of entry AIndex; true when it was a contour colour (6, 7, 8), whose change
// every document must hear of.
bool SetOptionsColor(THulvaneSettings& ASettings, int AIndex, TColor AColor);

// "Default", "High", ... "Meshing".
const std::vector<std::string>& QualityNames();
// "Metres", "Centimetres", "MilliMetres", "Feet", "Inches".
const std::vector<std::string>& LengthUnitNames();
// "Tonnes", "KG", "Tons", "Lbs".
const std::vector<std::string>& MassUnitNames();
// The band counts the shading-band buttons offer: 16 to 256.
const std::vector<int>& ShadingBandCounts();

// The minibar file: the per-user folder, the executable's name and ".minibar".
std::string DefaultMinibarFileName();
// The "Name" of every "ActionSet" tag in file order; nothing for a missing or unreadable file.
std::vector<std::string> MinibarSetNames(const std::string& AFileName);

// The snap switches mean something only with 3D editing.
bool SnapOptionsEnabled(const THulvaneSettings& ASettings);

// The spin edits refuse values the program cannot work with: a major grid line needs at least
// one minor cell, and water must weigh something.
constexpr int MinMajorGridFrequency = 1;
bool ValidMajorGridFrequency(int AValue);
bool ValidWaterDensity(double AValue);

} // namespace hulvane
