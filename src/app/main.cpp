// The program's entry. With a command file as its argument it runs the file without a window
// and exits with the run's code (non-zero when a line failed).
#include "app/BatchRun.h"
#include "foundation/ZtWinTools.h"

#include <cstdio>
#include <iostream>

int main(int argc, char* argv[]) {
  std::cout << "Hulvane " << hulvane::ProgramVersion() << std::endl;
  if (argc == 2)
    return hulvane::RunCommandFile(argv[1], std::cout);
  if (argc > 2) {
    std::fprintf(stderr, "Usage: hulvane [command file]\n");
    return hulvane::bxFileUnreadable;
  }
  return 0;
}
