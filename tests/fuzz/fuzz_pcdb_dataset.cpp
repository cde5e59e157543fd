// A point-cloud dataset opened by the dataset manager from a file of any bytes: its information,
// opening (old files are not upgraded headless), selections and samples with and without its map,
// a pick, the drawn subset written and loaded, an upgrade, and the file rebuilt sorted into a new
// map (reopened and validated). A refused file is an answer; a crash
// or an allocation beyond what the bytes warrant is a finding.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "pointcloud/CloudPointManager.h"
#include "pointcloud/TempFiles.h"
#include "../support/RecordingGraphics.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // A folder of the process's own, removed when it ends.
  struct TFolder {
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("fuzz_pcdb_dataset_" + std::to_string(getpid()));
    TFolder() { std::filesystem::create_directories(Path); }
    ~TFolder() {
      std::error_code Ignored;
      std::filesystem::remove_all(Path, Ignored);
    }
  };
  static const TFolder Scratch;
  const std::filesystem::path& Folder = Scratch.Path;
  const std::string Name = (Folder / "input.pcdb").string();
  for (const char* Extension : {".visualisation", ".pcdb_new", ".visualisation_new"})
    std::filesystem::remove(std::filesystem::path(Name).replace_extension(Extension));
  {
    std::ofstream F(Name, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TTempFileManagerScope TempFiles;
  fuzz::Answer([&] { TCloudPointManager::FileInformation(Name); });
  fuzz::Answer([&] {
    TCloudPointManager Manager;
    Manager.Load(Name, nullptr);
    const TMaxMin Box = Manager.Size();
    TCloudPointList Points;
    Manager.Select(Box, Points, nullptr);
    Manager.Select(TOrientatedBox(Box), Points, nullptr);
    Manager.Select(TMPlane{TMVector{0, 0, 1}, Box.Centre().Z}, 0.5, Points, nullptr);
    Manager.Select(5, Points, nullptr);
    Manager.Select(5, Box, Points, nullptr);
    Manager.Select(3, TOrientatedBox(Box), Points, nullptr);
    hulvane::testing::RecordingGraphics View;
    TCloudPoint Picked;
    TCloudPointTreeVolume* Volume = nullptr;
    Manager.Select(TPoint{0, 0}, 5, View, Picked, Volume);
    Manager.BuildVisualisation(7, nullptr);
    Manager.SetEnableColor(true);
    Manager.Upgrade(nullptr);
    Manager.Select(4, Points, nullptr);
  });
  fuzz::Answer([&] {
    TCloudPointManager Manager;
    Manager.Load(Name, nullptr);
    if (Manager.Count() > 20000) return;
    TCloudPointTreeMap Map(&Manager);
    Map.BuildMap(2, 2, 2, Manager.Size());
    Map.GrowTree(4, 8, nullptr);
    Manager.BuildMap(Map, nullptr);
    if (Manager.HasMap()) Manager.Map()->Validate();
  });
  return 0;
}
