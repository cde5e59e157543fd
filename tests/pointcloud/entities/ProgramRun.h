#pragma once
// The real program run in a test folder on a document and a command file, without a display, with
// the folder as its temporary folder; and the small file reading and writing around it.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PcdbFiles.h"

#ifdef HULVANE_EXECUTABLE

namespace hulvane::test {

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

// ASwitches go before the command file (for example "--script").
inline TRun RunHulvane(const TTestFolder& AFolder, const std::string& ADocument, const std::string& ACommands,
                       const std::string& ASwitches = "") {
  // The program's path is relative to the test's own folder: resolved before the command changes
  // folder.
  const std::string Program = std::filesystem::absolute(HULVANE_EXECUTABLE).string();
  const std::string Command = "cd '" + AFolder.Folder() + "' && DISPLAY= WAYLAND_DISPLAY= TMPDIR='" +
                              AFolder.Folder() + "' '" + Program + "' " + ADocument + " " + ASwitches +
                              (ASwitches.empty() ? "" : " ") + ACommands + " 2>&1";
  TRun Run;
  FILE* Pipe = popen(Command.c_str(), "r");
  if (Pipe == nullptr) return Run;
  char Buffer[4096];
  size_t N;
  while ((N = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Run.Output.append(Buffer, N);
  const int Status = pclose(Pipe);
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

inline void WriteText(const std::string& AName, const std::string& AText) {
  std::ofstream F(AName, std::ios::binary | std::ios::trunc);
  F << AText;
}

inline std::string ReadText(const std::string& AName) {
  std::ifstream F(AName, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

} // namespace hulvane::test

#endif
