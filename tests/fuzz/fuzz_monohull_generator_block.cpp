// The monohull generator's text block ("Name=", "Draught=", "NumCurves=" with the curve names and
// the four station lists), its parameter block and the five loft-sequence lines, read from the
// same text one after the other; what was read is written back and read again.
#include "FuzzSupport.h"
#include "hullgen/monohull/MonohullGenerator.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TCNMonohullGenerator Generator;
  {
    std::istringstream In(Text);
    fuzz::Answer([&] { Generator.ReadDataFromFile(In); });
    fuzz::Answer([&] { Generator.ForwardLoftSequence().ReadDataFromFile(In); });
  }
  {
    std::istringstream In(Text);
    fuzz::Answer([&] { Generator.ReadParametersFromFile(In); });
  }
  fuzz::Answer([&] {
    std::ostringstream Out;
    Generator.WriteDataToFile(Out);
    Generator.ForwardLoftSequence().WriteDataToFile(Out);
    TCNMonohullGenerator Again;
    std::istringstream Back(Out.str());
    Again.ReadDataFromFile(Back);
    Again.ForwardLoftSequence().ReadDataFromFile(Back);
  });
  return 0;
}
