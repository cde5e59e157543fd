// Macro files of the older format: the file's meaningful lines (comments of both kinds removed),
// and the expression after each line's first "=" evaluated as a macro runner evaluates it.
#include "FuzzSupport.h"
#include "script/MacroFile.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace hulvane;

namespace {

// The macro file reads only from files: the inputs go to one of this process's own, removed when
// the process ends.
struct TMacroInputFile {
  std::string Path =
      (std::filesystem::temp_directory_path() / ("hulvane_fuzz_macro_" + std::to_string(getpid()) + ".mac")).string();
  ~TMacroInputFile() {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const TMacroInputFile InputFile;
  const std::string& Path = InputFile.Path;
  {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TMacroFile Macro;
  fuzz::Answer([&] {
    Macro.LoadFromFile(Path);
    while (!Macro.Eof()) {
      const std::string Line = Macro.ReadLine();
      const size_t Equals = Line.find('=');
      if (Equals != std::string::npos && Equals + 1 < Line.size())
        fuzz::Answer([&] { Macro.Evaluate(Line.substr(Equals + 1)); });
    }
  });
  return 0;
}
