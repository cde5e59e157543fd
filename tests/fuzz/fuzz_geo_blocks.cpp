// The block reader of ".geo" files over blocks of kinds it does not know, group blocks with their
// members and "[End Group]" lines among them, a byte-order mark or CR line ends: whatever is read
// is written back, read again, and must write back the same text.
#include "FuzzSupport.h"
#include "foundation/Console.h"
#include "model/GUnknown.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"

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
  RegisterGeoUnknown();
  const TConsoleProcedure Saved = GlobalConsole->WritelnProc();
  GlobalConsole->SetWritelnProc([](const std::string&) {});
  fuzz::Answer([&] {
    const std::string Once = ReadAndWrite(fuzz::InputText(Data, Size));
    if (ReadAndWrite(Once) != Once) __builtin_trap();
  });
  GlobalConsole->SetWritelnProc(Saved);
  return 0;
}
