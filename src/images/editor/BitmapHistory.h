#pragma once
// A stack of picture states kept in one scratch file instead of memory, so that a long run of
// edits on a large scan holds no copies. Each entry is a complete BMP file (whose header states
// its length) followed by the picture's extents as four little-endian 32-bit floats.
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "images/Bitmap.h"

namespace hulvane {
class TTempFileName;
}

namespace hulvane::images {

// Where a picture lies in its image plane's coordinates; all 0 for a picture of no plane.
struct TBitmapExtents {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  bool operator==(const TBitmapExtents&) const = default;
};

inline constexpr size_t BitmapExtentsBytes = 16;

// The bytes of one entry.
std::vector<uint8_t> WriteBitmapHistoryEntry(const TBitmap& ABitmap, const TBitmapExtents& AExtents);
// Reads the entry at the start of AData into the picture and extents, answering its length.
// Raises, leaving both unchanged, when the bytes are no complete entry.
size_t ReadBitmapHistoryEntry(std::span<const uint8_t> AData, TBitmap& ABitmap, TBitmapExtents& AExtents);

class TBitmapHistory {
public:
  TBitmapHistory() = default;
  // Deletes the scratch file.
  ~TBitmapHistory();
  TBitmapHistory(const TBitmapHistory&) = delete;
  TBitmapHistory& operator=(const TBitmapHistory&) = delete;

  // Writes the state at the file's current position (the file is made at the first push).
  void Push(const TBitmap& ABitmap, const TBitmapExtents& AExtents);
  // The last state pushed, taken off the stack; false, and nothing changed, when there is none.
  // The file position ends just past the entry read, so the next push writes after its bytes.
  // A damaged entry raises and stays on the stack.
  bool Pop(TBitmap& ABitmap, TBitmapExtents& AExtents);
  int Count() const { return static_cast<int>(FList.size()); }
  // Forgets every entry; the file and its bytes stay.
  void Clear() { FList.clear(); }

  // The scratch file ("" before the first push) and where each entry starts in it.
  std::string FileName() const;
  int64_t EntryStart(int AIndex) const { return FList.at(static_cast<size_t>(AIndex)); }

private:
  std::unique_ptr<TTempFileName> FTempFile;
  std::fstream FStream;
  std::vector<int64_t> FList;
  int64_t FPosition = 0;
};

} // namespace hulvane::images
