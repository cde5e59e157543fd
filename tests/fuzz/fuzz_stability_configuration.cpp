// The free-floating stability configuration's ".geo" block after its header line: the hull's
// name, the eleven reference lines, the condition, the optional damage, deck and flag lines and the
// points; read, written back and read again.
#include "FuzzSupport.h"
#include "analysis/IntactStability.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoStabilityConfiguationAssociation Configuration;
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Configuration.Load(In);
    (void)Configuration.DeckName();
    (void)Configuration.DamageCaseName();
    std::ostringstream Out;
    Configuration.Save(Out);
    TGeoStabilityConfiguationAssociation Again;
    std::istringstream Back(Out.str().substr(Out.str().find('\n') + 1));
    Again.Load(Back);
  });
  return 0;
}
