// A column text file of points: its first lines split both ways and analysed for the separator
// and the number of columns, then the whole file converted into a database file with the found
// rules and with rules that ask for colours and intensities.
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "pointcloud/import/TextPointFile.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static fuzz::TWorkFolder Folder("text_point_file");
  const std::string Input = fuzz::InputText(Data, Size);
  std::istringstream In(Input);
  std::vector<std::string> Lines;
  std::string Line;
  while (Lines.size() < 100 && std::getline(In, Line)) {
    (void)SplitPointLine(Line, fsComma);
    (void)SplitPointLine(Line, fsSpace);
    Lines.push_back(Line);
  }
  const std::string TextName = Folder.PathOf("points.txt"), DatabaseName = Folder.PathOf("points.pcdb");
  {
    std::ofstream F(TextName, std::ios::binary | std::ios::trunc);
    F << Input;
  }
  fuzz::Answer([&] {
    TCloudPointFileAnalysis A = AnalyseTextPointFile(TextName);
    (void)IsValidColumnAssignment(A);
    fuzz::Answer([&] { ConvertTextPointFile(TextName, A, DatabaseName, nullptr); });
    // The first byte chooses a mapping onto the columns past X, Y and Z (some of them absent).
    const int Choice = Size > 0 ? Data[0] % 4 : 0;
    A.Color = Choice == 1 ? fcColour : Choice == 2 ? fcIntensity : fcNone;
    A.RedColumn = 3, A.GreenColumn = 4, A.BlueColumn = 5;
    A.IntensityColumn = Choice == 2 ? 6 : -1;
    A.ColorMin = Choice == 3 ? 1 : 0;
    A.ColorMax = 1;
    fuzz::Answer([&] { ConvertTextPointFile(TextName, A, DatabaseName, nullptr); });
  });
  return 0;
}
