// The image plane's text block in both forms (keys with the picture as hexadecimal BMP bytes, and
// the older plane normal with run words), read, updated, written and read again.
#include "FuzzSupport.h"
#include "images/planes/ImagePlane.h"

using namespace hulvane;
using namespace hulvane::images;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = fuzz::InputText(Data, Size);
  TImagePlane Plane;
  std::istringstream In(Text);
  fuzz::Answer([&] {
    Plane.ReadDataFromFile(In);
    Plane.Update();
    Plane.Size();
    std::ostringstream Out;
    Plane.WriteDataToFile(Out);
    TImagePlane Again;
    std::istringstream Back(Out.str());
    Again.ReadDataFromFile(Back);
  });
  return 0;
}
