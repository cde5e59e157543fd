// "Materials.xml" as the library's default load reads it: appended to the built-in materials,
// listed, written again and read back.
#include <sstream>

#include "FuzzSupport.h"
#include "foundation/SXML.h"
#include "spaces/GeoMaterials.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TGeoMaterials Library;
  Library.ResetDefaults();
  std::istringstream In(fuzz::InputText(Data, Size));
  fuzz::Answer([&] {
    Library.LoadFromXML(In);
    TGeoMaterialList List;
    Library.Enumerate(List, {meName, meFluid, meSpecificGravity});
    (void)Library.ClipboardTable();
    std::ostringstream Out;
    {
      TSXMLWriter Writer(Out);
      Library.WriteToXML(Writer);
      Writer.Flush();
    }
    TGeoMaterials Back;
    std::istringstream Again(Out.str());
    Back.LoadFromXML(Again);
  });
  return 0;
}
