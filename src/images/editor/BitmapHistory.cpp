/*
 * Keeps picture states in a scratch file as a last-in, first-out stack. Turning one state into
 * bytes and back is separate from the stack, which decides where the bytes go: FList holds the
 * start of each live entry and FPosition the offset of the next write. Live entries lie one after
 * another before FPosition, so a push can overwrite the bytes of popped entries but not those of
 * live ones.
 */
#include "images/editor/BitmapHistory.h"

#include <bit>
#include <cstring>

#include "foundation/Exception.h"
#include "images/PictureFiles.h"
#include "pointcloud/TempFiles.h"

namespace hulvane::images {

namespace {

void PutFloat(std::vector<uint8_t>& B, float V) {
  const uint32_t Bits = std::bit_cast<uint32_t>(V);
  for (int k = 0; k < 4; ++k)
    B.push_back(uint8_t(Bits >> (8 * k)));
}

float GetFloat(std::span<const uint8_t> D, size_t At) {
  uint32_t Bits = 0;
  for (int k = 0; k < 4; ++k)
    Bits |= uint32_t(D[At + k]) << (8 * k);
  return std::bit_cast<float>(Bits);
}

[[noreturn]] void Damaged(const std::string& AProblem) { throw Exception("Undo history - " + AProblem); }

// The length a BMP file header states; 0 when the bytes are no BMP header.
uint32_t StatedBmpLength(std::span<const uint8_t> D) {
  if (D.size() < 14 || D[0] != 'B' || D[1] != 'M')
    return 0;
  // The casts come before the shifts because a byte of 128 or more shifted by 24 would not fit a
  // signed int.
  return uint32_t(D[2]) | (uint32_t(D[3]) << 8) | (uint32_t(D[4]) << 16) | (uint32_t(D[5]) << 24);
}

} // namespace

std::vector<uint8_t> WriteBitmapHistoryEntry(const TBitmap& ABitmap, const TBitmapExtents& AExtents) {
  std::vector<uint8_t> B = WriteBmpAsStored(ABitmap);
  for (const float V : {AExtents.Left, AExtents.Top, AExtents.Right, AExtents.Bottom})
    PutFloat(B, V);
  return B;
}

size_t ReadBitmapHistoryEntry(std::span<const uint8_t> AData, TBitmap& ABitmap, TBitmapExtents& AExtents) {
  const uint32_t Length = StatedBmpLength(AData);
  if (Length < 14)
    Damaged("An entry does not start with a bitmap");
  // Length is compared first, so the unsigned subtraction cannot wrap. With 100 bytes and a stated
  // length of 90, 10 are left, fewer than the 16 the extents need.
  if (Length > AData.size() || AData.size() - Length < BitmapExtentsBytes)
    Damaged("An entry ends early");
  TBitmap Picture = ReadBmp(AData.first(Length));
  const TBitmapExtents Extents{GetFloat(AData, Length), GetFloat(AData, Length + 4), GetFloat(AData, Length + 8),
                               GetFloat(AData, Length + 12)};
  ABitmap = std::move(Picture);
  AExtents = Extents;
  return Length + BitmapExtentsBytes;
}

TBitmapHistory::~TBitmapHistory() {
  Clear();
  if (FStream.is_open())
    FStream.close();
  FTempFile.reset(); // deletes the file
}

std::string TBitmapHistory::FileName() const { return FTempFile ? FTempFile->FileName() : std::string(); }

void TBitmapHistory::Push(const TBitmap& ABitmap, const TBitmapExtents& AExtents) {
  const std::vector<uint8_t> Entry = WriteBitmapHistoryEntry(ABitmap, AExtents);
  if (!FTempFile) {
    // Held in a local until the open succeeds, so after a failure the next push starts again with
    // a new file. Opening for both reading and writing does not create a file: TTempFileName must
    // already have made it.
    auto File = std::make_unique<TTempFileName>("tmp");
    FStream.open(File->FileName(), std::ios::in | std::ios::out | std::ios::binary);
    if (!FStream.is_open())
      throw Exception("Cannot open the undo history file " + File->FileName());
    FTempFile = std::move(File);
    FPosition = 0;
  }
  // Error flags left by an earlier failed read would turn the seek and the write into no-ops.
  FStream.clear();
  FStream.seekp(FPosition);
  FStream.write(reinterpret_cast<const char*>(Entry.data()), std::streamsize(Entry.size()));
  FStream.flush();
  if (!FStream)
    throw Exception("Cannot write the undo history file " + FTempFile->FileName());
  // Reached only after a successful flush, so a failed push adds no entry and the next one writes
  // at the same place.
  FList.push_back(FPosition);
  FPosition += int64_t(Entry.size());
}

bool TBitmapHistory::Pop(TBitmap& ABitmap, TBitmapExtents& AExtents) {
  if (FList.empty())
    return false;
  const int64_t Start = FList.back();
  FStream.clear();
  FStream.seekg(0, std::ios::end);
  const int64_t FileLength = int64_t(FStream.tellg());
  if (FileLength < Start + 14)
    Damaged("An entry lies beyond the end of the file");
  // The header is read alone because it tells how large the entry is; checking that length against
  // the file keeps a damaged one from asking for a huge buffer.
  std::vector<uint8_t> Header(14);
  FStream.seekg(Start);
  FStream.read(reinterpret_cast<char*>(Header.data()), 14);
  const uint32_t Length = StatedBmpLength(Header);
  if (!FStream || Length < 14 || int64_t(Length) + int64_t(BitmapExtentsBytes) > FileLength - Start)
    Damaged("An entry is damaged");
  std::vector<uint8_t> Entry(size_t(Length) + BitmapExtentsBytes);
  FStream.seekg(Start);
  FStream.read(reinterpret_cast<char*>(Entry.data()), std::streamsize(Entry.size()));
  if (!FStream)
    Damaged("An entry cannot be read");
  const size_t Read = ReadBitmapHistoryEntry(Entry, ABitmap, AExtents);
  FList.pop_back();
  FPosition = Start + int64_t(Read);
  return true;
}

} // namespace hulvane::images
