// The program's entry. With a command file as its argument it runs the file without a window
// and exits with the run's code (non-zero when a line failed).
#include "app/BatchRun.h"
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
  if (argc == 2 && HasExtension(argv[1], ".geo")) {
    // The document model does not exist yet: say so rather than run the document as a script.
    std::fprintf(stderr, "Documents (.geo) cannot be opened yet: %s\n", argv[1]);
    return hulvane::bxFileUnreadable;
  }
  if (argc == 2)
    return hulvane::RunCommandFile(argv[1], std::cout);
  if (argc > 2) {
    std::fprintf(stderr, "Usage: hulvane [command file]\n");
    return hulvane::bxFileUnreadable;
  }
  return 0;
}
