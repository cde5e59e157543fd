// The settings database read from its XML file.
#include "FuzzSupport.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/SXML.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  TApplicationSettingsDatabase Database;
  fuzz::Answer([&] {
    TSXMLReader Reader(In);
    Database.ReadFromXML(Reader);
    for (int g = 0; g < Database.Count(); ++g) {
      const TApplicationSettingsGroup& Group = *Database.GetGroup(g);
      for (int v = 0; v < Group.Count(); ++v) {
        // Every value is looked up again by its own name and read both as a colour and as a
        // number, whatever it holds, so the conversions also meet text of the wrong kind.
        const std::string& Name = Group.GetValue(v)->Name();
        Group.ReadColor(Name, 0);
        Group.ReadFloat(Name, 0);
      }
    }
  });
  return 0;
}
