// Geometry definition texts: read into a model, written again and read back, and translated into
// network curves and surfaces.
#include <sstream>

#include "FuzzSupport.h"
#include "crossnet/entities/CNManager.h"
#include "crossnet/network/CrossnetOptions.h"
#include "exchange/ship/CNNapa.h"
#include "exchange/ship/Napa.h"
#include "model/TrackInfo.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<std::string> Lines;
  {
    std::istringstream In(fuzz::InputText(Data, Size));
    std::string Line;
    while (std::getline(In, Line)) Lines.push_back(Line);
  }
  TTrackInfo Info;
  TNapa Napa;
  Napa.SetInfo(&Info);
  fuzz::Answer([&] { Napa.LoadFromStrings(Lines); });
  std::vector<std::string> Written;
  fuzz::Answer([&] { Napa.SaveToStrings(Written); });
  fuzz::Answer([&] {
    TTrackInfo AgainInfo;
    TNapa Again;
    Again.SetInfo(&AgainInfo);
    Again.LoadFromStrings(Written);
  });
  const TCNElasticMode Mode = ElasticMode();
  fuzz::Answer([&] {
    TCNManager Store;
    NapaToCNNodes(Store, Napa);
  });
  // The translation gives the network's editing mode back however it ends.
  if (ElasticMode() != Mode) __builtin_trap();
  return 0;
}
