#pragma once
// What the fuzz targets share: the input as text or as a stream, and a run of a reader in which
// the program's own error (an Exception with its message) is a defined answer. Anything else that
// escapes (a standard-library exception, a crash, a sanitizer report) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ZtWinTools.h"

#include "foundation/Exception.h"

namespace hulvane::fuzz {

inline std::string InputText(const uint8_t* Data, size_t Size) {
  return std::string(reinterpret_cast<const char*>(Data), Size);
}

// Runs the call; the program's errors are answers, not findings.
template <typename F>
void Answer(F&& Call) {
  try {
    Call();
  } catch (const Exception&) {
  }
}

// A folder of the target's own that the process works in from the first call on, so that the
// files a macro or a script saves, imports or includes by a bare name stay inside it. Removed
// when the process ends.
class TWorkFolder {
public:
  explicit TWorkFolder(const std::string& ATarget)
      : FPath(std::filesystem::temp_directory_path() / ("hulvane_fuzz_" + ATarget + "_" + std::to_string(getpid()))) {
    std::error_code Ignored;
    std::filesystem::create_directories(FPath, Ignored);
    std::filesystem::current_path(FPath, Ignored);
  }
  ~TWorkFolder() {
    std::error_code Ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), Ignored);
    std::filesystem::remove_all(FPath, Ignored);
  }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;
  std::string PathOf(const std::string& AName) const { return (FPath / AName).string(); }

private:
  std::filesystem::path FPath;
};

// A line that could name a file outside the work folder: one with a folder separator, a parent
// or home folder, or a drive letter. Lines of commands that reach files are kept only without.
inline bool LeavesWorkFolder(const std::string& ALine) {
  return ALine.find_first_of("/\\~") != std::string::npos || ALine.find("..") != std::string::npos ||
         ALine.find(':') != std::string::npos;
}

// The words of the legacy macro that read or write other files.
inline bool ReachesFiles(const std::string& ALine) {
  const std::string Upper = UpperCase(ALine);
  for (const char* Word : {"SAVE", "IMPORT", "INCLUDE", "EXPORT", "OPEN", "LOAD"})
    if (Upper.find(Word) != std::string::npos) return true;
  return false;
}

// Writes the input as the macro file "input.cmd" of the work folder, without the lines that reach
// files outside it (those by bare names stay: they save, import and include inside the folder),
// and gives its path.
inline std::string WriteMacroInFolder(const TWorkFolder& AFolder, const std::string& AText) {
  const std::string Path = AFolder.PathOf("input.cmd");
  std::istringstream In(AText);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  std::string Line;
  // A macro that includes itself nests 32 deep; with an import on each level the document
  // grows threefold per level, which is the user's program, not a fault: it is left out.
  auto IncludesItself = [](const std::string& ALine) {
    const std::string Upper = UpperCase(ALine);
    return Upper.find("INCLUDE") != std::string::npos && Upper.find("INPUT") != std::string::npos;
  };
  while (std::getline(In, Line))
    if ((!ReachesFiles(Line) || !LeavesWorkFolder(Line)) && !IncludesItself(Line)) Out << Line << '\n';
  return Path;
}

} // namespace hulvane::fuzz
