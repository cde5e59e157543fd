// The monohull form curves' three text forms: an input whose first line is the class header is a
// stand-alone file (read from a file of the target's own folder), one that starts with "Name=" is
// the node block, anything else the parameter block. Whatever was read builds the key points and
// curves, and the blocks are written again.
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "hullgen/monohull/MonohullFormCurves.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("monohull_form_curves");
  const std::string Text = fuzz::InputText(Data, Size);
  TCNMonohullFormCurves FormCurves;
  fuzz::Answer([&] {
    if (Text.rfind("[TCNMonohullFormCurves]", 0) == 0 || Text.rfind("[", 0) == 0) {
      const std::string Path = Folder.PathOf("input.txt");
      {
        std::ofstream F(Path, std::ios::binary | std::ios::trunc);
        F << Text;
      }
      FormCurves.LoadFromFile(Path);
    } else if (Text.rfind("Name=", 0) == 0) {
      std::istringstream In(Text);
      FormCurves.ReadDataFromFile(In);
    } else {
      std::istringstream In(Text);
      FormCurves.ReadParametersFromFile(In);
    }
  });
  fuzz::Answer([&] {
    FormCurves.Curves();
    FormCurves.Size();
    std::ostringstream Out;
    FormCurves.WriteDataToFile(Out);
    FormCurves.WriteParametersToFile(Out);
  });
  return 0;
}
