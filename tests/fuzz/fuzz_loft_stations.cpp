// The station lists of loft curves: "Key=values" lines and the older "COUNT=n" blocks, read one
// after the other into one list, then written back and read again.
// A list at its limit of a million stations takes some seconds to read, write and read again in
// the fuzz build:
// Fuzz time limit: 15 s
#include "FuzzSupport.h"
#include "crossnet/surface/CNLoftCurves.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TCNLoftIntersections Stations;
  std::istringstream In(Text);
  // Every read takes at least one line, so the input bounds the loop.
  while (In.peek() != std::char_traits<char>::eof()) {
    fuzz::Answer([&] { Stations.ReadDataFromFile(In); });
    if (!In) break;
  }
  fuzz::Answer([&] {
    std::ostringstream Out;
    Stations.WriteDataToFile(Out, "Sections");
    TCNLoftIntersections Again;
    std::istringstream Back(Out.str());
    Again.ReadDataFromFile(Back);
    std::vector<std::string> Texts;
    Again.Populate(Texts);
  });
  return 0;
}
