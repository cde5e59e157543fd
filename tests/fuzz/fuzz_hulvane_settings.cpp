// The program's settings read from a settings file's text, and written back.
#include "FuzzSupport.h"
#include "app/HulvaneSettings.h"
#include "foundation/ApplicationSettings.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    TApplicationSettingsDatabase Database;
    THulvaneSettings Settings("");
    if (ReadSettingsDatabase(In, Database)) Settings.LoadFromDatabase(Database);
    TApplicationSettingsDatabase Written;
    Settings.SaveToDatabase(Written);
    Settings.LoadFromDatabase(Written);
  });
  return 0;
}
