// The drawn subset's arrays and colours, computed against the colour formulas independently, and
// the clip volume's notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PcdbFiles.h"
#include "foundation/Exception.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/CloudPointVisualisation.h"
#include "support/RecordingGraphics.h"

using namespace hulvane;
using namespace hulvane::test;

namespace {

// Channels on the scale 0..1, the same as the floats in the visualisation's colour array, so the
// two can be compared directly.
struct TShown {
  float R, G, B;
};

// The shown colour as the display settings define it, written out per channel.
TShown Expected(uint8_t R, uint8_t G, uint8_t B, bool AColorize, double ABrightness, double AContrast) {
  // The ramp keeps red full and blue empty and lets green follow the mean of the channels, from
  // red for black to yellow for white. 765 is 3 * 255: for (51, 102, 153) the sum 306 gives 0.4.
  if (AColorize) return {1, static_cast<float>((R + G + B) / 765.0), 0};
  auto Channel = [&](uint8_t C) {
    double V = C / 255.0;
    // Contrast stretches the distance from mid-grey 0.5, brightness is added after that, and the
    // result is limited last. For 64 with brightness -0.1 and contrast 0.5: (0.251 - 0.5) * 1.5 -
    // 0.1 + 0.5 = 0.026. Limiting earlier would give other values for strong settings.
    if (ABrightness != 0 || AContrast != 0) V = std::min(1.0, std::max(0.0, (V - 0.5) * (1 + AContrast) + ABrightness + 0.5));
    return static_cast<float>(V);
  };
  return {Channel(R), Channel(G), Channel(B)};
}

// One colour with its settings and the result worked out beforehand. A negative Shown.R marks a
// row without such a result, which then rests on the formula alone.
struct TColourCase {
  uint8_t R, G, B;
  bool Colorize;
  float Brightness, Contrast;
  TShown Shown; // the values the settings are known to give
};

const TColourCase ColourCases[] = {
    {255, 0, 0, false, 0.2f, 0, {1, 0.2f, 0.2f}},
    {255, 255, 255, true, 0, 0, {1, 1, 0}},
    {0, 0, 0, true, 0, 0, {1, 0, 0}},
    {10, 20, 30, false, 0, 0, {10 / 255.f, 20 / 255.f, 30 / 255.f}},
    {128, 64, 255, false, -0.1f, 0.5f, {-1, -1, -1}}, // -1: from the formula only
    {0, 128, 255, false, 0, 1.0f, {0, 0.50392f, 1}}, // limited below and above
    {51, 102, 153, true, 0.4f, 0.4f, {1, 0.4f, 0}}, // the ramp ignores brightness and contrast
};

} // namespace

// The same settings reach three objects by different ways: set before loading, set after loading,
// and set on points taken from memory. All three must show the same colour.
TEST(CloudPointVisualisation, ShownColoursFollowTheSettingsWhateverTheWayTheyArrive) {
  TTestFolder Folder;
  for (const TColourCase& C : ColourCases) {
    SCOPED_TRACE(std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B));
    const TShown E = Expected(C.R, C.G, C.B, C.Colorize, C.Brightness, C.Contrast);
    // First checks the test's own formula against the known values, so that an error in it can't
    // pass unnoticed as the measure for everything below.
    if (C.Shown.R >= 0) {
      EXPECT_NEAR(E.R, C.Shown.R, 1e-6);
      EXPECT_NEAR(E.G, C.Shown.G, 2e-3);
      EXPECT_NEAR(E.B, C.Shown.B, 1e-6);
    }
    // A file with colours; the settings given before loading, and changed after it.
    const std::string Name = Folder.PathOf("c.visualisation");
    THeaderFields Fields;
    Fields.HasColor = true;
    // The file is written anew for each case under the same name. The coloured point comes first
    // because the checks below read index 0.
    WriteFile(Name, PcdbFile(2, {{1, 2, 3, C.R, C.G, C.B}, {4, 5, 6, 0, 0, 0}}, {}, Fields));
    TCloudPointVisualisation Before, After;
    Before.SetEnableColor(true);
    Before.SetColorizePoints(C.Colorize);
    Before.SetBrightness(C.Brightness);
    Before.SetContrast(C.Contrast);
    Before.LoadFromFile(Name);
    After.LoadFromFile(Name);
    After.SetEnableColor(true);
    After.SetColorizePoints(C.Colorize);
    After.SetBrightness(C.Brightness);
    After.SetContrast(C.Contrast);
    // Points in memory, colours turned on afterwards (brightness and contrast are reset by Assign).
    TCloudPointList List;
    List.Add(TCloudPoint(TMVector{1, 2, 3}, TRGBTriple{C.R, C.G, C.B}));
    TCloudPointVisualisation Assigned(List);
    Assigned.SetEnableColor(true);
    Assigned.SetColorizePoints(C.Colorize);
    Assigned.SetBrightness(C.Brightness);
    Assigned.SetContrast(C.Contrast);
    for (TCloudPointVisualisation* V : {&Before, &After, &Assigned}) {
      ASSERT_TRUE(V->EnableColor());
      ASSERT_GE(V->Colors().size(), 3 * V->Count());
      EXPECT_NEAR(V->Colors()[0], E.R, 1e-6);
      EXPECT_NEAR(V->Colors()[1], E.G, 1e-6);
      EXPECT_NEAR(V->Colors()[2], E.B, 1e-6);
      const TCloudPoint P = V->GetPoint(0);
      // GetPoint gives the shown colour and not the stored one, rounded back to a byte: a shown
      // 0.2 comes back as 51.
      EXPECT_EQ(P.R, std::lround(E.R * 255));
      EXPECT_EQ(P.G, std::lround(E.G * 255));
      EXPECT_EQ(P.B, std::lround(E.B * 255));
      EXPECT_EQ(P.X, 1);
    }
  }
}

TEST(CloudPointVisualisation, AFileWithoutColoursShowsNone) {
  TTestFolder Folder;
  const std::string Name = Folder.PathOf("plain.visualisation");
  // The points carry colours, but the default header does not announce any, so they must not
  // appear. Asking for colour beforehand doesn't help: loading turns it off again, and no colour
  // memory is taken.
  WriteFile(Name, PcdbFile(2, {{1, 2, 3, 10, 20, 30}, {-1, 0, 7, 1, 2, 3}}));
  TCloudPointVisualisation V;
  V.SetEnableColor(true);
  V.LoadFromFile(Name);
  EXPECT_FALSE(V.EnableColor());
  EXPECT_EQ(V.MemoryAllocatedColors(), 0u);
  EXPECT_EQ(V.GetPoint(0), TCloudPoint(1, 2, 3)); // white
  EXPECT_EQ(V.Count(), 2u);
  EXPECT_TRUE(SameMaxMin(V.Size(), MakeMaxMin(-1, 0, 3, 1, 2, 7)));
  EXPECT_EQ(V.FileName(), Name);
  // Two points have the indices 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(V.GetPoint(2), Exception);
  EXPECT_THROW(V.LoadFromFile(Folder.PathOf("missing.visualisation")), Exception);

  // The manager reads the same through its dataset.
  const std::string Dataset = Folder.PathOf("plain.pcdb");
  // The base name matches plain.visualisation written above, the same pairing of names the manager
  // test below uses for its coloured dataset.
  WriteFile(Dataset, PcdbFile(2, {{1, 2, 3}, {4, 5, 6}}));
  TCloudPointManager Manager;
  Manager.SetEnableColor(true);
  Manager.Load(Dataset, nullptr);
  EXPECT_FALSE(Manager.EnableColor());
  EXPECT_FALSE(Manager.ColorisePoints());
  ASSERT_NE(Manager.Visualisation(), nullptr);
  EXPECT_FALSE(Manager.Visualisation()->EnableColor());
  EXPECT_EQ(TCloudPointManager::MaxVisualisationCount(), 2796202u);
  EXPECT_EQ(TCloudPointVisualisation::GetMaxVisualisationCount(), 2796202u);
}

TEST(CloudPointVisualisation, TheManagerPassesItsRememberedSettingsOn) {
  TTestFolder Folder;
  const std::string Dataset = Folder.PathOf("colour.pcdb");
  THeaderFields Fields;
  Fields.HasColor = true;
  WriteFile(Dataset, PcdbFile(2, {{1, 2, 3, 255, 0, 0}, {4, 5, 6, 0, 0, 255}}, {}, Fields));
  WriteFile(Folder.PathOf("colour.visualisation"), PcdbFile(2, {{1, 2, 3, 255, 0, 0}}, {}, Fields));
  TCloudPointManager Manager;
  // No visualisation exists yet, so the manager has to remember these settings and hand them over
  // once Load has made one.
  Manager.SetBrightness(0.2f);
  Manager.SetEnableColor(true);
  Manager.Load(Dataset, nullptr);
  TCloudPointVisualisation* V = Manager.Visualisation();
  ASSERT_NE(V, nullptr);
  EXPECT_FLOAT_EQ(V->Brightness(), 0.2f);
  EXPECT_TRUE(Manager.EnableColor());
  EXPECT_NEAR(V->Colors()[1], 0.2, 1e-6);
  Manager.SetColorisePoints(true);
  EXPECT_TRUE(V->ColorizePoints());
  // The point is pure red, so the ramp gives green 255 / 765, a third. The brightness of 0.2 that
  // showed in this channel just before has no effect on the ramp.
  EXPECT_NEAR(V->Colors()[1], 255.0 / 765, 1e-6);
  Manager.SetContrast(0.3f);
  EXPECT_FLOAT_EQ(Manager.Contrast(), 0.3f);
  EXPECT_FLOAT_EQ(V->Contrast(), 0.3f);
}

TEST(CloudPointVisualisation, ArraysGrowToTheirExactSizeAndNeverShrink) {
  TCloudPointVisualisation V;
  // A point takes 12 bytes, an index 4 and a colour 12. Ten points need 120 and 40; four with
  // colours keep those and add 48; twenty without colours raise the first two to 240 and 80 and
  // leave the 48 alone. Zero points free nothing, and twenty with colours raise the last array to
  // 240.
  struct {
    uint64_t Count;
    bool Colours;
    uint64_t Points, Indexes, ColourBytes;
  } Steps[] = {
      {10, false, 120, 40, 0}, {4, true, 120, 40, 48}, {20, false, 240, 80, 48}, {0, false, 240, 80, 48}, {20, true, 240, 80, 240},
  };
  for (const auto& S : Steps) {
    V.AllocateMemory(S.Count, S.Colours);
    EXPECT_EQ(V.Count(), S.Count);
    EXPECT_EQ(V.MemoryAllocatedPoints(), S.Points);
    EXPECT_EQ(V.MemoryAllocatedIndexes(), S.Indexes);
    EXPECT_EQ(V.MemoryAllocatedColors(), S.ColourBytes);
  }
  // Assign: indices 0, 1, 2, ... and the extents of the points.
  TCloudPointList List;
  for (int i = 0; i < 5; ++i) List.Add(TCloudPoint(static_cast<float>(i), static_cast<float>(-i), 2.0f));
  V.Assign(List);
  EXPECT_EQ(V.Count(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(V.Indexes()[i], i);
  EXPECT_TRUE(SameMaxMin(V.Size(), MakeMaxMin(0, -4, 2, 4, 0, 2)));
  // Clearing drops the points and the box but keeps the memory: 240 bytes is still the room for
  // twenty points from the steps above.
  V.Clear();
  EXPECT_EQ(V.Count(), 0u);
  EXPECT_TRUE(V.Size().Unassigned());
  EXPECT_EQ(V.MemoryAllocatedPoints(), 240u);
}

TEST(CloudPointClipVolume, TellsItsOwnerOfRealChangesOnly) {
  TCloudPointVisualisation Owner;
  int Told = 0;
  // The sender is the visualisation that owns the clip volume, not the clip volume itself.
  Owner.OnClipBoxChange = [&](void* Sender) {
    EXPECT_EQ(Sender, &Owner);
    ++Told;
  };
  TCloudPointClipVolume& Clip = Owner.ClipVolume();
  EXPECT_FALSE(Clip.Enabled());
  EXPECT_TRUE(Clip.Size().Unassigned());
  const TMaxMin Box = MakeMaxMin(0, 0, 0, 1, 2, 3);
  TMaxMin Near = Box;
  Near.MaxZ += 1e-5;
  TMaxMin Far = Box;
  Far.MaxZ += 1e-3;
  // The cases run in this order on one clip volume, each starting from the state the one before
  // left. A shift of 1e-5 counts as the same box and 1e-3 as a new one. Clear tells once per call,
  // although it resets both the box and the enabled flag, and it does so even when there is
  // nothing left to clear.
  struct {
    const char* Change;
    std::function<void()> Do;
    int Tells;
  } Cases[] = {
      {"size", [&] { Clip.SetSize(Box); }, 1},
      {"size again", [&] { Clip.SetSize(Box); }, 0},
      {"1e-5 away", [&] { Clip.SetSize(Near); }, 0},
      {"1e-3 away", [&] { Clip.SetSize(Far); }, 1},
      {"bound to its value", [&] { Clip.SetMinY(Clip.MinY()); }, 0},
      {"bound", [&] { Clip.SetMaxX(5); }, 1},
      {"enabled", [&] { Clip.SetEnabled(true); }, 1},
      {"enabled again", [&] { Clip.SetEnabled(true); }, 0},
      {"transform", [&] { Clip.Transform(TranslationMatrix(1, 0, 0)); }, 1},
      {"clear", [&] { Clip.Clear(); }, 1},
      {"clear when clear", [&] { Clip.Clear(); }, 1},
  };
  for (const auto& C : Cases) {
    Told = 0;
    C.Do();
    EXPECT_EQ(Told, C.Tells) << C.Change;
  }
  EXPECT_FALSE(Clip.Enabled());
  EXPECT_TRUE(Clip.Size().Unassigned());

  // Moved: the box around the moved corners.
  Clip.SetSize(Box);
  // A quarter turn about Z takes (x, y) to (-y, x), so X 0..1 and Y 0..2 become X -2..0 and Y
  // 0..1. The cosine of M_PI / 2 is not exactly zero in floating point, hence the small tolerance.
  Clip.Transform(AxisRotationMatrix(TMVector{0, 0, 1}, M_PI / 2));
  EXPECT_TRUE(MaxMinEqualWithin(Clip.Size(), MakeMaxMin(-2, 0, 0, 0, 1, 3), 1e-12));
  hulvane::testing::RecordingGraphics View;
  Clip.Draw(View);
  // A box has 12 edges, and each is drawn as one line.
  EXPECT_EQ(View.Count(hulvane::testing::RecordingGraphics::kLine), 12);
  TCloudPointClipVolume Alone(nullptr);
  Alone.Clear(); // no owner to tell
  Alone.SetSize(Box);
  EXPECT_TRUE(SameMaxMin(Alone.Size(), Box));
}
