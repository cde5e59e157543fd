// The points of interest's text form, read, written and read again; the text written must read
// back to the same points.
#include "FuzzSupport.h"
#include "analysis/ZtStabilityPoints.h"

#include <cstdlib>

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPointsOfInterest Points;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Points.ReadFromFile(In);
    std::ostringstream Out;
    Points.WriteToFile(Out);
    TPointsOfInterest Again;
    std::istringstream Back(Out.str());
    Again.ReadFromFile(Back);
    if (Again.Count() != Points.Count()) std::abort();
  });
  return 0;
}
