// The contour stations' text block: value lists per plane and the older counted rows. The sets
// are written back when they are of a size a drawing uses: writing costs a little per station
// and the cap of a million bounds it, but under the sanitizers a million stations take seconds
// to print, which is cost, not a fault.
#include "FuzzSupport.h"
#include "kernel/Contours.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TContours Stations;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] { Stations.ReadFromfile(In); });
  const int Count = Stations.XContours().Count() + Stations.YContours().Count() + Stations.ZContours().Count();
  if (Count <= 10000)
    fuzz::Answer([&] {
      std::ostringstream Out;
      Stations.WriteToFile(Out);
    });
  return 0;
}
