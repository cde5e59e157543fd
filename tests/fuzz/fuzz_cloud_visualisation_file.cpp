// The point-cloud visualisation's sample file as the visualisation reads it back after a sample
// was written: its header, points and colours loaded into the arrays the view draws, the shown
// colours computed, then moved by a transformation that the file's header keeps and reset again.
#include <fstream>

#include "FuzzSupport.h"
#include "foundation/ZtMaths.h"
#include "pointcloud/CloudPointVisualisation.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("cloud_visualisation_file");
  const std::string Name = Folder.PathOf("sample.tmp");
  std::ofstream(Name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  TCloudPointVisualisation Visualisation;
  fuzz::Answer([&] {
    Visualisation.LoadFromFile(Name);
    const uint64_t N = Visualisation.Count();
    for (uint64_t I = 0; I < N && I < 16; ++I) (void)Visualisation.GetPoint(I);
    (void)Visualisation.Size();
    Visualisation.SetEnableColor(true);
    Visualisation.SetBrightness(0.25f);
    Visualisation.SetContrast(-0.5f);
    Visualisation.SetColorizePoints(true);
    if (N > 0) (void)Visualisation.GetPoint(N - 1);
    Visualisation.Transform(TranslationMatrix(1, -2, 3));
    Visualisation.ResetTransformation();
    (void)Visualisation.Size();
    // Read again from the file as the header now stands.
    TCloudPointVisualisation Again;
    Again.LoadFromFile(Name);
  });
  return 0;
}
