// The hull transformation's settings as kept between sessions: the settings file's XML read, its
// "CFTTransformation" group taken by the settings' reader and written back into a group.
#include "FuzzSupport.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/SXML.h"
#include "transform/crossnet/CFTHullTransformation.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::istringstream In(fuzz::InputText(Data, Size));
  TApplicationSettingsDatabase Database;
  fuzz::Answer([&] {
    TSXMLReader Reader(In);
    Database.ReadFromXML(Reader);
    TCFTTransformationSettings Settings;
    if (const TApplicationSettingsGroup* Group = Database.GetGroupByName(TCFTTransformationSettings::GroupName))
      Settings.Read(*Group);
    Settings.Write(Database.FindOrAddGroup(TCFTTransformationSettings::GroupName));
    TCFTTransformationSettings Again;
    Again.Read(*Database.GetGroupByName(TCFTTransformationSettings::GroupName));
  });
  return 0;
}
