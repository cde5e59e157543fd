// The desktop file: the whole layout, then each panel entry's data read both ways (a panel with
// dock clients, a floating tool window's own panel), as a loading panel would read it.
#include "FuzzSupport.h"
#include "controls/ZtDockFile.h"
#include "controls/ZtDockPanel.h"

using namespace hulvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::span<const uint8_t> Bytes(Data, Size);
  fuzz::Answer([&] { ReadDesktopName(Bytes); });
  fuzz::Answer([&] {
    const TZtDesktopLayout Layout = ReadDesktopLayout(Bytes);
    const std::vector<uint8_t> Again = WriteDesktopLayout(Layout);
    ReadDesktopLayout(Again);
    for (const TZtDskPanelEntry& Entry : Layout.Panels) {
      fuzz::Answer([&] {
        TZtDskReader R(Entry.Data);
        ReadPanelData(R);
        ReadPanelTabbedSites(R);
      });
      fuzz::Answer([&] {
        TZtDskReader R(Entry.Data);
        ReadFormGeometry(R, true);
      });
    }
  });
  return 0;
}
