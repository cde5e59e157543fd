#pragma once
// What the program's start gives a window test before its main window opens: an empty folder of
// the test's own with a settings file in it, every registration the interactive start makes and
// the Qt platform services and the scratch-file manager, put back when the test ends (also when it stops at a failed assertion).
#include <filesystem>
#include <unistd.h>
#include <string>

#include "app/ui/AnalysisWindows.h"
#include "app/ActionTable.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/QtPlatformServices.h"
#include "pointcloud/TempFiles.h"

namespace hulvane::testing {

class TShellJourney {
public:
  // AFolderName: the folder made afresh under the temporary folder, named with the process id;
  // it is left for looking at.
  explicit TShellJourney(const std::string& AFolderName)
      : Folder(FreshFolder(AFolderName)), FSettings((Folder / "hulvane.settings").string()) {
    ClearActionNeeds();
    // The program's start, which also installs the shading of face meshes.
    RegisterAllEntityClasses();
    RegisterAllEntityFrames();
    RegisterAnalysisWindows();
    FPrevious = &PlatformServices();
    SetPlatformServices(&FServices);
  }
  ~TShellJourney() {
    SetPlatformServices(FPrevious);
    ClearActionNeeds();
  }
  TShellJourney(const TShellJourney&) = delete;
  TShellJourney& operator=(const TShellJourney&) = delete;

  const std::filesystem::path Folder;

private:
  static std::filesystem::path FreshFolder(const std::string& AName) {
    // The process id keeps two test runs on one machine (two checkouts) out of each other's
    // files: one run's clean-up must not remove the document another run is saving.
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / (AName + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
    return Path;
  }

  // The program holds a scratch-file manager for its whole run (the image editor's undo history
  // and the point clouds write their scratch files through it).
  TTempFileManagerScope FTempFiles;
  THulvaneSettingsScope FSettings;
  TQtPlatformServices FServices;
  IPlatformServices* FPrevious = nullptr;
};

} // namespace hulvane::testing
