// The image plane file: its header line, then the plane's block with the picture; read from a
// file as the image plane's load does, updated, saved to a file and read back.
#include <fstream>

#include "FuzzSupport.h"
#include "images/planes/ImagePlane.h"

using namespace hulvane;
using namespace hulvane::images;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const fuzz::TWorkFolder Folder("image_plane_file");
  const std::string Name = Folder.PathOf("plane.ipl");
  std::ofstream(Name, std::ios::binary).write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  TImagePlane Plane;
  fuzz::Answer([&] {
    Plane.LoadFromFile(Name);
    Plane.Update();
    Plane.Size();
    Plane.SaveToFile(Name);
    TImagePlane Again;
    Again.LoadFromFile(Name);
  });
  return 0;
}
