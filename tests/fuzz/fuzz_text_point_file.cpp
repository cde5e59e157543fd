// A column text file of points: its first lines split both ways and analysed for the separator
// and the number of columns.
#include <sstream>

#include "FuzzSupport.h"
#include "pointcloud/import/TextPointFile.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(std::string(reinterpret_cast<const char*>(Data), Size));
  std::vector<std::string> Lines;
  std::string Line;
  while (Lines.size() < 100 && std::getline(In, Line)) {
    (void)SplitPointLine(Line, fsComma);
    (void)SplitPointLine(Line, fsSpace);
    Lines.push_back(Line);
  }
  fuzz::Answer([&] {
    const TCloudPointFileAnalysis A = AnalyseTextPointLines(Lines);
    (void)IsValidColumnAssignment(A);
  });
  return 0;
}
