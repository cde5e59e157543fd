// The contour stations' text block: value lists per plane and the older counted rows.
#include "FuzzSupport.h"
#include "kernel/Contours.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TContours Stations;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Stations.ReadFromfile(In);
    std::ostringstream Out;
    Stations.WriteToFile(Out);
  });
  return 0;
}
