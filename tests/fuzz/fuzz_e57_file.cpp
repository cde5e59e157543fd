// An E57 scan file: loaded, every scan's records read and turned into points, the XML section
// exported, the whole file dumped as text and the scans converted into a database file.
#include <fstream>

#include "FuzzSupport.h"
#include "pointcloud/import/E57File.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static fuzz::TWorkFolder Folder("e57_file");
  const std::string Name = Folder.PathOf("scan.e57");
  {
    std::ofstream F(Name, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  fuzz::Answer([&] {
    TE57File File;
    File.LoadFromFile(Name);
    std::vector<size_t> Scans;
    for (size_t I = 0; I < File.Data3D().Count(); ++I) {
      Scans.push_back(I);
      fuzz::Answer([&] {
        auto Records = File.Data3D().GetPoints(I).GetEnumerator();
        while (Records->MoveNext()) {
          const TE57Vector& V = Records->Current();
          (void)V.GetPosition();
          (void)V.GetColor();
          (void)V.IsValid();
        }
      });
    }
    fuzz::Answer([&] { File.SaveXMLToFile(Folder.PathOf("scan.xml")); });
    fuzz::Answer([&] { File.SaveToFile(Folder.PathOf("scan.txt"), nullptr); });
    fuzz::Answer([&] { ConvertE57ToPCDB(File, Scans, Folder.PathOf("scan.pcdb"), nullptr); });
  });
  return 0;
}
