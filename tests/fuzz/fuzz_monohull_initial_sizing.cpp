// The monohull initial sizing's text forms: an input that starts with "[" is a file read by
// looking for the class header (from a file of the target's own folder), anything else the node's
// data block. Whatever was read is generated at the basic-dimensions and outline levels, and the
// block is written again.
// Generating a hull form from the sizing takes about a second in the fuzz build (its seeds do):
// Fuzz time limit: 5 s
#include <fstream>
#include <sstream>

#include "FuzzEntityList.h"
#include "hullgen/monohull/MonohullInitialSizing.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("monohull_initial_sizing");
  const std::string Text = fuzz::InputText(Data, Size);
  const fuzz::TQuietConsole Quiet;
  TCNMonohullInitialSizing Sizing;
  fuzz::Answer([&] {
    if (Text.rfind("[", 0) == 0) {
      const std::string Path = Folder.PathOf("input.txt");
      {
        std::ofstream F(Path, std::ios::binary | std::ios::trunc);
        F << Text;
      }
      Sizing.LoadFromFile(Path);
    } else {
      std::istringstream In(Text);
      Sizing.ReadDataFromFile(In);
    }
  });
  // The hull-form level lofts a whole hull, seconds of work whatever the text; the generator has
  // tests of its own, so what was read is generated at the two sizing levels only.
  for (const auto Level : {soBasicDimensions, soOutlineGeometry}) {
    fuzz::Answer([&] {
      Sizing.Options().SetOutput(Level);
      Sizing.Size();
      Sizing.KeyPoints();
      Sizing.InitialiseGeneratorCurves();
      std::ostringstream Out;
      Sizing.WriteDataToFile(Out);
    });
  }
  return 0;
}
