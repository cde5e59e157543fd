// Documents with drawing setup blocks among curves: whatever is read is written back, read again,
// and must write back the same text.
#include "FuzzSupport.h"
#include "entities/curves/CurveEntities.h"
#include "foundation/Console.h"
#include "model/GUnknown.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "spaces/GeoSetup.h"

#include <sstream>
#include <string>

using namespace hulvane;

namespace {

std::string ReadAndWrite(const std::string& AText) {
  TGeometryList List;
  std::istringstream In(GeoReadableText(AText));
  List.ReadDataFromFile(In);
  std::ostringstream Out;
  List.WriteDataToFile(Out);
  return Out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Registered = [] {
    RegisterGeoUnknown();
    RegisterCurveEntityClasses();
    RegisterSetupClass();
    return true;
  }();
  (void)Registered;
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  fuzz::Answer([&] {
    const std::string Once = ReadAndWrite(fuzz::InputText(Data, Size));
    if (ReadAndWrite(Once) != Once) __builtin_trap();
  });
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
