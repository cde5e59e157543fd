/*
 * Checks the functions behind a page of program options: action set names read from a minibar
 * file, colours reached by index, limits on typed numbers, and name lists indexed by enumerators.
 * The tests call these functions directly on a settings object or a small file in the test's
 * folder, with no window involved.
 */
#include "app/NoSelectionOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AppFixtures.h"

namespace hulvane::testing {
namespace {

using NoSelectionOptionsTest = TAppFolderTest;

TEST_F(NoSelectionOptionsTest, MinibarSetNamesComeFromTheFileInOrder) {
  EXPECT_TRUE(MinibarSetNames(PathOf("absent.minibar")).empty());
  EXPECT_TRUE(MinibarSetNames("").empty());
  const std::string File = WriteText("sets.minibar",
                                     "<Minibar>\n<ActionSet Name=\"Selection\">\n<Action Name=\"Zoom\"/>\n"
                                     "</ActionSet>\n<ActionSet Name=\"Editing\"/>\n</Minibar>\n");
  // Only the ActionSet names are listed; the Action inside the first set adds none.
  EXPECT_EQ(MinibarSetNames(File), (std::vector<std::string>{"Selection", "Editing"}));
  // A damaged file offers what was read before the damage and raises nothing.
  const std::string Broken = WriteText("broken.minibar", "<ActionSet Name=\"Only\"/>\n<ActionSet Name=\"Cut");
  EXPECT_NO_THROW(MinibarSetNames(Broken));
  EXPECT_EQ(MinibarSetNames(PathOf("")).size(), 0u); // a folder is no file
}

TEST_F(NoSelectionOptionsTest, ColourEntriesReachTheirSettingsAndContourColours) {
  THulvaneSettings Settings(PathOf("s.settings"));
  ASSERT_EQ(OptionsColorNames().size(), static_cast<size_t>(OptionsColorCount));
  EXPECT_EQ(OptionsColorNames().front(), "Background");
  EXPECT_EQ(OptionsColorNames().back(), "3DEdit Icons Color");
  for (int I = 0; I < OptionsColorCount; ++I) {
    // Each index gets its own colour, so an entry wired to the wrong setting shows up below: index
    // 6 writes 0x070707, index 14 writes 0x0F0F0F. The result is true just for the contour
    // colours, 6 to 8.
    const bool Contour = SetOptionsColor(Settings, I, 0x010101 * (I + 1));
    EXPECT_EQ(Contour, I >= 6 && I <= 8) << I;
    EXPECT_EQ(OptionsColor(Settings, I), 0x010101 * (I + 1)) << I;
  }
  EXPECT_EQ(Settings.BackColor, 0x010101);
  EXPECT_EQ(XContourColor, 0x070707);
  EXPECT_EQ(Settings.EditIconColor, 0x0F0F0F);
  // Indexes outside the list are harmless at both ends: setting reports false and reading gives 0.
  EXPECT_FALSE(SetOptionsColor(Settings, 15, 1));
  EXPECT_EQ(OptionsColor(Settings, -1), 0);
}

TEST_F(NoSelectionOptionsTest, SpinLimitsRefuseAFrequencyBelowOneAndADensityNotAboveZero) {
  const struct {
    int Frequency;
    bool Valid;
  } Frequencies[] = {{-3, false}, {0, false}, {1, true}, {10, true}};
  for (const auto& C : Frequencies) EXPECT_EQ(ValidMajorGridFrequency(C.Frequency), C.Valid) << C.Frequency;
  // NaN fails every comparison, so a check written as "refuse if not above zero" and one written
  // as "refuse if zero or less" differ on it; infinity is above zero and needs its own refusal.
  const struct {
    double Density;
    bool Valid;
  } Densities[] = {{-1025, false}, {0, false}, {std::nan(""), false},
                   {std::numeric_limits<double>::infinity(), false}, {0.5, true}, {1025, true}};
  for (const auto& C : Densities) EXPECT_EQ(ValidWaterDensity(C.Density), C.Valid) << C.Density;
}

TEST_F(NoSelectionOptionsTest, NamesOfTheListsAndTheSnapRule) {
  EXPECT_EQ(QualityNames().size(), 10u);
  EXPECT_EQ(QualityNames()[7], "ContoursHigh");
  // The unit enumerators index these lists directly, so the names must stay in the enumerators'
  // order.
  EXPECT_EQ(LengthUnitNames()[duFeet], "Feet");
  EXPECT_EQ(MassUnitNames()[duLbs], "Lbs");
  THulvaneSettings Settings(PathOf("s.settings"));
  Settings.ProjectOptions.Include(po3DEditing);
  EXPECT_TRUE(SnapOptionsEnabled(Settings));
  Settings.ProjectOptions.Exclude(po3DEditing);
  EXPECT_FALSE(SnapOptionsEnabled(Settings));
}

} // namespace
} // namespace hulvane::testing
