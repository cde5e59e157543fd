// The program's entry. With a command file as its argument it runs the file without a window
// and exits with the run's code (non-zero when a line failed); with a document and a command file
// it runs the file on the document as a legacy macro.
#include "app/BatchRun.h"
#include "app/EntityRegistration.h"
#include "app/HulvaneSettings.h"
#include "foundation/ZtWinTools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

bool HasExtension(std::string AName, const std::string& AExtension) {
  std::transform(AName.begin(), AName.end(), AName.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return AName.size() >= AExtension.size() &&
         AName.compare(AName.size() - AExtension.size(), AExtension.size(), AExtension) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
  std::cout << "Hulvane " << hulvane::ProgramVersion() << std::endl;
  // The user's preferences and the copy buffer, for the whole run; nothing is saved at its end.
  hulvane::THulvaneSettingsScope Settings(hulvane::DefaultSettingsFileName());
  hulvane::RegisterAllEntityClasses();
  if (argc == 3 && HasExtension(argv[1], ".geo") && HasExtension(argv[2], ".cmd"))
    return hulvane::RunDocumentMacro(argv[1], argv[2], std::cout);
  if (argc == 2 && HasExtension(argv[1], ".geo")) {
    // Without a window a document alone has nothing to do: it is read, so that a file that
    // cannot be read says so.
    return hulvane::RunDocumentMacro(argv[1], "", std::cout);
  }
  if (argc == 2)
    return hulvane::RunCommandFile(argv[1], std::cout);
  if (argc > 2) {
    std::fprintf(stderr, "Usage: hulvane [command file] | hulvane document.geo commands.cmd\n");
    return hulvane::bxFileUnreadable;
  }
  return 0;
}
