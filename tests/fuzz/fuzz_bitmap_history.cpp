// The picture editor's undo history file read entry after entry, as undoing walks it: each entry a
// whole bitmap file followed by four floats. A length the bitmap header claims beyond the bytes
// must be refused, not allocated. What reads goes through a real history and back.
#include <span>

#include "FuzzSupport.h"
#include "images/editor/BitmapHistory.h"
#include "pointcloud/TempFiles.h"

using namespace hulvane;
using namespace hulvane::images;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TTempFileManagerScope Scope;
  std::span<const uint8_t> Rest(Data, Size);
  TBitmapHistory History;
  fuzz::Answer([&] {
    while (!Rest.empty()) {
      TBitmap Picture;
      TBitmapExtents Extents;
      Rest = Rest.subspan(ReadBitmapHistoryEntry(Rest, Picture, Extents));
      History.Push(Picture, Extents);
    }
  });
  TBitmap Picture;
  TBitmapExtents Extents;
  while (History.Pop(Picture, Extents)) {
  }
  return 0;
}
