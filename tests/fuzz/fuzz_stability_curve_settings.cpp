// The blocks of the cross-curve and section-area-curve settings after their header lines: the
// first input line picks the kind, the rest is the block; read, written, and the written block
// must read back to the same settings.
#include "FuzzSupport.h"
#include "analysis/CrossCurves.h"
#include "analysis/SACurve.h"

#include <cstdlib>

using namespace hulvane;

namespace {

// The block as written, without its header line.
template <typename T>
std::string WrittenBlock(T& Settings) {
  std::ostringstream Out;
  Settings.Save(Out);
  const std::string Text = Out.str();
  return Text.substr(Text.find('\n') + 1);
}

template <typename T, typename Same>
void ReadWriteRead(std::istream& In, Same&& SameSettings) {
  T Settings;
  Settings.Load(In);
  const std::string Written = WrittenBlock(Settings);
  T Again;
  std::istringstream Back(Written);
  Again.Load(Back);
  if (!SameSettings(Settings, Again) || WrittenBlock(Again) != Written) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  std::string Kind;
  std::getline(In, Kind);
  fuzz::Answer([&] {
    if (!Kind.empty() && Kind[0] == 'S')
      ReadWriteRead<TGeoSectionAreaCurves>(In, [](TGeoSectionAreaCurves& A, TGeoSectionAreaCurves& B) {
        return A.AnalysisType() == B.AnalysisType() && A.AssociatedName() == B.AssociatedName();
      });
    else
      ReadWriteRead<TGeoCrossCurves>(In, [](TGeoCrossCurves& A, TGeoCrossCurves& B) {
        return A.AssociatedName() == B.AssociatedName() && A.Angles() == B.Angles();
      });
  });
  return 0;
}
